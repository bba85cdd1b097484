/* The event theme's type numbers, checked against the generated header at
 * build time: 1950 (_vekr__eventInfo) to 1999 (the request of
 * getAllEventsWithoutPayloadEx). */
#include <stdsoap2.h>
#include "vekr/soapH.h"

_Static_assert(SOAP_TYPE__vekr__eventInfo == 1950, "type number of _vekr__eventInfo");
_Static_assert(SOAP_TYPE__vekr__eventInfoWithoutPayload == 1951, "type number of _vekr__eventInfoWithoutPayload");
_Static_assert(SOAP_TYPE__vekr__eventInfoArray == 1952, "type number of _vekr__eventInfoArray");
_Static_assert(SOAP_TYPE_PointerTo_vekr__eventInfo == 1953, "type number of PointerTo_vekr__eventInfo");
_Static_assert(SOAP_TYPE__vekr__eventInfoWithoutPayloadArray == 1954, "type number of _vekr__eventInfoWithoutPayloadArray");
_Static_assert(SOAP_TYPE_PointerTo_vekr__eventInfoWithoutPayload == 1955, "type number of PointerTo_vekr__eventInfoWithoutPayload");
_Static_assert(SOAP_TYPE__vekr__eventPid == 1956, "type number of _vekr__eventPid");
_Static_assert(SOAP_TYPE_PointerTo_vekr__eventPid == 1957, "type number of PointerTo_vekr__eventPid");
_Static_assert(SOAP_TYPE_vekr__subscribeForEvents == 1959, "type number of vekr__subscribeForEvents");
_Static_assert(SOAP_TYPE__vekr__unSubscribeForEventsResponse == 1960, "type number of _vekr__unSubscribeForEventsResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__unSubscribeForEventsResponse == 1961, "type number of PointerTo_vekr__unSubscribeForEventsResponse");
_Static_assert(SOAP_TYPE_vekr__unSubscribeForEvents == 1963, "type number of vekr__unSubscribeForEvents");
_Static_assert(SOAP_TYPE__vekr__generateHeartbeatResponse == 1964, "type number of _vekr__generateHeartbeatResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__generateHeartbeatResponse == 1965, "type number of PointerTo_vekr__generateHeartbeatResponse");
_Static_assert(SOAP_TYPE_vekr__generateHeartbeat == 1967, "type number of vekr__generateHeartbeat");
_Static_assert(SOAP_TYPE__vekr__getEventResponse == 1968, "type number of _vekr__getEventResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getEventResponse == 1969, "type number of PointerTo_vekr__getEventResponse");
_Static_assert(SOAP_TYPE_vekr__getEvent == 1971, "type number of vekr__getEvent");
_Static_assert(SOAP_TYPE__vekr__getEventWithoutPayloadResponse == 1972, "type number of _vekr__getEventWithoutPayloadResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getEventWithoutPayloadResponse == 1973, "type number of PointerTo_vekr__getEventWithoutPayloadResponse");
_Static_assert(SOAP_TYPE_vekr__getEventWithoutPayload == 1975, "type number of vekr__getEventWithoutPayload");
_Static_assert(SOAP_TYPE__vekr__getAllEventsResponse == 1976, "type number of _vekr__getAllEventsResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getAllEventsResponse == 1977, "type number of PointerTo_vekr__getAllEventsResponse");
_Static_assert(SOAP_TYPE_vekr__getAllEvents == 1979, "type number of vekr__getAllEvents");
_Static_assert(SOAP_TYPE__vekr__getAllEventsWithoutPayloadResponse == 1980, "type number of _vekr__getAllEventsWithoutPayloadResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getAllEventsWithoutPayloadResponse == 1981, "type number of PointerTo_vekr__getAllEventsWithoutPayloadResponse");
_Static_assert(SOAP_TYPE_vekr__getAllEventsWithoutPayload == 1983, "type number of vekr__getAllEventsWithoutPayload");
_Static_assert(SOAP_TYPE__vekr__getEventExResponse == 1984, "type number of _vekr__getEventExResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getEventExResponse == 1985, "type number of PointerTo_vekr__getEventExResponse");
_Static_assert(SOAP_TYPE_vekr__getEventEx == 1987, "type number of vekr__getEventEx");
_Static_assert(SOAP_TYPE__vekr__getEventWithoutPayloadExResponse == 1988, "type number of _vekr__getEventWithoutPayloadExResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getEventWithoutPayloadExResponse == 1989, "type number of PointerTo_vekr__getEventWithoutPayloadExResponse");
_Static_assert(SOAP_TYPE_vekr__getEventWithoutPayloadEx == 1991, "type number of vekr__getEventWithoutPayloadEx");
_Static_assert(SOAP_TYPE__vekr__getAllEventsExResponse == 1992, "type number of _vekr__getAllEventsExResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getAllEventsExResponse == 1993, "type number of PointerTo_vekr__getAllEventsExResponse");
_Static_assert(SOAP_TYPE_vekr__getAllEventsEx == 1995, "type number of vekr__getAllEventsEx");
_Static_assert(SOAP_TYPE__vekr__getAllEventsWithoutPayloadExResponse == 1996, "type number of _vekr__getAllEventsWithoutPayloadExResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getAllEventsWithoutPayloadExResponse == 1997, "type number of PointerTo_vekr__getAllEventsWithoutPayloadExResponse");
_Static_assert(SOAP_TYPE_vekr__getAllEventsWithoutPayloadEx == 1999, "type number of vekr__getAllEventsWithoutPayloadEx");
