#include <crypt.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "tests/support/lines_of.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

struct Commit : ::testing::Test {
  testbed::Root root;
  // Every run of every stand-in, whatever its name.
  std::vector<testbed::Call> all_calls() const {
    std::vector<testbed::Call> out;
    fs::path base = root.path("/.testbed/calls");
    if (!fs::exists(base)) return out;
    for (auto& e : fs::directory_iterator(base))
      for (auto& c : root.calls(e.path().filename().string())) out.push_back(c);
    return out;
  }
  std::vector<Argv> argvs(const char* name) const {
    std::vector<Argv> out;
    for (auto& c : root.calls(name)) out.push_back(c.argv);
    return out;
  }
};

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST_F(Commit, ToolsRunWithTheirFixedArguments) {
  EXPECT_EQ(commit_nvram("-e"), 0);
  EXPECT_EQ(commit_config_changes(), 0);
  EXPECT_EQ(clear_storage_partition(), 0);
  EXPECT_EQ(get_nvram("-u"), 0);
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"envput", "-e"}}));
  EXPECT_EQ(argvs("flashput"), (std::vector<Argv>{{root.path("/usr/sbin/flashput"), "-config"},
                                                  {root.path("/usr/sbin/flashput"), "-clear-storage"}}));
  EXPECT_EQ(argvs("envget"), (std::vector<Argv>{{"envget", "-u"}}));
}

TEST_F(Commit, ExitStatusesComeBackAsWaitStatuses) {
  root.script("envput", "", 3);
  root.script("flashput", "", 4);
  root.script("envget", "", 5);
  EXPECT_EQ(exit_code(commit_nvram("-u")), 3);
  EXPECT_EQ(exit_code(commit_config_changes()), 4);
  EXPECT_EQ(exit_code(clear_storage_partition()), 4);
  EXPECT_EQ(exit_code(get_nvram("-a")), 5);
}

// A caller that ignores SIGCHLD has its children reaped for it: the wait
// for the flash tool still ends once the tool has run (its status is lost).
TEST_F(Commit, WaitEndsWhenTheCallerIgnoresSigchld) {
  support::require_own_namespaces();
  int rc = testbed::in_child([] {
    alarm(20);  // a wait that never ends fails the test instead of hanging it
    signal(SIGCHLD, SIG_IGN);
    commit_config_changes();
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(argvs("flashput").size(), 1u);
}

TEST_F(Commit, EnvironmentWriterTalksToNobody) {
  root.script("envput", "to stdout\n", 0, "to stderr\n");
  std::string out = root.path("/tmp/out");
  int rc = testbed::in_child([&] {
    FILE* f = freopen(out.c_str(), "w", stdout);
    if (f == nullptr || dup2(fileno(stdout), 2) < 0) return 2;
    return commit_nvram("-n") == 0 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(root.read("/tmp/out"), "");
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"envput", "-n"}}));
}

TEST_F(Commit, OnlyTheOptionLettersInUseReachTheWriter) {
  for (const char* option : {"-a", "-e", "-f", "-F", "-n", "-u"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(commit_nvram(option), 0);
  }
  EXPECT_EQ(root.calls("envput").size(), 6u);
  const char* refused[] = {"-u; reboot", "-u reboot", "-uu", "u", "-", "", "-x", "--u",
                           "-u\n",       "$(reboot)", "-;"};
  for (const char* option : refused) {
    SCOPED_TRACE(option);
    EXPECT_EQ(commit_nvram(option), -1);
  }
  EXPECT_EQ(commit_nvram(nullptr), -1);
  EXPECT_EQ(root.calls("envput").size(), 6u);
  EXPECT_TRUE(root.calls("reboot").empty());
}

TEST_F(Commit, UserGroupCommitReturnsTheFirstFailure) {
  struct Case {
    int flashput, envput, expected;
  } cases[] = {{0, 0, 0}, {2, 0, 2}, {0, 3, 3}, {2, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.flashput) + "/" + std::to_string(c.envput));
    root.script("flashput", "", c.flashput);
    root.script("envput", "", c.envput);
    size_t before = root.calls("envput").size();
    EXPECT_EQ(exit_code(commit_user_group_changes()), c.expected);
    auto envput = root.calls("envput");
    ASSERT_EQ(envput.size(), before + 1);  // both steps always run
    EXPECT_EQ(envput.back().argv, (Argv{"envput", "-u"}));
    EXPECT_EQ(root.calls("flashput").back().argv,
              (Argv{root.path("/usr/sbin/flashput"), "-config"}));
  }
}

