// A run's front end for tests: it answers as a test says and remembers what it was
// shown. TBase is the interface it stands in for (the run's, or a window's, which then
// adds what a window does).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gamefiles/run_error.h"
#include "run/front_end.h"
#include "testkit/test_support.h"

namespace tarvik::testing {

template <typename TBase = TRunFrontEnd>
class TScriptedFrontEndOf : public TBase {
public:
    std::optional<std::string> efile = kEFilePath;
    TReportOptions options;
    bool answerYes = false;
    std::optional<std::string> csvFile;
    bool failSave = false;

    std::string text = "previous text";
    std::string clipboard = "previous clipboard";
    int efileChoices = 0;            // how often the open dialog was shown
    std::vector<std::string> shown;  // every text the box was given
    std::vector<std::string> questions;
    std::vector<std::tuple<TMessageKind, std::string, std::string>> messages;
    std::vector<std::pair<std::string, std::string>> saves;

    std::optional<std::string> ChooseEFile() override
    {
        ++efileChoices;
        return efile;
    }
    TReportOptions ChosenOptions() override { return options; }
    void ShowText(std::string_view t) override
    {
        text = t;
        shown.push_back(text);
    }
    void DeliverReport(std::string_view t) override { clipboard = t; }
    bool AskSaveAsCsv(std::string_view question) override
    {
        questions.emplace_back(question);
        return answerYes;
    }
    std::optional<std::string> ChooseCsvFile() override { return csvFile; }
    void SaveCsvFile(const std::string& path, std::string_view bytes, const TGameFilesRead&) override
    {
        if (failSave)
            throw TRunError(path, "", "cannot be created: Read-only file system");
        saves.emplace_back(path, std::string(bytes));
    }
    void ShowMessage(TMessageKind kind, std::string_view message, std::string_view detail) override
    {
        messages.emplace_back(kind, std::string(message), std::string(detail));
    }
};

using TScriptedFrontEnd = TScriptedFrontEndOf<>;

}  // namespace tarvik::testing
