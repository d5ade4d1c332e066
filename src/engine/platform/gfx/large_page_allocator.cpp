#include "platform/gfx/large_page_allocator.h"

#include <sys/mman.h>

namespace platform::gfx::large_pages {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;  // bytes of an x86-64 huge page

bool MappedOnItsOwn(std::size_t bytes) { return bytes >= kLargePage; }

}  // namespace

void* Allocate(std::size_t bytes) {
    if (!MappedOnItsOwn(bytes)) return ::operator new(bytes, std::nothrow);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Only advice: where the kernel has no huge pages the block keeps small ones.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void Release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (!MappedOnItsOwn(bytes)) {
        ::operator delete(block);
        return;
    }
    munmap(block, bytes);
}

}  // namespace platform::gfx::large_pages
