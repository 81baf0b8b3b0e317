// The largest installation that the game's files allow: 1000 units, the name sections
// filled up to the e-file's 100000 bytes, 10001 equipment records and names, 31 nations
// and a campaign of 50 scenarios at the campaign file's capacity. The benchmarks, the
// tool make-bench-game and the tests that pin its report down all use this one game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/game_writer.h"

namespace tarvik::writer {

struct TLargestGame {
    std::vector<TEquip> equipment;         // ids 0..10000, written in descending id order
    std::vector<std::string> equipNames;   // 10001 lines
    std::vector<std::string> nationNames;  // 31 lines
    TEFile efile;
    std::vector<TScenario> scenarios;         // 50
    std::vector<std::string> scenarioFiles;   // the text file of scenario s
    std::vector<std::string> scenarioTitles;  // its first line

    static constexpr const char* kEFile = "SAVE/LARGEST.SAV";
    static constexpr std::size_t kUnits = 1000;

    static TLargestGame Make();
    TInstallation Install() const;

    // The exchanges that the roster ordering makes on these units (for the record).
    static std::size_t ExchangesOfOrdering(const std::vector<std::uint32_t>& keys);
};

}  // namespace tarvik::writer
