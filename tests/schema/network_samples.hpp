// Sample messages of the network theme in the exact form the writers give
// them, shared by the record and the stub tests: every member set, lists of
// more than one item, nested records, the port attributes and the theme's
// irregular names. The contents are built from small pieces so that a
// record's sample is the same wherever it is nested.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace network {

using namespace theme;

inline std::string ip(const char *address) { return el("ipAddress", address); }

// ---- SNMP

inline const std::string trap1 = ip("192.0.2.50") + el("community", "tr4p&amp;c0m") + extra("port", "162");
inline const std::string trap2 = ip("192.0.2.51") + empty("community");
inline const std::string traps = el("trapInfo", trap1) + el("trapInfo", trap2);
// numTraps 3 beside two receivers: carried as written.
inline const std::string snmp_info = el("sysName", "enc-zr01") + el("sysLocation", "Row 4 &amp; Rack 2") +
                                     el("sysContact", "ops@example.com") + el("roCommunity", "r0-c0mmunity") +
                                     el("rwCommunity", "rw-c0mmunity") + el("numTraps", "3") + el("traps", traps) +
                                     extra("version", "v2c");
inline const std::string trap3_1 = ip("192.0.2.60") + el("user", "trapuser") + el("engineid", "0x80000000010203") +
                                   el("inform", "true") + el("security", "SNMP-USER-SEC-AUTHPRIV") + extra("x", "1");
inline const std::string trap3_2 =
    ip("192.0.2.61") + el("user", "u2") + empty("engineid") + el("inform", "false") + el("security", "SNMP-USER-SEC-NONE");
inline const std::string traps3 = el("trapInfo", trap3_1) + el("trapInfo", trap3_2);
inline const std::string user1 = el("engineid", "0x80000000010203") + el("user", "monitor") +
                                 el("authProtocol", "SNMP-USER-AUTH-SHA1") + el("privProtocol", "SNMP-USER-PRIV-AES128") +
                                 el("security", "SNMP-USER-SEC-AUTHPRIV") + el("access", "SNMP-ACCESS-RO") +
                                 extra("created", "2026-05-05");
inline const std::string user2 = el("engineid", "0x80000000010203") + el("user", "admin3") +
                                 el("authProtocol", "SNMP-USER-AUTH-MD5") + el("privProtocol", "SNMP-USER-PRIV-DES") +
                                 el("security", "SNMP-USER-SEC-NOAUTHNOPRIV") + el("access", "SNMP-ACCESS-RW");
inline const std::string users = el("userInfo", user1) + el("userInfo", user2);
// numTraps 1 and numUsers 5 beside two receivers and two users.
inline const std::string snmp_info3 = el("engineid", "0x80000000010203") + el("engineIdString", "enc-zr01") +
                                      el("numTraps", "1") + el("traps", traps3) + el("numUsers", "5") +
                                      el("users", users) + extra("v3", "on");

// ---- the module's network settings

inline const std::string krel_network =
    el("bayNumber", "2") + el("dhcpEnabled", "true") + el("dynDnsEnabled", "false") +
    el("macAddress", "02:00:00:00:00:21") + ip("192.0.2.20") + el("netmask", "255.255.255.0") +
    el("gateway", "192.0.2.1") + el("dns", ip("192.0.2.53") + ip("192.0.2.54")) +
    el("elinkIpAddress", "169.254.1.2") + el("linkActive", "true") + extra("Ipv6Enabled", "true") +
    extra("NicSpeed", "1000");

// ---- the enclosure's network services

inline const std::string enclosure_network =
    el("ntpServers", ip("192.0.2.123") + ip("192.0.2.124")) + el("ntpPoll", "720") +
    el("ipAllow", ip("192.0.2.0/24")) + el("httpsEnabled", "true") + el("snmpEnabled", "false") +
    el("sshEnabled", "true") + el("telnetEnabled", "false") + el("ntpEnabled", "true") +
    el("ipSecurityEnabled", "false") + el("alertmailEnabled", "true") + el("ebipaSvbEnabled", "false") +
    el("ebipaSwmEnabled", "true") + el("xmlReplyEnabled", "false") + extra("trustedHosts", "1");
inline const std::string alertmail = el("server", "192.0.2.25") + el("receiver", "alerts@example.com") +
                                     el("domain", "example.com") + extra("sender", "enc-zr01");

// ---- bay IP addressing for IPv6

