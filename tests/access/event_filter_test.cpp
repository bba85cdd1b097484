// The event access filter with real credentials: forked children with the
// uids, gids and grants of each kind of caller, against a table of events.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace {

constexpr size_t kBladeInfoSize = 3172;

struct Caller {
  const char* name;
  uid_t ruid, euid;
  gid_t gid;
};

// Bay grants of /etc/bayconf: first number bays 1-16 (bits 0-15),
// interconnect bays (bits 16-23), module flag (bit 24); second number sides.
const Caller kRoot{"root", 0, 0, 2};
const Caller kRootByReal{"root by real uid", 0, 500, 2};
const Caller kRootByEffective{"root by effective uid", 500, 0, 2};
const Caller kAdmin{"admin, every right", 502, 502, 0};
const Caller kAdminNoModule{"admin, no module flag", 504, 504, 0};
const Caller kOperator{"operator, module flag", 501, 501, 1};
const Caller kUserBay3{"user alice, bay 3 and interconnect 2", 500, 500, 2};
const Caller kUserNothing{"user, no line", 505, 505, 2};
const Caller kAnonymous{"anonymous, every right", 503, 503, 3};
const Caller kSso{"single sign-on user", 4000, 4000, 2};
const Caller kDirectory{"directory user, group with bay 5 and module", 5001, 5001, 2};

EmEventRecord event(int32_t code, int32_t location = 0) {
  EmEventRecord e;
  std::memset(&e, 0, sizeof e);
  e.length = EM_EVENT_HEADER_SIZE + 64;
  e.code = code;
  e.location = location;
  return e;
}

EmEventRecord with_byte(EmEventRecord e, size_t at, uint8_t value) {
  e.payload[at] = value;
  return e;
}

// A blade information record about a bay, its payload filled.
EmEventRecord blade_info(int32_t code, uint8_t bay) {
  EmEventRecord e = event(code);
  e.length = EM_EVENT_HEADER_SIZE + kBladeInfoSize;
  std::memset(e.payload, 0xAA, kBladeInfoSize);
  e.payload[4] = bay;
  return e;
}

// A display status record (events 4144 and 4146): the panel's PIN at 35.
EmEventRecord panel_status(int32_t code) {
  EmEventRecord e = event(code);
  e.length = EM_EVENT_HEADER_SIZE + 48;
  for (size_t i = 0; i < 48; ++i) e.payload[i] = static_cast<uint8_t>(0x40 + i);
  std::memcpy(e.payload + 35, "Zx9Qw1", 6);
  return e;
}

EmEventRecord naming(int32_t code, const char* user) {
  EmEventRecord e = event(code);
  std::memcpy(e.payload, user, std::strlen(user) + 1);
  return e;
}

// Runs fn with the caller's credentials in a fresh process.
int as_caller(const Caller& c, const std::function<int()>& fn) {
  return testbed::in_child([&] {
    if (setgroups(0, nullptr) != 0 || setresgid(c.gid, c.gid, c.gid) != 0) return 97;
    if (setresuid(c.ruid, c.euid, c.ruid) != 0) return 97;
    return fn();
  });
}

class EventFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    root.write("/etc/passwd",
               "root:x:0:0::/:/bin/sh\n"
               "alice:x:500:2::/:/usr/bin/cli\n"
               "oscar:x:501:1::/:/usr/bin/cli\n"
               "adam:x:502:0::/:/usr/bin/cli\n"
               "anna:x:503:3::/:/usr/bin/cli\n"
               "abel:x:504:0::/:/usr/bin/cli\n"
               "uma:x:505:2::/:/usr/bin/cli\n"
               "dora:x:5001:2::/:/usr/bin/cli\n"
               "qnmuser_:x:510:0::/:/bin/false\n");
    root.write("/etc/bayconf", "500=" + std::to_string((1u << 2) | (1u << 17)) +
                                   " 0\n"
                                   "501=" +
                                   std::to_string(1u << 24) +
                                   " 0\n"
                                   "502=" +
                                   std::to_string(0x01FFFFFFu) +
                                   " 4294967295\n"
                                   "503=" +
                                   std::to_string(0x01FFFFFFu) +
                                   " 4294967295\n"
                                   "504=" +
                                   std::to_string(0x00FFFFFFu) +
                                   " 4294967295\n"
                                   "5002=" +
                                   std::to_string((1u << 4) | (1u << 24)) + " 0\n");
    root.write("/ramdisk/rtmp", "dora:x:5001:5002::/:/usr/bin/cli\n");
  }

  testbed::Root root;
};

