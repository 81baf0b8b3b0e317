// The whole run over an installation held in memory: equip97.eqp, equip97.txt,
// gui97.txt, the e-file and the SCENARIO folder come from one input, the report options
// from its first byte. A run either fails with a TRunError, ends with no core units, or
// gives a report of the fixed layout whose CSV file reads back to the same lines. The
// campaign map of the same installation either fails with a cause or gives a text of its
// layout whose first block agrees with the report's outcome lines, and a picture whose
// arrows join their boxes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_csv.h"
#include "fuzz/fuzz_input.h"
#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "report/campaign_layout.h"
#include "run/campaign_run.h"
#include "run/csv_export.h"
#include "run/game_read.h"
#include "testkit/memory_files.h"
#include "testkit/test_files.h"

using namespace tarvik;

namespace {

// BuildReport and ReadCampaignMap are given no folder, just the e-file's path, so the files put
// under kRoot must sit where they look from there.
const std::string kRoot = "/game/";
const std::string kEFilePath = "/game/SAVE/GAME01.SAV";

// The report's lines, cut from its text.
struct TLines {
    explicit TLines(const TReportLines& report) : text(report.Text()), lines(testing::LinesOf(report.Text())) {}
    std::string_view Text() const { return text; }
    std::size_t Count() const { return lines.size(); }
    // Line i; empty past the last line.
    std::string_view Line(std::size_t i) const { return i < lines.size() ? std::string_view(lines[i]) : ""; }

