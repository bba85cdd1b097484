// Enclosure firmware-management image and logs: the mount by root and the
// request of other callers, the URL's host replaced by its address, the
// image checks and version information, the manual selection of bays, the
// pacing, the log tree under /ramdisk/fw_mgmt and its saving to flash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/maintenance/firmware_mgmt_fixture.hpp"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace {

using namespace fwmgmt_test;

struct FirmwareMgmtImageTest : FirmwareMgmtTest {
  void SetUp() override {
    FirmwareMgmtTest::SetUp();
    conf("fwManagementEnabled", "1");
    conf("isoUrl", "http://192.0.2.8/fw/disc.iso");
  }
  // A mounted firmware image as the mount tool leaves it.
  void mounted_image() {
    // The disc's version and name come from this file, while the module firmware's version comes
    // from the Version that follows the Name in content.xml.
    root.write("/ramdisk/fwcd/fs/velmor/swpackages/_fwdvdver.xml",
               "<x><firmware_dvd><version>9.10</version><name>Firmware Disc Z</name>"
               "</firmware_dvd></x>\n");
    root.write("/ramdisk/fwcd/fs/xml/content.xml",
               "<item><Name>Velmor Skarn Krel Firmware</Name>\n<Version>4.20</Version>\n");
    root.write("/ramdisk/fwcd/iso/disc.iso", "image");
  }
  mode_t mode_of(const std::string& logical) const {
    // Zeroed, so a path that lstat cannot find gives mode 0 and fails the comparison. lstat
    // reports a link itself, not its target, and the mask drops the file type bits: a folder's
    // 040755 becomes 0755.
    struct stat st {};
    lstat(root.path(logical).c_str(), &st);
    return st.st_mode & 07777;
  }
};

TEST_F(FirmwareMgmtImageTest, RootMountsAndAnnounces) {
  // The first argument is the caller's pid, which comes back in the status event. The second asks
  // to wait for the outcome.
  EXPECT_EQ(firmware_mgmt_mount_iso(4321, 1), 0);
  auto mounts = root.calls("mount-firmware-mgmt");
  ASSERT_EQ(mounts.size(), 1u);
  EXPECT_EQ(mounts[0].argv,
            (std::vector<std::string>{"/usr/sbin/mount-firmware-mgmt", "http://192.0.2.8/fw/disc.iso"}));
  // The fixture's /proc/uptime reads 4242.17, and the mount time is stored as its whole seconds.
  EXPECT_NE(conf_text().find("\ndvdLastMountedAt=4242\n"), std::string::npos);
  EXPECT_EQ(conf_text().find("dvdStatus=2"), std::string::npos);  // only in the record
  auto status = events_of(kIsoStatus);
  ASSERT_EQ(status.size(), 1u);
  ASSERT_EQ(status[0].payload.size(), 332u);
  // Byte 160 of the 332-byte record is the dvd status: 2 after a mount, 3 after a failed one.
  EXPECT_EQ(status[0].payload[160], 2);
  // The pid sits at offset 196 in big-endian order: 4321 is 0x10E1, so the bytes are 00 00 10 E1.
  EXPECT_EQ(be32_at(*reinterpret_cast<const FirmwareMgmtSettings*>(status[0].payload.data()), 196),
            4321u);

  // Unmounting is not announced; a failed tool gives 3 in the record.
  EXPECT_EQ(firmware_mgmt_umount_iso(4321, 1), 0);
  EXPECT_EQ(root.calls("umount-firmware-mgmt").at(0).argv,
            (std::vector<std::string>{"/usr/sbin/umount-firmware-mgmt", "http://192.0.2.8/fw/disc.iso"}));
  root.script("mount-firmware-mgmt", "", 2);
  EXPECT_EQ(firmware_mgmt_mount_iso(4321, 0), kMountFailed);
  status = events_of(kIsoStatus);
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[1].payload[160], 3);

  // Nothing runs for a URL that cannot be handed on, or with the feature off.
  conf("isoUrl", "'http://192.0.2.8/fw/a b.iso'");
  EXPECT_EQ(firmware_mgmt_mount_iso(4321, 0), kMountFailed);
  // The .invalid domain is reserved and does not resolve, so the mount fails before the tool is
  // started.
  conf("isoUrl", "http://name.invalid/fw/disc.iso");
  EXPECT_EQ(firmware_mgmt_mount_iso(4321, 0), kMountFailed);
  conf("fwManagementEnabled", "0");
  EXPECT_EQ(firmware_mgmt_mount_iso(4321, 0), 0);
  // The two runs are the first mount and the one with exit status 2. The three calls above added
  // none, and the one with the feature off still returned 0.
  EXPECT_EQ(root.calls("mount-firmware-mgmt").size(), 2u);
}

