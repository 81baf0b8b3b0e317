// The layout of the fuzzers' inputs that hold more than one file: parts cut at a
// separator, the first parts in a fixed order and the rest named files. The seed
// writer puts inputs together with the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamefiles/bytes.h"
#include "testkit/game_writer.h"

namespace tarvik::fuzz {

inline constexpr std::string_view kPartSeparator = "|TVK|";

// The parts of `input`, cut at each separator.
inline std::vector<std::string_view> SplitParts(std::string_view input)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = input.find(kPartSeparator, at);
        if (end == std::string_view::npos) {
            parts.push_back(input.substr(at));
            return parts;
        }
        parts.push_back(input.substr(at, end - at));
        at = end + kPartSeparator.size();
    }
}

inline std::string JoinParts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += kPartSeparator;
        joined += parts[i];
    }
    return joined;
}

inline writer::TFileBytes ToBytes(std::string_view text)
{
    return writer::TFileBytes(text.begin(), text.end());
}

inline std::string ToText(const writer::TFileBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A named part: the file's name, a line feed, then the file's bytes. A part without a
// line feed is a file of that name with no bytes.
struct TNamedFile {
    std::string name;
    writer::TFileBytes bytes;
};

inline TNamedFile ParseNamedFile(std::string_view part)
{
    const std::size_t end = part.find('\n');
    if (end == std::string_view::npos)
        return {std::string(part), {}};
    return {std::string(part.substr(0, end)), ToBytes(part.substr(end + 1))};
}

inline std::string NamedFile(const std::string& name, const writer::TFileBytes& bytes)
{
    return name + "\n" + ToText(bytes);
}

// The whole run's input: one byte of report options, then equip97.eqp, equip97.txt,
// gui97.txt and the e-file, then the files of the SCENARIO folder by name (the campaign
// file and the scenario texts). A part that is missing is a file that is missing.
struct TRunInput {
    std::uint8_t options = 0;  // bits 0..4: name, nation, over-strength, kills, Ezboard
    std::optional<writer::TFileBytes> equipRecords;
    std::optional<writer::TFileBytes> equipNames;
    std::optional<writer::TFileBytes> nationNames;
    std::optional<writer::TFileBytes> efile;
    std::vector<TNamedFile> scenarioFolder;
};

inline TRunInput ParseRunInput(std::string_view input)
{
    TRunInput run;
    if (input.empty())
        return run;
    run.options = static_cast<std::uint8_t>(input[0]);
    const std::vector<std::string_view> parts = SplitParts(input.substr(1));
    std::optional<writer::TFileBytes>* fixed[] = {&run.equipRecords, &run.equipNames, &run.nationNames, &run.efile};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i < std::size(fixed))
            *fixed[i] = ToBytes(parts[i]);
        else
            run.scenarioFolder.push_back(ParseNamedFile(parts[i]));
    }
    return run;
}

// An installation written by the game writer, as a whole-run input; its e-file is
// `efileName` and its SCENARIO folder's files become the named parts.
inline std::string RunInputOf(const writer::TInstallation& game, const std::string& efileName, std::uint8_t options)
{
    const auto file = [&](const std::string& name) { return ToText(game.files.at(name)); };
    std::vector<std::string> parts = {file("equip97.eqp"), file("equip97.txt"), file("gui97.txt"), file(efileName)};
    const std::string folder = "SCENARIO/";
    for (const auto& [path, bytes] : game.files)
        if (path.compare(0, folder.size(), folder) == 0)
            parts.push_back(NamedFile(path.substr(folder.size()), bytes));
    std::string input(1, static_cast<char>(options));
    input += JoinParts(parts);
    return input;
}

// The campaign reader's input: the e-file's campaign state block (short ones are padded
// with zero bytes), then the files of the SCENARIO folder by name.
struct TCampaignInput {
    writer::TFileBytes campaignState;
    std::vector<TNamedFile> scenarioFolder;
};

inline TCampaignInput ParseCampaignInput(std::string_view input)
{
    TCampaignInput campaign;
    const std::vector<std::string_view> parts = SplitParts(input);
    campaign.campaignState = ToBytes(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i)
        campaign.scenarioFolder.push_back(ParseNamedFile(parts[i]));
    return campaign;
}

// The history's input: one part a naming of the save list. A part's first byte gives
// the entry's kind (bits 0-1: a save, a folder that cannot be read, a folder without a
// save, a save to generate and read) and whether a save was read (bit 2); then, each up
// to a line feed (which no name of the input can hold), the name, the campaign file (a
// folder's reason, a save's cause when it was not read) and the scenario name; then the
// figures: scenario, turn and prestige (16 bits each), army value, core units, kills and
// losses (32 bits each) and the four result counts (16 bits each), little-endian,
// missing bytes zero.
struct THistoryEntryInput {
    std::uint8_t kind = 0;
    bool read = false;
    std::string name;
    std::string campaignFile;
    std::string scenarioName;
    std::string figures;
};

inline constexpr std::size_t kHistoryFigureBytes = 3 * 2 + 4 * 4 + 4 * 2;

inline THistoryEntryInput ParseHistoryEntry(std::string_view part)
{
    THistoryEntryInput entry;
    if (part.empty())
        return entry;
    entry.kind = static_cast<std::uint8_t>(part[0] & 0x03);
    entry.read = (part[0] & 0x04) != 0;
    part.remove_prefix(1);
    std::string* texts[] = {&entry.name, &entry.campaignFile, &entry.scenarioName};
    for (std::string* text : texts) {
        const std::size_t end = part.find('\n');
        *text = std::string(part.substr(0, end));
        part.remove_prefix(end == std::string_view::npos ? part.size() : end + 1);
    }
    entry.figures = std::string(part.substr(0, kHistoryFigureBytes));
    entry.figures.resize(kHistoryFigureBytes, '\0');
    return entry;
}

inline std::string HistoryEntryInput(const THistoryEntryInput& entry)
{
    std::string part(1, static_cast<char>((entry.kind & 0x03) | (entry.read ? 0x04 : 0)));
    part += entry.name + "\n" + entry.campaignFile + "\n" + entry.scenarioName + "\n" + entry.figures;
    return part;
}

inline std::string_view AsView(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tarvik::fuzz
