// Sample messages of blade firmware and the firmware management log in the
// exact form the writers give them, shared by the theme's test and the
// description exchange: per-bay reports and logs, the answer three log
// operations share, and the bays a manual discovery or update left out.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace blade_firmware {

using namespace theme;

inline const std::string report = el("bayNumber", "3") + el("lastUpdateDate", "2026-05-01 08:00") +
                                  el("bladeFirmwareXml", "&lt;fw&gt;&lt;rom v=\"1.2\"/&gt;&lt;/fw&gt; &amp; more");
inline const std::string log_text = el("bayNumber", "3") + el("logContents", "step 1\nstep 2 &amp; done");
inline const std::string bays_selection = el("krelAccess", "false") +
                                          el("bladeBays", el("blade", el("bayNumber", "3") + el("access", "true"))) +
                                          el("interconnectTrayBays", "");
inline const std::string left_out =
    el("fwmgmtErrorInfo",
       el("bladeErrorInfo",
          el("fwmgmtErrorArray", el("symbolicBladeNumber", "3A") + el("fwmgmtError", "POWERNOTOFF_ERR")) +
              el("fwmgmtErrorArray", el("fwmgmtError", "NOTPRESENT_ERR"))) +
           el("interconnectErrorInfo",
              el("fwmgmtErrorArray", el("symbolicBladeNumber", "2") + el("fwmgmtError", "UNSUPPORTED_ERR"))));
inline std::string bay_request(const char *op) { return el(op, el("bayNumber", "3")); }
inline const std::string log_answer = el("getBladeFirmwareLogResponse", el("bladeFirmwareLog", log_text));

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        THEME_OP_AS(getBladeFirmware, getBladeFirmwareResponse, bay_request("getBladeFirmware"),
                    el("getBladeFirmwareResponse", el("bladeFirmwareInfo", report)), {}, {}),
        THEME_OP_AS(getBladeFirmwareArray, getBladeFirmwareArrayResponse,
                    el("getBladeFirmwareArray", el("bayArray", el("bay", "3") + el("bay", "16"))),
                    el("getBladeFirmwareArrayResponse",
                       el("bladeFirmwareArray",
                          el("bladeFirmwareInfo", report) + el("bladeFirmwareInfo", el("bayNumber", "16")))),
                    {}, {}),
        THEME_OP_AS(getBladeFirmwareLog, getBladeFirmwareLogResponse, bay_request("getBladeFirmwareLog"), log_answer,
                    {}, {}),
        THEME_OP_AS(getBladeFirmwareUPDEXLog, getBladeFirmwareLogResponse, bay_request("getBladeFirmwareUPDEXLog"),
                    log_answer, {}, {}),
        THEME_OP_AS(getBladeFirmwareExecLog, getBladeFirmwareLogResponse, bay_request("getBladeFirmwareExecLog"),
                    log_answer, {}, {}),
        THEME_OP_AS(getBladePostLog, getBladePostLogResponse, bay_request("getBladePostLog"),
                    el("getBladePostLogResponse", el("bladePostLog", log_text)), {}, {}),
        THEME_OP_AS(getFirmwareManagementLog, getFirmwareManagementLogResponse, el("getFirmwareManagementLog", ""),
                    el("getFirmwareManagementLogResponse", el("firmwareManagementLog", el("logContents", "run 1"))), {},
                    {}),
        THEME_OP_AS(clearFirmwareManagementLog, clearFirmwareManagementLogResponse,
                    el("clearFirmwareManagementLog", ""), ok("clearFirmwareManagementLog"), {}, {"returnCodeOk"}),
        THEME_OP_AS(bladeManualDiscovery, bladeManualDiscoveryResponse,
                    el("bladeManualDiscovery", el("baySelection", bays_selection)),
                    el("bladeManualDiscoveryResponse", el("returnCodeOk", "done") + left_out), {}, {"returnCodeOk"}),
        THEME_OP_AS(bladeManualUpdate, bladeManualUpdateResponse,
                    el("bladeManualUpdate", el("baySelection", bays_selection)),
                    el("bladeManualUpdateResponse", el("returnCodeOk", "done") + left_out), {}, {"returnCodeOk"}),
    };
    return ops;
}

} // namespace blade_firmware
