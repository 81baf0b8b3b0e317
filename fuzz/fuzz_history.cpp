// The history's text and CSV over a save list held in memory: each part of the input is
// a naming (a save, read or not, or a folder) with its name, its campaign file and
// scenario name and its figures; the first few of the fourth kind are saves of the small
// test game with that campaign file, scenario name and figures, written and read in
// memory as the history reads each save. Whatever the names hold, the text and the CSV are
// well-formed UTF-8 with no control character but their CR LF line ends; the text's
// first line counts what the list holds; the CSV reads back, record for record, to the
// saves read, each name as the history shows it, none that a spreadsheet would take for
// a formula, and each figure as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_csv.h"
#include "fuzz/fuzz_input.h"
#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "platform/utf8.h"
#include "run/display_text.h"
#include "run/game_read.h"
#include "run/history.h"
#include "run/messages.h"
#include "testkit/campaign_saves.h"
#include "testkit/memory_files.h"
#include "testkit/test_files.h"

using namespace tarvik;

namespace {

template <std::size_t N>
std::uint8_t CopyInto(std::array<char, N>& room, const std::string& text)
{
    const std::size_t length = std::min(N, text.size());
    std::copy_n(text.begin(), length, room.begin());
    return static_cast<std::uint8_t>(length);
}

std::uint32_t Le(const std::string& bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// How many saves of an input are generated and read; the others' figures are taken as
// they stand.
constexpr std::size_t kGeneratedSaves = 4;

// The figures of a save of the small test game changed as `in` says, read as the
// history reads a save, or why it could not be read.
TSaveFigures GeneratedSave(const fuzz::THistoryEntryInput& in)
{
    static const std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    const std::string& f = in.figures;
    TSaveFigures figures;
    writer::TSmallGame game = writer::TSmallGame::Make();
    game.efile.scenarioNames[0] = in.scenarioName.substr(0, 200);
    writer::TCampaignSave save;
    save.path = "SAVE/GAME01.SAV";
    save.campaignFile = in.campaignFile.substr(0, 21);
    save.currentTurn = static_cast<std::uint16_t>(Le(f, 2, 2));
    save.prestige = static_cast<std::uint16_t>(Le(f, 4, 2));
    save.killedAd = static_cast<std::int32_t>(Le(f, 14, 4));
    save.lostInf = static_cast<std::int32_t>(Le(f, 18, 4));
    for (std::size_t k = 0; k < 4; ++k)
        save.resultCounts[k] = static_cast<std::uint16_t>(Le(f, 22 + 2 * k, 2));
    const std::string efile = "/game/SAVE/GAME01.SAV";
    writer::TInstallation installation;
    try {
        installation = writer::CampaignSaves(game, {save});
    } catch (const std::exception& error) {
        figures.cause = error.what();  // names the writer refuses: no save to read
        return figures;
    }
    writer::TMemoryFileSource source(installation, "/game");
    try {
        LoadGameDatabase(*tables, source, GameFolderOf(efile));
        TRosterFigures roster;
        const bool listed = BuildReportOnDatabase(*tables, source, efile, {}, &roster);
        TakeFigures(figures, *tables, roster, listed);
    } catch (const TRunError&) {
        figures.read = false;
        figures.cause = CauseOf(std::current_exception());
    }
    return figures;
}

THistory HistoryOf(std::string_view input)
{
    THistory history;
    std::size_t generated = 0;
    for (const std::string_view part : fuzz::SplitParts(input)) {
        const fuzz::THistoryEntryInput in = fuzz::ParseHistoryEntry(part);
        TSaveListEntry entry;
        entry.name = in.name;
        TSaveFigures figures;
        if (in.kind == 3 && generated < kGeneratedSaves) {
            ++generated;
            figures = GeneratedSave(in);
        } else if (in.kind == 1) {
            entry.kind = TSaveListEntry::TKind::FolderUnreadable;
            entry.reason = in.campaignFile;
        } else if (in.kind == 2) {
            entry.kind = TSaveListEntry::TKind::FolderWithoutSave;
        } else if (!in.read) {
            figures.cause = in.campaignFile;
        } else {
            const std::string& f = in.figures;
            figures.read = true;
            figures.campaignFileLength = CopyInto(figures.campaignFile, in.campaignFile);
            figures.scenarioNameLength = CopyInto(figures.scenarioName, in.scenarioName);
            figures.scenario = static_cast<std::uint16_t>(Le(f, 0, 2));
            figures.currentTurn = static_cast<std::uint16_t>(Le(f, 2, 2));
            figures.prestige = static_cast<std::uint16_t>(Le(f, 4, 2));
            figures.armyValue = static_cast<std::int32_t>(Le(f, 6, 4));
            figures.coreUnits = Le(f, 10, 4);
            figures.killed = static_cast<std::int32_t>(Le(f, 14, 4));
            figures.lost = static_cast<std::int32_t>(Le(f, 18, 4));
            for (std::size_t k = 0; k < 4; ++k)
                figures.resultCounts[k] = static_cast<std::uint16_t>(Le(f, 22 + 2 * k, 2));
        }
        history.list.entries.push_back(std::move(entry));
        history.figures.push_back(std::move(figures));
    }
    return history;
}

// Well-formed UTF-8 whose only control characters are the CR LF that end its lines.
void CheckShownText(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = platform::Utf8SequenceAt(text, at);
        FUZZ_CHECK(length > 0);
        const auto lead = static_cast<std::uint8_t>(text[at]);
        if (lead == '\r')
            FUZZ_CHECK(at + 1 < text.size() && text[at + 1] == '\n');
        else if (lead == '\n')
            FUZZ_CHECK(at > 0 && text[at - 1] == '\r');
        else
            FUZZ_CHECK(lead >= 0x20 && lead != 0x7F);
        FUZZ_CHECK(!(lead == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) < 0xA0));
        at += length;
    }
}

