/*
 * Splits a path as text at its last separator or, in Windows style, colon: FolderOf copies the
 * part before it, while NameOf returns a view into the caller's text, which must outlive it.
 */
#include "platform/names.h"

namespace tarvik::platform {

std::string FolderOf(std::string_view path, TPathStyle style)
{
    if (style == TPathStyle::Posix) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string_view::npos)
            return {};
        return std::string(path.substr(0, slash == 0 ? 1 : slash));
    }
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const std::size_t last = path.find_last_of("\\/:");
    if (last == std::string_view::npos)
        return {};
    std::size_t length = last + 1;
    // A separator at the very start stays, so \x gives \, and last > 0 also guards the reads of
    // path[last - 1].
    if (isSeparator(path[last]) && last > 0 && path[last - 1] != ':' && !isSeparator(path[last - 1]))
        length = last;
    return std::string(path.substr(0, length));
}

std::string_view NameOf(std::string_view path, TPathStyle style)
{
    const std::size_t last = style == TPathStyle::Posix ? path.rfind('/') : path.find_last_of("\\/:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

}  // namespace tarvik::platform
