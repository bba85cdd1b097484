// Registration with the remote-support service: the two documents compared
// whole (the random identifiers and the time taken from the sent document),
// the curl argument list, every branch of the answer and of the curl exit
// maps, the password's encryption under the service key, and the state the
// two operations leave in /etc/ers.conf.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <openssl/des.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testbed/mvcfg_stand_in.hpp"
#include "tests/network/network_fixture.hpp"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace {

using network_test::has;
using network_test::with;
using Argv = std::vector<std::string>;

// The starting state is unregistered, but several values are set on purpose to something a
// registration or its removal has to change: the old test error, port 7906 and maintenance mode 1.
// Tests of refused calls compare the whole file with this text to show that nothing was written.
const char* const kErsConf =
    "ersEnabled=0\nersOptin=0\nersMode=0\nersInterval=30\nersToken=\nersGdid=\n"
    "ersLastSuccessReg=0\nersLastSuccessUnreg=0\nersNextScheduledDataCollection=0\n"
    "ersLastTestAlertErrorStr=old failure\nprsHostname=\nprsPort=7906\n"
    "ersProxyUrl=\nersProxyPort=8080\nersProxyUsername=\nersProxyPassword=\n"
    "ersMaintenanceMode=1\nersMaintenanceInterval=600\nersLockDirect=0\n"
    "ersSolutionOverrideStatus=0\nersOnlineIdoraName=None\nersServiceEvents=\n"
    "ersOtherServiceEvents=\n";

// Eight characters, the length of a DES key; the setting is refused when it is shorter.
constexpr char kKey[] = "k3yF1xed";
// SetUp stores the namespace with a slash at its end, while the documents continue this form with
// "/it/sa/reg/", so one slash must appear at the joint.
constexpr char kNs[] = "http://ns.example.com/ers";
constexpr char kGdid[] = "0b1e2d3c-0000-4000-8000-000000000001";
constexpr char kDirectUrl[] =
    "https://remote-support.example.com/DCRegistration/DCRegistrationService.svc";
constexpr char kNotProcessed[] =
    "Unregistration request was not processed successfully by the Velmor Remote Support receiver.  "
    "Remote Support has been disabled locally. No service events or data collections will be sent "
    "until this device has been re-registered.";
constexpr int kDocIndex = 23;  // "@file" of --data in the argument list

// Gives the text between the first opening mark and the next closing one. Without the opening mark
// the result is empty; without the closing one the count becomes huge and substr stops at the end
// of the text.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  size_t at = text.find(open);
  if (at == std::string::npos) return {};
  at += open.size();
  return text.substr(at, text.find(close, at) - at);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, as an empty one is found at every
  // position and the loop would not end.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// An answer of the service; relates "" echoes the request's MessageID.
std::string service_answer(const std::string& result, const std::string& relates = "") {
  return "<s:Envelope><s:Header><a:RelatesTo>urn:uuid:" +
         (relates.empty() ? std::string("{{MessageID}}") : relates) +
         "</a:RelatesTo></s:Header><s:Body>" + result + "</s:Body></s:Envelope>\n";
}
std::string registered_answer(const std::string& relates = "") {
  // The token differs from the TOKEN-0001 that registered_direct stores, so a test can tell a new
  // registration from the earlier state.
  return service_answer(std::string("<RegisterDeviceResult><Status>Success</Status><RegistrationToken>"
                                    "TOKEN-ABC</RegistrationToken><Gdid>") +
                            kGdid + "</Gdid></RegisterDeviceResult>",
                        relates);
}
std::string refused(const char* status, const char* code, const char* message) {
  // Status, error code and message stand side by side in the body, without a result element around
  // them.
  return service_answer(std::string("<Status>") + status + "</Status><ErrorCode>" + code +
                "</ErrorCode><Message>" + message + "</Message>");
}

// The identifier block both documents carry; its values escaped twice, as
// it is a document carried as text in this one.
std::string identifiers() {
  // The marks of the inner document are escaped once, and its values have been escaped before
  // that. The ampersand in the name Rack&<B> thus becomes &amp; and then &amp;amp; in the sent
  // text. {TS} holds the place of the time, which normalized puts there in the sent document too.
  return "<identifiers>\n&lt;DeviceIdentifiers&gt;\n"
         "&lt;Section name=\"SYSTEM_IDENTIFIERS\"&gt;\n"
         "&lt;Property name=\"CollectorType\" value=\"Krel Embedded Remote Support\"/&gt;\n"
         "&lt;Property name=\"CollectorVersion\" value=\"3.07 B0042\"/&gt;\n"
         "&lt;Property name=\"TimestampGenerated\" value=\"{TS}\"/&gt;\n"
         "&lt;Property name=\"HardwareSerialNumber\" value=\"ZR0001\"/&gt;\n"
         "&lt;Property name=\"HardwareProductNumber\" value=\"PN-0001\"/&gt;\n"
         "&lt;Property name=\"HardwareModel\" value=\"Model 4-2\"/&gt;\n"
         "&lt;Property name=\"Manufacturer\" value=\"Lab Works\"/&gt;\n"
         "&lt;Property name=\"ProductSerialNumber\" value=\"ZR0001\"/&gt;\n"
         "&lt;Property name=\"ProductNumber\" value=\"PN-0001\"/&gt;\n"
         "&lt;Property name=\"ProductModel\" value=\"Model 4-2\"/&gt;\n"
         "&lt;Property name=\"EnclosureName\" "
         "value=\"Rack&amp;amp;&amp;lt;B&amp;gt;\"/&gt;\n"
         "&lt;/Section&gt;\n"
         "&lt;Section name=\"NETWORK_INTERFACE_IDENTIFIERS\"&gt;\n"
         "&lt;Property name=\"InterfaceAddress\" value=\"192.0.2.20\"/&gt;\n"
         "&lt;Property name=\"InterfaceMacAddress\" value=\"02:00:00:00:00:01\"/&gt;\n"
         "&lt;/Section&gt;\n&lt;/DeviceIdentifiers&gt;\n</identifiers>\n";
}

