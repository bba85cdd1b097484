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

/* The AlertMail settings; 301 bytes, the payload of event 4109 (AlertMail
 * settings changed). */
typedef struct AlertMailInfo {
    char emailServer[NETWORK_TEXT_SIZE];
    char emailRecv[NETWORK_TEXT_SIZE];
    char emailDomain[NETWORK_TEXT_SIZE];
    char senderEmail[NETWORK_TEXT_SIZE];
    char senderName[NETWORK_SENDER_NAME_SIZE];
} AlertMailInfo;

#ifdef __cplusplus
static_assert(sizeof(AlertMailInfo) == 301, "AlertMail record is 301 bytes");
#endif

/* Fills the record from /etc/netconf without authorization: 0, or the
 * settings store's read code with the record cleared; -1 without a record. */
ZOR_EXPORT int get_network_info_no_auth(NetworkInfo *info);
/* The same for a caller of level 2 or better, in any role. */
ZOR_EXPORT int get_network_info(NetworkInfo *info);

/* Unless said otherwise the setters below authorize an Operator (level 1)
 * on the active module, log an audit line in the caller's name only when a
 * value really changed, and run the full network commit after a change. */

/* Trusted hosts (Administrator): an IPv4 address, or an IPv6 address whose
 * "/prefix" add_ip_manager cuts off in place; stored in full form in the
 * first free of the five slots. 0xCCC20 not an address (or the zero address
 * when adding), 0xCCC1E already stored, 0xCCC1D no free slot, 0xCCCA7 not
 * stored. While Trusted Hosts is on, a deletion ends the sessions of
 * addresses no longer allowed. */
ZOR_EXPORT int add_ip_manager(char *address);
ZOR_EXPORT int delete_ip_manager(const char *address);

/* NTP servers: up to 64 letters, digits, '-', '.', ':' with a letter or
 * digit first; empty allowed. set_ntp_server sets both (0xCCC20 for a bad
 * one) and commits even when nothing changed; the single setters answer
 * 0xCCD45. set_ntp_primary switches NTP off first on the active module when
 * the server is "0.0.0.0" or "::". */
ZOR_EXPORT int set_ntp_server(const char *primary, const char *secondary);
ZOR_EXPORT int set_ntp_primary(const char *server);
ZOR_EXPORT int set_ntp_secondary(const char *server);
/* 60 to 86400 seconds, else 0xCCC9A. */
ZOR_EXPORT int set_ntp_poll(unsigned int seconds);
/* Primary, secondary and interval in turn (the first failure returned),
 * then the poller restarted; 0. */
ZOR_EXPORT int configure_ntp(const char *primary, const char *secondary, unsigned int seconds);
/* While NTP is on, ends /etc/poll-ntp and starts it again in the
 * background: that start's status; 0 while NTP is off. */
ZOR_EXPORT int restart_ntp_polling(void);

/* AlertMail: the record from /etc/netconf (level 2, active module). */
ZOR_EXPORT int get_alertmail_info(AlertMailInfo *info);
/* Event 4109 with the settings as they read now. */
ZOR_EXPORT int generate_alertmail_event(void);
/* Each setter announces a successful update with event 4109.
 * server: 0xCCD43 not an SMTP server (before the authorization), 0xCCD6A
 * when clearing it while AlertMail is on; receiver and sender address
 * 0xCCC48 (the sender may be empty); domain 0xCCC5F (at most 64 letters,
 * digits, '-', '.'); sender name 0xCCC02 (at most 40 letters, digits,
 * blanks, '-', '_'). */
ZOR_EXPORT int set_alertmail_server(const char *server);
ZOR_EXPORT int set_alertmail_receiver(const char *address);
ZOR_EXPORT int set_alertmail_domain(const char *domain);
ZOR_EXPORT int set_alertmail_senderemail(const char *address);
ZOR_EXPORT int set_alertmail_sendername(const char *name);
/* Asks the daemon to send a test mail (event 4657): 0xCCD04 while
 * AlertMail is off, 0xCCD05 while recipient or server is missing. */
ZOR_EXPORT int test_alertmail(void);
/* Link Loss Failover interval, 30 to 86400 seconds (else 0xCCD12); the
 * lite network commit follows. */
ZOR_EXPORT int set_llf_interval(unsigned int seconds);

/* ---- end network services ---- */

/* ---- protocol switches and network commit ---- */

struct ModuleNetworkInfoRecord; /* below */

/* The key of the Enclosure IP Mode switch, "ipswapFlag". */
ZOR_EXPORT extern const char ipswapFlag[];

/* Switches 0 to 21 (SNMP, SSH, Telnet, HTTP, NTP, Trusted Hosts, AlertMail,
 * EBIPA server and interconnect, XML, dynamic DNS, Link Loss Failover,
 * Enclosure IP Mode, GUI login detail, IPv6, Vitrace, Mavo federation,
 * DHCPv6, router advertisement, IPv6 dynamic DNS, SSH KEX DHG1, FQDN link),
 * each a "1"/"0" value of /etc/netconf. network_protocol authorizes an
 * Operator (an Administrator for 5 and 15) on the active module, checks the
 * switch's preconditions, stores the value, logs the audit line and runs
 * the switch's commit. 0xCCC53 / 0xCCC54 when already in that state, a
 * precondition's code, or -1 for a number outside 0 to 21. */
ZOR_EXPORT int network_protocol(int protocol, int on);
ZOR_EXPORT int enable_snmp(void);
ZOR_EXPORT int disable_snmp(void);
ZOR_EXPORT int enable_ssh(void);
ZOR_EXPORT int disable_ssh(void);
ZOR_EXPORT int enable_telnet(void);
ZOR_EXPORT int disable_telnet(void);
ZOR_EXPORT int enable_web(void);
ZOR_EXPORT int disable_web(void);
ZOR_EXPORT int enable_ntp(void);
ZOR_EXPORT int disable_ntp(void);
ZOR_EXPORT int enable_ipsecurity(void);
ZOR_EXPORT int disable_ipsecurity(void);
ZOR_EXPORT int enable_alertmail(void);
ZOR_EXPORT int disable_alertmail(void);
ZOR_EXPORT int enable_ebipa_svb(void);
ZOR_EXPORT int disable_ebipa_svb(void);
ZOR_EXPORT int enable_ebipa_swm(void);
ZOR_EXPORT int disable_ebipa_swm(void);
ZOR_EXPORT int enable_xmlreply(void);
ZOR_EXPORT int disable_xmlreply(void);
ZOR_EXPORT int enable_llf(void);
ZOR_EXPORT int disable_llf(void);
ZOR_EXPORT int enable_ipswap(void);
ZOR_EXPORT int disable_ipswap(void);
ZOR_EXPORT int enable_gui_login_detail(void);
ZOR_EXPORT int disable_gui_login_detail(void);
ZOR_EXPORT int enable_ipv6(void);
ZOR_EXPORT int disable_ipv6(void);
ZOR_EXPORT int enable_vitraceSystem(void);
ZOR_EXPORT int disable_vitraceSystem(void);
ZOR_EXPORT int enable_MavoFederation(void);
ZOR_EXPORT int disable_MavoFederation(void);
ZOR_EXPORT int enable_dhcpv6(void);
ZOR_EXPORT int disable_dhcpv6(void);
ZOR_EXPORT int enable_router_adv(void);
ZOR_EXPORT int disable_router_adv(void);
ZOR_EXPORT int enable_ssh_kex_dhg1(void);
ZOR_EXPORT int disable_ssh_kex_dhg1(void);
ZOR_EXPORT int enable_fqdnLinkSupport(void);
ZOR_EXPORT int disable_fqdnLinkSupport(void);
/* The switch's authorization alone: 1 when the caller may change it, else
 * the code. */
ZOR_EXPORT int authorize_disable_ssh(void);
ZOR_EXPORT int authorize_disable_ssh_kex_dh_group1(void);
ZOR_EXPORT int authorize_disable_telnet(void);
ZOR_EXPORT int authorize_disable_web(void);
ZOR_EXPORT int authorize_disable_ipv6(void);
ZOR_EXPORT int authorize_enable_ipv6(void);
ZOR_EXPORT int authorize_disable_dhcpv6(void);
ZOR_EXPORT int authorize_enable_dhcpv6(void);
ZOR_EXPORT int authorize_disable_router_adv(void);
ZOR_EXPORT int authorize_enable_router_adv(void);
/* HTTP, SSH, Telnet and XML in one update, then the network restarted with
 * a commit; audit lines for the switches that changed. 0, or 0xCCD85 for
 * Telnet in FIPS mode. */
