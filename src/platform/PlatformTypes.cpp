/*
 * Fills the type registry with the engine's component types and then narrows the numbers their
 * fields accept. Each add() runs that type's describe(), which builds the field list; the limits
 * then attach ranges to those fields by name. The adds have to come first, because a limit on a
 * component type that is not yet in the registry throws.
 */
#include "platform/PlatformTypes.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/DragReceiver.h"
#include "platform/Environment.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/Music.h"
#include "platform/Projector.h"
#include "platform/Rainfall.h"
#include "platform/Reflect.h"
#include "platform/SpeedLines.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    // AnimationKey and AnimationEvent are never added as components, so limits() treats them as
    // records and builds their field lists on demand.
    registry.limits<AnimationKey>().atLeast("time", 0);
    registry.limits<AnimationEvent>().atLeast("time", 0);
    registry.limits<Animator>().atLeast("time", 0);
    registry.limits<AudioSource>().range("volume", 0, 1).range("pitch", 0, 10).atLeast("oneShotCount", 0).atLeast("playCount", 0);
    registry.limits<Camera>().range("fieldOfView", 1, 179).range("nearClip", 1e-4, 1e6).range("farClip", 1e-3, 1e7);
    registry.limits<Environment>().atLeast("fogDensity", 0).range("ambient", 0, 1).atLeast("sunIntensity", 0);
    registry.limits<Image>().range("fill", 0, 1);
    registry.limits<Light>().atLeast("intensity", 0).atLeast("range", 0).range("spotAngle", 1, 179);
    registry.limits<MeshRenderer>().atLeast("drawDistance", 0);
    registry.limits<Music>().range("volume", 0, 1).atLeast("fadeSeconds", 0);
    // Fields are checked one at a time, so nearClipPlane 10 with farClipPlane 5 passes here;
    // viewProjection() then moves the far plane to 10.01.
    registry.limits<Projector>()
        .range("nearClipPlane", 1e-4, 1e6)
        .range("farClipPlane", 1e-3, 1e7)
        .range("fieldOfView", 1, 179)
        .range("aspectRatio", 1e-3, 1e3)
        .range("orthographicSize", 1e-3, 1e6);
    // A limit on a vector holds for each part, so no side of volume may be negative. The cap on
    // maxSplashes bounds what awake() reserves, and with splashSeconds at zero the first update()
    // would drop every splash.
    registry.limits<Rainfall>()
        .range("streaks", 0, 20000)
        .atLeast("volume", 0)
        .atLeast("fallSpeed", 0)
        .atLeast("streakLength", 0)
        .atLeast("streakWidth", 0)
        .range("shelter", 0, 1)
        .range("overcast", 0, 1)
        .range("sunlight", 0, 1)
        .range("maxSplashes", 0, 10000)
        .atLeast("splashSeconds", 0.01)
        .atLeast("splashSize", 0)
        .atLeast("fallen", 0);
    registry.limits<SpeedLines>().range("strength", 0, 1).range("lines", 0, 400).range("clearCentre", 0, 1);
    registry.limits<TextLabel>().range("fontSize", 1, 1000);
    registry.limits<UIRect>().atLeast("size", 0);
}

}  // namespace

// Call once per registry: adding a name twice trips an assert in add().
void registerPlatformTypes(TypeRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<AudioSource>("AudioSource");
    registry.add<Button>("Button");
    registry.add<Camera>("Camera");
    registry.add<Environment>("Environment");
    registry.add<DragReceiver>("DragReceiver");
    registry.add<Image>("Image");
    registry.add<Light>("Light");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Music>("Music");
    registry.add<Projector>("Projector");
    registry.add<Rainfall>("Rainfall");
    registry.add<SpeedLines>("SpeedLines");
    registry.add<TextLabel>("TextLabel");
    registry.add<UIRect>("UIRect");
    limitFields(registry);
}

}  // namespace tw
