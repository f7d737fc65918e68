/*
 * Builds the search panel out of plain widgets: a head row made by MakePanelHead, the search field
 * with its label and button, and a box of four field check boxes. Clicking the button and pressing
 * Enter in the field both go through m_btnSearchClick, which moves the focus to the button and
 * then emits searchRequested. The head's close button is passed on as closeRequested. text() and
 * fields() read the controls only when asked, so a search sees whatever is typed and ticked at
 * that moment.
 */
#include "find/searchpanel.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every box starts ticked and gets the given name as its object name; a caller unticks it
// afterwards where it wants another start.
QCheckBox *makeBox(QWidget *parent, const QString &text, const char *name)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
}

}  // namespace

// The caption and close button are handed back through the reference parameters. The layout
// installed on `head` reparents both to it; `head` itself has no parent until the caller puts it
// in a layout.
QWidget *MakePanelHead(const QString &headName, QLabel *&caption, const QString &text, QToolButton *&close,
                       const QString &closeName)
{
    caption = new QLabel(text);
    close = new QToolButton;
    close->setObjectName(closeName);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QCoreApplication::translate("Searchpanel", "关闭"));
    auto *head = new QWidget;
    head->setObjectName(headName);
    head->setAutoFillBackground(true);
    // Filled with the palette's button colour, so the head stands apart from the body below it.
    head->setBackgroundRole(QPalette::Button);
    auto *layout = new QHBoxLayout(head);
    layout->setContentsMargins(6, 2, 2, 2);
    // The caption takes the stretch, which pushes the close button to the right edge.
    layout->addWidget(caption, 1);
    layout->addWidget(close);
    return head;
}

SearchPanel::SearchPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_plSearch"));
    QWidget *head = MakePanelHead(QStringLiteral("m_plSearchHead"), m_lblSearchHead, tr("查找"),
                                  m_spbClose2, QStringLiteral("m_spbClose2"));
    m_lblSearchHead->setObjectName(QStringLiteral("m_lblSearchHead"));

    m_lblFind = new QLabel(tr("查找文本:"), this);
    m_lblFind->setObjectName(QStringLiteral("m_lblFind"));
    m_edtFind = new QLineEdit(this);
    m_edtFind->setObjectName(QStringLiteral("m_edtFind"));
    m_lblFind->setBuddy(m_edtFind);
    m_btnSearch = new QPushButton(tr("查找"), this);
    m_btnSearch->setObjectName(QStringLiteral("m_btnSearch"));

    m_gbFields = new QGroupBox(tr("查找"), this);
    m_gbFields->setObjectName(QStringLiteral("m_gbFields"));
    m_cbTitle = makeBox(m_gbFields, tr("标题"), "m_cbTitle");
    m_cbAddress = makeBox(m_gbFields, tr("网址"), "m_cbAddress");
    m_cbRemark = makeBox(m_gbFields, tr("备注"), "m_cbRemark");
    m_cbContent = makeBox(m_gbFields, tr("网页内容"), "m_cbContent");
    // makeBox ticked it, but page contents start unticked.
    m_cbContent->setChecked(false);
    auto *boxes = new QVBoxLayout(m_gbFields);
    boxes->addWidget(m_cbTitle);
    boxes->addWidget(m_cbAddress);
    boxes->addWidget(m_cbRemark);
    boxes->addWidget(m_cbContent);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_btnSearch);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(m_lblFind);
    body->addWidget(m_edtFind);
    body->addLayout(buttonRow);
    body->addWidget(m_gbFields);
    body->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    // No margins or spacing, so the head spans the full width; the body keeps its own margins of
    // 8.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(head);
    layout->addLayout(body, 1);

    connect(m_btnSearch, &QPushButton::clicked, this, &SearchPanel::m_btnSearchClick);
    connect(m_edtFind, &QLineEdit::returnPressed, this, &SearchPanel::m_btnSearchClick);
    connect(m_spbClose2, &QToolButton::clicked, this, &SearchPanel::closeRequested);
}

QString SearchPanel::text() const
{
    return m_edtFind->text();
}

SearchFields SearchPanel::fields() const
{
    // The content box has no place in SearchFields, so its state is not reported.
    return SearchFields{m_cbTitle->isChecked(), m_cbAddress->isChecked(), m_cbRemark->isChecked()};
}

void SearchPanel::m_btnSearchClick()
{
    m_btnSearch->setFocus();
    emit searchRequested();
}
