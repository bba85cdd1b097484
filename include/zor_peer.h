/* libzor peer and linked-enclosure client: the partner management module and
 * linked enclosures reached through their management service. */
#ifndef ZOR_PEER_H
#define ZOR_PEER_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "zor_core.h" /* EmEventRegistration, struct ModuleNetworkInfoRecord */
#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- peer client ---- */

/* The call frame. A peer call makes one context with peer_soap_new,
 * calls one client stub with it (empty SOAP action), interprets a failure
 * with parseSoapFaultError, translates the answer while the context lives,
 * then releases it with cleanSoap and frees it with free. */

struct soap;
struct _vekr__extraData;
struct _vekr__x509CertificateInfo;
struct _vekr__getSslCertificateInfoExResponse;

/* Time-out classes: 0 gives 5-second time-outs and no security header;
 * 1 to 4 give class * 30 + 3 seconds (33, 63, 93, 123) and a security
 * header naming the calling user. NULL when no context can be made. */
#define PEER_CLASS_NO_IDENTITY 0
#define PEER_CLASS_DEFAULT 1
#define PEER_CLASS_RESTORE 2
#define PEER_CLASS_RESTORE_FIPS 3
#define PEER_CLASS_NETWORK 4
ZOR_EXPORT struct soap *peer_soap_new(int timeout_class);
/* Releases everything the context holds (instances, the answer, the
 * connection); the caller then frees the context. */
ZOR_EXPORT void cleanSoap(struct soap *soap);
/* The library code of a failed call (the stub's result is not needed): the
 * code a fault detail carries (errorCode + 0xCCC00 for USER_REQUEST and
 * KREL, errorCode alone for other types, else internalErrorCode "0x%X"),
 * 0xCCCD4 when the serving module does not know the operation, 0xCCC92 for
 * every other failure and for a detail that reads 0. Never 0. */
ZOR_EXPORT int parseSoapFaultError(struct soap *soap, int result);
/* An answer's text into a field of n bytes: all zero for NULL or empty,
 * else copied and zero-filled with at most n - 1 characters (n >= 2). */
ZOR_EXPORT void copy_soap_string(char *field, const char *text, size_t n);
/* "major.minor" as major * 256 + minor; 0 for NULL, fewer than 3
 * characters or no ".". */
ZOR_EXPORT void translateVersionNo(uint32_t *version, const char *text);

/* A certificate's information and its subject data, as the partner's
 * certificate answers carry them. */
typedef struct CertificateInfoRecord {
    int32_t version;
    char validFrom[512];
    char validTo[512];
    char issuerOrganization[512];
    char issuerOrganizationalUnit[512];
    char issuerCommonName[512];
    char subjectOrganization[512];
    char subjectOrganizationalUnit[512];
    char subjectCommonName[512];
    char reserved0[512];
    char serialNumber[512];
    int32_t extensionCount;
    char md5Fingerprint[192];
    char reserved1[129];
    char sha1Fingerprint[192];
    char algorithm[33];
    int32_t keyStrength;
} CertificateInfoRecord;

typedef struct CertificateDataRecord {
    char subjectCommonName[65];
    char subjectAlternativeName[512];
    char organizationName[61];
    char cityOrLocality[51];
    char stateOrProvince[31];
    char country[3];
    char organizationalUnit[61];
    char contactPerson[61];
    char emailAddress[65];
    char surname[61];
    char givenName[61];
    char initials[21];
    char dnQualifier[61];
    char challengePassword[31];
    char unstructuredName[61];
} CertificateDataRecord;

/* Fill the records (cleared first) from an answer; absent texts stay
 * empty. */
ZOR_EXPORT void translate_cert_info(CertificateInfoRecord *info,
                                    const struct _vekr__x509CertificateInfo *cert);
ZOR_EXPORT void translate_cert_info_ex(CertificateInfoRecord *info, CertificateDataRecord *data,
                                       const struct _vekr__getSslCertificateInfoExResponse *response);


