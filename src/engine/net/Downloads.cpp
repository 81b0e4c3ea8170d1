/*
 * Runs HTTP downloads into memory on one libcurl multi handle, driven by poll(). start() sets up a
 * Transfer and returns the request the game watches; libcurl then calls header() and collect()
 * during poll(), finish() turns the outcome into bytes or an error, and remove() frees the handle.
 * Nothing advances unless poll() or waitForTransfers() is called. Downloads given a part file can
 * resume: what arrived before a break is written with the server's validator, and the next start
 * asks for the rest.
 */
#include "engine/net/Downloads.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/core/AppInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Reachability.h"

namespace glamora {

// All that one running download needs. libcurl holds raw pointers to this object and to its error
// buffer, so it must stay at one address until its easy handle is cleaned up; m_transfers
// therefore holds it by unique_ptr.
struct Downloads::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<DownloadRequest> request;
    std::vector<std::uint8_t> body;
    // Bounds the kept prefix and the new body together.
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    bool cutAtMax = false;  // a larger answer is cut at maxBytes, and succeeds
    bool cut = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // Resuming: the part file, what it held and under which validator; whether this answer continues it.
    std::filesystem::path partFile;
    // Loaded by start() from the part file, but counted and joined only once resumed is set.
    std::vector<std::uint8_t> prefix;
    std::string prefixValidator;
    bool bodyStarted = false;
    bool resumed = false;
    bool mismatch = false;
    bool finished = false;  // by finish(); one dropped before its end (offline, cancelled, quit) keeps its part too

    // The last answer's headers (a redirect's are forgotten at the next status line).
    std::string etag;
    std::string lastModified;
    std::string contentRange;
    std::optional<long> retryAfter;

    // A full answer (200) to a resume request replaces the part, so its prefix then counts as 0
    // bytes.
    std::size_t kept() const { return resumed ? prefix.size() : 0; }
    // The validator of this answer, as If-Range may carry it: a strong ETag, else the Last-Modified date.
    std::string validator() const {
        // A weak ETag ("W/...") does not promise identical bytes, so it cannot vouch for joining
        // two pieces.
        if (!etag.empty() && etag.rfind("W/", 0) != 0) return etag;
        return lastModified;
    }

    // Decided once, when the body begins: a 206 is joined to the part only from its very end and with its validator.
    void beginBody() {
        bodyStarted = true;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Any other status leaves resumed false: a 200 carries the file from its first byte.
        if (status != 206) return;
        auto [first, total] = parseContentRange(contentRange);
        // A strong ETag starts with a quote and a date does not, which tells the kind of validator
        // the part was kept under.
        const std::string& theirs = prefixValidator.starts_with("\"") ? etag : lastModified;
        if (!prefix.empty() && first == static_cast<long long>(prefix.size()) && theirs == prefixValidator)
            resumed = true;
        else
            mismatch = true;
    }

    // "bytes 100-999/1000" -> {100, 1000}; -1 where a part is missing.
    static std::pair<long long, long long> parseContentRange(std::string_view text) {
        long long first = -1, total = -1;
        if (auto space = text.find(' '); space != std::string_view::npos) text.remove_prefix(space + 1);
        auto dash = text.find('-'), slash = text.find('/');
        if (dash != std::string_view::npos) std::from_chars(text.data(), text.data() + dash, first);
        if (slash != std::string_view::npos) std::from_chars(text.data() + slash + 1, text.data() + text.size(), total);
        return {first, total};
    }

