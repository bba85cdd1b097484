// The whole-file and slot-picking setters as the management programs run
// them: many processes at once, each changing its own entry, every change
// that returned 0 found in the file; and writers killed mid-change leaving
// at most one temporary file, which the next writer removes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/daemon_codes.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/flock_waiters.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWorkers = 8;
constexpr int kHostsFull = 0xCCC1D, kHostUnknown = 0xCCCA7;

// The lines of a key=value text as a map (the last line of a key wins).
std::map<std::string, std::string> values_of(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

bool has_value(const std::string& text, const std::string& value) {
  for (const auto& [key, v] : values_of(text))
    if (v == value) return true;
  return false;
}

std::string round_text(int worker, int round) {
  return "w" + std::to_string(worker) + "r" + std::to_string(round);
}

// One family of setters: the files it starts from, what worker w does in
// round i (its result), whether the file shows that change, and the results
// other than 0 that the file's state may rightly give.
struct Family {
  const char* name;
  const char* file;
  void (*seed)(const testbed::Root&);
  int (*call)(int worker, int round);
  bool (*holds)(const std::string& text, int worker, int round);
  std::vector<int> allowed;
};

// Trusted hosts: five slots for eight workers, each adding and deleting its
// own address.
void seed_hosts(const testbed::Root& root) {
  std::string text;
  for (int s = 1; s <= 5; ++s) text += "ipAllow" + std::to_string(s) + "=0.0.0.0\n";
  root.write("/etc/netconf", text + "ipFlag=0\nntpFlag=0\n");
}
std::string host_of(int worker) { return "192.0.2." + std::to_string(10 + worker); }
int call_hosts(int worker, int round) {
  std::string address = host_of(worker);
  return round % 2 == 0 ? add_ip_manager(address.data()) : delete_ip_manager(address.c_str());
}
bool holds_hosts(const std::string& text, int worker, int round) {
  return has_value(text, host_of(worker)) == (round % 2 == 0);
}

// Per-bay values: each worker owns one field of one group.
void seed_dev(const testbed::Root& root) { root.write("/etc/ebipa.dev", "version=0\n"); }
std::string dev_value(int worker, int round) {
  switch (worker) {
    case 0: case 1: return "255.255." + std::to_string(256 - (1 << (round % 8))) + ".0";
    case 4: case 5: return round_text(worker, round);
    // The DNS list adds an address and removes the same one next.
    case 7: return "10.7.0." + std::to_string(round / 2 % 250 + 1);
    default: return "10." + std::to_string(worker) + ".0." + std::to_string(round % 250 + 1);
  }
}
int call_dev(int worker, int round) {
  std::string v = dev_value(worker, round);
  int type = worker % 2 == 0 ? EBIPA_DEVICE : EBIPA_INTERCONNECT;
  switch (worker) {
    case 0: case 1: return set_ebipa_net_mask(type, v.c_str());
    case 2: case 3: return set_ebipa_gateway(type, v.c_str());
    case 4: case 5: return set_ebipa_domain(type, v.c_str());
    case 6: return set_ebipa_ntp_server(EBIPA_INTERCONNECT, 1, v.c_str());
    default:
      return round % 2 == 0 ? add_ebipa_dns_server(EBIPA_DEVICE, v.c_str())
                            : remove_ebipa_dns_server(EBIPA_DEVICE, v.c_str());
  }
}
bool holds_dev(const std::string& text, int worker, int round) {
  static const char* const keys[] = {"svbNetMask0", "swmNetMask0", "svbGateway0",
                                     "swmGateway0", "svbDomain0",  "swmDomain0",
                                     "swmFirstNTP0", "svbFirstDNS0"};
  auto values = values_of(text);
  auto it = values.find(keys[worker]);
  if (worker == 7 && round % 2 == 1) return it == values.end();
  return it != values.end() && it->second == dev_value(worker, round);
}

// Script variables: each worker sets and removes a key of its own.
void seed_vars(const testbed::Root& root) { root.write("/etc/vars", ""); }
std::string var_of(int worker) { return "k" + std::to_string(worker); }
int call_vars(int worker, int round) {
  if (round % 3 == 2) return remove_variable(var_of(worker).c_str());
  return set_variable(var_of(worker).c_str(), round_text(worker, round).c_str());
}
bool holds_vars(const std::string& text, int worker, int round) {
  std::string header = "[" + var_of(worker) + "]\n";
  size_t at = text.rfind(header);
  while (at != std::string::npos && at != 0 && text[at - 1] != '\n')
    at = at == 0 ? std::string::npos : text.rfind(header, at - 1);
  if (round % 3 == 2) return at == std::string::npos;
  if (at == std::string::npos) return false;
  size_t value = at + header.size(), end = text.find("\n[", value);
  return text.substr(value, end == std::string::npos ? std::string::npos : end - value) ==
         round_text(worker, round);
}

// VLANs: each worker adds, renames and removes a VLAN of its own.
std::string vlan_default() {
  std::string t = "vlanVersion=0\nvlanEnable=0\nvlanId0=1\nvlanName0=Default\n";
  for (int p = 0; p < 27; ++p) t += "port" + std::to_string(p) + "=1\n";
  return t;
}
void seed_vlan(const testbed::Root& root) {
  root.stand_in("/sbin/vconfig");
  root.write("/ramdisk/vlanconf", vlan_default());
  root.write("/etc/vlanconf", vlan_default());
}
int call_vlan(int worker, int round) {
  int id = 100 + worker;
  std::string name = round_text(worker, round);
  switch (round % 3) {
    case 0: return vln_id_add(id, name.c_str());
    case 1: return vln_id_edit(id, name.c_str());
    default: return vln_id_del(id);
  }
}
bool holds_vlan(const std::string& text, int worker, int round) {
  auto values = values_of(text);
  std::string entry;
  for (const auto& [key, v] : values)
    if (key.rfind("vlanId", 0) == 0 && v == std::to_string(100 + worker)) entry = key.substr(6);
  if (round % 3 == 2) return entry.empty();
  return !entry.empty() && values["vlanName" + entry] == round_text(worker, round);
}

// Bay IPv6 settings: a writer of the device half, one of the interconnect
// half, and six that convert the file, keeping both halves.
void seed_v6(const testbed::Root& root) {
  std::string t = "version=0\n";
  for (const char* prefix : {"svb", "swm"}) {
    int count = prefix[1] == 'v' ? 48 : 8;
    for (int i = 0; i < count; ++i) {
      std::string n = std::to_string(i), p = prefix;
      t += p + "IPv6Enabled" + n + "=0\n" + p + "IPv6Address" + n + "=::/0\n" + p +
           "IPv6Domain" + n + "=\n" + p + "IPv6FirstDNS" + n + "=::\n" + p + "IPv6SecondDNS" +
           n + "=::\n" + p + "IPv6ThirdDNS" + n + "=::\n" + p + "IPv6StaticRouteGateway" + n +
           "=::\n";
    }
  }
  root.write("/etc/ebipav6.conf", t);
}
int call_v6(int worker, int round) {
  if (worker > 1) return fix_ebipav6_config();
  EbipaV6Info info;
  if (int rc = get_ebipav6_info(&info)) return rc;
  EbipaV6Bay& bay = worker == 0 ? info.svb[0] : info.swm[0];
  std::string domain = round_text(worker, round);
  std::memset(bay.domain, 0, sizeof bay.domain);
  std::memcpy(bay.domain, domain.data(), domain.size());
  return set_ebipav6(worker == 0 ? EBIPA_DEVICE : EBIPA_INTERCONNECT, &info);
}
bool holds_v6(const std::string& text, int worker, int round) {
  if (worker > 1) return true;
  auto values = values_of(text);
  return values[worker == 0 ? "svbIPv6Domain0" : "swmIPv6Domain0"] == round_text(worker, round);
}

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

const Family kFamilies[] = {
    {"TrustedHosts", "/etc/netconf", seed_hosts, call_hosts, holds_hosts,
     {kHostsFull, kHostUnknown}},
    {"EbipaDevValues", "/etc/ebipa.dev", seed_dev, call_dev, holds_dev, {}},
    {"ScriptVariables", "/etc/vars", seed_vars, call_vars, holds_vars, {}},
    {"Vlans", "/ramdisk/vlanconf", seed_vlan, call_vlan, holds_vlan, {}},
    {"EbipaV6", "/etc/ebipav6.conf", seed_v6, call_v6, holds_v6, {}},
};

// The enclosure daemon stand-in in a process of its own: this test forks
// writers, and a child forked while the stand-in's thread runs in the
// forking process can hang on the sanitizer's allocator lock.
class DaemonProcess {
 public:
  explicit DaemonProcess(const testbed::Root& root) {
    int ready[2], stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(stop[1]);
      {
        testbed::DaemonOptions options;
        options.bays = 48;
        options.record_frames = false;
        // A killed writer may leave half a frame; others must not wait on it.
        options.frame_wait_ms = 50;
        options.write_wait_ms = 50;
        testbed::Daemon daemon(root, options);
        testbed::install_daemon_codes(daemon);
        daemon.on("/dev/enc_req", 99, [](const testbed::Frame& f) {
          ModuleStatusRecord rec{};
          rec.number = f.payload.empty() ? 0 : f.payload[0];
          rec.presence = EM_PRESENCE_PRESENT;
          rec.role = EM_ROLE_ACTIVE;
          rec.redundant = EM_NOT_REDUNDANT;
          std::vector<uint8_t> bytes(sizeof rec);
          std::memcpy(bytes.data(), &rec, sizeof rec);
          return testbed::Reply::with(0, bytes);
        });
        char byte = 'r';
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        while (read(stop[0], &byte, 1) < 0 && errno == EINTR) {
        }
        daemon.stop();
      }
      _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    stop_ = stop[1];
    char byte;
    bool up = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!up) throw std::runtime_error("daemon stand-in");
  }
  ~DaemonProcess() {
    close(stop_);
    int status;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
};

// What one worker reports back.
struct Report {
  int worker = 0, succeeded = 0, lost = 0, refused = 0, refused_code = 0, first_lost = -1;
};

// A scratch module: this module active in its enclosure, root's account,
// stand-ins for the programs the commits run and an instant clock.
struct Module : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};

  void SetUp() override {
    support::require_own_namespaces();
    snaps.publish();
    root.write("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    root.write("/etc/wrexconf", "baudRate=9600\n");
    chmod(root.path("/ramdisk").c_str(), 01777);
    for (const char* p : {"/etc/refreshnet", "/sbin/ifrestart"}) root.stand_in(p);
    root.instant_clock();
  }

  // The names in a settings file's folder that writers made for it: any
  // name holding the file's own, the file itself aside.
  int leftovers(const char* logical) const {
    fs::path file = root.path(logical);
    std::string base = file.filename();
    int n = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
      std::string name = e.path().filename();
      n += name != base && name.find(base) != std::string::npos;
    }
    return n;
  }
};

