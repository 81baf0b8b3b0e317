// The report builders: roster ordering, roster lines, summary and outcome lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "report/line_text.h"
#include "report/name_tables.h"
#include "report/outcomes.h"
#include "report/roster.h"
#include "report/summary.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;

// The tag takes the place of the experience, which is free to carry it because the ordering key is
// only the class position and the equipment id, as the lambda in TagsInPlainExchangeOrder spells
// out.
TUnitRecord Tagged(std::uint16_t equipId, std::uint16_t tag)
{
    TUnitRecord unit = Unit(equipId);
    unit.experience = tag;  // tells equal keys apart
    return unit;
}

struct TOrderCase {
    std::string name;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> equipment;  // id -> class
    std::vector<TUnitRecord> units;
    // The cases tag their units 1, 2, 3 and so on in file order, so {3, 2, 1} reads as the third
    // record first and the first record last.
    std::vector<std::uint16_t> expectedTags;
};

// The tags (experience values) of `units` in the order that OrderUnits gives them; the
// units themselves stay in file order.
std::vector<std::uint16_t> TagsAfterOrdering(const std::vector<TUnitRecord>& units, const TEquipTable& table)
{
    writer::TEFile save;
    save.units = units;
    auto efile = std::make_unique<TEFileImage>();
    LoadEFile(*efile, save);
    auto scratch = std::make_unique<TOrderScratch>();
    const TUnitOrder order = OrderUnits(*efile, table, *scratch);
    // This size check, the range check and the duplicate check in the loop together establish that
    // the order is a permutation: no unit is lost, repeated or made up.
    EXPECT_EQ(order.size(), units.size());
    std::vector<std::uint16_t> tags;
    std::vector<bool> listed(units.size(), false);
    for (const std::uint16_t index : order) {
        EXPECT_LT(index, units.size());
        // EXPECT_LT records a failure but lets the test go on, so the index must be skipped here
        // before it reads past the end of listed and of the loaded units.
        if (index >= units.size())
            continue;
        EXPECT_FALSE(listed[index]) << "unit " << index << " listed twice";
        listed[index] = true;
        tags.push_back(efile->units[index].experience);
    }
    // OrderUnits must answer with indexes alone. The records in the image are compared with the
    // input to show that none of them was exchanged in place.
    for (std::size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(efile->units[i].experience, units[i].experience) << "unit " << i << " moved";
    return tags;
}

// The expected tags differ from those of a stable sort. In the case of the third record, ids 5, 5,
// 7 carry tags 1, 2, 3 and class 2 is displayed before class 1. Pass 0 exchanges the first and
// third records, giving 3, 2, 1. Pass 1 then compares tags 2 and 1, finds equal keys and leaves
// them. A stable sort would give 3, 1, 2.
TEST(RosterOrdering, KeepsTheExchangeProceduresOrderAmongEqualKeys)
{
    // Equipment ids are chosen so that the examples' ids stand for themselves, with
    // a separate id per class where the examples share one.
    const std::vector<TOrderCase> cases = {
        {"no unit", {}, {}, {}},
        {"one unit", {{5, 1}}, {Tagged(5, 1)}, {1}},
        {"all equal keys keep their order", {{5, 1}}, {Tagged(5, 1), Tagged(5, 2), Tagged(5, 3)}, {1, 2, 3}},
        {"a third record carries the first past the second",
         {{5, 1}, {7, 2}},
         {Tagged(5, 1), Tagged(5, 2), Tagged(7, 3)},
         {3, 2, 1}},
        {"a lower id of the same class", {{5, 1}, {3, 1}}, {Tagged(5, 1), Tagged(5, 2), Tagged(3, 3)}, {3, 2, 1}},
        {"four units of three classes",
         {{9, 3}, {5, 1}, {1, 0}},
         {Tagged(9, 1), Tagged(5, 2), Tagged(5, 3), Tagged(1, 4)},
         {4, 1, 3, 2}},
        {"an unwritten slot sorts as class 0", {{5, 2}}, {Tagged(5, 1), Tagged(6, 2)}, {2, 1}},
        {"a class past the table follows every defined one",
         {{5, 23}, {6, 22}, {7, 0}},
         {Tagged(5, 1), Tagged(6, 2), Tagged(7, 3)},
         {3, 2, 1}},
        {"display positions, not class numbers, decide",
         {{1, 1}, {2, 2}, {3, 8}, {4, 4}},
         {Tagged(1, 1), Tagged(2, 2), Tagged(3, 3), Tagged(4, 4)},
         {2, 4, 3, 1}},
    };
    for (const TOrderCase& c : cases) {
        // A new table for each case keeps the classes of an earlier case from standing in slots
        // that this case leaves unwritten.
        TEquipTable table;
        std::vector<writer::TEquip> records;
        // Only the id and the class matter for the order, so the cost and the nation mask stay 0.
        for (const auto& [id, unitClass] : c.equipment)
            records.push_back({id, unitClass, 0, 0});
        LoadEquipmentRecords(table, Span(writer::EquipFile(records)), "eqp");
        EXPECT_EQ(TagsAfterOrdering(c.units, table), c.expectedTags) << c.name;
    }
}

// The exchange procedure as plainly as it can be written: whole records exchanged in
// place, pass i walking j from the last record down to i + 1.
std::vector<std::uint16_t> TagsInPlainExchangeOrder(std::vector<TUnitRecord> units, const TEquipTable& table)
{
    // The pair compares the class position first and the equipment id only within one position. A
    // lower id therefore never moves a unit ahead of a class displayed earlier.
    const auto key = [&](const TUnitRecord& unit) {
        return std::pair(ClassPosition(table.UnitClass(unit.equipId)), unit.equipId);
    };
    // The bound is written i + 1 < size because size() - 1 would wrap around for an empty roster.
    // Record i is read anew at each comparison, so one pass may exchange it several times: keys 3,
    // 1, 2 become 2, 1, 3 and then 1, 2, 3 within pass 0. The strict comparison leaves equal keys
    // where they are.
    for (std::size_t i = 0; i + 1 < units.size(); ++i)
        for (std::size_t j = units.size() - 1; j > i; --j)
            if (key(units[j]) < key(units[i]))
                std::swap(units[i], units[j]);
    std::vector<std::uint16_t> tags;
    for (const TUnitRecord& unit : units)
        tags.push_back(unit.experience);
    return tags;
}

// OrderUnits is checked against the plain procedure instead of stored results, so a faster way of
// ordering must reproduce the exact sequence of tags, including the order among equal keys.
TEST(RosterOrdering, GivesThePlainExchangeOrderOnRandomRosters)
{
    // Few ids of few classes make many equal keys; the sizes go around the blocks in
    // which the ordering scans its keys, up to the largest roster.
    struct TCase {
        std::size_t units;
        // The number of equipment ids that get a record. Units draw from two more ids than this.
        std::uint16_t ids;
        std::uint32_t seed;
    };
    const std::vector<TCase> cases = {
        {2, 2, 1},  {3, 2, 2},  {15, 3, 3},   {16, 3, 4},    {17, 3, 5},    {31, 4, 6},     {32, 2, 7},
        {33, 5, 8}, {48, 6, 9}, {100, 8, 10}, {257, 30, 11}, {999, 12, 12}, {1000, 40, 13}, {1000, 1000, 14},
    };
    for (const TCase& c : cases) {
        // The standard fixes the numbers that mt19937 gives for a seed, and plain remainders are
        // used because the results of the library's distributions may differ between
        // implementations. A reported seed thus reproduces the same roster everywhere.
        std::mt19937 random(c.seed);
        std::vector<writer::TEquip> records;
        // The remainder gives classes 0 to 24, so classes 22 to 24, for which ClassName has no
        // text, are ordered too.
        for (std::uint16_t id = 1; id <= c.ids; ++id)
            records.push_back({id, static_cast<std::uint8_t>(random() % 25), 0, 0});
        TEquipTable table;
        LoadEquipmentRecords(table, Span(writer::EquipFile(records)), "eqp");
        std::vector<TUnitRecord> units;
        // Id 0 and one id past the records read as class 0.
        for (std::size_t k = 0; k < c.units; ++k)
            units.push_back(Tagged(static_cast<std::uint16_t>(random() % (c.ids + 2)), static_cast<std::uint16_t>(k)));
        EXPECT_EQ(TagsAfterOrdering(units, table), TagsInPlainExchangeOrder(units, table))
            << c.units << " units, seed " << c.seed;
    }
}

TEST(LineText, NamesHaveEachNulCrAndLfWrittenAsASpaceWhateverTheirLength)
{
    // Lengths around those a vector compare takes at a time, with each of the three
    // bytes at each place.
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string plain(length, 'n');
        // The leading x shows that AppendName adds to the text already there and does not replace
        // it.
        std::string out = "x";
        AppendName(out, plain);
        EXPECT_EQ(out, "x" + plain);
        for (std::size_t at = 0; at < length; ++at)
            for (const char c : {'\0', '\r', '\n'}) {
                std::string name = plain;
                name[at] = c;
                std::string expected = "x" + plain;
                // The place is shifted by one for the leading x. The expected text keeps its
                // length, since a replaced byte becomes exactly one space.
                expected[1 + at] = ' ';
                out = "x";
                AppendName(out, name);
                EXPECT_EQ(out, expected) << "length " << length << ", byte " << int{c} << " at " << at;
            }
    }
}

