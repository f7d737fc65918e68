#pragma once
// The search panel m_plSearch, which takes the left side of the main window
// in the search state: a head "查找" with its close button, the search
// field, the button "查找" and the three fields to look in, all ticked at
// start.

#include "find/search.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class SearchPanel : public QWidget {
    Q_OBJECT

public:
    explicit SearchPanel(QWidget *parent = nullptr);

    QString text() const;
    SearchFields fields() const;

    QLabel *m_lblSearchHead;
    QToolButton *m_spbClose2;
    QLabel *m_lblFind;
    QLineEdit *m_edtFind;
    QPushButton *m_btnSearch;
    QGroupBox *m_gbFields;
    QCheckBox *m_cbTitle;
    QCheckBox *m_cbAddress;
    QCheckBox *m_cbRemark;
    // The words of the pages' copies; not ticked at start.
    QCheckBox *m_cbContent;

signals:
    // The button "查找" or Enter in the search field; the focus is on the
    // button by then.
    void searchRequested();
    void closeRequested();

public slots:
    void m_btnSearchClick();
};

// The head of a side or bottom panel: its caption and a close button "×".
QWidget *MakePanelHead(const QString &headName, QLabel *&caption, const QString &text, QToolButton *&close,
                       const QString &closeName);
