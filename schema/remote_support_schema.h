/* The remote-support theme: the service events the module reports, its
 * remote-support settings and state, and the operations that register,
 * unregister, set the proxy and maintenance mode, and send test events and
 * data collections.
 *
 * The account password of enableErs and the proxy password travel in clear
 * text (the interface has no other form); the traffic log masks them. The
 * configuration record carries the opt-in as a number where enableErs
 * sends it as a boolean, and its locale and mode under other names. */

struct _vekr__ersServiceEvent {
	xsd__dateTime_ timeOfEvent 1;
	xsd__string timeOfEventStr 1;
	xsd__int typeOfEvent 1;
	enum xsd__boolean submitStatus 1;
	enum _vekr__device deviceType 1;
	xsd__int bayNumber 1;
	enum _vekr__opStatus severityOfEvent 1;
	xsd__string deviceSerialNumber 0;
	xsd__unsignedInt sequence 1;
	xsd__string indicationIdentifier 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* numServiceEvents travels as sent; nothing ties it to the list. */
struct _vekr__ersServiceEvents {
	xsd__int numServiceEvents 1;
	int __sizeersServiceEvent;
	struct _vekr__ersServiceEvent *ersServiceEvent;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ersConfigInfo {
	enum xsd__boolean ersEnabled 1;
	enum _vekr__ersMode ersMode 1;
	xsd__int ersOptIn 1;
	xsd__string ersLocale 0;
	xsd__string ersProxyUrl 0;
	xsd__unsignedShort ersProxyPort 1;
	xsd__string ersProxyUsername 0;
	xsd__string prsHostname 0;
	xsd__unsignedShort prsPort 0;
	xsd__dateTime_ ersLastRegTimeStamp 1;
	xsd__dateTime_ ersLastUnregTimeStamp 1;
	xsd__unsignedLong ersInterval 1;
	xsd__dateTime_ ersLastInventoryTimeStamp 1;
	xsd__dateTime_ ersNextScheduledDataCollectionTimeStamp 1;
	xsd__string ersLastInventoryTimeStampStr 1;
	xsd__string ersNextScheduledDataCollectionTimeStampStr 1;
	xsd__unsignedInt ersNumFailedAttemptsInventory 1;
	xsd__string ersLastInventoryErrorStr 0;
	enum xsd__boolean ersMaintenanceMode 1;
	xsd__dateTime_ ersMaintenanceStartTimeStamp 1;
	xsd__string ersMaintenanceStartTimeStampStr 1;
	xsd__dateTime_ ersMaintenanceEndTimeStamp 1;
	xsd__string ersMaintenanceEndTimeStampStr 1;
	xsd__dateTime_ ersLastServiceAlertTimeStamp 1;
	xsd__string ersLastServiceAlertTimeStampStr 1;
	xsd__string ersLastTestAlertErrorStr 0;
	xsd__unsignedInt ersNumFailedAttemptsServiceAlerts 1;
	struct _vekr__ersServiceEvents ersServiceEvents 1;
	xsd__unsignedInt ersSerEventSeqCtr 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- configuration and registration ---- */

struct _vekr__getErsConfigInfoResponse {
	struct _vekr__ersConfigInfo ersConfigInfo 1;
};
int vekr__getErsConfigInfo(struct _vekr__getErsConfigInfoResponse *result);

struct _vekr__enableErsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__enableErs(enum _vekr__ersMode mode 1, xsd__string user 0, xsd__string passwd 0, xsd__string prsHostname 0,
	xsd__unsignedShort prsPort 0, enum xsd__boolean optin 1, xsd__string locale 1,
	enum xsd__boolean iHaveReadAndAgreetoEndUserLicenseAgreement 1, struct _vekr__enableErsResponse *result);

struct _vekr__disableErsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__disableErs(struct _vekr__disableErsResponse *result);

struct _vekr__setErsProxyUrlResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setErsProxyUrl(xsd__string ersProxyUrl 1, xsd__unsignedShort ersProxyPort 1, xsd__string ersProxyUsername 0,
	xsd__string ersProxyPassword 0, struct _vekr__setErsProxyUrlResponse *result);

struct _vekr__setErsMaintenanceResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setErsMaintenance(enum xsd__boolean enabled 1, xsd__unsignedInt minutes 1,
	struct _vekr__setErsMaintenanceResponse *result);

struct _vekr__setErsOnlineRegistrationCompleteResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setErsOnlineRegistrationComplete(struct _vekr__setErsOnlineRegistrationCompleteResponse *result);

/* ---- service events, tests and data collection ---- */

struct _vekr__clearErsServiceEventsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__clearErsServiceEvents(struct _vekr__clearErsServiceEventsResponse *result);

struct _vekr__testErsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__testErs(struct _vekr__testErsResponse *result);

struct _vekr__sendErsDataCollectionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__sendErsDataCollection(struct _vekr__sendErsDataCollectionResponse *result);

/* ---- certificates the remote-support connection trusts ----
 * Records only: the library offers no client for these operations. The
 * listing answers with the certificate list itself, not wrapped in
 * "vekr:ersCertsInfo" as the event payload carries it. */

struct _vekr__addErsCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addErsCertificate(xsd__string certificate 1, struct _vekr__addErsCertificateResponse *result);

struct _vekr__downloadErsCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadErsCertificate(xsd__string url 1, struct _vekr__downloadErsCertificateResponse *result);

struct _vekr__removeErsCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeErsCertificate(xsd__string fingerprint 1, struct _vekr__removeErsCertificateResponse *result);

struct _vekr__ersCertsInfo {
	struct _vekr__certificates certificates 1;
};

struct _vekr__getErsCertificatesInfoResponse {
	struct _vekr__certificates certificates 1;
};
int vekr__getErsCertificatesInfo(struct _vekr__getErsCertificatesInfoResponse *result);
