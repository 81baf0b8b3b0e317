// The readers of the game's files: text lists, the equipment database, the e-file, the
// campaign file and scenario texts, and the names and paths taken from them.
#include <gtest/gtest.h>

#include <random>

#include "gamefiles/byte_scan.h"
#include "gamefiles/campaign.h"
#include "gamefiles/equipment.h"
#include "gamefiles/paths.h"
#include "gamefiles/text_list.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;
using writer::TEquip;

// CR LF is one line end while LF CR is two, which is why "A\n\rB" has an empty line in the middle.
// A line end that closes the text starts no further line, and the first NUL ends the list. The
// texts with a NUL state their length, since a string made from the literal alone would stop
// there.
TEST(TextList, CutsLinesAtCrLfLoneCrLoneLfAndStopsAtNul)
{
    struct TCase {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<TCase> cases = {
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"A\rB", {"A", "B"}},
        {std::string("A\n\0B", 4), {"A"}},
        {std::string("A\0B", 3), {"A"}},
        {"A\r\n", {"A"}},
        {"A", {"A"}},
        {"", {}},
        {std::string("\0A", 2), {}},
        {"\r\nTitle", {"", "Title"}},
    };
    for (const TCase& c : cases) {
        TTextList list;
        list.Parse(Span(c.bytes));
        ASSERT_EQ(list.Count(), c.lines.size()) << c.bytes;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(list.Line(i), c.lines[i]);
    }
}

// The line rule byte by byte, as plainly as it can be written.
std::vector<std::string> LinesByTheRule(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\0') {
        const std::size_t start = at;
        while (at < text.size() && text[at] != '\r' && text[at] != '\n' && text[at] != '\0')
            ++at;
        lines.push_back(text.substr(start, at - start));
        // At most one CR and then at most one LF are taken, which makes CR LF a single end. In
        // "A\n\rB" the LF closes A, the next line starts at the CR and is empty, and the CR closes
        // that one.
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }
    return lines;
}

TEST(TextList, CutsLongTextsAsTheRuleDoesWhereverTheLineEndsFall)
{
    // Texts of a few hundred bytes, so that lines and CR LF pairs straddle every place
    // where the text is scanned in blocks.
    std::mt19937 random(7);
    // The index taken modulo 4 below reaches a, b, space and 0xE4 only, so ordinary characters
    // come from here and the line ends from the other branch.
    const std::string alphabet = std::string("ab \xE4\r\n\r\n", 8);
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<std::size_t>(random() % 400), 'x');
        const int ends = static_cast<int>(random() % 4);  // from few line ends to many
        // With `ends` 0 the divisor is 1 and each character becomes CR or LF; with 1, 2 and 3
        // about one in 9, 17 and 25 does.
        for (char& c : text)
            c = random() % (1 + 8 * ends) == 0 ? "\r\n"[random() % 2] : alphabet[random() % 4];
        if (round % 10 == 0 && !text.empty())
            text[random() % text.size()] = '\0';
        TTextList list;
        list.Parse(TBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < list.Count(); ++i)
            lines.emplace_back(list.Line(i));
        ASSERT_EQ(lines, LinesByTheRule(text)) << "round " << round;
    }
}

TEST(TextList, AskingForAMissingLineFailsNamingTheFileAndTheLine)
{
    // Lines are numbered from 0, so of two lines number 2 is the first that is missing. The
    // caller's words for what it was looking up go into the message, and a negative number is
    // refused under its own value instead of wrapping to a large index.
    writer::TMemoryFileSource files;
    files.Put("/game/equip97.txt", writer::TextFile({"a", "b"}));
    TTextList list;
    list.Load(files, "/game/equip97.txt");
    EXPECT_EQ(list.LineOrFail(1, "x"), "b");
    EXPECT_EQ(CauseOf([&] { list.LineOrFail(2, "the name of equipment 2"); }),
              "/game/equip97.txt: has no line 2 for the name of equipment 2 (it has 2 lines, numbered from 0)");
    EXPECT_NE(CauseOf([&] { list.LineOrFail(-1, "the name of nation 0"); }).find("no line -1"), std::string::npos);
}

TEST(TextList, KeepsTheFirst65536LinesAndCountsTheRest)
{
    std::string text;
    // Even lines end in CR LF and odd ones in LF, so the count has to hold for both kinds mixed.
    // The text of a line is its own number, which makes a shift by one visible.
    for (int i = 0; i < 70000; ++i)
        text += "L" + std::to_string(i) + (i % 2 == 0 ? "\r\n" : "\n");
    writer::TMemoryFileSource files;
    files.Put("/game/equip97.txt", writer::TFileBytes(text.begin(), text.end()));
    TTextList list;
    list.Load(files, "/game/equip97.txt");
    EXPECT_EQ(list.Count(), 70000u);
    EXPECT_EQ(list.KeptCount(), 65536u);
    EXPECT_EQ(list.LineOrFail(65535, "x"), "L65535");
    EXPECT_EQ(CauseOf([&] { list.LineOrFail(65536, "the name of equipment 65536"); }),
              "/game/equip97.txt: line 65536 for the name of equipment 65536 lies past the first 65536 lines, the "
              "only ones looked up");
    EXPECT_EQ(CauseOf([&] { list.LineOrFail(70000, "the name of equipment 70000"); }),
              "/game/equip97.txt: has no line 70000 for the name of equipment 70000 (it has 70000 lines, numbered "
              "from 0)");

    // A text of line ends alone: each is a line, counted but not kept.
    list.Parse(Span(writer::TFileBytes(1 << 20, '\n')));
    EXPECT_EQ(list.Count(), std::size_t{1} << 20);
    EXPECT_EQ(list.KeptCount(), 65536u);
    EXPECT_EQ(list.Line(65535), "");
}

