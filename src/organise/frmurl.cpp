#include "organise/frmurl.h"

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

// What a field shows once stored: the code page may not hold every character.
QString asStored(const QString &text)
{
    return platform::fromNarrow(platform::toNarrow(text));
}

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

    // The texts as the book will hold them: trimmed, in the code page.
    const QString title = asStored(TrimBlanks(m_edtTitle->text()));
    const QString address = asStored(TrimBlanks(m_edtAddress->text()));
    const QString remark = asStored(RemarkForBook(m_mmRemark->toPlainText()));
    if (title.isEmpty() || address.isEmpty()) {
        platform::showError(this, QStringLiteral("标题或地址不能为空！"));
        return;
    }

    QStringList otherCaptions;
    const QTreeWidgetItem *edited = m_editMode ? editedRow() : nullptr;
    QTreeWidget *list = m_views.list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        if (row != edited)
            otherCaptions.append(row->text(0));
    }
    if (TitleTaken(otherCaptions, title)) {
        platform::showError(this, QStringLiteral("标题存在！"));
        m_edtTitle->setFocus();
        return;
    }

    if (m_editMode) {
        applyEdit(title, address, remark);
        accept();
    } else if (createItem(title, address, remark)) {
        accept();
    } else {
        reject();
    }
}

// The row of the item being edited, found by its pointer: titles can repeat
// in a folder, so a caption does not tell rows apart.
QTreeWidgetItem *TfrmURL::editedRow() const
{
    if (!m_editedItem)
        return nullptr;
    QTreeWidget *list = m_views.list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (RowItem(row) == m_editedItem)
            return row;
    }
    return nullptr;
}

void TfrmURL::applyEdit(const QString &title, const QString &address, const QString &remark)
{
    if (!m_editedItem)
        return;
    m_editedItem->title = platform::toNarrow(title);
    m_editedItem->address = platform::toNarrow(address);
    m_editedItem->remark = platform::toNarrow(remark);
    // The row keeps its place: a changed caption waits for the next fill.
    if (QTreeWidgetItem *row = editedRow()) {
        row->setText(0, title);
        row->setText(1, address);
        row->setText(2, RemarkOnOneLine(remark));
    }
}

bool TfrmURL::createItem(const QString &title, const QString &address, const QString &remark)
{
    URLFOLDER_T *folder = NodeFolder(m_views.selectedNode());
    if (!folder) {
        platform::showWarning(this, QStringLiteral("请首先创建一个文件夹。"));
        return false;
    }
    auto *item = new URLITEM_T{platform::toNarrow(title), platform::toNarrow(address),
                               platform::toNarrow(remark)};
    folder->items.push_back(item);
    AddItemRow(m_views.list(), item);
    SortItemList(m_views.list());
    return true;
}
