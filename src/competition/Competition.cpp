#include "competition/Competition.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "competition/CaptureName.h"
#include "dressup/Outfit.h"
#include "gallery/Captures.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/tween.h"
#include "platform/text.h"
#include "loading/LoadingScene.h"
#include "sound/SoundManager.h"
#include "widgets/GemCounter.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "state/Prefs.h"

using glamora::Element;
using glamora::Tweens;

namespace {

// ---- timings of the judging ----
constexpr float kStepAsideSeconds = 0.5f;
constexpr float kCountdownStepSeconds = 1.0f;
constexpr float kRevealSeconds = 0.5f;
constexpr float kBeforeCountSeconds = 1.0f;
constexpr float kPopSeconds = 0.2f;
constexpr float kPopScale = 1.2f;
constexpr float kValueSeconds = 0.05f;
constexpr float kAfterItemSeconds = 0.5f;
constexpr float kBetweenFiguresSeconds = 1.0f;
constexpr float kResultMoveSeconds = 0.5f;
constexpr float kLoserScale = 0.7f;
constexpr float kAfterWinSeconds = 1.0f;
constexpr float kCounterSlideSeconds = 0.5f;
constexpr float kHurriedPace = 0.2f;    // a hurried count's waits, as a share of the rules' waits
constexpr int kHurriedStepsPerFrame = 8;  // a hurried count runs this many of its value steps a frame

// ---- timings of the reward flight ----
constexpr float kLaunchSeconds = 0.1f;
constexpr float kFlightSeconds = 0.3f;
constexpr float kGemScale = 0.62f;
constexpr int kGemSortOrder = 5;
constexpr float kCounterPulseSeconds = 0.1f;
constexpr float kCounterPulseScale = 1.07f;
// Counted from the launch of the last gem, not from the end of the launch loop.
constexpr float kAfterLastLaunchSeconds = 0.1f + 1.0f;

// The number saved under this key counts from 1, so it is lowered by one before it indexes an
// avatar list.
constexpr const char* kSelectedAvatar = "SELETED_AVATAR";


// Picture i of an avatar list; avatar 1 (logged) when i is outside it.
glamora::SpriteRef avatarPicture(const std::vector<glamora::SpriteRef>& list, int i, const char* what) {
    // With no avatar 1 to fall back on, an empty list gives an empty picture and logs nothing.
    if (list.empty()) return {};
    if (i < 0 || i >= static_cast<int>(list.size())) {
        // The message counts from 1 like the saved number: a saved 0 arrives as i = -1, is logged
        // as avatar 0 and shows the first picture.
        glamora::Log::warning(std::string("Competition: avatar ") + std::to_string(i + 1) + " is outside " + what +
                              " (1 to " + std::to_string(list.size()) + "); showing avatar 1");
        i = 0;
    }
    return list[static_cast<std::size_t>(i)];
}

// A copy of a picture element beside it: same rect, same picture and colour.
Element& copyPicture(Element& original) {
    // The copy gets the same parent because anchors and anchored position are relative to it.
    // Children and components other than the Image are not copied.
    Element& copy = original.parent()->createChild(original.name());
    copy.setAnchorMin(original.anchorMin());
    copy.setAnchorMax(original.anchorMax());
    copy.setPivot(original.pivot());
    copy.setAnchoredPosition(original.anchoredPosition());
    copy.setSizeDelta(original.sizeDelta());
    copy.setLocalScale(original.localScale());
    copy.setRotation(original.rotation());
    if (auto* picture = original.getComponent<glamora::Image>()) {
        auto& image = copy.addComponent<glamora::Image>();
        image.setSprite(picture->sprite());
        image.setColor(picture->color());
        image.setPreserveAspect(picture->preserveAspect());
        // The copy is only for show, so it is no raycast target, whatever the original was.
        image.setRaycastTarget(false);
    }
    return copy;
}

// Both counters of the match's statistics, read and written inside the caller's save.
void writeStatistics(bool won) {
    if (won) Prefs::setInt("Total_Won", Prefs::getInt("Total_Won", 0) + 1);
    Prefs::setInt("Total_GAME", Prefs::getInt("Total_GAME", 0) + 1);
}

// The best score, read and written inside the caller's save.
void writeHighScore(std::int32_t score) {
    if (Prefs::getInt("HIGH_SCORE", 0) < score) Prefs::setInt("HIGH_SCORE", score);
}

}  // namespace

