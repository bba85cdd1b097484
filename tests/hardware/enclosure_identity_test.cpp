// Enclosure identity: the two enclosure records, the names and texts kept in
// /etc/wrexconf and what each change sends to the daemon, the FRU texts and
// raw FRU access, the board type and the restart of this module.
#include <signal.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/ramdisk.hpp"
#include "zor_access.h"
#include "zor_hardware.h"

namespace {

using namespace enclosure_test;
using Argv = std::vector<std::string>;

constexpr int kSettingsRead = 0xCCC59;
constexpr int kStringNull = 0xCCC21, kStringReserved = 0xCCC16, kStringBadChar = 0xCCC18;
constexpr int kStringTooLong = 0xCCC1A, kStringTooShort = 0xCCC19, kStringBadFirst = 0xCCC17;

EnclosureInfoRecord daemon_record() {
  EnclosureInfoRecord r;
  auto fill = pattern(sizeof r, 3);
  std::memcpy(&r, fill.data(), sizeof r);
  r.bladeBays = 16;
  r.fanBays = 10;
  r.powerSupplyBays = 6;
  r.thermalSensors = 1;
  r.interconnectTrayBays = 8;
  r.moduleBays = 2;
  auto put = [](char* f, size_t w, const char* text) {
    std::memset(f, 0, w);
    std::strncpy(f, text, w - 1);
  };
  put(r.name, sizeof r.name, "Velmor Skarn Model 16-2 Enclosure");
  put(r.partNumber, sizeof r.partNumber, "4000-ZR-01");
  put(r.serialNumber, sizeof r.serialNumber, "ZR00000001");
  put(r.assetTag, sizeof r.assetTag, "daemon-tag");
  put(r.enclosureName, sizeof r.enclosureName, "daemon-name");
  put(r.rackName, sizeof r.rackName, "daemon-rack");
  put(r.solutionsID, sizeof r.solutionsID, "FFFFFFFFFFFFFFFF");
  put(r.pduProductName, sizeof r.pduProductName, "Single Phase");
  put(r.hwPartNumber, sizeof r.hwPartNumber, "012912-001");
  std::memcpy(r.hwRevision, "A6", 3);
  return r;
}

// The daemon record with the four settings fields as the library lays them.
EnclosureInfoRecord with_settings(EnclosureInfoRecord r, const char* name, const char* rack,
                                  const char* tag, const char* id) {
  auto put = [](char* f, size_t w, const char* text) {
    std::memset(f, 0, w);
    std::strncpy(f, text, w - 1);
  };
  put(r.enclosureName, sizeof r.enclosureName, name);
  put(r.rackName, sizeof r.rackName, rack);
  put(r.assetTag, sizeof r.assetTag, tag);
  put(r.solutionsID, sizeof r.solutionsID, id);
  return r;
}

std::string text_of(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  const char* p = reinterpret_cast<const char*>(bytes.data() + at);
  return std::string(p, strnlen(p, width));
}

struct Identity : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    answer("/dev/enc_req", 2, bytes_of(daemon_record()));
  }
  std::string conf() const { return root.read("/etc/wrexconf"); }
  std::vector<Argv> argvs(const char* name) const {
    std::vector<Argv> out;
    for (auto& c : root.calls(name)) out.push_back(Argv(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
  // Files left under /ramdisk whose names begin with prefix.
  std::vector<std::string> leftovers(const std::string& prefix) const {
    return tests::ramdisk_entries(root, prefix);
  }
};

// ---- the two records ----

TEST_F(Identity, InfoRecordIsTheDaemonsWithTheSettingsOnTop) {
  root.write("/etc/wrexconf",
             "enclosureName=Lab\\\\A\\-1\nrackName=R7\nproductAssetTag=tag-9\n"
             "solutionsID=0123456789abcdef\n");
  EnclosureInfoRecord got;
  std::memset(&got, 0xEE, sizeof got);
  ASSERT_EQ(get_enc_info(&got), 0);
  auto want = with_settings(daemon_record(), "Lab\\A-1", "R7", "tag-9", "0123456789abcdef");
  EXPECT_EQ(bytes_of(got), bytes_of(want));
  auto req = sent("/dev/enc_req", 2);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_TRUE(req[0].payload.empty());

  // Keys that are not stored leave their fields empty, not the daemon's.
  root.write("/etc/wrexconf", "baudRate=9600\n");
  ASSERT_EQ(get_enc_info_no_auth(&got), 0);
  EXPECT_EQ(bytes_of(got), bytes_of(with_settings(daemon_record(), "", "", "", "")));
}

// Request 2 is not needed: without its answer the daemon's fields stay
// cleared and the record holds the settings alone. Only a settings file that
// cannot be read fails, and leaves the caller's record as it was.
TEST_F(Identity, InfoRecordWithoutTheDaemonHoldsTheSettings) {
  root.write("/etc/wrexconf", "rackName=R1\nenclosureName=Lab\\-2\nproductAssetTag=t\n");
  const auto settings_only = bytes_of(with_settings(EnclosureInfoRecord{}, "Lab-2", "R1", "t", ""));
  struct Case {
    const char* what;
    std::function<void()> daemon_side;
  } cases[] = {
      {"failure status", [&] { fail("/dev/enc_req", 2, 0x1234); }},
      {"short record", [&] { answer("/dev/enc_req", 2, std::vector<uint8_t>(699, 7)); }},
      {"daemon stopped", [&] { daemon.stop(); }},  // last: it stays stopped
  };
  EnclosureInfoRecord got;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.daemon_side();
    std::memset(&got, 0xEE, sizeof got);
    EXPECT_EQ(get_enc_info_no_auth(&got), 0);
    EXPECT_EQ(bytes_of(got), settings_only);
    std::memset(&got, 0xEE, sizeof got);
    EXPECT_EQ(get_enc_info(&got), 0);
    EXPECT_EQ(bytes_of(got), settings_only);
  }

  std::memset(&got, 0xEE, sizeof got);
  const auto untouched = bytes_of(got);
  unlink(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(get_enc_info_no_auth(&got), kSettingsRead);
  EXPECT_EQ(bytes_of(got), untouched);
}

TEST_F(Identity, NamesFromTheSettingsOnly) {
  root.write("/etc/wrexconf", "rackName=Row-3\nenclosureName=enc\\_one\n");
  EnclosureNamesRecord names;
  std::memset(&names, 0xEE, sizeof names);
  ASSERT_EQ(get_enc_names(&names), 0);
  EXPECT_EQ(names.reserved, 0u);
  EXPECT_STREQ(names.enclosureName, "enc_one");
  EXPECT_STREQ(names.rackName, "Row-3");
  EXPECT_TRUE(all_sent().empty());
  unlink(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(get_enc_names(&names), kSettingsRead);
}

TEST_F(Identity, EscapingAndUnescaping) {
  struct Case {
    std::string in, out;
  };
  const Case escape[] = {
      {"a-b_C9", "a-b_C9"},
      {"My Enc!", "My\\ Enc\\!"},
      {std::string(32, '!'), [] {
         std::string s;
         for (int i = 0; i < 32; ++i) s += "\\!";
         return s;
       }()},
      {std::string(40, 'x'), std::string(32, 'x')},  // the input is cut first
  };
  for (const auto& c : escape) {
    SCOPED_TRACE(c.in);
    char buf[65];
    std::memset(buf, 'Z', sizeof buf);
    std::memcpy(buf, c.in.c_str(), std::min<size_t>(c.in.size() + 1, sizeof buf));
    buf[64] = '\0';
    EXPECT_EQ(escape_enc_name(buf), buf);
    EXPECT_EQ(std::string(buf), c.out);
    EXPECT_EQ(std::string(unescape_enc_name(buf)), c.out == c.in ? c.in : c.in.substr(0, 32));
  }
  const Case unescape[] = {
      {"a\\\\b", "a\\b"},        // a stored pair of backslashes gives one
      {"a\\-b\\_c", "a-b_c"},    // a single one is dropped
      {"x\\", "x"},
      {std::string(64, '\\'), std::string(32, '\\')},
      {std::string(40, 'y'), std::string(32, 'y')},
  };
  for (const auto& c : unescape) {
    SCOPED_TRACE(c.in);
    char buf[67] = {};
    std::memcpy(buf, c.in.c_str(), c.in.size());
    EXPECT_EQ(std::string(unescape_enc_name(buf)), c.out);
  }
}

TEST_F(Identity, StatusRecordTakesTheWizardFlagFromTheSettings) {
  auto record = pattern(48, 9);
  record[7] = 9;
  answer("/dev/enc_req", 1, record);
  struct Case {
    const char* conf;
    int rc;
    uint8_t wizard;
  } cases[] = {
      {"wizardCompleteFlag=0x1\n", 0, 1}, {"wizardCompleteFlag=5\n", 0, 2},
      {"wizardCompleteFlag=0x0\n", 0, 0}, {"wizardCompleteFlag=2\n", 0, 2},
      {"wizardCompleteFlag=010\n", 0, 2},  // octal 8
      {"baudRate=9600\n", -1, 9},          // absent: -1 after filling the record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    root.write("/etc/wrexconf", c.conf);
    EnclosureStatusRecord got{};
    EXPECT_EQ(get_enc_status(&got), c.rc);
    auto want = record;
    want[7] = c.wizard;
    EXPECT_EQ(bytes_of(got), want);
    uint8_t wizard = 77;
    EXPECT_EQ(get_wiz_status_no_auth(&wizard), c.rc);
    EXPECT_EQ(wizard, c.rc == 0 ? c.wizard : 77);
  }
  EXPECT_EQ(sent("/dev/enc_req", 1).front().payload.size(), 0u);

  fail("/dev/enc_req", 1, 3);
  EnclosureStatusRecord got;
  std::memset(&got, 0xEE, sizeof got);
  EXPECT_EQ(get_enc_status_no_auth(&got), 0xCCC3D);
  EXPECT_EQ(got.status, 0xEE);
}

TEST_F(Identity, WizardStatusStoredAsHexDigitSentAndAnnounced) {
  answer("/dev/enc_req", 1, pattern(48, 9));
  struct Case {
    uint32_t status;
    const char* stored;
  } cases[] = {{0, "0x0"}, {1, "0x1"}, {2, "0x2"}, {3, "0x2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    root.write("/etc/wrexconf", "baudRate=9600\n");
    clear();
    ASSERT_EQ(set_enc_wizard_complete_status(c.status), 0);
    EXPECT_EQ(conf(), std::string("baudRate=9600\nwizardCompleteFlag=") + c.stored + "\n");
    auto cmd = sent("/dev/enc_cmd", 119);
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(cmd[0].payload, words({c.status}));
    auto ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 4152);
    auto want = pattern(48, 9);
    want[7] = c.status == 3 ? 2 : static_cast<uint8_t>(c.status);
    EXPECT_EQ(ev[0].payload, want);
  }
  clear();
  EXPECT_EQ(set_enc_wizard_complete_status(4), -1);
  EXPECT_TRUE(all_sent().empty());
}

// ---- names and texts ----

TEST_F(Identity, EnclosureNameStoredAuditedSentAndCommitted) {
  root.stand_in("/bin/hostname");
  testbed::SyslogReader log(root);
  ASSERT_EQ(set_enc_name("Lab-Rack_7"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nenclosureName=Lab-Rack_7\n");
  auto cmd = sent("/dev/enc_cmd", 4);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, field("Lab-Rack_7", 33));
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}}));
  EXPECT_EQ(argvs("hostname"), (std::vector<Argv>{{"Lab-Rack_7"}}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].code, 5);
  EXPECT_EQ(ev[0].payload,
            bytes_of(with_settings(daemon_record(), "Lab-Rack_7", "", "", "")));
  EXPECT_EQ(ev[1].code, 4098);
  // The SNMP record names the system after the enclosure; the agent's
  // settings file is missing here and reads as empty.
  std::vector<uint8_t> snmp = field("Lab-Rack_7", 33);
  snmp.resize(1020, 0);
  EXPECT_EQ(ev[1].payload, snmp);
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_NOTICE);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line),
            "Enclosure Name was changed to Lab-Rack_7 by user at the Pelora Display");

  // The same name again: the daemon is told, nothing else happens.
  clear();
  ASSERT_EQ(set_enc_name("Lab-Rack_7"), 0);
  EXPECT_EQ(sent("/dev/enc_cmd", 4).size(), 1u);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(root.calls("envput").size(), 1u);
  EXPECT_EQ(root.calls("hostname").size(), 1u);
  EXPECT_TRUE(log.messages().empty());

  // A name the tool would read as an option is stored and sent, but never
  // handed to it.
  ASSERT_EQ(set_enc_name("-F"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nenclosureName=-F\n");
  EXPECT_EQ(sent("/dev/enc_cmd", 4).back().payload, field("-F", 33));
  EXPECT_EQ(root.calls("envput").size(), 2u);
  EXPECT_EQ(root.calls("hostname").size(), 1u);
}

TEST_F(Identity, EnclosureNameRefusals) {
  struct Case {
    const char* name;
    int rc;
  } cases[] = {{nullptr, kStringNull},      {"", kStringTooShort},
               {"has space", kStringBadChar}, {"dot.name", kStringBadChar},
               {"ALL", kStringReserved},     {"abcdefghijabcdefghijabcdefghijabc", kStringTooLong}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(set_enc_name(c.name), c.rc);
  }
  EXPECT_EQ(set_enc_name(std::string(32, 'n').c_str()), 0);
  clear();
  unlink(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(set_enc_name("fine"), 0xCCC3E);
  EXPECT_TRUE(all_sent().empty());
}

TEST_F(Identity, NameCommitAfterAFailedReadStillSendsTheSnmpEvent) {
  testbed::SyslogReader log(root);
  unlink(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(commit_enc_name_change(), 0);
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4098);
  EXPECT_TRUE(root.calls("envput").empty());
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line) & 7, LOG_CRIT);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line), "Enclosure Name change failed.");
}

