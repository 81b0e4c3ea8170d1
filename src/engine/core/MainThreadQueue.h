#pragma once
// The only way into the main thread from another one: work posted here runs at the start of the next frame, in
// the order it was posted.
#include <functional>
#include <mutex>
#include <vector>

namespace glamora {

class MainThreadQueue {
public:
    static void post(std::function<void()> work);
    // Runs everything posted so far (called once per frame by the engine, on the main thread).
    static void drain();
    static void clear();
    static bool empty();
    // Called (on the posting thread) after each post, so that a main loop asleep between frames wakes for the work.
    static void setWaker(std::function<void()> wake);

private:
    static std::mutex s_mutex;
    static std::vector<std::function<void()>> s_pending;
    static std::function<void()> s_wake;
};

}  // namespace glamora
