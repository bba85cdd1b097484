// Module firmware flash and sync: em_flash's argument list and exit-status
// maps on either role, the URL rules (hostile file names included), which
// images are removed, the pair's flash with the partner's answers and
// events, the standby's reboot wait, the firmware sync's version rules and
// the internal image's build and write.
#include <dlfcn.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/stdout_capture.hpp"
#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_maintenance.h"
#include "zor_peer.h"

// The partner's calls, answered here while a case scripts them (the
// library's own bodies otherwise): what the partner's service would say.
namespace {

struct Partner {
  bool scripted = false;
  int transfer = 0;
  std::vector<std::string> transferred;  // "path type"
  int subscribe = 0;
  std::vector<int32_t> events;  // delivered in order, then the waits fail
  size_t next = 0;
  uint8_t percent = 0;
  std::string clock;     // the instant clock's file, when each wait takes time
  int wait_seconds = 0;  // how long each wait takes
  int flash_answer = 0;
  std::vector<uint8_t> info;  // the partner's information record
} partner;

// The firmware ISO: mounted or not, the image's name, the unmount's answer.
struct Iso {
  bool scripted = false;
  int mount = 0, umount = 0;
  std::vector<std::string> calls;
  std::string name = "krel-4.10.bin";
} iso;

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int remote_file_transfer(const char* path,
                                                                           char* name, int type) {
  if (!partner.scripted)
    return real<int (*)(const char*, char*, int)>("remote_file_transfer")(path, name, type);
  partner.transferred.push_back(std::string(path) + " " + std::to_string(type));
  if (partner.transfer == 0) std::strcpy(name, "/ramdisk/from_partner.rom");
  return partner.transfer;
}

extern "C" __attribute__((visibility("default"))) int remote_em_register(
    EmEventRegistration* reg) {
  if (!partner.scripted) return real<int (*)(EmEventRegistration*)>("remote_em_register")(reg);
  if (partner.subscribe != 0) return partner.subscribe;
  reg->fd = 7;
  return 0;
}

extern "C" __attribute__((visibility("default"))) int remote_em_wait_for_event(
    EmEventRegistration* reg) {
  if (!partner.scripted)
    return real<int (*)(EmEventRegistration*)>("remote_em_wait_for_event")(reg);
  // As the partner's waits do: one record of the process, cleared and
  // pointed at by every wait.
  static EmEventRecord last;
  std::memset(&last, 0, sizeof last);
  reg->event = &last;
  if (partner.next >= partner.events.size()) return 0xCCC92;
  if (partner.wait_seconds > 0) {
    FILE* f = std::fopen(partner.clock.c_str(), "a");
    std::fprintf(f, "%d\n", partner.wait_seconds * 1000);
    std::fclose(f);
  }
  reg->event->code = partner.events[partner.next++];
  reg->event->payload[0] = partner.percent;
  return 0;
}

extern "C" __attribute__((visibility("default"))) int remote_update_firmware_ex(const char* name,
                                                                                int reset,
                                                                                int force) {
  if (!partner.scripted)
    return real<int (*)(const char*, int, int)>("remote_update_firmware_ex")(name, reset, force);
  return partner.flash_answer;
}

extern "C" __attribute__((visibility("default"))) int remote_get_em_info(int bay,
                                                                         ModuleInfoRecord* info) {
  if (!partner.scripted)
    return real<int (*)(int, ModuleInfoRecord*)>("remote_get_em_info")(bay, info);
  std::memcpy(info, partner.info.data(), sizeof *info);
  return 0;
}

extern "C" __attribute__((visibility("default"))) int firmware_mgmt_mount_iso(pid_t pid,
                                                                              int32_t wait) {
  if (!iso.scripted) return real<int (*)(pid_t, int32_t)>("firmware_mgmt_mount_iso")(pid, wait);
  iso.calls.push_back("mount " + std::to_string(pid == getpid()) + " " + std::to_string(wait));
  return iso.mount;
}

extern "C" __attribute__((visibility("default"))) int firmware_mgmt_umount_iso(pid_t pid,
                                                                               int32_t wait) {
  if (!iso.scripted) return real<int (*)(pid_t, int32_t)>("firmware_mgmt_umount_iso")(pid, wait);
  iso.calls.push_back("umount " + std::to_string(pid == getpid()) + " " + std::to_string(wait));
  return iso.umount;
}

extern "C" __attribute__((visibility("default"))) int firmware_mgmt_get_krel_flash_info(
    uint32_t* version, char* name, size_t size) {
  if (!iso.scripted)
    return real<int (*)(uint32_t*, char*, size_t)>("firmware_mgmt_get_krel_flash_info")(
        version, name, size);
  *version = 4 * 256 + 10;
  std::snprintf(name, size, "%s", iso.name.c_str());
  return 0;
}

namespace {

using namespace enclosure_test;
using testing_support::capture_stderr;
using Argv = std::vector<std::string>;

constexpr int kFailed = 0xCCC5D;
constexpr int kNotImage = 0xCCD25, kOlder = 0xCCD24, kOlderFips = 0xCCDA2, kMinimum = 0xCCDF3;
constexpr int kNoRedundant = 0xCCC95, kOtherBoard = 0xCCCDE, kSame = 0xCCCE1, kTooOld = 0xCCCE2;

std::vector<uint8_t> info_record(uint32_t board, uint32_t version) {
  ModuleInfoRecord r{};
  auto put = [](uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
  };
  put(r.boardVersion, board);
  put(r.fwVersion, version);
  return bytes_of(r);
}

struct ModuleFlash : EnclosureTest {
  uint8_t standby_status = 2;  // the partner's status byte while it is polled

