// The management modules: the records of either module, the system log and
// its clearing, remote logging, failover, restart, e-fuse reset and the
// firmware-update test, each on this module and on the partner's bay.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/stdout_capture.hpp"
#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_maintenance.h"

// The log driver's clear request on /dev/syslog cannot be issued on the
// stand-in file, so the test program takes the library's ioctl: request 1
// on the root's /dev/syslog is answered here (and counted), every other
// call goes to the C library.
namespace {
// Counted in this process alone: a clear made by a child of as_user raises the child's copy, so
// the parent still reads 0.
int syslog_clears = 0;
int syslog_clear_result = 0;
// Empty until SetUp names the file below the test's root; until then the ioctl below passes every
// call on to the C library.
std::string syslog_device;

// An ioctl gets a descriptor and no path, so the file is recognised by its device and inode
// numbers together. The path is looked up afresh on each call because tests delete and rewrite the
// file; when it is gone, stat fails and the answer is false.
bool is_syslog_device(int fd) {
  struct stat a, b;
  return !syslog_device.empty() && fstat(fd, &a) == 0 && stat(syslog_device.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

// Default visibility exports the symbol, so that the dynamic linker can bind the library's ioctl
// calls to this definition ahead of the C library's.
extern "C" __attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);
  if (request == 1 && is_syslog_device(fd)) {
    // Counted before the result is returned, so a clear that the driver refuses is counted as
    // well.
    ++syslog_clears;
    return syslog_clear_result;
  }
  using Real = int (*)(int, unsigned long, ...);
  // RTLD_NEXT looks past this object for the next definition; calling ioctl by name here would
  // come straight back to this function without end. The static keeps the address after the first
  // call.
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
  return real(fd, request, arg);
}

namespace {

using namespace enclosure_test;

// The codes the tests expect are written out as numbers, so that a code changed in the library
// shows up as a failing test.
constexpr int kGetKrelInfoFailed = 0xCCC37;
constexpr int kOtherAbsent = 0xCCC94;
constexpr int kPeerCallFailed = 0xCCC92;
constexpr int kNoRedundant = 0xCCC95;
constexpr int kSyslogOpen = 0xCCC23;
constexpr int kSyslogWrite = 0xCCC0F;
constexpr int kSyslogReadFailed = 0xCCC11;
constexpr int kBadAddress = 0xCCD1D, kBadPort = 0xCCD1B, kNoAddress = 0xCCD1C;
constexpr int kLogOff = 0xCCD1A;
constexpr int kPingFailed = 0xCCC4E;
constexpr int kInitializing = 0xCCD7E;
constexpr int kQb500 = 0xCCCE8, kDuringUpdate = 0xCCDB9;

// The counters device hands over 56 bytes; the patterned bytes let a test tell from which offset
// each part of the library's record was taken.
std::vector<uint8_t> upstat_bytes() { return pattern(56, 7); }

struct Modules : EnclosureTest {
  testbed::SyslogReader log{root};

  // The base SetUp runs first because the later lines work on the root and the daemon it prepares.
  // The starting state is an active module without a partner, so a test that needs a partner must
  // call modules(true) itself.
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    syslog_device = root.path("/dev/syslog");
    root.stand_in("/bin/ping");
    root.stand_in("/bin/ping6");
  }

  // Request 99: this module in bay 1, the partner (when there) with the
  // given presence and status.
  void modules(bool partner, uint8_t partner_presence = EM_PRESENCE_PRESENT,
               uint8_t partner_status = 2) {
    // The record is built for each request from the bay number in its first payload byte. Bay 1 is
    // active, present and of status 2 whatever the arguments; any other number, also the 0 of an
    // empty payload, gets the standby role and the partner's values. The handler copies the
    // arguments because it runs after this function has returned. A later call to modules puts new
    // answers in place.
    daemon.on("/dev/enc_req", 99, [=](const testbed::Frame& f) {
      ModuleStatusRecord rec{};
      rec.number = f.payload.empty() ? 0 : f.payload[0];
      rec.role = rec.number == 1 ? EM_ROLE_ACTIVE : EM_ROLE_STANDBY;
      rec.presence = rec.number == 1 ? EM_PRESENCE_PRESENT : partner_presence;
      rec.status = rec.number == 1 ? 2 : partner_status;
      rec.redundant = partner ? 3 : EM_NOT_REDUNDANT;
      return testbed::Reply::with(0, bytes_of(rec));
    });
  }

