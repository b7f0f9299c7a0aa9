// Peer I/O off the key path: one worker thread per link runs its jobs in
// order from a small queue, so that the display loop never waits for a
// rotator or a radio and keys are answered whatever the peer does.
//
// Virtual time (the headless front-end) moves only while the program idles;
// so that a run stays repeatable, every idle step there first lets the
// links finish what they were given (each exchange is bounded in time):
// seen from the program, an exchange then takes no virtual time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class LinkWorker {
public:
    explicit LinkWorker(std::size_t capacity = 4);
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // Queues a job; false (nothing queued) when `capacity` jobs wait.
    bool post(std::function<void()> job);
    // Jobs queued or running.
    bool busy() const;
    // Waits until no job is queued or running; false when `milliseconds`
    // passed first.
    bool wait_idle(int milliseconds) const;

private:
    void run();
    std::size_t capacity_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool running_job_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// Waits until every link worker is idle, at most `milliseconds`.
void wait_for_links(int milliseconds);

}  // namespace platform
