/*
 * The offline switch is asked first; without a provider the network counts as reachable.
 */
#include "engine/net/Reachability.h"

namespace glamora {

bool Reachability::isReachable() const {
    if (m_offline) return false;
    return m_provider ? m_provider() : true;
}

void Reachability::setProvider(Provider provider) {
    m_provider = std::move(provider);
}

}  // namespace glamora
