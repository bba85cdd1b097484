// Power settings: what each setter sends to the daemon, stores in
// /etc/wrexconf and announces; the dynamic power cap's rules; the opted-out
// bays; the power-on delays and what a caller may see of them.
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_hardware.h"

namespace {

using namespace enclosure_test;

// Refusals that start in the daemon (0xCCD33, 0xCCD35, 0xCCD38) are spelled out as literals
// further down, because the setters pass them through unchanged. kNotStored and kTrayFw stand for
// a request that got no usable answer.
constexpr int kBadWatts = 0xCCD30, kNotStored = 0xCCD31, kNeedsPartner = 0xCCD32;
constexpr int kTooMany = 0xCCD34, kCapSet = 0xCCD36, kTrayFw = 0xCCD37;
constexpr int kOutOfRange = 0xCCD39, kNotAllowed = 0xCCD3A;
constexpr int kDerated = 0xCCD56, kRated = 0xCCD57;

// The baseline settings file. CapRefusals compares the whole file with this text after each
// refused call, so a setter that merely reordered or rewrote a line would fail there.
const char* const kCapConf =
    "groupCap=0\ngroupDeratedCircuit=0\ngroupRatedCircuit=0\ngroupCapBays=0\n"
    "powerUpFlag=1\npwrRedundancyConfig=1\npwrMode=0\npwrCeiling=0\n";

// Starts each test where a cap of 2500 would be accepted: active module with a partner, a range of
// 2000 to 2999 watts and a passing tray firmware check. A test then spoils just the condition it
// is about.
struct Power : EnclosureTest {
  testbed::SyslogReader log{root};

  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, true);
    root.write("/etc/wrexconf", kCapConf);
    // The bounds are inclusive, so 1999 and 3000 are the nearest values that get refused.
    measurements(2000, 2999, 0);
    // A first word of 0 passes the tray firmware check; any other code placed here comes back as
    // the cap setter's result, as CapRefusals shows with 0xCCD38.
    answer("/dev/enc_req", 19, words({0}));
  }
  // Fills the words the cap rules read: 12 is the lowest cap, 16 the highest, and a non-zero word
  // 17 means that no cap is allowed at all.
  void measurements(uint32_t low, uint32_t high, uint32_t refused) {
    PowerSupplyMeasurementRecord m{};
    m.word[12] = low;
    m.word[16] = high;
    m.word[17] = refused;
    answer("/dev/enc_req", 50, bytes_of(m));
  }
  std::string conf() const { return root.read("/etc/wrexconf"); }
  // Reads one setting straight from the file, without going through the code under test. The
  // newline put before both text and key makes a key match only at the start of a line, including
  // the first. That shifts positions by one, hence the -1: for "groupCap=0" the match is at 0, the
  // search key has 10 characters, and the value starts at 9.
  std::string value(const char* key) const {
    std::string text = conf(), k = std::string("\n") + key + "=";
    size_t at = ("\n" + text).find(k);
    if (at == std::string::npos) return "<absent>";
    size_t from = at + k.size() - 1;
    return text.substr(from, text.find('\n', from) - from);
  }
  std::vector<int32_t> codes(const std::vector<Event>& ev) {
    std::vector<int32_t> out;
    for (const auto& e : ev) out.push_back(e.code);
    return out;
  }
  // The operator account 501 with module rights, for the acting-user lines
  // that root's own calls leave out.
  int as_operator(const std::function<int()>& fn) {
    // Replaces the whole rights file, so a test that needs other accounts has to write its own.
    root.write("/etc/bayconf", "501=" + grant(true) + "\n");
    // The store rewrites the settings file beside itself.
    chmod(root.path("/etc").c_str(), 0777);
    chmod(root.path("/etc/wrexconf").c_str(), 0666);
    // The callback's return value comes back as the result. Callbacks with several checks return a
    // different number for each, so a failing rc tells which check it was.
    return testbed::as_user(kOper, 1, fn);
  }
};

// Body of request 15 and of its reply, 160 bytes: six words (24), the URL (128) and two more
// words. That puts result at offset 156, where the faked refusal in ActiveTripleAloneStoresNothing
// writes its code.
struct SetCap {
  int32_t cap, derated, rated, acap, aderated, arated;
  char url[128];
  uint32_t word40, result;
};

// ---- redundancy, savings and the static limit ----

