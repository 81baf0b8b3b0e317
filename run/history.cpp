/*
 * Reads many saves into one history and writes it as text, CSV or a chart. The given paths first
 * become a list of distinct saves; ReadHistory groups these by game folder and shares them among
 * worker threads, which take jobs from one counter, read through a common cache of game files and
 * store figures or a cause in the slot of the save's entry. After the threads are joined, the
 * files met are gathered for the rule that guards the game when the CSV is saved. The writers then
 * order the read rows by campaign file and progress; the entry's index ties list, figures and rows
 * together.
 */
#include "run/history.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "gamefiles/file_source.h"
#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "report/line_text.h"
#include "report/picture_text.h"
#include "report/summary.h"
#include "report/svg.h"
#include "run/csv_writer.h"
#include "run/display_text.h"
#include "run/game_read.h"
#include "run/messages.h"
#include "run/save_file.h"

namespace tarvik {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || (kHostPathStyle == TPathStyle::Windows && c == '\\');
}

bool IsSaveName(std::string_view name)
{
    constexpr std::string_view kEnding = ".sav";
    return name.size() >= kEnding.size() && EqualIgnoringAsciiCase(name.substr(name.size() - kEnding.size()), kEnding);
}

// A folder PATH without its trailing separators, joined with an entry's name by one.
std::string JoinedName(std::string_view folder, std::string_view name)
{
    // The root "/" is stripped to nothing here, and the separator added below restores it: "/" and
    // "a.sav" give "/a.sav".
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.remove_suffix(1);
    std::string joined(folder);
    joined += FolderSeparator();
    joined += name;
    return joined;
}

// `path` made absolute with "." and ".." taken out by their spelling, no link
// resolved: how a name that leads to no file is told from another. On Windows the
// system's full path does this already.
std::string SpelledOutPath(const std::string& path)
{
    const std::string absolute = platform::AbsolutePath(path);
    if (kHostPathStyle == TPathStyle::Windows || absolute.empty() || absolute.front() != '/')
        return absolute;
    std::vector<std::string_view> parts;
    const std::string_view text = absolute;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t slash = std::min(text.find('/', at), text.size());
        const std::string_view part = text.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".")
            continue;
        // A ".." at the root has nothing to take out and is dropped: "/games/x/../a.sav" gives
        // "/games/a.sav", "/../a.sav" gives "/a.sav".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string spelled;
    spelled.reserve(absolute.size());
    for (const std::string_view part : parts) {
        spelled += '/';
        spelled += part;
    }
    return spelled.empty() ? std::string("/") : spelled;
}

