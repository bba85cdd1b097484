#include "testbed/daemon.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "testbed/fork_gate.hpp"
#include "testbed/root.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace testbed {

namespace {

constexpr size_t kHeader = 48;
constexpr size_t kReplyHeader = 20;
constexpr size_t kMaxFrame = kHeader + (1u << 20);
constexpr uint32_t kRegister = 8;
constexpr uint32_t kDeregister = 9;
constexpr uint32_t kEvent = 12;
const char* const kEncReq = "/dev/enc_req";
const char* const kEncCmd = "/dev/enc_cmd";

uint32_t word_at(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void put_word(uint8_t* p, uint32_t w) { std::memcpy(p, &w, sizeof w); }

std::string bounded_string(const uint8_t* p, size_t max) {
  size_t n = 0;
  while (n < max && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

int ms_until(Clock::time_point t) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads up to n bytes from a non-blocking descriptor, waiting at most until
// the deadline for the rest; the count read.
size_t read_bounded(int fd, uint8_t* out, size_t n, Clock::time_point by) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = read(fd, out + done, n - done);
    if (r > 0) {
      done += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN) break;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, ms_until(by));
    if (ready == 0) break;
    if (ready < 0 && errno != EINTR) break;
  }
  return done;
}

void drain(int fd) {
  uint8_t sink[4096];
  while (read(fd, sink, sizeof sink) > 0) {
  }
}

// The node without its bay number: "/dev/bay_req_7" -> "/dev/bay_req_".
std::string kind_of(const std::string& node) {
  size_t end = node.size();
  while (end > 0 && node[end - 1] >= '0' && node[end - 1] <= '9') --end;
  return node.substr(0, end);
}

int bay_of(const std::string& node) {
  for (const char* prefix : {"/dev/bay_req_", "/dev/bay_cmd_"})
    if (node.rfind(prefix, 0) == 0) return std::atoi(node.c_str() + std::strlen(prefix));
  return 0;
}

bool is_command_node(const std::string& node) { return node.find("_cmd") != std::string::npos; }

// Only plain absolute paths inside the root; nothing climbs out by "..".
bool inside_root(const std::string& logical) {
  if (logical.empty() || logical[0] != '/') return false;
  for (const auto& part : fs::path(logical))
    if (part == "..") return false;
  return true;
}

// A write to a FIFO whose reader has gone raises SIGPIPE; keep it from the
// process and take it back off the thread.
class NoSigpipe {
 public:
  NoSigpipe() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~NoSigpipe() {
    timespec zero{0, 0};
    while (sigtimedwait(&set_, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t set_, old_;
};

bool parse_number(const std::string& text, long long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

bool parse_hex(const std::string& text, std::vector<uint8_t>* out) {
  if (text.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(text.c_str() + i, "%2x", &v) != 1) return false;
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

}  // namespace

struct Daemon::Pending {
  Clock::time_point due;
  std::string fifo;
  std::vector<uint8_t> bytes;
};

Reply Reply::with_status(int32_t status) {
  Reply r;
  r.status = status;
  return r;
}

Reply Reply::with(int32_t status, std::vector<uint8_t> record) {
  Reply r;
  r.status = status;
  r.record = std::move(record);
  return r;
}

Reply Reply::zeros(int32_t status, size_t size) {
  return with(status, std::vector<uint8_t>(size, 0));
}

Reply Reply::header_only(int32_t status) { return with(status, {}); }

Reply Reply::no_reply() {
  Reply r;
  r.none = true;
  return r;
}

Daemon::Daemon(const Root& root, DaemonOptions options) : Daemon(root.dir(), std::move(options)) {}

Daemon::Daemon(std::string root_dir, DaemonOptions options)
    : root_(std::move(root_dir)), options_(std::move(options)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  nodes_ = {kEncReq, kEncCmd};
  for (int n = 1; n <= options_.bays; ++n) {
    nodes_.push_back("/dev/bay_req_" + std::to_string(n));
    nodes_.push_back("/dev/bay_cmd_" + std::to_string(n));
  }
  nodes_.push_back("/dev/tray_cmd");
  nodes_.push_back("/dev/upgrade_req");
  for (const auto& extra : options_.extra_nodes) nodes_.push_back(extra);
  for (const auto& node : nodes_) {
    std::string host = root_ + node;
    fs::create_directories(fs::path(host).parent_path());
    struct stat st;
    if (lstat(host.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) continue;
    if (mknod(host.c_str(), S_IFIFO | 0666, 0) != 0)
      throw std::runtime_error("daemon: mknod " + host);
    chmod(host.c_str(), 0666);  // callers of any uid, whatever the umask
  }
  start();
}

Daemon::~Daemon() { stop(); }

void Daemon::start() {
  if (running()) return;
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("daemon: pipe");
  fds_.clear();
  for (const auto& node : nodes_) {
    // Read-write: the daemon is the reader, and its own writer keeps the
    // node from reporting end of file between clients.
    int fd = open((root_ + node).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("daemon: open " + root_ + node);
    fds_.push_back(fd);
  }
  ready_ = false;
  fork_gate::starting();
  try {
    thread_ = std::thread(&Daemon::run, this);
  } catch (...) {
    fork_gate::joined();
    throw;
  }
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [&] { return ready_; });
}

void Daemon::stop() {
  if (!running()) return;
  char byte = 0;
  (void)!write(wake_[1], &byte, 1);
  thread_.join();
  fork_gate::joined();
  for (int fd : fds_) close(fd);
  fds_.clear();
  close(wake_[0]);
  close(wake_[1]);
  wake_[0] = wake_[1] = -1;
  pending_.clear();
}

void Daemon::on(const std::string& node, uint32_t code, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[{node, code}] = std::move(handler);
}

void Daemon::on(const std::string& node, uint32_t code, Reply reply) {
  on(node, code, [reply](const Frame&) { return reply; });
}

void Daemon::on_node(const std::string& node, Handler handler) {
  std::lock_guard lock(mutex_);
  node_handlers_[node] = std::move(handler);
}

void Daemon::on_node(const std::string& node, Reply reply) {
  on_node(node, [reply](const Frame&) { return reply; });
}

void Daemon::on_default(Handler handler) {
  std::lock_guard lock(mutex_);
  default_ = std::move(handler);
}

void Daemon::set_reply_size(const std::string& node, uint32_t code, size_t size) {
  std::lock_guard lock(mutex_);
  sizes_[{node, code}] = size;
}

void Daemon::reset_script() {
  std::lock_guard lock(mutex_);
  handlers_.clear();
  node_handlers_.clear();
  default_ = nullptr;
  sizes_.clear();
}

std::vector<Frame> Daemon::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::vector<Frame> Daemon::wait_frames(size_t n, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                    [&] { return frames_.size() >= n; });
  return frames_;
}

void Daemon::clear_frames() {
  std::lock_guard lock(mutex_);
  frames_.clear();
}

std::vector<Registration> Daemon::registrations() const {
  std::lock_guard lock(mutex_);
  return registrations_;
}

int Daemon::deliver_event(const void* record, size_t size) {
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(record),
                             static_cast<const uint8_t*>(record) + size);
  int reached = 0;
  for (const auto& reg : registrations())
    if (write_to_fifo(reg.fifo, bytes)) ++reached;
  return reached;
}

void Daemon::run() {
  fork_gate::running();
  // A reply to a reader that has gone raises SIGPIPE on this thread alone,
  // where it stays blocked and pending; the process never sees it.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  // Set up once: the loop allocates nothing outside serving a frame.
  std::vector<pollfd> fds;
  fds.push_back({wake_[0], POLLIN, 0});
  for (int fd : fds_) fds.push_back({fd, POLLIN, 0});
  {
    std::lock_guard lock(mutex_);
    ready_ = true;
  }
  arrived_.notify_all();
  for (;;) {
    for (auto& p : fds) p.revents = 0;
    int timeout = -1;
    for (const auto& p : pending_) {
      int ms = ms_until(p.due);
      if (timeout < 0 || ms < timeout) timeout = ms;
    }
    int r;
    {
      // Only here may the test process fork.
      fork_gate::Idle idle;
      r = poll(fds.data(), fds.size(), timeout);
    }
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && fds[0].revents != 0) break;
    if (r > 0)
      for (size_t i = 0; i < fds_.size(); ++i)
        if (fds[i + 1].revents & POLLIN) serve_node(i);
    send_due(false);
  }
}

void Daemon::serve_node(size_t index) {
  int fd = fds_[index];
  Frame f;
  f.node = nodes_[index];
  f.bay = bay_of(f.node);
  // A client that stops half-way through a frame holds the daemon only this long.
  auto by = Clock::now() + std::chrono::milliseconds(options_.frame_wait_ms);
  size_t got = read_bounded(fd, f.header.data(), kHeader, by);
  if (got == 0) return;
  auto record = [&](const char* what) {
    trace(f, what);
    if (!options_.record_frames) return;
    std::lock_guard lock(mutex_);
    frames_.push_back(f);
    arrived_.notify_all();
  };
  if (got < kHeader) return record("partial header");
  const uint8_t* h = f.header.data();
  f.length = word_at(h);
  f.code = word_at(h + 4);
  f.sequence = word_at(h + 8);
  f.checksum = word_at(h + 12);
  f.fifo = bounded_string(h + 16, 32);
  unsigned sum = 0;
  for (uint8_t b : f.header) sum += b;
  f.checksum_ok = (sum & 0xFF) == 0;
  if (f.length < kHeader || f.length > kMaxFrame) {
    drain(fd);  // no telling where the next frame starts
    return record("bad length");
  }
  f.payload.resize(f.length - kHeader);
  got = read_bounded(fd, f.payload.data(), f.payload.size(), by);
  if (got < f.payload.size()) {
    f.payload.resize(got);
    return record("short frame");
  }
  f.complete = true;
  if (!f.checksum_ok) return record("bad checksum");
  // Recorded before anything goes out: a caller that has its reply, or a
  // listener that has the event, finds the frame among frames().
  Reply reply = dispatch(f);
  record("ok");
  if (f.node == kEncCmd && f.code == kEvent) deliver_event(f.payload.data(), f.payload.size());
  if (reply.none) return;
  std::vector<uint8_t> bytes = build_reply(f, reply);
  if (reply.delay_ms > 0)
    pending_.push_back({Clock::now() + std::chrono::milliseconds(reply.delay_ms), f.fifo, bytes});
  else
    write_to_fifo(f.fifo, bytes);
}

Reply Daemon::dispatch(const Frame& f) {
  if (f.node == kEncReq && f.code == kRegister && f.payload.size() >= 68) {
    Registration reg;
    reg.fifo = bounded_string(f.payload.data(), 32);
    reg.process = bounded_string(f.payload.data() + 32, 32);
    reg.pid = word_at(f.payload.data() + 64);
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(reg));
  } else if (f.node == kEncReq && f.code == kDeregister) {
    std::string path = bounded_string(f.payload.data(), f.payload.size());
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) { return r.fifo == path; });
  }
  Handler handler = find_handler(f);
  Reply reply;
  if (handler)
    reply = handler(f);
  else if (is_command_node(f.node))
    reply = Reply::no_reply();
  else if (f.node == kEncReq && (f.code == kRegister || f.code == kDeregister))
    reply = Reply::header_only(0);
  return reply;
}