ZOR_EXPORT int network_protocols(int http, int ssh, int telnet, int xml);
/* IPv6, DHCPv6 and router advertisement in one update; 0 without anything
 * to change (nothing authorized or written). */
ZOR_EXPORT int set_ipv6_settings(int ipv6, int dhcpv6, int router_adv);
/* The IPv4 dynamic-DNS flag (Operator, active module). */
ZOR_EXPORT int enable_em_dyndns(void);
ZOR_EXPORT int disable_em_dyndns(void);
/* The commit path: refresh 1 for the full commit. */
ZOR_EXPORT int do_commit_network_changes(int refresh);
/* Runs /etc/refreshnet until it exits 0, at most tries times, logging each
 * failure: the last wait status; 0 for tries of 0 or less. */
ZOR_EXPORT int do_etc_refreshnet(int tries);
/* Full commit, event 4166 with this module's record, then the network
 * restart (with the web server, after event 4675, for the first). */
ZOR_EXPORT int commit_changes_and_restart_apache(void);
ZOR_EXPORT int commit_changes_and_restart_network(void);
/* Lite commit, then enclosure command 126 (127 for the FQDN link). */
ZOR_EXPORT int commit_mavo_federation_changes(void);
ZOR_EXPORT int commit_fqdn_link_settings_change(void);
/* The three Enclosure IP Mode identity keys (trailing blanks of the partner
 * serial removed in place), committed to flash when commit is above 0; -1
 * for a NULL text. */
ZOR_EXPORT int write_ipswap_enviro(char *partner_serial, const char *enclosure_serial, int commit);

/* The network commit path: persists the network settings in flash and sends
 * event 4097 with the current NetworkInfo; the full commit also applies
 * them in a detached child (/etc/refreshnet). 0, or 0xCCC10 when that child
 * cannot be started. */
ZOR_EXPORT int commit_network_changes(void);
ZOR_EXPORT int commit_network_changes_lite(void);
/* Duplicate checks against the partner module's addresses: 1 when the
 * partner has the address, else 0 (also without a partner, or when its
 * record cannot be fetched). Prefix lengths are ignored for IPv6. */
ZOR_EXPORT int check_for_em_dup_ip(const char *ipv4);
ZOR_EXPORT int check_for_em_dup_ipv6(const char *ipv6);
ZOR_EXPORT int check_for_em_dup_ipv6_addresses(const struct ModuleNetworkInfoRecord *record);
/* 1 when one of the record's 16 IPv6 addresses is static; 0 also for NULL. */
ZOR_EXPORT int has_static_ipv6_addr(const struct ModuleNetworkInfoRecord *record);

/* ---- end protocol switches and network commit ---- */

/* ---- interface queries ---- */

/* The link and interface state words the daemon reports (request 106) for
 * "eth0" to "eth3"; 0 for another name or a failed request. */
ZOR_EXPORT int check_link(const char *ifname);
ZOR_EXPORT int check_if(const char *ifname);
/* The interface's hardware address as "%02X:...:%02X" (18 bytes), IPv4
 * address and netmask as dotted text (16 bytes): the ioctl's result (0 on
 * success), -1 when no socket can be opened. */
ZOR_EXPORT int get_mac_address(const char *ifname, char *text);
ZOR_EXPORT int get_ip_address(const char *ifname, char *text);
ZOR_EXPORT int get_ip_netmask(const char *ifname, char *text);
/* At most max gateways of the interface from a routing table in the form
 * of /proc/net/route, comma-separated, the text never beyond size bytes:
 * the number found, -1 when the file cannot be read. */
ZOR_EXPORT int get_ip_gateways(const char *route_file, const char *ifname, int max, int size,
                               char *text);
/* 1 when ip1 AND mask1 equals ip2 AND mask2; 0 otherwise and for NULL or
 * non-IPv4 texts. */
ZOR_EXPORT int ipv4addrs_on_same_segment(const char *ip1, const char *mask1, const char *ip2,
                                         const char *mask2);
/* The network part (prefix length after "/", 64 without one) of an IPv6
 * text into 16 bytes: 0, or -1 for a bad text or NULL. */
ZOR_EXPORT int ipv6addr_subnet(const char *text, uint8_t *buffer);
ZOR_EXPORT int ipv6addrs_on_same_segment(const char *a, const char *b);
/* The fe80::/64 address with the MAC's modified EUI-64 identifier as text
 * (cut to size - 1): buf, or NULL for a NULL MAC or buffer. */
ZOR_EXPORT char *generate_linklocal_from_mac(const uint8_t *mac, char *buf, size_t size);
/* GUIDs: 8 bytes; text as lower-case hexadecimal pairs joined by ':'. */
ZOR_EXPORT int GuidNotAllZeros(const uint8_t *guid);
/* Clears n bytes, then HexConvert's result. */
ZOR_EXPORT int GuidAsciiToBinary(uint8_t *out, const char *hex, int n);
/* (text_length + 1) / 3 bytes as text. */
ZOR_EXPORT void GuidBinaryToAscii(char *out, const uint8_t *in, int text_length);
ZOR_EXPORT void GuidAsciiToAscii(char *out, const char *in, int length);
ZOR_EXPORT void GuidBinaryToBinary(uint8_t *out, const uint8_t *in, int length);
ZOR_EXPORT void GuidClear(uint8_t *out, int length);

/* ---- end interface queries ---- */


/* ---- vlan configuration ---- */

#define VLAN_PORT_COUNT 27  /* 0-15 device bays, 16-23 interconnect bays, 24-26 modules */
#define VLAN_ENTRY_COUNT 25 /* entry 0 is the default VLAN */
#define VLAN_NAME_SIZE 32   /* 31 characters and the NUL */
#define VLAN_ID_MAX 4094

/* One VLAN: id 0 marks a free entry. The id is a big-endian u16. */
typedef struct VlanEntry {
    uint8_t id[2];
    char name[VLAN_NAME_SIZE];
} VlanEntry;

/* The VLAN configuration; 908 bytes, the payload of event 8208 (VLAN
 * information changed), so the layout is fixed; integers big-endian. */
typedef struct VlanInfo {
    uint8_t version;  /* vlanVersion */
    uint8_t enabled;  /* vlanEnable */
    uint8_t changed;  /* 1 when the working copy differs from the saved file */
    uint8_t reserved;
    uint8_t portVlan[VLAN_PORT_COUNT][2]; /* VLAN id of each port */
    VlanEntry entries[VLAN_ENTRY_COUNT];
} VlanInfo;

#ifdef __cplusplus
static_assert(sizeof(VlanEntry) == 34, "a VLAN entry is 34 bytes");
static_assert(sizeof(VlanInfo) == 908, "the VLAN record is 908 bytes");
static_assert(offsetof(VlanInfo, portVlan) == 4, "ports at 4");
static_assert(offsetof(VlanInfo, entries) == 58, "entries at 58");
#endif

/* The working copy every change is written to, and the scratch file used to
 * detect a real change. The saved configuration is /etc/vlanconf. */
ZOR_EXPORT extern const char vln_file[];
ZOR_EXPORT extern const char vln_tmp[];

/* No authorization is needed for any of these. */
/* Fills the record from the working copy, creating that first from the
 * saved file or the factory configuration (VLAN off, entry 0 id 1
 * "Default", every port in VLAN 1). 0, or -1 when the working copy cannot be
 * read (the record then holds the factory configuration) or for NULL. */
ZOR_EXPORT int vln_info_get(VlanInfo *info);

/* One port and its VLAN; ports are numbered 1 to 27 here. */
typedef struct VlanPortPair {
    uint32_t port;
    uint32_t vlan;
} VlanPortPair;
/* The 27 ports with their VLAN ids (0 while VLAN is off) sorted by VLAN id,
 * then port; *default_id (may be NULL) the default VLAN's id, or 0 while
 * off. 0; -1 for a NULL list or an unreadable working copy (factory values
 * then). */
