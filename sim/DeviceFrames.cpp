#include "sim/DeviceFrames.h"

#include <cstring>

namespace {

bool allDigits(QByteArrayView bytes) {
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int number(QByteArrayView digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::optional<DeviceRequest> parseRequest(QByteArrayView bytes) {
    if (bytes.size() != kRequestFrameSize || !bytes.startsWith("<QUIVKOR") || bytes[25] != '>')
        return std::nullopt;
    DeviceRequest request;
    const QByteArrayView body = bytes.sliced(8, 12);
    if (body == "900000000000") {
        request.kind = DeviceRequest::Kind::Poll;
    } else if (body == "030100000000") {
        request.kind = DeviceRequest::Kind::OutputState;
    } else if (body.startsWith("030") && allDigits(body.sliced(3)) && body.sliced(10) == "00") {
        request.kind = DeviceRequest::Kind::Command;
        request.function = number(body.sliced(3, 2));
        request.output = number(body.sliced(5, 2));
        request.timeField = number(body.sliced(7, 3));
        if (request.function < 12 || request.function > 14 || request.output < 1 ||
            request.output > kChannels)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    request.serial = bytes.sliced(20, 5).toByteArray();
    request.raw = bytes.toByteArray();
    return request;
}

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
        if (start > 0) {
            discarded_.append(pending_.left(start));
            pending_.remove(0, start);
        }
        if (pending_.size() < kRequestFrameSize)
            return std::nullopt;
        std::optional<DeviceRequest> request =
            parseRequest(QByteArrayView(pending_).first(kRequestFrameSize));
        if (request) {
            pending_.remove(0, kRequestFrameSize);
            return request;
        }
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
    frame.fill('0');
    frame[kStartOffset] = '<';
    frame[kKindOffset] = kind;
    std::memcpy(frame.data() + 2, "QUIVKOR", 7);
    frame[kModelOffset] = model;
    for (int i = 0; i < kChannels; ++i)
        frame[kChannelsOffset + i] = (channels >> i) & 1 ? '1' : '0';
    frame[kSerialErrorOffset] = serialError ? '1' : '0';
    std::memcpy(frame.data() + 29, serial.first(std::min<qsizetype>(serial.size(), 5)).data(),
                std::min<qsizetype>(serial.size(), 5));
    frame[kEndOffset] = '>';
    return frame;
}