TEST_F(FirmwareMgmtImageTest, OtherCallersAskRoot) {
  using enclosure_test::kAdmin;
  // Without wait: the request event with the pid, nothing run here.
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] { return firmware_mgmt_mount_iso(777, 0); }), 0);
  EXPECT_EQ(testbed::as_user(kAdmin, 0, [] { return firmware_mgmt_umount_iso(777, 1); }), 0);
  auto asked = events_of(4681);
  ASSERT_EQ(asked.size(), 1u);
  // The request carries the pid as a plain native int32, unlike the big-endian pid in the settings
  // record. Event 4681 asks for a mount and 4688 for an unmount.
  EXPECT_EQ(asked[0].payload, enclosure_test::bytes_of(int32_t{777}));
  EXPECT_EQ(events_of(4688).size(), 1u);
  EXPECT_TRUE(root.calls("mount-firmware-mgmt").empty());

  // With wait: answers for other pids are passed over. Root's answers go
  // out as the request arrives, from the daemon's thread: a thread of the
  // test's own would run while the caller's child is forked.
  for (auto [dvd, want] : {std::pair{2, 0}, std::pair{3, 1}}) {
    clear();
    // The handler keeps its own copy of dvd, as a structured binding cannot be captured by plain
    // name before C++20.
    daemon.on("/dev/enc_cmd", 12, [this, dvd = dvd](const testbed::Frame& f) {
      int32_t code = 0;
      // The event code is the second 32-bit word of the frame, so a frame shorter than 8 bytes
      // leaves code at 0 and is ignored.
      if (f.payload.size() >= 8) std::memcpy(&code, f.payload.data() + 4, 4);
      if (code != 4681) return testbed::Reply::no_reply();
      // The answer for pid 555 comes first and reports success. In the round with status 3, a
      // waiter that took it would return 0 instead of the failure meant for 777.
      for (int32_t pid : {555, 777}) {
        std::vector<uint8_t> s(sizeof(FirmwareMgmtSettings), 0);
        s[160] = pid == 777 ? static_cast<uint8_t>(dvd) : 2;
        // Big-endian pid with the two upper bytes left at 0: 777 is 0x0309, so bytes 198 and 199
        // become 3 and 9.
        s[196 + 2] = static_cast<uint8_t>(pid >> 8);
        s[196 + 3] = static_cast<uint8_t>(pid);
        auto record = event_record(kIsoStatus, 0, s);
        daemon.deliver_event(record.data(), record.size());
      }
      return testbed::Reply::no_reply();
    });
    // The result is reduced to 0, 1 or 2, which fits the eight bits of a child's exit status;
    // 0xCCD94 would not.
    int rc = testbed::as_user(kAdmin, 0, [] {
      int r = firmware_mgmt_mount_iso(777, 1);
      return r == 0 ? 0 : r == kMountFailed ? 1 : 2;
    });
    EXPECT_EQ(rc, want) << dvd;
  }
}

