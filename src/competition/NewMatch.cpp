/*
 * Runs the screen between choosing an event and its dress-up scene: it shows the player's name and
 * avatar, slides both portraits in, rolls through the pictures for an opponent and then offers the
 * start button. Control passes along a chain of sequences, from start() to Entry(), then
 * SetRandomOpponent() and draw(), with the randomDone flag ending the roll. The drawn opponent is
 * left in MatchState::levelInfo. A press on start opens the event's scene directly, or first waits
 * until the asset loader reports the event's table bundle as downloaded.
 */
#include "competition/NewMatch.h"

#include <optional>
#include <string_view>

#include "downloads/AssetsLoadingScript.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "sound/SoundManager.h"
#include "state/EventTable.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"

namespace {

// The slot in the asset loader of the table bundle that brings the event's dress-up scene; none for the events
// whose scene is part of the game (Party, Concert).
std::optional<int> bundleSlotOf(std::string_view scene) {
    const EventFacts* event = eventOfScene(scene);
    // An event missing from the table is treated like a built-in one: no slot, so Click_Start
    // opens its scene without waiting.
    if (!event || !event->comesInBundle()) return std::nullopt;
    return event->bundleSlot;
}

bool bundleReady(int index) {
    AssetsLoadingScript* loader = AssetsLoadingScript::instance;
    // No loader, or a slot beyond the end of its list, counts as not ready, so the list is read
    // only after both checks.
    return loader && index < static_cast<int>(loader->isDownloadedSpecificTableBundle.size()) &&
           loader->isDownloadedSpecificTableBundle[static_cast<std::size_t>(index)];
}

}  // namespace

void NewMatch::describe(glamora::Reflection& r) {
    r.field("AllPlayerSprite", &NewMatch::AllPlayerSprite);
    r.field("Player", &NewMatch::Player);
    r.field("Opponent", &NewMatch::Opponent);
    r.field("PlayerName", &NewMatch::PlayerName);
    r.field("OpponentName", &NewMatch::OpponentName);
    r.field("Player_POS", &NewMatch::Player_POS);
    r.field("Opponent_POS", &NewMatch::Opponent_POS);
    r.field("Start_Button", &NewMatch::Start_Button);
    r.field("AllOpponentName", &NewMatch::AllOpponentName);
    r.field("randomDone", &NewMatch::randomDone);
    r.field("txt_loading", &NewMatch::txt_loading);
    r.operation("SetRandomTrue", &NewMatch::SetRandomTrue);
    r.operation("Click_Start", &NewMatch::Click_Start);
}

void NewMatch::start() {
    using glamora::Tweens;
    // Cleared before the roll can begin; a flag left true would skip the rolling pictures and go
    // straight to the draw.
    randomDone = false;
    PlayerName->setTranslate(false);  // names, never looked up
    OpponentName->setTranslate(false);
    PlayerName->setText(GameConstants::GetPlayerName());

    int stored = Prefs::getInt("SELETED_AVATAR", 1);
    // The stored number counts from 1, the picture list from 0: stored 3 shows picture 2, while a
    // stored 0 gives -1 and falls back to picture 0.
    int avatar = stored - 1;
    if (avatar < 0 || avatar >= static_cast<int>(AllPlayerSprite.size())) {
        glamora::Log::warning("NewMatch: stored avatar " + std::to_string(stored) + " is outside the avatar list (1 to " +
                              std::to_string(AllPlayerSprite.size()) + "); showing avatar 1");
        avatar = 0;
    }
    showPicture(Player, static_cast<std::size_t>(avatar));
    startSequence(Entry());
}

glamora::Sequence NewMatch::Entry() {
    using glamora::Tweens;
    // Both slides must finish before the roll and its timer start, so kRollSeconds measures
    // rolling time only.
    co_await glamora::waitAll(
        Tweens::move(*Player, Player_POS->worldPosition(), kSlideSeconds).setDelay(kSlideDelay),
        Tweens::move(*Opponent, Opponent_POS->worldPosition(), kSlideSeconds).setDelay(kSlideDelay));
    startSequence(SetRandomOpponent());
    invoke(kRollSeconds, [this] { SetRandomTrue(); });
}

void NewMatch::SetRandomTrue() {
    randomDone = true;
}

glamora::Sequence NewMatch::SetRandomOpponent() {
    // The flag is looked at only between whole passes, so the roll always finishes the pass it is in.
    while (!randomDone && !AllPlayerSprite.empty()) {
        for (std::size_t i = 0; i < AllPlayerSprite.size(); ++i) {
            SoundManager::play(&SoundManager::Play_CoinsCollect);
            showPicture(Opponent, i);
            co_await glamora::seconds(kPictureSeconds);
        }
    }
    // Reached at once, without a roll, when there are no pictures; draw() handles the empty list
    // itself.
    draw();
}

void NewMatch::draw() {
    LevelInfo& record = MatchState::levelInfo;
    if (AllPlayerSprite.empty() || AllOpponentName.empty()) {
        glamora::Log::error("NewMatch: the avatar picture list or the opponent name list is empty; no opponent drawn");
    } else {
        // The result is used directly as an index, so the upper bound must be exclusive: 5
        // pictures give 0 to 4. SelectedOpponent therefore counts from 0, unlike the stored player
        // avatar.
        int a = glamora::Random::range(0, static_cast<int>(AllPlayerSprite.size()));
        showPicture(Opponent, static_cast<std::size_t>(a));
        record.SelectedOpponent = a;
        int b = glamora::Random::range(0, static_cast<int>(AllOpponentName.size()));
        record.OpponentName = AllOpponentName[static_cast<std::size_t>(b)];
        OpponentName->setText(record.OpponentName);
    }
    SoundManager::play(&SoundManager::Play_VSCompetition);
    // Shown even when no opponent could be drawn, so the player can still go on.
    Start_Button->element().setActive(true);
}

void NewMatch::showPicture(glamora::Element* portrait, std::size_t picture) {
    if (picture < AllPlayerSprite.size())
        portrait->find("Image")->getComponent<glamora::Image>()->setSprite(AllPlayerSprite[picture]);
}

// ---- start ----

void NewMatch::Click_Start() {
    SoundManager::playClick();
    // Hidden before anything is loaded, so that a second press cannot start another load.
    Start_Button->element().setActive(false);
    const std::string event = GameConstants::SelectedEvents.value_or("");
    std::optional<int> slot = bundleSlotOf(event);
    if (!slot) {
        openEventScene();
        return;
    }
    if (!bundleReady(*slot)) {
        if (AssetsLoadingScript* loader = AssetsLoadingScript::instance)
            loader->LoadTableDLCButton(*slot);
        else
            glamora::Log::error("NewMatch: there is no asset loader; " + event + " waits for its bundle");
    }
    // Also taken when the bundle is already there; the wait's condition then holds from the start.
    startSequence(LoadScene(*slot));
}

glamora::Sequence NewMatch::LoadScene(int index) {
    // No time-out: while the loader keeps trying, this screen waits behind the loader's own screen.
    co_await glamora::until([index] { return bundleReady(index); });
    openEventScene();
}

void NewMatch::openEventScene() {
    txt_loading->element().setActive(true);
    glamora::Engine::get().scenes().openInBackground(GameConstants::SelectedEvents.value_or(""));
}
