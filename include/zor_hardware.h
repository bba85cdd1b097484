/* libzor enclosure hardware. */
#ifndef ZOR_HARDWARE_H
#define ZOR_HARDWARE_H

#include <stddef.h>
#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- security mode and console speed readers ---- */

/* fips_mode / fips_debug of /etc/ssl/openssl.cnf: 1 for yes, 0 for no. */
ZOR_EXPORT int get_fips_mode_no_auth(uint32_t *mode);
ZOR_EXPORT int get_fips_debug_no_auth(uint32_t *debug);
/* A yes/no key of an OpenSSL configuration file (NULL: /etc/ssl/openssl.cnf)
 * on a line other than the first; value 0 when the file or key is absent.
 * 0, or -1 for a null value or key. */
ZOR_EXPORT int em_get_fips_mode_conf(const char *path, uint32_t *value, const char *key);
/* 0 off, 1 FIPS, 2 FIPS debug. */
ZOR_EXPORT int get_encryption_mode_no_auth(uint32_t *mode);
/* "off", "on", "debug", or "UNKNOWN" above 2. */
ZOR_EXPORT const char *get_encryption_mode_str(uint32_t mode);
/* 0 for 9600, 19200, 38400, 57600 or 115200; else -1. */
ZOR_EXPORT int validate_baudrate(int32_t baud);
/* baudRate of /etc/wrexconf: 0 with a valid speed; 9600 and -1 when absent
 * or invalid; -1 for a null pointer. */
ZOR_EXPORT int get_krel_baudrate_info(uint32_t *baud);

/* ---- end security mode and console speed readers ---- */

/* ---- time, time zone, FIPS mode, USB mode and serial speed ---- */

/* Payload of event 4101 (time changed). 84 bytes. */
typedef struct EncTimeRecord {
    uint32_t time;       /* seconds since 1970 */
    char dateTime[40];   /* local "%Y-%m-%dT%T" then "+hh:mm" / "-hh:mm", or "Z" at offset 0 */
    char timeZone[40];   /* the stored TZ name */
} EncTimeRecord;
#ifdef __cplusplus
static_assert(sizeof(EncTimeRecord) == 84, "time record is 84 bytes");
#endif

/* Level 2 in every role: the record of the current time. */
ZOR_EXPORT int get_enc_time(EncTimeRecord *rec);
/* The record of t in the local time zone (the TZ environment, else the
 * host's zone): 0, or -1 without a record. */
ZOR_EXPORT int build_xml_datetime(uint32_t t, EncTimeRecord *rec);
/* Level 1 with module rights on the active module. "YYYY-MM-DDThh:mm:ss" or
 * MMDDhhmm[[CC]YY]; refused while NTP is on (0xCCCDC); 0xCCC24 for a bad
 * text, 0xCCCF9 for 29 February of a common year, 0xCCCD5 before the
 * earliest date. The result of event 4101. */
ZOR_EXPORT int set_enc_time(const char *text);
/* The zone under /usr/share/zoneinfo/ (0xCCCB7 when it is not one): TZ of
 * /etc/wrexconf, /etc/localtime and the rule in /etc/TZ. 0; the settings
 * write's code when the name could not be stored; 0xCCC80 when /etc/TZ
 * could not be written; -1 when /etc/localtime cannot be examined. */
ZOR_EXPORT int set_enc_timezone(const char *name);
ZOR_EXPORT int set_enc_timezone_no_auth(const char *name, int32_t force);
/* Takes the zone's offset, daylight flag and abbreviation in force at *t
 * (the last transition at or before it; before the first, the first
 * standard-time type) and adds the offset to *t. 0, or -1 for a file that is
 * no zone file. */
ZOR_EXPORT int examine_tzfile(const char *path, uint32_t *t);
/* The POSIX rule of the zone last examined ("GMT+0\n" before that). 0. */
ZOR_EXPORT int generate_TZfile(char *out, uint32_t size);
/* Writes the rule to the file when forced or changed (logging the change
 * when not forced): 0, or -1 when the file could not be written. */
ZOR_EXPORT int write_TZfile(const char *path, int32_t force);
/* Level 2 with module rights in every role. */
ZOR_EXPORT int get_encryption_mode(uint32_t *mode);
/* key = "no" (index 0) or "yes" (1) in the file (NULL: /etc/ssl/openssl.cnf),
 * committed to flash. The settings store's code; -1 for another index. */
ZOR_EXPORT int em_update_fips_mode_conf(const char *path, int32_t index, const char *key);
/* fips_mode (and fips_debug where mode 2 is involved) of
 * /etc/ssl/openssl.cnf.default for the change; path is not used. */
ZOR_EXPORT int em_update_fips_conf(const char *path, uint32_t old_mode, uint32_t new_mode);
/* Changes the encryption mode (0 off, 1 on, 2 debug): modes 1 and 2 demand
 * strict passwords of at least 8 and set the Administrator's password; the
 * change ends in the factory-default restore and a restart. */
ZOR_EXPORT int set_fips_mode(uint32_t mode, const char *password);
ZOR_EXPORT int set_fips_mode_no_auth(uint32_t mode, const char *password);
/* Leaves FIPS mode after failed known-answer tests, with the console told. */
ZOR_EXPORT int set_fips_mode_off_fail_no_auth(void);
/* usbMode of /etc/wrexconf (0 BOTH, 1 BACK, 2 FRONT; absent 0) and whether
 * the module can switch it. Either pointer may be NULL. */
ZOR_EXPORT int get_enc_usb(uint32_t *mode, uint32_t *capable);
ZOR_EXPORT int get_enc_usb_no_auth(uint32_t *mode, uint32_t *capable);
/* Stores the mode and restarts the module after 5 s; -1 above 2. */
ZOR_EXPORT int set_enc_usb(uint32_t mode);
ZOR_EXPORT int set_enc_usb_no_auth(uint32_t mode);
/* The serial console speed, on the active module only (0xCCC8B on the
 * standby); -1 when the stored or the new speed is invalid; level 0 (0xCCC08). */
ZOR_EXPORT int set_krel_baudrate_info(uint32_t speed);
ZOR_EXPORT int set_krel_baudrate_info_no_auth(int32_t speed);
/* Ends the serial console's getty (checked to be one) so init restarts it:
 * the kill's status, or -1 when no such getty runs. */
ZOR_EXPORT int sendKillSignalToGetty(void);

/* ---- end time, time zone, FIPS mode, USB mode and serial speed ---- */

/* ---- module media devices and file search ---- */

/* Media device array of a module: 8 entries of 64 bytes (u8 module bay at
 * 0, device index at 1 (0: empty entry), device type at 2 (1 DVD drive, 2
 * USB key), device presence at 24 and media presence at 25 (3 present),
 * volume label text[32] at 27). */
#define EM_MEDIA_DEVICES 8
#define EM_MEDIA_DEVICE_ENTRY_SIZE 64
#define EM_MEDIA_DEVICE_ARRAY_SIZE 512
struct StringList;

/* Request code on /dev/enc_req with the one-byte payload: the channel's
 * result. */
ZOR_EXPORT int media_request(uint8_t payload, int code, void *reply, int length);
/* Level 2 on the active module; bay 1 or 2 (0xCCC1F); the other module's
 * through the partner. 0, or 0xCCCEC when the array cannot be had (also for
 * the other bay without a partner). */
ZOR_EXPORT int get_krel_media_device_array(int bay, uint8_t *out);
/* 1 when the module's DVD drive is present (and holds media), else 0. */
ZOR_EXPORT int physical_dvd_is_present(int bay);
ZOR_EXPORT int physical_dvd_is_present_with_media(int bay);
/* Adds the paths of the files under dir whose names end with the suffix or
 * begin with it less its last character (either case). Links are neither
 * listed nor followed and 16 levels are searched at most; the process's
 * directory is left alone. 0, or -1 for a folder that cannot be opened. */
ZOR_EXPORT int FindFiles(struct StringList *list, const char *dir, const char *suffix);
/* The first such file of dir itself. */
ZOR_EXPORT int FindFilesInDirectory(struct StringList *list, const char *dir, const char *suffix);
/* Appends the text (a blank when it is empty or NULL) and a newline to the
 * heap text *list (NULL: a new one), which the caller frees: 0, or -1 when
 * memory runs out (the list is left as it was) or without a holder. */
ZOR_EXPORT int AddToLineFeedList(char **list, const char *text);
/* 1 for a blank, tab, newline or carriage return, else 0. */
ZOR_EXPORT int IsWhitespace(int c);
/* Remove leading, trailing or both kinds of whitespace in place; the text
 * (NULL for NULL). */
ZOR_EXPORT char *TrimLeft(char *text);
ZOR_EXPORT char *TrimRight(char *text);
ZOR_EXPORT char *TrimLeftRight(char *text);
/* Every carriage return of the text becomes a blank. */
ZOR_EXPORT void replace_cr_with_space(char *text);

/* ---- end module media devices and file search ---- */

/* ---- virtual media ---- */

/* Virtual media status of a device bay (request 292), 536 bytes; words in
 * the host's order. */
typedef struct VirtualMediaStatusRecord {
    uint8_t bay;              /* set by the library */
    uint8_t reserved[3];
    uint32_t status;          /* 0, or the library's code for this bay */
    uint32_t auxiliary;       /* 4 for an auxiliary blade */
    uint32_t appletConnected; /* non-zero while a virtual media applet is connected */
    uint8_t data[520];        /* the daemon's, passed through */
} VirtualMediaStatusRecord;
#ifdef __cplusplus
static_assert(sizeof(VirtualMediaStatusRecord) == 536, "virtual media status is 536 bytes");
#endif

/* Kinds of em_virtual_media_get_list_of_urls. */
#define VM_LIST_DVD 0    /* the module's DVD and the ISO images of the USB key */
#define VM_LIST_FLOPPY 1 /* the floppy images served by the module */
#define VM_URL_MAX 255   /* characters of a URL or label kept */

/* Newline-terminated lines of URLs and their menu labels, in the same
 * order, into two holders that must be given and hold NULL; the caller frees
 * both. 0; -1 for a missing or filled holder or when memory runs out; the
 * URL-building code when the module's address cannot be had. */
ZOR_EXPORT int em_virtual_media_get_list_of_urls(int kind, char **urls, char **labels);
/* Level 1 for the bay on the active module, a present server blade that is
 * not auxiliary (0xCCD54) and not being updated: connects the bay to the URL
 * (an empty or blank one disconnects). usb:// URLs name a file on the
 * module's USB key (0xCCD2A when badly formed). 4 when the module's DVD is
 * named but holds no disc; 0xCCCF5 while an applet is connected. */
ZOR_EXPORT int em_virtual_media_insert(int bay, uint32_t option, const char *url);
ZOR_EXPORT int em_virtual_media_eject(int bay, uint32_t option);
/* One thread per bay first .. first + count - 1, each result in results:
 * 0, 0xCCC1F for a range outside 1-48 (no thread started), -1 without
 * results, -2 when memory runs out. */
ZOR_EXPORT int em_virtual_media_insert_array(int first, int count, uint32_t option,
                                             const char *url, int *results);