TEST(LineText, TheFastTestForLineBreakingBytesAnswersAsThePlainOne)
{
    // Lengths around the blocks of sixteen the fast test reads, with each of the three
    // bytes and a byte next to them at each place, and a name cut from a longer text so
    // that the bytes around it are not its own.
    const std::string around(100, '\n');
    for (std::size_t length = 0; length <= 50; ++length) {
        const std::string plain(length, 'n');
        // 0x0B and 0x0C lie between LF and CR, so a test for a range of values would wrongly take
        // them in. 0x8D is CR with its top bit set, which a test that drops that bit would mistake
        // for CR.
        for (std::size_t at = 0; at < length; ++at)
            for (const char c : {'\0', '\r', '\n', '\x0B', '\x0C', '\x8D'}) {
                std::string name = plain;
                name[at] = c;
                // The plain function is the reference here, so this shows that the two agree. The
                // framed text below adds checks against a fixed answer.
                EXPECT_EQ(HoldsLineBreaking(name), HoldsLineBreakingPlain(name))
                    << "length " << length << ", byte " << int{c} << " at " << at;
            }
        // The replacement is as long as the part it replaces, so the text stays at 100 bytes: ten
        // LF bytes come before the name and at least 40 after it, even at length 50.
        std::string framed = around;
        framed.replace(10, length, plain);
        // Taking the substring of a view copies nothing, so the LF bytes still adjoin the name in
        // memory. A read past either end that counted in the answer would turn it to true.
        const std::string_view inside = std::string_view(framed).substr(10, length);
        EXPECT_FALSE(HoldsLineBreaking(inside)) << "length " << length;
        EXPECT_FALSE(HoldsLineBreakingPlain(inside)) << "length " << length;
    }
}

