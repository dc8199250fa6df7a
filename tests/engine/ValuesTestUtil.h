#pragma once
// Small helpers shared by the value, file and bridge tests.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "tests/support/TempDir.h"

namespace values_test {

// Captures log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Fails the test when it leaves objects alive after the pool drains.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AutoreleasePool::instance().drain();
        live_ = engine::Ref::liveObjects();
    }
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        EXPECT_EQ(engine::Ref::liveObjects(), live_) << "objects leaked";
    }

private:
    long live_ = 0;
};

using TempDir = engine::test::TempDir;

}  // namespace values_test
