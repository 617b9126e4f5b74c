/*
 * Turns a recorded ride into compact, checksummed bytes and back, and bytes into base64 text and
 * back. encodeRide rounds each snapshot to whole numbers, predicts each number from the snapshots
 * before it and writes the difference as a varint; decodeRide makes the same predictions from the
 * same whole numbers, so the two sides must change together. Reading checks the header, length and
 * checksum before it parses the body, whose parts have to be read in the order they were written.
 * The order of kChannels is shared by toNumbers, fromNumbers and the stored bytes.
 */
#include "bike/RideCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tw {

namespace {

// ---------------------------------------------------------------- layout

constexpr std::string_view kMagic = "TWRP";
/// Magic, version (2 bytes) and the length of what follows up to the checksum (4 bytes).
constexpr size_t kHeaderSize = 4 + 2 + 4;
constexpr size_t kChecksumSize = 4;
constexpr size_t kMaxSceneName = 128;
constexpr int kMaxNumber = 999;

// Quantisation steps, in units per metre, per rotation component, per degree and so on.
constexpr double kPositionUnit = 1000.0;     // millimetres
constexpr double kRotationUnit = 32767.0;    // a unit quaternion's component
constexpr double kAxleUnit = 10000.0;        // tenths of a millimetre
constexpr double kSpinUnit = 10.0;           // tenths of a degree
constexpr long long kFullTurn = 3600;        // 360 degrees in spin units
constexpr double kSpeedStep = 100.0;         // hundredths of the speed unit
constexpr double kSteerUnit = 1000.0;
/// Positions further out than this (a kilometre beyond any track) are held at it.
constexpr double kFarthest = 1.0e6;

/// How the coder predicts a channel from the snapshots before it.
enum class Predict { Previous, Linear, Angle };

/// One number of a snapshot.
struct Channel {
    Predict predict;
    // Both ends are inclusive and counted in quantised steps. restore refuses values outside them,
    // so the limits toNumbers quantises with must not be wider, or a ride just written could not
    // be read.
    long long lowest;
    long long highest;
};

// 1,000,000 m at 1000 steps a metre is 1,000,000,000 steps, the same bound putVec holds a
// coordinate to.
constexpr long long kPositionLimit = static_cast<long long>(kFarthest * kPositionUnit);
constexpr Channel kPosition{Predict::Linear, -kPositionLimit, kPositionLimit};
constexpr Channel kMovingRotation{Predict::Linear, -32767, 32767};
constexpr Channel kRotation{Predict::Previous, -32767, 32767};
constexpr Channel kOffset{Predict::Previous, -kPositionLimit, kPositionLimit};
// toNumbers holds an axle to 100 either way, and 100 times kAxleUnit is this 1,000,000.
constexpr Channel kAxle{Predict::Previous, -1'000'000, 1'000'000};
constexpr Channel kSpin{Predict::Angle, 0, kFullTurn - 1};
constexpr Channel kSpeed{Predict::Linear, -100'000'000, 100'000'000};
constexpr Channel kSteer{Predict::Previous, -1000, 1000};
// 127 is the gear bits and the three flag bits all set.
constexpr Channel kGearAndFlags{Predict::Previous, 0, 127};

/// The snapshot's numbers, in stored order.
constexpr std::array<Channel, 29> kChannels{
    kPosition, kPosition, kPosition,                                  // bike position
    kMovingRotation, kMovingRotation, kMovingRotation, kMovingRotation,  // bike rotation
    kRotation, kRotation, kRotation, kRotation,                       // body
    kRotation, kRotation, kRotation, kRotation,                       // handlebar
    kAxle, kAxle, kSpin, kSpin,                                       // axles, wheel spins
    kOffset, kOffset, kOffset,                                        // rider position
    kRotation, kRotation, kRotation, kRotation,                       // rider rotation
    kSpeed, kSteer, kGearAndFlags};
using Numbers = std::array<long long, kChannels.size()>;

// The gear takes the low four bits and the flags sit above it: gear 3 on the ground is 3 + 32 =
// 35.
constexpr int kGearBits = 0x0f;
constexpr int kCrashedBit = 0x10;
constexpr int kGroundedBit = 0x20;
constexpr int kReversingBit = 0x40;

// ---------------------------------------------------------------- checksum

std::array<std::uint32_t, 256> makeCrcTable() {
    // Each entry is the remainder of one byte value, worked out bit by bit here so that crc32 can
    // take a whole byte per step.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

/// CRC-32 as zip and PNG use it.
std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    // Starting from all ones makes leading zero bytes count; from zero they would leave the sum
    // unchanged.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------- bytes

void putFixed(std::string& out, std::uint64_t value, int bytes) {
    // Lowest byte first, whatever the machine's own byte order: version 1 in two bytes is 01 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void putVarint(std::string& out, std::uint64_t value) {
    // Seven bits go into each byte, lowest first, and the top bit says that more follow: 300
    // becomes AC 02, while anything below 128 takes one byte.
    while (value >= 0x80u) {
        out.push_back(static_cast<char>((value & 0x7Fu) | 0x80u));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::uint64_t zigzag(long long value) {
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Without it a small
    // negative difference would look like a huge unsigned number and take ten bytes as a varint.
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

long long unzigzag(std::uint64_t value) {
    // The lowest bit picks a mask of all ones or none: 3 gives 1 ^ -1 = -2.
    return static_cast<long long>(value >> 1) ^ -static_cast<long long>(value & 1u);
}

/// Reads what putFixed and putVarint wrote; every read checks that the bytes are there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool fixed(int count, std::uint64_t& value) {
        // at_ never passes the end, so the subtraction cannot wrap round.
        if (bytes_.size() - at_ < static_cast<size_t>(count)) return false;
        value = 0;
        for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_++])) << (8 * i);
        return true;
    }
    bool varint(std::uint64_t& value) {
        value = 0;
        // Shifts run from 0 to 63, ten bytes at most. A tenth byte that still announces another is
        // refused, which keeps damaged input from shifting by 64 or more, something the language
        // leaves undefined.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) return false;
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            value |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0) return true;
        }
        return false;
    }
    /// A varint that must lie in lowest..highest.
    bool number(long long lowest, long long highest, long long& value) {
        std::uint64_t raw = 0;
        // The upper bound is tested on the unsigned value before the cast, since a very large one
        // would turn negative as a long long. This relies on highest not being negative.
        if (!varint(raw) || raw > static_cast<std::uint64_t>(highest) || static_cast<long long>(raw) < lowest) return false;
        value = static_cast<long long>(raw);
        return true;
    }
    bool text(size_t longest, std::string& value) {
        long long size = 0;
        // The size is held to longest and then to the bytes left before any text is copied, so a
        // damaged size cannot cause a large allocation.
        if (!number(0, static_cast<long long>(longest), size) || bytes_.size() - at_ < static_cast<size_t>(size)) return false;
        value.assign(bytes_.substr(at_, static_cast<size_t>(size)));
        at_ += static_cast<size_t>(size);
        return true;
    }
    // Lets decodeRide refuse a body with bytes left over after the last snapshot.
    bool atEnd() const { return at_ == bytes_.size(); }
    size_t remaining() const { return bytes_.size() - at_; }