// The commit to flash follows every stored change, answer or not: with the
// daemon silent only the command to it fails.
TEST_F(Identity, ChangesAreCommittedWhileTheDaemonIsSilent) {
  root.stand_in("/bin/hostname");
  daemon.stop();
  EXPECT_EQ(set_enc_name("Lab-2"), -1);
  EXPECT_EQ(conf(), "baudRate=9600\nenclosureName=Lab-2\n");
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}}));
  EXPECT_EQ(argvs("hostname"), (std::vector<Argv>{{"Lab-2"}}));

  EXPECT_EQ(set_enc_asset_tag("Tag-2"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nenclosureName=Lab-2\nproductAssetTag=Tag-2\n");
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}, {"-e"}}));
}

TEST_F(Identity, AssetTagStoredThenSentAndAnnounced) {
  ASSERT_EQ(set_enc_asset_tag("Tag-01"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nproductAssetTag=Tag-01\n");
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}}));
  auto cmd = sent("/dev/enc_cmd", 11);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, field("Tag-01", 33));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4);
  EXPECT_EQ(ev[0].payload, bytes_of(with_settings(daemon_record(), "", "", "Tag-01", "")));

  ASSERT_EQ(set_enc_asset_tag(""), 0);  // an empty tag is a tag
  EXPECT_EQ(conf(), "baudRate=9600\nproductAssetTag=\n");
  EXPECT_EQ(sent("/dev/enc_cmd", 11).back().payload, field("", 33));

  clear();
  EXPECT_EQ(set_enc_asset_tag("a b"), kStringBadChar);
  EXPECT_EQ(set_enc_asset_tag(std::string(33, 't').c_str()), kStringTooLong);
  unlink(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(set_enc_asset_tag("Tag-02"), 0xCCC3F);
  EXPECT_TRUE(all_sent().empty());
}

