/*
 * Grows a made-up campaign from a seed and runs it, or the demo game, through the campaign map's
 * own code. ShapedCampaignGame lays the main road first, then hangs bonus scenarios and side roads
 * on its middle scenarios, and last gives each scenario its name, cap and text; MapOf puts the
 * game in memory and returns its map. One TDice feeds the whole campaign, so the order and number
 * of draws are part of the result: a draw added, dropped or moved changes what follows, and with
 * it the shaped pictures that the tests hold fixed.
 */
#include "testkit/campaign_shapes.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "run/campaign_run.h"
#include "testkit/demo_game.h"
#include "testkit/memory_files.h"

namespace tarvik::writer {

namespace {

// Branch targets that end the campaign instead of naming a scenario. Scenario numbers share the
// field, so only 0 to 253 can stand for scenarios.
constexpr std::uint16_t kWin = 254;
constexpr std::uint16_t kLoss = 255;

// A small generator of its own, so that a seed gives the same campaign everywhere.
class TDice {
public:
    explicit TDice(std::uint32_t seed) : state_(0x9E3779B97F4A7C15ull * (seed + 1)) {}
    std::uint32_t Next()
    {
        // The SplitMix64 step: the state moves on by a fixed odd number, and the result is taken
        // from a mixed copy of it.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
    }
    // 0 .. n - 1
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : Next() % n; }
    // Takes one draw whatever the percentage; 40 is met by 0 to 39.
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

private:
    std::uint64_t state_;
};

const char* const kPlaces[] = {"Harrow",      "Velden",   "Osterby",  "Calmont",    "Brisk",    "Tannery",
                               "Marrow Ford", "Keldar",   "Ruswick",  "Perrin Gap", "Ashfold",  "Lindqvist",
                               "Dornach",     "Saltmere", "Crowhill", "Ebbing",     "Fenwater", "Gallow"};
const char* const kDeeds[] = {"Crossing", "Breakout", "Pocket",  "Counterstroke", "Line", "Bridgehead",
                              "Approach", "Relief",   "Heights", "Push",          "Stand"};

TBranch To(std::uint16_t s)
{
    // newFlag never hands out flag 0, so a plain branch cannot share a number with a flagged one.
    return {s, 0, kLoss};
}

std::uint16_t Figure(TDice& dice)
{
    return static_cast<std::uint16_t>(100 * (1 + dice.Below(15)));
}

}  // namespace