private:
    // A view, not a copy: the bytes must outlive the reader.
    std::string_view bytes_;
    size_t at_ = 0;
};

// ---------------------------------------------------------------- quantisation

long long quantise(double value, double unit, double limit) {
    // NaN and infinity become 0 because llround has no meaningful result for them. Other values
    // are held to the limit before scaling, so the result stays within limit times unit; 1.23456 m
    // at 1000 steps a metre becomes 1235.
    if (!std::isfinite(value)) return 0;
    const double held = value > limit ? limit : (value < -limit ? -limit : value);
    return std::llround(held * unit);
}

// Rotations are stored as they come (a transform's are unit already) and read back as stored, a hair
// off unit length: whoever uses one normalises it, and a ride read and written again keeps its bytes.
void putQuat(Numbers& n, size_t at, Quat q) {
    n[at] = quantise(q.x, kRotationUnit, 1.0);
    n[at + 1] = quantise(q.y, kRotationUnit, 1.0);
    n[at + 2] = quantise(q.z, kRotationUnit, 1.0);
    n[at + 3] = quantise(q.w, kRotationUnit, 1.0);
}

Quat getQuat(const Numbers& n, size_t at) {
    auto part = [&](size_t i) { return static_cast<float>(static_cast<double>(n[at + i]) / kRotationUnit); };
    return Quat{part(0), part(1), part(2), part(3)};
}

