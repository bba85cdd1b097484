// The network-service settings: the 704-byte record read from /etc/netconf,
// trusted hosts, NTP, AlertMail and the failover interval, checked on the
// file itself, the audit lines and what was committed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_network.h"

namespace {

using network_test::kNetconf;
using network_test::NetworkTest;
using network_test::with;
using Services = NetworkTest;

constexpr int kBadAddress = 0xCCC20;
constexpr int kInsufficient = 0xCCC08;

std::string at(const NetworkInfo& info, size_t offset, size_t size) {
  return network_test::text_at(info, offset, size);
}
uint32_t be(const uint8_t (&b)[4]) { return network_test::be32_at(b, 0); }

TEST_F(Services, RecordFieldByField) {
  netconf("ipAllow4", "2001:0db8:0000:0000:0000:0000:0000:0007");
  netconf("ipAllow5", "");  // an empty slot is not a free one
  root.write("/etc/ssl/openssl.cnf", "# module\nfips_mode = yes\nfips_debug = yes\n");
  NetworkInfo i = info();
  const auto* raw = reinterpret_cast<const uint8_t*>(&i);
  EXPECT_EQ(at(i, 0, 65), "ntp1.example.com");
  EXPECT_EQ(at(i, 65, 65), "192.0.2.123");
  EXPECT_EQ(at(i, 130, 65), "ops@example.com");
  EXPECT_EQ(at(i, 195, 65), "smtp.example.com");
  EXPECT_EQ(at(i, 260, 65), "example.com");
  EXPECT_EQ(at(i, 325, 65), "krel@example.com");
  EXPECT_EQ(at(i, 390, 41), "Rack 7 Krel");  // quotes dropped
  EXPECT_EQ(raw[431], 0);
  EXPECT_EQ(be(i.ntpPoll), 720u);
  const char* slots[] = {"0.0.0.0", "192.0.2.5", "0.0.0.0", "2001:db8::7", ""};
  for (int s = 0; s < 5; ++s) EXPECT_EQ(at(i, 436 + 47 * s, 47), slots[s]) << s;
  EXPECT_EQ(raw[671], 3);  // slots not holding 0.0.0.0
  EXPECT_EQ(be(i.llfInterval), 45u);
  // 675: http snmp ssh telnet ntp ip email svb swm xml llf; 692-701.
  const uint8_t flags[] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0};
  for (int f = 0; f < 11; ++f) EXPECT_EQ(raw[675 + f], flags[f]) << 675 + f;
  EXPECT_EQ(raw[695], 2);  // FIPS debug
  EXPECT_EQ(raw[696], 1);
  EXPECT_EQ(raw[698], 1);
  for (size_t z : {672, 673, 674, 686, 687, 702, 703}) EXPECT_EQ(raw[z], 0) << z;

  // A value counts as on by its first character; missing keys read empty.
  root.write("/etc/netconf", "sshFlag=10\ntelnetFlag=yes\nntpPoll=abc\n");
  i = info();
  EXPECT_EQ(i.sshFlag, 1);
  EXPECT_EQ(i.telnetFlag, 0);
  EXPECT_EQ(be(i.ntpPoll), 0u);
  EXPECT_EQ(at(i, 436, 47), "");
  EXPECT_EQ(i.ipAllowCount, 0);

  // A slot on several lines counts once, as its last line has it.
  std::string repeated = std::string(kNetconf) + "ipAllow2=0.0.0.0\n";
  for (int n = 0; n < 6; ++n) repeated += "ipAllow3=192.0.2.6\n";
  root.write("/etc/netconf", repeated);
  i = info();
  EXPECT_EQ(at(i, 436 + 47 * 2, 47), "192.0.2.6");
  EXPECT_EQ(i.ipAllowCount, 1);  // slot 3 alone

  unlink(root.path("/etc/netconf").c_str());
  std::memset(&i, 0x5a, sizeof i);
  EXPECT_EQ(get_network_info_no_auth(&i), 0xCCC59);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&i), 1), std::string(1, '\0'));
  EXPECT_EQ(raw[700], 0);
}

