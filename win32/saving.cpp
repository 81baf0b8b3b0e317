/*
 * Runs the core's save flow with the system's chooser as its front end, for a picture or for a CSV
 * file. RunSaveFlow gets the target and the leave to replace a file from the front end, and the
 * callback handed to it does the writing. The front end lasts for one save, but it holds the
 * caller's `last` by reference, so the path chosen is still there for the next one.
 */
#include "saving.h"

#include <algorithm>
#include <optional>

#include "choose_file.h"
#include "gamefiles/run_error.h"
#include "message_box.h"
#include "platform/files.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_file.h"
#include "text.h"

namespace tarvik::win32 {

namespace {

// A save through `chooser` and the question box of `window`.
class TChooserSave : public TSaveFlowFrontEnd {
public:
    TChooserSave(HWND window, const TChooser& chooser, std::wstring& last)
        : window_(window), chooser_(chooser), last_(last)
    {
    }
    std::optional<std::string> ChooseTarget() override
    {
        const std::optional<std::wstring> path = ChooseFile(window_, chooser_, last_, &filterIndex_);
        if (!path)
            return std::nullopt;
        return platform::WideToUtf8(*path);
    }
    // No is the default button, so Enter keeps the existing file.
    bool AskToReplace(std::string_view question) override { return AskYesNo(window_, DecodeMessage(question), IDNO); }

protected:
    HWND window_;
    TChooser chooser_;
    std::wstring& last_;
    DWORD filterIndex_ = 1;
};

// The picture's filters are the core's, each a name and its pattern; the core adds the
// selected filter's extension to a name without ".png" or ".svg", so the chooser adds none.
class TPictureSave final : public TChooserSave {
public:
    TPictureSave(HWND window, std::wstring& last) : TChooserSave(window, {}, last)
    {
        for (const TPictureFilter& filter : kPictureFilters) {
            filters_ += DecodeWindows1252(filter.label);
            filters_ += L'\0';
            filters_ += L"*." + DecodeWindows1252(filter.extension);
            filters_ += L'\0';
        }
        // Each label and pattern ends in a null, and c_str() supplies the one more that closes the
        // list. chooser_ points into filters_, so filters_ must not change after this, nor the
        // object be copied.
        chooser_ = {true, filters_.c_str(), 1, nullptr, L"Save Picture"};
    }
    std::optional<std::string> ChooseTarget() override
    {
        if (!TChooserSave::ChooseTarget())
            return std::nullopt;
        // The chooser counts its filters from 1: index 2 picks kPictureFilters[1], and an index of
        // 0 is taken as 1.
        const TPictureFormat selected =
            kPictureFilters[std::clamp<std::size_t>(filterIndex_, 1, kPictureFilters.size()) - 1].format;
        const TPictureTarget target = PictureTarget(platform::WideToUtf8(last_), selected);
        last_ = platform::Utf8ToWide(target.path);  // the next choice starts on the file saved
        format_ = target.format;
        return target.path;
    }
    TPictureFormat Format() const { return format_; }

private:
    std::wstring filters_;
    TPictureFormat format_ = TPictureFormat::Png;
};

void ShowRefusal(HWND window, std::string_view message, const TSaveResult& saved)
{
    // A save that ends in another way, such as a cancelled choice, shows no box.
    if (saved.end == TSaveEnd::NotSaved)
        ShowMessageBox(window, TMessageKind::Error, DecodeMessage(message), DecodeMessage(saved.cause));
}

}  // namespace

void SavePicture(HWND window, std::wstring& last, const TGameFilesRead& game, const std::function<std::string()>& svg,
                 const std::function<TPixels()>& picture,
                 const std::function<void(const std::string& path, std::string_view bytes)>& save)
{
    TPictureSave chooser(window, last);
    const TSaveResult saved = RunSaveFlow(chooser, game, [&](const std::string& path) {
        // The format is settled only when the flow has called ChooseTarget, so it is read in here,
        // not before; just one of the two makers runs.
        const std::string bytes = chooser.Format() == TPictureFormat::Svg ? svg() : EncodePng(picture());
        // Thrown ahead of save, so that an empty result never reaches the disk.
        if (bytes.empty())
            throw TRunError(path, "", "the picture could not be made into a PNG file");
        save(path, bytes);
    });
    ShowRefusal(window, kPictureNotSaved, saved);
}

void SaveCsvFile(HWND window, std::wstring& last, const TGameFilesRead& game,
                 const std::function<void(const std::string& path)>& write)
{
    TChooserSave chooser(window, kCsvChooser, last);
    ShowRefusal(window, kCsvNotSaved, RunSaveFlow(chooser, game, write));
}

}  // namespace tarvik::win32
