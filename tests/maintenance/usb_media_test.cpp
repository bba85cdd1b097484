// USB key and DVD media: the module's media devices, the key's presence,
// usb:// URLs, the image and script lists (with a hostile key: links, a
// link loop, deep trees), firmware image versions, configuration files
// written to the key, the web URL of a medium and the DVD mount.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "tests/support/media_devices.hpp"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"

namespace {

using namespace network_test;
using enclosure_test::bytes_of;

constexpr const char* kKey = "/ramdisk/www/media/usbkey";

using Device = tests::MediaDevice;
using tests::media_device_array;

// A module firmware image: the header (type, four section lengths), the
// sections, then the version record.
std::string fw_image(uint8_t type, bool has_version, uint32_t major, uint32_t minor) {
  // Stores a number most significant byte first: 0x21 becomes 00 00 00 21.
  auto be = [](std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>(v >> (24 - 8 * k));
  };
  std::string header(213, '\0');
  header[0] = static_cast<char>(type);
  // The lengths add up to 25, so the version record starts at 213 + 25 = 238 and a reader has to
  // sum all four to find it. The zero length checks that an empty section does not upset the sum.
  const uint32_t sections[] = {5, 0, 17, 3};
  std::string body;
  for (int i = 0; i < 4; ++i) {
    // Length fields lie 21 bytes apart, at offsets 2, 23, 44 and 65.
    be(header, 2 + 21 * i, sections[i]);
    body += std::string(sections[i], 'S');
  }
  // Byte 0 tells whether the version counts; major is at 2 to 5 and minor at 6 to 9. Both are
  // filled in even when the flag is 0, so a reader that ignores the flag is caught.
  std::string version(14, '\0');
  version[0] = has_version ? 1 : 0;
  be(version, 2, major);
  be(version, 6, minor);
  return header + body + version;
}

// Starts with a DVD drive and a key that has its medium, so listings work unless a test changes
// the devices. Key files are ordinary files below kKey in the private root.
struct UsbMedia : NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    root.mkdir(kKey);
    key({{1, 1, 3, 0}, {2, 2, 3, 3}});
  }
  // Replaces the answer to request 112. A device is given as presence, type (1 DVD, 2 key), a
  // state that must be 3 for the device to count, and a media state where 3 means a medium is in.
  void key(const std::vector<Device>& devices) {
    answer("/dev/enc_req", 112, media_device_array(1, devices));
  }
  // Sorted, because the order in which a folder yields its entries is not fixed.
  std::vector<std::string> urls(const UsbImageList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) out.push_back(list.urls[i]);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Also checks on each use that freeing resets the count and the pointer, so a list left over
  // after the free cannot be walked by mistake.
  std::vector<std::string> iso_urls() {
    UsbImageList list{};
    EXPECT_EQ(get_usb_media_data_iso_images(&list), 0);
    auto out = urls(list);
    free_iso_images(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.urls, nullptr);
    return out;
  }
};

