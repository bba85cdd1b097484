// IPv4 and IPv6 address texts: checks, the written forms of IPv6 addresses,
// comparisons, and the choice of the address the module is reached by.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/validators.hpp"
#include "zor_core.h"

namespace {

using namespace zor;

// The longest text with its terminator left out: eight groups of four digits and seven colons make
// 39 characters, and "/128" adds four.
constexpr size_t kIpv6TextMax = IPV6_TEXT_SIZE - 1;
// The accessors address_at and origin_at check no range, so their callers keep the index below
// this.
constexpr int kAddressSlots = 16;

// Fields of the module network record read here; its layout is fixed (it is
// an event payload) and its integers are big-endian.
namespace record {
constexpr size_t kIpv4 = 26, kIpv4Size = 16;
constexpr size_t kIpv6Enabled = 198, kDhcpv6Enabled = 199, kSlaacEnabled = 200;
// The 16 texts end at offset 201 + 16 * 44 = 905, and the origins start at 908, so the three bytes
// between belong to neither.
constexpr size_t kAddresses = 201;  // 16 texts of IPV6_TEXT_SIZE bytes
constexpr size_t kOrigins = 908;    // 16 big-endian u32
}  // namespace record

const uint8_t* bytes_of(const ModuleNetworkInfoRecord* r) {
  return reinterpret_cast<const uint8_t*>(r);
}

// A fixed text field: the text, or nothing when it has no terminator.
const char* field_text(const uint8_t* field, size_t size) {
  return std::memchr(field, '\0', size) ? reinterpret_cast<const char*>(field) : nullptr;
}

// Null when the slot has no terminator; compare_ipv6_addresses and normal_form both accept that
// and treat it as an unspecified address.
const char* address_at(const ModuleNetworkInfoRecord* r, int i) {
  return field_text(bytes_of(r) + record::kAddresses + i * IPV6_TEXT_SIZE, IPV6_TEXT_SIZE);
}

// Built byte by byte, so neither the host's byte order nor the alignment of the field matters.
uint32_t origin_at(const ModuleNetworkInfoRecord* r, int i) {
  const uint8_t* p = bytes_of(r) + record::kOrigins + i * 4;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool flag_at(const ModuleNetworkInfoRecord* r, size_t offset) { return bytes_of(r)[offset] != 0; }

// Strict dotted quad (leading zeros allowed), most significant octet first.
std::optional<uint32_t> parse_dotted_quad(const char* s) {
  if (s == nullptr) return std::nullopt;
  uint32_t value = 0;
  int groups = 0;
  const char* p = s;
  while (true) {
    int digits = 0, octet = 0;
    // Reading up to four digits lets the check below see a group that is too long, while octet
    // stays at 9999 or less. Leading zeros are plain decimal: "010" is 10.
    while (ascii_digit(static_cast<unsigned char>(*p)) && digits < 4) {
      octet = octet * 10 + (*p++ - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || octet > 255) return std::nullopt;
    value = value << 8 | static_cast<uint32_t>(octet);
    ++groups;
    if (*p == '\0') break;
    if (*p != '.' || groups == 4) return std::nullopt;
    ++p;
  }
  if (groups != 4) return std::nullopt;
  return value;
}

// has_prefix keeps a text without a prefix apart from one ending in "/0"; prefix means something
// only when it is set.
struct Ipv6 {
  in6_addr addr{};
  bool has_prefix = false;
  int prefix = 0;
};

bool all_zero(const in6_addr& a) {
  static const in6_addr zero{};
  return std::memcmp(&a, &zero, sizeof a) == 0;
}

// 1 to 3 decimal digits of 0 to 128.
std::optional<int> parse_prefix(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (!ascii_digit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > 128) return std::nullopt;
  return v;
}

// The copy supplies the terminator inet_pton needs, since the view often ends at a slash inside a
// longer text.
bool parse_address(std::string_view text, in6_addr& addr) {
  std::string a(text);
  return inet_pton(AF_INET6, a.c_str(), &addr) == 1;
}

// An IPv6 text of at most 43 characters with an optional readable prefix.
std::optional<Ipv6> parse_ipv6(const char* s) {
  // strnlen looks at no more than IPV6_TEXT_SIZE bytes, so an overlong text is refused before
  // anything scans it to its end.
  if (s == nullptr || strnlen(s, IPV6_TEXT_SIZE) > kIpv6TextMax) return std::nullopt;
  std::string_view text(s);
  Ipv6 out;
  size_t slash = text.find('/');
  if (!parse_address(text.substr(0, slash), out.addr)) return std::nullopt;
  if (slash != std::string_view::npos) {
    // A slash with nothing after it is refused, as parse_prefix does not accept an empty text.
    auto prefix = parse_prefix(text.substr(slash + 1));
    if (!prefix) return std::nullopt;
    out.has_prefix = true;
    out.prefix = *prefix;
  }
  return out;
}

std::string compressed(const in6_addr& addr) {
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &addr, text, sizeof text);
  return text;
}

std::string with_prefix(const Ipv6& a) {
  std::string text = compressed(a.addr);
  if (a.has_prefix) text += "/" + std::to_string(a.prefix);
  return text;
}

// Copies text into out of size bytes when it fits whole.
bool put(const std::string& text, char* out, size_t size) {
  if (out == nullptr || text.size() >= size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool nonzero_address(const char* text) {
  return text != nullptr && *text != '\0' && !is_ipv6_address_zero(text);
}

// memcmp promises only the sign of its result; reducing it to -1, 0 or 1 keeps it apart from the
// -2 and -3 that compare_ipv6_addresses returns as errors.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The normal form find_ipv6_address compares: compressed, with unreadable
// texts and the bare unspecified address standing for "::/0".
std::string normal_form(const char* text) {
  char out[IPV6_TEXT_SIZE];
  if (!compress_ipv6_address(out, sizeof out, text) || std::strcmp(out, "::") == 0) return "::/0";
  return out;
}

bool same_pair_somewhere(const ModuleNetworkInfoRecord* r, uint32_t origin, const char* text) {
  for (int j = 0; j < kAddressSlots; ++j)
    if (origin_at(r, j) == origin && compare_ipv6_addresses(address_at(r, j), text, 0) == 0)
      return true;
  return false;
}

// Used for the whole name, which may end in a dot; is_alnum takes its place for the single labels,
// which hold none.
int dns_label_end(int c) { return ascii_alnum(c) || c == '.'; }

}  // namespace

extern "C" {

int is_ip_address(const char* s) { return parse_dotted_quad(s).has_value(); }

int is_net_mask(const char* s) {
  auto v = parse_dotted_quad(s);
  if (!v || (*v >> 24) == 0 || (*v & 0xFF) == 0xFF) return 0;
  uint32_t hosts = ~*v;
  return (hosts & (hosts + 1)) == 0;  // ones, then zeros only
}

int is_address_any(int family, const char* s) {
  if (s == nullptr) return 0;
  if (family == AF_INET) {
    in_addr a{};
    return inet_pton(AF_INET, s, &a) == 1 && a.s_addr == 0;
  }
  if (family == AF_INET6) {
    in6_addr a{};
    return inet_pton(AF_INET6, s, &a) == 1 && all_zero(a);
  }
  return 0;
}

// A missing or empty text counts as zero, unlike in is_address_any; a text that cannot be read
// does not.
int is_ipv4_address_zero(const char* s) {
  if (s == nullptr || *s == '\0') return 1;
  auto v = parse_dotted_quad(s);
  return v && *v == 0;
}

// A prefix of 0 is accepted only with the all-zero address: "::/0" passes and "fe80::1/0" does
// not.
int is_ipv6_address(const char* s) {
  auto a = parse_ipv6(s);
  return a && (!a->has_prefix || a->prefix != 0 || all_zero(a->addr));
}

int is_ipv6_address_no_prefix(const char* s) {
  return s != nullptr && std::strchr(s, '/') == nullptr && is_ipv6_address(s);
}

int is_ipv6_address_zero(const char* s) {
  if (s == nullptr || *s == '\0') return 1;
  auto a = parse_ipv6(s);
  return a && all_zero(a->addr);
}

int is_ipv4or6_address(const char* s) {
  if (s == nullptr || strnlen(s, IPV6_TEXT_SIZE) > kIpv6TextMax) return 0;
  return is_ip_address(s) || is_ipv6_address(s);
}

int is_link_local_address(const char* s) {
  if (s == nullptr || strnlen(s, IPV6_TEXT_SIZE) > kIpv6TextMax) return 0;
  std::string_view text(s);
  in6_addr a{};
  if (!parse_address(text.substr(0, text.find('/')), a)) return 0;
  // Compares the first ten bits with fe80::/10, so feb0::1 matches and fec0::1 does not. Any
  // prefix length in the text is ignored.
  return a.s6_addr[0] == 0xFE && (a.s6_addr[1] & 0xC0) == 0x80;
}

// Returns 0 for a valid name, 1 for an empty one and -1 for null; a nonzero result of
// is_valid_string_ex is passed on unchanged.
int is_domainName(const char* s) {
  if (s == nullptr) return -1;
  if (*s == '\0') return 1;
  int rc = is_valid_string_ex(s, 1, 255, 0, is_alnum, isalnum_dash_period, dns_label_end);
  if (rc != 0) return rc;
  if (std::strstr(s, "..") != nullptr) return -1;
  std::string_view name(s);
  if (name.back() == '.') name.remove_suffix(1);  // the root label of a full name
  std::string label;
  size_t start = 0;
  while (true) {
    size_t dot = name.find('.', start);
    label.assign(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
    rc = is_valid_string_ex(label.c_str(), 1, 63, 0, is_alnum, isalnum_dash, is_alnum);
    if (rc != 0) return rc;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return label.find_first_not_of("0123456789") == std::string::npos ? -1 : 0;
}

// *prefix is written only when the text has one, so a caller that reads it afterwards must set it
// beforehand.
int get_ipv6_bytes(const char* s, uint8_t* bytes, uint8_t* prefix) {
  auto a = parse_ipv6(s);
  if (!a || bytes == nullptr) return 0;
  std::memcpy(bytes, a->addr.s6_addr, 16);
  if (a->has_prefix && prefix != nullptr) *prefix = static_cast<uint8_t>(a->prefix);
  return 1;
}

// Checking the finished text again refuses a prefix above 128, and a prefix of 0 on a nonzero
// address. out must have room for IPV6_TEXT_SIZE bytes.
int get_ipv6_str(const uint8_t* bytes, uint8_t prefix, char* out) {
  if (bytes == nullptr) return 0;
  Ipv6 a;
  std::memcpy(a.addr.s6_addr, bytes, 16);
  a.has_prefix = true;
  a.prefix = prefix;
  std::string text = with_prefix(a);
  return is_ipv6_address(text.c_str()) && put(text, out, IPV6_TEXT_SIZE);
}

int get_ipv6_str_no_prefix(const uint8_t* bytes, char* out) {
  if (bytes == nullptr) return 0;
  in6_addr a;
  std::memcpy(a.s6_addr, bytes, 16);
  return put(compressed(a), out, IPV6_TEXT_SIZE);
}

char* str_from_ipv6(const uint8_t* bytes, uint8_t prefix, char* out) {
  return get_ipv6_str(bytes, prefix, out) ? out : nullptr;
}

char* str_from_ipv6_no_prefix(const uint8_t* bytes, char* out) {
  return get_ipv6_str_no_prefix(bytes, out) ? out : nullptr;
}

char* remove_prefix_length(char* s) {
  if (s != nullptr) {
    char* slash = std::strchr(s, '/');
    if (slash) *slash = '\0';
  }
  return s;
}

// The result is complete before put copies it, so out may be the same buffer as s. It returns 0
// and leaves out alone if the text is unreadable or does not fit.
int compress_ipv6_address(char* out, size_t size, const char* s) {
  auto a = parse_ipv6(s);
  return a && put(with_prefix(*a), out, size);
}

// Works in place, since the write position never passes the read position. The last digit of a
// group stays, so "0000" becomes "0" and "0db8" becomes "db8".
void compress_ipv6_leading_zeros(char* s) {
  if (s == nullptr) return;
  char* w = s;
  const char* r = s;
  while (*r != '\0') {
    if (*r == ':' || *r == '/') {
      *w++ = *r++;
      continue;
    }
    const char* end = r + std::strcspn(r, ":/");
    // A dotted IPv4 tail is not a hexadecimal group.
    if (std::memchr(r, '.', static_cast<size_t>(end - r)) == nullptr)
      while (end - r > 1 && *r == '0') ++r;
    while (r < end) *w++ = *r++;
  }
  *w = '\0';
}

int expand_ipv6_address_ext(char* out, size_t size, const char* s) {
  if (out == nullptr || s == nullptr || size == 0) return 0;
  std::string text(s, strnlen(s, size - 1));
  compress_ipv6_leading_zeros(text.data());
  // The string keeps its old length after the zeros are dropped, so it is cut at the new
  // terminator; stale characters would otherwise end up in the address or prefix.
  text.resize(std::strlen(text.c_str()));
  size_t slash = text.find('/');
  std::string prefix = slash == std::string::npos ? "" : text.substr(slash);
  std::string addr = text.substr(0, slash);
  in6_addr check{};
  if (!parse_address(addr, check)) return 0;
  std::string result = addr;
  size_t gap = addr.find("::");
  if (gap != std::string::npos) {
    if (addr.find("::", gap + 1) != std::string::npos) return 0;
    // An IPv4 tail fills two of the eight groups.
    int given = static_cast<int>(std::count(addr.begin(), addr.end(), ':')) +
                (addr.find('.') != std::string::npos ? 1 : 0);
    std::string head = addr.substr(0, gap), tail = addr.substr(gap + 2);
    // For "fe80::1" given is 2: "fe80:", six times "0:" and "1" make eight groups. For "::" the
    // leading "0:", six more and a final "0" do the same.
    result = head.empty() ? "0:" : head + ":";
    for (int i = given; i < 8; ++i) result += "0:";
    result += tail.empty() ? "0" : tail;
  }
  result += prefix;
  if (result.size() > kIpv6TextMax || !is_ipv6_address(result.c_str())) return 0;
  return put(result, out, size);
}

int expand_ipv6_address(char* out, const char* s) {
  return expand_ipv6_address_ext(out, IPV6_TEXT_SIZE, s);
}

// Writes four digits per group and three for the prefix, so "fe80::1/64" ends in ":0001/064".
// parse_prefix reads such leading zeros, which lets the result pass is_ipv6_address.
int expand_ipv6_address_all_zeros(char* out, const char* s) {
  auto a = parse_ipv6(s);
  if (!a) return 0;
  char text[64];
  const uint8_t* b = a->addr.s6_addr;
  int n = 0;
  for (int g = 0; g < 8; ++g)
    n += std::snprintf(text + n, sizeof text - n, g ? ":%04x" : "%04x", b[2 * g] << 8 | b[2 * g + 1]);
  if (a->has_prefix) std::snprintf(text + n, sizeof text - n, "/%03d", a->prefix);
  return is_ipv6_address(text) && put(text, out, IPV6_TEXT_SIZE);
}

// Returns 0 without a prefix of 1 to 127 or when the host part is already all ones. For example,
// 2001:db8::ff/64 gives 2001:db8::100/64: the last byte wraps to 0 and carries into the one
// before.
int calc_next_ipv6_address(const char* s, char* out) {
  if (s == nullptr) return 0;
  std::string_view text(s);
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return 0;
  std::string prefix_text(text.substr(slash + 1));
  long prefix = std::strtol(prefix_text.c_str(), nullptr, 10);
  if (prefix < 1 || prefix > 127) return 0;
  in6_addr a{};
  if (!parse_address(text.substr(0, slash), a)) return 0;
  // Add one to the host bits, from the last byte towards the first; a byte
  // shared with the network part changes only in its host bits.
  bool carry = true;
  for (int i = 15; i >= 0 && carry; --i) {
    int first_bit = 8 * i;
    if (first_bit + 8 <= prefix) return 0;  // the host part was all ones
    // With prefix 126 the last byte starts at bit 120, so the mask is 0xFF >> 6 = 0x03 and the
    // upper six bits are kept.
    uint8_t mask = first_bit >= prefix ? 0xFF : static_cast<uint8_t>(0xFF >> (prefix - first_bit));
    uint8_t host = a.s6_addr[i] & mask;
    carry = host == mask;
    uint8_t next = carry ? 0 : static_cast<uint8_t>(host + 1);
    a.s6_addr[i] = static_cast<uint8_t>((a.s6_addr[i] & ~mask) | next);
  }
  // With a prefix below 8 the first byte has host bits too, so the carry can outlast the loop.
  if (carry) return 0;
  return put(compressed(a) + "/" + std::to_string(prefix), out, IPV6_TEXT_SIZE);
}

int compare_ipv4_addresses(const char* a, const char* b) {
  auto va = parse_dotted_quad(a);
  if (!va) return -2;
  auto vb = parse_dotted_quad(b);
  if (!vb) return -3;
  return *va < *vb ? -1 : *va > *vb ? 1 : 0;
}

// Null and empty texts stand for "::". The addresses decide first, in network byte order; prefixes
// count only when these are equal and ignore_prefix is 0. -2 means an unreadable address or
// prefix, -3 a prefix on one side only.
int compare_ipv6_addresses(const char* a, const char* b, int ignore_prefix) {
  std::string_view ta = a && *a ? a : "::", tb = b && *b ? b : "::";
  size_t sa = ta.find('/'), sb = tb.find('/');
  in6_addr xa{}, xb{};
  if (!parse_address(ta.substr(0, sa), xa) || !parse_address(tb.substr(0, sb), xb)) return -2;
  if (ta == "::" && tb == "::") return 0;
  int cmp = sign(std::memcmp(&xa, &xb, sizeof xa));
  if (cmp != 0 || ignore_prefix) return cmp;
  bool pa = sa != std::string_view::npos, pb = sb != std::string_view::npos;
  if (pa != pb) return -3;
  if (!pa) return 0;
  auto whole = [](std::string_view t) -> int {
    // Nine digits at most, so v cannot overflow an int.
    if (t.empty() || t.size() > 9) return -1;
    int v = 0;
    for (char c : t) {
      if (!ascii_digit(static_cast<unsigned char>(c))) return -1;
      v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 128 ? v : -1;
  };
  int na = whole(ta.substr(sa + 1)), nb = whole(tb.substr(sb + 1));
  if (na < 0 || nb < 0) return -2;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

int compare_network_ipv6_addresses(const ModuleNetworkInfoRecord* a,
                                   const ModuleNetworkInfoRecord* b) {
  if (a == nullptr || b == nullptr) return 1;
  for (int i = 0; i < kAddressSlots; ++i) {
    const char *ta = address_at(a, i), *tb = address_at(b, i);
    uint32_t oa = origin_at(a, i), ob = origin_at(b, i);
    if (oa == ob && compare_ipv6_addresses(ta, tb, 0) == 0) continue;
    // The slots differ, so each pair is looked up in the whole other record, in both directions.
    // Order therefore does not matter, nor does how often a pair is repeated.
    if (!same_pair_somewhere(b, oa, ta) || !same_pair_somewhere(a, ob, tb)) return 1;
  }
  return 0;
}

// Returns 3 for a null record, 1 for different addresses, 2 for different flags and 0 for equal
// records. Addresses are checked first, so 1 hides a flag difference.
int compare_em_network_info_ipv6(const ModuleNetworkInfoRecord* a,
                                 const ModuleNetworkInfoRecord* b) {
  if (a == nullptr || b == nullptr) return 3;
  if (compare_network_ipv6_addresses(a, b) != 0) return 1;
  for (size_t f : {record::kIpv6Enabled, record::kDhcpv6Enabled, record::kSlaacEnabled})
    if (flag_at(a, f) != flag_at(b, f)) return 2;
  return 0;
}

int numberOfNonzeroEmIPv6Addresses(const ModuleNetworkInfoRecord* r) {
  if (r == nullptr) return 0;
  int n = 0;
  for (int i = 0; i < kAddressSlots; ++i) n += nonzero_address(address_at(r, i));
  return n;
}

const char* get_a_valid_ipv6_address(const char* list, int count) {
  if (list == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    const char* text = field_text(reinterpret_cast<const uint8_t*>(list) + i * IPV6_TEXT_SIZE,
                                  IPV6_TEXT_SIZE);
    if (nonzero_address(text)) return text;
  }
  return nullptr;
}

// The result points into the record and lives only as long as it does.
const char* get_krel_valid_ipv6_address(int origin, const ModuleNetworkInfoRecord* r) {
  if (r == nullptr) return nullptr;
  for (int i = 0; i < kAddressSlots; ++i)
    if (origin_at(r, i) == static_cast<uint32_t>(origin) && nonzero_address(address_at(r, i)))
      return address_at(r, i);
  return nullptr;
}

// A nonzero IPv4 address wins; after it come SLAAC, DHCPv6, static and link-local, the first two
// only when their own flags are set. The result points into the record, while out receives a copy,
// cut to size, or an empty text when there is none.
const char* get_em_valid_ip_addr(const ModuleNetworkInfoRecord* r, char* out, size_t size) {
  const char* pick = nullptr;
  if (r != nullptr) {
    const char* ipv4 = field_text(bytes_of(r) + record::kIpv4, record::kIpv4Size);
    if (is_ip_address(ipv4) && !is_ipv4_address_zero(ipv4)) {
      pick = ipv4;
    } else if (flag_at(r, record::kIpv6Enabled)) {
      if (flag_at(r, record::kSlaacEnabled)) pick = get_krel_valid_ipv6_address(IPV6_TYPE_SLAAC, r);
      if (!pick && flag_at(r, record::kDhcpv6Enabled))
        pick = get_krel_valid_ipv6_address(IPV6_TYPE_DHCPV6, r);
      if (!pick) pick = get_krel_valid_ipv6_address(IPV6_TYPE_STATIC, r);
      if (!pick) pick = get_krel_valid_ipv6_address(IPV6_TYPE_LINK_LOCAL, r);
    }
  }
  if (out != nullptr && size > 0) std::snprintf(out, size, "%s", pick ? pick : "");
  return pick;
}

// Both sides go through normal_form, so different spellings of one address match, but "fe80::1"
// and "fe80::1/64" do not. A null, empty or unreadable s becomes "::/0" and so finds the first
// unused slot.
int find_ipv6_address(const char* list, int count, const char* s) {
  if (list == nullptr) return -1;
  std::string wanted = normal_form(s);
  for (int i = 0; i < count; ++i) {
    const char* text = field_text(reinterpret_cast<const uint8_t*>(list) + i * IPV6_TEXT_SIZE,
                                  IPV6_TEXT_SIZE);
    if (normal_form(text) == wanted) return i;
  }
  return -1;
}

}  // extern "C"
