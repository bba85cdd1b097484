// The management-processor roads end to end: the daemon stand-in for the
// blade's records and variables, the tool stand-in for mvcfg and curl. Every
// run's argument vector, standard input and handed files are compared.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/daemon_codes.hpp"
#include "testbed/mvcfg_stand_in.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/byte_order.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_peer.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using testbed::Reply;
using Bytes = std::vector<uint8_t>;
using Argv = std::vector<std::string>;

constexpr int kBay = 5;
constexpr int kMavoError = 0xCCC6C;
constexpr char kAddr[] = "192.0.2.10";

using tests::bytes_of;  // processor records are in the host's order

template <typename T>
T record_of(const Bytes& b) {
  T v{};
  std::memcpy(&v, b.data(), b.size() < sizeof v ? b.size() : sizeof v);
  return v;
}

std::string doc(const char* command, const char* mode, const std::string& body) {
  return std::string("<XVCL VERSION=\"2.22\">\n <LOGIN USER_LOGIN=\"mptoys\" PASSWORD=\"mavolinkey\">\n  <") +
         command + " MODE=\"" + mode + "\">\n" + body + "  </" + command +
         ">\n </LOGIN>\n</XVCL>\n";
}

struct MpOps : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
  testbed::Daemon daemon{root};
  BladeMpInfoRecord mp{};

  void SetUp() override {
    root.write("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    snaps.publish();
    testbed::install_daemon_codes(daemon);
    testbed::install_tool_stand_in(root, "/usr/sbin/mvcfg");
    testbed::install_tool_stand_in(root, "/usr/sbin/curl");
    mp.bayNumber = kBay;
    std::strcpy(mp.ipAddress, kAddr);
    blade(7);
  }

  // A present blade of these flags (7: Torvin server) whose processor has
  // the record mp.
  void blade(uint32_t flags, uint32_t diagnostics = 0) {
    std::string req = "/dev/bay_req_" + std::to_string(kBay);
    daemon.on(req, 273, Reply::with(0, {3}));
    daemon.on(req, 302, Reply::with(0, bytes_of(flags)));
    BladeStatusRecord status{};
    status.filled = 1;
    status.presence = 3;
    status.diagnosticFlags = diagnostics;
    daemon.on(req, 256, Reply::with(0, bytes_of(status)));
    daemon.on(req, 268, Reply::with(0, bytes_of(mp)));
  }
  void boot_flags(uint8_t flags) {
    BladeInfoRecord info{};
    info.bootFlags = flags;
    daemon.on("/dev/bay_req_" + std::to_string(kBay), 257, Reply::with(0, bytes_of(info)));
  }

  // Names of what is left under /ramdisk.
  std::vector<std::string> ramdisk() const {
    std::vector<std::string> out;
    DIR* d = opendir(root.path("/ramdisk").c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
      if (e->d_name[0] != '.' && std::strncmp(e->d_name, "fifo", 4) != 0 &&
          std::strncmp(e->d_name, "vlan", 4) != 0)
        out.push_back(e->d_name);
    if (d) closedir(d);
    return out;
  }
  // A qrx server whose processor login "abc" and password "pa55word" the
  // daemon keeps (request 402).
  void qrx_blade() {
    blade(0xB);
    Bytes reply(72, 0);
    std::memcpy(reply.data() + 12, "abc", 3);
    std::memcpy(reply.data() + 19, "pa55word", 8);
    daemon.set_reply_size("/dev/enc_req", 402, 72);
    daemon.on("/dev/enc_req", 402, Reply::with(0, reply));
  }

  // Frames of a code; one-way commands arrive after the call returns, so
  // this waits a little for at least `at_least` of them.
  std::vector<testbed::Frame> frames(uint32_t code, size_t at_least = 0) {
    std::vector<testbed::Frame> out;
    for (int tries = 0; tries < 100; ++tries) {
      out.clear();
      for (auto& f : daemon.frames())
        if (f.code == code) out.push_back(f);
      if (out.size() >= at_least) break;
      usleep(20 * 1000);
    }
    return out;
  }
};

// The stand-in keeps its runs under the name the link was made with.
std::vector<testbed::Call> runs_of(const testbed::Root& root, const char* tool) {
  return root.calls(tool);
}

TEST_F(MpOps, ExchangeThroughFiles) {
  const std::string answer = "<RESPONSE STATUS=\"0x0000\" MESSAGE='No error'/>\n<GET_X V=\"1\"/>\n";
  root.script("mvcfg", answer);
  const char* request = "junk before <XVCL VERSION=\"2.22\">\n<LOGIN/></XVCL>\n";
  char** holder = static_cast<char**>(calloc(1, sizeof(char*)));
  ASSERT_EQ(issueCommandToMavoXvcl_noauth(kBay, request, holder, nullptr), 0);
  EXPECT_EQ(std::string(*holder), answer);
  freeXml(holder);

  auto runs = runs_of(root, "mvcfg");
  ASSERT_EQ(runs.size(), 1u);
  const Argv& a = runs[0].argv;
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(Argv(a.begin(), a.begin() + 5), (Argv{"/usr/sbin/mvcfg", "-x", "-s", kAddr, "-f"}));
  EXPECT_EQ(a[5].rfind(root.path("/ramdisk/xvcl"), 0), 0u) << a[5];
  EXPECT_EQ(a[6], "-l");
  EXPECT_EQ(a[7].rfind(root.path("/ramdisk/xvcl"), 0), 0u) << a[7];
  auto req = testbed::seen_file(root, "mvcfg", 1, 5);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->content, "<XVCL VERSION=\"2.22\">\n<LOGIN/></XVCL>\n");
  EXPECT_EQ(req->mode, 0600u);
  EXPECT_EQ(testbed::seen_file(root, "mvcfg", 1, 7)->mode, 0600u);
  EXPECT_TRUE(ramdisk().empty());

  // The processor's refusal, a failing tool, an empty answer, no request.
  char message[512] = {};
  holder = static_cast<char**>(calloc(1, sizeof(char*)));
  root.script("mvcfg", "<RESPONSE STATUS=\"0x0000\"/>\n<RESPONSE STATUS=\"0x0001\" MESSAGE='Bad login'/>");
  EXPECT_EQ(issueCommandToMavoXvcl_noauth(kBay, request, holder, message), kMavoError);
  EXPECT_STREQ(message, "Bad login");
  root.script("mvcfg", answer, 1);
  EXPECT_EQ(getResXml(holder, request, kBay, nullptr, 0, nullptr), -1);
  root.script("mvcfg", "");
  EXPECT_EQ(issueCommandToMavoXvcl_noauth(kBay, request, holder, nullptr), -1);
  EXPECT_EQ(issueCommandToMavoXvcl_noauth(kBay, "<LOGIN/>", holder, nullptr), -1);
  EXPECT_EQ(issueCommandToMavoXvcl_noauth(kBay, request, nullptr, nullptr), -1);
  freeXml(holder);
  EXPECT_EQ(runs_of(root, "mvcfg").size(), 4u);
  EXPECT_TRUE(ramdisk().empty());

  // Only a present Torvin server is asked.
  blade(3);
  holder = static_cast<char**>(calloc(1, sizeof(char*)));
  EXPECT_EQ(issueCommandToMavoXvcl_noauth(kBay, request, holder, nullptr), 0xCCCBF);
  freeXml(holder);
  EXPECT_EQ(runs_of(root, "mvcfg").size(), 4u);
}