TEST_F(FirmwareMgmtImageTest, UrlHostsReplacedByAddresses) {
  char out[129];
  // A numeric host needs no lookup and the URL comes out unchanged, with its port or the brackets
  // of an IPv6 address.
  EXPECT_EQ(get_new_url("http://192.0.2.8:8080/a.iso", out, sizeof out), 0);
  EXPECT_STREQ(out, "http://192.0.2.8:8080/a.iso");
  EXPECT_EQ(get_new_url("https://[2001:db8::8]/a.iso", out, sizeof out), 0);
  EXPECT_STREQ(out, "https://[2001:db8::8]/a.iso");
  EXPECT_EQ(get_new_url("", out, sizeof out), kMountFailed);
  EXPECT_EQ(get_new_url("http://name.invalid/a.iso", out, sizeof out), kMountFailed);
  EXPECT_EQ(get_new_url(nullptr, out, sizeof out), -1);

  // The port must agree with the URL's own, and 0 stands for a URL without one: port 81 in the URL
  // against 8080 is refused. Family 2 is AF_INET and 10 is AF_INET6 on Linux; the latter puts the
  // address in brackets. A null out leaves the buffer unchecked, and "x" means it must be
  // untouched.
  struct {
    const char* url;
    const char* host;
    const char* address;
    int port;
    int family;
    int rc;
    const char* out;
  } cases[] = {
      {"http://fw.example.test:8080/a.iso", "fw.example.test", "192.0.2.8", 8080, 2, 0,
       "http://192.0.2.8:8080/a.iso"},
      {"http://fw.example.test/a.iso", "fw.example.test", "2001:db8::8", 0, 10, 0,
       "http://[2001:db8::8]/a.iso"},
      {"http://fw.example.test/a.iso", "other.example.test", "192.0.2.8", 0, 2, -1, nullptr},
      {"http://fw.example.test:81/a.iso", "fw.example.test", "192.0.2.8", 8080, 2, -1, nullptr},
      // Missing parts and an empty host (which every URL would begin with).
      {nullptr, "fw.example.test", "192.0.2.8", 0, 2, -1, "x"},
      {"http://fw.example.test/a.iso", nullptr, "192.0.2.8", 0, 2, -1, "x"},
      {"http://fw.example.test/a.iso", "fw.example.test", nullptr, 0, 2, -1, "x"},
      {"http:///a.iso", "", "192.0.2.8", 0, 2, -1, "x"},
  };
  for (const auto& c : cases) {
    // A known content before the call shows whether a refused one wrote to the buffer.
    std::strcpy(out, "x");
    EXPECT_EQ(replace_url_name(c.url, c.host, c.address, c.port, out, sizeof out, c.family), c.rc)
        << c.url;
    if (c.out) EXPECT_STREQ(out, c.out);
  }
  // The URL has 9 + 118 = 127 characters. Putting the 9-character address in place of "h" makes
  // 135, more than the 129-byte buffer holds. The call claims 500 bytes, so the refusal has to
  // come from a limit other than the size passed in.
  std::string long_url = "http://h/" + std::string(118, 'a');
  EXPECT_EQ(replace_url_name(long_url.c_str(), "h", "192.0.2.8", 0, out, 500, 2), -1);
  std::strcpy(out, "x");
  EXPECT_EQ(replace_url_name("http://h/a.iso", "h", "192.0.2.8", 0, out, 0, 2), -1);
  EXPECT_STREQ(out, "x");
  EXPECT_EQ(replace_url_name("http://h/a.iso", "h", "192.0.2.8", 0, nullptr, sizeof out, 2), -1);
}

TEST_F(FirmwareMgmtImageTest, ImageChecksAndVersions) {
  EXPECT_EQ(is_valid_fw_disc("http://192.0.2.8/fw/disc.iso"), 0);  // not mounted
  EXPECT_EQ(firmware_mgmt_is_fdt(), 0);
  mounted_image();
  EXPECT_EQ(firmware_mgmt_is_fwdvd(), 1);
  EXPECT_EQ(is_valid_fw_disc("http://192.0.2.8/fw/disc.iso"), 1);
  auto dd = root.calls("dd");
  // One run for two checks: without a mounted image the first check ended before dd. The run reads
  // a single byte of the image file, named after the last part of the URL, to see that it can be
  // read.
  ASSERT_EQ(dd.size(), 1u);
  EXPECT_EQ(dd[0].argv, (std::vector<std::string>{"/bin/dd", "if=" + root.path("/ramdisk/fwcd/iso/disc.iso"),
                                                  "of=/dev/null", "count=1", "bs=1"}));
  EXPECT_EQ(is_valid_fw_disc("http://192.0.2.8/fw/my disc.iso"), 0);
  EXPECT_EQ(is_valid_fw_disc("http://192.0.2.8/fw/disc.img"), 0);
  // With dd failing, the same URL that passed above is now refused.
  root.script("dd", "", 1);
  EXPECT_EQ(is_valid_fw_disc("http://192.0.2.8/fw/disc.iso"), 0);
  // For a caller other than root the answer is 1 without these checks: this URL has no .iso name
  // and dd is still set to fail.
  EXPECT_EQ(testbed::as_user(enclosure_test::kAdmin, 0,
                             [] { return is_valid_fw_disc("http://192.0.2.8/x"); }),
            1);

  char info[128];
  // The 128 bytes hold three fixed fields: disc version at 0, disc name at 32 and module firmware
  // version at 96. Reading a mounted image also stores the three values in the settings file.
  EXPECT_EQ(firmware_mgmt_get_dvd_info(info), 0);
  EXPECT_STREQ(info, "9.10");
  EXPECT_STREQ(info + 32, "Firmware Disc Z");
  EXPECT_STREQ(info + 96, "4.20");
  EXPECT_NE(conf_text().find("dvdVersion=\"9.10\"\ndvdName=\"Firmware Disc Z\"\nkrelVersion=\"4.20\"\n"),
            std::string::npos);
  // Unmounted: the stored values.
  std::filesystem::remove_all(root.path("/ramdisk/fwcd"));
  // Filling with 'x' shows that the fields are cleared as well as ended: the 15-character name
  // stops at byte 47, yet byte 64, still inside the name field, must be 0.
  std::memset(info, 'x', sizeof info);
  EXPECT_EQ(firmware_mgmt_get_dvd_info(info), 0);
  EXPECT_STREQ(info + 32, "Firmware Disc Z");
  EXPECT_EQ(info[64], 0);
  mounted_image();
  // The Version has no Name line before it, so the read fails, although usable values from the
  // earlier read are still in the settings file.
  root.write("/ramdisk/fwcd/fs/xml/content.xml", "<Version>4.20</Version>\n");
  EXPECT_EQ(firmware_mgmt_get_dvd_info(info), -1);
}