ZOR_EXPORT int vln_port_info_get(VlanPortPair pairs[VLAN_PORT_COUNT], uint16_t *default_id);
/* The entry's name equal to name in the first 31 characters, or NULL. */
ZOR_EXPORT const char *vln_name_lookup(const char *name, const VlanInfo *info);
/* The index of the entry with that id; -1 when absent, for 0 or NULL. */
ZOR_EXPORT int vln_id_lookup(int id, const VlanInfo *info);
/* The module's port: 26 on boards of type 2 and up, else 24. */
ZOR_EXPORT int vln_krel_port_get(void);
/* The module port's VLAN id when VLAN is on and it is not the default
 * VLAN's, else 0; the module's interface is then eth1.<id>. */
ZOR_EXPORT int vln_krel_if(void);
/* 0xCCD53 when VLAN is on and bay (1-24, port bay - 1) is in another VLAN
 * than the module's port; else 0. */
ZOR_EXPORT int vln_bay_access(int bay);
/* 0 when both files exist with equal size and CRC-32, else 1. */
ZOR_EXPORT int compare_file(const char *a, const char *b);
/* The decimal number after the first occurrence of tag in text; -1 when the
 * tag is absent or an argument NULL. */
ZOR_EXPORT int get_tag_num(const char *tag, const char *text);

/* ---- end vlan configuration ---- */

/* ---- vlan changes ---- */

/* Argument of vln_ipconfig_set: the module's IP configuration together with
 * its VLAN. Words in the host's order. */
typedef struct VlanIpConfig {
    uint32_t bay;        /* module bay */
    uint32_t vlanId;     /* 0: the module's port not in a VLAN */
    char ipAddress[16];
    char netMask[16];
    char gateway[16];
    uint8_t dhcp;
    uint8_t reserved[3];
} VlanIpConfig;

#ifdef __cplusplus
static_assert(offsetof(VlanIpConfig, ipAddress) == 8, "address at 8");
static_assert(offsetof(VlanIpConfig, dhcp) == 56, "DHCP flag at 56");
#endif

/* Every change below is authorized for an Operator on the active module,
 * edits the working copy only (saved with save_config) and is announced
 * with event 8208 when the file changed. Ids are 1 to 4094 (else 0xCCD4B);
 * names at most 31 letters, digits, blanks, '-' and '_'. */
/* 0xCCD4A id present, 0xCCD4D name in use, 0xCCD49 no free entry; name NULL
 * for an unnamed VLAN. */
ZOR_EXPORT int vln_id_add(int id, const char *name);
/* Its ports move to the default VLAN; 0xCCD48 the default, 0xCCD47 absent. */
ZOR_EXPORT int vln_id_del(int id);
/* Renames (NULL clears the name): 0xCCD47 absent, 0xCCD4D name in use. */
ZOR_EXPORT int vln_id_edit(int id, const char *name);
/* The default VLAN's ports follow it to the new id. */
ZOR_EXPORT int vln_default_id_set(int id);
/* The whole configuration; 0xCCD68 (written all the same) when the
 * interconnect bays holding QN-Enet modules are in different VLANs. */
ZOR_EXPORT int vln_info_set(const VlanInfo *info);
/* The module ports into VLAN id (0xCCD47 absent). */
ZOR_EXPORT int vln_krel_set(int id);
/* The front display's form: id 0 switches VLAN off, another switches it on
 * with the module ports in that VLAN (added when missing). */
ZOR_EXPORT int vln_lcd_krel_set(int id);
/* The factory configuration written, saved and committed. */
ZOR_EXPORT int vln_factory_set(void);
/* Announces a revert of the working copy in seconds (event 8209); the timer
 * is kept by the event's receiver. */
ZOR_EXPORT int vln_revert_set(int seconds);
/* Applies the module's IP configuration and VLAN, undone by a detached
 * child after 300 seconds unless vln_ipconfig_save keeps it; 0xCCD4E while
 * an undo is pending, 0xCCC10 when the child cannot be started. */
ZOR_EXPORT int vln_ipconfig_set(const VlanIpConfig *config);
ZOR_EXPORT int vln_ipconfig_save(void);

/* 0 while VLAN is off; else the VLAN of the first interconnect bay holding
 * a QN-Enet module, or the default VLAN's id. */
ZOR_EXPORT int vln_qn_id(const VlanInfo *info);

/* ---- end vlan changes ---- */

/* ---- network diagnostics ---- */

/* Network tools run from fixed argument lists. A host or address must be an
 * IPv4 or IPv6 address or a host name that passes is_domain_name, and never
 * begins with "-"; it reaches the tool as one argument. A tool that cannot be
 * started or is ended by a signal counts as failed. Counts outside 1 to 9999
 * run as 4. */

/* "/bin/ping -c <count> <host>" for a user of level 2 or better: its output
 * and errors in out (cleared first; may be NULL), cut to out_size - 1
 * characters. 0 whatever the ping's exit status; 0xCCC4E for an out_size
 * below 3, a bad host, or a ping that could not run; else the authorization
 * code. */
ZOR_EXPORT int ping(int count, const char *host, char *out, int out_size);
/* With the caller's standard streams: the tool's exit status; 0xCCC4E for a
 * bad host, a failed fork or a signal. ping6 runs on if_base, or if_base.<id>
 * while the module is on a VLAN; -1 for a NULL or empty host or interface. */
ZOR_EXPORT int ping_to_stdout(int count, const char *host);
ZOR_EXPORT int traceroute_to_stdout(const char *host);
ZOR_EXPORT int ping6_to_stdout(int count, const char *host, const char *if_base);
/* Quiet tests: 0 when the tool exits 0, else 0xCCC4E; ping6_test -1 for a
 * NULL or empty host or interface. */
ZOR_EXPORT int ping_test(int count, const char *host);
ZOR_EXPORT int ping6_test(int count, const char *host, const char *if_base);
/* 0 when the host answers: IPv4 addresses and names over IPv4 first, IPv6
 * addresses and names that failed over IPv6 (eth1); -1 for anything else. */
ZOR_EXPORT int ping_hostname(const char *host);
/* 0 when nslookup exits 0, else -1; 0xCCC10 when no child can be made. */
ZOR_EXPORT int nslookup_test(const char *name);
/* -1 for NULL or empty; 0 for an address (no lookup); else nslookup_test
 * answering 0 gives 0, anything else -1. */
ZOR_EXPORT int nslookup_hostname(const char *name);
/* ARP ping (count 1 to 98, else 1) on the interface of the route to the
 * address (eth1 without one): 0 when it exits 0; -1 for a text that is not
 * IPv4 or is 0.0.0.0; 0xCCC10 when no child can be made; else 0xCCC4E. */
ZOR_EXPORT int arping_test(int count, const char *address);
/* The interface of the route with the longest mask that holds the IPv4
 * address, from a file in the form of /proc/net/route, into ifname (at most
 * size - 1 characters; unchanged when no route matches). 0, or -1 for
 * missing arguments, a text that is not IPv4 or a file that cannot be read. */
ZOR_EXPORT int determine_route_iface(const char *route_file, const char *address, char *ifname,
                                     int size);
/* Duplicate-address probes on eth0 and then eth1: the sum of their exit
 * statuses (0: no other host answered); 0 without a probe for 0.0.0.0, a
 * text that is not IPv4 or a 169.254 address; 0xCCC10 when a probe cannot
 * be run or is ended by a signal. */
ZOR_EXPORT int duplicate_address_check(const char *address, const char *reply_argument);
/* Host routes on eth0, or eth0.<vlan> for a VLAN other than 0: action "add"
 * or "del"; IPv6 addresses lose their prefix length. 0 without a run for a
 * NULL, 0.0.0.0 or unspecified IPv6 address; -1 for a bad action, address
 * or VLAN, a failed fork or wait, or a signal; else the tool's exit status. */
ZOR_EXPORT int route(const char *action, const char *address, int vlan);
ZOR_EXPORT int add_host_route(const char *address, int vlan);
/* With the VLAN of port (0 to 26) when VLAN is on in the record, else none;
 * -1 for a NULL record or another port. */
ZOR_EXPORT int add_host_route_w_cfg(const char *address, const VlanInfo *vlans, int port);
ZOR_EXPORT int del_host_route(const char *address);

/* ---- end network diagnostics ---- */

/* ---- module network record ---- */

/* One management module's network state; 1536 bytes, the payload of event
 * 4166 (module network configuration changed), so the layout is fixed.
 * Texts are NUL-terminated, integers big-endian u32 kept as bytes, flags
 * one byte 0 or 1. */
