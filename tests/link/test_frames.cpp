/*
 * Pins the panel's request frames byte for byte and checks how incoming status frames are judged.
 * Requests are built for commands, status polls and output-state requests, and refused when an
 * input is out of range. Status frames are single-byte variations of one valid frame, checked for
 * which verdict wins when several bytes are wrong. Requests are also parsed back the way the
 * simulator reads them, so that builder and parser agree.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "link/Frames.h"

namespace {

// One request to build: its description, the frame the builder returned, and the exact text it
// must produce.
struct Requested {
    const char* what;
    RequestFrame quadro;
    const char* expected;  // nullptr: no frame may be built
};

}  // namespace

// The expected strings carry the pulse time in a three-digit field as milliseconds divided by 25,
// truncated. For example, 1000 gives 040, 124 gives 004, 125 gives 005, and 4000 gives 160. On and
// off frames put 000 there whatever time is passed.
TEST(Frames, RequestsAreByteExact) {
    const Requested cases[] = {
        {"output 7 on", buildCommandFrame(kFunctionOn, 7, 0, u"12345"),
         "<QUIVKOR03012070000012345>"},
        {"output 12 pulse 1000 ms", buildCommandFrame(kFunctionPulse, 12, 1000, u"12345"),
         "<QUIVKOR03014120400012345>"},
        {"output 3 on", buildCommandFrame(kFunctionOn, 3, 0, u"12345"),
         "<QUIVKOR03012030000012345>"},
        {"output 12 pulse 500 ms", buildCommandFrame(kFunctionPulse, 12, 500, u"12345"),
         "<QUIVKOR03014120200012345>"},
        {"pulse 100 ms", buildCommandFrame(kFunctionPulse, 1, 100, u"00001"),
         "<QUIVKOR03014010040000001>"},
        {"pulse 124 ms truncates", buildCommandFrame(kFunctionPulse, 1, 124, u"00001"),
         "<QUIVKOR03014010040000001>"},
        {"pulse 125 ms", buildCommandFrame(kFunctionPulse, 1, 125, u"00001"),
         "<QUIVKOR03014010050000001>"},
        {"pulse 4000 ms", buildCommandFrame(kFunctionPulse, 1, 4000, u"00001"),
         "<QUIVKOR03014011600000001>"},
        {"output 9 has a leading zero", buildCommandFrame(kFunctionOff, 9, 0, u"00001"),
         "<QUIVKOR03013090000000001>"},
        {"output 10", buildCommandFrame(kFunctionOn, 10, 0, u"00001"),
         "<QUIVKOR03012100000000001>"},
        {"on and off ignore the pulse time", buildCommandFrame(kFunctionOff, 16, 4000, u"00001"),
         "<QUIVKOR03013160000000001>"},
        {"status poll", buildStatusPoll(u"00017"), "<QUIVKOR90000000000000017>"},
        {"output-state request", buildOutputStateRequest(u"00017"), "<QUIVKOR03010000000000017>"},
        // A time the field cannot hold must not spill into the next field or turn into "-00":
        // 30000 ms would otherwise be cut from "1200" to "120".
        {"huge pulse held to the field", buildCommandFrame(kFunctionPulse, 2, 30000, u"00001"),
         "<QUIVKOR03014029990000001>"},
        {"negative pulse held to zero", buildCommandFrame(kFunctionPulse, 2, -100, u"00001"),
         "<QUIVKOR03014020000000001>"},
        // The serial goes out verbatim, whatever its length.
        {"short serial verbatim", buildStatusPoll(u"b:c"), "<QUIVKOR900000000000b:c>"},
        {"empty serial", buildOutputStateRequest(u""), "<QUIVKOR030100000000>"},
        {"non-Latin-1 serial character", buildStatusPoll(u"1\u20ac345"),
         "<QUIVKOR9000000000001?345>"},
        {"output 0", buildCommandFrame(kFunctionOn, 0, 0, u"00001"), nullptr},
        {"output 17", buildCommandFrame(kFunctionOn, 17, 0, u"00001"), nullptr},
        {"unknown function", buildCommandFrame(u"10", 1, 0, u"00001"), nullptr},
        {"serial too long", buildStatusPoll(QString(RequestFrame::kMaxSerial + 1, u'1')), nullptr},
    };
    // Each case is traced by its description, so a failing byte comparison names the request that
    // produced it.
    for (const Requested& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused build must be marked invalid and also yield no bytes, so nothing can be sent
        // by mistake.
        if (c.expected == nullptr) {
            EXPECT_FALSE(c.quadro.isValid());
            EXPECT_TRUE(c.quadro.bytes().isEmpty());
            continue;
        }
        EXPECT_EQ(c.quadro.bytes().toByteArray(), QByteArray(c.expected));
    }
}

// With a five-character serial, each of the three request kinds must reach the fixed request size.
// Even the largest pulse time and output 16 must not lengthen a frame.
TEST(Frames, FiveCharacterSerialsMakeTwentySixBytes) {
    EXPECT_EQ(buildCommandFrame(kFunctionPulse, 16, 9999, u"abcde").size, kRequestFrameSize);
    EXPECT_EQ(buildStatusPoll(u"00001").size, kRequestFrameSize);
    EXPECT_EQ(buildOutputStateRequest(u"00001").size, kRequestFrameSize);
}

namespace {

// A valid input frame with every channel off; cases change single bytes of it.
QByteArray statusFrame(std::initializer_list<std::pair<int, char>> bytes) {
    // The 35 bytes split into an 11-byte head, sixteen channel bytes at offsets 11 through 26, a
    // two-byte field, and a five-byte serial with the end byte.
    QByteArray f(
        "<EQUIVKOR30"
        "0000000000000000"
        "00"
        "00001>");
    // Cases overwrite single bytes at the named offsets; an empty list returns the valid all-off
    // input frame.
    for (const auto& [offset, value] : bytes)
        f[offset] = value;
    return f;
}

}  // namespace

// The order matters. A serial error outranks a wrong model and a bad end byte, and a wrong model
// outranks a bad end byte, so the frame is checked in that precedence. A frame one byte short or
// long is dropped.
TEST(Frames, StatusChecksComeInOrder) {
    ASSERT_EQ(statusFrame({}).size(), kStatusFrameSize);
    struct Case {
        const char* what;
        QByteArray frame;
        FrameVerdict expected;
    } const cases[] = {
        {"serial error first, even with a bad model and end byte",
         statusFrame({{kSerialErrorOffset, '1'}, {kModelOffset, '9'}, {kEndOffset, 'x'}}),
         FrameVerdict::SerialError},
        {"serial flag other than 1 is accepted", statusFrame({{kSerialErrorOffset, '2'}}),
         FrameVerdict::Inputs},
        {"wrong model before a bad end byte", statusFrame({{kModelOffset, '4'}, {kEndOffset, 'x'}}),
         FrameVerdict::WrongModel},
        {"bad end byte", statusFrame({{kEndOffset, ']'}}), FrameVerdict::Dropped},
        {"bad start byte", statusFrame({{kStartOffset, '#'}}), FrameVerdict::Dropped},
        {"input frame", statusFrame({}), FrameVerdict::Inputs},
        {"output frame", statusFrame({{kKindOffset, 'S'}}), FrameVerdict::Outputs},
        {"lower-case kind has no states", statusFrame({{kKindOffset, 'e'}}),
         FrameVerdict::NoStates},
        {"34 bytes", statusFrame({}).left(34), FrameVerdict::Dropped},
        {"36 bytes", statusFrame({}) + '>', FrameVerdict::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkStatusFrame(c.frame).verdict, c.expected);
    }
}

// Only the byte '1' marks a channel active. Zero, space and '2' all read as inactive, so there is
// no tolerance for other values.
TEST(Frames, OnlyTheByteOneIsAnActiveChannel) {
    // Inputs 1 and 16 sit at offsets 11 and 26; "0", " " and "2" are inactive.
    const FrameCheck r =
        checkStatusFrame(statusFrame({{11, '1'}, {12, '0'}, {13, ' '}, {14, '2'}, {26, '1'}}));
    ASSERT_EQ(r.verdict, FrameVerdict::Inputs);
    // All sixteen channels are checked, so a one-off error in offset mapping would show at either
    // end.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(r.active(n), n == 1 || n == 16) << "channel " << n;
}

// The simulator reads requests back with parseRequest: what the panel builds must come back as
// it was meant, and a run that is not exactly one of the three requests must not.
TEST(Frames, RequestsReadBackAsBuilt) {
    // Each case gives the expected parse, or nullopt when the bytes must not be accepted as any
    // request. A command case also names its function, output and pulse time; the other kinds
    // leave these at their defaults.
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<RequestKind> kind;  // nullopt: not a request
        QStringView function = {};
        int output = 0;
        int pulseMs = 0;
    } const cases[] = {
        {"status poll", buildStatusPoll(u"00017").bytes().toByteArray(), RequestKind::StatusPoll},
        {"output-state request", buildOutputStateRequest(u"00017").bytes().toByteArray(),
         RequestKind::OutputStateRequest},
        {"on", buildCommandFrame(kFunctionOn, 7, 0, u"00017").bytes().toByteArray(),
         RequestKind::Command, kFunctionOn, 7},
        {"off", buildCommandFrame(kFunctionOff, 16, 0, u"00017").bytes().toByteArray(),
         RequestKind::Command, kFunctionOff, 16},
        {"pulse 124 ms arrives as 100 ms",
         buildCommandFrame(kFunctionPulse, 1, 124, u"00017").bytes().toByteArray(),
         RequestKind::Command, kFunctionPulse, 1, 100},
        {"function 10 with an output", "<QUIVKOR03010010000000017>", std::nullopt},
        {"function 11", "<QUIVKOR03011010000000017>", std::nullopt},
        {"output 17", "<QUIVKOR03012170000000017>", std::nullopt},
        {"poll with an output", "<QUIVKOR90000010000000017>", std::nullopt},
        {"other device tag", "<QUIVKOX03012070000000017>", std::nullopt},
        {"fill not 00", "<QUIVKOR03012070000100017>", std::nullopt},
        {"time not digits", "<QUIVKOR0301207 4 0000017>", std::nullopt},
        {"no end byte", "<QUIVKOR030120700000000171", std::nullopt},
        {"short serial", buildStatusPoll(u"0017").bytes().toByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built frames round-trip through the parser, which reads the time back in 25 ms steps, so
        // a 124 ms pulse returns as 100. Malformed frames, including one with a four-character
        // serial, must yield nothing.
        const std::optional<ParsedRequest> r = parseRequest(c.bytes);
        ASSERT_EQ(r.has_value(), c.kind.has_value());
        if (!r)
            continue;
        EXPECT_EQ(r->kind, *c.kind);
        EXPECT_EQ(r->function, c.function);
        EXPECT_EQ(r->output, c.output);
        EXPECT_EQ(r->pulseMs(), c.pulseMs);
        // Every accepted case was built or written with serial 00017, so the serial is checked
        // once here instead of per case.
        EXPECT_EQ(r->serial, QByteArray("00017"));
    }
}