/* Records of other subsystems that the partner calls fill; the calls take
 * them by pointer. */
struct ModuleInfoRecord;           /* 336 bytes */
struct ModuleSysInfoRecord;        /* 64 bytes */
struct ModuleUptimeRecord;         /* 32 bytes */
struct ModuleStatusRecord;         /* 72 bytes */
struct EmSessionList;              /* 1024 bytes */
struct EmSessionInfoRecord;        /* 596 bytes */
struct KrelMediaDeviceArrayRecord; /* 512 bytes */

/* Rules of every remote_* call: made only after the calling operation has
 * authorized its caller and found that the work belongs to a present
 * partner (unless said otherwise); the caller's identity travels with it.
 * Result 0; a fault of the partner's service becomes 0xCCC00 + its error
 * code, an operation the partner does not know 0xCCCD4, any other failure
 * 0xCCC92. Outputs are left as they were on failure unless said otherwise. */

/* Users, sessions and identity. */

/* Ends the partner's sessions and processes of a uid range (gid range: a
 * high below the low means no upper limit). 0 without a partner. */
ZOR_EXPORT int remote_kill_users(uid_t low, uid_t high);
ZOR_EXPORT int remote_kill_user(uid_t uid);
ZOR_EXPORT int remote_kill_lgroups(gid_t low, gid_t high);
ZOR_EXPORT int remote_kill_lgroup(gid_t gid);
/* Ends the sessions of count address texts, 47 bytes apart (the trusted-host
 * slots of NetworkInfo, or the one text "0.0.0.0"), on this module's own
 * service (local 1) or on the partner (local 0: 0 without a partner). -1
 * when the list cannot be copied. */
ZOR_EXPORT int remote_kill_ip_sessions(int local, const char *addresses, int count);
/* The calling user's name as the partner knows it, cut to size - 1; the two
 * optional outputs receive the user type and the privilege level. */
ZOR_EXPORT int remote_get_username(char *buffer, size_t size, uint32_t *user_type,
                                   uint32_t *privilege);
ZOR_EXPORT int remote_get_em_session_list(int bay, struct EmSessionList *list);
/* A session the partner has comes back cleared but for its id at the
 * start; -1 when the partner has none of that id. */
ZOR_EXPORT int remote_get_em_session_info(int bay, const char *key,
                                          struct EmSessionInfoRecord *info);
ZOR_EXPORT int remote_remove_em_session(int bay, const char *key);
/* The common body of the session-ending calls: on this module's own
 * service (this_module 1) or on the partner (0: 0 without a partner), with
 * 5-second time-outs and the caller's identity; allow NULL for no
 * addresses. */
struct _vekr__ipAddressArray;
struct _vekr__getKrelSessionArrayResponse;
ZOR_EXPORT int peer_remove_sessions(int this_module, int uid_start, int uid_end,
                                    int lgroup_start, int lgroup_end,
                                    const struct _vekr__ipAddressArray *allow);
/* The partner's sessions of a bay copied into the caller's context (empty
 * without a partner or on failure). */
ZOR_EXPORT int getOTHERKrelSessionArray(struct soap *soap, int bay,
                                        struct _vekr__getKrelSessionArrayResponse *out);

/* Rack and linked enclosures. */

#define RACK_MAX_ENCLOSURES 7

typedef struct LinkedEnclosureModule {
    uint8_t active;          /* 1 for the enclosure's active module */
    uint8_t bayNumber;       /* 1 or 2 */
    char name[33];
    char ipAddress[16];
    char ipv6Address[44];
    char macAddress[20];
    uint32_t firmwareVersion; /* major * 256 + minor */
} LinkedEnclosureModule;

