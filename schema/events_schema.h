/* The event theme: one event with its payload and one without, their lists,
 * the subscription id, and the operations that subscribe, fetch events and
 * unsubscribe. The payload is the union _vekr__data, declared by the build;
 * its chosen element stands directly inside "vekr:eventInfo". */

#import "vekr_data.h"

struct _vekr__eventInfo {
	enum _vekr__eventType event 1;
	xsd__dateTime eventTimeStamp 1;
	xsd__int queueSize 0;
	int __union_data;
	union _vekr__data data 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__eventInfoWithoutPayload {
	enum _vekr__eventType event 1;
	xsd__dateTime eventTimeStamp 1;
	xsd__int queueSize 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__eventInfoArray {
	int __sizeeventInfo;
	struct _vekr__eventInfo *eventInfo;
};

struct _vekr__eventInfoWithoutPayloadArray {
	int __sizeeventInfoWithoutPayload;
	struct _vekr__eventInfoWithoutPayload *eventInfoWithoutPayload;
};

/* The subscription answer: no record is named after its operation. */
struct _vekr__eventPid {
	xsd__int pid 1;
};
int vekr__subscribeForEvents(struct _vekr__eventPid *result);

struct _vekr__unSubscribeForEventsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__unSubscribeForEvents(xsd__int pid 1, struct _vekr__unSubscribeForEventsResponse *result);

struct _vekr__generateHeartbeatResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__generateHeartbeat(xsd__int pid 1, struct _vekr__generateHeartbeatResponse *result);

struct _vekr__getEventResponse {
	struct _vekr__eventInfo eventInfo 1;
};
int vekr__getEvent(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1, enum xsd__boolean lcdEvents 1,
		   struct _vekr__getEventResponse *result);

struct _vekr__getEventWithoutPayloadResponse {
	struct _vekr__eventInfoWithoutPayload eventInfoWithoutPayload 1;
};
int vekr__getEventWithoutPayload(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1,
				 enum xsd__boolean lcdEvents 1, struct _vekr__getEventWithoutPayloadResponse *result);

struct _vekr__getAllEventsResponse {
	struct _vekr__eventInfoArray eventInfoArray 1;
};
int vekr__getAllEvents(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1, enum xsd__boolean lcdEvents 1,
		       struct _vekr__getAllEventsResponse *result);

struct _vekr__getAllEventsWithoutPayloadResponse {
	struct _vekr__eventInfoWithoutPayloadArray eventInfoWithoutPayloadArray 1;
};
int vekr__getAllEventsWithoutPayload(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1,
				     enum xsd__boolean lcdEvents 1,
				     struct _vekr__getAllEventsWithoutPayloadResponse *result);

/* The Ex forms also name the calling module's firmware version. */
struct _vekr__getEventExResponse {
	struct _vekr__eventInfo eventInfo 1;
};
int vekr__getEventEx(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1, enum xsd__boolean lcdEvents 1,
		     xsd__string krelFwVersion 1, struct _vekr__getEventExResponse *result);

struct _vekr__getEventWithoutPayloadExResponse {
	struct _vekr__eventInfoWithoutPayload eventInfoWithoutPayload 1;
};
int vekr__getEventWithoutPayloadEx(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1,
				   enum xsd__boolean lcdEvents 1, xsd__string krelFwVersion 1,
				   struct _vekr__getEventWithoutPayloadExResponse *result);

struct _vekr__getAllEventsExResponse {
	struct _vekr__eventInfoArray eventInfoArray 1;
};
int vekr__getAllEventsEx(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1, enum xsd__boolean lcdEvents 1,
			 xsd__string krelFwVersion 1, struct _vekr__getAllEventsExResponse *result);

struct _vekr__getAllEventsWithoutPayloadExResponse {
	struct _vekr__eventInfoWithoutPayloadArray eventInfoWithoutPayloadArray 1;
};
int vekr__getAllEventsWithoutPayloadEx(xsd__int pid 1, enum xsd__boolean waitTilEventHappens 1,
				       enum xsd__boolean lcdEvents 1, xsd__string krelFwVersion 1,
				       struct _vekr__getAllEventsWithoutPayloadExResponse *result);
