#include <gtest/gtest.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <string>

#include "tests/support/byte_order.hpp"
#include "zor_core.h"

namespace {

struct Check {
  const char* s;
  int expected;
};

void run(int (*check)(const char*), std::initializer_list<Check> cases) {
  for (const Check& c : cases) {
    SCOPED_TRACE(c.s ? c.s : "(null)");
    EXPECT_EQ(check(c.s), c.expected);
  }
}

TEST(AddressChecks, DottedQuadsAndMasks) {
  run(is_ip_address, {{"10.0.0.1", 1}, {"010.000.000.001", 1}, {"255.255.255.255", 1},
                      {"0.0.0.0", 1}, {"10.0.0", 0}, {"10.0.0.256", 0}, {"10..0.1", 0},
                      {"1.2.3.4.", 0}, {".1.2.3", 0}, {"1.2.3.0004", 0}, {"1.2.3.a", 0},
                      {"1.2.3.4.5", 0}, {" 1.2.3.4", 0}, {"1.2.3.-4", 0}, {"", 0}, {nullptr, 0}});
  run(is_net_mask, {{"255.255.255.0", 1}, {"255.255.255.254", 1}, {"128.0.0.0", 1},
                    {"255.255.255.255", 0}, {"0.0.0.0", 0}, {"255.0.255.0", 0},
                    {"255.255.254.1", 0}, {"127.0.0.0", 0}, {"255.255.255", 0}, {nullptr, 0}});
  run(is_ipv4_address_zero, {{nullptr, 1}, {"", 1}, {"0.0.0.0", 1}, {"000.0.00.0", 1},
                             {"0.0.0.1", 0}, {"zero", 0}});
}

TEST(AddressChecks, Ipv6Texts) {
  const std::string long_text = "0000:0000:0000:0000:0000:0000:0000:0001/128";  // 43
  run(is_ipv6_address, {{"fe80::1/64", 1}, {"::/0", 1}, {"::", 1}, {"2001:db8::1", 1},
                        {"fe80::1/128", 1}, {"fe80::1/064", 1}, {long_text.c_str(), 1},
                        {(long_text + "0").c_str(), 0}, {"fe80::1/0", 0}, {"fe80::1/129", 0},
                        {"fe80::1/64x", 0}, {"fe80::1/", 0}, {"fe80::1/ 64", 0},
                        {"fe80::1/0064", 0}, {"fe80::1/64/1", 0}, {"fe80:::1", 0},
                        {"1::2:3:4:5:6:7:8", 0}, {"10.0.0.1", 0}, {"", 0}, {nullptr, 0},
                        {"::ffff:10.0.0.1", 1}});
  run(is_ipv6_address_no_prefix, {{"fe80::1", 1}, {"fe80::1/64", 0}, {"x", 0}, {nullptr, 0}});
  run(is_ipv6_address_zero, {{nullptr, 1}, {"", 1}, {"::", 1}, {"::/0", 1}, {"0:0::0/64", 1},
                             {"::1", 0}, {"zero", 0},
                             {"0000:0000:0000:0000:0000:0000:0000:0000/0000", 0}});
  run(is_ipv4or6_address, {{"10.0.0.1", 1}, {"fe80::1/64", 1}, {"host", 0}, {nullptr, 0}});
  run(is_link_local_address, {{"fe80::1", 1}, {"FE80::1/64", 1}, {"febf::1", 1},
                              {"fec0::1", 0}, {"fe80::1/999", 1}, {"2001:db8::1", 0},
                              {"fe80", 0}, {nullptr, 0}});
  EXPECT_EQ(is_address_any(AF_INET, "0.0.0.0"), 1);
  EXPECT_EQ(is_address_any(AF_INET, "0.0.0.1"), 0);
  EXPECT_EQ(is_address_any(AF_INET6, "::"), 1);
  EXPECT_EQ(is_address_any(AF_INET6, "0:0:0:0:0:0:0:0"), 1);
  EXPECT_EQ(is_address_any(AF_INET6, "::1"), 0);
  EXPECT_EQ(is_address_any(AF_INET6, "0.0.0.0"), 0);
  EXPECT_EQ(is_address_any(AF_UNIX, "::"), 0);
  EXPECT_EQ(is_address_any(AF_INET6, nullptr), 0);
}

TEST(AddressChecks, DomainNames) {
  constexpr int kBadFirst = 0xCCC17, kBadChar = 0xCCC18, kTooLong = 0xCCC1A, kBadLast = 0xCCD73;
  std::string label63(63, 'a'), long_name;
  while (long_name.size() < 256) long_name += "abcdefg.";
  long_name = long_name.substr(0, 255) + "x";  // 256 characters
  run(is_domainName, {{"a-b.c1", 0}, {"example.com", 0}, {"example.com.", 0}, {"localhost", 0},
                      {"1a.2b", 0}, {"a..b", -1}, {"-a.b", kBadFirst}, {"a.123", -1},
                      {"123", -1}, {"a.b-", kBadLast}, {"a.-b", kBadFirst}, {"a-.b", kBadLast},
                      {"a_b.com", kBadChar}, {(label63 + ".com").c_str(), 0},
                      {(label63 + "a.com").c_str(), kTooLong}, {long_name.c_str(), kTooLong},
                      {"", 1}, {nullptr, -1}});
}

struct Conversion {
  const char* in;
  const char* out;  // nullptr: refused
};

void convert(int (*fn)(char*, const char*), std::initializer_list<Conversion> cases) {
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.in ? c.in : "(null)");
    char out[IPV6_TEXT_SIZE];
    std::memset(out, 'Z', sizeof out);
    int rc = fn(out, c.in);
    EXPECT_EQ(rc, c.out ? 1 : 0);
    if (c.out)
      EXPECT_STREQ(out, c.out);
    else
      EXPECT_EQ(out[0], 'Z');  // untouched on failure
  }
}

