// Interconnect-manager mode, its URL list and minimum firmware version,
// module sessions, the age text, the TCP time-out and the network restart,
// checked on the daemon's frames, the files and the stand-ins' records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace {

using network_test::has;
using network_test::NetworkTest;


using Argv = std::vector<std::string>;

struct Qnm : NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    for (const char* tool : {"/sbin/route", "/bin/ip", "/usr/sbin/krelips", "/usr/sbin/flashput"})
      root.stand_in(tool);
    root.write("/etc/qnmKrelMinFwVer.conf", "qnmKrelMinFwVer=4.20\n");
    mode_record("@lab", "Lab domain");
  }
  void mode_record(const char* domain_id, const char* domain_name) {
    QnmModeRecord r{};
    r.isQnmMode = 1;
    std::strcpy(r.qnmUrl, "https://192.0.2.80/qnm");
    std::strcpy(r.qnmDomainId, domain_id);
    std::strcpy(r.qnmDomainName, domain_name);
    answer("/dev/enc_req", 108, enclosure_test::bytes_of(r));
  }
  std::vector<Argv> route_runs() {
    std::vector<Argv> out;
    for (const char* tool : {"route", "ip"})
      for (auto& c : root.calls(tool)) out.push_back(Argv(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
};

TEST_F(Qnm, ModeSetAndCleared) {
  EXPECT_EQ(set_em_qnm_mode(1, "https://192.0.2.80/a-url-longer-than-thirty-one-chars", "dom-1",
                            "Lab"),
            0);
  auto sent_mode = sent("/dev/enc_cmd", 107);
  ASSERT_EQ(sent_mode.size(), 1u);
  const auto& p = sent_mode[0].payload;
  ASSERT_EQ(p.size(), 97u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 1)),
            std::string("https://192.0.2.80/a-url-longer-than-thirty-one-chars").substr(0, 31));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 33)), "dom-1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 65)), "Lab");
  EXPECT_TRUE(has(logged(), "QN Mode was enabled by user at the Pelora Display."));
  EXPECT_EQ(root.read("/etc/qnmKrelMinFwVer.conf"), "qnmKrelMinFwVer=\n");
  EXPECT_EQ(events_of(EVENT_KREL_QNM).size(), 1u);
  EXPECT_EQ(events_of(EVENT_QNM_MIN_KREL_FW_VER_CHANGED).size(), 1u);

  daemon.clear_frames();
  EXPECT_EQ(clear_em_qnm_mode(), 0);
  sent_mode = sent("/dev/enc_cmd", 107);
  ASSERT_EQ(sent_mode.size(), 1u);
  EXPECT_EQ(sent_mode[0].payload, std::vector<uint8_t>(97, 0));
  EXPECT_TRUE(has(logged(), "QN Mode was cleared by user at the Pelora Display."));

  // The manager's own account is named as the QN module, in the log all the same.
  root.write("/etc/passwd", std::string(enclosure_test::kPasswd));
  grant_to(enclosure_test::kQnm, enclosure_test::grant(true));
  chmod(root.path("/etc/qnmKrelMinFwVer.conf").c_str(), 0666);
  EXPECT_EQ(testbed::as_user(enclosure_test::kQnm, 0, [] { return set_em_qnm_mode(0, "", "", ""); }),
            0);
  EXPECT_TRUE(has(logged(), "QN Mode was cleared by user at QN module."));
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1,
                             [] { return clear_em_qnm_mode() == 0xCCC08 ? 0 : 1; }),
            0);

  int mode = -1;
  char *url = nullptr, *id = nullptr, *name = nullptr;
  EXPECT_EQ(get_em_qnm_mode(&mode, &url, &id, &name), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_STREQ(url, "https://192.0.2.80/qnm");
  EXPECT_STREQ(id, "@lab");
  EXPECT_STREQ(name, "Lab domain");
  free(url);
  free(id);
  free(name);
  QnmModeRecord r;
  EXPECT_EQ(get_em_qnm_mode_ex(&r), 0);
  EXPECT_STREQ(r.fqdnUrl, "");  // this caller may not see host names
  EXPECT_EQ(resolve_qnmUrl_to_fqdnUrl("https://x/", 32, 99, r.fqdnUrl, 128), -1);
}

