// A fresh main window per test, with its own configuration folder and a scripted desktop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "tests/support/FakeDesktop.h"
#include "ui/UnitHyetra.h"

namespace hyetra::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes options.ini before the window starts.
    void WriteOptions(const QByteArray &content)
    {
        // QFile does not create folders, so the nested configuration path that OptionsPath()
        // points into is made first.
        QDir().mkpath(dir.path() + "/config/Torvane/Hyetra");
        QFile file(OptionsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TFormHyetra &Window()
    {
        // The window is built on the first call only; resetting `window` makes the next call build
        // a fresh one with default state.
        if (!window) {
            window = std::make_unique<TFormHyetra>(desktop, dir.path() + "/config", dir.path() + "/app");
            window->show();
            // Processing events once lets the shown window lay itself out before a test clicks or
            // reads it.
            QApplication::processEvents();
        }
        return *window;
    }

    QString OptionsPath() const { return dir.path() + "/config/Torvane/Hyetra/options.ini"; }
    QString Path(const QString &name) const { return dir.path() + "/" + name; }

    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadFile(const QString &path) const
    {
        QFile file(path);
        // A missing or unreadable file gives empty bytes rather than a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList MessagesOf(const QString &kind) const
    {
        QStringList texts;
        for (const auto &message : desktop.messages)
            if (message.kind == kind)
                texts << message.text;
        return texts;
    }

    // Runs `action` on the next modal dialog once it is up; call before the command that
    // shows it.
    static void WhenModalShows(std::function<void(QDialog *)> action)
    {
        // The timer has no parent and deletes itself only once a modal dialog is found, polling
        // every 10 ms until then.
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // The timer stops before `action` runs, so an action that registers another
                // handler and opens a second modal dialog is not caught again by this one.
                timer->stop();
                timer->deleteLater();
                action(dialog);
            }
        });
        timer->start();
    }

    QTemporaryDir dir;
    FakeDesktop desktop;
    std::unique_ptr<TFormHyetra> window;
};

} // namespace hyetra::testing
