#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QQueue>

#include <cstdio>

namespace platform {
namespace {

struct Recorder {
    bool unattended = false;
    bool recording = false;
    QQueue<MsgAnswer> answers;
    QList<ShownMessage> shown;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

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

}  // namespace

MsgAnswer showMessage(QWidget *parent, MsgKind kind, const QString &text, MsgButtons buttons,
                      const QString &caption)
{
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    Recorder &r = recorder();
    if (r.unattended) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        std::fflush(stderr);
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    if (r.recording) {
        r.shown.append({kind, buttons, title, text});
        if (!r.answers.isEmpty())
            return r.answers.dequeue();
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }

    QMessageBox box(iconFor(kind), title, text, QMessageBox::NoButton, parent);
    if (buttons == MsgButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return MsgAnswer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void setUnattended(bool on) { recorder().unattended = on; }
bool isUnattended() { return recorder().unattended; }

namespace testing {

void setRecording(bool on) { recorder().recording = on; }
bool isRecording() { return recorder().recording; }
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