void putVec(Numbers& n, size_t at, Vec3 v) {
    n[at] = quantise(v.x, kPositionUnit, kFarthest);
    n[at + 1] = quantise(v.y, kPositionUnit, kFarthest);
    n[at + 2] = quantise(v.z, kPositionUnit, kFarthest);
}

Vec3 getVec(const Numbers& n, size_t at) {
    auto part = [&](size_t i) { return static_cast<float>(static_cast<double>(n[at + i]) / kPositionUnit); };
    return {part(0), part(1), part(2)};
}

long long spinSteps(float degrees) {
    // The remainder keeps the sign of the steps, so a negative one is moved up a turn below: -30
    // degrees is -300 steps and becomes 3300, while 725.5 degrees is 7255 steps and becomes 55.
    const long long steps = quantise(degrees, kSpinUnit, 1.0e6) % kFullTurn;
    return steps < 0 ? steps + kFullTurn : steps;
}

/// A quaternion and its negation are the same rotation; the coder keeps each one on the side of its
/// predecessor so that the numbers change smoothly from snapshot to snapshot.
Quat sameSideAs(Quat q, Quat previous) {
    return dot(q, previous) < 0.0f ? Quat{-q.x, -q.y, -q.z, -q.w} : q;
}

struct SnapshotQuats {
    // The rotations of the snapshot last written, with the signs they were written with.
    // encodeRide carries them from one snapshot to the next.
    Quat bike, body, handlebar, rider;
};

Numbers toNumbers(const RideSnapshot& s, SnapshotQuats& side) {
    // On entry side holds the previous snapshot's rotations and on return this one's, so snapshots
    // must be converted in ride order. The list is built in full before it is assigned, so each
    // comparison still sees the old value.
    side = {sameSideAs(s.bikeRotation, side.bike), sameSideAs(s.body, side.body),
            sameSideAs(s.handlebar, side.handlebar), sameSideAs(s.riderRotation, side.rider)};
    Numbers n{};
    putVec(n, 0, s.bikePosition);
    putQuat(n, 3, side.bike);
    putQuat(n, 7, side.body);
    putQuat(n, 11, side.handlebar);
    n[15] = quantise(s.axleFront, kAxleUnit, 100.0);
    n[16] = quantise(s.axleBack, kAxleUnit, 100.0);
    n[17] = spinSteps(s.spinFront);
    n[18] = spinSteps(s.spinBack);
    putVec(n, 19, s.riderPosition);
    putQuat(n, 22, side.rider);
    n[26] = quantise(s.speed, kSpeedStep, 1.0e6);
    n[27] = quantise(s.steer, kSteerUnit, 1.0);
    // A gear outside 0 to 15 is held to that range so that it cannot spill into the flags: 16
    // would otherwise read back as crashed.
    n[28] = (s.gear < 0 ? 0 : (s.gear > kGearBits ? kGearBits : s.gear)) | (s.crashed ? kCrashedBit : 0) |
            (s.grounded ? kGroundedBit : 0) | (s.reversing ? kReversingBit : 0);
    return n;
}

