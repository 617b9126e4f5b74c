/*
 * Steps a scene's coroutines and recycles their frame memory. start() runs the first step at once
 * and keeps the handle only if the routine then waits; resume() steps the entries whose wait is
 * over and drops those that ended. Destroying a handle sends its frame back through the header in
 * front of it, to the store's bin for that size or to the heap.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace tw {

namespace {

constexpr std::size_t kFramesPerBin = 8;
constexpr std::size_t kRoutinesAtOnce = 32;

// In front of every frame: the store it came from (null for the heap). Sized to keep the frame aligned.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FrameHeader {
    RoutineFrames* store;
};

}  // namespace

void* allocateRoutineFrame(const Component* owner, std::size_t size) {
    Scene* scene = owner ? owner->attachedScene() : nullptr;
    RoutineFrames* store = scene ? &scene->routines().frames() : nullptr;
    void* block = store ? store->take(sizeof(FrameHeader) + size) : ::operator new(sizeof(FrameHeader) + size);
    auto* header = new (block) FrameHeader{store};
    // The coroutine gets the address just past the header, and releaseRoutineFrame() steps back
    // one header to find the store.
    return header + 1;
}

void releaseRoutineFrame(void* frame, std::size_t size) {
    FrameHeader* header = static_cast<FrameHeader*>(frame) - 1;
    RoutineFrames* store = header->store;
    if (store)
        store->give(header, sizeof(FrameHeader) + size);
    else
        ::operator delete(header);
}

RoutineFrames::~RoutineFrames() {
    for (Bin& bin : bins_)
        for (void* block : bin.blocks) ::operator delete(block);
}

// Bins match on the exact size, header included, so a block never serves a frame of another size.
// An empty bin falls back to the heap.
void* RoutineFrames::take(std::size_t size) {
    auto bin = std::find_if(bins_.begin(), bins_.end(), [size](const Bin& b) { return b.size == size; });
    if (bin == bins_.end()) {
        // The first frame of this size: the bin gets room now, so frames coming back later fit without allocating.
        bins_.push_back({size, {}});
        bins_.back().blocks.reserve(kFramesPerBin);
        return ::operator new(size);
    }
    if (bin->blocks.empty()) return ::operator new(size);
    void* block = bin->blocks.back();
    bin->blocks.pop_back();
    return block;
}

void RoutineFrames::give(void* block, std::size_t size) {
    auto bin = std::find_if(bins_.begin(), bins_.end(), [size](const Bin& b) { return b.size == size; });
    if (bin == bins_.end()) bin = bins_.insert(bins_.end(), Bin{size, {}});
    bin->blocks.push_back(block);
}

RoutineScheduler::RoutineScheduler(Log& log) : log_(log) {
    // Room for the routines a busy scene runs at once (outcome sequences, effects), so starting one allocates nothing.
    entries_.reserve(kRoutinesAtOnce);
    started_.reserve(kRoutinesAtOnce);
}

void RoutineScheduler::start(Routine routine, const Component* owner, float now, long frame) {
    Entry entry{routine.release(), owner, 0.0f, frame};
    if (!entry.handle) return;
    // A routine that ends in its first step is never stored. One started from inside another
    // routine's step goes to started_, since growing entries_ could invalidate the loop in
    // resume().
    if (!step(entry, now, frame)) return;
    (resuming_ ? started_ : entries_).push_back(entry);
}

bool RoutineScheduler::step(Entry& entry, float now, long frame) {
    auto& promise = entry.handle.promise();
    promise.wait = WaitKind::None;
    entry.handle.resume();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log_.error(std::string("routine failed: ") + e.what());
        } catch (...) {
            log_.error("routine failed");
        }
    }
    // The final suspend keeps a finished frame alive, so it has to be destroyed here. The null
    // handle marks the entry for removal.
    if (entry.handle.done() || promise.error) {
        entry.handle.destroy();
        entry.handle = {};
        return false;
    }
    entry.waitFrame = frame;
    // WaitSeconds{2} begun at now = 10 gives 12; the routine resumes in the first later frame
    // whose clock has reached that.
    if (promise.wait == WaitKind::Seconds) entry.resumeAt = now + promise.seconds;
    return true;
}

void RoutineScheduler::resume(float now, long frame, bool endOfFrame) {
    assert(!resuming_);
    resuming_ = true;
    for (auto& entry : entries_) {
        if (!entry.handle) continue;
        WaitKind wait = entry.handle.promise().wait;
        bool due = false;
        // No frame check here: a wait begun earlier in this frame ends in this same pass. One
        // begun during the pass holds until the next, because the loop visits each entry once.
        if (endOfFrame) due = wait == WaitKind::EndOfFrame;
        else if (wait == WaitKind::NextFrame) due = frame > entry.waitFrame;
        else if (wait == WaitKind::Seconds) due = frame > entry.waitFrame && now >= entry.resumeAt;
        if (due) step(entry, now, frame);
    }
    resuming_ = false;
    // Entries are erased only after the loop, which keeps its references valid; routines started
    // meanwhile then join and get their next step in a later pass.
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    entries_.insert(entries_.end(), started_.begin(), started_.end());
    started_.clear();
}

void RoutineScheduler::resumeFrame(float now, long frame) { resume(now, frame, false); }

void RoutineScheduler::resumeEndOfFrame(float now, long frame) { resume(now, frame, true); }

// Reads each owner to find its object, so the components must still be alive when this is called.
// Routines without an owner keep running.
void RoutineScheduler::endOwnedBy(const GameObject& object) {
    assert(!resuming_ && "objects are removed only between routine steps");
    for (auto& entry : entries_) {
        if (entry.handle && entry.owner && &entry.owner->gameObject() == &object) {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

// The destructor calls this while frames_ still exists, so the destroyed frames can return to
// their bins.
void RoutineScheduler::clear() {
    for (auto& entry : entries_)
        if (entry.handle) entry.handle.destroy();
    for (auto& entry : started_)
        if (entry.handle) entry.handle.destroy();
    entries_.clear();
    started_.clear();
}

}  // namespace tw
