/* The media theme: the blades' virtual CD-ROM and floppy drives, the
 * management module's media devices and the USB key plugged into it.
 *
 * Entries and held records travel under their members' names: "vekr:image",
 * "vekr:script" and "vekr:configScripts", not the records' own elements.
 * The URL list sits directly in its answer, one attribute-only
 * "vekr:virtualMediaProperty" element per choice. */

/* ---- virtual media ---- */

struct _vekr__virtualMediaStatus {
	xsd__byte bayNumber 1;
	enum _vekr__virtualMediaSupport support 1;
	enum _vekr__virtualMediaDeviceStatus cdromStatus 1;
	xsd__string cdromUrl 1;
	enum _vekr__virtualMediaDeviceStatus floppyStatus 1;
	xsd__string floppyUrl 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__virtualMediaProperty {
	@xsd__string property 1;
	@xsd__string value 1;
};

struct _vekr__getVirtualMediaUrlListResponse {
	int __sizevirtualMediaProperty;
	struct _vekr__virtualMediaProperty *virtualMediaProperty;
};
int vekr__getVirtualMediaUrlList(enum _vekr__virtualMediaDeviceType virtualMediaDeviceType 1,
	struct _vekr__getVirtualMediaUrlListResponse *result);

/* Names one device type, answers for both devices of the bay. */
struct _vekr__getVirtualMediaStatusResponse {
	struct _vekr__virtualMediaStatus virtualMediaStatus 1;
};
int vekr__getVirtualMediaStatus(xsd__int bayNumber 1, enum _vekr__virtualMediaDeviceType virtualMediaDeviceType 1,
	struct _vekr__getVirtualMediaStatusResponse *result);

struct _vekr__insertVirtualMediaResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__insertVirtualMedia(xsd__int bayNumber 1, enum _vekr__virtualMediaDeviceType virtualMediaDeviceType 1,
	xsd__string virtualMediaUrl 1, struct _vekr__insertVirtualMediaResponse *result);

struct _vekr__ejectVirtualMediaResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__ejectVirtualMedia(xsd__int bayNumber 1, enum _vekr__virtualMediaDeviceType virtualMediaDeviceType 1,
	struct _vekr__ejectVirtualMediaResponse *result);

/* ---- the module's media devices and its USB key ---- */

/* deviceType is the enclosure daemon's device code (1: a DVD drive). */
struct _vekr__krelMediaDevice {
	xsd__int bayNumber 1;
	xsd__int deviceIndex 1;
	xsd__int deviceType 1;
	enum _vekr__presence devicePresence 1;
	enum _vekr__presence mediaPresence 1;
	xsd__string volumeLabel 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__krelMediaDeviceArray {
	int __sizekrelMediaDevice;
	struct _vekr__krelMediaDevice *krelMediaDevice;
};

struct _vekr__firmwareImage {
	xsd__string fileName 1;
	xsd__string fwVersion 1;
};

struct _vekr__usbMediaFirmwareImages {
	int __sizeimage;
	struct _vekr__firmwareImage *image;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__usbMediaConfigScript {
	xsd__string fileName 1;
};

struct _vekr__usbMediaConfigScripts {
	int __sizescript;
	struct _vekr__usbMediaConfigScript *script;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getKrelMediaDeviceArrayResponse {
	struct _vekr__krelMediaDeviceArray krelMediaDeviceArray 1;
};
int vekr__getKrelMediaDeviceArray(xsd__int bayNumber 1, struct _vekr__getKrelMediaDeviceArrayResponse *result);

struct _vekr__getUsbMediaFirmwareImagesResponse {
	struct _vekr__usbMediaFirmwareImages usbMediaFirmwareImages 1;
};
int vekr__getUsbMediaFirmwareImages(struct _vekr__getUsbMediaFirmwareImagesResponse *result);

struct _vekr__getUsbMediaConfigScriptsResponse {
	struct _vekr__usbMediaConfigScripts configScripts 1;
};
int vekr__getUsbMediaConfigScripts(struct _vekr__getUsbMediaConfigScriptsResponse *result);

/* The script name may be missing, also in strict mode. */
struct _vekr__generateKrelConfigUsbResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__generateKrelConfigUsb(xsd__string fileName 0, struct _vekr__generateKrelConfigUsbResponse *result);