void Competition::describe(glamora::Reflection& r) {
    r.field("Player_Character", &Competition::Player_Character);
    r.field("character_leftPos", &Competition::character_leftPos);
    r.field("character_CenterPos", &Competition::character_CenterPos);
    r.field("waiting_window", &Competition::waiting_window);
    r.field("Opponent_Character", &Competition::Opponent_Character);
    r.field("btn_Submit", &Competition::btn_Submit);
    r.field("preview_Back", &Competition::preview_Back);
    r.field("Player_Items_ForScore", &Competition::Player_Items_ForScore);
    r.field("Opponent_Items_ForScore", &Competition::Opponent_Items_ForScore);
    r.field("AllAvatar", &Competition::AllAvatar);
    r.field("AllAvatarWinOrLoseWindow", &Competition::AllAvatarWinOrLoseWindow);
    r.field("PlayerName", &Competition::PlayerName);
    r.field("OpponentName", &Competition::OpponentName);
    r.field("PlayerAvatar", &Competition::PlayerAvatar);
    r.field("OpponentAvatar", &Competition::OpponentAvatar);
    r.field("txtPlayerScore", &Competition::txtPlayerScore);
    r.field("txtOpponentScore", &Competition::txtOpponentScore);
    r.field("PlayerScore", &Competition::PlayerScore);
    r.field("OpponentScore", &Competition::OpponentScore);
    r.field("ScoreWindow", &Competition::ScoreWindow);
    r.field("WinnerImage", &Competition::WinnerImage);
    r.field("particle", &Competition::particle);
    r.field("GemsParticle", &Competition::GemsParticle);
    r.field("Gems", &Competition::Gems);
    r.field("GemsInPos", &Competition::GemsInPos);
    r.field("rewardGems", &Competition::rewardGems);
    r.field("txt_RewardGems", &Competition::txt_RewardGems);
    r.field("Panel_LoseOrWin", &Competition::Panel_LoseOrWin);
    r.field("Last_Bottom_Buttons", &Competition::Last_Bottom_Buttons);
    r.field("BestItems", &Competition::BestItems);
    r.field("PlayerBest", &Competition::PlayerBest);
    r.field("OpponentBest", &Competition::OpponentBest);
    r.optionalField("cameraFlash", &Competition::cameraFlash);
    r.optionalField("toast", &Competition::toast);
    r.optionalField("hurryArea", &Competition::hurryArea);
    r.operation("Click_HurryCount", &Competition::Click_HurryCount);
    r.operation("Click_Submit", &Competition::Click_Submit);
    r.operation("GetGems", &Competition::GetGems);
    r.operation("Click_Home", &Competition::Click_Home);
    r.operation("Click_Camera", &Competition::Click_Camera);
    r.operation("Click_Share", &Competition::Click_Share);
}

void Competition::start() {
    const LevelInfo& record = MatchState::levelInfo;
    PlayerName->setTranslate(false);  // names, never looked up
    OpponentName->setTranslate(false);
    PlayerName->setText(GameConstants::GetPlayerName());
    OpponentName->setText(record.OpponentName);
    OpponentAvatar->setSprite(avatarPicture(AllAvatar, record.SelectedOpponent, "the opponents"));
    PlayerAvatar->setSprite(avatarPicture(AllAvatar, Prefs::getInt(kSelectedAvatar, 1) - 1, "the avatars"));
}

// ---- the judging ----

