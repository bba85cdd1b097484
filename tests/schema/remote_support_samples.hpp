// Sample messages of the remote-support theme in the exact form the writers
// give them, shared by the record and the stub tests: the service events
// with a count that differs from the list, the full configuration record,
// the registration with its account password, and the trusted certificates
// in the users theme's certificate list.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"
#include "tests/schema/users_samples.hpp"

namespace remote_support {

using namespace theme;

// The full event: it carries both optional members and the highest sequence an unsigned 32-bit
// number holds. Members stand in the order the writer uses, since the tests compare whole strings.
// The enumeration test swaps the device type by its exact text, DEVICE_POWER_SUPPLY, so a new
// value here must be changed there as well.
inline const std::string event1 =
    el("timeOfEvent", "2026-05-05T10:00:00Z") + el("timeOfEventStr", "Tue May  5 10:00:00 2026") +
    el("typeOfEvent", "101") + el("submitStatus", "true") + el("deviceType", "DEVICE_POWER_SUPPLY") +
    el("bayNumber", "3") + el("severityOfEvent", "OP_STATUS_DEGRADED") + el("deviceSerialNumber", "ZR0001") +
    el("sequence", "4294967295") + el("indicationIdentifier", "ind-0001") + extra("case", "open");
// The sparse event, at the other end of the ranges: time zero, a negative type, sequence 0, and
// neither deviceSerialNumber nor indicationIdentifier. Its timeOfEventStr is present but empty,
// which is different from being left out: that text is required, and a strict read would miss it.
inline const std::string event2 = el("timeOfEvent", "1970-01-01T00:00:00Z") + empty("timeOfEventStr") +
                                  el("typeOfEvent", "-1") + el("submitStatus", "false") +
                                  el("deviceType", "DEVICE_INTERPOSER") + el("bayNumber", "0") +
                                  el("severityOfEvent", "OP_STATUS_VENDER_RESERVED") + el("sequence", "0");
// Five events counted beside two listed: carried as written.
inline const std::string service_events =
    el("numServiceEvents", "5") + el("ersServiceEvent", event1) + el("ersServiceEvent", event2) + extra("kept", "2");

// Values must be in the form the writer gives back, or the exact comparison fails: ersEnabled is
// written as true but ersOptIn as 1, and the ampersand stays escaped. The port 65535 is the
// highest there is. Maintenance times of 1970 stand for zero and go with empty display texts. The
// nested event list brings its count of 5 beside two events into this record too.
inline const std::string config_info =
    el("ersEnabled", "true") + el("ersMode", "ERS_MODE_PRS") + el("ersOptIn", "1") + el("ersLocale", "en_US") +
    el("ersProxyUrl", "http://proxy.example.com") + el("ersProxyPort", "65535") + el("ersProxyUsername", "px-user") +
    el("prsHostname", "prs.example.com") + el("prsPort", "7906") + el("ersLastRegTimeStamp", "2026-05-01T08:00:00Z") +
    el("ersLastUnregTimeStamp", "2026-04-30T08:00:00Z") + el("ersInterval", "30") +
    el("ersLastInventoryTimeStamp", "2026-05-02T08:00:00Z") +
    el("ersNextScheduledDataCollectionTimeStamp", "2026-06-01T08:00:00Z") +
    el("ersLastInventoryTimeStampStr", "May 2 2026") + el("ersNextScheduledDataCollectionTimeStampStr", "Jun 1 2026") +
    el("ersNumFailedAttemptsInventory", "2") + el("ersLastInventoryErrorStr", "timed out &amp; retried") +
    el("ersMaintenanceMode", "false") + el("ersMaintenanceStartTimeStamp", "1970-01-01T00:00:00Z") +
    empty("ersMaintenanceStartTimeStampStr") + el("ersMaintenanceEndTimeStamp", "1970-01-01T00:00:00Z") +
    empty("ersMaintenanceEndTimeStampStr") + el("ersLastServiceAlertTimeStamp", "2026-05-05T10:00:00Z") +
    el("ersLastServiceAlertTimeStampStr", "May 5 2026") + el("ersLastTestAlertErrorStr", "none") +
    el("ersNumFailedAttemptsServiceAlerts", "0") + el("ersServiceEvents", service_events) +
    el("ersSerEventSeqCtr", "7") + extra("portal", "done");

// The list is built on the first call and then shared. Call it from running tests, not from
// another static initialiser, which could run before the sample strings it copies exist.
inline const std::vector<Operation> &operations()
{
    // An entry gives the operation, its request, its response, and then the members that may be
    // missing from each of the two. THEME_SET takes only the request's members and the names of
    // the optional ones; its response is the success marker. For operations with a stub, the
    // arguments in the stub test's call table must match these values: the password is
    // s3cr&amp;t-acct here and s3cr&t-acct there, and the request is compared as sent.
    static const std::vector<Operation> ops = {
        THEME_OP(getErsConfigInfo, el("getErsConfigInfo", ""),
               el("getErsConfigInfoResponse", el("ersConfigInfo", config_info)), {}, {}),
        THEME_SET(enableErs,
                el("mode", "ERS_MODE_DIRECT") + el("user", "owner@example.com") + el("passwd", "s3cr&amp;t-acct") +
                    el("prsHostname", "prs.example.com") + el("prsPort", "0") + el("optin", "true") +
                    el("locale", "de_DE") + el("iHaveReadAndAgreetoEndUserLicenseAgreement", "true"),
                "user", "passwd", "prsHostname", "prsPort"),
        THEME_OP(disableErs, el("disableErs", ""), ok("disableErs"), {}, {"returnCodeOk"}),
        THEME_SET(setErsProxyUrl,
                el("ersProxyUrl", "http://proxy.example.com") + el("ersProxyPort", "3128") +
                    el("ersProxyUsername", "px-user") + el("ersProxyPassword", "pr0xy&amp;pw"),
                "ersProxyUsername", "ersProxyPassword"),
        THEME_SET(setErsMaintenance, el("enabled", "true") + el("minutes", "4294967295")),
        THEME_OP(setErsOnlineRegistrationComplete, el("setErsOnlineRegistrationComplete", ""),
               ok("setErsOnlineRegistrationComplete"), {}, {"returnCodeOk"}),
        THEME_OP(clearErsServiceEvents, el("clearErsServiceEvents", ""), ok("clearErsServiceEvents"), {},
               {"returnCodeOk"}),
        THEME_OP(testErs, el("testErs", ""), ok("testErs"), {}, {"returnCodeOk"}),
        THEME_OP(sendErsDataCollection, el("sendErsDataCollection", ""), ok("sendErsDataCollection"), {},
               {"returnCodeOk"}),
        // The listing answers with the list itself, not wrapped as ersCertsInfo.
        THEME_OP(getErsCertificatesInfo, el("getErsCertificatesInfo", ""),
               el("getErsCertificatesInfoResponse", el("certificates", users::certificates)), {}, {}),
        THEME_SET(addErsCertificate, el("certificate", "-----BEGIN CERTIFICATE-----ZR0008")),
        THEME_SET(downloadErsCertificate, el("url", "https://certs.example.com/ers.pem?a=1&amp;b=2")),
        THEME_SET(removeErsCertificate, el("fingerprint", "02:11:22:33:44:55:02:77:88:99:AA:BB:02:DD:EE:FF:00:11:02:33")),
    };
    return ops;
}

// The operations that have records only, no client stub.
inline const std::vector<std::string> record_only = {"setErsProxyUrl",         "setErsOnlineRegistrationComplete",
                                                     "getErsCertificatesInfo", "addErsCertificate",
                                                     "downloadErsCertificate", "removeErsCertificate"};

// The operations that have a client stub.
inline const std::vector<Operation> &stubbed()
{
    // Thirteen operations less the six in record_only leave seven, the number of calls the stub
    // test expects. A new operation needs either an entry in that call table or its name in
    // record_only. The list is static because answer_with_samples keeps references to its entries
    // in the service's handlers, which would dangle if they pointed into a temporary.
    static const std::vector<Operation> ops = without(operations(), record_only);
    return ops;
}

} // namespace remote_support