TEST(AddressForms, Compress) {
  convert([](char* out, const char* in) { return compress_ipv6_address(out, IPV6_TEXT_SIZE, in); },
          {{"2001:0DB8:0000:0000:0000:0000:0000:0001/064", "2001:db8::1/64"},
           {"FE80:0:0:0:0:0:0:1", "fe80::1"},
           {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},  // the first of equal zero runs
           {"0:0:0:0:0:0:0:0/0", "::/0"},
           {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
           {"fe80::1/129", nullptr},
           {"fe80::g", nullptr},
           {nullptr, nullptr}});
  char small[8];
  EXPECT_EQ(compress_ipv6_address(small, sizeof small, "fe80::1/64"), 0);
  EXPECT_EQ(compress_ipv6_address(small, sizeof small, "fe80::1"), 1);
  EXPECT_STREQ(small, "fe80::1");
}

TEST(AddressForms, Expand) {
  convert(expand_ipv6_address,
          {{"fe80::1", "fe80:0:0:0:0:0:0:1"},
           {"::", "0:0:0:0:0:0:0:0"},
           {"::1", "0:0:0:0:0:0:0:1"},
           {"1::", "1:0:0:0:0:0:0:0"},
           {"2001:0db8::0001/064", "2001:db8:0:0:0:0:0:1/64"},
           {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
           {"::2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8"},
           {"::ffff:10.0.0.1", "0:0:0:0:0:ffff:10.0.0.1"},
           {"0001:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
           {"fe80:0000::0001", "fe80:0:0:0:0:0:0:1"},
           {"2001:db81:1111:2222:3333:4444:5555:6666/128", "2001:db81:1111:2222:3333:4444:5555:6666/128"},
           {"1::2::3", nullptr},
           {"1::2:3:4:5:6:7:8", nullptr},
           {"fe80::1/0", nullptr},
           {"garbage", nullptr}});
  convert(expand_ipv6_address_all_zeros,
          {{"fe80::1/64", "fe80:0000:0000:0000:0000:0000:0000:0001/064"},
           {"::", "0000:0000:0000:0000:0000:0000:0000:0000"},
           {"2001:DB8::ABCD/128", "2001:0db8:0000:0000:0000:0000:0000:abcd/128"},
           {"::ffff:10.0.0.1", "0000:0000:0000:0000:0000:ffff:0a00:0001"},
           {"fe80::1/0", nullptr},
           {"fe80::1::2", nullptr}});
  char tiny[10];
  EXPECT_EQ(expand_ipv6_address_ext(tiny, sizeof tiny, "fe80::1"), 0);  // cut input is no address
  // The longest text, 43 characters, just fits its 44 bytes.
  const char* longest = "2001:db81:1111:2222:3333:4444:5555:6666/128";
  char fits[IPV6_TEXT_SIZE];
  ASSERT_EQ(std::strlen(longest), IPV6_TEXT_SIZE - 1u);
  EXPECT_EQ(expand_ipv6_address_ext(fits, sizeof fits, longest), 1);
  EXPECT_STREQ(fits, longest);
}

TEST(AddressForms, LeadingZerosAndPrefixRemoval) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"2001:0db8:0000::0001/064", "2001:db8:0::1/64"},
               {"0000::/000", "0::/0"},
               {"::ffff:010.0.0.1", "::ffff:010.0.0.1"},
               {"fe80::1", "fe80::1"}};
  for (const Case& c : cases) {
    char text[IPV6_TEXT_SIZE];
    std::strcpy(text, c.in);
    compress_ipv6_leading_zeros(text);
    EXPECT_STREQ(text, c.out);
  }
  char text[] = "fe80::1/64";
  EXPECT_EQ(remove_prefix_length(text), text);
  EXPECT_STREQ(text, "fe80::1");
  EXPECT_EQ(remove_prefix_length(nullptr), nullptr);
}

