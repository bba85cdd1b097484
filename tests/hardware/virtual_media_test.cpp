// Virtual media: the menus of offered media, connecting one bay (what is
// asked first, what reaches the daemon, the audit line), every bay at once
// in threads of its own, the per-bay state, and the text utilities.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "tests/core/stdout_capture.hpp"
#include "tests/network/network_fixture.hpp"
#include "tests/support/media_devices.hpp"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

// The test program's nothrow array allocation, which the library's calls
// reach too: once armed with n, the n-th such allocation from then fails.
namespace {
int fail_nothrow_array_new = 0;
}  // namespace
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (fail_nothrow_array_new > 0 && --fail_nothrow_array_new == 0) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using namespace network_test;
using enclosure_test::bytes_of;
using enclosure_test::words;
using tests::media_device_array;
using Bytes = std::vector<uint8_t>;

constexpr const char* kKey = "/ramdisk/www/media/usbkey";
constexpr const char* kWebUrl = "http://192.0.2.80/os.iso";
constexpr int kBadBay = 0xCCC1F;
constexpr int kNotPresent = 0xCCCB5;
constexpr int kAuxiliary = 0xCCD54;
constexpr int kApplet = 0xCCCF5;
constexpr int kBadUsbUrl = 0xCCD2A;
constexpr int kNoUsbKey = 0xCCD26;
constexpr int kNotServer = 0xCCCBE;
constexpr int kInsufficient = 0xCCC08;

// The connect command as the daemon gets it.
struct Connect {
  int bay;
  uint32_t option;
  std::string url;
  bool operator==(const Connect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Connect& c) {
  return os << "bay " << c.bay << " option " << c.option << " '" << c.url << "'";
}

std::vector<std::string> lines(const char* text) {
  std::vector<std::string> out;
  std::string s = text != nullptr ? text : "";
  for (size_t at = 0; at < s.size();) {
    size_t end = s.find('\n', at);
    if (end == std::string::npos) end = s.size();
    out.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

struct VirtualMedia : NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    make_link("eth1", "02:00:00:00:00:01");
    root.mkdir(std::string(kKey) + "/d1");
    arrange();
  }
  // Every bay: a present server blade, not auxiliary, nothing connected,
  // a management processor with an IPv4 address; the module's DVD with a
  // disc and a USB key.
  void arrange() {
    daemon.reset_script();
    testbed::install_daemon_codes(daemon);
    module_status(EM_ROLE_ACTIVE, false);
    devices({{1, 1, 3, 3}, {2, 2, 3, 3}});
    blade_presence(3);
    answer("/dev/bay_req_", 302, words({BLADE_REQUIRE_SERVER}));
    answer("/dev/bay_req_", 304, words({0}));
    status_record({});
    BladeMpInfoRecord mp{};
    std::strcpy(mp.ipAddress, "10.0.0.9");
    answer("/dev/bay_req_", 268, bytes_of(mp));
  }
  void devices(const std::vector<tests::MediaDevice>& list) {
    answer("/dev/enc_req", 112, media_device_array(1, list));
  }
  void status_record(const VirtualMediaStatusRecord& rec, const std::string& node = "/dev/bay_req_") {
    answer(node, 292, bytes_of(rec));
  }
  std::vector<Connect> connects() {
    std::vector<Connect> out;
    for (const auto& f : sent("/dev/bay_cmd_", 293)) {
      Connect c{f.bay, 0, ""};
      EXPECT_EQ(f.payload.size(), 260u);
      if (f.payload.size() != 260) continue;
      std::memcpy(&c.option, f.payload.data(), 4);
      const char* url = reinterpret_cast<const char*>(f.payload.data() + 4);
      c.url.assign(url, strnlen(url, 256));
      EXPECT_LT(c.url.size(), 256u) << "terminated";
      out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Connect& a, const Connect& b) { return a.bay < b.bay; });
    return out;
  }
  struct Lists {
    int rc;
    std::vector<std::string> urls, labels;
  };
  Lists list_of(int kind) {
    char* urls = nullptr;
    char* labels = nullptr;
    Lists out{em_virtual_media_get_list_of_urls(kind, &urls, &labels), lines(urls), lines(labels)};
    std::free(urls);
    std::free(labels);
    return out;
  }
  // fn's answer as the user of the level with the grant, in a child.
  int as_level(gid_t level, const std::string& grant, const std::function<int()>& fn) {
    grant_to(enclosure_test::kAdmin, grant);
    int answer = 0;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -9999;
    int rc = testbed::as_user(enclosure_test::kAdmin, level, [&] {
      int r = fn();
      return write(pipe_fds[1], &r, sizeof r) == sizeof r ? 0 : 1;
    });
    close(pipe_fds[1]);
    if (rc != 0 || read(pipe_fds[0], &answer, sizeof answer) != sizeof answer) answer = -9999;
    close(pipe_fds[0]);
    return answer;
  }

