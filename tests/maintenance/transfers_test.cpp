// File download and upload: the tools' argument lists, what a refused or
// failed transfer leaves, the staging rules of local files (with hostile
// names), partial downloads, the SSH key download and the upload URLs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/leftovers.hpp"
#include "tests/support/other_user.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace {

using namespace enclosure_test;
using Argv = std::vector<std::string>;

constexpr int kBadUrl = 0xCCC5C;
constexpr int kFailed = 0xCCC4A;
constexpr int kUploadFailed = 0xCCCA3;

struct Transfers : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    root.stand_in("/usr/sbin/curl");
    root.stand_in("/usr/bin/tftp");
    root.stand_in("/usr/bin/ftpput");
    root.write("/etc/target", "secret");
    root.mkdir("/ramdisk/CA");  // root's certificate folder, as the module keeps it
  }
  std::vector<Argv> argvs(const char* name) const {
    std::vector<Argv> out;
    for (auto& c : root.calls(name)) out.push_back(Argv(c.argv.begin() + 1, c.argv.end()));
    return out;
  }
  void forget(const char* name) const {
    std::filesystem::remove_all(root.path("/.testbed/calls/" + std::string(name)));
  }
  // Whatever lies under /ramdisk whose name begins with prefix.
  std::vector<std::string> under_ramdisk(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(root.path("/ramdisk")))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename());
    return out;
  }
  std::string dest() const { return root.path("/ramdisk/fw.img"); }
};

