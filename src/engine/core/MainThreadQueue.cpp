/*
 * Keeps one mutex-guarded list that post appends to and drain takes over whole.
 */
#include "engine/core/MainThreadQueue.h"

namespace glamora {

std::mutex MainThreadQueue::s_mutex;
std::vector<std::function<void()>> MainThreadQueue::s_pending;
std::function<void()> MainThreadQueue::s_wake;

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(s_mutex);
    s_pending.push_back(std::move(work));
    if (s_wake) s_wake();
}

bool MainThreadQueue::empty() {
    std::lock_guard lock(s_mutex);
    return s_pending.empty();
}

void MainThreadQueue::setWaker(std::function<void()> wake) {
    std::lock_guard lock(s_mutex);
    s_wake = std::move(wake);
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(s_mutex);
        // The work runs after the lock is released, so an item may itself call post; what it posts
        // waits for the next drain.
        work.swap(s_pending);
    }
    for (auto& w : work) w();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(s_mutex);
    s_pending.clear();
}

}  // namespace glamora
