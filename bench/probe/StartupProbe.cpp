// Starts a program with one main window and ends as soon as the window has been painted:
// "hyetra" for Hyetra's main window, made as the program makes it (language, interface font),
// "empty" for an empty Qt main window of the same size. The start-up benchmark runs both as
// whole processes, side by side.
//
//   hyetra_startup_probe empty|hyetra [--english] [--first-frame FILE.png]
//
// --english starts Hyetra in English (Chinese otherwise); --first-frame saves what the screen
// shows of the window once its first paint is flushed, to compare the first frame of two builds.
#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "ui/Seams.h"
#include "ui/UnitHyetra.h"

namespace {

class TPaintWatcher : public QObject {
public:
    explicit TPaintWatcher(std::function<void()> painted) : mPainted(std::move(painted)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !mSeen) {
            mSeen = true;
            QTimer::singleShot(0, qApp, mPainted);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mPainted;
    bool mSeen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const bool hyetra = argc > 1 && std::strcmp(argv[1], "hyetra") == 0;
    std::optional<hyetra::TFontConfigurationLoad> fontConfiguration;
    if (hyetra)
        fontConfiguration.emplace();
    QApplication app(argc, argv);
    if (fontConfiguration)
        fontConfiguration->wait();
    bool english = false;
    const char *firstFrame = nullptr;
    for (int k = 2; k < argc; ++k) {
        if (std::strcmp(argv[k], "--english") == 0)
            english = true;
        else if (std::strcmp(argv[k], "--first-frame") == 0 && k + 1 < argc)
            firstFrame = argv[++k];
    }
    QTemporaryDir config;
    hyetra::TQtDesktop desktop;
    std::unique_ptr<QMainWindow> window;
    if (hyetra) {
        hyetra::InstallInterfaceLanguage(english ? hyetra::TLanguage::English : hyetra::TLanguage::Chinese);
        hyetra::UseInterfaceFont();
        window = std::make_unique<hyetra::TFormHyetra>(desktop, config.path());
        QApplication::setWindowIcon(window->windowIcon());
    } else {
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        window->resize(800, 480);
    }
    int status = 0;
    TPaintWatcher watcher([&] {
        if (firstFrame && !window->screen()->grabWindow(window->winId()).save(QString::fromLocal8Bit(firstFrame))) {
            std::fprintf(stderr, "could not save the first frame to %s\n", firstFrame);
            status = 1;
        }
        // Ends here: the time to take the window down again is not part of its start.
        config.remove();
        std::_Exit(status);
    });
    window->centralWidget()->installEventFilter(&watcher);
    window->show();
    return QApplication::exec();
}
