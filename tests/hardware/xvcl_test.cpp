// XVCL request documents, the processors' login password setting, the answer
// parsers and the SMBIOS record readers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/stdout_capture.hpp"
#include "testbed/root.hpp"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_peer.h"

namespace {

constexpr int kCreateFailed = 0xCCC6B;
constexpr int kMavoError = 0xCCC6C;

// The built-in login password while no setting says otherwise.
constexpr char kDefaultPassword[] = "mavolinkey";

std::string head(const std::string& password, const char* command, const char* mode) {
  return std::string("<XVCL VERSION=\"2.22\">\n <LOGIN USER_LOGIN=\"mptoys\" PASSWORD=\"") +
         password + "\">\n  <" + command + " MODE=\"" + mode + "\">\n";
}

std::string tail(const char* command) {
  return std::string("  </") + command + ">\n </LOGIN>\n</XVCL>\n";
}

// A holder as callers make it: a zeroed heap cell.
struct Holder {
  char** cell = static_cast<char**>(std::calloc(1, sizeof(char*)));
  ~Holder() { freeXml(cell); }
  std::string text() const { return *cell ? *cell : "<none>"; }
};

// Writable names, since the builders upper-case them in place.
struct Name {
  std::vector<char> buf;
  explicit Name(const char* s) : buf(s, s + std::strlen(s) + 1) {}
  char* get() { return buf.data(); }
};

struct Xvcl : ::testing::Test {
  testbed::Root root;
};

TEST_F(Xvcl, GetElementsAreReadAndTheRestWrite) {
  Name get_ev("get_ev"), set_ev("SET_EV"), mod("MOD_GLOBAL"), empty("get_event_log");
  XvclItem items[] = {{get_ev.get(), 1, {{"NAME", "DLHIPL"}}}};
  XvclItemList list{1, items};
  Holder h;
  ASSERT_EQ(createServerInfoReqXml(h.cell, nullptr, &list), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "SERVER_INFO", "read") +
                          "    <GET_EV NAME=\"DLHIPL\"/>\n" + tail("SERVER_INFO"));

  XvclItem writes[] = {{set_ev.get(), 2, {{"NAME", "DLTBT1"}, {"VALUE", "AAE="}}},
                       {mod.get(), 3, {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
                       {empty.get(), 0, {}}};
  Name sub("mod_settings");
  XvclItemList wlist{2, writes};
  ASSERT_EQ(createXvbInfoReqXml(h.cell, sub.get(), &wlist), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "XVB_INFO", "write") +
                          "   <MOD_SETTINGS>\n"
                          "    <SET_EV NAME=\"DLTBT1\" VALUE=\"AAE=\"/>\n"
                          "    <MOD_GLOBAL A=\"1\" B=\"2\" C=\"3\"/>\n"
                          "   </MOD_SETTINGS>\n" +
                          tail("XVB_INFO"));

  // An element of no (or an unknown number of) attributes, and a
  // sub-element without items; "<get_" in any case makes it a read.
  XvclItem bare[] = {{empty.get(), 7, {}}};
  XvclItemList blist{1, bare};
  ASSERT_EQ(createXvbInfoReqXml(h.cell, nullptr, &blist), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "XVB_INFO", "read") +
                          "    <GET_EVENT_LOG />\n" + tail("XVB_INFO"));
  XvclItemList none{0, nullptr};
  Name cmd("custom_cmd"), sub2("get_all");
  ASSERT_EQ(createReqXml(cmd.get(), h.cell, sub2.get(), &none), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "CUSTOM_CMD", "read") + "   <GET_ALL />\n" +
                          tail("CUSTOM_CMD"));
  EXPECT_STREQ(cmd.get(), "CUSTOM_CMD");  // upper-cased in place
}

