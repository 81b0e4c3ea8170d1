/*
 * Loads a clip on first use and keeps the outcome in the ClipData that copies of a reference
 * share. The tried flag is set before the bytes are read, so after a failure later calls return 0
 * without reading again.
 */
#include "engine/resources/AudioClipRef.h"

#include "engine/core/Log.h"

namespace glamora {

const std::string& AudioClipRef::name() const {
    static const std::string none;
    return m_data ? m_data->name : none;
}

ClipId AudioClipRef::clip() const {
    if (!m_data) return 0;
    ClipData& d = *m_data;
    if (d.clip || d.tried || d.unloaded || !d.audio) return d.clip;
    d.tried = true;
    auto bytes = d.readBytes ? d.readBytes() : std::vector<std::uint8_t>{};
    if (bytes.empty()) {
        Log::error("AudioClips: clip \"" + d.name + "\" could not be read");
        return 0;
    }
    d.clip = d.audio->loadClip(bytes, d.name);
    if (!d.clip) Log::error("AudioClips: clip \"" + d.name + "\" could not be decoded");
    return d.clip;
}

}  // namespace glamora
