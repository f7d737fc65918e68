#include "organise/frmurl.h"

#include "organise/bookedits.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/itemrules.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/dialogbuttons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A field filled from the book keeps all of what is stored, even where an
// import stored more than can be typed.
void fillLine(QLineEdit *edit, int limit, const QString &text)
{
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    edit->setText(text);
    edit->setCursorPosition(0);
}

// The remark's memo. What typing, input methods, pasting and dropping insert
// is held to the limit, as in a memo with a maximum length: a key that does
// not fit is refused, a paste keeps the start that fits. Text the program puts
// in is not limited, so a longer stored remark shows whole.
class RemarkEdit : public QPlainTextEdit {
public:
    explicit RemarkEdit(int limit) : m_limit(limit) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isReadOnly()) {
            QString typed;
            if (event->matches(QKeySequence::InsertParagraphSeparator)
                || event->matches(QKeySequence::InsertLineSeparator))
                typed = QStringLiteral("\n");
            else if (typesText(event))
                typed = event->text();
            if (!typed.isEmpty() && RemarkLength(typed) > room()) {
                event->accept();
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const QString commit = event->commitString();
        const QString fitted = FitRemarkText(commit, room());
        if (isReadOnly() || fitted.size() == commit.size()) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(fitted, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        event->accept();
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        const QString fitted = FitRemarkText(source->text(), room());
        if (fitted.isEmpty())
            return;
        QMimeData text;
        text.setText(fitted);
        QPlainTextEdit::insertFromMimeData(&text);
    }

private:
    // A key that writes its text, as against a shortcut or a control key.
    static bool typesText(const QKeyEvent *event)
    {
        const QString text = event->text();
        if (text.isEmpty())
            return false;
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
            return false;
        const char16_t first = text.at(0).unicode();
        return first >= 32 && first != 127;
    }

    // What may still be inserted at the cursor, the selection it replaces
    // given back.
    int room() const
    {
        const int length = RemarkLength(toPlainText());
        const int selected = RemarkLength(textCursor().selectedText());
        return m_limit - (length - selected);
    }

    int m_limit;
};

}  // namespace

TfrmURL::TfrmURL(BookViews &views, QWidget *parent) : QDialog(parent), m_views(views)
{
    setObjectName(QStringLiteral("frmURL"));
    setWindowTitle(QStringLiteral("新网址"));

    m_edtTitle = new QLineEdit;
    m_edtTitle->setObjectName(QStringLiteral("m_edtTitle"));
    m_edtTitle->setMaxLength(kTitleLimit);
    m_edtAddress = new QLineEdit;
    m_edtAddress->setObjectName(QStringLiteral("m_edtAddress"));
    m_edtAddress->setMaxLength(kAddressLimit);
    m_mmRemark = new RemarkEdit(kRemarkLimit);
    m_mmRemark->setObjectName(QStringLiteral("m_mmRemark"));
    m_mmRemark->setTabChangesFocus(true);
    m_mmRemark->setFixedHeight(m_mmRemark->fontMetrics().lineSpacing() * 5
                               + 2 * (m_mmRemark->frameWidth() + 4));

    auto label = [](const QString &name, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setObjectName(name);
        l->setBuddy(buddy);
        return l;
    };
    m_lblTitle = label(QStringLiteral("m_lblTitle"), QStringLiteral("标题:"), m_edtTitle);
    m_lblAddress = label(QStringLiteral("m_lblAddress"), QStringLiteral("网址:"), m_edtAddress);
    m_lblRemark = label(QStringLiteral("m_lblRemark"), QStringLiteral("备注:"), m_mmRemark);

    auto *fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->addWidget(m_lblTitle, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(m_edtTitle, 0, 1);
    fields->addWidget(m_lblAddress, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(m_edtAddress, 1, 1);
    // Level with the memo's first line of text.
    m_lblRemark->setContentsMargins(0, m_mmRemark->frameWidth() + 4, 0, 0);
    fields->addWidget(m_lblRemark, 2, 0, Qt::AlignRight | Qt::AlignTop);
    fields->addWidget(m_mmRemark, 2, 1);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int fieldWidth = fontMetrics().averageCharWidth() * 56;
    m_edtTitle->setMinimumWidth(fieldWidth);

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmURL::m_btnOKClick);

    m_edtTitle->setFocus();
}

void TfrmURL::setAddress(const QString &address)
{
    fillLine(m_edtAddress, kAddressLimit, address);
}

void TfrmURL::setTitle(const QString &title)
{
    fillLine(m_edtTitle, kTitleLimit, title);
}

void TfrmURL::showEvent(QShowEvent *event)
{
    // Not again when the window system shows it once more (after minimising):
    // that would undo what was typed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmURL::FormShow()
{
    if (!m_editMode)
        return;
    setWindowTitle(QStringLiteral("URL 属性"));
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    m_severalSelected = rows.size() > 1;
    m_editedItem = rows.size() == 1 ? RowItem(rows.constFirst()) : nullptr;
    m_editedHolder = NodeFolder(m_views.selectedNode());
    if (m_severalSelected)
        disableFields();
    else if (m_editedItem)
        fillFields(*m_editedItem);
}

void TfrmURL::fillFields(const URLITEM_T &item)
{
    fillLine(m_edtTitle, kTitleLimit, platform::fromNarrow(item.title));
    fillLine(m_edtAddress, kAddressLimit, platform::fromNarrow(item.address));
    // The CR LF breaks of the stored remark become lines of the memo.
    m_mmRemark->setPlainText(platform::fromNarrow(item.remark));
}

void TfrmURL::disableFields()
{
    for (QWidget *field : {static_cast<QWidget *>(m_edtTitle), static_cast<QWidget *>(m_edtAddress),
                           static_cast<QWidget *>(m_mmRemark)}) {
        QPalette grey = field->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Active, QPalette::Window));
        field->setPalette(grey);
        field->setEnabled(false);
    }
    m_btnOK->setFocus();
}

void TfrmURL::m_btnOKClick()
{
    if (m_editMode && m_severalSelected) {
        accept();
        return;
    }
    const ItemTexts texts{m_edtTitle->text(), m_edtAddress->text(), m_mmRemark->toPlainText()};
    ItemEdit edit;
    if (m_editMode) {
        edit = m_editedItem ? EditItem(m_editedHolder, m_editedItem, texts) : ItemEdit{};
    } else {
        edit = AddItem(NodeFolder(m_views.selectedNode()), texts);
    }
    switch (edit.fault) {
    case ItemFault::None:
        m_views.apply(std::move(edit.change));
        accept();
        return;
    case ItemFault::NoFolder:
        platform::showWarning(this, ItemFaultMessage(edit.fault, ItemWording::Dialog));
        reject();
        return;
    case ItemFault::TitleTaken:
        platform::showError(this, ItemFaultMessage(edit.fault, ItemWording::Dialog));
        m_edtTitle->setFocus();
        return;
    default:
        platform::showError(this, ItemFaultMessage(edit.fault, ItemWording::Dialog));
        return;
    }
}
