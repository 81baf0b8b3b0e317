// TTextList::Parse on any bytes, compared with a plain reading of the line rule, and
// Load through the file layer giving the same lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "gamefiles/run_error.h"
#include "gamefiles/text_list.h"
#include "testkit/memory_files.h"

using namespace tarvik;

namespace {

// Lines end at CR LF, a lone CR or a lone LF; the text ends at its first NUL byte.
std::vector<std::string> ExpectedLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool LineOrFailFails(const TTextList& list, long long i)
{
    try {
        list.LineOrFail(i, "a line past the end");
    } catch (const TRunError&) {
        return true;
    }
    return false;
}

TTextList parsed;
TTextList loaded;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::AsView(data, size);
    const std::vector<std::string> expected = ExpectedLines(text);

    // Only the first lines are kept; every line is counted.
    const std::size_t kept = std::min(expected.size(), TTextList::kKeptLines);

    parsed.Parse(TBytes(data, size));
    FUZZ_CHECK(parsed.Count() == expected.size());
    FUZZ_CHECK(parsed.KeptCount() == kept);
    for (std::size_t i = 0; i < kept; ++i)
        FUZZ_CHECK(parsed.Line(i) == expected[i]);
    FUZZ_CHECK(LineOrFailFails(parsed, -1));
    FUZZ_CHECK(LineOrFailFails(parsed, static_cast<long long>(kept)));
    if (kept > 0)
        FUZZ_CHECK(parsed.LineOrFail(static_cast<long long>(kept) - 1, "the last kept line") == expected[kept - 1]);

    writer::TMemoryFileSource files;
    files.Put("/game/equip97.txt", fuzz::ToBytes(text));
    loaded.Load(files, "/game/equip97.txt");
    FUZZ_CHECK(loaded.Count() == expected.size());
    FUZZ_CHECK(loaded.KeptCount() == kept);
    for (std::size_t i = 0; i < kept; ++i)
        FUZZ_CHECK(loaded.Line(i) == expected[i]);
    return 0;
}
