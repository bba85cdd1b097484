// Sub-component upgrade: the show and go steps on /dev/upgrade_req as the
// daemon stand-in answers them, the table printed into a caller's buffer,
// failed requests, the microcode image fetched and staged, the reserve
// command and the table parsers.
#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_maintenance.h"

namespace {

using namespace enclosure_test;

constexpr int kNotReady = 0xCCCED, kNothing = 0xCCCF1, kUndocumented = 0xCCCFF;
constexpr int kNoImageUrl = 0xCCD2E;

const std::string kShowHeader =
    "\nDevice  Name                                          Location Version    NewVersion\n"
    "-----------------------------------------------------------------------------------\n";
const std::string kGoHeader =
    "\nDevice  Name                                          Location NewVersion  Status\n"
    "-----------------------------------------------------------------------------------\n";

struct Step {
  uint32_t next, continuation;
  int32_t status;
  uint8_t end;
  std::string text;
};

std::vector<uint8_t> reply_of(const Step& s) {
  std::vector<uint8_t> r(276, 0);
  std::memcpy(r.data() + 4, &s.next, 4);
  std::memcpy(r.data() + 8, &s.continuation, 4);
  std::memcpy(r.data() + 12, &s.status, 4);
  r[16] = s.end;
  std::memcpy(r.data() + 17, s.text.data(), s.text.size());
  return r;
}

struct Upgrade : EnclosureTest {
  char out[4096];
  std::vector<Step> steps;
  size_t next_step = 0;
  std::mutex mutex;

  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    setUpgradeOut(out, sizeof out);
    daemon.on("/dev/upgrade_req", 369, [this](const testbed::Frame&) {
      std::lock_guard lock(mutex);
      Step s = next_step < steps.size() ? steps[next_step++] : Step{0, 0, 0, 1, ""};
      return testbed::Reply::with(0, reply_of(s));
    });
  }
  void TearDown() override {
    setUpgradeOut(nullptr, 0);
    EnclosureTest::TearDown();
  }
  // The seven words of each request, in host order.
  std::vector<std::vector<uint32_t>> requests() {
    std::vector<std::vector<uint32_t>> outv;
    for (const auto& f : sent("/dev/upgrade_req", 369)) {
      std::vector<uint32_t> w(7);
      for (int i = 0; i < 7; ++i) {
        uint32_t v;
        std::memcpy(&v, f.payload.data() + 4 * i, 4);
        w[i] = ntohl(v);
      }
      outv.push_back(w);
    }
    return outv;
  }
};

