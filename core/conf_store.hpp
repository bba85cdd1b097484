// Internals of the settings store shared with the library's own change
// callbacks and with code that replaces whole files.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/fd.hpp"

namespace zor {

inline constexpr int kConfInvalidPrivilege = 0xCCC07;  // "Invalid privilege level."
inline constexpr int kConfReadError = 0xCCC59;         // "Error reading configuration file."
inline constexpr int kConfWriteError = 0xCCC5A;        // "Error writing configuration file."

// Longest line and longest file text the store handles (buffer sizes less the NUL).
inline constexpr size_t kConfLineMax = 3071;
inline constexpr size_t kConfTextMax = 10239;

// For change and add callbacks: the line they build did not fit the line
// buffer. update_conf then fails and leaves the file as it was, since a cut
// line would be stored silently otherwise.
void conf_line_overflow();

// Appends to a callback's line buffer (CONF_LINE_SIZE bytes), always
// NUL-terminated; text past the buffer is dropped and reported through
// conf_line_overflow().
class ConfLineWriter {
 public:
  explicit ConfLineWriter(char* line) : line_(line) { line_[0] = '\0'; }
  ConfLineWriter& put(std::string_view text);
  ConfLineWriter& put(char c) { return put(std::string_view(&c, 1)); }
  size_t size() const { return len_; }

 private:
  char* line_;
  size_t len_ = 0;
};

// Replaces the file at host path `host` with `data` so that a crash leaves
// the old or the new content, never a mix: a temporary file in the same
// folder, written, fsynced, given the mode and owner of `like`, renamed over
// the old one, and the folder fsynced. 0, or -1 with errno set (the
// temporary file removed). A caller holding the file's exclusive lock passes
// `locked`: one fixed temporary name, so a writer killed mid-rewrite leaves at
// most one file, which the next writer removes; others get a unique name.
// `released`, when given, is closed as soon as the new file is in place,
// before the folder's fsync: a lock only this update needed until then.
enum class TempName { unique, locked };
int replace_file(const std::string& host, std::string_view data, const struct stat& like,
                 TempName naming = TempName::unique, Fd* released = nullptr);

// Runs action while the file's lines that held_out picks (each given
// without its newline) are out of it: for a commit to flash that must not
// carry them. The file is rewritten without them and, after the action,
// back as it was, all under the writers' turn and the file's lock; a file
// another program rewrote meanwhile is left as that program wrote it. 0 once
// the action ran (at once, for a file missing or without such lines), or
// the store's code when the lines could not be taken out (the action not
// run).
int with_lines_held_out(const char* path, bool (*held_out)(std::string_view line),
                        const std::function<void()>& action);

// read_conf without clearing the rest of the buffer: the file's text and a
// NUL (the whole buffer's worth only when the file is smaller than it), its
// length in *length when given; 0, or kConfReadError with an empty text.
int read_settings(const char* path, char* buf, size_t size, size_t* length = nullptr);

}  // namespace zor