std::string envelope(const std::string& action, const std::string& auth, const std::string& to,
                     const std::string& body) {
  // The authentication header sits between the action and the message identifier; a registration
  // passes an empty text there, as it has no token yet.
  return std::string(
             "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
             "xmlns:a=\"http://www.w3.org/2005/08/addressing\">\n<s:Header>\n"
             "<a:Action s:mustUnderstand=\"1\">") +
         kNs + "/it/sa/reg/Registration/" + action + "</a:Action>\n" + auth +
         "<a:MessageID>urn:uuid:{ID}</a:MessageID>\n<a:ReplyTo>\n"
         "<a:Address>http://www.w3.org/2005/08/addressing/anonymous</a:Address>\n</a:ReplyTo>\n"
         "<a:To s:mustUnderstand=\"1\">" + to + "</a:To>\n</s:Header>\n"
         "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n" + body + "</s:Body>\n</s:Envelope>\n";
}

std::string registration(const std::string& to, const std::string& user,
                         const std::string& password, const std::string& locale) {
  // The password argument brings its own opening tag, because in FIPS mode that tag carries an
  // attribute; the closing tag is added here. The opt-in is fixed at 1, so this text fits calls
  // that pass 1 for it.
  return envelope("RegisterDevice", "", to,
                  std::string("<RegisterDevice xmlns=\"") + kNs + "/it/sa/reg/\">\n" + identifiers() +
                      "<userId>" + user + "</userId>\n" + password + "</password>\n<locale>" +
                      locale + "</locale>\n<optIn>1</optIn>\n</RegisterDevice>\n");
}

