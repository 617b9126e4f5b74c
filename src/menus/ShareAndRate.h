#pragma once
// Shares a line about the game through the phone's share request and opens
// the game's entry in the store app. Only buttons call it.

#include <string>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MenuNotice;

class ShareAndRate : public Component {
public:
    ShareAndRate();

    /// Says so at once when the device cannot share or open the store.
    MenuNotice* notice = nullptr;

    /// Shares the title and the store page address; on a desktop nothing visible happens.
    void OnAndroidTextSharingClick();
    /// Other phone platforms have no share request here.
    void OniOSTextSharingClick();
    /// This game's entry in the store app (market: address); its web page where there is no store app.
    void RateUs();

    const std::string& shareSubject() const { return subject; }
    const std::string& shareBody() const { return body; }

    static void describe(TypeBuilder<ShareAndRate>& b);

private:
    Routine ShareAndroidText();

    std::string subject;
    std::string body;
};

}  // namespace tw
