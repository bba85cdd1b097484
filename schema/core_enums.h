/* The schema's enumerations. Each enumerator is spelled
 * <enumeration>__<wire name>, a hyphen in the wire name as _x002d_ and the
 * WS-Security prefix as wsse__; the build derives the code maps' texts from
 * these spellings. */

/* Event codes. */
enum _vekr__eventType {
	_vekr__eventType__EVENT_HEARTBEAT = 0,
	_vekr__eventType__EVENT_ENC_STATUS = 1,
	_vekr__eventType__EVENT_ENC_UID = 2,
	_vekr__eventType__EVENT_ENC_SHUTDOWN = 3,
	_vekr__eventType__EVENT_ENC_INFO = 4,
	_vekr__eventType__EVENT_ENC_NAMES = 5,
	_vekr__eventType__EVENT_USER_PERMISSION = 6,
	_vekr__eventType__EVENT_ADMIN_RIGHTS_CHANGED = 7,
	_vekr__eventType__EVENT_ENC_SHUTDOWN_PENDING = 8,
	_vekr__eventType__EVENT_ENC_TOPOLOGY = 9,
	_vekr__eventType__EVENT_FAN_STATUS = 16,
	_vekr__eventType__EVENT_FAN_INSERTED = 17,
	_vekr__eventType__EVENT_FAN_REMOVED = 18,
	_vekr__eventType__EVENT_FAN_GROUP_STATUS = 19,
	_vekr__eventType__EVENT_ENC_GRP_CAP = 22,
	_vekr__eventType__EVENT_THERMAL_STATUS = 32,
	_vekr__eventType__EVENT_COOLING_STATUS = 33,
	_vekr__eventType__EVENT_FAN_ZONE_STATUS = 34,
	_vekr__eventType__EVENT_PS_STATUS = 48,
	_vekr__eventType__EVENT_PS_INSERTED = 49,
	_vekr__eventType__EVENT_PS_REMOVED = 50,
	_vekr__eventType__EVENT_PS_REDUNDANT = 51,
	_vekr__eventType__EVENT_PS_OVERLOAD = 52,
	_vekr__eventType__EVENT_AC_FAILURE = 53,
	_vekr__eventType__EVENT_PS_INFO = 54,
	_vekr__eventType__EVENT_PS_SUBSYSTEM_STATUS = 55,
	_vekr__eventType__EVENT_SERVER_POWER_REDUCTION_STATUS = 56,
	_vekr__eventType__EVENT_INTERCONNECT_STATUS = 64,
	_vekr__eventType__EVENT_INTERCONNECT_RESET = 65,
	_vekr__eventType__EVENT_INTERCONNECT_UID = 66,
	_vekr__eventType__EVENT_INTERCONNECT_INSERTED = 67,
	_vekr__eventType__EVENT_INTERCONNECT_REMOVED = 68,
	_vekr__eventType__EVENT_INTERCONNECT_INFO = 69,
	_vekr__eventType__EVENT_INTERCONNECT_HEALTH_LED = 70,
	_vekr__eventType__EVENT_INTERCONNECT_THERMAL = 71,
	_vekr__eventType__EVENT_INTERCONNECT_CPUFAULT = 72,
	_vekr__eventType__EVENT_INTERCONNECT_POWER = 73,
	_vekr__eventType__EVENT_INTERCONNECT_PORTMAP = 74,
	_vekr__eventType__EVENT_BLADE_PORTMAP = 75,
	_vekr__eventType__EVENT_INTERCONNECT_VENDOR_BLOCK = 76,
	_vekr__eventType__EVENT_INTERCONNECT_HEALTH_STATE = 77,
	_vekr__eventType__EVENT_PS_OVERLOAD_REPAIRED = 78,
	_vekr__eventType__EVENT_DEMO_MODE = 80,
	_vekr__eventType__EVENT_BLADE_STATUS = 256,
	_vekr__eventType__EVENT_BLADE_INSERTED = 257,
	_vekr__eventType__EVENT_BLADE_REMOVED = 258,
	_vekr__eventType__EVENT_BLADE_POWER_STATE = 259,
	_vekr__eventType__EVENT_BLADE_POWER_MGMT = 260,
	_vekr__eventType__EVENT_BLADE_UID = 261,
	_vekr__eventType__EVENT_BLADE_SHUTDOWN = 262,
	_vekr__eventType__EVENT_BLADE_FAULT = 263,
	_vekr__eventType__EVENT_BLADE_THERMAL = 264,
	_vekr__eventType__EVENT_BLADE_INFO = 272,
	_vekr__eventType__EVENT_BLADE_MP_INFO = 273,
	_vekr__eventType__EVENT_MAVO_READY = 274,
	_vekr__eventType__EVENT_LCD_BUTTON = 275,
	_vekr__eventType__EVENT_KEYING_ERROR = 276,
	_vekr__eventType__EVENT_MAVO_HAS_IPADDRESS = 277,
	_vekr__eventType__EVENT_POWER_INFO = 278,
	_vekr__eventType__EVENT_LCD_STATUS = 279,
	_vekr__eventType__EVENT_LCD_INFO = 280,
	_vekr__eventType__EVENT_REDUNDANCY = 281,
	_vekr__eventType__EVENT_MAVO_DEAD = 282,
	_vekr__eventType__EVENT_RACK_SERVICE_STARTED = 283,
	_vekr__eventType__EVENT_LCD_SCREEN_REFRESH = 284,
	_vekr__eventType__EVENT_MAVO_ALIVE = 285,
	_vekr__eventType__EVENT_PERSONALITY_CHECK = 286,
	_vekr__eventType__EVENT_BLADE_POST_COMPLETE = 287,
	_vekr__eventType__EVENT_BLADE_SIGNATURE_CHANGED = 304,
	_vekr__eventType__EVENT_BLADE_PERSONALITY_CHANGED = 305,
	_vekr__eventType__EVENT_BLADE_TOO_LOW_POWER = 306,
	_vekr__eventType__EVENT_BLADE_ESI_CHANGED = 307,
	_vekr__eventType__EVENT_BLADE_GRP_CAP_TIMEOUT = 308,
	_vekr__eventType__EVENT_VIRTUAL_MEDIA_STATUS = 384,
	_vekr__eventType__EVENT_MEDIA_DRIVE_INSERTED = 385,
	_vekr__eventType__EVENT_MEDIA_DRIVE_REMOVED = 386,
	_vekr__eventType__EVENT_MEDIA_INSERTED = 387,
	_vekr__eventType__EVENT_MEDIA_REMOVED = 388,
	_vekr__eventType__EVENT_KREL_NAMES = 512,
	_vekr__eventType__EVENT_KREL_STATUS = 513,
	_vekr__eventType__EVENT_KREL_UID = 514,
	_vekr__eventType__EVENT_KREL_INSERTED = 515,
	_vekr__eventType__EVENT_KREL_REMOVED = 516,
	_vekr__eventType__EVENT_KREL_INFO = 518,
	_vekr__eventType__EVENT_KREL_FAILOVER = 519,
	_vekr__eventType__EVENT_KREL_TRANSITION_COMPLETE = 520,
	_vekr__eventType__EVENT_KREL_QNM = 523,
	_vekr__eventType__EVENT_QNM_IPV6_URL_CHANGED = 528,
	_vekr__eventType__EVENT_QNM_MIN_KREL_FW_VER_CHANGED = 529,
	_vekr__eventType__EVENT_NETWORK_INFO_CHANGED = 4097,
	_vekr__eventType__EVENT_SNMP_INFO_CHANGED = 4098,
	_vekr__eventType__EVENT_SNMPV3_INFO_CHANGED = 4211,
	_vekr__eventType__EVENT_SYSLOG_CLEARED = 4099,
	_vekr__eventType__EVENT_SESSION_CLEARED = 4100,
	_vekr__eventType__EVENT_TIME_CHANGE = 4101,
	_vekr__eventType__EVENT_SESSION_STARTED = 4102,
	_vekr__eventType__EVENT_BLADE_CONNECT = 4103,
	_vekr__eventType__EVENT_BLADE_DISCONNECT = 4104,
	_vekr__eventType__EVENT_SWITCH_CONNECT = 4105,
	_vekr__eventType__EVENT_SWITCH_DISCONNECT = 4106,
	_vekr__eventType__EVENT_BLADE_CLEARED = 4107,
	_vekr__eventType__EVENT_SWITCH_CLEARED = 4108,
	_vekr__eventType__EVENT_ALERTMAIL_INFO_CHANGED = 4109,
	_vekr__eventType__EVENT_LDAP_INFO_CHANGED = 4110,
	_vekr__eventType__EVENT_EBIPA_INFO_CHANGED = 4111,
	_vekr__eventType__EVENT_DRAVO_TRUST_MODE_CHANGED = 4112,
	_vekr__eventType__EVENT_DRAVO_CERTIFICATE_ADDED = 4113,
	_vekr__eventType__EVENT_DRAVO_CERTIFICATE_REMOVED = 4114,
	_vekr__eventType__EVENT_USER_INFO_CHANGED = 4115,
	_vekr__eventType__EVENT_BAY_CHANGED = 4116,
	_vekr__eventType__EVENT_GROUP_CHANGED = 4117,
	_vekr__eventType__EVENT_KREL_REBOOT = 4118,
	_vekr__eventType__EVENT_KREL_LOGOFF_REQUEST = 4119,
	_vekr__eventType__EVENT_USER_ADDED = 4120,
	_vekr__eventType__EVENT_USER_DELETED = 4121,
	_vekr__eventType__EVENT_USER_ENABLED = 4128,
	_vekr__eventType__EVENT_USER_DISABLED = 4129,
	_vekr__eventType__EVENT_GROUP_ADDED = 4130,
	_vekr__eventType__EVENT_GROUP_DELETED = 4131,
	_vekr__eventType__EVENT_LDAPGROUP_ADDED = 4132,
	_vekr__eventType__EVENT_LDAPGROUP_DELETED = 4133,
	_vekr__eventType__EVENT_LDAPGROUP_ADMIN_RIGHTS_CHANGED = 4134,
	_vekr__eventType__EVENT_LDAPGROUP_INFO_CHANGED = 4135,
	_vekr__eventType__EVENT_LDAPGROUP_PERMISSION = 4136,
	_vekr__eventType__EVENT_BLADE_FQDN_INFO_REFRESH = 4137,
	_vekr__eventType__EVENT_TRAY_FQDN_INFO_REFRESH = 4138,
	_vekr__eventType__EVENT_QNM_FQDN_INFO_REFRESH = 4139,
	_vekr__eventType__EVENT_LCDPIN = 4144,
	_vekr__eventType__EVENT_LCD_USER_NOTES_CHANGED = 4145,
	_vekr__eventType__EVENT_LCD_BUTTONS_LOCKED = 4146,
	_vekr__eventType__EVENT_LCD_SCREEN_CHAT_REQUESTED = 4147,
	_vekr__eventType__EVENT_LCD_SCREEN_CHAT_WITHDRAWN = 4148,
	_vekr__eventType__EVENT_LCD_SCREEN_CHAT_ANSWERED = 4149,
	_vekr__eventType__EVENT_LCD_USER_NOTES_IMAGE_CHANGED = 4151,
	_vekr__eventType__EVENT_ENC_WIZARD_STATUS = 4152,
	_vekr__eventType__EVENT_SSHKEYS_INSTALLED = 4153,
	_vekr__eventType__EVENT_SSHKEYS_CLEARED = 4160,
	_vekr__eventType__EVENT_LDAP_DIRECTORY_SERVER_CERTIFICATE_ADDED = 4161,
	_vekr__eventType__EVENT_LDAP_DIRECTORY_SERVER_CERTIFICATE_REMOVED = 4162,
	_vekr__eventType__EVENT_BLADE_BOOT_CONFIG = 4163,
	_vekr__eventType__EVENT_KREL_NETWORK_CONFIG_CHANGED = 4166,
	_vekr__eventType__EVENT_KREL_ERS_CONFIG_CHANGED = 4168,
	_vekr__eventType__EVENT_KREL_ERS_TEST_MANUAL = 4176,
	_vekr__eventType__EVENT_KREL_ERS_DATACOLLECTION_MANUAL = 4177,
	_vekr__eventType__EVENT_KREL_ERS_DATACOLLECTION_SUCCESS = 4178,
	_vekr__eventType__EVENT_KREL_ERS_DATACOLLECTION_FAILURE = 4179,
	_vekr__eventType__EVENT_KREL_ERS_MAINTENANCE_SET = 4180,
	_vekr__eventType__EVENT_KREL_ERS_MAINTENANCE_CLEARED = 4181,
	_vekr__eventType__EVENT_KREL_ERS_STATUS = 4192,
	_vekr__eventType__EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED = 4196,
	_vekr__eventType__EVENT_KREL_ERS_EVENTS_CLEARED = 4197,
	_vekr__eventType__EVENT_DRAVO_ZONAME_ADDED = 4208,
	_vekr__eventType__EVENT_DRAVO_ZONAME_REMOVED = 4209,
	_vekr__eventType__EVENT_ENC_TOPOLOGY_2 = 4210,
	_vekr__eventType__EVENT_ERS_CA_CERT_ADDED = 4212,
	_vekr__eventType__EVENT_ERS_CA_CERT_REMOVED = 4213,
	_vekr__eventType__EVENT_FLASH_PENDING = 4609,
	_vekr__eventType__EVENT_FLASH_STARTED = 4610,
	_vekr__eventType__EVENT_FLASH_PROGRESS = 4611,
	_vekr__eventType__EVENT_FLASH_COMPLETE = 4612,
	_vekr__eventType__EVENT_STANDBY_FLASH_STARTED = 4613,
	_vekr__eventType__EVENT_STANDBY_FLASH_PROGRESS = 4614,
	_vekr__eventType__EVENT_STANDBY_FLASH_COMPLETE = 4615,
	_vekr__eventType__EVENT_STANDBY_FLASH_BOOTING = 4616,
	_vekr__eventType__EVENT_STANDBY_FLASH_BOOTED = 4617,
	_vekr__eventType__EVENT_STANDBY_FLASH_FAILED = 4624,
	_vekr__eventType__EVENT_FLASHSYNC_BUILD = 4625,
	_vekr__eventType__EVENT_FLASHSYNC_BUILDDONE = 4626,
	_vekr__eventType__EVENT_FLASHSYNC_FAILED = 4627,
	_vekr__eventType__EVENT_FLASHSYNC_STANDBY_BUILD = 4628,
	_vekr__eventType__EVENT_FLASHSYNC_STANDBY_BUILDDONE = 4629,
	_vekr__eventType__EVENT_FLASHSYNC_STANDBY_FAILED = 4630,
	_vekr__eventType__EVENT_NONMAVO_EBIPA = 4640,
	_vekr__eventType__EVENT_FACTORY_RESET = 4643,
	_vekr__eventType__EVENT_BLADE_INSERT_COMPLETED = 4644,
	_vekr__eventType__EVENT_TFA_CA_CERT_ADDED = 4645,
	_vekr__eventType__EVENT_TFA_CA_CERT_REMOVED = 4646,
	_vekr__eventType__EVENT_USER_CERT_ADDED = 4648,
	_vekr__eventType__EVENT_USER_CERT_REMOVED = 4649,
	_vekr__eventType__EVENT_EBIPA_INFO_CHANGED_EX = 8207,
	_vekr__eventType__EVENT_VLAN_INFO_CHANGED = 8208,
	_vekr__eventType__EVENT_EBIPAV6_INFO_CHANGED_EX = 8216,
	_vekr__eventType__EVENT_PW_SETTINGS_CHANGED = 4659,
	_vekr__eventType__EVENT_SYSLOG_SETTINGS_CHANGED = 4660,
	_vekr__eventType__EVENT_POWERDELAY_SETTINGS_CHANGED = 4661,
	_vekr__eventType__EVENT_USB_KREL_FW_FILES = 4662,
	_vekr__eventType__EVENT_USB_KREL_CONFIG_SCRIPTS = 4663,
	_vekr__eventType__EVENT_SESSION_TIMEOUT_CHANGED = 4664,
	_vekr__eventType__EVENT_WXN_DOMAIN_INFO_CHANGED = 4665,
	_vekr__eventType__EVENT_FW_MGMT_SETTINGS_CHANGED = 4672,
	_vekr__eventType__EVENT_FW_DISCOVERY = 4673,
	_vekr__eventType__EVENT_FW_UPDATE = 4674,
	_vekr__eventType__EVENT_NET_SERVICE_RESTART = 4675,
	_vekr__eventType__EVENT_FW_MGMT_LOG_CLEARED = 4676,
	_vekr__eventType__EVENT_FW_MGMT_ISO_STATUS = 4678,
	_vekr__eventType__EVENT_LANG_PACK_ADDED = 4689,
	_vekr__eventType__EVENT_LANG_PACK_REMOVED = 4690,
	_vekr__eventType__EVENT_MEDIA_DRIVE_INSERTED2 = 4691,
	_vekr__eventType__EVENT_MEDIA_DRIVE_REMOVED2 = 4692,
	_vekr__eventType__EVENT_MEDIA_INSERTED2 = 4693,
	_vekr__eventType__EVENT_MEDIA_REMOVED2 = 4694,
	_vekr__eventType__EVENT_TCP_TIMEOUT_CHANGED = 4695
};

