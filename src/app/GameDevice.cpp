#include "app/GameDevice.h"

#include "app/CommandLine.h"
#include "bike/Autopilot.h"
#include "bike/ParticleSystem.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/device/DesktopDevice.h"

namespace tw {

void connectGameToDevice(Engine& engine, DesktopDevice& device, const CommandLine& options) {
    // Particles are game components; the device only draws the billboards it is handed.
    device.setBillboardSource([](const Scene& scene, std::vector<Billboard>& out) {
        for (GameObject* object : scene.objects()) {
            if (!object->activeInHierarchy()) continue;
            for (auto* system : object->getComponents<ParticleSystem>())
                for (const auto& p : system->particles()) out.push_back({p.position, p.size, p.color});
        }
    });
    if (options.autopilot) {
        // Demos ride every level they reach; the autopilot idles in scenes without a ride.
        auto engage = [](Scene& scene) { Autopilot::engage(scene).startsRide = true; };
        engine.sceneSetup.push_back(engage);
        if (engine.scene()) engage(*engine.scene());
    }
}

}  // namespace tw
