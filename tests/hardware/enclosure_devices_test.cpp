// Fans, power supplies, sensors and the enclosure-wide summaries: each
// request byte for byte, the records handed over whole, the failure codes,
// the data-collection lock and the sensor kinds' checks.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_access.h"
#include "zor_hardware.h"

namespace {

using namespace enclosure_test;

constexpr int kSensorFailed = 0xCCC30;
constexpr int kPsInfoFailed = 0xCCC32;

struct Devices : EnclosureTest {};

// One read: what it sends, the record it hands back, what a failure gives.
struct ReadCase {
  const char* what;
  std::function<int(void*)> call;
  uint32_t code;
  std::vector<uint8_t> payload;
  size_t size;
  int failure;  // 0: the daemon's status is passed through
};

TEST_F(Devices, ReadsByteForByte) {
  const ReadCase cases[] = {
      {"get_fan_info", [](void* b) { return get_fan_info(3, b); }, 16, {3}, 176, 0xCCC38},
      {"get_cooling_info", [](void* b) { return get_cooling_info(b); }, 33, {1}, 20, 0},
      {"get_zone_info", [](void* b) { return get_zone_info(2, b); }, 35, {2}, 28, 0},
      {"get_ps_info", [](void* b) { return get_ps_info(2, b); }, 49, {2}, 192, kPsInfoFailed},
      {"get_ps_status", [](void* b) { return get_ps_status(6, b); }, 48, {6}, 24, 0xCCC33},
      {"get_ps_measurements",
       [](void* b) { return get_ps_measurements(static_cast<PowerSupplyMeasurementRecord*>(b)); },
       50, {}, 88, 0xCCC34},
      {"get_ps_ceilings", [](void* b) { return get_ps_ceilings(b); }, 57, {}, 4, 0xCCC34},
      {"get_ps_data_col_mode", [](void* b) { return get_ps_data_col_mode(b); }, 53, {}, 4,
       kPsInfoFailed},
      {"get_eb_info", [](void* b) { return get_eb_info(b); }, 60, {}, 3, 0xCCCD3},
      {"get_blade_domain_info", [](void* b) { return get_blade_domain_info(b); }, 115, {}, 1280,
       0xCCC2E},
      {"get_thermal_info", [](void* b) { return get_thermal_info(1, b); }, 32, {1, 4}, 12,
       kSensorFailed},
      {"get_enclosure_power_summary", [](void* b) { return get_enclosure_power_summary(b); }, 114,
       {0}, 1000, 0},
      {"get_enclosure_input_power_summary",
       [](void* b) { return get_enclosure_input_power_summary(b); }, 118, {0}, 172, 0},
  };
  module_status(EM_ROLE_ACTIVE, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    auto record = pattern(c.size, static_cast<uint8_t>(c.code));
    answer("/dev/enc_req", c.code, record);
    std::vector<uint8_t> out(c.size + 8, 0xEE);
    ASSERT_EQ(c.call(out.data()), 0);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.size), record);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + c.size, out.end()),
              std::vector<uint8_t>(8, 0xEE));
    auto req = sent("/dev/enc_req", c.code);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].payload, c.payload);

    // A failed request: its code, and the caller's buffer as it was (the
    // thermal read clears its 12 bytes first).
    fail("/dev/enc_req", c.code, 0x123);
    std::vector<uint8_t> kept(c.size, 0xEE);
    EXPECT_EQ(c.call(kept.data()), c.failure != 0 ? c.failure : 0x123);
    if (c.code != 32) EXPECT_EQ(kept, std::vector<uint8_t>(c.size, 0xEE));
  }
}