// Collects the saves of the given paths in the order met, each once. Files that exist are told
// apart by identity, so one file reached by two names is listed under the first; names that lead
// to no file are compared by spelled-out path. Take empties the builder, so it comes last.
class TSaveListBuilder {
public:
    void AddPath(const std::string& path)
    {
        const platform::TPathFacts facts = platform::ExaminePath(path);
        // A path that leads to nothing is listed as a save too, so that reading it later yields a
        // cause instead of silence.
        if (!facts.exists || !facts.folder) {
            // A save is read with the game of its folder's parent, whether it is there or not.
            NoteInstallation(GameFolderOf(platform::AbsolutePath(path)));
            AddSave(path, facts);
            return;
        }
        NoteInstallation(JoinedName(platform::AbsolutePath(path), "..") + FolderSeparator());
        // The names with what is known of them: a folder is no save, a file is told by
        // its identity.
        struct TEntry {
            std::string name;
            platform::TPathFacts facts;
        };
        std::vector<TEntry> found;
        platform::TFolderListing listing(path);
        for (std::string name; listing.Next(name);) {
            if (!IsSaveName(name))
                continue;
            found.push_back({std::move(name), listing.LastFacts()});
        }
        // A listing that broke off adds none of the saves found so far; the folder stands as one
        // entry with its reason.
        if (!listing.Failure().empty()) {
            list_.entries.push_back({TSaveListEntry::TKind::FolderUnreadable, path, listing.Failure()});
            return;
        }
        // Sorting by name also settles which name is kept when two in the folder lead to the same
        // file.
        std::sort(found.begin(), found.end(), [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
        bool anySave = false;
        for (TEntry& entry : found) {
            // A folder named like a save is passed over, but a name whose target does not exist
            // stays and gets its cause when read.
            if (entry.facts.exists && entry.facts.folder)
                continue;
            // Set before AddSave, which may drop the file as already listed: a folder given twice
            // is not thereby one without saves.
            anySave = true;
            AddSave(JoinedName(path, entry.name), entry.facts);
        }
        if (!anySave)
            list_.entries.push_back({TSaveListEntry::TKind::FolderWithoutSave, path, {}});
    }

    TSaveList Take() { return std::move(list_); }

private:
    void NoteInstallation(std::string gameFolder)
    {
        // Folders are told apart by spelling alone, so one folder spelled in two ways is listed
        // twice.
        if (installations_.insert(gameFolder).second)
            list_.gameFolders.push_back(std::move(gameFolder));
    }

    void AddSave(std::string name, const platform::TPathFacts& facts)
    {
        if (facts.exists) {
            if (!seen_.insert(facts.identity).second)
                return;
            list_.saves.push_back(facts.identity);
        } else if (!unreached_.insert(SpelledOutPath(name)).second) {
            return;
        }
        list_.entries.push_back({TSaveListEntry::TKind::Save, std::move(name), {}});
    }

    TSaveList list_;
    platform::TFileIdentitySet seen_;
    std::unordered_set<std::string> unreached_;
    std::unordered_set<std::string> installations_;
};

// The game's files of the saves, read once per game folder (a group) and kept, with the
// causes of those that failed, until every save of the group has been read. Entries are
// filled under the lock and never change after; a group's entries go only after its
// last save, so a save may use them without the lock.
class TGameFileCache {
public:
    struct TEntry {
        std::vector<std::uint8_t> bytes;
        std::string located;
        bool failed = false;
        TRunError error{"", "", ""};
    };

    explicit TGameFileCache(std::vector<std::size_t> savesPerGroup) : groups_(savesPerGroup.size())
    {
        for (std::size_t g = 0; g < groups_.size(); ++g)
            groups_[g].remaining = savesPerGroup[g];
    }

    // The entry of `key` in `group`, made by `fill(entry, disk)` the first time (a
    // TRunError it throws is kept as the entry's cause).
    template <typename TFill>
    const TEntry& Get(std::size_t group, std::string_view key, TFill&& fill)
    {
        // The lock is held while `fill` reads the disk, so a second worker asking for the same key
        // waits and then finds the entry instead of reading again. It also guards disk_, which all
        // groups share.
        const std::lock_guard<std::mutex> lock(mutex_);
        std::map<std::string, TEntry, std::less<>>& entries = groups_[group].entries;
        auto at = entries.find(key);
        if (at != entries.end())
            return at->second;
        // A map's nodes stay where they are when others are inserted, so the returned reference
        // and the workers' pointers hold until the group is cleared.
        at = entries.try_emplace(std::string(key)).first;
        try {
            fill(at->second, disk_);
        } catch (const TRunError& error) {
            at->second.failed = true;
            at->second.error = error;
        } catch (...) {
            entries.erase(at);  // not the file's fault: the next save tries again
            throw;
        }
        return at->second;
    }

    // A save of `group` has been read; after its last, the group's files are let go.
    void Done(std::size_t group)
    {
        // The count must reach zero with the group's last job, so this is called once per job,
        // failed ones included, and after the job's last use of an entry.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (--groups_[group].remaining == 0)
            groups_[group].entries.clear();
    }

    // Once every reading has ended.
    const TGameFilesRead& FilesRead() const { return disk_.FilesRead(); }

private:
    struct TGroup {
        std::map<std::string, TEntry, std::less<>> entries;
        std::size_t remaining = 0;
    };

    std::mutex mutex_;
    std::vector<TGroup> groups_;
    TDiskFileSource disk_;
};

// What one worker's reports read through: its save from the disk, every other file
// through the cache of the save's group. The entries it has met are remembered, and
// their keys built in room of its own, so that a save costs the heap (whose lock all
// workers share) next to nothing.
class TWorkerFiles final : public TFileSource {
public:
    using TEntry = TGameFileCache::TEntry;

    explicit TWorkerFiles(TGameFileCache& cache) : cache_(cache) { key_.reserve(1024); }

    // Must come before the reads of each save. `efilePath` is kept as a pointer, so the string has
    // to outlive those reads; null means that no save is being read and every file goes through
    // the cache.
    void Start(std::size_t group, const std::string* efilePath)
    {
        // The pointers in known_ belong to the old group, whose entries may already have been
        // cleared.
        if (group != group_)
            known_.clear();
        group_ = group;
        efilePath_ = efilePath;
        own_.ForgetFilesRead();
    }

    std::size_t Read(const std::string& path, std::span<std::uint8_t> out) override
    {
        // A save is wanted by one job alone, so keeping its bytes in the cache would only cost
        // memory.
        if (efilePath_ != nullptr && path == *efilePath_)
            return own_.Read(path, out);
        const TEntry& entry = Get('R', out.size(), path, {}, [&](TEntry& fill, TFileSource& disk) {
            fill.bytes.resize(out.size());
            fill.bytes.resize(disk.Read(path, fill.bytes));
        });
        // The entry cannot be longer than `out`, because the size asked for is part of its key.
        std::copy(entry.bytes.begin(), entry.bytes.end(), out.begin());
        return entry.bytes.size();
    }

    void ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) override
    {
        const TEntry& entry = Get('A', maxBytes, path, {},
                                  [&](TEntry& fill, TFileSource& disk) { disk.ReadAll(path, fill.bytes, maxBytes); });
        out.assign(entry.bytes.begin(), entry.bytes.end());
    }

    void CheckOpens(const std::string& path) override
    {
        if (efilePath_ != nullptr && path == *efilePath_)
            own_.CheckOpens(path);
    }
    void NoteGameFolder(const std::string& folder) override { gameFolders_.AddGameFolder(folder); }
    // The game folders this worker's reports looked in.
    const std::vector<std::string>& GameFolders() const { return gameFolders_.gameFolders; }

    std::string Locate(const std::string& folder, std::string_view name) override
    {
        const TEntry& entry = Get('L', 0, folder, name,
                                  [&](TEntry& fill, TFileSource& disk) { fill.located = disk.Locate(folder, name); });
        return entry.located;
    }

private:
    // Builds the key from the kind of request, the limit, the path and the name: asking Read for
    // 100 bytes of "/g/x" gives "R100:/g/x" and a NUL. Only a key new to this worker goes to the
    // shared cache and its lock. A kept failure is thrown again, so each save that needs the file
    // gets the same cause.
    template <typename TFill>
    const TEntry& Get(char kind, std::size_t limit, std::string_view path, std::string_view name, TFill&& fill)
    {
        key_.assign(1, kind);
        AppendNumber(key_, limit);
        key_ += ':';
        key_ += path;
        // A file path cannot hold a NUL, so the folder "a" with "bc" and the folder "ab" with "c"
        // get different keys.
        key_ += '\0';
        key_ += name;
        auto known = known_.find(key_);
        if (known == known_.end()) {
            const TEntry& entry = cache_.Get(group_, key_, std::forward<TFill>(fill));
            known = known_.try_emplace(key_, &entry).first;
        }
        const TEntry& entry = *known->second;
        if (entry.failed)
            throw TRunError(entry.error);
        return entry;
    }

    TGameFileCache& cache_;
    TDiskFileSource own_{TCheckedFile::KeptForItsRead};
    std::size_t group_ = SIZE_MAX;
    const std::string* efilePath_ = nullptr;
    std::string key_;
    std::map<std::string, const TEntry*, std::less<>> known_;
    TGameFilesRead gameFolders_;
};

// Cuts text that is too long to the room and returns the length kept. The rest of the room is not
// cleared, so readers must go by that length, and N may be at most 255 for it to fit the returned
// type.
template <std::size_t N>
std::uint8_t CopyInto(std::array<char, N>& room, std::string_view text)
{
    const std::size_t length = std::min(N, text.size());
    std::copy_n(text.begin(), length, room.begin());
    return static_cast<std::uint8_t>(length);
}

}  // namespace