struct Writers : Module, ::testing::WithParamInterface<Family> {
  void SetUp() override {
    Module::SetUp();
    GetParam().seed(root);
  }
  int leftovers() const { return Module::leftovers(GetParam().file); }
};

// Every worker runs its rounds at once; each call that returned 0 must show
// in the file right after it, and every other result must be one the file's
// state allows.
TEST_P(Writers, EveryReportedChangeIsInTheFile) {
  constexpr int kRounds = 4;
  const Family& family = GetParam();
  int go[2], reports[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(reports), 0);
  std::vector<pid_t> pids;
  for (int w = 0; w < kWorkers; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 1) _exit(1);
      Report r;
      r.worker = w;
      for (int i = 0; i < kRounds; ++i) {
        int rc = family.call(w, i);
        if (rc == 0) {
          ++r.succeeded;
          if (!family.holds(root.read(family.file), w, i)) {
            if (r.lost++ == 0) r.first_lost = i;
          }
        } else if (std::find(family.allowed.begin(), family.allowed.end(), rc) ==
                   family.allowed.end()) {
          if (r.refused++ == 0) r.refused_code = rc;
        }
      }
      _exit(write(reports[1], &r, sizeof r) == sizeof r ? 0 : 1);
    }
    pids.push_back(pid);
  }
  close(reports[1]);
  {
    DaemonProcess daemon(root);
    const std::string start(kWorkers, 'g');  // all start at once
    ASSERT_EQ(write(go[1], start.data(), start.size()), kWorkers);
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  int seen = 0, succeeded = 0;
  for (Report r; read(reports[0], &r, sizeof r) == sizeof r; ++seen) {
    SCOPED_TRACE("worker " + std::to_string(r.worker));
    // Where the file may rightly refuse a change, one worker may see only refusals.
    if (family.allowed.empty()) {
      EXPECT_GT(r.succeeded, 0);
    }
    succeeded += r.succeeded;
    EXPECT_EQ(r.lost, 0) << "first in round " << r.first_lost << " of " << r.succeeded;
    EXPECT_EQ(r.refused, 0) << std::hex << "0x" << r.refused_code;
  }
  EXPECT_EQ(seen, kWorkers);
  EXPECT_GE(succeeded, kWorkers);
  for (int fd : {go[0], go[1], reports[0]}) close(fd);
  EXPECT_EQ(leftovers(), 0);
}

