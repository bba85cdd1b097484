// Sample messages of the users-and-security theme in the exact form the
// writers give them, shared by the record and the stub tests: every member
// set, lists of more than one item, nested records, a count that differs
// from its list, texts with markup characters and the theme's irregular
// names. The contents are built from small pieces so that a record's sample
// is the same wherever it is nested.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace users {

using namespace theme;

// ---- accounts, the calling user, sessions

inline const std::string password_settings = el("strictPasswordsEnabled", "true") + el("minPasswordLength", "8");
// Both selections are written without an element of their own; the place that nests one names it,
// bayPermissions in user and group records and bays in the bay-access requests. Blade bay 1 has
// access true and bay 16 has it false, so a reader that drops the flag or mixes up the entries
// gives a different text. The string goes into requests as well as responses, so a change here
// alters user_info1, current_user, group1 and four requests at once. It must stay above those
// records: inline variables in one header are initialised in the order they are defined.
inline const std::string bay_selection =
    el("krelAccess", "true") +
    el("bladeBays", el("blade", el("bayNumber", "1") + el("access", "true")) +
                        el("blade", el("bayNumber", "16") + el("access", "false"))) +
    el("interconnectTrayBays", el("interconnectTray", el("bayNumber", "2") + el("access", "true")));
// The counterpart of bay_selection with krelAccess false, keeping the same three members in the
// same order. It is nested in user_info2 and group2, the second entries of their lists, so each of
// those lists holds two records with different permissions and an entry read twice or out of turn
// shows up.
inline const std::string no_bays = el("krelAccess", "false") + el("bladeBays", "") + el("interconnectTrayBays", "");
// The fuller of the two users. It is the whole answer of getUserInfo and the first entry of
// getUsers, so an edit changes both expected responses. The full name and contact text also appear
// in the setUserFullname and setUserContact requests, but as separate literals that do not follow
// a change made here. The member given through extra comes last, after the nested permissions. In
// this header extra is used just in strings that end up in responses; the pieces that requests
// share, such as bay_selection and cert_data, have none.
inline const std::string user_info1 = el("username", "operator1") + el("fullname", "Ada Example") +
                                      el("contactInfo", "Desk 4, ext. 12") + el("isEnabled", "true") +
                                      el("acl", "OPERATOR") + el("bayPermissions", bay_selection) +
                                      extra("lastLogin", "2026-05-05");
// Takes the other value wherever user_info1 has a choice: disabled instead of enabled, USER
// instead of OPERATOR, no_bays instead of bay_selection. The two members made with empty keep
// their places between username and isEnabled, because the text is compared as a sequence and not
// as a set of names. This record is used as the second entry of getUsers, directly after
// user_info1, and has no extra member, so the two neighbours differ in length as well as in
// values.
inline const std::string user_info2 = el("username", "viewer") + empty("fullname") + empty("contactInfo") +
                                      el("isEnabled", "false") + el("acl", "USER") + el("bayPermissions", no_bays);
// These members stand directly inside getCurrentUserInfoResponse, with no userInfo element around
// them as getUserInfo has. Wrapping them would give a different document. The record shares
// username, acl and bayPermissions with user_info1 but has userType and lacks the name, contact
// and enabled members, so one cannot be built from the other.
inline const std::string current_user = el("username", "operator1") + el("userType", "3") + el("acl", "OPERATOR") +
                                        el("bayPermissions", bay_selection);
// Times come in two forms here. The age is a date counted from the Unix epoch:
// 1970-01-01T00:05:00Z is 300 seconds after it, which is the same five minutes that ageTime writes
// as 00:05:00. The idle member is an ordinary 2026 date, so both kinds of date pass through the
// same sort of member. The idleTime and ageTime members, like ipAddress, are left out of session2,
// and getKrelSessionArray places the two side by side to cover present and absent members in one
// list. The session text is repeated as a literal in the userLogIn response and the
// removeKrelSession request.
inline const std::string session1 = el("session", "0123456789abcdef") + el("userType", "1") +
                                    el("username", "Administrator") + el("ipAddress", "192.0.2.10") +
                                    el("idle", "2026-05-05T10:00:00Z") + el("age", "1970-01-01T00:05:00Z") +
                                    el("idleTime", "00:00:12") + el("ageTime", "00:05:00") + extra("client", "web");
// A longer identifier than the module's own, the largest user type.
inline const std::string session2 = el("session", "fedcba9876543210-2") + el("userType", "255") +
                                    el("username", "viewer") + el("idle", "1970-01-01T00:00:00Z") +
                                    el("age", "1970-01-01T00:00:00Z");

// ---- the directory

inline const std::string test_steps =
    el("ldapTestStatus", el("testDescription", "Ping the directory server") + el("testStatus", "TEST_PASSED") +
                             el("testIndex", "1")) +
    el("ldapTestStatus", el("testDescription", "Bind &amp; search") + el("testStatus", "TEST_FAILED") +
                             el("testIndex", "2"));
