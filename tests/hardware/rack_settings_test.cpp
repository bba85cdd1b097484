// Rack settings: the rack name stored, audited and sent to the daemon, the
// rack's unique id command, the PDU part number and the auto-reset switch,
// each with its refusals.
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"
#include "zor_hardware.h"

namespace {

using namespace enclosure_test;

// The expected results for refused text: an empty name, text over the length limit, a character
// outside the allowed set, and the reserved word ALL. The tests compare exact values, so callers
// that depend on a code are covered too.
constexpr int kTooShort = 0xCCC19, kTooLong = 0xCCC1A, kBadChar = 0xCCC18, kReserved = 0xCCC16;
constexpr int kNoTopology = 0xCCC5E;

struct Rack : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
  }
  std::string conf() const { return root.read("/etc/wrexconf"); }
  // Lets an operator's child rewrite the settings file.
  void open_settings_to_all() const {
    // The child runs under another uid, so both modes matter: 01777 lets it create files in the
    // folder, while the sticky bit stops it removing files it does not own, and 0666 lets it write
    // the existing file in place.
    chmod(root.path("/etc").c_str(), 01777);
    chmod(root.path("/etc/wrexconf").c_str(), 0666);
  }
};

TEST_F(Rack, NameFromALinkedEnclosureIsStoredAndNotPassedOn) {
  log.messages(10);
  testing::internal::CaptureStderr();
  // Called directly rather than through as_user, so no user is named and the audit line below
  // speaks of a linked enclosure or the display.
  ASSERT_EQ(set_rack_name("R-12"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(conf(), "baudRate=9600\nrackName=R-12\n");
  // Command 5 carries the name in a 33-byte field, room for the longest accepted name of 32
  // characters and a terminator.
  auto cmd = sent("/dev/enc_cmd", 5);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, field("R-12", 33));
  std::vector<int32_t> codes;
  for (const auto& e : events()) codes.push_back(e.code);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 5), codes.end());
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Rack Name was changed to R-12 by user on linked enclosure or user at the "
                      "Pelora Display"),
            lines.end());

  char name[34];
  // The x filling makes a missing terminator visible: the comparison would run on past R-12.
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(get_rack_name(name), 0);
  EXPECT_STREQ(name, "R-12");

  struct Case {
    std::string name;
    int rc;
  } refused[] = {
      {"", kTooShort}, {std::string(33, 'r'), kTooLong}, {"rack 1", kBadChar},
      {"rack.1", kBadChar}, {"ALL", kReserved},
  };
  // Drops the command recorded for R-12, so the empty check below speaks for the refused names
  // alone.
  clear();
  for (const auto& c : refused) EXPECT_EQ(set_rack_name(c.name.c_str()), c.rc) << c.name;
  EXPECT_EQ(conf(), "baudRate=9600\nrackName=R-12\n");
  EXPECT_TRUE(sent("/dev/enc_cmd", 5).empty());
  // The limit from the other side: 32 characters pass where 33 were refused above.
  ASSERT_EQ(set_rack_name(std::string(32, 'r').c_str()), 0);
}

// A user's change is stored before the linked enclosures are asked; when
// the topology cannot be read its code is the result and the change stands.
TEST_F(Rack, NameFromAUserStandsWhenTheTopologyCannotBeRead) {
  grant_to(kOper, grant(true));
  open_settings_to_all();
  log.messages(10);
  // The comparison is made inside the lambda and comes back as 0 or 1. Handed over as a process
  // exit status, 0xCCC5E would be cut to its low byte, 0x5E.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_rack_name("R7") == kNoTopology ? 0 : 1; }),
            0);
  EXPECT_NE(conf().find("rackName=R7\n"), std::string::npos);
  EXPECT_EQ(sent("/dev/enc_cmd", 5).size(), 1u);
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Rack Name was changed to R7 by user oper"),
            lines.end());
  // Users below Operator, and operators without module rights, are refused.
  grant_to(kOper, grant(false));
  // Here the lambda returns the comparison itself, so 1 means the call was refused, the reverse of
  // the 0 for success used above.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_rack_name("R8") == kInsufficient; }), 1);
  EXPECT_EQ(testbed::as_user(kUser, 2, [] { return set_rack_name("R8") == kInsufficient; }), 1);
  EXPECT_EQ(conf().find("R8"), std::string::npos);
}

