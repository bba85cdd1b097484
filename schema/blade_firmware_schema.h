/* Blade firmware and the firmware management log: the per-bay firmware
 * reports and logs, the log of firmware management, and the manual
 * discovery and update with the bays they left out.
 *
 * Three log operations share one answer, "vekr:getBladeFirmwareLogResponse";
 * the left-out bays travel as "vekr:fwmgmtErrorArray" items, the name of
 * their list record. */

/* ---- blade firmware ---- */

struct _vekr__bladeFirmwareInfo {
	xsd__int bayNumber 1;
	xsd__string lastUpdateDate 0;
	xsd__string bladeFirmwareXml 0;
};

struct _vekr__bladeFirmwareArray {
	int __sizebladeFirmwareInfo;
	struct _vekr__bladeFirmwareInfo *bladeFirmwareInfo;
};

struct _vekr__bladeFirmwareLog {
	xsd__int bayNumber 1;
	xsd__string logContents 0;
};

struct _vekr__postLog {
	xsd__int bayNumber 1;
	xsd__string logContents 0;
};

struct _vekr__getBladeFirmwareResponse {
	struct _vekr__bladeFirmwareInfo bladeFirmwareInfo 1;
};
int vekr__getBladeFirmware(xsd__int bayNumber 1, struct _vekr__getBladeFirmwareResponse *result);

struct _vekr__getBladeFirmwareArrayResponse {
	struct _vekr__bladeFirmwareArray bladeFirmwareArray 1;
};
int vekr__getBladeFirmwareArray(struct _vekr__bayArray bayArray 1, struct _vekr__getBladeFirmwareArrayResponse *result);

struct _vekr__getBladeFirmwareLogResponse {
	struct _vekr__bladeFirmwareLog bladeFirmwareLog 1;
};
int vekr__getBladeFirmwareLog(xsd__int bayNumber 1, struct _vekr__getBladeFirmwareLogResponse *result);
int vekr__getBladeFirmwareUPDEXLog(xsd__int bayNumber 1, struct _vekr__getBladeFirmwareLogResponse *result);
int vekr__getBladeFirmwareExecLog(xsd__int bayNumber 1, struct _vekr__getBladeFirmwareLogResponse *result);

struct _vekr__getBladePostLogResponse {
	struct _vekr__postLog bladePostLog 1;
};
int vekr__getBladePostLog(xsd__int bayNumber 1, struct _vekr__getBladePostLogResponse *result);

/* ---- the firmware management log and the manual actions ---- */

struct _vekr__fwmgmtErrorData {
	xsd__string symbolicBladeNumber 0;
	enum _vekr__fwmgmtErr fwmgmtError 1;
};

struct _vekr__fwmgmtErrorArray {
	int __sizefwmgmtErrorArray;
	struct _vekr__fwmgmtErrorData *fwmgmtErrorArray;
};

struct _vekr__fwmgmtErrorInfo {
	struct _vekr__fwmgmtErrorArray bladeErrorInfo 1;
	struct _vekr__fwmgmtErrorArray interconnectErrorInfo 1;
};

struct _vekr__firmwareManagementLog {
	xsd__string logContents 0;
};

struct _vekr__getFirmwareManagementLogResponse {
	struct _vekr__firmwareManagementLog firmwareManagementLog 1;
};
int vekr__getFirmwareManagementLog(struct _vekr__getFirmwareManagementLogResponse *result);

struct _vekr__clearFirmwareManagementLogResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__clearFirmwareManagementLog(struct _vekr__clearFirmwareManagementLogResponse *result);

struct _vekr__bladeManualDiscoveryResponse {
	xsd__string returnCodeOk 0 = "";
	struct _vekr__fwmgmtErrorInfo fwmgmtErrorInfo 1;
};
int vekr__bladeManualDiscovery(struct _vekr__enclosureBaysSelection baySelection 1,
	struct _vekr__bladeManualDiscoveryResponse *result);

struct _vekr__bladeManualUpdateResponse {
	xsd__string returnCodeOk 0 = "";
	struct _vekr__fwmgmtErrorInfo fwmgmtErrorInfo 1;
};
int vekr__bladeManualUpdate(struct _vekr__enclosureBaysSelection baySelection 1,
	struct _vekr__bladeManualUpdateResponse *result);