/* Device status and blades. */
enum _vekr__presence {
	_vekr__presence__PRESENCE_NO_OP = 0,
	_vekr__presence__PRESENCE_UNKNOWN = 1,
	_vekr__presence__ABSENT = 2,
	_vekr__presence__PRESENT = 3,
	_vekr__presence__SUBSUMED = 4
};

enum _vekr__opStatus {
	_vekr__opStatus__OP_STATUS_UNKNOWN = 0,
	_vekr__opStatus__OP_STATUS_OTHER = 1,
	_vekr__opStatus__OP_STATUS_OK = 2,
	_vekr__opStatus__OP_STATUS_DEGRADED = 3,
	_vekr__opStatus__OP_STATUS_STRESSED = 4,
	_vekr__opStatus__OP_STATUS_PREDICTIVE_FAILURE = 5,
	_vekr__opStatus__OP_STATUS_ERROR = 6,
	_vekr__opStatus__OP_STATUS_NON_x002d_RECOVERABLE_ERROR = 7,
	_vekr__opStatus__OP_STATUS_STARTING = 8,
	_vekr__opStatus__OP_STATUS_STOPPING = 9,
	_vekr__opStatus__OP_STATUS_STOPPED = 10,
	_vekr__opStatus__OP_STATUS_IN_SERVICE = 11,
	_vekr__opStatus__OP_STATUS_NO_CONTACT = 12,
	_vekr__opStatus__OP_STATUS_LOST_COMMUNICATION = 13,
	_vekr__opStatus__OP_STATUS_ABORTED = 14,
	_vekr__opStatus__OP_STATUS_DORMANT = 15,
	_vekr__opStatus__OP_STATUS_SUPPORTING_ENTITY_IN_ERROR = 16,
	_vekr__opStatus__OP_STATUS_COMPLETED = 17,
	_vekr__opStatus__OP_STATUS_POWER_MODE = 18,
	_vekr__opStatus__OP_STATUS_DMTF_RESERVED = 19,
	_vekr__opStatus__OP_STATUS_VENDER_RESERVED = 20
};

