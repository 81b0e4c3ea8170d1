#include "backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace glamora {

namespace {

constexpr int kOneShotChannels = 16;
constexpr int kSourceChannelStep = 8;

int toMixVolume(float v) {
    return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

bool openMixer() {
    return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

// ALSA prints its own errors straight to stderr, several lines for one missing device, when SDL probes it. The
// probe's outcome is the game's to say (one line); with --verbose (the log's print level below Warning) ALSA
// speaks for itself. SDL loads the same library later and finds the quiet handler in place.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    if (Log::printLevel() < LogLevel::Warning) return;
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(ignoreAlsaError);
        return setHandler != nullptr;  // the library stays loaded: its handler must outlive every probe
    }();
    (void)done;
}

}  // namespace

SdlAudio::SdlAudio(bool silent) {
    // Opening a device can take a tenth of a second (more when there is none and the probe has to give up): it
    // runs beside the window's creation and the first asset loads, and the first call that needs sound waits.
    // SDL's hints are not for two threads at once: the silent choice is set here and undone after the open.
    m_silent = silent;
    if (!silent) quietAlsa();
    if (silent) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // An SDL thread, so SDL frees what it keeps per thread (its error text) when the thread ends.
    m_opener = SDL_CreateThread(
        [](void* self) {
            auto* audio = static_cast<SdlAudio*>(self);
            audio->openDevice(audio->m_silent);
            return 0;
        },
        "glamora-audio-open", this);
    if (!m_opener) openDevice(silent);
}

