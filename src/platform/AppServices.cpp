/*
 * Passes links and share requests to the device and keeps a record of them. openURL filters an
 * address through isSafeOutboundURL, then calls launch, and records it only if both succeed; share
 * just records its request.
 */
#include "platform/AppServices.h"

#include "platform/Log.h"

namespace tw {

bool isSafeOutboundURL(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) { return url.substr(0, prefix.size()) == prefix; };
    bool schemeOk = (startsWith("https://") && url.size() > 8) || (startsWith("market://") && url.size() > 9);
    if (!schemeOk) return false;
    // unsigned char keeps UTF-8 bytes above 0x7f from turning negative and failing the test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool AppServices::openURL(std::string_view url) {
    if (!isSafeOutboundURL(url)) {
        if (log_) log_->error("refused to open link \"" + std::string(url) + "\": only https: and market: addresses");
        return false;
    }
    const std::string address(url);
    if (!launch(address)) return false;
    opened_.push_back(address);
    if (log_) log_->info("open link " + address);
    return true;
}

void AppServices::share(std::string_view subject, std::string_view text) {
    shares_.push_back(std::string(subject) + ": " + std::string(text));
    if (log_) log_->info("share \"" + std::string(subject) + "\"");
}

}  // namespace tw
