// tarvik-report-manual IN OUT: the build's writer of tarvik-report's manual page. IN is
// the page with the line kSynopsisMark in its SYNOPSIS; OUT gets IN with that line
// replaced by the forms of the usage table in roff, so that the page's synopsis and
// --help come from one table.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/usage.h"

namespace {

using namespace tarvik::cli;

constexpr std::string_view kSynopsisMark = ".\\\" The synopsis: the forms of the usage table.";

// An option's name for roff: each "-" as "\-".
std::string Roff(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '-')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Synopsis()
{
    std::string out;
    const auto program = [&out] {
        out += ".B ";
        out += kProgram;
        out += '\n';
    };
    for (const TUsageForm& form : UsageForms()) {
        program();
        if (!form.mode.empty())
            out += ".B " + Roff(form.mode) + "\n";
        for (const std::string_view option : form.options) {
            const std::string_view value = OptionValue(option);
            if (value.empty())
                out += ".RB [ " + Roff(option) + " ]\n";
            else
                out += ".RB [ " + Roff(option) + "\n.IR " + std::string(value) + " ]\n";
        }
        // "PATH..." as the operand in italics and the dots upright.
        const std::string_view operands = form.operands;
        if (operands.ends_with("..."))
            out += ".IR " + std::string(operands.substr(0, operands.size() - 3)) + " ...\n";
        else
            out += ".I " + std::string(operands) + "\n";
        out += ".br\n";
    }
    for (const std::string_view option : {"--help", "--version"}) {
        program();
        out += ".B " + Roff(option) + "\n";
        if (option == "--help")
            out += ".br\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: tarvik-report-manual IN OUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    const std::size_t mark = text.find(std::string(kSynopsisMark) + "\n");
    if (!in || mark == std::string::npos) {
        std::fprintf(stderr, "tarvik-report-manual: %s holds no line \"%s\"\n", argv[1], kSynopsisMark.data());
        return 1;
    }
    text.replace(mark, kSynopsisMark.size() + 1, Synopsis());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "tarvik-report-manual: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
