// Where the library meets the platform: the root every absolute platform
// path is resolved under, the starting of child programs, and the system log.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

// The root named by ZOR_ROOT; empty when unset, which means the real paths.
std::string root();

// Host path of an absolute platform path: the root and the path with "." and
// ".." folded, never above the root. Other paths as given.
std::string host_path(std::string_view logical);

// Host path of a program the library may start, or nothing when it must not
// run: under a root, only programs that lie inside the root are started.
std::optional<std::string> program_path(std::string_view logical);

// For a forked child: start the program with the argument list, or end the
// child with status 127. Under a root the child's PATH names only the root's
// program folders, so a template's bare command names stay inside it too.
[[noreturn]] void exec_child(const char* program, char* const argv[]);

// A fixed shell template with every absolute path moved under the root.
std::string rooted_template(std::string_view command);

// Runs a fixed shell template (fixed words and numbers only) through
// /bin/sh -c as system() does; the wait status, or -1 when no child starts.
int run_template(const std::string& command);

// The one writer of the library's system-log lines: vsyslog on the caller's
// connection, or under a root an RFC 3164 datagram to the root's /dev/log.
void vlog(int priority, const char* format, va_list args);
void log(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same line under another identity (the caller's own is restored after).
void vlog_as(const char* ident, int priority, const char* format, va_list args);

}  // namespace zor
