#include "app/lib/Autoplay.h"

#include <algorithm>
#include <cstddef>
#include <array>
#include <charconv>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/lib/ElementProbe.h"
#include "app/lib/ScenarioFailure.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScenarioTarget.h"
#include "app/lib/TargetResolver.h"
#include "dressup/ItemInfo.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"

namespace {

// Every event with content, in the board's order, taken in turn. Five of them come as table bundles that the
// versus screen downloads (or loads from the cache) behind its loading overlay.
constexpr std::size_t kPlayableCount = std::ranges::count_if(kEventTable, &EventFacts::hasContent);
constexpr std::array<const EventFacts*, kPlayableCount> kEvents = [] {
    std::array<const EventFacts*, kPlayableCount> playable{};
    std::size_t n = 0;
    for (const EventFacts& event : kEventTable)
        if (event.hasContent()) playable[n++] = &event;
    return playable;
}();

// The spa's stages in their order: the stage button, then what the tool does (a drag through its targets or a rub
// over the face), or nothing for the timed stages that run by themselves.
struct SpaStage {
    const char* button;
    const char* action;
};
// An action is one complete scenario line, run about half a second after the button is tapped.
// LipsCracker, NoseSpot and Cumcumber have an empty one, so for them the player only waits for the
// next stage's button.
constexpr std::array<SpaStage, 11> kSpaStages = {{
    {"Click_1_Soap_Button", "drag @SpaScene.soapTool through @SoapTool.AllSoapBubbles over 3"},
    {"Click_2_Shower_Button", "drag @SpaScene.showerTool through @ShowerTool.AllSoapBubbles over 3"},
    {"Click_4_LipsCracker_Button", ""},
    {"Click_5_Plucker_Button", "drag @SpaScene.PluckerTool through @PluckerTool.AllPluckHair over 2"},
    {"Click_6_PimpRemover_Button", "drag @SpaScene.pimpRemoverTool through @PimpRemoverTool.AllPimps over 2"},
    {"Click_7_NoseSpot_Button", ""},
    {"Click_9_Mask_Button", "rub @SpaScene.maskTool over /Canvas/Face/Mask 336"},
    {"Click_MaskShower_Button", "rub @SpaScene.maskShower over /Canvas/Face/Mask 336"},
    {"Click_8_Cumcumber_Button", ""},
    {"Click_10_Steamer_Button", "rub @SpaScene.steamTool over /Canvas/Face/Mask 336"},
    {"Click_11_SkinShiner_Button", "rub @SpaScene.shinerTool over /Canvas/Face/ShinerRemover 336"},
}};

// What a player puts together, by the item lists' prefixes: her hair, one top (a frock, or a shirt or a jacket
// with a skirt or jeans), shoes and a bag, then a few accessories.
constexpr std::array<const char*, 3> kTops = {"frock", "shirt", "jacket"};
constexpr std::array<const char*, 2> kBottoms = {"skirt", "jeans"};
constexpr std::array<const char*, 9> kAccessories = {"necklace", "earing", "cap",   "hairband", "glasses",
                                                     "mask",     "socks",  "gloves", "nosepin"};

// A whole look for each event, from the categories its rival is dressed in: one of the alternatives of a group,
// drawn afresh every match. A frock goes without a bottom. She leaves off the necklace (at the Indian event the
// necklace and the glasses), so that the judging counts both dolls within the time a player waits for.
using Group = std::vector<const char*>;
const std::vector<Group>& wholeLook(OpponentOutfit outfit) {
    static const std::vector<Group> kIndian = {
        {"hair"}, {"sarhi"}, {"shoes"}, {"handBag"}, {"earing"}, {"nosepin"}, {"cap", "hairband", "tikka"}};
    static const std::vector<Group> kWedding = {{"hair"},  {"weddingDress"},    {"shoes"},          {"handBag"},
                                                {"viels"}, {"cap", "hairband"}, {"glasses", "mask"}};
    static const std::vector<Group> kOthers = {{"hair"},    {"frock", "shirt", "jacket"}, {"skirt", "jeans"}, {"shoes"},
                                               {"handBag"}, {"cap", "hairband"},          {"glasses", "mask"}};
    return outfit == OpponentOutfit::Indian ? kIndian : outfit == OpponentOutfit::Wedding ? kWedding : kOthers;
}

// The judging waits a second once the score window shows before it counts the first item.
constexpr double kBeforeCount = 1.0;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string countText(double seconds) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(1);
    text << seconds;
    return text.str();
}