// The sent document with its random parts and its time named as the
// expected text names them; the parts taken are checked for their form.
std::string normalized(const std::string& sent) {
  std::string id = between(sent, "<a:MessageID>urn:uuid:", "</a:MessageID>");
  // The form checked is that of a random UUID: version digit 4 at the start of the third group,
  // and 8, 9, a or b at the start of the fourth.
  EXPECT_TRUE(std::regex_match(
      id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  std::string ts = between(sent, "TimestampGenerated\" value=\"", "\"");
  EXPECT_TRUE(std::regex_match(ts, std::regex("[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} GMT")))
      << ts;
  // The identifier and the time are replaced together with the text around them, so that the same
  // characters elsewhere in the document would stay and show up as a difference.
  return replaced(replaced(sent, "urn:uuid:" + id + "<", "urn:uuid:{ID}<"), "value=\"" + ts + "\"",
                  "value=\"{TS}\"");
}

// Decryption, only to check what the library sent: libcrypto is loaded
// with the library already.
std::string des_decrypt(const std::string& key, const std::string& base64) {
  using Decode = int (*)(unsigned char*, const unsigned char*, int);
  using SetKey = void (*)(DES_cblock*, DES_key_schedule*);
  using Ecb = void (*)(const_DES_cblock*, DES_cblock*, DES_key_schedule*, int);
  auto decode = reinterpret_cast<Decode>(dlsym(RTLD_DEFAULT, "EVP_DecodeBlock"));
  auto set_key = reinterpret_cast<SetKey>(dlsym(RTLD_DEFAULT, "DES_set_key_unchecked"));
  auto ecb = reinterpret_cast<Ecb>(dlsym(RTLD_DEFAULT, "DES_ecb_encrypt"));
  // A failure is returned as a text, which then fails the caller's comparison and names the reason
  // in the test output.
  if (!decode || !set_key || !ecb) return "no libcrypto";
  std::string flat;
  // The library breaks its base64 after 64 characters; the breaks are taken out so that the length
  // passed on counts base64 characters alone.
  for (char c : base64)
    if (c != '\n') flat += c;
  std::vector<unsigned char> bytes(flat.size() + 4);
  int n = decode(bytes.data(), reinterpret_cast<const unsigned char*>(flat.data()),
                 static_cast<int>(flat.size()));
  if (n < 0) return "bad base64";
  // EVP_DecodeBlock counts the padding as decoded bytes. Eight bytes are encoded as 12 characters
  // with one equals sign, the call returns 9, and taking off the sign gives 8.
  n -= static_cast<int>(std::count(flat.begin(), flat.end(), '='));
  DES_cblock k;
  std::memcpy(k, key.data(), 8);
  DES_key_schedule schedule;
  set_key(&k, &schedule);  // DES ignores the parity bits
  std::string out;
  // In ECB mode each block of eight bytes is decrypted by itself; a remainder shorter than a block
  // would be left out of the result.
  for (int at = 0; at + 8 <= n; at += 8) {
    DES_cblock in, plain;
    std::memcpy(in, bytes.data() + at, 8);
    ecb(&in, &plain, &schedule, DES_DECRYPT);
    out.append(reinterpret_cast<char*>(plain), 8);
  }
  return out;
}

struct Registration : network_test::NetworkTest {
  void SetUp() override {
    // The root and the daemon come from the base class, so its SetUp has to run before files and
    // answers are placed in them.
    NetworkTest::SetUp();
    setenv("TZ", "UTC", 1);
    for (const char* p : {"/usr/sbin/flashput", "/usr/sbin/cron", "/usr/sbin/data_collection"})
      root.stand_in(p);
    testbed::install_tool_stand_in(root, "/usr/sbin/curl");
    root.write("/etc/ers.conf", kErsConf, 0600);
    service_conf(std::string("ersServiceKey=") + kKey + "\nersNamespace=" + kNs + "/\n");
    // Version bytes 3 and 7 with this build text are what the documents show as "3.07 B0042"; the
    // second number is printed with two digits.
    ModuleInfoRecord info{};
    info.fwVersion[2] = 3;
    info.fwVersion[3] = 7;
    std::strcpy(info.build, "B0042");
    answer("/dev/enc_req", 100, tests::bytes_of(info));
    EnclosureInfoRecord enc{};
    std::strcpy(enc.serialNumber, "ZR0001");
    std::strcpy(enc.partNumber, "PN-0001");
    std::strcpy(enc.name, "Model 4-2");
    std::strcpy(enc.manufacturer, "Lab Works");
    enc.moduleBays = 2;
    answer("/dev/enc_req", 2, tests::bytes_of(enc));
    // The name holds characters that XML reserves, so every document built in these tests goes
    // through the double escaping.
    root.write("/etc/wrexconf", "baudRate=9600\nenclosureName=Rack&<B>\n");
    make_link("eth1", "02:00:00:00:00:01");
  }
  void service_conf(const std::string& text, mode_t mode = 0600) {
    root.write("/etc/ers_service.conf", text, mode);
    // Sets the mode whatever the umask or an earlier file under the same name would have left,
    // since a test depends on the file being readable by others.
    chmod(root.path("/etc/ers_service.conf").c_str(), mode);
  }
  void ers(const std::string& key, const std::string& value) {
    // Changes one key and keeps the rest, so that the file can be brought back to exactly kErsConf
    // by setting the old value again.
    root.write("/etc/ers.conf", with(root.read("/etc/ers.conf"), key, value), 0600);
  }
  std::string value(const std::string& key) {
    // The value is read with the library's own lookup, from a buffer cleared beforehand so that no
    // earlier text can remain in it.
    char buffer[2100] = {};
    ers_find_tag_in_file("/etc/ers.conf", key.c_str(), buffer, sizeof buffer);
    return buffer;
  }
  void registered_direct() {
    // Writes the state of a registered device straight into the file, which lets a test begin
    // there without a curl run that would shift the run numbers.
    ers("ersEnabled", "1");
    ers("ersMode", "1");
    ers("ersToken", "TOKEN-0001");
    ers("ersGdid", kGdid);
  }
  void serve(int seq, const std::string& document, int curl_exit = 0) {
    // The number is that of the curl run in this test, starting at 1. A test that serves several
    // answers has to count every run, also one that failed.
    testbed::script_run(root, "curl", seq, "", curl_exit);
    testbed::script_http(root, "curl", seq, {document});
  }
  std::string sent(int seq) {
    // An empty text stands for a run that did not happen or had no document; normalized then
    // reports it through its checks of the form.
    auto file = testbed::seen_file(root, "curl", seq, kDocIndex);
    return file ? file->content : std::string();
  }
  int enable_direct(const char* user = "ops&lab@example.com", const char* password = "Pass-word-0123-x") {
    // The default password has 16 characters, two full DES blocks, which forces a whole block of
    // padding. The locale is passed with its character set, and the document is expected to carry
    // just "en_US".
    ErsReply reply;
    return enable_ers(1, user, password, nullptr, 0, 1, "en_US.UTF-8", &reply);
  }
  // The scratch files of every post are gone.
  void expect_no_scratch() {
    for (const auto& e : std::filesystem::directory_iterator(root.path("/ramdisk"))) {
      // Scratch files are known by their names, which start with "ers" and contain "Temp", such as
      // ersHttpTemp with its six random characters.
      std::string name = e.path().filename().string();
      EXPECT_FALSE(name.rfind("ers", 0) == 0 && name.find("Temp") != std::string::npos) << name;
    }
  }
};

TEST_F(Registration, DirectRegistrationThroughProxy) {
  // The user name holds a quote and a backslash, and the password is stored in single quotes; both
  // have to be converted before curl can read them.
  ers("ersProxyUrl", "http://proxy.example.com");
  ers("ersProxyPort", "3128");
  ers("ersProxyUsername", "lab\"o\\ps");
  ers("ersProxyPassword", "'pa ss'");
  serve(1, registered_answer());
  time_t before = time(nullptr);
  ASSERT_EQ(enable_direct(), 0);

  auto calls = root.calls("curl");
  ASSERT_EQ(calls.size(), 1u);
  Argv argv = calls[0].argv;
  ASSERT_EQ(argv.size(), 33u);
  const std::string ramdisk = root.path("/ramdisk/");
  // Four arguments end in six random characters. The fixed part and the length are checked first,
  // then the ending is replaced so that the whole list can be compared at once.
  for (auto [at, name] : std::vector<std::pair<size_t, std::string>>{
           {19, ramdisk + "ersRetHeaderTemp"}, {21, ramdisk + "ersResultsTemp"},
           {23, "@" + ramdisk + "ersHttpTemp"}, {30, ramdisk + "ersCurlConfigTemp"}}) {
    EXPECT_EQ(argv[at].substr(0, name.size()), name);
    EXPECT_EQ(argv[at].size(), name.size() + 6);
    argv[at] = name + "XXXXXX";
  }
  EXPECT_EQ(argv, (Argv{"/usr/sbin/curl", "--max-time", "45", "--connect-timeout", "10", "--retry", "3",
                        "--retry-delay", "2", "--retry-max-time", "50", "--fail", "--verbose", "--header",
                        "Content-Type: application/soap+xml", "--globoff", "--write-out",
                        "KREL_TAG_HTTP_RESPONSE_CODE=%{http_code}\nKREL_TAG_HTTP_CONNECT_CODE=%{http_connect}\n",
                        "--dump-header", ramdisk + "ersRetHeaderTempXXXXXX", "--output",
                        ramdisk + "ersResultsTempXXXXXX", "--data", "@" + ramdisk + "ersHttpTempXXXXXX",
                        "--cacert", root.path("/usr/share/ersCert.pem"), "--proxy",
                        "http://proxy.example.com:3128", "--proxy-basic", "--config",
                        ramdisk + "ersCurlConfigTempXXXXXX", "--proxytunnel", kDirectUrl}));
  // The proxy credentials only in a private file, quoted as curl reads them.
  auto config = testbed::seen_file(root, "curl", 1, 30);
  ASSERT_TRUE(config);
  // The quote and the backslash of the name are each preceded by a backslash, while the single
  // quotes around the stored password are gone.
  EXPECT_EQ(config->content, "proxy-user = \"lab\\\"o\\\\ps:pa ss\"\n");
  EXPECT_EQ(config->mode, 0600u);
  EXPECT_EQ(testbed::seen_file(root, "curl", 1, kDocIndex)->mode, 0600u);
  expect_no_scratch();

  // The document whole; the password DES under the service key, padded
  // with eight bytes: seven random ones and the count.
  std::string doc = normalized(sent(1));
  std::string pw = between(doc, "<password>", "</password>");
  // 24 bytes make 32 base64 characters without an equals sign, and that stays below the 64 at
  // which a line would break.
  EXPECT_EQ(pw.size(), 32u);  // 24 bytes, one line
  EXPECT_EQ(doc, registration(kDirectUrl, "ops&amp;lab@example.com", "<password>" + pw, "en_US"));
  std::string plain = des_decrypt(kKey, pw);
  ASSERT_EQ(plain.size(), 24u);
  EXPECT_EQ(plain.substr(0, 16), "Pass-word-0123-x");
  // The last byte gives the number of padding bytes: 16 of password, seven random ones and this
  // count make 24.
  EXPECT_EQ(plain[23], 8);

  // The stored registration, committed and announced.
  EXPECT_EQ(value("ersEnabled"), "1");
  EXPECT_EQ(value("ersMode"), "1");
  EXPECT_EQ(value("ersOptin"), "1");
  EXPECT_EQ(value("ersToken"), "TOKEN-ABC");
  EXPECT_EQ(value("ersGdid"), kGdid);
  // The direct mode has no hosting server, so the port 7906 of the starting file is replaced by 0.
  EXPECT_EQ(value("prsPort"), "0");
  EXPECT_EQ(value("ersLastTestAlertErrorStr"), "");
  EXPECT_EQ(value("ersOnlineIdoraName"), "ops&lab@example.com");
  long reg = std::atol(value("ersLastSuccessReg").c_str());
  EXPECT_GE(reg, before);
  // The next collection is counted from the registration time cut to the full minute, plus the 30
  // days of ersInterval. A registration at 1000000 is cut to 999960, and 2592000 seconds are added
  // to it.
  EXPECT_EQ(std::atol(value("ersNextScheduledDataCollection").c_str()), reg - reg % 60 + 30 * 86400);
  EXPECT_EQ(events_of(4168).size(), 1u);
  auto lines = logged();
  EXPECT_TRUE(has(lines, "Remote Support is enabled by user at the Pelora Display"));
  EXPECT_TRUE(has(lines, "Performing data collection operation on successful registration operation"));
  // The collection is started in the background, so the test waits for its call to appear.
  EXPECT_EQ(wait_calls("data_collection", 1).size(), 1u);
  EXPECT_EQ(root.calls("cron").size(), 1u);
}

TEST_F(Registration, FipsModeSendsThePasswordMarkedClear) {
  // The neighbouring fips_debug line says no, so a search that settled for any line beginning with
  // "fips_" could be misled by it.
  root.write("/etc/ssl/openssl.cnf", "# openssl\nfips_mode = yes\nfips_debug = no\n");
  serve(1, registered_answer());
  ASSERT_EQ(enable_direct("ops", "a<b&\"c'"), 0);
  // The password travels readable apart from the XML escaping of its five reserved characters, and
  // the attribute tells the receiver that it is not encrypted.
  EXPECT_EQ(normalized(sent(1)),
            registration(kDirectUrl, "ops", "<password pwct=\"true\">a&lt;b&amp;&quot;c&apos;", "en_US"));
  // The proxy arguments come after the document's place in the list, so kDocIndex holds with a
  // proxy and without one; the 33 arguments of the proxy case shrink to 27.
  EXPECT_EQ(root.calls("curl")[0].argv.size(), 27u);  // no proxy
}

TEST_F(Registration, HostingServerMode) {
  // The hosting server is reached under another path than the direct service. An IPv6 address is
  // put in square brackets, as its colons could otherwise not be told from the one before the
  // port.
  const std::string path = "/DeviceRegistration/DeviceRegistration.svc";
  struct {
    const char* host;
    bool ca;
    std::string url;
  } cases[] = {
      {"prs.example.com", false, "https://prs.example.com:7906" + path},
      {"2001:db8::7", true, "https://[2001:db8::7]:7906" + path},
  };
  int seq = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    // Each case starts unregistered; the mode stored by the case before would otherwise still be
    // in the file.
    root.write("/etc/ers.conf", kErsConf, 0600);
    if (c.ca) {
      root.write("/ramdisk/CA-ers/site.crt", "certificate");
      root.write("/ramdisk/CA-bundle.ers.pem", "bundle");
    }
    serve(++seq, registered_answer());
    ErsReply reply;
    ASSERT_EQ(enable_ers(2, "ignored", "ignored-too", c.host, 7906, 1, "de_DE", &reply), 0);
    Argv argv = root.calls("curl").back().argv;
    Argv want = {c.url};
    // Without an installed certificate curl's own CA store judges the server.
    if (c.ca) want.insert(want.begin(), {"--cacert", root.path("/ramdisk/CA-bundle.ers.pem")});
    // The first 24 arguments are the same as in direct mode; behind them come the certificate
    // bundle, when one is installed, and the address.
    EXPECT_EQ(Argv(argv.begin() + 24, argv.end()), want);
    // The To header names the remote-support service and not the hosting server that receives the
    // post. The user, the password and the locale passed in are left empty in the document.
    EXPECT_EQ(normalized(sent(seq)),
              registration("https://remote-support.example.com" + path, "", "<password>", ""));
    EXPECT_EQ(value("ersMode"), "2");
    EXPECT_EQ(value("prsHostname"), c.host);
    EXPECT_EQ(value("prsPort"), "7906");
    // In this mode no collection is scheduled and none is started, unlike after a direct
    // registration.
    EXPECT_EQ(value("ersNextScheduledDataCollection"), "0");
  }
  EXPECT_TRUE(root.calls("data_collection").empty());
}

TEST_F(Registration, RefusedBeforeAnyPost) {
  // One character more than a 128-byte field with its terminator could take.
  const std::string long_password(128, 'p');
  struct {
    const char* what;
    int32_t mode;
    const char *user, *password, *host;
    uint16_t port;
    int want;
  } cases[] = {
      {"user id equal to the password", 1, "same-text", "same-text", nullptr, 0, 0xCCD79},
      {"empty user id", 1, "", "secret", nullptr, 0, 0xCCD79},
      {"password of 128", 1, "ops", long_password.c_str(), nullptr, 0, 0xCCD79},
      {"no password", 1, "ops", nullptr, nullptr, 0, 0xCCD79},
      {"bad host", 2, nullptr, nullptr, "bad host", 7906, 0xCCC18},
      {"port 0", 2, nullptr, nullptr, "prs.example.com", 0, -1},
      {"unknown mode", 3, "ops", "secret", nullptr, 0, -1},
  };
  for (const auto& c : cases) {
    ErsReply reply;
    EXPECT_EQ(enable_ers(c.mode, c.user, c.password, c.host, c.port, 0, "en_US", &reply), c.want) << c.what;
  }
  // Each obstacle is removed before the next is set, so that every code can be traced to one cause
  // and the file ends up as it began.
  ers("ersLockDirect", "1");
  EXPECT_EQ(enable_direct(), 0xCCDA7);
  ers("ersLockDirect", "0");
  ers("ersSolutionOverrideStatus", "1");
  EXPECT_EQ(enable_direct(), 0xCCDFE);
  ers("ersSolutionOverrideStatus", "0");
  ers("ersMode", "2");
  EXPECT_EQ(enable_direct(), 0xCCD7A);
  ers("ersMode", "0");
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] {
              ErsReply reply;
              // The child cannot report through the test's own checks, so it turns the comparison
              // into 0 or 1 for the parent.
              return enable_ers(1, "ops", "secret", nullptr, 0, 0, "en_US", &reply) == 0xCCC08 ? 0 : 1;
            }),
            0);

  // The service key is the system's setting, root's alone: without it, or
  // when others may read it, nothing is encrypted and nothing sent.
  for (auto [text, mode] : std::vector<std::pair<std::string, mode_t>>{
           {"ersNamespace=http://ns.example.com\n", 0600},
           {std::string("ersServiceKey=") + kKey + "\n", 0644},
           {"ersServiceKey=short\n", 0600}}) {
    service_conf(text, mode);
    // All three files end in the same result: one without a key, one that others may read, and one
    // whose key has five characters instead of eight.
    EXPECT_EQ(enable_direct(), -1) << text;
    EXPECT_TRUE(has(logged(), "Internal error: Failed to encrypt the credentials")) << text;
  }
  EXPECT_TRUE(root.calls("curl").empty());
  // Equal to the last character, which shows that no refused call wrote to the file before it gave
  // up.
  EXPECT_EQ(root.read("/etc/ers.conf"), std::string(kErsConf));
}

