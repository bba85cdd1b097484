// Enclosure bay IP addressing changes: consecutive assignment with its
// limits, single bays and their duplicates, enabling, whole groups with the
// rollback, both groups with per-bay values, and the servers.
#include <sys/stat.h>
#include <syslog.h>

#include <string>
#include <vector>

#include "tests/network/ebipa_fixture.hpp"
#include "zor_hardware.h"

namespace {

using namespace ebipa_test;

// Codes the calls return for a refused request. kReasons differs from the others: it comes with a
// BaySet whose bits name the bays and the cause, so tests that expect it also read the set.
constexpr int kBadDevice = 0xCCC60, kBadAddress = 0xCCC20, kReasons = 0xCCD11;
constexpr int kBadNetmask = 0xCCCC0, kListed = 0xCCCB0, kNotFound = 0xCCCA1;

// A version-2 file with every position of a 16-bay enclosure.
std::string v2(const std::string& groups = kGroups) {
  std::string out = "ebipaVersion=2\n" + groups;
  for (int b = 1; b <= 48; ++b)
    out += "svbIPAddress" + std::to_string(b) + "=0.0.0.0\nsvbEnabled" + std::to_string(b) + "=0\n";
  for (int n = 1; n <= 8; ++n)
    out += "swmIPAddress" + std::to_string(n) + "=0.0.0.0\nswmEnabled" + std::to_string(n) + "=0\n";
  return out;
}

// Returns the set positions in ascending order, so the expected vectors must be sorted. Positions
// from 64 up are not looked at.
std::vector<int> bits(const BaySet& set) {
  std::vector<int> out;
  for (int i = 0; i < 64; ++i)
    if (bitismember(&set, i)) out.push_back(i);
  return out;
}

struct Assign : Ebipa {
  std::string value(const std::string& key) const {
    std::string text = "\n" + conf();
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<none>";
    size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
  }
  // Replaces the value of an existing line and leaves the rest of the text alone. The line must
  // end in a newline, because substr would throw at npos. A missing key fails the assertion and
  // returns from this helper, not from the calling test.
  void set(const std::string& key, const std::string& v) {
    std::string text = conf();
    size_t at = text.find(key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    size_t end = text.find('\n', at);
    conf(text.substr(0, at) + key + "=" + v + text.substr(end));
  }
};

TEST_F(Assign, ConsecutiveAddressesForBothGroups) {
  conf(std::string("svbIPAddress=192.168.1.10\n") + kGroups);  // version 0: converted first
  ASSERT_EQ(set_ebipa_ip_address(EBIPA_BOTH, "10.0.0.10"), 0);
  EXPECT_EQ(value("ebipaVersion"), "2");
  // Device position n gets the start plus n - 1: 10 + 15 = 25 for position 16 and 10 + 47 = 57 for
  // position 48. The interconnects go on from there, so number 1 gets 58.
  EXPECT_EQ(value("svbIPAddress1"), "10.0.0.10");
  EXPECT_EQ(value("svbIPAddress16"), "10.0.0.25");
  EXPECT_EQ(value("svbIPAddress48"), "10.0.0.57");
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(value("swmIPAddress" + std::to_string(n)), "10.0.0." + std::to_string(57 + n));
  EXPECT_EQ(value("svbEnabled1"), "0");  // flags unchanged
  // One pair of events covers all 56 addresses; the commit comes after the writes, not after each
  // of them.
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].code, 4111);
  EXPECT_EQ(ev[1].code, 8207);

