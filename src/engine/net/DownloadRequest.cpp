/*
 * Ends a request; cancel() leaves a finished one alone, so a late call cannot wipe its bytes.
 */
#include "engine/net/DownloadRequest.h"

namespace glamora {

void DownloadRequest::cancel() {
    if (!m_done) finish("cancelled: " + m_url);
}

void DownloadRequest::finish(std::string error) {
    m_done = true;
    m_progress = 1.0f;
    m_error = std::move(error);
    if (!m_error.empty()) m_bytes.clear();
}

}  // namespace glamora
