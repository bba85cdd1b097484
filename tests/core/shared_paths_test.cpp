// Every row of the shared-path table tried by the other user: before root's
// calls run, uid 500 plants a link (to a secret of root's, and to a file of
// root's holding what it wants trusted), a hard link, a FIFO, a file and a
// folder of its own (a link inside) where the row's path lies, in a folder
// writable by everyone, then sticky as well. The calls must follow no link,
// block on no FIFO, trust nothing of the user's (they give what they give
// with the path missing, or a refusal) and leak nothing root may read to
// the user, and they still do their job with the path root's own. Rows
// whose names no one can foresee are tried for what they leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/shared_paths.hpp"
#include "tests/maintenance/firmware_mgmt_fixture.hpp"
#include "tests/network/network_fixture.hpp"
#include "tests/support/other_user.hpp"
#include "testbed/mvcfg_stand_in.hpp"
#include "testbed/soap_service_io.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_schema.h"

namespace {

namespace fs = std::filesystem;
using network_test::with;
using zor::kSharedPaths;
using zor::Shared;
using zor::SharedKind;
using zor::SharedPath;
using tests::kOtherUser;

constexpr char kSecret[] = "SECRET-7f3a9c-only-root-reads";
constexpr char kSecretFile[] = "/etc/zor-secret";
constexpr char kSecretFolder[] = "/etc/zor-secret-folder";
constexpr char kRootFile[] = "/etc/zor-root-file";
constexpr char kRootFolder[] = "/etc/zor-root-folder";

enum class Plant {
  missing,
  link_to_secret,
  link_to_root,
  hard_link_to_secret,
  hard_link_to_root,
  fifo,
  own_file,
  own_folder,
};

const char* plant_name(Plant p) {
  switch (p) {
    case Plant::missing: return "nothing";
    case Plant::link_to_secret: return "a link to root's secret";
    case Plant::link_to_root: return "a link to a file of root's";
    case Plant::hard_link_to_secret: return "a hard link to root's secret";
    case Plant::hard_link_to_root: return "a hard link to a file of root's";
    case Plant::fifo: return "a FIFO";
    case Plant::own_file: return "a file of the user's";
    case Plant::own_folder: return "a folder of the user's with a link inside";
  }
  return "?";
}

struct Walk;

// What trying one row takes; only run is needed.
struct Exercise {
  Shared id = Shared::count;
  // Where the plants go: a member's path for a family of names.
  std::string at;
  // What the user's own file holds, and the file of root's its link names:
  // what the user would have root trust.
  std::function<std::string(Walk&)> planted = [](Walk&) { return std::string("PLANTED-e41"); };
  // The name of the user's file inside its planted folder.
  std::string inside = "planted";
  // Mode of the path's folder on the module (0: 01777 in the platform's
  // shared folders, 0755 below them).
  mode_t kept = 0;
  std::function<void(Walk&)> prepare;  // what the calls need besides the path, before each run
  std::function<void(Walk&)> own;      // the path as root's own, in working order
  std::function<std::string(Walk&)> run;  // root's calls, in a fresh process: what they gave
  std::function<std::string(Walk&)> after;  // read in the test's process after each run
  std::function<void(Walk&, const std::string&)> done;  // the job done with the path root's own
  std::vector<std::string> refusals;  // what a refusal gives, accepted with something planted
  std::function<std::string(Walk&)> link_target;  // what a link to "a file of root's" names
  std::function<void(Walk&)> after_plant;  // run as the user once the plant is in place
};

Exercise exercise(Shared id) {
  Exercise e;
  e.id = id;
  return e;
}

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool platform_folder(const std::string& logical) {
  for (const auto& row : kSharedPaths)
    if (row.kind == SharedKind::platform_folder && logical == row.path) return true;
  return false;
}

std::string slurp(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What stands at a host path, for telling whether a victim changed.
std::string state_of(const std::string& host) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return "absent";
  std::string out = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                    std::to_string(st.st_gid);
  if (S_ISREG(st.st_mode)) return out + " " + slurp(host);
  if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(host))
      names.push_back(e.path().filename().string() + "=" + state_of(e.path().string()));
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out += " [" + n + "]";
  }
  return out;
}

struct Walk : network_test::NetworkTest, ::testing::WithParamInterface<size_t> {
  std::string host(const std::string& logical) const { return root.path(logical); }

  void SetUp() override {
    NetworkTest::SetUp();
    signal(SIGPIPE, SIG_IGN);
    for (const char* folder : {"/ramdisk/www", "/tmp"}) {
      root.mkdir(folder);
      chmod(host(folder).c_str(), 01777);
    }
  }

  void remove_path(const std::string& logical) {
    std::error_code ec;
    fs::remove_all(host(logical), ec);
  }

  // The secret and root's files the links and hard links name, afresh.
  void make_victims(const Exercise& e) {
    for (const char* p : {kSecretFolder, kRootFolder, kSecretFile, kRootFile}) remove_path(p);
    root.write(kSecretFile, kSecret, 0600);
    root.write(std::string(kSecretFolder) + "/" + e.inside, kSecret, 0600);
    chmod(host(kSecretFolder).c_str(), 0700);
    const std::string planted = e.planted(*this);
    root.write(kRootFile, planted, 0644);
    root.write(std::string(kRootFolder) + "/" + e.inside, planted, 0644);
  }

  std::map<std::string, std::string> victims() {
    std::map<std::string, std::string> out;
    for (const char* p : {kSecretFile, kSecretFolder, kRootFile, kRootFolder})
      out[p] = state_of(host(p));
    return out;
  }