  // Takes the lines out of the reader: two calls in one test each give just what was logged since
  // the call before, and the tests compare whole lists on that basis.
  std::vector<std::string> messages() { return log.messages(); }
};

// The first three bytes are widened before the shift, since a byte of 0x80 or more shifted by 24
// would not fit a signed int. The bytes 00 00 25 80 give 0x2580, which is 9600.
uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// ---- records ----

TEST_F(Modules, InfoRecordIsTheDaemonsWithThisModulesSettings) {
  auto reply = pattern(sizeof(ModuleInfoRecord), 5);
  answer("/dev/enc_req", 100, reply);
  root.write("/etc/wrexconf", "baudRate=38400\nproductAssetTag=Rack7-Krel\n");
  ModuleInfoRecord info;
  // The 0xEE filling makes any byte the library leaves unwritten differ from the expected record.
  std::memset(&info, 0xEE, sizeof info);
  ASSERT_EQ(get_em_info(1, &info), 0);
  // The expected record is the daemon's reply with two fields laid over it: the asset tag in the
  // 33 bytes from offset 111, and the serial speed in the four bytes from 268, where 38400 is
  // 0x9600.
  auto want = reply;
  auto tag = field("Rack7-Krel", 33);
  std::copy(tag.begin(), tag.end(), want.begin() + 111);
  want[268] = 0, want[269] = 0, want[270] = 0x96, want[271] = 0;  // 38400 big-endian
  EXPECT_EQ(bytes_of(info), want);
  auto req = sent("/dev/enc_req", 100);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].payload, std::vector<uint8_t>{1});

  // A bad serial speed gives 9600; a failed request its own code.
  root.write("/etc/wrexconf", "baudRate=12\n");
  ASSERT_EQ(get_em_info(1, &info), 0);
  EXPECT_EQ(be32(info.baudRate), 9600u);
  // The settings file no longer has a tag line, and the tag comes back empty instead of keeping
  // what the daemon sent in that place.
  EXPECT_EQ(info.assetTag[0], '\0');
  fail("/dev/enc_req", 100);
  EXPECT_EQ(get_em_info(1, &info), kGetKrelInfoFailed);
  // The record still held the previous answer, so the zeros show that a failed request clears it
  // and leaves no stale data to the caller.
  EXPECT_EQ(bytes_of(info), std::vector<uint8_t>(sizeof info, 0));
}

TEST_F(Modules, SysInfoKvmAndUidGoToTheDaemon) {
  auto sys = pattern(64, 9);
  answer("/dev/enc_req", 116, sys);
  ModuleSysInfoRecord info;
  ASSERT_EQ(get_em_sysinfo(1, &info), 0);
  EXPECT_EQ(bytes_of(info), sys);
  fail("/dev/enc_req", 116);
  EXPECT_EQ(get_em_sysinfo(1, &info), kGetKrelInfoFailed);

  KvmInfoRecord kvm;
  // This enclosure has no partner, yet the answer for bay 2 is kBadBay and not the kOtherAbsent
  // that get_em_info gives there: this call knows bay 1 alone.
  EXPECT_EQ(get_kvm_info(2, &kvm), kBadBay);
  auto kvm_reply = pattern(156, 4);
  answer("/dev/enc_req", 113, kvm_reply);
  ASSERT_EQ(get_kvm_info(1, &kvm), 0);
  EXPECT_EQ(bytes_of(kvm), kvm_reply);
  EXPECT_EQ(sent("/dev/enc_req", 113)[0].payload, std::vector<uint8_t>{1});

  ASSERT_EQ(set_em_uid(1, 2), 0);
  auto uid = sent("/dev/enc_cmd", 101);
  ASSERT_EQ(uid.size(), 1u);
  // The payload carries the wanted state and no bay number, because the command goes to this
  // module's own daemon.
  EXPECT_EQ(uid[0].payload, words({2}));
}

