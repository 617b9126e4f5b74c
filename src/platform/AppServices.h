#pragma once
// Services of the device the game runs on: quitting, outbound links,
// keeping the screen awake, the share request and what the device offers
// (adverts, sharing, a Quit button). The headless back end records the
// requests and answers as a desktop does; the desktop one acts on them.

#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Log;

class AppServices {
public:
    virtual ~AppServices() = default;
    /// Asks the game to close after the current frame.
    virtual void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Opens an https: or market: address outside the game; false (and a log line) when the address is
    /// refused or the device has no program to open it.
    virtual bool openURL(std::string_view url);
    virtual void keepScreenAwake(bool awake) { screenAwake_ = awake; }
    bool screenAwake() const { return screenAwake_; }
    /// The phone's text-sharing request; desktops have none, so it is only recorded.
    virtual void share(std::string_view subject, std::string_view text);

    /// A rewarded-advert service can show adverts here; desktops have none.
    virtual bool hasAdvertService() const { return false; }
    /// A share request reaches a share sheet here; desktops have none.
    virtual bool hasShareService() const { return false; }
    /// market: addresses reach the phone's store app here; desktops have none and use the store's web page.
    virtual bool hasStoreApp() const { return false; }
    /// The player leaves from the game's own Quit button (desktops), not through the phone's back key.
    virtual bool isDesktop() const { return true; }

    /// Addresses opened so far (accepted ones only), for tests.
    const std::vector<std::string>& openedURLs() const { return opened_; }
    const std::vector<std::string>& shareRequests() const { return shares_; }

    void setLog(Log* log) { log_ = log; }

protected:
    /// Hands a checked address to the device; false when the device cannot open it. The headless
    /// back end only records it.
    virtual bool launch(const std::string& /*url*/) { return true; }
    Log* log_ = nullptr;

private:
    bool quitRequested_ = false;
    bool screenAwake_ = false;
    std::vector<std::string> opened_;
    std::vector<std::string> shares_;
};

/// True for addresses the game may open: https: or market: with no spaces or control characters.
bool isSafeOutboundURL(std::string_view url);

}  // namespace tw
