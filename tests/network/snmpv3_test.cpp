// SNMPv3: the formatters, the engine id and its receivers, users created
// and removed around a stopped agent (the agent's stand-in takes createUser
// lines over), the FIPS rules, and trap and inform receivers.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testbed/snmp_agent.hpp"
#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_network.h"

namespace {

using namespace enclosure_test;

constexpr int kBadUser = 0xCCC02, kNoSuchUser = 0xCCC05, kBadSecurity = 0xCCDE3;
constexpr int kFipsAlgorithm = 0xCCDE4, kFipsReadWrite = 0xCCDE5, kRemoteTrap = 0xCCDE6;
constexpr int kLocalInform = 0xCCDE7, kBadEngineText = 0xCCE17, kBadReceiver = 0xCCD44;
constexpr int kDuplicateUser = 0xCCDE1, kNotConfigured = 0xCCCE6;

const std::string kLocal = "0x80007ed904616263";  // "abc" after the enterprise octets
const std::string kRemote = "0x0102030405";

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

struct SnmpV3 : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.instant_clock();
    root.mkdir("/etc/snmp");
    root.mkdir("/var/net-snmp");
    root.stand_in("/etc/snmpd-update-conf");
    testbed::install_snmp_agent(root);
    local("# local\nengineID abc\n");
    agent("# agent\n", 0600);
  }
  void local(const std::string& t) { root.write("/etc/snmp/snmpd.local.conf", t); }
  std::string local() const { return root.read("/etc/snmp/snmpd.local.conf"); }
  void agent(const std::string& t, mode_t mode = 0600) { root.write("/var/net-snmp/snmpd.conf", t, mode); }
  std::string agent() const { return root.read("/var/net-snmp/snmpd.conf"); }
  SnmpV3Info info() {
    SnmpV3Info i;
    EXPECT_EQ(get_snmpv3_info(&i), 0);
    return i;
  }
  int create_local(const char* name, int access = SNMPV3_ACCESS_READ_ONLY) {
    return create_snmpv3_user(name, SNMPV3_AUTH_SHA, "pass-phrase-1", SNMPV3_PRIV_AES,
                              "pass-phrase-2", nullptr, -1, access);
  }

  // The flash commit keeps a copy of the SNMP files under /flash, as the
  // module's flash holds what it restores at the next start.
  // then runs the shell text `after`.
  void flash_model(const std::string& after = "") {
    unlink(root.path("/usr/sbin/flashput").c_str());  // the recorder's link: never written through
    root.write("/usr/sbin/flashput",
               "#!/bin/sh\n[ \"$1\" = -config ] || exit 0\n"
               "echo x >> \"$ZOR_ROOT/flash-commits\"\n"
               "for f in etc/snmp/snmpd.local.conf var/net-snmp/snmpd.conf; do\n"
               "  mkdir -p \"$ZOR_ROOT/flash/${f%/*}\"\n"
               "  cp \"$ZOR_ROOT/$f\" \"$ZOR_ROOT/flash/$f\" 2>/dev/null\n"
               "done\n" + after,
               0755);
  }
  std::string flashed(const std::string& logical) const {
    return root.exists("/flash" + logical) ? root.read("/flash" + logical) : "";
  }
  // The SNMPv3 settings as the module finds them after a restart: the files
  // last committed to flash. The files in use are put back afterwards.
  SnmpV3Info after_restart() {
    const std::string live_local = local(), live_agent = agent();
    local(flashed("/etc/snmp/snmpd.local.conf"));
    agent(flashed("/var/net-snmp/snmpd.conf"));
    SnmpV3Info i = info();
    local(live_local);
    agent(live_agent);
    return i;
  }
};

