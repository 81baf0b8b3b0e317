// The fuzzers' seed inputs, made from the demo game and from variants of the small test
// game: make-fuzz-seeds writes them for libFuzzer, and the tests run every fuzzer's rules
// on them.
#pragma once

#include <string>
#include <vector>

namespace tarvik::fuzz {

struct TSeed {
    std::string fuzzer;  // efile, equipment, text_list, campaign, report_run or history
    std::string name;
    std::string bytes;
};

std::vector<TSeed> FuzzSeeds();

}  // namespace tarvik::fuzz
