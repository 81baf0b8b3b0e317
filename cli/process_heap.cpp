// The heap of tarvik-report: on Linux with glibc, outside sanitizer builds, the program
// brings its own malloc family (the replacement that glibc's manual describes under
// "Replacing malloc"), so every allocation of a run, operator new's included, comes from
// one arena that is mapped once, with huge pages advised on it: a run's two or three
// megabytes of tables then cost a fault or two instead of one per 4 kB page. Blocks
// above the arena's largest size class get mappings of their own and are unmapped when
// freed; freed blocks of the arena are kept for the next block of their class, on lists
// of the thread that freed them, so that a thread takes no lock for a block it can have
// from its own (the history's workers each read saves at once). Nothing needs to be
// called: the arena is mapped at the first allocation.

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
#define TARVIK_ARENA_HEAP 1
#endif

#ifdef TARVIK_ARENA_HEAP

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>

#include "cli/no_memory.h"

// Under valgrind, memcheck sees the arena's blocks as heap blocks (leaks included);
// elsewhere these requests cost a few instructions.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define VALGRIND_MALLOCLIKE_BLOCK(addr, size, redzone, zeroed) ((void)0)
#define VALGRIND_FREELIKE_BLOCK(addr, redzone) ((void)0)
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kArenaBytes = std::size_t{64} << 20;  // reserved, not committed
constexpr std::size_t kAlign = 16;

// The block sizes of the arena: 16 to 128 bytes in steps of 16, then four to each
// doubling (1.25, 1.5, 1.75 and 2 times a power of two), up to 4 MiB, so that a block
// wastes at most a fifth of its room. All are multiples of 16.
constexpr std::size_t kClassCount = 8 + 4 * 15;
constexpr auto kClasses = [] {
    std::array<std::size_t, kClassCount> sizes{};
    std::size_t k = 0;
    for (std::size_t size = 16; size <= 128; size += 16)
        sizes[k++] = size;
    for (std::size_t base = 128; k < kClassCount; base *= 2)
        for (std::size_t quarters = 5; quarters <= 8; ++quarters)
            sizes[k++] = base * quarters / 4;
    return sizes;
}();
constexpr std::size_t kLargestClass = kClasses[kClassCount - 1];
static_assert(kLargestClass == std::size_t{4} << 20);

// Every block starts with a header of 16 bytes; the caller's bytes follow it.
enum TKind : std::uint32_t { kArena, kMapped, kAligned };
struct THeader {
    std::size_t capacity;  // the caller's bytes; for a mapped block, the mapping's length
    std::uint32_t kind;
    std::uint32_t sizeClass;  // kArena: the class; kAligned: the bytes back to the block it lies in
};
static_assert(sizeof(THeader) == kAlign);

struct TArena {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    char* next = nullptr;  // bump pointer
    char* end = nullptr;
    std::size_t tableBlocks = 0;  // blocks of kTablesBlock or more taken from the room
};

// A block this large is a set of run tables (about 1 MB). A run has one, and fits in the
// first huge page; a second is a reader of its own (the history's workers, a dozen or
// more), whose tables faulted a 4 kB page at a time would cost thousands of faults: from
// the second on, the room not yet handed out is advised as huge pages too.
constexpr std::size_t kTablesBlock = std::size_t{1} << 20;

TArena arena;

// The blocks a thread has freed, by class; a free block's capacity field links its list.
// Zero at each thread's start, and no lock: only its thread touches it. What a thread
// frees stays for it (a worker's strings for its next save); when the arena's room is
// used up, the larger blocks on its lists serve too. The arena's lock guards only its
// bump pointer and the mapping of more room.
struct TThreadBlocks {
    THeader* freeBlocks[kClassCount];
};
thread_local TThreadBlocks threadBlocks{};

struct TLock {
    TLock()
    {
        // Threads share the arena (tarvik-report --history reads on every processor). A
        // holder that the system has put aside would keep the others spinning through
        // their whole time slices: after a short spin, the processor is given away.
        for (int spins = 0; arena.busy.test_and_set(std::memory_order_acquire); ++spins) {
            while (arena.busy.test(std::memory_order_relaxed)) {
                if (++spins > 100)
                    sched_yield();
#if defined(__x86_64__) || defined(__i386__)
                else
                    __builtin_ia32_pause();
#endif
            }
        }
    }
    ~TLock()
    {
        arena.busy.clear(std::memory_order_release);
    }
};