void Competition::Click_Submit() {
    // Both buttons go before the sequence starts, so Submit cannot be pressed again while the
    // judging runs.
    preview_Back->element().setActive(false);
    btn_Submit->element().setActive(false);
    // What each figure wears is what is shown now.
    auto dropHidden = [](std::vector<Element*>& items) {
        // Tests the item's own flag only. The opponent's figure is switched on later, in
        // Show_Waiting_Window, so a test that took parents into account could drop its items. Only
        // the list shrinks; the elements stay.
        std::erase_if(items, [](const Element* item) { return !item->activeSelf(); });
    };
    dropHidden(Player_Items_ForScore);
    dropHidden(Opponent_Items_ForScore);
    SoundManager::play(&SoundManager::Play_PlayerMove);
    // Not awaited here: Show_Waiting_Window begins by waiting the same kStepAsideSeconds, so the
    // countdown opens as the move ends.
    Tweens::move(*Player_Character, character_leftPos->worldPosition(), kStepAsideSeconds)
        .setEase(glamora::Ease::OutSine);
    startSequence(Show_Waiting_Window());
}

glamora::Sequence Competition::Show_Waiting_Window() {
    co_await glamora::seconds(kStepAsideSeconds);
    auto* label = waiting_window->find("Text_time")->getComponent<glamora::Text>();
    waiting_window->setActive(true);
    // "00:00" also stays for a full second, so the window is up for four seconds, from 0.5 s to
    // 4.5 s after Submit.
    for (const char* time : {"00:03", "00:02", "00:01", "00:00"}) {
        label->setText(time);
        co_await glamora::seconds(kCountdownStepSeconds);
    }
    waiting_window->setActive(false);

    Opponent_Character->setActive(true);
    co_await Tweens::groupAlpha(*Opponent_Character, 1, kRevealSeconds);

    ScoreWindow->setActive(true);
    auto count = CountScore();
    co_await std::move(count);
}

void Competition::Click_HurryCount() {
    m_hurried = true;
}

float Competition::paced(float seconds) const {
    return m_hurried ? seconds * kHurriedPace : seconds;
}

glamora::Sequence Competition::CountScore() {
    // While it counts, a tap anywhere hurries it: the same items, steps and sounds, only the waits shorter.
    if (hurryArea) hurryArea->setActive(true);
    co_await glamora::seconds(paced(kBeforeCountSeconds));
    auto player =
        CountItems(Player_Items_ForScore, &Competition::PlayerScore, txtPlayerScore, &Competition::m_playerCounted);
    co_await std::move(player);

    // The best score counts whatever the opponent then scores.
    {
        Prefs::Transaction best;
        writeHighScore(PlayerScore);
        m_highScoreUnsaved = !best.commit();
    }

    SoundManager::play(&SoundManager::Play_PlayerMove);
    co_await glamora::seconds(paced(kBetweenFiguresSeconds));
    auto opponent = CountItems(Opponent_Items_ForScore, &Competition::OpponentScore, txtOpponentScore,
                               &Competition::m_opponentCounted);
    co_await std::move(opponent);

    if (hurryArea) hurryArea->setActive(false);
    ScoreWindow->setActive(false);
    WinnerImage->setActive(true);
    SoundManager::play(&SoundManager::Play_DustFury);
    bool won = PlayerScore >= OpponentScore;  // a tie goes to the player
    showResult(won);
    if (won) {
        SoundManager::play(&SoundManager::Play_PlayerMove);
        co_await glamora::seconds(kAfterWinSeconds);
    }

    txt_RewardGems->setText(std::to_string(rewardGems));
    Gems->setActive(true);
    Tweens::moveX(*Gems, GemsInPos->worldPosition().x, kCounterSlideSeconds);
    SoundManager::play(&SoundManager::Play_GetReward);
}

