/*
 * Finds request frames in a byte stream and composes status frames. RequestReader collects bytes
 * in pending_; next() aligns the buffer on a '<', waits for a full frame, and either parses it or
 * drops that '<' and searches again. Every skipped or dropped byte goes to discarded_ until
 * takeDiscarded() hands it out. buildStatusFrame fills a fixed array field by field.
 */
#include "sim/DeviceFrames.h"

#include <cstring>

void RequestReader::feed(QByteArrayView bytes) {
    pending_.append(bytes);
}

std::optional<DeviceRequest> RequestReader::next() {
    for (;;) {
        const qsizetype start = pending_.indexOf('<');
        if (start < 0) {
            discarded_.append(pending_);
            pending_.clear();
            return std::nullopt;
        }
        // Everything before the first '<' is discarded, so pending_ always starts at a candidate
        // frame.
        if (start > 0) {
            discarded_.append(pending_.left(start));
            pending_.remove(0, start);
        }
        // A partial frame stays buffered until feed() brings the rest.
        if (pending_.size() < kRequestFrameSize)
            return std::nullopt;
        const QByteArrayView run = QByteArrayView(pending_).first(kRequestFrameSize);
        if (std::optional<ParsedRequest> parsed = parseRequest(run)) {
            DeviceRequest request;
            // Copies the parsed fields into the DeviceRequest's ParsedRequest base; only raw is
            // set apart.
            static_cast<ParsedRequest&>(request) = std::move(*parsed);
            request.raw = run.toByteArray();
            pending_.remove(0, kRequestFrameSize);
            return request;
        }
        // Only the '<' goes, so a real request starting inside the refused bytes is still found on
        // the next pass.
        discarded_.append('<');
        pending_.remove(0, 1);
    }
}

QByteArray RequestReader::takeDiscarded() {
    return std::exchange(discarded_, QByteArray());
}

void RequestReader::clear() {
    pending_.clear();
    discarded_.clear();
}

StatusFrame buildStatusFrame(char kind, char model, quint16 channels, bool serialError,
                             QByteArrayView serial) {
    StatusFrame frame;
    // Filling with '0' gives every byte not set below a '0', which is where offsets 10 and 27 get
    // theirs.
    frame.fill('0');
    frame[kStartOffset] = '<';
    frame[kKindOffset] = kind;
    std::memcpy(frame.data() + 2, kDeviceTag, sizeof kDeviceTag - 1);
    frame[kModelOffset] = model;
    // Bit i goes to channel i + 1: channels 0x0003 gives "11" followed by fourteen '0's.
    for (int i = 0; i < kChannels; ++i)
        frame[kChannelsOffset + i] = (channels >> i) & 1 ? '1' : '0';
    frame[kSerialErrorOffset] = serialError ? '1' : '0';
    // At most five serial bytes are copied; a shorter serial leaves the rest of that field as '0'.
    std::memcpy(frame.data() + 29, serial.first(std::min<qsizetype>(serial.size(), 5)).data(),
                std::min<qsizetype>(serial.size(), 5));
    frame[kEndOffset] = '>';
    return frame;
}
