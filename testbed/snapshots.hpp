// The enclosure daemon's System V side: the two read-only snapshots it
// publishes, and the semaphore set and shared segment that other programs of
// the module create under fixed keys. Use only inside a test (each test runs
// in its own IPC namespace); anywhere else the constructor ends the program.
#pragma once

#include <cstdint>

#include "include/zor_core.h"
#include "include/zor_maintenance.h"
#include "testbed/root.hpp"

namespace testbed {

// Bay counts of the enclosure information record (bytes 8 to 13).
struct EnclosureCounts {
  uint8_t blades = 16;
  uint8_t fans = 10;
  uint8_t power_supplies = 6;
  uint8_t thermal_sensors = 1;
  uint8_t interconnects = 8;
  uint8_t modules = 2;

  // The two enclosure sizes: 16 device bays or 8.
  static EnclosureCounts for_bays(int blade_bays);
};

class Snapshots {
 public:
  // Creates the root's ftok files and fills the records for a 16-bay
  // enclosure whose module in bay 1 is active without a partner; nothing is
  // published until publish().
  explicit Snapshots(const Root& root);
  ~Snapshots();  // removes every System V object it created
  Snapshots(const Snapshots&) = delete;
  Snapshots& operator=(const Snapshots&) = delete;

  // The snapshot contents exactly as they will be published; tests may edit
  // any byte.
  EncSharedCache enc{};
  EmSharedCache em{};

  // Fills the bay counts of the enclosure information record.
  void set_counts(const EnclosureCounts& counts);
  // Fills the module snapshot: this module's bay and role, and whether a
  // partner is present (its status record, the redundant bytes).
  void set_modules(int own_bay, uint8_t own_role, bool partner_present,
                   uint8_t partner_role = EM_ROLE_STANDBY);
  // The status and information records of a module bay in the snapshot
  // (this module's slots when the bay equals em.emId).
  ModuleStatusRecord& status(int bay);
  uint8_t* info(int bay);
  // Serial speed field of an information record (big-endian u32 at 268).
  static void set_info_baud(uint8_t* info, uint32_t baud);
  static uint32_t info_baud(const uint8_t* info);

  // Creates the segments when missing and writes the contents into them.
  void publish();
  void publish_enc();
  void publish_em();
  // Removes a snapshot segment, as before the daemon has started.
  void remove_enc();
  void remove_em();
  // Segment ids, -1 while not published.
  int enc_id() const { return enc_id_; }
  int em_id() const { return em_id_; }

  // The module's ten-semaphore set under SYSTEMV_SEM_KEY, each value set to
  // `value` (1: free); its id.
  int create_semaphores(uint16_t value = 1);
  // The 16384-byte segment under SYSTEMV_SHM_KEY; its id.
  int create_shared_segment();

 private:
  int write_segment(const char* logical, const void* data, size_t size, int& id);
  void remove_segment(int& id);

  const Root& root_;
  int enc_id_ = -1;
  int em_id_ = -1;
  int sem_id_ = -1;
  int shm_id_ = -1;
};

}  // namespace testbed
