/* The users-and-security theme: local accounts and the password policy,
 * the calling user's rights, sessions and log-in, directory settings,
 * tests and groups, the module's web certificate, SSH keys, single-sign-on
 * trust, the login banner, CA and user certificates and two-factor
 * authentication.
 *
 * Declarations follow the order of users.numbers (the certificate records
 * first, which the directory and trust records hold), each response right
 * before its operation. The irregular wire names are the interface's own:
 * the answer of generateCsrEx is "vekr:generateCsrResponseEx", the
 * elements "vekr:user-cert" and "vekr:tfa-conf" carry a hyphen, and the
 * two-factor settings hold one optional extraData, not a list. Passwords
 * and the session key travel in clear text (the interface has no other
 * form); the traffic log masks them. */

/* ---- Certificate records, shared with the directory, trust and
 * remote-support records. ---- */

/* validFrom and validTo are texts, passed through unchanged. The peer client
 * reads the extraData entries "algorithm" and "keyStrength". */
struct _vekr__x509CertificateInfo {
	xsd__byte certificateVersion 1;
	xsd__string issuerOrganization 1;
	xsd__string issuerOrganizationalUnit 1;
	xsd__string issuerCommonName 1;
	xsd__string subjectOrganization 1;
	xsd__string subjectOrganizationalUnit 1;
	xsd__string subjectCommonName 1;
	xsd__dateTime validFrom 1;
	xsd__dateTime validTo 1;
	xsd__string serialNumber 1;
	xsd__int extensionCount 1;
	xsd__string md5Fingerprint 1;
	xsd__string sha1Fingerprint 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* numberOfCertificates travels as sent; nothing ties it to the list. */
struct _vekr__certificates {
	xsd__int numberOfCertificates 1;
	int __sizecertificate;
	struct _vekr__x509CertificateInfo *certificate;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__x509CertificateData {
	xsd__string subjectCommonName 1;
	xsd__string organizationName 1;
	xsd__string cityOrLocality 1;
	xsd__string stateOrProvince 1;
	xsd__string country 1;
	xsd__string organizationalUnit 0;
	xsd__string contactPerson 0;
	xsd__string emailAddress 0;
	xsd__string surname 0;
	xsd__string givenName 0;
	xsd__string initials 0;
	xsd__string dnQualifier 0;
	xsd__string challengePassword 0;
	xsd__string unstructuredName 0;
};

struct _vekr__x509CertificateDataEx {
	xsd__string subjectCommonName 1;
	xsd__string organizationName 1;
	xsd__string subjectAlternativeName 0;
	xsd__string cityOrLocality 1;
	xsd__string stateOrProvince 1;
	xsd__string country 1;
	xsd__string organizationalUnit 0;
	xsd__string contactPerson 0;
	xsd__string emailAddress 0;
	xsd__string surname 0;
	xsd__string givenName 0;
	xsd__string initials 0;
	xsd__string dnQualifier 0;
	xsd__string challengePassword 0;
	xsd__string unstructuredName 0;
};

/* ---- Users, passwords and login sessions: records ---- */

struct _vekr__userInfo {
	xsd__string username 1;
	xsd__string fullname 1;
	xsd__string contactInfo 1;
	enum xsd__boolean isEnabled 1;
	enum _vekr__userAcl acl 1;
	struct _vekr__enclosureBaysSelection bayPermissions 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__userInfoArray {
	int __sizeuserInfo;
	struct _vekr__userInfo *userInfo;
};

/* The service sets userType and the four times; they travel as sent. */
struct _vekr__krelSession {
	xsd__string session 1;
	xsd__byte userType 1;
	xsd__string username 1;
	xsd__string ipAddress 0;
	xsd__dateTime_ idle 1;
	xsd__dateTime_ age 1;
	xsd__string idleTime 0;
	xsd__string ageTime 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__passwordSettings {
	enum xsd__boolean strictPasswordsEnabled 1;
	xsd__int minPasswordLength 1;
};

/* ---- Users, passwords and login sessions: operations ---- */

struct _vekr__getPasswordSettingsResponse {
	struct _vekr__passwordSettings passwordSettings 1;
};
int vekr__getPasswordSettings(struct _vekr__getPasswordSettingsResponse *result);

struct _vekr__setStrictPasswordsEnabledResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setStrictPasswordsEnabled(enum xsd__boolean enabled 1, struct _vekr__setStrictPasswordsEnabledResponse *result);

struct _vekr__setMinimumPasswordLengthResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setMinimumPasswordLength(xsd__int length 1, struct _vekr__setMinimumPasswordLengthResponse *result);

/* Simple-value answers: the response record holds the value by pointer, and
 * the stub copies it to the caller. */
int vekr__userExists(xsd__string username 1, enum xsd__boolean *userExists);

int vekr__isMaxUsersReached(enum xsd__boolean *isMaxUsersReached);

struct _vekr__addUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addUser(xsd__string username 1, xsd__string password 1, struct _vekr__addUserResponse *result);

struct _vekr__removeUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeUser(xsd__string username 1, struct _vekr__removeUserResponse *result);

struct _vekr__enableUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__enableUser(xsd__string username 1, struct _vekr__enableUserResponse *result);

struct _vekr__disableUserResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__disableUser(xsd__string username 1, struct _vekr__disableUserResponse *result);

int vekr__isKrelAccess(enum xsd__boolean *isKrelAccess);

/* The session in question is the one the security header names. */
struct _vekr__isValidSessionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__isValidSession(struct _vekr__isValidSessionResponse *result);

int vekr__getCurrentAccessLevel(enum _vekr__userAcl *acl);

struct _vekr__setUserContactResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setUserContact(xsd__string username 1, xsd__string contact 1, struct _vekr__setUserContactResponse *result);

struct _vekr__setUserFullnameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setUserFullname(xsd__string username 1, xsd__string fullname 1, struct _vekr__setUserFullnameResponse *result);

struct _vekr__setUserPasswordResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setUserPassword(xsd__string username 1, xsd__string password 1, struct _vekr__setUserPasswordResponse *result);

struct _vekr__addUserBayAccessResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addUserBayAccess(xsd__string username 1, struct _vekr__enclosureBaysSelection bays 1,
	struct _vekr__addUserBayAccessResponse *result);

struct _vekr__removeUserBayAccessResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeUserBayAccess(xsd__string username 1, struct _vekr__enclosureBaysSelection bays 1,
	struct _vekr__removeUserBayAccessResponse *result);

struct _vekr__setUserBayAclResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setUserBayAcl(xsd__string username 1, enum _vekr__userAcl acl 1, struct _vekr__setUserBayAclResponse *result);

struct _vekr__getUserInfoResponse {
	struct _vekr__userInfo userInfo 1;
};
int vekr__getUserInfo(xsd__string username 1, struct _vekr__getUserInfoResponse *result);

/* A flat record, not a userInfo: no full name, contact, switch or list. */
struct _vekr__getCurrentUserInfoResponse {
	xsd__string username 1;
	xsd__byte userType 1;
	enum _vekr__userAcl acl 1;
	struct _vekr__enclosureBaysSelection bayPermissions 1;
};
int vekr__getCurrentUserInfo(struct _vekr__getCurrentUserInfoResponse *result);

struct _vekr__getUsersResponse {
	struct _vekr__userInfoArray userInfoArray 1;
};
int vekr__getUsers(struct _vekr__getUsersResponse *result);

struct _vekr__userLogOutResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__userLogOut(struct _vekr__userLogOutResponse *result);

struct _vekr__userLogInResponse {
	struct _vekr__VekrSessionKeyToken VekrSessionKeyToken 1;
};
int vekr__userLogIn(xsd__string username 1, xsd__string password 1, struct _vekr__userLogInResponse *result);

/* "__size" makes the result annotation name the count ("-size"). */
struct _vekr__getKrelSessionArrayResponse {
	int __size;
	struct _vekr__krelSession *krelSession;
};
int vekr__getKrelSessionArray(xsd__int bay 1, struct _vekr__getKrelSessionArrayResponse *result);

struct _vekr__removeKrelSessionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeKrelSession(xsd__int bay 1, xsd__string session 1, struct _vekr__removeKrelSessionResponse *result);

/* An end below its start stands for no upper limit; 0 and 0 for none. */
struct _vekr__removeKrelSessionsAndProcessesResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeKrelSessionsAndProcesses(xsd__int uidStart 1, xsd__int uidEnd 1, xsd__int lgroupStart 1,
	xsd__int lgroupEnd 1, struct _vekr__ipAddressArray ipAllow 1,
	struct _vekr__removeKrelSessionsAndProcessesResponse *result);

struct _vekr__getKrelSessionTimeoutResponse {
	xsd__int timeout 1;
};
int vekr__getKrelSessionTimeout(struct _vekr__getKrelSessionTimeoutResponse *result);

struct _vekr__setKrelSessionTimeoutResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setKrelSessionTimeout(xsd__int timeout 1, struct _vekr__setKrelSessionTimeoutResponse *result);

/* ---- Directory: records ---- */

/* The SSL port is signed here, as in setLdapInfo; the later versions send
 * it unsigned. */
struct _vekr__ldapInfo {
	enum xsd__boolean ldapEnabled 1;
	enum xsd__boolean localUsersEnabled 1;
	xsd__string directoryServerAddress 1;
	xsd__short directoryServerSslPort 1;
	xsd__string searchContext1 1;
	xsd__string searchContext2 1;
	xsd__string searchContext3 1;
	enum xsd__boolean userNtAccountNameMapping 1;
	struct _vekr__certificates certificates 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ldapGroupInfo {
	xsd__string ldapGroupName 1;
	xsd__string description 1;
	enum _vekr__userAcl acl 1;
	struct _vekr__enclosureBaysSelection bayPermissions 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

struct _vekr__ldapGroupInfoArray {
	int __sizeldapGroupInfo;
	struct _vekr__ldapGroupInfo *ldapGroupInfo;
};

struct _vekr__ldapTestStatus {
	xsd__string testDescription 1;
	enum _vekr__testStatus testStatus 1;
	xsd__int testIndex 1;
};

struct _vekr__ldapTestStatusArray {
	int __sizeldapTestStatus;
	struct _vekr__ldapTestStatus *ldapTestStatus;
};

struct _vekr__ldapTestResult {
	enum _vekr__testStatus testStatus 1;
	xsd__string testLog 0;
	struct _vekr__ldapTestStatusArray ldapTestStatusArray 1;
};

/* ---- Directory: operations ---- */

/* Both test answers carry the record under "vekr:ldapTestResult". */
struct _vekr__testLdapResponse {
	struct _vekr__ldapTestResult ldapTestResult 1;
};
struct _vekr__getLdapTestStatusResponse {
	struct _vekr__ldapTestResult ldapTestResult 1;
};
/* Without a name and password the service tests with its own. */
int vekr__testLdap(xsd__string username 0, xsd__string password 0, struct _vekr__testLdapResponse *result);
int vekr__getLdapTestStatus(struct _vekr__getLdapTestStatusResponse *result);

struct _vekr__getLdapGroupsResponse {
	struct _vekr__ldapGroupInfoArray ldapGroupInfoArray 1;
};
int vekr__getLdapGroups(struct _vekr__getLdapGroupsResponse *result);

int vekr__ldapGroupExists(xsd__string ldapGroup 1, enum xsd__boolean *ldapGroupExists);

struct _vekr__enableLdapAuthenticationResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__enableLdapAuthentication(enum xsd__boolean enableLdap 1, enum xsd__boolean enableLocalUsers 1,
	struct _vekr__enableLdapAuthenticationResponse *result);

struct _vekr__setLdapInfoResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLdapInfo(xsd__string directoryServerAddress 1, xsd__short directoryServerSslPort 1,
	xsd__string searchContext1 1, xsd__string searchContext2 1, xsd__string searchContext3 1,
	enum xsd__boolean userNtAccountNameMapping 1, struct _vekr__setLdapInfoResponse *result);

struct _vekr__ldapSearchContexts {
	int __sizesearchContext;
	xsd__string *searchContext;
};

struct _vekr__setLdapInfo2Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLdapInfo2(xsd__string directoryServerAddress 1, xsd__unsignedShort directoryServerSslPort 1,
	enum xsd__boolean userNtAccountNameMapping 1, struct _vekr__ldapSearchContexts searchContexts 1,
	struct _vekr__setLdapInfo2Response *result);

struct _vekr__setLdapInfo3Response {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLdapInfo3(xsd__string directoryServerAddress 1, xsd__unsignedShort directoryServerSslPort 1,
	xsd__unsignedShort directoryServerGCPort 1, enum xsd__boolean userNtAccountNameMapping 1,
	struct _vekr__ldapSearchContexts searchContexts 1, struct _vekr__setLdapInfo3Response *result);

struct _vekr__setLdapInfoExResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLdapInfoEx(xsd__string directoryServerAddress 1, xsd__unsignedShort directoryServerSslPort 1,
	xsd__string searchContext1 1, xsd__string searchContext2 1, xsd__string searchContext3 1,
	enum xsd__boolean userNtAccountNameMapping 1, struct _vekr__setLdapInfoExResponse *result);

struct _vekr__getLdapInfoResponse {
	struct _vekr__ldapInfo ldapInfo 1;
};
int vekr__getLdapInfo(struct _vekr__getLdapInfoResponse *result);

struct _vekr__addLdapGroupResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addLdapGroup(xsd__string ldapGroup 1, struct _vekr__addLdapGroupResponse *result);

struct _vekr__removeLdapGroupResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeLdapGroup(xsd__string ldapGroup 1, struct _vekr__removeLdapGroupResponse *result);

struct _vekr__addLdapGroupBayAccessResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addLdapGroupBayAccess(xsd__string ldapGroup 1, struct _vekr__enclosureBaysSelection bays 1,
	struct _vekr__addLdapGroupBayAccessResponse *result);

struct _vekr__removeLdapGroupBayAccessResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeLdapGroupBayAccess(xsd__string ldapGroup 1, struct _vekr__enclosureBaysSelection bays 1,
	struct _vekr__removeLdapGroupBayAccessResponse *result);

struct _vekr__setLdapGroupBayAclResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLdapGroupBayAcl(xsd__string ldapGroup 1, enum _vekr__userAcl acl 1,
	struct _vekr__setLdapGroupBayAclResponse *result);

int vekr__isMaxLdapGroupsReached(enum xsd__boolean *isMaxLdapGroupsReached);

struct _vekr__getLdapGroupInfoResponse {
	struct _vekr__ldapGroupInfo ldapGroupInfo 1;
};
int vekr__getLdapGroupInfo(xsd__string ldapGroup 1, struct _vekr__getLdapGroupInfoResponse *result);

struct _vekr__setLdapGroupDescriptionResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLdapGroupDescription(xsd__string ldapGroup 1, xsd__string description 1,
	struct _vekr__setLdapGroupDescriptionResponse *result);

struct _vekr__addLdapDirectoryServerCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addLdapDirectoryServerCertificate(xsd__string ldapDirectoryServerCertificate 1,
	struct _vekr__addLdapDirectoryServerCertificateResponse *result);

struct _vekr__downloadLdapDirectoryServerCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadLdapDirectoryServerCertificate(xsd__string url 1,
	struct _vekr__downloadLdapDirectoryServerCertificateResponse *result);

struct _vekr__removeLdapDirectoryServerCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeLdapDirectoryServerCertificate(xsd__string ldapDirectoryServerCertificateMd5Fingerprint 1,
	struct _vekr__removeLdapDirectoryServerCertificateResponse *result);

/* ---- The module's web certificate. The Ex forms name the module by its
 * bay number. ---- */

struct _vekr__getSslCertificateInfoResponse {
	struct _vekr__x509CertificateInfo sslCertificateInfo 1;
};
int vekr__getSslCertificateInfo(struct _vekr__getSslCertificateInfoResponse *result);

struct _vekr__getSslCertificateInfoExResponse {
	struct _vekr__x509CertificateInfo sslCertificateInfo 1;
	struct _vekr__x509CertificateDataEx certData 1;
};
int vekr__getSslCertificateInfoEx(xsd__int bayNumber 1, struct _vekr__getSslCertificateInfoExResponse *result);

struct _vekr__createCertificateRequestResponse {
	xsd__string certificateRequest 0;
};
int vekr__createCertificateRequest(struct _vekr__createCertificateRequestResponse *result);

struct _vekr__generateCsrResponse {
	xsd__string certificateRequest 0;
};
int vekr__generateCsr(xsd__int bayNumber 1, struct _vekr__x509CertificateData *certificateData 1,
	struct _vekr__generateCsrResponse *result);

/* Its answer is named with "ResponseEx" at the end. */
struct _vekr__generateCsrResponseEx {
	xsd__string certificateRequest 0;
};
int vekr__generateCsrEx(xsd__int bayNumber 1, struct _vekr__x509CertificateDataEx *certificateDataEx 1,
	struct _vekr__generateCsrResponseEx *result);

struct _vekr__createSelfSignedCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__createSelfSignedCertificate(struct _vekr__createSelfSignedCertificateResponse *result);

struct _vekr__generateSelfSignedCertificateExResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__generateSelfSignedCertificateEx(xsd__int bayNumber 1,
	struct _vekr__x509CertificateDataEx *certificateDataEx 1,
	struct _vekr__generateSelfSignedCertificateExResponse *result);

struct _vekr__generateSelfSignedCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__generateSelfSignedCertificate(xsd__int bayNumber 1, struct _vekr__x509CertificateData *certificateData 1,
	struct _vekr__generateSelfSignedCertificateResponse *result);

struct _vekr__downloadCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadCertificate(xsd__string url 1, struct _vekr__downloadCertificateResponse *result);

struct _vekr__downloadCertificateExResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadCertificateEx(xsd__int bayNumber 1, xsd__string url 1,
	struct _vekr__downloadCertificateExResponse *result);

struct _vekr__setCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setCertificate(xsd__string certificate 1, struct _vekr__setCertificateResponse *result);

struct _vekr__setCertificateExResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setCertificateEx(xsd__int bayNumber 1, xsd__string certificate 1,
	struct _vekr__setCertificateExResponse *result);

/* ---- SSH keys ---- */

struct _vekr__setSshKeysResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setSshKeys(xsd__string sshKeys 1, struct _vekr__setSshKeysResponse *result);

struct _vekr__downloadSshKeysFileResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadSshKeysFile(xsd__string url 1, struct _vekr__downloadSshKeysFileResponse *result);

struct _vekr__getSshKeysResponse {
	xsd__string sshKeys 0;
};
int vekr__getSshKeys(struct _vekr__getSshKeysResponse *result);

struct _vekr__getSshFingerprintResponse {
	xsd__string sshFingerprint 0;
};
int vekr__getSshFingerprint(struct _vekr__getSshFingerprintResponse *result);

struct _vekr__clearSshKeysResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__clearSshKeys(struct _vekr__clearSshKeysResponse *result);

/* ---- Single-sign-on trust: records ---- */

/* The names travel wrapped in one "vekr:zoNameList" element. */
struct _vekr__zoNameList {
	int __sizezoName;
	xsd__string *zoName;
};

struct _vekr__dravoInfo {
	enum _vekr__dravoTrustMode trustMode 1;
	struct _vekr__certificates certificates 1;
	struct _vekr__zoNameList zoNameList 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* ---- The login banner ---- */

struct _vekr__bannerConfigInfo {
	enum xsd__boolean bannerEnabled 1;
	xsd__string bannerText 0;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};

/* The answer's own extraData list is apart from the record's. */
struct _vekr__getLoginBannerSettingsResponse {
	struct _vekr__bannerConfigInfo bannerConfigInfo 1;
	int __sizeextraData;
	struct _vekr__extraData *extraData;
};
int vekr__getLoginBannerSettings(struct _vekr__getLoginBannerSettingsResponse *result);

struct _vekr__setLoginBannerSettingsResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setLoginBannerSettings(enum xsd__boolean bannerEnabled 1, xsd__string bannerText 0,
	struct _vekr__setLoginBannerSettingsResponse *result);

/* ---- Single-sign-on trust: operations ---- */

struct _vekr__setDravoTrustModeResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setDravoTrustMode(enum _vekr__dravoTrustMode trustMode 1, struct _vekr__setDravoTrustModeResponse *result);

struct _vekr__getDravoInfoResponse {
	struct _vekr__dravoInfo dravoInfo 1;
};
int vekr__getDravoInfo(struct _vekr__getDravoInfoResponse *result);

struct _vekr__downloadDravoCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadDravoCertificate(xsd__string url 1, struct _vekr__downloadDravoCertificateResponse *result);

struct _vekr__addDravoCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addDravoCertificate(xsd__string dravoCertificate 1, struct _vekr__addDravoCertificateResponse *result);

struct _vekr__removeDravoCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeDravoCertificate(xsd__string subjectCommonName 1, struct _vekr__removeDravoCertificateResponse *result);

struct _vekr__addDravoZoNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addDravoZoName(xsd__string zoName 1, struct _vekr__addDravoZoNameResponse *result);

struct _vekr__removeDravoZoNameResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeDravoZoName(xsd__string zoName 1, struct _vekr__removeDravoZoNameResponse *result);

/* ---- CA certificates, user certificates, two-factor authentication ---- */

struct _vekr__addCaCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addCaCertificate(xsd__string certificate 1, struct _vekr__addCaCertificateResponse *result);

struct _vekr__downloadCaCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadCaCertificate(xsd__string url 1, struct _vekr__downloadCaCertificateResponse *result);

struct _vekr__removeCaCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeCaCertificate(xsd__string fingerprint 1, struct _vekr__removeCaCertificateResponse *result);

struct _vekr__setUserCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__setUserCertificate(xsd__string username 1, xsd__string certificate 1,
	struct _vekr__setUserCertificateResponse *result);

struct _vekr__downloadUserCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__downloadUserCertificate(xsd__string username 1, xsd__string url 1,
	struct _vekr__downloadUserCertificateResponse *result);

struct _vekr__enableTwoFactorAuthenticationResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__enableTwoFactorAuthentication(enum xsd__boolean enableTwoFactor 1, enum xsd__boolean enableCrl 1,
	enum xsd__boolean subjectAltName 1, struct _vekr__enableTwoFactorAuthenticationResponse *result);

/* The one record whose extraData is a single optional entry. */
struct _vekr__tfaSettings {
	enum xsd__boolean enableTwoFactor 1;
	enum xsd__boolean enableCrl 1;
	enum xsd__boolean subjectAltName 1;
	struct _vekr__extraData *extraData 0;
};

struct _vekr__userCertificateInfo {
	xsd__string fingerprint 1;
};

struct _vekr__caCertsInfo {
	struct _vekr__certificates certificates 1;
};

/* "vekr:tfa-conf" and "vekr:user-cert": an underscore in a member name is
 * written as a hyphen. */
struct _vekr__getTwoFactorAuthenticationConfResponse {
	struct _vekr__tfaSettings tfa_conf 1;
};
int vekr__getTwoFactorAuthenticationConf(struct _vekr__getTwoFactorAuthenticationConfResponse *result);

struct _vekr__getUserCertificateInfoResponse {
	struct _vekr__userCertificateInfo user_cert 1;
};
int vekr__getUserCertificateInfo(xsd__string username 1, struct _vekr__getUserCertificateInfoResponse *result);

struct _vekr__removeUserCertificateResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeUserCertificate(xsd__string username 1, struct _vekr__removeUserCertificateResponse *result);

struct _vekr__getCaCertificatesInfoResponse {
	struct _vekr__certificates certificates 1;
};
int vekr__getCaCertificatesInfo(struct _vekr__getCaCertificatesInfoResponse *result);
