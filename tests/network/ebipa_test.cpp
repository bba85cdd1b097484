// Enclosure bay IP addressing files: /etc/ebipa.conf read in both layouts,
// /etc/ebipa.dev read and written byte for byte, validation masks, the
// conversion of old files, the key writers' audit lines and the commit.
#include <sys/stat.h>
#include <syslog.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/network/ebipa_fixture.hpp"

namespace {

using namespace ebipa_test;

TEST(EbipaAddresses, AddressOfABay) {
  // The address is the start plus the index, provided that the host part stays between its two
  // reserved values: 10 + 244 = 254 is the last good one under a 24-bit mask. With the 16-bit mask
  // 250 + 10 carries into the third octet and gives 10.0.2.4.
  struct Case {
    const char *start, *mask;
    uint32_t index, want;
  } cases[] = {
      {"10.0.0.10", "255.255.255.0", 5, ip("10.0.0.15")},
      {"10.0.0.10", "255.255.255.0", 245, 0xFFFFFFFF},  // the broadcast host
      {"10.0.0.10", "255.255.255.0", 244, ip("10.0.0.254")},
      {"10.0.0.0", "255.255.255.0", 0, 0xFFFFFFFF},     // host part 0
      {"10.0.1.250", "255.255.0.0", 10, ip("10.0.2.4")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(get_ip_address_for_bay(ip(c.start), ip(c.mask), c.index), c.want) << c.start;
  // A start of 0 means that there is none and gives 0 back, not the all-ones value that marks an
  // address out of range.
  EXPECT_EQ(get_ip_address_for_bay(0, ip("255.255.255.0"), 3), 0u);
  // The index is the number after the prefix; the bare key gives 0, which the one-based per-bay
  // keys do not use.
  EXPECT_EQ(ebipa_key_index("svbIPAddress", "svbIPAddress17"), 17);
  EXPECT_EQ(ebipa_key_index("svbIPAddress", "svbIPAddress"), 0);
}

TEST_F(Ebipa, GroupSettingsAndCounts) {
  conf(std::string("svbIPAddress=192.168.1.10\nswmIPAddress=0.0.0.0\n") + kGroups +
       "svbDNS4=192.168.1.9\n");
  EbipaInfo i;
  ASSERT_EQ(get_ebipa_info(&i), 0);
  EXPECT_STREQ(i.svbIpAddress, "192.168.1.10");
  EXPECT_STREQ(i.svbNetmask, "255.255.255.0");
  EXPECT_STREQ(i.svbGateway, "192.168.1.1");
  EXPECT_STREQ(i.svbDomain, "lab.example");
  EXPECT_EQ(be32(i.svbDnsCount), 2u);  // "0.0.0.0" is no server; DNS4 no slot
  // Servers keep their slot: the third stays at index 2 although slot 2 is empty, so the count
  // cannot serve as the end of a loop over the array.
  EXPECT_STREQ(i.svbDns[2], "192.168.1.3");
  EXPECT_EQ(be32(i.svbNtpCount), 1u);
  EXPECT_STREQ(i.svbNtpServer[1], "192.168.1.4");
  EXPECT_STREQ(i.swmNetmask, "255.255.0.0");
  EXPECT_EQ(be32(i.swmDnsCount), 0u);
  EXPECT_EQ(be32(i.swmNtpCount), 1u);
  EXPECT_EQ(be32(i.isConfiguredSvb), 1u);
  EXPECT_EQ(be32(i.isConfiguredSwm), 0u);
  // A key on several lines is one slot: the counts stay within the slots,
  // and the last line of a slot decides whether it holds a server.
  conf(std::string(kGroups) + kGroups + "svbDNS1=192.168.1.7\nsvbDNS3=0.0.0.0\n" +
       "svbNTPServer1=192.168.1.8\nsvbNTPServer1=192.168.1.8\n");
  ASSERT_EQ(get_ebipa_info(&i), 0);
  EXPECT_STREQ(i.svbDns[0], "192.168.1.7");
  EXPECT_EQ(be32(i.svbDnsCount), 1u);
  EXPECT_EQ(be32(i.svbNtpCount), 2u);
  EXPECT_EQ(be32(i.swmNtpCount), 1u);
  // A missing file is an error for this reader, not an empty configuration.
  unlink(root.path("/etc/ebipa.conf").c_str());
  EXPECT_EQ(get_ebipa_info(&i), kReadError);
}

TEST_F(Ebipa, VersionZeroDerivesEveryBayFromTheStart) {
  // Without an ebipaVersion line the file is version 0, where one start address stands for the
  // whole group.
  conf(std::string("svbIPAddress=192.168.1.10\nswmIPAddress=10.1.0.20\n") + kGroups);
  EbipaInfoEx ex;
  ASSERT_EQ(get_ebipa_info_ex(&ex), 0);
  EXPECT_EQ(be32(ex.version), 0u);
  EXPECT_EQ(be32(ex.ebipaSvbFlag), 1u);
  // Position n gets the start plus n - 1, straight through the side positions: 10 + 16 = 26 for
  // position 17 and 10 + 47 = 57 for position 48.
  struct Bay {
    int number;
    const char* address;
  } bays[] = {{1, "192.168.1.10"}, {16, "192.168.1.25"}, {17, "192.168.1.26"},
              {48, "192.168.1.57"}};
  for (const auto& b : bays) {
    const EbipaBay& e = ex.svbBays[b.number - 1];
    EXPECT_EQ(be32(e.bayNumber), static_cast<uint32_t>(b.number));
    // Version 0 has no flags for single bays, so each bay takes its group's switch from
    // /etc/netconf: 1 for devices and 0 for interconnects.
    EXPECT_EQ(be32(e.enabled), 1u);
    EXPECT_STREQ(e.ipAddress, b.address) << b.number;
  }
  EXPECT_STREQ(ex.swmBays[7].ipAddress, "10.1.0.27");
  EXPECT_EQ(be32(ex.swmBays[7].enabled), 0u);
  EXPECT_EQ(be32(ex.info.isConfiguredSvb), 1u);

  // No usable start: every bay without an address.
  conf(std::string("svbIPAddress=0.0.0.0\nswmIPAddress=bad\n") + kGroups);
  ASSERT_EQ(get_ebipa_info_ex(&ex), 0);
  EXPECT_STREQ(ex.svbBays[4].ipAddress, "0.0.0.0");
  EXPECT_STREQ(ex.swmBays[0].ipAddress, "0.0.0.0");
}

TEST_F(Ebipa, VersionTwoPerBayKeys) {
  conf(std::string("ebipaVersion=2\nsvbIPAddress=192.168.1.10\n") + kGroups +
       "svbIPAddress1=192.168.1.31\nsvbEnabled1=1\n"
       "svbIPAddress3=0.0.0.0\nsvbEnabled3=0\n"
       "svbIPAddress60=192.168.1.60\n"
       "swmIPAddress2=10.1.7.9\nswmEnabled2=1\n");
  EbipaInfoEx ex;
  ASSERT_EQ(get_ebipa_info_ex(&ex), 0);
  EXPECT_EQ(be32(ex.version), 2u);
  EXPECT_STREQ(ex.svbBays[0].ipAddress, "192.168.1.31");
  EXPECT_EQ(be32(ex.svbBays[0].enabled), 1u);
  EXPECT_EQ(be32(ex.svbBays[2].bayNumber), 3u);
  EXPECT_STREQ(ex.svbBays[2].ipAddress, "");
  EXPECT_EQ(be32(ex.svbBays[19].bayNumber), 20u);  // no line: numbered, no address
  EXPECT_STREQ(ex.svbBays[19].ipAddress, "");
  EXPECT_STREQ(ex.info.svbIpAddress, "192.168.1.0");  // network part of the last address
  EXPECT_STREQ(ex.info.swmIpAddress, "10.1.0.0");
  EXPECT_EQ(be32(ex.swmBays[1].bayNumber), 2u);
  // Unlike the device positions, an interconnect without a line is not numbered and keeps 0.
  EXPECT_EQ(be32(ex.swmBays[0].bayNumber), 0u);

  // An empty bay address is no address, as the writers store it: it gives
  // the group no network part.
  conf(std::string("ebipaVersion=2\n") + kGroups + "svbIPAddress1=192.168.1.31\nsvbIPAddress2=\n");
  ASSERT_EQ(get_ebipa_info_ex(&ex), 0);
  EXPECT_STREQ(ex.info.svbIpAddress, "192.168.1.0");
  EXPECT_EQ(be32(ex.info.isConfiguredSvb), 1u);
  EXPECT_STREQ(ex.svbBays[1].ipAddress, "");

  // An unknown version is refused, not read as the nearest known layout.
  conf("ebipaVersion=3\n");
  EXPECT_EQ(get_ebipa_info_ex(&ex), -1);
}

TEST_F(Ebipa, PerBayValuesRead) {
  EbipaDevInfo dev;
  EXPECT_EQ(get_ebipa_dev(&dev), -1);  // no file: no overrides
  // Positions count from 0, so svbNetMask48 and swmSecondDNS8 are each one past the end of their
  // group and must be dropped.
  root.write("/etc/ebipa.dev",
             "version=0\nsvbNetMask0=255.255.255.0\nsvbNetMask48=255.0.0.0\n"
             "svbGateway1=abc\nsvbGateway2=10.0.0.1\nsvbDomain47=side.example\n"
             "swmFirstNTP7=10.0.0.9\nswmSecondDNS8=10.0.0.8\nsvbFirstNTP0=10.0.0.7\n");
  ASSERT_EQ(get_ebipa_dev(&dev), 0);
  EXPECT_STREQ(dev.svb[0].netmask, "255.255.255.0");
  EXPECT_STREQ(dev.svb[1].gateway, "");  // not an address
  EXPECT_STREQ(dev.svb[2].gateway, "10.0.0.1");
  EXPECT_STREQ(dev.svb[47].domain, "side.example");
  EXPECT_STREQ(dev.swm[7].ntp1, "10.0.0.9");
  EXPECT_STREQ(dev.svb[0].ntp1, "");  // device positions have no NTP lines
  // Covers all eight entries, so a value for position 8 that slipped into another one would show.
  for (const auto& b : dev.swm) EXPECT_STREQ(b.dns2, "");
}

TEST_F(Ebipa, PerBayValuesWrittenWholeThroughANewFile) {
  root.write("/etc/ebipa.dev", "version=0\nsvbGateway0=10.0.0.1\n");
  struct stat before;
  // Inode and mode are kept to compare afterwards: a new inode proves that the file was replaced
  // and not rewritten in place, while the mode must carry over to the new file.
  stat(root.path("/etc/ebipa.dev").c_str(), &before);
  EbipaDevInfo dev;
  ASSERT_EQ(get_ebipa_dev(&dev), 0);
  std::strcpy(dev.svb[0].gateway, "10.0.0.254");
  std::strcpy(dev.svb[16].dns1, "10.0.0.2");
  std::strcpy(dev.swm[1].ntp2, "10.0.0.3");
  std::strcpy(dev.swm[1].domain, "ic.example");
  testbed::SyslogReader log(root);
  ASSERT_EQ(set_ebipa_dev(&dev), 0);
  // Lines follow the position, devices before interconnects, and within a position a fixed order
  // of fields, so the domain comes before the NTP server whatever order they were set in.
  EXPECT_EQ(root.read("/etc/ebipa.dev"),
            "version=0\nsvbGateway0=10.0.0.254\nsvbFirstDNS16=10.0.0.2\n"
            "swmDomain1=ic.example\nswmSecondNTP1=10.0.0.3\n");
  struct stat after;
  stat(root.path("/etc/ebipa.dev").c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  // One audit line for each value that differs from the old file. The text counts bays from 1, so
  // key index 16 is bay 1A and interconnect index 1 is bay 2.
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "EBIPA Server gateway for bay 1 set to 10.0.0.254 by user at the Pelora Display",
                "EBIPA Server first DNS IP for bay 1A set to 10.0.0.2 by user at the Pelora Display",
                "EBIPA Interconnect domain for bay 2 set to ic.example by user at the Pelora Display",
                "EBIPA Interconnect second NTP IP for bay 2 set to 10.0.0.3 by user at the Pelora "
                "Display"}));
  EXPECT_EQ(root.calls("config").size(), 1u);
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  // A per-bay change sends this event alone and without a payload, so a receiver has to read the
  // values itself.
  EXPECT_EQ(ev[0].code, 8213);
  EXPECT_TRUE(ev[0].payload.empty());

  // Without the commit: written, nothing run or sent.
  clear();
  std::strcpy(dev.svb[0].gateway, "");
  ASSERT_EQ(set_ebipa_dev_no_save(&dev), 0);
  // Emptying a field removes its line from the file.
  EXPECT_EQ(root.read("/etc/ebipa.dev").find("svbGateway0"), std::string::npos);
  // Still the one call from the commit above, because clear() drops the events but not the
  // recorded calls.
  EXPECT_EQ(root.calls("config").size(), 1u);
  EXPECT_TRUE(events().empty());

  // A file that cannot be replaced is reported.
  unlink(root.path("/etc/ebipa.dev").c_str());
  // A directory with a file in it stands at the path, so no new file can take its place.
  root.mkdir("/etc/ebipa.dev");
  root.write("/etc/ebipa.dev/keep", "x");
  EXPECT_EQ(set_ebipa_dev(&dev), kWriteError);
}

TEST_F(Ebipa, ValidationMasksAndNothingWritten) {
  root.write("/etc/ebipa.dev", "version=0\n");
  EbipaDevInfo dev{};
  std::strcpy(dev.svb[3].gateway, "1.2.3");
  std::strcpy(dev.swm[0].dns1, "x");
  // The result joins the masks of the bad entries: 2 for the gateway and 8 for the first DNS
  // server. Each entry also keeps its own mask, which tells the caller which bay is at fault.
  EXPECT_EQ(set_ebipa_dev(&dev), 10);
  EXPECT_EQ(dev.svb[3].errorMask, 2u);
  EXPECT_EQ(dev.swm[0].errorMask, 8u);
  EXPECT_EQ(root.read("/etc/ebipa.dev"), "version=0\n");
  EXPECT_TRUE(events().empty());
  // Below Operator: refused before anything is checked or written.
  EbipaDevInfo good{};
  std::strcpy(good.svb[0].gateway, "10.0.0.1");
  // Both variants must make the privilege check themselves, as the one without the commit writes
  // the file too.
  for (int (*set)(EbipaDevInfo*) : {set_ebipa_dev, set_ebipa_dev_no_save})
    EXPECT_EQ(testbed::as_user(kUser, 2, [&] { return set(&good) == kInsufficient; }), 1);
  EXPECT_EQ(root.read("/etc/ebipa.dev"), "version=0\n");

  // Each field has its own bit, so several faults show in one result: two bad NTP servers give
  // 0x40 + 0x80 = 0xC0. An empty field is not a fault, and neither is a mask of 0.0.0.0. A field
  // without a terminator is refused, so the check has to stop at the end of the array.
  struct Case {
    const char* what;
    void (*fill)(EbipaDevBay&);
    uint32_t mask;
  } cases[] = {
      {"mask", [](EbipaDevBay& b) { std::strcpy(b.netmask, "255.0.255.0"); }, 0x1},
      {"zero mask", [](EbipaDevBay& b) { std::strcpy(b.netmask, "0.0.0.0"); }, 0},
      {"domain", [](EbipaDevBay& b) { std::strcpy(b.domain, "-lab"); }, 0x4},
      {"domain chars", [](EbipaDevBay& b) { std::strcpy(b.domain, "a b"); }, 0x4},
      {"dns3", [](EbipaDevBay& b) { std::strcpy(b.dns3, "10.0.0.256"); }, 0x20},
      {"ntp", [](EbipaDevBay& b) {
         std::strcpy(b.ntp1, "1");
         std::strcpy(b.ntp2, "::1");
       }, 0xC0},
      {"unterminated", [](EbipaDevBay& b) { std::memset(b.dns2, '1', sizeof b.dns2); }, 0x10},
      {"all good", [](EbipaDevBay& b) {
         std::strcpy(b.netmask, "255.255.255.192");
         std::strcpy(b.gateway, "10.0.0.1");
         std::strcpy(b.domain, "lab-4.example");
       }, 0},
  };
  for (const auto& c : cases) {
    EbipaDevBay b{};
    // Starts with stale bits to show that the validation sets the mask anew and does not add to
    // it.
    b.errorMask = 0xFFFF;
    c.fill(b);
    EXPECT_EQ(validate_ebipa_dev_entry(&b), c.mask) << c.what;
    EXPECT_EQ(b.errorMask, c.mask) << c.what;
  }
}

TEST_F(Ebipa, OneEntryAndComparison) {
  EbipaDevBay e{};
  std::strcpy(e.dns1, "10.0.0.5");
  // Positions count from 0 in this call, so 48 and 8 are the first ones out of range; the
  // single-bay address calls count from 1.
  EXPECT_EQ(set_ebipa_dev_entry(EBIPA_DEVICE, 48, &e), kBadBay);
  EXPECT_EQ(set_ebipa_dev_entry(EBIPA_INTERCONNECT, 8, &e), kBadBay);
  EXPECT_EQ(set_ebipa_dev_entry(EBIPA_DEVICE, -1, &e), kBadBay);
  ASSERT_EQ(set_ebipa_dev_entry(EBIPA_INTERCONNECT, 7, &e), 0);  // no file yet: made
  EXPECT_EQ(root.read("/etc/ebipa.dev"), "version=0\nswmFirstDNS7=10.0.0.5\n");
  std::strcpy(e.gateway, "nope");
  // The return value is the entry's mask, here the gateway bit. The good DNS server in the same
  // entry is not written either.
  EXPECT_EQ(set_ebipa_dev_entry(EBIPA_DEVICE, 0, &e), 2);
  EXPECT_EQ(e.errorMask, 2u);
  EXPECT_EQ(root.read("/etc/ebipa.dev"), "version=0\nswmFirstDNS7=10.0.0.5\n");

  EbipaDevBay a{}, b{};
  // Both entries start out equal and with a parsable address in each address field, so a nonzero
  // result below comes from the one change a row makes.
  for (auto* x : {&a, &b}) {
    std::strcpy(x->netmask, "255.255.255.0");
    std::strcpy(x->gateway, "10.0.0.1");
    for (char* f : {x->dns1, x->dns2, x->dns3, x->ntp1, x->ntp2}) std::strcpy(f, "0.0.0.0");
  }
  EXPECT_EQ(compare_ebipa_dev_info(&a, &b), 0);
  // A positive code names the kind of field that differs, with one code for the DNS servers and
  // one for the NTP servers. A negative one means that an address could not be parsed, so callers
  // must not treat every nonzero value as a plain difference.
  struct Case {
    void (*change)(EbipaDevBay&);
    int code;
  } cases[] = {
      {[](EbipaDevBay& x) { x.errorMask = 1; }, 1},
      {[](EbipaDevBay& x) { std::strcpy(x.domain, "d"); }, 2},
      {[](EbipaDevBay& x) { std::strcpy(x.netmask, "255.255.0.0"); }, 3},
      {[](EbipaDevBay& x) { std::strcpy(x.gateway, "10.0.0.2"); }, 4},
      {[](EbipaDevBay& x) { std::strcpy(x.dns3, "10.0.0.2"); }, 5},
      {[](EbipaDevBay& x) { std::strcpy(x.ntp2, "10.0.0.2"); }, 6},
      {[](EbipaDevBay& x) { std::strcpy(x.gateway, "bad"); }, -3},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, as the changes would otherwise pile up and an earlier one could
    // decide the code.
    EbipaDevBay changed = b;
    c.change(changed);
    EXPECT_EQ(compare_ebipa_dev_info(&a, &changed), c.code);
  }
}

TEST_F(Ebipa, ConversionOfOldFiles) {
  const std::string old = std::string("svbIPAddress=192.168.1.10\n") + kGroups;
  conf(old);
  ASSERT_EQ(upgrade_ebipa_conf(), 0);
  std::string want = old + "ebipaVersion=2\n";
  for (int b : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48})
    want += "svbIPAddress" + std::to_string(b) + "=0.0.0.0\nsvbEnabled" + std::to_string(b) + "=0\n";
  for (int n = 1; n <= 8; ++n)
    want += "swmIPAddress" + std::to_string(n) + "=0.0.0.0\nswmEnabled" + std::to_string(n) + "=0\n";
  EXPECT_EQ(conf(), want);
  // Running it again must not append a second set of lines.
  ASSERT_EQ(upgrade_ebipa_conf(), 0);  // version 2 with every position: nothing
  EXPECT_EQ(conf(), want);

