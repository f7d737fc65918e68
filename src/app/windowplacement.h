#pragma once
// Where the main window stands and how it is divided, kept in Linkery.ini
// from one run to the next: the window's place and size (FORM LEFT, TOP,
// WIDTH, HEIGHT), the folder panel's width (FOLDER WIDTH), the item list's
// column widths (URLCOLUMN) and the selected folder (FORM NODE, its index in
// a walk of the whole tree). Stored values are bounded before use, and a
// window placed from them stays usable on the screens there are.
//
// It works on the widgets it is handed, so it needs no main window: the
// main window reads and writes through it at start-up, after each data file
// was read, at close and at the end of the run.

#include "store/settings.h"

#include <QRect>

#include <optional>
#include <utility>

class BookViews;
class QSplitter;
class QWidget;

// Settings writes that must all be tried (the end of a run): each one runs,
// the first failure is kept for one report.
class SettingsWrites {
public:
    template <typename Write>
    void operator()(Write &&write)
    {
        try {
            write();
        } catch (const SettingsWriteError &error) {
            if (!m_failure)
                m_failure = error;
        }
    }
    const std::optional<SettingsWriteError> &failure() const { return m_failure; }

private:
    std::optional<SettingsWriteError> m_failure;
};

// A stored position or size bounded before any arithmetic: far beyond any
// screen, well inside int.
int BoundedCoordinate(int value);

// A window placed from stored settings made usable: its size at least
// 320 x 240 and at most `area` (the available part of the screen that shows
// its top-left part), and when no screen shows that part (`reachable`
// false) or its top lies above `area`, centred on `area` (then the primary
// screen's).
QRect UsableWindowRect(const QRect &stored, const QRect &area, bool reachable);

class WindowPlacement {
public:
    // `splitter` divides the folder panel's side from the item list's;
    // `folderPanel` is the panel whose width is kept. The tree and the list
    // are those of `views`.
    WindowPlacement(Settings &settings, QWidget *window, QSplitter *splitter, QWidget *folderPanel,
                    BookViews &views);

    // Start-up: the folder panel's width, the list's column widths, then the
    // window's place and size (each part stored or left as designed).
    void restoreLayout();
    // After a data file was read and its tree sorted: the stored folder
    // (by its path, FORM NODEPATH, else by its index, FORM NODE) selected and
    // the nodes above it expanded; the first node when neither finds one.
    void restoreSelection();

    // At close, while the window is still on screen (once it is unmapped the
    // window manager's frame no longer counts) and before the tree is
    // emptied: what the end of the run writes. Kept when the close is done.
    struct AtClose {
        QRect frame;
        QRect normal;
        int node = -1;
        QString nodePath;  // PathText of the selected folder's names
    };
    AtClose measure() const;
    void keep(const AtClose &atClose) { m_atClose = atClose; }

    // The end of the run: FORM NODE and NODEPATH; then the window's place and size, the
    // folder panel's width and the column widths. Measured now unless kept
    // at close.
    void writeSelection(SettingsWrites &writes) const;
    void writeLayout(SettingsWrites &writes) const;

private:
    void restoreGeometry();

    Settings &m_settings;
    QWidget *m_window;
    QSplitter *m_splitter;
    QWidget *m_folderPanel;
    BookViews &m_views;
    std::optional<AtClose> m_atClose;
};
