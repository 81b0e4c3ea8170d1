/*
 * Fills the menu from saved preferences and answers its controls. start() loads the texts, avatar
 * and knobs, then starts the ad sequence if no facade has started yet in this run. After that the
 * handlers called by the controls do the work: those that change a setting store it or raise a
 * SoundManager event, then redraw by reading the value back, so store first and redraw second is
 * the order to keep. The panel handlers only play sounds and show or hide an element.
 */
#include "menu/MainScene.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/Comfort.h"
#include "state/Language.h"
#include "state/Prefs.h"

namespace {

// These strings are the keys of values already saved on players' devices. Under a changed spelling
// the old value is no longer found and the default appears instead.
constexpr const char* kPlayerName = "PLAYER_NAME";
constexpr const char* kSelectedAvatar = "SELETED_AVATAR";
constexpr const char* kSoundStatus = "soundStatus";
constexpr const char* kMusicStatus = "musicStatus";

// Accepts null, so a handler called without a panel argument still plays its click and changes
// nothing else.
void show(glamora::Element* panel, bool visible) {
    if (panel) panel->setActive(visible);
}

// A browser address the settings may hold: plain http(s), no spaces or control characters.
bool isWebAddress(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    return scheme && url.size() < 2048 && std::none_of(url.begin(), url.end(), [](char c) {
               // Without the cast, a platform with signed char would see UTF-8 bytes as negative
               // and refuse them as control characters. Cast, the byte 0xC3 is 195 and passes,
               // while a tab (9) or a space (32) is refused.
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
           });
}

}  // namespace

void MainScene::describe(glamora::Reflection& r) {
    r.field("Ads", &MainScene::Ads);
    r.field("track", &MainScene::track);
    r.field("txt_playerName", &MainScene::txt_playerName);
    r.field("Player_InputField", &MainScene::Player_InputField);
    r.field("txt_totalGame", &MainScene::txt_totalGame);
    r.field("txt_totalWon", &MainScene::txt_totalWon);
    r.field("txt_highScore", &MainScene::txt_highScore);
    r.field("ProfileDone", &MainScene::ProfileDone);
    r.field("AvatarWindow", &MainScene::AvatarWindow);
    r.field("PlayerAvatarHeader", &MainScene::PlayerAvatarHeader);
    r.field("PlayerAvatarWindow", &MainScene::PlayerAvatarWindow);
    r.field("AllAvatarScroll", &MainScene::AllAvatarScroll);
    r.field("AllAvatarSprite", &MainScene::AllAvatarSprite);
    r.field("Sound", &MainScene::Sound);
    r.field("Music", &MainScene::Music);
    r.field("Motion", &MainScene::Motion);
    r.field("PrivacyPolicyURL", &MainScene::PrivacyPolicyURL);
    // The code tests these three for null before use. The texts, knobs and images registered above
    // are used without a test, so the layout has to supply them.
    r.optionalField("txt_language", &MainScene::txt_language);
    r.optionalField("txt_textSize", &MainScene::txt_textSize);
    r.optionalField("toast", &MainScene::toast);

    r.operation("Click_Profile", &MainScene::Click_Profile);
    r.operation("OnValueChanged", &MainScene::OnValueChanged);
    r.operation("Set_PlayerName", &MainScene::Set_PlayerName);
    r.operation("Profile_Done", &MainScene::Profile_Done);
    r.operation("Click_EditAvatar", &MainScene::Click_EditAvatar);
    r.operation("Click_CloseAvatarWindow", &MainScene::Click_CloseAvatarWindow);
    r.operation("AvatarSelected", &MainScene::AvatarSelected);
    r.operation("UpdateAvatar", &MainScene::UpdateAvatar);
    r.operation("Click_Setting", &MainScene::Click_Setting);
    r.operation("Click_SettingDone", &MainScene::Click_SettingDone);
    r.operation("SoundOnOff", &MainScene::SoundOnOff);
    r.operation("MusicOnOff", &MainScene::MusicOnOff);
    r.operation("PrivacyPolicy", &MainScene::PrivacyPolicy);
    r.operation("Click_Language", &MainScene::Click_Language);
    r.operation("ReducedMotionOnOff", &MainScene::ReducedMotionOnOff);
    r.operation("Click_TextSize", &MainScene::Click_TextSize);
    r.operation("Click_SpinnerWindow", &MainScene::Click_SpinnerWindow);
    r.operation("Click_MyLooks", &MainScene::Click_MyLooks);
}

