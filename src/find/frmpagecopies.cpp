/*
 * Lists the copies that PageStore holds for one address; fill rebuilds the list from the store,
 * and each row keeps its copy's id in the first column's user data. chosen reads that id from the
 * current row, or 0 with no row. "打开" emits the id through openRequested, a double-click presses
 * "打开", and "删除" asks, removes the copy from the store and refills the list.
 */
#include "find/frmpagecopies.h"

#include "platform/messagebox.h"
#include "web/pagestore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Any origin other than "mhtml" or "html", an empty one included, is shown as the network.
QString originText(const QString &origin)
{
    if (origin == QLatin1String("mhtml"))
        return TfrmPageCopies::tr("浏览器保存的 .mhtml");
    if (origin == QLatin1String("html"))
        return TfrmPageCopies::tr("浏览器保存的 .html");
    return TfrmPageCopies::tr("网络");
}

}  // namespace

TfrmPageCopies::TfrmPageCopies(PageStore &store, const QString &address, QWidget *parent)
    : QDialog(parent), m_store(store), m_address(address)
{
    setObjectName(QStringLiteral("TfrmPageCopies"));
    setWindowTitle(tr("网页副本"));
    auto *label = new QLabel(address, this);
    label->setObjectName(QStringLiteral("m_lblCopiesAddress"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lvCopies = new QTreeWidget(this);
    m_lvCopies->setObjectName(QStringLiteral("m_lvCopies"));
    m_lvCopies->setRootIsDecorated(false);
    m_lvCopies->setHeaderLabels({tr("日期"), tr("大小"), tr("状态"), tr("标题"), tr("来源")});
    m_lvCopies->header()->setStretchLastSection(true);
    m_btnOpenCopy = new QPushButton(tr("打开"), this);
    m_btnOpenCopy->setObjectName(QStringLiteral("m_btnOpenCopy"));
    m_btnDeleteCopy = new QPushButton(tr("删除"), this);
    m_btnDeleteCopy->setObjectName(QStringLiteral("m_btnDeleteCopy"));
    m_btnClose = new QPushButton(tr("关闭"), this);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnOpenCopy);
    buttons->addWidget(m_btnDeleteCopy);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_lvCopies, 1);
    layout->addLayout(buttons);
    resize(640, 300);

    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnOpenCopy, &QPushButton::clicked, this, [this] {
        // 0 means no current row, so nothing is emitted.
        if (const qint64 id = chosen())
            emit openRequested(id);
    });
    // The double-click goes through the button's click, which does nothing while the button is
    // disabled, that is, while the list is empty.
    connect(m_lvCopies, &QTreeWidget::itemDoubleClicked, m_btnOpenCopy, &QPushButton::click);
    connect(m_btnDeleteCopy, &QPushButton::clicked, this, [this] {
        const qint64 id = chosen();
        if (id && platform::askYesNo(this, tr("删除这个网页副本吗？")))
            m_store.remove(id);
        // The list is refilled even when the question is declined.
        fill();
    });
    fill();
}

qint64 TfrmPageCopies::chosen() const
{
    const QTreeWidgetItem *row = m_lvCopies->currentItem();
    // 0 stands for no row; the ids come from setData in fill.
    return row ? row->data(0, Qt::UserRole).toLongLong() : 0;
}

void TfrmPageCopies::fill()
{
    m_lvCopies->clear();
    const QLocale locale;
    for (const StoredCopy &copy : m_store.copiesOf(m_address)) {
        auto *row = new QTreeWidgetItem(m_lvCopies);
        // The stored time is shown in local time in the locale's short form; a status of 0 leaves
        // its column blank.
        row->setText(0, locale.toString(copy.taken.toLocalTime(), QLocale::ShortFormat));
        row->setText(1, locale.formattedDataSize(copy.size));
        row->setText(2, copy.status ? QString::number(copy.status) : QString());
        row->setText(3, copy.title);
        row->setText(4, originText(copy.origin));
        row->setData(0, Qt::UserRole, copy.id);
    }
    // The first row becomes current so "打开" and "删除" act on it without a click; with no rows both
    // buttons are disabled.
    if (m_lvCopies->topLevelItemCount() > 0)
        m_lvCopies->setCurrentItem(m_lvCopies->topLevelItem(0));
    m_btnOpenCopy->setEnabled(m_lvCopies->topLevelItemCount() > 0);
    m_btnDeleteCopy->setEnabled(m_lvCopies->topLevelItemCount() > 0);
}