TEST_F(FirmwareMgmtImageTest, ModuleImageOnlyAsAPlainFile) {
  uint32_t version = 0;
  char name[128];
  EXPECT_EQ(firmware_mgmt_get_krel_flash_info(&version, name, sizeof name), -1);
  // The smallest image used here: 213 bytes followed by a 14-byte part that carries the version.
  // The major number ends up in the high byte of the result and the minor in the low one, 4 * 256
  // + 20 = 1044.
  std::string image(213 + 14, '\0');
  image[0] = 1;
  image[213] = 1;
  image[213 + 5] = 4;   // major 4
  image[213 + 9] = 20;  // minor 20
  root.write("/ramdisk/fwcd/local/krelupgrade/krel_4_20.bin", image);
  EXPECT_EQ(firmware_mgmt_get_krel_flash_info(&version, name, sizeof name), 0);
  // The name is the path as the module knows it, without the scratch root in front.
  EXPECT_STREQ(name, "/ramdisk/fwcd/local/krelupgrade/krel_4_20.bin");
  EXPECT_EQ(version, 4u * 256 + 20);
  // A link planted in the tree is not handed on to the flash.
  std::filesystem::remove(root.path("/ramdisk/fwcd/local/krelupgrade/krel_4_20.bin"));
  // The link's target has the same valid content, and the plain file is already gone, so being a
  // link is the one thing left to refuse.
  root.write("/etc/other.bin", image);
  symlink(root.path("/etc/other.bin").c_str(),
          root.path("/ramdisk/fwcd/local/krelupgrade/a.bin").c_str());
  EXPECT_EQ(firmware_mgmt_get_krel_flash_info(&version, name, sizeof name), -1);
}

TEST_F(FirmwareMgmtImageTest, ManualSelection) {
  // Bit n of the first word stands for bay n + 1, so 0x3F selects bays 1 to 6. The refusals below
  // come in order: daemon, feature switch, image.
  FirmwareMgmtBays bays{{0x3Fu, 0x0u}, 0, 0, {}};  // bays 1 to 6
  FirmwareMgmtManualResult result;
  EXPECT_EQ(firmware_mgmt_discover_blade_manual(&bays, &result), 0xCCDAF);  // no daemon yet
  root.write("/tmp/fw_mgmtd.pid", "99\n");
  conf("fwManagementEnabled", "0");
  EXPECT_EQ(firmware_mgmt_discover_blade_manual(&bays, &result), 0xCCD91);
  conf("fwManagementEnabled", "1");
  EXPECT_EQ(firmware_mgmt_discover_blade_manual(&bays, &result), kMountFailed);  // no image
  EXPECT_EQ(root.calls("umount-firmware-mgmt").size(), 1u);
  mounted_image();

  auto info = [](uint8_t presence) {
    std::vector<uint8_t> rec(sizeof(BladeInfoRecord), 0);
    rec[5] = presence;
    return rec;
  };
  // An answer for the bare prefix serves the bays that have none of their own. The lines after it
  // then spoil one condition per bay, so that each reason shows up once.
  answer("/dev/bay_req_", 256, blade_status(false));
  answer("/dev/bay_req_", 257, info(BLADE_PRESENCE_PRESENT));
  answer("/dev/bay_req_", 302, enclosure_test::words({7}));
  updating(1);                                                           // reason 1
  answer("/dev/bay_req_2", 257, info(BLADE_PRESENCE_ABSENT));            // reason 2
  // Flag word 3 lacks bit 2 of the default 7, which drops bay 3. Bay 5's 0xF holds the bits of 7
  // and one more, and the bay stays.
  answer("/dev/bay_req_3", 302, enclosure_test::words({3}));             // reason 3
  answer("/dev/bay_req_4", 256, blade_status(false, 1));                 // reason 4
  answer("/dev/bay_req_5", 302, enclosure_test::words({0xF}));           // stays
  EXPECT_EQ(firmware_mgmt_update_blade_manual(&bays, &result), 0);
  ASSERT_EQ(result.count, 4u);
  uint32_t want[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(result.bays[i].bay, want[i][0]);
    EXPECT_EQ(result.bays[i].reason, want[i][1]);
  }
  auto update = events_of(4674);
  ASSERT_EQ(update.size(), 1u);
  // Of 0x3F the bits of bays 1 to 4 (0x0F) are taken away, which leaves 0x30. The result lists the
  // dropped bays, the event the remaining ones.
  EXPECT_EQ(update[0].payload, enclosure_test::words({0x30, 0, 0}));  // bays 5 and 6 remain

  // Powered-on servers stay under another power policy; a failed flag read ends it.
  conf("powerPolicy", "2");
  EXPECT_EQ(firmware_mgmt_discover_blade_manual(&bays, &result), 0);
  EXPECT_EQ(result.count, 3u);
  EXPECT_EQ(events_of(4673).size(), 1u);
  // The daemon's error 9 becomes the result itself, not a reason for bay 6, and the image must
  // still be unmounted on this way out.
  fail("/dev/bay_req_6", 302, 9);
  size_t unmounts = root.calls("umount-firmware-mgmt").size();
  EXPECT_EQ(firmware_mgmt_discover_blade_manual(&bays, &result), 9);
  EXPECT_EQ(root.calls("umount-firmware-mgmt").size(), unmounts + 1);
}

