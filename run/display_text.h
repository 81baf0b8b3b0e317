// The run's texts as a person reads them, each output through one named policy:
//   report        ReportForDisplay(report, {utf8, false}): a file or a pipe;
//   terminal      ReportForDisplay(report, {utf8, true}): no control but CR and LF;
//   message       MessageForDisplay, or MessageWithControlsEscaped for an output of
//                 unknown character set: every box, stderr, a cause in the history;
//   history name  AppendHistoryName: a name in the history's text and CSV;
//   SVG           platform::kPictureText, through which the SVG writer (report/svg.h,
//                 below this layer) shows the game's text, adding XML's escapes;
// and apart from them the lookup rule, which is no display: platform::Windows1252ToUtf8
// spells a name of the game's files as a folder kept under Wine stores it.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// A message or cause as UTF-8 text, for a box or a UTF-8 terminal: each well-formed UTF-8
// sequence is kept (paths, the system's reasons), every other byte is read as Windows-1252
// (names from the game's files). Each control character (U+0000-U+001F, U+007F-U+009F) is
// written as "\x" and two hex digits for each byte it was made of ("\x1B"), so that no name
// can retitle a terminal or break a box's line.
std::string MessageForDisplay(std::string_view message);

// A message's own bytes for an output of unknown character set (a file, a pipe, a terminal
// that is not UTF-8): only the control bytes 0x00-0x1F and 0x7F are written as "\x1B" and so on.
std::string MessageWithControlsEscaped(std::string_view message);

// How the report (or the map's text) reaches an output.
struct TReportForm {
    bool utf8 = false;        // each byte converted through the Windows-1252 table
    bool onTerminal = false;  // each control character but CR and LF replaced: by U+FFFD, or "?" in bytes
};

// The report's bytes in `form`; with neither, exactly the report.
std::string ReportForDisplay(std::string_view report, TReportForm form);

// Where a name of the history comes from: the game's files (Windows-1252 bytes) or the
// file system (a file name, UTF-8 where it is well-formed).
enum class TNameSource { Game, FileSystem };

// A name as the history shows it, UTF-8: a game name decoded as Windows-1252, a file
// name's well-formed UTF-8 kept and each maximal subpart of an ill-formed sequence U+FFFD.
// NUL, CR and LF become a space; every other control character (U+0001-U+001F,
// U+007F-U+009F, and the five bytes Windows-1252 leaves unassigned) U+FFFD.
void AppendHistoryName(std::string& out, std::string_view bytes, TNameSource source);
std::string HistoryName(std::string_view bytes, TNameSource source);

// Whether a locale's character set is UTF-8: the first non-empty of LC_ALL, LC_CTYPE and LANG
// names it when its part after "." (up to an "@modifier") is "UTF-8" or "utf8" in any case.
bool LocaleIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

}  // namespace tarvik
