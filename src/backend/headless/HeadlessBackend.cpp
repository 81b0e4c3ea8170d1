/*
 * Hands queued events over in the order they were pushed, emptying the queue so none arrives
 * twice, and reports each address as opened.
 */
#include "backend/headless/HeadlessBackend.h"

namespace glamora {

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out) {
    for (auto& e : m_events) out.push_back(std::move(e));
    m_events.clear();
}

void HeadlessBackend::startTextInput(RectF) {
    m_textInput = true;
}

void HeadlessBackend::stopTextInput() {
    m_textInput = false;
}

bool HeadlessBackend::openUrl(const std::string& url) {
    m_urls.push_back(url);
    return true;
}

}  // namespace glamora
