// glamora-pack-bundle --name NAME --out FILE.scnbox --scene Scene.json [--scene ...] [--atlas atlas.json ...]
#include <CLI/CLI.hpp>

#include <cstdio>

#include "packer/BundlePacker.h"

int main(int argc, char** argv) {
    CLI::App app{"Packs scenes and atlases into a Glamora bundle archive"};
    glamora::bundle::BundleSpec spec;
    std::string out;
    app.add_option("--name", spec.name, "bundle name written to the manifest")->required();
    app.add_option("--out", out, "the archive to write (.scnbox)")->required();
    app.add_option("--scene", spec.scenes, "a scene layout, <SceneName>.json (repeatable)")->required();
    app.add_option("--atlas", spec.atlases, "an atlas index, <atlas>.json with its picture (repeatable)");
    CLI11_PARSE(app, argc, argv);
    try {
        glamora::bundle::BundlePacker::pack(spec, out);
    } catch (const glamora::bundle::BundleError& e) {
        std::fprintf(stderr, "glamora-pack-bundle: %s\n", e.what());
        return 1;
    }
    return 0;
}
