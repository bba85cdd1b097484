// Enclosure bay IPv6 addressing: /etc/ebipav6.conf read, validated and
// written back whole byte for byte, address conflicts, audit lines, the
// commit with its events, and the conversion to version 1.
#include <sys/stat.h>
#include <syslog.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_network.h"

namespace {

using namespace enclosure_test;

constexpr int kBadDevice = 0xCCC60;

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The file as the writer writes it: every position, defaults unless changed
// ("svbIPv6Address0" -> value).
std::string v6_file(int version, const std::map<std::string, std::string>& changes = {}) {
  const char* suffixes[] = {"IPv6Enabled",  "IPv6Address",   "IPv6Domain",
                            "IPv6FirstDNS", "IPv6SecondDNS", "IPv6ThirdDNS",
                            "IPv6StaticRouteGateway"};
  const char* defaults[] = {"0", "::/0", "", "::", "::", "::", "::"};
  std::string out = "version=" + std::to_string(version) + "\n";
  for (const char* prefix : {"svb", "swm"}) {
    int count = prefix[1] == 'v' ? 48 : 8;
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < 7; ++k) {
        std::string key = std::string(prefix) + suffixes[k] + std::to_string(i);
        auto c = changes.find(key);
        out += key + "=" + (c != changes.end() ? c->second : defaults[k]) + "\n";
      }
  }
  return out;
}

struct EbipaV6 : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    conf(v6_file(1));
  }
  void conf(const std::string& text) { root.write("/etc/ebipav6.conf", text); }
  std::string conf() const { return root.read("/etc/ebipav6.conf"); }
  EbipaV6Info info() {
    EbipaV6Info i;
    EXPECT_EQ(get_ebipav6_info(&i), 0);
    return i;
  }
};

TEST_F(EbipaV6, ReadCompressedAndBounded) {
  conf("version=1\nsvbIPv6Enabled3=1\nsvbIPv6Address3=2001:0db8:0000::0010/64\n"
       "svbIPv6Domain3=lab.example\nsvbIPv6FirstDNS3=2001:db8::53/64\nsvbIPv6SecondDNS3=junk\n"
       "svbIPv6StaticRouteGateway3=FE80::1\nsvbIPv6Address48=2001:db8::48/64\n"
       "svbIPv6Address100=2001:db8::99/64\nswmIPv6Address7=nonsense\nswmIPv6Address8=::1/128\n"
       "svbIPv6Address=2001:db8::1/64\n");
  EbipaV6Info i = info();
  EXPECT_EQ(be32(i.version), 0u);
  const EbipaV6Bay& b = i.svb[3];
  EXPECT_EQ(be32(b.bayNumber), 4u);
  EXPECT_EQ(b.enabled, 1);
  EXPECT_STREQ(b.ipAddress, "2001:db8::10/64");
  EXPECT_STREQ(b.domain, "lab.example");
  EXPECT_STREQ(b.dns1, "2001:db8::53");
  EXPECT_STREQ(b.dns2, "::");
  EXPECT_STREQ(b.dns3, "");  // no line
  EXPECT_STREQ(b.gateway, "fe80::1");
  EXPECT_STREQ(i.swm[7].ipAddress, "::/0");  // not an address
  EXPECT_EQ(be32(i.swm[7].bayNumber), 8u);
  EXPECT_EQ(be32(i.svb[0].bayNumber), 0u);  // index 48, 100 and no index: ignored
  for (const auto& s : i.svb) EXPECT_STRNE(s.ipAddress, "2001:db8::48/64");

  unlink(root.path("/etc/ebipav6.conf").c_str());
  std::memset(&i, 0x11, sizeof i);
  EXPECT_EQ(get_ebipav6_info(&i), 0xCCC59);
  EXPECT_EQ(i.svb[0].enabled, 0x11);  // left as it was

  testbed::SyslogReader log(root);
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              EbipaV6Info r;
              return get_ebipav6_info(&r) & 0xFF;
            }),
            kInsufficient & 0xFF);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"My RC: " + std::to_string(kInsufficient) + "\n"}));
}