  // The last address must stay below the broadcast host 255. Both groups need 56 addresses, so 199
  // + 55 = 254 fits and 200 does not; 48 devices fit from 207 and 8 interconnects from 247. The
  // rows run in order on one file, and the checks after the loop read what the last successful
  // rows left.
  struct Case {
    int type;
    const char* start;
    int rc;
  } cases[] = {
      {EBIPA_BOTH, "10.0.0.200", kBadAddress}, {EBIPA_BOTH, "10.0.0.199", 0},
      {EBIPA_DEVICE, "10.0.0.208", kBadAddress}, {EBIPA_DEVICE, "10.0.0.207", 0},
      {EBIPA_INTERCONNECT, "10.0.0.248", kBadAddress}, {EBIPA_INTERCONNECT, "10.0.0.247", 0},
      {4, "10.0.0.1", kBadDevice}, {EBIPA_DEVICE, "10.0.0", kBadAddress},
      {EBIPA_DEVICE, nullptr, kBadAddress},
  };
  for (const auto& c : cases)
    EXPECT_EQ(set_ebipa_ip_address(c.type, c.start), c.rc) << c.type << " " << (c.start ? c.start : "-");
  EXPECT_EQ(value("swmIPAddress1"), "10.0.0.247");  // type 2 starts at the start itself
  // 207 + 16 = 223, from the last device row that succeeded; the refused device rows after it
  // changed nothing.
  EXPECT_EQ(value("svbIPAddress17"), "10.0.0.223");
}

// Device writes that cannot fit the file fail; the interconnect writes after
// them succeed: the failure is still the result, and nothing is committed.
TEST_F(Assign, AFailedWriteIsNotHiddenByLaterOnes) {
  std::string text = v2();
  for (int n = 1; n <= 8; ++n) {
    std::string key = "swmIPAddress" + std::to_string(n) + "=";
    text.replace(text.find(key) + key.size(), 7, "100.100.100.100");
  }
  std::string pad;
  while (text.size() + pad.size() + 1001 <= CONF_FILE_SIZE - 1) pad += "#" + std::string(999, 'x') + "\n";
  // Fills the rest exactly, with 2 bytes of it going to the "#" and the newline: 500 bytes left
  // would give 498 x's. The assertion on the size below guards this sum, because a single spare
  // byte or two could let a device write succeed.
  pad += "#" + std::string(CONF_FILE_SIZE - 1 - text.size() - pad.size() - 2, 'x') + "\n";
  conf(pad + text);
  ASSERT_EQ(conf().size(), CONF_FILE_SIZE - 1u);
  EXPECT_EQ(set_ebipa_ip_address(EBIPA_BOTH, "10.0.0.10"), -1);
  EXPECT_EQ(value("svbIPAddress1"), "0.0.0.0");
  // 10 + 48 + 7 = 65: the interconnects keep their place after the 48 device positions even though
  // the device writes failed.
  EXPECT_EQ(value("swmIPAddress8"), "10.0.0.65");
  EXPECT_TRUE(events().empty());
}

TEST_F(Assign, SingleAddressAndItsDuplicates) {
  conf(v2());
  set("swmIPAddress2", "10.0.0.60");
  set("svbEnabled5", "1");
  BaySet reasons{};
  EXPECT_EQ(set_ebipa_ip_address_ex(EBIPA_DEVICE, 5, "10.0.0.60", &reasons), -1);
  // Bay b is bit b + 3, so bay 5 is bit 8. Bit 57 comes with a duplicate address; the test of a
  // bay without an address expects the bay's bit alone.
  EXPECT_EQ(bits(reasons), (std::vector<int>{8, 57}));
  EXPECT_EQ(value("svbIPAddress5"), "0.0.0.0");

  testbed::SyslogReader log(root);
  // Position 17 is the first one after the 16 front bays, which is why the audit line names it
  // #1A.
  ASSERT_EQ(set_ebipa_ip_address_ex(EBIPA_DEVICE, 17, "10.0.0.61", &reasons), 0);
  EXPECT_EQ(value("svbIPAddress17"), "10.0.0.61");
  // Its own address again is no duplicate; "0.0.0.0" also disables.
  ASSERT_EQ(set_ebipa_ip_address_ex(EBIPA_INTERCONNECT, 2, "10.0.0.60", &reasons), 0);
  ASSERT_EQ(set_ebipa_ip_address_ex(EBIPA_DEVICE, 5, "0.0.0.0", &reasons), 0);
  EXPECT_EQ(value("svbEnabled5"), "0");
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "EBIPA Server IP Address set to 10.0.0.61 for bay #1A by user at the Pelora Display",
                "EBIPA was disabled for device bay #5 by user at the Pelora Display"}));
  // Numbers are one-based here, up to 48 for devices and 8 for interconnects. A single-bay call
  // takes one group only, so EBIPA_BOTH is refused as a device type.
  EXPECT_EQ(set_ebipa_ip_address_ex(EBIPA_DEVICE, 49, "10.0.0.9", &reasons), kBadBay);
  EXPECT_EQ(set_ebipa_ip_address_ex(EBIPA_INTERCONNECT, 9, "10.0.0.9", &reasons), kBadBay);
  EXPECT_EQ(set_ebipa_ip_address_ex(EBIPA_BOTH, 1, "10.0.0.9", &reasons), kBadDevice);
  EXPECT_EQ(set_ebipa_ip_address_ex(EBIPA_DEVICE, 1, "10.0.0.900", &reasons), kBadAddress);
}

