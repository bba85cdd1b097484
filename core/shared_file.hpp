// Files in folders other users can write (/ramdisk, /ramdisk/www, /tmp).
// Root opens them for users of every level, so a name there may be a link
// or a file another user planted: never follow the link, never take over a
// file with more than one name, and check the owner where trust depends on it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace zor {

enum class SharedOwner {
  any,                      // whoever made it (the format is all that matters)
  effective_user,           // only a file of the caller's effective user
  root_or_effective,        // root's or the caller's effective user's
  root_alone,               // root's, and writable by root alone
  root_or_effective_alone,  // root's or the caller's, writable by its owner alone
};

namespace shared_file_detail {

inline bool owner_ok(const struct stat& st, SharedOwner owner) {
  const bool root = st.st_uid == 0, own = st.st_uid == geteuid();
  const bool owner_writes_alone = (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  switch (owner) {
    case SharedOwner::any: return true;
    case SharedOwner::effective_user: return own;
    case SharedOwner::root_or_effective: return root || own;
    case SharedOwner::root_alone: return root && owner_writes_alone;
    case SharedOwner::root_or_effective_alone: return (root || own) && owner_writes_alone;
  }
  return false;
}

// A node of the kind asked for (S_IFREG, S_IFIFO) with one link, owned as
// required: ELOOP/EMLINK/EPERM otherwise, so a caller's error path sees why.
inline bool acceptable(int fd, SharedOwner owner, mode_t kind) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if ((st.st_mode & S_IFMT) != kind) {
    errno = ELOOP;
    return false;
  }
  if (st.st_nlink != 1) {
    errno = EMLINK;
    return false;
  }
  if (!owner_ok(st, owner)) {
    errno = EPERM;
    return false;
  }
  return true;
}

constexpr int kSettableFlags = O_APPEND | O_ASYNC | O_DIRECT | O_NOATIME | O_NONBLOCK;

inline int open_checked(int at, const char* name, int flags, mode_t mode, SharedOwner owner,
                        mode_t kind) {
  const bool create = (flags & O_CREAT) != 0;
  const bool truncate = (flags & O_TRUNC) != 0;
  const bool nonblock = (flags & O_NONBLOCK) != 0;
  // O_NONBLOCK so a planted FIFO cannot hold the open; cleared once checked.
  const int base = (flags & ~(O_CREAT | O_TRUNC | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC |
                   O_NOCTTY | O_NONBLOCK;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = openat(at, name, base);
    if (fd < 0 && errno == ENOENT && create) {
      fd = openat(at, name, base | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST) continue;  // made by someone else meanwhile
    }
    if (fd < 0) return -1;
    // The status flags F_SETFL can change are known from the open, so one
    // call clears O_NONBLOCK without asking for them first.
    if (!acceptable(fd, owner, kind) || (truncate && ftruncate(fd, 0) != 0) ||
        (!nonblock && fcntl(fd, F_SETFL, base & kSettableFlags & ~O_NONBLOCK) != 0)) {
      int e = errno;
      close(fd);
      errno = e;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

inline int open_checked(const std::string& host, int flags, mode_t mode, SharedOwner owner,
                        mode_t kind) {
  return open_checked(AT_FDCWD, host.c_str(), flags, mode, owner, kind);
}

inline std::string folder_of(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

inline std::string name_in_folder(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

}  // namespace shared_file_detail

// Opens the file at a host path in a shared folder: the last name is never
// followed as a link; with O_CREAT a missing file is made with O_EXCL and
// mode; the opened file must be a regular file with one link, owned as asked;
// O_TRUNC is applied only after those checks. The descriptor (close-on-exec),
// or -1 with errno set.
inline int open_shared(const std::string& host, int flags, mode_t mode = 0600,
                       SharedOwner owner = SharedOwner::any) {
  return shared_file_detail::open_checked(host, flags, mode, owner, S_IFREG);
}

// open_shared for a name in an open folder.
inline int open_shared_at(int folder, const char* name, int flags, mode_t mode = 0600,
                          SharedOwner owner = SharedOwner::any) {
  return shared_file_detail::open_checked(folder, name, flags, mode, owner, S_IFREG);
}

// A fresh file for handing to another program: any old name at the path is
// removed first (a file or link of another user's is never reused), then the
// file is made with O_EXCL. The descriptor, or -1 with errno set. Only
// system calls: a signal handler may use it.
inline int create_fresh(const char* host, int flags, mode_t mode = 0600) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (unlink(host) != 0 && errno != ENOENT) return -1;
    int fd = open(host, (flags & ~O_TRUNC) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  mode);
    if (fd >= 0) {
      // The umask may have narrowed the mode; the file's readers expect it whole.
      fchmod(fd, mode);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

inline int create_fresh(const std::string& host, int flags, mode_t mode = 0600) {
  return create_fresh(host.c_str(), flags, mode);
}

// Whether an open_shared that failed with err found a node it refuses (a
// link, a second name, another kind or owner) rather than none or an error.
inline bool refused_by_opener(int err) { return err == ELOOP || err == EMLINK || err == EPERM; }

// A file that must be the caller's own (a log root appends to): used when
// it is a regular file of the effective user's with one link, otherwise
// whatever holds the name is replaced by a fresh file of mode.
inline int open_own(const std::string& host, int flags, mode_t mode = 0600) {
  int fd = open_shared(host, flags | O_CREAT, mode, SharedOwner::effective_user);
  if (fd >= 0 || !refused_by_opener(errno)) return fd;
  return create_fresh(host, flags & ~O_CREAT, mode);
}

// Whether the folder at a host path keeps the names made in it: owned by
// root or the caller, and either writable by its owner alone or sticky, so
// no other user can rename, remove or replace a name of the caller's there.
// false with errno EPERM when others could.
inline bool folder_keeps_names(const struct stat& st) {
  const bool owner_ok = st.st_uid == 0 || st.st_uid == geteuid();
  const bool others_write = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!S_ISDIR(st.st_mode) || !owner_ok || (others_write && (st.st_mode & S_ISVTX) == 0)) {
    errno = EPERM;
    return false;
  }
  return true;
}

inline bool folder_keeps_names(const std::string& host_folder) {
  struct stat st;
  return stat(host_folder.c_str(), &st) == 0 && folder_keeps_names(st);
}

// Whether no other user can take away or swap the name at a host path: its
// folder keeps names. A file a program is handed by name needs it.
inline bool name_kept(const std::string& host) {
  return folder_keeps_names(shared_file_detail::folder_of(host));
}

// Whether no other user can swap the file at a host path: its name is kept,
// and where others may write its folder the file is root's or the caller's,
// since a sticky folder still lets a file's owner rename it.
inline bool file_kept(const std::string& host) {
  if (!name_kept(host)) return false;
  struct stat folder, st;
  if (stat(shared_file_detail::folder_of(host).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return lstat(host.c_str(), &st) == 0 && (st.st_uid == 0 || st.st_uid == geteuid());
}

// A folder at a host path inside a folder that keeps names, made (0755)
// when missing. A name already there counts only when it is a folder, not a
// link, that keeps names itself: false otherwise, with errno set.
inline bool make_shared_folder(const std::string& host) {
  if (!folder_keeps_names(shared_file_detail::folder_of(host))) return false;
  if (mkdir(host.c_str(), 0755) != 0 && errno != EEXIST) return false;  // never follows a link
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && folder_keeps_names(st);
  int e = errno;
  close(fd);
  errno = e;
  return ok;
}

namespace shared_file_detail {

inline int close_keeping_errno(int fd) {
  int e = errno;
  close(fd);
  errno = e;
  return -1;
}

// The folder at a host path reached from "/" one folder at a time, never
// through a link, and with kept every folder on the way and the folder
// itself keeping its names: the descriptor, or -1 with errno set.
inline int open_through(const std::string& host_folder, bool kept) {
  if (host_folder.empty() || host_folder[0] != '/') {
    errno = EINVAL;
    return -1;
  }
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  size_t at = 1;
  for (;;) {
    struct stat st;
    if (fd < 0) return -1;
    if (kept && (fstat(fd, &st) != 0 || !folder_keeps_names(st))) return close_keeping_errno(fd);
    while (at < host_folder.size() && host_folder[at] == '/') ++at;
    if (at >= host_folder.size()) return fd;
    size_t end = host_folder.find('/', at);
    if (end == std::string::npos) end = host_folder.size();
    const std::string name = host_folder.substr(at, end - at);
    if (name == "." || name == "..") {
      errno = EINVAL;
      return close_keeping_errno(fd);
    }
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int e = errno;
    close(fd);
    errno = e;
    fd = next;
    at = end;
  }
}

inline int open_through_kept(const std::string& host_folder) {
  return open_through(host_folder, true);
}

}  // namespace shared_file_detail

// The folder at a host path, reached without following any link on the way
// (no folder swapped for a link can lead elsewhere); -1 with errno set.
inline int open_folder_no_links(const std::string& host_folder) {
  return shared_file_detail::open_through(host_folder, false);
}

// Folders and files other programs are handed by name, or that are trusted
// for where they lie: no other user can change what the path names or holds
// when every folder from "/" keeps its names (folder_keeps_names), none is a
// link, and the node itself is root's or the caller's and writable by its
// owner alone. The folder opened (O_DIRECTORY), or -1 with errno set (EPERM
// when another user could change it).
inline int open_kept_folder(const std::string& host) {
  using namespace shared_file_detail;
  int dir = open_through_kept(folder_of(host));
  if (dir < 0) return -1;
  int fd = openat(dir, name_in_folder(host).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  close_keeping_errno(dir);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !owner_ok(st, SharedOwner::root_or_effective_alone)) {
    errno = EPERM;
    return close_keeping_errno(fd);
  }
  return fd;
}

// A file a caller staged in a shared folder, whoever owns it, read through
// one descriptor: no link is followed on the way or at the end, and it is a
// regular file with one link. -1 with errno set.
inline int open_staged(const std::string& host) {
  using namespace shared_file_detail;
  int dir = open_folder_no_links(folder_of(host));
  if (dir < 0) return -1;
  int fd = open_shared_at(dir, name_in_folder(host).c_str(), O_RDONLY, 0, SharedOwner::any);
  close_keeping_errno(dir);
  return fd;
}

// A file of the kind open_shared opens, reached as open_kept_folder reaches
// a folder, owned as asked (root's alone unless said otherwise).
inline int open_kept_file(const std::string& host, int flags, mode_t mode = 0600,
                          SharedOwner owner = SharedOwner::root_alone) {
  using namespace shared_file_detail;
  int dir = open_through_kept(folder_of(host));
  if (dir < 0) return -1;
  int fd = open_checked(dir, name_in_folder(host).c_str(), flags, mode, owner, S_IFREG);
  close_keeping_errno(dir);
  return fd;
}

// The names in an open folder, "." and ".." left out; the descriptor stays
// the caller's. Nothing when it cannot be read.
inline std::vector<std::string> folder_names(int folder) {
  std::vector<std::string> out;
  int own = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* d = own >= 0 ? fdopendir(own) : nullptr;
  if (d == nullptr) {
    if (own >= 0) close(own);
    return out;
  }
  rewinddir(d);
  while (const dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(std::move(name));
  }
  closedir(d);
  return out;
}

// A number no other process can foresee, for names in shared folders: 0 to
// 2^31 - 1 as rand() gives, so names keep their width. false when the
// system has no randomness to give. Drawn from the system a batch at a time
// per thread: a forked child repeats its parent's next numbers, so a name
// must also hold the process id (the request FIFO's does).
inline bool unguessable_number(uint32_t& out) {
  constexpr size_t kBatch = 16;
  thread_local uint32_t batch[kBatch];
  thread_local size_t left = 0;
  if (left == 0) {
    for (;;) {
      ssize_t n = getrandom(batch, sizeof batch, 0);
      if (n == static_cast<ssize_t>(sizeof batch)) break;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    left = kBatch;
  }
  uint32_t& v = batch[--left];
  out = v & 0x7FFFFFFFu;
  v = 0;  // a number is handed out once
  return true;
}

// A FIFO of mode at a host path, in a folder that keeps names. 0, or -1
// with errno set (EEXIST when the name is taken, EPERM for the folder).
inline int make_shared_fifo(const std::string& host, mode_t mode = 0600) {
  if (!folder_keeps_names(shared_file_detail::folder_of(host))) return -1;
  if (mkfifo(host.c_str(), mode) != 0) return -1;  // never follows a link
  return 0;
}

// Opens a FIFO made with make_shared_fifo: never through a link, and only a
// FIFO of the effective user's with one link. The descriptor, or -1.
inline int open_shared_fifo(const std::string& host, int flags) {
  return shared_file_detail::open_checked(host, flags & ~(O_CREAT | O_TRUNC), 0,
                                          SharedOwner::effective_user, S_IFIFO);
}

// A new file from a host template ending in "XXXXXX" (filled in place), in
// a folder that keeps names, made with O_EXCL and mode 0600: others can
// neither foresee, take over nor swap it while another program uses it by
// name. The descriptor (close-on-exec), or -1 with errno set.
inline int make_unique_shared(std::string& host_template) {
  if (!folder_keeps_names(shared_file_detail::folder_of(host_template))) return -1;
  return mkostemp(host_template.data(), O_CLOEXEC);
}

// Puts a symbolic link to target at a host path in one step: the link is
// made under a name no one can foresee in the same folder and renamed over
// whatever holds the path, so the name is never free for another user's
// link meanwhile. 0, or -1 with errno set.
inline int replace_with_link(const std::string& target, const std::string& host) {
  const std::string folder = shared_file_detail::folder_of(host);
  if (!folder_keeps_names(folder)) return -1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    uint32_t number = 0;
    if (!unguessable_number(number)) return -1;
    const std::string made = folder + "/." + shared_file_detail::name_in_folder(host) + "." +
                             std::to_string(number);
    if (symlink(target.c_str(), made.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (rename(made.c_str(), host.c_str()) != 0) {
      int e = errno;
      unlink(made.c_str());
      errno = e;
      return -1;
    }
    return 0;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace zor
