// The firmware management settings: records, requests and responses read in
// lax and strict mode and written back exactly, members left out in turn,
// in reverse order and unknown ones; the "Mangement" answers; byte against
// int policies; the settings as an event payload choice; the stubs against
// the partner service stand-in and their exported families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/firmware_management_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace firmware_management;
using testbed::SoapMemory;

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("firmwareManagementSettings", settings), THEME_CODEC(_vekr__firmwareManagementSettings),
         {"isoUrl", "updateDate", "updateTime", "krelVersion", "firmwareDvdVersion", "firmwareDvdName",
          "dvdLastMountedAt"}},
        {el("zqPCIList", controller), THEME_CODEC(_vekr__zqPCIList), {"pciId", "productId"}},
    };
    append_operations(v, operations());
    return v;
}

TEST(FirmwareManagementRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(FirmwareManagementRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(FirmwareManagementRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(FirmwareManagementRecords, PolicyBytesAndControllerLists)
{
    const Codec c = THEME_CODEC(_vekr__firmwareManagementSettings);
    for (const char *policy : {"256", "-1"})
        EXPECT_EQ(round_trip(c, SOAP_IO_DEFAULT,
                             el("firmwareManagementSettings",
                                with(settings, el("updatePolicy", "2"), el("updatePolicy", policy)))),
                  SOAP_TYPE)
            << policy;
    std::string back;
    EXPECT_EQ(round_trip(THEME_CODEC(_vekr__getZqPCIListResponse), SOAP_XML_STRICT, el("getZqPCIListResponse", ""),
                         &back),
              SOAP_OK);
    EXPECT_EQ(back, el("getZqPCIListResponse", ""));
}

TEST(FirmwareManagementRecords, SettingsAsEventPayload)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_firmwareManagementSettings, 58);
    expect_choices_read_in_place_and_written_back({{58, el("firmwareManagementSettings", settings),
                                                    THEME_CODEC(_vekr__firmwareManagementSettings)}});
}

TEST(FirmwareManagementRecords, Defaults)
{
    std::vector<Operation> markers;
    for (const Operation &op : operations())
        if (op.optional_response.count("returnCodeOk"))
            markers.push_back(op);
    EXPECT_EQ(markers.size(), 7u);
    expect_success_markers_default_to_empty_text(markers);
}

const Calls &calls()
{
    static const _vekr__bayAccess blades[] = {{1, xsd__boolean__true_}, {16, xsd__boolean__false_}},
                                  trays[] = {{2, xsd__boolean__true_}};
    static const Calls table = {
        {"getFirmwareManagementSettings", THEME_CALL(_vekr__getFirmwareManagementSettingsResponse,
                                                     soap_call_vekr__getFirmwareManagementSettings(s, ep, "", r))},
        {"setFirmwareManagementEnabled",
         THEME_CALL(_vekr__setFirmwareMangementEnabledResponse,
                    soap_call_vekr__setFirmwareManagementEnabled(s, ep, "", xsd__boolean__true_, r))},
        {"setFirmwareManagementPolicy", THEME_CALL(_vekr__setFirmwareMangementPolicyResponse,
                                                   soap_call_vekr__setFirmwareManagementPolicy(s, ep, "", 256, r))},
        {"setFirmwareManagementPowerPolicy",
         THEME_CALL(_vekr__setFirmwareMangementPowerPolicyResponse,
                    soap_call_vekr__setFirmwareManagementPowerPolicy(s, ep, "", -1, r))},
        {"setFirmwareManagementIsoUrl",
         THEME_CALL(_vekr__setFirmwareMangementIsoUrlResponse,
                    soap_call_vekr__setFirmwareManagementIsoUrl(s, ep, "", text("http://files.example.com/fw.iso"), r))},
        {"setFirmwareManagementSchedule",
         THEME_CALL(_vekr__setFirmwareManagementScheduleResponse,
                    soap_call_vekr__setFirmwareManagementSchedule(s, ep, "", text("2026-06-01"), text("02:30"), r))},
        {"setFirmwareManagementBays",
         THEME_CALL(_vekr__setFirmwareManagementBaysResponse,
                    soap_call_vekr__setFirmwareManagementBays(
                        s, ep, "",
                        _vekr__enclosureBaysSelection{xsd__boolean__true_,
                                                      {2, const_cast<_vekr__bayAccess *>(blades)},
                                                      {1, const_cast<_vekr__bayAccess *>(trays)},
                                                      0,
                                                      nullptr},
                        r))},
        {"getZqPCIList", THEME_CALL(_vekr__getZqPCIListResponse, soap_call_vekr__getZqPCIList(s, ep, "", r))},
        {"setFirmwareManagementForceDowngrade",
         THEME_CALL(_vekr__setFirmwareManagementForceDowngradeResponse,
                    soap_call_vekr__setFirmwareManagementForceDowngrade(s, ep, "", xsd__boolean__false_, r))},
    };
    return table;
}

TEST(FirmwareManagementStubs, EveryStubSendsItsRequestAndReadsItsResponse)
{
    expect_every_stub_sends_and_reads(calls(), operations());
}

TEST(FirmwareManagementStubs, AnswersWithoutTheirMembers)
{
    expect_answers_without_members_read_as_defaults(calls(), operations());
}

TEST(FirmwareManagementStubs, RegularSpellingOfTheMangementAnswersIsRefused)
{
    expect_answers_refused(calls(), {{"setFirmwareManagementEnabled", ok("setFirmwareManagementEnabled")},
                                     {"setFirmwareManagementIsoUrl", ok("setFirmwareManagementIsoUrl")},
                                     {"setFirmwareManagementForceDowngrade", ok("setFirmwareMangementForceDowngrade")}});
    expect_fault_in_place_of_the_response(calls(), operations()[6]);
}

TEST(FirmwareManagementStubs, FamiliesAndStubsAreExported)
{
    expect_families_exported("firmware_management", 30, operations(), {},
                             {"_vekr__firmwareManagementSettings", "vekr__setFirmwareManagementBays"});
}

} // namespace
