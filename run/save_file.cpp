/*
 * Checks whether a path may be saved to and writes the bytes there in one replacement. RunSaveFlow
 * gets a path from the front end, checks it, asks before an existing file is replaced and then
 * calls `write`. A thread-local pointer carries the checked target to a SaveFileAtomically called
 * inside `write`, which then need not apply the whole rule again. Refusals and failed writes are
 * thrown as TRunError, which the flow turns into a NotSaved result with its cause.
 */
#include "run/save_file.h"

#include "gamefiles/run_error.h"
#include "platform/names.h"

namespace tarvik {

namespace {

// Being noreturn, it lets the switch in SaveFileAtomically do without breaks.
[[noreturn]] void SaveFailed(const std::string& file, const std::string& what)
{
    throw TRunError(file, "", what);
}

// The target a save flow has checked and is now writing, on this thread: a save to it
// with the same game checks again only that the target is still the file it was.
struct TCheckedInFlow {
    // References only: what they name must outlive the scope, as RunSaveFlow's locals do while
    // `write` runs.
    const std::string& path;
    const TGameFilesRead& game;
    const platform::TSaveTarget& target;
};

thread_local const TCheckedInFlow* tCheckedInFlow = nullptr;

// Puts back the previous pointer, not null, so a flow nested in another's `write` leaves the outer
// check in force, also when `write` throws.
class TCheckedInFlowScope {
public:
    explicit TCheckedInFlowScope(const TCheckedInFlow& checked) : previous_(tCheckedInFlow)
    {
        tCheckedInFlow = &checked;
    }
    ~TCheckedInFlowScope() { tCheckedInFlow = previous_; }
    TCheckedInFlowScope(const TCheckedInFlowScope&) = delete;
    TCheckedInFlowScope& operator=(const TCheckedInFlowScope&) = delete;

private:
    const TCheckedInFlow* previous_;
};

// The cause names the path as given, and where a link led elsewhere, that file too.
std::string NamedInCause(const std::string& path, const platform::TSaveTarget& target)
{
    return target.throughLink ? path + " (a link to " + target.path + ")" : path;
}

}  // namespace

platform::TSaveTarget CheckSaveTarget(const std::string& path, const TGameFilesRead& game)
{
    platform::TSaveTarget target = platform::InspectSaveTarget(path);
    const std::string named = NamedInCause(path, target);
    const auto fail = [&named](const std::string& what) { SaveFailed(named, what); };
    // The first refusal that applies is the one reported: a read-only game file is refused as a
    // game file.
    if (!target.linkError.empty())
        fail("cannot be followed to a file: " + target.linkError);
    if (target.exists && !target.regular)
        fail("is not a regular file");
    if (WritesOverTheGame(target, game))
        fail(std::string(kGameFileRefused));
    // The name given and the name it leads to are both tested, so a link cannot hide its target's
    // name.
    if (IsNamedAsSave(path) || IsNamedAsSave(target.path))
        fail(std::string(kNamedAsSaveRefused));
    if (target.exists && target.readOnly)
        fail("is read-only");
    return target;
}

void SaveFileAtomically(const std::string& path, std::string_view bytes, const TGameFilesRead& game)
{
    // Inside a save flow, the rule has answered for this target already: it is asked
    // again only when the target is no longer the file it was.
    const TCheckedInFlow* const checked = tCheckedInFlow;
    platform::TSaveTarget target;
    // `game` is compared by address: an equal copy gets the full check.
    if (checked != nullptr && checked->path == path && &checked->game == &game) {
        target = platform::IsStillTheTarget(checked->target) ? checked->target : CheckSaveTarget(path, game);
    } else {
        target = CheckSaveTarget(path, game);
    }
    const std::string named = NamedInCause(path, target);
    const std::optional<platform::TSaveFailure> failure = platform::ReplaceFileWhole(target, bytes);
    if (!failure)
        return;
    switch (failure->step) {
    case platform::TSaveStep::Create:
        SaveFailed(named, "cannot be created: " + failure->reason);
    case platform::TSaveStep::FolderRefuses:
        SaveFailed(named, "the folder " + failure->folder + " cannot be written: " + failure->reason +
                              " (Tarvik saves by writing a new file beside the old one)");
    case platform::TSaveStep::Write:
        SaveFailed(named, "cannot be written: " + failure->reason);
    case platform::TSaveStep::Replace:
        SaveFailed(named, "cannot be replaced: " + failure->reason);
    }
    // Reached only for a step that no case above names.
    SaveFailed(named, "cannot be saved");
}

std::string ReplaceQuestion(std::string_view path)
{
#ifdef _WIN32
    constexpr std::string_view kSeparators = "\\/";
#else
    constexpr std::string_view kSeparators = "/";
#endif
    // "out/a.csv" asks about "a.csv"; a path without a separator is shown whole.
    const std::size_t cut = path.find_last_of(kSeparators);
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return std::string(name) + " already exists. Replace it?";
}

TSaveResult RunSaveFlow(TSaveFlowFrontEnd& frontEnd, const TGameFilesRead& game,
                        const std::function<void(const std::string& path)>& write)
{
    // Only a No to replacing goes round again. Exceptions other than TRunError, and any from
    // ChooseTarget, which stands outside the try, pass to the caller.
    for (;;) {
        const std::optional<std::string> path = frontEnd.ChooseTarget();
        if (!path)
            return {TSaveEnd::Cancelled, {}};
        try {
            const platform::TSaveTarget target = CheckSaveTarget(*path, game);
            if (target.exists && !frontEnd.AskToReplace(ReplaceQuestion(*path)))
                continue;
            const TCheckedInFlow checked{*path, game, target};
            const TCheckedInFlowScope scope(checked);
            write(*path);
            return {TSaveEnd::Saved, {}};
        } catch (const TRunError& error) {
            return {TSaveEnd::NotSaved, error.Cause()};
        }
    }
}

TPictureTarget PictureTarget(const std::string& chosen, TPictureFormat selected)
{
    for (const TPictureFilter& filter : kPictureFilters) {
        // The dot counts: for an extension "png" the length is 4, so "map.PNG" matches and
        // overrides `selected`, while a bare ".png" does not.
        const std::size_t length = filter.extension.size() + 1;
        if (chosen.size() > length &&
            platform::EqualIgnoringAsciiCase(std::string_view(chosen).substr(chosen.size() - length),
                                             "." + std::string(filter.extension)))
            return {chosen, filter.format};
    }
    // No known ending: the selected format's extension is appended, and a name such as "map.v2"
    // keeps its own dot.
    for (const TPictureFilter& filter : kPictureFilters)
        if (filter.format == selected)
            return {chosen + "." + std::string(filter.extension), selected};
    return {chosen, selected};
}

}  // namespace tarvik
