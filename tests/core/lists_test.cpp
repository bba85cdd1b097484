#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/core/stdout_capture.hpp"
#include "zor_core.h"

namespace {

std::string edited(void (*fn)(char*), const char* text) {
  char buf[64];
  std::strcpy(buf, text);
  fn(buf);
  return buf;
}

TEST(Strings, TrimReverseAndCompare) {
  EXPECT_EQ(edited(reverse_string, "abc"), "cba");
  EXPECT_EQ(edited(reverse_string, "ab"), "ba");
  EXPECT_EQ(edited(reverse_string, ""), "");
  EXPECT_EQ(edited(trimSpaces, " \t lead and trail \n "), "lead and trail");
  EXPECT_EQ(edited(trimSpaces, "   "), "");
  EXPECT_EQ(edited(truncateSpaces, "  keep lead \t\r\n"), "  keep lead");

  struct Case {
    const char* text;
    const char* suffix;
    bool match;
  } cases[] = {{"image.BIN", ".bin", true},
               {"image.bin", "IMAGE.BIN", true},
               {"image.bin", ".bix", false},
               {"", "", true}};
  for (const auto& c : cases)
    EXPECT_EQ(string_compare_end_nocase(c.text, c.suffix) == 0, c.match) << c.text;
  EXPECT_EQ(string_compare_end_nocase("a", "abc"), -1);
  EXPECT_EQ(string_compare_end_nocase(nullptr, "abc"), -1);
  EXPECT_EQ(string_compare_end_nocase("abc", nullptr), 0);

  struct Trim {
    const char* in;
    const char* out;
  } trims[] = {{"'quoted'", "quoted"},
               {"'lead only", "lead only"},
               {"trail only'", "trail only"},
               {"''", ""},
               {"'", ""},
               {"none", "none"}};
  for (const auto& t : trims) {
    char buf[32];
    std::strcpy(buf, t.in);
    trim_delimiter_string("'", buf, std::strlen(buf));
    EXPECT_STREQ(buf, t.out) << t.in;
  }
  // A text filling its buffer without a NUL: nothing is written past it
  // (the address sanitizer would see it).
  char full[5] = {'\'', 'a', 'b', 'c', 'd'};
  trim_delimiter_string("'", full, sizeof full);
  EXPECT_STREQ(full, "abcd");

  EXPECT_EQ(leadSubstringCount("eth0,eth1,lo,eth1.7", "eth"), 3);
  EXPECT_EQ(leadSubstringCount("lo", "eth"), 0);
  EXPECT_EQ(leadSubstringCount("", "eth"), 0);
  EXPECT_EQ(leadSubstringCount(nullptr, "eth"), 0);
  // Only the first 255 characters count: here they end in ",e".
  std::string long_list = std::string(253, 'x') + ",eth0,eth1";
  EXPECT_EQ(leadSubstringCount(long_list.c_str(), "eth"), 0);
  EXPECT_EQ(leadSubstringCount(long_list.c_str() + 10, "eth"), 2);
}

TEST(StringList, CursorAndRemoval) {
  StringList* list = StringList_new();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(StringList_GetFirst(list), nullptr);
  EXPECT_EQ(StringList_delete_head(list), 0);
  for (const char* s : {"one", "two", "three"}) {
    char* copy = StringList_AddTail(list, s);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s);
  }
  EXPECT_STREQ(StringList_GetFirst(list), "one");
  EXPECT_STREQ(StringList_GetNext(list), "two");
  EXPECT_STREQ(StringList_GetCurrent(list), "two");
  EXPECT_STREQ(StringList_GetNext(list), "three");
  EXPECT_EQ(StringList_GetNext(list), nullptr);
  EXPECT_EQ(StringList_GetNext(list), nullptr);

