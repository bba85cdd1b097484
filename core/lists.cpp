// Text trimming and the two list kinds: plain string lists with a cursor and
// the name/value variable lists of script substitution.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "zor_core.h"

namespace {

constexpr int kDuplicateVariable = 0xCCD8B;
constexpr int kBadSearchMode = 0xCCD8C;
constexpr int kBadVariableName = 0xCCD8D;
constexpr int kBadVariableValue = 0xCCD8E;

bool printable_text(const char* s, size_t max) {
  if (s == nullptr) return false;
  size_t n = strnlen(s, max + 1);
  if (n < 1 || n > max) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] < 0x20 || s[i] > 0x7E) return false;
  return true;
}

string_list_entry* last_entry(string_list_entry* list) {
  while (list->next) list = list->next;
  return list;
}

}  // namespace

extern "C" {

void reverse_string(char* text) {
  if (text == nullptr) return;
  for (size_t i = 0, j = std::strlen(text); i + 1 < j; ++i, --j) {
    char c = text[i];
    text[i] = text[j - 1];
    text[j - 1] = c;
  }
}

int string_compare_end_nocase(const char* text, const char* suffix) {
  if (suffix == nullptr) return 0;
  if (text == nullptr) return -1;
  size_t t = std::strlen(text), s = std::strlen(suffix);
  if (t < s) return -1;
  return strcasecmp(text + t - s, suffix);
}

void truncateSpaces(char* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  while (n > 0 && isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
}

void trimSpaces(char* text) {
  if (text == nullptr) return;
  size_t lead = 0;
  while (text[lead] != '\0' && isspace(static_cast<unsigned char>(text[lead]))) ++lead;
  if (lead > 0) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
  truncateSpaces(text);
}

void trim_delimiter_string(const char* delimiter, char* text, size_t length) {
  if (delimiter == nullptr || text == nullptr) return;
  // Nothing is written at or past length, so a text filling its buffer
  // without a NUL stays inside it.
  size_t n = strnlen(text, length);
  if (n > 0 && text[n - 1] == *delimiter) text[--n] = '\0';
  if (n > 0 && text[0] == *delimiter) {
    std::memmove(text, text + 1, n - 1);
    text[n - 1] = '\0';
  }
}

int leadSubstringCount(const char* text, const char* prefix) {
  if (text == nullptr || prefix == nullptr || *text == '\0') return 0;
  char copy[256];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  size_t len = std::strlen(prefix);
  int count = 0;
  for (char* item = copy; item != nullptr;) {
    char* comma = std::strchr(item, ',');
    if (comma) *comma = '\0';
    if (std::strncmp(item, prefix, len) == 0) ++count;
    item = comma ? comma + 1 : nullptr;
  }
  return count;
}

ListObject* ListObject_new(void) {
  return static_cast<ListObject*>(std::calloc(1, sizeof(ListObject)));
}

void ListObject_delete(ListObject* entry) {
  if (entry == nullptr) return;
  std::free(entry->text);
  std::free(entry);
}

StringList* StringList_new(void) {
  return static_cast<StringList*>(std::calloc(1, sizeof(StringList)));
}

void StringList_delete(StringList* list) {
  if (list == nullptr) return;
  for (ListObject* e = list->first; e;) {
    ListObject* next = e->next;
    ListObject_delete(e);
    e = next;
  }
  std::free(list);
}

char* StringList_AddTail(StringList* list, const char* text) {
  if (list == nullptr || text == nullptr) return nullptr;
  ListObject* entry = ListObject_new();
  if (entry == nullptr) return nullptr;
  entry->text = strdup(text);
  if (entry->text == nullptr) {
    std::free(entry);
    return nullptr;
  }
  ListObject** tail = &list->first;
  while (*tail) tail = &(*tail)->next;
  *tail = entry;
  return entry->text;
}

char* StringList_GetFirst(StringList* list) {
  if (list == nullptr) return nullptr;
  list->current = list->first;
  return list->current ? list->current->text : nullptr;
}

char* StringList_GetNext(StringList* list) {
  if (list == nullptr || list->current == nullptr) return nullptr;
  list->current = list->current->next;
  return list->current ? list->current->text : nullptr;
}

char* StringList_GetCurrent(StringList* list) {
  return list && list->current ? list->current->text : nullptr;
}

char* StringList_FindInList(StringList* list, const char* text) {
  if (list == nullptr || text == nullptr) return nullptr;
  for (ListObject* e = list->first; e; e = e->next) {
    if (std::strcmp(e->text, text) == 0) {
      list->current = e;
      return e->text;
    }
  }
  return nullptr;
}

int StringList_delete_head(StringList* list) {
  if (list == nullptr || list->first == nullptr) return 0;
  ListObject* head = list->first;
  list->first = head->next;
  if (list->current == head) list->current = head->next;
  ListObject_delete(head);
  return 1;
}

void StringList_delete_current_object(StringList* list) {
  if (list == nullptr || list->current == nullptr) return;
  ListObject** link = &list->first;
  while (*link && *link != list->current) link = &(*link)->next;
  if (*link == nullptr) return;
  ListObject* gone = *link;
  *link = gone->next;
  list->current = gone->next;
  ListObject_delete(gone);
}

void DebugDumpBuffer(void) {}

string_list_entry* string_list_add(string_list_entry* list, const char* name, const char* value) {
  if (name == nullptr || value == nullptr ||
      !is_valid_string_list_variable_name_or_value_length(name, value))
    return list;
  auto* entry = static_cast<string_list_entry*>(std::calloc(1, sizeof(string_list_entry)));
  if (entry == nullptr) return list;
  std::strncpy(entry->name, name, STRING_LIST_NAME_SIZE - 1);
  std::strncpy(entry->value, value, STRING_LIST_VALUE_SIZE - 1);
  if (list == nullptr) return entry;
  last_entry(list)->next = entry;
  return list;
}

string_list_entry* string_list_add_list(string_list_entry* list, string_list_entry* entry) {
  if (list == nullptr) return entry;
  if (entry != nullptr) last_entry(list)->next = entry;
  return list;
}

int string_list_search(string_list_entry* list, const char* name, const char* value, int mode,
                       string_list_entry** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (mode < STRING_LIST_BY_NAME || mode > STRING_LIST_BY_BOTH) return kBadSearchMode;
  bool by_name = mode != STRING_LIST_BY_VALUE, by_value = mode != STRING_LIST_BY_NAME;
  if (by_name && !printable_text(name, STRING_LIST_NAME_SIZE - 1)) return kBadVariableName;
  if (by_value && !printable_text(value, STRING_LIST_VALUE_SIZE - 1)) return kBadVariableValue;
  string_list_entry* found = nullptr;
  for (string_list_entry* e = list; e; e = e->next) {
    bool hit = (!by_name || std::strcmp(e->name, name) == 0) &&
               (!by_value || std::strcmp(e->value, value) == 0);
    if (!hit) continue;
    if (mode == STRING_LIST_BY_BOTH) {
      *out = e;
      return 0;
    }
    // A name or value alone must single out one entry.
    if (found) return kDuplicateVariable;
    found = e;
  }
  *out = found;
  return 0;
}

int string_list_length(const string_list_entry* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

void free_string_list(string_list_entry* list) {
  while (list) {
    string_list_entry* next = list->next;
    std::free(list);
    list = next;
  }
}

void print_string_list(const string_list_entry* list) {
  for (; list; list = list->next) printf("%s: %s\n", list->name, list->value);
}

}  // extern "C"
