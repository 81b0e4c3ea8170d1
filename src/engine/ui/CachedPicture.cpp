/*
 * Numbers the pictures from one atomic counter, starting at 1.
 */
#include "engine/ui/CachedPicture.h"

#include <atomic>

namespace glamora {

namespace {
std::atomic<std::uint32_t> g_lastId{0};
}  // namespace

CachedPicture::CachedPicture() : m_id(++g_lastId) {}

}  // namespace glamora
