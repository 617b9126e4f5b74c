/*
 * Forwards the game's device requests to functions the page may have put on Module, and answers
 * capability questions by asking the browser afresh on each call. Sharing and keep-awake run the
 * AppServices version first, then the page's.
 */
#include "platform/device/web/WebAppServices.h"

#include <emscripten.h>

#include <string>

namespace {

// The page (src/app/web/index.html) carries each request out; the game only
// hands the text over, as strings, never as code.
EM_JS(int, pageOpenLink, (const char* url), {
    if (!Module.tarnwickOpenLink) return 0;
    return Module.tarnwickOpenLink(UTF8ToString(url)) ? 1 : 0;
});
EM_JS(void, pageShare, (const char* subject, const char* text), {
    if (Module.tarnwickShare) Module.tarnwickShare(UTF8ToString(subject), UTF8ToString(text));
});
EM_JS(void, pageKeepAwake, (int awake), { if (Module.tarnwickKeepAwake) Module.tarnwickKeepAwake(awake != 0); });
EM_JS(int, pageCanShare, (), { return typeof navigator.share === "function" ? 1 : 0; });
EM_JS(int, pageOnAndroid, (), { return /Android/i.test(navigator.userAgent) ? 1 : 0; });
EM_JS(int, pageHasFinger, (), { return window.matchMedia("(pointer: coarse)").matches ? 1 : 0; });

}  // namespace

namespace tw {

bool WebAppServices::launch(const std::string& url) { return pageOpenLink(url.c_str()) != 0; }

void WebAppServices::share(std::string_view subject, std::string_view text) {
    AppServices::share(subject, text);
    // The copies supply the terminating zero that UTF8ToString looks for and a string_view need
    // not have; as temporaries they last until the call returns.
    pageShare(std::string(subject).c_str(), std::string(text).c_str());
}

void WebAppServices::keepScreenAwake(bool awake) {
    AppServices::keepScreenAwake(awake);
    pageKeepAwake(awake ? 1 : 0);
}

bool WebAppServices::hasShareService() const { return pageCanShare() != 0; }

bool WebAppServices::hasStoreApp() const { return pageOnAndroid() != 0; }

// Only the primary pointer counts, so a laptop with both touch screen and mouse is a desktop while
// the mouse is primary.
bool WebAppServices::isDesktop() const { return pageHasFinger() == 0; }

}  // namespace tw