glamora::Sequence Competition::CountItems(std::vector<Element*> items, std::int32_t Competition::*total,
                                          glamora::Text* label, Counted Competition::*counted) {
    for (Element* item : items) {
        // The item pops up, and settles back while its score counts. The count waits the pop's length from its
        // start, not for the pop's end (which the tweens report at the end of a frame, one frame sooner).
        SoundManager::playClick();
        Tweens::scale(*item, {kPopScale, kPopScale, kPopScale}, kPopSeconds).setReturns().onComplete([item] {
            Tweens::scale(*item, {1, 1, 1}, kPopSeconds);
        });
        co_await glamora::seconds(paced(kPopSeconds));

        // One step per value from the total as it stands up to total + score; a negative score counts nothing.
        std::int32_t from = this->*total;
        std::int32_t score = scoreOf(*item);
        (this->*counted).emplace_back(item->name(), score);
        std::int32_t to = from + score;
        for (std::int32_t value = from; value <= to; ++value) {
            SoundManager::play(&SoundManager::Play_CoinsCollect);
            this->*total = value;
            label->setText(std::to_string(value));
            if (!m_hurried)
                co_await glamora::seconds(kValueSeconds);
            else if ((value - from) % kHurriedStepsPerFrame == kHurriedStepsPerFrame - 1)
                co_await glamora::nextFrame();
        }
        co_await glamora::seconds(paced(kAfterItemSeconds));
    }
}

void Competition::showResult(bool won) {
    Element* winner = won ? Player_Character : Opponent_Character;
    Element* loser = won ? Opponent_Character : Player_Character;
    // The winner is drawn over the loser.
    loser->setSiblingIndex(1);
    winner->setSiblingIndex(2);
    Tweens::move(*winner, character_CenterPos->worldPosition(), kResultMoveSeconds);
    Tweens::scale(*loser, {kLoserScale, kLoserScale, kLoserScale}, kResultMoveSeconds);
    // The loser shrinks where she stands: she sinks with it, so that her feet (the foot of her figure) stay on the
    // floor instead of rising towards her middle.
    glamora::Vec2 corners[4];
    loser->worldCorners(corners);
    const float foot = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const float pivotY = loser->worldPosition().y;
    const float shrink = kLoserScale / loser->localScale().y;
    Tweens::moveY(*loser, pivotY - (1 - shrink) * (pivotY - foot), kResultMoveSeconds);
    rewardGems = won ? kWinGems : kLoseGems;
    m_won = won;
    if (won)
        particle->setActive(true);
    else
        SoundManager::play(&SoundManager::Play_Lose);

    Panel_LoseOrWin->setActive(true);
    Element* avatar = Panel_LoseOrWin->find("window/Avatar");
    avatar->find("Text_LoseOrWin")->getComponent<glamora::Text>()->setText(won ? glamora::N_("YOU WIN") : glamora::N_("You LOSE"));
    Element* face = avatar->find("player");
    face->find("happy")->setActive(won);
    face->find("sad")->setActive(!won);
    face->getComponent<glamora::Image>()->setSprite(
        avatarPicture(AllAvatarWinOrLoseWindow, Prefs::getInt(kSelectedAvatar, 1) - 1, "the avatars"));

    showBestItems();
    {
        Prefs::Transaction statistics;
        m_statisticsUnsaved = won;
        writeUnsavedResult();
        if (statistics.commit()) m_highScoreUnsaved = false, m_statisticsUnsaved.reset();
    }
}

void Competition::writeUnsavedResult() {
    if (m_highScoreUnsaved) writeHighScore(PlayerScore);
    if (m_statisticsUnsaved) writeStatistics(*m_statisticsUnsaved);
}

void Competition::showBestItems() {
    auto fill = [](const std::vector<Element*>& lines, const Counted& counted) {
        std::vector<std::string> best = BestItemsLines(counted);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (auto* text = lines[i]->getComponent<glamora::Text>()) {
                text->setTranslate(false);  // made of translated words already
                text->setText(i < best.size() ? best[i] : std::string());
            }
    };
    fill(PlayerBest, m_playerCounted);
    fill(OpponentBest, m_opponentCounted);
    BestItems->setActive(true);
}

