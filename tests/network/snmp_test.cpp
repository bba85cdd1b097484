// SNMP agent settings: the token and target readers, /etc/snmp/snmpd.conf
// byte for byte after every setter, the record field by field, the commit
// with its event, the FIPS refusals and what callers of each level get.
#include <sys/stat.h>
#include <syslog.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_network.h"

namespace {

using namespace enclosure_test;

constexpr int kBadReceiver = 0xCCD44, kTooMany = 0xCCC1C, kDuplicate = 0xCCC1B;
constexpr int kNotConfigured = 0xCCCE6, kFips = 0xCCD85, kBadCommunity = 0xCCCC6;
// The setters of a single community answer kBadRead or kBadWrite; the setters of a pair and the
// trap receivers answer kBadCommunity.
constexpr int kBadRead = 0xCCCF7, kBadWrite = 0xCCCF6, kReadError = 0xCCC59, kTooLong = 0xCCC1A;

// An empty contact or location is kept as a pair of quotes. The IPv6 communities have lines of
// their own, which the setters must keep in step with the IPv4 ones.
const char* const kFactory =
    "# agent settings\n"
    "syscontact \"\"\n"
    "syslocation \"\"\n"
    "rocommunity public\n"
    "rwcommunity private\n"
    "rocommunity6 public\n"
    "rwcommunity6 private\n";

// Numbers in the records are stored high byte first. The first byte is widened before the shift,
// because shifting a promoted int by 24 could run into its sign bit.
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Gives each test a factory snmpd.conf under the test root. A test seeds the file through conf,
// calls a setter, then compares the file's whole text, the record read back by info, and the
// number of commits. Calls made as another user go through as.
struct Snmp : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.mkdir("/etc/snmp");
    // Stands in for the program that a commit runs; commits() counts these runs.
    root.stand_in("/etc/snmpd-update-conf");
    conf(kFactory);
    // The record's sysName comes from this file and not from snmpd.conf, so it is still filled
    // when snmpd.conf is missing.
    root.write("/etc/wrexconf", "enclosureName=Lab-Rack_7\n");
  }
  // Mode 0666 opens the file to the other test users; a test that needs tighter rights must chmod
  // after this call, not before.
  void conf(const std::string& text) { root.write("/etc/snmp/snmpd.conf", text, 0666); }
  std::string conf() const { return root.read("/etc/snmp/snmpd.conf"); }
  void fips_on() { root.write("/etc/ssl/openssl.cnf", "# ssl\nfips_mode = yes\n"); }
  SnmpInfo info() {
    SnmpInfo i;
    EXPECT_EQ(get_snmp_info(&i), 0);
    return i;
  }
  // The count runs from the start of the test, so later checks include the commits of earlier
  // steps.
  size_t commits() const { return root.calls("snmpd-update-conf").size(); }
  static int as(uid_t uid, gid_t gid, const std::function<int()>& fn) {
    return testbed::as_user(uid, gid, [&] {
      int rc = fn();
      // Only the low byte of a result survives the trip back. A code such as 0xCCD00 would then
      // read as 0, or success, so it is turned into 255; 0xCCC08 arrives as 8.
      return rc != 0 && (rc & 0xFF) == 0 ? 255 : rc;
    });
  }
};

struct Target {
  const char* text;
  int rc;  // of read_snmp_trapsink
  // A null pointer means that the target did not name that part. Refused rows leave all three out,
  // as they are not compared.
  const char *transport, *host, *port;
};

TEST(SnmpTargets, ReadInPlace) {
  // Ports 0 and 70000 are refused. A bare fe80::1 is taken whole as a host and not split at its
  // colons, while text after a closing bracket that is no port, as in [fe80::1]junk, is dropped.
  const Target cases[] = {
      {"udp:[fe80::1]:1162", 1},  // an IPv6 host needs an IPv6 transport
      {"udp6:[fe80::1]:1162", 0, "udp6", "fe80::1", "1162"},
      {"UDPIPV6:[2001:db8::5]", 0, "UDPIPV6", "2001:db8::5", nullptr},
      {"[fe80::1]junk", 0, nullptr, "fe80::1", nullptr},
      {"[fe80::1]:0", 1},
      {"[not-v6]:162", 1},
      {"udp6:10.0.0.1", 1},
      {"10.0.0.1:70000", 1},
      {"10.0.0.1:1162", 0, nullptr, "10.0.0.1", "1162"},
      {"fe80::1", 0, nullptr, "fe80::1", nullptr},
      {"tcp:fe80::1", 1},
      {"abc:host", 1},  // no transport abc: host abc with the port "host"
      {":host", 1},
      {"tcp6:traphost:99", 0, "tcp6", "traphost", "99"},
      {"traphost.example", 0, nullptr, "traphost.example", nullptr},
  };
  for (const auto& c : cases) {
    // The reader needs writable text and hands back pointers to the parts, so each row is copied
    // and the copy must outlive the comparisons.
    std::string text = c.text;
    // Fresh null pointers for each row keep a part found in an earlier row from passing as this
    // row's result.
    char *t = nullptr, *h = nullptr, *p = nullptr;
    ASSERT_EQ(read_snmp_trapsink(text.data(), &t, &h, &p), c.rc) << c.text;
    if (c.rc != 0) continue;
    EXPECT_STREQ(t, c.transport) << c.text;
    EXPECT_STREQ(h, c.host) << c.text;
    EXPECT_STREQ(p, c.port) << c.text;
  }
}

