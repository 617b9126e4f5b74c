// Replaces the global operator new so that a test or benchmark program can count what a stretch
// of code allocates: set `counting`, run it, read `allocations`. The replacements are definitions,
// so include this in exactly one source file of a program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace tw::test::heap {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

inline void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace tw::test::heap

void* operator new(std::size_t size) { return tw::test::heap::allocate(size); }
void* operator new[](std::size_t size) { return tw::test::heap::allocate(size); }
// The library's nothrow forms (std::stable_sort's buffer) must come from the same heap as delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return tw::test::heap::allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return tw::test::heap::allocateOrNull(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using tw::test::heap::allocations;
using tw::test::heap::counting;
