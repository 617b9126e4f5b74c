#pragma once
// Device services on a desktop: links open in the user's browser or store
// handler through xdg-open; the screen saver is held off while asked.

#include <sys/types.h>

#include <vector>

#include "platform/AppServices.h"

namespace tw {

class DesktopAppServices : public AppServices {
public:
    DesktopAppServices() = default;
    DesktopAppServices(const DesktopAppServices&) = delete;
    DesktopAppServices& operator=(const DesktopAppServices&) = delete;
    ~DesktopAppServices() override;

    void keepScreenAwake(bool awake) override;
    /// The program that opens links; tests point it at a harmless stand-in.
    std::string opener = "xdg-open";

protected:
    /// Starts the opener with the address as its only argument; no shell is involved. False when the
    /// opener cannot be started (not installed), which the player is told about at once.
    bool launch(const std::string& url) override;

private:
    void reapFinished();

    std::vector<pid_t> children_;
};

}  // namespace tw
