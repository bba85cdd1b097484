// Bay sets, bay numbering and labels, the bay iterators, bay text parsers
// and the per-blade scratch folders.
#include "hardware/bay_sets.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

// Keeps sets of 64 bay positions in two 32-bit words and converts between bay indexes, bay
// numbers, printed labels and text. An index holds the slot in its low four bits and the side
// above them: 0 to 15 have no side, 16 to 31 are side A, 32 to 47 side B. A bay number is the
// index plus one. The iterators walk indexes, the text parsers return bay numbers, and the scratch
// folders are named by label.
unsigned bay_label(int bay) {
  // Puts each decimal digit in its own four bits, so that 12 becomes 0x12 and prints as "12" in
  // hexadecimal.
  auto decimal_digits = [](unsigned n) { return ((n / 10) << 4) | (n % 10); };
  if (bay <= 16) return decimal_digits(bay > 0 ? static_cast<unsigned>(bay) : 0);
  // Bay 18 has index 17, so slot 2 and side 1, and its label is 0x2A.
  unsigned index = static_cast<unsigned>(bay - 1);
  unsigned slot = (index & 15) + 1;
  unsigned side = (index >> 4) & 15;
  // Side codes 1 and 2 print as the hexadecimal digits A and B.
  return (decimal_digits(slot) << 4) | (side + 9);
}

}  // namespace zor

namespace {

bool valid_index(int index) { return index >= 0 && index < 64; }

// The index must have passed valid_index, as nothing is checked here. Index 40 is bit 8 of the
// second word.
uint32_t& word_of(BaySet* set, int index) { return set->word[index / 32]; }

uint32_t bit_of(int index) { return uint32_t{1} << (index % 32); }

// The number at the start of bay text, in the base its prefix names.
unsigned long read_bay_number(const char* text, const char** end) {
  char* stop = nullptr;
  // Base 0 reads "10" as 10, "0x10" as 16 and "010" as 8. Without a number the result is 0 and the
  // end stays at the start of the text.
  unsigned long n = std::strtoul(text, &stop, 0);
  *end = stop;
  return n;
}

int side_number(unsigned long n, int side) {
  // Number 2 on side 1 gives (1 | 16) + 1 = 18, the bay number whose label is 2A.
  return static_cast<int>(((static_cast<unsigned>(n - 1) & 15) | (static_cast<unsigned>(side) << 4)) + 1);
}

}  // namespace

