// Hyetra: the design-storm hyetograph program.
#include <QApplication>

#include "core/Options.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "ui/Seams.h"
#include "ui/UnitHyetra.h"

int main(int argc, char *argv[])
{
    hyetra::TFontConfigurationLoad fontConfiguration;
    QApplication app(argc, argv);
    fontConfiguration.wait();
    QApplication::setApplicationName("Hyetra");
    QApplication::setOrganizationName("Torvane");

    // The language is read before any window is made; a change in the options counts from the
    // next start.
    hyetra::TOptions options;
    hyetra::LoadOptions(hyetra::OptionsFilePath().toStdString(), options);
    hyetra::InstallInterfaceLanguage(hyetra::ChosenInterfaceLanguage(options));

    hyetra::UseInterfaceFont();

    hyetra::TQtDesktop desktop;
    hyetra::TFormHyetra FormHyetra(desktop);
    // Dialogs show the main window's icon.
    QApplication::setWindowIcon(FormHyetra.windowIcon());
    FormHyetra.show();
    return QApplication::exec();
}
