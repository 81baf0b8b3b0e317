#include "cli/process_heap.h"

#include <cstdint>
#include <cstdlib>  // and with it, on glibc, __GLIBC__

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TARVIK_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARVIK_SANITIZED_HEAP 1
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(TARVIK_SANITIZED_HEAP)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define TARVIK_TUNED_HEAP 1
#endif

namespace tarvik {

#ifdef TARVIK_TUNED_HEAP

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kRoomAhead = std::size_t{4} << 20;  // the run's tables fit in it many times

// Holds the heap's bytes below the first huge page for the life of the process.
void* belowHugePages = nullptr;

}  // namespace

void PrepareProcessHeap()
{
    // Large blocks from the heap too, not from mappings of their own that each fault page
    // by page and are unmapped when freed; and the heap is never trimmed.
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 1 << 30) == 0)
        return;
    // Grow the heap once by far more than a run needs. The block that triggers the
    // growth tells where the new room starts; shrunk in place to end just below the next
    // 2 MB boundary, it leaves the room above that boundary untouched, so that huge pages
    // can back it from the first write on.
    mallopt(M_TOP_PAD, static_cast<int>(kRoomAhead));
    void* const block = std::malloc(kRoomAhead);
    mallopt(M_TOP_PAD, 128 * 1024);
    if (block == nullptr)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t boundary = (start + 4096 + kHugePage - 1) & ~(kHugePage - 1);
    // The block's new end keeps the heap's own bookkeeping of the free room below the
    // boundary, on a page that is written anyway.
    belowHugePages = std::realloc(block, boundary - start - 64);
    if (belowHugePages != block)
        return;  // not shrunk in place: the room is not where it was expected
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (end > boundary)
        madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
}

#else

void PrepareProcessHeap() {}

#endif

}  // namespace tarvik
