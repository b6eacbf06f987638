#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A second holder, in this process as in another, waits for the time it was given
// and then goes without; the holder keeps the lock all the while.
TEST(FileLockTest, HeldLockKeepsASecondHolderOutForTheWaitOnly) {
  ScratchFolder folder;
  std::wstring name = folder / L"jvmuserargs.cfg.lock";
  FileLock first = FileLock::Acquire(name, 0);
  ASSERT_TRUE(first.held());
  EXPECT_EQ(0u, first.systemError());

  Clock::time_point start = Clock::now();
  FileLock second = FileLock::Acquire(name, 300);
  long long waited = MillisecondsSince(start);
  EXPECT_FALSE(second.held());
  EXPECT_TRUE(second.waitedOut());
  EXPECT_NE(0u, second.systemError());
  EXPECT_GE(waited, 290);
  EXPECT_LT(waited, 5000);
  EXPECT_FALSE(FileLock::Acquire(name, 0).held());
}

TEST(FileLockTest, WaitingHolderGetsTheLockOnceItIsReleased) {
  ScratchFolder folder;
  std::wstring name = folder / L"jvmuserargs.cfg.lock";
  FileLock first = FileLock::Acquire(name, 0);
  ASSERT_TRUE(first.held());
  std::thread releaser([&first] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.Release();
  });
  Clock::time_point start = Clock::now();
  FileLock second = FileLock::Acquire(name, 20000);
  long long waited = MillisecondsSince(start);
  releaser.join();
  EXPECT_TRUE(second.held());
  EXPECT_GE(waited, 150);
  EXPECT_LT(waited, 20000);
  EXPECT_TRUE(FileExists(name));
  // Released, the lock leaves no file behind and is there for the next holder.
  second.Release();
  EXPECT_FALSE(FileExists(name));
  EXPECT_TRUE(FileLock::Acquire(name, 0).held());
}

// No folder, no lock file: waiting would not make one.
TEST(FileLockTest, MissingFolderFailsAtOnce) {
  ScratchFolder folder;
  Clock::time_point start = Clock::now();
  FileLock lock = FileLock::Acquire(folder / L"missing\\jvmuserargs.cfg.lock", 20000);
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.waitedOut());
  EXPECT_NE(0u, lock.systemError());
  EXPECT_LT(MillisecondsSince(start), 10000);
}

}  // namespace
