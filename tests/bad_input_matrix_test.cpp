// The bad-input matrix: tarvik-report, run as a child process on a small game that each
// case changes in one way (a file missing, replaced by a folder or a pipe, empty, cut
// short at a boundary its reader uses, over a limit, with an unsafe name, with control
// bytes in a name). Every case ends in a report with the expected key lines or in the
// error message with a cause that names the right file, and no game file is touched.
// Then the CSV file aimed at what it must never replace (a game file, a pipe, a folder,
// a folder that takes no new file) and through links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "run/csv_export.h"
#include "testkit/child_process.h"
#include "testkit/game_writer.h"
#include "testkit/private_disk.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using namespace tarvik::writer;
using tarvik::testing::HostPath;
using tarvik::testing::RunChild;
using tarvik::testing::SplitLines;
using tarvik::testing::TChildResult;
using tarvik::testing::TScratchFolder;

// The e-file's place under the game folder, with forward slashes. It is both the key in
// TInstallation::files and the tail of the path on disk, where make_preferred turns the slashes
// for the program's argument.
const std::string kEFile = "SAVE/GAME01.SAV";
const std::vector<std::string> kAllColumns = {"--name", "--nation", "--overstr", "--killed"};

// What a case must end in: a report that holds `lines` one after the other, or the
// error message with a cause naming `causeFile` and saying `causeText`.
struct TExpected {
    // The defaults stand for a run that succeeds with no lines asked for. `lines` are compared as
    // whole lines, whereas `causeText` may stand anywhere in the cause.
    int exitCode = 0;
    std::vector<std::string> lines;
    std::string causeFile;
    std::string causeText;
};

TExpected Reports(std::vector<std::string> lines)
{
    return {0, std::move(lines), {}, {}};
}

// With `text` left empty the search for it succeeds at position 0. Such a case still asks for exit
// code 1, the fixed first line and a cause that names the file, and leaves the reason open.
TExpected Fails(std::string file, std::string text = {})
{
    return {1, {}, std::move(file), std::move(text)};
}

// The three change hooks work at three stages: on the TSmallGame before Install, on the file bytes
// before WriteTo, and on the disk after it. A later stage builds on the earlier ones, so a case
// can take a file out of the installation and then put a folder or a pipe at its path. An empty
// hook is skipped.
struct TCase {
    std::string what;
    std::function<void(TSmallGame&)> changeGame;                         // before it is installed
    std::function<void(TInstallation&, const TSmallGame&)> changeFiles;  // before they are written
    std::function<void(const fs::path&)> changeDisk;                     // after they are written
    TExpected expected;
    std::vector<std::string> options = kAllColumns;
    bool unprivileged = false;                               // run as a user for whom permissions hold
    // Whatever this changes, `undo` has to give back far enough for the game folder to be listed
    // and read again, since the snapshot that proves it untouched is taken after the run.
    std::function<void(const fs::path&)> whileRunning = {};  // changes the game for the run alone...
    std::function<void(const fs::path&)> undo = {};          // ...and this gives it back
};

// The key lines of the small game's own report.
const std::string kCurrentLine = "Current scenario: Opening Moves; VH prestige is 80; All hex prestige is 160";
const std::string kBvLine = "BV: 700; River Line; cap 1500; turn prestige: 100";
const std::string kTankLine =
    "*** Grey Wolf ; Lancer Mk2 (Hauler 3t) ; 12 bars ; 0 exp. ; Tank Killer ; Brennmark ; 13 str. ; 5 killed ;  ; "
    "0 pp ";
const std::string kRifleLine =
    "Rifle Squad ; Rifle Squad ; 10 bars ; 120 exp. ;      ; Ardovia ;      ; 1 killed ;  ; 120 pp ";
const std::string kGunLine =
    "Field Gun 75 ; Field Gun 75 ; 9 bars ; 250 exp. ;      ; Calvonia ;      ;      ;  ; 180 pp ";

// The total is the pp of the three units added up: 120 for the rifle squad, 180 for the field gun
// and 0 for the tank make 300. The three lines must stand directly below each other in the report.
TExpected ReportsAsUsual()
{
    return Reports({kCurrentLine, "Total army value 300 Current prestige is 1234", kBvLine});
}

std::string TankLineWithName(const std::string& name)
{
    // Cuts the 13 characters of "*** Grey Wolf" off the usual line and puts the new name there. An
    // empty name therefore leaves two spaces between the asterisks and the semicolon, one from
    // each part.
    return "*** " + name + kTankLine.substr(std::string("*** Grey Wolf").size());
}

std::function<void(TInstallation&, const TSmallGame&)> CutTo(const std::string& file, std::size_t size)
{
    // Captured by value: the hook is stored in a case and runs long after the arguments given to
    // CutTo are gone.
    return [file, size](TInstallation& installation, const TSmallGame&) {
        TFileBytes& bytes = installation.files.at(file);
        // A cut must not lengthen the file, since resize would pad it with zeros and the case
        // would test something else. The ASSERT leaves just this hook, so the test body has to ask
        // HasFatalFailure once the hooks have run.
        ASSERT_LE(size, bytes.size()) << file;
        bytes.resize(size);
    };
}

std::function<void(TInstallation&, const TSmallGame&)> Append(const std::string& file, std::size_t count,
                                                              std::uint8_t value)
{
    return [file, count, value](TInstallation& installation, const TSmallGame&) {
        TFileBytes& bytes = installation.files.at(file);
        bytes.insert(bytes.end(), count, value);
    };
}

std::function<void(TInstallation&, const TSmallGame&)> Patch16(const std::string& file, std::size_t at,
                                                               std::uint16_t value)
{
    return [file, at, value](TInstallation& installation, const TSmallGame&) {
        // Overwrites in place and keeps the file's length, so a patched count no longer agrees
        // with the entries behind it. The cases for counts over a limit need this: the number
        // itself must be refused, whatever follows.
        Put16(installation.files.at(file), at, value);
    };
}

// The e-file written with another campaign file name; `decoy` also puts the campaign
// under that name, so that only the name itself can make the run fail.
std::function<void(TInstallation&, const TSmallGame&)> CampaignNamed(const std::string& name, bool decoy)
{
    return [name, decoy](TInstallation& installation, const TSmallGame& game) {
        // Works on a copy of the e-file's description and writes all its bytes anew, which
        // replaces the entry that Install made. The TSmallGame itself stays as changeGame left it.
        TEFile efile = game.efile;
        efile.campaignFile = name;
        installation.Put(kEFile, EFile(efile));
        if (decoy)
            installation.Put("SCENARIO/" + name, installation.files.at("SCENARIO/CAMPAIGN.CAM"));
    };
}

// The e-file's units: `count` copies of the rifle squad.
void RifleSquads(TSmallGame& game, std::size_t count)
{
    game.efile.units.assign(count, game.efile.units[0]);
}

// Adds names to the first name section until the campaign state ends at `end`.
void FillNamesUntilStateEndsAt(TSmallGame& game, std::size_t end)
{
    TEFile& e = game.efile;
    // 10649 is the length of the campaign state, so the sum is the offset at which it ends. Each
    // name added moves the state back by 4 bytes and the name's length, and the loop goes on until
    // the end is reached.
    while (CampaignStateOffset(e) + 10649 < end) {
        const std::size_t room = end - (CampaignStateOffset(e) + 10649);
        ASSERT_GE(room, 4u);
        // An entry takes 4 + length bytes; never leave less room than one entry needs.
        e.names1.push_back(std::string(room >= 28 ? 20 : room <= 24 ? room - 4 : 12, 'n'));
    }
    // Also catches a game whose state ended past `end` before any name was added, which the loop
    // passes over without a word.
    ASSERT_EQ(CampaignStateOffset(e) + 10649, end);
}

std::vector<std::string> GameFiles()
{
    // The files a usual run of the small game reads and whose loss must end it. OPENING.txt is
    // left out because a case below shows that the report does without it.
    return {kEFile, "equip97.eqp", "equip97.txt", "gui97.txt", "SCENARIO/CAMPAIGN.CAM", "SCENARIO/RIVER.txt"};
}

std::string NameOf(const std::string& file)
{
    // For a name without '/', rfind gives npos, and npos + 1 wraps to 0, so the whole name comes
    // back.
    return file.substr(file.rfind('/') + 1);
}

