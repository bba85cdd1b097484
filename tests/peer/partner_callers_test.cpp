// The operations that hand work to the partner: those of bay 2 (the
// partner's) become its calls, account and trusted-host changes end the
// sessions there too, and the checks that read its record ask it; with no
// partner present none of them calls anybody.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "tests/peer/partner_fixture.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_network.h"

namespace {

using namespace peertest;

const std::string kBay2 = "<vekr:bayNumber>2</vekr:bayNumber>";

struct Case {
  const char* what;
  std::function<int()> call;
  std::vector<std::string> ops;  // what the partner gets, in order
  std::string body;              // of the last one; empty when not checked
  int alone;                     // the result with no partner present
};

struct PartnerCallers : PartnerTest {
  ModuleSysInfoRecord sys{};
  ModuleUptimeRecord up{};
  char log[64] = {};
  std::string ext;
  EmSessionList list{};
  EmSessionInfoRecord session{};
  uint8_t media[EM_MEDIA_DEVICE_ARRAY_SIZE] = {};

  void SetUp() override {
    root.instant_clock();
    partner.respond<_vekr__getSyslogResponse>("getKrelSyslog", [](struct soap* s, auto& r) {
      r.syslog.logContents = soap_strdup(s, "Jan  1 00:00:00 partner log");
      r.syslog.syslogStrlen = 27;
    });
    partner.respond<_vekr__getSyslogResponse>("getKrelSyslogExtended", [](struct soap* s, auto& r) {
      r.syslog.logContents = soap_strdup(s, "older log");
      r.syslog.syslogStrlen = 9;
    });
    partner.respond<_vekr__getKrelSessionArrayResponse>("getKrelSessionArray", [](struct soap* s, auto& r) {
      r.__size = 1;
      r.krelSession = static_cast<_vekr__krelSession*>(soap_malloc(s, sizeof(_vekr__krelSession)));
      std::memset(r.krelSession, 0, sizeof(_vekr__krelSession));
      r.krelSession[0].session = soap_strdup(s, "0123456789abcdef");
      r.krelSession[0].username = soap_strdup(s, "operator1");
    });
    partner.start();
  }

  // Every case once with the partner, then once alone: the partner's
  // requests are compared per case.
  void run(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      size_t before = partner.requests().size();
      EXPECT_EQ(c.call(), 0);
      auto requests = partner.requests();
      std::vector<std::string> got;
      for (size_t i = before; i < requests.size(); ++i) got.push_back(requests[i].op);
      EXPECT_EQ(got, c.ops);
      if (!c.body.empty() && !got.empty()) {
        EXPECT_EQ(requests.back().body, c.body);
      }
      for (size_t i = before; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].session_key, "gid-0-uid-0-");
      }
    }
    modules(1, false);
    size_t before = partner.requests().size();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " alone");
      EXPECT_EQ(c.call(), c.alone);
    }
    EXPECT_EQ(partner.requests().size(), before);
  }
};