TEST_F(Power, PowerInfoStoredSentAndAnnounced) {
  PowerInfo info;
  ASSERT_EQ(get_power_info(&info), 0);
  // The bytes are the power-up flag, the redundancy and the savings mode from the file, one more
  // byte, then the limit as a four-byte number.
  EXPECT_EQ(bytes_of(info), (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0}));
  PowerInfo wanted{0, 2, 1, 0, 4500};
  ASSERT_EQ(set_power_info(&wanted), 0);
  auto cmd = sent("/dev/enc_cmd", 354);
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].payload, bytes_of(wanted));
  EXPECT_EQ(value("powerUpFlag"), "0");
  EXPECT_EQ(value("pwrRedundancyConfig"), "2");
  EXPECT_EQ(value("pwrMode"), "1");
  EXPECT_EQ(value("pwrCeiling"), "4500");
  auto ev = events();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().code, EVENT_POWER_INFO);
  EXPECT_EQ(ev.back().payload, bytes_of(wanted));
  // One line for each of redundancy, limit and savings. The power-up flag also changed, from 1 to
  // 0, but gets no line.
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "Power subsystem redundancy mode was set to N+N by user at the Pelora Display",
                "Power limit was set to 4500 by user at the Pelora Display",
                "Power savings mode was set to ON by user at the Pelora Display"}));

  // Redundancy 3 leaves no power savings; a limit of 0 reads "OFF".
  clear();
  PowerInfo three{0, 3, 1, 0, 0};
  ASSERT_EQ(set_power_info(&three), 0);
  PowerInfo stored{0, 3, 0, 0, 0};
  // The request asked for savings mode 1 and the daemon gets 0. at(0) is this call's command only
  // because clear() dropped the one sent before.
  EXPECT_EQ(sent("/dev/enc_cmd", 354).at(0).payload, bytes_of(stored));
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Power limit was set to OFF by user at the Pelora Display"),
            lines.end());
}

TEST_F(Power, RedundancyStaysWhileTheDynamicCapIsSet) {
  root.write("/etc/wrexconf",
             "groupCap=2500\ngroupDeratedCircuit=2500\ngroupRatedCircuit=2000\n"
             "pwrRedundancyConfig=1\npwrCeiling=0\n");
  // Redundancy 2 differs from the stored 1, which is what gets refused; the next test keeps it at
  // 1 and succeeds with a cap set.
  PowerInfo wanted{0, 2, 0, 0, 0};
  EXPECT_EQ(set_power_info(&wanted), kCapSet);
  EXPECT_TRUE(all_sent().empty());
}

TEST_F(Power, NewLimitTurnsTheDynamicCapOffFirst) {
  root.write("/etc/wrexconf",
             "groupCap=2500\ngroupDeratedCircuit=2500\ngroupRatedCircuit=2000\ngroupCapBays=0\n"
             "powerUpFlag=0\npwrRedundancyConfig=1\npwrMode=0\npwrCeiling=0\n");
  PowerInfo wanted{0, 1, 0, 0, 3000};
  ASSERT_EQ(set_power_info(&wanted), 0);
  auto cap = sent("/dev/enc_req", 15);
  ASSERT_EQ(cap.size(), 1u);
  // A SetCap body of zeros: cap, both circuit values, the active triple and the URL are all
  // cleared in one request.
  EXPECT_EQ(cap[0].payload, std::vector<uint8_t>(160, 0));
  EXPECT_EQ(value("groupCap"), "0");
  EXPECT_EQ(value("pwrCeiling"), "3000");
  // The order matters to listeners: they learn that the cap is gone before they see the new limit.
  EXPECT_EQ(codes(events()), (std::vector<int32_t>{EVENT_ENC_GRP_CAP, EVENT_POWER_INFO}));
}

// ---- the dynamic power cap ----