// Builds the list of cases; nothing is written here, as the hooks run later in each test. Hooks
// that use a local capture it by value, because the locals are gone by then. Offsets are worked
// out from an unchanged small game, so they hold for cases whose changeGame is empty.
std::vector<TCase> Cases()
{
    const TSmallGame small = TSmallGame::Make();
    const std::size_t state = CampaignStateOffset(small.efile);  // 23518
    // The state begins right behind the last unit, and a unit takes 65 bytes: 23518 - 195 = 23323
    // is where the first of the three units begins.
    const std::size_t units = state - 3 * 65;
    std::vector<TCase> cases;
    const auto add = [&cases](TCase c) { cases.push_back(std::move(c)); };

    add({"the small game as it is", {}, {}, {}, ReportsAsUsual()});

    // Each game file missing, a folder in its place, a pipe in its place, empty.
    const std::map<std::string, TExpected> whenEmpty = {
        {kEFile, Fails("GAME01.SAV", "the e-file is empty")},
        {"equip97.eqp", Fails("equip97.eqp", "too short for its record count")},
        {"equip97.txt", Fails("equip97.txt", "has no line 2")},
        {"gui97.txt", Fails("gui97.txt", "has no line 1")},
        {"SCENARIO/CAMPAIGN.CAM", Fails("CAMPAIGN.CAM", "the current scenario is scenario 0")},
        {"SCENARIO/RIVER.txt", Fails("RIVER.txt", "has no line 0")},
    };
    // Every file gets the same set of cases. A file added to GameFiles needs an entry in whenEmpty
    // too, or at() throws while the list is being built.
    for (const std::string& file : GameFiles()) {
        add({file + " is missing",
             {},
             [file](TInstallation& i, const TSmallGame&) { i.files.erase(file); },
             {},
             Fails(NameOf(file), "cannot be opened")});
        // The file is first taken out of the installation, or WriteTo would put it where the
        // folder is to stand. No reason is asked for here, just a cause that names the file.
        add({file + " is a folder",
             {},
             [file](TInstallation& i, const TSmallGame&) { i.files.erase(file); },
             [file](const fs::path& root) { fs::create_directories(root / file); },
             Fails(NameOf(file))});
#ifndef _WIN32
        // A pipe that nobody writes to: the run must not wait for it.
        add({file + " is a pipe",
             {},
             [file](TInstallation& i, const TSmallGame&) { i.files.erase(file); },
             [file](const fs::path& root) { ASSERT_EQ(::mkfifo((root / file).c_str(), 0644), 0); },
             Fails(NameOf(file), "is not a regular file")});
#endif
        // An empty file can be opened, so the cause comes from whoever reads it and differs from
        // file to file. Hence the table above instead of one shared text.
        add({file + " is empty", {}, CutTo(file, 0), {}, whenEmpty.at(file)});
    }
    // The folder is renamed on disk, so all other game files are in place and complete. The cause
    // must still name the e-file, which shows that it is opened ahead of them.
    add({"the save's folder is missing (a typo in its name), named before any game file",
         {},
         {},
         [](const fs::path& root) { fs::rename(root / "SAVE", root / "SAVES"); },
         Fails("GAME01.SAV", "cannot be opened: ")});
#ifndef _WIN32
    // With the name stored in capitals, opening "equip97.txt" as spelled fails where case counts,
    // and the listing is what could find the other spelling. Taking the right to list from the
    // folder makes that step fail, and the cause has to say so instead of calling the file
    // missing.
    add({"the game's folder cannot be listed, and equip97.txt is stored as EQUIP97.TXT",
         {},
         [](TInstallation& i, const TSmallGame&) {
             i.files["EQUIP97.TXT"] = i.files.at("equip97.txt");
             i.files.erase("equip97.txt");
         },
         {},
         Fails("equip97.txt", "cannot be listed: Permission denied"),
         kAllColumns,
         true,
         // While the program runs, entered and never listed by anyone but root: the
         // caller, or the unprivileged user that root runs the case as.
         [](const fs::path& root) {
             // These rights are 0311: others may pass through the folder to a name they know but
             // may not read its list. Rights of this kind do not bind root, which is why the case
             // is marked unprivileged.
             fs::permissions(root, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec |
                                       fs::perms::others_exec);
         },
         [](const fs::path& root) {
             // Back to 0755, so that the snapshot after the run can list the folder.
             fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
         }});
#endif
    // The nation names are needed for the nation column alone. With just --name given, the empty
    // file does no harm, and the expected line has neither a nation nor the fields of the other
    // options.
    add({"gui97.txt is empty and no nation is asked for",
         {},
         CutTo("gui97.txt", 0),
         {},
         Reports({"Rifle Squad ; Rifle Squad ; 10 bars ; 120 exp. ;      ;  ; 120 pp "}),
         {"--name"}});
    // The current scenario's name comes from the e-file, so the text file of scenario 0 is not
    // needed as long as no outcome leads back to it.
    add({"the text of a scenario that no outcome leads to is missing",
         {},
         [](TInstallation& i, const TSmallGame&) { i.files.erase("SCENARIO/OPENING.txt"); },
         {},
         ReportsAsUsual()});

    // The e-file cut short at each boundary of its reader: bytes past the end read as
    // zero, so every cut before the campaign file's name leaves that name empty, and the
    // cause says that the file is too short.
    for (const std::size_t size : {std::size_t{1}, std::size_t{306}, std::size_t{702}, std::size_t{11728},
                                   std::size_t{12604}, std::size_t{23303}})
        add({"the e-file cut short at " + std::to_string(size),
             {},
             CutTo(kEFile, size),
             {},
             Fails("GAME01.SAV", "the e-file holds only " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                                     ", fewer than a saved game's fixed part")});
    // These cuts lie in the part of varying length. The first name section starts at 23304: 2
    // bytes of count and 13 for its one entry (4 + 9 for "Grey Wolf") end at 23319. The campaign
    // file's name begins 2 bytes into the state, at 23520, which is the last cut here, so every
    // one of them leaves the name empty.
    for (const std::size_t size : {std::size_t{23304}, std::size_t{23306}, std::size_t{23310}, std::size_t{23319},
                                   units - 1, units, units + 65, units + 100, state, state + 2})
        add({"the e-file cut short at " + std::to_string(size),
             {},
             CutTo(kEFile, size),
             {},
             Fails("GAME01.SAV",
                   "the e-file holds only " + std::to_string(size) + " bytes and ends before its campaign file name")});
    // Six bytes of CAMPAIGN.CAM survive and the rest reads as zero, so the name is "CAMPAI". That
    // is a plain file name and passes the name check; the run then fails because no such file
    // exists.
    add({"the e-file cut short inside the campaign file's name",
         {},
         CutTo(kEFile, state + 2 + 6),
         {},
         Fails("CAMPAI", "cannot be opened")});
    const std::string noScenarioName = "Current scenario: ; VH prestige is 80; All hex prestige is 160";
    // The first cut falls right behind the 12 characters of the campaign file's name, whose end is
    // then a zero read past the file. The name of scenario 0 begins at state + 649, so a cut there
    // loses it whole, and a cut 5 bytes later leaves "Openi" of "Opening Moves".
    for (const std::size_t size : {state + 2 + 12, state + 23, state + 27 + 1, state + 649, state + 649 + 5})
        add({"the e-file cut short at " + std::to_string(size) + ", inside the campaign state",
             {},
             CutTo(kEFile, size),
             {},
             Reports({size == state + 649 + 5 ? "Current scenario: Openi; VH prestige is 80; All hex prestige is 160"
                                              : noScenarioName,
                      "Total army value 300 Current prestige is 1234", kBvLine})});
    // The state ends at 23518 + 10649 = 34167. A file cut there lacks nothing the report needs, so
    // this marks the shortest e-file with the usual result.
    add({"the e-file cut short right after its campaign state",
         {},
         CutTo(kEFile, state + 10649),
         {},
         ReportsAsUsual()});
    // The noise is 0xFF and not zero, because bytes past the end read as zero and a reader that
    // ran on into zeros would go unnoticed.
    add({"an e-file with 200000 bytes of noise after its campaign state",
         {},
         Append(kEFile, 200000, 0xFF),
         {},
         ReportsAsUsual()});

    // The e-file's limits.
    add({"the first name section holding 10002 entries",
         {},
         Patch16(kEFile, 23304, 10002),
         {},
         Fails("GAME01.SAV", "10002 entries, more than 10001")});
    // The second section starts behind the first one's count and its single entry: 23304 + 2 + 13
    // = 23319.
    add({"the second name section holding 10002 entries",
         {},
         Patch16(kEFile, 23304 + 2 + 13, 10002),
         {},
         Fails("GAME01.SAV", "10002 entries, more than 10001")});
    // The largest count allowed. The first entry keeps its name and the 10000 new ones take 5
    // bytes each, so the state ends at 84167, still below the 100000 bytes that limit it. The case
    // thus tests the count and not the size.
    add({"the first name section holding 10001 entries",
         [](TSmallGame& g) { g.efile.names1.resize(10001, "x"); },
         {},
         {},
         ReportsAsUsual()});
    // One character more than the limit; the case after it holds a name of exactly 20, so the pair
    // fixes the limit from both sides.
    add({"a name of 21 characters",
         [](TSmallGame& g) { g.efile.names1[0] = std::string(21, 'w'); },
         {},
         {},
         Fails("GAME01.SAV", "21 characters long, more than 20")});
    add({"a name of 20 characters",
         [](TSmallGame& g) { g.efile.names1[0] = "Twenty Characters Ok"; },
         {},
         {},
         Reports({TankLineWithName("Twenty Characters Ok")})});
    add({"1001 units",
         [](TSmallGame& g) { RifleSquads(g, 1001); },
         {},
         {},
         Fails("GAME01.SAV", "the unit count 1001 is above 1000")});
    // The largest count allowed. All units are copies of the rifle squad at 120 pp each, so the
    // total is 1000 * 120 = 120000.
    add({"1000 units",
         [](TSmallGame& g) { RifleSquads(g, 1000); },
         {},
         {},
         Reports({"Total army value 120000 Current prestige is 1234", kBvLine})});
    add({"a campaign state that ends at offset 100000",
         [](TSmallGame& g) {
             // The units come first because they move the state: 23323 + 65000 + 10649 = 98972.
             // That leaves 1028 bytes to fill, which takes 42 names of 20 characters (24 bytes
             // each) and one of 16 for the last 20 bytes. Filling names before adding units would
             // overshoot the end.
             RifleSquads(g, 1000);
             FillNamesUntilStateEndsAt(g, 100000);
         },
         Append(kEFile, 5000, 0xFF),
         {},
         Reports({"Total army value 120000 Current prestige is 1234", kBvLine})});
    // One byte longer than the case before, 1029 bytes of names instead of 1028, and the run must
    // refuse it. Together they show that a state may end at 100000 itself.
    add({"a campaign state that ends at offset 100001",
         [](TSmallGame& g) {
             RifleSquads(g, 1000);
             FillNamesUntilStateEndsAt(g, 100001);
         },
         {},
         {},
         Fails("GAME01.SAV", "runs past the 100000 bytes")});
    // Scenarios count from 0, so 49 is the last and 50 the first number to refuse. The cause names
    // the e-file, which holds the number, and not the campaign.
    add({"the current scenario 50",
         [](TSmallGame& g) { g.efile.scenario = 50; },
         {},
         {},
         Fails("GAME01.SAV", "the current scenario 50 is past the 50 scenarios")});
    add({"the current scenario 65535",
         [](TSmallGame& g) { g.efile.scenario = 65535; },
         {},
         {},
         Fails("GAME01.SAV", "the current scenario 65535")});
    add({"the current scenario 49 of a campaign of 50",
         [](TSmallGame& g) {
             // The campaign has to grow as well, since a scenario number within the e-file's limit
             // would still fail if the campaign file had no record for it.
             g.scenarios.resize(50);
             g.efile.scenario = 49;
             g.efile.scenarioNames[49] = "Last Stand";
             // Branch 1 is the one shown as "V". Giving it the win alone sets it apart from "BV",
             // which stays a loss, so a mix-up of the two would show.
             g.scenarios[49].branches[1] = TBranch{254, 0, 255};
         },
         {},
         {},
         Reports({"Current scenario: Last Stand; VH prestige is 80; All hex prestige is 160",
                  "Total army value 300 Current prestige is 1234", "BV: Loss; turn prestige: 100",
                  "V: Win; turn prestige: 330"})});
    // 253 and 65535 lie around the special value 254, which means a win, and 50 is the first
    // number past the scenarios. None of them may be taken for an ending or for a record.
    for (const std::uint16_t next : {std::uint16_t{50}, std::uint16_t{253}, std::uint16_t{65535}})
        add({"a next scenario " + std::to_string(next),
             [next](TSmallGame& g) {
                 g.scenarios[0].branches[0] = TBranch{next, 0, 255};
             },
             {},
             {},
             Fails("CAMPAIGN.CAM", "the next scenario is scenario " + std::to_string(next))});
    add({"a next scenario 49 of a campaign of 50",
         [](TSmallGame& g) {
             g.scenarios.resize(50);
             // The scenario is named FINALE.SCN while its title is read from FINALE.txt: the same
             // name with another ending. The cap of 4900 shows that record 49 itself was used.
             g.scenarios[49].fileName = "FINALE.SCN";
             g.scenarios[49].cap = 4900;
             g.scenarioTexts["FINALE.txt"] = "The Finale\r\n";
             g.scenarios[0].branches[0] = TBranch{49, 0, 255};
         },
         {},
         {},
         Reports({"BV: 700; The Finale; cap 4900; turn prestige: 100"})});
    add({"a next scenario 254, the end in a win",
         [](TSmallGame& g) {
             g.scenarios[0].branches[0] = TBranch{254, 0, 255};
         },
         {},
         {},
         Reports({kCurrentLine, "Total army value 300 Current prestige is 1234", "BV: Win; turn prestige: 100"})});
    add({"the last flag inside the campaign state, set",
         [](TSmallGame& g) {
             // A branch holds the next scenario, a flag's number and what comes instead when that
             // flag is clear. 254 shows as a win and 255 as a loss, so the outcome line tells how
             // the flag was read.
             g.scenarios[0].branches[0] = TBranch{254, 10621, 255};
             // Flag 10621 is the last byte of the state: the flags begin 27 bytes into it, and 27
             // + 10621 = 10648 is the last offset below 10649.
             g.efile.flags[10621] = 1;
         },
         {},
         {},
         Reports({"BV: Win; turn prestige: 100"})});
    // 27 + 10622 = 10649 is the first byte behind the state. It is set in the file, so "Loss" can
    // come only from the limit being kept and not from the byte happening to be zero.
    add({"a flag just past the campaign state, whose byte is set, reads as clear",
         [](TSmallGame& g) {
             g.scenarios[0].branches[0] = TBranch{254, 10622, 255};
             g.efile.flags[10622] = 1;
         },
         {},
         {},
         Reports({"BV: Loss; turn prestige: 100"})});
    add({"flag 65535 reads as clear",
         [](TSmallGame& g) {
             // The value for a clear flag is 1 here in place of 255, so the branch leads on to
             // scenario 1 and gives the usual BV line. A flag number this large must take the same
             // way as any clear one.
             g.scenarios[0].branches[0] = TBranch{254, 65535, 1};
         },
         {},
         {},
         Reports({kBvLine})});
    add({"turn limits past turn 185 add nothing for the turns past it",
         [](TSmallGame& g) {
             // One limit at the last turn that has prestige, one just past it and one at the
             // largest byte value. All three outcomes must show the same sum of 1657.
             g.efile.turnLimits = {185, 186, 255};
             // Gives the last turn an amount of its own, so that a loop ending one turn early
             // would change the sum.
             g.efile.turnPrestige[185] = 7;
             // Turn 186 would take the byte of the first hex cell.
             g.efile.hexCells[0].byte0 = 0xE0;
         },
         {},
         {},
         Reports({"BV: 700; River Line; cap 1500; turn prestige: 1657",
                  "V: 500; River Line; cap 1500; turn prestige: 1657",
                  "TV: 300; Hill Country; cap 900; turn prestige: 1657", "Ls: Loss; turn prestige: 1657"})});
    // The changed record is the tank's. Neither value has a class name, so an empty line stands
    // where the header would, and the tank's line is expected right after it, behind the infantry.
    for (const std::uint8_t unitClass : {std::uint8_t{23}, std::uint8_t{255}})
        add({"a unit class of " + std::to_string(unitClass) + " sorts by its own value under an empty header",
             [unitClass](TSmallGame& g) { g.equipment[1].unitClass = unitClass; },
             {},
             {},
             Reports({"Infantry", kRifleLine, "", "", kTankLine, "",
                      "Killed:  AD 1  ;  AT 2  ;  ATY 0  ;  INF 3  ;  "
                      "REC 0  ;  TK 0  ;  FTR 4  ;  TB 0"})});
    add({"an equipment id and a transport id of 10001 read as an all-zero record",
         [](TSmallGame& g) {
             // Line numbers count from 0 and equal the equipment id. 10001 lines cover ids 0 to
             // 10000, and the line pushed next is number 10001. The name is therefore found
             // although the id has no record, and the zero record gives the class "none" and a
             // cost of 0. The nation column is left out, as it would fail: see the next case.
             g.equipNames.resize(10001, "-");
             g.equipNames.push_back("Ghost Rider");
             g.efile.units[0].equipId = 10001;
             g.efile.units[0].transportId = 10001;
         },
         {},
         {},
         Reports(
             {"", "none", "Ghost Rider ; Ghost Rider (Ghost Rider) ; 10 bars ; 120 exp. ;      ; 1 killed ;  ; 0 pp "}),
         {"--name", "--killed"}});
    // Nations count from 1 and the lines of gui97.txt from 0, so the line is the nation less one.
    // The zero record has nation 0, hence line -1, which must be reported as missing and not read.
    add({"an equipment id of 10001 has no nation",
         [](TSmallGame& g) {
             g.equipNames.resize(10002, "-");
             g.efile.units[0].equipId = 10001;
         },
         {},
         {},
         Fails("gui97.txt", "has no line -1")});
    add({"an equipment id without a line in equip97.txt",
         [](TSmallGame& g) { g.efile.units[0].equipId = 5; },
         {},
         {},
         Fails("equip97.txt", "has no line 5")});
    // Slots count from 0 and the section has one entry, so slot 1 is the first past its end. The
    // unit is shown with an empty name, and the run does not fail.
    for (const std::uint16_t slot : {std::uint16_t{1}, std::uint16_t{10001}, std::uint16_t{65535}})
        add({"a name slot of " + std::to_string(slot) + ", past the section's one entry",
             [slot](TSmallGame& g) { g.efile.units[1].nameSlot = slot; },
             {},
             {},
             Reports({TankLineWithName("")})});
    // 60 is the last record there is, so 61 is the first past the end and 255 the largest a byte
    // can hold. The ability field stays empty; the rest of the line is as usual.
    for (const std::uint8_t record : {std::uint8_t{61}, std::uint8_t{255}})
        add({"an ability record of " + std::to_string(record),
             [record](TSmallGame& g) { g.efile.units[1].abilityRecord = record; },
             {},
             {},
             Reports({"*** Grey Wolf ; Lancer Mk2 (Hauler 3t) ; 12 bars ; 0 exp. ;  ; Brennmark ; 13 str. ; 5 killed "
                      ";  ; 0 pp "})});
    add({"ability record 60",
         [](TSmallGame& g) {
             g.efile.units[1].abilityRecord = 60;
             // Records count from 1, so record 60 is element 59, the last one. Its number 12 shows
             // as "First Strike".
             g.efile.abilityNumbers[59] = 12;
         },
         {},
         {},
         Reports({"*** Grey Wolf ; Lancer Mk2 (Hauler 3t) ; 12 bars ; 0 exp. ; First Strike ; Brennmark ; 13 str. ; "
                  "5 killed ;  ; 0 pp "})});

    // equip97.eqp: cut short, over its limits.
    const std::size_t eqpSize = 2 + 73 * small.equipment.size();
    // The file is a count of 2 bytes and records of 73 bytes, so the small game's four records
    // need 2 + 292 = 294. A single byte does not even hold the count and gets another cause; the
    // other cuts fall behind the count, behind one record and one byte before the end.
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{2 + 73}, eqpSize - 1})
        add({"equip97.eqp cut short at " + std::to_string(size),
             {},
             CutTo("equip97.eqp", size),
             {},
             Fails("equip97.eqp", size < 2 ? "too short" : "records need " + std::to_string(eqpSize))});
    add({"equip97.eqp with bytes after its last record", {}, Append("equip97.eqp", 100, 0xFF), {}, ReportsAsUsual()});
    // Just the count is changed, and the file is far too short for it. The cause must be the limit
    // nevertheless, which shows that the limit is checked ahead of the length.
    add({"equip97.eqp announcing 10002 records",
         {},
         Patch16("equip97.eqp", 0, 10002),
         {},
         Fails("equip97.eqp", "record count 10002 is above 10001")});
    add({"equip97.eqp holding 10001 records, ids 0 to 10000",
         [](TSmallGame& g) {
             // Ids 5 to 10000 are 9996 records; with the small game's four and the one for id 0
             // that makes 10001, the largest count allowed.
             for (std::uint16_t id = 5; id <= 10000; ++id)
                 g.equipment.push_back({id, 3, 1, 0});
             g.equipment.push_back({0, 0, 0, 0});
         },
         {},
         {},
         ReportsAsUsual()});
    // The new record follows four others, and records count from 0 in the message, so it is record
    // 4. The number of records is small here: it is the id that is over its limit.
    add({"equip97.eqp with a record id of 10001",
         [](TSmallGame& g) {
             g.equipment.push_back({10001, 1, 1, 0x40000000});
         },
         {},
         {},
         Fails("equip97.eqp", "record 4 has the id 10001, above 10000")});
    add({"equip97.eqp with a record id of 10000",
         [](TSmallGame& g) {
             g.equipment.push_back({10000, 1, 1, 0x40000000});
         },
         {},
         {},
         ReportsAsUsual()});

    // The text lists cut short.
    add({"equip97.txt cut short before its last line",
         {},
         CutTo("equip97.txt", 44),
         {},
         Fails("equip97.txt", "has no line 4")});
    // The last line begins at byte 44, so 51 bytes leave the 7 characters "Field G". A last line
    // without CR LF counts as a line, and its text is used as it is.
    add({"equip97.txt cut short inside its last line",
         {},
         CutTo("equip97.txt", 51),
         {},
         Reports({"Field G ; Field G ; 9 bars ; 250 exp. ;      ; Calvonia ;      ;      ;  ; 180 pp "})});
    // 44 + 12 for "Field Gun 75" + 1 for the CR is 57. The lone CR must not become part of the
    // name.
    add({"equip97.txt cut short between the CR and LF of its last line",
         {},
         CutTo("equip97.txt", 57),
         {},
         Reports({kGunLine})});
    add({"equip97.txt with a NUL byte in its second line",
         [](TSmallGame& g) { g.equipNames[1] = std::string("Rifle\0Squad", 11); },
         {},
         {},
         Fails("equip97.txt", "has no line 2")});
    add({"gui97.txt cut short before its third line",
         {},
         CutTo("gui97.txt", 20),
         {},
         Fails("gui97.txt", "has no line 2")});

    // The campaign file cut short at its record boundaries, and longer than its image.
    for (const std::size_t size : {std::size_t{43}, std::size_t{44}, std::size_t{44 + 636 - 1}})
        add({"the campaign file cut short at " + std::to_string(size),
             {},
             CutTo("SCENARIO/CAMPAIGN.CAM", size),
             {},
             Fails("CAMPAIGN.CAM", "the current scenario is scenario 0, whose record ends past")});
    // The file is a head of 44 bytes and records of 636. At 680 bytes scenario 0 is whole and
    // scenario 1 has nothing; at 1315 scenario 1 lacks its last byte. Both must fail alike, with a
    // cause that tells which step asked for the record.
    for (const std::size_t size : {std::size_t{44 + 636}, std::size_t{44 + 2 * 636 - 1}})
        add({"the campaign file cut short at " + std::to_string(size),
             {},
             CutTo("SCENARIO/CAMPAIGN.CAM", size),
             {},
             Fails("CAMPAIGN.CAM", "the next scenario is scenario 1, whose record ends past")});
    // The same for scenario 2, from 1316 bytes, where its record begins, up to 1951, one byte
    // short of its end.
    for (const std::size_t size : {std::size_t{44 + 2 * 636}, std::size_t{44 + 3 * 636 - 1}})
        add({"the campaign file cut short at " + std::to_string(size),
             {},
             CutTo("SCENARIO/CAMPAIGN.CAM", size),
             {},
             Fails("CAMPAIGN.CAM", "the next scenario is scenario 2, whose record ends past")});
    add({"a campaign file longer than its image",
         {},
         Append("SCENARIO/CAMPAIGN.CAM", 100000, 0xFF),
         {},
         ReportsAsUsual()});

    // A scenario text cut short or beginning oddly.
    add({"a scenario text cut short inside its title",
         {},
         CutTo("SCENARIO/RIVER.txt", 5),
         {},
         Reports({"BV: 700; River; cap 1500; turn prestige: 100"})});
    // An empty first line is still a line: the title is empty and the report goes through. Compare
    // the next case, where there is no line at all.
    add({"a scenario text that begins with a line break",
         [](TSmallGame& g) { g.scenarioTexts["RIVER.txt"] = "\r\nRiver Line\r\n"; },
         {},
         {},
         Reports({"BV: 700; ; cap 1500; turn prestige: 100"})});
    add({"a scenario text that begins with a NUL byte",
         [](TSmallGame& g) { g.scenarioTexts["RIVER.txt"] = std::string("\0River Line\r\n", 13); },
         {},
         {},
         Fails("RIVER.txt", "has no line 0")});

    // Names that are not plain file names.
    struct TUnsafe {
        std::string name;
        // Where it is set, the campaign is also stored under this very name, so that opening it
        // would succeed. The run can then fail through the check of the name alone.
        bool decoy;  // also a valid file name on this system
    };
