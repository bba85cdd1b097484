#include <gtest/gtest.h>
#include <sys/shm.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace {

// Publishes System V segments under the daemon's fixed keys: only in an IPC
// namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr int kBadBayNumber = 0xCCC1F;

struct SnapshotTest : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
};

void fill(uint8_t* p, size_t n, uint8_t seed) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(seed + i * 7);
}

TEST_F(SnapshotTest, EnclosureRecordsWithEightAndSixteenBays) {
  for (int bays : {8, 16}) {
    SCOPED_TRACE(bays);
    fill(snaps.enc.encStatus, sizeof snaps.enc.encStatus, 1);
    fill(snaps.enc.encInfo, sizeof snaps.enc.encInfo, 2);
    fill(snaps.enc.encRecord3, sizeof snaps.enc.encRecord3, 3);
    snaps.set_counts(testbed::EnclosureCounts::for_bays(bays));
    snaps.publish_enc();

    uint8_t info[700];
    ASSERT_EQ(s_enc_request(2, info, sizeof info), 0);
    EXPECT_EQ(memcmp(info, snaps.enc.encInfo, sizeof info), 0);
    EXPECT_EQ(info[8], bays);   // blade bays
    EXPECT_EQ(info[13], 2);     // module bays

    uint8_t status[48];
    ASSERT_EQ(s_enc_request(1, status, sizeof status), 0);
    EXPECT_EQ(memcmp(status, snaps.enc.encStatus, sizeof status), 0);
    uint8_t third[72];
    ASSERT_EQ(s_enc_request(3, third, sizeof third), 0);
    EXPECT_EQ(memcmp(third, snaps.enc.encRecord3, sizeof third), 0);
  }
}

TEST_F(SnapshotTest, BadArgumentsLeaveTheBufferUntouched) {
  snaps.publish();
  struct Case {
    int kind;
    size_t size;
    bool null_buffer;
  } cases[] = {{2, 699, false}, {2, 701, false}, {1, 72, false}, {3, 48, false},
               {0, 48, false},  {4, 72, false},  {2, 700, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
    uint8_t buf[800];
    memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(s_enc_request(c.kind, c.null_buffer ? nullptr : buf, c.size), -1);
    for (uint8_t b : buf) ASSERT_EQ(b, 0xAA);
  }

  struct EmCase {
    int kind;
    int bay;
    size_t size;
    bool null_buffer;
    int result;
  } em_cases[] = {{99, 1, 71, false, -1},  {100, 1, 72, false, -1}, {63, 1, 8, false, -1},
                  {64, 1, 4, false, -1},   {99, 1, 72, true, -1},   {99, 3, 72, false, kBadBayNumber},
                  {99, 0, 72, false, kBadBayNumber}, {63, -1, 4, false, kBadBayNumber}};
  for (const EmCase& c : em_cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " bay " << c.bay << " size " << c.size);
    uint8_t buf[400];
    memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(s_em_request(c.kind, c.bay, c.null_buffer ? nullptr : buf, c.size), c.result);
    for (uint8_t b : buf) ASSERT_EQ(b, 0xAA);
  }
}

// Which slot a status read copies, for each own bay and asked bay, with the
// roles and the partner's presence as the daemon wrote them.
TEST_F(SnapshotTest, ModuleStatusOfEitherBay) {
  for (int own : {1, 2}) {
    for (bool partner : {false, true}) {
      SCOPED_TRACE(testing::Message() << "own bay " << own << " partner " << partner);
      snaps.set_modules(own, EM_ROLE_ACTIVE, partner, EM_ROLE_STANDBY);
      snaps.publish_em();
      const int other = own == 1 ? 2 : 1;

      uint32_t id = 0;
      for (int asked : {1, 2}) {
        ASSERT_EQ(s_em_request(63, asked, &id, sizeof id), 0);
        EXPECT_EQ(id, static_cast<uint32_t>(own));  // whatever bay is asked
      }

      ModuleStatusRecord mine{}, theirs{};
      ASSERT_EQ(s_em_request(99, own, &mine, sizeof mine), 0);
      ASSERT_EQ(s_em_request(99, other, &theirs, sizeof theirs), 0);
      EXPECT_EQ(memcmp(&mine, snaps.em.localStatus, 72), 0);     // offset 344
      EXPECT_EQ(memcmp(&theirs, snaps.em.otherStatus, 72), 0);   // offset 752
      EXPECT_EQ(mine.number, own);
      EXPECT_EQ(mine.role, EM_ROLE_ACTIVE);
      EXPECT_EQ(mine.redundant, partner ? 3 : EM_NOT_REDUNDANT);
      EXPECT_EQ(theirs.number, other);
      EXPECT_EQ(theirs.presence, partner ? EM_PRESENCE_PRESENT : EM_PRESENCE_ABSENT);
      if (partner) EXPECT_EQ(theirs.role, EM_ROLE_STANDBY);
    }
  }
}

