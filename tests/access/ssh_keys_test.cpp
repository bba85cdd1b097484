// SSH keys: the Administrator's authorized keys through the staged file and
// the key tool, the host key fingerprint, new keys, and the hash and size
// checks.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kCannotSave = 0xCCC4C, kNoFingerprint = 0xCCC51, kUnreadable = 0xCCC52;
constexpr int kNoKey = 0xCCCA8, kAlreadyClear = 0xCCCAE, kClearFailed = 0xCCCAF;
constexpr int kBadSize = 0xCCDB0, kBadHash = 0xCCDB7, kNotAKey = 0xCCDEE;
constexpr uid_t kBuiltIn = 1;

// The trailing newline counts: the staged copy and the key read back are both compared with this
// text byte for byte.
const char* const kKey = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA lab@example\n";

struct SshKeys : EnclosureTest {
  // Built from the base class's root, which C++ constructs before this member.
  testbed::SyslogReader log{root};

  void SetUp() override {
    support::require_own_namespaces();  // the restart after new keys
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    // The calls run under uid 1, so the account list needs an entry with that uid.
    root.write("/etc/passwd", std::string(kPasswd) + "Administrator:x:1:0::/:/bin/sh\n");
    root.stand_in("/etc/genkeys");
    root.stand_in("/usr/sbin/ssh-keygen");
    root.script("ssh-keygen", "256 SHA256:x lab@example (ED25519)\n", 0);
    root.mkdir("/.ssh");
    chown(root.path("/.ssh").c_str(), kBuiltIn, 0);
    root.instant_clock();
  }
  static int read_keys() {
    char buf[16];
    return get_sshkey(buf, sizeof buf);
  }
  // Gives 0 when fn returned want and 1 otherwise, so callers expect 0 whatever code they ask for.
  // Being a plain function pointer, fn takes only lambdas without captures.
  static int as_administrator(int (*fn)(), int want) {
    return testbed::as_user(kBuiltIn, 0, [&] { return fn() == want ? 0 : 1; });
  }
  // Joins the arguments after the program name with spaces, one string per run: genkeys -newssh
  // 2048 -sha256 becomes "-newssh 2048 -sha256".
  std::vector<std::string> genkeys_args() const {
    std::vector<std::string> out;
    for (const auto& c : root.calls("genkeys")) {
      if (c.argv.size() > 1 && c.argv[1] == "-save_seed") continue;  // the restart's own
      std::string line;
      for (size_t i = 1; i < c.argv.size(); ++i) line += (i > 1 ? " " : "") + c.argv[i];
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(SshKeys, OnlyTheBuiltInAdministrator) {
  char buf[64];
  // Root and every other account are refused alike.
  EXPECT_EQ(get_sshkey(buf, sizeof buf), kInsufficient);
  EXPECT_EQ(add_sshkey(kKey), kInsufficient);
  EXPECT_EQ(clear_sshkey(), kInsufficient);
  // This account has group 0 as well and is still refused, so the uid decides, not the group.
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] { return add_sshkey(kKey) == kInsufficient ? 0 : 1; }),
            0);
  EXPECT_TRUE(root.calls("genkeys").empty());
}

TEST_F(SshKeys, InstallingAndClearing) {
  log.messages(10);
  EXPECT_EQ(as_administrator([] { return add_sshkey(kKey); }, 0), 0);
  // Comparing the whole list also proves that the tool was not run a second time.
  EXPECT_EQ(genkeys_args(), std::vector<std::string>{"-save_authkeys"});
  EXPECT_FALSE(root.exists("/ramdisk/authorized_keys2"));
  auto calls = root.calls("ssh-keygen");
  ASSERT_EQ(calls.size(), 1u);
  // The key check must look at the staged file, not at the installed one.
  EXPECT_EQ(calls[0].argv.back(), root.path("/ramdisk/authorized_keys2"));
  EXPECT_EQ(events().at(0).code, EVENT_SSHKEYS_INSTALLED);
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Secure Shell authorized key file added by Administrator"),
            lines.end());

  // The tool installs the keys; here they are put in place by hand.
  root.write("/.ssh/authorized_keys2", kKey);
  chown(root.path("/.ssh/authorized_keys2").c_str(), kBuiltIn, 0);
  EXPECT_EQ(testbed::as_user(kBuiltIn, 0, [] {
              char buf[256];
              return get_sshkey(buf, sizeof buf) == 0 && std::string(buf) == kKey ? 0 : 1;
            }),
            0);
  // Eight bytes hold seven characters and the NUL, so the key is cut to "ssh-ed2", and the call
  // still reports success.
  EXPECT_EQ(testbed::as_user(kBuiltIn, 0, [] {
              char small[8];
              return get_sshkey(small, sizeof small) == 0 && std::string(small) == "ssh-ed2" ? 0
                                                                                           : 1;
            }),
            0);
  // Without this, at(0) below would still find the install event.
  clear();
  ASSERT_EQ(as_administrator([] { return clear_sshkey(); }, 0), 0);
  EXPECT_EQ(root.read("/.ssh/authorized_keys2"), "");
  EXPECT_EQ(genkeys_args().back(), "-clear_authkeys");
  EXPECT_EQ(events().at(0).code, EVENT_SSHKEYS_CLEARED);
  // Clearing leaves an empty file behind, which is a different state from a missing one: empty
  // gives kAlreadyClear and kNoKey, missing gives kClearFailed and kUnreadable.
  EXPECT_EQ(as_administrator([] { return clear_sshkey(); }, kAlreadyClear), 0);
  EXPECT_EQ(as_administrator(read_keys, kNoKey), 0);
  unlink(root.path("/.ssh/authorized_keys2").c_str());
  EXPECT_EQ(as_administrator([] { return clear_sshkey(); }, kClearFailed), 0);
  EXPECT_EQ(as_administrator(read_keys, kUnreadable), 0);
}

