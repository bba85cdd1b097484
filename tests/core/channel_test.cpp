// The request channel byte for byte against the enclosure daemon stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "tests/support/byte_order.hpp"
#include "tests/support/other_user.hpp"
#include "tests/support/pattern.hpp"
#include "tests/support/ramdisk.hpp"
#include "zor_core.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testbed::Frame;
using testbed::Reply;

namespace {

constexpr int kEventFailed = 0xCCC22;

using tests::pattern;

long ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

unsigned header_sum(const Frame& f) {
  return std::accumulate(f.header.begin(), f.header.end(), 0u) & 0xFF;
}

// Reads exactly n bytes or what arrives within the time.
std::vector<uint8_t> read_for(int fd, size_t n, int timeout_ms) {
  std::vector<uint8_t> out;
  auto start = Clock::now();
  uint8_t buf[4096];
  while (out.size() < n) {
    int left = timeout_ms - static_cast<int>(ms_since(start));
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    ssize_t r = read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (r <= 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

class Channel : public ::testing::Test {
 protected:
  // Request 8 as an event listener sends it, for a FIFO the test made.
  int register_fifo(const std::string& logical) {
    uint8_t payload[68] = {};
    std::memcpy(payload, logical.c_str(), std::min<size_t>(logical.size(), 31));
    std::memcpy(payload + 32, "channel_test", 12);
    uint32_t pid = static_cast<uint32_t>(getpid());
    std::memcpy(payload + 64, &pid, 4);
    return em_set("/dev/enc_req", 8, payload, sizeof payload);
  }

  testbed::Root root;
  testbed::Daemon daemon{root};
};

TEST_F(Channel, RequestHeadersCarryLengthCodeSequenceAndChecksum) {
  const auto payload = pattern(5, 0xF0);
  // A fresh process: its first request carries 1.
  int rc = testbed::in_child([&] {
    if (em_get_ex("/dev/enc_req", 0x41, nullptr, 0, nullptr, 0, 5000) != 0) return 1;
    if (em_get_ex("/dev/enc_req", 0x41, nullptr, 0, nullptr, 0, 5000) != 0) return 2;
    if (em_set("/dev/enc_cmd", 0x1234, payload.data(), 5) != 0) return 3;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  auto frames = daemon.wait_frames(3);
  ASSERT_EQ(frames.size(), 3u);
  struct Expect {
    const char* node;
    uint32_t length, code, sequence;
    std::vector<uint8_t> payload;
  } expect[] = {{"/dev/enc_req", 48, 0x41, 1, {}},
                {"/dev/enc_req", 48, 0x41, 2, {}},
                {"/dev/enc_cmd", 53, 0x1234, 3, payload}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Frame& f = frames[i];
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.node, expect[i].node);
    EXPECT_EQ(f.length, expect[i].length);
    EXPECT_EQ(f.code, expect[i].code);
    EXPECT_EQ(f.sequence, expect[i].sequence);
    EXPECT_EQ(f.payload, expect[i].payload);
    // The header's words are in the host's order.
    EXPECT_EQ(std::vector<uint8_t>(f.header.begin(), f.header.begin() + 12),
              tests::host_words({expect[i].length, expect[i].code, expect[i].sequence}));
    // The checksum covers the header alone and sits in the low byte.
    EXPECT_EQ(header_sum(f), 0u);
    EXPECT_LE(f.checksum, 0xFFu);
    EXPECT_TRUE(f.checksum_ok);
    // The path field is the reply FIFO's path, NUL-padded.
    std::vector<uint8_t> field(f.header.begin() + 16, f.header.end());
    std::vector<uint8_t> want(32, 0);
    std::copy(f.fifo.begin(), f.fifo.end(), want.begin());
    EXPECT_EQ(field, want);
  }
  EXPECT_NE(frames[0].fifo, frames[1].fifo);
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

TEST_F(Channel, SequenceNumbersAreDistinctAcrossThreads) {
  constexpr int kThreads = 8, kEach = 25;
  int rc = testbed::in_child([] {
    std::vector<std::thread> threads;
    std::mutex m;
    int failed = 0;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kEach; ++i)
          if (em_set("/dev/enc_cmd", 1, nullptr, 0) != 0) {
            std::lock_guard lock(m);
            ++failed;
          }
      });
    for (auto& t : threads) t.join();
    return failed == 0 ? 0 : 1;
  });
  ASSERT_EQ(rc, 0);
  auto frames = daemon.wait_frames(kThreads * kEach);
  ASSERT_EQ(frames.size(), size_t{kThreads * kEach});
  std::vector<uint32_t> seqs;
  for (const auto& f : frames) seqs.push_back(f.sequence);
  std::sort(seqs.begin(), seqs.end());
  for (size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], i + 1);
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

TEST_F(Channel, AForkedChildNamesItsFifoApartFromItsParent) {
  // The child goes on from a copy of its parent's random numbers; the
  // process id in the name keeps the two apart.
  int rc = testbed::in_child([] {
    if (em_get_ex("/dev/enc_req", 0x41, nullptr, 0, nullptr, 0, 5000) != 0) return 1;
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) _exit(em_get_ex("/dev/enc_req", 0x41, nullptr, 0, nullptr, 0, 5000) == 0 ? 0 : 1);
    int parent = em_get_ex("/dev/enc_req", 0x41, nullptr, 0, nullptr, 0, 5000);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 3;
    return parent == 0 ? 0 : 4;
  });
  ASSERT_EQ(rc, 0);
  auto frames = daemon.wait_frames(3);
  ASSERT_EQ(frames.size(), 3u);
  std::vector<std::string> names;
  for (const auto& f : frames) names.push_back(f.fifo);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << names[0] << " " << names[1];
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

TEST_F(Channel, ReplyFifoIsNamedByPidAndANumberAndPrivate) {
  std::string name;
  struct stat st {};
  int stat_rc = -1;
  // Looked at while the daemon holds the request.
  daemon.on("/dev/enc_req", 0x42, [&](const Frame& f) {
    name = f.fifo;
    stat_rc = lstat(root.path(f.fifo).c_str(), &st);
    return Reply::header_only(0);
  });
  ASSERT_EQ(em_get_ex("/dev/enc_req", 0x42, nullptr, 0, nullptr, 0, 5000), 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(/ramdisk/\.emcp(\d{4,})-(\d{4,}))")))
      << name;
  EXPECT_LE(name.size(), 31u);
  EXPECT_EQ(std::stol(m[1]), getpid());
  ASSERT_EQ(stat_rc, 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_FALSE(root.exists(name));
}

// Every way the daemon can answer, and what the caller gets.
TEST_F(Channel, RepliesAreCheckedBeforeTheirRecordIsTaken) {
  const auto record = pattern(16, 0x30);
  struct Case {
    const char* name;
    Reply reply;
    int record_length;
    int timeout_ms;
    int result;
    bool filled;
    bool times_out;
  } cases[] = {
      {"status with record", Reply::with(5, record), 16, 5000, 5, true, false},
      {"success with record", Reply::with(0, record), 16, 5000, 0, true, false},
      {"header only with status", Reply::header_only(3), 16, 5000, 3, false, false},
      {"header only claiming success", Reply::header_only(0), 16, 5000, -6, false, false},
      {"no record asked", Reply::header_only(4), 0, 5000, 4, false, false},
      {"bad checksum", Reply::with(0, record).corrupt_checksum(), 16, 5000, -1, false, false},
      {"bad checksum with status", Reply::with(5, record).corrupt_checksum(), 16, 5000, -1, false,
       false},
      {"longer record claiming success", Reply::with(0, pattern(20)), 16, 5000, -6, false, false},
      {"longer record with status", Reply::with(5, pattern(20)), 16, 5000, 5, false, false},
      {"length word too large", Reply::with(0, record).wrong_length(20 + 32), 16, 5000, -6, false,
       false},
      {"short record", Reply::with(0, record).cut_after(20 + 8), 16, 600, -1, false, true},
      {"partial header", Reply::with(0, record).cut_after(10), 16, 600, -1, false, true},
      {"no reply", Reply::no_reply(), 16, 600, -1, false, true},
      {"reply after the time-out", Reply::with(0, record).delayed(1500), 16, 600, -1, false, true},
      {"reply within the time-out", Reply::with(0, record).delayed(200), 16, 5000, 0, true, false},
  };
  uint32_t code = 100;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    daemon.on("/dev/enc_req", ++code, c.reply);
    std::vector<uint8_t> buffer(16, 0xEE);
    auto start = Clock::now();
    int r = em_get_ex("/dev/enc_req", static_cast<int>(code), nullptr, 0, buffer.data(),
                      c.record_length, c.timeout_ms);
    long took = ms_since(start);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(buffer, c.filled ? record : std::vector<uint8_t>(16, 0xEE));
    if (c.times_out) {
      EXPECT_GE(took, c.timeout_ms - 5);
      EXPECT_LT(took, c.timeout_ms + 1000);
    } else {
      EXPECT_LT(took, 3000);
    }
    EXPECT_TRUE(tests::fifos_left(root).empty());
  }
}

// A bad length argument is refused before anything is sent, even where
// the daemon would answer the request with success.
TEST_F(Channel, BadLengthArgumentsAreRefusedUnsent) {
  daemon.on_node("/dev/enc_req", Reply::ok());
  uint8_t buffer[8] = {};
  const uint8_t payload[4] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    const void* payload;
    int length;
    void* reply;
    int reply_length;
  } cases[] = {
      {"null reply with a length", nullptr, 0, nullptr, 8},
      {"negative payload length", payload, -1, buffer, 8},
      {"negative payload length, no payload", nullptr, -4, nullptr, 0},
      {"negative reply length", nullptr, 0, buffer, -8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(em_get_ex("/dev/enc_req", 0x51, c.payload, c.length, c.reply, c.reply_length, 500),
              -1);
  }
  EXPECT_TRUE(daemon.frames().empty());
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

TEST_F(Channel, WithoutADaemonEveryCallFails) {
  uint8_t buffer[8];
  const std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"em_get_ex", [&] { return em_get_ex("/dev/enc_req", 1, nullptr, 0, buffer, 8, 500); }},
      {"em_get", [&] { return em_get("/dev/enc_req", 1, buffer, 8); }},
      {"device_request", [&] { return device_request("/dev/bay_req_1", 1, 2, buffer, 8); }},
      {"em_get_ex_with_progress",
       [&] { return em_get_ex_with_progress("/dev/upgrade_req", 1, nullptr, 0, buffer, 8, 500); }},
      {"em_set", [] { return em_set("/dev/enc_cmd", 1, "x", 1); }},
      {"enc_command", [] { return enc_command(1, nullptr, 0); }},
      {"generate_event", [] { return generate_event(1, 1, nullptr, 0) == kEventFailed ? -1 : 0; }},
  };
  auto all_fail = [&](const char* how) {
    SCOPED_TRACE(how);
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(name);
      auto start = Clock::now();
      EXPECT_EQ(call(), -1);
      EXPECT_LT(ms_since(start), 300);  // refused at once, not timed out
      EXPECT_TRUE(tests::fifos_left(root).empty());
    }
  };
  daemon.stop();
  all_fail("daemon stopped");
  for (const auto& node : daemon.nodes()) fs::remove(root.path(node));
  all_fail("no device nodes");
}

TEST_F(Channel, AReplyFifoThatCannotBeMadeFailsTheRequest) {
  fs::remove_all(root.path("/ramdisk"));
  root.write("/ramdisk", "not a folder");
  EXPECT_EQ(em_get_ex("/dev/enc_req", 1, nullptr, 0, nullptr, 0, 500), -1);
  EXPECT_EQ(em_set("/dev/enc_cmd", 1, nullptr, 0), -1);
  EXPECT_TRUE(daemon.wait_frames(1, 200).empty());
}

TEST_F(Channel, ProgressVariantReturnsZeroForAnyStatusOfAFittingReply) {
  const auto record = pattern(16, 0x55);
  struct Case {
    const char* name;
    Reply reply;
    int result;
    bool filled;
  } cases[] = {
      {"status 7", Reply::with(7, record), 0, true},
      {"status 0", Reply::with(0, record), 0, true},
      {"header only claiming success", Reply::header_only(0), -6, false},
      {"header only with status", Reply::header_only(5), 5, false},
      {"bad checksum", Reply::with(0, record).corrupt_checksum(), -1, false},
  };
  uint32_t code = 200;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    daemon.on("/dev/upgrade_req", ++code, c.reply);
    std::vector<uint8_t> buffer(16, 0xEE);
    EXPECT_EQ(em_get_ex_with_progress("/dev/upgrade_req", static_cast<int>(code), "q", 1,
                                      buffer.data(), 16, 5000),
              c.result);
    EXPECT_EQ(buffer, c.filled ? record : std::vector<uint8_t>(16, 0xEE));
    EXPECT_TRUE(tests::fifos_left(root).empty());
  }
}

// What em_get_ex_with_progress prints while it waits.
struct ProgressCase {
  const char* name;
  int delay_ms;  // reply after this long; < 0: none
  int timeout_ms;
  int result;
  std::string marks;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class Progress : public Channel, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(Progress, MarksEachSecondWaited) {
  const ProgressCase& c = GetParam();
  daemon.on("/dev/upgrade_req", 369,
            c.delay_ms < 0 ? Reply::no_reply() : Reply::zeros(0, 4).delayed(c.delay_ms));
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // Without a reply every slice is waited out: on the instant clock.
  if (c.delay_ms < 0) root.instant_clock();
  int rc = testbed::in_child([&] {
    close(out[0]);
    dup2(out[1], STDOUT_FILENO);
    close(out[1]);
    uint8_t buffer[4];
    int r = em_get_ex_with_progress("/dev/upgrade_req", 369, nullptr, 0, buffer, 4, c.timeout_ms);
    return r & 0xFF;
  });
  close(out[1]);
  std::string printed;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, n);
  close(out[0]);
  EXPECT_EQ(rc, c.result & 0xFF);
  EXPECT_EQ(printed, c.marks);
  if (c.delay_ms < 0) EXPECT_EQ(root.pauses(), std::vector<long long>(c.timeout_ms / 1000, 1000));
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

const std::string kErase = "\b \b";

INSTANTIATE_TEST_SUITE_P(
    Channel, Progress,
    ::testing::Values(
        // Marks after the first and second second, left on the screen.
        ProgressCase{"no_reply_3s", -1, 3000, -1, "**"},
        // A mark shown when the reply comes is erased.
        ProgressCase{"reply_after_1500ms", 1500, 5000, 0, "*" + kErase},
        // Five marks, then all erased and counting starts over.
        ProgressCase{"no_reply_7s", -1, 7000, -1,
                     "*****" + kErase + kErase + kErase + kErase + kErase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Channel, EventsOfTheLargestSizeArriveWholeAtARegisteredFifo) {
  const std::string event_fifo = "/ramdisk/.evtest";
  ASSERT_EQ(mkfifo(root.path(event_fifo).c_str(), 0600), 0);
  int fd = open(root.path(event_fifo).c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(register_fifo(event_fifo), 0);
  ASSERT_EQ(daemon.wait_frames(1).size(), 1u);
  ASSERT_EQ(daemon.registrations().size(), 1u);

  const auto payload = pattern(EM_EVENT_PAYLOAD_MAX, 9);
  ASSERT_EQ(generate_event(0x1234, -7, payload.data(), EM_EVENT_PAYLOAD_MAX), 0);
  auto frames = daemon.wait_frames(2);
  ASSERT_EQ(frames.size(), 2u);
  const Frame& f = frames[1];
  EXPECT_EQ(f.node, "/dev/enc_cmd");
  EXPECT_EQ(f.code, 12u);
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.length, 48u + 18480u);
  ASSERT_EQ(f.payload.size(), 18480u);
  EmEventRecord sent;  // its words in the host's order, as the header's
  std::memcpy(&sent, f.payload.data(), sizeof sent);
  EXPECT_EQ(sent.length, 18480);
  EXPECT_EQ(sent.code, 0x1234);
  EXPECT_EQ(sent.location, -7);
  EXPECT_TRUE(std::all_of(f.payload.begin() + 12, f.payload.begin() + 48,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), f.payload.begin() + 48));
  EXPECT_EQ(read_for(fd, 18480, 2000), f.payload);
  EXPECT_TRUE(read_for(fd, 1, 100).empty());

  for (int length : {EM_EVENT_PAYLOAD_MAX + 1, -1}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(generate_event(0x1234, 1, payload.data(), length), kEventFailed);
  }
  EXPECT_EQ(daemon.wait_frames(3, 300).size(), 2u);

  // Deregistered: the next event reaches nobody.
  std::string path = event_fifo;
  ASSERT_EQ(em_set("/dev/enc_req", 9, path.c_str(), static_cast<int>(path.size() + 1)), 0);
  ASSERT_EQ(daemon.wait_frames(3).size(), 3u);
  EXPECT_TRUE(daemon.registrations().empty());
  ASSERT_EQ(generate_event(0x1234, 1, nullptr, 0), 0);
  ASSERT_EQ(daemon.wait_frames(4).size(), 4u);
  EXPECT_TRUE(read_for(fd, 1, 200).empty());
  close(fd);
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

// Each wrapper reaches its node with its code and payload.
TEST_F(Channel, WrappersSendTheirPayloadToTheirNode) {
  uint8_t reply[4];
  struct Case {
    const char* name;
    std::function<int()> call;
    const char* node;
    uint32_t code;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"device_request_ex", [&] { return device_request_ex("/dev/bay_req_3", 0x01020304, 77, reply, 4); },
       "/dev/bay_req_3", 77, {4, 3, 2, 1}},
      {"device_request", [&] { return device_request("/dev/bay_req_12", 12, 78, reply, 4); },
       "/dev/bay_req_12", 78, {12}},
      {"em_get", [&] { return em_get("/dev/upgrade_req", 79, reply, 4); }, "/dev/upgrade_req", 79,
       {}},
      {"enc_request", [&] { return enc_request(80, reply, 4); }, "/dev/enc_req", 80, {}},
      {"enc_command", [] { return enc_command(81, "ab", 2); }, "/dev/enc_cmd", 81, {'a', 'b'}},
      {"device_command", [] { return device_command("/dev/bay_cmd_2", 82, "c", 1); },
       "/dev/bay_cmd_2", 82, {'c'}},
      {"em_set", [] { return em_set("/dev/tray_cmd", 83, nullptr, 0); }, "/dev/tray_cmd", 83, {}},
  };
  daemon.set_reply_size("/dev/bay_req_", 77, 4);
  daemon.set_reply_size("/dev/bay_req_", 78, 4);
  daemon.set_reply_size("/dev/upgrade_req", 79, 4);
  daemon.set_reply_size("/dev/enc_req", 80, 4);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    daemon.clear_frames();
    EXPECT_EQ(c.call(), 0);
    auto frames = daemon.wait_frames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].node, c.node);
    EXPECT_EQ(frames[0].code, c.code);
    EXPECT_EQ(frames[0].payload, c.payload);
    EXPECT_EQ(frames[0].length, 48 + c.payload.size());
    // One-way commands too name a FIFO, made and removed again.
    EXPECT_TRUE(std::regex_match(frames[0].fifo, std::regex(R"(/ramdisk/\.emcp\d{4,}-\d{4,})")));
    EXPECT_TRUE(tests::fifos_left(root).empty());
  }
}