TEST_F(FirmwareMgmtImageTest, SupportedBladesWaitForTheirType) {
  auto info = [](uint8_t type, uint8_t hw_class) {
    BladeInfoRecord rec{};
    rec.presence = BLADE_PRESENCE_PRESENT;
    rec.bladeType = type;
    rec.hardwareClass = hw_class;
    return enclosure_test::bytes_of(rec);
  };
  // Both the type and the hardware class decide: type 2 passes with class 0 and fails with 1 or 6,
  // and type 3 fails even with class 0.
  struct {
    uint8_t type, hw_class;
    int supported;
  } cases[] = {{2, 0, 1}, {2, 1, 0}, {2, 6, 0}, {3, 0, 0}};
  for (const auto& c : cases) {
    answer("/dev/bay_req_2", 257, info(c.type, c.hw_class));
    EXPECT_EQ(is_supported_blade(2), c.supported) << int(c.type) << " " << int(c.hw_class);
  }
  // Type 0 means the blade is not identified yet, so the call waits for an information event (272)
  // for that bay.
  answer("/dev/bay_req_2", 257, info(0, 0));
  std::thread later([&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // An event delivered before the listener has registered would be lost, so the thread waits for
    // the registration. The five-second limit ends the loop if none comes.
    while (daemon.registrations().empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Bay 3's record comes first and has an unsupported class. Taking it for bay 2 would give 0
    // instead of 1.
    for (int32_t bay : {3, 2}) {
      auto record = event_record(272, bay, info(2, bay == 2 ? 0 : 1));
      daemon.deliver_event(record.data(), record.size());
    }
  });
  EXPECT_EQ(is_supported_blade(2), 1);
  // The thread uses this function's locals by reference, and destroying a thread that is still
  // joinable would end the program.
  later.join();
}

TEST_F(FirmwareMgmtImageTest, PacingByLoadAndMemory) {
  // Equal bounds leave no room for chance, so the pause is exactly 7 seconds, recorded as 7000
  // milliseconds.
  EXPECT_EQ(random_delay(0, nullptr, 7, 7), 7u);
  EXPECT_EQ(root.pauses(), (std::vector<long long>{7000}));
  for (int i = 0; i < 20; ++i) {
    // The upper bound comes before the lower one and is itself excluded: 30 and 10 give 10 to 29.
    // A text, when given, goes to the bay's log.
    uint32_t s = random_delay(3, "waiting", 30, 10);
    EXPECT_GE(s, 10u);
    EXPECT_LT(s, 30u);
  }
  EXPECT_NE(root.read("/ramdisk/fw_mgmt/blade3/log").find("waiting\n"), std::string::npos);

  root.write("/proc/meminfo", "MemTotal: 262144 kB\nMemFree: 65536 kB\n");
  // A one-minute load under the low limit of 1.0 is enough, whatever the others say. Otherwise the
  // three loads must stay under 6.0: 2.00 5.00 5.50 passes, while 6.50 in the last place does not.
  struct {
    const char* loads;
    int answer;
  } cases[] = {{"0.50 9.00 9.00 1/1 1\n", 1}, {"2.00 5.00 5.50 1/1 1\n", 1},
               {"7.00 1.00 1.00 1/1 1\n", 0}, {"2.00 1.00 6.50 1/1 1\n", 0}};
  for (const auto& c : cases) {
    root.write("/proc/loadavg", c.loads);
    EXPECT_EQ(loadavg_memory(0, 1.0f, 6.0f, 8192), c.answer) << c.loads;
  }
  // Short of memory: the caches are dropped, under the root.
  root.mkdir("/proc/sys/vm");
  root.write("/proc/loadavg", "0.10 0.10 0.10 1/1 1\n");
  // Free memory equal to the limit of 8192 already counts as short, although the load is low.
  // Writing 3 makes Linux drop the page cache together with dentries and inodes.
  root.write("/proc/meminfo", "MemFree: 8192 kB\n");
  EXPECT_EQ(loadavg_memory(0, 1.0f, 6.0f, 8192), 0);
  EXPECT_EQ(root.read("/proc/sys/vm/drop_caches"), "3\n");

  // Constant high load: 25 seconds in all, every step but the last 10 to 24.
  root.write("/proc/meminfo", "MemFree: 65536 kB\n");
  root.write("/proc/loadavg", "8.00 8.00 8.00 1/1 1\n");
  // The random delays above have already recorded pauses, so only those after this point belong to
  // the steps.
  size_t before = root.pauses().size();
  // The load stays high, so the full limit is used up and the last step is cut to what is left: a
  // first step of 14 seconds leaves 11, one of 24 leaves 1.
  EXPECT_EQ(delay_loadavg_memory(0, nullptr, 25), 25u);
  auto pauses = root.pauses();
  std::vector<long long> steps(pauses.begin() + static_cast<long>(before), pauses.end());
  long long total = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    total += steps[i];
    if (i + 1 < steps.size()) {
      EXPECT_GE(steps[i], 10000);
      EXPECT_LE(steps[i], 24000);
    }
  }
  EXPECT_EQ(total, 25000);
  EXPECT_EQ(delay_loadavg_memory(0, nullptr, 0), 0u);
}

