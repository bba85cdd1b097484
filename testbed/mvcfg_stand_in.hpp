// Setting up the processor-tool stand-in (mvcfg_stand_in.cpp) in a root:
// installed per program, answers scripted per run, and the files it was
// handed read back after the library removed them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace testbed {

class Root;

// Installs the stand-in as the program at this logical path (such as
// "/usr/sbin/mvcfg" or "/usr/sbin/curl"); Root::calls reads its runs.
void install_tool_stand_in(const Root& root, std::string_view logical_program);

// What run number seq (from 1) of the stand-in with this file name answers:
// out (into its -l file when it has one, else on standard output), err and
// the exit status. Runs without their own answer take Root::script's.
void script_run(const Root& root, std::string_view name, int seq, std::string_view out,
                int exit_status = 0, std::string_view err = {});

// What a curl run answers to an HTTP post (beside script_run's output and
// exit status): the document written to --output, where "{{MessageID}}"
// becomes the MessageID of the SOAP document posted with --data @file; the
// headers written to --dump-header; the codes --write-out prints.
struct HttpAnswer {
  std::string document;
  std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\n\r\n";
  int http_code = 200;
  int http_connect = 0;
};
// seq 0: every run without an answer of its own.
void script_http(const Root& root, std::string_view name, int seq, const HttpAnswer& answer);

// A file the run was handed: the argument at argv index `index` (the path
// after -f or -l, or an "@path" argument itself).
struct SeenFile {
  std::string content;
  mode_t mode = 0;
};
std::optional<SeenFile> seen_file(const Root& root, std::string_view name, int seq, int index);

}  // namespace testbed
