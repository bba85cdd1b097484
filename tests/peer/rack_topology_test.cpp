// The rack topology: the hosts file's section read, sorted and cleared of
// duplicates; linked enclosures, each a stand-in on its own link address,
// asked in turn and in threads while they answer in full, as older
// firmware or not at all; the details an anonymous caller may not see.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/peer/partner_fixture.hpp"
#include "zor_access.h"
#include "zor_peer.h"

namespace {

using namespace peertest;

constexpr int kNoTopology = 0xCCC5E;

struct Rack : PartnerTest {
  void hosts(const std::string& section, const std::string& before = "") {
    root.write("/etc/hosts", "127.0.0.1 localhost\n" + before + "# Enclosure Topology\n" +
                                 section + "# Enclosure Topology\n169.254.1.99 after #x#9\n");
  }
  RackTopology read(int mode) {
    RackTopology t;
    std::memset(&t, 0x5A, sizeof t);
    EXPECT_EQ(get_rack_topology(&t, mode), 0);
    return t;
  }
  static std::vector<std::string> urls(const RackTopology& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.count; ++i) out.push_back(t.enclosures[i].url);
    return out;
  }
};

TEST_F(Rack, HostsSectionSortedAndFiltered) {
  hosts(
      "169.254.1.3 enc3 #x#3\n"
      "169.254.1.1 enc1 localenc #x#1\n"
      "169.254.1.9 guestpc9 #x#4\n"
      "169.254.1.8 enc8 #0.0.0.0#5\n"
      "#\n"
      "169.254.1.7 enc7 #x#0\n"
      "169.254.1.6 enc6 no marks\n"
      "   \n"
      "169.254.1.2 enc2 #x#2\n",
      "#tooManyEncs:9\n");
  RackTopology t = read(0);
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(urls(t), (std::vector<std::string>{"/enc1/", "/enc2/", "/enc3/"}));
  EXPECT_STREQ(t.enclosures[0].ipAddress, "169.254.1.1");
  EXPECT_EQ(t.enclosures[0].local, 1u);
  EXPECT_EQ(t.enclosures[1].local, 0u);
  EXPECT_EQ(t.enclosures[2].rackPosition, 3);
  EXPECT_EQ(t.tooManyEncs, 9);
  EXPECT_STREQ(t.ruid, "");
  // Nothing is asked without discovery.
  EXPECT_STREQ(t.enclosures[1].productId, "");

  // Eight lines: the first seven accepted, then sorted.
  std::string eight;
  for (int pos = 8; pos >= 1; --pos)
    eight += "169.254.1." + std::to_string(20 + pos) + " e" + std::to_string(pos) + " #x#" +
             std::to_string(pos) + "\n";
  hosts(eight);
  t = read(0);
  ASSERT_EQ(t.count, 7);
  EXPECT_EQ(t.enclosures[0].rackPosition, 2);
  EXPECT_EQ(t.enclosures[6].rackPosition, 8);

  // A long address is cut, never carried into the host name.
  hosts(std::string(50, '1') + " tail #x#1\n");
  t = read(RACK_MODE_KEEP_ALL);
  ASSERT_EQ(t.count, 1);
  EXPECT_EQ(std::string(t.enclosures[0].ipAddress), std::string(43, '1'));
  EXPECT_STREQ(t.enclosures[0].url, "/tail/");

  root.write("/etc/hosts", "#tooManyEncs:12\n169.254.1.2 enc2 #x#2\n");
  t = read(0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.tooManyEncs, 12);
  std::remove(root.path("/etc/hosts").c_str());
  EXPECT_EQ(get_rack_topology(&t, 0), kNoTopology);
}