#ifdef _WIN32
    constexpr bool kDecoys = false;
#else
    constexpr bool kDecoys = true;
#endif
    // Three kinds stand here: names that lead out of the folder or into another one, names with a
    // backslash or a drive colon, and the device names of Windows. The device names come in mixed
    // case, with an ending, and with a space or a dot behind them, because Windows takes those for
    // the device too. They are refused on every system, so the result does not depend on where the
    // program runs.
    const std::vector<TUnsafe> unsafe = {{"../CAMPAIGN.CAM", false},
                                         {"SUB/CAMPAIGN.CAM", false},
                                         {"a\\b", kDecoys},
                                         {"..\\CAMPAIGN.CAM", false},
                                         {"C:x", kDecoys},
                                         {"C:", kDecoys},
                                         {"..", false},
                                         {".", false},
                                         {"CON", kDecoys},
                                         {"con", kDecoys},
                                         {"nul.txt", kDecoys},
                                         {"COM1", kDecoys},
                                         {"com9.cam", kDecoys},
                                         {"LPT9.x", kDecoys},
                                         {"lPt1", kDecoys},
                                         {"Aux.CAM", kDecoys},
                                         {"PRN", kDecoys},
                                         {"COM0", kDecoys},
                                         {"lpt0.scn", kDecoys},
                                         {"CON ", kDecoys},
                                         {"AUX .CAM", kDecoys},
                                         {"NUL.", kDecoys},
                                         {"CONIN$", kDecoys},
                                         {"conout$.cam", kDecoys},
                                         {"COM\xB9", kDecoys},
                                         {"LPT\xB3.CAM", kDecoys}};
    for (const TUnsafe& u : unsafe) {
        add({"the campaign file name \"" + u.name + "\"",
             {},
             CampaignNamed(u.name, u.decoy),
             {},
             Fails("GAME01.SAV", "the campaign file name \"" + u.name + "\"")});
        // Scenario 1 is the one the usual outcomes lead to, so its file name is sure to be looked
        // at. The cause names the campaign file, which holds the name.
        add({"the scenario file name \"" + u.name + "\"",
             [u](TSmallGame& g) { g.scenarios[1].fileName = u.name; },
             {},
             {},
             Fails("CAMPAIGN.CAM", "the file name \"" + u.name + "\" of scenario 1")});
    }
    // Near misses of the device names: a longer word, a number of two digits, the device name as
    // the ending, a letter where the digit would be. They must pass, and CampaignNamed stores the
    // campaign under each so that the run can succeed.
    std::vector<std::string> plainNames = {"CONSOLE.CAM", "LPT10", "x.CON", "COMA"};
