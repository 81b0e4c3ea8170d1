/*
 * Keeps audio as bookkeeping on the game clock. Loading a clip parses just enough of its bytes to
 * learn its length, and sources refer to clips by id. Nothing runs in the background: play, pause
 * and resume store times from now(), and state() works out on demand whether a clip has ended.
 * Queries about what is sounding therefore go through state(), since the stored state can lag
 * behind it.
 */
#include "backend/headless/HeadlessAudio.h"

#include <cstring>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace glamora {

namespace {
std::uint32_t little32(const std::uint8_t* p) {
    // Each byte is widened before its shift, so a high bit in the last byte cannot land in a
    // signed int's sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The length of a PCM WAV in seconds; negative when the bytes are not one.
double wavSeconds(std::span<const std::uint8_t> b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return -1;
    std::uint32_t byteRate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::uint32_t size = little32(b.data() + pos + 4);
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && pos + 8 + 12 <= b.size())
            byteRate = little32(b.data() + pos + 16);
        if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (byteRate == 0) return -1;
            std::size_t available = b.size() - pos - 8;
            // The declared size is capped at the bytes present, so a cut-off file gives the length
            // it really holds. For example, 352800 data bytes at 176400 bytes per second give 2
            // seconds.
            return static_cast<double>(std::min<std::size_t>(size, available)) / byteRate;
        }
        // This must come before the step below, whose sum is 32-bit: a size of 0xFFFFFFF8 would
        // wrap it to 0 and the loop would never move on.
        if (size > b.size()) return -1;
        // Chunks are padded to an even length, so a 5-byte chunk advances 14 bytes: 8 of header, 5
        // of content, 1 of padding.
        pos += 8 + size + (size & 1);
    }
    return -1;
}

std::uint64_t little64(const std::uint8_t* p) {
    return std::uint64_t(little32(p)) | (std::uint64_t(little32(p + 4)) << 32);
}

// The length of an Ogg Vorbis stream in seconds: the last page's granule position (its sample count) over the
// sample rate of the identification header, which opens the first page. Negative when the bytes are not one.
double oggSeconds(std::span<const std::uint8_t> b) {
    constexpr std::size_t kPageHeader = 27;  // "OggS", version, type, granule(8), serial, sequence, CRC, segments
    if (b.size() < kPageHeader || std::memcmp(b.data(), "OggS", 4) != 0) return -1;
    // The segment table, one byte per segment, sits between the page header and the packet; with
    // one segment the packet starts at byte 28.
    const std::size_t packet = kPageHeader + b[26];
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0) return -1;
    const std::uint32_t rate = little32(b.data() + packet + 12);
    if (rate == 0) return -1;
    // Searches backwards from the last place a whole page header fits, so the reads below stay in
    // bounds. The decrement sits in the condition so that position 0 is tried without the unsigned
    // index wrapping.
    for (std::size_t pos = b.size() - kPageHeader + 1; pos-- > 0;) {
        if (std::memcmp(b.data() + pos, "OggS", 4) != 0 || b[pos + 4] != 0) continue;
        const std::uint64_t granule = little64(b.data() + pos + 6);
        if (granule == ~std::uint64_t(0)) continue;  // a page on which no packet ends
        return static_cast<double>(granule) / rate;
    }
    return -1;
}
}  // namespace

double HeadlessAudio::now() {
    return Engine::exists() ? Engine::get().time() : 0.0;
}

ClipId HeadlessAudio::loadClip(std::span<const std::uint8_t> bytes, std::string_view name) {
    double seconds = wavSeconds(bytes);
    if (seconds < 0) seconds = oggSeconds(bytes);
    if (seconds < 0) {
        Log::error("HeadlessAudio: clip \"" + std::string(name) + "\" is neither a PCM WAV nor an Ogg Vorbis");
        return 0;
    }
    // Ids start at 1 and are not reused after an unload, so 0 can mean failure and a source's
    // stale id cannot come to name another clip.
    ClipId id = m_nextClip++;
    m_clips[id] = {std::string(name), seconds};
    return id;
}

void HeadlessAudio::unloadClip(ClipId clip) {
    m_clips.erase(clip);
}

void HeadlessAudio::playOneShot(ClipId clip, float volume) {
    auto it = m_clips.find(clip);
    if (it == m_clips.end()) return;
    // The name is copied, so the record outlives unloading the clip.
    m_oneShots.push_back({it->second.name, volume, now()});
}

