#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The alert sound TocarSom: one 1000 Hz tone of 100 ms. Behind a small interface so that tests
// and benchmarks count tones instead of hearing them. SystemTone returns when its tone has
// ended; TonePlayer returns at once and plays it on a thread of its own.
class AlertTone {
  public:
    virtual ~AlertTone() = default;
    virtual void TocarSom() = 0;
};

// The machine's own tone. Windows: Beep(1000, 100). Linux: a 1000 Hz sine written to an ALSA
// playback device (the default one), opened at the first tone and kept open between tones.
// Where no sound device opens, the call waits the tone's 100 ms instead, so the timing of the
// caller stays the same; the tone itself reports nothing (open() lets the program tell the
// operator once).
// Tones never overlap: a call from another thread waits until the current tone has ended.
class SystemTone final : public AlertTone {
  public:
    static constexpr int kFrequencyHz = 1000;
    static constexpr int kDurationMs = 100;

    explicit SystemTone(std::string device = "default");
    ~SystemTone() override;

    void TocarSom() override;
    // Whether a sound device was opened (after the first tone).
    bool hasDevice() const;
    // Opens the sound device now unless that was tried already, and says whether one is open,
    // so that the operator can be told at start that tones cannot be played. Always true on
    // Windows, whose beep needs no device of ours.
    bool open();

  private:
    struct Device;
    void openOnce();  // with mutex_ held
    std::string deviceName_;
    std::unique_ptr<Device> device_;
    bool tried_ = false;
    mutable std::mutex mutex_;
};

// Plays tones on a thread of its own, one after the other, on a sound that blocks for its
// tone (SystemTone): asking for a tone never waits for one, so a frame with sixteen alerting
// inputs does not hold the screen for 1.6 s. What is owed is bounded: at most kMostOwed tones,
// the one playing included, which is one receive tick (300 ms) of sound; a tone asked for while
// that many are owed is merged into the last one. Frames come at most once a tick, so an input
// that stays active keeps the alert sounding, and a silenced input stops being heard within a
// tick.
class TonePlayer final : public AlertTone {
  public:
    static constexpr int kMostOwed = 3;

    explicit TonePlayer(AlertTone& sound);
    // Lets the tone playing end; tones still owed are dropped.
    ~TonePlayer() override;

    void TocarSom() override;  // returns at once
    // Tones asked for and not yet ended, the one playing included.
    int owed() const;

  private:
    void run();

    AlertTone& sound_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    int owed_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: started once everything it uses exists
};

// Counts the tones instead of sounding them.
class ToneRecorder final : public AlertTone {
  public:
    void TocarSom() override { ++count; }
    int count = 0;
};
