// Result codes and the fault document: every code has a text, texts and
// help fit their buffers, and field values reach the XML document only
// escaped (the document has the same markup whatever the fields hold).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

namespace {

int stdout_file = -1;

// What the call printed on standard output.
template <typename Fn>
std::string printed(Fn&& fn) {
  std::fflush(stdout);
  FUZZ_CHECK(ftruncate(stdout_file, 0) == 0 && lseek(stdout_file, 0, SEEK_SET) == 0);
  fn();
  std::fflush(stdout);
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(stdout_file, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

size_t markup(const std::string& xml) {
  size_t n = 0;
  for (char c : xml) n += c == '<' || c == '>';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stdout_file = memfd_create("stdout", MFD_CLOEXEC);
  if (stdout_file < 0 || dup2(stdout_file, STDOUT_FILENO) < 0) std::abort();
  fuzz::scratch_root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  int code = static_cast<int>(in.word());
  // Half of the inputs stay near the library's codes.
  if (code & 0x100000) code = 0xCCC00 + (code & 0x3FF);
  uint32_t category = in.word(), condition = in.word();
  int kind = static_cast<int8_t>(in.byte());
  size_t room = in.byte();
  uint32_t mask = in.word();
  uint64_t bays = (static_cast<uint64_t>(in.word()) << 32) | in.word();
  std::string fields[8];
  for (auto& f : fields) f = in.text();

  const char* text = interpretError(code);
  FUZZ_CHECK(text != nullptr && strnlen(text, 4096) < 4096);
  int blame = blame_user_for_err(code);
  FUZZ_CHECK(blame == 0 || blame == 1);
  FUZZ_CHECK(getDimmErrorString(code) != nullptr);
  auto help = std::make_unique<char[]>(room + 1);
  if (get_help_str(help.get(), room, category, condition, kind) == 0)
    FUZZ_CHECK(room > 0 && std::strlen(help.get()) < room);

  std::string line = printed([&] { print_error(code); });
  if (!line.empty()) FUZZ_CHECK(line[0] == '\n');
  printed([&] { print_all_error(fields[0].c_str(), mask, code); });
  printed([&] { print_all_error_blade(fields[0].c_str(), &bays, code); });

  // One fault document with the fields, one with plain stand-ins in the
  // same places: the same markup, so nothing of a field became markup.
  auto fault = [&](bool plain) {
    const char* v[8];
    for (int i = 0; i < 8; ++i) v[i] = fields[i].empty() ? "" : plain ? "x" : fields[i].c_str();
    return printed([&] { printFault(code & 1, v[0], v[1], v[2], v[3], v[4], v[5], v[6]); });
  };
  std::string doc = fault(false), plain = fault(true);
  FUZZ_CHECK(markup(doc) == markup(plain));
  auto soap_fault = [&](bool plain) {
    const char* v[3];
    for (int i = 0; i < 3; ++i) v[i] = fields[i].empty() ? "" : plain ? "x" : fields[i].c_str();
    return printed([&] { printLibzorSoapFault(code & 1, v[0], v[1], v[2], code); });
  };
  FUZZ_CHECK(markup(soap_fault(false)) == markup(soap_fault(true)));
  return 0;
}