// The name testStatus occurs at two levels: once here for the whole run and once in each of the
// two steps, three times in all. A lookup by name that ignores nesting could pick up TEST_PASSED
// from step 1 instead of the overall TEST_FAILED. The overall value is a literal and is not worked
// out from the steps, so when a step is changed, the two have to be kept in agreement by hand.
// testLdap and getLdapTestStatus both answer with this record under ldapTestResult.
inline const std::string test_result =
    el("testStatus", "TEST_FAILED") + el("testLog", "bind refused") + el("ldapTestStatusArray", test_steps);
// Markup characters in a text are written already escaped, here as &amp;, because the string is
// pasted into larger messages as it stands. A bare ampersand would make each message that nests
// the group ill-formed XML. The record is the answer of getLdapGroupInfo and the first entry of
// getLdapGroups. Inside the record the name member is ldapGroupName, while the group requests call
// it ldapGroup, so the two spellings are not interchangeable.
inline const std::string group1 = el("ldapGroupName", "Enclosure Admins") +
                                  el("description", "Full rights &amp; all bays") + el("acl", "ADMINISTRATOR") +
                                  el("bayPermissions", bay_selection) + extra("sid", "S-0-0");
// Second entry of getLdapGroups, after group1. The description is still given, through empty,
// between the name and the acl, so the order of members matches group1 although there is no text
// to show. ANONYMOUS adds a further access level to the ADMINISTRATOR of group1 and the OPERATOR
// and USER of the two user records, so the samples cover four different acl words.
inline const std::string group2 = el("ldapGroupName", "Viewers") + empty("description") + el("acl", "ANONYMOUS") +
                                  el("bayPermissions", no_bays);

// ---- certificates

inline const std::string cert1 =
    el("certificateVersion", "3") + el("issuerOrganization", "Example CA") + el("issuerOrganizationalUnit", "Lab") +
    el("issuerCommonName", "ca.example.com") + el("subjectOrganization", "Example &amp; Co") +
    el("subjectOrganizationalUnit", "Ops") + el("subjectCommonName", "enc-zr01.example.com") +
    el("validFrom", "2026-01-01T00:00:00Z") + el("validTo", "2027-01-01T00:00:00Z") + el("serialNumber", "0A1B") +
    el("extensionCount", "4") + el("md5Fingerprint", "0A:1B:2C:3D") + el("sha1Fingerprint", "AA:BB:CC:DD") +
    extra("algorithm", "sha256WithRSAEncryption") + extra("keyStrength", "2048");
// Holds the edge values next to the ordinary ones of cert1. The version 255 is the largest number
// that fits in eight unsigned bits, and the extension count -1 needs a signed type to come back as
// written. The serial number 01 has to be handled as text, since a number read from it would be
// written back as 1 and lose the zero. Issuer and subject have the same organization and common
// name. The record is the second entry of certificates and the single one in dravo_info, so an
// edit reaches the responses of getLdapInfo, getCaCertificatesInfo and getDravoInfo.
inline const std::string cert2 =
    el("certificateVersion", "255") + el("issuerOrganization", "Example") + empty("issuerOrganizationalUnit") +
    el("issuerCommonName", "zo1.example.com") + el("subjectOrganization", "Example") +
    empty("subjectOrganizationalUnit") + el("subjectCommonName", "zo1.example.com") +
    el("validFrom", "2026-02-01T00:00:00Z") + el("validTo", "2036-02-01T00:00:00Z") + el("serialNumber", "01") +
    el("extensionCount", "-1") + el("md5Fingerprint", "11:22") + el("sha1Fingerprint", "33:44");
// Three counted beside two entries: carried as written.
inline const std::string certificates = el("numberOfCertificates", "3") + el("certificate", cert1) +
                                        el("certificate", cert2) + extra("store", "ca");
// The deepest nesting among the directory samples: ldapInfo holds certificates, which holds the
// count and the certificate entries, each with its own members. The count of 3 beside two entries
// comes along with the shared string, so a codec that recomputes it would write 2 and differ here
// too. The two leading flags have opposite values, so exchanging them is noticed. Port 3269 is
// given through extra in this response, whereas the setLdapInfo3 request carries the same number
// in a member of its own, directoryServerGCPort.
inline const std::string ldap_info =
    el("ldapEnabled", "true") + el("localUsersEnabled", "false") + el("directoryServerAddress", "ldap.example.com") +
    el("directoryServerSslPort", "636") + el("searchContext1", "ou=ops,dc=example,dc=com") + empty("searchContext2") +
    empty("searchContext3") + el("userNtAccountNameMapping", "true") + el("certificates", certificates) +
    extra("gcPort", "3269");
// Has fourteen members and is used in requests, as certificateData of generateCsr and
// generateSelfSignedCertificate. The Ex operations take cert_data_ex under certificateDataEx
// instead, and getSslCertificateInfoEx returns that one as certData. The two differ in layout and
// not just in length: cert_data_ex has subjectAlternativeName between organizationName and
// cityOrLocality, a member that does not occur here. Neither string can therefore stand in for the
// other.
inline const std::string cert_data =
    el("subjectCommonName", "enc-zr01.example.com") + el("organizationName", "Example &amp; Co") +
    el("cityOrLocality", "Springfield") + el("stateOrProvince", "Region 4") + el("country", "ZZ") +
    el("organizationalUnit", "Ops") + el("contactPerson", "Ada Example") + el("emailAddress", "ops@example.com") +
    el("surname", "Example") + el("givenName", "Ada") + el("initials", "AE") + el("dnQualifier", "q1") +
    el("challengePassword", "ch4llenge") + el("unstructuredName", "enc zr01");
