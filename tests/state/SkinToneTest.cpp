// The doll's skin tone from the stored avatar: each portrait's skin, the first tone for an avatar outside the list
// (a value an older build or a hand edit may have left) and for a first launch.
#include <gtest/gtest.h>

#include "state/Prefs.h"
#include "state/SkinTone.h"
#include "support/GameFixture.h"

namespace {

using SkinToneTest = glamora::test::GameFixture;

TEST_F(SkinToneTest, EachAvatarGivesTheToneOfItsPortrait) {
    struct Case {
        int avatar, tone;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 4}, {5, 1}, {6, 3}, {7, 3}, {8, 1}, {0, 1}, {9, 1}, {-3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(SkinTone::ofAvatar(c.avatar), c.tone) << "avatar " << c.avatar;
        Prefs::setInt("SELETED_AVATAR", c.avatar);
        EXPECT_EQ(SkinTone::player(), c.tone) << "stored avatar " << c.avatar;
    }
}

TEST_F(SkinToneTest, AFirstLaunchHasTheLightestToneAndPicturesNameTheirTone) {
    EXPECT_EQ(SkinTone::player(), 1);
    EXPECT_EQ(SkinTone::bodySprite(4), "doll/body_4");
    EXPECT_EQ(SkinTone::spaFaceSprite(2), "spa/face_2");
    // No picture of a tone that is not drawn.
    EXPECT_EQ(SkinTone::bodySprite(5), "doll/body_1");
    EXPECT_EQ(SkinTone::spaFaceSprite(0), "spa/face_1");
}

}  // namespace
