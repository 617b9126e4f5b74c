// The command line: what each option sets, and the values it refuses with a
// message instead of running for ever or opening an impossible window.

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace tw::test {
namespace {

TEST(CommandLineTest, OptionsSetTheirFields) {
    CommandLine options;
    auto problem = parseCommandLine({"--headless", "--store", ":memory:", "--scene", "Gameplay", "--seconds", "2.5", "--width", "640",
                                     "--height", "480", "--after", "0", "--mute"},
                                    options);
    // The message is streamed only when the assertion fails, which is when the optional holds a
    // value to dereference.
    ASSERT_FALSE(problem) << *problem;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.storePath, ":memory:");
    EXPECT_EQ(options.sceneName, "Gameplay");
    // 2.5 has an exact binary form, so comparing floats for equality holds here.
    EXPECT_EQ(options.seconds, 2.5f);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.screenshotAfter, 0.0f);
    EXPECT_TRUE(options.mute);
}

TEST(CommandLineTest, BadValuesAreRefusedWithTheOptionNamed) {
    // The whole message is compared, so rewording one in the parser fails here. The values cover
    // both ends of a range, "nan", a number too large for a 32-bit int, and trailing text as in
    // "12px". An option that ends the line without its value gets the same message as a bad value.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--seconds", "1e30"}, "--seconds needs 0 to 10000 seconds"},
        {{"--seconds", "-1"}, "--seconds needs 0 to 10000 seconds"},
        {{"--seconds", "nan"}, "--seconds needs 0 to 10000 seconds"},
        {{"--seconds"}, "--seconds needs 0 to 10000 seconds"},
        {{"--after", "10001"}, "--after needs 0 to 10000 seconds"},
        {{"--width", "0"}, "--width needs 1 to 16384 pixels"},
        {{"--height", "99999999999"}, "--height needs 1 to 16384 pixels"},
        {{"--width", "12px"}, "--width needs 1 to 16384 pixels"},
        {{"--store"}, "--store needs a file path"},
        {{"--fly"}, "unknown option --fly"},
    };
    for (const auto& [args, expected] : cases) {
        // Fresh options for each case, so nothing set by an earlier parse carries over.
        CommandLine options;
        auto problem = parseCommandLine(args, options);
        // Has to be an ASSERT: the next line dereferences the optional, which must not happen when
        // it is empty.
        ASSERT_TRUE(problem) << args.front();
        EXPECT_EQ(*problem, expected);
    }
}

}  // namespace
}  // namespace tw::test
