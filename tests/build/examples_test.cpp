// The C examples, built against the installed library by install_examples
// (once with pkg-config alone, once with find_package), run as the
// module's programs would: under a scratch root with the enclosure daemon
// stand-in, and against the partner SOAP service stand-in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/zor_hardware.h"
#include "testbed/daemon.hpp"
#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/support/own_namespaces.hpp"

extern char** environ;

namespace {

using testbed::Daemon;
using testbed::Reply;
using testbed::Root;
using testbed::SoapService;
using testbed::SyslogReader;

// The two builds of every example.
const char* const kBuilds[] = {"pkg-config", "cmake"};

struct Outcome {
  int status = -1;     // exit status, or 128 + signal
  std::string output;  // standard output and error together
};

// Runs an installed example with the environment of this test, except that
// ZOR_ROOT names root (or is left out) and the installed library is found.
Outcome run_example(const std::string& build, const std::string& example,
                const std::vector<std::string>& args, const Root* root) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    for (const char* drop : {"ZOR_ROOT=", "LD_LIBRARY_PATH=", "LD_PRELOAD="})
      if (entry.rfind(drop, 0) == 0) entry.clear();
    if (!entry.empty()) env.push_back(entry);
  }
  if (root != nullptr) env.push_back("ZOR_ROOT=" + root->dir());
  env.push_back(std::string("LD_LIBRARY_PATH=") + ZOR_PACKAGING_DIR "/prefix/lib");
  // A sanitized library needs its runtime loaded before everything else.
  if (std::strlen(ZOR_ASAN_RUNTIME) > 0) env.push_back("LD_PRELOAD=" ZOR_ASAN_RUNTIME);

  std::string program = std::string(ZOR_PACKAGING_DIR) + "/" + build + "/" + example;
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  // Everything exec needs is made before fork: the daemon's thread may hold
  // the allocator's lock.
  std::vector<char*> argv, envp;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  Outcome run;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, n);
  close(out[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

class EnclosureSettingsExample : public ::testing::Test {
 protected:
  void SetUp() override {
    EnclosureInfoRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.name, "Model 4-2");
    std::strcpy(record.enclosureName, "daemon-name");
    record.bladeBays = 16;
    record.moduleBays = 2;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    daemon.on("/dev/enc_req", 2, Reply::with(0, {bytes, bytes + sizeof record}));
  }

  Root root;
  Daemon daemon{root};
};

// The name is set in the file (replacing its line or adding one), audited
// with the user's name, read back, and the daemon's record carries it.
TEST_F(EnclosureSettingsExample, RenamesTheEnclosure) {
  struct Case {
    const char* settings;
    const char* address;
    const char* address_line;
    const char* settings_after;
  } cases[] = {
      {"enclosureName=OldName\nbaudRate=9600\n", "192.0.2.10", "IPv4",
       "enclosureName=Rack-7_left\nbaudRate=9600\n"},
      {"baudRate=9600\n", "fe80::2", "IPv6", "baudRate=9600\nenclosureName=Rack-7_left\n"},
  };
  for (const char* build : kBuilds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build) + ", " + c.address);
      root.write("/etc/wrexconf", c.settings);
      daemon.clear_frames();
      SyslogReader log(root);
      Outcome run =
          run_example(build, "enclosure_settings", {"operator1", c.address, "Rack-7_left"}, &root);
      EXPECT_EQ(run.status, 0);
      const std::string address = c.address;
      EXPECT_EQ(run.output,
                "user name \"operator1\": valid\n"
                "address \"" + address + "\": " + c.address_line + "\n"
                "enclosure name \"Rack-7_left\": valid\n"
                "update_conf of enclosureName for operator1 at " + address + ": 0 (changed)\n"
                "enclosureName read back: Rack-7_left\n"
                "enclosure information: product \"Model 4-2\", name \"Rack-7_left\", "
                "16 device bays\n");
      EXPECT_EQ(root.read("/etc/wrexconf"), c.settings_after);
      const std::vector<std::string> audit{
          "Enclosure Name was changed to Rack-7_left by user operator1"};
      EXPECT_EQ(log.messages(), audit);
      auto frames = daemon.frames();
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].node, "/dev/enc_req");
      EXPECT_EQ(frames[0].code, 2u);
    }
  }
}

