// Which management module this is, whether a partner is present, and in
// which role a module is. No authorization: the authorization itself and the
// local-or-partner rule stand on these.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/codes.hpp"
#include "include/zor_core.h"
#include "include/zor_maintenance.h"

namespace zor {
namespace {

constexpr int kGetKrelStatusFailed = 0xCCC36;
constexpr int kModuleStatusRequest = 99;
constexpr uint32_t kBoardTypeUnknown = 0xFFFFFFFF;

// Process-wide, filled on first use. Threads filling at once store the same
// value, so atomics are all the exclusion needed.
std::atomic<int> em_id{0};                       // kept once it is 1 or 2
std::atomic<uint32_t> board_type{kBoardTypeUnknown};

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" int get_em_id(void) {
  int id = em_id.load(std::memory_order_acquire);
  if (id == 1 || id == 2) return id;
  uint32_t bay = 0;
  // Kind 63 is this module's own bay whichever bay is asked for.
  id = s_em_request(63, 1, &bay, sizeof bay) == 0 ? static_cast<int>(bay) : 0;
  em_id.store(id, std::memory_order_release);
  return id;
}

extern "C" int get_em_type(void) {
  uint32_t type = board_type.load(std::memory_order_acquire);
  if (type != kBoardTypeUnknown) return static_cast<int>(type);
  char value[17] = "";
  find_tag_in_file("/etc/gpio_states", "KRELBOARDTYPE", value, 16);
  type = static_cast<uint32_t>(atoi(value));
  board_type.store(type, std::memory_order_release);
  return static_cast<int>(type);
}

extern "C" int get_em_status(int bay, ModuleStatusRecord* rec) {
  if (!is_bay_number(bay, 'M')) return kBadBayNumber;
  if (!rec) return -1;
  // Into a copy, so a failed request leaves the caller's record cleared
  // rather than holding part of a reply.
  ModuleStatusRecord reply{};
  int rc = device_request("/dev/enc_req", static_cast<uint8_t>(bay), kModuleStatusRequest, &reply,
                          sizeof reply);
  memset(rec, 0, sizeof *rec);
  if (rc != 0) return kGetKrelStatusFailed;
  *rec = reply;
  return 0;
}

extern "C" int is_redundant(void) {
  ModuleStatusRecord rec;
  if (get_em_status(get_em_id(), &rec) != 0) return 0;
  return rec.redundant != EM_NOT_REDUNDANT;
}

extern "C" int is_active_krel(int bay) {
  ModuleStatusRecord rec;
  if (get_em_status(bay, &rec) != 0) return 0;
  return rec.role != EM_ROLE_STANDBY;
}
