#pragma once
// A few worker threads that read and decode atlas pages, so the pages a screen needs decode side by side and the
// main thread only uploads them. Jobs run in the order posted; the destructor lets running jobs finish and drops
// the ones not yet started.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace glamora {

class PageLoader {
public:
    // workers 0: as many as the machine has cores, at most four (each page being decoded holds its pixels twice).
    // atExit runs on each worker as it ends (the decoder's per-thread state).
    explicit PageLoader(std::function<void()> atExit = {}, unsigned workers = 0);
    ~PageLoader();
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;

    void post(std::function<void()> job);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::function<void()> m_atExit;
    std::vector<std::thread> m_threads;
};

}  // namespace glamora