TEST(SnmpTargets, ParseLines) {
  struct Case {
    const char* line;
    // With 1 the line must begin with the word trapsink, in any case; with 0 it begins with the
    // target itself.
    int keyword;
    int ok;
    const char *transport, *host, *port, *community;
  } cases[] = {
      {"trapsink 10.0.0.1 pub", 1, 1, "", "10.0.0.1", "", "pub"},
      {"TRAPSINK udp6:[fe80::1]:1162", 1, 1, "udp6", "fe80::1", "1162", ""},
      {"trapsinks 10.0.0.1", 1, 0},
      {"trapsink", 1, 0},
      {"10.0.0.1 \"quoted\"", 0, 1, "", "10.0.0.1", "", "quoted"},
      {"10.0.0.1 abcdefghijklmnopqrstu", 0, 0},  // 21 characters
      {"host_name x", 0, 0},                     // '_' is no host character
      {"-host x", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    TrapReceiver r;
    // The filler shows that parse_trapsink sets the whole record: parts the line leaves out must
    // come back empty, and the mask and reserved bytes zero, not 0x5A.
    std::memset(&r, 0x5A, sizeof r);
    ASSERT_EQ(parse_trapsink(&r, c.keyword, c.line), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_STREQ(r.transport, c.transport) << c.line;
    EXPECT_STREQ(r.host, c.host) << c.line;
    EXPECT_STREQ(r.port, c.port) << c.line;
    EXPECT_STREQ(r.community, c.community) << c.line;
    EXPECT_EQ(be32(r.matchMask), 0u);
    EXPECT_EQ(r.reserved[0] | r.reserved[1], 0);
  }
}

TEST(SnmpTargets, ReadStringTokens) {
  char buf[8];
  // The size goes in as the room in the buffer and comes back as the length of the token, so it
  // has to be set again before each call.
  int size = sizeof buf;
  const char* text = "  \"a\\\"b\" next";
  const char* rest = read_string(text, buf, &size);
  EXPECT_STREQ(buf, "a\\\"b");  // the backslash-quote stays, the closing quote goes
  EXPECT_EQ(size, 4);
  EXPECT_STREQ(rest, "next");
  size = sizeof buf;
  rest = read_string("\"open ended", buf, &size);
  EXPECT_STREQ(buf, "open");  // white space ends a quoted token too
  EXPECT_STREQ(rest, "ended");
  // Room for 4 means three characters and the terminator. The rest of the long token is skipped,
  // so reading goes on at h and not at defg.
  size = 4;
  rest = read_string("abcdefg h", buf, &size);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(size, 3);
  EXPECT_STREQ(rest, "h");
  size = 0;
  EXPECT_EQ(read_string("x", buf, &size), nullptr);
  // Restored to a usable size, so the next two calls fail for their null pointers and not for lack
  // of room.
  size = 4;
  EXPECT_EQ(read_string(nullptr, buf, &size), nullptr);
  EXPECT_EQ(read_string("x", nullptr, &size), nullptr);
}

TEST_F(Snmp, RecordFieldByField) {
  conf(std::string(kFactory) +
       "syslocation Lab 4, row 2\n"  // the later line of a key wins
       "trapsink 10.0.0.1 pub\n"
       "trapsink traphost x\n"
       "trapsink udp6:traphost x\n"      // the IPv6 twin of the line before
       "trapsink udp:10.0.0.1:162 pub\n" // the first receiver again
       "trapsink tcp:[fe80::1] y\n"      // refused: not an IPv6 transport
       "trapsink [fe80::2]:1162\n");
  SnmpInfo i = info();
  EXPECT_STREQ(i.sysName, "Lab-Rack_7");
  EXPECT_STREQ(i.location, "Lab 4, row 2");
  EXPECT_STREQ(i.contact, "");
  EXPECT_STREQ(i.readCommunity, "public");
  EXPECT_STREQ(i.writeCommunity, "private");
  ASSERT_EQ(be32(i.count), 3u);
  EXPECT_STREQ(i.receivers[0].host, "10.0.0.1");
  EXPECT_STREQ(i.receivers[0].community, "pub");
  EXPECT_STREQ(i.receivers[1].host, "traphost");
  EXPECT_STREQ(i.receivers[1].transport, "");
  EXPECT_STREQ(i.receivers[2].host, "fe80::2");
  EXPECT_STREQ(i.receivers[2].port, "1162");
  // info() passes in an uninitialised record, so the zeros in the unused slots have to come from
  // get_snmp_info.
  for (int k = 3; k < SNMP_TRAP_RECEIVERS; ++k)
    EXPECT_EQ(bytes_of(i.receivers[k]), std::vector<uint8_t>(sizeof(TrapReceiver), 0));

  // Lines past the eighth kept receiver are ignored.
  std::string many = kFactory;
  for (int n = 1; n <= 10; ++n) many += "trapsink 10.0.1." + std::to_string(n) + "\n";
  conf(many);
  i = info();
  EXPECT_EQ(be32(i.count), 8u);
  // Receivers keep the order of their lines, so the last slot holds the eighth of the ten.
  EXPECT_STREQ(i.receivers[7].host, "10.0.1.8");
}

TEST_F(Snmp, WriteCommunityOnlyForOperators) {
  // Everyone may read the file, so what differs between the two callers is not a matter of file
  // rights.
  chmod(root.path("/etc/snmp/snmpd.conf").c_str(), 0644);
  auto write_community = [] {
    SnmpInfo i;
    if (int rc = get_snmp_info(&i)) return rc;
    // The small results survive the cut to one byte: 1 for a wrong read community, 2 when the
    // write community is shown, 3 when it is blank.
    return std::strcmp(i.readCommunity, "public") != 0 ? 1 : i.writeCommunity[0] ? 2 : 3;
  };
  // Both callers get the same grant, which leaves their level as the reason for the different
  // answers.
  root.write("/etc/bayconf", std::to_string(kOper) + "=" + grant(true) + "\n" +
                                 std::to_string(kUser) + "=" + grant(true) + "\n");
  EXPECT_EQ(as(kOper, 1, write_community), 2);
  EXPECT_EQ(as(kUser, 2, write_community), 3);
}

TEST_F(Snmp, MissingUnreadableAndOversizedFiles) {
  // A missing file is no error: the call succeeds with no receivers and the system name still set.
  unlink(root.path("/etc/snmp/snmpd.conf").c_str());
  SnmpInfo i;
  ASSERT_EQ(get_snmp_info(&i), 0);
  EXPECT_STREQ(i.sysName, "Lab-Rack_7");
  EXPECT_EQ(be32(i.count), 0u);

  // A file larger than CONF_FILE_SIZE is refused as a whole, and the record comes back all zero,
  // system name included.
  conf(kFactory + std::string(CONF_FILE_SIZE, '#'));
  EXPECT_EQ(get_snmp_info(&i), kReadError);
  EXPECT_EQ(bytes_of(i), std::vector<uint8_t>(sizeof i, 0));
  // The receivers' limits rest on the record, so nothing is added blindly.
  EXPECT_EQ(add_snmp_trapreceiver("10.0.0.9", nullptr), kReadError);

  conf(kFactory);
  // A file that exists but cannot be read is an error, unlike a missing one. The chmod must follow
  // conf, which asks for mode 0666.
  chmod(root.path("/etc/snmp/snmpd.conf").c_str(), 0600);
  root.write("/etc/bayconf", std::to_string(kOper) + "=" + grant(true) + "\n");
  EXPECT_EQ(as(kOper, 1, [] {
              SnmpInfo r;
              return get_snmp_info(&r);
            }),
            kReadError & 0xFF);
}

TEST_F(Snmp, AddHostNameWritesTwoLinesCommitsAndAnnounces) {
  testbed::SyslogReader log(root);
  // A host name may stand for an IPv4 or an IPv6 address, so it gets a plain line and a udp6 line,
  // which the record then shows as one receiver.
  ASSERT_EQ(add_snmp_trapreceiver("traphost", "x"), 0);
  EXPECT_EQ(conf(), std::string(kFactory) + "trapsink traphost x\ntrapsink udp6:traphost x\n");
  SnmpInfo i = info();
  ASSERT_EQ(be32(i.count), 1u);
  // Each of the last receiver's lines carries the commit.
  EXPECT_EQ(commits(), 2u);
  EXPECT_EQ(root.calls("envput").size(), 2u);
  EXPECT_EQ(root.calls("envput")[0].argv, (std::vector<std::string>{"envput", "-n"}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].code, 4098);
  EXPECT_EQ(ev[1].location, 0);
  // The last event must carry the settings as they read after both lines were written.
  EXPECT_EQ(ev[1].payload, bytes_of(i));
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "Trap Receiver traphost was added by user at the Pelora Display.",
                "Trap Receiver traphost was also added as alternative for IPv6 host by user at "
                "the Pelora Display"}));
}