// The equipment of the worked examples: id 17 Lancer Mk2 (class 2, cost 20, nation 7),
// id 40 Hauler 3t (cost 5).
struct TRosterFixture {
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    // Tests change this before they call Roster, which loads it into the tables. A change made
    // after that call does not reach the lines already built.
    writer::TEFile save;

    TRosterFixture()
    {
        writer::TSmallGame game;
        game.equipNames.assign(41, "unused");
        game.equipNames[17] = "Lancer Mk2";
        game.equipNames[40] = "Hauler 3t";
        game.nationNames = {"N1", "N2", "N3", "N4", "N5", "N6", "Kessland"};
        // Each record holds id, class, cost and nation mask. Id 40 has mask 0, which gives nation
        // 0 and so line -1, and a roster that shows nations fails on it.
        game.equipment = {{17, 2, 20, 0x01000000}, {40, 7, 5, 0}};
        LoadEquipment(tables->equipment, game);
        save.names1 = {"n0", "n1", "n2", "Grey Wolf"};
        // A unit's ability value counts these records from 1, with 0 for no ability. Value 2 reads
        // record 1, which holds 4 and prints Tank Killer. Value 1 reads record 0, whose 40 is past
        // the ability names and prints an empty text.
        save.abilityNumbers[0] = 40;
        save.abilityNumbers[1] = 4;
    }