TEST_F(EbipaV6, EntryValidation) {
  struct Case {
    const char* what;
    std::function<void(EbipaV6Bay&)> fill;
    uint32_t mask;
  } cases[] = {
      {"good", [](EbipaV6Bay&) {}, 0},
      {"enabled without address", [](EbipaV6Bay& b) { b.enabled = 1; std::strcpy(b.ipAddress, "::"); }, 0x4},
      {"no prefix", [](EbipaV6Bay& b) { std::strcpy(b.ipAddress, "2001:db8::10"); }, 0x1},
      {"bad domain", [](EbipaV6Bay& b) { std::strcpy(b.domain, "a_b"); }, 0x8},
      {"dns1 = dns2", [](EbipaV6Bay& b) {
         std::strcpy(b.dns1, "2001:db8::53");
         std::strcpy(b.dns2, "2001:db8:0::53");
       }, 0x30},
      {"dns1 = dns3", [](EbipaV6Bay& b) {
         std::strcpy(b.dns1, "2001:db8::53");
         std::strcpy(b.dns3, "2001:db8::53");
       }, 0x50},
      {"dns2 = dns3", [](EbipaV6Bay& b) {
         std::strcpy(b.dns2, "2001:db8::54");
         std::strcpy(b.dns3, "2001:db8::54");
       }, 0x60},
      {"empty dns", [](EbipaV6Bay& b) { b.dns3[0] = '\0'; }, 0x40},
      {"dns with prefix", [](EbipaV6Bay& b) { std::strcpy(b.dns1, "2001:db8::53/64"); }, 0x10},
      {"bad gateway", [](EbipaV6Bay& b) { std::strcpy(b.gateway, "10.0.0.1"); }, 0x80},
  };
  for (const auto& c : cases) {
    EbipaV6Bay b{};
    std::strcpy(b.ipAddress, "2001:db8::10/64");
    for (char* f : {b.dns1, b.dns2, b.dns3}) std::strcpy(f, "::");
    c.fill(b);
    EXPECT_EQ(validate_ebipav6_svb_entry(&b), c.mask) << c.what;
    EXPECT_EQ(be32(b.errorMask), c.mask) << c.what;
    EXPECT_EQ(validate_ebipav6_swm_entry(&b), c.mask) << c.what;
    if (std::strcmp(c.what, "bad gateway") != 0) EXPECT_STREQ(b.gateway, "::") << c.what;
  }
}

TEST_F(EbipaV6, WrittenWholeAuditedAndAnnounced) {
  struct stat before;
  stat(root.path("/etc/ebipav6.conf").c_str(), &before);
  EbipaV6Info i = info();
  i.svb[0].enabled = 1;
  std::strcpy(i.svb[0].ipAddress, "2001:db8::10/64");
  std::strcpy(i.svb[16].domain, "side.example");
  std::strcpy(i.svb[16].gateway, "fe80::1");
  // Not of the type: the stored values are written, never these.
  std::strcpy(i.swm[0].ipAddress, "garbage");
  testbed::SyslogReader log(root);
  ASSERT_EQ(set_ebipav6(EBIPA_DEVICE, &i), 0);
  // The reader leaves the version 0; the writer writes the caller's.
  EXPECT_EQ(conf(), v6_file(0, {{"svbIPv6Enabled0", "1"},
                                {"svbIPv6Address0", "2001:db8::10/64"},
                                {"svbIPv6Domain16", "side.example"},
                                {"svbIPv6StaticRouteGateway16", "fe80::1"}}));
  struct stat after;
  stat(root.path("/etc/ebipav6.conf").c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  const std::string by = " by user at the Pelora Display";
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "EBIPAv6 Server IP Address for bay 1 set to 2001:db8::10/64" + by,
                                "EBIPAv6 was enabled for device bay 1" + by,
                                "EBIPAv6 Server domain for bay 1A set to side.example" + by,
                                "EBIPAv6 Server Gateway IP for bay 1A set to fe80::1" + by}));
  EXPECT_EQ(root.calls("config").size(), 1u);
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].code, 8214);
  EXPECT_TRUE(ev[0].payload.empty());
  EXPECT_EQ(ev[1].code, 8216);
  EXPECT_EQ(ev[1].payload.size(), sizeof(EbipaV6Info));
  EbipaV6Info sent;
  std::memcpy(&sent, ev[1].payload.data(), sizeof sent);
  EXPECT_STREQ(sent.swm[0].ipAddress, "::/0");
  EXPECT_STREQ(sent.svb[16].gateway, "fe80::1");

  // Interconnect changes, cleared gateway, without the commit.
  clear();
  i = info();
  std::strcpy(i.swm[2].dns1, "2001:db8::53");
  std::strcpy(i.svb[16].gateway, "");  // ignored: type 2
  ASSERT_EQ(set_ebipav6_no_save(EBIPA_INTERCONNECT, &i), 0);
  i = info();
  std::strcpy(i.svb[16].gateway, "");
  ASSERT_EQ(set_ebipav6_no_save(EBIPA_BOTH, &i), 0);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "EBIPAv6 Interconnect first DNS IP for bay 3 set to 2001:db8::53" + by,
                                "EBIPAv6 Server Gateway IP for bay 1A cleared" + by}));
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(root.calls("config").size(), 1u);
  EXPECT_EQ(set_ebipav6(4, &i), kBadDevice);
  EXPECT_EQ(set_ebipav6(0, &i), kBadDevice);
}