TEST_F(MpOps, LinkLocalProcessorAndRawExchange) {
  std::strcpy(mp.ipAddress, "0.0.0.0");
  std::strcpy(mp.ipv6Primary, "fe80::5:1/64");
  blade(7);
  root.script("mvcfg", "<RESPONSE STATUS=\"0\"/>" + std::string(100, 'x'));
  char out[16];
  ASSERT_EQ(submit_mp_xvcl_request(kBay, "<XVCL VERSION=\"2.22\"/>", out, sizeof out), 0);
  EXPECT_STREQ(out, "<RESPONSE STATU");
  auto runs = runs_of(root, "mvcfg");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].argv[3], "fe80::5:1");
  EXPECT_EQ(Argv(runs[0].argv.end() - 2, runs[0].argv.end()), (Argv{"-I", "eth0"}));

  EXPECT_EQ(submit_mp_xvcl_request(99, "<XVCL VERSION=\"2.22\"/>", out, sizeof out), 0xCCC1F);
  int rc = testbed::as_user(500, 1, [&] {
    return submit_mp_xvcl_request(kBay, "<XVCL VERSION=\"2.22\"/>", out, sizeof out) == 0xCCC08 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(MpOps, ReachabilityCheck) {
  EXPECT_EQ(check_mavo_comm(kBay, 0x1234, 0, nullptr, nullptr), 0xCCC61);
  mp.mpId = 0x2B;
  blade(7);
  EXPECT_EQ(check_mavo_comm(kBay, 0x2B, 1, nullptr, nullptr), 0);
  EXPECT_EQ(check_mavo_comm(kBay, 0x2C, 1, nullptr, nullptr), 0xCCC61);
  for (const char* bad : {"127.0.0.1", "0.0.0.0"}) {
    std::strcpy(mp.ipAddress, bad);
    blade(7);
    EXPECT_EQ(check_mavo_comm(kBay, 0x2B, 1, nullptr, nullptr), 0xCCC67) << bad;
  }
  std::strcpy(mp.ipAddress, kAddr);
  blade(7, 0x40000);
  EXPECT_EQ(check_mavo_comm(kBay, 0x2B, 1, nullptr, nullptr), 0xCCD10);
  blade(3);
  EXPECT_EQ(check_mavo_comm(kBay, 0x2B, 1, nullptr, nullptr), 0xCCCBF);
}

TEST_F(MpOps, CapturedScripts) {
  root.script("mvcfg", "header\n<EVENT_LOG VERSION=\"1\">\n <EVENT/>\n</EVENT_LOG>\ntrailer\n");
  char** holder = static_cast<char**>(calloc(1, sizeof(char*)));
  ASSERT_EQ(get_blade_mp_iml_ex(kBay, holder), 0);
  EXPECT_STREQ(*holder, "<EVENT_LOG VERSION=\"1\">\n <EVENT/>\n</EVENT_LOG>\n");
  ASSERT_EQ(get_blade_mp_event_log_ex(kBay, holder), 0);
  auto runs = runs_of(root, "mvcfg");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].argv, (Argv{"/usr/sbin/mvcfg", "-x", "-s", kAddr, "-f",
                               root.path("/usr/share/Get_IML.xml"), "-t", "30000"}));
  EXPECT_EQ(runs[1].argv[5], root.path("/usr/share/Get_Mavo_Log.xml"));

  // A script path reaches the tool as one argument, whatever it holds.
  ASSERT_EQ(run_mvcfg_capture(kBay, holder, "/usr/share/a b;touch x", nullptr, nullptr), 0);
  EXPECT_EQ(runs_of(root, "mvcfg")[2].argv[5], root.path("/usr/share/a b;touch x"));
  EXPECT_FALSE(root.exists("/x"));
  EXPECT_EQ(std::string(*holder).substr(0, 7), "header\n");

  root.script("mvcfg", "<EVENT_LOG >\n", 2);
  EXPECT_EQ(get_blade_syslog_ex(kBay, holder), -1);
  EXPECT_EQ(*holder, nullptr);
  freeXml(holder);
  EXPECT_EQ(get_blade_mp_iml_ex(kBay, nullptr), -1);
  EXPECT_EQ(run_mvcfg_capture(kBay, nullptr, "/usr/share/x", "a", "b"), -1);
  EXPECT_EQ(run_mvcfg_capture(kBay, nullptr, "", nullptr, nullptr), -1);

  // The reset script: confirmed only by its own text; the holder is only a
  // request to look.
  char* kept = strdup("kept");
  char* cell[1] = {kept};
  root.script("mvcfg", "x\nMavo will reset at the end of the script.\n");
  EXPECT_EQ(reset_mavo_xvcl(kBay, cell), 0);
  root.script("mvcfg", "x\n");
  EXPECT_EQ(reset_mavo_xvcl(kBay, cell), -1);
  EXPECT_EQ(reset_mavo_xvcl(kBay, nullptr), 0);
  EXPECT_EQ(cell[0], kept);
  free(kept);
  EXPECT_EQ(runs_of(root, "mvcfg").back().argv[5], root.path("/usr/share/Reset_Mavo.xml"));
}