TEST_F(FirmwareMgmtImageTest, ControllerTable) {
  uint32_t count = 0;
  const FirmwareMgmtPciProduct* rows = firmware_mgmt_get_pci_product_id_list(&count);
  ASSERT_EQ(count, 26u);
  // The row is both key and result: the product id goes in at the start and the text from offset 9
  // on is filled in. An id without a row gives 0.
  char text[FW_MGMT_PCI_ROW_SIZE] = "2b03";
  EXPECT_EQ(firmware_mgmt_get_pci_product_id(text), 1);
  EXPECT_STREQ(text + 9, rows[8].text + 9);
  char unknown[FW_MGMT_PCI_ROW_SIZE] = "FFFF";
  EXPECT_EQ(firmware_mgmt_get_pci_product_id(unknown), 0);
}

TEST_F(FirmwareMgmtImageTest, LogTree) {
  setenv("TZ", "UTC", 1);
  // Numbers up to 16 are whole bays, 17 to 32 side A and 33 to 48 side B, so 33 becomes blade1B
  // and 17 becomes blade1A.
  EXPECT_EQ(fwmgmtlog(33, "side %s\n", "B"), 0);
  EXPECT_EQ(fwmgmtlog(10, "ten\n"), 0);
  EXPECT_EQ(create_blade_dir(17), 0);
  EXPECT_TRUE(root.exists("/ramdisk/fw_mgmt/blade1B/log"));
  EXPECT_TRUE(root.exists("/ramdisk/fw_mgmt/blade10/log"));
  EXPECT_TRUE(root.exists("/ramdisk/fw_mgmt/blade1A"));
  EXPECT_EQ(mode_of("/ramdisk/fw_mgmt"), 0755u);
  EXPECT_EQ(mode_of("/ramdisk/fw_mgmt/blade1B"), 0755u);
  EXPECT_EQ(mode_of("/ramdisk/fw_mgmt/blade1B/log"), 0644u);
  std::string line = root.read("/ramdisk/fw_mgmt/blade10/log");
  // The time prefix takes 16 characters, with blanks at 3, 6 and 15 and colons at 9 and 12.
  // Joining those places with the rest checks the layout without depending on the clock.
  ASSERT_EQ(line.size(), 16u + 4);
  EXPECT_EQ(line.substr(3, 1) + line.substr(6, 1) + line.substr(9, 1) + line.substr(12, 1) +
                line.substr(15),
            "  :: ten\n");
  EXPECT_TRUE(events_of(4677).empty());  // bay lines are not announced
  EXPECT_EQ(fwmgmtlog(0, "module\n"), 0);
  EXPECT_EQ(events_of(4677).size(), 1u);
  EXPECT_EQ(fwmgmtlog(49, "no bay\n"), -1);

  // A link planted in place of a log is not written through.
  root.write("/etc/victim", "keep");
  std::filesystem::remove(root.path("/ramdisk/fw_mgmt/blade10/log"));
  symlink(root.path("/etc/victim").c_str(), root.path("/ramdisk/fw_mgmt/blade10/log").c_str());
  EXPECT_EQ(fwmgmtlog(10, "ten\n"), -1);
  EXPECT_EQ(root.read("/etc/victim"), "keep");
  // This time the whole bay folder is a link. Writing through it would create /etc/log, so both
  // the log call and the folder call must refuse.
  std::filesystem::remove_all(root.path("/ramdisk/fw_mgmt/blade2"));
  symlink(root.path("/etc").c_str(), root.path("/ramdisk/fw_mgmt/blade2").c_str());
  EXPECT_EQ(fwmgmtlog(2, "two\n"), -1);
  EXPECT_EQ(create_blade_dir(2), -1);
  EXPECT_FALSE(root.exists("/etc/log"));

  // Removal takes only the four names of a bay folder.
  root.write("/ramdisk/fw_mgmt/blade10/fwreport.xml", "<r/>");
  // A real file in the parent folder, so that "../passwd" has something to remove if the name were
  // followed.
  root.write("/ramdisk/fw_mgmt/passwd", "x");
  for (const char* name : {"../fw_mgmt.log", "../passwd", "/etc/victim", "passwd", "", "log/"})
    EXPECT_EQ(firmware_mgmt_remove_blade_file(10, name), -1) << name;
  EXPECT_EQ(firmware_mgmt_remove_blade_file(10, nullptr), -1);
  EXPECT_TRUE(root.exists("/ramdisk/fw_mgmt/fw_mgmt.log"));
  EXPECT_TRUE(root.exists("/ramdisk/fw_mgmt/passwd"));
  EXPECT_EQ(firmware_mgmt_remove_blade_file(10, "fwreport.xml"), 0);
  EXPECT_FALSE(root.exists("/ramdisk/fw_mgmt/blade10/fwreport.xml"));
  EXPECT_EQ(firmware_mgmt_remove_blade_log(0), 0);
  EXPECT_FALSE(root.exists("/ramdisk/fw_mgmt/fw_mgmt.log"));
}

