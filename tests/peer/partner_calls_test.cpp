// The partner calls against the stand-in on the partner's production
// endpoint: what each sends (body and identity), how its answer is
// translated, and the local-or-partner callers that hand the call on.
#include <chrono>
#include <cstring>
#include <thread>
#include <functional>
#include <string>

#include "network/be_fields.hpp"
#include "tests/peer/partner_fixture.hpp"
#include "zor_core.h"
#include "zor_network.h"

namespace {

using namespace peertest;

char* dup(struct soap* soap, const char* s) { return soap_strdup(soap, s); }

uint32_t be32_at(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

TEST_F(PartnerTest, ModuleInfoThroughTheLocalCaller) {
  partner.respond<_vekr__getKrelInfoResponse>("getKrelInfo", [](struct soap* s, auto& r) {
    r.krelInfo.bayNumber = 2;
    r.krelInfo.youAreHere = xsd__boolean__true_;
    r.krelInfo.name = dup(s, "Model 4-2 Krel");
    r.krelInfo.serialNumber = dup(s, "ZR0002");
    r.krelInfo.fwVersion = dup(s, "3.60");
    r.krelInfo.hwVersion = dup(s, "A12");
    r.krelInfo.mmHeight = 28;
    static _vekr__extraData extra[] = {{const_cast<char*>("115200"), const_cast<char*>("BaudRate")},
                                       {const_cast<char*>("9"), const_cast<char*>("Baud")},
                                       {const_cast<char*>("1.02"), const_cast<char*>("loaderVersion")},
                                       {const_cast<char*>("7"), const_cast<char*>("BoardType")}};
    r.krelInfo.__sizeextraData = 4;
    r.krelInfo.extraData = extra;
  });
  partner.start();
  ModuleInfoRecord info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(get_em_info(2, &info), 0);
  EXPECT_EQ(info.bayNumber, 2);
  EXPECT_EQ(info.pairPosition, 3);
  EXPECT_EQ(info.youarehere, 0);  // the answer's flag is not used
  EXPECT_STREQ(info.productName, "Model 4-2 Krel");
  EXPECT_STREQ(info.productSerialNumber, "ZR0002");
  EXPECT_EQ(std::string(info.hwVersion, 3), std::string("A1\0", 3));
  EXPECT_EQ(be32_at(info.fwVersion), 828u);
  EXPECT_EQ(be32_at(info.baudRate), 115200u);
  EXPECT_EQ(be32_at(info.boardType), 7u);
  EXPECT_EQ(be32_at(info.boardVersion), 0u);
  EXPECT_EQ(info.mmHeight[0], 0);
  EXPECT_EQ(info.mmHeight[1], 28);
  EXPECT_STREQ(info.loaderVersion, "1.02");
  EXPECT_STREQ(info.assetTag, "");
  auto r = only_request();
  EXPECT_EQ(r.op, "getKrelInfo");
  EXPECT_EQ(r.body, body("getKrelInfo", {"<vekr:bayNumber>2</vekr:bayNumber>"}));
  EXPECT_EQ(r.session_key, "gid-0-uid-0-");

  // Without a partner the caller asks nobody.
  modules(1, false);
  EXPECT_EQ(get_em_info(2, &info), kPartnerAbsent);
  EXPECT_EQ(partner.requests().size(), 1u);
}

// The calls without a translation: what each sends, all with the identity.
TEST_F(PartnerTest, ControlCallsSendTheirInputs) {
  partner.start();
  const std::string bay2 = "<vekr:bayNumber>2</vekr:bayNumber>";
  struct Case {
    std::function<int()> call;
    std::string op;
    std::vector<std::string> children;
  } cases[] = {
      {[] { return remote_set_em_name(2, "Krel-2"); }, "setKrelName",
       {bay2, "<vekr:krelName>Krel-2</vekr:krelName>"}},
      {[] { return remote_set_em_uid(2, 4); }, "setKrelUid", {bay2, "<vekr:uid>UID_CMD_BLINK</vekr:uid>"}},
      {[] { return remote_em_reboot(2, 5); }, "resetKrel", {bay2, "<vekr:delay>5</vekr:delay>"}},
      {[] { return remote_save_config(); }, "saveConfig", {}},
      {[] { return remote_restore_factory_defaults(1); }, "restoreFactoryDefaults", {}},
      {[] { return remote_remove_em_session(2, "0123456789abcdef"); }, "removeKrelSession",
       {"<vekr:bay>2</vekr:bay>", "<vekr:session>0123456789abcdef</vekr:session>"}},
      {[] { return remote_set_em_dns(2, "192.0.2.53", nullptr); }, "setKrelDns",
       {bay2, "<vekr:dns1>192.0.2.53</vekr:dns1>"}},
      {[] { return remote_configure_em_dhcp(2, 1); }, "configureKrelDhcp",
       {bay2, "<vekr:dynDns>true</vekr:dynDns>"}},
      {[] { return remote_set_em_ipv6_address(2, "2001:db8::5", 64, 1); }, "setStaticIpv6",
       {bay2, "<vekr:ipAddress>2001:db8::5</vekr:ipAddress>", "<vekr:prefix>64</vekr:prefix>",
        "<vekr:add>1</vekr:add>"}},
      {[] { return remote_set_em_dns_ipv6(2, nullptr, "2001:db8::53"); }, "setKrelDnsIpv6",
       {bay2, "<vekr:dns1>0000:0000:0000:0000:0000:0000:0000:0000/0</vekr:dns1>",
        "<vekr:dns2>2001:db8::53</vekr:dns2>"}},
      {[] { return remote_configure_em_nicSettings_forced(2, 100, 1); }, "configureKrelNicForced",
       {bay2, "<vekr:speed>NIC_SPEED_100</vekr:speed>", "<vekr:duplex>NIC_DUPLEX_FULL</vekr:duplex>"}},
      {[] { return remote_set_em_ipv6_enabled(2, 0); }, "setIpConfigIpv6",
       {bay2, "<vekr:enable>false</vekr:enable>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), 0) << c.op;
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].op, cases[i].op);
    EXPECT_EQ(requests[i].body, body(cases[i].op, cases[i].children)) << cases[i].op;
    EXPECT_EQ(requests[i].session_key, "gid-0-uid-0-") << cases[i].op;
  }
}

TEST_F(PartnerTest, LogsAreBoundedByTheTextReceived) {
  partner.respond<_vekr__getSyslogResponse>("getKrelSyslog", [](struct soap* s, auto& r) {
    r.syslog.logContents = dup(s, "0123456789");
    r.syslog.syslogStrlen = 1000;  // more than it sends
  });
  partner.respond<_vekr__getSyslogResponse>("getKrelSyslogExtended", [](struct soap* s, auto& r) {
    r.syslog.logContents = dup(s, "abcdef");
    r.syslog.syslogStrlen = 4;
  });
  partner.unknown("clearKrelSyslog");
  partner.start();
  char small[6];
  std::memset(small, 'x', sizeof small);
  ASSERT_EQ(remote_get_em_syslog(2, small, sizeof small), 0);
  EXPECT_EQ(std::string(small, sizeof small), std::string("01234\0", 6));
  char big[64];
  ASSERT_EQ(remote_get_em_syslog(2, big, sizeof big), 0);
  EXPECT_STREQ(big, "0123456789");
  char* text = nullptr;
  ASSERT_EQ(remote_get_extended_syslog(2, &text), 0);
  EXPECT_STREQ(text, "abcd");
  std::free(text);
  daemon.clear_frames();
  EXPECT_EQ(remote_clear_em_syslog(2), kNotImplemented);
  for (const auto& f : daemon.frames()) EXPECT_FALSE(f.node == "/dev/enc_cmd" && f.code == 12);
}

TEST_F(PartnerTest, ClearedLogRaisesTheEventHere) {
  partner.start();
  daemon.clear_frames();
  ASSERT_EQ(remote_clear_em_syslog(2), 0);
  // Commands are read by the daemon as they come.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto sent = [this] {
    for (const auto& f : daemon.frames())
      if (f.node == "/dev/enc_cmd" && f.code == 12) return true;
    return false;
  };
  while (!sent() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  bool raised = false;
  for (const auto& f : daemon.frames())
    if (f.node == "/dev/enc_cmd" && f.code == 12 && f.payload.size() >= 52) {
      int32_t code = 0, bay = 0;
      std::memcpy(&code, f.payload.data() + 4, 4);
      std::memcpy(&bay, f.payload.data() + 48, 4);
      raised = code == 4099 && bay == 2;
    }
  EXPECT_TRUE(raised);
}

TEST_F(PartnerTest, StatusSysinfoAndUptime) {
  partner.respond<_vekr__getKrelStatusResponse>("getKrelStatus", [](struct soap* s, auto& r) {
    r.krelStatus.bayNumber = 1;
    r.krelStatus.krelName = dup(s, std::string(40, 'n').c_str());
    r.krelStatus.krelRole = _vekr__krelRole__ACTIVE;
    r.krelStatus.krelRedundancy = xsd__boolean__true_;
  });
  partner.respond<_vekr__getKrelUpTimeResponse>("getKrelUpTime", [](struct soap*, auto& r) {
    r.krelUpTime.mgmt_cnt = 0x12345;
    r.krelUpTime.krel_shelftime = 77;
  });
  partner.fail("getKrelSysInfo", 0xCCC1F);
  partner.start();
  ModuleStatusRecord status;
  std::memset(&status, 0x5A, sizeof status);
  ASSERT_EQ(remote_get_em_status(2, &status), 0);
  EXPECT_EQ(status.number, 2);
  EXPECT_EQ(status.role, 4);
  EXPECT_EQ(status.status, 1);
  EXPECT_EQ(status.redundant, 0);
  EXPECT_EQ(std::string(status.emName), std::string(32, 'n'));
  ModuleUptimeRecord up;
  ASSERT_EQ(remote_get_em_uptime(2, &up), 0);
  EXPECT_EQ(up.mgmtCnt[0], 0x23);
  EXPECT_EQ(up.mgmtCnt[1], 0x45);
  EXPECT_EQ(be32_at(up.krelShelftime), 77u);
  ModuleSysInfoRecord sys;
  std::memset(&sys, 0x5A, sizeof sys);
  EXPECT_EQ(remote_get_em_sysinfo(2, &sys), 0xCCC1F);
  EXPECT_EQ(sys.bayNumber, 0x5A);  // untouched on failure
}

TEST_F(PartnerTest, Sessions) {
  partner.respond<_vekr__getKrelSessionArrayResponse>("getKrelSessionArray", [](struct soap* s, auto& r) {
    r.__size = 2;
    r.krelSession = static_cast<_vekr__krelSession*>(soap_malloc(s, 2 * sizeof(_vekr__krelSession)));
    std::memset(r.krelSession, 0, 2 * sizeof(_vekr__krelSession));
    r.krelSession[0].session = dup(s, "ABCDEFGHIJKLMNOPQRST");
    r.krelSession[0].username = dup(s, "operator1");
    r.krelSession[1].session = dup(s, "short");
  });
  partner.respond<_vekr__getCurrentUserInfoResponse>("getCurrentUserInfo", [](struct soap* s, auto& r) {
    r.username = dup(s, "administrator");
    r.userType = 3;
    r.acl = _vekr__userAcl__OPERATOR;
  });
  partner.start();
  EmSessionList list;
  std::memset(&list, 0x5A, sizeof list);
  ASSERT_EQ(remote_get_em_session_list(2, &list), 0);
  EXPECT_EQ(list.count, 2u);
  EXPECT_STREQ(list.keys[0], "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(list.keys[1], "short");
  EmSessionInfoRecord info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(remote_get_em_session_info(2, "short", &info), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(info.bytes), "short");
  EXPECT_EQ(info.bytes[595], 0);
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(remote_get_em_session_info(2, "missing", &info), -1);
  EXPECT_EQ(info.bytes[0], 0x5A);

  char name[6];
  uint32_t type = 0, level = 9;
  ASSERT_EQ(remote_get_username(name, sizeof name, &type, &level), 0);
  EXPECT_STREQ(name, "admin");
  EXPECT_EQ(type, 3u);
  EXPECT_EQ(level, 1u);
  EXPECT_EQ(remote_get_username(nullptr, 0, nullptr, nullptr), 0);

  // The copy into another context outlives the partner's.
  struct soap* mine = soap_new();
  _vekr__getKrelSessionArrayResponse copy;
  ASSERT_EQ(getOTHERKrelSessionArray(mine, 2, &copy), 0);
  ASSERT_EQ(copy.__size, 2);
  EXPECT_STREQ(copy.krelSession[0].username, "operator1");
  soap_destroy(mine);
  soap_end(mine);
  soap_free(mine);
}

// Session removal: five-second time-outs, the identity header, the ranges
// and addresses; this module's own service on the loopback host first.
TEST_F(PartnerTest, SessionRemoval) {
  testbed::SoapService own;
  own.bind("127.0.0.1", 9910);
  own.start();
  partner.start();
  EXPECT_EQ(remote_kill_user(1234), 0);
  EXPECT_EQ(remote_kill_lgroups(5000, 0), 0);
  const char slots[2][47] = {"192.0.2.1", "2001:db8::9"};
  EXPECT_EQ(remote_kill_ip_sessions(1, slots[0], 2), 0);
  EXPECT_EQ(remote_kill_ip_sessions(0, slots[0], 2), 0);
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string empty_allow = "<vekr:ipAllow></vekr:ipAllow>";
  EXPECT_EQ(requests[0].body,
            body("removeKrelSessionsAndProcesses",
                 {"<vekr:uidStart>1234</vekr:uidStart>", "<vekr:uidEnd>1234</vekr:uidEnd>",
                  "<vekr:lgroupStart>0</vekr:lgroupStart>", "<vekr:lgroupEnd>0</vekr:lgroupEnd>",
                  empty_allow}));
  EXPECT_EQ(requests[0].session_key, "gid-0-uid-0-");
  EXPECT_EQ(requests[1].body,
            body("removeKrelSessionsAndProcesses",
                 {"<vekr:uidStart>0</vekr:uidStart>", "<vekr:uidEnd>0</vekr:uidEnd>",
                  "<vekr:lgroupStart>5000</vekr:lgroupStart>", "<vekr:lgroupEnd>0</vekr:lgroupEnd>",
                  empty_allow}));
  auto local = own.requests();
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].body, requests[2].body);
  EXPECT_NE(requests[2].body.find("<vekr:ipAddress>2001:db8::9</vekr:ipAddress>"), std::string::npos);

  modules(1, false);
  EXPECT_EQ(remote_kill_users(500, 3999), 0);
  EXPECT_EQ(partner.requests().size(), 3u);
  EXPECT_EQ(remote_kill_ip_sessions(0, nullptr, 1), -1);
}

TEST_F(PartnerTest, NetworkRecord) {
  partner.respond<_vekr__getKrelNetworkInfoResponse>("getKrelNetworkInfo", [](struct soap* s, auto& r) {
    auto& n = r.krelNetworkInfo;
    n.bayNumber = 2;
    n.ipAddress = dup(s, "192.0.2.20");
    n.macAddress = dup(s, "02:00:00:00:00:02");
    static char* dns[] = {const_cast<char*>("192.0.2.53"), const_cast<char*>("192.0.2.54"),
                          const_cast<char*>("192.0.2.55")};
    n.dns.__sizeipAddress = 3;
    n.dns.ipAddress = dns;
    static _vekr__extraData extra[] = {
        {const_cast<char*>("true"), const_cast<char*>("IpSwap")},
        {const_cast<char*>("NIC_SPEED_42"), const_cast<char*>("NICSpeed")},
        {const_cast<char*>("other"), const_cast<char*>("NICDuplex")},
        {const_cast<char*>("STATIC"), const_cast<char*>("Ipv6AddressType3")},
        {const_cast<char*>("2001:db8::20/64"), const_cast<char*>("Ipv6Address0")},
        {const_cast<char*>("2001:db8::99/64"), const_cast<char*>("Ipv6Address16")},
        {const_cast<char*>("2001:db8::98/64"), const_cast<char*>("Ipv6Address01")},
        {const_cast<char*>("2001:db8::53"), const_cast<char*>("Ipv6Dns6")},
        {const_cast<char*>("example.com"), const_cast<char*>("user_domain_name")}};
    n.__sizeextraData = static_cast<int>(std::size(extra));
    n.extraData = extra;
  });
  partner.start();
  ModuleNetworkInfoRecord rec;
  ASSERT_EQ(get_em_network_info_no_auth(2, &rec), 0);
  EXPECT_EQ(zor::be32(rec.bay), 2u);
  EXPECT_STREQ(rec.ipAddress, "192.0.2.20");
  EXPECT_STREQ(rec.dns1, "192.0.2.53");
  EXPECT_STREQ(rec.dns2, "192.0.2.54");
  EXPECT_EQ(rec.ifState, 0);
  EXPECT_EQ(rec.ipswapFlag, 1);
  EXPECT_EQ(zor::be32(rec.nicSpeed), 0u);
  EXPECT_EQ(zor::be32(rec.nicDuplex), 1u);
  EXPECT_EQ(zor::be32(rec.ipv6Origin[3]), 2u);
  EXPECT_STREQ(rec.ipv6Address[3], "");
  EXPECT_STREQ(rec.ipv6Address[0], "2001:db8::20/64");
  EXPECT_STREQ(rec.ipv6Address[1], "");
  EXPECT_STREQ(rec.nameservers[5], "2001:db8::53");
  EXPECT_STREQ(rec.userDomainName, "example.com");
  EXPECT_EQ(only_request().session_key, "gid-0-uid-0-");

  // No extra data: interface up, no swap.
  _vekr__krelNetworkInfo bare{};
  translateEmNetworkInfo(&rec, &bare);
  EXPECT_EQ(rec.ifState, 1);
  EXPECT_EQ(rec.ipswapFlag, 0);

  // A linked enclosure's record comes without the caller's identity.
  ASSERT_EQ(elink_get_em_network_info("http://169.254.255.2:9910", 1, &rec), 0);
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].header, "");
}

