// Interconnect trays: requests and tray commands byte for byte, the tray's
// rights and presence before any command, the audit lines, the vendor blocks
// of the service accounts, the console session and the address choice.
#include <signal.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_hardware.h"

namespace {

using namespace enclosure_test;

constexpr int kTrayAbsent = 0xCCCB4;
constexpr int kReadBlockFailed = 0xCCCBB;

NetTrayStatusRecord status_record(uint8_t uid) {
  NetTrayStatusRecord r;
  auto fill = pattern(sizeof r, 11);
  std::memcpy(&r, fill.data(), sizeof r);
  r.uid = uid;
  return r;
}

struct Trays : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    tray_presence(3);
  }
  // Makes every tray command fail: the node is gone.
  void lose_tray_node() { unlink(root.path("/dev/tray_cmd").c_str()); }
  std::vector<std::string> tray_commands() {
    std::vector<std::string> out;
    for (const auto& f : all_sent())
      if (f.node == "/dev/tray_cmd") {
        std::string s = std::to_string(f.code);
        for (uint8_t b : f.payload) s += " " + std::to_string(b);
        out.push_back(s);
      }
    return out;
  }
};

TEST_F(Trays, CommandAndRequestWrappers) {
  const uint8_t data[3] = {9, 8, 7};
  ASSERT_EQ(net_tray_command(4, 360, data, 3), 0);
  ASSERT_EQ(net_tray_command(5, 66, nullptr, 0), 0);
  ASSERT_EQ(net_tray_command(6, 66, data, 0), 0);  // data without a size: the tray alone
  EXPECT_EQ(net_tray_command(6, 66, data, -1), -1);
  EXPECT_EQ(tray_commands(), (std::vector<std::string>{"360 4 9 8 7", "66 5", "66 6"}));

  answer("/dev/enc_req", 361, pattern(9));
  uint8_t out[9];
  ASSERT_EQ(net_tray_request_ex(0x00051B03, 361, out, sizeof out), 0);
  EXPECT_EQ(sent("/dev/enc_req", 361)[0].payload, (std::vector<uint8_t>{0x03, 0x1B, 0x05, 0x00}));
  answer("/dev/enc_req", 64, bytes_of(status_record(2)));
  ASSERT_EQ(net_tray_request(7, 64, out, 9), -6);  // a record of another size
  EXPECT_EQ(sent("/dev/enc_req", 64)[0].payload, std::vector<uint8_t>{7});
}

TEST_F(Trays, RecordsByteForByte) {
  struct Case {
    const char* what;
    std::function<int(void*)> call;
    uint32_t code;
    size_t size;
    int failure;
  } cases[] = {
      {"status", [](void* b) { return get_net_tray_status(3, static_cast<NetTrayStatusRecord*>(b)); },
       64, 48, 0xCCC45},
      {"e-key", [](void* b) { return get_net_tray_ekey_info(3, b); }, 68, 326, 0xCCC44},
      {"info", [](void* b) { return get_net_tray_info(3, static_cast<NetTrayInfoRecord*>(b)); },
       65, 2776, 0xCCC44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = pattern(c.size, static_cast<uint8_t>(c.code));
    answer("/dev/enc_req", c.code, record);
    std::vector<uint8_t> out(c.size, 0xEE);
    ASSERT_EQ(c.call(out.data()), 0);
    // The host-name URL is the library's: cleared, and left empty for callers
    // that may not see host names.
    if (c.code == 65) std::fill(record.begin() + 2648, record.end(), 0);
    EXPECT_EQ(out, record);
    auto req = sent("/dev/enc_req", c.code);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].payload, std::vector<uint8_t>{3});

    fail("/dev/enc_req", c.code, 2);
    std::vector<uint8_t> kept(c.size, 0xEE);
    EXPECT_EQ(c.call(kept.data()), c.failure);
    EXPECT_EQ(kept, std::vector<uint8_t>(c.size, 0xEE));
    EXPECT_NE(c.call(nullptr), 0);
  }
}

