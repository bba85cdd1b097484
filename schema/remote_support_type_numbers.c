/* The remote-support theme's type numbers, checked against the generated
 * header at build time: 112 (_vekr__ersMode) to 153 (the request of
 * sendErsDataCollection). */
#include <stdsoap2.h>
#include "vekr/soapH.h"

#define IN_REMOTE_SUPPORT(type) \
	_Static_assert(SOAP_TYPE_##type >= 112 && SOAP_TYPE_##type <= 153, "type number of " #type)

_Static_assert(SOAP_TYPE__vekr__ersMode == 112, "first type number of remote support");
_Static_assert(SOAP_TYPE_vekr__sendErsDataCollection == 153, "last type number of remote support");

IN_REMOTE_SUPPORT(_vekr__device);
IN_REMOTE_SUPPORT(_vekr__ersServiceEvent);
IN_REMOTE_SUPPORT(_vekr__ersServiceEvents);
IN_REMOTE_SUPPORT(PointerTo_vekr__ersServiceEvent);
IN_REMOTE_SUPPORT(_vekr__ersConfigInfo);
IN_REMOTE_SUPPORT(_vekr__getErsConfigInfoResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__getErsConfigInfoResponse);
IN_REMOTE_SUPPORT(vekr__getErsConfigInfo);
IN_REMOTE_SUPPORT(_vekr__enableErsResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__enableErsResponse);
IN_REMOTE_SUPPORT(vekr__enableErs);
IN_REMOTE_SUPPORT(_vekr__disableErsResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__disableErsResponse);
IN_REMOTE_SUPPORT(vekr__disableErs);
IN_REMOTE_SUPPORT(_vekr__setErsProxyUrlResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__setErsProxyUrlResponse);
IN_REMOTE_SUPPORT(vekr__setErsProxyUrl);
IN_REMOTE_SUPPORT(_vekr__setErsMaintenanceResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__setErsMaintenanceResponse);
IN_REMOTE_SUPPORT(vekr__setErsMaintenance);
IN_REMOTE_SUPPORT(_vekr__setErsOnlineRegistrationCompleteResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__setErsOnlineRegistrationCompleteResponse);
IN_REMOTE_SUPPORT(vekr__setErsOnlineRegistrationComplete);
IN_REMOTE_SUPPORT(_vekr__clearErsServiceEventsResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__clearErsServiceEventsResponse);
IN_REMOTE_SUPPORT(vekr__clearErsServiceEvents);
IN_REMOTE_SUPPORT(_vekr__testErsResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__testErsResponse);
IN_REMOTE_SUPPORT(vekr__testErs);
IN_REMOTE_SUPPORT(_vekr__sendErsDataCollectionResponse);
IN_REMOTE_SUPPORT(PointerTo_vekr__sendErsDataCollectionResponse);
IN_REMOTE_SUPPORT(vekr__sendErsDataCollection);