    // A view, not a copy: it holds only while the report it came from is unchanged. The strings in
    // `lines` are copies.
    std::string_view text;
    std::vector<std::string> lines;
};

// Bits 5 to 7 are ignored, so any byte is a valid choice: 0x11 turns on showName and ezboard, and
// 0xF1 does the same.
TReportOptions OptionsOf(std::uint8_t bits)
{
    TReportOptions options;
    options.showName = (bits & 0x01) != 0;
    options.showNation = (bits & 0x02) != 0;
    options.showOverstr = (bits & 0x04) != 0;
    options.showKilled = (bits & 0x08) != 0;
    options.ezboard = (bits & 0x10) != 0;
    return options;
}

// substr stops at the end of a short text, so a text shorter than the prefix compares unequal and
// nothing is thrown.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

void CheckReport(const TLines& report, const TReportOptions& options)
{
    // Lines 0 to 6, at least one class header and unit line, the totals and the legend.
    FUZZ_CHECK(report.Count() >= 7 + 2 + 1 + 4 + 1 + 4 + 1 + 3);
    FUZZ_CHECK(StartsWith(report.Line(0), "Current scenario: "));
    FUZZ_CHECK(StartsWith(report.Line(1), "Total army value "));
    FUZZ_CHECK(StartsWith(report.Line(2), "BV: "));
    FUZZ_CHECK(StartsWith(report.Line(3), "V: "));
    FUZZ_CHECK(StartsWith(report.Line(4), "TV: "));
    FUZZ_CHECK(StartsWith(report.Line(5), "Ls: "));
    FUZZ_CHECK(report.Line(6).empty());
    FUZZ_CHECK(!options.ezboard || StartsWith(report.Line(7), "[u]"));
    FUZZ_CHECK(report.Line(report.Count() - 1) == "pp <- prestige points");

    // Names never break a line: the text is the lines, each followed by CR LF.
    const std::string_view text = report.Text();
    // `at` walks the text in step with the lines. It must end exactly at the text's size, so
    // characters after the last line fail too.
    std::size_t at = 0;
    for (std::size_t i = 0; i < report.Count(); ++i) {
        const std::string_view line = report.Line(i);
        FUZZ_CHECK(text.substr(at, line.size()) == line);
        // The length 3 is needed: without it the set would end at its NUL, and a NUL in a line
        // would go unnoticed.
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
        at += line.size();
        FUZZ_CHECK(text.substr(at, 2) == "\r\n");
        at += 2;
    }
    FUZZ_CHECK(at == text.size());
}

// The roster's share of the report, its army value and the totals, from the tables the
// run left (the units in file order, the order in which the run listed them): one line
// per core unit, a blank line and a header for each change of class.
void CheckFigures(const TRunTables& tables)
{
    const TEFileImage& efile = tables.efile;
    const TEquipTable& equipment = tables.equipment.table;
    std::size_t rosterLines = 0;
    // No class seen yet, so the first listed unit adds its blank line and header. A class that
    // comes back later gets a header again: classes 0, 0, 3, 0 make 3 * 2 + 4 = 10 roster lines.
    int lastClass = -1;
    std::uint32_t armyValue = 0;
    for (std::size_t k = 0; k < efile.unitCount; ++k) {
        // The order is what BuildReport left behind, so this check must follow a successful run on
        // the same tables. The index is checked before it is used on the units.
        const std::uint16_t i = tables.orderScratch.order[k];
        FUZZ_CHECK(i < efile.unitCount);
        const TUnitRecord& unit = efile.units[i];
        if ((unit.flags0 & 0x04) != 0 || unit.hideMark != 0)
            continue;
        const int unitClass = equipment.UnitClass(unit.equipId);
        if (unitClass != lastClass)
            rosterLines += 2;
        lastClass = unitClass;
        ++rosterLines;
        // Units with this bit keep their line in the roster but add nothing to the army value.
        if ((unit.flags1 & 0x10) == 0) {
            std::uint32_t cost = equipment.Cost(unit.equipId);
            if (unit.transportId != 0)
                cost += equipment.Cost(unit.transportId);
            // A unit of cost 20 with a transport of cost 10 adds 360. The sum is unsigned and
            // wraps; it is compared as a signed number, so 4294967291 is expected as -5.
            armyValue += 12 * cost;
        }
    }
    const TLines report(tables.report);
    FUZZ_CHECK(report.Count() == rosterLines + 20);
    FUZZ_CHECK(report.Line(1) == "Total army value " + std::to_string(static_cast<std::int32_t>(armyValue)) +
                                     " Current prestige is " + std::to_string(efile.prestige));
    const std::size_t killed = 7 + rosterLines;
    FUZZ_CHECK(report.Line(killed - 1).empty());
    FUZZ_CHECK(StartsWith(report.Line(killed), "Killed:  AD "));
    FUZZ_CHECK(StartsWith(report.Line(killed + 2), "Lost:  AD "));
    std::uint32_t kills = 0;
    std::uint32_t losses = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        kills += static_cast<std::uint32_t>(efile.killedTotals[i]);
        losses += static_cast<std::uint32_t>(efile.lostTotals[i]);
    }
    FUZZ_CHECK(report.Line(killed + 1) == "Total: " + std::to_string(static_cast<std::int32_t>(kills)));
    FUZZ_CHECK(report.Line(killed + 3) == "Total: " + std::to_string(static_cast<std::int32_t>(losses)));
    FUZZ_CHECK(report.Line(killed + 4).empty());
    FUZZ_CHECK(report.Line(killed + 5) == "BV " + std::to_string(efile.resultCounts[0]));
    FUZZ_CHECK(report.Line(killed + 8) == "L " + std::to_string(efile.resultCounts[3]));
}

// The product wraps at 32 bits and is then divided as a signed number, rounding toward zero: 240
// at -250 percent gives -600, and 1 at -250 gives -2.
std::int32_t Scaled(std::int32_t v, std::int32_t percent)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(percent)) / 100;
}

