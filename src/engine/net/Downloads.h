#pragma once
// The game's web downloads: HTTP(S) into memory on the libcurl multi interface, advanced by poll() once per frame
// so the frame loop never waits on the network. Only http and https are allowed (file:// reads would block inside
// one poll). A request that nobody holds any more is dropped. An answer shorter than the length its server announced
// is an error, never a file. Every request says who asks ("User-Agent: glamora/<version>") and has an overall time
// limit besides the connect and low-speed limits.
//
// A request may name a part file: when a transfer is cut after some of the body came, what came is kept there with
// the answer's validator (its ETag, else its Last-Modified), and the next request of the same file asks only for
// the rest (Range, with If-Range carrying the validator). The two pieces are joined only when the server answers
// 206 from exactly that byte with the same validator; any other answer starts from the first byte, and the part
// file goes once the download is whole or the server no longer matches it.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/DownloadRequest.h"

namespace glamora {

class Reachability;

class Downloads {
public:
    struct Settings {
        long connectTimeoutMs = 10000;
        // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds fails.
        long lowSpeedBytesPerSecond = 16;
        long lowSpeedSeconds = 20;
        // The whole transfer, connecting included.
        long transferTimeoutMs = 5 * 60 * 1000;
        std::size_t maxBytes = std::size_t(256) << 20;
    };
    // What one request asks beyond its address.
    struct Options {
        std::size_t maxBytes = 0;         // 0: the settings' limit; a larger answer is an error
        std::filesystem::path partFile;   // empty: no resuming
        // A larger answer is cut at maxBytes instead and succeeds with its first maxBytes (DownloadRequest::isCut),
        // for a text that is still of use in part (a list).
        bool cutAtMaxBytes = false;
    };
    // For a download that becomes the file `destination`: a cut transfer keeps what came in a folder beside the
    // destination's ("<folder>.part/<name>.part"), and the next download of that file goes on from there.
    static Options resumingInto(const std::filesystem::path& destination);
    // Where the parts of downloads into `folder` are kept: "<folder>.part" beside it.
    static std::filesystem::path partFolderOf(const std::filesystem::path& folder);
    // "glamora/<version>"
    static std::string userAgent();

    explicit Downloads(Reachability& reachability);
    Downloads(Reachability& reachability, Settings settings);
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // Starts a GET of url. Offline, or for an address that is not http(s), the request is done at once with an error.
    std::shared_ptr<DownloadRequest> start(const std::string& url);
    std::shared_ptr<DownloadRequest> start(const std::string& url, const Options& options);
    // Moves every transfer on without blocking and fills in the requests; call once per frame.
    void poll();
    std::size_t activeCount() const { return m_transfers.size(); }

    // For runs on virtual time, where a transfer must take no game time: waits in real time (at most limit) until
    // every running transfer has finished, or with UntilProgress until one has finished or received more of its
    // body. Polls as it waits. False when the limit ran out first.
    enum class Wait { UntilDone, UntilProgress };
    bool waitForTransfers(Wait until, std::chrono::milliseconds limit);

    const Settings& settings() const { return m_settings; }
    void setSettings(const Settings& settings) { m_settings = settings; }

private:
    struct Transfer;
    void finish(Transfer& transfer, int curlCode);
    // Keeps what a cut transfer received for the next request of the file, or forgets the part file.
    static void keepPart(const Transfer& transfer);
    void remove(std::size_t index);

    Reachability& m_reachability;
    Settings m_settings;
    void* m_multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace glamora
