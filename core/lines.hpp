// Walking a text line by line.
#pragma once

#include <string_view>

namespace zor {

// Hands out the lines of a text one at a time, each without its newline; a
// newline at the end closes the last line rather than starting an empty one.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}
  // The next line, or false once the text is used up.
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    size_t nl = rest_.find('\n');
    line = rest_.substr(0, nl);
    rest_.remove_prefix(nl == std::string_view::npos ? rest_.size() : nl + 1);
    return true;
  }

 private:
  std::string_view rest_;
};

}  // namespace zor
