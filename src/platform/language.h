#pragma once
// The language the program speaks: Simplified Chinese ("zh_CN") or English
// ("en"). The user's locale chooses it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG:
// a Chinese locale gets zh_CN, every other locale en); the setting
// [SETTINGS] LANGUAGE overrides it. The program's texts come from
// linkery_<language>.qm, Qt's own from qtbase_<language>.qm.

#include <QString>

#include <functional>

class QObject;

namespace platform {

inline const QString kChinese = QStringLiteral("zh_CN");
inline const QString kEnglish = QStringLiteral("en");

// "zh_CN" or "en" for a locale name ("zh_TW.UTF-8", "en_GB", "C"); empty for
// an empty name.
QString LanguageOfLocale(const QString &locale);

// The language of the environment: the first of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES, LANG that is set; English when none is. `variable`
// reads one variable (by default the process environment).
QString LanguageFromEnvironment(const std::function<QString(const char *)> &variable = {});

// `setting` when it names a language ("zh_CN", "en"; any case, "zh" and
// "zh-CN" too), else the environment's.
QString ChooseLanguage(const QString &setting,
                       const std::function<QString(const char *)> &variable = {});

// The folder of the program's translations: translations/ beside the
// executable (a build or a portable copy), or share/linkery/translations/ of
// the installation. Empty when neither holds them. The environment variable
// LINKERY_TRANSLATIONS names another folder; set and empty, none (the source
// texts, as the tests read them).
QString TranslationsFolder(const QString &executableFolder);

// Installs the program's translation for `language` from `folder` and Qt's
// own from Qt's translations folder. The translators are children of
// `owner`. Returns false when the program's translation could not be loaded
// (the source texts are shown then).
bool InstallTranslations(QObject *owner, const QString &language, const QString &folder);

// The language installed by InstallTranslations; empty before (the source
// texts).
QString CurrentLanguage();

}  // namespace platform
