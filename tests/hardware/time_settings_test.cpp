// Time, time zone, FIPS mode, USB mode and serial speed: the zone file
// reader and the POSIX rule it yields, the time record, the zone and time
// changes with what they run and announce, the FIPS change with its password
// policy, the USB mode and the serial console speed.
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_hardware.h"
#include "zor_network.h"

namespace {

using namespace enclosure_test;
using Argv = std::vector<std::string>;

constexpr uint32_t kJanuary = 1768478400;  // 2026-01-15 12:00:00 UTC
constexpr uint32_t kJuly = 1784116800;     // 2026-07-15 12:00:00 UTC

// A text with NULs inside, whole.
template <size_t N>
std::string nul_text(const char (&s)[N]) {
  // N counts the literal's own terminator, so the text ends in a NUL as a process's cmdline does:
  // "a\0b" becomes four bytes.
  return std::string(s, N);
}

// Reads from the host's file system, not from the test root. A file that cannot be opened yields
// an empty string rather than an error, so a host without zone data shows up later, when
// examine_tzfile refuses the empty copy.
std::string host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A version-1 zone file: transitions (time, type index) and types (offset,
// daylight flag, abbreviation).
struct ZoneType {
  // Seconds east of UTC, so 3600 stands for one hour ahead and -18000 for five hours behind.
  int32_t offset;
  uint8_t daylight;
  std::string abbreviation;
};
// Lays the file out as a 44-byte header, 4 bytes for each transition time, 1 byte for each type
// index, 6 bytes for each type, then the abbreviations. One transition and one type named XST make
// 44 + 4 + 1 + 6 + 4 = 59 bytes.
std::string tzif(const std::vector<std::pair<int32_t, uint8_t>>& transitions,
                 const std::vector<ZoneType>& types) {
  // Zone files are big-endian, so the high byte goes first. Negative values arrive converted to
  // unsigned, which keeps their two's complement bits: -18000 is written as FF FF B9 B0.
  auto be = [](std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
  };
  std::string chars, body;
  std::vector<size_t> at;
  for (const auto& t : types) {
    // Remembers where the abbreviation starts in the shared text: for XDT and XST the positions
    // are 0 and 4, the NUL after XDT included.
    at.push_back(chars.size());
    chars += t.abbreviation + '\0';
  }
  std::string out = "TZif";
  // The version byte and the 15 reserved bytes. A zero version means version 1, so no second block
  // with 64-bit times is expected after this one.
  out.append(16, '\0');
  // The order of the six counts is fixed by the format. The first three, for UT indicators,
  // standard-time indicators and leap seconds, are zero because no such data is written.
  for (uint32_t v : {0u, 0u, 0u, static_cast<uint32_t>(transitions.size()),
                     static_cast<uint32_t>(types.size()), static_cast<uint32_t>(chars.size())})
    be(out, v);
  // The format holds two parallel arrays, first the times and then the type indices, so the pairs
  // cannot be written in one loop.
  for (const auto& tr : transitions) be(out, static_cast<uint32_t>(tr.first));
  for (const auto& tr : transitions) out.push_back(static_cast<char>(tr.second));
  for (size_t i = 0; i < types.size(); ++i) {
    be(out, static_cast<uint32_t>(types[i].offset));
    out.push_back(static_cast<char>(types[i].daylight));
    // The position is a single byte, so the abbreviations must start within the first 256
    // characters.
    out.push_back(static_cast<char>(at[i]));
  }
  return out + chars;
}

struct TimeTest : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    // The changes tested below pause for as long as 200 seconds, so the derived fixtures get the
    // instant clock as well.
    root.instant_clock();
    root.mkdir("/usr/share/zoneinfo");
    // Two files take part: the current mode is read from openssl.cnf, while a mode change is
    // written to openssl.cnf.default. Both begin with a comment because the key reader skips the
    // first line.
    root.write("/etc/ssl/openssl.cnf", "# module configuration\nfips_mode=no\nfips_debug=no\n");
    root.write("/etc/ssl/openssl.cnf.default",
               "# module configuration\nfips_mode=no\nfips_debug=no\n"
               "leave_fips_mode_kat_fail=no\n");
  }
  // A Debian zone copied into the root under its own name.
  void zone(const std::string& name) {
    // A name without a slash, such as UTC, makes rfind return npos and dir end in the name itself.
    // The check on the next line then keeps a folder from being made where the file belongs.
    std::string dir = "/usr/share/zoneinfo/" + name.substr(0, name.rfind('/'));
    if (name.find('/') != std::string::npos) root.mkdir(dir);
    root.write("/usr/share/zoneinfo/" + name, host_file("/usr/share/zoneinfo/" + name));
  }
  // No zone is passed in: the rule comes from the state left by the last successful
  // examine_tzfile, so that call has to come first.
  std::string rule() {
    char out[64] = {};
    // An ASSERT cannot be used in a function that returns a value, hence the EXPECT.
    EXPECT_EQ(generate_TZfile(out, sizeof out), 0);
    return out;
  }
  std::vector<Argv> argvs(const char* name) const {
    std::vector<Argv> out;
    // Drops argv[0], the program itself, so tests compare the arguments alone.
    for (auto& c : root.calls(name)) out.push_back(Argv(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
  std::string conf() const { return root.read("/etc/wrexconf"); }
  // Removes the recorded runs of one program, so that later counts and indices start from zero
  // within the same test.
  void forget(const char* name) const {
    std::filesystem::remove_all(root.path("/.testbed/calls/" + std::string(name)));
  }
  std::vector<std::string> as_admin(const std::function<int()>& fn, int want) {
    return through_root_program(kAdmin, fn, want);
  }
};

// ---- zone files and the POSIX rule ----

TEST_F(TimeTest, DebianZonesInBothSeasons) {
  // The rule's sign is the reverse of the offset's, since POSIX counts hours west of UTC: 3600
  // gives CET-1 and -12600 gives NST+3:30. It names just the season in force at the given time,
  // with no switching dates. Sydney has daylight time in January.
  struct Case {
    const char* zone;
    uint32_t when;
    int32_t offset;
    const char* rule;
  } cases[] = {
      {"Europe/Berlin", kJanuary, 3600, "CET-1\n"},
      {"Europe/Berlin", kJuly, 7200, "CEST-2\n"},
      {"America/New_York", kJanuary, -18000, "EST+5\n"},
      {"America/New_York", kJuly, -14400, "EDT+4\n"},
      {"Australia/Sydney", kJanuary, 39600, "AEDT-11\n"},
      {"Australia/Sydney", kJuly, 36000, "AEST-10\n"},
      {"America/St_Johns", kJanuary, -12600, "NST+3:30\n"},
      {"America/St_Johns", kJuly, -9000, "NDT+2:30\n"},
      {"Asia/Kolkata", kJanuary, 19800, "IST-5:30\n"},
      {"Asia/Kolkata", kJuly, 19800, "IST-5:30\n"},
      {"UTC", kJuly, 0, "UTC+0\n"},
      // An abbreviation that is itself an offset is the whole rule.
      {"America/Bogota", kJuly, -18000, "-05\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.when));
    zone(c.zone);
    uint32_t t = c.when;
    // The time is both input and output: UTC seconds go in and local seconds come out, so Berlin
    // in January returns kJanuary + 3600.
    ASSERT_EQ(examine_tzfile(("/usr/share/zoneinfo/" + std::string(c.zone)).c_str(), &t), 0);
    EXPECT_EQ(static_cast<int64_t>(t), static_cast<int64_t>(c.when) + c.offset);
    EXPECT_EQ(rule(), c.rule);
  }
}

TEST_F(TimeTest, TransitionsAreTakenAtOrBeforeTheTime) {
  // Before the first transition the first standard-time type holds, even
  // when a daylight type is listed first.
  root.write("/etc/zone",
             tzif({{1000, 2}, {2000, 1}, {3000, 2}},
                  {{7200, 1, "XDT"}, {3600, 0, "XST"}, {5400, 0, "XHT"}}));
  // 999 lies before the first transition and takes XST, although XDT is listed first. A transition
  // counts from its own second: 1999 still has XHT and 2000 has XST. After the last one, at 3000,
  // its type holds for good.
  struct Case {
    uint32_t when;
    const char* rule;
  } cases[] = {{999, "XST-1\n"},  {1000, "XHT-1:30\n"}, {1999, "XHT-1:30\n"},
               {2000, "XST-1\n"}, {2999, "XST-1\n"},    {3000, "XHT-1:30\n"},
               {kJuly, "XHT-1:30\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    uint32_t t = c.when;
    ASSERT_EQ(examine_tzfile("/etc/zone", &t), 0);
    EXPECT_EQ(rule(), c.rule);
  }
  // No transitions at all: the first type.
  root.write("/etc/zone", tzif({}, {{-37800, 0, "YST"}, {0, 0, "ZZZ"}}));
  uint32_t t = kJuly;
  ASSERT_EQ(examine_tzfile("/etc/zone", &t), 0);
  EXPECT_EQ(t, kJuly - 37800);
  EXPECT_EQ(rule(), "YST+10:30\n");
}

TEST_F(TimeTest, RuleFieldsArePaddedWithZeros) {
  // Hours are not padded, minutes and seconds are, and trailing parts that are zero are left out:
  // 3900 gives 1:05, 3907 gives 1:05:07 and 240 gives 0:04. A zero offset is written with a plus
  // sign.
  struct Case {
    int32_t offset;
    const char* rule;
  } cases[] = {{3600 + 5 * 60, "QQT-1:05\n"},
               {-(3600 + 5 * 60 + 7), "QQT+1:05:07\n"},
               {4 * 60, "QQT-0:04\n"},
               {0, "QQT+0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    root.write("/etc/zone", tzif({}, {{c.offset, 0, "QQT"}}));
    uint32_t t = kJanuary;
    ASSERT_EQ(examine_tzfile("/etc/zone", &t), 0);
    EXPECT_EQ(rule(), c.rule);
  }
  // The state is still the last case, QQT+0. Five bytes hold four characters and the terminator,
  // so the rule is cut to QQT+ and the result is still 0.
  char small[5] = {};
  EXPECT_EQ(generate_TZfile(small, sizeof small), 0);
  EXPECT_STREQ(small, "QQT+");
}

TEST_F(TimeTest, FilesThatAreNoZoneFilesAreRefused) {
  std::string good = tzif({{1000, 0}}, {{3600, 0, "XST"}});
  std::string bad_index = good;
  // Byte 48 is the file's one type index, after the 44-byte header and a single 4-byte transition
  // time. The file has one type, so 0 is the only valid value.
  bad_index[44 + 4] = 5;  // type index past the types
  // In order: nothing, the magic alone, a wrong magic, a header one byte short of 44,
  // abbreviations cut by three bytes, and the bad index.
  const std::string files[] = {"", "TZif", "NotZ" + good.substr(4), good.substr(0, 43),
                               good.substr(0, good.size() - 3), bad_index};
  // Loads a known good state first. The refused files must leave it alone, which the rule compared
  // at the end shows.
  root.write("/etc/zone", tzif({}, {{7200, 0, "KKT"}}));
  uint32_t t = 0;
  ASSERT_EQ(examine_tzfile("/etc/zone", &t), 0);
  for (const auto& f : files) {
    root.write("/etc/zone", f);
    uint32_t when = kJuly;
    EXPECT_EQ(examine_tzfile("/etc/zone", &when), -1) << f.size();
    // A refusal must not touch the caller's time, so a half-applied offset would be caught here.
    EXPECT_EQ(when, kJuly);
  }
  uint32_t when = 0;
  EXPECT_EQ(examine_tzfile("/etc/missing", &when), -1);
  EXPECT_EQ(examine_tzfile(nullptr, &when), -1);
  // The state of the last good file stays.
  EXPECT_EQ(rule(), "KKT-2\n");
}

TEST_F(TimeTest, RuleFileWrittenWhenForcedOrChanged) {
  root.write("/etc/zone", tzif({}, {{3600, 0, "AAT"}}));
  uint32_t t = 0;
  ASSERT_EQ(examine_tzfile("/etc/zone", &t), 0);
  testbed::SyslogReader log(root);
  ASSERT_EQ(write_TZfile("/etc/TZ", 0), 0);
  EXPECT_EQ(root.read("/etc/TZ"), "AAT-1\n");
  // A marker in place of the rule. It survives the next call, so "unchanged" is judged by the rule
  // itself and not by what the file holds.
  root.write("/etc/TZ", "kept");
  ASSERT_EQ(write_TZfile("/etc/TZ", 0), 0);  // unchanged: left alone
  EXPECT_EQ(root.read("/etc/TZ"), "kept");
  ASSERT_EQ(write_TZfile("/etc/TZ", 1), 0);  // forced: written, not logged
  EXPECT_EQ(root.read("/etc/TZ"), "AAT-1\n");
  root.write("/etc/zone", tzif({}, {{-7200, 0, "BBT"}}));
  ASSERT_EQ(examine_tzfile("/etc/zone", &t), 0);
  ASSERT_EQ(write_TZfile("/etc/TZ", 0), 0);
  EXPECT_EQ(root.read("/etc/TZ"), "BBT+2\n");
  // Two messages for three writes, as the forced one adds none. The rule includes its newline,
  // which is why the second message breaks after AAT-1.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Time zone changed to AAT-1\n",
                                                      "Time zone changed from AAT-1\nto BBT+2\n"}));
  // A rule that cannot be written is reported.
  EXPECT_EQ(write_TZfile("/etc/no/such/TZ", 1), -1);
}

// ---- the time record ----

TEST_F(TimeTest, TimeRecordInTheLocalZone) {
  // The zones are POSIX rules, which need no zone file. Their sign is reversed, so <+01>-1 is one
  // hour ahead of UTC and prints as +01:00; an offset of zero prints as Z.
  struct Case {
    const char* tz;
    uint32_t when;
    const char* text;
  } cases[] = {
      {"UTC0", kJanuary, "2026-01-15T12:00:00Z"},
      {"<+01>-1", kJanuary, "2026-01-15T13:00:00+01:00"},
      {"<-0330>3:30", kJuly, "2026-07-15T08:30:00-03:30"},
  };
  const char* before = std::getenv("TZ");
  // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
  std::string saved = before ? before : "";
  // The record has two sources: the offset in dateTime follows the process's TZ, while timeZone is
  // the text stored in the settings. That is why Europe/Berlin appears even in the UTC case.
  root.write("/etc/wrexconf", "baudRate=9600\nTZ=Europe/Berlin\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    setenv("TZ", c.tz, 1);
    tzset();
    EncTimeRecord rec;
    // The filling would show up in the last byte of timeZone if the field were not padded or
    // terminated to its end.
    std::memset(&rec, 0x5A, sizeof rec);
    ASSERT_EQ(build_xml_datetime(c.when, &rec), 0);
    EXPECT_EQ(rec.time, c.when);
    EXPECT_STREQ(rec.dateTime, c.text);
    EXPECT_STREQ(rec.timeZone, "Europe/Berlin");
    EXPECT_EQ(rec.timeZone[sizeof rec.timeZone - 1], 0);
  }
  root.write("/etc/wrexconf", "baudRate=9600\n");
  EncTimeRecord rec;
  ASSERT_EQ(build_xml_datetime(kJanuary, &rec), 0);
  EXPECT_STREQ(rec.timeZone, "");
  EXPECT_EQ(build_xml_datetime(kJanuary, nullptr), -1);
  if (before) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// ---- time zone changes ----

TEST_F(TimeTest, ZoneNamesThatAreNoZones) {
  // Berlin exists so that some refusals rest on spelling alone: a trailing space, or a path that
  // leaves the folder and comes back to a real zone. "Europe" is a folder, and the last name is 40
  // characters long.
  zone("Europe/Berlin");
  root.write("/usr/share/zoneinfo/../../../etc/passwd-like", "x");
  const char* names[] = {"", "Europe", "Europe/Nowhere", "Europe/Berlin ",
                         "../../../etc/passwd", "Europe/../Europe/Berlin", "Europe;Berlin",
                         "A234567890123456789012345678901234567890"};
  for (const char* n : names) EXPECT_EQ(set_enc_timezone_no_auth(n, 0), 0xCCCB7) << n;
  EXPECT_EQ(set_enc_timezone_no_auth(nullptr, 0), -1);
  EXPECT_EQ(conf(), "baudRate=9600\n");
  EXPECT_FALSE(root.exists("/etc/localtime"));
  EXPECT_TRUE(root.calls("cron").empty());
}

TEST_F(TimeTest, ZoneChangeStoredCopiedRuledAndAnnounced) {
  root.stand_in("/usr/sbin/cron");
  zone("America/St_Johns");
  setenv("TZ", "UTC0", 1);
  tzset();
  zone("Europe/Berlin");
  // The local time file starts as a link to another zone. The change must replace the link;
  // writing through it would overwrite Berlin's zone data, which is compared below.
  ASSERT_EQ(symlink(root.path("/usr/share/zoneinfo/Europe/Berlin").c_str(),
                    root.path("/etc/localtime").c_str()),
            0);
  auto lines = as_admin([] { return set_enc_timezone("America/St_Johns"); }, 0);
  EXPECT_TRUE(root.read("/usr/share/zoneinfo/Europe/Berlin") ==
              host_file("/usr/share/zoneinfo/Europe/Berlin"));  // not written through
  EXPECT_EQ(lines, (std::vector<std::string>{"Time zone changed by admin."}));
  EXPECT_EQ(conf(), "baudRate=9600\nTZ=America/St_Johns\n");
  EXPECT_TRUE(root.read("/etc/localtime") == host_file("/usr/share/zoneinfo/America/St_Johns"));
  std::string tz = root.read("/etc/TZ");
  // Depends on the day the test runs, so both the winter and the summer rule are accepted.
  EXPECT_TRUE(tz == "NST+3:30\n" || tz == "NDT+2:30\n") << tz;
  EXPECT_EQ(argvs("cron"), (std::vector<Argv>{{"-update"}}));
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  // Event 4101 carries a whole time record, in which the zone name begins at byte 44.
  EXPECT_EQ(ev[0].code, 4101);
  ASSERT_EQ(ev[0].payload.size(), sizeof(EncTimeRecord));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ev[0].payload.data()) + 44),
            "America/St_Johns");

  // The same zone again does nothing unless forced.
  EXPECT_EQ(set_enc_timezone_no_auth("America/St_Johns", 0), 0);
  // Still one cron run: the repeated zone returned before doing any work.
  EXPECT_EQ(root.calls("cron").size(), 1u);
  // Stale text shows whether the forced change really rewrites the rule.
  root.write("/etc/TZ", "old");
  EXPECT_EQ(set_enc_timezone_no_auth("America/St_Johns", 1), 0);
  EXPECT_EQ(root.read("/etc/TZ"), tz);
  EXPECT_EQ(root.calls("cron").size(), 2u);
  unsetenv("TZ");
  tzset();
}

TEST_F(TimeTest, ZoneChangeFailures) {
  root.stand_in("/usr/sbin/cron");
  zone("Asia/Kolkata");
  // A failed cron update is logged, not reported.
  root.script("cron", "", 3);
  {
    testbed::SyslogReader log(root);
    EXPECT_EQ(set_enc_timezone_no_auth("Asia/Kolkata", 0), 0);
    auto m = log.messages();
    ASSERT_FALSE(m.empty());
    // The logged number is the raw wait status, in which exit code 3 sits in the upper byte: 3 *
    // 256 = 768.
    EXPECT_EQ(m.back(), "Unable to run /usr/sbin/cron -update, Internal error: 768");
  }
  EXPECT_EQ(root.read("/etc/TZ"), "IST-5:30\n");
  // /etc/TZ that cannot be written.
  ::rmdir(root.path("/etc/TZ").c_str());
  unlink(root.path("/etc/TZ").c_str());
  // A folder in the file's place makes the write fail even for root, which file modes would not
  // stop.
  root.mkdir("/etc/TZ");
  // Forced, because the zone is already stored and an unforced call would return 0 before reaching
  // the rule file.
  EXPECT_EQ(set_enc_timezone_no_auth("Asia/Kolkata", 1), 0xCCC80);
  ::rmdir(root.path("/etc/TZ").c_str());
  // A settings file that cannot be written is reported; nothing copied.
  unlink(root.path("/etc/localtime").c_str());
  zone("Europe/Berlin");
  unlink(root.path("/etc/wrexconf").c_str());
  int rc = set_enc_timezone_no_auth("Europe/Berlin", 0);
  EXPECT_NE(rc, 0);
  // The missing local time file shows the order of work: the setting is stored first, and a
  // failure there ends the change before the zone is copied.
  EXPECT_FALSE(root.exists("/etc/localtime"));
}

// ---- setting the time ----

// The time can be set only while NTP is off, which the network services
// record tells.
struct SetTime : TimeTest {
  void SetUp() override {
    TimeTest::SetUp();
    root.stand_in("/usr/sbin/dateWrapper");
    // No ntpFlag is stored, which counts as NTP being off.
    root.write("/etc/netconf", "ntpPoll=3600\n");
  }
};

TEST_F(SetTime, ServicesRecordFailureIsTheResult) {
  unlink(root.path("/etc/netconf").c_str());
  NetworkInfo net;
  // The expected code is taken from the reader itself, since the setter has to pass on whatever
  // the reader returns.
  int reader = get_network_info_no_auth(&net);
  ASSERT_NE(reader, 0);
  EXPECT_EQ(set_enc_time("2012-02-29T10:11:12"), reader);
  EXPECT_TRUE(root.calls("dateWrapper").empty());
}

TEST_F(SetTime, TextsAndTheWrapperStatuses) {
  // Full dates are reordered to month, day, hour, minute and year without the seconds; digits
  // alone pass through. Status 2 has two meanings: February 29 in a year without one, 2013 or
  // 1900, gives 0xCCCF9, while in 2012 or 2000 it gives 0xCCC24. Zero months or days, wrong
  // lengths and misplaced separators are refused before the wrapper runs.
  struct Case {
    const char* text;
    int status;  // of --check
    int want;
    const char* passed;  // to the wrapper, or null when it must not run
  } cases[] = {
      {"2012-02-29T10:11:12", 0, 0, "022910112012"},
      {"0229101113", 2, 0xCCCF9, "0229101113"},
      {"0229101112", 2, 0xCCC24, "0229101112"},
      {"022910112000", 2, 0xCCC24, "022910112000"},
      {"022910111900", 2, 0xCCCF9, "022910111900"},
      {"0101000005", 3, 0xCCCD5, "0101000005"},
      {"0101000026", 5, -1, "0101000026"},
      {"0100101126", 0, 0xCCC24, nullptr},
      {"0001101126", 0, 0xCCC24, nullptr},
      {"0101011", 0, 0xCCC24, nullptr},
      {"01010110262", 0, 0, "01010110262"},
      {"1234567890123", 0, 0xCCC24, nullptr},
      {"2012-02-29T10:11:1x", 0, 0xCCC24, nullptr},
      {"-101011026", 0, 0xCCC24, nullptr},
      {"2012-0229T10:11:123", 0, 0xCCC24, nullptr},
      {"2012:02-29T10-11:12", 0, 0xCCC24, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    forget("dateWrapper");
    root.script("dateWrapper", "", c.status);
    EXPECT_EQ(set_enc_time(c.text), c.want);
    auto calls = argvs("dateWrapper");
    if (c.passed == nullptr) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_FALSE(calls.empty());
      // Just the first run is compared, because an accepted time is followed by --set runs.
      EXPECT_EQ(calls[0], (Argv{"--check", c.passed}));
    }
  }
  EXPECT_EQ(set_enc_time(nullptr), 0xCCC24);
}

TEST_F(SetTime, TimeSetRuledAndAnnounced) {
  root.write("/etc/localtime", tzif({}, {{3600, 0, "CET"}}));
  setenv("TZ", "UTC0", 1);
  tzset();
  auto lines = as_admin([] { return set_enc_time("2026-07-15T12:30:45"); }, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"Time changed by admin."}));
  // The 45 seconds are dropped on the way. The second --set run depends on a zone file being
  // present; without one, further down, there is a single check and a single set.
  EXPECT_EQ(argvs("dateWrapper"), (std::vector<Argv>{{"--check", "071512302026"},
                                                     {"--set", "071512302026"},
                                                     {"--set", "071512302026"}}));
  EXPECT_EQ(root.read("/etc/TZ"), "CET-1\n");
  auto ev = events();
  // One announcement, although the time was set twice.
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4101);
  ASSERT_EQ(ev[0].payload.size(), sizeof(EncTimeRecord));
  // A failed set stops there; NTP refuses before anything runs.
  forget("dateWrapper");
  root.script("dateWrapper", "", 0);
  unlink(root.path("/etc/localtime").c_str());
  EXPECT_EQ(set_enc_time("0715123026"), 0);
  EXPECT_EQ(argvs("dateWrapper").size(), 2u);  // no zone file: no second set
  root.write("/etc/netconf", "ntpFlag=1\n");
  forget("dateWrapper");
  EXPECT_EQ(set_enc_time("0715123026"), 0xCCCDC);
  EXPECT_TRUE(root.calls("dateWrapper").empty());
  unsetenv("TZ");
  tzset();
}

