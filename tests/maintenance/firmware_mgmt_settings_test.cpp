// Enclosure firmware-management settings: the 332-byte record, the two ways
// of writing the file, the switch and the lock with their refusals, the
// policies, the schedule, the image URL and the bays in progress, checked
// on the file, the commits, the events and the logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/maintenance/firmware_mgmt_fixture.hpp"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace {

using namespace fwmgmt_test;

// Changes the firmware-management settings through their setters and checks four results side by
// side: the text of the settings file, the runs of the flash commit tool, the change events and
// the two logs. A test writes the file it needs, calls a setter and compares the whole file with
// the expected text, so a stray change to another key shows up too. Refused calls must leave the
// file as it was. Commits and events add up within a test. Cases that depend on the board type run
// in a child process, because the type is kept after its first read.
struct FirmwareMgmtSettingsTest : FirmwareMgmtTest {};

TEST_F(FirmwareMgmtSettingsTest, RecordFieldByField) {
  // The values go into the file as decimal, hexadecimal or quoted text and come back at fixed
  // offsets. Numbers of four bytes are read in big-endian order.
  root.write("/etc/firmwaremgmt.conf",
             "fwManagementEnabled=1\nisoUrl=http://192.0.2.8/fw/img.iso\nupdatePolicy=2\n"
             "powerPolicy=1\nfwManualMode=3\nmanualPolicyFrontBays0=0x10003\n"
             "manualPolicyFrontBays1=0x5\nmanualPolicyIoBays=0x81\nmanualPolicyMisc=0x2\n"
             "updateDate=2000000000\nserverBaysInProgress0=0xFFFFFFFF\nserverBaysInProgress1=0x1\n"
             "dvdStatus=4\nforceDowngrade=1\nefmLocked=1\nmaxBladeBoot=6\nefm_debug=7\n"
             "dvdName=\"Firmware Disc Z\"\ndvdVersion=\"9.10\"\nkrelVersion=\"4.20\"\n"
             "dvdLastMountedAt=4242\n");
  FirmwareMgmtSettings s = record();
  EXPECT_EQ(be32_at(s, 0), 1u);
  // The field holds 128 characters and the closing zero, which ends at 133; the next number starts
  // on the four-byte boundary at 136.
  EXPECT_EQ(text_at(s, 4, 129), "http://192.0.2.8/fw/img.iso");
  EXPECT_EQ(be32_at(s, 136), 2u);
  EXPECT_EQ(byte_at(s, 140), 3);
  EXPECT_EQ(be32_at(s, 144), 0x10003u);
  EXPECT_EQ(be32_at(s, 148), 5u);
  EXPECT_EQ(byte_at(s, 152), 0x81);
  EXPECT_EQ(byte_at(s, 153), 2);
  EXPECT_EQ(be32_at(s, 156), 2000000000u);
  EXPECT_EQ(byte_at(s, 160), 4);
  // The top bit is in use here. A signed 32-bit parse would stop at 0x7FFFFFFF and lose bay 32 of
  // the mask.
  EXPECT_EQ(be32_at(s, 164), 0xFFFFFFFFu);
  EXPECT_EQ(be32_at(s, 168), 1u);
  EXPECT_EQ(be32_at(s, 176), 1u);
  EXPECT_EQ(be32_at(s, 180), 1u);
  EXPECT_EQ(be32_at(s, 184), 6u);
  EXPECT_EQ(be32_at(s, 188), 7u);
  EXPECT_EQ(be32_at(s, 192), 1u);
  // The caller's pid has no key in the file and is filled in for image status events, so a plain
  // read gives 0.
  EXPECT_EQ(be32_at(s, 196), 0u);
  EXPECT_EQ(text_at(s, 200, 32), "9.10");
  EXPECT_EQ(text_at(s, 232, 64), "Firmware Disc Z");
  EXPECT_EQ(text_at(s, 296, 32), "4.20");
  EXPECT_EQ(be32_at(s, 328), 4242u);

  // Absent keys read as 0 and empty; an unreadable file as -1.
  root.write("/etc/firmwaremgmt.conf", "isoUrl=x\n");
  s = record();
  EXPECT_EQ(be32_at(s, 0), 0u);
  EXPECT_EQ(text_at(s, 232, 64), "");
  // A missing key is fine but a missing file is not: without it the read fails instead of
  // returning a zeroed record.
  std::remove(root.path("/etc/firmwaremgmt.conf").c_str());
  EXPECT_EQ(firmware_mgmt_get_settings_noauth(&s), -1);
  EXPECT_EQ(firmware_mgmt_get_settings_noauth(nullptr), -1);
}