// Values cannot close the attribute or open markup, and neither can the
// login password of the settings file.
TEST_F(Xvcl, ValuesAndPasswordAreEscaped) {
  root.write("/etc/mpcredentials", "mpLoginPassword=p&<w>\n", 0600);
  Name set("set_x");
  XvclItem items[] = {{set.get(), 1, {{"VALUE", "a\"/><ADD_USER x='1' &amp;"}}}};
  XvclItemList list{1, items};
  Holder h;
  ASSERT_EQ(createServerInfoReqXml(h.cell, nullptr, &list), 0);
  EXPECT_EQ(h.text(), head("p&amp;&lt;w&gt;", "SERVER_INFO", "write") +
                          "    <SET_X VALUE=\"a&quot;/&gt;&lt;ADD_USER x=&apos;1&apos; "
                          "&amp;amp;\"/>\n" +
                          tail("SERVER_INFO"));
}

TEST_F(Xvcl, UserInfoDocuments) {
  Name add("add_user"), n("user_name"), p("password"), admin("ADMIN_PRIV"), cons("REMOTE_CONS_PRIV");
  XvclItem items[] = {{admin.get(), 1, {{"VALUE", "YES"}}},
                      {n.get(), 1, {{"VALUE", "Kreltmp-a\"b"}}},
                      {p.get(), 1, {{"VALUE", "s3<cret"}}},
                      {cons.get(), 1, {{"VALUE", "NO"}}}};
  XvclItemList list{4, items};
  Holder h;
  ASSERT_EQ(createUserInfoReqXml(h.cell, "Kreltmp-a\"b", add.get(), &list), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "USER_INFO", "write") +
                          "   <ADD_USER USER_LOGIN=\"Kreltmp-a&quot;b\" USER_NAME=\"Kreltmp-a&quot;b\""
                          " PASSWORD=\"s3&lt;cret\">\n"
                          "    <ADMIN_PRIV VALUE=\"YES\"/>\n"
                          "    <REMOTE_CONS_PRIV VALUE=\"NO\"/>\n"
                          "   </ADD_USER>\n" +
                          tail("USER_INFO"));

  Name del("delete_user");
  ASSERT_EQ(createUserInfoReqXml(h.cell, "old", del.get(), nullptr), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "USER_INFO", "write") +
                          "   <DELETE_USER USER_LOGIN=\"old\"/>\n" + tail("USER_INFO"));
  Name all("get_all_users");
  ASSERT_EQ(createUserInfoReqXml(h.cell, nullptr, all.get(), nullptr), 0);
  EXPECT_EQ(h.text(), head(kDefaultPassword, "USER_INFO", "read") + "   <GET_ALL_USERS/>\n" +
                          tail("USER_INFO"));
}

