// Interconnect-manager (QN) mode: the daemon's mode record, the manager's
// IPv6 URLs with the host route to its static address, and the minimum
// module firmware version it demands.
#include <fcntl.h>
#include <netinet/in.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/fd.hpp"
#include "core/lines.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "access/changes.hpp"
#include "network/settings_update.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace zor {
namespace {

constexpr int kCmdSetQnmMode = 107;
constexpr int kReqQnmMode = 108;
constexpr char kUrlFile[] = "/etc/qnmIPv6URL.conf";
constexpr char kMinVersionFile[] = "/etc/qnmKrelMinFwVer.conf";
constexpr char kStaticPrefix[] = "{STATIC}";
constexpr size_t kUrlFileSize = 5744;
constexpr size_t kMinVersionFileSize = 30;
constexpr size_t kTextMax = 31;

int authorize_qnm() { return gate(PRIVILEGE_ADMINISTRATOR, module_requirement(), EM_ROLE_ACTIVE); }

// A text that would add lines to a settings file, or hide in one.
bool has_control(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) < 0x20 || *s == 0x7f) return true;
  return false;
}

int write_whole(const char* logical, const std::string& text) {
  Fd fd(open(host_path(logical).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0 || !write_all(fd.get(), text.data(), text.size())) return kConfWriteError;
  return 0;
}

std::string stored_static_address() {
  char text[kUrlFileSize];
  if (read_conf(kUrlFile, text, sizeof text) != 0) return {};
  char value[IPV6_TEXT_SIZE] = {};
  dltem_find_tag(text, "qnmIPv6StaticAddress", value, IPV6_TEXT_SIZE - 1);
  return value;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int set_em_qnm_mode(int mode, const char* url, const char* domain_id, const char* domain_name) {
  if (int rc = authorize_qnm()) return rc;
  uint8_t payload[97] = {};
  payload[0] = static_cast<uint8_t>(mode != 0 ? mode : 0);
  const char* texts[] = {url, domain_id, domain_name};
  for (int i = 0; i < 3; ++i)
    if (texts[i] != nullptr) std::strncpy(reinterpret_cast<char*>(payload + 1 + 32 * i), texts[i], kTextMax);
  if (int rc = enc_command(kCmdSetQnmMode, payload, sizeof payload)) return rc;
  std::string user = acting_user();
  if (user == "qnmuser_") user = "at QN module";
  // Directly to the log: the audit writer is silent for the manager's account.
  zor::log(LOG_INFO, "QN Mode was %s by user %s.", mode ? "enabled" : "cleared", user.c_str());
  generate_event(EVENT_KREL_QNM, 0, nullptr, 0);
  SettingsUpdate update;
  update.set("qnmKrelMinFwVer", "").after(commit_config_changes);
  if (int rc = update.apply(kMinVersionFile)) return rc;
  generate_event(EVENT_QNM_MIN_KREL_FW_VER_CHANGED, 0, nullptr, 0);
  return 0;
}

int clear_em_qnm_mode(void) { return set_em_qnm_mode(0, "", "", ""); }

int get_em_qnm_mode(int* mode, char** url, char** domain_id, char** domain_name) {
  if (mode == nullptr || url == nullptr || domain_id == nullptr || domain_name == nullptr)
    return -1;
  QnmModeRecord record{};
  if (int rc = enc_request(kReqQnmMode, &record, sizeof record)) return rc;
  *mode = record.isQnmMode;
  *url = strndup(record.qnmUrl, kTextMax);
  *domain_id = strndup(record.qnmDomainId, kTextMax);
  *domain_name = strndup(record.qnmDomainName, kTextMax);
  return 0;
}

int get_em_qnm_mode_ex(QnmModeRecord* record) {
  if (record == nullptr) return -1;
  if (int rc = enc_request(kReqQnmMode, record, sizeof *record)) return rc;
  get_em_qnm_mode_fqdn_noauth(record);
  return 0;
}

int get_em_qnm_mode_fqdn_noauth(QnmModeRecord* record) {
  if (record == nullptr || record->qnmUrl[0] == '\0') return -1;
  record->fqdnUrl[0] = '\0';
  if (authorize_for_fqdn_info() != 1) return -1;
  char url[sizeof record->qnmUrl + 1] = {};
  std::memcpy(url, record->qnmUrl, sizeof record->qnmUrl);
  char host_url[128] = {};
  int rc = resolve_qnmUrl_to_fqdnUrl(url, sizeof record->qnmUrl, AF_INET, host_url, sizeof host_url);
  if (rc == 0) copy_text(record->fqdnUrl, sizeof record->fqdnUrl, host_url);
  return rc;
}

int resolve_qnmUrl_to_fqdnUrl(const char* url, size_t url_length, int family, char* out,
                              size_t out_length) {
  if (url == nullptr || out == nullptr) return -1;
  char address[IPV6_TEXT_SIZE] = {};
  int rc;
  if (family == AF_INET)
    rc = extract_ipv4_address(url, address);
  else if (family == AF_INET6)
    rc = extract_ipv6_address_from_url(url, url_length, address);
  else
    return -1;
  if (rc != 0) return rc;
  if (address[0] == '\0') return 0;
  char host[128] = {};
  if (int e = resolve_host_from_ipaddr(address, family, host, sizeof host)) return e;
  std::memset(out, 0, out_length);
  // Bounded by the caller's buffer: never more than it holds.
  return convert_ipaddrUrl_to_fqdnUrl(url, host, out, out_length < 128 ? out_length : 128);
}

int set_em_qnm_ipv6_url_list(const char entries[16][100]) {
  if (int rc = authorize_qnm()) return rc;
  if (entries == nullptr) return -1;
  for (int i = 0; i < 16; ++i)
    if (strnlen(entries[i], 100) == 100 || has_control(entries[i])) return kInvalidCharacter;
  QnmModeRecord mode{};
  if (int rc = get_em_qnm_mode_ex(&mode)) return rc;
  std::string stored = stored_static_address();
  std::string text;
  bool any_static = false;
  const size_t prefix = sizeof kStaticPrefix - 1;
  for (int i = 0; i < 16; ++i) {
    const char* entry = entries[i];
    char address[IPV6_TEXT_SIZE] = {};
    bool is_static = std::strncmp(entry, kStaticPrefix, prefix) == 0 &&
                     extract_ipv6_address_from_url(entry, 100, address) == 0;
    if (!is_static) {
      text += "qnmIPv6URL" + std::to_string(i) + "=" + entry + "\n";
      continue;
    }
    any_static = true;
    if (mode.qnmDomainId[0] == '@') {
      if (!stored.empty()) del_host_route(stored.c_str());
      stored.clear();
    } else if (stored.empty() || compare_ipv6_addresses(address, stored.c_str(), 1) != 0) {
      if (!stored.empty()) del_host_route(stored.c_str());
      stored.clear();
      VlanInfo vlans;
      if (vln_info_get(&vlans) == 0) {
        stored = address;
        add_host_route(address, vln_qn_id(&vlans));
      }
    }
    text += "qnmIPv6URL" + std::to_string(i) + "=" + (entry + prefix) + "\n";
  }
  if (!any_static && !stored.empty()) {
    del_host_route(stored.c_str());
    stored.clear();
  }
  text += "qnmIPv6StaticAddress=" + stored + "\n";
  return write_whole(kUrlFile, text);
}

int get_em_qnm_ipv6_url_list(char out[16][100], int* count) {
  if (out == nullptr || count == nullptr) return -1;
  char text[kUrlFileSize];
  if (int rc = read_conf(kUrlFile, text, sizeof text)) return rc;
  *count = 0;
  LineReader lines(text);
  for (std::string_view line; lines.next(line) && *count < 16;) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || line.compare(0, 10, "qnmIPv6URL") != 0) continue;
    copy_text(out[(*count)++], 100, line.substr(eq + 1));
  }
  return 0;
}

int set_em_qnm_krel_min_fw_version(const char* version) {
  if (int rc = authorize_qnm()) return rc;
  if (version == nullptr) version = "";
  if (has_control(version)) return kInvalidCharacter;
  std::string line = version[0] ? std::string("qnmKrelMinFwVer=") + version + "\n"
                                : std::string("qnmKrelMinFwVer=");
  if (int rc = write_whole(kMinVersionFile, line)) return rc;
  generate_event(EVENT_QNM_MIN_KREL_FW_VER_CHANGED, 0, nullptr, 0);
  return 0;
}

int get_em_qnm_krel_min_fw_version(char* dst, size_t n) {
  char text[kMinVersionFileSize];
  if (int rc = read_conf(kMinVersionFile, text, sizeof text)) return rc;
  char value[kMinVersionFileSize] = {};
  if (dltem_find_tag(text, "qnmKrelMinFwVer", value, sizeof value - 1) > 0 && dst != nullptr)
    copy_text(dst, n, value);
  return 0;
}

}  // extern "C"
