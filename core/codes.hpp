// Result codes that more than one part of the library returns, named once.
// A code that only one file returns stays beside its use.
#pragma once

namespace zor {

inline constexpr int kInsufficientPrivileges = 0xCCC08;  // "Insufficient privileges for operation."
inline constexpr int kSystemError = 0xCCC10;   // "... restart Krel.(System Error 16)"
inline constexpr int kBadBayNumber = 0xCCC1F;  // "The number is not in range for this bay type."
inline constexpr int kSetBladePowerFailed = 0xCCC2A;  // "Setting blade power control failed, ..."
inline constexpr int kGetBladeInfoFailed = 0xCCC2E;   // "Getting blade Information failed."
// "Not a valid request while running in standby mode."
inline constexpr int kNotInStandby = 0xCCC8B;
inline constexpr int kInvalidCharacter = 0xCCC18;  // "The string contains an invalid character."
inline constexpr int kBladeNotPresent = 0xCCCB5;  // "The blade is not present."
inline constexpr int kNotBase64 = 0xCCD23;        // "The value provided is not proper base64."

}  // namespace zor