TEST_F(Trays, NumberAndRightsBeforeAnyRequest) {
  NetTrayStatusRecord status;
  for (uint32_t tray : {0u, 9u}) {
    EXPECT_EQ(get_net_tray_status(tray, &status), kBadBay) << tray;
    EXPECT_EQ(reset_net_tray(tray), kBadBay) << tray;
    EXPECT_EQ(authorize_net_tray_reset(tray), kBadBay) << tray;
    EXPECT_EQ(clear_net_tray_session(tray), kBadBay) << tray;
  }
  EXPECT_TRUE(all_sent().empty());
  // Presence is asked without either check.
  uint32_t present = 7;
  ASSERT_EQ(net_tray_present(9, &present), 0);
  EXPECT_EQ(present, 1u);
  EXPECT_EQ(sent("/dev/enc_req", 69).back().payload, std::vector<uint8_t>{9});
  tray_presence(2);
  ASSERT_EQ(net_tray_present(1, &present), 0);
  EXPECT_EQ(present, 0u);
  fail("/dev/enc_req", 69, 4);
  EXPECT_EQ(net_tray_present(1, &present), 4);
  EXPECT_EQ(present, 0u);

  // A User with tray 2's rights reads tray 2 only; an Operator's gate is
  // reset, an Administrator's the password and factory resets.
  tray_presence(3);
  grant_to(kUser, grant(false, 0x02));
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              NetTrayStatusRecord s;
              if (get_net_tray_status(2, &s) != 0) return 1;
              if (get_net_tray_status(3, &s) != kInsufficient) return 2;
              if (authorize_net_tray_reset(2) != kInsufficient) return 3;
              if (set_net_tray_uid(2, 2) != 0) return 4;
              return 0;
            }),
            0);
  grant_to(kOper, grant(false, 0x02));
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              if (authorize_net_tray_reset(2) != 1) return 1;
              if (authorize_net_tray_admin_priv(2) != kInsufficient) return 2;
              if (reset_net_tray_admin_password(2) != kInsufficient) return 3;
              if (reset_factory_net_tray(2) != kInsufficient) return 4;
              return 0;
            }),
            0);
  EXPECT_EQ(authorize_net_tray_admin_priv(2), 1);
}

// Callers of level 2 may announce their tray's events and no others.
TEST_F(Trays, TrayEventsOnly) {
  auto status = status_record(3);
  answer("/dev/enc_req", 64, bytes_of(status));
  for (uint32_t code : {64u, 65u, 72u, 74u, 77u}) {
    SCOPED_TRACE(code);
    clear();
    ASSERT_EQ(generate_net_tray_event(6, code), 0);
    auto ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, static_cast<int32_t>(code));
    EXPECT_EQ(ev[0].location, 6);
    EXPECT_EQ(ev[0].payload, bytes_of(status));
  }
  clear();
  for (uint32_t code : {4u, 73u, 75u, 76u, 78u, 4115u, 4118u, 0u}) {
    EXPECT_EQ(generate_net_tray_event(6, code), -1) << code;
  }
  EXPECT_TRUE(all_sent().empty());
  fail("/dev/enc_req", 64);
  EXPECT_EQ(generate_net_tray_event(6, 64), 0xCCC45);
  EXPECT_TRUE(events().empty());
}

TEST_F(Trays, ResetIsAuditedWhateverTheCommandGave) {
  testbed::SyslogReader log(root);
  ASSERT_EQ(reset_net_tray(3), 0);
  EXPECT_EQ(tray_commands(), std::vector<std::string>{"66 3"});
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line), LOG_USER | LOG_INFO);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line),
            "Interconnect module 3 has been reset by user at the Pelora Display.");

  clear();
  lose_tray_node();
  EXPECT_EQ(reset_net_tray(3), 0xCCC43);
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{
                "Interconnect module 3 has been reset by user at the Pelora Display."});

  tray_presence(2);
  EXPECT_EQ(reset_net_tray(3), kTrayAbsent);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(Trays, VirtualPower) {
  testbed::SyslogReader log(root);
  ASSERT_EQ(set_net_tray_power(4, 1), 0);
  ASSERT_EQ(set_net_tray_power(4, 0), 0);
  ASSERT_EQ(set_net_tray_power(4, 7), 0);
  EXPECT_EQ(tray_commands(), (std::vector<std::string>{"338 4", "337 4", "338 4"}));
  EXPECT_EQ(log.messages(),
            std::vector<std::string>(
                3, "Virtual power command enacted on interconnect 4 by user at the Pelora Display"));
  clear();
  lose_tray_node();
  EXPECT_EQ(set_net_tray_power(4, 1), 0xCCC2A);
  tray_presence(2);
  EXPECT_EQ(set_net_tray_power(4, 1), kTrayAbsent);
}

