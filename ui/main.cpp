// Hyetra: the design-storm hyetograph program.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/InterfaceFont.h"
#include "ui/Seams.h"
#include "ui/UnitHyetra.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Hyetra");
    QApplication::setOrganizationName("Torvane");
    QApplication::setWindowIcon(QIcon(":/icons/hyetra.png"));

    // Standard buttons and file dialogs in Chinese, like the rest of the interface.
    QTranslator qtTranslator;
    if (qtTranslator.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    hyetra::UseInterfaceFont();

    hyetra::TQtDesktop desktop;
    hyetra::TFormHyetra FormHyetra(desktop);
    FormHyetra.show();
    return QApplication::exec();
}