TEST_F(Assign, EnablingAndDisablingOneBay) {
  std::string groups = kGroups;
  groups.replace(groups.find("swmNetMask=255.255.0.0"), 22, "swmNetMask=0.0.0.0");
  conf(v2(groups));
  set("svbIPAddress2", "192.168.1.20");
  set("svbEnabled3", "1");
  set("swmIPAddress1", "10.1.0.9");
  // None of the four calls that follow may touch the file, whatever they return, so one comparison
  // with this copy covers them all.
  const std::string before = conf();
  BaySet reasons{};
  EXPECT_EQ(enable_ebipa(EBIPA_DEVICE, 3, &reasons), EBIPA_ALREADY_ENABLED);
  EXPECT_EQ(enable_ebipa(EBIPA_INTERCONNECT, 1, &reasons), 0);  // no net mask: no change
  EXPECT_EQ(disable_ebipa(EBIPA_DEVICE, 2), EBIPA_ALREADY_DISABLED);
  EXPECT_EQ(enable_ebipa(EBIPA_BOTH, 2, &reasons), kBadDevice);
  EXPECT_EQ(conf(), before);
  EXPECT_TRUE(bits(reasons).empty());
  EXPECT_TRUE(events().empty());

  ASSERT_EQ(enable_ebipa(EBIPA_DEVICE, 2, &reasons), 0);
  EXPECT_EQ(value("svbEnabled2"), "1");
  ASSERT_EQ(disable_ebipa(EBIPA_DEVICE, 3), 0);
  EXPECT_EQ(value("svbEnabled3"), "0");
  // Two successful changes, each committed with its own pair of events.
  EXPECT_EQ(events().size(), 4u);
}

TEST_F(Assign, EnablingABayWithoutAnAddress) {
  conf(v2());
  set("svbIPAddress6", "");
  BaySet reasons{};
  // The refusal comes before the flag is written, so the bay stays disabled. Bit 9 is bay 6 plus
  // 3.
  EXPECT_EQ(enable_ebipa(EBIPA_DEVICE, 6, &reasons), kReasons);
  EXPECT_EQ(bits(reasons), (std::vector<int>{9}));
  EXPECT_EQ(value("svbEnabled6"), "0");
}

// An EBIPA request with its own storage. config.bays points into the vector, so the vector must
// not be resized, and a copied Request would still point at the bays of its source.
struct Request {
  std::vector<EbipaBay> bays;
  EbipaConfig config{};
  // The vector's entries start value-initialised, so bays a test does not fill have an empty
  // address and are disabled.
  Request(int slots, int count) : bays(static_cast<size_t>(count)) {
    // Bay numbers are four bytes in big-endian order, so a small number belongs in the last byte
    // alone.
    for (int i = 0; i < count; ++i) bays[i].bayNumber[3] = static_cast<uint8_t>(i + 1);
    config.bayCount = slots;
    config.count = count;
    config.bays = bays.data();
  }
  // Takes the one-based bay number. The address is copied without a length check and must fit
  // ipAddress with its terminator.
  void bay(int number, const char* address, bool enabled) {
    EbipaBay& b = bays[number - 1];
    std::strcpy(b.ipAddress, address);
    b.enabled[3] = enabled;
  }
};