// Each event against every kind of caller: 1 delivered unchanged, 0 dropped,
// b delivered with its payload blanked, c delivered otherwise changed. Columns: root, root by real uid,
// root by effective uid, Administrator, Administrator without the module
// flag, Operator, alice, User without a line, Anonymous, single sign-on,
// directory user.
TEST_F(EventFilter, EventsReachOnlyCallersWithTheLevelAndTheBayRights) {
  const Caller* callers[] = {&kRoot,          &kRootByReal, &kRootByEffective, &kAdmin,
                             &kAdminNoModule, &kOperator,   &kUserBay3,        &kUserNothing,
                             &kAnonymous,     &kSso,        &kDirectory};
  struct Case {
    const char* name;
    EmEventRecord record;
    const char* outcome;
  } cases[] = {
      {"7 admin rights changed", event(7), "11110000000"},
      {"34 fan zone status", event(34), "11110100011"},
      {"64 interconnect 2 status", with_byte(event(64), 0, 2), "11111010010"},
      {"64 interconnect 9: no requirement", with_byte(event(64), 0, 9), "11111111011"},
      {"77 interconnect 2 health", with_byte(event(77), 0, 2), "11111010010"},
      {"75 blade portmap bay 3", with_byte(event(75), 0, 3), "11111010010"},
      {"76 vendor block interconnect 2", event(76, 2), "11111000000"},
      {"256 blade status bay 3", event(256, 3), "11111010010"},
      {"256 blade status bay 5", event(256, 5), "11111000011"},
      {"256 blade status bay 3A", event(256, 19), "11111000010"},
      {"256 blade status bay 65: no requirement", event(256, 65), "11111111011"},
      {"264 blade thermal bay 5", event(264, 5), "11111000011"},
      {"272 blade info bay 3", blade_info(272, 3), "11111b1b01b"},
      {"272 blade info bay 5", blade_info(272, 5), "11111bbb011"},
      {"4097 network info changed", event(4097), "11110100000"},
      {"4116 bay changed bay 5", blade_info(4116, 5), "11111bbb011"},
      {"4120 user added", event(4120), "11110000000"},
      {"4644 insert completed bay 3", event(4644, 3), "11111010010"},
      {"9999 unnamed event", event(9999), "11111111011"},
      {"4115 about alice", naming(4115, "alice"), "11110010000"},
      {"4115 about bob", naming(4115, "bob"), "11110000000"},
      {"4115 about qnmuser_", naming(4115, "qnmuser_"), "11100000000"},
      {"4115 about qnmuser", naming(4115, "qnmuser"), "11100000000"},
      {"4115 about zgmuser_", naming(4115, "zgmuser_"), "11100000000"},
      {"4115 about zgmuser", naming(4115, "zgmuser"), "11110000000"},
      // Delivered with the trays and bays the caller may not see hidden (c).
      {"4661 power delay settings", event(4661), "111110c001c"},
      // The PIN only for those get_lcdpin answers (c: the PIN cleared).
      {"4144 panel PIN", panel_status(4144), "11110c00000"},
      {"4146 panel buttons locked", panel_status(4146), "1111cccc0cc"},
  };
  for (size_t col = 0; col < std::size(callers); ++col) {
    const Caller& caller = *callers[col];
    SCOPED_TRACE(caller.name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(std::strlen(c.outcome), std::size(callers));
      char want = c.outcome[col];
      // 1 delivered unchanged, 2 delivered blanked, 3 delivered otherwise
      // changed, 0 dropped.
      int rc = as_caller(caller, [&] {
        EmEventRecord e = c.record;
        int r = check_event_access(&e);
        if (r == 0) return 0;
        if (r != 1) return 4;
        if (std::memcmp(&e, &c.record, sizeof e) == 0) return 1;
        bool blanked =
            c.record.payload[10] != 0 && e.payload[10] == 0 && e.payload[4] == c.record.payload[4];
        return blanked ? 2 : 3;
      });
      EXPECT_EQ(rc, want == '1' ? 1 : want == 'b' ? 2 : want == 'c' ? 3 : 0);
    }
  }
}

