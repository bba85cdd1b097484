#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/byte_order.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr int kBadBayNumber = 0xCCC1F;
constexpr int kGetKrelStatusFailed = 0xCCC36;

using tests::bytes_of;

// A status record as the daemon answers request 99 for a bay.
ModuleStatusRecord status_record(int bay, uint8_t role, uint8_t redundant) {
  ModuleStatusRecord rec{};
  rec.number = static_cast<uint8_t>(bay);
  rec.presence = EM_PRESENCE_PRESENT;
  rec.role = role;
  rec.redundant = redundant;
  rec.state[7] = 0x11;
  snprintf(rec.emName, sizeof rec.emName, "Krel-%d", bay);
  return rec;
}

struct ModuleIdentity : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
  testbed::Daemon daemon{root};

  void SetUp() override { snaps.publish(); }  // this module in bay 1, bay counts for the checks

  // Answers request 99 with a record for the asked bay.
  void answer_status(uint8_t role, uint8_t redundant, int32_t status = 0) {
    daemon.on("/dev/enc_req", 99, [=](const testbed::Frame& f) {
      int bay = f.payload.empty() ? 0 : f.payload[0];
      return testbed::Reply::with(status, bytes_of(status_record(bay, role, redundant)));
    });
  }
  std::vector<testbed::Frame> status_requests() const {
    std::vector<testbed::Frame> out;
    for (const auto& f : daemon.frames())
      if (f.node == "/dev/enc_req" && f.code == 99) out.push_back(f);
    return out;
  }
};

// The module's bay comes from the snapshot; 0 while it cannot be read, and
// once known it is not read again.
TEST_F(ModuleIdentity, EmIdKeptOnceKnown) {
  snaps.remove_em();
  int rc = testbed::in_child([&] {
    if (get_em_id() != 0 || get_em_id() != 0) return 10;
    snaps.set_modules(2, EM_ROLE_STANDBY, true, EM_ROLE_ACTIVE);
    snaps.publish_em();
    if (get_em_id() != 2) return 11;
    snaps.set_modules(1, EM_ROLE_ACTIVE, true);
    snaps.publish_em();
    if (get_em_id() != 2) return 12;  // kept
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(ModuleIdentity, BoardTypeReadOncePerProcess) {
  root.write("/etc/gpio_states", "FOO=1\nKRELBOARDTYPE=3\n");
  int rc = testbed::in_child([&] {
    if (get_em_type() != 3) return 10;
    root.write("/etc/gpio_states", "KRELBOARDTYPE=5\n");
    return get_em_type() == 3 ? 0 : 11;
  });
  EXPECT_EQ(rc, 0);
  root.write("/etc/gpio_states", "OTHER=4\n");
  EXPECT_EQ(testbed::in_child([] { return get_em_type(); }), 0);
}

// Both caches are filled safely by threads that ask first at once.
TEST_F(ModuleIdentity, CachesFilledFromManyThreads) {
  snaps.set_modules(2, EM_ROLE_ACTIVE, false);
  snaps.publish_em();
  root.write("/etc/gpio_states", "KRELBOARDTYPE=7\n");
  int rc = testbed::in_child([] {
    std::atomic<int> bad{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
      threads.emplace_back([&] {
        while (!go) std::this_thread::yield();
        if (get_em_id() != 2) ++bad;
        if (get_em_type() != 7) ++bad;
      });
    go = true;
    for (auto& t : threads) t.join();
    return bad.load();
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(ModuleIdentity, StatusByRequest99) {
  answer_status(EM_ROLE_ACTIVE, 3);
  ModuleStatusRecord rec{};
  ASSERT_EQ(get_em_status(2, &rec), 0);
  EXPECT_EQ(memcmp(&rec, bytes_of(status_record(2, EM_ROLE_ACTIVE, 3)).data(), sizeof rec), 0);
  auto sent = status_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, std::vector<uint8_t>{2});

  // Not a module bay: refused without a request.
  for (int bay : {0, 3, -1}) EXPECT_EQ(get_em_status(bay, &rec), kBadBayNumber);
  EXPECT_EQ(status_requests().size(), 1u);

  // A failed request clears the record.
  answer_status(EM_ROLE_ACTIVE, 3, 5);
  memset(&rec, 0xAA, sizeof rec);
  EXPECT_EQ(get_em_status(1, &rec), kGetKrelStatusFailed);
  for (uint8_t b : bytes_of(rec)) ASSERT_EQ(b, 0);
  daemon.stop();
  EXPECT_EQ(get_em_status(1, &rec), kGetKrelStatusFailed);
}

TEST_F(ModuleIdentity, RedundantAndActive) {
  struct Case {
    uint8_t role;
    uint8_t redundant;
    int32_t status;
    int is_redundant;
    int is_active;
  } cases[] = {
      {EM_ROLE_ACTIVE, 3, 0, 1, 1},      {EM_ROLE_STANDBY, 2, 0, 0, 0},
      {EM_ROLE_TRANSITION, 0, 0, 1, 1},  // any byte but 2 means a partner
      {EM_ROLE_ACTIVE, 3, -1, 0, 0},     // failed requests answer 0
      {EM_ROLE_ACTIVE, 3, 0x1234, 0, 0},
  };
  // is_redundant asks for this module's bay only.
  answer_status(EM_ROLE_ACTIVE, 3);
  ASSERT_EQ(is_redundant(), 1);
  auto sent = status_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, std::vector<uint8_t>{1});

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "role " << int(c.role) << " redundant " << int(c.redundant)
                                    << " status " << c.status);
    answer_status(c.role, c.redundant, c.status);
    EXPECT_EQ(is_redundant(), c.is_redundant);
    EXPECT_EQ(is_active_krel(2), c.is_active);
  }
}

// Without a readable module snapshot this module's bay is unknown, so there
// is no status to ask for.
TEST_F(ModuleIdentity, NoPartnerWithoutSnapshot) {
  snaps.remove_em();
  answer_status(EM_ROLE_ACTIVE, 3);
  EXPECT_EQ(testbed::in_child([] { return is_redundant(); }), 0);
  EXPECT_TRUE(status_requests().empty());
}

}  // namespace
