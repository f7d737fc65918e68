#pragma once
// The results pane m_plFind below the URL list: a head "搜索结果" with its
// close button and the results list m_lvFind with its popup menu m_pmuFind
// ("打开", the default entry, and "删除"); while the link check runs, its
// progress m_pbCheck and the button m_btnStopCheck in the head. The pane
// only reports what the
// user asks for; the commands that search, open and delete act on its
// list (find/resultlist.h).

#include <QTreeWidget>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

// The results list: Ctrl+A selects every row even where the window has a
// shortcut of its own on those keys, Enter opens the result when exactly one
// row is selected, and a mouse press is reported once it has made its
// selection.
class ResultListView : public QTreeWidget {
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

signals:
    void enterPressed();
    void mousePressed(QTreeWidgetItem *rowUnderMouse);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class ResultsPane : public QWidget {
    Q_OBJECT

public:
    explicit ResultsPane(QWidget *parent = nullptr);

    QLabel *m_lblFindHead;
    QToolButton *m_spbClose3;
    ResultListView *m_lvFind;
    QMenu *m_pmuFind;
    QAction *m_pmuiFOpen;
    QAction *m_pmuiFGoTo;
    QAction *m_pmuiFProperties;
    QAction *m_pmuiFNewAddress;
    QAction *m_pmuiFDelete;
    // "没有找到", over the empty list after a search that found nothing.
    QLabel *m_lblNothing;
    QProgressBar *m_pbCheck;
    // The progress in words beside the bar ("已检查 12/300"), where the
    // bar's colours cannot hide it.
    QLabel *m_lblCheck;
    QToolButton *m_btnStopCheck;

    // Shows the link check's progress (and the stop button), or hides both.
    void showCheckProgress(int done, int total);
    void hideCheckProgress();
    // Shows or hides "没有找到" over the list.
    void setNothingFound(bool nothing);

signals:
    // Double-click, "打开", or Enter with exactly one row selected.
    void openRequested();
    // "删除" of the popup menu.
    void deleteRequested();
    // "转到文件夹" and "属性" of the popup menu.
    void goToFolderRequested();
    void propertiesRequested();
    // "采用新地址" of the popup menu.
    void newAddressRequested();
    void closeRequested();
    // "停止" of the link check.
    void stopCheckRequested();
    void rowPressed(QTreeWidgetItem *rowUnderMouse);

public slots:
    // Enables the popup's entries: "打开", "转到文件夹" and "属性" while the
    // list has the focus and exactly one row is selected, "删除" while it has
    // the focus and a row is selected, "采用新地址" while it has the focus and
    // a selected row holds a moved address.
    void m_pmuFindPopup();
};