std::string percent(int part, int whole) {
    return std::to_string(whole ? (part * 100 + whole / 2) / whole : 0) + "%";
}

// Thrown by the helpers below and caught only in run, which adds the match, the screen and the
// step, so the detail need only say what went wrong.
struct Stuck {
    std::string detail;
};

glamora::PreferenceStore& store() {
    return glamora::Engine::get().prefs();
}

// The element a target names on the open screen, or nullptr.
glamora::Element* see(const std::string& text) {
    // The error text is dropped, so a target that does not parse looks the same as one that is
    // absent: a misspelt name shows up as a wait that gets stuck, not as a parse error.
    std::string error;
    auto target = ScenarioTarget::parse(text, error);
    return target ? TargetResolver::find(*target, error) : nullptr;
}

}  // namespace

std::optional<Autoplay::Strategy> Autoplay::strategyNamed(const std::string& name) {
    if (name == "careless") return Strategy::Careless;
    if (name == "careful") return Strategy::Careful;
    if (name == "collector") return Strategy::Collector;
    return std::nullopt;
}

Autoplay::Autoplay(ScenarioRunner& hands, std::uint64_t seed, std::ostream& out, AutoplayLedger ledger,
                   Strategy strategy, std::string onlyEvent)
    : m_hands(hands),
      m_random(seed),
      m_out(out),
      m_strategy(strategy),
      m_onlyEvent(std::move(onlyEvent)),
      m_ledger(std::move(ledger)),
      m_seed(seed) {}

int Autoplay::run(int matches) {
    int index = m_ledger.matches();
    bool allRight = true;
    std::array<int, kEvents.size()> played{};
    try {
        m_step = "opening the main menu";
        act("open MainScene");
        // A moment on the menu, as a player takes one: the ads start there 2 s after the first visit.
        act("wait 2.5");
        waitFor([this] { return shown("@EventsLockUnlock.Event_Party/StartGame"); });
        if (!m_ledger.started())
            record(m_ledger.start(number("@EventsLockUnlock.txt_Gems")));
        else if (!resume())
            return 1;
        m_startGames = store().getInt("Total_GAME", 0);
        m_startWon = store().getInt("Total_Won", 0);
        m_bestScore = store().getInt("HIGH_SCORE", 0);
        for (; index < matches; ++index) {
            Result r = playMatch(index);
            for (std::size_t e = 0; e < kEvents.size(); ++e) played[e] += r.event == kEvents[e]->name;
            std::string differences;
            bool right = checkTotals(differences);
            allRight = allRight && right;
            m_out << "match " << index + 1 << "/" << matches << ": " << r.event << ", you " << r.player << ", rival "
                  << r.opponent << ", " << (r.won ? "won" : "lost") << " +" << r.reward << ", gems " << r.gemsAfter
                  << ", count " << countText(r.countSeconds) << " s, won " << m_won << "/" << m_games << " ("
                  << percent(m_won, m_games) << ")" << (right ? "" : ", stored totals wrong: " + differences)
                  << std::endl;  // a progress line: out at once
        }
    } catch (const Stuck& stuck) {
        m_out << "autoplay: match " << index + 1 << " stuck on " << (scene().empty() ? "no screen" : scene())
              << " at \"" << m_step << "\": " << stuck.detail << "\n";
        return 1;
    }
    std::int64_t gems = store().getInt("TOTAL_GEMS", 0);
    m_out << "autoplay: " << matches << " matches (";
    for (std::size_t e = 0; e < kEvents.size(); ++e) m_out << (e ? ", " : "") << kEvents[e]->name << " " << played[e];
    m_out << "), " << m_won << " won, " << m_games - m_won << " lost (" << percent(m_won, m_games)
          << " won); count median " << countText(median(m_counts)) << " s, longest "
          << countText(m_counts.empty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end())) << " s; gems "
          << m_ledger.startGems() << " + " << m_ledger.rewards() << " won - " << m_ledger.spends()
          << " spent = " << m_ledger.balance() << ", stored " << gems << "; "
          << (allRight ? "every stored total right" : "stored totals wrong") << "; "
          << static_cast<long long>(glamora::Engine::get().time()) << " virtual seconds\n";
    return allRight ? 0 : 1;
}