TEST_F(Snmp, AddAddressesAndRefusals) {
  // A null community and an empty one both end up as public in the file.
  ASSERT_EQ(add_snmp_trapreceiver("10.0.0.1", nullptr), 0);
  ASSERT_EQ(add_snmp_trapreceiver("udp6:[fe80::1]:1162", ""), 0);
  const std::string two = std::string(kFactory) +
                          "trapsink 10.0.0.1 public\n"
                          "trapsink udp6:[fe80::1]:1162 public\n";
  EXPECT_EQ(conf(), two);
  struct Case {
    const char* target;
    const char* community;
    int rc;
  } cases[] = {
      {"10.0.0.1", "public", kDuplicate},
      {"udp:10.0.0.1:162", nullptr, kDuplicate},
      {"tcp:10.0.0.1", nullptr, kBadReceiver},
      {"0.0.0.0", nullptr, kBadReceiver},
      {"10.0.0.1:0", nullptr, kBadReceiver},
      {"", nullptr, kBadReceiver},
      {nullptr, nullptr, kBadReceiver},
      {"10.0.0.2", "two words", kBadCommunity},
      {"10.0.0.2", "quo\"te", kBadCommunity},
      {"10.0.0.2", "abcdefghijklmnopqrstu", kBadCommunity},  // 21: never stored cut
  };
  for (const auto& c : cases)
    EXPECT_EQ(add_snmp_trapreceiver(c.target, c.community), c.rc) << (c.target ? c.target : "-");
  EXPECT_EQ(conf(), two);
}

