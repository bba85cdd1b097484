// Readers of settings: a key's value in "key=value" text or files, and the
// small tokenisers the settings code splits lines with.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "zor_core.h"

namespace {

// Copies the value that starts at `value` the way dltem_find_tag does: it
// ends at a quote or newline; with neither before the text's NUL it is empty.
int copy_value(const char* value, char* dest, size_t n) {
  if (*value == '\'' || *value == '"') ++value;
  size_t len = std::strcspn(value, "'\"\n");
  if (value[len] == '\0') len = 0;  // unterminated: counts as empty
  if (len > n) len = n;
  std::memcpy(dest, value, len);
  dest[len] = '\0';
  return static_cast<int>(len);
}

// Settings text read in pieces, each scanned for the lines it holds whole,
// so that a file is found in one read however its lines fall; a line longer
// than the buffer grows it.
class TagScan {
 public:
  TagScan(const char* key, char* dest, size_t n)
      : key_(key), key_len_(std::strlen(key)), dest_(dest), n_(n) {}

  // The first nonzero value of the key on a line of the file, or 0.
  int run(int fd) {
    for (;;) {
      if (have_ == cap_ && !grow()) return 0;
      const size_t room = cap_ - have_;
      ssize_t got = read(fd, buf_ + have_, room);
      if (got < 0 && errno == EINTR) continue;
      // A regular file fills what it is asked for until its end, so a short
      // count is the end; an error ends the file as getline would.
      bool end = got <= 0 || static_cast<size_t>(got) < room;
      if (got > 0) have_ += static_cast<size_t>(got);
      buf_[have_] = '\0';
      // Without the end in, the last line may still be cut: leave it.
      size_t whole = have_;
      if (!end) {
        const void* nl = memrchr(buf_, '\n', have_);
        whole = nl ? static_cast<size_t>(static_cast<const char*>(nl) - buf_) + 1 : 0;
      }
      if (int found = scan(whole)) return found;
      if (end) return 0;
      std::memmove(buf_, buf_ + whole, have_ - whole);
      have_ -= whole;
    }
  }

 private:
  // Lines of buf_[0, whole) that begin with the key and '='. The search
  // runs as a string search, so a NUL in the text is stepped over.
  int scan(size_t whole) {
    const char saved = buf_[whole];
    buf_[whole] = '\0';
    int found = 0;
    for (size_t at = 0; found == 0 && at < whole;) {
      const char* hit = std::strstr(buf_ + at, key_);
      if (hit == nullptr) {
        at += std::strlen(buf_ + at) + 1;  // past the NUL that stopped it
        continue;
      }
      size_t pos = static_cast<size_t>(hit - buf_);
      at = pos + 1;
      // The region ends with a newline or the file, so no value runs past it.
      if ((pos == 0 || buf_[pos - 1] == '\n') && buf_[pos + key_len_] == '=')
        found = copy_value(buf_ + pos + key_len_ + 1, dest_, n_);
    }
    buf_[whole] = saved;
    return found;
  }

  bool grow() {
    size_t cap = cap_ * 2;
    auto* bigger = new (std::nothrow) char[cap + 1];
    if (bigger == nullptr) return false;
    std::memcpy(bigger, buf_, have_);
    heap_.reset(bigger);
    buf_ = bigger;
    cap_ = cap;
    return true;
  }

  const char* key_;
  size_t key_len_;
  char* dest_;
  size_t n_;
  char local_[16384 + 1];
  std::unique_ptr<char[]> heap_;
  char* buf_ = local_;
  size_t cap_ = sizeof local_ - 1;  // one byte kept for the NUL
  size_t have_ = 0;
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
  return copy_value(hit + key_len + 1, dest, n);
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
  // A key with a newline never fits on one line.
  if (path == nullptr || key == nullptr || dest == nullptr || *key == '\0' ||
      std::strchr(key, '\n') != nullptr)
    return 0;
  zor::Fd fd(open(zor::host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return 0;
  return TagScan(key, dest, n).run(fd.get());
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