TEST_F(Identity, SolutionsIdTextChecks) {
  struct Case {
    const char* id;
    int rc;
  } cases[] = {{"0123456789abcdef", 0},  {"0123456789ABCDEF", 0},
               {"0123456789ABCDEG", 0xCCD6C}, {"0123456789ABCDE", 0xCCD6C},
               {"0123456789ABCDEF0", 0xCCD6C}, {"", 0xCCD6C}, {nullptr, 0xCCD6C}};
  for (const auto& c : cases) EXPECT_EQ(verify_solutionsid_str(c.id), c.rc) << c.id;

  uint8_t bytes[8] = {};
  EXPECT_EQ(solutionsid_str_to_hex("0123456789abcdef", bytes), 0xEF);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8),
            (std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));

  char text[32] = "ID:";
  EXPECT_EQ(solutionsid_hex_to_str(bytes, text, 8, sizeof text), text);
  EXPECT_STREQ(text, "ID:0123456789ABCDEF");
  char small[8] = "ID:";
  solutionsid_hex_to_str(bytes, small, 8, sizeof small);
  EXPECT_STREQ(small, "ID:0123");  // never beyond size - 1 characters
  // A short text is read up to its end only.
  std::memset(bytes, 0xFF, sizeof bytes);
  EXPECT_EQ(solutionsid_str_to_hex("A", bytes), 0);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0);
}

