/*
 * Builds the menu's outbound addresses from the build's link settings. buildLinkSettings() gathers
 * the values, and each address function takes them as a parameter, so it works on any settings
 * given to it. Identifiers and names go through queryValue(); the social page is passed on as it
 * is.
 */
#include "menus/MenuLinks.h"

#include <cstdio>

// The addresses are build settings (CMake cache variables in src/CMakeLists.txt).
#if !defined(TARNWICK_STORE_WEB) || !defined(TARNWICK_STORE_ID) || !defined(TARNWICK_DEVELOPER_NAME) || \
    !defined(TARNWICK_OTHER_APP_ID) || !defined(TARNWICK_SOCIAL_URL)
#error "the menu's link settings come from the build; configure with CMake"
#endif

namespace tw {

namespace {

// Removes every slash at the end, so the paths appended later, which begin with one, do not double
// it.
std::string withoutTrailingSlash(std::string web) {
    while (!web.empty() && web.back() == '/') web.pop_back();
    return web;
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string details(const LinkSettings& s, std::string_view id) {
    return withoutTrailingSlash(s.storeWeb) + "/store/apps/details?id=" + queryValue(id);
}

}  // namespace

LinkSettings buildLinkSettings() {
    // Filled by position: the order must match the members of LinkSettings, and since all are
    // strings a swap would still compile.
    return {TARNWICK_STORE_WEB, TARNWICK_STORE_ID, TARNWICK_DEVELOPER_NAME, TARNWICK_OTHER_APP_ID, TARNWICK_SOCIAL_URL};
}

// Works byte by byte, so "A & B" becomes "A+%26+B" and a UTF-8 letter of two bytes becomes two %XX
// groups.
std::string queryValue(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two hex digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

std::string storePageURL(const LinkSettings& s) { return details(s, s.storeId); }

std::string developerPageURL(const LinkSettings& s) {
    return withoutTrailingSlash(s.storeWeb) + "/store/apps/developer?id=" + queryValue(s.developerName);
}

std::string otherGamePageURL(const LinkSettings& s) { return details(s, s.otherAppId) + "&hl=en"; }

std::string socialPageURL(const LinkSettings& s) { return s.socialPage; }

std::string storeAppURL(const LinkSettings& s) { return "market://details?id=" + queryValue(s.storeId); }

}  // namespace tw