enum _vekr__uidStatus {
	_vekr__uidStatus__UID_NO_OP = 0,
	_vekr__uidStatus__UID_UNKNOWN = 1,
	_vekr__uidStatus__UID_ON = 2,
	_vekr__uidStatus__UID_OFF = 3,
	_vekr__uidStatus__UID_BLINK = 4,
	_vekr__uidStatus__UID_DEMONSTRATION = 5
};

enum _vekr__uidControl {
	_vekr__uidControl__UID_CMD_TOGGLE = 1,
	_vekr__uidControl__UID_CMD_ON = 2,
	_vekr__uidControl__UID_CMD_OFF = 3,
	_vekr__uidControl__UID_CMD_BLINK = 4
};

enum _vekr__power {
	_vekr__power__POWER_NO_OP = 0,
	_vekr__power__POWER_UNKNOWN = 1,
	_vekr__power__POWER_ON = 2,
	_vekr__power__POWER_OFF = 3,
	_vekr__power__POWER_STAGED_OFF = 4,
	_vekr__power__POWER_REBOOT = 5
};

enum _vekr__powerState {
	_vekr__powerState__PS_NO_OP = 0,
	_vekr__powerState__PS_UNKNOWN = 1,
	_vekr__powerState__PS_OFF = 2,
	_vekr__powerState__PS_LOW = 3,
	_vekr__powerState__PS_AUTOMATIC = 4,
	_vekr__powerState__PS_MAXIMUM = 5
};