#define EM_NETWORK_IPV6_SLOTS 16
#define EM_NETWORK_NAMESERVERS 6

typedef struct ModuleNetworkInfoRecord {
    uint8_t bay[4];                 /* module bay, 1 or 2 */
    char macAddress[20];            /* of eth1, "%02X:...:%02X" */
    uint8_t dhcpFlag;
    uint8_t dyndnsFlag;
    char ipAddress[16];
    char netMask[16];
    char gateway[80];
    char dns1[16];
    char dns2[16];
    char elinkbrAddress[16];        /* linked-enclosure bridge */
    uint8_t linkState;
    uint8_t nicForcedFlag;
    uint8_t nicSpeed[4];
    uint8_t nicDuplex[4];
    uint8_t ifState;
    uint8_t ipswapFlag;             /* Enclosure IP Mode */
    uint8_t ipv6Enabled;
    uint8_t ipv6DhcpEnabled;
    uint8_t ipv6RouterAdvEnabled;
    char ipv6Address[EM_NETWORK_IPV6_SLOTS][44]; /* "address/prefix", compressed */
    uint8_t reserved0[3];
    uint8_t ipv6Origin[EM_NETWORK_IPV6_SLOTS][4]; /* 0 none, 1 link-local, 2 static,
                                                    3 router advertisement, 4 DHCPv6 */
    char ipv6Dns1[44];
    char ipv6Dns2[44];
    char nameservers[EM_NETWORK_NAMESERVERS][44];
    uint8_t ipv6DyndnsFlag;
    char ipv6StaticGateway[40];
    char ipv6Gateway[40];           /* in use */
    uint8_t overrideDHCPDN;
    char userDomainName[65];
    char domainName[65];            /* in use */
} ModuleNetworkInfoRecord;

#ifdef __cplusplus
static_assert(sizeof(ModuleNetworkInfoRecord) == 1536, "module network record is 1536 bytes");
static_assert(offsetof(ModuleNetworkInfoRecord, ipAddress) == 26, "IPv4 address at 26");
static_assert(offsetof(ModuleNetworkInfoRecord, ipv6Enabled) == 198, "IPv6 switch at 198");
static_assert(offsetof(ModuleNetworkInfoRecord, ipv6Address) == 201, "IPv6 slots at 201");
static_assert(offsetof(ModuleNetworkInfoRecord, ipv6Origin) == 908, "origins at 908");
static_assert(offsetof(ModuleNetworkInfoRecord, nameservers) == 1060, "nameservers at 1060");
static_assert(offsetof(ModuleNetworkInfoRecord, ipv6StaticGateway) == 1325, "gateway at 1325");
static_assert(offsetof(ModuleNetworkInfoRecord, domainName) == 1471, "domain name at 1471");
#endif

/* Fill flags of the reader. */
#define EM_NETINFO_HOLD_SEMAPHORE 1
#define EM_NETINFO_MAC 2
#define EM_NETINFO_LINK 4
#define EM_NETINFO_INTERFACE 8
#define EM_NETINFO_LIVE_IPV4 16 /* with DHCP, and /etc/resolv.conf */
#define EM_NETINFO_ELINKBR 32
#define EM_NETINFO_LIVE_IPV6 64
#define EM_NETINFO_ALL (-1)

/* Fills this module's record from its settings and the live system: 0,
 * 0xCCC5B when the MAC address cannot be read, or the failure of a settings
 * file read (the record partly filled). */
ZOR_EXPORT int get_em_network_info_helper(ModuleNetworkInfoRecord *record, int flags);

/* The record of a module bay: this module's filled here, the partner's
 * through the peer client. get_em_network_info authorizes (level 2, any
 * role). 0xCCC1F for a bay that is not a module bay, 0xCCC94 for the
 * partner's bay without a partner; the record is cleared first. */
ZOR_EXPORT int get_em_network_info(int bay, ModuleNetworkInfoRecord *record);
ZOR_EXPORT int get_em_network_info_no_auth(int bay, ModuleNetworkInfoRecord *record);
ZOR_EXPORT int get_em_network_info_no_auth_ex(int bay, ModuleNetworkInfoRecord *record, int flags);
/* Parts of the fill, each adding to the record: the /etc/netconf fields
 * (the static IPv6 addresses appended, *count the next free slot), the two
 * /etc/adv_netconf fields, the live IPv4 state of the module's interface,
 * the nameservers and search domain of /etc/resolv.conf (DNS 1 and 2 too
 * when fill_dns), the live IPv6 addresses of one origin, and the IPv6
 * default gateway in use. 0, a settings read's code, or -1 for NULL;
 * get_em_dhcp6_conf answers -1 when it added no address. */
ZOR_EXPORT int get_em_netconf(ModuleNetworkInfoRecord *record, int *count);
ZOR_EXPORT int get_em_adv_netconf(ModuleNetworkInfoRecord *record);
ZOR_EXPORT int get_em_dhcp_conf(ModuleNetworkInfoRecord *record);
ZOR_EXPORT int get_em_resolv_conf(ModuleNetworkInfoRecord *record, int fill_dns);
ZOR_EXPORT int get_em_ipv6_link_local_addr(ModuleNetworkInfoRecord *record, int *count);
ZOR_EXPORT int get_em_ipv6_router_adv_addr(ModuleNetworkInfoRecord *record, int *count);
ZOR_EXPORT int get_em_dhcp6_conf(ModuleNetworkInfoRecord *record, int *count);
ZOR_EXPORT int get_em_ipv6_gateway(ModuleNetworkInfoRecord *record);
/* The link settings of "eth<n>" (the 44-byte ethtool settings block of
 * <linux/ethtool.h>): the ioctl's result. */
struct ethtool_cmd;
ZOR_EXPORT int get_em_network_info_from_ethtool(int n, struct ethtool_cmd *settings);
/* The preferred IPv6 address text of the record (router-advertised, then
 * DHCPv6, static, link-local) with its origin (may be NULL); the zero text
 * "0000:...:0000/0" and origin 0 when there is none or IPv6 is off. */
ZOR_EXPORT const char *get_one_valid_ipv6address(const ModuleNetworkInfoRecord *record,
                                                 unsigned *origin);
/* This module's record read (authorized): its failure, else 1 when IPv6 is
 * on, else 0. */
ZOR_EXPORT int is_ipv6_enabled(void);
/* 1 when the blade management processors must be restarted after a change
 * from old to new (another IPv4 subnet, IPv6 switched on or off, or a
 * static or DHCPv6 address whose segment is gone), else 0. */
ZOR_EXPORT int network_configs_require_mavo_restart(const ModuleNetworkInfoRecord *old_record,
                                                    const ModuleNetworkInfoRecord *new_record);
/* The record's addressing as system-log lines at the priority. */
ZOR_EXPORT void log_network_info(int priority, const ModuleNetworkInfoRecord *record);

/* ---- end module network record ---- */

/* ---- module addressing ---- */

/* Operator level in any role, then the module bay; this module's bay acts
 * here, the partner's through the peer client (0xCCC94 without a partner). */
/* A local change rewrites /etc/netconf (or /etc/adv_netconf, /etc/wrexconf),
 * logs its audit line, sends event 4166 with the module's new record and
 * mostly restarts the network, whose result is then the operation's. */
/* DHCP for IPv4, the static values cleared; 0xCCC55 when already so, 0xCCE1C
 * for an active Enclosure IP Mode module without a static IPv6 address. */
ZOR_EXPORT int configure_em_dhcp(int bay, int dyndns);
/* Static IPv4: 0xCCC20 address, 0xCCCC0 netmask, 0xCCCC1 to 0xCCCC3 gateway
 * and DNS servers (may be NULL or empty: written as 0.0.0.0), 0xCCDAD when
 * the partner has the address under Enclosure IP Mode; 0 without a write
 * when nothing changes. */
ZOR_EXPORT int configure_em_static(int bay, const char *ip, const char *mask, const char *gateway,
                                   const char *dns1, const char *dns2);
/* 0xCCC55 under DHCP; 0xCCC20 not an address. */
ZOR_EXPORT int set_em_gateway(int bay, const char *gateway);
/* IPv4 DNS servers (NULL or empty clears): 0xCCC55 under DHCP, 0xCCCC2 and
 * 0xCCCC3 for a server that is not an address. */