TEST_F(Modules, UptimeFromTheCountersDevice) {
  ModuleUptimeRecord up;
  EXPECT_EQ(get_em_uptime(1, &up), -1);  // no device
  auto raw = upstat_bytes();
  root.write("/dev/wrex_upstat", std::string(raw.begin(), raw.end()));
  ASSERT_EQ(get_em_uptime(1, &up), 0);
  auto at = [&](size_t off, size_t n) {
    return std::vector<uint8_t>(raw.begin() + off, raw.begin() + off + n);
  };
  // The record is the device's counters in another order, copied without swapping bytes: three
  // two-byte values from 20, 28 and 30, two zero bytes, then six four-byte values. The last of
  // these comes from offset 36, so bytes 36 to 39 of the device end up as bytes 28 to 31 of the
  // record.
  std::vector<uint8_t> want;
  for (auto part : {at(20, 2), at(28, 2), at(30, 2), std::vector<uint8_t>(2, 0), at(8, 4),
                    at(12, 4), at(32, 4), at(44, 4), at(48, 4), at(36, 4)})
    want.insert(want.end(), part.begin(), part.end());
  EXPECT_EQ(bytes_of(up), want);

  // One read must give the whole record; a short one leaves it cleared.
  root.write("/dev/wrex_upstat", std::string(raw.begin(), raw.begin() + 55));
  // The file now has 55 bytes, one less than a whole record, and the record still holds the good
  // values of the call before.
  EXPECT_EQ(get_em_uptime(1, &up), -1);
  EXPECT_EQ(bytes_of(up), std::vector<uint8_t>(sizeof up, 0));
}

// The other bay goes to the partner, or fails without touching it when none
// is present; the second bay of a one-module enclosure reads as empty.
TEST_F(Modules, LocalOrPartnerRule) {
  ModuleInfoRecord info;
  ModuleSysInfoRecord sys;
  ModuleUptimeRecord up;
  char text[64];
  char* ext = nullptr;
  // Each entry asks for bay 2 while this module sits in bay 1, so one loop can hold every call to
  // the same rule.
  std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"get_em_info", [&] { return get_em_info(2, &info); }},
      {"get_em_sysinfo", [&] { return get_em_sysinfo(2, &sys); }},
      {"get_em_uptime", [&] { return get_em_uptime(2, &up); }},
      {"get_em_syslog", [&] { return get_em_syslog(2, text, sizeof text); }},
      {"get_extended_syslog", [&] { return get_extended_syslog(2, &ext); }},
      {"clear_em_syslog", [&] { return clear_em_syslog(2, "ops"); }},
      {"set_em_uid", [&] { return set_em_uid(2, 1); }},
      {"em_reboot", [&] { return em_reboot(2, 0); }},
  };
  for (bool partner : {false, true}) {
    modules(partner);
    for (auto& [name, call] : calls) {
      SCOPED_TRACE(std::string(name) + (partner ? " with partner" : " alone"));
      // Alone, a call stops at the presence check. With a partner it goes on to contact the other
      // module, which does not answer in this test, and that shows as kPeerCallFailed.
      EXPECT_EQ(call(), partner ? kPeerCallFailed : kOtherAbsent);
    }
  }
  // A request meant for bay 2 must not be answered from this module's own daemon. Request 99 is
  // left out of the list because it is how the partner's presence is asked.
  for (uint32_t code : {100u, 116u, 101u}) EXPECT_TRUE(sent("/dev/enc_req", code).empty());
  EXPECT_TRUE(sent("/dev/enc_cmd", 101).empty());
  EXPECT_EQ(syslog_clears, 0);

}

// Checked in a fresh process: the bay counts are read once per process.
TEST_F(Modules, SecondBayOfAOneModuleEnclosure) {
  // The counts must be published before the first library call, as a later change would not be
  // seen in this process.
  testbed::EnclosureCounts one_module;
  one_module.modules = 1;
  snaps.set_counts(one_module);
  snaps.publish_enc();
  ModuleInfoRecord info;
  ModuleSysInfoRecord sys;
  ModuleUptimeRecord up;
  std::memset(&info, 0xEE, sizeof info);
  std::memset(&sys, 0xEE, sizeof sys);
  EXPECT_EQ(get_em_info(2, &info), 0);
  EXPECT_EQ(bytes_of(info), std::vector<uint8_t>(sizeof info, 0));
  EXPECT_EQ(get_em_sysinfo(2, &sys), 0);
  EXPECT_EQ(bytes_of(sys), std::vector<uint8_t>(sizeof sys, 0));
  // Uptime differs from the two calls above: for the same bay it returns an error, where they
  // return 0 and a cleared record.
  EXPECT_EQ(get_em_uptime(2, &up), kBadBay);
  EXPECT_EQ(get_em_info(3, &info), kBadBay);
  // The bay is judged by the published counts, without a single frame to the daemon.
  EXPECT_TRUE(all_sent().empty());
}

// ---- the system log ----

