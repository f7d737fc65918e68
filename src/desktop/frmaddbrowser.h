#pragma once
// "添加浏览器" / "浏览器属性": one entry of the browser list, its name, its
// program and whether it is the default. The program is chosen with a file
// picker that offers executable files; the field shows its path in double
// quotes and cannot be typed in.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmAddBrowser : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddBrowser(QWidget *parent);

    // The entry to edit, before the dialog is shown.
    void setEntry(const QString &name, const QString &path, bool isDefault);

    QString name() const;  // as typed, not trimmed
    QString path() const { return m_path; }
    bool isDefault() const;

    QLineEdit *m_edtName;
    QLineEdit *m_edtPath;
    QPushButton *m_btnPath;
    QCheckBox *m_cbDefault;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void m_btnPathClick();
    void m_btnOKClick();

private:
    void setPath(const QString &path);

    QString m_path;
};