// The drive number is the position among the key entries, not among all devices. The DVD is
// skipped, so a key behind it is drive 1, while an empty key slot is counted, so the key after it
// is drive 2.
TEST_F(UsbMedia, DevicesAndTheKeysDriveNumber) {
  struct Case {
    const char* what;
    std::vector<Device> devices;
    int rc;
    int drive;
  } cases[] = {
      {"DVD then key", {{1, 1, 3, 3}, {2, 2, 3, 3}}, 0, 1},
      {"empty key slot first", {{0, 2, 3, 3}, {3, 2, 3, 3}}, 0, 2},
      {"key without media", {{1, 2, 3, 2}}, 0xCCD26, -1},
      {"second key", {{1, 2, 3, 2}, {2, 2, 3, 3}}, 0, 2},
      {"nothing", {}, 0xCCD26, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    key(c.devices);
    // Preset to -1 to show that a failed check leaves the caller's number untouched.
    int drive = -1;
    EXPECT_EQ(check_usb_media_presence(1, &drive), c.rc);
    EXPECT_EQ(drive, c.drive);
  }
  // The request carries one byte, the number of the module asked about.
  auto req = sent("/dev/enc_req", 112);
  ASSERT_FALSE(req.empty());
  EXPECT_EQ(req[0].payload, (std::vector<uint8_t>{1}));

  key({{1, 1, 3, 2}});
  EXPECT_EQ(physical_dvd_is_present(1), 1);
  EXPECT_EQ(physical_dvd_is_present_with_media(1), 0);
  key({{1, 1, 3, 3}});
  EXPECT_EQ(physical_dvd_is_present_with_media(1), 1);
  // Two DVD entries that must not count: the first is marked absent, the second has state 2
  // instead of 3.
  key({{0, 1, 3, 3}, {1, 1, 2, 3}});
  EXPECT_EQ(physical_dvd_is_present(1), 0);

  // The other module's array: no partner here.
  uint8_t out[EM_MEDIA_DEVICE_ARRAY_SIZE];
  EXPECT_EQ(get_krel_media_device_array(2, out), 0xCCCEC);
  // Module 2 is a possible number with nobody behind it, while 3 is no module number; the two
  // codes keep these apart.
  EXPECT_EQ(get_krel_media_device_array(3, out), 0xCCC1F);
  fail("/dev/enc_req", 112);
  EXPECT_EQ(get_krel_media_device_array(1, out), 0xCCCEC);
  // The yes-or-no call folds a failed request into "no DVD" and gives no error code.
  EXPECT_EQ(physical_dvd_is_present(1), 0);
  module_status(EM_ROLE_STANDBY, true);
  // The media request is still failing here, yet the answer is the one for a standby module, so
  // the role is checked before the media.
  EXPECT_EQ(check_usb_media_presence(1, nullptr), 0xCCC8B);
  // A status that cannot be read is the answer, as get_em_status gives it.
  EXPECT_EQ(check_usb_media_presence(3, nullptr), 0xCCC1F);
  // Request 99 is the status query. With it failing, the role of module 1 cannot be learned and
  // that failure is passed on.
  fail("/dev/enc_req", 99);
  EXPECT_EQ(check_usb_media_presence(1, nullptr), 0xCCC36);
}

// The scheme is matched without regard to case. Parent folders and shell characters are refused,
// and usb_to_file_url applies the same refusal to a path with ".." before building anything.
TEST_F(UsbMedia, UsbUrls) {
  struct Case {
    const char* url;
    int valid;
  } cases[] = {{"usb://d1/fw.bin", 1},      {"USB://d1/fw.bin", 1},   {"usb://d1/../etc", 0},
               {"usb://d1/a;b", 0},         {"usb://d1/a`b`", 0},     {"usb://d1/$HOME", 0},
               {"usb://d1/a ~/b", 0},       {"http://d1/fw.bin", 0},  {"usb:/d1", 0}};
  for (const auto& c : cases) EXPECT_EQ(check_usb_url(c.url), c.valid) << c.url;
  EXPECT_EQ(check_usb_url(nullptr), 0);
  char dst[128];
  ASSERT_EQ(usb_to_file_url(dst, "usb://d2/images/fw.bin", sizeof dst, 1), 0);
  EXPECT_STREQ(dst, "file:///ramdisk/www/media/usbkey/d2/images/fw.bin");
  ASSERT_EQ(usb_to_file_url(dst, "usb://d2/fw.bin", sizeof dst, 0), 0);
  EXPECT_STREQ(dst, "/ramdisk/www/media/usbkey/d2/fw.bin");
  EXPECT_EQ(usb_to_file_url(dst, "usb://d2/../fw.bin", sizeof dst, 0), 0xCCCA2);
  EXPECT_EQ(usb_to_file_url(nullptr, "usb://d2/fw.bin", 10, 0), -1);
}

// Extensions match in any case, so Install.ISO is listed, and its subfolder stays in the URL. The
// .txt file belongs to no list, and the .cfg file only to the scripts.
TEST_F(UsbMedia, ImageListsFromTheKey) {
  root.write(std::string(kKey) + "/d1/os/Install.ISO", "iso");
  root.write(std::string(kKey) + "/d1/rescue.iso", "iso");
  root.write(std::string(kKey) + "/d2/notes.txt", "x");
  root.write(std::string(kKey) + "/d2/show.cfg", "cfg");
  EXPECT_EQ(iso_urls(), (std::vector<std::string>{"usb://d1/os/Install.ISO", "usb://d1/rescue.iso"}));
  UsbImageList scripts{};
  ASSERT_EQ(get_usb_media_data_config_scripts(&scripts), 0);
  EXPECT_EQ(urls(scripts), (std::vector<std::string>{"usb://d2/show.cfg"}));
  free_config_scripts(&scripts);
  UsbImageList bins{};
  ASSERT_EQ(get_usb_media_data_bin_images(&bins), 0);
  EXPECT_EQ(bins.count, 0);
  // Without a key the lists are empty and that is no failure.
  key({{1, 1, 3, 3}});
  // The .iso files still lie below kKey at this point. The list is empty because the presence of a
  // key is asked first, not because the search found nothing.
  EXPECT_TRUE(iso_urls().empty());
  EXPECT_EQ(get_usb_media_data_iso_images(nullptr), -1);
  EXPECT_EQ(get_usb_media_data_generic_images(&bins, 1), -1);
}

// The expected list has two entries out of all that is planted: the file at the top and the one
// eight levels down. No link may be followed, whether it leaves the key or leads back into it.
TEST_F(UsbMedia, HostileKeyTreesAreSearchedSafely) {
  support::require_own_namespaces();
  std::string d1 = std::string(kKey) + "/d1";
  root.write(d1 + "/good.iso", "iso");
  root.write("/etc/secret.iso", "not on the key");
  // A link to a file elsewhere, a link to a folder elsewhere, a loop.
  ASSERT_EQ(symlink(root.path("/etc/secret.iso").c_str(), root.path(d1 + "/link.iso").c_str()), 0);
  ASSERT_EQ(symlink(root.path("/etc").c_str(), root.path(d1 + "/etc").c_str()), 0);
  ASSERT_EQ(symlink(root.path(d1).c_str(), root.path(d1 + "/loop").c_str()), 0);
  // A tree deeper than the search goes.
  std::string deep = d1;
  for (int i = 0; i < 20; ++i) deep += "/x";
  root.write(deep + "/deep.iso", "iso");
  std::string mid = d1;
  // Eight levels must still be found and twenty must not, so the limit on depth has to stay
  // between the two.
  for (int i = 0; i < 8; ++i) mid += "/x";
  root.write(mid + "/mid.iso", "iso");
  // The key's path has 25 characters, so substr(26) also drops the slash and leaves "d1/x/x..."
  // for the URL.
  EXPECT_EQ(iso_urls(), (std::vector<std::string>{"usb://d1/good.iso",
                                                  "usb://" + mid.substr(26) + "/mid.iso"}));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  StringList* list = StringList_new();
  ASSERT_EQ(FindFiles(list, kKey, ".iso"), 0);
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(cwd, after);  // the process's folder is left alone
  StringList_delete(list);
  // One level, the first match only.
  root.write(std::string(kKey) + "/top.iso", "iso");
  list = StringList_new();
  ASSERT_EQ(FindFilesInDirectory(list, kKey, ".iso"), 0);
  EXPECT_STREQ(StringList_GetFirst(list), "/ramdisk/www/media/usbkey/top.iso");
  // The end of the list after top.iso also shows that d1/good.iso one level down was not visited.
  EXPECT_EQ(StringList_GetNext(list), nullptr);
  StringList_delete(list);
  list = StringList_new();
  // A starting folder that does not exist is a failure, unlike an existing one without matches.
  // The list still belongs to the caller and has to be deleted.
  EXPECT_EQ(FindFiles(list, "/ramdisk/www/media/nothing", ".iso"), -1);
  StringList_delete(list);
}

// Two of four files are listed. Type 3 is no accepted image type, and short.bin is cut at 230
// bytes, inside the sections and before the version record at 238. The name vlem-fw shows that a
// .bin ending is not required.
TEST_F(UsbMedia, FirmwareImagesWithTheirVersions) {
  std::string d1 = std::string(kKey) + "/d1";
  root.write(d1 + "/a.bin", fw_image(1, true, 4, 0x21));
  root.write(d1 + "/vlem-fw", fw_image(2, false, 9, 9));
  root.write(d1 + "/type3.bin", fw_image(3, true, 4, 1));
  root.write(d1 + "/short.bin", fw_image(1, true, 4, 1).substr(0, 230));
  UsbFwImageList list{};
  ASSERT_EQ(get_usb_media_data_firmware_images(&list), 0);
  std::vector<std::pair<std::string, uint32_t>> got;
  for (int i = 0; i < list.count; ++i) got.emplace_back(list.images[i]->url, list.images[i]->version);
  std::sort(got.begin(), got.end());
  // Major 4 and minor 0x21 are packed as 4 * 256 + 0x21 = 0x421. The second image has its version
  // flag off, so it reports 0 although its record holds 9 and 9.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, uint32_t>>{{"usb://d1/a.bin", 0x421},
                                                                {"usb://d1/vlem-fw", 0}}));
  free_fw_images(&list);
  EXPECT_EQ(list.images, nullptr);
  // Preset to 9 so that the 0 below proves the call clears the version even when the file cannot
  // be read.
  uint32_t v = 9;
  EXPECT_EQ(get_fw_image_version((d1 + "/missing.bin").c_str(), &v), -1);
  EXPECT_EQ(v, 0u);
  char text[16];
  ASSERT_EQ(getStringVersion(0x421, text, sizeof text), 0);
  EXPECT_STREQ(text, "4.21");
  // Both parts are printed in hex, the minor always with two digits: 0x1A05 splits into 1a and 05.
  ASSERT_EQ(getStringVersion(0x1A05, text, sizeof text), 0);
  EXPECT_STREQ(text, "1a.05");
  EXPECT_EQ(getStringVersion(1, nullptr, 4), -1);
}