// A user's change goes to every linked enclosure whose rack name differs,
// each a stand-in on its link address; one too old to take it is named.
TEST_F(Rack, NameOnLinkedEnclosures) {
  support::require_own_namespaces();
  grant_to(kOper, grant(true));
  open_settings_to_all();
  testbed::SoapService current, same, old;
  const char* addresses[] = {"169.254.1.21", "169.254.1.22", "169.254.1.23"};
  testbed::SoapService* services[] = {&current, &same, &old};
  const char* names[] = {"Enc-B", "Enc-C", "Enc-D"};
  for (int i = 0; i < 3; ++i) {
    testbed::loopback_address(addresses[i]);
    services[i]->bind(addresses[i], 9912);
    // The handler runs after this loop pass has ended, so it captures these pointers by value;
    // they point to string literals, which outlive it. The second enclosure already has the rack
    // name R-NEW.
    const char *address = addresses[i], *name = names[i], *rack = i == 1 ? "R-NEW" : "R-OLD";
    services[i]->respond<_vekr__getEncLink2Response>(
        "getEncLink2", [=](struct soap* s, _vekr__getEncLink2Response& r) {
          r.encLink2.enclosureName = soap_strdup(s, name);
          r.encLink2.rackName = soap_strdup(s, rack);
          r.encLink2.enclosureRackIpAddress = soap_strdup(s, address);
        });
  }
  old.unknown("setRackName");
  for (auto* s : services) s->start();
  root.write("/etc/hosts",
             "# Enclosure Topology\n169.254.1.20 me localenc #x#1\n169.254.1.21 b #x#2\n"
             "169.254.1.22 c #x#3\n169.254.1.23 d #x#4\n# Enclosure Topology\n");
  testing::internal::CaptureStderr();
  // One failed enclosure decides the result: 0xCCCC8 comes back although Enc-B and Enc-C are
  // reported as successful.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_rack_name("R-NEW") == 0xCCCC8 ? 0 : 1; }),
            0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Enc-B: Successful."), std::string::npos) << said;
  EXPECT_NE(said.find("Enc-C: Successful."), std::string::npos) << said;
  EXPECT_NE(said.find("Enc-D: Failed. Please update the Krel's firmware."), std::string::npos)
      << said;
  // This local hides the fixture's sent(). The first request is the getEncLink2 query, and the
  // second is the change that its answer, R-OLD, calls for.
  auto sent = current.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].op, "setRackName");
  EXPECT_NE(sent[1].body.find("<vekr:rackName>R-NEW</vekr:rackName>"), std::string::npos);
  EXPECT_EQ(sent[1].header, "");
  // The query alone: its rack name already matches, so no setRackName follows, yet it was reported
  // as successful above.
  EXPECT_EQ(same.requests().size(), 1u);
  EXPECT_EQ(old.requests().back().op, "setRackName");
  EXPECT_NE(conf().find("rackName=R-NEW\n"), std::string::npos);
}

TEST_F(Rack, UniqueIdCommand) {
  struct Case {
    std::string id;
    int rc;
  } cases[] = {
      {"ZR0001", 0}, {std::string(17, '7'), 0}, {"", 0},
      {std::string(18, '7'), kTooLong}, {"ZR-01", kBadChar}, {"ZR_01", kBadChar},
  };
  // The length limit is 17 characters. Hyphen and underscore are refused here, although a rack
  // name may hold a hyphen and a part number both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    clear();
    RackUidRecord rec;
    std::memset(&rec, 0, sizeof rec);
    // A marker that must not leak: the expected 37-byte payload is the id followed by zeros, with
    // no 0xFF in it.
    rec.unused = 0xFFFFFFFF;
    std::memcpy(rec.id, c.id.data(), c.id.size());
    ASSERT_EQ(set_ruid(&rec), c.rc);
    auto cmd = sent("/dev/enc_cmd", 400);
    if (c.rc != 0) {
      EXPECT_TRUE(cmd.empty());
      continue;
    }
    ASSERT_EQ(cmd.size(), 1u);
    std::vector<uint8_t> want(37, 0);
    std::memcpy(want.data(), c.id.data(), c.id.size());
    EXPECT_EQ(cmd[0].payload, want);
  }
  // Not left open to every caller.
  clear();
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              RackUidRecord rec{};
              std::strcpy(rec.id, "ZR0002");
              return set_ruid(&rec) == kInsufficient;
            }),
            1);
  EXPECT_TRUE(sent("/dev/enc_cmd", 400).empty());
}

