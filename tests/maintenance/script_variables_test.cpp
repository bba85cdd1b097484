// Script variables: /etc/vars byte for byte after each change, the checks
// of keys and values, the storage limit, the list, the commit and event,
// and a failed write that keeps the old text.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "zor_maintenance.h"

namespace {

using namespace enclosure_test;

constexpr int kKeyTooLong = 0xCCDF0, kBadKey = 0xCCDF1, kBadValue = 0xCCDF2;
constexpr int kFull = 0xCCDEF, kReadError = 0xCCC59, kWriteError = 0xCCC5A;
constexpr int kNotDownloaded = 0xCCC4A;

struct Variables : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    root.write("/etc/vars", "");
  }
  std::string vars() const { return root.read("/etc/vars"); }
  std::string value_of(const char* key) {
    char* v = nullptr;
    int rc = get_variable(key, &v);
    if (rc != 0) return "<" + std::to_string(rc) + ">";
    std::string out(v);
    std::free(v);
    return out;
  }
  std::vector<std::string> keys() {
    int count = -1, error = -1;
    char** list = get_variable_list(&count, &error);
    EXPECT_EQ(error, 0);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(list[i]);
    free_variable_list(list, count);
    return out;
  }
};

TEST_F(Variables, Checks) {
  struct Case {
    std::string key, value;
    int rc;
  } cases[] = {
      {std::string(33, 'k'), "v", kKeyTooLong},
      {"a.b", "v", kBadKey},
      {"", "v", kBadKey},
      {"a]\n[b", "v", kBadKey},
      {"k", "[section]", kBadValue},
      {"k", "line\n[section]", kBadValue},
      // A header can only be told from a value at the start of a line.
      {"k", "line\n[half", kBadValue},
      {"k", "bell\a", kBadValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.value);
    EXPECT_EQ(set_variable(c.key.c_str(), c.value.c_str()), c.rc);
  }
  EXPECT_EQ(vars(), "");
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(validate_value("tab\there\nnot [a header]"), 0);
  EXPECT_EQ(validate_key(std::string(32, 'k').c_str()), 0);
}

TEST_F(Variables, SettingMovesTheKeyToTheEnd) {
  ASSERT_EQ(set_variable("alpha", "one"), 0);
  EXPECT_EQ(vars(), "[alpha]\none");
  ASSERT_EQ(set_variable("beta", "two\nlines\n"), 0);
  ASSERT_EQ(set_variable("gamma", "three"), 0);
  EXPECT_EQ(vars(), "[alpha]\none\n[beta]\ntwo\nlines\n\n[gamma]\nthree");
  ASSERT_EQ(set_variable("alpha", "uno"), 0);
  EXPECT_EQ(vars(), "[beta]\ntwo\nlines\n\n[gamma]\nthree\n[alpha]\nuno");
  ASSERT_EQ(set_variable("alpha", "eins"), 0);  // the last section replaced
  EXPECT_EQ(vars(), "[beta]\ntwo\nlines\n\n[gamma]\nthree\n[alpha]\neins");
  EXPECT_EQ(value_of("beta"), "two\nlines\n");
  EXPECT_EQ(value_of("gamma"), "three");
  EXPECT_EQ(value_of("alpha"), "eins");
  EXPECT_EQ(value_of("alph"), "<-1>");
  EXPECT_EQ(keys(), (std::vector<std::string>{"beta", "gamma", "alpha"}));
  std::vector<int32_t> codes;
  for (const auto& e : events()) {
    codes.push_back(e.code);
    EXPECT_TRUE(e.payload.empty());
  }
  EXPECT_EQ(codes, std::vector<int32_t>(5, 4691));
  EXPECT_EQ(root.calls("flashput").size(), 5u);

  // Empty removes; removing what is absent is -1 and changes nothing.
  ASSERT_EQ(set_variable("gamma", ""), 0);
  EXPECT_EQ(vars(), "[beta]\ntwo\nlines\n\n[alpha]\neins");
  ASSERT_EQ(remove_variable("alpha"), 0);
  EXPECT_EQ(vars(), "[beta]\ntwo\nlines\n");
  EXPECT_EQ(set_variable("gamma", ""), -1);
  EXPECT_EQ(remove_variable("gamma"), -1);
  ASSERT_EQ(remove_variable("beta"), 0);
  EXPECT_EQ(vars(), "");
}

// A header is a whole line: a key that ends another key's header, or a
// header-like text inside a value, is not taken for it.
TEST_F(Variables, HeadersAreWholeLines) {
  root.write("/etc/vars", "[xkey]\nA\n[key]\nB");
  EXPECT_EQ(value_of("key"), "B");
  ASSERT_EQ(set_variable("key", "C"), 0);
  EXPECT_EQ(vars(), "[xkey]\nA\n[key]\nC");
  EXPECT_EQ(value_of("xkey"), "A");
}

