// Queries about the module's own interfaces (link and interface state as the
// daemon reports them, addresses from the kernel, gateways from the routing
// table) and pure functions over address texts and GUIDs.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {
namespace {

constexpr int kInterfaceStateRequest = 106;
constexpr int kKnownInterfaces = 4;
constexpr unsigned kRouteGateway = 0x2;  // RTF_GATEWAY

// The word of eth0 to eth3 in the daemon's interface record: link states
// first, then interface states.
uint32_t interface_word(const char* ifname, int base) {
  if (ifname == nullptr) return 0;
  int index = -1;
  for (int i = 0; i < kKnownInterfaces; ++i)
    if (std::strcmp(ifname, ("eth" + std::to_string(i)).c_str()) == 0) index = i;
  if (index < 0) return 0;
  uint8_t record[32] = {};
  if (device_request("/dev/enc_req", static_cast<uint8_t>(get_em_id()), kInterfaceStateRequest,
                     record, sizeof record) != 0)
    return 0;
  const uint8_t* w = record + 4 * (base + index);
  return uint32_t{w[0]} << 24 | uint32_t{w[1]} << 16 | uint32_t{w[2]} << 8 | w[3];
}

// One interface ioctl on a fresh datagram socket: the ioctl's result, -1
// when no socket can be opened.
int interface_ioctl(const char* ifname, unsigned long request, ifreq& req) {
  std::memset(&req, 0, sizeof req);
  if (ifname != nullptr) std::strncpy(req.ifr_name, ifname, IFNAMSIZ - 1);
  Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (sock.get() < 0) return -1;
  return ioctl(sock.get(), request, &req);
}

int interface_ipv4(const char* ifname, unsigned long request, char* text) {
  ifreq req;
  int rc = interface_ioctl(ifname, request, req);
  if (rc == 0 && text != nullptr) {
    const auto* sin = reinterpret_cast<const sockaddr_in*>(&req.ifr_addr);
    if (inet_ntop(AF_INET, &sin->sin_addr, text, INET_ADDRSTRLEN) == nullptr) text[0] = '\0';
  }
  return rc;
}

bool parse_ipv4(const char* text, in_addr& out) {
  return text != nullptr && is_ip_address(text) && inet_pton(AF_INET, text, &out) == 1;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int check_link(const char* ifname) { return static_cast<int>(interface_word(ifname, 0)); }

int check_if(const char* ifname) {
  return static_cast<int>(interface_word(ifname, kKnownInterfaces));
}

int get_mac_address(const char* ifname, char* text) {
  ifreq req;
  int rc = interface_ioctl(ifname, SIOCGIFHWADDR, req);
  if (rc == 0 && text != nullptr) {
    const auto* m = reinterpret_cast<const unsigned char*>(req.ifr_hwaddr.sa_data);
    std::snprintf(text, 18, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  return rc;
}

int get_ip_address(const char* ifname, char* text) {
  return interface_ipv4(ifname, SIOCGIFADDR, text);
}

int get_ip_netmask(const char* ifname, char* text) {
  return interface_ipv4(ifname, SIOCGIFNETMASK, text);
}

int get_ip_gateways(const char* route_file, const char* ifname, int max, int size, char* text) {
  if (route_file == nullptr || ifname == nullptr || text == nullptr || size <= 0) return -1;
  std::string table;
  if (!read_host_file(host_path(route_file), table)) return -1;
  text[0] = '\0';
  int found = 0;
  size_t used = 0;
  LineReader lines(table);
  std::string_view line;
  if (!lines.next(line)) return 0;  // the header
  while (found < max && used + 1 < static_cast<size_t>(size) && lines.next(line)) {
    std::string copy(line);
    char name[65] = {};
    unsigned long destination = 0, gateway = 0, mask = 0;
    unsigned flags = 0;
    int refs = 0, use = 0, metric = 0, mtu = 0, window = 0, irtt = 0;
    int consumed = 0;
    if (std::sscanf(copy.c_str(), "%64s%n", name, &consumed) != 1) break;
    if (std::sscanf(copy.c_str() + consumed, "%lx%lx%X%d%d%d%lx%d%d%d", &destination, &gateway,
                    &flags, &refs, &use, &metric, &mask, &mtu, &window, &irtt) < 10)
      break;
    if (std::strcmp(name, ifname) != 0 || !(flags & kRouteGateway) || gateway == 0) continue;
    in_addr a{};
    a.s_addr = static_cast<in_addr_t>(gateway);
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, dotted, sizeof dotted);
    std::string item = std::string(found > 0 ? "," : "") + dotted;
    // Only whole addresses: a cut one would read as another gateway.
    if (used + item.size() + 1 > static_cast<size_t>(size)) break;
    used += copy_text(text + used, static_cast<size_t>(size) - used, item);
    ++found;
  }
  return found;
}

int ipv4addrs_on_same_segment(const char* ip1, const char* mask1, const char* ip2,
                              const char* mask2) {
  in_addr a, m, b, n;
  if (!parse_ipv4(ip1, a) || !parse_ipv4(mask1, m) || !parse_ipv4(ip2, b) || !parse_ipv4(mask2, n))
    return 0;
  return (a.s_addr & m.s_addr) == (b.s_addr & n.s_addr);
}

int ipv6addr_subnet(const char* text, uint8_t* buffer) {
  if (text == nullptr || buffer == nullptr) return -1;
  std::string s = text;
  size_t slash = s.rfind('/');
  std::string address = s.substr(0, slash).substr(0, 46);
  int prefix = 64;
  if (slash != std::string::npos) {
    const char* digits = s.c_str() + slash + 1;
    if (*digits < '0' || *digits > '9') return -1;
    prefix = std::atoi(digits);
  }
  in6_addr a{};
  if (inet_pton(AF_INET6, address.c_str(), &a) != 1) return -1;
  std::memcpy(buffer, a.s6_addr, 16);
  for (int bit = prefix; bit < 128; ++bit) buffer[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
  return 0;
}

int ipv6addrs_on_same_segment(const char* a, const char* b) {
  uint8_t x[16], y[16];
  if (ipv6addr_subnet(a, x) != 0 || ipv6addr_subnet(b, y) != 0) return 0;
  return std::memcmp(x, y, 16) == 0;
}

char* generate_linklocal_from_mac(const uint8_t* mac, char* buf, size_t size) {
  if (mac == nullptr || buf == nullptr) return nullptr;
  in6_addr a{};
  a.s6_addr[0] = 0xfe;
  a.s6_addr[1] = 0x80;
  // Modified EUI-64: the universal/local bit inverted, ff:fe in the middle.
  const uint8_t id[8] = {static_cast<uint8_t>(mac[0] ^ 0x02), mac[1], mac[2], 0xff, 0xfe,
                         mac[3], mac[4], mac[5]};
  std::memcpy(a.s6_addr + 8, id, 8);
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(AF_INET6, &a, text, sizeof text);
  copy_text(buf, size, text);
  return buf;
}

int GuidNotAllZeros(const uint8_t* guid) {
  if (guid == nullptr) return 0;
  for (int i = 0; i < 8; ++i)
    if (guid[i] != 0) return 1;
  return 0;
}

int GuidAsciiToBinary(uint8_t* out, const char* hex, int n) {
  if (out == nullptr || n < 0) return -1;
  std::memset(out, 0, static_cast<size_t>(n));
  return hex == nullptr ? -1 : HexConvert(out, hex, n);
}

void GuidBinaryToAscii(char* out, const uint8_t* in, int text_length) {
  if (out == nullptr || in == nullptr || text_length < 0) return;
  int count = (text_length + 1) / 3;
  size_t at = 0;
  out[0] = '\0';
  for (int i = 0; i < count; ++i)
    at += static_cast<size_t>(std::sprintf(out + at, i == 0 ? "%2.2x" : ":%2.2x", in[i]));
}

void GuidAsciiToAscii(char* out, const char* in, int length) {
  if (out == nullptr || in == nullptr || length <= 0) return;
  copy_text(out, static_cast<size_t>(length), in);
}

void GuidBinaryToBinary(uint8_t* out, const uint8_t* in, int length) {
  if (out == nullptr || in == nullptr || length <= 0) return;
  std::memcpy(out, in, static_cast<size_t>(length));
}

void GuidClear(uint8_t* out, int length) {
  if (out == nullptr || length <= 0) return;
  std::memset(out, 0, static_cast<size_t>(length));
}

}  // extern "C"
