#pragma once
// The persistent key -> integer-or-string store (SQLite, WAL, synchronous FULL). Each write is its own transaction
// and is durable when the call returns, unless a Transaction is open: then the writes join it and are saved together
// when it ends. There is no cache. A key read as the other type reads as absent.
// A file that is not a database (or a damaged one) is moved aside to "<path>.corrupt-<n>" (logged, and named by
// damagedCopy() for the player), and the game starts with an empty store. A row the game cannot read as the type it
// was written as (an edited file) is logged by its key and moved to the table prefs_aside at opening; a write that
// changes a key's type keeps the old value there too. When the store cannot be written (its folder is a file or write-protected, the file is
// read-only, a folder stands in its place) nothing on disk is touched: the store reads a copy of what the file holds
// into memory, keeps this run's writes there, and writeProblem() says why.
#include <optional>
#include <string>
#include <string_view>

namespace glamora {

class PreferenceStore {
public:
    // Opens (creating when missing, with its folder) the store at path; ":memory:" gives a throwaway store.
    explicit PreferenceStore(const std::string& path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    // Handed over once opened (the game opens its store on another thread while the window opens); the store moved
    // from is used no more.
    PreferenceStore(PreferenceStore&& other) noexcept;

    std::optional<int> getInt(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    int getInt(std::string_view key, int absent) const { return getInt(key).value_or(absent); }
    std::string getString(std::string_view key, std::string_view absent) const {
        auto v = getString(key);
        return v ? *v : std::string(absent);
    }
    bool hasKey(std::string_view key) const;
    // Returns false (and logs) when the write could not be made durable. Inside a Transaction, true means that the
    // write joined it; it is durable once the outermost Transaction has ended.
    bool setInt(std::string_view key, int value);
    bool setString(std::string_view key, std::string_view value);

    // The file in use ("" when the store lives in memory).
    const std::string& path() const;
    // Why this run's writes are not being saved, for the player ("/home/mira/.local/share/glamora is a file, not a
    // folder"); "" when they are (and for a store made in memory on purpose).
    const std::string& writeProblem() const;
    // Where a damaged file found at opening was moved ("" when none was).
    const std::string& damagedCopy() const;
    // Why the last write or group of writes could not be saved (the disk is full, the file went read-only); ""
    // once a later one has been saved. failedSaves() counts the failures of this store's life, so that a notice
    // can tell each new one.
    const std::string& saveProblem() const;
    int failedSaves() const;

    // Writes that belong together (gems taken and what they bought): every write made while a Transaction is
    // alive joins it, and all of them are saved at once when the outermost one ends, or none. A Transaction made
    // inside another joins the outer one. The writes are rolled back when a Transaction ends by an exception, or
    // when one of its writes failed. Reads inside see the writes made so far, and nothing another process writes: the
    // outermost one takes the store's write lock as it begins, so what is read inside is what the writes build on.
    //
    //     {
    //         PreferenceStore::Transaction purchase(store);
    //         store.setInt("TOTAL_GEMS", gems - price);
    //         store.setString("Event_ConcertHasBuyed", "TRUE");
    //     }  // saved here, both or neither
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        // Ends the group as commit() does, unless it has ended; by an exception, rolls it back.
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Ends this Transaction now. The outermost one saves the group and gives whether it was saved (false: none
        // of it was, and saveProblem() says why); a nested one gives whether the group still stands.
        bool commit();

    private:
        PreferenceStore& m_store;
        int m_exceptionsAtStart;
        bool m_ended = false;
    };

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace glamora