TEST_F(Channel, SessionsOwnOnlyTheFifosTheyMake) {
  EmChannel ch;
  ASSERT_EQ(em_open("/dev/enc_req", &ch), 0);
  EXPECT_EQ(ch.own_fifo, 1u);
  EXPECT_EQ(ch.header.length, 48);
  EXPECT_EQ(ch.header.code, 0);
  EXPECT_EQ(ch.header.sequence, 0u);
  std::string own = ch.header.fifo;
  EXPECT_TRUE(root.exists(own));
  EXPECT_EQ(em_close(&ch), 0);
  EXPECT_FALSE(root.exists(own));

  // A named FIFO is used as it is, cut to 31 characters, and kept.
  const std::string named = "/ramdisk/listener-fifo-with-a-long-name";
  const std::string cut = named.substr(0, 31);
  ASSERT_EQ(mkfifo(root.path(cut).c_str(), 0600), 0);
  ASSERT_EQ(em_open_ex("/dev/enc_req", &ch, named.c_str()), 0);
  EXPECT_EQ(ch.own_fifo, 0u);
  EXPECT_EQ(std::string(ch.header.fifo), cut);
  EXPECT_EQ(em_close_ex(&ch), 0);
  EXPECT_TRUE(root.exists(cut));

  EXPECT_EQ(em_open_ex("/dev/enc_req", &ch, "/ramdisk/absent"), -1);
  EXPECT_EQ(em_open("/dev/no_such_node", &ch), -1);
  EXPECT_TRUE(tests::fifos_left(root).empty());
}

