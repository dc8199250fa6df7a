// One game per save folder: the lock is held by one process at a time, goes with a killed
// process, and is not handed on to the programs the game starts (a browser for a link).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/SaveLock.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace host {
namespace {

using State = SaveLock::State;

TEST(SaveLock, OneHolderAtATime) {
    engine::test::TempDir dir;
    SaveLock first, second;
    EXPECT_EQ(first.take(dir.path()), State::Held);
    EXPECT_EQ(second.take(dir.path() + "/"), State::InUse);
    first.release();
    EXPECT_EQ(second.take(dir.path()), State::Held);
    EXPECT_TRUE(std::filesystem::exists(dir.file(SaveLock::kFileName)));
    // Another folder is another save.
    engine::test::TempDir other;
    EXPECT_EQ(first.take(other.path()), State::Held);
}

TEST(SaveLock, AFolderThatCannotHoldTheLockFileLocksNothing) {
    engine::test::TempDir dir;
    SaveLock lock;
    EXPECT_EQ(lock.take(dir.file("missing")), State::Unavailable);
}

TEST(SaveLock, AKilledHolderLeavesNoStaleLock) {
    engine::test::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveLock lock;
        const char held = lock.take(dir.path()) == State::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    SaveLock mine;
    EXPECT_EQ(mine.take(dir.path()), State::InUse);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(mine.take(dir.path()), State::Held);
}

TEST(SaveLock, ProgramsTheGameStartsDoNotKeepIt) {
    engine::test::TempDir dir;
    SaveLock lock;
    ASSERT_EQ(lock.take(dir.path()), State::Held);
    pid_t sleeper = -1;
    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("5"), nullptr};
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.release();
    SaveLock next;
    EXPECT_EQ(next.take(dir.path()), State::Held);
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

}  // namespace
}  // namespace host