Autoplay::Result Autoplay::playMatch(int index) {
    Result r;
    const EventFacts& event = chooseEvent(index);
    r.event = event.name;

    m_step = "starting " + std::string(event.name);
    act("click on:EventsLockUnlock." + std::string(event.startHandler));
    waitFor([this] { return scene() == "SpaScene" && shown("@SpaScene"); });
    if (m_strategy == Strategy::Collector) unlockEverything();
    playSpa();

    m_step = "the versus draw";
    waitFor([this] { return scene() == "VSScene" && shown("@NewMatch.Start_Button"); });
    act("click @NewMatch.Start_Button");
    // A downloadable event's dress-up screen opens once its table bundle is in (downloaded or from the cache).
    m_step = "opening " + std::string(event.dressUpScene);
    waitFor([this, &event] { return scene() == event.dressUpScene && shown("@MakeupScene"); });

    dress();

    m_step = "the preview";
    waitFor([this] { return interactable("@MakeupScene.BtnPreview"); });
    act("click @MakeupScene.BtnPreview");
    waitFor([this] { return shown("@Competition.btn_Submit"); });
    m_step = "Submit";
    act("click @Competition.btn_Submit");
    m_step = "the judging";
    auto judging = [this] {
        return text("@Competition.txtPlayerScore") + "/" + text("@Competition.txtOpponentScore") + "/" +
               text("@Competition.waiting_window/Text_time") + (shown("@Competition.ScoreWindow") ? "s" : "");
    };
    waitFor([this] { return shown("@Competition.ScoreWindow"); }, judging);
    double countStart = glamora::Engine::get().time();
    waitFor([this] { return shown("@Competition.Panel_LoseOrWin"); }, judging);
    r.countSeconds = glamora::Engine::get().time() - countStart - kBeforeCount;
    m_counts.push_back(r.countSeconds);
    r.player = number("@Competition.txtPlayerScore");
    r.opponent = number("@Competition.txtOpponentScore");
    r.won = text("@Competition.Panel_LoseOrWin/window/Avatar/Text_LoseOrWin") == "YOU WIN";
    m_step = "the reward";
    waitFor([this] { return !text("@Competition.txt_RewardGems").empty(); });  // shown with the counter
    r.reward = number("@Competition.txt_RewardGems");
    act("wait 0.6");
    step({true, r.reward, "match " + std::to_string(index + 1)}, [this] { act("click on:Competition.GetGems"); },
         [this] { return shown("@Competition.Last_Bottom_Buttons"); });
    r.gemsAfter = number("@Competition.Gems/Text");

    ++m_games;
    m_won += r.won;
    m_bestScore = std::max(m_bestScore, r.player);

    m_step = "home";
    act("click on:Competition.Click_Home");
    waitFor([this] { return scene() == "MainScene" && shown("@EventsLockUnlock.Event_Party/StartGame"); });
    record(m_ledger.matchEnded());
    // The headless audio keeps every sound played for scripts to count; a long run lets go of each match's.
    act("sounds reset");
    return r;
}

