// The table of shared paths is whole: every path under /ramdisk, /tmp or
// /var/tmp that a string of the product code names is a row of it, and
// the rows themselves keep the table's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/shared_paths.hpp"
#include "tests/support/source_scan.hpp"

namespace {

namespace fs = std::filesystem;
using zor::kSharedPaths;
using zor::SharedKind;

const char* const kSharedRoots[] = {"/ramdisk", "/var/tmp", "/tmp"};

// The texts of the string literals, comments and include lines left out.
std::vector<std::string> literals(const std::string& src) { return tests::split_source(src).literals; }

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
  tests::for_each_product_source(top, [&](const std::string& relative, const std::string& text) {
    if (relative == "core/shared_paths.hpp") return;
    for (const auto& literal : literals(text))
      for (const auto& path : shared_paths_in(literal))
        if (!in_table(path)) out.push_back(relative + ": " + path);
  });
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
