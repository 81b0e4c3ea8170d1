#pragma once
// A platform with no window and no sound device, for tests, scenario scripts and the headless demo: the renderer
// and audio keep what was asked of them, input events come from a script (pushEvent), text input, opened
// addresses and copied text are recorded.
#include <string>
#include <vector>

#include "backend/headless/HeadlessAudio.h"
#include "backend/headless/HeadlessRenderer.h"
#include "engine/device/Backend.h"

namespace glamora {

class HeadlessBackend final : public Backend {
public:
    Renderer& renderer() override { return m_renderer; }
    Audio& audio() override { return m_audio; }
    void pollEvents(std::vector<InputEvent>& out) override;
    void startTextInput(RectF fieldRect) override;
    void stopTextInput() override;
    bool openUrl(const std::string& url) override;
    bool copyText(const std::string& text) override {
        m_copied = text;
        return true;
    }

    // Queues an event for the next frame's poll.
    void pushEvent(InputEvent event) { m_events.push_back(std::move(event)); }
    HeadlessRenderer& headlessRenderer() { return m_renderer; }
    HeadlessAudio& headlessAudio() { return m_audio; }
    const HeadlessRenderer& headlessRenderer() const { return m_renderer; }
    const HeadlessAudio& headlessAudio() const { return m_audio; }
    bool textInputActive() const { return m_textInput; }
    const std::vector<std::string>& openedUrls() const { return m_urls; }
    const std::string& copiedText() const { return m_copied; }

private:
    HeadlessRenderer m_renderer;
    HeadlessAudio m_audio;
    std::vector<InputEvent> m_events;
    bool m_textInput = false;
    std::vector<std::string> m_urls;
    std::string m_copied;
};

}  // namespace glamora