TEST_F(Assign, ConfigureWithRollback) {
  conf(v2());
  const std::string before = conf();
  Request r(16, 48);
  r.bay(3, "192.168.1.30", true);
  // The clash lies within the request itself, as the file holds no addresses yet. Bay 4 counts
  // although it is disabled.
  r.bay(4, "192.168.1.30", false);
  BaySet reasons{};
  testbed::SyslogReader log(root);
  EXPECT_EQ(configure_ebipa(EBIPA_DEVICE, &r.config, &reasons), kReasons);
  // Both bays of the pair are marked, 3 + 3 = 6 and 4 + 3 = 7, together with the duplicate bit 57.
  EXPECT_EQ(bits(reasons), (std::vector<int>{6, 7, 57}));
  EXPECT_EQ(conf(), before);  // put back
  EXPECT_FALSE(log.messages().empty());  // the lines written were audited
  EXPECT_TRUE(events().empty());

  r.bay(4, "192.168.1.31", false);
  r.bay(20, "192.168.1.40", true);
  ASSERT_EQ(configure_ebipa(EBIPA_DEVICE, &r.config, &reasons), 0);
  EXPECT_EQ(value("svbIPAddress3"), "192.168.1.30");
  EXPECT_EQ(value("svbEnabled3"), "1");
  EXPECT_EQ(value("svbIPAddress4"), "192.168.1.31");
  EXPECT_EQ(value("svbEnabled20"), "1");
  EXPECT_EQ(events().size(), 2u);
  clear();
  r.bay(5, "", true);  // enabled without an address
  // The variant without the save makes the same check and returns the same kind of reasons; bit 8
  // is bay 5 plus 3.
  EXPECT_EQ(configure_ebipa_no_save(EBIPA_DEVICE, &r.config, &reasons), kReasons);
  EXPECT_EQ(bits(reasons), (std::vector<int>{8}));
  r.bay(5, "", false);
  // Index 6 is the entry of bay 7. A number above 48 rejects the whole request, but the bad type
  // in the second call is reported ahead of it.
  r.bays[6].bayNumber[3] = 60;
  EXPECT_EQ(configure_ebipa(EBIPA_DEVICE, &r.config, &reasons), kBadBay);
  EXPECT_EQ(configure_ebipa(EBIPA_BOTH, &r.config, &reasons), kBadDevice);
  EXPECT_TRUE(events().empty());
}

TEST_F(Assign, BothGroupsWithPerBayValues) {
  conf(v2());
  root.write("/etc/ebipa.dev", "version=0\n");
  // The first number is the bay slots, the second the entries: 16 slots with 48 positions for
  // devices, 8 with 8 for interconnects.
  Request devices(16, 48), trays(8, 8);
  devices.bay(1, "192.168.1.50", true);
  trays.bay(2, "10.1.0.50", true);
  EbipaDevInfo dev{};
  EXPECT_EQ(configure_ebipa_device(&devices.config, &trays.config, &dev), 1);
  EXPECT_EQ(dev.svb[0].errorMask, 1u);  // an addressed bay needs a net mask of its own
  dev.svb[0].errorMask = 0;
  std::strcpy(dev.svb[0].netmask, "255.255.255.0");
  // The per-bay arrays and the keys of /etc/ebipa.dev count from 0 while bays count from 1, so
  // interconnect bay 2 is swm[1] and its line is swmNetMask1.
  std::strcpy(dev.swm[1].netmask, "255.255.0.0");
  ASSERT_EQ(configure_ebipa_device(&devices.config, &trays.config, &dev), 0);
  EXPECT_EQ(value("svbIPAddress1"), "192.168.1.50");
  EXPECT_EQ(value("swmIPAddress2"), "10.1.0.50");
  EXPECT_EQ(root.read("/etc/ebipa.dev"), "version=0\nsvbNetMask0=255.255.255.0\nswmNetMask1=255.255.0.0\n");

  // An interconnect address a device bay holds: marked, the interconnect
  // file put back, the device group stays.
  trays.bay(3, "192.168.1.50", false);
  std::strcpy(dev.swm[2].netmask, "255.255.0.0");
  EXPECT_EQ(configure_ebipa_device(&devices.config, &trays.config, &dev), kReasons);
  EXPECT_EQ(dev.swm[2].errorMask, static_cast<uint32_t>(EBIPA_BAD_ADDRESS));
  EXPECT_EQ(value("swmIPAddress3"), "0.0.0.0");
  EXPECT_EQ(value("svbIPAddress1"), "192.168.1.50");
}

