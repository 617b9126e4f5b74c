/*
 * Writes rides to files and plays such files back through one console command. Saving picks a
 * ride, encodes it and writes the bytes; loading reads and decodes a file, puts its bytes into the
 * engine's settings store under the play key, then loads the ride's scene. Failures found here are
 * thrown as ReplayError, which leaves through the console line being run, so a success message is
 * printed only after the last step.
 */
#include "app/ReplayCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/Console.h"
#include "bike/ReplayPlayer.h"
#include "bike/RideCodec.h"
#include "bike/RideRecorder.h"
#include "bike/RideStore.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "progress/ReplayKeys.h"

namespace tw {

namespace {

/// No replay comes near this: ten minutes of riding take well under 2 MB.
constexpr std::uintmax_t kLargestReplayFile = 64u * 1024u * 1024u;

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

std::string summary(const RideRecording& ride) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(ride.duration()));
    return "level " + std::to_string(ride.level) + " on bike " + std::to_string(ride.bike) + " in \"" + ride.scene +
           "\", " + seconds + " s";
}

/// The ride to save: the one playing back, else the one being ridden, else the last one kept.
RideRecording rideToSave(Engine& engine) {
    if (Scene* scene = engine.scene()) {
        // A pass of its own over all objects, so a ride playing back wins over one being recorded
        // wherever the two stand in the list.
        for (GameObject* object : scene->objects()) {
            if (auto* player = object->getComponent<ReplayPlayer>(); player && player->replaying) return player->ride();
        }
        for (GameObject* object : scene->objects()) {
            auto* recorder = object->getComponent<RideRecorder>();
            // A recorder that has started but holds no snapshots yet is passed over, and the
            // search falls through to the ride kept in the store.
            if (recorder && recorder->recording() && !recorder->ride().snapshots.empty()) return recorder->ride();
        }
    }
    RideRecording last;
    std::string error;
    if (readStoredRide(engine.store(), replaykeys::LastRide, last, error)) return last;
    // An empty error means that nothing was kept; otherwise a kept ride exists but could not be
    // read, and the message says why.
    throw ReplayError(error.empty() ? "no ride to save: none is playing, being ridden or kept"
                                    : "no ride to save: the last ride kept is " + error);
}

void save(Engine& engine, std::string_view path, const std::function<void(const std::string&)>& print) {
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(path), ec))
        throw ReplayError("cannot write " + quoted(path) + ": it is a folder");
    // The ride is chosen and encoded before the file is opened, because opening truncates it: with
    // no ride to save, a file already there keeps its contents.
    const RideRecording ride = rideToSave(engine);
    const std::string bytes = encodeRide(ride);
    // Exactly the file named, written by the game itself: no shell, no expansion of the name.
    std::ofstream out{std::filesystem::path(path), std::ios::binary | std::ios::trunc};
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only then, on a full disk for
    // example, still shows in the stream's state tested next.
    if (out) out.close();
    if (!out) throw ReplayError("cannot write " + quoted(path) + ": " + std::strerror(errno));
    print("replay saved to " + quoted(path) + ": " + summary(ride) + ", " + std::to_string(bytes.size()) + " bytes");
}

std::string readFile(std::string_view path) {
    const std::filesystem::path file(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw ReplayError("replay " + quoted(path) + ": no such file");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory. A size that
    // cannot be read ends in the same message.
    if (ec || size > kLargestReplayFile) throw ReplayError("replay " + quoted(path) + ": too large to be a replay");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Reading fewer bytes than the size asked for also fails the stream, so a file that shrank in
    // the meantime is not passed on half filled.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw ReplayError("replay " + quoted(path) + ": cannot be read: " + std::strerror(errno));
    return bytes;
}

void load(Engine& engine, std::string_view path, const std::function<void(const std::string&)>& print) {
    const std::string bytes = readFile(path);
    const DecodedRide decoded = decodeRide(bytes);
    if (!decoded.ok()) throw ReplayError("replay " + quoted(path) + " refused: " + decoded.error);
    const RideRecording& ride = decoded.ride;
    // Decoding and the scene are both checked before the store is touched, so a refused file
    // leaves the current scene and the stored play entry as they were.
    if (engine.scenes().buildIndexOf(ride.scene) < 0)
        throw ReplayError("replay " + quoted(path) + " refused: its scene \"" + ride.scene + "\" is not in this build");
    SettingsStore& store = engine.store();
    // Stored before the load, so the ride is already there when the new scene starts. The store
    // takes strings, hence the binary bytes go in as Base64. If the load fails, the entry is
    // emptied again so that no later scene finds a ride meant for this one.
    store.setString(replaykeys::Play, toBase64(bytes));
    if (!engine.scenes().loadNow(ride.scene)) {
        store.setString(replaykeys::Play, "");
        throw ReplayError("replay " + quoted(path) + ": scene \"" + ride.scene + "\" could not be loaded");
    }
    print("replay " + quoted(path) + ": " + summary(ride));
}

}  // namespace

void addReplayCommands(Console& console, Engine& engine) {
    console.addCommand("replay", "replay save FILE | load FILE",
                       "writes the ride playing, being ridden or last ridden to FILE; plays FILE back",
                       [&engine, &console](std::string_view rest) {
                           const size_t space = rest.find_first_of(" \t");
                           const std::string_view verb = rest.substr(0, space);
                           std::string_view path = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
                           while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
                           // Only the first blank separates verb from path, so a path may hold
                           // spaces: "save my ride.bin" gives "save" and "my ride.bin". A verb
                           // alone leaves the path empty and is refused here.
                           if ((verb != "save" && verb != "load") || path.empty())
                               throw ReplayError("replay needs save FILE or load FILE");
                           auto print = [&console](const std::string& line) { console.print(line); };
                           if (verb == "save") save(engine, path, print);
                           else load(engine, path, print);
                       });
}

}  // namespace tw