TEST_F(FirmwareMgmtImageTest, ClearingLogs) {
  EXPECT_EQ(fwmgmtlog(0, "before\n"), 0);
  logged();
  EXPECT_EQ(firmware_mgmt_clear_log(), 0);
  // The notice is written after the old log is dropped, so it is the one line left and "before" is
  // gone.
  EXPECT_EQ(module_log(), (std::vector<std::string>{
                              "Enclosure Firmware Management Log cleared by at the Pelora Display."}));
  EXPECT_TRUE(has(logged(), "Enclosure Firmware Management Log cleared by at the Pelora Display.\n"));
  EXPECT_EQ(events_of(4676).size(), 1u);

  // Files that do not exist are no error when clearing.
  EXPECT_EQ(clear_bay_firmware_log(4), 0);  // none of the four files
  for (const char* f : {"log", "txt", "fwreport.xml", "updex_execution_log.log"})
    root.write(std::string("/ramdisk/fw_mgmt/blade4/") + f, "x");
  EXPECT_EQ(clear_all_bay_firmware_mgmt_logs(), 0);
  for (const char* f : {"log", "txt", "fwreport.xml", "updex_execution_log.log"})
    EXPECT_FALSE(root.exists(std::string("/ramdisk/fw_mgmt/blade4/") + f)) << f;

  char when[32];
  // The time needs the bay's report: neither an empty folder nor a log alone is enough.
  EXPECT_EQ(firmware_mgmt_get_blade_last_update(4, when), -1);
  root.write("/ramdisk/fw_mgmt/blade4/log", "x");
  EXPECT_EQ(firmware_mgmt_get_blade_last_update(4, when), -1);  // no report yet
  root.write("/ramdisk/fw_mgmt/blade4/fwreport.xml", "x");
  EXPECT_EQ(firmware_mgmt_get_blade_last_update(4, when), 0);
  EXPECT_EQ(std::strlen(when), 23u);
}