// Writers killed at random moments leave at most one temporary file beside
// the settings file, and the next writer leaves none.
TEST_P(Writers, KilledWritersLeaveAtMostOneTemporaryFile) {
  const Family& family = GetParam();
  DaemonProcess daemon(root);
  std::mt19937 rng(4711);
  for (int kill_round = 0; kill_round < 40; ++kill_round) {
    SCOPED_TRACE(kill_round);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) family.call(0, i);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + rng() % 30000));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_LE(leftovers(), 1);
  }
  // A few rounds, so that at least one of them really rewrites the file.
  EXPECT_EQ(testbed::in_child([&] {
              int failed = 1;
              for (int i = 1000; i < 1006; ++i) failed &= family.call(0, i) != 0;
              return failed;
            }),
            0);
  EXPECT_EQ(leftovers(), 0);
}

// A change whose outcome depends on the file, and a change another process
// makes to the file after the caller looked but before it is let in.
struct Race {
  const char* name;
  const char* file;
  const char* before;
  int (*call)();
  const char* meanwhile;
  int result;
};

std::string slots(const char* a, const char* b, const char* c, const char* d, const char* e) {
  std::string out;
  const char* held[] = {a, b, c, d, e};
  for (int s = 0; s < 5; ++s) out += "ipAllow" + std::to_string(s + 1) + "=" + held[s] + "\n";
  return out + "ipFlag=0\n";
}
std::string vlans(bool with_lab) {
  std::string t = vlan_default();
  return with_lab ? t.insert(t.find("port0"), "vlanId1=100\nvlanName1=Lab\n") : t;
}

