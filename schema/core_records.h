/* Records shared by several themes: bay and address records, system-log and
 * diagnostic records. */

struct _vekr__bayArray {
	int __sizebay;
	xsd__byte *bay;
};

struct _vekr__bayAccess {
	xsd__byte bayNumber 1;
	enum xsd__boolean access 1;
};

struct _vekr__bladeBayList {
	int __sizeblade;
	struct _vekr__bayAccess *blade;
};

struct _vekr__interconnectTrayBayList {
	int __sizeinterconnectTray;
	struct _vekr__bayAccess *interconnectTray;
};

struct _vekr__enclosureBaysSelection {
	enum xsd__boolean krelAccess 0;
	struct _vekr__bladeBayList bladeBays 1;
	struct _vekr__interconnectTrayBayList interconnectTrayBays 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ipAddressArray {
	int __sizeipAddress;
	xsd__string *ipAddress;
};

struct _vekr__syslog {
	xsd__byte bayNumber 0;
	xsd__int syslogStrlen 0;
	xsd__string logContents 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getSyslogResponse {
	struct _vekr__syslog syslog 1;
};

struct _vekr__syslogSettings {
	xsd__string syslogServer 0;
	xsd__int syslogPort 0;
	enum xsd__boolean remoteEnabled 1;
};

struct _vekr__diagnosticChecks {
	enum _vekr__diagnosticStatus internalDataError 1;
	enum _vekr__diagnosticStatus managementProcessorError 1;
	enum _vekr__diagnosticStatus thermalWarning 1;
	enum _vekr__diagnosticStatus thermalDanger 1;
	enum _vekr__diagnosticStatus ioConfigurationError 1;
	enum _vekr__diagnosticStatus devicePowerRequestError 1;
	enum _vekr__diagnosticStatus insufficientCooling 1;
	enum _vekr__diagnosticStatus deviceLocationError 1;
	enum _vekr__diagnosticStatus deviceFailure 1;
	enum _vekr__diagnosticStatus deviceDegraded 1;
	enum _vekr__diagnosticStatus acFailure 1;
	enum _vekr__diagnosticStatus i2cBuses 1;
	enum _vekr__diagnosticStatus redundancy 1;
};

/* One named diagnostic flag: the flag is the element's text. */
struct _vekr__diagnosticData {
	enum _vekr__diagnosticStatus __item;
	@char *name 1;
};

struct _vekr__diagnosticChecksEx {
	int __sizediagnosticData;
	struct _vekr__diagnosticData *diagnosticData;
};
