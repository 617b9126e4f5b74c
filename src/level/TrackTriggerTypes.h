#pragma once
// The track triggers: registration of their component types, and the
// checkpoint rule that both bike-side zone watchers share.

namespace tw {

class Engine;
class GameObject;
class TypeRegistry;

void registerTrackTriggerTypes(TypeRegistry& registry);

/// The bike entered checkpoint zone `zone`: hides it, adds the checkpoint bonus to the clock and
/// shows the next checkpoint of level `levelNumber` (1-based), or its end zone after the last one.
/// `count` is the watcher's tally of checkpoints passed; it grows by one when the zone counts.
/// A zone that is already hidden was passed earlier in this physics step (the bike touches a
/// zone with several colliders at once) and counts no second time.
void passCheckPoint(Engine& engine, GameObject& zone, int levelNumber, int& count);

}  // namespace tw