std::vector<std::string> Competition::BestItemsLines(const std::vector<std::pair<std::string, std::int32_t>>& worn) {
    // clang-format off
    using glamora::N_;
    static const std::vector<std::pair<std::string_view, std::string_view>> kLabels = {
        {"cap", N_("Cap")}, {"blush", N_("Blush")}, {"earing", N_("Earrings")}, {"eyelashes", N_("Lashes")},
        {"eyeshade", N_("Eye shade")}, {"lens", N_("Lenses")}, {"hairband", N_("Hair band")},
        {"lipstick", N_("Lipstick")}, {"mask", N_("Mask")}, {"necklace", N_("Necklace")}, {"nosepin", N_("Nose pin")},
        {"tikka", N_("Tikka")}, {"viels", N_("Veil")}, {"eyebrow", N_("Brows")}, {"frock", N_("Frock")},
        {"jeans", N_("Jeans")}, {"hair", N_("Hair")}, {"glasses", N_("Glasses")}, {"handBag", N_("Bag")},
        {"sarhi", N_("Sari")}, {"shirt", N_("Shirt")}, {"shoes", N_("Shoes")}, {"skirt", N_("Skirt")},
        {"weddingDress", N_("Gown")}, {"jacket", N_("Jacket")}, {"gloves", N_("Gloves")}, {"socks", N_("Socks")},
    };
    // clang-format on
    // "Shoes 1 +5": the kind of item in the player's language, the item's number and its points, one sentence a
    // translator may reorder; an item of no known kind keeps its own name.
    auto line = [](const std::string& name, std::int32_t score) {
        const std::string points = glamora::messages::number(static_cast<long long>(score));
        std::size_t cut = name.find('_');
        if (cut != std::string::npos) {
            std::string_view prefix(name.data(), cut);
            for (const auto& [p, text] : kLabels)
                if (p == prefix)
                    return glamora::format(glamora::tr("{item} {number} +{points}"),
                                           {{"item", glamora::tr(text)}, {"number", name.substr(cut + 1)}, {"points", points}});
        }
        return name + " +" + points;
    };
    std::vector<std::pair<std::string, std::int32_t>> best = worn;
    std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (best.size() > 3) best.resize(3);
    std::vector<std::string> lines;
    for (const auto& [name, score] : best) lines.push_back(line(name, score));
    return lines;
}

std::int32_t Competition::scoreOf(const Element& item) const {
    // The names must match exactly, and the first matching entry decides if a name occurs twice.
    for (const ItemData& entry : MatchState::GameData)
        if (entry.ItemName == item.name()) return entry.score;
    glamora::Log::warning("Competition: " + item.name() + " is not in the catalogue; it scores 0");
    return 0;
}

// ---- the reward ----

void Competition::GetGems() {
    if (m_collected) return;  // the reward is paid once per match
    // Set before the sequence starts, so a press during the flight already finds it. Nothing in
    // this class clears it again.
    m_collected = true;
    startSequence(GemsCollectEffect());
}

glamora::Sequence Competition::GemsCollectEffect() {
    m_displayedGems = GameConstants::GetTotalGems();
    for (int i = 0; i < kFlyingGems; ++i) {
        Element& gem = copyPicture(*GemsParticle);
        gem.setActive(true);
        auto& layer = gem.addComponent<glamora::Canvas>();
        layer.setOverrideSorting(true);
        layer.setSortOrder(kGemSortOrder);
        startSequence(FlyGem(&gem));
        co_await glamora::seconds(kLaunchSeconds);
    }
    co_await glamora::seconds(kAfterLastLaunchSeconds - kLaunchSeconds);

    // The reward goes with whatever of the result is not saved yet. One that is not saved is not paid: the counter
    // shows the stored balance, the save notice says why, and the collect button takes another press.
    if (!GameConstants::GrantGems(rewardGems, [this] { writeUnsavedResult(); })) {
        showGemsText(GameConstants::GetTotalGems());
        m_collected = false;
        co_return;
    }
    m_highScoreUnsaved = false;
    m_statisticsUnsaved.reset();
    GemCounter::showChanges();
    glamora::Log::info("rewardGems..." + std::to_string(rewardGems));
    Panel_LoseOrWin->setActive(false);
    Last_Bottom_Buttons->setActive(true);
}

