// The remote-support theme's client stubs against the partner service
// stand-in: each request body exactly as sent, each response read back
// exactly in lax and strict mode, answers without their members and under
// another element, a fault in place of the answer; the exported families,
// no stub for the record-only operations; and the account and proxy
// passwords kept out of the traffic log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"
#include "tests/schema/remote_support_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace remote_support;
using testbed::SoapMemory;

#define CALL(R, ...) THEME_CALL(R, __VA_ARGS__)

const std::map<std::string, Call> &calls()
{
    static const std::map<std::string, Call> table = {
        {"getErsConfigInfo", CALL(_vekr__getErsConfigInfoResponse, soap_call_vekr__getErsConfigInfo(s, ep, "", r))},
        {"enableErs",
         CALL(_vekr__enableErsResponse,
              soap_call_vekr__enableErs(s, ep, "", _vekr__ersMode__ERS_MODE_DIRECT, text("owner@example.com"),
                                        text("s3cr&t-acct"), text("prs.example.com"), 0, xsd__boolean__true_,
                                        text("de_DE"), xsd__boolean__true_, r))},
        {"disableErs", CALL(_vekr__disableErsResponse, soap_call_vekr__disableErs(s, ep, "", r))},
        {"setErsMaintenance", CALL(_vekr__setErsMaintenanceResponse,
                                   soap_call_vekr__setErsMaintenance(s, ep, "", xsd__boolean__true_, 4294967295u, r))},
        {"clearErsServiceEvents",
         CALL(_vekr__clearErsServiceEventsResponse, soap_call_vekr__clearErsServiceEvents(s, ep, "", r))},
        {"testErs", CALL(_vekr__testErsResponse, soap_call_vekr__testErs(s, ep, "", r))},
        {"sendErsDataCollection",
         CALL(_vekr__sendErsDataCollectionResponse, soap_call_vekr__sendErsDataCollection(s, ep, "", r))},
    };
    return table;
}

TEST(RemoteSupportStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    EXPECT_EQ(calls().size(), 7u);
    expect_every_stub_sends_and_reads(calls(), stubbed());
}

TEST(RemoteSupportStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), stubbed());
}

TEST(RemoteSupportStubs, AnswersUnderAnotherElementAreRefused)
{
    const std::vector<Refused> cases = {
        {"testErs", ok("clearErsServiceEvents")},
        {"getErsConfigInfo", el("ersConfigInfo", config_info)},
    };
    expect_answers_refused(calls(), cases);
}

TEST(RemoteSupportStubs, FaultInPlaceOfTheResponse)
{
    for (const Operation &op : stubbed())
        if (std::string(op.op) == "enableErs")
            expect_fault_in_place_of_the_response(calls(), op);
}

TEST(RemoteSupportStubs, FamiliesAndStubsAreExported)
{
    std::vector<std::string> requests(record_only.begin(), record_only.end());
    expect_families_exported("remote_support", 44, stubbed(), requests,
                             {"_vekr__ersServiceEvents", "_vekr__ersConfigInfo", "vekr__enableErs",
                              "_vekr__ersCertsInfo", "vekr__getErsCertificatesInfo"});
}

// The account password of the registration travels in clear text; the
// traffic log holds none of it.
TEST(RemoteSupportStubs, PasswordsNeverReachTheTrafficLog)
{
    testbed::Root root;
    ::mkdir(root.path("/ramdisk/www").c_str(), 0755);
    std::ofstream(root.path("/ramdisk/www/SOAPDBG")) << "";
    SoapService service;
    answer_with_samples(service, stubbed());
    service.start();
    Client client;
    soap_init_logs(client);
    void *response = nullptr;
    ASSERT_EQ(calls().at("enableErs")(client, service.endpoint().c_str(), &response), SOAP_OK);
    soap_close_logfiles(client);
    const std::string sent = slurp(root.path("/ramdisk/www/SENT.log.0"));
    ASSERT_NE(sent.find("<vekr:enableErs>"), std::string::npos) << "the log is on";
    EXPECT_EQ(sent.find("s3cr&amp;t-acct"), std::string::npos);
    EXPECT_NE(sent.find("<vekr:passwd>********</vekr:passwd>"), std::string::npos);
    EXPECT_NE(sent.find("<vekr:user>owner@example.com</vekr:user>"), std::string::npos) << "the account stays";
}

} // namespace