// The record of an element of a record array.
struct TSamplePart {
    // Byte 0 of a part belongs to no field: `tag` is its byte 1 and `value` its bytes 2 and 3, in
    // a record of 5 bytes.
    std::uint8_t tag = 0;
    std::uint16_t value = 0;
};

// One field a line.
// clang-format off
constexpr TFieldTable kSamplePartFields{
    Field(&TSamplePart::tag, 1),
    Field(&TSamplePart::value, 2),
};
// clang-format on

// A record of every kind of member a layout binds.
struct TSample {
    // The layout leaves bytes 0 and 12 unbound and starts `words` at the odd offset 13, so the
    // file's record and this struct do not have the same shape in memory.
    std::uint8_t small = 0;
    std::uint16_t word = 0;
    std::int32_t signedWord = 0;
    std::uint32_t bigEndian = 0;
    std::array<std::uint16_t, 3> words{};
    std::string_view text;
    std::array<std::uint16_t, 2> spaced{};
    // Two records of 5 bytes at 32 and 37, decoded through kSamplePartFields: the tags lie at 33
    // and 38, and the layout ends at 32 + 2 * 5 = 42.
    std::array<TSamplePart, 2> parts{};
};

// One field a line.
// clang-format off
constexpr TFieldTable kSampleFields{
    Field(&TSample::small, 1),
    Field(&TSample::word, 2),
    Field(&TSample::signedWord, 4),
    Field<TByteOrder::Big>(&TSample::bigEndian, 8),
    Field(&TSample::words, 13),
    Field(&TSample::text, TTextField{19, 5}),
    Field(&TSample::spaced, TRecords{24, 4, 2}),
    Field(&TSample::parts, TRecords{32, 5, 2}, kSamplePartFields),
};
// clang-format on
static_assert(kSampleFields.InOrder() && kSampleFields.End() == 42);
// `size` counts bytes in the file and not in the struct: three 16-bit words are 6, and two parts
// of 5 bytes are 10, whatever padding TSamplePart has.
static_assert(kSampleFields.Of(&TSample::bigEndian).offset == 8 && kSampleFields.Of(&TSample::words).size == 6);
static_assert(kSampleFields.Of(&TSample::text).size == 5 && kSampleFields.Of(&TSample::parts).size == 10);
static_assert(!TFieldTable{Field(&TSample::word, 2), Field(&TSample::small, 3)}.InOrder());
// The whole stride of the records counts, not just their values: two records of 4 bytes reach to
// byte 7, though the last value ends at byte 5, so a field at 7 overlaps.
static_assert(!TFieldTable{Field(&TSample::spaced, TRecords{0, 4, 2}), Field(&TSample::small, 7)}.InOrder());

TEST(FieldTable, DecodesEachMemberFromItsOffsetWithItsWidthAndByteOrder)
{
    std::vector<std::uint8_t> bytes(70);
    // The values run from 0x41 to 0x86, all different and none zero: a field read one byte off
    // gets another value, and the text is not cut short by a NUL.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0x41 + i);
    // From the highest base, 21, the 42 bytes of the layout end at 63, within the 70. With the odd
    // bases the 16-bit fields fall on odd and even offsets alike.
    for (const std::size_t base : {std::size_t{0}, std::size_t{7}, std::size_t{21}}) {
        TSample sample;
        kSampleFields.Decode(sample, TBytes(bytes), base);
        const auto at = [&](std::size_t k) { return std::uint32_t{bytes[base + k]}; };
        const auto u16at = [&](std::size_t k) { return static_cast<std::uint16_t>(at(k) | at(k + 1) << 8); };
        EXPECT_EQ(sample.small, at(1)) << base;
        EXPECT_EQ(sample.word, at(2) | at(3) << 8) << base;
        EXPECT_EQ(static_cast<std::uint32_t>(sample.signedWord), at(4) | at(5) << 8 | at(6) << 16 | at(7) << 24);
        // At base 0 the bytes 49 4A 4B 4C must read 0x494A4B4C; the order of the other fields
        // would give 0x4C4B4A49.
        EXPECT_EQ(sample.bigEndian, at(8) << 24 | at(9) << 16 | at(10) << 8 | at(11)) << base;
        EXPECT_EQ(sample.words, (std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(at(13) | at(14) << 8),
                                                              static_cast<std::uint16_t>(at(15) | at(16) << 8),
                                                              static_cast<std::uint16_t>(at(17) | at(18) << 8)}))
            << base;
        EXPECT_EQ(sample.text, std::string_view(reinterpret_cast<const char*>(&bytes[base + 19]), 5)) << base;
        EXPECT_EQ(sample.spaced, (std::array<std::uint16_t, 2>{u16at(24), u16at(28)})) << base;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(sample.parts[i].tag, at(32 + 5 * i + 1)) << base << " part " << i;
            EXPECT_EQ(sample.parts[i].value, u16at(32 + 5 * i + 2)) << base << " part " << i;
        }
    }
}

