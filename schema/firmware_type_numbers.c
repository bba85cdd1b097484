/* The firmware theme's type numbers, checked against the generated header
 * at build time. Files and the modules' firmware run from 1325
 * (_vekr__fileType) to 1357 (the request of syncKrelRomEnhanced); every
 * number of the device update, 1921 to 1931, is the interface's own. */
#include <stdsoap2.h>
#include "vekr/soapH.h"

#define IN_BLOCK(type, first, last) \
	_Static_assert(SOAP_TYPE_##type >= (first) && SOAP_TYPE_##type <= (last), "type number of " #type)
#define IN_FILES(type) IN_BLOCK(type, 1325, 1357)

_Static_assert(SOAP_TYPE__vekr__fileType == 1325, "first type number of files and module firmware");
_Static_assert(SOAP_TYPE_vekr__syncKrelRomEnhanced == 1357, "last type number of files and module firmware");

IN_FILES(_vekr__uploadFileResponseType);
IN_FILES(PointerTo_vekr__uploadFileResponseType);
IN_FILES(vekr__uploadFile);
IN_FILES(_vekr__downloadFileResponse);
IN_FILES(PointerTo_vekr__downloadFileResponse);
IN_FILES(vekr__downloadFile);
IN_FILES(_vekr__flashKrelRomResponse);
IN_FILES(PointerTo_vekr__flashKrelRomResponse);
IN_FILES(vekr__flashKrelRom);
IN_FILES(_vekr__flashKrelRomEnhancedResponse);
IN_FILES(PointerTo_vekr__flashKrelRomEnhancedResponse);
IN_FILES(vekr__flashKrelRomEnhanced);
IN_FILES(_vekr__flashKrelRomFirmwareISOResponse);
IN_FILES(PointerTo_vekr__flashKrelRomFirmwareISOResponse);
IN_FILES(vekr__flashKrelRomFirmwareISO);
IN_FILES(_vekr__requestFirmwareImageResponse);
IN_FILES(PointerTo_vekr__requestFirmwareImageResponse);
IN_FILES(vekr__requestFirmwareImage);
IN_FILES(_vekr__writeFirmwareInternalResponse);
IN_FILES(PointerTo_vekr__writeFirmwareInternalResponse);
IN_FILES(vekr__writeFirmwareInternal);
IN_FILES(_vekr__syncKrelRomEnhancedResponse);
IN_FILES(PointerTo_vekr__syncKrelRomEnhancedResponse);

/* The device update. */
_Static_assert(SOAP_TYPE__vekr__updateDeviceShowEntry == 1921, "type number of _vekr__updateDeviceShowEntry");
_Static_assert(SOAP_TYPE__vekr__updateDeviceShow == 1922, "type number of _vekr__updateDeviceShow");
_Static_assert(SOAP_TYPE_PointerTo_vekr__updateDeviceShowEntry == 1923, "type number of PointerTo_vekr__updateDeviceShowEntry");
_Static_assert(SOAP_TYPE__vekr__updateDeviceGoEntry == 1924, "type number of _vekr__updateDeviceGoEntry");
_Static_assert(SOAP_TYPE__vekr__updateDeviceGo == 1925, "type number of _vekr__updateDeviceGo");
_Static_assert(SOAP_TYPE_PointerTo_vekr__updateDeviceGoEntry == 1926, "type number of PointerTo_vekr__updateDeviceGoEntry");
_Static_assert(SOAP_TYPE__vekr__updateDeviceResult == 1927, "type number of _vekr__updateDeviceResult");
_Static_assert(SOAP_TYPE__vekr__vlqUpdateDeviceResponse == 1928, "type number of _vekr__vlqUpdateDeviceResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__vlqUpdateDeviceResponse == 1929, "type number of PointerTo_vekr__vlqUpdateDeviceResponse");
_Static_assert(SOAP_TYPE_vekr__vlqUpdateDevice == 1931, "type number of vekr__vlqUpdateDevice");
