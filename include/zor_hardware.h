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

#define POWERDELAY_HIDDEN (-2) /* an entry the caller may not see (0xFFFE) */

/* Power-on delays in seconds of the module's uptime, -1 and POWERDELAY_HIDDEN
 * special; also the payload of EVENT_POWERDELAY_SETTINGS_CHANGED. 114 bytes. */
typedef struct PowerDelayRecord {
    uint8_t status;                /* bit value 2: a power-on delay is running */
    uint8_t unused;
    int16_t interconnect_delay[8]; /* trays 1-8 */
    int16_t server_delay[48];      /* device bays 1-48 */
} PowerDelayRecord;

/* Hides in place every entry of a tray or bay the caller may not see; 0 when
 * the caller may see the settings at all, else an error code. */
ZOR_EXPORT int filter_auth_powerdelay_settings(PowerDelayRecord *record);

/* ---- end power settings ---- */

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

ZOR_END_DECLS

#endif