TEST_F(UsbMedia, ConfigFilesWrittenToTheKey) {
  root.mkdir(std::string(kKey) + "/d2");
  root.write("/ramdisk/show.txt", "set enclosure name");
  // Drive 1 is a key without a medium, so "first key" means the first usable one and the file
  // lands in d2.
  key({{1, 2, 3, 2}, {2, 2, 3, 3}});
  ASSERT_EQ(upload_config_to_first_key("show.cfg", "/ramdisk/show.txt"), 0);
  EXPECT_EQ(root.read(std::string(kKey) + "/d2/show.cfg"), "set enclosure name");
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4663);
  // The destination must be named like a configuration file; .txt is refused even though the
  // source of the copy is a .txt.
  EXPECT_EQ(upload_config_usb("usb://d2/show.txt", "/ramdisk/show.txt"), 0xCCD2A);
  EXPECT_EQ(upload_config_usb("usb://d2/../show.cfg", "/ramdisk/show.txt"), 0xCCCA2);
  // Names on the user's key are never written through.
  root.write("/etc/target", "keep");
  ASSERT_EQ(symlink(root.path("/etc/target").c_str(),
                    root.path(std::string(kKey) + "/d2/link.cfg").c_str()),
            0);
  // The call succeeds and the link's target keeps its text, so the link itself must give way to
  // the new file. Opening the name for writing in the ordinary way would have overwritten the
  // target.
  ASSERT_EQ(upload_config_usb("usb://d2/link.cfg", "/ramdisk/show.txt"), 0);
  EXPECT_EQ(root.read("/etc/target"), "keep");
  ASSERT_EQ(symlink(root.path("/etc").c_str(), root.path(std::string(kKey) + "/d2/etc").c_str()), 0);
  // A link in place of a folder cannot be replaced like that, so it fails with the same code as a
  // source that is missing.
  EXPECT_EQ(upload_config_usb("usb://d2/etc/x.cfg", "/ramdisk/show.txt"), 0xCCD2C);
  EXPECT_FALSE(root.exists("/etc/x.cfg"));
  EXPECT_EQ(upload_config_usb("usb://d2/none.cfg", "/ramdisk/missing"), 0xCCD2C);
  key({});
  EXPECT_EQ(upload_config_usb("usb://d2/show.cfg", "/ramdisk/show.txt"), 0xCCD26);
}

