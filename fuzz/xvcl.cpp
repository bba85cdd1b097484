// The management processor's XVCL answer parsers: every copy stays inside
// its buffer and ends with a NUL; the readers of one value agree (its size,
// its copies, its number); a failed read leaves an empty text.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "zor_core.h"
#include "zor_hardware.h"

namespace {

// Runs the XVCL value readers, the raw and error-status readers and the SMBIOS text readers over
// one arbitrary text with arbitrary names. The value readers are compared with one another: the
// size, a copy with room for everything, a copy cut to a small room and the number must share one
// return code and describe one value. The SMBIOS readers then search the same text, taking the
// tag, attribute and label as their record, label and value names.
constexpr int kNoElement = 0xCCC63, kNoAttribute = 0xCCC64, kNoStart = 0xCCC65, kNoEnd = 0xCCC66,
              kMavoError = 0xCCC6C;

// The code for a reported error is left out on purpose: a search for a value must not return it,
// only the error-status reader may.
bool search_code(int rc) {
  return rc == 0 || rc == -1 || rc == kNoElement || rc == kNoAttribute || rc == kNoStart ||
         rc == kNoEnd;
}

void values(const char* answer, const char* tag, const char* attribute, char quote, size_t room) {
  int size = -7;
  int rc = parseXmlResponseValueSize(answer, tag, attribute, quote, &size);
  FUZZ_CHECK(search_code(rc));
  // A value no longer than the answer fits here uncut, so the length of this copy can be held
  // against the reported size.
  size_t whole = std::strlen(answer) + 1;
  auto big = std::make_unique<char[]>(whole);
  FUZZ_CHECK(parseXmlResponseCopyValue(answer, tag, attribute, quote, whole, big.get()) == rc);
  auto small = std::make_unique<char[]>(room);
  std::memset(small.get(), 'Z', room);
  FUZZ_CHECK(parseXmlResponseCopyStringValue(answer, tag, attribute, quote, room, small.get()) == rc);
  int number = -7;
  FUZZ_CHECK(parseXmlResponseCopyIntValue(answer, tag, attribute, quote, &number) == rc);
  if (rc != 0) {
    // A failed read must still write the NUL, so callers that ignore the code see an empty text.
    FUZZ_CHECK(big[0] == '\0' && small[0] == '\0');
    return;
  }
  FUZZ_CHECK(size >= 0 && std::strlen(big.get()) == static_cast<size_t>(size));
  // The small copy is the head of the full one: a size of 10 in a room of 4 leaves 3 characters.
  // The room is at least 1, so the subtraction cannot wrap.
  size_t cut = std::min(static_cast<size_t>(size), room - 1);
  FUZZ_CHECK(std::strlen(small.get()) == cut && std::strncmp(small.get(), big.get(), cut) == 0);
  // A value without leading digits is no error; it reads as 0, as atoi has it.
  FUZZ_CHECK(number == std::atoi(big.get()));
}

void smbios(const char* text, const char* record, const char* label, const char* value,
            size_t room) {
  const char* start = nullptr;
  const char* end = nullptr;
  // The end must point at a character of the text, not at its closing NUL.
  if (findSmRec(text, record, &start, &end) == 0)
    FUZZ_CHECK(start >= text && start <= end && end < text + std::strlen(text));
  int count = -1;
  FUZZ_CHECK(countSubjects(text, record, &count) == 0 && count >= 0);
  auto out = std::make_unique<char[]>(room);
  if (findSmbiosRecValue(text, record, label, value, out.get(), room) == 0)
    FUZZ_CHECK(std::strlen(out.get()) < room);
  else
    FUZZ_CHECK(out[0] == '\0');
  using Reader = int (*)(const char*, const char*, const char*, const char*, char**, size_t, int*,
                         char**);
  // Both readers share one signature and one contract, so the same checks serve for each.
  for (Reader read : {static_cast<Reader>(getAllSubjectValueStrings), static_cast<Reader>(getAll209ValueStrings)}) {
    char* labels = nullptr;
    char* values = nullptr;
    int n = -1;
    if (read(text, record, label, value, &labels, room, &n, &values) == 0) {
      // No matches means no arrays: both pointers must then still be null, and with matches both
      // must be set.
      FUZZ_CHECK(n >= 0 && ((n == 0) == (labels == nullptr)) && ((n == 0) == (values == nullptr)));
      for (int i = 0; i < n; ++i) {
        FUZZ_CHECK(std::memchr(labels + i * SMBIOS_LABEL_SIZE, '\0', SMBIOS_LABEL_SIZE));
        // Both arrays are flat, with rows of fixed width. Values use room bytes a row, so with a
        // room of 16 the third value starts at byte 32.
        FUZZ_CHECK(std::memchr(values + static_cast<size_t>(i) * room, '\0', room));
      }
    } else {
      FUZZ_CHECK(labels == nullptr && values == nullptr);
    }
    // The reader allocates and the caller frees. Freeing null does nothing, so the failed and
    // empty cases need no branch.
    std::free(labels);
    std::free(values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t flags = in.byte();
  size_t room = 1 + in.byte() % 80;
  char quote = flags & 1 ? '\'' : '"';
  std::string tag = in.text(), attribute = in.text(), label = in.text();
  std::string answer = in.text();
  const char* a = answer.c_str();
  values(a, tag.c_str(), attribute.c_str(), quote, room);

  auto raw = std::make_unique<char[]>(room);
  int length = -7;
  int rc = parseXmlResponseCopyRawEvValue(a, tag.c_str(), room, raw.get(), &length);
  FUZZ_CHECK(rc == 0 || rc == kNoElement || rc == kNoAttribute);
  // The buffer is examined only when the call succeeds with a nonzero length.
  if (rc == 0 && length != 0) FUZZ_CHECK(std::strlen(raw.get()) < room);

  char message[512];
  std::memset(message, 'Z', sizeof message);
  // The parser takes a writable text and the address of the pointer to it, so it gets its own copy
  // and the answer stays intact for the calls below.
  std::string holder_text = answer;
  char* holder = holder_text.data();
  rc = parseMavoXvclErrStatus(&holder, message);
  FUZZ_CHECK(rc == 0 || rc == -1 || rc == kMavoError);
  // A first byte that is still 'Z' is taken to mean that no message was written.
  if (rc == kMavoError && message[0] != 'Z') FUZZ_CHECK(std::memchr(message, '\0', sizeof message));
  if (rc == kMavoError) FUZZ_CHECK(interpretError(kMavoError) != nullptr);

  smbios(a, tag.c_str(), attribute.c_str(), label.c_str(), room);
  std::string upper = answer;
  strtoupper(upper.data());
  FUZZ_CHECK(upper.size() == answer.size());
  int b = bool2Char(a);
  FUZZ_CHECK(b == 0 || b == 1);
  return 0;
}
