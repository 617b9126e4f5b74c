#pragma once
// What the fuzz targets share: a headless engine over the game's real assets
// (every component type registered, the manifest and the build list read) and
// a scratch file for loaders that read from a path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tw {
class Engine;
}

namespace tw::fuzz {

/// The engine for this input. It is built again every so many inputs, so that what
/// the game keeps for its whole life (log history) cannot grow across a long run;
/// `prepare`, if given, runs on each newly built one.
Engine& engineForInput(void (*prepare)(Engine&) = nullptr);
/// Writes `data` to this process's scratch file and returns its path.
std::string writeScratch(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace tw::fuzz
