// The settings store: whole-file reads and writes, the locked rewrite of a
// key/value file from update entries, the audit texts of its changes, the
// value-replacing change callbacks, and whole-file record locks.
#include "core/conf_store.hpp"
#include "core/codes.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "access/audit.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {

namespace {

thread_local bool line_overflowed = false;

// The whole file behind fd into buf, which must be larger than the file:
// the length read, or the read code. buf is not cleared. A settings file is
// a regular file, which gives all it holds up to the count asked for in one
// read: a count short of the buffer is the whole file, and a full buffer is
// a file too large for it.
int read_fd(int fd, char* buf, size_t size, size_t* length) {
  for (;;) {
    ssize_t n = read(fd, buf, size);
    if (n >= 0) {
      if (static_cast<size_t>(n) == size) return kConfReadError;
      *length = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return kConfReadError;
  }
}

// The locked file in place: for callers that may write the file but not
// create files in its folder, or cannot give a new file the old owner.
bool rewrite_in_place(int fd, std::string_view data) {
  if (ftruncate(fd, 0) != 0) return false;
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = pwrite(fd, data.data() + off, data.size() - off, static_cast<off_t>(off));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return fsync(fd) == 0;
}

// The whole file behind fd into out; false when it cannot be read or is
// not smaller than limit.
bool read_text(int fd, size_t limit, std::string& out) {
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) >= limit) return false;
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  return read_all(fd, out) && out.size() < limit;
}

// Opens the file read-write and takes its exclusive flock. A writer that
// waited may wake up holding a file that the previous writer has already
// replaced by rename (or removed); it then starts again on the file now at
// the path. `made` tells whether this call created the file.
int open_locked(const std::string& host, bool create, Fd& fd, struct stat& held, bool& made) {
  for (;;) {
    made = false;
    fd.reset(open(host.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0 && errno == ENOENT && create) {
      fd.reset(open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (fd.get() < 0 && errno == EEXIST) continue;
      // The umask of whoever started the caller does not narrow the mode.
      made = fd.get() >= 0;
      if (made && fchmod(fd.get(), 0644) != 0) return -1;
    }
    if (fd.get() < 0) return -1;
    if (!lock_fd(fd.get(), LOCK_EX)) return -1;
    struct stat now;
    if (fstat(fd.get(), &held) != 0) return -1;
    if (stat(host.c_str(), &now) != 0) {
      if (errno == ENOENT) continue;
      return -1;
    }
    if (held.st_dev == now.st_dev && held.st_ino == now.st_ino) return 0;
  }
}

// A file in a shared folder: only root's or the caller's, never through a
// link; whatever else holds the name is removed and the file made afresh.
// Locked as above unless the writer's turn already excludes the others.
int open_shared_locked(const std::string& host, bool create, bool lock, Fd& fd, struct stat& held,
                       bool& made) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    made = false;
    fd.reset(open_shared(host, O_RDWR, 0, SharedOwner::root_or_effective));
    if (fd.get() < 0 && errno == ENOENT && create) {
      fd.reset(open_shared(host, O_RDWR | O_CREAT, 0644, SharedOwner::root_or_effective));
      made = fd.get() >= 0;
      if (made && fchmod(fd.get(), 0644) != 0) return -1;
    }
    if (fd.get() < 0) {
      if (!refused_by_opener(errno)) return -1;
      if (unlink(host.c_str()) != 0 && errno != ENOENT) return -1;
      continue;
    }
    if (lock && !lock_fd(fd.get(), LOCK_EX)) return -1;
    struct stat now;
    if (fstat(fd.get(), &held) != 0) return -1;
    if (!lock) return 0;
    if (lstat(host.c_str(), &now) != 0) {
      if (errno == ENOENT) continue;
      return -1;
    }
    if (held.st_dev == now.st_dev && held.st_ino == now.st_ino) return 0;
  }
  return -1;
}

// Writers of one settings file first take their turn on a lock of their own
// that outlives the file: the file's lock is per inode, and every rename
// would otherwise wake all its waiters onto a file already replaced. A turn
// is a file of the caller's own that no one else may open (another user's
// lock could be held by that user for ever), in a folder of /ramdisk that
// keeps its names; without one the writer waits on the file's lock alone,
// as other programs that lock the file do.
constexpr const char* kTurnFolder = shared_path(Shared::conf_turns);

