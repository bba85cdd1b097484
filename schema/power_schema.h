/* The power, cooling and interconnect theme: power supplies and the power
 * subsystem; power configuration, caps and reduction; the enclosure's power
 * summaries, samples and their collection; fans, fan zones and thermal
 * sensors; interconnect trays.
 *
 * Declarations follow the order of power.numbers, each response right
 * before its operation unless its number says otherwise. The wire names
 * that look irregular are the interface's own: "vekr:powerCapConfig" holds
 * the cap with its measured range in the response and the plain cap in the
 * set request's "vekr:config"; "vekr:enclosureBladePowerSummary" and
 * "vekr:bladePowerSummary" hold the plain or the extended records by the
 * record that encloses them; "vekr:port" is a port's enabled flag inside
 * "vekr:ports" and a port of a slot inside "vekr:slot"; a power sample
 * carries its values as attributes. */

/* ---- power supplies and the power subsystem ---- */

struct _vekr__powerSupplyStatus {
	xsd__byte bayNumber 1;
	enum _vekr__presence presence 1;
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__opStatus inputStatus 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__powerSupplyStatusArray {
	int __sizepowerSupplyStatus;
	struct _vekr__powerSupplyStatus *powerSupplyStatus;
};

struct _vekr__powerSupplyInfo {
	xsd__byte bayNumber 1;
	enum _vekr__presence presence 1;
	xsd__string modelNumber 1;
	xsd__string sparePartNumber 1;
	xsd__string serialNumber 1;
	xsd__int capacity 1;
	xsd__int actualOutput 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__powerSupplyInfoArray {
	int __sizepowerSupplyInfo;
	struct _vekr__powerSupplyInfo *powerSupplyInfo;
};

struct _vekr__powerSubsystemInfo {
	enum _vekr__powerSystemType subsystemType 1;
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__redundancy redundancy 1;
	enum _vekr__powerRedundancy redundancyMode 1;
	xsd__int capacity 1;
	xsd__int redundantCapacity 1;
	xsd__int outputPower 1;
	xsd__int powerConsumed 1;
	xsd__float inputPowerVa 1;
	xsd__float inputPowerCapacityVa 1;
	xsd__float inputPower 0;
	xsd__float inputPowerCapacity 0;
	xsd__byte goodPowerSupplies 1;
	xsd__byte wantedPowerSupplies 1;
	xsd__byte neededPowerSupplies 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- power configuration, caps and reduction ---- */

struct _vekr__powerConfigInfo {
	xsd__int powerCeiling 1;
	enum _vekr__powerRedundancy redundancyMode 1;
	enum xsd__boolean dynamicPowerSaverEnabled 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* One flag per bay, true when the bay is opted out of the cap. */
struct _vekr__bayOptOutArray {
	int __sizebay;
	enum xsd__boolean *bay;
};

struct _vekr__powerCapConfig {
	xsd__int powerCap 1;
	struct _vekr__bayOptOutArray optOutBayArray 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Travels as "vekr:powerCapConfig" in the get response. */
struct _vekr__powerCapConfigInfo {
	xsd__int enclosureMinWattageMeasured 1;
	xsd__int enclosureMaxWattageMeasured 1;
	xsd__int enclosurePowerCapLowerBound 1;
	xsd__int enclosurePowerCapUpperBound 1;
	enum xsd__boolean enclosureHighLine 1;
	xsd__int enclosureAcPhaseType 1;
	xsd__int enclosureEstimatedVoltage 1;
	xsd__int powerCap 1;
	struct _vekr__bayOptOutArray optOutBayArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__powerCapExtConfig {
	xsd__int startupEDPCCap 1;
	xsd__int startupDeratedCapacity 1;
	xsd__int startupRatedCapacity 1;
	xsd__int activeEDPCCap 1;
	xsd__int activeDeratedCapacity 1;
	xsd__int activeRatedCapacity 1;
	xsd__string activeManagerURL 0;
	xsd__string activeTimeStamp 0;
	struct _vekr__bayOptOutArray optOutBayArray 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Each status code is an item "vekr:codes" of its own. */
struct _vekr__powerCapBladeStatus {
	xsd__int blade 1;
	xsd__string symbolicBladeNumber 0;
	int __sizecodes;
	xsd__int *codes;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Items are "vekr:status". */
struct _vekr__powerCapBladeStatusArray {
	int __sizestatus;
	struct _vekr__powerCapBladeStatus *status;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- power samples, statistics and collection ---- */

/* Every value is an attribute of an element without content; a null time
 * stamp is left out. */
struct _vekr__enclosurePowerRecord {
	@xsd__dateTime timeStamp 1;
	@xsd__unsignedShort averageWattage 1;
	@xsd__unsignedShort minWattage 1;
	@xsd__unsignedShort peakWattage 1;
	@xsd__unsignedShort powerCeiling 1;
	@xsd__unsignedByte ambientTemperature 1;
};

struct _vekr__enclosurePowerStatistics {
	xsd__unsignedShort sampleCount 1;
	xsd__unsignedShort averageWattage 1;
	xsd__unsignedShort minWattage 1;
	xsd__unsignedShort peakWattage 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__enclosurePowerRecords {
	int __sizeenclosurePowerRecord;
	struct _vekr__enclosurePowerRecord *enclosurePowerRecord;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__enclosurePowerData {
	struct _vekr__enclosurePowerStatistics enclosurePowerStatistics 1;
	struct _vekr__enclosurePowerRecords enclosurePowerRecords 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__enclosurePowerCollectionInfo {
	enum _vekr__enclosurePowerCollectionMode enclosurePowerCollectionMode 1;
	xsd__unsignedShort sampleCount 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Declared here, before its operation. */
struct _vekr__powerReductionStatus {
	enum _vekr__powerReductionState powerReductionState 1;
	enum _vekr__powerReductionArmedState powerReductionArmedState 1;
	enum _vekr__powerReductionState powerReductionFiredState 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__setEnclosurePowerCollectionInfoResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setEnclosurePowerCollectionInfo(enum _vekr__enclosurePowerCollectionMode enclosurePowerCollectionMode 1,
	xsd__unsignedShort sampleCount 1, struct _vekr__setEnclosurePowerCollectionInfoResponse *result);

struct _vekr__getEnclosurePowerCollectionInfoResponse {
	struct _vekr__enclosurePowerCollectionInfo enclosurePowerCollectionInfo 1;
};
int vekr__getEnclosurePowerCollectionInfo(struct _vekr__getEnclosurePowerCollectionInfoResponse *result);

struct _vekr__getEnclosurePowerRecordsResponse {
	struct _vekr__enclosurePowerRecords enclosurePowerRecords 1;
};
int vekr__getEnclosurePowerRecords(struct _vekr__getEnclosurePowerRecordsResponse *result);

/* Its operation follows the summary operations. */
struct _vekr__getEnclosurePowerDataResponse {
	struct _vekr__enclosurePowerData enclosurePowerData 1;
};

/* ---- power summaries: widths differ between records of one name ---- */

struct _vekr__enclosureOutputSummary {
	xsd__int powerCapacity 1;
	xsd__int allocatedPower 1;
	xsd__int availablePower 1;
};

struct _vekr__enclosureInputSummary {
	xsd__int presentPower 1;
	xsd__int maxPower 1;
	xsd__int powerCap 1;
	xsd__int powerLimit 1;
};

struct _vekr__enclosureBayOutputSummary {
	xsd__int devicePower 1;
	xsd__int interconnectPower 1;
	xsd__int fanPower 1;
	xsd__int powerAllocated 1;
};

struct _vekr__bladePowerSummary {
	xsd__int bayNumber 1;
	xsd__string symbolicBladeNumber 0;
	xsd__int powerAllocated 1;
	xsd__short presentPower 1;
	xsd__short maxPower 1;
	xsd__short powerCap 1;
	xsd__short presentPowerPercentPowerCap 1;
};

struct _vekr__enclosureBladePowerSummary {
	int __sizebladePowerSummary;
	struct _vekr__bladePowerSummary *bladePowerSummary;
	xsd__int powerAllocated 1;
};

struct _vekr__interconnectPowerSummary {
	xsd__int bayNumber 1;
	xsd__short powerAllocated 1;
};

struct _vekr__enclosureInterconnectPowerSummary {
	int __sizeinterconnectPowerSummary;
	struct _vekr__interconnectPowerSummary *interconnectPowerSummary;
	xsd__short powerAllocated 1;
};

struct _vekr__enclosureFanPowerSummary {
	xsd__short fanCount 1;
	xsd__short fanRule 1;
	xsd__short powerAllocated 1;
	xsd__short presentPower 1;
};

struct _vekr__enclosurePowerSummary {
	struct _vekr__enclosureOutputSummary enclosureOutputSummary 1;
	struct _vekr__enclosureInputSummary enclosureInputSummary 1;
	struct _vekr__enclosureBayOutputSummary enclosureBayOutputSummary 1;
	struct _vekr__enclosureBladePowerSummary enclosureBladePowerSummary 1;
	struct _vekr__enclosureInterconnectPowerSummary enclosureInterconnectPowerSummary 1;
	struct _vekr__enclosureFanPowerSummary enclosureFanPowerSummary 1;
};

/* Items travel as "vekr:bladePowerSummary"; minPowerCap is 16 bits here,
 * 32 in the summary that holds them. */
struct _vekr__bladePowerSummaryExt {
	xsd__int bayNumber 1;
	xsd__string symbolicBladeNumber 0;
	xsd__int powerAllocated 1;
	xsd__short presentPower 1;
	xsd__short maxPower 1;
	xsd__short powerCap 1;
	xsd__short presentPowerPercentPowerCap 1;
	xsd__short minPowerCap 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Travels as "vekr:enclosureBladePowerSummary". */
struct _vekr__enclosureBladePowerSummaryExt {
	int __sizebladePowerSummary;
	struct _vekr__bladePowerSummaryExt *bladePowerSummary;
	xsd__int powerAllocated 1;
	xsd__int minPowerCap 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getEnclosurePowerSummaryResponse {
	struct _vekr__enclosurePowerSummary enclosurePowerSummary 1;
};
int vekr__getEnclosurePowerSummary(struct _vekr__getEnclosurePowerSummaryResponse *result);

struct _vekr__getEnclosureBladePowerSummaryResponse {
	struct _vekr__enclosureBladePowerSummaryExt enclosureBladePowerSummary 1;
};
int vekr__getEnclosureBladePowerSummary(struct _vekr__getEnclosureBladePowerSummaryResponse *result);

int vekr__getEnclosurePowerData(struct _vekr__getEnclosurePowerDataResponse *result);

/* ---- power supply and power subsystem operations ---- */

struct _vekr__getPowerSupplyInfoResponse {
	struct _vekr__powerSupplyInfo powerSupplyInfo 1;
};
int vekr__getPowerSupplyInfo(xsd__int bayNumber 1, struct _vekr__getPowerSupplyInfoResponse *result);

struct _vekr__getPowerSupplyInfoArrayResponse {
	struct _vekr__powerSupplyInfoArray powerSupplyInfoArray 1;
};
int vekr__getPowerSupplyInfoArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getPowerSupplyInfoArrayResponse *result);

struct _vekr__getPowerSupplyStatusResponse {
	struct _vekr__powerSupplyStatus powerSupplyStatus 1;
};
int vekr__getPowerSupplyStatus(xsd__int bayNumber 1, struct _vekr__getPowerSupplyStatusResponse *result);

struct _vekr__getPowerSupplyStatusArrayResponse {
	struct _vekr__powerSupplyStatusArray powerSupplyStatusArray 1;
};
int vekr__getPowerSupplyStatusArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getPowerSupplyStatusArrayResponse *result);

struct _vekr__getPowerSubsystemInfoResponse {
	struct _vekr__powerSubsystemInfo powerSubsystemInfo 1;
};
int vekr__getPowerSubsystemInfo(struct _vekr__getPowerSubsystemInfoResponse *result);

/* ---- power configuration, cap and reduction operations ---- */

/* The request writes redundancyMode before powerCeiling; the record the
 * other way round. */
struct _vekr__setPowerConfigInfoResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setPowerConfigInfo(enum _vekr__powerRedundancy redundancyMode 1, xsd__int powerCeiling 1,
	enum xsd__boolean dynamicPowerSaverEnabled 1, struct _vekr__setPowerConfigInfoResponse *result);

struct _vekr__getPowerConfigInfoResponse {
	struct _vekr__powerConfigInfo powerConfigInfo 1;
};
int vekr__getPowerConfigInfo(struct _vekr__getPowerConfigInfoResponse *result);

struct _vekr__getPowerCapConfigResponse {
	struct _vekr__powerCapConfigInfo powerCapConfig 1;
};
int vekr__getPowerCapConfig(struct _vekr__getPowerCapConfigResponse *result);

struct _vekr__getPowerCapExtConfigResponse {
	struct _vekr__powerCapExtConfig powerCapExtConfig 1;
};
int vekr__getPowerCapExtConfig(struct _vekr__getPowerCapExtConfigResponse *result);

/* The member is "vekr:info", its items "vekr:status". */
struct _vekr__getPowerCapBladeStatusResponse {
	struct _vekr__powerCapBladeStatusArray info 1;
};
int vekr__getPowerCapBladeStatus(struct _vekr__getPowerCapBladeStatusResponse *result);

struct _vekr__setPowerCapConfigResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setPowerCapConfig(struct _vekr__powerCapConfig config 1, struct _vekr__setPowerCapConfigResponse *result);

struct _vekr__setPowerCapExtConfigResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setPowerCapExtConfig(struct _vekr__powerCapExtConfig config 1,
	struct _vekr__setPowerCapExtConfigResponse *result);

struct _vekr__getPowerReductionStatusResponse {
	struct _vekr__powerReductionStatus powerReductionStatus 1;
};
int vekr__getPowerReductionStatus(struct _vekr__getPowerReductionStatusResponse *result);

/* ---- fans and thermal sensors ---- */

struct _vekr__fanInfo {
	xsd__byte bayNumber 1;
	enum _vekr__presence presence 1;
	xsd__string name 1;
	xsd__string partNumber 1;
	xsd__string sparePartNumber 1;
	xsd__string serialNumber 1;
	xsd__int powerConsumed 1;
	xsd__int fanSpeed 1;
	xsd__int maxFanSpeed 1;
	xsd__int lowLimitFanSpeed 1;
	enum _vekr__opStatus operationalStatus 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__fanInfoArray {
	int __sizefanInfo;
	struct _vekr__fanInfo *fanInfo;
};

struct _vekr__fanZone {
	xsd__byte zoneNumber 1;
	enum _vekr__redundancy redundant 1;
	enum _vekr__opStatus operationalStatus 1;
	xsd__int targetRpm 1;
	xsd__int targetPwm 1;
	struct _vekr__bayArray deviceBayArray 1;
	struct _vekr__fanInfoArray fanInfoArray 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__fanZoneArray {
	int __sizefanZone;
	struct _vekr__fanZone *fanZone;
};

struct _vekr__thermalSubsystemInfo {
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__redundancy redundancy 1;
	xsd__byte goodFans 1;
	xsd__byte wantedFans 1;
	xsd__byte neededFans 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__thermalInfo {
	enum _vekr__sensorType sensorType 1;
	xsd__byte bayNumber 1;
	enum _vekr__sensorStatus sensorStatus 1;
	enum _vekr__opStatus operationalStatus 1;
	xsd__byte temperatureC 1;
	xsd__byte cautionThreshold 1;
	xsd__byte criticalThreshold 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* sensorType is the processor's number, not the sensor enumeration. */
struct _vekr__bladeThermalInfo {
	xsd__unsignedByte sensorNumber 1;
	xsd__unsignedByte sensorType 1;
	xsd__unsignedByte entityId 1;
	xsd__unsignedByte entityInstance 1;
	xsd__unsignedByte criticalThreshold 1;
	xsd__unsignedByte cautionThreshold 1;
	xsd__unsignedByte temperatureC 1;
	xsd__unsignedByte oem 1;
	xsd__string description 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__bladeThermalInfoArray {
	int __sizebladeThermalInfo;
	struct _vekr__bladeThermalInfo *bladeThermalInfo;
};

struct _vekr__getFanInfoResponse {
	struct _vekr__fanInfo fanInfo 1;
};
int vekr__getFanInfo(xsd__int bayNumber 1, struct _vekr__getFanInfoResponse *result);

struct _vekr__getThermalInfoResponse {
	struct _vekr__thermalInfo thermalInfo 1;
};
int vekr__getThermalInfo(enum _vekr__sensorType sensorType 1, xsd__int bayNumber 1,
	struct _vekr__getThermalInfoResponse *result);

struct _vekr__getBladeThermalInfoArrayResponse {
	struct _vekr__bladeThermalInfoArray bladeThermalInfoArray 1;
};
int vekr__getBladeThermalInfoArray(xsd__int bayNumber 1, struct _vekr__getBladeThermalInfoArrayResponse *result);

struct _vekr__getThermalSubsystemInfoResponse {
	struct _vekr__thermalSubsystemInfo thermalSubsystemInfo 1;
};
int vekr__getThermalSubsystemInfo(struct _vekr__getThermalSubsystemInfoResponse *result);

/* The fan arrays and fan zones come after the firmware theme's block. */
struct _vekr__getFanInfoArrayResponse {
	struct _vekr__fanInfoArray fanInfoArray 1;
};
int vekr__getFanInfoArray(struct _vekr__bayArray bayArray 1, struct _vekr__getFanInfoArrayResponse *result);

struct _vekr__getFanZoneArrayResponse {
	struct _vekr__fanZoneArray fanZoneArray 1;
};
int vekr__getFanZoneArray(struct _vekr__bayArray bayArray 1, struct _vekr__getFanZoneArrayResponse *result);

/* ---- interconnect trays ---- */

/* Items of "vekr:ports", each "vekr:port". */
struct _vekr__portEnabled {
	xsd__byte portNumber 1;
	enum xsd__boolean enabled 1;
};

struct _vekr__portEnabledArray {
	int __sizeport;
	struct _vekr__portEnabled *port;
};

struct _vekr__interconnectTrayStatus {
	xsd__byte bayNumber 1;
	enum _vekr__opStatus operationalStatus 1;
	enum _vekr__presence presence 1;
	enum _vekr__sensorStatus thermal 1;
	enum xsd__boolean cpuFault 1;
	enum xsd__boolean healthLed 1;
	enum _vekr__uidStatus uid 1;
	enum _vekr__power powered 1;
	struct _vekr__portEnabledArray ports 1;
	struct _vekr__diagnosticChecks diagnosticChecks 1;
	struct _vekr__diagnosticChecksEx diagnosticChecksEx 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__interconnectTrayStatusArray {
	int __sizeinterconnectTrayStatus;
	struct _vekr__interconnectTrayStatus *interconnectTrayStatus;
};

/* Every member but the list is required, the texts too. */
struct _vekr__interconnectTrayInfo {
	xsd__byte bayNumber 1;
	enum _vekr__interconnectTrayType interconnectTrayType 1;
	enum xsd__boolean passThroughSupport 1;
	enum xsd__boolean portDisableSupport 1;
	enum xsd__boolean temperatureSensorSupport 1;
	xsd__byte width 1;
	xsd__string manufacturer 1;
	xsd__string name 1;
	xsd__string partNumber 1;
	xsd__string serialNumber 1;
	xsd__string sparePartNumber 1;
	enum xsd__boolean rs232PortRoute 1;
	enum xsd__boolean ethernetPortRoute 1;
	xsd__string userAssignedName 1;
	xsd__string inBandIpAddress 1;
	xsd__string urlToMgmt 1;
	xsd__int powerOnWatts 1;
	xsd__int powerOffWatts 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__interconnectTrayInfoArray {
	int __sizeinterconnectTrayInfo;
	struct _vekr__interconnectTrayInfo *interconnectTrayInfo;
};

/* "vekr:portEnabled" here is the enumeration, not the record above. */
struct _vekr__interconnectTrayPortInfo {
	xsd__byte interconnectTraySlotPortNumber 1;
	xsd__byte bladeBayNumber 1;
	xsd__byte bladeMezzNumber 1;
	xsd__byte bladeMezzPortNumber 1;
	enum _vekr__interconnectTrayPortStatus portStatus 1;
	enum _vekr__interconnectTrayPortEnabled portEnabled 1;
	enum _vekr__interconnectTrayPortUidStatus portUidStatus 1;
	enum _vekr__interconnectTrayPortLinkLedStatus portLinkLedStatus 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* Items of "vekr:slot", each port "vekr:port". */
struct _vekr__interconnectTraySlotInfo {
	xsd__byte interconnectTraySlotNumber 1;
	enum _vekr__interconnectTrayType type 1;
	int __sizeport;
	struct _vekr__interconnectTrayPortInfo *port;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* numberOfSlots travels as sent; nothing ties it to the slot items. */
struct _vekr__interconnectTrayPortMap {
	xsd__byte interconnectTrayBayNumber 1;
	enum _vekr__portMapStatus status 1;
	enum _vekr__interconnectTraySizeType sizeType 1;
	enum _vekr__interconnectTrayPassThroughEnabled passThroughModeEnabled 1;
	xsd__byte numberOfSlots 1;
	int __sizeslot;
	struct _vekr__interconnectTraySlotInfo *slot;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* The vendor information block responses, declared before their
 * operations; blockData is hexadecimal text carried as it stands. */
struct _vekr__getInterconnectTrayVendorInfoBlockResponse {
	xsd__hexBinary blockData 0;
};

struct _vekr__setInterconnectTrayVendorInfoBlockResponse {
	xsd__string returnCodeOk 0 = "";
};

struct _vekr__interconnectTrayPortMapArray {
	int __sizeinterconnectTrayPortMap;
	struct _vekr__interconnectTrayPortMap *interconnectTrayPortMap;
};

struct _vekr__interconnectTrayQnmInfo {
	xsd__int qnmCapableTechnology 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__interconnectTrayQnmInfoArray {
	int __sizeinterconnectTrayQnmInfo;
	struct _vekr__interconnectTrayQnmInfo *interconnectTrayQnmInfo;
};

/* ---- interconnect tray operations ---- */

struct _vekr__getInterconnectTrayInfoArrayResponse {
	struct _vekr__interconnectTrayInfoArray interconnectTrayInfoArray 1;
};
int vekr__getInterconnectTrayInfoArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getInterconnectTrayInfoArrayResponse *result);

struct _vekr__getInterconnectTrayStatusArrayResponse {
	struct _vekr__interconnectTrayStatusArray interconnectTrayStatusArray 1;
};
int vekr__getInterconnectTrayStatusArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getInterconnectTrayStatusArrayResponse *result);

struct _vekr__getInterconnectTrayStatusResponse {
	struct _vekr__interconnectTrayStatus interconnectTrayStatus 1;
};
int vekr__getInterconnectTrayStatus(xsd__int bayNumber 1, struct _vekr__getInterconnectTrayStatusResponse *result);

struct _vekr__getInterconnectTrayInfoResponse {
	struct _vekr__interconnectTrayInfo interconnectTrayInfo 1;
};
int vekr__getInterconnectTrayInfo(xsd__int bayNumber 1, struct _vekr__getInterconnectTrayInfoResponse *result);

struct _vekr__resetInterconnectTrayResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__resetInterconnectTray(xsd__int bayNumber 1, struct _vekr__resetInterconnectTrayResponse *result);

struct _vekr__setInterconnectTrayUidResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setInterconnectTrayUid(xsd__int bayNumber 1, enum _vekr__uidControl uid 1,
	struct _vekr__setInterconnectTrayUidResponse *result);

struct _vekr__setInterconnectTrayPowerResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setInterconnectTrayPower(xsd__int bayNumber 1, enum xsd__boolean on 1,
	struct _vekr__setInterconnectTrayPowerResponse *result);

struct _vekr__getInterconnectTrayPortMapResponse {
	struct _vekr__interconnectTrayPortMap interconnectTrayPortMap 1;
};
int vekr__getInterconnectTrayPortMap(xsd__int bayNumber 1, struct _vekr__getInterconnectTrayPortMapResponse *result);

int vekr__getInterconnectTrayVendorInfoBlock(xsd__int bayNumber 1, xsd__int blockNumber 1, xsd__int numberOfBytes 1,
	struct _vekr__getInterconnectTrayVendorInfoBlockResponse *result);

int vekr__setInterconnectTrayVendorInfoBlock(xsd__int bayNumber 1, xsd__int blockNumber 1, xsd__hexBinary blockData 0,
	struct _vekr__setInterconnectTrayVendorInfoBlockResponse *result);

struct _vekr__getInterconnectTrayPortMapArrayResponse {
	struct _vekr__interconnectTrayPortMapArray interconnectTrayPortMapArray 1;
};
int vekr__getInterconnectTrayPortMapArray(struct _vekr__bayArray bayArray 1,
	struct _vekr__getInterconnectTrayPortMapArrayResponse *result);

struct _vekr__getInterconnectTrayQnmInfoArrayResponse {
	struct _vekr__interconnectTrayQnmInfoArray interconnectTrayQnmInfoArray 1;
};
int vekr__getInterconnectTrayQnmInfoArray(struct _vekr__getInterconnectTrayQnmInfoArrayResponse *result);

/* The last two have no client stub (power.nostubs); the password reset
 * carries no password. */
struct _vekr__setInterconnectTrayFactoryResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setInterconnectTrayFactory(xsd__int bayNumber 1, struct _vekr__setInterconnectTrayFactoryResponse *result);

struct _vekr__setInterconnectTrayAdminPasswordResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setInterconnectTrayAdminPassword(xsd__int bayNumber 1,
	struct _vekr__setInterconnectTrayAdminPasswordResponse *result);