const EventFacts& Autoplay::chooseEvent(int index) {
    m_step = "choosing an event";
    waitFor([this] { return shown("@EventsLockUnlock.Event_Party/StartGame"); });
    // The event whose turn it is, else the next one that is open or can be bought.
    for (std::size_t k = 0; k < kEvents.size(); ++k) {
        const EventFacts& event = *kEvents[(static_cast<std::size_t>(index) + k) % kEvents.size()];
        if (!m_onlyEvent.empty() && m_onlyEvent != event.name) continue;
        std::string card = "@EventsLockUnlock." + std::string(event.entryField);
        if (shown(card + "/StartGame")) return *(m_event = &event);
        int price = number(card + "/Gems/Text");
        if (number("@EventsLockUnlock.txt_Gems") < price) continue;
        m_step = "buying " + std::string(event.name);
        step({false, price, std::string(event.name)},
             [this, &event] { act("click on:EventsLockUnlock." + std::string(event.unlockHandler)); },
             [this, card] { return shown(card + "/StartGame"); });
        return *(m_event = &event);
    }
    throw Stuck{"no event is open or affordable"};
}

void Autoplay::playSpa() {
    for (const SpaStage& stage : kSpaStages) {
        m_step = std::string("the spa: ") + stage.button;
        std::string button = std::string("on:SpaScene.") + stage.button;
        // The next button becoming usable is the sign that the stage before has ended, which is
        // how the timed stages are waited out without knowing their length.
        waitFor([this, button] { return interactable(button); });
        act("wait 0.6");  // the tool of the stage before goes home
        act("click " + button);
        act("wait 0.5");  // the tool comes to hand
        // Tests the first character, so an empty action sends no line to the runner.
        if (*stage.action) act(stage.action);
    }
    m_step = "the spa's next button";
    waitFor([this] { return shown("@SpaScene.NextScene"); });
    act("wait 0.6");
    act("click @SpaScene.NextScene");
}

std::vector<std::string> Autoplay::look() {
    if (m_strategy != Strategy::Careless) {
        std::vector<std::string> look;
        for (const Group& group : wholeLook(m_event->opponentOutfit)) {
            const char* pick = group[static_cast<std::size_t>(random(group.size()))];
            if (std::string(pick) == "skirt" || std::string(pick) == "jeans")
                if (look.back() == "frock") continue;
            look.emplace_back(pick);
        }
        return look;
    }
    // Her hair, a top (the event's own dress is one at the Indian event and the wedding), a bottom with a shirt or
    // a jacket, shoes and a bag, then two to five accessories (the event's own among them).
    std::vector<std::string> tops(kTops.begin(), kTops.end());
    std::vector<std::string> extras(kAccessories.begin(), kAccessories.end());
    if (m_event->opponentOutfit == OpponentOutfit::Indian) tops.emplace_back("sarhi"), extras.emplace_back("tikka");
    if (m_event->opponentOutfit == OpponentOutfit::Wedding)
        tops.emplace_back("weddingDress"), extras.emplace_back("viels");
    std::vector<std::string> look = {"hair", tops[static_cast<std::size_t>(random(tops.size()))]};
    if (look.back() == "shirt" || look.back() == "jacket")
        look.push_back(kBottoms[static_cast<std::size_t>(random(kBottoms.size()))]);
    look.insert(look.end(), {"shoes", "handBag"});
    std::shuffle(extras.begin(), extras.end(), m_random);
    look.insert(look.end(), extras.begin(), extras.begin() + 2 + random(4));
    return look;
}

int Autoplay::chooseItem(const std::string& content, const std::string& prefix, int items) {
    if (m_strategy == Strategy::Careless) return items ? 1 + random(items) : 0;
    // The best score among the items without a padlock (the first of equals); the badge's score is what the
    // button's stars show.
    int best = 0, bestScore = 0;
    for (int n = 1; n <= items; ++n) {
        std::string item = content + prefix + "_" + std::to_string(n);
        const ItemInfo* badge = see(item) ? see(item)->getComponent<ItemInfo>() : nullptr;
        if (!badge || shown(item + "/LockContainer")) continue;
        if (best == 0 || badge->Score > bestScore) best = n, bestScore = badge->Score;
    }
    return best;
}

void Autoplay::unlockEverything() {
    std::string scene = GameConstants::SelectedEvents.value_or("");
    for (const ItemData& item : MatchState::GameData)
        store().setString(scene + "_" + item.ItemName, ItemInfo::kHasBuyed);
}

