/* The blade theme: information, status, power and inventory; the blade's
 * management processor; boot order; mezzanine cards and port maps; CLP
 * strings; CNA and mezzanine FRU data; signatures and EFI state.
 *
 * Declarations follow the order of blades.numbers, each response right
 * before its operation. The wire names that look irregular are the
 * interface's own: one record under two element names (ipls and
 * bladeIplArray, bladeMpCredentials and mpCredentials), one element name
 * for different types in different records (status, type, uid, guid,
 * bayNumber as byte and as int), hyphenated names (cna_info is
 * "vekr:cna-info"), and two records named like the requests of the
 * operations that answer them (_vekr__getBladeCNAInfo). The two processor
 * log operations answer with the shared "vekr:getSyslogResponse" and are
 * declared with the other log operations. */

/* ---- information and status ---- */

struct _vekr__bladeCpuInfo {
	xsd__string cpuType 0;
	xsd__int cpuSpeed 1;
};

struct _vekr__bladeCpuInfoArray {
	int __sizebladeCpuInfo;
	struct _vekr__bladeCpuInfo *bladeCpuInfo;
};

struct _vekr__bladeNicInfo {
	xsd__string port 1;
	xsd__string macAddress 1;
};

struct _vekr__bladeNicInfoArray {
	int __sizebladeNicInfo;
	struct _vekr__bladeNicInfo *bladeNicInfo;
};

/* numberOfCpus and numberOfNics travel as sent; nothing ties them to the
 * item counts of cpus and nics. */
