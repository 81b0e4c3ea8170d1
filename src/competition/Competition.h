#pragma once
// The judging and the reward at the end of a match, on the event's dress-up screen beside the wardrobe and the
// opponent's figure.
//
// Submit: the player's figure steps aside (0.5 s), a countdown runs "00:03" .. "00:00" (from 0.5 s, a second a
// step), the opponent's figure fades in (0.5 s) and the score window opens. After 1 s both outfits are counted item
// by item against the event's catalogue (MainScene.GameData): each worn item pops, then its score counts up one
// value at a time with a coin sound each (0.2 s + 0.05 s per value including the start + 0.5 s, so 0.75 + 0.05 × s
// for a score s; a negative score counts nothing). "HIGH_SCORE" is raised before the opponent is counted. A tie is
// a win: the winner is drawn on top and moves to the centre, the loser shrinks, and the result panel says "YOU WIN"
// (confetti, 250 gems) or "You LOSE" (the lose sound, 80 gems).
//
// Collect (GetGems): 20 gems fly into the counter 0.1 s apart, the counter climbing by one each, and at 3.0 s the
// reward is paid and the closing buttons replace the result panel. The collect button pays once per match: a
// second press, during the flight or after, does nothing. The match's statistics ("Total_GAME" and, on a win,
// "Total_Won") are written together when the outcome is known.
//
// Camera writes a PNG named by the local clock (CaptureName) into <data root>/Screenshots and logs where; Share
// plays the click only. Home goes to the main menu through the loading screen.
//
// With the result, the panel names each doll's three best items with their points (BestItems, under the headings
// "Your best" and "Her best": one line each, "Frock 3 +5"), best first and, among equals, in the order counted; a
// doll with fewer items leaves the other lines empty.
//
// Worn items are the elements of the two scoring lists that are shown at Submit (their own active flag); each
// carries the worn item's name. A name missing from the catalogue scores 0 (logged); an avatar number outside the
// avatar lists shows avatar 1 (logged).
#include <cstdint>
#include <string>
#include <utility>
#include <optional>
#include <vector>

#include "widgets/Toast.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace glamora {
class Button;
class Image;
class Text;
}  // namespace glamora

class Competition : public glamora::Behaviour {
    GLAMORA_COMPONENT(Competition)
public:
    static constexpr std::int32_t kWinGems = 250;
    static constexpr std::int32_t kLoseGems = 80;
    static constexpr int kFlyingGems = 20;

    // ---- layout fields: the judging ----
    glamora::Element* Player_Character = nullptr;
    glamora::Element* character_leftPos = nullptr;    // where the player steps aside to on Submit
    glamora::Element* character_CenterPos = nullptr;  // where the winner moves
    glamora::Element* waiting_window = nullptr;       // the countdown; its child "Text_time" is the label
    glamora::Element* Opponent_Character = nullptr;   // the opponent's figure, with a CanvasGroup
    glamora::Button* btn_Submit = nullptr;
    glamora::Button* preview_Back = nullptr;
    std::vector<glamora::Element*> Player_Items_ForScore;
    std::vector<glamora::Element*> Opponent_Items_ForScore;
    std::vector<glamora::SpriteRef> AllAvatar;                 // score window avatars, in the avatar order
    std::vector<glamora::SpriteRef> AllAvatarWinOrLoseWindow;  // result panel avatars, in the avatar order
    glamora::Text* PlayerName = nullptr;
    glamora::Text* OpponentName = nullptr;
    glamora::Image* PlayerAvatar = nullptr;
    glamora::Image* OpponentAvatar = nullptr;
    glamora::Text* txtPlayerScore = nullptr;
    glamora::Text* txtOpponentScore = nullptr;
    std::int32_t PlayerScore = 0;
    std::int32_t OpponentScore = 0;
    glamora::Element* ScoreWindow = nullptr;
    glamora::Element* WinnerImage = nullptr;
    glamora::Element* particle = nullptr;  // shown on a win

    // ---- layout fields: the reward ----
    glamora::Element* GemsParticle = nullptr;  // one flying gem (a picture), copied for each gem
    glamora::Element* Gems = nullptr;          // the gem counter, with children "Text" and "iconPos"
    glamora::Element* GemsInPos = nullptr;     // where the counter slides in to
    std::int32_t rewardGems = 20;
    glamora::Text* txt_RewardGems = nullptr;
    glamora::Element* Panel_LoseOrWin = nullptr;  // window/Avatar/{Text_LoseOrWin, player/{happy, sad}}
    glamora::Element* Last_Bottom_Buttons = nullptr;
    glamora::Element* BestItems = nullptr;        // shown with the result
    std::vector<glamora::Element*> PlayerBest;    // three text lines: the player's best items
    std::vector<glamora::Element*> OpponentBest;  // the opponent's

    // The lines of a doll's best items: up to three of the worn items (name and score, in the order counted) as
    // "<category> <n> +<score>", highest first; an item whose name is not "<prefix>_<n>" is shown by its name.
    static std::vector<std::string> BestItemsLines(const std::vector<std::pair<std::string, std::int32_t>>& worn);
    // The answers to the closing buttons (optional): a white flash over the screen for a photo, and the line
    // that says where it went or what share did.
    glamora::Element* cameraFlash = nullptr;
    Toast* toast = nullptr;
    // Optional: a screen-wide tap area, shown while the scores count, whose tap hurries the count.
    glamora::Element* hurryArea = nullptr;
    static constexpr float kFlashSeconds = 0.35f;
    static constexpr const char* kShareText =
        "I styled a look for a fashion match in Glamora and stole the show! Come and play with me.";

    // ---- operations bound to controls ----
    void Click_Submit();
    void GetGems();
    void Click_Home();
    void Click_Camera();
    void Click_Share();
    // Hurries the count from now on: the same result, payout and stored values, sooner.
    void Click_HurryCount();

    void describe(glamora::Reflection& r) override;
    // Fills the score window: both names and both avatars.
    void start() override;

private:
    // The countdown and reveal, then the count: the whole judging from Submit on.
    glamora::Sequence Show_Waiting_Window();
    glamora::Sequence CountScore();
    // Counts one figure's worn items into its total and label.
    using Counted = std::vector<std::pair<std::string, std::int32_t>>;  // each counted item's name and score
    glamora::Sequence CountItems(std::vector<glamora::Element*> items, std::int32_t Competition::*total,
                                 glamora::Text* label, Counted Competition::*counted);
    void showResult(bool won);
    void showBestItems();
    glamora::Sequence GemsCollectEffect();
    glamora::Sequence FlyGem(glamora::Handle<glamora::Element> gem);
    glamora::Sequence TakeScreenshotAndShare();
    // The photo is of the looks, not of the buttons: they step out of the captured frame.
    glamora::Sequence TakePhoto();
    void tell(const std::string& line);
    // A wait of the count at the count's pace (the rules' unless hurried).
    float paced(float seconds) const;
    bool m_hurried = false;

    std::int32_t scoreOf(const glamora::Element& item) const;
    void showGemsText(std::int32_t amount);

    Counted m_playerCounted, m_opponentCounted;
    bool m_collected = false;
    bool m_won = false;
    std::int32_t m_displayedGems = 0;
    // What of the match's result a failed save left out: it goes with the next save of the match (the statistics,
    // then the reward), in the order the result gives, so that the match never lands half.
    bool m_highScoreUnsaved = false;
    std::optional<bool> m_statisticsUnsaved;  // whether the unsaved match was won
    void writeUnsavedResult();
};
