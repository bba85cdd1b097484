/* The SOAP header with its WS-Security element and session key token, and
 * the typed fault detail every operation carries. */

struct _vekr__VekrSessionKeyToken {
	xsd__string krelSessionKey 1;
	@char *wsu__Id 0;
};

struct _wsse__Security {
	struct _vekr__VekrSessionKeyToken *vekr__VekrSessionKeyToken 0;
};

struct SOAP_ENV__Header {
	struct _wsse__Security *wsse__Security 0;
};

struct _vekr__faultInfo {
	enum _vekr__errorType errorType 0;
	xsd__string errorCode 0;
	xsd__string internalErrorCode 0;
	xsd__string operationName 0;
	xsd__string operationBayNumber 0;
	xsd__string errorText 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
