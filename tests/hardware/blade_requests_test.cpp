// Blade requests through the daemon stand-in, frame by frame: which node,
// code and payload every operation sends, what it asks first, what it makes
// of each answer, and who may call it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/daemon_codes.hpp"
#include "testbed/roles.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/core/stdout_capture.hpp"
#include "tests/support/byte_order.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/pattern.hpp"
#include "tests/support/ramdisk.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_network.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using testbed::Reply;
using Bytes = std::vector<uint8_t>;

// Results the library gives by itself. The statuses scripted into replies in these tests, such as
// 6 or 0x55, are kept different from them, so a check can tell a translated failure from a status
// passed through.
constexpr int kBadBay = 0xCCC1F;
constexpr int kNotPresent = 0xCCCB5;
constexpr int kInsufficient = 0xCCC08;
constexpr int kStandby = 0xCCC8B;
constexpr int kAuxiliary = 0xCCD54;
constexpr int kBay = 5;

// Uid 500 is the ordinary caller that as_level runs as, and uid 510 is the service account that
// the signature calls demand. Tests that switch to either uid depend on these entries.
const char* const kPasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "alice:x:500:0::/:/bin/sh\n"
    "qnmuser_:x:510:0::/:/bin/sh\n";

// Blade records are in the host's order.
using tests::host_u32;

using tests::pattern;

// One frame as the tests compare it.
struct Sent {
  std::string node;
  uint32_t code;
  Bytes payload;
  // Comparing the payload along with node and code means that a right code with a wrong argument
  // still fails.
  bool operator==(const Sent&) const = default;
};

// Lets a failed comparison print readable frames. Payloads above 16 bytes are cut to the first 16
// and followed by their full size, so an 81-byte payload does not flood the output.
std::ostream& operator<<(std::ostream& os, const Sent& s) {
  os << s.node << " " << s.code << " [";
  for (size_t i = 0; i < s.payload.size() && i < 16; ++i) os << (i ? " " : "") << int(s.payload[i]);
  if (s.payload.size() > 16) os << " ... " << s.payload.size() << " bytes";
  return os << "]";
}

// A request without arguments still carries one byte, 0xFF, while a command without arguments
// carries none. Tests that expect an argument pass the payload themselves.
Sent req(int bay, uint32_t code, Bytes payload = {0xFF}) {
  return {"/dev/bay_req_" + std::to_string(bay), code, std::move(payload)};
}
Sent cmd(int bay, uint32_t code, Bytes payload = {}) {
  return {"/dev/bay_cmd_" + std::to_string(bay), code, std::move(payload)};
}
Sent presence(int bay) { return req(bay, 273); }
Sent flag_word(int bay) { return req(bay, 302); }

// All 48 bays get nodes, because side bays such as 21 (5A) are asked about even though the
// enclosure has 16 slots.
testbed::DaemonOptions all_bays() {
  testbed::DaemonOptions o;
  o.bays = 48;
  return o;
}

// The member order matters: the snapshots and the daemon are both built on root, and since members
// are destroyed in reverse, the daemon goes before the root it works in.
struct BladeRequests : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
  testbed::Daemon daemon{root, all_bays()};

  // The default answers for the daemon's codes go in first. blade() and answer() then script over
  // them for one bay and code, and the latest script for a pair is the one that counts.
  void SetUp() override {
    root.write("/etc/passwd", kPasswd);
    chmod(root.path("/ramdisk").c_str(), 01777);  // reply FIFOs of callers of any uid
    snaps.publish();                              // 16 bays, module 1 active
    testbed::install_daemon_codes(daemon);
  }

  // A blade in the bay: its presence byte and flag word.
  void blade(int bay, uint8_t presence_byte = 3, uint32_t flags = 0xF) {
    // The defaults describe a healthy blade: presence 3 means present, and flags 0xF satisfy the
    // masks 3, 7 and 11 used by the protected reads. An empty bay is scripted as presence 2 with
    // flags 0.
    daemon.on("/dev/bay_req_" + std::to_string(bay), 273, Reply::with(0, {presence_byte}));
    daemon.on("/dev/bay_req_" + std::to_string(bay), 302, Reply::with(0, host_u32(flags)));
  }
  void answer(int bay, uint32_t code, Reply reply) {
    daemon.on("/dev/bay_req_" + std::to_string(bay), code, std::move(reply));
  }
  void answer_cmd(int bay, uint32_t code, Reply reply) {
    daemon.on("/dev/bay_cmd_" + std::to_string(bay), code, std::move(reply));
  }
  // The command node of the bay disappears, so commands to it fail.
  void break_command_node(int bay) {
    unlink(root.path("/dev/bay_cmd_" + std::to_string(bay)).c_str());
  }

  // Every frame once `expected` have arrived; each one matches the table.
  std::vector<Sent> sent(size_t expected) {
    // With no frames expected there is nothing to wait for, so a short sleep gives a stray frame
    // time to show up before the list is read.
    if (expected == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<Sent> out;
    for (const auto& f : daemon.wait_frames(expected, 3000)) {
      // Frames are checked against the code table here, so a test that uses sent() or
      // expect_sent() also covers the frame format without asking for it.
      EXPECT_EQ(testbed::check_daemon_frame(f), "");
      out.push_back({f.node, f.code, f.payload});
    }
    return out;
  }
  // The frames of each node come in order; across nodes a one-way command
  // may be read after a frame written later, so requests keep their order
  // among themselves and commands are compared node by node.
  void expect_sent(const std::vector<Sent>& expected) {
    // Two comparisons are needed. Grouping by node finds missing, extra or reordered frames on one
    // node, and the answered list fixes the order of requests across nodes. Clearing at the end
    // lets the next call list just the frames that follow.
    auto got = sent(expected.size());
    EXPECT_EQ(by_node(got), by_node(expected));
    EXPECT_EQ(answered(got), answered(expected));
    daemon.clear_frames();
  }
  static std::map<std::string, std::vector<Sent>> by_node(const std::vector<Sent>& frames) {
    std::map<std::string, std::vector<Sent>> out;
    for (const auto& f : frames) out[f.node].push_back(f);
    return out;
  }
  static std::vector<Sent> answered(const std::vector<Sent>& frames) {
    std::vector<Sent> out;
    for (const auto& f : frames) {
      const auto* row = testbed::find_daemon_code(f.node, f.code);
      // A code without a table row is kept, so an unknown request shows up as a difference instead
      // of being dropped.
      if (row == nullptr || !row->one_way()) out.push_back(f);
    }
    return out;
  }
  // fn in a child running as uid 500 with the group id as its level and the
  // right to bay 5 only.
  int as_level(gid_t level, const std::function<int()>& fn) {
    // 16 is 1 << 4, the bit at index 4, and a bay's index is its number minus one, so this grants
    // bay 5. The group id passed on is the caller's level, where a lower number means more rights.
    root.write("/etc/bayconf", "500=16 0\n");
    return testbed::as_user(500, level, fn);
  }
};

// ---- the wrappers ----

TEST_F(BladeRequests, WrappersAddressTheBayNodes) {
  Bytes record = pattern(64, 3);
  answer(7, 256, Reply::with(0, record));
  Bytes out(64);
  EXPECT_EQ(blade_request(7, 256, out.data(), 64), 0);
  EXPECT_EQ(out, record);
  Bytes ex(1796);
  // The second argument, 9, replaces the usual 0xFF byte as the payload, which is how a request
  // can name one part of a blade.
  EXPECT_EQ(blade_request_ex(12, 9, 514, ex.data(), 1796), 0);
  uint32_t action = 2;
  EXPECT_EQ(blade_command(33, 258, &action, 4), 0);
  expect_sent({req(7, 256), req(12, 514, {9}), cmd(33, 258, host_u32(2))});

  answer(7, 257, Reply::with_status(0x1234));
  Bytes info(3172);
  EXPECT_EQ(blade_request(7, 257, info.data(), 3172), 0x1234) << "status passes through";
  // With no daemon running, requests and commands both give -1, which differs from a reply that
  // carries a status.
  daemon.stop();
  EXPECT_EQ(blade_request(7, 256, out.data(), 64), -1);
  EXPECT_EQ(blade_command(7, 262, nullptr, 0), -1);
}

// ---- protected reads ----

enum class Needs { nothing, presence, flags };

// One row per read operation. size is the exact number of bytes the caller's buffer must hold,
// level is the highest group id still allowed, and needs names the question that has to be asked
// before the read itself.
struct ReadCase {
  const char* name;
  std::function<int(int bay, void* out)> call;
  uint32_t code;
  size_t size;
  gid_t level;
  Needs needs;
  uint32_t flag_mask;  // for Needs::flags
  int failure;         // 0: the status passes through
  Bytes payload = {0xFF};
};

