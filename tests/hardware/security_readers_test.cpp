/*
 * Checks how yes/no keys of the OpenSSL file, the encryption mode made from two of them, and the
 * console speed are read. The tests write a settings file into a test root, call the reader and
 * compare both the result and the output value. Outputs start from a number that is never the
 * right answer, so one left untouched is noticed. The readers treat missing data differently: a
 * missing FIPS file or key counts as "no" with result 0, while a missing speed gives -1 and still
 * fills in 9600.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testbed/root.hpp"
#include "zor_hardware.h"

namespace {

TEST(FipsConf, YesNoKeysOfTheOpensslFile) {
  testbed::Root root;
  struct Case {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"# openssl\nfips_mode = no\n", 0},
      {"# openssl\nfips_mode=YES\n", 1},
      {"# openssl\nfips_mode\t=\tyes\n", 1},
      {"# openssl\nfips_mode = No\n", 0},
      {"fips_mode = yes\n", 0},  // the first line does not count
      {"# openssl\nfips_mode = maybe\n", 0},
      {"# openssl\nfips_mode =\nyes\n", 0},  // the value stays on its line
      {"# openssl\n  fips_mode = yes\n", 0},
      {"# openssl\nfips_debug = yes\n", 0},
      {"# openssl\nfips_mode = yes", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    root.write("/etc/ssl/openssl.cnf", c.text);
    uint32_t value = 7;
    EXPECT_EQ(em_get_fips_mode_conf("/etc/ssl/openssl.cnf", &value, "fips_mode"), 0);
    EXPECT_EQ(value, c.value);
    value = 7;
    EXPECT_EQ(em_get_fips_mode_conf(nullptr, &value, "fips_mode"), 0);  // the default file
    EXPECT_EQ(value, c.value);
  }
  // A file that does not exist reads as "no" and succeeds; -1 is kept for a null output or key.
  uint32_t value = 7;
  EXPECT_EQ(em_get_fips_mode_conf("/etc/ssl/absent.cnf", &value, "fips_mode"), 0);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(em_get_fips_mode_conf(nullptr, nullptr, "fips_mode"), -1);
  EXPECT_EQ(em_get_fips_mode_conf(nullptr, &value, nullptr), -1);
}

TEST(EncryptionMode, FromFipsModeAndDebug) {
  testbed::Root root;
  // Debug counts only while FIPS mode is on: "no" with "yes" gives 0, not 2.
  struct Case {
    const char* mode;
    const char* debug;
    uint32_t expected;
  } cases[] = {{"no", "no", 0}, {"no", "yes", 0}, {"yes", "no", 1}, {"yes", "yes", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + "/" + c.debug);
    root.write("/etc/ssl/openssl.cnf", std::string("# openssl\nfips_mode = ") + c.mode +
                                           "\nfips_debug = " + c.debug + "\n");
    uint32_t fips = 9, debug = 9, mode = 9;
    EXPECT_EQ(get_fips_mode_no_auth(&fips), 0);
    EXPECT_EQ(fips, std::string(c.mode) == "yes" ? 1u : 0u);
    EXPECT_EQ(get_fips_debug_no_auth(&debug), 0);
    EXPECT_EQ(debug, std::string(c.debug) == "yes" ? 1u : 0u);
    EXPECT_EQ(get_encryption_mode_no_auth(&mode), 0);
    EXPECT_EQ(mode, c.expected);
  }
  EXPECT_EQ(get_encryption_mode_no_auth(nullptr), -1);
  EXPECT_STREQ(get_encryption_mode_str(0), "off");
  EXPECT_STREQ(get_encryption_mode_str(1), "on");
  EXPECT_STREQ(get_encryption_mode_str(2), "debug");
  EXPECT_STREQ(get_encryption_mode_str(3), "UNKNOWN");
  EXPECT_STREQ(get_encryption_mode_str(UINT32_MAX), "UNKNOWN");
}

TEST(ConsoleSpeed, ValidSpeedsAndTheStoredOne) {
  for (int32_t speed : {9600, 19200, 38400, 57600, 115200}) EXPECT_EQ(validate_baudrate(speed), 0);
  // Speeds are matched against a fixed list, not a range, so 9601 fails although it lies between
  // two valid speeds.
  for (int32_t speed : {0, -9600, 4800, 9601, 230400, INT32_MAX}) EXPECT_EQ(validate_baudrate(speed), -1);

  testbed::Root root;
  struct Case {
    const char* conf;  // nullptr: no file
    int result;
    uint32_t speed;
  } cases[] = {
      {"enclosureName=e\nbaudRate=115200\n", 0, 115200},
      {"baudRate=19200\n", 0, 19200},
      {"baudRate=4800\n", -1, 9600},
      {"baudRate=abc\n", -1, 9600},
      {"baudRate=9600x\n", -1, 9600},
      {"baudRate=\n", -1, 9600},
      {"enclosureName=e\n", -1, 9600},
      {nullptr, -1, 9600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf ? c.conf : "(no file)");
    if (c.conf)
      root.write("/etc/wrexconf", c.conf);
    else
      std::remove(root.path("/etc/wrexconf").c_str());
    // Starting from 1 shows that the failing cases also write the output: 9600 arrives together
    // with the -1.
    uint32_t speed = 1;
    EXPECT_EQ(get_krel_baudrate_info(&speed), c.result);
    EXPECT_EQ(speed, c.speed);
  }
  EXPECT_EQ(get_krel_baudrate_info(nullptr), -1);
}

}  // namespace
