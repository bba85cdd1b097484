// The stored form of a bay grant: the value of an /etc/bayconf line.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor {

// One or two unsigned 32-bit decimal numbers, blanks around them (the
// older one-number form grants both sides of each whole bay it names);
// false for anything else, which grants nothing.
bool parse_bay_grant(std::string_view value, uint32_t& a, uint32_t& b);

}  // namespace zor