inline const std::string v6_bay1 = el("bayNumber", "1") + el("enabled", "true") + ip("2001:db8::101/64") +
                                   el("domain", "example.com") + el("dns1", "2001:db8::53") +
                                   el("dns2", "2001:db8::54") + el("dns3", "2001:db8::55") + extra("slaac", "no");
inline const std::string v6_bay2 = el("bayNumber", "17") + el("enabled", "false") + empty("ipAddress");
inline const std::string v6_info =
    el("deviceBays", el("bay", v6_bay1) + el("bay", v6_bay2)) + el("interconnectBays", el("bay", v6_bay1));
inline const std::string v6_bay_ex = el("bayNumber", "2") + el("enabled", "true") + ip("2001:db8::102/64") +
                                     el("domain", "example.com") + el("dns1", "2001:db8::53") +
                                     el("dns2", "2001:db8::54") + el("dns3", "2001:db8::55") +
                                     el("gateway", "2001:db8::1") + extra("slaac", "no");
inline const std::string v6_info_ex = el("deviceBays", el("bay", v6_bay_ex) + el("bay", v6_bay2)) +
                                      el("interconnectBays", "");
inline const std::string v6_result = el("bayNumber", "1") + el("ipAddress", "true") + el("domain", "false") +
                                     el("dns1", "true") + el("dns2", "true") + el("dns3", "false") + extra("e", "0");
inline const std::string v6_op_result =
    el("deviceBays", el("bay", v6_result) + el("bay", v6_result)) + el("interconnectBays", "");
inline const std::string v6_set_result_ex = el("bayNumber", "3A") + el("ipAddress", "true") + el("domain", "true") +
                                            el("dns1", "false") + el("dns2", "true") + el("dns3", "true") +
                                            el("gateway", "false") + extra("e", "0");
inline const std::string v6_set_info_result_ex =
    el("deviceBays", el("bay", v6_set_result_ex)) + el("interconnectBays", el("bay", v6_set_result_ex));
inline const std::string v6_result_ex = el("bayNumber", "4") + el("ipAddress", "false") + el("domain", "true") +
                                        el("dns1", "true") + el("dns2", "false") + el("dns3", "true") +
                                        el("gateway", "true");
inline const std::string v6_op_result_ex =
    el("deviceBays", el("bay", v6_result_ex)) + el("interconnectBays", el("bay", v6_result_ex));

// ---- bay IP addressing for IPv4

inline const std::string ebipa_info =
    el("svbIpAddress", "192.0.2.101") + el("svbNetmask", "255.255.255.0") + el("svbGateway", "192.0.2.1") +
    el("svbDomain", "example.com") + el("svbDns", ip("192.0.2.53") + ip("192.0.2.54")) +
    el("svbNtpServer", ip("192.0.2.123")) + el("swmIpAddress", "192.0.2.201") + el("swmNetmask", "255.255.255.128") +
    el("swmGateway", "192.0.2.129") + empty("swmDomain") + el("swmDns", "") + el("swmNtpServer", ip("192.0.2.124")) +
    el("isConfiguredSvb", "true") + el("isConfiguredSwm", "false") + extra("firstBay", "1");
inline const std::string ebipa_bay1 = el("bayNumber", "1") + el("enabled", "true") + ip("192.0.2.101");
inline const std::string ebipa_bay2 = el("bayNumber", "2") + el("enabled", "false") + empty("ipAddress");
inline const std::string ebipa_bays = el("bay", ebipa_bay1) + el("bay", ebipa_bay2);
inline const std::string ebipa_info_ex =
    el("info", ebipa_info) + el("deviceBays", ebipa_bays) + el("interconnectBays", el("bay", ebipa_bay1));
inline const std::string ebipa_dev_bay1 =
    el("bayNumber", "1") + el("enabled", "true") + ip("192.0.2.101") + el("netmask", "255.255.255.0") +
    el("gateway", "192.0.2.1") + el("domain", "example.com") + el("dns1", "192.0.2.53") + el("dns2", "192.0.2.54") +
    el("dns3", "192.0.2.55") + el("ntp1", "192.0.2.123") + el("ntp2", "192.0.2.124");
inline const std::string ebipa_dev_bay2 =
    el("bayNumber", "16") + el("enabled", "false") + ip("192.0.2.116") + el("netmask", "255.255.255.0");
inline const std::string ebipa_dev_info = el("deviceBays", el("bay", ebipa_dev_bay1) + el("bay", ebipa_dev_bay2)) +
                                          el("interconnectBays", el("bay", ebipa_dev_bay2));