enum _vekr__powerControl {
	_vekr__powerControl__MOMENTARY_PRESS = 0,
	_vekr__powerControl__PRESS_AND_HOLD = 1,
	_vekr__powerControl__COLD_BOOT = 2,
	_vekr__powerControl__RESET = 3
};

enum _vekr__shutdown {
	_vekr__shutdown__SHUTDOWN_NO_OP = 0,
	_vekr__shutdown__SHUTDOWN_UNKNOWN = 1,
	_vekr__shutdown__SHUTDOWN_OK = 2,
	_vekr__shutdown__SHUTDOWN_SHUTDOWN = 3,
	_vekr__shutdown__SHUTDOWN_THERMAL = 4,
	_vekr__shutdown__SHUTDOWN_FAN = 5,
	_vekr__shutdown__SHUTDOWN_RESTART = 6
};

enum _vekr__sensorStatus {
	_vekr__sensorStatus__SENSOR_STATUS_NO_OP = 0,
	_vekr__sensorStatus__SENSOR_STATUS_UNKNOWN = 1,
	_vekr__sensorStatus__SENSOR_STATUS_OK = 2,
	_vekr__sensorStatus__SENSOR_STATUS_WARM = 3,
	_vekr__sensorStatus__SENSOR_STATUS_CAUTION = 4,
	_vekr__sensorStatus__SENSOR_STATUS_CRITICAL = 5
};

enum _vekr__diagnosticStatus {
	_vekr__diagnosticStatus__NOT_RELEVANT = 0,
	_vekr__diagnosticStatus__DIAGNOSTIC_CHECK_NOT_PERFORMED = 1,
	_vekr__diagnosticStatus__NO_ERROR = 2,
	_vekr__diagnosticStatus__ERROR = 3
};