ZOR_EXPORT int em_virtual_media_eject_array(int first, int count, uint32_t option, int *results);
/* The bay's record (cleared, the bay number set) and its status word: the
 * access and presence answer when not 0, else the request's result. 2
 * without a record. With check_access the caller's level 2 rights to the
 * bay count. */
ZOR_EXPORT int em_virtual_media_get_status(int bay, VirtualMediaStatusRecord *rec, int check_access);
/* Each record of the range as em_virtual_media_get_status makes it (all
 * 0xCCC1F for a range outside the enclosure's bays): 0, or -1 without
 * records or for a negative count. */
ZOR_EXPORT int em_virtual_media_get_status_array(int first, int count,
                                                 VirtualMediaStatusRecord *recs, int check_access);
/* 0 for a present blade that is not auxiliary (0xCCD54), 0xCCCB5 for an
 * absent one, 1 when presence cannot be read, 0xCCC1F for no bay number;
 * with check_access a refused caller's code once the bay passed. */
ZOR_EXPORT int em_check_for_server_blade_access_and_presence(int bay, int check_access);
/* Runs routine(args[i]) in one thread per i < count, all at once, and
 * stores each thread's exit value (an int cast to a pointer) in results[i]:
 * 0xCCC10 for a thread that could not be started or joined. 0, -1 without
 * routine or results, -2 when memory runs out. */
ZOR_EXPORT int run_threads_and_join(int first, int count, void *(*routine)(void *), void **args,
                                    int *results);

/* ---- end virtual media ---- */

/* ---- bay sets ---- */

/* Device bays are numbered 1-16 (whole bay), 17-32 (side A of bay 1-16) and
 * 33-48 (side B); a bay's index is its number - 1, read as slot (index & 15)
 * and side ((index >> 4) & 15: 0 whole, 1 A, 2 B). */
#define BAY_INDEX_END 48 /* end mark of the bay iterators */

/* A set of bay indexes: index i is bit i % 32 of word i / 32, each word in
 * the host's byte order. Word 1 bits 16-31 stand for no bay. */
typedef struct BaySet {
    uint32_t word[2];
} BaySet;

/* Index arguments outside 0-63 change nothing: -1 (bitismember: 0). */
ZOR_EXPORT int bitemptyset(BaySet *set);
ZOR_EXPORT int bitfillset(BaySet *set);
ZOR_EXPORT int bitaddset(BaySet *set, int index);
ZOR_EXPORT int bitdelset(BaySet *set, int index);
ZOR_EXPORT int bittoggleset(BaySet *set, int index);
ZOR_EXPORT int bitismember(const BaySet *set, int index);
ZOR_EXPORT int bitisemptyset(const BaySet *set);
ZOR_EXPORT int bitisfilledset(const BaySet *set);
/* Word-by-word union, intersection, complement, symmetric difference into
 * the first set: 0, or -1 for a NULL set. */
ZOR_EXPORT int bitorset(BaySet *dest, const BaySet *src);
ZOR_EXPORT int bitandset(BaySet *dest, const BaySet *src);
ZOR_EXPORT int bitinvertset(BaySet *set);
ZOR_EXPORT int bitxorset(BaySet *dest, const BaySet *src);
/* Word 0 first, then word 1, as unsigned numbers: -1, 0 or 1. */
ZOR_EXPORT int bitcompareset(const BaySet *a, const BaySet *b);
/* Bays 1-16, 17-32 and 33-48 as 16-bit masks (bit k = the part's bay k + 1);
 * the pellum part is side B << 16 | side A. */
ZOR_EXPORT uint16_t bitgetlegacypartset(const BaySet *set);
ZOR_EXPORT uint16_t bitgetsideApartset(const BaySet *set);
ZOR_EXPORT uint16_t bitgetsideBpartset(const BaySet *set);
ZOR_EXPORT uint32_t bitgetpellumpartset(const BaySet *set);

/* The next index after index over slots bays and sides sides, or
 * BAY_INDEX_END: logical order walks 1..N, 1A..NA, 1B..NB; physical order
 * 1, 1A, 1B, 2, ... */
ZOR_EXPORT int next_bladeidx(int index, int slots, int sides);
ZOR_EXPORT int next_bladeidx_physical_order(int index, int slots, int sides);
/* Bay text ("3", "0x3", "3a", "3B") to a bay number 1-48, or 0 when it is
 * not a bay of this enclosure. */
ZOR_EXPORT int str_to_blade_number_strict(const char *text);
/* The same without validation: any letter after the number names a side. */
ZOR_EXPORT int str_to_blade_number(const char *text);
/* "/ramdisk/blades/blade<label>/<name>", the folder made when missing; one
 * process-wide buffer that the next call overwrites. */
ZOR_EXPORT char *blade_fn(int bay, const char *name);

/* ---- end bay sets ---- */

/* ---- power settings ---- */

#include <stdbool.h>

#define POWERDELAY_HIDDEN (-2) /* an entry the caller may not see (0xFFFE) */

/* Power-on delays in seconds of the module's uptime, -1 and POWERDELAY_HIDDEN
 * special; also the payload of EVENT_POWERDELAY_SETTINGS_CHANGED. 114 bytes. */
typedef struct PowerDelayRecord {
    uint8_t status;                /* bit value 2: a power-on delay is running */
    uint8_t unused;
    int16_t interconnect_delay[8]; /* trays 1-8 */
    int16_t server_delay[48];      /* device bays 1-48 */
} PowerDelayRecord;

/* The power subsystem's settings: payload of command 354 and event 278.
 * 8 bytes. */
typedef struct PowerInfo {
    uint8_t powerUpFlag;
    uint8_t redundancy;   /* 0 "N+0", 1 "N+1", 2 "N+N" */
    uint8_t powerSavings; /* non-zero: on */
    uint8_t unused;
    uint32_t ceiling;     /* static power limit in watts; 0: none */
} PowerInfo;

/* The dynamic power cap: reply of request 24 and payload of event 22. 41
 * words in the host's order. */
typedef struct GroupCapConfigRecord {
    int32_t groupCap;             /* watts; 0: off */
    int32_t groupDeratedCircuit;
    int32_t groupRatedCircuit;
    int32_t activeCap;            /* the triple sent to the daemon, never kept */
    int32_t activeDeratedCircuit;
    int32_t activeRatedCircuit;
    int32_t word6;                /* -1 when read from the settings */
    char activeManagerUrl[128];   /* at most 127 characters */
    uint32_t groupCapBays;        /* opted-out bays: bit i is bay i + 1 */
    uint32_t word40;              /* handed to the daemon with requests 15 and 23 */
} GroupCapConfigRecord;

#define POWER_CAP_BLADE_STATUS_SIZE 192
#define POWER_LINE_INFO_SIZE 12
#define POWER_CAP_TUNABLES 5

#ifdef __cplusplus
static_assert(sizeof(PowerInfo) == 8, "power settings are 8 bytes");
static_assert(sizeof(GroupCapConfigRecord) == 164, "cap record is 164 bytes");
static_assert(offsetof(GroupCapConfigRecord, groupCapBays) == 156, "bays at word 39");
#endif

struct PowerSupplyMeasurementRecord;

/* The four power keys of /etc/wrexconf (level 2, active module). */
ZOR_EXPORT int get_power_info(PowerInfo *info);
ZOR_EXPORT int get_power_info_no_auth(PowerInfo *info);
/* Operator with module rights: 0xCCD36 for a new redundancy while the
 * dynamic cap is set; a new ceiling first turns the dynamic cap off; then
 * command 354, the keys (0xCCC6E), the flash commit and event 278. */
ZOR_EXPORT int set_power_info(const PowerInfo *info);
/* Requests 24, 21 and 20 (level 2, active module): 0, or -1 for a missing
 * buffer or a failed request. */
ZOR_EXPORT int get_power_cap_config(GroupCapConfigRecord *config);
ZOR_EXPORT int get_power_cap_blade_status(void *status);
ZOR_EXPORT int get_power_line_info(void *info);
/* The stored cap (words 0-2) and opted-out bays (word 39); words 3-6 -1,
 * the rest zero. -1 for a missing record or a cap key absent or not a
 * number. */
ZOR_EXPORT int get_enc_groupcap_config(GroupCapConfigRecord *config);
/* Operator with module rights; with_bays stores the opted-out bays first. */
ZOR_EXPORT int set_power_cap_config(const GroupCapConfigRecord *config, uint32_t with_bays);
ZOR_EXPORT int set_enc_groupcap(int32_t cap, int32_t derated, int32_t rated);
ZOR_EXPORT int set_enc_groupcap_no_check(int32_t cap, int32_t derated, int32_t rated);
/* groupCapBays; an absent key leaves *bays as it is and gives 0. */
ZOR_EXPORT int get_enc_groupcap_bays(uint32_t *bays);
/* Operator with module rights: at most a quarter of the blade bays. */
ZOR_EXPORT int set_enc_groupcap_bays(uint32_t bays);
/* Operator with module rights: request 25, then the commit. */
ZOR_EXPORT int set_enc_groupcap_local_override(void);
/* groupInterval, groupKi, groupMaxKi, groupKp, groupKd; the setter needs an
 * Operator with module rights. */
ZOR_EXPORT int get_power_cap_tunables(int32_t tunables[POWER_CAP_TUNABLES]);
ZOR_EXPORT int set_power_cap_tunables(const int32_t tunables[POWER_CAP_TUNABLES]);
/* Derated = the cap, rated = 80 % of it (rounded), at most the
 * measurements' highest cap (word 16) when that is set. */
ZOR_EXPORT void convert_enc_groupcap(GroupCapConfigRecord *config,
                                     const struct PowerSupplyMeasurementRecord *measurements);
/* Byte 1 of the record is 2, 4 or 7. */
ZOR_EXPORT bool gc_is_redundant_ac_mode(const void *record);
/* Below the measurements' word 12 or above word 16. */
ZOR_EXPORT bool gc_request_out_of_range(int32_t watts,
                                        const struct PowerSupplyMeasurementRecord *measurements);
ZOR_EXPORT int number_bits(int32_t value);
/* "All", "None", or the bay numbers of the mask joined by ','; bits that
 * name no blade bay give a note when report_invalid is set. The end of the
 * text. */
ZOR_EXPORT char *fmt_opted_out_bays(char *buffer, uint32_t size, uint32_t mask,
                                    int32_t report_invalid);
/* Formats at buffer within *room bytes and returns the end of the text,
 * lowering *room by what was written; a text that does not fit is cut and
 * leaves no room; a failed format sets *room to 0; no room writes nothing. */
