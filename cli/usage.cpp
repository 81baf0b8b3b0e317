// The usage table of tarvik-report and its help page.
#include "cli/usage.h"

#include <algorithm>

namespace tarvik::cli {

// Two static tables feed the help: the options with their value words and sentences, and the forms
// with the option names they take. UsageLine renders a form, asking OptionValue for the value word
// of each name, and HelpPage puts those lines and the option rows into one page, which HelpText
// turns into text. The tables are tied together only by the exact spelling of a name, and a name
// with no matching row is still printed, but as a flag. Both tables are built on first use and
// last to the program's end, so the references and views handed out stay valid.
const std::vector<TUsageOption>& UsageOptions()
{
    // The name is both the lookup key and the text shown. "-h, --help" is therefore one key:
    // OptionValue("--help") matches no row and gives an empty value, which is also right for a
    // flag. The order of the rows is the order on the page.
    static const std::vector<TUsageOption> options = {
        {"--name", "", "each unit line carries the unit's own name"},
        {"--nation", "", "each unit line carries the unit's nation"},
        {"--overstr", "", "each unit line carries the over-strength column"},
        {"--killed", "", "each unit line carries the kill count"},
        {"--ezboard", "", "class headers are wrapped in [u] and [/u]"},
        {"--campaign", "",
         "print the campaign map instead of the report: every scenario ahead, where each outcome leads and what "
         "it pays; the unit-line options change nothing, and --csv is refused with it"},
        {"--csv", "FILE",
         "also save the report as a CSV file in the game's own bytes, never converted (with --history, the "
         "table as a CSV file in UTF-8 with a byte-order mark)"},
        {"--svg", "FILE", "with --campaign or --history: also save the map's or the chart's picture as SVG"},
        {"--utf8", "", "convert the report (or the map) to UTF-8 for a pipe or a file too"},
        {"--history", "",
         "print one table of many saves instead: each PATH a save or a folder of saves; the report options "
         "change nothing, and --campaign is refused with it"},
        {"--changes", "",
         "print what changed from the save OLD to the save NEW instead: the figures, the units and the named "
         "units, ready for a forum post; no other option goes with it"},
        {"-h, --help", "", "print this help and end"},
        {"--version", "", "print the name and version and end"},
    };
    return options;
}

const std::vector<TUsageForm>& UsageForms()
{
    // A form's own mode is left out of its option list, because UsageLine prints the mode first
    // and without brackets; listed again, it would show twice. The report has an empty mode. Each
    // name must be spelled as in the option table, or its value word is lost from the usage.
    static const std::vector<TUsageForm> forms = {
        {"", {"--name", "--nation", "--overstr", "--killed", "--ezboard", "--csv", "--utf8"}, "EFILE"},
        {"--campaign", {"--svg", "--utf8"}, "EFILE"},
        {"--history", {"--csv", "--svg"}, "PATH..."},
        {"--changes", {}, "OLD NEW"},
    };
    return forms;
}

std::string_view OptionValue(std::string_view name)
{
    const std::vector<TUsageOption>& options = UsageOptions();
    const auto option =
        std::find_if(options.begin(), options.end(), [name](const TUsageOption& row) { return row.name == name; });
    // The end has to be tested before the row is read, since an unknown name finds none. The view
    // returned points at a literal in the table, not at the argument, so it outlives the caller's
    // name.
    return option == options.end() ? std::string_view() : option->value;
}

// Each part brings its own leading space, so an empty mode leaves no double space. The --history
// form gives "tarvik-report --history [--csv FILE] [--svg FILE] PATH...", and --changes, with no
// options, gives "tarvik-report --changes OLD NEW".
std::string UsageLine(const TUsageForm& form)
{
    std::string line(kProgram);
    if (!form.mode.empty()) {
        line += ' ';
        line += form.mode;
    }
    for (const std::string_view name : form.options) {
        line += " [";
        line += name;
        if (!OptionValue(name).empty()) {
            line += ' ';
            line += OptionValue(name);
        }
        line += ']';
    }
    line += ' ';
    line += form.operands;
    return line;
}

THelpPage HelpPage()
{
    THelpPage page;
    page.description =
        "Writes the report of a saved game (an e-file), its campaign map, the history of many saves or what "
        "changed from one save to another to stdout.";
    for (const TUsageForm& form : UsageForms())
        page.usage.push_back(UsageLine(form));
    page.sections.push_back({"Operands",
                             {{"EFILE", "the saved game, in a folder of the game's installation (such as SAVE)"},
                              {"PATH...", "with --history: each a save, or a folder of saves"},
                              {"OLD NEW", "with --changes: the save before and the save after"}}});
    THelpSection options{"Options", {}};
    for (const TUsageOption& option : UsageOptions()) {
        // The left column joins name and value word: "--csv" with "FILE" becomes "--csv FILE",
        // while "--name" stays as it is.
        std::string name(option.name);
        if (!option.value.empty()) {
            name += ' ';
            name += option.value;
        }
        options.entries.push_back({name, std::string(option.help)});
    }
    // The page receives a copy of the section, so this comes after the loop; an entry added to the
    // local one later would not show.
    page.sections.push_back(options);
#ifdef _WIN32
    // Both branches must define the same three names, as the footer uses them on every platform.
    // This one ends without a full stop because the footer carries the sentence on with a comma.
    constexpr std::string_view kShownConverted = "A Windows console shows it converted";
    constexpr std::string_view kWhereTheSavesAre =
        "The game keeps its saves in the SAVE folder of its installation, inside the folder the game was "
        "installed into.";
    constexpr std::string_view kExample =
        "  tarvik-report --name --killed --csv army.csv C:\\Games\\Campaign\\SAVE\\GAME01.SAV";
#else
    constexpr std::string_view kShownConverted =
        "A terminal whose character set is UTF-8 (the first of LC_ALL, LC_CTYPE and LANG that is set) and a "
        "Windows console show it converted";
    constexpr std::string_view kWhereTheSavesAre =
        "The game keeps its saves in the SAVE folder of its installation. A game run under Wine has its "
        "installation under ~/.wine/drive_c/, or under the drive_c folder of a Steam or other prefix (such as "
        "~/.local/share/Steam/steamapps/compatdata/ID/pfx/drive_c/).";
    constexpr std::string_view kExample =
        "  tarvik-report --name --killed --csv army.csv ~/Games/Campaign/SAVE/GAME01.SAV";
#endif
    // Each element is one footer entry, and the empty ones part the paragraphs. Neighbouring
    // literals merge into one string, so a comma dropped between two entries would silently join
    // them. The views are turned into strings first, as a literal and a std::string_view cannot be
    // added with +.
    page.footer = {
        "The report is the game's own text, Windows-1252, each line ended by CR LF, as forum posts take it; to a "
        "pipe or a file its bytes go unchanged. " +
            std::string(kShownConverted) +
            ", each control character but CR and LF as U+FFFD; --utf8 converts it for a pipe or "
            "a file too. The report's CSV file holds the game's bytes, never converted. The history's text and its "
            "CSV file are UTF-8, the CSV file with a byte-order mark. The text of --changes is UTF-8 too.",
        "",
        "The game's files are looked up from the folder of EFILE: equip97.eqp, equip97.txt and gui97.txt in the "
        "folder above it, the campaign file and the scenario texts in that folder's SCENARIO folder. Names that "
        "differ only in upper and lower case are found too.",
        "",
        std::string(kWhereTheSavesAre),
        "",
        "Example:",
        std::string(kExample),
        "",
        "Exit status: 0 for a report, a campaign map or \"No core units\"; 1 when the run failed, the CSV file or "
        "the picture could not be saved or the report could not be written to stdout; 2 for a wrong command "
        "line. With --history: 0 when a save was read, else 1. With --changes: 1 when either save failed.",
    };
    return page;
}

std::string HelpText()
{
    // The qualifier names the outer namespace's function, which takes a page; the one being
    // defined here has the same name and takes nothing.
    return tarvik::HelpText(HelpPage());
}

}  // namespace tarvik::cli
