// Escaping of text that must pass through a shell as literal words.
#include <cstdlib>
#include <cstring>

#include "zor_core.h"

namespace {

bool escaped_outside_quotes(unsigned char c) {
  return (c != '\0' && std::strchr("!#$&()*;<>?[\\]^`{|}~", c) != nullptr) || c == 255 ||
         c == ' ' || c == '\t';
}

}  // namespace

extern "C" char* escape_shell_script(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t len = std::strlen(text);
  // A newline grows to three characters, anything else to two at most.
  char* out = static_cast<char*>(malloc(3 * len + 1));
  if (out == nullptr) return nullptr;
  const char* last_double = std::strrchr(text, '"');
  char* w = out;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = *p;
    if (c == '\'' && std::strchr(p + 1, '\'') != nullptr) {
      // A paired single-quoted part is already literal.
      const char* end = std::strchr(p + 1, '\'');
      std::memcpy(w, p, end - p + 1);
      w += end - p + 1;
      p = end;
    } else if (c == '"' && p != last_double) {
      // Double-quoted up to the text's last double quote; inside, only what
      // the shell still expands there is escaped. A single quote is literal
      // there and gets no backslash, which would stay in the word.
      *w++ = '"';
      for (++p; p != last_double; ++p) {
        if (std::strchr("$`\\\"", *p) != nullptr) *w++ = '\\';
        *w++ = *p;
      }
      *w++ = '"';
    } else if (c == '\n') {
      // A backslash before a newline would join the lines and a bare one
      // ends the command: only quotes keep it a character.
      *w++ = '\'';
      *w++ = '\n';
      *w++ = '\'';
    } else {
      if (escaped_outside_quotes(c) || c == '\'' || c == '"') *w++ = '\\';
      *w++ = static_cast<char>(c);
    }
  }
  *w = '\0';
  return out;
}
