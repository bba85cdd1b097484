// Factory defaults: who may restore them, the steps on a standby and on an
// active module, what the partner is asked, and the results of a module in
// transition, a failed reset program and a failed commit.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace {

using namespace enclosure_test;
using Argv = std::vector<std::string>;

constexpr int kPeerCallFailed = 0xCCC92;

struct FactoryDefaults : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    root.instant_clock();
    root.stand_in("/etc/genkeys");
    root.mkdir("/usr/www");
    root.mkdir("/ramdisk/www");
    root.write("/usr/www/index.html", "<html>start</html>");
    root.write("/etc/ssl/openssl.cnf", "# module configuration\nfips_mode=no\nfips_debug=no\n");
    root.write("/var/log/messages", "old lines\n");
  }
  std::vector<Argv> argvs(const char* name) const {
    std::vector<Argv> out;
    for (auto& c : root.calls(name)) out.push_back(Argv(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
  std::vector<int> codes() {
    std::vector<int> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
  std::vector<std::string> as_admin(const std::function<int()>& fn, int want) {
    return through_root_program(kAdmin, fn, want);
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void wait_for_reboot() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (root.calls("reboot").empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Nothing of the reset ran: no warning, no reset program, no commit.
  void expect_untouched() {
    EXPECT_TRUE(root.calls("wall").empty());
    EXPECT_TRUE(root.calls("config").empty());
    EXPECT_TRUE(root.calls("envput").empty());
    EXPECT_FALSE(root.exists("/etc/nologin"));
  }
};

TEST_F(FactoryDefaults, StandbyResetsWarnsLocksOutAndRestarts) {
  module_status(EM_ROLE_STANDBY, true);  // a partner that must not be asked
  auto lines = as_admin([] { return restore_factory_defaults_intl(0); }, 0);
  auto wall = argvs("wall");
  ASSERT_GE(wall.size(), 2u);
  ASSERT_EQ(wall[0].size(), 6u);
  EXPECT_EQ(wall[0][0], "-p");
  EXPECT_EQ(wall[0][2], "-p");
  EXPECT_EQ(wall[0][3], std::to_string(getpid()));  // the child's parent
  EXPECT_EQ(wall[0][5], "Reset Factory Defaults initiated, logging off in 10 seconds...");
  EXPECT_EQ(wall[1], (Argv{"-k", "12", "-p", wall[0][1], "-p", wall[0][3], "-m",
                           "Reset Factory Defaults in progress, logging off..."}));
  EXPECT_EQ(root.read("/etc/nologin"), "Reset Factory Defaults in progress. Login disabled.\n");
  struct stat st {};
  ASSERT_EQ(stat(root.path("/etc/nologin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(root.read("/ramdisk/www/index.html"), "<html>start</html>");
  EXPECT_EQ(argvs("config"), (std::vector<Argv>{{"-factory"}}));
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-f"}}));
  EXPECT_EQ(argvs("flashput"), (std::vector<Argv>{{"-clear-storage"}}));
  EXPECT_TRUE(has(lines, "Factory defaults restored by admin.")) << ::testing::PrintToString(lines);
  auto c = codes();
  EXPECT_NE(std::find(c.begin(), c.end(), 4643), c.end());
  EXPECT_EQ(root.pauses().front(), 10000);
  wait_for_reboot();
  EXPECT_EQ(root.calls("reboot").size(), 1u);
  EXPECT_TRUE(root.calls("envget").empty());
}

TEST_F(FactoryDefaults, ActiveWithoutPartnerResetsVlansWaitsAndRereadsTheEnvironment) {
  module_status(EM_ROLE_ACTIVE, false);
  auto lines = as_admin([] { return restore_factory_defaults_intl(0); }, 0);
  EXPECT_TRUE(has(lines, "Factory defaults restored by admin")) << ::testing::PrintToString(lines);
  // The factory VLAN configuration is saved before the files are reset.
  auto config = argvs("config");
  ASSERT_FALSE(config.empty());
  EXPECT_EQ(config.back(), (Argv{"-factory"}));
  EXPECT_EQ(std::count(config.begin(), config.end(), Argv{"-factory"}), 1);
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-f"}}));
  EXPECT_EQ(argvs("envget"), (std::vector<Argv>{{"-a"}}));
  auto p = root.pauses();
  auto warned = std::find(p.begin(), p.end(), 10000);
  EXPECT_NE(warned, p.end());
  EXPECT_NE(std::find(warned, p.end(), 20000), p.end());  // the VLANs settle after the warning
  wait_for_reboot();
  EXPECT_EQ(root.calls("reboot").size(), 1u);
}

TEST_F(FactoryDefaults, SystemResetIsNamedSystem) {
  module_status(EM_ROLE_STANDBY, false);
  testbed::SyslogReader log(root);
  EXPECT_EQ(restore_factory_defaults_intl(2), 0);
  EXPECT_TRUE(has(log.messages(), "Factory defaults restored by System."));
}

TEST_F(FactoryDefaults, NothingResetWhenItCannotGoOn) {
  struct Case {
    const char* what;
    uint8_t role;
    bool partner;
    bool qn_mode;
    int want;
  } cases[] = {
      // The partner cannot be reached: the local module stays as it is.
      {"active with partner", EM_ROLE_ACTIVE, true, false, kPeerCallFailed},
      // In transition nothing is reset, and that is reported.
      {"transition", EM_ROLE_TRANSITION, false, false, 0xCCC8C},
      {"no role yet", 0, false, false, 0xCCD7E},
      {"QN mode", EM_ROLE_STANDBY, false, true, 0xCCD3E},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    module_status(c.role, c.partner);
    QnmModeRecord qnm{};
    qnm.isQnmMode = c.qn_mode;
    answer("/dev/enc_req", 108, bytes_of(qnm));
    EXPECT_EQ(restore_factory_defaults_intl(0), c.want);
    expect_untouched();
    EXPECT_TRUE(std::find(codes().begin(), codes().end(), 4643) == codes().end());
  }
  // Those that reached the end re-read the boot environment.
  EXPECT_EQ(argvs("envget"), (std::vector<Argv>{{"-a"}, {"-a"}}));
}

TEST_F(FactoryDefaults, FailedResetProgramOrCommitIsReported) {
  module_status(EM_ROLE_STANDBY, false);
  root.script("config", "", 1);
  testbed::SyslogReader log(root);
  EXPECT_EQ(restore_factory_defaults_intl(0), 0xCCC10);
  EXPECT_TRUE(root.calls("envput").empty());
  root.script("config", "", 0);
  root.script("envput", "", 2);
  int rc = restore_factory_defaults_intl(0);
  EXPECT_NE(rc, 0);
  auto m = log.messages();
  for (const auto& line : m) EXPECT_EQ(line.rfind("Factory defaults restored", 0), std::string::npos);
  auto c = codes();
  EXPECT_EQ(std::count(c.begin(), c.end(), 4643), 0);
  EXPECT_TRUE(root.calls("reboot").empty());
  EXPECT_EQ(argvs("envget"), (std::vector<Argv>{{"-a"}, {"-a"}}));
}

TEST_F(FactoryDefaults, FipsModeRefusesOnTheActiveModuleOnly) {
  root.write("/etc/ssl/openssl.cnf", "# module configuration\nfips_mode=yes\nfips_debug=no\n");
  module_status(EM_ROLE_ACTIVE, false);
  EXPECT_EQ(restore_factory_defaults(), 0xCCDB3);
  expect_untouched();
  module_status(EM_ROLE_STANDBY, false);
  EXPECT_EQ(restore_factory_defaults(), 0);
  EXPECT_EQ(argvs("config"), (std::vector<Argv>{{"-factory"}}));
}

TEST_F(FactoryDefaults, OnlyTheAdministratorOrRoot) {
  module_status(EM_ROLE_STANDBY, false);
  for (uid_t uid : {kOper, kUser}) {
    grant_to(uid, grant(true));
    EXPECT_EQ(testbed::as_user(uid, uid == kOper ? 1 : 2,
                               [] { return restore_factory_defaults_intl(0) == kInsufficient ? 0 : 1; }),
              0);
  }
  expect_untouched();
}

TEST_F(FactoryDefaults, StartPageNeverFollowsALink) {
  module_status(EM_ROLE_STANDBY, false);
  root.write("/etc/target", "keep");
  unlink(root.path("/ramdisk/www/index.html").c_str());
  ASSERT_EQ(symlink(root.path("/etc/target").c_str(), root.path("/ramdisk/www/index.html").c_str()), 0);
  EXPECT_EQ(kill_sessions_and_keep_logins(), 0);
  EXPECT_EQ(root.read("/etc/target"), "keep");
  struct stat st {};
  ASSERT_EQ(lstat(root.path("/ramdisk/www/index.html").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(root.read("/ramdisk/www/index.html"), "<html>start</html>");
}

}  // namespace
