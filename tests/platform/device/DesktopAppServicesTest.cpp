// Outbound links on a desktop: checked addresses go to the opener program
// as one argument; refused ones never start anything.

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/device/DesktopAppServices.h"

namespace tw {
namespace {

TEST(DesktopAppServices, OnlySafeAddressesReachTheOpener) {
    struct Case {
        const char* url;
        const char* opener;
        bool accepted;
        bool openerFails;
    };
    const Case cases[] = {
        {"https://example.com/tarnwick", "true", true, false},
        {"market://details?id=com.example.tarnwick", "true", true, false},
        {"https://example.com/a b", "true", false, false},
        {"file:///etc/passwd", "true", false, false},
        {"https://example.com; rm -rf ~", "true", false, false},
        // No program to open links: not opened, and said so.
        {"https://example.com/", "/no/such/opener", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Log log;
        DesktopAppServices app;
        app.setLog(&log);
        app.opener = c.opener;
        EXPECT_EQ(app.openURL(c.url), c.accepted);
        EXPECT_EQ(app.openedURLs().size(), c.accepted ? 1u : 0u);
        bool openerError = false;
        for (const LogLine& line : log.history())
            openerError = openerError || (line.level == LogLevel::Error && line.text.find(c.opener) != std::string::npos);
        EXPECT_EQ(openerError, c.openerFails);
    }
}

}  // namespace
}  // namespace tw
