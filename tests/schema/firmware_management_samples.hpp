// Sample messages of the firmware management settings in the exact form the
// writers give them, shared by the theme's test and the description
// exchange: the settings with their bay selection, the controller list and
// the set operations with their "Mangement" answers.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace firmware_management {

using namespace theme;

// A set operation answered with returnCodeOk under its own answer element.
#define FWM_SET(op, response, members)                                                                                 \
    THEME_OP_AS(op, response, el(#op, members), el(#response, el("returnCodeOk", "done")), {}, {"returnCodeOk"})

inline const std::string bays_selection =
    el("krelAccess", "true") +
    el("bladeBays", el("blade", el("bayNumber", "1") + el("access", "true")) +
                        el("blade", el("bayNumber", "16") + el("access", "false"))) +
    el("interconnectTrayBays", el("interconnectTray", el("bayNumber", "2") + el("access", "true")));
inline const std::string settings =
    el("fwManagementEnabled", "true") + el("forceDowngrade", "false") +
    el("isoUrl", "http://files.example.com/fw.iso?v=1&amp;d=2") + el("updatePolicy", "2") +
    el("updateDate", "2026-06-01") + el("updateTime", "02:30") + el("dvdStatus", "255") + el("krelVersion", "3.10") +
    el("firmwareDvdVersion", "2026.05") + el("firmwareDvdName", "FW ZR0001") + el("powerPolicy", "0") +
    el("firmwareMgmtLocked", "false") + el("includedBays", bays_selection) +
    el("dvdLastMountedAt", "2026-04-30T22:15:00Z");
inline const std::string controller = el("pciId", "0x1000:0x005d") + el("productId", "Controller 4-2");

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        THEME_OP_AS(getFirmwareManagementSettings, getFirmwareManagementSettingsResponse,
                    el("getFirmwareManagementSettings", ""),
                    el("getFirmwareManagementSettingsResponse", el("firmwareManagementSettings", settings)), {}, {}),
        FWM_SET(setFirmwareManagementEnabled, setFirmwareMangementEnabledResponse, el("enabled", "true")),
        // 256 fits the request's int, not the settings' byte.
        FWM_SET(setFirmwareManagementPolicy, setFirmwareMangementPolicyResponse, el("updatePolicy", "256")),
        FWM_SET(setFirmwareManagementPowerPolicy, setFirmwareMangementPowerPolicyResponse, el("powerPolicy", "-1")),
        FWM_SET(setFirmwareManagementIsoUrl, setFirmwareMangementIsoUrlResponse,
                el("isoUrl", "http://files.example.com/fw.iso")),
        THEME_OP_AS(setFirmwareManagementSchedule, setFirmwareManagementScheduleResponse,
                    el("setFirmwareManagementSchedule", el("date", "2026-06-01") + el("time", "02:30")),
                    el("setFirmwareManagementScheduleResponse", el("returnCodeOk", "done")), {"date", "time"},
                    {"returnCodeOk"}),
        FWM_SET(setFirmwareManagementBays, setFirmwareManagementBaysResponse, el("baySelection", bays_selection)),
        THEME_OP_AS(getZqPCIList, getZqPCIListResponse, el("getZqPCIList", ""),
                    el("getZqPCIListResponse", el("zqPCIList", controller) + el("zqPCIList", empty("pciId")) +
                                                   el("zqPCIList", el("productId", "Controller 4-3"))),
                    {}, {"zqPCIList"}),
        FWM_SET(setFirmwareManagementForceDowngrade, setFirmwareManagementForceDowngradeResponse,
                el("enabled", "false")),
    };
    return ops;
}

} // namespace firmware_management
