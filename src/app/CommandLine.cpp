/*
 * Turns the program's arguments into a CommandLine by walking them once, left to right, and
 * writing each option straight into the caller's struct. Numeric options go through strict
 * converters that accept a value only when its whole text is used up and it lies in range. The
 * first argument that does not fit ends the walk and its message becomes the result, so whatever
 * was set before it stays set. An empty result means the whole list was accepted.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace tw {

namespace {

/// Seconds from 0 to `kMaxSeconds`: a mistyped `--seconds 1e30` must be refused, not run for ever.
bool toSeconds(const std::string& s, float& out) {
    float v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The range is written as what is accepted and then negated, which also refuses "nan":
    // from_chars reads that without an error, and it compares false with both bounds. "5s" fails
    // because ptr stops at the "s".
    if (ec != std::errc() || ptr != s.data() + s.size() || !(v >= 0.0f && v <= kMaxSeconds)) return false;
    // Written only after the checks pass, so refused text leaves the caller's default in place.
    out = v;
    return true;
}

/// Window pixels, 1 to `kMaxPixels`.
bool toPixels(const std::string& s, int& out) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || v < 1 || v > kMaxPixels) return false;
    out = v;
    return true;
}

/// A render scale within RenderSettings' limits.
bool toScale(const std::string& s, std::optional<float>& out) {
    float v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The negated range refuses "nan" here too, as in toSeconds.
    if (ec != std::errc() || ptr != s.data() + s.size() || !(v >= RenderSettings::kMinScale && v <= RenderSettings::kMaxScale)) return false;
    out = v;
    return true;
}

}  // namespace

std::optional<std::string> parseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves `i` onto it, so the loop does not read it
        // again as an option. It is taken whatever it looks like: `--store --mute` makes "--mute"
        // the store path. With no argument left, `into` keeps its value.
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") out.headless = true;
        else if (a == "--help" || a == "-h") out.help = true;
        else if (a == "--fullscreen") out.fullscreen = true;
        else if (a == "--mute") out.mute = true;
        else if (a == "--autopilot") out.autopilot = true;
        else if (a == "--store") { if (!value(out.storePath)) return "--store needs a file path"; }
        else if (a == "--scene") { if (!value(out.sceneName)) return "--scene needs a scene name"; }
        else if (a == "--script") { if (!value(out.scriptPath)) return "--script needs a file path or -"; }
        else if (a == "--assets") { if (!value(out.assetDir)) return "--assets needs a folder"; }
        else if (a == "--screenshot") { if (!value(out.screenshotPath)) return "--screenshot needs a PNG file path"; }
        else if (a == "--after") { if (!value(v) || !toSeconds(v, out.screenshotAfter)) return "--after needs 0 to 10000 seconds"; }
        else if (a == "--seconds") { if (!value(v) || !toSeconds(v, out.seconds)) return "--seconds needs 0 to 10000 seconds"; }
        else if (a == "--width") { if (!value(v) || !toPixels(v, out.width)) return "--width needs 1 to 16384 pixels"; }
        else if (a == "--height") { if (!value(v) || !toPixels(v, out.height)) return "--height needs 1 to 16384 pixels"; }
        else if (a == "--quality") {
            // A missing value and an unknown word both end up as nullopt, so one message serves
            // both.
            auto quality = value(v) ? parseRenderQuality(v) : std::nullopt;
            if (!quality) return "--quality needs low, medium or high";
            out.render.quality = *quality;
        }
        else if (a == "--render-scale") { if (!value(v) || !toScale(v, out.render.renderScale)) return "--render-scale needs a fraction from 0.25 to 1"; }
        else return "unknown option " + a;
    }
    return std::nullopt;
}

std::string usageText() {
    // Printed exactly as it stands, line breaks included. The limits and defaults are typed out by
    // hand here, so a change to kMaxSeconds or to a default in CommandLine must be repeated in
    // this text.
    return R"(usage: tarnwick [options]
  --headless            run with no window or sound device, 60 frames per second of game time, as fast as possible
  --script FILE|-       run console commands from FILE (or standard input); see README.md
  --scene NAME          start in scene NAME instead of the first scene of the build
  --store PATH          settings store file (default: $XDG_DATA_HOME/tarnwick/progress.db); :memory: keeps nothing
  --seconds S           headless without a script: run S seconds (at most 10000) of game time and print the real-time factor
  --screenshot FILE     windowed: write a PNG of the window and quit (see --after)
  --after S             seconds of play before the screenshot (default 1)
  --width W --height H  window size (default 1280 x 720)
  --fullscreen          start full screen (F11 toggles)
  --mute                no sound
  --autopilot           the bike rides itself (demos)
  --quality Q           windowed: low, medium or high (default low): how much light and shadow the 3D view draws
  --render-scale F      windowed: draw the 3D view at F (0.25 to 1) of the window's size and scale it up; the
                        interface stays sharp (default: 1 on a graphics card, 0.5 on a software renderer)
  --assets DIR          the game's assets folder
)";
}

}  // namespace tw
