#include "core/scratch_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "core/fd.hpp"
#include "core/platform.hpp"

namespace zor {

ScratchFile::ScratchFile(std::string_view logical_template)
    : logical_(logical_template), host_(host_path(logical_template)) {
  fd_ = mkostemp(host_.data(), O_CLOEXEC);  // mode 0600
  if (fd_ < 0) {
    host_.clear();
    return;
  }
  logical_.replace(logical_.size() - 6, 6, host_.substr(host_.size() - 6));
}

ScratchFile::~ScratchFile() {
  close_fd();
  if (!host_.empty()) unlink(host_.c_str());
}

void ScratchFile::close_fd() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool ScratchFile::write_all(std::string_view data) {
  return fd_ >= 0 && zor::write_all(fd_, data.data(), data.size());
}

}  // namespace zor