enum _vekr__bladeType {
	_vekr__bladeType__BLADE_TYPE_NO_OP = 0,
	_vekr__bladeType__BLADE_TYPE_UNKNOWN = 1,
	_vekr__bladeType__BLADE_TYPE_SERVER = 2,
	_vekr__bladeType__BLADE_TYPE_STORAGE = 3,
	_vekr__bladeType__BLADE_TYPE_WORKSTATION = 4,
	_vekr__bladeType__BLADE_TYPE_IO = 5
};

enum _vekr__bladeSizeType {
	_vekr__bladeSizeType__BLADE_SIZE_TYPE_MT = 0,
	_vekr__bladeSizeType__BLADE_SIZE_TYPE_1X1 = 1,
	_vekr__bladeSizeType__BLADE_SIZE_TYPE_1X2 = 2
};

enum _vekr__oneTimeBootAgent {
	_vekr__oneTimeBootAgent__NORMAL_BOOT_OS = 0,
	_vekr__oneTimeBootAgent__SYS_PART = 1,
	_vekr__oneTimeBootAgent__QUICK_DIAGS = 2,
	_vekr__oneTimeBootAgent__POMSEL = 3,
	_vekr__oneTimeBootAgent__PXE = 4
};

enum _vekr__oneTimeBootDevice {
	_vekr__oneTimeBootDevice__ONE_TIME_BOOT_NO_CHANGE = 0,
	_vekr__oneTimeBootDevice__ONE_TIME_BOOT_FLOPPY = 1,
	_vekr__oneTimeBootDevice__ONE_TIME_BOOT_CD = 2,
	_vekr__oneTimeBootDevice__ONE_TIME_BOOT_HARD_DRIVE = 3,
	_vekr__oneTimeBootDevice__ONE_TIME_BOOT_TAPE = 4
};

enum _vekr__iplDevice {
	_vekr__iplDevice__IPL_NO_OP = 0,
	_vekr__iplDevice__CD = 1,
	_vekr__iplDevice__FLOPPY = 2,
	_vekr__iplDevice__HDD = 3,
	_vekr__iplDevice__USB = 4,
	_vekr__iplDevice__PXE_NIC1 = 5,
	_vekr__iplDevice__PXE_NIC2 = 6,
	_vekr__iplDevice__PXE_NIC3 = 7,
	_vekr__iplDevice__PXE_NIC4 = 8
};

enum _vekr__bladeMezzDevStatus {
	_vekr__bladeMezzDevStatus__MEZZ_DEV_STATUS_UNKNOWN = 0,
	_vekr__bladeMezzDevStatus__MEZZ_DEV_STATUS_OK = 1,
	_vekr__bladeMezzDevStatus__MEZZ_DEV_STATUS_MISMATCH = 2
};

enum _vekr__bladeMezzDevType {
	_vekr__bladeMezzDevType__MEZZ_DEV_TYPE_MT = 0,
	_vekr__bladeMezzDevType__MEZZ_DEV_TYPE_ONE = 1,
	_vekr__bladeMezzDevType__MEZZ_DEV_TYPE_TWO = 2,
	_vekr__bladeMezzDevType__MEZZ_DEV_TYPE_FIXED = 255
};

enum _vekr__bladeMezzSlotType {
	_vekr__bladeMezzSlotType__MEZZ_SLOT_TYPE_MT = 0,
	_vekr__bladeMezzSlotType__MEZZ_SLOT_TYPE_ONE = 1,
	_vekr__bladeMezzSlotType__MEZZ_SLOT_TYPE_TWO = 2,
	_vekr__bladeMezzSlotType__MEZZ_SLOT_TYPE_FIXED = 255
};

enum _vekr__fabricStatus {
	_vekr__fabricStatus__FABRIC_STATUS_UNKNOWN = 0,
	_vekr__fabricStatus__FABRIC_STATUS_OK = 1,
	_vekr__fabricStatus__FABRIC_STATUS_MISMATCH = 2
};

enum _vekr__fabricType {
	_vekr__fabricType__FABRIC_TYPE_MT = 0,
	_vekr__fabricType__FABRIC_TYPE_ETH = 1,
	_vekr__fabricType__FABRIC_TYPE_FIB = 2,
	_vekr__fabricType__FABRIC_TYPE_10GETH = 3,
	_vekr__fabricType__FABRIC_TYPE_IFB = 4,
	_vekr__fabricType__FABRIC_TYPE_PCI = 5,
	_vekr__fabricType__FABRIC_TYPE_SAS = 6,
	_vekr__fabricType__FABRIC_TYPE_MAX = 7
};

enum _vekr__portMapStatus {
	_vekr__portMapStatus__UNKNOWN = 0,
	_vekr__portMapStatus__OK = 1,
	_vekr__portMapStatus__MISMATCH = 2
};

/* Network, security, files and faults. */
enum _vekr__nicDuplex {
	_vekr__nicDuplex__NIC_DUPLEX_HALF = 0,
	_vekr__nicDuplex__NIC_DUPLEX_FULL = 1
};

enum _vekr__nicSpeed {
	_vekr__nicSpeed__NIC_SPEED_10 = 10,
	_vekr__nicSpeed__NIC_SPEED_100 = 100,
	_vekr__nicSpeed__NIC_SPEED_1000 = 1000,
	_vekr__nicSpeed__NIC_SPEED_10000 = 10000
};

