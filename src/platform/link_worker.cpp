/*
 * Runs each LinkWorker's jobs on its own thread: post appends to a bounded queue under the shared
 * State's mutex, run takes jobs one at a time and runs them with the lock released, and the
 * changed condition wakes both the thread and wait_idle. The worker and its thread each hold the
 * State through a shared_ptr, so a thread detached mid-job keeps it after the worker is gone. A
 * registry of live workers lets wait_for_links wait on all of them.
 */
#include "platform/link_worker.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform {
namespace {

// The workers alive, for wait_for_links.
std::mutex& registry_mutex() {
    static std::mutex m;
    return m;
}
// Guarded by registry_mutex; workers add themselves when constructed and remove themselves when
// destroyed.
std::vector<LinkWorker*>& registry() {
    static std::vector<LinkWorker*> workers;
    return workers;
}

}  // namespace

LinkWorker::LinkWorker(std::size_t capacity) : capacity_(capacity), state_(std::make_shared<State>()) {
    thread_ = std::thread(run, state_);
    std::lock_guard<std::mutex> lock(registry_mutex());
    registry().push_back(this);
}

LinkWorker::~LinkWorker() {
    {
        std::lock_guard<std::mutex> lock(registry_mutex());
        auto& r = registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
        state_->jobs.clear();
        running = state_->running_job;
    }
    state_->changed.notify_all();
    if (!thread_.joinable()) return;
    // A running job makes the destructor detach rather than join, so it never waits for a peer;
    // the thread sees stopping once that job ends and returns.
    if (running) thread_.detach();
    else thread_.join();
}

bool LinkWorker::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->jobs.size() >= capacity_) return false;
        state_->jobs.push_back(std::move(job));
    }
    state_->changed.notify_all();
    return true;
}

bool LinkWorker::busy() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->running_job || !state_->jobs.empty();
}

bool LinkWorker::wait_idle(int milliseconds) const {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // Stopping also ends the wait, so nobody waits on a worker being destroyed.
    return s.changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&s] { return s.stopping || (!s.running_job && s.jobs.empty()); });
}

void LinkWorker::run(std::shared_ptr<State> state) {
    State& s = *state;
    std::unique_lock<std::mutex> lock(s.mutex);
    while (true) {
        s.changed.wait(lock, [&s] { return s.stopping || !s.jobs.empty(); });
        if (s.stopping) return;
        // The job is moved out and run without the lock, so post and busy do not wait for it.
        std::function<void()> job = std::move(s.jobs.front());
        s.jobs.pop_front();
        s.running_job = true;
        lock.unlock();
        job();
        // Destroying the job before relocking releases what it captured outside the lock.
        job = nullptr;
        lock.lock();
        s.running_job = false;
        s.changed.notify_all();
    }
}

// One deadline is shared by all workers, and the registry stays locked throughout, so no worker is
// destroyed while it is waited on.
void wait_for_links(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::lock_guard<std::mutex> lock(registry_mutex());
    for (LinkWorker* w : registry()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        w->wait_idle(static_cast<int>(std::max<long long>(0, left.count())));
    }
}

}  // namespace platform
