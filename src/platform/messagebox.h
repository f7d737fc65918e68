#pragma once
// Every message box of the program goes through here. Tests switch on
// recording: boxes are then not shown, each is answered from a queue filled
// in advance (setNextAnswer) and its texts are kept for reading back.

#include <QList>
#include <QString>

class QWidget;

namespace platform {

enum class MsgKind { Error, Warning, Information, Question };
enum class MsgButtons { Ok, YesNo, OkOpenFolder };
// OkOpenFolder: an "确定" button and one that opens a folder (OpenFolder).
enum class MsgAnswer { Ok, Yes, No, OpenFolder };

struct ShownMessage {
    MsgKind kind;
    MsgButtons buttons;
    QString caption;
    QString text;
};

// Shows a modal box and returns the button pressed. The caption defaults to
// the application's display name. Closing a Yes/No box counts as No.
MsgAnswer showMessage(QWidget *parent, MsgKind kind, const QString &text,
                      MsgButtons buttons = MsgButtons::Ok, const QString &caption = QString());

inline void showError(QWidget *parent, const QString &text) { showMessage(parent, MsgKind::Error, text); }
inline void showWarning(QWidget *parent, const QString &text) { showMessage(parent, MsgKind::Warning, text); }
inline void showInformation(QWidget *parent, const QString &text) { showMessage(parent, MsgKind::Information, text); }
inline bool askYesNo(QWidget *parent, const QString &text, MsgKind kind = MsgKind::Question)
{
    return showMessage(parent, kind, text, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// For an ending that cannot wait for an answer (a termination signal, the
// end of the desktop session): from then on no box is shown; its caption and
// text go to standard error and it gets its default answer (Ok, or No).
void setUnattended(bool on);
bool isUnattended();

namespace testing {
// While recording, boxes are not shown. An unanswered box gets its default:
// Ok for an Ok box, No for a Yes/No box.
void setRecording(bool on);
void setNextAnswer(MsgAnswer answer);
// The boxes shown since the last call, oldest first; clears the record.
QList<ShownMessage> takeShownMessages();
// Drops queued answers and recorded boxes, and ends unattended mode.
void reset();
}  // namespace testing

}  // namespace platform
