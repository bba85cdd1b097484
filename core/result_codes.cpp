// Result codes and their texts, the printed forms of a code, corrective-action
// texts, memory-error texts, the web programs' log writer and the
// system-test error record.
#include "core/result_codes.hpp"

#include <syslog.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "core/codes.hpp"
#include "core/platform.hpp"
#include "core/text_copy.hpp"
#include "hardware/bay_sets.hpp"
#include "zor_core.h"

namespace zor {

constinit MessageBuffer<512> mavoErRoRmSg{"Insert Mavo error here."};
constinit MessageBuffer<1024> RaCkNaMeErRoRmSg{""};

namespace {

// The rows as written, read only while compiling: the texts are laid out in
// one block and each row holds its text's place in it, so the table holds no
// address and loading the library relocates none of it.
enum class TextBuffer { none, mavo, rack_name };  // the texts filled at run time

struct RowText {
  constexpr RowText(const char* text) : literal(text) {}  // null: the row never answers
  constexpr RowText(TextBuffer which) : buffer(which) {}
  const char* literal = nullptr;
  TextBuffer buffer = TextBuffer::none;
};

struct ErrSource {
  int32_t code;
  RowText text;
};

constexpr ErrSource err_source[] = {
#include "core/err_msgs_table.inc"
};
static_assert(std::size(err_source) == 513);

constexpr uint32_t kMavoBufferText = UINT32_MAX;
constexpr uint32_t kRackNameBufferText = UINT32_MAX - 1;
constexpr uint32_t kNoText = UINT32_MAX - 2;

template <class Rows>
constexpr size_t texts_size(const Rows& rows) {
  size_t n = 0;
  for (const auto& row : rows)
    if (row.text.literal != nullptr) n += std::char_traits<char>::length(row.text.literal) + 1;
  return n;
}

// Every text of the rows, each ended by NUL, in row order.
template <size_t N, class Rows>
constexpr std::array<char, N> texts_block(const Rows& rows) {
  std::array<char, N> block{};
  size_t at = 0;
  for (const auto& row : rows) {
    if (row.text.literal == nullptr) continue;
    for (const char* c = row.text.literal; *c != '\0'; ++c) block[at++] = *c;
    block[at++] = '\0';
  }
  return block;
}

// Each row's place in its block, in row order.
template <class Row, size_t N>
constexpr std::array<uint32_t, N> text_places(const Row (&rows)[N]) {
  std::array<uint32_t, N> places{};
  uint32_t at = 0;
  for (size_t i = 0; i < N; ++i) {
    const RowText& text = rows[i].text;
    if (text.literal != nullptr) {
      places[i] = at;
      at += static_cast<uint32_t>(std::char_traits<char>::length(text.literal) + 1);
    } else if (text.buffer == TextBuffer::mavo) {
      places[i] = kMavoBufferText;
    } else if (text.buffer == TextBuffer::rack_name) {
      places[i] = kRackNameBufferText;
    } else {
      places[i] = kNoText;
    }
  }
  return places;
}

constexpr auto err_texts = texts_block<texts_size(err_source)>(err_source);

struct ErrRow {
  int32_t code;
  uint32_t text;  // place in err_texts, or one of the buffers
};

constexpr auto make_err_rows() {
  std::array<ErrRow, std::size(err_source)> rows{};
  const auto places = text_places(err_source);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = {err_source[i].code, places[i]};
  return rows;
}

// Row 0 is also the text of every code that no row holds.
constexpr auto err_msgs = make_err_rows();
static_assert(std::none_of(err_msgs.begin(), err_msgs.end(),
                           [](const ErrRow& row) { return row.text == kNoText; }),
              "every result code has a text");

// The table's codes in order, each with the first row that holds it, built
// while compiling: a lookup is a binary search instead of a walk of the rows.
struct CodeRow {
  int32_t code;
  uint16_t row;
};

constexpr auto sorted_code_rows() {
  std::array<CodeRow, std::size(err_msgs)> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = {err_msgs[i].code, static_cast<uint16_t>(i)};
  std::sort(all.begin(), all.end(), [](const CodeRow& a, const CodeRow& b) {
    return a.code != b.code ? a.code < b.code : a.row < b.row;
  });
  return all;
}

constexpr size_t distinct_codes() {
  auto all = sorted_code_rows();
  return static_cast<size_t>(
      std::unique(all.begin(), all.end(),
                  [](const CodeRow& a, const CodeRow& b) { return a.code == b.code; }) -
      all.begin());
}

constexpr auto make_code_index() {
  auto all = sorted_code_rows();
  std::array<CodeRow, distinct_codes()> index{};
  // The first of each run of equal codes is its lowest row: the row that wins.
  size_t n = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (i == 0 || all[i].code != all[i - 1].code) index[n++] = all[i];
  return index;
}

constexpr auto code_index = make_code_index();

struct HelpSource {
  uint32_t category;
  uint32_t condition;
  uint8_t applies_to[8];  // by device kind: blade, interconnect, power supply, fan, module
  RowText text;
};

constexpr HelpSource help_source[] = {
#include "core/help_messages_table.inc"
};
static_assert(std::size(help_source) == 59);

constexpr auto help_texts = texts_block<texts_size(help_source)>(help_source);

struct HelpRow {
  uint32_t category;
  uint32_t condition;
  uint8_t applies_to[8];
  uint32_t text;  // place in help_texts, or kNoText
};

constexpr auto make_help_rows() {
  std::array<HelpRow, std::size(help_source)> rows{};
  const auto places = text_places(help_source);
  for (size_t i = 0; i < rows.size(); ++i) {
    const HelpSource& from = help_source[i];
    rows[i].category = from.category;
    rows[i].condition = from.condition;
    for (size_t k = 0; k < 8; ++k) rows[i].applies_to[k] = from.applies_to[k];
    rows[i].text = places[i];
  }
  return rows;
}

constexpr auto help_messages = make_help_rows();

const char DimmEventMsgStr[][42] = {
    "Unknown memory error",
    "Corrected Memory Error threshold exceeded",
    "Uncorrectable Memory Error",
};

// Codes that report a fault in the user's request rather than in the Krel.
struct CodeRange {
  int first, last;
};
constexpr CodeRange user_fault_codes[] = {
    {0xCCC01, 0xCCC02}, {0xCCC05, 0xCCC0D}, {0xCCC16, 0xCCC1A}, {0xCCC1E, 0xCCC20},
    {0xCCC48, 0xCCC48}, {0xCCC53, 0xCCC56}, {0xCCC5C, 0xCCC5C}, {0xCCC82, 0xCCC83},
    {0xCCC8E, 0xCCC8E}, {0xCCC96, 0xCCC96}, {0xCCCA7, 0xCCCA7}, {0xCCCAA, 0xCCCAA},
    {0xCCCAC, 0xCCCAD}, {0xCCCB0, 0xCCCB0}, {0xCCCB2, 0xCCCB5}, {0xCCCB7, 0xCCCB7},
    {0xCCCC6, 0xCCCC6}, {0xCCCD5, 0xCCCD5}, {0xCCCDC, 0xCCCDC}, {0xCCCE8, 0xCCCE8},
    {0xCCCEA, 0xCCCEA}, {0xCCCF8, 0xCCCFB}, {0xCCCFD, 0xCCCFE}, {0xCCD00, 0xCCD00},
    {0xCCD02, 0xCCD02}, {0xCCD0D, 0xCCD0E}, {0xCCD15, 0xCCD16}, {0xCCD1E, 0xCCD25},
    {0xCCD30, 0xCCD30}, {0xCCD32, 0xCCD36}, {0xCCD38, 0xCCD39}, {0xCCD3C, 0xCCD3C},
    {0xCCD56, 0xCCD5C}, {0xCCD73, 0xCCD74}, {0xCCD77, 0xCCD77}, {0xCCD79, 0xCCD7B},
    {0xCCD7E, 0xCCD7E}, {0xCCD80, 0xCCD80}, {0xCCD83, 0xCCD8E}, {0xCCD99, 0xCCD9B},
    {0xCCD9D, 0xCCD9D}, {0xCCDA2, 0xCCDA2}, {0xCCDA7, 0xCCDA7}, {0xCCDA9, 0xCCDAA},
    {0xCCDAD, 0xCCDAE}, {0xCCDB0, 0xCCDB0}, {0xCCDB4, 0xCCDB4}, {0xCCDB7, 0xCCDB8},
    {0xCCDBB, 0xCCDBB}, {0xCCDDB, 0xCCDDC}, {0xCCDEB, 0xCCDED}, {0xCCDF3, 0xCCDF3},
    {0xCCE00, 0xCCE01}, {0xCCE15, 0xCCE19}, {0xCCE1B, 0xCCE1F}, {0xCCE33, 0xCCE34},
};

constexpr char kTemporaryEvError[] =
    "The requested operation did not complete successfully.  This is a temporary "
    "error.  Please wait five minutes and try your request again.";
constexpr char kNoCorrectiveAction[] =
    "No known corrective actions are available for this problem";

const ErrRow* find_row(int code) {
  const CodeRow* at = std::lower_bound(
      code_index.begin(), code_index.end(), code,
      [](const CodeRow& entry, int wanted) { return entry.code < wanted; });
  return at != code_index.end() && at->code == code ? &err_msgs[at->row] : nullptr;
}

// The texts of the two buffer rows are handed out as per-thread copies, so a
// caller never reads a buffer while another thread rewrites it. The copies
// are made on a thread's first such call: kept out of the static thread
// storage that every program start and every new thread sets up.
struct BufferCopies {
  char mavo[decltype(mavoErRoRmSg)::size];
  char rack_name[decltype(RaCkNaMeErRoRmSg)::size];
};

BufferCopies* thread_copies() {
  thread_local std::unique_ptr<BufferCopies> copies;
  if (!copies) copies.reset(new (std::nothrow) BufferCopies);
  return copies.get();
}

const char* row_text(const ErrRow& row) {
  if (row.text != kMavoBufferText && row.text != kRackNameBufferText)
    return err_texts.data() + row.text;
  BufferCopies* copies = thread_copies();
  if (!copies) return "";
  return row.text == kMavoBufferText ? mavoErRoRmSg.copy_to(copies->mavo)
                                     : RaCkNaMeErRoRmSg.copy_to(copies->rack_name);
}

// Set members as runs: "1-3, 5". Names come from name(i).
template <class IsSet, class Name>
std::string runs(int count, IsSet is_set, Name name) {
  std::string out;
  for (int i = 0; i < count;) {
    if (!is_set(i)) {
      ++i;
      continue;
    }
    int last = i;
    while (last + 1 < count && is_set(last + 1)) ++last;
    if (!out.empty()) out += ", ";
    out += name(i);
    if (last > i) out += "-" + name(last);
    i = last + 1;
  }
  return out;
}

void print_all_common(const char* label, const std::string& numbers, int code) {
  std::string out = "\n";
  out += label ? label : "";
  out += numbers;
  out += ':';
  if (const char* text = find_error_text(code)) out += text;
  fputs(out.c_str(), stdout);
}

struct SysTestError {
  std::mutex mutex;
  char first[128] = {};
  char second[128] = {};
  int code = -1;
  char third[32] = {};
  uint32_t value = 0;
  int active = 0;
};
SysTestError sys_test_error;

template <std::size_t N>
void copy_bounded(char (&field)[N], const char* text) {
  copy_text(field, N, text ? text : "");
}

}  // namespace

const char* find_error_text(int code) {
  const ErrRow* row = find_row(code);
  return row ? row_text(*row) : nullptr;
}

}  // namespace zor

