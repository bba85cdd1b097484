/* The firmware theme: file upload and download, the management modules'
 * own firmware, and the device update with its two listings.
 *
 * Declarations follow the order of firmware.numbers, each response right
 * before its operation. The upload's answer travels under its record's own
 * element "vekr:uploadFileResponseType", where its twin answers with
 * "vekr:downloadFileResponse". */

/* ---- files ---- */

/* The module answers with the name under which it keeps the file and the
 * CRC-32 it computed over it, as unsigned decimal text. */
struct _vekr__uploadFileResponseType {
	enum _vekr__fileType fileType 1;
	xsd__string returnCodeOk 0 = "";
	xsd__string krelFileToken 0;
	xsd__string crc32 0;
	xsd__string scriptLog 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
/* With an attachment id or type the file travels as a DIME record after
 * the envelope; the caller sets SOAP_ENC_DIME on the output mode. */
int vekr__uploadFile(enum _vekr__fileType fileType 1, struct xsd__base64Binary_ file 1,
	struct _vekr__uploadFileResponseType *result);

struct _vekr__downloadFileResponse {
	enum _vekr__fileType fileType 1;
	xsd__string returnCodeOk 0 = "";
	xsd__string krelFileToken 0;
	xsd__string crc32 0;
	xsd__string scriptLog 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
int vekr__downloadFile(enum _vekr__fileType fileType 1, xsd__string fileUrl 1,
	struct _vekr__downloadFileResponse *result);

/* ---- the management modules' firmware ---- */

struct _vekr__flashKrelRomResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__flashKrelRom(xsd__string krelFileToken 1, enum xsd__boolean krelReset 1,
	struct _vekr__flashKrelRomResponse *result);

struct _vekr__flashKrelRomEnhancedResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__flashKrelRomEnhanced(xsd__string krelFileToken 1, enum xsd__boolean krelReset 1,
	enum xsd__boolean forceFlash 1, struct _vekr__flashKrelRomEnhancedResponse *result);

struct _vekr__flashKrelRomFirmwareISOResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__flashKrelRomFirmwareISO(enum xsd__boolean forceFlash 1,
	struct _vekr__flashKrelRomFirmwareISOResponse *result);

/* krel travels as given; nothing limits it to the two module bays. */
struct _vekr__requestFirmwareImageResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__requestFirmwareImage(xsd__int krel 1, struct _vekr__requestFirmwareImageResponse *result);

struct _vekr__writeFirmwareInternalResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__writeFirmwareInternal(xsd__int krel 1, struct _vekr__writeFirmwareInternalResponse *result);

struct _vekr__syncKrelRomEnhancedResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__syncKrelRomEnhanced(struct _vekr__syncKrelRomEnhancedResponse *result);

/* ---- device update ---- */

struct _vekr__updateDeviceShowEntry {
	xsd__string deviceType 1;
	xsd__string deviceDescription 1;
	xsd__string bayNumber 1;
	xsd__string currentVersion 1;
	xsd__string availableVersion 1;
};

struct _vekr__updateDeviceShow {
	int __sizeshowEntry;
	struct _vekr__updateDeviceShowEntry *showEntry;
};

struct _vekr__updateDeviceGoEntry {
	xsd__string deviceType 1;
	xsd__string deviceDescription 1;
	xsd__string bayNumber 1;
	xsd__string availableVersion 1;
	xsd__string status 1;
};

struct _vekr__updateDeviceGo {
	int __sizegoEntry;
	struct _vekr__updateDeviceGoEntry *goEntry;
};

union _vekr__updateDeviceResult {
	struct _vekr__updateDeviceShow show;
	struct _vekr__updateDeviceGo go;
};

/* The choice number names the listing: 1 show, 2 go, 0 none. */
struct _vekr__vlqUpdateDeviceResponse {
	int __union;
	union _vekr__updateDeviceResult result;
};
int vekr__vlqUpdateDevice(xsd__string cmd 1, struct _vekr__vlqUpdateDeviceResponse *result);
