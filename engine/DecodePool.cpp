#include "engine/DecodePool.h"

#include <algorithm>

namespace engine {

namespace {

// The machine may be shared and the frame thread has its own work: a few workers suffice.
constexpr unsigned kMostWorkers = 4;

}  // namespace

DecodePool& DecodePool::instance() {
    static DecodePool pool;
    return pool;
}

DecodePool::~DecodePool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // At exit nobody can ask for what is still waiting.
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

std::future<DecodedPicture> DecodePool::decode(std::vector<uint8_t> bytes) {
    std::packaged_task<DecodedPicture()> job([bytes = std::move(bytes)] {
        DecodedPicture out;
        if (!out.image.decodePng(bytes.data(), bytes.size(), &out.error) && out.error.empty()) {
            out.error = "decode error";
        }
        return out;
    });
    std::future<DecodedPicture> result = job.get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        // Workers are started as jobs come, up to the most.
        const unsigned most = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostWorkers);
        if (workers_.size() < most) workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
    return result;
}

void DecodePool::work() {
    while (true) {
        std::packaged_task<DecodedPicture()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace engine
