// URLs that may carry IPv6 literals with link-local scopes, address texts
// taken out of them, and name resolution.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <regex.h>
#include <resolv.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/urls.hpp"
#include "zor_core.h"
#include "zor_network.h"

namespace {

std::string or_empty(const char* s) { return s ? s : ""; }

// An IPv6 literal as found in brackets: the address without scope or prefix.
std::string bare_ipv6(const std::string& text) { return text.substr(0, text.find_first_of("%/")); }

bool ipv6_literal(const std::string& inner) {
  std::string addr = bare_ipv6(inner);
  return !addr.empty() && is_ipv6_address(addr.c_str());
}

bool copy_out(char* out, size_t size, const std::string& text) {
  if (text.size() >= size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Port text after ':' : 1 to 65535 in decimal digits, else -1.
int port_number(const char* digits) {
  if (*digits == '\0' || std::strlen(digits) > 5) return -1;
  int value = 0;
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
  }
  return value >= 1 && value <= 65535 ? value : -1;
}

int resolve(const char* name, char* out, size_t size, int* family, bool skip_link_local) {
  if (name == nullptr || *name == '\0' || out == nullptr || size == 0) return -1;
  res_init();  // pick up a resolver configuration changed since the last call
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return -1;
  int rc = -1;
  for (addrinfo* a = found; a && rc != 0; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes =
        a->ai_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) ||
        inet_ntop(a->ai_family, bytes, text, sizeof text) == nullptr)
      continue;
    if (skip_link_local && is_ipaddr_linklocal(text, a->ai_family) == 1) continue;
    if (std::strlen(text) >= size || ping_hostname(text) != 0) continue;
    std::strcpy(out, text);
    if (family) *family = a->ai_family;
    rc = 0;
  }
  freeaddrinfo(found);
  return rc;
}

