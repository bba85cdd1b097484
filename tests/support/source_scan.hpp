// The product's C and C++ sources as the build tests read them: each file's
// code apart from its comments, and the texts of its string literals.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tests {

inline const char* const kProductFolders[] = {"access", "core",   "hardware", "network",
                                              "maintenance", "peer", "schema",  "include"};

struct SourceText {
  std::string code;                   // comments, literals and include lines blanked
  std::vector<std::string> literals;  // escapes kept as written
};

// Blanked text keeps its line breaks, so the code's lines stay where they were.
inline SourceText split_source(const std::string& src) {
  SourceText out;
  out.code.reserve(src.size());
  size_t kept = 0;  // src from here up to the scan is code not yet copied
  auto blank = [&](size_t from, size_t to) {
    out.code.append(src, kept, from - kept);
    const size_t start = out.code.size();
    out.code.append(src, from, to - from);
    std::replace_if(out.code.begin() + static_cast<std::ptrdiff_t>(start), out.code.end(),
                    [](char c) { return c != '\n'; }, ' ');
    kept = to;
  };
  size_t i = 0;
  const size_t n = src.size();
  bool line_start = true;
  while (i < n) {
    char c = src[i];
    if (line_start) {
      size_t j = i;
      while (j < n && (src[j] == ' ' || src[j] == '\t')) ++j;
      if (src.compare(j, 8, "#include") == 0) {
        size_t end = src.find('\n', j);
        if (end == std::string::npos) end = n;
        blank(i, end);
        i = end;
        continue;
      }
    }
    line_start = c == '\n';
    size_t end;
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      end = src.find('\n', i);
      if (end == std::string::npos) end = n;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      end = src.find("*/", i + 2);
      end = end == std::string::npos ? n : end + 2;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      size_t open = src.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t last = src.find(close, open + 1);
      if (last == std::string::npos) break;
      out.literals.push_back(src.substr(open + 1, last - open - 1));
      end = last + close.size();
    } else if (c == '"' || c == '\'') {
      std::string text;
      size_t j = i + 1;
      for (; j < n && src[j] != c; ++j) {
        if (src[j] == '\\' && j + 1 < n) text += src[j++];
        text += src[j];
      }
      if (c == '"') out.literals.push_back(text);
      end = std::min(j + 1, n);
    } else {
      ++i;
      continue;
    }
    blank(i, end);
    i = end;
  }
  out.code.append(src, kept, std::min(i, n) - kept);
  return out;
}

// Every C or C++ source under the product folders: its path from the top and
// its text.
inline void for_each_product_source(
    const std::filesystem::path& top,
    const std::function<void(const std::string& relative, const std::string& text)>& visit) {
  namespace fs = std::filesystem;
  for (const char* folder : kProductFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() ||
          (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".c" && ext != ".inc"))
        continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      visit(fs::relative(entry.path(), top).string(), text.str());
    }
  }
}

}  // namespace tests
