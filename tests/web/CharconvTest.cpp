// Floating-point text conversions as the console, the command line and the
// field registry use them. The desktop runs these cases on the standard
// library's own <charconv>; the browser build runs the very same cases on the
// conversions it adds for emscripten's older library, so the two must agree.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

template <class F, class... Format>
std::string text(F value, Format... format) {
    char buffer[128];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

TEST(Charconv, ShortestTextOfAFloatPicksTheShorterOfFixedAndScientific) {
    // 123456789 is not a float; the nearest one is written out whole, as it is no longer than 1.2345679e+08.
    struct Case { float value; const char* expected; };
    const Case cases[] = {
        {0.016666668f, "0.016666668"}, {1.0f, "1"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}, {0.0f, "0"}, {-0.0f, "-0"},
        {100.0f, "100"}, {1e-5f, "1e-05"}, {123456789.0f, "123456792"}, {1e20f, "1e+20"},
        {3.4028235e38f, "3.4028235e+38"}, {0.001f, "0.001"}, {1234.5f, "1234.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.value), c.expected) << c.expected;
}

TEST(Charconv, ShortestTextOfADouble) {
    EXPECT_EQ(text(0.1), "0.1");
    EXPECT_EQ(text(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(text(1e-7), "1e-07");
    EXPECT_EQ(text(2.0), "2");
}

// A whole number with more digits than its shortest form is written exactly: as short, and nearest.
TEST(Charconv, FixedTextNeverUsesAnExponent) {
    struct Case { float value; const char* expected; };
    const Case cases[] = {
        {1e-5f, "0.00001"}, {1e20f, "100000002004087734272"}, {0.1f, "0.1"}, {1.5f, "1.5"}, {100.0f, "100"},
        {-0.25f, "-0.25"}, {0.0f, "0"}, {16777216.0f, "16777216"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.value, std::chars_format::fixed), c.expected) << c.expected;
}

TEST(Charconv, TextTooLongForTheBufferIsRefused) {
    char buffer[3];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, 1234.5f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(Charconv, ReadingTakesThePlainDecimalFormsOnly) {
    struct Case { const char* text; std::errc ec; double value; size_t used; };
    const Case cases[] = {
        {"1.5", std::errc(), 1.5, 3}, {"-2", std::errc(), -2, 2}, {"1e3", std::errc(), 1000, 3}, {".5", std::errc(), 0.5, 2},
        {"5.", std::errc(), 5, 2}, {"1.5xyz", std::errc(), 1.5, 3}, {"1e", std::errc(), 1, 1},
        // strtod takes these; from_chars does not: a sign '+', leading blanks, hexadecimal.
        {"+1", std::errc::invalid_argument, 0, 0}, {" 1", std::errc::invalid_argument, 0, 0}, {"0x10", std::errc(), 0, 1},
        {"abc", std::errc::invalid_argument, 0, 0}, {"", std::errc::invalid_argument, 0, 0}, {"-", std::errc::invalid_argument, 0, 0},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        double d = 0;
        auto rd = std::from_chars(s.data(), s.data() + s.size(), d);
        EXPECT_EQ(rd.ec, c.ec) << '"' << s << '"';
        EXPECT_EQ(static_cast<size_t>(rd.ptr - s.data()), c.used) << '"' << s << '"';
        if (c.ec == std::errc()) {
            EXPECT_EQ(d, c.value) << '"' << s << '"';
        }
        float f = 0;
        auto rf = std::from_chars(s.data(), s.data() + s.size(), f);
        EXPECT_EQ(rf.ec, c.ec) << '"' << s << '"';
        if (c.ec == std::errc()) {
            EXPECT_EQ(f, static_cast<float>(c.value)) << '"' << s << '"';
        }
    }
}

TEST(Charconv, ReadingRoundTripsWhatWasWritten) {
    for (float v : {0.016666668f, 3.4028235e38f, 1e-5f, 0.1f, 123456789.0f, 1.17549435e-38f}) {
        std::string s = text(v);
        float back = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), back);
        EXPECT_EQ(r.ec, std::errc()) << s;
        EXPECT_EQ(back, v) << s;
    }
}

TEST(Charconv, OutOfRangeIsReportedAndLeavesTheValue) {
    std::string big = "1e50";
    float f = 7;
    EXPECT_EQ(std::from_chars(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
    EXPECT_EQ(f, 7);
    std::string huge = "1e999";
    double d = 7;
    EXPECT_EQ(std::from_chars(huge.data(), huge.data() + huge.size(), d).ec, std::errc::result_out_of_range);
    EXPECT_EQ(d, 7);
}

}  // namespace
