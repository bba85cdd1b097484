/* The log operations that all answer with the one shared element
 * "vekr:getSyslogResponse". */

int vekr__getKrelSyslog(xsd__int bayNumber, xsd__int maxsize, struct _vekr__getSyslogResponse *result);
int vekr__getKrelSyslogExtended(xsd__int bayNumber, struct _vekr__getSyslogResponse *result);
int vekr__getBladeMpEventLog(xsd__int bayNumber, xsd__int maxsize, struct _vekr__getSyslogResponse *result);
int vekr__getBladeMpIml(xsd__int bayNumber, xsd__int maxsize, struct _vekr__getSyslogResponse *result);