#ifndef _WIN32
    // Names that Windows itself would not keep as they are.
    plainNames.insert(plainNames.end(), {"..."});
#endif
    for (const std::string& plain : plainNames)
        add({"the campaign file name \"" + plain + "\", a plain name",
             {},
             CampaignNamed(plain, true),
             {},
             ReportsAsUsual()});

    // Control bytes inside names are written as spaces.
    add({"a unit name with NUL, CR and LF bytes",
         [](TSmallGame& g) { g.efile.names1[0] = std::string("Gr\0y\rWo\nf", 9); },
         {},
         {},
         Reports({TankLineWithName("Gr y Wo f")})});
    // CR and LF inside a name would break the report's line in two; each must come out as one
    // space.
    add({"a current scenario name with CR and LF bytes",
         [](TSmallGame& g) { g.efile.scenarioNames[0] = "Open\ring\nMoves"; },
         {},
         {},
         Reports({"Current scenario: Open ing Moves; VH prestige is 80; All hex prestige is 160"})});
    // Here the NUL ends the name, whereas in the unit name above it became a space.
    add({"a current scenario name that a NUL byte ends",
         [](TSmallGame& g) { g.efile.scenarioNames[0] = std::string("Open\0ing", 8); },
         {},
         {},
         Reports({"Current scenario: Open; VH prestige is 80; All hex prestige is 160"})});
    return cases;
}

// Every entry under the game folder: kind, bytes and modification time.
struct TEntry {
    fs::file_type type;
    std::string bytes;
    // Stays at its default for links and pipes, which are compared by kind alone.
    fs::file_time_type modified;
    bool operator==(const TEntry&) const = default;
};

std::map<std::string, TEntry> Snapshot(const fs::path& root)
{
    // The root itself is not an entry, so a change to its own time or rights does not show. The
    // walk does not go into linked folders, and the root and its folders must be listable, or the
    // iterator throws.
    std::map<std::string, TEntry> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        TEntry e{entry.symlink_status().type(), {}, {}};
        // symlink_status tells the entry's own kind. Reading through a link would record some
        // other file, and reading a pipe that nobody writes to would hang the test.
        if (e.type == fs::file_type::regular) {
            e.bytes = tarvik::testing::ReadWholeFile(entry.path());
        }
        if (e.type == fs::file_type::regular || e.type == fs::file_type::directory)
            e.modified = fs::last_write_time(entry.path());
        // Lexically: fs::relative would follow a link to the file it leads to.
        entries[entry.path().lexically_relative(root).generic_string()] = std::move(e);
    }
    return entries;
}

// The entries that two snapshots do not share alike.
std::string Differences(const std::map<std::string, TEntry>& before, const std::map<std::string, TEntry>& after)
{
    std::string names;
    // Entries changed or gone are listed by name alone; those that exist only afterwards get
    // "(new)". Two equal snapshots give an empty text.
    for (const auto& [name, entry] : before)
        if (after.count(name) == 0 || !(after.at(name) == entry))
            names += name + " ";
    for (const auto& [name, entry] : after)
        if (before.count(name) == 0)
            names += name + " (new) ";
    return names;
}

bool HoldsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    if (wanted.size() > lines.size())
        return false;
    // The wanted lines must form one unbroken run; a line between them makes the match fail. An
    // empty `wanted` matches at once. The size check above keeps std::equal inside `lines`.
    for (std::size_t start = 0; start + wanted.size() <= lines.size(); ++start)
        if (std::equal(wanted.begin(), wanted.end(), lines.begin() + static_cast<std::ptrdiff_t>(start)))
            return true;
    return false;
}

