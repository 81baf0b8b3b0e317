// The stages of a report run on the largest installation, each on its own, and the
// whole run in memory. The game's files come from memory, so the figures are the cost of
// the readers and builders without the file system.
#include <benchmark/benchmark.h>

#include <memory>

#include "gamefiles/campaign.h"
#include "gamefiles/efile.h"
#include "gamefiles/equipment.h"
#include "gamefiles/paths.h"
#include "report/map_look.h"
#include "report/outcomes.h"
#include "report/roster.h"
#include "report/summary.h"
#include "report/svg.h"
#include "run/campaign_run.h"
#include "run/csv_export.h"
#include "run/game_read.h"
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

    TFixture() : files(TLargestGame::Make().Install(), kRoot)
    {
        if (!BuildReport(*tables, files, kEFile, kEveryOption))
            throw std::logic_error("the largest game lists no unit");
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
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

// The ordering leaves the units in file order, so each iteration starts from it.
void BM_OrderUnits(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        const TUnitOrder order = OrderUnits(f.tables->efile, f.tables->equipment.table, f.tables->orderScratch);
        benchmark::DoNotOptimize(order[0]);
    }
}
BENCHMARK(BM_OrderUnits);

void BM_BuildRoster(benchmark::State& state)
{
    TFixture& f = Fixture();
    TRunTables& t = *f.tables;
    const TUnitOrder order = OrderUnits(t.efile, t.equipment.table, t.orderScratch);
    for (auto _ : state) {
        const TRosterFigures figures = BuildRoster(t.roster, kEveryOption, t.efile, order, t.equipment);
        benchmark::DoNotOptimize(figures.armyValue);
    }
}
BENCHMARK(BM_BuildRoster);

// The scenario, army and outcome lines, the roster put under them, then the totals and
// legend lines.
void BM_LinesAroundTheRoster(benchmark::State& state)
{
    TFixture& f = Fixture();
    TRunTables& t = *f.tables;
    for (auto _ : state) {
        t.report.Clear();
        AddScenarioLine(t.report, t.efile);
        AddArmyLine(t.report, 0, t.efile);
        AddOutcomeLines(t.report, t.campaign, t.efile, t.scenarioText, f.files);
        t.report.Append(t.roster);
        AddTotalsLines(t.report, t.efile);
        AddLegendLines(t.report);
        benchmark::DoNotOptimize(t.report.Text().size());
    }
}
BENCHMARK(BM_LinesAroundTheRoster);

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

// The campaign map of the largest campaign (50 scenarios, every outcome a flag branch):
// read and built, then also laid out and written as SVG; make bench compares the two.
void BM_CampaignMap(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        const TCampaignMapRun run = RunCampaignMap(*f.tables, f.files, kEFile);
        benchmark::DoNotOptimize(run.text.size());
    }
}
BENCHMARK(BM_CampaignMap);

void BM_CampaignMapAndItsSvg(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        const TCampaignMapRun run = RunCampaignMap(*f.tables, f.files, kEFile);
        benchmark::DoNotOptimize(CampaignMapSvg(run.map).size());
    }
}
BENCHMARK(BM_CampaignMapAndItsSvg);

// The two halves of the picture: the map's layout, and its drawing written as SVG.
void BM_CampaignMapLayout(benchmark::State& state)
{
    TFixture& f = Fixture();
    const TCampaignMapRun run = RunCampaignMap(*f.tables, f.files, kEFile);
    for (auto _ : state) {
        const TMapLayout layout = LayOutCampaignMap(run.map, DejaVuTextWidth, MapMetrics());
        benchmark::DoNotOptimize(layout.width);
    }
}
BENCHMARK(BM_CampaignMapLayout);

void BM_CampaignMapDrawingAsSvg(benchmark::State& state)
{
    TFixture& f = Fixture();
    const TCampaignMapRun run = RunCampaignMap(*f.tables, f.files, kEFile);
    const TMapLayout layout = LayOutCampaignMap(run.map, DejaVuTextWidth, MapMetrics());
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawingAsSvg(DrawCampaignMap(layout, DejaVuTextWidth, DejaVuTextLine())).size());
}
BENCHMARK(BM_CampaignMapDrawingAsSvg);

}  // namespace

BENCHMARK_MAIN();