TEST_F(PartnerCallers, ModuleOperations) {
  run({
      {"get_em_sysinfo", [&] { return get_em_sysinfo(2, &sys); }, {"getKrelSysInfo"},
       body("getKrelSysInfo", {kBay2}), kPartnerAbsent},
      {"get_em_uptime", [&] { return get_em_uptime(2, &up); }, {"getKrelUpTime"},
       body("getKrelUpTime", {kBay2}), kPartnerAbsent},
      {"get_em_syslog", [&] { return get_em_syslog(2, log, sizeof log); }, {"getKrelSyslog"},
       body("getKrelSyslog", {kBay2, "<vekr:maxsize>64</vekr:maxsize>"}), kPartnerAbsent},
      {"get_extended_syslog",
       [&] {
         char* text = nullptr;
         int rc = get_extended_syslog(2, &text);
         if (text != nullptr) ext = text;
         std::free(text);
         return rc;
       }, {"getKrelSyslogExtended"},
       body("getKrelSyslogExtended", {kBay2}), kPartnerAbsent},
      {"clear_em_syslog", [&] { return clear_em_syslog(2, "ops"); }, {"clearKrelSyslog"},
       body("clearKrelSyslog", {kBay2}), kPartnerAbsent},
      {"set_em_uid", [&] { return set_em_uid(2, 4); }, {"setKrelUid"},
       body("setKrelUid", {kBay2, "<vekr:uid>UID_CMD_BLINK</vekr:uid>"}), kPartnerAbsent},
      {"em_reboot", [&] { return em_reboot(2, 5); }, {"resetKrel"},
       body("resetKrel", {kBay2, "<vekr:delay>5</vekr:delay>"}), kPartnerAbsent},
      {"get_em_session_list", [&] { return get_em_session_list(2, &list); }, {"getKrelSessionArray"},
       "", kPartnerAbsent},
      {"get_em_session_info", [&] { return get_em_session_info(2, "0123456789abcdef", &session); },
       {"getKrelSessionArray"}, "", kPartnerAbsent},
      {"remove_em_session", [&] { return remove_em_session(2, "0123456789abcdef"); },
       {"removeKrelSession"},
       body("removeKrelSession", {"<vekr:bay>2</vekr:bay>", "<vekr:session>0123456789abcdef</vekr:session>"}),
       kPartnerAbsent},
      {"save_config", [] { return save_config(); }, {"saveConfig"}, body("saveConfig", {}), 0},
      {"get_krel_media_device_array", [&] { return get_krel_media_device_array(2, media); },
       {"getKrelMediaDeviceArray"}, body("getKrelMediaDeviceArray", {kBay2}), 0xCCCEC},
  });
  EXPECT_STREQ(log, "Jan  1 00:00:00 partner log");
  EXPECT_EQ(ext, "older log");
  EXPECT_EQ(list.count, 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(session.bytes), "0123456789abcdef");
}

TEST_F(PartnerCallers, AddressingOperations) {
  // The partner's firmware takes the static address in one call.
  std::vector<uint8_t> info(336, 0);
  info[202] = 828 >> 8;
  info[203] = 828 & 0xFF;
  daemon.on("/dev/enc_req", 100, testbed::Reply::with(0, info));
  int bad_field = 9;
  run({
      {"set_em_name", [] { return set_em_name(2, "Krel-2"); }, {"setKrelName"},
       body("setKrelName", {kBay2, "<vekr:krelName>Krel-2</vekr:krelName>"}), kPartnerAbsent},
      {"configure_em_dhcp", [] { return configure_em_dhcp(2, 0); }, {"configureKrelDhcp"},
       body("configureKrelDhcp", {kBay2, "<vekr:dynDns>false</vekr:dynDns>"}), kPartnerAbsent},
      {"configure_em_static",
       [] { return configure_em_static(2, "192.0.2.7", "255.255.255.0", "192.0.2.1", "192.0.2.53", nullptr); },
       {"setIpConfigStatic"},
       body("setIpConfigStatic", {kBay2, "<vekr:ipAddress>192.0.2.7</vekr:ipAddress>",
                                  "<vekr:netmask>255.255.255.0</vekr:netmask>",
                                  "<vekr:gateway>192.0.2.1</vekr:gateway>",
                                  "<vekr:dns1>192.0.2.53</vekr:dns1>", "<vekr:dns2/>"}),
       kPartnerAbsent},
      {"set_em_network_static_ipv6_addresses",
       [&] {
         return set_em_network_static_ipv6_addresses(2, "2001:db8::5/64", "", "", "2001:db8::53", "",
                                                     &bad_field);
       },
       {"setKrelNetworkStaticIpv6"}, "", kPartnerAbsent},
      {"set_em_gateway", [] { return set_em_gateway(2, "192.0.2.1"); }, {"setKrelDefaultGateway"},
       "", kPartnerAbsent},
      {"set_em_dns", [] { return set_em_dns(2, "192.0.2.53", "192.0.2.54"); }, {"setKrelDns"},
       body("setKrelDns", {kBay2, "<vekr:dns1>192.0.2.53</vekr:dns1>", "<vekr:dns2>192.0.2.54</vekr:dns2>"}),
       kPartnerAbsent},
      {"set_em_ipv6_dns", [] { return set_em_ipv6_dns(2, "2001:db8::53", "2001:db8::54"); },
       {"setKrelDnsIpv6"}, "", kPartnerAbsent},
      {"configure_em_ipv6_dyndns", [] { return configure_em_ipv6_dyndns(2, 1); },
       {"configureKrelIpv6DyndnsBay"}, "", kPartnerAbsent},
      {"set_em_ipv6_address", [] { return set_em_ipv6_address(2, "2001:db8::5", 64, 1); },
       {"setStaticIpv6"}, "", kPartnerAbsent},
      {"set_em_ipv6_gateway", [] { return set_em_ipv6_gateway(2, "2001:db8::1"); },
       {"setKrelIpv6StaticDefaultGateway"}, "", kPartnerAbsent},
      {"configure_em_nicSettings_auto", [] { return configure_em_nicSettings_auto(2); },
       {"configureKrelNicAuto"}, body("configureKrelNicAuto", {kBay2}), kPartnerAbsent},
      {"configure_em_nicSettings_forced", [] { return configure_em_nicSettings_forced(2, 100, 1); },
       {"configureKrelNicForced"}, "", kPartnerAbsent},
      {"set_em_overridedhcpdn", [] { return set_em_overridedhcpdn(2, 1); },
       {"setKrelOverrideDHCPDomainNameState"}, "", kPartnerAbsent},
      // The partner's record is read first: clearing a domain name it
      // overrides is refused here.
      {"set_em_domain_name", [] { return set_em_domain_name(2, "example.com"); },
       {"getKrelNetworkInfo", "setKrelUserDomainName"}, "", kPartnerAbsent},
  });
  EXPECT_EQ(bad_field, 0);
}

