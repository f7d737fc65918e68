// One language on every screen: the window, its menus and every dialog read
// in Chinese under zh_CN and in English under en, each dialog with a title of
// its own, the refusals in the same language; the language chosen from the
// settings and the locale; linkery-cli speaking the same.
#include "desktop/frmabout.h"
#include "desktop/frmaddbrowser.h"
#include "exchange/frmprogress.h"
#include "find/linkcheck.h"
#include "organise/frmmoveto.h"
#include "model/moverules.h"
#include "platform/language.h"
#include "store/frmentry.h"
#include "store/history.h"
#include "support/mainwindowfixture.h"
#include "web/pageaddress.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

namespace {

bool hasHan(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x4e00 && u <= 0x9fff) || (u >= 0x3000 && u <= 0x303f) || (u >= 0xff00 && u <= 0xffef))
            return true;
    }
    return false;
}

// The Latin words of a text that are neither names nor addresses, file
// names, file patterns or abbreviations.
QStringList foreignWords(const QString &text)
{
    static const QStringList kNames = {
        "Linkery", "Firefox", "Mozilla", "Chromium", "Chrome", "Edge", "Brave", "Vivaldi", "Opera", "Qt", "Boost",
        "SQLite", "WebDAV", "Nextcloud", "ownCloud", "Internet", "Explorer", "English", "Language", "Tahoma",
        "Stand", "in", "xdg", "open", "sensible", "browser", "www", "floccus", "Bookmarks", "places", "sqlite"};
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("<[^>]*>")));  // rich text's tags
    rest.remove(QRegularExpression(QStringLiteral("[a-z][a-z0-9+.-]*://\\S*")));
    rest.remove(QRegularExpression(QStringLiteral("\\S*[./\\\\*]\\S*")));
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        const QString w = it.next().captured();
        if (w.toUpper() == w || kNames.contains(w))
            continue;
        words << w;
    }
    return words;
}

// What is wrong with one visible text under `language`; empty when nothing.
QString fault(const QString &language, const QString &where, QString text)
{
    text.remove(QLatin1Char('&'));
    // The language menu names each language in its own words.
    if (text == QStringLiteral("语言 / Language") || text == QStringLiteral("中文（简体）"))
        return QString();
    if (language == platform::kEnglish && hasHan(text))
        return where + QStringLiteral(": ") + text;
    if (language == platform::kChinese && !foreignWords(text).isEmpty())
        return where + QStringLiteral(": ") + text + QStringLiteral(" [") + foreignWords(text).join(' ') +
               QStringLiteral("]");
    return QString();
}

