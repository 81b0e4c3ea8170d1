#pragma once
// The backend of headless runs (scripts, screenshots, the headless demo): input and audio come from the engine's
// headless backend (events pushed by the script, sounds recorded, no device), while pictures are made by SDL's
// software renderer only when one is asked for. Textures are kept as their PNG bytes and decoded on the first
// capture that shows them (the bytes then dropped), so a long script that takes no picture costs no drawing and no
// image decoding; capture() draws the engine's last frame and writes it as a PNG, exactly as the game would draw it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "engine/device/Backend.h"

namespace glamora {
class SdlBackend;
}

class ScriptBackend : public glamora::Backend {
public:
    explicit ScriptBackend(std::string assetDir);
    ~ScriptBackend() override;

    glamora::Renderer& renderer() override { return m_renderer; }
    glamora::Audio& audio() override { return m_headless.audio(); }
    void pollEvents(std::vector<glamora::InputEvent>& out) override { m_headless.pollEvents(out); }
    void startTextInput(glamora::RectF fieldRect) override { m_headless.startTextInput(fieldRect); }
    void stopTextInput() override { m_headless.stopTextInput(); }
    bool openUrl(const std::string& url) override { return m_headless.openUrl(url); }
    bool copyText(const std::string& text) override { return m_headless.copyText(text); }

    glamora::HeadlessBackend& headless() { return m_headless; }

private:
    class OnDemandRenderer : public glamora::Renderer {
    public:
        explicit OnDemandRenderer(ScriptBackend& owner) : m_owner(owner) {}
        glamora::TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) override;
        void unloadTexture(glamora::TextureId id) override;
        void render(const glamora::DrawList& list) override { m_last = &list; }
        bool capture(const std::string& path) override;
        glamora::Vec2 measureText(std::string_view text, const glamora::TextStyle& style, float wrapWidth) override;

    private:
        struct Texture {
            std::vector<std::uint8_t> png;  // empty once unloaded
            std::string name;
            glamora::TextureId uploaded = 0;  // SDL's id once decoded
        };
        // SDL's id for one of ours, decoding it on first use; 0 when it cannot be drawn.
        glamora::TextureId upload(glamora::TextureId id);

        ScriptBackend& m_owner;
        const glamora::DrawList* m_last = nullptr;
        std::vector<Texture> m_textures;  // by id - 1
        std::vector<glamora::TextureId> m_freeIds;
    };

    // The software renderer, opened on first need; nullptr when SDL cannot start.
    glamora::SdlBackend* sdl();

    std::string m_assetDir;
    glamora::HeadlessBackend m_headless;
    std::unique_ptr<glamora::SdlBackend> m_sdl;
    bool m_sdlTried = false;
    OnDemandRenderer m_renderer{*this};
};