TEST(SnmpV3Text, Formatters) {
  const uint8_t octets[] = {0x80, 0x00, 0xAB};
  char out[16];
  ASSERT_EQ(format_snmpv3_engineid_hex(octets, 3, out, 9), 0);
  EXPECT_STREQ(out, "0x8000ab");
  EXPECT_EQ(format_snmpv3_engineid_hex(octets, 3, out, 8), 0xCCC1A);
  for (int level : {1, 2, 3}) EXPECT_EQ(format_snmpv3_trap_security(level, out, sizeof out), 0);
  EXPECT_STREQ(out, "authPriv");
  EXPECT_EQ(format_snmpv3_trap_security(4, out, sizeof out), kBadSecurity);
  EXPECT_STREQ(out, "");
  struct Case {
    const char* in;
    int size;
    int rc;
    const char* out;
  } cases[] = {{"plain", 16, 0, "plain"},   {"a\"b\\c", 16, 1, "a\\\"b\\\\c"},
               {"a\"b", 5, 1, "a\\\"b"},    {"a\"b", 4, -2, nullptr},
               {"abc", 3, -2, nullptr}};
  for (const auto& c : cases) {
    char buf[16];
    EXPECT_EQ(fixup_snmpv3_string(c.in, buf, c.size), c.rc) << c.in;
    if (c.out) EXPECT_STREQ(buf, c.out);
  }
  EXPECT_EQ(fixup_snmpv3_string(nullptr, out, 4), -1);
}

TEST_F(SnmpV3, LocalUserCreatedListedAndRemoved) {
  testbed::SyslogReader log(root);
  ASSERT_EQ(create_local("ops-1", SNMPV3_ACCESS_READ_WRITE), 0);
  // The agent took the line over: no pass phrase stays in its file.
  EXPECT_EQ(agent(), "# agent\nusmUser 1 3 " + kLocal +
                         " \"ops-1\" \"ops-1\" NULL .1.3.6.1.6.3.10.1.1.3 0x5a5a "
                         ".1.3.6.1.6.3.10.1.2.4 0x5a5a \"\"\n");
  EXPECT_EQ(local(), "# local\nengineID abc\nrwuser \"ops-1\" authNoPriv\n");
  struct stat st;
  stat(root.path("/var/net-snmp/snmpd.conf").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(root.calls("killall").size(), 1u);
  EXPECT_EQ(root.calls("restart-snmp").size(), 1u);
  EXPECT_EQ(root.calls("flashput").size(), 1u);
  EXPECT_EQ(root.pauses(), (std::vector<long long>{2000, 2000}));
  std::vector<std::string> lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "SNMPv3 user ops-1 was added by user at the Pelora Display."),
            lines.end());
  for (const auto& l : lines) EXPECT_EQ(l.find("pass-phrase"), std::string::npos) << l;

  SnmpV3Info i = info();
  EXPECT_STREQ(i.engineIdText, "abc");
  EXPECT_EQ(i.engineIdHex, kLocal);
  ASSERT_EQ(be32(i.userCount), 1u);
  EXPECT_STREQ(i.users[0].name, "ops-1");
  EXPECT_EQ(i.users[0].engineId, kLocal);
  EXPECT_EQ(be32(i.users[0].authProtocol), 1u);
  EXPECT_EQ(be32(i.users[0].privProtocol), 1u);
  EXPECT_EQ(be32(i.users[0].securityLevel), 2u);
  EXPECT_EQ(be32(i.users[0].access), 1u);
  auto ev = events();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().code, 4211);

  EXPECT_EQ(create_local("ops-1"), kDuplicateUser);
  ASSERT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "ops-1", nullptr, 2, 0), 0);
  ASSERT_EQ(remove_snmpv3_user("OPS-1", nullptr), 0);
  EXPECT_EQ(agent(), "# agent\n");
  EXPECT_EQ(local(), "# local\nengineID abc\n");  // access line and receiver gone
  EXPECT_EQ(remove_snmpv3_user("ops-1", nullptr), kNoSuchUser);
}

