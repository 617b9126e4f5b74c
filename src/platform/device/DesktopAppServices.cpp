/*
 * Opens links by spawning the opener program and remembers its process id until it has been waited
 * for, and passes screen-saver requests on to SDL.
 */
#include "platform/device/DesktopAppServices.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

extern char** environ;

namespace tw {

DesktopAppServices::~DesktopAppServices() {
    // Openers hand the address to a browser and exit quickly; wait so none is left a zombie.
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
}

void DesktopAppServices::reapFinished() {
    // With WNOHANG, waitpid gives 0 for a child still running, which stays listed; a finished
    // child or an error drops the entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopAppServices::launch(const std::string& url) {
    reapFinished();
    std::vector<char> program(opener.begin(), opener.end());
    program.push_back('\0');
    std::vector<char> address(url.begin(), url.end());
    address.push_back('\0');
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so rc, not errno, goes to
    // strerror.
    int rc = posix_spawnp(&pid, program.data(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (log_) log_->error("cannot open " + url + ": " + opener + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopAppServices::keepScreenAwake(bool awake) {
    AppServices::keepScreenAwake(awake);
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace tw
