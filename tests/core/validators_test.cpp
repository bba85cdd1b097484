/*
 * Checks the validators for names, passwords, keys, servers and bay numbers, along with the
 * account lookups and policy readers beside them. Two result styles meet here: the field checkers
 * return 0 for good input and an error code otherwise, while the yes/no checkers return 1 for good
 * input, so a table must match the style of its functions. Tests that depend on system state take
 * it from a testbed::Root with its own settings files and scripted programs. The bay checks also
 * publish an enclosure snapshot and run in child processes, because the code under test keeps the
 * first usable snapshot for the life of a process.
 */
#include <gtest/gtest.h>


#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/ramdisk.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

// Each broken rule has its own code, so the tables prove which rule refused the text and not
// merely that it was refused. Zero stands for accepted.
constexpr int kNull = 0xCCC21, kReserved = 0xCCC16, kBadChar = 0xCCC18, kTooLong = 0xCCC1A,
              kTooShort = 0xCCC19, kBadFirst = 0xCCC17, kBadLast = 0xCCD73;
// Passwords report their length errors with codes of their own, not with kTooShort and kTooLong.
constexpr int kPwShort = 0xCCE18, kPwLong = 0xCCE19, kNotStrict = 0xCCD15;
constexpr int kReadError = 0xCCC59;

// googletest builds a new fixture for each test, so files written under one root do not reach the
// next test.
struct Validators : ::testing::Test {
  testbed::Root root;
};

// Compares plain ints, so it is defined for any value, unlike isdigit, which accepts just unsigned
// char values and EOF.
int digit(int c) { return c >= '0' && c <= '9'; }

TEST(StringChecker, RulesApplyInTheirOrder) {
  // A null predicate sets no rule for the first or last character; for the characters in general
  // it falls back to printable ASCII. With a minimum of 0, null and empty text both pass. With a
  // minimum of 1 they fail with different codes, kNull and kTooShort.
  struct Case {
    const char* s;
    int min, max, reserved;
    char_predicate first, each, last;
    int expected;
  } cases[] = {
      {"", 0, 10, 1, nullptr, nullptr, nullptr, 0},
      {nullptr, 0, 10, 1, nullptr, nullptr, nullptr, 0},
      {"", 1, 10, 1, nullptr, nullptr, nullptr, kTooShort},
      {nullptr, 1, 10, 1, nullptr, nullptr, nullptr, kNull},
      {"nobody", 1, 3, 1, nullptr, nullptr, nullptr, kReserved},      // reserved before length
      {"nobody", 1, 10, 0, nullptr, nullptr, nullptr, 0},             // unless not checked
      {"abc\tdef", 1, 3, 0, nullptr, nullptr, nullptr, kTooLong},     // bad char beyond max
      {"a\tbcdef", 1, 3, 0, nullptr, nullptr, nullptr, kBadChar},     // bad char before max
      {"abcd", 1, 4, 0, nullptr, nullptr, nullptr, 0},
      {"abcde", 1, 4, 0, nullptr, nullptr, nullptr, kTooLong},
      {"ab", 3, 4, 0, digit, nullptr, nullptr, kTooShort},            // length before first char
      {"a12", 1, 4, 0, digit, nullptr, nullptr, kBadFirst},
      {"12a", 1, 4, 0, digit, nullptr, digit, kBadLast},
      {"123", 1, 4, 0, digit, isalnum_dash, digit, 0},
      {"1-3", 1, 4, 0, nullptr, digit, nullptr, kBadChar},
      {"caf\xc3\xa9", 1, 10, 0, nullptr, nullptr, nullptr, kBadChar},  // printable is ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s ? c.s : "(null)");
    EXPECT_EQ(is_valid_string_ex(c.s, c.min, c.max, c.reserved, c.first, c.each, c.last),
              c.expected);
  }
  // The shorter form has no switch for reserved names and applies that check itself.
  EXPECT_EQ(is_valid_string("switch4", 1, 10, nullptr, nullptr), kReserved);
}