// Copies what the history needs out of the tables, which the worker's next save overwrites;
// BuildReportOnDatabase must have filled them first. When no core unit was listed, the army value
// and the unit count are 0, while turn, prestige and totals still come from the save.
void TakeFigures(TSaveFigures& figures, const TRunTables& tables, const TRosterFigures& roster, bool listed)
{
    const TEFileImage& efile = tables.efile;
    figures.read = true;
    figures.campaignFileLength = CopyInto(figures.campaignFile, efile.CampaignFile());
    figures.scenario = efile.Scenario();
    // A save without core units is reported before its scenario is checked.
    if (figures.scenario < campaign_state::kScenarioCount)
        figures.scenarioNameLength = CopyInto(figures.scenarioName, efile.ScenarioName(figures.scenario));
    figures.currentTurn = efile.currentTurn;
    figures.prestige = efile.prestige;
    figures.armyValue = listed ? roster.armyValue : 0;
    figures.coreUnits = listed ? static_cast<std::uint32_t>(roster.coreUnits) : 0;
    figures.killed = TotalOf(efile.killedTotals);
    figures.lost = TotalOf(efile.lostTotals);
    figures.resultCounts = efile.resultCounts;
}

namespace {

// One reader of saves, with tables of its own.
struct TWorker {
    explicit TWorker(TGameFileCache& cache) : tables(std::make_unique<TRunTables>()), files(cache) {}

