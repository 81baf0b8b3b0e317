// The whole run over an installation held in memory: equip97.eqp, equip97.txt,
// gui97.txt, the e-file and the SCENARIO folder come from one input, the report options
// from its first byte. A run either fails with a TRunError, ends with no core units, or
// gives a report of the fixed layout whose CSV file reads back to the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "run/csv_export.h"
#include "run/report_run.h"
#include "tests/writer/memory_files.h"

using namespace tarvik;

namespace {

const std::string kRoot = "/game/";
const std::string kEFilePath = "/game/SAVE/GAME01.SAV";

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

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The records of a CSV text, each cut into its fields, quotes undone.
std::vector<std::vector<std::string>> ReadCsv(std::string_view csv)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    std::size_t i = 0;
    while (i < csv.size()) {
        if (csv[i] == '"') {
            ++i;
            for (;;) {
                FUZZ_CHECK(i < csv.size());
                if (csv[i] == '"') {
                    if (i + 1 < csv.size() && csv[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += csv[i++];
            }
            FUZZ_CHECK(i == csv.size() || csv[i] == ',' || csv[i] == '\r');
            continue;
        }
        if (csv[i] == ',') {
            fields.push_back(field);
            field.clear();
            ++i;
        } else if (csv[i] == '\r') {
            FUZZ_CHECK(i + 1 < csv.size() && csv[i + 1] == '\n');
            fields.push_back(field);
            field.clear();
            records.push_back(fields);
            fields.clear();
            i += 2;
        } else {
            FUZZ_CHECK(csv[i] != '\n');
            field += csv[i++];
        }
    }
    FUZZ_CHECK(field.empty() && fields.empty());
    return records;
}

void CheckReport(const TReportLines& report, const TReportOptions& options)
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
    std::size_t at = 0;
    for (std::size_t i = 0; i < report.Count(); ++i) {
        const std::string_view line = report.Line(i);
        FUZZ_CHECK(text.substr(at, line.size()) == line);
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
        at += line.size();
        FUZZ_CHECK(text.substr(at, 2) == "\r\n");
        at += 2;
    }
    FUZZ_CHECK(at == text.size());
}

void CheckCsv(const TReportLines& report, const std::string& csv)
{
    const std::vector<std::vector<std::string>> records = ReadCsv(csv);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TRunTables tables;
    static std::string csv;

    const fuzz::TRunInput input = fuzz::ParseRunInput(fuzz::AsView(data, size));
    writer::TMemoryFileSource files;
    if (input.equipRecords)
        files.Put(kRoot + "equip97.eqp", *input.equipRecords);
    if (input.equipNames)
        files.Put(kRoot + "equip97.txt", *input.equipNames);
    if (input.nationNames)
        files.Put(kRoot + "gui97.txt", *input.nationNames);
    if (input.efile)
        files.Put(kEFilePath, *input.efile);
    for (const fuzz::TNamedFile& file : input.scenarioFolder)
        if (WhyNotPlainFileName(file.name).empty())
            files.Put(kRoot + "SCENARIO/" + file.name, file.bytes);

    const TReportOptions options = OptionsOf(input.options);
    bool reported = false;
    try {
        reported = BuildReport(tables, files, kEFilePath, options);
    } catch (const TRunError&) {
        return 0;
    }
    if (!reported) {
        FUZZ_CHECK(tables.report.Count() == 0);
        return 0;
    }
    CheckReport(tables.report, options);
    BuildCsv(tables.report.Text(), csv);
    CheckCsv(tables.report, csv);
    return 0;
}
