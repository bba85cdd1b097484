// Validator internals shared by the string checkers, the address checks and
// the bay checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/codes.hpp"
#include "zor_core.h"

namespace zor {

// ASCII classes as the C locale has them, for any int.
constexpr bool ascii_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool ascii_upper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool ascii_lower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool ascii_alpha(int c) { return ascii_upper(c) || ascii_lower(c); }
constexpr bool ascii_alnum(int c) { return ascii_alpha(c) || ascii_digit(c); }
constexpr bool ascii_xdigit(int c) {
  return ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool ascii_print(int c) { return c >= 0x20 && c <= 0x7E; }
constexpr bool ascii_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool ascii_punct(int c) { return ascii_print(c) && c != ' ' && !ascii_alnum(c); }

// Predicates in the checker's form.
int is_letter(int c);
int is_alnum(int c);

// The six bay counts of the enclosure information record (bytes 8 to 13).
struct BayCounts {
  uint8_t blades = 0;
  uint8_t fans = 0;
  uint8_t power_supplies = 0;
  uint8_t sensors = 0;
  uint8_t interconnects = 0;
  uint8_t modules = 0;
};

// Which count must be non-zero for the cached record to count as filled.
enum class BayCountNeeded { modules, blades, interconnects };

// The counts of the process-wide copy of the enclosure record, read from the
// daemon's snapshot while the needed count is still 0; safe from several
// threads at once. Nothing when the snapshot cannot be read.
std::optional<BayCounts> enclosure_bay_counts(BayCountNeeded needed = BayCountNeeded::modules);

// /etc/wrexconf read once, for checks that need several of its keys.
class WrexconfSettings {
 public:
  WrexconfSettings();
  // 0 and the value, the read code, or -1 when the key is absent.
  int value(const char* key, char* out, size_t n) const;

 private:
  char text_[CONF_FILE_SIZE];
  int rc_;
};

// The password settings as their _no_auth getters give them.
int strict_passwords_enabled(const WrexconfSettings& settings, uint32_t* enabled);
int min_password_length(const WrexconfSettings& settings, uint32_t* length);

}  // namespace zor
