// The network theme's records, requests and responses: each sample read in
// lax and strict mode and written back exactly; each member left out in
// turn; members in reverse order; unknown members; then the theme's
// departures: one element name for several types, the simple-value answer,
// the count names in the result annotations, the port attributes, the
// spellings, and the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/network_samples.hpp"

namespace {

using namespace network;
using testbed::SoapMemory;

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("trapInfo", trap1), THEME_CODEC(_vekr__trapInfo), {}},
        {el("trapInfoArray", traps), THEME_CODEC(_vekr__trapInfoArray), {"trapInfo"}},
        {el("snmpInfo", snmp_info), THEME_CODEC(_vekr__snmpInfo), {}},
        {el("trapInfo3", trap3_1), THEME_CODEC(_vekr__trapInfo3), {}},
        {el("trapInfo3Array", traps3), THEME_CODEC(_vekr__trapInfo3Array), {"trapInfo"}},
        {el("snmpUserInfo", user1), THEME_CODEC(_vekr__snmpUserInfo), {}},
        {el("snmpUserInfoArray", users), THEME_CODEC(_vekr__snmpUserInfoArray), {"userInfo"}},
        {el("snmpInfo3", snmp_info3), THEME_CODEC(_vekr__snmpInfo3), {}},
        {el("krelNetworkInfo", krel_network), THEME_CODEC(_vekr__krelNetworkInfo), {}},
        {el("enclosureNetworkInfo", enclosure_network), THEME_CODEC(_vekr__enclosureNetworkInfo),
         {"httpsEnabled", "snmpEnabled", "sshEnabled", "telnetEnabled", "ntpEnabled", "ipSecurityEnabled",
          "alertmailEnabled", "ebipaSvbEnabled", "ebipaSwmEnabled", "xmlReplyEnabled"}},
        {el("alertmailInfo", alertmail), THEME_CODEC(_vekr__alertmailInfo), {}},
        {el("ebipav6DevBay", v6_bay1), THEME_CODEC(_vekr__ebipav6DevBay), {"domain", "dns1", "dns2", "dns3"}},
        {el("ebipav6DevBayArray", el("bay", v6_bay1) + el("bay", v6_bay2)), THEME_CODEC(_vekr__ebipav6DevBayArray),
         {"bay"}},
        {el("ebipav6Info", v6_info), THEME_CODEC(_vekr__ebipav6Info), {"deviceBays", "interconnectBays"}},
        {el("ebipav6DevBayEx", v6_bay_ex), THEME_CODEC(_vekr__ebipav6DevBayEx),
         {"domain", "dns1", "dns2", "dns3", "gateway"}},
        {el("ebipav6DevBayArrayEx", el("bay", v6_bay_ex)), THEME_CODEC(_vekr__ebipav6DevBayArrayEx), {"bay"}},
        {el("ebipav6InfoEx", v6_info_ex), THEME_CODEC(_vekr__ebipav6InfoEx), {"deviceBays", "interconnectBays"}},
        {el("ebipav6DevBayResult", v6_result), THEME_CODEC(_vekr__ebipav6DevBayResult), {}},
        {el("ebipav6DevBayResArray", el("bay", v6_result)), THEME_CODEC(_vekr__ebipav6DevBayResArray), {"bay"}},
        {el("ebipav6OperationResult", v6_op_result), THEME_CODEC(_vekr__ebipav6OperationResult),
         {"deviceBays", "interconnectBays"}},
        {el("setEbipav6InfDevBayResultEx", v6_set_result_ex), THEME_CODEC(_vekr__setEbipav6InfDevBayResultEx), {}},
        {el("setEbipav6InfDevBayResArrayEx", el("bay", v6_set_result_ex)),
         THEME_CODEC(_vekr__setEbipav6InfDevBayResArrayEx), {"bay"}},
        {el("setEbipav6InfoResultEx", v6_set_info_result_ex), THEME_CODEC(_vekr__setEbipav6InfoResultEx),
         {"deviceBays", "interconnectBays"}},
        {el("ebipav6DevBayResultEx", v6_result_ex), THEME_CODEC(_vekr__ebipav6DevBayResultEx), {}},
        {el("ebipav6DevBayResArrayEx", el("bay", v6_result_ex)), THEME_CODEC(_vekr__ebipav6DevBayResArrayEx),
         {"bay"}},
        {el("ebipav6OperationResultEx", v6_op_result_ex), THEME_CODEC(_vekr__ebipav6OperationResultEx),
         {"deviceBays", "interconnectBays"}},
        {el("ebipaInfo", ebipa_info), THEME_CODEC(_vekr__ebipaInfo), {}},
        {el("ebipaBay", ebipa_bay1), THEME_CODEC(_vekr__ebipaBay), {}},
        {el("ebipaBayArray", ebipa_bays), THEME_CODEC(_vekr__ebipaBayArray), {"bay"}},
        {el("ebipaInfoEx", ebipa_info_ex), THEME_CODEC(_vekr__ebipaInfoEx), {}},
        {el("ebipaDevBay", ebipa_dev_bay1), THEME_CODEC(_vekr__ebipaDevBay),
         {"gateway", "domain", "dns1", "dns2", "dns3", "ntp1", "ntp2"}},
        {el("ebipaDevBayArray", el("bay", ebipa_dev_bay2)), THEME_CODEC(_vekr__ebipaDevBayArray), {"bay"}},
        {el("ebipaDevInfo", ebipa_dev_info), THEME_CODEC(_vekr__ebipaDevInfo), {"deviceBays", "interconnectBays"}},
        {el("ebipaConfig", ebipa_config), THEME_CODEC(_vekr__ebipaConfig),
         {"domain", "dns1", "dns2", "dns3", "ntp1", "ntp2"}},
        {el("configureEbipaDevBay", dev_bay_result), THEME_CODEC(_vekr__configureEbipaDevBay), {"bayNumber"}},
        {el("vlanCfg", vlan_cfg1), THEME_CODEC(_vekr__vlanCfg), {}},
        {el("vlanCfgArray", el("cfg", vlan_cfg1) + el("cfg", vlan_cfg2)), THEME_CODEC(_vekr__vlanCfgArray), {"cfg"}},
        {vlan_port1, THEME_CODEC(_vekr__vlanPort), {}},
        {el("vlanPortArray", vlan_port1 + vlan_port2), THEME_CODEC(_vekr__vlanPortArray), {"port"}},
        {el("vlanInfo", vlan_info), THEME_CODEC(_vekr__vlanInfo), {"vlanVersion", "vlanChanged"}},
    };
    // Requests and responses follow the same rules.
    for (const Operation &op : operations()) {
        v.push_back({op.request, op.request_codec, op.optional_request});
        v.push_back({op.response, op.response_codec, op.optional_response});
    }
    return v;
}

TEST(NetworkRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(NetworkRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(NetworkRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

} // namespace
