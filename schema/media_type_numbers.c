/* The media theme's type numbers, checked against the generated header at
 * build time: 1810 (_vekr__virtualMediaDeviceType) to 1856 (the request of
 * generateKrelConfigUsb). */
#include <stdsoap2.h>
#include "vekr/soapH.h"

#define IN_MEDIA(type) \
	_Static_assert(SOAP_TYPE_##type >= 1810 && SOAP_TYPE_##type <= 1856, "type number of " #type)

_Static_assert(SOAP_TYPE__vekr__virtualMediaDeviceType == 1810, "first type number of the media");
_Static_assert(SOAP_TYPE_vekr__generateKrelConfigUsb == 1856, "last type number of the media");

IN_MEDIA(_vekr__virtualMediaSupport);
IN_MEDIA(_vekr__virtualMediaDeviceStatus);
IN_MEDIA(_vekr__virtualMediaStatus);
IN_MEDIA(_vekr__virtualMediaProperty);
IN_MEDIA(_vekr__getVirtualMediaUrlListResponse);
IN_MEDIA(PointerTo_vekr__virtualMediaProperty);
IN_MEDIA(PointerTo_vekr__getVirtualMediaUrlListResponse);
IN_MEDIA(vekr__getVirtualMediaUrlList);
IN_MEDIA(_vekr__getVirtualMediaStatusResponse);
IN_MEDIA(PointerTo_vekr__getVirtualMediaStatusResponse);
IN_MEDIA(vekr__getVirtualMediaStatus);
IN_MEDIA(_vekr__insertVirtualMediaResponse);
IN_MEDIA(PointerTo_vekr__insertVirtualMediaResponse);
IN_MEDIA(vekr__insertVirtualMedia);
IN_MEDIA(_vekr__ejectVirtualMediaResponse);
IN_MEDIA(PointerTo_vekr__ejectVirtualMediaResponse);
IN_MEDIA(vekr__ejectVirtualMedia);
IN_MEDIA(_vekr__krelMediaDevice);
IN_MEDIA(_vekr__krelMediaDeviceArray);
IN_MEDIA(PointerTo_vekr__krelMediaDevice);
IN_MEDIA(_vekr__firmwareImage);
IN_MEDIA(_vekr__usbMediaFirmwareImages);
IN_MEDIA(PointerTo_vekr__firmwareImage);
IN_MEDIA(_vekr__usbMediaConfigScript);
IN_MEDIA(_vekr__usbMediaConfigScripts);
IN_MEDIA(PointerTo_vekr__usbMediaConfigScript);
IN_MEDIA(_vekr__getKrelMediaDeviceArrayResponse);
IN_MEDIA(PointerTo_vekr__getKrelMediaDeviceArrayResponse);
IN_MEDIA(vekr__getKrelMediaDeviceArray);
IN_MEDIA(_vekr__getUsbMediaFirmwareImagesResponse);
IN_MEDIA(PointerTo_vekr__getUsbMediaFirmwareImagesResponse);
IN_MEDIA(vekr__getUsbMediaFirmwareImages);
IN_MEDIA(_vekr__getUsbMediaConfigScriptsResponse);
IN_MEDIA(PointerTo_vekr__getUsbMediaConfigScriptsResponse);
IN_MEDIA(vekr__getUsbMediaConfigScripts);
IN_MEDIA(_vekr__generateKrelConfigUsbResponse);
IN_MEDIA(PointerTo_vekr__generateKrelConfigUsbResponse);
IN_MEDIA(vekr__generateKrelConfigUsb);
