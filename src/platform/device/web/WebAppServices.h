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

protected:
    /// Opens the checked address in a new tab, with no handle back to the game's page.
    void launch(const std::string& url) override;
};

}  // namespace tw