TEST_F(MpOps, LogsThroughXvcl) {
  root.script("mvcfg", "<RESPONSE STATUS=\"0\"/><EVENT_LOG DESC=\"x\">\n<EVENT/>\n</EVENT_LOG>rest");
  char out[256];
  ASSERT_EQ(get_blade_mp_event_log(kBay, out, sizeof out), 0);
  EXPECT_STREQ(out, "<EVENT_LOG DESC=\"x\">\n<EVENT/>\n</EVENT_LOG>");
  ASSERT_EQ(get_blade_syslog(kBay, out, 12), 0);
  EXPECT_STREQ(out, "<EVENT_LOG ");
  auto runs = runs_of(root, "mvcfg");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(testbed::seen_file(root, "mvcfg", 1, 5)->content,
            doc("XVB_INFO", "read", "    <GET_EVENT_LOG />\n"));
  EXPECT_EQ(testbed::seen_file(root, "mvcfg", 2, 5)->content,
            doc("SERVER_INFO", "read", "    <GET_EVENT_LOG />\n"));
  root.script("mvcfg", "<RESPONSE STATUS=\"0\"/><EVENT_LOG DESC=\"x\">");
  EXPECT_EQ(get_blade_mp_iml(kBay, out, sizeof out), 0xCCC66);
  root.script("mvcfg", "<RESPONSE STATUS=\"0\"/>");
  EXPECT_EQ(get_blade_mp_logs(1, kBay, out, sizeof out), 0xCCC65);
}

TEST_F(MpOps, OldestTemporaryAccount) {
  struct Case {
    std::string list;
    int count;
    int expect;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"Administrator\0Kreltmp-a-5F00\0Kreltmp-b-c-4F00\0\0"s, 3, 2},
      {"Kreltmp-a-10\0Kreltmp-b-10\0\0"s, 2, 0},  // the first smallest
      {"Kreltmp12\0Kreltmp-x-B\0\0"s, 2, 1},      // 12 decimal against 0xB
      {"Administrator\0ops\0\0"s, 2, -1},
      {"Kreltmp-a-1\0Kreltmp-b-0\0\0"s, 1, 0},    // only count logins
  };
  for (const Case& c : cases) EXPECT_EQ(find_oldest_user(c.list.data(), c.count), c.expect) << c.list;
}

std::string all_users(const std::vector<std::string>& logins) {
  std::string a = "<RESPONSE STATUS=\"0\"/>\n<GET_ALL_USERS>\n";
  for (const auto& l : logins) a += " <USER_LOGIN VALUE=\"" + l + "\"/>\n";
  return a + "</GET_ALL_USERS>\n";
}

// A fifth single-sign-on session deletes the oldest temporary account and
// leaves four.
TEST_F(MpOps, SingleSignOnAccount) {
  std::vector<std::string> logins = {"Administrator", "Kreltmp-a-64000003", "Kreltmp-b-64000001",
                                     "Kreltmp-c-64000004", "Kreltmp-d-64000002"};
  testbed::script_run(root, "mvcfg", 1, all_users(logins));
  testbed::script_run(root, "mvcfg", 2,
                      "<RESPONSE STATUS=\"0\"/>\n<GET_USER USER_NAME=\"b\" USER_LOGIN=\"Kreltmp-b-64000001\" "
                      "ADMIN_PRIV=\"N\" REMOTE_CONS_PRIV=\"Y\" RESET_SERVER_PRIV=\"N\" "
                      "VIRTUAL_MEDIA_PRIV=\"Y\" CONFIG_MAVO_PRIV=\"N\"/>\n");
  testbed::script_run(root, "mvcfg", 3, "<RESPONSE STATUS=\"0\"/>");
  logins.erase(logins.begin() + 2);
  testbed::script_run(root, "mvcfg", 4, all_users(logins));
  testbed::script_run(root, "mvcfg", 5, "<RESPONSE STATUS=\"0\"/>");
  char name[40], secret[40];
  BladeMpCredentials c{BLADE_MP_CREDENTIALS_VERSION, name, secret};
  ASSERT_EQ(get_blade_mp_credentials(kBay, &c), 0);
  ASSERT_EQ(runs_of(root, "mvcfg").size(), 5u);

  auto content = [&](int run) { return testbed::seen_file(root, "mvcfg", run, 5)->content; };
  EXPECT_EQ(content(1), doc("USER_INFO", "read", "   <GET_ALL_USERS/>\n"));
  EXPECT_EQ(content(2), doc("USER_INFO", "read", "   <GET_USER USER_LOGIN=\"Kreltmp-b-64000001\"/>\n"));
  EXPECT_EQ(content(3), doc("USER_INFO", "write", "   <DELETE_USER USER_LOGIN=\"Kreltmp-b-64000001\"/>\n"));
  std::string login = name;
  EXPECT_EQ(login.rfind("Kreltmp-", 0), 0u);
  EXPECT_LE(login.size(), 39u);
  EXPECT_EQ(std::strlen(secret), 39u);
  EXPECT_EQ(content(5),
            doc("USER_INFO", "write",
                "   <ADD_USER USER_LOGIN=\"" + login + "\" USER_NAME=\"" + login + "\" PASSWORD=\"" +
                    secret + "\">\n"
                    "    <ADMIN_PRIV VALUE=\"YES\"/>\n    <REMOTE_CONS_PRIV VALUE=\"YES\"/>\n"
                    "    <RESET_SERVER_PRIV VALUE=\"YES\"/>\n    <VIRTUAL_MEDIA_PRIV VALUE=\"YES\"/>\n"
                    "    <CONFIG_MAVO_PRIV VALUE=\"YES\"/>\n   </ADD_USER>\n"));
  EXPECT_TRUE(ramdisk().empty());

  BladeMpCredentials wrong{2, name, secret};
  EXPECT_EQ(get_blade_mp_credentials(kBay, &wrong), -1);
}

