/* The enclosure firmware management theme: its settings and the storage
 * controllers it knows, and the operations that read and change them.
 *
 * Four answers are the interface's own "Mangement" spelling, records and
 * elements alike, while their operations say "Management". The set requests
 * carry the policies as ints, the settings record as bytes. */

struct _vekr__firmwareManagementSettings {
	enum xsd__boolean fwManagementEnabled 1;
	enum xsd__boolean forceDowngrade 1;
	xsd__string isoUrl 0;
	xsd__byte updatePolicy 1;
	xsd__string updateDate 0;
	xsd__string updateTime 0;
	xsd__byte dvdStatus 1;
	xsd__string krelVersion 0;
	xsd__string firmwareDvdVersion 0;
	xsd__string firmwareDvdName 0;
	xsd__byte powerPolicy 1;
	enum xsd__boolean firmwareMgmtLocked 1;
	struct _vekr__enclosureBaysSelection includedBays 1;
	xsd__dateTime dvdLastMountedAt 0;
};

struct _vekr__zqPCIList {
	xsd__string pciId 0;
	xsd__string productId 0;
};

struct _vekr__getFirmwareManagementSettingsResponse {
	struct _vekr__firmwareManagementSettings firmwareManagementSettings 1;
};
int vekr__getFirmwareManagementSettings(struct _vekr__getFirmwareManagementSettingsResponse *result);

struct _vekr__setFirmwareMangementEnabledResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementEnabled(enum xsd__boolean enabled 1,
	struct _vekr__setFirmwareMangementEnabledResponse *result);

struct _vekr__setFirmwareMangementPolicyResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementPolicy(xsd__int updatePolicy 1, struct _vekr__setFirmwareMangementPolicyResponse *result);

struct _vekr__setFirmwareMangementPowerPolicyResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementPowerPolicy(xsd__int powerPolicy 1,
	struct _vekr__setFirmwareMangementPowerPolicyResponse *result);

struct _vekr__setFirmwareMangementIsoUrlResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementIsoUrl(xsd__string isoUrl 1, struct _vekr__setFirmwareMangementIsoUrlResponse *result);

struct _vekr__setFirmwareManagementScheduleResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementSchedule(xsd__string date 0, xsd__string time 0,
	struct _vekr__setFirmwareManagementScheduleResponse *result);

struct _vekr__setFirmwareManagementBaysResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementBays(struct _vekr__enclosureBaysSelection baySelection 1,
	struct _vekr__setFirmwareManagementBaysResponse *result);

/* The controllers stand directly in the answer, no wrapper. */
struct _vekr__getZqPCIListResponse {
	int __sizezqPCIList;
	struct _vekr__zqPCIList *zqPCIList;
};
int vekr__getZqPCIList(struct _vekr__getZqPCIListResponse *result);

struct _vekr__setFirmwareManagementForceDowngradeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setFirmwareManagementForceDowngrade(enum xsd__boolean enabled 1,
	struct _vekr__setFirmwareManagementForceDowngradeResponse *result);
