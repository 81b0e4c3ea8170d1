/*
 * Keeps the running gem account as a text file of one line per happening, and rebuilds it by
 * replaying those lines. apply alone decides whether a line may follow the ones before and changes
 * the sums; open feeds it the lines of an existing file, and write feeds it each new line before
 * appending it. A file written here is therefore read back under the same rules. The order is one
 * start, then steps that are begun and closed one at a time, with match lines only between steps.
 */
#include "app/lib/AutoplayLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

// The whole text must be the number, so "" and "12x" are refused; a minus sign is accepted. On
// "12x" value is already set to 12, so callers must look at the result first.
bool wholeNumber(const std::string& text, std::int64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// The folder's entry for a new file survives a crash only once the folder itself is synced.
void syncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: a folder that cannot be opened does not keep the ledger
    // from being used.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<AutoplayLedger> AutoplayLedger::open(const std::filesystem::path& file, std::string& error) {
    AutoplayLedger ledger;
    ledger.m_path = file.string();
    std::error_code ec;
    // Noted before the file is opened for writing, which creates it, because only a new file needs
    // its folder synced.
    bool existed = std::filesystem::exists(file, ec);
    if (existed) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        if (!in && !in.eof()) {
            error = "cannot read the ledger " + ledger.m_path;
            return std::nullopt;
        }
        std::string text = whole.str();
        // A kill in mid-write leaves a last line without its newline: it never happened.
        std::size_t kept = text.rfind('\n');
        // For "start 100", a newline and then "matc", the newline is at 9, so 10 of the 14 bytes
        // are kept. Without any newline nothing is kept and the ledger counts as not started.
        kept = kept == std::string::npos ? 0 : kept + 1;
        std::istringstream lines(text.substr(0, kept));
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            if (!ledger.apply(line)) {
                error = "the ledger " + ledger.m_path + " is damaged at line " + std::to_string(number) + ": \"" +
                        line + "\"";
                return std::nullopt;
            }
        }
        if (kept != text.size()) {
            // The fragment must go before anything is appended, or the next line would be joined
            // to it and the file would be refused as damaged on a later open.
            std::filesystem::resize_file(file, kept, ec);
            if (ec) {
                error = "cannot cut the unfinished last line off the ledger " + ledger.m_path + ": " + ec.message();
                return std::nullopt;
            }
        }
    }
    ledger.m_fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (ledger.m_fd < 0) {
        error = "cannot open the ledger " + ledger.m_path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!existed) syncFolder(file);
    return ledger;
}

// The assignment closes an m_fd that is not negative, so the member's initial value must be
// negative here.
AutoplayLedger::AutoplayLedger(AutoplayLedger&& other) noexcept { *this = std::move(other); }

AutoplayLedger& AutoplayLedger::operator=(AutoplayLedger&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        // The source gives up the descriptor, so its destructor does not close the file this
        // object now writes to.
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_started = other.m_started;
        m_startGems = other.m_startGems;
        m_rewards = other.m_rewards;
        m_spends = other.m_spends;
        m_matches = other.m_matches;
        m_open = std::move(other.m_open);
    }
    return *this;
}

AutoplayLedger::~AutoplayLedger() {
    if (m_fd >= 0) ::close(m_fd);
}

bool AutoplayLedger::admits(std::int64_t stored) const {
    return stored == balance() || (m_open && stored == balance() + m_open->delta());
}

bool AutoplayLedger::start(std::int64_t gems) {
    return write("start " + std::to_string(gems));
}

bool AutoplayLedger::begin(const Step& step) {
    // `what` goes last because it may contain spaces, as in "match 3"; apply takes everything
    // after the amount as its text. It must not contain a newline, which would split the entry.
    return write(std::string("begin ") + (step.reward ? "reward " : "spend ") + std::to_string(step.amount) + " " +
                 step.what);
}

bool AutoplayLedger::done() {
    return write("done");
}

bool AutoplayLedger::dropped() {
    return write("dropped");
}

bool AutoplayLedger::matchEnded() {
    return write("match " + std::to_string(m_matches + 1));
}

bool AutoplayLedger::write(const std::string& line) {
    // Checked first, so a line that breaks the order never reaches the file. A disk failure
    // further down comes after the sums have changed in memory, so the caller must stop on false.
    if (!apply(line)) {
        m_error = "\"" + line + "\" does not follow the ledger's last line";
        return false;
    }
    // Without a file the ledger works in memory only, with the same checks.
    if (m_fd < 0) return true;
    // One write of the whole line, then synced: on disk the ledger is always a run of whole lines (and perhaps
    // the start of one more, which the next open cuts off).
    std::string bytes = line + "\n";
    std::size_t written = 0;
    // write may take only part of the bytes or be interrupted by a signal, so the loop goes on
    // from what was taken.
    while (written < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_error = "cannot write the ledger " + m_path + ": " + std::strerror(errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Waiting for the disk here is what puts a begin entry there before the tap it announces.
    if (::fdatasync(m_fd) != 0) {
        m_error = "cannot sync the ledger " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A refused line leaves the state as it was, because each branch checks everything before it
// changes a member.
bool AutoplayLedger::apply(const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (kind == "start") {
        std::int64_t gems = 0;
        if (m_started || !wholeNumber(rest, gems)) return false;
        m_started = true;
        m_startGems = gems;
        return true;
    }
    if (!m_started) return false;
    if (kind == "begin") {
        std::istringstream parts(rest);
        std::string sort, amount, what;
        parts >> sort >> amount;
        std::getline(parts >> std::ws, what);
        Step step{sort == "reward", 0, what};
        // One open step at a time keeps the account decidable after a kill: the stored balance can
        // differ by one known amount only. Zero is allowed, negative amounts are not.
        if (m_open || (sort != "reward" && sort != "spend") || !wholeNumber(amount, step.amount) || step.amount < 0)
            return false;
        m_open = step;
        return true;
    }
    if (kind == "done" || kind == "dropped") {
        if (!m_open || !rest.empty()) return false;
        // With rewards at 100, closing a reward of 40 by "done" makes them 140, while "dropped"
        // leaves them at 100; both clear the step.
        if (kind == "done") (m_open->reward ? m_rewards : m_spends) += m_open->amount;
        m_open.reset();
        return true;
    }
    if (kind == "match") {
        std::int64_t n = 0;
        // The number must be the next one, so after "match 4" only "match 5" is accepted and a
        // lost or repeated line is noticed on replay.
        if (m_open || !wholeNumber(rest, n) || n != m_matches + 1) return false;
        ++m_matches;
        return true;
    }
    return false;
}
