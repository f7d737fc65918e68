/*
 * Picks the interface language, finds the folder of compiled translations and installs them. A
 * setting wins when it names Chinese or English; otherwise the locale variables are read in the
 * order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, with English as the fallback. InstallTranslations
 * records the language in a file-level variable that CurrentLanguage returns, so CurrentLanguage
 * stays empty until an install succeeds.
 */
#include "platform/language.h"

#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace platform {

namespace {

QString g_current;

QString environmentVariable(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

}  // namespace

QString LanguageOfLocale(const QString &locale)
{
    const QString name = locale.trimmed();
    if (name.isEmpty())
        return QString();
    // Any locale starting with zh, such as zh_TW.UTF-8, maps to Chinese; any other non-empty one,
    // such as C or fr_FR, maps to English.
    return name.startsWith(QLatin1String("zh"), Qt::CaseInsensitive) ? kChinese : kEnglish;
}

QString LanguageFromEnvironment(const std::function<QString(const char *)> &variable)
{
    // An empty function means the real process environment; tests pass their own reader.
    const auto read = variable ? variable : environmentVariable;
    // LANGUAGE is a list of preferences; its first entry counts.
    const QString first = read("LANGUAGE").split(QLatin1Char(':')).value(0);
    // The first variable that gives a non-empty value decides. With LANGUAGE=:en the first entry
    // is empty, so it passes on to LC_ALL.
    for (const QString &value : {first, read("LC_ALL"), read("LC_MESSAGES"), read("LANG")}) {
        const QString language = LanguageOfLocale(value);
        if (!language.isEmpty())
            return language;
    }
    return kEnglish;
}

QString ChooseLanguage(const QString &setting, const std::function<QString(const char *)> &variable)
{
    QString name = setting.trimmed();
    // Replacing '-' lets zh-CN match as zh_CN; other spellings, such as zh_TW or fr, fall through
    // to the environment.
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name.compare(QLatin1String("zh_CN"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0)
        return kChinese;
    if (name.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        return kEnglish;
    return LanguageFromEnvironment(variable);
}

QString TranslationsFolder(const QString &executableFolder)
{
    // The variable wins even when it is set to an empty string, which then gives no folder and
    // makes InstallTranslations fail.
    if (qEnvironmentVariableIsSet("LINKERY_TRANSLATIONS"))
        return qEnvironmentVariable("LINKERY_TRANSLATIONS");
    const QDir folder(executableFolder);
    for (const QString &relative : {QStringLiteral("translations"),
                                    QStringLiteral("../share/linkery/translations")}) {
        const QFileInfo info(folder.filePath(relative));
        // A folder counts only if it holds linkery_en.qm; the canonical path resolves the ../
        // step.
        if (info.isDir() && QFileInfo(QDir(info.filePath()).filePath(QStringLiteral("linkery_en.qm"))).isFile())
            return info.canonicalFilePath();
    }
    return QString();
}

bool InstallTranslations(QObject *owner, const QString &language, const QString &folder)
{
    // Qt's own texts are English in the source; only Chinese needs them.
    if (language == kChinese)
        InstallQtTranslations(owner);
    auto *translator = new QTranslator(owner);
    // On any failure the translator is deleted and CurrentLanguage keeps its earlier value, though
    // Qt's own translations may already be installed.
    if (!folder.isEmpty() && translator->load(QStringLiteral("linkery_") + language, folder) &&
        QCoreApplication::installTranslator(translator)) {
        g_current = language;
        return true;
    }
    delete translator;
    return false;
}

QString CurrentLanguage()
{
    return g_current;
}

}  // namespace platform