  // Runs fn in a fresh process (every cache of the library empty), reading
  // the system log meanwhile as the module's log daemon does: read only
  // afterwards, the queue of the log socket (10 datagrams) fills and the
  // bay threads' audit lines wait for it for ever. A call that has not ended
  // within the bound is killed and fails the test.
  int bounded(const std::function<int()>& fn, std::vector<std::string>* log_lines) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    EXPECT_GT(pid, 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the call hung";
        return -1;
      }
      if (auto line = syslog.next(10)) log_lines->push_back(testbed::SyslogReader::message_of(*line));
    }
    for (auto& l : syslog.messages(20)) log_lines->push_back(l);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// ---- the menus ----

TEST_F(VirtualMedia, DvdAndIsoMenu) {
  root.write(std::string(kKey) + "/d1/os/Install.ISO", "iso");
  root.write(std::string(kKey) + "/d1/notes.txt", "x");
  auto l = list_of(VM_LIST_DVD);
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(l.urls, (std::vector<std::string>{"http://169.254.0.1/fcgi-bin/dvd.iso",
                                              "http://169.254.0.1/media/usbkey/d1/os/Install.ISO",
                                              " "}));
  EXPECT_EQ(l.labels, (std::vector<std::string>{"Connect to Enclosure DVD",
                                                "Connect to usb://d1/os/Install.ISO",
                                                "Disconnect Blade from DVD/iso"}));
  // A drive without a disc is not offered; a name that would split a line
  // is left out; a long name is cut to 255 characters, label and URL alike.
  devices({{1, 1, 3, 2}});
  unlink(root.path(std::string(kKey) + "/d1/os/Install.ISO").c_str());
  root.write(std::string(kKey) + "/d1/two\nlines.iso", "iso");
  std::string longname = std::string(240, 'n') + ".iso";
  root.write(std::string(kKey) + "/d1/" + longname, "iso");
  l = list_of(VM_LIST_DVD);
  ASSERT_EQ(l.rc, 0);
  ASSERT_EQ(l.urls.size(), 2u);
  EXPECT_EQ(l.urls[0], ("http://169.254.0.1/media/usbkey/d1/" + longname).substr(0, 255));
  EXPECT_EQ(l.labels[0], ("Connect to usb://d1/" + longname).substr(0, 255));
  EXPECT_EQ(l.labels[1], "Disconnect Blade from DVD/iso");
}

TEST_F(VirtualMedia, FloppyAndOtherMenus) {
  // No image: both lists stay empty, without a disconnect line.
  auto l = list_of(VM_LIST_FLOPPY);
  EXPECT_EQ(l.rc, 0);
  EXPECT_TRUE(l.urls.empty());
  EXPECT_TRUE(l.labels.empty());
  root.write("/ramdisk/www/media/boot.img", "img");
  l = list_of(VM_LIST_FLOPPY);
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(l.urls, (std::vector<std::string>{"http://169.254.0.1/media/boot.img", " "}));
  EXPECT_EQ(l.labels, (std::vector<std::string>{"Connect to boot.img", "Disconnect Floppy Hardware"}));
  char* urls = nullptr;
  char* labels = nullptr;
  ASSERT_EQ(em_virtual_media_get_list_of_urls(7, &urls, &labels), 0);
  EXPECT_STREQ(urls, " \n");
  EXPECT_STREQ(labels, "Disconnect\n");
  // Holders must be given and empty; a filled one is left alone.
  EXPECT_EQ(em_virtual_media_get_list_of_urls(0, &urls, &labels), -1);
  EXPECT_STREQ(urls, " \n");
  std::free(urls);
  std::free(labels);
  urls = nullptr;
  EXPECT_EQ(em_virtual_media_get_list_of_urls(0, &urls, nullptr), -1);
  EXPECT_EQ(urls, nullptr);
}

