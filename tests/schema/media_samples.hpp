// Sample messages of the media theme in the exact form the writers give
// them, shared by the theme's test and the description exchange: the blades'
// virtual media with their attribute-only URL choices, the module's media
// devices and the USB key's images and scripts.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace media {

using namespace theme;

// The bay number has to stay 48: the media test replaces exactly that element with values that are
// refused. The ampersand in the CD-ROM URL stands in its escaped form because samples are compared
// with the writer's output as text.
inline const std::string vm_status =
    el("bayNumber", "48") + el("support", "VM_SUPPORTED") + el("cdromStatus", "VM_DEV_STATUS_CONNECTED") +
    el("cdromUrl", "http://media.example.com/boot.iso?x=1&amp;y=2") + el("floppyStatus", "VM_DEV_STATUS_DISCONNECTED") +
    empty("floppyUrl") + extra("write", "no");
// Written by hand because the data sits in attributes. Start and end tag are both spelled out,
// since the writer gives that form for an element without content too. The second value is an
// empty attribute, which differs from a null one: a null value is left out altogether.
inline const std::string properties =
    R"(<vekr:virtualMediaProperty vekr:property="DVD" vekr:value="dvd://local"></vekr:virtualMediaProperty>)"
    R"(<vekr:virtualMediaProperty vekr:property="Disconnect" vekr:value=""></vekr:virtualMediaProperty>)";
inline const std::string dvd = el("bayNumber", "1") + el("deviceIndex", "0") + el("deviceType", "1") +
                               el("devicePresence", "PRESENT") + el("mediaPresence", "PRESENT") +
                               el("volumeLabel", "FW_ZR01") + extra("mount", "/media/dvd");
// The empty label still counts as present. The media test cuts this element out and then expects a
// strict read of the whole device answer to fail.
inline const std::string usb = el("bayNumber", "1") + el("deviceIndex", "7") + el("deviceType", "4") +
                               el("devicePresence", "PRESENT") + el("mediaPresence", "ABSENT") + empty("volumeLabel");
inline const std::string images = el("image", el("fileName", "fw-zr01.bin") + el("fwVersion", "3.10")) +
                                  el("image", el("fileName", "fw-zr02.bin") + empty("fwVersion")) +
                                  extra("key", "usb0");
// Just the entries, without a list element around them, so that the same text can stand under both
// configScripts and usbMediaConfigScripts.
inline const std::string scripts =
    el("script", el("fileName", "setup.cfg")) + el("script", el("fileName", "vlan &amp; ntp.cfg"));

// Builds the table on first use and hands out a reference to that one static object. Order
// matters: the media test picks getKrelMediaDeviceArray as entry 4, counted from zero.
inline const std::vector<Operation> &operations()
{
    // The last set of an entry is what the test reads as optional_response. Three entries name
    // returnCodeOk there, insertVirtualMedia, ejectVirtualMedia and generateKrelConfigUsb, and the
    // media test checks that number.
    static const std::vector<Operation> ops = {
        THEME_OP(getVirtualMediaUrlList, el("getVirtualMediaUrlList", el("virtualMediaDeviceType", "VM_DEV_FLOPPY")),
                 el("getVirtualMediaUrlListResponse", properties), {}, {"virtualMediaProperty"}),
        THEME_OP(getVirtualMediaStatus,
                 el("getVirtualMediaStatus", el("bayNumber", "16") + el("virtualMediaDeviceType", "VM_DEV_CDROM")),
                 el("getVirtualMediaStatusResponse", el("virtualMediaStatus", vm_status)), {}, {}),
        THEME_OP(insertVirtualMedia,
                 el("insertVirtualMedia", el("bayNumber", "3") + el("virtualMediaDeviceType", "VM_DEV_CDROM") +
                                              el("virtualMediaUrl", "http://media.example.com/a.iso")),
                 ok("insertVirtualMedia"), {}, {"returnCodeOk"}),
        THEME_OP(ejectVirtualMedia,
                 el("ejectVirtualMedia", el("bayNumber", "3") + el("virtualMediaDeviceType", "VM_DEV_FLOPPY")),
                 ok("ejectVirtualMedia"), {}, {"returnCodeOk"}),
        THEME_OP(getKrelMediaDeviceArray, el("getKrelMediaDeviceArray", el("bayNumber", "2")),
                 el("getKrelMediaDeviceArrayResponse",
                    el("krelMediaDeviceArray", el("krelMediaDevice", dvd) + el("krelMediaDevice", usb))),
                 {}, {}),
        THEME_OP(getUsbMediaFirmwareImages, el("getUsbMediaFirmwareImages", ""),
                 el("getUsbMediaFirmwareImagesResponse", el("usbMediaFirmwareImages", images)), {}, {}),
        THEME_OP(getUsbMediaConfigScripts, el("getUsbMediaConfigScripts", ""),
                 el("getUsbMediaConfigScriptsResponse", el("configScripts", scripts)), {}, {}),
        THEME_OP(generateKrelConfigUsb, el("generateKrelConfigUsb", el("fileName", "saved.cfg")),
                 ok("generateKrelConfigUsb"), {"fileName"}, {"returnCodeOk"}),
    };
    return ops;
}

} // namespace media