void Autoplay::dress() {
    m_step = "dressing";
    act("wait 1");  // the opponent is dressed first
    for (const std::string& prefix : look()) {
        m_step = "dressing: " + prefix;
        act("click /Canvas/GridContainer/DressupGrid/Tab_" + prefix);
        std::string content = "/Canvas/ScrollContainer/Scroll_" + prefix + "/Viewport/Content/";
        int items = 0;
        while (see(content + prefix + "_" + std::to_string(items + 1))) ++items;
        int chosen = chooseItem(content, prefix, items);
        if (chosen == 0) continue;
        std::string item = content + prefix + "_" + std::to_string(chosen);
        if (!shown(item + "/LockContainer")) {
            act("click " + item);
            continue;
        }
        // A locked item: watched free for a while when a video is there, otherwise she takes an open one.
        act("click " + item);
        act("wait 0.4");
        if (interactable("/Canvas/BuyWindow/videoButton")) {
            m_step = "dressing: a video for " + item.substr(item.rfind('/') + 1);
            act("click /Canvas/BuyWindow/videoButton");
            waitFor([this, item] { return shown(item + "/selector"); });  // worn
            act("wait 0.4");
            continue;
        }
        act("click /Canvas/BuyWindow/Close");
        act("wait 0.4");
        for (int n = 1; n <= items; ++n)
            if (!shown(content + prefix + "_" + std::to_string(n) + "/LockContainer")) {
                act("click " + content + prefix + "_" + std::to_string(n));
                break;
            }
    }
}

bool Autoplay::checkTotals(std::string& differences) const {
    std::ostringstream wrong;
    // Each mismatch is added rather than returned at once, so one report names every total that is
    // off. With 4 games stored at the start and 3 played since, Total_GAME must be 7.
    auto check = [&wrong](const char* key, std::int64_t stored, std::int64_t expected) {
        if (stored != expected) wrong << key << " " << stored << " (should be " << expected << ") ";
    };
    check("Total_GAME", store().getInt("Total_GAME", 0), m_startGames + m_games);
    check("Total_Won", store().getInt("Total_Won", 0), m_startWon + m_won);
    // m_bestScore began as the stored high score and only grows, so a match below the record must
    // leave the stored value unchanged.
    check("HIGH_SCORE", store().getInt("HIGH_SCORE", 0), m_bestScore);
    check("TOTAL_GEMS", store().getInt("TOTAL_GEMS", 0), m_ledger.balance());
    differences = wrong.str();
    return differences.empty();
}

bool Autoplay::resume() {
    std::int64_t stored = store().getInt("TOTAL_GEMS", 0);
    std::string was = std::to_string(m_ledger.startGems()) + " + " + std::to_string(m_ledger.rewards()) + " won - " +
                      std::to_string(m_ledger.spends()) + " spent = " + std::to_string(m_ledger.balance());
    const auto& open = m_ledger.openStep();
    std::string step = open ? (open->reward ? "reward " : "spend ") + std::to_string(open->amount) + " " + open->what
                            : std::string();
    // Two balances are acceptable when a step is open, with or without its amount, because a kill
    // can fall on either side of the tap taking effect.
    if (!m_ledger.admits(stored)) {
        m_out << "autoplay: the stored balance " << stored << " is not the ledger's (" << was
              << (open ? ", or that with the open step \"" + step + "\"" : std::string()) << ")\n";
        return false;
    }
    std::string settled;
    if (open) {
        // With a balance of 500 and an open reward of 40, a stored 540 means it was made and a
        // stored 500 that it was not. An amount of 0 cannot be told apart and is dropped, which
        // leaves the sums the same.
        bool made = open->delta() != 0 && stored == m_ledger.balance() + open->delta();
        settled = std::string("; the open step \"") + step + (made ? "\" is in the store" : "\" never reached it");
        // Must come after the last use of the open step, since both calls clear it.
        record(made ? m_ledger.done() : m_ledger.dropped());
    }
    m_out << "autoplay: resumed after " << m_ledger.matches() << " matches; stored gems " << stored << " = " << was
          << settled << "\n";
    // Another run of the same seed, so a match that a kill cut short is not simply played again.
    m_random.seed(m_seed + 1000003ULL * static_cast<std::uint64_t>(m_ledger.matches() + 1));
    return true;
}