extern "C" {

const char* interpretError(int code) {
  if (code == zor::kXvclMavoError)
    zor::mavoErRoRmSg.replace_if("Problem manipulating EV", zor::kTemporaryEvError);
  const char* text = zor::find_error_text(code);
  return text ? text : zor::row_text(zor::err_msgs[0]);
}

// No text holds a conversion, and the filled buffers must never act as a
// format, so the further arguments are not used.
void print_error(int code, ...) {
  const char* text = zor::find_error_text(code);
  if (!text) return;
  std::string out = "\n";
  out += text;
  if (*text != '\0' && out.back() != '\n') out += '\n';
  fputs(out.c_str(), stdout);
}

void print_all_error(const char* label, uint32_t mask, int code, ...) {
  std::string numbers = zor::runs(
      32, [mask](int i) { return ((mask >> i) & 1u) != 0; },
      [](int i) { return std::to_string(i); });
  zor::print_all_common(label, numbers, code);
}

void print_all_error_blade(const char* label, const uint64_t* bays, int code, ...) {
  // Bay index i is bit i % 32 of native word i / 32, as the bay set stores it.
  uint32_t words[2] = {0, 0};
  if (bays) std::memcpy(words, bays, sizeof words);
  std::string numbers = zor::runs(
      64, [&words](int i) { return ((words[i / 32] >> (i % 32)) & 1u) != 0; },
      [](int i) {
        char label[8];
        std::snprintf(label, sizeof label, "%X", zor::bay_label(i + 1));
        return std::string(label);
      });
  zor::print_all_common(label, numbers, code);
}

int blame_user_for_err(int code) {
  for (const zor::CodeRange& range : zor::user_fault_codes)
    if (code >= range.first && code <= range.last) return 1;
  return 0;
}

int get_help_str(char* buffer, size_t size, uint32_t category, uint32_t condition, int kind) {
  if (!buffer || size == 0 || kind < 0 || kind > 4) return -1;
  const char* text = zor::kNoCorrectiveAction;
  for (const zor::HelpRow& row : zor::help_messages) {
    if (row.category == category && row.condition == condition && row.applies_to[kind] &&
        row.text != zor::kNoText) {
      text = zor::help_texts.data() + row.text;
      break;
    }
  }
  std::snprintf(buffer, size, "%s", text);
  return 0;
}

const char* getDimmErrorString(int index) {
  if (index < 0 || index > 2) index = 0;
  return zor::DimmEventMsgStr[index];
}

void cgi_logger(const char* ident, int priority, const char* format, ...) {
  char text[256] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  openlog(ident, 0, LOG_USER);
  zor::log(priority, "%s", text);
  closelog();
}

void register_em_sys_test_error(const char* first, const char* second, int code,
                                const char* third, uint32_t value) {
  zor::SysTestError& rec = zor::sys_test_error;
  std::lock_guard lock(rec.mutex);
  zor::copy_bounded(rec.first, first);
  zor::copy_bounded(rec.second, second);
  rec.code = code <= 0 ? -1 : code;
  zor::copy_bounded(rec.third, third);
  rec.value = value;
  rec.active = 1;
}

void unregister_em_sys_test_error(void) {
  zor::SysTestError& rec = zor::sys_test_error;
  std::lock_guard lock(rec.mutex);
  rec.first[0] = rec.second[0] = rec.third[0] = '\0';
  rec.code = -1;
  rec.value = 0;
  rec.active = 0;
}

int is_em_sys_test_enabled(void) { return 0; }

}  // extern "C"