    // The roster of the units in file order.
    std::vector<std::string> Roster(const TReportOptions& options, std::int32_t* armyValue = nullptr)
    {
        LoadEFile(tables->efile, save);
        const std::vector<std::uint16_t> order = FileOrder(tables->efile);
        // BuildRoster has to discard what the lines held before. If it did not, this line would
        // shift every index that the tests look at.
        tables->roster.AppendLine("left over from an earlier roster");
        const TRosterFigures figures = BuildRoster(tables->roster, options, tables->efile, order, tables->equipment);
        if (armyValue != nullptr)
            *armyValue = figures.armyValue;
        const std::vector<std::string> lines = LinesOf(tables->roster.Text());
        // Every core unit has its line, below a header and an empty line per class.
        const auto units =
            static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                // The price column marks a unit's line. Headers and the names used with this
                // fixture do not contain this text, so they are not counted.
                return line.find(" pp ") != std::string::npos;
            }));
        EXPECT_EQ(units, figures.coreUnits);
        return lines;
    }

    // The order is the identity, so these tests do not depend on OrderUnits and their units have
    // to be listed with each class together. It is static so that a test without a fixture can use
    // it.
    static std::vector<std::uint16_t> FileOrder(const TEFileImage& efile)
    {
        std::vector<std::uint16_t> order(efile.unitCount);
        std::iota(order.begin(), order.end(), std::uint16_t{0});
        return order;
    }
};

TEST(RosterLines, GiveTheWorkedExamplesExactly)
{
    struct TCase {
        TReportOptions options;
        TUnitRecord unit;
        std::string header;
        std::string line;
        std::int32_t armyValue;
    };
    // The price is 12 times the cost, whatever the bars: 12 x 20 is 240, and with the transport's
    // cost 12 x (20 + 5) is 300 at only 8 bars. The second unit is starred and is worth 0. Its
    // kills 2, 1, 0 and 2 add up to 5.
    const std::vector<TCase> cases = {
        {{},
         {0, 0, 0, 17, 0, 250, 0, 10, 0, 0, {}},
         "Tank",
         "Lancer Mk2 ; 10 bars ; 250 exp. ;      ;  ; 240 pp ",
         240},
        {{true, true, true, true, true},
         {0, 0x14, 3, 17, 40, 0, 2, 12, 0, 13, {2, 1, 0, 2, 0, 0, 0, 0}},
         "[u]Tank[/u]",
         "*** Grey Wolf ; Lancer Mk2 (Hauler 3t) ; 12 bars ; 0 exp. ; Tank Killer ; Kessland ; 13 str. ; 5 killed ;  ; 0 pp ",
         0},
        {{true, false, true, true, false},
         {0, 0, 0, 17, 40, 120, 1, 8, 0, 10, {}},
         "Tank",
         "Lancer Mk2 ; Lancer Mk2 (Hauler 3t) ; 8 bars ; 120 exp. ;  ;      ;      ;  ; 300 pp ",
         300},
    };
    // The lengths count the trailing space and the blank columns, so whitespace lost from both the
    // expected and the built line would still be noticed.
    const std::vector<std::size_t> lengths = {51, 114, 85};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TRosterFixture fixture;
        fixture.save.units = {cases[i].unit};
        // No case expects -1, so a value that Roster never set cannot pass as a result.
        std::int32_t armyValue = -1;
        const std::vector<std::string> lines = fixture.Roster(cases[i].options, &armyValue);
        // ASSERT stops the test here, because the lines below index the vector and would read past
        // its end if fewer came back.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], cases[i].header);
        EXPECT_EQ(lines[2], cases[i].line);
        EXPECT_EQ(lines[2].size(), lengths[i]);
        EXPECT_EQ(armyValue, cases[i].armyValue);
    }
}

