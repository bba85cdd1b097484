// Two-factor authentication: the three flags in /etc/netconf and
// /etc/ldapconf, the checks before switching on, the revocation daemon,
// the audit lines and restart, the certificate mappings and the web server
// restart.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/leftovers.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/sessions.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kInvalidUser = 0xCCC02, kNotPermitted = 0xCCD02, kNeedAdmin = 0xCCD07;
constexpr int kNotMapped = 0xCCD09, kNotChanged = 0xCCD0B, kNoCa = 0xCCCFC;

// 40 hex digits here and 64 below: the length of a mapping's file name tells the two kinds of
// fingerprint apart.
const std::string kSha1 = "0123456789abcdef0123456789abcdef01234567";
const std::string kSha256(64, 'e');

struct TwoFactor : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    support::require_own_namespaces();  // the revocation daemon is stopped by name
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    // Removing a mapping looks the account up by name, so "Administrator" must resolve to uid 1.
    root.write("/etc/passwd", std::string(kPasswd) + "Administrator:x:1:0::/:/bin/sh\n");
    root.write("/etc/netconf", "twofactor=0\ncrl=0\n");
    root.write("/etc/ldapconf", "subjectAltName=0\n");
    // Satisfies the CA check for the tests that do not remove it. Switching on succeeds with this
    // text, so the content need not be a real certificate.
    root.write("/ramdisk/CA/lab-root.crt", "ca");
    root.mkdir("/ramdisk/thumbprints");
    root.mkdir("/ramdisk/sessions");
    chmod(root.path("/ramdisk/sessions").c_str(), 01777);
    root.write("/proc/uptime", "5000.0 1.0\n");
    for (const char* p : {"/usr/bin/thumbprint", "/etc/genkeys", "/usr/sbin/crld",
                          "/etc/start_apache"})
      root.stand_in(p);
    root.instant_clock();
  }
  // A mapping is an empty file: its name is the fingerprint, its owner the account and its group
  // the privilege level, 0 for an administrator and 1 for an Operator.
  void mapping(const std::string& fingerprint, uid_t uid, gid_t level) const {
    std::string p = "/ramdisk/thumbprints/" + fingerprint;
    root.write(p, "");
    chown(root.path(p).c_str(), uid, level);
  }
  void session_of(const std::string& id, uid_t uid) const { tests::session_file(root, id, uid, 0); }
  std::vector<std::string> sessions() const { return tests::session_names(root); }
  // Waits for a detached child's first run of the stand-in.
  bool ran(const char* name) const {
    // Gives up after 400 waits of 5 ms, about two seconds.
    for (int i = 0; i < 400; ++i) {
      if (!root.calls(name).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Compares whole lines, so a trailing newline in the expected text matters.
  bool logged(const std::vector<std::string>& lines, const std::string& text) const {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  std::vector<int32_t> event_codes() {
    std::vector<int32_t> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
};

TEST_F(TwoFactor, SwitchingOnNeedsCaAndAnAdministrator) {
  const TfaConf on{1, 0, 0};
  std::filesystem::remove(root.path("/ramdisk/CA/lab-root.crt"));
  // A file without the .crt ending must not count as a CA certificate.
  root.write("/ramdisk/CA/notes.txt", "");
  // The answer is still kNoCa with the configuration missing, which pins the order: CA check
  // first, file second.
  unlink(root.path("/etc/netconf").c_str());  // never read first
  EXPECT_EQ(enable_two_factor_authentication(&on), kNoCa);
  root.write("/etc/netconf", "twofactor=0\ncrl=0\n");
  root.write("/ramdisk/CA/lab-root.crt", "ca");

  mapping(kSha1, kOper, 1);  // an Operator's certificate is not enough
  EXPECT_EQ(enable_two_factor_authentication(&on), kNeedAdmin);
  // A refused change must leave the stored flags as they were.
  EXPECT_EQ(root.read("/etc/netconf"), "twofactor=0\ncrl=0\n");
  const TfaConf same{0, 0, 0};
  EXPECT_EQ(enable_two_factor_authentication(&same), kNotChanged);
  EXPECT_EQ(testbed::as_user(kOper, 1, [&] {
              return enable_two_factor_authentication(&on) == kInsufficient;
            }),
            1);
}

TEST_F(TwoFactor, ApplyingAConfiguration) {
  // Group 0 makes this an administrator's certificate, without which switching on gives
  // kNeedAdmin.
  mapping(kSha1, kAdmin, 0);
  log.messages(10);
  const TfaConf all{1, 1, 1};
  ASSERT_EQ(enable_two_factor_authentication(&all), 0);
  EXPECT_EQ(root.read("/etc/netconf"), "twofactor=1\ncrl=1\n");
  EXPECT_EQ(root.read("/etc/ldapconf"), "subjectAltName=1\n");
  TfaConf got{};
  ASSERT_EQ(get_tfa_conf(&got), 0);
  // The flags are gathered into one vector so that a failure shows all three.
  EXPECT_EQ(std::vector<uint8_t>({got.twoFactor, got.crl, got.subjectAltName}),
            std::vector<uint8_t>({1, 1, 1}));
  bool network_commit = false;
  // Other envput runs may be recorded too, so one with -n anywhere among them is enough.
  for (const auto& c : root.calls("envput")) network_commit |= c.argv.at(1) == "-n";
  EXPECT_TRUE(network_commit);
  auto codes = event_codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 4647), codes.end());
  EXPECT_TRUE(ran("crld"));
  auto lines = log.messages();
  const std::string by = " on Krel by user at the Pelora Display.\n";
  EXPECT_TRUE(logged(lines, "Two Factor Authentication enabled" + by));
  EXPECT_TRUE(logged(lines, "Certificate Revocation check enabled" + by));
  EXPECT_TRUE(logged(lines, "Certificate owner field set to (SAN)" + by));
  EXPECT_TRUE(
      logged(lines, "Resetting the Krel because two-factor authentication configuration has changed."));
  EXPECT_EQ(enable_two_factor_authentication(&all), kNotChanged);

  // The owner field alone: no restart.
  const TfaConf subject{1, 1, 0};
  ASSERT_EQ(enable_two_factor_authentication(&subject), 0);
  // Brings only the lines logged since the last read; the two checks for absent lines below rely
  // on that.
  lines = log.messages();
  EXPECT_TRUE(logged(lines, "Certificate owner field set to (SUBJECT)" + by));
  EXPECT_FALSE(logged(lines, "Two Factor Authentication enabled" + by));
  EXPECT_FALSE(
      logged(lines, "Resetting the Krel because two-factor authentication configuration has changed."));
}

TEST_F(TwoFactor, SingleFlags) {
  root.write("/etc/netconf", "twofactor=1\ncrl=1\n");
  log.messages(10);
  ASSERT_EQ(set_certificate_owner_field(1), 0);  // whatever two-factor holds
  EXPECT_EQ(set_certificate_owner_field(1), kNotChanged);
  EXPECT_EQ(root.read("/etc/ldapconf"), "subjectAltName=1\n");
  ASSERT_EQ(disable_crl(), 0);
  ASSERT_EQ(disable_tfa(), 0);
  EXPECT_EQ(disable_tfa(), kNotChanged);
  // Two separate calls, one per flag, and neither undid the other's change.
  EXPECT_EQ(root.read("/etc/netconf"), "twofactor=0\ncrl=0\n");
  auto lines = log.messages();
  EXPECT_TRUE(logged(lines, "Two Factor Authentication disabled on Krel by user at the Pelora "
                            "Display.\n"));
  EXPECT_FALSE(
      logged(lines, "Resetting the Krel because two-factor authentication configuration has changed."));
  // Without the subjectAltName entry the full configuration cannot be read, yet disable_tfa still
  // answers kNotChanged, so it does not depend on this file.
  root.write("/etc/ldapconf", "enable=0\n");
  TfaConf got;
  EXPECT_EQ(get_tfa_conf(&got), -1);
  EXPECT_EQ(disable_tfa(), kNotChanged);
}

TEST_F(TwoFactor, MappingsOfAnAccount) {
  // The longer name is created first on purpose: the results below must follow name order, not
  // creation order.
  mapping(kSha256, kOper, 1);
  mapping(kSha1, kOper, 1);
  mapping("ffff", kOper, 1);  // neither length
  char text[USER_CERT_TEXT_SIZE];
  ASSERT_EQ(get_user_certificate_info("oper", text), 0);
  // 40 digits make 20 pairs, and 19 colons between them bring the text to 40 + 19 = 59 characters.
  EXPECT_EQ(std::string(text).size(), 59u);
  EXPECT_EQ(std::string(text).substr(0, 9), "01:23:45:");
  // A known account without a mapping and an unknown account give different codes.
  EXPECT_EQ(get_user_certificate_info("user", text), kNotMapped);
  EXPECT_EQ(get_user_certificate_info("nobody-here", text), kInvalidUser);
  char name[80];
  ASSERT_EQ(get_user_cert_fingerprint_file_by_uid(kOper, name, sizeof name, 0), 0);
  EXPECT_EQ(name, kSha1);  // name order
  // With 2 as the last argument the 64-digit name is returned, although the 40-digit one sorts
  // before it.
  ASSERT_EQ(get_user_cert_fingerprint_file_by_uid(kOper, name, sizeof name, 2), 0);
  EXPECT_EQ(name, kSha256);
  EXPECT_EQ(get_user_cert_fingerprint_file_by_uid(kUser, name, sizeof name, 0), kNotMapped);

  struct Case {
    const char* in;
    size_t size;
    const char* out;
  } trims[] = {{"01:23:ab", 16, "0123ab"}, {"01:23:ab", 4, "012"}, {"", 4, ""}};
  // Colons are dropped before the size limit applies: "01:23:ab" in 4 bytes gives the three digits
  // "012" and the NUL, and the cut is not an error.
  for (const auto& c : trims) {
    char out[16];
    ASSERT_EQ(trim_fingerprint(c.in, out, c.size), 0);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  char out[4];
  // Size 0 leaves no room even for the NUL, so it is an error, unlike a short buffer.
  EXPECT_EQ(trim_fingerprint("ab", out, 0), -1);
  EXPECT_EQ(trim_fingerprint(nullptr, out, 4), -1);

  // A new level: the mapping is made again by the firmware tool and saved.
  ASSERT_EQ(set_user_fingerprint_file_ownership("oper", PRIVILEGE_ADMINISTRATOR), 0);
  auto calls = root.calls("thumbprint");
  // The account has two usable mappings, but only the 40-digit one is handed to the tool, with the
  // uid and the new level, 0.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv, (std::vector<std::string>{"/usr/bin/thumbprint", "501", "0",
                                                     kSha1}));
  ASSERT_FALSE(root.calls("genkeys").empty());
  EXPECT_EQ(root.calls("genkeys").back().argv.at(1), "-save-certs");
  auto codes = event_codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 4658), codes.end());
  root.script("thumbprint", "", 1);
  EXPECT_EQ(set_user_fingerprint_file_ownership("oper", PRIVILEGE_USER), -1);
  EXPECT_EQ(set_user_fingerprint_file_ownership("user", PRIVILEGE_USER), kNotMapped);

  EXPECT_EQ(remove_subject_hash_fingerprints(), 0);
  EXPECT_FALSE(root.exists("/ramdisk/thumbprints/" + kSha256));
  EXPECT_TRUE(root.exists("/ramdisk/thumbprints/" + kSha1));
  // Nothing is left to remove, and that is reported as -1, not as success.
  EXPECT_EQ(remove_subject_hash_fingerprints(), -1);
  root.write("/ramdisk/CA/second.crt", "");
  // Taken before the call, so a folder left open would show up as one descriptor more.
  const int descriptors = support::open_descriptors();
  EXPECT_EQ(get_num_CA_certs("/ramdisk/CA"), 2);
  EXPECT_EQ(support::open_descriptors(), descriptors);  // the folder is closed again
  EXPECT_EQ(get_num_CA_certs("/ramdisk/none"), -1);
}

