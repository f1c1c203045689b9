#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <optional>

#include "link/Frames.h"

// The device's side of the frames: reading the panel's 26-byte requests out of a byte stream
// and composing the 35-byte status frame. The panel's side is in link/Frames.h.

struct DeviceRequest {
    enum class Kind { Poll, OutputState, Command };
    Kind kind = Kind::Poll;
    int function = 0;   // 12, 13 or 14 for a command
    int output = 0;     // 1 .. 16 for a command
    int timeField = 0;  // pulse length in 25 ms units, as sent
    QByteArray serial;  // the five bytes at offsets 20 .. 24
    QByteArray raw;     // the whole request, for tracing
};

// Collects bytes from the connection and hands out complete requests. Bytes before a "<" are
// skipped; a 26-byte run from a "<" that is not a request we know is dropped one "<" at a time,
// so a real request right behind a stray "<" is still found. Holds at most one partial
// request, whatever the peer sends.
class RequestReader {
  public:
    void feed(QByteArrayView bytes);
    std::optional<DeviceRequest> next();
    // Bytes skipped or dropped since the last call; for tracing.
    QByteArray takeDiscarded();
    void clear();

  private:
    QByteArray pending_;
    QByteArray discarded_;
};

// Parses one 26-byte run starting at "<"; nullopt when it is not a request.
std::optional<DeviceRequest> parseRequest(QByteArrayView bytes);

using StatusFrame = std::array<char, kStatusFrameSize>;

// A status frame as the simulator sends it. The bytes the panel does not read are filled with
// fixed, plausible values: offsets 2 .. 8 carry the device tag "QUIVKOR", offsets 10 and 27 a
// "0", offsets 29 .. 33 the device's own serial number. `channels` has bit n - 1 for channel n.
StatusFrame buildStatusFrame(char kind, char model, quint16 channels, bool serialError,
                             QByteArrayView serial);