// The active module asks the partner first and stops at its refusal,
// before anything of its own is reset.
TEST_F(PartnerTest, FactoryDefaultsStopAtThePartnersRefusal) {
  root.instant_clock();
  partner.fail("restoreFactoryDefaults", 0xCCC10);
  partner.start();
  EXPECT_EQ(restore_factory_defaults_intl(0), 0xCCC10);
  auto r = only_request();
  EXPECT_EQ(r.op, "restoreFactoryDefaults");
  EXPECT_EQ(r.body, body("restoreFactoryDefaults", {}));
  EXPECT_EQ(r.session_key, "gid-0-uid-0-");
  for (const char* program : {"wall", "config", "envput"}) EXPECT_TRUE(root.calls(program).empty()) << program;
  EXPECT_FALSE(root.exists("/etc/nologin"));
}

// The duplicate-address checks compare with the partner's record; alone
// nothing is a duplicate and nobody is asked.
TEST_F(PartnerTest, DuplicateAddressChecksReadThePartnersRecord) {
  partner.respond<_vekr__getKrelNetworkInfoResponse>("getKrelNetworkInfo", [](struct soap* s, auto& r) {
    r.krelNetworkInfo.bayNumber = 2;
    r.krelNetworkInfo.ipAddress = soap_strdup(s, "192.0.2.20");
    static _vekr__extraData extra[] = {
        {const_cast<char*>("2001:db8::20/64"), const_cast<char*>("Ipv6Address1")}};
    r.krelNetworkInfo.__sizeextraData = 1;
    r.krelNetworkInfo.extraData = extra;
  });
  partner.start();
  ModuleNetworkInfoRecord ours{};
  std::strcpy(ours.ipv6Address[2], "2001:db8:0::20/64");
  struct {
    const char* what;
    std::function<int()> call;
    int with_partner;
  } cases[] = {
      {"same IPv4", [] { return check_for_em_dup_ip("192.0.2.20"); }, 1},
      {"other IPv4", [] { return check_for_em_dup_ip("192.0.2.21"); }, 0},
      {"same IPv6", [] { return check_for_em_dup_ipv6("2001:db8::20/64"); }, 1},
      {"other IPv6", [] { return check_for_em_dup_ipv6("2001:db8::21/64"); }, 0},
      {"same IPv6 in a record", [&] { return check_for_em_dup_ipv6_addresses(&ours); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = partner.requests().size();
    EXPECT_EQ(c.call(), c.with_partner);
    auto requests = partner.requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().op, "getKrelNetworkInfo");
    EXPECT_EQ(requests.back().body, body("getKrelNetworkInfo", {kBay2}));
  }
  modules(1, false);
  size_t before = partner.requests().size();
  for (const auto& c : cases) EXPECT_EQ(c.call(), 0) << c.what;
  EXPECT_EQ(partner.requests().size(), before);
}

// A caller this module has no account for logged in on the partner: its
// name comes from there.
TEST_F(PartnerTest, UnknownCallersNameComesFromThePartner) {
  partner.respond<_vekr__getCurrentUserInfoResponse>("getCurrentUserInfo", [](struct soap* s, auto& r) {
    r.username = soap_strdup(s, "operator1");
    r.userType = 1;
    r.acl = _vekr__userAcl__OPERATOR;
  });
  partner.start();
  root.write("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");
  chmod(root.path("/ramdisk").c_str(), 01777);
  auto name_is = [](const char* want, bool found) {
    return testbed::as_user(600, 1, [want, found] {
      char name[32] = {};
      int rc = get_username(name, sizeof name);
      return (rc == 0) == found && std::strcmp(name, want) == 0 ? 0 : 1;
    });
  };
  EXPECT_EQ(name_is("operator1", true), 0);
  auto r = only_request();
  EXPECT_EQ(r.op, "getCurrentUserInfo");
  EXPECT_EQ(r.session_key, "gid-1-uid-600-");
  modules(1, false);
  EXPECT_EQ(name_is("", false), 0);
  EXPECT_EQ(partner.requests().size(), 1u);
}

// The account operations end the sessions of whom they change on the
// partner as well; alone they only end this module's.
struct AccountCallers : PartnerTest, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    root.instant_clock();
    root.write("/etc/passwd",
               "root:x:0:0:root:/root:/bin/sh\n"
               "admin:x:500:0:A,,:/:/usr/bin/cli\n"
               "oper:x:501:1:A,,:/:/usr/bin/cli\n"
               "user:x:502:2:A,,:/:/usr/bin/cli\n"
               "viewer:x:503:2:A,,:/:/usr/bin/cli\n");
    root.write("/etc/ldapgroup", "Lab Admins:x:5001:0:lab:/:/usr/bin/cli\nviewers:x:5002:2::/:/usr/bin/cli\n");
    root.write("/etc/ldapconf", "directoryServerIPAddress=\ndirectoryServerSSLPort=636\n");
    root.write("/etc/bayconf", "");
    root.write("/etc/wrexconf", "ssoTrustMode=2\n");
    root.mkdir("/ramdisk/sessions");
    root.write("/proc/uptime", "5000.0 1.0\n");
    modules(1, GetParam());
    partner.start();
  }
};