TEST_F(Identity, SolutionsIdStoredAsGivenSentAndAnnounced) {
  char id[17] = "unchanged";
  EXPECT_EQ(get_solutionsid_no_auth(id), -1);
  EXPECT_STREQ(id, "unchanged");
  ASSERT_EQ(set_solutionsid("0123456789abcdef"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nsolutionsID=0123456789abcdef\n");
  ASSERT_EQ(get_solutionsid_no_auth(id), 0);
  EXPECT_STREQ(id, "0123456789abcdef");
  EXPECT_EQ(argvs("envput"), (std::vector<Argv>{{"-e"}}));
  auto cmd = sent("/dev/enc_cmd", 117);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, field("0123456789abcdef", 17));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4);
  EXPECT_EQ(ev[0].payload,
            bytes_of(with_settings(daemon_record(), "", "", "", "0123456789abcdef")));

  clear();
  EXPECT_EQ(set_solutionsid("G123456789abcdef"), 0xCCD6C);
  EXPECT_TRUE(all_sent().empty());
  // The command's failure is the result; the stored value stays.
  unlink(root.path("/dev/enc_cmd").c_str());
  EXPECT_EQ(set_solutionsid("FEDCBA9876543210"), -1);
  EXPECT_EQ(conf(), "baudRate=9600\nsolutionsID=FEDCBA9876543210\n");
  unlink(root.path("/etc/wrexconf").c_str());
  EXPECT_EQ(set_solutionsid("0123456789abcdef"), 0xCCD6B);
}

TEST_F(Identity, SessionTimeoutBoundsAndEvent) {
  struct Case {
    int32_t minutes;
    bool accepted;
  } cases[] = {{0, true},   {10, true},   {1440, true}, {9, false},
               {1, false},  {1441, false}, {-1, false},  {-10, false}};
  uint32_t stored = 77;
  EXPECT_EQ(get_session_timeout_no_auth(&stored), -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    root.write("/etc/wrexconf", "sessionTimeout=30\n");
    clear();
    EXPECT_EQ(set_session_timeout(c.minutes), c.accepted ? 0 : 0xCCD2F);
    auto ev = events();
    if (c.accepted) {
      EXPECT_EQ(conf(), "sessionTimeout=" + std::to_string(c.minutes) + "\n");
      ASSERT_EQ(ev.size(), 1u);
      EXPECT_EQ(ev[0].code, 4664);
      EXPECT_EQ(ev[0].payload, words({static_cast<uint32_t>(c.minutes)}));
      ASSERT_EQ(get_session_timeout_no_auth(&stored), 0);
      EXPECT_EQ(stored, static_cast<uint32_t>(c.minutes));
    } else {
      EXPECT_EQ(conf(), "sessionTimeout=30\n");
      EXPECT_TRUE(ev.empty());
    }
  }
}

TEST_F(Identity, IdentificationLight) {
  ASSERT_EQ(set_enc_uid(2), 0);
  auto cmd = sent("/dev/enc_cmd", 7);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, words({2}));
  daemon.stop();
  EXPECT_EQ(set_enc_uid(3), 0xCCC41);
}

// ---- FRU texts ----

struct FruTexts : Identity {
  std::atomic<bool> changed{false};
  // Request 2 answers the new text once the change command arrived.
  void daemon_changes(uint32_t code, const char* pdu, const char* part, const char* serial) {
    std::string p = pdu, n = part, s = serial;
    daemon.on("/dev/enc_req", 2, [this, p, n, s](const testbed::Frame&) {
      auto r = daemon_record();
      if (changed) {
        std::strcpy(r.pduProductName, p.c_str());
        std::strcpy(r.partNumber, n.c_str());
        std::strcpy(r.serialNumber, s.c_str());
      }
      return testbed::Reply::with(0, bytes_of(r));
    });
    daemon.on("/dev/enc_cmd", code, [this](const testbed::Frame&) {
      changed = true;
      return testbed::Reply::header_only(0);
    });
  }
  // Runs fn as the Administrator account with module rights; the messages.
  std::vector<std::string> as_admin(const std::function<int()>& fn, int want) {
    grant_to(kAdmin, grant(true));
    testbed::SyslogReader log(root);
    EXPECT_EQ(testbed::as_user(kAdmin, 0, [&] { return fn() == want ? 0 : 1; }), 0);
    return log.messages();
  }
};

