// Stand-in bodies of the partner and linked-enclosure calls until the peer
// client exists. Each answers as the call does when the partner (or linked
// enclosure) cannot be reached, after the steps the call takes on its own
// before it talks to anyone; each is replaced whole by the real call.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "core/platform.hpp"
#include "zor_access.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace {

constexpr int kPeerCallFailed = 0xCCC92;  // "An error occurred while communicating with the other Krel."
constexpr int kNoRackTopology = 0xCCC5E;  // "Unable to acquire rack topology."
constexpr int kEmptyFile = -7;
constexpr int kModuleInfoRequest = 100;
constexpr size_t kModuleInfoSize = 336;

// The session-ending calls do nothing and succeed for the partner when no
// partner is present.
int remove_sessions(bool this_module) {
  if (!this_module && !is_redundant()) return 0;
  return kPeerCallFailed;  // INTERIM(peer client)
}

}  // namespace

extern "C" {

// INTERIM(peer client)
int remote_kill_users(uid_t low, uid_t high) { return remove_sessions(false); }

// INTERIM(peer client)
int remote_kill_user(uid_t uid) { return remote_kill_users(uid, uid); }

// INTERIM(peer client)
int remote_kill_lgroups(gid_t low, gid_t high) { return remove_sessions(false); }

// INTERIM(peer client)
int remote_kill_lgroup(gid_t gid) { return remote_kill_lgroups(gid, gid); }

// INTERIM(peer client)
int remote_kill_ip_sessions(int local, const char* addresses, int count) {
  if (count < 0 || (count > 0 && addresses == nullptr)) return -1;
  return remove_sessions(local == 1);
}

// INTERIM(peer client)
int remote_get_username(char* buffer, size_t size, uint32_t* user_type, uint32_t* privilege) {
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_get_em_session_list(int bay, struct EmSessionList* list) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_em_session_info(int bay, const char* key, struct EmSessionInfoRecord* info) {
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_remove_em_session(int bay, const char* key) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_em_info(int bay, struct ModuleInfoRecord* info) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_em_sysinfo(int bay, struct ModuleSysInfoRecord* info) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_em_uptime(int bay, struct ModuleUptimeRecord* uptime) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_set_em_uid(int bay, int command) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_em_syslog(int bay, char* buffer, size_t size) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_extended_syslog(int bay, char** text) { return kPeerCallFailed; }

// INTERIM(peer client): a failed clear raises no event.
int remote_clear_em_syslog(int bay) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_em_reboot(int bay, int delay_seconds) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_save_config(void) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_restore_factory_defaults(int mode) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_get_em_network_info(int bay, struct ModuleNetworkInfoRecord* info) {
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_set_em_dns(int bay, const char* dns1, const char* dns2) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_set_em_gateway(int bay, const char* gateway) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_configure_em_ipv6_dyndns(int bay, int on) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_configure_em_dhcp(int bay, int dynamic_dns) { return kPeerCallFailed; }

// INTERIM(peer client): the module record that chooses the partner's form of
// the call is read first, as the real call does.
int remote_configure_em_static(int bay, const char* address, const char* mask,
                               const char* gateway, const char* dns1, const char* dns2) {
  uint8_t info[kModuleInfoSize] = {};
  if (device_request("/dev/enc_req", static_cast<uint8_t>(bay), kModuleInfoRequest, info,
                     sizeof info) != 0)
    return -1;
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_set_em_dns_ipv6(int bay, const char* dns1, const char* dns2) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_set_em_ipv6_address(int bay, const char* address, int prefix_length, int add) {
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_set_em_ipv6_gateway(int bay, const char* gateway) { return kPeerCallFailed; }

// INTERIM(peer client): a call without an answer names no refused field.
int remote_set_em_network_static_ipv6_addresses(int bay, const char* address1,
                                                const char* address2, const char* address3,
                                                const char* dns1, const char* dns2,
                                                int* bad_field) {
  if (bad_field != nullptr) *bad_field = 0;
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_configure_em_nicSettings_auto(int bay) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_configure_em_nicSettings_forced(int bay, int speed, int duplex) {
  return kPeerCallFailed;
}

// INTERIM(peer client)
int remote_set_em_overridedhcpdn(int bay, int override_dhcp_domain) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_set_em_domain_name(int bay, const char* name) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_set_em_name(int bay, const char* name) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_em_register(EmEventRegistration* registration) { return kPeerCallFailed; }

// INTERIM(peer client)
int remote_em_wait_for_event(EmEventRegistration* registration) { return kPeerCallFailed; }

// INTERIM(peer client)
int elink_get_em_network_info(const char* endpoint, int bay, struct ModuleNetworkInfoRecord* info) {
  return kPeerCallFailed;
}

}  // extern "C"
