// What the bay addressing files share: the walk over device positions and
// the whole-file replacement of a settings file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zor_network.h"

namespace zor {

// Device position indexes (bay number - 1) of the enclosure, logical order.
std::vector<int> device_positions();

// Replaces the settings file whole in the store's locked rewrite (the old
// mode and owner kept, 0644 for a new one): 0 or 0xCCC5A.
int replace_settings_file(const char* logical, const std::string& text);

// set_ebipa_dev on the per-bay values as /etc/ebipa.dev holds them once its
// lock is taken, changed by `edit`: authorized, every entry validated (the
// sum of the masks when any is set, nothing written), written and committed.
int change_ebipa_dev(const std::function<void(EbipaDevInfo&)>& edit);

// A letter or digit, as the first character of a domain.
int first_alnum(int c);

// update_ebipa_key whose DNS and NTP audit lines name `named` (when given)
// instead of the value written, as a removal names the address removed.
int update_ebipa_key_named(int type, const char* suffix, int number, const char* value,
                           const char* verb, const char* named);

}  // namespace zor