enum _vekr__networkProtocol {
	_vekr__networkProtocol__NET_PROTO_SNMP = 0,
	_vekr__networkProtocol__NET_PROTO_SSH = 1,
	_vekr__networkProtocol__NET_PROTO_TELNET = 2,
	_vekr__networkProtocol__NET_PROTO_HTTP = 3,
	_vekr__networkProtocol__NET_PROTO_NTP = 4,
	_vekr__networkProtocol__NET_PROTO_IPSECURITY = 5,
	_vekr__networkProtocol__NET_PROTO_ALERTMAIL = 6,
	_vekr__networkProtocol__NET_PROTO_EBIPA_SVB = 7,
	_vekr__networkProtocol__NET_PROTO_EBIPA_SWM = 8,
	_vekr__networkProtocol__NET_PROTO_XMLREPLY = 9,
	_vekr__networkProtocol__NET_PROTO_DYNDNS = 10,
	_vekr__networkProtocol__NET_PROTO_LLF = 11,
	_vekr__networkProtocol__NET_PROTO_IPSWAP = 12,
	_vekr__networkProtocol__NET_GUI_LOGIN_DETAIL = 13,
	_vekr__networkProtocol__NET_PROTO_VITRACE_SYSTEM = 15,
	_vekr__networkProtocol__NET_MAVO_FEDERATION = 16,
	_vekr__networkProtocol__NET_PROTO_DHCPV6 = 17,
	_vekr__networkProtocol__NET_PROTO_RADV = 18,
	_vekr__networkProtocol__NET_PROTO_IPV6_DYNDNS = 19,
	_vekr__networkProtocol__NET_PROTO_SSH_KEX_DHG1 = 20,
	_vekr__networkProtocol__NET_PROTO_FQDN = 21
};

enum _vekr__bayType {
	_vekr__bayType__KREL_BAY = 0,
	_vekr__bayType__SERVER_BLADE_BAY = 1,
	_vekr__bayType__INTERCONNECT_TRAY_BAY = 2,
	_vekr__bayType__EBIPA_DEVICE_BOTH = 3,
	_vekr__bayType__POWER_SUPPLIES = 4
};

enum _vekr__SnmpAccess {
	_vekr__SnmpAccess__SNMP_x002d_ACCESS_x002d_NONE = 0,
	_vekr__SnmpAccess__SNMP_x002d_ACCESS_x002d_RW = 1,
	_vekr__SnmpAccess__SNMP_x002d_ACCESS_x002d_RO = 2
};

enum _vekr__SnmpPrivProtocol {
	_vekr__SnmpPrivProtocol__SNMP_x002d_USER_x002d_PRIV_x002d_DES = 0,
	_vekr__SnmpPrivProtocol__SNMP_x002d_USER_x002d_PRIV_x002d_AES128 = 1
};

enum _vekr__SnmpAuthProtocol {
	_vekr__SnmpAuthProtocol__SNMP_x002d_USER_x002d_AUTH_x002d_MD5 = 0,
	_vekr__SnmpAuthProtocol__SNMP_x002d_USER_x002d_AUTH_x002d_SHA1 = 1
};

enum _vekr__SnmpSecurity {
	_vekr__SnmpSecurity__SNMP_x002d_USER_x002d_SEC_x002d_NONE = 0,
	_vekr__SnmpSecurity__SNMP_x002d_USER_x002d_SEC_x002d_NOAUTHNOPRIV = 1,
	_vekr__SnmpSecurity__SNMP_x002d_USER_x002d_SEC_x002d_AUTHNOPRIV = 2,
	_vekr__SnmpSecurity__SNMP_x002d_USER_x002d_SEC_x002d_AUTHPRIV = 3
};

enum _vekr__userAcl {
	_vekr__userAcl__ADMINISTRATOR = 0,
	_vekr__userAcl__OPERATOR = 1,
	_vekr__userAcl__USER = 2,
	_vekr__userAcl__ANONYMOUS = 3
};

enum _vekr__dravoTrustMode {
	_vekr__dravoTrustMode__DRAVO_DISABLED = 0,
	_vekr__dravoTrustMode__TRUST_BY_NAME = 1,
	_vekr__dravoTrustMode__TRUST_BY_CERTIFICATE = 2,
	_vekr__dravoTrustMode__TRUST_ALL = 3
};

enum _vekr__fipsMode {
	_vekr__fipsMode__FIPS_x002d_OFF = 0,
	_vekr__fipsMode__FIPS_x002d_ON = 1,
	_vekr__fipsMode__FIPS_x002d_DEBUG = 2
};

enum _vekr__testStatus {
	_vekr__testStatus__TEST_NOT_RUN = 0,
	_vekr__testStatus__TEST_PASSED = 1,
	_vekr__testStatus__TEST_FAILED = 2
};

enum _vekr__ersMode {
	_vekr__ersMode__ERS_MODE_DISABLED = 0,
	_vekr__ersMode__ERS_MODE_DIRECT = 1,
	_vekr__ersMode__ERS_MODE_PRS = 2
};

enum _vekr__fileType {
	_vekr__fileType__FIRMWARE_IMAGE = 0,
	_vekr__fileType__LCD_IMAGE = 1,
	_vekr__fileType__CONFIG_SCRIPT = 2,
	_vekr__fileType__SSH_KEYS_FILE = 3,
	_vekr__fileType__SSL_CERTIFICATE = 4,
	_vekr__fileType__LDAP_DIRECTORY_SERVER_CERTIFICATE = 5,
	_vekr__fileType__DRAVO_CERTIFICATE = 6,
	_vekr__fileType__FIRMWARE_INTERNAL_IMAGE = 7,
	_vekr__fileType__TORVIN_MP_IMAGE = 8,
	_vekr__fileType__LANGUAGE_x002d_PACK_FILE = 9
};

enum _vekr__fwmgmtErr {
	_vekr__fwmgmtErr__NO_ERR = 0,
	_vekr__fwmgmtErr__INPROGRESS_ERR = 1,
	_vekr__fwmgmtErr__NOTPRESENT_ERR = 2,
	_vekr__fwmgmtErr__UNSUPPORTED_ERR = 3,
	_vekr__fwmgmtErr__POWERNOTOFF_ERR = 4
};