// The lambdas adapt typed or extra parameters to one signature, so the tests below can treat the
// reads alike. Flag masks combine bits, for example 11 = 8 + 2 + 1. A new read operation added
// here is covered by the record, refusal and authorization tests together.
std::vector<ReadCase> read_cases() {
  return {
      {"get_blade_status", [](int b, void* o) { return get_blade_status(b, static_cast<BladeStatusRecord*>(o)); },
       256, 64, 2, Needs::nothing, 0, 0xCCC2F},
      {"get_blade_info", [](int b, void* o) { return get_blade_info(b, static_cast<BladeInfoRecord*>(o)); },
       257, 3172, 2, Needs::nothing, 0, 0xCCC2E},
      {"get_blade_ekey_info", get_blade_ekey_info, 270, 8026, 2, Needs::nothing, 0, 0},
      {"get_mezz_info_ex", [](int b, void* o) { return get_mezz_info_ex(b, 3, o); },
       514, 1796, 2, Needs::nothing, 0, 0, {3}},
      {"get_blade_dimm_info", get_blade_dimm_info, 290, 1800, 2, Needs::flags, 3, 0},
      {"get_blade_cpu_info", get_blade_cpu_info, 301, 1096, 2, Needs::presence, 0, 0},
      {"get_blade_mezz_info", get_blade_mezz_info, 282, 2336, 2, Needs::flags, 3, 0},
      {"get_blade_dimm_errors", get_blade_dimm_errors, 303, 9996, 2, Needs::flags, 7, 0},
      {"get_blade_poh", [](int b, void* o) { return get_blade_poh(b, static_cast<uint32_t*>(o)); },
       311, 4, 2, Needs::nothing, 0, 0},
      {"get_blade_mp_info", [](int b, void* o) { return get_blade_mp_info(b, static_cast<BladeMpInfoRecord*>(o)); },
       268, 1964, 2, Needs::presence, 0, 0},
      {"get_blade_clp_status", get_blade_clp_status, 275, 14616, 1, Needs::presence, 0, 0xCCCB9},
      {"get_blade_mezz_fru_size", get_blade_mezz_fru_size, 284, 108, 1, Needs::presence, 0, 0xCCD50},
      {"get_blade_cna_info", get_blade_cna_info, 283, 13888, 1, Needs::presence, 0, 0xCCD4F},
      {"get_blade_esi", [](int b, void* o) { return get_blade_esi(b, static_cast<char*>(o)); },
       296, 81, 0, Needs::flags, 11, 0},
  };
}

// What the operation hands back of a record the daemon sent.
Bytes as_returned(const ReadCase& c, Bytes record) {
  // Bytes 1836 to 1963, the last 128 of the record, come back as zero although the daemon sent a
  // pattern there, so the daemon's own text must not reach the caller.
  if (c.code == 268) std::fill(record.begin() + 1836, record.end(), 0);  // host name: the library's
  if (c.code == 296) record[80] = 0;                                      // the ESI text ends in the field
  return record;
}

// The question that precedes the read, as a frame list to put in front of it. A read that needs
// nothing goes out without asking whether a blade is there.
std::vector<Sent> checks_of(const ReadCase& c, int bay) {
  if (c.needs == Needs::presence) return {presence(bay)};
  if (c.needs == Needs::flags) return {flag_word(bay)};
  return {};
}

TEST_F(BladeRequests, ReadsSendTheirCodeAndCopyTheRecord) {
  for (const auto& c : read_cases()) {
    SCOPED_TRACE(c.name);
    blade(kBay);
    // The pattern is seeded with the low byte of the code, so 256 gives seed 0 and 257 gives seed
    // 1. A record delivered for the wrong code would therefore not match.
    Bytes record = pattern(c.size, static_cast<uint8_t>(c.code));
    answer(kBay, c.code, Reply::with(0, record));
    // The extra byte holds 0xEE as a guard: a copy running one byte past the record would change
    // it.
    Bytes out(c.size + 1, 0xEE);
    EXPECT_EQ(c.call(kBay, out.data()), 0);
    EXPECT_EQ(Bytes(out.begin(), out.end() - 1), as_returned(c, record));
    EXPECT_EQ(out.back(), 0xEE) << "nothing beyond the record";
    auto expected = checks_of(c, kBay);
    expected.push_back(req(kBay, c.code, c.payload));
    expect_sent(expected);

    answer(kBay, c.code, Reply::with_status(0x55));
    // Some reads replace a bad status with a code of their own, while the others hand 0x55 to the
    // caller unchanged. Callers can rely on either behaviour, so the table fixes which applies.
    EXPECT_EQ(c.call(kBay, out.data()), c.failure ? c.failure : 0x55);
    daemon.clear_frames();
  }
}

TEST_F(BladeRequests, ReadsRefuseBadBaysAndMissingBlades) {
  for (const auto& c : read_cases()) {
    SCOPED_TRACE(c.name);
    Bytes out(c.size);
    for (int bay : {0, 49, -3}) EXPECT_EQ(c.call(bay, out.data()), kBadBay) << bay;
    // The bay number is checked before anything is sent, so three refused calls leave no frame at
    // all.
    expect_sent({});
    if (c.needs == Needs::nothing) continue;
    // Both answers are scripted because some reads ask for presence and others for the flag word.
    // After the refusal, the question must be the last thing sent, with no read following it.
    blade(kBay, 2, 0);  // empty bay: presence 2, no flags
    EXPECT_EQ(c.call(kBay, out.data()), kNotPresent);
    expect_sent(checks_of(c, kBay));
    if (c.needs == Needs::presence) {
      answer(kBay, 273, Reply::with_status(6));
      EXPECT_EQ(c.call(kBay, out.data()), 6) << "a failed presence request is returned";
      daemon.clear_frames();
    }
  }
}

// Two limits are tested apart. Bay 6 holds a healthy blade but is refused because the caller's
// rights cover bay 5 alone, and one level higher even bay 5 is refused. The numbers 10, 11 and 12
// tell which step failed inside the child.
TEST_F(BladeRequests, ReadsAuthorizeThisBayAtTheirLevel) {
  blade(kBay);
  blade(6);
  for (const auto& c : read_cases()) {
    SCOPED_TRACE(c.name);
    int rc = as_level(c.level, [&] {
      Bytes out(c.size);
      if (c.call(kBay, out.data()) != 0) return 10;
      if (c.call(6, out.data()) != kInsufficient) return 11;
      return 0;
    });
    EXPECT_EQ(rc, 0);
    rc = as_level(c.level + 1, [&] {
      Bytes out(c.size);
      return c.call(kBay, out.data()) == kInsufficient ? 0 : 12;
    });
    EXPECT_EQ(rc, 0);
  }
  // The allowed calls above have sent frames. They must be dropped, because the check below claims
  // that a standby module sends nothing.
  daemon.clear_frames();
  EXPECT_EQ(testbed::in_role(snaps, EM_ROLE_STANDBY, [] {
              BladeStatusRecord s;
              return get_blade_status(kBay, &s) == kStandby ? 0 : 10;
            }),
            0)
      << "active module only";
  expect_sent({});
}

// ---- protected commands ----

struct CommandCase {
  const char* name;
  std::function<int(int bay)> call;
  uint32_t code;
  Bytes payload;
  gid_t level;
  std::vector<uint32_t> asks;  // requests made before the command
  int failure;                 // 0: a status-only reply passes through
};

// Code 273 stands twice for set_blade_uid because the auxiliary question, 304, asks for presence
// again by itself. The power commands check the flag word first and then go through the same pair.
// The value 0x01020304 has four different bytes, so a swapped byte order would be noticed.
std::vector<CommandCase> command_cases() {
  return {
      {"set_blade_uid", [](int b) { return set_blade_uid(b, 1); }, 260, host_u32(1), 2, {273, 273, 304}, 0xCCC27},
      {"set_blade_power", [](int b) { return set_blade_power(b, 2); }, 258, host_u32(2), 1, {302, 273, 304}, 0xCCC2A},
      {"set_blade_power_no_syslog", [](int b) { return set_blade_power_no_syslog(b, 3); }, 258, host_u32(3), 1,
       {302, 273, 304}, 0xCCC2A},
      {"generate_nmi", generate_nmi, 262, {}, 1, {273}, 0xCCC26},
      {"warm_reset", warm_reset, 272, {}, 1, {273}, 0xCCC7C},
      {"blade_ipmi_reset", [](int b) { return blade_ipmi_reset(b, 0x01020304); }, 322, host_u32(0x01020304), 1,
       {273}, 0},
      {"set_blade_esi_rx_end", [](int b) { return set_blade_esi_rx_end(b, 77); }, 297, host_u32(77), 0, {302}, 0},
      {"set_blade_esi", [](int b) { return set_blade_esi(b, "esi text"); }, 298,
       [] { Bytes p(81, 0); std::memcpy(p.data(), "esi text", 8); return p; }(), 0, {302}, 0},
  };
}

std::vector<Sent> asks_of(const CommandCase& c, int bay) {
  std::vector<Sent> out;
  for (uint32_t code : c.asks) out.push_back(req(bay, code));
  return out;
}

TEST_F(BladeRequests, CommandsSendTheirPayloadAfterTheirChecks) {
  for (const auto& c : command_cases()) {
    SCOPED_TRACE(c.name);
    blade(kBay);
    EXPECT_EQ(c.call(kBay), 0);
    auto expected = asks_of(c, kBay);
    expected.push_back(cmd(kBay, c.code, c.payload));
    expect_sent(expected);
    // These refusals must send nothing. The list compared a few lines below would show a stray
    // frame, as frames are not cleared in between.
    for (int bay : {0, 49}) EXPECT_EQ(c.call(bay), kBadBay);
    blade(kBay, 2, 0);
    EXPECT_EQ(c.call(kBay), kNotPresent);
    // An empty bay ends the call at the first question, so neither the later questions nor the
    // command may appear.
    expect_sent({req(kBay, c.asks[0])});
  }
}

TEST_F(BladeRequests, FailedCommandsGiveTheirCode) {
  for (const auto& c : command_cases()) {
    SCOPED_TRACE(c.name);
    blade(kBay);
    // A command with a failure code of its own hides the daemon's status, so this part covers just
    // those that pass it through.
    if (c.failure == 0) {
      answer_cmd(kBay, c.code, Reply::header_only(7));
      EXPECT_EQ(c.call(kBay), 7) << "the status of a status-only reply";
    }
  }
  // Removed after the first loop, which still needs the node. The request node stays, so the
  // checks keep passing and the failure comes from the command alone.
  break_command_node(kBay);
  for (const auto& c : command_cases()) {
    SCOPED_TRACE(c.name);
    // Without a code of its own a command gives -1 here, since there is no reply whose status
    // could be returned.
    EXPECT_EQ(c.call(kBay), c.failure ? c.failure : -1);
  }
}

TEST_F(BladeRequests, CommandsAuthorizeAtTheirLevel) {
  // Scripted once for the whole loop, because answers stay in force until replaced.
  blade(kBay);
  for (const auto& c : command_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(as_level(c.level, [&] { return c.call(kBay) == 0 ? 0 : 10; }), 0);
    EXPECT_EQ(as_level(c.level + 1, [&] { return c.call(kBay) == kInsufficient ? 0 : 10; }), 0);
  }
}

