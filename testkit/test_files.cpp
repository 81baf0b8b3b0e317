/*
 * Gives tests a scratch folder that lives as long as its object, and reads and cuts text for them.
 * The constructor draws random names until create_directory makes one, and throws on an error. The
 * destructor removes the tree as it stands and, if that fails, tries once more after
 * OpenForRemoval has given the rights back; what fails then is dropped.
 */
#include "testkit/test_files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tarvik::testing {

TScratchFolder::TScratchFolder(const std::string& tag) : TScratchFolder(tag, std::filesystem::temp_directory_path()) {}

TScratchFolder::TScratchFolder(const std::string& tag, const std::filesystem::path& temp)
{
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "tarvik-" + tag + "-";
        // sizeof counts the closing NUL, so minus one leaves the 36 letters and digits.
        for (int i = 0; i < 12; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        // create_directory is false where the name is taken: then another name is drawn.
        std::error_code error;
        if (std::filesystem::create_directory(temp / name, error)) {
            path_ = temp / name;
            return;
        }
        if (error)
            throw std::filesystem::filesystem_error("cannot make a scratch folder", temp / name, error);
    }
    throw std::runtime_error("no free scratch folder name under " + temp.string());
}

namespace {

// Gives the owner back every right to `folder` and the folders in it (not through links),
// so that a case that closed one leaves nothing its runner cannot remove.
void OpenForRemoval(const std::filesystem::path& folder)
{
    std::error_code ignored;
    // The rights come before the listing, because a folder without read and search rights cannot
    // be walked. A failed increment with an error code makes the iterator the end, so the loop
    // stops.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (std::filesystem::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        if (it->symlink_status(ignored).type() == std::filesystem::file_type::directory)
            OpenForRemoval(it->path());
}

}  // namespace

TScratchFolder::~TScratchFolder()
{
    std::error_code failed;
    if (std::filesystem::remove_all(path_, failed) != static_cast<std::uintmax_t>(-1) && !failed)
        return;
    OpenForRemoval(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LinesOf(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A closing CR LF leaves `at` at the size, so two ended lines give two entries and no empty
    // third. A lone LF stays inside its line.
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(at));
            break;
        }
        lines.emplace_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Where no LF was left, `end` is the size and this steps one past it, which ends the loop.
        start = end + 1;
    }
    return lines;
}

}  // namespace tarvik::testing
