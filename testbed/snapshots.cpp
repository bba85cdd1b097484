/*
 * Fills two snapshot buffers, enc and em, and copies them into System V shared memory whose keys
 * come from files in the test's root. The setters touch the buffers alone, so readers of a segment
 * see a change after the next publish call and not before. An id is -1 until its segment or
 * semaphore set exists, and the destructor removes what the ids name. The root is held by
 * reference and must outlive every publish.
 */
#include "testbed/snapshots.hpp"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/own_namespaces.hpp"

namespace testbed {

namespace {

// Byte offsets inside the records the fixture fills.
constexpr size_t kInfoCounts = 8;      // enclosure information: six u8 counts
constexpr size_t kModInfoBay = 4;      // module information: bay number
constexpr size_t kModInfoPair = 5;     // 2 this module, 3 the partner
constexpr size_t kModInfoHere = 6;     // youarehere
constexpr size_t kModInfoBaud = 268;   // big-endian u32

// Reads errno, so call it directly after the call that failed.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("testbed::Snapshots: " + what + ": " + strerror(errno));
}

}  // namespace

// Any value but 8 gives the 16-bay defaults; for 8, power supplies, thermal sensors and modules
// keep theirs (6, 1 and 2).
EnclosureCounts EnclosureCounts::for_bays(int blade_bays) {
  EnclosureCounts c;
  if (blade_bays == 8) {
    c.blades = 8;
    c.fans = 6;
    c.interconnects = 4;
  }
  return c;
}

Snapshots::Snapshots(const Root& root) : root_(root) {
  // The keys are the module's own: never create or remove this machine's.
  support::require_own_namespaces();
  // ftok works only on an existing file and uses its identity, not its content, so empty files
  // will do.
  root_.write(ENC_SHARED_CACHE_PATH, "");
  root_.write(EM_SHARED_CACHE_PATH, "");
  set_counts(EnclosureCounts{});
  set_modules(1, EM_ROLE_ACTIVE, false);
}

Snapshots::~Snapshots() {
  remove_segment(enc_id_);
  remove_segment(em_id_);
  remove_segment(shm_id_);
  if (sem_id_ >= 0) semctl(sem_id_, 0, IPC_RMID);
}

void Snapshots::set_counts(const EnclosureCounts& c) {
  // The array order is the record's byte order: an 8-bay enclosure puts 8, 6, 6, 1, 4, 2 in bytes
  // 8 to 13.
  const uint8_t counts[6] = {c.blades,         c.fans,          c.power_supplies,
                             c.thermal_sensors, c.interconnects, c.modules};
  memcpy(enc.encInfo + kInfoCounts, counts, sizeof counts);
}

void Snapshots::set_modules(int own_bay, uint8_t own_role, bool partner_present,
                            uint8_t partner_role) {
  // Set first, because status() and info() choose between the local and the other slot by
  // comparing the bay with emId.
  em.emId = static_cast<uint32_t>(own_bay);
  const int other_bay = own_bay == 1 ? 2 : 1;
  const uint8_t redundant = partner_present ? 3 : EM_NOT_REDUNDANT;

  ModuleStatusRecord& own = status(own_bay);
  own = ModuleStatusRecord{};
  own.number = static_cast<uint8_t>(own_bay);
  own.presence = EM_PRESENCE_PRESENT;
  own.role = own_role;
  own.redundant = redundant;
  snprintf(own.emName, sizeof own.emName, "Krel-%d", own_bay);

  ModuleStatusRecord& other = status(other_bay);
  other = ModuleStatusRecord{};
  other.number = static_cast<uint8_t>(other_bay);
  other.presence = partner_present ? EM_PRESENCE_PRESENT : EM_PRESENCE_ABSENT;
  other.role = partner_present ? partner_role : 0;
  other.redundant = redundant;
  if (partner_present) snprintf(other.emName, sizeof other.emName, "Krel-%d", other_bay);

  // Unlike the status records, these are not cleared first: bytes a test edited elsewhere in them
  // survive this call.
  for (int bay : {own_bay, other_bay}) {
    uint8_t* rec = info(bay);
    rec[kModInfoBay] = static_cast<uint8_t>(bay);
    rec[kModInfoPair] = bay == own_bay ? 2 : 3;
    rec[kModInfoHere] = bay == own_bay ? 1 : 0;
    // A speed no module of the test sets, so a copy that kept it shows.
    set_info_baud(rec, 57600);
  }
}

ModuleStatusRecord& Snapshots::status(int bay) {
  uint8_t* slot = static_cast<uint32_t>(bay) == em.emId ? em.localStatus : em.otherStatus;
  static_assert(sizeof em.localStatus == sizeof(ModuleStatusRecord));
  return *reinterpret_cast<ModuleStatusRecord*>(slot);
}

uint8_t* Snapshots::info(int bay) {
  return static_cast<uint32_t>(bay) == em.emId ? em.localInfo : em.otherInfo;
}

void Snapshots::set_info_baud(uint8_t* info, uint32_t baud) {
  // 57600 is 0x0000E100, so bytes 268 to 271 become 00, 00, E1, 00.
  for (int i = 0; i < 4; ++i) info[kModInfoBaud + i] = static_cast<uint8_t>(baud >> (24 - 8 * i));
}

uint32_t Snapshots::info_baud(const uint8_t* info) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | info[kModInfoBaud + i];
  return v;
}

void Snapshots::publish() {
  publish_enc();
  publish_em();
}

void Snapshots::publish_enc() { write_segment(ENC_SHARED_CACHE_PATH, &enc, sizeof enc, enc_id_); }
void Snapshots::publish_em() { write_segment(EM_SHARED_CACHE_PATH, &em, sizeof em, em_id_); }
void Snapshots::remove_enc() { remove_segment(enc_id_); }
void Snapshots::remove_em() { remove_segment(em_id_); }

int Snapshots::write_segment(const char* logical, const void* data, size_t size, int& id) {
  if (!root_.exists(logical)) root_.write(logical, "");
  key_t key = ftok(root_.path(logical).c_str(), 0);
  if (key == -1) fail(std::string("ftok ") + logical);
  // A second publish finds the same key and reuses the segment. The id is stored before attaching,
  // so the destructor removes the segment even if shmat fails.
  id = shmget(key, size, IPC_CREAT | 0644);
  if (id < 0) fail(std::string("shmget ") + logical);
  void* at = shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) fail(std::string("shmat ") + logical);
  memcpy(at, data, size);
  shmdt(at);
  return id;
}

void Snapshots::remove_segment(int& id) {
  if (id >= 0) shmctl(id, IPC_RMID, nullptr);
  // With -1 a second removal, or the destructor after remove_enc(), does nothing.
  id = -1;
}

int Snapshots::create_semaphores(uint16_t value) {
  // An existing set is taken over and its values overwritten below; SETALL reads one value per
  // semaphore, so the array must match the set's size.
  sem_id_ = semget(SYSTEMV_SEM_KEY, SYSTEMV_SEM_COUNT, IPC_CREAT | 0666);
  if (sem_id_ < 0) fail("semget");
  unsigned short values[SYSTEMV_SEM_COUNT];
  for (auto& v : values) v = value;
  if (semctl(sem_id_, 0, SETALL, values) != 0) fail("semctl SETALL");
  return sem_id_;
}

int Snapshots::create_shared_segment() {
  shm_id_ = shmget(SYSTEMV_SHM_KEY, SYSTEMV_SHM_SIZE, IPC_CREAT | 0666);
  if (shm_id_ < 0) fail("shmget 0x0A0A5554");
  return shm_id_;
}

}  // namespace testbed
