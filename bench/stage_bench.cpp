// The stages of a report run on the largest installation, each on its own, and the
// whole run in memory. The game's files come from memory, so the figures are the cost of
// the readers and builders without the file system.
#include <benchmark/benchmark.h>

#include <memory>

#include "gamefiles/campaign.h"
#include "gamefiles/efile.h"
#include "gamefiles/equipment.h"
#include "gamefiles/paths.h"
#include "report/outcomes.h"
#include "report/roster.h"
#include "report/summary.h"
#include "run/csv_export.h"
#include "run/report_run.h"
#include "run/run_tables.h"
#include "testkit/largest_game.h"
#include "testkit/memory_files.h"

namespace {

using namespace tarvik;
using namespace tarvik::writer;

const std::string kRoot = "/game";
const std::string kEFile = kRoot + "/" + TLargestGame::kEFile;
const TReportOptions kEveryOption{true, true, true, true, true};

struct TFixture {
    TMemoryFileSource files;
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    std::string gameFolder = GameFolderOf(kEFile, TPathStyle::Posix);
    std::string scenarioFolder = gameFolder + "SCENARIO/";
    std::array<TUnitRecord, unit_record::kMaxUnits> fileOrder{};

    TFixture() : files(TLargestGame::Make().Install(), kRoot)
    {
        if (!BuildReport(*tables, files, kEFile, kEveryOption))
            throw std::logic_error("the largest game lists no unit");
        // The units in e-file order, for the ordering to start from.
        ReadEFile(tables->efile, files, kEFile);
        fileOrder = tables->efile.units;
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void RestoreFileOrder(TFixture& f)
{
    f.tables->efile.units = f.fileOrder;
}

void BM_LoadEquipmentDatabase(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        f.tables->equipment.Clear();
        LoadEquipmentDatabase(f.tables->equipment, f.files, f.gameFolder);
        benchmark::DoNotOptimize(f.tables->equipment.equipNames.Count());
    }
}
BENCHMARK(BM_LoadEquipmentDatabase);

void BM_ReadEFile(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        ReadEFile(f.tables->efile, f.files, kEFile);
        benchmark::DoNotOptimize(f.tables->efile.unitCount);
    }
}
BENCHMARK(BM_ReadEFile);

void BM_ReadCampaignFile(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        ReadCampaignFile(f.tables->campaign, f.files, f.scenarioFolder, f.tables->efile.CampaignFile(), kEFile);
        benchmark::DoNotOptimize(f.tables->campaign.length);
    }
}
BENCHMARK(BM_ReadCampaignFile);

// Copying the 1000 records back into e-file order is part of each iteration; it is
// measured on its own just below.
void BM_OrderUnits(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        RestoreFileOrder(f);
        OrderUnits(f.tables->efile, f.tables->equipment.table, f.tables->orderScratch);
        benchmark::DoNotOptimize(f.tables->efile.units[0].equipId);
    }
}
BENCHMARK(BM_OrderUnits);

void BM_RestoreFileOrderOnly(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        RestoreFileOrder(f);
        benchmark::DoNotOptimize(f.tables->efile.units[0].equipId);
    }
    OrderUnits(f.tables->efile, f.tables->equipment.table, f.tables->orderScratch);
}
BENCHMARK(BM_RestoreFileOrderOnly);

void BM_AddRosterLines(benchmark::State& state)
{
    TFixture& f = Fixture();
    TRunTables& t = *f.tables;
    for (auto _ : state) {
        const std::int32_t armyValue = AddRosterLines(t.report, kEveryOption, t.efile, t.equipment, t.line);
        benchmark::DoNotOptimize(armyValue);
    }
}
BENCHMARK(BM_AddRosterLines);

// Summary, outcome and legend lines around a roster that is rebuilt, untimed, each time.
void BM_SummaryOutcomeAndLegendLines(benchmark::State& state)
{
    TFixture& f = Fixture();
    TRunTables& t = *f.tables;
    for (auto _ : state) {
        state.PauseTiming();
        const std::int32_t armyValue = AddRosterLines(t.report, kEveryOption, t.efile, t.equipment, t.line);
        state.ResumeTiming();
        AddSummaryLines(t.report, armyValue, t.efile, t.line);
        AddOutcomeLines(t.report, t.campaign, t.efile, t.scenarioText, f.files, t.line);
        AddLegendLines(t.report);
        benchmark::DoNotOptimize(t.report.Count());
    }
}
BENCHMARK(BM_SummaryOutcomeAndLegendLines);

void BM_BuildCsv(benchmark::State& state)
{
    TFixture& f = Fixture();
    TRunTables& t = *f.tables;
    BuildReport(t, f.files, kEFile, kEveryOption);
    for (auto _ : state) {
        BuildCsv(t.report.Text(), t.csv);
        benchmark::DoNotOptimize(t.csv.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.report.Text().size()));
}
BENCHMARK(BM_BuildCsv);

void BM_WholeRunInMemory(benchmark::State& state)
{
    TFixture& f = Fixture();
    TRunTables& t = *f.tables;
    for (auto _ : state) {
        BuildReport(t, f.files, kEFile, kEveryOption);
        BuildCsv(t.report.Text(), t.csv);
        benchmark::DoNotOptimize(t.csv.size());
    }
}
BENCHMARK(BM_WholeRunInMemory);

}  // namespace

BENCHMARK_MAIN();
