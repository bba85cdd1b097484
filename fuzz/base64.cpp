// Base64: any text decodes within its bounds (the text ends at its NUL or
// at the given length); what decodes encodes and decodes again to the same
// bytes; b64_binlen agrees with what a decode of a padded text writes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zor_core.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool is_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // First byte: how much of the rest `length` claims, and the output room.
  size_t claimed = data[0] & 0x3F;
  size_t room = (data[0] >> 6) * 8 + 1;
  std::vector<char> text(data + 1, data + size);  // exactly the bytes, no NUL added
  std::vector<uint8_t> out(room + 16, 0xAA);
  size_t length = text.size() + claimed;  // may run past the text: its NUL must stop it
  text.push_back('\0');
  int n = b64_decode_buffer(text.data(), length, out.data(), room);
  check(n >= 0 && static_cast<size_t>(n) <= room);
  for (size_t i = room; i < out.size(); ++i) check(out[i] == 0xAA);

  // Bytes to text and back.
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<char> enc(4 * (bytes.size() / 3 + 1) + 1, '\0');
  int e = b64_encode_buffer(bytes.data(), bytes.size(), enc.data(), enc.size() - 1);
  check(e == static_cast<int>(4 * ((bytes.size() + 2) / 3)));
  enc[e] = '\0';
  check(b64_binlen(enc.data()) == static_cast<int>(bytes.size()));
  std::vector<uint8_t> back(bytes.size() + 3, 0);
  int d = b64_decode_buffer(enc.data(), static_cast<size_t>(e), back.data(), back.size());
  check(d == static_cast<int>(bytes.size()));
  check(bytes.empty() || std::memcmp(back.data(), bytes.data(), bytes.size()) == 0);

  // A text of whole groups of the alphabet (with its padding) decodes to
  // b64_binlen bytes, and encodes back to itself.
  std::string clean;
  for (char c : std::string(text.data())) if (is_alphabet(c)) clean += c;
  clean.resize(clean.size() / 4 * 4);
  if (!clean.empty()) {
    size_t pad = data[size - 1] % 3;
    for (size_t i = 0; i < pad; ++i) clean[clean.size() - 1 - i] = '=';
    std::vector<uint8_t> dec(clean.size(), 0);
    int m = b64_decode_buffer(clean.c_str(), clean.size(), dec.data(), dec.size());
    check(m == b64_binlen(clean.c_str()));
    std::vector<char> again(clean.size() + 1, '\0');
    int r = b64_encode_buffer(dec.data(), static_cast<size_t>(m), again.data(), clean.size());
    check(r == static_cast<int>(clean.size()));
    // Bits a group's last character carries past the bytes are dropped,
    // so only a canonical text comes back character for character.
    std::vector<uint8_t> twice(clean.size(), 0);
    check(b64_decode_buffer(again.data(), static_cast<size_t>(r), twice.data(), twice.size()) == m);
    check(std::memcmp(twice.data(), dec.data(), static_cast<size_t>(m)) == 0);
  }
  return 0;
}