TEST_F(VirtualMedia, MenuOnTheModulesIpv6Address) {
  // No blade has an IPv4 address: the module's link-local IPv6 address, in
  // brackets and without its prefix length.
  root.write("/proc/net/if_inet6", "fe80000000000000000000fffe000001 03 40 20 80     eth1\n");
  answer("/dev/bay_req_", 268, bytes_of(BladeMpInfoRecord{}));
  root.write("/ramdisk/www/media/boot.img", "img");
  auto l = list_of(VM_LIST_FLOPPY);
  ASSERT_EQ(l.rc, 0);
  ASSERT_FALSE(l.urls.empty());
  EXPECT_EQ(l.urls[0], "http://[fe80::ff:fe00:1]/media/boot.img");
  // Without one there is no URL to offer.
  root.write("/proc/net/if_inet6", "");
  EXPECT_EQ(list_of(VM_LIST_DVD).rc, 0xCCC20);
}

// ---- one bay ----

TEST_F(VirtualMedia, ConnectOneBay) {
  const std::string user = "at the Pelora Display";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int bay;
    const char* url;
    int rc;
    const char* sent;  // nullptr: no command
    const char* label;
    const char* shown = nullptr;  // in the audit line, when not as sent
  } cases[] = {
      {"a web URL, trimmed", [] {}, 3, "  http://192.0.2.80/os.iso \t", 0, kWebUrl, "3"},
      // The blade needs the password; the system log, which a User reads,
      // does not get it.
      {"a web URL with a password", [] {}, 3, "http://vm:Vm5ecret@192.0.2.80/os.iso", 0,
       "http://vm:Vm5ecret@192.0.2.80/os.iso", "3", "http://vm:****@192.0.2.80/os.iso"},
      {"blanks only disconnect", [] {}, 3, "   ", 0, "", "3"},
      {"the key's file on the module's address", [] {}, 17, "USB://d1/os/install.iso", 0,
       "http://169.254.0.1/media/usbkey/d1/os/install.iso", "1A"},
      {"the module's DVD", [] {}, 44, "http://169.254.0.1/fcgi-bin/dvd.iso", 0,
       "http://169.254.0.1/fcgi-bin/dvd.iso", "12B"},
      {"the DVD without a disc", [this] { devices({{1, 1, 3, 2}, {2, 2, 3, 3}}); }, 3,
       "http://169.254.0.1/fcgi-bin/dvd.iso", 4, nullptr, ""},
      {"the key's file without a key", [this] { devices({{1, 1, 3, 3}}); }, 3, "usb://d1/a.iso",
       kNoUsbKey, nullptr, ""},
      {"an applet connected",
       [this] {
         VirtualMediaStatusRecord r{};
         r.appletConnected = 1;
         status_record(r);
       },
       3, kWebUrl, kApplet, nullptr, ""},
      {"the status cannot be read", [this] { fail("/dev/bay_req_", 292, 9); }, 3, kWebUrl, 9, nullptr, ""},
      {"an auxiliary blade", [this] { answer("/dev/bay_req_", 304, words({1})); }, 3, kWebUrl,
       kAuxiliary, nullptr, ""},
      {"the auxiliary question fails", [this] { fail("/dev/bay_req_", 304, 7); }, 3, kWebUrl, 7,
       nullptr, ""},
      {"no server blade", [this] { answer("/dev/bay_req_", 302, words({1})); }, 3, kWebUrl,
       kNotServer, nullptr, ""},
      {"no bay", [] {}, 49, kWebUrl, kBadBay, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arrange();
    c.arrange();
    clear();
    logged();
    EXPECT_EQ(em_virtual_media_insert(c.bay, 0x5A, c.url), c.rc);
    auto got = connects();
    if (c.sent != nullptr) {
      EXPECT_EQ(got, (std::vector<Connect>{{c.bay, 0x5A, c.sent}}));
      std::string shown = c.shown ? c.shown : *c.sent != '\0' ? c.sent : "Disconnected";
      EXPECT_EQ(logged(), (std::vector<std::string>{"Blade " + std::string(c.label) +
                                                    " DVD connection changed by user " + user +
                                                    " to '" + shown + "'."}));
    } else {
      EXPECT_TRUE(got.empty());
      EXPECT_TRUE(logged().empty());
    }
  }
}

TEST_F(VirtualMedia, BadUsbUrlIsRefusedBeforeAnything) {
  clear();
  for (const char* url : {"usb://d1/../../etc/shadow", "usb://d1/a;b.iso", "usb://d1/`x`.iso"})
    EXPECT_EQ(em_virtual_media_insert(3, 0, url), kBadUsbUrl) << url;
  // Not even the module's role was asked for.
  EXPECT_TRUE(all_sent().empty());
  EXPECT_EQ(em_virtual_media_eject(3, 2), 0);
  EXPECT_EQ(connects(), (std::vector<Connect>{{3, 2, ""}}));
}

