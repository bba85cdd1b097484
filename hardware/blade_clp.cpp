// CLP strings of a blade's mezzanine cards: the daemon writes them to a file
// whose path it answers with; the library reads that file into the caller's
// set and removes it.
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/platform.hpp"
#include "hardware/blade_requests.hpp"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

namespace {

constexpr int kReqClpStrings = 285;
constexpr int kPayloadSize = 60;
constexpr int kMezzanineOffset = 52;
constexpr int kPathSize = 64;
constexpr int kNoSet = 0xCCDA9;       // "Invalid Mezzanine card for this system."
constexpr int kClpStringsFailed = 0xCCDAC;  // "Error getting CLP strings."

constexpr int kLineChars = 143;  // longest line read at once
constexpr size_t kTextLimit = 129;  // a line's text is shorter than this

// The eight fields of one line: seven numbers (field n at number[n - 1]) and
// the text.
struct ClpLine {
  unsigned long number[7] = {};
  const char* text = nullptr;
};

// Splits a line at runs of ':' up to its first newline: the number of
// fields read, 8 for a whole line. A numeric field that reads as 0 must be
// exactly "0"; the text must be shorter than kTextLimit.
int parse_clp_file(char* line, ClpLine& out) {
  line[std::strcspn(line, "\n")] = '\0';
  char* save = nullptr;
  char* token = strtok_r(line, ":", &save);
  int fields = 0;
  for (; fields < 7 && token != nullptr; ++fields, token = strtok_r(nullptr, ":", &save)) {
    unsigned long value = std::strtoul(token, nullptr, 10);
    if (value == 0 && std::strcmp(token, "0") != 0) return fields;
    out.number[fields] = value;
  }
  if (fields < 7 || token == nullptr || std::strlen(token) >= kTextLimit) return fields;
  out.text = token;
  return 8;
}

bool in_range(const ClpLine& l) {
  unsigned long f2 = l.number[1], f3 = l.number[2], f4 = l.number[3], f5 = l.number[4],
                f6 = l.number[5], f7 = l.number[6];
  return f3 < CLP_BLOCK_COUNT && f2 <= 13 && f6 < CLP_GROUP_COUNT && f4 <= 8 && f7 >= 1 &&
         f7 <= 65535 && f5 <= 255;
}

// Takes the stream's lock for the reading and, whatever happens, releases
// it, closes the stream and removes the file.
class ClpFile {
 public:
  explicit ClpFile(std::string host) : host_(std::move(host)) {
    stream_ = std::fopen(host_.c_str(), "re");
    if (stream_ != nullptr) em_flock(stream_, LOCK_EX);
  }
  ~ClpFile() {
    if (stream_ != nullptr) {
      em_flock(stream_, LOCK_UN);
      std::fclose(stream_);
    }
    unlink(host_.c_str());
  }
  ClpFile(const ClpFile&) = delete;
  ClpFile& operator=(const ClpFile&) = delete;
  FILE* stream() const { return stream_; }

 private:
  std::string host_;
  FILE* stream_ = nullptr;
};

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int read_clp_from_file(const char* path, ClpStringSet* set) {
  // The path is the daemon's logical one; only an absolute path lies under
  // the root.
  if (path == nullptr || set == nullptr || path[0] != '/') return -1;
  ClpFile file(host_path(path));
  if (file.stream() == nullptr) return -1;
  char line[kLineChars + 1];
  long group = -1;
  uint32_t counter = 0;
  while (std::fgets(line, sizeof line, file.stream()) != nullptr) {
    ClpLine l;
    if (parse_clp_file(line, l) != 8 || !in_range(l)) return -1;
    unsigned long block_index = l.number[2], group_index = l.number[5];
    if (static_cast<long>(group_index) != group) counter = 0;
    group = static_cast<long>(group_index);
    set->header = static_cast<uint32_t>(l.number[1]);
    ClpStringBlock& block = set->blocks[block_index];
    block.value = static_cast<uint32_t>(l.number[3]);
    ClpStringGroup& g = block.groups[group_index];
    g.index = static_cast<uint32_t>(group_index);
    // A group holds CLP_GROUP_LINES lines; further lines of it are dropped.
    if (counter >= CLP_GROUP_LINES) continue;
    g.values[counter] = static_cast<uint16_t>(l.number[6]);
    std::memset(g.lines[counter], 0, CLP_LINE_SIZE);
    std::memcpy(g.lines[counter], l.text, strnlen(l.text, CLP_LINE_SIZE - 1));
    g.field5 = static_cast<uint8_t>(l.number[4]);
    g.lineCount = ++counter;
  }
  return std::ferror(file.stream()) ? -1 : 0;
}

int get_blade_clp_strings(int bay, int mezzanine, ClpStringSet* set) {
  if (int rc = authorize_blade(bay, 1); rc != 1) return rc;
  if (set == nullptr) return kNoSet;
  if (int rc = require_blade_present(bay); rc != 0) return rc;
  std::memset(set, 0, sizeof *set);
  uint8_t payload[kPayloadSize] = {};
  uint32_t number = static_cast<uint32_t>(mezzanine);
  std::memcpy(payload + kMezzanineOffset, &number, sizeof number);
  char path[kPathSize] = {};
  int rc = em_get_ex(bay_request_node(bay).c_str(), kReqClpStrings, payload, sizeof payload, path,
                     sizeof path, kBladeWaitMs);
  if (rc == -1) return kClpStringsFailed;
  std::string file(path, strnlen(path, sizeof path));
  if (!file.empty()) read_clp_from_file(file.c_str(), set);
  return rc;
}

}  // extern "C"