TEST(AddressForms, NextAddress) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"2001:db8::1/64", "2001:db8::2/64"},
               {"2001:db8::ff/64", "2001:db8::100/64"},
               {"2001:db8::ffff/112", nullptr},
               {"2001:db8::ff/120", nullptr},
               {"2001:db8::fe/120", "2001:db8::ff/120"},
               {"2001:db8::1:ffff/112", nullptr},
               {"2001:db8::ffff/111", "2001:db8::1:0/111"},  // carry into a shared byte
               {"2001:db8:0:1:ffff:ffff:ffff:ffff/64", nullptr},
               {"fe80::1/128", nullptr},
               {"fe80::1", nullptr},
               {"fe80::1/abc", nullptr},
               {"fe80::1/0", nullptr},
               {"zz::1/64", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char out[IPV6_TEXT_SIZE] = "untouched";
    EXPECT_EQ(calc_next_ipv6_address(c.in, out), c.out ? 1 : 0);
    EXPECT_STREQ(out, c.out ? c.out : "untouched");
  }
}

TEST(AddressForms, BytesAndTexts) {
  uint8_t bytes[16];
  uint8_t prefix = 0xEE;
  ASSERT_EQ(get_ipv6_bytes("fe80::1:2", bytes, &prefix), 1);
  EXPECT_EQ(prefix, 0xEE);  // no prefix in the text
  const uint8_t expect[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2};
  EXPECT_EQ(std::memcmp(bytes, expect, 16), 0);  // network order
  ASSERT_EQ(get_ipv6_bytes("fe80::1:2/96", bytes, &prefix), 1);
  EXPECT_EQ(prefix, 96);
  EXPECT_EQ(get_ipv6_bytes("fe80::1/0064", bytes, &prefix), 0);
  EXPECT_EQ(get_ipv6_bytes("fe80::1/300", bytes, &prefix), 0);
  EXPECT_EQ(get_ipv6_bytes("nonsense", bytes, &prefix), 0);

  char out[IPV6_TEXT_SIZE];
  EXPECT_EQ(get_ipv6_str(expect, 64, out), 1);
  EXPECT_STREQ(out, "fe80::1:2/64");
  EXPECT_EQ(str_from_ipv6(expect, 64, out), out);
  EXPECT_EQ(get_ipv6_str_no_prefix(expect, out), 1);
  EXPECT_STREQ(out, "fe80::1:2");
  EXPECT_EQ(str_from_ipv6_no_prefix(expect, out), out);
  std::strcpy(out, "kept");
  EXPECT_EQ(get_ipv6_str(expect, 0, out), 0);  // prefix 0 on a non-zero address
  EXPECT_EQ(get_ipv6_str(expect, 129, out), 0);
  EXPECT_EQ(str_from_ipv6(expect, 0, out), nullptr);
  EXPECT_STREQ(out, "kept");
  const uint8_t zero[16] = {};
  EXPECT_EQ(get_ipv6_str(zero, 0, out), 1);
  EXPECT_STREQ(out, "::/0");
  EXPECT_EQ(get_ipv6_str(nullptr, 64, out), 0);
}

