// The remote-support settings and state: the 8360-byte record read from
// /etc/ers.conf, the lock, the proxy, the override, the reset after an
// unregistration and the start of a data collection, checked on the file,
// the events, the committed flash and the programs started.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_maintenance.h"

namespace {

using network_test::be32_at;
using network_test::has;
using network_test::text_at;
using network_test::with;

// Every key of the factory file, registered in direct mode.
const char* const kErsConf =
    "ersEnabled=1\n"
    "ersOptin=1\n"
    "ersMode=1\n"
    "ersToken=TOKEN-0001\n"
    "ersGdid=0b1e2d3c-0000-4000-8000-000000000001\n"
    "ersLastSuccessReg=1700000000\n"
    "ersLastSuccessUnreg=0\n"
    "ersInterval=30\n"
    "ersCertInstalled=1\n"
    "ersNextScheduledDataCollection=1700086400\n"
    "ersLastSuccessInventory=1700000100\n"
    "ersLastInventoryTransmission=1700000200\n"
    "ersLastSuccessServiceAlert=1700000300\n"
    "ersNumFailedAttemptsSinceLastSuccessInventory=2\n"
    "ersNumFailedAttemptsSinceLastSuccessServiceAlert=3\n"
    "ersLastInventoryErrorStr='Timed out; retry'\n"
    "ersLastInventoryErrorCode=7\n"
    "ersLastTestAlertErrorStr=\n"
    "ersLastTestAlertErrorCode=0\n"
    "ersServiceEvents=\n"
    "ersOtherServiceEvents=\n"
    "ersServiceEventsSeqCounter=0x10\n"
    "prsHostname=\n"
    "prsPort=7906\n"
    "ersProxyUrl=http://proxy.example.com\n"
    "ersProxyPort=3128\n"
    "ersProxyUsername=proxyuser\n"
    "ersProxyPassword=s3cret\n"
    "ersMaintenanceMode=1\n"
    "ersMaintenanceInterval=3600\n"
    "ersMaintenanceStartTimeStamp=1700000400\n"
    "ersMaintenanceEndTimeStamp=1700004000\n"
    "ersSolutionOverrideStatus=0\n"
    "ersSolutionOverrideProviderStr=\n"
    "ersOnlineRegComplete=0\n"
    "ersOnlineIdoraName=\n"
    "ersLockDirect=0\n";

constexpr int kInsufficient = 0xCCC08;
constexpr int kChanged = 4168;
constexpr char kDefaultUrl[] = "https://remote-support.example.com";

struct RemoteSupport : network_test::NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    for (const char* p : {"/usr/sbin/flashput", "/usr/sbin/cron", "/usr/sbin/data_collection"})
      root.stand_in(p);
    root.write("/etc/ers.conf", kErsConf, 0600);
  }
  void ers(const std::string& key, const std::string& value) {
    root.write("/etc/ers.conf", with(root.read("/etc/ers.conf"), key, value), 0600);
  }
  std::string ers_text() const { return root.read("/etc/ers.conf"); }
  ErsSettings record() {
    ErsSettings s;
    EXPECT_EQ(get_ers_settings_noauth(&s), 0);
    return s;
  }
  std::vector<std::string> flash_commits() {
    std::vector<std::string> out;
    for (const auto& c : root.calls("flashput")) out.push_back(c.argv.at(1));
    return out;
  }
};

