// The fixed name tables: the display position of each unit class, the class headers and
// the ability names. Reading past a table's end gives the empty text and never fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvik {

inline constexpr std::size_t kClassOrderSize = 23;
inline constexpr std::size_t kClassNameCount = 22;
inline constexpr std::size_t kAbilityNameCount = 35;

// Display position of a unit class; a class of 23 or more keeps its own value, so it
// follows every defined class.
std::uint8_t ClassPosition(std::uint8_t unitClass);

std::string_view ClassName(std::size_t position);
std::string_view AbilityName(std::size_t index);

}  // namespace tarvik