void SdlAudio::wait() const {
    if (!m_opener) return;
    SDL_WaitThread(m_opener, nullptr);
    m_opener = nullptr;
    if (m_silent) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

void SdlAudio::openDevice(bool silent) {
    if (silent) {
        m_open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
        if (!m_open) {
            Log::error(std::string("audio: the dummy driver did not open (") + SDL_GetError() + "); silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer()) {
        m_open = true;
    } else {
        // No sound device here (a server, a test run): the dummy driver plays into nothing at the real pace.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);  // over SDL_AUDIODRIVER too
        m_open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
        static bool said = false;
        if (!said) {
            said = true;
            Log::info("audio: no sound device (" + reason + "); the dummy driver plays into nothing");
            if (m_open)
                Log::warning("no sound device: playing silently");
            else
                Log::error("audio: no sound device and no dummy driver (" + std::string(SDL_GetError()) +
                           "); the game runs silent");
        }
        if (!m_open) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m_open) {
        Mix_AllocateChannels(kOneShotChannels);
        reserveChannels(kSourceChannelStep);
    }
}

SdlAudio::~SdlAudio() {
    wait();
    if (!m_open) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : m_clips)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::reserveChannels(int sources) {
    // Sources take the low channels; growing the reserve moves the one-shot channels up.
    Mix_AllocateChannels(sources + kOneShotChannels);
    m_reserved = Mix_ReserveChannels(sources);
}

ClipId SdlAudio::loadClip(std::span<const std::uint8_t> bytes, std::string_view name) {
    wait();
    if (!m_open) return 0;
    SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        Log::error("audio: cannot decode clip '" + std::string(name) +
                   "': " + (bytes.empty() ? std::string("no bytes") : std::string(Mix_GetError())));
        return 0;
    }
    auto slot = std::find(m_clips.begin(), m_clips.end(), nullptr);
    if (slot != m_clips.end()) {
        *slot = c;
        return ClipId(slot - m_clips.begin() + 1);
    }
    m_clips.push_back(c);
    return ClipId(m_clips.size());
}

Mix_Chunk* SdlAudio::chunk(ClipId clip) const {
    return clip == 0 || clip > m_clips.size() ? nullptr : m_clips[clip - 1];
}

void SdlAudio::unloadClip(ClipId clip) {
    wait();
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    for (Source& s : m_sources)
        if (s.used && s.clip == clip) {
            Mix_HaltChannel(s.channel);
            s.clip = 0;
        }
    Mix_FreeChunk(c);  // halts the one-shots still sounding it
    m_clips[clip - 1] = nullptr;
}

void SdlAudio::playOneShot(ClipId clip, float volume) {
    wait();
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    // A one-shot plays at its own volume: pick the free channel and set its volume before it starts mixing.
    // With all of them sounding, the new effect is dropped (sixteen at once already drown it).
    for (int channel = m_reserved; channel < m_reserved + kOneShotChannels; ++channel) {
        if (Mix_Playing(channel)) continue;
        Mix_Volume(channel, toMixVolume(volume));
        Mix_PlayChannel(channel, c, 0);
        return;
    }
}

int SdlAudio::playingOneShots() const {
    wait();
    if (!m_open) return 0;
    int n = 0;
    for (int ch = m_reserved; ch < m_reserved + kOneShotChannels; ++ch) n += Mix_Playing(ch) ? 1 : 0;
    return n;
}

SourceId SdlAudio::createSource() {
    wait();
    if (!m_open) return 0;
    auto slot = std::find_if(m_sources.begin(), m_sources.end(), [](const Source& s) { return !s.used; });
    if (slot == m_sources.end()) {
        if (int(m_sources.size()) >= m_reserved) reserveChannels(m_reserved + kSourceChannelStep);
        m_sources.push_back({});
        slot = m_sources.end() - 1;
        slot->channel = int(m_sources.size()) - 1;
    }
    int channel = slot->channel;
    *slot = {true, channel, 0, false, 1};
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MIX_MAX_VOLUME);
    return SourceId(slot - m_sources.begin() + 1);
}

SdlAudio::Source* SdlAudio::find(SourceId source) {
    if (source == 0 || source > m_sources.size() || !m_sources[source - 1].used) return nullptr;
    return &m_sources[source - 1];
}

const SdlAudio::Source* SdlAudio::find(SourceId source) const {
    return const_cast<SdlAudio*>(this)->find(source);
}

void SdlAudio::destroySource(SourceId source) {
    wait();
    if (Source* s = find(source)) {
        Mix_HaltChannel(s->channel);
        s->used = false;
    }
}

void SdlAudio::setClip(SourceId source, ClipId clip) {
    wait();
    Source* s = find(source);
    if (!s || s->clip == clip) return;
    Mix_HaltChannel(s->channel);  // a new clip starts with play()
    s->clip = clip;
}

void SdlAudio::setLoop(SourceId source, bool loop) {
    wait();
    if (Source* s = find(source)) s->loop = loop;  // takes effect at the next play()
}

void SdlAudio::setVolume(SourceId source, float volume) {
    wait();
    if (Source* s = find(source)) {
        s->volume = volume;
        Mix_Volume(s->channel, toMixVolume(volume));
    }
}

void SdlAudio::play(SourceId source) {
    wait();
    Source* s = find(source);
    if (!s) return;
    Mix_Chunk* c = chunk(s->clip);
    Mix_HaltChannel(s->channel);
    if (!c) return;
    Mix_Volume(s->channel, toMixVolume(s->volume));
    Mix_PlayChannel(s->channel, c, s->loop ? -1 : 0);
}

void SdlAudio::pause(SourceId source) {
    wait();
    if (Source* s = find(source)) Mix_Pause(s->channel);
}

void SdlAudio::resume(SourceId source) {
    wait();
    if (Source* s = find(source)) Mix_Resume(s->channel);
}

void SdlAudio::stop(SourceId source) {
    wait();
    if (Source* s = find(source)) Mix_HaltChannel(s->channel);
}

bool SdlAudio::isPlaying(SourceId source) const {
    wait();
    const Source* s = find(source);
    return s && Mix_Playing(s->channel) && !Mix_Paused(s->channel);
}

void SdlAudio::pauseAll() {
    wait();
    if (!m_open) return;
    for (int ch = 0, n = Mix_AllocateChannels(-1); ch < n; ++ch)
        if (Mix_Playing(ch) && !Mix_Paused(ch)) {
            Mix_Pause(ch);
            m_heldByPause.push_back(ch);
        }
}

void SdlAudio::resumeAll() {
    wait();
    for (int ch : m_heldByPause) Mix_Resume(ch);
    m_heldByPause.clear();
}

}  // namespace glamora
