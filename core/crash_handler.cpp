// The crash handler of the management programs: on a fatal signal it writes
// what is known of the failure to standard output, /ramdisk/segvlog and the
// system log, saves the debug log and restarts the module.
//
// It runs inside a signal handler of a process that may have crashed in the
// allocator or under a lock, so everything it needs (paths, argument lists,
// environment, the log socket's address, the time-zone offset, room for the
// memory map's code ranges) is prepared when it is installed, and the
// handler itself only formats into its own buffers and uses
// async-signal-safe calls: open, read, write, unlink, fchmod, sendto,
// _Fork, execve, waitpid, process_vm_readv.
// SIGXFSZ is no crash: it is ignored, so a write past the file-size limit
// fails with EFBIG.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_core.h"

extern char** environ;

namespace {

constexpr const char* kCrashLog = zor::shared_path(zor::Shared::crash_log);
constexpr int kFrames = 8;
// Executable mappings the frame walk can tell apart; a process with more
// has its walk stop at an address beyond them.
constexpr int kCodeRanges = 512;

// One mapping of /proc/self/maps: [start, end).
struct Range {
  unsigned long start = 0, end = 0;
  bool holds(unsigned long a) const { return a >= start && a < end; }
};

// A program the handler runs, ready for execve.
struct Program {
  bool present = false;
  char path[PATH_MAX] = {};
  std::vector<std::string> args;
  std::vector<char*> argv;
};

struct CrashState {
  void (*callback)(int) = nullptr;
  int crash_fd = -1;
  char log_path[PATH_MAX] = {};
  Program debugconf, reboot;
  std::vector<std::string> env_text;  // the children's environment under a root
  std::vector<char*> envp;
  sockaddr_un syslog_addr{};
  char tag[64] = {};
  long gmtoff = 0;  // local time's offset, taken at install
  // Filled by the handler from /proc/self/maps: room made at install.
  Range code[kCodeRanges];
  int code_count = 0;
  Range stack;  // the mapping that holds the interrupted stack pointer
  int probe[2] = {-1, -1};  // the pipe stack words pass through without process_vm_readv
};

// Made at the first install and kept for the process's life: the library
// has no start-up or shut-down work, so no global with a constructor.
CrashState* crash_state = nullptr;

// Formatting into a fixed buffer without the C library's locale or stdio.
class Line {
 public:
  Line& text(const char* s) {
    while (s && *s && len_ < sizeof buf_ - 1) buf_[len_++] = *s++;
    buf_[len_] = '\0';
    return *this;
  }
  Line& hex(unsigned long v, int min_digits) {
    char digits[17];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[v & 15];
      v >>= 4;
    } while (v != 0);
    while (n < min_digits && n < 16) digits[n++] = '0';
    while (n > 0 && len_ < sizeof buf_ - 1) buf_[len_++] = digits[--n];
    buf_[len_] = '\0';
    return *this;
  }
  Line& dec(long v, int width = 0, char pad = ' ') {
    char digits[24];
    int n = 0;
    bool negative = v < 0;
    unsigned long u =
        negative ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (negative) digits[n++] = '-';
    while (n < width && n < 23) digits[n++] = pad;
    while (n > 0 && len_ < sizeof buf_ - 1) buf_[len_++] = digits[--n];
    buf_[len_] = '\0';
    return *this;
  }
  // As printf's %p does it.
  Line& pointer(const void* p) {
    if (p == nullptr) return text("(nil)");
    return text("0x").hex(reinterpret_cast<unsigned long>(p), 1);
  }
  const char* c_str() const { return buf_; }
  size_t size() const { return len_; }
  void clear() {
    len_ = 0;
    buf_[0] = '\0';
  }

 private:
  char buf_[256] = {};
  size_t len_ = 0;
};

// A failed write has nowhere to be reported from here.
void write_fd(int fd, const char* data, size_t len) { (void)zor::write_all(fd, data, len); }

// Every line goes to standard output and, while it is open, the crash log.
void emit(const Line& line) {
  write_fd(STDOUT_FILENO, line.c_str(), line.size());
  if (crash_state->crash_fd >= 0) write_fd(crash_state->crash_fd, line.c_str(), line.size());
}

// Broken-down local time from the clock and the offset taken at install.
struct Clock {
  int year, month, day, hour, minute, second, weekday;
};

