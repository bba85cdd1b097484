// Event listening end to end through the daemon stand-in: registration,
// events fanned out and read one record at a time, deregistration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "tests/support/byte_order.hpp"
#include "tests/support/ramdisk.hpp"
#include "zor_core.h"

namespace fs = std::filesystem;
using testbed::Frame;
using testbed::SyslogReader;

namespace {

constexpr int kBladeStatus = 256;
constexpr int kBladeInfo = 272;
constexpr int kNetworkInfoChanged = 4097;
constexpr int kBayChanged = 4116;
constexpr int kNoLocation = 4865;
constexpr size_t kBladeInfoSize = 3172;

// An event record as the daemon writes it: header words in the host's
// order, then the payload as it came (its layout fixes its own order).
std::vector<uint8_t> record(int32_t code, int32_t location, const std::vector<uint8_t>& payload,
                            uint32_t length_word = 0) {
  // The header takes 48 bytes, as the length checks in the tests show, so a 16-byte payload makes
  // a 64-byte record. The three words fill its start and the rest of the header stays zero.
  std::vector<uint8_t> out(EM_EVENT_HEADER_SIZE + payload.size(), 0);
  // A length_word of zero means the true size. Any other value goes into the header as it is while
  // the bytes sent stay the same, which is how a test builds a record whose header disagrees with
  // its size.
  auto words = tests::host_words({length_word ? length_word : static_cast<uint32_t>(out.size()),
                                  static_cast<uint32_t>(code), static_cast<uint32_t>(location)});
  std::copy(words.begin(), words.end(), out.begin());
  std::copy(payload.begin(), payload.end(), out.begin() + EM_EVENT_HEADER_SIZE);
  return out;
}

// Byte i is seed + 13 * i modulo 256, so seed 1 gives 1, 14, 27 and so on. As 13 is odd, the
// values repeat only after 256 bytes, and a payload that is shifted or has lost a few bytes no
// longer compares equal.
std::vector<uint8_t> pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 13);
  return v;
}

// Copies n bytes out of the registration's buffer without looking at the record's length, so a
// test can also look behind a short record. Call it before the next wait, which reuses the buffer,
// and before em_deregister, which sets the pointer to null.
std::vector<uint8_t> payload_of(const EmEventRegistration& reg, size_t n) {
  return std::vector<uint8_t>(reg.event->payload, reg.event->payload + n);
}

// The first line of this file is "Name:", a tab and the name, and everything after the first blank
// is returned. The kernel cuts that name to 15 characters, so the tests compare with this text and
// not with the program's path.
std::string own_process_name() {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::getline(in, line);
  return line.substr(line.find_first_of(" \t") + 1);
}

// The members' order matters: the daemon is built from the root, so the root has to be declared
// first, and it is destroyed last.
class EventListening : public ::testing::Test {
 protected:
  // Fits the first listener of a test alone, because it expects exactly one frame at the daemon. A
  // second listener has to call em_register itself and wait for two frames. The function returns
  // void because the ASSERT macros need that.
  void register_listener(EmEventRegistration* reg) {
    ASSERT_EQ(em_register(reg), 0);
    ASSERT_EQ(daemon.wait_frames(1).size(), 1u);
  }

  testbed::Root root;
  testbed::Daemon daemon{root};
};