// Every branch of the answer: its code, and nothing stored.
TEST_F(Registration, AnswerBranches) {
  // The codes of the 200s and 700s run in step with the service's numbers: 200 is 0xCCDBF, so 211
  // is 11 higher at 0xCCDCA and 225 is 0xCCDD8; 700 is 0xCCE02 and 713 is 0xCCE0F. Each range is
  // tried at its ends. A carriage return and a line feed in a message become one blank each, hence
  // the two blanks in the logged text.
  struct {
    const char* what;
    std::string document;
    int want;
    const char* line;  // logged
  } cases[] = {
      {"foreign message id", registered_answer("0f0f0f0f-0000-4000-8000-000000000000"), 0xCCD7C, nullptr},
      {"no relates-to", "<Status>Success</Status>", -1, "Could not find Remote Support <uuid> Tag"},
      {"unknown status", service_answer("<Status>Pending</Status>"), -1, nullptr},
      {"success without token", service_answer("<Status>Success</Status><Gdid>x</Gdid>"), -1, nullptr},
      {"sender error without message", service_answer("<Status>SenderError</Status><ErrorCode>211</ErrorCode>"),
       -1, nullptr},
      {"invalid credentials", refused("SenderError", "211", "Bad\r\ncredentials"), 0xCCDCA,
       "Bad  credentials\n"},
      {"retry later", refused("ReceiverError", "101", "Busy"), 0xCCDBD, "Busy\n"},
      {"unknown code", refused("ReceiverError", "999", "Odd"), 0xCCDD9, "Odd (error code: 999)\n"},
      {"first of the 200s", refused("SenderError", "200", "a"), 0xCCDBF, nullptr},
      {"last of the 200s", refused("SenderError", "225", "a"), 0xCCDD8, nullptr},
      {"first of the 700s", refused("SenderError", "700", "a"), 0xCCE02, nullptr},
      {"last of the 700s", refused("SenderError", "713", "a"), 0xCCE0F, nullptr},
      {"prefixed names do not match", service_answer("<r:Status>Success</r:Status>"), -1, nullptr},
  };
  int seq = 0;
  for (const auto& c : cases) {
    // None of the calls registers the device, so each one posts again and the run number rises by
    // one for every case.
    serve(++seq, c.document);
    EXPECT_EQ(enable_direct(), c.want) << c.what;
    auto lines = logged();
    if (c.line) {
      EXPECT_TRUE(has(lines, c.line)) << c.what;
    }
  }
  // Checked once after all cases: a single stored token or changed error text among them would
  // show here.
  EXPECT_EQ(root.read("/etc/ers.conf"), std::string(kErsConf));
  EXPECT_TRUE(events_of(4168).empty());
  expect_no_scratch();
}