// Every text a person reads in `widget` and its children, each with the
// name of the object showing it.
QList<std::pair<QString, QString>> visibleTexts(const QWidget *widget)
{
    QList<std::pair<QString, QString>> texts;
    auto add = [&texts](const QObject *o, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.append({o->objectName(), text});
    };
    QList<const QWidget *> widgets{widget};
    for (const QWidget *child : widget->findChildren<QWidget *>())
        widgets << child;
    for (const QWidget *w : widgets) {
        add(w, w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            add(w, label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            add(w, button->text());
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            add(w, box->title());
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            add(w, edit->placeholderText());
        if (const auto *menu = qobject_cast<const QMenu *>(w))
            add(w, menu->title());
        if (const auto *tree = qobject_cast<const QTreeWidget *>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                add(w, tree->headerItem()->text(c));
        }
        for (const QAction *action : w->actions()) {
            add(action, action->text());
            add(action, action->toolTip());
            add(action, action->statusTip());
        }
    }
    for (const QAction *action : widget->findChildren<QAction *>()) {
        add(action, action->text());
        add(action, action->toolTip());
    }
    return texts;
}

class Language : public testutil::MainWindowFixture, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        language = QString::fromLatin1(GetParam());
        translators = std::make_unique<QObject>();
        ASSERT_TRUE(platform::InstallTranslations(translators.get(), language,
                                                  QStringLiteral(LINKERY_TRANSLATIONS_DIR)));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        translators.reset();
    }

    // The faults of the texts of `widget`, its title included (a window
    // needs one of its own).
    QStringList faultsOf(const QWidget *widget, const QString &name)
    {
        QStringList faults;
        const QString title = widget->windowTitle();
        if (title.trimmed().isEmpty() || title == QApplication::applicationDisplayName())
            faults << name + QStringLiteral(": no title of its own");
        if (const QString f = fault(language, name + QStringLiteral(" title"), title); !f.isEmpty())
            faults << f;
        for (const auto &[object, text] : visibleTexts(widget))
            if (const QString f = fault(language, name + QLatin1Char(' ') + object, text); !f.isEmpty())
                faults << f;
        return faults;
    }

    // The labels and buttons of a shown dialog narrower than their text needs
    // at the dialog's default size.
    static QStringList cutTexts(const QWidget *dialog, const QString &name)
    {
        QStringList faults;
        for (const QWidget *w : dialog->findChildren<QWidget *>()) {
            const auto *label = qobject_cast<const QLabel *>(w);
            const auto *button = qobject_cast<const QAbstractButton *>(w);
            if ((!label && !button) || !w->isVisibleTo(dialog) || (label && label->wordWrap()))
                continue;
            // A push button's own size hint holds a least width of the style;
            // its text is what must fit.
            const auto *push = qobject_cast<const QPushButton *>(w);
            const int needed = push ? push->fontMetrics().horizontalAdvance(QString(push->text()).remove(QLatin1Char('&'))) + 6
                                    : w->sizeHint().width();
            if (w->width() < needed || w->height() < w->minimumSizeHint().height())
                faults << QStringLiteral("%1 %2: cut off at %3x%4 of %5x%6")
                              .arg(name, w->objectName(), QString::number(w->width()), QString::number(w->height()),
                                   QString::number(w->sizeHint().width()), QString::number(w->sizeHint().height()));
        }
        return faults;
    }

    // Opens the dialog `actionName` opens, checks it, presses its OK button
    // when `pressOk` (a refusal is recorded as a message), and closes it.
    QStringList dialogFaults(const char *actionName, bool pressOk = false)
    {
        QStringList faults;
        bool opened = false;
        QTimer *timer = testutil::onNextModal([&](QWidget *dialog) {
            opened = true;
            faults << faultsOf(dialog, QString::fromLatin1(actionName));
            faults << cutTexts(dialog, QString::fromLatin1(actionName));
            if (pressOk) {
                if (auto *ok = dialog->findChild<QAbstractButton *>(QStringLiteral("m_btnOK")))
                    ok->click();
            }
            if (QApplication::activeModalWidget() == dialog)
                dialog->close();
        });
        testutil::action(*window, actionName)->trigger();
        if (!opened) {
            delete timer;
            faults << QString::fromLatin1(actionName) + QStringLiteral(": no dialog opened");
        }
        for (const QString &message : testutil::messageTexts())
            if (const QString f = fault(language, QStringLiteral("message"), message); !f.isEmpty())
                faults << f;
        return faults;
    }

    QString language;
    std::unique_ptr<QObject> translators;
};