// What would break the document is refused, and the holder keeps what it
// held.
TEST_F(Xvcl, RefusedDocuments) {
  Holder h;
  *h.cell = strdup("kept");
  struct Case {
    const char* what;
    const char* element;
    const char* attribute;
    const char* value;
  };
  const Case cases[] = {
      {"blank in a name", "GET EV", "NAME", "x"},
      {"markup in a name", "X\"/><Y", "NAME", "x"},
      {"empty name", "", "NAME", "x"},
      {"lower-case attribute", "GET_EV", "name", "x"},
      {"attribute with markup", "GET_EV", "N=\"1\" M", "x"},
      {"missing value", "GET_EV", "NAME", nullptr},
  };
  for (const Case& c : cases) {
    Name n(c.element);
    XvclItem items[] = {{n.get(), 1, {{c.attribute, c.value}}}};
    XvclItemList list{1, items};
    EXPECT_EQ(createServerInfoReqXml(h.cell, nullptr, &list), kCreateFailed) << c.what;
  }
  Name ok("GET_EV"), bad_cmd("user info"), bad_sub("a-b");
  XvclItem items[] = {{ok.get(), 1, {{"NAME", "x"}}}};
  XvclItemList list{1, items};
  EXPECT_EQ(createServerInfoReqXml(h.cell, bad_sub.get(), &list), kCreateFailed);
  EXPECT_EQ(createServerInfoReqXml(h.cell, nullptr, nullptr), kCreateFailed);
  EXPECT_EQ(createServerInfoReqXml(nullptr, nullptr, &list), kCreateFailed);
  EXPECT_EQ(createUserInfoReqXml(h.cell, "x", bad_cmd.get(), nullptr), kCreateFailed);
  Name cmd("SERVER_INFO");
  EXPECT_EQ(writeReqXml(nullptr, cmd.get(), ""), kCreateFailed);

  // ADD_USER without a password item, and an opening line of 200 characters.
  Name add("ADD_USER"), un("USER_NAME"), pw("PASSWORD");
  XvclItem only_name[] = {{un.get(), 1, {{"VALUE", "n"}}}};
  XvclItemList nlist{1, only_name};
  EXPECT_EQ(createUserInfoReqXml(h.cell, "x", add.get(), &nlist), kCreateFailed);
  // "   <ADD_USER USER_LOGIN=\"" (25) + login + "\" USER_NAME=\"n\" PASSWORD=\"p\"" (28).
  XvclItem both[] = {{un.get(), 1, {{"VALUE", "n"}}}, {pw.get(), 1, {{"VALUE", "p"}}}};
  XvclItemList blist{2, both};
  EXPECT_EQ(createUserInfoReqXml(h.cell, std::string(146, 'L').c_str(), add.get(), &blist), 0);
  EXPECT_EQ(createUserInfoReqXml(h.cell, std::string(147, 'L').c_str(), add.get(), &blist),
            kCreateFailed);
  // Escaping counts: 25 apostrophes take 150 characters.
  EXPECT_EQ(createUserInfoReqXml(h.cell, std::string(25, '\'').c_str(), add.get(), &blist),
            kCreateFailed);
  free(*h.cell);
  *h.cell = strdup("kept");

  // The body and 200 bytes hold the document and its NUL: with an empty body
  // (127 fixed characters) a password of 72 characters fits, one of 73 not.
  root.write("/etc/mpcredentials", "mpLoginPassword=" + std::string(72, 'p') + "\n", 0600);
  EXPECT_EQ(writeReqXml(h.cell, cmd.get(), ""), 0);
  root.write("/etc/mpcredentials", "mpLoginPassword=" + std::string(73, 'p') + "\n", 0600);
  free(*h.cell);
  *h.cell = strdup("kept");
  EXPECT_EQ(writeReqXml(h.cell, cmd.get(), ""), kCreateFailed);
  EXPECT_EQ(h.text(), "kept");
}

// The password setting is trusted only as a root-owned file no one else may
// change; unreadable or untrusted, nothing is sent (no fall-back to the
// default).
TEST_F(Xvcl, PasswordSetting) {
  Name cmd("XVB_INFO");
  Holder h;
  root.write("/etc/mpcredentials", "other=1\n", 0600);
  ASSERT_EQ(writeReqXml(h.cell, cmd.get(), ""), 0);
  EXPECT_NE(h.text().find("PASSWORD=\"mavolinkey\""), std::string::npos);
  root.write("/etc/mpcredentials", "mpLoginPassword=abcdefghij\n", 0600);
  ASSERT_EQ(writeReqXml(h.cell, cmd.get(), ""), 0);
  EXPECT_NE(h.text().find("PASSWORD=\"abcdefghij\""), std::string::npos);

  chmod(root.path("/etc/mpcredentials").c_str(), 0666);
  EXPECT_EQ(writeReqXml(h.cell, cmd.get(), ""), kCreateFailed);
  unlink(root.path("/etc/mpcredentials").c_str());
  root.write("/etc/real", "mpLoginPassword=abcdefghij\n", 0600);
  ASSERT_EQ(symlink(root.path("/etc/real").c_str(), root.path("/etc/mpcredentials").c_str()), 0);
  EXPECT_EQ(writeReqXml(h.cell, cmd.get(), ""), kCreateFailed);
}