glamora::Sequence Competition::FlyGem(glamora::Handle<Element> gem) {
    Element* target = Gems->find("iconPos");
    co_await glamora::waitAll(Tweens::scale(*gem, {kGemScale, kGemScale, kGemScale}, kFlightSeconds),
                              Tweens::move(*gem, target->worldPosition(), kFlightSeconds));
    // Each arrival counts one, and the counter swells; the coin sounds as it settles.
    showGemsText(++m_displayedGems);
    co_await Tweens::scale(*Gems, {kCounterPulseScale, kCounterPulseScale, kCounterPulseScale}, kCounterPulseSeconds)
        .setReturns();
    Tweens::scale(*Gems, {1, 1, 1}, kCounterPulseSeconds);
    SoundManager::play(&SoundManager::Play_CoinsCollect);
    gem->setActive(false);
}

void Competition::showGemsText(std::int32_t amount) {
    if (auto* counter = Gems->find("Text")->getComponent<GemCounter>()) counter->showAmount(amount);
}

// ---- closing buttons ----

void Competition::Click_Home() {
    SoundManager::playClick();
    // Names the scene to go on to, so it is set before the loading scene is opened.
    LoadingScene::SceneName = "MainScene";
    glamora::Engine::get().scenes().openInBackground("LoadingScene");
}

void Competition::Click_Camera() {
    SoundManager::play(&SoundManager::Play_CameraShutter);
    startSequence(TakePhoto());
}

glamora::Sequence Competition::TakePhoto() {
    // Captured at the end of this frame, which is drawn without the closing buttons.
    Last_Bottom_Buttons->setActive(false);
    co_await glamora::endOfFrame();
    std::filesystem::path folder = glamora::Paths::dataRoot() / "Screenshots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path file = folder / CaptureName::fileName(CaptureName::localNow());
    const bool saved = !error && glamora::Engine::get().backend().renderer().capture(file.string());
    Last_Bottom_Buttons->setActive(true);
    if (saved) {
        glamora::Log::info("Competition: screen captured to " + file.string());
        Captures::writeThumbnail(file);  // the gallery's grid shows it without decoding the capture
        // The capture remembers its match, so that "My looks" can offer the outfit again.
        Outfit outfit;
        for (Element* item : Player_Items_ForScore)
            if (auto worn = item && item->activeSelf() ? Outfit::itemOf(item->name()) : std::nullopt)
                outfit.set(worn->first, worn->second);
        Captures::writeLook(file, {GameConstants::SelectedEvents.value_or(""), PlayerScore, OpponentScore, m_won,
                                   outfit.text()});
        if (cameraFlash) {
            cameraFlash->setActive(true);
            cameraFlash->getComponent<glamora::Image>()->setAlpha(1);
            Tweens::imageAlpha(*cameraFlash, 0, kFlashSeconds).onComplete([flash = cameraFlash] {
                flash->setActive(false);
            });
        }
        tell(glamora::N_("Saved to My looks"));
    } else {
        glamora::Log::error("Competition: the screen could not be captured to " + file.string());
        tell(glamora::N_("The photo could not be saved"));
    }
}

void Competition::Click_Share() {
    SoundManager::playClick();
    startSequence(TakeScreenshotAndShare());
}

glamora::Sequence Competition::TakeScreenshotAndShare() {
    co_await glamora::endOfFrame();
    // No share sheet reaches this build: the share text goes on the clipboard, and the player is told so.
    if (glamora::Engine::get().backend().copyText(kShareText))
        tell(glamora::N_("Share text copied: paste it anywhere to invite a friend"));
    else
        tell(glamora::N_("Sharing is not available on this device"));
}

void Competition::tell(const std::string& line) {
    if (toast) toast->Show(line);
}
