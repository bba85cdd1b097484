#include <gtest/gtest.h>
#include <syslog.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/message_buffer.hpp"
#include "testbed/result_table.hpp"
#include "testbed/root.hpp"
#include "tests/core/stdout_capture.hpp"
#include "zor_core.h"
#include "zor_hardware.h"

using testing_support::capture_stdout;

namespace {

namespace table = testbed::result_table;

constexpr const char* kUndocumented = "An un-documented error occurred.";

class ResultCodes : public ::testing::Test {
 protected:
  testbed::Root root;
};

TEST_F(ResultCodes, EveryRowGivesTheTextOfTheFirstRowWithItsCode) {
  ASSERT_EQ(std::size(table::rows), 513u);
  for (const table::Row& row : table::rows) {
    const table::Row* first = &row;
    for (const table::Row& r : table::rows) {
      if (r.code == row.code) {
        first = &r;
        break;
      }
    }
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << row.code);
    EXPECT_STREQ(interpretError(row.code), first->text);
    std::string text = first->text;
    std::string expected = "\n" + text + (text.empty() ? "" : "\n");
    EXPECT_EQ(capture_stdout([&] { print_error(row.code); }), expected);
  }
}

TEST_F(ResultCodes, CodesWithoutARowGiveTheDefaultTextAndPrintNothing) {
  std::set<int> held;
  for (const table::Row& row : table::rows) held.insert(row.code);
  int unknown = 0;
  for (int code = -16; code <= 0xCCE40; ++code) {
    if (code == 1) code = 0xCCB00;  // skip the empty middle quickly
    if (held.count(code)) continue;
    ++unknown;
    ASSERT_STREQ(interpretError(code), kUndocumented) << std::hex << code;
  }
  EXPECT_GT(unknown, 100);
  for (int code : {-7, 0xCCC70, 0xCCE36, 0x7FFFFFFF, static_cast<int>(0x80000000)}) {
    EXPECT_STREQ(interpretError(code), kUndocumented);
    EXPECT_EQ(capture_stdout([&] { print_error(code); }), "");
  }
  // The default row itself is a real row.
  EXPECT_EQ(capture_stdout([] { print_error(0xCCCFF); }), std::string("\n") + kUndocumented + "\n");
}