// The optional members left out but three.
inline const std::string cert_data_ex =
    el("subjectCommonName", "enc-zr02.example.com") + el("organizationName", "Example") +
    el("subjectAlternativeName", "DNS:enc-zr02, IP:192.0.2.21") + el("cityOrLocality", "Springfield") +
    el("stateOrProvince", "Region 4") + el("country", "ZZ") + el("emailAddress", "ops@example.com") +
    el("challengePassword", "ch4llenge2");

// ---- banner, trust, two-factor

inline const std::string banner =
    el("bannerEnabled", "true") + el("bannerText", "Authorized use only &amp; logged.") + extra("lang", "en");
// A list here is nothing more than the same element repeated, with no count beside it, so the
// three entries and their order are all a reader has to go by. Distinct names let a lost, doubled
// or reordered entry show. The element around the list, zoNameList, is added in dravo_info. The
// first two names are repeated as literals in the addDravoZoName and removeDravoZoName requests.
inline const std::string zo_names =
    el("zoName", "zo1.example.com") + el("zoName", "zo2.example.com") + el("zoName", "zo3.example.com");
// The certificate list is built on the spot and not taken from the certificates string: here the
// count of 1 agrees with the one entry, while the shared string says 3 beside two. Both cases are
// thus covered for the same list layout. The name list follows the certificates, and the member
// from extra closes the record.
inline const std::string dravo_info = el("trustMode", "TRUST_BY_NAME") +
                                      el("certificates", el("numberOfCertificates", "1") + el("certificate", cert2)) +
                                      el("zoNameList", zo_names) + extra("max", "5");
// The flags read true, false, true, so a mix-up between neighbours changes the text. The
// enableTwoFactorAuthentication request writes the same three members out again instead of using
// this string, because the string also carries a member from extra, which belongs to the response.
// The record is nested under tfa-conf, a name that is no valid C++ identifier and so cannot be
// matched by a member of exactly that spelling.
inline const std::string tfa =
    el("enableTwoFactor", "true") + el("enableCrl", "false") + el("subjectAltName", "true") + extra("ocsp", "off");

// ---- operations: each request as the stub test's arguments give it, and
// a full response