TEST_F(RemoteSupport, RecordFieldByField) {
  ErsSettings s = record();
  const auto* raw = reinterpret_cast<const uint8_t*>(&s);
  EXPECT_EQ(text_at(s, 0, 256), kDefaultUrl);
  EXPECT_EQ(text_at(s, 256, 256), "http://proxy.example.com");
  EXPECT_EQ(raw[512] << 8 | raw[513], 3128);
  EXPECT_EQ(text_at(s, 514, 129), "proxyuser");
  EXPECT_EQ(text_at(s, 643, 129), "s3cret");
  struct {
    size_t at;
    uint32_t value;
  } words[] = {{772, 30},          {776, 1},          {780, 1},          {792, 1},
               {796, 1},           {800, 1700000000}, {804, 0},          {808, 1700000100},
               {812, 1700000200},  {816, 1700086400}, {820, 2},          {824, 1700000300},
               {1340, 3},          {2116, 1},         {2120, 3600},      {2124, 1700000400},
               {2128, 1700004000}, {4224, 0},         {8072, 16},        {8076, 0},
               {8080, 0},          {8216, 0},         {8352, 0},         {8356, 7}};
  for (const auto& w : words) EXPECT_EQ(be32_at(s, w.at), w.value) << w.at;
  EXPECT_EQ(text_at(s, 828, 512), "Timed out; retry");  // quotes dropped
  EXPECT_EQ(raw[2112] << 8 | raw[2113], 7906);
  EXPECT_EQ(text_at(s, 2132, 2049), "TOKEN-0001");
  EXPECT_EQ(text_at(s, 4181, 37), "0b1e2d3c-0000-4000-8000-000000000001");
  EXPECT_EQ(text_at(s, 8084, 129), "other");  // empty reads as the default
  EXPECT_EQ(text_at(s, 8220, 129), "None");
  for (size_t z : {790, 791, 2114, 2115, 4218, 4228, 8213, 8349}) EXPECT_EQ(raw[z], 0) << z;

  // Absent keys read as 0 and the defaults; a line of trailing blanks and
  // CR LF keeps its value only.
  root.write("/etc/ers.conf", "ersMode=2  \r\nprsHostname=\"prs.example.com\"\r\n", 0600);
  s = record();
  EXPECT_EQ(be32_at(s, 792), 2u);
  EXPECT_EQ(be32_at(s, 776), 0u);
  EXPECT_EQ(text_at(s, 1856, 256), "prs.example.com");
  EXPECT_EQ(text_at(s, 8084, 129), "other");
  EXPECT_EQ(text_at(s, 8220, 129), "None");
}

TEST_F(RemoteSupport, BaseUrlFile) {
  struct {
    const char* file;
    const char* url;
  } cases[] = {
      {"https://ers.example.net/base  \nsecond line\n", "https://ers.example.net/base"},
      {"https://192.0.2.44\n", "https://192.0.2.44"},
      {"https://[2001:db8::44]/x\n", "https://[2001:db8::44]/x"},
      {"http://ers.example.net\n", kDefaultUrl},  // the plain scheme is not taken
      {"https://bad host/\n", kDefaultUrl},
      {"", kDefaultUrl},
  };
  for (const auto& c : cases) {
    root.write("/ramdisk/ers_url.txt", c.file);
    EXPECT_EQ(text_at(record(), 0, 256), c.url) << c.file;
  }
}

TEST_F(RemoteSupport, FindTagAndNumbers) {
  root.write("/tmp/t.conf", "ab=wrong\nabc='quoted value'\nq=\"open only\nn=12345678\n");
  char buf[8];
  EXPECT_EQ(ers_find_tag_in_file("/tmp/t.conf", "abc", buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "quoted ");  // at most size-1 characters
  char big[64];
  EXPECT_EQ(ers_find_tag_in_file("/tmp/t.conf", "q", big, sizeof big), 9);
  EXPECT_STREQ(big, "open only");
  EXPECT_EQ(ers_find_tag_in_file("/tmp/t.conf", "missing", big, sizeof big), 0);
  EXPECT_EQ(ers_find_tag_in_file("/tmp/none.conf", "n", big, sizeof big), 0);
  // A value exactly as long as the buffer loses its last character to the NUL.
  char exact[8];
  EXPECT_EQ(ers_find_tag_in_file("/tmp/t.conf", "n", exact, sizeof exact), 7);
  EXPECT_STREQ(exact, "1234567");

  struct {
    const char* text;
    int rc;
    uint32_t value;
  } numbers[] = {{"0x1F", 0, 31}, {"010", 0, 8}, {"4294967295", 0, 4294967295u},
                 {"4294967296", -1, 0}, {"99999999999999999999", -1, 0}, {"zz", -1, 0},
                 {nullptr, -1, 0}};
  for (const auto& n : numbers) {
    uint32_t out = 0;
    EXPECT_EQ(ers_str_to_ulong(n.text, &out), n.rc) << (n.text ? n.text : "NULL");
    if (n.rc == 0) EXPECT_EQ(out, n.value);
  }

  char text[] = "line\r\n\n";
  EXPECT_EQ(chomp(text), 4);
  EXPECT_TRUE(is_quote('\'') && is_quote('"') && !is_quote('`'));
}

TEST_F(RemoteSupport, TimeTexts) {
  setenv("TZ", "UTC", 1);
  char out[64];
  struct {
    long t;
    uint32_t form;
    const char* text;
  } cases[] = {{1700000000, 0, "2023-11-14T22:13:20Z"}, {1700000000, 1, "2023/11/14 22:13:20 GMT"},
               {1700000000, 2, "2023-11-14T22:13:20 UTC"}, {0, 0, "0000-00-00T00:00:00Z"},
               {0, 1, "0000/00/00 00:00:00 GMT"},        {0, 2, "0000-00-00T00:00:00"}};
  for (const auto& c : cases) {
    ASSERT_EQ(get_ers_ts_str(c.t, out, sizeof out, c.form), 0);
    EXPECT_STREQ(out, c.text) << c.form;
  }
  char small[63];
  EXPECT_EQ(get_ers_ts_str(0, small, sizeof small, 0), -1);
  EXPECT_EQ(get_ers_ts_str(0, nullptr, 64, 0), -1);
}

TEST_F(RemoteSupport, ReadingNeedsAnAdministrator) {
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] {
              ErsSettings s;
              std::memset(&s, 0x5a, sizeof s);
              int rc = get_ers_settings(&s);
              const auto* raw = reinterpret_cast<const uint8_t*>(&s);
              for (size_t i = 0; i < sizeof s; ++i)
                if (raw[i] != 0) return 2;
              return rc == kInsufficient && authorize_ers() == kInsufficient ? 0 : 1;
            }),
            0);
  ErsSettings s;
  EXPECT_EQ(get_ers_settings(&s), 0);
  EXPECT_EQ(be32_at(s, 776), 1u);
}