TEST(RosterLines, ColumnsFollowTheUnitsFields)
{
    struct TCase {
        std::string name;
        TReportOptions options;
        TUnitRecord unit;
        std::string line;
    };
    // The switches are, in order, the name, nation, strength and kills columns and the underline
    // tags around the header. The last stays off because only the unit's line is compared.
    const TReportOptions all{true, true, true, true, false};
    // No ability prints a run of blanks, while an ability record that leads to no name prints
    // nothing between the separators. In the same way, a strength of 0 or 10 leaves its column
    // blank and 11 is the first to be written out. Eight kill counts of 255 add up to 2040, more
    // than a single byte holds.
    const std::vector<TCase> cases = {
        {"an ability record naming item 0",
         {},
         {0, 0, 0, 17, 0, 5, 3, 10, 0, 0, {}},
         "Lancer Mk2 ; 10 bars ; 5 exp. ;  ;  ; 240 pp "},
        {"an ability record past the 60 records",
         {},
         {0, 0, 0, 17, 0, 5, 61, 10, 0, 0, {}},
         "Lancer Mk2 ; 10 bars ; 5 exp. ;  ;  ; 240 pp "},
        {"over-strength 11",
         all,
         {0, 0, 0, 17, 0, 5, 0, 10, 0, 11, {}},
         "Lancer Mk2 ; Lancer Mk2 ; 10 bars ; 5 exp. ;      ; Kessland ; 11 str. ;      ;  ; 240 pp "},
        {"a starred unit with experience 1",
         {},
         {0, 0x10, 0, 17, 0, 1, 0, 10, 0, 0, {}},
         "* Lancer Mk2 ; 10 bars ; 1 exp. ;      ;  ; 0 pp "},
        {"both name bits take the second table",
         {true},
         {0, 0x06, 0, 17, 0, 1, 0, 10, 0, 0, {}},
         "Second ; Lancer Mk2 ; 10 bars ; 1 exp. ;      ;  ; 240 pp "},
        {"a name slot past the section's count",
         {true},
         {0, 0x04, 9, 17, 0, 1, 0, 10, 0, 0, {}},
         " ; Lancer Mk2 ; 10 bars ; 1 exp. ;      ;  ; 240 pp "},
        {"a name with NUL, CR and LF bytes",
         {true},
         {0, 0x04, 1, 17, 0, 1, 0, 10, 0, 0, {}},
         "a b c d ; Lancer Mk2 ; 10 bars ; 1 exp. ;      ;  ; 240 pp "},
        {"kills of 255 each",
         {false, false, false, true},
         {0, 0, 0, 17, 0, 1, 0, 10, 0, 0, {255, 255, 255, 255, 255, 255, 255, 255}},
         "Lancer Mk2 ; 10 bars ; 1 exp. ;      ; 2040 killed ;  ; 240 pp "},
    };
    for (const TCase& c : cases) {
        TRosterFixture fixture;
        // The length is passed because the text has a NUL inside it. Built from the literal alone,
        // the string would end after the first letter.
        fixture.save.names1 = {"n0", std::string("a\0b\rc\nd", 7)};
        fixture.save.names2 = {"Second"};
        fixture.save.units = {c.unit};
        const std::vector<std::string> lines = fixture.Roster(c.options);
        ASSERT_EQ(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[2], c.line) << c.name;
    }
}

