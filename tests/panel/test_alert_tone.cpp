#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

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

#ifdef _WIN32
// The tone itself on Windows: Beep must return, whether or not the machine can sound it (Wine
// returns at once), and the panel's tone still lasts its 100 ms.
TEST(AlertTone, BeepReturnsAndTheToneLastsItsTime) {
    Clock::time_point start = Clock::now();
    Beep(1000, 100);
    const long beep = msSince(start);
    SystemTone tone;
    start = Clock::now();
    tone.TocarSom();
    const long call = msSince(start);
    std::printf("Beep(1000, 100): %ld ms; TocarSom: %ld ms\n", beep, call);
    EXPECT_LT(beep, 400);
    EXPECT_GE(call, 100);
    EXPECT_LT(call, 300);
}
#endif

}  // namespace
