/*
 * Rides the fixture's bike for N frames with settings and inputs taken from environment variables,
 * printing its motion, engine and wheel state at intervals. A variable left unset keeps the
 * fixture's value or a default written beside its use. After the ride, one ray per wheel shows
 * what lies under it. The test body holds no expectation, so its result is the printed text.
 */
#include "BikeFixture.h"
#include <cstdio>
#include "platform/physics/Collider.h"
namespace tw::test {
class Trace : public BikeFixture {};
TEST_F(Trace, Ride) {
    const char* sc = getenv("SCENE");
    if (sc) load(sc);
    // The value goes into the bike's setting and into both friction curves of each wheel, so the
    // two places agree from the first frame.
    if (getenv("STIFF")) { bike->bikeSetting.stiffness = atof(getenv("STIFF")); for (auto* wc : {&front(), &rear()}) { wc->forwardFriction.stiffness = bike->bikeSetting.stiffness; wc->sidewaysFriction.stiffness = bike->bikeSetting.stiffness; } }
    if (getenv("DRAG")) body().drag = atof(getenv("DRAG"));
    if (getenv("POWER")) bike->bikeSetting.bikePower = atof(getenv("POWER"));
    float th = getenv("TH") ? atof(getenv("TH")) : 1.0f;
    throttle(th);
    if (getenv("STEER")) steering(atof(getenv("STEER")));
    int n = getenv("N") ? atoi(getenv("N")) : 600;
    for (int i = 0; i < n; ++i) {
        // Timed inputs are applied before the frame is run, so a change set for frame i already
        // acts in the line printed for i.
        if (getenv("STEERAT") && i == atoi(getenv("STEERAT"))) steering(atof(getenv("STEER2")));
        if (getenv("THAT") && i == atoi(getenv("THAT"))) throttle(atof(getenv("TH2")));
        if (getenv("BRAKEAT") && i == atoi(getenv("BRAKEAT"))) handBrake(true);
        if (getenv("BOOSTAT") && i == atoi(getenv("BOOSTAT"))) boostKey(true);
        frames(1);
        int every = getenv("EVERY") ? atoi(getenv("EVERY")) : 15; int from = getenv("FROM") ? atoi(getenv("FROM")) : 0;
        // With the defaults, i = 0, 15, 30 up to 585 print: 40 lines, four per second of ride.
        if (i >= from && i % every == 0) {
            Vec3 p = bike->transform().position(); Vec3 e = bike->transform().eulerAngles();
            WheelHit h{}; rear().getGroundHit(h);
            printf("t=%5.2f pos=(%.2f %.2f %.2f) eul=(%.1f %.1f %.1f) spd=%6.2f g=%d rpm=%6.0f want=%6.0f rrpm=%7.1f mt=%8.1f bt=%6.0f gr=%d/%d slip=%.2f side=%.2f fwd=%.2f wh=%.1f ps=%.0f cf=%.3f cr=%.3f vy=%.2f\n",
                   i / 60.0f, p.x, p.y, p.z, e.x, e.y, e.z, bike->speed, bike->currentGear, bike->motorRPM, bike->wantedRPM,
                   rear().rpm(), rear().motorTorque, rear().brakeTorque, front().isGrounded(), rear().isGrounded(), bike->slip, h.sidewaysSlip, h.forwardSlip, bike->MotorRotation, bike->powerShift, front().compression(), rear().compression(), body().velocity().y);
        }
    }
    for (auto* wc : {&front(), &rear()}) {
        Vec3 a = wc->transform().position();
        // The ray follows the wheel's own down direction, so it tilts with a leaning bike. A miss
        // prints distance -1.
        auto hit = scene().system<PhysicsWorld>()->raycast(a, -wc->transform().up(), 2.0f);
        printf("anchor (%.2f %.2f %.2f) up (%.2f %.2f %.2f) hit=%d dist=%.3f obj=%s enabled=%d active=%d\n", a.x, a.y, a.z, wc->transform().up().x, wc->transform().up().y, wc->transform().up().z,
               (bool)hit, hit ? hit->distance : -1.f, hit && hit->collider ? hit->collider->gameObject().name.c_str() : "-", wc->enabled(), wc->isActiveAndEnabled());
    }
}
}