TEST_F(Snmp, ListRecordsAreCheckedBeforeAnyLineIsWritten) {
  // Fills the fields directly and so gets past the target parser; a record can then carry a blank
  // or a line break inside a field, which must not reach the file.
  auto record = [](const char* transport, const char* host, const char* port,
                   const char* community) {
    TrapReceiver r{};
    std::strcpy(r.transport, transport);
    std::strcpy(r.host, host);
    std::strcpy(r.port, port);
    std::strcpy(r.community, community);
    return r;
  };
  struct Case {
    TrapReceiver second;
    int rc;
  } cases[] = {
      {record("udp x", "10.0.0.3", "", "c"), kBadReceiver},  // a blank would add a field
      {record("", "10.0.0.3", "16\n2", "c"), kBadReceiver},
      {record("", "10.0.0.3", "", "a b"), kBadCommunity},
      {record("", "ALL", "", "c"), kBadReceiver},
      {record("", "10.0.0.999", "", "c"), kBadReceiver},
  };
  for (const auto& c : cases) {
    TrapReceiver list[2] = {record("", "10.0.0.2", "", "c"), c.second};
    EXPECT_EQ(add_snmp_trapreceivers(2, list), c.rc);
  }
  EXPECT_EQ(conf(), kFactory);
  EXPECT_EQ(commits(), 0u);

  // With seven held, two more are refused whole; one is added.
  std::string seven = kFactory;
  // The limit is 8 receivers: 7 + 2 = 9 is refused without adding either, 7 + 1 = 8 fits, and the
  // one after that is too many.
  for (int n = 1; n <= 7; ++n) seven += "trapsink 10.0.1." + std::to_string(n) + " c\n";
  conf(seven);
  TrapReceiver two[2] = {record("", "10.0.2.1", "", "c"), record("", "10.0.2.2", "", "c")};
  EXPECT_EQ(add_snmp_trapreceivers(2, two), kTooMany);
  EXPECT_EQ(conf(), seven);
  ASSERT_EQ(add_snmp_trapreceivers(1, two), 0);
  // This record is not in the file yet, so the refusal is about the number of receivers and not
  // about a duplicate.
  EXPECT_EQ(add_snmp_trapreceivers(1, two + 1), kTooMany);
  EXPECT_EQ(conf(), seven + "trapsink 10.0.2.1 c\n");
}

