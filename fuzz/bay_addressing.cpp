// The bay addressing files (/etc/ebipa.conf in both layouts, /etc/ebipa.dev,
// /etc/ebipav6.conf) and the network-services file (/etc/netconf). What a
// reader fills is terminated inside its fields and its counts stay within
// their slots; the values read, written back through the library's own
// writers, read again to the same record; a write the validators refuse
// leaves the file as it was.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/fuzz_module.hpp"
#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"
#include "zor_network.h"

namespace {

const testbed::Root& root() { return fuzz::active_module(); }

std::string read_file(const char* logical) { return root().read(logical); }

template <size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

template <size_t N>
std::string text_of(const char (&field)[N]) {
  FUZZ_CHECK(terminated(field));
  return field;
}

uint32_t be32(const uint8_t (&w)[4]) {
  return static_cast<uint32_t>(w[0]) << 24 | w[1] << 16 | w[2] << 8 | w[3];
}

// Each key on one line, as the library's files hold them: the single-key
// writers rewrite every line of a key, which changes what a later line of
// another key left.
bool unique_keys(const std::string& text) {
  std::set<std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!keys.insert(line.substr(0, line.find('='))).second) return false;
  return true;
}

// A value the library's writers would write as it is: no blank, quote or
// semicolon that the store would quote.
bool plain(const std::string& v) { return v.find_first_of(" ;'\"\t") == std::string::npos; }

struct Group {
  const char* prefix;
  const char (&ip)[EBIPA_ADDRESS_SIZE];
  const char (&netmask)[EBIPA_ADDRESS_SIZE];
  const char (&gateway)[EBIPA_ADDRESS_SIZE];
  const char (&domain)[EBIPA_DOMAIN_SIZE];
  const uint8_t (&dns_count)[4];
  const char (&dns)[3][EBIPA_ADDRESS_SIZE];
  const uint8_t (&ntp_count)[4];
  const char (&ntp)[2][EBIPA_ADDRESS_SIZE];
};

Group device_group(const EbipaInfo& i) {
  return {"svb", i.svbIpAddress, i.svbNetmask, i.svbGateway, i.svbDomain, i.svbDnsCount,
          i.svbDns, i.svbNtpCount, i.svbNtpServer};
}
Group interconnect_group(const EbipaInfo& i) {
  return {"swm", i.swmIpAddress, i.swmNetmask, i.swmGateway, i.swmDomain, i.swmDnsCount,
          i.swmDns, i.swmNtpCount, i.swmNtpServer};
}

void check_group(const Group& g) {
  text_of(g.ip), text_of(g.netmask), text_of(g.gateway), text_of(g.domain);
  for (const auto& d : g.dns) text_of(d);
  for (const auto& n : g.ntp) text_of(n);
  FUZZ_CHECK(be32(g.dns_count) <= 3 && be32(g.ntp_count) <= 2);
}

bool same_info(const EbipaInfo& a, const EbipaInfo& b) {
  for (auto group : {device_group, interconnect_group}) {
    Group x = group(a), y = group(b);
    if (std::strcmp(x.ip, y.ip) || std::strcmp(x.netmask, y.netmask) ||
        std::strcmp(x.gateway, y.gateway) || std::strcmp(x.domain, y.domain) ||
        be32(x.dns_count) != be32(y.dns_count) || be32(x.ntp_count) != be32(y.ntp_count))
      return false;
    for (int n = 0; n < 3; ++n)
      if (std::strcmp(x.dns[n], y.dns[n])) return false;
    for (int n = 0; n < 2; ++n)
      if (std::strcmp(x.ntp[n], y.ntp[n])) return false;
  }
  return std::memcmp(a.isConfiguredSvb, b.isConfiguredSvb, 8) == 0;
}

bool same_bays(const EbipaInfoEx& a, const EbipaInfoEx& b) {
  for (int i = 0; i < EBIPA_DEVICE_POSITIONS + EBIPA_INTERCONNECT_BAYS; ++i) {
    const EbipaBay& x = i < EBIPA_DEVICE_POSITIONS ? a.svbBays[i] : a.swmBays[i - EBIPA_DEVICE_POSITIONS];
    const EbipaBay& y = i < EBIPA_DEVICE_POSITIONS ? b.svbBays[i] : b.swmBays[i - EBIPA_DEVICE_POSITIONS];
    if (std::memcmp(x.bayNumber, y.bayNumber, 8) || std::strcmp(x.ipAddress, y.ipAddress)) return false;
  }
  return true;
}