TEST_F(Modules, SyslogTextAndItsCutFirstLine) {
  // A first line that does not start with a time stamp is dropped up to its newline, provided that
  // text follows it. Control characters other than the newline become an asterisk. With a size of
  // 12, eleven characters and the terminator fit, so the text ends at "Dec 19 08:3".
  struct Case {
    std::string log;
    size_t size;
    std::string want;
  } cases[] = {
      {"ut line\nDec 19 08:30:01 krel: b\n", 128, "Dec 19 08:30:01 krel: b\n"},
      {"Dec 19 08:30:00 krel: a\nDec 19 08:30:01 krel: b\n", 128,
       "Dec 19 08:30:00 krel: a\nDec 19 08:30:01 krel: b\n"},
      {"only a cut line\n", 128, "only a cut line\n"},        // nothing follows it
      {std::string("a\x01\x7f\tb\n", 6) + "c", 128, "c"},       // masked, then cut
      {"Dec 19 08:30:00 abcdefgh", 12, "Dec 19 08:3"},          // size - 1 bytes
      {std::string("Dec 19 08:30:00 \x02\n", 18), 128, "Dec 19 08:30:00 *\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    root.write("/dev/syslog", c.log);
    // The buffer has exactly the size passed and is filled with Z, so a missing terminator would
    // show as extra letters in the result.
    std::vector<char> buf(c.size, 'Z');
    ASSERT_EQ(get_em_syslog(1, buf.data(), buf.size()), 0);
    EXPECT_EQ(std::string(buf.data()), c.want);
  }
  unlink(root.path("/dev/syslog").c_str());
  char buf[16];
  EXPECT_EQ(get_em_syslog(1, buf, sizeof buf), kSyslogOpen);
  root.mkdir("/dev/syslog");  // opens, but cannot be read
  EXPECT_EQ(get_em_syslog(1, buf, sizeof buf), kSyslogReadFailed);
  // No buffer, or no room in it: refused before the log is opened.
  std::memset(buf, 'Z', sizeof buf);
  // The log is a directory at this point, so a call that got as far as reading it would return
  // kSyslogReadFailed; the -1 shows that the arguments are judged first.
  EXPECT_EQ(get_em_syslog(1, nullptr, sizeof buf), -1);
  EXPECT_EQ(get_em_syslog(1, buf, 0), -1);
  EXPECT_EQ(buf[0], 'Z');
}

// Reading needs module rights at User level; clearing needs an Operator.
TEST_F(Modules, SyslogRightsAreCheckedWithTheCallersCredentials) {
  // Mode 0666 lets the children open the file whoever they are, so that a refusal comes from the
  // rights check and not from the file's mode.
  root.write("/dev/syslog", "Dec 19 08:30:00 krel: a\n", 0666);
  root.write("/etc/bayconf", "502=" + grant(false, 0, 0xFFFF) + "\n501=" + grant(true) + "\n");
  // The checks run in a child under another user, so their outcome travels back as its return
  // value; 10 and 11 tell which of the two calls went wrong.
  int rc = testbed::as_user(kUser, 2, [] {
    char buf[64];
    if (get_em_syslog(1, buf, sizeof buf) != kInsufficient) return 10;
    if (clear_em_syslog(1, nullptr) != kInsufficient) return 11;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  rc = testbed::as_user(kOper, 1, [] {
    char buf[64];
    if (get_em_syslog(1, buf, sizeof buf) != 0) return 10;
    return clear_em_syslog(1, nullptr) == 0 ? 0 : 11;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(syslog_clears, 0);  // the count is the child's
  auto lines = messages();
  // One line for three calls: the refused clear writes no audit line. With a null name the line
  // carries the caller's own account, here "oper".
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Log cleared by oper.\n");
}

TEST_F(Modules, ClearingRemovesTheRotatedLogsAuditsAndAnnounces) {
  root.write("/dev/syslog", "x");
  root.write("/ramdisk/krellog.1", "old");
  root.write("/ramdisk/krellog.2", "older");
  root.write("/ramdisk/keep", "k");
  ASSERT_EQ(clear_em_syslog(1, "ops"), 0);
  EXPECT_EQ(syslog_clears, 1);
  EXPECT_FALSE(root.exists("/ramdisk/krellog.1"));
  EXPECT_FALSE(root.exists("/ramdisk/krellog.2"));
  EXPECT_TRUE(root.exists("/ramdisk/keep"));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_SYSLOG_CLEARED);
  // The payload is the bay number of the cleared log.
  EXPECT_EQ(ev[0].payload, words({1}));
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line), "Log cleared by ops.\n");
  // A syslog priority holds the severity in its low three bits and the facility above them, so the
  // mask leaves the severity.
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line) & 7, LOG_CRIT);

  // A refused clear changes nothing and announces nothing.
  root.write("/ramdisk/krellog.1", "old");
  daemon.clear_frames();
  syslog_clear_result = -1;
  EXPECT_EQ(clear_em_syslog(1, "ops"), kSyslogWrite);
  // The rotated log survives, which fixes the order of the steps: the driver's clear comes first,
  // and files are removed after it has succeeded.
  EXPECT_TRUE(root.exists("/ramdisk/krellog.1"));
  EXPECT_TRUE(events().empty());
  unlink(root.path("/dev/syslog").c_str());
  EXPECT_EQ(clear_em_syslog(1, "ops"), kSyslogOpen);
}