ZOR_EXPORT int set_em_dns(int bay, const char *dns1, const char *dns2);
/* ipv6DyndnsFlag, then the full network commit. */
ZOR_EXPORT int configure_em_ipv6_dyndns(int bay, int on);
/* Adds or removes one of the three static IPv6 addresses ("address/prefix"):
 * 0xCCD3F not an address, 0xCCE35 link-local, 0xCCD40 already stored,
 * 0xCCD42 three stored, 0xCCD41 not stored, 0xCCE1B the last one under an
 * active Enclosure IP Mode module on DHCP, 0xCCDAD the partner's address. */
ZOR_EXPORT int set_em_ipv6_address(int bay, const char *address, int prefix_length, int add);
/* The three static addresses (each with "/prefix", or the zero address for
 * none) and the two IPv6 DNS servers at once; *bad_field (may be NULL)
 * receives 0, or 1 to 5 for the refused argument. */
ZOR_EXPORT int set_em_network_static_ipv6_addresses(int bay, const char *address1,
                                                    const char *address2, const char *address3,
                                                    const char *dns1, const char *dns2,
                                                    int *bad_field);
/* The zero address removes the gateway; else 0xCCCC1 not an address. */
ZOR_EXPORT int set_em_ipv6_gateway(int bay, const char *gateway);
/* IPv6 DNS servers (the zero address clears): 0xCCCC2, 0xCCCC3. The
 * update's result. */
ZOR_EXPORT int set_em_ipv6_dns(int bay, const char *dns1, const char *dns2);
/* NIC link mode: stored and committed here; a detached child applies it
 * after 3 seconds and restarts the network. Forced: speed 10 or 100
 * (0xCCD13), duplex 0 half or 1 full (0xCCD14). 0xCCC10 when the child
 * cannot be started. */
ZOR_EXPORT int configure_em_nicSettings_auto(int bay);
ZOR_EXPORT int configure_em_nicSettings_forced(int bay, int speed, int duplex);
/* Whether the user domain name replaces the DHCP-supplied one: 0xCCDDB
 * without dynamic DNS, 0xCCDFF when no user domain name is set. */
ZOR_EXPORT int set_em_overridedhcpdn(int bay, int override_dhcp_domain);
/* The user domain name (empty clears): 0xCCC5F not a domain name, 0xCCE15
 * clearing it while it overrides, 0xCCDDB without dynamic DNS. */
ZOR_EXPORT int set_em_domain_name(int bay, const char *name);
/* The module's name and host name: 0xCCD3D not a host name (checked for
 * either bay). */
ZOR_EXPORT int set_em_name(int bay, const char *name);
/* Asks the dynamic-DNS registration process to register again: the
 * command's status. */
ZOR_EXPORT int ddns_unregister(void);

/* ---- end module addressing ---- */


/* ---- SNMP agent settings ---- */

/* The agent settings of /etc/snmp/snmpd.conf: contact, location, the read and
 * write communities and up to eight v1/v2c trap receivers ("trapsink"
 * lines). Targets: [transport ":"] host [":" port], an IPv6 host in brackets
 * (or bare, without a port); no port means 162, no transport "udp" (or
 * "udp6" for an IPv6 host). Communities are 0 to 20 printable characters
 * without blanks or quotes. */
#define SNMP_TRANSPORT_SIZE 10
#define SNMP_HOST_SIZE 65
#define SNMP_PORT_SIZE 10
#define SNMP_COMMUNITY_SIZE 21
#define SNMP_TRAP_RECEIVERS 8

/* Match mask bits of a delete. */
#define SNMP_MATCH_TRANSPORT 1
#define SNMP_MATCH_HOST 2
#define SNMP_MATCH_PORT 4
#define SNMP_MATCH_COMMUNITY 8
#define SNMP_MATCH_ALL 255

/* One v1/v2c trap receiver; 112 bytes. */
typedef struct TrapReceiver {
    char transport[SNMP_TRANSPORT_SIZE]; /* empty when the target has none */
    char host[SNMP_HOST_SIZE];           /* IPv6 addresses without brackets */
    char port[SNMP_PORT_SIZE];           /* empty when the target has none */
    char community[SNMP_COMMUNITY_SIZE]; /* empty when the line has none */
    uint8_t reserved[2];
    uint8_t matchMask[4]; /* big-endian u32: fields a delete compares; 0 as read */
} TrapReceiver;

/* The SNMP settings; 1020 bytes, the payload of event 4098 (SNMP settings
 * changed), so the layout is fixed; the count is a big-endian i32. */
typedef struct SnmpInfo {
    char sysName[33];  /* the enclosure name */
    char location[SNMP_COMMUNITY_SIZE];
    char contact[SNMP_COMMUNITY_SIZE];
    char readCommunity[SNMP_COMMUNITY_SIZE];
    char writeCommunity[SNMP_COMMUNITY_SIZE]; /* empty for callers below Operator */
    uint8_t reserved[3];
    uint8_t count[4];  /* receivers held, 0 to 8; later slots are zero */
    TrapReceiver receivers[SNMP_TRAP_RECEIVERS];
} SnmpInfo;

#ifdef __cplusplus
static_assert(sizeof(TrapReceiver) == 112, "a trap receiver is 112 bytes");
static_assert(offsetof(TrapReceiver, community) == 85, "community at 85");
static_assert(offsetof(TrapReceiver, matchMask) == 108, "match mask at 108");
static_assert(sizeof(SnmpInfo) == 1020, "the SNMP record is 1020 bytes");
static_assert(offsetof(SnmpInfo, count) == 120, "count at 120");
static_assert(offsetof(SnmpInfo, receivers) == 124, "receivers at 124");
#endif

/* Protected operations need the module flag on the active module: reading at
 * level 2, changing at level 1; the authorization code otherwise. Setting a
 * community and adding receivers are refused in FIPS mode (0xCCD85). A
 * settings file that cannot be read or is too large gives 0xCCC59; a missing
 * one reads as empty. Every change that rewrote the file runs
 * commit_snmp_changes. */
ZOR_EXPORT int get_snmp_info(SnmpInfo *info);
/* One receiver; community NULL or empty means "public". A transport other
 * than udp, udp6, udpv6 or udpipv6 gives 0xCCD44. A host name without a
 * transport is also written with "udp6:" so the agent reaches it over IPv6;
 * both lines count as one receiver. */
ZOR_EXPORT int add_snmp_trapreceiver(const char *target, const char *community);
/* The list form: validates every record first (0xCCD44 host, transport or
 * port; 0xCCCC6 community; 0xCCC1B already held; 0xCCC1C over eight), then
 * appends in order; the first failing write is returned, earlier lines stay. */
ZOR_EXPORT int add_snmp_trapreceivers(int count, const TrapReceiver *receivers);
/* Deletes every line that matches the target under the mask (0: all fields,
 * without the transport when the target has none, without the community when
 * none is given); 0xCCCE6 when a target matches no receiver. */
ZOR_EXPORT int delete_snmp_trapreceiver(const char *target, const char *community,
                                        uint32_t mask);
ZOR_EXPORT int delete_snmp_trapreceivers(int count, const TrapReceiver *receivers);
/* Communities: 0xCCCC6 (both), 0xCCCF7 (read), 0xCCCF6 (write) for a bad
 * one. The plain setters change the IPv4 key and then its IPv6 twin
 * (rocommunity6, rwcommunity6); the "6" setters the twin alone, with the
 * same authorization and checks. */
ZOR_EXPORT int set_snmp_community(const char *read_community, const char *write_community);
ZOR_EXPORT int set_snmp_read_community(const char *community);
ZOR_EXPORT int set_snmp_write_community(const char *community);
ZOR_EXPORT int set_snmp_community6(const char *read_community, const char *write_community);
ZOR_EXPORT int set_snmp_read_community6(const char *community);
ZOR_EXPORT int set_snmp_write_community6(const char *community);
/* 0 to 20 printable characters (the validator's code otherwise); empty is
 * stored as two double quotes. A file without the key's line is left so. */
ZOR_EXPORT int set_snmp_contact(const char *contact);
ZOR_EXPORT int set_snmp_location(const char *location);
/* Commits to flash, brings the running agent in line and sends the event;
 * failures of the tools are not reported: always 0. */
ZOR_EXPORT int commit_snmp_changes(void);
/* Sends event 4098 with the current record (all zero when it cannot be read
 * with the caller's rights). */
ZOR_EXPORT int generate_snmp_event(void);

