/*
 * Hands out shared clip data by name, from files found on demand or from bytes given to add. No
 * sound is read here: each entry carries a function that fetches its bytes later. Entries stay in
 * the map, so repeated finds of a name share one ClipData.
 */
#include "engine/resources/AudioClips.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"

namespace glamora {

AudioClips::AudioClips(Audio* audio, std::string assetDir) : m_audio(audio), m_assetDir(std::move(assetDir)) {}

AudioClips::~AudioClips() {
    // An AudioClipRef may outlive this map, so the shared data is marked too, leaving no stale
    // clip id behind.
    for (auto& [name, data] : m_clips) {
        if (data->clip && m_audio) m_audio->unloadClip(data->clip);
        data->clip = 0;
        data->unloaded = true;
    }
}

std::shared_ptr<ClipData> AudioClips::make(std::string name, std::function<std::vector<std::uint8_t>()> read) {
    auto data = std::make_shared<ClipData>();
    data->name = std::move(name);
    data->audio = m_audio;
    data->readBytes = std::move(read);
    return data;
}

AudioClipRef AudioClips::find(std::string_view name) {
    if (auto it = m_clips.find(name); it != m_clips.end()) return AudioClipRef(it->second);
    // A failed name is not stored, so a later find looks on disk again.
    if (!contains(name)) {
        Log::error("AudioClips: no clip \"" + std::string(name) + "\" (" + m_assetDir + "/sounds/)");
        return {};
    }
    std::string path = filePath(name);
    auto data = make(std::string(name), [path] { return readFileBytes(path); });
    m_clips.emplace(std::string(name), data);
    return AudioClipRef(data);
}

bool AudioClips::contains(std::string_view name) {
    if (m_clips.count(name)) return true;
    // Checked before the name becomes part of a path.
    if (!isSafeFileName(name)) return false;
    return !filePath(name).empty();
}

std::string AudioClips::filePath(std::string_view name) const {
    // The order decides: with both files present, the .ogg is used.
    for (const char* extension : {".ogg", ".wav"}) {
        std::string path = m_assetDir + "/sounds/" + std::string(name) + extension;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

AudioClipRef AudioClips::add(std::string_view name, std::vector<std::uint8_t> bytes) {
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    // Copies of the function share one buffer; each call returns a fresh copy of it.
    auto data = make(std::string(name), [shared] { return *shared; });
    m_clips[std::string(name)] = data;
    return AudioClipRef(data);
}

}  // namespace glamora
