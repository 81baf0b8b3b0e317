// The rules by which text leaves the program: each display's policy, the lookup spelling
// apart from them, and the CSV writer both tables share.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows1252.h"
#include "report/svg.h"
#include "run/csv_writer.h"
#include "run/display_text.h"

namespace tarvik {
namespace {

// Runs the program's text functions on fixed byte strings and compares their results byte for byte
// with literals. Messages, reports, history names, SVG texts, the lookup spelling, CSV fields and
// the locale check each get a table of inputs and expected outputs, and a loop names the row that
// fails. One test sends the same bytes through the different policies side by side, so that a
// change to one of them shows against the others. The tests share this pair of strings but no
// state, so their order does not matter.
struct TTextCase {
    std::string in;
    std::string out;
};

TEST(MessageForDisplay, KeepsUtf8ReadsOtherBytesAsWindows1252AndEscapesEveryControlCharacter)
{
    // The decision falls per sequence, not per string: one path keeps its valid C3 BC and still
    // has its lone E4 converted. A broken sequence is read byte by byte, so ED A0 80 becomes the
    // three characters for ED, A0 and 80. The row with the zero byte gives its length, 6, since a
    // plain literal would end at that byte.
    const TTextCase cases[] = {
        {"Error! Check your e-file!", "Error! Check your e-file!"},
        {"/home/j\xC3\xBCrgen/x.sav: cannot be opened", "/home/j\xC3\xBCrgen/x.sav: cannot be opened"},
        {"K\xE4the's Own", "K\xC3\xA4the's Own"},
        {"/home/j\xC3\xBCrgen/SCENARIO/K\xE4mpfe.txt", "/home/j\xC3\xBCrgen/SCENARIO/K\xC3\xA4mpfe.txt"},
        {"\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"title \x1B]0;owned\x07 red \x1B[31m", "title \\x1B]0;owned\\x07 red \\x1B[31m"},
        {std::string("a\0b\tc\x7F", 6), "a\\x00b\\x09c\\x7F"},
        {"line\r\nend", "line\\x0D\\x0Aend"},
        // The C1 range: as UTF-8, and the bytes that Windows-1252 leaves unassigned.
        {"csi \xC2\x9B[31m", "csi \\xC2\\x9B[31m"},
        {"\x81\x8D\x8F\x90\x9D", "\\x81\\x8D\\x8F\\x90\\x9D"},
        {"\xC2\xA0\xC3\xBF", "\xC2\xA0\xC3\xBF"},
        // Not UTF-8: a lone lead byte, an overlong form, a surrogate, a cut sequence.
        {"\xC3x", "\xC3\x83x"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
        {"", ""},
    };
    for (const TTextCase& c : cases)
        EXPECT_EQ(MessageForDisplay(c.in), c.out) << c.in;
}

TEST(MessageWithControlsEscaped, EscapesOnlyTheControlBytesAndKeepsEveryOtherByte)
{
    // Nothing is converted here: E4, 9B and 81 pass as they are, though the last two may act as
    // controls elsewhere. The last row holds the borders: 1F and 7F are escaped, 20 and 7E between
    // them stay.
    const TTextCase cases[] = {
        {"K\xE4mpfe\x1B]0;x\x07.CAM", "K\xE4mpfe\\x1B]0;x\\x07.CAM"},
        {"j\xC3\xBCrgen \x9B \x81", "j\xC3\xBCrgen \x9B \x81"},
        {std::string("\0\x1F\x20\x7E\x7F", 5), "\\x00\\x1F\x20\x7E\\x7F"},
    };
    for (const TTextCase& c : cases)
        EXPECT_EQ(MessageWithControlsEscaped(c.in), c.out) << c.in;
}

TEST(ReportForDisplay, ConvertsForUtf8AndReplacesControlsOnATerminalOnly)
{
    // One string with a case for each rule: a Windows-1252 letter, an escape character, the euro
    // byte 80, the unassigned 81, a tab and a line end.
    const std::string report = "K\xE4the \x1B[31m\x80\x81\tx\r\n";
    // On a terminal the escape and the tab are replaced, by U+FFFD in UTF-8 and by a question mark
    // otherwise, while the line end must survive. The byte 81 is replaced only after conversion
    // has made it a C1 control; without UTF-8 it stays.
    const struct {
        TReportForm form;
        std::string out;
    } cases[] = {
        {{false, false}, report},
        {{true, false}, "K\xC3\xA4the \x1B[31m\xE2\x82\xAC\xC2\x81\tx\r\n"},
        {{true, true}, "K\xC3\xA4the \xEF\xBF\xBD[31m\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBDx\r\n"},
        {{false, true}, "K\xE4the ?[31m\x80\x81?x\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportForDisplay(report, c.form), c.out) << c.form.utf8 << c.form.onTerminal;
}

TEST(DisplayPolicies, ShowTheUnassignedBytesAsNoControlWhileTheLookupSpellsThemAsWindowsDoes)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string bytes = "A\x81\x9D\x80";
    TDrawing drawing;
    // The added characters show that the SVG text is also escaped as XML, after the same
    // replacement of bytes.
    drawing.items.push_back(TDrawnText{.text = bytes + "<&"});
    const std::string svg = DrawingAsSvg(drawing);
    // The first closing bracket after the text's start tag ends that tag, so the content begins
    // one further on. This relies on the drawing having a single text.
    const std::size_t text = svg.find(">", svg.find("<text")) + 1;
    const std::string svgText = svg.substr(text, svg.find("</text>") - text);
    // Only the lookup row may give C2 81 and C2 9D. The history's file name comes in already
    // spelled that way, as a file system would hand it over, and must still lose both controls.
    const struct {
        const char* policy;
        std::string shown;
        std::string expected;
    } cases[] = {
        {"lookup", platform::Windows1252ToUtf8(bytes), "A\xC2\x81\xC2\x9D\xE2\x82\xAC"},
        {"report", ReportForDisplay(bytes, {false, false}), bytes},
        {"terminal", ReportForDisplay(bytes, {true, true}), "A" + fffd + fffd + "\xE2\x82\xAC"},
        {"message", MessageForDisplay(bytes), "A\\x81\\x9D\xE2\x82\xAC"},
        {"history game name", HistoryName(bytes, TNameSource::Game), "A" + fffd + fffd + "\xE2\x82\xAC"},
        {"history file name", HistoryName("A\xC2\x81\xC2\x9D\xE2\x82\xAC", TNameSource::FileSystem),
         "A" + fffd + fffd + "\xE2\x82\xAC"},
        {"svg", svgText, "A" + fffd + fffd + "\xE2\x82\xAC&lt;&amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, c.expected) << c.policy;
}

TEST(CsvWriter, QuotesWhereNeededAndGuardsTextThatASpreadsheetWouldTakeForAFormula)
{
    // The guard looks at the first character alone, so a leading space or apostrophe needs none.
    // It is put on before the quoting: =a,b becomes '=a,b and then goes into quotes with its
    // apostrophe inside them.
    const struct {
        std::string field;
        std::string asText;   // a name others wrote
        std::string asField;  // the report's field, its bytes kept
    } cases[] = {
        {"Plain", "Plain", "Plain"},
        {"", "", ""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"=1+2", "'=1+2", "=1+2"},
        {"+1", "'+1", "+1"},
        {"-1.sav", "'-1.sav", "-1.sav"},
        {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
        {"=HYPERLINK(\"http://example.invalid\";\"x\")", "\"'=HYPERLINK(\"\"http://example.invalid\"\";\"\"x\"\")\"",
         "\"=HYPERLINK(\"\"http://example.invalid\"\";\"\"x\"\")\""},
        {"=a,b", "\"'=a,b\"", "\"=a,b\""},
        {"a=b", "a=b", "a=b"},
        {" =x", " =x", " =x"},
        {"'=x", "'=x", "'=x"},
        {"line\r\nend", "\"line\r\nend\"", "\"line\r\nend\""},
    };
    for (const auto& c : cases) {
        std::string text;
        AppendCsvText(text, c.field);
        EXPECT_EQ(text, c.asText) << c.field;
        std::string field;
        AppendCsvField(field, c.field);
        EXPECT_EQ(field, c.asField) << c.field;
    }
    // A number keeps its leading minus unguarded, unlike a text such as -1.sav. The fields are
    // joined by commas, with none before the closing CR LF.
    std::string record;
    TCsvRecord(record).Text("=x").Number(-5).Text("a,b").Number(7u).End();
    EXPECT_EQ(record, "'=x,-5,\"a,b\",7\r\n");
}

TEST(LocaleIsUtf8, TakesTheFirstLocaleSetAndReadsItsCharacterSetInAnyCase)
{
    // The first variable that is not empty decides alone: C in the first place gives false
    // although the last names UTF-8. The character set is what follows the dot, without a modifier
    // such as @euro, so a bare UTF-8 does not count.
    const struct {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {"", "", "C.UTF-8", true},           {"", "", "en_GB.utf8", true}, {"", "", "de_DE.Utf-8@euro", true},
        {"", "", "en_US.UTF8", true},        {"", "", "C", false},         {"", "", "", false},
        {"", "", "en_US.ISO-8859-1", false}, {"", "", "UTF-8", false},     {"C", "", "C.UTF-8", false},
        {"", "POSIX", "C.UTF-8", false},     {"", "C.UTF-8", "C", true},   {"fr_FR.UTF-8", "C", "C", true},
        {"", "", "en_US.UTF-16", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8) << c.lcAll << "|" << c.lcCtype << "|" << c.lang;
}

}  // namespace
}  // namespace tarvik
