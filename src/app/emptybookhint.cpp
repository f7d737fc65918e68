/*
 * Hint widget that is a child of the item list's viewport. It is shown only while the folder tree
 * has no top-level item, and its two buttons trigger the given actions. follow recomputes
 * visibility, size and position; it runs at construction, on each viewport resize seen by the
 * event filter, and whenever the views' contents or book change.
 */
#include "app/emptybookhint.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

EmptyBookHint::EmptyBookHint(QTreeWidget *tree, QTreeWidget *list, QAction *newRoot, QAction *import)
    : QWidget(list->viewport()), m_tree(tree), m_area(list->viewport())
{
    setObjectName(QStringLiteral("m_plEmptyHint"));
    auto *text = new QLabel(tr("还没有文件夹。新建一个文件夹（F8），或者导入浏览器的书签（文件 → 导入）。"));
    text->setObjectName(QStringLiteral("m_lblEmptyHint"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    m_btnHintNewRoot = new QPushButton(tr("新建文件夹"));
    m_btnHintNewRoot->setObjectName(QStringLiteral("m_btnHintNewRoot"));
    m_btnHintImport = new QPushButton(tr("导入..."));
    m_btnHintImport->setObjectName(QStringLiteral("m_btnHintImport"));
    connect(m_btnHintNewRoot, &QPushButton::clicked, newRoot, &QAction::trigger);
    connect(m_btnHintImport, &QPushButton::clicked, import, &QAction::trigger);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnHintNewRoot);
    buttons->addWidget(m_btnHintImport);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // The viewport is watched rather than the list, because its size is what the hint is centred
    // in.
    m_area->installEventFilter(this);
    follow();
}

void EmptyBookHint::follow()
{
    const bool empty = m_tree->topLevelItemCount() == 0;
    setVisible(empty);
    if (!empty)
        return;
    // Width is the viewport less 20 px, capped at 60 average characters. For example, an 880 px
    // viewport with 7 px characters gives min(860, 420) = 420. Height follows the wrapped label
    // when heightForWidth answers, else the size hint.
    const int width = std::min(m_area->width() - 20, fontMetrics().averageCharWidth() * 60);
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    // Centred across, and a third of the way down. For example, an area 600 high with a hint 120
    // high gives y = (600 − 120) / 3 = 160.
    move((m_area->width() - this->width()) / 2, (m_area->height() - height()) / 3);
}

bool EmptyBookHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        follow();
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
