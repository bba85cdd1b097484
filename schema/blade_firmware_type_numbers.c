/* Blade firmware and the firmware management log: type numbers checked
 * against the generated header at build time, 628 (_vekr__bladeFirmwareInfo)
 * to 674 (the request of bladeManualUpdate). */
#include <stdsoap2.h>
#include "vekr/soapH.h"

#define IN_BLADE_FIRMWARE(type) \
	_Static_assert(SOAP_TYPE_##type >= 628 && SOAP_TYPE_##type <= 674, "type number of " #type)

_Static_assert(SOAP_TYPE__vekr__bladeFirmwareInfo == 628, "first type number of blade firmware");

IN_BLADE_FIRMWARE(_vekr__bladeFirmwareInfo);
IN_BLADE_FIRMWARE(_vekr__bladeFirmwareArray);
IN_BLADE_FIRMWARE(PointerTo_vekr__bladeFirmwareInfo);
IN_BLADE_FIRMWARE(_vekr__bladeFirmwareLog);
IN_BLADE_FIRMWARE(_vekr__postLog);
IN_BLADE_FIRMWARE(_vekr__getBladeFirmwareResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__getBladeFirmwareResponse);
IN_BLADE_FIRMWARE(vekr__getBladeFirmware);
IN_BLADE_FIRMWARE(_vekr__getBladeFirmwareArrayResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__getBladeFirmwareArrayResponse);
IN_BLADE_FIRMWARE(vekr__getBladeFirmwareArray);
IN_BLADE_FIRMWARE(_vekr__getBladeFirmwareLogResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__getBladeFirmwareLogResponse);
IN_BLADE_FIRMWARE(vekr__getBladeFirmwareLog);
IN_BLADE_FIRMWARE(vekr__getBladeFirmwareUPDEXLog);
IN_BLADE_FIRMWARE(vekr__getBladeFirmwareExecLog);
IN_BLADE_FIRMWARE(_vekr__getBladePostLogResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__getBladePostLogResponse);
IN_BLADE_FIRMWARE(vekr__getBladePostLog);
IN_BLADE_FIRMWARE(_vekr__fwmgmtErrorData);
IN_BLADE_FIRMWARE(_vekr__fwmgmtErrorArray);
IN_BLADE_FIRMWARE(PointerTo_vekr__fwmgmtErrorData);
IN_BLADE_FIRMWARE(_vekr__fwmgmtErrorInfo);
IN_BLADE_FIRMWARE(_vekr__firmwareManagementLog);
IN_BLADE_FIRMWARE(_vekr__getFirmwareManagementLogResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__getFirmwareManagementLogResponse);
IN_BLADE_FIRMWARE(vekr__getFirmwareManagementLog);
IN_BLADE_FIRMWARE(_vekr__clearFirmwareManagementLogResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__clearFirmwareManagementLogResponse);
IN_BLADE_FIRMWARE(vekr__clearFirmwareManagementLog);
IN_BLADE_FIRMWARE(_vekr__bladeManualDiscoveryResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__bladeManualDiscoveryResponse);
IN_BLADE_FIRMWARE(vekr__bladeManualDiscovery);
IN_BLADE_FIRMWARE(_vekr__bladeManualUpdateResponse);
IN_BLADE_FIRMWARE(PointerTo_vekr__bladeManualUpdateResponse);
IN_BLADE_FIRMWARE(vekr__bladeManualUpdate);