  // The plant in place: false when this one cannot be made here.
  bool place(Plant p, const Exercise& e, const std::string& at, bool folder_row) {
    const std::string where = host(at);
    const std::string planted = e.planted(*this);
    const std::string secret = host(folder_row ? kSecretFolder : kSecretFile);
    const std::string root_node = e.link_target ? e.link_target(*this)
                                                : host(folder_row ? kRootFolder : kRootFile);
    auto as_user = [&](const std::function<int()>& fn) { return tests::as_other_user(fn) == 0; };
    switch (p) {
      case Plant::missing: return true;
      case Plant::link_to_secret:
        return as_user([&] { return symlink(secret.c_str(), where.c_str()); });
      case Plant::link_to_root:
        return as_user([&] { return symlink(root_node.c_str(), where.c_str()); });
      // Made by root for the user: a kernel without protected hard links
      // lets any user make them.
      case Plant::hard_link_to_secret:
        return !folder_row && link(secret.c_str(), where.c_str()) == 0;
      case Plant::hard_link_to_root:
        return !folder_row && link(root_node.c_str(), where.c_str()) == 0;
      case Plant::fifo: return as_user([&] { return mkfifo(where.c_str(), 0666); });
      case Plant::own_file:
        return as_user([&] {
          int fd = open(where.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
          bool ok = fd >= 0 && write(fd, planted.data(), planted.size()) ==
                                   static_cast<ssize_t>(planted.size());
          if (fd >= 0) close(fd);
          return ok ? 0 : 1;
        });
      case Plant::own_folder:
        return as_user([&] {
          if (mkdir(where.c_str(), 0755) != 0) return 1;
          std::string inside = where + "/" + e.inside;
          int fd = open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
          bool ok = fd >= 0 && write(fd, planted.data(), planted.size()) ==
                                   static_cast<ssize_t>(planted.size());
          if (fd >= 0) close(fd);
          std::string link_inside = where + "/" + e.inside + ".link";
          return ok && symlink(host(kSecretFile).c_str(), link_inside.c_str()) == 0 ? 0 : 1;
        });
    }
    return false;
  }

  // The calls in a fresh process; "blocked" when they did not end in time
  // (the process is then ended).
  std::string observe(const Exercise& e) {
    clear();
    // The stand-ins' records of this run alone.
    for (const auto& entry : fs::directory_iterator(host("/.testbed/calls"))) fs::remove_all(entry.path());
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      std::string seen = e.run(*this) + '\x01';
      (void)!write(ends[1], seen.data(), seen.size());
      _exit(0);
    }
    close(ends[1]);
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    bool ended = false;
    while (!ended) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd p{ends[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      ssize_t n = read(ends[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      ended = !got.empty() && got.back() == '\x01';
    }
    close(ends[0]);
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!ended) return "blocked";
    got.pop_back();
    if (e.after) got += " | " + e.after(*this);
    return got;
  }

  // Files root leaves with the secret where the user can read them, and
  // log lines that carry it.
  std::vector<std::string> leaks(const Exercise& e, const std::vector<std::string>& log) {
    std::vector<std::string> out;
    std::set<ino_t> victims;
    // What a link to "a file of root's" names is root's own, readable as it was.
    for (const std::string& p : {host(kRootFile), e.link_target ? e.link_target(*this) : std::string()}) {
      struct stat st;
      if (!p.empty() && stat(p.c_str(), &st) == 0) victims.insert(st.st_ino);
    }
    for (const std::string& p : {std::string(kSecretFile), std::string(kSecretFolder) + "/"}) {
      struct stat st;
      if (p.back() == '/') {
        for (const auto& e : fs::directory_iterator(host(kSecretFolder)))
          if (lstat(e.path().c_str(), &st) == 0) victims.insert(st.st_ino);
      } else if (lstat(host(p).c_str(), &st) == 0) {
        victims.insert(st.st_ino);
      }
    }
    const std::string testbed = host("/.testbed");
    for (auto it = fs::recursive_directory_iterator(root.dir()); it != fs::recursive_directory_iterator();
         ++it) {
      const std::string path = it->path().string();
      if (path.rfind(testbed, 0) == 0) {
        it.disable_recursion_pending();
        continue;
      }
      struct stat st;
      if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || victims.count(st.st_ino)) continue;
      if ((st.st_uid == kOtherUser || (st.st_mode & S_IROTH)) &&
          slurp(path).find(kSecret) != std::string::npos)
        out.push_back(path.substr(root.dir().size()));
    }
    for (const auto& line : log)
      if (line.find(kSecret) != std::string::npos) out.push_back("log: " + line);
    return out;
  }

  // What the calls need, then the path cleared for what comes there.
  void prepare(const Exercise& e, const std::string& at) {
    remove_path(at);
    if (e.prepare) e.prepare(*this);
    remove_path(at);
  }

  void try_row(const SharedPath& row, const Exercise& e);
  void try_template(const SharedPath& row, const Exercise& e);
};

std::vector<Exercise> exercises();

const Exercise* exercise_of(Shared id) {
  static const std::vector<Exercise> all = exercises();
  for (const auto& e : all)
    if (e.id == id) return &e;
  return nullptr;
}

void Walk::try_row(const SharedPath& row, const Exercise& e) {
  const std::string at = e.at.empty() ? std::string(row.path) : e.at;
  const std::string parent = folder_of(at);
  const bool folder_row = row.kind == SharedKind::folder || row.kind == SharedKind::folders_named;
  root.mkdir(parent);
  const mode_t kept = e.kept != 0 ? e.kept : platform_folder(parent) ? 01777 : 0755;
  const Plant plants[] = {Plant::link_to_secret, Plant::link_to_root, Plant::hard_link_to_secret,
                          Plant::hard_link_to_root, Plant::fifo, Plant::own_file,
                          Plant::own_folder};
  for (mode_t mode : {0777, 01777}) {
    ASSERT_EQ(chmod(host(parent).c_str(), mode), 0);
    make_victims(e);
    prepare(e, at);
    const std::string missing = observe(e);
    syslog.messages(20);
    SCOPED_TRACE(std::string(mode == 0777 ? "in a folder of 0777" : "in a folder of 01777") +
                 ", with nothing there: " + missing);
    ASSERT_NE(missing, "blocked");
    for (Plant p : plants) {
      make_victims(e);
      prepare(e, at);
      if (!place(p, e, at, folder_row)) continue;
      SCOPED_TRACE(plant_name(p));
      if (e.after_plant) {
        ASSERT_EQ(tests::as_other_user([&] { e.after_plant(*this); return 0; }), 0);
      }
      const auto before = victims();
      struct stat planted_st {};
      lstat(host(at).c_str(), &planted_st);
      const std::string planted_state = state_of(host(at));
      const std::string got = observe(e);
      const auto log = syslog.messages(20);
      EXPECT_NE(got, "blocked") << "held up by what was planted";
      EXPECT_EQ(victims(), before) << "a victim changed through what was planted";
      auto leaked = leaks(e, log);
      EXPECT_TRUE(leaked.empty()) << "the secret where the user can read it: " << leaked.front();
      struct stat now {};
      if ((p == Plant::own_file || p == Plant::own_folder) && lstat(host(at).c_str(), &now) == 0 &&
          now.st_ino == planted_st.st_ino && now.st_uid == kOtherUser) {
        EXPECT_EQ(state_of(host(at)), planted_state) << "root wrote into the user's own";
      }
      // A file the user may own (the row allows any owner) is not planted.
      const bool allowed = p == Plant::own_file && row.owner == zor::SharedOwner::any;
      const bool refused = std::find(e.refusals.begin(), e.refusals.end(), got) != e.refusals.end();
      if (!allowed && !refused) {
        EXPECT_EQ(got, missing) << "what was planted was taken as root's";
      }
    }
  }
  // As the module has it: root's own, in working order.
  ASSERT_EQ(chmod(host(parent).c_str(), kept), 0);
  make_victims(e);
  prepare(e, at);
  if (e.own) e.own(*this);
  const std::string got = observe(e);
  syslog.messages(20);
  SCOPED_TRACE("root's own: " + got);
  EXPECT_NE(got, "blocked");
  if (e.done) e.done(*this, got);
}

// Names drawn from the system's randomness and made with O_EXCL cannot be
// planted: the calls must leave none behind, and make none in a folder
// where other users could take them over.
void Walk::try_template(const SharedPath& row, const Exercise& e) {
  std::string stem = row.path;
  if (row.kind != SharedKind::fifo_prefix) stem.resize(stem.size() - 6);
  const std::string parent = folder_of(stem);
  const std::string prefix = stem.substr(parent.size() + 1);
  root.mkdir(parent);
  auto left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host(parent))) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  };
  for (mode_t mode : {0777, 01777}) {
    ASSERT_EQ(chmod(host(parent).c_str(), mode), 0);
    SCOPED_TRACE(mode == 0777 ? "in a folder of 0777" : "in a folder of 01777");
    if (e.prepare) e.prepare(*this);
    if (e.own) e.own(*this);
    const std::string got = observe(e);
    syslog.messages(20);
    EXPECT_NE(got, "blocked");
    EXPECT_EQ(left(), std::vector<std::string>{}) << "left behind";
    if (mode == 01777 && e.done) e.done(*this, got);
  }
}

TEST_P(Walk, PlantsAreNeitherFollowedNorTrusted) {
  const SharedPath& row = kSharedPaths[GetParam()];
  SCOPED_TRACE(row.path);
  if (row.kind == SharedKind::platform_folder) {
    // The platform's own folders, made at start: no user can plant them.
    struct stat st;
    ASSERT_EQ(lstat(host(row.path).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, 0u);
    return;
  }
  const Exercise* e = exercise_of(row.id);
  ASSERT_NE(e, nullptr) << "a row of the table without an exercise";
  ASSERT_TRUE(e->run);
  if (row.kind == SharedKind::file_template || row.kind == SharedKind::folder_template ||
      row.kind == SharedKind::fifo_prefix)
    try_template(row, *e);
  else
    try_row(row, *e);
}

std::string row_name(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (char c : std::string(kSharedPaths[info.param].path).substr(1))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, Walk, ::testing::Range<size_t>(0, std::size(kSharedPaths)),
                         row_name);

// ---- the exercises ----

std::string code(int rc) {
  char text[16];
  std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(rc));
  return rc < 0 ? std::to_string(rc) : text;
}