TEST_F(MpOps, AccountQueries) {
  testbed::script_run(root, "mvcfg", 1,
                      "<RESPONSE STATUS=\"0\"/>\n<GET_USER USER_NAME=\"Ann &amp; co\" USER_LOGIN=\"ann\" "
                      "ADMIN_PRIV=\"Y\" REMOTE_CONS_PRIV=\"N\" RESET_SERVER_PRIV=\"Yes\" "
                      "VIRTUAL_MEDIA_PRIV=\"No\" CONFIG_MAVO_PRIV=\"true\"/>\n");
  BladeMpUserRecord user{};
  ASSERT_EQ(get_blade_mp_user(&mp, "ann", &user), 0);
  EXPECT_STREQ(user.login, "ann");
  EXPECT_STREQ(user.userName, "Ann &amp; co");
  EXPECT_EQ(Bytes({user.adminPriv, user.remoteConsPriv, user.resetServerPriv, user.virtualMediaPriv,
                   user.configMavoPriv}),
            Bytes({1, 0, 1, 0, 1}));

  testbed::script_run(root, "mvcfg", 2,
                      "<RESPONSE STATUS=\"0\"/>\n<GET_USER USER_NAME=\"Ann\"/><GET_USER USER_NAME=\"" +
                          std::string(50, 'b') + "\"/>");
  char out[64];
  ASSERT_EQ(get_blade_mp_reallist(&mp, 5, "ann,b\"x,,zed", out, sizeof out), 0);
  EXPECT_EQ(testbed::seen_file(root, "mvcfg", 2, 5)->content,
            doc("USER_INFO", "read",
                "   <GET_USER USER_LOGIN=\"ann\"/>\n   <GET_USER USER_LOGIN=\"b&quot;x\"/>\n"));
  EXPECT_EQ(std::string(out, 4 + 41 + 1), std::string("Ann\0", 4) + std::string(40, 'b') + '\0' + '\0');
  ASSERT_EQ(get_blade_mp_reallist(&mp, 5, "", out, sizeof out), 0);
  EXPECT_EQ(out[0], '\0');

  // A list is bounded by its buffer: what does not fit is left out.
  testbed::script_run(root, "mvcfg", 3, all_users({"one", "two", "three"}));
  char small[10];
  ASSERT_EQ(get_blade_mp_userlist(&mp, 12, small, sizeof small), 0);
  EXPECT_EQ(std::string(small, 9), std::string("one\0two\0\0", 9));
  testbed::script_run(root, "mvcfg", 4, "<GET_ALL_USERS><USER_LOGIN VALUE=\"one/>");
  EXPECT_EQ(get_blade_mp_userlist(&mp, 12, small, sizeof small), 0xCCC66);
}

// qrx servers keep their processor credentials in the daemon.
// An account read needs its record, login and output: each missing one is
// refused before the processor is asked.
TEST_F(MpOps, AccountReadRefusesMissingArguments) {
  testbed::script_run(root, "mvcfg", 1, "<RESPONSE STATUS=\"0\"/>\n<GET_USER USER_NAME=\"Ann\" USER_LOGIN=\"ann\"/>\n");
  BladeMpUserRecord user{};
  EXPECT_EQ(get_blade_mp_user(nullptr, "ann", &user), -1);
  EXPECT_EQ(get_blade_mp_user(&mp, nullptr, &user), -1);
  EXPECT_EQ(get_blade_mp_user(&mp, "ann", nullptr), -1);
  EXPECT_TRUE(runs_of(root, "mvcfg").empty());
}

TEST_F(MpOps, QrxCredentials) {
  qrx_blade();
  char name[40] = {}, secret[40] = {};
  BladeMpCredentials c{BLADE_MP_CREDENTIALS_VERSION, name, secret};
  ASSERT_EQ(get_blade_mp_credentials(kBay, &c), 0);
  EXPECT_STREQ(name, "abc");
  EXPECT_STREQ(secret, "pa55word");
  auto sent = frames(402);
  ASSERT_EQ(sent.size(), 1u);
  Bytes expect(72, 0);
  uint32_t words[3] = {kBay, 63, static_cast<uint32_t>(getpid())};
  std::memcpy(expect.data(), words, sizeof words);
  char caller[256] = {};
  get_username(caller, sizeof caller);
  std::memcpy(expect.data() + 30, caller, strnlen(caller, 39));
  EXPECT_EQ(sent[0].payload, expect);
  EXPECT_TRUE(runs_of(root, "mvcfg").empty());

  daemon.on("/dev/enc_req", 402, Reply::with(0, Bytes(72, 0)));
  EXPECT_EQ(get_blade_mp_credentials(kBay, &c), -1);

  std::strcpy(name, "abcdefgh");
  ASSERT_EQ(delete_blade_mp_credentials(kBay, &c), 0);
  auto cmd = frames(403, 1);
  ASSERT_EQ(cmd.size(), 1u);
  Bytes payload(16, 0);
  uint32_t bay = kBay, pid = static_cast<uint32_t>(getpid());
  std::memcpy(payload.data(), &bay, 4);
  std::memcpy(payload.data() + 4, "abcdef", 6);
  std::memcpy(payload.data() + 12, &pid, 4);
  EXPECT_EQ(cmd[0].payload, payload);
}

