// The skid-mark ring and the mesh built from it.

#include "BikeFixture.h"

#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"

namespace tw::test {
namespace {

class SkidmarkRing : public BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        marks = scene().find("Skidmarks")->getComponent<Skidmarks>();
        ASSERT_NE(marks, nullptr);
    }
    /// Adds a strip of `count` sections 0.5 m apart along z; returns the last running index.
    int strip(int count, float x = 0.0f, float intensity = 0.5f) {
        int last = -1;
        for (int i = 0; i < count; ++i) last = marks->AddSkidMark({x, 0, 0.5f * static_cast<float>(i)}, Vec3::up(), intensity, last);
        return last;
    }
    const markSection& section(int runningIndex) const {
        return marks->skidmarks[static_cast<size_t>(runningIndex % marks->maxMarks)];
    }
    Skidmarks* marks = nullptr;
};

TEST_F(SkidmarkRing, StripShowsFromItsThirdSection) {
    struct Case {
        int sections;
        int quads;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 4}};
    for (const Case& c : cases) {
        marks->numMarks = 0;
        strip(c.sections);
        frames(1);
        EXPECT_EQ(marks->quadCount(), c.quads) << c.sections;
        EXPECT_EQ(marks->mesh()->vertices.size(), static_cast<size_t>(4 * c.quads));
        EXPECT_EQ(marks->mesh()->triangles.size(), static_cast<size_t>(6 * c.quads));
    }
    // The first quad of a strip has no length: its start section took the second's edges.
    marks->numMarks = 0;
    strip(2);
    EXPECT_EQ(section(0).lastIndex, -1);
    EXPECT_EQ(section(0).posl, section(1).posl);
    EXPECT_EQ(section(0).posr, section(1).posr);
}

TEST_F(SkidmarkRing, SectionGeometryAndQuadLayout) {
    strip(3, 0.0f, 0.25f);
    marks->AddSkidMark({0, 0, 1.5f}, Vec3::up(), 0.75f, 2);
    frames(1);
    const markSection& s = section(3);
    // Lifted along the normal; edges half a mark width to each side of the path.
    EXPECT_NEAR(s.pos.y, marks->groundOffset, 1e-6f);
    EXPECT_NEAR(distance(s.posl, s.posr), marks->markWidth, 1e-5f);
    EXPECT_NEAR(std::fabs(s.posl.x - s.posr.x), marks->markWidth, 1e-5f);
    EXPECT_FLOAT_EQ(s.tangent.w, 1.0f);

    const Mesh& m = *marks->mesh();
    ASSERT_EQ(marks->quadCount(), 3);
    // Quad 2 joins section 2 (last) to section 3 (curr).
    const size_t v = 8;
    EXPECT_EQ(m.vertices[v], section(2).posl);
    EXPECT_EQ(m.vertices[v + 1], section(2).posr);
    EXPECT_EQ(m.vertices[v + 2], s.posl);
    EXPECT_EQ(m.vertices[v + 3], s.posr);
    EXPECT_EQ(m.colors[v], (Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(m.colors[v + 3], (Color{0, 0, 0, 0.75f}));
    EXPECT_EQ(m.uvs[v + 1], (Vec3{1, 0, 0}));
    EXPECT_EQ(m.uvs[v + 2], (Vec3{0, 1, 0}));
    const int expected[] = {8, 10, 9, 10, 11, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.triangles[12 + static_cast<size_t>(i)], expected[i]);
    EXPECT_TRUE(m.dynamic);
}

TEST_F(SkidmarkRing, IntensityIsCappedAtOneAndNegativeAddsNothing) {
    int added = marks->AddSkidMark(Vec3::zero(), Vec3::up(), 3.0f, -1);
    EXPECT_EQ(added, 0);
    EXPECT_FLOAT_EQ(section(0).intensity, 1.0f);
    EXPECT_EQ(marks->AddSkidMark(Vec3::zero(), Vec3::up(), -0.1f, 0), -1);
    EXPECT_EQ(marks->numMarks, 1);
}

TEST_F(SkidmarkRing, FullRingOverwritesTheOldestAndDropsQuadsOutsideTheWindow) {
    ASSERT_EQ(marks->maxMarks, 1024);
    strip(1030);
    EXPECT_EQ(marks->numMarks, 1030);
    // Slot 5 holds running index 1029; its predecessor 1028 is inside the window.
    EXPECT_EQ(marks->skidmarks[5].lastIndex, 1028);
    // Slot 7's predecessor 6 (= 1030 - 1024) is outside the window, slot 8's predecessor 7 inside;
    // slot 6 (predecessor 5) is out too, so two of the 1024 sections draw nothing.
    EXPECT_EQ(marks->skidmarks[7].lastIndex, 6);
    EXPECT_EQ(marks->skidmarks[8].lastIndex, 7);
    frames(1);
    EXPECT_EQ(marks->quadCount(), 1024 - 2);
    // The mesh is rebuilt only after a frame that added something.
    unsigned version = marks->mesh()->version;
    frames(1);
    EXPECT_EQ(marks->mesh()->version, version);
}

TEST_F(SkidmarkRing, EveryWheelColliderGetsOneEmitter) {
    frames(1);
    EXPECT_TRUE(marks->skidmake);
    for (const WheelComponent& w : bike->wheels) {
        auto emitters = w.collider->gameObject().getComponents<WheelSkidmarks>();
        ASSERT_EQ(emitters.size(), 1u);
        frames(1);
        EXPECT_EQ(emitters[0]->skidmarks, marks);
        EXPECT_EQ(emitters[0]->skidCaller, &bike->gameObject());
        EXPECT_EQ(emitters[0]->wheel_col, w.collider);
    }
}

TEST_F(SkidmarkRing, EmitterWithoutMarksInTheSceneSaysSoOnce) {
    marks->gameObject().setActive(false);
    auto& emitter = rear().gameObject().addComponent<WheelSkidmarks>();
    frames(3);
    EXPECT_EQ(emitter.skidmarks, nullptr);
    int said = 0;
    for (const LogLine& line : engine->log().history())
        if (line.text == "No skidmarks object found. Skidmarks will not be drawn") ++said;
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace tw::test