TEST_F(FirmwareMgmtSettingsTest, CommitRunsTheFlashToolAndAnnounces) {
  conf("isoUrl", "http://192.0.2.8/a.iso");
  EXPECT_EQ(commit_firmware_mgmt_changes(), 0);
  auto envput = root.calls("envput");
  ASSERT_EQ(envput.size(), 1u);
  // The comparison starts at the second argument, as the first is the tool's own name.
  EXPECT_EQ(std::vector<std::string>(envput[0].argv.begin() + 1, envput[0].argv.end()),
            std::vector<std::string>{"-F"});
  auto ev = changes();
  ASSERT_EQ(ev.size(), 1u);
  ASSERT_EQ(ev[0].payload.size(), 332u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ev[0].payload.data()) + 4),
            "http://192.0.2.8/a.iso");
  // Exit code 3 comes back unchanged in its shell form, 3 << 8 = 768, so callers cannot compare it
  // with the plain exit code.
  root.script("envput", "", 3);
  EXPECT_EQ(commit_firmware_mgmt_changes(), 3 << 8);  // the shell's status
}

TEST_F(FirmwareMgmtSettingsTest, SwitchingOnAndOff) {
  // The first six rows break one rule each: no change of state, no URL, an unsupported board, or a
  // bay in progress while switching off. The last two change the state and return 0.
  struct {
    const char* what;
    const char* enabled;
    const char* url;
    const char* board;
    uint32_t in_progress;
    int32_t on;
    int rc;
  } cases[] = {
      {"on twice", "1", "http://192.0.2.8/a.iso", "2", 0, 1, 0xCCD1E},
      {"off twice", "0", "", "2", 0, 0, 0xCCD1F},
      {"no URL", "0", "", "2", 0, 1, 0xCCD92},
      {"board 0", "0", "http://192.0.2.8/a.iso", "0", 0, 1, 0xCCD9D},
      {"board 1", "0", "http://192.0.2.8/a.iso", "1", 0, 1, 0xCCD9D},
      {"bay in progress", "1", "http://192.0.2.8/a.iso", "2", 0x4, 0, kRunning},
      {"on", "0", "http://192.0.2.8/a.iso", "2", 0, 1, 0},
      {"off", "1", "http://192.0.2.8/a.iso", "2", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to the base text for each row, so that no row depends on what an earlier one wrote.
    root.write("/etc/firmwaremgmt.conf", kConf);
    conf("fwManagementEnabled", c.enabled);
    conf("isoUrl", c.url);
    char words[16];
    // The mask is stored in hexadecimal with its prefix: 0x4 marks bay 3.
    std::snprintf(words, sizeof words, "0x%X", c.in_progress);
    conf("serverBaysInProgress0", words);
    root.write("/etc/gpio_states", std::string("KRELBOARDTYPE=") + c.board + "\n");
    std::string before = conf_text();
    size_t commits = root.calls("envput").size();
    // The board type is read once per process.
    EXPECT_EQ(testbed::in_child([&] { return firmware_mgmt_set_enabled(c.on) == c.rc ? 0 : 1; }), 0);
    if (c.rc != 0) {
      // A refusal must come before the first write: neither the file nor the flash is touched.
      EXPECT_EQ(conf_text(), before);
      EXPECT_EQ(root.calls("envput").size(), commits);
      continue;
    }
    EXPECT_EQ(conf_text(), with(before, "fwManagementEnabled", c.on ? "1" : "0"));
    EXPECT_EQ(root.calls("envput").size(), commits + 1);
    std::string line = std::string("Enclosure Firmware Management is ") +
                       (c.on ? "enabled" : "disabled") + ".\n";
    EXPECT_TRUE(has(logged(), line));
    // module_log cuts the line end off, so it is dropped from the expected text as well.
    EXPECT_EQ(module_log().back(), line.substr(0, line.size() - 1));
  }
  // Just the two successful rows announce a change.
  EXPECT_EQ(changes().size(), 2u);
}

TEST_F(FirmwareMgmtSettingsTest, LockingAndUnlocking) {
  conf("fwManagementEnabled", "1");
  // Bay 5 reports an update through its status record, while the settings file names no bay in
  // progress. The lock has to look at the bays themselves.
  updating(5);
  EXPECT_EQ(firmware_mgmt_lock_efm(1), kRunning);
  // Locking also switches the feature off, so a refusal halfway could leave it off. The unchanged
  // file shows that the check comes first.
  EXPECT_EQ(conf_text(), with(kConf, "fwManagementEnabled", "1"));
  EXPECT_TRUE(events_of(4).empty());

  updating(5, false);
  logged();
  EXPECT_EQ(firmware_mgmt_lock_efm(1), 0);
  // Both keys change in the one call: a locked feature is also a disabled one.
  EXPECT_EQ(conf_text(), with(with(kConf, "fwManagementEnabled", "0"), "efmLocked", "1"));
  auto enc = events_of(4);
  ASSERT_EQ(enc.size(), 1u);
  EXPECT_EQ(enc[0].payload.size(), 700u);
  auto lines = logged();
  EXPECT_TRUE(has(lines, "Enclosure Firmware Management is disabled.\n"));
  EXPECT_TRUE(has(lines, "Enclosure Firmware Management is locked.\n"));
  // The lock line goes to the system log, so the last module line is still the one about switching
  // off.
  EXPECT_EQ(module_log().back(), "Enclosure Firmware Management is disabled.");

  EXPECT_EQ(firmware_mgmt_lock_efm(0), 0);
  // Unlocking does not switch the feature on again; that stays a separate step.
  EXPECT_EQ(conf_text(), with(kConf, "efmLocked", "0"));
  EXPECT_TRUE(has(logged(), "Enclosure Firmware Management is unlocked.\n"));
  EXPECT_EQ(events_of(4).size(), 2u);

}

TEST_F(FirmwareMgmtSettingsTest, BoardTypes) {
  // The board type is read once per process: each case in a child that has
  // not read it yet.
  conf("efmLocked", "1");
  root.write("/etc/gpio_states", "KRELBOARDTYPE=1\n");
  // On this board even unlocking is refused, and the file keeps efmLocked=1, although the support
  // check below answers 1 for the same board.
  EXPECT_EQ(testbed::in_child([] { return firmware_mgmt_lock_efm(0) == 0xCCD9D ? 0 : 1; }), 0);
  EXPECT_EQ(conf_text(), with(kConf, "efmLocked", "1"));
  EXPECT_EQ(testbed::in_child([] { return hardware_supports_fw_mgmt(); }), 1);
  EXPECT_EQ(testbed::in_child([] { return is_skyvane_or_megrath_present_active(); }), 1);
  // The board type may also be written in hexadecimal.
  root.write("/etc/gpio_states", "KRELBOARDTYPE=0x3\n");
  EXPECT_EQ(testbed::in_child([] { return hardware_supports_fw_mgmt(); }), 0);
  // Without a partner module the partner's board is not asked for.
  EXPECT_EQ(is_skyvane_or_megrath_present_standby(), 0);
}

TEST_F(FirmwareMgmtSettingsTest, StringKeysAndWholeLines) {
  // A string key is written only where its line exists, and an unchanged
  // value neither commits nor announces; its log line is written anyway.
  root.write("/etc/firmwaremgmt.conf", "fwManagementEnabled=0\n");
  // The policy has no line to replace, so nothing is stored, yet the call returns 0. A caller
  // cannot tell this from a stored value.
  EXPECT_EQ(firmware_mgmt_set_policy(2), 0);
  EXPECT_EQ(conf_text(), "fwManagementEnabled=0\n");
  EXPECT_TRUE(root.calls("envput").empty());
  EXPECT_EQ(module_log().back(), "Enclosure Firmware Management policy set to auto update.");

  // A whole line is appended when absent, and always counts as a change.
  EXPECT_EQ(firmware_mgmt_set_force_downgrade(1), 0);
  // The second call writes the same line, but still commits and announces, hence two of both
  // below.
  EXPECT_EQ(firmware_mgmt_set_force_downgrade(1), 0);
  EXPECT_EQ(conf_text(), "fwManagementEnabled=0\nforceDowngrade=1\n");
  EXPECT_EQ(root.calls("envput").size(), 2u);
  EXPECT_EQ(changes().size(), 2u);
  EXPECT_EQ(module_log().back(), "Force downgrade option enabled.");

  // Lines without commit or event.
  EXPECT_EQ(firmware_mgmt_set_mode(5), 0);
  EXPECT_EQ(firmware_mgmt_set_efm_debug(-1), 0);
  EXPECT_EQ(firmware_mgmt_set_max_blade_boot(8), 0);
  EXPECT_EQ(conf_text(), "fwManagementEnabled=0\nforceDowngrade=1\nfwManualMode=5\nefm_debug=-1\n"
                         "maxBladeBoot=8\n");
  EXPECT_EQ(root.calls("envput").size(), 2u);
  EXPECT_EQ(module_log().back(), "Setting maximum blades to boot at 8.");
}

TEST_F(FirmwareMgmtSettingsTest, PolicyDigitsAndNames) {
  // The policies are stored as a single character, so 27 becomes "2". The log name is chosen from
  // the full value, which has no name, so the line ends in "set to ." and does not say auto
  // update.
  struct {
    int (*set)(int32_t);
    const char* key;
    int32_t value;
    const char* stored;
    const char* line;
  } cases[] = {
      {firmware_mgmt_set_policy, "updatePolicy", 1, "1",
       "Enclosure Firmware Management policy set to auto discover."},
      {firmware_mgmt_set_policy, "updatePolicy", 0, "0",
       "Enclosure Firmware Management policy set to manual."},
      {firmware_mgmt_set_policy, "updatePolicy", 27, "2",
       "Enclosure Firmware Management policy set to ."},
      {firmware_mgmt_set_poweroff_policy, "powerPolicy", 2, "2",
       "Enclosure Firmware Management power off policy changed to FORCE."},
      {firmware_mgmt_set_poweroff_policy, "powerPolicy", 1, "1",
       "Enclosure Firmware Management power off policy changed to POWEROFF."},
      {firmware_mgmt_set_poweroff_policy, "powerPolicy", 0, "0",
       "Enclosure Firmware Management power off policy changed to OFF."},
      {firmware_mgmt_set_poweroff_policy, "powerPolicy", 5, "5",
       "Enclosure Firmware Management power off policy changed to ."},
  };
  for (const auto& c : cases) {
    // Taken anew for each row: the expected text is the previous state with this one key changed.
    std::string before = conf_text();
    EXPECT_EQ(c.set(c.value), 0) << c.line;
    EXPECT_EQ(conf_text(), with(before, c.key, c.stored)) << c.line;
    EXPECT_EQ(module_log().back(), c.line);
  }
}

TEST_F(FirmwareMgmtSettingsTest, ManualBays) {
  // The two words cover the front bays, followed by one byte for the interconnect bays and one for
  // the rest. They are written in hexadecimal without leading zeros, so 0x0F becomes 0xF.
  FirmwareMgmtBays bays{{0x10001u, 0x8000u}, 0x0F, 0x03, {}};
  EXPECT_EQ(firmware_mgmt_set_policy_manual(&bays), 0);
  std::string all = with(with(with(with(kConf, "manualPolicyFrontBays0", "0x10001"),
                                   "manualPolicyFrontBays1", "0x8000"),
                              "manualPolicyIoBays", "0xF"),
                         "manualPolicyMisc", "0x3");
  EXPECT_EQ(conf_text(), all);
  // Four keys are written, but the change is announced once.
  EXPECT_EQ(changes().size(), 1u);

  // Each narrower setter must take its own part of the mask. The misc value 0x01 here is taken by
  // neither, and the final 0x2 comes from the Krel call.
  FirmwareMgmtBays other{{0x2u, 0x0u}, 0x80, 0x01, {}};
  EXPECT_EQ(firmware_mgmt_set_policy_manual_blade(&other), 0);
  EXPECT_EQ(module_log().back(),
            "Enclosure Firmware Management server bays to include have been changed.");
  EXPECT_EQ(firmware_mgmt_set_policy_manual_interconnect(&other), 0);
  EXPECT_EQ(module_log().back(),
            "Enclosure Firmware Management interconnect bays to include have been changed.");
  EXPECT_EQ(firmware_mgmt_set_policy_manual_krel(2), 0);
  EXPECT_EQ(module_log().back(),
            "Enclosure Firmware Management Krel bays to include have been changed.");
  EXPECT_EQ(conf_text(), with(with(with(with(all, "manualPolicyFrontBays0", "0x2"),
                                        "manualPolicyFrontBays1", "0x0"),
                                   "manualPolicyIoBays", "0x80"),
                              "manualPolicyMisc", "0x2"));
  // One event from the full call and one from each of the three narrower ones.
  EXPECT_EQ(changes().size(), 4u);
  EXPECT_EQ(firmware_mgmt_set_policy_manual(nullptr), -1);
}

TEST_F(FirmwareMgmtSettingsTest, BaysInProgressAndTheirStatus) {
  // Bay n is bit (n - 1) % 32 of word (n - 1) / 32: 17 gives bit 16 of word 0, which is 0x10000,
  // and 33 gives bit 0 of word 1.
  EXPECT_EQ(firmware_mgmt_set_blade_in_progress(17, 1), 0);  // side A of bay 1: bit 16
  EXPECT_EQ(firmware_mgmt_set_blade_in_progress(33, 1), 0);  // side B of bay 1: word 1 bit 0
  EXPECT_EQ(conf_text(), with(with(kConf, "serverBaysInProgress0", "0x10000"),
                              "serverBaysInProgress1", "0x1"));
  // The lock around the change of the file must be gone again, or the next change could not take
  // it.
  EXPECT_FALSE(root.exists("/ramdisk/conf_fw_mgmt.lock"));
  // Clearing one bay keeps the others: word 0 returns to 0x0 while side B of bay 1 stays marked in
  // word 1.
  EXPECT_EQ(firmware_mgmt_set_blade_in_progress(17, 0), 0);
  EXPECT_EQ(conf_text(), with(kConf, "serverBaysInProgress1", "0x1"));

  // Status 1 marks the bay and tells the daemon; a bay being updated is refused.
  EXPECT_EQ(firmware_mgmt_set_blade_status(3, 1), 0);
  EXPECT_EQ(conf_text(), with(with(kConf, "serverBaysInProgress0", "0x4"),
                              "serverBaysInProgress1", "0x1"));
  updating(3);
  EXPECT_EQ(firmware_mgmt_is_blade_in_maintenance(3), kRunning);
  EXPECT_EQ(firmware_mgmt_set_blade_status(3, 1), kRunning);
  // Status 0 is accepted while the bay still reports an update; otherwise its mark could not be
  // taken off.
  EXPECT_EQ(firmware_mgmt_set_blade_status(3, 0), 0);
  EXPECT_EQ(conf_text(), with(kConf, "serverBaysInProgress1", "0x1"));
  auto sent308 = sent("/dev/bay_cmd_3", 308);
  // Two frames for three calls: the refused one sent nothing to the bay.
  ASSERT_EQ(sent308.size(), 2u);
  EXPECT_EQ(sent308[0].payload, std::vector<uint8_t>{1});
  EXPECT_EQ(sent308[1].payload, std::vector<uint8_t>{0});
  updating(4, false);
  EXPECT_EQ(firmware_mgmt_is_blade_in_maintenance(4), 0);
  // Bays count from 1, so 0 is refused before a bit is worked out from it.
  EXPECT_EQ(firmware_mgmt_set_blade_in_progress(0, 1), enclosure_test::kBadBay);
}

TEST_F(FirmwareMgmtSettingsTest, ScheduleDates) {
  // The expected seconds below hold for UTC, and the conversion follows the process's time zone.
  setenv("TZ", "UTC", 1);
  tzset();
  char out[32];
  // A value the function does not give, so that the results below must have been written by it.
  uint32_t disabled = 9;
  EXPECT_EQ(firmware_mgmt_check_date(nullptr, "10:00", out, sizeof out, &disabled), 0xCCD78);
  EXPECT_EQ(firmware_mgmt_check_date("2030-01-01", "10:00", out, 0, &disabled), 0xCCD78);
  EXPECT_EQ(firmware_mgmt_check_date("2030-01-01", "10:00", out, sizeof out, nullptr), 0xCCD78);
  // Three outcomes for an accepted date: 1 for an empty one, 2 for a date of zeros, whose time is
  // ignored, and 0 for a real schedule. 2038-01-01 00:00 UTC is 2145916800, so the last accepted
  // minute is 60 less, 2145916740. Dates out of range and texts that do not parse have separate
  // codes.
  struct {
    const char* date;
    const char* time;
    int rc;
    uint32_t disabled;
    const char* out;
  } cases[] = {
      {"", "", 0, 1, "0"},
      {"0000-00-00", "17:45", 0, 2, "0"},
      {"2037-12-31", "23:59", 0, 0, "2145916740"},
      {"2038-01-01", "00:00", 0xCCD62, 0, nullptr},
      {"2001-01-01", "00:00", 0xCCD62, 0, nullptr},
      {"2030-13-01", "00:00", 0xCCC24, 0, nullptr},
      {"2030-01-01", "noon", 0xCCC24, 0, nullptr},
  };
  for (const auto& c : cases) {
    std::strcpy(out, "x");
    EXPECT_EQ(firmware_mgmt_check_date(c.date, c.time, out, sizeof out, &disabled), c.rc) << c.date;
    EXPECT_EQ(disabled, c.disabled) << c.date;
    if (c.out != nullptr) EXPECT_STREQ(out, c.out) << c.date;
  }

  EXPECT_EQ(firmware_mgmt_set_date("2037-12-31", "23:59"), 0xCCD91);  // feature off
  conf("fwManagementEnabled", "1");
  EXPECT_EQ(firmware_mgmt_set_date("2037-12-31", "23:59"), 0);
  EXPECT_EQ(conf_text(), with(with(kConf, "fwManagementEnabled", "1"), "updateDate", "2145916740"));
  EXPECT_EQ(module_log().back(),
            "Firmware management scheduled update time set to 2037-12-31 23:59");
  size_t lines = module_log().size();
  // The date of zeros clears the schedule without looking at the time, so 99:99 is no error here.
  // The key returns to 0.
  EXPECT_EQ(firmware_mgmt_set_date("0000-00-00", "99:99"), 0);
  EXPECT_EQ(conf_text(), with(kConf, "fwManagementEnabled", "1"));
  EXPECT_EQ(module_log().size(), lines);  // no line for a cleared date
  // An empty date stores the same 0, but unlike the date of zeros it writes a log line.
  EXPECT_EQ(firmware_mgmt_set_date("", ""), 0);
  EXPECT_EQ(module_log().back(), "Firmware management scheduled update disabled.");
}

TEST_F(FirmwareMgmtSettingsTest, IsoUrlChecksAndClearing) {
  // The refusals tell apart an unknown scheme, a malformed host, a usb path that climbs out of its
  // folder, and a line break. The last would otherwise add a second settings line and switch the
  // feature on.
  struct {
    const char* url;
    int rc;
  } refused[] = {
      {"ftp://192.0.2.8/a.iso", 0xCCCA2},
      {"file:///ramdisk/a.iso", 0xCCCA2},
      {"http://bad_host/a.iso", kMountFailed},
      {"http:///a.iso", kMountFailed},
      {"https://[2001:db8::1/a.iso", kMountFailed},
      {"usb://../../etc/shadow", 0xCCD2A},
      {"http://192.0.2.8/a.iso\nfwManagementEnabled=1", 0xCCC18},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(firmware_mgmt_set_iso_url(c.url), c.rc) << c.url;
    // The whole text is compared, so a refused URL must not leave even a part behind.
    EXPECT_EQ(conf_text(), kConf) << c.url;
  }
  // 17 + 120 + 4 = 141 characters, more than the 128 that the record's URL field can hold.
  std::string long_url = "http://192.0.2.8/" + std::string(120, 'a') + ".iso";
  EXPECT_EQ(firmware_mgmt_set_iso_url(long_url.c_str()), 0xCCC1A);

  // With the feature off the image is not mounted: the URL is kept and committed.
  EXPECT_EQ(firmware_mgmt_set_iso_url("http://fw.example.test:8080/img.iso"), 0);
  EXPECT_EQ(conf_text(), with(kConf, "isoUrl", "http://fw.example.test:8080/img.iso"));
  EXPECT_EQ(module_log().back(),
            "Enclosure Firmware Management URL set to http://fw.example.test:8080/img.iso.");
  // Setting the same URL again succeeds but does not commit, so the count stays at 1.
  EXPECT_EQ(firmware_mgmt_set_iso_url("http://fw.example.test:8080/img.iso"), 0);  // the same
  EXPECT_EQ(root.calls("envput").size(), 1u);

  // "none" clears, refused while the feature is on; the clearing is announced.
  conf("fwManagementEnabled", "1");
  EXPECT_EQ(firmware_mgmt_set_iso_url("none"), 0xCCE16);
  conf("fwManagementEnabled", "0");
  // The word is matched without regard to case. It empties the key and is not stored as text.
  EXPECT_EQ(firmware_mgmt_set_iso_url("None"), 0);
  EXPECT_EQ(conf_text(), kConf);
  EXPECT_EQ(module_log().back(), "Enclosure Firmware Management URL cleared.");
  auto status = events_of(kIsoStatus);
  // The one status event comes from the clearing; storing a URL with the feature off sent none.
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].payload.size(), 332u);

  // No change while a bay is being updated.
  conf("serverBaysInProgress1", "0x2");
  EXPECT_EQ(firmware_mgmt_set_iso_url("http://192.0.2.8/b.iso"), 0xCCD99);
}