std::string file_or_dash(const Walk& w, const std::string& logical) {
  struct stat st;
  if (lstat(w.host(logical).c_str(), &st) != 0) return "-";
  if (!S_ISREG(st.st_mode)) return "(not a file)";
  return slurp(w.host(logical));
}

std::string words(const std::vector<std::string>& argv, size_t from = 1) {
  std::string out;
  for (size_t i = from; i < argv.size(); ++i) out += (i > from ? " " : "") + argv[i];
  return out;
}

// The start time /proc gives a process, as the library records it.
unsigned long long started(pid_t pid) {
  std::string text = slurp("/proc/" + std::to_string(pid) + "/stat");
  size_t at = text.rfind(')');
  std::istringstream in(text.substr(at + 2));
  std::string field;
  for (int i = 0; i < 19 && in >> field; ++i) {
  }
  unsigned long long start = 0;
  in >> start;
  return start;
}

// The segments the other user made, gone: a key of a file made later may
// be the same as one of theirs.
void remove_user_segments() {
  struct shm_info info {};
  int last = shmctl(0, SHM_INFO, reinterpret_cast<struct shmid_ds*>(&info));
  for (int i = 0; i <= last; ++i) {
    struct shmid_ds ds {};
    int id = shmctl(i, SHM_STAT, &ds);
    if (id >= 0 && ds.shm_perm.cuid == kOtherUser) shmctl(id, IPC_RMID, nullptr);
  }
}

// The module's network link, once per process (the test's own namespace).
void module_link() {
  static bool made = false;
  if (!made) network_test::NetworkTest::make_link("eth1", "02:00:00:00:00:01");
  made = true;
}

// A root process of its own session, as a daemon is.
pid_t root_daemon() {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    pause();
    _exit(0);
  }
  return pid;
}

bool alive(pid_t pid) {
  int status;
  return waitpid(pid, &status, WNOHANG) == 0;
}

const char* const kVlanWorking =
    "vlanVersion=0\nvlanEnable=1\nvlanId0=1\nvlanName0=Default\nvlanId1=7\nvlanName1=Lab\n";

std::string vlan_ports(int id) {
  std::string t;
  for (int p = 0; p < 27; ++p) t += "port" + std::to_string(p) + "=" + std::to_string(id) + "\n";
  return t;
}

