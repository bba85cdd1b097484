// The lines of a text file the tests read back.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace tests {

// Each line without its newline; a last line without one counts too.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace tests
