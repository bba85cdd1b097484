/* The SOAP fault records, one for both SOAP versions; declared here so that
 * the detail carries its typed object before the literal part. */

struct SOAP_ENV__Code {
	_QName SOAP_ENV__Value 0;
	struct SOAP_ENV__Code *SOAP_ENV__Subcode 0;
};

struct SOAP_ENV__Detail {
	int __type;
	void *fault;
	_XML __any;
};

struct SOAP_ENV__Reason {
	char *SOAP_ENV__Text 0;
};

struct SOAP_ENV__Fault {
	_QName faultcode 0;
	char *faultstring 0;
	char *faultactor 0;
	struct SOAP_ENV__Detail *detail 0;
	struct SOAP_ENV__Code *SOAP_ENV__Code 0;
	struct SOAP_ENV__Reason *SOAP_ENV__Reason 0;
	char *SOAP_ENV__Node 0;
	char *SOAP_ENV__Role 0;
	struct SOAP_ENV__Detail *SOAP_ENV__Detail 0;
};
