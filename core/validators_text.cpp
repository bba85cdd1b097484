// Character predicates, reserved and built-in names, the general string
// checker and the field checkers built on it.
#include <strings.h>
#include <time.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/codes.hpp"
#include "core/validators.hpp"
#include "zor_core.h"

namespace zor {

int is_letter(int c) { return ascii_alpha(c); }
int is_alnum(int c) { return ascii_alnum(c); }

}  // namespace zor

using namespace zor;

namespace {

bool one_of(int c, const char* set) { return c > 0 && c < 256 && std::strchr(set, c) != nullptr; }

bool equals_any(const char* s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::strcmp(s, n) == 0) return true;
  return false;
}

bool all_digits(const char* s) {
  for (; *s; ++s)
    if (!ascii_digit(static_cast<unsigned char>(*s))) return false;
  return true;
}

bool is_yes(int rc) { return rc == 0; }

}  // namespace

extern "C" {

int isalnum_dash(int c) { return ascii_alnum(c) || c == '-'; }
int isalnum_period(int c) { return ascii_alnum(c) || c == '.'; }
int isalnum_dash_period(int c) { return ascii_alnum(c) || one_of(c, "-."); }
int isalnum_dash_period_colon(int c) { return ascii_alnum(c) || one_of(c, "-.:"); }
int isalnum_dash_uscore(int c) { return ascii_alnum(c) || one_of(c, "-_"); }
int isalnum_space_dash_uscore(int c) { return ascii_alnum(c) || one_of(c, " -_"); }
int isalnum_dash_period_uscore(int c) { return ascii_alnum(c) || one_of(c, "-._"); }
int isalnum_dash_uscore_atsign_dot(int c) { return ascii_alnum(c) || one_of(c, "-_@."); }
int isalnum_dash_uscore_slash_plus(int c) { return ascii_alnum(c) || one_of(c, "-_/+"); }
int isnot_newline_quote(int c) { return ascii_print(c) && c != '"' && c != '\''; }
int isnot_newline_quote_colon(int c) { return isnot_newline_quote(c) && c != ':'; }
int isnot_space(int c) { return !ascii_space(c); }
int is_banner_text(int c) { return (ascii_print(c) || c == '\n') && !one_of(c, "%\\<>()#&"); }
int is_idora(int c) { return ascii_print(c) && !one_of(c, "&*|\""); }

int is_reserved(const char* s) {
  if (s == nullptr) return 0;
  if (std::strncmp(s, "switch", 6) == 0 && s[6] >= '1' && s[6] <= '8' && s[7] == '\0') return 1;
  if (strcasecmp(s, "ALL") == 0 || strcasecmp(s, "ADMINISTRATOR") == 0) return 1;
  return equals_any(s, {"wrex", "ldapuser", "nobody", "zgmuser_", "qnmuser_"});
}

int user_is_hidden(const char* name) {
  return name != nullptr && equals_any(name, {"wrex", "nobody", "ldapuser"});
}

int user_is_protected(const char* name) {
  if (name == nullptr) return 0;
  if (std::strlen(name) == 7 && std::strncmp(name, "switch", 6) == 0 && name[6] != '0' &&
      name[6] != '9')
    return 1;
  return equals_any(name, {"qnmuser_", "zgmuser_"}) || strcasecmp(name, "Administrator") == 0;
}

int uid_is_nobody(uid_t uid) { return uid == 99; }

int is_valid_string_ex(const char* s, int min, int max, int check_reserved, char_predicate first,
                       char_predicate each, char_predicate last) {
  if (min <= 0 && (s == nullptr || *s == '\0')) return 0;
  if (s == nullptr) return kStringNull;
  if (check_reserved && is_reserved(s)) return kStringReserved;
  const long limit = max > 0 ? max : 0;
  long n = 0;
  for (; n < limit && s[n] != '\0'; ++n) {
    int c = static_cast<unsigned char>(s[n]);
    if (!(each ? each(c) : ascii_print(c))) return kInvalidCharacter;
  }
  if (s[n] != '\0') return kStringTooLong;
  if (n < min) return kStringTooShort;
  if (n == 0) return 0;
  if (first && !first(static_cast<unsigned char>(s[0]))) return kStringBadFirst;
  if (last && !last(static_cast<unsigned char>(s[n - 1]))) return kStringBadLast;
  return 0;
}

int is_valid_string(const char* s, int min, int max, char_predicate first, char_predicate each) {
  return is_valid_string_ex(s, min, max, 1, first, each, nullptr);
}

int is_user_name(const char* s) { return is_valid_string(s, 1, 40, is_letter, isalnum_dash_uscore); }

int is_timezone(const char* s) {
  return is_valid_string(s, 1, 39, isalnum_dash_uscore_slash_plus, isalnum_dash_uscore_slash_plus);
}

int is_snmpv3_user_name(const char* s) {
  return is_valid_string(s, 1, 32, is_letter, isalnum_dash_uscore);
}

int is_snmpv3_password(const char* s) { return is_valid_string(s, 8, 40, nullptr, nullptr); }

int is_domain_name(const char* s, int max) {
  return is_valid_string(s, 0, max, nullptr, isalnum_dash_period);
}

int is_full_name(const char* s, int max) {
  return is_valid_string(s, 0, max, nullptr, isalnum_space_dash_uscore);
}

int is_lgroup_name(const char* s) {
  return is_valid_string(s, 1, 255, is_letter, isnot_newline_quote_colon);
}

int is_lgroup_desc(const char* s) { return is_valid_string(s, 0, 58, nullptr, isalnum_space_dash_uscore); }

int is_contact_info(const char* s) {
  return is_valid_string(s, 0, 20, nullptr, isalnum_space_dash_uscore);
}

int is_valid_snmp_trap_co(const char* s) { return is_valid_string(s, 0, 20, nullptr, nullptr); }

int is_snmpv3_engineid_str(const char* s) {
  return is_valid_string_ex(s, 1, 27, 0, nullptr, nullptr, nullptr);
}

int is_snmpv3_engineid_hex(const char* s) {
  if (s == nullptr) return kStringNull;
  if (strncasecmp(s, "0x", 2) != 0) return kStringBadFirst;
  const char* digits = s + 2;
  if (std::strlen(digits) % 2 != 0) return kStringTooLong;
  return is_valid_string_ex(digits, 2, 64, 0, nullptr, [](int c) -> int { return ascii_xdigit(c); },
                            nullptr);
}

int check_banner_text(const char* s) {
  return is_valid_string_ex(s, 0, 1500, 0, nullptr, is_banner_text, nullptr);
}

int is_password(const char* s) {
  const WrexconfSettings settings;  // one read serves both settings
  uint32_t configured = 0;
  int min = 3;
  if (min_password_length(settings, &configured) == 0 && configured > 3)
    min = configured > INT_MAX ? INT_MAX : static_cast<int>(configured);
  int rc = is_valid_string_ex(s, min, 40, 1, nullptr, nullptr, nullptr);
  if (rc == kStringTooShort) return kPasswordTooShort;
  if (rc == kStringTooLong) return kPasswordTooLong;
  if (rc != 0) return rc;
  uint32_t strict = 0;
  rc = strict_passwords_enabled(settings, &strict);
  // A setting that was never stored is off, its default; only an unreadable
  // settings file is a failure.
  if (rc == -1) strict = 0;
  else if (rc != 0) return rc;
  return strict ? is_strict_password(s) : 0;
}

int is_strict_password(const char* s) {
  if (s == nullptr) return kPasswordNotStrict;
  bool upper = false, lower = false, digit = false, punct = false;
  for (const char* p = s; *p; ++p) {
    int c = static_cast<unsigned char>(*p);
    upper |= ascii_upper(c);
    lower |= ascii_lower(c);
    digit |= ascii_digit(c);
    punct |= ascii_punct(c);
  }
  return upper + lower + digit + punct >= 3 ? 0 : kPasswordNotStrict;
}

int is_password_rc(int code) {
  switch (code) {
    case kStringReserved: case kStringBadFirst: case kInvalidCharacter: case kStringNull:
    case kPasswordNotStrict: case kStringBadLast: case kFipsPasswordLength:
    case kPasswordTooShort: case kPasswordTooLong:
      return 1;
    default:
      return 0;
  }
}

int is_varName(const char* s, int max) {
  return is_yes(is_valid_string_ex(s, 1, max, 0, nullptr, nullptr, nullptr));
}

int is_valid_string_list_variable_name_or_value_length(const char* name, const char* value) {
  return is_varName(name, 48) && is_varName(value, 256);
}

int has_no_spaces(const char* s) {
  return is_yes(is_valid_string_ex(s, 0, INT_MAX, 1, nullptr, isnot_space, nullptr));
}

int is_group_name(const char* s) { return is_yes(is_valid_string_ex(s, 1, 13, 0, is_letter, nullptr, nullptr)); }

int is_group_description(const char* s) {
  return is_yes(is_valid_string_ex(s, 0, 20, 0, nullptr, isalnum_space_dash_uscore, nullptr));
}

int is_email_address(const char* s) {
  if (!is_yes(is_valid_string_ex(s, 1, 64, 0, nullptr, isalnum_dash_uscore_atsign_dot, nullptr)))
    return 0;
  const char* at = std::strchr(s, '@');
  if (at == nullptr || at == s || std::strchr(at + 1, '@') != nullptr) return 0;
  const char* domain = at + 1;
  if (std::strchr(domain, '.') == nullptr || *domain == '.') return 0;
  if (std::strstr(s, "..") != nullptr || s[std::strlen(s) - 1] == '.') return 0;
  return 1;
}

int is_valid_number(int value, int low, int high) { return low <= value && value <= high; }

int is_port_number(const char* s) {
  if (s == nullptr || *s == '\0' || std::strlen(s) > 5 || !all_digits(s)) return 0;
  long port = std::strtol(s, nullptr, 10);
  return port >= 1 && port <= 65535;
}

int is_hostname(const char* s) {
  if (!is_yes(is_valid_string_ex(s, 1, 32, 1, is_alnum, isalnum_dash, is_alnum))) return 0;
  return !all_digits(s);
}

int is_valid_b64(const char* s) {
  if (s == nullptr || *s == '\0') return 0;
  size_t len = std::strlen(s);
  if (len % 4 != 0) return 0;
  size_t body = std::strcspn(s, "=");
  for (size_t i = 0; i < body; ++i) {
    int c = static_cast<unsigned char>(s[i]);
    if (!ascii_alnum(c) && c != '+' && c != '/') return 0;
  }
  size_t pad = len - body;
  return pad <= 2 && std::strspn(s + body, "=") == pad;
}

int is_filename(const char* path, const char* suffix) {
  if (path == nullptr) return 0;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (std::strchr(name, ' ') != nullptr) return 0;
  if (suffix == nullptr || *suffix == '\0') return 1;
  const char* hit = std::strstr(name, suffix);
  return hit != nullptr && hit[std::strlen(suffix)] == '\0';
}

int starts_with_date(const char* s) {
  if (s == nullptr) return 0;
  struct tm tm {};
  return strptime(s, "%b%n%d%n%T", &tm) != nullptr;
}

int is_module_link_url(const char* s, const char* format) {
  if (s == nullptr || format == nullptr) return 0;
  for (int bay = 1; bay <= 2; ++bay) {
    char url[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::snprintf(url, sizeof url, format, bay);
#pragma GCC diagnostic pop
    if (n < 0 || static_cast<size_t>(n) >= sizeof url) continue;
    if (std::strncmp(s, url, static_cast<size_t>(n)) == 0) return 1;
  }
  return 0;
}

int is_dvd_url(const char* s) { return is_module_link_url(s, "http://169.254.0.%d/fcgi-bin/dvd.iso"); }

int is_usb_url(const char* s) { return is_module_link_url(s, "http://169.254.0.%d/media/usbkey/"); }

}  // extern "C"