TEST(FieldTable, ATextFieldEndsAtItsFirstNulOrItsSize)
{
    // Offset 1 and 4 bytes long: the x before the field and the byte after it must stay out, so
    // "abcde" reads as "abcd" without a NUL. Read takes the bytes with their length and ReadFrom a
    // bare pointer, and both must agree.
    constexpr TTextField text{1, 4};
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string_view read;
    } cases[] = {
        {{'x', 'a', 'b', 0, 'c', 'd'}, "ab"},
        {{'x', 'a', 'b', 'c', 'd', 'e'}, "abcd"},
        {{'x', 0, 'b', 'c', 'd', 'e'}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text.Read(TBytes(c.bytes)), c.read);
        EXPECT_EQ(text.ReadFrom(c.bytes.data()), c.read);
    }
}

TEST(FieldTable, ARecordThatEndsPastItsBytesIsAFaultOfTheProgram)
{
    // One byte less than the layout's 42. The last bound value ends at byte 40 and would still
    // fit, but the full extent of the records is required.
    std::vector<std::uint8_t> bytes(41);
    TSample sample;
    EXPECT_THROW(kSampleFields.Decode(sample, TBytes(bytes)), std::out_of_range);
}

TEST(EquipmentDatabase, PlacesRecordsByIdWithTheLaterOfTwoEqualIdsWinning)
{
    TEquipTable table;
    // A record is written as id, class, cost and nation mask. The second record for 7 replaces
    // both the class and the cost of the first.
    LoadEquipmentRecords(table, Span(writer::EquipFile({{7, 1, 10, 0}, {3, 2, 20, 0}, {7, 8, 30, 0}})), "eqp");
    EXPECT_EQ(table.UnitClass(3), 2);
    EXPECT_EQ(table.Cost(3), 20);
    EXPECT_EQ(table.UnitClass(7), 8);
    EXPECT_EQ(table.Cost(7), 30);
    // Slots no record names, and ids past the table, read as zero.
    EXPECT_EQ(table.UnitClass(5), 0);
    EXPECT_EQ(table.NationMask(5), 0u);
    EXPECT_EQ(table.Cost(65535), 0);
}

TEST(EquipmentDatabase, LoadsACountOfZeroAndIgnoresBytesAfterTheLastRecord)
{
    TEquipTable table;
    EXPECT_NO_THROW(LoadEquipmentRecords(table, Span(writer::EquipFile({})), "eqp"));
    writer::TFileBytes longer = writer::EquipFile({{4, 3, 9, 0}});
    // 30 bytes are less than one record of 73, and read as one they would begin with the id 65535,
    // which is refused.
    longer.resize(longer.size() + 30, 0xFF);
    LoadEquipmentRecords(table, Span(longer), "eqp");
    EXPECT_EQ(table.UnitClass(4), 3);
}

TEST(EquipmentDatabase, RefusesFilesThatDoNotHoldWhatTheirCountSays)
{
    struct TCase {
        writer::TFileBytes bytes;
        std::string cause;
    };
    writer::TFileBytes oneByte = {1};
    // Ids run to 10000, so 10001 is the first one refused. The id of record 1 lies at 2 + 73 = 75,
    // after a two-byte count and one record of 73 bytes.
    writer::TFileBytes badId = writer::EquipFile({{1, 0, 0, 0}, {10001, 0, 0, 0}});
    // Files with two faults show the order of the checks: a count above 10001 is refused before
    // the size is compared, and a file too short for its count is refused before the ids are
    // looked at, as the last case has a bad id too.
    const std::vector<TCase> cases = {
        {oneByte, "eqp: holds 1 bytes, too short for its record count"},
        {writer::EquipFile({{1, 0, 0, 0}, {2, 0, 0, 0}}, 3), "eqp: holds 148 bytes, but its 3 records need 221"},
        {writer::EquipFile({}, 10002), "eqp: record count 10002 is above 10001 (offset 0)"},
        {badId, "eqp: record 1 has the id 10001, above 10000 (offset 75)"},
        {writer::EquipFile({{10001, 0, 0, 0}}, 2), "eqp: holds 75 bytes, but its 2 records need 148"},
    };
    for (const TCase& c : cases) {
        TEquipTable table;
        EXPECT_EQ(CauseOf([&] { LoadEquipmentRecords(table, Span(c.bytes), "eqp"); }), c.cause);
    }
}