TEST_F(Snmp, DeleteByHostAndPortWhateverCommunityAndTransport) {
  const std::string held = std::string(kFactory) +
                           "trapsink 10.0.0.1 a\n"
                           "trapsink udp:10.0.0.1:162 b\n"
                           "trapsink 10.0.0.1:1162 c\n"
                           "trapsink traphost x\n"
                           "trapsink udp6:traphost x\n";
  conf(held);
  testbed::SyslogReader log(root);
  // No community and a mask of 0 match by host and port. A target without a port means 162, so the
  // lines with a and b both go and the one on port 1162 stays.
  ASSERT_EQ(delete_snmp_trapreceiver("10.0.0.1", nullptr, 0), 0);
  EXPECT_EQ(conf(), std::string(kFactory) +
                        "trapsink 10.0.0.1:1162 c\n"
                        "trapsink traphost x\n"
                        "trapsink udp6:traphost x\n");
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "Trap Receiver 10.0.0.1 was deleted by user at the Pelora Display."}));
  // Two lines removed by one call still make one commit and one audit line.
  EXPECT_EQ(commits(), 1u);

  // A host name goes with its IPv6 twin; a community narrows the match.
  EXPECT_EQ(delete_snmp_trapreceiver("traphost", "y", 0), kNotConfigured);
  ASSERT_EQ(delete_snmp_trapreceiver("traphost", "x", 0), 0);
  EXPECT_EQ(conf(), std::string(kFactory) + "trapsink 10.0.0.1:1162 c\n");
  // An explicit mask: host alone.
  ASSERT_EQ(delete_snmp_trapreceiver("10.0.0.1", nullptr, SNMP_MATCH_HOST), 0);
  // The last line was on port 1162; it goes because the explicit mask leaves the port out of the
  // match.
  EXPECT_EQ(conf(), kFactory);
  EXPECT_EQ(delete_snmp_trapreceiver("10.0.0.1", nullptr, 0), kNotConfigured);
  EXPECT_EQ(delete_snmp_trapreceiver("bad:target", nullptr, 0), kBadReceiver);
  // Three deletes took effect; the three refused ones committed nothing.
  EXPECT_EQ(commits(), 3u);
}

TEST_F(Snmp, CommunitiesAndTheirIpv6Twins) {
  testbed::SyslogReader log(root);
  // The setters without a 6 in their name change the IPv4 lines and their IPv6 twins together:
  // four lines here, in two rewrites.
  ASSERT_EQ(set_snmp_community("r1", "w1"), 0);
  EXPECT_EQ(conf(),
            "# agent settings\nsyscontact \"\"\nsyslocation \"\"\n"
            "rocommunity r1\nrwcommunity w1\nrocommunity6 r1\nrwcommunity6 w1\n");
  EXPECT_EQ(commits(), 2u);  // each rewrite commits
  ASSERT_EQ(set_snmp_read_community("r2"), 0);
  ASSERT_EQ(set_snmp_write_community("w2"), 0);
  EXPECT_EQ(conf(),
            "# agent settings\nsyscontact \"\"\nsyslocation \"\"\n"
            "rocommunity r2\nrwcommunity w2\nrocommunity6 r2\nrwcommunity6 w2\n");
  // The same value again writes, commits and announces nothing.
  size_t before = commits();
  // Drops the events of the earlier changes, so the emptiness check below speaks for the repeated
  // call alone.
  clear();
  ASSERT_EQ(set_snmp_read_community("r2"), 0);
  EXPECT_EQ(commits(), before);
  EXPECT_TRUE(events().empty());

  // The setters ending in 6 leave the IPv4 lines alone, which is why r2 and w2 are still there in
  // the final file.
  ASSERT_EQ(set_snmp_read_community6("r6"), 0);
  ASSERT_EQ(set_snmp_community6("r7", "w7"), 0);
  ASSERT_EQ(set_snmp_write_community6("w8"), 0);
  EXPECT_EQ(conf(),
            "# agent settings\nsyscontact \"\"\nsyslocation \"\"\n"
            "rocommunity r2\nrwcommunity w2\nrocommunity6 r7\nrwcommunity6 w8\n");
  // The audit lines never carry a community.
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "SNMP ReadOnly community string changed by user at the Pelora Display.",
                "SNMP ReadWrite community string changed by user at the Pelora Display."}));
}

