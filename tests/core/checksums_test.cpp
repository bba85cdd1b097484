#include <gtest/gtest.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

// What a stream-writing function prints, as a string.
template <typename Fn>
std::string printed(Fn fn) {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  fn(f);
  fclose(f);
  std::string out(text, size);
  free(text);
  return out;
}

TEST(Crc32, FilesAndBuffers) {
  testbed::Root root;
  root.write("/ramdisk/abc", "abc");
  root.write("/ramdisk/empty", "");
  uint32_t crc = 0;
  EXPECT_EQ(getFileCRC32("/ramdisk/abc", &crc), 0);
  EXPECT_EQ(crc, 0xCADBBE3Du);
  EXPECT_EQ(~crc, 0x352441C2u);  // the common CRC-32 of "abc"
  EXPECT_EQ(Hash("abc", -1, 0xFFFFFFFFu), crc);
  EXPECT_EQ(Hash("abcdef", 3, 0xFFFFFFFFu), crc);
  EXPECT_EQ(Hash("abc", 0, 0x1234u), 0x1234u);
  EXPECT_EQ(getFileCRC32("/ramdisk/empty", &crc), 0);
  EXPECT_EQ(crc, 0xFFFFFFFFu);

  // Longer than one 64-byte block: the same as the buffer's CRC.
  std::string big(1000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  root.write("/ramdisk/big", big);
  EXPECT_EQ(getFileCRC32("/ramdisk/big", &crc), 0);
  EXPECT_EQ(crc, Hash(big.data(), static_cast<int>(big.size()), 0xFFFFFFFFu));

  EXPECT_EQ(getFileCRC32("/ramdisk/missing", &crc), -1);
  EXPECT_EQ(crc, 0x80000001u);
  EXPECT_EQ(getFileCRC32("/ramdisk", &crc), -1);  // a folder opens but cannot be read
  EXPECT_EQ(crc, 0x80000002u);

  uint32_t step = 0xFFFFFFFFu;
  for (char c : std::string("abc")) CalcCrc32(static_cast<uint8_t>(c), &step);
  EXPECT_EQ(step, 0xCADBBE3Du);
}

TEST(Base64, EncodesGroupsOfRfc4648) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    char out[16];
    std::memset(out, '#', sizeof out);
    size_t len = std::strlen(c.in);
    int n = b64_encode_buffer(reinterpret_cast<const uint8_t*>(c.in), len, out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.out);
    EXPECT_EQ(out[n], '#');  // no terminating NUL
    EXPECT_EQ(b64_binlen(c.out), static_cast<int>(len));
    uint8_t back[16] = {};
    EXPECT_EQ(b64_decode_buffer(c.out, std::strlen(c.out), back, sizeof back),
              static_cast<int>(len));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), len), c.in);
  }
  // Four bytes into eight characters: the second group is padded twice.
  const uint8_t four[] = {1, 2, 3, 4};
  char out[8];
  EXPECT_EQ(b64_encode_buffer(four, 4, out, 8), 8);
  EXPECT_EQ(std::string(out + 6, 2), "==");
  // Only whole groups that fit are written.
  EXPECT_EQ(b64_encode_buffer(four, 4, out, 7), 4);
  EXPECT_EQ(b64_binlen(""), 0);
  EXPECT_EQ(b64_binlen(nullptr), 0);
  EXPECT_EQ(b64_binlen("QQ=="), 1);
}

TEST(Base64, DecodesLenientlyAndStopsAtTheEnds) {
  uint8_t out[8];
  std::memset(out, 0xAA, sizeof out);
  b64_decode("Z!9v", out);  // '!' counts as 0 bits
  EXPECT_EQ(out[0], 0x64);
  EXPECT_EQ(out[1], 0x0F);
  EXPECT_EQ(out[2], 0x6F);
  // The output is full after two bytes; the NUL ends the input early.
  std::memset(out, 0xAA, sizeof out);
  EXPECT_EQ(b64_decode_buffer("Zm9vYmFy", 8, out, 2), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "fo");
  EXPECT_EQ(out[2], 0xAA);
  EXPECT_EQ(b64_decode_buffer("Zm9v\0YmFy", 9, out, sizeof out), 3);
  EXPECT_EQ(b64_decode_buffer("Zm9vYmFy", 4, out, sizeof out), 3);
}

