/*
 * Runs one save from the chooser to its result. RunSaveFlow loops only while the player answers No
 * to replacing a file; cancelling, a refused target, a failed write and a finished write each
 * leave the loop.
 */
#include "run/save_flow.h"

#include "gamefiles/run_error.h"
#include "run/csv_export.h"

namespace tarvik {

std::string ReplaceQuestion(std::string_view path)
{
#ifdef _WIN32
    constexpr std::string_view kSeparators = "\\/";
#else
    constexpr std::string_view kSeparators = "/";
#endif
    const std::size_t cut = path.find_last_of(kSeparators);
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return std::string(name) + " already exists. Replace it?";
}

TSaveResult RunSaveFlow(TSaveFlowFrontEnd& frontEnd, const TGameFilesRead& game,
                        const std::function<void(const std::string& path)>& write)
{
    for (;;) {
        const std::optional<std::string> path = frontEnd.ChooseTarget();
        if (!path)
            return {TSaveEnd::Cancelled, {}};
        try {
            const platform::TSaveTarget target = CheckSaveTarget(*path, game);
            if (target.exists && !frontEnd.AskToReplace(ReplaceQuestion(*path)))
                continue;
            write(*path);
            return {TSaveEnd::Saved, {}};
        } catch (const TRunError& error) {
            // A TRunError thrown inside the try ends as a result; one from ChooseTarget, called
            // before it, passes to the caller.
            return {TSaveEnd::NotSaved, error.Cause()};
        }
    }
}

}  // namespace tarvik