    std::unique_ptr<TRunTables> tables;
    TWorkerFiles files;
    std::size_t loadedGroup = SIZE_MAX;  // whose equipment database the tables hold
    std::string databaseCause;           // not empty when that database failed to load
};

// One save to read: `entry` is its place in the list and in the figures, `group` the place of its
// game folder in gameFolders.
struct TJob {
    std::size_t entry = 0;
    std::size_t group = 0;
    std::string path;  // absolute, as the report makes it
};

// Loads a group's equipment database into the worker's tables. A failure is kept as text, and the
// group counts as loaded all the same, so later saves of the group take over the cause instead of
// trying again.
void LoadDatabase(TWorker& worker, std::size_t group, const std::vector<std::string>& gameFolders)
{
    worker.loadedGroup = group;
    worker.databaseCause.clear();
    worker.files.Start(group, nullptr);
    try {
        LoadGameDatabase(*worker.tables, worker.files, gameFolders[group]);
    } catch (...) {
        worker.databaseCause = CauseOf(std::current_exception());
    }
}

// Fills the figures of one job or the cause of its failure. What the reads throw is caught here,
// as an exception that leaves a thread's function ends the program. The database is loaded again
// only when the job belongs to another group than the one the tables hold.
void ReadOne(TWorker& worker, const TJob& job, const std::vector<std::string>& gameFolders, TSaveFigures& figures)
{
    TRunTables& tables = *worker.tables;
    // As BuildReport: a save that cannot be opened is the cause, then the equipment
    // files, whose failure is that of every save that opens.
    worker.files.Start(job.group, &job.path);
    try {
        worker.files.CheckOpens(job.path);
    } catch (...) {
        figures.cause = CauseOf(std::current_exception());
        return;
    }
    if (worker.loadedGroup != job.group)
        LoadDatabase(worker, job.group, gameFolders);
    if (!worker.databaseCause.empty()) {
        figures.cause = worker.databaseCause;
        return;
    }
    // LoadDatabase may have left the files without a save's path, so it is set again before the
    // report is built.
    worker.files.Start(job.group, &job.path);
    try {
        TRosterFigures roster;
        const bool listed = BuildReportOnDatabase(tables, worker.files, job.path, {}, &roster);
        TakeFigures(figures, tables, roster, listed);
    } catch (...) {
        // TakeFigures sets `read` at its start; should it throw after that, the half-filled row
        // must not count as read.
        figures.read = false;
        figures.cause = CauseOf(std::current_exception());
    }
}

}  // namespace