// The logical path with '%' and '/' escaped: two files never share a turn.
bool turn_name(const char* path, std::string& name) {
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '%') name += "%25";
    else if (*p == '/') name += "%2F";
    else name += *p;
  }
  return !name.empty() && name.size() <= NAME_MAX;
}

// The turn folder last found sound by this process: its parent keeps names
// too, so no other user can replace it afterwards.
// (Made on first use: loading the library runs no constructor.)
std::mutex turn_folder_mutex;
std::string& turn_folder_checked() {
  static std::string checked;
  return checked;
}

bool turn_folder_sound(const std::string& folder) {
  std::lock_guard lock(turn_folder_mutex);
  if (folder == turn_folder_checked()) return true;
  if (!make_shared_folder(folder)) return false;
  turn_folder_checked() = folder;
  return true;
}

// Takes the writer's turn on the file when one can be had (turn holds it).
void take_turn(const char* path, Fd& turn) {
  std::string name;
  if (!turn_name(path, name)) return;
  const std::string folder = host_path(kTurnFolder);
  if (!turn_folder_sound(folder)) return;
  turn.reset(open_shared(folder + "/" + name, O_RDONLY | O_CREAT, 0600,
                         SharedOwner::effective_user));
  if (turn.get() < 0) {
    std::lock_guard lock(turn_folder_mutex);
    turn_folder_checked().clear();  // looked at afresh next time
    return;
  }
  if (!lock_fd(turn.get(), LOCK_EX)) turn.reset();
}

enum class KeyLine { none, kept, replaced, removed };

bool belongs_to(std::string_view line, const char* key, char delimiter) {
  if (key == nullptr) return false;
  size_t n = std::strlen(key);
  return line.size() > n && line[n] == delimiter && line.compare(0, n, key) == 0;
}

// A line a callback produced: 0 when it may be stored, else the call's result.
int check_new_line(const char* line) {
  if (line_overflowed || strnlen(line, CONF_LINE_SIZE) >= CONF_LINE_SIZE) return -1;
  // One entry must never become several lines of the file.
  if (std::strpbrk(line, "\r\n") != nullptr) return kInvalidCharacter;
  return 0;
}

void append_line(std::string& text, const char* line) {
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += line;
  text += '\n';
}

// Runs the entry's add callback and appends its line: 0, or the call's result.
int run_add(const ConfUpdate& entry, std::string& text, bool& changed) {
  char line[CONF_LINE_SIZE] = {};
  line_overflowed = false;
  if (entry.add(line, entry.value) == 0) return line_overflowed ? -1 : 0;
  if (int rc = check_new_line(line)) return rc;
  append_line(text, line);
  changed = true;
  return 0;
}

// The text after one entry: 0 and `out`, or the call's result.
int apply_entry(const ConfUpdate& entry, char delimiter, const std::string& current,
                std::string& out, bool& changed) {
  if (entry.change == nullptr && entry.add != nullptr) {
    out = current;
    return run_add(entry, out, changed);
  }
  out.clear();
  out.reserve(current.size() + 64);
  KeyLine last = KeyLine::none;
  std::string old;
  LineReader lines(current);
  for (std::string_view line; lines.next(line);) {
    if (line.size() > kConfLineMax) return -1;
    if (!belongs_to(line, entry.key, delimiter)) {
      out.append(line);
      out += '\n';
      continue;
    }
    if (entry.change == nullptr) {
      changed = true;
      last = KeyLine::removed;
      continue;
    }
    old.assign(line);
    char replacement[CONF_LINE_SIZE] = {};
    line_overflowed = false;
    int verdict = entry.change(old.c_str(), replacement, entry.value);
    if (verdict > 0) {
      if (int rc = check_new_line(replacement)) return rc;
      out += replacement;
      out += '\n';
      changed = true;
      last = KeyLine::replaced;
    } else if (verdict == 0) {
      if (line_overflowed) return -1;
      out.append(line);
      out += '\n';
      last = KeyLine::kept;
    } else {
      changed = true;
      last = KeyLine::removed;
    }
  }
  if (entry.add != nullptr && last != KeyLine::replaced && last != KeyLine::removed)
    return run_add(entry, out, changed);
  return 0;
}