#define USERS_SIMPLE(op, request, member, value)                                                             \
    ::theme::Operation { #op, request, el(#op "Response", el(member, value)), THEME_CODEC(vekr__##op),       \
                         THEME_CODEC(vekr__##op##Response), {}, {member} }

// Gives every caller the same table. As the function is inline, its local static is one object for
// the whole program, however many test sources include this header. A new operation is added as
// one more row. The request element in each row has the operation's name, and the response element
// is that name with Response after it, except for generateCsrEx, whose response is
// generateCsrResponseEx in both the text and the codec. Deriving the response name from the
// operation name would fail on that row.
inline const std::vector<Operation> &operations()
{
    // The lambda is called on the spot, so the table is filled on the first call of operations and
    // not at program start. Later calls skip it, and the language makes threads that arrive during
    // the first call wait until it is done. The rows copy the sample strings above into new texts,
    // so those strings must be initialised by then. That holds for calls made from main onwards.
    // No capture is needed, because the strings have namespace scope.
    static const std::vector<Operation> ops = [] {
        // Fields are set by position: name, request, response, request codec, response codec and
        // two lists of member names. Request and response are both texts, so exchanging them would
        // still compile. Rows answering with ok list returnCodeOk last. USERS_SIMPLE rows fit a
        // response with one plain member, and name its codec without the leading underscore the
        // written-out rows have. The directory port varies on purpose of range: -1, 636, 40000 and
        // 65535. Sixteen bits cannot hold them all, since 40000 exceeds the signed limit of 32767
        // and -1 would become 65535 when unsigned.
        std::vector<Operation> v = {
            Operation{"getPasswordSettings", el("getPasswordSettings", ""), el("getPasswordSettingsResponse", el("passwordSettings", password_settings)), THEME_CODEC(vekr__getPasswordSettings), THEME_CODEC(_vekr__getPasswordSettingsResponse), {}, {}},
            Operation{"setStrictPasswordsEnabled", el("setStrictPasswordsEnabled", el("enabled", "true")), ok("setStrictPasswordsEnabled"), THEME_CODEC(vekr__setStrictPasswordsEnabled), THEME_CODEC(_vekr__setStrictPasswordsEnabledResponse), {}, {"returnCodeOk"}},
            Operation{"setMinimumPasswordLength", el("setMinimumPasswordLength", el("length", "8")), ok("setMinimumPasswordLength"), THEME_CODEC(vekr__setMinimumPasswordLength), THEME_CODEC(_vekr__setMinimumPasswordLengthResponse), {}, {"returnCodeOk"}},
            Operation{"addUser", el("addUser", el("username", "newuser") + el("password", "Secr3t&amp;pw")), ok("addUser"), THEME_CODEC(vekr__addUser), THEME_CODEC(_vekr__addUserResponse), {}, {"returnCodeOk"}},
            Operation{"removeUser", el("removeUser", el("username", "operator1")), ok("removeUser"), THEME_CODEC(vekr__removeUser), THEME_CODEC(_vekr__removeUserResponse), {}, {"returnCodeOk"}},
            Operation{"enableUser", el("enableUser", el("username", "operator1")), ok("enableUser"), THEME_CODEC(vekr__enableUser), THEME_CODEC(_vekr__enableUserResponse), {}, {"returnCodeOk"}},
            Operation{"disableUser", el("disableUser", el("username", "operator1")), ok("disableUser"), THEME_CODEC(vekr__disableUser), THEME_CODEC(_vekr__disableUserResponse), {}, {"returnCodeOk"}},
            Operation{"isValidSession", el("isValidSession", ""), ok("isValidSession"), THEME_CODEC(vekr__isValidSession), THEME_CODEC(_vekr__isValidSessionResponse), {}, {"returnCodeOk"}},
            Operation{"setUserContact", el("setUserContact", el("username", "operator1") + el("contact", "Desk 4, ext. 12")), ok("setUserContact"), THEME_CODEC(vekr__setUserContact), THEME_CODEC(_vekr__setUserContactResponse), {}, {"returnCodeOk"}},
            Operation{"setUserFullname", el("setUserFullname", el("username", "operator1") + el("fullname", "Ada Example")), ok("setUserFullname"), THEME_CODEC(vekr__setUserFullname), THEME_CODEC(_vekr__setUserFullnameResponse), {}, {"returnCodeOk"}},
            Operation{"setUserPassword", el("setUserPassword", el("username", "operator1") + el("password", "N3w&amp;pass")), ok("setUserPassword"), THEME_CODEC(vekr__setUserPassword), THEME_CODEC(_vekr__setUserPasswordResponse), {}, {"returnCodeOk"}},
            Operation{"addUserBayAccess", el("addUserBayAccess", el("username", "operator1") + el("bays", bay_selection)), ok("addUserBayAccess"), THEME_CODEC(vekr__addUserBayAccess), THEME_CODEC(_vekr__addUserBayAccessResponse), {}, {"returnCodeOk"}},
            Operation{"removeUserBayAccess", el("removeUserBayAccess", el("username", "operator1") + el("bays", bay_selection)), ok("removeUserBayAccess"), THEME_CODEC(vekr__removeUserBayAccess), THEME_CODEC(_vekr__removeUserBayAccessResponse), {}, {"returnCodeOk"}},
            Operation{"setUserBayAcl", el("setUserBayAcl", el("username", "operator1") + el("acl", "OPERATOR")), ok("setUserBayAcl"), THEME_CODEC(vekr__setUserBayAcl), THEME_CODEC(_vekr__setUserBayAclResponse), {}, {"returnCodeOk"}},
            Operation{"getUserInfo", el("getUserInfo", el("username", "operator1")), el("getUserInfoResponse", el("userInfo", user_info1)), THEME_CODEC(vekr__getUserInfo), THEME_CODEC(_vekr__getUserInfoResponse), {}, {}},
            Operation{"getCurrentUserInfo", el("getCurrentUserInfo", ""), el("getCurrentUserInfoResponse", current_user), THEME_CODEC(vekr__getCurrentUserInfo), THEME_CODEC(_vekr__getCurrentUserInfoResponse), {}, {}},
            Operation{"getUsers", el("getUsers", ""), el("getUsersResponse", el("userInfoArray", el("userInfo", user_info1) + el("userInfo", user_info2))), THEME_CODEC(vekr__getUsers), THEME_CODEC(_vekr__getUsersResponse), {}, {}},
            Operation{"userLogOut", el("userLogOut", ""), ok("userLogOut"), THEME_CODEC(vekr__userLogOut), THEME_CODEC(_vekr__userLogOutResponse), {}, {"returnCodeOk"}},
            Operation{"userLogIn", el("userLogIn", el("username", "Administrator") + el("password", "l0gin&amp;pw")), el("userLogInResponse", el("VekrSessionKeyToken", el("krelSessionKey", "0123456789abcdef"))), THEME_CODEC(vekr__userLogIn), THEME_CODEC(_vekr__userLogInResponse), {}, {}},
            Operation{"getKrelSessionArray", el("getKrelSessionArray", el("bay", "1")), el("getKrelSessionArrayResponse", el("krelSession", session1) + el("krelSession", session2)), THEME_CODEC(vekr__getKrelSessionArray), THEME_CODEC(_vekr__getKrelSessionArrayResponse), {}, {"krelSession"}},
            Operation{"removeKrelSession", el("removeKrelSession", el("bay", "2") + el("session", "0123456789abcdef")), ok("removeKrelSession"), THEME_CODEC(vekr__removeKrelSession), THEME_CODEC(_vekr__removeKrelSessionResponse), {}, {"returnCodeOk"}},
            Operation{"removeKrelSessionsAndProcesses", el("removeKrelSessionsAndProcesses", el("uidStart", "500") + el("uidEnd", "3999") + el("lgroupStart", "0") + el("lgroupEnd", "0") + el("ipAllow", el("ipAddress", "192.0.2.10") + el("ipAddress", "192.0.2.11"))), ok("removeKrelSessionsAndProcesses"), THEME_CODEC(vekr__removeKrelSessionsAndProcesses), THEME_CODEC(_vekr__removeKrelSessionsAndProcessesResponse), {}, {"returnCodeOk"}},
            Operation{"getKrelSessionTimeout", el("getKrelSessionTimeout", ""), el("getKrelSessionTimeoutResponse", el("timeout", "1440")), THEME_CODEC(vekr__getKrelSessionTimeout), THEME_CODEC(_vekr__getKrelSessionTimeoutResponse), {}, {}},
            Operation{"setKrelSessionTimeout", el("setKrelSessionTimeout", el("timeout", "30")), ok("setKrelSessionTimeout"), THEME_CODEC(vekr__setKrelSessionTimeout), THEME_CODEC(_vekr__setKrelSessionTimeoutResponse), {}, {"returnCodeOk"}},
            Operation{"testLdap", el("testLdap", el("username", "dirtester") + el("password", "d1r&amp;pw")), el("testLdapResponse", el("ldapTestResult", test_result)), THEME_CODEC(vekr__testLdap), THEME_CODEC(_vekr__testLdapResponse), {"username", "password"}, {}},
            Operation{"getLdapTestStatus", el("getLdapTestStatus", ""), el("getLdapTestStatusResponse", el("ldapTestResult", test_result)), THEME_CODEC(vekr__getLdapTestStatus), THEME_CODEC(_vekr__getLdapTestStatusResponse), {}, {}},
            Operation{"getLdapGroups", el("getLdapGroups", ""), el("getLdapGroupsResponse", el("ldapGroupInfoArray", el("ldapGroupInfo", group1) + el("ldapGroupInfo", group2))), THEME_CODEC(vekr__getLdapGroups), THEME_CODEC(_vekr__getLdapGroupsResponse), {}, {}},
            Operation{"enableLdapAuthentication", el("enableLdapAuthentication", el("enableLdap", "true") + el("enableLocalUsers", "false")), ok("enableLdapAuthentication"), THEME_CODEC(vekr__enableLdapAuthentication), THEME_CODEC(_vekr__enableLdapAuthenticationResponse), {}, {"returnCodeOk"}},
            Operation{"setLdapInfo", el("setLdapInfo", el("directoryServerAddress", "ldap.example.com") + el("directoryServerSslPort", "-1") + el("searchContext1", "ou=ops,dc=example,dc=com") + el("searchContext2", "ou=lab,dc=example,dc=com") + empty("searchContext3") + el("userNtAccountNameMapping", "true")), ok("setLdapInfo"), THEME_CODEC(vekr__setLdapInfo), THEME_CODEC(_vekr__setLdapInfoResponse), {}, {"returnCodeOk"}},
            Operation{"setLdapInfo2", el("setLdapInfo2", el("directoryServerAddress", "ldap.example.com") + el("directoryServerSslPort", "65535") + el("userNtAccountNameMapping", "false") + el("searchContexts", el("searchContext", "ou=ops,dc=example,dc=com") + el("searchContext", "cn=Users &amp; Groups"))), ok("setLdapInfo2"), THEME_CODEC(vekr__setLdapInfo2), THEME_CODEC(_vekr__setLdapInfo2Response), {}, {"returnCodeOk"}},
            Operation{"setLdapInfo3", el("setLdapInfo3", el("directoryServerAddress", "ldap.example.com") + el("directoryServerSslPort", "636") + el("directoryServerGCPort", "3269") + el("userNtAccountNameMapping", "true") + el("searchContexts", el("searchContext", "ou=ops,dc=example,dc=com") + el("searchContext", "cn=Users &amp; Groups"))), ok("setLdapInfo3"), THEME_CODEC(vekr__setLdapInfo3), THEME_CODEC(_vekr__setLdapInfo3Response), {}, {"returnCodeOk"}},
            Operation{"setLdapInfoEx", el("setLdapInfoEx", el("directoryServerAddress", "ldap.example.com") + el("directoryServerSslPort", "40000") + el("searchContext1", "ou=ops,dc=example,dc=com") + empty("searchContext2") + empty("searchContext3") + el("userNtAccountNameMapping", "false")), ok("setLdapInfoEx"), THEME_CODEC(vekr__setLdapInfoEx), THEME_CODEC(_vekr__setLdapInfoExResponse), {}, {"returnCodeOk"}},
            Operation{"getLdapInfo", el("getLdapInfo", ""), el("getLdapInfoResponse", el("ldapInfo", ldap_info)), THEME_CODEC(vekr__getLdapInfo), THEME_CODEC(_vekr__getLdapInfoResponse), {}, {}},
            Operation{"addLdapGroup", el("addLdapGroup", el("ldapGroup", "Enclosure Admins")), ok("addLdapGroup"), THEME_CODEC(vekr__addLdapGroup), THEME_CODEC(_vekr__addLdapGroupResponse), {}, {"returnCodeOk"}},
            Operation{"removeLdapGroup", el("removeLdapGroup", el("ldapGroup", "Enclosure Admins")), ok("removeLdapGroup"), THEME_CODEC(vekr__removeLdapGroup), THEME_CODEC(_vekr__removeLdapGroupResponse), {}, {"returnCodeOk"}},
            Operation{"addLdapGroupBayAccess", el("addLdapGroupBayAccess", el("ldapGroup", "Enclosure Admins") + el("bays", bay_selection)), ok("addLdapGroupBayAccess"), THEME_CODEC(vekr__addLdapGroupBayAccess), THEME_CODEC(_vekr__addLdapGroupBayAccessResponse), {}, {"returnCodeOk"}},
            Operation{"removeLdapGroupBayAccess", el("removeLdapGroupBayAccess", el("ldapGroup", "Enclosure Admins") + el("bays", bay_selection)), ok("removeLdapGroupBayAccess"), THEME_CODEC(vekr__removeLdapGroupBayAccess), THEME_CODEC(_vekr__removeLdapGroupBayAccessResponse), {}, {"returnCodeOk"}},
            Operation{"setLdapGroupBayAcl", el("setLdapGroupBayAcl", el("ldapGroup", "Enclosure Admins") + el("acl", "ANONYMOUS")), ok("setLdapGroupBayAcl"), THEME_CODEC(vekr__setLdapGroupBayAcl), THEME_CODEC(_vekr__setLdapGroupBayAclResponse), {}, {"returnCodeOk"}},
            Operation{"getLdapGroupInfo", el("getLdapGroupInfo", el("ldapGroup", "Enclosure Admins")), el("getLdapGroupInfoResponse", el("ldapGroupInfo", group1)), THEME_CODEC(vekr__getLdapGroupInfo), THEME_CODEC(_vekr__getLdapGroupInfoResponse), {}, {}},
            Operation{"setLdapGroupDescription", el("setLdapGroupDescription", el("ldapGroup", "Enclosure Admins") + el("description", "Full rights &amp; all bays")), ok("setLdapGroupDescription"), THEME_CODEC(vekr__setLdapGroupDescription), THEME_CODEC(_vekr__setLdapGroupDescriptionResponse), {}, {"returnCodeOk"}},
            Operation{"addLdapDirectoryServerCertificate", el("addLdapDirectoryServerCertificate", el("ldapDirectoryServerCertificate", "-----BEGIN CERTIFICATE-----ZR0001")), ok("addLdapDirectoryServerCertificate"), THEME_CODEC(vekr__addLdapDirectoryServerCertificate), THEME_CODEC(_vekr__addLdapDirectoryServerCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"downloadLdapDirectoryServerCertificate", el("downloadLdapDirectoryServerCertificate", el("url", "http://192.0.2.80/dir.pem")), ok("downloadLdapDirectoryServerCertificate"), THEME_CODEC(vekr__downloadLdapDirectoryServerCertificate), THEME_CODEC(_vekr__downloadLdapDirectoryServerCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"removeLdapDirectoryServerCertificate", el("removeLdapDirectoryServerCertificate", el("ldapDirectoryServerCertificateMd5Fingerprint", "0A:1B:2C:3D")), ok("removeLdapDirectoryServerCertificate"), THEME_CODEC(vekr__removeLdapDirectoryServerCertificate), THEME_CODEC(_vekr__removeLdapDirectoryServerCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"getSslCertificateInfo", el("getSslCertificateInfo", ""), el("getSslCertificateInfoResponse", el("sslCertificateInfo", cert1)), THEME_CODEC(vekr__getSslCertificateInfo), THEME_CODEC(_vekr__getSslCertificateInfoResponse), {}, {}},
            Operation{"getSslCertificateInfoEx", el("getSslCertificateInfoEx", el("bayNumber", "2")), el("getSslCertificateInfoExResponse", el("sslCertificateInfo", cert1) + el("certData", cert_data_ex)), THEME_CODEC(vekr__getSslCertificateInfoEx), THEME_CODEC(_vekr__getSslCertificateInfoExResponse), {}, {}},
            Operation{"createCertificateRequest", el("createCertificateRequest", ""), el("createCertificateRequestResponse", el("certificateRequest", "-----BEGIN CERTIFICATE REQUEST-----ZR01")), THEME_CODEC(vekr__createCertificateRequest), THEME_CODEC(_vekr__createCertificateRequestResponse), {}, {"certificateRequest"}},
            Operation{"generateCsr", el("generateCsr", el("bayNumber", "1") + el("certificateData", cert_data)), el("generateCsrResponse", el("certificateRequest", "-----BEGIN CERTIFICATE REQUEST-----ZR02")), THEME_CODEC(vekr__generateCsr), THEME_CODEC(_vekr__generateCsrResponse), {}, {"certificateRequest"}},
            Operation{"generateCsrEx", el("generateCsrEx", el("bayNumber", "2") + el("certificateDataEx", cert_data_ex)), el("generateCsrResponseEx", el("certificateRequest", "-----BEGIN CERTIFICATE REQUEST-----ZR03")), THEME_CODEC(vekr__generateCsrEx), THEME_CODEC(_vekr__generateCsrResponseEx), {}, {"certificateRequest"}},
            Operation{"createSelfSignedCertificate", el("createSelfSignedCertificate", ""), ok("createSelfSignedCertificate"), THEME_CODEC(vekr__createSelfSignedCertificate), THEME_CODEC(_vekr__createSelfSignedCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"generateSelfSignedCertificateEx", el("generateSelfSignedCertificateEx", el("bayNumber", "1") + el("certificateDataEx", cert_data_ex)), ok("generateSelfSignedCertificateEx"), THEME_CODEC(vekr__generateSelfSignedCertificateEx), THEME_CODEC(_vekr__generateSelfSignedCertificateExResponse), {}, {"returnCodeOk"}},
            Operation{"generateSelfSignedCertificate", el("generateSelfSignedCertificate", el("bayNumber", "2") + el("certificateData", cert_data)), ok("generateSelfSignedCertificate"), THEME_CODEC(vekr__generateSelfSignedCertificate), THEME_CODEC(_vekr__generateSelfSignedCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"downloadCertificate", el("downloadCertificate", el("url", "https://192.0.2.80/web.pem")), ok("downloadCertificate"), THEME_CODEC(vekr__downloadCertificate), THEME_CODEC(_vekr__downloadCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"downloadCertificateEx", el("downloadCertificateEx", el("bayNumber", "2") + el("url", "https://192.0.2.80/web2.pem")), ok("downloadCertificateEx"), THEME_CODEC(vekr__downloadCertificateEx), THEME_CODEC(_vekr__downloadCertificateExResponse), {}, {"returnCodeOk"}},
            Operation{"setCertificate", el("setCertificate", el("certificate", "-----BEGIN CERTIFICATE-----ZR0002")), ok("setCertificate"), THEME_CODEC(vekr__setCertificate), THEME_CODEC(_vekr__setCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"setCertificateEx", el("setCertificateEx", el("bayNumber", "1") + el("certificate", "-----BEGIN CERTIFICATE-----ZR0003")), ok("setCertificateEx"), THEME_CODEC(vekr__setCertificateEx), THEME_CODEC(_vekr__setCertificateExResponse), {}, {"returnCodeOk"}},
            Operation{"setSshKeys", el("setSshKeys", el("sshKeys", "ssh-ed25519 AAAAC3Nza-invented ops@example.com")), ok("setSshKeys"), THEME_CODEC(vekr__setSshKeys), THEME_CODEC(_vekr__setSshKeysResponse), {}, {"returnCodeOk"}},
            Operation{"downloadSshKeysFile", el("downloadSshKeysFile", el("url", "http://192.0.2.80/keys.txt")), ok("downloadSshKeysFile"), THEME_CODEC(vekr__downloadSshKeysFile), THEME_CODEC(_vekr__downloadSshKeysFileResponse), {}, {"returnCodeOk"}},
            Operation{"getSshKeys", el("getSshKeys", ""), el("getSshKeysResponse", el("sshKeys", "ssh-ed25519 AAAAC3Nza-invented ops@example.com")), THEME_CODEC(vekr__getSshKeys), THEME_CODEC(_vekr__getSshKeysResponse), {}, {"sshKeys"}},
            Operation{"getSshFingerprint", el("getSshFingerprint", ""), el("getSshFingerprintResponse", el("sshFingerprint", "SHA256:invented+fingerprint")), THEME_CODEC(vekr__getSshFingerprint), THEME_CODEC(_vekr__getSshFingerprintResponse), {}, {"sshFingerprint"}},
            Operation{"clearSshKeys", el("clearSshKeys", ""), ok("clearSshKeys"), THEME_CODEC(vekr__clearSshKeys), THEME_CODEC(_vekr__clearSshKeysResponse), {}, {"returnCodeOk"}},
            Operation{"getLoginBannerSettings", el("getLoginBannerSettings", ""), el("getLoginBannerSettingsResponse", el("bannerConfigInfo", banner) + extra("shown", "always")), THEME_CODEC(vekr__getLoginBannerSettings), THEME_CODEC(_vekr__getLoginBannerSettingsResponse), {}, {}},
            Operation{"setLoginBannerSettings", el("setLoginBannerSettings", el("bannerEnabled", "true") + el("bannerText", "Authorized use only &amp; logged.")), ok("setLoginBannerSettings"), THEME_CODEC(vekr__setLoginBannerSettings), THEME_CODEC(_vekr__setLoginBannerSettingsResponse), {"bannerText"}, {"returnCodeOk"}},
            Operation{"setDravoTrustMode", el("setDravoTrustMode", el("trustMode", "TRUST_BY_CERTIFICATE")), ok("setDravoTrustMode"), THEME_CODEC(vekr__setDravoTrustMode), THEME_CODEC(_vekr__setDravoTrustModeResponse), {}, {"returnCodeOk"}},
            Operation{"getDravoInfo", el("getDravoInfo", ""), el("getDravoInfoResponse", el("dravoInfo", dravo_info)), THEME_CODEC(vekr__getDravoInfo), THEME_CODEC(_vekr__getDravoInfoResponse), {}, {}},
            Operation{"downloadDravoCertificate", el("downloadDravoCertificate", el("url", "http://192.0.2.81/zo.pem")), ok("downloadDravoCertificate"), THEME_CODEC(vekr__downloadDravoCertificate), THEME_CODEC(_vekr__downloadDravoCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"addDravoCertificate", el("addDravoCertificate", el("dravoCertificate", "-----BEGIN CERTIFICATE-----ZR0004")), ok("addDravoCertificate"), THEME_CODEC(vekr__addDravoCertificate), THEME_CODEC(_vekr__addDravoCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"removeDravoCertificate", el("removeDravoCertificate", el("subjectCommonName", "zo1.example.com")), ok("removeDravoCertificate"), THEME_CODEC(vekr__removeDravoCertificate), THEME_CODEC(_vekr__removeDravoCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"addDravoZoName", el("addDravoZoName", el("zoName", "zo1.example.com")), ok("addDravoZoName"), THEME_CODEC(vekr__addDravoZoName), THEME_CODEC(_vekr__addDravoZoNameResponse), {}, {"returnCodeOk"}},
            Operation{"removeDravoZoName", el("removeDravoZoName", el("zoName", "zo2.example.com")), ok("removeDravoZoName"), THEME_CODEC(vekr__removeDravoZoName), THEME_CODEC(_vekr__removeDravoZoNameResponse), {}, {"returnCodeOk"}},
            Operation{"addCaCertificate", el("addCaCertificate", el("certificate", "-----BEGIN CERTIFICATE-----ZR0005")), ok("addCaCertificate"), THEME_CODEC(vekr__addCaCertificate), THEME_CODEC(_vekr__addCaCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"downloadCaCertificate", el("downloadCaCertificate", el("url", "http://192.0.2.82/ca.pem")), ok("downloadCaCertificate"), THEME_CODEC(vekr__downloadCaCertificate), THEME_CODEC(_vekr__downloadCaCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"removeCaCertificate", el("removeCaCertificate", el("fingerprint", "AA:BB:CC:DD")), ok("removeCaCertificate"), THEME_CODEC(vekr__removeCaCertificate), THEME_CODEC(_vekr__removeCaCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"setUserCertificate", el("setUserCertificate", el("username", "operator1") + el("certificate", "-----BEGIN CERTIFICATE-----ZR0006")), ok("setUserCertificate"), THEME_CODEC(vekr__setUserCertificate), THEME_CODEC(_vekr__setUserCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"downloadUserCertificate", el("downloadUserCertificate", el("username", "operator1") + el("url", "http://192.0.2.82/user.pem")), ok("downloadUserCertificate"), THEME_CODEC(vekr__downloadUserCertificate), THEME_CODEC(_vekr__downloadUserCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"enableTwoFactorAuthentication", el("enableTwoFactorAuthentication", el("enableTwoFactor", "true") + el("enableCrl", "false") + el("subjectAltName", "true")), ok("enableTwoFactorAuthentication"), THEME_CODEC(vekr__enableTwoFactorAuthentication), THEME_CODEC(_vekr__enableTwoFactorAuthenticationResponse), {}, {"returnCodeOk"}},
            Operation{"getTwoFactorAuthenticationConf", el("getTwoFactorAuthenticationConf", ""), el("getTwoFactorAuthenticationConfResponse", el("tfa-conf", tfa)), THEME_CODEC(vekr__getTwoFactorAuthenticationConf), THEME_CODEC(_vekr__getTwoFactorAuthenticationConfResponse), {}, {}},
            Operation{"getUserCertificateInfo", el("getUserCertificateInfo", el("username", "operator1")), el("getUserCertificateInfoResponse", el("user-cert", el("fingerprint", "02:23:45:67:89:AB:02:EF:01:23:45:67:02:AB:CD:EF:01:23:02:67"))), THEME_CODEC(vekr__getUserCertificateInfo), THEME_CODEC(_vekr__getUserCertificateInfoResponse), {}, {}},
            Operation{"removeUserCertificate", el("removeUserCertificate", el("username", "operator1")), ok("removeUserCertificate"), THEME_CODEC(vekr__removeUserCertificate), THEME_CODEC(_vekr__removeUserCertificateResponse), {}, {"returnCodeOk"}},
            Operation{"getCaCertificatesInfo", el("getCaCertificatesInfo", ""), el("getCaCertificatesInfoResponse", el("certificates", certificates)), THEME_CODEC(vekr__getCaCertificatesInfo), THEME_CODEC(_vekr__getCaCertificatesInfoResponse), {}, {}},
            USERS_SIMPLE(userExists, el("userExists", el("username", "operator1")), "userExists", "true"),
            USERS_SIMPLE(isMaxUsersReached, el("isMaxUsersReached", ""), "isMaxUsersReached", "true"),
            USERS_SIMPLE(isKrelAccess, el("isKrelAccess", ""), "isKrelAccess", "true"),
            USERS_SIMPLE(getCurrentAccessLevel, el("getCurrentAccessLevel", ""), "acl", "USER"),
            USERS_SIMPLE(ldapGroupExists, el("ldapGroupExists", el("ldapGroup", "Enclosure Admins")), "ldapGroupExists",
                         "true"),
            USERS_SIMPLE(isMaxLdapGroupsReached, el("isMaxLdapGroupsReached", ""), "isMaxLdapGroupsReached", "true"),
        };
        // Returning the local by name lets the vector be moved or built in place, so the rows are
        // not copied again on their way into ops. The table becomes const at that point; any
        // adjustment to rows has to happen before this return.
        return v;
    }();
    // The reference stays valid until static objects are destroyed at program exit, and so do
    // references to single rows, because the const vector does not grow or reallocate. Callers can
    // keep a pointer to a row, but a test that wants to alter a message has to copy the row first.
    return ops;
}

} // namespace users