RideSnapshot fromNumbers(const Numbers& n) {
    // The indexes repeat those of toNumbers and the order of kChannels. A channel put in the
    // middle moves every later index in all three places and changes the stored layout, which
    // kRideFormatVersion stands for.
    RideSnapshot s;
    s.bikePosition = getVec(n, 0);
    s.bikeRotation = getQuat(n, 3);
    s.body = getQuat(n, 7);
    s.handlebar = getQuat(n, 11);
    s.axleFront = static_cast<float>(static_cast<double>(n[15]) / kAxleUnit);
    s.axleBack = static_cast<float>(static_cast<double>(n[16]) / kAxleUnit);
    s.spinFront = static_cast<float>(static_cast<double>(n[17]) / kSpinUnit);
    s.spinBack = static_cast<float>(static_cast<double>(n[18]) / kSpinUnit);
    s.riderPosition = getVec(n, 19);
    s.riderRotation = getQuat(n, 22);
    s.speed = static_cast<float>(static_cast<double>(n[26]) / kSpeedStep);
    s.steer = static_cast<float>(static_cast<double>(n[27]) / kSteerUnit);
    const int bits = static_cast<int>(n[28]);
    s.gear = bits & kGearBits;
    s.crashed = (bits & kCrashedBit) != 0;
    s.grounded = (bits & kGroundedBit) != 0;
    s.reversing = (bits & kReversingBit) != 0;
    return s;
}

// ---------------------------------------------------------------- prediction

/// What the coder expects channel `c` to hold, from the two snapshots before (`count` of them exist).
long long prediction(size_t c, const Numbers& last, const Numbers& beforeLast, size_t count) {
    // With nothing before it, the first snapshot is stored whole, as differences from 0.
    if (count == 0) return 0;
    // Carries the last step on: after 100 and 110 it expects 120, so a real 121 costs only a
    // difference of 1. The second snapshot has no step to go by yet and falls back to the last
    // value.
    if (kChannels[c].predict == Predict::Linear && count >= 2) return 2 * last[c] - beforeLast[c];
    return last[c];
}

/// The difference to store; a spin goes the shorter way round.
long long residual(size_t c, long long value, long long predicted) {
    long long d = value - predicted;
    if (kChannels[c].predict == Predict::Angle) {
        // Brings the difference into -1800..1799: a wheel going from 3590 to 10 gives -3580, which
        // becomes 20.
        d %= kFullTurn;
        if (d >= kFullTurn / 2) d -= kFullTurn;
        if (d < -kFullTurn / 2) d += kFullTurn;
    }
    return d;
}

/// The stored difference back to a value; false when it leaves the channel's range.
bool restore(size_t c, long long predicted, long long stored, long long& value) {
    // Both are bounded by the reader (a prediction by twice a channel's range), so this cannot overflow.
    value = predicted + stored;
    // Wraps back into 0..3599: 3590 + 20 gives 10. The added turn is for negative sums, as 10 - 20
    // has to give 3590.
    if (kChannels[c].predict == Predict::Angle) value = ((value % kFullTurn) + kFullTurn) % kFullTurn;
    return value >= kChannels[c].lowest && value <= kChannels[c].highest;
}

// The worst case is a position that jumps from one limit to the other and back: from -L to L the
// prediction is 3L, and a value of -L lies 4L away. A smaller bound would refuse what encodeRide
// can write.
constexpr long long kLargestResidual = 4 * kPositionLimit + 1;

long long milliseconds(float seconds) {
    // Negative, NaN and infinite times all become 0, so callers can cast the result to unsigned.
    return std::isfinite(seconds) && seconds > 0.0f ? std::llround(static_cast<double>(seconds) * 1000.0) : 0;
}

// ---------------------------------------------------------------- reading

