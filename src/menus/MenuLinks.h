#pragma once
// The menu's outbound links. The addresses are settings of the build (CMake
// cache variables), so a store listing can be changed without touching code;
// the paths and query keys are fixed by the store.

#include <string>
#include <string_view>

namespace tw {

/// Raw build values the link addresses are made from.
struct LinkSettings {
    /// Store web address without a trailing slash, e.g. "https://play.google.com".
    std::string storeWeb;
    /// This game's store identifier.
    std::string storeId;
    /// The maker's developer name as the store lists it (blanks allowed).
    std::string developerName;
    /// Store identifier of the maker's other game.
    std::string otherAppId;
    /// The maker's page on a social network, a full https address.
    std::string socialPage;
};

/// The values this build was configured with.
LinkSettings buildLinkSettings();

/// Encodes a query value: letters, digits and -._~ stay, blanks become "+", the rest %XX.
std::string queryValue(std::string_view text);

/// This game's store page, web form: STORE/store/apps/details?id=ID.
std::string storePageURL(const LinkSettings& s);
/// The maker's developer page: STORE/store/apps/developer?id=NAME.
std::string developerPageURL(const LinkSettings& s);
/// The other game's store page: STORE/store/apps/details?id=OTHER&hl=en.
std::string otherGamePageURL(const LinkSettings& s);
/// The maker's social page.
std::string socialPageURL(const LinkSettings& s);
/// This game's entry in the store app: market://details?id=ID.
std::string storeAppURL(const LinkSettings& s);

}  // namespace tw