TEST_F(RemoteSupport, ProxySettings) {
  struct {
    const char* url;
    int rc;
    const char* stored;
  } cases[] = {
      {"192.0.2.8", 0, "http://192.0.2.8"},
      {"proxy2.example.com", 0, "http://proxy2.example.com"},
      {"HTTPS://proxy3.example.com", 0, "HTTPS://proxy3.example.com"},
      {"proxy.example.com:8080", 0xCCCA2, nullptr},  // no scheme and not a host
      {"http://proxy.example.com:8080", 0xCCC18, nullptr},
      {"ftp://proxy.example.com", 0xCCCA2, nullptr},
      {"http://bad\nname", 0xCCC18, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(set_ers_proxy_url(c.url, 0, "user2", "pw2"), c.rc) << c.url;
    if (c.stored) EXPECT_EQ(text_at(record(), 256, 256), c.stored) << c.url;
  }
  ErsSettings s = record();
  EXPECT_EQ(s.ersProxyPort[0] << 8 | s.ersProxyPort[1], 3128);  // port 0 kept it
  EXPECT_EQ(text_at(s, 514, 129), "user2");
  EXPECT_TRUE(has(logged(), "Remote Support proxy settings changed by user at the Pelora Display"));

  // A NULL user and password clear them; a control character is refused.
  EXPECT_EQ(set_ers_proxy_url("192.0.2.9", 8081, nullptr, nullptr), 0);
  EXPECT_NE(ers_text().find("\nersProxyPort=8081\nersProxyUsername=\nersProxyPassword=\n"),
            std::string::npos);
  EXPECT_EQ(set_ers_proxy_url("192.0.2.9", 0, "a\tb", nullptr), 0xCCC18);

  // Every committed change is announced; the secrets never travel in it.
  auto changed = events_of(kChanged);
  ASSERT_FALSE(changed.empty());
  ASSERT_EQ(changed.back().payload.size(), sizeof(ErsSettings));
  ers("ersProxyPassword", "s3cret");
  ASSERT_EQ(set_ers_proxy_url("192.0.2.10", 0, "u", "s3cret"), 0);
  changed = events_of(kChanged);
  const auto& last = changed.back().payload;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data()) + 643), "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data()) + 2132), "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data()) + 514), "u");
  EXPECT_EQ(flash_commits().back(), "-config");
  struct stat st {};
  ASSERT_EQ(stat(root.path("/etc/ers.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // The override and the lock each refuse, before any authorization.
  ers("ersLockDirect", "1");
  EXPECT_EQ(set_ers_proxy_url("192.0.2.8", 0, nullptr, nullptr), 0xCCDA7);
  ers("ersSolutionOverrideStatus", "1");
  EXPECT_EQ(set_ers_proxy_url("192.0.2.8", 0, nullptr, nullptr), 0xCCDFE);
  EXPECT_EQ(set_ers_online_reg_complete(), 0xCCDFE);
}

TEST_F(RemoteSupport, MissingKeysStayMissing) {
  root.write("/etc/ers.conf", "ersEnabled=1\nersMode=1\nersProxyUrl=\n", 0600);
  EXPECT_EQ(set_ers_proxy_url("192.0.2.8", 8080, "u", "p"), 0);
  EXPECT_EQ(ers_text(), "ersEnabled=1\nersMode=1\nersProxyUrl=http://192.0.2.8\n");
  // ersLockDirect is the one key added, once.
  EXPECT_EQ(is_ers_locked(), 0);
  EXPECT_EQ(is_ers_locked(), 0);
  EXPECT_EQ(ers_text(), "ersEnabled=1\nersMode=1\nersProxyUrl=http://192.0.2.8\nersLockDirect=0\n");
  EXPECT_EQ(ers_add_tag_in_config_file("extra=1\n"), 0);
  EXPECT_NE(ers_text().find("\nextra=1\n"), std::string::npos);
  unlink(root.path("/etc/ers.conf").c_str());
  EXPECT_EQ(ers_add_tag_in_config_file("extra=1\n"), -1);
}

TEST_F(RemoteSupport, LockResetsTheProxy) {
  ASSERT_EQ(lock_ers(1), 0);
  std::string expect = kErsConf;
  for (auto [k, v] : {std::pair{"ersLockDirect", "1"}, {"ersProxyPort", "8080"}, {"ersProxyUrl", ""},
                      {"ersProxyUsername", ""}, {"ersProxyPassword", ""}})
    expect = with(expect, k, v);
  EXPECT_EQ(ers_text(), expect);
  auto enc = events_of(4);
  ASSERT_EQ(enc.size(), 1u);
  EXPECT_EQ(enc[0].payload.size(), 700u);
  EXPECT_EQ(events_of(kChanged).size(), 1u);
  EXPECT_EQ(be32_at(record(), 8076), 1u);

  // A set lock is cleared on the check (the check's purpose: direct mode
  // comes back unlocked); a clear one leaves the file alone.
  EXPECT_EQ(is_ers_locked(), 0);
  EXPECT_EQ(be32_at(record(), 8076), 0u);
  std::string before = ers_text();
  EXPECT_EQ(is_ers_locked(), 0);
  EXPECT_EQ(ers_text(), before);

  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] { return lock_ers(1) == kInsufficient ? 0 : 1; }),
            0);

  // Settings that cannot be written: the store's failure, and no event.
  clear();
  root.mkdir("/etc/.ers.conf.new/in-the-way");  // where the store writes the new file
  EXPECT_EQ(lock_ers(1), 0xCCC5A);
  EXPECT_EQ(ers_text(), before);
  EXPECT_TRUE(events_of(4).empty());
}

