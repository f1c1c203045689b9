#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <optional>

#include "link/Frames.h"

// The device's side of the frames: finding the panel's 26-byte requests in a byte stream and
// composing the 35-byte status frame. Both layouts are defined once, in link/Frames.h.

// A request read off the connection: what link/Frames.h parses out of it, and its bytes for
// tracing.
struct DeviceRequest : ParsedRequest {
    QByteArray raw;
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

using StatusFrame = std::array<char, kStatusFrameSize>;

// A status frame as the simulator sends it. The bytes the panel does not read are filled with
// fixed, plausible values: offsets 2 .. 8 carry the device tag "QUIVKOR", offsets 10 and 27 a
// "0", offsets 29 .. 33 the device's own serial number. `channels` has bit n - 1 for channel n.
StatusFrame buildStatusFrame(char kind, char model, quint16 channels, bool serialError,
                             QByteArrayView serial);
