#pragma once
// Every sound clip by name: the built-in ones are <assetDir>/sounds/<name>.ogg (the music) or <name>.wav, read when
// first played; others can be added from bytes. An unknown name gives an empty AudioClipRef and a log line naming it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/AudioClipRef.h"

namespace glamora {

class AudioClips {
public:
    AudioClips(Audio* audio, std::string assetDir);
    ~AudioClips();
    AudioClips(const AudioClips&) = delete;
    AudioClips& operator=(const AudioClips&) = delete;

    AudioClipRef find(std::string_view name);
    bool contains(std::string_view name);
    AudioClipRef add(std::string_view name, std::vector<std::uint8_t> bytes);

private:
    std::string filePath(std::string_view name) const;  // empty when there is no such file
    std::shared_ptr<ClipData> make(std::string name, std::function<std::vector<std::uint8_t>()> read);

    Audio* m_audio;
    std::string m_assetDir;
    std::map<std::string, std::shared_ptr<ClipData>, std::less<>> m_clips;
};

}  // namespace glamora