bool readHeader(std::string_view bytes, std::string& error) {
    // The size test comes first and assures at least 14 bytes, which the fixed reads and the
    // length subtraction below depend on.
    if (bytes.size() < kHeaderSize + kChecksumSize || bytes.substr(0, kMagic.size()) != kMagic) {
        error = "not a Tarnwick replay";
        return false;
    }
    Reader header(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
    std::uint64_t version = 0, length = 0;
    // The results of these two reads can be ignored: the six bytes are known to be there.
    header.fixed(2, version);
    header.fixed(4, length);
    // Tested before length and checksum, so that a replay of another version is reported as such
    // and not as damaged.
    if (version != static_cast<std::uint64_t>(kRideFormatVersion)) {
        error = "replay format version " + std::to_string(version) + "; this game reads version " +
                std::to_string(kRideFormatVersion);
        return false;
    }
    if (length != bytes.size() - kHeaderSize - kChecksumSize) {
        error = "damaged: its length does not match its contents";
        return false;
    }
    std::uint64_t stored = 0;
    Reader trailer(bytes.substr(bytes.size() - kChecksumSize));
    trailer.fixed(4, stored);
    // The sum covers the magic, version and length as well as the body, everything but its own
    // four bytes.
    if (stored != crc32(bytes.substr(0, bytes.size() - kChecksumSize))) {
        error = "damaged: its checksum does not match its contents";
        return false;
    }
    return true;
}

bool readEvents(Reader& in, RideRecording& ride) {
    long long count = 0, total = 0, step = 0;
    if (!in.number(0, RideRecording::kMaxCheckpoints, count)) return false;
    for (long long i = 0; i < count; ++i) {
        if (!in.number(0, std::numeric_limits<int>::max(), step)) return false;
        // Checkpoints are stored as steps from the one before: 1500 and 700 read back as 1.5 s and
        // 2.2 s. The sum is kept in whole milliseconds so that rounding does not build up.
        total += step;
        ride.checkpoints.push_back(static_cast<float>(static_cast<double>(total) / 1000.0));
    }
    long long finish = 0;
    if (!in.number(0, std::numeric_limits<int>::max(), finish)) return false;
    // Zero means the ride was not finished, which reads back as -1; other values are one more than
    // the milliseconds.
    ride.finish = finish == 0 ? -1.0f : static_cast<float>(static_cast<double>(finish - 1) / 1000.0);
    return true;
}

bool readSnapshots(Reader& in, long long count, RideRecording& ride) {
    // Every number takes a byte at least: a count the bytes cannot hold is damage, not a reason to
    // set aside room for it.
    if (in.remaining() / kChannels.size() < static_cast<size_t>(count)) return false;
    ride.snapshots.reserve(static_cast<size_t>(count));
    // Must start at zero and advance just as in encodeRide. Both sides predict from the rounded
    // numbers, not from the floats, so rounding errors do not add up along the ride.
    Numbers last{}, beforeLast{};
    for (long long k = 0; k < count; ++k) {
        Numbers n{};
        for (size_t c = 0; c < kChannels.size(); ++c) {
            std::uint64_t raw = 0;
            if (!in.varint(raw)) return false;
            const long long stored = unzigzag(raw);
            // Bounds the difference before restore adds it to the prediction, which is what keeps
            // that sum from overflowing.
            if (stored > kLargestResidual || stored < -kLargestResidual) return false;
            if (!restore(c, prediction(c, last, beforeLast, static_cast<size_t>(k)), stored, n[c])) return false;
        }
        ride.snapshots.push_back(fromNumbers(n));
        // beforeLast has to take the old value before last is overwritten.
        beforeLast = last;
        last = n;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- encoding

std::string encodeRide(const RideRecording& ride) {
    // decodeRide takes back only a ride with a scene name of 1 to 128 bytes, level and bike from 1
    // to 999 and at least one snapshot, so the ride passed in must keep to that.
    std::string body;
    body.reserve(64 + ride.snapshots.size() * 48);
    putVarint(body, ride.scene.size());
    body += ride.scene;
    putVarint(body, static_cast<std::uint64_t>(ride.level));
    putVarint(body, static_cast<std::uint64_t>(ride.bike));
    putVarint(body, RideRecording::kRate);
    putVarint(body, ride.snapshots.size());
    putVarint(body, ride.checkpoints.size());
    long long previous = 0;
    for (float at : ride.checkpoints) {
        // Holding each time to at least the previous one keeps the difference from going negative:
        // 5000 followed by 4000 is written as 5000 and 0.
        const long long ms = std::max(milliseconds(at), previous);
        putVarint(body, static_cast<std::uint64_t>(ms - previous));
        previous = ms;
    }
    // The extra 1 keeps a finish at 0 ms apart from no finish at all: 65,000 ms is stored as
    // 65,001.
    putVarint(body, ride.finished() ? static_cast<std::uint64_t>(milliseconds(ride.finish) + 1) : 0u);

    Numbers last{}, beforeLast{};
    // Only the encoder needs these. The chosen signs are already in the stored numbers, so reading
    // has no matching step.
    SnapshotQuats side{Quat::identity(), Quat::identity(), Quat::identity(), Quat::identity()};
    for (size_t k = 0; k < ride.snapshots.size(); ++k) {
        const Numbers n = toNumbers(ride.snapshots[k], side);
        for (size_t c = 0; c < kChannels.size(); ++c)
            putVarint(body, zigzag(residual(c, n[c], prediction(c, last, beforeLast, k))));
        beforeLast = last;
        last = n;
    }

    std::string out;
    out.reserve(kHeaderSize + body.size() + kChecksumSize);
    out += kMagic;
    putFixed(out, static_cast<std::uint64_t>(kRideFormatVersion), 2);
    putFixed(out, body.size(), 4);
    out += body;
    // The checksum is worked out over the header and body before its own bytes are appended.
    putFixed(out, crc32(out), 4);
    return out;
}

DecodedRide decodeRide(std::string_view bytes) {
    DecodedRide result;
    if (!readHeader(bytes, result.error)) return result;
    Reader in(bytes.substr(kHeaderSize, bytes.size() - kHeaderSize - kChecksumSize));
    RideRecording& ride = result.ride;
    long long level = 0, bike = 0, rate = 0, count = 0;
    // The fields are read in the order encodeRide writes them, and the chain stops at the first
    // that fails, so nothing is read from a wrong place.
    const bool header = in.text(kMaxSceneName, ride.scene) && !ride.scene.empty() && in.number(1, kMaxNumber, level) &&
                        in.number(1, kMaxNumber, bike) && in.number(1, 1000, rate) &&
                        in.number(1, RideRecording::kMaxSnapshots, count);
    if (!header) {
        result.error = "damaged: its scene, level, bike or length cannot be read";
        return result;
    }
    // Snapshots carry no time of their own, so their spacing follows from the rate alone and
    // another rate would play back at the wrong pace.
    if (rate != RideRecording::kRate) {
        result.error = "recorded at " + std::to_string(rate) + " snapshots a second; this game reads " +
                       std::to_string(RideRecording::kRate);
        return result;
    }
    ride.level = static_cast<int>(level);
    ride.bike = static_cast<int>(bike);
    // Events come before snapshots in the body, and surplus bytes at the end count as damage too.
    if (!readEvents(in, ride) || !readSnapshots(in, count, ride) || !in.atEnd()) {
        result.error = "damaged: its snapshots cannot be read";
        // Drops whatever was read before the failure, so no half-filled ride goes out with the
        // error.
        result.ride = {};
    }
    return result;
}

// ---------------------------------------------------------------- base64

namespace {

// A character's place here is its value, which base64Value must mirror.
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string toBase64(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes takes four characters, so 4 bytes need 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 characters and '=' makes up the rest: the single byte 4D gives
        // "TQ==".
        for (size_t k = 0; k < 4; ++k) out.push_back(k <= n ? kBase64[(v >> (18 - 6 * k)) & 0x3Fu] : '=');
    }
    return out;
}

bool fromBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    // Text without its padding is refused here, while empty text passes and gives no bytes.
    if (text.size() % 4 != 0) return false;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded, by one or two characters. An '=' anywhere else
        // reaches base64Value, which gives -1 and fails the text.
        const size_t padding = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
        std::uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int d = k >= 4 - padding ? 0 : base64Value(text[i + k]);
            if (d < 0) return false;
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        // Each '=' stands for one byte less: "TQ==" has two and yields one byte.
        for (size_t k = 0; k < 3 - padding; ++k) bytes.push_back(static_cast<char>((v >> (16 - 8 * k)) & 0xFFu));
    }
    return true;
}

}  // namespace tw