TSmallGame ShapedCampaignGame(std::uint32_t seed, std::size_t scenarios)
{
    TDice dice(seed);
    // Draws 8 to 40. With a count given there is no draw here, which shifts all later ones: asking
    // for the count a seed would pick does not repeat that seed's campaign.
    const std::size_t count = scenarios != 0 ? scenarios : 8 + dice.Below(33);
    // 60 to 79 percent, rounded down: 20 scenarios and a draw of 5 give 20 * 65 / 100 = 13,
    // leaving 7 for bonus scenarios and side roads. At least 3, so that there is a middle scenario
    // to branch from.
    const std::size_t mainRoad = std::max<std::size_t>(3, count * (60 + dice.Below(20)) / 100);
    std::vector<TScenario> campaign(count);
    const auto number = [](std::size_t s) { return static_cast<std::uint16_t>(s); };
    TSmallGame game = TSmallGame::Make();
    game.efile.scenario = 0;
    game.efile.flags.clear();
    std::uint16_t nextFlag = 1 + static_cast<std::uint16_t>(dice.Below(20));
    const auto newFlag = [&] {
        const std::uint16_t flag = nextFlag;
        // A step of 1 to 9 keeps the numbers rising, so no two branches share a flag.
        nextFlag = static_cast<std::uint16_t>(nextFlag + 1 + dice.Below(9));
        if (dice.Chance(40))
            game.efile.flags[flag] = 1;
        return flag;
    };

    // The main road: every win goes on, a loss ends the campaign or falls back.
    for (std::size_t s = 0; s < mainRoad; ++s) {
        TScenario& scenario = campaign[s];
        for (std::size_t k = 0; k < 4; ++k)
            scenario.figures[k] = Figure(dice);
        const bool last = s + 1 == mainRoad;
        for (std::size_t k = 0; k < 3; ++k)
            scenario.branches[k] = last ? To(kWin) : To(number(s + 1));
        scenario.branches[3] = To(kLoss);
        if (last)
            continue;
        if (s + 2 < mainRoad && dice.Chance(15))
            scenario.branches[0] = To(number(s + 2));
        // Falls back one or two scenarios; s >= 2 keeps the target from going below 0, as s = 2
        // gives 1 or 0.
        if (s >= 2 && dice.Chance(8))
            scenario.branches[3] = To(number(s - 1 - dice.Below(2)));
        else if (s > mainRoad / 2 && dice.Chance(10))
            scenario.branches[2] = To(kLoss);
    }

    // Bonus scenarios behind a BV, side roads after a TV, until the count is reached.
    // Each scenario of the main road, but the first and last, opens one of each at most.
    std::vector<std::size_t> bonusFrom, sideFrom;
    for (std::size_t s = 1; s + 1 < mainRoad; ++s) {
        bonusFrom.push_back(s);
        sideFrom.push_back(s);
    }
    // Removes what it picks, so no BV or TV is redirected twice. The list must not be empty.
    const auto take = [&dice](std::vector<std::size_t>& from) {
        const std::size_t i = dice.Below(from.size());
        const std::size_t at = from[i];
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
        return at;
    };
    std::size_t next = mainRoad;
    while (next < count) {
        bool bonusNext = dice.Chance(50);
        // Eight scenarios on their shortest main road of 4 leave 4 to place; its 2 middle
        // scenarios open 2 bonus scenarios and 2 side roads, which is just enough even if each
        // side road has a single scenario.
        if (bonusFrom.empty() && sideFrom.empty())
            throw std::logic_error("a shaped campaign has no room for its scenarios");
        // The coin counts only while both lists have entries; after that the other list is used,
        // so take never gets an empty one.
        bonusNext = sideFrom.empty() || (bonusNext && !bonusFrom.empty());
        const std::size_t at = take(bonusNext ? bonusFrom : sideFrom);
        if (bonusNext) {
            const std::size_t bonus = next++;
            TBranch& bv = campaign[at].branches[0];
            // Read before bv is overwritten: behind a flag the old target, perhaps a skip ahead,
            // lives on as the alternative.
            const std::uint16_t onward = bv.primary;
            bv = dice.Chance(75) ? TBranch{number(bonus), newFlag(), onward} : To(number(bonus));
            TScenario& scenario = campaign[bonus];
            // One or two scenarios past the one it left, held to the last: on a main road of 13,
            // leaving from 11 gives 12 either way.
            const std::uint16_t rejoin = number(std::min(at + 1 + dice.Below(2), mainRoad - 1));
            for (std::size_t k = 0; k < 4; ++k) {
                scenario.figures[k] = Figure(dice);
                scenario.branches[k] = To(rejoin);
            }
            if (dice.Chance(50))
                scenario.branches[3] = To(kLoss);
        } else {
            // Cut to what is left, so that next ends exactly at count.
            const std::size_t length = std::min<std::size_t>(1 + dice.Below(3), count - next);
            const std::size_t first = next;
            next += length;
            TBranch& tv = campaign[at].branches[2];
            tv = dice.Chance(30) ? TBranch{number(first), newFlag(), tv.primary} : To(number(first));
            const std::uint16_t rejoin = number(std::min(at + 1 + dice.Below(3), mainRoad - 1));
            for (std::size_t s = first; s < next; ++s) {
                TScenario& scenario = campaign[s];
                const std::uint16_t onward = s + 1 < next ? number(s + 1) : rejoin;
                for (std::size_t k = 0; k < 4; ++k)
                    scenario.figures[k] = Figure(dice);
                for (std::size_t k = 0; k < 3; ++k)
                    scenario.branches[k] = To(onward);
                // The side road's last scenario goes to the rejoin anyway, so only earlier ones
                // draw for a shortcut.
                if (s + 1 < next && dice.Chance(30))
                    scenario.branches[0] = To(rejoin);
                scenario.branches[3] = dice.Chance(70) ? To(kLoss) : To(rejoin);
            }
        }
    }

    game.scenarioTexts.clear();
    for (std::size_t s = 0; s < count; ++s) {
        TScenario& scenario = campaign[s];
        const std::string base = std::string(1, 'S').append(std::to_string(s));
        scenario.fileName = base + ".SCN";
        scenario.cap = static_cast<std::uint16_t>(1000 + 100 * dice.Below(30));
        std::string text = kPlaces[dice.Below(std::size(kPlaces))];
        text.append(" ").append(kDeeds[dice.Below(std::size(kDeeds))]).append("\r\nA made-up battle.\r\n");
        game.scenarioTexts[base + ".txt"] = text;
    }
    game.scenarios = std::move(campaign);
    return game;
}

namespace {

TCampaignMap MapOf(const TInstallation& installation, const std::string& efile)
{
    TMemoryFileSource files(installation, "/game");
    auto tables = std::make_unique<TRunTables>();
    const TCampaignMapRun run = RunCampaignMap(*tables, files, "/game/SAVE/" + efile);
    if (!run.ok)
        throw std::runtime_error("a test campaign failed: " + run.cause);
    return run.map;
}

}  // namespace

TCampaignMap ShapedCampaignMap(std::uint32_t seed, std::size_t scenarios)
{
    // The name must match the one Install gives the save by default.
    return MapOf(ShapedCampaignGame(seed, scenarios).Install(), "GAME01.SAV");
}

TCampaignMap DemoCampaignMap()
{
    return MapOf(DemoGame(), "DEMO01.SAV");
}

std::vector<TPinnedMapPicture> PinnedMapPictures()
{
    std::vector<TPinnedMapPicture> pictures;
    pictures.push_back({"campaign-map-demo.svg", DemoCampaignMap()});
    pictures.push_back({"campaign-map-shaped-3-20.svg", ShapedCampaignMap(3, 20)});
    pictures.push_back({"campaign-map-shaped-7.svg", ShapedCampaignMap(7)});
    return pictures;
}

}  // namespace tarvik::writer