  // Version 2 without side positions gets them.
  std::string front = "ebipaVersion=2\nsvbIPAddress1=10.0.0.1\nsvbEnabled1=1\n";
  conf(front);
  ASSERT_EQ(upgrade_ebipa_conf(), 0);
  std::string got = conf();
  // Only the side positions from 17 up are filled in; a missing front bay stays missing.
  EXPECT_EQ(got.find("svbIPAddress2="), std::string::npos);
  EXPECT_NE(got.find("svbIPAddress17=0.0.0.0\nsvbEnabled17=0\n"), std::string::npos);
  // 38 is 23 characters for the address line and 15 for the flag line. That these end the file
  // also shows that no interconnect lines were added.
  EXPECT_EQ(got.substr(got.size() - 38), "svbIPAddress48=0.0.0.0\nsvbEnabled48=0\n");
}

TEST_F(Ebipa, KeyWritersAuditOnlyRealChanges) {
  conf("ebipaVersion=2\nsvbIPAddress17=0.0.0.0\nsvbEnabled17=0\nswmDNS2=0.0.0.0\n"
       "svbNTPServer1=0.0.0.0\n");
  testbed::SyslogReader log(root);
  ASSERT_EQ(update_ebipa_key(EBIPA_DEVICE, "IPAddress", 17, "10.0.0.5", "set to"), 0);
  // The flag has wording of its own in the audit line, so it needs no verb and null is accepted.
  ASSERT_EQ(update_ebipa_key(EBIPA_DEVICE, "Enabled", 17, "1", nullptr), 0);
  ASSERT_EQ(update_ebipa_key(EBIPA_INTERCONNECT, "DNS", 2, "10.0.0.6", "added"), 0);
  ASSERT_EQ(update_ebipa_key(EBIPA_DEVICE, "NTPServer", 1, "", "removed"), 0);  // no change
  // An update changes existing lines only. A key without one still returns 0, so a caller that
  // needs the line must append it.
  ASSERT_EQ(update_ebipa_key(EBIPA_DEVICE, "IPAddress", 18, "10.0.0.7", "set to"), 0);  // no line
  // The append creates the line and leaves no audit entry.
  ASSERT_EQ(append_ebipa_key(EBIPA_INTERCONNECT, "Enabled", 3, "1"), 0);
  EXPECT_EQ(conf(),
            "ebipaVersion=2\nsvbIPAddress17=10.0.0.5\nsvbEnabled17=1\nswmDNS2=10.0.0.6\n"
            "svbNTPServer1=0.0.0.0\nswmEnabled3=1\n");
  // Three lines for six calls: the unchanged value, the missing key and the append are silent.
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{
                "EBIPA Server IP Address set to 10.0.0.5 for bay #1A by user at the Pelora Display",
                "EBIPA was enabled for device bay #1A by user at the Pelora Display",
                "EBIPA Interconnect DNS 2 added 10.0.0.6 by user at the Pelora Display"}));
}