// The auxiliary check ends power and light commands; a failed question is a
// failure, not a silent success.
TEST_F(BladeRequests, AuxiliaryBladesRefuseLightAndPower) {
  blade(kBay);
  // A nonzero word for code 304 marks the blade as auxiliary, and both commands stop there with
  // the same result.
  answer(kBay, 304, Reply::with(0, host_u32(1)));
  EXPECT_EQ(set_blade_uid(kBay, 1), kAuxiliary);
  EXPECT_EQ(set_blade_power(kBay, 0), kAuxiliary);
  answer(kBay, 304, Reply::with_status(9));
  EXPECT_EQ(set_blade_uid(kBay, 1), 9);
  EXPECT_EQ(set_blade_power_no_syslog(kBay, 0), 9);
  // Four calls with three questions each make the 12 frames awaited. Had a command followed one of
  // them, its node would appear here.
  for (const auto& f : sent(12)) EXPECT_NE(f.node, "/dev/bay_cmd_5") << "nothing sent";
}

// Actions 0 to 3 each have a fixed audit text that names the bay and the caller. Action 7 has
// none, yet it is sent like the others, so the missing line does not mean that the command was
// held back.
TEST_F(BladeRequests, PowerButtonAuditLines) {
  struct Case {
    uint32_t action;
    const char* line;  // nullptr: no line
  } cases[] = {
      {0, "Momentary Press virtual command enacted on blade 5 by user at the Pelora Display."},
      {1, "Press and Hold virtual command enacted on blade 5 by user at the Pelora Display."},
      {2, "Cold Boot virtual command enacted on blade 5 by user at the Pelora Display."},
      {3, "Reboot virtual command enacted on blade 5 by user at the Pelora Display."},
      {7, nullptr},
  };
  testbed::SyslogReader log(root);
  blade(kBay);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(set_blade_power(kBay, c.action), 0);
    auto lines = log.messages(200);
    if (c.line) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], c.line);
    } else {
      EXPECT_TRUE(lines.empty());
    }
    // Three questions and one command. The questions are answered before the command is written,
    // so the command has to be the last frame.
    auto frames = sent(4);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), cmd(kBay, 258, host_u32(c.action))) << "sent whatever the action";
    daemon.clear_frames();
  }
  // The line is written when the command fails too; the quiet form writes none.
  blade(17);
  // With the node gone the command fails, but the audit line was still logged. Bay 17 also shows
  // that the text uses the printed label, 1A, and not the number.
  break_command_node(17);
  EXPECT_EQ(set_blade_power(17, 1), 0xCCC2A);
  auto line = log.next(1000);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(testbed::SyslogReader::message_of(*line),
            "Press and Hold virtual command enacted on blade 1A by user at the Pelora Display.");
  // The low three bits of a syslog priority are the severity, and 6 is informational.
  EXPECT_EQ(testbed::SyslogReader::priority_of(*line) & 7, 6);
  EXPECT_EQ(set_blade_power_no_syslog(kBay, 1), 0);
  EXPECT_TRUE(log.messages(200).empty());
}

// ---- signatures: the interconnect-manager service account ----

