#pragma once
// The persistent key -> integer-or-string store (SQLite, WAL, synchronous FULL). Each write is its own transaction
// and is durable when the call returns; there is no cache. A key read as the other type reads as absent.
// A file that is not a database (or a damaged one) is moved aside to "<path>.corrupt-<n>" (and logged), and the game
// starts with an empty store. When the file cannot be opened at all the store lives in memory for this run.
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

    std::optional<int> getInt(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    int getInt(std::string_view key, int absent) const { return getInt(key).value_or(absent); }
    std::string getString(std::string_view key, std::string_view absent) const {
        auto v = getString(key);
        return v ? *v : std::string(absent);
    }
    bool hasKey(std::string_view key) const;
    // Returns false (and logs) when the write could not be made durable.
    bool setInt(std::string_view key, int value);
    bool setString(std::string_view key, std::string_view value);

    // The file in use ("" when the store fell back to memory).
    const std::string& path() const;

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace glamora
