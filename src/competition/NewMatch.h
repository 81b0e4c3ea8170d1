#pragma once
// The versus screen ("VSScene"), between the spa and the event's dress-up. It shows the player's avatar and name,
// slides both portraits in (0.5 s still, then 1 s), rolls the opponent's portrait through every avatar picture like
// a slot machine (0.15 s a picture, a coin sound each) until a pass ends at least 3 s after the roll began, then
// draws the opponent's avatar and name into MainScene.levelInfo and shows Start.
//
// Start opens the event's dress-up scene. A downloadable event first asks the asset loader for its table bundle
// (unless the bundle is already in) and waits, without limit, for the bundle's ready flag.
//
// The draw excludes nothing: the opponent may get the player's own avatar or name. SelectedOpponent counts from 0,
// while the player's stored avatar ("SELETED_AVATAR") counts from 1; a stored avatar outside the list shows avatar 1
// (logged). An empty picture or name list is logged and leaves the record as it was, with Start shown.
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/MatchState.h"

namespace glamora {
class Button;
class Text;
}  // namespace glamora

class NewMatch : public glamora::Behaviour {
    GLAMORA_COMPONENT(NewMatch)
public:
    static constexpr float kSlideDelay = 0.5f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kPictureSeconds = 0.15f;
    static constexpr float kRollSeconds = 3.0f;

    // ---- layout fields ----
    std::vector<glamora::SpriteRef> AllPlayerSprite;  // the avatar order
    glamora::Element* Player = nullptr;               // portrait; its child "Image" shows the avatar
    glamora::Element* Opponent = nullptr;             // portrait; its child "Image" shows the avatar
    glamora::Text* PlayerName = nullptr;
    glamora::Text* OpponentName = nullptr;
    glamora::Element* Player_POS = nullptr;    // where the player's portrait slides to
    glamora::Element* Opponent_POS = nullptr;  // where the opponent's portrait slides to
    glamora::Button* Start_Button = nullptr;   // hidden in the layout until the draw
    std::vector<std::string> AllOpponentName = {"Ava",    "Charlotte", "Olivia", "Sophia", "Amelia",
                                                "Isabella", "Emma",    "Mia",    "Evelyn", "Harper",
                                                "Camila", "Gianna",    "Abigail", "Luna",  "Ella"};
    bool randomDone = false;
    glamora::Text* txt_loading = nullptr;  // hidden in the layout until the next scene opens

    // ---- operations ----
    // Ends the roll after the pass under way; called 3 s after the roll begins.
    void SetRandomTrue();
    void Click_Start();

    void describe(glamora::Reflection& r) override;
    // The entry: name, avatar, the two slides; the roll starts when the opponent's slide ends.
    void start() override;

private:
    // The slides, then the roll with its 3 s flag.
    glamora::Sequence Entry();
    glamora::Sequence SetRandomOpponent();
    glamora::Sequence LoadScene(int index);
    void draw();
    void showPicture(glamora::Element* portrait, std::size_t picture);
    void openEventScene();
};
