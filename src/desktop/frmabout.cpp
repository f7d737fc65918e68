/*
 * Builds the about dialog in code: logo, name, version, purpose, library versions, the data file's
 * path in a read-only field and a link to the manual. The manual is looked up once at
 * construction, in the executable folder; clicking the link hands the same folder and the fallback
 * browser to OpenHelp. LibraryVersions formats the versions of Qt, Boost and SQLite. The layout
 * has a fixed size, so the dialog takes the size of its contents and cannot be resized.
 */
#include "desktop/frmabout.h"

#include "desktop/help.h"
#include "organise/images.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <boost/version.hpp>
#include <sqlite3.h>

#ifndef LINKERY_VERSION
// Used when the build defines no version, so the label reads "版本 0".
#define LINKERY_VERSION "0"
#endif


namespace {

constexpr int kLogoSize = 64;

QLabel *makeLabel(const char *name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

TfrmAbout::TfrmAbout(const QString &dataFile, QWidget *parent, const QString &executableFolder,
                     const QString &fallbackBrowser)
    : QDialog(parent),
      m_executableFolder(executableFolder.isEmpty() ? QCoreApplication::applicationDirPath() : executableFolder),
      m_fallbackBrowser(fallbackBrowser)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("关于 Linkery"));

    m_imgLogo = makeLabel("m_imgLogo", QString());
    m_imgLogo->setPixmap(ProgramPicture(kLogoSize));
    m_imgLogo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_lblName = makeLabel("m_lblName", QStringLiteral("Linkery"));
    QFont nameFont = m_lblName->font();
    // The name is drawn at 1.8 times the label's font size, e.g. 10 pt becomes 18 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setBold(true);
    m_lblName->setFont(nameFont);

    m_lblVersion = makeLabel("m_lblVersion", tr("版本 %1").arg(QStringLiteral(LINKERY_VERSION)));
    auto *purpose = makeLabel("m_lblPurpose", tr("个人网址收藏管理程序"));
    m_lblLibraries = makeLabel("m_lblLibraries", tr("运行于 %1").arg(LibraryVersions()));
    // Selectable, so the version line can be copied.
    m_lblLibraries->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The path may be long: a read-only field shows it whole on scrolling and
    // lets it be copied.
    m_edtDataFile = new QLineEdit(dataFile);
    m_edtDataFile->setObjectName(QStringLiteral("m_edtDataFile"));
    m_edtDataFile->setReadOnly(true);
    m_edtDataFile->setMinimumWidth(320);
    // The cursor at 0 shows the start of a long path rather than its end.
    m_edtDataFile->setCursorPosition(0);
    m_edtDataFile->setToolTip(dataFile);
    QPalette palette = m_edtDataFile->palette();
    // The field's base takes the window colour, so it blends with the dialog rather than looking
    // like an editable input.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_edtDataFile->setPalette(palette);
    auto *dataFileLabel = makeLabel("m_lblDataFile", tr("数据文件:"));
    dataFileLabel->setBuddy(m_edtDataFile);

    // No web address of the project yet: the manual stands in its place.
    const QString manual = ManualFile(m_executableFolder);
    m_lblLink = makeLabel("m_lblLink", manual.isEmpty()
                                           ? tr("使用手册: 未安装")
                                           : tr("使用手册: %1")
                                                 .arg(QStringLiteral("<a href=\"%1\">%2</a>")
                                                          .arg(QUrl::fromLocalFile(manual).toString().toHtmlEscaped(),
                                                               QDir::toNativeSeparators(manual).toHtmlEscaped())));
    m_lblLink->setTextFormat(Qt::RichText);
    m_lblLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_lblLink->setCursor(Qt::PointingHandCursor);
    // The slot ignores the link's URL and opens the manual through OpenHelp.
    connect(m_lblLink, &QLabel::linkActivated, this, &TfrmAbout::m_lblLinkClick);

    m_btnOK = new QPushButton(tr("确定"));
    m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_lblName);
    text->addWidget(m_lblVersion);
    text->addWidget(purpose);
    text->addSpacing(10);
    text->addWidget(m_lblLibraries);
    text->addSpacing(6);
    text->addWidget(dataFileLabel);
    text->addWidget(m_edtDataFile);
    text->addSpacing(6);
    text->addWidget(m_lblLink);

    auto *body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(m_imgLogo, 0, Qt::AlignTop);
    body->addLayout(text, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize fixes the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfrmAbout::LibraryVersions()
{
    // BOOST_VERSION is major·100000 + minor·100 + patch, so 108300 gives 1.83.0; it is the version
    // compiled against.
    const QString boost = QStringLiteral("%1.%2.%3")
                              .arg(BOOST_VERSION / 100000)
                              .arg(BOOST_VERSION / 100 % 1000)
                              .arg(BOOST_VERSION % 100);
    return QStringLiteral("Qt %1, Boost %2, SQLite %3")
        .arg(QString::fromLatin1(qVersion()), boost, QString::fromLatin1(sqlite3_libversion()));
}

void TfrmAbout::m_lblLinkClick()
{
    OpenHelp(this, m_executableFolder, m_fallbackBrowser);
}