TEST_F(RemoteSupport, OverrideAndOnlineRegistration) {
  EXPECT_EQ(config_ers_solution_override(1, nullptr), -1);
  std::string long_name(200, 'p');
  EXPECT_EQ(config_ers_solution_override(1, long_name.c_str()), 0);
  ErsSettings s = record();
  EXPECT_EQ(be32_at(s, 8080), 1u);
  EXPECT_EQ(text_at(s, 8084, 129), std::string(128, 'p'));
  EXPECT_TRUE(has(logged(), "Remote Support Solution Override is enabled by user at the Pelora Display"));
  EXPECT_EQ(config_ers_solution_override(0, "Other Tool"), 0);
  EXPECT_NE(ers_text().find("\nersSolutionOverrideProviderStr='Other Tool'\n"), std::string::npos);
  EXPECT_TRUE(has(logged(), "Remote Support Solution Override is disabled by user at the Pelora Display"));

  EXPECT_EQ(set_ers_online_reg_complete(), 0);
  EXPECT_EQ(be32_at(record(), 8216), 1u);
  EXPECT_TRUE(has(logged(), "Velmor Pelora Online registration complete is confirmed by user at the Pelora Display"));
  ers("ersMode", "2");
  EXPECT_EQ(set_ers_online_reg_complete(), -1);
  ers("ersLockDirect", "1");
  EXPECT_EQ(set_ers_online_reg_complete(), 0xCCDA7);
}

TEST_F(RemoteSupport, DataCollection) {
  EXPECT_EQ(send_ers_datacollection(0), 0);
  auto calls = wait_calls("data_collection", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv, (std::vector<std::string>{"data_collection", ""}));
  EXPECT_EQ(send_ers_datacollection(1), 0);
  calls = wait_calls("data_collection", 2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].argv, (std::vector<std::string>{"data_collection", "-m"}));

  ers("ersEnabled", "0");
  EXPECT_EQ(send_ers_datacollection(0), 0xCCD74);
  ers("ersSolutionOverrideStatus", "1");
  EXPECT_EQ(send_ers_datacollection(0), 0xCCDFE);
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1,
                             [] { return send_ers_datacollection(0) == kInsufficient ? 0 : 1; }),
            0);
}