TEST_F(Upgrade, ShowWalksTheList) {
  steps = {{5, 7, 1, 0, "MEZZ    Expansion Module A                            1        1.10       1.20"},
           {0, 8, 1, 1, "MEZZ    Expansion Module B                            2        1.10       1.10"}};
  ASSERT_EQ(upgradeSubComponents(1, 39, 0, 0, 1, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(out), kShowHeader + steps[0].text + "\n" + steps[1].text + "\n");
  EXPECT_EQ(requests(), (std::vector<std::vector<uint32_t>>{{1, 39, 0, 0, 0, 0, 0},
                                                            {1, 39, 5, 7, 0, 0, 0}}));
  EXPECT_EQ(upgradeSubComponents(3, 39, 0, 0, 1, nullptr, nullptr), kUndocumented);
}

TEST_F(Upgrade, NoDeviceAndFailedRequests) {
  ASSERT_EQ(upgradeSubComponents(1, 39, 0, 0, 0, nullptr, nullptr), kNothing);
  EXPECT_STREQ(out, "");
  // A failed request ends the run; its reply is never read.
  fail("/dev/upgrade_req", 369, 4);
  EXPECT_EQ(upgradeSubComponents(1, 39, 0, 0, 0, nullptr, nullptr), kNothing);
  EXPECT_EQ(upgradeSubComponents(2, 39, 3, 0, 0, nullptr, nullptr), kNothing);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(upgradeCmdReserve(39), -1);
}

TEST_F(Upgrade, SmallBufferStaysTerminated) {
  char small[64];
  std::memset(small, 'x', sizeof small);
  setUpgradeOut(small, sizeof small);
  steps = {{0, 0, 1, 1, std::string(100, 'r')}};
  upgradeSubComponents(1, 39, 0, 0, 1, nullptr, nullptr);
  EXPECT_EQ(std::strlen(small), 63u);
  EXPECT_EQ(std::string(small), kShowHeader.substr(0, 63));
}

TEST_F(Upgrade, GoReportsEachDevice) {
  steps = {{0, 3, 1, 0, "MEZZ    Expansion Module A                            3        1.20"},
           {0, 4, 1, 0, ""}};
  ASSERT_EQ(upgradeSubComponents(2, 39, 3, 9, 1, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(out), kGoHeader + steps[0].text + " | SUCCESS\n");
  EXPECT_EQ(requests(), (std::vector<std::vector<uint32_t>>{{2, 39, 3, 0, 1, 9, 0},
                                                            {2, 39, 3, 0, 0, 9, 0}}));

  // The check refuses: the row says so and the run ends with the code.
  clear();
  setUpgradeOut(out, sizeof out);
  steps = {{0, 0, -5, 0, "MEZZ    Expansion Module A                            3        1.20"}};
  next_step = 0;
  EXPECT_EQ(upgradeSubComponents(2, 39, 3, 9, 0, nullptr, nullptr), kNothing);
  EXPECT_EQ(std::string(out), steps[0].text + " | FAILED \n");

  // A device that needs an image, without its URL.
  setUpgradeOut(out, sizeof out);
  steps = {{0, 0, 1, 0, "AMC     AMC Expansion                                 3        2.00"}};
  next_step = 0;
  EXPECT_EQ(upgradeSubComponents(2, 39, 3, 9, 0, nullptr, nullptr), kNoImageUrl);
  EXPECT_EQ(std::string(out), steps[0].text + " | ");
}

TEST_F(Upgrade, ReserveAndRefusal) {
  steps = {{0, 0, 1, 1, ""}, {0, 0, 0, 1, ""}};
  EXPECT_EQ(upgradeCmdReserve(33), 0);
  EXPECT_EQ(upgradeCmdReserve(33), kNotReady);
  EXPECT_EQ(requests().at(0), (std::vector<uint32_t>{3, 33, 0, 0, 0, 0, 0}));
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              return upgradeSubComponents(1, 39, 0, 0, 0, nullptr, nullptr) == kInsufficient;
            }),
            1);
}

// The microcode image a device asks for: fetched once, sent with its size
// while it lies staged for the daemon, removed when the run ends.
struct UpgradeImage : Upgrade {
  static constexpr const char* kStaged = "/ramdisk/www/staging/microFWImage";
  static constexpr const char* kUrl = "http://192.0.2.8/amc.bin";
  // The staged image as each request found it (st_nlink 0: none there).
  std::vector<struct stat> staged;

  void SetUp() override {
    Upgrade::SetUp();
    root.stand_in("/usr/sbin/curl");
    root.mkdir("/ramdisk/www");  // the staging folder is made in it when missing
    root.write("/proc/uptime", "4321.75 9000.00\n");
    daemon.on("/dev/upgrade_req", 369, [this](const testbed::Frame&) {
      std::lock_guard lock(mutex);
      struct stat st {};
      lstat(root.path(kStaged).c_str(), &st);
      staged.push_back(st);
      Step s = next_step < steps.size() ? steps[next_step++] : Step{0, 0, 0, 1, ""};
      return testbed::Reply::with(0, reply_of(s));
    });
  }
  int go() {
    setUpgradeOut(out, sizeof out);
    steps = {{0, 0, 1, 0, kAmc}, {0, 0, 1, 0, ""}};
    next_step = 0;
    staged.clear();
    return upgradeSubComponents(2, 39, 3, 9, 0, kUrl, nullptr);
  }
  static constexpr const char* kAmc =
      "AMC     AMC Expansion                                 3        2.00";
};