TEST_F(Xvcl, ErrorStatus) {
  Holder h;
  char message[512];
  auto parse = [&](const char* answer) {
    free(*h.cell);
    *h.cell = strdup(answer);
    std::memset(message, 0, sizeof message);
    return parseMavoXvclErrStatus(h.cell, message);
  };
  EXPECT_EQ(parse("<RESPONSE STATUS=\"0x0000\" MESSAGE='No error'/>\n"
                  "<response status=\"0\" MESSAGE='No error'/>"),
            0);
  EXPECT_EQ(parse("<RESPONSE STATUS=\"0x0000\" MESSAGE='No error'/>\n"
                  "<RESPONSE STATUS=\"0x0004\" MESSAGE='Password is too short.'/>"),
            kMavoError);
  EXPECT_STREQ(message, "Password is too short.");
  EXPECT_STREQ(interpretError(kMavoError), "Password is too short.");
  EXPECT_EQ(parse("<RESPONSE STATUS=\"ERROR\" MESSAGE='x'/>"), -1);
  EXPECT_EQ(parse("<RESPONSE STATUS=\"\"/>"), -1);
  // A long message is kept to the buffer.
  std::string long_answer = "<R STATUS=\"1\" MESSAGE='" + std::string(600, 'm') + "'/>";
  EXPECT_EQ(parse(long_answer.c_str()), kMavoError);
  EXPECT_EQ(std::strlen(message), 511u);
  EXPECT_EQ(parseMavoXvclErrStatus(nullptr, message), -1);
}

TEST_F(Xvcl, ValueExtraction) {
  const char* answer = "<RESPONSE STATUS=\"0\"/>\n<GET_EMBEDDED_HEALTH>\n"
                       " <SERVER_POWER_ON_MINUTES VALUE=\"1234\"/>\n";
  char out[16];
  int size = -5;
  EXPECT_EQ(parseXmlResponseValueSize(answer, "SERVER_POWER_ON_MINUTES", "VALUE", '"', &size), 0);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(parseXmlResponseCopyStringValue(answer, "SERVER_POWER", "VALUE", '"', 16, out), 0);
  EXPECT_STREQ(out, "1234");
  EXPECT_EQ(parseXmlResponseCopyStringValue(answer, "SERVER_POWER", "VALUE", '"', 3, out), 0);
  EXPECT_STREQ(out, "12");
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(parseXmlResponseCopyValue(answer, "SERVER_POWER", "VALUE", '"', 16, out), 0);
  EXPECT_EQ(std::string(out, 16), std::string("1234") + std::string(12, '\0'));
  int value = 0;
  EXPECT_EQ(parseXmlResponseCopyIntValue(answer, "SERVER_POWER", "VALUE", '"', &value), 0);
  EXPECT_EQ(value, 1234);

  struct Case {
    const char* answer;
    int rc;
  };
  const Case failures[] = {
      {"<SERVER_POWER VALUE=\"1\"/>", -1},
      {"<get_x><OTHER VALUE=\"1\"/>", 0xCCC63},
      {"<GET_X><SERVER_POWER KEY=\"1\"/>", 0xCCC64},
      {"<GET_X><SERVER_POWER VALUE=1/>", 0xCCC65},
      {"<GET_X><SERVER_POWER VALUE=\"1/>", 0xCCC66},
  };
  for (const Case& c : failures) {
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(parseXmlResponseCopyStringValue(c.answer, "SERVER_POWER", "VALUE", '"', 16, out),
              c.rc)
        << c.answer;
    EXPECT_EQ(out[0], '\0') << c.answer;
    EXPECT_EQ(parseXmlResponseValueSize(c.answer, "SERVER_POWER", "VALUE", '"', &size), c.rc);
  }
}

TEST_F(Xvcl, RawVariableValue) {
  const char* answer =
      "<GET_EV NAME=\"DLHNIPL\" LENGTH=\"1\" VALUE=\"Aw==\"/>\n"
      "<GET_EV NAME=\"DLHIPL\" LENGTH=\"16\" VALUE=\"AAECA/////////////////w==\"/>\n"
      "<GET_EV NAME=\"EMPTY\" LENGTH=\"0\" VALUE=\"\"/>\n"
      "<GET_EV NAME=\"NOVALUE\" LENGTH=\"2\"/> <X VALUE=\"AAA=\"/>\n";
  char out[64];
  int length = -1;
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "DLHIPL", sizeof out, out, &length), 0);
  EXPECT_EQ(length, 16);
  EXPECT_STREQ(out, "AAECA/////////////////w==");
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "DLHIPL", 5, out, &length), 0);
  EXPECT_STREQ(out, "AAEC");
  std::strcpy(out, "untouched");
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "EMPTY", sizeof out, out, &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_STREQ(out, "untouched");
  // The value of the next element is not taken for one that has none.
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "NOVALUE", sizeof out, out, &length),
            0xCCC64);
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "DLHBOOT", sizeof out, out, &length),
            0xCCC63);
  EXPECT_EQ(parseXmlResponseCopyRawEvValue("<GET_EV NAME=\"X\" VALUE=\"AA\"/>", "X", sizeof out,
                                           out, &length),
            0xCCC64);
}