TSaveList MakeSaveList(const std::vector<std::string>& paths)
{
    TSaveListBuilder builder;
    for (const std::string& path : paths)
        builder.AddPath(path);
    return builder.Take();
}

// Turns the list into jobs, has a team of workers read them and gathers the files met. `workers` 0
// means as many as the hardware runs at once, or one when that is not known. The figures of folder
// entries stay unread.
THistory ReadHistory(TSaveList list, unsigned workers, const THistoryProgress& progress)
{
    THistory history;
    history.list = std::move(list);
    const std::vector<TSaveListEntry>& entries = history.list.entries;
    // Sized once before the threads start: each job writes to an element of its own, so no lock is
    // needed and no element may move.
    history.figures.resize(entries.size());

    // The saves by game folder, each group's saves one after another, so that a group's
    // files are let go soon after they are first read.
    std::vector<TJob> jobs;
    std::vector<std::string> gameFolders;
    std::map<std::string, std::size_t> groupOf;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].kind != TSaveListEntry::TKind::Save)
            continue;
        std::string whyNot;
        std::string path = platform::AbsolutePath(entries[e].name, &whyNot);
        if (!whyNot.empty()) {
            history.figures[e].cause = CurrentFolderUnreadable(entries[e].name, whyNot);
            continue;
        }
        // A new folder gets the next free number, which is its place in gameFolders: saves of the
        // game folders A, B, A get the groups 0, 1, 0.
        const auto [at, added] = groupOf.try_emplace(GameFolderOf(path), gameFolders.size());
        if (added)
            gameFolders.push_back(at->first);
        jobs.push_back({e, at->second, std::move(path)});
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.group < b.group; });
    std::vector<std::size_t> savesPerGroup(gameFolders.size());
    for (const TJob& job : jobs)
        ++savesPerGroup[job.group];
    TGameFileCache cache(std::move(savesPerGroup));

    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    // More workers than saves would stand idle, yet team.front() needs one even without a job: 8
    // workers for 3 saves become 3, for none 1.
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(jobs.size(), 1)));
    // Every worker's tables exist, and hold the first game folder's database, before the
    // first save is read: the heap's room is then touched before the workers share it.
    std::vector<std::unique_ptr<TWorker>> team;
    for (unsigned w = 0; w < workers; ++w)
        team.push_back(std::make_unique<TWorker>(cache));
    if (!jobs.empty()) {
        TWorker& first = *team.front();
        LoadDatabase(first, jobs.front().group, gameFolders);
        // The others copy the first worker's database with its group and cause, failed or not,
        // which spares each of them the load.
        for (unsigned w = 1; w < workers; ++w) {
            team[w]->tables->equipment = first.tables->equipment;
            team[w]->loadedGroup = first.loadedGroup;
            team[w]->databaseCause = first.databaseCause;
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    const auto work = [&](TWorker& worker) {
        // The counter hands out each index once, whichever thread asks; a worker stops at the
        // first index past the end.
        for (std::size_t k = next++; k < jobs.size(); k = next++) {
            ReadOne(worker, jobs[k], gameFolders, history.figures[jobs[k].entry]);
            cache.Done(jobs[k].group);
            const std::size_t read = ++done;
            // Progress is told on the calling thread alone, so the callback needs no lock. Saves
            // finished by other workers are in the count, which can therefore jump, say from 2 to
            // 5.
            if (progress && std::this_thread::get_id() == caller)
                progress(read, jobs.size());
        }
    };
    if (workers == 1) {
        work(*team.front());
    } else {
        std::vector<std::thread> threads;
        try {
            for (unsigned w = 1; w < workers; ++w)
                threads.emplace_back(work, std::ref(*team[w]));
        } catch (const std::system_error&) {
            // The system would start no more threads: those started read every save.
        }
        work(*team.front());
        for (std::thread& thread : threads)
            thread.join();
    }

    history.filesRead = cache.FilesRead();
    // Game folders and saves of the list are added even where a reading failed, so SaveHistoryCsv
    // hands them all on to the rule that keeps a file from being saved over the game.
    for (const std::string& folder : history.list.gameFolders)
        history.filesRead.AddGameFolder(folder);
    for (const platform::TFileIdentity& save : history.list.saves)
        history.filesRead.AddFile(save);
    for (const std::unique_ptr<TWorker>& worker : team)
        for (const std::string& folder : worker->files.GameFolders())
            history.filesRead.AddGameFolder(folder);
    return history;
}

void SaveHistoryCsv(const std::string& path, const THistory& history)
{
    SaveFileAtomically(path, HistoryCsv(history), history.filesRead);
}

namespace {

// Campaign files differing only in the case of ASCII letters share a block: "a.cam" and "A.CAM"
// have one key. Bytes from 0x80 up are left alone.
std::string BlockKey(std::string_view campaignFile)
{
    std::string key(campaignFile);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

std::uint32_t ScenariosPlayed(const TSaveFigures& figures)
{
    std::uint32_t sum = 0;
    for (const std::uint16_t count : figures.resultCounts)
        sum += count;
    return sum;
}

// The rows in the text's order: by block, then in the order of play; `blockStarts`
// receives where each block begins.
std::vector<std::size_t> RowsInOrder(const THistory& history, std::vector<std::size_t>& blockStarts)
{
    struct TKeyed {
        std::string block;
        std::size_t entry;
    };
    std::vector<TKeyed> rows;
    for (std::size_t e = 0; e < history.figures.size(); ++e)
        if (history.figures[e].read)
            rows.push_back({BlockKey(history.figures[e].CampaignFile()), e});
    // Within a block, fewer scenarios played come first, then the lower turn: counts 1, 0, 0, 0 at
    // turn 9 stand before 1, 1, 0, 0 at turn 2. The name and at last the entry break ties, so no
    // two rows compare equal and the sort has one possible result.
    std::sort(rows.begin(), rows.end(), [&](const TKeyed& a, const TKeyed& b) {
        if (a.block != b.block)
            return a.block < b.block;
        const TSaveFigures& x = history.figures[a.entry];
        const TSaveFigures& y = history.figures[b.entry];
        if (ScenariosPlayed(x) != ScenariosPlayed(y))
            return ScenariosPlayed(x) < ScenariosPlayed(y);
        if (x.currentTurn != y.currentTurn)
            return x.currentTurn < y.currentTurn;
        const std::string& xName = history.list.entries[a.entry].name;
        const std::string& yName = history.list.entries[b.entry].name;
        if (xName != yName)
            return xName < yName;
        return a.entry < b.entry;
    });
    std::vector<std::size_t> order;
    blockStarts.clear();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k == 0 || rows[k].block != rows[k - 1].block)
            blockStarts.push_back(k);
        order.push_back(rows[k].entry);
    }
    return order;
}

constexpr std::string_view kLineEnd = "\r\n";

void AppendLine(std::string& text, std::string_view line)
{
    text += line;
    text += kLineEnd;
}

// "BV 1 V 0 TV 0 L 0"
void AppendResults(std::string& line, const TSaveFigures& figures)
{
    static constexpr std::array<std::string_view, 4> kTags = {"BV ", " V ", " TV ", " L "};
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        line += kTags[i];
        AppendNumber(line, figures.resultCounts[i]);
    }
}

