// The tests' helpers for files and text: scratch folders of their own, a file read
// whole, text cut into lines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::testing {

// A new, empty folder under the system's temporary folder, made for this object alone
// (its name ends in random letters, and it is created only where nothing stands yet),
// so that two test runs at the same time never share one; removed with all it holds
// when the object goes.
class TScratchFolder {
public:
    // `tag` starts the folder's name, so that a folder left by a killed run says whose it is.
    explicit TScratchFolder(const std::string& tag = "test");
    // The same under `root` in place of the system's temporary folder.
    TScratchFolder(const std::string& tag, const std::filesystem::path& root);
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole of a file ("" when it cannot be read); the file is closed on return.
std::string ReadWholeFile(const std::filesystem::path& path);

// The lines of a text whose every line ends in CR LF (a report, a CSV text, a map),
// without their CR LF; a last line without one is kept as it is.
std::vector<std::string> LinesOf(std::string_view text);

// The lines of a program's output, cut at LF with a CR before it dropped (stderr ends
// its lines in LF on POSIX systems, in CR LF on Windows).
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tarvik::testing
