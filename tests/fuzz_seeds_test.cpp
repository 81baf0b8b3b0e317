// Every fuzzer's rules hold on every seed, and on every input kept under
// tests/regressions/<fuzzer>/ from an earlier finding. A broken rule stops the test
// program with the rule's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "testkit/test_files.h"

// Every fuzzer of fuzz/fuzzers.txt, its entry point renamed TarvikFuzz_NAME.
#define TARVIK_FUZZER(name) extern "C" int TarvikFuzz_##name(const std::uint8_t* data, std::size_t size);
#include "fuzzers.inc"
#undef TARVIK_FUZZER

namespace tarvik::fuzz {
namespace {

using TFuzzer = int (*)(const std::uint8_t*, std::size_t);

const std::map<std::string, TFuzzer>& Fuzzers()
{
    static const std::map<std::string, TFuzzer> fuzzers = {
#define TARVIK_FUZZER(name) {#name, TarvikFuzz_##name},
#include "fuzzers.inc"
#undef TARVIK_FUZZER
    };
    return fuzzers;
}

void RunFuzzer(const std::string& fuzzer, const std::string& bytes)
{
    Fuzzers().at(fuzzer)(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzSeeds, EveryFuzzerHasSeedsAndItsRulesHoldOnEachOfThem)
{
    std::set<std::string> seeded;
    for (const TSeed& seed : FuzzSeeds()) {
        SCOPED_TRACE(seed.fuzzer + "/" + seed.name);
        ASSERT_EQ(Fuzzers().count(seed.fuzzer), 1u);
        RunFuzzer(seed.fuzzer, seed.bytes);
        seeded.insert(seed.fuzzer);
    }
    for (const auto& [name, fuzzer] : Fuzzers())
        EXPECT_EQ(seeded.count(name), 1u) << name << " has no seed";
}

TEST(FuzzSeeds, EveryFuzzerAcceptsEmptyAndOneByteInputs)
{
    for (const auto& [name, fuzzer] : Fuzzers()) {
        SCOPED_TRACE(name);
        for (const std::string& input : {std::string(), std::string(1, '\0'), std::string(1, '\xFF')})
            RunFuzzer(name, input);
    }
}

// The README's table of fuzzers: a row a fuzzer, "| `fuzz-NAME` | what it reads |".
TEST(FuzzSeeds, TheReadmesTableNamesEveryFuzzerAndNoOther)
{
    const std::string readme = tarvik::testing::ReadWholeFile(TARVIK_DEVELOPERS_GUIDE);
    ASSERT_FALSE(readme.empty()) << TARVIK_DEVELOPERS_GUIDE << " cannot be read";
    std::set<std::string> listed;
    for (const std::string& line : tarvik::testing::SplitLines(readme))
        if (line.starts_with("| `fuzz-")) {
            const std::size_t end = line.find('`', 3);
            ASSERT_NE(end, std::string::npos) << line;
            listed.insert(line.substr(3, end - 3));
        }
    std::set<std::string> built;
    for (const auto& [name, fuzzer] : Fuzzers()) {
        std::string program = "fuzz-" + name;
        std::replace(program.begin(), program.end(), '_', '-');
        built.insert(program);
    }
    EXPECT_EQ(listed, built);
}

// tests/regressions/ holds, for every fuzzer, inputs that once mattered: hostile games
// of the bad-input matrix and the seeds that reach the most (make-regression-inputs).
TEST(FuzzRegressions, EveryFuzzerKeepsItsRulesOnTheInputsItOnceFailedOn)
{
    const std::filesystem::path root = TARVIK_REGRESSIONS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root.string() << " is missing";
    std::map<std::string, int> checked;
    for (const auto& folder : std::filesystem::directory_iterator(root)) {
        if (!folder.is_directory())
            continue;
        const std::string fuzzer = folder.path().filename().string();
        ASSERT_EQ(Fuzzers().count(fuzzer), 1u) << folder.path() << " names no fuzzer";
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            const std::string bytes = tarvik::testing::ReadWholeFile(file.path());
            ASSERT_FALSE(bytes.empty()) << "an empty input says nothing that the seed tests do not";
            RunFuzzer(fuzzer, bytes);
            ++checked[fuzzer];
        }
    }
    for (const auto& [name, fuzzer] : Fuzzers())
        EXPECT_GE(checked[name], 3) << name << " has fewer than three inputs kept";
}

}  // namespace
}  // namespace tarvik::fuzz