Handler Daemon::find_handler(const Frame& f) const {
  std::string kind = kind_of(f.node);
  std::lock_guard lock(mutex_);
  for (const auto& key : {std::make_pair(f.node, f.code), std::make_pair(kind, f.code)})
    if (auto it = handlers_.find(key); it != handlers_.end()) return it->second;
  for (const auto& key : {f.node, kind})
    if (auto it = node_handlers_.find(key); it != node_handlers_.end()) return it->second;
  return default_;
}

std::vector<uint8_t> Daemon::build_reply(const Frame& f, const Reply& reply) const {
  std::vector<uint8_t> record;
  if (reply.record) {
    record = *reply.record;
  } else {
    std::lock_guard lock(mutex_);
    for (const auto& key : {std::make_pair(f.node, f.code), std::make_pair(kind_of(f.node), f.code)})
      if (auto it = sizes_.find(key); it != sizes_.end()) {
        record.assign(it->second, 0);
        break;
      }
  }
  std::vector<uint8_t> bytes(kReplyHeader + record.size(), 0);
  put_word(&bytes[0], reply.length.value_or(static_cast<uint32_t>(kReplyHeader + record.size())));
  put_word(&bytes[4], f.code);
  put_word(&bytes[8], static_cast<uint32_t>(reply.status));
  put_word(&bytes[12], f.sequence);
  unsigned sum = 0;
  for (size_t i = 0; i < kReplyHeader; ++i) sum += bytes[i];
  uint8_t fix = static_cast<uint8_t>((256 - (sum & 0xFF)) & 0xFF);
  if (reply.bad_checksum) fix = static_cast<uint8_t>(fix + 1);
  put_word(&bytes[16], fix);
  std::copy(record.begin(), record.end(), bytes.begin() + kReplyHeader);
  if (reply.cut && *reply.cut < bytes.size()) bytes.resize(*reply.cut);
  return bytes;
}