// The access line spells each level as the agent reads it, noAuthNoPriv with
// a lower-case n; receiver lines keep their own spelling (NoAuthNoPriv).
TEST_F(SnmpV3, AccessLinesSpellTheLevelsAsTheAgentReadsThem) {
  std::string want = "# local\nengineID abc\n";
  const char* spelled[] = {"", "noAuthNoPriv", "authNoPriv", "authPriv"};
  for (int level : {1, 2, 3}) {
    std::string name = "lvl-" + std::to_string(level);
    ASSERT_EQ(create_snmpv3_user(name.c_str(), SNMPV3_AUTH_SHA, "pass-phrase-1", SNMPV3_PRIV_AES,
                                 "pass-phrase-2", nullptr, level, SNMPV3_ACCESS_READ_ONLY),
              0);
    want += "rouser \"" + name + "\" " + spelled[level] + "\n";
  }
  EXPECT_EQ(local(), want);
  SnmpV3Info i = info();
  ASSERT_EQ(be32(i.userCount), 3u);
  for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(be32(i.users[n].securityLevel), n + 1) << n;
  ASSERT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "lvl-1", nullptr, 1, 0), 0);
  EXPECT_NE(local().find("trapsess  -e " + kLocal + " -v 3 -u \"lvl-1\" -l NoAuthNoPriv 10.0.0.1\n"),
            std::string::npos);
}