    // libcurl's write callback, called for each piece of the body. Returning less than it was
    // given makes libcurl end the transfer with a write error; finish() tells the causes apart by
    // the flags set here.
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        if (!t->bodyStarted) t->beginBody();
        if (t->mismatch) return 0;  // this answer is not the rest of the part: stop, and start again next time
        std::size_t n = size * count;
        if (t->kept() + t->body.size() + n > t->maxBytes) {
            if (t->cutAtMax) {
                // Takes just what still fits: with a limit of 1000 and 900 bytes held, a piece of
                // 200 adds 100. The subtraction cannot wrap, because start() accepts only a prefix
                // shorter than maxBytes and each piece is checked before it is added.
                t->body.insert(t->body.end(), data, data + (t->maxBytes - t->kept() - t->body.size()));
                t->cut = true;
            } else {
                t->tooLarge = true;
            }
            return 0;  // makes libcurl stop the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }

    // libcurl's header callback, called once per header line. It returns the full length even for
    // lines it ignores, since any other value would abort the transfer.
    static std::size_t header(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            t->etag.clear(), t->lastModified.clear(), t->contentRange.clear(), t->retryAfter.reset();
            return n;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return n;
        std::string name(line.substr(0, colon));
        // Header names are case-insensitive, so they are compared in lower case.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        // Only printable text is kept: a validator goes into a part file and back into a request header.
        if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return n;
        if (name == "etag")
            t->etag = value;
        else if (name == "last-modified")
            t->lastModified = value;
        else if (name == "content-range")
            t->contentRange = value;
        else if (name == "retry-after")
            t->retryAfter = parseRetryAfter(value);
        return n;
    }

    // Seconds from now: a number of seconds, or an HTTP date.
    static std::optional<long> parseRetryAfter(std::string_view value) {
        long seconds = 0;
        // The whole value must be a number: a date fails here and goes on to curl_getdate(). A
        // negative number or a past date becomes 0.
        if (auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            error == std::errc() && end == value.data() + value.size())
            return std::max(0L, seconds);
        const std::string text(value);
        const time_t when = curl_getdate(text.c_str(), nullptr);
        if (when < 0) return std::nullopt;
        return std::max<long>(0, static_cast<long>(when - std::time(nullptr)));
    }
};

namespace {

CURLM* multiOf(void* p) {
    return static_cast<CURLM*>(p);
}

// A part file: a first line naming the format, a second holding the validator, then the bytes received.
constexpr std::string_view kPartMagic = "glamora-part 1\n";

// Returns false for a missing file, a wrong first line, or an empty validator or body. The outputs
// may be filled even then, so use them only on true.
bool readPart(const std::filesystem::path& file, std::string& validator, std::vector<std::uint8_t>& bytes) {
    auto all = Files::read(file);
    if (!all || all->size() <= kPartMagic.size() ||
        !std::equal(kPartMagic.begin(), kPartMagic.end(), all->begin()))
        return false;
    // The first newline after the magic ends the validator; header() drops values with control
    // characters, so a validator holds none. Later newlines belong to the bytes.
    auto end = std::find(all->begin() + static_cast<std::ptrdiff_t>(kPartMagic.size()), all->end(), '\n');
    if (end == all->end()) return false;
    validator.assign(all->begin() + static_cast<std::ptrdiff_t>(kPartMagic.size()), end);
    bytes.assign(end + 1, all->end());
    return !validator.empty() && !bytes.empty();
}

// Does nothing for a download without a part file; a failed removal is ignored.
void forgetPart(const std::filesystem::path& file) {
    std::error_code ec;
    if (!file.empty()) std::filesystem::remove(file, ec);
}

}  // namespace

Downloads::Downloads(Reachability& reachability) : Downloads(reachability, Settings{}) {}

Downloads::Downloads(Reachability& reachability, Settings settings)
    : m_reachability(reachability), m_settings(settings) {
    static std::once_flag once;
    // libcurl's global setup belongs to the process, so it runs once however many Downloads are
    // made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
}

Downloads::~Downloads() {
    while (!m_transfers.empty()) remove(m_transfers.size() - 1);
    curl_multi_cleanup(multiOf(m_multi));
}

// "DLC/winter.pack" is resumed from "DLC.part/winter.pack.part", beside the destination folder and
// not inside it.
Downloads::Options Downloads::resumingInto(const std::filesystem::path& destination) {
    Options options;
    options.partFile = partFolderOf(destination.parent_path()) / (destination.filename().string() + ".part");
    return options;
}

std::filesystem::path Downloads::partFolderOf(const std::filesystem::path& folder) {
    std::filesystem::path plain = folder.lexically_normal();
    // A normalized "DLC/" has an empty file name; without this step the result would be
    // "DLC/.part".
    if (plain.filename().empty()) plain = plain.parent_path();  // "DLC/" names the folder DLC
    return plain.parent_path() / (plain.filename().string() + ".part");
}

std::string Downloads::userAgent() {
    return "glamora/" + std::string(AppInfo::version());
}

std::shared_ptr<DownloadRequest> Downloads::start(const std::string& url) {
    return start(url, Options{});
}

// Returns a request in every case. When the download cannot begin, the request is already finished
// with an error, so callers need to check just the request.
std::shared_ptr<DownloadRequest> Downloads::start(const std::string& url, const Options& options) {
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
    // An option of 0 means the general limit; a larger option is capped, so a caller can lower the
    // limit but not raise it.
    t->maxBytes = options.maxBytes > 0 ? std::min(options.maxBytes, m_settings.maxBytes) : m_settings.maxBytes;
    t->partFile = options.partFile;
    t->cutAtMax = options.cutAtMaxBytes;
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    // A part that already fills the limit is not resumed. readPart() must run before the size
    // test, because it fills the prefix.
    if (!t->partFile.empty() && readPart(t->partFile, t->prefixValidator, t->prefix) && t->prefix.size() < t->maxBytes) {
        // If-Range makes the server send the rest (206) only if the file still matches the
        // validator, and otherwise the whole file (200).
        t->headers = curl_slist_append(t->headers, ("If-Range: " + t->prefixValidator).c_str());
        curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(t->prefix.size()) + "-").c_str());
        // libcurl copies option strings but not this list, which must live until the easy handle
        // is cleaned up.
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        Log::info("Downloads: resuming " + url + " from byte " + std::to_string(t->prefix.size()));
    } else {
        t->prefix.clear();
    }
    const std::string agent = userAgent();
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, m_settings.transferTimeoutMs);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, Transfer::header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, m_settings.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, m_settings.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, m_settings.lowSpeedSeconds);
    // Lets libcurl refuse an announced size over the limit before the body arrives. A download
    // that may be cut must not fail that way, so it relies on collect() alone.
    if (!t->cutAtMax) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Transfer::collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Lets poll() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    CURLMcode rc = curl_multi_add_handle(multiOf(m_multi), e);
    if (rc != CURLM_OK) {
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        request->finish(std::string("cannot start the download of ") + url + ": " + curl_multi_strerror(rc));
        return request;
    }
    m_transfers.push_back(std::move(t));
    return request;
}

