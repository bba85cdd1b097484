/* The language-pack theme's type numbers, checked against the generated
 * header at build time: 1758 (_vekr__langInfo) to 1772 (the request of
 * removeLanguagePack). */
#include <stdsoap2.h>
#include "vekr/soapH.h"

_Static_assert(SOAP_TYPE__vekr__langInfo == 1758, "type number of _vekr__langInfo");
_Static_assert(SOAP_TYPE__vekr__languagesInfo == 1759, "type number of _vekr__languagesInfo");
_Static_assert(SOAP_TYPE_PointerTo_vekr__langInfo == 1760, "type number of PointerTo_vekr__langInfo");
_Static_assert(SOAP_TYPE__vekr__getLanguagesResponse == 1761, "type number of _vekr__getLanguagesResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__getLanguagesResponse == 1762, "type number of PointerTo_vekr__getLanguagesResponse");
_Static_assert(SOAP_TYPE_vekr__getLanguages == 1764, "type number of vekr__getLanguages");
_Static_assert(SOAP_TYPE__vekr__addLanguagePackResponse == 1765, "type number of _vekr__addLanguagePackResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__addLanguagePackResponse == 1766, "type number of PointerTo_vekr__addLanguagePackResponse");
_Static_assert(SOAP_TYPE_vekr__addLanguagePack == 1768, "type number of vekr__addLanguagePack");
_Static_assert(SOAP_TYPE__vekr__removeLanguagePackResponse == 1769, "type number of _vekr__removeLanguagePackResponse");
_Static_assert(SOAP_TYPE_PointerTo_vekr__removeLanguagePackResponse == 1770, "type number of PointerTo_vekr__removeLanguagePackResponse");
_Static_assert(SOAP_TYPE_vekr__removeLanguagePack == 1772, "type number of vekr__removeLanguagePack");