TEST(StringChecker, ReservedAndBuiltInNames) {
  // The three answers are independent: "switchX" is protected but not reserved, "ALL" is reserved
  // but not protected, and "wrex" is reserved and hidden but not protected. Letter case is ignored
  // for "administrator" but matters for "wrex". Names such as "qnmuser_" count as a whole, so
  // "qnmuser_1" is free.
  struct Case {
    const char* name;
    int reserved, hidden, is_protected;
  } cases[] = {
      {"switch1", 1, 0, 1}, {"switch8", 1, 0, 1},  {"switch0", 0, 0, 0},
      {"switch9", 0, 0, 0}, {"switch10", 0, 0, 0}, {"switchX", 0, 0, 1},
      {"ALL", 1, 0, 0},     {"all", 1, 0, 0},      {"administrator", 1, 0, 1},
      {"ADMINISTRATOR", 1, 0, 1}, {"AdMiNiStRaToR", 1, 0, 1},
      {"wrex", 1, 1, 0},    {"Wrex", 0, 0, 0},     {"nobody", 1, 1, 0},
      {"ldapuser", 1, 1, 0}, {"ldapuser2", 0, 0, 0},
      {"qnmuser_", 1, 0, 1}, {"qnmuser_1", 0, 0, 0}, {"zgmuser_", 1, 0, 1},
      {"alice", 0, 0, 0},   {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_reserved(c.name), c.reserved);
    EXPECT_EQ(user_is_hidden(c.name), c.hidden);
    EXPECT_EQ(user_is_protected(c.name), c.is_protected);
  }
  EXPECT_EQ(user_is_qnm("qnmuser_1"), 0);
  EXPECT_EQ(is_reserved(nullptr), 0);
  EXPECT_EQ(uid_is_nobody(99), 1);
  EXPECT_EQ(uid_is_nobody(98), 0);
}

TEST(StringChecker, CharacterPredicates) {
  // Each predicate gets characters from both sides of its rule. The refused samples include ones
  // that a neighbouring predicate accepts, such as '.' for isalnum_dash, so two entries swapped by
  // mistake would fail.
  struct Case {
    char_predicate pred;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {isalnum_dash, "aZ9-", "._ :@"},
      {isalnum_period, "aZ9.", "-_ "},
      {isalnum_dash_period, "a9-.", "_: "},
      {isalnum_dash_period_colon, "a9-.:", "_ /"},
      {isalnum_dash_uscore, "a9-_", ". "},
      {isalnum_space_dash_uscore, "a9 -_", ".\t"},
      {isalnum_dash_period_uscore, "a9-._", " :"},
      {isalnum_dash_uscore_atsign_dot, "a9-_@.", " +"},
      {isalnum_dash_uscore_slash_plus, "a9-_/+", ". "},
      {isnot_newline_quote, "a :~", "\n\"'\x7f"},
      {isnot_newline_quote_colon, "a ~", ":\n\"'"},
      {isnot_space, "a\"\x01", " \t\n\r\v\f"},
      {is_banner_text, "a\n !~", "%\\<>()#&\t"},
      {is_idora, "a <>", "&*|\"\x80"},
  };
  for (const Case& c : cases) {
    // The cast keeps bytes above 0x7f positive. Where char is signed, "\x80" would otherwise
    // arrive as -128 and not as 128.
    for (const char* p = c.accepted; *p; ++p) EXPECT_TRUE(c.pred(static_cast<unsigned char>(*p))) << *p;
    for (const char* p = c.refused; *p; ++p) EXPECT_FALSE(c.pred(static_cast<unsigned char>(*p))) << int(*p);
  }
  // Both calls concern one byte: 0xE9 is 233, and the same byte read as a signed char is 233 - 256
  // = -23.
  EXPECT_FALSE(isalnum_dash(0xE9));  // letters are the ASCII ones
  EXPECT_FALSE(isalnum_dash(-23));   // and any int is safe
}