// The six figures of a row after its scenario, in the columns' order.
std::array<std::int64_t, 6> FiguresInColumns(const TSaveFigures& figures)
{
    // Both outputs loop over this array, so a change of order here must go with the headings
    // kHistoryColumns and kHistoryCsvHeader.
    return {figures.currentTurn, figures.prestige, figures.armyValue, figures.coreUnits, figures.killed, figures.lost};
}

// A row of the history as the text and the CSV show it.
struct TShownRow {
    std::size_t entry = 0;
    bool firstOfBlock = false;
    bool lastOfBlock = false;
    std::string campaign;
    std::string save;
    std::string scenarioName;
};

// Walks the read saves in the text's order, each row's names shown as the history
// shows them, calling `visit(row, figures)`.
template <typename TVisit>
void WalkRows(const THistory& history, TVisit&& visit)
{
    std::vector<std::size_t> blockStarts;
    const std::vector<std::size_t> rows = RowsInOrder(history, blockStarts);
    const auto startsBlock = [&](std::size_t k) {
        return std::binary_search(blockStarts.begin(), blockStarts.end(), k);
    };
    TShownRow row;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TSaveFigures& figures = history.figures[rows[k]];
        row.entry = rows[k];
        row.firstOfBlock = startsBlock(k);
        row.lastOfBlock = k + 1 == rows.size() || startsBlock(k + 1);
        // The name is taken from the block's first row and stays for the rest, so a block whose
        // saves spell the file in different cases shows one spelling.
        if (row.firstOfBlock) {
            row.campaign.clear();
            AppendHistoryName(row.campaign, figures.CampaignFile(), TNameSource::Game);
        }
        row.save.clear();
        AppendHistoryName(row.save, history.list.entries[rows[k]].name, TNameSource::FileSystem);
        row.scenarioName.clear();
        AppendHistoryName(row.scenarioName, figures.ScenarioName(), TNameSource::Game);
        visit(row, figures);
    }
}

}  // namespace

