// Sample messages of the schema core's operations, in the form of the
// themes' samples (tests/schema/samples.hpp).
#pragma once

#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace core {

using namespace theme;

inline const std::string interface_info =
    el("version", "1.30") + el("manufacturer", "Velmor") + el("name", "Krel Model 4-2 SOAP interface") +
    el("compiledDateTime", "2026-12-01T08:00:00Z") + el("credits", "the Krel team &amp; friends") +
    extra("build", "ZR0001");

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        Operation{"getSoapInterfaceInfo", el("getSoapInterfaceInfo", ""),
                  el("getSoapInterfaceInfoResponse", el("soapInterfaceInfo", interface_info)),
                  THEME_CODEC(vekr__getSoapInterfaceInfo), THEME_CODEC(_vekr__getSoapInterfaceInfoResponse), {}, {}},
        Operation{"getKrelSyslog", el("getKrelSyslog", bay(1) + el("maxsize", "2048")),
                  syslog_response(1, "Dec 28 10:00:00 krel: started &lt;ok&gt;"), THEME_CODEC(vekr__getKrelSyslog),
                  THEME_CODEC(_vekr__getSyslogResponse), {}, {}},
        Operation{"getKrelSyslogExtended", el("getKrelSyslogExtended", bay(2)), syslog_response(2, "extended log"),
                  THEME_CODEC(vekr__getKrelSyslogExtended), THEME_CODEC(_vekr__getSyslogResponse), {}, {}},
    };
    return ops;
}

} // namespace core