TEST_F(EventListening, RegistersReceivesAndDeregistersLeavingNoFifo) {
  EmEventRegistration reg;
  register_listener(&reg);
  // Copied now, because the checks after deregistration still need the path.
  std::string path = reg.fifo;
  EXPECT_TRUE(std::regex_match(path, std::regex(R"(/ramdisk/\.emcp\d{4,}-\d{4,})"))) << path;
  struct stat st {};
  ASSERT_EQ(lstat(root.path(path).c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_GE(reg.fd, 0);
  // Close-on-exec keeps a program started by the listener from inheriting the descriptor and
  // holding the FIFO open.
  EXPECT_TRUE(fcntl(reg.fd, F_GETFD) & FD_CLOEXEC);
  ASSERT_NE(reg.event, nullptr);

  // Request 8: the path, the process name and the pid, 68 bytes.
  Frame reg_frame = daemon.frames()[0];
  EXPECT_EQ(reg_frame.node, "/dev/enc_req");
  EXPECT_EQ(reg_frame.code, 8u);
  ASSERT_EQ(reg_frame.payload.size(), 68u);
  // The path starts at byte 0, the name at 32 and the pid at 64 in the host's order. Comparing
  // with a zeroed block also demands that the space behind both texts is zero, and the limit of 31
  // leaves the name at least one closing zero.
  std::vector<uint8_t> want(68, 0);
  std::memcpy(want.data(), path.data(), path.size());
  std::string name = own_process_name();
  std::memcpy(want.data() + 32, name.data(), std::min<size_t>(name.size(), 31));
  uint32_t pid = static_cast<uint32_t>(getpid());
  std::memcpy(want.data() + 64, &pid, 4);
  EXPECT_EQ(reg_frame.payload, want);
  ASSERT_EQ(daemon.registrations().size(), 1u);
  EXPECT_EQ(daemon.registrations()[0].process, name);

  // Raised through the daemon, as any operation raises its events.
  const auto payload = pattern(700);
  timeval before{};
  gettimeofday(&before, nullptr);
  // Raised before anyone waits: the record stays in the FIFO until em_wait_for_event reads it.
  ASSERT_EQ(generate_event(kNetworkInfoChanged, 0, payload.data(), 700), 0);
  ASSERT_EQ(em_wait_for_event(&reg), 0);
  EXPECT_EQ(reg.event->length, 48 + 700);
  EXPECT_EQ(reg.event->code, kNetworkInfoChanged);
  EXPECT_EQ(reg.event->location, 0);
  EXPECT_EQ(payload_of(reg, 700), payload);
  // The byte just behind the payload has to be zero, not left over.
  EXPECT_EQ(reg.event->payload[700], 0);
  EXPECT_GE(reg.event->time_sec, static_cast<uint32_t>(before.tv_sec));
  // The stamp may not lie before the call, and the five seconds are slack for a slow machine.
  EXPECT_LE(reg.event->time_sec, static_cast<uint32_t>(before.tv_sec) + 5);
  EXPECT_LT(reg.event->time_usec, 1000000u);

  // Drops the registration and event frames, so that the one frame awaited next can only come from
  // the deregistration.
  daemon.clear_frames();
  ASSERT_EQ(em_deregister(&reg), 0);
  auto frames = daemon.wait_frames(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].code, 9u);
  // Request 9 carries the path with its closing zero and no padding, unlike the fixed 32-byte
  // field of request 8.
  std::vector<uint8_t> with_nul(path.begin(), path.end());
  with_nul.push_back(0);
  EXPECT_EQ(frames[0].payload, with_nul);
  EXPECT_TRUE(daemon.registrations().empty());
  EXPECT_EQ(reg.fd, -1);
  EXPECT_EQ(reg.event, nullptr);
  EXPECT_FALSE(root.exists(path));
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

// All three events are raised before either listener reads, so each FIFO holds several records at
// once. Lengths of 10, 20 and 30 bytes with a different seed each would reveal a read that runs
// past the end of its record.
TEST_F(EventListening, EveryListenerReceivesEveryEventInOrder) {
  EmEventRegistration a, b;
  register_listener(&a);
  ASSERT_EQ(em_register(&b), 0);
  ASSERT_EQ(daemon.wait_frames(2).size(), 2u);
  EXPECT_STRNE(a.fifo, b.fifo);
  for (int i = 1; i <= 3; ++i) {
    const auto payload = pattern(static_cast<size_t>(i * 10), static_cast<uint8_t>(i));
    ASSERT_EQ(generate_event(1000 + i, i, payload.data(), i * 10), 0);
  }
  // The first listener is drained completely before the second starts, which shows that reading in
  // one takes nothing from the other.
  for (EmEventRegistration* reg : {&a, &b})
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(em_wait_for_event(reg), 0);
      EXPECT_EQ(reg->event->code, 1000 + i);
      EXPECT_EQ(reg->event->location, i);
      EXPECT_EQ(payload_of(*reg, static_cast<size_t>(i * 10)),
                pattern(static_cast<size_t>(i * 10), static_cast<uint8_t>(i)));
    }
  EXPECT_EQ(em_deregister(&a), 0);
  EXPECT_EQ(em_deregister(&b), 0);
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

// A negative location is replaced; only codes with no rule of their own log.
TEST_F(EventListening, NegativeLocationsAreNormalised) {
  // The bay byte goes to payload[4]. For kBladeInfo and kBayChanged it replaces a negative
  // location, so -5 with byte 200 is delivered as 200. The other codes get 0 instead, and of these
  // kNoLocation does so silently while 4096 logs its code in hex, as 1000. A location of 0 or more
  // passes unchanged, even where the payload names bay 7.
  struct Case {
    int32_t code, location;
    uint8_t bay_byte;
    int32_t delivered;
    const char* logged;
  } cases[] = {
      {kBladeInfo, -1, 7, 7, nullptr},
      {kBayChanged, -5, 200, 200, nullptr},
      {kNoLocation, -1, 7, 0, nullptr},
      {4096, -1, 7, 0, "ERROR: Event 1000 with location -1 sent"},
      {0x2abc, -300, 7, 0, "ERROR: Event 2abc with location -300 sent"},
      {4096, 3, 7, 3, nullptr},
      {kBladeInfo, 0, 7, 0, nullptr},
  };
  EmEventRegistration reg;
  register_listener(&reg);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SyslogReader reader(root);
    std::vector<uint8_t> payload(16, 0);
    payload[4] = c.bay_byte;
    auto rec = record(c.code, c.location, payload);
    ASSERT_EQ(daemon.deliver_event(rec.data(), rec.size()), 1);
    ASSERT_EQ(em_wait_for_event(&reg), 0);
    EXPECT_EQ(reg.event->code, c.code);
    EXPECT_EQ(reg.event->location, c.delivered);
    // A silent case has to wait its whole limit out, so it gets the shorter one.
    auto line = reader.next(c.logged ? 1000 : 200);
    ASSERT_EQ(line.has_value(), c.logged != nullptr);
    if (line) {
      EXPECT_EQ(SyslogReader::message_of(*line), c.logged);
      // The low three bits of a syslog priority are the severity; the facility lies above them.
      EXPECT_EQ(SyslogReader::priority_of(*line) & 7, LOG_INFO);
    }
  }
  em_deregister(&reg);
}

// A record the buffer cannot hold is consumed whole, so the next event is
// read from its own header and not from the middle of the long one.
TEST_F(EventListening, TooLongRecordIsDiscardedAndTheNextOneIsIntact) {
  EmEventRegistration reg;
  register_listener(&reg);
  std::vector<uint8_t> huge_payload(EM_EVENT_PAYLOAD_MAX + 1000, 0);
  // Inside the long record, bytes that would parse as a plausible header.
  auto fake = record(4242, 9, {});
  std::copy(fake.begin(), fake.end(), huge_payload.begin() + 1000);
  auto huge = record(5000, 1, huge_payload);
  const auto payload = pattern(64, 3);
  auto next = record(5001, 2, payload);
  ASSERT_EQ(daemon.deliver_event(huge.data(), huge.size()), 1);
  ASSERT_EQ(daemon.deliver_event(next.data(), next.size()), 1);

  // The discarded record is reported as a failure of its own and not skipped in silence, so a
  // listener can simply wait again after this -1.
  EXPECT_EQ(em_wait_for_event(&reg), -1);
  ASSERT_EQ(em_wait_for_event(&reg), 0);
  EXPECT_EQ(reg.event->code, 5001);
  EXPECT_EQ(reg.event->location, 2);
  EXPECT_EQ(payload_of(reg, 64), payload);
  em_deregister(&reg);
}

// Above PIPE_BUF a writer's record may arrive in pieces.
TEST_F(EventListening, LargestRecordArrivingInPiecesIsReadWhole) {
  EmEventRegistration reg;
  register_listener(&reg);
  const auto payload = pattern(EM_EVENT_PAYLOAD_MAX, 5);
  auto rec = record(5002, 4, payload);
  ASSERT_EQ(rec.size(), size_t{EM_EVENT_RECORD_MAX});
  std::string host = root.path(reg.fifo);
  // The writer needs its own thread because em_wait_for_event blocks until the record is complete.
  // It uses plain system calls, so it opens the host's path from root.path and not the one in
  // reg.fifo.
  std::thread writer([&] {
    int fd = open(host.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (size_t at = 0; at < rec.size(); at += 1000) {
      size_t n = std::min<size_t>(1000, rec.size() - at);
      if (write(fd, rec.data() + at, n) != static_cast<ssize_t>(n)) break;
      usleep(2000);
    }
    close(fd);
  });
  // The result is kept and checked after the join: an ASSERT that returned earlier would destroy a
  // thread still joinable, and that ends the whole program.
  int rc = em_wait_for_event(&reg);
  writer.join();
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(reg.event->length, EM_EVENT_RECORD_MAX);
  EXPECT_EQ(reg.event->code, 5002);
  EXPECT_EQ(payload_of(reg, EM_EVENT_PAYLOAD_MAX), payload);
  em_deregister(&reg);
}

// A record cut short fails once its time is up, and leaves nothing of itself.
TEST_F(EventListening, CutRecordFailsWithinItsBound) {
  EmEventRegistration reg;
  register_listener(&reg);
  auto rec = record(5003, 1, pattern(500));
  // The length word still promises 548 bytes but only 148 are sent, so the reader is left waiting
  // for 400 that never come.
  rec.resize(48 + 100);
  ASSERT_EQ(daemon.deliver_event(rec.data(), rec.size()), 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(em_wait_for_event(&reg), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(reg.event->code, 0);
  // The pattern starts with 1, so a zero here proves that the part which did arrive was wiped from
  // the buffer.
  EXPECT_EQ(reg.event->payload[0], 0);
  em_deregister(&reg);
}

TEST_F(EventListening, HeaderOnlyRecordsCarryNoPayload) {
  EmEventRegistration reg;
  register_listener(&reg);
  const auto payload = pattern(32);
  // The first record is there to fill the buffer: its 32 payload bytes would show through the bare
  // record after it if the buffer were not cleared in between.
  auto first = record(5004, 1, payload);
  auto bare = record(5005, 2, {});
  auto short_length = record(5006, 3, {}, 20);  // a length below the header's
  for (const auto* r : {&first, &bare, &short_length})
    ASSERT_EQ(daemon.deliver_event(r->data(), r->size()), 1);
  ASSERT_EQ(em_wait_for_event(&reg), 0);
  ASSERT_EQ(em_wait_for_event(&reg), 0);
  EXPECT_EQ(reg.event->code, 5005);
  // Nothing of the earlier record stays behind the new one.
  EXPECT_EQ(payload_of(reg, 32), std::vector<uint8_t>(32, 0));
  ASSERT_EQ(em_wait_for_event(&reg), 0);
  EXPECT_EQ(reg.event->code, 5006);
  // The length is handed on as written, 20, although 48 header bytes were sent, so a caller that
  // subtracts the header size from it has to expect a negative result.
  EXPECT_EQ(reg.event->length, 20);
  em_deregister(&reg);
}

// The weak form tells the daemon, removes the FIFO and empties the path, but the descriptor and
// the buffer stay with the caller. A later em_deregister still has to release them, and it
// succeeds although no path is left.
TEST_F(EventListening, WeakDeregistrationKeepsTheDescriptorAndBuffer) {
  EmEventRegistration reg;
  register_listener(&reg);
  std::string path = reg.fifo;
  int fd = reg.fd;
  EmEventRecord* buffer = reg.event;
  daemon.clear_frames();
  ASSERT_EQ(em_weak_deregister(&reg), 0);
  auto frames = daemon.wait_frames(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].code, 9u);
  EXPECT_EQ(frames[0].payload.size(), path.size() + 1);
  EXPECT_TRUE(daemon.registrations().empty());
  EXPECT_FALSE(root.exists(path));
  EXPECT_EQ(reg.fifo[0], '\0');
  EXPECT_EQ(reg.fd, fd);
  EXPECT_EQ(reg.event, buffer);
  EXPECT_EQ(em_weak_deregister(&reg), -1);  // no path left
  EXPECT_EQ(em_deregister(&reg), 0);
  EXPECT_EQ(reg.fd, -1);
  EXPECT_EQ(reg.event, nullptr);
}

// A listener running as a User with rights to bay 3 alone: what it may not
// see never comes out of the wait, and one event comes with a reduced payload.
TEST_F(EventListening, UserListenerReceivesOnlyWhatItMaySee) {
  root.write("/etc/passwd", "root:x:0:0::/:/bin/sh\nalice:x:500:2::/:/usr/bin/cli\n");
  root.write("/etc/bayconf", "500=4 0\n");
  // Listeners of any account make their FIFOs here.
  ASSERT_EQ(chmod(root.path("/ramdisk").c_str(), 01777), 0);
  // Filled with 0xAA so that a byte passed on unreduced is not zero. Byte 4 names bay 5, which
  // replaces the location of -1 and has to survive the reduction, while byte 10 must arrive as 0.
  std::vector<uint8_t> info(kBladeInfoSize, 0xAA);
  info[4] = 5;
  // Each step returns its own number in place of an assertion, so rc tells which one failed: 3,
  // for example, means that the first event delivered was not the status of bay 3.
  int rc = testbed::as_user(500, 2, [&] {
    alarm(20);  // a lost event must not hang the test
    EmEventRegistration reg;
    if (em_register(&reg) != 0) return 1;
    std::string host = root.path(reg.fifo);
    const auto payload = pattern(20);
    generate_event(kBladeStatus, 5, payload.data(), 20);                         // bay 5: dropped
    generate_event(kBladeStatus, 3, payload.data(), 20);                         // bay 3
    generate_event(kNetworkInfoChanged, 0, payload.data(), 20);                  // Operators only
    generate_event(kBladeInfo, -1, info.data(), static_cast<int>(info.size()));  // reduced
    generate_event(9999, 7, payload.data(), 20);                                 // any User
    // Five events are raised but three waits return. This first one has to pass over the event of
    // bay 5 without reporting it.
    if (em_wait_for_event(&reg) != 0) return 2;
    if (reg.event->code != kBladeStatus || reg.event->location != 3) return 3;
    if (payload_of(reg, 20) != payload) return 4;
    if (em_wait_for_event(&reg) != 0) return 5;
    if (reg.event->code != kBladeInfo || reg.event->location != 5) return 6;
    if (reg.event->payload[4] != 5 || reg.event->payload[10] != 0) return 7;
    if (em_wait_for_event(&reg) != 0) return 8;
    if (reg.event->code != 9999 || reg.event->location != 7) return 9;
    if (em_deregister(&reg) != 0) return 10;
    if (access(host.c_str(), F_OK) == 0) return 11;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  // All five events reach the daemon, so the two the User never sees are held back after that
  // point.
  auto frames = daemon.wait_frames(7);
  ASSERT_EQ(frames.size(), 7u);  // request 8, five events, request 9
  EXPECT_EQ(frames.front().code, 8u);
  EXPECT_EQ(frames.back().code, 9u);
  EXPECT_TRUE(daemon.registrations().empty());
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

TEST_F(EventListening, FailuresLeaveNothingBehind) {
  EXPECT_EQ(em_register(nullptr), -1);
  EXPECT_EQ(em_wait_for_event(nullptr), -1);
  EXPECT_EQ(em_deregister(nullptr), -1);
  EXPECT_EQ(em_weak_deregister(nullptr), -1);

  // No daemon: request 8 cannot be written.
  daemon.stop();
  EmEventRegistration reg;
  // Junk in the registration shows that a failed em_register sets the descriptor to -1 and the
  // buffer to null itself. The wait below relies on that to fail cleanly and not use stray values.
  std::memset(&reg, 0x5a, sizeof reg);
  EXPECT_EQ(em_register(&reg), -1);
  EXPECT_EQ(reg.fd, -1);
  EXPECT_EQ(reg.event, nullptr);
  EXPECT_TRUE(tests::fifos_left(root).empty());
  EXPECT_EQ(em_wait_for_event(&reg), -1);

  // No folder for the FIFO.
  daemon.start();
  fs::remove_all(root.path("/ramdisk"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(em_register(&reg), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("error creating pipe"), std::string::npos) << err;
  EXPECT_NE(err.find(std::strerror(ENOENT)), std::string::npos) << err;
  EXPECT_EQ(reg.fd, -1);
  EXPECT_EQ(reg.event, nullptr);
  EXPECT_TRUE(daemon.registrations().empty());
}

}  // namespace