  void SetUp() override {
    EnclosureTest::SetUp();
    partner = Partner{};
    iso = Iso{};
    root.instant_clock();
    for (const char* p : {"/sbin/em_flash", "/sbin/em_flash_internal", "/sbin/build_fw_internal"})
      root.stand_in(p);
    root.mkdir("/ramdisk/www/staging");
    fips(false);
    modules(EM_ROLE_ACTIVE, false);
  }
  void fips(bool on) {
    root.write("/etc/ssl/openssl.cnf", std::string("# module configuration\nfips_mode=") +
                                           (on ? "yes" : "no") + "\nfips_debug=no\n");
  }
  // Request 99: this module in bay 1 with the role (the library's too), the
  // partner (when there) in bay 2 as standby with standby_status.
  void modules(uint8_t role, bool pair) {
    EXPECT_TRUE(testbed::enter_role(snaps, role)) << "role " << int(role);
    daemon.on("/dev/enc_req", 99, [=, this](const testbed::Frame& f) {
      ModuleStatusRecord rec{};
      rec.number = f.payload.empty() ? 0 : f.payload[0];
      rec.presence = EM_PRESENCE_PRESENT;
      rec.role = rec.number == 2 ? EM_ROLE_STANDBY : role;
      rec.status = rec.number == 2 ? standby_status : 2;
      rec.redundant = pair ? 3 : EM_NOT_REDUNDANT;
      return testbed::Reply::with(0, bytes_of(rec));
    });
  }
  std::vector<Argv> argvs(const char* name) const {
    std::vector<Argv> out;
    for (auto& c : root.calls(name)) out.push_back(Argv(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
  Argv ids() const {
    return {"-x", std::to_string(getpid()), "-x", std::to_string(getppid())};
  }
  std::vector<int32_t> event_codes() {
    std::vector<int32_t> out;
    for (auto& e : events()) out.push_back(e.code);
    return out;
  }
  void staged(const std::string& logical) const { root.write(logical, "image"); }
};

// ---- one module ----

TEST_F(ModuleFlash, EmFlashArgumentsWithAndWithoutForce) {
  staged("/ramdisk/www/staging/fw.bin");
  ASSERT_EQ(update_firmware("http://10.0.0.5/fw.bin", 0), 0);
  ASSERT_EQ(update_firmware("file:///ramdisk/www/staging/fw.bin", 1), 0);
  Argv plain{"-p", "-v", "http://10.0.0.5/fw.bin"}, forced{"-f", "-p", "-v",
                                                           "file:///ramdisk/www/staging/fw.bin"};
  for (auto* a : {&plain, &forced})
    for (auto& w : ids()) a->push_back(w);
  EXPECT_EQ(argvs("em_flash"), (std::vector<Argv>{plain, forced}));
}

// A file another user staged straight in /ramdisk could be renamed by its
// owner between the check and the tool's open: the tool gets the library's
// own copy of it, taken through one descriptor, and the copy goes after.
TEST_F(ModuleFlash, AnotherUsersStagedFileIsFlashedFromTheLibrarysCopy) {
  chmod(root.path("/ramdisk").c_str(), 01777);
  root.write("/ramdisk/user.rom", "user image");
  ASSERT_EQ(chown(root.path("/ramdisk/user.rom").c_str(), 500, 500), 0);
  unlink(root.path("/sbin/em_flash").c_str());  // the recorder's link: never written through
  root.write("/sbin/em_flash",
             "#!/bin/sh\nfor a; do case $a in file://*) image=${a#file://} ;; esac; done\n"
             "cat \"$ZOR_ROOT/$image\" > \"$ZOR_ROOT/flashed\"\n"
             "echo \"$image\" > \"$ZOR_ROOT/named\"\n",
             0755);
  ASSERT_EQ(update_firmware("file:///ramdisk/user.rom", 0), 0);
  EXPECT_EQ(root.read("/flashed"), "user image");
  EXPECT_EQ(root.read("/named"), "/ramdisk/temp.rom\n");  // a name only root can change
  EXPECT_EQ(root.read("/ramdisk/user.rom"), "user image");
  EXPECT_FALSE(root.exists("/ramdisk/temp.rom"));
}

TEST_F(ModuleFlash, ExitStatusMapsOnEitherRole) {
  struct Row {
    int exit_status, active, standby;
  } rows[] = {{0, 0, 0},         {4, kNotImage, 1},  {255, kOlder, 2},  {253, kOlderFips, 3},
              {254, kMinimum, 4}, {1, kFailed, kFailed}, {127, kFailed, kFailed}};
  for (uint8_t role : {uint8_t(EM_ROLE_ACTIVE), uint8_t(EM_ROLE_STANDBY)}) {
    modules(role, false);
    for (const auto& r : rows) {
      SCOPED_TRACE("role " + std::to_string(role) + " exit " + std::to_string(r.exit_status));
      root.script("em_flash", "", r.exit_status);
      EXPECT_EQ(update_firmware("tftp://10.0.0.5/fw.bin", 0),
                role == EM_ROLE_ACTIVE ? r.active : r.standby);
    }
  }
  // A tool that does not start fails the flash.
  unlink(root.path("/sbin/em_flash").c_str());
  EXPECT_EQ(update_firmware("tftp://10.0.0.5/fw.bin", 0), kFailed);
}

TEST_F(ModuleFlash, RefusedUrlsRunNothingAndRemoveNothing) {
  staged("/ramdisk/www/staging/fw.bin");
  root.write("/etc/image.rom", "not staged");
  symlink(root.path("/etc/image.rom").c_str(), root.path("/ramdisk/link.rom").c_str());
  struct Case {
    const char* url;
    bool blank_message;
  } cases[] = {{"", true},
               {"http://10.0.0.5/a b.bin", true},
               {"http://10.0.0.5/fw.bin\t", true},
               {"-o/etc/passwd", false},
               {"file:///etc/image.rom", false},
               {"FILE:///etc/image.rom", false},
               {"file:///ramdisk/../etc/image.rom", false},
               {"file:///ramdisk/link.rom", false},
               {"file://ramdisk/www/staging/fw.bin", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    int rc = 0;
    std::string err = capture_stderr([&] { rc = update_firmware(c.url, 0); });
    EXPECT_EQ(rc, kFailed);
    EXPECT_EQ(err, c.blank_message ? "Image URL must not contain spaces\n" : "");
  }
  EXPECT_EQ(update_firmware(nullptr, 0), kFailed);
  EXPECT_TRUE(root.calls("em_flash").empty());
  EXPECT_EQ(root.read("/etc/image.rom"), "not staged");
  EXPECT_TRUE(root.exists("/ramdisk/www/staging/fw.bin"));
}

TEST_F(ModuleFlash, ForceInFipsModeAndRefusedCallersStopBeforeAnything) {
  staged("/ramdisk/temp.rom");
  fips(true);
  EXPECT_EQ(update_firmware("file:///ramdisk/temp.rom", 1), kOlderFips);
  fips(false);
  grant_to(kUser, grant(true));
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              return update_firmware("file:///ramdisk/temp.rom", 0) == kInsufficient ? 0 : 1;
            }),
            0);
  EXPECT_TRUE(root.calls("em_flash").empty());
  EXPECT_TRUE(root.exists("/ramdisk/temp.rom"));
  // Without force FIPS mode does not stop the flash.
  fips(true);
  EXPECT_EQ(update_firmware("file:///ramdisk/temp.rom", 0), 0);
  EXPECT_EQ(root.calls("em_flash").size(), 1u);
}

TEST_F(ModuleFlash, OnlyTheLibrarysOwnImageIsRemovedAfterTheFlash) {
  staged("/ramdisk/www/staging/fw.bin");
  staged("/ramdisk/temp.rom");
  ASSERT_EQ(update_firmware("file:///ramdisk/www/staging/fw.bin", 0), 0);
  EXPECT_TRUE(root.exists("/ramdisk/www/staging/fw.bin"));
  root.script("em_flash", "", 4);
  ASSERT_EQ(update_firmware("file:///ramdisk/temp.rom", 0), kNotImage);
  EXPECT_FALSE(root.exists("/ramdisk/temp.rom"));
}

TEST_F(ModuleFlash, IsoFlashUnpacksLinksFlashesAndCleansUp) {
  root.stand_in("/usr/sbin/unpack-ktexe");
  // Until the ISO can be mounted nothing runs.
  EXPECT_EQ(update_firmware_efm(0), -1);
  EXPECT_TRUE(root.calls("unpack-ktexe").empty());
  fips(true);
  iso.scripted = true;
  EXPECT_EQ(update_firmware_efm(1), kOlderFips);
  EXPECT_TRUE(iso.calls.empty());
  fips(false);

  root.mkdir("/ramdisk/fwcd/local/krelupgrade");
  root.write("/ramdisk/fwcd/local/krelupgrade/krel-4.10.bin", "image");
  Argv flashed{"-p", "-v", "file:///ramdisk/temp.rom"};
  for (auto& w : ids()) flashed.push_back(w);
  struct Row {
    int unpack;
    int want;
    bool flashes;
  } rows[] = {{0, 0, true}, {2, 0, true}, {1, -1, false}, {127, -1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.unpack);
    testbed::SyslogReader log(root);
    iso.calls.clear();
    root.script("unpack-ktexe", "", r.unpack);
    size_t before = root.calls("em_flash").size();
    EXPECT_EQ(update_firmware_efm(0), r.want);
    EXPECT_EQ(iso.calls, (std::vector<std::string>{"mount 1 1", "umount 1 0"}));
    EXPECT_EQ(root.calls("em_flash").size(), before + (r.flashes ? 1 : 0));
    if (r.flashes) EXPECT_EQ(argvs("em_flash").back(), flashed);
    EXPECT_FALSE(root.exists("/ramdisk/temp.rom"));
    auto lines = log.messages();
    const char* want = r.unpack == 0   ? "Successfully unpacked Velmor Kitlets.\n"
                       : r.unpack == 2 ? "Velmor Kitlets already unpacked.\n"
                                       : "Unable to locate and/or unpack Velmor Kitlets. Mavo will "
                                         "not be updated.\n";
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end());
  }
  EXPECT_EQ(argvs("unpack-ktexe").front(), Argv{"krelupgrade"});
  EXPECT_TRUE(root.exists("/ramdisk/fwcd/local/krelupgrade/krel-4.10.bin"));
  // A failed unmount leaves no unpacked tree behind.
  iso.umount = -1;
  root.script("unpack-ktexe", "", 0);
  EXPECT_EQ(update_firmware_efm(0), 0);
  EXPECT_FALSE(root.exists("/ramdisk/fwcd/local"));
  // ... but never through a link a user put on its way.
  std::filesystem::remove_all(root.path("/ramdisk/fwcd"));
  root.mkdir("/etc/keep/local");
  root.write("/etc/keep/local/settings", "kept");
  symlink(root.path("/etc/keep").c_str(), root.path("/ramdisk/fwcd").c_str());
  EXPECT_EQ(update_firmware_efm(0), 0);
  EXPECT_EQ(root.read("/etc/keep/local/settings"), "kept");
}

// ---- the pair ----

struct PairFlash : ModuleFlash {
  void SetUp() override {
    ModuleFlash::SetUp();
    modules(EM_ROLE_ACTIVE, true);
    staged("/ramdisk/temp.rom");
    partner.scripted = true;
    partner.events = {4610, 4611, 4612};
    partner.percent = 40;
  }
  int flash(const char* url = "file:///ramdisk/temp.rom", int force = 0) {
    int rc = 0;
    err = capture_stderr([&] { rc = update_firmware(url, force); });
    return rc;
  }
  std::string err;
};

TEST_F(PairFlash, PartnerFlashesRebootsAndThenThisModule) {
  ASSERT_EQ(flash(), 0);
  EXPECT_EQ(partner.transferred, (std::vector<std::string>{"/ramdisk/temp.rom 0"}));
  Argv want{"-p", "-v", "file:///ramdisk/temp.rom"};
  for (auto& w : ids()) want.push_back(w);
  EXPECT_EQ(argvs("em_flash"), std::vector<Argv>{want});
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4613, 4614, 4615, 4616, 4617}));
  auto progress = events()[1].payload;
  EXPECT_EQ(progress, words({40}));
  // The partner's status record goes back with its status byte set to 1.
  auto reboot = sent("/dev/enc_cmd", 102);
  ASSERT_EQ(reboot.size(), 1u);
  ASSERT_EQ(reboot[0].payload.size(), 72u);
  EXPECT_EQ(reboot[0].payload[4], 2);
  EXPECT_EQ(reboot[0].payload[7], 1);
  EXPECT_NE(err.find("\nDetected 2 Krels, performing redundant flash upgrade\n"), std::string::npos);
  EXPECT_NE(err.find("Standby flash:     \b\b\b\b 40%\b\b\b\bDone"), std::string::npos);
  EXPECT_NE(err.find("\nFlashing Active Krel\nActive flash:      "), std::string::npos);
  // 5 seconds before the wait, 10 and 5 around the reboot command.
  EXPECT_EQ(root.pauses(), (std::vector<long long>{5000, 10000, 5000}));
}