// What a broken contract prints of the records, to tell them apart.
void show(const EbipaInfoEx& x) {
  for (auto group : {device_group, interconnect_group}) {
    Group g = group(x.info);
    std::fprintf(stderr, "%s ip [%s] mask [%s] gw [%s] domain [%s] dns %u [%s] [%s] [%s] ntp %u [%s] [%s]\n",
                 g.prefix, g.ip, g.netmask, g.gateway, g.domain, be32(g.dns_count), g.dns[0], g.dns[1],
                 g.dns[2], be32(g.ntp_count), g.ntp[0], g.ntp[1]);
  }
  std::fprintf(stderr, "configured %u %u\n", be32(x.info.isConfiguredSvb), be32(x.info.isConfiguredSwm));
  for (const auto& b : x.svbBays) std::fprintf(stderr, " [%u %u %s]", be32(b.bayNumber), be32(b.enabled), b.ipAddress);
  std::fprintf(stderr, "\n");
  for (const auto& b : x.swmBays) std::fprintf(stderr, " [%u %u %s]", be32(b.bayNumber), be32(b.enabled), b.ipAddress);
  std::fprintf(stderr, "\n");
}

// /etc/ebipa.conf: the bays, DNS and NTP servers written back through
// update_ebipa_key (the library's writer of those keys) read as before.
void ebipa_conf(const std::string& text) {
  root().write("/etc/ebipa.conf", text);
  auto a = std::make_unique<EbipaInfoEx>();
  int rc = get_ebipa_info_ex(a.get());
  FUZZ_CHECK(rc == 0 || rc == -1);
  check_group(device_group(a->info));
  check_group(interconnect_group(a->info));
  for (const auto& b : a->svbBays) text_of(b.ipAddress);
  for (const auto& b : a->swmBays) text_of(b.ipAddress);
  if (rc != 0 || be32(a->version) != 2 || !unique_keys(text)) return;
  // Only keys with a line: the writer adds none.
  auto has_line = [&](int type, const char* suffix, int n) {
    std::string key = std::string(type == EBIPA_DEVICE ? "svb" : "swm") + suffix + std::to_string(n) + "=";
    return text.compare(0, key.size(), key) == 0 || text.find("\n" + key) != std::string::npos;
  };
  for (int type : {EBIPA_DEVICE, EBIPA_INTERCONNECT}) {
    const EbipaBay* bays = type == EBIPA_DEVICE ? a->svbBays : a->swmBays;
    int count = type == EBIPA_DEVICE ? EBIPA_DEVICE_POSITIONS : EBIPA_INTERCONNECT_BAYS;
    for (int n = 1; n <= count; ++n) {
      const EbipaBay& b = bays[n - 1];
      if (!plain(b.ipAddress)) return;
      if (has_line(type, "IPAddress", n)) update_ebipa_key(type, "IPAddress", n, b.ipAddress, "set to");
      if (has_line(type, "Enabled", n))
        update_ebipa_key(type, "Enabled", n,
                         std::to_string(static_cast<int32_t>(be32(b.enabled))).c_str(), nullptr);
    }
    Group g = type == EBIPA_DEVICE ? device_group(a->info) : interconnect_group(a->info);
    for (int n = 1; n <= 3; ++n)
      if (plain(g.dns[n - 1]) && *g.dns[n - 1]) update_ebipa_key(type, "DNS", n, g.dns[n - 1], "set to");
    for (int n = 1; n <= 2; ++n)
      if (plain(g.ntp[n - 1]) && *g.ntp[n - 1]) update_ebipa_key(type, "NTPServer", n, g.ntp[n - 1], "set to");
  }
  auto b = std::make_unique<EbipaInfoEx>();
  FUZZ_CHECK(get_ebipa_info_ex(b.get()) == 0);
  if (!same_info(a->info, b->info) || !same_bays(*a, *b)) {
    for (const EbipaInfoEx* x : {a.get(), b.get()}) show(*x);
    std::fprintf(stderr, "written back:\n%s\n", read_file("/etc/ebipa.conf").c_str());
  }
  FUZZ_CHECK(same_info(a->info, b->info) && same_bays(*a, *b));
}

bool same_dev(const EbipaDevInfo& a, const EbipaDevInfo& b) {
  for (int i = 0; i < EBIPA_DEVICE_POSITIONS + EBIPA_INTERCONNECT_BAYS; ++i) {
    const EbipaDevBay& x = i < EBIPA_DEVICE_POSITIONS ? a.svb[i] : a.swm[i - EBIPA_DEVICE_POSITIONS];
    const EbipaDevBay& y = i < EBIPA_DEVICE_POSITIONS ? b.svb[i] : b.swm[i - EBIPA_DEVICE_POSITIONS];
    if (std::strcmp(x.netmask, y.netmask) || std::strcmp(x.gateway, y.gateway) ||
        std::strcmp(x.domain, y.domain) || std::strcmp(x.dns1, y.dns1) || std::strcmp(x.dns2, y.dns2) ||
        std::strcmp(x.dns3, y.dns3) || std::strcmp(x.ntp1, y.ntp1) || std::strcmp(x.ntp2, y.ntp2))
      return false;
  }
  return true;
}