TEST_F(Transfers, CurlArgumentsForEachForm) {
  root.script_file("curl", "--output", "image data");
  struct Case {
    const char* url;
    int timeout;
    Argv want;
  } cases[] = {
      {"http://10.0.0.5/fw/img.bin", 20,
       {"--url", "http://10.0.0.5/fw/img.bin", "--connect-timeout", "20", "--max-time", "20",
        "--capath", root.path("/ramdisk/CA"), "--output", dest(), "--silent", "--fail",
        "--location", "--globoff"}},
      {"ftp://files.example.test/img.bin", 0,
       {"--url", "ftp://files.example.test/img.bin", "--capath", root.path("/ramdisk/CA"),
        "--output", dest(), "--silent", "--fail", "--location", "--globoff"}},
      // A link-local host goes out on the external interface; its letters
      // are lower-cased in the copy.
      {"https://[FE80::2AB]/img.bin", 5,
       {"--url", "https://[fe80::2ab]/img.bin", "--connect-timeout", "5", "--max-time", "5",
        "--capath", root.path("/ramdisk/CA"), "--output", dest(), "--interface", "if!eth1",
        "--silent", "--fail", "--location", "--globoff"}},
      {"https://[2001:DB8::1]/img.bin", 5,
       {"--url", "https://[2001:db8::1]/img.bin", "--connect-timeout", "5", "--max-time", "5",
        "--capath", root.path("/ramdisk/CA"), "--output", dest(), "--silent", "--fail",
        "--location", "--globoff"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    forget("curl");
    ASSERT_EQ(download(c.url, "/ramdisk/fw.img", c.timeout), 0);
    EXPECT_EQ(argvs("curl"), (std::vector<Argv>{c.want}));
    EXPECT_EQ(root.read("/ramdisk/fw.img"), "image data");
  }
}

TEST_F(Transfers, TftpArgumentsAndParts) {
  root.script_file("tftp", "-l", "image data");
  ASSERT_EQ(download("tftp://10.0.0.5/images/fw.bin", "/ramdisk/fw.img", 10), 0);
  ASSERT_EQ(download("tftp://[FE80::1]/fw.bin", "/ramdisk/fw.img", 10), 0);
  EXPECT_EQ(argvs("tftp"),
            (std::vector<Argv>{{"-g", "10.0.0.5", "-r", "images/fw.bin", "-l", dest()},
                               {"-g", "fe80::1%eth1", "-r", "fw.bin", "-l", dest()}}));
  for (const char* bad : {"tftp://10.0.0.5", "tftp://fe80::1/fw.bin", "tftp://10.0.0.5]/fw.bin"})
    EXPECT_EQ(download(bad, "/ramdisk/fw.img", 10), kBadUrl) << bad;
  EXPECT_EQ(argvs("tftp").size(), 2u);

  struct Case {
    const char* url;
    int rc;
    const char* host;
    const char* file;
  } cases[] = {{"tftp://host.test/a/b", 0, "host.test", "a/b"},
               {"tftp://[2001:db8::9]/f", 0, "2001:db8::9", "f"},
               {"tftp://host.test", -1, nullptr, nullptr},
               {"tftp://2001:db8::9/f", -1, nullptr, nullptr},
               {"tftp://x]/f", -1, nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string copy = c.url;
    char* host = nullptr;
    char* file = nullptr;
    ASSERT_EQ(extract_tftp_parameters(copy.data(), &host, &file), c.rc);
    if (c.rc == 0) {
      EXPECT_STREQ(host, c.host);
      EXPECT_STREQ(file, c.file);
    }
  }
}

TEST_F(Transfers, RefusedUrlsStartNoTool) {
  std::string long_url = "http://10.0.0.5/" + std::string(990, 'a');
  const char* urls[] = {"http://10.0.0.5/a b",        "http://0.0.0.0/img.bin",
                        "gopher://10.0.0.5/img.bin",  "",
                        long_url.c_str(),             "file://relative/img.bin",
                        "usb://d1/img.bin",           "http://fw:a%00b@10.0.0.5/img.bin"};
  for (const char* u : urls) EXPECT_EQ(download(u, "/ramdisk/fw.img", 5), kBadUrl) << u;
  EXPECT_EQ(download("http://10.0.0.5/img.bin", "/ramdisk/fw img", 5), kBadUrl);
  EXPECT_EQ(download(nullptr, "/ramdisk/fw.img", 5), kBadUrl);
  EXPECT_TRUE(root.calls("curl").empty());
  EXPECT_FALSE(root.exists("/ramdisk/fw.img"));
}

TEST_F(Transfers, LocalFilesOnlyFromTheStagingAreaAndCopied) {
  root.write("/ramdisk/staged.bin", "staged image");
  root.mkdir("/ramdisk/www");
  root.mkdir("/ramdisk/www/staging");
  root.write("/ramdisk/www/staging/web.bin", "web image");
  ASSERT_EQ(symlink(root.path("/etc/target").c_str(), root.path("/ramdisk/link.bin").c_str()), 0);
  ASSERT_EQ(link(root.path("/etc/target").c_str(), root.path("/ramdisk/hard.bin").c_str()), 0);
  ASSERT_EQ(symlink(root.path("/etc").c_str(), root.path("/ramdisk/etcdir").c_str()), 0);
  const char* hostile[] = {"file:///etc/target",          "file:///ramdisk/../etc/target",
                           "file:///ramdisk/link.bin",    "file:///ramdisk/hard.bin",
                           "file:///ramdisk/etcdir/target", "file:///ramdisk//staged.bin",
                           "file:///ramdisk/www",         "file:///usr/../ramdisk/staged.bin",
                           "file:///ramdisk/missing.bin"};
  for (const char* u : hostile) {
    SCOPED_TRACE(u);
    EXPECT_EQ(download(u, "/ramdisk/fw.img", 5), kBadUrl);
    EXPECT_EQ(download_partial(u, "/ramdisk/fw.img", 5, 100), kBadUrl);
    EXPECT_EQ(download_stream(u, 5), nullptr);
  }
  EXPECT_EQ(download_partial("/ramdisk/link.bin", "/ramdisk/fw.img", 5, 100), kFailed);
  EXPECT_EQ(root.read("/etc/target"), "secret");
  EXPECT_TRUE(root.exists("/ramdisk/link.bin") && root.exists("/ramdisk/hard.bin"));
  EXPECT_FALSE(root.exists("/ramdisk/fw.img"));

  for (const char* staged : {"/ramdisk/staged.bin", "/ramdisk/www/staging/web.bin"}) {
    SCOPED_TRACE(staged);
    std::string before = root.read(staged);
    ASSERT_EQ(download((std::string("file://") + staged).c_str(), "/ramdisk/fw.img", 5), 0);
    EXPECT_EQ(root.read("/ramdisk/fw.img"), before);
    EXPECT_EQ(root.read(staged), before);  // copied, not moved
  }
}

TEST_F(Transfers, FailedOrRejectedDownloadsLeaveNothing) {
  struct Case {
    const char* what;
    int status;
    std::string data;
  } cases[] = {
      {"tool failed", 22, "partial"},
      {"empty answer", 0, ""},
      {"tftp timeout", 0, "tftp: timeout\n"},
      {"file not found", 0, "tftp: server says: File not found\n"},
      {"unknown host", 0, "curl: Unknown host files.test\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.script("curl", "", c.status);
    root.script_file("curl", "--output", c.data);
    EXPECT_EQ(download("http://10.0.0.5/img.bin", "/ramdisk/fw.img", 5), kFailed);
    EXPECT_FALSE(root.exists("/ramdisk/fw.img"));
  }
  // A destination name planted as a link is replaced, never written through.
  root.script("curl", "", 0);
  root.script_file("curl", "--output", "");
  ASSERT_EQ(symlink(root.path("/etc/target").c_str(), root.path("/ramdisk/fw.img").c_str()), 0);
  EXPECT_EQ(download("http://10.0.0.5/img.bin", "/ramdisk/fw.img", 5), kFailed);
  EXPECT_EQ(root.read("/etc/target"), "secret");
}

TEST_F(Transfers, PartialDownloadStopsAtTheLimit) {
  std::string big(20 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i / 4096 % 26);
  root.write("/ramdisk/big.bin", big);
  ASSERT_EQ(download_partial("/ramdisk/big.bin", "/ramdisk/fw.img", 5, max_file_size()), 0);
  EXPECT_EQ(max_file_size(), 0x1200000);
  std::string got = root.read("/ramdisk/fw.img");
  EXPECT_EQ(got.size(), 0x1200000u);
  EXPECT_TRUE(got == big.substr(0, 0x1200000));
  // A short source is copied whole.
  root.write("/ramdisk/small.bin", "abc");
  ASSERT_EQ(download_partial("file:///ramdisk/small.bin", "/ramdisk/fw.img", 5, 100), 0);
  EXPECT_EQ(root.read("/ramdisk/fw.img"), "abc");
  EXPECT_EQ(download_partial("", "/ramdisk/fw.img", 5, 100), -1);
  EXPECT_EQ(download_partial(nullptr, "/ramdisk/fw.img", 5, 100), -1);
}

// Whatever the outcome, the source is closed and curl's process reaped.
TEST_F(Transfers, PartialDownloadsLeaveNoSourceOrChild) {
  root.write("/ramdisk/small.bin", "abc");
  struct Case {
    const char* url;
    const char* destination;
    const char* curl_output;
    int rc;
  } cases[] = {
      {"https://10.0.0.5/img.bin", "/ramdisk/fw.img", "payload", 0},
      {"https://10.0.0.5/img.bin", "/ramdisk/fw.img", "<html>404 Not Found</html>", kBadUrl},
      {"https://10.0.0.5/img.bin", "/ramdisk/no-folder/fw.img", "payload", kFailed},
      {"/ramdisk/small.bin", "/ramdisk/fw.img", nullptr, 0},
      {"/ramdisk/small.bin", "/ramdisk/no-folder/fw.img", nullptr, kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " to " + c.destination);
    if (c.curl_output != nullptr) root.script("curl", c.curl_output);
    const int descriptors = support::open_descriptors(), children = support::children();
    EXPECT_EQ(download_partial(c.url, c.destination, 7, 100), c.rc);
    EXPECT_EQ(support::open_descriptors(), descriptors);
    EXPECT_EQ(support::children(), children);
  }
}

TEST_F(Transfers, StreamsAndErrorPages) {
  root.script("curl", "<html>404 Not Found</html>");
  EXPECT_EQ(download_partial("http://10.0.0.5/img.bin", "/ramdisk/fw.img", 7, 100), kBadUrl);
  root.script("curl", "");
  EXPECT_EQ(download_partial("https://10.0.0.5/img.bin", "/ramdisk/fw.img", 7, 100), kBadUrl);
  root.script("curl", "payload");
  EXPECT_EQ(download_partial("https://10.0.0.5/img.bin", "/ramdisk/fw.img", 7, 100), 0);
  EXPECT_EQ(root.read("/ramdisk/fw.img"), "payload");
  std::string ca = root.path("/ramdisk/CA");
  EXPECT_EQ(argvs("curl"),
            (std::vector<Argv>{
                {"--url", "http://10.0.0.5/img.bin", "--connect-timeout", "7", "--max-time", "7",
                 "--capath", ca, "--silent", "--globoff"},
                {"--url", "https://10.0.0.5/img.bin", "--connect-timeout", "37", "--max-time",
                 "37", "--capath", ca, "--silent", "--globoff"},
                {"--url", "https://10.0.0.5/img.bin", "--connect-timeout", "37", "--max-time",
                 "37", "--capath", ca, "--silent", "--globoff"}}));
  root.script("tftp", "data");
  for (int timeout : {0, 9}) {
    FILE* s = download_stream("tftp://10.0.0.5/f.bin", timeout);
    ASSERT_NE(s, nullptr);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, s), 4u);
    EXPECT_EQ(safe_pclose(s), 0);
  }
  EXPECT_EQ(argvs("tftp"), (std::vector<Argv>{{"-g", "10.0.0.5", "-r", "f.bin", "-l", "-"},
                                              {"-g", "10.0.0.5", "-r", "f.bin", "-l", "-", "-T",
                                               "9"}}));
  EXPECT_EQ(download_stream("http://10.0.0.5/a b", 5), nullptr);
}

TEST_F(Transfers, SshKeyInstalledOrRemoved) {
  root.stand_in("/usr/sbin/ssh-keygen");
  root.stand_in("/etc/genkeys");
  module_status(EM_ROLE_ACTIVE, false);
  root.script_file("curl", "--output", "ssh-ed25519 AAAAkey user@host\n");
  root.script("ssh-keygen", "256 SHA256:abc user@host (ED25519)\n");
  testbed::SyslogReader log(root);
  ASSERT_EQ(download_sshkey("http://10.0.0.5/keys"), 0);
  EXPECT_TRUE(root.exists("/ramdisk/authorized_keys2"));
  EXPECT_EQ(argvs("genkeys"), (std::vector<Argv>{{"-save_authkeys"}}));
  auto ev = events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].code, 4153);
  auto m = log.messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].rfind("New SSH key installed by user ", 0), 0u);

  root.script("genkeys", "", 1);
  EXPECT_EQ(download_sshkey("http://10.0.0.5/keys"), 0xCCC4C);
  EXPECT_FALSE(root.exists("/ramdisk/authorized_keys2"));
  root.script("ssh-keygen", "", 1);
  EXPECT_EQ(download_sshkey("http://10.0.0.5/keys"), 0xCCDEE);
  EXPECT_FALSE(root.exists("/ramdisk/authorized_keys2"));
  root.script("curl", "", 6);
  EXPECT_EQ(download_sshkey("http://10.0.0.5/keys"), kFailed);
}