TEST(EquipmentDatabase, ReadsEquip97EqpWholeThroughTheFileSourceAsFromMemory)
{
    // The largest file a count allows, then with bytes past its last record: both load,
    // and a cut or a bad id fails with the cause the bytes alone give.
    std::vector<writer::TEquip> records;
    // Ids 0 to 10000 make 10001 records, and 2 + 10001 * 73 = 730075 bytes.
    for (std::uint16_t id = 0; id <= kMaxEquipId; ++id)
        records.push_back({id, static_cast<std::uint8_t>(id % 23), static_cast<std::uint8_t>(id % 200), 0x01000000});
    const writer::TFileBytes largest = writer::EquipFile(records);
    ASSERT_EQ(largest.size(), equip_file::kMaxBytes);
    writer::TFileBytes longer = largest;
    longer.resize(longer.size() + 1000, 0xFF);
    writer::TFileBytes cut = largest;
    cut.resize(cut.size() - 1);
    writer::TFileBytes badLast = largest;
    // The last 73 bytes are the last record, and its first two are the id, which becomes 65535.
    badLast[largest.size() - 73] = 0xFF;
    badLast[largest.size() - 72] = 0xFF;
    for (const writer::TFileBytes* file : std::vector<const writer::TFileBytes*>{&largest, &longer, &cut, &badLast}) {
        TEquipTable fromMemory;
        const std::string memoryCause =
            CauseOf([&] { LoadEquipmentRecords(fromMemory, Span(*file), "/g/equip97.eqp"); });
        writer::TMemoryFileSource files;
        files.Put("/g/equip97.txt", writer::TFileBytes{'A', '\r', '\n'});
        files.Put("/g/gui97.txt", writer::TFileBytes{'B', '\r', '\n'});
        files.Put("/g/equip97.eqp", *file);
        const auto database = std::make_unique<TEquipmentDatabase>();
        const std::string cause = CauseOf([&] { LoadEquipmentDatabase(*database, files, "/g/"); });
        EXPECT_EQ(cause, memoryCause) << file->size() << " bytes";
        // Compared after the failed loads as well: both ways must leave the same values in the
        // table and not just give the same cause.
        for (const std::uint16_t id : {0, 1, 7777, 10000}) {
            EXPECT_EQ(database->table.UnitClass(id), fromMemory.UnitClass(id));
            EXPECT_EQ(database->table.Cost(id), fromMemory.Cost(id));
            EXPECT_EQ(database->table.NationMask(id), fromMemory.NationMask(id));
        }
    }
    // The loop shows that both ways agree but not what they say, so the message itself is fixed
    // here.
    EXPECT_EQ(CauseOf([&] {
                  TEquipTable table;
                  LoadEquipmentRecords(table, Span(cut), "eqp");
              }),
              "eqp: holds 730074 bytes, but its 10001 records need 730075");
    TEquipTable table;
    LoadEquipmentRecords(table, Span(longer), "eqp");
    EXPECT_EQ(table.Cost(7777), 7777 % 200);
    EXPECT_EQ(table.UnitClass(10000), 10000 % 23);
}

TEST(EquipmentDatabase, NationNumberCountsLeadingZeroBitsWithTwoMasksMeaningNoNation)
{
    // The nation is the number of zero bits above the highest set one: 0x01000000 has 7. A set top
    // bit gives 0, and so do the two exceptions: an empty mask, which would count 32, and
    // 0x4FFFFFFF, although 0x4FFFFFFE gives 1.
    const std::vector<std::pair<std::uint32_t, int>> cases = {
        {0x40000000, 1}, {0x20000000, 2}, {0x01000000, 7}, {0x00800000, 8}, {0x00000001, 31},
        {0x4FFFFFFE, 1}, {0x4FFFFFFF, 0}, {0x00000000, 0}, {0x80000000, 0}, {0xC0000000, 0},
    };
    for (const auto& [mask, nation] : cases)
        EXPECT_EQ(NationNumber(mask), nation) << std::hex << mask;
}

TEST(EquipmentDatabase, ReadsTheNationMaskBigEndian)
{
    TEquipTable table;
    // The mask's bytes in the file are 01 00 00 00. Read low byte first they would be 0x00000001,
    // nation 31.
    LoadEquipmentRecords(table, Span(writer::EquipFile({{17, 2, 20, 0x01000000}})), "eqp");
    EXPECT_EQ(NationNumber(table.NationMask(17)), 7);
}