typedef struct LinkedEnclosureEntry {
    char productId[64];      /* "0x%04X" */
    char mfgId[32];
    char uuid[37];
    char serialNumber[21];
    char enclosureName[33];  /* may be empty */
    char productName[64];
    uint8_t status;          /* 1 other, 2 OK, 3 degraded, 4 non-recoverable */
    uint8_t operationalStatus;
    char ipAddress[44];      /* link address text; empty when unknown */
    char url[128];           /* "/" host name "/" */
    uint8_t locationState;
    char rackIdentifier[11];
    uint8_t uPosition;
    uint8_t uLocation;
    char rackName[33];
    uint8_t activeModuleBay;
    LinkedEnclosureModule modules[2];
    uint32_t local;          /* non-zero for this enclosure's own entry */
    int32_t rackPosition;
} LinkedEnclosureEntry;

typedef struct RackTopology {
    int32_t count;           /* valid entries, 0 to RACK_MAX_ENCLOSURES */
    char ruid[17];
    LinkedEnclosureEntry enclosures[RACK_MAX_ENCLOSURES];
    int32_t tooManyEncs;
} RackTopology;

#ifdef __cplusplus
static_assert(sizeof(LinkedEnclosureModule) == 120, "linked module is 120 bytes");
static_assert(offsetof(LinkedEnclosureEntry, modules) == 476, "modules at 476");
static_assert(sizeof(LinkedEnclosureEntry) == 724, "linked enclosure is 724 bytes");
static_assert(offsetof(RackTopology, enclosures) == 24, "enclosures at 24");
static_assert(sizeof(RackTopology) == 5096, "rack topology is 5096 bytes");
#endif

/* Authorizes the caller (level 3, no bay rights, active module only) and
 * fills the topology: mode 0 from what this module knows, without
 * contacting linked enclosures; mode 1 asking each in turn. 0, the
 * authorization's code, or 0xCCC5E when the topology cannot be read. */
ZOR_EXPORT int get_rack_topology(RackTopology *topology, int mode);
/* Sets the rack name of the linked enclosure at the endpoint
 * ("http://<address>:9912"), without the caller's identity. */
ZOR_EXPORT int elink_set_rack_name(const char *endpoint, const char *rack_name);

/* Module information, logs and control; the records are cleared before they
 * are filled. */
ZOR_EXPORT int remote_get_em_info(int bay, struct ModuleInfoRecord *info);
ZOR_EXPORT int remote_get_em_sysinfo(int bay, struct ModuleSysInfoRecord *info);
ZOR_EXPORT int remote_get_em_uptime(int bay, struct ModuleUptimeRecord *uptime);
ZOR_EXPORT int remote_set_em_uid(int bay, int command);
/* At most size - 1 characters of the partner's log, terminated. */
ZOR_EXPORT int remote_get_em_syslog(int bay, char *buffer, size_t size);
/* A newly allocated, terminated text the caller frees; -1 when it cannot be
 * allocated (*text then NULL). */
ZOR_EXPORT int remote_get_extended_syslog(int bay, char **text);
/* On success raises event 4099 here with the bay as its payload. */
ZOR_EXPORT int remote_clear_em_syslog(int bay);
ZOR_EXPORT int remote_em_reboot(int bay, int delay_seconds);
ZOR_EXPORT int remote_save_config(void);
/* mode 0: a reset a user asked for; 1: one made for a FIPS-mode change or by
 * the system. Ends with the partner's restart. */
ZOR_EXPORT int remote_restore_factory_defaults(int mode);
/* The partner's status record (bay byte 2 and present byte 1 whatever the
 * answer; the redundancy and diagnostic fields stay 0). */
ZOR_EXPORT int remote_get_em_status(int bay, struct ModuleStatusRecord *status);

/* Translations of the partner's module answers into the library's records
 * (each cleared first). */