ZOR_EXPORT char *snprintf_append(char *buffer, uint32_t *room, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/* Power-on delays of the settings; with filter (active module only,
 * 0xCCC8B otherwise) what the caller may not see is hidden. */
ZOR_EXPORT int get_powerdelay_settings(PowerDelayRecord *record, int32_t filter);
/* Hides in place every entry of a tray or bay the caller may not see; 0 when
 * the caller may see the settings at all, else 0xCCC08. */
ZOR_EXPORT int filter_auth_powerdelay_settings(PowerDelayRecord *record);
/* Seconds left of each running delay (0 when done or not waiting, -1 and
 * the hidden mark kept). */
ZOR_EXPORT int get_powerdelay_delays_remaining(PowerDelayRecord *record, int32_t filter);
/* Operator with module rights; at most three digits (else -1). */
ZOR_EXPORT int set_powerdelay_status(uint32_t status);
/* Administrator: the entries the caller may see change, the others keep
 * their stored value; a value below -1 gives -1. Refusal: -1 and 0xCCC08. */
ZOR_EXPORT int set_powerdelay_interconnect_delays(const int16_t delays[8]);
ZOR_EXPORT int set_powerdelay_server_delays(const int16_t delays[48]);
/* Up to count comma-separated numbers into out (low 16 bits); entries
 * after where parsing stopped keep their values. 0. */
ZOR_EXPORT int parse_powerdelay_csv(const char *text, int16_t *out, int count);

/* ---- end power settings ---- */

/* ---- enclosure identity ---- */

#include <stdbool.h>

/* Device kinds of get_device_presence and the FRU operations (the device
 * numbering of the management interface). */
#define DEVICE_BLADE 0
#define DEVICE_INTERCONNECT_TRAY 1
#define DEVICE_POWER_SUPPLY 2
#define DEVICE_FAN 3
#define DEVICE_KREL 4
#define DEVICE_LCD 5
#define DEVICE_ENCLOSURE 6
#define DEVICE_INTERPOSER 7

/* The enclosure record: reply of request 2 and payload of events 4 and 5.
 * 700 bytes, words in the host's order; texts NUL-terminated within their
 * width. Fields no operation reads are carried as the daemon sent them. */
typedef struct EnclosureInfoRecord {
    uint32_t reserved0;
    uint32_t hwVersion;
    uint8_t bladeBays;
    uint8_t fanBays;
    uint8_t powerSupplyBays;
    uint8_t thermalSensors;
    uint8_t interconnectTrayBays;
    uint8_t moduleBays;               /* non-zero once the record is valid */
    char name[64];                    /* enclosure product name */
    char partNumber[16];
    char serialNumber[21];
    char assetTag[33];
    char manufacturer[32];
    uint8_t reserved1[3];
    char interposerManufacturer[32];
    char interposerName[64];
    char interposerPartNumber[16];
    char interposerSerialNumber[21];
    char hwPartNumber[16];            /* read by the reset-all check */
    char hwRevision[3];               /* read by the reset-all check */
    char chassisSparePartNumber[16];
    uint8_t reserved2;
    uint16_t mmHeight;
    uint16_t mmWidth;
    uint16_t mmDepth;
    char enclosureName[33];
    char rackName[33];
    char pduPartNumber[16];
    char pduSparePartNumber[16];
    char pduProductName[64];          /* the PDU type text */
    char shortText[3];
    uint8_t reserved3[5];
    char uuid[37];
    uint8_t reserved4[9];
    char solutionsID[17];
    char enclosureCuuid[37];
    uint8_t enclosureLocationState;
    uint8_t enclosureTagVersion;
    uint8_t enclosureTagLength;
    char enclosureRackIdentifier[11];
    char enclosureRackProductPartNumber[12];
    char enclosureRackProductDesc[40];
    uint8_t enclosureRackUHeight;
    uint8_t enclosureUPosition;
    uint8_t enclosureULocation;
    uint8_t enclosureLocationCRC;
    uint8_t reserved5[2];
} EnclosureInfoRecord;

/* Reply of request 1 and payload of event 4152. 48 bytes. */
typedef struct EnclosureStatusRecord {
    uint8_t reserved0[4];
    uint8_t status;
    uint8_t operationalStatus;
    uint8_t uid;
    uint8_t wizardStatus;     /* always from the settings (get_wiz_status_no_auth) */
    uint8_t diagnostics[40];  /* the daemon's checks, passed on untouched */
} EnclosureStatusRecord;

typedef struct EnclosureNamesRecord {
    uint32_t reserved;
    char enclosureName[33];
    char rackName[33];
} EnclosureNamesRecord;

#ifdef __cplusplus
static_assert(sizeof(EnclosureInfoRecord) == 700, "enclosure record is 700 bytes");
static_assert(offsetof(EnclosureInfoRecord, name) == 14, "name at 14");
static_assert(offsetof(EnclosureInfoRecord, assetTag) == 115, "assetTag at 115");
static_assert(offsetof(EnclosureInfoRecord, interposerManufacturer) == 183, "at 183");
static_assert(offsetof(EnclosureInfoRecord, hwPartNumber) == 316, "at 316");
static_assert(offsetof(EnclosureInfoRecord, hwRevision) == 332, "at 332");
static_assert(offsetof(EnclosureInfoRecord, mmHeight) == 352, "at 352");
static_assert(offsetof(EnclosureInfoRecord, enclosureName) == 358, "at 358");
static_assert(offsetof(EnclosureInfoRecord, rackName) == 391, "at 391");
static_assert(offsetof(EnclosureInfoRecord, pduProductName) == 456, "at 456");
static_assert(offsetof(EnclosureInfoRecord, uuid) == 528, "at 528");
static_assert(offsetof(EnclosureInfoRecord, solutionsID) == 574, "at 574");
static_assert(offsetof(EnclosureInfoRecord, enclosureCuuid) == 591, "at 591");
static_assert(offsetof(EnclosureInfoRecord, enclosureRackIdentifier) == 631, "at 631");
static_assert(offsetof(EnclosureInfoRecord, enclosureRackUHeight) == 694, "at 694");
static_assert(sizeof(EnclosureStatusRecord) == 48, "status record is 48 bytes");
static_assert(sizeof(EnclosureNamesRecord) == 72, "names record is 72 bytes");
#endif

/* Request 2, then the names, asset tag and solutions id from /etc/wrexconf
 * (a stored enclosure name is unescaped). When the daemon does not answer,
 * its fields are cleared and the result is still 0. The settings read code
 * is the result, and the record is untouched, when the file cannot be read.
 * get_enc_info authorizes at level 2 in every role. */
ZOR_EXPORT int get_enc_info(EnclosureInfoRecord *info);
ZOR_EXPORT int get_enc_info_no_auth(EnclosureInfoRecord *info);
/* The enclosure and rack names from the settings (level 2, every role). */
ZOR_EXPORT int get_enc_names(EnclosureNamesRecord *names);
/* Request 1 (0xCCC3D on failure), byte 7 from the settings; the settings
 * read is the result: -1 when wizardCompleteFlag is absent, after the record
 * was filled. get_enc_status authorizes at level 2 on the active module. */
ZOR_EXPORT int get_enc_status(EnclosureStatusRecord *status);
ZOR_EXPORT int get_enc_status_no_auth(EnclosureStatusRecord *status);
/* wizardCompleteFlag read in any base, 2 and above as 2; -1 when absent. */
ZOR_EXPORT int get_wiz_status_no_auth(uint8_t *status);
/* 0 to 3 (3 stored as 2), else -1; command 119, event 4152. */
ZOR_EXPORT int set_enc_wizard_complete_status(uint32_t status);

/* 1-32 letters, digits, '-' and '_', not reserved; audited; 0xCCC3E when the
 * setting cannot be stored; command 4; when the setting changed, the flash
 * commit, host name, event 5 and SNMP event follow. */
ZOR_EXPORT int set_enc_name(const char *name);
/* After a stored name change; always 0. */
ZOR_EXPORT int commit_enc_name_change(void);
/* 0-32 letters, digits, '-' and '_'; 0xCCC3F when it cannot be stored. */
ZOR_EXPORT int set_enc_asset_tag(const char *tag);
/* After a stored asset-tag change: flash commit, command 11, event 4;
 * always 0. */
ZOR_EXPORT int commit_enc_asset_tag_change(void);

/* solutionsID (17 bytes with the NUL): 0, or -1 when absent. */
ZOR_EXPORT int get_solutionsid_no_auth(char *id);
/* Administrator; 0xCCD6C for a bad text, 0xCCD6B when it cannot be stored;
 * the result of command 117; event 4. */
ZOR_EXPORT int set_solutionsid(const char *id);
/* Exactly 16 hexadecimal digits: 0, else 0xCCD6C. */
ZOR_EXPORT int verify_solutionsid_str(const char *id);
/* Pairs of hexadecimal digits into 8 bytes; the last byte's value. */
ZOR_EXPORT int solutionsid_str_to_hex(const char *id, uint8_t *bytes);
/* Appends "%02X" of count bytes to the text already in buffer, never beyond
 * size - 1 characters; returns buffer. */
ZOR_EXPORT char *solutionsid_hex_to_str(const uint8_t *bytes, char *buffer, int count,
                                        size_t size);

/* sessionTimeout in minutes: 0, or -1 when absent. */
ZOR_EXPORT int get_session_timeout_no_auth(uint32_t *minutes);
/* 0 (no time-out) or 10-1440, else 0xCCD2F; event 4664. */
ZOR_EXPORT int set_session_timeout(int32_t minutes);
/* Command 7; 0xCCC41 on failure. */
ZOR_EXPORT int set_enc_uid(uint32_t state);

/* Administrator operations on the enclosure's FRU texts; each raises event
 * 4 and logs the old and new value in the acting user's name. */
ZOR_EXPORT int set_enc_pdu_type(uint32_t type);       /* 1-6, not on qb500 */
ZOR_EXPORT int set_enc_serial_no(const char *serial); /* 10 characters */
ZOR_EXPORT int set_enc_part_no(const char *part);     /* 10, a digit first */

/* 0 when the device of that kind is in the bay, else its absence code or
 * -1. flag: 0 from every caller of the library. */
ZOR_EXPORT int get_device_presence(int32_t kind, uint32_t bay, int32_t flag);
/* Asks the daemon for a device's FRU data (command 401) in a private file of
 * the library's own; once that file has grown beyond size bytes (within ten
 * seconds) its contents are copied to path (at most 31 characters). 0 or -1,
 * or the device's absence code. */
ZOR_EXPORT int get_dev_fru(int32_t kind, uint32_t bay, uint32_t a, uint32_t b, int32_t size,
                           const char *path);
/* Factory only: Base64 FRU data (0xCCD23 when not Base64) of exactly size
 * bytes written to a device by command 407. 0 when it was sent, else -1. */
ZOR_EXPORT int set_dev_fru(int32_t kind, uint32_t bay, uint32_t a, uint32_t b, uint32_t size,
                           const char *data);

/* 1 when the enclosure's hardware revision allows resetting every bay. */
ZOR_EXPORT int is_enclosure_reset_all_capable(void);
/* KRELBOARDTYPE of /etc/gpio_states in any base, read once per process; 0
 * when absent. */
ZOR_EXPORT int32_t get_krel_board_type(void);
/* The smaller enclosure's module boards (types 1, 3 and 5). */
ZOR_EXPORT bool is_vantle(void);
ZOR_EXPORT int get_num_blade_bays(void); /* 8 or 16 */
/* Commits /etc/wrexconf to flash. */
ZOR_EXPORT int commit_enc_changes(void);

/* Restarts this module after delay seconds: the logged-in users are told, a
 * detached child saves the random seed, raises event 4118, waits and
 * reboots. 0, or 0xCCC10 when no child could be started. */
ZOR_EXPORT int enc_reboot(int32_t delay);
ZOR_EXPORT int enc_reboot_no_auth(int32_t delay);

/* In place: escaping needs a 65-byte buffer (every character other than a
 * letter, digit, '-' and '_' gets a '\'); unescaping keeps at most 32
 * characters. Both return the buffer. */
ZOR_EXPORT char *escape_enc_name(char *name);
ZOR_EXPORT char *unescape_enc_name(char *name);

/* ---- end enclosure identity ---- */

/* ---- enclosure devices ---- */

/* Record sizes of the daemon's fan, power and sensor records; the records
 * are the daemon's and are handed over unchanged. */
#define FAN_INFO_SIZE 176              /* u8 presence at 6 (3 = present) */
#define COOLING_INFO_SIZE 20
#define FAN_ZONE_INFO_SIZE 28
#define PS_STATUS_SIZE 24
#define PS_INFO_SIZE 192               /* u8 presence at 3 (3 = present) */
#define PS_CEILINGS_SIZE 4
#define PS_DATA_COL_MODE_SIZE 4
#define PS_COL_DATA_SIZE 4032          /* collected data of one supply */
#define PS_COL_DATA_HEAD_SIZE 20
#define PS_COL_DATA_ALL_SIZE (2 * PS_COL_DATA_SIZE)                          /* 8064 */
#define PS_COL_DATA_24_SIZE (PS_COL_DATA_HEAD_SIZE + 2 * PS_COL_DATA_SIZE)  /* 8084 */
#define EB_INFO_SIZE 3                 /* blade power reduction status */
#define THERMAL_INFO_SIZE 12
#define BLADE_ALL_THERMAL_INFO_SIZE 3783
#define ENC_POWER_SUMMARY_SIZE 1000
#define ENC_INPUT_POWER_SUMMARY_SIZE 172
#define BLADE_DOMAIN_INFO_SIZE 1280

/* Reply of request 50: 22 words in the host's order. */
typedef struct PowerSupplyMeasurementRecord {
    uint32_t word[22];
} PowerSupplyMeasurementRecord;

/* Sensor kinds of request 32. */
#define SENSOR_KIND_BLADE 1        /* index: device bay 1-48 */
#define SENSOR_KIND_INTERCONNECT 2 /* index: tray 1-8 */
#define SENSOR_KIND_KREL 3         /* index: module bay 1-2 */
#define SENSOR_KIND_ENCLOSURE 4    /* index 1 */

/* Requests about one device on /dev/enc_req: the index as the one payload
 * byte, 30 s; the request channel's result. */
ZOR_EXPORT int fan_request(int index, int code, void *reply, int reply_length);
ZOR_EXPORT int ps_request(int index, int code, void *reply, int reply_length);
/* Payload [index][kind]. */
ZOR_EXPORT int sensor_request(int kind, int index, int code, void *reply, int reply_length);

/* Unless said otherwise: level 2 on the active module; bay numbers checked
 * first (0xCCC1F); the record is written only on success. */
ZOR_EXPORT int get_fan_info(uint32_t fan, void *info);         /* 0xCCC38 */
ZOR_EXPORT int get_cooling_info(void *info);
ZOR_EXPORT int get_zone_info(uint32_t zone, void *info);
/* Factory only; fan 0 (all) or a fan bay; speed 0 or 3000-18000 rpm (else
 * -1); the daemon's status. */
ZOR_EXPORT int set_fan_rpm(uint32_t fan, uint32_t speed);
ZOR_EXPORT int get_ps_info(uint32_t supply, void *info);      /* 0xCCC32 */
ZOR_EXPORT int get_ps_status(uint32_t supply, void *status);  /* 0xCCC33 */
ZOR_EXPORT int get_ps_measurements(PowerSupplyMeasurementRecord *measurements); /* 0xCCC34 */
ZOR_EXPORT int get_ps_ceilings(void *ceilings);               /* 0xCCC34 */
ZOR_EXPORT int get_ps_data_col_mode(void *mode);              /* 0xCCC32 */
/* Under the daemon's data-collection lock, released once taken; 0xCCC32. */
ZOR_EXPORT int set_ps_data_col_mode(const uint32_t *mode);
ZOR_EXPORT int get_ps_col_data(void *data);    /* PS_COL_DATA_ALL_SIZE bytes */
ZOR_EXPORT int get_ps_col_data_24(void *data); /* PS_COL_DATA_24_SIZE bytes */
ZOR_EXPORT int get_eb_info(void *info);        /* 0xCCCD3 */

/* Flat sensor numbers: 1 the enclosure, 2-3 modules, 4-51 device bays,
 * 52 and above trays (number - 51). The 12 bytes are cleared first. */
ZOR_EXPORT int get_thermal_info(uint32_t sensor, void *info);
/* Checks and authorizes by kind (unknown kinds refused with -1); 0xCCC30
 * when the request fails. A module sensor is asked with this module's own
 * bay. */
ZOR_EXPORT int get_thermal_info_ex(int32_t kind, int32_t index, void *info);
/* Request 34 on the bay's node: 0, a channel failure, or the daemon's
 * status (0xCCC30 for one outside 0xCCC01-0xCCCFF). */
ZOR_EXPORT int get_blade_all_thermal_info(uint32_t bay, void *info);
/* The index of a flat sensor number within its kind. */
ZOR_EXPORT int sensor_index(int32_t sensor);
/* Name of a sensor location code; "??" for unknown codes. */
ZOR_EXPORT const char *locale_string(uint32_t code);

/* No authorization; 0xCCC2E. */
ZOR_EXPORT int get_blade_domain_info(void *info);
/* Active module only (0xCCC8B); Administrator with module rights. */
ZOR_EXPORT int get_enclosure_power_summary(void *summary);
/* Active module only (0xCCC8B); no authorization. */
ZOR_EXPORT int get_enclosure_input_power_summary(void *summary);

/* Factory only. I2C transfer through the daemon (command 592): up to 96
 * bytes written and read; target at most 15 characters ("0" when NULL). -1
 * for two zero lengths or a length above 96 or without its buffer. */
ZOR_EXPORT int em_i2c(uint8_t selector, const char *target, const uint8_t *write_data,
                      uint32_t write_length, uint8_t *read_data, uint32_t read_length);
/* Factory only; command 593; 0 or -1. */
ZOR_EXPORT int dlt_set_efuse(uint32_t a, uint32_t b, uint32_t c);

/* ---- end enclosure devices ---- */

/* ---- interconnect trays ---- */

#define NET_TRAY_EKEY_INFO_SIZE 326
#define QNM_INFO_ARRAY_SIZE 32
#define NET_TRAY_UID_ON 2 /* identification-light state */

/* Reply of request 64 and payload of the tray events. 48 bytes. */
typedef struct NetTrayStatusRecord {
    uint8_t reserved0[14];
    uint8_t uid;            /* identification light; NET_TRAY_UID_ON when on */
    uint8_t reserved1[9];
    uint64_t flags;         /* host order; bit 25: waiting for its power-on delay */
    uint8_t reserved2[16];
} NetTrayStatusRecord;

typedef struct NetTrayIpv6Entry {
    char address[44];
    uint8_t state;          /* 1: usable */
    uint8_t reserved[100];
} NetTrayIpv6Entry;

/* Reply of request 65. 2776 bytes. */
typedef struct NetTrayInfoRecord {
    uint8_t reserved0[192];
    char ipAddress[16];          /* IPv4 management address */
    char managementUrl[112];     /* URL holding that address */
    NetTrayIpv6Entry ipv6[16];
    uint8_t reserved1[8];
    char fqdnUrl[128];           /* filled by the library */
} NetTrayInfoRecord;

#ifdef __cplusplus
static_assert(sizeof(NetTrayStatusRecord) == 48, "tray status record is 48 bytes");
static_assert(offsetof(NetTrayStatusRecord, uid) == 14, "uid at 14");
static_assert(offsetof(NetTrayStatusRecord, flags) == 24, "flags at 24");
static_assert(sizeof(NetTrayIpv6Entry) == 145, "IPv6 entry is 145 bytes");
static_assert(offsetof(NetTrayInfoRecord, ipAddress) == 192, "ipAddress at 192");
static_assert(offsetof(NetTrayInfoRecord, managementUrl) == 208, "URL at 208");
static_assert(offsetof(NetTrayInfoRecord, ipv6) == 320, "IPv6 entries at 320");
static_assert(offsetof(NetTrayInfoRecord, fqdnUrl) == 2648, "fqdnUrl at 2648");
static_assert(sizeof(NetTrayInfoRecord) == 2776, "tray info record is 2776 bytes");
#endif

/* Requests on /dev/enc_req: the tray as one byte, or value as four bytes
 * least significant first; 30 s. Commands on /dev/tray_cmd: the tray, then
 * the data. The request channel's result. */
ZOR_EXPORT int net_tray_request(int tray, int code, void *reply, int reply_length);
ZOR_EXPORT int net_tray_request_ex(uint32_t value, int code, void *reply, int reply_length);
ZOR_EXPORT int net_tray_command(int tray, int code, const void *data, int length);

/* Unless said otherwise: the tray number checked first (0xCCC1F), then the
 * caller authorized for that tray on the active module; outputs written
 * only on success. */
ZOR_EXPORT int get_net_tray_status(uint32_t tray, NetTrayStatusRecord *status); /* 0xCCC45 */
/* A tray event (64-72, 74, 77; others -1) with the tray as location and its
 * status record as payload. */
ZOR_EXPORT int generate_net_tray_event(uint32_t tray, uint32_t event);
/* Request 65 (0xCCC44), then the host-name URL; 0. */
ZOR_EXPORT int get_net_tray_info(uint32_t tray, NetTrayInfoRecord *info);
/* Fills fqdnUrl (cleared first) when the caller may see host names. */
ZOR_EXPORT int get_net_tray_fqdn_info_noauth(uint32_t tray, NetTrayInfoRecord *info);
ZOR_EXPORT int get_net_tray_ekey_info(uint32_t tray, void *info); /* 0xCCC44 */
/* No check, no authorization: present is 1 when the presence byte is 3. */
ZOR_EXPORT int net_tray_present(uint32_t tray, uint32_t *present);
/* Number check and authorization only (Operator, Administrator): 1 when
 * the caller may act, else the code. */
ZOR_EXPORT int authorize_net_tray_reset(uint32_t tray);
ZOR_EXPORT int authorize_net_tray_admin_priv(uint32_t tray);
ZOR_EXPORT int reset_net_tray(uint32_t tray);                /* 0xCCC43 */
ZOR_EXPORT int set_net_tray_power(uint32_t tray, uint32_t on); /* 0xCCC2A */
/* 1 toggle, 2 on, anything else off; 0xCCC42. */
ZOR_EXPORT int set_net_tray_uid(uint32_t tray, uint32_t command);
/* The interconnect-manager and second service accounts only: blocks 14-27
 * read, 14-26 written, 1-45 bytes. */
ZOR_EXPORT int get_vendor_info_block(uint32_t tray, int32_t block, int32_t length, uint8_t *out);
ZOR_EXPORT int set_vendor_info_block(uint32_t tray, int32_t block, uint32_t length,
                                     const uint8_t *data);
/* No authorization: the interconnect bay count and the 32-byte array; 0
 * or -1. */
ZOR_EXPORT int get_qnm_info_array(uint32_t *count, void *array);
/* Whether a serial-console session to the tray runs; 0. */
ZOR_EXPORT int net_tray_session_exists(uint32_t tray, uint32_t *exists);
ZOR_EXPORT int clear_net_tray_session(uint32_t tray);
ZOR_EXPORT int reset_net_tray_admin_password(uint32_t tray);
ZOR_EXPORT int reset_factory_net_tray(uint32_t tray);
/* The usable IPv4 address, else the first usable IPv6 address: copied into
 * out (cut to size - 1) and returned inside the record; NULL with out
 * cleared when there is none. */
ZOR_EXPORT const char *get_net_tray_valid_ip_addr_internal(const NetTrayInfoRecord *info,
                                                           char *out, uint32_t size);
/* A hexadecimal digit's value, or -1. */
ZOR_EXPORT int HexVal(int c);
/* Hexadecimal text to bytes (an odd first digit alone): the byte count, or
 * -1 for a bad digit or more than room bytes. */
ZOR_EXPORT int HexConvert(uint8_t *out, const char *text, int32_t room);

/* ---- end interconnect trays ---- */

/* ---- blade device requests ---- */

/* Records of the enclosure daemon for one blade, in the host's byte order as
 * the daemon writes them; fields the library does not read are carried whole.
 * Texts whose width the daemon does not fix run to the next known field. */

#define BLADE_PRESENCE_ABSENT 2
#define BLADE_PRESENCE_PRESENT 3
#define BLADE_PRESENCE_SUBSUMED 4

#define BLADE_TYPE_SERVER 2
#define BLADE_TYPE_STORAGE 3
#define BLADE_TYPE_IO_EXPANSION 5

/* Diagnostic flag: the module cannot reach the management processor. */
#define BLADE_DIAG_NO_MP_COMMUNICATION 0x40000u

/* Blade status: reply of request 256, 64 bytes. */
typedef struct BladeStatusRecord {
    uint8_t reserved0[4];
    uint8_t filled;           /* non-zero in every record the daemon has filled */
    uint8_t presence;         /* BLADE_PRESENCE_*; other values passed through */
    uint8_t reserved1[30];
    uint32_t diagnosticFlags; /* 36 */
    uint8_t reserved2[24];
} BladeStatusRecord;

/* One NIC entry of the information record. */
typedef struct BladeNicEntry {
    char portName[10];        /* such as "iSCSI 1" */
    char address[20];         /* MAC or WWPN text */
} BladeNicEntry;

#define BLADE_NIC_ENTRY_MAX 41 /* entries that fit the record */
#define BLADE_BOOT_UEFI_BITS 0x06u

/* Blade information: reply of request 257, 3172 bytes. */
typedef struct BladeInfoRecord {
    uint8_t reserved0[4];
    uint8_t bayNumber;        /* 4 */
    uint8_t presence;         /* 5 */
    uint8_t bladeType;        /* 6: BLADE_TYPE_* */
    uint8_t hardwareClass;    /* 7 */
    uint8_t reserved1[34];
    char productName[117];    /* 42 */
    char serverName2[63];     /* 159: second choice */
    char serverName1[1710];   /* 222: first choice */
    uint8_t nicCount;         /* 1932; may exceed BLADE_NIC_ENTRY_MAX */
    BladeNicEntry nics[BLADE_NIC_ENTRY_MAX]; /* 1933 */
    uint8_t reserved2[4];
    uint8_t bootFlags;        /* 3167: BLADE_BOOT_UEFI_BITS */
    uint8_t reserved3[4];
} BladeInfoRecord;

#define BLADE_IPV6_TEXT_SIZE 44 /* as IPV6_TEXT_SIZE */
#define BLADE_MP_FQDN_SIZE 128

/* The blade's management processor as the daemon knows it: reply of request
 * 268, 1964 bytes. */
typedef struct BladeMpInfoRecord {
    uint8_t bayNumber;                                 /* 0 */
    char ipAddress[16];                                /* 1: IPv4 text */
    char ipv6Primary[BLADE_IPV6_TEXT_SIZE];            /* 17 */
    char ipv6ListC[4][BLADE_IPV6_TEXT_SIZE];           /* 61 */
    char ipv6Single[BLADE_IPV6_TEXT_SIZE];             /* 237 */
    char ipv6ListB[4][BLADE_IPV6_TEXT_SIZE];           /* 281 */
    char ipv6ListA[4][BLADE_IPV6_TEXT_SIZE];           /* 457 */
    uint8_t reserved0[20];
    char name[1065];                                   /* 653: display name */
    uint16_t mpId;                                     /* 1718 */
    uint8_t reserved1[116];
    char fqdn[BLADE_MP_FQDN_SIZE];                     /* 1836: filled by the library */
} BladeMpInfoRecord;

#ifdef __cplusplus
static_assert(sizeof(BladeStatusRecord) == 64, "blade status is 64 bytes");
static_assert(offsetof(BladeStatusRecord, diagnosticFlags) == 36, "diagnostic flags at 36");
static_assert(sizeof(BladeNicEntry) == 30, "a NIC entry is 30 bytes");
static_assert(sizeof(BladeInfoRecord) == 3172, "blade information is 3172 bytes");
static_assert(offsetof(BladeInfoRecord, productName) == 42, "product name at 42");
static_assert(offsetof(BladeInfoRecord, serverName2) == 159, "second server name at 159");
static_assert(offsetof(BladeInfoRecord, serverName1) == 222, "first server name at 222");
static_assert(offsetof(BladeInfoRecord, nicCount) == 1932, "NIC count at 1932");
static_assert(offsetof(BladeInfoRecord, bootFlags) == 3167, "boot flags at 3167");
static_assert(sizeof(BladeMpInfoRecord) == 1964, "management-processor record is 1964 bytes");
static_assert(offsetof(BladeMpInfoRecord, ipv6ListC) == 61, "list C at 61");
static_assert(offsetof(BladeMpInfoRecord, ipv6Single) == 237, "single address at 237");
static_assert(offsetof(BladeMpInfoRecord, ipv6ListB) == 281, "list B at 281");
static_assert(offsetof(BladeMpInfoRecord, ipv6ListA) == 457, "list A at 457");
static_assert(offsetof(BladeMpInfoRecord, name) == 653, "name at 653");
static_assert(offsetof(BladeMpInfoRecord, mpId) == 1718, "processor id at 1718");
static_assert(offsetof(BladeMpInfoRecord, fqdn) == 1836, "host name at 1836");
#endif

/* Reply sizes of the records passed through whole. */
#define BLADE_EKEY_INFO_SIZE 8026
#define BLADE_CLP_STATUS_SIZE 14616
#define BLADE_SIGNATURES_SIZE 16
#define BLADE_MEZZ_INFO_SIZE 2336
#define BLADE_CNA_INFO_SIZE 13888
#define BLADE_MEZZ_FRU_SIZES_SIZE 108
#define BLADE_DIMM_INFO_SIZE 1800
#define BLADE_ESI_SIZE 81
#define BLADE_SHORT_INFO_SIZE 8
#define BLADE_CPU_INFO_SIZE 1096
#define BLADE_DIMM_ERRORS_SIZE 9996
#define BLADE_MEZZ_INFO_EX_SIZE 1796
#define BLADE_SERIAL_NO_SIZE 11 /* 10 characters and the NUL */

/* Blade flag word (request 302) and the requirement masks used with it. */
#define BLADE_FLAG_PRESENT 1u
#define BLADE_FLAG_SERVER 2u
#define BLADE_FLAG_TORVIN 4u
#define BLADE_FLAG_QRX 8u
#define BLADE_REQUIRE_PRESENT 1u
#define BLADE_REQUIRE_SERVER 3u
#define BLADE_REQUIRE_TORVIN 7u
#define BLADE_REQUIRE_QRX 11u

/* Virtual power button actions. */
#define BLADE_POWER_MOMENTARY_PRESS 0
#define BLADE_POWER_PRESS_AND_HOLD 1
#define BLADE_POWER_COLD_BOOT 2
#define BLADE_POWER_REBOOT 3

/* The bay's device nodes, /dev/bay_req_<bay> and /dev/bay_cmd_<bay>. */
/* Request with the one-byte payload 0xFF (or arg), 30,000 ms: the reply's
 * status, or -1 for a failure of the channel. */
ZOR_EXPORT int blade_request(int bay, int code, void *reply, int reply_length);
ZOR_EXPORT int blade_request_ex(int bay, uint8_t arg, int code, void *reply, int reply_length);
/* One-way command: 0 or -1. */
ZOR_EXPORT int blade_command(int bay, int code, const void *payload, int length);

/* Protected operations: 0xCCC1F for a bay that is not a device bay, then the
 * answer of authorize_user for this bay on the active module; results as
 * noted ("status" passes the request's result through). Presence checks give
 * the presence request's failure, or 0xCCCB5 for an absent blade. */
/* Level 2. */
ZOR_EXPORT int get_blade_status(int bay, BladeStatusRecord *status); /* 0 or 0xCCC2F */
ZOR_EXPORT int get_blade_info(int bay, BladeInfoRecord *info);       /* 0 or 0xCCC2E */
ZOR_EXPORT int get_blade_ekey_info(int bay, void *out);               /* status */
ZOR_EXPORT int get_mezz_info_ex(int bay, int mezzanine, void *out);   /* status */
ZOR_EXPORT int get_blade_dimm_info(int bay, void *out);   /* server blades; status */
ZOR_EXPORT int get_blade_cpu_info(int bay, void *out);    /* present; status */
ZOR_EXPORT int get_blade_mezz_info(int bay, void *out);   /* server blades; status */
ZOR_EXPORT int get_blade_dimm_errors(int bay, void *out); /* Torvin servers; status */
ZOR_EXPORT int get_blade_poh(int bay, uint32_t *hours);   /* status */
/* Present; the status of request 268. On success the host name field holds
 * the processor's reverse-resolved name for callers allowed to see it
 * (authorize_for_fqdn_info), else zeros. */
ZOR_EXPORT int get_blade_mp_info(int bay, BladeMpInfoRecord *mp);
/* Present, not an auxiliary blade (0xCCD54): 0 or 0xCCC27. */
ZOR_EXPORT int set_blade_uid(int bay, uint32_t state);
/* Level 1. */
/* Present server blade, not auxiliary; the audit line names the action and
 * the user even when the command fails: 0 or 0xCCC2A. */
ZOR_EXPORT int set_blade_power(int bay, uint32_t action);
ZOR_EXPORT int set_blade_power_no_syslog(int bay, uint32_t action);
ZOR_EXPORT int generate_nmi(int bay);                       /* 0 or 0xCCC26 */
ZOR_EXPORT int warm_reset(int bay);                         /* 0 or 0xCCC7C */
ZOR_EXPORT int get_blade_clp_status(int bay, void *out);    /* 0 or 0xCCCB9 */
ZOR_EXPORT int get_blade_mezz_fru_size(int bay, void *out); /* 0 or 0xCCD50 */
ZOR_EXPORT int get_blade_cna_info(int bay, void *out);      /* 0 or 0xCCD4F */
ZOR_EXPORT int blade_ipmi_reset(int bay, uint32_t value);   /* status */
/* Signatures: the interconnect-manager service account only (0xCCC08 for
 * others), level 1 to read and level 0 to change. */
ZOR_EXPORT int get_blade_signatures(int bay, void *out);    /* 0 or 0xCCCBC */
ZOR_EXPORT int clear_blade_signature(int bay);              /* 0 or 0xCCCBC */
/* Value 2 needs no blade in the bay. 0 or 0xCCCBD. */
ZOR_EXPORT int set_blade_signature(int bay, uint8_t signature);
ZOR_EXPORT int set_blade_mezz_clp_strings(int bay, const void *payload, int length);
/* Level 0. */
/* Resets the bay's e-fuse; an MMP blade's whole partition unless single is
 * set (its bays from the last down, 10 s apart). 0, 0xCCCB5 when neither
 * the bay nor its side A holds a blade, 0xCCCD7 when a command fails, or the
 * failure of a request it needed. */
ZOR_EXPORT int reset_blade_efuse(int bay, int single);
/* Itanium-class (qrx) servers. -1 for a missing argument. */
ZOR_EXPORT int get_blade_esi(int bay, char out[BLADE_ESI_SIZE]);  /* status */
ZOR_EXPORT int set_blade_esi(int bay, const char *text);          /* status; 80 kept */
ZOR_EXPORT int set_blade_esi_rx_end(int bay, uint32_t value);     /* status */
/* Writes the lines (1 to 255 of them) to a file under /ramdisk for the
 * daemon, which owns it afterwards: the status. */
ZOR_EXPORT int set_blade_sys_clp(int bay, int count, const char *const *lines);
/* Exactly 10 printable characters (is_valid_string's code otherwise, before
 * any request). Request 370's failure or status as it is; then 0 when the
 * daemon's answer is positive, else upgradeStatusToError of it negated. */
ZOR_EXPORT int set_blade_serial_no(int bay, const char *serial);
ZOR_EXPORT int get_blade_serial_no(int bay, char out[BLADE_SERIAL_NO_SIZE]); /* level 2 */

/* CLP strings of a mezzanine card, from the file the daemon writes and the
 * library reads and removes. */
#define CLP_BLOCK_COUNT 13
#define CLP_GROUP_COUNT 8
#define CLP_GROUP_LINES 32
#define CLP_LINE_SIZE 128

typedef struct ClpStringGroup {
    uint32_t index;
    uint32_t lineCount;
    uint16_t values[CLP_GROUP_LINES];
    char lines[CLP_GROUP_LINES][CLP_LINE_SIZE];
    uint8_t field5;
} ClpStringGroup;

typedef struct ClpStringBlock {
    uint32_t value;
    ClpStringGroup groups[CLP_GROUP_COUNT];
} ClpStringBlock;

typedef struct ClpStringSet {
    uint32_t header;
    ClpStringBlock blocks[CLP_BLOCK_COUNT];
} ClpStringSet;

/* Level 1, present blade; 0xCCDA9 without a set. The set is cleared, then
 * filled from the file named by request 285; 0xCCDAC when the channel fails,
 * else the request's status whatever reading the file gives. */
ZOR_EXPORT int get_blade_clp_strings(int bay, int mezzanine, ClpStringSet *set);
/* Reads a CLP file (absolute path) into the set under an exclusive lock and
 * removes it: 0, or -1 when a line breaks the format (the lines before it
 * stay in the set). */
ZOR_EXPORT int read_clp_from_file(const char *path, ClpStringSet *set);

/* Without authorization, for the module's own programs. */
/* *present = 1 only when the request succeeds and the bay holds a blade;
 * the request's result, or 0xCCC1F. */
ZOR_EXPORT int blade_present(int bay, uint32_t *present);
ZOR_EXPORT int get_blade_flags(int bay, uint32_t *flags);       /* 0xCCC1F or status */
ZOR_EXPORT int get_blade_power_usage(int bay, uint32_t *usage); /* 0xCCC1F or status */
ZOR_EXPORT int get_blade_devid(int bay, uint32_t *devid);       /* status, bay unchecked */
ZOR_EXPORT int get_noauth_blade_info(int bay, uint8_t out[BLADE_SHORT_INFO_SIZE]); /* 0 or 0xCCC2E */
/* Reads the flag word (stored in *flags when given): 0 when it holds every
 * bit of the mask; else 0xCCCB5, 0xCCCBE, 0xCCCBF or 0xCCCDD for the first
 * requirement it misses, or -1. */
ZOR_EXPORT int _require_flags(int bay, uint32_t mask, uint32_t *flags);
/* Raises an event of the blade-status family (256 to 264) with the bay's
 * status record (read at level 2) as payload; other codes 0xCCC08. */
ZOR_EXPORT int generate_blade_event(int bay, int event_code);
/* Predicates: the blade's answer word in *out; blade_present's failure or
 * 0xCCCB5 first, else the request's status. */
ZOR_EXPORT int is_blade_svb(int bay, uint32_t *out);
ZOR_EXPORT int is_blade_torvin_svb(int bay, uint32_t *out);
ZOR_EXPORT int is_blade_qrx_svb(int bay, uint32_t *out);
ZOR_EXPORT int is_blade_jox_auxiliary(int bay, uint32_t *out);
ZOR_EXPORT int is_blade_conjoinable(int bay, uint32_t *out);
ZOR_EXPORT int is_blade_jox_mmp(int bay, uint32_t *out);
ZOR_EXPORT int get_blade_jox_size(int bay, uint32_t *out);
ZOR_EXPORT int is_blade_jox_dmp(int bay, uint32_t *out);
ZOR_EXPORT int get_blade_kpart_size(int bay, uint32_t *out);
ZOR_EXPORT int get_blade_mmp(int bay, uint32_t *out);

/* Device id word: type << 16 | model. 1 or 0. */
ZOR_EXPORT int is_amc_telco_blade(uint32_t devid);
ZOR_EXPORT int is_kv12t_blade(uint32_t devid);
/* Takes any arguments, does nothing: 0. */
ZOR_EXPORT int set_blade_power_mode();

/* Result code of a sub-component upgrade status (1 to 11; -1 for others);
 * with print set also printed with its text. */
ZOR_EXPORT int upgradeStatusToError(int status, int print);

/* Display name of a bay: a bracketed state, a kind, or a name of the
 * records (trailing blanks removed in place); "" without status or info. */
ZOR_EXPORT const char *get_server_name_from_blade_info(int prefer_server_name,
                                                       const BladeStatusRecord *status,
                                                       BladeInfoRecord *info,
                                                       BladeMpInfoRecord *mp);
/* Over 8 entries of 224 bytes (u32 port at 4, i32 external GUID count at 8):
 * 1 when some entry (of that port) counts external GUIDs, else 0. */
ZOR_EXPORT int mezz_has_external_guids(const void *table);
ZOR_EXPORT int port_has_external_guids(const void *table, uint32_t port);
/* The address text of the first "iSCSI <port>" NIC entry of the bay (level
 * 2), newly allocated (free it); NULL when there is none. */
ZOR_EXPORT char *fetchBladeiSCSIwwpn(int bay, int port);

/* Power-denial reasons: 23 rows of a 64-bit reason mask, a code, a label and
 * an audit text whose "%X" takes the bay label. */
typedef struct PowerReasonEntry {
    uint32_t maskHigh;
    uint32_t maskLow;
    int32_t code;
    const char *label;
    const char *syslog;
} PowerReasonEntry;
ZOR_EXPORT const char *get_power_reason_label(int code);   /* "[Unknown]" */
ZOR_EXPORT const char *get_power_reason_syslog(int code);  /* unknown-reason text */
ZOR_EXPORT uint64_t get_power_reason_bits(int code);       /* 0 without a row */
/* The first row sharing a bit with the mask, else the unknown-reason text. */
ZOR_EXPORT const char *get_power_bitcode_syslog(uint64_t mask);

/* The processor's address: a pointer into the record, or NULL; out (when
 * given) receives at most length - 1 characters, or zeros. The widest
 * choice: IPv4, then IPv6 lists A, single, B, C, then the primary text. */
ZOR_EXPORT const char *get_blade_valid_ip_addr(const BladeMpInfoRecord *mp, char *out,
                                               size_t length);
/* The address this module reaches it by: IPv4 unless this module is
 * IPv6-only, else the primary IPv6 text. */
ZOR_EXPORT const char *get_blade_valid_ip_addr_internal(const BladeMpInfoRecord *mp,
                                                        char *out, size_t length);
/* "eth0" or "eth0.<vlan>" of the bay's port: 0; 0xCCC1F for a bad bay; -1
 * without out or VLAN configuration. */
ZOR_EXPORT int blade_get_ifname(int bay, char *out, size_t size);
/* The bay whose processor has this address (IPv4 or IPv6 text), or -1. */
ZOR_EXPORT int get_blade_num_from_mp_ipaddress(const char *address);
/* Fills the record's host name field as get_blade_mp_info does: 0, or -1
 * without a record. */
ZOR_EXPORT int get_blade_mp_fqdn_info_noauth(int bay, BladeMpInfoRecord *mp);
/* For a full bay (1 to 16) whose side A holds a blade, prints a hint naming
 * sides A and B on standard output. 0. */
ZOR_EXPORT int check_pellum_and_print_help(int bay);

/* ---- end blade device requests ---- */

/* ---- xvcl scripts ---- */

/* XVCL request and answer documents of a blade's management processor and
 * the mvcfg tool that carries them. An XML text holder is a heap cell
 * holding one pointer to heap text: created zeroed by the caller, filled by
 * a builder or runner, released with freeXml (zor_peer.h). */

struct BladeMpInfoRecord;
struct BladeStatusRecord;
struct sockaddr_in;

typedef struct XvclAttribute {
    const char *name;  /* [A-Z0-9_] only */
    const char *value; /* written XML-escaped */
} XvclAttribute;

/* One command element; its name is upper-cased in place and must then be
 * [A-Z0-9_] only. count 1 to 3 attributes; any other count means none. */
typedef struct XvclItem {
    char *name;
    int32_t count;
    XvclAttribute attributes[3];
} XvclItem;

typedef struct XvclItemList {
    int32_t count;
    XvclItem *items;
} XvclItemList;

/* Builders. Command and sub-element names are upper-cased in place and must
 * then be [A-Z0-9_]; every attribute value and the login password are
 * escaped (& < > " '). 0, or 0xCCC6B "Could not create the XVCL request."
 * for a missing holder or item list, a bad name, no memory, an unreadable
 * password setting, or a document that would not fit its buffer (the body
 * and 200 bytes; createUserInfoReqXml's opening line: 199 characters),
 * which is refused rather than cut. The holder's earlier text is freed. */
ZOR_EXPORT int writeReqXml(char **holder, char *command, const char *body);
ZOR_EXPORT int createReqXml(char *command, char **holder, char *element, XvclItemList *items);
ZOR_EXPORT int createXvbInfoReqXml(char **holder, char *element, XvclItemList *items);
ZOR_EXPORT int createServerInfoReqXml(char **holder, char *element, XvclItemList *items);
/* ADD_USER takes USER_NAME and PASSWORD from the first items whose names
 * hold them (both required) onto the opening element; the item list may be
 * NULL for other commands. */
ZOR_EXPORT int createUserInfoReqXml(char **holder, const char *login, char *command,
                                    XvclItemList *items);

/* Exchange with the processor of a present Torvin server blade (flags 7,
 * management-processor record read at level 2): the answer lands in the
 * holder; 0, -1 (no holder, no address, no request text, the tool failed
 * or answered nothing), 0xCCC6C with the processor's message in message
 * (512 bytes, may be NULL) and in the 0xCCC6C text, or a check's code. */
ZOR_EXPORT int issueCommandToMavoXvcl_noauth(int bay, const char *request, char **answer,
                                             char *message);
/* The same with the arguments in this order; record and flag not used. */
ZOR_EXPORT int getResXml(char **answer, const char *request, int bay, void *record, int flag,
                         char *message);
/* Authorized raw exchange (level 0, active module): at most size - 1
 * characters of the answer into out. */
ZOR_EXPORT int submit_mp_xvcl_request(int bay, const char *request, char *out, size_t size);
/* Runs a fixed script file through mvcfg and captures its output from the
 * line holding start (or the first line) through the line holding end (or
 * the last). Without a holder nothing is captured. 0, -1, or the code of
 * check_mavo_comm. */
ZOR_EXPORT int run_mvcfg_capture(int bay, char **holder, const char *script, const char *start,
                                 const char *end);
/* Whether the processor can be reached: 0, 0xCCC61 (without compare, a
 * value other than the library's own pass value; with it, a processor whose
 * identification word differs), 0xCCC67, 0xCCD10, or the code of a record
 * read or of the flags check 7. The records are optional; unfilled ones are
 * read. */
ZOR_EXPORT int check_mavo_comm(int bay, uint16_t value, int compare,
                               struct BladeMpInfoRecord *mp,
                               struct BladeStatusRecord *status);

/* Answer parsers. */
/* 0 when every STATUS is zero; -1 for a status that is not a number;
 * 0xCCC6C for the first non-zero one, its MESSAGE copied into message
 * (512 bytes, may be NULL) and into the 0xCCC6C text. */
ZOR_EXPORT int parseMavoXvclErrStatus(char **answer, char *message);
/* From the first "<GET_": tag, attribute, quoted value. 0; -1 without
 * "<GET_"; 0xCCC63 tag, 0xCCC64 attribute, 0xCCC65 opening quote, 0xCCC66
 * closing quote missing. Copies are cut to size - 1 characters; out[0] is 0
 * on failure. */
ZOR_EXPORT int parseXmlResponseValueSize(const char *answer, const char *tag,
                                         const char *attribute, char quote, int *size);
ZOR_EXPORT int parseXmlResponseCopyValue(const char *answer, const char *tag,
                                         const char *attribute, char quote, size_t size,
                                         char *out);
ZOR_EXPORT int parseXmlResponseCopyStringValue(const char *answer, const char *tag,
                                               const char *attribute, char quote, size_t size,
                                               char *out);
ZOR_EXPORT int parseXmlResponseCopyIntValue(const char *answer, const char *tag,
                                            const char *attribute, char quote, int *value);
/* LENGTH and Base64 VALUE of the GET_EV element named name: 0 (a length of
 * 0 leaves out untouched), 0xCCC63 no such element, 0xCCC64 an attribute
 * missing inside it. */
ZOR_EXPORT int parseXmlResponseCopyRawEvValue(const char *answer, const char *name, size_t size,
                                              char *out, int *length);

/* SMBIOS records of a host-data answer: from the record tag to the next
 * "</SMBIOS_RECORD>". Labels are SMBIOS_LABEL_SIZE-byte texts, stored one
 * after another. */
#define SMBIOS_LABEL_SIZE 25
ZOR_EXPORT int findSmRec(const char *text, const char *record_tag, const char **start,
                         const char **end);
ZOR_EXPORT int countSubjects(const char *text, const char *record_tag, int *count);
ZOR_EXPORT int getAllSubjectLabels(const char *text, const char *record_tag,
                                   const char *label_tag, int count, char *labels);
/* The value (cut to size - 1 characters) of the first record holding the
 * label: 0, or -1 with out empty. */
ZOR_EXPORT int findSmbiosRecValue(const char *text, const char *record_tag, const char *label,
                                  const char *value_tag, char *out, size_t size);
/* Allocate *labels (count labels) and *values (count values of value_size
 * bytes, one after another); the caller frees both. 0 (count 0: both NULL)
 * or -1 with nothing allocated. */
ZOR_EXPORT int getAllSubjectValueStrings(const char *text, const char *record_tag,
                                         const char *label_tag, const char *value_tag,
                                         char **labels, size_t value_size, int *count,
                                         char **values);
ZOR_EXPORT int getAll209ValueStrings(const char *text, const char *record_tag, const char *tag,
                                     const char *value_tag, char **labels, size_t value_size,
                                     int *count, char **values);

/* Small helpers. */
ZOR_EXPORT char *strtoupper(char *text);  /* a-z in place; returns text */
ZOR_EXPORT const char *bool2String(int value); /* "YES" or "NO" */
ZOR_EXPORT int bool2Char(const char *text);    /* 1 when it holds y or t (any case) */
/* AF_INET, the port as given (network order), inet_aton's result. */
ZOR_EXPORT int init_sockaddr(struct sockaddr_in *address, const char *text, uint16_t port);
/* A visible dump of the text on standard output; the last print's result. */
ZOR_EXPORT int displayCharacters(const char *text);
ZOR_EXPORT void printSome(void);

/* ---- end xvcl scripts ---- */

/* ---- management-processor operations ---- */

/* Environment variable of a blade's processor: requests 265 (set) and 281
 * (read) carry it whole. 668 bytes. */
#define BLADE_MP_EV_NAME_SIZE 64
#define BLADE_MP_EV_B64_SIZE 341
#define BLADE_MP_EV_VALUE_SIZE 255
typedef struct BladeMpEvRecord {
    char name[BLADE_MP_EV_NAME_SIZE];
    uint32_t reserved;                        /* zero */
    uint32_t length;                          /* value bytes, 0-255 */
    char base64[BLADE_MP_EV_B64_SIZE];        /* the value as Base64 text */
    uint8_t value[BLADE_MP_EV_VALUE_SIZE];    /* the value as raw bytes */
} BladeMpEvRecord;

/* Boot settings of a blade, filled for callers (the caller sets bayNumber).
 * Device numbers count from 1; 0 for an empty place. */
typedef struct BladeBootInfo {
    uint8_t bayNumber;
    uint8_t numberOfIpls;
    uint8_t ipls[16];
    uint8_t lastIplDeviceBooted;
    uint8_t oneTimeBootDevice;   /* MP_BOOT_DEVICE_* */
    uint8_t oneTimeBootAgent;    /* MP_BOOT_AGENT_* */
    uint8_t oneTimeBootAgentParameter;
    uint8_t oneTimeBypassF1F2Messages;
} BladeBootInfo;

/* One-time boot devices and agents. */
#define MP_BOOT_DEVICE_NOT_CHANGED 0
#define MP_BOOT_DEVICE_FLOPPY 1
#define MP_BOOT_DEVICE_CDROM 2
#define MP_BOOT_DEVICE_HDD 3
#define MP_BOOT_DEVICE_TAPE 4
#define MP_BOOT_AGENT_NORMAL 0
#define MP_BOOT_AGENT_SYS_PART 1
#define MP_BOOT_AGENT_QUICK_DIAGS 2
#define MP_BOOT_AGENT_POMSEL 3
#define MP_BOOT_AGENT_PXE 4

/* Single-sign-on account of a processor: the caller's buffers. */
#define BLADE_MP_CREDENTIALS_VERSION 1
#define BLADE_MP_CREDENTIAL_SIZE 40
typedef struct BladeMpCredentials {
    uint32_t version;  /* BLADE_MP_CREDENTIALS_VERSION */
    char *username;    /* BLADE_MP_CREDENTIAL_SIZE bytes */
    char *password;    /* BLADE_MP_CREDENTIAL_SIZE bytes */
} BladeMpCredentials;

/* A processor account as GET_USER reports it. */
#define BLADE_MP_LOGIN_SIZE 40
typedef struct BladeMpUserRecord {
    char login[BLADE_MP_LOGIN_SIZE];
    char userName[BLADE_MP_LOGIN_SIZE];
    uint8_t adminPriv;
    uint8_t remoteConsPriv;
    uint8_t resetServerPriv;
    uint8_t virtualMediaPriv;
    uint8_t configMavoPriv;
} BladeMpUserRecord;

#ifdef __cplusplus
static_assert(sizeof(BladeMpEvRecord) == 668, "variable record is 668 bytes");
static_assert(offsetof(BladeMpEvRecord, base64) == 72, "Base64 text at 72");
static_assert(offsetof(BladeMpEvRecord, value) == 413, "raw value at 413");
#endif

/* Unless said otherwise: the bay is checked (0xCCC1F) and the caller
 * authorized for it on the active module at the level named; operations
 * taking a processor record act on its bay. Operations that reach the
 * processor through XVCL clear the 0xCCC6C text first and return 0xCCC6C
 * with the processor's message when it refuses. */

/* Single sign-on: a temporary processor account for the caller (the oldest
 * of four or more is deleted first), or for qrx servers the daemon's
 * credentials. -1 for a record other than version 1 with both buffers;
 * record read at level 2; server blades only. */
ZOR_EXPORT int get_blade_mp_credentials(int bay, BladeMpCredentials *credentials);
/* Level 2, server blades: deletes the account named in the credentials
 * (Torvin servers) or asks the daemon to drop them (command 403). */
ZOR_EXPORT int delete_blade_mp_credentials(int bay, BladeMpCredentials *credentials);
/* Request 402 / command 403 on the enclosure nodes, without checks of
 * their own. -1 when the daemon holds no credentials. */
ZOR_EXPORT int do_get_blade_mp_qrx_credentials(int bay, BladeMpCredentials *credentials);
ZOR_EXPORT int do_delete_blade_mp_qrx_credentials(int bay, BladeMpCredentials *credentials);

/* Processor accounts. Level 2; accounts other than the temporary ones
 * ("Kreltmp" logins) need level 0, and temporary ones level 0 for the
 * administrator privilege and level 1 for reset or configure. */
ZOR_EXPORT int add_blade_mp_user(BladeMpInfoRecord *mp, const char *login, const char *password,
                                 const char *user_name, int admin, int remote_console,
                                 int reset_server, int virtual_media, int configure);
ZOR_EXPORT int delete_blade_mp_user(BladeMpInfoRecord *mp, const char *login);
/* Level 2; the record is written only on success. */
ZOR_EXPORT int get_blade_mp_user(BladeMpInfoRecord *mp, const char *login,
                                 BladeMpUserRecord *user);
/* Level 2. Up to maximum logins (each cut to 40 characters) as consecutive
 * NUL-terminated texts and one more NUL, within size bytes: logins that
 * would not fit are left out. 0xCCC65 / 0xCCC66 for a value without its
 * opening / closing quote. */
ZOR_EXPORT int get_blade_mp_userlist(BladeMpInfoRecord *mp, int maximum, char *out, size_t size);
/* The user names of up to count comma-separated logins, in the same form. */
ZOR_EXPORT int get_blade_mp_reallist(BladeMpInfoRecord *mp, int count, const char *logins,
                                     char *out, size_t size);
/* Index in a list of count logins (the form above) of the temporary account
 * with the oldest time, or -1. */
ZOR_EXPORT int find_oldest_user(const char *logins, int count);

/* Environment variables. Level 2, server blades: names below 11 characters
 * through the daemon (request 281), longer ones (Torvin servers) through
 * XVCL. */
ZOR_EXPORT int get_blade_mp_ev(int bay, BladeMpEvRecord *record);
/* Reads count variables by their names through XVCL (no checks of its
 * own): 0, or the first parse failure (also on standard error). */
ZOR_EXPORT int do_get_blade_mp_evs(int bay, int count, BladeMpEvRecord *records);
/* -1 without a name or for a length above 255; level 1; 0xCCD23 for text
 * that is not Base64; server blades; request 265's status. */
ZOR_EXPORT int set_blade_mp_ev(int bay, BladeMpEvRecord *record);
/* Level 1; 0xCCE1F on a blade that boots in UEFI mode; 0xCCC97 for a device
 * or agent above 4 or an agent's parameter above 3. The logging form writes
 * the audit line and raises event 4163, whose result it returns. */
ZOR_EXPORT int set_blade_mp_onetime_boot(int bay, int device, int agent, int parameter,
                                         int bypass);
ZOR_EXPORT int set_blade_mp_onetime_boot_no_syslog(int bay, int device, int agent,
                                                   int parameter, int bypass);
/* Level 1; up to 16 devices counted from 1 (-1 for more); 0xCCE1F in UEFI
 * mode; 0xCCC99 for a device listed twice; audit line and event 4163. */
ZOR_EXPORT int set_blade_mp_boot_priority(int bay, int count, const uint8_t *devices);
/* Level 2 for info->bayNumber. Every variable is read and the record filled
 * (a variable that cannot be read counts as zeros); 0, or the first failed
 * read's code. */
ZOR_EXPORT int do_get_blade_mp_boot_info(BladeBootInfo *info);
/* 1 legacy, 2 or 4 UEFI modes; 255 until read. */
ZOR_EXPORT int get_uefi_blade_boot_mode(int bay, uint8_t *mode);

/* Logs. Kind 1 the processor's event log, any other kind the server's
 * integrated management log; at most size - 1 characters of the EVENT_LOG
 * element (0xCCC65 / 0xCCC66 when its start / end is missing). Level 2. */
ZOR_EXPORT int get_blade_mp_logs(int kind, int bay, char *out, size_t size);
ZOR_EXPORT int get_blade_mp_event_log(int bay, char *out, size_t size);
ZOR_EXPORT int get_blade_mp_iml(int bay, char *out, size_t size);
ZOR_EXPORT int get_blade_syslog(int bay, char *out, size_t size);
/* The same through the fixed scripts, into a text holder (-1 without). */
ZOR_EXPORT int get_blade_mp_iml_ex(int bay, char **holder);
ZOR_EXPORT int get_blade_mp_event_log_ex(int bay, char **holder);
ZOR_EXPORT int get_blade_syslog_ex(int bay, char **holder);

/* Processor resets. The script form: with a holder (left untouched) 0 only
 * when the tool confirms the reset, else -1; without, 0 once it ran. */
ZOR_EXPORT int reset_mavo_xvcl(int bay, char **holder);
/* JSON login and reset over HTTPS; without login or password (each at most
 * 80 characters) a single-sign-on account is made. 0xCCC20 without an
 * address; -1 when curl fails or the login yields no session key. */
ZOR_EXPORT int reset_mavo_json(int bay, const char *login, const char *password);

/* Minutes since the server was powered on: 0, or -1. Record read at level 2. */
ZOR_EXPORT int get_blade_poweron_time(int bay, uint32_t *minutes);
/* Host power saver of Torvin servers: 1 unknown, 2 off, 3 minimum, 4 auto, 5
 * maximum. Reading: level 2, 0 or -1 (mode unchanged without an answer).
 * Setting: level 1, 0 or -1. */
ZOR_EXPORT int get_host_power_saver_status(int bay, uint8_t *mode);
ZOR_EXPORT int set_host_power_saver(int bay, int mode);

/* Text of the failed DIMMs of a DIMM error record (BLADE_DIMM_ERRORS_SIZE
 * bytes), at most size - 1 characters: 0, or -1 for a missing argument. */
ZOR_EXPORT int build_bad_dimm_list(const void *record, size_t size, char *out);

/* ---- end management-processor operations ---- */

/* ---- rack name, PDU part number and auto-reset ---- */

/* Operator with module rights on the active module. Stores rackName
 * (1-32 letters, digits, '-', '_', not reserved; 0xCCC31 when it cannot be
 * stored), sends command 5, then, unless the caller runs as uid 0 (a change
 * that came from a linked enclosure), sets the name on every linked
 * enclosure of the rack: 0xCCCC8 when any failed (its text names them), or
 * the topology read's code. Progress goes to standard error. */
ZOR_EXPORT int set_rack_name(const char *name);
/* User level in any role; rackName, at most 33 characters. */
ZOR_EXPORT int get_rack_name(char name[34]);

/* The rack's unique id for the daemon (command 400). */
typedef struct RackUidRecord {
    uint32_t unused;
    char id[32];  /* 0-17 letters or digits, NUL-terminated */
} RackUidRecord;
/* Operator with module rights on the active module; the channel's result. */
ZOR_EXPORT int set_ruid(const RackUidRecord *record);

/* Administrator with module rights on the active module; 0-17 letters,
 * digits, '-' or '_'. */
ZOR_EXPORT int set_pdu_part_number(const char *part);
/* Operator with module rights on the active module: the number of
 * characters copied (0 when absent), or the refusal code. */
ZOR_EXPORT int get_pdu_part_number(char part[18]);
/* Administrator on the active module. */
ZOR_EXPORT int enable_autoResetServer(void);
ZOR_EXPORT int disable_autoResetServer(void);
ZOR_EXPORT int get_autoResetServer(uint32_t *on);

/* ---- end rack name, PDU part number and auto-reset ---- */

/* ---- front display, KVM and configuration propagation ---- */

#define LCD_PIN_MAX 6          /* what the display status record carries */
#define LCD_NOTES_SIZE 223
#define LCD_PIN_SIZE 8

/* Request 96; the payload of events 4144 and 4146. */
typedef struct LcdStatusRecord {
    uint8_t reserved0[33];
    uint8_t buttonsLocked;     /* 33 */
    uint8_t reserved34;
    char pin[6];               /* 35, not terminated */
    uint8_t reserved41[3];
    uint32_t newPinRequired;   /* 44 */
} LcdStatusRecord;

/* Request 97. */
typedef struct LcdInfoRecord {
    uint8_t data[152];
} LcdInfoRecord;

/* Event 4147. */
typedef struct LcdChatRequest {
    uint32_t type;             /* 2 with choices or input, else 1 */
    char title[32];
    char text[160];
    char choices[160];
    uint32_t input;
} LcdChatRequest;

/* Event 4149. */
typedef struct LcdChatAnswer {
    uint32_t value;
    char first[32];
    char second[160];
    char third[32];
} LcdChatAnswer;

/* Event 275. */
typedef struct LcdButtonRecord {
    uint8_t action;
    uint8_t privilegeMask;
    uint8_t state;
    uint8_t reserved3;
    uint32_t word4;
    uint32_t word8;
    uint32_t word12;
    uint32_t word16;
} LcdButtonRecord;

/* The UDP message to linked enclosures. */
typedef struct ConfigPropagationMessage {
    uint8_t a;
    uint8_t b;
    uint8_t c;
    uint8_t zero3;
    uint32_t d;                /* big-endian */
    char text1[16];            /* not terminated at 16 characters */
    uint8_t zero24;
    char text2[6];
    uint8_t zero31;
} ConfigPropagationMessage;

#ifdef __cplusplus
static_assert(sizeof(LcdStatusRecord) == 48, "display status is 48 bytes");
static_assert(offsetof(LcdStatusRecord, pin) == 35, "PIN at 35");
static_assert(sizeof(LcdChatRequest) == 360, "chat request is 360 bytes");
static_assert(sizeof(LcdChatAnswer) == 228, "chat answer is 228 bytes");
static_assert(sizeof(LcdButtonRecord) == 20, "button record is 20 bytes");
static_assert(sizeof(ConfigPropagationMessage) == 32, "propagation message is 32 bytes");
#endif

ZOR_EXPORT int get_lcd_info(LcdInfoRecord *info);
ZOR_EXPORT int get_lcd_status(LcdStatusRecord *status);
/* The PIN, for an Administrator or root (the display program) alone. */
ZOR_EXPORT int get_lcdpin(char pin[LCD_PIN_SIZE]);
ZOR_EXPORT int lcdpin_enabled(uint32_t *enabled);
/* 0-6 letters or digits (what the display carries); empty removes the PIN
 * (0xCCDB2 in FIPS modes). */
ZOR_EXPORT int set_lcdpin(const char *pin);
ZOR_EXPORT int get_lcd_force_new_pin_code(uint8_t *force);
ZOR_EXPORT int get_usernotes(char notes[LCD_NOTES_SIZE]);
ZOR_EXPORT int get_lcd_user_notes(char notes[LCD_NOTES_SIZE]);
/* NULL stores the default notes; quotes of any kind: 0xCCC70. */
ZOR_EXPORT int set_lcd_user_notes(const char *text);
ZOR_EXPORT int reset_lcd_user_notes(void);
ZOR_EXPORT int get_lcd_button_lock(uint8_t *lock);
ZOR_EXPORT int set_lcd_button_lock(uint32_t lock);
ZOR_EXPORT int commit_lcd_user_bitmap_change(void);
ZOR_EXPORT int reset_lcd_user_bitmap(void);
ZOR_EXPORT int do_lcd_screen_chat(const char *title, const char *text, const char *choices,
                                  uint32_t input);
ZOR_EXPORT int do_lcd_screen_chat_withdraw(void);
ZOR_EXPORT int do_lcd_screen_chat_answer(uint32_t value, const char *first, const char *second,
                                         const char *third);
ZOR_EXPORT int do_button_press(int32_t action, uint32_t button);
ZOR_EXPORT int IsKvmCapable(void);
ZOR_EXPORT int switch_kvm_mode(int32_t on, uint32_t bay);
ZOR_EXPORT int set_lcd_register(int32_t a, int32_t b, int32_t value, int32_t d);
ZOR_EXPORT int set_lcd_kvmstate(uint32_t a, int32_t b);
/* Broadcasts the message on the linked-enclosure interface elinkbr to port
 * 49153: 0, or -1 when no socket can be bound there or the send fails. */
ZOR_EXPORT int propagate_configuration(int32_t a, int32_t b, int32_t c, uint32_t d,
                                       const char *text1, const char *text2);

/* ---- end front display, KVM and configuration propagation ---- */

ZOR_END_DECLS

#endif
