#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <climits>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace glamora {

namespace {

// The type column: which of the two kinds a key holds.
constexpr int kTypeInt = 1;
constexpr int kTypeString = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL);"
    // Values the game could not read as the type it asked for, kept as they were found.
    "CREATE TABLE IF NOT EXISTS prefs_aside ("
    " key TEXT NOT NULL,"
    " type,"
    " value,"
    " kept_at TEXT NOT NULL DEFAULT (datetime('now')));"
    // A write of the other type never loses what the key held: the old value goes aside first.
    "CREATE TRIGGER IF NOT EXISTS prefs_keep_aside BEFORE UPDATE OF type ON prefs"
    " WHEN old.type IS NOT new.type BEGIN"
    " INSERT INTO prefs_aside(key, type, value) VALUES(old.key, old.type, old.value); END";

// Rows that are neither a 32-bit integer of type 1 nor a text of type 2 (an edited or damaged store) go aside,
// so that no read takes them for absent and no write overwrites them.
constexpr const char* kMisfitRows =
    "SELECT key, type, typeof(value), quote(value) FROM prefs WHERE NOT ("
    "(type = 1 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR"
    " (type = 2 AND typeof(value) = 'text'))";
constexpr const char* kMoveMisfits =
    "BEGIN IMMEDIATE;"
    "INSERT INTO prefs_aside(key, type, value) SELECT key, type, value FROM prefs WHERE NOT ("
    "(type = 1 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR"
    " (type = 2 AND typeof(value) = 'text'));"
    "DELETE FROM prefs WHERE NOT ("
    "(type = 1 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR"
    " (type = 2 AND typeof(value) = 'text'));"
    "COMMIT";

std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
}

// An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Moves the damaged file (and its journal files) to the first free "<path>.corrupt-<n>"; gives that name ("" when
// it cannot).
std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) {
            Log::error("Preference store: could not move the damaged file " + path + " aside: " + ec.message());
            return {};
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        }
        Log::warning("Preference store: " + path + " is not a readable database; moved it to " + target +
                     " and started an empty store");
        return target;
    }
    return {};
}

// A path as an SQLite file address: the characters that would start its query part are escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Why the folder of a store cannot hold one ("" when it can): it is a file, or it cannot be made.
std::string folderProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The nearest part of the path that exists must be a folder.
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec)) {
            if (!fs::is_directory(p, ec)) return p.string() + " is a file, not a folder";
            break;
        }
        if (p == p.parent_path()) break;
    }
    fs::create_directories(folder, ec);
    if (ec) return "the folder " + folder.string() + " cannot be made (" + ec.message() + ")";
    return {};
}