// The information record of either module carries this module's own serial
// speed, big-endian at 268; 9600 when the setting is missing or invalid.
TEST_F(SnapshotTest, ModuleInformationCarriesOwnBaudRate) {
  snaps.set_modules(2, EM_ROLE_ACTIVE, true);
  fill(snaps.em.localInfo + 10, 64, 5);
  fill(snaps.em.otherInfo + 10, 64, 9);
  snaps.publish_em();
  struct Case {
    const char* wrexconf;
    uint32_t baud;
  } cases[] = {{"baudRate=115200\n", 115200}, {"baudRate=4800\n", 9600}, {"", 9600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrexconf);
    root.write("/etc/wrexconf", c.wrexconf);
    for (int bay : {1, 2}) {
      uint8_t rec[336];
      ASSERT_EQ(s_em_request(100, bay, rec, sizeof rec), 0);
      const uint8_t* slot = bay == 2 ? snaps.em.localInfo : snaps.em.otherInfo;
      EXPECT_EQ(memcmp(rec, slot, 268), 0);
      EXPECT_EQ(memcmp(rec + 272, slot + 272, 64), 0);
      EXPECT_EQ(testbed::Snapshots::info_baud(rec), c.baud);
      EXPECT_EQ(rec[4], bay);
    }
  }
}

// A missing snapshot fails every read until the daemon creates it; the
// first read after that succeeds. Fresh process: the ids are kept per process.
TEST_F(SnapshotTest, MissingSnapshotUntilPublished) {
  int rc = testbed::in_child([&] {
    uint8_t info[700];
    uint32_t id = 0;
    for (int i = 0; i < 2; ++i) {
      if (s_enc_request(2, info, sizeof info) != -1) return 10;
      if (s_em_request(63, 1, &id, sizeof id) != -1) return 11;
    }
    snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
    snaps.publish();
    if (s_enc_request(2, info, sizeof info) != 0 || info[8] != 8) return 12;
    if (s_em_request(63, 2, &id, sizeof id) != 0 || id != 1) return 13;
    // The daemon rewrites the snapshot in place; the kept id reads the news.
    snaps.set_counts(testbed::EnclosureCounts::for_bays(16));
    snaps.publish_enc();
    if (s_enc_request(2, info, sizeof info) != 0 || info[8] != 16) return 14;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// A found segment id is kept for the process, the first segment of the
// namespace (id 0) like any other: reads go on after the file its key came
// from is gone.
TEST_F(SnapshotTest, FoundSegmentIdIsKeptWhateverItsNumber) {
  for (bool first_segment : {true, false}) {
    SCOPED_TRACE(first_segment ? "id 0" : "a later id");
    root.write(ENC_SHARED_CACHE_PATH, "");
    int rc = testbed::in_child([&] {
      int other = first_segment ? -1 : shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
      snaps.set_counts(testbed::EnclosureCounts::for_bays(8));
      snaps.publish_enc();
      int id = snaps.enc_id();
      uint8_t info[700];
      int r = 0;
      if ((id == 0) != first_segment) r = 10;
      else if (s_enc_request(2, info, sizeof info) != 0 || info[8] != 8) r = 11;
      else if (unlink(root.path(ENC_SHARED_CACHE_PATH).c_str()) != 0) r = 12;
      else if (std::memset(info, 0, sizeof info), s_enc_request(2, info, sizeof info) != 0 || info[8] != 8)
        r = 13;
      snaps.remove_enc();
      if (other >= 0) shmctl(other, IPC_RMID, nullptr);
      return r;
    });
    EXPECT_EQ(rc, 0);
  }
}

// The kept ids are filled safely when many threads read first at once.
TEST_F(SnapshotTest, FirstReadsFromManyThreads) {
  snaps.set_modules(2, EM_ROLE_STANDBY, true, EM_ROLE_ACTIVE);
  snaps.publish();
  int rc = testbed::in_child([] {
    std::atomic<int> bad{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
      threads.emplace_back([&] {
        while (!go.load()) std::this_thread::yield();
        uint32_t id = 0;
        uint8_t info[700];
        ModuleStatusRecord st{};
        if (s_em_request(63, 1, &id, sizeof id) != 0 || id != 2) ++bad;
        if (s_em_request(99, 1, &st, sizeof st) != 0 || st.role != EM_ROLE_ACTIVE) ++bad;
        if (s_enc_request(2, info, sizeof info) != 0 || info[8] != 16) ++bad;
      });
    }
    go = true;
    for (auto& t : threads) t.join();
    return bad.load();
  });
  EXPECT_EQ(rc, 0);
}

}  // namespace
