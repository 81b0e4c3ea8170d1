// glamora-synth-sound RECIPE.json OUT.wav: renders one sound recipe to a 16-bit WAV file.
#include <cstdio>
#include <exception>

#include "synth/RecipeLoader.h"
#include "synth/Synthesizer.h"
#include "synth/WavWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glamora-synth-sound RECIPE.json OUT.wav\n");
        return 2;
    }
    // Failures in any of the three stages arrive as exceptions and share one handler. Writing
    // starts only after rendering has returned, so a recipe that fails to load or render never
    // reaches the output path.
    try {
        const auto recipe = glamora::sound::RecipeLoader::load(argv[1]);
        glamora::sound::WavWriter::write(glamora::sound::Synthesizer::render(recipe), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glamora-synth-sound: %s\n", e.what());
        return 1;
    }
    return 0;
}
