// The command line's render options: --quality and --render-scale.

#include <gtest/gtest.h>

#include <optional>

#include "app/CommandLine.h"

namespace tw {
namespace {

TEST(RenderOptionsTest, QualityAndScaleAreReadOrRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        RenderQuality quality;
        std::optional<float> scale;  // none: the window's own for its renderer
    };
    // With no arguments the quality is Low and the scale stays empty, which differs from an
    // explicit 1. For scale, 0.25 and 1 are accepted while 0.1 and 2 are refused. In the refused
    // rows the quality and scale columns are fillers that no check reads.
    const Case cases[] = {
        {{}, true, RenderQuality::Low, std::nullopt},
        {{"--quality", "high", "--render-scale", "0.5"}, true, RenderQuality::High, 0.5f},
        {{"--quality", "low"}, true, RenderQuality::Low, std::nullopt},
        {{"--render-scale", "1"}, true, RenderQuality::Low, 1.0f},
        {{"--render-scale", "0.25"}, true, RenderQuality::Low, 0.25f},
        {{"--quality", "ultra"}, false, RenderQuality::Medium, 1.0f},
        {{"--quality"}, false, RenderQuality::Medium, 1.0f},
        {{"--render-scale", "0.1"}, false, RenderQuality::Medium, 1.0f},
        {{"--render-scale", "2"}, false, RenderQuality::Medium, 1.0f},
        {{"--render-scale", "half"}, false, RenderQuality::Medium, 1.0f},
    };
    for (const Case& c : cases) {
        CommandLine options;
        auto problem = parseCommandLine(c.args, options);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        // Stops the test on a mismatch, so the refused branch below can rely on the problem
        // holding a message.
        ASSERT_EQ(!problem.has_value(), c.ok);
        if (!c.ok) {
            // Only the option's name is looked for, so the rest of the message may be reworded
            // freely.
            EXPECT_NE(problem->find(c.args[0]), std::string::npos) << *problem;
            continue;
        }
        EXPECT_EQ(options.render.quality, c.quality);
        // Compares optionals: an empty one equals only another empty one. The scales 0.25, 0.5 and
        // 1 are exact in binary, so no tolerance is needed.
        EXPECT_EQ(options.render.renderScale, c.scale);
    }
}

}  // namespace
}  // namespace tw
