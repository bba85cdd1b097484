// The module's media device array as the daemon answers request 112.
#pragma once

#include <cstdint>
#include <vector>

#include "zor_hardware.h"

namespace tests {

// One entry: device index (0 empty), type (1 DVD, 2 USB key), device and
// media presence (3 present).
struct MediaDevice {
  uint8_t index, type, presence, media;
};

inline std::vector<uint8_t> media_device_array(int bay, const std::vector<MediaDevice>& devices) {
  std::vector<uint8_t> out(EM_MEDIA_DEVICE_ARRAY_SIZE, 0);
  for (size_t i = 0; i < devices.size() && i < EM_MEDIA_DEVICES; ++i) {
    uint8_t* e = out.data() + i * EM_MEDIA_DEVICE_ENTRY_SIZE;
    e[0] = static_cast<uint8_t>(bay);
    e[1] = devices[i].index;
    e[2] = devices[i].type;
    e[24] = devices[i].presence;
    e[25] = devices[i].media;
  }
  return out;
}

}  // namespace tests
