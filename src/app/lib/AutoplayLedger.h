#pragma once
// The autoplay's own account of the gems, kept apart from the game's store so the store can be checked against it:
// the balance it found at the start, and every spend and reward the player made since.
//
// With a file (--ledger PATH) it is durable and a run can be killed at any moment and resumed. The file is
// append-only text, one record a line, each line written whole and synced before the game is asked to move:
//
//     start 2000                  the balance the menu showed before the first match
//     begin spend 1750 Concert    about to buy (or win) something; the store may or may not have it yet
//     begin reward 80 match 3
//     done                        the store has the step that began last
//     dropped                     it never reached the store (the run was killed before the game wrote it)
//     match 3                     the third match ended, home again
//
// A step is written before its tap because a kill can fall between the game's commit and the ledger's next line:
// after a kill the stored balance is the ledger's, or the ledger's plus the one step left open, and nothing else.
// A last line without its newline (a kill in mid-write) is cut off when the file is opened again. Without a file
// the same account lives in memory only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class AutoplayLedger {
public:
    struct Step {
        bool reward = false;  // a reward adds, a spend takes
        std::int64_t amount = 0;
        std::string what;
        std::int64_t delta() const { return reward ? amount : -amount; }
    };

    // In memory only.
    AutoplayLedger() = default;
    // Reads the file if it is there (or creates it); empty when it cannot, with the reason in `error`.
    static std::optional<AutoplayLedger> open(const std::filesystem::path& file, std::string& error);

    AutoplayLedger(AutoplayLedger&& other) noexcept;
    AutoplayLedger& operator=(AutoplayLedger&& other) noexcept;
    AutoplayLedger(const AutoplayLedger&) = delete;
    AutoplayLedger& operator=(const AutoplayLedger&) = delete;
    ~AutoplayLedger();

    bool started() const { return m_started; }
    std::int64_t startGems() const { return m_startGems; }
    std::int64_t rewards() const { return m_rewards; }
    std::int64_t spends() const { return m_spends; }
    int matches() const { return m_matches; }
    // What the balance is, by the steps that are done.
    std::int64_t balance() const { return m_startGems + m_rewards - m_spends; }
    // The step begun and neither done nor dropped (only after a kill).
    const std::optional<Step>& openStep() const { return m_open; }
    // What the stored balance may be now: the ledger's, or (with a step open) the ledger's plus that step.
    bool admits(std::int64_t stored) const;

    // Each writes its line and syncs it; false (with the reason in error()) when the file cannot be written.
    bool start(std::int64_t gems);
    bool begin(const Step& step);
    bool done();
    bool dropped();
    bool matchEnded();

    const std::string& error() const { return m_error; }

private:
    bool write(const std::string& line);
    // One line of the file; false when it is not a ledger line or breaks the order (a done with nothing open).
    bool apply(const std::string& line);

    int m_fd = -1;
    std::string m_path;
    std::string m_error;
    bool m_started = false;
    std::int64_t m_startGems = 0, m_rewards = 0, m_spends = 0;
    int m_matches = 0;
    std::optional<Step> m_open;
};
