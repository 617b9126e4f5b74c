#include "menus/splash.h"

#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "progress/Progress.h"

namespace tw {

void splash::start() { startRoutine(wait()); }

Routine splash::wait() {
    co_await WaitSeconds{4.0f};
    // Nobody waits for this load: the menu replaces the splash when it is ready.
    engine().scenes().loadAsync(scenes::Mainmenu);
}

void splash::describe(TypeBuilder<splash>& /*b*/) {}

}  // namespace tw
