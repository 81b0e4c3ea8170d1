// glamora_art_sheet: contact sheets from the packed atlases.
//   glamora_art_sheet <event> <Wardrobe.json> <atlasDir> <catalogueDir> <out.png>   an event's wardrobe
//   glamora_art_sheet --kit <atlasDir> <list.json> <atlas>...                      the UI kit, pages beside the list
//   glamora_art_sheet --dolls <atlasDir> <out.png>                                the bare doll in every skin tone
#include <cstdio>
#include <string>
#include <vector>

#include "ContactSheet.h"

using namespace glamora::art;

int main(int argc, char** argv) {
    bool kit = argc >= 5 && std::string(argv[1]) == "--kit";
    bool dolls = argc == 4 && std::string(argv[1]) == "--dolls";
    if (!kit && !dolls && argc != 6) {
        std::fprintf(stderr,
                     "usage: %s event Wardrobe.json atlasDir catalogueDir out.png\n"
                     "       %s --kit atlasDir list.json atlas...\n"
                     "       %s --dolls atlasDir out.png\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    try {
        if (dolls) {
            ContactSheet(argv[2]).renderDolls(argv[3]);
        } else if (kit) {
            ContactSheet(argv[2]).renderKit(std::vector<std::string>(argv + 4, argv + argc), argv[3]);
        } else {
            ContactSheet(argv[3]).renderWardrobe(argv[1], argv[2],
                                                 std::string(argv[4]) + "/" + argv[1] + "_Economy.json", argv[5]);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
