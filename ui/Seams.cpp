/*
 * Implements TQtDesktop's dialogs and shell access with Qt widgets. Message boxes go through Show,
 * which runs a modal QMessageBox showing plain text and returns the button pressed. Open and save
 * dialogs go through RunDialog, which turns a TFileDialogSetup into a QFileDialog and its outcome
 * into a TFileDialogResult. Filter indexes in the setup and in the result count from 1.
 */
#include "ui/Seams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace hyetra {

namespace {

QMessageBox::StandardButton Show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                 const QString &caption, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    // Plain text shows strings with angle brackets literally instead of reading them as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Qt reads the patterns from the parentheses at the end; a caption such as "文本文件(*.txt)"
// already carries them.
QString FilterText(const TFileFilter &filter)
{
    if (filter.caption.endsWith("(" + filter.mask + ")"))
        return filter.caption;
    return filter.caption + " (" + filter.mask + ")";
}

TFileDialogResult RunDialog(QWidget *parent, const TFileDialogSetup &setup, bool save)
{
    QFileDialog dialog(parent, setup.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!setup.askBeforeOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const auto &filter : setup.filters)
        filters << FilterText(filter);
    dialog.setNameFilters(filters);
    // selectedFilter counts from 1. A value of 0 or one out of range leaves the dialog's default
    // filter.
    if (setup.selectedFilter >= 1 && setup.selectedFilter <= filters.size())
        dialog.selectNameFilter(filters[setup.selectedFilter - 1]);
    if (!setup.folder.isEmpty())
        dialog.setDirectory(setup.folder);
    if (!setup.fileName.isEmpty())
        dialog.selectFile(setup.fileName);
    // Cancelling, or accepting with no file, returns a default-constructed result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // If the second filter was chosen, indexOf gives 1 and the result holds 2. A filter not in the
    // list gives -1, so the result holds 0.
    return {dialog.selectedFiles().first(),
            static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

} // namespace

void TQtDesktop::information(QWidget *parent, const QString &text, const QString &caption)
{
    Show(parent, QMessageBox::Information, text, caption, QMessageBox::Ok);
}

void TQtDesktop::error(QWidget *parent, const QString &text, const QString &caption)
{
    Show(parent, QMessageBox::Critical, text, caption, QMessageBox::Ok);
}

bool TQtDesktop::question(QWidget *parent, const QString &text, const QString &caption, bool defaultNo)
{
    // defaultNo makes No the button that Enter presses.
    return Show(parent, QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
                defaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

TSaveChoice TQtDesktop::askToSave(QWidget *parent, const QString &text, const QString &caption)
{
    switch (Show(parent, QMessageBox::Question, text, caption,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save: return TSaveChoice::Save;
    case QMessageBox::Discard: return TSaveChoice::Discard;
    // Any other result, Cancel included, maps to Cancel.
    default: return TSaveChoice::Cancel;
    }
}

TFileDialogResult TQtDesktop::saveFile(QWidget *parent, const TFileDialogSetup &setup)
{
    return RunDialog(parent, setup, true);
}

TFileDialogResult TQtDesktop::openFile(QWidget *parent, const TFileDialogSetup &setup)
{
    return RunDialog(parent, setup, false);
}

TFileDialogResult TQtDesktop::openFolder(QWidget *parent, const TFileDialogSetup &setup)
{
    // The filter index is always 1; a cancelled choice gives whatever path getExistingDirectory
    // returns.
    return {QFileDialog::getExistingDirectory(parent, setup.title, setup.folder), 1};
}

bool TQtDesktop::openWithAssociatedProgram(const QString &pathOrUrl)
{
    // Text containing "://" is treated as a URL; anything else is treated as a local path.
    const QUrl url = pathOrUrl.contains("://") ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

} // namespace hyetra