/* SNMPv3: the local engine id and access lines of
 * /etc/snmp/snmpd.local.conf ("engineID", "rouser"/"rwuser", "trapsess")
 * and the users of the agent's persistent file /var/net-snmp/snmpd.conf.
 * Engine ids are "0x" and two lower-case hexadecimal digits per octet. */
#define SNMPV3_NAME_SIZE 33
#define SNMPV3_ENGINE_SIZE 67
#define SNMPV3_USERS 10

/* Protocols, levels and access (the management interface's values). */
#define SNMPV3_AUTH_MD5 0
#define SNMPV3_AUTH_SHA 1
#define SNMPV3_PRIV_DES 0
#define SNMPV3_PRIV_AES 1
#define SNMPV3_NO_AUTH_NO_PRIV 1
#define SNMPV3_AUTH_NO_PRIV 2
#define SNMPV3_AUTH_PRIV 3
#define SNMPV3_ACCESS_NONE 0
#define SNMPV3_ACCESS_READ_WRITE 1
#define SNMPV3_ACCESS_READ_ONLY 2

/* Match mask bits of an SNMPv3 delete, beside the transport, host and port
 * bits of the v1/v2c receivers. */
#define SNMPV3_MATCH_USER 16
#define SNMPV3_MATCH_ENGINE 32

/* The USM protocol object ids. */
ZOR_EXPORT extern const char conf_objid_auth_md5[];
ZOR_EXPORT extern const char conf_objid_auth_sha[];
ZOR_EXPORT extern const char conf_objid_priv_des[];
ZOR_EXPORT extern const char conf_objid_priv_aes[];

/* One user; 116 bytes, integers big-endian. */
typedef struct SnmpV3User {
    char name[SNMPV3_NAME_SIZE];
    char engineId[SNMPV3_ENGINE_SIZE];
    uint8_t authProtocol[4];
    uint8_t privProtocol[4];
    uint8_t securityLevel[4]; /* 0 for users of other engines */
    uint8_t access[4];
} SnmpV3User;

/* One trap or inform receiver; 200 bytes. */
typedef struct SnmpV3TrapReceiver {
    char transport[SNMP_TRANSPORT_SIZE];
    char host[SNMP_HOST_SIZE];
    char port[SNMP_PORT_SIZE];
    char user[SNMPV3_NAME_SIZE];
    char engineId[SNMPV3_ENGINE_SIZE];
    uint8_t reserved[3];
    uint8_t securityLevel[4];
    uint8_t inform[4];    /* 1 inform, 0 trap */
    uint8_t matchMask[4]; /* of a delete; 0 as read */
} SnmpV3TrapReceiver;

/* The SNMPv3 settings; 2864 bytes, the payload of event 4211. */
typedef struct SnmpV3Info {
    char engineIdHex[SNMPV3_ENGINE_SIZE];
    char engineIdText[28];
    uint8_t reserved;
    SnmpV3User users[SNMPV3_USERS];
    uint8_t userCount[4];
    SnmpV3TrapReceiver receivers[SNMP_TRAP_RECEIVERS];
    uint8_t receiverCount[4];
} SnmpV3Info;

#ifdef __cplusplus
static_assert(sizeof(SnmpV3User) == 116, "an SNMPv3 user is 116 bytes");
static_assert(sizeof(SnmpV3TrapReceiver) == 200, "an SNMPv3 receiver is 200 bytes");
static_assert(offsetof(SnmpV3TrapReceiver, securityLevel) == 188, "level at 188");
static_assert(sizeof(SnmpV3Info) == 2864, "the SNMPv3 record is 2864 bytes");
static_assert(offsetof(SnmpV3Info, users) == 96, "users at 96");
static_assert(offsetof(SnmpV3Info, userCount) == 1256, "user count at 1256");
static_assert(offsetof(SnmpV3Info, receivers) == 1260, "receivers at 1260");
static_assert(offsetof(SnmpV3Info, receiverCount) == 2860, "receiver count at 2860");
#endif

/* Level 2, module flag, active module: 0, or 0xCCC59 for a file that cannot
 * be read or is too large (a missing one is empty). */
ZOR_EXPORT int get_snmpv3_info(SnmpV3Info *info);
/* Event 4211 with the current record when it can be read. */
ZOR_EXPORT int generate_snmpv3_event(void);
/* Level 1: 1 to 27 printable characters (0xCCE17); the agent is stopped,
 * the engineID line rewritten first (0xCCC5A when the file has none or the
 * write fails, nothing else touched), then the receivers rebuilt for the
 * new id; the hexadecimal form into out (may be NULL). */
ZOR_EXPORT int set_snmpv3_engineid(const char *text, char *out, int size);
/* Level 0. engine NULL or empty: the local engine; security -1: 2. Users of
 * other engines get no access line. Pass phrases are never logged; the
 * agent's file is kept 0600 and reaches flash only once the agent has
 * taken the pass phrases over. */
ZOR_EXPORT int create_snmpv3_user(const char *name, int auth, const char *auth_pass, int priv,
                                  const char *priv_pass, const char *engine, int security,
                                  int access);
/* Level 0: the user, its access lines and its receivers; 0xCCC05 unknown. */
ZOR_EXPORT int remove_snmpv3_user(const char *name, const char *engine);
/* Level 1. Every record must name a held user of its engine (0xCCC02), a
 * known transport and a valid port (0xCCD44); a trap goes to the local
 * engine, an inform to another. */
ZOR_EXPORT int add_snmpv3_trapreceiver(const char *target, const char *user, const char *engine,
                                       int security, int inform);
ZOR_EXPORT int add_snmpv3_trapreceivers(int count, const SnmpV3TrapReceiver *receivers);
/* Level 1; mask 0: all but the transport (and the user when none is given). */
ZOR_EXPORT int delete_snmpv3_trapreceiver(const char *target, const char *user,
                                          const char *engine, uint32_t mask);
ZOR_EXPORT int delete_snmpv3_trapreceivers(int count, const SnmpV3TrapReceiver *receivers);
/* 0, or 0xCCC1A when 2 * count + 3 exceeds size. */
ZOR_EXPORT int format_snmpv3_engineid_hex(const uint8_t *octets, int count, char *out, int size);
/* "NoAuthNoPriv", "authNoPriv", "authPriv" for 1 to 3 and 0; else the empty
 * text and 0xCCDE3. */
ZOR_EXPORT int format_snmpv3_trap_security(int level, char *out, int size);
/* A backslash before every double quote and backslash: 1 when something was
 * escaped, 0 when not, -2 when the result does not fit, -1 for missing
 * arguments. */
ZOR_EXPORT int fixup_snmpv3_string(const char *text, char *out, int size);
/* Operator on the active module: asks the daemon to send a test trap
 * (event 4656). 0xCCD06 while SNMP is off, 0xCCCAD without any trap
 * receiver. */
ZOR_EXPORT int test_snmp(void);

/* Parses a receiver line ("trapsink <target> [community]" with the keyword
 * flag, else "<target> [community]"): 1 valid, else 0. */
ZOR_EXPORT int parse_trapsink(TrapReceiver *receiver, int with_keyword, const char *line);
/* Splits a target in place: transport and port NULL when absent. 0 accepted,
 * 1 refused. */
ZOR_EXPORT int read_snmp_trapsink(char *target, char **transport, char **host, char **port);
/* The token at text (white space before it skipped) into buffer, at most
 * *size - 1 characters; *size receives the count copied. A token opening
 * with a double quote runs to the next one (consumed), a backslash-quote
 * kept; white space also ends it. The position of the next token, or NULL
 * for a missing text or buffer or a size below 1. */
ZOR_EXPORT const char *read_string(const char *text, char *buffer, int *size);

/* ---- end SNMP agent settings ---- */

/* ---- enclosure bay IP addressing ---- */

/* Bay types of the addressing operations. */
#define EBIPA_DEVICE 1
#define EBIPA_INTERCONNECT 2
#define EBIPA_BOTH 3

#define EBIPA_ADDRESS_SIZE 16
#define EBIPA_DOMAIN_SIZE 65
#define EBIPA_DEVICE_POSITIONS 48 /* bays 1-16, then sides A and B */
#define EBIPA_INTERCONNECT_BAYS 8

/* The group settings of /etc/ebipa.conf; 416 bytes, the payload of event
 * 4111, so the layout is fixed; integers big-endian, kept as bytes. The DNS
 * and NTP counts are the slots not holding "0.0.0.0". */
