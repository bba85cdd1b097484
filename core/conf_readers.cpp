// Readers of settings: a key's value in "key=value" text or files, and the
// small tokenisers the settings code splits lines with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "zor_core.h"

namespace {

struct File {
  FILE* f;
  ~File() {
    if (f) fclose(f);
  }
};

bool is_delimiter(const char* delims, int c) {
  return delims != nullptr && c != '\0' && std::strchr(delims, c) != nullptr;
}

}  // namespace

extern "C" int dltem_find_tag(const char* text, const char* key, char* dest, size_t n) {
  if (text == nullptr || key == nullptr || dest == nullptr || *key == '\0') return 0;
  size_t key_len = std::strlen(key);
  const char* hit = text;
  // The key counts only where a line starts with it and '=' follows.
  while ((hit = std::strstr(hit, key)) != nullptr) {
    if ((hit == text || hit[-1] == '\n') && hit[key_len] == '=') break;
    ++hit;
  }
  if (hit == nullptr) return 0;
  const char* value = hit + key_len + 1;
  if (*value == '\'' || *value == '"') ++value;
  size_t len = std::strcspn(value, "'\"\n");
  if (value[len] == '\0') len = 0;  // unterminated: counts as empty
  if (len > n) len = n;
  std::memcpy(dest, value, len);
  dest[len] = '\0';
  return static_cast<int>(len);
}

extern "C" long dltem_find_tag_strtol(const char* text, const char* key) {
  char value[257] = {};
  dltem_find_tag(text, key, value, 256);
  return std::strtol(value, nullptr, 0);
}

extern "C" long dltem_find_tag_strtoll(const char* text, const char* key) {
  char value[257] = {};
  dltem_find_tag(text, key, value, 256);
  // 32-bit masks are stored as unsigned text; keep their bit pattern.
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(value, nullptr, 0)));
}

extern "C" int find_tag_in_file(const char* path, const char* key, char* dest, size_t n) {
  if (path == nullptr) return 0;
  File file{std::fopen(zor::host_path(path).c_str(), "re")};
  if (file.f == nullptr) return 0;
  char* line = nullptr;
  size_t cap = 0;
  int found = 0;
  while (found == 0 && getline(&line, &cap, file.f) >= 0) found = dltem_find_tag(line, key, dest, n);
  std::free(line);
  return found;
}

extern "C" long find_tag_in_file_strtol(const char* path, const char* key) {
  char value[257] = {};
  find_tag_in_file(path, key, value, 256);
  return std::strtol(value, nullptr, 0);
}

extern "C" int getchunk(const char* text, const char* delims, char* dest, size_t size) {
  if (dest == nullptr || size == 0) return 0;
  size_t i = 0;
  if (text != nullptr)
    for (; text[i] != '\0' && !is_delimiter(delims, text[i]) && i < size - 1; ++i) dest[i] = text[i];
  dest[i] = '\0';
  return static_cast<int>(i);
}

extern "C" int getchunk_from_file(FILE* stream, const char* delims, char* dest, size_t size) {
  if (stream == nullptr || dest == nullptr || size == 0) return 0;
  size_t i = 0;
  int c;
  while (i < size - 1 && (c = std::fgetc(stream)) != EOF) {
    if (is_delimiter(delims, c)) break;
    dest[i++] = static_cast<char>(c);
  }
  dest[i] = '\0';
  return static_cast<int>(i);
}

extern "C" int getkeyvalue(const char* text, const char* delims, char* key, size_t key_size,
                           char* value, size_t value_size) {
  if (text == nullptr || delims == nullptr || key == nullptr || value == nullptr || key_size == 0 ||
      value_size == 0)
    return 0;
  size_t i = 0, k = 0, v = 0;
  for (; text[i] != '\0' && text[i] != '\n' && !is_delimiter(delims, text[i]); ++i)
    if (k < key_size - 1) key[k++] = text[i];
  key[k] = '\0';
  if (text[i] != '\n' && is_delimiter(delims, text[i])) ++i;
  for (; text[i] != '\0' && text[i] != '\n'; ++i)
    if (v < value_size - 1) value[v++] = text[i];
  value[v] = '\0';
  return static_cast<int>(i);
}

extern "C" int get_row_pos_tok(const char* text, int index, char* dest, size_t size) {
  if (dest == nullptr || size == 0) return 0;
  dest[0] = '\0';
  if (text == nullptr || index < 0) return 0;
  static const char blanks[] = " \t\r\n";
  const char* p = text;
  for (int i = 0;; ++i) {
    p += std::strspn(p, blanks);
    if (*p == '\0') return 0;
    size_t len = std::strcspn(p, blanks);
    if (i == index) return static_cast<int>(zor::copy_text(dest, size, std::string_view(p, len)));
    p += len;
  }
}