TEST(RosterLines, ListOnlyCoreUnitsWithOneHeaderPerClass)
{
    TRosterFixture fixture;
    TUnitRecord leftOff = Unit(17);
    // This flag alone keeps a unit off the roster, and the hide mark below does so too.
    leftOff.flags0 = 0x04;
    TUnitRecord hidden = Unit(17);
    hidden.hideMark = 1;
    TUnitRecord other = Unit(40);  // class 7
    fixture.save.units = {leftOff, Unit(17), hidden, Unit(17), other};
    const std::vector<std::string> lines = fixture.Roster({});
    // Two classes take an empty line and a header each, and three of the five units are listed,
    // which makes 7. The hidden unit stands between two listed ones of its class and must not
    // cause a second Tank header.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "Tank");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Ground Transport");
}

TEST(RosterLines, AClassWithoutAHeaderTextGetsAnEmptyHeader)
{
    for (const bool ezboard : {false, true}) {
        auto tables = std::make_unique<TRunTables>();
        writer::TSmallGame game;
        game.equipNames = {"a", "Dock"};
        // Class 22 is the first one past the names, so its header text is empty.
        game.equipment = {{1, 22, 3, 0}};
        LoadEquipment(tables->equipment, game);
        writer::TEFile save;
        save.units = {Unit(1)};
        LoadEFile(tables->efile, save);
        TReportOptions options;
        options.ezboard = ezboard;
        BuildRoster(tables->roster, options, tables->efile, TRosterFixture::FileOrder(tables->efile),
                    tables->equipment);
        // The header line is kept even without a text. Index 1 would otherwise hold the unit's
        // line.
        EXPECT_EQ(LinesOf(tables->roster.Text())[1], ezboard ? "[u][/u]" : "");
    }
}

TEST(RosterLines, FailOnANameThatItsListDoesNotHold)
{
    struct TCase {
        std::string name;
        TReportOptions options;
        TUnitRecord unit;
        std::string cause;
    };
    // The nation case has to switch the nation column on, since the missing line is looked up only
    // for that column. The transport case uses a valid id 17, so that the failure can come only
    // from id 41.
    const std::vector<TCase> cases = {
        {"an equipment id past equip97.txt", {}, Unit(41), "has no line 41 for the name of equipment 41"},
        {"a transport past equip97.txt",
         {},
         {0, 0, 0, 17, 41, 0, 0, 0, 0, 0, {}},
         "has no line 41 for the name of equipment 41"},
        {"no nation for mask 0", {false, true}, Unit(40), "has no line -1 for the name of nation 0 of equipment 40"},
        {"an equipment id past the table", {}, Unit(65535), "has no line 65535 for the name of equipment 65535"},
    };
    for (const TCase& c : cases) {
        TRosterFixture fixture;
        fixture.save.units = {c.unit};
        // The exception is caught by hand, as EXPECT_THROW could check its type but not whether
        // its text names the missing line and the equipment.
        try {
            fixture.Roster(c.options);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const TRunError& error) {
            EXPECT_NE(error.What().find(c.cause), std::string::npos) << c.name << ": " << error.Cause();
        }
    }
}

TEST(RosterLines, ATransportWithAnUnwrittenSlotCostsNothingButNeedsItsName)
{
    TRosterFixture fixture;
    // Id 39 has a line in the name list but no equipment record, so its cost reads as 0 and the
    // price stays 12 x 20 = 240.
    fixture.save.units = {{0, 0, 0, 17, 39, 1, 0, 10, 0, 0, {}}};
    const std::vector<std::string> lines = fixture.Roster({});
    EXPECT_EQ(lines[2], "Lancer Mk2 (unused) ; 10 bars ; 1 exp. ;      ;  ; 240 pp ");
}

TEST(NameTables, ReadPastTheirEndAsEmpty)
{
    EXPECT_EQ(ClassName(0), "none");
    EXPECT_EQ(ClassName(21), "Light Cruiser");
    EXPECT_EQ(ClassName(22), "");
    EXPECT_EQ(AbilityName(0), "");
    EXPECT_EQ(AbilityName(22), "Aggressive Maneuver");
    EXPECT_EQ(AbilityName(34), "Shock Tactics");
    EXPECT_EQ(AbilityName(35), "");
    // Class 8 is displayed at position 3, and a number past the table is its own position, which
    // keeps such classes behind the defined ones.
    EXPECT_EQ(ClassPosition(8), 3);
    EXPECT_EQ(ClassPosition(200), 200);
}

