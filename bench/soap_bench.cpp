// A SOAP stub call of libzor beside a bare gSOAP client generated for the
// same message, both against one raw responder: a loopback socket that
// answers every request with the same bytes. Each iteration runs one probe
// program for a batch of calls; the time is the probe's own, per call (a
// time per iteration, so the iterations are fixed rather than timed).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Starts a probe program once per iteration and turns the total it prints into a time per call.
// soap_call first checks that the shared Responder has an endpoint, then run_probe hands that
// endpoint and kCalls to the child and reads the nanoseconds back through a pipe. Meanwhile the
// Responder's thread takes one connection at a time, and answer() reads the request before it
// writes the fixed reply. The two registered benchmarks differ only in the program they run.
extern char** environ;

namespace {

constexpr int kCalls = 200;

// The probe compares logContents with this exact text and fails on a difference, so both must
// change together, along with syslogStrlen, its length.
const char kBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:vekr=\"vekr.xsd\"><SOAP-ENV:Body><vekr:getSyslogResponse><vekr:syslog>"
    "<vekr:bayNumber>2</vekr:bayNumber><vekr:syslogStrlen>9</vekr:syslogStrlen>"
    "<vekr:logContents>ZR0001 up</vekr:logContents></vekr:syslog></vekr:getSyslogResponse>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// Reads one HTTP request (headers, then Content-Length bytes) and answers it.
void answer(int fd, const std::string& reply) {
  std::string in;
  char buf[4096];
  size_t body_at = std::string::npos, want = 0;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    in.append(buf, static_cast<size_t>(n));
    // The search covers all bytes received so far, because the blank line can be split between two
    // reads.
    if (body_at == std::string::npos && (body_at = in.find("\r\n\r\n")) != std::string::npos) {
      body_at += 4;
      size_t cl = in.find("Content-Length:");
      if (cl == std::string::npos) cl = in.find("content-length:");
      // 15 is the length of "Content-Length:"; strtoul skips the space after it. Without the
      // header, the request ends at the blank line.
      want = cl != std::string::npos ? std::strtoul(in.c_str() + cl + 15, nullptr, 10) : 0;
    }
    if (body_at != std::string::npos && in.size() >= body_at + want) break;
  }
  size_t off = 0;
  while (off < reply.size()) {
    ssize_t n = write(fd, reply.data() + off, reply.size() - off);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}

class Responder {
 public:
  // The port stays 0, so the kernel picks a free one and getsockname tells which. A failure leaves
  // the endpoint empty and the thread unstarted, which soap_call tests for.
  Responder() {
    reply_ = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
             "Content-Length: " + std::to_string(sizeof kBody - 1) +
             "\r\nConnection: close\r\n\r\n" + kBody;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    endpoint_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    thread_ = std::thread([this] { serve(); });
  }
  ~Responder() {
    // Order matters: the flag ends serve() within one 100 ms poll when it is idle, and the
    // listener is closed only after the join, when the thread no longer uses it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  const std::string& endpoint() const { return endpoint_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      answer(fd, reply_);
      close(fd);
    }
  }
  int listener_ = -1;
  std::string endpoint_, reply_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs the probe for kCalls calls: the nanoseconds it reports, or -1.
long long run_probe(const char* program, const std::string& endpoint) {
  int out[2];
  // Both ends close in the child on exec; the copy made on its stdout does not carry the flag and
  // stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::string calls = std::to_string(kCalls);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(endpoint.c_str()), calls.data(),
                  nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the read loop, which would otherwise wait for an end
  // of file that cannot come.
  close(out[1]);
  std::string text;
  char buf[64];
  for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(out[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return std::atoll(text.c_str());
}

void soap_call(benchmark::State& state, const char* program) {
  static Responder responder;
  if (responder.endpoint().empty()) {
    state.SkipWithError("no loopback responder");
    return;
  }
  for (auto _ : state) {
    long long ns = run_probe(program, responder.endpoint());
    if (ns <= 0) {
      state.SkipWithError("the probe failed");
      break;
    }
    // For example, 30,000,000 ns over 200 calls is 150,000 ns, reported as 0.00015 s.
    state.SetIterationTime(static_cast<double>(ns) / kCalls / 1e9);
  }
}

}  // namespace

BENCHMARK_CAPTURE(soap_call, libzor, ZOR_SOAP_PROBE)
    ->Name("SOAP stub call")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(soap_call, bare, ZOR_SOAP_BARE)
    ->Name("SOAP stub call | floor")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