void MainScene::start() {
    std::string name = Prefs::getString(kPlayerName, "Lilly");
    showLanguage();
    showTextSize();
    txt_playerName->setTranslate(false);  // her name, as she typed it
    txt_playerName->setText(name);
    Player_InputField->setText(name);

    txt_highScore->setText(std::to_string(Prefs::getInt("HIGH_SCORE", 0)));
    txt_totalWon->setText(std::to_string(Prefs::getInt("Total_Won", 0)));
    txt_totalGame->setText(std::to_string(Prefs::getInt("Total_GAME", 0)));

    UpdateAvatar();

    SoundManager* sound = SoundManager::_instance;
    moveKnob(Sound, Prefs::isSwitchOn(kSoundStatus));
    bool musicOn = Prefs::isSwitchOn(kMusicStatus);
    // One reading of the switch decides both the music and the knob below, so the two agree when
    // the menu opens.
    if (sound) musicOn ? sound->playMusic() : sound->stopMusic();
    moveKnob(Music, musicOn);
    moveKnob(Motion, Comfort::reducedMotion());

    // The flag lives in MatchState, not in this object, so it survives leaving the menu and a
    // later visit skips the sequence.
    if (!isAdsInit) startSequence(AdsStartUp());

    if (sound)
        sound->changeTrack(track);
    else
        glamora::Log::error("MainScene: there is no sound manager; the menu plays no sound");
}

glamora::Sequence MainScene::AdsStartUp() {
    co_await glamora::seconds(kAdsStartSeconds);
    // The result is checked right after this call with no further wait, so a facade counts only if
    // it has registered itself by the time the activation returns.
    Ads->setActive(true);
    // Only a facade that really started counts; otherwise the next visit to the menu tries again.
    isAdsInit = AdsManager::instance != nullptr;
    if (!isAdsInit)
        glamora::Log::error("MainScene: the Ads element woke without an ad facade; trying again next visit");
}

// ---- profile ----

void MainScene::Click_Profile(glamora::Element* panel) {
    SoundManager::playClick();
    show(panel, true);
}

void MainScene::OnValueChanged() {
    ProfileDone->setInteractable(!Player_InputField->text().empty());
}

void MainScene::Set_PlayerName() {
    Prefs::setString(kPlayerName, Player_InputField->text());
}

void MainScene::Profile_Done(glamora::Element* panel) {
    SoundManager::playClick();
    // Takes the name from GameConstants, not from the input field. Saving the typed text is left
    // to Set_PlayerName; this method does not do it.
    txt_playerName->setText(GameConstants::GetPlayerName());
    show(panel, false);
}

// ---- avatar ----

void MainScene::Click_EditAvatar() {
    SoundManager::playClick();
    show(AvatarWindow, true);
}

void MainScene::Click_CloseAvatarWindow() {
    SoundManager::playClick();
    show(AvatarWindow, false);
}

void MainScene::AvatarSelected(int index) {
    // Stored before UpdateAvatar runs, because that method takes no argument and reads the choice
    // back from the preferences.
    Prefs::setInt(kSelectedAvatar, index);
    // UpdateAvatar only switches a highlight on, so the old one must be cleared here or two
    // entries would stay marked.
    for (const auto& entry : AllAvatarScroll->content()->children())
        if (glamora::Element* selector = entry->find("selector")) selector->setActive(false);
    UpdateAvatar();
    show(AvatarWindow, false);
}

void MainScene::UpdateAvatar() {
    // Must come before the range check, whose fallback to index 0 needs at least one picture.
    if (AllAvatarSprite.empty()) {
        glamora::Log::error("MainScene: AllAvatarSprite is empty; no avatar to show");
        return;
    }
    int stored = Prefs::getInt(kSelectedAvatar, 1);
    // Stored numbers count from 1, the vector from 0. With 8 pictures, stored 8 gives index 7 and
    // is valid; stored 9 gives 8 and stored 0 gives -1, and both fall back to index 0.
    int i = stored - 1;
    if (i < 0 || i >= static_cast<int>(AllAvatarSprite.size())) {
        glamora::Log::warning("MainScene: stored avatar " + std::to_string(stored) +
                              " is outside the avatar list (1 to " + std::to_string(AllAvatarSprite.size()) +
                              "); showing avatar 1");
        i = 0;
    }
    const glamora::SpriteRef& picture = AllAvatarSprite[static_cast<std::size_t>(i)];
    PlayerAvatarHeader->setSprite(picture);
    // The same index picks the picture and the chooser entry, so the scroll's children must be in
    // the order of AllAvatarSprite. A missing entry or selector only loses the highlight.
    glamora::Element* entry = AllAvatarScroll->content()->child(static_cast<std::size_t>(i));
    if (glamora::Element* selector = entry ? entry->find("selector") : nullptr) selector->setActive(true);
    PlayerAvatarWindow->setSprite(picture);
}

