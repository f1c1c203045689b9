#pragma once

#include <memory>
#include <mutex>
#include <string>

// The alert sound TocarSom: one 1000 Hz tone of 100 ms that returns when it has ended. Behind a
// small interface so that tests and benchmarks count tones instead of hearing them.
class AlertTone {
  public:
    virtual ~AlertTone() = default;
    virtual void TocarSom() = 0;
};

// The machine's own tone. Windows: Beep(1000, 100). Linux: a 1000 Hz sine written to an ALSA
// playback device (the default one), opened at the first tone and kept open between tones.
// Where no sound device opens, the call waits the tone's 100 ms instead, so the timing of the
// caller stays the same; nothing is reported, neither at the first call nor at later ones.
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

  private:
    struct Device;
    std::string deviceName_;
    std::unique_ptr<Device> device_;
    bool tried_ = false;
    mutable std::mutex mutex_;
};

// Counts the tones instead of sounding them.
class ToneRecorder final : public AlertTone {
  public:
    void TocarSom() override { ++count; }
    int count = 0;
};
