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

TBytes TCampaignImage::Record(std::uint16_t s, std::string_view why) const
{
    if (s >= campaign_file::kScenarios)
        throw TRunError(path, "",
                        std::string(why) + " is scenario " + std::to_string(s) + ", past the " +
                            std::to_string(campaign_file::kScenarios) + " scenarios a campaign may hold");
    const std::size_t start = campaign_file::kHeader + std::size_t{s} * R::kSize;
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
    if (const std::string why = WhyNotPlainFileName(campaignFile); !why.empty())
        throw TRunError(efilePath, "campaign state",
                        "the campaign file name \"" + std::string(campaignFile) + "\" " + why +
                            "; it must be a plain file name");
    campaign.path = files.Locate(scenarioFolder, campaignFile);
    // A file longer than the image: the rest is never read.
    campaign.length = files.Read(campaign.path, campaign.bytes);
}

std::uint16_t NextScenario(const TCampaignImage& campaign, std::uint16_t s, std::size_t k, const TEFileImage& efile)
{
    const TBytes branch = R::Branch(k).Of(campaign.Record(s, "the current scenario"));
    const std::uint16_t primary = R::branch::primary.Read(branch);
    const std::uint16_t flag = R::branch::flag.Read(branch);
    if (flag == 0 || efile.FlagSet(flag))
        return primary;
    return R::branch::alternative.Read(branch);
}

std::string ScenarioTextName(const TCampaignImage& campaign, std::uint16_t s)
{
    const TBytes record = campaign.Record(s, "the next scenario");
    std::string name(R::fileName.Read(record));
    if (!name.empty()) {
        if (const std::string why = WhyNotPlainFileName(name); !why.empty())
            throw TRunError(campaign.path, AtOffset(campaign_file::kHeader + s * R::kSize + R::fileName.offset),
                            "the file name \"" + name + "\" of scenario " + std::to_string(s) + " " + why +
                                "; it must be a plain file name");
    }
    if (name.size() >= 3)
        name.resize(name.size() - 3);
    return name + "txt";
}

std::string_view ScenarioTitle(const TCampaignImage& campaign, std::uint16_t s, TTextList& scenarioText,
                               TFileSource& files)
{
    const std::string name = ScenarioTextName(campaign, s);
    scenarioText.Load(files, files.Locate(campaign.scenarioFolder, name));
    return scenarioText.LineOrFail(0, "the title of scenario " + std::to_string(s));
}

std::uint16_t OutcomeFigure(const TCampaignImage& campaign, std::uint16_t s, std::size_t k)
{
    return R::OutcomeFigure(k).Read(campaign.Record(s, "the current scenario"));
}

std::uint16_t Cap(const TCampaignImage& campaign, std::uint16_t s)
{
    return R::cap.Read(campaign.Record(s, "the next scenario"));
}

}  // namespace tarvik
