#pragma once
// Runs the routines of one scene. Time is read once per frame, so every
// routine in a frame sees the same clock.

#include <cstddef>
#include <vector>

#include "platform/Routine.h"

namespace tw {

class Component;
class GameObject;
class Log;

/// Routine frames kept for reuse after their routines end, by frame size. Every frame handed out
/// carries a header naming its store, so it goes back to the right one.
class RoutineFrames {
public:
    RoutineFrames() = default;
    RoutineFrames(const RoutineFrames&) = delete;
    RoutineFrames& operator=(const RoutineFrames&) = delete;
    ~RoutineFrames();

    void* take(std::size_t size);
    void give(void* block, std::size_t size);

private:
    struct Bin {
        std::size_t size;
        std::vector<void*> blocks;
    };
    std::vector<Bin> bins_;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log);
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { clear(); }

    /// Runs the routine's first step now, then keeps it until it ends.
    void start(Routine routine, const Component* owner, float now, long frame);
    /// Resumes routines waiting for the next frame or whose timed wait is over at `now`.
    void resumeFrame(float now, long frame);
    /// Resumes routines waiting for the end of the frame.
    void resumeEndOfFrame(float now, long frame);
    /// Ends every routine owned by a component of `object` (the object is being removed).
    void endOwnedBy(const GameObject& object);
    /// Ends every routine (the scene is unloading).
    void clear();
    size_t size() const { return entries_.size(); }
    /// Where the scene's routines keep their frames.
    RoutineFrames& frames() { return frames_; }

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        float resumeAt;
        long waitFrame;  // frame in which the current wait began; frame waits resume in a later one
    };

    /// Runs one step; false when the routine has ended.
    bool step(Entry& entry, float now, long frame);
    void resume(float now, long frame, bool endOfFrame);

    Log& log_;
    // Declared first, so it outlives every frame the scheduler destroys.
    RoutineFrames frames_;
    std::vector<Entry> entries_;
    std::vector<Entry> started_;  // started while resuming; joined afterwards
    bool resuming_ = false;
};

}  // namespace tw