struct _vekr__krelInfo;
struct _vekr__krelSysInfo;
struct _vekr__krelStatus;
struct _vekr__krelUpTime;
struct _vekr__syslog;
ZOR_EXPORT void translateManInfo(struct ModuleInfoRecord *info, const struct _vekr__krelInfo *krel);
ZOR_EXPORT void translateManSysInfo(struct ModuleSysInfoRecord *info,
                                    const struct _vekr__krelSysInfo *krel);
ZOR_EXPORT void translateManStatus(struct ModuleStatusRecord *status,
                                   const struct _vekr__krelStatus *krel);
ZOR_EXPORT void translateEmUpTime(struct ModuleUptimeRecord *uptime,
                                  const struct _vekr__krelUpTime *krel);
/* The log text into buffer: at most syslogStrlen characters of the text
 * received, at most size - 1, terminated; empty for no text. */
ZOR_EXPORT void translateSyslog(char *buffer, size_t size, const struct _vekr__syslog *log);

/* Network settings of the partner. */
ZOR_EXPORT int remote_get_em_network_info(int bay, struct ModuleNetworkInfoRecord *info);
ZOR_EXPORT int remote_set_em_dns(int bay, const char *dns1, const char *dns2);
ZOR_EXPORT int remote_set_em_gateway(int bay, const char *gateway);
ZOR_EXPORT int remote_configure_em_ipv6_dyndns(int bay, int on);
ZOR_EXPORT int remote_configure_em_dhcp(int bay, int dynamic_dns);
/* -1 when this module's record of the addressed module cannot be read (it
 * tells which form of the call the partner's firmware takes). */
ZOR_EXPORT int remote_configure_em_static(int bay, const char *address, const char *mask,
                                          const char *gateway, const char *dns1,
                                          const char *dns2);
ZOR_EXPORT int remote_set_em_dns_ipv6(int bay, const char *dns1, const char *dns2);
ZOR_EXPORT int remote_set_em_ipv6_address(int bay, const char *address, int prefix_length,
                                          int add);
ZOR_EXPORT int remote_set_em_ipv6_gateway(int bay, const char *gateway);
/* bad_field receives the partner's number of the refused field, 0 when it
 * names none. */
ZOR_EXPORT int remote_set_em_network_static_ipv6_addresses(int bay, const char *address1,
                                                           const char *address2,
                                                           const char *address3,
                                                           const char *dns1, const char *dns2,
                                                           int *bad_field);
ZOR_EXPORT int remote_configure_em_nicSettings_auto(int bay);
ZOR_EXPORT int remote_configure_em_nicSettings_forced(int bay, int speed, int duplex);
ZOR_EXPORT int remote_set_em_overridedhcpdn(int bay, int override_dhcp_domain);
ZOR_EXPORT int remote_set_em_domain_name(int bay, const char *name);
ZOR_EXPORT int remote_set_em_name(int bay, const char *name);
/* The three IPv6 switches of the partner (33-second class). */
ZOR_EXPORT int remote_set_router_advertisement(int bay, int enable);
ZOR_EXPORT int remote_set_em_ipv6_enabled(int bay, int enable);
ZOR_EXPORT int remote_set_em_ipv6_dhcp_enabled(int bay, int enable);
/* The network record of a linked enclosure's module at url, without the
 * caller's identity. */
ZOR_EXPORT int elink_get_em_network_info(const char *url, int bay,
                                         struct ModuleNetworkInfoRecord *info);
struct _vekr__krelNetworkInfo;
ZOR_EXPORT void translateEmNetworkInfo(struct ModuleNetworkInfoRecord *record,
                                       const struct _vekr__krelNetworkInfo *info);

/* Firmware and events. */

/* Subscribes for the partner's events; the subscription id lands in the
 * registration's first word. */
ZOR_EXPORT int remote_em_register(EmEventRegistration *registration);
/* Waits for the subscription's next event; on 0 the registration's event
 * points at it (code, and the first payload byte for 4118, 4609, 4611 and
 * 4612). Any non-zero result means no event, with the record cleared. The
 * record is the library's, one per process and overwritten by the next
 * wait: the caller neither frees it nor keeps it. */