// The curl exit map row by row in both modes.
TEST_F(Registration, CurlExitMap) {
  // The columns differ for exits 6 and 7, where curl could not resolve the host or connect: the
  // code then tells the hosting server from the direct service. The last row, 3, is an exit
  // without an entry of its own and gets the general code of its mode.
  struct {
    uint32_t exit;
    int prs, direct;
  } rows[] = {{1, 0xCCE10, 0xCCE10},  {4, 0xCCE10, 0xCCE10},  {5, 0xCCE11, 0xCCE11},
              {6, 0xCCD80, 0xCCDDA},  {7, 0xCCE12, 0xCCE13},  {22, 0xCCE10, 0xCCE10},
              {35, 0xCCE10, 0xCCE10}, {28, 0xCCD81, 0xCCD81}, {55, 0xCCD81, 0xCCD81},
              {51, 0xCCE14, 0xCCE14}, {58, 0xCCE14, 0xCCE14}, {60, 0xCCE14, 0xCCE14},
              {52, 0xCCE31, 0xCCE31}, {56, 0xCCE32, 0xCCE32}, {3, 0xCCD7F, 0xCCD70}};
  ErsSettings s;
  ASSERT_EQ(get_ers_settings(&s), 0);
  // The host name is put into the structure alone, not into the file; the function works on the
  // settings it is handed.
  std::strcpy(s.prsHostname, "prs.example.com");
  int seq = 0;
  for (uint8_t mode : {2, 1}) {
    // The mode is a four-byte big-endian number, so its value sits in the last byte.
    s.ersMode[3] = mode;
    for (const auto& r : rows) {
      testbed::script_run(root, "curl", ++seq, "", static_cast<int>(r.exit));
      ErsReply reply;
      // 99 is no exit in the table, so a result that was never written cannot pass for a correct
      // one.
      uint32_t exit = 99, http = 99;
      int want = mode == 2 ? r.prs : r.direct;
      EXPECT_EQ(send_ers_http_message(&s, "<doc/>", "P", nullptr, &reply, "RegisterDeviceResult", "id",
                                      &exit, &http),
                want)
          << r.exit << " in mode " << int{mode};
      EXPECT_EQ(exit, r.exit);
      EXPECT_EQ(is_curl_error(want), 1);
      // Takes the lines of this run out of the log so that they do not pile up over the thirty
      // runs.
      logged();
    }
  }
  s.ersMode[3] = 0;
  ErsReply reply;
  uint32_t exit, http;
  // Mode 0 means unregistered, and the call is refused with the code that disable_ers gives for a
  // device that is not registered.
  EXPECT_EQ(send_ers_http_message(&s, "<doc/>", "P", nullptr, &reply, "x", "id", &exit, &http), 0xCCD74);
  expect_no_scratch();
}

