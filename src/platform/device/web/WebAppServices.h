#pragma once
// Device services in a browser tab: links open in a new tab through
// window.open, the share request goes to the Web Share API where the browser
// has one, and the screen is kept awake with a wake lock where offered.

#include "platform/AppServices.h"

namespace tw {

class WebAppServices : public AppServices {
public:
    /// Shares through navigator.share when present; a browser without it does nothing visible.
    void share(std::string_view subject, std::string_view text) override;
    /// Asks for (or lets go of) a screen wake lock; browsers without one ignore it.
    void keepScreenAwake(bool awake) override;

    /// The browser has the Web Share API (phones, some desktops).
    bool hasShareService() const override;
    /// market: addresses reach the store app from Android's browsers only.
    bool hasStoreApp() const override;
    /// A desktop browser (a mouse, not a finger) gets the game's Quit button; a phone leaves with its back key.
    bool isDesktop() const override;

protected:
    /// Opens the checked address in a new tab, with no handle back to the game's page; false when the
    /// page has no way to open it.
    bool launch(const std::string& url) override;
};

}  // namespace tw
