// XVCL request documents, answer parsers and the SMBIOS record readers of
// a processor's host data.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/codes.hpp"
#include "core/platform.hpp"
#include "core/result_codes.hpp"
#include "core/text_copy.hpp"
#include "hardware/xvcl.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

void append_json_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += c;
    }
  }
}

int holder_put(char** holder, std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return -1;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  std::free(*holder);
  *holder = copy;
  return 0;
}

void holder_clear(char** holder) {
  if (holder == nullptr) return;
  std::free(*holder);
  *holder = nullptr;
}

int mp_login_password(std::string& out) {
  out = kMpPasswordDefault;
  int fd = open(host_path(kMpCredentialsFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : kXvclCreateFailed;
  struct stat st;
  std::string text;
  bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0 &&
                 (st.st_mode & 022) == 0;
  if (trusted) {
    char buf[CONF_FILE_SIZE];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    if (n < 0) trusted = false;
    else text.assign(buf, static_cast<size_t>(n));
    em_safe_memset(buf, 0, sizeof buf);
  }
  close(fd);
  if (!trusted) return kXvclCreateFailed;
  char value[256] = {};
  if (dltem_find_tag(text.c_str(), kMpPasswordKey, value, sizeof value - 1) > 0) out = value;
  em_safe_memset(value, 0, sizeof value);
  em_safe_memset(text.data(), 0, text.size());
  return 0;
}

}  // namespace zor

using namespace zor;

namespace {

bool is_xvcl_name(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p; ++p)
    if (!((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_')) return false;
  return true;
}

// A name the builders write: upper-cased in place, then only [A-Z0-9_], so
// no caller text can open or close markup through a name.
bool take_name(char* name) {
  if (name == nullptr) return false;
  strtoupper(name);
  return is_xvcl_name(name);
}

bool contains_nocase(const char* text, const char* what) {
  return text != nullptr && strcasestr(text, what) != nullptr;
}

// One item line in the builders' forms: "    <NAME A=\"v\" .../>\n".
bool append_item(std::string& body, XvclItem& item) {
  if (!take_name(item.name)) return false;
  body += "    <";
  body += item.name;
  int count = item.count >= 1 && item.count <= 3 ? item.count : 0;
  for (int i = 0; i < count; ++i) {
    const XvclAttribute& a = item.attributes[i];
    if (!is_xvcl_name(a.name) || a.value == nullptr) return false;
    body += ' ';
    body += a.name;
    body += "=\"";
    append_xml_escaped(body, a.value);
    body += '"';
  }
  body += count == 0 ? " />\n" : "/>\n";
  return true;
}

bool items_readable(const XvclItemList* list) {
  return list != nullptr && list->count >= 0 && (list->count == 0 || list->items != nullptr);
}

// The first attribute value of the first item whose name contains key.
int find_item(XvclItemList* list, const char* key) {
  for (int i = 0; i < list->count; ++i) {
    XvclItem& item = list->items[i];
    if (item.name == nullptr) continue;
    strtoupper(item.name);
    if (std::strstr(item.name, key) != nullptr) return i;
  }
  return -1;
}

// Length of the quoted value after `at` (which points at the attribute),
// or an answer-search code.
int quoted_after(const char* at, char quote, const char** start, size_t* length) {
  const char* open = std::strchr(at, quote);
  if (open == nullptr) return kXvclNoStart;
  const char* close = std::strchr(open + 1, quote);
  if (close == nullptr) return kXvclNoEnd;
  *start = open + 1;
  *length = static_cast<size_t>(close - open - 1);
  return 0;
}

int find_value(const char* answer, const char* tag, const char* attribute, char quote,
               const char** start, size_t* length) {
  if (answer == nullptr || tag == nullptr || attribute == nullptr) return -1;
  const char* get = strcasestr(answer, "<GET_");
  if (get == nullptr) return -1;
  const char* t = std::strstr(get, tag);
  if (t == nullptr) return kXvclNoElement;
  const char* a = std::strstr(t + std::strlen(tag), attribute);
  if (a == nullptr) return kXvclNoAttribute;
  return quoted_after(a + std::strlen(attribute), quote, start, length);
}

constexpr char kRecordEnd[] = "</SMBIOS_RECORD>";

// The VALUE="..." text after `from` and before `limit` (none: no limit).
bool value_text(const char* from, const char* limit, std::string_view& value) {
  const char* v = std::strstr(from, "VALUE=\"");
  if (v == nullptr || (limit && v >= limit)) return false;
  v += 7;
  const char* close = std::strchr(v, '"');
  if (close == nullptr || (limit && close >= limit)) return false;
  value = std::string_view(v, static_cast<size_t>(close - v));
  return true;
}

void copy_label(char* label, std::string_view text) { copy_text(label, SMBIOS_LABEL_SIZE, text); }

// Allocated label and value blocks handed to the caller, or both released.
struct SubjectBlocks {
  char* labels = nullptr;
  char* values = nullptr;
  bool allocate(int count, size_t value_size) {
    labels = static_cast<char*>(std::calloc(static_cast<size_t>(count), SMBIOS_LABEL_SIZE));
    values = static_cast<char*>(std::calloc(static_cast<size_t>(count), value_size));
    return labels != nullptr && values != nullptr;
  }
  void release() {
    std::free(labels);
    std::free(values);
    labels = values = nullptr;
  }
};

void fill_values(const char* text, const char* record_tag, const char* value_tag, int count,
                 const char* labels, char* values, size_t value_size) {
  for (int i = 0; i < count; ++i)
    findSmbiosRecValue(text, record_tag, labels + i * SMBIOS_LABEL_SIZE, value_tag,
                       values + static_cast<size_t>(i) * value_size, value_size);
}

}  // namespace

extern "C" {

char* strtoupper(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return text;
}

const char* bool2String(int value) { return value ? "YES" : "NO"; }

int bool2Char(const char* text) {
  return text != nullptr && std::strpbrk(text, "yYtT") != nullptr ? 1 : 0;
}

int init_sockaddr(struct sockaddr_in* address, const char* text, uint16_t port) {
  if (address == nullptr || text == nullptr) return 0;
  address->sin_family = AF_INET;
  address->sin_port = port;
  return inet_aton(text, &address->sin_addr);
}

void printSome(void) {}

int displayCharacters(const char* text) {
  if (text == nullptr) return -1;
  static const char kRule[] = "=======================================";  // 39
  std::string out = std::string(kRule) + "\n001:0000|";
  int line = 1;
  size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += "\\s"; break;
      case '\n': {
        char head[64];
        std::snprintf(head, sizeof head, "\\n\n%03d:%04zu|", ++line, i + 1);
        out += head;
        break;
      }
      default: out += text[i];
    }
  }
  std::fputs(out.c_str(), stdout);
  std::printf("\nEOF\n");
  std::printf("STRING LENGTH: %zu\n", length);
  return std::printf("%s\n", kRule);
}

int writeReqXml(char** holder, char* command, const char* body) {
  if (holder == nullptr || body == nullptr || !take_name(command)) return kXvclCreateFailed;
  std::string password;
  if (mp_login_password(password) != 0) return kXvclCreateFailed;
  std::string doc = "<XVCL VERSION=\"2.22\">\n <LOGIN USER_LOGIN=\"mptoys\" PASSWORD=\"";
  append_xml_escaped(doc, password);
  em_safe_memset(password.data(), 0, password.size());
  doc += "\">\n  <";
  doc += command;
  doc += " MODE=\"";
  doc += contains_nocase(body, "<GET_") ? "read" : "write";
  doc += "\">\n";
  doc += body;
  doc += "  </";
  doc += command;
  doc += ">\n </LOGIN>\n</XVCL>\n";
  // The document's buffer holds the body and 200 bytes; a document cut to
  // that size would lose its closing lines or half a password, so it is
  // refused instead.
  int rc = doc.size() + 1 > std::strlen(body) + 200 || holder_put(holder, doc) != 0
               ? kXvclCreateFailed
               : 0;
  em_safe_memset(doc.data(), 0, doc.size());
  return rc;
}

int createReqXml(char* command, char** holder, char* element, XvclItemList* items) {
  if (holder == nullptr || !items_readable(items)) return kXvclCreateFailed;
  std::string body;
  if (element != nullptr) {
    if (!take_name(element)) return kXvclCreateFailed;
    body += "   <";
    body += element;
    body += items->count > 0 ? ">\n" : " />\n";
  }
  for (int i = 0; i < items->count; ++i)
    if (!append_item(body, items->items[i])) return kXvclCreateFailed;
  if (element != nullptr && items->count > 0) {
    body += "   </";
    body += element;
    body += ">\n";
  }
  return writeReqXml(holder, command, body.c_str());
}

int createXvbInfoReqXml(char** holder, char* element, XvclItemList* items) {
  char command[] = "XVB_INFO";
  return createReqXml(command, holder, element, items);
}

int createServerInfoReqXml(char** holder, char* element, XvclItemList* items) {
  char command[] = "SERVER_INFO";
  return createReqXml(command, holder, element, items);
}

int createUserInfoReqXml(char** holder, const char* login, char* command, XvclItemList* items) {
  if (holder == nullptr || !take_name(command)) return kXvclCreateFailed;
  if (items != nullptr && !items_readable(items)) return kXvclCreateFailed;
  std::string body = "   <";
  body += command;
  if (login != nullptr) {
    body += " USER_LOGIN=\"";
    append_xml_escaped(body, login);
    body += '"';
  }
  int name_item = -1, password_item = -1;
  if (std::strstr(command, "ADD_USER") != nullptr) {
    // A new account without a name or password would be made with an empty
    // one: refused rather than sent.
    if (items == nullptr) return kXvclCreateFailed;
    name_item = find_item(items, "USER_NAME");
    password_item = find_item(items, "PASSWORD");
    if (name_item < 0 || password_item < 0) return kXvclCreateFailed;
    const XvclItem& n = items->items[name_item];
    const XvclItem& p = items->items[password_item];
    if (n.count < 1 || n.attributes[0].value == nullptr || p.count < 1 ||
        p.attributes[0].value == nullptr)
      return kXvclCreateFailed;
    body += " USER_NAME=\"";
    append_xml_escaped(body, n.attributes[0].value);
    body += "\" PASSWORD=\"";
    append_xml_escaped(body, p.attributes[0].value);
    body += '"';
  }
  // The opening line's buffer holds 199 characters; cut, it would end inside
  // a value.
  int rc = 0;
  if (body.size() > 199) rc = kXvclCreateFailed;
  if (rc == 0 && items == nullptr) {
    body += "/>\n";
  } else if (rc == 0) {
    body += ">\n";
    for (int i = 0; i < items->count && rc == 0; ++i) {
      if (i == name_item || i == password_item) continue;
      if (!append_item(body, items->items[i])) rc = kXvclCreateFailed;
    }
    body += "   </";
    body += command;
    body += ">\n";
  }
  char user_info[] = "USER_INFO";
  if (rc == 0) rc = writeReqXml(holder, user_info, body.c_str());
  em_safe_memset(body.data(), 0, body.size());
  return rc;
}

int parseMavoXvclErrStatus(char** holder, char* message) {
  if (holder == nullptr || *holder == nullptr) return -1;
  const char* at = *holder;
  while ((at = strcasestr(at, "STATUS=")) != nullptr) {
    at += 7;
    const char* v = at;
    if (*v == '"' || *v == '\'') ++v;
    char text[7] = {};
    size_t n = 0;
    while (n < 6 && v[n] != '\0' && v[n] != '"' && v[n] != '\'') {
      text[n] = v[n];
      ++n;
    }
    if (n == 0 || !std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
    if (std::strtol(text, nullptr, 0) == 0) continue;
    const char* m = strcasestr(at, "MESSAGE=");
    const char* open = m ? std::strchr(m + 8, '\'') : nullptr;
    if (open != nullptr) {
      const char* close = std::strchr(open + 1, '\'');
      size_t len = close ? static_cast<size_t>(close - open - 1) : std::strlen(open + 1);
      if (len > 511) len = 511;
      std::string_view text_of(open + 1, len);
      mavoErRoRmSg.set(text_of);
      if (message != nullptr) copy_text(message, 512, text_of);
    }
    return kXvclMavoError;
  }
  return 0;
}

int parseXmlResponseValueSize(const char* answer, const char* tag, const char* attribute,
                              char quote, int* size) {
  const char* start;
  size_t length;
  int rc = find_value(answer, tag, attribute, quote, &start, &length);
  if (rc == 0 && size != nullptr) *size = static_cast<int>(length);
  return rc;
}

int parseXmlResponseCopyValue(const char* answer, const char* tag, const char* attribute,
                              char quote, size_t out_size, char* out) {
  if (out == nullptr || out_size == 0) return -1;
  std::memset(out, 0, out_size);
  const char* start;
  size_t length;
  int rc = find_value(answer, tag, attribute, quote, &start, &length);
  if (rc == 0) copy_text(out, out_size, std::string_view(start, length));
  return rc;
}

int parseXmlResponseCopyStringValue(const char* answer, const char* tag, const char* attribute,
                                    char quote, size_t out_size, char* out) {
  if (out == nullptr || out_size == 0) return -1;
  const char* start;
  size_t length;
  int rc = find_value(answer, tag, attribute, quote, &start, &length);
  if (rc == 0)
    copy_text(out, out_size, std::string_view(start, length));
  else
    out[0] = '\0';
  return rc;
}

int parseXmlResponseCopyIntValue(const char* answer, const char* tag, const char* attribute,
                                 char quote, int* value) {
  const char* start;
  size_t length;
  int rc = find_value(answer, tag, attribute, quote, &start, &length);
  if (rc == 0 && value != nullptr) *value = std::atoi(std::string(start, length).c_str());
  return rc;
}

int parseXmlResponseCopyRawEvValue(const char* answer, const char* name, size_t out_size,
                                   char* out, int* length) {
  if (answer == nullptr || name == nullptr) return kXvclNoElement;
  size_t name_len = std::strlen(name);
  const char* element = nullptr;
  const char* end = nullptr;
  const char* name_at = nullptr;
  for (const char* ev = std::strstr(answer, "GET_EV"); ev; ev = std::strstr(ev + 6, "GET_EV")) {
    const char* close = std::strstr(ev, "/>");
    if (close == nullptr) break;
    const char* n = std::strstr(ev, "NAME=");
    if (n == nullptr || n >= close) continue;
    const char* q = std::strchr(n + 5, '"');
    if (q == nullptr || q >= close) continue;
    if (std::strncmp(q + 1, name, name_len) == 0) {
      element = ev;
      end = close;
      name_at = q + 1;
      break;
    }
  }
  if (element == nullptr) return kXvclNoElement;
  // Both attributes must follow the name inside this element, so another
  // variable's value is never taken.
  auto inside = [&](const char* key, const char** value, size_t* len) {
    const char* k = std::strstr(name_at, key);
    if (k == nullptr || k >= end) return false;
    const char* open = std::strchr(k, '"');
    if (open == nullptr || open >= end) return false;
    const char* close = std::strchr(open + 1, '"');
    if (close == nullptr || close > end) return false;
    *value = open + 1;
    *len = static_cast<size_t>(close - open - 1);
    return true;
  };
  const char* v;
  size_t len;
  if (!inside("LENGTH=", &v, &len)) return kXvclNoAttribute;
  char digits[10] = {};
  std::memcpy(digits, v, len < 9 ? len : 9);
  int value_length = std::atoi(digits);
  if (length != nullptr) *length = value_length;
  if (value_length == 0) return 0;
  if (!inside("VALUE=", &v, &len)) return kXvclNoAttribute;
  if (out != nullptr && out_size > 0) copy_text(out, out_size, std::string_view(v, len));
  return 0;
}

int findSmRec(const char* text, const char* record_tag, const char** start, const char** end) {
  if (text == nullptr || record_tag == nullptr) return -1;
  const char* s = std::strstr(text, record_tag);
  const char* e = s ? std::strstr(s, kRecordEnd) : nullptr;
  if (e == nullptr) return -1;
  if (start) *start = s;
  if (end) *end = e;
  return 0;
}

int countSubjects(const char* text, const char* record_tag, int* count) {
  int n = 0;
  if (text != nullptr && record_tag != nullptr && *record_tag != '\0')
    for (const char* p = std::strstr(text, record_tag); p; p = std::strstr(p + 1, record_tag)) ++n;
  if (count) *count = n;
  return 0;
}

int getAllSubjectLabels(const char* text, const char* record_tag, const char* label_tag, int n,
                        char* labels) {
  if (n <= 0) return 0;
  if (labels == nullptr || text == nullptr || record_tag == nullptr || label_tag == nullptr)
    return -1;
  std::memset(labels, 0, static_cast<size_t>(n) * SMBIOS_LABEL_SIZE);
  const char* record = text;
  for (int i = 0; i < n; ++i) {
    record = std::strstr(i == 0 ? record : record + 1, record_tag);
    if (record == nullptr) return -1;
    const char* tag = std::strstr(record, label_tag);
    std::string_view value;
    if (tag == nullptr || !value_text(tag, nullptr, value)) return -1;
    copy_label(labels + i * SMBIOS_LABEL_SIZE, value);
  }
  return 0;
}

int findSmbiosRecValue(const char* text, const char* record_tag, const char* label,
                       const char* value_tag, char* out, size_t out_size) {
  if (out == nullptr || out_size == 0) return -1;
  out[0] = '\0';
  if (text == nullptr || record_tag == nullptr || label == nullptr || value_tag == nullptr)
    return -1;
  for (const char* record = std::strstr(text, record_tag); record;
       record = std::strstr(record + 1, record_tag)) {
    const char* end = std::strstr(record, kRecordEnd);
    if (end == nullptr) break;
    const char* l = std::strstr(record, label);
    if (l == nullptr || l >= end) continue;
    const char* tag = std::strstr(l, value_tag);
    std::string_view value;
    if (tag == nullptr || tag >= end || !value_text(tag, end, value)) continue;
    copy_text(out, out_size, value);
    return 0;
  }
  return -1;
}

int getAllSubjectValueStrings(const char* text, const char* record_tag, const char* label_tag,
                              const char* value_tag, char** labels, size_t value_size,
                              int* count, char** values) {
  if (labels == nullptr || values == nullptr || count == nullptr || value_size == 0) return -1;
  *labels = *values = nullptr;
  *count = 0;
  int n = 0;
  countSubjects(text, record_tag, &n);
  if (n == 0) return 0;
  SubjectBlocks blocks;
  if (!blocks.allocate(n, value_size) ||
      getAllSubjectLabels(text, record_tag, label_tag, n, blocks.labels) != 0) {
    blocks.release();
    return -1;
  }
  fill_values(text, record_tag, value_tag, n, blocks.labels, blocks.values, value_size);
  *labels = blocks.labels;
  *values = blocks.values;
  *count = n;
  return 0;
}

int getAll209ValueStrings(const char* text, const char* record_tag, const char* tag,
                          const char* value_tag, char** labels, size_t value_size, int* count,
                          char** values) {
  if (labels == nullptr || values == nullptr || count == nullptr || value_size == 0 ||
      tag == nullptr || *tag == '\0')
    return -1;
  *labels = *values = nullptr;
  *count = 0;
  const char* start;
  const char* end;
  if (findSmRec(text, record_tag, &start, &end) != 0) return -1;
  int n = 0;
  for (const char* p = std::strstr(start, tag); p && p < end; p = std::strstr(p + 1, tag)) ++n;
  if (n == 0) return 0;
  SubjectBlocks blocks;
  if (!blocks.allocate(n, value_size)) {
    blocks.release();
    return -1;
  }
  int i = 0;
  for (const char* p = std::strstr(start, tag); p && p < end && i < n;
       p = std::strstr(p + 1, tag), ++i) {
    std::string_view value;
    if (value_text(p, nullptr, value)) copy_label(blocks.labels + i * SMBIOS_LABEL_SIZE, value);
  }
  fill_values(text, record_tag, value_tag, n, blocks.labels, blocks.values, value_size);
  *labels = blocks.labels;
  *values = blocks.values;
  *count = n;
  return 0;
}

}  // extern "C"
