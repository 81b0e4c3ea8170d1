/*
 * Counts unfinished jobs in s_pending under one mutex: creating a Job adds one, its first done
 * takes it off, and waitUntilIdle sleeps on s_idle until the count is zero.
 */
#include "engine/core/BackgroundWork.h"

#include <condition_variable>
#include <mutex>

namespace glamora {

namespace {

std::mutex s_mutex;
std::condition_variable s_idle;
std::size_t s_pending = 0;

}  // namespace

BackgroundWork::Job::Job() {
    std::lock_guard lock(s_mutex);
    ++s_pending;
}

void BackgroundWork::Job::done() {
    std::lock_guard lock(s_mutex);
    // m_pending is read under the lock, so done called from two threads, or again by the
    // destructor, lowers the count once.
    if (!m_pending) return;
    m_pending = false;
    if (--s_pending == 0) s_idle.notify_all();
}

void BackgroundWork::waitUntilIdle() {
    std::unique_lock lock(s_mutex);
    s_idle.wait(lock, [] { return s_pending == 0; });
}

std::size_t BackgroundWork::pendingCount() {
    std::lock_guard lock(s_mutex);
    return s_pending;
}

}  // namespace glamora
