#pragma once
// What a table bundle must be before the game keeps or plays it: the very file this build packed (its SHA-256 is
// the one the build recorded in the asset folder's table-digests.txt), holding its event's dress-up scene, with
// every prefab that scene names (in the bundle or the install) and every atlas its pictures come from. A bundle
// that fails is refused like a damaged file, with the reason.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene.h"

class TableBundleCheck {
public:
    // Why the bytes may not be kept as fileName ("Wedding.scnbox") for scene ("MakeupScene_Wedding"); none when
    // they may.
    static std::optional<std::string> fault(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                            const std::string& scene);

    // The same check on a worker thread: the SHA-256 of a 5 MB bundle alone takes longer than a frame, and the
    // loading overlay must keep drawing meanwhile. Poll it once a frame, or `co_await check->done();` from a timed
    // sequence of its owner. On virtual time (scripts, tests) the first poll waits for the worker, so a script sees
    // the same frames as if the check ran in line. It holds the bytes while it runs and gives them back.
    class Running {
    public:
        Running(std::vector<std::uint8_t> bytes, std::string fileName, std::string scene);
        ~Running();  // waits for a worker still checking
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

        bool poll();  // true once the check has ended
        bool isDone() const { return m_done; }
        auto done() {
            return glamora::until([this] { return poll(); });
        }
        // Once done: why the bytes may not be kept or played; none when they may.
        const std::optional<std::string>& fault() const { return m_fault; }
        std::vector<std::uint8_t> takeBytes() { return std::move(m_bytes); }

    private:
        std::vector<std::uint8_t> m_bytes;
        std::optional<std::string> m_fault;
        bool m_realTime;
        bool m_done = false;
        std::atomic<bool> m_finished{false};
        std::thread m_worker;
    };
    static std::unique_ptr<Running> start(std::vector<std::uint8_t> bytes, std::string fileName, std::string scene);

    // The recorded digests by file name, read once from the asset folder. Tests put their own fixtures' in place.
    static const std::map<std::string, std::string>& digests();
    static void setDigests(std::map<std::string, std::string> digests);
    static void reset();

private:
    // The check against the given digests and install folder, which any thread may run.
    static std::optional<std::string> faultIn(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                              const std::string& scene, const std::map<std::string, std::string>& known,
                                              const std::filesystem::path& install);
};
