#pragma once
// The main menu's controller: the player's profile (name, avatar, three statistics) with its panel, name field
// and avatar chooser, the settings panel with the sound and music switches and the privacy-policy link, the
// button that opens the prize wheel, the menu music, and the start of the ad facade. The event board on the same
// screen has its own controller (EventsLockUnlock).
//
// Every value it shows is read from the preference store when the menu starts (or right after the player changes
// it); nothing is cached. Switch knobs sit at x 91 when on and 189 when off and glide there in 0.3 s.
//
// The ad facade starts once per run, 2 s after the menu starts, by activating the inactive `Ads` element (its
// AdsManager wakes, registers itself and persists). isAdsInit becomes true only when the facade has really
// started, so a player who leaves the menu within those 2 s gets the facade on the next visit instead of never.
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/MatchState.h"
#include "widgets/Toast.h"

namespace glamora {
class Button;
class Image;
class InputField;
class ScrollView;
class Text;
}  // namespace glamora

class MainScene : public glamora::Behaviour {
    GLAMORA_COMPONENT(MainScene)
public:
    // ---- process-wide values (one copy, in MatchState) ----
    static inline LevelInfo& levelInfo = MatchState::levelInfo;
    static inline std::vector<ItemData>& GameData = MatchState::GameData;
    static inline bool& isAdsInit = MatchState::isAdsInit;

    static constexpr float kKnobOnX = 91;
    static constexpr float kKnobOffX = 189;
    static constexpr float kKnobSeconds = 0.3f;
    static constexpr float kAdsStartSeconds = 2.0f;

    // ---- layout fields ----
    glamora::Element* Ads = nullptr;  // inactive in the layout; carries the ad facade
    glamora::AudioClipRef track;      // the menu music
    glamora::Text* txt_playerName = nullptr;
    glamora::InputField* Player_InputField = nullptr;
    glamora::Text* txt_totalGame = nullptr;
    glamora::Text* txt_totalWon = nullptr;
    glamora::Text* txt_highScore = nullptr;
    glamora::Button* ProfileDone = nullptr;
    glamora::Element* AvatarWindow = nullptr;
    glamora::Image* PlayerAvatarHeader = nullptr;
    glamora::Image* PlayerAvatarWindow = nullptr;
    glamora::ScrollView* AllAvatarScroll = nullptr;   // one entry per avatar, each with a "selector" child
    std::vector<glamora::SpriteRef> AllAvatarSprite;  // the avatar order; "SELETED_AVATAR" 1 is the first
    glamora::Button* Sound = nullptr;                 // the sound switch's knob
    glamora::Button* Music = nullptr;                 // the music switch's knob
    glamora::Button* Motion = nullptr;                // the reduced-motion switch's knob (on: reduced)
    std::string PrivacyPolicyURL;                     // a setting: an http(s) address
    Toast* toast = nullptr;                           // optional: says what a tap started (the browser)

    // ---- profile ----
    void Click_Profile(glamora::Element* panel);
    // Bound to the name field's changes: ProfileDone is usable exactly when the name is not empty.
    void OnValueChanged();
    // Stores the field's text as it is under "PLAYER_NAME".
    void Set_PlayerName();
    void Profile_Done(glamora::Element* panel);

    // ---- avatar ----
    void Click_EditAvatar();
    // The chooser's close button (and the back key while the chooser is up): plays the click and hides the
    // chooser, leaving the avatar as it was.
    void Click_CloseAvatarWindow();
    // index counts from 1 in the avatar order.
    void AvatarSelected(int index);
    // Shows the stored avatar in the header and the profile panel and highlights its chooser entry. A stored
    // number outside the list shows avatar 1 (logged; the stored value is left as it is).
    void UpdateAvatar();

    // ---- settings ----
    void Click_Setting(glamora::Element* panel);
    void Click_SettingDone(glamora::Element* panel);
    void SoundOnOff();
    void MusicOnOff();
    // Opens PrivacyPolicyURL in the browser; an address that is not plain http(s) is logged and not opened.
    void PrivacyPolicy();
    // The language button: the next shipped language, kept, and every text on screen redrawn in it at once.
    glamora::Text* txt_language = nullptr;
    void Click_Language();
    // Reduced motion on or off, kept; from the next frame pulses, shakes, flights, slides and bursts are stills.
    void ReducedMotionOnOff();
    // The text size button: the next size (100%, 125%, 150%), kept, and every text on screen redrawn at it.
    glamora::Text* txt_textSize = nullptr;
    void Click_TextSize();

private:
    void showLanguage();
    void showTextSize();

public:
    // ---- wheel ----
    void Click_SpinnerWindow(glamora::Element* panel);

    // ---- gallery ----
    // Opens the "My looks" gallery of the result screen's captures.
    void Click_MyLooks();

    void describe(glamora::Reflection& r) override;
    void start() override;

private:
    glamora::Sequence AdsStartUp();
    void moveKnob(glamora::Button* knob, bool on);
};
