// Argument-vector runners for the library's own code: no shell, no caller
// text ever interpreted.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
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

// True when none of the words a caller gave could be read as an option by
// the program they are handed to as operands: each is non-empty and does not
// begin with '-'. A word that is an option's value needs no such check.
bool plain_operands(std::initializer_list<std::string_view> words);

// A standard input for a child that holds text (a secret that must not go on
// its command line, which every local user can read): the read end of a
// pipe already filled and closed for writing, owned by the caller; -1 when
// the text does not fit the pipe.
int input_holding(std::string_view text);

// LaunchAppAndWaitEx with the child's standard input taken from in_fd (when
// not -1).
int launch_and_wait(const char* path, char* const argv[], int seconds, int flags, int in_fd);

// A descriptor open on /dev/null for writing (or reading), owned by the caller.
int open_null(int flags);

}  // namespace zor
