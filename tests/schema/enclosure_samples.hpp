// Sample messages of the enclosure and module theme in the exact form the
// writers give them, shared by the record, union and stub tests: every
// member set, lists of more than one item, nested records and the theme's
// irregular names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace enclosure {

using namespace theme;

#define ENCLOSURE_CODEC(T) THEME_CODEC(T)
#define ENCLOSURE_OP(op, request, response, ...)                                                                  \
    ::theme::Operation { #op, request, response, ENCLOSURE_CODEC(vekr__##op),                                    \
                         ENCLOSURE_CODEC(_vekr__##op##Response), __VA_ARGS__ }

inline const std::string diag_ex =
    el("diagnosticChecksEx", R"(<vekr:diagnosticData vekr:name="fruMissing">ERROR</vekr:diagnosticData>)");

// ---- lists of texts

inline const std::string urls = el("url", "http://[fd00::10]/qnm") + empty("url") + el("url", "https://qnm.example/a?b=1&amp;c");
inline const std::string time_zones = el("timeZone", "UTC") + el("timeZone", "Europe/Oslo") + el("timeZone", "EST5EDT");

// ---- rack topology and enclosure links

inline const std::string enc_link1 = el("enclosureNumber", "1") + el("krelName", "KR-Rack7-1") +
                                     el("uuid", "09ZR0001") + el("rackName", "Rack 7") +
                                     el("enclosureName", "Enc-A") + el("url", "https://192.0.2.11") +
                                     el("local", "true") + extra("linkState", "up");
// Only the three required members.
inline const std::string enc_link2 = el("enclosureNumber", "255") + el("url", "https://192.0.2.12") + el("local", "false");
inline const std::string enc_links = el("enclosure", enc_link1) + el("enclosure", enc_link2);
inline const std::string rack_topology = el("ruid", "RUID-0042") + el("enclosures", enc_links) + extra("rev", "3");

inline const std::string enc_link_krel1 = el("activeKrel", "true") + el("bayNumber", "1") + el("krelName", "KR-1") +
                                          el("ipAddress", "192.0.2.21") + el("macAddress", "02:00:00:00:00:21") +
                                          el("fwVersion", "4.20") + extra("ipv6Address", "fd00::21");
inline const std::string enc_link_krel2 = el("activeKrel", "false") + el("bayNumber", "2") + el("krelName", "KR-2") +
                                          empty("ipAddress") + el("macAddress", "02:00:00:00:00:22") +
                                          el("fwVersion", "4.20");
inline const std::string enc_link_krels = el("encLinkKrel", enc_link_krel1) + el("encLinkKrel", enc_link_krel2);
inline const std::string enc_link2_full =
    el("enclosureNumber", "2") + el("productId", "17") + el("mfgId", "0") + el("enclosureUuid", "09ZR0002") +
    el("enclosureSerialNumber", "ZR0002") + el("enclosureName", "Enc-B") +
    el("enclosureProductName", "Enclosure Model 16-3") + el("enclosureStatus", "OP_STATUS_DEGRADED") +
    el("enclosureRackIpAddress", "192.0.2.12") + el("enclosureUrl", "https://192.0.2.12") +
    el("rackName", "Rack 7") + el("primaryEnclosure", "false") + el("encLinkKrelArray", enc_link_krels) +
    extra("enclosureUPosition", "12") + extra("GuiLoginDetail", "true");
// A module list without items.
inline const std::string enc_link2_bare =
    el("enclosureNumber", "3") + el("productId", "255") + el("mfgId", "1") + empty("enclosureUuid") +
    el("enclosureSerialNumber", "ZR0003") + el("enclosureName", "Enc-C") +
    el("enclosureProductName", "Enclosure Model 8-1") + el("enclosureStatus", "OP_STATUS_OK") +
    el("enclosureRackIpAddress", "192.0.2.13") + el("enclosureUrl", "https://192.0.2.13") +
    el("rackName", "Rack 7") + el("primaryEnclosure", "true") + el("encLinkKrelArray", "");
inline const std::string enc_links2 = el("enclosure", enc_link2_full) + el("enclosure", enc_link2_bare);
inline const std::string rack_topology2 = el("ruid", "RUID-0042") + el("enclosures", enc_links2);

// ---- enclosure records

inline const std::string enclosure_time = el("dateTime", "2026-12-28T23:59:58+01:00") + el("timeZone", "CET") +
                                          el("universalDateTime", "2026-12-28T22:59:58Z") + extra("dst", "0");
inline const std::string enclosure_status = el("operationalStatus", "OP_STATUS_OK") + el("uid", "UID_OFF") +
                                            el("wizardStatus", "WIZARD_SETUP_COMPLETE") +
                                            el("diagnosticChecks", diagnostic_checks("thermalWarning")) + diag_ex;
inline const std::string enclosure_info =
    el("rackName", "Rack 7") + el("enclosureName", "Enc-A") + el("hwVersion", "C1") + el("bladeBays", "16") +
    el("fanBays", "10") + el("powerSupplyBays", "6") + el("thermalSensors", "1") + el("interconnectTrayBays", "8") +
    el("krelBays", "2") + el("name", "Enclosure Model 16-3") + el("partNumber", "PN-1600-03") +
    el("serialNumber", "ZR0001") + el("uuid", "09ZR0001") + el("assetTag", "A&amp;B 7") +
    el("manufacturer", "Velmor") + el("chassisSparePartNumber", "SP-1600-03") +
    el("interposerManufacturer", "Velmor") + el("interposerName", "Interposer Model 2") +
    el("interposerPartNumber", "PN-0002-01") + el("interposerSerialNumber", "ZR0101") + el("pduType", "Type 3") +
    el("mmHeight", "442") + el("mmWidth", "-1") + el("mmDepth", "32767") + el("pduPartNumber", "PN-3000-01") +
    empty("pduSparePartNumber") + extra("solutionsID", "SOL-9") + extra("enclosureUPosition", "12") +
    extra("enclosureCuuid", "CU-1");
inline const std::string kvm_info = el("version", "3") + el("slotNumber", "1") + el("presence", "PRESENT") +
                                    el("name", "KVM Model 1") + el("manufacturer", "Velmor") +
                                    el("partNumber", "PN-0700-01") + el("sparePartNumber", "SP-0700-01") +
                                    el("serialNumber", "ZR0701");
inline const std::string delay_bay1 = el("bayNumber", "1") + el("delay", "30") + extra("unit", "s");
inline const std::string delay_bay2 = el("bayNumber", "16") + el("delay", "-1");
inline const std::string delay_bays = el("bays", delay_bay1) + el("bays", delay_bay2);
inline const std::string powerdelay_settings = el("isPowerdelayInProgress", "true") +
                                               el("interconnects", el("bays", delay_bay2)) +
                                               el("servers", delay_bays) + extra("x", "1");
// A domain's or partition's bays: one "vekr:bays" element of bay numbers.
inline std::string member_bays(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += el("bay", std::to_string(b));
    return el("bays", s);
}

inline const std::string partition1 = el("number", "1") + el("name", "P1") + el("enclosureNumber", "1") +
                                      el("size", "2") + el("mmpBlade", "3") + member_bays({3, 4}) + extra("p", "q");
inline const std::string partition2 = el("number", "2") + empty("name") + el("enclosureNumber", "-1") +
                                      el("size", "0") + el("mmpBlade", "0") + el("bays", "");
inline const std::string domain1 = el("number", "1") + el("name", "D1") + el("type", "2") + el("size", "4") +
                                   el("monarchBlade", "3") + member_bays({3, 4, 5, 6}) +
                                   el("partitions", el("partition", partition1) + el("partition", partition2)) +
                                   extra("d", "1");
inline const std::string domain2 = el("number", "2") + el("name", "D2") + el("type", "0") + el("size", "0") +
                                   el("monarchBlade", "0") + el("bays", "") + el("partitions", "");
inline const std::string domain_info = el("domains", el("domain", domain1) + el("domain", domain2)) + extra("n", "2");

// ---- management module records

inline const std::string krel_status = el("bayNumber", "1") + el("krelName", "KR-1") + el("krelRole", "ACTIVE") +
                                       el("operationalStatus", "OP_STATUS_OK") + el("uid", "UID_BLINK") +
                                       el("restartCause", "4") + el("krelRedundancy", "true") +
                                       el("diagnosticChecks", diagnostic_checks("thermalWarning")) + diag_ex + extra("a", "1");
inline const std::string krel_status2 = el("bayNumber", "2") + el("krelName", "KR-2") + el("krelRole", "STANDBY") +
                                        el("operationalStatus", "OP_STATUS_OK") + el("uid", "UID_OFF") +
                                        el("restartCause", "0") + el("krelRedundancy", "false") +
                                        el("diagnosticChecks", diagnostic_checks("thermalWarning")) + el("diagnosticChecksEx", "");
inline const std::string krel_up_time =
    el("mgmt-cnt", "7") + el("reboot-cnt", "12") + el("startup-cnt", "-3") +
    el("curr-uptime", "1970-01-02T03:04:05Z") + el("curr-downtime", "1970-01-01T00:00:00Z") +
    el("shelftime", "2026-12-28T12:00:00Z") + el("krel-uptime", "1970-01-11T00:00:00Z") +
    el("krel-downtime", "1970-01-01T00:01:00Z") + el("krel-shelftime", "2026-01-01T00:00:00Z") + extra("boots", "12");
inline const std::string krel_info =
    el("bayNumber", "1") + el("youAreHere", "true") + el("name", "Krel Model 2-1") + el("partNumber", "PN-0200-01") +
    el("sparePartNumber", "SP-0200-01") + el("serialNumber", "ZR0201") + el("uuid", "09ZR0201") +
    el("assetTag", "M-1") + el("manufacturer", "Velmor") + el("hwVersion", "B") + el("fwVersion", "4.20") +
    el("mmHeight", "30") + el("mmWidth", "150") + el("mmDepth", "-200") + extra("BoardVersion", "3") +
    extra("BoardType", "1") + extra("Build", "2026-12-01 b17") + extra("BaudRate", "115200") +
    extra("loaderVersion", "1.9");
inline const std::string krel_info2 = el("bayNumber", "2") + el("youAreHere", "false") + el("name", "Krel Model 2-1") +
                                      empty("partNumber") + empty("sparePartNumber") + el("serialNumber", "ZR0202") +
                                      el("uuid", "09ZR0202") + empty("assetTag") + el("manufacturer", "Velmor") +
                                      el("hwVersion", "B") + el("fwVersion", "4.10") + el("mmHeight", "30") +
                                      el("mmWidth", "150") + el("mmDepth", "200");
inline const std::string krel_sys_info =
    el("bayNumber", "2") + el("uptime", "86400") + el("loads0", "65536") + el("loads1", "4294967295") +
    el("loads2", "0") + el("totalram", "268435456") + el("freeram", "100000") + el("sharedram", "0") +
    el("bufferram", "2048") + el("totalswap", "0") + el("freeswap", "0") + el("procs", "65535") +
    el("totalhigh", "0") + el("freehigh", "0") + el("mem-unit", "1") + extra("k", "v");
inline const std::string qnm_mode = el("isQnmMode", "true") + el("qnmUrl", "https://qnm.example/") +
                                    el("qnmDomainId", "dom-1") + el("qnmDomainName", "Domain One") + extra("q", "1");
inline const std::string qnm_min_fw = el("qnmMinFwVersion", "4.30");

// ---- front display records

inline const std::string lcd_button_event = el("button", "LCD_OK") + el("buttonState", "PRESSED") + extra("t", "1");
inline const std::string lcd_chat_message =
    el("lcdChatMessageType", "ANSWER") + el("screenName", "Setup") + el("questionText", "Continue?") +
    el("answerChoiceList", "Yes;No") + el("selectedAnswerText", "Yes") + empty("customAnswerText") + extra("id", "9");
inline std::string user_notes()
{
    std::string s;
    for (int i = 1; i <= 6; ++i)
    {
        const std::string name = "lcdUserNotesLine" + std::to_string(i);
        s += i == 4 ? empty(name) : el(name, "Line " + std::to_string(i) + " &lt;ops&gt;");
    }
    return s;
}
inline const std::string lcd_user_notes = user_notes() + extra("n", "6");
inline const std::string lcd_status = el("status", "OP_STATUS_OK") + el("display", "UID_ON") + el("lcdPin", "true") +
                                      el("buttonLock", "false") + el("lcdSetupHealth", "LCD_SETUP_HEALTH_DEGRADED") +
                                      el("diagnosticChecks", diagnostic_checks("thermalWarning")) + el("diagnosticChecksEx", "") +
                                      extra("s", "1");
inline const std::string lcd_info = el("name", "Display Model 1") + el("partNumber", "PN-0300-01") +
                                    el("manufacturer", "Velmor") + el("fwVersion", "2.1") + extra("i", "1");

// ---- operations: each request as the stub test's arguments give it, and
// a full response. Requests without inputs are one element without
// children.

inline std::string bare(const char *op) { return el(op, ""); }

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = [] {
        std::vector<Operation> v = {
            ENCLOSURE_OP(setRackName, el("setRackName", el("rackName", "Rack 7")), ok("setRackName"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(getRackName, bare("getRackName"),
                         el("getRackNameResponse", el("rackName", "Rack &amp; Row 7")), {}, {"rackName"}),
            ENCLOSURE_OP(getRackTopology, bare("getRackTopology"),
                         el("getRackTopologyResponse", el("rackTopology", rack_topology)), {}, {}),
            ENCLOSURE_OP(getRackTopology2, bare("getRackTopology2"),
                         el("getRackTopology2Response", el("rackTopology2", rack_topology2)), {}, {}),
            ENCLOSURE_OP(getEncLink2, bare("getEncLink2"), el("getEncLink2Response", el("encLink2", enc_link2_full)),
                         {}, {}),

            ENCLOSURE_OP(getDeviceFru,
                         el("getDeviceFru", el("device", "DEVICE_INTERPOSER") + bay(0) + el("address", "0") +
                                                el("offset", "0") + el("length", "0")),
                         el("getDeviceFruResponse", el("deviceFru", "AAEC/w==")),
                         {"bayNumber", "address", "offset", "length"}, {"deviceFru"}),
            ENCLOSURE_OP(getEnclosureInfo, bare("getEnclosureInfo"),
                         el("getEnclosureInfoResponse", el("enclosureInfo", enclosure_info)), {}, {}),
            ENCLOSURE_OP(getEnclosureStatus, bare("getEnclosureStatus"),
                         el("getEnclosureStatusResponse", el("enclosureStatus", enclosure_status)), {}, {}),
            ENCLOSURE_OP(setEnclosureName, el("setEnclosureName", el("enclosureName", "Enc-A &lt;new&gt;")),
                         ok("setEnclosureName"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setEnclosureAssetTag, el("setEnclosureAssetTag", el("assetTag", "A-17")),
                         ok("setEnclosureAssetTag"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setEnclosureTime, el("setEnclosureTime", el("dateTime", "2026-12-28T10:00:00+01:00")),
                         ok("setEnclosureTime"), {"dateTime"}, {"returnCodeOk"}),
            ENCLOSURE_OP(setEnclosureTimeZone, el("setEnclosureTimeZone", el("timeZone", "Europe/Oslo")),
                         ok("setEnclosureTimeZone"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setEnclosureUid, el("setEnclosureUid", el("uid", "UID_CMD_TOGGLE")), ok("setEnclosureUid"),
                         {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setSolutionsId, el("setSolutionsId", el("solutionsID", "SOL-9")), ok("setSolutionsId"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(setEnclosureUsbMode, el("setEnclosureUsbMode", el("mode", "USB_DVD_ENABLED")),
                         ok("setEnclosureUsbMode"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(getEnclosureTime, bare("getEnclosureTime"),
                         el("getEnclosureTimeResponse", el("enclosureTime", enclosure_time)), {}, {}),
            ENCLOSURE_OP(getSolutionsId, bare("getSolutionsId"),
                         el("getSolutionsIdResponse", el("solutionsID", "SOL-9")), {}, {"solutionsID"}),
            ENCLOSURE_OP(getTimeZones, bare("getTimeZones"),
                         el("getTimeZonesResponse", el("timeZoneArray", time_zones)), {}, {}),
            ENCLOSURE_OP(getKvmInfo, bare("getKvmInfo"), el("getKvmInfoResponse", el("kvmInfo", kvm_info)), {}, {}),
            ENCLOSURE_OP(getPowerdelaySettings, bare("getPowerdelaySettings"),
                         el("getPowerdelaySettingsResponse", el("powerdelaySettings", powerdelay_settings)), {}, {}),
            ENCLOSURE_OP(getDomainInfo, bare("getDomainInfo"),
                         el("getDomainInfoResponse", el("domainInfo", domain_info)), {}, {}),
            ENCLOSURE_OP(vlqSetEnclosurePduType, el("vlqSetEnclosurePduType", el("enclosurePduType", "-2")),
                         ok("vlqSetEnclosurePduType"), {}, {"returnCodeOk"}),

            ENCLOSURE_OP(clearKrelSyslog, el("clearKrelSyslog", bay(2)), ok("clearKrelSyslog"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(getKrelInfo, el("getKrelInfo", bay(1)), el("getKrelInfoResponse", el("krelInfo", krel_info)),
                         {}, {}),
            ENCLOSURE_OP(getKrelInfoArray, el("getKrelInfoArray", bays({1, 2})),
                         el("getKrelInfoArrayResponse",
                            el("krelInfoArray", el("krelInfo", krel_info) + el("krelInfo", krel_info2))),
                         {}, {}),
            ENCLOSURE_OP(getKrelSysInfo, el("getKrelSysInfo", bay(2)),
                         el("getKrelSysInfoResponse", el("krelSysInfo", krel_sys_info)), {}, {}),
            ENCLOSURE_OP(getKrelStatus, el("getKrelStatus", bay(1)),
                         el("getKrelStatusResponse", el("krelStatus", krel_status)), {}, {}),
            ENCLOSURE_OP(getKrelStatusArray, el("getKrelStatusArray", bays({})),
                         el("getKrelStatusArrayResponse",
                            el("krelStatusArray", el("krelStatus", krel_status) + el("krelStatus", krel_status2))),
                         {}, {}),
            ENCLOSURE_OP(getKrelUpTime, el("getKrelUpTime", bay(2)),
                         el("getKrelUpTimeResponse", el("krelUpTime", krel_up_time)), {}, {}),
            ENCLOSURE_OP(getSyslogSettings, bare("getSyslogSettings"),
                         el("getSyslogSettingsResponse",
                            el("syslogSettings", el("syslogServer", "logs.example") + el("syslogPort", "514") +
                                                     el("remoteEnabled", "true"))),
                         {}, {}),
            ENCLOSURE_OP(setRemoteSyslogEnabled, el("setRemoteSyslogEnabled", el("enabled", "true")),
                         ok("setRemoteSyslogEnabled"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setRemoteSyslogServer, el("setRemoteSyslogServer", el("server", "fd00::53")),
                         ok("setRemoteSyslogServer"), {"server"}, {"returnCodeOk"}),
            ENCLOSURE_OP(setRemoteSyslogPort, el("setRemoteSyslogPort", el("port", "65536")),
                         ok("setRemoteSyslogPort"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(testRemoteSyslog, bare("testRemoteSyslog"), ok("testRemoteSyslog"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(resetKrel, el("resetKrel", bay(2) + el("delay", "10")), ok("resetKrel"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(setKrelUid, el("setKrelUid", bay(1) + el("uid", "UID_CMD_OFF")), ok("setKrelUid"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(krelManualFailover, bare("krelManualFailover"), ok("krelManualFailover"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(getKrelId, bare("getKrelId"), el("getKrelIdResponse", el("krelId", "2")), {}, {}),
            ENCLOSURE_OP(setKrelName, el("setKrelName", bay(1) + el("krelName", "KR-1 &amp; spare")),
                         ok("setKrelName"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setKrelUserDomainName,
                         el("setKrelUserDomainName", bay(2) + el("userDomainName", "ops.example")),
                         ok("setKrelUserDomainName"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setKrelOverrideDHCPDomainNameState,
                         el("setKrelOverrideDHCPDomainNameState", bay(1) + el("enabled", "false")),
                         ok("setKrelOverrideDHCPDomainNameState"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setKrelUserDomainNameAndState,
                         el("setKrelUserDomainNameAndState",
                            bay(2) + el("userDomainName", "ops.example") + el("enabled", "true")),
                         ok("setKrelUserDomainNameAndState"), {}, {"returnCodeOk"}),

            ENCLOSURE_OP(setKrelQnmMode,
                         el("setKrelQnmMode", el("isQnmMode", "true") + el("qnmUrl", "https://qnm.example/") +
                                                  el("qnmDomainId", "dom-1") + el("qnmDomainName", "Domain One")),
                         ok("setKrelQnmMode"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setQnmIpv6UrlList, el("setQnmIpv6UrlList", el("urlList", urls)), ok("setQnmIpv6UrlList"),
                         {}, {"returnCodeOk"}),
            ENCLOSURE_OP(getQnmIpv6UrlList, bare("getQnmIpv6UrlList"),
                         el("getQnmIpv6UrlListResponse", el("urlList", urls)), {}, {}),
            ENCLOSURE_OP(getKrelQnmMode, bare("getKrelQnmMode"), el("getKrelQnmModeResponse", el("qnmMode", qnm_mode)),
                         {}, {}),
            ENCLOSURE_OP(setQnmKrelMinFwVersion, el("setQnmKrelMinFwVersion", el("version", "4.30")),
                         ok("setQnmKrelMinFwVersion"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(getQnmKrelMinFwVersion, bare("getQnmKrelMinFwVersion"),
                         el("getQnmKrelMinFwVersionResponse", el("version", "4.30")), {}, {}),
            ENCLOSURE_OP(clearKrelQnmMode, bare("clearKrelQnmMode"), ok("clearKrelQnmMode"), {}, {"returnCodeOk"}),

            ENCLOSURE_OP(resetLcdUserNotesImage, bare("resetLcdUserNotesImage"), ok("resetLcdUserNotesImage"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(getLcdUserNotes, bare("getLcdUserNotes"),
                         el("getLcdUserNotesResponse", el("lcdUserNotes", lcd_user_notes)), {}, {}),
            ENCLOSURE_OP(setLcdUserNotes, el("setLcdUserNotes", user_notes()), ok("setLcdUserNotes"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(resetLcdUserNotes, bare("resetLcdUserNotes"), ok("resetLcdUserNotes"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(pressLcdButton, el("pressLcdButton", el("lcdButton", "LCD_USERNOTES") +
                                                                  el("lcdButtonState", "RELEASED")),
                         ok("pressLcdButton"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(setLcdProtectionPin, el("setLcdProtectionPin", el("lcdPin", "4711&amp;")),
                         ok("setLcdProtectionPin"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(sendLcdMessage, el("sendLcdMessage", el("screenName", "Ops") + el("message", "Back at 5")),
                         ok("sendLcdMessage"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(askLcdSimpleQuestion,
                         el("askLcdSimpleQuestion", el("screenName", "Ops") + el("questionText", "Replace fan 3?") +
                                                        el("questionType", "LCD_SQ_YES_NO_DUNNO")),
                         ok("askLcdSimpleQuestion"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(askLcdCustomQuestion,
                         el("askLcdCustomQuestion", el("screenName", "Ops") + el("questionText", "Rack row?") +
                                                        el("questionButtonFormat", "OK;Cancel") +
                                                        el("customAnswerMaxLen", "255")),
                         ok("askLcdCustomQuestion"), {}, {"returnCodeOk"}),
            ENCLOSURE_OP(withdrawLcdQuestion, bare("withdrawLcdQuestion"), ok("withdrawLcdQuestion"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(getLcdInfo, bare("getLcdInfo"), el("getLcdInfoResponse", el("lcdInfo", lcd_info)), {}, {}),
            ENCLOSURE_OP(getLcdStatus, bare("getLcdStatus"), el("getLcdStatusResponse", el("lcdStatus", lcd_status)),
                         {}, {}),
            ENCLOSURE_OP(setLcdButtonLock, el("setLcdButtonLock", el("buttonLock", "true")), ok("setLcdButtonLock"),
                         {}, {"returnCodeOk"}),

            ENCLOSURE_OP(downloadConfigScript, el("downloadConfigScript", el("url", "http://192.0.2.9/c.txt?a&amp;b")),
                         el("downloadConfigScriptResponse", el("returnCodeOk", "done") +
                                                                el("scriptLog", "SET ENCLOSURE NAME Enc-A: OK") +
                                                                extra("lines", "1") + extra("errors", "0")),
                         {}, {"returnCodeOk", "scriptLog"}),
            ENCLOSURE_OP(getConfigScript, bare("getConfigScript"),
                         el("getConfigScriptResponse", el("configScript", "#Script; SET RACK NAME \"Rack 7\"")),
                         {}, {}),
            ENCLOSURE_OP(restoreFactoryDefaults, bare("restoreFactoryDefaults"), ok("restoreFactoryDefaults"), {},
                         {"returnCodeOk"}),
            ENCLOSURE_OP(setWizardComplete, el("setWizardComplete", el("wizardStatus", "LCD_WIZARD_COMPLETE")),
                         ok("setWizardComplete"), {}, {"returnCodeOk"}),
        };
        // The module logs answer with the shared system-log response.
        v.push_back(Operation{"getKrelSyslog", el("getKrelSyslog", bay(1) + el("maxsize", "8192")),
                              syslog_response(1, "Dec 28 boot&lt;1&gt;"), ENCLOSURE_CODEC(vekr__getKrelSyslog),
                              ENCLOSURE_CODEC(_vekr__getSyslogResponse), {}, {}});
        v.push_back(Operation{"getKrelSyslogExtended", el("getKrelSyslogExtended", bay(2)),
                              syslog_response(2, "Dec 28 ready"), ENCLOSURE_CODEC(vekr__getKrelSyslogExtended),
                              ENCLOSURE_CODEC(_vekr__getSyslogResponse), {}, {}});
        // The power-delay setters share one response.
        for (const char *op : {"setPowerdelayInterconnectSettings", "setPowerdelayServerSettings"}) {
            const bool server = std::string(op).find("Server") != std::string::npos;
            v.push_back(Operation{op, el(op, el("powerdelaySettings", server ? delay_bays : "")),
                                  ok("setPowerdelaySettings"),
                                  server ? ENCLOSURE_CODEC(vekr__setPowerdelayServerSettings)
                                         : ENCLOSURE_CODEC(vekr__setPowerdelayInterconnectSettings),
                                  ENCLOSURE_CODEC(_vekr__setPowerdelaySettingsResponse), {}, {"returnCodeOk"}});
        }
        return v;
    }();
    return ops;
}

// The operations the theme puts through the description exchange: the
// module logs go there with the core's samples.
inline const std::vector<Operation> &exchanged()
{
    static const std::vector<Operation> ops = [] {
        std::vector<Operation> v;
        for (const Operation &op : operations())
            if (std::string(op.op).rfind("getKrelSyslog", 0) != 0)
                v.push_back(op);
        return v;
    }();
    return ops;
}

// The script-variable operations: records only, no stub.
inline const std::vector<Operation> &record_only_operations()
{
    static const std::vector<Operation> ops = {
        ENCLOSURE_OP(downloadVariable,
                     el("downloadVariable", el("variableKey", "SITE") + el("variableUrl", "http://192.0.2.9/site")),
                     ok("downloadVariable"), {"variableKey", "variableUrl"}, {"returnCodeOk"}),
        ENCLOSURE_OP(setVariable, el("setVariable", el("variableKey", "SITE") + el("variableValue", "Oslo &amp; 2")),
                     ok("setVariable"), {"variableKey", "variableValue"}, {"returnCodeOk"}),
        ENCLOSURE_OP(getVariable, el("getVariable", el("variableKey", "SITE")),
                     el("getVariableResponse", el("variableValue", "Oslo")), {"variableKey"}, {"variableValue"}),
        ENCLOSURE_OP(getVariableList, bare("getVariableList"),
                     el("getVariableListResponse",
                        el("variableKey", "SITE") + empty("variableKey") + el("variableKey", "ROW")),
                     {}, {"variableKey"}),
    };
    return ops;
}

} // namespace enclosure
