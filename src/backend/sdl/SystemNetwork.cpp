#include "backend/sdl/SystemNetwork.h"

namespace glamora {

#ifdef __ANDROID__
// The phone build asks the system through its own provider (it has no GLib).
std::unique_ptr<SystemNetwork> SystemNetwork::open() {
    return nullptr;
}
SystemNetwork::~SystemNetwork() = default;
bool SystemNetwork::available() {
    return true;
}
#else
}  // namespace glamora

#include <gio/gio.h>

#include "engine/core/Log.h"

namespace glamora {

std::unique_ptr<SystemNetwork> SystemNetwork::open() {
    // The monitor delivers the system's changes to the context it was made in: a context of the game's own, which
    // available() drains, so no GLib main loop has to run.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    g_main_context_pop_thread_default(context);
    if (!monitor) {
        g_main_context_unref(context);
        return nullptr;
    }
    g_object_ref(monitor);
    return std::unique_ptr<SystemNetwork>(new SystemNetwork(context, monitor));
}

SystemNetwork::~SystemNetwork() {
    g_object_unref(m_monitor);
    g_main_context_unref(m_context);
}

bool SystemNetwork::available() {
    std::lock_guard lock(m_mutex);
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    const bool now = g_network_monitor_get_network_available(m_monitor);
    if (now != m_last) Log::info(now ? "network: the system has a network" : "network: the system has no network");
    m_last = now;
    return now;
}
#endif

}  // namespace glamora