// A refused input, a missing settings file or an absent daemon ends the
// program with status 1 and the reason; a refused input changes nothing.
TEST_F(EnclosureSettingsExample, RefusesAndFails) {
  struct Case {
    const char* user;
    const char* address;
    const char* name;
    const char* line;  // the line that gives the reason
  } refused[] = {
      {"1operator", "192.0.2.10", "Rack-7",
       "user name \"1operator\": The first character of the string is not valid.\n"},
      {"operator1", "192.0.2.300", "Rack-7",
       "address \"192.0.2.300\": not an IPv4 or IPv6 address\n"},
      {"operator1", "192.0.2.10", "Rack 7",
       "enclosure name \"Rack 7\": The string contains an invalid character.\n"},
      {"operator1", "192.0.2.10", "", "enclosure name \"\": The string is too short.\n"},
  };
  const char settings[] = "enclosureName=OldName\n";
  root.write("/etc/wrexconf", settings);
  for (const char* build : kBuilds) {
    for (const Case& c : refused) {
      SCOPED_TRACE(std::string(build) + ": " + c.line);
      Outcome run = run_example(build, "enclosure_settings", {c.user, c.address, c.name}, &root);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("update_conf"), std::string::npos) << run.output;
      EXPECT_EQ(root.read("/etc/wrexconf"), settings);
    }
  }
  EXPECT_TRUE(daemon.frames().empty());

  const std::vector<std::string> args{"operator1", "192.0.2.10", "Rack-7"};
  // A silent daemon leaves its fields cleared; the settings still fill the record.
  daemon.stop();
  Outcome run = run_example("pkg-config", "enclosure_settings", args, &root);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("enclosureName read back: Rack-7\nenclosure information: product "
                            "\"\", name \"Rack-7\", 0 device bays"),
            std::string::npos)
      << run.output;

  ASSERT_EQ(unlink(root.path("/etc/wrexconf").c_str()), 0);
  run = run_example("pkg-config", "enclosure_settings", args, &root);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("update_conf of enclosureName for operator1 at 192.0.2.10: -1 ("),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(root.exists("/etc/wrexconf")) << "update_conf never creates a settings file";
}

// Without a root the example would work on this machine's /etc: it stops.
TEST(EnclosureSettingsExampleNoRoot, NeedsARoot) {
  for (const char* build : kBuilds) {
    Outcome run =
        run_example(build, "enclosure_settings", {"operator1", "192.0.2.10", "Rack-7"}, nullptr);
    EXPECT_EQ(run.status, 2) << build;
    EXPECT_NE(run.output.find("set ZOR_ROOT to a scratch root"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("valid"), std::string::npos) << run.output;
  }
}

int answer_info(struct soap* soap, void* response) {
  auto* r = static_cast<_vekr__getSoapInterfaceInfoResponse*>(response);
  r->soapInterfaceInfo.version = soap_strdup(soap, "1.20");
  r->soapInterfaceInfo.manufacturer = soap_strdup(soap, "Velmor");
  r->soapInterfaceInfo.name = soap_strdup(soap, "Krel SOAP interface");
  r->soapInterfaceInfo.compiledDateTime = soap_strdup(soap, "2026-12-01T10:00:00");
  return SOAP_OK;
}

// One stub call against the partner service: its answer, or its fault.
TEST(PartnerInfoExample, CallsTheStub) {
  support::require_own_namespaces();  // the service brings loopback up
  for (const char* build : kBuilds) {
    SCOPED_TRACE(build);
    SoapService service;
    service.on("getSoapInterfaceInfo", answer_info);
    service.start();
    Outcome run = run_example(build, "partner_info", {service.endpoint()}, nullptr);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "interface Krel SOAP interface, version 1.20, by Velmor, "
                          "built 2026-12-01T10:00:00\n");
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].op, "getSoapInterfaceInfo");

    SoapService refusing;
    refusing.on("getSoapInterfaceInfo", [](struct soap* soap, void*) {
      return SoapService::fault(soap, "SOAP-ENV:Receiver", "The operation failed.");
    });
    refusing.start();
    run = run_example(build, "partner_info", {refusing.endpoint()}, nullptr);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("getSoapInterfaceInfo: " + std::to_string(SOAP_SVR_FAULT) + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The operation failed."), std::string::npos) << run.output;
  }
}

}  // namespace
