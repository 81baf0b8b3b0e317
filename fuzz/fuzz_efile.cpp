// ReadEFile on any bytes as the saved game, read through the file layer. A file either
// fails with a TRunError or leaves an image whose every part the builders read lies
// inside it: both name tables, the unit records and the campaign state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "gamefiles/efile.h"
#include "gamefiles/run_error.h"
#include "testkit/memory_files.h"

using namespace tarvik;

namespace {

// The input is taken as a whole saved game, and what ReadEFile makes of it is compared with the
// raw bytes: first the image, then the limits of the tables, then the parsed fields, and last a
// second parse. A TRunError ends the run early, since the later checks hold only for a file that
// was accepted. CheckNameTable reads the shared image as well as its argument, so it too needs a
// finished read.
TEFileImage efile;
const std::string kPath = "/game/SAVE/GAME01.SAV";

void CheckNameTable(const TNameTable& table)
{
    FUZZ_CHECK(table.count <= name_entry::kMaxEntries);
    for (std::size_t k = 0; k < table.count; ++k) {
        const TNameTable::TSlot& slot = table.slots[k];
        FUZZ_CHECK(slot.length <= name_entry::kMaxLength);
        FUZZ_CHECK(slot.offset >= efile_layout::kVariablePartOffset);
        FUZZ_CHECK(slot.offset + std::size_t{slot.length} <= efile.campaignStateOffset);
        FUZZ_CHECK(efile.Name(table, static_cast<std::uint16_t>(k)).size() == slot.length);
    }
    // The count is the first slot past the end, and asking for it must give an empty name.
    FUZZ_CHECK(efile.Name(table, table.count).empty());
    FUZZ_CHECK(efile.Name(table, 0xFFFF).empty() || table.count == 0xFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writer::TMemoryFileSource files;
    files.Put(kPath, writer::TFileBytes(data, data + size));
    try {
        ReadEFile(efile, files, kPath);
    } catch (const TRunError&) {
        return 0;
    }
    FUZZ_CHECK(efile.bytesRead == std::min<std::size_t>(size, efile_layout::kImageSize));
    FUZZ_CHECK(std::memcmp(efile.image.data(), data, efile.bytesRead) == 0);
    // A short file must leave zeros behind it, not bytes of an earlier input, because the image is
    // reused.
    for (std::size_t i = efile.bytesRead; i < efile.image.size(); ++i)
        FUZZ_CHECK(efile.image[i] == 0);

    CheckNameTable(efile.nameTable1);
    CheckNameTable(efile.nameTable2);
    FUZZ_CHECK(efile.unitCount <= unit_record::kMaxUnits);
    // This is a lower bound because names take room as well: two units put the state at least 6 +
    // 2 * kSize bytes into the variable part.
    FUZZ_CHECK(efile.campaignStateOffset >=
               efile_layout::kVariablePartOffset + 6 + unit_record::kSize * efile.unitCount);
    FUZZ_CHECK(efile.campaignStateOffset + campaign_state::kSize <= efile_layout::kImageSize);

    // What the builders read of it.
    for (std::size_t i = 0; i < efile.unitCount; ++i) {
        const TUnitRecord& unit = efile.units[i];
        // The records end where the campaign state begins, so they are counted back from it: of
        // three units, the first lies 3 * kSize before the state and the last kSize before it.
        const std::size_t at = efile.campaignStateOffset - unit_record::kSize * (efile.unitCount - i);
        FUZZ_CHECK(unit.equipId == u16le(efile.Image(), at + unit_record::kFields.Of(&TUnitRecord::equipId).offset));
        efile.Name(efile.nameTable1, unit.nameSlot);
        efile.Name(efile.nameTable2, unit.nameSlot);
        FUZZ_CHECK(unit.leftOff == ((unit.flags0 & unit_flags::kLeftOff) != 0));
        FUZZ_CHECK(unit.starred == ((unit.flags1 & unit_flags::kStarred) != 0));
    }
    // Turns count from 1, so turn 1 is read at offset 331 and turn 2 at 333.
    for (std::size_t t = 1; t <= efile.turnPrestige.size(); ++t)
        FUZZ_CHECK(efile.TurnPrestige(t) == u16le(efile.Image(), 329 + 2 * t));
    for (std::size_t n = 0; n < efile.abilityNumbers.size(); ++n)
        FUZZ_CHECK(efile.abilityNumbers[n] == efile.image[11728 + 12 * n + 10]);
    FUZZ_CHECK(efile.CampaignFile().size() <= campaign_state::campaignFile.size);
    // A file that ends before its campaign file name is refused; the name would be empty.
    bool endedBeforeName = false;
    try {
        FailIfEndedBeforeCampaignFileName(efile);
    } catch (const TRunError&) {
        endedBeforeName = true;
    }
    // The comparison includes equality: a file that stops exactly where the name starts holds no
    // byte of it, while one byte more is enough to be accepted.
    FUZZ_CHECK(endedBeforeName == (efile.bytesRead <= efile.campaignStateOffset + campaign_state::campaignFile.offset));
    FUZZ_CHECK(!endedBeforeName || efile.CampaignFile().empty());
    // The scenario number is unchecked input, so it is used as an index only when in range.
    if (efile.Scenario() < campaign_state::kScenarioCount)
        FUZZ_CHECK(efile.ScenarioName(efile.Scenario()).size() <= campaign_state::kScenarioNameSize);
    // The step grows with the flag (0 to 8 by ones, then 10, 12, 14, 16, 19), which covers the
    // range in few calls. The wider counter can pass 0xFFFF and end the loop, and since the steps
    // may jump over that value, it is tried separately.
    for (std::uint32_t flag = 0; flag <= 0xFFFF; flag += 1 + flag / 8)
        efile.FlagSet(static_cast<std::uint16_t>(flag));
    efile.FlagSet(0xFFFF);

    // The image parses the same a second time.
    const std::size_t stateAt = efile.campaignStateOffset;
    const std::uint16_t units = efile.unitCount;
    ParseEFileImage(efile);
    FUZZ_CHECK(efile.campaignStateOffset == stateAt && efile.unitCount == units);
    return 0;
}