THistoryCounts CountsOf(const THistory& history)
{
    THistoryCounts counts;
    std::set<std::string> blocks;
    for (std::size_t e = 0; e < history.figures.size(); ++e) {
        if (history.figures[e].read) {
            ++counts.rows;
            blocks.insert(BlockKey(history.figures[e].CampaignFile()));
        } else {
            // Folder entries are counted here too, since their figures are never filled.
            ++counts.notRead;
        }
    }
    counts.campaigns = blocks.size();
    return counts;
}

// Writes a line of counts, then a block for each campaign with its headings, rows and a blank
// line, then the entries that were not read, each with its reason. When everything was read, that
// last part is left out with its heading.
std::string HistoryText(const THistory& history)
{
    const THistoryCounts counts = CountsOf(history);
    std::string text;
    std::string line = "Campaign history: saves ";
    AppendNumber(line, counts.rows);
    line += ", campaigns ";
    AppendNumber(line, counts.campaigns);
    line += ", not read ";
    AppendNumber(line, counts.notRead);
    AppendLine(text, line);
    AppendLine(text, "");

    WalkRows(history, [&](const TShownRow& row, const TSaveFigures& figures) {
        if (row.firstOfBlock) {
            line.assign("Campaign ");
            line += row.campaign;
            AppendLine(text, line);
            AppendLine(text, kHistoryColumns);
        }
        line.assign(row.save);
        line += " ; ";
        AppendNumber(line, figures.scenario);
        line += ": ";
        line += row.scenarioName;
        for (const std::int64_t figure : FiguresInColumns(figures)) {
            line += " ; ";
            AppendNumber(line, figure);
        }
        line += " ; ";
        AppendResults(line, figures);
        AppendLine(text, line);
        if (row.lastOfBlock)
            AppendLine(text, "");
    });

    if (counts.notRead == 0)
        return text;
    AppendLine(text, "Not read:");
    for (std::size_t e = 0; e < history.figures.size(); ++e) {
        if (history.figures[e].read)
            continue;
        const TSaveListEntry& entry = history.list.entries[e];
        line.assign("  ");
        AppendHistoryName(line, entry.name, TNameSource::FileSystem);
        line += ": ";
        switch (entry.kind) {
        case TSaveListEntry::TKind::Save:
            line += MessageForDisplay(history.figures[e].cause);
            break;
        case TSaveListEntry::TKind::FolderUnreadable:
            line += MessageForDisplay("the folder cannot be read: " + entry.reason);
            break;
        case TSaveListEntry::TKind::FolderWithoutSave:
            line += "holds no file ending in .sav";
            break;
        }
        AppendLine(text, line);
    }
    return text;
}

