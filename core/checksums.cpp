// CRC-32 of files and buffers, Base64 groups, diagnostic dumps, the small
// tokenizer, FIPS entry and the zeroizing of key files and devices.
#include <fcntl.h>
#include <linux/fs.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "zor_core.h"
#include "zor_hardware.h"

namespace {

constexpr auto kCrcTable = [] {
  struct {
    uint32_t v[256];
  } t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t.v[i] = c;
  }
  return t;
}();

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint8_t b64_value(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

using zor::Fd;

// Characters 33 to 127 stand for themselves in the dumps, as they always did.
char dump_char(uint8_t b) { return b >= 33 && b <= 127 ? static_cast<char>(b) : '.'; }

// The tokenizer's cursor: one scan at a time per process.
const char* token_cursor = nullptr;


}  // namespace

extern "C" {

void CalcCrc32(uint8_t byte, uint32_t* crc) {
  if (crc == nullptr) return;
  *crc = kCrcTable.v[(*crc ^ byte) & 0xFF] ^ (*crc >> 8);
}

uint32_t Hash(const void* data, int length, uint32_t start) {
  if (data == nullptr) return start;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t n = length < 0 ? std::strlen(static_cast<const char*>(data)) : static_cast<size_t>(length);
  uint32_t crc = start;
  for (size_t i = 0; i < n; ++i) CalcCrc32(p[i], &crc);
  return crc;
}

int getFileCRC32(const char* path, uint32_t* crc) {
  uint32_t scratch = 0;
  if (crc == nullptr) crc = &scratch;
  Fd fd(path ? open(zor::host_path(path).c_str(), O_RDONLY | O_CLOEXEC) : -1);
  if (fd.get() < 0) {
    perror("getFileCRC32:Unable to open file");
    *crc = 0x80000001u;
    return -1;
  }
  uint32_t value = 0xFFFFFFFFu;
  uint8_t block[64];
  for (bool first = true;; first = false) {
    ssize_t n = read(fd.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      perror("getFileCRC32:Unable to read file");
      *crc = first ? 0x80000002u : 0x80000003u;
      return -1;
    }
    if (n == 0) break;
    value = Hash(block, static_cast<int>(n), value);
  }
  *crc = value;
  return 0;
}

void b64_encode(const uint8_t* in, char* out, int count) {
  if (in == nullptr || out == nullptr || count < 1) return;
  if (count > 3) count = 3;
  uint8_t b[3] = {in[0], count > 1 ? in[1] : uint8_t{0}, count > 2 ? in[2] : uint8_t{0}};
  out[0] = kB64[b[0] >> 2];
  out[1] = kB64[((b[0] & 0x03) << 4) | (b[1] >> 4)];
  out[2] = count > 1 ? kB64[((b[1] & 0x0F) << 2) | (b[2] >> 6)] : '=';
  out[3] = count > 2 ? kB64[b[2] & 0x3F] : '=';
}

int b64_encode_buffer(const uint8_t* in, size_t length, char* out, size_t size) {
  if (in == nullptr || out == nullptr) return 0;
  size_t done = 0, written = 0;
  while (done < length && written + 4 <= size) {
    size_t count = length - done < 3 ? length - done : 3;
    b64_encode(in + done, out + written, static_cast<int>(count));
    done += count;
    written += 4;
  }
  return static_cast<int>(written);
}

void b64_decode(const char* in, uint8_t* out) {
  if (in == nullptr || out == nullptr) return;
  uint8_t v[4];
  for (int i = 0; i < 4; ++i) v[i] = b64_value(in[i]);
  out[0] = static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4));
  out[1] = static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2));
  out[2] = static_cast<uint8_t>((v[2] << 6) | v[3]);
}

int b64_decode_buffer(const char* in, size_t length, uint8_t* out, size_t size) {
  if (in == nullptr || out == nullptr) return 0;
  size_t done = 0, written = 0;
  bool ended = false;
  while (!ended && done < length && in[done] != '\0' && written < size) {
    // A short last group reads as if padded; the text ends at its NUL or at
    // `length`, whichever comes first, wherever in a group that falls.
    char group[4] = {'=', '=', '=', '='};
    for (int i = 0; i < 4 && !ended; ++i) {
      ended = done + i >= length || in[done + i] == '\0';
      if (!ended) group[i] = in[done + i];
    }
    uint8_t bytes[3];
    b64_decode(group, bytes);
    // Padding shortens the group, so the count agrees with b64_binlen.
    size_t count = group[2] == '=' ? 1 : group[3] == '=' ? 2 : 3;
    if (count > size - written) count = size - written;
    std::memcpy(out + written, bytes, count);
    written += count;
    done += 4;
  }
  return static_cast<int>(written);
}

