// glamora_art_pack: an atlas's cached sprites to <atlas>.json and its pages <atlas>.png, <atlas>-1.png, ...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AtlasPacker.h"

using namespace glamora::art;

// Returns 2 for a bad command line, 1 when reading the list or packing throws, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s atlas sprites.list outDir [--scale S]\n", argv[0]);
        return 2;
    }
    double scale = 1.0;
    if (argc == 6) {
        char* end = nullptr;
        scale = std::strtod(argv[5], &end);
        // strtod stops at the first character it cannot use, so "0.5x" leaves *end non-zero. Empty
        // text parses as 0 and fails the range, and so does NaN, because the test is written as a
        // negated "inside".
        if (std::string(argv[4]) != "--scale" || !end || *end || !(scale > 0 && scale <= 1)) {
            std::fprintf(stderr, "%s: --scale takes a number above 0 and at most 1\n", argv[0]);
            return 2;
        }
    }
    try {
        AtlasPacker::pack(argv[1], AtlasPacker::readList(argv[2]), argv[3], scale);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