void check_dev(const EbipaDevBay& b) {
  text_of(b.netmask), text_of(b.gateway), text_of(b.domain), text_of(b.dns1), text_of(b.dns2),
      text_of(b.dns3), text_of(b.ntp1), text_of(b.ntp2);
}

// /etc/ebipa.dev: written back whole through set_ebipa_dev_no_save.
void ebipa_dev(const std::string& text) {
  root().write("/etc/ebipa.dev", text);
  auto a = std::make_unique<EbipaDevInfo>();
  if (get_ebipa_dev(a.get()) != 0) return;
  for (const auto& b : a->svb) check_dev(b);
  for (const auto& b : a->swm) check_dev(b);
  auto copy = std::make_unique<EbipaDevInfo>(*a);
  int rc = set_ebipa_dev_no_save(copy.get());
  if (rc != 0) {
    FUZZ_CHECK(rc > 0);  // the error masks' sum: nothing written
    FUZZ_CHECK(read_file("/etc/ebipa.dev") == text);
    return;
  }
  auto b = std::make_unique<EbipaDevInfo>();
  FUZZ_CHECK(get_ebipa_dev(b.get()) == 0);
  FUZZ_CHECK(same_dev(*a, *b));
}

// A position without an address line reads as "", the empty value written
// back as "::/0": both are the zero address, as an empty gateway is "::".
bool same_v6(const EbipaV6Bay& x, const EbipaV6Bay& y) {
  auto gateway = [](const char* g) { return *g ? std::string(g) : std::string("::"); };
  auto address = [](const char* a) { return *a ? std::string(a) : std::string("::/0"); };
  return x.enabled == y.enabled && address(x.ipAddress) == address(y.ipAddress) &&
         !std::strcmp(x.domain, y.domain) && !std::strcmp(x.dns1, y.dns1) &&
         !std::strcmp(x.dns2, y.dns2) && !std::strcmp(x.dns3, y.dns3) &&
         gateway(x.gateway) == gateway(y.gateway);
}

// /etc/ebipav6.conf: written back whole through set_ebipav6_no_save.
void ebipav6(const std::string& text) {
  root().write("/etc/ebipav6.conf", text);
  auto a = std::make_unique<EbipaV6Info>();
  if (get_ebipav6_info(a.get()) != 0) return;
  for (int i = 0; i < EBIPA_DEVICE_POSITIONS + EBIPA_INTERCONNECT_BAYS; ++i) {
    const EbipaV6Bay& b = i < EBIPA_DEVICE_POSITIONS ? a->svb[i] : a->swm[i - EBIPA_DEVICE_POSITIONS];
    text_of(b.ipAddress), text_of(b.domain), text_of(b.dns1), text_of(b.dns2), text_of(b.dns3),
        text_of(b.gateway);
  }
  auto copy = std::make_unique<EbipaV6Info>(*a);
  int rc = set_ebipav6_no_save(EBIPA_BOTH, copy.get());
  if (rc != 0) {
    FUZZ_CHECK(read_file("/etc/ebipav6.conf") == text);
    return;
  }
  auto b = std::make_unique<EbipaV6Info>();
  FUZZ_CHECK(get_ebipav6_info(b.get()) == 0);
  for (int i = 0; i < EBIPA_DEVICE_POSITIONS; ++i) FUZZ_CHECK(same_v6(a->svb[i], b->svb[i]));
  for (int i = 0; i < EBIPA_INTERCONNECT_BAYS; ++i) FUZZ_CHECK(same_v6(a->swm[i], b->swm[i]));
}

// /etc/netconf as NetworkInfo reads it, each value written back through
// the store's change step.
const char* const kTexts[] = {"ntpServer1", "ntpServer2", "emailRecv", "emailServer", "emailDomain",
                              "senderEmail"};
const char* const kFlags[] = {"httpFlag", "snmpFlag", "sshFlag", "telnetFlag", "ntpFlag", "ipFlag",
                              "emailFlag", "ebipaSvbFlag", "ebipaSwmFlag", "xmlReplyFlag", "llfFlag",
                              "ipswapFlag", "guiLoginDetailFlag", "vitraceSystem", "ipv6Enabled",
                              "ipv6DhcpEnabled", "ipv6RouterAdvEnabled", "MavoFederation",
                              "sshKexDhg1", "fqdnEnabled"};