void Downloads::poll() {
    // Offline now, cancelled by the game, or no longer wanted by anyone: drop those first.
    const bool offline = !m_reachability.isReachable();
    // Runs backwards because remove() erases the entry; those still to be visited keep their
    // indexes.
    for (std::size_t i = m_transfers.size(); i-- > 0;) {
        auto& request = *m_transfers[i]->request;
        if (offline && !request.isDone()) request.finish("offline: no network connection for " + request.url());
        // A use count of 1 means that the Transfer holds the last reference and the game has
        // dropped the request.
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
        // Only records the result. The handle is removed in the loop below, since removing it here
        // would invalidate the message that libcurl returned.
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
        // For a resumed answer the announced length covers the rest alone, so the prefix is added
        // to both sides: 100 kept, 450 received and 900 announced give 550 / 1000 = 0.55.
        if (length > 0)
            t.request->m_progress = std::min(1.0f, static_cast<float>(t.kept() + t.body.size()) /
                                                       static_cast<float>(t.kept() + static_cast<std::size_t>(length)));
    }
}

// Returns true when no transfers are left or, with UntilProgress, as soon as one ends or new bytes
// arrive; false when the limit passes first. It polls at least once, even with a limit of 0.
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
        // A transfer that ends takes its bytes out of received(), so the count of transfers is
        // compared as well.
        if (until == Wait::UntilProgress && (m_transfers.size() < transfersBefore || received() > bytesBefore))
            return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The extra 1 keeps a remainder under a millisecond from becoming a wait of 0 and a busy
        // loop. The cap of 50 ms lets poll() notice a lost connection or a cancel soon.
        curl_multi_poll(multiOf(m_multi), nullptr, 0, static_cast<int>(std::min<long long>(left.count() + 1, 50)),
                        nullptr);
    }
}