// Below an Administrator with the module flag the PIN's six bytes are
// cleared and nothing else changes.
TEST_F(EventFilter, PanelPinClearedForCallersWhoMayNotReadIt) {
  for (int32_t code : {4144, 4146}) {
    for (const Caller* caller : {&kOperator, &kAdminNoModule, &kUserBay3}) {
      SCOPED_TRACE(testing::Message() << code << " " << caller->name);
      const EmEventRecord sent = panel_status(code);
      int rc = as_caller(*caller, [&] {
        EmEventRecord got = sent;
        int r = check_event_access(&got);
        if (r == 0) return 10;
        EmEventRecord want = sent;
        std::memset(want.payload + 35, 0, 6);
        return std::memcmp(&got, &want, sizeof got) == 0 ? 0 : 1;
      });
      // 4144 asks for the Operator level and the module flag.
      bool delivered = code == 4146 || caller == &kOperator;
      EXPECT_EQ(rc, delivered ? 0 : 10);
    }
  }
}

// What survives the blanking: bytes 0-4, 8 and 9, and byte 5 (presence)
// with "subsumed" and, for a whole bay, "absent" turned into 0.
TEST_F(EventFilter, BlankedBladeInfoKeepsTheBayAndItsPresence) {
  struct Case {
    int32_t code;
    uint8_t bay, presence, kept_presence;
  } cases[] = {
      {272, 5, 3, 0},  {272, 5, 2, 0}, {272, 21, 2, 2}, {272, 37, 2, 2},  {272, 5, 4, 4},
      {272, 37, 3, 0}, {272, 5, 1, 1}, {4116, 5, 2, 0}, {4116, 21, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.code << " bay " << int(c.bay) << " presence " << int(c.presence));
    EmEventRecord e = event(c.code, 7);
    e.length = EM_EVENT_HEADER_SIZE + kBladeInfoSize;
    for (size_t i = 0; i < kBladeInfoSize + 16; ++i) e.payload[i] = static_cast<uint8_t>(i + 11);
    e.payload[4] = c.bay;
    e.payload[5] = c.presence;
    int rc = testbed::as_user(kUserNothing.ruid, kUserNothing.gid, [&] {
      EmEventRecord got = e;
      if (check_event_access(&got) != 1) return 1;
      if (std::memcmp(&got, &e, EM_EVENT_HEADER_SIZE) != 0) return 2;
      const uint8_t* p = got.payload;
      for (size_t i : {0, 1, 2, 3, 4, 8, 9})
        if (p[i] != e.payload[i]) return 3;
      if (p[5] != c.kept_presence) return 4;
      for (size_t i = 10; i < kBladeInfoSize; ++i)
        if (p[i] != 0) return 5;
      if (p[6] != 0 || p[7] != 0) return 5;
      // The area is the blade information record; what lies behind it stays.
      for (size_t i = kBladeInfoSize; i < kBladeInfoSize + 16; ++i)
        if (p[i] != e.payload[i]) return 6;
      return 0;
    });
    EXPECT_EQ(rc, 0);
  }
}