const std::string kFree = slots("0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0");
const std::string kFull = slots("10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5");
const std::string kTaken = slots("0.0.0.0", "0.0.0.0", "192.0.2.50", "0.0.0.0", "0.0.0.0");
const std::string kHolding = slots("192.0.2.50", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0");
const std::string kNoLab = vlans(false), kLab = vlans(true);

int add_host() {
  char address[] = "192.0.2.50";
  return add_ip_manager(address);
}

const Race kRaces[] = {
    {"SlotsFilled", "/etc/netconf", kFree.c_str(), add_host, kFull.c_str(), kHostsFull},
    {"HostAdded", "/etc/netconf", kFree.c_str(), add_host, kTaken.c_str(), 0xCCC1E},
    {"HostDeleted", "/etc/netconf", kHolding.c_str(), [] { return delete_ip_manager("192.0.2.50"); },
     kFree.c_str(), kHostUnknown},
    {"VlanAdded", "/ramdisk/vlanconf", kNoLab.c_str(), [] { return vln_id_add(100, "Lab"); },
     kLab.c_str(), 0xCCD4A},
    {"VlanRemoved", "/ramdisk/vlanconf", kLab.c_str(), [] { return vln_id_edit(100, "Ops"); },
     kNoLab.c_str(), 0xCCD47},
    {"VariableRemoved", "/etc/vars", "[k]\nv", [] { return remove_variable("k"); }, "", -1},
};

void PrintTo(const Race& race, std::ostream* out) { *out << race.name; }

struct Races : Module, ::testing::WithParamInterface<Race> {};

// The caller looks at the file, then waits for its turn, which the test
// holds while it changes the file: the change is decided again on the file
// as it is once the caller is let in, and refused with the code for that.
TEST_P(Races, DecidedOnTheFileAsItIsWhenLocked) {
  const Race& race = GetParam();
  root.write(race.file, race.before);
  root.write("/etc/vlanconf", vlan_default());
  DaemonProcess daemon(root);
  root.mkdir("/ramdisk/.conf-turns");
  std::string turn_name;
  for (const char* p = race.file; *p != '\0'; ++p) turn_name += *p == '/' ? "%2F" : std::string(1, *p);
  int turn = open(root.path("/ramdisk/.conf-turns/" + turn_name).c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(turn, 0);
  ASSERT_EQ(flock(turn, LOCK_EX), 0);
  struct stat st;
  ASSERT_EQ(fstat(turn, &st), 0);
  int result[2];
  ASSERT_EQ(pipe(result), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(turn);  // the test's hold, not the child's
    int rc = race.call();
    _exit(write(result[1], &rc, sizeof rc) == sizeof rc ? 0 : 1);
  }
  close(result[1]);
  bool queued = false;
  for (int i = 0; i < 400 && !queued; ++i) {
    queued = support::flock_waiter_present(st.st_ino);
    if (!queued) usleep(5000);
  }
  root.write(race.file, race.meanwhile);
  close(turn);
  int rc = 0;
  EXPECT_EQ(read(result[0], &rc, sizeof rc), static_cast<ssize_t>(sizeof rc));
  close(result[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(queued);
  EXPECT_EQ(rc, race.result) << std::hex << "0x" << rc;
  EXPECT_EQ(root.read(race.file), race.meanwhile);
}

INSTANTIATE_TEST_SUITE_P(Changes, Races, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Another user may open the working copy and hold its lock for ever: its
// writers wait on their turn alone.
TEST_F(Module, VlanWritersWaitOnTheirTurnNotOnTheWorkingCopy) {
  seed_vlan(root);
  int held = open(root.path("/ramdisk/vlanconf").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_EQ(testbed::in_child([] {
              alarm(5);
              return vln_lcd_krel_set(5);
            }),
            0);
  close(held);
  auto values = values_of(root.read("/ramdisk/vlanconf"));
  EXPECT_EQ(values["vlanEnable"], "1");
  EXPECT_EQ(values["vlanId1"], "5");
}

INSTANTIATE_TEST_SUITE_P(Families, Writers, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
