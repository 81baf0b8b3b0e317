/*
 * Turns SVG text into a flat list of elements for a test to check, and hands a text to
 * rsvg-convert as a second reader. ElementsOf walks the tags once and ties each element to its
 * parent by index. Number, Place and PointsOf then read numbers out of one element's attributes,
 * where a missing attribute throws.
 */
#include "testkit/svg_elements.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tarvik::testing {

int TSvgElement::Number(const std::string& attribute) const
{
    const auto found = attributes.find(attribute);
    if (found == attributes.end() || !std::regex_match(found->second, std::regex("-?[0-9]+")))
        throw std::runtime_error("<" + name + "> has no whole number " + attribute + ": " +
                                 (found == attributes.end() ? "(none)" : found->second));
    return std::stoi(found->second);
}

double TSvgElement::Place(const std::string& attribute) const
{
    const auto found = attributes.find(attribute);
    // Takes "12", "-3" and "12.5"; "12.25" and "12.0" throw, so a coordinate off the half-pixel
    // grid cannot pass by rounding.
    if (found == attributes.end() || !std::regex_match(found->second, std::regex("-?[0-9]+(\\.5)?")))
        throw std::runtime_error("<" + name + "> has no whole or half-pixel " + attribute + ": " +
                                 (found == attributes.end() ? "(none)" : found->second));
    return std::stod(found->second);
}

// Read by hand, not by std::regex, whose matcher recurses for every character of a long
// attribute (a polyline of a thousand points) and runs out of stack.
std::vector<TSvgElement> ElementsOf(const std::string& svg)
{
    std::vector<TSvgElement> elements;
    std::vector<std::size_t> open;  // the elements not yet ended, the innermost last
    const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '-'; };
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at)) {
        ++at;
        if (at < svg.size() && svg[at] == '/' && !open.empty()) {
            open.pop_back();
            continue;
        }
        // An end tag with nothing open lands here too, since '/' is no lower-case letter.
        if (at >= svg.size() || !std::islower(static_cast<unsigned char>(svg[at])))
            continue;  // a declaration
        TSvgElement element;
        element.parent = open.empty() ? TSvgElement::kNone : open.back();
        while (at < svg.size() && isName(svg[at]))
            element.name += svg[at++];
        for (;;) {
            while (at < svg.size() && std::isspace(static_cast<unsigned char>(svg[at])))
                ++at;
            if (at >= svg.size() || !isName(svg[at]))
                break;
            std::string name;
            while (at < svg.size() && isName(svg[at]))
                name += svg[at++];
            if (svg.compare(at, 2, "=\"") != 0)
                break;
            const std::size_t end = svg.find('"', at + 2);
            if (end == std::string::npos)
                break;
            element.attributes[name] = svg.substr(at + 2, end - at - 2);
            at = end + 1;
        }
        if (element.name == "text") {
            // The text is the raw span up to the end tag, with entities left undecoded. `at` stays
            // in front of it, so an element nested in the text is still found by the next search.
            const std::size_t start = svg.find('>', at) + 1;
            element.text = svg.substr(start, svg.find("</text>", start) - start);
        }
        // elements.size() is the index this element gets below, so this has to come before it is
        // stored. An element closed by "/>" has no end tag to pop it and stays off the stack.
        if (svg.compare(at, 2, "/>") != 0)
            open.push_back(elements.size());
        elements.push_back(std::move(element));
    }
    return elements;
}

std::vector<TSvgPoint> PointsOf(const TSvgElement& element)
{
    std::vector<TSvgPoint> points;
    std::istringstream list(element.attributes.at("points"));
    TSvgPoint point{};
    char comma = 0;
    // A pair counts once both numbers and the comma are in: "0,5 10,7.5" gives two points, "0,5
    // 10" gives one.
    while (list >> point.x >> comma >> point.y && comma == ',')
        points.push_back(point);
    return points;
}

TRendered RenderWithRsvgConvert(const std::string& svg, const std::filesystem::path& scratch)
{
    const std::string program = "/usr/bin/rsvg-convert";
    if (!std::filesystem::exists(program))
        throw std::runtime_error("no " + program + ": it comes with librsvg2-bin");
    const std::filesystem::path in = scratch / "picture.svg", out = scratch / "picture.png";
    // The temporary stream closes at the end of this statement, so the file is whole before the
    // child reads it.
    std::ofstream(in, std::ios::binary) << svg;
    TRendered rendered;
    rendered.run = RunChild(program, {in.string(), "-o", out.string()}, scratch);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(out, error);
    rendered.png = error ? 0 : size;
    return rendered;
}

}  // namespace tarvik::testing
