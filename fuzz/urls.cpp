// URL functions: every output stays inside its size and ends with a NUL;
// a copy is the input's head with only the bracketed address lower-cased;
// built URLs either fit whole or leave the output empty.
#include <strings.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

namespace {

// Exactly `size` bytes, so that a write past them is caught.
struct Out {
  // Filling with 'Z' means that a NUL found later was put there by the function under test.
  explicit Out(size_t n) : size(n), p(std::make_unique<char[]>(n)) { std::memset(p.get(), 'Z', n); }
  size_t size;
  std::unique_ptr<char[]> p;
  char* get() { return p.get(); }
  bool terminated() const { return std::memchr(p.get(), '\0', size) != nullptr; }
};

// Four groups of one to three digits (the value of a group is not checked).
bool dotted_digits(const char* s) {
  for (int group = 0; group < 4; ++group) {
    size_t n = std::strspn(s, "0123456789");
    if (n < 1 || n > 3) return false;
    s += n;
    if (group < 3 && *s++ != '.') return false;
  }
  return *s == '\0';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::scratch_root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // Gives 1 to 96 bytes; with 1 there is room for the NUL alone.
  size_t room = 1 + in.byte() % 96;
  // Lies between -2000 and 67999, so ports beyond both ends of the valid range are tried.
  int port = static_cast<int>(in.word() % 70000) - 2000;
  std::string url = in.text(), host = in.text(), path = in.text(), query = in.text();

  Out copy(room);
  FUZZ_CHECK(copy_url(copy.get(), url.c_str(), room) == 0);
  std::string head = url.substr(0, room - 1);
  FUZZ_CHECK(std::strlen(copy.get()) == head.size());
  FUZZ_CHECK(strcasecmp(copy.get(), head.c_str()) == 0);
  Out scoped(room);
  if (copy_url_with_scope(scoped.get(), url.c_str(), room) == 0) FUZZ_CHECK(scoped.terminated());

  std::string lower = url;
  downcase(lower.data());
  FUZZ_CHECK(std::strlen(lower.c_str()) == std::strlen(url.c_str()));

  Out name(room);
  // The start value lies outside the port range, so a success that never sets the port fails the
  // check below.
  int found_port = -7;
  if (extract_hostname_from_url(url.c_str(), name.get(), room, &found_port) == 0) {
    FUZZ_CHECK(name.terminated());
    FUZZ_CHECK(std::strchr(name.get(), '/') == nullptr);
    FUZZ_CHECK(found_port >= 0 && found_port <= 65535);
  }
  // The function shortens the text it is given when it finds a port, so it works on a copy and the
  // original length stays at hand for comparison.
  std::string h = host;
  int p = extract_port(h.data());
  FUZZ_CHECK(p >= -1 && p <= 65535);
  if (p > 0) FUZZ_CHECK(std::strlen(h.c_str()) < host.size());

  char v6[IPV6_TEXT_SIZE];
  if (extract_ipv6_address_from_url(url.c_str(), room, v6) == 0)
    FUZZ_CHECK(std::memchr(v6, '\0', sizeof v6) != nullptr);
  // Holds four groups of three digits, three dots and the NUL: 12 + 3 + 1 = 16.
  char v4[16];
  if (extract_ipv4_address(url.c_str(), v4) == 0) FUZZ_CHECK(dotted_digits(v4));
  int kind = check_ipaddr_url(url.c_str());
  FUZZ_CHECK(kind >= -1 && kind <= 1);

  Out fqdn(room);
  if (convert_ipaddrUrl_to_fqdnUrl(url.c_str(), host.c_str(), fqdn.get(), room) == 0)
    FUZZ_CHECK(fqdn.terminated());
  Out file(room);
  if (gen_file_name_from_ip(host.c_str(), file.get(), room) == 0) {
    size_t n = std::strlen(file.get());
    // The shortest name needs 13 bytes with its NUL, so a room of 12 or less has to end in the
    // other branch with an empty text.
    FUZZ_CHECK(n == 12 || n == 32);
    FUZZ_CHECK(std::strspn(file.get(), "0123456789abcdefABCDEF") == n);
  } else {
    FUZZ_CHECK(file.get()[0] == '\0');
  }

  Out built(room);
  // The path text also serves as the URL's first part, which is why the result must begin with it.
  // A negative port turns into a huge unsigned one: -1 arrives as 4294967295.
  if (generate_url(built.get(), room, path.c_str(), host.c_str(), static_cast<unsigned>(port),
                   path.c_str(), query.c_str()) == 0) {
    FUZZ_CHECK(built.terminated());
    FUZZ_CHECK(std::strstr(built.get(), path.c_str()) == built.get());
  } else {
    FUZZ_CHECK(built.get()[0] == '\0');
  }
  Out formatted(room);
  if (format_url(formatted.get(), room, path.c_str(), host.c_str(), port, query.c_str(),
                 url.c_str()) == 0)
    FUZZ_CHECK(formatted.terminated());
  // The same host is tried under both families, so a text of the other family must also get an
  // answer from -1 to 1.
  for (int family : {AF_INET, AF_INET6}) {
    int r = is_ipaddr_linklocal(host.c_str(), family);
    FUZZ_CHECK(r >= -1 && r <= 1);
  }
  return 0;
}