// A NUL inside a group of four ends the text there, even when `length` says
// more: nothing after it is read or decoded.
TEST(Base64, NulInsideAGroupEndsTheText) {
  auto text = std::make_unique<char[]>(3);  // exactly "AB" and its NUL
  std::memcpy(text.get(), "AB", 3);
  uint8_t out[16];
  EXPECT_EQ(b64_decode_buffer(text.get(), 16, out, sizeof out), 1);
  EXPECT_EQ(out[0], 0x00);
  std::memset(out, 0xAA, sizeof out);
  EXPECT_EQ(b64_decode_buffer("QQ\0\0QUFB", 8, out, sizeof out), 1);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], 0xAA);
  // The same holds for a length that ends inside a later group.
  EXPECT_EQ(b64_decode_buffer("QUFBQUFB", 6, out, sizeof out), 4);
}

TEST(Dumps, StreamFormats) {
  const char data[] =
      "AB\x01\xff"
      "cdefghijklmnopq";  // 19 bytes
  std::string hex = printed([&](FILE* f) { hexdump(f, data, 19); });
  EXPECT_EQ(hex,
            "41 42 01 FF 63 64 65 66 67 68 69 6A 6B 6C 6D 6E AB..cdefghijklmn\n"
            "6F 70 71                                        opq\n");

  std::string hex2 = printed([&](FILE* f) { hexdump2(f, data, 10); });
  EXPECT_EQ(hex2,
            "0000:\t41 42 01 ff   63 64 65 66 \n"
            "0000:\t A  B .  .     c  d  e  f \n"
            "0008:\t67 68 \n"
            "0008:\t g  h \n"
            "\n");

  const uint8_t bits[] = {0x01, 0x80, 0xF0, 0x0F, 0x55};
  std::string bin = printed([&](FILE* f) { bindump(f, bits, 5); });
  EXPECT_EQ(bin,
            "0000:\t1...  ....    ....  ...1    ....  1111    1111  ....    \n"
            "0004:\t1.1.  1.1.    \n");

  const char* names[] = {"gpio", "gpio", "", "power", "fan"};
  const int values[] = {1, 1, 7, 0x1F, 3};
  std::string strings = printed([&](FILE* f) { print_strings(f, 5, names, values); });
  EXPECT_EQ(strings, "gpio:\n\t\t03\npower:\n\t\t1f\nfan:\n\t\t03\n");
}

TEST(Dumps, SystemLogFoldsRepeatedLines) {
  testbed::Root root;
  testbed::SyslogReader log(root);
  std::string data = "0123456789abcdef";
  data += std::string(64, '\0');
  data += "xyz";
  hexdump_syslog(LOG_INFO, data.data(), data.size());
  auto lines = log.messages();
  std::vector<std::string> want = {
      "0000: 30 31 32 33 34 35 36 37   38 39 61 62 63 64 65 66 |01234567  89abcdef",
      "0010: 00 00 00 00 00 00 00 00   00 00 00 00 00 00 00 00 |........  ........",
      "0020: **** REPEATED ****",
      "0050: 78 79 7a                                          |xyz",
  };
  EXPECT_EQ(lines, want);

  std::string zeros(64, '\0');
  hexdump_syslog(LOG_INFO, zeros.data(), zeros.size());
  lines = log.messages();
  // The second line is shown even when it repeats the first.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1],
            "0010: 00 00 00 00 00 00 00 00   00 00 00 00 00 00 00 00 |........  ........");
  EXPECT_EQ(lines[2], "0020: **** REPEATED ****");
  EXPECT_EQ(lines[3], "0040:");
}