// Null or missing arguments are refused with the builders' and the
// parser's codes, never read; optional outputs may be left out.
TEST_F(Xvcl, NullOrMissingArgumentsAreRefusedWithTheirCodes) {
  Holder h;
  Name cmd("SERVER_INFO"), user_cmd("GET_USER"), sub("SUB");
  XvclItemList no_items{2, nullptr};
  XvclItemList negative{-1, nullptr};
  struct Case {
    const char* what;
    std::function<int()> call;
  } builders[] = {
      {"document without a command", [&] { return writeReqXml(h.cell, nullptr, ""); }},
      {"document without a body", [&] { return writeReqXml(h.cell, cmd.get(), nullptr); }},
      {"request without a holder", [&] { return createReqXml(cmd.get(), nullptr, sub.get(), &no_items); }},
      {"request without a command", [&] {
         XvclItemList none{0, nullptr};
         return createReqXml(nullptr, h.cell, sub.get(), &none);
       }},
      {"request whose list has no items", [&] { return createReqXml(cmd.get(), h.cell, sub.get(), &no_items); }},
      {"request with a negative count", [&] { return createXvbInfoReqXml(h.cell, sub.get(), &negative); }},
      {"request without a list", [&] { return createXvbInfoReqXml(h.cell, sub.get(), nullptr); }},
      {"user document without a holder", [&] { return createUserInfoReqXml(nullptr, "ann", user_cmd.get(), nullptr); }},
      {"user document without a command", [&] { return createUserInfoReqXml(h.cell, "ann", nullptr, nullptr); }},
      {"user document whose list has no items",
       [&] { return createUserInfoReqXml(h.cell, "ann", user_cmd.get(), &no_items); }},
  };
  for (const auto& c : builders) {
    EXPECT_EQ(c.call(), kCreateFailed) << c.what;
    EXPECT_EQ(h.text(), "<none>") << c.what;
  }

  const char* answer = "<GET_EV NAME=\"DLHIPL\" LENGTH=\"4\" VALUE=\"AAEC\"/>";
  char out[16];
  int length = -1;
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(nullptr, "DLHIPL", sizeof out, out, &length), 0xCCC63);
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, nullptr, sizeof out, out, &length), 0xCCC63);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "DLHIPL", sizeof out, nullptr, nullptr), 0);
  EXPECT_EQ(parseXmlResponseCopyRawEvValue(answer, "DLHIPL", 0, out, &length), 0);
  EXPECT_EQ(length, 4);
}

const char kSmbios[] =
    "<SMBIOS_RECORD TYPE=\"17\">\n"
    " <FIELD NAME=\"Label\" VALUE=\"DIMM 1\"/>\n"
    " <FIELD NAME=\"Size\" VALUE=\"8192 MB\"/>\n"
    "</SMBIOS_RECORD>\n"
    "<SMBIOS_RECORD TYPE=\"17\">\n"
    " <FIELD NAME=\"Label\" VALUE=\"DIMM 2 with a very long label text\"/>\n"
    " <FIELD NAME=\"Size\" VALUE=\"16384 MB\"/>\n"
    "</SMBIOS_RECORD>\n"
    "<SMBIOS_RECORD TYPE=\"209\">\n"
    " <NIC_PORT VALUE=\"Port 1\"/> <MAC VALUE=\"aa:bb\"/>\n"
    " <NIC_PORT VALUE=\"Port 2\"/> <MAC VALUE=\"cc:dd\"/>\n"
    "</SMBIOS_RECORD>\n";