// Without an agent that takes the line over, the pass phrases stay in the
// file: it reaches flash without them.
TEST_F(SnmpV3, PassPhrasesEscapedAndNeverCommittedInTheClear) {
  root.stand_in("/etc/restart-snmp");
  flash_model();
  agent("# agent\nusmUser 1 3 0x01 \"old\" \"old\" NULL .1 0x5a .2 0x5a \"\"\n", 0644);
  const std::string before = agent();
  ASSERT_EQ(create_snmpv3_user("ops-2", SNMPV3_AUTH_MD5, "say\"hi\"\\o/", SNMPV3_PRIV_DES, "",
                               nullptr, 3, SNMPV3_ACCESS_READ_ONLY),
            0);
  EXPECT_EQ(agent(), before + "createUser -e " + kLocal + " \"ops-2\" MD5 \"say\\\"hi\\\"\\\\o/\" DES\n");
  struct stat st;
  stat(root.path("/var/net-snmp/snmpd.conf").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(root.read("/flash-commits"), "x\n");
  EXPECT_EQ(flashed("/var/net-snmp/snmpd.conf"), before);
  EXPECT_EQ(flashed("/etc/snmp/snmpd.local.conf"), local());
  EXPECT_EQ(local(), "# local\nengineID abc\nrouser \"ops-2\" authPriv\n");
  SnmpV3Info i = info();
  ASSERT_EQ(be32(i.userCount), 1u);
  EXPECT_EQ(be32(i.users[0].authProtocol), 0u);
  EXPECT_EQ(be32(i.users[0].securityLevel), 3u);
  EXPECT_EQ(be32(i.users[0].access), 2u);
}

TEST_F(SnmpV3, UserChecksAndFipsRules) {
  struct Case {
    const char* name;
    int auth;
    const char* auth_pass;
    int priv;
    const char* priv_pass;
    const char* engine;
    int security, access, rc;
  } cases[] = {
      {"9lives", 1, "pass-phrase-1", 1, "", nullptr, 2, 2, kBadUser},
      {"ops", 2, "pass-phrase-1", 1, "", nullptr, 2, 2, 0xCCDDD},
      {"ops", 1, "short", 1, "", nullptr, 2, 2, 0xCCDDE},
      {"ops", 1, "pass-phrase-1", 5, "", nullptr, 2, 2, 0xCCDDF},
      {"ops", 1, "pass-phrase-1", 1, "short", nullptr, 2, 2, 0xCCDE0},
      {"ops", 1, "pass-phrase-1", 1, nullptr, nullptr, 2, 2, 0xCCDE0},
      {"ops", 1, "pass-phrase-1", 1, "", "0x123", 2, 2, 0xCCDDC},
      {"ops", 1, "pass-phrase-1", 1, "", nullptr, 4, 2, 0xCCDE2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(create_snmpv3_user(c.name, c.auth, c.auth_pass, c.priv, c.priv_pass, c.engine,
                                 c.security, c.access),
              c.rc)
        << c.name << " " << c.rc;
  EXPECT_EQ(agent(), "# agent\n");
  EXPECT_TRUE(root.calls("killall").empty());

  root.write("/etc/ssl/openssl.cnf", "# ssl\nfips_mode = yes\n");
  EXPECT_EQ(create_snmpv3_user("ops", 0, "pass-phrase-1", 1, "", nullptr, 2, 2), kFipsAlgorithm);
  EXPECT_EQ(create_local("ops", SNMPV3_ACCESS_READ_WRITE), kFipsReadWrite);
  ASSERT_EQ(create_local("ops", SNMPV3_ACCESS_READ_ONLY), 0);
  EXPECT_EQ(be32(info().users[0].access), 2u);
}

TEST_F(SnmpV3, RemoteUsersAndTheirInforms) {
  ASSERT_EQ(create_snmpv3_user("far", 1, "pass-phrase-1", 1, "pass-phrase-2", kRemote.c_str(), -1,
                               SNMPV3_ACCESS_READ_WRITE),
            0);
  EXPECT_EQ(local(), "# local\nengineID abc\n");  // no access line
  SnmpV3Info i = info();
  ASSERT_EQ(be32(i.userCount), 1u);
  EXPECT_EQ(i.users[0].engineId, kRemote);
  EXPECT_EQ(be32(i.users[0].securityLevel), 0u);
  EXPECT_EQ(be32(i.users[0].access), 0u);

  EXPECT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "far", kRemote.c_str(), 3, 0), kRemoteTrap);
  ASSERT_EQ(create_local("near"), 0);
  EXPECT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "near", nullptr, 3, 1), kLocalInform);
  EXPECT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "ghost", nullptr, 3, 0), kBadUser);
  EXPECT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "near", nullptr, 4, 0), kBadSecurity);
  EXPECT_EQ(add_snmpv3_trapreceiver("tcp:[fe80::1]", "near", nullptr, 1, 0), kBadReceiver);
  const std::string before = local();

  ASSERT_EQ(add_snmpv3_trapreceiver("udp6:[fe80::9]:1162", "far", kRemote.c_str(), 3, 1), 0);
  ASSERT_EQ(add_snmpv3_trapreceiver("traphost", "near", nullptr, 1, 0), 0);
  EXPECT_EQ(local(), before + "trapsess  -e " + kRemote +
                         " -v 3 -u \"far\" -Ci -l authPriv udp6:[fe80::9]:1162\n"
                         "trapsess  -e " + kLocal + " -v 3 -u \"near\" -l NoAuthNoPriv traphost\n"
                         "trapsess  -e " + kLocal + " -v 3 -u \"near\" -l NoAuthNoPriv udp6:traphost\n");
  i = info();
  ASSERT_EQ(be32(i.receiverCount), 2u);
  EXPECT_STREQ(i.receivers[0].host, "fe80::9");
  EXPECT_EQ(be32(i.receivers[0].inform), 1u);
  EXPECT_EQ(be32(i.receivers[0].securityLevel), 3u);
  EXPECT_STREQ(i.receivers[1].host, "traphost");
  EXPECT_STREQ(i.receivers[1].user, "near");
  EXPECT_EQ(root.calls("snmpd-update-conf").size(), 3u);  // the host name's two lines commit each

  // A list record with a transport or port that would break the line.
  SnmpV3TrapReceiver r{};
  std::strcpy(r.host, "10.0.0.5");
  std::strcpy(r.user, "near");
  std::strcpy(r.transport, "udp -x");
  r.securityLevel[3] = 1;
  EXPECT_EQ(add_snmpv3_trapreceivers(1, &r), kBadReceiver);
  std::strcpy(r.transport, "");
  std::strcpy(r.port, "1\n2");
  EXPECT_EQ(add_snmpv3_trapreceivers(1, &r), kBadReceiver);
  EXPECT_EQ(add_snmpv3_trapreceivers(0, &r), kBadUser);

  // Deleting by host and user; the name goes with its IPv6 twin.
  EXPECT_EQ(delete_snmpv3_trapreceiver("traphost", "other", nullptr, 0), kNotConfigured);
  ASSERT_EQ(delete_snmpv3_trapreceiver("traphost", nullptr, nullptr, 0), 0);
  EXPECT_EQ(be32(info().receiverCount), 1u);
  EXPECT_EQ(local().find("traphost"), std::string::npos);
  // Removing the remote user removes its inform.
  ASSERT_EQ(remove_snmpv3_user("far", kRemote.c_str()), 0);
  EXPECT_EQ(be32(info().receiverCount), 0u);
}