TEST_F(Transfers, FtpUploadSendsTheCallersFileUnderTheRemoteName) {
  // The stand-in keeps what it was handed as the local file, and reports the
  // password it read on standard input through the recorder.
  unlink(root.path("/usr/bin/ftpput").c_str());  // the recorder's link: never written through
  root.write("/usr/bin/ftpput",
             "#!/bin/sh\nfor a; do last=$a; done\ncat \"$last\" > \"$ZOR_ROOT/sent\"\n"
             "cat > \"$ZOR_ROOT/password\"\nprintf '%s\\n' \"$@\" > \"$ZOR_ROOT/args\"\n",
             0755);
  root.write("/ramdisk/config.txt", "caller's file");
  root.write("/ramdisk/show.cfg", "another file of that name");
  ASSERT_EQ(upload_ftp("ftp://ops:pa ss;$(x)@[2001:db8::5]/backups/show.cfg",
                       "/ramdisk/config.txt"),
            0);
  EXPECT_EQ(root.read("/sent"), "caller's file");
  EXPECT_EQ(root.read("/password"), "pa ss;$(x)");
  EXPECT_EQ(root.read("/args"), "-u\nops\n-p\n-\n2001:db8::5\n/backups\nshow.cfg\n");
  EXPECT_EQ(root.read("/ramdisk/show.cfg"), "another file of that name");
  EXPECT_TRUE(under_ramdisk(".transfer").empty());
}

