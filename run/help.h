// The programs' help, laid out within 80 columns: the usage forms, each broken only
// between its bracketed parts, sections of named entries (an option and its sentence) and
// paragraphs. Every front end lays its help out here, whatever reads its command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

inline constexpr std::size_t kHelpWidth = 80;
// Where an entry's sentence starts: two spaces, the name, at least two more.
inline constexpr std::size_t kHelpEntryColumn = 18;

struct THelpEntry {
    std::string name;  // "--csv FILE"
    std::string text;  // one plain sentence; the layout wraps it
};

struct THelpSection {
    std::string title;  // "Options"
    std::vector<THelpEntry> entries;
};

struct THelpPage {
    std::string description;         // a paragraph above the usage; empty for none
    std::vector<std::string> usage;  // the forms, each "program ..." without "Usage: "
    std::vector<THelpSection> sections;
    std::vector<std::string> footer;  // paragraphs; an empty one is a blank line, one that
                                      // starts with a space is kept as it is (an example)
};

// `words` broken into lines of at most `width` columns at spaces, every line after the
// first starting with `indent`; with `betweenBrackets`, only at spaces outside [ and ].
// A word longer than the width stands alone on its line.
std::string WrappedText(std::string_view words, std::size_t width, std::string_view indent = {},
                        bool betweenBrackets = false);

// The usage lines alone: "Usage: " before the first form, its width of spaces before the
// others, a form's later lines indented to the first word after the program's name.
std::string HelpUsage(const std::vector<std::string>& forms);

// The whole page: the description, the usage, each section after a blank line ("Options:"
// and its entries), a blank line and the footer. Every line ends with "\n".
std::string HelpText(const THelpPage& page);

}  // namespace tarvik