TEST(Tokenizer, HexQuotedAndPlainTokens) {
  char out[16];
  uint32_t number = 0;
  EXPECT_EQ(nextToken(nullptr, out, sizeof out, &number), 0);  // no scan yet
  EXPECT_EQ(nextToken("  1F \"a b\"\tzz  ", out, sizeof out, &number), 1);
  EXPECT_STREQ(out, "1F");
  EXPECT_EQ(number, 31u);
  EXPECT_EQ(nextToken(nullptr, out, sizeof out, &number), 3);
  EXPECT_STREQ(out, "a b");
  EXPECT_EQ(nextToken(nullptr, out, sizeof out, &number), 2);
  EXPECT_STREQ(out, "zz");
  EXPECT_EQ(nextToken(nullptr, out, sizeof out, &number), 0);
  EXPECT_EQ(nextToken(nullptr, out, sizeof out, &number), 0);

  // An unclosed quote runs to the end; a long token is cut to the output
  // but the scan goes on after all of it.
  EXPECT_EQ(nextToken("\"open end", out, sizeof out, nullptr), 3);
  EXPECT_STREQ(out, "open end");
  EXPECT_EQ(nextToken("0123456789abcdef0123 x", out, 8, &number), 1);
  EXPECT_STREQ(out, "0123456");
  EXPECT_EQ(nextToken(nullptr, out, 8, &number), 2);
  EXPECT_STREQ(out, "x");
}

TEST(Fips, ModeFromConfigurationWords) {
  struct Case {
    const char* mode;
    const char* debug;
    int rc;
    uint32_t out;
  } cases[] = {{"no", "no", 0, 0},   {"no", "yes", 0, 0},    {"yes", "no", 0, 1},
               {"yes", "yes", 0, 2}, {"maybe", "no", -1, 9}, {"yes", "YES", -1, 9},
               {"", "no", -1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + "/" + c.debug);
    uint32_t mode = 9;
    EXPECT_EQ(getFipsModeFromStr(c.mode, c.debug, &mode), c.rc);
    EXPECT_EQ(mode, c.out);
  }
  uint32_t mode = 9;
  EXPECT_EQ(getFipsModeFromStr(nullptr, "no", &mode), -1);
}

TEST(Fips, EntryRefusedWhenOffAndFatalWithoutProvider) {
  testbed::Root root;
  root.write("/etc/ssl/openssl.cnf", "# openssl\nfips_mode = no\nfips_debug = no\n");
  EXPECT_EQ(testbed::in_child([] { return em_enter_fips_mode() == -2 ? 0 : 1; }), 0);
  // This machine has no FIPS provider: the switch fails and the process
  // ends with status -1 (255) instead of running without FIPS.
  root.write("/etc/ssl/openssl.cnf", "# openssl\nfips_mode = yes\nfips_debug = no\n");
  EXPECT_EQ(testbed::in_child([] {
              em_enter_fips_mode();
              return 0;
            }),
            255);
}

TEST(Zeroize, RegularFileOverwrittenAndRemoved) {
  testbed::Root root;
  root.write("/ramdisk/key", std::string(3000, 'K'));
  // A second name for the same file shows what was written into it.
  ASSERT_EQ(link(root.path("/ramdisk/key").c_str(), root.path("/ramdisk/seen").c_str()), 0);
  EXPECT_EQ(em_zeroize("/ramdisk/key"), 0);
  EXPECT_FALSE(root.exists("/ramdisk/key"));
  EXPECT_EQ(root.read("/ramdisk/seen"), std::string(3000, '\0'));

  EXPECT_EQ(em_zeroize("/ramdisk/missing"), -1);
  EXPECT_EQ(em_zeroize("/ramdisk"), -1);  // a folder cannot be opened for writing
  EXPECT_EQ(em_zeroize(nullptr), -1);
  // Something that is neither file nor device is left as it is.
  ASSERT_EQ(mkfifo(root.path("/ramdisk/fifo").c_str(), 0600), 0);
  int keep = open(root.path("/ramdisk/fifo").c_str(), O_RDWR | O_NONBLOCK);
  EXPECT_EQ(em_zeroize("/ramdisk/fifo"), 0);
  EXPECT_TRUE(root.exists("/ramdisk/fifo"));
  close(keep);
}

}  // namespace