inline const std::string ebipa_config = el("netmask", "255.255.255.0") + el("gateway", "192.0.2.1") +
                                        el("domain", "example.com") + el("dns1", "192.0.2.53") +
                                        el("dns2", "192.0.2.54") + el("dns3", "192.0.2.55") +
                                        el("ntp1", "192.0.2.123") + el("ntp2", "192.0.2.124") + el("bays", ebipa_bays);
inline const std::string dev_bay_result =
    el("bayNumber", "3") + el("ipAddress", "true") + el("netmask", "true") + el("missingNetmask", "false") +
    el("gateway", "true") + el("domain", "false") + el("dns1", "true") + el("dns2", "true") + el("dns3", "false") +
    el("ntp1", "true") + el("ntp2", "false");

// ---- VLAN

inline const std::string vlan_cfg1 = el("vlanId", "1") + el("vlanName", "default") + extra("tagged", "no");
inline const std::string vlan_cfg2 = el("vlanId", "4094") + el("vlanName", "mgmt &amp; ops");
inline const std::string vlan_port1 = R"(<vekr:port vekr:portNumber="1" vekr:bayNumber="3" vekr:deviceType="SERVER">)" +
                                      el("portVlanId", "10") + extra("lane", "a") + "</vekr:port>";
inline const std::string vlan_port2 =
    R"(<vekr:port vekr:portNumber="0" vekr:bayNumber="0">)" + el("portVlanId", "65535") + "</vekr:port>";
inline const std::string vlan_info = el("vlanVersion", "2") + el("vlanEnable", "1") + el("vlanChanged", "255") +
                                     el("cfgArray", el("cfg", vlan_cfg1) + el("cfg", vlan_cfg2)) +
                                     el("portArray", vlan_port1 + vlan_port2) + extra("mode", "pvid");

// ---- operations: each request as the stub test's arguments give it, and
// a full response

#define NETWORK_OP(op, request, response, ...)                                                                  \
    ::theme::Operation { #op, request, response, THEME_CODEC(vekr__##op), THEME_CODEC(_vekr__##op##Response),   \
                         __VA_ARGS__ }

// A set operation answered with returnCodeOk, whose request holds members.
#define NETWORK_SET(op, members, ...) NETWORK_OP(op, el(#op, members), ok(#op), {__VA_ARGS__}, {"returnCodeOk"})