BladeMpEvRecord ev(const char* name, uint32_t length = 0, const char* b64 = "") {
  BladeMpEvRecord r{};
  std::strcpy(r.name, name);
  r.length = length;
  std::strcpy(r.base64, b64);
  return r;
}

TEST_F(MpOps, Variables) {
  // Short names through the daemon: the record goes out whole, the reply
  // comes back whole.
  BladeMpEvRecord answer = ev("DLHBOOT", 2, "AwE=");
  std::string cmdnode = "/dev/bay_cmd_" + std::to_string(kBay);
  daemon.on(cmdnode, 281, Reply::with(0, bytes_of(answer)));
  BladeMpEvRecord r = ev("DLHBOOT");
  ASSERT_EQ(get_blade_mp_ev(kBay, &r), 0);
  EXPECT_EQ(bytes_of(r), bytes_of(answer));
  EXPECT_EQ(frames(281).at(0).payload, bytes_of(ev("DLHBOOT")));
  uint8_t mode = 0;
  ASSERT_EQ(get_uefi_blade_boot_mode(kBay, &mode), 0);
  EXPECT_EQ(mode, 4);  // bit 0 of both bytes
  daemon.on(cmdnode, 281, Reply::with(0, bytes_of(ev("DLHBOOT", 2, "AgE="))));
  ASSERT_EQ(get_uefi_blade_boot_mode(kBay, &mode), 0);
  EXPECT_EQ(mode, 1);
  daemon.on(cmdnode, 281, Reply::with(0, bytes_of(ev("DLHBOOT", 2, "AQA="))));
  ASSERT_EQ(get_uefi_blade_boot_mode(kBay, &mode), 0);
  EXPECT_EQ(mode, 2);

  // Longer names through XVCL, on Torvin servers only.
  root.script("mvcfg", "<RESPONSE STATUS=\"0\"/>\n<GET_EV NAME=\"LONGVARNAME1\" LENGTH=\"3\" VALUE=\"AQID\"/>");
  BladeMpEvRecord l = ev("LONGVARNAME1");
  ASSERT_EQ(get_blade_mp_ev(kBay, &l), 0);
  EXPECT_EQ(l.length, 3u);
  EXPECT_EQ(Bytes(l.value, l.value + 4), Bytes({1, 2, 3, 0}));
  EXPECT_EQ(testbed::seen_file(root, "mvcfg", 1, 5)->content,
            doc("SERVER_INFO", "read", "    <GET_EV NAME=\"LONGVARNAME1\"/>\n"));
  blade(3);
  EXPECT_EQ(get_blade_mp_ev(kBay, &l), 0xCCCBF);
  blade(7);
  root.script("mvcfg", "<RESPONSE STATUS=\"0\"/>\n<GET_EV NAME=\"OTHER\" LENGTH=\"3\" VALUE=\"AQID\"/>");
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_blade_mp_ev(kBay, &l), 0xCCC63);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "LONGVARNAME1:parseXmlResponseCopyRawEvValue Error: Could not find requested element in XVCL response.\n");

  // Setting: Base64 checked, decoded into the record sent.
  BladeMpEvRecord bad = ev("DLHIPL", 2, "A*==");
  EXPECT_EQ(set_blade_mp_ev(kBay, &bad), 0xCCD23);
  BladeMpEvRecord too_long = ev("DLHIPL", 256, "AAAA");
  EXPECT_EQ(set_blade_mp_ev(kBay, &too_long), -1);
  BladeMpEvRecord good = ev("DLTBT1", 2, "QAM=");
  ASSERT_EQ(set_blade_mp_ev(kBay, &good), 0);
  auto sent = record_of<BladeMpEvRecord>(frames(265).at(0).payload);
  EXPECT_STREQ(sent.name, "DLTBT1");
  EXPECT_EQ(sent.value[0], 0x40);
  EXPECT_EQ(sent.value[1], 3);
}

