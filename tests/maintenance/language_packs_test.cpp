// Language packs: the list from the manifests beside the built-in English
// entry, installing and removing through the storage and language tools,
// the events, the locks and staged images left behind by no path.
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

constexpr int kAddFailed = 0xCCDE9, kNotAnImage = 0xCCDEB, kEnglish = 0xCCDEC;
constexpr int kNotInstalled = 0xCCDED, kBadUrl = 0xCCC5C;

std::string manifest(const char* pack, int version, const char* built, const char* language,
                     const char* localized, const char* code) {
  return std::string("<?xml version=\"1.0\"?>\n<languagepack>\n  <name>") + pack +
         "</name>\n  <version>" + std::to_string(version) + "</version>\n  <buildtime>" + built +
         "</buildtime>\n  <languages>\n    <language>\n      <name>" + language +
         "</name>\n      <localized>" + localized + "</localized>\n      <code>" + code +
         "</code>\n    </language>\n  </languages>\n</languagepack>\n";
}

struct Languages : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    ModuleInfoRecord info{};
    uint32_t version = 0x0205;
    std::memcpy(info.fwVersion, &version, 4);
    std::strcpy(info.build, "B12");
    answer("/dev/enc_req", 100, bytes_of(info));
    root.mkdir("/etc/languages");
    root.mkdir("/ramdisk/www");
    root.stand_in("/sbin/stg_flash");
    root.stand_in("/usr/sbin/config_lang");
  }
  void install_japanese() const {
    root.write("/etc/languages/LanguageManifest_ja.xml",
               manifest("Lab Japanese", 125, "2013-05-07", "Japanese", "Nihongo", "ja"));
  }
  std::vector<std::vector<std::string>> argvs(const char* name) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : root.calls(name))
      out.push_back(std::vector<std::string>(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
  static LanguagePackInfo entry(const char* pack, const char* version, const char* built,
                                 const char* language, const char* localized, const char* code) {
    LanguagePackInfo e{};
    std::strcpy(e.packName, pack);
    std::strcpy(e.version, version);
    std::strcpy(e.buildTime, built);
    std::strcpy(e.languageName, language);
    std::strcpy(e.localizedName, localized);
    std::strcpy(e.code, code);
    return e;
  }
  static LanguagePackInfo english() {
    return entry("Embedded", "2.05", "B12", "English", "English", "en");
  }
  static LanguagePackInfo japanese() {
    return entry("Lab Japanese", "1.25", "May 07 2013", "Japanese", "Nihongo", "ja");
  }
};

TEST_F(Languages, TheList) {
  LanguageList* list = nullptr;
  ASSERT_EQ(getLanguages("/etc/languages", &list), 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1u);
  EXPECT_EQ(bytes_of(list->entries[0]), bytes_of(english()));
  std::free(list);

  install_japanese();
  root.write("/etc/languages/README", "not a manifest");
  EXPECT_EQ(getNumLanguagePacks("/etc/languages"), 2);
  ASSERT_EQ(getLanguages("/etc/languages", &list), 0);
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(bytes_of(list->entries[1]), bytes_of(japanese()));
  std::free(list);
  EXPECT_EQ(getLanguages("/etc/none", &list), -1);
  EXPECT_EQ(getLanguages("/etc/languages", nullptr), 2);
  EXPECT_EQ(getNumLanguagePacks("/etc/none"), 0);

  char text[32];
  ASSERT_EQ(getLanguageName("JA", text, sizeof text), 0);
  EXPECT_STREQ(text, "Japanese");
  ASSERT_EQ(getLanguageName("fr", text, sizeof text), 0);
  EXPECT_STREQ(text, "fr");
  ASSERT_EQ(getLanguageCode("japanese", text, 16), 0);
  EXPECT_STREQ(text, "ja");
  EXPECT_EQ(getLanguageCode("japanese", text, 15), -1);
  EXPECT_EQ(getLanguageCode("French", text, 16), -1);
}

// A file named like a manifest that is no language pack (no pack element,
// no language code) gives no entry, so removing every pack runs no tool
// for it; the reader leaves the entry alone.
TEST_F(Languages, AFileThatIsNoPackIsNotListed) {
  root.write("/etc/languages/LanguageManifest_xx.xml", "not a manifest");
  root.write("/etc/languages/LanguageManifest_yy.xml",
             manifest("Lab French", 100, "2014-01-02", "French", "Francais", ""));
  // A code that reads as empty text.
  std::string nul_code = manifest("Lab German", 100, "2014-01-02", "German", "Deutsch", "de");
  nul_code.insert(nul_code.find("de</code>"), 1, '\0');
  root.write("/etc/languages/LanguageManifest_zz.xml", nul_code);
  LanguagePackInfo e;
  std::memset(&e, 'Z', sizeof e);
  for (const char* file : {"/etc/languages/LanguageManifest_xx.xml", "/etc/languages/LanguageManifest_yy.xml",
                           "/etc/languages/LanguageManifest_zz.xml"}) {
    EXPECT_EQ(queryLanguagePack(file, &e), -1) << file;
    EXPECT_EQ(e.code[0], 'Z') << file;
  }
  LanguageList* list = nullptr;
  ASSERT_EQ(getLanguages("/etc/languages", &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 1u);
  std::free(list);
  EXPECT_EQ(remove_language_pack("zz", 1), 0);
  EXPECT_TRUE(root.calls("config_lang").empty());
  EXPECT_TRUE(root.calls("flashput").empty());
}

TEST_F(Languages, Removing) {
  EXPECT_EQ(remove_language_pack("EN", 1), kEnglish);
  EXPECT_EQ(remove_language_pack("", 1), 0xCCDEA);
  EXPECT_EQ(remove_language_pack("xx", 1), kNotInstalled);
  EXPECT_TRUE(root.calls("config_lang").empty());
  EXPECT_TRUE(root.calls("flashput").empty());

  install_japanese();
  ASSERT_EQ(remove_language_pack("JA", 1), 0);
  EXPECT_EQ(argvs("config_lang"), (std::vector<std::vector<std::string>>{{"--uninstall=ja"}}));
  EXPECT_EQ(argvs("flashput"), (std::vector<std::vector<std::string>>{{"-clear-storage"}}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4690);
  EXPECT_EQ(ev[0].payload.size(), 4u + 2 * sizeof(LanguagePackInfo));  // the manifest stays here
  EXPECT_FALSE(root.exists("/ramdisk/.language_pack.lock"));
  root.script("config_lang", "", 1);
  EXPECT_EQ(clear_language_pack("ja"), 0xCCDEA);
}

TEST_F(Languages, InstallingReplacesTheInstalledPack) {
  install_japanese();
  root.write("/ramdisk/pack.img", "image");
  root.write("/ramdisk/installLanguageFile", "German\n");
  ASSERT_EQ(install_language_pack("file:///ramdisk/pack.img"), 0);
  EXPECT_EQ(argvs("stg_flash"),
            (std::vector<std::vector<std::string>>{{"-t", "/ramdisk/pack.img"}}));
  EXPECT_EQ(argvs("config_lang"),
            (std::vector<std::vector<std::string>>{{"--uninstall=ja"},
                                                   {"--install=/ramdisk/pack.img"}}));
  EXPECT_EQ(argvs("flashput"),
            (std::vector<std::vector<std::string>>{{"-clear-storage"},
                                                   {"-storage", "lang", "/ramdisk/pack.img"}}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4689);
  EXPECT_FALSE(root.exists("/ramdisk/pack.img"));
  EXPECT_FALSE(root.exists("/ramdisk/installLanguageFile"));
  EXPECT_FALSE(root.exists("/ramdisk/.language_pack_install.lock"));

  // Not an image: refused and removed.
  root.write("/ramdisk/pack.img", "junk");
  root.script("stg_flash", "", 1);
  EXPECT_EQ(install_language_pack("/ramdisk/pack.img"), kNotAnImage);
  EXPECT_FALSE(root.exists("/ramdisk/pack.img"));
  EXPECT_EQ(install_language_pack(""), kAddFailed);
  EXPECT_EQ(install_language_to_storage("/ramdisk/a b"), kNotAnImage);
}

// Only an image the caller could have removed goes: a file of another's
// named by a caller running as root (which the gate lets through), or by
// one refused, stays, and no link on the way is followed.
TEST_F(Languages, OnlyTheCallersOwnImageIsRemoved) {
  root.script("stg_flash", "", 1);
  root.write("/etc/precious", "keep");
  root.mkdir("/ramdisk/mine");
  chown(root.path("/ramdisk/mine").c_str(), kUser, 2);
  root.write("/ramdisk/mine/pack.img", "junk");
  chown(root.path("/ramdisk/mine/pack.img").c_str(), kUser, 2);
  ASSERT_EQ(symlink(root.path("/etc").c_str(), root.path("/ramdisk/linked").c_str()), 0);
  for (const char* path : {"/etc/precious", "file:///etc/precious", "/ramdisk/linked/precious"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(testbed::in_child([&] {
                if (setresuid(kUser, 0, 0) != 0) return 97;
                return install_language_pack(path) == kNotAnImage ? 0 : 1;
              }),
              0);
    EXPECT_EQ(root.read("/etc/precious"), "keep");
    EXPECT_EQ(testbed::as_user(kUser, 2, [&] { return install_language_pack(path) == kInsufficient ? 0 : 1; }),
              0);
    EXPECT_EQ(root.read("/etc/precious"), "keep");
  }
  // The caller's own image goes, allowed or not.
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              return install_language_pack("/ramdisk/mine/pack.img") == kInsufficient ? 0 : 1;
            }),
            0);
  EXPECT_FALSE(root.exists("/ramdisk/mine/pack.img"));
}

TEST_F(Languages, DownloadsAndRefusals) {
  EXPECT_EQ(add_language_pack(""), kAddFailed);
  EXPECT_EQ(add_language_pack("http://192.0.2.9/a b.img"), 0xCCC18);
  EXPECT_EQ(add_language_pack("http://192.0.2.9/pack.img"), kBadUrl);
  // The staging file goes with the failed download.
  for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk/www/staging")))
    ADD_FAILURE() << e.path();

  root.write("/ramdisk/pack.img", "image");
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              return install_language_pack("/ramdisk/pack.img") == kInsufficient;
            }),
            1);
  EXPECT_EQ(testbed::as_user(kUser, 2, [] { return clear_language_pack("ja") == kInsufficient; }),
            1);
  EXPECT_EQ(testbed::as_user(kUser, 2, [] {
              return install_language_to_storage("/ramdisk/pack.img") == kInsufficient;
            }),
            1);
  EXPECT_TRUE(root.calls("config_lang").empty());
}

}  // namespace