TEST_P(Language, EveryWindowAndDialogReadsInOneLanguage)
{
    startWith([](URLBOOK_T &book) {
        URLFOLDER_T *root = testutil::folder(book.folders, "1");
        testutil::folder(root->folders, "2");
        testutil::item(root, "3", "https://example.org/");
    });
    window->show();  // the browser submenu is made as the window shows
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("m_tvFolder"));
    ASSERT_TRUE(tree);
    tree->setCurrentItem(tree->topLevelItem(0));
    focus(tree);

    // A version kept, so 历史版本 lists one.
    ASSERT_TRUE(KeepSnapshot(folderPath + QStringLiteral("Record.LKB"), true));

    QStringList faults = faultsOf(window.get(), QStringLiteral("main window"));
    // Each dialog; those whose "确定" refuses what they hold get it pressed,
    // their refusals checked too.
    const std::pair<const char *, bool> dialogs[] = {
        {"m_muiNewURL", true}, {"m_muiProp", false},     {"m_muiOpen", true},    {"m_muiHistory", false},
        {"m_muiChangPwd", false}, {"m_muiAbout", false}, {"m_muiImport", false}, {"m_muiExport", false},
        {"m_muiCusBrower", false}, {"m_muiSync", true},
    };
    for (const auto &[name, pressOk] : dialogs)
        faults << dialogFaults(name, pressOk);

    // 属性 of a folder row and an item row together.
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("m_lvURL"));
    ASSERT_TRUE(list && list->topLevelItemCount() == 2);
    list->selectAll();
    focus(list);
    faults << dialogFaults("m_muiProp");

    // The results pane with hits, and without.
    for (const char *text : {"3", "nothing-holds-this"}) {
        window->findChild<QLineEdit *>(QStringLiteral("m_edtFind"))->setText(QString::fromLatin1(text));
        window->findChild<QAbstractButton *>(QStringLiteral("m_btnSearch"))->click();
        faults << faultsOf(window.get(), QStringLiteral("main window after a search for ") + text);
    }

    // The dialogs other dialogs or the start open.
    TfrmEntry entry("", window.get());
    TfrmProgress progress(window.get());
    TfrmAddBrowser addBrowser(window.get());
    TfrmAddBrowser browserProperties(window.get());
    browserProperties.setEntry(QStringLiteral("Firefox"), QStringLiteral("/usr/bin/firefox"), true);
    faults << faultsOf(&browserProperties, QStringLiteral("TfrmAddBrowser (properties)"));
    TfrmMoveTo moveTo(tree, nullptr, 0, window.get());
    for (const auto &[dialog, name] : std::initializer_list<std::pair<QWidget *, const char *>>{
             {&entry, "TfrmEntry"}, {&addBrowser, "TfrmAddBrowser"}, {&browserProperties, "TfrmAddBrowser (properties)"},
             {&moveTo, "TfrmMoveTo"}}) {
        dialog->show();
        QCoreApplication::processEvents();
        faults << cutTexts(dialog, QString::fromLatin1(name));
        dialog->hide();
    }
    faults << faultsOf(&entry, QStringLiteral("TfrmEntry")) << faultsOf(&progress, QStringLiteral("TfrmProgress"))
           << faultsOf(&addBrowser, QStringLiteral("TfrmAddBrowser")) << faultsOf(&moveTo, QStringLiteral("TfrmMoveTo"));

    // A refused folder name, in the tree's own editor.
    tree->topLevelItem(0)->setText(0, QStringLiteral("a/b"));
    for (const QString &message : testutil::messageTexts())
        if (const QString f = fault(language, QStringLiteral("rename"), message); !f.isEmpty())
            faults << f;

    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Default names follow the language; what the book holds is never renamed.
