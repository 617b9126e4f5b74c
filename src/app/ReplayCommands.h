#pragma once
// The console's replay commands: `replay save FILE` writes the ride being
// played, ridden or last ridden to FILE; `replay load FILE` plays FILE back
// in the scene it was ridden in. Bug reports carry such files, so a ride can
// be watched again exactly as it went. The format: docs/replay-format.md.

namespace tw {

class Console;
class Engine;

void addReplayCommands(Console& console, Engine& engine);

}  // namespace tw
