#include "platform/PlatformTypes.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/DragReceiver.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/Music.h"
#include "platform/Projector.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"

namespace tw {

void registerPlatformTypes(TypeRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<AudioSource>("AudioSource");
    registry.add<Button>("Button");
    registry.add<Camera>("Camera");
    registry.add<DragReceiver>("DragReceiver");
    registry.add<Image>("Image");
    registry.add<Light>("Light");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Music>("Music");
    registry.add<Projector>("Projector");
    registry.add<TextLabel>("TextLabel");
    registry.add<UIRect>("UIRect");
}

}  // namespace tw
