#pragma once
// Plays whole matches headless, as a player would, only through what is on screen: taps, drags and rubs on the
// elements a player sees (the scenario runner's hands), and decisions from what the screens show (the balance, a
// card's lock and price, an item's padlock, the scores). Each match: an event in turn (the seven with content, in the
// board's order) — bought with gems when it is locked and the balance allows, otherwise the next one that is open or
// affordable; the five downloadable ones wait behind the loading overlay for their table bundle —, the spa to its end,
// the versus draw, a random outfit of unlocked items, the preview, Submit, the judging, collect, home.
//
// How she dresses is her strategy: careless (the look above, any item, a locked one watched for when a video is
// there), careful (a whole look for the event: the best-scoring open item of each of its categories) or collector
// (the same look with every item of the event unlocked beforehand, as if bought over time: the best of each). With
// an event given she plays that one every match.
//
// It prints one line per match (event, both scores, result, gems after, the count's length, the win rate so far)
// and a summary with the win rate and the median and longest count, and keeps its own ledger
// (AutoplayLedger): after every match the stored "Total_GAME", "Total_Won", "HIGH_SCORE" and the gem balance must
// match what it saw (the balance: what the menu showed at the start, plus the rewards, minus the purchases). A step
// that makes no progress for 60 virtual seconds is a failure naming the screen and the step.
//
// With a ledger file (--ledger) the run survives being killed: started again on the same data folder and ledger it
// first checks the stored balance against the ledger (exit 1 when they differ), settles the step a kill left open,
// and plays on to N matches in all, the ledger's counting.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/lib/AutoplayLedger.h"
#include "state/EventTable.h"

class ScenarioRunner;

class Autoplay {
public:
    static constexpr double kStuckSeconds = 60;
    // The balance a fresh autoplay folder starts with: the price of every event with content but the free party
    // (1450 + 1750 + 3350 + 3500 + 2250 + 5000 = 17300), which a player would gather over many days of matches and
    // wheel spins, so that a run of 30 matches can buy and play all seven events in turn.
    static constexpr int kFreshPurse = [] {
        int purse = 0;
        for (const EventFacts& event : kEventTable)
            if (event.hasContent() && event.entryField != "Event_Party") purse += event.price;
        return purse;
    }();

    enum class Strategy { Careless, Careful, Collector };
    // "careless", "careful" or "collector"; none for anything else.
    static std::optional<Strategy> strategyNamed(const std::string& name);

    Autoplay(ScenarioRunner& hands, std::uint64_t seed, std::ostream& out, AutoplayLedger ledger = {},
             Strategy strategy = Strategy::Careless, std::string onlyEvent = {});

    // Plays the matches; 0 when every one ended with the stored totals right, 1 otherwise.
    int run(int matches);

private:
    struct Result {
        std::string event;
        int player = 0;
        int opponent = 0;
        bool won = false;
        int reward = 0;
        int gemsAfter = 0;
        double countSeconds = 0;  // both dolls counted: from the first item counted to the result
    };

    Result playMatch(int index);
    const EventFacts& chooseEvent(int index);
    void playSpa();
    void dress();
    // The categories she dresses, in order, by the item lists' prefixes.
    std::vector<std::string> look();
    // The item of a category's open list she takes: its number from 1, or 0 when the list is empty.
    int chooseItem(const std::string& content, const std::string& prefix, int items);
    // Every item of the event's catalogue stored as bought (the collector's wardrobe).
    void unlockEverything();
    // True when the stored totals are what the ledger says; reports what differs otherwise.
    bool checkTotals(std::string& differences) const;
    // A run that finds its ledger begun: the stored balance checked against it and the step a kill left open
    // settled; false (with the reason written out) when the store is not what the ledger allows.
    bool resume();
    // A spend or a reward: begun in the ledger, made by `act`, done once `made` holds.
    void step(const AutoplayLedger::Step& step, const std::function<void()>& act, const std::function<bool()>& made);
    void record(bool written);

    // ---- the player's hands and eyes ----
    // One scenario line (a tap, a drag, a rub, a wait); a failure stops the run with the screen and the step.
    void act(const std::string& line);
    // Lets time pass until the check holds; the run is stuck when `progress` reads the same for 60 s.
    void waitFor(const std::function<bool()>& done, const std::function<std::string()>& progress = {});
    bool shown(const std::string& target) const;
    bool interactable(const std::string& target) const;
    std::string text(const std::string& target) const;
    int number(const std::string& target) const;
    std::string scene() const;
    // A whole number from 0 up to but excluding below, from the player's own random source.
    int random(int below);
    int random(std::size_t below);

    ScenarioRunner& m_hands;
    std::mt19937_64 m_random;
    std::ostream& m_out;
    std::string m_step;  // what the player is doing, for a failure
    const EventFacts* m_event = nullptr;  // the event of the match under way
    Strategy m_strategy;
    std::string m_onlyEvent;

    // ---- the ledger ----
    // Summed in 64 bits: the ledger says what the balance should be, even beyond what the store can hold.
    AutoplayLedger m_ledger;
    std::uint64_t m_seed;
    // The stored totals as this run found them, and its own matches since.
    int m_startGames = 0;
    int m_startWon = 0;
    int m_bestScore = 0;
    int m_games = 0;
    int m_won = 0;
    std::vector<double> m_counts;  // each match's count, in seconds
};
