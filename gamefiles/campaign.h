// The campaign file (a 44-byte header, then one 636-byte record per scenario) and the
// scenario text files, whose first line is a scenario's title.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamefiles/bytes.h"
#include "gamefiles/efile.h"
#include "gamefiles/file_source.h"
#include "gamefiles/text_list.h"

namespace tarvik {

namespace scenario_record {
inline constexpr std::size_t kOutcomes = 4;  // BV, V, TV, Ls
}  // namespace scenario_record

inline constexpr std::uint16_t kLossMarker = 255;
inline constexpr std::uint16_t kWinMarker = 254;

// The outcomes' tags, in the record's order.
inline constexpr std::array<const char*, scenario_record::kOutcomes> kOutcomeTags = {"BV", "V", "TV", "Ls"};

// Which scenario follows an outcome: `primary`, or when `flag` is not 0 and that flag is
// clear, `alternative`.
struct TOutcomeBranch {
    std::uint16_t primary = kLossMarker;
    std::uint16_t flag = 0;
    std::uint16_t alternative = kLossMarker;
};

// The fields of a scenario's record that the report and the map read.
struct TScenarioFields {
    std::uint16_t cap = 0;
    std::string_view fileName;  // a view into the campaign image
    std::array<std::uint16_t, scenario_record::kOutcomes> figures{};
    std::array<TOutcomeBranch, scenario_record::kOutcomes> branches{};
};

namespace outcome_branch {
// The first 6 bytes of an outcome's 30-byte branch record; the rest is not read.
// One field a line.
// clang-format off
inline constexpr TFieldTable kFields{
    Field(&TOutcomeBranch::primary, 0),
    Field(&TOutcomeBranch::flag, 2),
    Field(&TOutcomeBranch::alternative, 4),
};
// clang-format on
static_assert(kFields.InOrder());
}  // namespace outcome_branch

namespace scenario_record {
inline constexpr std::size_t kSize = 636;
// Each outcome has an 82-byte record whose first field is its figure, then a 30-byte
// branch record; the bytes between the fields are not read.
// One field a line.
// clang-format off
inline constexpr TFieldTable kFields{
    Field(&TScenarioFields::cap, 0),
    Field(&TScenarioFields::fileName, TTextField{8, 20}),
    Field(&TScenarioFields::figures, TRecords{88, 82, kOutcomes}),
    Field(&TScenarioFields::branches, TRecords{416, 30, kOutcomes}, outcome_branch::kFields),
};
// clang-format on
static_assert(kFields.InOrder() && kFields.End() <= kSize);
inline constexpr TPlace kFileName = kFields.Of(&TScenarioFields::fileName);
}  // namespace scenario_record

namespace campaign_file {
inline constexpr std::size_t kHeader = 44;
inline constexpr std::size_t kScenarios = 50;
inline constexpr TRecords scenarios{kHeader, scenario_record::kSize, kScenarios};
inline constexpr std::size_t kCapacity = scenarios.End() + 100;
}  // namespace campaign_file

struct TCampaignImage {
    std::string path;
    std::string scenarioFolder;
    std::array<std::uint8_t, campaign_file::kCapacity> bytes{};
    std::size_t length = 0;  // bytes the file held, up to the capacity

    // The record of scenario s, or a TRunError when s is past the 50 records or the
    // record does not lie wholly inside the file; `why` says what it was wanted for.
    TBytes Record(std::uint16_t s, std::string_view why) const;

    void Clear();
};

// Reads `scenarioFolder` + `campaignFile` into `campaign`.
void ReadCampaignFile(TCampaignImage& campaign, TFileSource& files, const std::string& scenarioFolder,
                      std::string_view campaignFile, const std::string& efilePath);

// The record of scenario s, decoded; `why` says what it was wanted for, as Record's.
TScenarioFields ReadScenarioFields(const TCampaignImage& campaign, std::uint16_t s, std::string_view why);

// The scenario (or kLossMarker, kWinMarker) that follows outcome k of scenario s.
std::uint16_t NextScenario(const TCampaignImage& campaign, std::uint16_t s, std::size_t k, const TEFileImage& efile);

// The name of scenario s's text file: its file name less the last three characters,
// then "txt".
std::string ScenarioTextName(const TCampaignImage& campaign, std::uint16_t s);

// Loads scenario s's text file into `scenarioText` and returns its first line. `place`,
// when given, is added to the place of a failure to open or read the file.
std::string_view ScenarioTitle(const TCampaignImage& campaign, std::uint16_t s, TTextList& scenarioText,
                               TFileSource& files, std::string_view place = {});

std::uint16_t OutcomeFigure(const TCampaignImage& campaign, std::uint16_t s, std::size_t k);
std::uint16_t Cap(const TCampaignImage& campaign, std::uint16_t s);

}  // namespace tarvik
