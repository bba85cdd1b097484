// The table of shared paths is whole: every path under /ramdisk, /tmp or
// /var/tmp that a string of the product code names is a row of it, and
// the rows themselves keep the table's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/shared_paths.hpp"

namespace {

namespace fs = std::filesystem;
using zor::kSharedPaths;
using zor::SharedKind;

const char* const kProductFolders[] = {"access", "core",   "hardware", "network",
                                       "maintenance", "peer", "schema",  "include"};
const char* const kSharedRoots[] = {"/ramdisk", "/var/tmp", "/tmp"};

// The texts of the string literals of C or C++ source, comments and
// preprocessor include lines left out; escapes are kept as written (no path
// holds one).
std::vector<std::string> literals(const std::string& src) {
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = src.size();
  bool line_start = true;
  while (i < n) {
    char c = src[i];
    if (line_start) {
      size_t j = i;
      while (j < n && (src[j] == ' ' || src[j] == '\t')) ++j;
      if (src.compare(j, 8, "#include") == 0) {
        i = src.find('\n', j);
        if (i == std::string::npos) break;
        continue;
      }
    }
    line_start = c == '\n';
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      size_t open = src.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t end = src.find(close, open + 1);
      if (end == std::string::npos) break;
      out.push_back(src.substr(open + 1, end - open - 1));
      i = end + close.size();
    } else if (c == '"' || c == '\'') {
      std::string text;
      size_t j = i + 1;
      for (; j < n && src[j] != c; ++j) {
        if (src[j] == '\\' && j + 1 < n) text += src[j++];
        text += src[j];
      }
      if (c == '"') out.push_back(text);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

bool path_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
         c == '/' || c == '%';
}

// Every path a text names under one of the shared roots: a root that starts
// a path (not inside a longer name) and the path characters after it.
std::vector<std::string> shared_paths_in(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    bool found = false;
    for (const char* root : kSharedRoots) {
      const size_t len = std::strlen(root);
      if (text.compare(i, len, root) != 0) continue;
      const bool starts = i == 0 || !path_char(text[i - 1]) || text[i - 1] == '/';
      const bool whole = i + len == text.size() || text[i + len] == '/' || !path_char(text[i + len]);
      if (!starts || !whole) continue;
      size_t end = i;
      while (end < text.size() && path_char(text[end])) ++end;
      out.push_back(text.substr(i, end - i));
      i = end;
      found = true;
      break;
    }
    if (!found) ++i;
  }
  return out;
}

bool in_table(const std::string& path) {
  for (const auto& row : kSharedPaths) {
    const std::string held = row.path;
    if (held == path) return true;
    if (path.size() > 1 && path.back() == '/' && held == path.substr(0, path.size() - 1)) return true;
  }
  return false;
}

// "file: path" for every named path the table lacks.
std::vector<std::string> missing_from_table(const fs::path& top) {
  std::vector<std::string> out;
  for (const char* folder : kProductFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() ||
          (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".c" && ext != ".inc"))
        continue;
      const std::string relative = fs::relative(entry.path(), top).string();
      if (relative == "core/shared_paths.hpp") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      for (const auto& literal : literals(text.str()))
        for (const auto& path : shared_paths_in(literal))
          if (!in_table(path)) out.push_back(relative + ": " + path);
    }
  }
  return out;
}

TEST(SharedPaths, EveryPathTheCodeNamesIsInTheTable) {
  auto missing = missing_from_table(ZOR_SOURCE_DIR);
  std::string list;
  for (const auto& m : missing) list += "  " + m + "\n";
  EXPECT_TRUE(missing.empty()) << "paths in folders others can write that core/shared_paths.hpp "
                                  "lacks:\n"
                               << list;
}

// The scanner itself: what it must find and what it must leave.
TEST(SharedPaths, ScannerFindsPathsWhereverALiteralNamesThem) {
  const std::string src = R"src(
#include "core/tmp/x.hpp"
// "/ramdisk/in-a-comment"
/* "/tmp/in-a-block" */
const char* a = "/ramdisk/not-a-row";
run("cd /ramdisk && tar zcf /tmp/out.tgz x", 'c');
const char* b = "file:///ramdisk/temp.rom";
const char* c = "/ramdisk/tmp_keycheckXXXXXX";
const char* d = "/usr/tmp/elsewhere /tmpfile /ramdisk2";
const char* e = R"x(/var/tmp/raw)x";
const char* f = "/ramdisk/www/media/usbkey/";
)src";
  std::vector<std::string> found;
  for (const auto& literal : literals(src))
    for (const auto& path : shared_paths_in(literal)) found.push_back(path);
  EXPECT_EQ(found, (std::vector<std::string>{"/ramdisk/not-a-row", "/ramdisk", "/tmp/out.tgz",
                                             "/ramdisk/temp.rom", "/ramdisk/tmp_keycheckXXXXXX",
                                             "/var/tmp/raw", "/ramdisk/www/media/usbkey/"}));
  EXPECT_FALSE(in_table("/ramdisk/not-a-row"));
  EXPECT_FALSE(in_table("/tmp/out.tgz"));
  for (const char* held : {"/ramdisk", "/ramdisk/temp.rom", "/ramdisk/tmp_keycheckXXXXXX",
                           "/ramdisk/www/media/usbkey/"})
    EXPECT_TRUE(in_table(held)) << held;
}

TEST(SharedPaths, RowsKeepTheTablesRules) {
  std::set<std::string> seen;
  size_t platform = 0;
  for (const auto& row : kSharedPaths) {
    const std::string path = row.path;
    SCOPED_TRACE(path);
    EXPECT_TRUE(seen.insert(path).second) << "named twice";
    bool under_root = false;
    for (const char* root : kSharedRoots) under_root = under_root || path.rfind(root, 0) == 0;
    EXPECT_TRUE(under_root);
    const bool is_template = row.kind == SharedKind::file_template || row.kind == SharedKind::folder_template;
    EXPECT_EQ(is_template, path.size() > 6 && path.compare(path.size() - 6, 6, "XXXXXX") == 0);
    const bool folder = row.kind == SharedKind::folder || row.kind == SharedKind::folders_named ||
                        row.kind == SharedKind::folder_template ||
                        row.kind == SharedKind::platform_folder;
    EXPECT_EQ(row.links, folder ? 0 : 1);
    if (row.kind == SharedKind::platform_folder) {
      ++platform;
      EXPECT_EQ(row.mode, 01777);
    }
    // A template's files are the maker's own, never widened for others.
    if (row.kind == SharedKind::file_template) {
      EXPECT_EQ(row.mode, 0600);
    }
  }
  EXPECT_EQ(platform, 3u);
}

}  // namespace