TEST_F(Rack, PduPartNumber) {
  char part[18];
  std::memset(part, 'x', sizeof part);
  // The reader returns the length of the text, so 0 with an empty string means that no part number
  // is stored. The buffer needs 18 bytes, 17 characters and the terminator.
  EXPECT_EQ(get_pdu_part_number(part), 0);
  EXPECT_STREQ(part, "");
  ASSERT_EQ(set_pdu_part_number("PDU-4000_ZR"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\npduPartNumber=PDU-4000_ZR\n");
  EXPECT_EQ(get_pdu_part_number(part), 11);
  EXPECT_STREQ(part, "PDU-4000_ZR");
  ASSERT_EQ(set_pdu_part_number(std::string(17, 'p').c_str()), 0);
  EXPECT_EQ(get_pdu_part_number(part), 17);
  EXPECT_EQ(set_pdu_part_number(std::string(18, 'p').c_str()), kTooLong);
  EXPECT_EQ(set_pdu_part_number("p/1"), kBadChar);
  // Unlike a rack name, an empty part number is accepted, and it clears the stored one.
  ASSERT_EQ(set_pdu_part_number(""), 0);
  EXPECT_EQ(get_pdu_part_number(part), 0);
  // No flash commit of its own.
  EXPECT_TRUE(root.calls("envput").empty());

  grant_to(kOper, grant(true));
  open_settings_to_all();
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_pdu_part_number("P1") == kInsufficient; }),
            1);
  // An operator may read what it may not set. The expected 0 is the length of the part number
  // emptied above, which a refusal code cannot be mistaken for.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              char p[18];
              return get_pdu_part_number(p) == 0 ? 0 : 1;
            }),
            0);
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              char p[18];
              return get_pdu_part_number(p) == kInsufficient;
            }),
            1);
}

TEST_F(Rack, AutoResetSwitch) {
  uint32_t on = 7;
  // A missing key reads as off and is no error; the 7 shows that the output was really written.
  ASSERT_EQ(get_autoResetServer(&on), 0);
  EXPECT_EQ(on, 0u);
  ASSERT_EQ(enable_autoResetServer(), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nautoResetServer=1\n");
  ASSERT_EQ(get_autoResetServer(&on), 0);
  EXPECT_EQ(on, 1u);
  auto commits = root.calls("envput");
  ASSERT_FALSE(commits.empty());
  EXPECT_EQ(commits.back().argv.at(1), "-e");
  // The stored number may be hexadecimal too. Switching off then rewrites the line as 0 instead of
  // removing it.
  root.write("/etc/wrexconf", "autoResetServer=0x1\n");
  ASSERT_EQ(get_autoResetServer(&on), 0);
  EXPECT_EQ(on, 1u);
  ASSERT_EQ(disable_autoResetServer(), 0);
  EXPECT_EQ(conf(), "autoResetServer=0\n");

  grant_to(kOper, grant(true));
  open_settings_to_all();
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return enable_autoResetServer() == kInsufficient; }),
            1);
  // For this switch an operator with module rights is refused even the reading, unlike the part
  // number.
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              uint32_t v;
              return get_autoResetServer(&v) == kInsufficient;
            }),
            1);
  EXPECT_EQ(conf(), "autoResetServer=0\n");
}

}  // namespace
