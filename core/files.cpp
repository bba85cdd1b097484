// Whole-file reads, writes and copies, lock files and flocks, the flash-event
// counters, folder walks and the process-name test.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.hpp"
#include "core/fd.hpp"
#include "core/files.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_core.h"

namespace {

constexpr const char* kFlashEvents = zor::shared_path(zor::Shared::flash_events);
constexpr int kCopyLog = LOG_LOCAL0 | LOG_INFO;

using zor::Fd;
using zor::lock_fd;
using zor::write_all;

class Dir {
 public:
  explicit Dir(DIR* d) : d_(d) {}
  ~Dir() {
    if (d_) closedir(d_);
  }
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  DIR* get() const { return d_; }

 private:
  DIR* d_;
};

std::string host(const char* path) { return zor::host_path(path); }

// Reads up to size bytes, again while interrupted; the count, or -1.
ssize_t read_up_to(int fd, char* buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, buf + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Empties the folder open at fd. Entries are examined with lstat semantics
// and opened with O_NOFOLLOW, so a link is never walked into: a link to a
// folder would otherwise hand that folder's tree to the removal.
int empty_folder(int fd) {
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return -1;
  }
  Dir dir(d);
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (S_ISREG(st.st_mode)) {
      if (unlinkat(dirfd(d), e->d_name, 0) != 0) return -1;
    } else if (S_ISDIR(st.st_mode)) {
      if (unlinkat(dirfd(d), e->d_name, AT_REMOVEDIR) == 0) continue;
      if (errno != ENOTEMPTY && errno != EEXIST) return -1;
      int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0 || empty_folder(sub) != 0) return -1;
      if (unlinkat(dirfd(d), e->d_name, AT_REMOVEDIR) != 0) return -1;
    } else {
      return -1;  // a link, device, FIFO or socket ends the walk
    }
  }
  return 0;
}

}  // namespace

namespace zor {

int copy_open_file(int in, const char* destination, mode_t mode, uid_t owner, gid_t group) {
  struct stat src;
  if (in < 0 || destination == nullptr || fstat(in, &src) != 0) return -1;
  std::string dest = host(destination);
  // A new destination gets exactly the mode asked for, whatever the process's
  // mask: it is set on the descriptor rather than by clearing the mask,
  // which other threads share.
  mode_t new_mode = mode != 0 ? mode : src.st_mode & 07777;
  int fd = open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_mode);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) fd = open(dest.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    zor::log(kCopyLog, "Failed to open(%s): %d - %s", destination, err, strerror(err));
    return -1;
  }
  Fd out(fd);
  if (created && fchmod(fd, new_mode) != 0) return -1;
  if (owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) {
    if (fchown(fd, owner, group) != 0) {
      int err = errno;
      zor::log(kCopyLog, "Failed to fchown (%s, %d, %d): %d - %s", destination,
               static_cast<int>(owner), static_cast<int>(group), err, strerror(err));
      return -1;
    }
  }
  if (ftruncate(fd, 0) != 0) {
    int err = errno;
    zor::log(kCopyLog, "Failed to ftruncate (%s, 0): %d - %s", destination, err, strerror(err));
    return -1;
  }
  char buf[512];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    if (!write_all(fd, buf, static_cast<size_t>(n))) {
      int err = errno;
      zor::log(kCopyLog, "Write to file '%s' %zd bytes: saveerr(%d) - %s", destination, n, err,
               strerror(err));
      return -1;
    }
  }
  return 0;
}

}  // namespace zor

