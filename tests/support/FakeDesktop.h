// A desktop for the window tests: records every message box, answers file dialogs from a
// script and records what would have been opened with the user's programs.
#pragma once

#include "ui/Seams.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace hyetra::testing {

struct RecordedMessage {
    QString kind; // "information", "error", "question" or "save"
    QString text;
    QString caption;
    bool defaultNo = false; // a question whose Enter answers No
};

class FakeDesktop : public TDesktop {
public:
    QList<RecordedMessage> messages;
    bool questionAnswer = false;
    // The answer to "save the changes?", recorded as a message of kind "save".
    TSaveChoice saveChoice = TSaveChoice::Discard;
    // Whether a program takes what is opened (false: none installed for its type).
    bool openSucceeds = true;
    // Answers of the next file dialogs, in order; a dialog with no answer left is cancelled.
    QList<TFileDialogResult> fileAnswers;
    QList<TFileDialogSetup> fileDialogs; // how each dialog was set up
    QStringList opened;

    void information(QWidget *, const QString &text, const QString &caption) override
    {
        messages.append({QStringLiteral("information"), text, caption});
    }
    void error(QWidget *, const QString &text, const QString &caption) override
    {
        messages.append({QStringLiteral("error"), text, caption});
    }
    bool question(QWidget *, const QString &text, const QString &caption, bool defaultNo) override
    {
        messages.append({QStringLiteral("question"), text, caption, defaultNo});
        return questionAnswer;
    }
    TSaveChoice askToSave(QWidget *, const QString &text, const QString &caption) override
    {
        messages.append({QStringLiteral("save"), text, caption});
        return saveChoice;
    }
    TFileDialogResult saveFile(QWidget *, const TFileDialogSetup &setup) override { return answer(setup); }
    TFileDialogResult openFile(QWidget *, const TFileDialogSetup &setup) override { return answer(setup); }
    TFileDialogResult openFolder(QWidget *, const TFileDialogSetup &setup) override { return answer(setup); }
    bool openWithAssociatedProgram(const QString &pathOrUrl) override
    {
        opened.append(pathOrUrl);
        return openSucceeds;
    }

private:
    TFileDialogResult answer(const TFileDialogSetup &setup)
    {
        fileDialogs.append(setup);
        return fileAnswers.isEmpty() ? TFileDialogResult{} : fileAnswers.takeFirst();
    }
};

} // namespace hyetra::testing