TEST_F(Devices, BayNumbersCheckedFirst) {
  // 10 fans (zones 1-4), 6 power supplies, 8 trays, 16 device bays, 2 modules.
  uint8_t buf[4096];
  struct Case {
    const char* what;
    std::function<int()> call;
  } cases[] = {
      {"fan 0", [&] { return get_fan_info(0, buf); }},
      {"fan 11", [&] { return get_fan_info(11, buf); }},
      {"zone 5", [&] { return get_zone_info(5, buf); }},
      {"supply 7", [&] { return get_ps_info(7, buf); }},
      {"supply status 0", [&] { return get_ps_status(0, buf); }},
      {"tray sensor 9", [&] { return get_thermal_info_ex(SENSOR_KIND_INTERCONNECT, 9, buf); }},
      {"blade sensor 49", [&] { return get_thermal_info_ex(SENSOR_KIND_BLADE, 49, buf); }},
      {"module sensor 3", [&] { return get_thermal_info_ex(SENSOR_KIND_KREL, 3, buf); }},
      {"flat sensor 0", [&] { return get_thermal_info(0, buf); }},
      {"blade thermal 0", [&] { return get_blade_all_thermal_info(0, buf); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), kBadBay) << c.what;
  EXPECT_TRUE(all_sent().empty());
}

TEST_F(Devices, FanSpeed) {
  struct Case {
    uint32_t fan, speed;
    int rc;
  } cases[] = {{3, 2999, -1},  {3, 18001, -1},  {17, 5000, kBadBay},
               {0, 0, 0},      {3, 3000, 0},    {10, 18000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fan) + " " + std::to_string(c.speed));
    clear();
    EXPECT_EQ(set_fan_rpm(c.fan, c.speed), c.rc);
    auto cmd = sent("/dev/enc_cmd", 36);
    ASSERT_EQ(cmd.size(), c.rc == 0 ? 1u : 0u);
    if (c.rc == 0) EXPECT_EQ(cmd[0].payload, words({c.fan, c.speed}));
  }
  daemon.on("/dev/enc_cmd", 36, testbed::Reply::header_only(9));
  EXPECT_EQ(set_fan_rpm(1, 5000), 9);  // the daemon's status
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] { return set_fan_rpm(1, 5000) == kInsufficient ? 0 : 1; }),
            0);
}

TEST_F(Devices, CollectedDataUnderTheDaemonsLock) {
  auto one = pattern(4032, 1), two = pattern(4032, 2);
  daemon.on("/dev/enc_req", 55, [&](const testbed::Frame& f) {
    return testbed::Reply::with(0, f.payload == std::vector<uint8_t>{1} ? one : two);
  });
  std::vector<uint8_t> out(8064);
  ASSERT_EQ(get_ps_col_data(out.data()), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4032), one);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4032, out.end()), two);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"/dev/enc_req 58", "/dev/enc_req 55",
                                                  "/dev/enc_req 55", "/dev/enc_req 59"}));
  auto data = sent("/dev/enc_req", 55);
  EXPECT_EQ(data[0].payload, std::vector<uint8_t>{1});
  EXPECT_EQ(data[1].payload, std::vector<uint8_t>{2});

  // The first supply fails: no second request, the lock still released.
  clear();
  fail("/dev/enc_req", 55);
  std::vector<uint8_t> kept(8064, 0xEE);
  EXPECT_EQ(get_ps_col_data(kept.data()), kPsInfoFailed);
  EXPECT_EQ(kept, std::vector<uint8_t>(8064, 0xEE));
  EXPECT_EQ(sequence(), (std::vector<std::string>{"/dev/enc_req 58", "/dev/enc_req 55",
                                                  "/dev/enc_req 59"}));

  // The lock cannot be taken: nothing else is sent.
  clear();
  fail("/dev/enc_req", 58);
  EXPECT_EQ(get_ps_col_data(kept.data()), kPsInfoFailed);
  EXPECT_EQ(get_ps_col_data_24(kept.data()), kPsInfoFailed);
  uint32_t mode = 1;
  EXPECT_EQ(set_ps_data_col_mode(&mode), kPsInfoFailed);
  EXPECT_EQ(sequence(), (std::vector<std::string>(3, "/dev/enc_req 58")));
}

TEST_F(Devices, CollectedDataOfTwentyFourHours) {
  auto head = pattern(20, 9), one = pattern(4032, 1), two = pattern(4032, 2);
  answer("/dev/enc_req", 52, head);
  daemon.on("/dev/enc_req", 56, [&](const testbed::Frame& f) {
    return testbed::Reply::with(0, f.payload == std::vector<uint8_t>{1} ? one : two);
  });
  std::vector<uint8_t> out(8084);
  ASSERT_EQ(get_ps_col_data_24(out.data()), 0);
  std::vector<uint8_t> want = head;
  want.insert(want.end(), one.begin(), one.end());
  want.insert(want.end(), two.begin(), two.end());
  EXPECT_EQ(out, want);
  EXPECT_EQ(sequence(),
            (std::vector<std::string>{"/dev/enc_req 58", "/dev/enc_req 52", "/dev/enc_req 56",
                                      "/dev/enc_req 56", "/dev/enc_req 59"}));

  clear();
  fail("/dev/enc_req", 52);
  EXPECT_EQ(get_ps_col_data_24(out.data()), kPsInfoFailed);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"/dev/enc_req 58", "/dev/enc_req 52",
                                                  "/dev/enc_req 59"}));
}