TEST_F(UsbMedia, InternalAddressOfTheModule) {
  ModuleNetworkInfoRecord r{};
  // The bay is kept as four bytes, most significant first, and so are the origins; that is why the
  // tests below set index 3.
  auto set_bay = [&](uint32_t b) {
    for (int k = 0; k < 4; ++k) r.bay[k] = static_cast<uint8_t>(b >> (24 - 8 * k));
  };
  set_bay(1);
  std::strcpy(r.ipAddress, "192.0.2.20");
  std::strcpy(r.ipv6Address[0], "2001:db8::20/64");
  // Origin 2 marks an entry that must be passed over, although it comes first; origin 1 marks the
  // one to use.
  r.ipv6Origin[0][3] = 2;
  std::strcpy(r.ipv6Address[1], "fe80::20/64");
  r.ipv6Origin[1][3] = 1;
  char dst[64];
  EXPECT_STREQ(get_em_valid_ip_addr_internal(&r, 0, dst, sizeof dst), "169.254.0.1");
  set_bay(2);
  EXPECT_STREQ(get_em_valid_ip_addr_internal(&r, 0, dst, sizeof dst), "169.254.0.2");
  EXPECT_STREQ(get_em_valid_ip_addr_internal(&r, 1, dst, sizeof dst), "fe80::20/64");
  std::strcpy(r.ipAddress, "0.0.0.0");
  EXPECT_STREQ(get_em_valid_ip_addr_internal(&r, 0, dst, sizeof dst), "fe80::20/64");
  r.ipv6Origin[1][3] = 2;
  std::strcpy(dst, "old");
  // With no entry of origin 1 left there is no address. The result is null and the old text in the
  // buffer is cleared, so a caller that misses the null does not use a stale address.
  EXPECT_EQ(get_em_valid_ip_addr_internal(&r, 1, dst, sizeof dst), nullptr);
  EXPECT_STREQ(dst, "");
}

