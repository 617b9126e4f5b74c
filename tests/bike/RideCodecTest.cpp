// The replay format: a ride survives the trip through bytes within its
// quantisation, and bytes that are not a ride this game can read (cut,
// flipped, another version, a forged count) are refused with a reason,
// never read as a wrong ride or a crash.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "bike/RideCodec.h"

namespace tw::test {
namespace {

/// A ride that exercises every channel: a bike riding a curve, leaning, bouncing on its suspension,
/// wheels spinning through 360, a crash with the rider off the bike, reverse, a standstill.
RideRecording sampleRide(int snapshots, bool finished) {
    RideRecording ride;
    // Eleven characters long. The forged-byte test counts its offsets from this length, so a
    // changed name means changing them too.
    ride.scene = "Game Play 1";
    ride.level = 12;
    ride.bike = 5;
    for (int k = 0; k < snapshots; ++k) {
        const float t = static_cast<float>(k) / RideRecording::kRate;
        RideSnapshot s;
        s.bikePosition = {40.0f * std::sin(t * 0.3f), 2.0f + 0.5f * std::sin(t * 3.0f), 30.0f * t - 100.0f};
        s.bikeRotation = fromEuler(3.0f * std::sin(t), t * 20.0f, 10.0f * std::cos(t * 2.0f));
        s.body = fromEuler(-5.0f * std::sin(t), 0.0f, 25.0f * std::sin(t * 0.7f));
        s.handlebar = fromEuler(0.0f, 20.0f * std::sin(t * 1.3f), 0.0f);
        s.axleFront = 0.3f + 0.15f * std::sin(t * 9.0f);
        s.axleBack = 0.3f - 0.15f * std::sin(t * 7.0f);
        // Kept below 360, so between some snapshots the angle drops from near 360 to near 0, a
        // jump the format has to carry.
        s.spinFront = std::fmod(t * 1300.0f, 360.0f);
        s.spinBack = std::fmod(t * 1290.0f + 200.0f, 360.0f);
        // For 900 snapshots the crash covers 451 to 489, so the ride holds both the fall and the
        // return to the bike. A single snapshot has none, as 0 is not greater than 0.
        s.crashed = k > snapshots / 2 && k < snapshots / 2 + 40;
        s.riderPosition = s.crashed ? Vec3{3.0f * t, 1.0f, -2.0f} : Vec3{0.0f, 0.23f, -0.2f};
        s.riderRotation = s.crashed ? fromEuler(t * 90.0f, t * 45.0f, 0.0f) : Quat::identity();
        s.speed = 80.0f + 60.0f * std::sin(t);
        s.steer = std::sin(t * 2.0f);
        s.gear = k % 6;
        s.grounded = k % 17 != 0;
        s.reversing = k % 29 == 0;
        ride.snapshots.push_back(s);
    }
    // Without this the finish keeps its default, which finished() reads as a ride that did not
    // finish.
    if (finished) {
        ride.checkpoints = {12.345f, 31.5f, 48.0f};
        ride.finish = 61.789f;
    }
    return ride;
}

// The tolerances are the precision the format promises; a coarser quantisation fails here. The
// ASSERTs leave only this helper, not the calling test, but they do keep the loops from reading
// past a shorter list.
void expectSameRide(const RideRecording& back, const RideRecording& sent) {
    EXPECT_EQ(back.scene, sent.scene);
    EXPECT_EQ(back.level, sent.level);
    EXPECT_EQ(back.bike, sent.bike);
    ASSERT_EQ(back.checkpoints.size(), sent.checkpoints.size());
    // Rounding to whole milliseconds is off by at most 0.0005 s, which this just allows.
    for (size_t i = 0; i < sent.checkpoints.size(); ++i) EXPECT_NEAR(back.checkpoints[i], sent.checkpoints[i], 0.0006);
    EXPECT_EQ(back.finished(), sent.finished());
    // An unfinished ride has no finish time worth comparing; that both agree on being unfinished
    // is checked above.
    if (sent.finished()) {
        EXPECT_NEAR(back.finish, sent.finish, 0.0006);
    }
    ASSERT_EQ(back.snapshots.size(), sent.snapshots.size());
    for (size_t k = 0; k < sent.snapshots.size(); ++k) {
        const RideSnapshot& a = back.snapshots[k];
        const RideSnapshot& b = sent.snapshots[k];
        SCOPED_TRACE("snapshot " + std::to_string(k));
        EXPECT_LE(distance(a.bikePosition, b.bikePosition), 0.001f);
        EXPECT_LE(angleBetween(a.bikeRotation, b.bikeRotation), 0.02f);
        EXPECT_LE(angleBetween(a.body, b.body), 0.02f);
        EXPECT_LE(angleBetween(a.handlebar, b.handlebar), 0.02f);
        EXPECT_NEAR(a.axleFront, b.axleFront, 0.0001f);
        EXPECT_NEAR(a.axleBack, b.axleBack, 0.0001f);
        // Compared round the circle: 359.98 and 0.01 are 0.03 apart, not 359.97.
        EXPECT_LE(std::fabs(deltaAngle(a.spinFront, b.spinFront)), 0.06f);
        EXPECT_LE(std::fabs(deltaAngle(a.spinBack, b.spinBack)), 0.06f);
        EXPECT_LE(distance(a.riderPosition, b.riderPosition), 0.001f);
        EXPECT_LE(angleBetween(a.riderRotation, b.riderRotation), 0.02f);
        EXPECT_NEAR(a.speed, b.speed, 0.006f);
        EXPECT_NEAR(a.steer, b.steer, 0.0006f);
        EXPECT_EQ(a.gear, b.gear);
        EXPECT_EQ(a.crashed, b.crashed);
        EXPECT_EQ(a.grounded, b.grounded);
        EXPECT_EQ(a.reversing, b.reversing);
    }
}

TEST(RideCodec, ARideComesBackWithinItsQuantisation) {
    struct Case {
        const char* name;
        RideRecording ride;
    };
    const Case cases[] = {
        {"a finished ride", sampleRide(900, true)},
        {"a ride that crashed out, no checkpoints", sampleRide(300, false)},
        {"a single snapshot", sampleRide(1, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedRide back = decodeRide(encodeRide(c.ride));
        ASSERT_TRUE(back.ok()) << back.error;
        expectSameRide(back.ride, c.ride);
    }
}

TEST(RideCodec, EncodingTheDecodedRideGivesTheSameBytes) {
    // Quantisation happens once: a ghost kept again, or a replay saved again, does not drift.
    const std::string once = encodeRide(sampleRide(600, true));
    const DecodedRide back = decodeRide(once);
    ASSERT_TRUE(back.ok()) << back.error;
    // Compared as a bool so that a failure does not print two long binary strings.
    EXPECT_TRUE(encodeRide(back.ride) == once);
}

// The common reflected CRC-32, worked out bit by bit: start from all ones, fold in each byte,
// invert at the end. It is written out here so the tests can seal altered bytes without calling on
// the codec.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and disturb the upper 24 bits.
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

/// `bytes` with its checksum made right again, as a forger would.
std::string resealed(std::string bytes) {
    const std::uint32_t c = crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
    // The sum fills the last four bytes, lowest byte first: 0x12345678 is written as 78 56 34 12.
    // It covers everything before them, and the input must be at least four bytes long.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<char>((c >> (8 * i)) & 0xFFu);
    return bytes;
}

TEST(RideCodec, BytesThatAreNoReadableRideAreRefusedWithTheReason) {
    const std::string good = encodeRide(sampleRide(90, true));
    std::string otherVersion = good;
    // The checksum is left unmended, yet the version is the reason expected, so the decoder has to
    // look at the version before the checksum.
    otherVersion[4] = 2;
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    // Offset 10 holds the scene name's length (11); 200 runs the name past the end of the file.
    std::string forgedName = good;
    forgedName[10] = static_cast<char>(200);
    // The snapshot count sits after the name, the level, the bike and the rate.
    std::string forgedCount = good;
    // 10 + 1 + 11 + 3 = 25: the length byte at 10, the name at 11 to 21, then one byte each for
    // level, bike and rate.
    forgedCount[10 + 1 + 11 + 3] = static_cast<char>(0xFF);

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The forged cases are resealed because the checksum would otherwise refuse them first, and
    // the bounds checks on name and count would go untested.
    const Case cases[] = {
        {"nothing at all", "", "not a Tarnwick replay"},
        {"a text file", "level 3, bike 2, it crashed at the bridge\n", "not a Tarnwick replay"},
        {"another format version", otherVersion, "replay format version 2; this game reads version 1"},
        {"cut short", good.substr(0, good.size() - 7), "damaged"},
        {"one byte changed", flipped, "checksum"},
        {"a longer tail", good + "xx", "damaged"},
        {"a forged name length, checksum redone", resealed(forgedName), "damaged"},
        {"a forged snapshot count, checksum redone", resealed(forgedCount), "damaged"},
    };
    for (const Case& c : cases) {
        const DecodedRide back = decodeRide(c.bytes);
        EXPECT_FALSE(back.ok()) << c.name;
        EXPECT_NE(back.error.find(c.reason), std::string::npos) << c.name << ": " << back.error;
        // A refusal must not hand over the part read so far.
        EXPECT_TRUE(back.ride.snapshots.empty()) << c.name;
    }
}

TEST(RideCodec, NoCutAndNoSingleChangedByteIsTakenForARide) {
    const std::string good = encodeRide(sampleRide(40, true));
    // Stops one short of the full length, which is the only cut that is a valid ride.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(decodeRide(good.substr(0, n)).ok()) << "cut to " << n;
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bytes = good;
        // XOR with a non-zero value changes the byte whatever it was. The loop also covers the
        // header and the checksum itself.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        EXPECT_FALSE(decodeRide(bytes).ok()) << "byte " << i << " changed";
    }
}

TEST(RideCodec, Base64CarriesEveryByteAndRefusesWhatIsNotBase64) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // The lengths leave 0, 1 and 2 bytes over after whole groups of three, and so cover no
    // padding, two signs and one; 256 leaves 1 and carries every byte value. Empty input must
    // succeed, not count as an error.
    for (size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{256}}) {
        std::string back;
        ASSERT_TRUE(fromBase64(toBase64(all.substr(0, n)), back)) << n;
        EXPECT_EQ(back, all.substr(0, n)) << n;
    }
    EXPECT_EQ(toBase64("Man"), "TWFu");
    EXPECT_EQ(toBase64("Ma"), "TWE=");
    std::string out;
    // In turn: a length that is no multiple of four, padding before a letter, a character outside
    // the alphabet, a group of nothing but padding, and padding at the start.
    for (const char* bad : {"TWF", "TW=u", "TW!u", "TWFu====", "=WFu"}) EXPECT_FALSE(fromBase64(bad, out)) << bad;
}

}  // namespace
}  // namespace tw::test
