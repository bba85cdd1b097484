/* libzor network configuration and services. */
#ifndef ZOR_NETWORK_H
#define ZOR_NETWORK_H

#include <stddef.h>
#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- network services ---- */

#define NETWORK_TEXT_SIZE 65       /* NTP and AlertMail texts: 64 characters kept */
#define NETWORK_SENDER_NAME_SIZE 41
#define NETWORK_IP_ALLOW_COUNT 5
#define NETWORK_IP_ALLOW_SIZE 47   /* one trusted-host slot: 46 characters kept */

/* The network-service settings of /etc/netconf. 704 bytes; also the payload
 * of event 4097 (network information changed), so the layout is fixed.
 * Texts are NUL-terminated; the two numbers are big-endian u32, kept as
 * bytes; flags are 1 when the key's value begins with '1', else 0. */
typedef struct NetworkInfo {
    char ntpServer1[NETWORK_TEXT_SIZE];
    char ntpServer2[NETWORK_TEXT_SIZE];
    char emailRecv[NETWORK_TEXT_SIZE];
    char emailServer[NETWORK_TEXT_SIZE];
    char emailDomain[NETWORK_TEXT_SIZE];
    char senderEmail[NETWORK_TEXT_SIZE];
    char senderName[NETWORK_SENDER_NAME_SIZE]; /* quotes of the stored value removed */
    uint8_t reserved0;
    uint8_t ntpPoll[4];
    /* ipAllow1 to ipAllow5; a free slot reads "0.0.0.0", a missing key "";
     * IPv6 addresses in compressed form. */
    char ipAllow[NETWORK_IP_ALLOW_COUNT][NETWORK_IP_ALLOW_SIZE];
    uint8_t ipAllowCount; /* slots not holding "0.0.0.0" */
    uint8_t reserved1[3];
    uint8_t httpFlag;
    uint8_t snmpFlag;
    uint8_t sshFlag;
    uint8_t telnetFlag;
    uint8_t ntpFlag;
    uint8_t ipFlag;    /* Trusted Hosts */
    uint8_t emailFlag; /* AlertMail */
    uint8_t ebipaSvbFlag;
    uint8_t ebipaSwmFlag;
    uint8_t xmlReplyFlag;
    uint8_t llfFlag;
    uint8_t reserved2[2];
    uint8_t llfInterval[4];
    uint8_t ipswapFlag;
    uint8_t guiLoginDetailFlag;
    uint8_t vitraceSystem;
    uint8_t fipsMode; /* 0 off, 1 FIPS, 2 FIPS debug */
    uint8_t ipv6Enabled;
    uint8_t ipv6DhcpEnabled;
    uint8_t ipv6RouterAdvEnabled;
    uint8_t MavoFederation;
    uint8_t sshKexDhg1;
    uint8_t fqdnEnabled;
    uint8_t reserved3[2];
} NetworkInfo;

#ifdef __cplusplus
static_assert(sizeof(NetworkInfo) == 704, "network services record is 704 bytes");
static_assert(offsetof(NetworkInfo, senderName) == 390, "senderName at 390");
static_assert(offsetof(NetworkInfo, ntpPoll) == 432, "ntpPoll at 432");
static_assert(offsetof(NetworkInfo, ipAllow) == 436, "ipAllow at 436");
static_assert(offsetof(NetworkInfo, ipAllowCount) == 671, "trusted-host count at 671");
static_assert(offsetof(NetworkInfo, httpFlag) == 675, "flags from 675");
static_assert(offsetof(NetworkInfo, llfFlag) == 685, "llfFlag at 685");
static_assert(offsetof(NetworkInfo, llfInterval) == 688, "llfInterval at 688");
static_assert(offsetof(NetworkInfo, fipsMode) == 695, "FIPS mode at 695");
static_assert(offsetof(NetworkInfo, fqdnEnabled) == 701, "fqdnEnabled at 701");
#endif

/* Fills the record from /etc/netconf without authorization: 0, or the
 * settings store's read code with the record cleared; -1 without a record. */
ZOR_EXPORT int get_network_info_no_auth(NetworkInfo *info);

/* ---- end network services ---- */

ZOR_END_DECLS

#endif