TEST_F(Power, CapRefusals) {
  // The rows follow the order of the checks. The sign of the cap, circuit values given with a cap
  // of 0, and the missing partner are settled locally. Permission, tray firmware, range and
  // negative circuit values are judged only after the daemon has been asked, so a derated value of
  // -1 with a cap of 2500 still causes traffic.
  struct Case {
    const char* what;
    std::function<void()> setup;
    int32_t cap, derated, rated;
    int rc;
    bool asked;  // whether the daemon was asked anything
  } cases[] = {
      {"negative watts", [] {}, -1, 0, 0, kBadWatts, false},
      {"off with a derated value", [] {}, 0, 5, 0, kDerated, false},
      {"off with a rated value", [] {}, 0, 0, 5, kRated, false},
      {"alone", [&] { module_status(EM_ROLE_ACTIVE, false); }, 2500, 2500, 2000, kNeedsPartner,
       false},
      {"not allowed", [&] { measurements(2000, 2999, 1); }, 2500, 2500, 2000, kNotAllowed, true},
      {"tray firmware refused", [&] { answer("/dev/enc_req", 19, words({0xCCD38})); }, 2500, 2500,
       2000, 0xCCD38, true},
      {"tray firmware unanswered", [&] { fail("/dev/enc_req", 19); }, 2500, 2500, 2000, kTrayFw,
       true},
      {"above the range", [] {}, 3000, 3000, 2400, kOutOfRange, true},
      {"below the range", [] {}, 1999, 1999, 1600, kOutOfRange, true},
      {"negative derated", [] {}, 2500, -1, 2000, kDerated, true},
      {"negative rated", [] {}, 2500, 2500, -1, kRated, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the good answers back, since what an earlier row's setup changed would otherwise carry
    // over and refuse the next row for the wrong reason.
    module_status(EM_ROLE_ACTIVE, true);
    measurements(2000, 2999, 0);
    answer("/dev/enc_req", 19, words({0}));
    c.setup();
    // Comes after the setup so that only traffic of the call itself is counted.
    clear();
    EXPECT_EQ(set_enc_groupcap(c.cap, c.derated, c.rated), c.rc);
    bool asked = false;
    // Frames with code 99 do not count as asking; they may turn up even in rows that are refused
    // locally.
    for (const auto& f : all_sent()) asked |= f.code != 99;
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(sent("/dev/enc_req", 15).empty());
    EXPECT_EQ(conf(), kCapConf);
  }
}

TEST_F(Power, CapStoredAnnouncedAndAudited) {
  // The opted-out bays (5) must reappear in the announcement although the call does not mention
  // them, and the limit of 4000 must be gone afterwards.
  root.write("/etc/wrexconf",
             "groupCap=0\ngroupDeratedCircuit=0\ngroupRatedCircuit=0\ngroupCapBays=5\n"
             "powerUpFlag=1\npwrRedundancyConfig=1\npwrMode=0\npwrCeiling=4000\n");
  int rc = as_operator([] { return set_enc_groupcap(2500, 2400, 2000); });
  ASSERT_EQ(rc, 0);
  auto req = sent("/dev/enc_req", 15);
  ASSERT_EQ(req.size(), 1u);
  SetCap body;
  // Has to be an ASSERT: the memcpy below would read past the payload if it were shorter than 160
  // bytes.
  ASSERT_EQ(req[0].payload.size(), sizeof body);
  std::memcpy(&body, req[0].payload.data(), sizeof body);
  EXPECT_EQ(body.cap, 2500);
  EXPECT_EQ(body.derated, 2400);
  EXPECT_EQ(body.rated, 2000);
  // The OR is 0 only if all four fields are 0.
  EXPECT_EQ(body.acap | body.aderated | body.arated | body.word40, 0);
  EXPECT_EQ(value("groupCap"), "2500");
  EXPECT_EQ(value("groupRatedCircuit"), "2000");
  EXPECT_EQ(value("pwrCeiling"), "0");  // a cap switches the static limit off
  auto ev = events();
  // The reverse of NewLimitTurnsTheDynamicCapOffFirst: here the static limit's removal is
  // announced before the new cap.
  ASSERT_EQ(codes(ev), (std::vector<int32_t>{EVENT_POWER_INFO, EVENT_ENC_GRP_CAP}));
  GroupCapConfigRecord announced;
  std::memcpy(&announced, ev[1].payload.data(), sizeof announced);
  EXPECT_EQ(announced.groupCap, 2500);
  // The active values are announced as -1, although the request to the daemon carried 0 for them.
  EXPECT_EQ(announced.activeCap, -1);
  EXPECT_EQ(announced.word6, -1);
  EXPECT_EQ(announced.groupCapBays, 5u);
  auto lines = log.messages();
  ASSERT_FALSE(lines.empty());
  // The cap's line comes first in the log, even though its event comes second.
  EXPECT_EQ(lines[0],
            "Enclosure Dynamic Power Cap set to: 2500, derated circuit 2400, rated circuit 2000 by "
            "oper.");
}

// Only the daemon-held triple changes: the request goes out, nothing is
// stored, logged or announced.
TEST_F(Power, ActiveTripleAloneStoresNothing) {
  // The stored triple equals the one requested below, so the setter finds no change worth storing.
  root.write("/etc/wrexconf",
             "groupCap=2500\ngroupDeratedCircuit=2400\ngroupRatedCircuit=2000\ngroupCapBays=0\n");
  const std::string before = conf();
  GroupCapConfigRecord config{};
  config.groupCap = 2500;
  config.groupDeratedCircuit = 2400;
  config.groupRatedCircuit = 2000;
  config.activeCap = 2100;
  config.activeDeratedCircuit = 2100;
  config.activeRatedCircuit = 1700;
  config.word40 = 9;
  std::strcpy(config.activeManagerUrl, "https://192.0.2.40/mgr");
  int rc = as_operator([&] { return set_power_cap_config(&config, 0); });
  ASSERT_EQ(rc, 0);
  auto req = sent("/dev/enc_req", 15);
  ASSERT_EQ(req.size(), 1u);
  SetCap body;
  std::memcpy(&body, req[0].payload.data(), sizeof body);
  EXPECT_EQ(body.acap, 2100);
  EXPECT_EQ(body.arated, 1700);
  EXPECT_EQ(body.word40, 9u);
  EXPECT_STREQ(body.url, "https://192.0.2.40/mgr");
  EXPECT_EQ(conf(), before);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(log.messages().empty());

  // The daemon's own refusal is the result.
  answer("/dev/enc_req", 15, [] {
    // Same size as the request; the code goes into the last word, at 156, which is SetCap's
    // result.
    std::vector<uint8_t> r(160, 0);
    uint32_t code = 0xCCD33;
    std::memcpy(r.data() + 156, &code, 4);
    return r;
  }());
  EXPECT_EQ(set_power_cap_config(&config, 0), 0xCCD33);
}

TEST_F(Power, OptedOutBays) {
  // Four is the most for 16 bays: 0xF gets as far as the daemon further down, while five bits are
  // refused before anything is sent.
  EXPECT_EQ(set_enc_groupcap_bays(0x1F), kTooMany);  // 5 of 16
  EXPECT_TRUE(sent("/dev/enc_req", 23).empty());
  int rc = as_operator([] { return set_enc_groupcap_bays(0x8005); });
  ASSERT_EQ(rc, 0);
  auto req = sent("/dev/enc_req", 23);
  ASSERT_EQ(req.size(), 1u);
  // The mask is followed by two zero words. In the reply the third word is the result, which is
  // where the refusal below puts its code.
  EXPECT_EQ(req[0].payload, words({0x8005, 0, 0}));
  // The file holds the mask in decimal, so 0x8005 is stored as 32773.
  EXPECT_EQ(value("groupCapBays"), std::to_string(0x8005));
  EXPECT_EQ(codes(events()), std::vector<int32_t>{EVENT_ENC_GRP_CAP});
  // Bits count from 0 and bays from 1: bits 0, 2 and 15 become bays 1, 3 and 16.
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{
                "Enclosure Dynamic Power Cap bay opt out list set to 1,3,16 by oper."});
  uint32_t bays = 77;
  ASSERT_EQ(get_enc_groupcap_bays(&bays), 0);
  EXPECT_EQ(bays, 0x8005u);

  // A refusal by the daemon is the result and nothing is stored.
  answer("/dev/enc_req", 23, words({0xF, 0, 0xCCD35}));
  EXPECT_EQ(set_enc_groupcap_bays(0xF), 0xCCD35);
  EXPECT_EQ(value("groupCapBays"), std::to_string(0x8005));
  fail("/dev/enc_req", 23);
  EXPECT_EQ(set_enc_groupcap_bays(0xF), kNotStored);

  root.write("/etc/wrexconf", "baudRate=9600\n");
  // The getter returns 0 even when the key is missing, so a caller must set the variable to a
  // sensible default beforehand.
  bays = 77;
  ASSERT_EQ(get_enc_groupcap_bays(&bays), 0);
  EXPECT_EQ(bays, 77u);  // absent: untouched
}