TEST_F(EbipaV6, ConflictsAndErrorsWriteNothing) {
  const std::string stored = conf();
  EbipaV6Info i = info();
  std::strcpy(i.svb[1].ipAddress, "2001:db8::10/64");
  std::strcpy(i.svb[33].ipAddress, "2001:db8::10/80");  // 2B: prefix ignored
  EXPECT_EQ(set_ebipav6(EBIPA_DEVICE, &i), 9);
  EXPECT_EQ(be32(i.svb[1].errorMask), 0x2u);
  EXPECT_EQ(be32(i.svb[33].errorMask), 0x2u);
  EXPECT_EQ(be32(i.svb[0].errorMask), 0u);

  // A device address an interconnect bay holds conflicts too.
  i = info();
  std::strcpy(i.swm[4].ipAddress, "2001:db8::20/64");
  std::strcpy(i.svb[5].ipAddress, "2001:db8::20/64");
  EXPECT_EQ(set_ebipav6(EBIPA_BOTH, &i), 9);
  EXPECT_EQ(be32(i.svb[5].errorMask), 0x2u);

  i = info();
  i.svb[2].enabled = 1;
  std::strcpy(i.svb[2].ipAddress, "::");
  EXPECT_EQ(set_ebipav6(EBIPA_DEVICE, &i), -1);
  EXPECT_EQ(be32(i.svb[2].errorMask), 0x4u);
  EXPECT_EQ(conf(), stored);
  EXPECT_TRUE(events().empty());
}

TEST_F(EbipaV6, FixAndSave) {
  conf("version=0\nsvbIPv6Address0=2001:db8::10/64\nswmIPv6StaticRouteGateway2=fe80::2\n");
  ASSERT_EQ(fix_ebipav6_config(), 0);
  // Every position is written; those without lines keep their empty values.
  std::string text = conf();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 56 * 7);
  for (const char* line : {"\nsvbIPv6Address0=2001:db8::10/64\n", "\nswmIPv6StaticRouteGateway2=fe80::2\n",
                           "\nsvbIPv6StaticRouteGateway5=::\n", "\nsvbIPv6Address5=\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EbipaV6Info i = info();
  for (const auto& b : i.svb) EXPECT_STREQ(b.gateway, "::");
  EXPECT_STREQ(i.swm[2].gateway, "fe80::2");
  EXPECT_EQ(conf().substr(0, 10), "version=1\n");
  EXPECT_EQ(events().size(), 2u);

  // Saving is allowed on a standby module.
  clear();
  module_status(EM_ROLE_STANDBY, true);
  EXPECT_EQ(save_ebipav6(), 0);
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].code, 8216);
}

TEST(EbipaV6Compare, FirstDifference) {
  EbipaV6Bay a{};
  std::strcpy(a.ipAddress, "2001:db8::10/64");
  for (char* f : {a.dns1, a.dns2, a.dns3, a.gateway}) std::strcpy(f, "::");
  struct Case {
    std::function<void(EbipaV6Bay&)> change;
    int code;
  } cases[] = {
      {[](EbipaV6Bay&) {}, 0},
      {[](EbipaV6Bay& b) { b.bayNumber[3] = 1; }, 1},
      {[](EbipaV6Bay& b) { b.errorMask[3] = 1; }, 2},
      {[](EbipaV6Bay& b) { b.enabled = 1; }, 3},
      {[](EbipaV6Bay& b) { std::strcpy(b.domain, "x"); }, 4},
      {[](EbipaV6Bay& b) { std::strcpy(b.ipAddress, "2001:db8::10/80"); }, 5},
      {[](EbipaV6Bay& b) { std::strcpy(b.dns2, "2001:db8::53"); }, 6},
      {[](EbipaV6Bay& b) { std::strcpy(b.gateway, "fe80::1"); }, 8},
      {[](EbipaV6Bay& b) { std::strcpy(b.gateway, "junk"); }, -2},
  };
  for (const auto& c : cases) {
    EbipaV6Bay b = a;
    c.change(b);
    EXPECT_EQ(compare_ebipav6_svb_entry(&a, &b), c.code);
  }
}

}  // namespace
