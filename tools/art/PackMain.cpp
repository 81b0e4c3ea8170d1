// glamora_art_pack: an atlas's cached sprites to <atlas>.png + <atlas>.json.
#include <cstdio>

#include "AtlasPacker.h"

using namespace glamora::art;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s atlas sprites.list outDir\n", argv[0]);
        return 2;
    }
    try {
        AtlasPacker::pack(argv[1], AtlasPacker::readList(argv[2]), argv[3]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
