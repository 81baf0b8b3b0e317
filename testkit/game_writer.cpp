/*
 * Turns plain structs into the bytes of the game's files, with each field at an offset written out
 * as a number. Fixed-size parts start zero-filled and are set in place; parts of varying length
 * are appended in file order. EFile joins a fixed block of 23304 bytes, two name sections, the
 * unit records and the campaign state, whose start CampaignStateOffset works out separately from
 * the same sizes. TSmallGame supplies sample structs and Install encodes them; TInstallation holds
 * the results by path until WriteTo puts them on disk.
 */
#include "testkit/game_writer.h"

#include <fstream>
#include <stdexcept>

namespace tarvik::writer {

void Put16(TFileBytes& bytes, std::size_t at, std::uint16_t value)
{
    // Low byte first, so 0x1234 is stored as 34 12; at() throws when the position is past the end.
    bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

namespace {

void Put32(TFileBytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(TFileBytes& bytes, std::size_t at, std::string_view text, std::size_t room)
{
    // No ending zero is written: a shorter text is ended by the zero-filled buffer around it, and
    // one that fills its field has no zero after it.
    if (text.size() > room)
        throw std::invalid_argument("text longer than its field: " + std::string(text));
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(text[i]);
}

void Append16(TFileBytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendNameSection(TFileBytes& bytes, const std::vector<std::string>& names)
{
    Append16(bytes, static_cast<std::uint16_t>(names.size()));
    for (const std::string& name : names) {
        // Entry: 2 bytes not read, the length, 1 byte not read, the characters.
        bytes.push_back(0xA5);
        bytes.push_back(0x5A);
        // The length takes one byte, so a name may have at most 255.
        bytes.push_back(static_cast<std::uint8_t>(name.size()));
        bytes.push_back(0xC3);
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
}

}  // namespace

TFileBytes EquipFile(const std::vector<TEquip>& records, int count)
{
    TFileBytes bytes(2 + 73 * records.size(), 0);
    // Changes only the number at the start, never the records, so a test can make a file that
    // promises more or fewer than it holds. A negative count means the true one.
    Put16(bytes, 0, static_cast<std::uint16_t>(count >= 0 ? count : static_cast<int>(records.size())));
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Records of 73 bytes follow the 2-byte count, so the second starts at 75.
        const std::size_t at = 2 + 73 * k;
        Put16(bytes, at, records[k].id);
        bytes[at + 2] = records[k].unitClass;
        bytes[at + 21] = records[k].cost;
        // Highest byte first, unlike Put32: 0x40000000 puts 0x40 at offset 30.
        bytes[at + 30] = static_cast<std::uint8_t>(records[k].nationMask >> 24);
        bytes[at + 31] = static_cast<std::uint8_t>(records[k].nationMask >> 16);
        bytes[at + 32] = static_cast<std::uint8_t>(records[k].nationMask >> 8);
        bytes[at + 33] = static_cast<std::uint8_t>(records[k].nationMask);
        // Bytes the reader holds but never interprets.
        bytes[at + 3] = 0x11;
        bytes[at + 22] = 0x22;
        bytes[at + 72] = 0x33;
    }
    return bytes;
}

TFileBytes TextFile(const std::vector<std::string>& lines, std::string_view lineEnd)
{
    // The last line gets its ending too, and an empty list gives an empty file.
    TFileBytes bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.insert(bytes.end(), lineEnd.begin(), lineEnd.end());
    }
    return bytes;
}

TFileBytes UnitRecordBytes(const TUnitRecord& unit)
{
    TFileBytes bytes(65, 0);
    // Filler in bytes that are not read, so a reader that takes a wrong offset shows.
    for (std::size_t i :
         {2, 3, 4, 5, 6, 7, 10, 11, 16, 17, 22, 23, 24, 25, 28, 29, 31, 33, 35, 36, 37, 39, 53, 62, 63, 64})
        bytes[i] = 0xEE;
    // The fields are set after the filler and must stay out of its list. Bytes 12 to 15 and 40 to
    // 52 belong to neither and stay zero.
    bytes[0] = unit.flags0;
    bytes[1] = unit.flags1;
    Put16(bytes, 8, unit.nameSlot);
    Put16(bytes, 18, unit.equipId);
    Put16(bytes, 20, unit.transportId);
    Put16(bytes, 26, unit.experience);
    bytes[30] = unit.abilityRecord;
    bytes[32] = unit.strength;
    bytes[34] = unit.hideMark;
    bytes[38] = unit.overStrength;
    for (std::size_t i = 0; i < 8; ++i)
        bytes[54 + i] = unit.kills[i];
    return bytes;
}

std::size_t CampaignStateOffset(const TEFile& efile)
{
    // The 6 is three 16-bit counts, two for the names and one for the units; each name adds 4
    // bytes to its characters. With one 9-byte name and three units this gives 23304 + 6 + 195 +
    // 13 = 23518. Keep it in step with EFile and AppendNameSection.
    std::size_t at = 23304 + 6 + 65 * efile.units.size();
    for (const std::string& name : efile.names1)
        at += 4 + name.size();
    for (const std::string& name : efile.names2)
        at += 4 + name.size();
    return at;
}

TFileBytes EFile(const TEFile& efile)
{
    TFileBytes bytes(23304, 0);
    bytes[306] = efile.turnLimits[0];
    bytes[307] = efile.turnLimits[1];
    bytes[308] = efile.turnLimits[2];
    for (const auto& [turn, prestige] : efile.turnPrestige) {
        // Turn 185 takes bytes 699 and 700; turn 186 would run into the hex cells, which start at
        // 702.
        if (turn < 1 || turn > 185)
            throw std::invalid_argument("turn outside 1..185");
        Put16(bytes, 329 + 2 * static_cast<std::size_t>(turn), prestige);
    }
    bytes[330] = efile.side;  // the high byte of the never-read turn 0
    for (const THexCell& cell : efile.hexCells) {
        // Cells lie 6 bytes apart and only the first three are set. The last index, 1799, starts
        // at 11496, still below currentTurn at 11648.
        const std::size_t at = 702 + 6 * cell.index;
        bytes.at(at) = cell.byte0;
        bytes.at(at + 1) = cell.byte1;
        bytes.at(at + 2) = cell.byte2;
    }
    Put16(bytes, 11648, efile.currentTurn);
    Put16(bytes, 11660, efile.prestige);
    // The cast keeps the bits of a signed value, so a negative number is stored in two's
    // complement.
    Put32(bytes, 11668, static_cast<std::uint32_t>(efile.prestigePercent));
    // Each ability record has 12 bytes with its number at offset 10, so record 1 has it at 11738.
    for (std::size_t n = 0; n < 60; ++n)
        bytes[11728 + 12 * n + 10] = efile.abilityNumbers[n];
    for (std::size_t i = 0; i < 8; ++i) {
        Put32(bytes, 12540 + 4 * i, static_cast<std::uint32_t>(efile.lostTotals[i]));
        Put32(bytes, 12572 + 4 * i, static_cast<std::uint32_t>(efile.killedTotals[i]));
    }
    for (std::size_t i = 0; i < 4; ++i)
        Put16(bytes, 12604 + 2 * i, efile.resultCounts[i]);

    AppendNameSection(bytes, efile.names1);
    AppendNameSection(bytes, efile.names2);
    Append16(bytes, static_cast<std::uint16_t>(efile.units.size()));
    for (const TUnitRecord& unit : efile.units) {
        const TFileBytes record = UnitRecordBytes(unit);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }

    // The state begins wherever the names and units end, so this must equal
    // CampaignStateOffset(efile). Its 10649 bytes are 649 plus 50 names of 200, and the trailing
    // bytes follow the last name.
    const std::size_t state = bytes.size();
    bytes.resize(state + 10649 + efile.trailingBytes, 0);
    Put16(bytes, state, efile.scenario);
    PutText(bytes, state + 2, efile.campaignFile, 21);
    // Flag 40 is the byte at state + 67. Flag numbers must stay below 622 to keep clear of the
    // names at state + 649.
    for (const auto& [flag, value] : efile.flags)
        bytes.at(state + 27 + flag) = value;
    for (std::size_t s = 0; s < 50; ++s)
        PutText(bytes, state + 649 + 200 * s, efile.scenarioNames[s], 200);
    return bytes;
}

TFileBytes CampaignFile(const std::vector<TScenario>& scenarios)
{
    TFileBytes bytes(44 + 636 * scenarios.size(), 0);
    PutText(bytes, 0, "made-up campaign header", 44);
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        const std::size_t at = 44 + 636 * s;
        const TScenario& scenario = scenarios[s];
        Put16(bytes, at, scenario.cap);
        PutText(bytes, at + 8, scenario.fileName, 20);
        // The figures lie 82 bytes apart and the branches 30: for the last outcome, k = 3, they
        // are at 334 and 506 within the record.
        for (std::size_t k = 0; k < 4; ++k) {
            Put16(bytes, at + 88 + 82 * k, scenario.figures[k]);
            Put16(bytes, at + 416 + 30 * k, scenario.branches[k].primary);
            Put16(bytes, at + 418 + 30 * k, scenario.branches[k].flag);
            Put16(bytes, at + 420 + 30 * k, scenario.branches[k].alternative);
        }
    }
    return bytes;
}

void TInstallation::WriteTo(const std::filesystem::path& folder) const
{
    for (const auto& [relative, bytes] : files) {
        const std::filesystem::path path = folder / relative;
        // An ofstream does not make missing folders, so SCENARIO and SAVE have to exist before the
        // file is opened. Folders already there are no error, and an old file of the same name is
        // emptied.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
}

TSmallGame TSmallGame::Make()
{
    TSmallGame game;
    game.equipNames = {"(none)", "Rifle Squad", "Lancer Mk2", "Hauler 3t", "Field Gun 75"};
    game.nationNames = {"Ardovia", "Brennmark", "Calvonia"};
    // Class 1 is Infantry (position 6), class 2 Tank (position 1), class 8 Artillery (3).
    game.equipment = {
        {1, 1, 10, 0x40000000},  // Rifle Squad, Ardovia
        {2, 2, 20, 0x20000000},  // Lancer Mk2, Brennmark
        {3, 7, 5, 0x40000000},   // Hauler 3t
        {4, 8, 15, 0x10000000},  // Field Gun 75, Calvonia
    };
    // A reference, so the lines below fill the game that is returned and not a copy.
    TEFile& e = game.efile;
    e.turnLimits = {10, 12, 14};
    e.currentTurn = 9;
    for (int t = 1; t <= 20; ++t)
        e.turnPrestige[t] = static_cast<std::uint16_t>(10 * t);
    e.prestige = 1234;
    e.prestigePercent = 100;
    e.hexCells = {{0, 0x40, 0x00, 0x02}, {1, 0x40, 0x02, 0x00}, {2, 0x20, 0x00, 0x02}};
    e.abilityNumbers[0] = 4;  // record 1: Tank Killer
    e.killedTotals = {1, 2, 0, 3, 0, 0, 4, 0};
    e.lostTotals = {0, 1, 0, 2, 0, 0, 0, 0};
    e.resultCounts = {1, 2, 0, 1};
    e.names1 = {"Grey Wolf"};
    // The values go by position, so they depend on the order of TUnitRecord's members.
    e.units = {
        {0, 0, 0, 1, 0, 120, 0, 10, 0, 10, {1, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0x14, 0, 2, 3, 0, 1, 12, 0, 13, {2, 1, 0, 2, 0, 0, 0, 0}},
        {0, 0, 0, 4, 0, 250, 0, 9, 0, 10, {}},
    };
    e.scenario = 0;
    e.campaignFile = "CAMPAIGN.CAM";
    // Only scenarios 0 and 1 are named in the save; scenario 2 has its title, "Hill Country", in
    // its text file alone.
    e.scenarioNames[0] = "Opening Moves";
    e.scenarioNames[1] = "River Line";
    // The new scenarios start from the defaults. Only scenario 0 gets figures and branches: BV and
    // V lead to 1, TV to 2, and a loss to 255; the other two keep 255 throughout.
    game.scenarios.resize(3);
    game.scenarios[0].fileName = "OPENING.SCN";
    game.scenarios[0].figures = {700, 500, 300, 0};
    game.scenarios[0].branches = {TBranch{1, 0, 255}, TBranch{1, 0, 255}, TBranch{2, 0, 255}, TBranch{255, 0, 255}};
    game.scenarios[1].fileName = "RIVER.SCN";
    game.scenarios[1].cap = 1500;
    game.scenarios[2].fileName = "HILLS.SCN";
    game.scenarios[2].cap = 900;
    game.scenarioTexts = {{"OPENING.txt", "Opening Moves\r\nA made-up first battle.\r\n"},
                          {"RIVER.txt", "River Line\r\nHold the crossings.\r\n"},
                          {"HILLS.txt", "Hill Country\r\n"}};
    return game;
}

TInstallation TSmallGame::Install(const std::string& efileName) const
{
    TInstallation installation;
    // The structs are encoded only now, so a test makes its changes before this call and may call
    // again after further ones.
    installation.Put("equip97.eqp", EquipFile(equipment));
    installation.Put("equip97.txt", TextFile(equipNames));
    installation.Put("gui97.txt", TextFile(nationNames));
    // Stored under the name the e-file gives, so a changed campaignFile renames the file as well
    // and the two still agree.
    installation.Put("SCENARIO/" + efile.campaignFile, CampaignFile(scenarios));
    for (const auto& [name, text] : scenarioTexts)
        installation.PutText("SCENARIO/" + name, text);
    installation.Put(efileName, EFile(efile));
    return installation;
}

}  // namespace tarvik::writer