// What another user (uid 500) can do in /ramdisk against root's requests.

// Names made first for every value an unseeded rand() would give: root's
// requests still find names of their own.
TEST_F(Channel, ReplyFifoNamesCannotBeForeseen) {
  ASSERT_EQ(chmod(root.path("/ramdisk").c_str(), 01777), 0);
  const int pid = static_cast<int>(getpid());
  ASSERT_EQ(tests::as_other_user([&] {
              srand(1);  // the sequence of a process that never seeds
              for (int i = 0; i < 64; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "/ramdisk/.emcp%4.4d-%4.4d", pid, rand());
                if (mkfifo(root.path(name).c_str(), 0666) != 0) return 1;
              }
              return 0;
            }),
            0);
  const size_t planted = tests::fifos_left(root).size();
  ASSERT_EQ(planted, 64u);
  std::vector<std::string> used;
  daemon.on("/dev/enc_req", 0x42, [&](const Frame& f) {
    used.push_back(f.fifo);
    return Reply::header_only(0);
  });
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(em_get_ex("/dev/enc_req", 0x42, nullptr, 0, nullptr, 0, 5000), 0);
  ASSERT_EQ(used.size(), 3u);
  for (const auto& name : used) {
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(/ramdisk/\.emcp\d{4,}-\d{4,})"))) << name;
    EXPECT_LE(name.size(), 31u);
  }
  EXPECT_NE(used[0], used[1]);
  EXPECT_EQ(tests::fifos_left(root).size(), planted) << "only root's own FIFOs are removed";
}

