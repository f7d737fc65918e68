/*
 * Builds the results pane and the list view inside it, and turns their clicks, keys and menu
 * choices into the pane's signals. The constructor adds the link check's label, bar and stop
 * button to the head made by MakePanelHead, lays m_lblNothing over the list's viewport and builds
 * the popup menu. Before each popup, m_pmuFindPopup enables its entries from the focus and the
 * current selection. showCheckProgress and hideCheckProgress show or hide the three check widgets
 * together.
 */
#include "find/resultspane.h"

#include "find/resultlist.h"
#include "find/searchpanel.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

bool ResultListView::event(QEvent *event)
{
    // Accepting the ShortcutOverride for Select All sends the key press to the list itself instead
    // of to a window shortcut on the same keys, and the base view then selects the rows.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void ResultListView::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are always consumed, so they never reach the base view or a parent; the
    // signal goes out only with exactly one row selected.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (selectedItems().size() == 1)
            emit enterPressed();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ResultListView::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    // Reported once the press has made its selection: a press on a row of
    // several selected ones selects it alone only when the button is
    // released without a drag.
    const QPoint at = event->position().toPoint();
    // The zero-delay timer runs the report after the current event is handled; the point is
    // captured now and the row looked up then, and with this as context the call is dropped if the
    // view is destroyed first.
    QTimer::singleShot(0, this, [this, at] { emit mousePressed(itemAt(at)); });
}

ResultsPane::ResultsPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_plFind"));
    QWidget *head = MakePanelHead(QStringLiteral("m_plFindHead"), m_lblFindHead, tr("搜索结果"),
                                  m_spbClose3, QStringLiteral("m_spbClose3"));
    m_lblFindHead->setObjectName(QStringLiteral("m_lblFindHead"));
    m_pbCheck = new QProgressBar(head);
    m_pbCheck->setObjectName(QStringLiteral("m_pbCheck"));
    m_pbCheck->setTextVisible(false);
    m_pbCheck->setMaximumWidth(160);
    m_lblCheck = new QLabel(head);
    m_lblCheck->setObjectName(QStringLiteral("m_lblCheck"));
    m_btnStopCheck = new QToolButton(head);
    m_btnStopCheck->setObjectName(QStringLiteral("m_btnStopCheck"));
    m_btnStopCheck->setText(tr("停止"));
    m_btnStopCheck->setToolTip(tr("停止检查链接"));
    // The cast assumes the head's layout is a QHBoxLayout; indexes 1 to 3 put the check widgets
    // right after the head's first widget.
    auto *headLayout = static_cast<QHBoxLayout *>(head->layout());
    headLayout->insertWidget(1, m_lblCheck);
    headLayout->insertWidget(2, m_pbCheck);
    headLayout->insertWidget(3, m_btnStopCheck);
    // The check widgets start hidden until showCheckProgress is called.
    hideCheckProgress();

    m_lvFind = new ResultListView(this);
    m_lvFind->setObjectName(QStringLiteral("m_lvFind"));
    SetUpResultList(m_lvFind);
    m_lvFind->setContextMenuPolicy(Qt::CustomContextMenu);
    // Parented to the viewport, the label is drawn over the list's rows; the layout below keeps it
    // centred as the list resizes.
    m_lblNothing = new QLabel(tr("没有找到"), m_lvFind->viewport());
    m_lblNothing->setObjectName(QStringLiteral("m_lblNothing"));
    m_lblNothing->setEnabled(false);
    m_lblNothing->hide();
    auto *overList = new QVBoxLayout(m_lvFind->viewport());
    overList->addWidget(m_lblNothing, 0, Qt::AlignCenter);

    m_pmuFind = new QMenu(this);
    m_pmuFind->setObjectName(QStringLiteral("m_pmuFind"));
    m_pmuiFOpen = m_pmuFind->addAction(tr("打开"));
    m_pmuiFOpen->setObjectName(QStringLiteral("m_pmuiFOpen"));
    // The default action is the one shown in bold in the menu.
    m_pmuFind->setDefaultAction(m_pmuiFOpen);
    m_pmuiFGoTo = m_pmuFind->addAction(tr("转到文件夹"));
    m_pmuiFGoTo->setObjectName(QStringLiteral("m_pmuiFGoTo"));
    m_pmuiFProperties = m_pmuFind->addAction(tr("属性"));
    m_pmuiFProperties->setObjectName(QStringLiteral("m_pmuiFProperties"));
    m_pmuiFNewAddress = m_pmuFind->addAction(tr("采用新地址"));
    m_pmuiFNewAddress->setObjectName(QStringLiteral("m_pmuiFNewAddress"));
    m_pmuFind->addSeparator();
    m_pmuiFDelete = m_pmuFind->addAction(tr("删除"));
    m_pmuiFDelete->setObjectName(QStringLiteral("m_pmuiFDelete"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(head);
    layout->addWidget(m_lvFind, 1);

    connect(m_spbClose3, &QToolButton::clicked, this, &ResultsPane::closeRequested);
    connect(m_btnStopCheck, &QToolButton::clicked, this, &ResultsPane::stopCheckRequested);
    connect(m_lvFind, &QTreeWidget::itemDoubleClicked, this, &ResultsPane::openRequested);
    connect(m_lvFind, &ResultListView::enterPressed, this, &ResultsPane::openRequested);
    connect(m_lvFind, &ResultListView::mousePressed, this, &ResultsPane::rowPressed);
    connect(m_pmuiFOpen, &QAction::triggered, this, &ResultsPane::openRequested);
    connect(m_pmuiFDelete, &QAction::triggered, this, &ResultsPane::deleteRequested);
    connect(m_pmuiFGoTo, &QAction::triggered, this, &ResultsPane::goToFolderRequested);
    connect(m_pmuiFProperties, &QAction::triggered, this, &ResultsPane::propertiesRequested);
    connect(m_pmuiFNewAddress, &QAction::triggered, this, &ResultsPane::newAddressRequested);
    connect(m_lvFind, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The entries are enabled just before each popup, from the selection and focus at the time
        // of the right click.
        m_pmuFindPopup();
        // The position arrives in viewport coordinates, hence the mapping through the viewport.
        m_pmuFind->popup(m_lvFind->viewport()->mapToGlobal(pos));
    });
}