// A case's name for ctest: its number, then its words with every other character as "_".
template <typename T>
std::string CaseName(const ::testing::TestParamInfo<T>& info)
{
    // gtest takes letters, digits and underscores in these names and wants each to be unique.
    // Different descriptions can become alike once their signs are replaced, so the index in front
    // keeps them apart.
    std::string name = (info.index < 10 ? "0" : "") + std::to_string(info.index) + "_";
    for (char c : info.param.what)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Each case in a scratch folder of its own, so that the cases can run side by side and
// one that fails hides no other.
class BadGameFile : public ::testing::TestWithParam<TCase> {};

TEST_P(BadGameFile, EndsInItsDecidedResultAndNoGameFileIsTouched)
{
    const TCase& c = GetParam();
    // Declared before everything that lies in it, so the folder outlives the inner block and all
    // that block still has to undo.
    const tarvik::testing::TCaseRoom room("matrix", TARVIK_REPORT_PATH, c.unprivileged);
    if (!room.Ready()) {
        // A machine without such a user fails the case rather than skipping it, so that the
        // missing check does not go unseen.
        ADD_FAILURE() << "no unprivileged user to run the case as";
        return;
    }
    const std::string& program = room.Program();
    const std::function<void()>& asUser = room.AsUser();
    {
        const fs::path& root = room.Path();
        const fs::path output = root / "output";
        const fs::path game = root / "game";
        fs::create_directories(output);

        // From here the order is fixed: describe the game, change the description, turn it into
        // bytes, change the bytes, write them, change the disk. Each hook relies on the form the
        // step before it produced.
        TSmallGame small = TSmallGame::Make();
        if (c.changeGame)
            c.changeGame(small);
        TInstallation installation = small.Install(kEFile);
        if (c.changeFiles)
            c.changeFiles(installation, small);
        installation.WriteTo(game);
        // A case may have taken the e-file out of the installation, and a pipe can be made at its
        // path only if the folder exists. changeDisk comes after this because one case renames the
        // folder.
        fs::create_directories(game / "SAVE");
        if (c.changeDisk)
            c.changeDisk(game);
        // An ASSERT in a hook returns from the hook and not from this test. Without the question
        // here the program would run on a game that was only half set up.
        if (::testing::Test::HasFatalFailure())
            return;
        // Back-dated, so that any write would show in the modification time.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(30 * 24);
        // Links are passed over because last_write_time would follow them and change the file they
        // lead to. The snapshot has to come after this loop, as it records the times set here.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
            if (entry.symlink_status().type() == fs::file_type::regular)
                fs::last_write_time(entry.path(), past);
        const auto before = Snapshot(game);

        std::vector<std::string> args = c.options;
        args.push_back((game / kEFile).make_preferred().string());
        // Declared outside the block so that the result outlives it, while the block's end has
        // already undone whileRunning's change.
        TChildResult result;
        {
            // Its destructor calls `undo` even if RunChild throws. It is made before whileRunning
            // is called, so that a change that got halfway is taken back too.
            struct TWhileRunning {
                const TCase& c;
                fs::path game;
                ~TWhileRunning()
                {
                    if (c.undo)
                        c.undo(game);
                }
            } whileRunning{c, game};
            if (c.whileRunning)
                c.whileRunning(game);
            result = RunChild(program, args, output, asUser);
        }

        const std::vector<std::string> out = SplitLines(result.out);
        const std::vector<std::string> err = SplitLines(result.err);
        // Fatal, because the checks below read the output in one of two ways, depending on the
        // exit code, and would only add noise after a wrong one.
        ASSERT_EQ(result.exitCode, c.expected.exitCode) << "stdout:\n" << result.out << "stderr:\n" << result.err;
        if (c.expected.exitCode == 0) {
            EXPECT_TRUE(HoldsInOrder(out, c.expected.lines)) << "stdout:\n" << result.out;
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.out, "");
            // Exactly two lines are allowed, the fixed message and the cause. The ASSERT also
            // guards err[0] and err[1] below.
            ASSERT_EQ(err.size(), 2u) << result.err;
            EXPECT_EQ(err[0], "Error! Check your e-file!");
            // The colon and space are part of the search, so the file name has to stand where the
            // cause names its file. "CAMPAI" would not be found in "CAMPAIGN.CAM: ".
            EXPECT_NE(err[1].find(c.expected.causeFile + ": "), std::string::npos) << err[1];
            EXPECT_NE(err[1].find(c.expected.causeText), std::string::npos) << err[1];
        }
        EXPECT_TRUE(Snapshot(game) == before) << "a game file was changed";
    }
}

// gtest finds this through the type's namespace and prints the case's words where it would
// otherwise dump the bytes of the struct. It must be declared before the suite is instantiated.
void PrintTo(const TCase& c, std::ostream* out)
{
    *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(BadInputMatrix, BadGameFile, ::testing::ValuesIn(Cases()), CaseName<TCase>);

// The command line and the standard descriptors: an empty e-file argument, a current
// folder that was deleted, and a stdout that cannot take the report. The CSV file, when
// asked for, is still saved whole wherever the report is not written.
struct TCommandCase {
    std::string what;
    std::vector<std::string> args;  // "EFILE", "CSV": the e-file's and the CSV file's full paths
    std::function<void(TSmallGame&)> changeGame;
    // Runs in the child, where a gtest check could not report to the parent. A step that fails
    // there ends the child with an exit code that no case expects.
    std::function<void(const fs::path& output)> inChild;  // in the child, before the program starts
    int exitCode;
    // Each entry is compared as the beginning of its line, so an empty one accepts any line. The
    // number of lines is checked as well, unless moreErrLines is set.
    std::vector<std::string> errLines;  // how stderr's lines begin, all of them
    bool csvSaved = false;
    bool moreErrLines = false;  // the usage text follows
};

#ifndef _WIN32
// stdout a pipe whose reading end is closed; with SIGPIPE ignored a write fails with EPIPE.
void StdoutToAPipeNobodyReads(bool ignoreSigpipe)
{
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], 1) != 1)
        ::_exit(125);
    ::close(ends[0]);
    ::close(ends[1]);
    // An ignored signal stays ignored when the child becomes the program, whereas a handler would
    // be reset. Without this the first write ends the program by the signal, which is what the
    // other case wants.
    if (ignoreSigpipe)
        ::signal(SIGPIPE, SIG_IGN);
}

// stdout a file in the scratch folder that is already at the size limit of the process:
// a write to it fails with EFBIG (SIGXFSZ ignored), while a small CSV file still fits.
void StdoutAtTheFileSizeLimit(const fs::path& output)
{
    constexpr rlim_t kLimit = 64 * 1024;
    const std::string path = (output / "stdout-at-limit").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string filler(kLimit, 'x');
    // The file is filled before the limit is set. dup2 shares the file position, which now stands
    // at 65536, so the program's first byte on stdout already lies past the limit. The limit holds
    // for each file by itself, which is why the CSV file can still be written.
    if (fd < 0 || ::write(fd, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size()) ||
        ::dup2(fd, 1) != 1)
        ::_exit(125);
    ::close(fd);
    const rlimit limit{kLimit, kLimit};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        ::_exit(125);
}
#endif

std::vector<TCommandCase> CommandCases()
{
    // Wrong command lines end with code 2, the message and the usage text behind it. Where a CSV
    // file is named as well, it must not appear, so csvSaved stays false.
    std::vector<TCommandCase> cases = {
        {"an empty e-file argument", {""}, {}, {}, 2, {"tarvik-report: EFILE is empty"}, false, true},
        {"an empty e-file argument with a CSV file",
         {"--csv", "CSV", ""},
         {},
         {},
         2,
         {"tarvik-report: EFILE is empty"},
         false,
         true},
        {"the history without a PATH", {"--history"}, {}, {}, 2, {"tarvik-report: PATH is required"}, false, true},
        {"the history with only a CSV file",
         {"--history", "--csv", "CSV"},
         {},
         {},
         2,
         {"tarvik-report: PATH is required"},
         false,
         true},
    };
#ifndef _WIN32
    const std::vector<std::string> notWritten = {"Could not write the report.", "Bad file descriptor"};
    // Cases with "CSV" and a report that was built expect the file whole even though stdout
    // failed. In the case where SIGPIPE ends the program, stderr stays empty and the exit code is
    // 128 plus the signal's number.
    const std::vector<TCommandCase> posix = {
        {"a relative e-file while the current folder is deleted",
         {"--csv", "CSV", "SAVE/GAME01.SAV"},
         {},
         [](const fs::path& output) {
             // The child makes a folder, enters it and removes it, so its current folder no longer
             // has a path and the relative e-file cannot be found. The folder is gone again before
             // the program starts, and the check for files left behind stays valid.
             const std::string gone = (output / "gone").string();
             if (::mkdir(gone.c_str(), 0755) != 0 || ::chdir(gone.c_str()) != 0 || ::rmdir(gone.c_str()) != 0)
                 ::_exit(125);
         },
         1,
         {"Error! Check your e-file!",
          "SAVE/GAME01.SAV: the current folder, which the path is relative to, cannot be read: No such file or "
          "directory"}},
        {"stdout a pipe that nobody reads, SIGPIPE ignored",
         {"--csv", "CSV", "EFILE"},
         {},
         [](const fs::path&) { StdoutToAPipeNobodyReads(true); },
         1,
         {"Could not write the report.", "Broken pipe"},
         true},
        {"stdout a pipe that nobody reads: SIGPIPE ends the command as any filter",
         {"EFILE"},
         {},
         [](const fs::path&) { StdoutToAPipeNobodyReads(false); },
         128 + SIGPIPE,
         {}},
        {"stdout a file at the size limit",
         {"--csv", "CSV", "EFILE"},
         {},
         StdoutAtTheFileSizeLimit,
         1,
         {"Could not write the report.", "File too large"},
         true},
        {"stdout closed at start",
         {"--csv", "CSV", "EFILE"},
         {},
         [](const fs::path&) { ::close(1); },
         1,
         notWritten,
         true},
        {"stdout closed at start, no CSV file asked for",
         {"EFILE"},
         {},
         [](const fs::path&) { ::close(1); },
         1,
         notWritten},
        {"stdout closed at start and no core units",
         {"EFILE"},
         [](TSmallGame& g) {
             // With every unit marked there are no core units and no report. The program still has
             // something to say on stdout, so the closed descriptor must be reported here too.
             for (TUnitRecord& unit : g.efile.units)
                 unit.hideMark = 1;
         },
         [](const fs::path&) { ::close(1); },
         1,
         notWritten},
        // Nothing was to be written: the run's own failure is all there is to say.
        {"stdout closed at start and a run that fails",
         {"--csv", "CSV", "EFILE"},
         [](TSmallGame& g) { g.equipNames.resize(1); },
         [](const fs::path&) { ::close(1); },
         1,
         {"Error! Check your e-file!", ""}},
        // stderr is gone too; the CSV file must still hold the CSV text alone.
        {"stdin, stdout and stderr closed at start",
         {"--csv", "CSV", "EFILE"},
         {},
         [](const fs::path&) {
             // New files get the lowest free descriptor, so the program's first files could land
             // on 0, 1 or 2. Text meant for stdout or stderr would then go into the CSV file,
             // which is why the case compares the file's whole content.
             for (int fd = 0; fd <= 2; ++fd)
                 ::close(fd);
         },
         1,
         {},
         true},
    };
    cases.insert(cases.end(), posix.begin(), posix.end());
#endif
    return cases;
}

class BadCommand : public ::testing::TestWithParam<TCommandCase> {};