TEST(NameTables, ClassesFiveAndTwelveAreNamedByTheirNumber)
{
    // ClassName is indexed by display position, so a class number has to go through ClassPosition
    // first.
    EXPECT_EQ(ClassName(ClassPosition(5)), "Class 5");
    EXPECT_EQ(ClassName(ClassPosition(12)), "Class 12");
    // Every class header names one class: no two positions share a text.
    std::set<std::string_view> names;
    // insert reports false for a text that is already in the set, which would mean two classes
    // under the same header.
    for (std::size_t position = 0; position < kClassNameCount; ++position)
        EXPECT_TRUE(names.insert(ClassName(position)).second) << "position " << position;
}

TEST(Summary, HexCellsCountByKindMarksAndWeight)
{
    struct TCase {
        std::uint8_t side;
        writer::THexCell cell;
        std::int32_t vh;
        std::int32_t all;
    };
    // Bits 1 to 3 of the last byte mark side 0 and bits 4 to 6 mark side 1, so 0x7E counts for
    // both and 0x81 for neither. With a weight of 0, a cell adds 80 to the sum of all hexes if it
    // is marked for the player's side and 40 if it is not.
    const std::vector<TCase> cases = {
        {0, {0, 0x3F, 0x0F, 0xFF}, 0, 0},    // kind 1: never counts
        {0, {0, 0x40, 0x01, 0x00}, 0, 40},   // kind 2, no mark, weight 1
        {0, {0, 0xE0, 0x02, 0x70}, 0, 80},   // the other side's marks, weight 2
        {0, {0, 0x40, 0x00, 0x02}, 80, 80},  // a mark of side 0
        {1, {0, 0x40, 0x0F, 0x10}, 160, 160},
        {0, {0, 0x40, 0x00, 0x7E}, 80, 80},  // marks of both sides count for either
        {1, {0, 0x40, 0x00, 0x7E}, 80, 80},
        {2, {0, 0x40, 0x00, 0x7E}, 0, 40},  // another side: never a VH
        {0, {0, 0x40, 0xF1, 0x81}, 0, 40},  // bits that are not read
    };
    for (const TCase& c : cases) {
        writer::TEFile save;
        save.side = c.side;
        // The same cell is written at index 0 and at index 1799, so the doubled sums below come
        // out only if the scan reaches both places.
        save.hexCells = {c.cell, writer::THexCell{1799, c.cell.byte0, c.cell.byte1, c.cell.byte2}};
        auto efile = std::make_unique<TEFileImage>();
        LoadEFile(*efile, save);
        const THexSums sums = SumHexPrestige(*efile);
        EXPECT_EQ(sums.vhSum, 2 * c.vh) << int(c.cell.byte0) << " " << int(c.cell.byte2);
        EXPECT_EQ(sums.allHexSum, 2 * c.all);
    }
}

TEST(Summary, ScaleByPercentWrapsToThirtyTwoBitsAndTruncatesTowardZero)
{
    // The product wraps before the division: 288000 x 10000 is 2880000000, which becomes
    // -1414967296 in 32 bits and gives -14149672 after truncation. The smallest value is written
    // as a subtraction because 2147483648 does not fit in an int.
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> cases = {
        {199, 1, 1},
        {-150, 1, -1},
        {288000, 0, 0},
        {288000, -50, -144000},
        {1000, 120, 1200},
        {288000, 10000, -14149672},
        {-2147483647 - 1, 1, -21474836},
    };
    for (const auto& [v, percent, scaled] : cases)
        EXPECT_EQ(ScaleByPercent(v, percent), scaled) << v << " x " << percent;
}

