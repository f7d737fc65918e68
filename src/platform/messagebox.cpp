/*
 * Routes every message box through showMessage, which either shows a modal QMessageBox, writes the
 * box to standard error in unattended mode, or, while recording, keeps it and answers it from a
 * queue. One function-local Recorder holds the mode flags, the queued answers and the recorded
 * boxes, and the setters and testing functions change only that. Unattended mode is checked first,
 * so it wins over recording when both are on. reset leaves the recording flag as it is.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QQueue>

#include <cstdio>

namespace platform {
namespace {

// The state shared by showMessage and the switches below.
struct Recorder {
    bool unattended = false;
    bool recording = false;
    QQueue<MsgAnswer> answers;
    QList<ShownMessage> shown;
};

// Built on first use and shared by every caller in the process.
Recorder &recorder()
{
    static Recorder r;
    return r;
}

// Each MsgKind has its case; the last return is reached only for a value outside the enum.
QMessageBox::Icon iconFor(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Room for the frame's buttons and icon beside the title.
constexpr int kTitleFrameRoom = 150;

// A message box is as wide as its text needs; this makes it wide enough for
// its whole title too, which the window frame would otherwise cut off.
void fitTitle(QMessageBox &box, const QString &title)
{
    // If the box's layout is not a grid, the box is left at Qt's own width. Otherwise, a title 200
    // pixels wide in bold gets an empty spacer 350 pixels wide in a new bottom row across all
    // columns.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleFrameRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

MsgAnswer showMessage(QWidget *parent, MsgKind kind, const QString &text, MsgButtons buttons,
                      const QString &caption)
{
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    Recorder &r = recorder();
    // Nothing is recorded here and no queued answer is used up.
    if (r.unattended) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        std::fflush(stderr);
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    // Each recorded box takes the oldest queued answer as it stands, so a queued Yes is returned
    // even for an Ok box.
    if (r.recording) {
        r.shown.append({kind, buttons, title, text});
        if (!r.answers.isEmpty())
            return r.answers.dequeue();
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }

    QMessageBox box(iconFor(kind), title, text, QMessageBox::NoButton, parent);
    fitTitle(box, title);
    if (buttons == MsgButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return MsgAnswer::Ok;
    }
    if (buttons == MsgButtons::OkOpenFolder) {
        // An extra button of action role sits beside Ok; any way of ending the box other than this
        // button counts as Ok.
        QPushButton *open = box.addButton(QCoreApplication::translate("Messages", "打开文件夹"),
                                          QMessageBox::ActionRole);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return box.clickedButton() == open ? MsgAnswer::OpenFolder : MsgAnswer::Ok;
    }
    // The remaining kind, YesNo: Enter gives Yes, and Escape or closing the box gives No.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void setUnattended(bool on) { recorder().unattended = on; }
bool isUnattended() { return recorder().unattended; }

namespace testing {

void setRecording(bool on) { recorder().recording = on; }
void setNextAnswer(MsgAnswer answer) { recorder().answers.enqueue(answer); }

QList<ShownMessage> takeShownMessages()
{
    QList<ShownMessage> out;
    out.swap(recorder().shown);
    return out;
}

void reset()
{
    recorder().unattended = false;
    recorder().answers.clear();
    recorder().shown.clear();
}

}  // namespace testing
}  // namespace platform