TEST_F(Xvcl, SmbiosRecords) {
  const char *start = nullptr, *end = nullptr;
  ASSERT_EQ(findSmRec(kSmbios, "TYPE=\"209\"", &start, &end), 0);
  EXPECT_EQ(std::string(start, 10), "TYPE=\"209\"");
  EXPECT_EQ(std::string(end, 16), "</SMBIOS_RECORD>");
  EXPECT_EQ(findSmRec(kSmbios, "TYPE=\"4\"", &start, &end), -1);
  int count = -1;
  EXPECT_EQ(countSubjects(kSmbios, "TYPE=\"17\"", &count), 0);
  EXPECT_EQ(count, 2);

  char labels[3 * SMBIOS_LABEL_SIZE];
  EXPECT_EQ(getAllSubjectLabels(kSmbios, "TYPE=\"17\"", "\"Label\"", 2, labels), 0);
  EXPECT_STREQ(labels, "DIMM 1");
  EXPECT_STREQ(labels + SMBIOS_LABEL_SIZE, "DIMM 2 with a very long ");  // 24 kept
  EXPECT_EQ(getAllSubjectLabels(kSmbios, "TYPE=\"17\"", "\"Label\"", 3, labels), -1);

  char value[6];
  EXPECT_EQ(findSmbiosRecValue(kSmbios, "TYPE=\"17\"", "DIMM 1", "\"Size\"", value, sizeof value),
            0);
  EXPECT_STREQ(value, "8192 ");  // bounded by the buffer
  EXPECT_EQ(findSmbiosRecValue(kSmbios, "TYPE=\"17\"", "DIMM 9", "\"Size\"", value, sizeof value),
            -1);
  EXPECT_STREQ(value, "");

  char *lab = nullptr, *vals = nullptr;
  ASSERT_EQ(getAllSubjectValueStrings(kSmbios, "TYPE=\"17\"", "\"Label\"", "\"Size\"", &lab, 16,
                                      &count, &vals),
            0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(lab, "DIMM 1");
  EXPECT_STREQ(vals, "8192 MB");
  EXPECT_STREQ(vals + 16, "16384 MB");  // the cut label still names its record
  free(lab);
  free(vals);

  ASSERT_EQ(getAll209ValueStrings(kSmbios, "TYPE=\"209\"", "<NIC_PORT", "<MAC", &lab, 16, &count,
                                  &vals),
            0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(lab, "Port 1");
  EXPECT_STREQ(lab + SMBIOS_LABEL_SIZE, "Port 2");
  EXPECT_STREQ(vals, "aa:bb");
  EXPECT_STREQ(vals + 16, "cc:dd");
  free(lab);
  free(vals);
  EXPECT_EQ(getAll209ValueStrings(kSmbios, "TYPE=\"4\"", "<NIC_PORT", "<MAC", &lab, 16, &count,
                                  &vals),
            -1);
  EXPECT_EQ(lab, nullptr);
}

TEST_F(Xvcl, SmallHelpers) {
  for (const char* yes : {"Yes", "true", "T", "y"}) EXPECT_EQ(bool2Char(yes), 1) << yes;
  for (const char* no : {"No", "false", "", "0"}) EXPECT_EQ(bool2Char(no), 0) << no;
  EXPECT_STREQ(bool2String(7), "YES");
  EXPECT_STREQ(bool2String(0), "NO");
  char text[] = "mixed Case-1_z";
  EXPECT_STREQ(strtoupper(text), "MIXED CASE-1_Z");

  sockaddr_in a{};
  EXPECT_EQ(init_sockaddr(&a, "192.0.2.7", htons(443)), 1);
  EXPECT_EQ(a.sin_family, AF_INET);
  EXPECT_EQ(a.sin_port, htons(443));
  EXPECT_EQ(ntohl(a.sin_addr.s_addr), 0xC0000207u);
  EXPECT_EQ(init_sockaddr(&a, "not.an.address", 1), 0);

  std::string dump = testing_support::capture_stdout([] { displayCharacters("a b\tc\r\nnext\nx"); });
  const std::string rule(39, '=');
  EXPECT_EQ(dump, rule + "\n001:0000|a\\sb\\tc\\r\\n\n002:0007|next\\n\n003:0012|x\nEOF\n"
                         "STRING LENGTH: 13\n" + rule + "\n");
}

}  // namespace
