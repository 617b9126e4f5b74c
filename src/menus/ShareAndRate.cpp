#include "menus/ShareAndRate.h"

#include "menus/MenuLinks.h"
#include "platform/Engine.h"
#include "platform/Reflect.h"

namespace tw {

ShareAndRate::ShareAndRate() : subject("Tarnwick"), body(storePageURL(buildLinkSettings())) {}

void ShareAndRate::OnAndroidTextSharingClick() { startRoutine(ShareAndroidText()); }

Routine ShareAndRate::ShareAndroidText() {
    // The share sheet goes up over a finished frame, not in the middle of the button's own.
    co_await EndOfFrame{};
    engine().app().share(subject, body);
}

void ShareAndRate::OniOSTextSharingClick() {}

void ShareAndRate::RateUs() { engine().app().openURL(storeAppURL(buildLinkSettings())); }

void ShareAndRate::describe(TypeBuilder<ShareAndRate>& b) {
    b.op("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick)
        .op("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick)
        .op("RateUs", &ShareAndRate::RateUs);
}

}  // namespace tw
