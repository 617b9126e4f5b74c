// Outbound link addresses: fixed store paths and query keys around the
// build's values, and values that cannot break out of their query slot.

#include <gtest/gtest.h>

#include "menus/MenuLinks.h"
#include "platform/AppServices.h"

namespace tw {
namespace {

// The values are given by position, so their order must match the fields of LinkSettings. The
// developer name contains spaces on purpose, to make the query encoding visible in the expected
// addresses.
LinkSettings sample() {
    return {"https://store.example", "com.example.bikes", "Example Games Ltd", "com.example.other", "https://social.example/page"};
}

TEST(MenuLinks, AddressesUseTheStorePathsAndQueryKeys) {
    LinkSettings s = sample();
    EXPECT_EQ(storePageURL(s), "https://store.example/store/apps/details?id=com.example.bikes");
    EXPECT_EQ(developerPageURL(s), "https://store.example/store/apps/developer?id=Example+Games+Ltd");
    EXPECT_EQ(otherGamePageURL(s), "https://store.example/store/apps/details?id=com.example.other&hl=en");
    EXPECT_EQ(socialPageURL(s), "https://social.example/page");
    // The store app address has its own scheme and takes only the game's id, so the web store's
    // address plays no part in it.
    EXPECT_EQ(storeAppURL(s), "market://details?id=com.example.bikes");
}

// The base address may be configured with or without its final slash; both forms must give the
// same link.
TEST(MenuLinks, ATrailingSlashOnTheStoreAddressIsNotDoubled) {
    LinkSettings s = sample();
    s.storeWeb = "https://store.example/";
    EXPECT_EQ(storePageURL(s), "https://store.example/store/apps/details?id=com.example.bikes");
}

struct Encoded {
    const char* raw;
    const char* query;
};

class QueryValue : public ::testing::TestWithParam<Encoded> {};

TEST_P(QueryValue, KeepsTheValueInsideItsSlot) { EXPECT_EQ(queryValue(GetParam().raw), GetParam().query); }

// An unescaped & or = would add a second parameter, # would start the fragment, and a bare plus
// would be read back as a space. So "a&hl=de" must become "a%26hl%3Dde", while dots pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(Values, QueryValue,
                         ::testing::Values(Encoded{"com.tarnwick.game", "com.tarnwick.game"},
                                           Encoded{"Tarnwick Games", "Tarnwick+Games"},
                                           Encoded{"a&hl=de", "a%26hl%3Dde"},
                                           Encoded{"x#y?z", "x%23y%3Fz"},
                                           Encoded{"plus+sign", "plus%2Bsign"},
                                           Encoded{"", ""}));

// The other tests use sample values; this one takes the build's own. A setting that yields an
// address the opening check refuses fails here, for the web links and the market link alike.
TEST(MenuLinks, TheBuildsAddressesAreAcceptedForOpening) {
    LinkSettings s = buildLinkSettings();
    for (const std::string& url :
         {storePageURL(s), developerPageURL(s), otherGamePageURL(s), socialPageURL(s), storeAppURL(s)})
        EXPECT_TRUE(isSafeOutboundURL(url)) << url;
}

}  // namespace
}  // namespace tw