// A receiver whose host name is near its 64 characters has a longer
// target: written whole, it reads back as itself, also once the engine id
// change has rewritten its line.
TEST_F(SnmpV3, ALongTargetIsWrittenWhole) {
  ASSERT_EQ(create_local("near"), 0);
  const std::string host = "lab-trap-receiver-" + std::string(34, 'h') + ".example";
  ASSERT_EQ(host.size(), 60u);
  ASSERT_EQ(add_snmpv3_trapreceiver(("udp6:" + host + ":1162").c_str(), "near", nullptr, 1, 0), 0);
  for (const char* engine : {"", "xyz"}) {
    if (*engine) ASSERT_EQ(set_snmpv3_engineid(engine, nullptr, 0), 0);
    SnmpV3Info i = info();
    ASSERT_EQ(be32(i.receiverCount), 1u) << engine;
    EXPECT_STREQ(i.receivers[0].transport, "udp6") << engine;
    EXPECT_EQ(i.receivers[0].host, host) << engine;
    EXPECT_STREQ(i.receivers[0].port, "1162") << engine;
  }
}

TEST_F(SnmpV3, EngineIdFirstThenReceivers) {
  ASSERT_EQ(create_local("near"), 0);
  ASSERT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "near", nullptr, 2, 0), 0);
  agent(agent() + "oldEngineID 0x0102\n");
  root.stand_in("/etc/restart-snmp");  // keeps the old id line visible
  testbed::SyslogReader log(root);
  char out[SNMPV3_ENGINE_SIZE];
  ASSERT_EQ(set_snmpv3_engineid("xyz", out, sizeof out), 0);
  EXPECT_STREQ(out, "0x80007ed90478797a");
  // The receiver keeps its engine, now another than the local one: an inform.
  EXPECT_EQ(local(), "# local\nengineID xyz\nrouser \"near\" authNoPriv\n"
                     "trapsess  -e " + kLocal + " -v 3 -u \"near\" -Ci -l authNoPriv 10.0.0.1\n");
  EXPECT_EQ(agent().find("oldEngineID"), std::string::npos);
  std::vector<std::string> lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "SNMPv3 engine id set to xyz (0x80007ed90478797a) by user at the Pelora "
                      "Display."),
            lines.end());

  EXPECT_EQ(set_snmpv3_engineid("", out, sizeof out), kBadEngineText);
  EXPECT_EQ(set_snmpv3_engineid("0123456789012345678901234567", out, sizeof out), kBadEngineText);
  // A file without the id line: refused, the receivers untouched.
  std::string without = local();
  without.replace(without.find("engineID xyz\n"), 13, "");
  local(without);
  EXPECT_EQ(set_snmpv3_engineid("abc", out, sizeof out), 0xCCC5A);
  EXPECT_EQ(local(), without);
}

// Each receiver change reaches flash, whether or not the agent has taken the
// pass phrases of a new user over; the pass phrases never do.
TEST_F(SnmpV3, ReceiverChangesReachFlashWithoutPassPhrases) {
  for (bool agent_takes_over : {true, false}) {
    SCOPED_TRACE(agent_takes_over ? "agent took the user over" : "user still pending");
    local("# local\nengineID abc\n");
    agent("# agent\n", 0600);
    std::filesystem::remove_all(root.path("/flash"));
    if (agent_takes_over)
      testbed::install_snmp_agent(root);
    else
      root.stand_in("/etc/restart-snmp");
    flash_model();
    ASSERT_EQ(create_local("near"), 0);
    const std::string agent_file = agent();
    struct Step {
      const char* name;
      std::function<int()> change;
      std::vector<std::string> hosts;  // the receivers afterwards
    } steps[] = {
        {"add an address", [] { return add_snmpv3_trapreceiver("10.0.0.1", "near", nullptr, 2, 0); },
         {"10.0.0.1"}},
        {"add a host name", [] { return add_snmpv3_trapreceiver("traphost", "near", nullptr, 1, 0); },
         {"10.0.0.1", "traphost"}},
        {"delete the address",
         [] { return delete_snmpv3_trapreceiver("10.0.0.1", nullptr, nullptr, 0); }, {"traphost"}},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.name);
      ASSERT_EQ(step.change(), 0);
      SnmpV3Info i = after_restart();
      std::vector<std::string> hosts;
      for (uint32_t n = 0; n < be32(i.receiverCount); ++n) hosts.push_back(i.receivers[n].host);
      EXPECT_EQ(hosts, step.hosts);
      // The user is on flash once the agent holds it, never as its pass phrases.
      EXPECT_EQ(be32(i.userCount), agent_takes_over ? 1u : 0u);
      EXPECT_EQ(flashed("/var/net-snmp/snmpd.conf").find("pass-phrase"), std::string::npos);
      EXPECT_EQ(flashed("/etc/snmp/snmpd.local.conf"), local());
      EXPECT_EQ(agent(), agent_file);  // the pending lines are still there for the agent
    }
  }
}