TEST_F(Snmp, CommunityChecksAndGatesOfEverySetter) {
  using Setter = std::function<int(const char*)>;
  struct Case {
    const char* what;
    // Wraps each setter as a call with one string. The pair setters get a good value in one place
    // and the tested one in the other: the write side for both, the read side for both6.
    Setter set;
    int bad;
  } cases[] = {
      {"read", set_snmp_read_community, kBadRead},
      {"write", set_snmp_write_community, kBadWrite},
      {"read6", set_snmp_read_community6, kBadRead},
      {"write6", set_snmp_write_community6, kBadWrite},
      {"both", [](const char* c) { return set_snmp_community("ok", c); }, kBadCommunity},
      {"both6", [](const char* c) { return set_snmp_community6(c, "ok"); }, kBadCommunity},
  };
  // The open folder and the grant take file and module rights out of the picture, so the refusal
  // of kUser below comes from the level.
  chmod(root.path("/etc/snmp").c_str(), 0777);
  root.write("/etc/bayconf", std::to_string(kUser) + "=" + grant(true) + "\n");
  for (const auto& c : cases) {
    // The limit is 20 characters, and the last but one value has 21. Blanks, tabs and either kind
    // of quote are refused as well.
    for (const char* bad : {"a b", "a\"b", "it's", "abcdefghijklmnopqrstu", "tab\there"})
      EXPECT_EQ(c.set(bad), c.bad) << c.what << " " << bad;
    EXPECT_EQ(c.set(nullptr), c.bad) << c.what;
    EXPECT_EQ(as(kUser, 2, [&] { return c.set("fine"); }), kInsufficient & 0xFF) << c.what;
  }
  // Switched on only now, as the checks above expect the codes for bad values and for the caller's
  // level.
  fips_on();
  for (const auto& c : cases) EXPECT_EQ(c.set("fine"), kFips) << c.what;
  EXPECT_EQ(add_snmp_trapreceiver("10.0.0.1", nullptr), kFips);
  // Covers the whole test: no refusal, whatever its reason, may have touched the file.
  EXPECT_EQ(conf(), kFactory);
  EXPECT_EQ(commits(), 0u);
}

TEST_F(Snmp, ContactAndLocation) {
  testbed::SyslogReader log(root);
  // Contact and location may hold blanks and commas, and are written without quotes.
  ASSERT_EQ(set_snmp_contact("Jo Doe, ext 42"), 0);
  ASSERT_EQ(set_snmp_location("Lab 4"), 0);
  EXPECT_EQ(conf(),
            "# agent settings\nsyscontact Jo Doe, ext 42\nsyslocation Lab 4\n"
            "rocommunity public\nrwcommunity private\nrocommunity6 public\nrwcommunity6 private\n");
  SnmpInfo i = info();
  EXPECT_STREQ(i.contact, "Jo Doe, ext 42");
  EXPECT_STREQ(i.location, "Lab 4");
  // Clearing writes the pair of quotes again, which reads back as an empty string and gets its own
  // audit wording.
  ASSERT_EQ(set_snmp_contact(""), 0);
  // The comment line before it is 17 characters long with its newline, so this offset shows that
  // the line was replaced where it stood.
  EXPECT_EQ(conf().find("syscontact \"\"\n"), 17u);
  EXPECT_STREQ(info().contact, "");
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "SNMP Contact set to Jo Doe, ext 42 by user at the Pelora Display.",
                "SNMP Location set to Lab 4 by user at the Pelora Display.",
                "SNMP Contact cleared by user at the Pelora Display."}));
  // The value has 21 characters, one more than a location may have.
  EXPECT_EQ(set_snmp_location("abcdefghijklmnopqrstu"), kTooLong);

  // Contact and deletes are allowed in FIPS mode.
  fips_on();
  // This file has neither a contact nor a location line. Both setters still return 0, and the
  // final text shows that neither added one.
  conf("rocommunity public\ntrapsink 10.0.0.1\n");
  ASSERT_EQ(set_snmp_contact("Jo"), 0);
  ASSERT_EQ(set_snmp_location("Lab 5"), 0);  // no line: none is added
  ASSERT_EQ(delete_snmp_trapreceiver("10.0.0.1", nullptr, 0), 0);
  EXPECT_EQ(conf(), "rocommunity public\n");
}

}  // namespace