TEST_P(Language, NewFolderNamesFollowTheLanguage)
{
    startWith([](URLBOOK_T &book) { testutil::folder(book.folders, "NewFolder1"); });
    testutil::action(*window, "m_muiNewRoot")->trigger();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("m_tvFolder"));
    const QStringList names = testutil::childTexts(tree, nullptr);
    const QString expected = language == platform::kChinese ? QStringLiteral("新建文件夹1") : QStringLiteral("New folder 1");
    EXPECT_TRUE(names.contains(QStringLiteral("NewFolder1"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(expected)) << names.join(',').toStdString();
}

// Counts in the words of each language, one and many; the about box links
// the manual of the language spoken.
TEST_P(Language, CountsAndTheManualFollowTheLanguage)
{
    const bool zh = language == platform::kChinese;
    auto folderNote = [](int items, int folders) {
        return QCoreApplication::translate("TfrmFolder", "%n URL 项目", nullptr, items)
               + QCoreApplication::translate("TfrmFolder", " , ")
               + QCoreApplication::translate("TfrmFolder", "%n 文件夹", nullptr, folders);
    };
    EXPECT_EQ(folderNote(1, 2), zh ? QStringLiteral("1 个网址，2 个文件夹") : QStringLiteral("1 URL item, 2 folders"));
    EXPECT_EQ(folderNote(4, 1), zh ? QStringLiteral("4 个网址，1 个文件夹") : QStringLiteral("4 URL items, 1 folder"));
    EXPECT_EQ(QCoreApplication::translate("Folderviews", "%n 个项目选择", nullptr, 1),
              zh ? QStringLiteral("已选择 1 个项目") : QStringLiteral("1 item selected"));

    QDir(folderPath).mkpath(QStringLiteral("help/en"));
    testutil::writeAll(folderPath + QStringLiteral("help/index.html"), "<html></html>");
    testutil::writeAll(folderPath + QStringLiteral("help/en/index.html"), "<html></html>");
    TfrmAbout about(QStringLiteral("/tmp/Record.LKB"), nullptr, folderPath);
    const QString link = about.findChild<QLabel *>(QStringLiteral("m_lblLink"))->text();
    EXPECT_EQ(link.contains(QStringLiteral("help/en/index.html")), !zh) << link.toStdString();
}

// Refusals and faults read in the language installed, wherever they show
// (the window, linkery-cli); Chinese sentences follow each other without a
// blank.
TEST_P(Language, RefusalsAndFaultsFollowTheLanguage)
{
    const bool zh = language == platform::kChinese;
    PageAddRequest cut;
    cut.titleCut = cut.remarkCut = true;
    EXPECT_EQ(PageAddressCutText(cut),
              zh ? QStringLiteral("标题超过 255 个字符，只保留了前面的部分。备注超过 1023 个字符，只保留了前面的部分。")
                 : QStringLiteral("The title was longer than 255 characters and was cut. The remark was longer than "
                                  "1023 characters and was cut."));
    EXPECT_EQ(PageAddressFaultText(ParsePageAddress(QStringLiteral("linkery://add"))),
              zh ? QStringLiteral("linkery: 地址中没有网址（url=...）。")
                 : QStringLiteral("the linkery: address gives no page address (url=...)"));
    LinkResult timedOut;
    timedOut.state = LinkState::Dead;
    timedOut.fault = WebFault::TimedOut;
    EXPECT_EQ(LinkReasonText(timedOut), zh ? QStringLiteral("超时，没有答复") : QStringLiteral("no answer in time"));
    EXPECT_EQ(FolderMoveMessage(FolderMoveVerdict::NameClash, QStringLiteral("Work")),
              zh ? QStringLiteral("名称已经存在，无法移动！") : QStringLiteral("That name exists there already; nothing moved."));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Language, ::testing::Values("zh_CN", "en"));

TEST(LanguageChoice, TheSettingOverridesTheLocaleAndChineseLocalesGetChinese)
{
    struct Case {
        const char *setting;
        QMap<QString, QString> env;
        QString expected;
    };
    const Case cases[] = {
        {"", {{"LANG", "zh_CN.UTF-8"}}, platform::kChinese},
        {"", {{"LANG", "zh_TW.UTF-8"}}, platform::kChinese},
        {"", {{"LANG", "de_DE.UTF-8"}}, platform::kEnglish},
        {"", {}, platform::kEnglish},
        {"", {{"LANG", "C"}}, platform::kEnglish},
        // The first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
        {"", {{"LANGUAGE", "en_GB:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, platform::kEnglish},
        {"", {{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, platform::kChinese},
        {"", {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, platform::kEnglish},
        {"", {{"LANGUAGE", ""}, {"LANG", "zh_SG"}}, platform::kChinese},
        {"en", {{"LANG", "zh_CN.UTF-8"}}, platform::kEnglish},
        {"zh_CN", {{"LANG", "en_US.UTF-8"}}, platform::kChinese},
        {"ZH-cn", {}, platform::kChinese},
        {"klingon", {{"LANG", "zh_CN.UTF-8"}}, platform::kChinese},
    };
    for (const Case &c : cases) {
        const auto variable = [&c](const char *name) { return c.env.value(QString::fromLatin1(name)); };
        EXPECT_EQ(platform::ChooseLanguage(QString::fromLatin1(c.setting), variable), c.expected)
            << c.setting << " " << QStringList(c.env.keys()).join(',').toStdString() << " "
            << QStringList(c.env.values()).join(',').toStdString();
    }
}

// linkery-cli: usage, messages and help in the locale's language, found
// beside the built program.
TEST(CliLanguage, UsageMessagesAndHelpFollowTheLocale)
{
    QTemporaryDir dir;
    auto run = [&dir](const QString &lang, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LINKERY_TRANSLATIONS"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), lang);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LINKERY_CLI_BINARY),
                      arguments + QStringList{"--file", dir.filePath("missing.LKB")});
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    };
    EXPECT_TRUE(run("zh_CN.UTF-8", {"ls"}).contains(QStringLiteral("没有数据文件"))) << run("zh_CN.UTF-8", {"ls"}).toStdString();
    EXPECT_TRUE(run("zh_CN.UTF-8", {"bogus"}).contains(QStringLiteral("未知命令")));
    const QString help = run("zh_CN.UTF-8", {"ls", "--help"});
    EXPECT_TRUE(help.contains(QStringLiteral("用法：")) && help.contains(QStringLiteral("列出根目录"))) << help.toStdString();
    const QString english = run("C.UTF-8", {"ls", "--help"});
    EXPECT_FALSE(hasHan(english)) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Usage:")));
}

}  // namespace
