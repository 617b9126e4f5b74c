#pragma once
// The two ways the game runs: headless (tests, automation, benchmarks) and in a window.

namespace tw {

class Engine;
struct CommandLine;

/// Runs the script (or `seconds` of game time) with no window or sound device; returns the exit status.
int runHeadless(Engine& engine, const CommandLine& options);
/// Opens the window and plays; a script, if given, drives the game frame by frame.
int runWindowed(Engine& engine, const CommandLine& options);

}  // namespace tw