TEST_F(RemoteSupport, ResetAfterUnregistration) {
  ErsSettings s = record();
  ErsReply holder;
  std::memset(&holder, 0, sizeof holder);
  ASSERT_EQ(get_ers_token_gdid_from_fs(&holder), 0);
  EXPECT_STREQ(holder.token, "TOKEN-0001");
  EXPECT_STREQ(holder.gdid, "0b1e2d3c-0000-4000-8000-000000000001");

  time_t before = time(nullptr);
  ASSERT_EQ(update_data_for_disable_remote_support(&s, &holder, "admin", 1), 0);
  long stamp = std::atol(
      ers_text().substr(ers_text().find("ersLastSuccessUnreg=") + 20).c_str());
  EXPECT_GE(stamp, before);
  std::string expect = kErsConf;
  for (auto [k, v] : std::vector<std::pair<const char*, std::string>>{
           {"ersEnabled", "0"}, {"ersOptin", "0"}, {"ersMode", "0"}, {"ersToken", ""}, {"ersGdid", ""},
           {"ersLastSuccessUnreg", std::to_string(stamp)}, {"ersNextScheduledDataCollection", "0"},
           {"ersNumFailedAttemptsSinceLastSuccessInventory", "0"}, {"ersLastInventoryErrorStr", ""},
           {"ersNumFailedAttemptsSinceLastSuccessServiceAlert", "0"}, {"ersLastSuccessInventory", "0"},
           {"ersLastInventoryTransmission", "0"}, {"ersLastSuccessServiceAlert", "0"},
           {"ersOnlineIdoraName", "None"}, {"ersLastInventoryErrorCode", "0"}, {"ersProxyUrl", ""},
           {"ersProxyPort", "8080"}, {"ersProxyUsername", ""}, {"ersProxyPassword", ""}})
    expect = with(expect, k, v);
  EXPECT_EQ(ers_text(), expect);  // maintenance and lock untouched
  EXPECT_EQ(be32_at(s, 776), 0u);
  EXPECT_EQ(text_at(s, 8220, 129), "None");
  EXPECT_EQ(s.ersProxyPort[0] << 8 | s.ersProxyPort[1], 8080);
  EXPECT_STREQ(holder.token, "");
  ASSERT_EQ(root.calls("cron").size(), 1u);
  EXPECT_EQ(root.calls("cron")[0].argv.at(1), "-update");
  EXPECT_EQ(root.calls("cron")[0].argv.size(), 2u);
  EXPECT_EQ(events_of(kChanged).size(), 1u);

  // A failing cron is logged, not returned.
  root.script("cron", "", 1);
  EXPECT_EQ(update_data_for_disable_remote_support(&s, &holder, "admin", 0), 0);
  EXPECT_TRUE(has(logged(), "Unable to run /usr/sbin/cron -update\n"));
}

TEST_F(RemoteSupport, DefaultsAndFactoryReset) {
  // Registered in direct mode: everything back to the reset table.
  default_ers_settings();
  ErsSettings s = record();
  EXPECT_EQ(be32_at(s, 776), 0u);
  EXPECT_EQ(be32_at(s, 2116), 0u);
  EXPECT_EQ(be32_at(s, 8072), 1u);
  EXPECT_EQ(text_at(s, 256, 256), "");
  EXPECT_EQ(be32_at(s, 800), 1700000000u);  // not reset
  EXPECT_TRUE(events_of(kChanged).empty());
  EXPECT_EQ(flash_commits(), (std::vector<std::string>{"-config"}));
  // Through a hosting server only the three override rows change.
  root.write("/etc/ers.conf", kErsConf, 0600);
  ers("ersMode", "2");
  ers("ersSolutionOverrideStatus", "1");
  std::string expect = with(with(ers_text(), "ersSolutionOverrideStatus", "0"),
                            "ersSolutionOverrideProviderStr", "other");
  expect = with(expect, "ersLastInventoryTransmission", "0");
  default_ers_settings();
  EXPECT_EQ(ers_text(), expect);

  reset_ers_conf("");
  reset_ers_conf(nullptr);
  EXPECT_EQ(flash_commits().size(), 2u);
  reset_ers_conf("Remote Support settings restored");
  EXPECT_EQ(flash_commits().back(), "-factory-ers");
  auto line = syslog.next();
  std::vector<std::string> all;
  while (line) {
    all.push_back(*line);
    line = syslog.next(50);
  }
  bool tagged = false;
  for (const auto& l : all)
    if (l.find("Remote Support[") != std::string::npos &&
        testbed::SyslogReader::message_of(l) == "Remote Support settings restored")
      tagged = testbed::SyslogReader::priority_of(l) == (8 | 5);
  EXPECT_TRUE(tagged);
}

}  // namespace