// The agent may store its file while the commit runs (it locks nothing):
// what it wrote stays, the held-back lines are not put over it.
TEST_F(SnmpV3, AnAgentFileStoredDuringTheCommitIsKept) {
  root.stand_in("/etc/restart-snmp");
  ASSERT_EQ(create_local("near"), 0);
  ASSERT_NE(agent().find("createUser"), std::string::npos);
  flash_model("echo '# stored by the agent' > \"$ZOR_ROOT/var/net-snmp/snmpd.conf\"\n");
  ASSERT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "near", nullptr, 2, 0), 0);
  EXPECT_EQ(agent(), "# stored by the agent\n");
  EXPECT_EQ(flashed("/var/net-snmp/snmpd.conf"), "# agent\n");
}

// A file that cannot be put back by a new file (a folder where the new one
// would go) gets its held-back lines back in place: the agent has not taken
// the user over, so they are the only copy of its pass phrases.
TEST_F(SnmpV3, HeldBackLinesComeBackWhenNoNewFileCanBeMade) {
  root.stand_in("/etc/restart-snmp");
  ASSERT_EQ(create_local("near"), 0);
  const std::string pending = agent();
  ASSERT_NE(pending.find("createUser"), std::string::npos);
  flash_model("mkdir \"$ZOR_ROOT/var/net-snmp/.snmpd.conf.new\"\n");
  ASSERT_EQ(add_snmpv3_trapreceiver("10.0.0.1", "near", nullptr, 2, 0), 0);
  EXPECT_EQ(agent(), pending);
  EXPECT_EQ(flashed("/var/net-snmp/snmpd.conf").find("createUser"), std::string::npos);
}

TEST_F(SnmpV3, UnreadableFilesAndHeldLimits) {
  agent(std::string(CONF_FILE_SIZE, '#'));
  SnmpV3Info i;
  EXPECT_EQ(get_snmpv3_info(&i), 0xCCC59);
  unlink(root.path("/var/net-snmp/snmpd.conf").c_str());
  EXPECT_EQ(get_snmpv3_info(&i), 0);  // missing: no users
  // A user name that decodes to nothing, or to a text holding a NUL (which
  // reads as another name), is no user, in either line form.
  for (const char* name : {"0x", "0x6f7700", "0x006f77"}) {
    SCOPED_TRACE(name);
    agent("createUser -e " + kLocal + " " + name + " MD5 \"x\" DES\n" + "usmUser 1 3 " + kLocal + " " + name +
          " 0x NULL .1.3.6.1.6.3.10.1.1.3 0x5a .1.3.6.1.6.3.10.1.2.4 0x5a \"\"\n");
    EXPECT_EQ(be32(info().userCount), 0u);
  }
  std::string users;
  for (int n = 0; n < 11; ++n)
    users += "createUser -e " + kLocal + " \"u" + std::to_string(n) + "\" SHA \"x\" AES\n";
  agent(users + "createUser -e " + kLocal + " \"bad\" SHA \"x\" RC4\n");
  i = info();
  EXPECT_EQ(be32(i.userCount), 10u);
  EXPECT_EQ(create_local("one-more"), 0xCCC03);
}

}  // namespace