// The size test comes first because the subtraction is unsigned: with a longer suffix it would
// wrap and substr would throw.
bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The hex prestige of line 0 and the turn prestige of lines 2 to 5, worked out afresh
// from the e-file's bytes.
void CheckPrestige(const TRunTables& tables)
{
    const TEFileImage& efile = tables.efile;
    const std::uint8_t* image = efile.image.data();
    const std::uint8_t side = image[330];
    std::int32_t vhSum = 0;
    std::int32_t allHexSum = 0;
    for (std::size_t cell = 0; cell < 1800; ++cell) {
        const std::uint8_t* c = image + 702 + 6 * cell;
        // Cells whose top three bits are 0 or 1 count for neither sum.
        if ((c[0] >> 5) < 2)
            continue;
        // The side picks the bits of the third byte that count; with a side other than 0 or 1 no
        // cell is a VH.
        const bool vh = (side == 0 && (c[2] & 0x0E) != 0) || (side == 1 && (c[2] & 0x70) != 0);
        const int factor = (c[1] & 0x0F) > 1 ? 2 : 1;
        vhSum += vh ? 80 * factor : 0;
        // A VH cell whose second byte has a low half of 2 adds 160 to both sums; another cell with
        // a low half of 1 adds 40 to this one alone.
        allHexSum += (vh ? 80 : 40) * factor;
    }
    // The top byte is made unsigned before its shift, as a byte promoted to int could be shifted
    // into the sign bit.
    const std::int32_t percent = static_cast<std::int32_t>(image[11668] | (image[11669] << 8) | (image[11670] << 16) |
                                                           (static_cast<std::uint32_t>(image[11671]) << 24));
    const TLines report(tables.report);
    const std::string_view line0 = report.Line(0);
    FUZZ_CHECK(EndsWith(line0, "; VH prestige is " + std::to_string(Scaled(vhSum, percent)) + "; All hex prestige is " +
                                   std::to_string(Scaled(allHexSum, percent))));

    // Summing starts one turn after the stored number. With 3 stored and a limit of 5, turns 4 and
    // 5 are added, from bytes 337 to 340.
    const long long first = (image[11648] | (image[11649] << 8)) + 1LL;
    std::int32_t figure = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        // The fourth line has no limit of its own: it keeps the third line's figure, so `figure`
        // lives outside the loop.
        if (k < 3) {
            std::int32_t sum = 0;
            // Turn 185 ends at byte 700, just before the cells at 702; a higher limit byte must
            // not read on into them.
            for (long long t = first; t <= image[306 + k] && t <= 185; ++t)
                sum += image[329 + 2 * t] | (image[330 + 2 * t] << 8);
            figure = Scaled(sum, percent);
        }
        FUZZ_CHECK(EndsWith(report.Line(2 + k), "; turn prestige: " + std::to_string(figure)));
    }
}

// Joining with semicolons gives the line back whether a semicolon parted two fields or stood
// inside one, so this checks the text and not where it was cut.
void CheckCsv(const TLines& report, const std::string& csv)
{
    const std::vector<std::vector<std::string>> records = fuzz::ReadCsv(csv);
    FUZZ_CHECK(records.size() == report.Count());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string joined;
        for (std::size_t f = 0; f < records[i].size(); ++f) {
            if (f > 0)
                joined += ';';
            joined += records[i][f];
        }
        FUZZ_CHECK(joined == report.Line(i));
    }
}