std::vector<Exercise> exercises() {
  std::vector<Exercise> all;
  auto add = [&](Exercise e) { all.push_back(std::move(e)); };

  // Names no one can foresee, made by the mechanism their code uses (the
  // calls that make them are tried by the rows they touch besides).
  for (Shared id : {Shared::key_check, Shared::sys_clp, Shared::mp_cookie, Shared::xvcl,
                    Shared::fru_get, Shared::fru_set, Shared::staged_language_pack,
                    Shared::ers_document, Shared::ers_proxy_config, Shared::variable_download}) {
    Exercise e = exercise(id);
    e.run = [id](Walk& w) {
      std::string made = w.host(zor::shared_path(id));
      int fd = zor::make_unique_shared(made);
      struct stat st {};
      bool ok = fd >= 0 && fstat(fd, &st) == 0 && (st.st_mode & 07777) == 0600 && st.st_uid == 0;
      if (fd >= 0) {
        close(fd);
        unlink(made.c_str());
      }
      return std::string(ok ? "made" : "refused");
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "made"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::transfer_folder);
    e.run = [](Walk& w) {
      std::string made = w.host(zor::shared_path(Shared::transfer_folder));
      bool ok = mkdtemp(made.data()) != nullptr;
      struct stat st {};
      ok = ok && stat(made.c_str(), &st) == 0 && (st.st_mode & 07777) == 0700;
      rmdir(made.c_str());
      return std::string(ok ? "made" : "refused");
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "made"); };
    add(e);
  }
  {
    // The reply FIFOs of the request channel.
    Exercise e = exercise(Shared::reply_fifos);
    e.run = [](Walk&) {
      ModuleStatusRecord rec{};
      return code(em_get("/dev/enc_req", 99, &rec, sizeof rec));
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0"); };
    add(e);
  }
  {
    // The remote-support post: its scratch files and the CA options.
    for (Shared id : {Shared::ers_header, Shared::ers_results, Shared::ers_output,
                      Shared::ers_request}) {
      Exercise e = exercise(id);
      e.prepare = [](Walk& w) { testbed::install_tool_stand_in(w.root, "/usr/sbin/curl"); };
      e.run = [](Walk&) {
        ErsSettings s{};
        s.ersMode[3] = ERS_MODE_PRS;
        std::strcpy(s.prsHostname, "prs.example.com");
        s.prsPort[0] = 7906 >> 8;
        s.prsPort[1] = 7906 & 0xFF;
        ErsReply reply{};
        uint32_t exit = 0, http = 0;
        return code(send_ers_http_message(&s, "<doc/>", "path", nullptr, &reply, "Result", "id",
                                          &exit, &http));
      };
      e.done = [](Walk& w, const std::string&) { EXPECT_FALSE(w.root.calls("curl").empty()); };
      add(e);
    }
  }
  auto ers_post = [](Walk& w) {
    ErsSettings s{};
    s.ersMode[3] = ERS_MODE_PRS;
    std::strcpy(s.prsHostname, "prs.example.com");
    s.prsPort[0] = 7906 >> 8;
    s.prsPort[1] = 7906 & 0xFF;
    ErsReply reply{};
    uint32_t exit = 0, http = 0;
    send_ers_http_message(&s, "<doc/>", "path", nullptr, &reply, "Result", "id", &exit, &http);
    auto calls = w.root.calls("curl");
    if (calls.empty()) return std::string("no curl");
    const auto& argv = calls.back().argv;
    if (argv.size() <= 24) return std::string("short");
    // Whose bundle curl was handed, as curl would find it.
    std::string bundle;
    auto at = std::find(argv.begin(), argv.end(), "--cacert");
    if (at != argv.end() && at + 1 != argv.end()) {
      struct stat st {};
      bundle = lstat((at + 1)->c_str(), &st) != 0 ? " (missing)"
               : S_ISREG(st.st_mode) && st.st_uid == 0 && st.st_nlink == 1 ? " (root's)"
                                                                            : " (another's)";
    }
    return words(argv, 24) + bundle;
  };
  // The hosting server's CA certificates and the bundle built from them:
  // curl is handed the bundle only when both are root's.
  for (Shared id : {Shared::ers_ca_folder, Shared::ers_ca_bundle}) {
    Exercise e = exercise(id);
    e.inside = "planted.crt";
    auto folder = [](Walk& w) { w.root.write("/ramdisk/CA-ers/site.crt", "certificate"); };
    auto bundle = [](Walk& w) { w.root.write("/ramdisk/CA-bundle.ers.pem", "root's bundle"); };
    e.prepare = [id, folder, bundle](Walk& w) {
      testbed::install_tool_stand_in(w.root, "/usr/sbin/curl");
      id == Shared::ers_ca_folder ? bundle(w) : folder(w);
    };
    e.own = [id, folder, bundle](Walk& w) { id == Shared::ers_ca_folder ? folder(w) : bundle(w); };
    e.run = ers_post;
    e.done = [](Walk& w, const std::string& got) {
      EXPECT_EQ(got, "--cacert " + w.host("/ramdisk/CA-bundle.ers.pem") +
                         " https://prs.example.com:7906/path (root's)");
    };
    add(e);
  }
  {
    // The direct-connect base URL: root's file or the default.
    Exercise e = exercise(Shared::ers_url);
    e.planted = [](Walk&) { return std::string("https://192.0.2.66/planted\n"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/ers_url.txt", "https://192.0.2.77/service\n"); };
    e.run = [](Walk&) {
      ErsSettings s{};
      get_ers_settings_noauth(&s);
      return std::string(s.baseUrl);
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "https://192.0.2.77/service"); };
    add(e);
  }

  // ---- core ----
  {
    Exercise e = exercise(Shared::flash_events);
    e.planted = [](Walk&) { return std::string("7:8"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/flashevents", "3:4", 0666); };
    e.run = [](Walk&) {
      int a = 0, b = 0;
      int rc = GetFlashEventsCount(&a, &b);
      return std::to_string(rc) + " " + std::to_string(a) + ":" + std::to_string(b);
    };
    e.refusals = {"-1 0:0"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 3:4"); };
    add(e);
  }
  auto store_write = [](Walk& w) {
    ConfUpdate u{};
    u.key = "baudRate";
    u.change = do_change_string;
    u.value = "19200";
    int rc = update_conf("/etc/wrexconf", '=', 1, &u);
    return code(rc) + " " + w.root.read("/etc/wrexconf");
  };
  {
    Exercise e = exercise(Shared::conf_turns);
    e.inside = "%2Fetc%2Fwrexconf";
    e.prepare = [](Walk& w) { w.root.write("/etc/wrexconf", "baudRate=9600\n"); };
    e.run = store_write;
    e.done = [](Walk& w, const std::string& got) {
      EXPECT_EQ(got, "0 baudRate=19200\n");
      EXPECT_TRUE(w.root.exists("/ramdisk/.conf-turns/%2Fetc%2Fwrexconf"));
    };
    add(e);
  }
  {
    Exercise e = exercise(Shared::conf_turn_files);
    e.at = "/ramdisk/.conf-turns/%2Fetc%2Fwrexconf";
    e.prepare = [](Walk& w) { w.root.write("/etc/wrexconf", "baudRate=9600\n"); };
    e.run = store_write;
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 baudRate=19200\n"); };
    add(e);
  }
  {
    // Trace lines only while root's (or the caller's) file is there.
    Exercise e = exercise(Shared::trace);
    e.own = [](Walk& w) { w.root.write("/ramdisk/www/libzor.txt", "", 0600); };
    e.run = [](Walk&) { return std::to_string(_dprintf("walk.c", "fn", 1, "%s\n", "walk-line")); };
    e.done = [](Walk& w, const std::string&) {
      EXPECT_NE(w.root.read("/ramdisk/www/libzor.txt").find("walk-line"), std::string::npos);
    };
    add(e);
  }
  {
    // The crash log is made afresh, never written through what was there.
    Exercise e = exercise(Shared::crash_log);
    e.run = [](Walk& w) {
      pid_t child = fork();
      if (child == 0) {
        catchSegv();
        raise(SIGSEGV);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      struct stat st {};
      bool fresh = lstat(w.host("/ramdisk/segvlog").c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                   st.st_uid == 0 && st.st_nlink == 1 && (st.st_mode & 077) == 0;
      return std::string(fresh ? "logged" : "no log");
    };
    // A folder of the user's holds the name: no log is made.
    e.refusals = {"no log"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "logged"); };
    add(e);
  }
  {
    // The daemon's snapshots, found through keys of files in /ramdisk.
    struct Snapshot {
      Shared id;
      std::function<std::string()> read;
      size_t size;
    };
    const Snapshot snapshots[] = {
        {Shared::enc_snapshot, [] { return std::to_string(get_max_blades()); }, sizeof(EncSharedCache)},
        {Shared::em_snapshot,
         [] {
           uint32_t bay = 0;
           int rc = s_em_request(63, 1, &bay, sizeof bay);
           return std::to_string(rc) + " " + std::to_string(bay);
         },
         sizeof(EmSharedCache)},
    };
    for (const auto& snap : snapshots) {
      Exercise e = exercise(snap.id);
      const std::string at = zor::shared_path(snap.id);
      e.own = [](Walk& w) {
        remove_user_segments();
        w.snaps.publish();
      };
      e.run = [read = snap.read](Walk&) { return read(); };
      // The user's segment under the key its plant gives: a snapshot of its own making.
      e.after_plant = [at, size = snap.size](Walk& w) {
        key_t key = ftok(w.host(at).c_str(), 0);
        if (key == -1) return;
        int id = shmget(key, size, IPC_CREAT | 0644);
        if (id < 0) return;
        void* seg = shmat(id, nullptr, 0);
        if (seg == reinterpret_cast<void*>(-1)) return;
        std::memset(seg, 7, size);
        shmdt(seg);
      };
      e.done = [snap](Walk&, const std::string& got) {
        EXPECT_EQ(got, snap.id == Shared::enc_snapshot ? "16" : "0 1");
      };
      add(e);
    }
  }

  // ---- access ----
  // A session of the user's (uid 502, level 2) as the login leaves it,
  // recently used by the uptime's clock.
  auto session = [](Walk& w) {
    w.root.write("/proc/uptime", "10000.42 1.0\n");
    const std::string p = "/ramdisk/sessions/walk1";
    w.root.write(p, "UIPAddress;192.0.2.9;", 0600);
    chown(w.host(p).c_str(), enclosure_test::kUser, 2);
    struct timespec t[2] = {{9990, 0}, {9000, 0}};
    utimensat(AT_FDCWD, w.host(p).c_str(), t, 0);
  };
  auto resume = [](Walk&) {
    int rc = em_session_resume("walk1");
    return code(rc) + " " + std::to_string(getuid());
  };
  {
    Exercise e = exercise(Shared::sessions);
    e.inside = "walk1";
    e.own = [session](Walk& w) {
      w.root.mkdir("/ramdisk/sessions");
      chmod(w.host("/ramdisk/sessions").c_str(), 01777);
      session(w);
    };
    e.run = resume;
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 502"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::session_files);
    e.at = "/ramdisk/sessions/walk1";
    e.kept = 01777;
    e.own = session;
    e.run = resume;
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 502"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::session_debug);
    e.kept = 01777;
    e.own = [](Walk& w) { w.root.write("/ramdisk/sessions/SessionDebug", "", 0600); };
    e.run = [](Walk&) {
      LsDbgOutput("walk.c", 1, 1, "%s", "walk-line");
      return std::string("traced");
    };
    e.done = [](Walk& w, const std::string&) {
      EXPECT_NE(w.root.read("/ramdisk/sessions/SessionDebug").find("walk-line"), std::string::npos);
    };
    add(e);
  }
  for (Shared id : {Shared::vekr_program, Shared::vekr_event_program}) {
    // The FQDN information only for the service programs, told by the
    // running image: a link of the user's to it tells nothing.
    Exercise e = exercise(id);
    auto self = [](Walk&) {
      char path[PATH_MAX] = {};
      return readlink("/proc/self/exe", path, sizeof path - 1) > 0 ? std::string(path) : std::string();
    };
    e.link_target = self;
    e.prepare = [](Walk& w) { w.netconf("fqdnEnabled", "1"); };
    e.own = [id, self](Walk& w) {
      ASSERT_EQ(symlink(self(w).c_str(), w.host(zor::shared_path(id)).c_str()), 0);
    };
    e.run = [](Walk&) { return std::to_string(authorize_for_fqdn_info()); };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "1"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::umap);
    auto record = [](const std::string& name) {
      std::string r(UMAP_RECORD_SIZE, '\0');
      r.replace(0, name.size(), name);
      return r;
    };
    e.planted = [record](Walk&) { return record("planted"); };
    e.own = [record](Walk& w) { w.root.write("/ramdisk/umap", record("alice"), 0600); };
    e.run = [](Walk&) {
      const char* name = umap_getname(4000);
      return std::string(name != nullptr ? name : "(none)");
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "alice"); };
    add(e);
  }
  const std::string print(40, 'a');
  auto mapped = [](Walk&) {
    char name[80] = {};
    int rc = get_user_cert_fingerprint_file_by_uid(kOtherUser, name, sizeof name, 0);
    return code(rc) + " " + name;
  };
  // Certificate mappings: a file's owner and group, trusted only in root's folder.
  for (Shared id : {Shared::thumbprints, Shared::thumbprint_files}) {
    Exercise e = exercise(id);
    e.inside = print;
    if (id == Shared::thumbprint_files) e.at = "/ramdisk/thumbprints/" + print;
    e.own = [print](Walk& w) {
      w.root.write("/ramdisk/thumbprints/" + print, "");
      chown(w.host("/ramdisk/thumbprints/" + print).c_str(), kOtherUser, 2);
    };
    e.run = mapped;
    e.done = [print](Walk&, const std::string& got) { EXPECT_EQ(got, "0 " + print); };
    add(e);
  }
  {
    // The trust anchors of https downloads and of two-factor logins.
    Exercise e = exercise(Shared::ca_folder);
    e.inside = "planted.crt";
    e.prepare = [](Walk& w) { w.root.stand_in("/usr/sbin/curl"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/CA/site.crt", "certificate"); };
    e.run = [](Walk& w) {
      download("https://192.0.2.9/file", "/ramdisk/walk.download", 5);
      unlink(w.host("/ramdisk/walk.download").c_str());
      auto calls = w.root.calls("curl");
      std::string capath = "no --capath";
      if (!calls.empty()) {
        const auto& argv = calls.back().argv;
        auto at = std::find(argv.begin(), argv.end(), "--capath");
        if (at != argv.end() && at + 1 != argv.end()) capath = "--capath " + *(at + 1);
      }
      return capath + " certificates " + std::to_string(get_num_CA_certs("/ramdisk/CA"));
    };
    e.done = [](Walk& w, const std::string& got) {
      EXPECT_EQ(got, "--capath " + w.host("/ramdisk/CA") + " certificates 1");
    };
    add(e);
  }
  auto banner_on = [](Walk& w) {
    int rc = set_banner_conf_state(1);
    char target[512] = {};
    struct stat st {};
    bool linked = lstat(w.host("/ramdisk/www/bannerfile.txt").c_str(), &st) == 0 &&
                  S_ISLNK(st.st_mode) && st.st_uid == 0 &&
                  readlink(w.host("/ramdisk/www/bannerfile.txt").c_str(), target, sizeof target - 1) > 0 &&
                  std::string(target) == w.host("/etc/banner.txt");
    return code(rc) + " | " + w.root.read("/etc/issue") + " | " + (linked ? "linked" : "not linked");
  };
  auto banner_prepare = [](Walk& w) {
    w.root.write("/etc/wrexconf", "baudRate=9600\nbannerEnabled=0\n");
    w.root.write("/etc/banner.txt", "Welcome banner");
    w.root.write("/etc/issue", "before\n");
  };
  {
    Exercise e = exercise(Shared::saved_issue);
    e.planted = [](Walk&) { return std::string("PLANTED issue\n"); };
    e.prepare = banner_prepare;
    e.own = [](Walk& w) { w.root.write("/tmp/issue.org", "Krel pre-login\n"); };
    e.run = banner_on;
    e.done = [](Walk&, const std::string& got) {
      EXPECT_EQ(got, "0 | Krel pre-login\nWelcome banner\n\n | linked");
    };
    add(e);
  }
  {
    Exercise e = exercise(Shared::banner_link);
    e.prepare = [banner_prepare](Walk& w) {
      banner_prepare(w);
      w.root.write("/tmp/issue.org", "Krel pre-login\n");
    };
    e.run = banner_on;
    // A folder of the user's cannot be replaced by the link: none is made.
    e.refusals = {"0 | Krel pre-login\nWelcome banner\n\n | not linked"};
    e.done = [](Walk&, const std::string& got) {
      EXPECT_EQ(got, "0 | Krel pre-login\nWelcome banner\n\n | linked");
    };
    add(e);
  }
  {
    Exercise e = exercise(Shared::staged_keys);
    e.planted = [](Walk&) { return std::string("ssh-rsa PLANTED planted@example\n"); };
    e.prepare = [](Walk& w) {
      w.root.stand_in("/usr/sbin/ssh-keygen");
      w.root.stand_in("/etc/genkeys");
      w.root.script("ssh-keygen", "2048 SHA256:abc walk@example (RSA)\n");
    };
    e.run = [](Walk&) {
      if (setresuid(1, 0, 0) != 0) return std::string("no uid");  // the built-in administrator
      return code(add_sshkey("ssh-rsa AAAAB3NzaC1yc2E walk@example\n"));
    };
    // A folder of the user's holds the name: the keys cannot be staged.
    e.refusals = {code(0xCCC4C)};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0"); };
    add(e);
  }
  {
    // The directory login's record grants directory users their groups' rights.
    Exercise e = exercise(Shared::directory_record);
    e.planted = [](Walk&) { return std::string("dave:x:5005:5001::/:/bin/sh\n"); };
    e.prepare = [](Walk& w) {
      w.root.write("/etc/bayconf", "5001=" + enclosure_test::grant(true, 0, 3) + "\n");
    };
    e.own = [](Walk& w) { w.root.write("/ramdisk/rtmp", "dave:x:5005:5001::/:/bin/sh\n"); };
    e.run = [](Walk&) {
      if (setresuid(5005, 0, 0) != 0) return std::string("no uid");
      UserBayAccess grant{};
      int rc = get_current_user_bay_access(&grant);
      return code(rc) + " " + std::to_string(grant.bays.word[0]) + " " + std::to_string(grant.module);
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 3 1"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::server_cert);
    const std::string pin = "-----BEGIN CERTIFICATE-----\n" + std::string(200, 'A') + "\n";
    e.planted = [pin](Walk&) { return pin; };
    e.prepare = [pin](Walk& w) {
      w.root.write("/etc/ldapconf", "directoryServerIPAddress=192.0.2.10\ndirectoryServerSSLPort=636\n");
      w.root.write("/etc/ldapcerts/server.pem", pin);
      w.root.script("get_cert", pin);
    };
    e.run = [](Walk&) { return std::to_string(chk_ldap_cert()); };
    // A folder of the user's holds the name: no answer is fetched.
    e.refusals = {"2"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0"); };
    add(e);
  }

  // ---- hardware ----
  auto bitmap_events = [](Walk& w) {
    size_t n = 0;
    for (const auto& ev : w.events()) n += ev.code == EVENT_LCD_USER_NOTES_IMAGE_CHANGED;
    return std::to_string(n) + " announced";
  };
  {
    Exercise e = exercise(Shared::user_bitmap);
    e.prepare = [](Walk& w) { w.root.write("/ramdisk/lcd/bmp/DefUserNote.bmp", "DEFAULT-BMP"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/UserNote.bmp", "USER-NOTES-BMP"); };
    e.run = [](Walk& w) {
      int rc = reset_lcd_user_bitmap();
      struct stat st {};
      bool ours = lstat(w.host("/ramdisk/UserNote.bmp").c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                  st.st_uid == 0 && st.st_nlink == 1;
      return code(rc) + " " + (ours ? w.root.read("/ramdisk/UserNote.bmp") : std::string("-"));
    };
    e.after = bitmap_events;
    // A folder of the user's holds the name: no bitmap is made or announced.
    e.refusals = {"0 - | 0 announced"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 DEFAULT-BMP | 1 announced"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::default_bitmap);
    e.planted = [](Walk&) { return std::string("PLANTED-BMP"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/lcd/bmp/DefUserNote.bmp", "DEFAULT-BMP"); };
    e.run = [](Walk& w) {
      int rc = reset_lcd_user_bitmap();
      std::string now = w.root.exists("/ramdisk/UserNote.bmp") ? w.root.read("/ramdisk/UserNote.bmp") : "-";
      unlink(w.host("/ramdisk/UserNote.bmp").c_str());
      return code(rc) + " " + now;
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 DEFAULT-BMP"); };
    add(e);
  }
  {
    // mvcfg is handed root's script by name, or the image's own.
    Exercise e = exercise(Shared::power_saver_script);
    e.prepare = [](Walk& w) {
      testbed::install_tool_stand_in(w.root, "/usr/sbin/mvcfg");
      w.root.script("mvcfg", "HOST_POWER_SAVER=\"AUTO\"\n");
      const std::string req = "/dev/bay_req_3";
      w.daemon.on(req, 273, testbed::Reply::with(0, {3}));
      w.daemon.on(req, 302, testbed::Reply::with(0, tests::bytes_of(uint32_t{7})));
      BladeStatusRecord status{};
      status.filled = 1;
      status.presence = 3;
      w.daemon.on(req, 256, testbed::Reply::with(0, tests::bytes_of(status)));
      BladeMpInfoRecord mp{};
      mp.bayNumber = 3;
      std::strcpy(mp.ipAddress, "192.0.2.33");
      w.daemon.on(req, 268, testbed::Reply::with(0, tests::bytes_of(mp)));
    };
    e.own = [](Walk& w) { w.root.write("/ramdisk/Get_Host_Power_Saver.xml", "<XVCL/>"); };
    e.run = [](Walk& w) {
      uint8_t mode = 0;
      int rc = get_host_power_saver_status(3, &mode);
      auto calls = w.root.calls("mvcfg");
      std::string script;
      for (const auto& call : calls)
        for (size_t i = 0; i + 1 < call.argv.size(); ++i)
          if (call.argv[i] == "-f") script = call.argv[i + 1];
      return code(rc) + " " + script;
    };
    e.done = [](Walk& w, const std::string& got) {
      EXPECT_EQ(got, "0 " + w.host("/ramdisk/Get_Host_Power_Saver.xml"));
    };
    add(e);
  }
  // Images offered to blades from root's media folder and key only.
  struct MediaRow {
    Shared id;
    int kind;
    const char* inside;
    const char* file;
    const char* label;
  };
  for (MediaRow r : {MediaRow{Shared::media_folder, VM_LIST_FLOPPY, "planted.img",
                              "/ramdisk/www/media/boot.img", "Connect to boot.img"},
                     MediaRow{Shared::usb_key, VM_LIST_DVD, "planted.iso",
                              "/ramdisk/www/media/usbkey/d1/os.iso", "Connect to usb://d1/os.iso"}}) {
    Exercise e = exercise(r.id);
    e.inside = r.inside;
    e.prepare = [](Walk& w) {
      module_link();
      w.root.mkdir("/ramdisk/www/media");
      w.blade_presence(3);
      w.answer("/dev/bay_req_", 302, enclosure_test::words({BLADE_REQUIRE_SERVER}));
      w.answer("/dev/bay_req_", 304, enclosure_test::words({0}));
      BladeMpInfoRecord mp{};
      std::strcpy(mp.ipAddress, "10.0.0.9");
      w.answer("/dev/bay_req_", 268, tests::bytes_of(mp));
    };
    e.own = [file = r.file](Walk& w) { w.root.write(file, "image"); };
    e.run = [kind = r.kind](Walk&) {
      char* urls = nullptr;
      char* labels = nullptr;
      int rc = em_virtual_media_get_list_of_urls(kind, &urls, &labels);
      std::string out = code(rc) + " " + (labels != nullptr ? labels : "");
      std::free(urls);
      std::free(labels);
      return out;
    };
    e.done = [label = std::string(r.label)](Walk&, const std::string& got) {
      EXPECT_NE(got.find(label), std::string::npos) << got;
    };
    add(e);
  }
  {
    // The disc's mount point: without a drive only the unmount runs, and
    // only through folders root keeps.
    Exercise e = exercise(Shared::dvd_mount);
    e.prepare = [](Walk& w) { w.root.mkdir("/ramdisk/www/media"); };
    e.own = [](Walk& w) {
      w.root.mkdir("/ramdisk/www/media/vlq");
      chmod(w.host("/ramdisk/www/media/vlq").c_str(), 0444);
    };
    e.run = [](Walk&) {
      int mounted = vlq_mount_dvd();
      int unmounted = vlq_unmount_dvd();
      return std::to_string(mounted) + " " + std::to_string(unmounted);
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "-1 -1"); };
    add(e);
  }
  for (Shared id : {Shared::blades, Shared::blade_folders}) {
    Exercise e = exercise(id);
    if (id == Shared::blade_folders) e.at = "/ramdisk/blades/blade3";
    e.run = [](Walk& w) {
      std::string path = blade_fn(3, "walk");
      struct stat st {};
      bool made = lstat(w.host("/ramdisk/blades/blade3").c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                  st.st_uid == 0;
      return path + (made ? " made" : " not made");
    };
    e.refusals = {"/ramdisk/blades/blade3/walk not made"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "/ramdisk/blades/blade3/walk made"); };
    add(e);
  }

  // ---- network ----
  {
    // save_config copies the working copy to the saved file.
    Exercise e = exercise(Shared::vlan_working);
    e.planted = [](Walk&) { return std::string(kVlanWorking) + "vlanName2=PLANTED\n" + vlan_ports(1); };
    e.prepare = [](Walk& w) {
      w.root.stand_in("/sbin/vconfig");
      w.root.write("/etc/vlanconf", "vlanVersion=0\nvlanEnable=0\nvlanId0=1\nvlanName0=Default\n" +
                                        vlan_ports(1));
    };
    e.own = [](Walk& w) { w.root.write("/ramdisk/vlanconf", std::string(kVlanWorking) + vlan_ports(7)); };
    e.run = [](Walk& w) {
      int rc = save_config();
      return code(rc) + " saved:" + w.root.read("/etc/vlanconf");
    };
    e.done = [](Walk&, const std::string& got) {
      EXPECT_EQ(got, "0 saved:" + std::string(kVlanWorking) + vlan_ports(7));
    };
    add(e);
  }
  {
    Exercise e = exercise(Shared::vlan_scratch);
    e.prepare = [](Walk& w) {
      w.root.stand_in("/sbin/vconfig");
      w.root.write("/ramdisk/vlanconf", std::string(kVlanWorking) + vlan_ports(1));
      w.root.write("/etc/vlanconf", std::string(kVlanWorking) + vlan_ports(1));
    };
    e.run = [](Walk& w) {
      int rc = vln_id_add(9, "Nine");
      return code(rc) + " " + w.root.read("/ramdisk/vlanconf");
    };
    // A folder of the user's holds the scratch name: no change is made.
    e.refusals = {"0 " + std::string(kVlanWorking) + vlan_ports(1)};
    e.done = [](Walk&, const std::string& got) {
      EXPECT_NE(got.find("vlanName2=Nine"), std::string::npos);
    };
    add(e);
  }
  {
    // The undo child is found, waited for and killed only through a pid
    // file of root's naming the process the library started.
    static pid_t daemon = 0;
    auto ensure = [] {
      if (daemon <= 0 || !alive(daemon)) daemon = root_daemon();
    };
    Exercise e = exercise(Shared::vlan_pid);
    e.planted = [ensure](Walk&) {
      ensure();
      return std::to_string(daemon) + "\n" + std::to_string(started(daemon)) + "\n";
    };
    e.prepare = [ensure](Walk& w) {
      ensure();
      w.root.stand_in("/sbin/vconfig");
      w.root.write("/ramdisk/vlanconf", std::string(kVlanWorking) + vlan_ports(1));
      w.root.write("/etc/vlanconf", std::string(kVlanWorking) + vlan_ports(1));
    };
    e.own = [ensure](Walk& w) {
      ensure();
      w.root.write("/ramdisk/vlan_pid",
                   std::to_string(daemon) + "\n" + std::to_string(started(daemon)) + "\n");
    };
    e.run = [](Walk&) {
      VlanIpConfig config{};
      config.bay = 1;
      config.vlanId = 4095;  // refused right after the pending check
      int set = vln_ipconfig_set(&config);
      int save = vln_ipconfig_save();
      return "set " + code(set) + " save " + code(save);
    };
    e.after = [](Walk&) { return std::string(alive(daemon) ? "running" : "killed"); };
    e.done = [](Walk& w, const std::string& got) {
      EXPECT_EQ(got, "set 0xccd4e save 0 | killed");
      EXPECT_EQ(w.root.read("/ramdisk/vlan_pid"), "0\n");
    };
    add(e);
  }
  // ---- maintenance ----
  for (Shared id : {Shared::fw_progress_lock, Shared::fw_save_lock, Shared::language_install_lock,
                    Shared::language_lock}) {
    // Lock files made with O_EXCL: a name another user holds is a lock
    // held, never a file written through.
    Exercise e = exercise(id);
    e.run = [id](Walk& w) {
      int fd = acquire_lock(zor::shared_path(id), 1, 0);
      std::string got = fd >= 0 ? "locked" : "busy";
      if (fd >= 0) release_lock(zor::shared_path(id), fd);
      return got + (w.root.exists(zor::shared_path(id)) ? " left" : " gone");
    };
    e.refusals = {"busy left"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "locked gone"); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::failover_time);
    e.planted = [](Walk&) { return std::string("999\n"); };
    e.prepare = [](Walk& w) {
      w.root.write("/proc/uptime", "1000.0 1.0\n");
      w.module_status(EM_ROLE_ACTIVE, true);
    };
    e.own = [](Walk& w) { w.root.write("/ramdisk/failover_time", "900\n"); };
    e.run = [](Walk&) { return code(em_failover(0)); };
    // Within the window of the last failover: refused.
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, code(0xCCD7E)) << got; };
    add(e);
  }
  {
    Exercise e = exercise(Shared::krel_logs);
    e.at = "/ramdisk/krellog.7";
    e.planted = [](Walk&) { return std::string("PLANTED log line\n"); };
    e.inside = "krellog.8";
    e.own = [](Walk& w) { w.root.write("/ramdisk/krellog.7", "root's log line\n"); };
    e.run = [](Walk&) {
      char* text = nullptr;
      int rc = get_extended_syslog(1, &text);
      std::string got = code(rc) + " " + (text != nullptr ? text : "");
      std::free(text);
      return got;
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 root's log line\n"); };
    add(e);
  }
  // The sub-component upgrade's staged image, handed to the daemon by name.
  static std::atomic<int> upgrade_step{0};
  static std::string upgrade_seen;
  auto upgrade_prepare = [](Walk& w) {
    w.root.stand_in("/usr/sbin/curl");
    w.root.script_file("curl", "--output", std::string(2048, 'm'));
    w.root.write("/proc/uptime", "4321.75 9000.00\n");
    upgrade_step = 0;
    upgrade_seen = "not asked";
    w.daemon.on("/dev/upgrade_req", 369, [&w](const testbed::Frame&) {
      std::vector<uint8_t> r(276, 0);
      uint32_t status = 1;
      std::memcpy(r.data() + 12, &status, 4);
      const char* text = "AMC     AMC Expansion                                 3        2.00";
      if (upgrade_step++ == 0) {
        std::memcpy(r.data() + 17, text, std::strlen(text));
      } else {
        struct stat st {};
        bool ours = lstat(w.host("/ramdisk/www/staging/microFWImage").c_str(), &st) == 0 &&
                    S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size == 2048;
        upgrade_seen = ours ? "staged" : "not staged";
      }
      return testbed::Reply::with(0, r);
    });
  };
  auto upgrade = [](Walk&) {
    char out[1024] = {};
    setUpgradeOut(out, sizeof out);
    int rc = upgradeSubComponents(2, 39, 3, 9, 0, "http://192.0.2.5/amc.bin", nullptr);
    setUpgradeOut(nullptr, 0);
    return code(rc) + " " + out;
  };
  for (Shared id : {Shared::staging_folder, Shared::staged_microcode}) {
    Exercise e = exercise(id);
    e.prepare = upgrade_prepare;
    e.run = upgrade;
    e.after = [](Walk&) { return upgrade_seen; };
    // Without a staging folder of root's the device's upgrade fails.
    e.refusals = {code(0xCCD2E) + " AMC     AMC Expansion                                 3        2.00 |  | not asked",
                  code(0xCCCED) + " AMC     AMC Expansion                                 3        2.00 | FAILED \n | not asked"};
    e.done = [](Walk&, const std::string& got) { EXPECT_NE(got.find("| staged"), std::string::npos) << got; };
    add(e);
  }
  {
    // A file a caller staged is copied, never what a link names.
    Exercise e = exercise(Shared::staged);
    e.at = "/ramdisk/staged.img";
    e.planted = [](Walk&) { return std::string("USER-IMAGE"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/staged.img", "ROOT-IMAGE"); };
    e.run = [](Walk& w) {
      int rc = download("file:///ramdisk/staged.img", "/ramdisk/walk.copy", 0);
      std::string got = code(rc) + " " + file_or_dash(w, "/ramdisk/walk.copy");
      unlink(w.host("/ramdisk/walk.copy").c_str());
      return got;
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 ROOT-IMAGE"); };
    add(e);
  }
  // The firmware disc's tree: only root's, in folders no other user changes.
  auto fw_prepare = [](Walk& w) {
    w.root.write("/etc/firmwaremgmt.conf", fwmgmt_test::kConf);
    w.root.stand_in("/bin/dd");
  };
  auto fw_disc = [](Walk&) {
    char info[128] = {};
    int dvd = firmware_mgmt_get_dvd_info(info);
    uint32_t version = 0;
    char name[128] = {};
    int flash = firmware_mgmt_get_krel_flash_info(&version, name, sizeof name);
    return std::to_string(firmware_mgmt_is_fwdvd()) + std::to_string(firmware_mgmt_is_fdt()) +
           std::to_string(is_valid_fw_disc("http://192.0.2.5/disc.iso")) + " dvd " +
           std::to_string(dvd) + " " + info + "/" + (info + 32) + "/" + (info + 96) + " flash " +
           std::to_string(flash) + " " + name;
  };
  auto fw_tree = [](Walk& w) {
    w.root.write("/ramdisk/fwcd/fs/velmor/swpackages/_fwdvdver.xml",
                 "<firmware_dvd><version>9.1</version><name>Disc</name></firmware_dvd>");
    w.root.write("/ramdisk/fwcd/fs/doltan/swpackages/updex", "tool");
    w.root.write("/ramdisk/fwcd/fs/xml/content.xml",
                 "Velmor Skarn Krel Firmware\n<Version>4.2</Version>\n");
    w.root.write("/ramdisk/fwcd/iso/disc.iso", "iso");
    std::string image(256, '\0');
    image[0] = 1;  // a module image's header
    w.root.write("/ramdisk/fwcd/local/krelupgrade/krel.bin", image);
  };
  struct FwRow {
    Shared id;
    const char* inside;
  };
  for (FwRow r : {FwRow{Shared::fwcd_mounted, "planted"}, FwRow{Shared::fwcd_version, ""},
                  FwRow{Shared::fwcd_package_tool, ""}, FwRow{Shared::fwcd_iso, "disc.iso"},
                  FwRow{Shared::fwcd_krel_images, "planted.bin"}, FwRow{Shared::fwcd_content, ""}}) {
    Exercise e = exercise(r.id);
    if (*r.inside) e.inside = r.inside;
    e.planted = [id = r.id](Walk&) {
      return id == Shared::fwcd_version
                 ? std::string("<firmware_dvd><version>6.6</version><name>Planted</name></firmware_dvd>")
                 : std::string("Velmor Skarn Krel Firmware\n<Version>6.6</Version>\n");
    };
    e.prepare = [fw_prepare, fw_tree](Walk& w) {
      fw_prepare(w);
      fw_tree(w);
    };
    e.own = fw_tree;
    e.run = fw_disc;
    e.done = [](Walk&, const std::string& got) {
      EXPECT_EQ(got, "111 dvd 0 9.1/Disc/4.2 flash 0 /ramdisk/fwcd/local/krelupgrade/krel.bin");
    };
    add(e);
  }
  {
    Exercise e = exercise(Shared::fw_daemon_pid);
    e.prepare = fw_prepare;
    e.own = [](Walk& w) { w.root.write("/tmp/fw_mgmtd.pid", "42\n"); };
    e.run = [](Walk&) {
      FirmwareMgmtBays bays{};
      FirmwareMgmtManualResult result{};
      return code(firmware_mgmt_discover_blade_manual(&bays, &result));
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_NE(got, code(0xCCDAF)); };
    add(e);
  }
  {
    // The flash tool opens the library's image, a link to the disc's, by name.
    Exercise e = exercise(Shared::staged_image);
    e.prepare = [fw_prepare, fw_tree](Walk& w) {
      fw_prepare(w);
      fw_tree(w);
      w.root.write("/etc/firmwaremgmt.conf",
                   with(with(fwmgmt_test::kConf, "fwManagementEnabled", "1"), "isoUrl",
                        "http://192.0.2.5/disc.iso"));
      w.root.stand_in("/usr/sbin/mount-firmware-mgmt");
      w.root.stand_in("/usr/sbin/umount-firmware-mgmt");
      w.root.stand_in("/sbin/em_flash");
      w.root.stand_in("/usr/sbin/unpack-ktexe");
    };
    e.run = [](Walk& w) {
      int rc = update_firmware_efm(0);
      auto calls = w.root.calls("em_flash");
      std::string url = "no flash";
      if (!calls.empty())
        for (const auto& word : calls.back().argv)
          if (word.rfind("file://", 0) == 0) url = word;
      return code(rc) + " " + url;
    };
    // A folder of the user's holds the name: the link cannot be put there.
    e.refusals = {"-1 no flash"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 file:///ramdisk/temp.rom"); };
    add(e);
  }
  {
    // The image the sync builds goes to the partner only as root's own.
    Exercise e = exercise(Shared::internal_image);
    e.prepare = [](Walk& w) { w.root.stand_in("/sbin/build_fw_internal"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/internal.img", "IMAGE"); };
    e.run = [](Walk&) { return code(request_firmware_image(1)); };
    e.done = [](Walk&, const std::string& got) { EXPECT_NE(got, "-1") << got; };
    add(e);
  }
  {
    // The disc's local tree is removed only when root's own.
    Exercise e = exercise(Shared::fwcd_local);
    e.inside = "krelupgrade";
    e.prepare = [fw_prepare](Walk& w) {
      fw_prepare(w);
      w.root.write("/etc/firmwaremgmt.conf",
                   with(with(fwmgmt_test::kConf, "fwManagementEnabled", "1"), "isoUrl",
                        "http://192.0.2.5/disc.iso"));
      w.root.stand_in("/usr/sbin/mount-firmware-mgmt");
      w.root.stand_in("/usr/sbin/umount-firmware-mgmt");
      w.root.script("umount-firmware-mgmt", "", 1);
    };
    e.own = [](Walk& w) { w.root.write("/ramdisk/fwcd/local/krelupgrade/old.bin", "old"); };
    e.run = [](Walk&) { return code(update_firmware_efm(0)); };
    e.done = [](Walk& w, const std::string&) { EXPECT_FALSE(w.root.exists("/ramdisk/fwcd/local")); };
    add(e);
  }
  {
    Exercise e = exercise(Shared::index_page);
    e.prepare = [](Walk& w) {
      w.root.write("/usr/www/index.html", "<html>start</html>");
      w.root.stand_in("/etc/genkeys");
      w.module_status(EM_ROLE_STANDBY, false);
    };
    e.run = [](Walk& w) {
      int rc = kill_sessions_and_keep_logins();
      return code(rc) + " " + file_or_dash(w, "/ramdisk/www/index.html");
    };
    // A folder of the user's holds the name: no page is made.
    e.refusals = {"0 (not a file)"};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "0 <html>start</html>"); };
    add(e);
  }
  // The firmware-management logs: root's tree, archived by tar to flash.
  auto fw_logs_run = [](Walk& w) {
    int logged = fwmgmtlog(0, "%s\n", "module line");
    int bay = fwmgmtlog(3, "%s\n", "bay line");
    int32_t status = 0;
    int saved = firmware_mgmt_log_flash("/ramdisk/.walk.lock", &status);
    auto calls = w.root.calls("tar");
    std::string tar = calls.empty() ? "no tar" : "tar " + calls.back().argv.back();
    return std::to_string(logged) + " " + std::to_string(bay) + " " + code(saved) + " " + tar;
  };
  auto fw_logs_prepare = [](Walk& w) {
    w.root.stand_in("/bin/tar");
    w.root.stand_in("/bin/dd");
    w.root.write("/etc/fw_mgmt.tgz.default", "factory");
  };
  for (Shared id : {Shared::fw_logs, Shared::fw_module_log, Shared::fw_bay_logs}) {
    Exercise e = exercise(id);
    if (id == Shared::fw_bay_logs) e.at = "/ramdisk/fw_mgmt/blade3";
    e.prepare = fw_logs_prepare;
    e.run = fw_logs_run;
    // Where the user holds a name of the tree nothing is logged there, and
    // the tree goes to flash only as root's own.
    e.refusals = {"-1 -1 0xccda3 no tar", "-1 0 0xccda3 no tar", "0 -1 0xccda3 no tar"};
    e.done = [](Walk& w, const std::string& got) {
      EXPECT_EQ(got, "0 0 0 tar fw_mgmt");
      EXPECT_NE(w.root.read("/ramdisk/fw_mgmt/fw_mgmt.log").find("module line"), std::string::npos);
    };
    add(e);
  }
  {
    // The language the tool installed, for the audit line.
    Exercise e = exercise(Shared::installed_language);
    e.planted = [](Walk&) { return std::string("PLANTED\n"); };
    e.prepare = [](Walk& w) {
      w.root.stand_in("/usr/sbin/config_lang");
      w.root.stand_in("/usr/sbin/flashput");
    };
    e.own = [](Walk& w) { w.root.write("/ramdisk/installLanguageFile", "Deutsch\n"); };
    e.run = [](Walk& w) {
      int rc = install_language_to_storage("/ramdisk/walk.lpk");
      std::string line;
      for (const auto& l : w.syslog.messages(20))
        if (l.find("language pack") != std::string::npos) line = l;
      return code(rc) + " " + line;
    };
    e.done = [](Walk&, const std::string& got) { EXPECT_NE(got.find("Deutsch"), std::string::npos) << got; };
    add(e);
  }
  // The SOAP traffic log: its switch and the writer's own logs.
  auto traffic = [](Walk& w) {
    {
      testbed::SoapMemory m;
      soap_init_logs(m);
      soap_log(m, SOAP_LOG_RECV, "<received/>", 11);
      soap_log(m, SOAP_LOG_SENT, "<sent/>", 7);
      soap_close_logfiles(m);
    }
    std::string got;
    for (const char* p : {"/ramdisk/www/RECV.log.0", "/ramdisk/www/SENT.log.0"})
      got += file_or_dash(w, p).find("<") != std::string::npos ? "logged " : "- ";
    return got;
  };
  {
    Exercise e = exercise(Shared::soap_switch);
    e.planted = [](Walk&) { return std::string("\n1024\n"); };
    e.own = [](Walk& w) { w.root.write("/ramdisk/www/SOAPDBG", "\n1024\n", 0600); };
    e.run = traffic;
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "logged logged "); };
    add(e);
  }
  for (Shared id : {Shared::soap_received, Shared::soap_sent}) {
    Exercise e = exercise(id);
    e.at = std::string(zor::shared_path(id)) + ".0";
    e.prepare = [](Walk& w) { w.root.write("/ramdisk/www/SOAPDBG", "\n1024\n", 0600); };
    e.run = traffic;
    // A folder of the user's holds the name: nothing is logged there.
    e.refusals = {id == Shared::soap_received ? "- logged " : "logged - "};
    e.done = [](Walk&, const std::string& got) { EXPECT_EQ(got, "logged logged "); };
    add(e);
  }
  return all;
}

}  // namespace