std::string HistoryCsv(const THistory& history)
{
    // The three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the character
    // set; it has to come before the header.
    std::string csv = "\xEF\xBB\xBF";
    AppendLine(csv, kHistoryCsvHeader);
    WalkRows(history, [&](const TShownRow& row, const TSaveFigures& figures) {
        TCsvRecord record(csv);
        record.Text(row.campaign).Text(row.save).Number(figures.scenario).Text(row.scenarioName);
        for (const std::int64_t figure : FiguresInColumns(figures))
            record.Number(figure);
        for (const std::uint16_t count : figures.resultCounts)
            record.Number(count);
        record.End();
    });
    return csv;
}

// Gathers the chart's points from the first block in the rows' order. With no save read, there are
// no rows and no block, and the result is empty.
THistoryChartData FirstBlockChart(const THistory& history)
{
    THistoryChartData data;
    std::vector<std::size_t> blockStarts;
    const std::vector<std::size_t> rows = RowsInOrder(history, blockStarts);
    // The first block ends where the second starts, or with the last row: starts 0 and 3 give 3
    // points.
    const std::size_t end = blockStarts.size() > 1 ? blockStarts[1] : rows.size();
    for (std::size_t k = 0; k < end; ++k) {
        const TSaveFigures& figures = history.figures[rows[k]];
        // The campaign's name goes in as the save's own bytes, while the names of the points are
        // converted for display.
        if (k == 0)
            data.campaign = figures.CampaignFile();
        THistoryPoint& point = data.points.emplace_back(
            THistoryPoint{figures.scenario, figures.prestige, figures.armyValue, figures.killed, figures.lost});
        AppendHistoryName(point.save, history.list.entries[rows[k]].name, TNameSource::FileSystem);
        AppendHistoryName(point.scenarioName, figures.ScenarioName(), TNameSource::Game);
    }
    return data;
}

// Finds the list's entries behind the chart's points, in the same order, so point k of
// FirstBlockChart is entry k here.
std::vector<std::size_t> FirstBlockEntries(const THistory& history)
{
    std::vector<std::size_t> blockStarts;
    std::vector<std::size_t> rows = RowsInOrder(history, blockStarts);
    rows.resize(blockStarts.size() > 1 ? blockStarts[1] : rows.size());
    return rows;
}

std::string HistoryChartSvg(const THistory& history)
{
    return DrawingAsSvg(DrawHistoryChart(FirstBlockChart(history), DejaVuTextWidth, DejaVuTextLine()));
}

std::string HistoryTitleFor(std::size_t rows)
{
    std::string title = "Campaign History - ";
    AppendNumber(title, rows);
    title += rows == 1 ? " save" : " saves";
    return title;
}

}  // namespace tarvik
