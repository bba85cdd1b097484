/* The one message of the SOAP benchmark, for a bare gSOAP client of its
 * own: the request getKrelSyslog and its answer, with the element names,
 * types and namespace of the library's schema. */

//gsoap vekr schema namespace: vekr.xsd
//gsoap vekr schema elementForm: qualified
//gsoap vekr schema attributeForm: qualified

typedef char *xsd__string;
typedef int xsd__int;
typedef unsigned char xsd__byte;

struct _vekr__extraData {
	xsd__string __item;
	@char *name 1;
};

struct _vekr__syslog {
	xsd__byte bayNumber 0;
	xsd__int syslogStrlen 0;
	xsd__string logContents 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__getSyslogResponse {
	struct _vekr__syslog syslog 1;
};

int vekr__getKrelSyslog(xsd__int bayNumber, xsd__int maxsize, struct _vekr__getSyslogResponse *result);
