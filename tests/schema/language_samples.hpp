// Sample messages of the language-pack theme in the exact form the writers
// give them, shared by the theme's test and the description exchange: the
// installed languages, one of them twice, and the add and remove records.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/theme_samples.hpp"

namespace language {

using namespace theme;

inline const std::string german = el("filename", "lang-de.pack") + el("version", "1.2") +
                                  el("buildTime", "2026-05-01 08:00") + el("name", "German") +
                                  el("localized", "Deutsch") + el("code", "de");
inline const std::string japanese = el("filename", "lang-ja.pack") + el("version", "1.0") + empty("buildTime") +
                                    el("name", "Japanese") + el("localized", "Nihongo &amp; kana") + el("code", "ja");
inline const std::string languages = el("language", german) + el("language", japanese) + el("language", german);

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        THEME_OP(getLanguages, el("getLanguages", ""), el("getLanguagesResponse", el("languages", languages)), {}, {}),
        THEME_OP(addLanguagePack, el("addLanguagePack", el("langFilePath", "/ramdisk/lang-de.pack")),
                 ok("addLanguagePack"), {}, {"returnCodeOk"}),
        THEME_OP(removeLanguagePack, el("removeLanguagePack", el("langCode", "ja")), ok("removeLanguagePack"), {},
                 {"returnCodeOk"}),
    };
    return ops;
}

// The operations that have records only, no client stub.
inline const std::vector<std::string> record_only = {"addLanguagePack", "removeLanguagePack"};

// The operations that have a client stub.
inline const std::vector<Operation> &stubbed()
{
    static const std::vector<Operation> ops = without(operations(), record_only);
    return ops;
}

} // namespace language