TEST_F(Services, TrustedHosts) {
  char v6[] = "2001:DB8::1:2/64";
  EXPECT_EQ(add_ip_manager(v6), 0);
  EXPECT_STREQ(v6, "2001:DB8::1:2");  // prefix cut in place
  EXPECT_EQ(netconf_text(), with(kNetconf, "ipAllow1", "2001:db8:0:0:0:0:1:2"));
  EXPECT_EQ(at(info(), 436, 47), "2001:db8::1:2");
  EXPECT_EQ(wait_calls("envput", 1).at(0).argv, (std::vector<std::string>{"envput", "-n"}));
  std::vector<std::string> lines = logged();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Trusted Host 2001:DB8::1:2 was added by user at the Pelora Display."),
            lines.end());

  char again[] = "192.0.2.5";
  EXPECT_EQ(add_ip_manager(again), 0xCCC1E);
  for (const char* bad : {"0.0.0.0", "::", "::/0", "192.0.2", "host.example.com", "1.2.3.4\nx=1"}) {
    std::string copy = bad;
    EXPECT_EQ(add_ip_manager(copy.data()), kBadAddress) << bad;
  }
  for (const char* host : {"192.0.2.6", "192.0.2.7", "192.0.2.8"}) {
    std::string copy = host;
    EXPECT_EQ(add_ip_manager(copy.data()), 0) << host;
  }
  char sixth[] = "192.0.2.9";
  EXPECT_EQ(add_ip_manager(sixth), 0xCCC1D);
  EXPECT_EQ(info().ipAllowCount, 5);

  // Deleting with Trusted Hosts on frees the slot; an IPv6 host is found in
  // any spelling.
  netconf("ipFlag", "1");
  EXPECT_EQ(delete_ip_manager("2001:db8:0::1:2/64"), 0);
  EXPECT_NE(netconf_text().find("\nipAllow1=0.0.0.0\n"), std::string::npos);
  EXPECT_EQ(delete_ip_manager("192.0.2.200"), 0xCCCA7);
  EXPECT_EQ(delete_ip_manager("not-an-address"), kBadAddress);
  EXPECT_EQ(info().ipAllowCount, 4);
}

TEST_F(Services, NtpSettings) {
  // Same value: nothing written, logged or committed.
  std::string before = netconf_text();
  EXPECT_EQ(set_ntp_secondary("192.0.2.123"), 0);
  EXPECT_EQ(netconf_text(), before);
  EXPECT_TRUE(root.calls("envput").empty());
  // set_ntp_server commits after every successful update.
  EXPECT_EQ(set_ntp_server("ntp1.example.com", "192.0.2.123"), 0);
  EXPECT_EQ(netconf_text(), before);
  EXPECT_EQ(wait_calls("envput", 1).size(), 1u);
  EXPECT_EQ(set_ntp_server("-bad", ""), kBadAddress);
  EXPECT_EQ(set_ntp_secondary("bad name"), 0xCCD45);

  // The zero address on the active module with NTP already off proceeds.
  EXPECT_EQ(set_ntp_primary("0.0.0.0"), 0);
  EXPECT_EQ(at(info(), 0, 65), "0.0.0.0");
  // With NTP on it is switched off first.
  netconf("ntpServer1", "ntp1.example.com");
  netconf("ntpFlag", "1");
  EXPECT_EQ(set_ntp_primary("0.0.0.0"), 0);
  EXPECT_EQ(info().ntpFlag, 0);
  EXPECT_EQ(at(info(), 0, 65), "0.0.0.0");

  struct {
    unsigned seconds;
    int rc;
  } polls[] = {{59, 0xCCC9A}, {60, 0}, {86400, 0}, {86401, 0xCCC9A}};
  for (const auto& p : polls) EXPECT_EQ(set_ntp_poll(p.seconds), p.rc) << p.seconds;
  EXPECT_EQ(be(info().ntpPoll), 86400u);
  std::vector<std::string> lines = logged();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Polling Interval of NTP set to 60 seconds by user at the Pelora Display."),
            lines.end());
}

TEST_F(Services, NtpPollerRestart) {
  EXPECT_EQ(restart_ntp_polling(), 0);  // NTP off: nothing runs
  EXPECT_TRUE(root.calls("killall").empty());
  root.stand_in("/etc/poll-ntp");
  EXPECT_EQ(configure_ntp("ntp2.example.com", "", 3600), 0);
  netconf("ntpFlag", "1");
  EXPECT_EQ(restart_ntp_polling(), 0);
  auto killed = root.calls("killall").at(0).argv;
  EXPECT_EQ(std::vector<std::string>(killed.begin() + 1, killed.end()),
            (std::vector<std::string>{"-9", "poll-ntp"}));
  EXPECT_EQ(wait_calls("poll-ntp", 1).size(), 1u);
  EXPECT_EQ(root.pauses(), (std::vector<long long>{2000}));
  NetworkInfo i = info();
  EXPECT_EQ(at(i, 0, 65), "ntp2.example.com");
  EXPECT_EQ(at(i, 65, 65), "");
  EXPECT_EQ(be(i.ntpPoll), 3600u);
}