// Frees the entries' audit texts however update_conf returns.
struct AuditTexts {
  ConfUpdate* entries;
  int count;
  ~AuditTexts() {
    for (int i = 0; i < count; ++i) {
      std::free(entries[i].audit_text);
      entries[i].audit_text = nullptr;
    }
  }
};

int lock_file_region(int fd, struct flock* lock, short type) {
  if (lock == nullptr) return -1;
  std::memset(lock, 0, sizeof *lock);
  lock->l_type = type;
  lock->l_whence = SEEK_SET;
  lock->l_start = 0;
  lock->l_len = 0;
  lock->l_pid = getpid();
  int rc = -1;
  for (int i = 0; i < 10; ++i) {
    rc = fcntl(fd, F_SETLK, lock);
    if (rc == 0) return 0;
    usleep(1000u << i);
  }
  return rc;
}

}  // namespace

void conf_line_overflow() { line_overflowed = true; }

ConfLineWriter& ConfLineWriter::put(std::string_view text) {
  size_t room = kConfLineMax - len_;
  size_t n = text.size() < room ? text.size() : room;
  std::memcpy(line_ + len_, text.data(), n);
  len_ += n;
  line_[len_] = '\0';
  if (n < text.size()) conf_line_overflow();
  return *this;
}

int replace_file(const std::string& host, std::string_view data, const struct stat& like,
                 TempName naming, Fd* released) {
  size_t slash = host.rfind('/');
  std::string dir = slash == std::string::npos ? "." : host.substr(0, slash);
  std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
  std::string tmp = dir + "/." + base;
  Fd fd;
  if (naming == TempName::locked) {
    // What a killed writer left is ours to drop: only the lock holder writes
    // this name. A fresh file, so no owner, mode or link of the leftover stays.
    tmp += ".new";
    if (unlink(tmp.c_str()) != 0 && errno != ENOENT) return -1;
    fd.reset(open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  } else {
    tmp += ".XXXXXX";
    fd.reset(mkostemp(tmp.data(), O_CLOEXEC));
  }
  if (fd.get() < 0) return -1;
  // Owner and mode go on before the fsync, so the file that survives a crash
  // has them; the owner (the caller's, or the folder's group) only when it
  // differs, as a change of owner costs a metadata update.
  struct stat made;
  bool same_owner = fstat(fd.get(), &made) == 0 && made.st_uid == like.st_uid &&
                    made.st_gid == like.st_gid;
  bool ok = write_all(fd.get(), data.data(), data.size()) &&
            (same_owner || fchown(fd.get(), like.st_uid, like.st_gid) == 0) &&
            fchmod(fd.get(), like.st_mode & 07777) == 0 && fsync(fd.get()) == 0 &&
            rename(tmp.c_str(), host.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    unlink(tmp.c_str());
    errno = saved;
    return -1;
  }
  if (released != nullptr) released->reset();
  // The rename lives in the folder: without its fsync a power loss can bring
  // back the old file.
  Fd folder(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || (fsync(folder.get()) != 0 && errno != EINVAL)) return -1;
  return 0;
}

int rewrite_settings(const SettingsFile& file, const TextChange& change,
                     const std::function<void()>& after) {
  if (file.path == nullptr) return file.read_error;
  const std::string host = host_path(file.path);
  Fd turn;
  take_turn(file.path, turn);
  Fd fd;
  struct stat held;
  bool made = false;
  int opened = file.shared ? open_shared_locked(host, file.create, turn.get() < 0, fd, held, made)
                           : open_locked(host, file.create, fd, held, made);
  if (opened != 0) {
    if (errno == EACCES) return file.refused_error;
    return errno == EROFS ? file.read_only_error : file.read_error;
  }
  // A file this writer made and did not write is not left behind empty.
  struct Unmade {
    const std::string& host;
    bool armed;
    ~Unmade() {
      if (armed) unlink(host.c_str());
    }
  } unmade{host, made};
  std::string text;
  if (!read_text(fd.get(), file.limit, text)) return file.read_error;
  bool changed = false;
  if (int rc = change(text, changed)) return rc;
  if (!changed) return 0;

  // The next writer's turn comes once the new file is in place: it reads
  // that file and may write its own while this one's folder fsync runs. A
  // commit to flash after the write keeps the turn, so commits stay in the
  // order of the writes.
  const struct stat& like = file.like != nullptr ? *file.like : held;
  if (replace_file(host, text, like, TempName::locked, after ? nullptr : &turn) != 0) {
    // No right to create files beside it or to hand a new file the owner:
    // rewrite the locked file itself, as callers with write access expect.
    if (errno != EACCES && errno != EPERM && errno != EROFS) return kConfWriteError;
    if (!rewrite_in_place(fd.get(), text)) return kConfWriteError;
  }
  unmade.armed = false;
  if (after) after();
  return 0;
}

int with_lines_held_out(const char* path, bool (*held_out)(std::string_view line),
                        const std::function<void()>& action) {
  if (path == nullptr || held_out == nullptr) return -1;
  const std::string host = host_path(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0 && errno == ENOENT) {
    action();
    return 0;
  }
  std::string whole, kept;
  bool acted = false;
  int restored = 0;
  SettingsFile file;
  file.path = path;
  file.read_error = kConfReadError;
  int rc = rewrite_settings(
      file,
      [&](std::string& text, bool& changed) {
        whole = text;
        kept.clear();
        LineReader lines(whole);
        for (std::string_view line; lines.next(line);) {
          if (held_out(line)) changed = true;
          else kept.append(line).append("\n");
        }
        if (changed) text = kept;
        return 0;
      },
      [&] {
        // Programs that lock the file wait on the one now in place as well.
        Fd now(open(host.c_str(), O_RDWR | O_CLOEXEC));
        if (now.get() < 0) now.reset(open(host.c_str(), O_RDONLY | O_CLOEXEC));
        if (now.get() >= 0) lock_fd(now.get(), LOCK_EX);
        acted = true;
        action();
        // A file another program rewrote meanwhile stays as it wrote it.
        struct stat now_st, path_st;
        std::string text;
        bool untouched = now.get() >= 0 && fstat(now.get(), &now_st) == 0 &&
                         stat(host.c_str(), &path_st) == 0 && now_st.st_ino == path_st.st_ino &&
                         now_st.st_dev == path_st.st_dev && lseek(now.get(), 0, SEEK_SET) == 0 &&
                         read_text(now.get(), file.limit, text) && text == kept;
        // The held lines may be their only copy: what no new file can take
        // goes back into the file in place.
        if (untouched && replace_file(host, whole, now_st, TempName::locked) != 0 &&
            !rewrite_in_place(now.get(), whole))
          restored = kConfWriteError;
      });
  if (rc != 0) return rc;
  if (!acted) action();  // nothing to hold out
  return restored;
}

int read_settings(const char* path, char* buf, size_t size, size_t* length) {
  size_t got = 0;
  int rc = kConfReadError;
  if (path != nullptr && buf != nullptr && size > 0) {
    Fd fd(open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() >= 0) rc = read_fd(fd.get(), buf, size, &got);
  }
  if (rc != 0) got = 0;
  if (buf != nullptr && size > 0) buf[got] = '\0';
  if (length != nullptr) *length = got;
  return rc;
}

}  // namespace zor