int b64_binlen(const char* text) {
  if (text == nullptr) return 0;
  size_t len = std::strlen(text);
  if (len == 0) return 0;
  int pad = 0;
  if (text[len - 1] == '=') pad = len > 1 && text[len - 2] == '=' ? 2 : 1;
  long n = static_cast<long>(len * 3 / 4) - pad;
  return n < 0 ? 0 : static_cast<int>(n);
}

void hexdump(FILE* stream, const void* data, size_t length) {
  if (stream == nullptr || data == nullptr) return;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t line = 0; line < length; line += 16) {
    size_t n = length - line < 16 ? length - line : 16;
    for (size_t i = 0; i < 16; ++i) {
      if (i < n)
        fprintf(stream, "%02X ", p[line + i]);
      else
        fputs("   ", stream);
    }
    for (size_t i = 0; i < n; ++i) fputc(isprint(p[line + i]) ? p[line + i] : '.', stream);
    fputc('\n', stream);
  }
}

void hexdump2(FILE* stream, const void* data, size_t length) {
  if (stream == nullptr || data == nullptr) return;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t row = 0; row < length; row += 8) {
    size_t n = length - row < 8 ? length - row : 8;
    fprintf(stream, "%4.4X:\t", static_cast<unsigned>(row));
    for (size_t i = 0; i < n; ++i) {
      fprintf(stream, "%2.2x ", p[row + i]);
      if (i == 3) fputs("  ", stream);
    }
    fputc('\n', stream);
    fprintf(stream, "%4.4X:\t", static_cast<unsigned>(row));
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = p[row + i];
      if (b >= 33 && b <= 127)
        fprintf(stream, "%2c ", b);
      else
        fputs(".  ", stream);
      if (i == 3) fputs("  ", stream);
    }
    fputc('\n', stream);
  }
  fputc('\n', stream);
}

void hexdump_syslog(int priority, const void* data, size_t length) {
  if (data == nullptr) return;
  const auto* p = static_cast<const uint8_t*>(data);
  bool in_run = false;
  size_t run_start = 0;
  for (size_t line = 0, index = 0; line < length; line += 16, ++index) {
    size_t n = length - line < 16 ? length - line : 16;
    if (index >= 2 && n == 16 && std::memcmp(p + line, p + line - 16, 16) == 0) {
      if (!in_run) run_start = line;
      in_run = true;
      continue;
    }
    if (in_run) zor::log(priority, "%4.4X: **** REPEATED ****", static_cast<unsigned>(run_start));
    in_run = false;
    char text[128];
    int at = snprintf(text, sizeof text, "%4.4X: ", static_cast<unsigned>(line));
    for (size_t i = 0; i < 16; ++i) {
      at += i < n ? snprintf(text + at, sizeof text - at, "%2.2x ", p[line + i])
                  : snprintf(text + at, sizeof text - at, "   ");
      if (i == 7) at += snprintf(text + at, sizeof text - at, "  ");
    }
    at += snprintf(text + at, sizeof text - at, "|");
    for (size_t i = 0; i < n; ++i) {
      text[at++] = dump_char(p[line + i]);
      if (i == 7 && n > 8) at += snprintf(text + at, sizeof text - at, "  ");
    }
    text[at] = '\0';
    zor::log(priority, "%s", text);
  }
  if (in_run) {
    zor::log(priority, "%4.4X: **** REPEATED ****", static_cast<unsigned>(run_start));
    zor::log(priority, "%4.4X:", static_cast<unsigned>(length));
  }
}

void bindump(FILE* stream, const void* data, size_t length) {
  if (stream == nullptr || data == nullptr) return;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t row = 0; row < length; row += 4) {
    size_t n = length - row < 4 ? length - row : 4;
    fprintf(stream, "%4.4X:\t", static_cast<unsigned>(row));
    for (size_t i = 0; i < n; ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        fputc((p[row + i] >> bit) & 1 ? '1' : '.', stream);
        if (bit == 3) fputs("  ", stream);
      }
      fputs("    ", stream);
    }
    fputc('\n', stream);
  }
}