TEST_F(Transfers, FtpUploadArgumentsAndRefusals) {
  root.write("/ramdisk/config.txt", "x");
  ASSERT_EQ(upload_ftp("ftp://10.0.0.5/show.cfg", "/ramdisk/config.txt"), 0);
  ASSERT_EQ(upload_ftp("ftp://10.0.0.5/a/b/show.cfg", "/ramdisk/config.txt"), 0);
  EXPECT_EQ(argvs("ftpput"), (std::vector<Argv>{{"10.0.0.5", ".", "show.cfg"},
                                                {"10.0.0.5", "/a/b", "show.cfg"}}));
  const char* bad[] = {"ftp://ops@10.0.0.5/show.cfg", "ftp://10.0.0.5", "ftp://",
                       "ftp://10.0.0.5]/x.cfg", "ftp://10.0.0.5/dir/"};
  for (const char* u : bad) EXPECT_EQ(upload_ftp(u, "/ramdisk/config.txt"), kUploadFailed) << u;
  EXPECT_EQ(upload_ftp(nullptr, "/ramdisk/config.txt"), kUploadFailed);
  EXPECT_EQ(argvs("ftpput").size(), 2u);
  root.script("ftpput", "", 1);
  EXPECT_EQ(upload_ftp("ftp://10.0.0.5/show.cfg", "/ramdisk/config.txt"), kUploadFailed);
  EXPECT_TRUE(under_ramdisk(".transfer").empty());
}

