/*
 * Exercises a key-value store kept in an SQLite file: typed reads, transactions, damaged or
 * unwritable files, failed saves and sudden death of the process. Most tests write through one
 * store and then open a second one on the same path, because only the second shows what reached
 * the disk rather than what the first remembers. Two tests need another process: one forks a child
 * without root's rights, the other starts this binary again as a writer and kills it. The writer
 * branch runs during static initialization, before any test, and is chosen by environment
 * variables alone.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "support/StoreWriteKiller.h"
#include "support/TempDir.h"

// POSIX leaves this declaration to the program. The durability test copies the list so that the
// writer inherits the full environment plus its own two variables.
extern char** environ;

namespace glamora {
namespace {

using test::TempDir;

// The durability test runs this test binary again as a writer: with these variables set, the process writes
// numbered keys to the store until it is killed, and reports each acknowledged write on file descriptor 3.
constexpr const char* kWriterPathVar = "GLAMORA_STORE_WRITER_PATH";
// The number to start from. Unless both variables are set the process goes on to run the tests as
// usual.
constexpr const char* kWriterFirstVar = "GLAMORA_STORE_WRITER_FIRST";
// The parent puts the pipe's write end on this number before execve, and open descriptors survive
// execve, so the writer needs no other way to find the pipe.
constexpr int kAckFd = 3;

std::string keyFor(int i) {
    return "key_" + std::to_string(i);
}
std::string textFor(int i) {
    return "value " + std::to_string(i);
}

// Odd numbers are stored as text and even ones as integers, so a kill can hit either kind of
// write: 7 becomes key_7 = "value 7", 8 becomes key_8 = 8. The check after each kill repeats this
// parity rule, so change both together.
bool writeNumbered(PreferenceStore& store, int i) {
    return i % 2 ? store.setString(keyFor(i), textFor(i)) : store.setInt(keyFor(i), i);
}

// Only the side effect of this initializer matters. In a writer process it ends in _exit, so main
// and the tests are not reached; in a normal run it returns false at once.
[[maybe_unused]] const bool s_writerRan = [] {
    const char* path = std::getenv(kWriterPathVar);
    const char* first = std::getenv(kWriterFirstVar);
    if (!path || !first) return false;
    PreferenceStore store(path);
    int start = std::atoi(first);
    // The upper bound only keeps a forgotten writer from running forever. The parent kills it
    // after at most 120 acknowledgements and a short pause.
    for (int i = start; i < start + 1000000; ++i) {
        if (!writeNumbered(store, i)) _exit(2);
        // The number is sent only after the store has reported success, so whatever the parent
        // receives is a promise the store made. A write this small to a pipe is atomic, so a kill
        // cannot leave half a number behind.
        if (write(kAckFd, &i, sizeof i) != sizeof i) _exit(3);
    }
    _exit(0);
}();

TEST(PreferenceStore, KeepsEachTypeApartAndReadsTheOtherTypeAsAbsent) {
    PreferenceStore store(":memory:");
    EXPECT_TRUE(store.setInt("TOTAL_GEMS", 1400));
    EXPECT_TRUE(store.setString("PLAYER_NAME", "Mira"));
    EXPECT_TRUE(store.setInt("low", INT_MIN));
    EXPECT_TRUE(store.setInt("high", INT_MAX));

    EXPECT_EQ(store.getInt("TOTAL_GEMS"), 1400);
    EXPECT_EQ(store.getString("PLAYER_NAME"), "Mira");
    EXPECT_EQ(store.getInt("low"), INT_MIN);
    EXPECT_EQ(store.getInt("high"), INT_MAX);
    // Without a fallback the wrong type gives nullopt; with one, as two lines below, it gives the
    // fallback, just as a missing key would.
    EXPECT_EQ(store.getString("TOTAL_GEMS"), std::nullopt);
    EXPECT_EQ(store.getInt("PLAYER_NAME"), std::nullopt);
    EXPECT_EQ(store.getString("TOTAL_GEMS", "none"), "none");
    EXPECT_EQ(store.getInt("PLAYER_NAME", -1), -1);

    // Writing the other type replaces the value: a key holds one kind at a time.
    EXPECT_TRUE(store.setString("TOTAL_GEMS", "TRUE"));
    EXPECT_EQ(store.getInt("TOTAL_GEMS"), std::nullopt);
    EXPECT_EQ(store.getString("TOTAL_GEMS"), "TRUE");
}

TEST(PreferenceStore, AbsentKeysAndTheEmptyStringAreDifferent) {
    PreferenceStore store(":memory:");
    EXPECT_FALSE(store.hasKey("PLAYER_NAME"));
    EXPECT_EQ(store.getString("PLAYER_NAME"), std::nullopt);
    EXPECT_EQ(store.getString("PLAYER_NAME", "Lilly"), "Lilly");
    EXPECT_EQ(store.getInt("soundStatus", 1), 1);

    EXPECT_TRUE(store.setString("PLAYER_NAME", ""));
    EXPECT_TRUE(store.hasKey("PLAYER_NAME"));
    EXPECT_EQ(store.getString("PLAYER_NAME"), "");
    // A stored empty string is a value, so the fallback must not replace it. Code that tested for
    // emptiness instead of presence would return "Lilly" here.
    EXPECT_EQ(store.getString("PLAYER_NAME", "Lilly"), "");

    // Keys are case-sensitive, may be empty, and text is stored byte for byte (quotes and NULs included).
    const std::string odd("it's \"quoted\"; DROP TABLE prefs; --\0tail", 40);
    // The length of 40 is passed to the constructor because the text has a NUL after 35
    // characters; without it the string would end there and the tail would go untested.
    EXPECT_TRUE(store.setString(odd, odd));
    EXPECT_TRUE(store.setInt("", 7));
    EXPECT_EQ(store.getString(odd), odd);
    EXPECT_EQ(store.getInt(""), 7);
    EXPECT_FALSE(store.hasKey("player_name"));
    EXPECT_EQ(store.getString("PLAYER_NAME"), "");
}

TEST(PreferenceStore, KeepsValuesAcrossReopening) {
    TempDir dir;
    const std::string path = dir.file("nested/prefs.db");
    {
        // The inner scope closes this store before the next one opens the file, so the values
        // below can only come from disk. The second write to TOTAL_GEMS must win over the first.
        PreferenceStore store(path);
        EXPECT_EQ(store.path(), path);
        store.setInt("TOTAL_GEMS", 250);
        store.setString("Event_PartyHasBuyed", "TRUE");
        store.setInt("TOTAL_GEMS", 330);
    }
    PreferenceStore store(path);
    EXPECT_EQ(store.getInt("TOTAL_GEMS"), 330);
    EXPECT_EQ(store.getString("Event_PartyHasBuyed"), "TRUE");
}

TEST(PreferenceStore, OpenedOnAnotherThreadAndHandedOverItSavesAsEver) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    auto opening = std::async(std::launch::async, [&path] { return PreferenceStore(path); });
    {
        // The store was opened on the worker thread and is moved out of the future here, so from
        // now on it is used by a thread other than the one that opened it.
        PreferenceStore store = opening.get();
        EXPECT_EQ(store.path(), path);
        EXPECT_EQ(store.writeProblem(), "");
        EXPECT_TRUE(store.setInt("TOTAL_GEMS", 80));
        // Declared after the store, so it is destroyed first: the group is saved while the store
        // is still open.
        PreferenceStore::Transaction purchase(store);
        store.setString("Event_PartyHasBuyed", "TRUE");
    }
    PreferenceStore store(path);
    EXPECT_EQ(store.getInt("TOTAL_GEMS"), 80);
    EXPECT_EQ(store.getString("Event_PartyHasBuyed"), "TRUE");
}

TEST(PreferenceStore, MovesAFileThatIsNotADatabaseAsideAndStartsEmpty) {
    struct Case {
        const char* what;
        std::string contents;
    };
    // The length keeps the closing NUL, which belongs to the 16-byte header. With 4080 bytes of
    // filler the file is 4096 bytes long, so it starts like a database and fails only further in.
    std::string header("SQLite format 3\0", 16);
    const std::vector<Case> cases = {
        {"text", "TOTAL_GEMS=900\n"},
        {"a database header over garbage", header + std::string(4080, '\x5a')},
        {"zeros", std::string(8192, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        // The name ending in 1 is taken beforehand, so the store has to pick the next free number
        // and may not overwrite the older copy.
        std::ofstream(path + ".corrupt-1") << "an older damaged store";
        std::ofstream(path, std::ios::binary) << c.contents;
        // Clears earlier messages so that the count below covers this case alone.
        Log::reset();

        {
            PreferenceStore store(path);
            EXPECT_EQ(store.path(), path);
            EXPECT_FALSE(store.hasKey("TOTAL_GEMS"));
            EXPECT_TRUE(store.setInt("TOTAL_GEMS", 5));
        }
        EXPECT_EQ(Log::countStartingWith("Preference store: " + path + " is not a readable database"), 1u);
        // The file moved aside must hold the original bytes unchanged, so that whatever was in it
        // can still be looked at.
        std::ifstream moved(path + ".corrupt-2", std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(moved)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.contents);
        PreferenceStore reopened(path);
        EXPECT_EQ(reopened.getInt("TOTAL_GEMS"), 5);
    }
}

// Runs fn in a child process as an ordinary user (root may write anything, a player may not) and returns what it
// printed: the tests below look at a saved game the way a player's own game would.
std::string runAsPlayer(const std::function<std::string()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group has to go first: once the user id is no longer root, the process may not
        // change its group any more.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        // From the fork on, the child has its own copy of memory. A failed expectation in fn would
        // not reach the parent, so fn returns what it saw as text and the parent compares it.
        std::string out = fn();
        if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(4);
        // _exit skips static destructors and the flushing of output buffers copied from the
        // parent, which would otherwise be printed twice.
        _exit(0);
    }
    // The parent must drop its own write end, or the read loop would never see the end of the
    // data.
    close(fds[1]);
    std::string out;
    char buffer[512];
    // Reads to the end before waiting: a child with more output than the pipe holds would block in
    // write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The failure comes back in place of the output, so the caller's comparison fails and shows
    // the reason.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed, status " + std::to_string(status);
    return out;
}

// Everything in a folder, name -> size and digest of the bytes, to show that nothing in it changed.
std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder) {
    auto digest = [](const std::string& bytes) {
        return std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
    };
    std::map<std::string, std::string> out;
    std::error_code ec;
    // In one case the data path is itself a file; the result is then a single entry for it. The
    // error_code overload keeps the query from throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        std::ifstream in(folder, std::ios::binary);
        out[folder.filename().string()] = digest(std::string(std::istreambuf_iterator<char>(in), {}));
        return out;
    }
    // Goes one level deep and marks a subfolder only by name. A journal or any other new file
    // beside the store adds an entry and so makes the maps differ.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out[entry.path().filename().string()] =
            entry.is_directory() ? "(folder)" : digest(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

TEST(PreferenceStore, AStoreThatCannotBeWrittenIsReadAndLeftUntouched) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path& data)> prepare;  // data: the folder that should hold prefs.db
        const char* problem;                                 // writeProblem(), {data} standing for the folder
        int gemsRead;                                        // what the store reads of the saved 900 (0: nothing)
    };
    // The temporary store is closed at the end of its statement, so the file is complete before a
    // case takes away the write permission.
    auto saved = [](const fs::path& data) {
        fs::create_directories(data);
        PreferenceStore(data / "prefs.db").setInt("TOTAL_GEMS", 900);
    };
    const std::vector<Case> cases = {
        {"the data folder is a file", [](const fs::path& data) { std::ofstream(data) << "not a folder"; },
         "{data} is a file, not a folder", 0},
        {"a folder stands where the file should be",
         [](const fs::path& data) { fs::create_directories(data / "prefs.db"); }, "{data}/prefs.db is a folder, not a file",
         0},
        {"the folder cannot be written and holds no saved game",
         [](const fs::path& data) { fs::create_directories(data), fs::permissions(data, fs::perms(0555)); },
         "the folder {data} cannot be written (Permission denied)", 0},
        {"the folder cannot be written and holds the saved game",
         [&](const fs::path& data) { saved(data), fs::permissions(data, fs::perms(0555)); },
         "the folder {data} cannot be written (Permission denied)", 900},
        {"the saved game is read-only",
         [&](const fs::path& data) { saved(data), fs::permissions(data / "prefs.db", fs::perms(0444)); },
         "{data}/prefs.db cannot be written (Permission denied)", 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Lets a child running as another user pass through the temporary folder to reach the data
        // inside.
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path data = dir.path() / "data";
        c.prepare(data);
        // The player owns the folder (when the test runs as root, the child plays as nobody).
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
                if (lchown(entry.path().c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << entry.path();
        }
        // Taken after the preparation and the change of owner, so that later differences can come
        // only from the child.
        const auto before = contentsOf(data);

        std::string seen = runAsPlayer([&] {
            Log::reset();
            // Opened inside the child, after it has given up root; opened in the parent, root's
            // rights would hide the missing permission.
            PreferenceStore store((data / "prefs.db").string());
            std::string out = store.writeProblem() + "|" + std::to_string(store.getInt("TOTAL_GEMS", 0)) + "|" +
                              store.path() + "|";
            // The run goes on in memory: writes are taken and read back, and reach nothing on disk.
            store.setInt("TOTAL_GEMS", 1400);
            store.setString("PLAYER_NAME", "Mira");
            out += std::to_string(store.getInt("TOTAL_GEMS", 0)) + "|" + store.getString("PLAYER_NAME", "") + "|";
            out += std::to_string(Log::countStartingWith("Preference store: cannot open " + (data / "prefs.db").string() +
                                                         " for writing: "));
            return out;
        });
        std::string problem = c.problem;
        // Each expected text contains the six characters {data} once, and the real folder takes
        // their place, so "{data}/prefs.db is a folder" names the full path of this run.
        problem.replace(problem.find("{data}"), 6, data.string());
        // The empty field between the two bars is path(): a store that runs in memory names no
        // file. For the read-only saved game the fields after the problem read 900, nothing, 1400,
        // Mira, and 1 for a single log message.
        EXPECT_EQ(seen, problem + "|" + std::to_string(c.gemsRead) + "||1400|Mira|1");
        EXPECT_EQ(contentsOf(data), before);
        std::error_code ec;
        // Gives the write permission back, because an ordinary user cannot delete entries from a
        // folder with mode 0555. A failure here is ignored.
        fs::permissions(data, fs::perms(0755), ec);
    }
}

TEST(PreferenceStore, AWritableStoreHasNoWriteProblem) {
    TempDir dir;
    PreferenceStore store(dir.file("new/prefs.db"));
    EXPECT_EQ(store.writeProblem(), "");
    // A store asked for in memory has nothing to report, unlike one that fell back to memory
    // because its file could not be written.
    EXPECT_EQ(PreferenceStore(":memory:").writeProblem(), "");
}

TEST(PreferenceStore, AGroupOfWritesIsSavedWhenItsOutermostTransactionEnds) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    PreferenceStore store(path);
    store.setInt("TOTAL_GEMS", 2000);
    {
        // The outermost transaction decides. The end of the nested one below saves nothing by
        // itself, which the second store then confirms.
        PreferenceStore::Transaction purchase(store);
        EXPECT_TRUE(store.setInt("TOTAL_GEMS", store.getInt("TOTAL_GEMS", 0) - 1750));
        {
            PreferenceStore::Transaction joined(store);
            EXPECT_TRUE(store.setString("Event_ConcertHasBuyed", "TRUE"));
        }
        // Inside the group its writes are read back, and nothing of it is saved yet.
        EXPECT_EQ(store.getInt("TOTAL_GEMS"), 250);
        // A separate store on the same file sees only what is committed: still 2000, while the
        // first reads 2000 - 1750 = 250. It is declared after the outer transaction, so it closes
        // before the group is saved.
        PreferenceStore other(path);
        EXPECT_EQ(other.getInt("TOTAL_GEMS"), 2000);
        EXPECT_FALSE(other.hasKey("Event_ConcertHasBuyed"));
    }
    // The first store is still open here, so the values were saved by the end of the transaction
    // and not by closing the store.
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.getInt("TOTAL_GEMS"), 250);
    EXPECT_EQ(reopened.getString("Event_ConcertHasBuyed"), "TRUE");
}

TEST(PreferenceStore, AnExceptionOutOfATransactionRollsBackTheWholeGroup) {
    struct Case {
        const char* what;
        bool caughtInside;  // the exception leaves only the inner transaction and is caught in the outer one
    };
    for (const Case& c : {Case{"out of the outer one", false}, Case{"out of a nested one, caught", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PreferenceStore store(dir.file("prefs.db"));
        store.setInt("TOTAL_GEMS", 2000);
        try {
            PreferenceStore::Transaction purchase(store);
            store.setInt("TOTAL_GEMS", 250);
            try {
                PreferenceStore::Transaction joined(store);
                store.setString("Event_ConcertHasBuyed", "TRUE");
                // Unwinding destroys the nested transaction while the exception is in flight,
                // which marks the group as failed.
                throw std::runtime_error("cut short");
            } catch (const std::runtime_error&) {
                // Rethrowing carries the exception through the outer transaction as well. When it
                // is caught here instead, the outer one ends normally and must still undo the 250
                // written before the nested one began.
                if (!c.caughtInside) throw;
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(store.getInt("TOTAL_GEMS"), 2000);
        EXPECT_FALSE(store.hasKey("Event_ConcertHasBuyed"));
        // The store takes single writes again, each saved at once.
        EXPECT_TRUE(store.setInt("TOTAL_GEMS", 80));
        PreferenceStore reopened(dir.file("prefs.db"));
        EXPECT_EQ(reopened.getInt("TOTAL_GEMS"), 80);
        EXPECT_FALSE(reopened.hasKey("Event_ConcertHasBuyed"));
    }
}

TEST(PreferenceStore, ADamagedFileIsNamedForThePlayerWhereItsCopyWasKept) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::ofstream(path) << "not a database";
    // Each store here is a temporary, closed at the end of its statement. The first moves the bad
    // file aside and leaves a fresh database, so the second finds nothing damaged.
    EXPECT_EQ(PreferenceStore(path).damagedCopy(), path + ".corrupt-1");
    EXPECT_EQ(PreferenceStore(path).damagedCopy(), "") << "the new store is not damaged";
}

// Values of a kind the game does not read (an edited file): logged by key, kept aside, never overwritten unseen.
TEST(PreferenceStore, AValueOfTheWrongTypeIsLoggedByItsKeyAndKeptAside) {
    struct Case {
        const char* what;
        const char* row;          // the row as an edited file holds it: type, value
        const char* keptAside;    // prefs_aside's row once the game has written its integer
        bool loggedAtOpening;
    };
    // In the first three rows the type and value are wrong by themselves, which opening the file
    // can detect; 99999999999, for example, is above INT_MAX, 2147483647. The last row is valid
    // text and becomes wrong only when the game asks for an integer.
    const Case cases[] = {
        {"an integer key holding text", "1, 'lots'", "1|lots", true},
        {"a type the store never writes", "7, 14260", "7|14260", true},
        {"an integer beyond 32 bits", "1, 99999999999", "1|99999999999", true},
        {"text where the game reads an integer", "2, '14260'", "2|14260", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        { PreferenceStore(path).setInt("Total_GAME", 3); }
        // The edit goes through SQLite directly, since the store would refuse to write such rows.
        // The store that created the table has been closed by now.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string edit = std::string("INSERT INTO prefs(key, type, value) VALUES('TOTAL_GEMS', ") + c.row + ")";
        ASSERT_EQ(sqlite3_exec(db, edit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        Log::reset();
        {
            PreferenceStore store(path);
            EXPECT_EQ(Log::countStartingWith("Preference store: \"TOTAL_GEMS\" holds "), c.loggedAtOpening ? 1u : 0u);
            EXPECT_EQ(store.getInt("TOTAL_GEMS"), std::nullopt);
            // The second read is deliberate. In the last case the first read logs the message, and
            // the count below must stay at one however often the key is read.
            EXPECT_EQ(store.getInt("TOTAL_GEMS"), std::nullopt);
            EXPECT_EQ(Log::countStartingWith("Preference store: \"TOTAL_GEMS\" holds "), 1u) << "said once, by key";
            EXPECT_EQ(store.getInt("Total_GAME"), 3) << "the other keys read as ever";
            // Writing over the unreadable value is what needs the copy in prefs_aside. The new
            // integer must be usable at once.
            EXPECT_TRUE(store.setInt("TOTAL_GEMS", 80));
            EXPECT_EQ(store.getInt("TOTAL_GEMS"), 80);
        }
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string aside;
        // The callback appends each row it gets, so a value kept aside twice would give
        // "1|lots1|lots" and fail the comparison.
        sqlite3_exec(
            db, "SELECT type || '|' || value FROM prefs_aside WHERE key = 'TOTAL_GEMS'",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
                // Any other result would make sqlite3_exec stop with an abort.
                return 0;
            },
            &aside, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(aside, c.keptAside);
    }
}

// A save that fails (the disk is full) is reported, none of its group is kept, a single write fails alike, and the
// next save once there is room goes through and clears the report.
TEST(PreferenceStore, ASaveThatFailsSaysWhyKeepsNothingOfItsGroupAndTheNextOneTriesAgain) {
    // Declared first so that it is destroyed last, after both stores have closed their files.
    test::StoreWriteKiller::Installed killing;
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    PreferenceStore store(path);
    ASSERT_TRUE(store.setInt("TOTAL_GEMS", 2000));
    EXPECT_EQ(store.failedSaves(), 0);

    // Armed only after the 2000 has been saved, so there is an earlier value to fall back to.
    test::StoreWriteKiller::arm(0);
    test::StoreWriteKiller::fillDiskAt(1);
    {
        PreferenceStore::Transaction purchase(store);
        store.setInt("TOTAL_GEMS", 250);
        store.setString("Event_ConcertHasBuyed", "TRUE");
        // The failure is reported by commit. The transaction then leaves its scope, and its
        // destructor must not count a second failure.
        EXPECT_FALSE(purchase.commit());
    }
    // A group counts as one failed save, although it held two writes.
    EXPECT_EQ(store.failedSaves(), 1);
    EXPECT_EQ(store.saveProblem(), "the disk that holds " + path + " is full");
    EXPECT_EQ(store.getInt("TOTAL_GEMS"), 2000);
    EXPECT_FALSE(store.hasKey("Event_ConcertHasBuyed"));
    // Outside a transaction the write is its own save, so its result tells of the failure directly
    // and the count goes from 1 to 2.
    EXPECT_FALSE(store.setInt("Total_GAME", 1));
    EXPECT_EQ(store.failedSaves(), 2);

    EXPECT_GT(test::StoreWriteKiller::spaceReturns(), 0);
    test::StoreWriteKiller::disarm();
    EXPECT_TRUE(store.setInt("Total_GAME", 1));
    EXPECT_EQ(store.saveProblem(), "");
    // The count covers the life of the store and is not taken back by a success; only the problem
    // text is cleared.
    EXPECT_EQ(store.failedSaves(), 2);
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.getInt("TOTAL_GEMS"), 2000);
    EXPECT_EQ(reopened.getInt("Total_GAME"), 1);
}

TEST(PreferenceStore, CommitSaysWhetherTheGroupWasSaved) {
    TempDir dir;
    PreferenceStore store(dir.file("prefs.db"));
    {
        PreferenceStore::Transaction purchase(store);
        store.setInt("TOTAL_GEMS", 250);
        // Shares the scope with the outer transaction and is destroyed before it. Both have ended
        // by then, so their destructors must neither save again nor report a failure.
        PreferenceStore::Transaction joined(store);
        EXPECT_TRUE(joined.commit()) << "a nested one: the group still stands";
        EXPECT_TRUE(purchase.commit());
        // False here means there was no open group to save, not that the save was lost: the 250 is
        // read back below.
        EXPECT_FALSE(purchase.commit()) << "ended already";
    }
    EXPECT_EQ(PreferenceStore(dir.file("prefs.db")).getInt("TOTAL_GEMS"), 250);
    EXPECT_EQ(store.saveProblem(), "");
    EXPECT_EQ(store.failedSaves(), 0);
}

// A writer process is killed at random moments; every write it was told had succeeded must be there afterwards.
TEST(PreferenceStoreDurability, EveryAcknowledgedWriteSurvivesAKill) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    // A new seed for each run varies the moments of the kills. The trace prints it on failure, so
    // the same draws can be repeated, though the scheduling of the two processes will still
    // differ.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kWriterPathVar) + "=" + path);

    std::set<int> acknowledged;
    int next = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A fresh copy each round keeps the starting number from being listed several times.
        std::vector<std::string> roundEnv = env;
        roundEnv.push_back(std::string(kWriterFirstVar) + "=" + std::to_string(next));
        // Holds pointers into the strings of roundEnv, which must not grow or change from here
        // until execve. Building it before the fork also keeps the child's work down to a few
        // system calls.
        std::vector<char*> envp;
        for (auto& e : roundEnv) envp.push_back(e.data());
        envp.push_back(nullptr);
        char arg0[] = "glamora_tests";
        char* argv[] = {arg0, nullptr};

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If the write end already has the right number, closing it would cut the channel, so
            // both steps are skipped.
            if (fds[1] != kAckFd) {
                dup2(fds[1], kAckFd);
                close(fds[1]);
            }
            // With the pipe on 3 and 4, dup2 has already replaced the read end on 3 by the write
            // end; closing fds[0] then would close the acknowledgement channel itself.
            if (fds[0] != kAckFd) close(fds[0]);
            execve("/proc/self/exe", argv, envp.data());
            _exit(127);
        }
        // Once the child is dead no write end remains, and the read loop below ends.
        close(fds[1]);

        const int killAfter = std::uniform_int_distribution<int>(1, 120)(rng);
        int received = 0;
        int value = 0;
        bool killed = false;
        // Keeps reading after the kill: numbers still in the pipe were acknowledged too, so those
        // writes must also be found.
        while (read(fds[0], &value, sizeof value) == sizeof value) {
            acknowledged.insert(value);
            // After a last acknowledged 41 the next round starts at 42. Key 42 may have been saved
            // without being reported; writing the same value again does no harm.
            next = std::max(next, value + 1);
            if (++received == killAfter && !killed) {
                // Up to three milliseconds of delay let the kill fall anywhere inside a later
                // write, rather than just after an acknowledgement.
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Under a user-mode emulator without binfmt_misc the kernel cannot start the test program again.
        if (!killed && received == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
            GTEST_SKIP() << "this machine cannot start the test program again (a foreign architecture without "
                            "binfmt_misc)";
        ASSERT_TRUE(killed) << "the writer stopped after " << received << " writes, status " << status;
        // Makes sure the signal ended the writer. One that stopped by itself just before the kill
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;

        PreferenceStore store(path);
        // A matching path shows that the store really opened the file and did not fall back to
        // memory.
        ASSERT_EQ(store.path(), path);
        // The set grows over the rounds, so writes from earlier rounds must survive the later
        // kills as well.
        for (int i : acknowledged) {
            if (i % 2) {
                ASSERT_EQ(store.getString(keyFor(i)), textFor(i)) << "acknowledged write " << i << " was lost";
            } else {
                ASSERT_EQ(store.getInt(keyFor(i)), i) << "acknowledged write " << i << " was lost";
            }
        }
    }
    // A killed writer must leave a file that can be opened again. Had the store taken it for
    // damaged, a copy moved aside would be lying here.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace glamora
