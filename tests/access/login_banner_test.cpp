// The login banner: /etc/banner.txt, bannerEnabled, /etc/issue rebuilt from
// the saved pre-login text, the web link, the events and audit lines, and
// the refusals.
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"

namespace {

using namespace enclosure_test;

constexpr int kAlreadyOn = 0xCCD1E, kAlreadyOff = 0xCCD1F, kTooLong = 0xCCDAE;
constexpr int kEnterFirst = 0xCCDB4, kTooShort = 0xCCC19, kInvisible = 0xCCE00;
constexpr int kBadChar = 0xCCC18;
constexpr int kEventState = 4193;

const char* const kSaved = "Krel pre-login\n";

struct Banner : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/tmp/issue.org", kSaved);
    root.write("/etc/issue", kSaved);
    root.write("/etc/banner.txt", "");
    root.mkdir("/ramdisk/www");
  }
  std::string conf() const { return root.read("/etc/wrexconf"); }
  std::string banner() const { return root.read("/etc/banner.txt"); }
  std::string issue() const { return root.read("/etc/issue"); }
  bool linked() const {
    char target[512] = {};
    if (readlink(root.path("/ramdisk/www/bannerfile.txt").c_str(), target, sizeof target - 1) < 0)
      return false;
    return std::string(target) == root.path("/etc/banner.txt");
  }
  std::vector<int32_t> event_codes() {
    std::vector<int32_t> out;
    for (const auto& e : events()) out.push_back(e.code);
    return out;
  }
  static BannerSettings record(uint32_t on, const std::string& text) {
    BannerSettings r{};
    r.enabled = on;
    std::memcpy(r.text, text.data(), text.size());
    return r;
  }
};

TEST_F(Banner, SwitchingOnAndOff) {
  // Nothing to show yet: refused, nothing changes.
  EXPECT_EQ(set_banner_conf_state(1), kEnterFirst);
  EXPECT_EQ(conf(), "baudRate=9600\n");
  EXPECT_EQ(issue(), kSaved);
  EXPECT_TRUE(events().empty());

  ASSERT_EQ(set_banner_text("Authorized use only.\n", 1), 0);
  EXPECT_EQ(banner(), "Authorized use only.\n");
  EXPECT_EQ(issue(), kSaved);  // off: the pre-login text stays
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED,
                                                 kEventState}));
  clear();
  log.messages(10);
  const size_t flashes = root.calls("flashput").size();

  ASSERT_EQ(set_banner_conf_state(1), 0);
  EXPECT_EQ(get_banner_state(), 1);
  EXPECT_EQ(conf(), "baudRate=9600\nbannerEnabled=1\n");
  EXPECT_EQ(issue(), std::string(kSaved) + "Authorized use only.\n\n\n");
  EXPECT_TRUE(linked());
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED);
  EXPECT_EQ(ev[0].payload, bytes_of(record(1, "Authorized use only.\n")));
  auto line = log.next();
  ASSERT_TRUE(line);
  EXPECT_EQ(testbed::SyslogReader::message_of(*line),
            "Login Banner Text option enabled by at the Pelora Display");
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line) & 7, LOG_INFO);
  EXPECT_GE(root.calls("flashput").size(), flashes + 1);
  for (const auto& c : root.calls("envput")) EXPECT_EQ(c.argv.at(1), "-a");
  EXPECT_EQ(set_banner_conf_state(1), kAlreadyOn);

  // A new text while on reaches /etc/issue at once.
  ASSERT_EQ(set_banner_text("Lab 7", 0), 0);
  EXPECT_EQ(issue(), std::string(kSaved) + "Lab 7\n\n");

  clear();
  ASSERT_EQ(set_banner_conf_state(0), 0);
  EXPECT_EQ(get_banner_state(), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nbannerEnabled=0\n");
  EXPECT_EQ(issue(), kSaved);
  EXPECT_FALSE(root.exists("/ramdisk/www/bannerfile.txt"));
  EXPECT_EQ(event_codes(), std::vector<int32_t>{EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED});
  EXPECT_EQ(log.messages().back(), "Login Banner Text option disabled by at the Pelora Display");
  EXPECT_EQ(set_banner_conf_state(0), kAlreadyOff);
  EXPECT_EQ(set_banner_conf_state(2), -1);

  // The web page's link already gone is no failure; one that cannot be
  // removed is, before the audit line and the event.
  ASSERT_EQ(set_banner_conf_state(1), 0);
  unlink(root.path("/ramdisk/www/bannerfile.txt").c_str());
  ASSERT_EQ(set_banner_conf_state(0), 0);
  ASSERT_EQ(set_banner_conf_state(1), 0);
  unlink(root.path("/ramdisk/www/bannerfile.txt").c_str());
  root.mkdir("/ramdisk/www/bannerfile.txt/in-the-way");
  clear();
  log.messages();
  EXPECT_EQ(set_banner_conf_state(0), -1);
  EXPECT_TRUE(event_codes().empty());
  EXPECT_TRUE(log.messages().empty());
}