TEST_F(Registration, FailuresAreLoggedWithCurlsOutput) {
  serve(1, "", 22);
  // This and the next line replace parts of what serve has set for run 1: the reply's status
  // becomes 500, and the run gets error output for the library to log.
  testbed::script_http(root, "curl", 1, {"", "HTTP/1.1 500 Internal\r\n\r\n", 500, 0});
  testbed::script_run(root, "curl", 1, "", 22,
                      "> POST /x HTTP/1.1\n> Proxy-Authorization: Basic c2VjcmV0\n< HTTP/1.1 500\n");
  EXPECT_EQ(enable_direct(), 0xCCE10);
  auto lines = logged();
  EXPECT_TRUE(has(lines, "Protocol error occurred while communicating with the Velmor Pelora Remote "
                         "Support receiver.(HTTP error code 500 was returned.)"));
  EXPECT_TRUE(has(lines, "****************Start of Remote Support log*********************"));
  EXPECT_TRUE(has(lines, "KREL_TAG_HTTP_RESPONSE_CODE=500"));
  EXPECT_TRUE(has(lines, "> POST /x HTTP/1.1"));
  EXPECT_TRUE(has(lines, "curl error code = 22"));
  EXPECT_TRUE(has(lines, "****************End of Remote Support log***********************"));
  // The lines of curl's output around it are logged, but the one with the proxy credentials must
  // not reach the system log in any form.
  for (const auto& l : lines) EXPECT_EQ(l.find("Basic c2VjcmV0"), std::string::npos) << l;

  // Four calls give three lines, because a code of 0 logs nothing. A known exit adds its reason in
  // brackets, an unknown one its number, and exit 5 logs the plain text of its error code.
  ErsReply reply{};
  ers_log_curl_and_interpret_error(0xCCE14, 60, 0, &reply);
  ers_log_curl_and_interpret_error(0xCCE11, 5, 0, &reply);
  ers_log_curl_and_interpret_error(0xCCD70, 3, 0, &reply);
  ers_log_curl_and_interpret_error(0, 3, 0, &reply);
  EXPECT_EQ(logged(), (std::vector<std::string>{
                          "Velmor Remote Support receiver protocol error.(Failed to authenticate remote "
                          "certificate with known CA certificates.)",
                          interpretError(0xCCE11),
                          "Transmission to or from the Velmor Pelora Remote Support receiver was "
                          "unsuccessful.(Unexpected error 3 occurred.)"}));
}