TEST_F(FruTexts, PduTypeChangedSentAnnouncedAndLoggedWithTheActingUser) {
  daemon_changes(109, "Three Phase", "4000-ZR-01", "ZR00000001");
  auto lines = as_admin([] { return set_enc_pdu_type(3); }, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Enclosure PDU type changed from 'Single Phase' to 'Three Phase' by admin."}));
  auto cmd = sent("/dev/enc_cmd", 109);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, words({3}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4);
  EXPECT_EQ(text_of(ev[0].payload, 456, 64), "Three Phase");

  // Root leaves no acting-user line.
  testbed::SyslogReader log(root);
  EXPECT_EQ(set_enc_pdu_type(2), 0);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(FruTexts, PduTypeRefusals) {
  EXPECT_EQ(set_enc_pdu_type(0), -1);
  EXPECT_EQ(set_enc_pdu_type(7), -1);
  auto small = daemon_record();
  std::strcpy(small.name, "Velmor Skarn qb500 Enclosure");
  answer("/dev/enc_req", 2, bytes_of(small));
  EXPECT_EQ(set_enc_pdu_type(1), 0xCCCE8);
  EXPECT_TRUE(sent("/dev/enc_cmd", 109).empty());
  answer("/dev/enc_req", 2, bytes_of(daemon_record()));
  daemon.on("/dev/enc_cmd", 109, testbed::Reply::header_only(4));
  EXPECT_EQ(set_enc_pdu_type(1), 0xCCCD9);
  EXPECT_TRUE(events().empty());
}

TEST_F(FruTexts, SerialNumber) {
  daemon_changes(111, "Single Phase", "4000-ZR-01", "ZR00000002");
  auto lines = as_admin([] { return set_enc_serial_no("ZR00000002"); }, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Enclosure serial number changed from 'ZR00000001' to 'ZR00000002' by admin."}));
  auto cmd = sent("/dev/enc_cmd", 111);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, field("ZR00000002", 21));
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(text_of(events()[0].payload, 94, 21), "ZR00000002");

  clear();
  EXPECT_EQ(set_enc_serial_no("ZR0000002"), kStringTooShort);
  EXPECT_EQ(set_enc_serial_no("ZR000000002"), kStringTooLong);
  EXPECT_EQ(set_enc_serial_no("ZR 0000002"), kStringBadChar);
  root.write("/etc/ers.conf", "ersMode=1\nersEnabled=1\n");
  EXPECT_EQ(set_enc_serial_no("ZR00000002"), 0xCCD7B);
  // Reading the remote-support settings may ask for the enclosure record;
  // no change is sent.
  EXPECT_TRUE(sent("/dev/enc_cmd", 111).empty());
  root.write("/etc/ers.conf", "ersEnabled=0\n");
  daemon.on("/dev/enc_cmd", 111, testbed::Reply::header_only(1));
  EXPECT_EQ(set_enc_serial_no("ZR_000002-"), 0xCCCDB);
  EXPECT_TRUE(events().empty());
}

TEST_F(FruTexts, PartNumber) {
  daemon_changes(110, "Single Phase", "1234-ABCDE", "ZR00000001");
  auto lines = as_admin([] { return set_enc_part_no("1234-ABCDE"); }, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Enclosure part number changed from '4000-ZR-01' to '1234-ABCDE' by admin."}));
  auto cmd = sent("/dev/enc_cmd", 110);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, field("1234-ABCDE", 16));
  ASSERT_EQ(events().size(), 1u);

  clear();
  EXPECT_EQ(set_enc_part_no("A234567890"), kStringBadFirst);
  EXPECT_EQ(set_enc_part_no("123456789"), kStringTooShort);
  EXPECT_EQ(set_enc_part_no("1234_67890"), kStringBadChar);
  EXPECT_TRUE(all_sent().empty());
  daemon.on("/dev/enc_cmd", 110, testbed::Reply::header_only(2));
  EXPECT_EQ(set_enc_part_no("9876543210"), 0xCCCDA);
}

// ---- presence and raw FRU access ----

TEST_F(Identity, DevicePresenceByKind) {
  auto ps = [](uint8_t presence) {
    std::vector<uint8_t> r(192, 0);
    r[3] = presence;
    return r;
  };
  auto fan = [](uint8_t presence) {
    std::vector<uint8_t> r(176, 0);
    r[6] = presence;
    return r;
  };
  struct Case {
    const char* what;
    std::function<void()> script;
    int32_t kind;
    uint32_t bay;
    int32_t flag;
    int rc;
  } cases[] = {
      {"blade present", [&] { blade_presence(3); }, DEVICE_BLADE, 5, 0, 0},
      {"blade absent", [&] { blade_presence(2); }, DEVICE_BLADE, 5, 0, 0xCCCB5},
      {"blade flag ignored", [&] { blade_presence(3); }, DEVICE_BLADE, 5, 1, 0},
      {"blade request fails", [&] { fail("/dev/bay_req_", 273, 6); }, DEVICE_BLADE, 5, 0, 6},
      {"tray present", [&] { tray_presence(3); }, DEVICE_INTERCONNECT_TRAY, 2, 0, 0},
      {"tray absent", [&] { tray_presence(2); }, DEVICE_INTERCONNECT_TRAY, 2, 0, 0xCCCB4},
      {"tray request fails", [&] { fail("/dev/enc_req", 69, 6); }, DEVICE_INTERCONNECT_TRAY, 2,
       0, 6},
      {"supply present", [&] { answer("/dev/enc_req", 49, ps(3)); }, DEVICE_POWER_SUPPLY, 4, 0,
       0},
      {"supply absent", [&] { answer("/dev/enc_req", 49, ps(2)); }, DEVICE_POWER_SUPPLY, 4, 0,
       -1},
      {"supply with flag", [&] { answer("/dev/enc_req", 49, ps(3)); }, DEVICE_POWER_SUPPLY, 4, 1,
       -1},
      {"supply request fails", [&] { fail("/dev/enc_req", 49); }, DEVICE_POWER_SUPPLY, 4, 0, -1},
      {"fan present", [&] { answer("/dev/enc_req", 16, fan(3)); }, DEVICE_FAN, 7, 0, 0},
      {"fan absent", [&] { answer("/dev/enc_req", 16, fan(2)); }, DEVICE_FAN, 7, 0, -1},
      {"fan flag ignored", [&] { answer("/dev/enc_req", 16, fan(3)); }, DEVICE_FAN, 7, 1, 0},
      {"this module", [] {}, DEVICE_KREL, 1, 0, 0},
      {"the other module", [] {}, DEVICE_KREL, 2, 0, -1},
      {"the other module, present, flag", [&] { module_status(EM_ROLE_ACTIVE, true); },
       DEVICE_KREL, 2, 1, 0},
      {"the other module, absent, flag", [&] { module_status(EM_ROLE_ACTIVE, false); },
       DEVICE_KREL, 2, 1, -1},
      {"no module bay", [] {}, DEVICE_KREL, 3, 0, kBadBay},
      {"display", [] {}, DEVICE_LCD, 1, 0, 0},
      {"display with flag", [] {}, DEVICE_LCD, 1, 1, -1},
      {"enclosure", [] {}, DEVICE_ENCLOSURE, 0, 0, 0},
      {"enclosure with flag", [] {}, DEVICE_ENCLOSURE, 0, 1, -1},
      {"unknown kind", [] {}, 8, 1, 0, -1},
      {"negative kind", [] {}, -1, 1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    daemon.reset_script();
    testbed::install_daemon_codes(daemon);
    c.script();
    EXPECT_EQ(get_device_presence(c.kind, c.bay, c.flag), c.rc);
  }
  // The requests carry the bay as asked.
  EXPECT_EQ(sent("/dev/enc_req", 69).back().payload, std::vector<uint8_t>{2});
  EXPECT_EQ(sent("/dev/enc_req", 49).back().payload, std::vector<uint8_t>{4});
  EXPECT_EQ(sent("/dev/enc_req", 16).back().payload, std::vector<uint8_t>{7});
  auto blade = sent("/dev/bay_req_", 273);
  ASSERT_FALSE(blade.empty());
  EXPECT_EQ(blade.back().node, "/dev/bay_req_5");
}

TEST_F(Identity, InterposerPresenceByModuleType) {
  struct Case {
    const char* gpio;
    int rc;
  } cases[] = {{"", 0},
               {"KRELBOARDTYPE=2\n", 0},
               {"KRELBOARDTYPE=3\n", 0},
               {"KRELBOARDTYPE=5\n", 0},
               {"KRELBOARDTYPE=1\n", -1},
               {"KRELBOARDTYPE=4\n", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gpio);
    root.write("/etc/gpio_states", c.gpio);
    EXPECT_EQ(testbed::in_child([] { return get_device_presence(DEVICE_INTERPOSER, 1, 0); }),
              c.rc & 0xFF);
  }
  EXPECT_EQ(get_device_presence(DEVICE_INTERPOSER, 1, 1), -1);
}

struct FruRecord {
  std::string path;
  std::vector<uint8_t> words;
};
FruRecord fru_record(const testbed::Frame& f) {
  FruRecord r;
  r.path = text_of(f.payload, 0, 32);
  r.words.assign(f.payload.begin() + 32, f.payload.end());
  return r;
}

// The daemon writes FRU data with its own rights wherever the record points:
// it is pointed only at a private file of the library, and the caller's path
// receives a copy.
TEST_F(Identity, FruReadThroughAPrivateFileCopiedToThePath) {
  blade_presence(3);
  const std::string data = "FRU-DATA-0123456789";  // 19 bytes, beyond 16
  daemon.on("/dev/enc_cmd", 401, [&](const testbed::Frame& f) {
    std::string logical = text_of(f.payload, 0, 32);
    if (logical.rfind("/ramdisk/", 0) == 0) root.write(logical, data, 0600);
    return testbed::Reply::no_reply();
  });
  ASSERT_EQ(get_dev_fru(DEVICE_BLADE, 5, 7, 8, 16, "/ramdisk/fru.bin"), 0);
  EXPECT_EQ(root.read("/ramdisk/fru.bin"), data);
  auto cmd = sent("/dev/enc_cmd", 401);
  ASSERT_EQ(cmd.size(), 1u);
  auto rec = fru_record(cmd[0]);
  EXPECT_EQ(rec.path.rfind("/ramdisk/.dlt_get_fru_", 0), 0u) << rec.path;
  EXPECT_EQ(rec.path.size(), 28u);
  EXPECT_EQ(std::vector<uint8_t>(cmd[0].payload.begin() + rec.path.size(),
                                 cmd[0].payload.begin() + 32),
            std::vector<uint8_t>(32 - rec.path.size(), 0));
  EXPECT_EQ(rec.words, words({DEVICE_BLADE, 5, 7, 8, 16}));
  EXPECT_FALSE(root.exists(rec.path));
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/fru.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The copy is never written through a symbolic link.
  ASSERT_EQ(symlink(root.path("/etc/passwd").c_str(), root.path("/ramdisk/link").c_str()), 0);
  EXPECT_EQ(get_dev_fru(DEVICE_BLADE, 5, 7, 8, 16, "/ramdisk/link"), -1);
  EXPECT_EQ(root.read("/etc/passwd"), kPasswd);
  EXPECT_TRUE(leftovers(".dlt_get_fru_").empty());
}

TEST_F(Identity, FruReadRefusalsAndTimeOut) {
  blade_presence(2);
  EXPECT_EQ(get_dev_fru(DEVICE_BLADE, 5, 0, 0, 0, "/ramdisk/fru"), 0xCCCB5);
  blade_presence(3);
  EXPECT_EQ(get_dev_fru(DEVICE_BLADE, 5, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(get_dev_fru(DEVICE_BLADE, 5, 0, 0, 0, ("/ramdisk/" + std::string(23, 'f')).c_str()),
            -1);
  EXPECT_TRUE(sent("/dev/enc_cmd", 401).empty());
  // A daemon that writes nothing: -1 after the ten looks, a second apart.
  root.instant_clock();
  EXPECT_EQ(get_dev_fru(DEVICE_ENCLOSURE, 0, 0, 0, 0, "/ramdisk/fru"), -1);
  EXPECT_EQ(root.pauses(), std::vector<long long>(9, 1000));
  EXPECT_EQ(sent("/dev/enc_cmd", 401).size(), 1u);
  EXPECT_FALSE(root.exists("/ramdisk/fru"));
  EXPECT_TRUE(leftovers(".dlt_get_fru_").empty());
}

TEST_F(Identity, FruWriteOfExactlyTheGivenSize) {
  tray_presence(3);
  // "Hello" in Base64: the padding shortens the last group to 5 bytes.
  ASSERT_EQ(set_dev_fru(DEVICE_INTERCONNECT_TRAY, 2, 3, 4, 5, "SGVsbG8="), 0);
  auto cmd = sent("/dev/enc_cmd", 407);
  ASSERT_EQ(cmd.size(), 1u);
  auto rec = fru_record(cmd[0]);
  EXPECT_EQ(rec.path.rfind("/ramdisk/.dlt_set_fru_", 0), 0u) << rec.path;
  EXPECT_EQ(rec.words, words({DEVICE_INTERCONNECT_TRAY, 2, 3, 4, 5}));
  EXPECT_TRUE(leftovers(".dlt_set_fru_").empty());

  clear();
  EXPECT_EQ(set_dev_fru(DEVICE_INTERCONNECT_TRAY, 2, 3, 4, 6, "SGVsbG8="), -1);
  EXPECT_EQ(set_dev_fru(DEVICE_INTERCONNECT_TRAY, 2, 3, 4, 5, "not base64!"), 0xCCD23);
  EXPECT_EQ(set_dev_fru(DEVICE_INTERCONNECT_TRAY, 2, 3, 4, 5, nullptr), 0xCCD23);
  tray_presence(2);
  EXPECT_EQ(set_dev_fru(DEVICE_INTERCONNECT_TRAY, 2, 3, 4, 5, "SGVsbG8="), 0xCCCB4);
  EXPECT_TRUE(sent("/dev/enc_cmd", 407).empty());
  EXPECT_TRUE(leftovers(".dlt_set_fru_").empty());
  // Factory authorization: the real uid must be root.
  grant_to(kAdmin, grant(true));
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] {
              return set_dev_fru(DEVICE_ENCLOSURE, 0, 0, 0, 5, "SGVsbG8=") == kInsufficient
                         ? 0
                         : 1;
            }),
            0);
}

// ---- board type and the reset-all check ----

TEST_F(Identity, BoardTypeReadOnceInAnyBase) {
  struct Case {
    const char* gpio;
    int type;
    bool vantle;
  } cases[] = {{"KRELBOARDTYPE=0x3\n", 3, true}, {"KRELBOARDTYPE=1\n", 1, true},
               {"KRELBOARDTYPE=5\n", 5, true},   {"KRELBOARDTYPE=2\n", 2, false},
               {"KRELBOARDTYPE=010\n", 8, false}, {"OTHER=1\n", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gpio);
    root.write("/etc/gpio_states", c.gpio);
    EXPECT_EQ(testbed::in_child([&] {
                if (get_krel_board_type() != c.type) return 1;
                if (is_vantle() != c.vantle) return 2;
                if (get_num_blade_bays() != (c.vantle ? 8 : 16)) return 3;
                root.write("/etc/gpio_states", "KRELBOARDTYPE=7\n");
                return get_krel_board_type() == c.type ? 0 : 4;  // kept
              }),
              0);
  }
}

TEST_F(Identity, ResetAllCapability) {
  struct Case {
    const char* part;
    const char* revision;
    const char* gpio;
    int capable;
  } cases[] = {
      {"012912-001", "A6", "", 1}, {"012912-001", "A5", "", 0}, {"012912-001", "B0", "", 1},
      {"012912-501", "A3", "", 1}, {"012912-501", "A2", "", 0}, {"4000-ZR-09", "", "", 0},
      {"4000-ZR-09", "A0", "", 1}, {"012912-001", "A6", "KRELBOARDTYPE=3\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.revision + " " + c.gpio);
    auto r = daemon_record();
    std::memset(r.hwPartNumber, 0, sizeof r.hwPartNumber);
    std::strcpy(r.hwPartNumber, c.part);
    std::memset(r.hwRevision, 0, sizeof r.hwRevision);
    std::memcpy(r.hwRevision, c.revision, std::strlen(c.revision));
    answer("/dev/enc_req", 2, bytes_of(r));
    root.write("/etc/gpio_states", c.gpio);
    EXPECT_EQ(testbed::in_child([] { return is_enclosure_reset_all_capable(); }), c.capable);
  }
  fail("/dev/enc_req", 2);
  EXPECT_EQ(is_enclosure_reset_all_capable(), 0);
}

// ---- restart ----

TEST_F(Identity, RebootTellsTheUsersThenADetachedChildReboots) {
  root.stand_in("/etc/genkeys");
  ASSERT_EQ(enc_reboot_no_auth(1), 0);
  EXPECT_EQ(argvs("wall"), (std::vector<Argv>{{"-p", std::to_string(getpid()), "-p",
                                               std::to_string(getppid()), "-m",
                                               "Restarting Krel in 1 seconds..."}}));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (root.calls("reboot").empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(root.calls("reboot").size(), 1u);
  EXPECT_EQ(argvs("genkeys"), (std::vector<Argv>{{"-save_seed"}}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4118);
  EXPECT_EQ(ev[0].payload, words({1}));
}

// The child of a process, made a session leader of its own: 0 while none.
pid_t own_session_child() {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state;
    long ppid, pgrp, session;
    if (!(rest >> state >> ppid >> pgrp >> session)) continue;
    if (ppid == getpid() && session == std::stol(name) && state != 'Z')
      return static_cast<pid_t>(session);
  }
  return 0;
}

// The detached reboot child outlives the hang-up of the session it left.
TEST_F(Identity, RebootChildIgnoresHangUp) {
  support::require_own_namespaces();
  root.stand_in("/etc/genkeys");
  ASSERT_EQ(enc_reboot_no_auth(1), 0);
  pid_t child = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((child = own_session_child()) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(child, 0);
  // Once it has its events sent it sleeps out the delay: hang it up then.
  until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (events().empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(kill(child, SIGHUP), 0);
  until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (root.calls("reboot").empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(root.calls("reboot").size(), 1u);
}

// ---- who may act ----

TEST_F(Identity, LevelsAndRoles) {
  const char* id = "0123456789abcdef";
  const LevelCase cases[] = {
      {"get_enc_info", [] { EnclosureInfoRecord r; return get_enc_info(&r); }, 2},
      {"get_enc_names", [] { EnclosureNamesRecord r; return get_enc_names(&r); }, 2},
      {"set_enc_wizard_complete_status", [] { return set_enc_wizard_complete_status(1); }, 1},
      {"set_enc_name", [] { return set_enc_name("enc"); }, 1},
      {"set_enc_asset_tag", [] { return set_enc_asset_tag("tag"); }, 1},
      {"set_enc_uid", [] { return set_enc_uid(1); }, 1},
      {"set_solutionsid", [id] { return set_solutionsid(id); }, 0},
      {"set_session_timeout", [] { return set_session_timeout(20); }, 0},
      {"set_enc_pdu_type", [] { return set_enc_pdu_type(2); }, 0},
      {"set_enc_serial_no", [] { return set_enc_serial_no("ZR00000002"); }, 0},
      {"set_enc_part_no", [] { return set_enc_part_no("1234567890"); }, 0},
      {"get_dev_fru", [] { return get_dev_fru(DEVICE_ENCLOSURE, 0, 0, 0, -1, "/ramdisk/f"); }, 0},
      {"enc_reboot", [] { return enc_reboot(3600); }, 1},
  };
  root.stand_in("/bin/hostname");
  answer("/dev/enc_req", 1, pattern(48));
  daemon.on("/dev/enc_cmd", 401, [&](const testbed::Frame& f) {
    root.write(text_of(f.payload, 0, 32), "x", 0600);
    return testbed::Reply::no_reply();
  });
  expect_levels(std::vector<LevelCase>(std::begin(cases), std::end(cases)));
  // Without module rights the setters refuse even an Administrator.
  grant_to(kAdmin, grant(false));
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] { return set_enc_uid(1) == kInsufficient ? 0 : 1; }),
            0);
  EXPECT_EQ(root.calls("reboot").size(), 0u);

  // A standby module answers the records of any role, the status and the
  // setters of the active module only.
  snaps.set_modules(1, EM_ROLE_STANDBY, true, EM_ROLE_ACTIVE);
  EXPECT_EQ(testbed::in_role(snaps, EM_ROLE_STANDBY, [] {
              EnclosureInfoRecord info;
              EnclosureStatusRecord status;
              if (get_enc_info(&info) != 0) return 1;
              if (get_enc_status(&status) != kStandby) return 2;
              if (set_enc_name("enc") != kStandby) return 3;
              return 0;
            }),
            0);
}

}  // namespace
