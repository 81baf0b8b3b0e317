#include "testkit/svg_elements.h"

#include <fstream>
#include <regex>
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

std::vector<TSvgElement> ElementsOf(const std::string& svg)
{
    std::vector<TSvgElement> elements;
    const std::regex tag("<([a-z]+)((?: [a-zA-Z:-]+=\"[^\"]*\")*)\\s*(/?)>");
    const std::regex attribute("([a-zA-Z:-]+)=\"([^\"]*)\"");
    for (auto at = std::sregex_iterator(svg.begin(), svg.end(), tag); at != std::sregex_iterator(); ++at) {
        TSvgElement element;
        element.name = (*at)[1];
        const std::string attributes = (*at)[2];
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a)
            element.attributes[(*a)[1]] = (*a)[2];
        if (element.name == "text") {
            const std::size_t start = static_cast<std::size_t>(at->position() + at->length());
            element.text = svg.substr(start, svg.find("</text>", start) - start);
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

std::vector<TSvgPoint> PointsOf(const TSvgElement& element)
{
    std::vector<TSvgPoint> points;
    const std::string& list = element.attributes.at("points");
    const std::regex point("(-?[0-9]+),(-?[0-9]+)");
    for (auto at = std::sregex_iterator(list.begin(), list.end(), point); at != std::sregex_iterator(); ++at)
        points.push_back({std::stoi((*at)[1]), std::stoi((*at)[2])});
    return points;
}

TRendered RenderWithRsvgConvert(const std::string& svg, const std::filesystem::path& scratch)
{
    const std::string program = "/usr/bin/rsvg-convert";
    if (!std::filesystem::exists(program))
        throw std::runtime_error("no " + program + ": it comes with librsvg2-bin");
    const std::filesystem::path in = scratch / "picture.svg", out = scratch / "picture.png";
    std::ofstream(in, std::ios::binary) << svg;
    TRendered rendered;
    rendered.run = RunChild(program, {in.string(), "-o", out.string()}, scratch);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(out, error);
    rendered.png = error ? 0 : size;
    return rendered;
}

}  // namespace tarvik::testing