TEST_P(BadCommand, ACommandLineOrStdoutThatCannotServeEndsInItsDecidedResult)
{
    const std::string program = HostPath(TARVIK_REPORT_PATH);
    const TCommandCase& c = GetParam();
    const TScratchFolder scratch("matrix");
    {
        const fs::path& root = scratch.Path();
        const fs::path output = root / "output";
        const fs::path game = root / "game";
        const fs::path csv = output / "report.csv";
        fs::create_directories(output);
        TSmallGame small = TSmallGame::Make();
        if (c.changeGame)
            c.changeGame(small);
        small.Install(kEFile).WriteTo(game);
        const auto before = Snapshot(game);

        std::vector<std::string> args;
        // "EFILE" and "CSV" stand for paths that exist only once the scratch folder does. Anything
        // else is passed on as written, the empty argument included.
        for (const std::string& arg : c.args)
            args.push_back(arg == "EFILE" ? (game / kEFile).make_preferred().string()
                           : arg == "CSV" ? csv.string()
                                          : arg);
        std::function<void()> inChild;
        // Captures by reference, which holds because RunChild returns before `c` and `output` go.
        // Without a hook the function stays empty.
        if (c.inChild)
            inChild = [&c, &output] { c.inChild(output); };
        const auto result = RunChild(program, args, output, inChild);

        // Each case is checked in full, whatever an earlier one did.
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        const std::vector<std::string> err = SplitLines(result.err);
        if (c.moreErrLines)
            EXPECT_GE(err.size(), c.errLines.size()) << result.err;
        else
            EXPECT_EQ(err.size(), c.errLines.size()) << result.err;
        // Stops at the shorter list: a missing line has been reported by the size check above and
        // must not be read here.
        for (std::size_t i = 0; i < c.errLines.size() && i < err.size(); ++i)
            EXPECT_TRUE(err[i].starts_with(c.errLines[i])) << err[i];

        // The CSV file holds the report with commas, and nothing else was left behind.
        std::set<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(output))
            left.insert(entry.path().filename().string());
        // These two hold the child's output, and the third is the file that
        // StdoutAtTheFileSizeLimit fills. Whatever else is found was left by the program, such as
        // an unfinished CSV file.
        left.erase("child.out");
        left.erase("child.err");
        left.erase("stdout-at-limit");
        if (c.csvSaved) {
            // A second run with a working stdout gives the text to compare with, so the expected
            // report is not written out here. It uses `root` as its folder and keeps its own
            // output files out of the way of the first run's.
            const TChildResult reference = RunChild(program, {(game / kEFile).make_preferred().string()}, root);
            EXPECT_EQ(reference.exitCode, 0);
            std::string expected = reference.out;
            std::replace(expected.begin(), expected.end(), ';', ',');
            EXPECT_EQ(tarvik::testing::ReadWholeFile(csv), expected);
            EXPECT_EQ(left, std::set<std::string>{"report.csv"});
        } else {
            // The message is evaluated only when the check fails, and then `left` has a first
            // element.
            EXPECT_TRUE(left.empty()) << *left.begin() << " was left in the output folder";
        }
        EXPECT_TRUE(Snapshot(game) == before) << "a game file was changed";
    }
}

