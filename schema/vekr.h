/* The vekr management-interface schema: the generator's input.
 * Each theme lives in its own file; this master pulls them in, the SOAP
 * fault records last so that their numbers and members stay ours. */

//gsoap vekr schema namespace: vekr.xsd
//gsoap vekr schema elementForm: qualified
//gsoap vekr schema attributeForm: qualified
//gsoap wsse schema namespace: http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd
//gsoap wsse schema elementForm: qualified
//gsoap wsu schema namespace: http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd

#import "core_builtins.h"
#import "core_enums.h"
#import "core_records.h"
#import "core_envelope.h"
#import "core_interface.h"
#import "core_syslog.h"
#import "blades_schema.h"
#import "power_schema.h"
#import "enclosure_schema.h"
#import "network_schema.h"
#import "users_schema.h"
#import "firmware_schema.h"
#import "remote_support_schema.h"
#import "language_schema.h"
#import "media_schema.h"
#import "blade_firmware_schema.h"
#import "firmware_management_schema.h"

/* The event payload union, declared by the build from the *.choices tables:
 * it follows every theme whose records are choices, and the event records
 * that hold it follow the union. */
#import "vekr_data.h"
#import "events_schema.h"

#import "core_fault.h"
