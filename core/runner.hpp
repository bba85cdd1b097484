// Argument-vector runners for the library's own code: no shell, no caller
// text ever interpreted.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zor {

// Runs argv[0] with argv as safe_system_argv_fd does; the wait status.
int run_program(const std::vector<std::string>& argv, int in_fd = -1, int out_fd = -1,
                int err_fd = -1);

// As run_program, with standard output and error on /dev/null.
int run_quietly(const std::vector<std::string>& argv);

// Runs argv[0] and collects its standard output; the wait status, or -1 when
// no child started. pid, when given, receives the child's pid.
int program_output(const std::vector<std::string>& argv, std::string& out,
                   pid_t* pid = nullptr);

// The pid behind a stream of the safe_popen family, or -1.
pid_t popen_child_pid(FILE* stream);

// A descriptor open on /dev/null for writing (or reading), owned by the caller.
int open_null(int flags);

}  // namespace zor
