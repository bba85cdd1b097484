// Sample messages of the firmware theme in the exact form the writers give
// them, shared by the record and the stub tests: the upload with its file
// inline, the modules' firmware operations and the device update's two
// listings.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace firmware {

using namespace theme;

// "ABC&\n" as base64.
inline const std::string file_bytes = "QUJDJgo=";

inline const std::string file_answer(const char *kind, const char *token)
{
    return el("fileType", kind) + el("returnCodeOk", "done") + el("krelFileToken", token) +
           el("crc32", "3735928559") + empty("scriptLog") + extra("size", "5");
}

inline const std::string show_entry1 = el("deviceType", "ILO") + el("deviceDescription", "Model 4-2 &amp; mezz") +
                                       el("bayNumber", "3") + el("currentVersion", "1.20") +
                                       el("availableVersion", "1.30");
inline const std::string show_entry2 = el("deviceType", "PSU") + el("deviceDescription", "Supply ZR0001") +
                                       el("bayNumber", "6") + el("currentVersion", "2.0") + empty("availableVersion");
inline const std::string go_entry1 = el("deviceType", "ILO") + el("deviceDescription", "Model 4-2") +
                                     el("bayNumber", "3") + el("availableVersion", "1.30") + el("status", "updated");
inline const std::string go_entry2 = el("deviceType", "FAN") + el("deviceDescription", "Fan ZR0002") +
                                     el("bayNumber", "10") + el("availableVersion", "0.9") + el("status", "failed");
inline const std::string show_listing = el("showEntry", show_entry1) + el("showEntry", show_entry2);
inline const std::string go_listing = el("goEntry", go_entry1) + el("goEntry", go_entry2);

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        {"uploadFile", el("uploadFile", el("fileType", "FIRMWARE_IMAGE") + el("file", file_bytes)),
         el("uploadFileResponseType", file_answer("FIRMWARE_IMAGE", "/ramdisk/fw-zr01.bin")),
         THEME_CODEC(vekr__uploadFile), THEME_CODEC(_vekr__uploadFileResponseType), {},
         {"returnCodeOk", "krelFileToken", "crc32", "scriptLog"}},
        THEME_OP(downloadFile,
                    el("downloadFile", el("fileType", "LANGUAGE-PACK_FILE") +
                                           el("fileUrl", "http://files.example.com/lang?a=1&amp;b=2")),
                    el("downloadFileResponse", file_answer("LANGUAGE-PACK_FILE", "/ramdisk/lang-zr01.pack")), {},
                    {"returnCodeOk", "krelFileToken", "crc32", "scriptLog"}),
        THEME_SET(flashKrelRom, el("krelFileToken", "fw-zr01.bin") + el("krelReset", "false")),
        THEME_SET(flashKrelRomEnhanced,
                     el("krelFileToken", "fw-zr01.bin") + el("krelReset", "true") + el("forceFlash", "false")),
        THEME_SET(flashKrelRomFirmwareISO, el("forceFlash", "true")),
        // Any bay travels as given.
        THEME_SET(requestFirmwareImage, el("krel", "2")),
        THEME_SET(writeFirmwareInternal, el("krel", "7")),
        THEME_OP(syncKrelRomEnhanced, el("syncKrelRomEnhanced", ""), ok("syncKrelRomEnhanced"), {},
                    {"returnCodeOk"}),
        THEME_OP(vlqUpdateDevice, el("vlqUpdateDevice", el("cmd", "show all")),
                    el("vlqUpdateDeviceResponse", el("show", show_listing)), {}, {}),
    };
    return ops;
}

} // namespace firmware
