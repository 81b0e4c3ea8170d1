#pragma once
// A sound clip by name (the stem of sounds/<name>.wav), as audio sources and the sound manager hold it. A cheap
// shared value; the clip is decoded by the audio backend the first time it is played. A default AudioClipRef is
// "no clip".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/Backend.h"

namespace glamora {

struct ClipData {
    std::string name;
    Audio* audio = nullptr;
    std::function<std::vector<std::uint8_t>()> readBytes;
    ClipId clip = 0;
    bool tried = false;
    bool unloaded = false;
};

class AudioClipRef {
public:
    AudioClipRef() = default;
    explicit AudioClipRef(std::shared_ptr<ClipData> data) : m_data(std::move(data)) {}

    explicit operator bool() const { return m_data != nullptr; }
    bool operator==(const AudioClipRef& other) const { return m_data == other.m_data; }
    // "" when there is no clip.
    const std::string& name() const;
    // The backend's clip, decoded on first use; 0 when there is none or it cannot be decoded (logged once).
    ClipId clip() const;

private:
    std::shared_ptr<ClipData> m_data;
};

}  // namespace glamora