std::string removal(int uid_start, int uid_end, int lgroup_start, int lgroup_end) {
  auto field = [](const char* name, int v) {
    return std::string("<vekr:") + name + ">" + std::to_string(v) + "</vekr:" + name + ">";
  };
  return body("removeKrelSessionsAndProcesses",
              {field("uidStart", uid_start), field("uidEnd", uid_end), field("lgroupStart", lgroup_start),
               field("lgroupEnd", lgroup_end), "<vekr:ipAllow></vekr:ipAllow>"});
}

TEST_P(AccountCallers, EndThePartnersSessions) {
  struct AccountCase {
    const char* what;
    std::function<int()> call;
    std::string body;  // of the one removal the partner gets
  } cases[] = {
      {"delete_user", [] { return delete_user("oper"); }, removal(501, 501, 0, 0)},
      {"disable_user", [] { return disable_user("user"); }, removal(502, 502, 0, 0)},
      {"assign_user_privilege_level", [] { return assign_user_privilege_level("viewer", PRIVILEGE_OPERATOR); },
       removal(503, 503, 0, 0)},
      {"delete_lgroup", [] { return delete_lgroup("viewers"); }, removal(0, 0, 5002, 5002)},
      {"assign_lgroup_privilege_level",
       [] { return assign_lgroup_privilege_level("Lab Admins", PRIVILEGE_USER); }, removal(0, 0, 5001, 5001)},
      {"em_set_trust_mode", [] { return em_set_trust_mode(0); }, removal(4000, 4999, 0, 0)},
      {"enable_ldap without local logins",
       [] { return set_ldap_server("192.0.2.10", 0) ?: enable_ldap(1, 0); }, removal(500, 3999, 0, 0)},
      {"disable_ldap", [] { return enable_ldap(0, 0); }, removal(0, 0, 5000, 0)},
      {"delete_user all but one", [] { return delete_user("!admin"); }, removal(500, 3999, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = partner.requests().size();
    EXPECT_EQ(c.call(), 0);
    auto requests = partner.requests();
    if (!GetParam()) {
      EXPECT_EQ(requests.size(), before);
      continue;
    }
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().body, c.body);
    EXPECT_EQ(requests.back().session_key, "gid-0-uid-0-");
  }
}

// Trusted-host and web changes end the sessions from addresses no longer
// let in, through this module's own service and the partner's.
struct AddressCallers : AccountCallers {
  testbed::SoapService own;

  void SetUp() override {
    AccountCallers::SetUp();
    for (const char* p : {"/etc/refreshnet", "/etc/poll-ntp", "/sbin/ifrestart"}) root.stand_in(p);
    root.write("/etc/netconf", network_test::kNetconf);
    root.write("/etc/adv_netconf", "overrideDHCPDN=0\nuserDomainName=\n");
    own.bind("127.0.0.1", 9910);
    own.start();
  }
};

TEST_P(AddressCallers, EndThePartnersSessions) {
  struct AddressCase {
    const char* what;
    std::function<int()> call;
    std::string kept, ended;  // addresses the removal lets in and does not
  } cases[] = {
      {"enable_ipsecurity", [] { return enable_ipsecurity(); }, "192.0.2.5", "0.0.0.0"},
      {"delete_ip_manager",
       [] {
         char added[] = "192.0.2.6";
         return add_ip_manager(added) ?: delete_ip_manager("192.0.2.5");
       },
       "192.0.2.6", "192.0.2.5"},
      {"disable_web", [] { return disable_web(); }, "0.0.0.0", "192.0.2.6"},
  };
  auto address = [](const std::string& a) { return "<vekr:ipAddress>" + a + "</vekr:ipAddress>"; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = partner.requests().size(), own_before = own.requests().size();
    EXPECT_EQ(c.call(), 0);
    auto mine = own.requests();
    ASSERT_EQ(mine.size(), own_before + 1);
    EXPECT_EQ(mine.back().op, "removeKrelSessionsAndProcesses");
    EXPECT_NE(mine.back().body.find(address(c.kept)), std::string::npos) << mine.back().body;
    EXPECT_EQ(mine.back().body.find(address(c.ended)), std::string::npos) << mine.back().body;
    auto requests = partner.requests();
    if (!GetParam()) {
      EXPECT_EQ(requests.size(), before);
      continue;
    }
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().body, mine.back().body);
    EXPECT_EQ(requests.back().session_key, "gid-0-uid-0-");
  }
}

const auto kPresence = ::testing::Values(true, false);
std::string presence_name(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Present" : "Absent";
}
INSTANTIATE_TEST_SUITE_P(Partner, AccountCallers, kPresence, presence_name);
INSTANTIATE_TEST_SUITE_P(Partner, AddressCallers, kPresence, presence_name);

}  // namespace
