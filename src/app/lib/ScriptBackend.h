#pragma once
// The backend of headless runs (scripts, screenshots, the headless demo): input and audio come from the engine's
// headless backend (events pushed by the script, sounds recorded, no device), while pictures go to SDL's software
// renderer, which holds the textures and fonts but draws only when a picture is asked for: capture() draws the
// engine's last frame and writes it as a PNG. So a long script costs no drawing, and a screenshot shows exactly
// what the game would draw.
#include <memory>
#include <string>

#include "backend/headless/HeadlessBackend.h"
#include "engine/Backend.h"

namespace glamora {
class SdlBackend;
}

class ScriptBackend : public glamora::Backend {
public:
    explicit ScriptBackend(const std::string& assetDir);
    ~ScriptBackend() override;

    glamora::Renderer& renderer() override { return m_renderer; }
    glamora::Audio& audio() override { return m_headless.audio(); }
    void pollEvents(std::vector<glamora::InputEvent>& out) override { m_headless.pollEvents(out); }
    void startTextInput(glamora::RectF fieldRect) override { m_headless.startTextInput(fieldRect); }
    void stopTextInput() override { m_headless.stopTextInput(); }
    bool openUrl(const std::string& url) override { return m_headless.openUrl(url); }

    glamora::HeadlessBackend& headless() { return m_headless; }

private:
    // Forwards to SDL's software renderer, drawing only on capture.
    class OnDemandRenderer : public glamora::Renderer {
    public:
        explicit OnDemandRenderer(ScriptBackend& owner) : m_owner(owner) {}
        glamora::TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) override;
        void unloadTexture(glamora::TextureId id) override;
        void render(const glamora::DrawList& list) override { m_last = &list; }
        bool capture(const std::string& path) override;
        glamora::Vec2 measureText(std::string_view text, const glamora::TextStyle& style, float wrapWidth) override;

    private:
        glamora::Renderer* target();
        ScriptBackend& m_owner;
        const glamora::DrawList* m_last = nullptr;
    };

    glamora::HeadlessBackend m_headless;
    std::unique_ptr<glamora::SdlBackend> m_sdl;  // null when SDL could not start: then no pictures
    OnDemandRenderer m_renderer{*this};
};