TEST(EFile, EmptySectionsPutTheCampaignStateSixBytesAfterTheFixedPart)
{
    writer::TEFile save;
    save.scenario = 7;
    save.campaignFile = "ABCDEFGHIJKLMNOPQRSTU";  // 21 characters, no NUL
    save.scenarioNames[7] = std::string(200, 'N');
    TEFileImage efile;
    LoadEFile(efile, save);
    // The fixed part ends at 23304. Three two-byte counts follow, for the first names, the second
    // names and the units; all are 0 here, so the campaign state starts at 23310.
    EXPECT_EQ(efile.campaignStateOffset, 23310u);
    EXPECT_EQ(efile.Scenario(), 7);
    EXPECT_EQ(efile.CampaignFile(), "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(efile.ScenarioName(7), std::string(200, 'N'));
}

TEST(EFile, NameEntriesTakeFourBytesAndTheirLength)
{
    writer::TEFile save;
    save.names1 = {"", "Exactly Twenty Chars", "Owl"};
    save.names2 = {"Second"};
    save.units = {Unit(1)};
    TEFileImage efile;
    LoadEFile(efile, save);
    EXPECT_EQ(efile.nameTable1.count, 3);
    EXPECT_EQ(efile.Name(efile.nameTable1, 0), "");
    EXPECT_EQ(efile.Name(efile.nameTable1, 1), "Exactly Twenty Chars");
    EXPECT_EQ(efile.Name(efile.nameTable1, 2), "Owl");
    EXPECT_EQ(efile.Name(efile.nameTable1, 3), "");  // past the entry count
    EXPECT_EQ(efile.Name(efile.nameTable2, 0), "Second");
    // After the fixed part and the three counts come 4, 24 and 7 bytes for the first names, 10 for
    // "Second" and 65 for the unit, which puts the campaign state at 23420.
    EXPECT_EQ(efile.campaignStateOffset, 23304u + 6 + 4 + 24 + 7 + 10 + 65);
}

TEST(EFile, DecodesEveryUnitFieldAtItsOffset)
{
    writer::TEFile save;
    // 513, 1027, 2049 and 300 have two unlike bytes, 513 being 0x0201, so swapped bytes would
    // show. 0x16 is 0x10, 0x04 and 0x02 together: starred, with both own-name bits set, of which
    // 0x02 wins.
    TUnitRecord unit{0x04, 0x16, 513, 1027, 2049, 300, 60, 12, 1, 14, {1, 2, 3, 4, 5, 6, 7, 8}};
    save.units = {unit, Unit(9)};
    TEFileImage efile;
    LoadEFile(efile, save);
    ASSERT_EQ(efile.unitCount, 2);
    const TUnitRecord& u = efile.units[0];
    EXPECT_EQ(u.flags0, 0x04);
    EXPECT_EQ(u.flags1, 0x16);
    EXPECT_EQ(u.nameSlot, 513);
    EXPECT_EQ(u.equipId, 1027);
    EXPECT_EQ(u.transportId, 2049);
    EXPECT_EQ(u.experience, 300);
    EXPECT_EQ(u.abilityRecord, 60);
    EXPECT_EQ(u.strength, 12);
    EXPECT_EQ(u.hideMark, 1);
    EXPECT_EQ(u.overStrength, 14);
    EXPECT_EQ(u.kills, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(u.leftOff);
    EXPECT_EQ(u.ownName, TOwnName::NameTable2);
    EXPECT_TRUE(u.starred);
    EXPECT_EQ(efile.units[1].equipId, 9);
    EXPECT_FALSE(efile.units[1].leftOff);
}

TEST(EFile, DecodesTheFlagBitsOfAUnitThatTheReportReads)
{
    struct TCase {
        std::uint8_t flags0;
        std::uint8_t flags1;
        bool leftOff;
        TOwnName ownName;
        bool starred;
    };
    // In flags0, 0x04 means left off. In flags1, 0x10 means starred, 0x02 the second name table
    // and 0x04 the first. 0xFB and 0xE9 set all the other bits, which must change nothing.
    const std::vector<TCase> cases = {
        {0x00, 0x00, false, TOwnName::EquipmentName, false}, {0x04, 0x00, true, TOwnName::EquipmentName, false},
        {0xFB, 0xE9, false, TOwnName::EquipmentName, false},  // only the bits that are read count
        {0x00, 0x02, false, TOwnName::NameTable2, false},    {0x00, 0x04, false, TOwnName::NameTable1, false},
        {0x00, 0x06, false, TOwnName::NameTable2, false},  // the second table wins
        {0x00, 0x10, false, TOwnName::EquipmentName, true},  {0xFF, 0xFF, true, TOwnName::NameTable2, true},
    };
    for (const TCase& c : cases) {
        writer::TEFile save;
        TUnitRecord unit = Unit(9);
        unit.flags0 = c.flags0;
        unit.flags1 = c.flags1;
        save.units = {unit};
        auto efile = std::make_unique<TEFileImage>();
        LoadEFile(*efile, save);
        const TUnitRecord& u = efile->units[0];
        EXPECT_EQ(u.leftOff, c.leftOff) << int(c.flags0) << " " << int(c.flags1);
        EXPECT_EQ(u.ownName, c.ownName) << int(c.flags0) << " " << int(c.flags1);
        EXPECT_EQ(u.starred, c.starred) << int(c.flags0) << " " << int(c.flags1);
    }
}

TEST(EFile, DecodesEachHexCellsKindWeightAndMarksAtItsPlace)
{
    writer::TEFile save;
    // The first number is the cell, then come its three bytes. The kind is the top three bits of
    // the first byte: 0xFF gives 7, 0x40 gives 2 and 0x3F gives 1. The weight lies in the low half
    // of the second, so 0xF3 gives 3. In the third, 0x0E marks side 0, 0x70 side 1 and 0x81
    // neither.
    save.hexCells = {{0, 0xFF, 0xF3, 0x0E}, {1, 0x40, 0x01, 0x70}, {1799, 0x3F, 0xF0, 0x81}};
    auto efile = std::make_unique<TEFileImage>();
    LoadEFile(*efile, save);
    const auto expect = [&](std::size_t c, int kind, int weight, bool side0, bool side1) {
        const THexMapCell& cell = efile->hexCells[c];
        EXPECT_EQ(cell.cellKind, kind) << c;
        EXPECT_EQ(cell.cellWeight, weight) << c;
        EXPECT_EQ(cell.vhOfSide0, side0) << c;
        EXPECT_EQ(cell.vhOfSide1, side1) << c;
    };
    expect(0, 7, 3, true, false);
    expect(1, 2, 1, false, true);
    expect(2, 0, 0, false, false);
    expect(1799, 1, 0, false, false);  // bits that are not read
}

TEST(EFile, TakesTheHeaderFieldsFromTheirOffsets)
{
    writer::TEFile save;
    save.turnLimits = {3, 4, 185};
    save.side = 1;
    // Pairs of a turn and its prestige. Turns count from 1, so the 185 entries serve turns 1 to
    // 185, and a turn that is not set reads as 0.
    save.turnPrestige = {{1, 11}, {185, 999}};
    save.currentTurn = 65535;
    // 60000 would turn negative as a signed 16-bit number, and the -250 below fits no single byte,
    // so a wrong sign or width shows.
    save.prestige = 60000;
    save.prestigePercent = -250;
    save.abilityNumbers[0] = 4;
    save.abilityNumbers[59] = 34;
    save.lostTotals = {-1, 2, 3, 4, 5, 6, 7, 2147483647};
    // The least 32-bit number is written as a difference because 2147483648 does not fit an int,
    // and the minus sign would apply only after that.
    save.killedTotals = {8, 7, 6, 5, 4, 3, 2, -2147483647 - 1};
    save.resultCounts = {1, 2, 3, 65535};
    TEFileImage efile;
    LoadEFile(efile, save);
    EXPECT_EQ(efile.turnLimits, (std::array<std::uint8_t, 3>{3, 4, 185}));
    EXPECT_EQ(efile.side, 1);
    EXPECT_EQ(efile.TurnPrestige(1), 11);
    EXPECT_EQ(efile.TurnPrestige(2), 0);
    EXPECT_EQ(efile.TurnPrestige(185), 999);
    EXPECT_EQ(efile.turnPrestige.size(), 185u);  // no turn past 185
    EXPECT_EQ(efile.currentTurn, 65535);
    EXPECT_EQ(efile.prestige, 60000);
    EXPECT_EQ(efile.prestigePercent, -250);
    EXPECT_EQ(efile.abilityNumbers.size(), 60u);
    EXPECT_EQ(efile.abilityNumbers[0], 4);  // record 1
    EXPECT_EQ(efile.abilityNumbers[1], 0);
    EXPECT_EQ(efile.abilityNumbers[59], 34);  // record 60
    EXPECT_EQ(efile.lostTotals[0], -1);
    EXPECT_EQ(efile.lostTotals[7], 2147483647);
    EXPECT_EQ(efile.killedTotals[7], -2147483647 - 1);
    EXPECT_EQ(efile.resultCounts[3], 65535);
}

TEST(EFile, FlagsPastTheCampaignStateReadAsClear)
{
    writer::TEFile save;
    save.flags = {{1, 1}, {621, 1}, {10621, 1}};
    // Flag 10621 is byte 10648 of a block of 10649. These added bytes let the file run on past the
    // block, so flag 10622 reads as clear because the block ends there and not because the file
    // does.
    save.trailingBytes = 64;
    TEFileImage efile;
    LoadEFile(efile, save);
    EXPECT_TRUE(efile.FlagSet(1));
    EXPECT_FALSE(efile.FlagSet(2));
    EXPECT_TRUE(efile.FlagSet(621));
    EXPECT_TRUE(efile.FlagSet(10621));   // byte 10648, the block's last
    EXPECT_FALSE(efile.FlagSet(10622));  // past the block
}

TEST(EFile, AShortFileReadsAsZeroAndALongOneAsItsFirst100000Bytes)
{
    writer::TMemoryFileSource files;
    // 100 bytes do not reach the section counts at 23304, which then read as 0: no names, no
    // units, and the campaign state at its lowest offset.
    files.Put("/g/short.sav", writer::TFileBytes(100, 0));
    TEFileImage efile;
    ReadEFile(efile, files, "/g/short.sav");
    EXPECT_EQ(efile.unitCount, 0);
    EXPECT_EQ(efile.campaignStateOffset, 23310u);

    writer::TEFile save;
    save.units = {Unit(3)};
    writer::TFileBytes longer = writer::EFile(save);
    longer.resize(150000, 0x77);
    files.Put("/g/long.sav", longer);
    ReadEFile(efile, files, "/g/long.sav");
    EXPECT_EQ(efile.bytesRead, 100000u);
    EXPECT_EQ(efile.units[0].equipId, 3);
}

TEST(EFile, RefusesFilesBeyondTheLimitsOfTheDataModel)
{
    struct TCase {
        std::string name;
        writer::TEFile save;
        std::string cause;
    };
    std::vector<TCase> cases;
    {
        writer::TEFile save;
        save.names1 = {std::string(21, 'x')};
        cases.push_back({"a name longer than 20", save,
                         "GAME01.SAV: name 0 of the first name section is 21 characters long, more than 20 "
                         "(offset 23306)"});
    }
    {
        writer::TEFile save;
        save.units.assign(1001, Unit(1));
        cases.push_back({"more than 1000 units", save, "GAME01.SAV: the unit count 1001 is above 1000 (offset 23308)"});
    }
    {
        writer::TEFile save;
        save.units.assign(1000, Unit(1));
        // 150 names of 24 bytes take 3600, so the units start at 23304 + 6 + 3600 = 26910. 65000
        // bytes of units and 10649 of campaign state bring the end to 102559, though each count
        // alone is within its limit.
        save.names1.assign(150, std::string(20, 'n'));
        cases.push_back({"a variable part past 100000", save,
                         "GAME01.SAV: the 1000 unit records and the campaign state runs past the 100000 bytes that "
                         "an e-file may use (offset 26910)"});
    }
    for (const TCase& c : cases) {
        TEFileImage efile;
        EXPECT_EQ(CauseOf([&] { LoadEFile(efile, c.save); }), c.cause) << c.name;
    }
}

TEST(EFile, RefusesASectionCountAbove10001)
{
    writer::TEFile save;
    writer::TFileBytes bytes = writer::EFile(save);
    bytes[23304] = 10002 & 0xFF;
    bytes[23305] = 10002 >> 8;
    writer::TMemoryFileSource files;
    files.Put("/g/x.sav", bytes);
    TEFileImage efile;
    EXPECT_EQ(CauseOf([&] { ReadEFile(efile, files, "/g/x.sav"); }),
              "/g/x.sav: the first name section has 10002 entries, more than 10001 (offset 23304)");
}

TEST(EFile, AVariablePartThatEndsExactlyAt100000IsAccepted)
{
    writer::TEFile save;
    save.units.assign(1000, Unit(1));
    // 23304 + 6 + 65000 + 10649 = 98959: 1041 bytes left for names.
    save.names1.assign(49, std::string(17, 'n'));  // 49 x 21 = 1029
    // 8 characters and the 4 bytes of an entry. With the 1029 above this makes 1041, just what was
    // left, so one more letter would go past the limit.
    save.names2 = {std::string(8, 'm')};           // 12
    save.trailingBytes = 0;
    TEFileImage efile;
    LoadEFile(efile, save);
    EXPECT_EQ(efile.campaignStateOffset + campaign_state::kSize, 100000u);
}

TEST(CampaignFile, ABranchFollowsItsFlag)
{
    writer::TEFile save;
    save.flags = {{5, 1}};
    TEFileImage efile;
    LoadEFile(efile, save);
    writer::TScenario scenario;
    // A branch holds the scenario for a set flag, the flag, and the scenario for a clear one. Flag
    // 0 stands for no condition and leads to the first; 60000 lies past the campaign state, where
    // flags read as clear, so it leads to 254.
    scenario.branches = {writer::TBranch{3, 0, 4}, writer::TBranch{3, 5, 4}, writer::TBranch{3, 6, 4},
                         writer::TBranch{3, 60000, 254}};
    writer::TMemoryFileSource files;
    files.Put("/g/SCENARIO/C.CAM", writer::CampaignFile({scenario}));
    TCampaignImage campaign;
    ReadCampaignFile(campaign, files, "/g/SCENARIO/", "C.CAM", "e");
    EXPECT_EQ(NextScenario(campaign, 0, 0, efile), 3);    // unconditional
    EXPECT_EQ(NextScenario(campaign, 0, 1, efile), 3);    // flag set
    EXPECT_EQ(NextScenario(campaign, 0, 2, efile), 4);    // flag clear
    EXPECT_EQ(NextScenario(campaign, 0, 3, efile), 254);  // flag past the block: clear
}

TEST(CampaignFile, ScenarioTextNamesReplaceTheLastThreeCharactersWithTxt)
{
    // The last three characters go whatever they are, and no dot is looked for: "xyz" becomes
    // "txt". A name shorter than three loses nothing and is only added to, so "ab" becomes
    // "abtxt".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"OPENING.SCN", "OPENING.txt"},
        {"ab", "abtxt"},
        {"", "txt"},
        {"xyz", "txt"},
        {"TWENTY_CHARACTER.ABC", "TWENTY_CHARACTER.txt"},
    };
    for (const auto& [fileName, textName] : cases) {
        writer::TScenario scenario;
        scenario.fileName = fileName;
        writer::TMemoryFileSource files;
        files.Put("/g/SCENARIO/C.CAM", writer::CampaignFile({scenario}));
        TCampaignImage campaign;
        ReadCampaignFile(campaign, files, "/g/SCENARIO/", "C.CAM", "e");
        EXPECT_EQ(ScenarioTextName(campaign, 0), textName);
    }
}

TEST(CampaignFile, RefusesRecordsPastTheFileOrPastFiftyScenarios)
{
    writer::TMemoryFileSource files;
    writer::TFileBytes bytes = writer::CampaignFile({writer::TScenario{}, writer::TScenario{}});
    // The two records end at 1316 and the second starts at 680, so a record has 636 bytes, after a
    // head of 44. One byte less spoils record 1 but not record 0, and the read itself still
    // succeeds.
    bytes.resize(bytes.size() - 1);
    files.Put("/g/S/C.CAM", bytes);
    TCampaignImage campaign;
    ReadCampaignFile(campaign, files, "/g/S/", "C.CAM", "e");
    EXPECT_NO_THROW(campaign.Record(0, "x"));
    EXPECT_EQ(CauseOf([&] { campaign.Record(1, "the next scenario"); }),
              "/g/S/C.CAM: the next scenario is scenario 1, whose record ends past the 1315 bytes the file holds "
              "(offset 680)");
    // The limit of 50 is tested before the file's length, so the cause names the limit although
    // this file is too short for record 50 as well.
    EXPECT_EQ(CauseOf([&] { campaign.Record(50, "the next scenario"); }),
              "/g/S/C.CAM: the next scenario is scenario 50, past the 50 scenarios a campaign may hold");
}

TEST(CampaignFile, ReadsNoMoreThanItsCapacity)
{
    writer::TMemoryFileSource files;
    // 50 records of 636 bytes after a head of 44 end at 31844, so this file is longer than a
    // campaign needs. Record 49, the last one allowed, must still lie within what is kept.
    writer::TFileBytes bytes(50000, 0x01);
    files.Put("/g/S/C.CAM", bytes);
    TCampaignImage campaign;
    ReadCampaignFile(campaign, files, "/g/S/", "C.CAM", "e");
    EXPECT_EQ(campaign.length, campaign_file::kCapacity);
    EXPECT_NO_THROW(campaign.Record(49, "x"));
}

TEST(CampaignFile, NamesFromTheGameFilesMustBePlainFileNames)
{
    // Path parts, drive prefixes and the device names of Windows are refused, the latter in upper
    // or lower case and with an extension too. A device name has to match as a whole, so COM10 and
    // CONSOLE pass. 0xB9, 0xB2 and 0xB3 are superscript 1, 2 and 3 in Latin-1 and count as digits
    // after COM and LPT; 0xB4 does not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"CAMPAIGN.CAM", true},
        {"con.cam", false},
        {"CON", false},
        {"Nul.txt", false},
        {"aux", false},
        {"PRN.x.y", false},
        {"COM1", false},
        {"lpt9.scn", false},
        {"COM0", false},
        {"COM10", true},
        {"CONSOLE.CAM", true},
        {"../x", false},
        {"..", false},
        {".", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"", false},
        {"...", true},
        {"\xE4.cam", true},
        // Windows drops spaces before the dot and at the end, and dots at the end.
        {"CON ", false},
        {"AUX .CAM", false},
        {"NUL.", false},
        {"nul  . .txt", false},
        {"PRN..", false},
        {" CON", true},
        {"CON x", true},
        {"CONX.CAM", true},
        {"CONIN$", false},
        {"conout$.txt", false},
        {"CONIN$ .x", false},
        {"CONIN", true},
        {"CONOUT", true},
        {"lpt0", false},
        {"COM\xB9", false},
        {"lpt\xB2.scn", false},
        {"COM\xB3 ", false},
        {"COM\xB4", true},
        {"LPT\xB9\xB9", true},
        {"COM", true},
        {"LPT", true},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(WhyNotPlainFileName(name).empty(), plain) << name;
}

TEST(Paths, AMissingNameIsFoundIgnoringCaseUnlessTwoEntriesMatch)
{
    writer::TMemoryFileSource files;
    files.Put("/g/EQUIP97.TXT", {});
    files.Put("/g/Scenario/A", {});
    files.Put("/g/GUI97.TXT", {});
    files.Put("/g/gui97.Txt", {});
    EXPECT_EQ(files.Locate("/g/", "equip97.txt"), "/g/EQUIP97.TXT");
    EXPECT_EQ(files.Locate("/g/", "SCENARIO"), "/g/Scenario");
    // No entry matches in either case, so the name comes back as it was asked for, without a
    // failure.
    EXPECT_EQ(files.Locate("/g/", "equip97.eqp"), "/g/equip97.eqp");
    EXPECT_NE(CauseOf([&] { files.Locate("/g/", "gui97.txt"); }).find("match it but for upper and lower case"),
              std::string::npos);
}

TEST(ByteScan, TheFastScanGivesThePlainScansMaskOnTheSameBytes)
{
    using namespace byte_scan;
    // Blocks of one byte value each, each line end alone at every place, and random
    // blocks drawn mostly from the line ends and their neighbours.
    std::vector<std::array<std::uint8_t, kBlock>> blocks;
    for (int value = 0; value < 256; ++value) {
        std::array<std::uint8_t, kBlock> block{};
        block.fill(static_cast<std::uint8_t>(value));
        blocks.push_back(block);
    }
    for (const std::uint8_t end : {std::uint8_t{'\r'}, std::uint8_t{'\n'}})
        for (std::size_t at = 0; at < kBlock; ++at) {
            std::array<std::uint8_t, kBlock> block{};
            block.fill('a');
            block[at] = end;
            blocks.push_back(block);
        }
    std::mt19937 random(7);
    // 10 and 13 are LF and CR; 9, 11, 12 and 14 beside them would expose a scan that compares by
    // range. About three quarters of the bytes are drawn from here.
    const std::array<std::uint8_t, 8> near = {0, 1, 9, 10, 11, 12, 13, 14};
    for (int k = 0; k < 2000; ++k) {
        std::array<std::uint8_t, kBlock> block{};
        for (std::uint8_t& b : block)
            b = random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : near[random() % near.size()];
        blocks.push_back(block);
    }
    for (const auto& block : blocks) {
        EXPECT_EQ(LineEndMaskFast(block.data()), LineEndMaskPlain(block.data()));
        // A short piece reads as if its missing bytes were no line end.
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{63}}) {
            // Bit i stands for byte i, so the low `count` bits stay: 17 leaves 0x1FFFF. A count of
            // 0 is set apart, as shifting a 64-bit value by 64 is undefined.
            const std::uint64_t kept = count == 0 ? 0 : ~std::uint64_t{0} >> (kBlock - count);
            EXPECT_EQ(LineEndMask(block.data(), count), LineEndMaskPlain(block.data()) & kept);
        }
    }
    // A block whose mask is worked out by hand, since the comparisons above would not notice both
    // scans being wrong in the same way.
    const std::array<std::uint8_t, kBlock> lineEnds = [] {
        std::array<std::uint8_t, kBlock> block{};
        block.fill('x');
        block[0] = '\r';
        block[1] = '\n';
        block[62] = 0;
        block[63] = '\n';
        return block;
    }();
    // Bytes 0 and 1 give the 3 and byte 63 the leading 8; the NUL at 62 is no line end to the scan
    // and leaves its bit clear.
    EXPECT_EQ(LineEndMaskPlain(lineEnds.data()), 0x8000000000000003u);
}

}  // namespace
}  // namespace tarvik
