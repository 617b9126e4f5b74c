#pragma once
// The game's command-line options.

#include <optional>
#include <string>
#include <vector>

#include "platform/RenderSettings.h"

namespace tw {

struct CommandLine {
    bool headless = false;
    bool help = false;
    /// Settings store file; ":memory:" keeps progress for this run only.
    std::string storePath;
    std::string sceneName;
    /// Script file, or "-" for standard input.
    std::string scriptPath;
    std::string assetDir;
    std::string screenshotPath;
    float screenshotAfter = 1.0f;
    /// Headless runs without a script: how many seconds of game time to run.
    float seconds = 0.0f;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool mute = false;
    bool autopilot = false;
    /// Windowed: the quality level and render scale the game starts with.
    RenderSettings render;
};

/// Longest `--seconds` and `--after`, in seconds of game time.
constexpr float kMaxSeconds = 10000.0f;
/// Widest and tallest window, in pixels.
constexpr int kMaxPixels = 16384;

/// Parses argv; the error text when an option is unknown or its value is missing or bad.
std::optional<std::string> parseCommandLine(const std::vector<std::string>& args, CommandLine& out);
std::string usageText();

}  // namespace tw