std::string Guarded(const std::string& shown)
{
    const bool formula = !shown.empty() && std::string_view("=+-@").find(shown[0]) != std::string_view::npos;
    return formula ? "'" + shown : shown;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The CSV record a read save gives, its campaign upper-cased as the blocks compare it
// (the field holds the spelling of its block's first save).
std::vector<std::string> ExpectedRecord(const THistory& history, std::size_t e)
{
    const TSaveFigures& figures = history.figures[e];
    std::vector<std::string> record = {
        UpperAscii(Guarded(HistoryName(figures.CampaignFile(), TNameSource::Game))),
        Guarded(HistoryName(history.list.entries[e].name, TNameSource::FileSystem)),
        std::to_string(figures.scenario),
        Guarded(HistoryName(figures.ScenarioName(), TNameSource::Game)),
    };
    for (const std::int64_t figure :
         {std::int64_t{figures.currentTurn}, std::int64_t{figures.prestige}, std::int64_t{figures.armyValue},
          std::int64_t{figures.coreUnits}, std::int64_t{figures.killed}, std::int64_t{figures.lost}})
        record.push_back(std::to_string(figure));
    for (const std::uint16_t count : figures.resultCounts)
        record.push_back(std::to_string(count));
    return record;
}

void CheckCsv(const THistory& history, const std::string& csv)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    FUZZ_CHECK(csv.compare(0, kBom.size(), kBom) == 0);
    CheckShownText(csv);
    std::vector<std::vector<std::string>> records = fuzz::ReadCsv(std::string_view(csv).substr(kBom.size()));
    FUZZ_CHECK(!records.empty());
    std::vector<std::vector<std::string>> expected;
    for (std::size_t e = 0; e < history.figures.size(); ++e)
        if (history.figures[e].read)
            expected.push_back(ExpectedRecord(history, e));
    FUZZ_CHECK(records.size() == 1 + expected.size());
    records.erase(records.begin());
    for (std::vector<std::string>& record : records) {
        FUZZ_CHECK(record.size() == 14);
        for (const std::size_t text : {0, 1, 3})
            FUZZ_CHECK(record[text].empty() ||
                       std::string_view("=+-@").find(record[text][0]) == std::string_view::npos);
        record[0] = UpperAscii(record[0]);
    }
    std::sort(records.begin(), records.end());
    std::sort(expected.begin(), expected.end());
    FUZZ_CHECK(records == expected);
}

void CheckText(const THistory& history, const std::string& text)
{
    CheckShownText(text);
    const THistoryCounts counts = CountsOf(history);
    const std::vector<std::string> lines = testing::LinesOf(text);
    FUZZ_CHECK(!lines.empty());
    FUZZ_CHECK(lines[0] == "Campaign history: saves " + std::to_string(counts.rows) + ", campaigns " +
                               std::to_string(counts.campaigns) + ", not read " + std::to_string(counts.notRead));
    FUZZ_CHECK(counts.rows + counts.notRead == history.figures.size());
    // A block's title, its columns and an empty line each, and a line per save read.
    const std::size_t notRead = counts.notRead == 0 ? 0 : 1 + counts.notRead;
    FUZZ_CHECK(lines.size() == 2 + 3 * counts.campaigns + counts.rows + notRead);
    if (counts.notRead > 0)
        FUZZ_CHECK(lines[lines.size() - notRead] == "Not read:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const THistory history = HistoryOf(fuzz::AsView(data, size));
    const std::string text = HistoryText(history);
    CheckText(history, text);
    CheckCsv(history, HistoryCsv(history));
    FUZZ_CHECK(HistoryText(history) == text);
    return 0;
}