TEST_F(BladeRequests, SignaturesBelongToTheServiceAccount) {
  // The service account gets the same right to bay 5 that as_level gives uid 500, so what
  // separates the two is the account and not the bay.
  root.write("/etc/bayconf", "510=16 0\n");
  blade(kBay);
  Bytes record = pattern(16, 1);
  answer(kBay, 277, Reply::with(0, record));
  const uint8_t mezz[5] = {1, 2, 3, 4, 5};
  // Runs at level 0, the strictest these calls ask for. The distinct return values name the call
  // that failed, since the child cannot report through the usual checks.
  int rc = testbed::as_user(510, 0, [&] {
    Bytes out(16);
    if (get_blade_signatures(kBay, out.data()) != 0 || out != record) return 10;
    if (clear_blade_signature(kBay) != 0) return 11;
    if (set_blade_signature(kBay, 1) != 0) return 12;
    if (set_blade_mezz_clp_strings(kBay, mezz, sizeof mezz) != 0) return 13;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  expect_sent({presence(kBay), req(kBay, 277), presence(kBay), cmd(kBay, 276), presence(kBay),
               cmd(kBay, 278, {1}), presence(kBay), cmd(kBay, 279, {1, 2, 3, 4, 5})});
  // Anyone else, root included, is refused after the gate.
  Bytes out(16);
  EXPECT_EQ(get_blade_signatures(kBay, out.data()), kInsufficient);
  EXPECT_EQ(clear_blade_signature(kBay), kInsufficient);
  EXPECT_EQ(set_blade_signature(kBay, 2), kInsufficient);
  EXPECT_EQ(set_blade_mezz_clp_strings(kBay, mezz, 5), kInsufficient);
  // The bay number is judged before the account, so even a caller who would be refused gets the
  // bad-bay code for bay 0.
  EXPECT_EQ(get_blade_signatures(0, out.data()), kBadBay);
  expect_sent({});
  // Reading at level 1, changing at level 0.
  rc = testbed::as_user(510, 1, [&] {
    if (get_blade_signatures(kBay, out.data()) != 0) return 10;
    if (clear_blade_signature(kBay) != kInsufficient) return 11;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(BladeRequests, SignaturesOnAnEmptyBay) {
  root.write("/etc/bayconf", "510=16 0\n");
  blade(kBay, 2, 0);
  int rc = testbed::as_user(510, 0, [] {
    // Value 2 goes out without a presence question, unlike value 1, which asks and is refused on
    // an empty bay. Clearing does ask but sends its command anyway. The expected frames below show
    // this order.
    if (set_blade_signature(kBay, 2) != 0) return 10;
    if (set_blade_signature(kBay, 1) != kNotPresent) return 11;
    if (clear_blade_signature(kBay) != 0) return 12;  // asked, not refused
    Bytes out(16);
    if (get_blade_signatures(kBay, out.data()) != kNotPresent) return 13;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  expect_sent({cmd(kBay, 278, {2}), presence(kBay), presence(kBay), cmd(kBay, 276),
               presence(kBay)});
  answer(kBay, 273, Reply::with_status(4));
  // Clearing tolerates an empty bay but not an unanswered question: the failed status, 4, is
  // returned to the caller.
  EXPECT_EQ(testbed::as_user(510, 0, [] { return clear_blade_signature(kBay); }), 4);
  break_command_node(kBay);
  blade(kBay);
  rc = testbed::as_user(510, 0, [] {
    // The blade is present again and just the command node is missing, so these are the codes for
    // a failed send. Setting and clearing have their own, while the string command gives a plain
    // -1.
    if (set_blade_signature(kBay, 2) != 0xCCCBD) return 10;
    if (clear_blade_signature(kBay) != 0xCCCBC) return 11;
    if (set_blade_mezz_clp_strings(kBay, "x", 1) != -1) return 12;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// ---- e-fuse reset ----

TEST_F(BladeRequests, EfuseResetOfOneBay) {
  // Each row scripts the daemon, calls the reset once and compares the full conversation. A
  // present bay costs one presence request, then the MMP question, which repeats presence before
  // 309, and unless single is set, the partition size, which repeats it before 320. Reset commands
  // carry code 280. A partition size of 0 sends no reset and still counts as success.
  struct Case {
    const char* name;
    std::function<void()> script;
    int single;
    int result;
    std::vector<Sent> frames;
  } cases[] = {
      {"present, not a partition",
       [&] { blade(kBay); },
       0, 0, {presence(kBay), presence(kBay), req(kBay, 309), cmd(kBay, 280)}},
      {"empty bay, side A present: the bay itself is reset",
       [&] { blade(kBay, 2); blade(21); },
       0, 0, {presence(kBay), presence(21), cmd(kBay, 280)}},
      {"neither bay nor side A",
       [&] { blade(kBay, 2); blade(21, 2); },
       0, kNotPresent, {presence(kBay), presence(21)}},
      {"a failed presence request",
       [&] { answer(kBay, 273, Reply::with_status(3)); },
       0, 3, {presence(kBay)}},
      {"a failed MMP question is returned",
       [&] { blade(kBay); answer(kBay, 309, Reply::with_status(8)); },
       0, 8, {presence(kBay), presence(kBay), req(kBay, 309)}},
      {"a failed partition size is returned",
       [&] { blade(kBay); answer(kBay, 309, Reply::with(0, host_u32(1))); answer(kBay, 320, Reply::with_status(9)); },
       0, 9, {presence(kBay), presence(kBay), req(kBay, 309), presence(kBay), req(kBay, 320)}},
      {"an MMP blade, single bay",
       [&] { blade(kBay); answer(kBay, 309, Reply::with(0, host_u32(1))); },
       1, 0, {presence(kBay), presence(kBay), req(kBay, 309), cmd(kBay, 280)}},
      {"an MMP blade of an empty partition",
       [&] { blade(kBay); answer(kBay, 309, Reply::with(0, host_u32(1))); answer(kBay, 320, Reply::with(0, host_u32(0))); },
       0, 0, {presence(kBay), presence(kBay), req(kBay, 309), presence(kBay), req(kBay, 320)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers of the row before would otherwise stay in force, such as a blade in bay 21. The
    // default codes go with the script, so they have to be installed again.
    daemon.reset_script();
    testbed::install_daemon_codes(daemon);
    c.script();
    EXPECT_EQ(reset_blade_efuse(kBay, c.single), c.result);
    expect_sent(c.frames);
  }
  daemon.reset_script();
  testbed::install_daemon_codes(daemon);
  // An empty side bay is asked about its own bay + 16, which past bay 48 is
  // no bay at all.
  blade(20, 2);
  blade(36, 2);
  EXPECT_EQ(reset_blade_efuse(20, 0), kNotPresent);
  expect_sent({presence(20), presence(36)});
  // Bay 40 would need 40 + 16 = 56, so the call ends with the bad-bay code after one question. For
  // bay 20 the partner is 36, a real bay that is empty as well.
  blade(40, 2);
  EXPECT_EQ(reset_blade_efuse(40, 0), kBadBay);
  expect_sent({presence(40)});
  blade(kBay);
  break_command_node(kBay);
  EXPECT_EQ(reset_blade_efuse(kBay, 1), 0xCCCD7);
  EXPECT_EQ(reset_blade_efuse(0, 1), kBadBay);
  EXPECT_EQ(as_level(1, [] { return reset_blade_efuse(kBay, 1) == kInsufficient ? 0 : 10; }), 0);
}

// A partition is reset from its last bay down, ten seconds apart.
TEST_F(BladeRequests, EfuseResetOfAPartition) {
  blade(kBay);
  answer(kBay, 309, Reply::with(0, host_u32(1)));
  // A size of 3 starting at bay 5 covers bays 5, 6 and 7. Bays 6 and 7 get no question of their
  // own, so they need no scripted blade here.
  answer(kBay, 320, Reply::with(0, host_u32(3)));
  // Pauses are recorded instead of being waited out. Three bays have two gaps between them, which
  // gives the two entries of 10000 checked below.
  root.instant_clock();
  EXPECT_EQ(reset_blade_efuse(kBay, 0), 0);
  EXPECT_EQ(root.pauses(), (std::vector<long long>{10000, 10000})) << "ten seconds between bays";
  // In the order sent: the daemon reads different nodes in an order of its own.
  std::map<uint32_t, int> reset_by_sequence;
  // Eight frames are five questions and three commands. Keying a sorted map by sequence number
  // restores the order of sending, whatever order the frames were read in.
  for (const auto& f : daemon.wait_frames(8))
    if (f.code == 280) reset_by_sequence[f.sequence] = f.bay;
  std::vector<int> reset;
  for (const auto& [sequence, bay] : reset_by_sequence) reset.push_back(bay);
  EXPECT_EQ(reset, (std::vector<int>{7, 6, kBay})) << "from the last bay down";
  expect_sent({presence(kBay), presence(kBay), req(kBay, 309), presence(kBay), req(kBay, 320),
               cmd(7, 280), cmd(6, 280), cmd(kBay, 280)});
  // The first failure ends the run.
  break_command_node(7);
  // Bay 7 comes first in the run, so its missing node fails the call at once.
  EXPECT_EQ(reset_blade_efuse(kBay, 0), 0xCCCD7);
}

// ---- flags, presence and the predicates ----

TEST_F(BladeRequests, RequiredFlags) {
  // The lowest required bit that is missing decides the result: bit 1 means no blade, 2 gives
  // 0xCCCBE, 4 gives 0xCCCBF and 8 gives 0xCCCDD. With mask 7 and flags 5, bit 2 is missing, hence
  // 0xCCCBE. With mask 3 and flags 0, two bits are missing and bit 1 wins. A missing bit without a
  // code, such as 16, gives -1.
  struct Case {
    uint32_t mask, flags;
    int result;
  } cases[] = {
      {1, 1, 0},           {1, 0, kNotPresent}, {3, 3, 0},      {3, 1, 0xCCCBE},
      {3, 0, kNotPresent}, {3, 2, kNotPresent}, {7, 7, 0},      {7, 3, 0xCCCBF},
      {7, 5, 0xCCCBE},     {11, 0xB, 0},        {11, 3, 0xCCCDD}, {11, 7, 0xCCCDD},
      {4, 0, 0xCCCBF},     {8, 8, 0},           {2, 2, 0},      {16, 0, -1},
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mask " << c.mask << " flags " << c.flags);
    answer(kBay, 302, Reply::with(0, host_u32(c.flags)));
    uint32_t flags = 0xDEAD;
    EXPECT_EQ(_require_flags(kBay, c.mask, &flags), c.result);
    // The flag word is handed back even when the requirement fails, so a caller can look at what
    // was there.
    EXPECT_EQ(flags, c.flags);
  }
  answer(kBay, 302, Reply::with_status(4));
  uint32_t flags = 0xDEAD;
  EXPECT_EQ(_require_flags(kBay, 1, &flags), 4);
  EXPECT_EQ(flags, 0xDEADu) << "untouched on failure";
  EXPECT_EQ(_require_flags(49, 1, nullptr), kBadBay);
}

TEST_F(BladeRequests, PresenceAndUnauthorizedWords) {
  // Presence byte 3 alone counts as present. A failed reply and a bad bay both set the word to 0
  // instead of leaving the earlier 7, so a caller who ignores the result sees no blade.
  struct Case {
    Reply reply;
    int result;
    uint32_t present;
  } cases[] = {
      {Reply::with(0, {3}), 0, 1},
      {Reply::with(0, {2}), 0, 0},
      {Reply::with(0, {4}), 0, 0},
      {Reply::with(5, {3}), 5, 0},
  };
  for (const auto& c : cases) {
    answer(kBay, 273, c.reply);
    uint32_t present = 7;
    EXPECT_EQ(blade_present(kBay, &present), c.result);
    EXPECT_EQ(present, c.present);
  }
  uint32_t present = 7;
  EXPECT_EQ(blade_present(0, &present), kBadBay);
  EXPECT_EQ(present, 0u);
  daemon.clear_frames();

  answer(kBay, 302, Reply::with(0, host_u32(0x0B)));
  answer(kBay, 312, Reply::with(0, host_u32(250)));
  answer(kBay, 295, Reply::with(0, host_u32(0x00522015)));
  answer(kBay, 300, Reply::with(0, pattern(8, 1)));
  uint32_t word = 0;
  EXPECT_EQ(get_blade_flags(kBay, &word), 0);
  EXPECT_EQ(word, 0x0Bu);
  EXPECT_EQ(get_blade_power_usage(kBay, &word), 0);
  EXPECT_EQ(word, 250u);
  EXPECT_EQ(get_blade_devid(kBay, &word), 0);
  EXPECT_EQ(word, 0x00522015u);
  uint8_t short_info[8] = {};
  EXPECT_EQ(get_noauth_blade_info(kBay, short_info), 0);
  EXPECT_EQ(Bytes(short_info, short_info + 8), pattern(8, 1));
  // Four calls make four frames: none of these reads asks for presence or flags first, so they say
  // nothing about whether the bay is occupied.
  expect_sent({flag_word(kBay), req(kBay, 312), req(kBay, 295), req(kBay, 300)});
  EXPECT_EQ(get_blade_flags(49, &word), kBadBay);
  EXPECT_EQ(get_blade_power_usage(0, &word), kBadBay);
  EXPECT_EQ(get_blade_devid(60, &word), -1) << "not validated: the node is missing";
  answer(kBay, 300, Reply::with_status(3));
  // The short record replaces the status 3 with its own code, the same one get_blade_info uses.
  EXPECT_EQ(get_noauth_blade_info(kBay, short_info), 0xCCC2E);
}

// These functions share one shape: ask for presence, ask their own code, and copy the word on
// success. The word is passed on as it came, so a caller of a yes-or-no question must test for
// nonzero and not for 1.
TEST_F(BladeRequests, PredicatesAskPresenceFirst) {
  struct Case {
    const char* name;
    int (*fn)(int, uint32_t*);
    uint32_t code;
  } cases[] = {
      {"is_blade_svb", is_blade_svb, 288},
      {"is_blade_torvin_svb", is_blade_torvin_svb, 289},
      {"is_blade_qrx_svb", is_blade_qrx_svb, 291},
      {"is_blade_jox_auxiliary", is_blade_jox_auxiliary, 304},
      {"is_blade_conjoinable", is_blade_conjoinable, 305},
      {"is_blade_jox_mmp", is_blade_jox_mmp, 309},
      {"get_blade_jox_size", get_blade_jox_size, 310},
      {"is_blade_jox_dmp", is_blade_jox_dmp, 313},
      {"get_blade_kpart_size", get_blade_kpart_size, 320},
      {"get_blade_mmp", get_blade_mmp, 321},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    blade(kBay);
    // Three times the code is a different value in each row, for example 288 * 3 = 864, so a word
    // taken from another answer would be noticed.
    answer(kBay, c.code, Reply::with(0, host_u32(c.code * 3)));
    uint32_t out = 0;
    EXPECT_EQ(c.fn(kBay, &out), 0);
    EXPECT_EQ(out, c.code * 3);
    // The failed reply carries the word 1 as well, which must not replace the caller's 42.
    answer(kBay, c.code, Reply::with(6, host_u32(1)));
    out = 42;
    EXPECT_EQ(c.fn(kBay, &out), 6);
    EXPECT_EQ(out, 42u) << "kept on failure";
    expect_sent({presence(kBay), req(kBay, c.code), presence(kBay), req(kBay, c.code)});
    // Presence 4 is neither empty nor present, and it is refused in the same way as an empty bay.
    blade(kBay, 4);
    EXPECT_EQ(c.fn(kBay, &out), kNotPresent);
    EXPECT_EQ(c.fn(0, &out), kBadBay);
    expect_sent({presence(kBay)});
  }
}

TEST_F(BladeRequests, DeviceIdKinds) {
  // The whole word has to match. The rows that mix the halves of the two known ids, or change one
  // higher digit, belong to neither kind.
  struct Case {
    uint32_t id;
    int telco, kv12t;
  } cases[] = {{0x00522015, 1, 0}, {0x00512014, 0, 1}, {0x00522014, 0, 0},
               {0x00512015, 0, 0}, {0x01522015, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_amc_telco_blade(c.id), c.telco) << std::hex << c.id;
    EXPECT_EQ(is_kv12t_blade(c.id), c.kv12t) << std::hex << c.id;
  }
  EXPECT_EQ(set_blade_power_mode(), 0);
}

// ---- events ----

TEST_F(BladeRequests, BladeEventsCarryTheStatusRecord) {
  Bytes status = pattern(64, 9);
  // The event needs the blade's status first: that record is requested, then appended to the event
  // sent to the enclosure's command node.
  answer(kBay, 256, Reply::with(0, status));
  daemon.on("/dev/enc_cmd", 12, Reply::no_reply());
  EXPECT_EQ(generate_blade_event(kBay, 259), 0);
  auto frames = daemon.wait_frames(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].code, 256u);
  ASSERT_EQ(frames[1].node, "/dev/enc_cmd");
  // A 48-byte header is followed by the 64-byte status record, 112 bytes in all. The first header
  // word repeats that total, and the next two hold the event code and the bay.
  ASSERT_EQ(frames[1].payload.size(), 48u + 64);
  const uint8_t* event = frames[1].payload.data();
  int32_t words[3];
  std::memcpy(words, event, sizeof words);
  EXPECT_EQ(words[0], 48 + 64);
  EXPECT_EQ(words[1], 259);
  EXPECT_EQ(words[2], kBay);
  EXPECT_EQ(Bytes(event + 48, event + 112), status);
  daemon.clear_frames();

  // Only the blade-status family; the status read authorizes at level 2.
  for (int code : {255, 265, 272, 4115, 7, 0, -1}) EXPECT_EQ(generate_blade_event(kBay, code), kInsufficient);
  // 256 and 264 are the two ends of the accepted range, while their neighbours 255 and 265 were
  // refused above.
  EXPECT_EQ(generate_blade_event(kBay, 256), 0);
  EXPECT_EQ(generate_blade_event(kBay, 264), 0);
  answer(kBay, 256, Reply::with_status(1));
  // A failed status read ends the call with that read's own code, because there would be no record
  // to put in the event.
  EXPECT_EQ(generate_blade_event(kBay, 256), 0xCCC2F);
  EXPECT_EQ(generate_blade_event(0, 256), kBadBay);
  EXPECT_EQ(as_level(3, [] { return generate_blade_event(kBay, 256) == kInsufficient ? 0 : 10; }), 0);
}

// ---- serial numbers ----

Bytes serial_payload(uint32_t op, uint32_t bay, const char* text) {
  Bytes p(36, 0);
  std::memcpy(p.data(), &op, 4);
  std::memcpy(p.data() + 4, &bay, 4);
  if (text) std::memcpy(p.data() + 8, text, std::strlen(text));
  return p;
}

// Builds the answer in the same 36 bytes, with a signed status at offset 32. The text is limited
// to 24 bytes because a longer one would run into the status.
Bytes serial_reply(const char* text, int32_t status) {
  Bytes r(36, 0);
  std::memcpy(r.data() + 8, text, std::min<size_t>(std::strlen(text), 24));
  std::memcpy(r.data() + 32, &status, 4);
  return r;
}

TEST_F(BladeRequests, SerialNumberRequests) {
  blade(kBay);
  daemon.on("/dev/enc_req", 370, Reply::with(0, serial_reply("", 1)));
  EXPECT_EQ(set_blade_serial_no(kBay, "ABCDE12345"), 0);
  expect_sent({presence(kBay), {"/dev/enc_req", 370, serial_payload(1, kBay, "ABCDE12345")}});

  daemon.on("/dev/enc_req", 370, Reply::with(0, serial_reply("SERIAL6789XYZ", 2)));
  char out[BLADE_SERIAL_NO_SIZE];
  // Filling the buffer first proves that the function writes the terminating zero itself.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(get_blade_serial_no(kBay, out), 0);
  EXPECT_STREQ(out, "SERIAL6789") << "ten characters kept";
  expect_sent({presence(kBay), {"/dev/enc_req", 370, serial_payload(0, kBay, nullptr)}});

  // Texts other than exactly ten printable characters never reach the daemon.
  struct Bad {
    const char* text;
    int result;
  } bad[] = {{"ABCDE1234", 0xCCC19}, {"ABCDE123456", 0xCCC1A}, {"ABCDE\t2345", 0xCCC18},
             {nullptr, 0xCCC21}};
  // The text is checked before presence is asked, with separate codes for too short, too long,
  // unprintable and null.
  for (const auto& b : bad) EXPECT_EQ(set_blade_serial_no(kBay, b.text), b.result);
  expect_sent({});
  blade(kBay, 2);
  EXPECT_EQ(set_blade_serial_no(kBay, "ABCDE12345"), kNotPresent);
  EXPECT_EQ(get_blade_serial_no(kBay, out), kNotPresent);
  EXPECT_EQ(as_level(1, [] { return set_blade_serial_no(kBay, "ABCDE12345") == kInsufficient ? 0 : 10; }),
            0);
}

TEST_F(BladeRequests, SerialNumberAnswers) {
  // The status inside the record decides, not the reply header. Positive values such as 1 and 77
  // mean success, certain negative ones have their own code, and 0 or an unlisted value gives -1.
  // Reading and writing share this mapping, and a failed read leaves the caller's buffer alone.
  struct Case {
    int32_t status;
    int result;
  } cases[] = {{1, 0},          {77, 0},          {0, -1},          {-1, 0xCCCED},
               {-2, 0xCCCEE},   {-3, 0xCCCEF},    {-4, -1},         {-5, 0xCCCF1},
               {-8, 0xCCCF2},   {-10, 0xCCCF0},   {-11, 0xCCD2E},   {-12, -1}};
  blade(kBay);
  for (const auto& c : cases) {
    daemon.on("/dev/enc_req", 370, Reply::with(0, serial_reply("0123456789", c.status)));
    char out[BLADE_SERIAL_NO_SIZE] = "unchanged";
    EXPECT_EQ(set_blade_serial_no(kBay, "ABCDE12345"), c.result) << c.status;
    EXPECT_EQ(get_blade_serial_no(kBay, out), c.result) << c.status;
    EXPECT_STREQ(out, c.result == 0 ? "0123456789" : "unchanged");
  }
  // A nonzero header status wins over the 1 stored in the record. A damaged reply is not
  // interpreted at all and gives -1.
  daemon.on("/dev/enc_req", 370, Reply::with(6, serial_reply("", 1)));
  EXPECT_EQ(set_blade_serial_no(kBay, "ABCDE12345"), 6) << "the reply status as it is";
  daemon.on("/dev/enc_req", 370, Reply::with(0, serial_reply("", 1)).corrupt_checksum());
  EXPECT_EQ(set_blade_serial_no(kBay, "ABCDE12345"), -1);
}

TEST_F(BladeRequests, UpgradeStatusTexts) {
  // The status is passed without its sign: 2 gives the code that -2 gives above, and 10 the one
  // for -10. The second argument decides whether a hint is printed as well.
  std::string out = testing_support::capture_stdout([] { EXPECT_EQ(upgradeStatusToError(2, 1), 0xCCCEE); });
  EXPECT_EQ(out, "\nPower off (or remove) partner blade.\n");
  out = testing_support::capture_stdout([] { EXPECT_EQ(upgradeStatusToError(10, 0), 0xCCCF0); });
  EXPECT_EQ(out, "");
}

// ---- ESI and system CLP lines (qrx servers) ----

TEST_F(BladeRequests, EsiArguments) {
  blade(kBay);
  EXPECT_EQ(get_blade_esi(kBay, nullptr), -1);
  EXPECT_EQ(set_blade_esi(kBay, nullptr), -1);
  EXPECT_EQ(set_blade_esi(kBay, ""), -1);
  expect_sent({});
  // The field has 81 bytes. Of the 100 characters the first 80 are sent, and byte 80 stays zero to
  // end the text. The overlong text is cut without an error.
  std::string longer(100, 'e');
  EXPECT_EQ(set_blade_esi(kBay, longer.c_str()), 0);
  Bytes payload(81, 0);
  std::memset(payload.data(), 'e', 80);
  expect_sent({flag_word(kBay), cmd(kBay, 298, payload)});
  // Flags 3 lack bit 8 of the mask 11 that these calls require, hence the code for that bit.
  blade(kBay, 3, 3);
  char out[81];
  EXPECT_EQ(get_blade_esi(kBay, out), 0xCCCDD);
}

TEST_F(BladeRequests, SystemClpLinesGoThroughAFileForTheDaemon) {
  blade(kBay);
  // A line without a newline gets one, while "second\n" keeps the one it has, so the file holds
  // one line per array entry.
  const char* lines[] = {"first", "second\n", ""};
  EXPECT_EQ(set_blade_sys_clp(kBay, 3, lines), 0);
  auto frames = sent(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], flag_word(kBay));
  EXPECT_EQ(frames[1].node, "/dev/bay_cmd_5");
  EXPECT_EQ(frames[1].code, 299u);
  // The payload is an 80-byte field for the file path and one byte for the number of lines. That
  // single byte is why 255 lines are accepted and 256 are refused.
  ASSERT_EQ(frames[1].payload.size(), 81u);
  EXPECT_EQ(frames[1].payload[80], 3);
  std::string path(reinterpret_cast<const char*>(frames[1].payload.data()));
  EXPECT_EQ(path.rfind("/ramdisk/sysClp", 0), 0u) << path;
  // The fixed part is 15 characters long and the remaining 6 vary, so the test checks the length
  // and not the name.
  EXPECT_EQ(path.size(), 21u);
  EXPECT_TRUE(std::all_of(frames[1].payload.begin() + 21, frames[1].payload.begin() + 80,
                          [](uint8_t b) { return b == 0; }));
  ASSERT_TRUE(root.exists(path)) << "the daemon's to remove";
  EXPECT_EQ(root.read(path), "first\nsecond\n\n");
  daemon.clear_frames();

  struct Bad {
    int count;
    std::vector<const char*> lines;
  } bad[] = {{0, {"a"}}, {-1, {"a"}}, {2, {"a", nullptr}}, {256, std::vector<const char*>(256, "a")}};
  for (const auto& b : bad) EXPECT_EQ(set_blade_sys_clp(kBay, b.count, b.lines.data()), -1) << b.count;
  EXPECT_EQ(set_blade_sys_clp(kBay, 1, nullptr), -1);
  std::vector<const char*> most(255, "a");
  answer_cmd(kBay, 299, Reply::header_only(5));
  EXPECT_EQ(set_blade_sys_clp(kBay, 255, most.data()), 5);
  // Five refused calls, four from the table and one with a null array, read the flag word once
  // each. The accepted call adds its own flag read and the request, which makes seven.
  auto last = sent(7);  // a flag read for each refused call, then the request
  EXPECT_EQ(last.back().payload[80], 255);
  blade(kBay, 3, 7);
  // Files of earlier calls are still there, so the count is compared before and after instead of
  // being expected to be zero.
  size_t files = tests::ramdisk_entries(root, "sysClp").size();
  EXPECT_EQ(set_blade_sys_clp(kBay, 1, lines), 0xCCCDD);
  EXPECT_EQ(tests::ramdisk_entries(root, "sysClp").size(), files)
      << "no file without the request";
}

// ---- CLP strings ----

Bytes clp_payload(uint32_t mezzanine) {
  Bytes p(60, 0);
  std::memcpy(p.data() + 52, &mezzanine, 4);
  return p;
}

// The reply is a fixed 64-byte field. A path of 64 characters or more would fill it without a
// terminating zero.
Bytes path_reply(const std::string& path) {
  Bytes r(64, 0);
  std::memcpy(r.data(), path.data(), std::min<size_t>(path.size(), 64));
  return r;
}

struct ClpSet {
  std::unique_ptr<ClpStringSet> set = std::make_unique<ClpStringSet>();
  ClpStringSet* operator->() { return set.get(); }
  ClpStringSet* get() { return set.get(); }
};

TEST_F(BladeRequests, ClpStringsFromTheDaemonsFile) {
  blade(kBay);
  root.write("/ramdisk/clp_5", "1:4:2:7:9:3:100:set one\n1:4:2:7:10:3:200:set two\n");
  answer(kBay, 285, Reply::with(0, path_reply("/ramdisk/clp_5")));
  ClpSet set;
  // Filled with junk so that the check on an untouched group proves that the call clears the set
  // before reading.
  std::memset(set.get(), 0x5A, sizeof(ClpStringSet));
  EXPECT_EQ(get_blade_clp_strings(kBay, 2, set.get()), 0);
  expect_sent({presence(kBay), req(kBay, 285, clp_payload(2))});
  EXPECT_EQ(set->header, 4u);
  const ClpStringBlock& block = set->blocks[2];
  EXPECT_EQ(block.value, 7u);
  const ClpStringGroup& g = block.groups[3];
  EXPECT_EQ(g.index, 3u);
  EXPECT_EQ(g.lineCount, 2u);
  EXPECT_EQ(g.values[0], 100);
  EXPECT_EQ(g.values[1], 200);
  EXPECT_STREQ(g.lines[0], "set one");
  EXPECT_STREQ(g.lines[1], "set two");
  EXPECT_EQ(g.field5, 10);
  EXPECT_EQ(set->blocks[0].groups[0].lineCount, 0u) << "the set was cleared";
  EXPECT_FALSE(root.exists("/ramdisk/clp_5")) << "the file is removed";

  // Whatever reading gives, the request's status is the result.
  root.write("/ramdisk/clp_5", "garbage\n");
  // The garbage makes the reading fail, yet the caller sees the reply's status, 3. The file is
  // removed on this path as well.
  answer(kBay, 285, Reply::with(3, path_reply("/ramdisk/clp_5")));
  EXPECT_EQ(get_blade_clp_strings(kBay, 2, set.get()), 3);
  EXPECT_FALSE(root.exists("/ramdisk/clp_5"));
  answer(kBay, 285, Reply::with(0, path_reply("")));
  EXPECT_EQ(get_blade_clp_strings(kBay, 2, set.get()), 0);
  // A damaged reply gives a code of its own, so it can be told apart from a status the daemon
  // sent.
  answer(kBay, 285, Reply::with(0, path_reply("/ramdisk/clp_5")).corrupt_checksum());
  EXPECT_EQ(get_blade_clp_strings(kBay, 2, set.get()), 0xCCDAC);
  daemon.clear_frames();
  // A null set and a bad bay are refused before the presence question, so nothing is sent for
  // either.
  EXPECT_EQ(get_blade_clp_strings(kBay, 2, nullptr), 0xCCDA9);
  EXPECT_EQ(get_blade_clp_strings(0, 2, set.get()), kBadBay);
  expect_sent({});
  blade(kBay, 2);
  EXPECT_EQ(get_blade_clp_strings(kBay, 2, set.get()), kNotPresent);
  EXPECT_EQ(as_level(2, [&] { return get_blade_clp_strings(kBay, 2, set.get()) == kInsufficient ? 0 : 10; }),
            0);
}

TEST_F(BladeRequests, ClpFileFormat) {
  std::string text128(128, 't'), text129(129, 't');
  struct Case {
    const char* name;
    std::string file;
    int result;
    // Reading stops at the first bad line, but lines already stored stay in the set. The third row
    // therefore expects -1 together with one line, and the good line after the bad one is not
    // reached. Callers must not take -1 to mean an untouched set.
    uint32_t lines;  // lines stored in block 1, group 2
  } cases[] = {
      {"good lines", "0:1:1:0:0:2:1:a\n0:1:1:0:0:2:2:b\n", 0, 2},
      {"runs of separators count as one", "0::1:1:::0:0:2:1:a\n", 0, 1},
      {"a non-numeric field ends the reading", "0:1:1:0:0:2:1:a\n0:x:1:0:0:2:2:b\n0:1:1:0:0:2:3:c\n", -1, 1},
      {"00 is not 0", "0:1:1:0:0:2:1:a\n0:1:1:00:0:2:2:b\n", -1, 1},
      {"a line short of fields", "0:1:1:0:0:2:1:a\n0:1:1:0:0:2:2\n", -1, 1},
      {"field 2 above 13", "0:14:1:0:0:2:1:a\n", -1, 0},
      {"field 3 above 12", "0:1:13:0:0:2:1:a\n", -1, 0},
      {"field 4 above 8", "0:1:1:9:0:2:1:a\n", -1, 0},
      {"field 5 above 255", "0:1:1:0:256:2:1:a\n", -1, 0},
      {"field 6 above 7", "0:1:1:0:0:8:1:a\n", -1, 0},
      {"field 7 of 0", "0:1:1:0:0:2:0:a\n", -1, 0},
      {"field 7 above 65535", "0:1:1:0:0:2:65536:a\n", -1, 0},
      {"a text of 128 characters", "0:1:1:0:0:2:1:" + text128 + "\n", 0, 1},
      {"a text of 129 characters", "0:1:1:0:0:2:1:" + text129 + "\n", -1, 0},
      {"an empty file", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root.write("/ramdisk/clp", c.file);
    ClpSet set;
    std::memset(set.get(), 0, sizeof(ClpStringSet));
    EXPECT_EQ(read_clp_from_file("/ramdisk/clp", set.get()), c.result);
    EXPECT_EQ(set->blocks[1].groups[2].lineCount, c.lines);
    EXPECT_FALSE(root.exists("/ramdisk/clp")) << "removed in every case";
  }
  ClpSet set;
  root.write("/ramdisk/clp", "0:1:1:0:0:2:1:" + text128 + "\n");
  ASSERT_EQ(read_clp_from_file("/ramdisk/clp", set.get()), 0);
  // The limit is checked against 128, but the stored field also needs its terminating zero, so a
  // text of 128 characters is accepted and keeps 127.
  EXPECT_EQ(std::string(set->blocks[1].groups[2].lines[0]), std::string(127, 't'));
  EXPECT_EQ(read_clp_from_file("/ramdisk/missing", set.get()), -1);
  EXPECT_EQ(read_clp_from_file("relative", set.get()), -1);
  EXPECT_EQ(read_clp_from_file(nullptr, set.get()), -1);
}

// A group holds 32 lines; a new group starts its lines again from the first.
TEST_F(BladeRequests, ClpGroupsAreBounded) {
  std::string file;
  for (int i = 1; i <= 40; ++i) file += "0:1:0:0:0:1:" + std::to_string(i) + ":line" + std::to_string(i) + "\n";
  file += "0:1:0:0:0:2:500:other\n0:1:0:0:0:1:600:again\n";
  root.write("/ramdisk/clp", file);
  ClpSet set;
  std::memset(set.get(), 0, sizeof(ClpStringSet));
  ASSERT_EQ(read_clp_from_file("/ramdisk/clp", set.get()), 0);
  const ClpStringGroup& one = set->blocks[0].groups[1];
  EXPECT_EQ(one.values[31], 32);
  EXPECT_STREQ(one.lines[31], "line32");
  EXPECT_EQ(set->blocks[0].groups[2].lineCount, 1u);
  EXPECT_EQ(set->blocks[0].groups[2].values[0], 500);
  // Group 1 returns after a line for group 2, so its count starts again and value 600 overwrites
  // slot 0. The older entries behind it remain, as slot 31 still shows, so a reader has to go by
  // lineCount.
  EXPECT_EQ(one.lineCount, 1u) << "group 1 came back: its count restarted";
  EXPECT_EQ(one.values[0], 600);
  EXPECT_STREQ(one.lines[0], "again");
  EXPECT_EQ(set->blocks[0].groups[3].lineCount, 0u) << "nothing spilled into the next group";
}

// ---- records ----

struct Records {
  BladeStatusRecord status{};
  BladeInfoRecord info{};
  BladeMpInfoRecord mp{};
};

TEST(BladeRecords, DisplayName) {
  // The decision runs in steps: presence first, then the blade type, and a name just for a present
  // server blade. With prefer at 0 the processor's name is used. Otherwise the two server names
  // and the product name are tried in turn, passing over placeholders such as [Unknown]. Trailing
  // blanks are cut from the result.
  struct Case {
    const char* name;
    uint8_t presence, type;
    int prefer;
    const char *first, *second, *product, *mp_name;
    const char* result;
  } cases[] = {
      {"absent", 2, 2, 1, "a", "b", "c", "m", "[Absent]"},
      {"subsumed", 4, 2, 1, "a", "b", "c", "m", "[Subsumed]"},
      {"other presence", 7, 2, 1, "a", "b", "c", "m", "[Unknown2]"},
      {"storage", 3, 3, 1, "a", "b", "c", "m", "Storage Blade"},
      {"expansion", 3, 5, 1, "a", "b", "c", "m", "I/O Expansion Blade"},
      {"other type", 3, 9, 1, "a", "b", "c", "m", "[Unknown]"},
      {"processor name", 3, 2, 0, "a", "b", "c", "mavo-name   ", "mavo-name"},
      {"first choice", 3, 2, 1, "server one  ", "b", "c", "m", "server one"},
      {"second choice", 3, 2, 1, "", "server two ", "c", "m", "server two"},
      {"unknown first", 3, 2, 1, "[Unknown]", "two", "c", "m", "two"},
      {"unavailable", 3, 2, 1, "Status is not available", "[Unknown]", "product  ", "m", "product"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Records r;
    r.status.presence = c.presence;
    r.info.bladeType = c.type;
    std::strcpy(r.info.serverName1, c.first);
    std::strcpy(r.info.serverName2, c.second);
    std::strcpy(r.info.productName, c.product);
    std::strcpy(r.mp.name, c.mp_name);
    EXPECT_STREQ(get_server_name_from_blade_info(c.prefer, &r.status, &r.info, &r.mp), c.result);
  }
  Records r;
  r.status.presence = 3;
  r.info.bladeType = 2;
  // Missing records give an empty text and not a null pointer, so the result can be printed
  // directly.
  EXPECT_STREQ(get_server_name_from_blade_info(0, &r.status, &r.info, nullptr), "");
  EXPECT_STREQ(get_server_name_from_blade_info(1, nullptr, &r.info, &r.mp), "");
  EXPECT_STREQ(get_server_name_from_blade_info(1, &r.status, nullptr, &r.mp), "");
  // A name filled to the end of its field still ends inside it.
  std::memset(r.info.serverName2, 'n', sizeof r.info.serverName2);
  EXPECT_EQ(std::string(get_server_name_from_blade_info(1, &r.status, &r.info, &r.mp)),
            std::string(sizeof r.info.serverName2 - 1, 'n'));
}

TEST(BladeRecords, ExternalGuids) {
  std::vector<uint8_t> table(8 * 224, 0);
  // The table has eight entries of 224 bytes, with the port number at offset 4 and a signed count
  // at offset 8 of each.
  auto entry = [&](int i, uint32_t port, int32_t count) {
    std::memcpy(&table[i * 224 + 4], &port, 4);
    std::memcpy(&table[i * 224 + 8], &count, 4);
  };
  EXPECT_EQ(mezz_has_external_guids(nullptr), 0);
  EXPECT_EQ(port_has_external_guids(nullptr, 1), 0);
  entry(0, 1, 0);
  entry(3, 2, -4);
  // Counts of 0 and -4 do not qualify, so the table still has no external ids until an entry holds
  // a positive count.
  EXPECT_EQ(mezz_has_external_guids(table.data()), 0);
  entry(7, 2, 3);
  EXPECT_EQ(mezz_has_external_guids(table.data()), 1);
  EXPECT_EQ(port_has_external_guids(table.data(), 2), 1);
  // Port 1 has an entry with count 0 and port 5 has none at all. Both give the same answer.
  EXPECT_EQ(port_has_external_guids(table.data(), 1), 0);
  EXPECT_EQ(port_has_external_guids(table.data(), 5), 0);
}

TEST_F(BladeRequests, IscsiAddressOfAPort) {
  BladeInfoRecord info{};
  // Copies the address without a terminating zero, so a text that fills the field leaves the
  // record without one.
  auto nic = [&](int i, const char* name, const char* address) {
    std::strncpy(info.nics[i].portName, name, sizeof info.nics[i].portName);
    std::memcpy(info.nics[i].address, address, std::strlen(address));
  };
  nic(0, "NIC 1", "02:11:22:33:44:55");
  nic(1, "iSCSI 2", "wwpn-two");
  // Port 1 stands behind port 2, and "NIC 1" has the same number, so the lookup has to go by the
  // full name and not by position or number alone.
  nic(2, "iSCSI 1", "wwpn-one");
  nic(40, "iSCSI 7", "twenty-characters-xx");  // fills its field
  info.nicCount = 255;                         // more than the record holds
  Bytes bytes(sizeof info);
  std::memcpy(bytes.data(), &info, sizeof info);
  answer(kBay, 257, Reply::with(0, bytes));
  struct Case {
    int port;
    const char* address;
  } cases[] = {{1, "wwpn-one"}, {2, "wwpn-two"}, {7, "twenty-characters-xx"}, {3, nullptr}};
  for (const auto& c : cases) {
    char* got = fetchBladeiSCSIwwpn(kBay, c.port);
    if (c.address == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr) << c.port;
      EXPECT_STREQ(got, c.address);
    }
    // The result is an allocated copy that belongs to the caller. Freeing the null of a failed
    // lookup does nothing.
    free(got);
  }
  answer(kBay, 257, Reply::with_status(1));
  EXPECT_EQ(fetchBladeiSCSIwwpn(kBay, 1), nullptr);
  EXPECT_EQ(fetchBladeiSCSIwwpn(0, 1), nullptr);
}

TEST(BladeRecords, PowerReasons) {
  EXPECT_STREQ(get_power_reason_label(20), "DENIED_POWER_ORDER_DAS_OFF");
  // Reason 0 has a label of its own, while 23 and -1 lie outside the table on either side and
  // share the unknown label.
  EXPECT_STREQ(get_power_reason_label(0), "0");
  EXPECT_STREQ(get_power_reason_label(23), "[Unknown]");
  EXPECT_STREQ(get_power_reason_label(-1), "[Unknown]");
  EXPECT_STREQ(get_power_reason_syslog(6),
               "Partner device in bay #%X was denied power because the corresponding device is missing.");
  EXPECT_STREQ(get_power_reason_syslog(99), "Device in bay #%X was denied power for unknown reason.");
  // A reason can own more than one bit: 0xA000 is bits 13 and 15. One shared bit is enough to find
  // a row, so 0x8000 alone leads to reason 6 below.
  struct Bits {
    int code;
    uint64_t mask;
  } bits[] = {{0, 0}, {1, 0x10}, {2, uint64_t{1} << 41}, {6, 0xA000}, {21, uint64_t{1} << 33},
              {22, uint64_t{1} << 54}, {3, 0x4000}, {20, 0x4000}, {99, 0}};
  for (const auto& b : bits) EXPECT_EQ(get_power_reason_bits(b.code), b.mask) << b.code;
  // Rows 3 and 20 share bit 14: a mask lookup always finds row 3.
  EXPECT_STREQ(get_power_bitcode_syslog(0x4000), get_power_reason_syslog(3));
  EXPECT_STREQ(get_power_bitcode_syslog(uint64_t{1} << 54), get_power_reason_syslog(22));
  EXPECT_STREQ(get_power_bitcode_syslog(0x8000), get_power_reason_syslog(6));
  // With bits of two reasons set, the row that comes first in the table wins, here reason 1 over
  // reason 21.
  EXPECT_STREQ(get_power_bitcode_syslog((uint64_t{1} << 33) | 0x10), get_power_reason_syslog(1));
  EXPECT_STREQ(get_power_bitcode_syslog(0), get_power_reason_syslog(99));
  EXPECT_STREQ(get_power_bitcode_syslog(uint64_t{1} << 63), get_power_reason_syslog(99));
  // Each reason's mask must lead back to its own text. Reason 20 is left out because its bit
  // belongs to reason 3 as well.
  for (int code = 1; code <= 22; ++code)
    if (code != 20) {
      EXPECT_STREQ(get_power_bitcode_syslog(get_power_reason_bits(code)), get_power_reason_syslog(code));
    }
}

// Copies with its terminating zero and without a length check, so the text has to be shorter than
// the field.
void put(char* field, const char* text) { std::strcpy(field, text); }

TEST_F(BladeRequests, ProcessorAddressChoices) {
  struct Case {
    const char* name;
    std::function<void(BladeMpInfoRecord&)> fill;
    const char* widest;    // get_blade_valid_ip_addr
    const char* internal;  // get_blade_valid_ip_addr_internal
  } cases[] = {
      {"IPv4 first", [](auto& m) { put(m.ipAddress, "10.0.0.5"); put(m.ipv6Primary, "2001:db8::1/64"); put(m.ipv6ListA[1], "fe80::5/64"); },
       "10.0.0.5", "10.0.0.5"},
      {"list A before the others", [](auto& m) { put(m.ipAddress, "0.0.0.0"); put(m.ipv6ListA[2], "2001:db8::a/64"); put(m.ipv6Single, "2001:db8::5"); put(m.ipv6Primary, "2001:db8::1"); },
       "2001:db8::a/64", "2001:db8::1"},
      {"single, then B, then C", [](auto& m) { put(m.ipv6ListA[0], "::"); put(m.ipv6Single, "2001:db8::5"); put(m.ipv6ListB[3], "2001:db8::b"); },
       "2001:db8::5", nullptr},
      {"list B", [](auto& m) { put(m.ipv6ListB[3], "2001:db8::b"); put(m.ipv6ListC[0], "2001:db8::c"); }, "2001:db8::b", nullptr},
      {"list C", [](auto& m) { put(m.ipv6ListC[0], "2001:db8::c"); }, "2001:db8::c", nullptr},
      {"nothing usable", [](auto& m) { put(m.ipAddress, "0.0.0.0"); put(m.ipv6Primary, "::"); }, nullptr, nullptr},
      {"not addresses", [](auto& m) { put(m.ipAddress, "10.0.0"); put(m.ipv6Primary, "2001:db8::zz"); }, nullptr, nullptr},
      {"an IPv4 text filling its field", [](auto& m) { std::memset(m.ipAddress, '1', 16); put(m.ipv6Primary, "2001:db8::1"); },
       "2001:db8::1", "2001:db8::1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BladeMpInfoRecord mp{};
    c.fill(mp);
    char out[64];
    std::memset(out, 'x', sizeof out);
    const char* widest = get_blade_valid_ip_addr(&mp, out, sizeof out);
    EXPECT_STREQ(widest, c.widest);
    if (c.widest) {
      EXPECT_STREQ(out, c.widest);
      // The returned pointer leads into the record and not to the caller's buffer, so it is good
      // just as long as the record is.
      EXPECT_GE(widest, reinterpret_cast<const char*>(&mp));
      EXPECT_LT(widest, reinterpret_cast<const char*>(&mp + 1)) << "inside the record";
    } else {
      EXPECT_EQ(Bytes(out, out + sizeof out), Bytes(sizeof out, 0)) << "zero-filled";
    }
    std::memset(out, 'x', sizeof out);
    EXPECT_STREQ(get_blade_valid_ip_addr_internal(&mp, out, sizeof out), c.internal);
    if (!c.internal) {
      EXPECT_EQ(Bytes(out, out + sizeof out), Bytes(sizeof out, 0));
    }
  }
  BladeMpInfoRecord mp{};
  put(mp.ipAddress, "192.168.100.200");
  char small[8];
  // A short buffer cuts the copy but not the result: the pointer still gives the full address.
  EXPECT_STREQ(get_blade_valid_ip_addr(&mp, small, sizeof small), "192.168.100.200");
  EXPECT_STREQ(small, "192.168") << "length - 1 characters and a NUL";
  EXPECT_EQ(get_blade_valid_ip_addr(nullptr, small, sizeof small), nullptr);
  EXPECT_STREQ(get_blade_valid_ip_addr(&mp, nullptr, 0), "192.168.100.200");
}

// The IPv6-only question holds the module's semaphores 3, 1, 2, 0 only while
// it reads, never waits for them, and a busy set counts as not IPv6-only.
TEST_F(BladeRequests, InternalAddressUnderTheModuleSemaphores) {
  int semid = snaps.create_semaphores(1);
  BladeMpInfoRecord mp{};
  put(mp.ipAddress, "10.1.2.3");
  put(mp.ipv6Primary, "2001:db8::1");
  EXPECT_STREQ(get_blade_valid_ip_addr_internal(&mp, nullptr, 0), "10.1.2.3");
  for (int n = 0; n < 10; ++n) {
    uint16_t value = 0;
    EXPECT_EQ(semv_values(semid, n, &value), 0);
    EXPECT_EQ(value, 1) << "semaphore " << n << " given back";
  }
  // The semaphores are taken in the order 3, 1, 2, 0, so the attempt fails at the third. By then 3
  // and 1 are held and have to be given back, while 0 has not been touched.
  ASSERT_EQ(semv_wait_ex(semid, 2, 0), 0);  // someone else holds semaphore 2
  auto start = std::chrono::steady_clock::now();
  EXPECT_STREQ(get_blade_valid_ip_addr_internal(&mp, nullptr, 0), "10.1.2.3");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "no waiting";
  for (int n : {3, 1, 0}) {
    uint16_t value = 0;
    semv_values(semid, n, &value);
    EXPECT_EQ(value, 1) << "semaphore " << n << " given back after the busy one";
  }
}

// Writes 27 ports, numbered from 0. The chosen port gets the given id and the others get 1, so
// asking about the wrong port gives a different name.
std::string vlan_file(bool enabled, int port, int id) {
  std::string text = "vlanVersion=0\nvlanEnable=" + std::to_string(enabled) + "\nvlanId0=1\nvlanName0=Default\n";
  for (int p = 0; p < 27; ++p) text += "port" + std::to_string(p) + "=" + std::to_string(p == port ? id : 1) + "\n";
  return text;
}

TEST_F(BladeRequests, InterfaceOfTheProcessor) {
  // Port numbers start at 0, so port 3 belongs to slot 4. Bays 20 and 36 are the sides of that
  // slot (20 - 16 and 36 - 32) and share its id. Bay 5 falls on another port and gets id 1. Id 0
  // or a disabled configuration gives the plain name.
  struct Case {
    bool enabled;
    int port, id, bay;
    const char* name;
  } cases[] = {
      {false, 3, 20, 4, "eth0"},   {true, 3, 20, 4, "eth0.20"}, {true, 3, 20, 20, "eth0.20"},
      {true, 3, 20, 36, "eth0.20"}, {true, 3, 20, 5, "eth0.1"}, {true, 3, 0, 4, "eth0"},
  };
  // An eight-bay enclosure has no slot 12; asked before this process caches
  // the bay counts.
  root.write("/ramdisk/vlanconf", vlan_file(true, 11, 20));
  // Port 11 does have an id in the file, so the refusal of bay 12 can come from the bay count
  // alone.
  snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
  snaps.publish_enc();
  EXPECT_EQ(testbed::in_child([] {
              char out[16];
              return blade_get_ifname(12, out, sizeof out) == kBadBay ? 0 : 10;
            }),
            0);
  snaps.set_counts(testbed::EnclosureCounts::for_bays(16));
  snaps.publish_enc();
  for (const auto& c : cases) {
    root.write("/ramdisk/vlanconf", vlan_file(c.enabled, c.port, c.id));
    char out[16];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(blade_get_ifname(c.bay, out, sizeof out), 0) << c.bay;
    EXPECT_STREQ(out, c.name) << c.bay << (c.enabled ? " enabled" : " disabled");
  }
  EXPECT_EQ(blade_get_ifname(4, nullptr, 16), -1);
}

TEST_F(BladeRequests, BayOfAProcessorAddress) {
  // Packs a processor record into a reply, starting from zeros so that addresses not set by fill
  // stay unset.
  auto mp_reply = [](std::function<void(BladeMpInfoRecord&)> fill) {
    BladeMpInfoRecord mp{};
    fill(mp);
    Bytes b(sizeof mp);
    std::memcpy(b.data(), &mp, sizeof mp);
    return Reply::with(0, b);
  };
  answer(3, 268, mp_reply([](auto& m) { put(m.ipAddress, "10.0.0.3"); }));
  answer(18, 268, mp_reply([](auto& m) { put(m.ipAddress, "10.0.0.18"); put(m.ipv6ListB[2], "2001:db8::18/64"); }));
  answer(40, 268, mp_reply([](auto& m) { put(m.ipv6Primary, "2001:DB8::28"); }));
  // Bay 2 first gets the address of bay 18 and then a failing status that replaces it. The walk
  // meets bay 2 earlier, so finding 18 shows that an unreadable bay does not end the search.
  answer(2, 268, mp_reply([](auto& m) { put(m.ipAddress, "10.0.0.18"); }));
  answer(2, 268, Reply::with_status(3));  // bay 2 cannot be read: skipped
  struct Case {
    // Addresses are compared by value and not as text: the capital letters in bay 40's record do
    // not matter, and the prefix length is ignored, so /48 finds an address stored with /64.
    const char* address;
    int bay;
  } cases[] = {{"10.0.0.3", 3},          {"10.0.0.18", 18},     {"2001:db8::18", 18},
               {"2001:db8::18/48", 18},  {"2001:db8::28", 40},  {"10.0.0.30", -1},
               {"::", -1},               {"not an address", -1}};
  for (const auto& c : cases) EXPECT_EQ(get_blade_num_from_mp_ipaddress(c.address), c.bay) << c.address;
  EXPECT_EQ(get_blade_num_from_mp_ipaddress(nullptr), -1);
  // The walk takes the bays in logical order: 1..16, then the A sides, then the B sides.
  daemon.clear_frames();
  // An address that no bay has forces a full walk. The frames are then exactly one per bay, which
  // also shows that presence is not asked before the record.
  get_blade_num_from_mp_ipaddress("10.0.0.30");
  std::vector<int> order;
  for (const auto& f : daemon.frames()) order.push_back(f.bay);
  std::vector<int> logical;
  for (int b = 1; b <= 48; ++b) logical.push_back(b);
  EXPECT_EQ(order, logical);
}

TEST_F(BladeRequests, ProcessorHostNameIsTheLibrarys) {
  BladeMpInfoRecord mp{};
  put(mp.ipAddress, "10.0.0.3");
  // Filled with letters so that clearing is visible. The call reports success even though the
  // caller gets no name.
  std::memset(mp.fqdn, 'h', sizeof mp.fqdn);
  EXPECT_EQ(get_blade_mp_fqdn_info_noauth(kBay, &mp), 0);
  EXPECT_EQ(Bytes(mp.fqdn, mp.fqdn + sizeof mp.fqdn), Bytes(sizeof mp.fqdn, 0))
      << "cleared for a caller that may not see it";
  EXPECT_EQ(get_blade_mp_fqdn_info_noauth(kBay, nullptr), -1);
}

TEST_F(BladeRequests, HintForAHalfHeightBay) {
  // Bay 21 is 5A. One occupied side is enough for the hint, which names both sides without saying
  // which one holds the blade.
  blade(21);
  std::string out = testing_support::capture_stdout([] { EXPECT_EQ(check_pellum_and_print_help(5), 0); });
  EXPECT_EQ(out, "\nBay 5: The blade is not present. Did you mean 5A or 5B?\n");
  blade(22, 2);
  out = testing_support::capture_stdout([] { check_pellum_and_print_help(6); });
  EXPECT_EQ(out, "");
  daemon.clear_frames();
  // Bay 17 is itself a side bay, so there is no further side to suggest and the daemon is not
  // asked.
  out = testing_support::capture_stdout([] { check_pellum_and_print_help(17); });
  EXPECT_EQ(out, "");
  expect_sent({});
}

}  // namespace