// The saved pre-login text lies in /tmp: only root's own file is copied.
TEST_F(Banner, SavedTextOfAnotherUserIsNotUsed) {
  root.write("/etc/banner.txt", "Lab 7");
  root.write("/ramdisk/secret", "not for the login prompt\n");
  struct Case {
    const char* what;
    void (*plant)(const testbed::Root&);
  } cases[] = {
      {"a link", [](const testbed::Root& r) {
         unlink(r.path("/tmp/issue.org").c_str());
         symlink(r.path("/ramdisk/secret").c_str(), r.path("/tmp/issue.org").c_str());
       }},
      {"another user's file", [](const testbed::Root& r) {
         r.write("/tmp/issue.org", "planted\n");
         chown(r.path("/tmp/issue.org").c_str(), kOper, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant(root);
    root.write("/etc/wrexconf", "bannerEnabled=0\n");
    EXPECT_EQ(set_banner_conf_state(1), -1);
    EXPECT_EQ(issue(), kSaved);
  }
}

TEST_F(Banner, BothAtOnce) {
  const std::string long_text(BANNER_TEXT_MAX + 1, 'x');
  struct Case {
    int on;
    std::string text;
    int rc;
  } refused[] = {
      {1, long_text, kTooLong},
      {1, "\r\n", kTooShort},
      {1, "", kTooShort},
      {0, " \n\t", kInvisible},
      {1, "50% off", kBadChar},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(set_login_banner_settings(c.on, c.text.c_str()), c.rc);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(conf(), "baudRate=9600\n");
  }
  // Exactly the limit, once the carriage returns are gone.
  const std::string at_limit(BANNER_TEXT_MAX, 'y');
  ASSERT_EQ(set_login_banner_settings(0, (at_limit + "\r").c_str()), 0);
  EXPECT_EQ(banner(), at_limit);

  ASSERT_EQ(set_login_banner_settings(1, "Hello\r\n"), 0);
  EXPECT_EQ(banner(), "Hello\n");
  EXPECT_EQ(get_banner_state(), 1);
  EXPECT_EQ(issue(), std::string(kSaved) + "Hello\n\n\n");
  EXPECT_EQ(set_login_banner_settings(1, "Hello\n"), kAlreadyOn);
  ASSERT_EQ(set_login_banner_settings(0, "Hello\n"), 0);  // state alone
  EXPECT_EQ(issue(), kSaved);
  EXPECT_EQ(set_login_banner_settings(0, "Hello\n"), kAlreadyOff);
  clear();
  ASSERT_EQ(set_login_banner_settings(0, "Bye"), 0);  // text alone
  EXPECT_EQ(banner(), "Bye");
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED,
                                                 kEventState}));
}

TEST_F(Banner, ReadingTheSettings) {
  BannerSettings got;
  struct Case {
    std::string file;
    int rc;
  } cases[] = {
      {"", 0},
      {"Lab 7\n", 0},
      {std::string(BANNER_TEXT_MAX, 'z'), 0},
      // One byte more would leave the field without its terminator.
      {std::string(BANNER_TEXT_MAX + 1, 'z'), -1},
  };
  root.write("/etc/wrexconf", "bannerEnabled=1\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.size());
    root.write("/etc/banner.txt", c.file);
    std::memset(&got, 0xEE, sizeof got);
    ASSERT_EQ(get_login_banner_settings(&got), c.rc);
    if (c.rc == 0)
      EXPECT_EQ(bytes_of(got), bytes_of(record(1, c.file)));
    else
      EXPECT_EQ(bytes_of(got), std::vector<uint8_t>(sizeof got, 0xEE));
  }
  unlink(root.path("/etc/banner.txt").c_str());
  EXPECT_EQ(get_login_banner_settings(&got), -1);
  EXPECT_EQ(set_banner_conf_state(0), -1);
}

TEST_F(Banner, ClearingSwitchesOff) {
  ASSERT_EQ(set_login_banner_settings(1, "Lab 7"), 0);
  clear();
  ASSERT_EQ(clear_login_banner(), 0);
  EXPECT_EQ(banner(), "");
  EXPECT_EQ(get_banner_state(), 0);
  EXPECT_EQ(issue(), kSaved);
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED,
                                                 kEventState}));
  // Already off and empty: the events still tell listeners.
  clear();
  ASSERT_EQ(clear_login_banner(), 0);
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED,
                                                 kEventState}));
}

TEST_F(Banner, StrippingCarriageReturns) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hello\r\n", "Hello\n"}, {"\r\n", ""},   {"\n", "\n"},
      {"a\rb\r", "ab"},         {"\r\r\r", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 'Q', sizeof buf);
    std::strcpy(buf, c.in);
    const size_t length = std::strlen(c.in);
    strip_cr(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
    for (size_t i = std::strlen(buf); i < length; ++i) EXPECT_EQ(buf[i], '\0') << c.in;
  }
}

TEST_F(Banner, OperatorsAreRefused) {
  struct Case {
    const char* what;
    int (*call)();
  } cases[] = {
      {"text", [] { return set_banner_text("x", 1); }},
      {"state", [] { return set_banner_conf_state(1); }},
      {"both", [] { return set_login_banner_settings(1, "x"); }},
      {"clear", [] { return clear_login_banner(); }},
      {"read", [] {
         BannerSettings s;
         return get_login_banner_settings(&s);
       }},
  };
  root.write("/etc/banner.txt", "kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testbed::as_user(kOper, 1, [&] { return c.call() == kInsufficient ? 0 : 1; }), 0);
  }
  EXPECT_EQ(banner(), "kept");
  EXPECT_EQ(conf(), "baudRate=9600\n");
}

}  // namespace