TEST_F(VirtualMedia, ConnectNeedsOperatorRightsToTheBay) {
  const std::string bay3 = enclosure_test::grant(false, 0, 1u << 2);
  const std::string bay4 = enclosure_test::grant(false, 0, 1u << 3);
  auto insert = [] { return em_virtual_media_insert(3, 0, kWebUrl); };
  EXPECT_EQ(as_level(0, bay3, insert), 0);
  EXPECT_EQ(as_level(1, bay3, insert), 0);
  EXPECT_EQ(as_level(2, bay3, insert), kInsufficient);
  EXPECT_EQ(as_level(0, bay4, insert), kInsufficient);
  snaps.set_modules(1, EM_ROLE_STANDBY, true);
  EXPECT_EQ(testbed::in_role(snaps, EM_ROLE_STANDBY, [&] { return insert() == 0xCCC8B ? 0 : 1; }), 0);
}

// ---- every bay at once ----

TEST_F(VirtualMedia, EveryBayAtOnceInThreadsOfItsOwn) {
#if defined(__s390x__)
  // The big-endian suite runs under qemu-user, whose thread start aborts in a
  // forked child running many threads at once ("qemu_plugin_vcpu_init_hook").
  GTEST_SKIP() << "qemu-user cannot run many threads in a forked child";
#endif
  std::vector<std::string> log;
  int rc = bounded(
      [] {
        int results[48];
        std::fill(std::begin(results), std::end(results), 12345);
        if (em_virtual_media_insert_array(1, 48, 6, " http://192.0.2.80/os.iso ", results) != 0)
          return 100;
        return static_cast<int>(std::count_if(std::begin(results), std::end(results),
                                              [](int r) { return r != 0; }));
      },
      &log);
  ASSERT_EQ(rc, 0) << "bays with another answer than 0";
  std::vector<Connect> want;
  for (int bay = 1; bay <= 48; ++bay) want.push_back({bay, 6, kWebUrl});
  EXPECT_EQ(connects(), want);
  EXPECT_EQ(log.size(), 48u);
  // No two requests of the threads carried the same sequence number.
  std::vector<uint32_t> sequences;
  for (const auto& f : daemon.frames())
    if (f.node.rfind("/dev/bay_", 0) == 0) sequences.push_back(f.sequence);
  std::sort(sequences.begin(), sequences.end());
  EXPECT_EQ(std::adjacent_find(sequences.begin(), sequences.end()), sequences.end());

  // The eject of part of the range, and ranges that start no thread at all.
  clear();
  log.clear();
  rc = bounded(
      [] {
        int results[16];
        if (em_virtual_media_eject_array(33, 16, 0, results) != 0) return 100;
        return static_cast<int>(std::count_if(std::begin(results), std::end(results),
                                              [](int r) { return r != 0; }));
      },
      &log);
  EXPECT_EQ(rc, 0);
  auto ejected = connects();
  ASSERT_EQ(ejected.size(), 16u);
  EXPECT_EQ(ejected[0], (Connect{33, 0, ""}));
  EXPECT_EQ(log.size(), 16u);
  clear();
  int results[48] = {};
  EXPECT_EQ(em_virtual_media_insert_array(15, 35, 0, "", results), kBadBay);
  EXPECT_EQ(em_virtual_media_insert_array(0, 2, 0, "", results), kBadBay);
  EXPECT_EQ(em_virtual_media_insert_array(1, -1, 0, "", results), kBadBay);
  EXPECT_EQ(em_virtual_media_insert_array(1, 2, 0, "", nullptr), -1);
  EXPECT_EQ(em_virtual_media_insert_array(48, 0, 0, "", results), 0);
  // Either of the two allocations failing: -2, and no bay is asked.
  for (int n : {1, 2}) {
    fail_nothrow_array_new = n;
    EXPECT_EQ(em_virtual_media_insert_array(1, 2, 0, "", results), -2) << n;
    EXPECT_EQ(fail_nothrow_array_new, 0) << n;
  }
  EXPECT_TRUE(all_sent().empty());
}