// The bays go first: a cap refused afterwards leaves them stored and
// committed.
TEST_F(Power, BaysStoredBeforeTheCapIsChecked) {
  GroupCapConfigRecord config{};
  config.groupCap = 5000;  // above the measurements' range
  config.groupDeratedCircuit = 5000;
  config.groupRatedCircuit = 4000;
  config.groupCapBays = 0x3;
  // With 1 as the second argument the bay list is sent and stored before the cap is looked at. A
  // caller that gets kOutOfRange therefore cannot assume that nothing changed.
  EXPECT_EQ(set_power_cap_config(&config, 1), kOutOfRange);
  EXPECT_EQ(value("groupCapBays"), "3");
  EXPECT_EQ(value("groupCap"), "0");
  EXPECT_EQ(sent("/dev/enc_req", 23).size(), 1u);
  EXPECT_TRUE(sent("/dev/enc_req", 15).empty());
  EXPECT_EQ(codes(events()), std::vector<int32_t>{EVENT_ENC_GRP_CAP});
  config.groupCapBays = 0x1F;  // too many: nothing else happens
  clear();
  EXPECT_EQ(set_power_cap_config(&config, 1), kTooMany);
  EXPECT_TRUE(all_sent().empty());
}

// The smaller enclosure (board type and bay count read once per process).
TEST_F(Power, OptedOutBaysOfTheSmallerEnclosure) {
  // Board type and bay count must both be in place before the first call that needs them, because
  // later changes are not seen.
  root.write("/etc/gpio_states", "KRELBOARDTYPE=3\n");
  snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
  snaps.publish_enc();
  // The limit shrinks with the enclosure: three of 8 is too many, two is accepted, against four of
  // 16 in OptedOutBays.
  EXPECT_EQ(set_enc_groupcap_bays(0x7), kTooMany);
  EXPECT_EQ(set_enc_groupcap_bays(0x3), 0);
  char text[128];
  // 0x201 has bits 0 and 9 set, and bit 9 would be bay 10 of 8. The last argument decides whether
  // such a bay is reported in the text or silently left out.
  fmt_opted_out_bays(text, sizeof text, 0x201, 1);
  EXPECT_STREQ(text, "1,Invalid bay number 10; contact Velmor support");
  fmt_opted_out_bays(text, sizeof text, 0x201, 0);
  EXPECT_STREQ(text, "1");
}

