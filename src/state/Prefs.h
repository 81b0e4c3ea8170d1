#pragma once
// The game's way to the preference store: the engine's one store, read fresh on every call (no copy is kept, so a
// write by one screen is seen by the next read anywhere). Game code reads and writes saved values only here.
#include <string>
#include <string_view>

#include "platform/storage.h"

class Prefs {
public:
    // Writes that belong together are saved at once, all of them or none: every write made while one is alive
    // joins it, a nested one joins the outer one, and an exception out of it rolls them all back. Every purchase
    // holds one around the gems it takes and what they buy:
    //
    //     {
    //         Prefs::Transaction purchase;
    //         GameConstants::UpdateGems(-price);
    //         Prefs::setString(flagKey, "TRUE");
    //     }
    //
    // The outermost one takes the store's write lock as it begins: what is read inside it (a balance, an unlock
    // flag) is what its writes build on, whatever another process does. commit() ends it and says whether it was
    // saved; a purchase shows its result only then.
    class Transaction {
    public:
        Transaction() : m_transaction(store()) {}
        bool commit() { return m_transaction.commit(); }

    private:
        glamora::PreferenceStore::Transaction m_transaction;
    };

    // Integer and text reads; an absent key (or one holding the other type) gives the default.
    static int getInt(std::string_view key, int absent = 0);
    static std::string getString(std::string_view key, std::string_view absent = {});
    static bool hasKey(std::string_view key);
    static void setInt(std::string_view key, int value);
    static void setString(std::string_view key, std::string_view value);

    // Why this run's progress is not being saved ("" when it is): the store could not be written, so it holds a
    // copy of what was saved and keeps the run's changes in memory.
    static const std::string& writeProblem();
    // Why the last write could not be saved ("" once one is), and how many could not be in this run.
    static const std::string& saveProblem();
    static int failedSaves();
    // Where a damaged saved game found at launch was kept ("" when none was).
    static const std::string& damagedCopy();

    // An on-off switch ("soundStatus", "musicStatus"): absent means on, 1 is on, anything else off.
    static bool isSwitchOn(std::string_view key);
    // Flips an on-off switch: writes 0 when it read 1 (absent counts as 1), otherwise 1.
    static void toggleSwitch(std::string_view key);

private:
    static glamora::PreferenceStore& store();
};