TEST_F(Trays, IdentificationLight) {
  struct Case {
    uint32_t command;
    uint8_t light;
    const char* sent;
  } cases[] = {{1, 2, "344 3"}, {1, 3, "343 3"}, {1, 0, "343 3"}, {2, 2, "343 3"},
               {3, 3, "344 3"}, {0, 2, "344 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " with light " + std::to_string(c.light));
    clear();
    answer("/dev/enc_req", 64, bytes_of(status_record(c.light)));
    ASSERT_EQ(set_net_tray_uid(3, c.command), 0);
    EXPECT_EQ(tray_commands(), std::vector<std::string>{c.sent});
    EXPECT_EQ(sent("/dev/enc_req", 64).size(), c.command == 1 ? 1u : 0u);
  }
  fail("/dev/enc_req", 64);
  EXPECT_EQ(set_net_tray_uid(3, 1), 0xCCC45);
  lose_tray_node();
  EXPECT_EQ(set_net_tray_uid(3, 2), 0xCCC42);
  clear();
  tray_presence(2);
  EXPECT_EQ(set_net_tray_uid(3, 2), kTrayAbsent);
  EXPECT_TRUE(tray_commands().empty());
}

struct VendorBlocks : Trays {
  // Runs fn as the interconnect-manager account (Administrator with tray 3's
  // rights) and as the second service account (no rights needed).
  void as_service_accounts(const std::function<int()>& fn) {
    grant_to(kQnm, grant(false, 0x04));
    EXPECT_EQ(testbed::as_user(kQnm, 0, fn), 0) << "qnmuser_";
    EXPECT_EQ(testbed::as_user(kZgm, 2, fn), 0) << "zgmuser_";
  }
};

TEST_F(VendorBlocks, ReadOfBlocks14To27) {
  std::vector<uint8_t> reply = words({0});
  auto block = pattern(10, 60);
  reply.insert(reply.end(), block.begin(), block.end());
  answer("/dev/enc_req", 361, reply);
  as_service_accounts([&] {
    uint8_t out[11];
    std::memset(out, 0xEE, sizeof out);
    if (get_vendor_info_block(3, 27, 10, out) != 0) return 1;
    if (std::vector<uint8_t>(out, out + 10) != block || out[10] != 0xEE) return 2;
    return 0;
  });
  auto req = sent("/dev/enc_req", 361);
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[0].payload, (std::vector<uint8_t>{3, 27, 10, 0}));

  clear();
  as_service_accounts([] {
    uint8_t out[46];
    struct {
      int32_t block, length;
    } bad[] = {{13, 10}, {28, 10}, {14, 0}, {14, 46}, {14, -1}};
    for (auto b : bad)
      if (get_vendor_info_block(3, b.block, b.length, out) != kReadBlockFailed) return 1;
    return 0;
  });
  EXPECT_TRUE(sent("/dev/enc_req", 361).empty());

  // A non-zero status word in the reply, or no reply of that size.
  std::vector<uint8_t> refused = words({5});
  refused.resize(14, 0);
  answer("/dev/enc_req", 361, refused);
  as_service_accounts([] {
    uint8_t out[10];
    if (get_vendor_info_block(3, 14, 10, out) != kReadBlockFailed) return 1;
    if (get_vendor_info_block(3, 14, 9, out) != kReadBlockFailed) return 2;
    return 0;
  });
}

