#include "platform/device/web/WebAppServices.h"

#include <emscripten.h>

#include <string>

namespace {

// The page (src/app/web/index.html) carries each request out; the game only
// hands the text over, as strings, never as code.
EM_JS(void, pageOpenLink, (const char* url), { if (Module.tarnwickOpenLink) Module.tarnwickOpenLink(UTF8ToString(url)); });
EM_JS(void, pageShare, (const char* subject, const char* text), {
    if (Module.tarnwickShare) Module.tarnwickShare(UTF8ToString(subject), UTF8ToString(text));
});
EM_JS(void, pageKeepAwake, (int awake), { if (Module.tarnwickKeepAwake) Module.tarnwickKeepAwake(awake != 0); });

}  // namespace

namespace tw {

void WebAppServices::launch(const std::string& url) { pageOpenLink(url.c_str()); }

void WebAppServices::share(std::string_view subject, std::string_view text) {
    AppServices::share(subject, text);
    pageShare(std::string(subject).c_str(), std::string(text).c_str());
}

void WebAppServices::keepScreenAwake(bool awake) {
    AppServices::keepScreenAwake(awake);
    pageKeepAwake(awake ? 1 : 0);
}

}  // namespace tw
