#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "panel/AlertTone.h"

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A device that does not exist stands for a machine without sound: the tone still takes its
// 100 ms, so that the caller's timing does not depend on the sound card.
TEST(AlertTone, WithoutDeviceKeepsTheTiming) {
    SystemTone tone("quiv_no_such_device");
    const Clock::time_point start = Clock::now();
    tone.TocarSom();
    tone.TocarSom();
    const long took = msSince(start);
    EXPECT_FALSE(tone.hasDevice());
    EXPECT_GE(took, 200);
    EXPECT_LT(took, 400);
}

// Two callers at once: the second tone starts when the first has ended.
TEST(AlertTone, TonesNeverOverlap) {
    SystemTone tone("quiv_no_such_device");
    const Clock::time_point start = Clock::now();
    std::thread other([&] { tone.TocarSom(); });
    tone.TocarSom();
    other.join();
    EXPECT_GE(msSince(start), 200);
}

}  // namespace
