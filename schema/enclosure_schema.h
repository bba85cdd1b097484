/* The enclosure and module theme: the URL and time-zone lists; rack
 * topology and enclosure links; enclosure records and operations; the
 * management modules, their operations and their interconnect-manager
 * mode; the front display; configuration script, wizard, factory defaults,
 * PDU type and script variables.
 *
 * Declarations follow the order of enclosure.numbers, each response right
 * before its operation. The wire names that look irregular are the
 * interface's own: one record under two element names (krelQnmMode is
 * "vekr:qnmMode" in its response), one element name for different types
 * ("vekr:bays", "vekr:powerdelaySettings", "vekr:enclosure", "vekr:lcdPin",
 * "vekr:uid", bayNumber as byte and as int), hyphenated names
 * (mgmt_cnt is "vekr:mgmt-cnt"), "vekr:solutionsID" beside operations
 * named ...Id, and two pairs of operations that answer with one shared
 * element ("vekr:getSyslogResponse", declared with the core's log
 * operations, and "vekr:setPowerdelaySettingsResponse"). The peer client
 * reads the extraData items of krelInfo, enclosureInfo, encLink2 and
 * encLinkKrel by name: those names are part of the interface. */

/* ---- lists of texts ---- */

struct _vekr__urlArray {
	int __sizeurl;
	xsd__string *url;
};

struct _vekr__timeZoneArray {
	int __sizetimeZone;
	xsd__string *timeZone;
};

/* ---- rack topology and enclosure links ---- */