TEST_F(ResultCodes, ChannelCodesAndDuplicateRows) {
  const std::pair<int, const char*> cases[] = {
      {0, "Operation was successful."},
      {-1, "Operation failed."},  // not the second row with -1
      {-2, "Low-level error: em_open."},
      {-3, "Low-level error: em_write."},
      {-4, "Low-level error: em_read."},
      {-5, "Low-level error: c.cmd.sequence != c.rsp.sequence."},
      {-6, "Low-level error: packet size mismatch"},
      {0xCCD73, "The string contains an invalid character."},
      {0xCCD2D, "An invalid number of GUIDs was passed to the Krel."},
      {0xCCD2E, "URL flash image for microcode download not available."},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(interpretError(code), text) << code;
}

// Rows whose texts are easy to get wrong: line breaks, double and trailing
// blanks, quotes, missing final stops, the first and last rows.
TEST_F(ResultCodes, TrickyRowsAreTranscribedExactly) {
  const std::pair<int, const char*> cases[] = {
      {0xCCC4B,
       "The certificate could not be verified. The certificate request may not\nhave been "
       "created on this Krel\nor the certificate request was created before a factory "
       "restore.\nYou may need to generate a certificate request."},
      {0xCCD20,
       "Enclosure IP Mode was not enabled because the active Krel \ndid not have a static IPv4 "
       "address. Configure a static IPv4 address for \nyour active Krel before enabling "
       "Enclosure IP Mode."},
      {0xCCCDE,
       "The Active and Standby Krel are not the same hardware build.\n Please upgrade the "
       "firmware using the normal firmware upgrade mechanism."},
      {0xCCCD8, "Firmware update in progress.  Login disabled."},
      {0xCCD9D, "Enclosure Firmware Management is not supported on the Active Krel hardware present. "},
      {0xCCE0A, "Velmor Idora  password has expired. Please update your password and retry registration."},
      {0xCCCEA,
       "Invalid character(s) detected.  Acceptable characters are alphanumeric, space, and these "
       "punctuation marks: '()+,-./:=?"},
      {0xCCC20, "The string entered is not a valid ip-address"},
      {0xCCCFF, kUndocumented},
      {0xCCE35, "The string entered is a link-local address and cannot be used for assignment."},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(interpretError(code), text) << std::hex << code;
}

TEST_F(ResultCodes, MessageBufferRowsStartWithTheirInitialTexts) {
  EXPECT_STREQ(interpretError(0xCCC6C), "Insert Mavo error here.");
  EXPECT_STREQ(interpretError(0xCCCC8), "");
  // An empty text prints as the newline alone.
  EXPECT_EQ(capture_stdout([] { print_error(0xCCCC8); }), "\n");
}

TEST(MessageBuffer, WritesAreBoundedAndTerminated) {
  zor::MessageBuffer<8> buf{"initial text"};
  EXPECT_EQ(buf.get(), "initial");
  buf.set("abc");
  buf.append("defgh");
  EXPECT_EQ(buf.get(), "abcdefg");
  buf.append("more");
  EXPECT_EQ(buf.get(), "abcdefg");
  buf.clear();
  EXPECT_EQ(buf.get(), "");
  buf.set(std::string(100, 'x'));
  char copy[8];
  EXPECT_STREQ(buf.copy_to(copy), "xxxxxxx");
  EXPECT_FALSE(buf.replace_if("xxxxxx", "no"));
  EXPECT_TRUE(buf.replace_if("xxxxxxx", "temporary error"));
  EXPECT_EQ(buf.get(), "tempora");
}

// Writers on other threads never leave a reader with a mixed text.
TEST(MessageBuffer, ReadersSeeWholeTextsWhileOthersWrite) {
  zor::MessageBuffer<512> buf{""};
  const std::string texts[] = {std::string(500, 'a'), std::string(20, 'b'), "",
                               std::string(300, 'c')};
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) buf.set(texts[(i + t) % 4]);
    });
  }
  int torn = 0;
  std::set<std::string> known(std::begin(texts), std::end(texts));
  for (int i = 0; i < 20000; ++i) {
    char copy[512];
    buf.copy_to(copy);
    if (!known.count(copy)) ++torn;
  }
  stop = true;
  for (auto& w : writers) w.join();
  EXPECT_EQ(torn, 0);
}

TEST_F(ResultCodes, PrintAllErrorPrintsRunsOfNumberedObjects) {
  const struct {
    uint32_t mask;
    int code;
    const char* expected;
  } cases[] = {
      {0x2E, -1, "\nBays 1-3, 5:Operation failed."},
      {0, -1, "\nBays :Operation failed."},
      {0x80000001u, 0, "\nBays 0, 31:Operation was successful."},
      {0xFFFFFFFFu, 0, "\nBays 0-31:Operation was successful."},
      {0x6, 0xCCC70, "\nBays 1-2:"},  // no row: nothing after the colon
  };
  for (const auto& c : cases)
    EXPECT_EQ(capture_stdout([&] { print_all_error("Bays ", c.mask, c.code); }), c.expected);
}

