// The enclosure daemon stand-in: its nodes, its framing, its bounds and its
// script file, so that tests built on it can trust what it answers.
#include "testbed/daemon.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "testbed/root.hpp"
#include "zor_core.h"

using Clock = std::chrono::steady_clock;
using testbed::Frame;
using testbed::Reply;

namespace {

long ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A request frame built by hand, checksum and all.
std::vector<uint8_t> frame(uint32_t code, const std::string& fifo, size_t payload_size,
                           bool good_checksum = true) {
  // A frame is a 48-byte header and then the payload. Four words in the host's order fill bytes 0
  // to 15, the first being the total size, and the reply FIFO's name starts at 16. The name must
  // fit in the 32 bytes up to 47; the zero fill ends a shorter one.
  std::vector<uint8_t> f(48 + payload_size, 0);
  uint32_t words[4] = {static_cast<uint32_t>(f.size()), code, 77, 0};
  std::memcpy(f.data(), words, sizeof words);
  std::memcpy(f.data() + 16, fifo.c_str(), fifo.size());
  for (size_t i = 0; i < payload_size; ++i) f[48 + i] = static_cast<uint8_t>(i * 13);
  unsigned sum = std::accumulate(f.begin(), f.begin() + 48, 0u);
  // The checksum byte makes the 48 header bytes sum to 0 modulo 256; the payload is not counted.
  // It must still be zero while the sum is taken. With a sum of 500 the low byte is 244, so 12 is
  // stored and 512 wraps to 0. A bad checksum is one too high.
  f[12] = static_cast<uint8_t>(256 - (sum & 0xFF) + (good_checksum ? 0 : 1));
  return f;
}

int open_node(const testbed::Root& root, const char* node) {
  // Opening a FIFO for writing with O_NONBLOCK fails at once when nobody reads it, where a plain
  // open would wait. That makes this a probe for a reader as well as a way to send.
  return open(root.path(node).c_str(), O_WRONLY | O_NONBLOCK);
}

bool readable_within(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// The root is a member, so it outlives a daemon declared in a test's body.
class DaemonTest : public ::testing::Test {
 protected:
  testbed::Root root;
};

TEST_F(DaemonTest, NodesHaveAReaderOnlyWhileRunning) {
  testbed::DaemonOptions options;
  options.bays = 4;
  // Bay 40 lies beyond the four bays asked for, so its node has to come from this list; bay 5, in
  // neither, must fail to open below.
  options.extra_nodes = {"/dev/bay_req_40"};
  testbed::Daemon daemon(root, options);
  for (const char* node : {"/dev/enc_req", "/dev/enc_cmd", "/dev/bay_req_4", "/dev/bay_cmd_1",
                           "/dev/tray_cmd", "/dev/upgrade_req", "/dev/bay_req_40"}) {
    SCOPED_TRACE(node);
    int fd = open_node(root, node);
    EXPECT_GE(fd, 0);
    close(fd);
  }
  EXPECT_LT(open_node(root, "/dev/bay_req_5"), 0);
  daemon.stop();
  EXPECT_LT(open_node(root, "/dev/enc_req"), 0);
  // ENXIO means the FIFO is still there without a reader; a removed node would give ENOENT.
  EXPECT_EQ(errno, ENXIO);
  daemon.start();
  EXPECT_EQ(em_get_ex("/dev/enc_req", 1, nullptr, 0, nullptr, 0, 2000), 0);
}

TEST_F(DaemonTest, BrokenFramesAreRecordedUnansweredAndDoNotStopService) {
  testbed::DaemonOptions options;
  options.frame_wait_ms = 200;
  testbed::Daemon daemon(root, options);
  ASSERT_EQ(mkfifo(root.path("/ramdisk/r").c_str(), 0600), 0);
  // Opened for both reading and writing, the FIFO has a reader from here on, so silence below
  // can't be blamed on a missing one.
  int reply = open(root.path("/ramdisk/r").c_str(), O_RDWR | O_NONBLOCK);
  int node = open_node(root, "/dev/enc_req");
  ASSERT_GE(node, 0);

  auto bad = frame(5, "/ramdisk/r", 3, false);
  ASSERT_EQ(write(node, bad.data(), bad.size()), static_cast<ssize_t>(bad.size()));
  // The log keeps growing through this test, so the counts waited for are totals: 1, 2, then 3.
  auto frames = daemon.wait_frames(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].complete);
  EXPECT_FALSE(frames[0].checksum_ok);
  EXPECT_EQ(frames[0].payload.size(), 3u);
  EXPECT_FALSE(readable_within(reply, 200));

  // Half a header, then silence: given up after the bound.
  auto good = frame(6, "/ramdisk/r", 0);
  auto start = Clock::now();
  // The test keeps its end of the node open, so no end of file marks the cut; the 200 ms frame
  // wait has to end it.
  ASSERT_EQ(write(node, good.data(), 20), 20);
  frames = daemon.wait_frames(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_FALSE(frames[1].complete);
  EXPECT_LT(ms_since(start), 1500);

  // A header whose payload never comes.
  auto cut = frame(7, "/ramdisk/r", 100);
  ASSERT_EQ(write(node, cut.data(), 60), 60);
  frames = daemon.wait_frames(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[2].complete);
  // Of the 60 bytes written 48 are header, which leaves 12 of the promised 100.
  EXPECT_EQ(frames[2].payload.size(), 12u);

  // The remains of the cut frames must not be taken for the start of this request.
  EXPECT_EQ(em_get_ex("/dev/enc_req", 8, nullptr, 0, nullptr, 0, 2000), 0);
  close(node);
  close(reply);
}

TEST_F(DaemonTest, RepliesNobodyReadsAreDroppedWithoutBlocking) {
  testbed::Daemon daemon(root);
  ASSERT_EQ(mkfifo(root.path("/ramdisk/unread").c_str(), 0600), 0);
  int node = open_node(root, "/dev/enc_req");
  // Four reply names that can't be served: a FIFO without a reader, a missing one, a path that
  // climbs out of the root, and an empty name.
  for (const char* fifo : {"/ramdisk/unread", "/ramdisk/gone", "/../../tmp/escape", ""}) {
    auto f = frame(1, fifo, 0);
    ASSERT_EQ(write(node, f.data(), f.size()), 48);
  }
  close(node);
  auto start = Clock::now();
  // This request queues behind the four on the same node, so a quick answer shows that none of
  // them held up the service.
  EXPECT_EQ(em_get_ex("/dev/enc_req", 2, nullptr, 0, nullptr, 0, 2000), 0);
  EXPECT_LT(ms_since(start), 500);
  EXPECT_EQ(daemon.frames().size(), 5u);
}

// Frames and replies above the FIFO's atomic size go in pieces both ways.
TEST_F(DaemonTest, LargeFramesAndRepliesCrossInPieces) {
  testbed::Daemon daemon(root);
  int node = open_node(root, "/dev/enc_cmd");
  auto big = frame(12, "/ramdisk/x", 18480);
  // The frame has 18528 bytes: three pieces of 5000 and one of 3528. The pause gives the daemon
  // time to read a piece before the next arrives, so it has to join them.
  for (size_t at = 0; at < big.size(); at += 5000) {
    size_t n = std::min<size_t>(5000, big.size() - at);
    ASSERT_EQ(write(node, big.data() + at, n), static_cast<ssize_t>(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(node);
  auto frames = daemon.wait_frames(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].complete);
  EXPECT_EQ(std::vector<uint8_t>(big.begin() + 48, big.end()), frames[0].payload);

  // Larger than the FIFO holds: written as the library reads.
  std::vector<uint8_t> record(200000);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 31);
  daemon.on("/dev/enc_req", 44, Reply::with(0, record));
  std::vector<uint8_t> got(record.size());
  EXPECT_EQ(em_get_ex("/dev/enc_req", 44, nullptr, 0, got.data(), static_cast<int>(got.size()), 5000),
            0);
  EXPECT_EQ(got, record);
}

TEST_F(DaemonTest, RegistrationsFanEventsOut) {
  testbed::Daemon daemon(root);
  std::vector<int> fds;
  for (const char* fifo : {"/ramdisk/.ev1", "/ramdisk/.ev2"}) {
    ASSERT_EQ(mkfifo(root.path(fifo).c_str(), 0600), 0);
    // The read end must be open before an event is delivered, and O_RDWR opens it without waiting
    // for a writer.
    fds.push_back(open(root.path(fifo).c_str(), O_RDWR | O_NONBLOCK));
    // The registration has 68 bytes: the FIFO's name from 0, the process name from 32 and the pid
    // in the host's order at 64. The zero fill ends both strings.
    uint8_t payload[68] = {};
    std::strcpy(reinterpret_cast<char*>(payload), fifo);
    std::strcpy(reinterpret_cast<char*>(payload) + 32, "listener");
    uint32_t pid = 4242;
    std::memcpy(payload + 64, &pid, 4);
    // Waiting for the answer, as a caller of em_get_ex would.
    EXPECT_EQ(em_get_ex("/dev/enc_req", 8, payload, 68, nullptr, 0, 2000), 0);
  }
  auto regs = daemon.registrations();
  ASSERT_EQ(regs.size(), 2u);
  EXPECT_EQ(regs[1].fifo, "/ramdisk/.ev2");
  EXPECT_EQ(regs[1].process, "listener");
  EXPECT_EQ(regs[1].pid, 4242u);

  uint8_t event[60] = {60};
  EXPECT_EQ(daemon.deliver_event(event, sizeof event), 2);
  for (int fd : fds) {
    uint8_t got[100];
    ASSERT_TRUE(readable_within(fd, 1000));
    // The read offers room for 100 bytes, so a doubled event would show as more than 60.
    EXPECT_EQ(read(fd, got, sizeof got), 60);
  }
  // The name has 13 characters; the length of 14 takes in its closing zero.
  EXPECT_EQ(em_get_ex("/dev/enc_req", 9, "/ramdisk/.ev1", 14, nullptr, 0, 2000), 0);
  ASSERT_EQ(daemon.registrations().size(), 1u);
  EXPECT_EQ(daemon.deliver_event(event, sizeof event), 1);
  for (int fd : fds) close(fd);
}

TEST_F(DaemonTest, HandlersAreFoundByNodeThenKindThenDefault) {
  testbed::Daemon daemon(root);
  daemon.on("/dev/bay_req_2", 5, Reply::header_only(1));
  daemon.on("/dev/bay_req_", 5, Reply::header_only(2));
  daemon.on_node("/dev/bay_req_", Reply::header_only(3));
  // The default echoes the code as its status, so 40 in the last case shows that this handler ran.
  daemon.on_default([](const Frame& f) { return Reply::header_only(static_cast<int32_t>(f.code)); });
  struct Case {
    const char* node;
    int code;
    int status;
  } cases[] = {{"/dev/bay_req_2", 5, 1}, {"/dev/bay_req_9", 5, 2}, {"/dev/bay_req_9", 6, 3},
               {"/dev/enc_req", 40, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + std::to_string(c.code));
    EXPECT_EQ(em_get_ex(c.node, c.code, nullptr, 0, nullptr, 0, 2000), c.status);
  }
  // Without the reset, the handler for all bay request nodes would answer code 7 with status 3.
  daemon.reset_script();
  daemon.set_reply_size("/dev/bay_req_", 7, 8);
  uint8_t buf[8];
  EXPECT_EQ(em_get_ex("/dev/bay_req_3", 7, nullptr, 0, buf, 8, 2000), 0);
  EXPECT_EQ(daemon.frames().back().bay, 3);
}

TEST_F(DaemonTest, ScriptFilesSetRepliesAndReportBadLines) {
  testbed::Daemon daemon(root);
  root.write("/script",
             "# replies\n"
             "/dev/enc_req 3 status=5 hex=0a0b0c0d\n"
             "/dev/bay_req_ * status=0x21 header-only\n"
             "size /dev/enc_req 4 8\n"
             "/dev/enc_req 6 none\n"
             "default status=9 size=2\n");
  std::string error;
  ASSERT_TRUE(daemon.load_script(root.path("/script"), &error)) << error;
  // The 1 in the first byte of eight is there to be overwritten: the zero checked at the end shows
  // that reply bytes arrived.
  uint8_t four[4] = {}, eight[8] = {1}, two[2];
  EXPECT_EQ(em_get_ex("/dev/enc_req", 3, nullptr, 0, four, 4, 2000), 5);
  EXPECT_EQ(std::vector<uint8_t>(four, four + 4), (std::vector<uint8_t>{10, 11, 12, 13}));
  EXPECT_EQ(em_get_ex("/dev/bay_req_7", 99, nullptr, 0, nullptr, 0, 2000), 0x21);
  // A code scripted as "none" gets no answer, so the call has to run out its time; hence the
  // shorter 300.
  EXPECT_EQ(em_get_ex("/dev/enc_req", 6, nullptr, 0, nullptr, 0, 300), -1);
  EXPECT_EQ(em_get_ex("/dev/upgrade_req", 1, nullptr, 0, two, 2, 2000), 9);
  daemon.reset_script();
  ASSERT_TRUE(daemon.load_script(root.path("/script")));
  // The handler names no size; the script's "size" line gives this code its 8 bytes.
  daemon.on("/dev/enc_req", 4, Reply::ok());
  EXPECT_EQ(em_get_ex("/dev/enc_req", 4, nullptr, 0, eight, 8, 2000), 0);
  EXPECT_EQ(eight[0], 0);

  root.write("/bad", "/dev/enc_req 3 status=1\n/dev/enc_req 3 colour=blue\n");
  EXPECT_FALSE(daemon.load_script(root.path("/bad"), &error));
  EXPECT_NE(error.find(":2: "), std::string::npos) << error;
}

// The program serves like the fixture and ends on SIGTERM.
TEST_F(DaemonTest, ProgramServesUntilTerminated) {
  root.write("/script", "/dev/enc_req 3 status=4 header-only\n");
  std::string program = std::string(ZOR_BINARY_DIR) + "/testbed/zor-daemon";
  // The strings are built before the fork, so the child allocates nothing before it starts the
  // program.
  std::string dir = root.dir(), script = root.path("/script");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), dir.c_str(), script.c_str(), nullptr);
    // Reached only if execl fails; _exit skips the test program's own exit handlers, and the 127
    // shows in the status check below.
    _exit(127);
  }
  // Served once the script is loaded: wait for the scripted answer.
  int result = -1;
  // Early calls may fail while the program starts, so any result but 4 is tried again, up to 100
  // times.
  for (int i = 0; i < 100 && result != 4; ++i) {
    result = em_get_ex("/dev/enc_req", 3, nullptr, 0, nullptr, 0, 500);
    if (result != 4) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(result, 4);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A program killed by the signal itself would fail here: it has to catch SIGTERM and exit with
  // 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(em_get_ex("/dev/enc_req", 3, nullptr, 0, nullptr, 0, 500), -1);
}

}  // namespace
