// The line tarvik-report ends with when it runs out of memory outside a run (a run says
// so in its own message), spelled once: a plain char array, so that the heap, which can
// have no memory for anything then, writes it as it stands.
#pragma once

namespace tarvik::cli {

inline constexpr char kNotEnoughMemoryLine[] = "tarvik-report: not enough memory\n";

}  // namespace tarvik::cli