TEST_F(Assign, PerBayServersAndFields) {
  root.write("/etc/ebipa.dev", "version=0\nsvbFirstDNS0=10.0.0.1\nsvbSecondDNS0=0.0.0.0\n");
  ASSERT_EQ(add_ebipa_dns_server(EBIPA_DEVICE, "10.0.0.2"), 0);
  EbipaDevInfo dev;
  ASSERT_EQ(get_ebipa_dev(&dev), 0);
  EXPECT_STREQ(dev.svb[0].dns2, "10.0.0.2");
  EXPECT_STREQ(dev.svb[1].dns1, "10.0.0.2");
  EXPECT_STREQ(dev.swm[0].dns1, "");
  ASSERT_EQ(remove_ebipa_dns_server(EBIPA_BOTH, "10.0.0.2"), 0);
  ASSERT_EQ(remove_ebipa_dns_server(EBIPA_BOTH, "10.0.0.77"), 0);  // nowhere listed
  // Empty values get no line, so the removal also drops the lines of the 47 positions that held
  // only this server.
  EXPECT_EQ(root.read("/etc/ebipa.dev"), "version=0\nsvbFirstDNS0=10.0.0.1\n");
  // The masks of the entries are added up. Position 0 would take the bad value in dns2 (0x10) and
  // the other 47 in dns1 (0x8), giving 16 + 376 = 392.
  EXPECT_EQ(add_ebipa_dns_server(EBIPA_DEVICE, "x"), 0x10 + 47 * 0x8);  // validated by the write

  ASSERT_EQ(set_ebipa_net_mask(EBIPA_INTERCONNECT, "255.255.255.0"), 0);
  ASSERT_EQ(set_ebipa_gateway(EBIPA_INTERCONNECT, "10.1.0.1"), 0);
  ASSERT_EQ(set_ebipa_ntp_server(EBIPA_INTERCONNECT, 2, "10.1.0.5"), 0);
  ASSERT_EQ(get_ebipa_dev(&dev), 0);
  // A group call writes its value into all eight interconnect entries and leaves the device
  // entries alone.
  for (const auto& b : dev.swm) {
    EXPECT_STREQ(b.netmask, "255.255.255.0");
    EXPECT_STREQ(b.gateway, "10.1.0.1");
    EXPECT_STREQ(b.ntp2, "10.1.0.5");
  }
  EXPECT_STREQ(dev.svb[3].netmask, "");
  EXPECT_EQ(set_ebipa_net_mask(EBIPA_DEVICE, "255.0.255.0"), kBadNetmask);
  EXPECT_EQ(set_ebipa_net_mask(EBIPA_DEVICE, "255.0"), kBadAddress);
  EXPECT_EQ(set_ebipa_gateway(0, "10.0.0.1"), kBadDevice);
  EXPECT_EQ(set_ebipa_domain(EBIPA_DEVICE, ""), 0xCCC19);
  // The group call refuses a dot, although the per-bay validation accepts a domain such as
  // "lab-4.example".
  EXPECT_EQ(set_ebipa_domain(EBIPA_DEVICE, "a.b"), 0xCCC18);
  ASSERT_EQ(set_ebipa_domain(EBIPA_DEVICE, "lab-4"), 0);
  // There are two server slots for each interconnect, and device positions have none in the
  // per-bay file.
  EXPECT_EQ(set_ebipa_ntp_server(EBIPA_INTERCONNECT, 3, "10.1.0.5"), kBadBay);
  EXPECT_EQ(set_ebipa_ntp_server(EBIPA_DEVICE, 1, "10.1.0.5"), kBadDevice);
}

