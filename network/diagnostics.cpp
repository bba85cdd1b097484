// Reachability and name tests (ping, ping6, traceroute, nslookup, arping),
// the duplicate-address probe and the host routes of the management port.
// Every tool runs from a fixed argument list; caller text is checked first
// and always travels as one argument.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "network/vlan.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_network.h"

namespace {

constexpr int kPingFailed = 0xCCC4E;   // "The ping could not be completed."
using zor::kSystemError;
constexpr int kLevelUser = 2;
constexpr uint32_t kAnyRole = 7;
constexpr int kNotStarted = 127;
constexpr char kRouteTable[] = "/proc/net/route";

// What became of a tool run.
struct Outcome {
  enum Kind { no_child, wait_failed, exited, signaled } kind = no_child;
  int code = 0;  // exit status when exited
  bool ran() const { return kind == exited && code != kNotStarted; }
  bool succeeded() const { return kind == exited && code == 0; }
};

enum class Streams {
  inherit,  // the caller's
  quiet,    // output and error to the null device
  silent,   // input too
};

Outcome run_tool(const char* program, const std::vector<std::string>& args, Streams streams) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int null_fd = -1;
  if (streams != Streams::inherit && (null_fd = zor::open_null(O_RDWR)) < 0) return {};
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    if (streams == Streams::silent) dup2(null_fd, STDIN_FILENO);
    if (streams != Streams::inherit) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    zor::exec_child(program, argv.data());
  }
  if (null_fd >= 0) close(null_fd);
  if (pid < 0) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {Outcome::wait_failed};
  }
  if (WIFEXITED(status)) return {Outcome::exited, WEXITSTATUS(status)};
  return {Outcome::signaled};
}

// The only hosts that reach a tool: an address, or a name of letters, digits,
// dashes and dots that cannot be read as an option.
bool valid_host(const char* host) {
  if (host == nullptr || *host == '\0' || *host == '-') return false;
  return is_ip_address(host) || is_ipv6_address(host) || is_domain_name(host, 255) == 0;
}

bool valid_ifname(const std::string& name) {
  if (name.empty() || name.size() > 15 || name[0] == '-') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
      return false;
  return true;
}

std::string count_text(int count, int low, int high, const char* other) {
  return count >= low && count <= high ? std::to_string(count) : std::string(other);
}

// The ping6 interface: the base, or its VLAN sub-interface while the module
// is on a VLAN. Empty when the result is not an interface name.
std::string ping6_interface(const char* if_base) {
  std::string name = if_base;
  if (int id = vln_krel_if()) name += "." + std::to_string(id);
  return valid_ifname(name) ? name : std::string();
}

// The kernel's tables are read where the kernel keeps them; any other table
// file is a platform path.
std::string table_path(const char* file) {
  return std::strncmp(file, "/proc/", 6) == 0 ? std::string(file) : zor::host_path(file);
}

Outcome ping6_run(int count, const char* host, const std::string& iface, Streams streams) {
  return run_tool("/bin/ping6", {"ping6", "-c", count_text(count, 1, 9999, "4"), "-I", iface, host},
                  streams);
}

}  // namespace

extern "C" {

int ping(int count, const char* host, char* out, int out_size) {
  UserBayAccess anyone{};
  int rc = authorize_user(anyone, kLevelUser, kAnyRole);
  if (rc != 1) return rc;
  if (out_size < 3) return kPingFailed;
  if (out) out[0] = '\0';
  if (!valid_host(host)) return kPingFailed;
  std::string count_arg = count_text(count, 1, 9999, "4");
  char program[] = "/bin/ping", dash_c[] = "-c";
  std::string host_arg = host;
  char* argv[] = {program, dash_c, count_arg.data(), host_arg.data(), nullptr};
  FILE* stream = safe_popen_argv_fd(argv, "re", -1, -1);
  if (stream == nullptr) return kPingFailed;
  size_t used = 0, room = static_cast<size_t>(out_size) - 1;
  char line[100];
  // The output is read to its end even once out is full, so the tool is
  // never ended by a closed pipe.
  while (fgets(line, sizeof line, stream) != nullptr) {
    if (out == nullptr || used >= room) continue;
    size_t n = std::strlen(line);
    if (n > room - used) n = room - used;
    std::memcpy(out + used, line, n);
    used += n;
    out[used] = '\0';
  }
  int status = safe_pclose(stream);
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == kNotStarted) return kPingFailed;
  return 0;
}

