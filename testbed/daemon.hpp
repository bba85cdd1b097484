// A stand-in for the enclosure daemon: serves the device nodes of a root as
// FIFOs, records every frame it receives, answers as the test scripts it and
// fans events out to registered FIFOs. Runs in a thread of its own, which
// waits at its poll while the process forks (testbed/fork_gate.hpp).
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testbed {

class Root;

// One frame as it arrived on a node.
struct Frame {
  std::string node;                  // logical, "/dev/enc_req"
  int bay = 0;                       // N of /dev/bay_req_N and /dev/bay_cmd_N, else 0
  std::array<uint8_t, 48> header{};  // raw header bytes
  uint32_t length = 0;               // words of the header, host order
  uint32_t code = 0;
  uint32_t sequence = 0;
  uint32_t checksum = 0;
  std::string fifo;                  // reply FIFO path (logical)
  std::vector<uint8_t> payload;
  bool checksum_ok = false;          // the 48 header bytes sum to 0 mod 256
  bool complete = false;             // the whole frame arrived within the bound
};

// What to answer to one request. The header's words 1, 3 and 4 are the
// request's code, its sequence number and the byte that brings the 20 header
// bytes to 0 mod 256.
struct Reply {
  int32_t status = 0;
  // Record bytes behind the header; none: the node's and code's expected
  // size (Daemon::set_reply_size, else 0) in zeros.
  std::optional<std::vector<uint8_t>> record;
  std::optional<uint32_t> length;  // length word; default 20 + record size
  bool bad_checksum = false;       // header bytes do not sum to 0
  std::optional<size_t> cut;       // write only this many bytes of header + record
  int delay_ms = 0;                // answer later (the daemon serves others meanwhile)
  bool none = false;               // no answer at all

  static Reply ok(int32_t status = 0) { return with_status(status); }
  static Reply with_status(int32_t status);                         // expected-size zeros
  static Reply with(int32_t status, std::vector<uint8_t> record);   // given bytes
  static Reply zeros(int32_t status, size_t size);
  static Reply header_only(int32_t status);                         // length 20
  static Reply no_reply();
  Reply& wrong_length(uint32_t word) { length = word; return *this; }
  Reply& corrupt_checksum() { bad_checksum = true; return *this; }
  Reply& cut_after(size_t bytes) { cut = bytes; return *this; }
  Reply& delayed(int ms) { delay_ms = ms; return *this; }
};

// Answers one frame. Runs on the daemon's thread.
using Handler = std::function<Reply(const Frame&)>;

// One event registration (request 8).
struct Registration {
  std::string fifo;
  std::string process;
  uint32_t pid = 0;
};

struct DaemonOptions {
  int bays = 16;                         // /dev/bay_req_N and /dev/bay_cmd_N, N = 1..bays
  std::vector<std::string> extra_nodes;  // more logical node paths to serve
  int frame_wait_ms = 1000;              // bound on waiting for the rest of a frame
  int write_wait_ms = 1000;              // bound on writing one reply or event
  FILE* trace = nullptr;                 // one line per frame when set
  bool record_frames = true;             // off for long runs (benchmarks)
};

// Serves /dev/enc_req, /dev/enc_cmd, /dev/bay_req_N, /dev/bay_cmd_N,
// /dev/tray_cmd and /dev/upgrade_req under the root. Running from
// construction until stop() or destruction; while stopped the nodes have no
// reader, so the library's non-blocking open fails as with no daemon.
//
// Answers by handler, looked up by (node, code), then (node kind, code) where
// the kind is the node without its bay number ("/dev/bay_req_"), then by node
// or kind for any code, then the default. The built-in default answers
// request nodes with Reply::ok() and leaves command nodes (_cmd) unanswered.
// Requests 8 and 9 on /dev/enc_req also register and deregister event FIFOs
// (answered with a header-only status 0 unless scripted), and command 12 on
// /dev/enc_cmd writes its payload whole to every registered FIFO.
class Daemon {
 public:
  explicit Daemon(const Root& root, DaemonOptions options = {});
  explicit Daemon(std::string root_dir, DaemonOptions options = {});
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  void start();  // no-op while running
  void stop();   // closes every node; pending delayed replies are dropped
  bool running() const { return thread_.joinable(); }

  // Scripting; may be called while running.
  void on(const std::string& node, uint32_t code, Handler handler);
  void on(const std::string& node, uint32_t code, Reply reply);
  void on_node(const std::string& node, Handler handler);  // any code
  void on_node(const std::string& node, Reply reply);
  void on_default(Handler handler);
  void set_reply_size(const std::string& node, uint32_t code, size_t size);
  void reset_script();  // back to the built-in default

  // Loads a script file, one rule a line, '#' starting a comment:
  //   <node> <code|*> <reply words>   node or node kind (/dev/bay_req_), code or any
  //   default <reply words>           everything not matched otherwise
  //   size <node> <code> <bytes>      expected reply size (set_reply_size)
  // Reply words: status=N size=N hex=HEX header-only none delay=MS length=N
  // bad-checksum cut=N; numbers in C notation (12, 0x0c). False with the
  // file, line and reason in error.
  bool load_script(const std::string& path, std::string* error = nullptr);

  // Every frame received so far, oldest first. A frame is recorded once its
  // registration or event fan-out is done and before its reply is written.
  std::vector<Frame> frames() const;
  // Waits until at least n frames have arrived (or the time is up) and
  // returns every frame received so far.
  std::vector<Frame> wait_frames(size_t n, int timeout_ms = 5000) const;
  void clear_frames();

  std::vector<Registration> registrations() const;
  // Writes an event record whole to every registered FIFO, as the daemon
  // does with its own events; the number of FIFOs it reached.
  int deliver_event(const void* record, size_t size);

  // Logical paths of the nodes served.
  const std::vector<std::string>& nodes() const { return nodes_; }

 private:
  struct Pending;
  void run();
  void serve_node(size_t index);
  Reply dispatch(const Frame& frame);  // built-in effects, then the answer
  Handler find_handler(const Frame& frame) const;
  std::vector<uint8_t> build_reply(const Frame& frame, const Reply& reply) const;
  bool write_to_fifo(const std::string& logical, const std::vector<uint8_t>& bytes) const;
  void send_due(bool all_now);
  void trace(const Frame& frame, const char* what) const;

  std::string root_;
  DaemonOptions options_;
  std::vector<std::string> nodes_;
  std::vector<int> fds_;
  int wake_[2] = {-1, -1};
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  bool ready_ = false;
  std::vector<Frame> frames_;
  std::vector<Registration> registrations_;
  std::map<std::pair<std::string, uint32_t>, Handler> handlers_;
  std::map<std::string, Handler> node_handlers_;
  Handler default_;
  std::map<std::pair<std::string, uint32_t>, size_t> sizes_;
  std::vector<Pending> pending_;  // daemon thread only
};

}  // namespace testbed