// ---- FIPS mode ----

TEST_F(TimeTest, FipsKeysWrittenForEachChange) {
  // "kept" marks a key that must not be written. Changes between 0 and 1 touch fips_mode alone;
  // changes to or from 2 write both keys.
  struct Case {
    uint32_t from, to;
    const char* mode;
    const char* debug;
  } cases[] = {{0, 1, "yes", "kept"}, {1, 2, "yes", "yes"}, {2, 1, "yes", "no"},
               {1, 0, "no", "kept"}, {2, 0, "no", "no"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    root.write("/etc/ssl/openssl.cnf.default", "# conf\nfips_mode=kept\nfips_debug=kept\n");
    ASSERT_EQ(em_update_fips_conf("/ignored", c.from, c.to), 0);
    EXPECT_EQ(root.read("/etc/ssl/openssl.cnf.default"),
              std::string("# conf\nfips_mode=") + c.mode + "\nfips_debug=" + c.debug + "\n");
  }
  // One commit for each key written: 1 + 2 + 2 + 1 + 2 = 8 over the five changes.
  EXPECT_EQ(argvs("flashput").size(), 8u);
  EXPECT_EQ(argvs("flashput")[0], (Argv{"-config"}));
  // The single-key writer: the default file and its index.
  EXPECT_EQ(em_update_fips_mode_conf(nullptr, 1, "fips_mode"), 0);
  EXPECT_EQ(root.read("/etc/ssl/openssl.cnf"), "# module configuration\nfips_mode=yes\nfips_debug=no\n");
  // The single-key writer takes an index into no and yes, so 2 is out of range here although it is
  // a valid mode elsewhere.
  EXPECT_EQ(em_update_fips_mode_conf(nullptr, 2, "fips_mode"), -1);
  EXPECT_EQ(em_update_fips_mode_conf(nullptr, 0, nullptr), -1);
}

TEST_F(TimeTest, FipsChangeRefusals) {
  EXPECT_EQ(set_fips_mode_no_auth(0, nullptr), 0);  // already off
  EXPECT_EQ(set_fips_mode_no_auth(3, "password1"), -1);
  EXPECT_EQ(set_fips_mode_no_auth(1, nullptr), -1);
  QnmModeRecord qnm{};
  // With QNM mode reported by request 108, the change is refused with its own code before the
  // configuration file is touched.
  qnm.isQnmMode = 1;
  answer("/dev/enc_req", 108, bytes_of(qnm));
  EXPECT_EQ(set_fips_mode_no_auth(1, "Passw0rd!x"), 0xCCD3E);
  EXPECT_EQ(root.read("/etc/ssl/openssl.cnf.default"),
            "# module configuration\nfips_mode=no\nfips_debug=no\n"
            "leave_fips_mode_kat_fail=no\n");
}

TEST_F(TimeTest, FipsPasswordOfTheWrongLengthPutsThePolicyBack) {
  root.write("/etc/passwd", std::string(kPasswd) + "Administrator:x:1:0::/:/bin/sh\n");
  // The starting policy differs in both values from the strict flag of 1 and the minimum of 8 that
  // FIPS mode sets, so a policy that was not put back would be seen.
  root.write("/etc/wrexconf", "baudRate=9600\nstrictPasswordsEnabled=0\nminPasswordLength=3\n");
  // One password has 5 characters and the other 41, which miss the allowed length on either side.
  for (const char* pw : {"short", "A2345678901234567890123456789012345678901"}) {
    SCOPED_TRACE(pw);
    EXPECT_EQ(set_fips_mode_no_auth(1, pw), 0xCCD9F);
    uint32_t strict = 9, length = 9;
    EXPECT_EQ(get_strict_passwords_enabled_no_auth(&strict), 0);
    EXPECT_EQ(get_min_password_length_no_auth(&length), 0);
    EXPECT_EQ(strict, 0u);
    EXPECT_EQ(length, 3u);
  }
  EXPECT_EQ(root.read("/etc/ssl/openssl.cnf.default"),
            "# module configuration\nfips_mode=no\nfips_debug=no\n"
            "leave_fips_mode_kat_fail=no\n");
  // A refused change must not be announced as a mode change.
  for (const auto& e : events()) EXPECT_NE(e.code, 4198);
}

// The FIPS change from an active module without partner, run by root.
struct FipsChange : TimeTest {
  void SetUp() override {
    TimeTest::SetUp();
    root.stand_in("/etc/genkeys");
    root.write("/etc/passwd", std::string(kPasswd) + "Administrator:x:1:0::/:/bin/sh\n");
    root.write("/etc/wrexconf", "baudRate=9600\nstrictPasswordsEnabled=0\nminPasswordLength=3\n");
    root.mkdir("/usr/www");
    root.mkdir("/ramdisk/www");
    root.write("/usr/www/index.html", "<html>start</html>");
    module_status(EM_ROLE_ACTIVE, false);
  }
  // Runs of the configuration program's factory reset.
  long factory_resets() const {
    auto runs = argvs("config");
    return std::count(runs.begin(), runs.end(), Argv{"-factory"});
  }
  std::string default_conf() const { return root.read("/etc/ssl/openssl.cnf.default"); }
  std::vector<int> codes() {
    std::vector<int> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
  // The pauses of whole seconds, in order.
  std::vector<long long> seconds() const {
    std::vector<long long> out;
    // Whole division: pauses shorter than a second become 0 and do not match the values the test
    // looks for.
    for (long long ms : root.pauses()) out.push_back(ms / 1000);
    return out;
  }
};

TEST_F(FipsChange, OnEndsInTheFactoryRestoreAndTheWatchdog) {
  ASSERT_EQ(set_fips_mode_no_auth(1, "Fips-Pass1"), 0);
  EXPECT_EQ(default_conf(),
            "# module configuration\nfips_mode=yes\nfips_debug=no\nleave_fips_mode_kat_fail=no\n");
  EXPECT_EQ(conf(), "baudRate=9600\nstrictPasswordsEnabled=1\nminPasswordLength=8\n");
  EXPECT_EQ(factory_resets(), 1);
  EXPECT_EQ(argvs("killall"), (std::vector<Argv>{{"watchdog"}}));
  auto s = seconds();
  // 15 s after the event, 10 s of warning, 20 s for the VLANs, 200 s before
  // the watchdog ends.
  std::vector<long long> main_pauses;
  // Other pauses may occur in between, so the four expected ones are picked out and their order is
  // compared.
  for (long long v : s)
    if (v == 15 || v == 10 || v == 20 || v == 200) main_pauses.push_back(v);
  EXPECT_EQ(main_pauses, (std::vector<long long>{15, 10, 20, 200}));
  auto c = codes();
  auto changed = std::find(c.begin(), c.end(), 4198);
  EXPECT_NE(changed, c.end());
  // The search starts at the mode change, so an earlier 4643 would not count.
  EXPECT_NE(std::find(changed, c.end(), 4643), c.end());  // after the change
  EXPECT_EQ(root.read("/ramdisk/www/index.html"), "<html>start</html>");
}

TEST_F(FipsChange, FailedRestorePutsModeAndPolicyBack) {
  // Makes the factory reset fail, which forces the change to undo what it has already written.
  root.script("config", "", 1);
  testbed::SyslogReader log(root);
  EXPECT_EQ(set_fips_mode_no_auth(2, "Fips-Pass1"), 0xCCC10);
  EXPECT_EQ(default_conf(),
            "# module configuration\nfips_mode=no\nfips_debug=no\nleave_fips_mode_kat_fail=no\n");
  EXPECT_EQ(conf(), "baudRate=9600\nstrictPasswordsEnabled=0\nminPasswordLength=3\n");
  EXPECT_TRUE(root.calls("killall").empty());
  auto m = log.messages();
  for (const char* line :
       {"Error restoring factory default settings. Restoring FIPS mode...",
        "FIPS mode restored successfully.", "Could not restore the password for user Administrator."})
    EXPECT_NE(std::find(m.begin(), m.end(), line), m.end()) << line;
  auto c = codes();
  // Announced twice: once for the change and once for going back.
  EXPECT_EQ(std::count(c.begin(), c.end(), 4198), 2);
  EXPECT_EQ(std::count(c.begin(), c.end(), 4643), 0);
}

TEST_F(FipsChange, LeavingAfterTestFailuresTriesTwentyOneTimes) {
  // The current mode is read from this file, so it must say yes for there to be anything to leave.
  root.write("/etc/ssl/openssl.cnf", "# module configuration\nfips_mode=yes\nfips_debug=no\n");
  root.write("/dev/console", "");
  root.write("/etc/qnmKrelMinFwVer.conf", "qnmKrelMinFwVer=4.20\n");
  root.script("config", "", 1);
  EXPECT_EQ(set_fips_mode_off_fail_no_auth(), 0xCCC10);
  // Unlike an ordinary change, this one is not undone when the restore fails: the mode stays off
  // and the key for leaving after test failures stays set.
  EXPECT_EQ(default_conf(),
            "# module configuration\nfips_mode=no\nfips_debug=no\nleave_fips_mode_kat_fail=yes\n");
  std::string console = root.read("/dev/console");
  // rfind with position 0 can match nowhere but at the start, so this checks that the console text
  // begins with the line.
  EXPECT_EQ(console.rfind("\n\rToo many Known Answer Tests erros occurred. Will leave FIPS mode now...\n", 0),
            0u);
  EXPECT_NE(console.find("\rWill try again 19 times (next in 30 seconds)...\n"), std::string::npos);
  EXPECT_NE(console.find("\rWill try again 0 times (next in 30 seconds)...\n"), std::string::npos);
  EXPECT_EQ(console.find("\rWill try again -1 times"), std::string::npos);
  EXPECT_NE(console.find("\r *** (30) seconds.                               *** \n"),
            std::string::npos);
  size_t tries = 0;
  // Each match adds 1. The first attempt is followed by 20 retries, counted down from 19 to 0 on
  // the console, which gives 20 notices and 21 factory resets.
  for (const auto& a : argvs("wall"))
    tries += a.back() == "Still trying to contact standby module to leave FIPS mode...";
  EXPECT_EQ(tries, 20u);
  EXPECT_EQ(factory_resets(), 21);
  EXPECT_TRUE(root.calls("killall").empty());
  auto c = codes();
  EXPECT_NE(std::find(c.begin(), c.end(), 4167), c.end());
  EXPECT_EQ(sent("/dev/enc_cmd", 107).size(), 1u);
  // Already off: nothing to leave.
  root.write("/etc/ssl/openssl.cnf", "# module configuration\nfips_mode=no\nfips_debug=no\n");
  EXPECT_EQ(set_fips_mode_off_fail_no_auth(), 0);
}

// ---- USB mode ----

TEST_F(TimeTest, UsbCapability) {
  struct Case {
    uint8_t kvm;
    uint32_t board;
    const char* hw;
    uint32_t capable;
  } cases[] = {{3, 1, "A0", 1}, {3, 1, "B0", 1}, {3, 1, "X1", 1}, {3, 1, "X3", 1},
               {3, 1, "X2", 0}, {3, 1, "A", 0},  {3, 2, "A0", 0}, {2, 1, "A0", 0}};
  // Capability needs a KVM presence of 3, board 1 and an accepted hardware version together. X2 is
  // refused between X1 and X3, and a version of one letter is not enough.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hw);
    KvmInfoRecord kvm{};
    kvm.presence = c.kvm;
    answer("/dev/enc_req", 113, bytes_of(kvm));
    ModuleInfoRecord info{};
    // The board version is held as bytes, so the number is copied in as it lies in memory.
    std::memcpy(info.boardVersion, &c.board, 4);
    std::strncpy(info.hwVersion, c.hw, sizeof info.hwVersion);
    answer("/dev/enc_req", 100, bytes_of(info));
    uint32_t capable = 9, mode = 9;
    ASSERT_EQ(get_enc_usb_no_auth(&mode, &capable), 0);
    EXPECT_EQ(capable, c.capable);
    EXPECT_EQ(mode, 0u);
  }
  fail("/dev/enc_req", 113);
  uint32_t capable = 9;
  // Either output may be null. When the KVM request fails, the capability is still written as 0
  // and the error is returned.
  EXPECT_NE(get_enc_usb_no_auth(nullptr, &capable), 0);
  EXPECT_EQ(capable, 0u);
  root.write("/etc/wrexconf", "baudRate=9600\nusbMode=2\n");
  uint32_t mode = 9;
  EXPECT_EQ(get_enc_usb_no_auth(&mode, nullptr), 0);
  EXPECT_EQ(mode, 2u);
}

TEST_F(TimeTest, UsbModeChangeStoredAuditedAndRestarts) {
  root.stand_in("/etc/genkeys");
  EXPECT_EQ(set_enc_usb_no_auth(3), -1);
  // Asking for the current mode succeeds without a restart, so no notice may go out.
  EXPECT_EQ(set_enc_usb_no_auth(0), 0);  // the mode it has: no restart
  EXPECT_TRUE(root.calls("wall").empty());
  auto lines = as_admin([] { return set_enc_usb(1); }, 0);
  EXPECT_EQ(lines.front(), "USB enable changed to BACK.  Rebooting...");
  EXPECT_EQ(conf(), "baudRate=9600\nusbMode=1\n");
  // The restart goes on after the call has returned, so its run is polled for, with a 10-second
  // limit to keep a failure from hanging the test.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (root.calls("reboot").empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(root.calls("reboot").size(), 1u);
  EXPECT_EQ(argvs("wall")[0].back(), "Restarting Krel in 5 seconds...");
}

// ---- serial speed ----

// The three members of the process-list pipeline run side by side.
const std::vector<Argv> kPipeline = {{"awk", "/ttyS0/{print$1}"}, {"grep", "getty"}, {"ps", "-ef"}};
std::vector<Argv> pipeline(const std::vector<Argv>& calls) {
  // Takes the first three runs, or fewer if fewer were made, so a short list fails the comparison
  // instead of being read past its end.
  std::vector<Argv> out(calls.begin(), calls.begin() + std::min<size_t>(3, calls.size()));
  std::sort(out.begin(), out.end());
  return out;
}

struct SerialSpeed : TimeTest {
  void SetUp() override {
    TimeTest::SetUp();
    root.stand_in("/bin/busybox");
    module_status(EM_ROLE_ACTIVE, false);
  }
  // A process of the root's own process folder.
  void process(const std::string& pid, const std::string& exe, const std::string& cmdline) {
    root.mkdir("/proc/" + pid);
    // The link target need not exist in the root; the path it names is what tells getty and
    // busybox from other programs.
    symlink(exe.c_str(), root.path("/proc/" + pid + "/exe").c_str());
    root.write("/proc/" + pid + "/cmdline", cmdline);
  }
};

TEST_F(SerialSpeed, GettySignalledOnlyWhenTheProcessIsOne) {
  support::require_own_namespaces();
  // Both the program and its command line must fit: vi has getty and ttyS0 in its arguments and is
  // spared, as is a getty on ttyS1. The busybox literal is split after the NUL because \0 followed
  // by 115200 would be read as the octal escape \011.
  struct Case {
    const char* what;
    std::string exe, cmdline;
    bool killed;
  } cases[] = {
      {"getty", "/sbin/getty", nul_text("/sbin/getty\0-L\0ttyS0"), true},
      {"busybox getty", "/bin/busybox", nul_text("getty\0" "115200\0/dev/ttyS0"), true},
      {"editor", "/usr/bin/vi", nul_text("vi\0getty-ttyS0"), false},
      {"getty on another line", "/sbin/getty", nul_text("getty\0ttyS1"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget("busybox");
    // The position in the table gives the case its own process id, from 4000 on, and so its own
    // process folder.
    std::string pid = std::to_string(4000 + (&c - cases));
    process(pid, c.exe, c.cmdline);
    root.script("busybox", pid + "\n");
    int rc = sendKillSignalToGetty();
    auto calls = argvs("busybox");
    // Guards the begin() + 3 below, which needs at least three runs.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(pipeline(calls), kPipeline);
    if (c.killed) {
      EXPECT_EQ(rc, 0);
      // These two must come in this order: the process is killed, then init is told to reread its
      // table.
      EXPECT_EQ(std::vector<Argv>(calls.begin() + 3, calls.end()),
                (std::vector<Argv>{{"kill", "-9", pid}, {"init", "-q"}}));
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(calls.size(), 3u);
    }
  }
  // Nothing listed, or no process id.
  for (const char* out : {"", "\n", "12; reboot\n"}) {
    forget("busybox");
    // The listing is taken as a process id only if it is a number throughout; "12; reboot" starts
    // with digits and still leads to no kill.
    root.script("busybox", out);
    EXPECT_EQ(sendKillSignalToGetty(), -1) << out;
    EXPECT_EQ(argvs("busybox").size(), 3u);
  }
}

TEST_F(SerialSpeed, SpeedChangeStoredCommittedAndAnnounced) {
  support::require_own_namespaces();
  // An empty listing means there is no getty to signal. The speed change below must succeed all
  // the same.
  root.script("busybox", "");
  EXPECT_EQ(set_krel_baudrate_info(12345), -1);
  EXPECT_EQ(set_krel_baudrate_info(9600), 0);  // the speed it has
  EXPECT_TRUE(root.calls("envput").empty());
  auto lines = as_admin([] { return set_krel_baudrate_info(115200); }, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Krel serial port baud rate was configured successfully from 9600 bps "
                       "to 115200 bps by user admin."}));
  EXPECT_EQ(conf(), "baudRate=115200\n");
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}}));
  // The change looks for the getty on the serial line, and with none listed it stops after the
  // three pipeline runs.
  EXPECT_EQ(pipeline(argvs("busybox")), kPipeline);
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 527);
  EXPECT_TRUE(ev[0].payload.empty());
  // Below level 0 the refusal is 0xCCC08.
  grant_to(kOper, grant(true));
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_krel_baudrate_info(9600) == 0xCCC08 ? 0 : 1; }), 0);
}