TEST_F(PairFlash, DownloadedImageIsWhatBothModulesFlash) {
  root.stand_in("/usr/sbin/curl");
  root.script("curl", "image data");
  unlink(root.path("/ramdisk/temp.rom").c_str());
  ASSERT_EQ(flash("http://10.0.0.5/fw.bin"), 0);
  EXPECT_NE(err.find("\nDownloading image from http://10.0.0.5/fw.bin...\n"), std::string::npos);
  EXPECT_EQ(root.read("/ramdisk/temp.rom"), "image data");
  EXPECT_EQ(partner.transferred, (std::vector<std::string>{"/ramdisk/temp.rom 0"}));
  ASSERT_EQ(argvs("em_flash").size(), 1u);
  EXPECT_EQ(argvs("em_flash")[0][2], "file:///ramdisk/temp.rom");
  // A download that fails ends the flash with its own code.
  root.script("curl", "", 22);
  EXPECT_EQ(flash("http://10.0.0.5/fw.bin"), 0xCCC5C);
  EXPECT_EQ(partner.transferred.size(), 1u);
  EXPECT_FALSE(root.exists("/ramdisk/temp.rom"));
}

// The partner's answer decides, and no failure of the partner flashes this
// module: a library code whose low byte is 0 is a failure too.
TEST_F(PairFlash, PartnerAnswersMapAndNeverFlashThisModuleOnFailure) {
  struct Row {
    int answer, want;
  } rows[] = {{1, kNotImage}, {2, kOlder}, {3, kOlderFips}, {4, kMinimum},
              {0xCCD00, kFailed}, {0xCCC5D, kFailed}, {-1, kFailed}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.answer);
    clear();
    staged("/ramdisk/temp.rom");
    partner.next = 0;
    partner.flash_answer = r.answer;
    EXPECT_EQ(flash(), r.want);
    EXPECT_TRUE(root.calls("em_flash").empty());
    EXPECT_EQ(event_codes().back(), EVENT_STANDBY_FLASH_FAILED);
    EXPECT_NE(err.find("\nActive Krel will not be flashed.\n"), std::string::npos);
    EXPECT_FALSE(root.exists("/ramdisk/temp.rom"));
  }
}