// Where the user information of the URL starting at `scheme_end` (just
// after "://") could lie: up to the last '@' before the host part ends.
// npos when there is none.
size_t user_info_end(std::string_view text, size_t scheme_end, std::string_view host_end) {
  size_t end = text.find_first_of(host_end, scheme_end);
  std::string_view authority = text.substr(scheme_end, end == std::string_view::npos
                                                          ? std::string_view::npos
                                                          : end - scheme_end);
  size_t at = authority.rfind('@');
  return at == std::string_view::npos ? at : scheme_end + at;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent-decoding as the transfer tools apply it to user information;
// false for a text that decodes to a NUL.
bool percent_decoded(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    int hi = -1, lo = -1;
    if (in[i] == '%' && i + 2 < in.size() && (hi = hex_value(in[i + 1])) >= 0 &&
        (lo = hex_value(in[i + 2])) >= 0) {
      char c = static_cast<char>(hi * 16 + lo);
      if (c == '\0') return false;
      out += c;
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

}  // namespace

namespace zor {

int split_user_info(std::string_view url, UrlUserInfo& info) {
  info = UrlUserInfo{};
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return 0;
  scheme += 3;
  size_t at = user_info_end(url, scheme, "/?#");
  if (at == std::string_view::npos) return 0;
  std::string_view user_info = url.substr(scheme, at - scheme);
  size_t colon = user_info.find(':');
  if (!percent_decoded(user_info.substr(0, colon), info.user)) return -1;
  if (colon != std::string_view::npos &&
      !percent_decoded(user_info.substr(colon + 1), info.password))
    return -1;
  info.rest = std::string(url.substr(0, scheme)) + std::string(url.substr(at + 1));
  return 1;
}

std::string masked_url(std::string_view text) {
  std::string out;
  size_t done = 0;
  for (size_t scheme = text.find("://"); scheme != std::string_view::npos;
       scheme = text.find("://", scheme)) {
    scheme += 3;
    // Blanks and quotes end a URL inside a longer text.
    size_t at = user_info_end(text, scheme, "/?# \t\n'\"");
    if (at == std::string_view::npos) continue;
    size_t colon = text.substr(scheme, at - scheme).find(':');
    if (colon == std::string_view::npos) continue;
    out.append(text.substr(done, scheme + colon + 1 - done)).append("****");
    done = at;
    scheme = at;
  }
  return out.append(text.substr(done));
}

}  // namespace zor

extern "C" {

int get_external_if_name(char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  int id = vln_krel_if();
  int n = id ? snprintf(out, size, "eth1.%d", id) : snprintf(out, size, "eth1");
  if (n < 0) return 0;
  return static_cast<size_t>(n) >= size ? static_cast<int>(size - 1) : n;
}

int generate_url(char* out, size_t size, const char* prefix, const char* host, unsigned int port,
                 const char* path, const char* query) {
  if (out == nullptr || host == nullptr || size == 0) return -1;
  bool v6 = is_ipv6_address(host);
  std::string scope;
  if (v6 && is_link_local_address(host)) {
    char ifname[32];
    get_external_if_name(ifname, sizeof ifname);
    scope = std::string("%") + ifname;
  }
  std::string port_text = port ? ":" + std::to_string(port) : "";
  int n = snprintf(out, size, "%s%s%s%s%s%s%s%s", or_empty(prefix).c_str(), v6 ? "[" : "", host,
                   scope.c_str(), v6 ? "]" : "", port_text.c_str(), or_empty(path).c_str(),
                   or_empty(query).c_str());
  // A cut URL names another place: give none rather than that.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return -1;
  }
  return 0;
}

int format_url(char* out, size_t size, const char* prefix, const char* host, int port,
               const char* suffix, const char* scope) {
  if (out == nullptr || size == 0) return -1;
  out[0] = '\0';
  std::string h;
  if (host && std::strchr(host, ':') && is_ipv6_address(host)) {
    std::string addr = bare_ipv6(host);
    if (is_link_local_address(addr.c_str()) && scope && *scope)
      h = "[" + addr + "%" + scope + "]";
    else
      h = "[" + addr + "]";
  } else if (host && (is_ip_address(host) || is_domain_name(host, 64) == 0)) {
    h = host;
  }
  if (port >= 1 && port <= 65535)
    snprintf(out, size, "%s%s:%d", or_empty(prefix).c_str(), h.c_str(), port);
  else
    snprintf(out, size, "%s%s", or_empty(prefix).c_str(), h.c_str());
  if (suffix) strncat(out, suffix, size - 1 - std::strlen(out));
  return 0;
}

void downcase(char* url) {
  if (url == nullptr) return;
  char* open = std::strchr(url, '[');
  char* close = open ? std::strchr(open, ']') : nullptr;
  if (close == nullptr) return;
  for (char* p = open + 1; p < close; ++p)
    if (*p >= 'A' && *p <= 'F') *p = static_cast<char>(*p - 'A' + 'a');
}

int copy_url(char* out, const char* in, size_t size) {
  if (out == nullptr || in == nullptr || size == 0) return -1;
  std::strncpy(out, in, size - 1);
  out[size - 1] = '\0';
  downcase(out);
  return 0;
}

int copy_url_with_scope(char* out, const char* in, size_t size) {
  if (out == nullptr || in == nullptr || size == 0) return -1;
  std::string url = in;
  size_t at = url.find("://[fe80::");
  if (at == std::string::npos) at = url.find("://[FE80::");
  if (at != std::string::npos) {
    size_t open = at + 3, close = url.find(']', open);
    if (close != std::string::npos && url.find('%', open) > close) {
      char ifname[32];
      get_external_if_name(ifname, sizeof ifname);
      url.insert(close, std::string("%") + ifname);
    }
  }
  return copy_url(out, url.c_str(), size);
}

int extract_port(char* host) {
  if (host == nullptr || *host == '\0') return -1;
  char* colon = nullptr;
  if (host[0] == '[') {
    char* close = std::strchr(host, ']');
    if (close == nullptr || !ipv6_literal(std::string(host + 1, close))) return -1;
    if (close[1] == '\0') return 0;
    if (close[1] != ':') return -1;
    colon = close + 1;
  } else {
    colon = std::strchr(host, ':');
    if (colon == nullptr) return 0;
    if (std::strchr(colon + 1, ':') != nullptr) return is_ipv6_address(host) ? 0 : -1;
  }
  int port = port_number(colon + 1);
  if (port < 0) return -1;
  *colon = '\0';
  return port;
}

int extract_hostname_from_url(const char* url, char* out, size_t size, int* port) {
  if (url == nullptr || out == nullptr || size == 0) return -1;
  const char* start = std::strstr(url, "://");
  if (start == nullptr) return -1;
  start += 3;
  std::string host(start, std::strcspn(start, "/"));
  int p = extract_port(host.data());
  if (p < 0) return -1;
  host.resize(std::strlen(host.c_str()));
  if (host.empty() || !copy_out(out, size, host)) return -1;
  if (port) *port = p;
  return 0;
}

int extract_ipv6_address_from_url(const char* url, size_t max, char* out) {
  if (url == nullptr || out == nullptr || std::strlen(url) > max) return -1;
  const char* open = std::strchr(url, '[');
  const char* close = open ? std::strchr(open + 1, ']') : nullptr;
  if (close == nullptr) return -1;
  std::string inner(open + 1, close);
  if (inner.size() > IPV6_TEXT_SIZE - 1 || is_ipv6_address_zero(inner.c_str())) return -1;
  std::memcpy(out, inner.c_str(), inner.size() + 1);
  return 0;
}

int extract_ipv4_address(const char* text, char* out) {
  if (text == nullptr || out == nullptr) return -1;
  static regex_t quad;
  static const bool compiled =
      regcomp(&quad, "\\b[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\b", REG_EXTENDED) == 0;
  regmatch_t m;
  if (!compiled || regexec(&quad, text, 1, &m, 0) != 0) return -1;
  size_t len = static_cast<size_t>(m.rm_eo - m.rm_so);
  if (len > 15) return -1;
  std::memcpy(out, text + m.rm_so, len);
  out[len] = '\0';
  return 0;
}

int check_ipaddr_url(const char* url) {
  if (url == nullptr || *url == '\0') return -1;
  const char* start = std::strstr(url, "://");
  if (start == nullptr) return -1;
  start += 3;
  if (*start == '[') {
    const char* close = std::strchr(start, ']');
    if (close == nullptr) return -1;
    return ipv6_literal(std::string(start + 1, close)) ? 1 : 0;
  }
  std::string host(start, std::strcspn(start, ":/"));
  return is_ip_address(host.c_str()) ? 1 : 0;
}

int convert_ipaddrUrl_to_fqdnUrl(const char* url, const char* hostname, char* out, size_t size) {
  if (url == nullptr || hostname == nullptr || out == nullptr || size == 0) return -1;
  const char* start = std::strstr(url, "://");
  if (start == nullptr) return -1;
  start += 3;
  const char* end;
  if (*start == '[') {
    const char* close = std::strchr(start, ']');
    if (close == nullptr) return -1;
    end = close + 1;
  } else {
    end = start + std::strcspn(start, ":/");
  }
  if (end == start) return -1;
  return copy_out(out, size, std::string(url, start) + hostname + end) ? 0 : -1;
}

int gen_file_name_from_ip(const char* address, char* out, size_t size) {
  if (out == nullptr || size == 0) return -1;
  out[0] = '\0';
  if (address == nullptr) return -1;
  char text[40] = {};
  if (is_ip_address(address)) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(address, "%u.%u.%u.%u", &a, &b, &c, &d);
    snprintf(text, sizeof text, "%03u%03u%03u%03u", a, b, c, d);
  } else if (is_ipv6_address(address)) {
    in6_addr bytes{};
    if (inet_pton(AF_INET6, bare_ipv6(address).c_str(), &bytes) != 1) return -1;
    for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", bytes.s6_addr[i]);
  } else {
    return -1;
  }
  return copy_out(out, size, text) ? 0 : -1;
}

int is_ipaddr_linklocal(const char* address, int family) {
  if (address == nullptr || *address == '\0') return -1;
  // By the address's leading part: a text that merely contains the marker
  // (10.169.254.1, 2001:fe80::1) is not link-local.
  if (family == AF_INET) return std::strncmp(address, "169.254.", 8) == 0 ? 1 : 0;
  if (family == AF_INET6) return is_link_local_address(bare_ipv6(address).c_str()) ? 1 : 0;
  return 0;
}

int resolve_hostname(const char* name, char* out, size_t size, int* family) {
  return resolve(name, out, size, family, false);
}

int resolve_fqdn_excl_linklocal(const char* name, char* out, size_t size, int* family) {
  return resolve(name, out, size, family, true);
}

int resolve_host_from_ipaddr(const char* address, int family, char* out, size_t size) {
  if (address == nullptr || out == nullptr || size == 0) return -1;
  std::string addr = std::string(address).substr(0, std::string(address).find('/'));
  sockaddr_storage ss{};
  socklen_t len = 0;
  if (family == AF_INET) {
    auto* sin = reinterpret_cast<sockaddr_in*>(&ss);
    sin->sin_family = AF_INET;
    if (inet_pton(AF_INET, addr.c_str(), &sin->sin_addr) != 1) return -1;
    len = sizeof *sin;
  } else if (family == AF_INET6) {
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&ss);
    sin6->sin6_family = AF_INET6;
    if (inet_pton(AF_INET6, addr.c_str(), &sin6->sin6_addr) != 1) return -1;
    len = sizeof *sin6;
  } else {
    return -1;
  }
  char name[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, name, sizeof name, nullptr, 0,
                  NI_NAMEREQD) != 0)
    return -1;
  return copy_out(out, size, name) ? 0 : -1;
}

const char* h_errno_string(int error) {
  switch (error) {
    case HOST_NOT_FOUND:
      return "The specified host is unknown.";
    case TRY_AGAIN:
      return "A temporary error occurred on an authoritative name server. Try again later.";
    case NO_RECOVERY:
      return "A nonrecoverable name server error occurred.";
    case NO_DATA:
      return "The requested name is valid but does not have an IP address.";
    default:
      return "Unknown error occured";
  }
}

}  // extern "C"
