// Usage reporting: the 404-byte record of /etc/vyt.conf, the setters and
// their checks, the schedule and its crontab line, the last outcome and the
// test run, checked on the file, the events, the commits and the programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_maintenance.h"

namespace {

using network_test::has;
using network_test::with;

// Baseline that SetUp writes before a test: reporting off, no addresses, and -1 in the two day
// fields. Tests compare the whole text after a setter, so the key order here is also the order the
// setters have to preserve.
const char* const kVytConf =
    "vytEnabled=0\n"
    "vytUrl=\n"
    "vytProxyUrl=\n"
    "vytSmtpServer=\n"
    "vytEmailAddress=\n"
    "vytInterval=2\n"
    "vytMinute=0\n"
    "vytHour=3\n"
    "vytWeekDay=-1\n"
    "vytMonthDay=-1\n"
    "vytLastAttempt=0\n"
    "vytLastStatus=0\n";

// Result a text setter gives a caller at level 2, before the file is touched.
constexpr int kInsufficient = 0xCCC08;
// Code of the event a successful change sends; its payload is a complete VytSettings.
constexpr int kChanged = 4680;

struct UsageReporting : network_test::NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    for (const char* p : {"/usr/sbin/envput", "/usr/sbin/cron", "/usr/sbin/vyt"}) root.stand_in(p);
    root.write("/etc/vyt.conf", kVytConf);
  }
  // Edits one key directly in the file, past the setters: no check, commit, event or cron run.
  // That makes it the way to plant values a setter would refuse, such as interval 9.
  void vyt(const std::string& key, const std::string& value) {
    root.write("/etc/vyt.conf", with(root.read("/etc/vyt.conf"), key, value));
  }
  std::string vyt_text() const { return root.read("/etc/vyt.conf"); }
  // The struct is not initialised here, so a field that a test expects to be 0 for a missing key
  // has to be filled by the call itself.
  VytSettings record() {
    VytSettings s;
    EXPECT_EQ(get_vyt_settings_noauth(&s), 0);
    return s;
  }
  // What update_cron_vyt writes.
  std::string cron_line() {
    std::string path = root.path("/tmp/crontab");
    // O_TRUNC empties what an earlier call left, so the text returned is from this call alone. An
    // empty string means update_cron_vyt returned 0 and wrote no line.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(update_cron_vyt(fd), 0);
    close(fd);
    return root.read("/tmp/crontab");
  }
};

// Pins the byte layout, which callers depend on. The texts take 129 bytes at 9 and 138 and 65
// bytes at 273 and 338, each including its terminator, so 9 + 129 = 138 and 338 + 65 = 403.
TEST_F(UsageReporting, RecordFieldByField) {
  root.write("/etc/vyt.conf",
             "vytEnabled=3\nvytUrl=https://usage.example.com/in\nvytProxyUrl=http://192.0.2.7\n"
             "vytSmtpServer=smtp.example.com\nvytEmailAddress=usage@example.com\nvytInterval=3\n"
             "vytMinute=0\nvytHour=23\nvytWeekDay=7\nvytMonthDay=-1\nvytLastAttempt=1700000000\n"
             "vytLastStatus=2\n");
  VytSettings s = record();
  const auto* raw = reinterpret_cast<const uint8_t*>(&s);
  EXPECT_EQ(s.vytEnabled, 3);
  // Bytes 4 to 8 are interval, minute, hour, week day and month day, one byte each.
  EXPECT_EQ(raw[4], 3);
  EXPECT_EQ(raw[5], 0);
  EXPECT_EQ(raw[6], 23);
  EXPECT_EQ(raw[7], 7);
  EXPECT_EQ(raw[8], 255);  // -1 in a byte
  EXPECT_EQ(network_test::text_at(s, 9, 129), "https://usage.example.com/in");
  EXPECT_EQ(network_test::text_at(s, 138, 129), "http://192.0.2.7");
  EXPECT_EQ(s.vytLastAttempt, 1700000000);
  EXPECT_EQ(raw[272], 2);
  EXPECT_EQ(network_test::text_at(s, 273, 65), "smtp.example.com");
  EXPECT_EQ(network_test::text_at(s, 338, 65), "usage@example.com");
  // Bytes 267 and 403 are filler after the texts. They must be zero too, because the whole record
  // is sent as an event payload.
  EXPECT_EQ(raw[267], 0);
  EXPECT_EQ(raw[403], 0);
  // Weekly on day 7 at 23 is cron's day 6.
  EXPECT_EQ(cron_line(), "0 23 * * 6 /usr/sbin/vyt\n");

  // Keys absent from the file read as 0 or as empty text, not as the -1 that the baseline uses for
  // unused days.
  root.write("/etc/vyt.conf", "vytUrl=x\n");
  s = record();
  EXPECT_EQ(s.vytEnabled, 0);
  EXPECT_EQ(s.vytInterval, 0);
  EXPECT_EQ(s.vytLastAttempt, 0);
  EXPECT_EQ(network_test::text_at(s, 273, 65), "");
}