TEST_F(VirtualMedia, RangeOnAnEightBayEnclosure) {
#if defined(__s390x__)
  // The big-endian suite runs under qemu-user, whose thread start aborts in a
  // forked child running many threads at once ("qemu_plugin_vcpu_init_hook").
  GTEST_SKIP() << "qemu-user cannot run many threads in a forked child";
#endif
  snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
  snaps.publish();
  std::vector<std::string> log;
  int rc = bounded(
      [] {
        int results[48];
        if (em_virtual_media_eject_array(1, 48, 0, results) != 0) return 100;
        int wrong = 0;
        for (int bay = 1; bay <= 48; ++bay) {
          bool exists = (bay - 1) % 16 < 8;
          if (results[bay - 1] != (exists ? 0 : kBadBay)) ++wrong;
        }
        return wrong;
      },
      &log);
  EXPECT_EQ(rc, 0);
  auto got = connects();
  ASSERT_EQ(got.size(), 24u);
  for (const auto& c : got) EXPECT_LT((c.bay - 1) % 16, 8) << c;
  EXPECT_EQ(log.size(), 24u);
}

TEST(ThreadsAndJoin, EachThreadsExitValueInItsOwnSlot) {
  auto echo = [](void* arg) -> void* { return arg; };
  void* args[5];
  for (int i = 0; i < 5; ++i) args[i] = reinterpret_cast<void*>(static_cast<intptr_t>(100 + i));
  int results[5] = {};
  ASSERT_EQ(run_threads_and_join(1, 5, echo, args, results), 0);
  EXPECT_EQ(std::vector<int>(results, results + 5), (std::vector<int>{100, 101, 102, 103, 104}));
  ASSERT_EQ(run_threads_and_join(1, 2, echo, nullptr, results), 0);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(run_threads_and_join(1, 2, nullptr, args, results), -1);
  EXPECT_EQ(run_threads_and_join(1, 2, echo, args, nullptr), -1);
  EXPECT_EQ(run_threads_and_join(1, 0, echo, args, results), 0);
}

// ---- state ----

TEST_F(VirtualMedia, StatusOfABay) {
  VirtualMediaStatusRecord from_daemon;
  auto bytes = tests::pattern(sizeof from_daemon, 9);
  std::memcpy(&from_daemon, bytes.data(), sizeof from_daemon);
  from_daemon.status = 0;
  status_record(from_daemon);
  VirtualMediaStatusRecord rec;
  ASSERT_EQ(em_virtual_media_get_status(5, &rec, 1), 0);
  VirtualMediaStatusRecord want = from_daemon;
  want.bay = 5;
  EXPECT_EQ(bytes_of(rec), bytes_of(want)) << "passed through, the bay number the library's";
  auto req = sent("/dev/bay_req_5", 292);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].payload, (Bytes{0xFF}));

  struct Case {
    const char* what;
    std::function<void()> arrange;
    int bay;
    int status;
    uint32_t auxiliary;
  } cases[] = {
      {"no bay", [] {}, 0, kBadBay, 0},
      {"an empty bay", [this] { blade_presence(2); }, 5, kNotPresent, 0},
      {"presence unknown", [this] { fail("/dev/bay_req_", 273); }, 5, 1, 0},
      {"auxiliary unknown", [this] { fail("/dev/bay_req_", 304); }, 5, 1, 0},
      {"an auxiliary blade", [this] { answer("/dev/bay_req_", 304, words({1})); }, 5, kAuxiliary, 4},
      {"the request fails", [this] { fail("/dev/bay_req_", 292, 6); }, 5, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arrange();
    c.arrange();
    std::memset(&rec, 0xAA, sizeof rec);
    EXPECT_EQ(em_virtual_media_get_status(c.bay, &rec, 0), c.status);
    EXPECT_EQ(rec.bay, c.bay);
    EXPECT_EQ(rec.status, static_cast<uint32_t>(c.status));
    EXPECT_EQ(rec.auxiliary, c.auxiliary);
    EXPECT_EQ(rec.appletConnected, 0u);
  }
  std::string out = testing_support::capture_stdout(
      [] { EXPECT_EQ(em_virtual_media_get_status(5, nullptr, 0), 2); });
  EXPECT_EQ(out.rfind("virtual_media ", 0), 0u) << out;
  EXPECT_NE(out.find(": Invlalid Parameter"), std::string::npos) << out;
}