TEST_F(Power, TextHelpers) {
  // With 16 bays the numbering starts again at bit 16: 0x10001 gives bay 1 twice, and bit 31 gives
  // bay 16. A full and an empty mask get words instead of a list.
  struct Fmt {
    uint32_t mask;
    const char* text;
  } fmts[] = {{0x5, "1,3"}, {0xFFFFFFFF, "All"}, {0, "None"}, {0x10001, "1,1"},
              {0x80000000, "16"}};
  for (const auto& f : fmts) {
    char text[64];
    char* end = fmt_opted_out_bays(text, sizeof text, f.mask, 1);
    EXPECT_STREQ(text, f.text) << f.mask;
    // The returned pointer is at the terminating zero, ready for more text to be appended.
    EXPECT_EQ(end, text + std::strlen(f.text));
  }
  char small[4];
  // The mask names eight bays, but four bytes hold just "1,3" and the terminator; the rest is cut.
  fmt_opted_out_bays(small, sizeof small, 0x5555, 0);
  EXPECT_STREQ(small, "1,3");

  char buf[8];
  uint32_t room = sizeof buf;
  char* at = snprintf_append(buf, &room, "%s", "abc");
  EXPECT_EQ(at, buf + 3);
  EXPECT_EQ(room, 5u);
  // Five bytes are left, so four digits and the terminator fit. The pointer then stands on the
  // terminator and room drops to 0, which turns the next append into a no-op.
  at = snprintf_append(at, &room, "%d", 123456);  // cut at the end of the buffer
  EXPECT_STREQ(buf, "abc1234");
  EXPECT_EQ(at, buf + 7);
  EXPECT_EQ(room, 0u);
  EXPECT_EQ(snprintf_append(at, &room, "x"), at);
  EXPECT_STREQ(buf, "abc1234");

  EXPECT_EQ(number_bits(0), 0);
  EXPECT_EQ(number_bits(-1), 32);
  EXPECT_EQ(number_bits(0x8005), 3);
  PowerSupplyMeasurementRecord m{};
  m.word[12] = 2000;
  m.word[16] = 2999;
  for (auto [watts, out] : {std::pair{1999, true}, {2000, false}, {2999, false}, {3000, true}})
    EXPECT_EQ(gc_request_out_of_range(watts, &m), out) << watts;
  for (uint8_t mode = 0; mode < 9; ++mode) {
    // The mode is the second byte. The 9 in front is not a redundant mode, so reading the wrong
    // byte would fail for 2, 4 and 7.
    uint8_t record[2] = {9, mode};
    EXPECT_EQ(gc_is_redundant_ac_mode(record), mode == 2 || mode == 4 || mode == 7);
  }
  // The rated value is 80 percent of the cap in whole watts: 1001 gives 800.8, hence 801. The
  // highest measured value then caps it, so 700 wins over 801 while 900 does not, and a highest
  // value of 0 sets no bound.
  struct Conv {
    int32_t cap;
    uint32_t high;
    int32_t rated;
  } convs[] = {{1001, 0, 801}, {1001, 700, 700}, {1001, 900, 801}, {0, 0, 0}};
  for (const auto& c : convs) {
    GroupCapConfigRecord config{};
    config.groupCap = c.cap;
    m.word[16] = c.high;
    convert_enc_groupcap(&config, &m);
    EXPECT_EQ(config.groupDeratedCircuit, c.cap);
    EXPECT_EQ(config.groupRatedCircuit, c.rated) << c.cap << " " << c.high;
  }
}

