/*
 * Writing builds a uniquely named sibling of the target, fills and fsyncs it, closes it, renames
 * it over the target and then fsyncs the folder. The first step to fail decides the logged
 * message, and the sibling is unlinked. Reading checks type and size on the open descriptor, then
 * loads the file in chunks and applies the limit again as bytes arrive.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace glamora {

namespace {

std::string lastError() {
    return std::strerror(errno);
}

// write() may accept fewer bytes than asked, so the loop moves on by what was taken: 10 bytes with
// 4 accepted leaves 6 to go. A call interrupted by a signal is repeated, and size 0 succeeds
// without a call.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename changes the folder's entries, which fsync on the file does not cover. This is best
// effort: the new file is already in place, so failures here are ignored.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool Files::writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::error("Files: cannot create the folder " + folder.string() + ": " + ec.message());
        return false;
    }
    std::filesystem::path temp = path;
    // The process id keeps processes apart and the counter keeps threads and repeated calls apart.
    // Staying in the target's folder matters because rename() cannot cross file systems.
    temp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("Files: cannot create " + temp.string() + ": " + lastError());
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Taken now, because close() and unlink() may overwrite errno.
    std::string why = ok ? std::string() : lastError();
    // close() can report a delayed write error, so it counts as a failure too, but an earlier
    // error keeps its message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = lastError();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = lastError();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::error("Files: writing " + path.string() + " failed: " + why);
        return false;
    }
    syncFolder(folder);
    return true;
}

bool Files::writeAtomically(const std::filesystem::path& path, std::string_view text) {
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> Files::read(const std::filesystem::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) Log::error("Files: cannot open " + path.string() + ": " + lastError());
        return std::nullopt;
    }
    struct stat info {};
    // A folder also opens with O_RDONLY, and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Log::error("Files: " + path.string() + " is not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        Log::error("Files: " + path.string() + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                   std::to_string(maxBytes) + " allowed");
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::error("Files: reading " + path.string() + " failed: " + lastError());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may have grown since fstat: with a limit of 100, 90 bytes held and 20 more read
        // make 110, which is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            Log::error("Files: " + path.string() + " grew past the " + std::to_string(maxBytes) + " bytes allowed");
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

}  // namespace glamora