// Replies and event registrations are made only in a folder where no other
// user can rename or replace them: owned by root, and sticky when others
// may write it.
TEST_F(Channel, FifosOnlyWhereNoOtherUserCanReplaceThem) {
  struct Case {
    mode_t mode;
    uid_t owner;
    bool used;
  } cases[] = {{0755, 0, true},  {01777, 0, true},   {0777, 0, false},
               {0770, 0, false}, {0755, 500, false}, {01777, 500, false}};
  const std::string ramdisk = root.path("/ramdisk");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode << " owned by " << std::dec << c.owner);
    ASSERT_EQ(chown(ramdisk.c_str(), c.owner, 0), 0);
    ASSERT_EQ(chmod(ramdisk.c_str(), c.mode), 0);
    daemon.clear_frames();
    EXPECT_EQ(em_get_ex("/dev/enc_req", 0x42, nullptr, 0, nullptr, 0, 2000), c.used ? 0 : -1);
    EmEventRegistration reg;
    testing::internal::CaptureStderr();
    int registered = em_register(&reg);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(registered, c.used ? 0 : -1);
    if (registered == 0) {
      EXPECT_EQ(em_deregister(&reg), 0);
    }
    if (!c.used) {
      EXPECT_NE(err.find(std::strerror(EPERM)), std::string::npos) << err;
    }
    // A refused FIFO is never named to the daemon.
    EXPECT_EQ(daemon.wait_frames(c.used ? 3 : 1, c.used ? 5000 : 100).size(), c.used ? 3u : 0u);
    EXPECT_TRUE(tests::fifos_left(root).empty());
  }
}

