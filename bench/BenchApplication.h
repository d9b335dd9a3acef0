// Widgets need a QApplication; benchmarks that draw make one unless the program already has it.
#pragma once

#include <QApplication>

namespace hyetra::bench {

inline void EnsureApplication()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "hyetra_bench";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

} // namespace hyetra::bench