TEST_F(PartnerTest, StaticAddressByPartnerFirmware) {
  auto firmware = [this](uint32_t version) {
    std::vector<uint8_t> rec(336, 0);
    rec[200] = static_cast<uint8_t>(version >> 24);
    rec[201] = static_cast<uint8_t>(version >> 16);
    rec[202] = static_cast<uint8_t>(version >> 8);
    rec[203] = static_cast<uint8_t>(version);
    daemon.on("/dev/enc_req", 100, testbed::Reply::with(0, rec));
  };
  partner.unknown("setKrelNetworkStaticIpv6");
  partner.start();
  firmware(828);
  EXPECT_EQ(remote_configure_em_static(2, "192.0.2.7", "255.255.255.0", nullptr, "192.0.2.53", nullptr), 0);
  firmware(827);
  EXPECT_EQ(remote_configure_em_static(2, "192.0.2.7", "255.255.255.0", "", "192.0.2.53", nullptr), 0);
  EXPECT_EQ(remote_configure_em_static(2, "192.0.2.7", "255.255.255.0", "192.0.2.1", "", "192.0.2.54"), 0);
  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), 5u);
  const std::string bay2 = "<vekr:bayNumber>2</vekr:bayNumber>";
  EXPECT_EQ(requests[0].body,
            body("setIpConfigStatic", {bay2, "<vekr:ipAddress>192.0.2.7</vekr:ipAddress>",
                                       "<vekr:netmask>255.255.255.0</vekr:netmask>", "<vekr:gateway/>",
                                       "<vekr:dns1>192.0.2.53</vekr:dns1>", "<vekr:dns2/>"}));
  EXPECT_EQ(requests[1].op, "configureKrelStatic");
  EXPECT_EQ(requests[2].body, body("setKrelDns", {bay2, "<vekr:dns1>192.0.2.53</vekr:dns1>",
                                                  "<vekr:dns2>0.0.0.0</vekr:dns2>"}));
  EXPECT_EQ(requests[3].op, "configureKrelStatic");
  EXPECT_EQ(requests[4].op, "setKrelDefaultGateway");

  int bad = 5;
  EXPECT_EQ(remote_set_em_network_static_ipv6_addresses(2, "2001:db8::5", nullptr, nullptr, nullptr,
                                                        nullptr, &bad),
            kNotImplemented);
  EXPECT_EQ(bad, 0);
}

// The partner in bay 1 when this module is in bay 2: the first call of the
// process already goes there.
TEST_F(PartnerTest, ModuleInBayTwoCallsBayOne) {
  testbed::SoapService bay1;
  bay1.bind("169.254.255.1", 9910);
  bay1.start();
  modules(2, true);
  EXPECT_EQ(testbed::in_child([] { return remote_em_reboot(1, 5); }), 0);
  EXPECT_EQ(bay1.requests().size(), 1u);
  EXPECT_TRUE(partner.requests().empty());
}

}  // namespace
