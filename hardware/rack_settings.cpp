// Settings of the rack around the enclosure: the rack name, stored here and
// handed to every linked enclosure, the rack's unique id for the daemon, the
// PDU part number and the automatic server reset switch.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/codes.hpp"
#include "core/platform.hpp"
#include "core/result_codes.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kSetRackNameFailed = 0xCCC31;  // "Setting rack name failed."
constexpr int kRackNameFailures = 0xCCCC8;   // the failed enclosures, in RaCkNaMeErRoRmSg
constexpr int kCmdRackName = 5;
constexpr int kCmdRackUid = 400;
constexpr int kTopologyAskEach = 1;
constexpr size_t kRackNameMax = 32;
constexpr size_t kRackUidMax = 17;
constexpr size_t kPduPartMax = 17;

struct RackUidCommand {
  char id[kRackUidMax];
  uint8_t zero[20];
};
static_assert(sizeof(RackUidCommand) == 37);

int alnum_only(int c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

int admin_on_active(const UserBayAccess& requirement) {
  return authorize(requirement, PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE);
}

// Steps after the local change: each linked enclosure in topology order,
// reported on standard error; failures collected in the message.
int set_on_linked_enclosures(const char* name) {
  auto topology = std::make_unique<RackTopology>();
  std::memset(topology.get(), 0, sizeof *topology);
  if (int rc = get_rack_topology(topology.get(), kTopologyAskEach)) return rc;
  const int count = std::min<int>(std::max<int>(topology->count, 0), RACK_MAX_ENCLOSURES);
  for (int i = 0; i < count; ++i) {
    const auto& e = topology->enclosures[i];
    if (e.local != 0) {
      std::fprintf(stderr, "\nSetting rack name ...\n\t%s: Successful.\n",
                   field_text(e.enclosureName, sizeof e.enclosureName).c_str());
      break;
    }
  }
  RaCkNaMeErRoRmSg.set("Failed to set rack name on enclosure(s) ");
  int result = 0, failures = 0;
  for (int i = 0; i < count; ++i) {
    const auto& e = topology->enclosures[i];
    if (e.local != 0) continue;
    std::string enc = field_text(e.enclosureName, sizeof e.enclosureName);
    const bool named = !enc.empty();
    if (!named) enc = "[Enc " + std::to_string(i + 1) + "]";
    const std::string address = field_text(e.ipAddress, sizeof e.ipAddress);
    std::fprintf(stderr, "\n\t%s: ", enc.c_str());
    int rc = -1;
    if (named && !address.empty()) {
      if (field_text(e.rackName, sizeof e.rackName) == name) {
        rc = 0;
      } else {
        const std::string endpoint = "http://" + address + ":9912";
        rc = elink_set_rack_name(endpoint.c_str(), name);
      }
    }
    if (rc == 0) {
      std::fputs("Successful.", stderr);
      continue;
    }
    std::fputs(rc == kOtherKrelTooOld ? "Failed. Please update the Krel's firmware." : "Failed.",
               stderr);
    if (failures++ > 0) RaCkNaMeErRoRmSg.append(", ");
    RaCkNaMeErRoRmSg.append(enc);
    result = kRackNameFailures;
  }
  RaCkNaMeErRoRmSg.append(".");
  if (failures > 0) zor::log(2, "%s", RaCkNaMeErRoRmSg.get().c_str());
  std::fputs("\n", stderr);
  return result;
}

int store_auto_reset(bool on) {
  if (int rc = admin_on_active(no_access_needed())) return rc;
  return store_setting("autoResetServer", on ? "1" : "0", commit_enc_changes);
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int set_rack_name(const char* name) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  const std::string user = caller_name();
  if (int rc = is_valid_string(name, 1, kRackNameMax, isalnum_dash_uscore, isalnum_dash_uscore))
    return rc;
  const bool from_linked = getuid() == 0;
  const std::string audit = "Rack Name was changed to " + std::string(name) +
                            (from_linked ? " by user on linked enclosure or user " : " by user ") +
                            user;
  if (store_setting("rackName", name, commit_enc_name_change, 5, &audit) != 0) {
    zor::log(2, "Rack Name change failed");
    return kSetRackNameFailed;
  }
  char field[kRackNameMax + 1] = {};
  put_field(field, sizeof field, name);
  enc_command(kCmdRackName, field, static_cast<int>(sizeof field));
  // A name that came from a linked enclosure is not passed on again.
  if (from_linked) return 0;
  return set_on_linked_enclosures(name);
}

int get_rack_name(char name[34]) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER,
                         EM_ROLE_ACTIVE | EM_ROLE_STANDBY | EM_ROLE_TRANSITION))
    return rc;
  if (name == nullptr) return -1;
  int rc = 0;
  std::string value = wrexconf_value("rackName", 33, rc);
  if (rc == 0) put_field(name, 34, value);
  return rc;
}

int set_ruid(const RackUidRecord* record) {
  // The daemon takes the id as the rack's identity: no unchecked caller sets it.
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (record == nullptr) return -1;
  const std::string id = field_text(record->id, sizeof record->id);
  if (id.size() >= sizeof record->id) return kStringTooLong;
  if (int rc = is_valid_string_ex(id.c_str(), 0, kRackUidMax, 0, alnum_only, alnum_only, nullptr))
    return rc;
  RackUidCommand cmd{};
  std::memcpy(cmd.id, id.data(), id.size());
  return enc_command(kCmdRackUid, &cmd, static_cast<int>(sizeof cmd));
}

int set_pdu_part_number(const char* part) {
  if (int rc = admin_on_active(module_access())) return rc;
  if (int rc = is_valid_string_ex(part, 0, kPduPartMax, 0, isalnum_dash_uscore,
                                  isalnum_dash_uscore, nullptr))
    return rc;
  return store_setting("pduPartNumber", part != nullptr ? part : "", nullptr);
}

int get_pdu_part_number(char part[18]) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  if (part == nullptr) return -1;
  int rc = 0;
  std::string value = wrexconf_value("pduPartNumber", kPduPartMax, rc);
  if (rc != 0) return rc;
  put_field(part, kPduPartMax + 1, value);
  return static_cast<int>(value.size());
}

int enable_autoResetServer(void) { return store_auto_reset(true); }

int disable_autoResetServer(void) { return store_auto_reset(false); }

int get_autoResetServer(uint32_t* on) {
  if (int rc = admin_on_active(no_access_needed())) return rc;
  if (on == nullptr) return -1;
  auto text = std::make_unique<char[]>(CONF_FILE_SIZE);
  if (int rc = read_conf(kWrexconf, text.get(), CONF_FILE_SIZE)) return rc;
  *on = static_cast<uint32_t>(dltem_find_tag_strtol(text.get(), "autoResetServer"));
  return 0;
}

}  // extern "C"