TEST_F(Ebipa, CommitAndSaveAnnounceTheSettings) {
  conf(std::string("svbIPAddress=192.168.1.10\nswmIPAddress=10.1.0.20\n") + kGroups);
  commit_ebipa_changes(EBIPA_DEVICE, 0);
  // Read back after the commit to compare byte for byte with the payloads. This works only while
  // the reader fills the whole structure, since ex is not initialised here.
  EbipaInfoEx ex;
  ASSERT_EQ(get_ebipa_info_ex(&ex), 0);
  auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].code, 4111);
  EXPECT_EQ(ev[0].payload, bytes_of(ex.info));
  EXPECT_EQ(ev[1].code, 8207);
  EXPECT_EQ(ev[1].payload, bytes_of(ex));
  clear();
  EXPECT_EQ(save_ebipa(), 0);
  ev = events();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[2].code, 8213);
  // One run for the commit and one for the save; each hands the files on once.
  EXPECT_EQ(root.calls("config").size(), 2u);
  EXPECT_EQ(root.calls("config")[0].argv.back(), "-put");
  clear();
  unlink(root.path("/etc/ebipa.conf").c_str());
  // Without the file there is nothing to announce. The result is the number of the first event,
  // and the others are not sent either.
  EXPECT_EQ(save_ebipa(), 4111);
  EXPECT_TRUE(events().empty());
}

}  // namespace