bool Daemon::write_to_fifo(const std::string& logical, const std::vector<uint8_t>& bytes) const {
  if (!inside_root(logical)) return false;
  std::string host = root_ + logical;
  // Non-blocking: a FIFO nobody reads (a one-way sender gone) fails at once.
  // Whatever else holds the name is opened only to be refused: never through
  // a link, never as a terminal, and nothing is written to it.
  int fd = open(host.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    close(fd);
    return false;
  }
  // The daemon's own thread keeps SIGPIPE blocked for good; only a write
  // from another thread needs the guard.
  std::optional<NoSigpipe> guard;
  if (std::this_thread::get_id() != thread_.get_id()) guard.emplace();
  auto by = Clock::now() + std::chrono::milliseconds(options_.write_wait_ms);
  size_t done = 0;
  // Above PIPE_BUF a write may go in pieces as the reader drains the FIFO.
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(&p, 1, ms_until(by));
    if (ready == 0 || (ready < 0 && errno != EINTR)) break;
  }
  close(fd);
  return done == bytes.size();
}

void Daemon::send_due(bool all_now) {
  auto now = Clock::now();
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (all_now || it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& p : due) write_to_fifo(p.fifo, p.bytes);
}

void Daemon::trace(const Frame& f, const char* what) const {
  if (options_.trace == nullptr) return;
  std::fprintf(options_.trace, "%s code=%u seq=%u len=%u fifo=%s payload=%zu: %s\n",
               f.node.c_str(), f.code, f.sequence, f.length, f.fifo.c_str(), f.payload.size(),
               what);
  std::fflush(options_.trace);
}

