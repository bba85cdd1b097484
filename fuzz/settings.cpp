// The settings readers and update_conf on a scratch root. The readers stay
// inside their buffers; an update that succeeds keeps every line of other
// keys as it was and in order and leaves the key's lines holding the new
// value; one that fails leaves the file byte for byte; neither leaves a
// temporary file beside it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

namespace {

std::string host(const char* logical) { return fuzz::scratch_root() + logical; }

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_all(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

int change_value(const char* old_line, char* new_line, const void* v) {
  return do_change_string(old_line, new_line, std::strchr(static_cast<const char*>(v), '\x1f') + 1);
}

int add_line(char* new_line, const void* v) {
  const char* l = static_cast<const char*>(v);
  std::snprintf(new_line, CONF_LINE_SIZE, "%.*s", static_cast<int>(std::strchr(l, '\x1f') - l), l);
  return 1;
}

int entries_in_etc() {
  int n = 0;
  DIR* d = opendir(host("/etc").c_str());
  FUZZ_CHECK(d != nullptr);
  while (dirent* e = readdir(d)) n += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
  closedir(d);
  return n;
}

std::string word(const std::string& t, const char* allowed, size_t max) {
  std::string w;
  for (char c : t)
    if (std::strchr(allowed, c) != nullptr && c != '\0' && w.size() < max) w += c;
  return w;
}

void readers(const std::string& text, const std::string& key, size_t room) {
  auto dest = std::make_unique<char[]>(room + 1);
  int n = dltem_find_tag(text.c_str(), key.c_str(), dest.get(), room);
  FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) <= room);
  if (n > 0) FUZZ_CHECK(std::strlen(dest.get()) == static_cast<size_t>(n));
  dltem_find_tag_strtol(text.c_str(), key.c_str());
  dltem_find_tag_strtoll(text.c_str(), key.c_str());
  size_t size = room + 1;
  auto chunk = std::make_unique<char[]>(size);
  int c = getchunk(text.c_str(), "=: \n", chunk.get(), size);
  FUZZ_CHECK(c >= 0 && static_cast<size_t>(c) < size && std::strlen(chunk.get()) == static_cast<size_t>(c));
  auto k = std::make_unique<char[]>(size), v = std::make_unique<char[]>(size);
  int used = getkeyvalue(text.c_str(), "= ", k.get(), size, v.get(), size);
  FUZZ_CHECK(used >= 0 && static_cast<size_t>(used) <= text.size() + 1);
  FUZZ_CHECK(std::memchr(k.get(), '\0', size) && std::memchr(v.get(), '\0', size));
  for (int index = 0; index < 3; ++index) {
    int t = get_row_pos_tok(text.c_str(), index, chunk.get(), size);
    FUZZ_CHECK(t >= 0 && static_cast<size_t>(t) < size);
  }
  uint32_t number = 0;
  int tokens = 0;
  for (const char* from = text.c_str(); nextToken(from, chunk.get(), size, &number) != 0; from = nullptr)
    FUZZ_CHECK(++tokens <= static_cast<int>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdir(host("/etc").c_str(), 0755) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t flags = in.byte();
  size_t room = in.byte();
  char delimiter = flags & 1 ? ' ' : '=';
  std::string key = word(in.text(), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", 24);
  std::string value = word(in.text(), "abcdefghijklmnopqrstuvwxyz0123456789._-/:", 40);
  std::string text = in.rest();
  readers(std::string(text.c_str()), key, room);
  if (key.empty()) return 0;

  const std::string path = host("/etc/settings");
  write_all(path, text);
  // One value for both callbacks: the whole line, a 0x1F, then the value.
  std::string line = key + delimiter + value;
  std::string both = line + '\x1f' + value;
  ConfUpdate e{};
  e.key = key.c_str();
  e.change = change_value;
  e.value = both.c_str();
  if (flags & 2) e.add = add_line;
  int rc = update_conf("/etc/settings", delimiter, 1, &e);
  std::string after = read_all(path);
  FUZZ_CHECK(entries_in_etc() == 1);
  char buf[CONF_FILE_SIZE];
  if (rc != 0) {
    FUZZ_CHECK(after == text);
    FUZZ_CHECK(e.changed == 0);
    return 0;
  }
  FUZZ_CHECK(text.size() < CONF_FILE_SIZE);
  FUZZ_CHECK(read_conf("/etc/settings", buf, sizeof buf) == 0);
  FUZZ_CHECK(e.changed == (after != text ? 1 : 0) || (e.changed == 1 && fuzz::lines_of(after) == fuzz::lines_of(text)));
  auto belongs = [&](const std::string& l) {
    return l.size() > key.size() && l[key.size()] == delimiter && l.compare(0, key.size(), key) == 0;
  };
  std::vector<std::string> others_before, others_after;
  for (auto& l : fuzz::lines_of(text)) if (!belongs(l)) others_before.push_back(l);
  int key_lines = 0;
  bool quoted = key.rfind("lcdUserNotes", 0) == 0 && delimiter == '=';
  std::string want = quoted ? key + delimiter + "'" + value + "'" : line;
  for (auto& l : fuzz::lines_of(after)) {
    if (!belongs(l)) {
      others_after.push_back(l);
      continue;
    }
    ++key_lines;
    // Callbacks see a line as a C string: past a NUL they cannot judge it.
    if (l.find('\0') != std::string::npos) continue;
    // An added line is the add callback's own; an empty value leaves the
    // key with nothing after its delimiter.
    FUZZ_CHECK(l == want || l == line || (value.empty() && l == key + delimiter));
  }
  FUZZ_CHECK(others_after == others_before);
  if (flags & 2) FUZZ_CHECK(key_lines >= 1);
  if (after != text) FUZZ_CHECK(after.back() == '\n');
  return 0;
}