struct _vekr__encLink {
	xsd__byte enclosureNumber 1;
	xsd__string krelName 0;
	xsd__string uuid 0;
	xsd__string rackName 0;
	xsd__string enclosureName 0;
	xsd__string url 1;
	enum xsd__boolean local 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Both topology forms hold their enclosures as "vekr:enclosure" items. */
struct _vekr__encLinkArray {
	int __sizeenclosure;
	struct _vekr__encLink *enclosure;
};

struct _vekr__rackTopology {
	xsd__string ruid 0;
	struct _vekr__encLinkArray enclosures 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* extraData "ipv6Address" carries the module's IPv6 address. */
struct _vekr__encLinkKrel {
	enum xsd__boolean activeKrel 1;
	xsd__byte bayNumber 1;
	xsd__string krelName 1;
	xsd__string ipAddress 1;
	xsd__string macAddress 1;
	xsd__string fwVersion 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__encLinkKrelArray {
	int __sizeencLinkKrel;
	struct _vekr__encLinkKrel *encLinkKrel;
};

/* extraData carries the location by name: "enclosureLocationState",
 * "enclosureUPosition", "enclosureULocation", "enclosureRackIdentifier",
 * "GuiLoginDetail". */
struct _vekr__encLink2 {
	xsd__byte enclosureNumber 1;
	xsd__byte productId 1;
	xsd__byte mfgId 1;
	xsd__string enclosureUuid 1;
	xsd__string enclosureSerialNumber 1;
	xsd__string enclosureName 1;
	xsd__string enclosureProductName 1;
	enum _vekr__opStatus enclosureStatus 1;
	xsd__string enclosureRackIpAddress 1;
	xsd__string enclosureUrl 1;
	xsd__string rackName 1;
	enum xsd__boolean primaryEnclosure 1;
	struct _vekr__encLinkKrelArray encLinkKrelArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__encLinkArray2 {
	int __sizeenclosure;
	struct _vekr__encLink2 *enclosure;
};

struct _vekr__rackTopology2 {
	xsd__string ruid 0;
	struct _vekr__encLinkArray2 enclosures 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- rack operations ---- */

struct _vekr__setRackNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setRackName(xsd__string rackName 1, struct _vekr__setRackNameResponse *result);

/* The rack name read back has no empty-text default. */
struct _vekr__getRackNameResponse {
	xsd__string rackName 0;
};
int vekr__getRackName(struct _vekr__getRackNameResponse *result);

struct _vekr__getRackTopologyResponse {
	struct _vekr__rackTopology rackTopology 1;
};
int vekr__getRackTopology(struct _vekr__getRackTopologyResponse *result);

struct _vekr__getRackTopology2Response {
	struct _vekr__rackTopology2 rackTopology2 1;
};
int vekr__getRackTopology2(struct _vekr__getRackTopology2Response *result);

struct _vekr__getEncLink2Response {
	struct _vekr__encLink2 encLink2 1;
};
int vekr__getEncLink2(struct _vekr__getEncLink2Response *result);

/* ---- enclosure records ---- */

/* dateTime is text passed through unchecked; universalDateTime is a
 * calendar time converted by the runtime. Both travel as xsd:dateTime. */
struct _vekr__enclosureTime {
	xsd__dateTime dateTime 1;
	xsd__string timeZone 1;
	xsd__dateTime_ universalDateTime 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__enclosureStatus {
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__uidStatus uid 1;
	enum _vekr__wizardStatus wizardStatus 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* extraData carries further values by name: "pduProductName",
 * "solutionsID", "enclosureLocationState", "enclosureTagVersion",
 * "enclosureTagLength", "enclosureRackIdentifier",
 * "enclosureRackProductPartNumber", "enclosureRackProductDesc",
 * "enclosureRackUHeight", "enclosureUPosition", "enclosureULocation",
 * "enclosureLocationCRC", "enclosureCuuid". */
struct _vekr__enclosureInfo {
	xsd__string rackName 1;
	xsd__string enclosureName 1;
	xsd__string hwVersion 1;
	xsd__byte bladeBays 0 = 0;
	xsd__byte fanBays 0 = 0;
	xsd__byte powerSupplyBays 0 = 0;
	xsd__byte thermalSensors 0 = 0;
	xsd__byte interconnectTrayBays 0 = 0;
	xsd__byte krelBays 0 = 0;
	xsd__string name 1;
	xsd__string partNumber 1;
	xsd__string serialNumber 1;
	xsd__string uuid 1;
	xsd__string assetTag 1;
	xsd__string manufacturer 1;
	xsd__string chassisSparePartNumber 1;
	xsd__string interposerManufacturer 1;
	xsd__string interposerName 1;
	xsd__string interposerPartNumber 1;
	xsd__string interposerSerialNumber 1;
	xsd__string pduType 1;
	xsd__short mmHeight 1;
	xsd__short mmWidth 1;
	xsd__short mmDepth 1;
	xsd__string pduPartNumber 1;
	xsd__string pduSparePartNumber 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__kvmInfo {
	xsd__int version 1;
	xsd__byte slotNumber 0 = 0;
	enum _vekr__presence presence 1;
	xsd__string name 1;
	xsd__string manufacturer 1;
	xsd__string partNumber 1;
	xsd__string sparePartNumber 1;
	xsd__string serialNumber 1;
};

struct _vekr__powerdelayBay {
	xsd__int bayNumber 1;
	xsd__short delay 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Each item is one "vekr:bays" element. */
struct _vekr__powerdelayBayArray {
	int __sizebays;
	struct _vekr__powerdelayBay *bays;
};

struct _vekr__powerdelaySettings {
	enum xsd__boolean isPowerdelayInProgress 1;
	struct _vekr__powerdelayBayArray interconnects 1;
	struct _vekr__powerdelayBayArray servers 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Here "vekr:bays" is one bay list, not a run of power-delay items. */
struct _vekr__partition {
	xsd__int number 1;
	xsd__string name 1;
	xsd__int enclosureNumber 1;
	xsd__int size 1;
	xsd__int mmpBlade 1;
	struct _vekr__bayArray bays 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__partitionArray {
	int __sizepartition;
	struct _vekr__partition *partition;
};

struct _vekr__domain {
	xsd__int number 1;
	xsd__string name 1;
	xsd__int type 1;
	xsd__int size 1;
	xsd__int monarchBlade 1;
	struct _vekr__bayArray bays 1;
	struct _vekr__partitionArray partitions 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__domainArray {
	int __sizedomain;
	struct _vekr__domain *domain;
};

struct _vekr__domainInfo {
	struct _vekr__domainArray domains 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- enclosure operations ---- */

/* deviceFru is the FRU data as base64 text, not decoded. The request
 * always carries all five inputs; only device is required when read. */
struct _vekr__getDeviceFruResponse {
	xsd__base64Binary deviceFru 0;
};
int vekr__getDeviceFru(enum _vekr__device device 1, xsd__int bayNumber 0, xsd__int address 0, xsd__int offset 0,
	xsd__int length 0, struct _vekr__getDeviceFruResponse *result);

struct _vekr__getEnclosureInfoResponse {
	struct _vekr__enclosureInfo enclosureInfo 1;
};
int vekr__getEnclosureInfo(struct _vekr__getEnclosureInfoResponse *result);

struct _vekr__getEnclosureStatusResponse {
	struct _vekr__enclosureStatus enclosureStatus 1;
};
int vekr__getEnclosureStatus(struct _vekr__getEnclosureStatusResponse *result);

struct _vekr__setEnclosureNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosureName(xsd__string enclosureName 1, struct _vekr__setEnclosureNameResponse *result);

struct _vekr__setEnclosureAssetTagResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosureAssetTag(xsd__string assetTag 1, struct _vekr__setEnclosureAssetTagResponse *result);

/* The time is text, sent as given. */
struct _vekr__setEnclosureTimeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosureTime(xsd__dateTime dateTime 0, struct _vekr__setEnclosureTimeResponse *result);

struct _vekr__setEnclosureTimeZoneResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosureTimeZone(xsd__string timeZone 1, struct _vekr__setEnclosureTimeZoneResponse *result);

struct _vekr__setEnclosureUidResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosureUid(enum _vekr__uidControl uid 1, struct _vekr__setEnclosureUidResponse *result);

struct _vekr__setSolutionsIdResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSolutionsId(xsd__string solutionsID 1, struct _vekr__setSolutionsIdResponse *result);

struct _vekr__setEnclosureUsbModeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosureUsbMode(enum _vekr__usbMode mode 1, struct _vekr__setEnclosureUsbModeResponse *result);

struct _vekr__getEnclosureTimeResponse {
	struct _vekr__enclosureTime enclosureTime 1;
};
int vekr__getEnclosureTime(struct _vekr__getEnclosureTimeResponse *result);

struct _vekr__getSolutionsIdResponse {
	xsd__string solutionsID 0;
};
int vekr__getSolutionsId(struct _vekr__getSolutionsIdResponse *result);

struct _vekr__getTimeZonesResponse {
	struct _vekr__timeZoneArray timeZoneArray 1;
};
int vekr__getTimeZones(struct _vekr__getTimeZonesResponse *result);

struct _vekr__getKvmInfoResponse {
	struct _vekr__kvmInfo kvmInfo 1;
};
int vekr__getKvmInfo(struct _vekr__getKvmInfoResponse *result);

struct _vekr__getPowerdelaySettingsResponse {
	struct _vekr__powerdelaySettings powerdelaySettings 1;
};
int vekr__getPowerdelaySettings(struct _vekr__getPowerdelaySettingsResponse *result);

/* One answer for both setters; their input "vekr:powerdelaySettings" is a
 * bare list of "vekr:bays" items, unlike the record of the same name that
 * getPowerdelaySettings answers with. */
struct _vekr__setPowerdelaySettingsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setPowerdelayInterconnectSettings(struct _vekr__powerdelayBayArray powerdelaySettings 1,
	struct _vekr__setPowerdelaySettingsResponse *result);
int vekr__setPowerdelayServerSettings(struct _vekr__powerdelayBayArray powerdelaySettings 1,
	struct _vekr__setPowerdelaySettingsResponse *result);

struct _vekr__getDomainInfoResponse {
	struct _vekr__domainInfo domainInfo 1;
};
int vekr__getDomainInfo(struct _vekr__getDomainInfoResponse *result);

/* ---- management module records ---- */

/* "vekr:uid" is the light's state here and the command in setKrelUid. */
struct _vekr__krelStatus {
	xsd__byte bayNumber 1;
	xsd__string krelName 1;
	enum _vekr__krelRole krelRole 1;
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__uidStatus uid 1;
	xsd__byte restartCause 1;
	enum xsd__boolean krelRedundancy 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Eight of the nine names hold a hyphen; "vekr:shelftime" has none. */
struct _vekr__krelUpTime {
	xsd__int mgmt_cnt 1;
	xsd__int reboot_cnt 1;
	xsd__int startup_cnt 1;
	xsd__dateTime_ curr_uptime 1;
	xsd__dateTime_ curr_downtime 1;
	xsd__dateTime_ shelftime 1;
	xsd__dateTime_ krel_uptime 1;
	xsd__dateTime_ krel_downtime 1;
	xsd__dateTime_ krel_shelftime 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* extraData carries "BoardVersion", "BoardType", "Build", "BaudRate" and
 * "loaderVersion" by name. */
struct _vekr__krelInfo {
	xsd__byte bayNumber 1;
	enum xsd__boolean youAreHere 1;
	xsd__string name 1;
	xsd__string partNumber 1;
	xsd__string sparePartNumber 1;
	xsd__string serialNumber 1;
	xsd__string uuid 1;
	xsd__string assetTag 1;
	xsd__string manufacturer 1;
	xsd__string hwVersion 1;
	xsd__string fwVersion 1;
	xsd__short mmHeight 1;
	xsd__short mmWidth 1;
	xsd__short mmDepth 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* The fields of the kernel's sysinfo record, the loads spread over three
 * members and mem_unit as "vekr:mem-unit". */
struct _vekr__krelSysInfo {
	xsd__byte bayNumber 1;
	xsd__int uptime 1;
	xsd__unsignedLong loads0 1;
	xsd__unsignedLong loads1 1;
	xsd__unsignedLong loads2 1;
	xsd__unsignedLong totalram 1;
	xsd__unsignedLong freeram 1;
	xsd__unsignedLong sharedram 1;
	xsd__unsignedLong bufferram 1;
	xsd__unsignedLong totalswap 1;
	xsd__unsignedLong freeswap 1;
	xsd__unsignedShort procs 1;
	xsd__unsignedLong totalhigh 1;
	xsd__unsignedLong freehigh 1;
	xsd__unsignedInt mem_unit 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* "vekr:qnmMode" in its response, "vekr:krelQnmMode" as an event payload. */
struct _vekr__krelQnmMode {
	enum xsd__boolean isQnmMode 1;
	xsd__string qnmUrl 1;
	xsd__string qnmDomainId 1;
	xsd__string qnmDomainName 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Travels only as an event payload. */
struct _vekr__qnmMinFwVersionInfo {
	xsd__string qnmMinFwVersion 1;
};

struct _vekr__krelStatusArray {
	int __sizekrelStatus;
	struct _vekr__krelStatus *krelStatus;
};

struct _vekr__krelInfoArray {
	int __sizekrelInfo;
	struct _vekr__krelInfo *krelInfo;
};

/* ---- management module operations ---- */

struct _vekr__clearKrelSyslogResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__clearKrelSyslog(xsd__int bayNumber 1, struct _vekr__clearKrelSyslogResponse *result);

struct _vekr__getKrelInfoResponse {
	struct _vekr__krelInfo krelInfo 1;
};
int vekr__getKrelInfo(xsd__int bayNumber 1, struct _vekr__getKrelInfoResponse *result);

struct _vekr__getKrelInfoArrayResponse {
	struct _vekr__krelInfoArray krelInfoArray 1;
};
int vekr__getKrelInfoArray(struct _vekr__bayArray bayArray 1, struct _vekr__getKrelInfoArrayResponse *result);

struct _vekr__getKrelSysInfoResponse {
	struct _vekr__krelSysInfo krelSysInfo 1;
};
int vekr__getKrelSysInfo(xsd__int bayNumber 1, struct _vekr__getKrelSysInfoResponse *result);

struct _vekr__getKrelStatusResponse {
	struct _vekr__krelStatus krelStatus 1;
};
int vekr__getKrelStatus(xsd__int bayNumber 1, struct _vekr__getKrelStatusResponse *result);

struct _vekr__getKrelStatusArrayResponse {
	struct _vekr__krelStatusArray krelStatusArray 1;
};
int vekr__getKrelStatusArray(struct _vekr__bayArray bayArray 1, struct _vekr__getKrelStatusArrayResponse *result);

struct _vekr__getKrelUpTimeResponse {
	struct _vekr__krelUpTime krelUpTime 1;
};
int vekr__getKrelUpTime(xsd__int bayNumber 1, struct _vekr__getKrelUpTimeResponse *result);

/* getKrelSyslog and getKrelSyslogExtended are declared with the core's
 * log operations (core_syslog.h). */

struct _vekr__getSyslogSettingsResponse {
	struct _vekr__syslogSettings syslogSettings 1;
};
int vekr__getSyslogSettings(struct _vekr__getSyslogSettingsResponse *result);

struct _vekr__setRemoteSyslogEnabledResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setRemoteSyslogEnabled(enum xsd__boolean enabled 1, struct _vekr__setRemoteSyslogEnabledResponse *result);

struct _vekr__setRemoteSyslogServerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setRemoteSyslogServer(xsd__string server 0, struct _vekr__setRemoteSyslogServerResponse *result);

struct _vekr__setRemoteSyslogPortResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setRemoteSyslogPort(xsd__int port 1, struct _vekr__setRemoteSyslogPortResponse *result);

struct _vekr__testRemoteSyslogResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__testRemoteSyslog(struct _vekr__testRemoteSyslogResponse *result);

struct _vekr__resetKrelResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__resetKrel(xsd__int bayNumber 1, xsd__int delay 1, struct _vekr__resetKrelResponse *result);

struct _vekr__setKrelUidResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelUid(xsd__int bayNumber 1, enum _vekr__uidControl uid 1, struct _vekr__setKrelUidResponse *result);

struct _vekr__krelManualFailoverResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__krelManualFailover(struct _vekr__krelManualFailoverResponse *result);

struct _vekr__getKrelIdResponse {
	xsd__byte krelId 1;
};
int vekr__getKrelId(struct _vekr__getKrelIdResponse *result);

struct _vekr__setKrelNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelName(xsd__int bayNumber 1, xsd__string krelName 1, struct _vekr__setKrelNameResponse *result);

struct _vekr__setKrelUserDomainNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelUserDomainName(xsd__int bayNumber 1, xsd__string userDomainName 1,
	struct _vekr__setKrelUserDomainNameResponse *result);

struct _vekr__setKrelOverrideDHCPDomainNameStateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelOverrideDHCPDomainNameState(xsd__int bayNumber 1, enum xsd__boolean enabled 1,
	struct _vekr__setKrelOverrideDHCPDomainNameStateResponse *result);

struct _vekr__setKrelUserDomainNameAndStateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelUserDomainNameAndState(xsd__int bayNumber 1, xsd__string userDomainName 1,
	enum xsd__boolean enabled 1, struct _vekr__setKrelUserDomainNameAndStateResponse *result);

/* ---- interconnect-manager mode ---- */

struct _vekr__setKrelQnmModeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelQnmMode(enum xsd__boolean isQnmMode 1, xsd__string qnmUrl 1, xsd__string qnmDomainId 1,
	xsd__string qnmDomainName 1, struct _vekr__setKrelQnmModeResponse *result);

/* The request holds the list through a pointer, the response by value;
 * both as "vekr:urlList". */
struct _vekr__setQnmIpv6UrlListResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setQnmIpv6UrlList(struct _vekr__urlArray *urlList 1, struct _vekr__setQnmIpv6UrlListResponse *result);

struct _vekr__getQnmIpv6UrlListResponse {
	struct _vekr__urlArray urlList 1;
};
int vekr__getQnmIpv6UrlList(struct _vekr__getQnmIpv6UrlListResponse *result);

struct _vekr__getKrelQnmModeResponse {
	struct _vekr__krelQnmMode qnmMode 1;
};
int vekr__getKrelQnmMode(struct _vekr__getKrelQnmModeResponse *result);

struct _vekr__setQnmKrelMinFwVersionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setQnmKrelMinFwVersion(xsd__string version 1, struct _vekr__setQnmKrelMinFwVersionResponse *result);

struct _vekr__getQnmKrelMinFwVersionResponse {
	xsd__string version 1;
};
int vekr__getQnmKrelMinFwVersion(struct _vekr__getQnmKrelMinFwVersionResponse *result);

struct _vekr__clearKrelQnmModeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__clearKrelQnmMode(struct _vekr__clearKrelQnmModeResponse *result);

/* ---- front display ---- */

/* The button and its state are "vekr:button" and "vekr:buttonState" here,
 * "vekr:lcdButton" and "vekr:lcdButtonState" in pressLcdButton. */
struct _vekr__lcdButtonEvent {
	enum _vekr__lcdButton button 1;
	enum _vekr__lcdButtonState buttonState 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__lcdChatMessage {
	enum _vekr__lcdChatMessageType lcdChatMessageType 1;
	xsd__string screenName 1;
	xsd__string questionText 0;
	xsd__string answerChoiceList 0;
	xsd__string selectedAnswerText 0;
	xsd__string customAnswerText 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__lcdUserNotes {
	xsd__string lcdUserNotesLine1 1;
	xsd__string lcdUserNotesLine2 1;
	xsd__string lcdUserNotesLine3 1;
	xsd__string lcdUserNotesLine4 1;
	xsd__string lcdUserNotesLine5 1;
	xsd__string lcdUserNotesLine6 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* "vekr:lcdPin" says here whether a PIN is set; in setLcdProtectionPin it
 * is the PIN itself. */
struct _vekr__lcdStatus {
	enum _vekr__opStatus status 1;
	enum _vekr__uidStatus display 1;
	enum xsd__boolean lcdPin 1;
	enum xsd__boolean buttonLock 1;
	enum _vekr__lcdSetupHealth lcdSetupHealth 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__lcdInfo {
	xsd__string name 1;
	xsd__string partNumber 1;
	xsd__string manufacturer 1;
	xsd__string fwVersion 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- front display operations ---- */

struct _vekr__resetLcdUserNotesImageResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__resetLcdUserNotesImage(struct _vekr__resetLcdUserNotesImageResponse *result);

struct _vekr__getLcdUserNotesResponse {
	struct _vekr__lcdUserNotes lcdUserNotes 1;
};
int vekr__getLcdUserNotes(struct _vekr__getLcdUserNotesResponse *result);

struct _vekr__setLcdUserNotesResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLcdUserNotes(xsd__string lcdUserNotesLine1 1, xsd__string lcdUserNotesLine2 1,
	xsd__string lcdUserNotesLine3 1, xsd__string lcdUserNotesLine4 1, xsd__string lcdUserNotesLine5 1,
	xsd__string lcdUserNotesLine6 1, struct _vekr__setLcdUserNotesResponse *result);

struct _vekr__resetLcdUserNotesResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__resetLcdUserNotes(struct _vekr__resetLcdUserNotesResponse *result);

struct _vekr__pressLcdButtonResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__pressLcdButton(enum _vekr__lcdButton lcdButton 1, enum _vekr__lcdButtonState lcdButtonState 1,
	struct _vekr__pressLcdButtonResponse *result);

/* The PIN travels in clear text (the interface has no other form); the
 * traffic log masks "vekr:lcdPin". */
struct _vekr__setLcdProtectionPinResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLcdProtectionPin(xsd__string lcdPin 1, struct _vekr__setLcdProtectionPinResponse *result);

struct _vekr__sendLcdMessageResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__sendLcdMessage(xsd__string screenName 1, xsd__string message 1, struct _vekr__sendLcdMessageResponse *result);

struct _vekr__askLcdSimpleQuestionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__askLcdSimpleQuestion(xsd__string screenName 1, xsd__string questionText 1,
	enum _vekr__lcdSimpleQuestions questionType 1, struct _vekr__askLcdSimpleQuestionResponse *result);

struct _vekr__askLcdCustomQuestionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__askLcdCustomQuestion(xsd__string screenName 1, xsd__string questionText 1, xsd__string questionButtonFormat 1,
	xsd__byte customAnswerMaxLen 1, struct _vekr__askLcdCustomQuestionResponse *result);

struct _vekr__withdrawLcdQuestionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__withdrawLcdQuestion(struct _vekr__withdrawLcdQuestionResponse *result);

struct _vekr__getLcdInfoResponse {
	struct _vekr__lcdInfo lcdInfo 1;
};
int vekr__getLcdInfo(struct _vekr__getLcdInfoResponse *result);

struct _vekr__getLcdStatusResponse {
	struct _vekr__lcdStatus lcdStatus 1;
};
int vekr__getLcdStatus(struct _vekr__getLcdStatusResponse *result);

struct _vekr__setLcdButtonLockResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLcdButtonLock(enum xsd__boolean buttonLock 1, struct _vekr__setLcdButtonLockResponse *result);

/* ---- configuration script, factory defaults and wizard ---- */

struct _vekr__downloadConfigScriptResponse {
	xsd__string returnCodeOk 0 = "";
	xsd__string scriptLog 0 = "";
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
int vekr__downloadConfigScript(xsd__string url 1, struct _vekr__downloadConfigScriptResponse *result);

struct _vekr__getConfigScriptResponse {
	xsd__string configScript 1;
};
int vekr__getConfigScript(struct _vekr__getConfigScriptResponse *result);

struct _vekr__restoreFactoryDefaultsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__restoreFactoryDefaults(struct _vekr__restoreFactoryDefaultsResponse *result);

struct _vekr__setWizardCompleteResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setWizardComplete(enum _vekr__wizardStatus wizardStatus 1, struct _vekr__setWizardCompleteResponse *result);

/* ---- PDU type and script variables (the variable operations have no
 * client stub: enclosure.nostubs) ---- */

struct _vekr__vlqSetEnclosurePduTypeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__vlqSetEnclosurePduType(xsd__int enclosurePduType 1, struct _vekr__vlqSetEnclosurePduTypeResponse *result);

struct _vekr__getVariableListResponse {
	int __sizevariableKey;
	xsd__string *variableKey;
};
int vekr__getVariableList(struct _vekr__getVariableListResponse *result);

struct _vekr__getVariableResponse {
	xsd__string variableValue 0;
};
int vekr__getVariable(xsd__string variableKey 0, struct _vekr__getVariableResponse *result);

struct _vekr__setVariableResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setVariable(xsd__string variableKey 0, xsd__string variableValue 0, struct _vekr__setVariableResponse *result);

struct _vekr__downloadVariableResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadVariable(xsd__string variableKey 0, xsd__string variableUrl 0,
	struct _vekr__downloadVariableResponse *result);
