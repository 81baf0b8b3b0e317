// make-regression-inputs FOLDER: writes into FOLDER/<fuzzer>/ the inputs kept in
// tests/regressions/: games that once mattered to a reader (cut short at a boundary, over
// a limit, pointing past a table, control bytes in names) as each fuzzer takes them, and
// the seeds that reach the most of the readers (every name table, flags, the last
// scenario, the limits) and the history's save lists as they are made now. The
// kept files are what the tests check; this program says where they came from and can
// add more.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_seeds.h"
#include "testkit/game_writer.h"

namespace {

using namespace tarvik::writer;
namespace fuzz = tarvik::fuzz;

// This is the key of the save in TInstallation's files as well as the path given to the run input,
// so the game writer must install the save under this exact name or at() throws.
const std::string kEFile = "SAVE/GAME01.SAV";

// One damaged game. main calls changeGame on the model before Install() turns it into files, then
// changeFiles on the finished bytes, so damage done in the second step is not written over by the
// first. Either may be empty.
struct THostileGame {
    // Names the written input, and its prefix picks the readers that get it:
    // "efile-scenario-65535" goes to report_run, efile and campaign.
    std::string name;
    std::function<void(TSmallGame&)> changeGame;
    std::function<void(TInstallation&)> changeFiles;
};

std::vector<THostileGame> HostileGames()
{
    // The returned function holds copies of file and size because it runs after this function has
    // ended. resize() would also lengthen a shorter file, so the size must lie inside the file to
    // make a cut.
    const auto cut = [](const std::string& file, std::size_t size) {
        return [file, size](TInstallation& game) { game.files.at(file).resize(size); };
    };
    // Overwrites 16 bits in place and leaves the file's length alone, so a count patched to 10002
    // promises more records than the bytes that follow were written for.
    const auto patch = [](const std::string& file, std::size_t at, std::uint16_t value) {
        return [file, at, value](TInstallation& game) { Put16(game.files.at(file), at, value); };
    };
    return {
        {"efile-cut-in-the-name-sections", {}, cut(kEFile, 23304 + 7)},
        {"efile-cut-in-the-unit-table", {}, cut(kEFile, 23400)},
        {"efile-noise-after-the-campaign-state", {},
         [](TInstallation& game) {
             TFileBytes& bytes = game.files.at(kEFile);
             // A fixed start makes the same 4096 bytes on each run. The unsigned product wraps at
             // 32 bits, and bits 16 to 23 are kept: x = 1 gives 0x00, the next x = 1103527590
             // gives 0xC6.
             for (std::uint32_t i = 0, x = 1; i < 4096; ++i, x = x * 1103515245u + 12345u)
                 bytes.push_back(static_cast<std::uint8_t>(x >> 16));
         }},
        {"efile-names-10002-entries", {}, patch(kEFile, 23304, 10002)},
        {"efile-name-of-21-characters", [](TSmallGame& g) { g.efile.names1[0] = std::string(21, 'w'); }, {}},
        {"efile-names-with-control-bytes",
         [](TSmallGame& g) {
             g.efile.names1[0] = "Grey\x1B[2J\x07Wolf";
             g.efile.names2 = {"\r\nNight\x7FOwls"};
         },
         {}},
        {"efile-1001-units", [](TSmallGame& g) { g.efile.units.assign(1001, g.efile.units[0]); }, {}},
        {"efile-scenario-65535", [](TSmallGame& g) { g.efile.scenario = 65535; }, {}},
        {"efile-name-slot-65535", [](TSmallGame& g) { g.efile.units[1].nameSlot = 65535; }, {}},
        {"efile-equipment-id-10001",
         [](TSmallGame& g) {
             // The list grows to 10002 names so that index 10001 has one; the id is then the odd
             // thing about this game, not a missing name.
             g.equipNames.resize(10002, "-");
             g.efile.units[0].equipId = 10001;
         },
         {}},
        {"campaign-next-scenario-65535",
         [](TSmallGame& g) { g.scenarios[0].branches[0] = TBranch{65535, 0, 255}; }, {}},
        {"campaign-flag-65535", [](TSmallGame& g) { g.scenarios[0].branches[0] = TBranch{254, 65535, 1}; }, {}},
        {"campaign-file-empty", {}, [](TInstallation& game) { game.files.at("SCENARIO/CAMPAIGN.CAM").clear(); }},
        {"eqp-cut-in-a-record", {}, cut("equip97.eqp", 2 + 5)},
        {"eqp-10002-records", {}, patch("equip97.eqp", 0, 10002)},
        {"eqp-record-id-10001", [](TSmallGame& g) { g.equipment.push_back({10001, 1, 1, 0x40000000}); }, {}},
        {"text-lists-empty", {},
         [](TInstallation& game) {
             game.files.at("equip97.txt").clear();
             game.files.at("gui97.txt").clear();
         }},
        {"text-lists-with-control-bytes-and-lone-line-ends",
         [](TSmallGame& g) {
             // The length 21 is given because the text holds a zero byte: without it the string
             // would end after "Rifle". It must be counted again when the text changes.
             g.equipNames[1] = std::string("Rifle\x00Squad\x1B]0;title\x07", 21);
             g.nationNames[0] = "\xFF\xFE\x81";
         },
         [](TInstallation& game) { game.Put("gui97.txt", TextFile({"A\rB", "\n", "C"}, "\r")); }},
    };
}

// Writes one input under its fuzzer's folder, replacing a file of the same name. Binary mode keeps
// line-end bytes as they are on Windows. An open that failed shows in the check after the write,
// and the exception ends the program through main's handler.
void Write(const std::filesystem::path& folder, const std::string& fuzzer, const std::string& name,
           const std::string& bytes)
{
    std::filesystem::create_directories(folder / fuzzer);
    std::ofstream out(folder / fuzzer / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / fuzzer / name).string());
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong call gives 2, a failure while making or writing the inputs gives 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-regression-inputs FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        for (const THostileGame& hostile : HostileGames()) {
            // Each entry starts from a fresh game, so one entry's damage does not reach the next.
            TSmallGame game = TSmallGame::Make();
            if (hostile.changeGame)
                hostile.changeGame(game);
            TInstallation files = game.Install();
            if (hostile.changeFiles)
                hostile.changeFiles(files);
            const std::string& name = hostile.name;
            // Every hostile game as a whole run with every option; the file it changes
            // also as its own reader's input.
            Write(folder, "report_run", name, fuzz::RunInputOf(files, kEFile, 0x1F));
            if (name.starts_with("efile-"))
                Write(folder, "efile", name, fuzz::ToText(files.files.at(kEFile)));
            if (name.starts_with("eqp-"))
                Write(folder, "equipment", name, fuzz::ToText(files.files.at("equip97.eqp")));
            // The list's name is added to the input's name, or the second list would replace the
            // first in the same folder.
            if (name.starts_with("text-lists-"))
                for (const std::string list : {"equip97", "gui97"})
                    if (!files.files.at(list + ".txt").empty())  // the seed tests try empty inputs
                        Write(folder, "text_list", name + "-" + list, fuzz::ToText(files.files.at(list + ".txt")));
            if (name.starts_with("campaign-") || name.starts_with("efile-scenario")) {
                const std::string efile = fuzz::ToText(files.files.at(kEFile));
                // Takes the 10649 bytes that stand just before the trailing ones. This holds
                // because the games that get here keep the save's length after Install(); a save
                // with noise appended would shift the slice, as trailingBytes does not count the
                // noise.
                std::vector<std::string> parts = {efile.substr(efile.size() - game.efile.trailingBytes - 10649, 10649)};
                // The scenario files follow the save's part, named without the 9 characters of
                // "SCENARIO/", so "SCENARIO/CAMPAIGN.CAM" becomes "CAMPAIGN.CAM".
                for (const auto& [path, bytes] : files.files)
                    if (path.starts_with("SCENARIO/"))
                        parts.push_back(fuzz::NamedFile(path.substr(9), bytes));
                Write(folder, "campaign", name, fuzz::JoinParts(parts));
            }
        }
        const std::vector<std::string> kept = {"names-options-31", "flags-options-31", "last-scenario-options-31",
                                               "crowded-short", "names", "line-ends-gui97",
                                               "saves",          "hostile-names", "one-save",
                                               "generated-saves"};
        // A seed name used by several fuzzers is written for each of them, and a kept name that
        // matches no seed is passed over silently. The "seed-" prefix keeps these files apart from
        // the hostile games' in the same folder.
        for (const fuzz::TSeed& seed : fuzz::FuzzSeeds())
            for (const std::string& name : kept)
                if (seed.name == name)
                    Write(folder, seed.fuzzer, "seed-" + seed.name, seed.bytes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-regression-inputs: %s\n", error.what());
        return 1;
    }
    return 0;
}