namespace {

using namespace ebipa_test;

TEST_F(Ebipa, PrintedRecords) {
  conf(std::string("ebipaVersion=2\nsvbIPAddress=192.168.1.10\nswmIPAddress=0.0.0.0\n") + kGroups +
       "svbIPAddress17=192.168.1.40\nsvbEnabled17=1\nswmIPAddress8=10.1.0.8\n");
  EbipaInfoEx ex;
  ASSERT_EQ(get_ebipa_info_ex(&ex), 0);
  testing::internal::CaptureStdout();
  print_ebipa_info_ex(&ex);
  std::string out = testing::internal::GetCapturedStdout();
  // rfind with position 0 matches at the start only, so this checks the opening lines. The group
  // address is the network part of bay 1A's address, not the start line.
  EXPECT_EQ(out.rfind("\nEBIPA file version = 2\n\nEBIPA Information\nsvbIPAddress=192.168.1.0\n", 0),
            0u);
  // Interconnects without a line were read with number 0 and print as Bay#0, and an empty address
  // leaves nothing between "=" and the space.
  for (const char* line : {"\nsvbDNS3=192.168.1.3\n", "\nswmNTPServer1=10.1.0.5\n",
                           "\nDevice Bay#1= Disabled\n",
                           "\nDevice Bay#1A=192.168.1.40 Enabled\n",
                           "\nInterconnect Bay#8=10.1.0.8 Disabled\n",
                           "\nInterconnect Bay#0= Disabled\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  // Two newlines for the version heading and two for the next one, nine settings for each of two
  // groups, then one line for each of the 48 and 8 positions: 78 in all.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 + 2 + 2 * 9 + 48 + 8);
}

}  // namespace
