// What the report run needs of a front end: the window, or the headless command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "report/roster.h"

namespace tarvik {

enum class TMessageKind { Information, Error };

class TWindowOps {
public:
    virtual ~TWindowOps() = default;

    // The open dialog: the chosen e-file's full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseEFile() = 0;
    // The five check boxes as they are now.
    virtual TReportOptions ReadOptions() = 0;
    // The text box's whole text becomes `text` (the report's lines, each ended by CR LF).
    virtual void ShowText(std::string_view text) = 0;
    // The whole report to the system clipboard as plain text; failures are not reported.
    virtual void CopyToClipboard(std::string_view text) = 0;
    // A confirmation box with Yes and No; true for Yes only.
    virtual bool AskYesNo(std::string_view question) = 0;
    // The save chooser: the CSV file's full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseCsvFile() = 0;
    // Writes the CSV file, never over one of `gameFiles` (the files the run read); throws
    // TRunError naming the file and why (SaveFileAtomically).
    virtual void SaveCsvFile(const std::string& path, std::string_view bytes,
                             const platform::TFileIdentities& gameFiles);
    // A message box of that kind with one OK button; `detail`, when not empty, is the
    // cause shown below the message.
    virtual void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) = 0;
};

}  // namespace tarvik
