// What the report run needs of a front end: the window (Qt or native), or the command.
// Each operation says what the run wants; each front end does it its own way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/save_rule.h"
#include "report/report_options.h"

namespace tarvik {

enum class TMessageKind { Information, Error };

class TRunFrontEnd {
public:
    virtual ~TRunFrontEnd() = default;

    // The e-file to report on, as a full path, or nothing when none was chosen: the
    // window's open dialog (or a dropped file); the command's EFILE.
    virtual std::optional<std::string> ChooseEFile() = 0;
    // What each unit line carries: the window's five check boxes as they are now; the
    // command's flags.
    virtual TReportOptions ChosenOptions() = 0;
    // The window's text box shows `text` whole (lines each ended by CR LF); the command
    // has no text box.
    virtual void ShowText(std::string_view text) = 0;
    // The finished report, its exact bytes, goes where this front end hands reports out:
    // the window's system clipboard as plain text (failures are not reported); the
    // command's stdout.
    virtual void DeliverReport(std::string_view text) = 0;
    // Whether the report is also saved as a CSV file: the window asks `question` in a box
    // with Yes and No (true for Yes only); the command answers true when --csv was given.
    virtual bool AskSaveAsCsv(std::string_view question) = 0;
    // The CSV file's full path, or nothing when cancelled: the window's save chooser; the
    // command's --csv file.
    virtual std::optional<std::string> ChooseCsvFile() = 0;
    // Whether an existing CSV file is replaced: the window asks `question` in a box with
    // Yes and No, No the default (false goes back to the save chooser); the command
    // replaces it without a question.
    virtual bool AskToReplace(std::string_view question);
    // Writes the CSV file, never over the game (`game`: what the run met of it); throws
    // TRunError naming the file and why (SaveFileAtomically).
    virtual void SaveCsvFile(const std::string& path, std::string_view bytes, const TGameFilesRead& game);
    // Tells the user `text`, and `detail` (the cause) when not empty: the window's message
    // box of that kind with one OK button; the command writes an error's lines to stderr
    // and an information line to stdout.
    virtual void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) = 0;
};

}  // namespace tarvik