TEST_F(VirtualMedia, AccessCountsOnlyWhenAskedAndAfterTheBay) {
  // A user with rights to bay 1 only is refused bay 5 only where the bay
  // itself passes; without the check the rights do not count.
  const std::string bay1 = enclosure_test::grant(false, 0, 1u);
  auto check = [](int bay, int asked) {
    return [=] { return em_check_for_server_blade_access_and_presence(bay, asked); };
  };
  EXPECT_EQ(as_level(2, bay1, check(5, 0)), 0);
  EXPECT_EQ(as_level(2, bay1, check(5, 1)), kInsufficient);
  EXPECT_EQ(as_level(2, bay1, check(1, 1)), 0);
  blade_presence(2);
  EXPECT_EQ(as_level(2, bay1, check(5, 1)), kNotPresent);
  fail("/dev/bay_req_", 273);
  EXPECT_EQ(as_level(2, bay1, check(5, 1)), kInsufficient);
  EXPECT_EQ(em_check_for_server_blade_access_and_presence(5, 1), 1);
  EXPECT_EQ(em_check_for_server_blade_access_and_presence(5, 0), 1);
  EXPECT_EQ(em_check_for_server_blade_access_and_presence(49, 0), kBadBay);
}

TEST_F(VirtualMedia, StatusOfARange) {
  VirtualMediaStatusRecord connected{};
  connected.appletConnected = 1;
  status_record(connected, "/dev/bay_req_2");
  answer("/dev/bay_req_3", 273, {2});
  std::vector<VirtualMediaStatusRecord> recs(4);
  ASSERT_EQ(em_virtual_media_get_status_array(1, 3, recs.data(), 0), 0);
  EXPECT_EQ(recs[0].bay, 1);
  EXPECT_EQ(recs[0].status, 0u);
  EXPECT_EQ(recs[1].bay, 2);
  EXPECT_EQ(recs[1].appletConnected, 1u);
  EXPECT_EQ(recs[2].status, static_cast<uint32_t>(kNotPresent));
  // A range whose end is no bay: every record says so, no request is made.
  clear();
  ASSERT_EQ(em_virtual_media_get_status_array(47, 3, recs.data(), 0), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(recs[i].bay, 47 + i);
    EXPECT_EQ(recs[i].status, static_cast<uint32_t>(kBadBay));
  }
  ASSERT_EQ(em_virtual_media_get_status_array(0, 2, recs.data(), 0), 0);
  EXPECT_EQ(recs[1].bay, 1);
  EXPECT_EQ(recs[1].status, static_cast<uint32_t>(kBadBay));
  EXPECT_TRUE(sent("/dev/bay_req_", 292).empty());
  EXPECT_EQ(em_virtual_media_get_status_array(3, 2, nullptr, 0), -1);
  EXPECT_EQ(em_virtual_media_get_status_array(3, -1, recs.data(), 0), -1);
}

// ---- text utilities ----

TEST(VirtualMediaText, LineListsAndTrimming) {
  char* list = nullptr;
  ASSERT_EQ(AddToLineFeedList(&list, "first"), 0);
  ASSERT_EQ(AddToLineFeedList(&list, ""), 0);
  ASSERT_EQ(AddToLineFeedList(&list, nullptr), 0);
  ASSERT_EQ(AddToLineFeedList(&list, "last"), 0);
  EXPECT_STREQ(list, "first\n \n \nlast\n");
  std::free(list);
  EXPECT_EQ(AddToLineFeedList(nullptr, "x"), -1);

  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsWhitespace(c), c == ' ' || c == '\t' || c == '\n' || c == '\r' ? 1 : 0) << c;

  struct Case {
    const char* in;
    const char* left;
    const char* right;
    const char* both;
  } cases[] = {
      {" \t a b \r\n", "a b \r\n", " \t a b", "a b"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"x", "x", "x", "x"},
      {"\v x", "\v x", "\v x", "\v x"},  // a vertical tab is no whitespace here
  };
  for (const auto& c : cases) {
    std::string l = c.in, r = c.in, b = c.in;
    EXPECT_EQ(TrimLeft(l.data()), l.data());
    EXPECT_STREQ(l.c_str(), c.left) << c.in;
    EXPECT_STREQ(TrimRight(r.data()), c.right) << c.in;
    EXPECT_STREQ(TrimLeftRight(b.data()), c.both) << c.in;
  }
  EXPECT_EQ(TrimLeft(nullptr), nullptr);
  EXPECT_EQ(TrimRight(nullptr), nullptr);
  EXPECT_EQ(TrimLeftRight(nullptr), nullptr);
  char text[] = "a\rb\r\r\n";
  replace_cr_with_space(text);
  EXPECT_STREQ(text, "a b  \n");
  replace_cr_with_space(nullptr);
}

}  // namespace