TEST_F(PairFlash, EmptyImageAndFailedStepsEndWithoutFlashing) {
  // An empty image: its own message and no failure event.
  partner.transfer = -7;
  EXPECT_EQ(flash(), kFailed);
  EXPECT_NE(err.find("\nPlease verify the firmware image.\n"), std::string::npos);
  EXPECT_TRUE(event_codes().empty());
  // A transfer, a subscription, a flash that never starts, a partner that
  // does not come back: each raises the failure event.
  struct Case {
    const char* what;
    int transfer, subscribe;
    std::vector<int32_t> events;
    uint8_t standby_status;
    const char* text;
  } cases[] = {
      {"transfer", 0xCCC92, 0, {4610, 4612}, 2, "\nFailed to copy firmware image to the Standby Krel\n"},
      {"subscription", 0, 0xCCC92, {4610, 4612}, 2,
       "\nFailed to register for events on the Standby Krel.(error=0xCCC92)\n"},
      {"no start", 0, 0, {4612}, 2, "\nFailed flashing Standby Krel.\n"},
      {"no reboot", 0, 0, {4610, 4612}, 1, "\nWaiting for standby to reboot...Failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    staged("/ramdisk/temp.rom");
    partner.transfer = c.transfer;
    partner.subscribe = c.subscribe;
    partner.events = c.events;
    partner.next = 0;
    standby_status = c.standby_status;
    EXPECT_EQ(flash(), kFailed);
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
    EXPECT_EQ(event_codes().back(), EVENT_STANDBY_FLASH_FAILED);
    EXPECT_TRUE(root.calls("em_flash").empty());
  }
}

TEST_F(PairFlash, StandbyThatStaysDownIsPolledNinetyTimes) {
  standby_status = 1;
  EXPECT_EQ(flash(), kFailed);
  auto pauses = root.pauses();
  ASSERT_EQ(pauses.size(), 3u + 89u);
  EXPECT_EQ(std::count(pauses.begin() + 3, pauses.end(), 2000), 89);
  size_t polls = 0;
  for (auto& f : sent("/dev/enc_req", 99)) polls += !f.payload.empty() && f.payload[0] == 2;
  EXPECT_GE(polls, 90u);
  EXPECT_TRUE(root.calls("em_flash").empty());
}

// Events that neither start nor advance the flash end the wait once more
// than 25 seconds passed since the last that did.
TEST_F(PairFlash, SilenceWhileOtherEventsArriveEndsTheWait) {
  partner.clock = root.path("/.testbed/clock");
  struct Case {
    std::vector<int32_t> events;
    int wait_seconds, want;
    const char* text;
  } cases[] = {{{4099, 4099}, 30, -1, ""},
               {{4610, 4099}, 30, -1, "Standby flash:     Failed\n"},
               {{4610, 4099, 4099}, 20, -1, "Standby flash:     Failed\n"},
               {{4610, 4099, 4611, 4099, 4612}, 20, 0, "Done\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events.size());
    EmEventRegistration reg{};
    ASSERT_EQ(remote_em_register(&reg), 0);
    partner.events = c.events;
    partner.next = 0;
    partner.wait_seconds = c.wait_seconds;
    ModuleStatusRecord status{};
    int rc = 0;
    std::string err = capture_stderr([&] { rc = wait_standby_boot(2, &status, &reg); });
    EXPECT_EQ(rc, c.want);
    EXPECT_TRUE(err.size() >= std::strlen(c.text) &&
                err.compare(err.size() - std::strlen(c.text), std::string::npos, c.text) == 0)
        << err;
  }
}

TEST_F(PairFlash, WaitsWithoutSubscriptionFail) {
  ModuleStatusRecord status{};
  EXPECT_EQ(wait_standby_boot(2, &status, nullptr), -1);
  EXPECT_EQ(wait_sync_prepare(nullptr), -1);
  EXPECT_EQ(partner.next, 0u);
}

// ---- firmware sync ----

struct Sync : ModuleFlash {
  void SetUp() override {
    ModuleFlash::SetUp();
    modules(EM_ROLE_ACTIVE, true);
    partner.scripted = true;
  }
  void versions(uint32_t mine, uint32_t theirs, uint32_t other_board = 3) {
    answer("/dev/enc_req", 100, info_record(3, mine));
    partner.info = info_record(other_board, theirs);
  }
};

TEST_F(Sync, VersionRulesDecideBeforeAnythingIsBuilt) {
  struct Row {
    uint32_t mine, theirs, other_board;
    int want;
  } rows[] = {{0x350, 0x350, 3, kSame},  // 3.80 and 3.80
              {0x20A, 0x209, 3, kTooOld}, {0x209, 0x30A, 3, kTooOld},
              {0x30A, 0x314, 4, kOtherBoard}};
  for (const auto& r : rows) {
    versions(r.mine, r.theirs, r.other_board);
    EXPECT_EQ(sync_krel_firmware(), r.want) << r.mine << " " << r.theirs;
  }
  EXPECT_TRUE(root.calls("build_fw_internal").empty());
  EXPECT_TRUE(root.calls("em_flash_internal").empty());
  modules(EM_ROLE_ACTIVE, false);
  EXPECT_EQ(sync_krel_firmware(), kNoRedundant);
}

TEST_F(Sync, OlderThisModuleIsWrittenFromThePartnersImage) {
  versions(3 * 256 + 50, 3 * 256 + 60);
  partner.events = {4625, 4626};
  int rc = 0;
  std::string err = capture_stderr([&] { rc = sync_krel_firmware(); });
  ASSERT_EQ(rc, 0);
  EXPECT_NE(err.find("This Krel      (ACTIVE) :\t 3.50\nRedundant Krel (STANDBY):\t 3.60\n\n"),
            std::string::npos);
  EXPECT_NE(err.find("This (ACTIVE) Krel will be upgraded to firmware v3.60\n"), std::string::npos);
  EXPECT_EQ(argvs("em_flash_internal"), std::vector<Argv>{ids()});
  EXPECT_TRUE(root.calls("build_fw_internal").empty());
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4628, 4629}));
}