SourceId HeadlessAudio::createSource() {
    SourceId id = m_nextSource++;
    m_sources[id] = {};
    return id;
}

void HeadlessAudio::destroySource(SourceId source) {
    m_sources.erase(source);
}

void HeadlessAudio::setClip(SourceId source, ClipId clip) {
    if (auto it = m_sources.find(source); it != m_sources.end()) {
        it->second.clip = clip;
        // Stops the source even if it already had this clip; play() is needed to start it again.
        it->second.state = SourceState::Stopped;
    }
}

void HeadlessAudio::setLoop(SourceId source, bool loop) {
    if (auto it = m_sources.find(source); it != m_sources.end()) it->second.loop = loop;
}

void HeadlessAudio::setVolume(SourceId source, float volume) {
    if (auto it = m_sources.find(source); it != m_sources.end()) it->second.volume = volume;
}

void HeadlessAudio::play(SourceId source) {
    auto it = m_sources.find(source);
    if (it == m_sources.end() || !m_clips.count(it->second.clip)) return;
    it->second.state = SourceState::Playing;
    it->second.startedAt = now();
    it->second.playedBefore = 0;
}

void HeadlessAudio::pause(SourceId source) {
    // Asks state() rather than the stored field, so a clip that has already run out is not turned
    // into a paused one.
    if (auto it = m_sources.find(source); it != m_sources.end() && state(source) == SourceState::Playing) {
        // Banks the time since the last start: started at 10 and paused at 12 gives 2, and after a
        // resume at 20 the position at 21 is 3.
        it->second.playedBefore += now() - it->second.startedAt;
        it->second.state = SourceState::Paused;
    }
}

void HeadlessAudio::resume(SourceId source) {
    if (auto it = m_sources.find(source); it != m_sources.end() && it->second.state == SourceState::Paused) {
        it->second.state = SourceState::Playing;
        it->second.startedAt = now();
    }
}

void HeadlessAudio::pauseAll() {
    for (auto& [id, source] : m_sources)
        if (state(id) == SourceState::Playing) {
            pause(id);
            m_heldByPause.push_back(id);
        }
}

void HeadlessAudio::resumeAll() {
    // Sources stopped or destroyed in the meantime are skipped, because resume() acts only on
    // paused ones.
    for (SourceId id : m_heldByPause) resume(id);
    m_heldByPause.clear();
}

double HeadlessAudio::position(SourceId source) const {
    auto it = m_sources.find(source);
    if (it == m_sources.end() || it->second.state == SourceState::Stopped) return 0;
    const Source& s = it->second;
    return s.playedBefore + (s.state == SourceState::Playing ? now() - s.startedAt : 0);
}

void HeadlessAudio::stop(SourceId source) {
    if (auto it = m_sources.find(source); it != m_sources.end()) it->second.state = SourceState::Stopped;
}

bool HeadlessAudio::isPlaying(SourceId source) const {
    return state(source) == SourceState::Playing;
}

HeadlessAudio::SourceState HeadlessAudio::state(SourceId source) const {
    auto it = m_sources.find(source);
    if (it == m_sources.end()) return SourceState::Stopped;
    const Source& s = it->second;
    if (s.state == SourceState::Playing && !s.loop) {
        // A paused span does not move the clip on.
        auto clip = m_clips.find(s.clip);
        // A 2-second clip with 0.5 already played that resumed at 10 reads as stopped from 11.5
        // on. The stored state stays Playing, as this method is const and only reports.
        if (clip == m_clips.end() || s.playedBefore + now() - s.startedAt >= clip->second.seconds)
            return SourceState::Stopped;
    }
    return s.state;
}

std::size_t HeadlessAudio::oneShotCount(std::string_view clip) const {
    std::size_t n = 0;
    for (const auto& s : m_oneShots) n += s.clip == clip;
    return n;
}

std::string HeadlessAudio::clipName(ClipId clip) const {
    auto it = m_clips.find(clip);
    return it == m_clips.end() ? std::string() : it->second.name;
}

double HeadlessAudio::clipSeconds(ClipId clip) const {
    auto it = m_clips.find(clip);
    return it == m_clips.end() ? 0.0 : it->second.seconds;
}

std::size_t HeadlessAudio::playingCount(std::string_view clip) const {
    std::size_t n = 0;
    // Matches by name, so clips loaded under the same name with different ids count together.
    for (const auto& [id, s] : m_sources) n += state(id) == SourceState::Playing && clipName(s.clip) == clip;
    return n;
}

}  // namespace glamora
