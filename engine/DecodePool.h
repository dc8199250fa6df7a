#pragma once
// A few worker threads that decode PNG files, so the pictures a screen asks for in a row
// are decoded side by side while the screen goes on building. Each job owns its bytes and
// touches nothing else; what is asked for first is decoded first.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Image.h"

namespace engine {

class DecodePool {
public:
    static DecodePool& instance();
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    std::future<DecodedPicture> decode(std::vector<uint8_t> bytes);

private:
    DecodePool() = default;
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<DecodedPicture()>> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace engine
