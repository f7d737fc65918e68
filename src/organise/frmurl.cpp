#include "organise/frmurl.h"

#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "model/folderwalk.h"
#include "model/itemrules.h"
#include "model/trimming.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/dialogbuttons.h"

#include <QComboBox>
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

TfrmURL::TfrmURL(BookViews &views, QWidget *parent, TitleFetch fetchTitle)
    : QDialog(parent), m_views(views), m_fetchTitle(std::move(fetchTitle))
{
    setObjectName(QStringLiteral("frmURL"));
    setWindowTitle(tr("新网址"));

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
    m_lblTitle = label(QStringLiteral("m_lblTitle"), tr("标题:"), m_edtTitle);
    m_lblAddress = label(QStringLiteral("m_lblAddress"), tr("网址:"), m_edtAddress);
    m_lblRemark = label(QStringLiteral("m_lblRemark"), tr("备注:"), m_mmRemark);
    m_cbFolder = new QComboBox;
    m_cbFolder->setObjectName(QStringLiteral("m_cbFolder"));
    // Long paths do not widen the dialog; the list that drops down shows them whole.
    m_cbFolder->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbFolder->setMinimumContentsLength(20);
    m_lblFolder = label(QStringLiteral("m_lblFolder"), tr("文件夹:"), m_cbFolder);
    auto noteLabel = [](const QString &name) {
        auto *l = new QLabel;
        l->setObjectName(name);
        l->setWordWrap(true);
        l->hide();
        return l;
    };
    m_lblNote = noteLabel(QStringLiteral("m_lblNote"));
    m_lblFetchState = noteLabel(QStringLiteral("m_lblFetchState"));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_edtTitle, 1);
    m_btnFetchTitle = nullptr;
    if (m_fetchTitle) {
        m_btnFetchTitle = new QPushButton(tr("获取标题"));
        m_btnFetchTitle->setObjectName(QStringLiteral("m_btnFetchTitle"));
        m_btnFetchTitle->setAutoDefault(false);
        m_btnFetchTitle->setToolTip(tr("从网上读取这个网页的标题"));
        titleRow->addWidget(m_btnFetchTitle);
        connect(m_btnFetchTitle, &QPushButton::clicked, this, &TfrmURL::m_btnFetchTitleClick);
    }

    auto *fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->addWidget(m_lblTitle, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addLayout(titleRow, 0, 1);
    fields->addWidget(m_lblAddress, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(m_edtAddress, 1, 1);
    // Level with the memo's first line of text.
    m_lblRemark->setContentsMargins(0, m_mmRemark->frameWidth() + 4, 0, 0);
    fields->addWidget(m_lblRemark, 2, 0, Qt::AlignRight | Qt::AlignTop);
    fields->addWidget(m_mmRemark, 2, 1);
    fields->addWidget(m_lblFolder, 3, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(m_cbFolder, 3, 1);
    fields->addWidget(m_lblFetchState, 4, 1);
    fields->addWidget(m_lblNote, 5, 1);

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

    // Title, Tab, address: the fields in the order they are typed; the fetch
    // comes after the address it needs.
    QWidget *order[] = {m_edtTitle, m_edtAddress, m_btnFetchTitle, m_mmRemark, m_cbFolder, m_btnOK, m_btnCancel};
    QWidget *previous = nullptr;
    for (QWidget *next : order) {
        if (!next)
            continue;
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }

    fillFolderList();
    m_edtTitle->setFocus();
}

// The book's folders by path in the tree's order, the tree's selected
// folder chosen. The entries hold folder pointers: sibling names may repeat.
void TfrmURL::fillFolderList()
{
    for (const FolderStep &step : WalkFolders(m_views.book(), WalkOrder::Tree))
        m_cbFolder->addItem(step.path, QVariant::fromValue(static_cast<void *>(step.folder)));
    m_cbFolder->setCurrentIndex(-1);
    setFolder(NodeFolder(m_views.selectedNode()));
}

void TfrmURL::setFolder(const URLFOLDER_T *folder)
{
    if (!folder)
        return;
    const int index = m_cbFolder->findData(QVariant::fromValue(const_cast<void *>(static_cast<const void *>(folder))));
    if (index >= 0)
        m_cbFolder->setCurrentIndex(index);
}

URLFOLDER_T *TfrmURL::chosenFolder() const
{
    return static_cast<URLFOLDER_T *>(m_cbFolder->currentData().value<void *>());
}

void TfrmURL::setAddress(const QString &address)
{
    fillLine(m_edtAddress, kAddressLimit, address);
}

void TfrmURL::setTitle(const QString &title)
{
    fillLine(m_edtTitle, kTitleLimit, title);
}

void TfrmURL::setRemark(const QString &remark)
{
    m_mmRemark->setPlainText(remark);
}

void TfrmURL::setTitleNote(const QString &note)
{
    m_titleNote = note;
    showNotes();
}

void TfrmURL::setRemarkNote(const QString &note)
{
    m_remarkNote = note;
    showNotes();
}

void TfrmURL::showNotes()
{
    QStringList notes;
    for (const QString *note : {&m_titleNote, &m_remarkNote})
        if (!note->isEmpty())
            notes << *note;
    m_lblNote->setText(notes.join(QLatin1Char('\n')));
    m_lblNote->setVisible(!notes.isEmpty());
}

void TfrmURL::showFetchState(const QString &text)
{
    m_lblFetchState->setText(text);
    m_lblFetchState->setVisible(!text.isEmpty());
}

void TfrmURL::m_btnFetchTitleClick()
{
    const QString address = TrimBlanks(m_edtAddress->text());
    if (address.isEmpty()) {
        showFetchState(tr("请先填写网址。"));
        m_edtAddress->setFocus();
        return;
    }
    // The title field, where the title arrives, keeps the focus the
    // disabled button gives up.
    if (focusWidget() == m_btnFetchTitle)
        m_edtTitle->setFocus();
    m_btnFetchTitle->setEnabled(false);
    showFetchState(tr("正在获取标题..."));
    // The fetch belongs to the dialog: it ends when the dialog goes.
    m_fetchTitle(this, address, [this](const FetchedTitle &fetched) { titleFetched(fetched); });
}

void TfrmURL::titleFetched(const FetchedTitle &fetched)
{
    m_btnFetchTitle->setEnabled(m_edtTitle->isEnabled());
    if (!fetched.ok()) {
        // The title stays as it was.
        showFetchState(tr("未能获取标题：%1").arg(fetched.failure));
        return;
    }
    setTitle(fetched.title);
    showFetchState(QString());
    setTitleNote(fetched.note);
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
    setWindowTitle(tr("URL 属性"));
    // An edited item stays in its folder.
    m_lblFolder->hide();
    m_cbFolder->hide();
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
    if (m_btnFetchTitle)
        m_btnFetchTitle->setEnabled(false);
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
        edit = AddItem(chosenFolder(), texts);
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