TEST_F(FirmwareMgmtImageTest, SavingAndRestoringTheLogs) {
  EXPECT_EQ(firmware_mgmt_log_flash("", nullptr), -1);
  EXPECT_EQ(firmware_mgmt_log_flash(nullptr, nullptr), -1);
  fwmgmtlog(0, "line\n");
  root.write("/etc/fw_mgmt.tgz.default", "factory");
  root.script_file("tar", "zcf", "archive");
  // A start value that no successful save gives, so the 0 below proves that the status was
  // written.
  int32_t status = -5;
  EXPECT_EQ(firmware_mgmt_log_flash("/ramdisk/.save.lock", &status), 0);
  EXPECT_EQ(status, 0);
  auto tar = root.calls("tar");
  ASSERT_EQ(tar.size(), 1u);
  ASSERT_EQ(tar[0].argv.size(), 4u);
  std::string archive = tar[0].argv[2];
  EXPECT_EQ(tar[0].argv[0] + " " + tar[0].argv[1] + " " + tar[0].argv[3], root.path("/bin/tar") + " zcf fw_mgmt");
  // A match at position 0 means the archive path starts with /ramdisk/ and a hidden name.
  EXPECT_EQ(archive.rfind(root.path("/ramdisk/") + ".", 0), 0u) << archive;
  EXPECT_EQ(root.calls("dd").at(0).argv,
            (std::vector<std::string>{root.path("/bin/dd"), "if=" + archive, "of=" + root.path("/dev/mtd-fwmgmt")}));
  // The archive and its folder are gone, the lock released, the save announced.
  EXPECT_FALSE(std::filesystem::exists(archive));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(archive).parent_path()));
  EXPECT_FALSE(root.exists("/ramdisk/.save.lock"));
  EXPECT_EQ(events_of(4679).size(), 1u);

  // A failed archive step is the result, and leaves nothing behind either.
  root.script("tar", "", 2);
  // The status keeps the shell's form with the exit code in the second byte, 2 << 8 = 512. The dd
  // count stays at 1, so a failed archive does not reach the flash.
  EXPECT_EQ(firmware_mgmt_log_flash("/ramdisk/.save.lock", &status), 0xCCDA3);
  EXPECT_EQ(status, 2 << 8);
  EXPECT_EQ(root.calls("dd").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(root.calls("tar").back().argv[2]));

  // The restore keeps the factory file, so a later save still works.
  EXPECT_EQ(firmware_mgmt_log_factory_reset("/ramdisk/.save.lock", &status), 0);
  EXPECT_EQ(root.calls("dd").back().argv,
            (std::vector<std::string>{root.path("/bin/dd"), "if=" + root.path("/etc/fw_mgmt.tgz.default"),
                                      "of=" + root.path("/dev/mtd-fwmgmt")}));
  EXPECT_EQ(root.read("/etc/fw_mgmt.tgz.default"), "factory");
  // Ends the failure set above, so that this save depends on the factory file alone.
  root.script("tar", "", 0);
  EXPECT_EQ(firmware_mgmt_log_flash("/ramdisk/.save.lock", &status), 0);

  // Without the factory file nothing is written and the failure is logged.
  std::filesystem::remove(root.path("/etc/fw_mgmt.tgz.default"));
  size_t dds = root.calls("dd").size();
  logged();
  EXPECT_EQ(factory_reset_firmware_mgmt_logs_noauth(), 0xCCDA3);
  EXPECT_EQ(root.calls("dd").size(), dds);
  auto lines = logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Could not factory reset firmware management log: ", 0), 0u);
  // 256 is exit code 1 in the same shifted form, 1 << 8. The lock must be released on this path
  // too.
  EXPECT_NE(lines[0].find("(Code: 256)"), std::string::npos);
  EXPECT_FALSE(root.exists("/ramdisk/.save_fw_mgmt.lock"));
  // The function with the access check refuses a plain user. The code is compared inside the
  // child, which hands back just 0 or 1.
  EXPECT_EQ(testbed::as_user(enclosure_test::kUser, 2,
                             [] { return factory_reset_firmware_mgmt_logs() == 0xCCC08 ? 0 : 1; }),
            0);
}

}  // namespace