typedef struct EbipaInfo {
    char svbIpAddress[EBIPA_ADDRESS_SIZE];
    char svbNetmask[EBIPA_ADDRESS_SIZE];
    char svbGateway[EBIPA_ADDRESS_SIZE];
    char svbDomain[EBIPA_DOMAIN_SIZE];
    uint8_t reserved0[3];
    uint8_t svbDnsCount[4];
    char svbDns[3][EBIPA_ADDRESS_SIZE];
    uint8_t svbNtpCount[4];
    char svbNtpServer[2][EBIPA_ADDRESS_SIZE];
    char swmIpAddress[EBIPA_ADDRESS_SIZE];
    char swmNetmask[EBIPA_ADDRESS_SIZE];
    char swmGateway[EBIPA_ADDRESS_SIZE];
    char swmDomain[EBIPA_DOMAIN_SIZE];
    uint8_t reserved1[3];
    uint8_t swmDnsCount[4];
    char swmDns[3][EBIPA_ADDRESS_SIZE];
    uint8_t swmNtpCount[4];
    char swmNtpServer[2][EBIPA_ADDRESS_SIZE];
    uint8_t isConfiguredSvb[4];
    uint8_t isConfiguredSwm[4];
} EbipaInfo;

/* One bay's address and enabled flag; 24 bytes, integers big-endian i32. */
typedef struct EbipaBay {
    uint8_t bayNumber[4];
    uint8_t enabled[4]; /* 1 or 0 */
    char ipAddress[EBIPA_ADDRESS_SIZE];
} EbipaBay;

/* Version, group settings, service switches and every bay; 1772 bytes, the
 * payload of event 8207. Device bay n is svbBays[n - 1]. */
typedef struct EbipaInfoEx {
    uint8_t version[4];
    EbipaInfo info;
    uint8_t ebipaSvbFlag[4];
    EbipaBay svbBays[EBIPA_DEVICE_POSITIONS];
    uint8_t ebipaSwmFlag[4];
    EbipaBay swmBays[EBIPA_INTERCONNECT_BAYS];
} EbipaInfoEx;

/* Error mask bits of the per-bay values. */
#define EBIPA_BAD_NETMASK 0x1
#define EBIPA_BAD_GATEWAY 0x2
#define EBIPA_BAD_DOMAIN 0x4
#define EBIPA_BAD_DNS1 0x8
#define EBIPA_BAD_DNS2 0x10
#define EBIPA_BAD_DNS3 0x20
#define EBIPA_BAD_NTP1 0x40
#define EBIPA_BAD_NTP2 0x80
#define EBIPA_BAD_ADDRESS 0x200

/* The per-bay values of one position (/etc/ebipa.dev), in memory; an empty
 * text means the group setting applies. */
typedef struct EbipaDevBay {
    uint32_t errorMask; /* filled by validation */
    char netmask[EBIPA_ADDRESS_SIZE];
    char gateway[EBIPA_ADDRESS_SIZE];
    char domain[EBIPA_DOMAIN_SIZE];
    char dns1[EBIPA_ADDRESS_SIZE];
    char dns2[EBIPA_ADDRESS_SIZE];
    char dns3[EBIPA_ADDRESS_SIZE];
    char ntp1[EBIPA_ADDRESS_SIZE];
    char ntp2[EBIPA_ADDRESS_SIZE];
} EbipaDevBay;

/* Device position i is bay number i + 1. */
typedef struct EbipaDevInfo {
    int32_t version;
    EbipaDevBay svb[EBIPA_DEVICE_POSITIONS];
    EbipaDevBay swm[EBIPA_INTERCONNECT_BAYS];
} EbipaDevInfo;

#ifdef __cplusplus
static_assert(sizeof(EbipaInfo) == 416, "the EBIPA record is 416 bytes");
static_assert(offsetof(EbipaInfo, svbDnsCount) == 116, "server DNS count at 116");
static_assert(offsetof(EbipaInfo, swmIpAddress) == 204, "interconnect half at 204");
static_assert(offsetof(EbipaInfo, isConfiguredSvb) == 408, "flags at 408");
static_assert(sizeof(EbipaBay) == 24, "a bay is 24 bytes");
static_assert(sizeof(EbipaInfoEx) == 1772, "the extended EBIPA record is 1772 bytes");
static_assert(offsetof(EbipaInfoEx, svbBays) == 424, "device bays at 424");
static_assert(offsetof(EbipaInfoEx, swmBays) == 1580, "interconnect bays at 1580");
#endif

/* Readers. get_ebipa_info (level 2, module flag, active module): 0 or the
 * read code (0xCCC59 for a missing file). get_ebipa_info_ex adds the file
 * version, the service switches of /etc/netconf and every bay (addresses
 * derived from the start address in version 0): 0; -1 for a version other
 * than 0 or 2. get_ebipa_dev (no authorization): 0, or -1 with the record
 * empty when /etc/ebipa.dev is missing or unreadable. */
ZOR_EXPORT int get_ebipa_info(EbipaInfo *info);
ZOR_EXPORT int get_ebipa_info_ex(EbipaInfoEx *info);
ZOR_EXPORT int get_ebipa_dev(EbipaDevInfo *dev);
/* The address of the bay at index from start and mask (first octet most
 * significant): 0 for start 0; 0xFFFFFFFF when the host part would be 0 or
 * reach the broadcast host. */
ZOR_EXPORT uint32_t get_ip_address_for_bay(uint32_t start, uint32_t mask, uint32_t index);

/* Writers of /etc/ebipa.dev (level 1): every entry validated first, the
 * masks left in the caller's record and their sum returned when any is set;
 * else the file is replaced whole (0xCCC5A when that fails), each changed
 * field audited, and with the commit "/etc/config -put" and event 8213. */
ZOR_EXPORT int set_ebipa_dev(EbipaDevInfo *dev);
ZOR_EXPORT int set_ebipa_dev_no_save(EbipaDevInfo *dev);
/* One position (type 1 device index 0-47, else interconnect index 0-7;
 * 0xCCC1F otherwise); its mask is the result when set. */
ZOR_EXPORT int set_ebipa_dev_entry(int type, int index, EbipaDevBay *entry);
/* Fills and returns the entry's error mask. */
ZOR_EXPORT uint32_t validate_ebipa_dev_entry(EbipaDevBay *entry);
/* 0 when equal; 1 masks, 2 domains, 3 net masks, 4 gateways, 5 DNS, 6 NTP
 * differ; an address comparison's code below -1 as it is. */
ZOR_EXPORT int compare_ebipa_dev_info(const EbipaDevBay *a, const EbipaDevBay *b);

/* "/etc/config -put", then events 4111 and 8207 when the settings can be
 * read with the caller's rights. */
ZOR_EXPORT void commit_ebipa_changes(int type, int flag);
/* The same and event 8213: the last send's result, or 4111 when the settings
 * cannot be read (no event then). */
ZOR_EXPORT int save_ebipa(void);
ZOR_EXPORT void print_ebipa_info(const EbipaInfo *info);
ZOR_EXPORT void print_ebipa_info_ex(const EbipaInfoEx *info);

/* The settings-file steps the addressing operations build on. Keys are the
 * type's prefix ("svb", "swm"), the suffix and, when number > 0, the number.
 * upgrade_ebipa_conf brings a version-0 file to version 2 (every bay without
 * an address and disabled) and a version-2 file up to every side position.
 * update_ebipa_key rewrites an existing line with its audit text (a missing
 * or empty address or server as "0.0.0.0"); append_ebipa_key adds a line
 * without one. Both give update_conf's result. */
ZOR_EXPORT int upgrade_ebipa_conf(void);
ZOR_EXPORT int update_ebipa_key(int type, const char *suffix, int number, const char *value,
                                const char *verb);
ZOR_EXPORT int append_ebipa_key(int type, const char *suffix, int number, const char *value);
/* The decimal number after prefix in key; 0 without one. */
ZOR_EXPORT int ebipa_key_index(const char *prefix, const char *key);


/* ---- bay address assignment ---- */

/* Reason bits of the addressing operations (a BaySet of zor_hardware.h,
 * bit indexes): bay number + 3 for a failing bay, EBIPA_REASON_IN_USE when
 * an address is already used by another bay; with 0xCCD11. */