TEST_F(MpOps, BootSettings) {
  testbed::SyslogReader log(root);
  boot_flags(0);
  EXPECT_EQ(set_blade_mp_onetime_boot(kBay, 5, 0, 0, 0), 0xCCC97);
  EXPECT_EQ(set_blade_mp_onetime_boot(kBay, 0, 4, 4, 0), 0xCCC97);
  ASSERT_EQ(set_blade_mp_onetime_boot(kBay, 0, 4, 3, 0), 0);
  auto sent = record_of<BladeMpEvRecord>(frames(265).at(0).payload);
  EXPECT_STREQ(sent.name, "DLTBT1");
  EXPECT_EQ(sent.length, 2u);
  EXPECT_STREQ(sent.base64, "QAM=");
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"Blade #5 boot order settings changed by user at the Pelora Display. First Boot "
                                      "Device: Not Changed. Boot Agent: PXE."}));
  auto events = frames(12, 1);
  ASSERT_EQ(events.size(), 1u);
  EmEventRecord e{};
  std::memcpy(&e, events[0].payload.data(), events[0].payload.size());
  EXPECT_EQ(e.code, 4163);
  EXPECT_EQ(e.location, 0);
  EXPECT_EQ(e.length, 52);
  EXPECT_EQ(Bytes(e.payload, e.payload + 4), bytes_of(int32_t{kBay}));

  ASSERT_EQ(set_blade_mp_onetime_boot_no_syslog(kBay, 3, 0, 0, 1), 0);
  EXPECT_STREQ(record_of<BladeMpEvRecord>(frames(265).at(1).payload).base64, "AwE=");
  EXPECT_TRUE(log.messages().empty());

  const uint8_t twice[] = {1, 3, 1};
  EXPECT_EQ(set_blade_mp_boot_priority(kBay, 3, twice), 0xCCC99);
  const uint8_t order[] = {2, 1};
  ASSERT_EQ(set_blade_mp_boot_priority(kBay, 2, order), 0);
  sent = record_of<BladeMpEvRecord>(frames(265).at(2).payload);
  EXPECT_STREQ(sent.name, "DLHIPL");
  EXPECT_EQ(sent.length, 16u);
  Bytes value(16, 0xFF);
  value[0] = 1;
  value[1] = 0;
  EXPECT_EQ(Bytes(sent.value, sent.value + 16), value);
  EXPECT_STREQ(sent.base64, "AQD//////////////////w==");
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"Blade #5 boot order settings changed by user at the Pelora Display."}));

  // In UEFI mode neither setter changes anything.
  boot_flags(0x02);
  EXPECT_EQ(set_blade_mp_onetime_boot(kBay, 1, 0, 0, 0), 0xCCE1F);
  EXPECT_EQ(set_blade_mp_boot_priority(kBay, 2, order), 0xCCE1F);
  EXPECT_EQ(frames(265).size(), 3u);
}

TEST_F(MpOps, BootInformation) {
  std::string cmdnode = "/dev/bay_cmd_" + std::to_string(kBay);
  daemon.on(cmdnode, 281, [](const testbed::Frame& f) {
    auto r = record_of<BladeMpEvRecord>(f.payload);
    std::string name = r.name;
    auto with = [&](std::vector<uint8_t> v, uint32_t length) {
      std::memset(r.value, 0xEE, sizeof r.value);  // beyond the length: cleared
      std::memcpy(r.value, v.data(), v.size());
      r.length = length;
      return Reply::with(0, bytes_of(r));
    };
    if (name == "DLHNIPL") return with({20}, 1);
    if (name == "DLHLIPL") return with({2}, 1);
    if (name == "DLHIPL") return with({3, 0, 0xFF, 17, 1}, 4);
    if (name == "DLTBT1") return with({0x21, 0}, 2);
    return Reply::header_only(7);
  });
  BladeBootInfo info{};
  info.bayNumber = kBay;
  EXPECT_EQ(do_get_blade_mp_boot_info(&info), 7);  // DLHORD could not be read
  EXPECT_EQ(info.numberOfIpls, 16);
  EXPECT_EQ(info.lastIplDeviceBooted, 3);
  EXPECT_EQ(Bytes(info.ipls, info.ipls + 6), Bytes({4, 1, 0, 0, 0, 0}));
  EXPECT_EQ(info.oneTimeBootDevice, 1);
  EXPECT_EQ(info.oneTimeBootAgent, 2);
  EXPECT_EQ(info.oneTimeBootAgentParameter, 0);
  EXPECT_EQ(info.oneTimeBypassF1F2Messages, 1);
  BladeBootInfo bad{};
  bad.bayNumber = 60;
  EXPECT_EQ(do_get_blade_mp_boot_info(&bad), 0xCCC1F);
}

TEST_F(MpOps, PowerOnTime) {
  root.script("mvcfg", "<GET_SERVER_DATA>\n<SERVER_POWER_ON_MINUTES VALUE=\"4321\"/>\n");
  uint32_t minutes = 9;
  ASSERT_EQ(get_blade_poweron_time(kBay, &minutes), 0);
  EXPECT_EQ(minutes, 4321u);
  auto a = runs_of(root, "mvcfg").at(0).argv;
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(Argv(a.begin(), a.begin() + 7),
            (Argv{"/usr/sbin/mvcfg", "-x", "-s", kAddr, "-f",
                  root.path("/usr/share/Get_Poweron_Time.xml"), "-l"}));
  root.script("mvcfg", "nothing");
  EXPECT_EQ(get_blade_poweron_time(kBay, &minutes), -1);
  EXPECT_EQ(minutes, 0u);
  EXPECT_TRUE(ramdisk().empty());
}