TEST_F(Devices, DataCollectionModeCommand) {
  uint32_t mode = 0x01020304;
  ASSERT_EQ(set_ps_data_col_mode(&mode), 0);
  // The daemon reads its nodes in its own order: the command shows on its
  // node, the lock's take and release around it on theirs.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"/dev/enc_req 58", "/dev/enc_req 59",
                                                  "/dev/enc_cmd 54"}));
  EXPECT_EQ(sent("/dev/enc_cmd", 54)[0].payload, words({mode}));
  clear();
  unlink(root.path("/dev/enc_cmd").c_str());
  EXPECT_EQ(set_ps_data_col_mode(&mode), kPsInfoFailed);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"/dev/enc_req 58", "/dev/enc_req 59"}));
}

TEST_F(Devices, FlatSensorNumbers) {
  module_status(EM_ROLE_ACTIVE, true);
  tray_presence(3);
  blade_presence(3);
  struct Case {
    uint32_t flat;
    std::vector<uint8_t> payload;  // [index][kind]
  } cases[] = {
      {1, {1, 4}},   // the enclosure
      {2, {1, 3}},   // module 1: this one
      {3, {1, 3}},   // module 2: the daemon answers for this module
      {4, {1, 1}},   // device bay 1
      {51, {48, 1}}, {52, {1, 2}},  // tray 1
      {59, {8, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flat);
    clear();
    std::vector<uint8_t> out(12, 0xEE);
    // Bay 48 is 16B: every side bay counts on a 16-bay enclosure.
    ASSERT_EQ(get_thermal_info(c.flat, out.data()), 0);
    auto req = sent("/dev/enc_req", 32);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].payload, c.payload);
  }
  const int sensor[] = {1, 2, 3, 4, 51, 52, 59};
  const int index[] = {1, 1, 2, 1, 48, 1, 8};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(sensor_index(sensor[i]), index[i]) << sensor[i];
}

TEST_F(Devices, SensorKindChecks) {
  uint8_t out[12];
  // Presence of the tray and blade behind a sensor.
  tray_presence(2);
  EXPECT_EQ(get_thermal_info_ex(SENSOR_KIND_INTERCONNECT, 4, out), 0xCCCB4);
  EXPECT_EQ(sent("/dev/enc_req", 69).back().payload, std::vector<uint8_t>{4});
  blade_presence(2);
  EXPECT_EQ(get_thermal_info_ex(SENSOR_KIND_BLADE, 7, out), 0xCCCB5);
  // The other module's sensor needs a partner.
  module_status(EM_ROLE_ACTIVE, false);
  EXPECT_EQ(get_thermal_info_ex(SENSOR_KIND_KREL, 2, out), 0xCCC94);
  EXPECT_EQ(get_thermal_info_ex(SENSOR_KIND_KREL, 1, out), 0);
  // Kinds no check covers are refused rather than sent unauthorized.
  for (int kind : {0, 5, -1, 255}) EXPECT_EQ(get_thermal_info_ex(kind, 1, out), -1) << kind;
  EXPECT_EQ(sent("/dev/enc_req", 32).size(), 1u);

  // A User needs the tray's or bay's rights for its sensor.
  tray_presence(3);
  blade_presence(3);
  grant_to(kUser, grant(false, 0x02, 0x0004));  // tray 2, bay 3
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              uint8_t b[12];
              if (get_thermal_info_ex(SENSOR_KIND_INTERCONNECT, 2, b) != 0) return 1;
              if (get_thermal_info_ex(SENSOR_KIND_INTERCONNECT, 3, b) != kInsufficient) return 2;
              if (get_thermal_info_ex(SENSOR_KIND_BLADE, 3, b) != 0) return 3;
              if (get_thermal_info_ex(SENSOR_KIND_BLADE, 4, b) != kInsufficient) return 4;
              if (get_thermal_info_ex(SENSOR_KIND_ENCLOSURE, 1, b) != 0) return 5;
              return 0;
            }),
            0);
  EXPECT_EQ(testbed::as_user(4321, 3, [] {
              uint8_t b[12];
              return get_thermal_info_ex(SENSOR_KIND_ENCLOSURE, 1, b) == kInsufficient ? 0 : 1;
            }),
            0);
}

