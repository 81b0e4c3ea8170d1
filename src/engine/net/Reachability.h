#pragma once
// Whether the network can be reached, as the platform says, with an offline switch (the --offline flag, scenario
// scripts, a player testing the game without a network). On the desktop the platform answer is "reachable": the
// content server may well be on this machine, and the download itself reports what went wrong. A phone build
// installs a provider that asks the system.
#include <atomic>
#include <functional>

namespace glamora {

class Reachability {
public:
    using Provider = std::function<bool()>;

    bool isReachable() const;
    void setProvider(Provider provider);
    // While offline every download fails at once, whatever the platform says.
    void setOffline(bool offline) { m_offline = offline; }
    bool isOffline() const { return m_offline; }

private:
    Provider m_provider;
    std::atomic<bool> m_offline{false};
};

}  // namespace glamora
