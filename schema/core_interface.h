/* Information about the interface itself. */

struct _vekr__soapInterfaceInfo {
	xsd__string version 1;
	xsd__string manufacturer 1;
	xsd__string name 1;
	xsd__dateTime compiledDateTime 1;
	xsd__string credits 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getSoapInterfaceInfoResponse {
	struct _vekr__soapInterfaceInfo soapInterfaceInfo 1;
};

int vekr__getSoapInterfaceInfo(struct _vekr__getSoapInterfaceInfoResponse *result);