bool Daemon::load_script(const std::string& path, std::string* error) {
  std::ifstream in(path);
  auto fail = [&](int line, const std::string& why) {
    if (error) *error = path + ":" + std::to_string(line) + ": " + why;
    return false;
  };
  if (!in) return fail(0, "cannot be read");
  std::string text;
  int line_no = 0;
  while (std::getline(in, text)) {
    ++line_no;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    long long n = 0;
    if (w[0] == "size") {
      long long size = 0;
      if (w.size() != 4 || !parse_number(w[2], &n) || !parse_number(w[3], &size) || size < 0)
        return fail(line_no, "expected: size <node> <code> <bytes>");
      set_reply_size(w[1], static_cast<uint32_t>(n), static_cast<size_t>(size));
      continue;
    }
    size_t first = w[0] == "default" ? 1 : 2;
    if (w.size() < first) return fail(line_no, "expected: <node> <code|*> <reply words>");
    Reply reply;
    for (size_t i = first; i < w.size(); ++i) {
      const std::string& word = w[i];
      size_t eq = word.find('=');
      std::string key = word.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
      std::vector<uint8_t> bytes;
      if (key == "status" && parse_number(value, &n)) reply.status = static_cast<int32_t>(n);
      else if (key == "size" && parse_number(value, &n) && n >= 0) reply.record = std::vector<uint8_t>(n, 0);
      else if (key == "hex" && parse_hex(value, &bytes)) reply.record = bytes;
      else if (word == "header-only") reply.record = std::vector<uint8_t>();
      else if (word == "none") reply.none = true;
      else if (key == "delay" && parse_number(value, &n) && n >= 0) reply.delay_ms = static_cast<int>(n);
      else if (key == "length" && parse_number(value, &n)) reply.length = static_cast<uint32_t>(n);
      else if (word == "bad-checksum") reply.bad_checksum = true;
      else if (key == "cut" && parse_number(value, &n) && n >= 0) reply.cut = static_cast<size_t>(n);
      else return fail(line_no, "unknown reply word: " + word);
    }
    if (first == 1) {
      on_default([reply](const Frame&) { return reply; });
    } else if (w[1] == "*") {
      on_node(w[0], reply);
    } else if (parse_number(w[1], &n)) {
      on(w[0], static_cast<uint32_t>(n), reply);
    } else {
      return fail(line_no, "bad code: " + w[1]);
    }
  }
  return true;
}

}  // namespace testbed
