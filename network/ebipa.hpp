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

}  // namespace zor
