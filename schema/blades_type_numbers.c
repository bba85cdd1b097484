/* The blade theme's type numbers, checked against the generated header at
 * build time: the block runs from 722 (the power-state enumeration) to 998
 * (the request of getBladeMezzFruSize), and every type of the theme stays
 * inside it, so that a renumbered or misplaced row fails the build. */
#include <stdsoap2.h>
#include "vekr/soapH.h"

#define FIRST 722
#define LAST 998
#define IN_BLOCK(type) \
	_Static_assert(SOAP_TYPE_##type >= FIRST && SOAP_TYPE_##type <= LAST, "type number of " #type)

_Static_assert(SOAP_TYPE__vekr__powerState == FIRST, "first type number of the blade theme");

IN_BLOCK(_vekr__powerState);
IN_BLOCK(_vekr__powerControl);
IN_BLOCK(_vekr__shutdown);
IN_BLOCK(_vekr__bladeType);
IN_BLOCK(_vekr__bladeSizeType);
IN_BLOCK(_vekr__oneTimeBootAgent);
IN_BLOCK(_vekr__oneTimeBootDevice);
IN_BLOCK(_vekr__iplDevice);
IN_BLOCK(_vekr__bladeMezzDevStatus);
IN_BLOCK(_vekr__bladeMezzDevType);
IN_BLOCK(_vekr__bladeMezzSlotType);
IN_BLOCK(_vekr__fabricStatus);
IN_BLOCK(_vekr__fabricType);
IN_BLOCK(_vekr__bladeCpuInfo);
IN_BLOCK(_vekr__bladeCpuInfoArray);
IN_BLOCK(PointerTo_vekr__bladeCpuInfo);
IN_BLOCK(_vekr__bladeNicInfo);
IN_BLOCK(_vekr__bladeNicInfoArray);
IN_BLOCK(PointerTo_vekr__bladeNicInfo);
IN_BLOCK(_vekr__bladeInfo);
IN_BLOCK(_vekr__bladeInfoArray);
IN_BLOCK(PointerTo_vekr__bladeInfo);
IN_BLOCK(_vekr__bladeStatus);
IN_BLOCK(_vekr__bladeStatusArray);
IN_BLOCK(PointerTo_vekr__bladeStatus);
IN_BLOCK(_vekr__bladeCpuInfoEx);
IN_BLOCK(_vekr__bladeCpuInfoExArray);
IN_BLOCK(PointerTo_vekr__bladeCpuInfoEx);
IN_BLOCK(_vekr__bladeDimmInfo);
IN_BLOCK(_vekr__bladeDimmInfoArray);
IN_BLOCK(PointerTo_vekr__bladeDimmInfo);
IN_BLOCK(_vekr__bladeMpInfo);
IN_BLOCK(_vekr__bladeMpEv);
IN_BLOCK(_vekr__bladeMpCredentials);
IN_BLOCK(_vekr__bladeIpl);
IN_BLOCK(_vekr__bladeIplArray);
IN_BLOCK(PointerTo_vekr__bladeIpl);
IN_BLOCK(_vekr__bladeBootInfo);
IN_BLOCK(_vekr__bladeMezzSlotPort);
IN_BLOCK(_vekr__bladeMezzSlotInfo);
IN_BLOCK(PointerTo_vekr__bladeMezzSlotPort);
IN_BLOCK(_vekr__bladeMezzDevPort);
IN_BLOCK(_vekr__bladeMezzDevInfo);
IN_BLOCK(PointerTo_vekr__bladeMezzDevPort);
IN_BLOCK(_vekr__bladeMezzInfo);
IN_BLOCK(_vekr__bladePortMap);
IN_BLOCK(PointerTo_vekr__bladeMezzInfo);
IN_BLOCK(_vekr__bladePortMapArray);
IN_BLOCK(PointerTo_vekr__bladePortMap);
IN_BLOCK(_vekr__mezzGuid);
IN_BLOCK(_vekr__mezzPortInfoEx);
IN_BLOCK(PointerTo_vekr__mezzGuid);
IN_BLOCK(_vekr__mezzInfoEx);
IN_BLOCK(PointerTo_vekr__mezzPortInfoEx);
IN_BLOCK(_vekr__bladeMezzInfoEx);
IN_BLOCK(PointerTo_vekr__mezzInfoEx);
IN_BLOCK(_vekr__bladeMezzInfoExArray);
IN_BLOCK(PointerTo_vekr__bladeMezzInfoEx);
IN_BLOCK(_vekr__mezzDevInfoEx);
IN_BLOCK(_vekr__bladeMezzDevInfoEx);
IN_BLOCK(PointerTo_vekr__mezzDevInfoEx);
IN_BLOCK(_vekr__bladeMezzDevInfoExArray);
IN_BLOCK(PointerTo_vekr__bladeMezzDevInfoEx);
IN_BLOCK(_vekr__clpStringInfo);
IN_BLOCK(_vekr__clpStringInfoArray);
IN_BLOCK(PointerTo_vekr__clpStringInfo);
IN_BLOCK(_vekr__portClpStrings);
IN_BLOCK(_vekr__portClpStringsArray);
IN_BLOCK(PointerTo_vekr__portClpStrings);
IN_BLOCK(_vekr__mezzClpStrings);
IN_BLOCK(_vekr__mezzClpStringsArray);
IN_BLOCK(PointerTo_vekr__mezzClpStrings);
IN_BLOCK(_vekr__bladeClpStrings);
IN_BLOCK(_vekr__bladeClpString);
IN_BLOCK(_vekr__bladeClpStringArray);
IN_BLOCK(PointerTo_vekr__bladeClpString);
IN_BLOCK(_vekr__bladeClpPortStringArray);
IN_BLOCK(_vekr__bladeClpMezzStringArray);
IN_BLOCK(PointerTo_vekr__bladeClpPortStringArray);
IN_BLOCK(_vekr__portClpStatus);
IN_BLOCK(_vekr__mezzClpStatus);
IN_BLOCK(PointerTo_vekr__portClpStatus);
IN_BLOCK(_vekr__bladeClpStatus);
IN_BLOCK(PointerTo_vekr__mezzClpStatus);
IN_BLOCK(_vekr__bladeMezzDevPortWithClpInfo);
IN_BLOCK(_vekr__bladeMezzDevInfoWithClpInfo);
IN_BLOCK(PointerTo_vekr__bladeMezzDevPortWithClpInfo);
IN_BLOCK(_vekr__bladeMezzInfoWithClpInfo);
IN_BLOCK(_vekr__bladePortMapWithClpInfo);
IN_BLOCK(PointerTo_vekr__bladeMezzInfoWithClpInfo);
IN_BLOCK(_vekr__bladePortMapWithClpInfoArray);
IN_BLOCK(PointerTo_vekr__bladePortMapWithClpInfo);
IN_BLOCK(_vekr__bladeSignatures);
IN_BLOCK(_vekr__bladeCNAPort);
IN_BLOCK(_vekr__bladeCNAMezz);
IN_BLOCK(PointerTo_vekr__bladeCNAPort);
IN_BLOCK(_vekr__getBladeCNAInfo);
IN_BLOCK(PointerTo_vekr__bladeCNAMezz);
IN_BLOCK(_vekr__bladeMezzFruSize);
IN_BLOCK(_vekr__getBladeMezzFruSize);
IN_BLOCK(PointerTo_vekr__bladeMezzFruSize);
