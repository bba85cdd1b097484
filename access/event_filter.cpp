// The event access filter: an event listener running for a user receives
// only the events about bays, interconnects and settings that user may see.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

namespace {

enum class RuleKind {
  kNone,                  // no bay rights needed
  kModule,                // the module flag
  kBayLocation,           // device bay number in the location word
  kBayPayload0,           // ... in payload byte 0
  kBayPayload4,           // ... in payload byte 4
  kInterconnectLocation,  // interconnect bay number in the location word
  kInterconnectPayload0,  // ... in payload byte 0
  kOwnRule,               // decided by the event's own rule
};

struct Rule {
  int32_t first;
  int32_t last;
  int level;  // highest level allowed
  RuleKind kind;
  bool blank;  // deliver with a reduced payload when the bay test fails
};

constexpr Rule kRules[] = {
#include "access/event_access_rules.inc"
};

constexpr int kUserInfoChanged = 4115;
constexpr int kPowerDelayChanged = 4661;
constexpr size_t kNameSize = 41;  // the caller's name as get_username gives it
// The blade information record, the payload of both blanked events.
constexpr size_t kBlankedArea = 3172;

const Rule& rule_for(int32_t code) {
  for (const Rule& r : kRules)
    if (code >= r.first && code <= r.last) return r;
  return kRules[sizeof kRules / sizeof kRules[0] - 1];
}

UserBayAccess no_requirement() {
  UserBayAccess req;
  std::memset(&req, 0, sizeof req);
  return req;
}

UserBayAccess module_requirement() {
  UserBayAccess req = no_requirement();
  req.module = 1;
  return req;
}

// Numbers outside the set's range add nothing: such an event asks for no
// bay rights at all.
UserBayAccess bay_requirement(int32_t bay) {
  UserBayAccess req = no_requirement();
  if (bay >= 1 && bay <= 64) bitaddset(&req.bays, bay - 1);
  return req;
}

UserBayAccess interconnect_requirement(int32_t bay) {
  UserBayAccess req = no_requirement();
  if (bay >= 1 && bay <= 8) req.interconnects = static_cast<uint8_t>(1u << (bay - 1));
  return req;
}

UserBayAccess requirement_of(const EmEventRecord& event, RuleKind kind) {
  switch (kind) {
    case RuleKind::kModule:
      return module_requirement();
    case RuleKind::kBayLocation:
      return bay_requirement(event.location);
    case RuleKind::kBayPayload0:
      return bay_requirement(event.payload[0]);
    case RuleKind::kBayPayload4:
      return bay_requirement(event.payload[4]);
    case RuleKind::kInterconnectLocation:
      return interconnect_requirement(event.location);
    case RuleKind::kInterconnectPayload0:
      return interconnect_requirement(event.payload[0]);
    case RuleKind::kNone:
    case RuleKind::kOwnRule:
      break;
  }
  return no_requirement();
}

// 1 when the caller's level and grant meet the requirement; 0 when the level
// is too high or the grant cannot be read; -1 when only the bay test failed.
int level_and_grant(uint32_t max_level, const UserBayAccess& req) {
  PrivilegeLevel level = 0;
  get_current_privilege_level(&level);
  if (level > max_level) return 0;
  UserBayAccess grant;
  if (get_current_user_bay_access(&grant) != 0) return 0;
  return access_has_access(grant, req) ? 1 : -1;
}

// Keeps what says which bay the event is about and whether it is occupied;
// a whole bay is reported as empty rather than as subsumed.
void blank_payload(EmEventRecord* event) {
  uint8_t* p = event->payload;
  uint8_t kept[10];
  std::memcpy(kept, p, sizeof kept);
  std::memset(p, 0, kBlankedArea);
  std::memcpy(p, kept, 5);
  p[8] = kept[8];
  p[9] = kept[9];
  uint8_t presence = kept[5];
  bool whole_bay = ((static_cast<int>(kept[4]) - 1) >> 4 & 15) == 0;
  if (presence == 3 || (presence == 2 && whole_bay)) presence = 0;
  p[5] = presence;
}

// The payload of a user change begins with the user's name.
int user_info_access(const EmEventRecord& event) {
  char named[kNameSize + 1] = {};
  std::memcpy(named, event.payload, kNameSize);
  char caller[kNameSize] = {};
  // A caller whose name cannot be had is nobody's namesake.
  if (get_username(caller, sizeof caller) == 0 && caller[0] != '\0' &&
      std::strncmp(named, caller, kNameSize) == 0)
    return level_and_grant(2, no_requirement()) == 1;
  // Changes to the service accounts reach nobody but root.
  if (user_is_qnm(named) || user_is_zgm(named)) return 0;
  return level_and_grant(0, module_requirement()) == 1;
}

// The display status record travels with these events; its PIN is for the
// callers get_lcdpin answers (Administrators with the module flag) alone.
bool carries_panel_pin(int32_t code) {
  return code == EVENT_LCDPIN || code == EVENT_LCD_BUTTONS_LOCKED;
}

void hide_panel_pin(EmEventRecord* event) {
  if (level_and_grant(PRIVILEGE_ADMINISTRATOR, module_requirement()) == 1) return;
  std::memset(event->payload + offsetof(LcdStatusRecord, pin), 0, sizeof LcdStatusRecord{}.pin);
}

int power_delay_access(EmEventRecord* event) {
  PowerDelayRecord settings;
  std::memcpy(&settings, event->payload, sizeof settings);
  int r = filter_auth_powerdelay_settings(&settings);
  std::memcpy(event->payload, &settings, sizeof settings);
  return r == 0 ? 1 : 0;
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int check_event_access(EmEventRecord* event) {
  if (event == nullptr) return 0;
  if (getuid() == 0 || geteuid() == 0) return 1;
  const Rule& rule = rule_for(event->code);
  if (rule.kind == RuleKind::kOwnRule) {
    if (event->code == kUserInfoChanged) return user_info_access(*event);
    if (event->code == kPowerDelayChanged) return power_delay_access(event);
    return 0;
  }
  int r = level_and_grant(static_cast<uint32_t>(rule.level), requirement_of(*event, rule.kind));
  if (r == 1 && carries_panel_pin(event->code)) hide_panel_pin(event);
  if (r >= 0) return r;
  if (!rule.blank) return 0;
  blank_payload(event);
  return 1;
}

}  // extern "C"
