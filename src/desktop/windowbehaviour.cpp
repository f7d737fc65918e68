#include "desktop/windowbehaviour.h"

#include "organise/mainmenus.h"
#include "platform/messagebox.h"
#include "store/settings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

using namespace settings_keys;

namespace {

// How often the tray is looked for while the windows are hidden in it.
constexpr int kTrayWatchInterval = 2000;

const char *const kNoTrayTip = QT_TRANSLATE_NOOP("WindowBehaviour", "桌面没有系统托盘（通知区域）：最小化时程序留在任务栏上，不会隐藏。");

std::function<bool()> &trayProbe()
{
    static std::function<bool()> probe;
    return probe;
}

}  // namespace

WindowBehaviour::WindowBehaviour(Settings &settings, QWidget *window)
    : QObject(window),
      m_settings(settings),
      m_window(window),
      m_trayicon(new QSystemTrayIcon(window->windowIcon(), window)),
      m_pmuTray(new QMenu(window)),
      m_trayWatch(new QTimer(this))
{
    m_trayicon->setObjectName(QStringLiteral("m_trayicon"));
    m_trayicon->setToolTip(QStringLiteral("Linkery"));
    m_pmuTray->setObjectName(QStringLiteral("m_pmuTray"));
    m_muiTrayOpen = m_pmuTray->addAction(tr("打开"));
    m_muiTrayOpen->setObjectName(QStringLiteral("m_muiTrayOpen"));
    m_pmuTray->addSeparator();
    m_muiTrayExit = m_pmuTray->addAction(tr("退出"));
    m_muiTrayExit->setObjectName(QStringLiteral("m_muiTrayExit"));
    m_pmuTray->setDefaultAction(m_muiTrayOpen);
    m_trayicon->setContextMenu(m_pmuTray);
    connect(m_muiTrayOpen, &QAction::triggered, this, &WindowBehaviour::m_trayiconClick);
    connect(m_muiTrayExit, &QAction::triggered, this, &WindowBehaviour::exitRequested);
    connect(m_trayicon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            m_trayiconClick();
    });

    m_trayWatch->setInterval(kTrayWatchInterval);
    connect(m_trayWatch, &QTimer::timeout, this, &WindowBehaviour::checkTray);

    m_window->installEventFilter(this);
}

void WindowBehaviour::addCommands(const MainMenus &menus)
{
    auto newAction = [&menus](const char *name, const QString &text, bool checkable) {
        auto *action = new QAction(text, menus.window);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    };
    m_muiHide = newAction("m_muiHide", tr("最小化时隐藏"), true);
    m_muiTop = newAction("m_muiTop", tr("总在最前"), true);
    menus.options->addAction(m_muiHide);
    menus.options->addAction(m_muiTop);
    // The tip of "最小化时隐藏" says so when the desktop has no tray.
    menus.options->setToolTipsVisible(true);
    connect(menus.options, &QMenu::aboutToShow, this, &WindowBehaviour::updateHideTip);
    updateHideTip();

    connect(m_muiHide, &QAction::triggered, this, &WindowBehaviour::m_muiHideClick);
    connect(m_muiTop, &QAction::triggered, this, &WindowBehaviour::m_muiTopClick);
}

// ---------------------------------------------------------------------------
// Settings read at start-up and after loading, written when changed

void WindowBehaviour::applyStoredOptions()
{
    if (m_settings.readBool(SETTINGS, ISHIDE, false)) {
        m_muiHide->setChecked(true);
        m_trayicon->show();
    }
    if (m_settings.readBool(SETTINGS, ISTOP, false)) {
        m_muiTop->setChecked(true);
        applyTopmost(true);
    }
}

bool WindowBehaviour::hideOnMinimise() const
{
    return m_muiHide && m_muiHide->isChecked();
}

bool WindowBehaviour::alwaysOnTop() const
{
    return m_muiTop && m_muiTop->isChecked();
}

bool WindowBehaviour::endsInTray() const
{
    return hideOnMinimise() && (m_hidden || m_window->isMinimized());
}

void WindowBehaviour::showWriteError(const SettingsWriteError &error)
{
    platform::showError(m_window->isVisible() ? m_window : nullptr, error.message());
}

// ---------------------------------------------------------------------------
// Commands

void WindowBehaviour::m_muiHideClick(bool checked)
{
    m_trayicon->setVisible(checked);
    updateHideTip();
    try {
        m_settings.writeBool(SETTINGS, ISHIDE, checked);
    } catch (const SettingsWriteError &error) {
        showWriteError(error);
    }
}

