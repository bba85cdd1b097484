// Module sessions the daemon tracks (here or on the partner), the age text
// of the session listings, and the TCP idle time-out of the network
// services.
#include <syslog.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/codes.hpp"
#include "core/local_or_partner.hpp"
#include "core/platform.hpp"
#include "access/changes.hpp"
#include "network/settings_update.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kReqSessionList = 404;
constexpr int kReqSessionInfo = 405;
constexpr int kCmdRemoveSession = 406;
constexpr size_t kKeySize = 17;
constexpr char kWrexconf[] = "/etc/wrexconf";

bool usable_key(const char* key) { return key != nullptr && key[0] != '\0'; }

// The session key as the daemon takes it: 16 characters and the NUL.
void key_payload(const char* key, char (&payload)[kKeySize]) {
  std::memset(payload, 0, sizeof payload);
  std::strncpy(payload, key, kKeySize - 1);
}

template <class Local, class Remote>
int session_call(int bay, bool arguments_ok, Local local, Remote remote) {
  int rc = authorize_em_session();
  if (rc != 1) return rc;
  if (!arguments_ok) return -1;
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  return local_or_partner(bay, local, remote);
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int authorize_em_session(void) {
  UserBayAccess requirement{};
  requirement.module = 1;
  return authorize_user(requirement, PRIVILEGE_ADMINISTRATOR,
                        EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE);
}

int get_em_session_list(int bay, EmSessionList* list) {
  return session_call(
      bay, list != nullptr,
      [&] { return em_get("/dev/enc_req", kReqSessionList, list, sizeof *list); },
      [&] { return remote_get_em_session_list(bay, list); });
}

int get_em_session_info(int bay, const char* key, EmSessionInfoRecord* info) {
  return session_call(
      bay, info != nullptr && usable_key(key),
      [&] {
        char payload[kKeySize];
        key_payload(key, payload);
        int rc = em_get_ex("/dev/enc_req", kReqSessionInfo, payload, sizeof payload, info,
                           sizeof *info, 30000);
        if (rc == 0 && info->bytes[0] == 0) return -1;  // no such session
        return rc;
      },
      [&] { return remote_get_em_session_info(bay, key, info); });
}

int remove_em_session(int bay, const char* key) {
  return session_call(
      bay, usable_key(key),
      [&] {
        char payload[kKeySize];
        key_payload(key, payload);
        return enc_command(kCmdRemoveSession, payload, sizeof payload);
      },
      [&] { return remote_remove_em_session(bay, key); });
}

char* printAge(char* dst, size_t n, long seconds) {
  if (dst == nullptr || n == 0) return dst;
  long days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60,
       secs = seconds % 60;
  if (days)
    std::snprintf(dst, n, "%3ldd %2ldh %2ldm", days, hours, minutes);
  else if (hours)
    std::snprintf(dst, n, "%2ldh %2ldm %2lds", hours, minutes, secs);
  else if (minutes)
    std::snprintf(dst, n, "%2ldm %2lds", minutes, secs);
  else
    std::snprintf(dst, n, "%2lds", secs);
  return dst;
}

int get_tcp_conf(uint16_t* minutes) {
  if (minutes == nullptr) return -1;
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  char text[4096];
  if (int rc = read_conf(kWrexconf, text, sizeof text)) return rc;
  char value[9] = {};
  if (dltem_find_tag(text, "tcpTimeout", value, 8) <= 0) return -1;
  *minutes = static_cast<uint16_t>(std::strtoul(value, nullptr, 10));
  return 0;
}

int set_tcp_timeout(unsigned int minutes) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (minutes < 10 || minutes > 65535) return kInvalidVariableValue;
  SettingsUpdate update;
  update.set("tcpTimeout", std::to_string(minutes)).after(commit_enc_changes);
  if (int rc = update.apply(kWrexconf)) return rc;
  run_template("/usr/sbin/krelips -t " + std::to_string(minutes));
  uint32_t payload = minutes;
  generate_event(EVENT_TCP_TIMEOUT_CHANGED, 0, &payload, sizeof payload);
  krel_syslog(LOG_NOTICE, "Tcp timeout set to %u minutes.", minutes);
  return 0;
}

}  // extern "C"