inline std::string ebipa_device(const char *device) { return el("ebipaDevice", device); }

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = [] {
        std::vector<Operation> v = {
            NETWORK_OP(getSnmpInfo, el("getSnmpInfo", ""), el("getSnmpInfoResponse", el("snmpInfo", snmp_info)), {},
                       {}),
            NETWORK_SET(setSnmpCommunity, el("ro", "r0-c0mmunity") + el("rw", "rw-c0mmunity")),
            NETWORK_SET(setSnmpReadCommunity, el("ro", "public&amp;1")),
            NETWORK_SET(setSnmpWriteCommunity, empty("rw")),
            NETWORK_SET(setSnmpContact, el("contact", "ops@example.com")),
            NETWORK_SET(setSnmpLocation, el("location", "Row 4")),
            NETWORK_SET(addSnmpTrapReceiver, ip("192.0.2.50") + el("community", "tr4p&amp;c0m")),
            NETWORK_SET(removeSnmpTrapReceiver, ip("192.0.2.50")),
            NETWORK_SET(removeSnmpTrapReceiverEx, ip("192.0.2.51") + el("community", "tr4p2"), "community"),
            NETWORK_OP(getSnmpInfo3, el("getSnmpInfo3", ""), el("getSnmpInfo3Response", el("snmpInfo3", snmp_info3)),
                       {}, {}),
            NETWORK_SET(addSnmpUser, el("username", "monitor") + el("authAlgorithm", "SNMP-USER-AUTH-SHA1") +
                                         el("authPassword", "auth-pass-phrase") +
                                         el("privAlgorithm", "SNMP-USER-PRIV-AES128") +
                                         el("privPassword", "priv-pass-phrase") +
                                         el("engineid", "0x80000000010203") +
                                         el("security", "SNMP-USER-SEC-AUTHPRIV") + el("rw", "false")),
            NETWORK_SET(removeSnmpUser, el("username", "monitor") + el("engineid", "0x80000000010203")),
            NETWORK_SET(addSnmpTrapReceiver3, ip("192.0.2.60") + el("user", "trapuser") +
                                                  el("engineid", "0x80000000010203") +
                                                  el("security", "SNMP-USER-SEC-AUTHNOPRIV") + el("inform", "true")),
            NETWORK_SET(removeSnmpTrapReceiver3,
                        ip("192.0.2.60") + el("user", "trapuser") + el("engineid", "0x80000000010203")),
            NETWORK_SET(setSnmpEngineId, el("engineId", "0x80000000010203")),

            NETWORK_OP(getKrelNetworkInfo, el("getKrelNetworkInfo", bay(2)),
                       el("getKrelNetworkInfoResponse", el("krelNetworkInfo", krel_network)), {}, {}),
            NETWORK_SET(configureKrelStatic, bay(1) + ip("192.0.2.20") + el("netmask", "255.255.255.0")),
            NETWORK_SET(setIpConfigStatic, bay(2) + ip("192.0.2.21") + el("netmask", "255.255.255.0") +
                                               el("gateway", "192.0.2.1") + el("dns1", "192.0.2.53") + empty("dns2")),
            NETWORK_SET(configureKrelDhcp, bay(1) + el("dynDns", "true")),
            NETWORK_SET(setIpConfigDhcp, bay(2) + el("dynDns", "false")),
            NETWORK_SET(setKrelDefaultGateway, bay(1) + ip("192.0.2.1")),
            NETWORK_SET(setKrelDns, bay(2) + el("dns1", "192.0.2.53") + el("dns2", "192.0.2.54")),
            NETWORK_SET(setIpConfigIpv6, bay(1) + el("enable", "true")),
            NETWORK_SET(setIpConfigDhcpIpv6, bay(2) + el("enable", "false")),
            NETWORK_SET(setRouterAdvertisementIpv6, bay(1) + el("enable", "true")),
            NETWORK_SET(setKrelIpv6Settings, bay(2) + el("ipv6Enable", "true") + el("dhcpv6Enable", "false") +
                                                 el("routerAdvEnable", "true")),
            NETWORK_SET(setStaticIpv6, bay(1) + ip("2001:db8::20") + el("prefix", "64") + el("add", "1")),
            NETWORK_OP(setKrelNetworkStaticIpv6,
                       el("setKrelNetworkStaticIpv6",
                          bay(2) + el("staticIpv6Address1", "2001:db8::21/64") +
                              el("staticIpv6Address2", "2001:db8::22/64") + empty("staticIpv6Address3") +
                              el("staticIpv6Dns1", "2001:db8::53") + el("staticIpv6Dns2", "2001:db8::54")),
                       el("setKrelNetworkStaticIpv6Response", el("returnCodeOk", "done") + el("errIndex", "-1")), {},
                       {"returnCodeOk"}),
            NETWORK_SET(setKrelIpv6StaticDefaultGateway, bay(1) + el("ipv6Address", "2001:db8::1")),
            NETWORK_SET(setKrelDnsIpv6, bay(2) + el("dns1", "2001:db8::53") + el("dns2", "2001:db8::54")),
            NETWORK_SET(configureKrelIpv6DyndnsBay, bay(1) + el("dynDns", "true")),
            NETWORK_SET(configureKrelNicAuto, bay(2)),
            NETWORK_SET(configureKrelNicForced, bay(1) + el("speed", "NIC_SPEED_100") + el("duplex", "NIC_DUPLEX_FULL")),
            NETWORK_SET(setLinkFailoverEnabled, el("enabled", "true")),
            NETWORK_SET(setLinkFailoverInterval, el("interval", "30")),

            NETWORK_OP(getEnclosureNetworkInfo, el("getEnclosureNetworkInfo", ""),
                       el("getEnclosureNetworkInfoResponse", el("enclosureNetworkInfo", enclosure_network)), {}, {}),
            NETWORK_SET(setNetworkProtocol, el("protcol", "NET_PROTO_TELNET") + el("enable", "false")),
            NETWORK_SET(setNetworkProtocols, el("http", "true") + el("ssh", "true") + el("telnet", "false") +
                                                 el("xmlReply", "true") + el("strongEncryption", "false")),
            NETWORK_SET(setFipsMode, el("fipsMode", "FIPS-ON") + el("password", "f1ps&amp;pw")),
            NETWORK_SET(setFipsEnabled, el("enable", "true")),
            NETWORK_SET(configureNtp,
                        el("ntpPrimary", "192.0.2.123") + el("ntpSecondary", "192.0.2.124") + el("ntpPoll", "720")),
            NETWORK_SET(setNtpPrimary, ip("192.0.2.123")),
            NETWORK_SET(setNtpSecondary, ip("ntp2.example.com")),
            NETWORK_SET(setNtpPoll, el("secs", "3600")),
            Operation{"isValidNtpServer", el("isValidNtpServer", ip("192.0.2.123")),
                      el("isValidNtpServerResponse", el("isValidNtpServer", "true")),
                      THEME_CODEC(vekr__isValidNtpServer), THEME_CODEC(vekr__isValidNtpServerResponse), {},
                      {"isValidNtpServer"}},
            NETWORK_SET(addTrustedIpAddress, ip("192.0.2.0/24")),
            NETWORK_SET(removeTrustedIpAddress, ip("192.0.2.7")),
            NETWORK_OP(getAlertmailInfo, el("getAlertmailInfo", ""),
                       el("getAlertmailInfoResponse", el("alertmailInfo", alertmail)), {}, {}),
            NETWORK_SET(setAlertmailServer, ip("192.0.2.25")),
            NETWORK_SET(setAlertmailReceiver, el("emailAddress", "alerts@example.com")),
            NETWORK_SET(setAlertmailDomain, el("emailDomain", "example.com")),
            NETWORK_SET(setAlertmailSenderEmail, el("emailAddress", "enc-zr01@example.com")),
            NETWORK_SET(setAlertmailSenderName, el("senderName", "Enclosure &lt;ZR01&gt;")),
            NETWORK_OP(testAlertmail, el("testAlertmail", ""), ok("testAlertmail"), {}, {"returnCodeOk"}),
            NETWORK_OP(testSnmp, el("testSnmp", ""), ok("testSnmp"), {}, {"returnCodeOk"}),
            NETWORK_OP(pingUrl,
                       el("pingUrl", el("url", "192.0.2.1") + el("count", "4") + el("pingUrlResultMaxSize", "2048")),
                       el("pingUrlResponse", el("pingUrlResult", "4 packets transmitted, 4 received")), {},
                       {"pingUrlResult"}),

            // The answer travels under the operation's element, not the
            // record's own "vekr:ebipav6InfoResponse".
            Operation{"getEbipav6Info", el("getEbipav6Info", ""),
                      el("getEbipav6InfoResponse", el("ebipav6Info", v6_info)), THEME_CODEC(vekr__getEbipav6Info),
                      THEME_CODEC(_vekr__ebipav6InfoResponse), {}, {}},
            NETWORK_OP(setEbipav6Info, el("setEbipav6Info", el("ebipav6Info", v6_info)),
                       el("setEbipav6InfoResponse", el("ebipav6OpRes", v6_op_result)), {}, {}),
            Operation{"getEbipav6InfoEx", el("getEbipav6InfoEx", ""),
                      el("ebipav6InfoExResponse", el("ebipav6InfoEx", v6_info_ex)),
                      THEME_CODEC(vekr__getEbipav6InfoEx), THEME_CODEC(_vekr__ebipav6InfoExResponse), {}, {}},
            NETWORK_OP(setEbipav6InfoEx, el("setEbipav6InfoEx", el("ebipav6InfoEx", v6_info_ex)),
                       el("setEbipav6InfoExResponse", el("ebipav6InfoEx", v6_set_info_result_ex)), {}, {}),
            NETWORK_OP(getEbipav6AddressList,
                       el("getEbipav6AddressList", el("beginAddress", "2001:db8::100") + bays({1, 2, 16})),
                       el("getEbipav6AddressListResponse",
                          ip("2001:db8::100") + ip("2001:db8::101") + ip("2001:db8::10f")),
                       {"beginAddress"}, {"ipAddress"}),

            NETWORK_OP(getEbipaInfo, el("getEbipaInfo", ""), el("getEbipaInfoResponse", el("ebipaInfo", ebipa_info)),
                       {}, {}),
            NETWORK_OP(getEbipaInfoEx, el("getEbipaInfoEx", ""),
                       el("getEbipaInfoExResponse", el("ebipaInfo", ebipa_info_ex)), {}, {}),
            NETWORK_OP(getEbipaDevInfo, el("getEbipaDevInfo", ""),
                       el("getEbipaDevInfoResponse", el("ebipaInfo", ebipa_dev_info)), {}, {}),
            NETWORK_SET(setEbipaIpAddress, ebipa_device("SERVER_BLADE_BAY") + ip("192.0.2.101")),
            NETWORK_SET(setEbipaNetmask, ebipa_device("INTERCONNECT_TRAY_BAY") + ip("255.255.255.128")),
            NETWORK_SET(setEbipaGateway, ebipa_device("SERVER_BLADE_BAY") + ip("192.0.2.1")),
            NETWORK_SET(setEbipaDomain, ebipa_device("EBIPA_DEVICE_BOTH") + el("domain", "example.com")),
            NETWORK_SET(addEbipaDnsServer, ebipa_device("SERVER_BLADE_BAY") + ip("192.0.2.53")),
            NETWORK_SET(removeEbipaDnsServer, ebipa_device("INTERCONNECT_TRAY_BAY") + ip("192.0.2.54")),
            NETWORK_SET(addEbipaNtpServer, ebipa_device("SERVER_BLADE_BAY") + ip("192.0.2.123")),
            NETWORK_SET(removeEbipaNtpServer, ebipa_device("KREL_BAY") + ip("192.0.2.124")),
            NETWORK_SET(setEbipaNtpServers,
                        ebipa_device("SERVER_BLADE_BAY") + el("ipAddress1", "192.0.2.123") + empty("ipAddress2")),
            NETWORK_SET(setEbipaDnsServers, ebipa_device("POWER_SUPPLIES") + el("ipAddress1", "192.0.2.53") +
                                                el("ipAddress2", "192.0.2.54") + el("ipAddress3", "192.0.2.55")),
            NETWORK_SET(configureEbipa, ebipa_device("SERVER_BLADE_BAY") + el("config", ebipa_config)),
            NETWORK_OP(configureEbipaEx,
                       el("configureEbipaEx", ebipa_device("INTERCONNECT_TRAY_BAY") + el("config", ebipa_config)),
                       el("configureEbipaExResponse", el("returnCodeOk", "done") + extra("bays", "2")), {},
                       {"returnCodeOk"}),
            NETWORK_OP(configureEbipaDev, el("configureEbipaDev", el("ebipaInfo", ebipa_dev_info)),
                       el("configureEbipaDevResponse", el("deviceBay", dev_bay_result) +
                                                           el("deviceBay", dev_bay_result) +
                                                           el("interconnectBay", dev_bay_result)),
                       {}, {"deviceBay", "interconnectBay"}),
            NETWORK_OP(getEbipaAddressList,
                       el("getEbipaAddressList", el("beginAddress", "192.0.2.101") +
                                                     el("netmask", "255.255.255.0") + bays({1, 3})),
                       el("getEbipaAddressListResponse", ip("192.0.2.101") + ip("192.0.2.103")),
                       {"beginAddress", "netmask"}, {"ipAddress"}),

            NETWORK_OP(getVlanInfo, el("getVlanInfo", ""), el("getVlanInfoResponse", el("vlanInfo", vlan_info)), {},
                       {}),
            NETWORK_OP(setVlanInfo, el("setVlanInfo", el("vlanInfo", vlan_info)),
                       el("setVlanInfoResponse", el("vlanInfo", vlan_info)), {}, {}),
            NETWORK_SET(addVlan, el("vlanId", "100") + el("vlanName", "backup"), "vlanName"),
            NETWORK_SET(editVlan, el("vlanId", "100") + el("vlanName", "backup &amp; restore"), "vlanName"),
            NETWORK_SET(removeVlan, el("vlanId", "100")),
            NETWORK_OP(saveConfig, el("saveConfig", ""), ok("saveConfig"), {}, {"returnCodeOk"}),
            NETWORK_SET(revertVlan, el("delay", "300")),
        };
        return v;
    }();
    return ops;
}

// The operations that have records only, no client stub.
inline const std::vector<std::string> &record_only()
{
    static const std::vector<std::string> ops = {"getSnmpInfo3",          "addSnmpUser",     "removeSnmpUser",
                                                 "addSnmpTrapReceiver3",  "removeSnmpTrapReceiver3",
                                                 "setSnmpEngineId",       "getEbipav6InfoEx", "setEbipav6InfoEx"};
    return ops;
}

// The operations with a client stub.
inline const std::vector<Operation> &stubbed()
{
    static const std::vector<Operation> ops = [] {
        std::vector<Operation> v;
        for (const Operation &op : operations())
            if (std::find(record_only().begin(), record_only().end(), op.op) == record_only().end())
                v.push_back(op);
        return v;
    }();
    return ops;
}

} // namespace network
