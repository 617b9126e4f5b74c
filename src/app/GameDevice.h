#pragma once
// What the game hands a window for a run, on the desktop and in the browser
// alike: its particles as billboards to draw, and the autopilot when asked.

namespace tw {

class DesktopDevice;
class Engine;
struct CommandLine;

/// Connects the game's drawing and demo hooks to `device` for this run.
void connectGameToDevice(Engine& engine, DesktopDevice& device, const CommandLine& options);

}  // namespace tw