TEST_F(SerialSpeed, SpeedRefusals) {
  root.write("/etc/wrexconf", "usbMode=0\n");
  EXPECT_EQ(set_krel_baudrate_info(19200), -1);  // no stored speed
  root.write("/etc/wrexconf", "baudRate=9600\n");
  // A standby module refuses the checked call with 0xCCC8B, while the unchecked one below still
  // stores the speed.
  module_status(EM_ROLE_STANDBY, true);
  EXPECT_EQ(set_krel_baudrate_info(19200), 0xCCC8B);
  EXPECT_EQ(set_krel_baudrate_info_no_auth(19201), -1);
  EXPECT_EQ(set_krel_baudrate_info_no_auth(38400), 0);
  EXPECT_EQ(conf(), "baudRate=38400\n");
}

TEST_F(TimeTest, LevelsAndRoles) {
  // The number is the least privileged level let through, with 0 the highest. The zone, USB and
  // FIPS setters get values that are refused anyway, so a caller who passes the level check
  // changes nothing.
  const LevelCase cases[] = {
      {"get_enc_time", [] { EncTimeRecord r; return get_enc_time(&r); }, 2},
      {"set_enc_time", [] { return set_enc_time("0101101126"); }, 1},
      {"set_enc_timezone", [] { return set_enc_timezone("Nowhere"); }, 1},
      {"get_encryption_mode", [] { uint32_t m; return get_encryption_mode(&m); }, 2},
      {"get_enc_usb", [] { uint32_t m; return get_enc_usb(&m, nullptr); }, 1},
      {"set_enc_usb", [] { return set_enc_usb(7); }, 1},
      {"set_fips_mode", [] { return set_fips_mode(7, nullptr); }, 0},
  };
  expect_levels(std::vector<LevelCase>(std::begin(cases), std::end(cases)));
}

}  // namespace
