// Internals of the settings store shared with the library's own change
// callbacks and with code that replaces whole files.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/codes.hpp"
#include "core/fd.hpp"

namespace zor {

inline constexpr int kConfReadError = 0xCCC59;   // "Error reading configuration file."
inline constexpr int kConfWriteError = 0xCCC5A;  // "Error writing configuration file."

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

// A settings file as rewrite_settings changes it.
struct SettingsFile {
  const char* path = nullptr;                  // logical path
  size_t limit = kConfTextMax + 1;             // the file must be smaller to be read
  int read_error = -1;                         // missing (and not made) or unreadable
  int refused_error = kInvalidPrivilegeLevel;  // opening it was refused (EACCES)
  int read_only_error = -1;                    // its file system is read-only
  bool create = false;   // a missing file is made (0644, the caller's) for the change
  bool shared = false;   // in a folder other users can write (/ramdisk)
  // The mode and owner the new file takes, when not the old file's.
  const struct stat* like = nullptr;
};

// Changes the whole text of a file in place and sets `changed` when the text
// it leaves is to be written: 0, or the call's result with nothing written.
using TextChange = std::function<int(std::string& text, bool& changed)>;

// The one locked read-modify-write of a settings file, as update_conf does
// it: the writer's turn and the file's exclusive lock, the whole text read,
// `change` run on it, and the text written back with the fixed temporary
// name (TempName::locked) and the folder synced. `after` runs once the new
// file is in place, still in the writer's turn, so commits and events keep
// the order of the writes. A made file that is not written is removed again.
// A shared file is opened as open_shared allows, root's or the caller's
// (anything else at the name is made afresh); with a turn its writers wait on
// the turn alone, as another user may hold the file's own lock for ever.
// 0, the change's result, the file's read or refused code, or 0xCCC5A.
int rewrite_settings(const SettingsFile& file, const TextChange& change,
                     const std::function<void()>& after = {});

// Runs action while the file's lines that held_out picks (each given
// without its newline) are out of it: for a commit to flash that must not
// carry them. The file is rewritten without them and, after the action, back
// as it was, all within one rewrite_settings turn; a file another program
// rewrote meanwhile is left as that program wrote it. 0 once the action ran
// (at once, for a file missing or without such lines); the store's code when
// the lines could not be taken out (the action not run) or, after the
// action, could not be put back.
int with_lines_held_out(const char* path, bool (*held_out)(std::string_view line),
                        const std::function<void()>& action);

// read_conf without clearing the rest of the buffer: the file's text and a
// NUL (the whole buffer's worth only when the file is smaller than it), its
// length in *length when given; 0, or kConfReadError with an empty text.
int read_settings(const char* path, char* buf, size_t size, size_t* length = nullptr);

}  // namespace zor