TEST_F(Qnm, Ipv6UrlListKeepsOneRouteToTheStaticAddress) {
  mode_record("dom-1", "Lab");
  char entries[16][100] = {};
  std::strcpy(entries[0], "https://[2001:db8::80]:443/qnm");
  std::strcpy(entries[3], "{STATIC}https://[fe80::5]/qnm");
  EXPECT_EQ(set_em_qnm_ipv6_url_list(entries), 0);
  std::string want = "qnmIPv6URL0=https://[2001:db8::80]:443/qnm\n"
                     "qnmIPv6URL1=\nqnmIPv6URL2=\nqnmIPv6URL3=https://[fe80::5]/qnm\n";
  for (int i = 4; i < 16; ++i) want += "qnmIPv6URL" + std::to_string(i) + "=\n";
  EXPECT_EQ(root.read("/etc/qnmIPv6URL.conf"), want + "qnmIPv6StaticAddress=fe80::5\n");
  EXPECT_EQ(route_runs(), (std::vector<Argv>{{"-6", "route", "add", "fe80::5", "dev", "eth0"}}));
  EXPECT_EQ(set_em_qnm_ipv6_url_list(entries), 0);  // the same list: no second route
  EXPECT_EQ(route_runs().size(), 1u);

  char out[16][100];
  int count = 0;
  EXPECT_EQ(get_em_qnm_ipv6_url_list(out, &count), 0);
  EXPECT_EQ(count, 16);
  EXPECT_STREQ(out[3], "https://[fe80::5]/qnm");

  // Without a static entry the route goes and no address is kept.
  std::strcpy(entries[3], "https://[fe80::5]/qnm");
  EXPECT_EQ(set_em_qnm_ipv6_url_list(entries), 0);
  EXPECT_EQ(route_runs().back(), (Argv{"-6", "route", "del", "fe80::5"}));
  EXPECT_NE(root.read("/etc/qnmIPv6URL.conf").find("\nqnmIPv6StaticAddress=\n"), std::string::npos);

  // Caller text that would add lines or commands is refused whole.
  std::string before = root.read("/etc/qnmIPv6URL.conf");
  std::strcpy(entries[5], "https://[2001:db8::9]/\nqnmIPv6StaticAddress=::1");
  EXPECT_EQ(set_em_qnm_ipv6_url_list(entries), 0xCCC18);
  EXPECT_EQ(root.read("/etc/qnmIPv6URL.conf"), before);
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [&] {
              char none[16][100] = {};
              return set_em_qnm_ipv6_url_list(none) == 0xCCC08 ? 0 : 1;
            }),
            0);
}

TEST_F(Qnm, MinimumFirmwareVersion) {
  char version[16] = "unchanged";
  EXPECT_EQ(get_em_qnm_krel_min_fw_version(version, sizeof version), 0);
  EXPECT_STREQ(version, "4.20");
  EXPECT_EQ(set_em_qnm_krel_min_fw_version("4.31"), 0);
  EXPECT_EQ(root.read("/etc/qnmKrelMinFwVer.conf"), "qnmKrelMinFwVer=4.31\n");
  EXPECT_EQ(set_em_qnm_krel_min_fw_version(""), 0);
  EXPECT_EQ(root.read("/etc/qnmKrelMinFwVer.conf"), "qnmKrelMinFwVer=");
  std::strcpy(version, "kept");
  EXPECT_EQ(get_em_qnm_krel_min_fw_version(version, sizeof version), 0);
  EXPECT_STREQ(version, "kept");
  EXPECT_EQ(set_em_qnm_krel_min_fw_version("4.3\nx=1"), 0xCCC18);
  EXPECT_EQ(events_of(EVENT_QNM_MIN_KREL_FW_VER_CHANGED).size(), 2u);
}