void netconf(const std::string& text) {
  root().write("/etc/netconf", text);
  NetworkInfo a;
  if (get_network_info_no_auth(&a) != 0) return;
  // senderName's reader, like every dltem_find_tag, reads a last line
  // without its newline as empty; the store ends every file it writes.
  const bool rewritable = unique_keys(text) && (text.empty() || text.back() == '\n');
  const char* texts[] = {a.ntpServer1, a.ntpServer2, a.emailRecv, a.emailServer, a.emailDomain, a.senderEmail};
  for (const char* t : texts) FUZZ_CHECK(std::memchr(t, '\0', NETWORK_TEXT_SIZE) != nullptr);
  text_of(a.senderName);
  for (const auto& slot : a.ipAllow) text_of(slot);
  FUZZ_CHECK(a.ipAllowCount <= NETWORK_IP_ALLOW_COUNT);
  std::vector<std::string> values;  // the update's values live until it is done
  std::vector<ConfUpdate> entries;
  auto add = [&](const char* key, std::string value) {
    values.push_back(std::move(value));
    ConfUpdate e{};
    e.key = key;
    e.change = do_change_string;
    entries.push_back(e);
  };
  for (int i = 0; i < 6; ++i) add(kTexts[i], texts[i]);
  add("ntpPoll", std::to_string(static_cast<int32_t>(be32(a.ntpPoll))));
  add("llfInterval", std::to_string(static_cast<int32_t>(be32(a.llfInterval))));
  const uint8_t* flag_of[] = {&a.httpFlag,  &a.snmpFlag,  &a.sshFlag,  &a.telnetFlag, &a.ntpFlag,
                              &a.ipFlag,    &a.emailFlag, &a.ebipaSvbFlag, &a.ebipaSwmFlag,
                              &a.xmlReplyFlag, &a.llfFlag, &a.ipswapFlag, &a.guiLoginDetailFlag,
                              &a.vitraceSystem, &a.ipv6Enabled, &a.ipv6DhcpEnabled,
                              &a.ipv6RouterAdvEnabled, &a.MavoFederation, &a.sshKexDhg1, &a.fqdnEnabled};
  for (int i = 0; i < 20; ++i) add(kFlags[i], *flag_of[i] ? "1" : "0");
  static const char* const kSlots[] = {"ipAllow1", "ipAllow2", "ipAllow3", "ipAllow4", "ipAllow5"};
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i) add(kSlots[i], a.ipAllow[i]);
  add("senderName", a.senderName);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Values the store would quote or cut are not what the setters write.
    if (!plain(values[i]) || values[i].empty()) entries[i].change = nullptr;
    entries[i].value = values[i].c_str();
  }
  if (!rewritable) return;
  std::vector<ConfUpdate> kept;
  for (auto& e : entries)
    if (e.change != nullptr) kept.push_back(e);
  if (update_conf("/etc/netconf", '=', static_cast<int>(kept.size()), kept.data()) != 0) return;
  NetworkInfo b;
  FUZZ_CHECK(get_network_info_no_auth(&b) == 0);
  for (int i = 0; i < 6; ++i)
    FUZZ_CHECK(std::strcmp(texts[i], std::vector<const char*>{b.ntpServer1, b.ntpServer2, b.emailRecv,
                                                               b.emailServer, b.emailDomain,
                                                               b.senderEmail}[i]) == 0);
  FUZZ_CHECK(std::strcmp(a.senderName, b.senderName) == 0);
  FUZZ_CHECK(std::memcmp(a.ntpPoll, b.ntpPoll, 4) == 0 && std::memcmp(a.llfInterval, b.llfInterval, 4) == 0);
  for (int i = 0; i < NETWORK_IP_ALLOW_COUNT; ++i) FUZZ_CHECK(std::strcmp(a.ipAllow[i], b.ipAllow[i]) == 0);
  FUZZ_CHECK(a.ipAllowCount == b.ipAllowCount);
  FUZZ_CHECK(std::memcmp(&a.httpFlag, &b.httpFlag, &a.fqdnEnabled - &a.httpFlag + 1) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::active_module();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 24000) return 0;
  fuzz::Input in(data, size);
  uint8_t kind = in.byte();
  // The readers see a file up to its first NUL, the store's rewrite every
  // line: only files without one read the same before and after.
  std::string text = in.rest();
  text.resize(std::strlen(text.c_str()));
  switch (kind % 4) {
    case 0: ebipa_conf(text); break;
    case 1: ebipa_dev(text); break;
    case 2: ebipav6(text); break;
    default: netconf(text); break;
  }
  return 0;
}
