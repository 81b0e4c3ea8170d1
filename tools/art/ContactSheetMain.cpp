// glamora_art_sheet: an event's contact sheet from the packed atlases.
//   glamora_art_sheet <event> <Wardrobe.json> <atlasDir> <catalogueDir> <out.png>
#include <cstdio>
#include <string>

#include "ContactSheet.h"

using namespace glamora::art;

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s event Wardrobe.json atlasDir catalogueDir out.png\n", argv[0]);
        return 2;
    }
    try {
        ContactSheet(argv[3], argv[2], std::string(argv[4]) + "/" + argv[1] + "_Economy.json", argv[1]).render(argv[5]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