struct _vekr__bladeInfo {
	xsd__byte bayNumber 1;
	enum _vekr__presence presence 1;
	enum _vekr__bladeType bladeType 1;
	xsd__byte width 1;
	xsd__byte height 1;
	xsd__string name 1;
	xsd__string manufacturer 1;
	xsd__string partNumber 1;
	xsd__string sparePartNumber 1;
	xsd__string serialNumber 1;
	xsd__string serverName 1;
	xsd__string uuid 1;
	xsd__string pomselOsName 1;
	xsd__string assetTag 1;
	xsd__string romVersion 1;
	xsd__byte numberOfCpus 1;
	struct _vekr__bladeCpuInfoArray cpus 1;
	xsd__int memory 1;
	xsd__byte numberOfNics 1;
	struct _vekr__bladeNicInfoArray nics 0;
	xsd__short mmHeight 1;
	xsd__short mmWidth 1;
	xsd__short mmDepth 1;
	xsd__int deviceId 1;
	xsd__int productId 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeInfoArray {
	int __sizebladeInfo;
	struct _vekr__bladeInfo *bladeInfo;
};

/* "vekr:uid" is the UID state here and the UID command in setBladeUid. */
struct _vekr__bladeStatus {
	xsd__byte bayNumber 1;
	enum _vekr__presence presence 1;
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__sensorStatus thermal 1;
	enum _vekr__power powered 1;
	enum _vekr__powerState powerState 1;
	enum _vekr__shutdown shutdown 1;
	enum _vekr__uidStatus uid 1;
	xsd__int powerConsumed 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeStatusArray {
	int __sizebladeStatus;
	struct _vekr__bladeStatus *bladeStatus;
};

/* ---- inventory: the items carry their values as attributes ---- */

struct _vekr__bladeCpuInfoEx {
	@int slot 1;
	@int manufacturer 1;
	@int family 1;
	@int cores 1;
	@int speedMHz 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeCpuInfoExArray {
	enum _vekr__bladeType bladeType 1;
	xsd__int architecture 1;
	int __sizebladeCpuInfoEx;
	struct _vekr__bladeCpuInfoEx *bladeCpuInfoEx;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* A memory module's slot is a text, a processor's a number. */
struct _vekr__bladeDimmInfo {
	@char *slot 1;
	@int sizeMb 1;
	@int speedMHz 0;
};

struct _vekr__bladeDimmInfoArray {
	int __sizebladeDimmInfo;
	struct _vekr__bladeDimmInfo *bladeDimmInfo;
};

/* ---- information, status, power and inventory operations ---- */

struct _vekr__getBladeInfoResponse {
	struct _vekr__bladeInfo bladeInfo 1;
};
int vekr__getBladeInfo(xsd__int bayNumber 1, struct _vekr__getBladeInfoResponse *result);

struct _vekr__getBladeInfoArrayResponse {
	struct _vekr__bladeInfoArray bladeInfoArray 1;
};
int vekr__getBladeInfoArray(struct _vekr__bayArray bayArray 1, struct _vekr__getBladeInfoArrayResponse *result);

struct _vekr__getBladeStatusResponse {
	struct _vekr__bladeStatus bladeStatus 1;
};
int vekr__getBladeStatus(xsd__int bayNumber 1, struct _vekr__getBladeStatusResponse *result);

struct _vekr__getBladeStatusArrayResponse {
	struct _vekr__bladeStatusArray bladeStatusArray 1;
};
int vekr__getBladeStatusArray(struct _vekr__bayArray bayArray 1, struct _vekr__getBladeStatusArrayResponse *result);

struct _vekr__setBladePowerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladePower(xsd__int bayNumber 1, enum _vekr__powerControl power 1,
	struct _vekr__setBladePowerResponse *result);

struct _vekr__setBladeUidResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeUid(xsd__int bayNumber 1, enum _vekr__uidControl uid 1, struct _vekr__setBladeUidResponse *result);

struct _vekr__bladeCrashNmiResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__bladeCrashNmi(xsd__int bayNumber 1, struct _vekr__bladeCrashNmiResponse *result);

/* The efficiency mode is typed by the power-state enumeration. */
struct _vekr__getBladePowerEfficiencyModeResponse {
	enum _vekr__powerState efficiencyMode 1;
};
int vekr__getBladePowerEfficiencyMode(xsd__int bayNumber 1, struct _vekr__getBladePowerEfficiencyModeResponse *result);

struct _vekr__setBladePowerEfficiencyModeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladePowerEfficiencyMode(xsd__int bayNumber 1, enum _vekr__powerState efficiencyMode 1,
	struct _vekr__setBladePowerEfficiencyModeResponse *result);

struct _vekr__getBladeCpuInfoExArrayResponse {
	struct _vekr__bladeCpuInfoExArray bladeCpuInfoExArray 1;
};
int vekr__getBladeCpuInfoExArray(xsd__int bayNumber 1, struct _vekr__getBladeCpuInfoExArrayResponse *result);

struct _vekr__getBladeDimmInfoArrayResponse {
	struct _vekr__bladeDimmInfoArray bladeDimmInfoArray 1;
};
int vekr__getBladeDimmInfoArray(xsd__int bayNumber 1, struct _vekr__getBladeDimmInfoArrayResponse *result);

/* ---- management processor ---- */

struct _vekr__bladeMpInfo {
	xsd__byte bayNumber 1;
	xsd__string ipAddress 1;
	xsd__string macAddress 1;
	xsd__string dnsName 1;
	xsd__string modelName 1;
	xsd__string fwVersion 1;
	xsd__string remoteConsoleUrl 1;
	xsd__string webUrl 1;
	xsd__string ircUrl 1;
	xsd__string loginUrl 1;
	xsd__string ircFullUrl 1;
	xsd__string remoteSerialUrl 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* evValue is base64 text carried as it stands; evLength counts the decoded
 * bytes and is not checked against it. */
struct _vekr__bladeMpEv {
	xsd__string evName 1;
	xsd__int evLength 1;
	xsd__base64Binary evValue 0;
};

/* The password travels in clear text (the interface has no other form);
 * the traffic log masks "vekr:password". */
struct _vekr__bladeMpCredentials {
	xsd__string username 1;
	xsd__string password 1;
};

/* ---- management-processor operations ---- */

struct _vekr__getBladeMpInfoResponse {
	struct _vekr__bladeMpInfo bladeMpInfo 1;
};
int vekr__getBladeMpInfo(xsd__int bayNumber 1, struct _vekr__getBladeMpInfoResponse *result);

struct _vekr__getBladeMpEvResponse {
	struct _vekr__bladeMpEv bladeMpEv 1;
};
int vekr__getBladeMpEv(xsd__int bayNumber 1, xsd__string evName 1, struct _vekr__getBladeMpEvResponse *result);

struct _vekr__setBladeMpEvResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeMpEv(xsd__int bayNumber 1, struct _vekr__bladeMpEv bladeMpEv 1,
	struct _vekr__setBladeMpEvResponse *result);

/* The script's answer has no empty-text default. */
struct _vekr__submitMpXvclResponse {
	xsd__string xvclResponse 0;
};
int vekr__submitMpXvcl(struct _vekr__bayArray bayArray 1, xsd__string requestXvcl 1, xsd__int maxResponseSize 1,
	struct _vekr__submitMpXvclResponse *result);

struct _vekr__addBladeMpUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addBladeMpUser(xsd__int bayNumber 1, xsd__string username 1, xsd__string fullname 1,
	xsd__string password 1, enum xsd__boolean adminPriv 1, enum xsd__boolean remoteConsPriv 1,
	enum xsd__boolean resetServerPriv 1, enum xsd__boolean virtMediaPriv 1, enum xsd__boolean configMavoPriv 1,
	struct _vekr__addBladeMpUserResponse *result);

struct _vekr__getBladeMpCredentialsResponse {
	struct _vekr__bladeMpCredentials bladeMpCredentials 1;
};
int vekr__getBladeMpCredentials(xsd__int bayNumber 1, struct _vekr__getBladeMpCredentialsResponse *result);

struct _vekr__removeBladeMpCredentialsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeBladeMpCredentials(xsd__int bayNumber 1, struct _vekr__bladeMpCredentials mpCredentials 1,
	struct _vekr__removeBladeMpCredentialsResponse *result);

struct _vekr__updateTorvinMpResponse {
	xsd__string returnCodeOk 0 = "";
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
int vekr__updateTorvinMp(struct _vekr__bayArray bayArray 1, xsd__string mavoImageUrl 1, xsd__string crc32 0,
	struct _vekr__updateTorvinMpResponse *result);

/* ---- boot order and one-time boot ---- */

struct _vekr__bladeIpl {
	enum _vekr__iplDevice iplDevice 1;
	xsd__byte bootPriority 1;
};

/* Items are "vekr:ipl"; the record is "vekr:ipls" inside the boot settings
 * and "vekr:bladeIplArray" in the set request. */
struct _vekr__bladeIplArray {
	int __sizeipl;
	struct _vekr__bladeIpl *ipl;
};

struct _vekr__bladeBootInfo {
	xsd__byte numberOfIpls 1;
	struct _vekr__bladeIplArray ipls 1;
	xsd__byte lastIplDeviceBooted 1;
	enum _vekr__oneTimeBootDevice oneTimeBootDevice 1;
	enum _vekr__oneTimeBootAgent oneTimeBootAgent 1;
	enum xsd__boolean oneTimeBypassF1F2Messages 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getBladeBootInfoResponse {
	struct _vekr__bladeBootInfo bladeBootInfo 1;
};
int vekr__getBladeBootInfo(xsd__int bayNumber 1, struct _vekr__getBladeBootInfoResponse *result);

struct _vekr__setBladeIplBootPriorityResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeIplBootPriority(xsd__int bayNumber 1, struct _vekr__bladeIplArray bladeIplArray 1,
	struct _vekr__setBladeIplBootPriorityResponse *result);

struct _vekr__setBladeOneTimeBootResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeOneTimeBoot(xsd__int bayNumber 1, enum _vekr__oneTimeBootDevice oneTimeBootDevice 1,
	enum _vekr__oneTimeBootAgent oneTimeBootAgent 1, enum xsd__boolean oneTimeBypassF1F2Messages 1,
	struct _vekr__setBladeOneTimeBootResponse *result);

/* ---- port map: "vekr:status" and "vekr:type" name different
 * enumerations in different records ---- */

struct _vekr__bladeMezzSlotPort {
	xsd__byte slotNumber 1;
	xsd__byte interconnectTrayBayNumber 1;
	xsd__byte interconnectTrayPortNumber 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeMezzSlotInfo {
	enum _vekr__bladeMezzSlotType type 1;
	int __sizeslot;
	struct _vekr__bladeMezzSlotPort *slot;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeMezzDevPort {
	xsd__byte portNumber 1;
	xsd__string wwpn 1;
	enum _vekr__fabricType fabric 1;
	enum _vekr__fabricStatus status 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeMezzDevInfo {
	xsd__string name 0;
	enum _vekr__bladeMezzDevType type 1;
	enum _vekr__bladeMezzDevStatus status 1;
	int __sizeport;
	struct _vekr__bladeMezzDevPort *port;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* mezzSlots and mezzDevices are single records despite their names. */
struct _vekr__bladeMezzInfo {
	xsd__byte mezzNumber 1;
	struct _vekr__bladeMezzSlotInfo mezzSlots 1;
	struct _vekr__bladeMezzDevInfo mezzDevices 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladePortMap {
	xsd__byte bladeBayNumber 1;
	enum _vekr__portMapStatus status 1;
	enum _vekr__bladeSizeType bladeSizeType 1;
	xsd__byte numberOfMezzes 1;
	int __sizemezz;
	struct _vekr__bladeMezzInfo *mezz;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladePortMapArray {
	int __sizebladePortMap;
	struct _vekr__bladePortMap *bladePortMap;
};

/* ---- extended mezzanine records: numbers as int, no enumerations ---- */

/* The item "vekr:guid" holds an inner string "vekr:guid". */
struct _vekr__mezzGuid {
	xsd__string type 0;
	xsd__string physicalFunction 0;
	xsd__string guid 0;
};

struct _vekr__mezzPortInfoEx {
	xsd__int portNumber 1;
	int __sizeguid;
	struct _vekr__mezzGuid *guid;
};

struct _vekr__mezzInfoEx {
	xsd__int mezzNumber 1;
	int __sizeport;
	struct _vekr__mezzPortInfoEx *port;
};

struct _vekr__bladeMezzInfoEx {
	xsd__int bayNumber 1;
	int __sizemezzInfo;
	struct _vekr__mezzInfoEx *mezzInfo;
};

struct _vekr__bladeMezzInfoExArray {
	int __sizebladeMezzInfoEx;
	struct _vekr__bladeMezzInfoEx *bladeMezzInfoEx;
};

struct _vekr__mezzDevInfoEx {
	xsd__int mezzNumber 1;
	xsd__string manufacturer 1;
	xsd__string productName 1;
	xsd__string partNumber 1;
	xsd__string sparePartNumber 1;
	xsd__string serialNumber 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* The capitals are the interface's ("vekr:SymbolicBladeNumber"); other
 * themes spell "vekr:symbolicBladeNumber", and neither reads the other. */
struct _vekr__bladeMezzDevInfoEx {
	xsd__int bayNumber 1;
	xsd__string NormalizedBayNumber 1;
	xsd__string NormalizedSideNumber 1;
	xsd__string SymbolicBladeNumber 1;
	int __sizemezzDevInfoEx;
	struct _vekr__mezzDevInfoEx *mezzDevInfoEx;
};

struct _vekr__bladeMezzDevInfoExArray {
	int __sizebladeMezzDevInfoEx;
	struct _vekr__bladeMezzDevInfoEx *bladeMezzDevInfoEx;
};

/* ---- mezzanine and port-map operations ---- */

struct _vekr__getBladePortMapResponse {
	struct _vekr__bladePortMap bladePortMap 1;
};
int vekr__getBladePortMap(xsd__int bayNumber 1, struct _vekr__getBladePortMapResponse *result);

struct _vekr__getBladePortMapArrayResponse {
	struct _vekr__bladePortMapArray bladePortMapArray 1;
};
int vekr__getBladePortMapArray(struct _vekr__bayArray bayArray 1, struct _vekr__getBladePortMapArrayResponse *result);

struct _vekr__getBladeMezzInfoExResponse {
	struct _vekr__bladeMezzInfoEx bladeMezzInfoEx 1;
};
int vekr__getBladeMezzInfoEx(xsd__int bayNumber 1, struct _vekr__getBladeMezzInfoExResponse *result);

struct _vekr__getBladeMezzInfoExArrayResponse {
	struct _vekr__bladeMezzInfoExArray bladeMezzInfoExArray 1;
};
int vekr__getBladeMezzInfoExArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getBladeMezzInfoExArrayResponse *result);

struct _vekr__getBladeMezzDevInfoExResponse {
	struct _vekr__bladeMezzDevInfoEx bladeMezzDevInfoEx 1;
};
int vekr__getBladeMezzDevInfoEx(xsd__int bayNumber 1, struct _vekr__getBladeMezzDevInfoExResponse *result);

struct _vekr__getBladeMezzDevInfoExArrayResponse {
	struct _vekr__bladeMezzDevInfoExArray bladeMezzDevInfoExArray 1;
};
int vekr__getBladeMezzDevInfoExArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getBladeMezzDevInfoExArrayResponse *result);

/* ---- CLP strings: the reading family (pid and clp, extraData at every
 * level) ---- */

struct _vekr__clpStringInfo {
	xsd__int pid 1;
	xsd__string clp 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__clpStringInfoArray {
	int __sizeclpStringInfo;
	struct _vekr__clpStringInfo *clpStringInfo;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__portClpStrings {
	xsd__int fip 1;
	xsd__int deviceId 1;
	struct _vekr__clpStringInfoArray clpStringInfoArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__portClpStringsArray {
	int __sizeportClpStrings;
	struct _vekr__portClpStrings *portClpStrings;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__mezzClpStrings {
	xsd__int mezzNumber 1;
	struct _vekr__portClpStringsArray portClpStringsArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__mezzClpStringsArray {
	int __sizemezzClpStrings;
	struct _vekr__mezzClpStrings *mezzClpStrings;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeClpStrings {
	struct _vekr__mezzClpStringsArray mezzClpStringsArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- CLP strings: the writing family (number and value, no
 * extraData) ---- */

struct _vekr__bladeClpString {
	xsd__int bladeClpStringNumber 1;
	xsd__string bladeClpStringValue 1;
};

struct _vekr__bladeClpStringArray {
	int __sizebladeClpString;
	struct _vekr__bladeClpString *bladeClpString;
};

/* One port entry, despite the name. */
struct _vekr__bladeClpPortStringArray {
	xsd__int portNumber 1;
	int __sizeguid;
	xsd__string *guid;
	int __sizebladeClpString;
	struct _vekr__bladeClpString *bladeClpString;
};

/* The port entries of one card, despite the name. */
struct _vekr__bladeClpMezzStringArray {
	int __sizebladeClpPortStrings;
	struct _vekr__bladeClpPortStringArray *bladeClpPortStrings;
};

/* ---- CLP status: the list items carry the names that end in Array ---- */

struct _vekr__portClpStatus {
	xsd__int portNumber 1;
	xsd__int error 1;
	xsd__int pid 1;
	xsd__string clp 1;
};

struct _vekr__mezzClpStatus {
	xsd__int mezzNumber 1;
	int __sizeportClpStatusArray;
	struct _vekr__portClpStatus *portClpStatusArray;
};

struct _vekr__bladeClpStatus {
	int __sizemezzClpStatusArray;
	struct _vekr__mezzClpStatus *mezzClpStatusArray;
};

/* ---- port maps with CLP information: the plain records' element names,
 * two more members in each device port ---- */

struct _vekr__bladeMezzDevPortWithClpInfo {
	xsd__byte portNumber 1;
	xsd__string wwpn 1;
	enum _vekr__fabricType fabric 1;
	enum _vekr__fabricStatus status 1;
	xsd__byte portClpCapability 1;
	xsd__string portClpTargetName 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeMezzDevInfoWithClpInfo {
	xsd__string name 0;
	enum _vekr__bladeMezzDevType type 1;
	enum _vekr__bladeMezzDevStatus status 1;
	int __sizeport;
	struct _vekr__bladeMezzDevPortWithClpInfo *port;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeMezzInfoWithClpInfo {
	xsd__byte mezzNumber 1;
	struct _vekr__bladeMezzSlotInfo mezzSlots 1;
	struct _vekr__bladeMezzDevInfoWithClpInfo mezzDevices 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladePortMapWithClpInfo {
	xsd__byte bladeBayNumber 1;
	enum _vekr__portMapStatus status 1;
	enum _vekr__bladeSizeType bladeSizeType 1;
	xsd__byte numberOfMezzes 1;
	int __sizemezz;
	struct _vekr__bladeMezzInfoWithClpInfo *mezz;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladePortMapWithClpInfoArray {
	int __sizebladePortMap;
	struct _vekr__bladePortMapWithClpInfo *bladePortMap;
};

/* ---- CLP operations ---- */

/* The card is "vekr:mezz" here and "vekr:mezzNumber" in the set request. */
struct _vekr__getBladeClpStringsResponse {
	struct _vekr__bladeClpStrings bladeClpStrings 1;
};
int vekr__getBladeClpStrings(xsd__int bayNumber 1, xsd__int mezz 1, struct _vekr__getBladeClpStringsResponse *result);

struct _vekr__getBladeClpStatusResponse {
	struct _vekr__bladeClpStatus bladeClpStatus 1;
};
int vekr__getBladeClpStatus(xsd__int bayNumber 1, struct _vekr__getBladeClpStatusResponse *result);

struct _vekr__setBladeMezzClpStringsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeMezzClpStrings(xsd__int bayNumber 1, xsd__int mezzNumber 1,
	struct _vekr__bladeClpMezzStringArray bladeMezzClpStrings 1, struct _vekr__setBladeMezzClpStringsResponse *result);

struct _vekr__setSkarnClpStringsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSkarnClpStrings(xsd__int bayNumber 1, struct _vekr__bladeClpStringArray strings 1,
	struct _vekr__setSkarnClpStringsResponse *result);

/* Same member names as the plain port-map responses; only the response
 * elements tell them apart. */
struct _vekr__getBladePortMapWithClpInfoResponse {
	struct _vekr__bladePortMapWithClpInfo bladePortMap 1;
};
int vekr__getBladePortMapWithClpInfo(xsd__int bayNumber 1, struct _vekr__getBladePortMapWithClpInfoResponse *result);

struct _vekr__getBladePortMapWithClpInfoArrayResponse {
	struct _vekr__bladePortMapWithClpInfoArray bladePortMapArray 1;
};
int vekr__getBladePortMapWithClpInfoArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getBladePortMapWithClpInfoArrayResponse *result);

/* ---- signatures and EFI state ---- */

struct _vekr__bladeSignatures {
	xsd__int krelStored 1;
	xsd__int bladeStored 1;
	xsd__int calculated 1;
	xsd__int personalityChecksum 1;
};

struct _vekr__getBladeSignaturesResponse {
	struct _vekr__bladeSignatures bladeSignatures 1;
};
int vekr__getBladeSignatures(xsd__int bayNumber 1, struct _vekr__getBladeSignaturesResponse *result);

struct _vekr__setBladeSignatureResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeSignature(xsd__int bayNumber 1, struct _vekr__setBladeSignatureResponse *result);

struct _vekr__setBladeSignatureHoldResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeSignatureHold(xsd__int bayNumber 1, struct _vekr__setBladeSignatureHoldResponse *result);

struct _vekr__clearBladeSignatureResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__clearBladeSignature(xsd__int bayNumber 1, struct _vekr__clearBladeSignatureResponse *result);

/* blockData is base64 text carried as it stands. */
struct _vekr__getBladeEfiStateInfoResponse {
	xsd__base64Binary blockData 0;
};
int vekr__getBladeEfiStateInfo(xsd__int bayNumber 1, struct _vekr__getBladeEfiStateInfoResponse *result);

struct _vekr__setBladeEfiStateInfoResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeEfiStateInfo(xsd__int bayNumber 1, xsd__base64Binary blockData 0,
	struct _vekr__setBladeEfiStateInfoResponse *result);

struct _vekr__setBladeEfiStateInfoRxEndResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setBladeEfiStateInfoRxEnd(xsd__int bayNumber 1, xsd__unsignedInt uniqueId 1,
	struct _vekr__setBladeEfiStateInfoRxEndResponse *result);

/* ---- CNA and mezzanine FRU data, last in the theme's block. The two
 * records share their element names with the requests; the whole-schema
 * reader takes the request for such a name (it has the higher number). ---- */

/* b64_info is base64 text carried as it stands. */
struct _vekr__bladeCNAPort {
	xsd__int portNum 1;
	xsd__base64Binary b64_info 1;
};

struct _vekr__bladeCNAMezz {
	xsd__int mezzNum 1;
	xsd__int portCount 1;
	xsd__int fruSize 1;
	int __sizebladeCNAPort;
	struct _vekr__bladeCNAPort *bladeCNAPort;
};

struct _vekr__getBladeCNAInfo {
	xsd__int mezzCount 1;
	int __sizebladeCNAMezz;
	struct _vekr__bladeCNAMezz *bladeCNAMezz;
};

struct _vekr__bladeMezzFruSize {
	xsd__int mezzNum 1;
	xsd__int fruSize 1;
};

struct _vekr__getBladeMezzFruSize {
	xsd__int mezzCount 1;
	int __sizebladeMezzFruSize;
	struct _vekr__bladeMezzFruSize *bladeMezzFruSize;
};

struct _vekr__getBladeCNAInfoResponse {
	struct _vekr__getBladeCNAInfo cna_info 1;
};
int vekr__getBladeCNAInfo(xsd__int bayNumber 1, struct _vekr__getBladeCNAInfoResponse *result);

struct _vekr__getBladeMezzFruSizeResponse {
	struct _vekr__getBladeMezzFruSize fruSize_info 1;
};
int vekr__getBladeMezzFruSize(xsd__int bayNumber 1, struct _vekr__getBladeMezzFruSizeResponse *result);
