#pragma once
// The system's own answer to "is there a network": GLib's network monitor, which follows NetworkManager over D-Bus
// where it runs and the kernel's routing table (netlink) elsewhere. There is a network when the system has a
// route to the outside (a default route); a machine whose only network is its loopback is offline.
#include <memory>
#include <mutex>
#include <optional>

struct _GMainContext;
struct _GNetworkMonitor;

namespace glamora {

class SystemNetwork {
public:
    // nullptr when the system offers no monitor.
    static std::unique_ptr<SystemNetwork> open();
    ~SystemNetwork();
    SystemNetwork(const SystemNetwork&) = delete;
    SystemNetwork& operator=(const SystemNetwork&) = delete;

    // Takes in the changes the system has announced since the last call, then answers (any thread).
    bool available();

private:
    SystemNetwork(_GMainContext* context, _GNetworkMonitor* monitor) : m_context(context), m_monitor(monitor) {}
    std::mutex m_mutex;
    _GMainContext* m_context;
    _GNetworkMonitor* m_monitor;
    std::optional<bool> m_last;  // the answer last given, to log each change once
};

}  // namespace glamora
