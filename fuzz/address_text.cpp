// Address text: parse, expand, compress and compare. Whatever reads as an
// address keeps its value through every form: an expanded address
// compresses back to the same address, a compressed one compresses to
// itself, and comparisons are antisymmetric.
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"

namespace {

struct Parsed {
  bool ok = false;
  uint8_t bytes[16] = {};
  uint8_t prefix = 0xFF;  // untouched: no prefix in the text
};

Parsed parse(const char* s) {
  Parsed p;
  p.ok = get_ipv6_bytes(s, p.bytes, &p.prefix) == 1;
  return p;
}

// Two failed parses don't count as the same, and the prefix matters: "fe80::1" and "fe80::1/64"
// differ.
bool same(const Parsed& a, const Parsed& b) {
  return a.ok && b.ok && std::memcmp(a.bytes, b.bytes, 16) == 0 && a.prefix == b.prefix;
}

// Results outside -1..1, such as the -2 accepted in one_address, carry no order, so the
// antisymmetry checks skip them.
bool ordered(int r) { return r >= -1 && r <= 1; }

void one_address(const std::string& text, size_t room) {
  const char* s = text.c_str();
  Parsed p = parse(s);
  // Checked one way only: a text may parse although is_ipv6_address refuses it.
  if (is_ipv6_address(s)) FUZZ_CHECK(p.ok);
  if (!p.ok) return;

  char c[IPV6_TEXT_SIZE] = {};
  if (compress_ipv6_address(c, sizeof c, s)) {
    FUZZ_CHECK(same(parse(c), p));
    char again[IPV6_TEXT_SIZE] = {};
    FUZZ_CHECK(compress_ipv6_address(again, sizeof again, c) == 1);
    FUZZ_CHECK(std::strcmp(again, c) == 0);
    // With the last argument 0 the comparison may also answer -2; with 1 it has to find the two
    // texts equal.
    FUZZ_CHECK(compare_ipv6_addresses(s, c, 0) == 0 || compare_ipv6_addresses(s, c, 0) == -2);
    FUZZ_CHECK(compare_ipv6_addresses(s, c, 1) == 0);
  }
  char e[IPV6_TEXT_SIZE] = {};
  if (expand_ipv6_address(e, s)) {
    FUZZ_CHECK(std::strstr(e, "::") == nullptr);
    FUZZ_CHECK(same(parse(e), p));
    char ce[IPV6_TEXT_SIZE] = {};
    FUZZ_CHECK(compress_ipv6_address(ce, sizeof ce, e) == 1);
    // c is still empty if compressing s failed above, which leaves nothing to compare with.
    if (c[0] != '\0') FUZZ_CHECK(std::strcmp(ce, c) == 0);
  }
  // The sized form writes within its size, whatever the size.
  auto out = std::make_unique<char[]>(room);
  // A success must stand for the first room - 1 characters of the text: with room 7, "fe80::1" has
  // to come out as "fe80::". room is at least 1, so the subtraction can't wrap.
  if (expand_ipv6_address_ext(out.get(), room, s)) {
    FUZZ_CHECK(std::strlen(out.get()) < room);
    FUZZ_CHECK(same(parse(out.get()), parse(text.substr(0, room - 1).c_str())));
  }
  char z[IPV6_TEXT_SIZE] = {};
  // Only the address bytes are compared here, not the prefix.
  if (expand_ipv6_address_all_zeros(z, s)) FUZZ_CHECK(std::memcmp(parse(z).bytes, p.bytes, 16) == 0);
  char bare[IPV6_TEXT_SIZE] = {};
  if (get_ipv6_str_no_prefix(p.bytes, bare)) {
    Parsed q = parse(bare);
    FUZZ_CHECK(q.ok && std::memcmp(q.bytes, p.bytes, 16) == 0 && q.prefix == 0xFF);
  }
  if (p.prefix != 0xFF) {
    char with[IPV6_TEXT_SIZE] = {};
    if (get_ipv6_str(p.bytes, p.prefix, with)) FUZZ_CHECK(same(parse(with), p));
  }
  char next[IPV6_TEXT_SIZE] = {};
  // On success the next address must compare greater, so wrapping round to "::" would fail the
  // check.
  if (calc_next_ipv6_address(s, next)) {
    Parsed n = parse(next);
    FUZZ_CHECK(n.ok && n.prefix == p.prefix);
    FUZZ_CHECK(compare_ipv6_addresses(next, s, 1) == 1);
  }
  // The call edits its buffer in place, hence the copy; the text may shrink but not grow.
  std::string copy = text;
  compress_ipv6_leading_zeros(copy.data());
  FUZZ_CHECK(std::strlen(copy.c_str()) <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  size_t room = 1 + in.byte() % 64;
  std::string a = in.text(), b = in.text();
  one_address(a, room);
  one_address(b, room);
  for (int ignore : {0, 1}) {
    int ab = compare_ipv6_addresses(a.c_str(), b.c_str(), ignore);
    int ba = compare_ipv6_addresses(b.c_str(), a.c_str(), ignore);
    if (ordered(ab) && ordered(ba)) FUZZ_CHECK(ab == -ba);
    // Also covers a reverse result outside -1..1, which the line above lets through.
    if (ab == 0) FUZZ_CHECK(ba == 0);
  }
  int ab = compare_ipv4_addresses(a.c_str(), b.c_str());
  int ba = compare_ipv4_addresses(b.c_str(), a.c_str());
  if (ordered(ab) && ordered(ba)) FUZZ_CHECK(ab == -ba);
  // A text is an IPv4 address exactly when it compares equal to itself.
  FUZZ_CHECK(is_ip_address(a.c_str()) == (compare_ipv4_addresses(a.c_str(), a.c_str()) == 0));
  // The results from here on are ignored; the calls only have to cope with arbitrary text.
  is_net_mask(a.c_str());
  is_address_any(AF_INET6, a.c_str());
  is_address_any(AF_INET, a.c_str());
  is_ipv4_address_zero(a.c_str());
  is_ipv6_address_zero(a.c_str());
  is_link_local_address(a.c_str());
  is_ipv4or6_address(a.c_str());
  is_domainName(a.c_str());
  std::string cut = a;
  remove_prefix_length(cut.data());
  return 0;
}
