/*
 * Shows a modal QFontDialog for a font choice, or returns queued fonts without a dialog while
 * recording is on. chooseFont and the testing functions share the function-local Recorder: the
 * testing functions set the switch, queue fonts, take the recorded starting fonts and clear both
 * lists.
 */
#include "platform/fontdialog.h"

#include <QFontDialog>
#include <QQueue>

namespace platform {
namespace {

struct Recorder {
    bool recording = false;
    QQueue<QFont> fonts;
    QList<QFont> requests;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

}  // namespace

std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial)
{
    Recorder &r = recorder();
    if (r.recording) {
        // The starting font is recorded even when the queue is empty and the answer is a cancel.
        r.requests.append(initial);
        if (r.fonts.isEmpty())
            return std::nullopt;
        return r.fonts.dequeue();
    }

    QFontDialog dialog(initial, parent);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only an accepted dialog yields a font; closing or cancelling gives nullopt.
    return dialog.selectedFont();
}

namespace testing {

void setFontRecording(bool on) { recorder().recording = on; }
void setNextFont(const QFont &font) { recorder().fonts.enqueue(font); }

QList<QFont> takeFontRequests()
{
    QList<QFont> out;
    out.swap(recorder().requests);
    return out;
}

void resetFontDialogs()
{
    recorder().fonts.clear();
    recorder().requests.clear();
}

}  // namespace testing
}  // namespace platform
