// Result codes that more than one part of the library returns, named once,
// each with its text from the code table. A code that only one file returns
// stays beside its use.
#pragma once

namespace zor {

// A fault document's error number is the code less this base.
// "Mgmt, System and Misc Error codes start from here on."
inline constexpr int kCodeBase = 0xCCC00;
inline constexpr int kInvalidUserName = 0xCCC02;  // "Invalid user name."
// "User can not be created. The maximum number of users already exists."
inline constexpr int kTooManyUsers = 0xCCC03;
inline constexpr int kNoSuchUser = 0xCCC05;  // "User does not exist."
inline constexpr int kInvalidPrivilegeLevel = 0xCCC07;  // "Invalid privilege level."
inline constexpr int kInsufficientPrivileges = 0xCCC08;  // "Insufficient privileges for operation."
// "Unable to perform the operation. Retry the operation or restart Krel.(System Error 16)"
inline constexpr int kSystemError = 0xCCC10;
inline constexpr int kStringReserved = 0xCCC16;  // "The string is reserved."
// "The first character of the string is not valid."
inline constexpr int kStringBadFirst = 0xCCC17;
inline constexpr int kInvalidCharacter = 0xCCC18;  // "The string contains an invalid character."
inline constexpr int kStringTooShort = 0xCCC19;  // "The string is too short."
inline constexpr int kStringTooLong = 0xCCC1A;  // "The string is too long."
inline constexpr int kBadBayNumber = 0xCCC1F;  // "The number is not in range for this bay type."
inline constexpr int kInvalidIpAddress = 0xCCC20;  // "The string entered is not a valid ip-address"
inline constexpr int kStringNull = 0xCCC21;  // "The string received is null."
// "The date and time string received is invalid or not in the correct format."
inline constexpr int kInvalidDateTime = 0xCCC24;
// "Setting blade power control failed, possibly due to the OS preventing power down."
inline constexpr int kSetBladePowerFailed = 0xCCC2A;
inline constexpr int kGetBladeInfoFailed = 0xCCC2E;  // "Getting blade Information failed."
inline constexpr int kInvalidEmailAddress = 0xCCC48;  // "The string is not a valid e-mail address."
inline constexpr int kKeysNotSaved = 0xCCC4C;  // "Could not save the authorization keys."
inline constexpr int kProtocolAlreadyDisabled = 0xCCC54;  // "Protocol is already disabled."
inline constexpr int kInDhcpMode = 0xCCC55;  // "System is currently in DHCP mode."
inline constexpr int kInvalidDownloadUrl = 0xCCC5C;  // "Invalid URL for downloading."
inline constexpr int kInvalidDomain = 0xCCC5F;  // "Invalid domain."
inline constexpr int kBadEbipaDevice = 0xCCC60;  // "Bad EBIPA device."
// The processor's own message, kept in mavoErRoRmSg.
inline constexpr int kXvclMavoError = 0xCCC6C;
// "You must configure Server or Interconnect Starting IP Address and Net Mask before
// enabling EBIPA."
inline constexpr int kNoEbipaRange = 0xCCC78;
inline constexpr int kNoSuchLdapGroup = 0xCCC79;  // "The LDAP group does not exist."
// "Not a valid request while running in standby mode."
inline constexpr int kNotInStandby = 0xCCC8B;
// "Not a valid request while transitioning to active mode."
inline constexpr int kNotInTransition = 0xCCC8C;
inline constexpr int kOtherKrelAbsent = 0xCCC94;  // "The other Krel is not present."
inline constexpr int kNoRedundantKrel = 0xCCC95;  // "No redundant Krel found."
inline constexpr int kNoNewFile = 0xCCC9B;  // "Could not create new file."
// "The protocol specified in the URL is not supported."
inline constexpr int kUnsupportedUrlProtocol = 0xCCCA2;
inline constexpr int kBladeNotPresent = 0xCCCB5;  // "The blade is not present."
inline constexpr int kInvalidNetmask = 0xCCCC0;  // "The string entered is not a valid netmask."
// "Please update the other Krel's firmware for this feature to be present."
inline constexpr int kOtherKrelTooOld = 0xCCCD4;
// "The requested operation is not available on qb500 enclosures."
inline constexpr int kNotOnQb500 = 0xCCCE8;
inline constexpr int kDeviceNotReady = 0xCCCED;  // "The requested device is not ready."
// "The requested device is not present or no firmware upgrade required."
inline constexpr int kNoDeviceOrNoUpgrade = 0xCCCF1;
inline constexpr int kUndocumentedError = 0xCCCFF;  // "An un-documented error occurred."
// "This operation cannot be performed when the AlertMail settings have not been configured."
inline constexpr int kAlertMailUnset = 0xCCD05;
// "Certificate has not been mapped to this user account."
inline constexpr int kCertNotMapped = 0xCCD09;
// "The password does not conform to the strict password rules. New passwords must ..."
inline constexpr int kPasswordNotStrict = 0xCCD15;
inline constexpr int kSettingAlreadyEnabled = 0xCCD1E;  // "The setting is already enabled."
inline constexpr int kSettingAlreadyDisabled = 0xCCD1F;  // "The setting is already disabled."
inline constexpr int kNotBase64 = 0xCCD23;  // "The value provided is not proper base64."
inline constexpr int kBadUsbUrl = 0xCCD2A;  // "Badly formatted USB file URL."
// "Factory defaults cannot be restored because the enclosure is in QN mode. ..."
inline constexpr int kInQnMode = 0xCCD3E;
inline constexpr int kInvalidSmtpServer = 0xCCD43;  // "Invalid SMTP server."
// "This command is not valid for auxiliary blades."
inline constexpr int kNotForAuxiliaryBlade = 0xCCD54;
inline constexpr int kStringBadLast = 0xCCD73;  // "The string contains an invalid character."
// "This operation cannot be performed when Remote Support is disabled."
inline constexpr int kRemoteSupportDisabled = 0xCCD74;
// "Unable to perform the operation. Retry the operation or restart Krel.(System Error 376)"
inline constexpr int kSystemError376 = 0xCCD78;
// "The Krel is still initializing. Please try your request again later."
inline constexpr int kStillInitializing = 0xCCD7E;
// "This action cannot be performed in FIPS MODE ON/DEBUG."
inline constexpr int kNotInFipsMode = 0xCCD85;
// "When in FIPS MODE ON/DEBUG, the password length must be between 8 and 40 characters."
inline constexpr int kFipsPasswordLength = 0xCCD9F;
inline constexpr int kInvalidCommand = 0xCCDA7;  // "Invalid Command"
// "Cannot enable or modify Enclosure IP settings when both Krels have the same IP address."
inline constexpr int kKrelsShareAddress = 0xCCDAD;
inline constexpr int kNotAnSshKey = 0xCCDEE;  // "The submitted file is not a valid SSH key"
inline constexpr int kInvalidVariableValue = 0xCCDF2;  // "Invalid variable value."
// "Remote Support services are provided by other solution."
inline constexpr int kRemoteSupportOverridden = 0xCCDFE;
inline constexpr int kPasswordTooShort = 0xCCE18;  // "The password is too short."
inline constexpr int kPasswordTooLong = 0xCCE19;  // "The password is too long."
// "Enclosure IP mode requires the active Krel to have a static IPv4 address or a static IPv6
// address. ..."
inline constexpr int kNeedStaticAddress = 0xCCE1B;

}  // namespace zor