TEST_F(VendorBlocks, WriteOfBlocks14To26) {
  as_service_accounts([] {
    const uint8_t data[3] = {0xA1, 0xB2, 0xC3};
    if (set_vendor_info_block(3, 14, 3, data) != 0) return 1;
    if (set_vendor_info_block(3, 27, 3, data) != kReadBlockFailed) return 2;
    if (set_vendor_info_block(3, 14, 0, data) != kReadBlockFailed) return 3;
    if (set_vendor_info_block(3, 14, 46, data) != kReadBlockFailed) return 4;
    return 0;
  });
  EXPECT_EQ(tray_commands(),
            std::vector<std::string>(2, "360 3 14 3 161 178 195"));
  lose_tray_node();
  EXPECT_EQ(testbed::as_user(kZgm, 2, [] {
              const uint8_t data[1] = {1};
              return set_vendor_info_block(3, 26, 1, data) == 0xCCCBA ? 0 : 1;
            }),
            0);
}

TEST_F(VendorBlocks, OnlyTheServiceAccounts) {
  uint8_t out[4];
  EXPECT_EQ(get_vendor_info_block(3, 14, 4, out), kInsufficient);  // root too
  EXPECT_EQ(set_vendor_info_block(3, 14, 4, out), kInsufficient);
  grant_to(kAdmin, grant(true, 0xFF));
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] {
              uint8_t b[4];
              return get_vendor_info_block(3, 14, 4, b) == kInsufficient ? 0 : 1;
            }),
            0);
  // The interconnect-manager account needs the tray's rights.
  grant_to(kQnm, grant(false, 0x01));
  EXPECT_EQ(testbed::as_user(kQnm, 0, [] {
              uint8_t b[4];
              return get_vendor_info_block(3, 14, 4, b) == kInsufficient ? 0 : 1;
            }),
            0);
  EXPECT_EQ(get_vendor_info_block(9, 14, 4, out), kBadBay);
  EXPECT_TRUE(all_sent().empty());
  tray_presence(2);
  EXPECT_EQ(testbed::as_user(kZgm, 2, [] {
              uint8_t b[4];
              return get_vendor_info_block(3, 14, 4, b) == kTrayAbsent ? 0 : 1;
            }),
            0);
}

TEST_F(Trays, InterconnectManagerArray) {
  auto array = pattern(32, 4);
  answer("/dev/enc_req", 368, array);
  EnclosureInfoRecord info{};
  info.interconnectTrayBays = 4;
  info.moduleBays = 2;
  answer("/dev/enc_req", 2, bytes_of(info));
  uint32_t count = 0;
  std::vector<uint8_t> out(32);
  ASSERT_EQ(get_qnm_info_array(&count, out.data()), 0);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(out, array);
  EXPECT_EQ(sent("/dev/enc_req", 368)[0].payload, std::vector<uint8_t>{0});
  fail("/dev/enc_req", 368);
  EXPECT_EQ(get_qnm_info_array(&count, out.data()), -1);
  fail("/dev/enc_req", 2);
  EXPECT_EQ(get_qnm_info_array(&count, out.data()), -1);
}

TEST_F(Trays, ConsoleSessionFoundByItsProcessName) {
  const std::string sleep_program = root.path("/bin/sleep");
  pid_t pid = fork();
  if (pid == 0) {
    char name[] = "connect-switch3";
    char seconds[] = "30";
    char* argv[] = {name, seconds, nullptr};
    execv(sleep_program.c_str(), argv);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Wait until the child runs under its new name.
  std::string cmdline;
  for (int i = 0; i < 200 && cmdline.rfind("connect-switch3", 0) != 0; ++i) {
    usleep(10000);
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::getline(in, cmdline, '\0');
  }
  uint32_t exists = 7;
  EXPECT_EQ(net_tray_session_exists(3, &exists), 0);
  EXPECT_EQ(exists, 1u);
  EXPECT_EQ(net_tray_session_exists(2, &exists), 0);
  EXPECT_EQ(exists, 0u);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(net_tray_session_exists(3, &exists), 0);
  EXPECT_EQ(exists, 0u);
}

TEST_F(Trays, ClearingTheSessionEndsItByName) {
  testbed::SyslogReader log(root);
  ASSERT_EQ(clear_net_tray_session(5), 0);
  auto calls = root.calls("killall");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::vector<std::string>(calls[0].argv.begin() + 1, calls[0].argv.end()),
            (std::vector<std::string>{"-15", "connect-switch5"}));
  EXPECT_EQ(log.messages(), std::vector<std::string>{
                                "Session on interconnect 5 cleared by at the Pelora Display"});
  root.script("killall", "", 1);
  EXPECT_EQ(clear_net_tray_session(5), -1);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(Trays, AdministratorResets) {
  struct Case {
    std::function<int(uint32_t)> call;
    uint32_t code;
    const char* line;
  } cases[] = {
      {reset_net_tray_admin_password, 371,
       "Interconnect module 2 Admin password has been reset by user at the Pelora Display."},
      {reset_factory_net_tray, 372,
       "Interconnect module 2 has been Factory Reset by user at the Pelora Display."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    testbed::SyslogReader log(root);
    tray_presence(3);
    ASSERT_EQ(c.call(2), 0);
    auto req = sent("/dev/enc_req", c.code);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].payload, std::vector<uint8_t>{2});
    EXPECT_EQ(log.messages(), std::vector<std::string>{c.line});
    daemon.on("/dev/enc_req", c.code, testbed::Reply::header_only(0x55));
    EXPECT_EQ(c.call(2), 0x55);
    EXPECT_TRUE(log.messages().empty());
    tray_presence(2);
    EXPECT_EQ(c.call(2), kTrayAbsent);
    EXPECT_EQ(sent("/dev/enc_req", c.code).size(), 2u);
  }
}