TEST_F(FirmwareMgmtSettingsTest, IsoUrlIsMountedOnceToCheckIt) {
  root.mkdir("/ramdisk/CA");  // root's certificate folder, as the module keeps it
  conf("fwManagementEnabled", "1");
  conf("isoUrl", "http://192.0.2.8/old.iso");
  EXPECT_EQ(firmware_mgmt_set_iso_url("https://[2001:db8::8]:8443/fw/new.iso"), 0);
  auto mounts = root.calls("mount-firmware-mgmt");
  ASSERT_EQ(mounts.size(), 1u);
  // An https URL also hands the certificate folder to the tool, while an http URL is passed alone.
  EXPECT_EQ(mounts[0].argv,
            (std::vector<std::string>{"/usr/sbin/mount-firmware-mgmt", "https://[2001:db8::8]:8443/fw/new.iso",
                                      "--capath", root.path("/ramdisk/CA")}));
  // The mount serves as a test, so the image must be unmounted again before the URL is kept.
  EXPECT_EQ(root.calls("umount-firmware-mgmt").size(), 1u);
  EXPECT_EQ(root.calls("envput").size(), 1u);
  EXPECT_NE(conf_text().find("isoUrl=https://[2001:db8::8]:8443/fw/new.iso\n"), std::string::npos);

  // An image that does not mount leaves the old URL in place.
  root.script("mount-firmware-mgmt", "", 1);
  EXPECT_EQ(firmware_mgmt_set_iso_url("http://192.0.2.9/bad.iso"), kMountFailed);
  EXPECT_NE(conf_text().find("isoUrl=https://[2001:db8::8]:8443/fw/new.iso\n"), std::string::npos);
  EXPECT_EQ(root.calls("envput").size(), 1u);
  // The log line names the new URL although it was not kept, so the log alone does not tell which
  // URL is in use.
  EXPECT_EQ(module_log().back(), "Enclosure Firmware Management URL set to http://192.0.2.9/bad.iso.");
}

