// Renders the new rain model dialog, the options dialog and the main window as the user first
// sees them, and the main window with a set of design storms, for the documentation and for
// looking at the layout: hyetra_dialog_pictures [--english] <folder> writes new-rain-model.png,
// options.png, main-window.png, design-storm-set.png, formula-fit.png (公式编制 with a table of
// Beijing's formula printed to 3 decimals), formula-table.png (the new-model dialog with per-P
// lines in two zones) and formula-zones.png (the window with that formula), in English (the
// program's font and English catalog) with "-english" before ".png".
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/Options.h"
#include "core/RainModel.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "ui/Seams.h"
#include "ui/UnitAddNewRainModel.h"
#include "ui/UnitFormulaFit.h"
#include "ui/UnitHyetra.h"
#include "ui/UnitOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool Save(QWidget &dialog, const QString &path)
{
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(path, "PNG");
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
    const bool english = argc == 3 && std::strcmp(argv[1], "--english") == 0;
    if (argc != 2 && !english) {
        std::fprintf(stderr, "usage: %s [--english] <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[argc - 1]));
    if (english) {
        hyetra::InstallInterfaceLanguage(hyetra::TLanguage::English);
        hyetra::UseInterfaceFont();
    }
    const auto path = [&](const char *name) {
        return folder.filePath(QString::fromLatin1(name) + (english ? "-english.png" : ".png"));
    };

    hyetra::TExpressionObject model;
    hyetra::TQtDesktop desktop;
    hyetra::TFormAddNewRainModel rainModelDialog(model, desktop, '.');
    hyetra::TOptions options;
    hyetra::TFormOptions optionsDialog(options, [] {});

    const QTemporaryDir startConfig;
    hyetra::TFormHyetra startWindow(desktop, startConfig.path(), startConfig.path());

    // Four return periods in 5-minute blocks, P = 10 selected; options of its own.
    const QTemporaryDir config;
    hyetra::TFormHyetra window(desktop, config.path(), config.path());
    window.DesignStorm.stepMin = 5;
    window.DesignStorm.method = hyetra::TStormMethod::Block;
    window.DesignStorm.returnPeriods = {2, 5, 10, 50};
    window.RefreshRainModel();
    window.ComboBox_ReturnPeriod->setCurrentIndex(2);

    // Beijing's q = 2001(1 + 0.811·lgP)/(t + 8)^0.711 as i, to 3 decimals.
    QFile table(config.filePath("table.csv"));
    table.open(QIODevice::WriteOnly);
    const double durations[] = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
    table.write("P,5,10,15,20,30,45,60,90,120,150,180\n");
    for (const double p : {1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 30.0, 50.0, 100.0}) {
        QString row = QString::number(p);
        for (const double t : durations)
            row += "," + QString::number(2001 / 167.0 * (1 + 0.811 * std::log10(p)) / std::pow(t + 8, 0.711), 'f', 3);
        table.write((row + "\n").toUtf8());
    }
    table.close();
    hyetra::TFormFormulaFit fitDialog(desktop, english ? hyetra::TLanguage::English : hyetra::TLanguage::Chinese, '.');
    fitDialog.OpenTable(table.fileName());

    // A southern city's per-P lines in q form, two zones, P = 2 and 5 in 5-minute blocks.
    const QTemporaryDir zonedConfig;
    hyetra::TFormHyetra zonedWindow(desktop, zonedConfig.path(), zonedConfig.path());
    zonedWindow.DesignStorm.formula = hyetra::ReadFormulaCsv("zone,P,A,b,n\n城区,1,3580,16.2,0.62\n城区,2,5210,18.5,0.66\n"
                                                             "城区,5,8470,21,0.71\n城区,10,11900,24.3,0.75\n"
                                                             "郊区,1,4020,17.1,0.63\n郊区,2,6150,19.8,0.68\n"
                                                             "郊区,5,9650,23.4,0.73\n郊区,10,14800,27.5,0.79\n",
                                                             true, "zones.csv");
    zonedWindow.DesignStorm.stepMin = 5;
    zonedWindow.DesignStorm.method = hyetra::TStormMethod::Block;
    zonedWindow.DesignStorm.returnPeriods = {2, 5};
    hyetra::ApplyFormulaToModel(zonedWindow.RainModel, zonedWindow.DesignStorm);
    zonedWindow.RefreshRainModel();
    hyetra::TExpressionObject zonedModel;
    hyetra::TFormAddNewRainModel zonedDialog(zonedModel, zonedWindow.DesignStorm, desktop, '.');
    zonedModel = zonedWindow.RainModel;

    const bool ok = Save(rainModelDialog, path("new-rain-model")) && Save(optionsDialog, path("options"))
                    && Save(startWindow, path("main-window")) && Save(window, path("design-storm-set"))
                    && Save(fitDialog, path("formula-fit")) && Save(zonedDialog, path("formula-table"))
                    && Save(zonedWindow, path("formula-zones"));
    return ok ? 0 : 1;
}