// A wrong scheme, a malformed address, a bad server name and a bad mailbox have different codes.
// The value with a line break matters most: stored as it is, it would add a second vytEnabled line
// to the file.
TEST_F(UsageReporting, TextSettersCheckTheirValues) {
  struct {
    int (*set)(const char*);
    const char* key;
    const char* value;
    int rc;
  } cases[] = {
      {set_vyt_url, "vytUrl", "https://usage.example.com/in", 0},
      {set_vyt_url, "vytUrl", "HTTP://[2001:db8::9]:8443/x", 0},
      {set_vyt_url, "vytUrl", "ftp://usage.example.com", 0xCCCA2},
      {set_vyt_url, "vytUrl", "https://usage.example.com/a\nvytEnabled=3", 0xCCC18},
      {set_vyt_url, "vytUrl", "https://bad_host!/", 0xCCC18},
      {set_vyt_proxy_url, "vytProxyUrl", "http://192.0.2.7:3128", 0},
      {set_vyt_proxy_url, "vytProxyUrl", "http://proxy example", 0xCCC18},
      {set_vyt_smtp_server, "vytSmtpServer", "smtp.example.com", 0},
      {set_vyt_smtp_server, "vytSmtpServer", "smtp;rm", 0xCCD43},
      {set_vyt_email_address, "vytEmailAddress", "usage@example.com", 0},
      {set_vyt_email_address, "vytEmailAddress", "not-an-address", 0xCCC48},
  };
  for (const auto& c : cases) {
    // Read again on each pass, because accepted values pile up from row to row. A refused value
    // has to leave the text exactly as it was, and an accepted one may change nothing but its own
    // key.
    std::string before = vyt_text();
    EXPECT_EQ(c.set(c.value), c.rc) << c.value;
    if (c.rc == 0)
      EXPECT_EQ(vyt_text(), with(before, c.key, c.value)) << c.value;
    else
      EXPECT_EQ(vyt_text(), before) << c.value;
  }
  // 8 + 121 + 4 = 133 characters, more than the 128 that fit beside the terminator in the record.
  // Length has its own code, apart from the one for a malformed URL.
  std::string long_url = "https://" + std::string(121, 'a') + ".com";
  EXPECT_EQ(set_vyt_url(long_url.c_str()), 0xCCC1A);
  EXPECT_EQ(set_vyt_url(""), 0);  // clears
  // Each successful change committed and announced with the record.
  auto envput = root.calls("envput");
  // Five accepted rows in the table plus the clearing call make six; refused values add neither a
  // commit nor an event.
  ASSERT_EQ(envput.size(), 6u);
  EXPECT_EQ(envput[0].argv.at(1), "-a");
  auto changed = events_of(kChanged);
  ASSERT_EQ(changed.size(), 6u);
  EXPECT_EQ(changed.back().payload.size(), sizeof(VytSettings));
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2,
                             [] { return set_vyt_url("https://usage.example.com") == kInsufficient ? 0 : 1; }),
            0);
}

// Mode 1 needs the URL, mode 2 needs both server and mailbox, and mode 3 needs all three. Each
// mode has its own code for what is missing; mode 0 needs nothing and mode 4 is out of range.
TEST_F(UsageReporting, EnablingNeedsTheWayOfSending) {
  struct {
    const char* url;
    const char* server;
    const char* mailbox;
    int mode;
    int rc;
  } cases[] = {
      {"", "smtp.example.com", "", 2, 0xCCD66},
      {"", "", "usage@example.com", 2, 0xCCD66},
      {"", "", "", 1, 0xCCD65},
      {"https://usage.example.com", "smtp.example.com", "", 3, 0xCCD67},
      {"https://usage.example.com", "", "", 1, 0},
      {"", "smtp.example.com", "usage@example.com", 2, 0},
      {"https://usage.example.com", "smtp.example.com", "usage@example.com", 3, 0},
      {"", "", "", 0, 0},
      {"", "", "", 4, -1},
  };
  for (const auto& c : cases) {
    // Starts each row from the baseline, so that a mode enabled by an earlier row cannot carry
    // over.
    root.write("/etc/vyt.conf", kVytConf);
    vyt("vytUrl", c.url);
    vyt("vytSmtpServer", c.server);
    vyt("vytEmailAddress", c.mailbox);
    std::string before = vyt_text();
    // Recorded calls add up over the rows, so the check compares with the count taken just before
    // the call.
    size_t crons = root.calls("cron").size();
    EXPECT_EQ(set_vyt_enabled(c.mode), c.rc) << c.mode << " " << c.url << c.server << c.mailbox;
    if (c.rc == 0) {
      EXPECT_EQ(vyt_text(), with(before, "vytEnabled", std::to_string(c.mode)));
      ASSERT_EQ(root.calls("cron").size(), crons + 1);
      EXPECT_EQ(root.calls("cron").back().argv.at(1), "-update");
    } else {
      EXPECT_EQ(vyt_text(), before);
      EXPECT_EQ(root.calls("cron").size(), crons);
    }
  }
  // The cron program now exits with 1, and that alone turns an otherwise valid change into a
  // failure with a log line.
  root.script("cron", "", 1);
  EXPECT_EQ(set_vyt_enabled(0), -1);
  EXPECT_TRUE(has(logged(), "Unable to run /usr/sbin/cron -update\n"));
}

