// Checks that reach beyond the string itself: bay numbers against the
// enclosure's counts, accounts and directory groups, the password policy
// settings, servers that must answer, key files and their strength.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "core/conf_store.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/scratch_file.hpp"
#include "core/shared_paths.hpp"
#include "core/validators.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

namespace {

constexpr int kKeyTooWeak = 0xCCE33;  // key strength invalid in FIPS mode
constexpr char kWrexconf[] = "/etc/wrexconf";
constexpr size_t kEncInfoSize = 700;
constexpr size_t kCountsOffset = 8;

// The enclosure record's counts, packed so that one atomic load reads all
// six consistently; all zero until the snapshot has been read.
std::atomic<uint64_t> cached_counts{0};
std::mutex fill_mutex;

uint64_t pack(const uint8_t* c) {
  uint64_t v = 0;
  for (int i = 0; i < 6; ++i) v |= uint64_t{c[i]} << (8 * i);
  return v;
}

BayCounts unpack(uint64_t v) {
  auto at = [v](int i) { return static_cast<uint8_t>(v >> (8 * i)); };
  return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

bool filled(const BayCounts& c, BayCountNeeded needed) {
  switch (needed) {
    case BayCountNeeded::blades: return c.blades != 0;
    case BayCountNeeded::interconnects: return c.interconnects != 0;
    case BayCountNeeded::modules: break;
  }
  return c.modules != 0;
}

// The key size at the start of a host file: its first 8 bytes as a number.
bool key_size_at_least(const char* host, long bits) {
  int fd = open(host, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[9] = {};
  ssize_t n = read(fd, head, 8);
  close(fd);
  if (n <= 0) return false;
  return std::strtol(head, nullptr, 10) >= bits;
}

// Key strength for the FIPS mode: any key outside it, else 2048 bits or more.
int ksz_in_fips(const char* host) {
  uint32_t fips = 0;
  if (get_fips_mode_no_auth(&fips) != 0 || fips == 0) return 1;
  if (host == nullptr || *host == '\0') return 0;
  return key_size_at_least(host, 2048) ? 1 : 0;
}

}  // namespace

std::optional<BayCounts> enclosure_bay_counts(BayCountNeeded needed) {
  BayCounts counts = unpack(cached_counts.load(std::memory_order_acquire));
  if (filled(counts, needed)) return counts;
  // One reader at a time; the others then find the record filled. Once
  // filled it stays for the process: the bay counts never change.
  std::lock_guard<std::mutex> lock(fill_mutex);
  counts = unpack(cached_counts.load(std::memory_order_acquire));
  if (filled(counts, needed)) return counts;
  uint8_t record[kEncInfoSize];
  if (s_enc_request(2, record, sizeof record) != 0) return std::nullopt;
  uint64_t packed = pack(record + kCountsOffset);
  cached_counts.store(packed, std::memory_order_release);
  return unpack(packed);
}

WrexconfSettings::WrexconfSettings() : rc_(read_settings(kWrexconf, text_, sizeof text_)) {}

int WrexconfSettings::value(const char* key, char* out, size_t n) const {
  if (rc_ != 0) return rc_;
  return dltem_find_tag(text_, key, out, n) > 0 ? 0 : -1;
}

int strict_passwords_enabled(const WrexconfSettings& settings, uint32_t* enabled) {
  char value[16] = {};
  int rc = settings.value("strictPasswordsEnabled", value, sizeof value - 1);
  if (rc == -1) *enabled = 0;
  if (rc != 0) return rc;
  *enabled = std::strtol(value, nullptr, 10) != 0 ? 1 : 0;
  return 0;
}

int min_password_length(const WrexconfSettings& settings, uint32_t* length) {
  char value[16] = {};
  int rc = settings.value("minPasswordLength", value, sizeof value - 1);
  if (rc != 0) return rc;
  long n = std::strtol(value, nullptr, 10);
  *length = n < 3 ? 3 : static_cast<uint32_t>(n);
  return 0;
}

}  // namespace zor

using namespace zor;

extern "C" {

int get_strict_passwords_enabled_no_auth(uint32_t* enabled) {
  if (enabled == nullptr) return -1;
  return strict_passwords_enabled(WrexconfSettings(), enabled);
}

int get_min_password_length_no_auth(uint32_t* length) {
  if (length == nullptr) return -1;
  return min_password_length(WrexconfSettings(), length);
}

int is_bay_number(int number, int letter) {
  if (number <= 0 || !ascii_alpha(letter)) return 0;
  auto counts = enclosure_bay_counts(BayCountNeeded::modules);
  if (!counts) return 0;
  auto within = [number](int count) { return number <= count; };
  switch (letter | 0x20) {
    case 'b': {
      int side = (number - 1) / 16;
      int slot = (number - 1) % 16 + 1;
      return side <= 2 && slot <= counts->blades;
    }
    case 'e': return number <= 2;
    case 'f': return within(counts->fans);
    case 'i': return within(counts->interconnects);
    case 'm': return within(counts->modules);
    case 'p': return within(counts->power_supplies);
    case 's': return within(counts->sensors);
    case 'z': return counts->fans < 8 ? number == 1 : number <= 4;
    default: return 0;
  }
}

int get_max_blades(void) {
  auto counts = enclosure_bay_counts(BayCountNeeded::blades);
  return counts ? counts->blades : 0;
}

int get_max_switches(void) {
  auto counts = enclosure_bay_counts(BayCountNeeded::interconnects);
  return counts ? counts->interconnects : 0;
}

int user_exists(const char* name) {
  if (name == nullptr || *name == '\0' || user_is_hidden(name)) return 0;
  return file_getpwnam(name) != nullptr;
}

int lgroup_exists(const char* name) {
  if (name == nullptr) return 0;
  // The lookup rewrites the name with the stored spelling; keep the caller's.
  std::string copy(name);
  struct passwd entry;
  char buf[LDAP_PW_BUFSIZE];
  return ldap_getpwnam_r(copy.data(), &entry, buf, sizeof buf) != nullptr;
}

int is_valid_smtp_server(const char* s) {
  if (is_valid_string(s, 1, 64, is_alnum, isalnum_dash_period_colon) != 0) return 0;
  if (is_ip_address(s)) return !is_ipv4_address_zero(s);
  if (is_ipv6_address(s)) return !is_ipv6_address_zero(s);
  return is_domainName(s) == 0;
}

int is_valid_ntpserver(const char* s) {
  if (!is_ip_address(s)) return 0;
  int status = run_quietly({"/usr/bin/ntpupdate", "-w", s});
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int is_valid_ksz_in_fips(const char* path) {
  return ksz_in_fips(path && *path ? host_path(path).c_str() : path);
}

int is_valid_ssh_keyfile(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  ScratchFile scratch(shared_path(Shared::key_check));
  if (!scratch.ok()) return kNoNewFile;
  // The fingerprint line (key size first) lands in the scratch file.
  int status = run_program({"/usr/sbin/ssh-keygen", "-l", "-f", host_path(path)}, -1,
                           scratch.fd(), scratch.fd());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  return ksz_in_fips(scratch.host().c_str()) ? 1 : kKeyTooWeak;
}

const char* get_ipv6_type_name(int type) {
  switch (type) {
    case IPV6_TYPE_LINK_LOCAL: return "LL";
    case IPV6_TYPE_STATIC: return "Static";
    case IPV6_TYPE_SLAAC: return "SLAAC";
    case IPV6_TYPE_DHCPV6: return "DHCPv6";
    case IPV6_TYPE_EBIPA: return "EBIPA";
    default: return "Unknown";
  }
}

}  // extern "C"
