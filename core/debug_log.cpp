// Debug logs: the size-capped, rotating log of longer operations and the
// trace lines a developer switches on by creating /ramdisk/www/libzor.txt.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/urls.hpp"
#include "core/shared_paths.hpp"
#include "zor_core.h"

namespace {

constexpr off_t kLogMax = DBG_LOG_MAX_SIZE;
constexpr off_t kRoomMin = 512;
constexpr size_t kEntryBuffer = 512;
constexpr const char* kTraceFile = zor::shared_path(zor::Shared::trace);

using zor::Fd;
using zor::lock_fd;
using zor::write_all;

// The rotated name: the text from the file name's last '.' becomes ".1"; a
// '.' in a folder name above does not count.
std::string rotated_name(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".1";
  return path.substr(0, dot) + ".1";
}

std::string local_time_text() {
  time_t t = time(nullptr);
  char text[32] = "";
  if (ctime_r(&t, text) == nullptr) return {};
  std::string s = text;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The trace file when it exists: opened for appending, never created, never
// through a link, and only a file of root's or the caller's with one name,
// so root's trace lines never land in a file another user planted; kept
// readable by its owner alone, since trace lines name the library's inner
// workings.
int open_trace(int& stat_result) {
  std::string path = zor::host_path(kTraceFile);
  struct stat st;
  stat_result = stat(path.c_str(), &st);
  if (stat_result != 0) return -1;
  int fd = zor::open_shared(path, O_WRONLY | O_APPEND, 0, zor::SharedOwner::root_or_effective);
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  if (st.st_mode & 077) fchmod(fd, st.st_mode & 0700);
  return fd;
}

const char* or_empty(const char* s) { return s ? s : ""; }

std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

bool secret_word(std::string_view word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : {"pass", "pwd", "secret", "token", "key", "cred", "community"})
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// Options whose value is "user:password" (curl's -u and --user).
bool user_password_option(std::string_view option) { return option == "-u" || option == "--user"; }

// "user:password" shown as "user:********"; a value without a password as it is.
std::string without_password(std::string_view value) {
  size_t colon = value.find(':');
  if (colon == std::string_view::npos) return std::string(value);
  return std::string(value.substr(0, colon + 1)) + "********";
}

}  // namespace

extern "C" {

int allowToWriteToFile(const char* path) {
  if (path == nullptr) return -1;
  struct stat st;
  if (stat(zor::host_path(path).c_str(), &st) != 0) return static_cast<int>(kLogMax);
  if (st.st_size > kLogMax - 1) return -1;
  return static_cast<int>(kLogMax - st.st_size);
}

int writeDbgMsgToLogFile(const char* path, const char* source, int line, const char* function,
                         const char* format, ...) {
  if (path == nullptr || format == nullptr) return -1;
  std::string host = zor::host_path(path);
  Fd fd;
  off_t room = 0;
  // The size is judged and the log rotated under the exclusive lock, so two
  // writers never rotate twice or write into a log being moved; a writer
  // that waited for the lock while another rotated finds its descriptor on
  // the old file and opens the new one.
  for (int attempt = 0;; ++attempt) {
    fd.reset(zor::open_shared(host, O_WRONLY | O_APPEND | O_CREAT, 0644));
    if (fd.get() < 0 || !lock_fd(fd.get(), LOCK_EX)) return -1;
    struct stat held, named;
    if (fstat(fd.get(), &held) != 0) return -1;
    if (stat(host.c_str(), &named) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev) {
      if (attempt < 3) continue;
      return -1;
    }
    room = kLogMax - held.st_size;
    if (room >= kRoomMin) break;
    if (attempt >= 3 || rename(host.c_str(), rotated_name(host).c_str()) != 0) return -1;
  }

  std::string header = printf_text("%s:%s:%d:%s::", local_time_text().c_str(), or_empty(source),
                                   line, or_empty(function));
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  int needed = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  size_t fits = header.size() < kEntryBuffer - 1 ? kEntryBuffer - 1 - header.size() : 0;
  size_t message_len = needed < 0 ? 0 : static_cast<size_t>(needed);
  // A long message is kept whole while the entry stays within the log's
  // room; otherwise it is cut to the entry buffer.
  if (message_len > fits && static_cast<off_t>(header.size() + message_len) > room)
    message_len = fits;
  std::vector<char> entry;
  try {
    entry.resize(header.size() + message_len + 1);
  } catch (const std::bad_alloc&) {
    va_end(args);
    return -1;
  }
  std::memcpy(entry.data(), header.data(), header.size());
  if (message_len > 0) vsnprintf(entry.data() + header.size(), message_len + 1, format, args);
  va_end(args);
  // One write per entry on an O_APPEND descriptor: entries never interleave.
  bool ok = write_all(fd.get(), entry.data(), header.size() + message_len);
  lock_fd(fd.get(), LOCK_UN);
  return ok ? 0 : -1;
}

int _dprintf(const char* source, const char* function, int line, const char* format, ...) {
  int stat_result = -1;
  Fd fd(open_trace(stat_result));
  if (stat_result != 0) return stat_result;
  if (fd.get() < 0 || format == nullptr) return -1;
  std::string entry = printf_text("%12s(%4d)[%4d] %s - ", or_empty(source), line,
                                  static_cast<int>(getpid()), or_empty(function));
  va_list args;
  va_start(args, format);
  char* message = nullptr;
  int n = vasprintf(&message, format, args);
  va_end(args);
  if (n < 0) return -1;
  entry.append(message, static_cast<size_t>(n));
  free(message);
  write_all(fd.get(), entry.data(), entry.size());
  return close(fd.release());
}

int _dprintf_argv(const char* source, const char* function, int line, char* const argv[]) {
  int stat_result = -1;
  Fd fd(open_trace(stat_result));
  if (stat_result != 0) return stat_result;
  if (fd.get() < 0) return -1;
  std::string entry = printf_text("%20s(%4d)[%4d] %s - \n", or_empty(source), line,
                                  static_cast<int>(getpid()), or_empty(function));
  bool mask_next = false, user_next = false;
  for (int i = 0; argv != nullptr && argv[i] != nullptr; ++i) {
    std::string shown = argv[i];
    std::string_view arg = argv[i];
    size_t eq = arg.find('=');
    if (mask_next) {
      shown = "********";
      mask_next = false;
    } else if (user_next) {
      shown = without_password(arg);
      user_next = false;
    } else if (i > 0 && eq != std::string_view::npos && secret_word(arg.substr(0, eq))) {
      shown = std::string(arg.substr(0, eq + 1)) + "********";
    } else if (i > 0 && eq != std::string_view::npos && user_password_option(arg.substr(0, eq))) {
      shown = std::string(arg.substr(0, eq + 1)) + without_password(arg.substr(eq + 1));
    } else if (i > 0 && user_password_option(arg)) {
      user_next = true;
    } else if (i > 0 && arg.size() > 2 && arg.substr(0, 2) == "-u" &&
               arg.find(':') != std::string_view::npos) {
      shown = "-u" + without_password(arg.substr(2));  // the value joined to the option
    } else if (i > 0 && arg.size() > 1 && arg[0] == '-' && secret_word(arg)) {
      mask_next = true;
    }
    entry += printf_text("\targv[%d] (%p) ='%s'\n", i, static_cast<const void*>(argv[i]),
                         zor::masked_url(shown).c_str());
  }
  write_all(fd.get(), entry.data(), entry.size());
  return close(fd.release());
}

}  // extern "C"
