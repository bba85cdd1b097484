/* The network theme: SNMP, the module's own network settings, the
 * enclosure's network services (protocol switches, NTP, trusted hosts,
 * alert mail, FIPS mode), enclosure bay IP addressing for IPv6 and IPv4,
 * and VLANs.
 *
 * Declarations follow the order of network.numbers, each response right
 * before its operation. The wire names that look irregular are the
 * interface's own: "vekr:protcol", "vekr:engineid" beside "vekr:engineId",
 * one item name "vekr:trapInfo" for two record types, one element
 * "vekr:ebipaInfo" for three record types and "vekr:ebipav6InfoEx" for two,
 * the response of getEbipav6Info read under "vekr:getEbipav6InfoResponse"
 * although its record's own element is "vekr:ebipav6InfoResponse", and the
 * result annotations "-size" and "-sizeSvb" that name list counts. */

/* ---- SNMP: records ---- */

/* The communities travel in clear text (the interface has no other form);
 * the traffic log masks them. */
struct _vekr__trapInfo {
	xsd__string ipAddress 1;
	xsd__string community 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__trapInfoArray {
	int __sizetrapInfo;
	struct _vekr__trapInfo *trapInfo;
};

/* numTraps travels as sent; nothing ties it to the receivers in traps. */
struct _vekr__snmpInfo {
	xsd__string sysName 1;
	xsd__string sysLocation 1;
	xsd__string sysContact 1;
	xsd__string roCommunity 1;
	xsd__string rwCommunity 1;
	xsd__int numTraps 1;
	struct _vekr__trapInfoArray traps 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__trapInfo3 {
	xsd__string ipAddress 1;
	xsd__string user 1;
	xsd__string engineid 1;
	enum xsd__boolean inform 1;
	enum _vekr__SnmpSecurity security 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Its items are "vekr:trapInfo" too, read as SNMPv3 receivers. */
struct _vekr__trapInfo3Array {
	int __sizetrapInfo;
	struct _vekr__trapInfo3 *trapInfo;
};

struct _vekr__snmpUserInfo {
	xsd__string engineid 1;
	xsd__string user 1;
	enum _vekr__SnmpAuthProtocol authProtocol 1;
	enum _vekr__SnmpPrivProtocol privProtocol 1;
	enum _vekr__SnmpSecurity security 1;
	enum _vekr__SnmpAccess access 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__snmpUserInfoArray {
	int __sizeuserInfo;
	struct _vekr__snmpUserInfo *userInfo;
};

/* numTraps and numUsers travel as sent, like numTraps of snmpInfo. */
struct _vekr__snmpInfo3 {
	xsd__string engineid 1;
	xsd__string engineIdString 1;
	xsd__int numTraps 1;
	struct _vekr__trapInfo3Array traps 1;
	xsd__int numUsers 1;
	struct _vekr__snmpUserInfoArray users 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- SNMP: operations. The SNMPv3 ones have no client stub
 * (network.nostubs). ---- */

struct _vekr__getSnmpInfoResponse {
	struct _vekr__snmpInfo snmpInfo 1;
};
int vekr__getSnmpInfo(struct _vekr__getSnmpInfoResponse *result);

/* ro and rw are the read and the write community. */
struct _vekr__setSnmpCommunityResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSnmpCommunity(xsd__string ro 1, xsd__string rw 1, struct _vekr__setSnmpCommunityResponse *result);

struct _vekr__setSnmpReadCommunityResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSnmpReadCommunity(xsd__string ro 1, struct _vekr__setSnmpReadCommunityResponse *result);

struct _vekr__setSnmpWriteCommunityResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSnmpWriteCommunity(xsd__string rw 1, struct _vekr__setSnmpWriteCommunityResponse *result);

struct _vekr__setSnmpContactResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSnmpContact(xsd__string contact 1, struct _vekr__setSnmpContactResponse *result);

struct _vekr__setSnmpLocationResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSnmpLocation(xsd__string location 1, struct _vekr__setSnmpLocationResponse *result);

struct _vekr__addSnmpTrapReceiverResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addSnmpTrapReceiver(xsd__string ipAddress 1, xsd__string community 1,
	struct _vekr__addSnmpTrapReceiverResponse *result);

struct _vekr__removeSnmpTrapReceiverResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeSnmpTrapReceiver(xsd__string ipAddress 1, struct _vekr__removeSnmpTrapReceiverResponse *result);

/* The one optional request member of the SNMP operations: community. */
struct _vekr__removeSnmpTrapReceiverExResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeSnmpTrapReceiverEx(xsd__string ipAddress 1, xsd__string community 0,
	struct _vekr__removeSnmpTrapReceiverExResponse *result);

struct _vekr__getSnmpInfo3Response {
	struct _vekr__snmpInfo3 snmpInfo3 1;
};
int vekr__getSnmpInfo3(struct _vekr__getSnmpInfo3Response *result);

/* The user is "vekr:username" here and "vekr:user" in the records; the
 * protocols are algorithms here; rw is a switch, not a community. */
struct _vekr__addSnmpUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addSnmpUser(xsd__string username 1, enum _vekr__SnmpAuthProtocol authAlgorithm 1,
	xsd__string authPassword 1, enum _vekr__SnmpPrivProtocol privAlgorithm 1, xsd__string privPassword 1,
	xsd__string engineid 1, enum _vekr__SnmpSecurity security 1, enum xsd__boolean rw 1,
	struct _vekr__addSnmpUserResponse *result);

struct _vekr__removeSnmpUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeSnmpUser(xsd__string username 1, xsd__string engineid 1, struct _vekr__removeSnmpUserResponse *result);

struct _vekr__addSnmpTrapReceiver3Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addSnmpTrapReceiver3(xsd__string ipAddress 1, xsd__string user 1, xsd__string engineid 1,
	enum _vekr__SnmpSecurity security 1, enum xsd__boolean inform 1,
	struct _vekr__addSnmpTrapReceiver3Response *result);

struct _vekr__removeSnmpTrapReceiver3Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeSnmpTrapReceiver3(xsd__string ipAddress 1, xsd__string user 1, xsd__string engineid 1,
	struct _vekr__removeSnmpTrapReceiver3Response *result);

/* "vekr:engineId" with a capital here, "vekr:engineid" everywhere else. */
struct _vekr__setSnmpEngineIdResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSnmpEngineId(xsd__string engineId 1, struct _vekr__setSnmpEngineIdResponse *result);

/* ---- the module's network settings ---- */

/* bayNumber is a byte here and an int in every request. */
struct _vekr__krelNetworkInfo {
	xsd__byte bayNumber 1;
	enum xsd__boolean dhcpEnabled 1;
	enum xsd__boolean dynDnsEnabled 1;
	xsd__string macAddress 1;
	xsd__string ipAddress 1;
	xsd__string netmask 1;
	xsd__string gateway 1;
	struct _vekr__ipAddressArray dns 1;
	xsd__string elinkIpAddress 1;
	enum xsd__boolean linkActive 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getKrelNetworkInfoResponse {
	struct _vekr__krelNetworkInfo krelNetworkInfo 1;
};
int vekr__getKrelNetworkInfo(xsd__int bayNumber 1, struct _vekr__getKrelNetworkInfoResponse *result);

struct _vekr__configureKrelStaticResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureKrelStatic(xsd__int bayNumber 1, xsd__string ipAddress 1, xsd__string netmask 1,
	struct _vekr__configureKrelStaticResponse *result);

struct _vekr__setIpConfigStaticResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setIpConfigStatic(xsd__int bayNumber 1, xsd__string ipAddress 1, xsd__string netmask 1,
	xsd__string gateway 1, xsd__string dns1 1, xsd__string dns2 1, struct _vekr__setIpConfigStaticResponse *result);

struct _vekr__configureKrelDhcpResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureKrelDhcp(xsd__int bayNumber 1, enum xsd__boolean dynDns 1,
	struct _vekr__configureKrelDhcpResponse *result);

struct _vekr__setIpConfigDhcpResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setIpConfigDhcp(xsd__int bayNumber 1, enum xsd__boolean dynDns 1,
	struct _vekr__setIpConfigDhcpResponse *result);

struct _vekr__setKrelDefaultGatewayResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelDefaultGateway(xsd__int bayNumber 1, xsd__string ipAddress 1,
	struct _vekr__setKrelDefaultGatewayResponse *result);

struct _vekr__setKrelDnsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelDns(xsd__int bayNumber 1, xsd__string dns1 1, xsd__string dns2 1,
	struct _vekr__setKrelDnsResponse *result);

struct _vekr__setIpConfigIpv6Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setIpConfigIpv6(xsd__int bayNumber 1, enum xsd__boolean enable 1,
	struct _vekr__setIpConfigIpv6Response *result);

struct _vekr__setIpConfigDhcpIpv6Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setIpConfigDhcpIpv6(xsd__int bayNumber 1, enum xsd__boolean enable 1,
	struct _vekr__setIpConfigDhcpIpv6Response *result);

struct _vekr__setRouterAdvertisementIpv6Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setRouterAdvertisementIpv6(xsd__int bayNumber 1, enum xsd__boolean enable 1,
	struct _vekr__setRouterAdvertisementIpv6Response *result);

struct _vekr__setKrelIpv6SettingsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelIpv6Settings(xsd__int bayNumber 1, enum xsd__boolean ipv6Enable 1, enum xsd__boolean dhcpv6Enable 1,
	enum xsd__boolean routerAdvEnable 1, struct _vekr__setKrelIpv6SettingsResponse *result);

struct _vekr__setStaticIpv6Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setStaticIpv6(xsd__int bayNumber 1, xsd__string ipAddress 1, xsd__int prefix 1, xsd__int add 1,
	struct _vekr__setStaticIpv6Response *result);

struct _vekr__setKrelNetworkStaticIpv6Response {
	xsd__string returnCodeOk 0 = "";
	xsd__int errIndex 1;
};
int vekr__setKrelNetworkStaticIpv6(xsd__int bayNumber 1, xsd__string staticIpv6Address1 1,
	xsd__string staticIpv6Address2 1, xsd__string staticIpv6Address3 1, xsd__string staticIpv6Dns1 1,
	xsd__string staticIpv6Dns2 1, struct _vekr__setKrelNetworkStaticIpv6Response *result);

struct _vekr__setKrelIpv6StaticDefaultGatewayResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelIpv6StaticDefaultGateway(xsd__int bayNumber 1, xsd__string ipv6Address 1,
	struct _vekr__setKrelIpv6StaticDefaultGatewayResponse *result);

struct _vekr__setKrelDnsIpv6Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelDnsIpv6(xsd__int bayNumber 1, xsd__string dns1 1, xsd__string dns2 1,
	struct _vekr__setKrelDnsIpv6Response *result);

struct _vekr__configureKrelIpv6DyndnsBayResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureKrelIpv6DyndnsBay(xsd__int bayNumber 1, enum xsd__boolean dynDns 1,
	struct _vekr__configureKrelIpv6DyndnsBayResponse *result);

struct _vekr__configureKrelNicAutoResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureKrelNicAuto(xsd__int bayNumber 1, struct _vekr__configureKrelNicAutoResponse *result);

struct _vekr__configureKrelNicForcedResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureKrelNicForced(xsd__int bayNumber 1, enum _vekr__nicSpeed speed 1, enum _vekr__nicDuplex duplex 1,
	struct _vekr__configureKrelNicForcedResponse *result);

struct _vekr__setLinkFailoverEnabledResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLinkFailoverEnabled(enum xsd__boolean enabled 1, struct _vekr__setLinkFailoverEnabledResponse *result);

struct _vekr__setLinkFailoverIntervalResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLinkFailoverInterval(xsd__int interval 1, struct _vekr__setLinkFailoverIntervalResponse *result);

/* ---- the enclosure's network services ---- */

/* The ten switches are optional but held by value: a missing one reads as
 * false, and the writer always writes all ten. */
struct _vekr__enclosureNetworkInfo {
	struct _vekr__ipAddressArray ntpServers 1;
	xsd__int ntpPoll 1;
	struct _vekr__ipAddressArray ipAllow 1;
	enum xsd__boolean httpsEnabled 0;
	enum xsd__boolean snmpEnabled 0;
	enum xsd__boolean sshEnabled 0;
	enum xsd__boolean telnetEnabled 0;
	enum xsd__boolean ntpEnabled 0;
	enum xsd__boolean ipSecurityEnabled 0;
	enum xsd__boolean alertmailEnabled 0;
	enum xsd__boolean ebipaSvbEnabled 0;
	enum xsd__boolean ebipaSwmEnabled 0;
	enum xsd__boolean xmlReplyEnabled 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__alertmailInfo {
	xsd__string server 1;
	xsd__string receiver 1;
	xsd__string domain 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getEnclosureNetworkInfoResponse {
	struct _vekr__enclosureNetworkInfo enclosureNetworkInfo 1;
};
int vekr__getEnclosureNetworkInfo(struct _vekr__getEnclosureNetworkInfoResponse *result);

/* "vekr:protcol" is the interface's spelling. */
struct _vekr__setNetworkProtocolResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setNetworkProtocol(enum _vekr__networkProtocol protcol 1, enum xsd__boolean enable 1,
	struct _vekr__setNetworkProtocolResponse *result);

struct _vekr__setNetworkProtocolsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setNetworkProtocols(enum xsd__boolean http 1, enum xsd__boolean ssh 1, enum xsd__boolean telnet 1,
	enum xsd__boolean xmlReply 1, enum xsd__boolean strongEncryption 1,
	struct _vekr__setNetworkProtocolsResponse *result);

/* The password travels in clear text; the traffic log masks it. */
struct _vekr__setFipsModeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFipsMode(enum _vekr__fipsMode fipsMode 1, xsd__string password 1,
	struct _vekr__setFipsModeResponse *result);

struct _vekr__setFipsEnabledResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFipsEnabled(enum xsd__boolean enable 1, struct _vekr__setFipsEnabledResponse *result);

struct _vekr__configureNtpResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureNtp(xsd__string ntpPrimary 1, xsd__string ntpSecondary 1, xsd__int ntpPoll 1,
	struct _vekr__configureNtpResponse *result);

struct _vekr__setNtpPrimaryResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setNtpPrimary(xsd__string ipAddress 1, struct _vekr__setNtpPrimaryResponse *result);

struct _vekr__setNtpSecondaryResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setNtpSecondary(xsd__string ipAddress 1, struct _vekr__setNtpSecondaryResponse *result);

struct _vekr__setNtpPollResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setNtpPoll(xsd__int secs 1, struct _vekr__setNtpPollResponse *result);

/* A simple-value answer: the response record vekr__isValidNtpServerResponse
 * holds the boolean by pointer, and the stub copies it to the caller. */
int vekr__isValidNtpServer(xsd__string ipAddress 1, enum xsd__boolean *isValidNtpServer);

struct _vekr__addTrustedIpAddressResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addTrustedIpAddress(xsd__string ipAddress 1, struct _vekr__addTrustedIpAddressResponse *result);

struct _vekr__removeTrustedIpAddressResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeTrustedIpAddress(xsd__string ipAddress 1, struct _vekr__removeTrustedIpAddressResponse *result);

struct _vekr__getAlertmailInfoResponse {
	struct _vekr__alertmailInfo alertmailInfo 1;
};
int vekr__getAlertmailInfo(struct _vekr__getAlertmailInfoResponse *result);

struct _vekr__setAlertmailServerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setAlertmailServer(xsd__string ipAddress 1, struct _vekr__setAlertmailServerResponse *result);

struct _vekr__setAlertmailReceiverResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setAlertmailReceiver(xsd__string emailAddress 1, struct _vekr__setAlertmailReceiverResponse *result);

struct _vekr__setAlertmailDomainResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setAlertmailDomain(xsd__string emailDomain 1, struct _vekr__setAlertmailDomainResponse *result);

struct _vekr__setAlertmailSenderEmailResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setAlertmailSenderEmail(xsd__string emailAddress 1, struct _vekr__setAlertmailSenderEmailResponse *result);

struct _vekr__setAlertmailSenderNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setAlertmailSenderName(xsd__string senderName 1, struct _vekr__setAlertmailSenderNameResponse *result);

struct _vekr__testAlertmailResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__testAlertmail(struct _vekr__testAlertmailResponse *result);

struct _vekr__testSnmpResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__testSnmp(struct _vekr__testSnmpResponse *result);

/* The ping's output has no empty-text default. */
struct _vekr__pingUrlResponse {
	xsd__string pingUrlResult 0;
};
int vekr__pingUrl(xsd__string url 1, xsd__int count 1, xsd__int pingUrlResultMaxSize 1,
	struct _vekr__pingUrlResponse *result);

/* ---- bay IP addressing for IPv6: settings, plain and extended ---- */

struct _vekr__ebipav6DevBay {
	xsd__int bayNumber 1;
	enum xsd__boolean enabled 1;
	xsd__string ipAddress 1;
	xsd__string domain 0;
	xsd__string dns1 0;
	xsd__string dns2 0;
	xsd__string dns3 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ebipav6DevBayArray {
	int __sizebay;
	struct _vekr__ebipav6DevBay *bay;
};

struct _vekr__ebipav6Info {
	struct _vekr__ebipav6DevBayArray deviceBays 0;
	struct _vekr__ebipav6DevBayArray interconnectBays 0;
};

struct _vekr__ebipav6DevBayEx {
	xsd__int bayNumber 1;
	enum xsd__boolean enabled 1;
	xsd__string ipAddress 1;
	xsd__string domain 0;
	xsd__string dns1 0;
	xsd__string dns2 0;
	xsd__string dns3 0;
	xsd__string gateway 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ebipav6DevBayArrayEx {
	int __sizebay;
	struct _vekr__ebipav6DevBayEx *bay;
};

struct _vekr__ebipav6InfoEx {
	struct _vekr__ebipav6DevBayArrayEx deviceBays 0;
	struct _vekr__ebipav6DevBayArrayEx interconnectBays 0;
};

/* ---- bay IP addressing for IPv6: results, one boolean per setting ---- */

struct _vekr__ebipav6DevBayResult {
	xsd__int bayNumber 1;
	enum xsd__boolean ipAddress 1;
	enum xsd__boolean domain 1;
	enum xsd__boolean dns1 1;
	enum xsd__boolean dns2 1;
	enum xsd__boolean dns3 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ebipav6DevBayResArray {
	int __sizebay;
	struct _vekr__ebipav6DevBayResult *bay;
};

struct _vekr__ebipav6OperationResult {
	struct _vekr__ebipav6DevBayResArray deviceBays 0;
	struct _vekr__ebipav6DevBayResArray interconnectBays 0;
};

/* The bay number is a text here and an int in every other bay record. */
struct _vekr__setEbipav6InfDevBayResultEx {
	xsd__string bayNumber 1;
	enum xsd__boolean ipAddress 1;
	enum xsd__boolean domain 1;
	enum xsd__boolean dns1 1;
	enum xsd__boolean dns2 1;
	enum xsd__boolean dns3 1;
	enum xsd__boolean gateway 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__setEbipav6InfDevBayResArrayEx {
	int __sizebay;
	struct _vekr__setEbipav6InfDevBayResultEx *bay;
};

struct _vekr__setEbipav6InfoResultEx {
	struct _vekr__setEbipav6InfDevBayResArrayEx deviceBays 0;
	struct _vekr__setEbipav6InfDevBayResArrayEx interconnectBays 0;
};

/* A record of the schema that no operation carries. */
struct _vekr__ebipav6DevBayResultEx {
	xsd__int bayNumber 1;
	enum xsd__boolean ipAddress 1;
	enum xsd__boolean domain 1;
	enum xsd__boolean dns1 1;
	enum xsd__boolean dns2 1;
	enum xsd__boolean dns3 1;
	enum xsd__boolean gateway 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ebipav6DevBayResArrayEx {
	int __sizebay;
	struct _vekr__ebipav6DevBayResultEx *bay;
};

struct _vekr__ebipav6OperationResultEx {
	struct _vekr__ebipav6DevBayResArrayEx deviceBays 0;
	struct _vekr__ebipav6DevBayResArrayEx interconnectBays 0;
};

/* ---- bay IP addressing for IPv6: operations. The extended two have no
 * client stub (network.nostubs). ---- */

/* The record's own element is "vekr:ebipav6InfoResponse"; the stub reads
 * the answer under "vekr:getEbipav6InfoResponse" (generate.py). */
struct _vekr__ebipav6InfoResponse {
	struct _vekr__ebipav6Info ebipav6Info 1;
};
int vekr__getEbipav6Info(struct _vekr__ebipav6InfoResponse *result);

struct _vekr__setEbipav6InfoResponse {
	struct _vekr__ebipav6OperationResult ebipav6OpRes 1;
};
int vekr__setEbipav6Info(struct _vekr__ebipav6Info *ebipav6Info 1, struct _vekr__setEbipav6InfoResponse *result);

struct _vekr__ebipav6InfoExResponse {
	struct _vekr__ebipav6InfoEx ebipav6InfoEx 1;
};
int vekr__getEbipav6InfoEx(struct _vekr__ebipav6InfoExResponse *result);

/* "vekr:ebipav6InfoEx" carries the extended result in this answer. */
struct _vekr__setEbipav6InfoExResponse {
	struct _vekr__setEbipav6InfoResultEx ebipav6InfoEx 1;
};
int vekr__setEbipav6InfoEx(struct _vekr__ebipav6InfoEx *ebipav6InfoEx 1,
	struct _vekr__setEbipav6InfoExResponse *result);

/* The count's name is on the wire, in the annotation "-size". */
struct _vekr__getEbipav6AddressListResponse {
	int __size;
	xsd__string *ipAddress;
};
int vekr__getEbipav6AddressList(xsd__string beginAddress 0, struct _vekr__bayArray bayArray 1,
	struct _vekr__getEbipav6AddressListResponse *result);

/* ---- bay IP addressing for IPv4: records. "svb" members hold the device
 * bays' half, "swm" members the interconnect bays' half. ---- */

struct _vekr__ebipaInfo {
	xsd__string svbIpAddress 1;
	xsd__string svbNetmask 1;
	xsd__string svbGateway 1;
	xsd__string svbDomain 1;
	struct _vekr__ipAddressArray svbDns 1;
	struct _vekr__ipAddressArray svbNtpServer 1;
	xsd__string swmIpAddress 1;
	xsd__string swmNetmask 1;
	xsd__string swmGateway 1;
	xsd__string swmDomain 1;
	struct _vekr__ipAddressArray swmDns 1;
	struct _vekr__ipAddressArray swmNtpServer 1;
	enum xsd__boolean isConfiguredSvb 1;
	enum xsd__boolean isConfiguredSwm 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ebipaBay {
	xsd__int bayNumber 1;
	enum xsd__boolean enabled 1;
	xsd__string ipAddress 1;
};

struct _vekr__ebipaBayArray {
	int __sizebay;
	struct _vekr__ebipaBay *bay;
};

struct _vekr__ebipaInfoEx {
	struct _vekr__ebipaInfo info 1;
	struct _vekr__ebipaBayArray deviceBays 1;
	struct _vekr__ebipaBayArray interconnectBays 1;
};

struct _vekr__ebipaDevBay {
	xsd__int bayNumber 1;
	enum xsd__boolean enabled 1;
	xsd__string ipAddress 1;
	xsd__string netmask 1;
	xsd__string gateway 0;
	xsd__string domain 0;
	xsd__string dns1 0;
	xsd__string dns2 0;
	xsd__string dns3 0;
	xsd__string ntp1 0;
	xsd__string ntp2 0;
};

struct _vekr__ebipaDevBayArray {
	int __sizebay;
	struct _vekr__ebipaDevBay *bay;
};

struct _vekr__ebipaDevInfo {
	struct _vekr__ebipaDevBayArray deviceBays 0;
	struct _vekr__ebipaDevBayArray interconnectBays 0;
};

struct _vekr__ebipaConfig {
	xsd__string netmask 1;
	xsd__string gateway 1;
	xsd__string domain 0;
	xsd__string dns1 0;
	xsd__string dns2 0;
	xsd__string dns3 0;
	xsd__string ntp1 0;
	xsd__string ntp2 0;
	struct _vekr__ebipaBayArray bays 1;
};

/* One boolean per setting; the bay number is a text. */
struct _vekr__configureEbipaDevBay {
	xsd__string bayNumber 0;
	enum xsd__boolean ipAddress 1;
	enum xsd__boolean netmask 1;
	enum xsd__boolean missingNetmask 1;
	enum xsd__boolean gateway 1;
	enum xsd__boolean domain 1;
	enum xsd__boolean dns1 1;
	enum xsd__boolean dns2 1;
	enum xsd__boolean dns3 1;
	enum xsd__boolean ntp1 1;
	enum xsd__boolean ntp2 1;
};

/* ---- bay IP addressing for IPv4: operations. "vekr:ebipaInfo" carries
 * a different record in each of the three get answers. ---- */

struct _vekr__getEbipaInfoResponse {
	struct _vekr__ebipaInfo ebipaInfo 1;
};
int vekr__getEbipaInfo(struct _vekr__getEbipaInfoResponse *result);

struct _vekr__getEbipaInfoExResponse {
	struct _vekr__ebipaInfoEx ebipaInfo 1;
};
int vekr__getEbipaInfoEx(struct _vekr__getEbipaInfoExResponse *result);

struct _vekr__getEbipaDevInfoResponse {
	struct _vekr__ebipaDevInfo ebipaInfo 1;
};
int vekr__getEbipaDevInfo(struct _vekr__getEbipaDevInfoResponse *result);

struct _vekr__setEbipaIpAddressResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEbipaIpAddress(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__setEbipaIpAddressResponse *result);

struct _vekr__setEbipaNetmaskResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEbipaNetmask(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__setEbipaNetmaskResponse *result);

struct _vekr__setEbipaGatewayResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEbipaGateway(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__setEbipaGatewayResponse *result);

struct _vekr__setEbipaDomainResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEbipaDomain(enum _vekr__bayType ebipaDevice 1, xsd__string domain 1,
	struct _vekr__setEbipaDomainResponse *result);

struct _vekr__addEbipaDnsServerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addEbipaDnsServer(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__addEbipaDnsServerResponse *result);

struct _vekr__removeEbipaDnsServerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeEbipaDnsServer(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__removeEbipaDnsServerResponse *result);

struct _vekr__addEbipaNtpServerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addEbipaNtpServer(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__addEbipaNtpServerResponse *result);

struct _vekr__removeEbipaNtpServerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeEbipaNtpServer(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress 1,
	struct _vekr__removeEbipaNtpServerResponse *result);

struct _vekr__setEbipaNtpServersResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEbipaNtpServers(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress1 1, xsd__string ipAddress2 1,
	struct _vekr__setEbipaNtpServersResponse *result);

struct _vekr__setEbipaDnsServersResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEbipaDnsServers(enum _vekr__bayType ebipaDevice 1, xsd__string ipAddress1 1, xsd__string ipAddress2 1,
	xsd__string ipAddress3 1, struct _vekr__setEbipaDnsServersResponse *result);

struct _vekr__configureEbipaResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__configureEbipa(enum _vekr__bayType ebipaDevice 1, struct _vekr__ebipaConfig *config 1,
	struct _vekr__configureEbipaResponse *result);

struct _vekr__configureEbipaExResponse {
	xsd__string returnCodeOk 0 = "";
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
int vekr__configureEbipaEx(enum _vekr__bayType ebipaDevice 1, struct _vekr__ebipaConfig *config 1,
	struct _vekr__configureEbipaExResponse *result);

/* The device-bay count's name is on the wire, in the annotation "-sizeSvb". */
struct _vekr__configureEbipaDevResponse {
	int __sizeSvb;
	struct _vekr__configureEbipaDevBay *deviceBay;
	int __sizeSwm;
	struct _vekr__configureEbipaDevBay *interconnectBay;
};
int vekr__configureEbipaDev(struct _vekr__ebipaDevInfo ebipaInfo 1, struct _vekr__configureEbipaDevResponse *result);

struct _vekr__getEbipaAddressListResponse {
	int __size;
	xsd__string *ipAddress;
};
int vekr__getEbipaAddressList(xsd__string beginAddress 0, xsd__string netmask 0, struct _vekr__bayArray bayArray 1,
	struct _vekr__getEbipaAddressListResponse *result);

/* ---- VLAN ---- */

struct _vekr__vlanCfg {
	xsd__unsignedShort vlanId 1;
	xsd__string vlanName 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__vlanCfgArray {
	int __sizecfg;
	struct _vekr__vlanCfg *cfg;
};

/* The three attributes are held after portVlanId and stand in the start
 * tag; a null deviceType is left out. */
struct _vekr__vlanPort {
	xsd__unsignedShort portVlanId 1;
	@int portNumber 0;
	@int bayNumber 0;
	@char *deviceType 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__vlanPortArray {
	int __sizeport;
	struct _vekr__vlanPort *port;
};

struct _vekr__vlanInfo {
	xsd__byte vlanVersion 0;
	xsd__byte vlanEnable 1;
	xsd__byte vlanChanged 0;
	struct _vekr__vlanCfgArray cfgArray 1;
	struct _vekr__vlanPortArray portArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getVlanInfoResponse {
	struct _vekr__vlanInfo vlanInfo 1;
};
int vekr__getVlanInfo(struct _vekr__getVlanInfoResponse *result);

struct _vekr__setVlanInfoResponse {
	struct _vekr__vlanInfo vlanInfo 1;
};
int vekr__setVlanInfo(struct _vekr__vlanInfo vlanInfo 1, struct _vekr__setVlanInfoResponse *result);

/* A VLAN id is an int in these requests, an unsignedShort in the records. */
struct _vekr__addVlanResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addVlan(xsd__int vlanId 1, xsd__string vlanName 0, struct _vekr__addVlanResponse *result);

struct _vekr__editVlanResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__editVlan(xsd__int vlanId 1, xsd__string vlanName 0, struct _vekr__editVlanResponse *result);

struct _vekr__removeVlanResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeVlan(xsd__int vlanId 1, struct _vekr__removeVlanResponse *result);

struct _vekr__saveConfigResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__saveConfig(struct _vekr__saveConfigResponse *result);

struct _vekr__revertVlanResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__revertVlan(xsd__int delay 1, struct _vekr__revertVlanResponse *result);