TEST(Summary, SurroundsTheRosterWithTheArmyKillLossAndTallyLines)
{
    writer::TEFile save;
    save.prestige = 65535;
    save.killedTotals = {1, 2, 0, 3, 0, 0, 4, 0};
    // The extremes show that losses are signed and summed without overflow here: -5 + 2147483647
    // is 2147483642.
    save.lostTotals = {-5, 0, 0, 0, 0, 0, 0, 2147483647};
    save.resultCounts = {1, 2, 3, 4};
    save.scenario = 49;
    save.scenarioNames[49] = std::string(200, 'S');
    // The one marked hex is worth 80, and 50 percent of it gives the 40 expected for both figures.
    save.prestigePercent = 50;
    save.hexCells = {{0, 0x40, 0x00, 0x02}};
    auto efile = std::make_unique<TEFileImage>();
    LoadEFile(*efile, save);
    TReportLines report;
    AddScenarioLine(report, *efile);
    AddArmyLine(report, -7, *efile);
    TReportLines roster;
    // A built roster begins with an empty line, and this stands in for it. The empty line after
    // the last unit comes from AddTotalsLines.
    roster.EndLine();
    roster.AppendLine("Tank");
    roster.AppendLine("unit");
    report.Append(roster);
    AddTotalsLines(report, *efile);
    const std::vector<std::string> expected = {
        "Current scenario: " + std::string(200, 'S') + "; VH prestige is 40; All hex prestige is 40",
        "Total army value -7 Current prestige is 65535",
        "",
        "Tank",
        "unit",
        "",
        "Killed:  AD 1  ;  AT 2  ;  ATY 0  ;  INF 3  ;  REC 0  ;  TK 0  ;  FTR 4  ;  TB 0",
        "Total: 10",
        "Lost:  AD -5  ;  AT 0  ;  ATY 0  ;  INF 0  ;  REC 0  ;  TK 0  ;  FTR 0  ;  TB 2147483647",
        "Total: 2147483642",
        "",
        "BV 1",
        "V 2",
        "TV 3",
        "L 4",
    };
    EXPECT_EQ(LinesOf(report.Text()), expected);
    EXPECT_EQ(LinesOf(report.Text())[6].size(), 80u);
}

TEST(Summary, ACurrentScenarioPastFiftyFailsNamingTheEFile)
{
    writer::TEFile save;
    // The scenario numbers run from 0 to 49, so 50 is the first that fails. Loading the file must
    // still succeed, because the failure is expected from CurrentScenarioName alone.
    save.scenario = 50;
    auto efile = std::make_unique<TEFileImage>();
    LoadEFile(*efile, save);
    EXPECT_THROW(CurrentScenarioName(*efile), TRunError);
}

TEST(Outcomes, RemainingTurnPrestigeSumsTheTurnsAfterTheCurrentOneUpToTheLimit)
{
    struct TCase {
        std::uint16_t currentTurn;
        std::uint8_t limit;
        std::int32_t sum;
    };
    // The current turn itself is left out: turn 7 with limit 10 adds 8, 9 and 10. Turns end at 185
    // even for limit 255. For turn 65535 the next turn must not wrap to 0 in 16 bits, which would
    // add up the whole table instead of giving 0.
    const std::vector<TCase> cases = {
        {10, 10, 0},
        {11, 10, 0},
        {0, 0, 0},
        {9, 10, 10},
        {7, 10, 8 + 9 + 10},
        {0, 185, 185 * 186 / 2},
        {180, 255, 181 + 182 + 183 + 184 + 185},
        {65535, 255, 0},
    };
    writer::TEFile save;
    // Each turn's prestige equals its own number, so a wrong sum shows which turns were added or
    // missed.
    for (int t = 1; t <= 185; ++t)
        save.turnPrestige[t] = static_cast<std::uint16_t>(t);
    for (const TCase& c : cases) {
        save.currentTurn = c.currentTurn;
        auto efile = std::make_unique<TEFileImage>();
        LoadEFile(*efile, save);
        EXPECT_EQ(RemainingTurnPrestige(c.limit, *efile), c.sum) << c.currentTurn << " to " << int(c.limit);
    }
}

}  // namespace
}  // namespace tarvik
