#pragma once
// Every font picker of the program goes through here. Tests switch on
// recording: no dialog is shown, each request is answered from a queue filled
// in advance (setNextFont; an empty queue means cancelled) and the font each
// picker started with is kept for reading back.

#include <QFont>
#include <QList>

#include <optional>

class QWidget;

namespace platform {

// The chosen font, or nothing when the user cancelled. The picker starts
// with `initial`.
std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial);

namespace testing {
void setFontRecording(bool on);
void setNextFont(const QFont &font);
QList<QFont> takeFontRequests();
void resetFontDialogs();
}  // namespace testing

}  // namespace platform