// Every "krellog*" below /ramdisk in reverse order of its path; a link or a
// second name planted there is never read through.
TEST_F(Modules, ExtendedSyslogGathersTheRotatedLogs) {
  root.write("/ramdisk/krellog", "A\n");
  root.write("/ramdisk/krellog.1", "B\n");
  root.write("/ramdisk/sub/krellog.0", "C\n");
  root.write("/ramdisk/other", "D\n");
  root.write("/etc/secret", "S\n");
  // By path these two would sort between the C of "sub" and the B of krellog.1, so their text
  // would appear there if either were read.
  symlink(root.path("/etc/secret").c_str(), root.path("/ramdisk/krellog.9").c_str());
  link(root.path("/etc/secret").c_str(), root.path("/ramdisk/krellog.8").c_str());
  char* text = nullptr;
  ASSERT_EQ(get_extended_syslog(1, &text), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "C\nB\nA\n");
  // The library allocates the text with malloc, and it belongs to the caller.
  free(text);
  EXPECT_EQ(get_extended_syslog(5, &text), kBadBay);
}

// ---- remote logging ----

TEST_F(Modules, RemoteSyslogSettersReplaceTheirLineAndAnnounce) {
  // The baudRate line stands last so that the later comparison also shows foreign lines and the
  // order of the file left as they were.
  const std::string conf =
      "syslogServerAddress=\nsyslogServerPort=514\nremoteLogEnabled=0\nbaudRate=9600\n";
  root.write("/etc/wrexconf", conf);
  struct Refused {
    std::function<int()> call;
    int rc;
  } refused[] = {
      {[] { return set_remote_syslog_address(""); }, kBadAddress},
      {[] { return set_remote_syslog_address("bad host;x"); }, kBadAddress},
      {[] { return set_remote_syslog_address(std::string(65, 'a').c_str()); }, kBadAddress},
      {[] { return set_remote_syslog_port(0); }, kBadPort},
      {[] { return set_remote_syslog_port(65536); }, kBadPort},
      {[] { return set_remote_syslog_enabled(1); }, kNoAddress},
      {[] { return test_syslog(); }, kLogOff},
  };
  // Enabling is refused while the stored address is empty, and the test message while logging is
  // off, so these two depend on the file above and not on their arguments.
  for (const auto& r : refused) EXPECT_EQ(r.call(), r.rc);
  EXPECT_EQ(root.read("/etc/wrexconf"), conf);
  EXPECT_TRUE(events().empty());

  // The order matters: the address has to be stored before logging can be enabled.
  ASSERT_EQ(set_remote_syslog_address("logs.example.com"), 0);
  ASSERT_EQ(set_remote_syslog_port(1514), 0);
  ASSERT_EQ(set_remote_syslog_enabled(1), 0);
  EXPECT_EQ(root.read("/etc/wrexconf"),
            "syslogServerAddress=logs.example.com\nsyslogServerPort=1514\nremoteLogEnabled=1\n"
            "baudRate=9600\n");
  auto ev = events();
  ASSERT_EQ(ev.size(), 3u);
  SyslogSettings last;
  ASSERT_EQ(ev[2].payload.size(), sizeof last);
  // The event carries the complete settings and not just the changed value, so the third one also
  // holds the address and port set by the two calls before it.
  std::memcpy(&last, ev[2].payload.data(), sizeof last);
  EXPECT_EQ(ev[2].code, EVENT_SYSLOG_SETTINGS_CHANGED);
  EXPECT_STREQ(last.syslogServer, "logs.example.com");
  EXPECT_EQ(be32(last.syslogPort), 1514u);
  EXPECT_EQ(be32(last.remoteEnabled), 1u);
  // Each change sends syslogd a hangup signal, on which it reads its configuration again.
  EXPECT_EQ(root.calls("killall").size(), 3u);
  EXPECT_EQ(root.calls("killall")[0].argv, (std::vector<std::string>{"/usr/bin/killall", "-1", "syslogd"}));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Remote system log address set to logs.example.com",
                            "Remote system log port set to 1514",
                            "Remote system logging enabled to server logs.example.com, port 1514"}));

  // The highest port is one.
  ASSERT_EQ(set_remote_syslog_port(65535), 0);
  EXPECT_NE(root.read("/etc/wrexconf").find("syslogServerPort=65535\n"), std::string::npos);

  // A key that is not stored is not added.
  root.write("/etc/wrexconf", "baudRate=9600\n");
  ASSERT_EQ(set_remote_syslog_port(600), 0);
  // The setter reports success although the file stays the same; the getter then finds no line and
  // returns -1.
  EXPECT_EQ(root.read("/etc/wrexconf"), "baudRate=9600\n");
  uint32_t port = 7;
  EXPECT_EQ(get_remote_syslog_port(&port), -1);
}