TEST_F(TwoFactor, RemovingMappings) {
  mapping(kSha1, kOper, 1);
  mapping(kSha256, kOper, 1);
  mapping(std::string(40, '1'), 1, 0);
  session_of("opersession", kOper);
  log.messages(10);
  // One call with 0 removes both mappings, and the account gets a single event, not one per file.
  ASSERT_EQ(delete_user_certificate("oper", 0), 0);
  EXPECT_FALSE(root.exists("/ramdisk/thumbprints/" + kSha1));
  EXPECT_FALSE(root.exists("/ramdisk/thumbprints/" + kSha256));
  EXPECT_EQ(sessions(), std::vector<std::string>{"opersession"});  // two-factor off
  EXPECT_TRUE(logged(log.messages(),
                     "Certificate for user oper removed by user at the Pelora Display.\n"));
  EXPECT_EQ(event_codes(), std::vector<int32_t>{EVENT_USER_CERT_REMOVED});
  EXPECT_EQ(delete_user_certificate("oper", 2), kNotMapped);
  EXPECT_EQ(delete_user_certificate("ghost", 0), kInvalidUser);

  // From here on two-factor is on, which protects the Administrator's mapping and makes a removal
  // end the account's sessions.
  root.write("/etc/netconf", "twofactor=1\ncrl=0\n");
  EXPECT_EQ(delete_user_certificate("Administrator", 1), kNotPermitted);
  EXPECT_TRUE(root.exists("/ramdisk/thumbprints/" + std::string(40, '1')));
  mapping(kSha1, kOper, 1);
  ASSERT_EQ(delete_user_certificate("oper", 1), 0);
  EXPECT_TRUE(sessions().empty());
  EXPECT_TRUE(logged(log.messages(), "Certificate for user oper removed by user at the Pelora "
                                     "Display. All web sessions (if any) were ended.\n"));
  // Whether sessions must end depends on this file, so the call fails when it cannot be read.
  unlink(root.path("/etc/netconf").c_str());
  EXPECT_EQ(delete_user_certificate("oper", 0), -1);
}

TEST_F(TwoFactor, WebServerRestart) {
  // Two different accounts, since a web server restart ends everyone's sessions.
  session_of("web1", 502);
  session_of("web2", 3);
  ASSERT_EQ(restart_apache(), 0);
  // Waits for the detached child, so that the sessions and pauses are checked after it has got as
  // far as starting the server.
  ASSERT_TRUE(ran("start_apache"));
  EXPECT_TRUE(sessions().empty());
  auto pauses = root.pauses();
  EXPECT_NE(std::find(pauses.begin(), pauses.end(), 10000), pauses.end());

  // The certificate is taken from the environment and returned unchanged, line breaks included;
  // with the variable unset the call gives -1.
  setenv("SSL_CLIENT_CERT", "-----BEGIN CERTIFICATE-----\nAAAA\n", 1);
  char cert[CLIENT_CERT_SIZE];
  ASSERT_EQ(get_current_user_certificate(cert), 0);
  EXPECT_STREQ(cert, "-----BEGIN CERTIFICATE-----\nAAAA\n");
  unsetenv("SSL_CLIENT_CERT");
  EXPECT_EQ(get_current_user_certificate(cert), -1);
}

}  // namespace
