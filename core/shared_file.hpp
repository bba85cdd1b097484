// Files in folders other users can write (/ramdisk, /ramdisk/www, /tmp).
// Root opens them for users of every level, so a name there may be a link
// or a file another user planted: never follow the link, never take over a
// file with more than one name, and check the owner where trust depends on it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zor {

enum class SharedOwner {
  any,                // whoever made it (the format is all that matters)
  effective_user,     // only a file of the caller's effective user
  root_or_effective,  // root's or the caller's effective user's
};

namespace shared_file_detail {

inline bool owner_ok(const struct stat& st, SharedOwner owner) {
  switch (owner) {
    case SharedOwner::any: return true;
    case SharedOwner::effective_user: return st.st_uid == geteuid();
    case SharedOwner::root_or_effective: return st.st_uid == 0 || st.st_uid == geteuid();
  }
  return false;
}

// A regular file with one link, owned as required: ELOOP/EMLINK/EPERM
// otherwise, so a caller's error path sees why.
inline bool acceptable(int fd, SharedOwner owner) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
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

}  // namespace shared_file_detail

// Opens the file at a host path in a shared folder: the last name is never
// followed as a link; with O_CREAT a missing file is made with O_EXCL and
// mode; the opened file must be a regular file with one link, owned as asked;
// O_TRUNC is applied only after those checks. The descriptor (close-on-exec),
// or -1 with errno set.
inline int open_shared(const std::string& host, int flags, mode_t mode = 0600,
                       SharedOwner owner = SharedOwner::any) {
  const bool create = (flags & O_CREAT) != 0;
  const bool truncate = (flags & O_TRUNC) != 0;
  const bool nonblock = (flags & O_NONBLOCK) != 0;
  // O_NONBLOCK so a planted FIFO cannot hold the open; cleared once checked.
  const int base = (flags & ~(O_CREAT | O_TRUNC | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC |
                   O_NOCTTY | O_NONBLOCK;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = open(host.c_str(), base);
    if (fd < 0 && errno == ENOENT && create) {
      fd = open(host.c_str(), base | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST) continue;  // made by someone else meanwhile
    }
    if (fd < 0) return -1;
    if (!shared_file_detail::acceptable(fd, owner) ||
        (truncate && ftruncate(fd, 0) != 0) ||
        (!nonblock && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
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

// A fresh file for handing to another program: any old name at the path is
// removed first (a file or link of another user's is never reused), then the
// file is made with O_EXCL. The descriptor, or -1 with errno set.
inline int create_fresh(const std::string& host, int flags, mode_t mode = 0600) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (unlink(host.c_str()) != 0 && errno != ENOENT) return -1;
    int fd = open(host.c_str(), (flags & ~O_TRUNC) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC |
                                    O_NOCTTY,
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

}  // namespace zor