  EXPECT_STREQ(StringList_FindInList(list, "two"), "two");
  EXPECT_STREQ(StringList_GetCurrent(list), "two");
  EXPECT_EQ(StringList_FindInList(list, "four"), nullptr);
  StringList_delete_current_object(list);
  EXPECT_STREQ(StringList_GetCurrent(list), "three");
  EXPECT_STREQ(StringList_GetFirst(list), "one");
  EXPECT_EQ(StringList_delete_head(list), 1);  // the cursor moves on with it
  EXPECT_STREQ(StringList_GetCurrent(list), "three");
  StringList_delete_current_object(list);
  EXPECT_EQ(StringList_GetCurrent(list), nullptr);
  EXPECT_EQ(StringList_GetFirst(list), nullptr);
  StringList_AddTail(list, "left for delete");
  StringList_delete(list);

  ListObject* entry = ListObject_new();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->next, nullptr);
  EXPECT_EQ(entry->text, nullptr);
  entry->text = strdup("owned");
  ListObject_delete(entry);
  DebugDumpBuffer();
}

TEST(VariableList, AddSearchAndPrint) {
  string_list_entry* list = nullptr;
  list = string_list_add(list, "HOST", "krel1");
  ASSERT_NE(list, nullptr);
  list = string_list_add(list, "PORT", "443");
  list = string_list_add(list, "HOST", "krel2");
  list = string_list_add(list, std::string(49, 'n').c_str(), "too long a name");
  list = string_list_add(list, "EMPTY", std::string(257, 'v').c_str());
  EXPECT_EQ(string_list_length(list), 3);

  string_list_entry* found = reinterpret_cast<string_list_entry*>(1);
  EXPECT_EQ(string_list_search(list, "PORT", nullptr, STRING_LIST_BY_NAME, &found), 0);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->value, "443");
  EXPECT_EQ(string_list_search(list, "HOST", nullptr, STRING_LIST_BY_NAME, &found), 0xCCD8B);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(string_list_search(list, "HOST", "krel2", STRING_LIST_BY_BOTH, &found), 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, list->next->next);
  EXPECT_EQ(string_list_search(list, nullptr, "krel1", STRING_LIST_BY_VALUE, &found), 0);
  EXPECT_EQ(found, list);
  EXPECT_EQ(string_list_search(list, "NONE", nullptr, STRING_LIST_BY_NAME, &found), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(string_list_search(list, "HOST", "krel1", 4, &found), 0xCCD8C);
  EXPECT_EQ(string_list_search(list, "", nullptr, STRING_LIST_BY_NAME, &found), 0xCCD8D);
  EXPECT_EQ(string_list_search(list, "BAD\n", nullptr, STRING_LIST_BY_NAME, &found), 0xCCD8D);
  EXPECT_EQ(string_list_search(list, "HOST", "", STRING_LIST_BY_BOTH, &found), 0xCCD8E);
  EXPECT_EQ(string_list_search(nullptr, "HOST", nullptr, STRING_LIST_BY_NAME, &found), 0);
  EXPECT_EQ(string_list_search(list, "HOST", nullptr, STRING_LIST_BY_NAME, nullptr), -1);

  std::string printed = testing_support::capture_stdout([&] { print_string_list(list); });
  EXPECT_EQ(printed, "HOST: krel1\nPORT: 443\nHOST: krel2\n");

  string_list_entry* other = string_list_add(nullptr, "EXTRA", "1");
  list = string_list_add_list(list, other);
  EXPECT_EQ(string_list_length(list), 4);
  EXPECT_EQ(string_list_add_list(nullptr, other), other);
  free_string_list(list);
}

}  // namespace

namespace {

// The longest name (48 characters) and value (256) are kept whole.
TEST(VariableList, LongestNameAndValueAreKeptWhole) {
  const std::string name(STRING_LIST_NAME_SIZE - 1, 'n'), value(STRING_LIST_VALUE_SIZE - 1, 'v');
  string_list_entry* list = string_list_add(nullptr, name.c_str(), value.c_str());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->name, name);
  EXPECT_EQ(list->value, value);
  string_list_entry* found = nullptr;
  EXPECT_EQ(string_list_search(list, name.c_str(), value.c_str(), STRING_LIST_BY_BOTH, &found), 0);
  EXPECT_EQ(found, list);
  free_string_list(list);
}

}  // namespace