TEST_F(MpOps, HostPowerSaver) {
  struct Case {
    const char* answer;
    int exit;
    int rc;
    uint8_t mode;
  };
  const Case cases[] = {
      {"x\n<HOST_POWER_SAVER=\"AUTO\"/>\n", 0, 0, 4},
      {"HOST_POWER_SAVER=\"OFF \"\n", 0, 0, 2},
      {"HOST_POWER_SAVER=\"MAXIMUM\"\n", 0, 0, 1},
      {"no key\n", 0, 0, 99},
      {"HOST_POWER_SAVER=\"MIN\"\n", 1, -1, 99},
  };
  for (const Case& c : cases) {
    root.script("mvcfg", c.answer, c.exit);
    uint8_t mode = 99;
    EXPECT_EQ(get_host_power_saver_status(kBay, &mode), c.rc) << c.answer;
    EXPECT_EQ(mode, c.mode) << c.answer;
  }
  auto a = runs_of(root, "mvcfg").at(0).argv;
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(Argv(a.begin(), a.begin() + 8),
            (Argv{"/usr/sbin/mvcfg", "-s", kAddr, "-t", "30000", "-f",
                  root.path("/usr/share/Get_Host_Power_Saver.xml"), "-l"}));

  // The override under /ramdisk counts only when root alone could have
  // written it.
  root.script("mvcfg", "HOST_POWER_SAVER=\"MIN\"\n");
  uint8_t mode = 0;
  root.write("/ramdisk/Get_Host_Power_Saver.xml", "<XVCL/>", 0644);
  ASSERT_EQ(get_host_power_saver_status(kBay, &mode), 0);
  EXPECT_EQ(runs_of(root, "mvcfg").back().argv[6], root.path("/ramdisk/Get_Host_Power_Saver.xml"));
  chmod(root.path("/ramdisk/Get_Host_Power_Saver.xml").c_str(), 0666);
  ASSERT_EQ(get_host_power_saver_status(kBay, &mode), 0);
  EXPECT_EQ(runs_of(root, "mvcfg").back().argv[6], root.path("/usr/share/Get_Host_Power_Saver.xml"));
  unlink(root.path("/ramdisk/Get_Host_Power_Saver.xml").c_str());
  root.write("/tmp/elsewhere.xml", "<XVCL/>", 0644);
  symlink(root.path("/tmp/elsewhere.xml").c_str(), root.path("/ramdisk/Get_Host_Power_Saver.xml").c_str());
  ASSERT_EQ(get_host_power_saver_status(kBay, &mode), 0);
  EXPECT_EQ(runs_of(root, "mvcfg").back().argv[6], root.path("/usr/share/Get_Host_Power_Saver.xml"));
  unlink(root.path("/ramdisk/Get_Host_Power_Saver.xml").c_str());
  // In a /ramdisk where others could swap a name before mvcfg reads it,
  // mvcfg is not run at all.
  root.write("/ramdisk/Get_Host_Power_Saver.xml", "<XVCL/>", 0644);
  ASSERT_EQ(chmod(root.path("/ramdisk").c_str(), 0777), 0);
  size_t runs_before = runs_of(root, "mvcfg").size();
  EXPECT_EQ(get_host_power_saver_status(kBay, &mode), -1);
  EXPECT_EQ(runs_of(root, "mvcfg").size(), runs_before);
  ASSERT_EQ(chmod(root.path("/ramdisk").c_str(), 0755), 0);
  unlink(root.path("/ramdisk/Get_Host_Power_Saver.xml").c_str());
  EXPECT_EQ(mode, 3);

  // Setting: the template's one number conversion takes mode - 1.
  size_t before = runs_of(root, "mvcfg").size();
  root.write("/usr/share/Set_Host_Power_Saver.xml", "<SET HOST_POWER_SAVER=\"%d\" PCT=\"100%%\"/>\n");
  root.script("mvcfg", "");
  ASSERT_EQ(set_host_power_saver(kBay, 4), 0);
  auto runs = runs_of(root, "mvcfg");
  ASSERT_EQ(runs.size(), before + 1);
  EXPECT_EQ(Argv(runs.back().argv.begin(), runs.back().argv.begin() + 6),
            (Argv{"/usr/sbin/mvcfg", "-s", kAddr, "-t", "30000", "-f"}));
  EXPECT_EQ(testbed::seen_file(root, "mvcfg", static_cast<int>(before + 1), 6)->content,
            "<SET HOST_POWER_SAVER=\"3\" PCT=\"100%\"/>\n");
  root.script("mvcfg", "", 1);
  EXPECT_EQ(set_host_power_saver(kBay, 4), -1);
  root.write("/usr/share/Set_Host_Power_Saver.xml", "<SET X=\"%s\" Y=\"%d\"/>\n");
  EXPECT_EQ(set_host_power_saver(kBay, 4), -1);
  EXPECT_EQ(runs_of(root, "mvcfg").size(), before + 2);
  blade(3);
  EXPECT_EQ(set_host_power_saver(kBay, 4), 0xCCCBF);
  EXPECT_EQ(get_host_power_saver_status(kBay, &mode), 0xCCCBF);
  EXPECT_TRUE(ramdisk().empty());
}

TEST_F(MpOps, JsonReset) {
  testbed::script_run(root, "curl", 1, "{\"session_key\":\"k3y-1\",\"x\":1}\n");
  testbed::script_run(root, "curl", 2, "{\"ok\":true}\n");
  ASSERT_EQ(reset_mavo_json(kBay, "ad\"min", "pa\\ss"), 0);
  auto runs = runs_of(root, "curl");
  ASSERT_EQ(runs.size(), 2u);
  Argv common = {"/usr/sbin/curl", "-s", "-S", "-f", "--connect-timeout", "15", "--data-binary", "@-"};
  Argv login = common;
  login.push_back("https://192.0.2.10/json/login_session");
  EXPECT_EQ(runs[0].argv, login);
  EXPECT_EQ(runs[0].input,
            "{\"method\":\"login\", \"user_login\":\"ad\\\"min\", \"password\":\"pa\\\\ss\"}");
  ASSERT_EQ(runs[1].argv.size(), common.size() + 3);
  EXPECT_EQ(Argv(runs[1].argv.begin(), runs[1].argv.begin() + 8), common);
  EXPECT_EQ(runs[1].argv[8], "-H");
  EXPECT_EQ(runs[1].argv[9].rfind("@" + root.path("/ramdisk/mpcookie"), 0), 0u);
  EXPECT_EQ(runs[1].argv[10], "https://192.0.2.10/json/mavo_status");
  EXPECT_EQ(runs[1].input, "{\"method\":\"reset_mavo\",\"cause\":\"diags\",\"session_key\":\"k3y-1\"}");
  auto cookie = testbed::seen_file(root, "curl", 2, 9);
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->content, "Cookie: sessionKey=k3y-1\n");
  EXPECT_EQ(cookie->mode, 0600u);
  for (const auto& r : runs)
    for (const auto& a : r.argv) EXPECT_EQ(a.find("k3y-1"), std::string::npos) << a;
  EXPECT_TRUE(ramdisk().empty());
}

