#pragma once
// Resumable sequences on C++20 coroutines. A component starts one with
// startRoutine(); each step ends at a wait:
//   co_await WaitSeconds{2};  // scaled game time: frozen while the time scale is 0
//   co_await NextFrame{};     // after the next frame's frame steps
//   co_await EndOfFrame{};    // after this frame's after-frame steps
// A routine ends with its last step, or when its scene (or its own object) goes away.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

namespace tw {

class Component;

/// Frame memory for a routine: from the owner's scene, which recycles frames by size, or from the
/// heap when there is no owner (or it is in no scene yet).
void* allocateRoutineFrame(const Component* owner, std::size_t size);
void releaseRoutineFrame(void* frame, std::size_t size);

struct WaitSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;
        std::exception_ptr error;

        // A component's routine (its member function, so the component comes first) keeps its frame
        // in the component's scene: starting one, as every smashed prop does, allocates nothing once
        // a routine of that size has ended before.
        template <class Owner, class... Args>
        static void* operator new(std::size_t size, Owner& owner, Args&...) {
            if constexpr (std::is_base_of_v<Component, Owner>)
                return allocateRoutineFrame(&owner, size);
            else
                return allocateRoutineFrame(nullptr, size);
        }
        static void* operator new(std::size_t size) { return allocateRoutineFrame(nullptr, size); }
        static void operator delete(void* frame, std::size_t size) { releaseRoutineFrame(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Suspended at the start so the scheduler takes ownership before the first step runs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) {
            wait = WaitKind::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(EndOfFrame) {
            wait = WaitKind::EndOfFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace tw
