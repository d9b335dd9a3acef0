// A desktop that answers nothing and records every message box it was asked for.
#pragma once

#include "ui/Seams.h"

#include <QList>
#include <QString>

namespace hyetra::testing {

// One message box the code under test asked for: kind names which of the three methods took it, so
// a test can check the box's type as well as its text and caption.
struct RecordedMessage {
    QString kind; // "information", "error" or "question"
    QString text;
    QString caption;
};

// Every call is answered at once with no window shown, so dialogs can run unattended; message
// boxes are appended to messages in call order, and a test reads or clears that list.
class FakeDesktop : public TDesktop {
public:
    QList<RecordedMessage> messages;

    void information(QWidget *, const QString &text, const QString &caption) override
    {
        messages.append({QStringLiteral("information"), text, caption});
    }
    void error(QWidget *, const QString &text, const QString &caption) override
    {
        messages.append({QStringLiteral("error"), text, caption});
    }
    bool question(QWidget *, const QString &text, const QString &caption) override
    {
        messages.append({QStringLiteral("question"), text, caption});
        // Every question is answered no, so the code under test always takes its declining path
        // after asking.
        return false;
    }
    // Both file dialogs give back a default-built result, with no file name chosen.
    TFileDialogResult saveFile(QWidget *, const TFileDialogSetup &) override { return {}; }
    TFileDialogResult openFile(QWidget *, const TFileDialogSetup &) override { return {}; }
    void openWithAssociatedProgram(const QString &) override {}
};

} // namespace hyetra::testing
