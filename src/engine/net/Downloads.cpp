/*
 * Runs downloads side by side on one libcurl multi handle; bytes arrive only while poll() runs,
 * called directly or through waitForTransfers(). start() queues a Transfer that ties an easy
 * handle to its request, collect() gathers the body there, and finish() moves the result into the
 * request. A request being done is the signal for poll() to remove its transfer, whether it
 * succeeded, failed, was cancelled or went offline.
 */
#include "engine/net/Downloads.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Reachability.h"

namespace glamora {

// Held by unique_ptr because libcurl keeps raw pointers to it and to errorText, so it must stay
// put when m_transfers grows.
struct Downloads::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<DownloadRequest> request;
    std::vector<std::uint8_t> body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // libcurl calls this for each piece of the body. The limit is tested before storing, so body
    // never exceeds maxBytes: with 90 of 100 bytes held, a piece of 10 is kept and one of 11 stops
    // the transfer. This also covers answers that announce no length.
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        if (t->body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // makes libcurl stop the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }
};

namespace {

CURLM* multiOf(void* p) {
    return static_cast<CURLM*>(p);
}

}  // namespace

Downloads::Downloads(Reachability& reachability) : Downloads(reachability, Settings{}) {}

Downloads::Downloads(Reachability& reachability, Settings settings)
    : m_reachability(reachability), m_settings(settings) {
    static std::once_flag once;
    // Global set-up must come before the first handle and is shared by every Downloads object in
    // the process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
}

Downloads::~Downloads() {
    while (!m_transfers.empty()) remove(m_transfers.size() - 1);
    // The multi handle goes last, after each easy handle has been detached from it.
    curl_multi_cleanup(multiOf(m_multi));
}

// Never returns null: a download that cannot start comes back as a request already done with an
// error, so callers handle all failures alike. Nothing is sent until the next poll().
std::shared_ptr<DownloadRequest> Downloads::start(const std::string& url) {
    auto request = std::make_shared<DownloadRequest>(url);
    if (!m_reachability.isReachable()) {
        request->finish("offline: no network connection for " + url);
        return request;
    }
    if (!isWebAddress(url)) {
        Log::error("Downloads: refusing " + url + ": only http and https addresses are fetched");
        request->finish("not an http or https address: " + url);
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->maxBytes = m_settings.maxBytes;
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // isWebAddress() saw only the first address, so redirects need their own limit.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, m_settings.connectTimeoutMs);
    // No limit on the total time is set: a large download may take long, and only one that stays
    // below this speed for lowSpeedSeconds is ended.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, m_settings.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, m_settings.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Transfer::collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Lets poll() get from the easy handle in a libcurl message back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    CURLMcode rc = curl_multi_add_handle(multiOf(m_multi), e);
    if (rc != CURLM_OK) {
        // The Transfer never joined m_transfers, so remove() will not free this handle.
        curl_easy_cleanup(e);
        request->finish(std::string("cannot start the download of ") + url + ": " + curl_multi_strerror(rc));
        return request;
    }
    m_transfers.push_back(std::move(t));
    return request;
}

void Downloads::poll() {
    // Offline now, cancelled by the game, or no longer wanted by anyone: drop those first.
    const bool offline = !m_reachability.isReachable();
    // Going backwards, remove(i) shifts only entries already visited.
    for (std::size_t i = m_transfers.size(); i-- > 0;) {
        auto& request = *m_transfers[i]->request;
        if (offline && !request.isDone()) request.finish("offline: no network connection for " + request.url());
        // A use count of 1 means that only the transfer itself still holds the request.
        if (request.isDone() || m_transfers[i]->request.use_count() == 1) remove(i);
    }
    if (m_transfers.empty()) return;

    int running = 0;
    curl_multi_perform(multiOf(m_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(m_multi), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Only marks the request done; the loop below removes the transfer once all messages are
        // read.
        finish(*t, msg->data.result);
    }
    for (std::size_t i = m_transfers.size(); i-- > 0;) {
        Transfer& t = *m_transfers[i];
        if (t.request->isDone()) {
            remove(i);
            continue;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // An unknown length is -1, and the test also rules out dividing by zero. 250 of 1000 bytes
        // give 0.25.
        if (length > 0)
            t.request->m_progress = std::min(1.0f, static_cast<float>(t.body.size()) / static_cast<float>(length));
    }
}

// Polls at least once, even with a limit of zero. False means that the time ran out first.
bool Downloads::waitForTransfers(Wait until, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto received = [this] {
        std::size_t bytes = 0;
        for (const auto& t : m_transfers) bytes += t->body.size();
        return bytes;
    };
    const std::size_t transfersBefore = m_transfers.size();
    const std::size_t bytesBefore = received();
    for (;;) {
        poll();
        if (m_transfers.empty()) return true;
        // Both counts are needed: a transfer that ends takes its body out of the sum, so the bytes
        // alone could fall despite progress.
        if (until == Wait::UntilProgress && (m_transfers.size() < transfersBefore || received() > bytesBefore))
            return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The wait ends early on network activity. The cast rounds down, so 0.4 ms left would be a
        // wait of 0 and a busy loop without the + 1; the cap of 50 ms lets poll() notice cancelled
        // requests and a lost network.
        curl_multi_poll(multiOf(m_multi), nullptr, 0, static_cast<int>(std::min<long long>(left.count() + 1, 50)),
                        nullptr);
    }
}

void Downloads::finish(Transfer& t, int curlCode) {
    DownloadRequest& request = *t.request;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &request.m_httpStatus);
    std::string error;
    // Tested first, because a stop by collect() reaches this point as a plain write error.
    if (t.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        error = "the answer from " + request.url() + " is larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (curlCode != CURLE_OK) {
        error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        if (t.errorText[0]) error += std::string(": ") + t.errorText;
        error += " (" + request.url() + ")";
    } else if (request.m_httpStatus >= 400) {
        // libcurl reports an error page as a success, so the status needs its own test.
        error = "HTTP " + std::to_string(request.m_httpStatus) + " from " + request.url();
    } else if (curl_off_t length = -1;
               curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0 &&
               static_cast<curl_off_t>(t.body.size()) != length) {
        // A connection cut before the announced end is never a whole file, whatever the transfer layer said.
        error = "the answer from " + request.url() + " ended after " + std::to_string(t.body.size()) + " of " +
                std::to_string(length) + " bytes";
    }
    if (error.empty())
        request.m_bytes = std::move(t.body);
    else
        Log::warning("Downloads: " + error);
    // Comes last, since the move uses up the error text that the log line needs.
    request.finish(std::move(error));
}

void Downloads::remove(std::size_t index) {
    CURL* e = m_transfers[index]->easy;
    // Detach, then clean up, then erase: the handle points into the Transfer and must be gone
    // before it.
    curl_multi_remove_handle(multiOf(m_multi), e);
    curl_easy_cleanup(e);
    m_transfers.erase(m_transfers.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace glamora