TEST_F(Qnm, ModuleSessions) {
  EmSessionList list{};
  EmSessionInfoRecord info{};
  EXPECT_EQ(get_em_session_info(1, "", &info), -1);
  EXPECT_EQ(get_em_session_info(1, nullptr, &info), -1);
  EXPECT_EQ(remove_em_session(1, ""), -1);
  EXPECT_EQ(get_em_session_list(1, nullptr), -1);
  EXPECT_TRUE(sent("/dev/enc_req", 405).empty());

  std::vector<uint8_t> reply(1024, 0);
  uint32_t count = 2;  // the daemon's words are the host's
  std::memcpy(reply.data(), &count, sizeof count);
  std::memcpy(reply.data() + 4, "0123456789abcdef", 16);
  std::memcpy(reply.data() + 21, "fedcba9876543210", 16);
  answer("/dev/enc_req", 404, reply);
  EXPECT_EQ(get_em_session_list(1, &list), 0);
  EXPECT_EQ(list.count, 2u);
  EXPECT_STREQ(list.keys[1], "fedcba9876543210");

  std::vector<uint8_t> none(596, 0), one(596, 0);
  one[0] = 1;
  answer("/dev/enc_req", 405, none);
  EXPECT_EQ(get_em_session_info(1, "0123456789abcdefEXTRA", &info), -1);  // no such session
  auto asked = sent("/dev/enc_req", 405);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(asked[0].payload.data())), "0123456789abcdef");
  answer("/dev/enc_req", 405, one);
  EXPECT_EQ(get_em_session_info(1, "0123456789abcdef", &info), 0);
  EXPECT_EQ(remove_em_session(1, "0123456789abcdef"), 0);
  EXPECT_EQ(sent("/dev/enc_cmd", 406).size(), 1u);

  EXPECT_EQ(get_em_session_list(3, &list), 0xCCC1F);
  EXPECT_EQ(get_em_session_list(2, &list), 0xCCC94);
  module_status(EM_ROLE_STANDBY, true);
  EXPECT_EQ(remove_em_session(2, "0123456789abcdef"), 0xCCC92);
}

TEST_F(Qnm, AgeText) {
  struct {
    long seconds;
    const char* text;
  } cases[] = {{86400 + 3600 + 60 + 1, "  1d  1h  1m"},
               {59, "59s"},
               {5, " 5s"},
               {3600 * 5 + 7, " 5h  0m  7s"},
               {125, " 2m  5s"},
               {86400L * 400, "400d  0h  0m"}};
  for (const auto& c : cases) {
    char buf[32];
    EXPECT_STREQ(printAge(buf, sizeof buf, c.seconds), c.text) << c.seconds;
  }
}

TEST_F(Qnm, TcpTimeout) {
  uint16_t minutes = 0;
  EXPECT_EQ(get_tcp_conf(&minutes), -1);  // not stored
  EXPECT_EQ(get_tcp_conf(nullptr), -1);
  root.write("/etc/wrexconf", "baudRate=9600\ntcpTimeout=120\n");
  EXPECT_EQ(get_tcp_conf(&minutes), 0);
  EXPECT_EQ(minutes, 120);
  EXPECT_EQ(set_tcp_timeout(9), 0xCCDF2);
  EXPECT_EQ(set_tcp_timeout(65536), 0xCCDF2);
  EXPECT_EQ(set_tcp_timeout(10), 0);
  EXPECT_EQ(root.read("/etc/wrexconf"), "baudRate=9600\ntcpTimeout=10\n");
  auto runs = root.calls("krelips");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Argv(runs[0].argv.begin() + 1, runs[0].argv.end()), (Argv{"-t", "10"}));
  auto sent_events = events_of(EVENT_TCP_TIMEOUT_CHANGED);
  ASSERT_EQ(sent_events.size(), 1u);
  uint32_t payload = 0;
  std::memcpy(&payload, sent_events[0].payload.data(), 4);
  EXPECT_EQ(payload, 10u);
  EXPECT_TRUE(has(logged(), "Tcp timeout set to 10 minutes."));
  EXPECT_EQ(root.calls("envput").size(), 1u);  // /etc/wrexconf committed
}

TEST_F(Qnm, NetworkRestartAndSave) {
  EXPECT_EQ(restart_network(3), 0);
  auto runs = wait_calls("ifrestart", 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Argv(runs[0].argv.begin() + 1, runs[0].argv.end()), (Argv{"apache"}));
  EXPECT_EQ(wait_calls("refreshnet", 1).size(), 1u);  // committed first
  // Request 18, then commands 124 and 125, once the restart ran.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (sent("/dev/enc_cmd", 125).empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(sent("/dev/enc_req", 18).size(), 1u);
  EXPECT_EQ(sent("/dev/enc_cmd", 124).size(), 1u);
  EXPECT_EQ(sent("/dev/enc_cmd", 125).size(), 1u);
  EXPECT_EQ(root.pauses().front(), 3000);

  // On the standby module of a pair the save stays local.
  module_status(EM_ROLE_STANDBY, true);
  EXPECT_EQ(save_config(), 0);
  EXPECT_EQ(root.calls("config").size(), 1u);
  module_status(EM_ROLE_ACTIVE, true);
  EXPECT_EQ(save_config(), 0xCCC92);  // the partner's save, through the peer client
}

}  // namespace
