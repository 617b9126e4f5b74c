#include "menus/ShareAndRate.h"

#include "menus/MenuLinks.h"
#include "menus/MenuNotice.h"
#include "platform/Engine.h"
#include "platform/Reflect.h"

namespace tw {

ShareAndRate::ShareAndRate() : subject("Tarnwick"), body(storePageURL(buildLinkSettings())) {}

void ShareAndRate::OnAndroidTextSharingClick() { startRoutine(ShareAndroidText()); }

Routine ShareAndRate::ShareAndroidText() {
    // The share sheet goes up over a finished frame, not in the middle of the button's own.
    co_await EndOfFrame{};
    engine().app().share(subject, body);
    if (!engine().app().hasShareService() && notice) notice->show(menus::kCannotShare);
}

void ShareAndRate::OniOSTextSharingClick() {}

void ShareAndRate::RateUs() {
    AppServices& app = engine().app();
    // A desktop has no store app to take a market: address; the store's web page shows the same entry.
    const LinkSettings links = buildLinkSettings();
    const std::string url = app.hasStoreApp() ? storeAppURL(links) : storePageURL(links);
    if (!app.openURL(url) && notice) notice->show(menus::kCannotOpenLinks);
}

void ShareAndRate::describe(TypeBuilder<ShareAndRate>& b) {
    b.field("notice", &ShareAndRate::notice);
    b.op("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick)
        .op("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick)
        .op("RateUs", &ShareAndRate::RateUs);
}

}  // namespace tw
