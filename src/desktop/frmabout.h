#pragma once
// TfrmAbout: "关于 Linkery", the program's name and version, the versions of
// Qt, Boost and SQLite it runs on, the data file in use and the manual's
// path, which opens as the help command opens it.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // `executableFolder` is where the manual is looked for; `fallbackBrowser`
    // opens it when the desktop has no handler.
    explicit TfrmAbout(const QString &dataFile, QWidget *parent = nullptr,
                       const QString &executableFolder = QString(), const QString &fallbackBrowser = QString());

    // "Qt x.y.z, Boost x.y.z, SQLite x.y.z": the libraries of this run.
    static QString LibraryVersions();

    QLabel *m_imgLogo;
    QLabel *m_lblName;
    QLabel *m_lblVersion;
    QLabel *m_lblLibraries;
    QLineEdit *m_edtDataFile;
    QLabel *m_lblLink;
    QPushButton *m_btnOK;

public slots:
    // Opens the manual, or says why not.
    void m_lblLinkClick();

private:
    QString m_executableFolder;
    QString m_fallbackBrowser;
};