#define EBIPA_REASON_IN_USE 57
/* Already enabled or disabled: plain numbers, not library codes. */
#define EBIPA_ALREADY_ENABLED 58
#define EBIPA_ALREADY_DISABLED 59

struct BaySet;

/* A group request of the configure operations. Entry i is position index i
 * (bay number - 1); bayCount is the group's slot count (8 or 16 device
 * bays, or the interconnect bays). The settings are not read here. */
typedef struct EbipaConfig {
    EbipaInfo settings;
    int32_t bayCount;
    int32_t count;
    EbipaBay *bays;
} EbipaConfig;

/* Level 1, module flag, active module; 0xCCC60 for a type not accepted,
 * 0xCCC1F for a bad bay, 0xCCC20 for a bad address. Address writers convert
 * a version-0 file first; a successful change commits (commit_ebipa_changes).
 * Consecutive addresses from start for every bay of the type(s) (1 device,
 * 2 interconnect, 3 both, the interconnect bays after the 48 device
 * positions); the first failing write is returned. */
ZOR_EXPORT int set_ebipa_ip_address(int type, const char *start);
/* One bay (types 1 and 2): -1 with the reason bits when another bay has the
 * address; "0.0.0.0" also disables the bay. */
ZOR_EXPORT int set_ebipa_ip_address_ex(int type, int bay, const char *address,
                                       struct BaySet *reasons);
/* Types 1 and 2. Enabling: EBIPA_ALREADY_ENABLED; 0 and no change while the
 * group has no usable net mask; 0xCCD11 for a bay without an address.
 * Disabling: EBIPA_ALREADY_DISABLED. */
ZOR_EXPORT int enable_ebipa(int type, int bay, struct BaySet *reasons);
ZOR_EXPORT int disable_ebipa(int type, int bay);
/* Addresses and flags of every bay of the request (types 1 and 2); the
 * previous /etc/ebipa.conf is put back on any failure, and 0xCCD11 with the
 * reason bits for an address that is bad or used twice. */
ZOR_EXPORT int configure_ebipa(int type, EbipaConfig *config, struct BaySet *reasons);
ZOR_EXPORT int configure_ebipa_no_save(int type, EbipaConfig *config, struct BaySet *reasons);
/* Both groups and the per-bay values; failing bays marked in dev's error
 * masks (EBIPA_BAD_ADDRESS, EBIPA_BAD_NETMASK). A non-zero sum of masks or
 * the first failing step is the result; the device group stays configured
 * when a later step fails. */
ZOR_EXPORT int configure_ebipa_device(EbipaConfig *devices, EbipaConfig *interconnects,
                                      EbipaDevInfo *dev);
/* Per-bay values of every position of the type(s): 0xCCCC0 for a bad net
 * mask; a domain that is_hostname refuses gives the validator's code. */
ZOR_EXPORT int set_ebipa_net_mask(int type, const char *mask);
ZOR_EXPORT int set_ebipa_gateway(int type, const char *gateway);
ZOR_EXPORT int set_ebipa_domain(int type, const char *domain);
/* Group key svbDNSn or swmDNSn (types 1 and 2): 0 at once when unchanged. */
ZOR_EXPORT int set_ebipa_dns_server(int type, int index, const char *address);
/* Per-bay NTP server index (1 or 2, else 0xCCC1F) of every interconnect
 * position (type 2). */
ZOR_EXPORT int set_ebipa_ntp_server(int type, int index, const char *address);
/* Per-bay DNS lists: into the first free slot, or out of every slot. */
ZOR_EXPORT int add_ebipa_dns_server(int type, const char *address);
ZOR_EXPORT int remove_ebipa_dns_server(int type, const char *address);
/* Group NTP keys: 0xCCCB0 already listed, -1 no free slot; 0xCCCA1 not
 * listed. With type 3 the first failing group's code. */
ZOR_EXPORT int add_ebipa_ntp_server(int type, const char *address);
ZOR_EXPORT int remove_ebipa_ntp_server(int type, const char *address);

/* ---- end bay address assignment ---- */

/* IPv6 addressing of every position, all in /etc/ebipav6.conf. */
#define EBIPAV6_TEXT_SIZE 44

/* Error mask bits of an IPv6 position. */
#define EBIPAV6_BAD_ADDRESS 0x1   /* neither zero nor an address with a prefix length */
#define EBIPAV6_ADDRESS_IN_USE 0x2
#define EBIPAV6_NO_ADDRESS 0x4    /* enabled without an address */
#define EBIPAV6_BAD_DOMAIN 0x8
#define EBIPAV6_BAD_DNS1 0x10     /* also set in pairs for a server listed twice */
#define EBIPAV6_BAD_DNS2 0x20
#define EBIPAV6_BAD_DNS3 0x40
#define EBIPAV6_BAD_GATEWAY 0x80

/* One position; 300 bytes, integers big-endian i32. */
typedef struct EbipaV6Bay {
    uint8_t bayNumber[4]; /* index + 1 once a line of the position was read */
    uint8_t errorMask[4];
    uint8_t enabled;
    char ipAddress[EBIPAV6_TEXT_SIZE]; /* "address/prefix" */
    char domain[EBIPA_DOMAIN_SIZE];
    uint8_t reserved[6];
    char dns1[EBIPAV6_TEXT_SIZE]; /* addresses without prefix */
    char dns2[EBIPAV6_TEXT_SIZE];
    char dns3[EBIPAV6_TEXT_SIZE];
    char gateway[EBIPAV6_TEXT_SIZE]; /* static route gateway; "::" for none */
} EbipaV6Bay;

/* Every position; 16804 bytes, the payload of event 8216. */
typedef struct EbipaV6Info {
    uint8_t version[4];
    EbipaV6Bay svb[EBIPA_DEVICE_POSITIONS];
    EbipaV6Bay swm[EBIPA_INTERCONNECT_BAYS];
} EbipaV6Info;

#ifdef __cplusplus
static_assert(sizeof(EbipaV6Bay) == 300, "an IPv6 position is 300 bytes");
static_assert(offsetof(EbipaV6Bay, domain) == 53, "domain at 53");
static_assert(offsetof(EbipaV6Bay, dns1) == 124, "DNS at 124");
static_assert(offsetof(EbipaV6Bay, gateway) == 256, "gateway at 256");
static_assert(sizeof(EbipaV6Info) == 16804, "the IPv6 record is 16804 bytes");
static_assert(offsetof(EbipaV6Info, swm) == 14404, "interconnect bays at 14404");
#endif

/* Level 2, module flag, active module (a refusal is also logged): 0 or the
 * read code. Addresses compressed ("::/0" or "::" for unreadable values);
 * the version is not read. */
ZOR_EXPORT int get_ebipav6_info(EbipaV6Info *info);
/* authorize_user at level 1 with the module flag on the active module. */
ZOR_EXPORT int authorize_ebipav6(void);
/* The entry's error mask (also stored); an empty gateway becomes "::". */
ZOR_EXPORT uint32_t validate_ebipav6_svb_entry(EbipaV6Bay *entry);
ZOR_EXPORT uint32_t validate_ebipav6_swm_entry(EbipaV6Bay *entry);
/* Type 1 device positions, 2 interconnect bays, 3 both (0xCCC60 for any
 * other). The positions of the type are validated (masks stored in the
 * record): 9 for an address used twice, -1 for other errors; then the file
 * is replaced whole with those positions and the others as stored, each
 * change audited; with the commit "/etc/config -put" and events 8214 and
 * 8216 (the record written). 0xCCC5A when the file cannot be replaced. */
ZOR_EXPORT int set_ebipav6(int type, EbipaV6Info *info);
ZOR_EXPORT int set_ebipav6_no_save(int type, EbipaV6Info *info);
/* Level 1 in any module role: commit and events. */
ZOR_EXPORT int save_ebipav6(void);
/* 0 equal; 1 bay numbers, 2 masks, 3 enabled, 4 domains, 5 addresses, 6 DNS,
 * 8 gateways differ; an address comparison's code below -1 as it is. */
ZOR_EXPORT int compare_ebipav6_svb_entry(const EbipaV6Bay *a, const EbipaV6Bay *b);
/* Version 1 with every empty gateway "::", written with commit. */
ZOR_EXPORT int fix_ebipav6_config(void);
/* ---- end enclosure bay IP addressing ---- */

ZOR_END_DECLS

#endif