TEST_F(Transfers, TftpUpload) {
  ASSERT_EQ(upload_tftp("tftp://[2001:db8::5]/logs/syslog.txt", "/ramdisk/syslog"), 0);
  EXPECT_EQ(argvs("tftp"), (std::vector<Argv>{{"-p", "2001:db8::5", "-r", "logs/syslog.txt", "-l",
                                               root.path("/ramdisk/syslog")}}));
  for (const char* u : {"tftp://10.0.0.5", "tftp://x]/f", "tftp:/"})
    EXPECT_EQ(upload_tftp(u, "/ramdisk/syslog"), kUploadFailed) << u;
  root.script("tftp", "", 1);
  EXPECT_EQ(upload_tftp("tftp://10.0.0.5/f", "/ramdisk/syslog"), kUploadFailed);
}

// A local user reads every command line on the module: the user name and
// password of a URL reach the tool on its standard input, and the transfer
// still works.
TEST_F(Transfers, UserInformationNeverOnACommandLine) {
  root.write("/ramdisk/config.txt", "caller's file");
  const std::string ca = root.path("/ramdisk/CA");
  struct Case {
    const char* name;
    const char* program;
    std::function<int()> transfer;
    Argv argv;
    std::string input;
  } cases[] = {
      {"download over ftp", "/usr/sbin/curl",
       [] { return download("ftp://fwuser:S3cretPw@192.0.2.9/fw/img.bin", "/ramdisk/fw.img", 10); },
       {"--url", "ftp://192.0.2.9/fw/img.bin", "--connect-timeout", "10", "--max-time", "10",
        "--capath", ca, "--output", dest(), "--silent", "--fail", "--location", "--globoff",
        "--config", "-"},
       "user = \"fwuser:S3cretPw\"\n"},
      // Escapes are decoded as the tool would, then quoted for its
      // configuration; a user without a password gets an empty one.
      {"download over https, escaped", "/usr/sbin/curl",
       [] {
         return download("https://fw%40ops:S3cret%22Pw\\@[2001:DB8::9]/img.bin", "/ramdisk/fw.img",
                         0);
       },
       {"--url", "https://[2001:db8::9]/img.bin", "--capath", ca, "--output", dest(), "--silent",
        "--fail", "--location", "--globoff", "--config", "-"},
       "user = \"fw@ops:S3cret\\\"Pw\\\\\"\n"},
      {"download, user alone", "/usr/sbin/curl",
       [] { return download("http://S3cretUser@192.0.2.9/img.bin", "/ramdisk/fw.img", 0); },
       {"--url", "http://192.0.2.9/img.bin", "--capath", ca, "--output", dest(), "--silent",
        "--fail", "--location", "--globoff", "--config", "-"},
       "user = \"S3cretUser:\"\n"},
      {"partial download", "/usr/sbin/curl",
       [] {
         return download_partial("http://fwuser:S3cretPw@192.0.2.9/img.bin", "/ramdisk/fw.img", 7,
                                 100);
       },
       {"--url", "http://192.0.2.9/img.bin", "--connect-timeout", "7", "--max-time", "7",
        "--capath", ca, "--silent", "--globoff", "--config", "-"},
       "user = \"fwuser:S3cretPw\"\n"},
      {"ftp upload", "/usr/bin/ftpput",
       [] { return upload_ftp("ftp://ops:S3cretPw@192.0.2.9/up/show.cfg", "/ramdisk/config.txt"); },
       {"-u", "ops", "-p", "-", "192.0.2.9", "/up", "show.cfg"}, "S3cretPw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* tool : {"curl", "ftpput"}) {
      forget(tool);
      root.script(tool, "image data", 0, {}, 300);  // lives long enough to be seen
    }
    root.script_file("curl", "--output", "image data");
    int rc = -1;
    auto seen = tests::command_lines_seen(c.program, [&] { rc = c.transfer(); });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(seen.empty()) << "the tool was not seen";
    for (const auto& line : seen) EXPECT_EQ(line.find("S3cret"), std::string::npos) << line;
    const char* tool = std::strrchr(c.program, '/') + 1;
    auto calls = root.calls(tool);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Argv(calls[0].argv.begin() + 1, calls[0].argv.end()), c.argv);
    EXPECT_EQ(calls[0].input, c.input);
    if (std::string(tool) == "curl") {
      EXPECT_EQ(root.read("/ramdisk/fw.img"), "image data");
    }
  }
  EXPECT_TRUE(under_ramdisk(".transfer").empty());
}

