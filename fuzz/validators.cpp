// Validators and character predicates. The general checker answers 0 just
// when every rule holds and otherwise a code of a rule that fails; the
// predicates take any int and nest as their names say; the field checkers
// answer 0 or a checker code, the yes/no ones 0 or 1.
#include <cctype>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "core/validators.hpp"
#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

namespace {

// Runs one input through the character predicates, the general string checker and the field
// checkers. The predicates are tried alone on any int, then in nested pairs, and then serve as the
// first, each and last rules of the general checker, whose answer is compared with rules worked
// out separately here. The same text then goes to the field checkers, which are mainly held to
// their set of allowed answers; the hexadecimal engine ID alone is compared with a model of its
// own.
const char_predicate kPredicates[] = {
    isalnum_dash, isalnum_period, isalnum_dash_period, isalnum_dash_period_colon,
    isalnum_dash_uscore, isalnum_space_dash_uscore, isalnum_dash_period_uscore,
    isalnum_dash_uscore_atsign_dot, isalnum_dash_uscore_slash_plus, isnot_newline_quote,
    isnot_newline_quote_colon, isnot_space, is_banner_text, is_idora};
// Follows the table, so a new predicate is picked up by itself. The value kCount stands for "no
// predicate" when the rules are chosen.
constexpr int kCount = sizeof kPredicates / sizeof kPredicates[0];

// Each row: a predicate that accepts no more than the other.
const char_predicate kNested[][2] = {
    {isalnum_dash, isalnum_dash_period},           {isalnum_period, isalnum_dash_period},
    {isalnum_dash_period, isalnum_dash_period_colon}, {isalnum_dash, isalnum_dash_uscore},
    {isalnum_dash_uscore, isalnum_space_dash_uscore}, {isalnum_dash_uscore, isalnum_dash_period_uscore},
    {isalnum_dash_period, isalnum_dash_period_uscore}, {isalnum_dash_uscore, isalnum_dash_uscore_atsign_dot},
    {isalnum_dash_uscore, isalnum_dash_uscore_slash_plus}, {isnot_newline_quote_colon, isnot_newline_quote},
};

constexpr int kNull = zor::kStringNull, kReserved = zor::kStringReserved,
              kBadChar = zor::kInvalidCharacter, kTooLong = zor::kStringTooLong,
              kTooShort = zor::kStringTooShort, kBadFirst = zor::kStringBadFirst,
              kBadLast = zor::kStringBadLast;

// The rule for each character when no predicate is given: space to tilde, whatever the locale.
bool printable(int c) { return c >= 0x20 && c <= 0x7E; }

// Works out every rule on its own instead of stopping at the first failure. Several can fail at
// once, and the checker may report whichever of them it meets first.
void general_checker(const std::string& s, int min, int max, bool reserved, char_predicate first,
                     char_predicate each, char_predicate last) {
  int r = is_valid_string_ex(s.c_str(), min, max, reserved, first, each, last);
  long n = static_cast<long>(s.size());
  // An empty text with a minimum of 0 or less is accepted outright, before the other rules count.
  bool empty_ok = min <= 0 && n == 0;
  bool is_res = reserved && is_reserved(s.c_str());
  bool bad_char = false;
  // Going through unsigned char hands bytes above 127 to the predicate as 128 to 255, not as
  // negative numbers.
  for (unsigned char c : s) bad_char |= !(each ? each(c) != 0 : printable(c));
  // A negative maximum counts as 0, so with -5 even a text of one character is too long.
  bool too_long = n > (max > 0 ? max : 0);
  bool too_short = n < min;
  bool bad_first = n > 0 && first && !first(static_cast<unsigned char>(s[0]));
  // The length test comes first, since an empty text has no last character to index.
  bool bad_last = n > 0 && last && !last(static_cast<unsigned char>(s[n - 1]));
  bool any = is_res || bad_char || too_long || too_short || bad_first || bad_last;
  if (empty_ok) {
    FUZZ_CHECK(r == 0);
    return;
  }
  // Holds both ways. For "ab" with a minimum of 3 and a first rule that refuses 'a', the too-short
  // and bad-first codes both pass, while 0 or the too-long code does not.
  FUZZ_CHECK((r == 0) == !any);
  if (r == kReserved) FUZZ_CHECK(is_res);
  if (r == kBadChar) FUZZ_CHECK(bad_char);
  if (r == kTooLong) FUZZ_CHECK(too_long);
  if (r == kTooShort) FUZZ_CHECK(too_short);
  if (r == kBadFirst) FUZZ_CHECK(bad_first);
  if (r == kBadLast) FUZZ_CHECK(bad_last);
  FUZZ_CHECK(r == 0 || r == kReserved || r == kBadChar || r == kTooLong || r == kTooShort ||
             r == kBadFirst || r == kBadLast);
}

bool checker_code(int r) {
  return r == 0 || r == kNull || r == kReserved || r == kBadChar || r == kTooLong ||
         r == kTooShort || r == kBadFirst || r == kBadLast;
}

bool yes_no(int r) { return r == 0 || r == 1; }

bool hex_engine_id(const std::string& s) {
  // Four characters are the least: the prefix and one pair of digits.
  if (s.size() < 4 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  size_t digits = s.size() - 2;
  // Digits come in pairs, 32 pairs at most: "0x80ab" passes and "0x80a" does not.
  if (digits % 2 != 0 || digits > 64) return false;
  for (size_t i = 2; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // Any int goes to the predicates: nothing outside 0..255 is a character
  // they accept (what is "not a space" accepts all of those).
  int c = static_cast<int>(in.word());
  for (char_predicate p : kPredicates) {
    int v = p(c);
    if ((c < 0 || c > 255) && p != isnot_space) FUZZ_CHECK(v == 0);
  }
  // The step runs from 1 to 8. A multiple of 8 in c tests all 256 characters, while c = 3 tests
  // every fourth one.
  for (int b = 0; b < 256; b += 1 + (c & 7))
    for (auto& row : kNested)
      if (row[0](b)) FUZZ_CHECK(row[1](b));

  uint8_t pick = in.byte();
  // The remainder keeps the sign, giving -47 to 47 and -79 to 79. The minimum may exceed the
  // maximum: with 10 and 5, a text of length 7 is both too long and too short.
  int min = static_cast<int8_t>(in.byte()) % 48, max = static_cast<int8_t>(in.byte()) % 80;
  auto choose = [&](int k) -> char_predicate { return k >= kCount ? nullptr : kPredicates[k]; };
  // One byte serves three choices: its value picks the first rule, its high half the rule for each
  // character, and its lowest bit the reserved-word check. With 14 predicates, 0xE1 gives 225 % 15
  // = 0, isalnum_dash, then 14, no predicate, and the check switched on.
  char_predicate first = choose(pick % (kCount + 1));
  char_predicate each = choose((pick >> 4) % (kCount + 1));
  char_predicate last = choose(in.byte() % (kCount + 1));
  std::string s = in.text();
  general_checker(s, min, max, pick & 1, first, each, last);
  // A null text must give the null code whatever predicates come with it.
  FUZZ_CHECK(is_valid_string_ex(nullptr, 1, max, 0, first, each, last) == kNull);

  const char* t = s.c_str();
  for (int r : {is_user_name(t), is_timezone(t), is_snmpv3_user_name(t), is_snmpv3_password(t),
                is_domain_name(t, max), is_full_name(t, max), is_lgroup_name(t), is_lgroup_desc(t),
                is_contact_info(t), is_valid_snmp_trap_co(t), is_snmpv3_engineid_str(t)})
    FUZZ_CHECK(checker_code(r));
  // These three are only run; their answers are not compared with anything.
  check_banner_text(t);
  is_strict_password(t);
  is_password_rc(static_cast<int>(in.word()));
  FUZZ_CHECK((is_snmpv3_engineid_hex(t) == 0) == hex_engine_id(s));
  for (int r : {is_reserved(t), user_is_hidden(t), user_is_protected(t), is_varName(t, max),
                has_no_spaces(t), is_group_name(t), is_group_description(t), is_email_address(t),
                is_port_number(t), is_hostname(t), is_valid_smtp_server(t), is_valid_b64(t),
                starts_with_date(t), is_dvd_url(t), is_usb_url(t), is_filename(t, ".pem"),
                is_filename(t, ""), is_module_link_url(t, "https://[fe80::2%d]/"),
                is_valid_string_list_variable_name_or_value_length(t, t)})
    FUZZ_CHECK(yes_no(r));
  return 0;
}
