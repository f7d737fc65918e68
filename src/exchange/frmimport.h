#pragma once
// "导入": choose a source (a favorites folder, a Firefox database, a
// bookmark HTML file or another data file), check it, and import it under a
// new root folder of the book.

#include "exchange/importtree.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the import dialog needs from the program around it.
struct ImportSetup {
    // The path of the data file the program has open: the data file picker
    // refuses it.
    QString currentDataFile;
    // Whether a root folder of the book is named exactly so.
    std::function<bool(const QString &)> rootNameExists;
    // Appends the filled import root folder to the book's root folders and
    // its node to the folder tree, and selects it.
    std::function<void(DetachedFolder)> attach;
    // The defaults of the fields and the running-Firefox test; the standard
    // ones look at the user's home folder and the processes of the system.
    std::function<QString()> favoritesFolder;
    std::function<QString()> firefoxDatabase;
    std::function<bool()> firefoxRunning;

    // The setup with the standard defaults and test.
    static ImportSetup standard();
};

class TfrmImport : public QDialog {
    Q_OBJECT

public:
    TfrmImport(ImportSetup setup, QWidget *owner);

    QRadioButton *m_rbIE;
    QRadioButton *m_rbFF;
    QRadioButton *m_rbCommon;
    QRadioButton *m_rbLKB;
    QLabel *m_lblIE;
    QLabel *m_lblFF;
    QLabel *m_lblCommon;
    QLabel *m_lblURL;
    QLineEdit *m_edtIEFolder;
    QLineEdit *m_edtFFFile;
    QLineEdit *m_edtCommonFile;
    QLineEdit *m_edtURLFile;
    QPushButton *m_btnIESel;
    QPushButton *m_btnFFSel;
    QPushButton *m_btnCommonSel;
    QPushButton *m_btnURLSel;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void SourceClick();
    void m_btnIESelClick();
    void m_btnFFSelClick();
    void m_btnCommonSelClick();
    void m_btnURLSelClick();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Checks that no root folder bears the name; says so when one does.
    bool nameIsFree(const QString &name);
    // Runs an importer off the user-interface thread with the progress
    // window, then attaches its folder; false when it failed or was stopped
    // (the failure was told).
    bool runImport(const std::function<ImportOutcome(const ImportControl &)> &importer);
    bool importDataFile(const QString &path);

    ImportSetup m_setup;
    bool m_shown = false;
};