TEST_F(UpgradeImage, SizesAndStaging) {
  struct Case {
    size_t size;
    int rc;
  } cases[] = {{1024, -1}, {1025, 0}, {1048576, 0}, {1048577, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    clear();
    root.script_file("curl", "--output", std::string(c.size, 'm'));
    EXPECT_EQ(go(), c.rc);
    EXPECT_FALSE(root.exists(kStaged));
    if (c.rc != 0) {
      // A wrong size fails the device at its check; nothing is upgraded.
      EXPECT_EQ(std::string(out), std::string(kAmc) + " | ");
      EXPECT_EQ(requests().size(), 1u);
      continue;
    }
    EXPECT_EQ(std::string(out), std::string(kAmc) + " | SUCCESS\n");
    EXPECT_EQ(requests(), (std::vector<std::vector<uint32_t>>{
                              {2, 39, 3, 0, 1, 9, 0}, {2, 39, 3, 0, 0, 9, uint32_t(c.size)}}));
    ASSERT_EQ(staged.size(), 2u);
    const struct stat& st = staged[1];
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, static_cast<off_t>(c.size));
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_gid, 1u);
    EXPECT_EQ(st.st_mtime, 4321);
    EXPECT_EQ(st.st_atime, 4321);
  }
  auto curl = root.calls("curl");
  ASSERT_EQ(curl.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(curl[0].argv.begin() + 1, curl[0].argv.begin() + 7),
            (std::vector<std::string>{"--url", kUrl, "--connect-timeout", "120", "--max-time",
                                      "120"}));
}

TEST_F(UpgradeImage, FetchFailures) {
  // An image that cannot be fetched is the device's status: not available.
  root.script("curl", "", 22);
  EXPECT_EQ(go(), kNoImageUrl);
  EXPECT_EQ(std::string(out), std::string(kAmc) + " | ");
  EXPECT_FALSE(root.exists(kStaged));

  // An old staged image never stands in for the one asked for.
  root.write(kStaged, std::string(4096, 'o'));
  EXPECT_EQ(go(), kNoImageUrl);
  EXPECT_FALSE(root.exists(kStaged));
  EXPECT_EQ(requests().size(), 2u);

  // The staged name is another file's second name: that file is left as it was.
  root.write("/etc/target", std::string(2048, 's'), 0600);
  unlink(root.path("/usr/sbin/curl").c_str());
  root.write("/usr/sbin/curl",
             "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --output ] && out=$2; shift; done\n"
             "rm -f \"$out\"; ln \"$ZOR_ROOT/etc/target\" \"$out\"\n",
             0755);
  EXPECT_EQ(go(), kNotReady);
  EXPECT_EQ(std::string(out), std::string(kAmc) + " | FAILED \n");
  EXPECT_FALSE(root.exists(kStaged));
  struct stat st {};
  ASSERT_EQ(stat(root.path("/etc/target").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(root.read("/etc/target"), std::string(2048, 's'));
}

TEST(UpgradeTables, Parsers) {
  UpShowList show;
  ASSERT_EQ(ParseUpShow("  MEZZ | Expansion Module A |  1 | 1.10 | 1.20  \n\n"
                        "NIC|Lab NIC with a rather long name that will not fit in the field at all|"
                        "12345|1.2.3.4.5|2.0\n",
                        &show),
            0);
  ASSERT_EQ(show.count, 2u);
  EXPECT_STREQ(show.records[0].device, "MEZZ");
  EXPECT_STREQ(show.records[0].name, "Expansion Module A");
  EXPECT_STREQ(show.records[0].location, "1");
  EXPECT_STREQ(show.records[0].newVersion, "1.20");
  EXPECT_EQ(std::strlen(show.records[1].name), 63u);
  EXPECT_STREQ(show.records[1].location, "123");
  EXPECT_STREQ(show.records[1].version, "1.2.3.4");
  UpGoList go;
  ASSERT_EQ(ParseUpGo("MEZZ | Module | 3 | 1.20 | SUCCESS\n", &go), 0);
  ASSERT_EQ(go.count, 1u);
  EXPECT_STREQ(go.records[0].status, "SUCCESS");
  std::string many;
  for (int i = 0; i < 45; ++i) many += "D|N|1|1|1\n";
  ASSERT_EQ(ParseUpGo(many.c_str(), &go), 0);
  EXPECT_EQ(go.count, 40u);
  // A line with fewer fields than the record (the table's heading) leaves
  // the rest empty.
  std::memset(&show, 'Z', sizeof show);
  ASSERT_EQ(ParseUpShow("Device  Name   Location\nMEZZ | Module\n", &show), 0);
  ASSERT_EQ(show.count, 2u);
  EXPECT_STREQ(show.records[0].device, "Device  Name   ");
  EXPECT_STREQ(show.records[0].name, "");
  EXPECT_STREQ(show.records[1].name, "Module");
  EXPECT_STREQ(show.records[1].newVersion, "");
}

}  // namespace
