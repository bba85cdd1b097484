// A private scratch file for exchanges with other programs.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// A scratch file made from a logical template under /ramdisk ("XXXXXX" at
// its end), mode 0600, removed on every path out; none (ok() false) in a
// folder where other users could rename or replace it.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view logical_template);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& host() const { return host_; }  // the path children are given
  // The made file's logical path, for records that name it to the daemon.
  const std::string& logical() const { return logical_; }
  bool write_all(std::string_view data);
  void close_fd();

 private:
  std::string logical_;
  std::string host_;
  int fd_ = -1;
};

}  // namespace zor