void CheckMap(TRunTables& tables, TFileSource& files, const std::vector<std::string>& outcomeLines)
{
    TCampaignMapRun run;
    try {
        run.map = ReadCampaignMap(tables, files, kEFilePath);
    } catch (const TRunError&) {
        return;
    }
    run.text = CampaignMapText(run.map);
    const std::string& text = run.text;
    const std::vector<TMapScenario>& scenarios = run.map.scenarios;
    FUZZ_CHECK(!scenarios.empty() && scenarios.size() <= 50);
    FUZZ_CHECK(StartsWith(text, "Campaign map from scenario " + std::to_string(scenarios[0].number) + ": "));
    FUZZ_CHECK(EndsWith(text, "\r\n"));
    for (std::size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(text[i] != '\0');
        // At the last character text[i + 1] is the string's closing NUL, which may be read. text[i
        // - 1] is in range because the text starts with "Campaign map".
        FUZZ_CHECK(text[i] != '\r' || text[i + 1] == '\n');
        FUZZ_CHECK(text[i] != '\n' || text[i - 1] == '\r');
    }
    FUZZ_CHECK(text.find("\r\n\r\nScenarios ahead: " + std::to_string(scenarios.size() - 1) + "\r\n") !=
               std::string::npos);
    FUZZ_CHECK(EndsWith(text, ": none\r\n") == !run.map.fewestToWin);
    for (const TMapScenario& scenario : scenarios) {
        FUZZ_CHECK(scenario.number < 50);
        // This also rules out two scenarios with one number, as IndexOf could return just one of
        // their positions.
        FUZZ_CHECK(run.map.IndexOf(scenario.number) == static_cast<std::size_t>(&scenario - scenarios.data()));
    }

    // The report follows the way each flag takes now.
    static constexpr const char* kTags[] = {"BV", "V", "TV", "Ls"};
    // `outcomeLines` is empty when there was no report, and then nothing is compared.
    for (std::size_t k = 0; k < outcomeLines.size(); ++k) {
        const std::uint16_t next = scenarios[0].outcomes[k].TakenNow();
        const std::string tag = std::string(kTags[k]) + ": ";
        if (next == kLossMarker || next == kWinMarker) {
            FUZZ_CHECK(StartsWith(outcomeLines[k], tag + (next == kLossMarker ? "Loss;" : "Win;")));
        } else {
            FUZZ_CHECK(StartsWith(outcomeLines[k], tag + std::to_string(scenarios[0].outcomes[k].figure) + "; "));
            FUZZ_CHECK(outcomeLines[k].find("; cap " + std::to_string(scenarios[run.map.IndexOf(next)].cap) +
                                            "; turn prestige: ") != std::string::npos);
        }
    }

    // Seven units a character stand for a font's measure, so a line of 20 characters is 140 wide.
    const TMapLayout layout =
        LayOutCampaignMap(run.map, [](std::string_view line) { return 7 * static_cast<int>(line.size()); });
    FUZZ_CHECK(layout.boxes.size() >= scenarios.size());
    for (const TLayoutArrow& arrow : layout.arrows) {
        // Arrows start at a scenario's box but may end at one of the further boxes. Both indexes
        // are checked before the boxes are read.
        FUZZ_CHECK(arrow.from < scenarios.size() && arrow.to < layout.boxes.size());
        const TRect& from = layout.boxes[arrow.from].rect;
        const TRect& to = layout.boxes[arrow.to].rect;
        FUZZ_CHECK(arrow.points.size() >= 2);
        FUZZ_CHECK(arrow.points.front().x == from.Right() || arrow.points.front().x == from.left);
        FUZZ_CHECK(arrow.points.back().x == (arrow.back ? to.Right() : to.left));
        for (const TPoint point : arrow.points)
            FUZZ_CHECK(point.x >= 0 && point.x <= layout.width && point.y >= 0 && point.y <= layout.height);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both outlive the call and are used again for the next input, so a run starts with what the
    // last one left in them.
    static TRunTables tables;
    static std::string csv;

    const fuzz::TRunInput input = fuzz::ParseRunInput(fuzz::AsView(data, size));
    writer::TMemoryFileSource files;
    // A part that is present but empty still puts a file: an input of one byte gives an empty
    // equip97.eqp and no other file.
    if (input.equipRecords)
        files.Put(kRoot + "equip97.eqp", *input.equipRecords);
    if (input.equipNames)
        files.Put(kRoot + "equip97.txt", *input.equipNames);
    if (input.nationNames)
        files.Put(kRoot + "gui97.txt", *input.nationNames);
    if (input.efile)
        files.Put(kEFilePath, *input.efile);
    // An empty reason means the name is accepted; a file with another name is left out and the run
    // goes on.
    for (const fuzz::TNamedFile& file : input.scenarioFolder)
        if (WhyNotPlainFileName(file.name).empty())
            files.Put(kRoot + "SCENARIO/" + file.name, file.bytes);

    const TReportOptions options = OptionsOf(input.options);
    bool reported = false;
    bool failed = false;
    // Just TRunError counts as an orderly failure; any other exception leaves the function and
    // ends the fuzzer as a crash.
    try {
        reported = BuildReport(tables, files, kEFilePath, options);
    } catch (const TRunError&) {
        failed = true;
    }
    std::vector<std::string> outcomeLines;
    if (!failed && !reported)
        FUZZ_CHECK(tables.report.Text().empty());
    if (reported) {
        const TLines report(tables.report);
        CheckReport(report, options);
        CheckFigures(tables);
        CheckPrestige(tables);
        BuildCsv(tables.report.Text(), csv);
        CheckCsv(report, csv);
        // The lines are copied into strings because `report` ends with this block and CheckMap may
        // change the tables.
        for (std::size_t k = 0; k < 4; ++k)
            outcomeLines.emplace_back(report.Line(2 + k));
    }
    // The map is checked after a failed run or one without units as well.
    CheckMap(tables, files, outcomeLines);
    return 0;
}