TEST_F(Trays, UsableAddress) {
  struct Case {
    const char* what;
    std::function<void(NetTrayInfoRecord&)> fill;
    const char* chosen;  // nullptr: none
  } cases[] = {
      {"IPv4", [](NetTrayInfoRecord& r) { std::strcpy(r.ipAddress, "10.0.0.5"); }, "10.0.0.5"},
      {"third IPv6 entry",
       [](NetTrayInfoRecord& r) {
         std::strcpy(r.ipAddress, "0.0.0.0");
         std::strcpy(r.ipv6[0].address, "fe80::1");  // not usable
         std::strcpy(r.ipv6[1].address, "::");       // all zero
         r.ipv6[1].state = 1;
         std::strcpy(r.ipv6[2].address, "2001:db8::7/64");
         r.ipv6[2].state = 1;
       },
       "2001:db8::7/64"},
      {"not an address", [](NetTrayInfoRecord& r) { std::strcpy(r.ipAddress, "tray-3"); },
       nullptr},
      {"nothing", [](NetTrayInfoRecord&) {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NetTrayInfoRecord info{};
    c.fill(info);
    char out[64];
    std::memset(out, 'Z', sizeof out);
    const char* got = get_net_tray_valid_ip_addr_internal(&info, out, sizeof out);
    if (c.chosen == nullptr) {
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '\0'));
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.chosen);
      EXPECT_GE(got, reinterpret_cast<const char*>(&info));
      EXPECT_LT(got, reinterpret_cast<const char*>(&info + 1));
      EXPECT_STREQ(out, c.chosen);
    }
  }
  NetTrayInfoRecord info{};
  std::strcpy(info.ipAddress, "192.168.100.200");
  char small[8];
  get_net_tray_valid_ip_addr_internal(&info, small, sizeof small);
  EXPECT_STREQ(small, "192.168");
}

TEST_F(Trays, HexText) {
  struct Case {
    const char* text;
    int32_t room;
    int rc;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"abc", 8, 2, {0x0A, 0xBC}},     {"0A0b", 2, 2, {0x0A, 0x0B}},
      {"F", 1, 1, {0x0F}},            {"", 4, 0, {}},
      {"abg", 8, -1, {}},             {"12 3", 8, -1, {}},
      {"abcdef", 2, -1, {}},          {"abcde", 3, 3, {0x0A, 0xBC, 0xDE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t out[8] = {};
    EXPECT_EQ(HexConvert(out, c.text, c.room), c.rc);
    if (c.rc > 0) EXPECT_EQ(std::vector<uint8_t>(out, out + c.rc), c.bytes);
  }
  const char digits[] = "09afAF";
  const int values[] = {0, 9, 10, 15, 10, 15};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(HexVal(digits[i]), values[i]);
  for (int c : {int('g'), int('G'), int('/'), int(':'), int(' '), -1, 256}) EXPECT_EQ(HexVal(c), -1) << c;
}

}  // namespace