Clock now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  long t = ts.tv_sec + crash_state->gmtoff;
  long days = t / 86400, secs = t % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  Clock c{};
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  c.weekday = static_cast<int>((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
  // Civil date from a day count (proleptic Gregorian).
  long z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
  return c;
}

const char kDays[][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char kMonths[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A system-log line as vsyslog sends it, straight to the log socket.
void safe_syslog(int priority, const char* message) {
  if (crash_state->syslog_addr.sun_path[0] == '\0') return;
  if ((priority & ~LOG_PRIMASK) == 0) priority |= LOG_USER;
  Clock c = now();
  Line line;
  line.text("<").dec(priority).text(">").text(kMonths[c.month - 1]).text(" ").dec(c.day, 2);
  line.text(" ")
      .dec(c.hour, 2, '0')
      .text(":")
      .dec(c.minute, 2, '0')
      .text(":")
      .dec(c.second, 2, '0');
  line.text(" ").text(crash_state->tag).text("[").dec(getpid()).text("]: ").text(message);
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sendto(fd, line.c_str(), line.size(), MSG_NOSIGNAL,
         reinterpret_cast<const sockaddr*>(&crash_state->syslog_addr),
         sizeof crash_state->syslog_addr);
  close(fd);
}

void run(Program& program) {
  if (!program.present) return;
  pid_t pid = _Fork();
  if (pid == 0) {
    execve(program.path, program.argv.data(),
           crash_state->envp.empty() ? environ : crash_state->envp.data());
    _exit(127);
  }
  if (pid < 0) return;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// One word of the interrupted thread's stack, or false where it lies off
// that stack or cannot be read: a corrupt frame chain must not fault again
// inside the handler.
bool stack_word(const Range& stack, unsigned long at, unsigned long& word) {
  if (at % sizeof(long) != 0 || !stack.holds(at) || stack.end - at < sizeof(long)) return false;
  iovec local{&word, sizeof word};
  iovec remote{reinterpret_cast<void*>(at), sizeof word};
  ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (n >= 0 || errno != ENOSYS) return n == static_cast<ssize_t>(sizeof word);
  // A kernel or user-mode emulator without process_vm_readv: the word goes
  // through a pipe, whose write fails on memory that cannot be read.
  int* probe = crash_state->probe;
  if (probe[0] < 0 && pipe2(probe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  if (write(probe[1], reinterpret_cast<const void*>(at), sizeof word) !=
      static_cast<ssize_t>(sizeof word))
    return false;
  return read(probe[0], &word, sizeof word) == static_cast<ssize_t>(sizeof word);
}

unsigned long parse_hex(const char*& p, const char* end) {
  unsigned long v = 0;
  for (; p < end; ++p) {
    char c = *p;
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) break;
    v = v << 4 | static_cast<unsigned long>(d);
  }
  return v;
}

// One line of the map: "start-end perms ...".
void note_mapping(const char* line, const char* end, unsigned long sp) {
  const char* p = line;
  Range r;
  r.start = parse_hex(p, end);
  if (p >= end || *p != '-') return;
  ++p;
  r.end = parse_hex(p, end);
  if (p + 4 >= end || *p != ' ') return;
  const bool exec = p[3] == 'x';
  if (exec && crash_state->code_count < kCodeRanges)
    crash_state->code[crash_state->code_count++] = r;
  if (r.holds(sp)) crash_state->stack = r;
}

// The executable mappings and the interrupted stack's mapping, read with
// open and read alone into the room made at install.
void read_mappings(unsigned long sp) {
  crash_state->code_count = 0;
  crash_state->stack = Range{};
  int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char buf[4096];
  size_t have = 0;
  for (;;) {
    ssize_t n = read(maps, buf + have, sizeof buf - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    size_t begin = 0;
    for (size_t i = 0; i < have; ++i) {
      if (buf[i] != '\n') continue;
      note_mapping(buf + begin, buf + i, sp);
      begin = i + 1;
    }
    if (begin == 0 && have == sizeof buf) {
      // A line longer than the buffer: its start is all that counts.
      note_mapping(buf, buf + have, sp);
      begin = have;
    }
    std::memmove(buf, buf + begin, have - begin);
    have -= begin;
  }
  close(maps);
}

bool in_code(unsigned long address) {
  for (int i = 0; i < crash_state->code_count; ++i)
    if (crash_state->code[i].holds(address)) return true;
  return false;
}

// What the handler reports of the interrupted context, in the processor's
// own terms: its instruction address, link register (where it has one), the
// general registers in their architectural numbering, the stack pointer and
// where the frame chain starts.
struct Interrupted {
  unsigned long ip = 0;
  unsigned long link = 0;
  bool has_link = false;
  unsigned long regs[32] = {};
  int reg_count = 0;
  unsigned long sp = 0;
  unsigned long frame = 0;
};

#if defined(__x86_64__) || defined(__i386__)
// The frame-pointer chain: a frame holds the caller's frame pointer and then
// its own return address.
constexpr bool kReturnInCallersFrame = false;
constexpr unsigned long kReturnSlot = 1;

Interrupted interrupted(const ucontext_t* uc) {
  const greg_t* r = uc->uc_mcontext.gregs;
#if defined(__x86_64__)
  static const int kRegs[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP,
                              REG_RSI, REG_RDI, REG_R8,  REG_R9,  REG_R10, REG_R11,
                              REG_R12, REG_R13, REG_R14, REG_R15};
  Interrupted at{.ip = static_cast<unsigned long>(r[REG_RIP]),
                 .sp = static_cast<unsigned long>(r[REG_RSP]),
                 .frame = static_cast<unsigned long>(r[REG_RBP])};
#else
  static const int kRegs[] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX,
                              REG_ESP, REG_EBP, REG_ESI, REG_EDI};
  Interrupted at{.ip = static_cast<unsigned long>(r[REG_EIP]),
                 .sp = static_cast<unsigned long>(r[REG_ESP]),
                 .frame = static_cast<unsigned long>(r[REG_EBP])};
#endif
  for (int reg : kRegs) at.regs[at.reg_count++] = static_cast<unsigned long>(r[reg]);
  return at;
}
#elif defined(__s390x__)
// The back chain (built with -mbackchain): a frame starts with its caller's
// stack pointer, and a function saves its return address (r14) in its
// caller's register save area.
constexpr bool kReturnInCallersFrame = true;
constexpr unsigned long kReturnSlot = 14;

Interrupted interrupted(const ucontext_t* uc) {
  const mcontext_t& m = uc->uc_mcontext;
  Interrupted at{.ip = m.psw.addr, .link = m.gregs[14], .has_link = true,
                 .sp = m.gregs[15], .frame = m.gregs[15]};
  for (int i = 0; i < 16; ++i) at.regs[at.reg_count++] = m.gregs[i];
  return at;
}
#else
#error "the crash handler knows no register layout for this processor"
#endif

// One step along the chain: the caller's frame and this frame's return
// address.
bool next_frame(unsigned long frame, const Range& stack, unsigned long& caller,
                unsigned long& ret) {
  if (!stack_word(stack, frame, caller)) return false;
  unsigned long base = kReturnInCallersFrame ? caller : frame;
  return stack_word(stack, base + kReturnSlot * sizeof(long), ret);
}

// Return addresses along the frame chain from the interrupted frame. The
// walk ends at the first frame outside the interrupted thread's stack or
// whose return address lies outside code: a register that holds data (a
// build without frame pointers, a corrupt chain) is never printed as a call
// chain. Where the return address is saved in the caller's frame, the
// interrupted function may be one that calls nothing and keeps its return
// address in the link register alone: its slot is passed over, not printed.
int return_addresses(unsigned long frame, unsigned long sp, unsigned long (&out)[kFrames]) {
  read_mappings(sp);
  const Range stack = crash_state->stack;
  int n = 0;
  for (bool first = true; n < kFrames && frame >= sp; first = false) {
    unsigned long caller, ret;
    if (!next_frame(frame, stack, caller, ret)) break;
    if (in_code(ret))
      out[n++] = ret;
    else if (!(first && kReturnInCallersFrame))
      break;
    if (caller <= frame) break;
    frame = caller;
  }
  return n;
}

void copy_memory_map() {
  int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char buf[1024];
  ssize_t n;
  while ((n = read(maps, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n <= 0) continue;
    write_fd(STDOUT_FILENO, buf, static_cast<size_t>(n));
    if (crash_state->crash_fd >= 0) write_fd(crash_state->crash_fd, buf, static_cast<size_t>(n));
  }
  close(maps);
}

void crash_handler(int sig, siginfo_t* info, void* context) {
  int saved_errno = errno;
  if (crash_state->callback) crash_state->callback(sig);

  char name[21] = "???";
  int cmdline = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (cmdline >= 0) {
    ssize_t n = read(cmdline, name, 20);
    if (n > 0)
      name[n] = '\0';
    else
      std::strcpy(name, "???");
    close(cmdline);
  }

  // A fresh file, never one that a link planted at the name points to, and
  // readable by root alone: registers and stack words may hold secrets.
  crash_state->crash_fd = zor::create_fresh(crash_state->log_path, O_WRONLY, 0600);
  Clock c = now();
  Line line;
  line.text(kDays[c.weekday]).text(" ").text(kMonths[c.month - 1]).dec(c.day, 3).text(" ");
  line.dec(c.hour, 2, '0').text(":").dec(c.minute, 2, '0').text(":").dec(c.second, 2, '0');
  line.text(" ").dec(c.year).text("\n");
  emit(line);

  const char* signame = sig == SIGSEGV   ? "SEGV"
                        : sig == SIGABRT ? "ABRT"
                        : sig == SIGXFSZ ? "XFSZ"
                                         : nullptr;
  char other[24] = "SIGNAL ";
  if (signame == nullptr) {
    Line n;
    n.text("SIGNAL ").dec(sig);
    std::strcpy(other, n.c_str());
    signame = other;
  }
  Interrupted at = interrupted(static_cast<const ucontext_t*>(context));
  unsigned long frames[kFrames];
  int depth = return_addresses(at.frame, at.sp, frames);
  for (int& fd : crash_state->probe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  // Without a link register the interrupted function's return address
  // stands in for it.
  unsigned long link = at.has_link ? at.link : depth > 0 ? frames[0] : 0;
  line.clear();
  line.text(signame).text(" ").text(name).text(" (pid=").dec(getpid()).text(") Address accessed ");
  line.pointer(info ? info->si_addr : nullptr).text(". IP=0x").hex(at.ip, 8);
  line.text(",Link=0x").hex(link, 8);
  safe_syslog(LOG_INFO, line.c_str());
  line.text("\n\n");
  emit(line);

  line.clear();
  line.text("Register Dump\n");
  emit(line);
  for (int i = 0; i < at.reg_count; i += 4) {
    line.clear();
    line.text("R").dec(i, 2, '0').text(":");
    for (int k = i; k < i + 4 && k < at.reg_count; ++k) line.text(" 0x").hex(at.regs[k], 8);
    line.text("\n");
    emit(line);
  }

  line.clear();
  line.text("\nFunction callback\n");
  emit(line);
  Line summary;
  summary.text("Function callback\n");
  for (int i = 0; i < depth; ++i) {
    line.clear();
    line.text("0x").hex(frames[i], 8).text("\n");
    emit(line);
    if (summary.size() + line.size() <= 127) summary.text(line.c_str());
  }
  safe_syslog(LOG_INFO, summary.c_str());

  if (crash_state->crash_fd >= 0) {
    line.clear();
    line.text("\nProcess memory map\n");
    emit(line);
    copy_memory_map();
    close(crash_state->crash_fd);
    crash_state->crash_fd = -1;
  }

  run(crash_state->debugconf);
  safe_syslog(LOG_EMERG, "Internal System Firmware Error. Rebooting.");
  run(crash_state->reboot);
  errno = saved_errno;
}

void prepare(Program& program, const char* logical, std::vector<std::string> args) {
  auto path = zor::program_path(logical);
  program.present = path && path->size() < sizeof program.path;
  if (program.present) std::strcpy(program.path, path->c_str());
  program.args = std::move(args);
  program.argv.clear();
  for (auto& a : program.args) program.argv.push_back(a.data());
  program.argv.push_back(nullptr);
}

}  // namespace

extern "C" {

int catchSegvEx(void (*callback)(int signal)) {
  if (crash_state == nullptr) crash_state = new CrashState;
  crash_state->callback = callback;
  std::string log = zor::host_path(kCrashLog);
  if (log.size() < sizeof crash_state->log_path) std::strcpy(crash_state->log_path, log.c_str());
  prepare(crash_state->debugconf, "/etc/debugconf", {"/etc/debugconf", "1", "/dev/dbglog"});
  prepare(crash_state->reboot, "/sbin/reboot", {"/sbin/reboot"});
  // Under a root the children see only the root's program folders, as
  // every other child of the library does.
  crash_state->env_text.clear();
  crash_state->envp.clear();
  std::string root = zor::root();
  if (!root.empty()) {
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "PATH=", 5) != 0) crash_state->env_text.emplace_back(*e);
    crash_state->env_text.push_back("PATH=" + root + "/bin:" + root + "/sbin:" + root +
                                    "/usr/bin:" + root + "/usr/sbin");
    for (auto& s : crash_state->env_text) crash_state->envp.push_back(s.data());
    crash_state->envp.push_back(nullptr);
  }
  std::string socket_path = zor::host_path("/dev/log");
  std::memset(&crash_state->syslog_addr, 0, sizeof crash_state->syslog_addr);
  crash_state->syslog_addr.sun_family = AF_UNIX;
  if (socket_path.size() < sizeof crash_state->syslog_addr.sun_path)
    std::strcpy(crash_state->syslog_addr.sun_path, socket_path.c_str());
  std::strncpy(crash_state->tag, program_invocation_short_name, sizeof crash_state->tag - 1);
  time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  crash_state->gmtoff = tm.tm_gmtoff;

  struct sigaction action {};
  action.sa_sigaction = crash_handler;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  int rc = 0;
  for (int sig : {SIGSEGV, SIGABRT}) rc = sigaction(sig, &action, nullptr);
  // A file-size limit survives exec, setuid included: whoever starts a root
  // program chooses it. Past it a write must fail with EFBIG for the caller
  // to see, not end in a crash report and a restart of the module.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  rc = sigaction(SIGXFSZ, &ignore, nullptr);
  return rc;
}

int catchSegv(void) { return catchSegvEx(nullptr); }

}  // extern "C"
