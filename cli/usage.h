// tarvik-report's usage table: its forms, its options and their sentences, from which
// --help, the usage after a wrong command line and the manual page's synopsis are all
// made. A new form is one row of the forms; a new option one row of the options and its
// place in the forms that take it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/help.h"

namespace tarvik::cli {

inline constexpr std::string_view kProgram = "tarvik-report";

struct TUsageOption {
    std::string_view name;   // "--csv"
    std::string_view value;  // "FILE", or empty for a flag
    std::string_view help;   // one plain sentence
};

struct TUsageForm {
    std::string_view mode;                  // the option that picks the form; empty for the report
    std::vector<std::string_view> options;  // the options it takes, each shown in brackets
    std::string_view operands;              // "EFILE", "PATH..."
};

// Every option, in the order --help lists them.
const std::vector<TUsageOption>& UsageOptions();

// The value an option takes ("FILE"), empty for a flag or a name not in the table.
std::string_view OptionValue(std::string_view name);

// Every form, in the order the usage lists them.
const std::vector<TUsageForm>& UsageForms();

// A form as one line: "tarvik-report --campaign [--utf8] EFILE".
std::string UsageLine(const TUsageForm& form);

// The help page: --help prints it, and a wrong command line prints it after its reason.
THelpPage HelpPage();
std::string HelpText();

}  // namespace tarvik::cli