TEST_F(Registration, Unregistration) {
  registered_direct();
  serve(1, service_answer("<UnregisterDeviceResult><Status>Success</Status></UnregisterDeviceResult>"));
  ErsReply reply;
  ASSERT_EQ(disable_ers(&reply), 0);
  // The header carries the identifier and token stored at registration, so the document has to be
  // built before the reset empties them.
  std::string auth = std::string("<h:AuthenticationHeader xmlns:h=\"") + kNs + "/it/sa/reg/\">\n<h:Gdid>" +
                     kGdid + "</h:Gdid>\n<h:RegistrationToken>TOKEN-0001</h:RegistrationToken>\n"
                     "</h:AuthenticationHeader>\n";
  EXPECT_EQ(normalized(sent(1)),
            envelope("UnregisterDevice", auth, kDirectUrl,
                     std::string("<UnregisterDeviceRequest xmlns=\"") + kNs + "/it/sa/reg/\">\n" +
                         identifiers() + "</UnregisterDeviceRequest>\n"));
  EXPECT_EQ(value("ersEnabled"), "0");
  EXPECT_EQ(value("ersMode"), "0");
  EXPECT_EQ(value("ersToken"), "");
  EXPECT_EQ(value("ersMaintenanceMode"), "0");
  EXPECT_EQ(value("ersMaintenanceInterval"), "0");
  EXPECT_TRUE(has(logged(), "Remote Support is disabled by user at the Pelora Display"));

  // Unreachable or refusing service: the state is reset all the same.
  registered_direct();
  // Exit 7 would be 0xCCE13 in a registration; here every failure of the service is reported as
  // 0xCCDBE, and the log says that the device was disabled locally.
  testbed::script_run(root, "curl", 2, "", 7);
  EXPECT_EQ(disable_ers(&reply), 0xCCDBE);
  EXPECT_EQ(value("ersEnabled"), "0");
  EXPECT_TRUE(has(logged(), kNotProcessed));
  registered_direct();
  serve(3, refused("SenderError", "224", "Not registered"));
  EXPECT_EQ(disable_ers(&reply), 0xCCDBE);
  EXPECT_EQ(value("ersMode"), "0");

  // Not registered: nothing to post.
  EXPECT_EQ(disable_ers(&reply), 0xCCD74);
  EXPECT_EQ(root.calls("curl").size(), 3u);
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1, [] {
              ErsReply r;
              return disable_ers(&r) == 0xCCC08 ? 0 : 1;
            }),
            0);
}

// A document that cannot be built is a failure, though the local state is
// reset: the service was never told.
TEST_F(Registration, DocumentsThatCannotBeBuilt) {
  registered_direct();
  // Both documents contain the firmware version from this record, so neither can be built without
  // it.
  fail("/dev/enc_req", 100);  // the module's information record
  ErsReply reply;
  EXPECT_EQ(disable_ers(&reply), 0xCCDBE);
  EXPECT_EQ(value("ersEnabled"), "0");
  auto lines = logged();
  EXPECT_TRUE(has(lines, "Internal error: Failed to get Remote Support Un-registration xml data"));
  EXPECT_TRUE(has(lines, kNotProcessed));

  // Registration has a code of its own for this failure. It can be tried here because the call
  // above has left the device unregistered.
  EXPECT_EQ(enable_direct(), 0xCCD6D);
  EXPECT_TRUE(has(logged(), "Internal error: Failed to get Remote Support registration xml data"));
  EXPECT_TRUE(root.calls("curl").empty());
  expect_no_scratch();
}