extern "C" {

int read_file(const char* path, char** buffer, size_t* length) {
  if (buffer) *buffer = nullptr;
  if (path == nullptr || buffer == nullptr) return -1;
  Fd fd(open(host(path).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || st.st_size < 0) return -1;
  size_t size = static_cast<size_t>(st.st_size);
  char* data = static_cast<char*>(std::malloc(size + 1));
  if (data == nullptr) return -1;
  if (read_up_to(fd.get(), data, size) != static_cast<ssize_t>(size)) {
    std::free(data);
    return -1;
  }
  data[size] = '\0';
  *buffer = data;
  if (length) *length = size;
  return 0;
}

char* load_file(const char* path) {
  char* data = nullptr;
  return read_file(path, &data, nullptr) == 0 ? data : nullptr;
}

int write_file(const char* path, const void* data, size_t length) {
  if (path == nullptr || (data == nullptr && length > 0)) return -1;
  Fd fd(open(host(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return -1;
  return write_all(fd.get(), data, length) ? 0 : -1;
}

int save_file(const char* path, size_t length, const void* data) {
  if (path == nullptr) return -1;
  Fd fd(open(host(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) return -1;
  if (data == nullptr || length == 0) return 0;
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < length) {
    ssize_t n = write(fd.get(), p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int>(done);
}

int copy_file(const char* source, const char* destination) {
  char* data = nullptr;
  size_t length = 0;
  if (read_file(source, &data, &length) != 0) return -1;
  int rc = write_file(destination, data, length);
  std::free(data);
  return rc;
}

int copy_file_ex(const char* source, const char* destination, mode_t mode, uid_t owner,
                 gid_t group) {
  if (source == nullptr || destination == nullptr) return -1;
  Fd in(open(host(source).c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return -1;
  return zor::copy_open_file(in.get(), destination, mode, owner, group);
}

uint32_t get_file_size(const char* path) {
  struct stat st;
  if (path == nullptr || stat(host(path).c_str(), &st) != 0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(st.st_size);
}

int read_config_file(const char* path, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 1;
  std::memset(buffer, 0, size);
  if (path == nullptr) return 1;
  Fd fd(open(host(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return 1;
  // One byte stays for the NUL, so callers can treat the buffer as text.
  return read_up_to(fd.get(), buffer, size - 1) < 0 ? 1 : 0;
}

int compare_config_file(const char* path, const void* data, size_t length) {
  if (data == nullptr) return 1;
  char* text = nullptr;
  size_t size = 0;
  if (read_file(path, &text, &size) != 0) return 1;
  int rc = size == length && std::memcmp(text, data, length) == 0 ? 0 : 1;
  std::free(text);
  return rc;
}

int open_lock_file(const char* path, int* fd, int flags, int operation) {
  if (fd == nullptr) return -1;
  *fd = -1;
  if (path == nullptr || (operation != LOCK_SH && operation != LOCK_EX)) return -1;
  // Lock files live in folders every user can write: a link or a second
  // name planted there must not lead root's open to another file.
  Fd f(zor::open_shared(host(path), flags, 0666));
  if (f.get() < 0 || !lock_fd(f.get(), operation)) return -1;
  *fd = f.release();
  return 0;
}

int unlock_close_file(int* fd) {
  if (fd == nullptr) return -1;
  int err = 0;
  if (fsync(*fd) != 0 && errno != EINVAL) err = errno;
  if (flock(*fd, LOCK_UN) != 0) err = errno;
  if (close(*fd) != 0) err = errno;
  *fd = -1;
  return err;
}

int ReadFlashEventsCount(int fd, int* first, int* second) {
  if (first == nullptr || second == nullptr) return -1;
  *first = 0;
  *second = 0;
  char text[64] = {};
  ssize_t n = read_up_to(fd, text, sizeof text - 1);
  if (n <= 0) return static_cast<int>(n);
  int a = 0, b = 0;
  if (std::sscanf(text, "%d:%d", &a, &b) != 2) return static_cast<int>(n);
  *first = a;
  *second = b;
  return 0;
}

int GetFlashEventsCount(int* first, int* second) {
  if (first == nullptr || second == nullptr) return -1;
  int fd = -1;
  if (open_lock_file(kFlashEvents, &fd, O_RDWR | O_CREAT, LOCK_SH) != 0) return -1;
  int rc = ReadFlashEventsCount(fd, first, second);
  unlock_close_file(&fd);
  return rc;
}

int acquire_lock(const char* path, int tries, int seconds) {
  if (path == nullptr) return -1;
  std::string p = host(path);
  for (int i = 0; i < tries; ++i) {
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd >= 0) return fd;
    if (seconds > 0) zor::pause_seconds(static_cast<unsigned>(seconds));
  }
  return -1;
}

int release_lock(const char* path, int fd) {
  if (fd >= 0) close(fd);
  if (path == nullptr) return -1;
  return unlink(host(path).c_str());
}

int em_flock(FILE* stream, int operation) {
  if (stream == nullptr || (operation != LOCK_SH && operation != LOCK_EX && operation != LOCK_UN))
    return -1;
  int rc;
  while ((rc = flock(fileno(stream), operation)) != 0 && errno == EINTR) {
  }
  return rc;
}

int rmdir_recurse(const char* dir) {
  if (dir == nullptr) return -1;
  std::string p = host(dir);
  int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || empty_folder(fd) != 0) return -1;
  return rmdir(p.c_str()) == 0 ? 0 : -1;
}

int dir_search_filename(const char* dir, const char* prefix, char* name, size_t size) {
  if (dir == nullptr || prefix == nullptr) return -1;
  Dir d(opendir(host(dir).c_str()));
  if (d.get() == nullptr) return -1;
  size_t len = std::strlen(prefix);
  while (dirent* e = readdir(d.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (std::strncmp(e->d_name, prefix, len) != 0) continue;
    if (name && size > 0) {
      std::strncpy(name, e->d_name, size - 1);
      name[size - 1] = '\0';
    }
    break;
  }
  return 0;
}

int opendir_search(const char* dir, const char* name) {
  if (dir == nullptr || name == nullptr) return 0;
  Dir d(opendir(host(dir).c_str()));
  if (d.get() == nullptr) return 0;
  while (dirent* e = readdir(d.get()))
    if (std::strcmp(e->d_name, name) == 0) return 1;
  return 0;
}

const char* get_filename_from_path(const char* path) {
  if (path == nullptr) return nullptr;
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

int isProcessRunning(const char* text) {
  if (text == nullptr) return 0;
  // The system's process table, as the other process functions read it.
  Dir d(opendir("/proc"));
  if (d.get() == nullptr) return 0;
  while (dirent* e = readdir(d.get())) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string path = std::string("/proc/") + e->d_name + "/cmdline";
    Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) continue;
    char cmdline[257] = {};
    if (read_up_to(fd.get(), cmdline, 256) <= 0) continue;
    if (std::strstr(cmdline, text) != nullptr) return 1;  // the first argument only
  }
  return 0;
}

int is_additional_syslog_enabled(void) { return 1; }

}  // extern "C"