TEST_F(Sync, NewerThisModuleBuildsSendsAndWaitsForThePartner) {
  versions(3 * 256 + 60, 3 * 256 + 50);
  root.write("/ramdisk/internal.img", "img");  // what the build leaves
  partner.events = {4610, 4612};
  testbed::SyslogReader log(root);
  int rc = 0;
  std::string err = capture_stderr([&] { rc = sync_krel_firmware(); });
  ASSERT_EQ(rc, 0);
  EXPECT_NE(err.find("Other (STANDBY) Krel will be upgraded to firmware v3.60\n"),
            std::string::npos);
  EXPECT_NE(err.find("\n\nKrel firmware sync complete.\n"), std::string::npos);
  EXPECT_EQ(root.calls("build_fw_internal").size(), 1u);
  EXPECT_EQ(partner.transferred, (std::vector<std::string>{"/ramdisk/internal.img 7"}));
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4625, 4626, 4613, 4615, 4616, 4617}));
  auto status = sent("/dev/enc_cmd", 123);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].payload, std::vector<uint8_t>{0});
  auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Krel firmware sync to v3.60 complete"),
            lines.end());
}

TEST_F(Sync, PartnerImageThatNeverArrivesFailsTheSync) {
  versions(3 * 256 + 50, 3 * 256 + 60);
  partner.events = {4625, 4627};
  int rc = 0;
  std::string err = capture_stderr([&] { rc = sync_krel_firmware(); });
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("Building firmware image from other (STANDBY) Krel....Failed\n"),
            std::string::npos);
  EXPECT_TRUE(root.calls("em_flash_internal").empty());
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4628, 4630, 4627}));
}

