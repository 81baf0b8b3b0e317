// The help's layout: words wrapped at spaces, usage forms wrapped between brackets.
#include "run/help.h"

namespace tarvik {

namespace {

// Whether the space at `at` in `form` lies outside every bracketed part.
bool OutsideBrackets(std::string_view form, std::size_t at)
{
    // Counts the brackets opened and closed before `at`; inside "[--csv FILE]" the depth is 1, so
    // its space is no place to break.
    int depth = 0;
    for (std::size_t i = 0; i < at; ++i)
        depth += form[i] == '[' ? 1 : form[i] == ']' ? -1 : 0;
    return depth == 0;
}

}  // namespace

std::string WrappedText(std::string_view words, std::size_t width, std::string_view indent, bool betweenBrackets)
{
    std::string lineBreak(1, '\n');
    lineBreak += indent;
    std::string out;
    std::size_t lineStart = 0;  // in out
    std::size_t lastBreak = 0;  // in out: the space where the line may end, 0 when none yet
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == ' ' && (!betweenBrackets || OutsideBrackets(words, i)))
            lastBreak = out.size();
        out += words[i];
        // The latest space becomes the break only once the line is too long: "aaa bbb ccc" at
        // width 7 breaks when the second space makes 8 characters, giving "aaa bbb" and "ccc".
        // Without a space after the line's start, a long word runs on.
        if (out.size() - lineStart > width && lastBreak > lineStart) {
            out.replace(lastBreak, 1, lineBreak);
            // The new line begins after the "\n", so its indent counts towards the width.
            lineStart = lastBreak + 1;
            lastBreak = 0;
        }
    }
    return out;
}

std::string HelpUsage(const std::vector<std::string>& forms)
{
    constexpr std::string_view kLead = "Usage: ";
    std::string out;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::string line = i == 0 ? std::string(kLead) : std::string(kLead.size(), ' ');
        // For "tool EFILE" this is 7 + 4 + 1 = 12 columns; in a form without a space, npos + 1
        // wraps to 0 and leaves 7.
        const std::string indent(line.size() + forms[i].find(' ') + 1, ' ');
        line += forms[i];
        out += WrappedText(line, kHelpWidth, indent, true);
        out += '\n';
    }
    return out;
}

std::string HelpText(const THelpPage& page)
{
    std::string out;
    if (!page.description.empty())
        out += WrappedText(page.description, kHelpWidth) + "\n";
    out += HelpUsage(page.usage);
    std::string entryBreak(1, '\n');
    entryBreak.append(kHelpEntryColumn, ' ');
    for (const THelpSection& section : page.sections) {
        out += "\n";
        out += section.title;
        out += ":\n";
        for (const THelpEntry& entry : section.entries) {
            std::string line = "  ";
            line += entry.name;
            // A name of up to 14 characters fits before column 18; a longer one gets a line of its
            // own with its sentence below.
            if (line.size() + 2 > kHelpEntryColumn)
                line += entryBreak;
            else
                line.append(kHelpEntryColumn - line.size(), ' ');
            // The sentence is wrapped to 62 columns and its breaks then get the 18 spaces, which
            // keeps lines within 80.
            for (const char c : WrappedText(entry.text, kHelpWidth - kHelpEntryColumn))
                if (c == '\n')
                    line += entryBreak;
                else
                    line += c;
            out += line;
            out += '\n';
        }
    }
    if (!page.footer.empty()) {
        out += "\n";
        for (const std::string& paragraph : page.footer) {
            out += paragraph.starts_with(' ') ? paragraph : WrappedText(paragraph, kHelpWidth);
            out += '\n';
        }
    }
    return out;
}

}  // namespace tarvik
