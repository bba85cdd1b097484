// Language-pack manifests and the sub-component upgrade table. A manifest
// read fills each field within its width from the element the reader
// names; one that is no language pack (no pack element, no language code)
// is refused, leaves the entry alone and is not listed beside the built-in
// pack. The table parsers give one record per non-blank line (at most 40),
// each field trimmed, without its bar and within its width; the printed
// table stays inside the caller's buffer.
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "zor_maintenance.h"

namespace {

std::string host(const char* logical) { return fuzz::scratch_root() + logical; }

template <size_t N>
std::string text_of(const char (&field)[N]) {
  FUZZ_CHECK(std::memchr(field, '\0', N) != nullptr);
  return field;
}

// An element's content as the manifest reader defines it: after the outer
// element (when named), "<name" up to its '>', then up to "</name".
std::string element(const std::string& text, const char* outer, const char* name, size_t width) {
  size_t at = 0;
  if (outer != nullptr) {
    at = text.find(std::string("<") + outer);
    if (at == std::string::npos) return {};
    at += std::strlen(outer) + 1;
  }
  size_t open = text.find(std::string("<") + name, at);
  if (open == std::string::npos) return {};
  size_t gt = text.find('>', open);
  if (gt == std::string::npos) return {};
  size_t close = text.find(std::string("</") + name, gt);
  if (close == std::string::npos) return {};
  // A field holds it as a C string.
  return text.substr(gt + 1, close - gt - 1).substr(0, width - 1).c_str();
}

void manifest(const std::string& text) {
  const std::string file = "/etc/languages/LanguageManifest_fz.xml";
  std::ofstream(host(file.c_str()), std::ios::binary | std::ios::trunc) << text;
  LanguagePackInfo e;
  std::memset(&e, 'Z', sizeof e);
  int rc = queryLanguagePack(file.c_str(), &e);
  const std::string& t = text;  // the reader takes the file whole, NULs and all
  std::string code = element(t, nullptr, "code", sizeof e.code);
  bool pack = t.find("<languagepack") != std::string::npos && !code.empty();
  FUZZ_CHECK(rc == (pack ? 0 : -1));
  if (rc != 0) {
    for (size_t i = 0; i < sizeof e; ++i) FUZZ_CHECK(reinterpret_cast<const char*>(&e)[i] == 'Z');
  } else {
    FUZZ_CHECK(text_of(e.packName) == element(t, "languagepack", "name", sizeof e.packName));
    FUZZ_CHECK(text_of(e.languageName) == element(t, "languages", "name", sizeof e.languageName));
    FUZZ_CHECK(text_of(e.localizedName) == element(t, nullptr, "localized", sizeof e.localizedName));
    FUZZ_CHECK(text_of(e.code) == code);
    text_of(e.version);
    text_of(e.buildTime);
  }
  LanguageList* list = nullptr;
  FUZZ_CHECK(getLanguages("/etc/languages", &list) == 0 && list != nullptr);
  FUZZ_CHECK(list->count == (pack ? 2u : 1u));
  FUZZ_CHECK(std::strcmp(list->entries[0].code, "en") == 0);
  if (pack) FUZZ_CHECK(std::memcmp(&list->entries[1], &e, sizeof e) == 0);
  std::free(list);
  FUZZ_CHECK(getNumLanguagePacks("/etc/languages") == 2);
}

std::string trimmed(std::string_view f) {
  while (!f.empty() && std::isspace(static_cast<unsigned char>(f.front()))) f.remove_prefix(1);
  while (!f.empty() && std::isspace(static_cast<unsigned char>(f.back()))) f.remove_suffix(1);
  return std::string(f);
}

// The rows of a printed table: per non-blank line, its bar-separated
// fields trimmed and cut to their widths.
std::vector<std::vector<std::string>> rows(std::string_view text, const std::vector<size_t>& widths) {
  std::vector<std::vector<std::string>> out;
  while (!text.empty() && out.size() < UPGRADE_MAX_RECORDS) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    std::vector<std::string> fields;
    for (size_t w : widths) {
      size_t bar = line.find('|');
      fields.push_back(trimmed(line.substr(0, bar)).substr(0, w - 1));
      line = bar == std::string_view::npos ? std::string_view{} : line.substr(bar + 1);
    }
    out.push_back(fields);
  }
  return out;
}

template <typename List, typename Fields>
void table(const std::string& text, int (*parse)(const char*, List*), const std::vector<size_t>& widths,
           Fields fields) {
  auto list = std::make_unique<List>();
  std::memset(list.get(), 'Z', sizeof *list);
  FUZZ_CHECK(parse(text.c_str(), list.get()) == 0);
  auto want = rows(text.c_str(), widths);
  FUZZ_CHECK(list->count == want.size());
  for (size_t i = 0; i < UPGRADE_MAX_RECORDS; ++i) {
    const auto& rec = list->records[i];
    if (i >= want.size()) {
      for (size_t b = 0; b < sizeof rec; ++b) FUZZ_CHECK(reinterpret_cast<const char*>(&rec)[b] == 0);
      continue;
    }
    FUZZ_CHECK(fields(rec) == want[i]);
  }
}

// The printed table's buffer: the prints (each at most 255 characters) one
// after the other, cut where the buffer ends, terminated inside it.
void printed(const std::string& text, size_t size) {
  auto buf = std::make_unique<char[]>(size + 8);
  std::memset(buf.get(), 'Z', size + 8);
  setUpgradeOut(buf.get(), size);
  std::string expected;
  for (size_t at = 0; at < text.size(); at += 97) {
    std::string piece = text.substr(at, 97);
    UpPrintf("%s|%s", piece.c_str(), piece.c_str());
    expected += (piece + "|" + piece).substr(0, 255);
  }
  setUpgradeOut(nullptr, 0);
  for (size_t i = size; i < size + 8; ++i) FUZZ_CHECK(buf[i] == 'Z');
  FUZZ_CHECK(std::memchr(buf.get(), '\0', size) != nullptr);
  FUZZ_CHECK(std::string(buf.get()) == expected.substr(0, size - 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdir(host("/etc").c_str(), 0755) != 0 || mkdir(host("/etc/languages").c_str(), 0755) != 0)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  fuzz::Input in(data, size);
  uint8_t kind = in.byte();
  size_t room = 1 + in.byte() * 4;  // an empty buffer would print to standard output
  std::string text = in.rest();
  switch (kind % 4) {
    case 0: manifest(text); break;
    case 1:
      table(text, ParseUpShow, {16, 64, 4, 8, 8}, [](const UpShowRecord& r) {
        return std::vector<std::string>{text_of(r.device), text_of(r.name), text_of(r.location),
                                        text_of(r.version), text_of(r.newVersion)};
      });
      break;
    case 2:
      table(text, ParseUpGo, {16, 64, 4, 8, 64}, [](const UpGoRecord& r) {
        return std::vector<std::string>{text_of(r.device), text_of(r.name), text_of(r.location),
                                        text_of(r.newVersion), text_of(r.status)};
      });
      break;
    default: printed(std::string(text.c_str()), room); break;
  }
  return 0;
}