// Hosts and file names come from callers: none reaches a tool where it
// would be read as an option, and a tftp URL carries no password to put on
// tftp's command line.
TEST_F(Transfers, CallerWordsNeverReadAsOptions) {
  root.write("/ramdisk/config.txt", "x");
  struct Case {
    const char* name;
    std::function<bool()> refused;
  } cases[] = {
      {"tftp download host", [] { return download("tftp://-ghost/f.bin", "/ramdisk/fw.img", 5) == kBadUrl; }},
      {"tftp stream host", [] { return download_stream("tftp://-ghost/f.bin", 5) == nullptr; }},
      {"tftp partial host",
       [] { return download_partial("tftp://-ghost/f.bin", "/ramdisk/fw.img", 5, 10) == kBadUrl; }},
      {"tftp upload host",
       [] { return upload_tftp("tftp://-ghost/f.cfg", "/ramdisk/config.txt") == kUploadFailed; }},
      {"tftp upload bracketed host",
       [] { return upload_tftp("tftp://[-v]/f.cfg", "/ramdisk/config.txt") == kUploadFailed; }},
      {"ftp upload remote name",
       [] { return upload_ftp("ftp://u:p@192.0.2.9/up/-v", "/ramdisk/config.txt") == kUploadFailed; }},
      {"ftp upload file at the top",
       [] { return upload_ftp("ftp://192.0.2.9/--help", "/ramdisk/config.txt") == kUploadFailed; }},
      {"ftp upload host",
       [] { return upload_ftp("ftp://[-x]/up/f.cfg", "/ramdisk/config.txt") == kUploadFailed; }},
      {"tftp download with a password",
       [] { return download("tftp://u:S3cret@10.0.0.5/f.bin", "/ramdisk/fw.img", 5) == kBadUrl; }},
      {"tftp upload with a password",
       [] { return upload_tftp("tftp://u:S3cret@10.0.0.5/f", "/ramdisk/config.txt") == kUploadFailed; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.refused()) << c.name;
  EXPECT_TRUE(root.calls("tftp").empty());
  EXPECT_TRUE(root.calls("ftpput").empty());
  EXPECT_TRUE(root.calls("curl").empty());
  EXPECT_FALSE(root.exists("/ramdisk/fw.img"));
}

TEST_F(Transfers, UploadUrls) {
  struct Case {
    const char* url;
    int want;
  } cases[] = {
      {"usb://d2/show.cfg", 0},
      {"usb://d5/show.cfg", 0xCCD2A},
      {"usb://d1", 0xCCD2A},
      {"ftp://10.0.0.5", 0xCCE1E},
      {"ftp://10.0.0.5/", 0xCCE1E},
      {"ftp://ops:pw@[2001:db8::5]/backups/show.cfg", 0},
      {"tftp://files.example.test/show.cfg", 0},
      {"tftp://files.example.test:69/show.cfg", 0},
      {"ftp://0.0.0.0/show.cfg", 0xCCE1E},
      {"ftp://bad_host!/show.cfg", 0xCCE1E},
      {"http://10.0.0.5/show.cfg", 0xCCE1E},
      {"ftp://[2001:db8::5/show.cfg", 0xCCE1E},
  };
  for (const auto& c : cases) EXPECT_EQ(url_is_valid_for_upload(c.url), c.want) << c.url;
}

}  // namespace
