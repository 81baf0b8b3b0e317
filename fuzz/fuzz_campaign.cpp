// ReadCampaignFile, NextScenario, ScenarioTextName and ScenarioTitle over a SCENARIO
// folder held in memory, for the campaign state of an e-file taken from the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "gamefiles/campaign.h"
#include "gamefiles/efile.h"
#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "gamefiles/text_list.h"
#include "testkit/memory_files.h"

using namespace tarvik;

namespace {

// Each input supplies a campaign state and the files of a scenario folder; the state is parsed as
// part of an e-file, the campaign file it names is read from memory, and every outcome of the
// current scenario is followed to its text name and title. A TRunError is an accepted answer,
// while a failed check or another exception stops the process. The images are shared by the
// helpers and reused from run to run, so MakeEFile and ReadCampaignFile must come before the
// lookups.
TEFileImage efile;
TCampaignImage campaign;
TTextList scenarioText;
const std::string kEFilePath = "/game/SAVE/GAME01.SAV";
const std::string kScenarioFolder = "/game/SCENARIO/";

// An e-file with no names and no units, whose campaign state is `state`.
void MakeEFile(const writer::TFileBytes& state)
{
    efile.Clear();
    efile.path = kEFilePath;
    const std::size_t at = efile_layout::kVariablePartOffset + 6;
    // A longer state is cut to its full size, and a shorter one makes a file that ends early: 10
    // bytes give bytesRead of at + 10.
    const std::size_t count = std::min(state.size(), campaign_state::kSize);
    std::copy_n(state.begin(), count, efile.image.begin() + static_cast<std::ptrdiff_t>(at));
    efile.bytesRead = at + count;
    ParseEFileImage(efile);
    FUZZ_CHECK(efile.campaignStateOffset == at);
}

bool IsMarker(std::uint16_t next)
{
    return next == kLossMarker || next == kWinMarker;
}

void CheckTextName(std::uint16_t s)
{
    try {
        const std::string name = ScenarioTextName(campaign, s);
        // The lower bound also protects the next check, where size() - 3 would wrap for a shorter
        // name.
        FUZZ_CHECK(name.size() >= 3 && name.size() <= scenario_record::kFileName.size + 3);
        FUZZ_CHECK(name.compare(name.size() - 3, 3, "txt") == 0);
    } catch (const TRunError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TCampaignInput input = fuzz::ParseCampaignInput(fuzz::AsView(data, size));
    MakeEFile(input.campaignState);

    writer::TMemoryFileSource files;
    files.Put(kEFilePath, {});
    for (const fuzz::TNamedFile& file : input.scenarioFolder)
        if (WhyNotPlainFileName(file.name).empty())
            files.Put(kScenarioFolder + file.name, file.bytes);

    try {
        ReadCampaignFile(campaign, files, kScenarioFolder, efile.CampaignFile(), kEFilePath);
    } catch (const TRunError&) {
        return 0;
    }
    FUZZ_CHECK(campaign.length <= campaign_file::kCapacity);

    const std::uint16_t current = efile.Scenario();
    for (std::size_t k = 0; k < scenario_record::kOutcomes; ++k) {
        try {
            const std::uint16_t next = NextScenario(campaign, current, k, efile);
            // The current scenario comes from the input and may be out of range, so a normal
            // return from NextScenario must prove that it was valid and its record lies within the
            // bytes read.
            FUZZ_CHECK(current < campaign_file::kScenarios);
            FUZZ_CHECK(campaign_file::scenarios.At(current + 1u) <= campaign.length);
            OutcomeFigure(campaign, current, k);
            // A marker ends the campaign and is no scenario number, so it has no text or title to
            // look up.
            if (IsMarker(next))
                continue;
            CheckTextName(next);
            const std::string_view title = ScenarioTitle(campaign, next, scenarioText, files);
            // The length 3 is given so that the zero byte is searched for too; without it the view
            // would end before that byte.
            FUZZ_CHECK(title.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
            Cap(campaign, next);
        } catch (const TRunError&) {
        }
    }
    // The bound is included on purpose, to try the first number past the last scenario.
    for (std::uint32_t s = 0; s <= campaign_file::kScenarios; ++s)
        CheckTextName(static_cast<std::uint16_t>(s));
    CheckTextName(0xFFFF);
    return 0;
}
