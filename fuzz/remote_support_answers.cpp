// The remote-support service's answers and curl's own output: an element
// copy stays inside its buffer, ends with a NUL and holds exactly the text
// between the first start tag and the next end tag; an answer without the
// element gives the missing result ("0" in the buffer, the field left
// empty, -1); the reply's fields are all terminated; a key of curl's
// --write-out lines reads back its value, cut to the buffer.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "zor_maintenance.h"

namespace {

constexpr char kCanary = 'Z';

std::string host(const char* logical) { return fuzz::scratch_root() + logical; }

void write_all(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

template <size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

// The element as the answer readers define it: the text between the first
// "<name>" and the next "</name>", or nothing.
bool element(std::string_view text, const std::string& name, std::string& out) {
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  size_t start = text.find(open);
  if (start == std::string_view::npos) return false;
  start += open.size();
  size_t end = text.find(close, start);
  if (end == std::string_view::npos) return false;
  out.assign(text.substr(start, end - start));
  return true;
}

// The element as a field of `width` bytes receives it; empty when absent.
std::string field_of(std::string_view text, const char* name, size_t width) {
  std::string v;
  if (!element(text, name, v)) return {};
  return v.substr(0, width - 1);
}

void element_copy(std::string_view text, const std::string& name, size_t room) {
  auto buf = std::make_unique<char[]>(room + 8);
  std::memset(buf.get(), kCanary, room + 8);
  int n = get_xml_element(std::string(text).c_str(), name.c_str(), buf.get(), room);
  for (size_t i = room; i < room + 8; ++i) FUZZ_CHECK(buf[i] == kCanary);
  if (room == 0) {
    FUZZ_CHECK(n == 0);
    return;
  }
  std::string want;
  if (!element(text, name, want)) {
    FUZZ_CHECK(n == 0 && std::string(buf.get()) == std::string("0").substr(0, room - 1));
    return;
  }
  want = want.substr(0, room - 1);
  FUZZ_CHECK(n == static_cast<int>(want.size()));
  FUZZ_CHECK(std::memcmp(buf.get(), want.data(), want.size()) == 0 && buf[want.size()] == '\0');
}

bool all_terminated(const ErsReply& r) {
  return terminated(r.token) && terminated(r.gdid) && terminated(r.message) &&
         terminated(r.relatesTo);
}

uint32_t word(const uint8_t (&w)[4]) {
  return static_cast<uint32_t>(w[0]) << 24 | w[1] << 16 | w[2] << 8 | w[3];
}

// Each field reader on its own, against what the answer holds.
void field_readers(std::string_view text) {
  const std::string t(text);
  ErsReply r;
  std::memset(&r, kCanary, sizeof r);
  std::string relates = field_of(text, "a:RelatesTo", 64);
  int rc = get_ers_uuid(t.c_str(), &r);
  FUZZ_CHECK(rc == (relates.empty() ? -1 : 0));
  if (rc == 0) {
    FUZZ_CHECK(terminated(r.relatesTo));
    FUZZ_CHECK(std::string(r.relatesTo) == (relates.size() > 9 ? relates.substr(9, 36) : ""));
  }

  std::string status = field_of(text, "Status", 16);
  int want = -1;
  const char* names[] = {"Success", "SenderError", "ReceiverError"};
  for (int i = 0; i < 3 && want < 0; ++i)
    if (status.rfind(names[i], 0) == 0) want = i;
  rc = get_ers_reg_status(t.c_str(), &r);
  FUZZ_CHECK(rc == (want < 0 ? -1 : 0));
  if (rc == 0) FUZZ_CHECK(word(r.status) == static_cast<uint32_t>(want));

  std::string code = field_of(text, "ErrorCode", 4);
  rc = get_ers_error_code(t.c_str(), &r);
  FUZZ_CHECK(rc == (code.empty() ? -1 : 0));
  if (rc == 0) FUZZ_CHECK(word(r.errorCode) == static_cast<uint32_t>(std::atoi(code.c_str())));

  std::string message = field_of(text, "Message", sizeof r.message);
  rc = get_ers_error_message(t.c_str(), &r);
  FUZZ_CHECK(rc == (message.empty() ? -1 : 0) && terminated(r.message));
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  FUZZ_CHECK(std::string(r.message) == message);

  std::string token = field_of(text, "RegistrationToken", sizeof r.token);
  std::string gdid = field_of(text, "Gdid", sizeof r.gdid);
  rc = get_tokenid_gdid(t.c_str(), &r);
  bool both = !token.empty() && !gdid.empty();
  FUZZ_CHECK(rc == (both ? 0 : -1) && terminated(r.token) && terminated(r.gdid));
  FUZZ_CHECK(std::string(r.token) == (both ? token : "") && std::string(r.gdid) == (both ? gdid : ""));
}

// The whole answer as send_ers_http_message reads it from curl's output.
void whole_answer(const std::string& file_text, bool registering) {
  const std::string path = "/ramdisk/ersResultsTemp";
  write_all(host(path.c_str()), file_text);
  char* copy = nullptr;
  FUZZ_CHECK(copy_xmldata_to_buf(path.c_str(), &copy) == 0 && copy != nullptr);
  FUZZ_CHECK(std::memcmp(copy, file_text.data(), file_text.size()) == 0 && copy[file_text.size()] == '\0');
  std::free(copy);
  std::string_view text(file_text.c_str());  // the readers see a C string
  ErsReply r{};  // cleared, as the poster clears it
  const char* expected = registering ? "RegisterDeviceResult" : "UnregisterDeviceResult";
  int rc = get_ers_results(&r, path.c_str(), expected);
  FUZZ_CHECK(rc == 0 || rc == -1);
  if (rc != 0) return;
  FUZZ_CHECK(all_terminated(r) && word(r.status) <= 2);
  FUZZ_CHECK(!field_of(text, "a:RelatesTo", 64).empty());
  if (word(r.status) != 0) {
    FUZZ_CHECK(!field_of(text, "ErrorCode", 4).empty() && !field_of(text, "Message", 512).empty());
    FUZZ_CHECK(std::strpbrk(r.message, "\r\n") == nullptr);
  } else if (registering) {
    FUZZ_CHECK(r.token[0] != '\0' && r.gdid[0] != '\0');
  }
}

// What ers_find_tag_in_file should give for a key: the value of the first
// line "key=...", without its line end, quotes or trailing blanks, cut to
// the buffer; nothing for lines too long for its line buffer or NULs.
bool tag_value(const std::string& text, const std::string& key, std::string& out) {
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string v = line.substr(key.size() + 1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n')) v.pop_back();
    if (!v.empty() && (v[0] == '\'' || v[0] == '"')) {
      v.erase(0, 1);
      if (!v.empty() && (v.back() == '\'' || v.back() == '"')) v.pop_back();
    } else {
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    }
    out = v;
    return true;
  }
  return false;
}

void write_out_lines(const std::string& text, size_t room) {
  const std::string path = "/ramdisk/ersCurlOutputTemp";
  write_all(host(path.c_str()), text);
  bool exact = text.find('\0') == std::string::npos;
  for (size_t at = 0, nl; exact && at < text.size(); at = nl + 1) {
    nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    exact = nl - at < 4000;
  }
  for (const char* key : {"KREL_TAG_HTTP_RESPONSE_CODE", "KREL_TAG_HTTP_CONNECT_CODE"}) {
    auto buf = std::make_unique<char[]>(room + 8);
    std::memset(buf.get(), kCanary, room + 8);
    int n = ers_find_tag_in_file(path.c_str(), key, buf.get(), room);
    for (size_t i = room; i < room + 8; ++i) FUZZ_CHECK(buf[i] == kCanary);
    FUZZ_CHECK(n >= 0 && (room == 0 ? n == 0 : static_cast<size_t>(n) < room));
    if (room == 0) continue;
    std::string want;
    bool found = tag_value(text, key, want);
    if (n > 0) FUZZ_CHECK(std::strlen(buf.get()) == static_cast<size_t>(n));
    if (!exact) continue;
    if (!found) {
      FUZZ_CHECK(n == 0);
      continue;
    }
    want = want.substr(0, room - 1);
    FUZZ_CHECK(n == static_cast<int>(want.size()) && std::string(buf.get(), n) == want);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdir(host("/ramdisk").c_str(), 0755) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  fuzz::Input in(data, size);
  uint8_t flags = in.byte();
  size_t room = in.byte() % 80;
  std::string name = in.text();
  std::string rest = in.rest();
  std::string_view text(rest.c_str());
  element_copy(text, name, room);
  for (const char* n : {"Status", "a:RelatesTo", "Message"}) element_copy(text, n, room);
  field_readers(text);
  whole_answer(rest, flags & 1);
  write_out_lines(rest, room);
  return 0;
}