TEST_F(FirmwareMgmtSettingsTest, EmptyBays) {
  // Bays are absent unless given their own answer, which is done here for bay 7.
  blade_presence(BLADE_PRESENCE_ABSENT);
  answer("/dev/bay_req_7", 273, {BLADE_PRESENCE_PRESENT});
  // 0x1 is bay 1 alone and 0x41 adds bit 6, which is bay 7. The present bay 7 must not count for
  // the first set, as it is not part of it.
  BaySet without{{0x1u, 0x0u}}, with_seven{{0x41u, 0x0u}};
  EXPECT_EQ(bays_are_empty(&without), 1);
  EXPECT_EQ(bays_are_empty(&with_seven), 0);
}

TEST_F(FirmwareMgmtSettingsTest, Levels) {
  conf("isoUrl", "http://192.0.2.8/a.iso");
  FirmwareMgmtSettings s;
  FirmwareMgmtBays bays{};
  // The number at the end of a row is the access level that goes with the call: 2 for reading the
  // settings, 0 for the calls that change them.
  expect_levels({
      {"get settings", [&] { return firmware_mgmt_get_settings(&s); }, 2},
      {"set policy", [] { return firmware_mgmt_set_policy(1); }, 0},
      {"set enabled", [] { return firmware_mgmt_set_enabled(1); }, 0},
      {"lock", [] { return firmware_mgmt_lock_efm(1); }, 0},
      {"manual", [&] { return firmware_mgmt_set_policy_manual(&bays); }, 0},
      {"date", [] { return firmware_mgmt_set_date("", ""); }, 0},
      {"url", [] { return firmware_mgmt_set_iso_url(""); }, 0},
  });
}

}  // namespace
