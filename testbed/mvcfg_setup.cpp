#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "testbed/mvcfg_stand_in.hpp"
#include "testbed/root.hpp"

namespace fs = std::filesystem;

namespace testbed {

namespace {

// Built beside the recorder.
std::string stand_in_program() {
  return (fs::path(TESTBED_RECORDER).parent_path() / "zor-mvcfg-stand-in").string();
}

}  // namespace

void install_tool_stand_in(const Root& root, std::string_view logical_program) {
  std::string p = root.path(logical_program);
  fs::create_directories(fs::path(p).parent_path());
  unlink(p.c_str());
  if (symlink(stand_in_program().c_str(), p.c_str()) != 0)
    throw std::runtime_error("tool stand-in " + p);
}

void script_run(const Root& root, std::string_view name, int seq, std::string_view out,
                int exit_status, std::string_view err) {
  std::string base = "/.testbed/script/" + std::string(name) + "/" + std::to_string(seq);
  root.write(base + "/stdout", out);
  root.write(base + "/stderr", err);
  root.write(base + "/exit", std::to_string(exit_status));
}

void script_http(const Root& root, std::string_view name, int seq, const HttpAnswer& answer) {
  std::string base = "/.testbed/script/" + std::string(name);
  if (seq != 0) base += "/" + std::to_string(seq);
  root.write(base + "/document", answer.document);
  root.write(base + "/headers", answer.headers);
  // curl prints both codes with three digits.
  char code[16], connect[16];
  std::snprintf(code, sizeof code, "%03d", answer.http_code);
  std::snprintf(connect, sizeof connect, "%03d", answer.http_connect);
  root.write(base + "/http_code", code);
  root.write(base + "/http_connect", connect);
}

std::optional<SeenFile> seen_file(const Root& root, std::string_view name, int seq, int index) {
  std::string base = "/.testbed/calls/" + std::string(name) + "/" + std::to_string(seq);
  std::string file = base + "/file." + std::to_string(index);
  if (!root.exists(file)) return std::nullopt;
  SeenFile seen;
  seen.content = root.read(file);
  seen.mode = static_cast<mode_t>(std::strtoul(root.read(base + "/mode." + std::to_string(index)).c_str(), nullptr, 8));
  return seen;
}

}  // namespace testbed
