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
std::vector<LinkWorker*>& registry() {
    static std::vector<LinkWorker*> workers;
    return workers;
}

}  // namespace

LinkWorker::LinkWorker(std::size_t capacity) : capacity_(capacity) {
    thread_ = std::thread([this] { run(); });
    std::lock_guard<std::mutex> lock(registry_mutex());
    registry().push_back(this);
}

LinkWorker::~LinkWorker() {
    {
        std::lock_guard<std::mutex> lock(registry_mutex());
        auto& r = registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool LinkWorker::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.size() >= capacity_) return false;
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
    return true;
}

bool LinkWorker::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_job_ || !jobs_.empty();
}

bool LinkWorker::wait_idle(int milliseconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return stopping_ || (!running_job_ && jobs_.empty()); });
}

void LinkWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        running_job_ = true;
        lock.unlock();
        job();
        lock.lock();
        running_job_ = false;
        changed_.notify_all();
    }
}

void wait_for_links(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::lock_guard<std::mutex> lock(registry_mutex());
    for (LinkWorker* w : registry()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        w->wait_idle(static_cast<int>(std::max<long long>(0, left.count())));
    }
}

}  // namespace platform
