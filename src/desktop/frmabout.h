#pragma once
// TfrmAbout: "关于 Linkery", the program's name and version, the versions of
// Qt, Boost and SQLite it runs on, the data file in use and the program's
// web address, which opens in the desktop's web browser.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // The program's web address, shown and opened by the link.
    static const QString HomePage;

    explicit TfrmAbout(const QString &dataFile, QWidget *parent = nullptr);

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
    // Opens the web address; "No Web browser could be located." when it
    // could not be.
    void m_lblLinkClick();
};