enum _vekr__errorType {
	_vekr__errorType__ERROR_UNKNOWN = 0,
	_vekr__errorType__USER_REQUEST = 1,
	_vekr__errorType__KREL = 2,
	_vekr__errorType__KREL_SOAP_INTERFACE = 3,
	_vekr__errorType__KREL_UPLOAD_FILE = 4,
	_vekr__errorType__KREL_GET_LCD_IMAGE = 5
};

enum wsse__FaultcodeEnum {
	wsse__FaultcodeEnum__wsse__UnsupportedSecurityToken = 0,
	wsse__FaultcodeEnum__wsse__UnsupportedAlgorithm = 1,
	wsse__FaultcodeEnum__wsse__InvalidSecurity = 2,
	wsse__FaultcodeEnum__wsse__InvalidSecurityToken = 3,
	wsse__FaultcodeEnum__wsse__FailedAuthentication = 4,
	wsse__FaultcodeEnum__wsse__FailedCheck = 5,
	wsse__FaultcodeEnum__wsse__SecurityTokenUnavailable = 6
};

/* Enclosure, power subsystem, interconnects, front display and media. */
enum _vekr__redundancy {
	_vekr__redundancy__REDUNDANCY_NO_OP = 0,
	_vekr__redundancy__REDUNDANCY_UNKNOWN = 1,
	_vekr__redundancy__NOT_REDUNDANT = 2,
	_vekr__redundancy__REDUNDANT = 3
};

enum _vekr__powerRedundancy {
	_vekr__powerRedundancy__REDUNDANT_UNKNOWN = 0,
	_vekr__powerRedundancy__NON_REDUNDANT = 1,
	_vekr__powerRedundancy__AC_REDUNDANT = 2,
	_vekr__powerRedundancy__POWER_SUPPLY_REDUNDANT = 3,
	_vekr__powerRedundancy__AC_REDUNDANT_WITH_POWER_CEILING = 4,
	_vekr__powerRedundancy__POWER_SUPPLY_REDUNDANT_WITH_POWER_CEILING = 5,
	_vekr__powerRedundancy__NON_REDUNDANT_WITH_POWER_CEILING = 6
};

enum _vekr__powerSystemType {
	_vekr__powerSystemType__SUBSYSTEM_NO_OP = 0,
	_vekr__powerSystemType__SUBSYSTEM_UNKNOWN = 1,
	_vekr__powerSystemType__INTERNAL_AC = 2,
	_vekr__powerSystemType__INTERNAL_DC = 3,
	_vekr__powerSystemType__EXTERNAL_DC = 4
};

enum _vekr__powerReductionArmedState {
	_vekr__powerReductionArmedState__SPRAS_NO_OP = 0,
	_vekr__powerReductionArmedState__SPRAS_UNKNOWN = 1,
	_vekr__powerReductionArmedState__SPRAS_DISARMED = 2,
	_vekr__powerReductionArmedState__SPRAS_ARMED = 3
};

enum _vekr__powerReductionState {
	_vekr__powerReductionState__SPRS_NO_OP = 0,
	_vekr__powerReductionState__SPRS_UNKNOWN = 1,
	_vekr__powerReductionState__SPRS_FIRED = 2,
	_vekr__powerReductionState__SPRS_RESTORED = 3
};

enum _vekr__enclosurePowerCollectionMode {
	_vekr__enclosurePowerCollectionMode__FIVE_MIN = 1,
	_vekr__enclosurePowerCollectionMode__TEN_SECS = 2
};

enum _vekr__sensorType {
	_vekr__sensorType__SENSOR_TYPE_BLADE = 1,
	_vekr__sensorType__SENSOR_TYPE_INTERCONNECT = 2,
	_vekr__sensorType__SENSOR_TYPE_KREL = 3,
	_vekr__sensorType__SENSOR_TYPE_ENC = 4
};

enum _vekr__krelRole {
	_vekr__krelRole__KREL_ABSENT = 0,
	_vekr__krelRole__STANDBY = 1,
	_vekr__krelRole__TRANSITION = 2,
	_vekr__krelRole__ACTIVE = 4
};

enum _vekr__device {
	_vekr__device__DEVICE_BLADE = 0,
	_vekr__device__DEVICE_INTERCONNECT_TRAY = 1,
	_vekr__device__DEVICE_POWER_SUPPLY = 2,
	_vekr__device__DEVICE_FAN = 3,
	_vekr__device__DEVICE_KREL = 4,
	_vekr__device__DEVICE_LCD = 5,
	_vekr__device__DEVICE_ENCLOSURE = 6,
	_vekr__device__DEVICE_INTERPOSER = 7
};

enum _vekr__wizardStatus {
	_vekr__wizardStatus__WIZARD_NOT_COMPLETED = 0,
	_vekr__wizardStatus__LCD_WIZARD_COMPLETE = 1,
	_vekr__wizardStatus__WIZARD_SETUP_COMPLETE = 2
};

enum _vekr__usbMode {
	_vekr__usbMode__USB_KVM_ENABLED = 1,
	_vekr__usbMode__USB_DVD_ENABLED = 2
};

enum _vekr__interconnectTrayType {
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_NO_CONNECTION = 0,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_NIC = 1,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_FC = 2,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_10GETH = 3,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_IB = 4,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_PCIE = 5,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_SAS = 6,
	_vekr__interconnectTrayType__INTERCONNECT_TRAY_TYPE_MAX = 7
};

enum _vekr__interconnectTrayPortEnabled {
	_vekr__interconnectTrayPortEnabled__INTERCONNECT_TRAY_PORT_ENABLED_UNKNOWN = 0,
	_vekr__interconnectTrayPortEnabled__INTERCONNECT_TRAY_PORT_DISABLED = 1,
	_vekr__interconnectTrayPortEnabled__INTERCONNECT_TRAY_PORT_ENABLED = 2
};

