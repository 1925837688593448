#include "inspection/detectpool.h"

DetectPool::DetectPool(int threads)
{
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

DetectPool::~DetectPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void DetectPool::Run(int count, const std::function<void(int)>& task)
{
    if (count <= 0)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    next_ = 0;
    count_ = count;
    pending_ = count;
    wake_.notify_all();
    Drain(lock);
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
    count_ = 0;
}

void DetectPool::Drain(std::unique_lock<std::mutex>& lock)
{
    while (task_ && next_ < count_) {
        const int index = next_++;
        const std::function<void(int)>* task = task_;
        lock.unlock();
        (*task)(index);
        lock.lock();
        if (--pending_ == 0)
            done_.notify_all();
    }
}

void DetectPool::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (task_ && next_ < count_); });
        if (stop_)
            return;
        Drain(lock);
    }
}