const char kPasswd[] =
    "root:x:0:0::/:/bin/sh\n"
    "Administrator:$1$abcdefgh$0123456789abcdefghijkl:1:0:A,,:/:/usr/bin/cli\n"
    "alice:!$1$oldsalt0$zzzzzzzzzzzzzzzzzzzzzz:500:2:Alice,room 1,:/:/usr/bin/cli\n"
    "bob:x:501:1:B,,:/:/usr/bin/cli\n";

using tests::lines_of;

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    size_t c = line.find(':', pos);
    out.push_back(line.substr(pos, c - pos));
    if (c == std::string::npos) return out;
    pos = c + 1;
  }
}

TEST_F(Commit, PasswordIsHashedIntoThePasswordFileAndCommitted) {
  root.write("/etc/passwd", kPasswd, 0644);
  const char password[] = "Sesame open 42";
  std::vector<std::string> hashes;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(update_passwd("alice", password), 0);
    auto before = lines_of(kPasswd), after = lines_of(root.read("/etc/passwd"));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      if (i == 2) continue;
      EXPECT_EQ(after[i], before[i]);  // other accounts untouched
    }
    auto old_fields = fields_of(before[2]), fields = fields_of(after[2]);
    ASSERT_EQ(fields.size(), 7u);
    for (size_t f = 0; f < 7; ++f)
      if (f != 1) EXPECT_EQ(fields[f], old_fields[f]) << f;
    const std::string& hash = fields[1];
    ASSERT_EQ(hash.rfind("$1$", 0), 0u) << hash;
    std::string salt = hash.substr(3, hash.find('$', 3) - 3);
    EXPECT_EQ(salt.size(), 8u);
    EXPECT_EQ(salt.find_first_not_of(
                  "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
    EXPECT_STREQ(crypt(password, hash.c_str()), hash.c_str());
    EXPECT_STRNE(crypt("Sesame open 43", hash.c_str()), hash.c_str());
    hashes.push_back(hash);
  }
  EXPECT_NE(hashes[0], hashes[1]);  // a fresh salt each time
  EXPECT_EQ(argvs("flashput").size(), 2u);
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"envput", "-u"}, {"envput", "-u"}}));
  EXPECT_TRUE(root.calls("passwd").empty());
  for (auto& call : all_calls())
    for (auto& arg : call.argv) EXPECT_EQ(arg.find("Sesame"), std::string::npos) << arg;
}

TEST_F(Commit, PasswordWithoutEntryOrFileRereadsUserFilesAndFails) {
  root.write("/etc/passwd", kPasswd, 0644);
  for (const char* user : {"carol", "alice:x", "", "ali"}) {
    SCOPED_TRACE(user);
    EXPECT_EQ(update_passwd(user, "pw"), -1);
  }
  EXPECT_EQ(root.read("/etc/passwd"), kPasswd);
  EXPECT_EQ(argvs("envget"), std::vector<Argv>(4, Argv{"envget", "-u"}));
  EXPECT_TRUE(root.calls("flashput").empty());
  EXPECT_TRUE(root.calls("envput").empty());

  std::filesystem::remove(root.path("/etc/passwd"));
  EXPECT_EQ(update_passwd("alice", "pw"), -1);
  EXPECT_TRUE(root.calls("flashput").empty());

  size_t runs = root.calls("envget").size();
  EXPECT_EQ(update_passwd("alice", nullptr), -1);
  EXPECT_EQ(update_passwd(nullptr, "pw"), -1);
  EXPECT_EQ(root.calls("envget").size(), runs);  // nothing run at all
}

TEST_F(Commit, PasswordCommitFailureIsTheResult) {
  root.write("/etc/passwd", kPasswd, 0644);
  root.script("flashput", "", 1);
  EXPECT_EQ(exit_code(update_passwd("bob", "pw")), 1);
  EXPECT_EQ(fields_of(lines_of(root.read("/etc/passwd"))[3])[1].rfind("$1$", 0), 0u);
}

}  // namespace