using zor::kConfReadError;
using zor::kConfWriteError;

extern "C" int read_conf(const char* path, char* buf, size_t size) {
  if (buf == nullptr || size == 0) return -1;
  size_t length = 0;
  int rc = zor::read_settings(path, buf, size, &length);
  // Each byte is written once: the file's, then zeros to the end.
  std::memset(buf + length, 0, size - length);
  return rc;
}

extern "C" int write_conf(const char* path, const char* text, size_t length) {
  if (path == nullptr || (text == nullptr && length > 0)) return kConfWriteError;
  zor::Fd fd(open(zor::host_path(path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0 || !zor::write_all(fd.get(), text, length)) return kConfWriteError;
  return 0;
}

extern "C" int update_conf(const char* path, char delimiter, int count, ConfUpdate* entries) {
  if (entries == nullptr && count > 0) return -1;
  zor::AuditTexts texts{entries, count};
  for (int i = 0; i < count; ++i) entries[i].changed = 0;
  if (path == nullptr) return -1;

  zor::SettingsFile file;
  file.path = path;
  auto change = [&](std::string& current, bool& any_change) {
    std::string next;
    for (int i = 0; i < count; ++i) {
      bool changed = false;
      if (int rc = zor::apply_entry(entries[i], delimiter, current, next, changed)) return rc;
      if (!changed) continue;
      // A file that would outgrow the store's buffer keeps all its lines.
      if (next.size() > zor::kConfTextMax) return -1;
      entries[i].changed = 1;
      any_change = true;
      current.swap(next);
    }
    return 0;
  };
  std::function<void()> commit;
  if (count > 0 && entries[0].post_commit != nullptr) commit = [entries] { entries[0].post_commit(); };
  int result = zor::rewrite_settings(file, change, commit);

  if (result == 0) {
    for (int i = 0; i < count; ++i)
      if (entries[i].changed && entries[i].audit_text != nullptr)
        krel_syslog(entries[i].priority, "%s", entries[i].audit_text);
  }
  return result;
}

extern "C" int taglog(ConfUpdate* entry, int priority, const char* format, ...) {
  if (entry == nullptr || format == nullptr) return -1;
  char* text = static_cast<char*>(std::calloc(256, 1));
  if (text == nullptr) return -1;
  if (zor::audit_suppressed()) {
    std::free(text);
    return 0;
  }
  va_list args;
  va_start(args, format);
  vsnprintf(text, 255, format, args);
  va_end(args);
  std::free(entry->audit_text);
  entry->audit_text = text;
  entry->priority = priority;
  return 0;
}

extern "C" int do_change_string(const char* old_line, char* new_line, const void* value) {
  if (new_line == nullptr) return 0;
  zor::ConfLineWriter out(new_line);
  if (old_line == nullptr) return 0;
  const char* text = static_cast<const char*>(value);
  bool quote = std::strncmp(old_line, "lcdUserNotes", 12) == 0;
  size_t key_len = std::strcspn(old_line, " =");
  char delimiter = old_line[key_len];
  if (delimiter == '\0') {  // not a key/value line: keep it
    out.put(old_line);
    return 0;
  }
  out.put(std::string_view(old_line, key_len + 1));
  const char* old_value = old_line + key_len + 1;
  if (text == nullptr || *text == '\0') return *old_value != '\0' ? 1 : 0;
  if (delimiter == '=' && text[0] != '\'' && std::strpbrk(text, " ;") != nullptr) quote = true;
  if (quote) out.put('\'');
  out.put(text);
  if (quote) out.put('\'');
  return std::strcmp(new_line + key_len + 1, old_value) != 0 ? 1 : 0;
}

extern "C" int do_change_int(const char* old_line, char* new_line, const void* value) {
  if (value == nullptr) return do_change_string(old_line, new_line, nullptr);
  char number[32];
  std::snprintf(number, sizeof number, "%d", *static_cast<const int*>(value));
  return do_change_string(old_line, new_line, number);
}

extern "C" int do_change_unsigned_int(const char* old_line, char* new_line, const void* value) {
  if (value == nullptr) return do_change_string(old_line, new_line, nullptr);
  char number[32];
  std::snprintf(number, sizeof number, "%u", *static_cast<const unsigned*>(value));
  return do_change_string(old_line, new_line, number);
}

extern "C" int lock_file_rw(int fd, struct flock* lock) {
  return zor::lock_file_region(fd, lock, F_WRLCK);
}

extern "C" int lock_file_ro(int fd, struct flock* lock) {
  return zor::lock_file_region(fd, lock, F_RDLCK);
}

extern "C" int unlock_file(int fd, struct flock* lock) {
  return zor::lock_file_region(fd, lock, F_UNLCK);
}
