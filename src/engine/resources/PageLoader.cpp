/*
 * Runs posted jobs on worker threads that share one queue guarded by m_mutex. post() queues a job
 * and wakes one worker; the destructor sets m_stopping, empties the queue, wakes every worker and
 * joins them.
 */
#include "engine/resources/PageLoader.h"

#include <algorithm>

namespace glamora {

PageLoader::PageLoader(std::function<void()> atExit, unsigned workers) : m_atExit(std::move(atExit)) {
    // hardware_concurrency() may return 0 when it cannot tell, so the lower bound keeps one
    // worker; 16 cores give 4.
    if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < workers; ++i) m_threads.emplace_back([this] { work(); });
}

PageLoader::~PageLoader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void PageLoader::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void PageLoader::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    if (m_atExit) m_atExit();
}

}  // namespace glamora