TEST(FieldCheckers, Table) {
  const std::string name41(41, 'a'), name40(40, 'a');
  // 66 digits are the shortest length that tests the upper limit by itself. With 65 the odd count
  // would be the cause, and it gives the same kTooLong, as "0x123" shows.
  const std::string hex64 = "0x" + std::string(64, 'f'), hex66 = "0x" + std::string(66, 'f');
  const std::string banner1500(1500, 'b'), banner1501(1501, 'b');
  // The text is held as std::string so that generated strings live as long as the table. The first
  // column is there for the trace alone, to tell which checker a failing row belongs to.
  struct Case {
    const char* what;
    int (*check)(const char*);
    std::string s;
    int expected;
  } cases[] = {
      {"user", is_user_name, name40, 0},
      {"user", is_user_name, name41, kTooLong},
      {"user", is_user_name, "ann smith", kBadChar},
      {"user", is_user_name, "1ann", kBadFirst},
      {"user", is_user_name, "nobody", kReserved},
      {"user", is_user_name, "switch3", kReserved},
      {"user", is_user_name, "switch9", 0},
      {"user", is_user_name, "switch10", 0},
      {"user", is_user_name, "a-b_c", 0},
      {"tz", is_timezone, "America/New_York", 0},
      {"tz", is_timezone, "Etc/GMT+5", 0},
      {"tz", is_timezone, "/UTC", 0},
      {"tz", is_timezone, "UTC 1", kBadChar},
      {"tz", is_timezone, std::string(40, 'Z'), kTooLong},
      {"snmpuser", is_snmpv3_user_name, std::string(33, 'u'), kTooLong},
      {"snmpuser", is_snmpv3_user_name, "_u", kBadFirst},
      {"snmppw", is_snmpv3_password, "1234567", kTooShort},
      {"snmppw", is_snmpv3_password, "12 45 78", 0},
      {"lgroup", is_lgroup_name, "Lab Admins", 0},
      {"lgroup", is_lgroup_name, "a:b", kBadChar},
      {"lgroup", is_lgroup_name, "a\"b", kBadChar},
      {"lgroup", is_lgroup_name, "", kTooShort},
      {"lgroupdesc", is_lgroup_desc, "", 0},
      {"lgroupdesc", is_lgroup_desc, std::string(59, 'd'), kTooLong},
      {"contact", is_contact_info, "Room 12-b_", 0},
      {"contact", is_contact_info, "Room 12.", kBadChar},
      {"trapco", is_valid_snmp_trap_co, "pub!ic", 0},
      {"trapco", is_valid_snmp_trap_co, "ALL", kReserved},
      {"engine", is_snmpv3_engineid_str, "ALL", 0},
      {"engine", is_snmpv3_engineid_str, std::string(28, 'e'), kTooLong},
      {"enginehex", is_snmpv3_engineid_hex, "0x123", kTooLong},
      {"enginehex", is_snmpv3_engineid_hex, "1234", kBadFirst},
      {"enginehex", is_snmpv3_engineid_hex, "0XaB12", 0},
      {"enginehex", is_snmpv3_engineid_hex, "0x", kTooShort},
      {"enginehex", is_snmpv3_engineid_hex, "0x12g4", kBadChar},
      {"enginehex", is_snmpv3_engineid_hex, hex64, 0},
      {"enginehex", is_snmpv3_engineid_hex, hex66, kTooLong},
      {"banner", check_banner_text, "Welcome\nto the Krel", 0},
      {"banner", check_banner_text, "<script>", kBadChar},
      {"banner", check_banner_text, "ALL", 0},
      {"banner", check_banner_text, banner1500, 0},
      {"banner", check_banner_text, banner1501, kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.s);
    EXPECT_EQ(c.check(c.s.c_str()), c.expected);
  }
  EXPECT_EQ(is_snmpv3_engineid_hex(nullptr), kNull);
  // The caller passes the greatest length, and it is inclusive: five characters pass with a limit
  // of 5 and six do not.
  EXPECT_EQ(is_domain_name("a.b-c", 5), 0);
  EXPECT_EQ(is_domain_name("a.b-cd", 5), kTooLong);
  EXPECT_EQ(is_domain_name("a_b", 5), kBadChar);
  EXPECT_EQ(is_full_name("Ann Lee", 7), 0);
  EXPECT_EQ(is_full_name("Ann.Lee", 7), kBadChar);
}

