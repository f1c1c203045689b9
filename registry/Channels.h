#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <stdexcept>

// The channels of a QUIV-16E and the site table's columns for them, and the longest text each
// field of a site takes. One definition shared by the configuration editor, the site store,
// the panel and quiv16e-db.

// Inputs and outputs each: the device has 16 of both, numbered 1..16.
inline constexpr int kChannels = 16;

inline constexpr bool isChannel(int channel) {
    return channel >= 1 && channel <= kChannels;
}

// The 0-based position of `channel`; a number outside 1..16 is a fault of the caller.
inline std::size_t channelIndex(int channel) {
    if (!isChannel(channel))
        throw std::out_of_range("canal fora de 1..16");
    return static_cast<std::size_t>(channel - 1);
}

// Sixteen values indexed by channel number 1..16, as the device and the site table count them.
// A channel outside 1..16 is a programming error and raises std::out_of_range rather than
// touching a neighbour.
template <class T>
class ChannelArray {
  public:
    static constexpr int kChannels = ::kChannels;

    T& operator[](int channel) { return values_.at(index(channel)); }
    const T& operator[](int channel) const { return values_.at(index(channel)); }
    bool operator==(const ChannelArray&) const = default;

  private:
    static std::size_t index(int channel) { return channelIndex(channel); }
    std::array<T, kChannels> values_{};
};

// Column families of one channel; the channel number replaces %1 ("E5nf", "BT12t").
namespace channel_columns {
inline constexpr const char* kInputName = "E%1n";
inline constexpr const char* kInputNormallyClosed = "E%1nf";
inline constexpr const char* kInputSound = "E%1som";
inline constexpr const char* kOutputName = "BT%1n";
inline constexpr const char* kOutputPulse = "BT%1p";
inline constexpr const char* kOutputTime = "BT%1t";

// The column of `family` for `channel` (1..16).
inline QString of(const char* family, int channel) {
    return QString::fromLatin1(family).arg(channel);
}
}  // namespace channel_columns

// Longest texts of the site fields, as the editor's entries limit them while typing.
namespace field_limits {
inline constexpr int kSiteName = 20;     // site name
inline constexpr int kIp = 32;           // host name or IPv4 address
inline constexpr int kPort = 6;          // TCP port as typed
inline constexpr int kSerial = 5;        // module serial number
inline constexpr int kChannelName = 22;  // channel name
inline constexpr int kPulseTime = 4;     // pulse time, ms
}  // namespace field_limits
