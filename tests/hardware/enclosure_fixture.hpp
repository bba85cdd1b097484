// A scratch enclosure for the enclosure, device and tray tests: the daemon
// stand-in taught the code table, the snapshots of a 16-bay enclosure whose
// module in bay 1 is active, a password file with one account per level,
// and helpers that read back what reached the daemon.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/daemon_codes.hpp"
#include "testbed/roles.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/byte_order.hpp"
#include "tests/support/own_namespaces.hpp"
#include "tests/support/pattern.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace enclosure_test {

// Every case publishes the daemon's System V snapshots under their fixed keys,
// and some end processes by name: only in namespaces of its own.
[[maybe_unused]] inline const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr int kInsufficient = 0xCCC08;
constexpr int kBadBay = 0xCCC1F;
constexpr int kStandby = 0xCCC8B;
constexpr uint32_t kSentinel = 65000;  // a code no table row has

// Accounts by level: admin 0, oper 1, user 2, and the two service accounts.
constexpr uid_t kAdmin = 500, kOper = 501, kUser = 502, kQnm = 510, kZgm = 511;
inline const char* const kPasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "admin:x:500:0::/:/bin/sh\n"
    "oper:x:501:1::/:/bin/sh\n"
    "user:x:502:2::/:/bin/sh\n"
    "qnmuser_:x:510:0::/:/bin/sh\n"
    "zgmuser_:x:511:2::/:/bin/sh\n";

// A /etc/bayconf grant value: module flag, interconnect bits, device bays.
inline std::string grant(bool module, uint8_t trays = 0, uint16_t bays = 0) {
  uint32_t a = bays | static_cast<uint32_t>(trays) << 16 | (module ? 1u << 24 : 0u);
  return std::to_string(a) + " 0";
}

// Enclosure, device and tray records are in the host's order.
using tests::bytes_of;

using tests::pattern;

inline std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
  return tests::host_words(values);
}

// A text in a zero-filled field of the given width.
inline std::vector<uint8_t> field(const std::string& text, size_t width) {
  std::vector<uint8_t> out(width, 0);
  std::memcpy(out.data(), text.data(), std::min(text.size(), width - 1));
  return out;
}

struct Event {
  int32_t code = 0;
  int32_t location = 0;
  std::vector<uint8_t> payload;
};