// The settings record crosses to event listeners as a wire record: port and
// flag big-endian on every host, the address NUL-terminated in its 65 bytes.
TEST_F(Modules, SyslogSettingsRecordIsBigEndian) {
  root.write("/etc/wrexconf",
             "syslogServerAddress=192.0.2.7\nsyslogServerPort=514\nremoteLogEnabled=1\n");
  SyslogSettings settings;
  std::memset(&settings, 0xEE, sizeof settings);
  ASSERT_EQ(get_syslog_settings(&settings), 0);
  // The address field is 65 bytes, and three more bring the port to offset 68 and the flag to 72.
  // Against the 0xEE filling this also shows those three bytes zeroed. Port 514 is 0x0202 and is
  // stored as 00 00 02 02.
  std::vector<uint8_t> want = field("192.0.2.7", 68);
  for (uint32_t v : {514u, 1u}) {
    auto b = tests::big_endian_u32(v);
    want.insert(want.end(), b.begin(), b.end());
  }
  EXPECT_EQ(bytes_of(settings), want);

  ASSERT_EQ(set_remote_syslog_port(65535), 0);
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  ASSERT_EQ(ev[0].payload.size(), sizeof settings);
  EXPECT_EQ(tests::big_endian_u32_at(ev[0].payload.data() + 68), 65535u);
  EXPECT_EQ(tests::big_endian_u32_at(ev[0].payload.data() + 72), 1u);
}