TEST_F(Power, TuningAndLocalOverrideNeedAnOperator) {
  root.write("/etc/wrexconf", std::string(kCapConf) +
                                  "groupInterval=10\ngroupKi=-2\ngroupMaxKi=30\ngroupKp=4\n");
  int32_t t[5];
  EXPECT_EQ(get_power_cap_tunables(t), -1);  // groupKd absent
  // The account gets full rights to bays and trays, so the refusals below can only come from its
  // level.
  root.write("/etc/bayconf", "502=" + grant(true, 0xFF, 0xFFFF) + "\n");
  int rc = testbed::as_user(kUser, 2, [] {
    const int32_t values[5] = {1, 2, 3, 4, 5};
    if (set_power_cap_tunables(values) != kInsufficient) return 10;
    if (set_enc_groupcap_local_override() != kInsufficient) return 11;
    if (set_powerdelay_status(2) != kInsufficient) return 12;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(all_sent().empty());

  const int32_t values[5] = {15, -3, 40, 6, 0};
  ASSERT_EQ(set_power_cap_tunables(values), 0);
  // Reading works now, so the setter has added groupKd, which was absent from the file.
  ASSERT_EQ(get_power_cap_tunables(t), 0);
  EXPECT_EQ(std::vector<int32_t>(t, t + 5), std::vector<int32_t>(values, values + 5));
  EXPECT_EQ(value("groupKi"), "-3");
  ASSERT_EQ(set_enc_groupcap_local_override(), 0);
  EXPECT_EQ(sent("/dev/enc_req", 25).size(), 1u);
  EXPECT_EQ(codes(events()), (std::vector<int32_t>{EVENT_ENC_GRP_CAP, EVENT_ENC_GRP_CAP}));
  // A reply without a body still carries a status in its header, and that status becomes the
  // result.
  daemon.on("/dev/enc_req", 25, testbed::Reply::header_only(7));
  EXPECT_EQ(set_enc_groupcap_local_override(), 7);
}

TEST_F(Power, DaemonRecords) {
  auto config = pattern(164, 2);
  answer("/dev/enc_req", 24, config);
  GroupCapConfigRecord rec;
  ASSERT_EQ(get_power_cap_config(&rec), 0);
  EXPECT_EQ(bytes_of(rec), config);
  EXPECT_EQ(get_power_cap_config(nullptr), -1);
  fail("/dev/enc_req", 24);
  EXPECT_EQ(get_power_cap_config(&rec), -1);
  auto blades = pattern(192, 3), line = pattern(12, 4);
  answer("/dev/enc_req", 21, blades);
  answer("/dev/enc_req", 20, line);
  // The getters take a bare pointer and no length, so the caller must provide the full 192 bytes
  // here and 12 for the line record.
  std::vector<uint8_t> got(192);
  ASSERT_EQ(get_power_cap_blade_status(got.data()), 0);
  EXPECT_EQ(got, blades);
  got.resize(12);
  ASSERT_EQ(get_power_line_info(got.data()), 0);
  EXPECT_EQ(got, line);
  fail("/dev/enc_req", 20);
  EXPECT_EQ(get_power_line_info(got.data()), -1);

  // The trailing "x" makes the whole read fail; the 12 in front is not accepted as a value.
  root.write("/etc/wrexconf", "groupCap=12x\ngroupDeratedCircuit=0\ngroupRatedCircuit=0\n");
  EXPECT_EQ(get_enc_groupcap_config(&rec), -1);
}

// ---- power-on delays ----

TEST_F(Power, DelayListsParsed) {
  // The nines show which entries the parser leaves alone: those beyond the end of the list keep
  // what they held.
  int16_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(parse_powerdelay_csv("5,-1,70000", out, 8), 0);
  // A number too large for 16 bits is cut, not refused: 70000 is stored as 4464.
  EXPECT_EQ(std::vector<int16_t>(out, out + 8),
            (std::vector<int16_t>{5, -1, static_cast<int16_t>(70000 & 0xFFFF), 9, 9, 9, 9, 9}));
  int16_t two[3] = {9, 9, 9};
  // Parsing stops at the first entry that is not a number, so the valid 3 after it is not taken
  // either.
  parse_powerdelay_csv("1,x,3", two, 3);
  EXPECT_EQ(std::vector<int16_t>(two, two + 3), (std::vector<int16_t>{1, 9, 9}));

  root.write("/etc/wrexconf",
             "powerdelayStatus=2\ninterconnectDelays=10,20,30,40,50,60,70,80\n"
             "serverDelays=1,2,3\n");
  PowerDelayRecord rec;
  ASSERT_EQ(get_powerdelay_settings(&rec, 0), 0);
  EXPECT_EQ(rec.status, 2);
  EXPECT_EQ(rec.interconnect_delay[7], 80);
  EXPECT_EQ(rec.server_delay[2], 3);
  // The list has three entries and the record was not initialised, so this 0 was put there by the
  // getter.
  EXPECT_EQ(rec.server_delay[3], 0);
  module_status(EM_ROLE_STANDBY, true);
  EXPECT_EQ(get_powerdelay_settings(&rec, 1), kStandby);
}

// A User-level caller with rights to bay 2 only sees bay 2's entry.
TEST_F(Power, FilterHidesWhatTheCallerMayNotSee) {
  root.write("/etc/wrexconf",
             "powerdelayStatus=0\ninterconnectDelays=1,2,3,4,5,6,7,8\nserverDelays=11,12,13\n");
  // The second argument of grant is the interconnect mask and the third the server bay mask: 502
  // gets bay 2 and no tray, 500 gets tray 1 and no bay.
  root.write("/etc/bayconf", "502=" + grant(false, 0, 0x2) + "\n500=" + grant(false, 0x1, 0) +
                                 "\n");
  // The 1 passed to the getter asks for the caller's view: entries without rights become
  // POWERDELAY_HIDDEN, and the call still succeeds as long as something may be seen.
  int rc = testbed::as_user(kUser, 2, [] {
    PowerDelayRecord rec;
    if (get_powerdelay_settings(&rec, 1) != 0) return 10;
    for (int i = 0; i < 8; ++i)
      if (rec.interconnect_delay[i] != POWERDELAY_HIDDEN) return 11;
    for (int i = 0; i < 48; ++i)
      if (rec.server_delay[i] != (i == 1 ? 12 : POWERDELAY_HIDDEN)) return 12;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  rc = testbed::as_user(kAdmin, 0, [] {
    PowerDelayRecord rec;
    if (get_powerdelay_settings(&rec, 1) != 0) return 10;
    if (rec.interconnect_delay[0] != 1 || rec.interconnect_delay[1] != POWERDELAY_HIDDEN) return 11;
    return rec.server_delay[0] == POWERDELAY_HIDDEN ? 0 : 12;
  });
  EXPECT_EQ(rc, 0);
  // No rights at all, or the Anonymous level, see nothing.
  rc = testbed::as_user(kOper, 1, [] {
    PowerDelayRecord rec;
    return get_powerdelay_settings(&rec, 1) == kInsufficient ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  // Account 502 still holds its right to bay 2, so here the level alone leads to the refusal.
  rc = testbed::as_user(kUser, 3, [] {
    PowerDelayRecord rec;
    return get_powerdelay_settings(&rec, 1) == kInsufficient ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(Power, DelaysRemainingWhileADelayRuns) {
  // Delays count from boot, and 100 whole seconds have passed: 150 leaves 50, 300 leaves 200, and
  // 50 or 40 are already over and read 0.
  root.write("/proc/uptime", "100.5 3\n");
  root.write("/etc/wrexconf",
             "powerdelayStatus=2\ninterconnectDelays=150,50,-1,150\nserverDelays=300,40\n");
  // Bit 25 of the 64-bit word at offset 24 says that the device is still waiting for its delay.
  auto waiting = [](bool on) {
    std::vector<uint8_t> r(64, 0);
    uint64_t flags = on ? 1ull << 25 : 0;
    std::memcpy(r.data() + 24, &flags, 8);
    return r;
  };
  // The first payload byte is the tray number, counted from 1. Tray 4 is not waiting, so its entry
  // reads 0 although its delay of 150 has not run out; -1 in the third entry is passed on as it
  // is.
  daemon.on("/dev/enc_req", 64, [&](const testbed::Frame& f) {
    auto r = waiting(f.payload.at(0) != 4);
    r.resize(48);
    return testbed::Reply::with(0, r);
  });
  daemon.on("/dev/bay_req_", 256, testbed::Reply::with(0, waiting(true)));
  PowerDelayRecord out;
  ASSERT_EQ(get_powerdelay_delays_remaining(&out, 0), 0);
  EXPECT_EQ(out.status, 2);
  EXPECT_EQ(std::vector<int16_t>(out.interconnect_delay, out.interconnect_delay + 5),
            (std::vector<int16_t>{50, 0, -1, 0, 0}));
  EXPECT_EQ(out.server_delay[0], 200);
  EXPECT_EQ(out.server_delay[1], 0);

  // By the clock 50 seconds would remain, but with status 0 the answer is 0.
  root.write("/etc/wrexconf", "powerdelayStatus=0\ninterconnectDelays=150\n");
  ASSERT_EQ(get_powerdelay_delays_remaining(&out, 0), 0);
  EXPECT_EQ(out.interconnect_delay[0], 0);  // no delay running
}

TEST_F(Power, DelaySettersChangeOnlyWhatTheCallerMaySee) {
  root.write("/etc/wrexconf",
             "powerdelayStatus=0\ninterconnectDelays=1,2,3,4,5,6,7,8\nserverDelays=9\n");
  chmod(root.path("/etc").c_str(), 0777);
  chmod(root.path("/etc/wrexconf").c_str(), 0666);
  // Rights to trays 1 and 2 and to server bay 1; the values given below for other devices must not
  // reach the file.
  root.write("/etc/bayconf", "500=" + grant(false, 0x3, 0x1) + "\n");
  int rc = testbed::as_user(kAdmin, 0, [] {
    const int16_t trays[8] = {100, 200, 300, 400, 500, 600, 700, 800};
    if (set_powerdelay_interconnect_delays(trays) != 0) return 10;
    int16_t servers[48] = {};
    servers[0] = 60;
    // Bay 2 is outside the caller's rights, so 61 is dropped without an error and the entry is
    // stored as 0, the old list having ended after bay 1.
    servers[1] = 61;
    if (set_powerdelay_server_delays(servers) != 0) return 11;
    servers[0] = -2;
    // One value below -1 refuses the whole call. The two events checked below, for three calls,
    // show that this one announced nothing.
    if (set_powerdelay_server_delays(servers) != -1) return 12;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  // Trays 3 to 8 keep their old values, because the setter merges the caller's permitted entries
  // into the stored list.
  EXPECT_NE(conf().find("interconnectDelays=100,200,3,4,5,6,7,8\n"), std::string::npos) << conf();
  EXPECT_NE(conf().find("serverDelays=60,0,0,"), std::string::npos) << conf();
  auto ev = events();
  ASSERT_EQ(codes(ev), (std::vector<int32_t>{EVENT_POWERDELAY_SETTINGS_CHANGED,
                                             EVENT_POWERDELAY_SETTINGS_CHANGED}));
  PowerDelayRecord announced;
  std::memcpy(&announced, ev[1].payload.data(), sizeof announced);
  EXPECT_EQ(announced.server_delay[0], 60);
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"PowerDelay interconnect settings have been changed by user admin.",
                                      "PowerDelay server settings have been changed by user admin."}));
  // The operator has no entry in the rights file here. The two setters report that differently, -1
  // for interconnects and kInsufficient for servers, so callers cannot test for one code.
  rc = testbed::as_user(kOper, 1, [] {
    const int16_t delays[48] = {};
    if (set_powerdelay_interconnect_delays(delays) != -1) return 10;
    return set_powerdelay_server_delays(delays) == kInsufficient ? 0 : 11;
  });
  EXPECT_EQ(rc, 0);
}

// The log follows changes of status: reaching 2 writes the start line, and going from 2 to 0
// writes the end line. Status 1 is stored silently, and 1000 is refused as out of range.
TEST_F(Power, DelayStatusAuditsStartAndEnd) {
  root.write("/etc/wrexconf", "powerdelayStatus=0\n");
  EXPECT_EQ(set_powerdelay_status(1000), -1);
  ASSERT_EQ(set_powerdelay_status(1), 0);
  EXPECT_TRUE(log.messages().empty());
  ASSERT_EQ(set_powerdelay_status(2), 0);
  ASSERT_EQ(set_powerdelay_status(2), 0);  // unchanged: no line
  ASSERT_EQ(set_powerdelay_status(0), 0);
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"PowerDelay has been initiated for the selected devices.",
                                      "PowerDelay has completed for the selected devices."}));
  EXPECT_EQ(value("powerdelayStatus"), "0");
}

}  // namespace
