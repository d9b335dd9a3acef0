// Renders the English window, new rain model dialog and options dialog as the program shows
// them (its font, the English catalog), for the README and for looking at the English layout:
// hyetra_english_pictures <folder> writes main-window-english.png, new-rain-model-english.png
// and options-english.png.
#include "core/Options.h"
#include "core/RainModel.h"
#include "ui/InterfaceFont.h"
#include "ui/InterfaceLanguage.h"
#include "ui/Seams.h"
#include "ui/UnitAddNewRainModel.h"
#include "ui/UnitHyetra.h"
#include "ui/UnitOptions.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool Save(QWidget &widget, const QDir &folder, const char *name)
{
    widget.show();
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    const bool saved = widget.grab().save(path, "PNG");
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    hyetra::InstallInterfaceLanguage(hyetra::TLanguage::English);
    hyetra::UseInterfaceFont();

    hyetra::TQtDesktop desktop;
    const QTemporaryDir config;
    hyetra::TFormHyetra window(desktop, config.path(), config.path());
    hyetra::TOptions options;
    hyetra::TFormOptions optionsDialog(options, [] {});

    const bool ok = Save(window, folder, "main-window-english.png")
                    && Save(*window.FormAddNewRainModel, folder, "new-rain-model-english.png")
                    && Save(optionsDialog, folder, "options-english.png");
    return ok ? 0 : 1;
}