TEST(AddressCompare, Ipv4) {
  struct Case {
    const char *a, *b;
    int expected;
  } cases[] = {{"10.0.0.1", "10.0.0.1", 0},   {"10.0.0.1", "010.000.000.001", 0},
               {"10.0.0.2", "10.0.0.10", -1}, {"192.168.0.1", "10.255.255.255", 1},
               {"255.0.0.0", "1.0.0.0", 1},   {"x", "10.0.0.1", -2},
               {"10.0.0.1", "10.0.0", -3},    {nullptr, nullptr, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "null") + " " + (c.b ? c.b : "null"));
    EXPECT_EQ(compare_ipv4_addresses(c.a, c.b), c.expected);
  }
}

TEST(AddressCompare, Ipv6) {
  struct Case {
    const char *a, *b;
    int ignore, expected;
  } cases[] = {{"fe80::1/64", "FE80:0:0:0:0:0:0:1/64", 0, 0},
               {"fe80::1/64", "fe80::1", 0, -3},
               {"fe80::1/64", "fe80::1", 1, 0},
               {"", "::", 0, 0},
               {nullptr, "::", 0, 0},
               {"fe80::1", "fe80::2", 0, -1},
               {"fe80::2/64", "fe80::1/128", 0, 1},
               {"fe80::1/48", "fe80::1/64", 0, -1},
               {"fe80::1/64", "fe80::1/48", 0, 1},
               {"fe80::1/64", "fe80::1/x", 0, -2},
               {"fe80::1/0", "fe80::1/0", 0, -2},
               {"fe80::1/129", "fe80::1/129", 0, -2},
               {"fe80::1/129", "fe80::1/64", 1, 0},
               {"bogus", "::", 0, -2},
               {"::", "bogus", 0, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "null") + " " + c.b);
    EXPECT_EQ(compare_ipv6_addresses(c.a, c.b, c.ignore), c.expected);
  }
}

// A module network record with the fields these operations read.
struct NetRecord {
  std::array<uint8_t, 1536> bytes{};
  const ModuleNetworkInfoRecord* get() const {
    return reinterpret_cast<const ModuleNetworkInfoRecord*>(bytes.data());
  }
  NetRecord& ipv4(const char* text) {
    std::strcpy(reinterpret_cast<char*>(&bytes[26]), text);
    return *this;
  }
  NetRecord& switches(bool ipv6, bool dhcpv6, bool slaac) {
    bytes[198] = ipv6;
    bytes[199] = dhcpv6;
    bytes[200] = slaac;
    return *this;
  }
  NetRecord& address(int i, const char* text, uint32_t origin) {
    std::strcpy(reinterpret_cast<char*>(&bytes[201 + 44 * i]), text);
    tests::put_big_endian_u32(&bytes[908 + 4 * i], origin);  // fixed by the record's layout
    return *this;
  }
};

TEST(ModuleRecord, ReachableAddress) {
  struct Case {
    const char* what;
    NetRecord record;
    const char* expected;
  } cases[] = {
      {"ipv4 first", NetRecord().ipv4("10.0.0.9").switches(1, 1, 1).address(0, "2001:db8::3/64", 3),
       "10.0.0.9"},
      {"static when no slaac address",
       NetRecord().ipv4("0.0.0.0").switches(1, 0, 1).address(0, "fe80::1/64", 1).address(1, "2001:db8::5/64", 2),
       "2001:db8::5/64"},
      {"slaac", NetRecord().switches(1, 1, 1).address(0, "2001:db8::4/64", 4).address(1, "2001:db8::3/64", 3),
       "2001:db8::3/64"},
      {"dhcpv6", NetRecord().switches(1, 1, 1).address(0, "::/64", 3).address(1, "2001:db8::4/64", 4),
       "2001:db8::4/64"},
      {"dhcpv6 off", NetRecord().switches(1, 0, 0).address(0, "2001:db8::4/64", 4).address(3, "fe80::7/64", 1),
       "fe80::7/64"},
      {"ipv6 off", NetRecord().switches(0, 1, 1).address(0, "2001:db8::3/64", 3), nullptr},
      {"bad ipv4", NetRecord().ipv4("10.0.0").switches(0, 0, 0), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char out[IPV6_TEXT_SIZE] = "x";
    const char* got = get_em_valid_ip_addr(c.record.get(), out, sizeof out);
    if (c.expected) {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.expected);
      EXPECT_STREQ(out, c.expected);
    } else {
      EXPECT_EQ(got, nullptr);
      EXPECT_STREQ(out, "");
    }
  }
  EXPECT_EQ(get_em_valid_ip_addr(nullptr, nullptr, 0), nullptr);
}