TEST_F(Services, AlertMail) {
  EXPECT_EQ(set_alertmail_sendername("Krel Two"), 0);
  EXPECT_NE(netconf_text().find("\nsenderName='Krel Two'\n"), std::string::npos);
  EXPECT_EQ(at(info(), 390, 41), "Krel Two");
  EXPECT_EQ(set_alertmail_senderemail(""), 0);
  EXPECT_NE(netconf_text().find("\nsenderEmail=\n"), std::string::npos);
  EXPECT_EQ(set_alertmail_receiver("nobody"), 0xCCC48);
  EXPECT_EQ(set_alertmail_senderemail("a@b"), 0xCCC48);
  EXPECT_EQ(set_alertmail_domain("-example.com"), 0xCCC5F);
  EXPECT_EQ(set_alertmail_sendername("Krel;reboot"), 0xCCC02);
  EXPECT_EQ(set_alertmail_server("0.0.0.0"), 0xCCD43);
  EXPECT_EQ(set_alertmail_server("mail.example.com"), 0);

  // Each change is announced with the settings as they read after it.
  auto sent = events_of(EVENT_ALERTMAIL_INFO_CHANGED);
  ASSERT_EQ(sent.size(), 3u);
  ASSERT_EQ(sent.back().payload.size(), 301u);
  AlertMailInfo mail;
  std::memcpy(&mail, sent.back().payload.data(), sizeof mail);
  EXPECT_STREQ(mail.emailServer, "mail.example.com");
  EXPECT_STREQ(mail.emailRecv, "ops@example.com");
  EXPECT_STREQ(mail.senderEmail, "");
  EXPECT_STREQ(mail.senderName, "Krel Two");
  std::vector<std::string> lines = logged();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Alertmail server changed to \"mail.example.com\" by user at the Pelora "
                      "Display\n"),
            lines.end());

  EXPECT_EQ(test_alertmail(), 0xCCD04);
  netconf("emailFlag", "1");
  netconf("emailRecv", "");
  EXPECT_EQ(test_alertmail(), 0xCCD05);
  netconf("emailRecv", "ops@example.com");
  EXPECT_EQ(test_alertmail(), 0);
  EXPECT_EQ(events_of(4657).size(), 1u);
}

// The detached refresh child keeps nothing of its caller: the settings
// file's lock is free again at once, however long /etc/refreshnet runs. (A
// caller that may write the file but not its folder rewrites it in place,
// under the lock of that same file.)
TEST_F(Services, RefreshChildHoldsNoLock) {
  root.script("refreshnet", "", 0, "", 2000);
  grant_to(enclosure_test::kOper, enclosure_test::grant(true));
  chmod(root.path("/etc/netconf").c_str(), 0666);
  ASSERT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] { return set_ntp_poll(900); }), 0);
  EXPECT_NE(netconf_text().find("\nntpPoll=900\n"), std::string::npos);
  int fd = open(root.path("/etc/netconf").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

TEST_F(Services, FailoverIntervalCommitsLite) {
  EXPECT_EQ(set_llf_interval(29), 0xCCD12);
  EXPECT_EQ(set_llf_interval(86401), 0xCCD12);
  EXPECT_EQ(set_llf_interval(30), 0);
  EXPECT_NE(netconf_text().find("\nllfInterval=30\n"), std::string::npos);
  EXPECT_EQ(wait_calls("envput", 1).size(), 1u);
  EXPECT_EQ(events_of(EVENT_NETWORK_INFO_CHANGED).size(), 1u);
  EXPECT_TRUE(root.calls("refreshnet").empty());  // the lite commit does not refresh
}

// The SNMP test trap: the settings readers come first, then the switch and
// the receivers.
TEST_F(Services, TestTrapNeedsTheSnmpSettings) {
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2, [] { return test_snmp() == kInsufficient ? 0 : 1; }),
            0);
  EXPECT_EQ(test_snmp(), 0xCCCAD);  // SNMP on, no receivers in an empty configuration
  netconf("snmpFlag", "0");
  EXPECT_EQ(test_snmp(), 0xCCD06);
}

// Operators change these settings, Administrators the trusted hosts; users
// of lower levels are refused before anything is read or written.
TEST_F(Services, LevelsRefused) {
  grant_to(enclosure_test::kUser, enclosure_test::grant(true));
  std::string before = netconf_text();
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] {
              char host[] = "192.0.2.77";
              return add_ip_manager(host) == kInsufficient ? 0 : 1;
            }),
            0);
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2, [] {
              NetworkInfo i;
              return set_ntp_poll(600) == kInsufficient &&
                             set_alertmail_domain("example.org") == kInsufficient &&
                             get_network_info(&i) == 0
                         ? 0
                         : 1;
            }),
            0);
  EXPECT_EQ(netconf_text(), before);
}

}  // namespace