TEST_F(UsbMedia, VirtualMediaUrlOnTheModulesInternalAddress) {
  make_link("eth1", "02:00:00:00:00:01");
  netconf("dhcpFlag", "0");
  netconf("ipAddress", "192.0.2.20");
  blade_presence(3);
  BladeMpInfoRecord mp{};
  // A blade with an IPv4 address makes the URL use the module's IPv4 address; the blade's own
  // address does not appear in it.
  std::strcpy(mp.ipAddress, "10.0.0.9");
  answer("/dev/bay_req_", 268, bytes_of(mp));
  char dst[256];
  ASSERT_EQ(compute_virtual_media_url(1, dst, "usb://d1/os/install.iso", sizeof dst), 0);
  EXPECT_STREQ(dst, "http://169.254.0.1/media/usbkey/d1/os/install.iso");
  ASSERT_EQ(compute_virtual_media_url(1, dst, "fcgi-bin/dvd.iso", sizeof dst), 0);
  EXPECT_STREQ(dst, "http://169.254.0.1/fcgi-bin/dvd.iso");
  // No blade with an IPv4 address: the module's link-local IPv6 address,
  // and without one no URL.
  std::memset(&mp, 0, sizeof mp);
  answer("/dev/bay_req_", 268, bytes_of(mp));
  // One line in the kernel's format: the address as 32 hex digits, interface index, prefix length
  // 0x40 (64), scope 0x20 for link-local, flags and name. In the URL the address stands in
  // brackets and without the prefix length.
  root.write("/proc/net/if_inet6", "fe80000000000000000000fffe000001 03 40 20 80     eth1\n");
  ASSERT_EQ(compute_virtual_media_url(1, dst, "usb://d1/a.iso", sizeof dst), 0);
  EXPECT_STREQ(dst, "http://[fe80::ff:fe00:1]/media/usbkey/d1/a.iso");
  root.write("/proc/net/if_inet6", "");
  EXPECT_EQ(compute_virtual_media_url(1, dst, "usb://d1/a.iso", sizeof dst), 0xCCC20);
}

TEST_F(UsbMedia, DvdMountNeedsRootAndADisc) {
  // Creates sr0 as a plain empty file and leaves sr1 out, so the two devices fail for different
  // reasons. Messages for both show that the second is tried after the first has failed.
  root.write("/dev/sr0", "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(vlq_mount_dvd(), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/dev/sr0: no media detected\n"), std::string::npos) << err;
  EXPECT_NE(err.find("/dev/sr1: "), std::string::npos) << err;
  // A failed mount must not leave its mount folder behind.
  EXPECT_FALSE(root.exists("/ramdisk/www/media/vlq"));
  EXPECT_EQ(vlq_unmount_dvd(), -1);  // nothing mounted
  EXPECT_EQ(testbed::as_user(enclosure_test::kAdmin, 0, [] { return vlq_mount_dvd() == -1 ? 0 : 1; }),
            0);
}

TEST_F(UsbMedia, ListingsNeedOperatorRightsOnTheActiveModule) {
  expect_levels({
      {"iso", [] { UsbImageList l{}; int rc = get_usb_media_data_iso_images(&l); free_iso_images(&l); return rc; }, 1},
      {"firmware", [] { UsbFwImageList l{}; int rc = get_usb_media_data_firmware_images(&l); free_fw_images(&l); return rc; }, 1},
      {"scripts", [] { UsbImageList l{}; int rc = get_usb_media_data_config_scripts(&l); free_config_scripts(&l); return rc; }, 1},
  });
}

}  // namespace