TEST_F(Sync, PartnerBuildSilentForAMinuteFails) {
  partner.clock = root.path("/.testbed/clock");
  partner.wait_seconds = 30;
  partner.events = {4625, 4099, 4099, 4099, 4626};
  EmEventRegistration reg{};
  ASSERT_EQ(remote_em_register(&reg), 0);
  int rc = 0;
  std::string err = capture_stderr([&] { rc = wait_sync_prepare(&reg); });
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(err, "Building firmware image from other (STANDBY) Krel....Failed\n");
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4628, 4630}));
  // The same events closer together finish the build.
  clear();
  partner.next = 0;
  partner.wait_seconds = 20;
  EXPECT_EQ(wait_sync_prepare(&reg), 0);
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4628, 4629}));
}

TEST_F(Sync, InternalImageBuildAndWriteOnThisModule) {
  // The build's status is the result; the image never stays.
  root.write("/ramdisk/internal.img", "img");
  root.script("build_fw_internal", "", 3);
  EXPECT_EQ(request_firmware_image(1), 3);
  EXPECT_TRUE(partner.transferred.empty());
  EXPECT_FALSE(root.exists("/ramdisk/internal.img"));
  root.write("/ramdisk/internal.img", "img");
  root.script("build_fw_internal", "", 0);
  EXPECT_EQ(request_firmware_image(1), 0);
  EXPECT_EQ(partner.transferred, (std::vector<std::string>{"/ramdisk/internal.img 7"}));
  EXPECT_FALSE(root.exists("/ramdisk/internal.img"));
  EXPECT_EQ(event_codes(), (std::vector<int32_t>{4625, 4627, 4625, 4626}));
  EXPECT_EQ(root.calls("build_fw_internal")[0].argv.size(), 1u);

  root.write("/ramdisk/internal.img", "img");
  root.script("em_flash_internal", "", 6);
  EXPECT_EQ(write_firmware_internal(1), 6);
  EXPECT_EQ(argvs("em_flash_internal"), std::vector<Argv>{ids()});
  EXPECT_FALSE(root.exists("/ramdisk/internal.img"));
}