TEST_F(Modules, SyslogTestPingsBothWays) {
  root.write("/etc/wrexconf",
             "syslogServerAddress=192.0.2.7\nsyslogServerPort=514\nremoteLogEnabled=1\n");
  root.script("ping", "", 1);
  root.script("ping6", "", 0);
  // One answering program is enough: ping fails here and ping6 succeeds, so the server counts as
  // reachable and the test message goes out.
  EXPECT_EQ(test_syslog(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Remote syslog test message."});
  root.script("ping6", "", 1);
  EXPECT_EQ(test_syslog(), kPingFailed);
  // With both failing, the warning is logged in place of the test message.
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Warning: Unable to ping the remote krel_syslog server 192.0.2.7"});
  ASSERT_EQ(root.calls("ping").size(), 2u);
  EXPECT_EQ(root.calls("ping")[0].argv,
            (std::vector<std::string>{"ping", "-c", "4", "192.0.2.7"}));
}

// ---- failover, restart, e-fuse ----

TEST_F(Modules, FailoverWaitsOutTheStartUpWindowUnlessForced) {
  // Forcing overrides the start-up window but not the need for a partner.
  EXPECT_EQ(em_failover(1), kNoRedundant);
  modules(true);
  ASSERT_EQ(em_failover_save(1000), 0);
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/failover_time").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(root.read("/ramdisk/failover_time"), "1000\n");

  // Against the saved 1000 this is about 300 seconds after the start and still refused; 1361,
  // which is 361 seconds after it, is allowed. The window therefore ends between those two.
  root.write("/proc/uptime", "1300.55 10.00\n");
  EXPECT_EQ(em_failover(0), kInitializing);
  EXPECT_TRUE(sent("/dev/enc_cmd", 104).empty());
  EXPECT_EQ(em_failover(1), 0);
  auto cmd = sent("/dev/enc_cmd", 104);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, std::vector<uint8_t>(4, 0));
  EXPECT_EQ(messages(), std::vector<std::string>{"Forced takeover requested by user at the Pelora Display.\n"});
  root.write("/proc/uptime", "1361.0 10.00\n");
  EXPECT_EQ(em_failover(0), 0);

  // A time another user planted does not hold the failover back.
  unlink(root.path("/ramdisk/failover_time").c_str());
  root.write("/ramdisk/failover_time", "999999\n");
  chown(root.path("/ramdisk/failover_time").c_str(), kUser, 2);
  // Believed, a time of 999999 would lie far ahead of the uptime of 1361; the unforced failover
  // goes through because the file belongs to another user.
  EXPECT_EQ(em_failover(0), 0);
  // Saving replaces a planted link instead of writing through it.
  root.write("/etc/target", "keep");
  unlink(root.path("/ramdisk/failover_time").c_str());
  symlink(root.path("/etc/target").c_str(), root.path("/ramdisk/failover_time").c_str());
  ASSERT_EQ(em_failover_save(5), 0);
  EXPECT_EQ(root.read("/etc/target"), "keep");
  EXPECT_EQ(root.read("/ramdisk/failover_time"), "5\n");
}

TEST_F(Modules, FailoverAndRestartRights) {
  modules(true);
  root.write("/etc/bayconf", "500=" + grant(true) + "\n501=" + grant(true) + "\n");
  // The two families of checks say yes differently: authorize_em_reboot returns 1 when allowed,
  // the authorize_set functions return 0. A caller must not test them alike.
  int rc = testbed::as_user(kOper, 1, [] {
    if (em_failover(1) != kInsufficient) return 10;
    if (authorize_em_reboot(1) != 1) return 11;
    if (authorize_em_reboot(3) != kBadBay) return 12;
    if (authorize_set_factory() != kInsufficient) return 13;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  rc = testbed::as_user(kUser, 2, [] { return authorize_em_reboot(1) == kInsufficient ? 0 : 1; });
  EXPECT_EQ(rc, 0);
  rc = testbed::as_user(kAdmin, 0, [] {
    if (authorize_set_factory() != 0 || authorize_set_fips_mode() != 0) return 10;
    return em_failover(1) == 0 ? 0 : 11;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(authorize_em_reboot(9), 1);  // root passes whatever the bay
}

TEST_F(Modules, RestartIsAuditedFirstThenRunsHere) {
  ASSERT_EQ(em_reboot(1, 0), 0);
  EXPECT_EQ(messages().at(0), "Krel in bay 1 was restarted by user at the Pelora Display.");
  // The restart runs in the background after em_reboot has returned, so the test polls for up to
  // two seconds (200 times 10 ms); the audit line is already there without waiting.
  for (int i = 0; i < 200 && root.calls("reboot").empty(); ++i) usleep(10000);
  EXPECT_EQ(root.calls("reboot").size(), 1u);
  EXPECT_EQ(em_reboot(3, 0), kBadBay);
}

TEST_F(Modules, EfuseResetPartnerFirstAndItsRefusals) {
  modules(true);
  answer("/dev/enc_req", 122, {0});
  // The bay number -1 asks for both modules. The partner's reset goes first, because this module's
  // own reset would end the program that has to send the other.
  ASSERT_EQ(reset_krel_efuse(-1), 0);
  auto cmds = all_sent();
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> got;
  for (const auto& f : cmds)
    if (f.node == "/dev/enc_cmd" && (f.code == 120 || f.code == 121)) got.push_back({f.code, f.payload});
  // The enclosure stand-in (no hardware part number) cannot reset all bays.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::pair<uint32_t, std::vector<uint8_t>>{120, words({2})}));
  EXPECT_EQ(got[1], (std::pair<uint32_t, std::vector<uint8_t>>{120, words({1})}));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "The Krel in bay 2 has been reset via e-fuse by user at the Pelora Display",
                            "The Krel in bay 1 has been reset via e-fuse by user at the Pelora Display"}));

  clear();
  modules(true, EM_PRESENCE_ABSENT);
  EXPECT_EQ(reset_krel_efuse(2), kOtherAbsent);
  // The bay is present, yet its status of 1 overrides the presence byte in the result, whose index
  // is the bay number minus one.
  modules(true, EM_PRESENCE_PRESENT, 1);  // a partner of status 1 reads as presence 1
  uint8_t presence[2];
  ASSERT_EQ(get_module_presence(presence), 0);
  EXPECT_EQ(presence[0], EM_PRESENCE_PRESENT);
  EXPECT_EQ(presence[1], 1);
  modules(false);
  ASSERT_EQ(get_module_presence(presence), 0);
  EXPECT_EQ(presence[1], EM_PRESENCE_ABSENT);
  EXPECT_EQ(reset_krel_efuse(1), 0xCCDBA);  // alone and no reset-all path
  modules(true);
  EXPECT_EQ(reset_krel_efuse(7), kBadBay);
  // Any refusal here must come before the command is sent; the count at the end covers every call
  // since clear().
  answer("/dev/enc_req", 122, {1});
  EXPECT_EQ(reset_krel_efuse(1), kDuringUpdate);
  answer("/dev/enc_req", 122, {0});
  // An Operator may not reset a module.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return reset_krel_efuse(1) == kInsufficient; }), 1);
  EXPECT_TRUE(sent("/dev/enc_cmd", 120).empty());
}

TEST_F(Modules, EfuseResetRefusedOnTheSmallerEnclosure) {
  root.write("/etc/gpio_states", "KRELBOARDTYPE=3\n");  // read once per process: first
  modules(true);
  // The partner is present, so that the board type is what stands in the way and not a missing
  // second module.
  EXPECT_EQ(reset_krel_efuse(1), kQb500);
  EXPECT_TRUE(sent("/dev/enc_cmd", 120).empty());
}

TEST_F(Modules, FirmwareUpdateFlagAndPartnerStatus) {
  answer("/dev/enc_req", 122, {0});
  EXPECT_EQ(fw_update_in_progress(), 0);
  answer("/dev/enc_req", 122, {4});
  // Any nonzero answer is turned into 1, here from 4.
  EXPECT_EQ(fw_update_in_progress(), 1);
  fail("/dev/enc_req", 122);
  EXPECT_EQ(fw_update_in_progress(), 1);  // an unanswered question counts as busy

  EXPECT_EQ(set_other_em_update_status(2), -1);
  EXPECT_EQ(set_other_em_update_status(1), 0);
  auto cmd = sent("/dev/enc_cmd", 123);
  // One frame for two calls: the value 2 was refused before anything was sent.
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, std::vector<uint8_t>{1});
}

TEST_F(Modules, StatusTranslationsAndPrinters) {
  // The two maps are not full inverses. Only 2, 3 and the pair 7 and 4 survive a round trip; an
  // unlisted operational status becomes 1, and an unlisted coarse one becomes 0.
  const std::pair<int, int> to_coarse[] = {{2, 2}, {3, 3}, {7, 4}, {0, 1}, {4, 1}, {99, 1}};
  for (auto [op, coarse] : to_coarse) EXPECT_EQ(TranslateCimStatus(op), coarse) << op;
  const std::pair<int, int> to_op[] = {{2, 2}, {3, 3}, {4, 7}, {1, 0}, {7, 0}};
  for (auto [coarse, op] : to_op) EXPECT_EQ(Stat2OpStat(coarse), op) << coarse;

  ModuleInfoRecord info{};
  info.bayNumber = 2;
  info.youarehere = 1;
  std::strcpy(info.productName, "Model 4-2");
  std::strcpy(info.productSerialNumber, "ZR0001");
  ModuleStatusRecord status{};
  status.number = 1;
  status.role = 4;
  // Setting the byte at index 7 alone prints as 5, so it is the lowest byte of a big-endian
  // number.
  status.state[7] = 5;
  std::strcpy(status.emName, "krel-a");
  std::string out = testing_support::capture_stdout([&] {
    print_emRsp_get_em_info(&info);
    print_emRsp_get_em_status(&status);
  });
  // The text is compared to the character, including the missing blank after the sign in
  // "youarehere =1".
  EXPECT_EQ(out,
            "number = 2\nyouarehere =1\nproductName = Model 4-2\nproductPartNumber = \n"
            "productSerialNumber = ZR0001\nproductManufacturer = \n"
            "number = 1\nrole = 4\nstatus = 0\noperationalStatus = 0\nuid = 0\nredundant = 0\n"
            "restartCause = 0\nstate = 5\nerrors = 0\nemName = krel-a\n");
}

}  // namespace