TEST(YesNoCheckers, Table) {
  const std::string h32(32, 'h'), h33(33, 'h');
  // 58 letters plus the 6 characters of "@a.com" make 64, the longest address accepted; one more
  // letter makes 65.
  const std::string mail64 = std::string(58, 'm') + "@a.com", mail65 = "m" + mail64;
  // Here 1 means valid, the reverse of the table above. Some rows pin down rules a name doesn't
  // suggest: a port may have at most five digits, so "00443" passes and "000443" fails although
  // both mean 443, and has_no_spaces also refuses the reserved name "nobody".
  struct Case {
    const char* what;
    int (*check)(const char*);
    std::string s;
    int expected;
  } cases[] = {
      {"host", is_hostname, "a1", 1},
      {"host", is_hostname, "web-01", 1},
      {"host", is_hostname, "web-", 0},
      {"host", is_hostname, "-web", 0},
      {"host", is_hostname, "123", 0},
      {"host", is_hostname, "a.b", 0},
      {"host", is_hostname, "switch2", 0},
      {"host", is_hostname, h32, 1},
      {"host", is_hostname, h33, 0},
      {"host", is_hostname, "", 0},
      {"port", is_port_number, "443", 1},
      {"port", is_port_number, "0", 0},
      {"port", is_port_number, "65535", 1},
      {"port", is_port_number, "65536", 0},
      {"port", is_port_number, "000443", 0},
      {"port", is_port_number, "00443", 1},
      {"port", is_port_number, "44a", 0},
      {"port", is_port_number, "", 0},
      {"mail", is_email_address, "ann@example.com", 1},
      {"mail", is_email_address, "a.n-n_1@mail.example.com", 1},
      {"mail", is_email_address, "ann@example", 0},
      {"mail", is_email_address, "ann@.example.com", 0},
      {"mail", is_email_address, "ann@example.com.", 0},
      {"mail", is_email_address, "ann@example..com", 0},
      {"mail", is_email_address, "ann@b@example.com", 0},
      {"mail", is_email_address, "@example.com", 0},
      {"mail", is_email_address, "ann smith@example.com", 0},
      {"mail", is_email_address, mail64, 1},
      {"mail", is_email_address, mail65, 0},
      {"b64", is_valid_b64, "QQ==", 1},
      {"b64", is_valid_b64, "QUJD", 1},
      {"b64", is_valid_b64, "Q===", 0},
      {"b64", is_valid_b64, "Q=Q=", 0},
      {"b64", is_valid_b64, "QUJ", 0},
      {"b64", is_valid_b64, "QU-D", 0},
      {"b64", is_valid_b64, "", 0},
      {"b64", is_valid_b64, "ab+/cd==", 1},
      {"nospace", has_no_spaces, "", 1},
      {"nospace", has_no_spaces, "a\"b", 1},
      {"nospace", has_no_spaces, "a\tb", 0},
      {"nospace", has_no_spaces, "nobody", 0},
      {"group", is_group_name, "Ops team!", 1},
      {"group", is_group_name, "9ops", 0},
      {"group", is_group_name, std::string(14, 'g'), 0},
      {"group", is_group_name, "", 0},
      {"groupdesc", is_group_description, "", 1},
      {"groupdesc", is_group_description, "The ops_team-1", 1},
      {"groupdesc", is_group_description, "ops!", 0},
      {"date", starts_with_date, "Mar  4 12:01:02 krel message", 1},
      {"date", starts_with_date, "March 4 12:01:02", 1},
      {"date", starts_with_date, "4 Mar 12:01:02", 0},
      {"date", starts_with_date, "Mar 4", 0},
      {"dvd", is_dvd_url, "http://169.254.0.2/fcgi-bin/dvd.iso", 1},
      {"dvd", is_dvd_url, "http://169.254.0.3/fcgi-bin/dvd.iso", 0},
      {"usb", is_usb_url, "http://169.254.0.1/media/usbkey/image.iso", 1},
      {"usb", is_usb_url, "http://169.254.0.1/media/usb", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.s);
    EXPECT_EQ(c.check(c.s.c_str()), c.expected);
  }
  // All entries must share one signature, int(const char*), because the list deduces a single
  // element type.
  for (auto check : {is_hostname, is_port_number, is_email_address, is_valid_b64, is_group_name,
                     starts_with_date, is_dvd_url})
    EXPECT_EQ(check(nullptr), 0);
  EXPECT_EQ(is_varName("x", 1), 1);
  EXPECT_EQ(is_varName("xy", 1), 0);
  EXPECT_EQ(is_varName("", 5), 0);
  // A word that the general checker reserves is allowed as a variable name.
  EXPECT_EQ(is_varName("ALL", 5), 1);
  // 48 characters for the name and 256 for the value are the greatest lengths allowed. One
  // character more on either side fails, and so does an empty value.
  const std::string n48(48, 'n'), v256(256, 'v');
  EXPECT_EQ(is_valid_string_list_variable_name_or_value_length(n48.c_str(), v256.c_str()), 1);
  EXPECT_EQ(is_valid_string_list_variable_name_or_value_length((n48 + "n").c_str(), "v"), 0);
  EXPECT_EQ(is_valid_string_list_variable_name_or_value_length("n", (v256 + "v").c_str()), 0);
  EXPECT_EQ(is_valid_string_list_variable_name_or_value_length("n", ""), 0);
  // The range includes its lower end: 5 passes for 5 to 9, while 10 and -1 lie outside their
  // ranges.
  EXPECT_EQ(is_valid_number(5, 5, 9), 1);
  EXPECT_EQ(is_valid_number(10, 5, 9), 0);
  EXPECT_EQ(is_valid_number(-1, 0, 9), 0);
}

