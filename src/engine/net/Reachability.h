#pragma once
// Whether the network can be reached, as the platform says, with an offline switch (the --offline flag, scenario
// scripts, a player testing the game without a network). With no provider the answer is "reachable" (the download
// itself reports what went wrong); a game in a window installs one that asks the system (backend/sdl/SystemNetwork
// on the desktop).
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
