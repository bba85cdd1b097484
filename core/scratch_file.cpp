#include "core/scratch_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"

namespace zor {

ScratchFile::ScratchFile(std::string_view logical_template)
    : logical_(logical_template), host_(host_path(logical_template)) {
  // Mode 0600, in a folder where no other user can swap it while another
  // program works on it by name.
  fd_ = make_unique_shared(host_);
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
