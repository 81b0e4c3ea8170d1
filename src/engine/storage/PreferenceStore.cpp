#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <exception>
#include <filesystem>
#include <system_error>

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
    " value NOT NULL)";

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

// Moves the damaged file (and its journal files) to the first free "<path>.corrupt-<n>".
void moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) {
            Log::error("Preference store: could not move the damaged file " + path + " aside: " + ec.message());
            return;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        }
        Log::warning("Preference store: " + path + " is not a readable database; moved it to " + target +
                     " and started an empty store");
        return;
    }
}

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;  // value of a key with a given type
    sqlite3_stmt* exists = nullptr;  // any value of a key
    sqlite3_stmt* upsert = nullptr;
    std::string path;
    // The open group of writes: how deep the Transactions nest, and whether the group can no longer be saved.
    int transactionDepth = 0;
    bool transactionFailed = false;

    ~Impl() { close(); }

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
        sqlite3_busy_timeout(db, 2000);
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if ((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
        }
        if ((rc = checkIntegrity()) != SQLITE_OK) return rc;
        if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
        if ((rc = prepare("SELECT value FROM prefs WHERE key = ?1 AND type = ?2", &select)) != SQLITE_OK) return rc;
        if ((rc = prepare("SELECT 1 FROM prefs WHERE key = ?1", &exists)) != SQLITE_OK) return rc;
        return prepare(
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
            " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            &upsert);
    }

    int prepare(const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    }

    int checkIntegrity() {
        sqlite3_stmt* check = nullptr;
        int rc = prepare("PRAGMA quick_check", &check);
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
            if (transactionDepth > 0) transactionFailed = true;
            return false;
        }
        return true;
    }

    void beginTransaction() {
        if (transactionDepth++ > 0) return;
        transactionFailed = false;
        if (!db) return;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Log::error("Preference store: cannot begin a group of writes: " + describe(db, rc));
            transactionFailed = true;
        }
    }

    void endTransaction(bool byException) {
        if (byException) transactionFailed = true;
        if (--transactionDepth > 0 || !db) return;
        bool open = sqlite3_get_autocommit(db) == 0;
        if (!transactionFailed && open) {
            int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return;
            Log::error("Preference store: saving a group of writes failed: " + describe(db, rc));
        } else if (open) {
            Log::warning("Preference store: a group of writes was rolled back; none of them is kept");
        }
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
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
    if (path != ":memory:") {
        std::error_code ec;
        auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    }
    int rc = m_impl->open(path);
    if (rc != SQLITE_OK && isDamage(rc)) {
        m_impl->close();
        moveAside(path);
        rc = m_impl->open(path);
    }
    if (rc != SQLITE_OK) {
        Log::error("Preference store: cannot open " + path + ": " + describe(m_impl->db, rc) +
                   "; keeping preferences in memory for this run");
        m_impl->close();
        m_impl->path.clear();
        rc = m_impl->open(":memory:");
        if (rc != SQLITE_OK)
            Log::error("Preference store: cannot open a memory store either: " + describe(nullptr, rc));
        return;
    }
    m_impl->path = path == ":memory:" ? std::string() : path;
}

PreferenceStore::~PreferenceStore() {
    delete m_impl;
}

const std::string& PreferenceStore::path() const {
    return m_impl->path;
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store)
    : m_store(store), m_exceptionsAtStart(std::uncaught_exceptions()) {
    m_store.m_impl->beginTransaction();
}

PreferenceStore::Transaction::~Transaction() {
    m_store.m_impl->endTransaction(std::uncaught_exceptions() > m_exceptionsAtStart);
}

std::optional<int> PreferenceStore::getInt(std::string_view key) const {
    sqlite3_stmt* s = m_impl->select;
    if (!s) return std::nullopt;
    ResetOnExit reset{s};
    bindKey(s, key);
    sqlite3_bind_int(s, 2, kTypeInt);
    bool hasRow = false;
    if (!m_impl->stepRow(s, key, hasRow) || !hasRow) return std::nullopt;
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
    sqlite3_bind_int(s, 2, kTypeString);
    bool hasRow = false;
    if (!m_impl->stepRow(s, key, hasRow) || !hasRow) return std::nullopt;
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
