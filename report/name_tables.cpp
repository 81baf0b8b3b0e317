/*
 * Turns the class and ability numbers of units into the report's texts and sort positions. A class
 * takes two steps: ClassPosition maps its number to a position, and ClassName expects that
 * position, not the class number, so BuildRoster nests the two calls. OrderUnits puts the same
 * position in the upper part of its sort key, which keeps units and headers in one order.
 * AbilityName is a single lookup. The tables are constant, so the calls need no set order.
 */
#include "report/name_tables.h"

#include <array>

namespace tarvik {

namespace {

// Indexed by unit class: class 8 has position 3, "Artillery" in kClassNames, and class 1 has
// position 6, "Infantry". The values are a permutation of 0 to 22 and must stay one. If two
// classes shared a position, OrderUnits would mix their units by equipment id, and BuildRoster,
// which starts a header whenever the class changes, would repeat headers.
constexpr std::array<std::uint8_t, kClassOrderSize> kClassOrder = {0,  6,  1,  4,  2,  9,  10, 11, 3,  5,  7, 8,
                                                                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// Indexed by position, so a change in kClassOrder needs the matching move here. Position 22, which
// class 22 keeps, lies one past the end and gives an empty header text. Too few texts for
// kClassNameCount would still compile and leave empty entries at the end; too many would not
// compile.
constexpr std::array<std::string_view, kClassNameCount> kClassNames = {"none",
                                                                       "Tank",
                                                                       "Antitank",
                                                                       "Artillery",
                                                                       "Recon",
                                                                       "Air Defense",
                                                                       "Infantry",
                                                                       "Fighter",
                                                                       "Tactical Bomber",
                                                                       "Class 5",
                                                                       "Fortification",
                                                                       "Ground Transport",
                                                                       "Class 12",
                                                                       "Air Transport",
                                                                       "Submarine",
                                                                       "Destroyer",
                                                                       "Battleship",
                                                                       "Carrier",
                                                                       "Naval Transport",
                                                                       "Battle Cruiser",
                                                                       "Cruiser",
                                                                       "Light Cruiser"};

// Indexed by the number stored in efile.abilityNumbers, not by a unit's ability record number. A
// text's place is its number, so inserting one in the middle renames those after it. Entries 2 and
// 22 share one text, so a name does not lead back to a single number.
constexpr std::array<std::string_view, kAbilityNameCount> kAbilityNames = {"",
                                                                           "Tenacious Defense",
                                                                           "Aggressive Maneuver",
                                                                           "Elite Recon Veteran",
                                                                           "Tank Killer",
                                                                           "Marksman",
                                                                           "Mechanized Veteran",
                                                                           "Skilled Interceptor",
                                                                           "Skilled Assault",
                                                                           "Aggressive Attack",
                                                                           "Determined Defense",
                                                                           "Battlefield Intelligence",
                                                                           "First Strike",
                                                                           "Resilience",
                                                                           "Influence",
                                                                           "Fire Discipline",
                                                                           "Liberator",
                                                                           "Alpine Training",
                                                                           "All Weather Combat",
                                                                           "Forest Camouflage",
                                                                           "Combat Support",
                                                                           "Infiltration Tactics",
                                                                           "Aggressive Maneuver",
                                                                           "Skilled Reconnaissance",
                                                                           "Reconnaissance Movement",
                                                                           "Skilled Ground Attack",
                                                                           "Street Fighter",
                                                                           "Overwhelming Attack",
                                                                           "Superior Maneuver",
                                                                           "Extended Front",
                                                                           "Ferocious Defender",
                                                                           "Overwatch",
                                                                           "Devastating Fire",
                                                                           "Bridging",
                                                                           "Shock Tactics"};

}  // namespace

std::uint8_t ClassPosition(std::uint8_t unitClass)
{
    // Class 4 gives 2 and class 30 gives 30. Either way the result fits in 8 bits, which
    // OrderUnits relies on when it shifts the position left by 16.
    return unitClass < kClassOrder.size() ? kClassOrder[unitClass] : unitClass;
}

std::string_view ClassName(std::size_t position)
{
    // The view points at a string literal, so callers may keep it for the whole run without a
    // copy.
    return position < kClassNames.size() ? kClassNames[position] : std::string_view{};
}

std::string_view AbilityName(std::size_t index)
{
    return index < kAbilityNames.size() ? kAbilityNames[index] : std::string_view{};
}

}  // namespace tarvik
