// Where tarvik-report meets the console: whole writes to a descriptor, the lines written
// to stderr, and how stdout takes the report (a terminal, a Windows console, a pipe or file).
#pragma once

#include <cstddef>
#include <string_view>

#include "run/display_text.h"

namespace tarvik::console {

// Writes all of `bytes` to `fd`: a write cut short goes on, and a descriptor that cannot
// take more yet (a non-blocking one answers EAGAIN) is waited on with poll. False when the
// system refused, with its error in `error` (0 when a write took nothing).
bool WriteWhole(int fd, std::string_view bytes, int& error);

// Writes `text` and a line end to stderr, each control character as an escape ("\x1B").
// On a terminal whose character set is UTF-8 the text is shown as MessageForDisplay gives
// it (the C1 range escaped too); on a Windows console it goes as UTF-16 (WriteConsoleW) by
// the same rule, whatever the console's code page; elsewhere its other bytes go as they are.
void WriteErrorLine(std::string_view text);

// The form in which stdout takes the report: on a terminal whose character set is UTF-8
// (LocaleIsUtf8 of the environment) and on a Windows console, converted to UTF-8 with the
// control characters replaced; on another terminal, its bytes with those replaced; to a
// pipe or a file, its bytes unchanged, or converted when `utf8Asked` (--utf8).
TReportForm StdoutForm(bool utf8Asked);

// Whether stdout is a Windows console, which takes text only through WriteConsoleW.
bool StdoutIsWindowsConsole();

// Writes UTF-8 `text` to the Windows console that stdout is, as UTF-16 through
// WriteConsoleW in pieces of at most 16K characters. False when the console refused, with
// its error in `error`. Only on Windows.
bool WriteToWindowsConsole(std::string_view text, int& error);

#ifdef _WIN32
// A console takes at most so many characters in one WriteConsoleW.
inline constexpr std::size_t kConsolePiece = 16 * 1024;

// How much of `text` goes in the next WriteConsoleW: at most kConsolePiece units, never
// half of a character of two.
std::size_t ConsolePieceLength(std::wstring_view text);
#endif

}  // namespace tarvik::console
