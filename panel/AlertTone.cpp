#include "panel/AlertTone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <cstdarg>

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(QUIV_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The rest of the tone's time, where the sound device could not give the tone itself.
void waitUntil(Clock::time_point end) {
    // On Windows a sleep may end a clock tick early; the tone still lasts its whole time.
    while (Clock::now() < end)
        std::this_thread::sleep_until(end);
}

#if defined(QUIV_HAVE_ALSA)
// ALSA prints its own complaints about missing cards on stderr; a machine without sound is
// normal here and must stay silent.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

struct SystemTone::Device {
#if defined(QUIV_HAVE_ALSA)
    static constexpr unsigned kRate = 48000;
    snd_pcm_t* pcm = nullptr;
    std::vector<short> samples;

    ~Device() {
        if (pcm)
            snd_pcm_close(pcm);
    }

    bool open(const std::string& name) {
        snd_lib_error_set_handler(quietAlsa);
        // Non-blocking open: a device held by another program fails at once instead of waiting.
        if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm = nullptr;
            return false;
        }
        if (snd_pcm_nonblock(pcm, 0) < 0 ||
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                               50000) < 0) {
            snd_pcm_close(pcm);
            pcm = nullptr;
            return false;
        }
        // One tone, with 5 ms ramps so that it starts and ends without a click.
        const unsigned count = kRate * kDurationMs / 1000;
        const unsigned ramp = kRate * 5 / 1000;
        samples.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const double edge = std::min({1.0, double(i) / ramp, double(count - 1 - i) / ramp});
            samples[i] =
                short(0.3 * 32767 * edge * std::sin(2 * M_PI * kFrequencyHz * double(i) / kRate));
        }
        return true;
    }

    // Writes the tone and waits until it has been played. False when the device failed.
    bool play() {
        if (snd_pcm_prepare(pcm) < 0)
            return false;
        const short* next = samples.data();
        snd_pcm_uframes_t left = samples.size();
        while (left > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, next, left);
            if (written < 0) {
                if (snd_pcm_recover(pcm, int(written), 1) < 0)
                    return false;
                continue;
            }
            next += written;
            left -= snd_pcm_uframes_t(written);
        }
        return snd_pcm_drain(pcm) >= 0;
    }
#else
    bool open(const std::string&) {
        return false;
    }
    bool play() {
        return false;
    }
#endif
};

SystemTone::SystemTone(std::string device) : deviceName_(std::move(device)) {}

SystemTone::~SystemTone() = default;

bool SystemTone::hasDevice() const {
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

bool SystemTone::open() {
#if defined(Q_OS_WIN)
    return true;
#else
    std::lock_guard lock(mutex_);
    openOnce();
    return device_ != nullptr;
#endif
}

void SystemTone::openOnce() {
    if (tried_)
        return;
    tried_ = true;
    auto device = std::make_unique<Device>();
    if (device->open(deviceName_))
        device_ = std::move(device);
}

void SystemTone::TocarSom() {
    std::lock_guard lock(mutex_);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kDurationMs);
#if defined(Q_OS_WIN)
    Beep(kFrequencyHz, kDurationMs);
#else
    openOnce();
    // A device that fails while playing is given up: later tones keep the timing silently.
    if (device_ && !device_->play())
        device_.reset();
#endif
    waitUntil(end);
}

TonePlayer::TonePlayer(AlertTone& sound) : sound_(sound), thread_([this] { run(); }) {}

TonePlayer::~TonePlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void TonePlayer::TocarSom() {
    {
        std::lock_guard lock(mutex_);
        if (owed_ >= kMostOwed)
            return;  // merged into the tones already owed
        ++owed_;
    }
    wake_.notify_one();
}

int TonePlayer::owed() const {
    std::lock_guard lock(mutex_);
    return owed_;
}

void TonePlayer::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || owed_ > 0; });
            if (stopping_)
                return;
        }
        sound_.TocarSom();
        std::lock_guard lock(mutex_);
        --owed_;
    }
}
