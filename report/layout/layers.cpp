// The layout's first phase, the layers: the boxes and marks with their texts, the
// arrows with their labels, each scenario's column, and the layered graph in which an
// arrow that spans columns passes through a node in each column between.
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "report/layout/layered_map.h"
#include "report/line_text.h"

namespace tarvik {

namespace {

// One arrow of the map before it is placed: a way on from an outcome of a scenario.
struct TWayOn {
    std::size_t from;  // index into map.scenarios
    std::size_t outcome;
    TArrowWay way;
    std::uint16_t destination;  // a scenario number, kWinMarker or kLossMarker
    bool takenNow;
    bool best;
};

std::vector<TWayOn> WaysOn(const TCampaignMap& map)
{
    std::vector<TWayOn> ways;
    for (std::size_t i = 0; i < map.scenarios.size(); ++i)
        for (std::size_t k = 0; k < scenario_record::kOutcomes; ++k) {
            const TMapOutcome& outcome = map.scenarios[i].outcomes[k];
            if (!outcome.Branches()) {
                ways.push_back({i, k, TArrowWay::Always, outcome.primary, false, outcome.bestPrimary});
                continue;
            }
            ways.push_back({i, k, TArrowWay::FlagSet, outcome.primary, outcome.flagSetNow, outcome.bestPrimary});
            ways.push_back(
                {i, k, TArrowWay::FlagClear, outcome.alternative, !outcome.flagSetNow, outcome.bestAlternative});
        }
    return ways;
}

std::string LabelOf(const TCampaignMap& map, const TWayOn& way)
{
    const TMapOutcome& outcome = map.scenarios[way.from].outcomes[way.outcome];
    std::string label = kOutcomeTags[way.outcome];
    label += ' ';
    AppendNumber(label, outcome.figure);
    if (way.way != TArrowWay::Always) {
        label += " flag ";
        AppendNumber(label, outcome.flag);
        label += way.way == TArrowWay::FlagSet ? " set" : " clear";
    }
    return label;
}

bool IsEnd(std::uint16_t destination)
{
    return destination == kWinMarker || destination == kLossMarker;
}

// A box's first lines: its number and title on one line where they fit, else broken at
// the last space that lets the first line fit, the rest on a second line (cut with "..."
// where it is still too wide); a title without such a space is cut on the first line.
std::vector<std::string> TitleLines(std::string head, std::string_view title, int width, const TMeasureText& measure)
{
    const std::size_t numberLength = head.size();
    head += title;
    if (measure(head) <= width)
        return {head};
    for (std::size_t space = title.rfind(' '); space != std::string_view::npos && space > 0;
         space = title.rfind(' ', space - 1)) {
        head.resize(numberLength + space);
        if (measure(head) <= width)
            return {head, FitText(title.substr(space + 1), width, measure)};
    }
    head.resize(numberLength);
    const int room = width - measure(head);
    head += FitText(title, room, measure);
    return {head};
}

}  // namespace

namespace {

// The scenarios each scenario's arrows lead to (not the ends), one entry an arrow.
std::vector<std::vector<std::size_t>> NextScenarios(const TCampaignMap& map)
{
    std::vector<std::vector<std::size_t>> next(map.scenarios.size());
    for (const TWayOn& way : WaysOn(map))
        if (!IsEnd(way.destination))
            next[way.from].push_back(map.IndexOf(way.destination));
    return next;
}

// The scenarios in an order that the arrows going on follow, by a depth-first walk from
// the current scenario: an arrow to a scenario still on the walk's path leads back; the
// others, taken in the order the walk finishes, go on.
std::vector<std::size_t> WalkOrder(const std::vector<std::vector<std::size_t>>& next)
{
    const std::size_t count = next.size();
    enum class TState { Unseen, OnPath, Done };
    std::vector<TState> state(count, TState::Unseen);
    std::vector<std::size_t> finished;
    const std::function<void(std::size_t)> walk = [&](std::size_t s) {
        state[s] = TState::OnPath;
        for (const std::size_t t : next[s])
            if (state[t] == TState::Unseen)
                walk(t);
        state[s] = TState::Done;
        finished.push_back(s);
    };
    for (std::size_t s = 0; s < count; ++s)
        if (state[s] == TState::Unseen)
            walk(s);
    std::reverse(finished.begin(), finished.end());
    return finished;
}

// The same by the greedy cycle breaking of Eades, Lin and Smyth, arrows counted one by
// one: the current scenario first; then, of those left, every one that no arrow leaves
// goes to the end, every one that no arrow comes into to the front, and else the one
// whose arrows leaving outnumber those coming in the most (the first met on a tie).
std::vector<std::size_t> GreedyOrder(const std::vector<std::vector<std::size_t>>& next)
{
    const std::size_t count = next.size();
    std::vector<std::vector<std::size_t>> from(count);
    std::vector<long> out(count, 0), in(count, 0);
    for (std::size_t s = 0; s < count; ++s)
        for (const std::size_t t : next[s])
            if (t != s) {
                from[t].push_back(s);
                ++out[s];
                ++in[t];
            }
    std::vector<std::uint8_t> left(count, 1);
    std::vector<std::size_t> front, back;
    const auto take = [&](std::size_t v, std::vector<std::size_t>& to) {
        left[v] = 0;
        to.push_back(v);
        for (const std::size_t t : next[v])
            if (t != v)
                --in[t];
        for (const std::size_t s : from[v])
            --out[s];
    };
    std::size_t remaining = count;
    if (count > 0) {
        take(0, front);
        --remaining;
    }
    while (remaining > 0) {
        for (bool taken = true; taken;) {
            taken = false;
            for (std::size_t v = 0; v < count; ++v)
                if (left[v] && (out[v] == 0 || in[v] == 0)) {
                    take(v, out[v] == 0 ? back : front);
                    --remaining;
                    taken = true;
                }
        }
        std::size_t pick = count;
        for (std::size_t v = 0; v < count; ++v)
            if (left[v] && (pick == count || out[v] - in[v] > out[pick] - in[pick]))
                pick = v;
        if (pick < count) {
            take(pick, front);
            --remaining;
        }
    }
    front.insert(front.end(), back.rbegin(), back.rend());
    return front;
}

// Layering by longest paths along the arrows that go on in `order`.
std::vector<std::size_t> LongestPaths(const std::vector<std::vector<std::size_t>>& next,
                                      const std::vector<std::size_t>& order)
{
    std::vector<std::size_t> rank(next.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    std::vector<std::size_t> column(next.size(), 0);
    for (const std::size_t s : order)
        for (const std::size_t t : next[s])
            if (rank[t] > rank[s])
                column[t] = std::max(column[t], column[s] + 1);
    return column;
}

// How many arrows lead back to the same or an earlier column, and how many columns the
// arrows pass through between their ends.
std::pair<std::size_t, std::size_t> BackAndPassed(const std::vector<std::vector<std::size_t>>& next,
                                                  const std::vector<std::size_t>& column)
{
    std::size_t back = 0, passed = 0;
    for (std::size_t s = 0; s < next.size(); ++s)
        for (const std::size_t t : next[s]) {
            back += column[t] <= column[s] ? 1 : 0;
            passed += column[t] > column[s]   ? column[t] - column[s] - 1
                      : column[t] < column[s] ? column[s] - column[t] - 1
                                              : 1;
        }
    return {back, passed};
}

}  // namespace

// Layering by longest paths once the arrows that close a cycle are set aside, by a
// depth-first walk or by the greedy cycle breaking, whichever leads fewer arrows back
// (then passes fewer columns; the walk's on a tie): on campaigns shaped as published
// ones each is the better on some, and the one chosen so crosses fewer.
std::vector<std::size_t> ScenarioColumns(const TCampaignMap& map)
{
    const std::vector<std::vector<std::size_t>> next = NextScenarios(map);
    std::vector<std::size_t> walked = LongestPaths(next, WalkOrder(next));
    std::vector<std::size_t> greedy = LongestPaths(next, GreedyOrder(next));
    return BackAndPassed(next, greedy) < BackAndPassed(next, walked) ? greedy : walked;
}

std::string FitText(std::string_view text, int width, const TMeasureText& measure)
{
    if (measure(text) <= width)
        return std::string(text);
    // The longest prefix that fits with "..." after it; a prefix is never wider than a
    // longer one.
    std::size_t fits = 0;
    std::size_t tooLong = text.size();
    std::string cut;
    cut.reserve(text.size() + 3);
    while (fits + 1 < tooLong) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        cut.assign(text.substr(0, middle));
        cut += "...";
        if (measure(cut) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    cut.assign(text.substr(0, fits));
    cut += "...";
    return cut;
}

TLayeredMap LayerCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics,
                             TMapLayout& layout)
{
    layout = {};
    const int textRoom = metrics.maxBoxWidth - 2 * metrics.padding;
    for (std::size_t i = 0; i < map.scenarios.size(); ++i) {
        const TMapScenario& scenario = map.scenarios[i];
        TLayoutBox box;
        box.scenario = scenario.number;
        box.current = i == 0;
        std::string head;
        AppendNumber(head, scenario.number);
        head += ": ";
        std::string title;
        AppendName(title, scenario.title);
        for (std::string& line : TitleLines(std::move(head), title, textRoom, measure))
            box.lines.push_back({{}, std::move(line)});
        std::string cap = "cap ";
        AppendNumber(cap, scenario.cap);
        box.lines.push_back({{}, std::move(cap)});
        layout.boxes.push_back(std::move(box));
    }

    const std::vector<std::size_t> columnOf = ScenarioColumns(map);
    for (std::size_t i = 0; i < map.scenarios.size(); ++i)
        layout.boxes[i].column = columnOf[i];

    // A mark for each outcome that ends the campaign, shared by a flag branch's two ways
    // when both end alike: the Win marks, then the Loss marks.
    const std::vector<TWayOn> ways = WaysOn(map);
    std::map<std::tuple<std::size_t, std::size_t, std::uint16_t>, std::size_t> markOf;
    for (const std::uint16_t end : {kWinMarker, kLossMarker})
        for (const TWayOn& way : ways) {
            const auto key = std::make_tuple(way.from, way.outcome, way.destination);
            if (way.destination != end || markOf.count(key))
                continue;
            markOf[key] = layout.boxes.size();
            TLayoutBox mark;
            mark.kind = end == kWinMarker ? TBoxKind::Win : TBoxKind::Loss;
            mark.scenario = map.scenarios[way.from].number;
            mark.outcome = way.outcome;
            mark.column = layout.boxes[way.from].column;
            mark.lines = {{{}, end == kWinMarker ? "Win" : "Loss"}};
            layout.boxes.push_back(std::move(mark));
        }

    TLayeredMap graph;
    std::size_t columns = 0;
    for (const TLayoutBox& box : layout.boxes)
        columns = std::max(columns, box.column + 1);
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        graph.nodes.push_back({TNodeKind::Box, b, layout.boxes[b].column, 0, 0});
    std::vector<std::size_t> intoMark(layout.boxes.size(), 0);
    const auto pass = [&](std::size_t column) {
        graph.nodes.push_back({TNodeKind::Pass, 0, column, 0, 0});
        return graph.nodes.size() - 1;
    };
    for (const TWayOn& way : ways) {
        TLayoutArrow arrow;
        arrow.from = way.from;
        arrow.to = IsEnd(way.destination) ? markOf.at(std::make_tuple(way.from, way.outcome, way.destination))
                                          : map.IndexOf(way.destination);
        arrow.outcome = way.outcome;
        arrow.way = way.way;
        arrow.takenNow = way.takenNow;
        arrow.best = way.best;
        arrow.label.text = LabelOf(map, way);
        graph.labelWidths.push_back(measure(arrow.label.text));
        const std::size_t start = layout.boxes[arrow.from].column;
        const std::size_t end = layout.boxes[arrow.to].column;
        const bool toMark = IsEnd(way.destination);
        arrow.back = !toMark && end <= start;
        std::vector<std::size_t> chain = {arrow.from};
        if (toMark) {
            // Beside its box, level with where the arrow leaves it.
            ++intoMark[arrow.to];
        } else if (!arrow.back) {
            for (std::size_t c = start + 1; c < end; ++c)
                chain.push_back(pass(c));
        } else if (end < start) {
            // Back to an earlier column: out of the box's left side, into the other's right.
            for (std::size_t c = start - 1; c > end; --c)
                chain.push_back(pass(c));
        } else {
            // To the same column: round a turn in the next.
            columns = std::max(columns, start + 2);
            chain.push_back(pass(start + 1));
        }
        chain.push_back(arrow.to);
        graph.chains.push_back(std::move(chain));
        layout.arrows.push_back(std::move(arrow));
    }

    for (std::size_t b = 0; b < layout.boxes.size(); ++b) {
        TLayoutBox& box = layout.boxes[b];
        int widest = 0;
        for (const TLayoutText& line : box.lines)
            widest = std::max(widest, measure(line.text));
        if (box.kind == TBoxKind::Scenario) {
            box.rect.width = std::clamp(widest + 2 * metrics.padding, metrics.minBoxWidth, metrics.maxBoxWidth);
            // The positions grow it to the lines its arrows take.
            box.rect.height = 2 * metrics.padding + metrics.lineHeight * static_cast<int>(box.lines.size());
        } else {
            // A line more for each further arrow into it (a flag's two ways that end alike).
            box.rect.width = widest + 2 * metrics.padding;
            box.rect.height = metrics.lineHeight * static_cast<int>(intoMark[b]) + 4;
        }
        graph.nodes[b].height = box.rect.height;
        graph.nodes[b].mark = box.kind != TBoxKind::Scenario;
    }
    // On a left side the arrows that come in stand above those that leave, on a right
    // side below them, until the order finds otherwise.
    graph.comesInAbove.assign(2 * graph.nodes.size(), 0);
    for (std::size_t n = 0; n < graph.nodes.size(); ++n)
        graph.comesInAbove[2 * n] = 1;
    // A mark stands beside its box, out of the columns' order.
    graph.columns.assign(columns, {});
    for (std::size_t n = 0; n < graph.nodes.size(); ++n)
        if (!graph.nodes[n].mark)
            graph.columns[graph.nodes[n].column].push_back(n);
    return graph;
}

}  // namespace tarvik
