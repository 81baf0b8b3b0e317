/*
 * Loads a campaign file into a fixed image and answers questions about its scenarios, such as
 * which one follows an outcome or what its title is. ReadCampaignFile must fill the image first.
 * After that the queries go through Record, which checks that a scenario's record is there, and
 * ReadScenarioFields, which decodes it afresh on each call. Bad input ends in a TRunError.
 */
#include "gamefiles/campaign.h"

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"

namespace tarvik {

namespace R = scenario_record;

void TCampaignImage::Clear()
{
    path.clear();
    scenarioFolder.clear();
    bytes.fill(0);
    length = 0;
}

// NextScenario can return the markers 254 and 255, which fail the first test here, so callers must
// sort them out before asking for a record.
TBytes TCampaignImage::Record(std::uint16_t s, std::string_view why) const
{
    if (s >= campaign_file::kScenarios)
        throw TRunError(path, "",
                        std::string(why) + " is scenario " + std::to_string(s) + ", past the " +
                            std::to_string(campaign_file::kScenarios) + " scenarios a campaign may hold");
    const std::size_t start = campaign_file::scenarios.At(s);
    // Measured against what the file held, not the image, whose zero tail would decode as a blank
    // record. Scenario 2 starts at 44 + 2 * 636 = 1316, so the file needs at least 1952 bytes.
    if (start + R::kSize > length)
        throw TRunError(path, AtOffset(start),
                        std::string(why) + " is scenario " + std::to_string(s) + ", whose record ends past the " +
                            std::to_string(length) + " bytes the file holds");
    return TBytes(bytes).subspan(start, R::kSize);
}

void ReadCampaignFile(TCampaignImage& campaign, TFileSource& files, const std::string& scenarioFolder,
                      std::string_view campaignFile, const std::string& efilePath)
{
    campaign.Clear();
    campaign.scenarioFolder = scenarioFolder;
    // campaign.path is still empty at this point, so the error names the e-file instead.
    if (const std::string why = WhyNotPlainFileName(campaignFile); !why.empty())
        throw TRunError(efilePath, "campaign state",
                        "the campaign file name \"" + std::string(campaignFile) + "\" " + why +
                            "; it must be a plain file name");
    campaign.path = files.Locate(scenarioFolder, campaignFile);
    // A file longer than the image: the rest is never read.
    campaign.length = files.Read(campaign.path, campaign.bytes);
}

TScenarioFields ReadScenarioFields(const TCampaignImage& campaign, std::uint16_t s, std::string_view why)
{
    TScenarioFields fields;
    // fields.fileName points into campaign.bytes, so it must not be used after the image is
    // cleared or read again.
    R::kFields.Decode(fields, campaign.Record(s, why));
    return fields;
}

std::uint16_t NextScenario(const TCampaignImage& campaign, std::uint16_t s, std::size_t k, const TEFileImage& efile)
{
    const TOutcomeBranch branch = ReadScenarioFields(campaign, s, "the current scenario").branches[k];
    // With primary 7, flag 12 and alternative 9, the answer is 7 if flag 12 is set and 9 if not; k
    // must be below 4.
    if (branch.flag == 0 || efile.FlagSet(branch.flag))
        return branch.primary;
    return branch.alternative;
}

std::string ScenarioTextName(const TCampaignImage& campaign, std::uint16_t s)
{
    std::string name(ReadScenarioFields(campaign, s, "the next scenario").fileName);
    if (!name.empty()) {
        if (const std::string why = WhyNotPlainFileName(name); !why.empty())
            throw TRunError(campaign.path, AtOffset(campaign_file::scenarios.At(s) + R::kFileName.offset),
                            "the file name \"" + name + "\" of scenario " + std::to_string(s) + " " + why +
                                "; it must be a plain file name");
    }
    // The dot stays: "north.scn" becomes "north." and then "north.txt". A name under three
    // characters is kept whole, so "ab" gives "abtxt".
    if (name.size() >= 3)
        name.resize(name.size() - 3);
    return name + "txt";
}

std::string_view ScenarioTitle(const TCampaignImage& campaign, std::uint16_t s, TTextList& scenarioText,
                               TFileSource& files, std::string_view place)
{
    const std::string name = ScenarioTextName(campaign, s);
    try {
        scenarioText.Load(files, files.Locate(campaign.scenarioFolder, name));
    } catch (const TRunError& error) {
        if (place.empty())
            throw;
        // The file and message are kept, and `place` goes after the place the error already had.
        throw TRunError(error.File(),
                        error.Place().empty() ? std::string(place) : error.Place() + ", " + std::string(place),
                        error.What());
    }
    return scenarioText.LineOrFail(0, "the title of scenario " + std::to_string(s));
}

std::uint16_t OutcomeFigure(const TCampaignImage& campaign, std::uint16_t s, std::size_t k)
{
    return ReadScenarioFields(campaign, s, "the current scenario").figures[k];
}

std::uint16_t Cap(const TCampaignImage& campaign, std::uint16_t s)
{
    return ReadScenarioFields(campaign, s, "the next scenario").cap;
}

}  // namespace tarvik