int ping_to_stdout(int count, const char* host) {
  if (!valid_host(host)) return kPingFailed;
  Outcome o = run_tool("/bin/ping", {"ping", "-c", count_text(count, 1, 9999, "4"), host},
                       Streams::inherit);
  return o.kind == Outcome::exited ? o.code : kPingFailed;
}

int traceroute_to_stdout(const char* host) {
  if (!valid_host(host)) return kPingFailed;
  Outcome o = run_tool("/usr/bin/traceroute", {"traceroute", host}, Streams::inherit);
  return o.kind == Outcome::exited ? o.code : kPingFailed;
}

int ping6_to_stdout(int count, const char* host, const char* if_base) {
  if (host == nullptr || *host == '\0' || if_base == nullptr || *if_base == '\0') return -1;
  std::string iface = ping6_interface(if_base);
  if (!valid_host(host) || iface.empty()) return -1;
  Outcome o = ping6_run(count, host, iface, Streams::inherit);
  return o.kind == Outcome::exited ? o.code : kPingFailed;
}

int ping_test(int count, const char* host) {
  if (!valid_host(host)) return kPingFailed;
  Outcome o =
      run_tool("/bin/ping", {"ping", "-c", count_text(count, 1, 9999, "4"), host}, Streams::quiet);
  return o.succeeded() ? 0 : kPingFailed;
}

int ping6_test(int count, const char* host, const char* if_base) {
  if (host == nullptr || *host == '\0' || if_base == nullptr || *if_base == '\0') return -1;
  std::string iface = ping6_interface(if_base);
  if (!valid_host(host) || iface.empty()) return -1;
  return ping6_run(count, host, iface, Streams::quiet).succeeded() ? 0 : kPingFailed;
}

int ping_hostname(const char* host) {
  if (host == nullptr || *host == '\0' || *host == '-') return -1;
  bool v4 = is_ip_address(host), v6 = !v4 && is_ipv6_address(host);
  bool name = !v4 && !v6 && is_domain_name(host, 255) == 0;
  if (!v4 && !v6 && !name) return -1;
  if (!v6) {
    int rc = ping_test(2, host);
    if (rc == 0 || v4) return rc;
  }
  return ping6_test(2, host, "eth1");
}

int nslookup_test(const char* name) {
  if (!valid_host(name)) return -1;
  Outcome o = run_tool("/usr/bin/nslookup", {"nslookup", name}, Streams::quiet);
  if (o.kind == Outcome::no_child) return kSystemError;
  return o.succeeded() ? 0 : -1;
}

int nslookup_hostname(const char* name) {
  if (name == nullptr || *name == '\0') return -1;
  if (is_ip_address(name) || is_ipv6_address(name)) return 0;
  return nslookup_test(name) == 0 ? 0 : -1;
}

int determine_route_iface(const char* route_file, const char* address, char* ifname, int size) {
  if (route_file == nullptr || *route_file == '\0' || address == nullptr || ifname == nullptr ||
      size <= 0 || !is_ip_address(address))
    return -1;
  in_addr addr{};
  if (inet_pton(AF_INET, address, &addr) != 1) return -1;
  FILE* f = fopen(table_path(route_file).c_str(), "re");
  if (f == nullptr) return -1;
  // The kernel lists the default route first: the most specific route that
  // holds the address is the one the kernel takes.
  std::string best;
  int best_bits = -1;
  char line[256];
  while (fgets(line, sizeof line, f) != nullptr) {
    std::vector<std::string> tokens;
    char* save = nullptr;
    for (char* t = strtok_r(line, " \t\r\n", &save); t; t = strtok_r(nullptr, " \t\r\n", &save))
      tokens.emplace_back(t);
    if (tokens.size() < 8 || tokens[0] == "Iface") continue;
    // Destination and mask are the network-order words printed as host
    // numbers, so they compare directly with the address's word.
    uint32_t dest = static_cast<uint32_t>(std::strtoul(tokens[1].c_str(), nullptr, 16));
    uint32_t mask = static_cast<uint32_t>(std::strtoul(tokens[7].c_str(), nullptr, 16));
    if ((addr.s_addr & mask) != (dest & mask)) continue;
    int bits = std::popcount(mask);
    if (bits > best_bits) {
      best_bits = bits;
      best = tokens[0].substr(0, 15);
    }
  }
  fclose(f);
  if (best_bits >= 0) {
    size_t n =
        best.size() < static_cast<size_t>(size) - 1 ? best.size() : static_cast<size_t>(size) - 1;
    std::memcpy(ifname, best.data(), n);
    ifname[n] = '\0';
  }
  return 0;
}