// The per-bay file is made by the first change that is written, with its
// usual mode whatever the caller's umask; a refused change leaves none.
TEST_F(Assign, PerBayFileMadeByTheFirstWrittenChange) {
  ASSERT_FALSE(root.exists("/etc/ebipa.dev"));
  // The umask belongs to the whole process, so it is put back before the first assertion that
  // could leave the test. With 077 in force, a file simply created with 0644 would end up 0600.
  mode_t umask_before = umask(077);
  EXPECT_EQ(set_ebipa_ntp_server(EBIPA_INTERCONNECT, 1, "x"), 8 * 0x40);  // every position's bit
  EXPECT_FALSE(root.exists("/etc/ebipa.dev"));
  EXPECT_EQ(set_ebipa_ntp_server(EBIPA_INTERCONNECT, 1, "10.1.0.9"), 0);
  umask(umask_before);
  std::string want = "version=0\n";
  for (int j = 0; j < 8; ++j) want += "swmFirstNTP" + std::to_string(j) + "=10.1.0.9\n";
  EXPECT_EQ(root.read("/etc/ebipa.dev"), want);
  struct stat st;
  ASSERT_EQ(stat(root.path("/etc/ebipa.dev").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(Assign, GroupServers) {
  conf(v2());
  set("svbNTPServer1", "0.0.0.0");
  set("svbNTPServer2", "10.0.0.4");
  // Slot 1 is free here, yet the call is refused: the search for the same server covers both slots
  // before a free one is used.
  EXPECT_EQ(add_ebipa_ntp_server(EBIPA_DEVICE, "10.0.0.4"), kListed);
  set("svbNTPServer1", "10.0.0.3");
  EXPECT_EQ(add_ebipa_ntp_server(EBIPA_DEVICE, "10.0.0.5"), -1);  // no free slot
  testbed::SyslogReader log(root);
  ASSERT_EQ(remove_ebipa_ntp_server(EBIPA_DEVICE, "10.0.0.3"), 0);
  EXPECT_EQ(value("svbNTPServer1"), "0.0.0.0");
  EXPECT_EQ(remove_ebipa_ntp_server(EBIPA_DEVICE, "10.0.0.3"), kNotFound);
  ASSERT_EQ(add_ebipa_ntp_server(EBIPA_INTERCONNECT, "10.0.0.6"), 0);
  EXPECT_EQ(value("swmNTPServer2"), "10.0.0.6");  // slot 1 holds 10.1.0.5
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "EBIPA Server NTP 1 removed 10.0.0.3 by user at the Pelora Display",
                "EBIPA Interconnect NTP 2 added 10.0.0.6 by user at the Pelora Display"}));
  // Both groups: the server group's refusal is the result, the interconnect
  // change stays.
  set("svbNTPServer1", "10.0.0.8");
  // Drops the events of the successful calls above, so that the check below sees those of the next
  // call only.
  clear();
  // The interconnect removal is written but not announced, because the refusal of the server group
  // keeps the commit from running.
  EXPECT_EQ(remove_ebipa_ntp_server(EBIPA_BOTH, "10.0.0.6"), kNotFound);
  EXPECT_EQ(value("swmNTPServer2"), "0.0.0.0");
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(add_ebipa_ntp_server(EBIPA_DEVICE, "bad"), kBadAddress);

  // The group DNS key: the same value returns at once; a key without a line
  // is not created.
  ASSERT_EQ(set_ebipa_dns_server(EBIPA_DEVICE, 2, "0.0.0.0"), 0);
  EXPECT_TRUE(events().empty());
  ASSERT_EQ(set_ebipa_dns_server(EBIPA_DEVICE, 2, "10.0.0.9"), 0);
  EXPECT_EQ(value("svbDNS2"), "10.0.0.9");
  // Success here does not mean the value was stored: without a line for the key the call returns 0
  // and writes nothing.
  ASSERT_EQ(set_ebipa_dns_server(EBIPA_DEVICE, 7, "10.0.0.9"), 0);
  EXPECT_EQ(value("svbDNS7"), "<none>");
  EXPECT_EQ(set_ebipa_dns_server(EBIPA_BOTH, 1, "10.0.0.9"), kBadDevice);
  EXPECT_EQ(set_ebipa_dns_server(EBIPA_DEVICE, 1, "10.0.0"), kBadAddress);
}

}  // namespace
