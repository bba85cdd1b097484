/* The language-pack theme: the installed languages, and the operations that
 * list, add and remove language packs. Inside a getLanguages answer the
 * list travels as "vekr:languages" and each entry as "vekr:language". */

struct _vekr__langInfo {
	xsd__string filename 1;
	xsd__string version 1;
	xsd__string buildTime 1;
	xsd__string name 1;
	xsd__string localized 1;
	xsd__string code 1;
};

struct _vekr__languagesInfo {
	int __sizelanguage;
	struct _vekr__langInfo *language;
};

struct _vekr__getLanguagesResponse {
	struct _vekr__languagesInfo languages 1;
};
int vekr__getLanguages(struct _vekr__getLanguagesResponse *result);

struct _vekr__addLanguagePackResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__addLanguagePack(xsd__string langFilePath 1, struct _vekr__addLanguagePackResponse *result);

struct _vekr__removeLanguagePackResponse {
	xsd__string returnCodeOk 0 = "";
};
int vekr__removeLanguagePack(xsd__string langCode 1, struct _vekr__removeLanguagePackResponse *result);
