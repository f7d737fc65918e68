/*
 * Adds a checkable language submenu to the options menu, with one entry per supported language.
 * The initial tick comes from the stored setting, resolved through platform::ChooseLanguage.
 * Picking an entry only writes the setting and tells the user; the running program keeps its
 * language.
 */
#include "desktop/languagemenu.h"

#include "platform/language.h"
#include "platform/messagebox.h"
#include "store/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <utility>

using namespace settings_keys;

void AddLanguageMenu(QMenu *options, Settings &settings, QWidget *window,
                     std::function<void(const SettingsWriteError &)> settingsError)
{
    // Not translated on purpose: the menu is found whichever language is
    // shown, and each language is named in itself.
    QMenu *menu = options->addMenu(QStringLiteral("语言 / Language"));
    menu->setObjectName(QStringLiteral("m_muiLanguage"));
    // An action group is exclusive by default, so only one language stays ticked; the menu owns
    // the group.
    auto *group = new QActionGroup(menu);
    // The tick is compared with what ChooseLanguage gives for the stored value (empty when nothing
    // is stored), not with the raw stored string.
    const QString chosen = platform::ChooseLanguage(settings.readString(SETTINGS, LANGUAGE, QString()));
    const std::pair<QString, QString> languages[] = {{platform::kChinese, QStringLiteral("中文（简体）")},
                                                     {platform::kEnglish, QStringLiteral("English")}};
    for (const auto &[language, name] : languages) {
        QAction *entry = menu->addAction(name);
        entry->setObjectName(QStringLiteral("m_muiLanguage_") + language);
        entry->setCheckable(true);
        entry->setChecked(language == chosen);
        group->addAction(entry);
        // `language` is copied into the lambda because the binding refers into the local array,
        // which is gone when the slot runs; `settings` is captured by reference and must outlive
        // the menu.
        QObject::connect(entry, &QAction::triggered, menu, [&settings, window, settingsError, language = language] {
            try {
                settings.writeString(SETTINGS, LANGUAGE, language);
            } catch (const SettingsWriteError &error) {
                // On a failed write, the error goes to the caller's handler and no notice about
                // the next start is shown.
                settingsError(error);
                return;
            }
            platform::showInformation(window, QCoreApplication::translate("LanguageMenu", "语言将在下次启动 Linkery 时更改。"));
        });
    }
}
