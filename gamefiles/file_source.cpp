#include "gamefiles/file_source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "gamefiles/run_error.h"

#ifdef _WIN32
#include <cstdio>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace fs = std::filesystem;

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string PickCaseInsensitiveMatch(const std::string& folder, std::string_view name,
                                     const std::vector<std::string>& entries)
{
    std::string found;
    for (const std::string& entry : entries) {
        if (!EqualIgnoringAsciiCase(entry, name))
            continue;
        if (!found.empty())
            throw TRunError(folder + std::string(name), "",
                            "is missing, and both " + found + " and " + entry +
                                " match it but for upper and lower case");
        found = entry;
    }
    return found;
}

namespace {

// An open file that closes itself; reads regular files only.
class TReadOnlyFile {
public:
    explicit TReadOnlyFile(const std::string& path) : path_(path)
    {
#ifdef _WIN32
        std::error_code ec;
        const fs::file_status status = fs::status(fs::path(path), ec);
        if (ec || !fs::exists(status))
            Fail("cannot be opened: no such file");
        if (!fs::is_regular_file(status))
            Fail("is not a regular file");
        file_ = std::fopen(path.c_str(), "rb");
        if (file_ == nullptr)
            Fail(std::string("cannot be opened: ") + std::strerror(errno));
#else
        // O_NONBLOCK: opening a pipe or a device must not wait; a regular file ignores it.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            Fail(std::string("cannot be opened: ") + std::strerror(errno));
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            Fail(std::string("cannot be read: ") + std::strerror(errno));
        if (!S_ISREG(info.st_mode))
            Fail(S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
        size_ = static_cast<std::uint64_t>(info.st_size);
#endif
    }

    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    ~TReadOnlyFile()
    {
#ifdef _WIN32
        if (file_ != nullptr)
            std::fclose(file_);
#else
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }

    // Reads up to out.size() bytes; fewer only at the end of the file.
    std::size_t ReadInto(std::span<std::uint8_t> out)
    {
        std::size_t total = 0;
        while (total < out.size()) {
#ifdef _WIN32
            const std::size_t got = std::fread(out.data() + total, 1, out.size() - total, file_);
            if (got == 0) {
                if (std::ferror(file_))
                    Fail("cannot be read");
                break;
            }
#else
            const ssize_t got = ::read(fd_, out.data() + total, out.size() - total);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                Fail(std::string("cannot be read: ") + std::strerror(errno));
            }
            if (got == 0)
                break;
#endif
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

    // The size the file system reports; a hint only, the reads decide.
    std::uint64_t SizeHint() const
    {
#ifdef _WIN32
        std::error_code ec;
        const auto size = fs::file_size(fs::path(path_), ec);
        return ec ? 0 : size;
#else
        return size_;
#endif
    }

    [[noreturn]] void Fail(const std::string& what) const { throw TRunError(path_, "", what); }

private:
    std::string path_;
#ifdef _WIN32
    std::FILE* file_ = nullptr;
#else
    int fd_ = -1;
    std::uint64_t size_ = 0;
#endif
};

}  // namespace

std::size_t TDiskFileSource::Read(const std::string& path, std::span<std::uint8_t> out)
{
    TReadOnlyFile file(path);
    return file.ReadInto(out);
}

std::size_t TDiskFileSource::ReadPieces(const std::string& path, std::span<std::uint8_t> room, std::size_t maxBytes,
                                        const TPieceTaker& take)
{
    TReadOnlyFile file(path);
    std::size_t total = 0;
    while (total < maxBytes && !room.empty()) {
        const std::span<std::uint8_t> piece = room.first(std::min(room.size(), maxBytes - total));
        const std::size_t got = file.ReadInto(piece);
        if (got > 0)
            take(piece.first(got));
        total += got;
        if (got < piece.size())
            break;
    }
    return total;
}

void TDiskFileSource::ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes)
{
    TReadOnlyFile file(path);
    const std::uint64_t hint = file.SizeHint();
    if (hint > maxBytes)
        file.Fail("is larger than " + std::to_string(maxBytes) + " bytes");
    // One byte more than the limit tells a file that grew past it.
    out.resize(static_cast<std::size_t>(hint) + 1);
    std::size_t total = file.ReadInto(out);
    while (total == out.size() && out.size() <= maxBytes) {
        out.resize(std::min<std::size_t>(out.size() * 2, maxBytes + 1));
        total += file.ReadInto(std::span<std::uint8_t>(out).subspan(total));
    }
    if (total > maxBytes)
        file.Fail("is larger than " + std::to_string(maxBytes) + " bytes");
    out.resize(total);
}

std::string TDiskFileSource::Locate(const std::string& folder, std::string_view name)
{
    std::string exact = folder + std::string(name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(fs::path(exact), ec)))
        return exact;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path().filename().string());
    const std::string match = PickCaseInsensitiveMatch(folder, name, entries);
    return match.empty() ? exact : folder + match;
}

}  // namespace tarvik
