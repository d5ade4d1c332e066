#pragma once
// An allocator for the CPU copies of textures: blocks of 2 MiB or more are mapped on their own
// and asked for transparent huge pages where the kernel offers them, so that a picture's first
// touch faults a few large pages instead of thousands of small ones; smaller blocks come from
// operator new.

#include <cstddef>
#include <new>

namespace platform::gfx {

namespace large_pages {

// At least `bytes`, aligned for any type; nullptr when there is no memory.
void* Allocate(std::size_t bytes);
// `bytes` as given to the Allocate that returned `block`.
void Release(void* block, std::size_t bytes) noexcept;

}  // namespace large_pages

template <class T>
class LargePageAllocator {
public:
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* block = large_pages::Allocate(count * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept { large_pages::Release(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform::gfx
