// map-crossings: the campaign map's layered drawing measured against Graphviz's dot on
// campaigns shaped as published ones (a developer check; the programs never need dot).
//   map-crossings --write FOLDER     writes FOLDER/cN.dot for each campaign of the table
//   map-crossings --compare FOLDER   reads dot's FOLDER/cN.plain, counts both drawings'
//                                    crossings and checks the map's rules; exit 1 when the
//                                    map crosses more than dot in total, or on one campaign
//                                    more than dot's count plus 2, or breaks a rule
//   map-crossings --pictures FOLDER  writes the pictures the tests hold fixed into FOLDER
//                                    (tests/golden holds them)
// tools/compare-with-dot runs both with dot between them.
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report/campaign_layout.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "testkit/campaign_shapes.h"
#include "testkit/picture_rules.h"
#include "tools/tool_usage.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

constexpr std::uint32_t kFirstSeed = 1;
constexpr std::uint32_t kCampaigns = 40;

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string NodeName(const TCampaignMap& map, std::uint16_t destination)
{
    if (destination == kWinMarker)
        return "Win";
    if (destination == kLossMarker)
        return "Loss";
    return std::string(1, 's').append(std::to_string(map.scenarios[map.IndexOf(destination)].number));
}

std::string DotOf(const TCampaignMap& map)
{
    std::string dot =
        "digraph campaign {\n  rankdir=LR;\n"
        "  node [shape=box, fontname=\"DejaVu Sans\", fontsize=10];\n"
        "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
    for (const TMapScenario& s : map.scenarios)
        dot += "  s" + std::to_string(s.number) +
               " [label=" + Quoted(std::to_string(s.number) + ": " + s.title + "\\ncap " + std::to_string(s.cap)) +
               "];\n";
    dot += "  Win [label=\"Win\"];\n  Loss [label=\"Loss\"];\n";
    for (const TMapScenario& s : map.scenarios)
        for (std::size_t k = 0; k < 4; ++k) {
            const TMapOutcome& o = s.outcomes[k];
            const auto edge = [&](std::uint16_t to, const std::string& way) {
                dot += "  s" + std::to_string(s.number) + " -> " + NodeName(map, to) +
                       " [label=" + Quoted(std::string(kOutcomeTags[k]) + " " + std::to_string(o.figure) + way) +
                       "];\n";
            };
            if (!o.Branches()) {
                edge(o.primary, "");
            } else {
                edge(o.primary, " flag " + std::to_string(o.flag) + " set");
                edge(o.alternative, " flag " + std::to_string(o.flag) + " clear");
            }
        }
    return dot + "}\n";
}

// The words of a line of dot's plain output, quoted ones whole.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// dot's drawing: its boxes, and each edge's spline sampled at 8 points a Bezier segment.
std::size_t DotCrossings(const std::string& plainPath)
{
    std::ifstream in(plainPath);
    if (!in)
        throw std::runtime_error("cannot read " + plainPath);
    std::vector<TPlaneRect> boxes;
    std::vector<TPlaneArrow> arrows;
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        if (w[0] == "node") {
            const double x = std::stod(w[2]) * 72, y = std::stod(w[3]) * 72;
            const double width = std::stod(w[4]) * 72, height = std::stod(w[5]) * 72;
            boxes.push_back({x - width / 2, y - height / 2, width, height});
        } else if (w[0] == "edge") {
            const std::size_t n = std::stoul(w[3]);
            std::vector<TPlanePoint> control;
            for (std::size_t i = 0; i < n; ++i)
                control.push_back({std::stod(w[4 + 2 * i]) * 72, std::stod(w[5 + 2 * i]) * 72});
            TPlaneArrow arrow;
            arrow.points.push_back(control.front());
            for (std::size_t s = 0; s + 3 < control.size() + 0 && s + 3 <= n - 1; s += 3)
                for (int step = 1; step <= 8; ++step) {
                    const double t = step / 8.0, u = 1 - t;
                    const TPlanePoint &a = control[s], &b = control[s + 1], &c = control[s + 2], &d = control[s + 3];
                    arrow.points.push_back(
                        {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                         u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
                }
            arrows.push_back(std::move(arrow));
        }
    }
    return CountCrossings(arrows, boxes);
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: map-crossings --write|--compare|--pictures FOLDER";
    int status = 0;
    const auto line = tools::ReadToolLine(argc, argv, {kUsage, {"--write", "--compare", "--pictures"}, 1, 1}, status);
    if (!line)
        return status;
    if (line->options.size() != 1) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    const std::string mode = *line->options.begin();
    try {
        const std::string folder = line->operands[0];
        if (mode == "--pictures") {
            for (const writer::TPinnedMapPicture& picture : writer::PinnedMapPictures())
                std::ofstream(folder + "/" + picture.file, std::ios::binary) << CampaignMapSvg(picture.map);
            return 0;
        }
        const bool write = mode == "--write";
        std::size_t ours = 0, dots = 0, over = 0, broken = 0;
        for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kCampaigns; ++seed) {
            const TCampaignMap map = writer::ShapedCampaignMap(seed);
            const std::string base = folder + "/c" + std::to_string(seed);
            if (write) {
                std::ofstream(base + ".dot") << DotOf(map);
                continue;
            }
            const TMapLayout layout = LayOutCampaignMap(map, MapTextWidth, MapMetrics());
            const std::size_t mine = CountCrossings(layout);
            const std::size_t theirs = DotCrossings(base + ".plain");
            const std::vector<std::string> rules = BrokenRules(layout, MapTextWidth, MapMetrics().lineHeight);
            std::printf("campaign %2u: %2zu scenarios, %3zu arrows; crossings: map %4zu, dot %4zu%s\n", seed,
                        map.scenarios.size(), layout.arrows.size(), mine, theirs,
                        mine > theirs + 2 ? "  (more than dot's plus 2)" : "");
            for (const std::string& rule : rules)
                std::printf("  %s\n", rule.c_str());
            ours += mine;
            dots += theirs;
            over += mine > theirs + 2 ? 1 : 0;
            broken += rules.size();
        }
        if (write)
            return 0;
        std::printf("total crossings: map %zu, dot %zu; campaigns above dot's plus 2: %zu; broken rules: %zu\n", ours,
                    dots, over, broken);
        return ours <= dots && over == 0 && broken == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "map-crossings: %s\n", error.what());
        return 1;
    }
}
