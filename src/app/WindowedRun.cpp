#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/Runs.h"
#include "platform/AppServices.h"

namespace tw {

std::unique_ptr<AppServices> makeAppServices(bool /*headless*/) { return std::make_unique<AppServices>(); }

int runWindowed(Engine& /*engine*/, const CommandLine& /*options*/) {
    std::cerr << "error: this build has no window yet; use --headless\n";
    return 1;
}

}  // namespace tw