int arping_test(int count, const char* address) {
  if (address == nullptr || !is_ip_address(address) || is_ipv4_address_zero(address)) return -1;
  char iface[16] = "eth1";
  determine_route_iface(kRouteTable, address, iface, sizeof iface);
  Outcome o = run_tool("/usr/bin/arping",
                       {"arping", "-f", "-c", count_text(count, 1, 98, "1"), "-I", iface, address},
                       Streams::quiet);
  if (o.kind == Outcome::no_child) return kSystemError;
  return o.succeeded() ? 0 : kPingFailed;
}

int duplicate_address_check(const char* address, const char* reply_argument) {
  if (address == nullptr || !is_ip_address(address) || is_ipv4_address_zero(address) ||
      std::strncmp(address, "169.254", 7) == 0)
    return 0;
  std::string reply = reply_argument ? reply_argument : "";
  int sum = 0;
  for (const char* iface : {"eth0", "eth1"}) {
    Outcome o = run_tool("/usr/bin/arping",
                         {"arping", "-c", "1", "-D", "-I", iface, "-R", reply, "-n", address},
                         Streams::quiet);
    // A probe that did not run proves nothing about the address.
    if (!o.ran()) return kSystemError;
    sum += o.code;
  }
  return sum;
}

int route(const char* action, const char* address, int vlan) {
  if (address == nullptr || is_ipv4_address_zero(address) ||
      (std::strchr(address, ':') != nullptr && is_ipv6_address_zero(address)))
    return 0;
  bool add = action != nullptr && std::strcmp(action, "add") == 0;
  bool del = action != nullptr && std::strcmp(action, "del") == 0;
  if ((!add && !del) || vlan < 0 || vlan > VLAN_ID_MAX) return -1;
  std::string target(address, strnlen(address, IPV6_TEXT_SIZE - 1));
  bool v6 = target.find(':') != std::string::npos;
  if (v6) target = target.substr(0, target.find('/'));
  if (v6 ? !is_ipv6_address_no_prefix(target.c_str()) : !is_ip_address(target.c_str())) return -1;
  std::string iface = vlan ? "eth0." + std::to_string(vlan) : "eth0";
  Outcome o;
  if (v6)
    o = run_tool("/bin/ip",
                 add ? std::vector<std::string>{"ip", "-6", "route", "add", target, "dev", iface}
                     : std::vector<std::string>{"ip", "-6", "route", "del", target},
                 Streams::silent);
  else
    o = run_tool("/sbin/route",
                 add ? std::vector<std::string>{"route", "add", target, iface}
                     : std::vector<std::string>{"route", "del", target},
                 Streams::silent);
  return o.kind == Outcome::exited ? o.code : -1;
}

int add_host_route(const char* address, int vlan) { return route("add", address, vlan); }

int add_host_route_w_cfg(const char* address, const VlanInfo* vlans, int port) {
  if (vlans == nullptr || port < 0 || port >= VLAN_PORT_COUNT) return -1;
  int id = vlans->enabled ? zor::vlan_u16(vlans->portVlan[port]) : 0;
  return route("add", address, id);
}

int del_host_route(const char* address) { return route("del", address, 0); }

}  // extern "C"
