// The drive step and the frame step run for every bike at the physics rate;
// once the per-wheel particle objects exist they must not allocate.
// Global operator new is replaced for this test program so it can count.

#include "BikeFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tw::test {
namespace {

class BikeAllocation : public BikeFixture {
protected:
    /// Allocations made by `n` drive steps and frame steps of the bike alone.
    long countSteps(int n) {
        Time& t = engine->time();
        allocations = 0;
        counting = true;
        for (int i = 0; i < n; ++i) {
            t.inFixedStep = true;
            t.deltaTime = t.fixedDeltaTime;
            bike->fixedUpdate();
            t.inFixedStep = false;
            t.deltaTime = 1.0f / 60.0f;
            bike->update();
        }
        counting = false;
        return allocations.load();
    }
};

TEST_F(BikeAllocation, RidingBrakingAndBoostingAllocateNothingAfterTheFirstSteps) {
    // Ride first so both wheel particle objects exist, as they would a second into any ride.
    throttle(1);
    seconds(3);
    ASSERT_NE(bike->Particle[0], nullptr);
    ASSERT_NE(bike->Particle[1], nullptr);

    struct Phase {
        const char* name;
        float throttle;
        bool handBrake;
        bool boost;
        float steer;
    };
    const Phase phases[] = {
        {"full throttle", 1, false, false, 0},
        {"boost", 1, false, true, 0},
        {"hand brake sliding", 1, true, false, 1},
        {"braking", -1, false, false, -1},
        {"coasting", 0, false, false, 0},
    };
    for (const Phase& p : phases) {
        throttle(p.throttle);
        handBrake(p.handBrake);
        boostKey(p.boost);
        steering(p.steer);
        frames(2);
        EXPECT_EQ(countSteps(50), 0) << p.name;
    }
}

}  // namespace
}  // namespace tw::test