// Root's records are never touched, whatever the event.
TEST_F(EventFilter, RootReceivesEveryRecordUnchanged) {
  std::vector<EmEventRecord> records = {naming(4115, "qnmuser_"), event(4661), blade_info(272, 5),
                                        event(7), event(-1, -1)};
  for (auto& r : records)
    for (size_t i = 5; i < 4000; ++i) r.payload[i] = static_cast<uint8_t>(i);
  for (const Caller* caller : {&kRoot, &kRootByReal, &kRootByEffective}) {
    SCOPED_TRACE(caller->name);
    int rc = as_caller(*caller, [&] {
      for (const auto& r : records) {
        EmEventRecord got = r;
        if (check_event_access(&got) != 1) return 1;
        if (std::memcmp(&got, &r, sizeof got) != 0) return 2;
      }
      return 0;
    });
    EXPECT_EQ(rc, 0);
  }
}

TEST_F(EventFilter, AnUnreadableNameIsNobodysNamesake) {
  // A User with no password entry: its name cannot be had, so an event
  // about a user with an empty name must not pass as its own.
  int rc = testbed::as_user(520, 2, [] {
    EmEventRecord e = naming(4115, "");
    return check_event_access(&e);
  });
  EXPECT_EQ(rc, 0);
}

// Every row of the rule table, read by the filter as the row says: callers of
// each level, holding exactly the rights the row's event asks for or none.
namespace rules {
enum class RuleKind {
  kNone,
  kModule,
  kBayLocation,
  kBayPayload0,
  kBayPayload4,
  kInterconnectLocation,
  kInterconnectPayload0,
  kOwnRule,
};
struct Rule {
  int32_t first, last;
  int level;
  RuleKind kind;
  bool blank;
};
constexpr Rule kRules[] = {
#include "access/event_access_rules.inc"
};
}  // namespace rules

TEST_F(EventFilter, EveryRuleRowIsAppliedAsWritten) {
  using rules::RuleKind;
  // Bay 3, interconnect bay 2 and the module flag; or no line at all.
  root.write("/etc/bayconf", "600=" + std::to_string((1u << 2) | (1u << 17) | (1u << 24)) +
                                 " 0\n"
                                 "601=" +
                                 std::to_string((1u << 2) | (1u << 17) | (1u << 24)) +
                                 " 0\n"
                                 "602=" +
                                 std::to_string((1u << 2) | (1u << 17) | (1u << 24)) +
                                 " 0\n"
                                 "603=" +
                                 std::to_string((1u << 2) | (1u << 17) | (1u << 24)) + " 0\n");
  auto event_for = [](const rules::Rule& r, int32_t code) {
    EmEventRecord e = event(code);
    switch (r.kind) {
      case RuleKind::kBayLocation:
        e.location = 3;
        break;
      case RuleKind::kBayPayload0:
        e.payload[0] = 3;
        break;
      case RuleKind::kBayPayload4:
        e.payload[4] = 3;
        break;
      case RuleKind::kInterconnectLocation:
        e.location = 2;
        break;
      case RuleKind::kInterconnectPayload0:
        e.payload[0] = 2;
        break;
      default:
        break;
    }
    return e;
  };
  for (int level = 0; level <= 3; ++level) {
    for (bool granted : {true, false}) {
      SCOPED_TRACE(testing::Message() << "level " << level << (granted ? " granted" : " none"));
      uid_t uid = static_cast<uid_t>((granted ? 600 : 610) + level);
      int mismatches = testbed::as_user(uid, static_cast<gid_t>(level), [&] {
        int bad = 0;
        for (const auto& r : rules::kRules) {
          if (r.kind == RuleKind::kOwnRule) continue;
          int32_t code = r.first == INT32_MIN ? 12345 : r.first;
          for (int32_t c : {code, r.first == INT32_MIN ? code : r.last}) {
            EmEventRecord e = event_for(r, c);
            int got = check_event_access(&e);
            bool level_ok = level <= r.level;
            bool rights_ok = granted || r.kind == RuleKind::kNone;
            int want = level_ok && (rights_ok || r.blank) ? 1 : 0;
            if (got != want) {
              std::fprintf(stderr, "event %d: got %d, want %d\n", c, got, want);
              ++bad;
            }
          }
        }
        return bad > 100 ? 100 : bad;
      });
      EXPECT_EQ(mismatches, 0);
    }
  }
}

}  // namespace