// Every copy of a repeated address or host name goes (no copy can be told
// to be the real one); this enclosure's own entry stays.
TEST_F(Rack, Duplicates) {
  struct Case {
    const char* section;
    int mode;
    std::vector<std::string> left;
  } cases[] = {
      {"169.254.1.1 me localenc #x#1\n169.254.1.2 a #x#2\n169.254.1.2 b #x#3\n", 0, {"/me/"}},
      {"169.254.1.1 me localenc #x#1\n169.254.1.1 other #x#2\n", 0, {"/me/"}},
      {"169.254.1.1 me localenc #x#1\n169.254.1.2 a #x#2\n169.254.1.3 a #x#3\n", 0, {"/me/"}},
      {"169.254.1.2 a #x#2\n169.254.1.2 b #x#3\n", RACK_MODE_KEEP_ALL, {"/a/", "/b/"}},
      {"169.254.1.1 me localenc #x#1\n169.254.1.4 c #x#4\n", 0, {"/me/", "/c/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    hosts(c.section);
    EXPECT_EQ(urls(read(c.mode)), c.left);
  }
}

TEST_F(Rack, PrintedRecord) {
  RackTopology t{};
  testing::internal::CaptureStdout();
  print_rack_topology(&t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nRack Topology\nnum_enclosures=0\nRUID: \n");
  t.count = 1;
  std::strcpy(t.ruid, "0123456789abcdef");
  std::strcpy(t.enclosures[0].enclosureName, "Enc-A");
  std::strcpy(t.enclosures[0].url, "/enc1/");
  std::strcpy(t.enclosures[0].uuid, "0123456789abcdef0123");
  t.enclosures[0].rackPosition = 4;
  t.enclosures[0].local = 1;
  testing::internal::CaptureStdout();
  print_rack_topology(&t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nRack Topology\nnum_enclosures=1\nRUID: 0123456789abcdef\nEnc-A\n"
            "         URL: /enc1/\n     RackPos: 4\n        UUID: 0123456789abcdef0123\n"
            "       local: Yes\n");
}

// Three linked enclosures on their link addresses: A answers the link
// record (reporting 0.0.0.0 as its address), B is older firmware that does
// not know it, C does not answer at all.
struct Linked : Rack {
  testbed::SoapService a, b;

  Linked() {
    for (const char* address : {"169.254.1.11", "169.254.1.12", "169.254.1.13"})
      testbed::loopback_address(address);
    a.bind("169.254.1.11", 9912);
    b.bind("169.254.1.12", 9912);
    a.respond<_vekr__getEncLink2Response>("getEncLink2", [](struct soap* s, auto& r) {
      r.encLink2.productId = 0x2A;
      r.encLink2.mfgId = 7;
      r.encLink2.enclosureUuid = soap_strdup(s, "09AZR0001ABCDEF0123456789");
      r.encLink2.enclosureSerialNumber = soap_strdup(s, "ZR0001");
      r.encLink2.enclosureName = soap_strdup(s, "Enc-A");
      r.encLink2.enclosureRackIpAddress = soap_strdup(s, "0.0.0.0");
      r.encLink2.enclosureStatus = _vekr__opStatus__OP_STATUS_DEGRADED;
      auto* m = static_cast<_vekr__encLinkKrel*>(soap_malloc(s, sizeof(_vekr__encLinkKrel)));
      std::memset(m, 0, sizeof *m);
      m->activeKrel = xsd__boolean__true_;
      m->bayNumber = 1;
      m->krelName = soap_strdup(s, "Krel-A1");
      m->fwVersion = soap_strdup(s, "2.25");
      r.encLink2.encLinkKrelArray.__sizeencLinkKrel = 1;
      r.encLink2.encLinkKrelArray.encLinkKrel = m;
    });
    b.unknown("getEncLink2");
    b.respond<_vekr__getEnclosureInfoResponse>("getEnclosureInfo", [](struct soap* s, auto& r) {
      r.enclosureInfo.bladeBays = 16;
      r.enclosureInfo.enclosureName = soap_strdup(s, "Enc-B");
      r.enclosureInfo.serialNumber = soap_strdup(s, "ZR0002");
      r.enclosureInfo.uuid = soap_strdup(s, "09AZR0002");
    });
    b.respond<_vekr__getKrelIdResponse>("getKrelId", [](struct soap*, auto& r) { r.krelId = 2; });
    b.respond<_vekr__getEnclosureStatusResponse>("getEnclosureStatus", [](struct soap*, auto& r) {
      r.enclosureStatus.operationalStatus = _vekr__opStatus__OP_STATUS_OK;
    });
    a.start();
    b.start();
    hosts(
        "169.254.1.13 encC #x#3\n"
        "169.254.1.11 encA localenc #x#1\n"
        "169.254.1.12 encB #x#2\n");
  }
  static std::vector<std::string> ops(testbed::SoapService& s) {
    std::vector<std::string> out;
    for (const auto& r : s.requests()) out.push_back(r.op);
    return out;
  }
};

TEST_F(Linked, AskedInTurnAndInThreadsAlike) {
  RackTopology in_turn = read(RACK_MODE_SEQUENTIAL);
  ASSERT_EQ(in_turn.count, 3);
  EXPECT_EQ(urls(in_turn), (std::vector<std::string>{"/encA/", "/encB/", "/encC/"}));
  const LinkedEnclosureEntry &ea = in_turn.enclosures[0], &eb = in_turn.enclosures[1],
                             &ec = in_turn.enclosures[2];
  EXPECT_STREQ(ea.ipAddress, "169.254.1.11");
  EXPECT_STREQ(ea.productId, "0x002A");
  EXPECT_STREQ(ea.mfgId, "7");
  EXPECT_STREQ(ea.enclosureName, "Enc-A");
  EXPECT_EQ(ea.status, 3);
  EXPECT_EQ(ea.activeModuleBay, 1);
  EXPECT_EQ(ea.modules[0].firmwareVersion, 0x219u);
  EXPECT_STREQ(in_turn.ruid, "09AZR0001ABCDEF0");

  EXPECT_STREQ(eb.mfgId, "232");
  EXPECT_STREQ(eb.productId, "0x0009");
  EXPECT_STREQ(eb.enclosureName, "Enc-B");
  EXPECT_STREQ(eb.ipAddress, "169.254.1.12");
  EXPECT_EQ(eb.modules[0].active, 1);
  EXPECT_EQ(eb.modules[0].bayNumber, 2);
  EXPECT_EQ(eb.activeModuleBay, 2);

  EXPECT_STREQ(ec.ipAddress, "169.254.1.13");
  EXPECT_STREQ(ec.productId, "0x00000");
  EXPECT_STREQ(ec.mfgId, "0");
  EXPECT_EQ(ec.status, 1);

  EXPECT_EQ(ops(a), std::vector<std::string>{"getEncLink2"});
  const std::vector<std::string> asked = ops(b);
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3),
            (std::vector<std::string>{"getEncLink2", "getEnclosureInfo", "getKrelId"}));
  // Linked-enclosure calls carry no identity.
  for (const auto& r : b.requests()) EXPECT_EQ(r.header, "") << r.op;

  testing::internal::CaptureStderr();
  RackTopology threaded = read(RACK_MODE_THREADS);
  const std::string trace = testing::internal::GetCapturedStderr();
  ASSERT_EQ(threaded.count, 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::memcmp(&threaded.enclosures[i], &in_turn.enclosures[i],
                          sizeof(LinkedEnclosureEntry)),
              0)
        << i;
  EXPECT_EQ(trace.rfind("\nDetecting linked enclosures ", 0), 0u) << trace;
  EXPECT_NE(trace.find(" !"), std::string::npos) << trace;

  // Only the first entry, with its enclosure information alone.
  RackTopology first = read(RACK_MODE_FIRST_ONLY);
  EXPECT_STREQ(first.enclosures[0].mfgId, "232");
  EXPECT_EQ(ops(a).back(), "getEnclosureInfo");
  EXPECT_STREQ(first.enclosures[1].productId, "");
}

// After the module's bay, its network record and the enclosure status.
TEST_F(Linked, ModuleDetailsOfOlderFirmware) {
  RackTopology t = read(RACK_MODE_SEQUENTIAL);
  EXPECT_EQ(ops(b), (std::vector<std::string>{"getEncLink2", "getEnclosureInfo", "getKrelId",
                                              "getKrelNetworkInfo", "getEnclosureStatus"}));
  EXPECT_EQ(t.enclosures[1].status, 2);
}

// What an anonymous caller sees of an enclosure whose firmware asks who
// calls: versions compare as numbers.
TEST(RackDetails, AnonymousCallerSeesOnlyTheName) {
  testbed::Root root;
  struct Case {
    const char* fw;
    const char* gui_login_detail;
    bool shown;
  } cases[] = {
      {"2.25", nullptr, true},   {"3.00", nullptr, false}, {"10.00", nullptr, false},
      {"3.00", "true", true},    {"3.00", "TRUE", false},  {nullptr, "true", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fw ? c.fw : "(none)") + " " + (c.gui_login_detail ? c.gui_login_detail : ""));
    int shown = testbed::as_user(3999, PRIVILEGE_ANONYMOUS, [&c] {
      _vekr__encLinkKrel module{};
      module.fwVersion = const_cast<char*>(c.fw);
      module.krelName = const_cast<char*>("Krel-1");
      _vekr__extraData detail{const_cast<char*>(c.gui_login_detail), const_cast<char*>("GuiLoginDetail")};
      _vekr__encLink2 link{};
      link.enclosureName = const_cast<char*>("Enc-D");
      link.enclosureUuid = const_cast<char*>("09AZR0004");
      link.enclosureRackIpAddress = const_cast<char*>("169.254.1.14");
      link.encLinkKrelArray = {1, &module};
      if (c.gui_login_detail != nullptr) {
        link.__sizeextraData = 1;
        link.extraData = &detail;
      }
      LinkedEnclosureEntry e{};
      translateEncLink2(&e, &link);
      if (std::strcmp(e.enclosureName, "Enc-D") != 0) return 2;
      if (std::strcmp(e.uuid, "[Access Denied]") == 0 && std::strcmp(e.ipAddress, "[Access Denied]") == 0 &&
          std::strcmp(e.serialNumber, "[Access Denied]") == 0 && std::strcmp(e.modules[0].name, "[Access Denied]") == 0)
        return 0;
      return std::strcmp(e.uuid, "09AZR0004") == 0 && std::strcmp(e.modules[0].name, "Krel-1") == 0 ? 1 : 3;
    });
    EXPECT_EQ(shown, c.shown ? 1 : 0);
  }
}

}  // namespace
