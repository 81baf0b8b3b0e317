// map-crossings: the campaign map's layered drawing measured against Graphviz's dot on
// campaigns shaped as published ones (a developer check; the programs never need dot).
//   map-crossings --write FOLDER     writes FOLDER/cN-marks.dot (a Win or Loss mark for
//                                    each outcome that ends the campaign, as the map
//                                    draws) and FOLDER/cN-sinks.dot (one Win and one Loss)
//                                    for each campaign of the table
//   map-crossings --compare FOLDER   reads dot's FOLDER/cN-*.plain and measures each
//                                    drawing: crossings, turning per arrow, room; checks
//                                    the map's rules and the game's order on each box
//                                    side; exit 1 when the map crosses more than dot with
//                                    marks in total or on one campaign more than its count
//                                    plus 2, turns more per arrow, takes more room, or
//                                    breaks a rule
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

// The campaign as dot's graph; with `marks`, each outcome that ends the campaign ends in
// a mark of its own (shared by a flag's two ways that end alike), else in one Win or Loss.
std::string DotOf(const TCampaignMap& map, bool marks)
{
    std::string dot =
        "digraph campaign {\n  rankdir=LR;\n"
        "  node [shape=box, fontname=\"DejaVu Sans\", fontsize=10];\n"
        "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
    for (const TMapScenario& s : map.scenarios)
        dot += "  s" + std::to_string(s.number) +
               " [label=" + Quoted(std::to_string(s.number) + ": " + s.title + "\\ncap " + std::to_string(s.cap)) +
               "];\n";
    if (!marks)
        dot += "  Win [label=\"Win\"];\n  Loss [label=\"Loss\"];\n";
    for (const TMapScenario& s : map.scenarios)
        for (std::size_t k = 0; k < 4; ++k) {
            const TMapOutcome& o = s.outcomes[k];
            const auto edge = [&](std::uint16_t to, const std::string& way) {
                std::string target = NodeName(map, to);
                if (marks && (to == kWinMarker || to == kLossMarker)) {
                    target += "_s" + std::to_string(s.number) + "_" + kOutcomeTags[k];
                    dot += "  " + target + " [label=\"" + NodeName(map, to) + "\"];\n";
                }
                dot += "  s" + std::to_string(s.number) + " -> " + target +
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

// A drawing's measures.
struct TMeasures {
    std::size_t crossings = 0, arrows = 0;
    double turning = 0, room = 0;
};

// dot's drawing: its boxes, and each edge's spline sampled at 8 points a Bezier segment.
TMeasures DotMeasures(const std::string& plainPath)
{
    std::ifstream in(plainPath);
    if (!in)
        throw std::runtime_error("cannot read " + plainPath);
    std::vector<TPlaneRect> boxes, scenarios;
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
            if (w[1].size() > 1 && w[1][0] == 's' && w[1].find('_') == std::string::npos)
                scenarios.push_back(boxes.back());
        } else if (w[0] == "edge") {
            const std::size_t n = std::stoul(w[3]);
            std::vector<TPlanePoint> control;
            for (std::size_t i = 0; i < n; ++i)
                control.push_back({std::stod(w[4 + 2 * i]) * 72, std::stod(w[5 + 2 * i]) * 72});
            TPlaneArrow arrow;
            arrow.points.push_back(control.front());
            for (std::size_t s = 0; s + 3 <= n - 1; s += 3)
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
    return {CountCrossings(arrows, boxes), arrows.size(), Turning(arrows), Room(arrows, boxes, scenarios)};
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
        TMeasures ours, marks, sinks;
        std::size_t over = 0, broken = 0, disorder = 0;
        for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kCampaigns; ++seed) {
            const TCampaignMap map = writer::ShapedCampaignMap(seed);
            const std::string base = folder + "/c" + std::to_string(seed);
            if (write) {
                std::ofstream(base + "-marks.dot") << DotOf(map, true);
                std::ofstream(base + "-sinks.dot") << DotOf(map, false);
                continue;
            }
            const TMapLayout layout = LayOutCampaignMap(map, DejaVuTextWidth, MapMetrics());
            const TMeasures mine{CountCrossings(layout), layout.arrows.size(), Turning(layout), Room(layout)};
            const TMeasures withMarks = DotMeasures(base + "-marks.plain");
            const TMeasures withSinks = DotMeasures(base + "-sinks.plain");
            const std::vector<std::string> rules = BrokenRules(layout, DejaVuTextWidth, MapMetrics().lineHeight);
            const std::vector<std::string> order = OutOfOrder(layout);
            std::printf(
                "campaign %2u: %2zu scenarios, %3zu arrows; crossings: map %3zu, dot with marks %3zu, with two "
                "sinks %4zu; turning per arrow: map %4.1f, dot %4.1f; room: map %5.1f, dot %5.1f%s\n",
                seed, map.scenarios.size(), layout.arrows.size(), mine.crossings, withMarks.crossings,
                withSinks.crossings, mine.turning / mine.arrows, withMarks.turning / withMarks.arrows, mine.room,
                withMarks.room, mine.crossings > withMarks.crossings + 2 ? "  (more crossings than dot's plus 2)" : "");
            for (const std::string& rule : rules)
                std::printf("  %s\n", rule.c_str());
            for (const std::string& rule : order)
                std::printf("  out of order: %s\n", rule.c_str());
            for (const auto& [sum, one] :
                 {std::pair{&ours, &mine}, std::pair{&marks, &withMarks}, std::pair{&sinks, &withSinks}}) {
                sum->crossings += one->crossings;
                sum->arrows += one->arrows;
                sum->turning += one->turning;
                sum->room += one->room;
            }
            over += mine.crossings > withMarks.crossings + 2 ? 1 : 0;
            broken += rules.size();
            disorder += order.size();
        }
        if (write)
            return 0;
        std::printf(
            "total crossings: map %zu, dot with marks %zu, with two sinks %zu; campaigns above dot's plus 2: "
            "%zu\n",
            ours.crossings, marks.crossings, sinks.crossings, over);
        std::printf("turning per arrow: map %.1f, dot with marks %.1f degrees; room: map %.1f, dot with marks %.1f\n",
                    ours.turning / ours.arrows, marks.turning / marks.arrows, ours.room, marks.room);
        std::printf("broken rules: %zu; sides out of the game's order or flag pairs apart: %zu\n", broken, disorder);
        const bool good = ours.crossings <= marks.crossings && over == 0 &&
                          ours.turning / ours.arrows <= marks.turning / marks.arrows && ours.room <= marks.room &&
                          broken == 0 && disorder == 0;
        return good ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "map-crossings: %s\n", error.what());
        return 1;
    }
}
