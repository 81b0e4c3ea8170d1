// glamora-pack-bundle --name NAME --out FILE.scnbox --scene Scene.json [--scene ...] [--atlas atlas.json ...]
//                     [--prefab Name.json ...] [--prefab-dir DIR]
#include <CLI/CLI.hpp>
#include <cstdio>

#include "packer/BundlePacker.h"

// The options write straight into contents and out, so both are declared before parsing and filled
// by the time pack reads them.
int main(int argc, char** argv) {
    CLI::App app{"Packs scenes, the prefabs they use and atlases into a Glamora bundle archive"};
    glamora::bundle::BundleContents contents;
    std::string out;
    app.add_option("--name", contents.name, "bundle name written to the manifest")->required();
    app.add_option("--out", out, "the archive to write (.scnbox)")->required();
    // Bound to a list, so each repeat of the option adds a path instead of replacing the last one.
    app.add_option("--scene", contents.scenes, "a scene layout, <SceneName>.json (repeatable)")->required();
    app.add_option("--atlas", contents.atlases, "an atlas index, <atlas>.json with its pages (repeatable)");
    app.add_option("--prefab", contents.prefabs, "a prefab, <Name>.json, packed whether named or not (repeatable)");
    app.add_option("--prefab-dir", contents.prefabDir, "where the other prefabs the layouts name are found");
    // Returns from main by itself for --help or a bad command line, so packing starts only with
    // the required options present.
    CLI11_PARSE(app, argc, argv);
    try {
        glamora::bundle::BundlePacker::pack(contents, out);
    } catch (const glamora::bundle::BundleError& e) {
        // Input that cannot be packed ends with its reason on stderr and status 1.
        std::fprintf(stderr, "glamora-pack-bundle: %s\n", e.what());
        return 1;
    }
    return 0;
}