TEST_F(MpOps, JsonResetFailures) {
  struct Case {
    const char* what;
    const char* login_answer;
    int login_exit;
    const char* reset_answer;
    int reset_exit;
    size_t runs;
  };
  const Case cases[] = {
      {"no session key", "{\"error\":1}\n", 0, "", 0, 1},
      {"login failed", "{\"session_key\":\"k\"}\n", 22, "", 0, 1},
      {"reset reported by curl", "{\"session_key\":\"k\"}\n", 0, "curl: (7) Failed to connect\n", 0, 2},
      {"reset exit status", "{\"session_key\":\"k\"}\n", 0, "", 28, 2},
  };
  size_t total = 0;
  for (const Case& c : cases) {
    testbed::script_run(root, "curl", static_cast<int>(total + 1), c.login_answer, c.login_exit);
    testbed::script_run(root, "curl", static_cast<int>(total + 2), c.reset_answer, c.reset_exit);
    EXPECT_EQ(reset_mavo_json(kBay, "a", "b"), -1) << c.what;
    total += c.runs;
    EXPECT_EQ(runs_of(root, "curl").size(), total) << c.what;
  }
  EXPECT_EQ(reset_mavo_json(kBay, std::string(81, 'a').c_str(), "b"), -1);
  std::strcpy(mp.ipAddress, "0.0.0.0");
  blade(7);
  EXPECT_EQ(reset_mavo_json(kBay, "a", "b"), 0xCCC20);
  EXPECT_EQ(runs_of(root, "curl").size(), total);
}

// A link-local processor needs the interface of its bay: without one (the
// VLAN settings unreadable) no JSON call is tried.
TEST_F(MpOps, JsonResetWithoutTheBaysInterfaceRunsNothing) {
  std::strcpy(mp.ipAddress, "0.0.0.0");
  std::strcpy(mp.ipv6Primary, "fe80::5:1/64");
  blade(7);
  root.write("/ramdisk/vlanconf", std::string(CONF_FILE_SIZE + 1, '#'));
  char ifname[32];
  ASSERT_NE(blade_get_ifname(kBay, ifname, sizeof ifname), 0);
  testbed::script_run(root, "curl", 1, "{\"session_key\":\"k\"}\n");
  EXPECT_EQ(reset_mavo_json(kBay, "a", "b"), -1);
  EXPECT_TRUE(runs_of(root, "curl").empty());
}

TEST_F(MpOps, BadDimmList) {
  std::vector<uint8_t> r(BLADE_DIMM_ERRORS_SIZE, 0);
  int32_t count = 3;
  std::memcpy(r.data() + 8, &count, 4);
  // Entry 0: bank and slot; entry 1: a serial number; entry 2: processor
  // and module of locator 0, nothing for locator 1.
  r[144] = 1;
  r[145] = 3;
  r[152] = 0xA;
  r[153] = 2;
  uint8_t* e1 = r.data() + 156;
  e1[144] = 1;
  e1[145] = 15;
  uint32_t offset = 40;
  std::memcpy(e1 + 152, &offset, 4);
  std::memcpy(e1 + 56, "SN123,rest", 10);
  uint8_t* e2 = r.data() + 312;
  e2[144] = 2;
  e2[145] = 12;
  e2[146] = 0;
  e2[154] = 1;
  e2[155] = 0x1F;
  char out[128];
  ASSERT_EQ(build_bad_dimm_list(r.data(), sizeof out, out), 0);
  EXPECT_STREQ(out, "Bank A, Slot 2; Serial Number SN123; Processor 1, Memory Module 1F");
  ASSERT_EQ(build_bad_dimm_list(r.data(), 10, out), 0);
  EXPECT_STREQ(out, "Bank A, S");
  // A count beyond the record stops at its end.
  count = 100000;
  std::memcpy(r.data() + 8, &count, 4);
  EXPECT_EQ(build_bad_dimm_list(r.data(), sizeof out, out), 0);
}

// The exported do_ forms refuse as their public forms do: a caller without
// rights to the bay gets neither the processor's login and password nor
// the deletion, and nothing reaches the daemon.
TEST_F(MpOps, QrxCredentialFormsAuthorizeTheBay) {
  qrx_blade();
  struct Case {
    const char* name;
    gid_t level;
    const char* bayconf;
  } cases[] = {{"Anonymous", 3, "500=16 0\n"}, {"User of bay 3 alone", 2, "500=4 0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root.write("/etc/bayconf", c.bayconf);
    daemon.clear_frames();
    int rc = testbed::as_user(500, c.level, [] {
      char name[40] = "kept", secret[40] = "kept";
      BladeMpCredentials cred{BLADE_MP_CREDENTIALS_VERSION, name, secret};
      if (get_blade_mp_credentials(kBay, &cred) != 0xCCC08) return 10;
      if (do_get_blade_mp_qrx_credentials(kBay, &cred) != 0xCCC08) return 11;
      if (std::strcmp(name, "kept") != 0 || std::strcmp(secret, "kept") != 0) return 12;
      std::strcpy(name, "abc");
      if (delete_blade_mp_credentials(kBay, &cred) != 0xCCC08) return 13;
      if (do_delete_blade_mp_qrx_credentials(kBay, &cred) != 0xCCC08) return 14;
      return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(frames(402).empty());
    EXPECT_TRUE(frames(403).empty());
  }
  // A User with rights to the bay is served (its reply FIFO in a shared,
  // sticky /ramdisk).
  root.write("/etc/bayconf", "500=16 0\n");
  ASSERT_EQ(chmod(root.path("/ramdisk").c_str(), 01777), 0);
  EXPECT_EQ(testbed::as_user(500, 2, [] {
              char name[40] = {}, secret[40] = {};
              BladeMpCredentials cred{BLADE_MP_CREDENTIALS_VERSION, name, secret};
              return do_get_blade_mp_qrx_credentials(kBay, &cred) == 0 &&
                             std::strcmp(secret, "pa55word") == 0
                         ? 0
                         : 10;
            }),
            0);
}

}  // namespace