TEST(YesNoCheckers, FileNames) {
  // A null or empty suffix sets no condition on the ending, but a null path is refused. Text after
  // the suffix spoils the match, even a single '/'.
  struct Case {
    const char* path;
    const char* suffix;
    int expected;
  } cases[] = {
      {"/ramdisk/my dir/key.pub", ".pub", 1},  // blanks before the last '/' do not count
      {"/ramdisk/my key.pub", ".pub", 0},
      {"key.pub", ".pub", 1},
      {"key.pub.bak", ".pub", 0},
      {"key.pub.pub", ".pub", 0},  // the first occurrence must end the text
      {"/a/key", "", 1},
      {"/a/key", nullptr, 1},
      {"/a/key.pub/", ".pub", 0},
      {nullptr, ".pub", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    EXPECT_EQ(is_filename(c.path, c.suffix), c.expected);
  }
}

TEST(YesNoCheckers, SmtpServers) {
  struct Case {
    const char* s;
    int expected;
  } cases[] = {
      {"mail.example.com", 1}, {"10.0.0.25", 1},       {"0.0.0.0", 0},
      {"fe80::25", 1},         {"0::", 0},              {"mail_host.com", 0},
      {"-mail.com", 0},        {"mail..example.com", 0}, {"mail.123", 0},
      {"", 0},                 {"ALL", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(is_valid_smtp_server(c.s), c.expected);
  }
  EXPECT_EQ(is_valid_smtp_server(nullptr), 0);
}

TEST(YesNoCheckers, Ipv6TypeNames) {
  // Indexed by type number. The entries at both ends are out of range on purpose, so 0 and 6 have
  // to give the fallback text, as -1 does below.
  const char* names[] = {"Unknown", "LL", "Static", "SLAAC", "DHCPv6", "EBIPA", "Unknown"};
  for (int t = 0; t <= 6; ++t) EXPECT_STREQ(get_ipv6_type_name(t), names[t]);
  EXPECT_STREQ(get_ipv6_type_name(-1), "Unknown");
}

TEST_F(Validators, PasswordPolicyReaders) {
  // The odd start value separates two kinds of failure: without a settings file the output stays
  // 77, while a file that lacks the key returns -1 and sets the output to 0.
  uint32_t v = 77;
  EXPECT_EQ(get_strict_passwords_enabled_no_auth(&v), kReadError);  // no settings file
  EXPECT_EQ(v, 77u);
  root.write("/etc/wrexconf", "enclosureName=enc\n");
  EXPECT_EQ(get_strict_passwords_enabled_no_auth(&v), -1);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(get_min_password_length_no_auth(&v), -1);
  // A stored minimum of 1 is raised to 3, the lowest the reader hands out, while the 12 written
  // further down comes back unchanged.
  root.write("/etc/wrexconf", "strictPasswordsEnabled=1\nminPasswordLength=1\n");
  EXPECT_EQ(get_strict_passwords_enabled_no_auth(&v), 0);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(get_min_password_length_no_auth(&v), 0);
  EXPECT_EQ(v, 3u);
  root.write("/etc/wrexconf", "strictPasswordsEnabled=0\nminPasswordLength=12\n");
  EXPECT_EQ(get_strict_passwords_enabled_no_auth(&v), 0);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(get_min_password_length_no_auth(&v), 0);
  EXPECT_EQ(v, 12u);
  EXPECT_EQ(get_strict_passwords_enabled_no_auth(nullptr), -1);
  EXPECT_EQ(get_min_password_length_no_auth(nullptr), -1);
}

TEST_F(Validators, Passwords) {
  const std::string pw40(40, 'p'), pw41(41, 'p');
  // Strict mode asks for at least three of four classes: lower case, upper case, digits and
  // punctuation. "abcDEF" has two and fails; "abcDEF1" and "abc-EF" have three and pass. A stored
  // minimum of 2 still refuses "ab", because the lower limit of 3 applies.
  struct Case {
    const char* conf;
    std::string pw;
    int expected;
  } cases[] = {
      // Neither key stored: strict passwords are off and the minimum is 3.
      {"enclosureName=enc\n", "abc", 0},
      {"enclosureName=enc\n", "ab", kPwShort},
      {"enclosureName=enc\n", pw40, 0},
      {"enclosureName=enc\n", pw41, kPwLong},
      {"enclosureName=enc\n", "nobody", kReserved},
      {"enclosureName=enc\n", "pass word\t", kBadChar},
      {"minPasswordLength=2\n", "ab", kPwShort},
      {"minPasswordLength=8\n", "abcdefg", kPwShort},
      {"minPasswordLength=8\n", "abcdefgh", 0},
      {"strictPasswordsEnabled=1\n", "abcDEF", kNotStrict},
      {"strictPasswordsEnabled=1\n", "abcDEF1", 0},
      {"strictPasswordsEnabled=1\n", "abc-EF", 0},
      {"strictPasswordsEnabled=1\n", "abc-12", 0},
      {"strictPasswordsEnabled=1\n", "abcdef", kNotStrict},
      {"strictPasswordsEnabled=0\n", "abcdef", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.conf) + c.pw);
    // The settings change for each row within one process, so is_password has to read the file
    // afresh on every call.
    root.write("/etc/wrexconf", c.conf);
    EXPECT_EQ(is_password(c.pw.c_str()), c.expected);
  }
  EXPECT_EQ(is_password(nullptr), kNull);
  root.write("/etc/wrexconf", "x=1\n", 0);
  // A missing file is not the same as a missing key. With no keys stored the defaults would let
  // "abcdef" pass, so the error expected next can come just from the absent file.
  std::remove(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(is_password("abcdef"), kReadError);  // an unreadable settings file still fails
}

TEST(StrictPasswords, ClassesAndCodes) {
  // Three characters are enough here: this function looks at character classes and leaves the
  // length to is_password.
  EXPECT_EQ(is_strict_password("aB1"), 0);
  EXPECT_EQ(is_strict_password("aB!"), 0);
  EXPECT_EQ(is_strict_password("a1!"), 0);
  EXPECT_EQ(is_strict_password("aB c"), kNotStrict);  // a blank is no punctuation
  EXPECT_EQ(is_strict_password(""), kNotStrict);
  EXPECT_EQ(is_strict_password(nullptr), kNotStrict);
  for (int code : {0xCCC16, 0xCCC17, 0xCCC18, 0xCCC21, 0xCCD15, 0xCCD73, 0xCCD9F, 0xCCE18, 0xCCE19})
    EXPECT_EQ(is_password_rc(code), 1) << std::hex << code;
  // 0xCCC19 and 0xCCC1A are the general length codes, which do not count as password results
  // because passwords have their own pair. 0xCCE1A lies one past that pair and guards the end of
  // the range.
  for (int code : {0, -1, 0xCCC19, 0xCCC1A, 0xCCE1A}) EXPECT_EQ(is_password_rc(code), 0) << code;
}

TEST_F(Validators, AccountsAndDirectoryGroups) {
  root.write("/etc/passwd",
             "Administrator:x:1:0::/:/usr/bin/cli\nalice:x:500:2::/:/usr/bin/cli\n"
             "nobody:x:99:99::/:/bin/false\n");
  // The group is stored in mixed case and looked up in lower case below, so the match must ignore
  // case.
  root.write("/etc/ldapgroup", "Lab Admins:x:5001:0:Admins:/:/usr/bin/cli\n");
  EXPECT_EQ(user_exists("alice"), 1);
  EXPECT_EQ(user_exists("bob"), 0);
  EXPECT_EQ(user_exists("nobody"), 0);  // hidden, though in the file
  EXPECT_EQ(user_exists(""), 0);
  EXPECT_EQ(user_exists(nullptr), 0);
  // A writable array and not a literal, so that a lookup which changed its argument would be
  // caught by the comparison two lines down.
  char name[] = "lab admins";
  EXPECT_EQ(lgroup_exists(name), 1);
  EXPECT_STREQ(name, "lab admins");  // the caller's spelling is kept
  EXPECT_EQ(lgroup_exists("operators"), 0);
  EXPECT_EQ(lgroup_exists(nullptr), 0);
}

TEST_F(Validators, NtpServerMustAnswer) {
  root.stand_in("/usr/bin/ntpupdate");
  // The answer comes from the exit status of the program: 0 here means the server replied, and the
  // 1 scripted later means it did not.
  root.script("ntpupdate", "offset 0.01\n", 0);
  EXPECT_EQ(is_valid_ntpserver("10.0.0.5"), 1);
  auto calls = root.calls("ntpupdate");
  // These assertions stop the test before the indexing below could run past the end of a shorter
  // list.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].argv.size(), 3u);
  EXPECT_EQ(calls[0].argv[1], "-w");
  EXPECT_EQ(calls[0].argv[2], "10.0.0.5");
  root.script("ntpupdate", "", 1);
  EXPECT_EQ(is_valid_ntpserver("10.0.0.5"), 0);
  EXPECT_EQ(is_valid_ntpserver("ntp.example.com"), 0);  // never run for a name
  EXPECT_EQ(is_valid_ntpserver("10.0.0.5; reboot"), 0);
  // Two runs, one for each call with the plain address. The name and the text with a command after
  // the semicolon were refused before any program was started.
  EXPECT_EQ(root.calls("ntpupdate").size(), 2u);
}

// Adds what the key tests share: a switch for FIPS mode, made by rewriting the OpenSSL
// configuration, and a count of leftover scratch files.
struct KeyFiles : Validators {
  void fips(bool on) {
    root.write("/etc/ssl/openssl.cnf", std::string("# conf\nfips_mode = ") + (on ? "yes" : "no") + "\n");
  }
  // Lets a test prove that a key check removes its temporary output, by counting the matching
  // entries on the ramdisk.
  int scratch_files() {
    return static_cast<int>(tests::ramdisk_entries(root, "tmp_keycheck").size());
  }
};

TEST_F(KeyFiles, KeySizeInFipsMode) {
  // The files hold a line in the form ssh-keygen prints, not a key. The number in front is the key
  // size in bits that the check goes by.
  root.write("/ramdisk/k4096", "4096 SHA256:x user@h (RSA)\n");
  root.write("/ramdisk/k1024", "1024 SHA256:x user@h (RSA)\n");
  fips(false);
  EXPECT_EQ(is_valid_ksz_in_fips("/ramdisk/k1024"), 1);
  // With FIPS mode off the size doesn't matter, and even a file that doesn't exist passes. With it
  // on, the same missing file is refused.
  EXPECT_EQ(is_valid_ksz_in_fips("/ramdisk/missing"), 1);
  fips(true);
  EXPECT_EQ(is_valid_ksz_in_fips("/ramdisk/k4096"), 1);
  EXPECT_EQ(is_valid_ksz_in_fips("/ramdisk/k1024"), 0);
  EXPECT_EQ(is_valid_ksz_in_fips("/ramdisk/missing"), 0);
  EXPECT_EQ(is_valid_ksz_in_fips(""), 0);
  EXPECT_EQ(is_valid_ksz_in_fips(nullptr), 0);
}

TEST_F(KeyFiles, SshKeygenDecides) {
  root.stand_in("/usr/sbin/ssh-keygen");
  root.write("/ramdisk/key.pub", "ssh-rsa AAAA user@h\n");
  // The verdict follows the scripted output and exit status, not the contents of key.pub. A key
  // too short for FIPS mode gets a code of its own, so a caller must compare with 1: that code and
  // the -1 for a missing path are nonzero as well.
  struct Case {
    bool fips;
    const char* out;
    int exit;
    int expected;
  } cases[] = {
      {false, "1024 SHA256:x user@h (RSA)\n", 0, 1},
      {true, "2048 SHA256:x user@h (RSA)\n", 0, 1},
      {true, "1024 SHA256:x user@h (RSA)\n", 0, 0xCCE33},
      {false, "/ramdisk/key.pub is not a key file.\n", 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    fips(c.fips);
    root.script("ssh-keygen", c.out, c.exit);
    EXPECT_EQ(is_valid_ssh_keyfile("/ramdisk/key.pub"), c.expected);
    // Checked on every row, so the scratch file must go away after a refusal as well as after a
    // success.
    EXPECT_EQ(scratch_files(), 0);
  }
  auto calls = root.calls("ssh-keygen");
  ASSERT_EQ(calls.size(), 4u);
  ASSERT_EQ(calls[0].argv.size(), 4u);
  EXPECT_EQ(calls[0].argv[1], "-l");
  EXPECT_EQ(calls[0].argv[2], "-f");
  // The program receives the path inside the test root, not the bare path passed to the checker.
  EXPECT_EQ(calls[0].argv[3], root.path("/ramdisk/key.pub"));
  EXPECT_EQ(is_valid_ssh_keyfile(""), -1);
  EXPECT_EQ(is_valid_ssh_keyfile(nullptr), -1);
  // Has to come last: it removes the directory that holds both key.pub and the scratch files the
  // earlier cases need.
  std::filesystem::remove_all(root.path("/ramdisk"));
  EXPECT_EQ(is_valid_ssh_keyfile("/etc/key.pub"), 0xCCC9B);  // no scratch file
}

// Bay checks read the enclosure snapshot once per process: each case runs in
// a fresh child.
struct BayChecks : Validators {
  // The base class is constructed first, so the root exists by the time the snapshots are bound to
  // it.
  testbed::Snapshots snaps{root};
  // Publishes the snapshot before the child starts, so the first check in the child already finds
  // it. The function reports through its return value, because an expectation that fails in
  // another process is not recorded in this one.
  int in_enclosure(int bays, const std::function<int()>& fn) {
    snaps.set_counts(testbed::EnclosureCounts::for_bays(bays));
    snaps.publish_enc();
    return testbed::in_child(fn);
  }
};

// One question with its expected answer for an enclosure of 16 bays and for one of 8.
struct BayCase {
  int number;
  char letter;
  int valid16, valid8;
};

// Either letter case is accepted. For 'B' the numbers go up to 48 with 16 bays. With 8 bays they
// have gaps: 8 is valid and 9 is not, 17 and 24 are valid and 25 is not, 33 is valid and 41 is
// not. Some letters also have a lower limit in the small enclosure, such as 10 against 6 for 'F',
// while others like 'M' and 'P' keep theirs.
const BayCase kBayCases[] = {
    {1, 'B', 1, 1},   {8, 'B', 1, 1},   {9, 'B', 1, 0},   {16, 'b', 1, 0},  {17, 'B', 1, 1},
    {24, 'B', 1, 1},  {25, 'B', 1, 0},  {32, 'B', 1, 0},  {33, 'B', 1, 1},  {41, 'B', 1, 0},
    {48, 'B', 1, 0},  {49, 'B', 0, 0},  {0, 'B', 0, 0},   {-1, 'B', 0, 0},  {1, 'E', 1, 1},
    {2, 'e', 1, 1},   {3, 'E', 0, 0},   {6, 'F', 1, 1},   {7, 'F', 1, 0},   {10, 'f', 1, 0},
    {11, 'F', 0, 0},  {4, 'I', 1, 1},   {5, 'I', 1, 0},   {8, 'i', 1, 0},   {9, 'I', 0, 0},
    {2, 'M', 1, 1},   {3, 'M', 0, 0},   {6, 'P', 1, 1},   {7, 'P', 0, 0},   {1, 'S', 1, 1},
    {2, 'S', 0, 0},   {1, 'Z', 1, 1},   {2, 'Z', 1, 0},   {4, 'z', 1, 0},   {5, 'Z', 0, 0},
    {1, 'Q', 0, 0},   {1, '1', 0, 0},
};

TEST_F(BayChecks, SixteenAndEightBayEnclosures) {
  for (int bays : {16, 8}) {
    SCOPED_TRACE(bays);
    int failed = in_enclosure(bays, [bays] {
      int row = 0;
      for (const BayCase& c : kBayCases) {
        // Counted up before the check, so the first row is 1 and a failure there can't be taken
        // for the 0 that means success.
        ++row;
        if (is_bay_number(c.number, c.letter) != (bays == 16 ? c.valid16 : c.valid8)) return row;
      }
      // 100 lies above every row number in the table, so a wrong maximum can be told from a
      // failing row.
      if (get_max_blades() != bays || get_max_switches() != (bays == 16 ? 8 : 4)) return 100;
      return 0;
    });
    EXPECT_EQ(failed, 0) << "first failing row " << failed;
  }
}

TEST_F(BayChecks, MissingSnapshotAnswersNoUntilPublished) {
  // Calls in_child directly, since in_enclosure would publish a snapshot first and this test needs
  // it to be absent. The codes 1, 2 and 3 name the stage that failed.
  EXPECT_EQ(testbed::in_child([&] {
              // Without a snapshot each answer is 0. That failed attempt must not be remembered,
              // or the checks after publishing would still see an empty enclosure.
              if (is_bay_number(1, 'B') != 0 || get_max_blades() != 0 || get_max_switches() != 0)
                return 1;
              snaps.publish_enc();  // the daemon starts later
              if (is_bay_number(16, 'B') != 1 || get_max_blades() != 16) return 2;
              // Filled once: a later change of the snapshot is not read again.
              snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
              // The new snapshot describes 8 bays, where bay 16 would be invalid. Getting the old
              // answers shows that the first good record is kept.
              snaps.publish_enc();
              return is_bay_number(16, 'B') == 1 && get_max_blades() == 16 ? 0 : 3;
            }),
            0);
}

TEST_F(BayChecks, RecordWithoutModuleBaysIsReadAgain) {
  testbed::EnclosureCounts counts;
  // A record that says zero modules counts as not filled in yet. It gives a negative answer but
  // isn't kept, so the next question reads the snapshot again.
  counts.modules = 0;
  snaps.set_counts(counts);
  snaps.publish_enc();
  EXPECT_EQ(testbed::in_child([&] {
              if (is_bay_number(1, 'M') != 0) return 1;
              snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
              snaps.publish_enc();
              // Two answers are needed: module bay 2 shows that a complete record was read, and
              // the refusal of bay 9 shows that it is the one for 8 bays.
              return is_bay_number(2, 'M') == 1 && is_bay_number(9, 'B') == 0 ? 0 : 2;
            }),
            0);
}

TEST_F(BayChecks, FirstUseFromManyThreads) {
  EXPECT_EQ(in_enclosure(16, [] {
              // Holds all threads back until every one has been created, so that their first
              // calls, and with them the filling of the shared record, overlap as far as possible.
              std::atomic<bool> go{false};
              std::atomic<int> wrong{0};
              std::vector<std::thread> threads;
              for (int t = 0; t < 8; ++t)
                threads.emplace_back([&, t] {
                  while (!go) std::this_thread::yield();
                  // Even threads ask for 16 and odd ones for 48, both valid here, and each thread
                  // also asks for 49, which is not. A thread that saw a half-filled record could
                  // get one of these wrong.
                  int bay = t % 2 ? 48 : 16;
                  if (is_bay_number(bay, 'B') != 1 || get_max_blades() != 16 ||
                      is_bay_number(49, 'B') != 0)
                    ++wrong;
                });
              go = true;
              // The threads use the flag and the counter by reference, so they must all have ended
              // before the counter is read and the function returns.
              for (auto& th : threads) th.join();
              return wrong.load();
            }),
            0);
}

}  // namespace