void WindowBehaviour::m_muiTopClick(bool checked)
{
    applyTopmost(checked);
    try {
        m_settings.writeBool(SETTINGS, ISTOP, checked);
    } catch (const SettingsWriteError &error) {
        showWriteError(error);
    }
}

// ---------------------------------------------------------------------------
// The tray

bool WindowBehaviour::trayAvailable()
{
    if (trayProbe())
        return trayProbe()();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void WindowBehaviour::setTrayProbe(std::function<bool()> probe)
{
    trayProbe() = std::move(probe);
}

void WindowBehaviour::updateHideTip()
{
    if (!m_muiHide)
        return;
    // No tip at all while there is a tray: the menu would repeat the text.
    const QString tip = trayAvailable() ? QString() : tr(kNoTrayTip);
    m_muiHide->setToolTip(tip);
    m_muiHide->setStatusTip(tip);
}

// Hides every window of the program. A dialog in its own message loop is
// minimised instead: hiding it would end the loop and drop what was typed.
void WindowBehaviour::hideToTray()
{
    if (m_hidden || !hideOnMinimise() || !m_window->isVisible() || !m_window->isMinimized())
        return;
    if (!trayAvailable()) {
        updateHideTip();
        return;
    }
    m_hiddenWindows.clear();
    m_hiddenWindows.append(m_window);
    // The program's windows are the main window and its dialogs; the tray
    // icon's own window stays.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window != m_window && window->isVisible() && qobject_cast<QDialog *>(window))
            m_hiddenWindows.append(window);
    m_hidden = true;
    for (const QPointer<QWidget> &window : std::as_const(m_hiddenWindows)) {
        if (qobject_cast<QDialog *>(window.data()) && window->isModal())
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        else
            window->hide();
    }
    m_trayWatch->start();
}

// Shows the hidden windows again: the main window first, then the dialogs
// above it, the one in use on top. With `restore`, a minimised main window
// is restored; without, it comes back minimised on the task bar.
void WindowBehaviour::showWindows(bool restore)
{
    m_trayWatch->stop();
    const QList<QPointer<QWidget>> windows = m_hiddenWindows;
    m_hiddenWindows.clear();
    m_hidden = false;
    if (restore)
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    for (const QPointer<QWidget> &window : windows) {
        if (!window || window == m_window)
            continue;
        if (restore)
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    if (!restore)
        return;
    QWidget *front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window;
    m_window->raise();
    front->raise();
    front->activateWindow();
}

void WindowBehaviour::m_trayiconClick()
{
    showWindows(true);
    if (alwaysOnTop())
        applyTopmost(true);
}

void WindowBehaviour::BringMainWindowToFront()
{
    showWindows(true);
}

// The tray went away while the windows were hidden in it: they come back,
// minimised on the task bar.
void WindowBehaviour::checkTray()
{
    if (m_hidden && !trayAvailable())
        showWindows(false);
}

// ---------------------------------------------------------------------------
// Always on top

void WindowBehaviour::applyTopmost(bool on)
{
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow *handle = m_window->windowHandle()) {
        // Changed on the window in place: it is neither hidden, moved nor
        // resized, as a change of the widget's flags would do.
        m_window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        m_window->setWindowFlags(flags);
    }
    if (on && m_window->isVisible() && !m_window->isMinimized())
        m_window->raise();
}

// ---------------------------------------------------------------------------
// Events of the main window

bool WindowBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::WindowStateChange && !m_hidden) {
        auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (m_window->isMinimized()) {
            // After the window system has finished minimising.
            QTimer::singleShot(0, this, &WindowBehaviour::hideToTray);
        } else if (change->oldState().testFlag(Qt::WindowMinimized) && alwaysOnTop()) {
            applyTopmost(true);
        }
    } else if (event->type() == QEvent::Close) {
        // Closing the main window ends the program, also when it was hidden
        // in the tray, which the toolkit does not count as a last window
        // closing. A close that was refused (the book could not be saved)
        // keeps its native window; an accepted one gives it up.
        QTimer::singleShot(0, this, [this] {
            const QWindow *handle = m_window->windowHandle();
            if (!m_window->isVisible() && (!handle || !handle->handle()))
                QCoreApplication::quit();
        });
    } else if (event->type() == QEvent::Show && m_window->isMinimized()) {
        // Started minimised after a run that ended in the tray.
        QTimer::singleShot(0, this, &WindowBehaviour::hideToTray);
    }
    return QObject::eventFilter(watched, event);
}
