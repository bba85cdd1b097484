// What the bay addressing files share: the walk over device positions and
// the whole-file replacement of a settings file.
#pragma once

#include <string>
#include <vector>

namespace zor {

// Device position indexes (bay number - 1) of the enclosure, logical order.
std::vector<int> device_positions();

// Replaces the settings file whole through a new file renamed over it (the
// old mode and owner kept, 0644 for a new one): 0 or 0xCCC5A.
int replace_settings_file(const char* logical, const std::string& text);

// A letter or digit, as the first character of a domain.
int first_alnum(int c);

// update_ebipa_key whose DNS and NTP audit lines name `named` (when given)
// instead of the value written, as a removal names the address removed.
int update_ebipa_key_named(int type, const char* suffix, int number, const char* value,
                           const char* verb, const char* named);

}  // namespace zor