THeader* HeaderOf(void* p)
{
    return reinterpret_cast<THeader*>(static_cast<char*>(p) - sizeof(THeader));
}

void* PayloadOf(THeader* header)
{
    return reinterpret_cast<char*>(header) + sizeof(THeader);
}

// The least class that holds `size` bytes (1 to kLargestClass), reckoned from the
// classes' steps rather than searched for.
std::size_t ClassOf(std::size_t size)
{
    if (size <= 128)
        return (size + 15) / 16 - 1;
    const int k = std::bit_width(size - 1) - 1;  // 2^k < size <= 2^(k + 1): a quarter of 2^k a step
    const std::size_t quarters = (size + (std::size_t{1} << (k - 2)) - 1) >> (k - 2);
    return 8 + 4 * static_cast<std::size_t>(k - 7) + (quarters - 5);
}

// Maps room for the arena: once, far more than a run needs, on a 2 MB boundary with huge
// pages advised. Where the address space is too tight for that (a limit on it), or when
// the room is used up, smaller room is mapped, down to what `needed` bytes take.
bool MapArena(std::size_t needed)
{
    for (std::size_t size = kArenaBytes; size >= needed; size /= 2) {
        const std::size_t slack = size == kArenaBytes ? kHugePage : 0;
        void* const room =
            mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (room == MAP_FAILED)
            continue;
        arena.next = static_cast<char*>(room);
        if (slack != 0)
            arena.next = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(room) + kHugePage - 1) &
                                                 ~std::uintptr_t{kHugePage - 1});
        arena.end = arena.next + size;
        // Only the first 2 MB are one huge page: a run's tables fit in it, and room used
        // beyond it is faulted a page at a time, so that a run needing a little more does
        // not fault in (and zero) a second 2 MB.
        if (size >= kHugePage) {
            madvise(arena.next, kHugePage, MADV_HUGEPAGE);
            madvise(arena.next + kHugePage, size - kHugePage, MADV_NOHUGEPAGE);
        }
        return true;
    }
    return false;
}

// The room from the next 2 MB boundary on, which nothing has touched yet, advised as
// huge pages (under the arena's lock).
void AdviseHugePagesFromHere()
{
    char* const from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(arena.next) + kHugePage - 1) &
                                               ~std::uintptr_t{kHugePage - 1});
    if (from < arena.end)
        madvise(from, static_cast<std::size_t>(arena.end - from), MADV_HUGEPAGE);
}

// The first room: a process that cannot have even this much before main would start
// without the room that the C++ runtime keeps for its exceptions, and could only end
// by an abort, so it ends at once, as a run that runs out of memory does.
void MapFirstArena()
{
    constexpr std::size_t kLeastFirstRoom = std::size_t{1} << 20;
    if (MapArena(kLeastFirstRoom))
        return;
    constexpr auto& kNoMemory = tarvik::cli::kNotEnoughMemoryLine;
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kNoMemory, sizeof kNoMemory - 1);
    _exit(1);
}

void* MapBlock(std::size_t size)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (size > SIZE_MAX - sizeof(THeader) - page)
        return nullptr;
    const std::size_t length = (size + sizeof(THeader) + page - 1) / page * page;
    void* const room = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        return nullptr;
    auto* const header = static_cast<THeader*>(room);
    *header = {length, kMapped, 0};
    return PayloadOf(header);
}

