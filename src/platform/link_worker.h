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
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class LinkWorker {
public:
    explicit LinkWorker(std::size_t capacity = 4);
    // Drops the jobs still queued. A job that is running (waiting for a
    // peer, at most an exchange's bound) is left to end on its own, so that
    // leaving a display never waits for a peer: jobs keep what they need in
    // objects they share, never in their poster.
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
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> jobs;
        bool running_job = false;
        bool stopping = false;
    };
    static void run(std::shared_ptr<State> state);
    std::size_t capacity_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Waits until every link worker is idle, at most `milliseconds`.
void wait_for_links(int milliseconds);

}  // namespace platform
