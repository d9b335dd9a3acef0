// Starts a program with one main window and exits as soon as the window has been painted:
// "hyetra" for Hyetra's main window, "empty" for an empty Qt main window of the same size.
// The start-up benchmark runs both as whole processes, side by side.
#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <memory>

#include "chart/InterfaceFont.h"
#include "ui/Seams.h"
#include "ui/UnitHyetra.h"

namespace {

class TPaintWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    const bool hyetra = argc > 1 && std::strcmp(argv[1], "hyetra") == 0;
    QTemporaryDir config;
    hyetra::TQtDesktop desktop;
    std::unique_ptr<QMainWindow> window;
    if (hyetra) {
        hyetra::UseInterfaceFont();
        window = std::make_unique<hyetra::TFormHyetra>(desktop, config.path());
    } else {
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        window->resize(800, 480);
    }
    TPaintWatcher watcher;
    window->centralWidget()->installEventFilter(&watcher);
    window->show();
    return QApplication::exec();
}
