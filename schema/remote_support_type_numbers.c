/* The remote-support theme's type numbers, checked against the generated
 * header at build time: 112 (_vekr__ersMode) to 153 (the request of
 * sendErsDataCollection), and the certificates from 1900 to 1916. */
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

#define IN_ERS_CERTIFICATES(type) \
	_Static_assert(SOAP_TYPE_##type >= 1900 && SOAP_TYPE_##type <= 1916, "type number of " #type)

_Static_assert(SOAP_TYPE__vekr__addErsCertificateResponse == 1900, "first type number of the certificates");
_Static_assert(SOAP_TYPE_vekr__getErsCertificatesInfo == 1916, "last type number of the certificates");

IN_ERS_CERTIFICATES(PointerTo_vekr__addErsCertificateResponse);
IN_ERS_CERTIFICATES(vekr__addErsCertificate);
IN_ERS_CERTIFICATES(_vekr__downloadErsCertificateResponse);
IN_ERS_CERTIFICATES(PointerTo_vekr__downloadErsCertificateResponse);
IN_ERS_CERTIFICATES(vekr__downloadErsCertificate);
IN_ERS_CERTIFICATES(_vekr__removeErsCertificateResponse);
IN_ERS_CERTIFICATES(PointerTo_vekr__removeErsCertificateResponse);
IN_ERS_CERTIFICATES(vekr__removeErsCertificate);
IN_ERS_CERTIFICATES(_vekr__ersCertsInfo);
IN_ERS_CERTIFICATES(_vekr__getErsCertificatesInfoResponse);
IN_ERS_CERTIFICATES(PointerTo_vekr__getErsCertificatesInfoResponse);