// A refused thermal read leaves its record cleared, whether the daemon or
// the caller's rights refused it; a caller without rights reads no zone.
TEST_F(Devices, RefusedReadsClearTheThermalRecordAndAskNothing) {
  module_status(EM_ROLE_ACTIVE, false);
  fail("/dev/enc_req", 32, 0x123);
  std::vector<uint8_t> record(12, 0xEE);
  EXPECT_EQ(get_thermal_info(1, record.data()), kSensorFailed);
  EXPECT_EQ(record, std::vector<uint8_t>(12, 0));
  clear();
  answer("/dev/enc_req", 35, pattern(28, 35));
  EXPECT_EQ(testbed::as_user(4321, 3, [] {
              uint8_t thermal[12], zone[28];
              std::memset(thermal, 0xEE, sizeof thermal);
              std::memset(zone, 0xEE, sizeof zone);
              if (get_thermal_info(1, thermal) != kInsufficient) return 1;
              for (uint8_t b : thermal)
                if (b != 0) return 2;
              if (get_zone_info(2, zone) != kInsufficient) return 3;
              for (uint8_t b : zone)
                if (b != 0xEE) return 4;
              return 0;
            }),
            0);
  EXPECT_TRUE(sent("/dev/enc_req", 32).empty());
  EXPECT_TRUE(sent("/dev/enc_req", 35).empty());
}

TEST_F(Devices, BladeThermalRecordOnTheBaysNode) {
  auto record = pattern(3783, 5);
  answer("/dev/bay_req_", 34, record);
  std::vector<uint8_t> out(3783);
  ASSERT_EQ(get_blade_all_thermal_info(5, out.data()), 0);
  EXPECT_EQ(out, record);
  auto req = sent("/dev/bay_req_", 34);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].node, "/dev/bay_req_5");
  EXPECT_EQ(req[0].payload, std::vector<uint8_t>{5});
  struct Case {
    int32_t status;
    int rc;
  } cases[] = {{0xCCC40, 0xCCC40}, {0xCCCFF, 0xCCCFF}, {5, kSensorFailed},
               {0xCCD00, kSensorFailed}, {-3, -3}};
  for (const auto& c : cases) {
    fail("/dev/bay_req_", 34, c.status);
    EXPECT_EQ(get_blade_all_thermal_info(5, out.data()), c.rc) << c.status;
  }
  daemon.stop();
  EXPECT_EQ(get_blade_all_thermal_info(5, out.data()), -1);
}

TEST_F(Devices, LocationNames) {
  const char* names[] = {"System",      "System",    "IO Board",
                         "CPU",         "Memory",    "Storage",
                         "Removable Media", "Power Supply", "Ambient",
                         "Enclosure",   "BridgeBoard", "??",
                         "Backplane",   "Interconnect Module", "Blade Bay",
                         "??",          "Fan Exhaust", "Krel"};
  for (uint32_t i = 0; i < 18; ++i) EXPECT_STREQ(locale_string(i), names[i]) << i;
  EXPECT_STREQ(locale_string(18), "??");
  EXPECT_STREQ(locale_string(0xFFFFFFFF), "??");
}

TEST_F(Devices, PowerSummariesOnTheActiveModuleOnly) {
  uint8_t out[1000];
  module_status(EM_ROLE_STANDBY, true);
  EXPECT_EQ(get_enclosure_power_summary(out), kStandby);
  EXPECT_EQ(get_enclosure_input_power_summary(out), kStandby);
  EXPECT_TRUE(sent("/dev/enc_req", 114).empty());
  EXPECT_TRUE(sent("/dev/enc_req", 118).empty());

  // The summary wants an Administrator with module rights; the input summary
  // no one in particular.
  module_status(EM_ROLE_ACTIVE, false);
  grant_to(kAdmin, grant(false));
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] {
              uint8_t b[1000];
              if (get_enclosure_power_summary(b) != kInsufficient) return 1;
              return get_enclosure_input_power_summary(b);
            }),
            0);
}