// The other module's bay goes to the partner while one is there; without a
// partner, or for a bay that is no module bay, nothing is sent or run.
TEST_F(Sync, OtherBayGoesToThePartner) {
  partner.scripted = false;
  EXPECT_EQ(request_firmware_image(2), 0xCCC92);
  EXPECT_EQ(write_firmware_internal(2), 0xCCC92);
  struct Case {
    int bay;
    bool pair;
    int rc;
  } cases[] = {{3, true, 0xCCC1F}, {0, true, 0xCCC1F}, {-1, true, 0xCCC1F}, {2, false, 0xCCC94}};
  for (const auto& c : cases) {
    modules(EM_ROLE_ACTIVE, c.pair);
    EXPECT_EQ(request_firmware_image(c.bay), c.rc) << c.bay;
    EXPECT_EQ(write_firmware_internal(c.bay), c.rc) << c.bay;
  }
  EXPECT_TRUE(root.calls("build_fw_internal").empty());
  EXPECT_TRUE(root.calls("em_flash_internal").empty());
}

TEST_F(ModuleFlash, LoggerWritesUnderItsOwnIdentityWithinItsLength) {
  testbed::SyslogReader log(root);
  logger(LOG_WARNING, "Krel firmware sync initiated by user %s", "admin");
  logger(LOG_NOTICE, "%s", std::string(400, 'x').c_str());
  auto first = log.next();
  ASSERT_TRUE(first);
  EXPECT_NE(first->find("ROVari"), std::string::npos);
  EXPECT_EQ(testbed::SyslogReader::priority_of(*first), LOG_USER | LOG_WARNING);
  EXPECT_EQ(testbed::SyslogReader::message_of(*first), "Krel firmware sync initiated by user admin");
  auto second = log.next();
  ASSERT_TRUE(second);
  EXPECT_EQ(testbed::SyslogReader::message_of(*second), std::string(255, 'x'));
}

}  // namespace