struct EnclosureTest : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
  testbed::Daemon daemon{root, all_bays()};

  // Side bays 17-48 have nodes of their own.
  static testbed::DaemonOptions all_bays() {
    testbed::DaemonOptions options;
    options.bays = 48;
    return options;
  }

  void SetUp() override {
    snaps.publish();
    testbed::install_daemon_codes(daemon);
    root.write("/etc/passwd", kPasswd);
    root.write("/etc/wrexconf", "baudRate=9600\n");
    // The module's scratch folder, where callers of every uid make their
    // reply FIFOs.
    chmod(root.path("/ramdisk").c_str(), 01777);
  }

  // Every frame that reached the daemon matches a row of the code table
  // (event commands, module status requests and sentinels aside).
  void TearDown() override {
    for (const auto& f : daemon.frames()) {
      if (f.code == kSentinel || f.code == 99 || (f.node == "/dev/enc_cmd" && f.code == 12))
        continue;
      std::string wrong = testbed::check_daemon_frame(f);
      EXPECT_TRUE(wrong.empty()) << wrong;
    }
  }

  // Waits until every one-way command sent so far on the command nodes has
  // been read: a sentinel sent after them arrives after them.
  void sync() {
    const char* nodes[] = {"/dev/enc_cmd", "/dev/tray_cmd"};
    size_t want = 0;
    for (const auto& f : daemon.frames()) want += f.code == kSentinel;
    for (const char* node : nodes) {
      if (em_set(node, kSentinel, nullptr, 0) == 0) ++want;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      size_t seen = 0;
      for (const auto& f : daemon.frames()) seen += f.code == kSentinel;
      if (seen >= want) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Forgets every frame, once all sent so far have arrived.
  void clear() {
    sync();
    daemon.clear_frames();
  }

  // Frames of one node (or node kind) and code, after a sync.
  std::vector<testbed::Frame> sent(const std::string& node, uint32_t code) {
    sync();
    std::vector<testbed::Frame> out;
    for (const auto& f : daemon.frames())
      if (f.code == code && (f.node == node || f.node.rfind(node, 0) == 0)) out.push_back(f);
    return out;
  }
  // Frames other than sentinels and module status requests: the request
  // node's in the order sent, then the command nodes' (the daemon reads its
  // nodes in an order of its own).
  std::vector<testbed::Frame> all_sent() {
    sync();
    std::vector<testbed::Frame> out;
    for (bool requests : {true, false})
      for (const auto& f : daemon.frames())
        if (f.code != kSentinel && f.code != 99 &&
            (f.node.find("_req") != std::string::npos) == requests)
          out.push_back(f);
    return out;
  }
  // "node code" of each frame, for comparing sequences.
  std::vector<std::string> sequence() {
    std::vector<std::string> out;
    for (const auto& f : all_sent()) out.push_back(f.node + " " + std::to_string(f.code));
    return out;
  }

  std::vector<Event> events() {
    std::vector<Event> out;
    for (const auto& f : sent("/dev/enc_cmd", 12)) {
      Event e;
      if (f.payload.size() < EM_EVENT_HEADER_SIZE) continue;
      std::memcpy(&e.code, f.payload.data() + 4, 4);
      std::memcpy(&e.location, f.payload.data() + 8, 4);
      e.payload.assign(f.payload.begin() + EM_EVENT_HEADER_SIZE, f.payload.end());
      out.push_back(e);
    }
    return out;
  }

  void answer(const std::string& node, uint32_t code, std::vector<uint8_t> record,
              int32_t status = 0) {
    daemon.on(node, code, testbed::Reply::with(status, std::move(record)));
  }
  void fail(const std::string& node, uint32_t code, int32_t status = 5) {
    daemon.on(node, code, testbed::Reply::with_status(status));
  }

  // An operation and the highest level that may run it.
  struct LevelCase {
    const char* what;
    std::function<int()> call;
    uint32_t level;
  };
  // Each operation run at levels 0 to 2 (with module rights): refused with
  // 0xCCC08 exactly above its level.
  void expect_levels(const std::vector<LevelCase>& cases) {
    const uid_t uids[] = {kAdmin, kOper, kUser};
    for (const auto& c : cases) {
      for (uint32_t level = 0; level <= 2; ++level) {
        SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level));
        grant_to(uids[level], grant(true));
        int rc = testbed::as_user(uids[level], level, [&] {
          int r = c.call();
          if (level > c.level) return r == kInsufficient ? 0 : 1;
          return r != kInsufficient ? 0 : 2;
        });
        EXPECT_EQ(rc, 0);
      }
    }
  }

  // Runs fn as a user through a program that runs as root (real uid the
  // user's, effective uid 0), as the module's setuid front ends do: the log
  // lines it left. fn must give want.
  std::vector<std::string> through_root_program(uid_t uid, const std::function<int()>& fn,
                                                int want) {
    grant_to(uid, grant(true));
    testbed::SyslogReader log(root);
    EXPECT_EQ(testbed::in_child([&] {
                if (setresuid(uid, 0, 0) != 0) return 97;
                return fn() == want ? 0 : 1;
              }),
              0);
    return log.messages();
  }

  // The uid's /etc/bayconf line (see grant()), the only one in the file.
  void grant_to(uid_t uid, const std::string& value) {
    root.write("/etc/bayconf", std::to_string(uid) + "=" + value + "\n");
  }

  // Request 99 for either bay: this module's role, a partner or none. The
  // module snapshot says the same role, and the library applies it from here
  // on (testbed/roles.hpp).
  void module_status(uint8_t role, bool partner) {
    daemon.on("/dev/enc_req", 99, [=](const testbed::Frame& f) {
      ModuleStatusRecord rec{};
      rec.number = f.payload.empty() ? 0 : f.payload[0];
      rec.presence = EM_PRESENCE_PRESENT;
      rec.role = role;
      rec.redundant = partner ? 3 : EM_NOT_REDUNDANT;
      return testbed::Reply::with(0, bytes_of(rec));
    });
    EXPECT_TRUE(testbed::enter_role(snaps, role)) << "role " << int(role);
  }

  // The tray's presence byte (request 69) and the blade's (273).
  void tray_presence(uint8_t value) { answer("/dev/enc_req", 69, {value}); }
  void blade_presence(uint8_t value) { answer("/dev/bay_req_", 273, {value}); }
};

}  // namespace enclosure_test