// Why writing the store at path failed, in words a player can act on.
std::string writeFailure(const std::string& path, int systemError, std::string_view fallback) {
    auto folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " cannot be written (" +
                                                   errnoText(errno) + ")";
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return path + " cannot be written (" + errnoText(errno) + ")";
    return path + " cannot be written (" +
           (systemError ? errnoText(systemError) : std::string(fallback)) + ")";
}

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;  // value of a key with a given type
    sqlite3_stmt* exists = nullptr;  // any value of a key
    sqlite3_stmt* upsert = nullptr;
    std::string path;
    std::string writeProblem;  // why writes stay in memory ("" when they are saved)
    std::string damagedCopy;   // where a damaged file found at opening was moved
    std::string saveProblem;   // why the last write failed ("" once one is saved)
    int failedSaves = 0;
    // The open group of writes: how deep the Transactions nest, and whether the group can no longer be saved.
    int transactionDepth = 0;
    bool transactionFailed = false;
    int beginFailure = 0;      // the code that kept the group from starting
    int lastWriteFailure = 0;  // the code of the write that failed inside the group

    mutable std::set<std::string, std::less<>> otherTypeLogged;  // keys read as the other type, said once

    ~Impl() { close(); }

    bool selectRow(std::string_view key, int type) const;

    void close() {
        for (sqlite3_stmt* s : {select, exists, upsert}) sqlite3_finalize(s);
        select = exists = upsert = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }

    // Opens and checks the file; returns the failing code (0 when the store is ready).
    int open(const std::string& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return rc;
        // SQLite quietly opens a write-protected file for reading only; that is no store to save in.
        if (sqlite3_db_readonly(db, "main") == 1) return SQLITE_READONLY;
        sqlite3_busy_timeout(db, 2000);
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if ((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
        }
        if ((rc = checkIntegrity(db)) != SQLITE_OK) return rc;
        if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
        if ((rc = keepMisfitsAside()) != SQLITE_OK) return rc;
        return prepareStatements();
    }

    // Logs each row that is not of a kind the game reads, by its key, and moves it to prefs_aside.
    int keepMisfitsAside() {
        sqlite3_stmt* misfits = nullptr;
        int rc = sqlite3_prepare_v2(db, kMisfitRows, -1, &misfits, nullptr);
        if (rc != SQLITE_OK) return rc;
        int found = 0;
        while ((rc = sqlite3_step(misfits)) == SQLITE_ROW) {
            ++found;
            auto column = [&](int i) {
                const unsigned char* text = sqlite3_column_text(misfits, i);
                return text ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL");
            };
            Log::error("Preference store: \"" + column(0) + "\" holds " + column(3) + " (" + column(2) + ", type " +
                       column(1) + "), not a value the game reads; kept aside in prefs_aside");
        }
        sqlite3_finalize(misfits);
        if (rc != SQLITE_DONE) return rc;
        if (!found) return SQLITE_OK;
        rc = sqlite3_exec(db, kMoveMisfits, nullptr, nullptr, nullptr);
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    int prepareStatements() {
        int rc;
        if ((rc = prepare("SELECT value, type FROM prefs WHERE key = ?1", &select)) != SQLITE_OK) return rc;
        if ((rc = prepare("SELECT 1 FROM prefs WHERE key = ?1", &exists)) != SQLITE_OK) return rc;
        return prepare(
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
            " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            &upsert);
    }

    // Opens the store at path for saving; returns why it cannot ("" when it is ready).
    std::string openForWriting(const std::string& file) {
        namespace fs = std::filesystem;
        auto folder = fs::path(file).parent_path();
        if (!folder.empty()) {
            std::string problem = folderProblem(folder);
            if (!problem.empty()) return problem;
        }
        std::error_code ec;
        if (fs::is_directory(file, ec)) return file + " is a folder, not a file";
        int rc = open(file);
        if (rc != SQLITE_OK && isDamage(rc)) {
            close();
            damagedCopy = moveAside(file);
            if (damagedCopy.empty()) return file + " is damaged and cannot be moved aside";
            rc = open(file);
        }
        if (rc == SQLITE_OK) return {};
        int systemError = db ? sqlite3_system_errno(db) : 0;
        std::string detail = describe(db, rc);
        close();
        return writeFailure(file, systemError, detail);
    }

    // A store in memory holding a copy of what the file at path holds, read without writing anything there (no
    // lock, no journal). Empty when there is no file or it cannot be read.
    int openCopyOf(const std::string& file) {
        int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return rc;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            // A file alone is read as it is, with no lock and no journal made beside it. A journal left by a run
            // that ended abruptly holds its last writes: those are read through it when it can be.
            bool copied = std::filesystem::exists(file + "-wal", ec) && copyFrom(fileUri(file, "mode=ro"));
            if (!copied) copied = copyFrom(fileUri(file, "immutable=1"));
            if (!copied) Log::error("Preference store: " + file + " cannot be read either; starting with nothing");
        }
        if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
        return prepareStatements();
    }

    bool copyFrom(const std::string& uri) {
        sqlite3* source = nullptr;
        bool ok = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                  nullptr) == SQLITE_OK;
        if (ok) {
            ok = checkIntegrity(source) == SQLITE_OK;
            sqlite3_backup* backup = ok ? sqlite3_backup_init(db, "main", source, "main") : nullptr;
            ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            if (backup) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        }
        sqlite3_close(source);
        return ok;
    }

    int prepare(const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    }

    static int checkIntegrity(sqlite3* db) {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            rc = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok" ? SQLITE_OK
                                                                                             : SQLITE_CORRUPT;
        }
        sqlite3_finalize(check);
        return rc;
    }

    // Steps a bound statement to a row of the kind asked for; returns false (after logging) on a failure.
    bool stepRow(sqlite3_stmt* s, std::string_view key, bool& hasRow) const {
        int rc = sqlite3_step(s);
        hasRow = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Log::error("Preference store: reading \"" + std::string(key) + "\" failed: " + describe(db, rc));
            return false;
        }
        return true;
    }

    template <class BindValue>
    bool write(std::string_view key, int type, BindValue bindValue) {
        sqlite3_stmt* s = upsert;
        if (!s) return false;
        // A group that is already lost takes no more writes: it will be rolled back as a whole.
        if (transactionDepth > 0 && transactionFailed) {
            Log::error("Preference store: \"" + std::string(key) + "\" not written: its group of writes has failed");
            return false;
        }
        bindText(s, 1, key);
        sqlite3_bind_int(s, 2, type);
        bindValue(s);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) {
            Log::error("Preference store: writing \"" + std::string(key) + "\" failed: " + describe(db, rc));
            if (transactionDepth > 0) {
                transactionFailed = true;
                lastWriteFailure = rc;
            } else
                saveFailed(rc);
            return false;
        }
        if (transactionDepth == 0) saveProblem.clear();
        return true;
    }

    // Notes why a save failed, in words for the player, and counts it.
    void saveFailed(int rc) {
        ++failedSaves;
        if (path.empty()) {
            saveProblem = describe(db, rc);
            return;
        }
        int primary = rc & 0xff;
        if (primary == SQLITE_FULL) {
            saveProblem = "the disk that holds " + path + " is full";
        } else {
            saveProblem = writeFailure(path, db ? sqlite3_system_errno(db) : 0, describe(db, rc));
        }
    }

    void beginTransaction() {
        if (transactionDepth++ > 0) return;
        transactionFailed = false;
        if (!db) return;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Log::error("Preference store: cannot begin a group of writes: " + describe(db, rc));
            transactionFailed = true;
            beginFailure = rc;
        }
    }

    // Ends one level; at the outermost, saves the group or rolls it back. Gives whether the group still stands
    // (inner levels) or was saved (the outermost).
    bool endTransaction(bool byException) {
        if (byException) transactionFailed = true;
        if (--transactionDepth > 0) return !transactionFailed;
        if (!db) return false;
        bool open = sqlite3_get_autocommit(db) == 0;
        int rc = beginFailure ? beginFailure : SQLITE_ERROR;
        beginFailure = 0;
        if (!transactionFailed && open) {
            rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                saveProblem.clear();
                return true;
            }
            Log::error("Preference store: saving a group of writes failed: " + describe(db, rc));
        } else if (open) {
            Log::warning("Preference store: a group of writes was rolled back; none of them is kept");
            rc = lastWriteFailure ? lastWriteFailure : rc;
        }
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // An exception out of a group is the game's own doing, not a save that failed.
        if (!byException || lastWriteFailure) saveFailed(lastWriteFailure ? lastWriteFailure : rc);
        lastWriteFailure = 0;
        return false;
    }
};