void Autoplay::step(const AutoplayLedger::Step& step, const std::function<void()>& act,
                    const std::function<bool()>& made) {
    // The entry has to be written before the tap: a kill in between then leaves an open step for
    // resume to settle, whereas a tap made first could change the balance with no trace in the
    // ledger.
    record(m_ledger.begin(step));
    act();
    waitFor(made);
    record(m_ledger.done());
}

void Autoplay::record(bool written) {
    // A failed entry ends the run at once, so no further gems move without being recorded.
    if (!written) throw Stuck{m_ledger.error()};
}

// ---- the player's hands and eyes ----

void Autoplay::act(const std::string& line) {
    std::ostringstream failure;
    // Only the first line of the runner's message is kept, so the report stays on one line;
    // without a newline, find gives npos and the whole text is used.
    if (m_hands.run(line, "autoplay", failure) != 0) throw Stuck{failure.str().substr(0, failure.str().find('\n'))};
}

// The check comes before any waiting, so a condition that already holds costs no time. Without
// `progress` both readings are empty and equal, which makes this a plain 60-second limit.
void Autoplay::waitFor(const std::function<bool()>& done, const std::function<std::string()>& progress) {
    constexpr double kCheckSeconds = 0.1;
    double still = 0;
    std::string last = progress ? progress() : std::string();
    while (!done()) {
        if (still >= kStuckSeconds) throw Stuck{"no progress for 60 virtual seconds"};
        act("wait 0.1");
        std::string now = progress ? progress() : std::string();
        // Each unchanged reading adds 0.1, the same length as the wait above, so the two must be
        // changed together; about 600 unchanged readings in a row reach the limit.
        still = now == last ? still + kCheckSeconds : 0;
        last = now;
    }
}

bool Autoplay::shown(const std::string& target) const {
    glamora::Element* element = see(target);
    return element && element->activeInHierarchy();
}

bool Autoplay::interactable(const std::string& target) const {
    glamora::Element* element = see(target);
    if (!element || !element->activeInHierarchy()) return false;
    try {
        // An element that has no such property makes the probe throw, and counts as not
        // interactable, so a wait simply goes on.
        return ElementProbe::read(*element, ElementProperty::Interactable).text == "true";
    } catch (const ScenarioFailure&) {
        return false;
    }
}

std::string Autoplay::text(const std::string& target) const {
    glamora::Element* element = see(target);
    // A missing element and one without text both read as empty, which lets playMatch poll for the
    // reward text before it exists.
    if (!element) return {};
    try {
        return ElementProbe::read(*element, ElementProperty::Text).text;
    } catch (const ScenarioFailure&) {
        return {};
    }
}

int Autoplay::number(const std::string& target) const {
    std::string written = text(target);
    int value = 0;
    auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
    // The whole text must be one plain integer that fits an int: "1450" passes, while "1,450",
    // "+40", an empty text or trailing spaces stop the run instead of giving a partial value.
    if (written.empty() || error != std::errc{} || end != written.data() + written.size())
        throw Stuck{target + " reads \"" + written + "\", not a number"};
    return value;
}

std::string Autoplay::scene() const {
    return glamora::Engine::get().scenes().activeSceneName();
}

int Autoplay::random(std::size_t below) {
    // Lets array sizes be passed directly; the cast picks the int version, so this does not call
    // itself.
    return random(static_cast<int>(below));
}

int Autoplay::random(int below) {
    // The distribution includes both ends, hence below - 1. A bound of 0 would give an empty
    // range, which the distribution does not allow, so callers must pass at least 1.
    return static_cast<int>(std::uniform_int_distribution<int>(0, below - 1)(m_random));
}
