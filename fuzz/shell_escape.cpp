// The shell escape: an escaped text is one word that /bin/sh reads as
// exactly the text, its own quoted parts read as quotes (a paired single-
// quoted part, a double-quoted part up to the last double quote). Before
// the shell sees it, a strict reader here must find only quoting and
// escapes it knows to be inert, so a broken escape fails the contract
// instead of running anything.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

extern char** environ;

namespace {

// What the text says once its own quoted parts are read as quotes.
std::string meant(const std::string& t) {
  std::string out;
  size_t last_double = t.rfind('"');
  for (size_t p = 0; p < t.size(); ++p) {
    char c = t[p];
    size_t end;
    if (c == '\'' && (end = t.find('\'', p + 1)) != std::string::npos) {
      out.append(t, p + 1, end - p - 1);
      p = end;
    } else if (c == '"' && p != last_double) {
      out.append(t, p + 1, last_double - p - 1);
      p = last_double;
    } else {
      out += c;
    }
  }
  return out;
}

// The word a shell reads from e, or nothing when e holds anything that a
// shell could take for more than a literal character.
std::optional<std::string> read_word(const std::string& e) {
  static const char kActive[] = "|&;<>()$`\\\"' \t\n*?[#~";
  std::string w;
  for (size_t i = 0; i < e.size(); ++i) {
    char c = e[i];
    if (c == '\'') {
      size_t end = e.find('\'', i + 1);
      if (end == std::string::npos) return std::nullopt;
      w.append(e, i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= e.size()) return std::nullopt;
        char d = e[i];
        if (d == '"') break;
        if (d == '$' || d == '`') return std::nullopt;
        if (d == '\\' && i + 1 < e.size() && std::strchr("$`\\\"", e[i + 1]) != nullptr) {
          w += e[++i];
          continue;
        }
        if (d == '\\' && i + 1 < e.size() && e[i + 1] == '\n') return std::nullopt;
        w += d;
      }
    } else if (c == '\\') {
      if (i + 1 >= e.size() || e[i + 1] == '\n') return std::nullopt;
      w += e[++i];
    } else if (std::strchr(kActive, c) != nullptr) {
      return std::nullopt;
    } else {
      w += c;
    }
  }
  return w;
}

// What `printf %s <escaped>` prints under /bin/sh, in an empty environment.
std::string shell_prints(const std::string& escaped) {
  int out[2];
  FUZZ_CHECK(pipe2(out, O_CLOEXEC) == 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string script = "printf %s " + escaped;
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, script.data(), nullptr};
  char* env[] = {nullptr};
  pid_t pid;
  FUZZ_CHECK(posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, env) == 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string got;
  char buf[4096];
  // libFuzzer's time-out alarm may interrupt the read: only the end of the
  // shell's output ends it.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    FUZZ_CHECK(n > 0);
    got.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  FUZZ_CHECK(waited == pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "/bin/sh: status %#x for [%s]\n", status, script.c_str());
  FUZZ_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  char* escaped = escape_shell_script(text.c_str());
  FUZZ_CHECK(escaped != nullptr);
  std::string e = escaped;
  std::free(escaped);
  FUZZ_CHECK(e.size() <= 3 * text.size());
  std::optional<std::string> word = read_word(e);
  FUZZ_CHECK(word.has_value());
  std::string want = meant(text);
  FUZZ_CHECK(*word == want);
  FUZZ_CHECK(shell_prints(e) == want);
  return 0;
}