void PrintTo(const TCommandCase& c, std::ostream* out)
{
    *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(BadInputMatrix, BadCommand, ::testing::ValuesIn(CommandCases()), CaseName<TCommandCase>);

// A CSV target of a case: what the case puts beside the game in `out` (a folder of its
// own), and the --csv argument. A save that succeeds writes into `saved`; a refused one
// says `causeText` and changes nothing.
struct TCsvCase {
    std::string what;
    // Sets the target up and returns its path. It runs in the test's process, ahead of the
    // snapshots, so what it makes counts as the state that must be kept.
    std::function<fs::path(const fs::path& game, const fs::path& out)> target;
    std::string causeText;
    // Relative to `out`, with links followed to their end. It is used only where causeText is
    // empty.
    std::string saved;
    bool unprivileged = false;  // run as a user for whom permissions hold
    // Undoes what `target` set up outside the scratch folder (a mount), before it goes.
    std::function<void(const fs::path& out)> undo = {};
    bool mounts = false;  // `target` mounts a disk of its own: the room lies where it may
};

const std::string kGameFileRefused = "is one of the game's files, which are only ever read";
const std::string kNotRegular = "is not a regular file";
const std::string kNamedAsSave = "is named as a saved game, which the game would list among its saves";

#ifndef _WIN32
// A small file system of its own at `folder`, seen by this test's process and its
// children alone; the case is skipped where the machine refuses one.
void MountPrivateDisk(const fs::path& folder, const std::string& size)
{
    // GTEST_SKIP and ASSERT return from this function alone. A `target` that calls it therefore
    // has to ask HasFailure and IsSkipped before it uses the folder, and the test body asks again.
    const tarvik::testing::TPrivateDisk disk = tarvik::testing::MountPrivateDisk(folder, size);
    if (disk.outcome == tarvik::testing::TPrivateDisk::TOutcome::Refused)
        GTEST_SKIP() << disk.why;
    ASSERT_EQ(disk.outcome, tarvik::testing::TPrivateDisk::TOutcome::Mounted) << disk.why;
}

void UnmountPrivateDisk(const fs::path& folder)
{
    tarvik::testing::UnmountPrivateDisk(folder);
}
#endif

// The Windows build runs the cases before the pipe: Wine knows no FIFOs, makes no links
// of its own and runs as one user.
std::vector<TCsvCase> CsvCases()
{
    std::vector<TCsvCase> cases;
    // The program must know these files by where they lie and what they are, as the user names
    // each of them outright. `file` is captured by value because the list ends with this function.
    for (const std::string& file : GameFiles())
        cases.push_back({"onto " + file,
                         [file](const fs::path& game, const fs::path&) { return game / file; },
                         kGameFileRefused,
                         {}});
    cases.push_back({"onto a hard link to equip97.txt",
                     [](const fs::path& game, const fs::path& out) {
                         // Neither the folder nor the name gives the file away here; only the
                         // identity shared by both names does.
                         fs::create_hard_link(game / "equip97.txt", out / "names.csv");
                         return out / "names.csv";
                     },
                     kGameFileRefused,
                     {}});
    cases.push_back({"onto equip97.eqp in lower case beside the game's EQUIP97.EQP",
                     [](const fs::path& game, const fs::path&) {
                         // Where case counts, the lower-case path leads to no file after the
                         // rename, so asking whether the target exists is not enough. A new file
                         // there would stand beside the game's own under the same name in another
                         // case.
                         fs::rename(game / "equip97.eqp", game / "EQUIP97.EQP");
                         return game / "equip97.eqp";
                     },
                     kGameFileRefused,
                     {}});
    cases.push_back({"onto a scenario text the run does not read",
                     [](const fs::path& game, const fs::path&) {
                         // No scenario of the campaign names this text, so a list of the files
                         // that were read would not contain it. It is refused because it lies in
                         // the game's SCENARIO folder.
                         std::ofstream(game / "SCENARIO" / "UNREAD.txt") << "Another scenario\r\n";
                         return game / "SCENARIO" / "UNREAD.txt";
                     },
                     kGameFileRefused,
                     {}});
    cases.push_back({"onto a new file in the game's SCENARIO folder",
                     [](const fs::path& game, const fs::path&) { return game / "SCENARIO" / "army.csv"; },
                     kGameFileRefused,
                     {}});
    cases.push_back({"onto another saved game, whatever the case of its .sav",
                     [](const fs::path&, const fs::path& out) {
                         std::ofstream(out / "older.Sav") << "another save";
                         return out / "older.Sav";
                     },
                     kNamedAsSave,
                     {}});
    cases.push_back({"onto a new name ending in .sav, which the game would list among its saves",
                     [](const fs::path&, const fs::path& out) { return out / "new.sav"; },
                     kNamedAsSave,
                     {}});
    cases.push_back({"onto a read-only saved game: its name is the cause",
                     [](const fs::path&, const fs::path& out) {
                         // The file can neither be written nor does it have a permitted name. The
                         // expected cause is the name, since making the file writable would not
                         // help the user.
                         std::ofstream(out / "locked.SAV") << "another save";
                         fs::permissions(out / "locked.SAV",
                                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                         return out / "locked.SAV";
                     },
                     kNamedAsSave,
                     {}});
    cases.push_back({"onto the game's SAVE folder",
                     [](const fs::path& game, const fs::path&) { return game / "SAVE"; },
                     kNotRegular,
                     {}});
    // No ending is added to the name: the file saved must be "army" itself.
    cases.push_back({"onto a new file", [](const fs::path&, const fs::path& out) { return out / "army"; }, {}, "army"});
#ifndef _WIN32
    cases.push_back({"onto a pipe",
                     [](const fs::path&, const fs::path& out) {
                         // EXPECT and not ASSERT, because an ASSERT returns without a value and
                         // this lambda has to return a path. The test body looks at HasFailure
                         // before it goes on.
                         EXPECT_EQ(::mkfifo((out / "pipe.csv").c_str(), 0644), 0);
                         return out / "pipe.csv";
                     },
                     kNotRegular,
                     {}});
    cases.push_back({"through a link to the e-file",
                     [](const fs::path& game, const fs::path& out) {
                         fs::create_symlink(game / kEFile, out / "save.csv");
                         return out / "save.csv";
                     },
                     kGameFileRefused,
                     {}});
    cases.push_back({"through a relative link",
                     [](const fs::path&, const fs::path& out) {
                         fs::create_directories(out / "sheets");
                         std::ofstream(out / "sheets" / "army.csv") << "an older report";
                         // The link's text is relative to the folder the link lies in. The program
                         // runs in another folder, so a reader that took it from the current
                         // folder would save to the wrong place or fail.
                         fs::create_symlink("sheets/army.csv", out / "army.csv");
                         return out / "army.csv";
                     },
                     {},
                     "sheets/army.csv"});
    cases.push_back({"through a chain of links, each read from its own folder",
                     [](const fs::path&, const fs::path& out) {
                         fs::create_directories(out / "a");
                         fs::create_directories(out / "b");
                         // The way is out/army.csv, out/a/first, out/b/second, out/b/army.csv.
                         // Each text is read from the folder of its own link: taken from `out`,
                         // the last one would lead back to out/army.csv and go round for good.
                         fs::create_symlink("a/first", out / "army.csv");
                         fs::create_symlink("../b/second", out / "a" / "first");
                         fs::create_symlink("army.csv", out / "b" / "second");
                         std::ofstream(out / "b" / "army.csv") << "an older report";
                         return out / "army.csv";
                     },
                     {},
                     "b/army.csv"});
    cases.push_back({"through a link that leads to no file yet",
                     [](const fs::path&, const fs::path& out) {
                         fs::create_directories(out / "sheets");
                         // The link leads to a name that does not exist. The file has to be
                         // created at its end, and the link must remain a link.
                         fs::create_symlink("sheets/new.csv", out / "army.csv");
                         return out / "army.csv";
                     },
                     {},
                     "sheets/new.csv"});
    cases.push_back({"through a link to a new name ending in .sav",
                     [](const fs::path&, const fs::path& out) {
                         fs::create_directories(out / "SAVE");
                         // The name the user gives ends in .csv and is harmless; the one at the
                         // link's end counts. The folder exists, so nothing but the name stands in
                         // the way of the save.
                         fs::create_symlink("SAVE/NEW.Sav", out / "army.csv");
                         return out / "army.csv";
                     },
                     kNamedAsSave,
                     {}});
    cases.push_back({"through links that lead back to themselves",
                     [](const fs::path&, const fs::path& out) {
                         // The two links point at each other. The program has to give up with a
                         // cause rather than follow them without end.
                         fs::create_symlink("b.csv", out / "a.csv");
                         fs::create_symlink("a.csv", out / "b.csv");
                         return out / "a.csv";
                     },
                     "cannot be followed to a file",
                     {}});
    cases.push_back(
        {"into a folder that takes no new file, over a file in it",
         [](const fs::path&, const fs::path& out) {
             fs::create_directories(out / "locked");
             std::ofstream(out / "locked" / "army.csv") << "an older report";
             // The file gets 0666 and its folder 0555, so the file itself could be written but no
             // new one can be made beside it. That is the way Tarvik saves, as the message tells.
             // The folder is closed last, since the file could not be made in it afterwards.
             fs::permissions(out / "locked" / "army.csv",
                             fs::perms::all &
                                 ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
             fs::permissions(out / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
             return out / "locked" / "army.csv";
         },
         "cannot be written: Permission denied (Tarvik saves by writing a new file beside the old one)",
         {},
         true,
         // So that a caller who is not root can remove it again.
         [](const fs::path& out) { fs::permissions(out / "locked", fs::perms::owner_write, fs::perm_options::add); }});
    cases.push_back({"onto a full disk, over a file there",
                     [](const fs::path&, const fs::path& out) {
                         MountPrivateDisk(out / "full", "64k");
                         if (::testing::Test::HasFailure() || ::testing::Test::IsSkipped())
                             return out / "full";
                         // The older report is written while there is still room. The filler then
                         // takes the rest: it stops when its stream fails, which happens before
                         // 64k characters, since the report already uses part of the disk. The
                         // report must survive the failed save.
                         std::ofstream(out / "full" / "army.csv") << "an older report";
                         std::ofstream filler(out / "full" / "filler");
                         for (int k = 0; k < 64 * 1024 && filler; ++k)
                             filler << 'x';
                         return out / "full" / "army.csv";
                     },
                     "cannot be written: No space left on device",
                     {},
                     false,
                     [](const fs::path& out) { UnmountPrivateDisk(out / "full"); },
                     true});
    // A link's listed inode is the link's own: the entry is examined, its link followed.
    cases.push_back({"onto a file that a link in the game's SCENARIO folder leads to",
                     [](const fs::path& game, const fs::path& out) {
                         std::ofstream(out / "army.csv") << "an older report";
                         // The game sees this file as one of its own through the link, although it
                         // lies outside the game folder. Writing it would change the game.
                         fs::create_symlink(out / "army.csv", game / "SCENARIO" / "LINKED.txt");
                         return out / "army.csv";
                     },
                     kGameFileRefused,
                     {}});
    // The listing of SCENARIO gives a mounted entry the inode of the file beneath it,
    // never that of the file mounted there: only an examination of the entry finds it.
    cases.push_back({"onto a file mounted over an entry of the game's SCENARIO folder",
                     [](const fs::path& game, const fs::path& out) {
                         MountPrivateDisk(out / "disk", "64k");
                         if (::testing::Test::HasFailure() || ::testing::Test::IsSkipped())
                             return out / "disk" / "army.csv";
                         std::ofstream(out / "disk" / "army.csv") << "an older report";
                         std::ofstream(game / "SCENARIO" / "BOUND.txt") << "beneath";
                         // The mount covers BOUND.txt, so the game's entry now shows army.csv. It
                         // is made after MountPrivateDisk, which has moved the process into a
                         // mount namespace of its own, so nothing outside sees it.
                         EXPECT_EQ(::mount((out / "disk" / "army.csv").c_str(),
                                           (game / "SCENARIO" / "BOUND.txt").c_str(), nullptr, MS_BIND, nullptr),
                                   0)
                             << std::strerror(errno);
                         return out / "disk" / "army.csv";
                     },
                     kGameFileRefused,
                     {},
                     false,
                     [](const fs::path& out) {
                         ::umount2((out.parent_path() / "game" / "SCENARIO" / "BOUND.txt").c_str(), MNT_DETACH);
                         // The bind mount is taken off first, then the disk its file came from.
                         // The hook gets just `out`, so the game folder is reached through its
                         // parent.
                         UnmountPrivateDisk(out / "disk");
                     },
                     true});
    cases.push_back({"onto a device",
                     [](const fs::path&, const fs::path& out) {
                         // Only root may make a device, in a disk of its own; for any other
                         // user the machine's own, which such a user cannot replace.
                         if (::geteuid() != 0)
                             return fs::path("/dev/null");
                         MountPrivateDisk(out / "dev", "64k");
                         if (::testing::Test::HasFailure() || ::testing::Test::IsSkipped())
                             return out / "dev";
                         // Device 1, 3 is the null device of Linux. Made on the private disk, it
                         // can be lost without harm to the machine if the program replaces it.
                         EXPECT_EQ(::mknod((out / "dev" / "null.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                         return out / "dev" / "null.csv";
                     },
                     kNotRegular,
                     {},
                     false,
                     [](const fs::path& out) { UnmountPrivateDisk(out / "dev"); },
                     true});
    cases.push_back({"over another user's file that the caller may not write, in a folder open to all",
                     [](const fs::path&, const fs::path& out) {
                         fs::create_directories(out / "shared");
                         // The folder takes new files from anybody, so replacing the file beside
                         // its rights would work. The rights of the file have to decide, and the
                         // cause is "read-only" and not a failed write.
                         fs::permissions(out / "shared", fs::perms::all);
                         std::ofstream(out / "shared" / "army.csv") << "an older report";
                         // Root's file for the unprivileged child; a user who is not root
                         // cannot give a file away, and takes the write right from it instead.
                         fs::permissions(out / "shared" / "army.csv",
                                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                                             (::geteuid() == 0 ? fs::perms::owner_write : fs::perms::none));
                         return out / "shared" / "army.csv";
                     },
                     "is read-only",
                     {},
                     true});
#endif
    return cases;
}

class BadCsvTarget : public ::testing::TestWithParam<TCsvCase> {};

TEST_P(BadCsvTarget, NeverReplacesAGameFileOrAnythingButARegularFileAndFollowsLinks)
{
    const TCsvCase& c = GetParam();
#ifdef _WIN32
    const fs::path roomRoot;
#else
    // A case that mounts needs a room on a mount that is not shared; the others leave the choice
    // to TCaseRoom by giving it an empty path.
    const fs::path roomRoot = c.mounts ? tarvik::testing::MountableRoot() : fs::path();
#endif
    const tarvik::testing::TCaseRoom room("matrix", TARVIK_REPORT_PATH, c.unprivileged, roomRoot);
    if (!room.Ready()) {
        ADD_FAILURE() << "no unprivileged user to run the case as";
        return;
    }
    const std::string& program = room.Program();
    const std::function<void()>& asUser = room.AsUser();
    {
        const fs::path& root = room.Path();
        const fs::path output = root / "output";
        const fs::path game = root / "game";
        const fs::path out = root / "out";
        fs::create_directories(output);
        fs::create_directories(out);
        TSmallGame::Make().Install(kEFile).WriteTo(game);
        const fs::path target = c.target(game, out);
        // Made after the setup and before the first return, so that it runs on every way out, a
        // skipped case included. It goes before the room does, which means that mounts are off and
        // rights are back when the folder is removed.
        struct TUndo {
            const TCsvCase& c;
            fs::path out;
            ~TUndo()
            {
                if (c.undo)
                    c.undo(out);
            }
        } undo{c, out};
        if (::testing::Test::HasFailure() || ::testing::Test::IsSkipped())
            return;
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(30 * 24);
        for (const fs::path& folder : {game, out})
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
                if (entry.symlink_status().type() == fs::file_type::regular)
                    fs::last_write_time(entry.path(), past);
        const auto gameBefore = Snapshot(game);
        // Not const: the entries that a save may change are taken out of it further down.
        auto outBefore = Snapshot(out);

        const std::vector<std::string> report = {"--name", (game / kEFile).make_preferred().string()};
        // A run without --csv, by the test's own user, gives the report to compare with. It comes
        // after the snapshots, so a change it made to the game would show at the end.
        const auto plain = RunChild(program, report, output);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        std::vector<std::string> args = {"--name", "--csv", fs::path(target).make_preferred().string(), report.back()};
        const auto result = RunChild(program, args, output, asUser);

        // The report stands on stdout whatever became of the CSV file.
        EXPECT_EQ(result.out, plain.out);
        if (c.causeText.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
            std::string csv;
            // The expected CSV text is built in this process from the plain report, so the file is
            // compared byte for byte with what the exporter makes of it.
            BuildCsv(plain.out, csv);
            EXPECT_EQ(tarvik::testing::ReadWholeFile(out / c.saved), csv);
            // Every link stays as it was: only the file saved and its folder changed.
            auto outAfter = Snapshot(out);
            // For "sheets/army.csv" this takes out the file and then "sheets", whose time changes
            // when a file is made in it; the empty parent ends the loop. All other entries, the
            // links among them, must be equal.
            for (fs::path changed = c.saved; !changed.empty(); changed = changed.parent_path()) {
                outBefore.erase(changed.generic_string());
                outAfter.erase(changed.generic_string());
            }
            EXPECT_TRUE(outAfter == outBefore) << "another file was changed: " << Differences(outBefore, outAfter);
        } else {
            EXPECT_EQ(result.exitCode, 1);
            const std::vector<std::string> err = SplitLines(result.err);
            ASSERT_EQ(err.size(), 2u) << result.err;
            EXPECT_EQ(err[0], "Could not save the CSV file.");
            // The message has to name the path as the user gave it, and not just the file a link
            // leads to.
            EXPECT_NE(err[1].find(target.filename().string()), std::string::npos) << err[1];
            EXPECT_NE(err[1].find(c.causeText), std::string::npos) << err[1];
            EXPECT_TRUE(Snapshot(out) == outBefore)
                << "a file beside the target was changed: " << Differences(outBefore, Snapshot(out));
        }
        EXPECT_TRUE(Snapshot(game) == gameBefore)
            << "a game file was changed: " << Differences(gameBefore, Snapshot(game));
    }
}

void PrintTo(const TCsvCase& c, std::ostream* out)
{
    *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(BadInputMatrix, BadCsvTarget, ::testing::ValuesIn(CsvCases()), CaseName<TCsvCase>);

// The history's CSV file aimed at the game of a PATH whose saves could not be read (a
// game file missing, a save that is a pipe or a link to nothing, a SAVE folder without a
// save, a save that is not there, a folder reached through a link), or named as a save;
// and names that lead to one save, or to none, counted once. `args` sets the case up in
// `root` (the installations go under root/games, the only folder the case may change
// there) and gives the arguments after --history, run from `root`.
struct THistoryCase {
    std::string what;
    // Does two things: it sets the installations up and returns the arguments. It must be called
    // once and before the snapshot of root/games.
    std::function<std::vector<std::string>(const fs::path& root)> args;
    int exitCode;
    std::string firstLine;               // stdout's first line
    std::string causeText;               // when not empty: the CSV file is refused with this cause
    std::function<void()> inChild = {};  // in the child, before the program starts
};

// An installation of the small game at root/games/NAME, and its folder.
fs::path InstallGame(const fs::path& root, const std::string& name)
{
    // The name gives every game its own folder, so one case can hold several. Nothing here is
    // shared between them.
    const fs::path game = root / "games" / name;
    TSmallGame::Make().Install(kEFile).WriteTo(game);
    return game;
}

std::string Arg(const fs::path& path)
{
    // make_preferred changes the path it is called on, so a copy is made first.
    return fs::path(path).make_preferred().string();
}

std::vector<THistoryCase> HistoryCases()
{
    // A PATH that yields no readable save counts as one not read, whether its file is missing, its
    // folder is empty or its game is broken.
    const std::string none = "Campaign history: saves 0, campaigns 0, not read 1";
    std::vector<THistoryCase> cases = {
        {"onto the campaign file of a game whose equipment file is missing",
         [](const fs::path& root) {
             const fs::path a = InstallGame(root, "a");
             fs::remove(a / "equip97.eqp");
             return std::vector<std::string>{"--csv", Arg(a / "SCENARIO" / "CAMPAIGN.CAM"), Arg(a / "SAVE")};
         },
         1, none, kGameFileRefused},
        {"onto a new equipment file of a game whose equipment file is missing",
         [](const fs::path& root) {
             const fs::path a = InstallGame(root, "a");
             fs::remove(a / "equip97.eqp");
             // The file is gone and the target is spelled in capitals, so there is nothing on disk
             // to compare it with. It has to be recognised by its folder and by its name without
             // regard to case.
             return std::vector<std::string>{"--csv", Arg(a / "EQUIP97.EQP"), Arg(a / "SAVE")};
         },
         1, none, kGameFileRefused},
        {"onto a game file of a game whose SAVE folder holds no save",
         [](const fs::path& root) {
             const fs::path d = InstallGame(root, "d");
             // The save is renamed and not removed: the folder is not empty, but nothing in it
             // ends in .SAV. The game is still the one the user named, and its files stay
             // protected.
             fs::rename(d / kEFile, d / "SAVE" / "GAME01.BAK");
             return std::vector<std::string>{"--csv", Arg(d / "gui97.txt"), Arg(d / "SAVE")};
         },
         1, none, kGameFileRefused},
        {"onto a game file of a game whose named save is not there",
         [](const fs::path& root) {
             const fs::path e = InstallGame(root, "e");
             return std::vector<std::string>{"--csv", Arg(e / "equip97.txt"), Arg(e / "SAVE" / "GONE.SAV")};
         },
         1, none, kGameFileRefused},
        {"onto a new name ending in .sav",
         [](const fs::path& root) {
             const fs::path b = InstallGame(root, "b");
             fs::create_directories(root / "out");
             // The history itself succeeds, with one save read and none refused. Exit code 1 can
             // come only from the name of the CSV file.
             return std::vector<std::string>{"--csv", Arg(root / "out" / "new.sav"), Arg(b / "SAVE")};
         },
         1, "Campaign history: saves 1, campaigns 1, not read 0", kNamedAsSave},
        {"a name that leads to no file, given three ways, counts once",
         [](const fs::path&) {
             // Three spellings of one path, compared without a file to ask for its identity. The
             // folder "x" does not exist either, so "x/.." has to be resolved by its text.
             return std::vector<std::string>{"nothere.sav", Arg(fs::path(".") / "nothere.sav"),
                                             Arg(fs::path("x") / ".." / "nothere.sav")};
         },
         1,
         none,
         {}},
    };
#ifndef _WIN32
    const std::vector<THistoryCase> posix = {
        {"onto a game file of a second game whose only save is a pipe",
         [](const fs::path& root) {
             const fs::path b = InstallGame(root, "b");
             const fs::path c = InstallGame(root, "c");
             fs::remove(c / kEFile);
             EXPECT_EQ(::mkfifo((c / kEFile).c_str(), 0644), 0);
             // The first game is read as usual and the second yields nothing, as its only save is
             // a pipe. The CSV file is aimed at the second, which must be kept as well as the
             // first.
             return std::vector<std::string>{"--csv", Arg(c / "equip97.eqp"), Arg(b / "SAVE"), Arg(c / "SAVE")};
         },
         1, "Campaign history: saves 1, campaigns 1, not read 1", kGameFileRefused},
        {"onto the campaign file of a second game whose only save is a link to nothing",
         [](const fs::path& root) {
             const fs::path b = InstallGame(root, "b");
             const fs::path c = InstallGame(root, "c");
             fs::remove(c / kEFile);
             fs::create_symlink("GONE.SAV", c / kEFile);
             return std::vector<std::string>{"--csv", Arg(c / "SCENARIO" / "CAMPAIGN.CAM"), Arg(b / "SAVE"),
                                             Arg(c / "SAVE")};
         },
         1, "Campaign history: saves 1, campaigns 1, not read 1", kGameFileRefused},
        {"onto a game file of the game a linked SAVE folder leads to",
         [](const fs::path& root) {
             const fs::path f = InstallGame(root, "f");
             fs::remove(f / "gui97.txt");
             fs::create_directories(root / "links");
             // Going up from the path as given leads to root/links, where no game lies. The game
             // is found only by following the link to the real SAVE folder first. The target is
             // again a file that is missing and spelled in another case.
             fs::create_directory_symlink(f / "SAVE", root / "links" / "SAVE");
             return std::vector<std::string>{"--csv", Arg(f / "GUI97.TXT"), Arg(root / "links" / "SAVE")};
         },
         1, none, kGameFileRefused},
        {"a folder named twice whose pipe named as a save counts once",
         [](const fs::path& root) {
             const fs::path g = InstallGame(root, "g");
             EXPECT_EQ(::mkfifo((g / "SAVE" / "PIPE.SAV").c_str(), 0644), 0);
             // Both arguments name the same folder. The good save and the pipe are each met twice
             // and must count once; the good one makes the exit code 0.
             return std::vector<std::string>{Arg(g / "SAVE"), Arg(g / "SAVE" / ".")};
         },
         0,
         "Campaign history: saves 1, campaigns 1, not read 1",
         {}},
    };
    cases.insert(cases.end(), posix.begin(), posix.end());
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer takes far more address room than any limit a run is held to.
    cases.push_back({"a folder of 25000 empty saves, in 64 MiB of address room",
                     [](const fs::path& root) {
                         const fs::path h = InstallGame(root, "h");
                         // The names run from E100000 to E124999. Empty files cost no room on
                         // disk, so the load is their number alone, beside the one good save of
                         // the game.
                         for (int k = 0; k < 25000; ++k)
                             std::ofstream(h / "SAVE" / ("E" + std::to_string(100000 + k) + ".sav"));
                         return std::vector<std::string>{Arg(h / "SAVE")};
                     },
                     0,
                     "Campaign history: saves 1, campaigns 1, not read 25000",
                     {},
                     [] {
                         // 64u << 20 is 67108864 bytes. The limit is set in the child, so the test
                         // itself is not held to it, and it stays in force when the child becomes
                         // the program.
                         const rlimit limit{64u << 20, 64u << 20};
                         if (::setrlimit(RLIMIT_AS, &limit) != 0)
                             tarvik::testing::ChildStepFailed("setrlimit");
                     }});
#endif
#endif
    return cases;
}

class BadHistoryCsv : public ::testing::TestWithParam<THistoryCase> {};

TEST_P(BadHistoryCsv, KeepsEveryInstallationNamedWholeAndCountsEachSaveOnce)
{
    const std::string program = HostPath(TARVIK_REPORT_PATH);
    const THistoryCase& c = GetParam();
    const TScratchFolder scratch("matrix");
    const fs::path& root = scratch.Path();
    fs::create_directories(root / "games");
    std::vector<std::string> args = {"--history"};
    // The range holds the returned vector until the loop ends, so its strings can be moved out.
    // This call also sets the case up, which is why the snapshots come after it.
    for (std::string& arg : c.args(root))
        args.push_back(std::move(arg));
    if (::testing::Test::HasFailure())
        return;
    const auto gamesBefore = Snapshot(root / "games");
    const fs::path out = root / "out";
    // Most cases make no such folder. They get an empty snapshot, and an `out` that the program
    // made with something in it would then differ.
    const auto outBefore = fs::exists(out) ? Snapshot(out) : decltype(Snapshot(out)){};
    // Run from `root`, so that relative names are looked up there. The child's own output files
    // also go there, outside the two folders that are compared.
    const auto result = RunChild(program, args, root, c.inChild);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::vector<std::string> lines = SplitLines(result.out);
    // Fatal, since front() below needs a line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.firstLine);
    const std::vector<std::string> err = SplitLines(result.err);
    // A history that reads nothing ends with exit code 1 and still leaves stderr empty: the counts
    // on stdout say it. stderr is used here for a CSV file that was refused.
    if (c.causeText.empty()) {
        EXPECT_TRUE(err.empty()) << result.err;
    } else {
        ASSERT_EQ(err.size(), 2u) << result.err;
        EXPECT_EQ(err[0], "Could not save the CSV file.");
        EXPECT_NE(err[1].find(c.causeText), std::string::npos) << err[1];
        if (fs::exists(out)) {
            EXPECT_TRUE(Snapshot(out) == outBefore) << "a file was written: " << Differences(outBefore, Snapshot(out));
        }
    }
    EXPECT_TRUE(Snapshot(root / "games") == gamesBefore)
        << "a game file was changed: " << Differences(gamesBefore, Snapshot(root / "games"));
}

void PrintTo(const THistoryCase& c, std::ostream* out)
{
    *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(BadInputMatrix, BadHistoryCsv, ::testing::ValuesIn(HistoryCases()), CaseName<THistoryCase>);

}  // namespace
}  // namespace tarvik
