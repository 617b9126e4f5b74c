#pragma once
// The console's settings commands: `settings` lists every setting,
// `setting NAME [VALUE]` reads or changes one (stored and applied at once, as
// the settings screen does), `bind ACTION key|pad SLOT NAME` and
// `bind reset` rebind the ride, `bindings` lists them, `pad NAME VALUE`
// pushes a game-pad control, `focus lost|gained` is the window's focus
// (a window run sends it through the window itself), and `audio` prints the
// gains the sound device applies.

namespace tw {

class Console;
class Engine;

void addSettingsCommands(Console& console, Engine& engine);

}  // namespace tw
