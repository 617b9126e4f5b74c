#pragma once
// Services of the device the game runs on: quitting, outbound links,
// keeping the screen awake and the share request. The headless back end
// records the requests; the desktop one acts on them.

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
    /// Opens an https: or market: address outside the game; anything else is refused and logged.
    virtual bool openURL(std::string_view url);
    virtual void keepScreenAwake(bool awake) { screenAwake_ = awake; }
    bool screenAwake() const { return screenAwake_; }
    /// The phone's text-sharing request; desktops have none, so it is only recorded.
    virtual void share(std::string_view subject, std::string_view text);

    /// Addresses opened so far (accepted ones only), for tests.
    const std::vector<std::string>& openedURLs() const { return opened_; }
    const std::vector<std::string>& shareRequests() const { return shares_; }

    void setLog(Log* log) { log_ = log; }

protected:
    /// Hands a checked address to the device; the headless back end does nothing.
    virtual void launch(const std::string& /*url*/) {}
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
