// A result code that more than one file of the product returns is named once,
// in core/codes.hpp: no two files write the same code, and no file gives one
// of its names to a constant of its own. The tests and the stand-ins keep
// their own numbers, so that they check the product rather than restate it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/source_scan.hpp"

namespace {

constexpr char kCodes[] = "core/codes.hpp";
constexpr long kCodeBase = 0xCCC00;
// The code table itself, transcribed whole.
constexpr char kCodeTable[] = "core/err_msgs_table.inc";

std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The library's own codes (from the base up) with the text of each one's
// first row of the table; empty for a row whose text is a message buffer's.
std::map<long, std::string> table_texts() {
  std::map<long, std::string> out;
  std::istringstream in(read_source(kCodeTable));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{0x", 0) != 0) continue;
    const long code = std::stol(line.substr(1), nullptr, 16);
    const size_t open = line.find(", \"");
    const size_t close = line.rfind("\"},");
    std::string text;
    if (open != std::string::npos && close != std::string::npos && close > open)
      text = line.substr(open + 3, close - open - 3);
    if (code >= kCodeBase) out.emplace(code, text);
  }
  return out;
}

std::set<long> table_codes() {
  std::set<long> out;
  for (const auto& [code, text] : table_texts()) out.insert(code);
  return out;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The next word, number or single mark of code from `at` on (empty at the
// end), `at` moved past it.
std::string_view next_token(const std::string& code, size_t& at) {
  while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
  const size_t from = at;
  if (at < code.size() && word_char(code[at])) {
    while (at < code.size() && word_char(code[at])) ++at;
  } else if (at < code.size()) {
    ++at;
  }
  return std::string_view(code).substr(from, at - from);
}

// The last mark before `at` that is not white space; 0 at the start.
char mark_before(const std::string& code, size_t at) {
  while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
  return at > 0 ? code[at - 1] : '\0';
}

// A hexadecimal number's value (any u or l suffix dropped), or -1 for any
// other token.
long hex_value(std::string_view token) {
  while (!token.empty() && std::strchr("uUlL", token.back()) != nullptr) token.remove_suffix(1);
  if (token.size() < 3 || token.size() > 10 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X'))
    return -1;
  for (size_t i = 2; i < token.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(token[i]))) return -1;
  return static_cast<long>(std::stoull(std::string(token), nullptr, 16));
}

// The codes a file's code writes as numbers. A range row of a table ({first,
// last}) bounds codes rather than returns them and is left out.
std::set<long> codes_written(const std::string& text, const std::set<long>& known) {
  const std::string code = tests::split_source(text).code;
  std::set<long> out;
  for (size_t at = code.find('0'); at != std::string::npos; at = code.find('0', at)) {
    const size_t start = at;
    if (start > 0 && word_char(code[start - 1])) {
      ++at;
      continue;
    }
    const long value = hex_value(next_token(code, at));
    if (value < 0) continue;
    if (mark_before(code, start) == '{') {
      size_t after = at;
      if (next_token(code, after) == "," && hex_value(next_token(code, after)) >= 0 &&
          next_token(code, after) == "}") {
        at = after;
        continue;
      }
    }
    if (known.count(value)) out.insert(value);
  }
  return out;
}

// The names of the integer constants a file defines, each name of a
// "const int kA = 1, kB = 2;" counted.
std::set<std::string> constants_defined(const std::string& text) {
  const std::string code = tests::split_source(text).code;
  static const std::set<std::string_view> types = {"int", "long", "int32_t", "uint32_t"};
  std::set<std::string> out;
  for (size_t at = code.find("const"); at != std::string::npos; at = code.find("const", at)) {
    if (at > 0 && word_char(code[at - 1])) {
      ++at;
      continue;
    }
    const std::string_view word = next_token(code, at);
    if (word != "const" && word != "constexpr") continue;
    std::string_view type = next_token(code, at);
    if (type == "unsigned") type = next_token(code, at);
    if (!types.count(type)) continue;
    // Each name = value, to the comma or semicolon outside brackets.
    for (;;) {
      const std::string_view name = next_token(code, at);
      size_t after = at;
      if (name.empty() || next_token(code, after) != "=") break;
      out.insert(std::string(name));
      at = after;
      int depth = 0;
      std::string_view t;
      while (!(t = next_token(code, at)).empty()) {
        if (t == "(" || t == "{") ++depth;
        if (t == ")" || t == "}") --depth;
        if (depth == 0 && (t == "," || t == ";")) break;
      }
      if (t != ",") break;
    }
  }
  return out;
}

std::string hex(long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", value);
  return text;
}

TEST(CodesNamedOnce, NoTwoFilesWriteTheSameCode) {
  const std::set<long> known = table_codes();
  ASSERT_GT(known.size(), 400u);
  std::map<long, std::vector<std::string>> writers;
  tests::for_each_product_source(ZOR_SOURCE_DIR, [&](const std::string& relative,
                                                     const std::string& text) {
    if (relative == kCodeTable) return;
    for (long value : codes_written(text, known)) writers[value].push_back(relative);
  });
  ASSERT_TRUE(writers.count(0xCCC94)) << "the scan found none of the codes";
  std::string shared;
  for (const auto& [value, files] : writers) {
    if (files.size() < 2) continue;
    shared += "  " + hex(value) + ":";
    for (const auto& f : files) shared += " " + f;
    shared += "\n";
  }
  EXPECT_TRUE(shared.empty()) << "codes written in more than one file; name each once in "
                              << kCodes << " and use the name:\n"
                              << shared;
}

TEST(CodesNamedOnce, NoFileReusesAName) {
  const std::string codes_text = read_source(kCodes);
  const std::set<std::string> shared = constants_defined(codes_text);
  ASSERT_GT(shared.size(), 50u);
  std::string reused;
  tests::for_each_product_source(ZOR_SOURCE_DIR, [&](const std::string& relative,
                                                     const std::string& text) {
    if (relative == kCodes) return;
    for (const auto& n : constants_defined(text))
      if (shared.count(n)) reused += "  " + relative + ": " + n + "\n";
  });
  EXPECT_TRUE(reused.empty()) << "constants that take a name of " << kCodes << ":\n" << reused;
}

// The quoted text of a name's comment, beside it or in the comment lines
// just above it, wrapped lines joined.
std::string quoted_text(const std::vector<std::string>& lines, size_t at) {
  std::string comment;
  const size_t beside = lines[at].find("//");
  if (beside != std::string::npos) {
    comment = lines[at].substr(beside + 2);
  } else {
    size_t first = at;
    while (first > 0 && lines[first - 1].rfind("//", 0) == 0) --first;
    for (size_t i = first; i < at; ++i) comment += (i > first ? " " : "") + lines[i].substr(3);
  }
  const size_t open = comment.find('"');
  const size_t close = comment.rfind('"');
  return open == std::string::npos || close == open ? "" : comment.substr(open + 1, close - open - 1);
}

// A quoted text stands for the table's when it is the same or shortened by
// "..." at either end.
bool same_text(std::string quoted, const std::string& table) {
  if (quoted.rfind("... ", 0) == 0) {
    quoted.erase(0, 4);
    return table.size() >= quoted.size() &&
           table.compare(table.size() - quoted.size(), quoted.size(), quoted) == 0;
  }
  if (quoted.size() > 4 && quoted.compare(quoted.size() - 4, 4, " ...") == 0) {
    quoted.resize(quoted.size() - 4);
    return table.rfind(quoted, 0) == 0;
  }
  return quoted == table;
}

TEST(CodesNamedOnce, EachSharedCodeHasOneNameAndItsText) {
  const std::string text = read_source(kCodes);
  const std::map<long, std::string> table = table_texts();
  static const std::regex definition(R"(^inline constexpr int (k\w+) = (0x[0-9A-F]+);)");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::map<long, std::string> names;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(lines[i], m, definition)) continue;
    const long value = std::stol(m[2].str(), nullptr, 16);
    const std::string name = m[1].str();
    SCOPED_TRACE(name);
    auto row = table.find(value);
    ASSERT_NE(row, table.end()) << "not a code of the table";
    EXPECT_TRUE(names.emplace(value, name).second) << "also named " << names[value];
    // A code whose text is a message buffer's has no text to quote.
    const std::string quoted = quoted_text(lines, i);
    if (!row->second.empty()) {
      EXPECT_TRUE(same_text(quoted, row->second)) << "\"" << quoted << "\" for \"" << row->second
                                                  << "\"";
    }
  }
  EXPECT_EQ(names.size(), constants_defined(text).size()) << "a name not in the one form";
}

// The scan itself: what it must find and what it must leave.
TEST(CodesNamedOnce, ScanFindsCodesInCodeOnly) {
  const std::string src = R"src(
#include "core/codes.hpp"
// returns 0xCCC10 on failure
/* or 0xCCC11 */
constexpr int kOne = 0xCCC94, kTwo = 0xccc95;
const char* text = "0xCCC1F";
int f() { return x ? 0xCCD2Au : 0xCCFFF; }
constexpr Range r[] = {{0xCCC01, 0xCCC05}, {0xCCD30, 0xCCD30}};
)src";
  const std::set<long> known = {0xCCC10, 0xCCC11, 0xCCC94, 0xCCC95, 0xCCC1F,
                                0xCCD2A, 0xCCC01, 0xCCC05, 0xCCD30};
  EXPECT_EQ(codes_written(src, known), (std::set<long>{0xCCC94, 0xCCC95, 0xCCD2A}));
  EXPECT_EQ(constants_defined(src), (std::set<std::string>{"kOne", "kTwo"}));
}

}  // namespace
