#pragma once
// The player's doll has the skin tone of her avatar. Four tones are drawn: the bodies "doll/body_1" …
// "doll/body_4", the closed lids in each tone and the spa's face in each ("spa/face_1" …). Every avatar portrait has
// one of them, so the doll on the spa, the dress-up screen (with its judging and result) and the saved outfits'
// small dolls takes the tone of the avatar stored when the screen opens: choosing another avatar changes her the
// next time she is drawn. The opponent's figure takes the tone of the avatar the versus screen drew for her
// (`LevelInfo.SelectedOpponent`, counted from 0 in the same avatar order); her lids follow that body.
#include <string>

#include "platform/scene.h"

class SkinTone {
public:
    static constexpr int kTones = 4;

    // The tone of avatar picture k (counted from 1, as "SELETED_AVATAR" stores it); the first tone for a number
    // outside the avatar list.
    static int ofAvatar(int avatar);
    // The tone of the stored avatar ("SELETED_AVATAR", 1 when absent).
    static int player();

    static std::string bodySprite(int tone);     // "doll/body_<tone>"
    static std::string spaFaceSprite(int tone);  // "spa/face_<tone>"

    // The tone a figure (an instance of the Doll prefab) wears, read from the picture of its "body" child; the first
    // tone when it shows no body of a tone.
    static int of(const glamora::Element& doll);
    // Gives a figure the body of a tone.
    static void dress(glamora::Element& doll, int tone);
};