namespace {

void bindKey(sqlite3_stmt* s, std::string_view key) {
    bindText(s, 1, key);
}

// Resets a statement when the scope ends, whatever path leaves it.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

PreferenceStore::PreferenceStore(const std::string& path) : m_impl(new Impl) {
    if (path == ":memory:") {
        if (int rc = m_impl->open(path); rc != SQLITE_OK)
            Log::error("Preference store: cannot open a memory store: " + describe(nullptr, rc));
        return;
    }
    std::string problem = m_impl->openForWriting(path);
    if (problem.empty()) {
        m_impl->path = path;
        return;
    }
    // Progress is on disk, or may be: read it, leave the file as it is, and keep this run's writes in memory.
    Log::error("Preference store: cannot open " + path + " for writing: " + problem +
               "; reading what it holds and keeping this run's changes in memory");
    m_impl->writeProblem = problem;
    if (int rc = m_impl->openCopyOf(path); rc != SQLITE_OK)
        Log::error("Preference store: cannot open a memory store either: " + describe(nullptr, rc));
}

PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept : m_impl(std::exchange(other.m_impl, nullptr)) {}

PreferenceStore::~PreferenceStore() {
    delete m_impl;
}

const std::string& PreferenceStore::path() const {
    return m_impl->path;
}

const std::string& PreferenceStore::writeProblem() const {
    return m_impl->writeProblem;
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store)
    : m_store(store), m_exceptionsAtStart(std::uncaught_exceptions()) {
    m_store.m_impl->beginTransaction();
}

PreferenceStore::Transaction::~Transaction() {
    if (!m_ended) m_store.m_impl->endTransaction(std::uncaught_exceptions() > m_exceptionsAtStart);
}

bool PreferenceStore::Transaction::commit() {
    if (m_ended) return false;
    m_ended = true;
    return m_store.m_impl->endTransaction(false);
}

const std::string& PreferenceStore::damagedCopy() const {
    return m_impl->damagedCopy;
}

const std::string& PreferenceStore::saveProblem() const {
    return m_impl->saveProblem;
}

int PreferenceStore::failedSaves() const {
    return m_impl->failedSaves;
}

// The row of a key when it holds the type asked for. A key of the other type reads as absent, said once a run by its
// key: a write of the type asked for will keep the old value aside.
bool PreferenceStore::Impl::selectRow(std::string_view key, int type) const {
    bool hasRow = false;
    if (!stepRow(select, key, hasRow) || !hasRow) return false;
    if (sqlite3_column_int(select, 1) == type) return true;
    std::string name(key);
    if (otherTypeLogged.insert(name).second)
        Log::error("Preference store: \"" + name + "\" holds " + (type == kTypeInt ? "a text" : "an integer") +
                   ", not the " + (type == kTypeInt ? "integer" : "text") +
                   " asked for; reading it as absent (a write keeps the old value aside in prefs_aside)");
    return false;
}

std::optional<int> PreferenceStore::getInt(std::string_view key) const {
    sqlite3_stmt* s = m_impl->select;
    if (!s) return std::nullopt;
    ResetOnExit reset{s};
    bindKey(s, key);
    if (!m_impl->selectRow(key, kTypeInt)) return std::nullopt;
    sqlite3_int64 v = sqlite3_column_int64(s, 0);
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
        Log::error("Preference store: \"" + std::string(key) +
                   "\" holds a value that is not a 32-bit integer; "
                   "reading it as absent");
        return std::nullopt;
    }
    return static_cast<int>(v);
}

std::optional<std::string> PreferenceStore::getString(std::string_view key) const {
    sqlite3_stmt* s = m_impl->select;
    if (!s) return std::nullopt;
    ResetOnExit reset{s};
    bindKey(s, key);
    if (!m_impl->selectRow(key, kTypeString)) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    int size = sqlite3_column_bytes(s, 0);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool PreferenceStore::hasKey(std::string_view key) const {
    sqlite3_stmt* s = m_impl->exists;
    if (!s) return false;
    ResetOnExit reset{s};
    bindKey(s, key);
    bool hasRow = false;
    return m_impl->stepRow(s, key, hasRow) && hasRow;
}

bool PreferenceStore::setInt(std::string_view key, int value) {
    return m_impl->write(key, kTypeInt, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return m_impl->write(key, kTypeString, [value](sqlite3_stmt* s) { bindText(s, 3, value); });
}

}  // namespace glamora
