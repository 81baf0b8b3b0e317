// The heap of tarvik-report: one run's tables in as few fresh pages as the system allows.
#pragma once

namespace tarvik {

// Call first thing in main, before the tables are created. On Linux with glibc it makes
// every allocation of the run come from the one heap, which is never handed back to the
// system before exit, and asks for huge pages on the part of it that the run fills, so
// that a run's two or three megabytes of tables cost a fault or two instead of one per
// 4 kB page. Elsewhere, and in sanitizer builds, it does nothing.
void PrepareProcessHeap();

}  // namespace tarvik
