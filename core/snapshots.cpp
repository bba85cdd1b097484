// Reads of the enclosure daemon's two shared-memory snapshots. They cost no
// request on the channel, which is why the per-operation checks (bay counts,
// this module's bay and role) read them here.
#include <fcntl.h>
#include <sys/shm.h>
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "include/zor_core.h"
#include "include/zor_hardware.h"

namespace zor {
namespace {


// Where one record of a snapshot lies.
struct Slot {
  int kind;
  size_t offset;
  size_t size;
};

constexpr Slot kEncSlots[] = {
    {1, offsetof(EncSharedCache, encStatus), sizeof(EncSharedCache::encStatus)},
    {2, offsetof(EncSharedCache, encInfo), sizeof(EncSharedCache::encInfo)},
    {3, offsetof(EncSharedCache, encRecord3), sizeof(EncSharedCache::encRecord3)},
};

// Module records: this module's slot, then the other module's.
struct ModuleSlot {
  int kind;
  size_t own;
  size_t other;
  size_t size;
};

constexpr ModuleSlot kEmSlots[] = {
    {63, offsetof(EmSharedCache, emId), offsetof(EmSharedCache, emId), sizeof(uint32_t)},
    {99, offsetof(EmSharedCache, localStatus), offsetof(EmSharedCache, otherStatus), 72},
    {100, offsetof(EmSharedCache, localInfo), offsetof(EmSharedCache, otherInfo), 336},
};

// The serial speed of a module information record: a big-endian u32.
constexpr size_t kInfoBaudOffset = 268;

// A snapshot segment: its id is looked up until found and then kept for the
// process. Concurrent first lookups store the same id.
class Snapshot {
 public:
  constexpr Snapshot(const char* path, size_t size) : path_(path), size_(size) {}

  // Attaches read-only for one copy; nothing is copied when that fails.
  template <typename Copy>
  int read(Copy&& copy) {
    int id = id_.load(std::memory_order_acquire);
    if (id < 0) {
      if (!daemon_segment(id)) return -1;
      id_.store(id, std::memory_order_release);
    }
    void* at = nullptr;
    if (get_shared_mem(id, 0, &at) != 0) return -1;
    copy(static_cast<const uint8_t*>(at));
    release_shared_mem(at);
    return 0;
  }

 private:
  // The key file lies where any user can make names, and a key names
  // whatever segment has it: only the key of root's own file counts (taken
  // from the file opened, as ftok takes it from the name), and only a
  // segment root made.
  bool daemon_segment(int& id) const {
    Fd key_file(open_shared(host_path(path_), O_RDONLY, 0, SharedOwner::root_alone));
    struct stat st;
    if (key_file.get() < 0 || fstat(key_file.get(), &st) != 0) return false;
    const key_t key = static_cast<key_t>((st.st_ino & 0xffff) | ((st.st_dev & 0xff) << 16));
    id = shmget(key, size_, 0);
    struct shmid_ds ds;
    return id >= 0 && shmctl(id, IPC_STAT, &ds) == 0 && ds.shm_perm.cuid == 0 &&
           ds.shm_perm.uid == 0;
  }

  const char* path_;
  size_t size_;
  std::atomic<int> id_{-1};
};

Snapshot enc_snapshot{ENC_SHARED_CACHE_PATH, sizeof(EncSharedCache)};
Snapshot em_snapshot{EM_SHARED_CACHE_PATH, sizeof(EmSharedCache)};

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" int s_enc_request(int kind, void* buffer, size_t size) {
  const Slot* slot = nullptr;
  for (const Slot& s : kEncSlots)
    if (s.kind == kind) slot = &s;
  if (!slot || !buffer || size != slot->size) return -1;
  return enc_snapshot.read(
      [&](const uint8_t* seg) { memcpy(buffer, seg + slot->offset, slot->size); });
}

extern "C" int s_em_request(int kind, int bay, void* buffer, size_t size) {
  const ModuleSlot* slot = nullptr;
  for (const ModuleSlot& s : kEmSlots)
    if (s.kind == kind) slot = &s;
  if (!slot || !buffer || size != slot->size) return -1;
  if (bay != 1 && bay != 2) return kBadBayNumber;
  int rc = em_snapshot.read([&](const uint8_t* seg) {
    uint32_t own_bay;
    memcpy(&own_bay, seg + offsetof(EmSharedCache, emId), sizeof own_bay);
    size_t offset = static_cast<uint32_t>(bay) == own_bay ? slot->own : slot->other;
    memcpy(buffer, seg + offset, slot->size);
  });
  if (rc != 0 || kind != 100) return rc;
  // Either module's record carries this module's own console speed; the
  // reader leaves 9600 when the setting is missing or invalid.
  uint32_t baud = 9600;
  if (get_krel_baudrate_info(&baud) != 0) baud = 9600;
  put_be32(static_cast<uint8_t*>(buffer) + kInfoBaudOffset, baud);
  return 0;
}