enum _vekr__interconnectTrayPortStatus {
	_vekr__interconnectTrayPortStatus__INTERCONNECT_TRAY_PORT_STATUS_UNKNOWN = 0,
	_vekr__interconnectTrayPortStatus__INTERCONNECT_TRAY_PORT_STATUS_OK = 1,
	_vekr__interconnectTrayPortStatus__INTERCONNECT_TRAY_PORT_STATUS_MISMATCH = 2
};

enum _vekr__interconnectTrayPortUidStatus {
	_vekr__interconnectTrayPortUidStatus__INTERCONNECT_TRAY_UID_UNKNOWN = 0,
	_vekr__interconnectTrayPortUidStatus__INTERCONNECT_TRAY_UID_OFF = 1,
	_vekr__interconnectTrayPortUidStatus__INTERCONNECT_TRAY_UID_ON = 2
};

enum _vekr__interconnectTrayPortLinkLedStatus {
	_vekr__interconnectTrayPortLinkLedStatus__INTERCONNECT_TRAY_LINK_LED_UNKNOWN = 0,
	_vekr__interconnectTrayPortLinkLedStatus__INTERCONNECT_TRAY_LINK_LED_OFF = 1,
	_vekr__interconnectTrayPortLinkLedStatus__INTERCONNECT_TRAY_LINK_LED_ON = 2
};

enum _vekr__interconnectTrayPassThroughEnabled {
	_vekr__interconnectTrayPassThroughEnabled__INTERCONNECT_TRAY_PASSTHROUGH_UNKNOWN = 0,
	_vekr__interconnectTrayPassThroughEnabled__INTERCONNECT_TRAY_PASSTHROUGH_DISABLED = 1,
	_vekr__interconnectTrayPassThroughEnabled__INTERCONNECT_TRAY_PASSTHROUGH_ENABLED = 2
};

enum _vekr__interconnectTraySizeType {
	_vekr__interconnectTraySizeType__INTERCONNECT_TRAY_SIZE_TYPE_MT = 0,
	_vekr__interconnectTraySizeType__INTERCONNECT_TRAY_SIZE_TYPE_x002d_1X1 = 1,
	_vekr__interconnectTraySizeType__INTERCONNECT_TRAY_SIZE_TYPE_x002d_2x1 = 2
};

enum _vekr__lcdSetupHealth {
	_vekr__lcdSetupHealth__LCD_SETUP_HEALTH_UNKNOWN = 0,
	_vekr__lcdSetupHealth__LCD_SETUP_HEALTH_OK = 1,
	_vekr__lcdSetupHealth__LCD_SETUP_HEALTH_INFORMATIONAL = 2,
	_vekr__lcdSetupHealth__LCD_SETUP_HEALTH_DEGRADED = 3,
	_vekr__lcdSetupHealth__LCD_SETUP_HEALTH_FAILED = 4
};

enum _vekr__lcdSimpleQuestions {
	_vekr__lcdSimpleQuestions__LCD_SQ_OK = 0,
	_vekr__lcdSimpleQuestions__LCD_SQ_YES_NO = 1,
	_vekr__lcdSimpleQuestions__LCD_SQ_YES_NO_DUNNO = 2
};

enum _vekr__lcdChatMessageType {
	_vekr__lcdChatMessageType__STATEMENT = 1,
	_vekr__lcdChatMessageType__QUESTION = 2,
	_vekr__lcdChatMessageType__ANSWER = 3,
	_vekr__lcdChatMessageType__QUESTION_DISMISSED = 4
};

enum _vekr__lcdButtonState {
	_vekr__lcdButtonState__CLICKED = 0,
	_vekr__lcdButtonState__PRESSED = 2,
	_vekr__lcdButtonState__RELEASED = 3
};

enum _vekr__lcdButton {
	_vekr__lcdButton__LCD_OK = 13,
	_vekr__lcdButton__LCD_UP = 273,
	_vekr__lcdButton__LCD_DOWN = 274,
	_vekr__lcdButton__LCD_RIGHT = 275,
	_vekr__lcdButton__LCD_LEFT = 276,
	_vekr__lcdButton__LCD_USERNOTES = 289
};

enum _vekr__virtualMediaSupport {
	_vekr__virtualMediaSupport__VM_SUPPORT_UNKNOWN = 0,
	_vekr__virtualMediaSupport__VM_DEV_ABSENT = 1,
	_vekr__virtualMediaSupport__VM_BAY_SUBSUMED = 2,
	_vekr__virtualMediaSupport__VM_SUPPORTED = 3,
	_vekr__virtualMediaSupport__VM_NOT_SUPPORTED = 4,
	_vekr__virtualMediaSupport__VM_FIRMWARE_UPDATE_NEEDED = 5
};

enum _vekr__virtualMediaDeviceStatus {
	_vekr__virtualMediaDeviceStatus__VM_DEV_STATUS_UNKNOWN = 0,
	_vekr__virtualMediaDeviceStatus__VM_DEV_STATUS_DISCONNECTED = 1,
	_vekr__virtualMediaDeviceStatus__VM_DEV_STATUS_CONNECTED = 2,
	_vekr__virtualMediaDeviceStatus__VM_DEV_STATUS_DISCONNECTING = 3,
	_vekr__virtualMediaDeviceStatus__VM_DEV_STATUS_CONNECTING = 4
};

enum _vekr__virtualMediaDeviceType {
	_vekr__virtualMediaDeviceType__VM_DEV_CDROM = 0,
	_vekr__virtualMediaDeviceType__VM_DEV_FLOPPY = 1
};
