/*
 * Binds a text name to each data member of the bike's plain records, so that code handed a builder
 * can reach the values by name. Every describe function passes pairs of name and member pointer to
 * the builder it is given and keeps no state of its own. The records nest: BikeWheels binds a
 * ConnectWheel and a WheelSetting as whole fields, and BikeSetting binds a list of HitGround. The
 * limits set up in registerBikeTypes refer to fields by these same strings, so a string changed
 * here has to change there too.
 */
#include "bike/BikeRecords.h"

#include "bike/ParticleSystem.h"
#include "platform/AudioSource.h"
#include "platform/Light.h"
#include "platform/Reflect.h"
#include "platform/physics/WheelCollider.h"

namespace tw {

void ConnectWheel::describe(FieldsBuilder<ConnectWheel>& b) {
    b.field("wheelFront", &ConnectWheel::wheelFront)
        .field("wheelBack", &ConnectWheel::wheelBack)
        .field("AxleFront", &ConnectWheel::AxleFront)
        .field("AxleBack", &ConnectWheel::AxleBack);
}

// The registered limits hold Radius between 0.001 and 100 and Weight at 0.001 or more, so neither
// may be zero; Distance may be 0, which leaves no suspension travel.
void WheelSetting::describe(FieldsBuilder<WheelSetting>& b) {
    b.field("Radius", &WheelSetting::Radius).field("Weight", &WheelSetting::Weight).field("Distance", &WheelSetting::Distance);
}

void BikeWheels::describe(FieldsBuilder<BikeWheels>& b) {
    b.field("wheels", &BikeWheels::wheels).field("setting", &BikeWheels::setting);
}

void BikeLights::describe(FieldsBuilder<BikeLights>& b) { b.field("brakeLights", &BikeLights::brakeLights); }

void BikeSounds::describe(FieldsBuilder<BikeSounds>& b) {
    b.field("IdleEngine", &BikeSounds::IdleEngine)
        .field("LowEngine", &BikeSounds::LowEngine)
        .field("HighEngine", &BikeSounds::HighEngine)
        .field("lowCrash", &BikeSounds::lowCrash)
        .field("nitro", &BikeSounds::nitro)
        .field("switchGear", &BikeSounds::switchGear);
}

void BikeParticles::describe(FieldsBuilder<BikeParticles>& b) {
    b.field("brakeParticleTemplate", &BikeParticles::brakeParticleTemplate)
        .field("shiftParticle1", &BikeParticles::shiftParticle1)
        .field("shiftParticle2", &BikeParticles::shiftParticle2)
        .field("BikeParticle", &BikeParticles::BikeParticle)
        .field("PlayerParticle", &BikeParticles::PlayerParticle);
}

// Of these fields only grip and rolling carry registered limits, both 0 to 1, because each is a
// share: of the tyre's grip and of the wheel's load.
void HitGround::describe(FieldsBuilder<HitGround>& b) {
    b.field("tag", &HitGround::tag)
        .field("grounded", &HitGround::grounded)
        .field("brakeSound", &HitGround::brakeSound)
        .field("groundSound", &HitGround::groundSound)
        .field("brakeColor", &HitGround::brakeColor)
        .field("grip", &HitGround::grip)
        .field("rolling", &HitGround::rolling);
}

// Limits apply to one field at a time. shiftDownRPM and shiftUpRPM, for example, are each held at
// 0 or more but not compared, so whoever tunes a bike must keep the first below the second. The
// gears list has no limit at all, and its order carries meaning, since index 0 is reverse.
void BikeSetting::describe(FieldsBuilder<BikeSetting>& b) {
    b.field("showNormalGizmos", &BikeSetting::showNormalGizmos)
        .field("hitGround", &BikeSetting::hitGround)
        .field("bikerMan", &BikeSetting::bikerMan)
        .field("cameraSwitchView", &BikeSetting::cameraSwitchView)
        .field("MainBody", &BikeSetting::MainBody)
        .field("bikeSteer", &BikeSetting::bikeSteer)
        .field("maxWheelie", &BikeSetting::maxWheelie)
        .field("speedWheelie", &BikeSetting::speedWheelie)
        .field("slipBrake", &BikeSetting::slipBrake)
        .field("springs", &BikeSetting::springs)
        .field("dampers", &BikeSetting::dampers)
        .field("bikePower", &BikeSetting::bikePower)
        .field("shiftPower", &BikeSetting::shiftPower)
        .field("brakePower", &BikeSetting::brakePower)
        .field("shiftCentre", &BikeSetting::shiftCentre)
        .field("maxSteerAngle", &BikeSetting::maxSteerAngle)
        .field("maxTurn", &BikeSetting::maxTurn)
        .field("shiftDownRPM", &BikeSetting::shiftDownRPM)
        .field("shiftUpRPM", &BikeSetting::shiftUpRPM)
        .field("idleRPM", &BikeSetting::idleRPM)
        .field("stiffness", &BikeSetting::stiffness)
        .field("automaticGear", &BikeSetting::automaticGear)
        .field("gears", &BikeSetting::gears)
        .field("LimitBackwardSpeed", &BikeSetting::LimitBackwardSpeed)
        .field("LimitForwardSpeed", &BikeSetting::LimitForwardSpeed);
}

// No limits are registered for this record, unlike the tuning records above.
void WheelComponent::describe(FieldsBuilder<WheelComponent>& b) {
    b.field("wheel", &WheelComponent::wheel)
        .field("axle", &WheelComponent::axle)
        .field("collider", &WheelComponent::collider)
        .field("startPos", &WheelComponent::startPos)
        .field("rotation", &WheelComponent::rotation)
        .field("maxSteer", &WheelComponent::maxSteer)
        .field("drive", &WheelComponent::drive)
        .field("pos_y", &WheelComponent::pos_y);
}

}  // namespace tw
