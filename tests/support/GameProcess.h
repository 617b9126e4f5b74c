#pragma once
// Runs the real `tarnwick` executable headless with a console script, the way
// level designers and CI drive it.

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace tw::test {

struct ScriptRun {
    int exitCode = -1;
    std::string output;
    /// True when `line` is one whole line of the output.
    bool hasLine(const std::string& line) const;
    /// The value printed as "NAME = VALUE", or "" when no such line.
    std::string value(const std::string& name) const;
};

/// Runs `tarnwick --headless --store STORE --script FILE` with `script` written to FILE.
ScriptRun runScript(const std::string& script, const std::filesystem::path& store, const std::string& extraArgs = "");
/// The same in a small muted window on a virtual display of its own (xvfb-run); with `sound`, the game
/// sounds through OpenAL Soft's null output instead of being muted.
ScriptRun runWindowedScript(const std::string& script, const std::filesystem::path& store, bool sound = false);
/// Runs the script headless until it prints the whole line `line`, then kills the game with SIGKILL,
/// as a phone ends an app; true when the line came and the kill is what ended the game.
bool killWhenPrinted(const std::string& script, const std::string& line, const std::filesystem::path& store);

}  // namespace tw::test
