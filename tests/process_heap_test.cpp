// tarvik-report's own heap (cli/process_heap.cpp), linked into this program in place of
// the C library's: the malloc family, case by case. A program of its own, with no test
// framework, so that nothing but these calls runs on the heap; it prints each failed
// check and exits 1 when there was one.
#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Check raises this without a lock, so checks run on one thread at a time: the eight allocating
// threads count in `missed` instead, and the thread that frees their blocks calls Check while the
// main thread waits in join.
int failures = 0;

// The caller builds `what` whether or not the check holds, and a message too long for the string's
// own buffer takes a block of the heap under test. A test that expects a certain block back must
// have no Check between its free and its malloc.
void Check(bool ok, const std::string& what)
{
    if (ok)
        return;
    ++failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
}

constexpr std::size_t kLargestClass = std::size_t{4} << 20;

bool AlignedTo(const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Fills `size` bytes at `p` with a pattern of its own seed, and checks them afterwards.
void Fill(void* p, std::size_t size, unsigned seed)
{
    // Byte i is the low byte of seed + 7i: seed 3 gives 3, 10, 17. As 7 is odd, the pattern
    // repeats only after 256 bytes, and seeds less than 256 apart differ at each byte, so writing
    // over a neighbour shows.
    auto* const bytes = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

// The byte at i depends on i and the seed alone, so a smaller size than was filled checks a
// prefix, which the realloc tests rely on.
bool Holds(const void* p, std::size_t size, unsigned seed)
{
    const auto* const bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    return true;
}

bool AllZero(const void* p, std::size_t size)
{
    const auto* const bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

std::string Named(const char* call, std::size_t a, std::size_t b = 0)
{
    return std::string(call) + "(" + std::to_string(a) + (b != 0 ? ", " + std::to_string(b) : "") + ")";
}

// This heap and not the C library's: a block of 17 bytes gets the arena's class of 32.
void TheHeapIsThisProgramsOwn()
{
    void* const p = std::malloc(17);
    // 17 is past the class of 16, and the next step is 32. The test is for equality because
    // another allocator could also hold 17 bytes: glibc's gives 24 here on 64-bit systems.
    Check(p != nullptr && malloc_usable_size(p) == 32, "malloc(17) comes from the arena's class of 32 bytes");
    std::free(p);
}

void MallocGivesAlignedWritableBlocksThatDoNotOverlap()
{
    // The sizes lie on both sides of the places where the rule changes: 16 and 17, 128 and 129,
    // and the largest class with one byte more. Size 0 must give a block too, although the C
    // standard lets malloc(0) return null.
    const std::vector<std::size_t> sizes = {0,
                                            1,
                                            15,
                                            16,
                                            17,
                                            128,
                                            129,
                                            1000,
                                            65536,
                                            kLargestClass - 16,
                                            kLargestClass,
                                            kLargestClass + 1,
                                            3 * kLargestClass};
    std::vector<void*> blocks;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const std::size_t size = sizes[k];
        void* const p = std::malloc(size);
        Check(p != nullptr, Named("malloc", size) + " gives a block");
        if (p == nullptr)
            continue;
        Check(AlignedTo(p, 16), Named("malloc", size) + " is aligned to 16");
        Check(malloc_usable_size(p) >= size, Named("malloc", size) + " holds its bytes");
        Fill(p, size, static_cast<unsigned>(k));
        blocks.push_back(p);
    }
    // Read back only after the last block was filled: if two blocks overlapped, the later Fill
    // would have put its pattern over the earlier one's bytes.
    for (std::size_t k = 0; k < blocks.size(); ++k)
        Check(Holds(blocks[k], sizes[k], static_cast<unsigned>(k)), Named("malloc", sizes[k]) + " kept its bytes");
    for (void* p : blocks)
        std::free(p);
    std::free(nullptr);
}

// The classes, walked from the least up: every size gets the least class that holds it,
// from 16 to 128 bytes in steps of 16 and then wasting at most a fifth of its room.
void EverySizeGetsTheLeastClassThatHoldsIt()
{
    const auto classOf = [](std::size_t size) {
        void* const p = std::malloc(size);
        const std::size_t capacity = p == nullptr ? 0 : malloc_usable_size(p);
        std::free(p);
        return capacity;
    };
    std::size_t previous = 0;
    // One past a class is the least size of the next: 1 gives 16, 17 gives 32, and so on to 113,
    // which gives 128. So the walk takes one step a class.
    for (std::size_t least = 1; least <= kLargestClass; least = previous + 1) {
        const std::size_t capacity = classOf(least);
        Check(capacity >= least, Named("malloc", least) + " holds its bytes");
        // Without this return a capacity below `least` would set `previous` back, and the loop
        // would ask for the same sizes again. A failed malloc ends here too, as classOf gives 0
        // for it.
        if (capacity < least)
            return;
        Check(classOf(capacity) == capacity && classOf((least + capacity) / 2) == capacity,
              Named("malloc", least, capacity) + ": each size up to the class gets it");
        // Waste is measured at the smallest size of the class, where it is greatest. For 129 a
        // capacity of 160 passes, as 31 * 5 = 155 is at most 160, while 176 fails with 47 * 5 =
        // 235.
        Check(capacity <= 128 ? capacity == previous + 16 : (capacity - least) * 5 <= capacity,
              Named("malloc", least, capacity) + " wastes at most a fifth of its room");
        previous = capacity;
    }
    Check(previous == kLargestClass, "the largest class holds 4 MiB");
}

void FreedArenaBlocksServeTheNextBlockOfTheirClass()
{
    for (const std::size_t size : {std::size_t{24}, std::size_t{5000}, kLargestClass}) {
        void* const p = std::malloc(size);
        // Nothing may allocate between this free and the malloc below, or another block of the
        // same class could take the freed room first. The message is built after `q` is taken.
        std::free(p);
        void* const q = std::malloc(size);
        Check(q == p, Named("malloc", size) + " after free takes the freed block");
        std::free(q);
    }
}

void CallocGivesZeroedBlocksAlsoWhereTheyHeldOtherBytes()
{
    struct TCase {
        std::size_t count;
        std::size_t size;
    };
    const std::vector<TCase> cases = {{0, 0}, {1, 1}, {3, 5}, {10, 100}, {1000, 73}, {1, kLargestClass + 1}};
    for (const TCase& c : cases) {
        const std::size_t bytes = c.count * c.size;
        void* const dirty = std::malloc(bytes);  // then freed, and taken again below
        // 0xA5 leaves no byte zero, so a calloc that takes this room again without clearing it
        // fails the AllZero check.
        if (dirty != nullptr)
            std::memset(dirty, 0xA5, bytes);
        std::free(dirty);
        void* const p = std::calloc(c.count, c.size);
        Check(p != nullptr, Named("calloc", c.count, c.size) + " gives a block");
        if (p == nullptr)
            continue;
        Check(AlignedTo(p, 16), Named("calloc", c.count, c.size) + " is aligned to 16");
        Check(AllZero(p, bytes), Named("calloc", c.count, c.size) + " is zeroed");
        std::free(p);
    }
    volatile std::size_t huge = SIZE_MAX / 2;  // a count the compiler does not see
    // Cleared so that an ENOMEM left by an earlier call cannot pass for this one's. The product
    // wraps around in size_t, so its value does not tell the size that was asked for.
    errno = 0;
    Check(std::calloc(huge, 3) == nullptr && errno == ENOMEM, "calloc of an overflowing size fails with ENOMEM");
}

void ReallocGrowsAndShrinksKeepingTheBytesItCan()
{
    struct TCase {
        std::size_t from;
        std::size_t to;
    };
    // The pairs cross the borders in both directions: between neighbouring and distant classes,
    // from a class to past the largest one and back, and between two sizes past it.
    const std::vector<TCase> cases = {
        {16, 17},
        {17, 16},
        {100, 5000},
        {5000, 100},
        {1, kLargestClass + 1},
        {kLargestClass + 1, 10},
        {kLargestClass + 1, 3 * kLargestClass},
        {3 * kLargestClass, kLargestClass + 1},
        {64, 64},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        void* const p = std::malloc(c.from);
        Fill(p, c.from, static_cast<unsigned>(k));
        void* const q = std::realloc(p, c.to);
        Check(q != nullptr, Named("realloc", c.from, c.to) + " gives a block");
        if (q == nullptr)
            continue;
        Check(AlignedTo(q, 16), Named("realloc", c.from, c.to) + " is aligned to 16");
        Check(malloc_usable_size(q) >= c.to, Named("realloc", c.from, c.to) + " holds its bytes");
        Check(Holds(q, c.from < c.to ? c.from : c.to, static_cast<unsigned>(k)),
              Named("realloc", c.from, c.to) + " keeps the bytes both sizes hold");
        // Writing the whole new size with another seed shows that an added tail belongs to the
        // block. `p` is not touched any more, since realloc has taken it over.
        Fill(q, c.to, 99);
        Check(Holds(q, c.to, 99), Named("realloc", c.from, c.to) + " is writable to its end");
        std::free(q);
    }
    void* const fresh = std::realloc(nullptr, 40);
    Check(fresh != nullptr && malloc_usable_size(fresh) >= 40, "realloc of no block is malloc");
    // The block is gone after this call, so `fresh` must not be freed again. The C standard does
    // not settle what a size of 0 does; this heap is held to freeing and returning null.
    Check(std::realloc(fresh, 0) == nullptr, "realloc to 0 bytes frees the block");
}

void AlignedBlocksLieOnTheirAlignmentAndFreeAndReallocLikeOthers()
{
    // 8 is the least alignment posix_memalign takes where pointers have 8 bytes. Most sizes below
    // are no multiple of the larger alignments, and aligned_alloc is expected to accept them all
    // the same.
    const std::vector<std::size_t> alignments = {8, 16, 32, 64, 256, 4096, 65536, std::size_t{2} << 20};
    const std::vector<std::size_t> sizes = {1, 100, 4096, kLargestClass + 1};
    unsigned seed = 0;
    for (const std::size_t alignment : alignments)
        for (const std::size_t size : sizes) {
            ++seed;
            void* const a = aligned_alloc(alignment, size);
            Check(a != nullptr && AlignedTo(a, alignment), Named("aligned_alloc", alignment, size) + " is aligned");
            void* b = nullptr;
            const int result = posix_memalign(&b, alignment, size);
            Check(result == 0 && b != nullptr && AlignedTo(b, alignment),
                  Named("posix_memalign", alignment, size) + " is aligned");
            if (a == nullptr || b == nullptr)
                continue;
            Check(malloc_usable_size(a) >= size && malloc_usable_size(b) >= size,
                  Named("aligned blocks", alignment, size) + " hold their bytes");
            Fill(a, size, seed);
            Fill(b, size, seed + 1);
            Check(Holds(a, size, seed) && Holds(b, size, seed + 1),
                  Named("aligned blocks", alignment, size) + " keep their bytes apart");
            // An aligned block that grows or shrinks keeps its bytes and is freed as any other.
            const std::size_t larger = size * 2 + 16;
            // `a` and `b` may not be used once realloc has succeeded. The alignment is not checked
            // again, since realloc promises no more than malloc's.
            void* const grown = std::realloc(a, larger);
            Check(grown != nullptr && Holds(grown, size, seed),
                  Named("realloc of aligned", alignment, size) + " grows");
            // The largest size goes from 4194305 to 2097153 bytes, from above the largest class to
            // within it; size 1 stays 1, as 1 / 2 + 1 is 1.
            void* const shrunk = std::realloc(b, size / 2 + 1);
            Check(shrunk != nullptr && Holds(shrunk, size / 2 + 1, seed + 1),
                  Named("realloc of aligned", alignment, size) + " shrinks");
            std::free(grown);
            std::free(shrunk);
        }
    void* p = nullptr;
    // 24 is a multiple of 8 but no power of two; the 4 below is a power of two but smaller than a
    // pointer. A refused call gives no block, so there is nothing to free.
    Check(posix_memalign(&p, 24, 10) == EINVAL, "posix_memalign refuses an alignment that is no power of two");
    Check(posix_memalign(&p, 4, 10) == EINVAL, "posix_memalign refuses an alignment below a pointer's size");
    errno = 0;
    Check(aligned_alloc(48, 96) == nullptr && errno == EINVAL, "aligned_alloc refuses an alignment of 48");
}

void EveryKindOfBlockIsFreedInAnyOrder()
{
    // Arena, mapped and aligned blocks of both, freed in an order other than their own.
    void* const arena = std::malloc(300);
    void* const mapped = std::malloc(kLargestClass + 4096);
    void* const alignedArena = aligned_alloc(64, 300);
    void* const alignedMapped = aligned_alloc(4096, kLargestClass + 1);
    void* memaligned = nullptr;
    Check(posix_memalign(&memaligned, 128, 77) == 0, "posix_memalign(128, 77)");
    void* const zeroed = std::calloc(4, 1000);
    for (void* p : {mapped, zeroed, alignedMapped, arena, memaligned, alignedArena})
        std::free(p);
    // The freed room serves again.
    void* const again = std::malloc(300);
    Check(again != nullptr, "malloc after freeing every kind");
    std::free(again);
}

void ThreadsKeepTheirBlocksApartAndReuseWhatTheyFree()
{
    // Several threads at once, each allocating and filling blocks of many classes and
    // freeing some: no block is handed out twice while it lives (every block keeps its
    // bytes to the end), and a block a thread frees serves that thread's next block of
    // its class. What is left is freed by another thread than the one that had it.
    constexpr unsigned kThreads = 8;
    constexpr unsigned kRounds = 2000;
    struct TBlock {
        void* p;
        std::size_t size;
        unsigned seed;
    };
    // Each thread touches the elements at its own index alone, and both outer vectors have their
    // full length before the first thread starts, so no lock is needed.
    std::vector<std::vector<TBlock>> left(kThreads);
    std::vector<unsigned> missed(kThreads, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &left, &missed] {
            std::vector<TBlock>& live = left[t];
            for (unsigned round = 0; round < kRounds; ++round) {
                // Sizes run from 1 to 5000: thread 1 in round 2 asks for 1 + (74 + 101) % 5000 =
                // 176 bytes.
                const std::size_t size = 1 + (round * 37 + t * 101) % 5000;
                const unsigned seed = t * 7919 + round;
                void* const p = std::malloc(size);
                if (p == nullptr) {
                    ++missed[t];
                    continue;
                }
                Fill(p, size, seed);
                live.push_back({p, size, seed});
                // Rounds 2, 5, 8 and so on free one block, 666 in all, which leaves 1334 to a
                // thread whose mallocs all succeeded.
                if (round % 3 == 2) {
                    const TBlock gone = live[live.size() / 2];
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
                    if (!Holds(gone.p, gone.size, gone.seed))
                        ++missed[t];
                    std::free(gone.p);
                    // Asked for straight after the free, while the other threads run: the same
                    // address comes back reliably only when freed room is kept for the thread that
                    // freed it.
                    void* const again = std::malloc(gone.size);
                    if (again != gone.p)
                        ++missed[t];
                    std::free(again);
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned t = 0; t < kThreads; ++t)
        Check(missed[t] == 0, "thread " + std::to_string(t) + "'s blocks kept their bytes and served it again");
    std::thread other([&left] {
        for (const std::vector<TBlock>& blocks : left)
            for (const TBlock& block : blocks) {
                Check(Holds(block.p, block.size, block.seed), "a block kept its bytes while other threads ran");
                std::free(block.p);
            }
    });
    other.join();
    void* const after = std::malloc(100);
    Check(after != nullptr, "malloc after blocks were freed by another thread");
    std::free(after);
}

// The flags of the mapping that holds `p`, as /proc/self/smaps gives them ("VmFlags:"),
// or nothing when they cannot be read.
std::string MappingFlagsAt(const void* p)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream fields(line);
        // A mapping begins with its range in hex, such as `7f00-7f80`. An attribute line like
        // `AnonHugePages:` also starts with a hex digit, but it has no dash and second number
        // after it and falls through.
        if (fields >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

void RoomAfterASecondSetOfTablesIsAdvisedAsHugePages()
{
    // Two blocks of a megabyte and more (two readers' tables), then a block that spans a
    // 2 MB boundary: the room it lies in is advised as huge pages ("hg").
    void* const first = std::malloc(std::size_t{3} << 19);
    void* const second = std::malloc(std::size_t{3} << 19);
    auto* const later = static_cast<char*>(std::malloc(std::size_t{3} << 20));
    // Rounds up to a multiple of 2 MiB by adding one less than that and clearing the low 21 bits:
    // 0x150000 becomes 0x200000. The result is less than 2 MiB past the start, so it lies inside
    // the 3 MiB block.
    const auto boundary = (reinterpret_cast<std::uintptr_t>(later) + (std::size_t{2} << 20) - 1) &
                          ~std::uintptr_t{(std::size_t{2} << 20) - 1};
    const std::string flags = MappingFlagsAt(reinterpret_cast<void*>(boundary));
    if (flags.empty())
        std::printf("note: /proc/self/smaps cannot be read here; the huge page advice is not checked\n");
    else
        Check(flags.find(" hg") != std::string::npos, "the room after a second set of tables is advised as huge pages");
    std::free(later);
    std::free(second);
    std::free(first);
}

}  // namespace

int main()
{
    // Comes first, since the exact capacities and the reuse checked by the later tests are rules
    // of this heap and not of malloc in general.
    TheHeapIsThisProgramsOwn();
    MallocGivesAlignedWritableBlocksThatDoNotOverlap();
    EverySizeGetsTheLeastClassThatHoldsIt();
    FreedArenaBlocksServeTheNextBlockOfTheirClass();
    CallocGivesZeroedBlocksAlsoWhereTheyHeldOtherBytes();
    ReallocGrowsAndShrinksKeepingTheBytesItCan();
    AlignedBlocksLieOnTheirAlignmentAndFreeAndReallocLikeOthers();
    EveryKindOfBlockIsFreedInAnyOrder();
    ThreadsKeepTheirBlocksApartAndReuseWhatTheyFree();
    RoomAfterASecondSetOfTablesIsAdvisedAsHugePages();
    if (failures != 0) {
        std::fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    std::printf("every check of the heap passed\n");
    return 0;
}