ZOR_EXPORT int remote_em_wait_for_event(EmEventRegistration *registration);
/* Ends the subscription named by the registration's first word. */
ZOR_EXPORT int remote_em_deregister(EmEventRegistration *registration);
/* Writes the first 49 bytes of record from the partner's event: length 49,
 * its code, location 0, a zero header, and one payload byte (the numeric
 * payload's low byte for 4118, 4609, 4611 and 4612, else 0). */
struct _vekr__eventInfo;
ZOR_EXPORT void translateEvent(EmEventRecord *record, const struct _vekr__eventInfo *info);

#define PEER_FILE_NAME_SIZE 512
/* Types of remote_file_transfer. */
#define PEER_FILE_FIRMWARE 0
#define PEER_FILE_LCD_IMAGE 1
#define PEER_FILE_FIRMWARE_INTERNAL 7
/* Sends a local file to the partner's file service; on 0 the partner's name
 * of the stored file lands in partner_name (PEER_FILE_NAME_SIZE bytes). -7
 * for an empty file, the system error number when it cannot be opened or
 * examined (each with a message on standard error), -1 when the partner's
 * CRC-32 differs from the file's. */
ZOR_EXPORT int remote_file_transfer(const char *path, char *partner_name, int type);
/* Asks the partner to flash the file remote_file_transfer stored; the
 * partner's own update result (1 to 4 included) arrives unchanged. */
ZOR_EXPORT int remote_update_firmware_ex(const char *partner_name, int reset, int force);
ZOR_EXPORT int remote_write_firmware_internal(int bay);
ZOR_EXPORT int remote_request_firmware_image(int bay);

/* Media and blade scripts. */
ZOR_EXPORT int remote_get_krel_media_device_array(int bay,
                                                  struct KrelMediaDeviceArrayRecord *array);

/* Releases an XML text holder (a heap cell holding one pointer to heap
 * text): the text when not NULL, then the cell; a NULL holder is accepted.
 * Always 0. */
ZOR_EXPORT int freeXml(char **holder);

/* Rack topology and linked-enclosure records. */

struct EnclosureInfoRecord;
struct EnclosureStatusRecord;
struct _vekr__encLink2;
struct _vekr__enclosureInfo;
struct _vekr__enclosureStatus;

/* Mode bits of get_rack_topology: threads (one per enclosure, progress on
 * standard error), sequential (when threads is clear), first only (when
 * both are clear; exactly 4 asks for the enclosure information only), keep
 * all (no removal of duplicates). 0 reads the hosts file only. */
#define RACK_MODE_SEQUENTIAL 1
#define RACK_MODE_THREADS 2
#define RACK_MODE_FIRST_ONLY 4
#define RACK_MODE_KEEP_ALL 16

/* The title, the count, the rack id, then each entry's name, URL, rack
 * position, UUID and local flag, on standard output. */
ZOR_EXPORT void print_rack_topology(const RackTopology *topology);
/* The topology section of /etc/hosts into a cleared record, at most
 * RACK_MAX_ENCLOSURES entries sorted by rack position: 0 or 0xCCC5E. */
ZOR_EXPORT int read_rack_topology_hosts(RackTopology *topology);
/* Completes one entry by asking its enclosure (the mode of the last
 * get_rack_topology call decides how far): 0 or the last failed call's code. */
ZOR_EXPORT int get_elink_enc_info(LinkedEnclosureEntry *entry);
/* Thread body of the discovery: get_elink_enc_info on the entry; NULL. */
ZOR_EXPORT void *discover_elink_enc(void *entry);
/* getEncLink2 at the URL, translated into the entry. */
ZOR_EXPORT int elink_get_enc_link_info(const char *url, LinkedEnclosureEntry *entry);
/* Fills the entry (not cleared first) from the answer; details the caller
 * may not see read "[Access Denied]". */