void print_strings(FILE* stream, int count, const char* const* names, const int* values) {
  if (stream == nullptr || names == nullptr || values == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (names[i] == nullptr || names[i][0] == '\0') continue;
    int value = values[i];
    if (i + 1 < count && names[i + 1] != nullptr && std::strcmp(names[i], names[i + 1]) == 0) {
      value = (values[i] & 1) | ((values[i + 1] & 1) << 1);
      ++i;
    }
    fprintf(stream, "%s:\n\t\t%2.2x\n", names[i], static_cast<unsigned>(value));
  }
}

int nextToken(const char* text, char* output, size_t size, uint32_t* number) {
  if (text != nullptr) token_cursor = text;
  if (token_cursor == nullptr) return 0;
  const char* p = token_cursor;
  while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '\0') {
    token_cursor = p;
    return 0;
  }
  if (*p == '"') {
    const char* start = p + 1;
    const char* end = std::strchr(start, '"');
    size_t len = end ? static_cast<size_t>(end - start) : std::strlen(start);
    zor::copy_text(output, size, std::string_view(start, len));
    token_cursor = end ? end + 1 : start + len;
    return 3;
  }
  const char* start = p;
  while (*p != '\0' && !isspace(static_cast<unsigned char>(*p))) ++p;
  size_t len = static_cast<size_t>(p - start);
  token_cursor = p;
  zor::copy_text(output, size, std::string_view(start, len));
  std::string token(start, len);
  char* end = nullptr;
  unsigned long value = std::strtoul(token.c_str(), &end, 16);
  if (number) *number = static_cast<uint32_t>(value);
  return end != nullptr && *end == '\0' && end != token.c_str() ? 1 : 2;
}

int getFipsModeFromStr(const char* fips_mode, const char* fips_debug, uint32_t* mode) {
  if (fips_mode == nullptr || fips_debug == nullptr || mode == nullptr) return -1;
  auto yes_no = [](const char* v) {
    return std::strcmp(v, "yes") == 0 ? 1 : std::strcmp(v, "no") == 0 ? 0 : -1;
  };
  int m = yes_no(fips_mode), d = yes_no(fips_debug);
  if (m < 0 || d < 0) return -1;
  *mode = m == 0 ? 0 : d == 0 ? 1 : 2;
  return 0;
}

int em_enter_fips_mode(void) {
  // OpenSSL 3 keeps FIPS in a provider: seeding, the mode test and the switch
  // map onto RAND_seed/RAND_status and the default properties.
  Fd urandom(open(zor::host_path("/dev/urandom").c_str(), O_RDONLY | O_CLOEXEC));
  if (urandom.get() >= 0) {
    for (int i = 0; i < 9; ++i) {
      uint8_t seed[32];
      if (read(urandom.get(), seed, sizeof seed) != static_cast<ssize_t>(sizeof seed)) continue;
      RAND_seed(seed, sizeof seed);
      if (RAND_status() == 1) break;
    }
  }
  uint32_t mode = 0;
  if (get_encryption_mode_no_auth(&mode) != 0) return -1;
  if (mode == 0) return -2;
  if (EVP_default_properties_is_fips_enabled(nullptr) == 1) return -3;
  if (OSSL_PROVIDER_load(nullptr, "fips") == nullptr ||
      EVP_default_properties_enable_fips(nullptr, 1) != 1)
    _exit(-1);  // a program that must run in FIPS mode may not go on without it
  return 0;
}

int em_zeroize(const char* path) {
  if (path == nullptr) return -1;
  std::string host = zor::host_path(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -1;
  Fd fd(open(host.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return -1;
  // What is overwritten is what was opened, not what the name pointed at before.
  if (fstat(fd.get(), &st) != 0) return -1;
  unsigned long long size = 0;
  if (S_ISBLK(st.st_mode)) {
    unsigned long sectors = 0;
    if (ioctl(fd.get(), BLKGETSIZE, &sectors) != 0) return -1;
    size = static_cast<unsigned long long>(sectors) * 512;
  } else if (S_ISREG(st.st_mode)) {
    size = static_cast<unsigned long long>(st.st_size);
  }
  static const uint8_t zeros[1024] = {};
  while (size > 0) {
    size_t piece = size < sizeof zeros ? static_cast<size_t>(size) : sizeof zeros;
    ssize_t n = write(fd.get(), zeros, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    size -= static_cast<unsigned long long>(n);
  }
  if (fsync(fd.get()) != 0 && errno != EINVAL) return -1;
  if (close(fd.release()) != 0) return -1;
  if (S_ISREG(st.st_mode) && unlink(host.c_str()) != 0) return -1;
  return 0;
}

}  // extern "C"
