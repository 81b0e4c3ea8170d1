#pragma once
// One game per data folder: an exclusive lock on the folder's own lock file ("glamora.lock"), taken before the
// store opens and held for the whole run (let go when the object goes, or when the process ends however it ends).
// A second game on the same folder finds it taken and must not touch the store.
#include <filesystem>
#include <string>

namespace glamora {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "glamora.lock";
    enum class State {
        Held,     // this run holds the folder
        Taken,    // another game holds it
        Unlocked  // no lock file can be made there (the folder is a file, write-protected): the store will say why
    };

    // Makes the folder when missing and tries the lock, without waiting.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    // Why the lock could not be taken or made ("" when held).
    const std::string& problem() const { return m_problem; }

private:
    int m_fd = -1;
    State m_state = State::Unlocked;
    std::string m_problem;
};

}  // namespace glamora
