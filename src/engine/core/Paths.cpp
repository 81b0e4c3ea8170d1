/*
 * Works out the game's folders afresh on each request: the provider, or the desktop rules when
 * none is set, gives both folders, then the overrides replace them one by one. The data subfolders
 * are only names joined to that root; nothing here creates them on disk. Provider and overrides
 * share one mutex-guarded state, so a change shows in the next call but not in paths already
 * handed out.
 */
#include "engine/core/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>
#include <mutex>
#include <optional>
#include <system_error>

namespace glamora {

namespace {

struct State {
    std::mutex mutex;
    Paths::Provider provider;
    std::optional<std::filesystem::path> dataRoot;
    std::optional<std::filesystem::path> assetDir;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
State& state() {
    static State s;
    return s;
}

std::filesystem::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// The account's own home folder from the password database (empty when it has none there).
std::filesystem::path accountHome() {
    // sysconf gives -1 when the system states no limit; the buffer is then 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
    // both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so the path must be copied out before the function returns.
    std::filesystem::path home = found->pw_dir;
    return home.is_absolute() ? home : std::filesystem::path();
}

}  // namespace

Paths::Folders Paths::desktopFolders() {
    Folders f;
    std::filesystem::path dataHome = fromEnv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG specification asks.
    if (dataHome.empty() || dataHome.is_relative()) {
        // Never a shared folder such as the temporary one: without HOME, the account's home; without that,
        // no data root at all (the game refuses to start and says why).
        std::filesystem::path home = fromEnv("HOME");
        if (home.empty()) home = accountHome();
        dataHome = home.empty() ? std::filesystem::path() : home / ".local" / "share";
    }
    if (!dataHome.empty()) f.dataRoot = dataHome / "glamora";
    std::filesystem::path exe = executableDir();
    // Resolved as text, without touching the disk: /opt/g/bin gives /opt/g/share/glamora.
    if (!exe.empty()) f.assetDir = (exe / ".." / "share" / "glamora").lexically_normal();
    return f;
}

void Paths::setProvider(Provider provider) {
    std::lock_guard lock(state().mutex);
    state().provider = std::move(provider);
}

void Paths::setDataRoot(std::filesystem::path root) {
    std::lock_guard lock(state().mutex);
    state().dataRoot = std::move(root);
}

void Paths::setAssetDir(std::filesystem::path dir) {
    std::lock_guard lock(state().mutex);
    state().assetDir = std::move(dir);
}

void Paths::reset() {
    std::lock_guard lock(state().mutex);
    state().provider = nullptr;
    state().dataRoot.reset();
    state().assetDir.reset();
}

Paths::Folders Paths::folders() {
    Provider provider;
    Folders overrides;
    bool hasRoot = false, hasAssets = false;
    {
        // The provider is copied here and called after the lock is released: the mutex is not
        // recursive, so a provider that calls one of the setters would otherwise lock it twice.
        std::lock_guard lock(state().mutex);
        provider = state().provider;
        if ((hasRoot = state().dataRoot.has_value())) overrides.dataRoot = *state().dataRoot;
        if ((hasAssets = state().assetDir.has_value())) overrides.assetDir = *state().assetDir;
    }
    Folders f = provider ? provider() : desktopFolders();
    // The flags decide, not the paths: an override set to an empty path still wins.
    if (hasRoot) f.dataRoot = overrides.dataRoot;
    if (hasAssets) f.assetDir = overrides.assetDir;
    return f;
}

std::filesystem::path Paths::dataRoot() {
    return folders().dataRoot;
}
std::filesystem::path Paths::persistentDataPath() {
    return dataRoot() / "persistent";
}
std::filesystem::path Paths::dataPath() {
    return dataRoot() / "data";
}
std::filesystem::path Paths::cachePath() {
    return dataRoot() / "cache";
}
std::filesystem::path Paths::tempPath() {
    return dataRoot() / "tmp";
}
std::filesystem::path Paths::assetDir() {
    return folders().assetDir;
}

std::filesystem::path Paths::executableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool Paths::isSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters below 0x20.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

}  // namespace glamora
