#pragma once
// "导入": choose a source (a favorites folder, a Firefox database or one of
// its bookmark backups, a Chromium-family Bookmarks file, a bookmark HTML
// file, an XBEL file or another data file), check it, and import it under a
// new root folder of the book, named in the dialog: the source's own name
// made free ("From bookmarks.html (2)"), or one typed there.

#include "exchange/importtree.h"

#include <QDialog>

#include <functional>
#include <vector>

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
    // its node to the folder tree, and selects it; the reason when it is
    // refused, else empty.
    std::function<QString(DetachedFolder)> attach;
    // The defaults of the fields and the running-Firefox test; the standard
    // ones look at the user's home folder and the processes of the system.
    std::function<QString()> favoritesFolder;
    std::function<QString()> firefoxDatabase;
    std::function<QString()> firefoxBackup;
    std::function<QString()> chromiumFile;
    std::function<bool()> firefoxRunning;
    // Whether another program holds the Firefox database locked (a Firefox
    // the running test does not see, such as one in a sandbox).
    std::function<bool(const QString &)> databaseLocked;

    // The source last imported from (its radio button's objectName) and
    // its file or folder, chosen when the dialog opens; `remember` keeps
    // them after an import.
    QString lastSource;
    QString lastPath;
    std::function<void(const QString &source, const QString &path)> remember;

    // The setup with the standard defaults and test.
    static ImportSetup standard();
};

class TfrmImport : public QDialog {
    Q_OBJECT

public:
    TfrmImport(ImportSetup setup, QWidget *owner);

    QRadioButton *m_rbIE;
    QRadioButton *m_rbFF;
    QRadioButton *m_rbFFBackup;
    QRadioButton *m_rbChromium;
    QRadioButton *m_rbCommon;
    QRadioButton *m_rbXBEL;
    QRadioButton *m_rbLKB;
    QLabel *m_lblIE;
    QLabel *m_lblFF;
    QLabel *m_lblFFBackup;
    QLabel *m_lblChromium;
    QLabel *m_lblCommon;
    QLabel *m_lblXBEL;
    QLabel *m_lblURL;
    QLineEdit *m_edtIEFolder;
    QLineEdit *m_edtFFFile;
    QLineEdit *m_edtFFBackupFile;
    QLineEdit *m_edtChromiumFile;
    QLineEdit *m_edtCommonFile;
    QLineEdit *m_edtXBELFile;
    QLineEdit *m_edtURLFile;
    QLabel *m_lblRootName = nullptr;
    QLineEdit *m_edtRootName = nullptr;
    QPushButton *m_btnIESel;
    QPushButton *m_btnFFSel;
    QPushButton *m_btnFFBackupSel;
    QPushButton *m_btnChromiumSel;
    QPushButton *m_btnCommonSel;
    QPushButton *m_btnXBELSel;
    QPushButton *m_btnURLSel;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void SourceClick();
    void m_btnIESelClick();
    void m_btnFFSelClick();
    void m_btnFFBackupSelClick();
    void m_btnChromiumSelClick();
    void m_btnCommonSelClick();
    void m_btnXBELSelClick();
    void m_btnURLSelClick();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Source {
        QRadioButton *radio;
        QLabel *label;
        QLineEdit *edit;
        QPushButton *picker;
    };
    // The sources in the order they stand.
    std::vector<Source> sources() const;
    // A file picker of the field's own kind, starting at its file's folder
    // (or `fallback`'s); the choice goes into the field.
    void pickFile(QLineEdit *edit, const QString &filter, const QString &fallback = {});
    // Imports the file with the importer when it exists and a root name is
    // at hand (rootNameFor); false when it did not (what went wrong was told).
    bool importFile(const QString &file, const QString &sourceName,
                    ImportOutcome (*importer)(const QString &, const ImportControl &));
    // Firefox runs or keeps its database locked: offers the newest backup
    // of the database's profile instead. False when there is none, it was
    // declined or its import did not succeed.
    bool offerFirefoxBackup(const QString &database);
    // The root folder's name the checked source gives (empty while its
    // field is), and the first of it, "it (2)", "it (3)", ... no root
    // folder bears.
    QString sourceRootName() const;
    QString freeRootName(const QString &name) const;
    // Fills the name field with the checked source's free name, unless the
    // person typed one there.
    void fillRootName();
    // The name to import under: the source's own name `sourceName` made
    // free while the field holds what the dialog filled in, else the name
    // typed, checked by the rules of a folder name typed in Linkery and
    // refused when a root folder bears it. Empty when refused (told).
    QString rootNameFor(const QString &sourceName);
    // Runs an importer off the user-interface thread with the progress
    // window, then attaches its folder under `rootName`; false when it
    // failed or was stopped (the failure was told).
    bool runImport(const std::function<ImportOutcome(const ImportControl &)> &importer, const QString &rootName);
    bool importDataFile(const QString &path, const QString &rootName);

    ImportSetup m_setup;
    QString m_filledRootName;
    bool m_shown = false;
};