// Checks each setter through the crontab line made from what it saved. Week days run from 1 to 7
// and cron's from 0 to 6, so weekly(1, 12) gives "0 12 * * 0". A null line marks a schedule that
// must be refused with the file unchanged.
TEST_F(UsageReporting, Schedules) {
  // Needed for the whole table: while reporting is off no line is written, whatever the schedule.
  vyt("vytEnabled", "1");
  struct {
    int (*set)();
    int rc;
    const char* line;
  } cases[] = {
      {[] { return set_vyt_interval_hourly(59); }, 0, "59 * * * * /usr/sbin/vyt\n"},
      {[] { return set_vyt_interval_daily(0); }, 0, "0 0 * * * /usr/sbin/vyt\n"},
      {[] { return set_vyt_interval_weekly(1, 12); }, 0, "0 12 * * 0 /usr/sbin/vyt\n"},
      {[] { return set_vyt_interval_weekly(7, 23); }, 0, "0 23 * * 6 /usr/sbin/vyt\n"},
      {[] { return set_vyt_interval_monthly(31, 5); }, 0, "0 5 31 * * /usr/sbin/vyt\n"},
      {[] { return set_vyt_interval_hourly(60); }, -1, nullptr},
      {[] { return set_vyt_interval_hourly(-1); }, -1, nullptr},
      {[] { return set_vyt_interval_daily(24); }, -1, nullptr},
      {[] { return set_vyt_interval_weekly(0, 1); }, -1, nullptr},
      {[] { return set_vyt_interval_weekly(8, 1); }, -1, nullptr},
      {[] { return set_vyt_interval_monthly(32, 1); }, -1, nullptr},
      {[] { return set_vyt_interval_monthly(1, 24); }, -1, nullptr},
      {[] { return set_vyt_interval(5, 0, 0, -1, -1); }, -1, nullptr},
      {[] { return set_vyt_interval(1, 100, -1, -1, -1); }, -1, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string before = vyt_text();
    EXPECT_EQ(cases[i].set(), cases[i].rc) << i;
    if (cases[i].line)
      EXPECT_EQ(cron_line(), cases[i].line) << i;
    else
      EXPECT_EQ(vyt_text(), before) << i;
  }
  // The last accepted row was monthly(31, 5), and the refused rows after it left it in place. The
  // week day, which a monthly schedule does not use, is stored as -1.
  EXPECT_NE(vyt_text().find("vytInterval=4\nvytMinute=0\nvytHour=5\nvytWeekDay=-1\nvytMonthDay=31\n"),
            std::string::npos);

  // Nothing while off, for an unknown interval, or for a field out of range.
  vyt("vytEnabled", "0");
  EXPECT_EQ(cron_line(), "");
  vyt("vytEnabled", "2");
  // An unknown interval is passed over quietly: cron_line also expects the result 0, so bad file
  // contents are no error here.
  vyt("vytInterval", "9");
  EXPECT_EQ(cron_line(), "");
  vyt("vytInterval", "3");
  vyt("vytWeekDay", "0");
  EXPECT_EQ(cron_line(), "");
  // A line that cannot be written is a failure.
  vyt("vytWeekDay", "2");
  // Day 2 makes the weekly schedule valid again, so a line is due and the bad descriptor is what
  // fails.
  EXPECT_EQ(update_cron_vyt(-1), -1);
}

TEST_F(UsageReporting, LastStatusAndTestRun) {
  // Taken before the call, so the stored attempt time can be checked as a lower bound without
  // knowing the exact second.
  time_t before = time(nullptr);
  EXPECT_EQ(set_vyt_last_status(2), 0);
  VytSettings s = record();
  EXPECT_GE(s.vytLastAttempt, before);
  EXPECT_EQ(s.vytLastStatus, 2);
  EXPECT_TRUE(has(logged(), "Failed to send VYT message to configured endpoint. Check VYT settings."));
  EXPECT_EQ(set_vyt_last_status(4), 0);
  // Status 4 adds no failure message. The check depends on logged() returning what came after the
  // previous read, since the message was logged once above.
  EXPECT_FALSE(has(logged(), "Failed to send VYT message to configured endpoint. Check VYT settings."));
  // A refused status leaves the stored one alone, which is why the record still shows 4.
  EXPECT_EQ(set_vyt_last_status(100), -1);
  EXPECT_EQ(record().vytLastStatus, 4);

  EXPECT_EQ(test_vyt(), -1);  // reporting off
  EXPECT_TRUE(root.calls("vyt").empty());
  vyt("vytEnabled", "1");
  EXPECT_EQ(test_vyt(), 0);
  // Waits for the recorded run instead of reading it at once, so the program may start after
  // test_vyt has returned.
  auto runs = wait_calls("vyt", 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].argv, (std::vector<std::string>{"vyt"}));
  // Reporting is still on here, so the -1 comes from the caller's level. Unlike the URL setter,
  // test_vyt does not answer with kInsufficient.
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2, [] { return test_vyt() == -1 ? 0 : 1; }), 0);
}

}  // namespace