TEST_F(ResultCodes, PrintAllErrorBladePrintsBayLabels) {
  // The set's two 32-bit words are each in the host's byte order, word 0
  // (bays 1-32) first; on a big-endian host that is not the 64-bit number
  // with bit b - 1 for bay b.
  auto bays = [](std::initializer_list<int> numbers) {
    BaySet set{};
    for (int b : numbers) set.word[(b - 1) / 32] |= uint32_t{1} << ((b - 1) % 32);
    uint64_t whole;
    static_assert(sizeof whole == sizeof set);
    std::memcpy(&whole, &set, sizeof whole);
    return whole;
  };
  const uint64_t all_sides_b =
      bays({33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48});
  const struct {
    uint64_t set;
    const char* expected;
  } cases[] = {
      {bays({1, 2, 17}), "\nFailed: 1-2, 1A:Operation failed."},
      {bays({17, 18, 19}), "\nFailed: 1A-3A:Operation failed."},
      {bays({10, 16, 32, 44, 48}), "\nFailed: 10, 16, 16A, 12B, 16B:Operation failed."},
      {all_sides_b, "\nFailed: 1B-16B:Operation failed."},
      {~uint64_t{0}, "\nFailed: 1-16C:Operation failed."},
      {0, "\nFailed: :Operation failed."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(capture_stdout([&] { print_all_error_blade("Failed: ", &c.set, -1); }), c.expected);
  EXPECT_EQ(capture_stdout([] { print_all_error_blade("Failed: ", nullptr, 0xCCE36); }),
            "\nFailed: :");
}

TEST_F(ResultCodes, BlameUserForErrHoldsExactlyTheUserFaults) {
  int blamed = 0;
  for (int code = 0xCCB00; code <= 0xCD100; ++code) blamed += blame_user_for_err(code);
  EXPECT_EQ(blamed, 135);
  const std::pair<int, int> cases[] = {
      {0xCCC01, 1}, {0xCCC03, 0}, {0xCCC05, 1}, {0xCCC0D, 1}, {0xCCC0E, 0}, {0xCCD73, 1},
      {0xCCE34, 1}, {0xCCE35, 0}, {0, 0},       {-1, 0},      {0xCCC00, 0},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(blame_user_for_err(code), want) << std::hex << code;
}

TEST_F(ResultCodes, GetHelpStrFindsTheRowForTheDeviceKind) {
  const char* none = "No known corrective actions are available for this problem";
  const struct {
    uint32_t category, condition;
    int kind;
    const char* expected;
  } cases[] = {
      {0, 0x2, 4, "A management processor failure has been detected. Reseating the module may help."},
      {0, 0x2, 0,
       "An Mavo failure has been detected. Make sure you have a suitable Mavo firmware loaded. "
       "Reseating the blade or resetting Mavo may also help."},
      {0, 0x2, 2, none},  // no row of that condition for power supplies
      {0, 0x4000000, 2,
       "All power supplies in the enclosure must be the same part number. Please replace this "
       "power supply with the proper part number."},
      {0, 0x4000000, 3,
       "All fans in the enclosure must be the same part number. Please replace this fan with the "
       "proper part number."},
      {0x1, 0, 0,
       "The power management controller firmware on this blade must be upgraded.  Please see "
       "customer advisory k53917258."},
      {0, 0x800, 0, none},   // a row without text never answers
      {0x10, 0, 0, none},
      {0, 0x3, 0, none},
  };
  for (const auto& c : cases) {
    char buf[512] = "unchanged";
    EXPECT_EQ(get_help_str(buf, sizeof buf, c.category, c.condition, c.kind), 0);
    EXPECT_STREQ(buf, c.expected) << c.category << "/" << c.condition << "/" << c.kind;
  }
  char small[5];
  EXPECT_EQ(get_help_str(small, sizeof small, 0, 0x1, 3), 0);
  EXPECT_STREQ(small, "FRU ");
  char buf[16] = "unchanged";
  EXPECT_EQ(get_help_str(nullptr, 16, 0, 0x1, 0), -1);
  EXPECT_EQ(get_help_str(buf, 0, 0, 0x1, 0), -1);
  EXPECT_EQ(get_help_str(buf, sizeof buf, 0, 0x1, 5), -1);
  EXPECT_EQ(get_help_str(buf, sizeof buf, 0, 0x1, -1), -1);
  EXPECT_STREQ(buf, "unchanged");
}

TEST_F(ResultCodes, DimmErrorStrings) {
  EXPECT_STREQ(getDimmErrorString(0), "Unknown memory error");
  EXPECT_STREQ(getDimmErrorString(1), "Corrected Memory Error threshold exceeded");
  EXPECT_STREQ(getDimmErrorString(2), "Uncorrectable Memory Error");
  EXPECT_STREQ(getDimmErrorString(3), "Unknown memory error");
  EXPECT_STREQ(getDimmErrorString(-1), "Unknown memory error");
}

TEST_F(ResultCodes, CgiLoggerWritesOneBoundedLine) {
  testbed::SyslogReader log(root);
  cgi_logger("webui", LOG_WARNING, "user %s changed %d settings", "alice", 3);
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line), "user alice changed 3 settings");
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_WARNING);

  std::string longer(400, 'x');
  cgi_logger("webui", LOG_ERR, "%s%%", longer.c_str());
  line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line), std::string(255, 'x'));
}

TEST_F(ResultCodes, SystemTestErrorRecord) {
  std::string longer(300, 'y');
  register_em_sys_test_error(longer.c_str(), longer.c_str(), 0, longer.c_str(), 7);
  register_em_sys_test_error(nullptr, "", 5, nullptr, 0);
  unregister_em_sys_test_error();
  EXPECT_EQ(is_em_sys_test_enabled(), 0);
}

}  // namespace