// ---- settings ----

void MainScene::Click_Setting(glamora::Element* panel) {
    SoundManager::play(&SoundManager::Play_PopUp);
    SoundManager::playClick();
    show(panel, true);
}

void MainScene::Click_SettingDone(glamora::Element* panel) {
    SoundManager::playClick();
    show(panel, false);
}

void MainScene::SoundOnOff() {
    if (SoundManager* sound = SoundManager::_instance) sound->OnSoundOnOff.raise();
    // Nothing here writes the preference. It is read after the event is raised, so the knob shows
    // what the listeners left stored; with no sound manager it keeps its side.
    moveKnob(Sound, Prefs::isSwitchOn(kSoundStatus));
}

void MainScene::MusicOnOff() {
    SoundManager* sound = SoundManager::_instance;
    if (sound) sound->OnMusicOnOff.raise();
    // Read only after the event, since this value drives both the playback and the knob.
    bool on = Prefs::isSwitchOn(kMusicStatus);
    if (sound) on ? sound->playMusic() : sound->stopMusic();
    moveKnob(Music, on);
}

void MainScene::showLanguage() {
    if (!txt_language) return;
    txt_language->setTranslate(false);  // each language by its own name
    txt_language->setText(std::string(glamora::messages::nativeName(glamora::messages::language())));
}

void MainScene::Click_Language() {
    SoundManager::playClick();
    Language::choose(Language::next(glamora::messages::language()));
    showLanguage();
    // This label holds a finished sentence with automatic translation off, so it has to be built
    // again after the language changes.
    showTextSize();
}

void MainScene::ReducedMotionOnOff() {
    SoundManager::playClick();
    Comfort::setReducedMotion(!Comfort::reducedMotion());
    moveKnob(Motion, Comfort::reducedMotion());
}

void MainScene::showTextSize() {
    if (!txt_textSize) return;
    txt_textSize->setTranslate(false);  // a whole sentence with the size in it, in the player's language
    // A size of 125 fills the placeholder and reads "Text size: 125%" in English. The sentence is
    // translated before the number goes in, so each translation must keep {percent}.
    txt_textSize->setText(glamora::format(glamora::tr("Text size: {percent}%"),
                                          {{"percent", glamora::messages::number(Comfort::textSize())}}));
}

void MainScene::Click_TextSize() {
    SoundManager::playClick();
    // Set before the label is redrawn, because showTextSize asks Comfort for the size; the other
    // way round it would show the previous percentage.
    Comfort::setTextSize(Comfort::nextTextSize(Comfort::textSize()));
    showTextSize();
}

void MainScene::PrivacyPolicy() {
    if (!isWebAddress(PrivacyPolicyURL)) {
        glamora::Log::error("MainScene: the privacy-policy address \"" + PrivacyPolicyURL +
                            "\" is not an http(s) address; not opened");
        // Leaves before the toast, so a refused address appears only in the log.
        return;
    }
    // The browser takes a moment to come up (and on a phone covers the game): the player is told what is happening.
    const bool opened = glamora::Engine::get().backend().openUrl(PrivacyPolicyURL);
    if (!opened) glamora::Log::warning("MainScene: the privacy policy could not be opened here");
    // N_ only marks the sentences for translation; the toast receives the source text and it is
    // translated when drawn.
    if (toast)
        toast->Show(opened ? glamora::N_("Opening the privacy policy in your browser...")
                           : glamora::N_("No browser could be opened here"));
}

// ---- wheel ----

void MainScene::Click_SpinnerWindow(glamora::Element* panel) {
    SoundManager::play(&SoundManager::Play_PopUp);
    SoundManager::playClick();
    show(panel, true);
}

void MainScene::Click_MyLooks() {
    SoundManager::playClick();
    glamora::Engine::get().scenes().openInBackground("MyLooks");
}

// ---- helpers ----

void MainScene::moveKnob(glamora::Button* knob, bool on) {
    // A move still under way gives way to the new one, from where the knob is now.
    glamora::Tweens::kill(knob->element());
    // On is the smaller x, so switching on moves the knob from 189 down to 91. start() also comes
    // through here, so knobs glide to their stored side when the menu opens.
    glamora::Tweens::anchorPosX(knob->element(), on ? kKnobOnX : kKnobOffX, kKnobSeconds)
        .setEase(glamora::Ease::OutQuad);
}