extern "C" {

int bitemptyset(BaySet* set) {
  if (set == nullptr) return -1;
  set->word[0] = set->word[1] = 0;
  return 0;
}

int bitfillset(BaySet* set) {
  if (set == nullptr) return -1;
  set->word[0] = set->word[1] = 0xFFFFFFFFu;
  return 0;
}

// Like the other functions that change a set, answers -1 and leaves the set as it was when an
// argument is refused.
int bitaddset(BaySet* set, int index) {
  if (set == nullptr || !valid_index(index)) return -1;
  word_of(set, index) |= bit_of(index);
  return 0;
}

int bitdelset(BaySet* set, int index) {
  if (set == nullptr || !valid_index(index)) return -1;
  word_of(set, index) &= ~bit_of(index);
  return 0;
}

int bittoggleset(BaySet* set, int index) {
  if (set == nullptr || !valid_index(index)) return -1;
  word_of(set, index) ^= bit_of(index);
  return 0;
}

// A null set or an index out of range counts as not a member; there is no separate error answer.
int bitismember(const BaySet* set, int index) {
  if (set == nullptr || !valid_index(index)) return 0;
  return (set->word[index / 32] & bit_of(index)) != 0;
}

int bitisemptyset(const BaySet* set) {
  // A null set is neither empty nor filled: this test and the one for a filled set both answer 0.
  return set != nullptr && set->word[0] == 0 && set->word[1] == 0;
}

int bitisfilledset(const BaySet* set) {
  return set != nullptr && set->word[0] == 0xFFFFFFFFu && set->word[1] == 0xFFFFFFFFu;
}

int bitorset(BaySet* dest, const BaySet* src) {
  if (dest == nullptr || src == nullptr) return -1;
  for (int i = 0; i < 2; ++i) dest->word[i] |= src->word[i];
  return 0;
}

int bitandset(BaySet* dest, const BaySet* src) {
  if (dest == nullptr || src == nullptr) return -1;
  for (int i = 0; i < 2; ++i) dest->word[i] &= src->word[i];
  return 0;
}

// Flips all 64 bits, including positions no bay uses. To keep only real bays, follow it with
// bitandset and a mask of them.
int bitinvertset(BaySet* set) {
  if (set == nullptr) return -1;
  for (int i = 0; i < 2; ++i) set->word[i] = ~set->word[i];
  return 0;
}

// Giving the same set twice empties it.
int bitxorset(BaySet* dest, const BaySet* src) {
  if (dest == nullptr || src == nullptr) return -1;
  for (int i = 0; i < 2; ++i) dest->word[i] ^= src->word[i];
  return 0;
}

// Orders sets by their first word, then by the second, not by how many bays they hold. Null on
// either side gives 0, the same answer as equal sets.
int bitcompareset(const BaySet* a, const BaySet* b) {
  if (a == nullptr || b == nullptr) return 0;
  for (int i = 0; i < 2; ++i) {
    if (a->word[i] < b->word[i]) return -1;
    if (a->word[i] > b->word[i]) return 1;
  }
  return 0;
}

uint16_t bitgetlegacypartset(const BaySet* set) {
  return set ? static_cast<uint16_t>(set->word[0] & 0xFFFF) : 0;
}

uint16_t bitgetsideApartset(const BaySet* set) {
  return set ? static_cast<uint16_t>(set->word[0] >> 16) : 0;
}

uint16_t bitgetsideBpartset(const BaySet* set) {
  return set ? static_cast<uint16_t>(set->word[1] & 0xFFFF) : 0;
}

uint32_t bitgetpellumpartset(const BaySet* set) {
  // Side A fills the low half and side B the high half, so index 17 becomes bit 1 and index 33 bit
  // 17.
  return (uint32_t{bitgetsideBpartset(set)} << 16) | bitgetsideApartset(set);
}

int next_bladeidx(int index, int slots, int sides) {
  int slot = (index & 15) + 1;
  int side = (index >> 4) & 15;
  // The slot is already the next one here. With 8 slots, index 7 is followed by 16, skipping the
  // unused 8 to 15.
  if (slot >= slots) {
    slot = 0;
    ++side;
  }
  return side < sides ? (side << 4) | slot : BAY_INDEX_END;
}

// Goes through the sides of a slot before moving to the next slot: with 3 sides the order is 0,
// 16, 32, 1.
int next_bladeidx_physical_order(int index, int slots, int sides) {
  int slot = index & 15;
  int side = ((index >> 4) & 15) + 1;
  if (side >= sides) {
    side = 0;
    ++slot;
  }
  return slot < slots ? (side << 4) | slot : BAY_INDEX_END;
}

int str_to_blade_number_strict(const char* text) {
  if (text == nullptr) return 0;
  const char* end;
  unsigned long n = read_bay_number(text, &end);
  // The limit applies to the number before the side letter is added. 0 is free to mean "not a bay"
  // because bay numbers start at 1.
  if (n < 1 || n > static_cast<unsigned long>(get_max_blades())) return 0;
  int c = std::toupper(static_cast<unsigned char>(*end));
  if (c == '\0') return side_number(n, 0);
  // Exactly one letter may follow, in either case: "2b" gives 34, while "2C" and "2AB" give 0.
  if ((c != 'A' && c != 'B') || end[1] != '\0') return 0;
  return side_number(n, c == 'A' ? 1 : 2);
}

int str_to_blade_number(const char* text) {
  if (text == nullptr) return 0;
  const char* end;
  unsigned long n = read_bay_number(text, &end);
  int c = std::toupper(static_cast<unsigned char>(*end));
  // Any letter names a side here and whatever follows it is ignored, so "3a-x" gives 19.
  int side = c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
  return side_number(n, side & 15);
}

char* blade_fn(int bay, const char* name) {
  // The result lives in this one buffer and the next call overwrites it, so copy it if it must
  // last. Callers must not free it or share the function between threads without a lock.
  static char path[64];
  constexpr const char* kPrefix = zor::shared_path(zor::Shared::blade_folders);
  unsigned label = zor::bay_label(bay);
  std::snprintf(path, sizeof path, "%s%X", kPrefix, label);
  struct stat st;
  if (stat(zor::host_path(path).c_str(), &st) != 0) {
    // Level by level as mkdir -p would, but never through a link or into a
    // folder another user planted in /ramdisk.
    std::string blades = zor::host_path(zor::shared_path(zor::Shared::blades));
    // The parent comes first, and the bay's folder is tried only when that succeeded. A failure is
    // not reported: the path is returned all the same.
    if (zor::make_shared_folder(blades)) zor::make_shared_folder(zor::host_path(path));
  }
  // The returned path has not gone through host_path, which is applied only to the folder check
  // and creation above. A null name gives the folder with a closing slash.
  std::snprintf(path, sizeof path, "%s%X/%s", kPrefix, label, name ? name : "");
  return path;
}

}  // extern "C"