void ResultsPane::m_pmuFindPopup()
{
    // The focus widget of the window, so the answer holds while it is inactive.
    const bool focused = m_lvFind->window()->focusWidget() == m_lvFind;
    const qsizetype selected = m_lvFind->selectedItems().size();
    m_pmuiFOpen->setEnabled(focused && selected == 1);
    m_pmuiFGoTo->setEnabled(focused && selected == 1);
    m_pmuiFProperties->setEnabled(focused && selected == 1);
    const QList<QTreeWidgetItem *> rows = m_lvFind->selectedItems();
    // Any one selected row with a new address is enough, unlike the one-row rule of the entries
    // above.
    m_pmuiFNewAddress->setEnabled(focused && std::any_of(rows.cbegin(), rows.cend(), [](const QTreeWidgetItem *row) {
                                      return !ResultNewAddress(row).isEmpty();
                                  }));
    m_pmuiFDelete->setEnabled(focused && selected >= 1);
}

void ResultsPane::showCheckProgress(int done, int total)
{
    // The range is at least 0 to 1, because a range of 0 to 0 would turn the bar into a busy
    // indicator; a total of 0 shows an empty bar and 0/0 in the label.
    m_pbCheck->setRange(0, std::max(total, 1));
    m_pbCheck->setValue(done);
    m_lblCheck->setText(tr("已检查 %1/%2").arg(done).arg(total));
    m_lblCheck->show();
    m_pbCheck->show();
    m_btnStopCheck->show();
}

void ResultsPane::hideCheckProgress()
{
    m_lblCheck->hide();
    m_pbCheck->hide();
    m_btnStopCheck->hide();
}

void ResultsPane::setNothingFound(bool nothing)
{
    m_lblNothing->setVisible(nothing);
}
