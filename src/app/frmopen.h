#pragma once
// "转换数据文件": makes another data file the current one, an existing file
// or a new name that starts an empty book.

#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmOpen : public QDialog {
    Q_OBJECT

public:
    // `switchTo` makes the chosen file current and tells whether it did; a
    // refusal keeps the dialog open.
    using SwitchFunction = std::function<bool(const QString &path)>;
    TfrmOpen(const QString &currentDataFile, SwitchFunction switchTo, QWidget *parent);

    QLineEdit *m_edtCurrent;
    QGroupBox *GroupBox1;
    QLineEdit *m_edtOpen;
    QPushButton *m_btnOpen;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void m_btnOpenClick();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_currentDataFile;
    SwitchFunction m_switchTo;
};
