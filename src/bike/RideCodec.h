#pragma once
// A recorded ride as bytes: the replay file, and (as text) the ghost and the
// last ride kept in the settings store. Values are quantised (millimetres,
// 1/32767 of a rotation component, tenths of a degree) and each one is stored
// as its difference from a prediction made from the snapshots before it, in
// a variable number of bytes, so a riding second costs a few hundred bytes.
// A checksum covers the whole file. docs/replay-format.md gives the layout.

#include <string>
#include <string_view>

#include "bike/RideRecording.h"

namespace tw {

/// The format version this build writes, and the only one it reads.
inline constexpr int kRideFormatVersion = 1;

/// The recording as the bytes of a replay file.
std::string encodeRide(const RideRecording& ride);

/// What reading a replay gave: the ride, or why there is none.
struct DecodedRide {
    RideRecording ride;
    /// Empty when the bytes held a ride; otherwise what is wrong with them, for a message.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads a replay file's bytes; never throws, whatever the bytes hold.
DecodedRide decodeRide(std::string_view bytes);

/// Bytes as base64 text, for the settings store (which keeps text, not bytes).
std::string toBase64(std::string_view bytes);
/// Base64 text back to bytes; false (and `bytes` unspecified) when the text is not base64.
bool fromBase64(std::string_view text, std::string& bytes);

}  // namespace tw