TEST_F(Devices, I2cTransfer) {
  auto reply = pattern(115, 40);
  answer("/dev/enc_cmd", 592, reply);
  const uint8_t data[2] = {0xAB, 0xCD};
  uint8_t got[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(em_i2c(7, "fru-eeprom", data, 2, got, 3), 0);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 3),
            std::vector<uint8_t>(reply.begin() + 17, reply.begin() + 20));
  EXPECT_EQ(got[3], 0xEE);
  auto cmd = sent("/dev/enc_cmd", 592);
  ASSERT_EQ(cmd.size(), 1u);
  std::vector<uint8_t> want(115, 0);
  want[0] = 7;
  std::memcpy(want.data() + 1, "fru-eeprom", 10);
  want[17] = 0xAB;
  want[18] = 0xCD;
  want[113] = 2;
  want[114] = 3;
  EXPECT_EQ(cmd[0].payload, want);

  // No target: "0"; a long one is cut to 15 characters.
  ASSERT_EQ(em_i2c(1, nullptr, nullptr, 0, got, 1), 0);
  ASSERT_EQ(em_i2c(1, "abcdefghijklmnopqrst", data, 1, nullptr, 0), 0);
  cmd = sent("/dev/enc_cmd", 592);
  ASSERT_EQ(cmd.size(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmd[1].payload.data() + 1)), "0");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmd[2].payload.data() + 1)),
            "abcdefghijklmno");

  clear();
  uint8_t big[97] = {};
  struct Case {
    const char* what;
    std::function<int()> call;
  } refused[] = {
      {"both lengths 0", [&] { return em_i2c(1, "t", data, 0, got, 0); }},
      {"write 97", [&] { return em_i2c(1, "t", big, 97, got, 1); }},
      {"read 97", [&] { return em_i2c(1, "t", data, 1, big, 97); }},
      {"write without data", [&] { return em_i2c(1, "t", nullptr, 2, got, 1); }},
      {"read without buffer", [&] { return em_i2c(1, "t", data, 1, nullptr, 2); }},
  };
  for (const auto& c : refused) EXPECT_EQ(c.call(), -1) << c.what;
  EXPECT_TRUE(all_sent().empty());

  fail("/dev/enc_cmd", 592, 0x77);
  std::memset(got, 0xEE, sizeof got);
  EXPECT_EQ(em_i2c(1, "t", data, 1, got, 2), 0x77);
  EXPECT_EQ(got[0], 0xEE);
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] {
              uint8_t b[1];
              return em_i2c(1, "t", nullptr, 0, b, 1) == kInsufficient ? 0 : 1;
            }),
            0);
}

TEST_F(Devices, Efuse) {
  ASSERT_EQ(dlt_set_efuse(5, 6, 7), 0);
  ASSERT_EQ(dlt_set_efuse(5, 6, 0), 0);
  auto cmd = sent("/dev/enc_cmd", 593);
  ASSERT_EQ(cmd.size(), 2u);
  EXPECT_EQ(cmd[0].payload, words({1, 5, 6}));
  EXPECT_EQ(cmd[1].payload, words({0, 5, 6}));
  daemon.on("/dev/enc_cmd", 593, testbed::Reply::header_only(3));
  EXPECT_EQ(dlt_set_efuse(1, 2, 3), -1);
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] { return dlt_set_efuse(1, 2, 3) == kInsufficient ? 0 : 1; }),
            0);
}

TEST_F(Devices, RequestWrappers) {
  uint8_t out[176];
  answer("/dev/enc_req", 16, pattern(176));
  EXPECT_EQ(fan_request(4, 16, out, sizeof out), 0);
  answer("/dev/enc_req", 48, pattern(24));
  EXPECT_EQ(ps_request(5, 48, out, 24), 0);
  answer("/dev/enc_req", 32, pattern(12));
  EXPECT_EQ(sensor_request(SENSOR_KIND_BLADE, 9, 32, out, 12), 0);
  EXPECT_EQ(sent("/dev/enc_req", 16)[0].payload, std::vector<uint8_t>{4});
  EXPECT_EQ(sent("/dev/enc_req", 48)[0].payload, std::vector<uint8_t>{5});
  EXPECT_EQ(sent("/dev/enc_req", 32)[0].payload, (std::vector<uint8_t>{9, 1}));
  // A reply of another size is no success.
  EXPECT_EQ(fan_request(4, 16, out, 100), -6);
}

}  // namespace
