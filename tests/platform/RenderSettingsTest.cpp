// The render settings record: quality names and the render scale's limits.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/RenderSettings.h"

namespace tw {
namespace {

TEST(RenderSettingsTest, QualityNamesReadBackAndOthersAreRefused) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        EXPECT_EQ(parseRenderQuality(renderQualityName(q)), q);
    // Matching is exact: a parser that ignored case would accept "Low", and one that trimmed
    // blanks would accept "medium ".
    for (const char* bad : {"", "Low", "ultra", "medium "}) EXPECT_FALSE(parseRenderQuality(bad).has_value()) << '"' << bad << '"';
}

TEST(RenderSettingsTest, ScaleStaysWithinItsLimits) {
    struct Case {
        float asked, used;
    };
    // The range is 0.25 to 1: 0.1, 0 and -2 rise to 0.25, while 1.5 and infinity drop to 1. NaN
    // compares false with everything, so a plain clamp could let it through; it has to end as 1.
    const Case cases[] = {{1.0f, 1.0f},  {0.5f, 0.5f},   {0.1f, 0.25f}, {0.0f, 0.25f}, {-2.0f, 0.25f},
                          {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        RenderSettings s;
        s.renderScale = c.asked;
        EXPECT_EQ(s.scale(), c.used) << c.asked;
        // Nothing picked: the window's default for its renderer, held to the same limits.
        RenderSettings unpicked;
        unpicked.defaultScale = c.asked;
        EXPECT_EQ(unpicked.scale(), c.used) << c.asked;
    }
    RenderSettings picked;
    picked.defaultScale = RenderSettings::kSoftwareScale;
    EXPECT_EQ(picked.scale(), RenderSettings::kSoftwareScale);
    // Set only now, so that one record shows the fallback to defaultScale first and then the pick
    // that overrides it.
    picked.renderScale = 1.0f;
    EXPECT_EQ(picked.scale(), 1.0f) << "a scale the player picked wins over the window's default";
}

}  // namespace
}  // namespace tw
