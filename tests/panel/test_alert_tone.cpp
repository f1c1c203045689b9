#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "panel/AlertTone.h"
#include "tests/link/LinkFixture.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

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
#ifndef Q_OS_WIN
    // Windows plays the tone with Beep, which needs no device to be opened.
    EXPECT_FALSE(tone.hasDevice());
    EXPECT_FALSE(tone.open());  // what the program tells the operator at start
#endif
    EXPECT_GE(took, 200);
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

// A sound whose tones last until the test lets them end; it counts the tones begun and ended.
class HeldSound : public AlertTone {
  public:
    void TocarSom() override {
        std::unique_lock lock(mutex_);
        ++begun;
        // Bounded, so that a player that never lets go fails the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        ++ended;
        changed_.notify_all();
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Waits (at most a few seconds) until `count` tones have ended.
    bool awaitEnded(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return ended >= count; });
    }
    std::atomic<int> begun = 0;
    std::atomic<int> ended = 0;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

// The link against the simulator, its tones played by a TonePlayer on a held sound.
class TonePlaying : public LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        view.onTone = [this] { player.TocarSom(); };
    }
    void TearDown() override { sound.release(); }

    HeldSound sound;
    TonePlayer player{sound};
};

#ifdef Q_OS_WIN
// The tone itself on Windows: Beep returns, whether or not the machine can sound it (Wine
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
    EXPECT_GE(call, 100);
}
#endif

}  // namespace

// Sixteen active alerting inputs in one frame used to hold the screen for 1.6 s. The receive
// tick now returns while the first tone is still sounding; what is owed stays bounded, and the
// tones asked for keep their channel order.
TEST_F(TonePlaying, AFrameWithSixteenAlertingInputsDoesNotWaitForItsTones) {
    connectSite();
    for (int n = 1; n <= kChannels; ++n) {
        site.Esom[n] = true;
        sim.setInput(n, true);
    }
    requestAndReceive();
    view.calls.clear();
    nextFrame();  // an input frame: every input active and alerting

    EXPECT_EQ(sound.ended, 0) << "the tick waited for a tone";
    EXPECT_EQ(player.owed(), TonePlayer::kMostOwed);
    QStringList asked;
    for (int i = 1; i < view.calls.size(); ++i)
        if (view.calls[i] == "tone")
            asked << view.calls[i - 1];  // the item shown right before the tone
    ASSERT_EQ(asked.size(), kChannels);
    EXPECT_EQ(asked.first(), "E1:on");
    EXPECT_EQ(asked.last(), "E16:on");

    sound.release();
    EXPECT_TRUE(sound.awaitEnded(TonePlayer::kMostOwed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.owed() == 0; }, 1000));
    EXPECT_EQ(sound.begun, TonePlayer::kMostOwed);  // the rest merged, not queued
    // The inputs still active: the next frame sounds the alert again.
    nextFrame();
    EXPECT_TRUE(sound.awaitEnded(TonePlayer::kMostOwed + 1));
}