TEST_F(Registration, TextHelpers) {
  char buffer[8];
  // The result is the number of characters stored: seven of the eleven fit in eight bytes beside
  // the terminator.
  EXPECT_EQ(get_xml_element("<a>12345678901</a>", "a", buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "1234567");
  EXPECT_EQ(get_xml_element("<a>x</b>", "a", buffer, sizeof buffer), 0);
  // An element that is not found gives 0 as the result and the text "0" in the buffer, not an
  // empty text, so a caller has to look at the result.
  EXPECT_STREQ(buffer, "0");
  // The tag name must match in full, prefix included.
  EXPECT_EQ(get_xml_element("<p:a>x</p:a>", "a", buffer, sizeof buffer), 0);

  struct {
    const char *text, *prefix;
    int want;
  } urls[] = {{"", "https://", 0},
              {"HTTPS://ers.example.com/x", "https://", 0},
              {"https://192.0.2.1", "https://", 0},
              {"https://[2001:db8::1]/x", "https://", 0},
              {"http://ers.example.com", "https://", 0xCCCA2},
              {"https://bad host", "https://", 0xCCC18},
              {"ers.example.com", nullptr, 0}};
  // The prefix is compared without regard to case, an empty text is accepted, and a null prefix
  // lifts the demand for one.
  for (const auto& u : urls) EXPECT_EQ(is_ers_url(u.text, u.prefix), u.want) << u.text;
  EXPECT_EQ(is_ers_url(nullptr, nullptr), -1);

  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  print_escaped_xml(f, "<a href=\"x\">&'\x01\n</a>");
  // The stream has to be closed before the text is used, as that is when its buffer and size are
  // final. The control character and the line break are dropped, not escaped.
  std::fclose(f);
  EXPECT_STREQ(text, "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;");
  std::free(text);
  EXPECT_EQ(get_ers_header(nullptr, "a", "p", nullptr, nullptr, nullptr), -1);

  EXPECT_EQ(get_local_ers_error_code(100), 0xCCDBD);
  EXPECT_EQ(get_local_ers_error_code(103), 0xCCDBE);
  // These are the numbers just outside the known ranges, and each falls back to the general code.
  for (int other : {0, 99, 104, 199, 226, 699, 714}) EXPECT_EQ(get_local_ers_error_code(other), 0xCCDD9) << other;
  EXPECT_EQ(is_curl_error(0xCCDD9), 0);
  EXPECT_EQ(get_ers_curl_err_str(3), nullptr);
  EXPECT_STREQ(get_ers_curl_err_str(52), "No data was returned.");
  for (uint32_t e : {4u, 5u, 6u, 7u, 8u}) EXPECT_EQ(is_ers_special_curl_code(e), e >= 5 && e <= 7) << e;
  for (int code : {0xCCD70, 0xCCD7F, 0xCCD81, 0xCCE10, 0xCCE14, 0xCCE31, 0xCCE32})
    EXPECT_STREQ(ers_append_syslog_msg(code), "See the Krel system log for more information.");
  EXPECT_EQ(ers_append_syslog_msg(0xCCE11), nullptr);
}

TEST_F(Registration, EncryptionPieces) {
  // Base64 breaks its lines after 64 characters and ends without a break.
  unsigned char bytes[60];
  for (int i = 0; i < 60; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  char out[90];
  ASSERT_EQ(ers_base64(bytes, sizeof bytes, out, sizeof out), 0);
  // 60 bytes make 80 characters, and the break after the 64th makes 81. The terminator needs one
  // more, so the call below with a size of 81 is refused.
  EXPECT_EQ(std::strlen(out), 81u);
  EXPECT_EQ(out[64], '\n');
  EXPECT_EQ(ers_base64(bytes, sizeof bytes, out, 81), -1);

  // Single DES against the published test vector; the key's parity bits
  // are the library's to set.
  service_conf("ersServiceKey=\x12\x34\x56\x78\x9A\xBC\xDE\xF0\n");
  // The key's first byte 0x12 has an even number of set bits, and setting its parity bit makes it
  // 0x13. DES leaves these bits out of the calculation, so the result is the same either way.
  const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  unsigned char cipher[8];
  ASSERT_EQ(ers_ecb_encrypt(plain, 8, cipher, sizeof cipher), 0);
  const unsigned char want[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
  EXPECT_EQ(std::memcmp(cipher, want, 8), 0);
  // The function pads nothing itself, so a length that is no multiple of eight is refused.
  EXPECT_EQ(ers_ecb_encrypt(plain, 7, cipher, sizeof cipher), -1);

  // Padding of 1 to 8 bytes within the buffer; the random bytes differ
  // from run to run.
  service_conf(std::string("ersServiceKey=") + kKey + "\n");
  // Seven characters in a buffer of eight leave room for one byte of padding, which is the count
  // itself and has the value 1.
  char small[8] = "1234567";
  char encoded[64];
  EXPECT_EQ(ers_des_base64_encrypt(small, sizeof small, encoded, sizeof encoded), 0);
  EXPECT_EQ(des_decrypt(kKey, encoded), std::string("1234567\x01", 8));
  char full[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
  // All eight bytes are taken and there is no room for even one byte of padding.
  EXPECT_EQ(ers_des_base64_encrypt(full, sizeof full, encoded, sizeof encoded), -1);
  std::string seen[2];
  for (auto& s : seen) {
    // The padding is written into the caller's buffer, so each run needs a fresh one. Of its 24
    // bytes the password takes 16, which leaves the largest padding of eight.
    char buffer[24] = "Pass-word-0123-x";
    ASSERT_EQ(ers_des_base64_encrypt(buffer, sizeof buffer, encoded, sizeof encoded), 0);
    s = des_decrypt(kKey, encoded);
    ASSERT_EQ(s.size(), 24u);
    EXPECT_EQ(s[23], 8);
  }
  // Bytes 16 to 22 are the random ones; the same seven twice would mean that the padding is not
  // random.
  EXPECT_NE(seen[0].substr(16, 7), seen[1].substr(16, 7));
  char buffer[24] = "Pass-word-0123-x";
  EXPECT_EQ(ers_des_base64_encrypt(nullptr, sizeof buffer, encoded, sizeof encoded), -1);
  EXPECT_EQ(ers_des_base64_encrypt(buffer, sizeof buffer, nullptr, sizeof encoded), -1);
  // The missing output is noticed before the buffer is changed, so the caller still has its text
  // after the refusal.
  EXPECT_STREQ(buffer, "Pass-word-0123-x");  // nothing padded or encrypted
}

}  // namespace
