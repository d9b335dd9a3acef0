// What the windows ask of the desktop: message boxes, file dialogs and opening a file or an
// address with the user's associated program. Tests replace it to answer without a person.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace hyetra {

struct TFileFilter {
    QString caption; // "文本文件(*.txt)"
    QString mask;    // "*.txt"
};

struct TFileDialogSetup {
    QString title;
    QList<TFileFilter> filters;
    int selectedFilter = 1; // 1-based, as the menu tags count
    QString fileName;       // default name offered
    QString folder;         // where the dialog opens; its own choice when empty
    bool askBeforeOverwrite = false;
};

// What to do with unsaved changes before they would be lost.
enum class TSaveChoice { Save, Discard, Cancel };

struct TFileDialogResult {
    QString path;           // empty when cancelled
    int selectedFilter = 1; // the type selected when the dialog closed (1-based)
};

class TDesktop {
public:
    virtual ~TDesktop() = default;

    // Caption "提示", information icon, OK.
    virtual void information(QWidget *parent, const QString &text, const QString &caption) = 0;
    // Error icon, OK.
    virtual void error(QWidget *parent, const QString &text, const QString &caption) = 0;
    // Question icon, Yes and No; true for Yes. Enter answers Yes, or No with defaultNo.
    virtual bool question(QWidget *parent, const QString &text, const QString &caption,
                          bool defaultNo) = 0;

    // Question icon, Save, Don't save and Cancel; Enter saves, Escape cancels.
    virtual TSaveChoice askToSave(QWidget *parent, const QString &text, const QString &caption) = 0;

    virtual TFileDialogResult saveFile(QWidget *parent, const TFileDialogSetup &setup) = 0;
    virtual TFileDialogResult openFile(QWidget *parent, const TFileDialogSetup &setup) = 0;
    // A folder to read from (the setup's title and folder); an empty path when cancelled.
    virtual TFileDialogResult openFolder(QWidget *parent, const TFileDialogSetup &setup) = 0;

    // Opens a file path or a web address with the user's program; false when none took it
    // (no program for the type, no viewer installed), which the caller reports.
    virtual bool openWithAssociatedProgram(const QString &pathOrUrl) = 0;
};

// The real desktop: QMessageBox (texts as plain text), QFileDialog, QDesktopServices.
class TQtDesktop : public TDesktop {
public:
    void information(QWidget *parent, const QString &text, const QString &caption) override;
    void error(QWidget *parent, const QString &text, const QString &caption) override;
    bool question(QWidget *parent, const QString &text, const QString &caption,
                  bool defaultNo) override;
    TSaveChoice askToSave(QWidget *parent, const QString &text, const QString &caption) override;
    TFileDialogResult saveFile(QWidget *parent, const TFileDialogSetup &setup) override;
    TFileDialogResult openFile(QWidget *parent, const TFileDialogSetup &setup) override;
    TFileDialogResult openFolder(QWidget *parent, const TFileDialogSetup &setup) override;
    bool openWithAssociatedProgram(const QString &pathOrUrl) override;
};

} // namespace hyetra