ZOR_EXPORT void translateEncLink2(LinkedEnclosureEntry *entry, const struct _vekr__encLink2 *link);
/* The discovery trace, on standard error in thread mode only. */
ZOR_EXPORT void rack_trace(const char *text);
/* Sort order of entries: a's rack position minus b's. */
ZOR_EXPORT int compare_rack_position(const void *a, const void *b);

/* A linked enclosure's records at its URL ("http://<address>:9912"),
 * without the caller's identity; outputs untouched on failure, except the
 * bay, which is then 0. */
ZOR_EXPORT int elink_get_enc_info(const char *endpoint, struct EnclosureInfoRecord *info);
ZOR_EXPORT int elink_get_enc_status(const char *endpoint, struct EnclosureStatusRecord *status);
ZOR_EXPORT int elink_get_em_id(const char *endpoint, int *bay);
/* The partner's enclosure information. */
ZOR_EXPORT int remote_get_enc_info(struct EnclosureInfoRecord *info);
/* Fill the library's records (cleared first) from the answers. */
ZOR_EXPORT void elink_translateEncInfo(struct EnclosureInfoRecord *record,
                                       const struct _vekr__enclosureInfo *info);
ZOR_EXPORT void elink_translateEncStatus(struct EnclosureStatusRecord *record,
                                         const struct _vekr__enclosureStatus *status);

/* Partner firmware and certificates. */

struct _vekr__x509CertificateDataEx;

/* The DIME read hooks of remote_file_transfer: the attachment's data
 * pointer is the open file's stream, read in blocks and closed at the end. */
ZOR_EXPORT void *peer_dime_open(struct soap *soap, void *handle, const char *id,
                                const char *type, const char *options);
ZOR_EXPORT size_t peer_dime_read(struct soap *soap, void *handle, char *buffer, size_t length);
ZOR_EXPORT void peer_dime_close(struct soap *soap, void *handle);
/* Asks the partner to flash the file remote_file_transfer stored, without
 * a reset; a leading "/ramdisk/" of the name is not sent. */
ZOR_EXPORT int remote_update_firmware(const char *partner_name);
ZOR_EXPORT int remote_set_em_cert_ex(int bay, const char *certificate);
ZOR_EXPORT int remote_download_certificate_ex(int bay, const char *url);
/* Both records filled on 0, both untouched otherwise. */
ZOR_EXPORT int remote_get_ssl_cert_info_ex(int bay, CertificateInfoRecord *info,
                                           CertificateDataRecord *data);
/* The request text into request, cut to size - 1 and terminated; untouched
 * on failure. */
ZOR_EXPORT int remote_generate_csr_ex(int bay, const CertificateDataRecord *data, char *request,
                                      size_t size);
ZOR_EXPORT int remote_generate_selfsigned_ex(int bay, const CertificateDataRecord *data);
/* The request's subject (cleared first) from the record, texts copied into
 * the context: the common name, organization, city, state and country
 * always, every other text only when it is not empty. */
ZOR_EXPORT void build_cert_data_ex(struct soap *soap, struct _vekr__x509CertificateDataEx *out,
                                   const CertificateDataRecord *data);

/* Partner media devices and the thermal sensor record. */

struct _vekr__krelMediaDeviceArray;
struct _vekr__thermalInfo;

/* Clears the record, then fills the slot of each device's index (0 to 7;
 * others are skipped, a later device of an index wins). */
ZOR_EXPORT void translateKrelMediaDeviceArray(struct KrelMediaDeviceArrayRecord *record,
                                              const struct _vekr__krelMediaDeviceArray *devices);
/* The 12-byte thermal record (THERMAL_INFO_SIZE), cleared first. */
ZOR_EXPORT void translateThermalInfoEx(void *record, const struct _vekr__thermalInfo *info);

/* ---- end peer client ---- */

ZOR_END_DECLS

#endif
