// Hyetra: the design-storm hyetograph program.
#include <QApplication>

#include "core/Options.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "ui/Seams.h"
#include "ui/UnitHyetra.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Hyetra");
    QApplication::setOrganizationName("Torvane");
    QApplication::setWindowIcon(QIcon(":/icons/hyetra.png"));

    // The language is read before any window is made; a change in the options counts from the
    // next start.
    hyetra::TOptions options;
    hyetra::LoadOptions(hyetra::OptionsFilePath().toStdString(), options);
    hyetra::InstallInterfaceLanguage(hyetra::ChosenInterfaceLanguage(options));

    hyetra::UseInterfaceFont();

    hyetra::TQtDesktop desktop;
    hyetra::TFormHyetra FormHyetra(desktop);
    FormHyetra.show();
    return QApplication::exec();
}
