// The parse step: CLI11 reads the arguments into what was given, then each rule of the
// table below is tried in turn. A new option is one binding here and one row of the
// usage table (cli/usage.cpp); a rule it brings is one row of kRules.
#include "cli/command_line.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "cli/usage.h"

namespace tarvik::cli {

namespace {

// The arguments as given, before the rules.
struct TGiven {
    TReportOptions options;
    bool utf8 = false;
    bool campaign = false;
    bool history = false;
    bool changes = false;
    bool anyOtherOption = false;  // an option beside --changes
    // Unset means the option was not given; set but empty means it was given with an empty name,
    // which kRules refuses. The same holds for `svg`.
    std::optional<std::string> csv;
    std::optional<std::string> svg;
    std::vector<std::string> paths;  // EFILE, then each PATH
};

// False for an empty list, so a missing path is left to the rules that look at how many there are.
bool AnyEmpty(const std::vector<std::string>& paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const std::string& path) { return path.empty(); });
}

// A rule: when `broken` holds, the command line is wrong for the reason `why`. The first
// rule broken is the one told.
struct TRule {
    // A plain function pointer is enough because no rule's lambda captures anything; that also
    // lets the table be constexpr.
    bool (*broken)(const TGiven&);
    const char* why;
};

// Order matters: the --changes rows come first because later rows also match its mistakes in words
// meant for a report. `--changes` without paths would otherwise be told "EFILE is required", and
// `--changes a ""` that EFILE is empty.
constexpr TRule kRules[] = {
    {[](const TGiven& g) { return g.changes && g.anyOtherOption; }, "--changes takes no other option: leave them out"},
    {[](const TGiven& g) { return g.changes && g.paths.size() != 2; },
     "--changes compares two saves: give OLD and NEW"},
    {[](const TGiven& g) { return g.changes && AnyEmpty(g.paths); }, "OLD or NEW is empty; each names a save"},
    {[](const TGiven& g) { return !g.history && g.paths.empty(); }, "EFILE is required"},
    {[](const TGiven& g) { return g.history && g.paths.empty(); }, "PATH is required"},
    {[](const TGiven& g) { return g.history && g.campaign; },
     "--history prints a table, not a campaign map: leave out --campaign"},
    {[](const TGiven& g) { return !g.history && !g.changes && g.paths.size() > 1; },
     "one EFILE only; --history takes several saves"},
    {[](const TGiven& g) { return g.history && AnyEmpty(g.paths); },
     "a PATH is empty; each names a save or a folder of saves"},
    {[](const TGiven& g) { return !g.history && AnyEmpty(g.paths); }, "EFILE is empty; it names the saved game"},
    {[](const TGiven& g) { return g.csv && g.csv->empty(); }, "--csv needs a file name"},
    {[](const TGiven& g) { return g.campaign && g.csv; },
     "--campaign prints the map, which has no CSV file: leave out --csv"},
    {[](const TGiven& g) { return g.svg && !g.campaign && !g.history; },
     "--svg saves a picture of the campaign map or of the history: it needs --campaign or --history"},
    {[](const TGiven& g) { return g.svg && g.svg->empty(); }, "--svg needs a file name"},
};

// Relies on kRules having passed: --changes is then alone and --history is without --campaign, so
// the order of these tests hides no conflict.
TMode ModeOf(const TGiven& given)
{
    if (given.changes)
        return TMode::Changes;
    if (given.history)
        return TMode::History;
    if (given.campaign)
        return TMode::Campaign;
    return TMode::Report;
}

}  // namespace

TParsed ParseCommandLine(const std::vector<std::string>& arguments)
{
    CLI::App app{"", std::string(kProgram)};
    TGiven given;
    // The first positional argument lands here and the others in `morePaths`, whatever the mode;
    // they are joined again after the parse.
    std::string efile;
    std::vector<std::string> morePaths;
    std::string csv;
    std::string svg;
    app.add_flag("--name", given.options.showName);
    app.add_flag("--nation", given.options.showNation);
    app.add_flag("--overstr", given.options.showOverstr);
    app.add_flag("--killed", given.options.showKilled);
    app.add_flag("--ezboard", given.options.ezboard);
    app.add_flag("--campaign", given.campaign);
    app.add_option("--csv", csv)->type_name(std::string(OptionValue("--csv")));
    app.add_option("--svg", svg)->type_name(std::string(OptionValue("--svg")));
    app.add_flag("--utf8", given.utf8);
    app.add_option("EFILE", efile);
    app.add_flag("--history", given.history);
    app.add_option("PATH", morePaths);
    CLI::Option* const changes = app.add_flag("--changes", given.changes);
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", std::string(kProgram));

    std::vector<char*> argv;
    std::string program(kProgram);
    argv.push_back(program.data());
    // argv points into these strings, so they must stay alive and unchanged in number until the
    // parse is done.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    TParsed parsed;
    try {
        // Help and version requests arrive as exceptions derived from CLI::ParseError, so their
        // handlers must stand before the general one.
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        parsed.kind = TParsed::TKind::Help;
        return parsed;
    } catch (const CLI::CallForVersion&) {
        parsed.kind = TParsed::TKind::Version;
        return parsed;
    } catch (const CLI::ParseError& error) {
        // `kind` is still Wrong, its default, so only the reason needs filling in.
        parsed.why = error.what();
        return parsed;
    }
    // The count, not the string, tells `--csv ""` from no --csv at all; both leave `csv` empty.
    if (app.count("--csv") > 0)
        given.csv = csv;
    if (app.count("--svg") > 0)
        given.svg = svg;
    // Asks CLI11 instead of listing the flags, so an option bound above is covered without a
    // change here. --history and --campaign count too, hence `--changes --history a b` breaks the
    // first rule.
    for (const CLI::Option* option : app.get_options())
        if (option != changes && option->nonpositional() && option->count() > 0)
            given.anyOtherOption = true;
    if (app.count("EFILE") > 0)
        given.paths.push_back(efile);
    // Keeps the order of the command line: for `--changes a b`, paths is {a, b}, OLD before NEW.
    given.paths.insert(given.paths.end(), morePaths.begin(), morePaths.end());

    for (const TRule& rule : kRules)
        if (rule.broken(given)) {
            parsed.why = rule.why;
            return parsed;
        }
    parsed.kind = TParsed::TKind::Run;
    // Filled by position, in the order of TCommandLine's fields. csvFile and svgFile share a type,
    // so swapping them would still compile.
    parsed.line = {ModeOf(given), given.options, given.utf8, given.csv, given.svg, given.paths};
    return parsed;
}

}  // namespace tarvik::cli
