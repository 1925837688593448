#pragma once
// The worker threads of the cycle's detection pass: Run hands out the tasks
// 0 .. count - 1 to the workers and to the calling thread and returns when
// every task is done. Hand-out and completion go through one std::mutex, so
// whatever a task wrote is visible to the caller after Run (and to the
// thread sanitizer, which sees the standard library's locks).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DetectPool {
public:
    // threads counts the calling thread: threads - 1 workers are started.
    explicit DetectPool(int threads);
    ~DetectPool();
    DetectPool(const DetectPool&) = delete;
    DetectPool& operator=(const DetectPool&) = delete;

    int threads() const { return int(workers_.size()) + 1; }
    void Run(int count, const std::function<void(int)>& task);

private:
    void Work();
    // Takes and runs tasks until none is left to take; lock is held on entry
    // and on return.
    void Drain(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* task_ = nullptr;
    int next_ = 0;
    int count_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};