TEST_F(Variables, StorageLimit) {
  // key + 4 + value + file must stay below 4097.
  const std::string big(4096 - 4 - 1, 'v');
  EXPECT_EQ(set_variable("k", (big + "v").c_str()), kFull);
  ASSERT_EQ(set_variable("k", big.c_str()), 0);
  EXPECT_EQ(vars().size(), 4095u);
  EXPECT_EQ(set_variable("j", "x"), kFull);
  // Replacing a value counts the new one alone.
  ASSERT_EQ(set_variable("k", std::string(4000, 'w').c_str()), 0);
  EXPECT_EQ(value_of("k"), std::string(4000, 'w'));
}

TEST_F(Variables, FilesThatCannotBeUsed) {
  unlink(root.path("/etc/vars").c_str());
  EXPECT_EQ(set_variable("k", "v"), kReadError);
  EXPECT_EQ(remove_variable("k"), kReadError);
  EXPECT_EQ(value_of("k"), "<" + std::to_string(kReadError) + ">");
  int count = 5, error = 0;
  EXPECT_EQ(get_variable_list(&count, &error), nullptr);
  EXPECT_EQ(error, kReadError);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(get_variable_list(nullptr, &error), nullptr);
  EXPECT_EQ(error, -1);

  // The new text replaces the file whole: when it cannot be written the old
  // value is still there.
  root.write("/etc/vars", "[k]\nold");
  const std::string etc = root.path("/etc");
  ASSERT_EQ(mount(etc.c_str(), etc.c_str(), nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(mount(nullptr, etc.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(set_variable("k", "new"), kWriteError);
  EXPECT_EQ(set_variable("k", ""), kWriteError);
  umount(etc.c_str());
  EXPECT_EQ(vars(), "[k]\nold");
  EXPECT_TRUE(events().empty());
}

TEST_F(Variables, EmptyListAndRefusals) {
  int count = -1, error = -1;
  EXPECT_EQ(get_variable_list(&count, &error), nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 0);
  grant_to(kOper, grant(true));
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_variable("k", "v") == kInsufficient; }), 1);
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              char* v = nullptr;
              return get_variable("k", &v) == kInsufficient;
            }),
            1);
  EXPECT_EQ(vars(), "");
}

TEST_F(Variables, DownloadedValue) {
  auto no_scratch_left = [this] {
    for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk")))
      EXPECT_NE(e.path().filename().string().rfind("var_dl_", 0), 0u) << e.path();
  };
  EXPECT_EQ(download_variable("k", "http://192.0.2.5/v.txt"), kNotDownloaded);
  EXPECT_EQ(vars(), "");
  no_scratch_left();

  root.stand_in("/usr/sbin/curl");
  ASSERT_EQ(set_variable("k", "old"), 0);
  ASSERT_EQ(set_variable("other", "kept"), 0);
  // The downloaded text is the value as it is, trailing line feed and all,
  // and replaces the old one like a value that was set.
  root.script_file("curl", "--output", "line one\n\tline two\n");
  ASSERT_EQ(download_variable("k", "http://192.0.2.5/v.txt"), 0);
  EXPECT_EQ(value_of("k"), "line one\n\tline two\n");
  EXPECT_EQ(vars(), "[other]\nkept\n[k]\nline one\n\tline two\n");
  EXPECT_EQ(events().size(), 3u);
  auto calls = root.calls("curl");
  ASSERT_EQ(calls.size(), 1u);
  const auto& argv = calls[0].argv;
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.begin() + 7),
            (std::vector<std::string>{"--url", "http://192.0.2.5/v.txt", "--connect-timeout", "30",
                                      "--max-time", "30"}));
  no_scratch_left();

  // What was downloaded goes through the checks of a value set by hand.
  struct Case {
    const char* what;
    std::string data;
    int rc;
  } cases[] = {
      {"a header line", "text\n[k]\nforged", kBadValue},
      {"a control character", "bell\a", kBadValue},
      {"over the storage limit", std::string(4090, 'v'), kFull},
      {"an empty answer", "", kNotDownloaded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.script_file("curl", "--output", c.data);
    EXPECT_EQ(download_variable("k", "http://192.0.2.5/v.txt"), c.rc);
    EXPECT_EQ(value_of("k"), "line one\n\tline two\n");
    no_scratch_left();
  }
  EXPECT_EQ(download_variable("k", nullptr), -1);
  root.script_file("curl", "--output", "fine");
  EXPECT_EQ(download_variable("bad.key", "http://192.0.2.5/v.txt"), kBadKey);
  no_scratch_left();
  grant_to(kOper, grant(true));
  EXPECT_EQ(testbed::as_user(kOper, 1,
                             [] {
                               return download_variable("k", "http://192.0.2.5/v.txt") ==
                                      kInsufficient;
                             }),
            1);
  EXPECT_EQ(events().size(), 3u);
}

}  // namespace
