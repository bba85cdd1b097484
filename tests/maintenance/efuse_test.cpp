// The e-fuse reset of both modules: the partner's command goes first, and a
// failed one leaves this module running.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_maintenance.h"

// The test program takes the library's one-way commands: the e-fuse reset
// of the bay named here fails, every other command goes to the library.
namespace {
int failing_bay = 0;
std::vector<std::pair<int, uint32_t>> resets;
}  // namespace

extern "C" __attribute__((visibility("default"))) int enc_command(int code, const void* payload,
                                                                  int length) {
  if ((code == 120 || code == 121) && length == 4) {
    uint32_t bay;
    std::memcpy(&bay, payload, sizeof bay);
    resets.emplace_back(code, bay);
    if (static_cast<int>(bay) == failing_bay) return -1;
  }
  using Real = int (*)(int, const void*, int);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "enc_command"));
  return real(code, payload, length);
}

namespace {

using namespace enclosure_test;

struct Efuse : EnclosureTest {
  testbed::SyslogReader log{root};
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, true);
    answer("/dev/enc_req", 122, {0});
    resets.clear();
  }
};

TEST_F(Efuse, PartnerFirstAndAFailureStopsThere) {
  failing_bay = 2;
  EXPECT_EQ(reset_krel_efuse(-1), -1);
  EXPECT_EQ(resets, (std::vector<std::pair<int, uint32_t>>{{120, 2}}));
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{
                "The Krel in bay 2 has been reset via e-fuse by user at the Pelora Display"});
  failing_bay = 0;
  resets.clear();
  EXPECT_EQ(reset_krel_efuse(-1), 0);
  EXPECT_EQ(resets, (std::vector<std::pair<int, uint32_t>>{{120, 2}, {120, 1}}));
}

}  // namespace