// The order of the tests matters: stops caused by collect() come before the general libcurl error,
// which they also produce. The request is marked finished last, after its bytes and status are in
// place.
void Downloads::finish(Transfer& t, int curlCode) {
    t.finished = true;
    DownloadRequest& request = *t.request;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &request.m_httpStatus);
    request.m_retryAfter = t.retryAfter;
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::string error;
    // A cut answer succeeds although libcurl reports a write error; with an error status it falls
    // through and fails.
    if (t.cut && request.m_httpStatus < 400) {
        Log::warning("Downloads: the answer from " + request.url() + " is larger than " + std::to_string(t.maxBytes) +
                     " bytes; its first " + std::to_string(t.maxBytes) + " are kept");
        request.m_cut = true;
    } else if (t.mismatch) {
        error = "the answer from " + request.url() + " does not continue the part kept from before; starting again";
        forgetPart(t.partFile);
    } else if (t.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        error = "the answer from " + request.url() + " is larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (curlCode != CURLE_OK) {
        error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        if (t.errorText[0]) error += std::string(": ") + t.errorText;
        error += " (" + request.url() + ")";
    } else if (request.m_httpStatus >= 400) {
        error = "HTTP " + std::to_string(request.m_httpStatus) + " from " + request.url();
        // The part asked past the file's end: it is not a beginning of this file.
        if (request.m_httpStatus == 416) forgetPart(t.partFile);
    } else if (length >= 0 && static_cast<curl_off_t>(t.body.size()) != length) {
        // A connection cut before the announced end is never a whole file, whatever the transfer layer said.
        error = "the answer from " + request.url() + " ended after " + std::to_string(t.body.size()) + " of " +
                std::to_string(length) + " bytes";
    } else if (t.resumed && Transfer::parseContentRange(t.contentRange).second !=
                                static_cast<long long>(t.prefix.size() + t.body.size())) {
        error = "the resumed answer from " + request.url() + " does not add up to the whole file; starting again";
        forgetPart(t.partFile);
        // With the body cleared, keepPart() below writes nothing, so the part just deleted does
        // not come back.
        t.resumed = false;
        t.body.clear();
    }
    if (error.empty()) {
        if (t.resumed) {
            request.m_resumedBytes = t.prefix.size();
            t.body.insert(t.body.begin(), t.prefix.begin(), t.prefix.end());
        }
        request.m_bytes = std::move(t.body);
        forgetPart(t.partFile);
    } else {
        keepPart(t);
        Log::warning("Downloads: " + error);
    }
    request.finish(std::move(error));
}

// Writes the bytes received so far for a later resume. When this attempt brought no body, an
// existing part file is left as it is. Answers without a validator are not kept, because a later
// answer could not be matched to them.
void Downloads::keepPart(const Transfer& t) {
    if (t.partFile.empty() || t.mismatch || t.body.empty()) return;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const std::string validator = t.validator();
    // Only file content is kept: the body of an error page must not become the beginning of the
    // file.
    if ((status != 200 && !(status == 206 && t.resumed)) || validator.empty()) return;
    std::vector<std::uint8_t> part(kPartMagic.begin(), kPartMagic.end());
    part.insert(part.end(), validator.begin(), validator.end());
    part.push_back('\n');
    // The new part replaces the old file, so a resumed one must carry the old bytes in front.
    if (t.resumed) part.insert(part.end(), t.prefix.begin(), t.prefix.end());
    part.insert(part.end(), t.body.begin(), t.body.end());
    std::error_code ec;
    std::filesystem::create_directories(t.partFile.parent_path(), ec);
    if (!Files::writeAtomically(t.partFile, part))
        Log::warning("Downloads: the part of " + t.request->url() + " could not be kept in " + t.partFile.string());
}

// The order matters: keepPart() still asks the easy handle for its status, the handle must leave
// the multi handle before it is cleaned up, and the header list and the Transfer go after the
// handle that uses them.
void Downloads::remove(std::size_t index) {
    if (!m_transfers[index]->finished) keepPart(*m_transfers[index]);
    CURL* e = m_transfers[index]->easy;
    curl_multi_remove_handle(multiOf(m_multi), e);
    curl_easy_cleanup(e);
    curl_slist_free_all(m_transfers[index]->headers);
    m_transfers.erase(m_transfers.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace glamora