TEST(ModuleRecord, AddressSetsAndCounts) {
  NetRecord a, b;
  a.switches(1, 0, 1).address(0, "fe80::1/64", 1).address(1, "2001:db8::5/64", 2);
  b.switches(1, 0, 1).address(3, "2001:DB8:0::5/64", 2).address(0, "fe80::1/64", 1);
  EXPECT_EQ(compare_network_ipv6_addresses(a.get(), b.get()), 0);  // same pairs, other slots
  EXPECT_EQ(compare_em_network_info_ipv6(a.get(), b.get()), 0);
  NetRecord c = b;
  c.address(3, "2001:db8::5/64", 3);  // other origin
  EXPECT_EQ(compare_network_ipv6_addresses(a.get(), c.get()), 1);
  EXPECT_EQ(compare_em_network_info_ipv6(a.get(), c.get()), 1);
  NetRecord d = b;
  d.address(5, "2001:db8::6/64", 2);  // one more address
  EXPECT_EQ(compare_network_ipv6_addresses(a.get(), d.get()), 1);
  EXPECT_EQ(compare_network_ipv6_addresses(d.get(), a.get()), 1);
  NetRecord e = b;
  e.switches(1, 1, 1);
  EXPECT_EQ(compare_em_network_info_ipv6(a.get(), e.get()), 2);
  EXPECT_EQ(compare_network_ipv6_addresses(a.get(), nullptr), 1);
  EXPECT_EQ(compare_em_network_info_ipv6(nullptr, a.get()), 3);

  d.address(7, "::/0", 2).address(8, "::", 3);
  EXPECT_EQ(numberOfNonzeroEmIPv6Addresses(d.get()), 3);
  EXPECT_EQ(numberOfNonzeroEmIPv6Addresses(nullptr), 0);
  EXPECT_STREQ(get_krel_valid_ipv6_address(2, d.get()), "2001:DB8:0::5/64");
  EXPECT_STREQ(get_krel_valid_ipv6_address(1, d.get()), "fe80::1/64");
  EXPECT_EQ(get_krel_valid_ipv6_address(3, d.get()), nullptr);  // only a zero one
  EXPECT_EQ(get_krel_valid_ipv6_address(2, nullptr), nullptr);
}

TEST(AddressLists, FirstValidAndFind) {
  char list[5][IPV6_TEXT_SIZE] = {"", "::/0", "2001:DB8::0001/64", "fe80::1", "fe80::1/64"};
  EXPECT_EQ(get_a_valid_ipv6_address(&list[0][0], 5), list[2]);
  EXPECT_EQ(get_a_valid_ipv6_address(&list[0][0], 2), nullptr);
  EXPECT_EQ(get_a_valid_ipv6_address(nullptr, 5), nullptr);
  EXPECT_EQ(find_ipv6_address(&list[0][0], 5, "2001:db8::1/64"), 2);
  EXPECT_EQ(find_ipv6_address(&list[0][0], 5, "FE80:0::1"), 3);
  EXPECT_EQ(find_ipv6_address(&list[0][0], 5, "fe80::1/064"), 4);
  EXPECT_EQ(find_ipv6_address(&list[0][0], 5, "::"), 0);  // empty and "::" stand for ::/0
  EXPECT_EQ(find_ipv6_address(&list[0][0], 5, "fe80::2"), -1);
  EXPECT_EQ(find_ipv6_address(&list[0][0], 2, "2001:db8::1/64"), -1);
  EXPECT_EQ(find_ipv6_address(nullptr, 5, "fe80::1"), -1);
}

}  // namespace
