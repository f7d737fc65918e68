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
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void ResultListView::keyPressEvent(QKeyEvent *event)
{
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
    m_pbCheck->setFormat(QStringLiteral("%v / %m"));
    m_pbCheck->setMaximumWidth(220);
    m_btnStopCheck = new QToolButton(head);
    m_btnStopCheck->setObjectName(QStringLiteral("m_btnStopCheck"));
    m_btnStopCheck->setText(tr("停止"));
    m_btnStopCheck->setToolTip(tr("停止检查链接"));
    auto *headLayout = static_cast<QHBoxLayout *>(head->layout());
    headLayout->insertWidget(1, m_pbCheck);
    headLayout->insertWidget(2, m_btnStopCheck);
    hideCheckProgress();

    m_lvFind = new ResultListView(this);
    m_lvFind->setObjectName(QStringLiteral("m_lvFind"));
    SetUpResultList(m_lvFind);
    m_lvFind->setContextMenuPolicy(Qt::CustomContextMenu);

    m_pmuFind = new QMenu(this);
    m_pmuFind->setObjectName(QStringLiteral("m_pmuFind"));
    m_pmuiFOpen = m_pmuFind->addAction(tr("打开"));
    m_pmuiFOpen->setObjectName(QStringLiteral("m_pmuiFOpen"));
    m_pmuFind->setDefaultAction(m_pmuiFOpen);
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
    connect(m_lvFind, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_pmuFindPopup();
        m_pmuFind->popup(m_lvFind->viewport()->mapToGlobal(pos));
    });
}

void ResultsPane::m_pmuFindPopup()
{
    // The focus widget of the window, so the answer holds while it is inactive.
    const bool focused = m_lvFind->window()->focusWidget() == m_lvFind;
    const qsizetype selected = m_lvFind->selectedItems().size();
    m_pmuiFOpen->setEnabled(focused && selected == 1);
    m_pmuiFDelete->setEnabled(focused && selected >= 1);
}

void ResultsPane::showCheckProgress(int done, int total)
{
    m_pbCheck->setRange(0, std::max(total, 1));
    m_pbCheck->setValue(done);
    m_pbCheck->show();
    m_btnStopCheck->show();
}

void ResultsPane::hideCheckProgress()
{
    m_pbCheck->hide();
    m_btnStopCheck->hide();
}