// While the daemon answers request 402 (a processor's login and password),
// the other user renames a FIFO of its own over the reply FIFO. In a sticky
// /ramdisk the rename fails and the answer reaches root alone; in one
// without the sticky bit root makes no FIFO and sends nothing.
TEST_F(Channel, AReplyFifoCannotBeTakenOverWhileTheRequestIsPending) {
  const auto secret = pattern(72, 0x40);
  const std::string theirs = root.path("/ramdisk/theirs");
  int attack = -1;
  // The other user is started before the request: the daemon's thread may
  // not fork while this thread is inside the call.
  testbed::ChildOnCall other(tests::kOtherUser, tests::kOtherUser, [&](const std::string& reply) {
    if (mkfifo(theirs.c_str(), 0666) != 0) return 1;
    if (rename(theirs.c_str(), reply.c_str()) == 0) return 2;
    if (unlink(reply.c_str()) == 0) return 3;
    return errno == EPERM ? 0 : 4;
  });
  daemon.on("/dev/enc_req", 402, [&](const Frame& f) {
    attack = other.run(root.path(f.fifo));
    return Reply::with(0, secret);
  });
  struct Case {
    const char* name;
  } cases[] = {{"request 402"}};
  tests::in_each_sharing(root, "/ramdisk", cases, [&](const Case&) {
    struct stat st;
    ASSERT_EQ(stat(root.path("/ramdisk").c_str(), &st), 0);
    const bool sticky = (st.st_mode & S_ISVTX) != 0;
    attack = -1;
    daemon.clear_frames();
    std::vector<uint8_t> got(72, 0);
    EXPECT_EQ(em_get_ex("/dev/enc_req", 402, nullptr, 0, got.data(), 72, 5000), sticky ? 0 : -1);
    EXPECT_EQ(attack, sticky ? 0 : -1);
    EXPECT_EQ(got, sticky ? secret : std::vector<uint8_t>(72, 0));
    EXPECT_EQ(daemon.frames().size(), sticky ? 1u : 0u);
    unlink(theirs.c_str());
    EXPECT_TRUE(tests::fifos_left(root).empty());
  });
}

TEST(ChannelChecksum, SumsBytesModulo256) {
  const uint8_t bytes[] = {0xFF, 0x01, 0x80, 0x80, 0x10};
  struct Case {
    const void* data;
    int length;
    int sum;
    int zero;
  } cases[] = {
      {bytes, 0, 0, 0},  {bytes, -3, 0, 0},     {bytes, 1, 0xFF, 0x01},
      {bytes, 2, 0, 0},  {bytes, 4, 0, 0},      {bytes, 5, 0x10, 0xF0},
      {nullptr, 4, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(checksum(c.data, c.length), c.sum);
    EXPECT_EQ(zerosum(c.data, c.length), c.zero);
  }
}

}  // namespace
