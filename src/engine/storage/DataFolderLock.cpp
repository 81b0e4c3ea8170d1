#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace glamora {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_problem = file.string() + " cannot be made (" + std::generic_category().message(errno) + ")";
        return;
    }
    // A lock of the open file itself: the system lets go of it when the process ends, even by a kill, so a lock
    // file left behind by a crash never keeps the next game out.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Held;
        return;
    }
    int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK) {
        m_state = State::Taken;
        m_problem = "another game holds " + file.string();
    } else {
        m_problem = file.string() + " cannot be locked (" + std::generic_category().message(error) + ")";
    }
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace glamora