// A block of at least `size` bytes; `reused` tells one that held other bytes before.
void* Allocate(std::size_t size, bool& reused)
{
    reused = false;
    if (size == 0)
        size = 1;
    if (size > kLargestClass)
        return MapBlock(size);
    const std::size_t c = ClassOf(size);
    const std::size_t capacity = kClasses[c];
    if (THeader* const header = threadBlocks.freeBlocks[c]) {
        threadBlocks.freeBlocks[c] = reinterpret_cast<THeader*>(header->capacity);
        *header = {capacity, kArena, static_cast<std::uint32_t>(c)};
        reused = true;
        return PayloadOf(header);
    }
    {
        TLock lock;
        const std::size_t needed = sizeof(THeader) + capacity;
        if (arena.next == nullptr)
            MapFirstArena();
        else if (static_cast<std::size_t>(arena.end - arena.next) < needed)
            MapArena(needed);  // the room is used up
        if (static_cast<std::size_t>(arena.end - arena.next) >= needed) {
            if (capacity >= kTablesBlock && ++arena.tableBlocks == 2)
                AdviseHugePagesFromHere();
            auto* const header = reinterpret_cast<THeader*>(arena.next);
            arena.next += sizeof(THeader) + capacity;
            *header = {capacity, kArena, static_cast<std::uint32_t>(c)};
            return PayloadOf(header);
        }
    }
    // No room could be mapped (the address space is limited): a free block of a larger
    // size on the thread's own lists serves, so that what the run has freed is not lost
    // to it.
    for (std::size_t larger = c + 1; larger < kClassCount; ++larger)
        if (THeader* const header = threadBlocks.freeBlocks[larger]) {
            threadBlocks.freeBlocks[larger] = reinterpret_cast<THeader*>(header->capacity);
            *header = {kClasses[larger], kArena, static_cast<std::uint32_t>(larger)};
            reused = true;
            return PayloadOf(header);
        }
    return MapBlock(size);
}

void Release(void* p)
{
    THeader* header = HeaderOf(p);
    if (header->kind == kAligned) {
        p = static_cast<char*>(p) - header->sizeClass;
        header = HeaderOf(p);
    }
    if (header->kind == kMapped) {
        munmap(header, header->capacity);
        return;
    }
    header->capacity = reinterpret_cast<std::size_t>(threadBlocks.freeBlocks[header->sizeClass]);
    threadBlocks.freeBlocks[header->sizeClass] = header;
}

std::size_t CapacityOf(void* p)
{
    const THeader* const header = HeaderOf(p);
    if (header->kind == kMapped)
        return header->capacity - sizeof(THeader);
    return header->capacity;
}

void* AllocateAligned(std::size_t alignment, std::size_t size)
{
    if (alignment <= kAlign)
        return std::malloc(size);
    if (size > SIZE_MAX - alignment - sizeof(THeader))
        return nullptr;
    bool reused = false;
    void* const block = Allocate(size + alignment + sizeof(THeader), reused);
    if (block == nullptr)
        return nullptr;
    // The block's own header stays where it is; a second one in front of the aligned
    // bytes leads back to it.
    const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(THeader);
    const std::uintptr_t aligned = (start + alignment - 1) & ~std::uintptr_t{alignment - 1};
    auto* const p = reinterpret_cast<void*>(aligned);
    *HeaderOf(p) = {size, kAligned, static_cast<std::uint32_t>(aligned - reinterpret_cast<std::uintptr_t>(block))};
    VALGRIND_MALLOCLIKE_BLOCK(p, size, 0, 0);
    return p;
}

bool IsPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    bool reused = false;
    void* const p = Allocate(size, reused);
    if (p == nullptr)
        errno = ENOMEM;
    else
        VALGRIND_MALLOCLIKE_BLOCK(p, size, 0, 0);
    return p;
}

void free(void* p)
{
    if (p == nullptr)
        return;
    VALGRIND_FREELIKE_BLOCK(p, 0);
    Release(p);
}

void* calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    bool reused = false;
    void* const p = Allocate(count * size, reused);
    if (p == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    VALGRIND_MALLOCLIKE_BLOCK(p, count * size, 0, 1);
    if (reused)  // fresh arena room and fresh mappings read as zero already
        std::memset(p, 0, count * size);
    return p;
}

void* realloc(void* p, std::size_t size)
{
    if (p == nullptr)
        return malloc(size);
    if (size == 0) {
        free(p);
        return nullptr;
    }
    const std::size_t capacity = CapacityOf(p);
    if (size <= capacity && HeaderOf(p)->kind != kAligned) {
        VALGRIND_FREELIKE_BLOCK(p, 0);
        VALGRIND_MALLOCLIKE_BLOCK(p, size, 0, 1);
        return p;
    }
    void* const q = malloc(size);
    if (q == nullptr)
        return nullptr;
    std::memcpy(q, p, capacity < size ? capacity : size);
    free(p);
    return q;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    if (!IsPowerOfTwo(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    void* const p = AllocateAligned(alignment, size);
    if (p == nullptr)
        errno = ENOMEM;
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
        return EINVAL;
    void* const p = AllocateAligned(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size)
{
    return memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}

std::size_t malloc_usable_size(void* p)
{
    return p == nullptr ? 0 : CapacityOf(p);
}

}  // extern "C"

#endif