TEST_F(SshKeys, RefusedKeys) {
  // Not a key: the staged copy goes, nothing is installed.
  root.script("ssh-keygen", "not a key file\n", 255);
  EXPECT_EQ(as_administrator([] { return add_sshkey("hello"); }, kNotAKey), 0);
  EXPECT_FALSE(root.exists("/ramdisk/authorized_keys2"));
  EXPECT_TRUE(root.calls("genkeys").empty());
  EXPECT_EQ(as_administrator([] { return add_sshkey(nullptr); }, -1), 0);

  // Another user's link under the staging name is neither followed nor
  // reused: it cannot be replaced in the sticky folder, so nothing is staged.
  root.script("ssh-keygen", "256 SHA256:x lab@example (ED25519)\n", 0);
  root.write("/ramdisk/secret", "keep");
  symlink(root.path("/ramdisk/secret").c_str(), root.path("/ramdisk/authorized_keys2").c_str());
  EXPECT_EQ(as_administrator([] { return add_sshkey(kKey); }, kCannotSave), 0);
  EXPECT_EQ(root.read("/ramdisk/secret"), "keep");
  EXPECT_TRUE(root.calls("genkeys").empty());
  // The link has to go, or the next case would stop at staging and never reach genkeys.
  unlink(root.path("/ramdisk/authorized_keys2").c_str());

  // A failed save by the tool leaves the staged copy.
  root.script("genkeys", "", 1);
  EXPECT_EQ(as_administrator([] { return add_sshkey(kKey); }, kCannotSave), 0);
  EXPECT_EQ(root.read("/ramdisk/authorized_keys2"), kKey);
}

TEST_F(SshKeys, Fingerprint) {
  char buf[64];
  // No fingerprint file exists yet; once there is one, its line comes back without the newline.
  EXPECT_EQ(get_ssh_fingerprint(buf, sizeof buf), kNoFingerprint);
  root.write("/etc/ssh/ssh_host_key.pub.fingerprint", "SHA256:abcdef lab\n");
  ASSERT_EQ(get_ssh_fingerprint(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "SHA256:abcdef lab");
  EXPECT_EQ(get_ssh_fingerprint(buf, 1), -1);
  EXPECT_EQ(get_ssh_fingerprint(nullptr, 8), -1);
}

// Matching ignores case and accepts a longer text that begins with a known name, so "SHA1-extra"
// gives 1, while "SHA256" without its hyphen gives 0. The validity check treats 0 as a bad hash.
TEST_F(SshKeys, HashesAndSizes) {
  struct Case {
    const char* text;
    int number;
  } hashes[] = {{"SHA1", 1},    {"sha-256", 3}, {"SHA1-extra", 1}, {"SHA-512", 5},
                {"SHA-224", 2}, {"sha-384", 4}, {"SHA256", 0},     {"", 0}};
  for (const auto& c : hashes) {
    EXPECT_EQ(convert_hash_string_to_enum(c.text), c.number) << c.text;
    EXPECT_EQ(is_valid_hash_algorithm(c.text), c.number ? 0 : kBadHash) << c.text;
  }
  EXPECT_EQ(convert_hash_string_to_enum(nullptr), 0);
  EXPECT_EQ(is_valid_hash_algorithm(nullptr), kBadHash);
  for (int size : {1024, 2048}) EXPECT_EQ(is_valid_key_strength(size), 0);
  for (int size : {0, 512, 1536, 4096}) EXPECT_EQ(is_valid_key_strength(size), kBadSize);
}

TEST_F(SshKeys, NewKeys) {
  // One bad argument at a time: the size, the kind, then a hash number one above the highest
  // known, 5. All are turned down before genkeys runs.
  EXPECT_EQ(generate_new_keys(0, 1536, 0), kBadSize);
  EXPECT_EQ(generate_new_keys(3, 0, 0), -1);
  EXPECT_EQ(generate_new_keys(0, 0, 6), -1);
  EXPECT_TRUE(root.calls("genkeys").empty());
  ASSERT_EQ(generate_new_keys(NEW_KEYS_ALL, 0, 0), 0);
  // Hash 3 is the number "sha-256" converts to, and it reaches the tool as -sha256. Size 0 is
  // accepted here although is_valid_key_strength refuses it, and hash 0 adds no option.
  ASSERT_EQ(generate_new_keys(NEW_KEYS_SSH, 2048, 3), 0);
  ASSERT_EQ(generate_new_keys(NEW_KEYS_WEB, 1024, 1), 0);
  EXPECT_EQ(genkeys_args(), (std::vector<std::string>{"-newkeys 0", "-newssh 2048 -sha256",
                                                      "-newweb 1024 -sha1"}));
  std::vector<int32_t> codes;
  for (const auto& e : events()) codes.push_back(e.code);
  // Counted rather than compared as a list, so other events may lie between; the three refused
  // requests must add none.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 4871), 3);
  root.script("genkeys", "", 2);
  EXPECT_EQ(generate_new_keys(NEW_KEYS_SSH, 0, 0), -1);
  // This lambda returns the comparison itself, so a match is 1 here, not 0 as with
  // as_administrator.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return generate_new_keys(0, 0, 0) == kInsufficient; }),
            1);
}

}  // namespace
