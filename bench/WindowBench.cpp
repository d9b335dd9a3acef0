// The main window: start-up beside an empty Qt main window, a refresh of a week-long storm,
// and the CSV export of a long one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "core/FileIO.h"
#include "core/TableTexts.h"
#include "ui/RainTableModel.h"
#include "ui/Seams.h"
#include "ui/UnitHyetra.h"

namespace {

using namespace hyetra;

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "hyetra_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    new QApplication(argc, argv);
}

// A desktop that answers every dialog with one path and says nothing.
class TQuietDesktop : public TDesktop {
public:
    QString answer;
    void information(QWidget *, const QString &, const QString &) override {}
    void error(QWidget *, const QString &, const QString &) override {}
    bool question(QWidget *, const QString &, const QString &, bool) override { return false; }
    TSaveChoice askToSave(QWidget *, const QString &, const QString &) override { return TSaveChoice::Discard; }
    TFileDialogResult saveFile(QWidget *, const TFileDialogSetup &) override { return {answer, 1}; }
    TFileDialogResult openFile(QWidget *, const TFileDialogSetup &) override { return {answer, 1}; }
    TFileDialogResult openFolder(QWidget *, const TFileDialogSetup &) override { return {answer, 1}; }
    bool openWithAssociatedProgram(const QString &) override { return true; }
};

// From process start to the first painting of the main window, as whole processes: an
// empty Qt main window (argument 0) beside Hyetra's (argument 1).
void BM_StartUpProcess(benchmark::State &state)
{
    const QString which = state.range(0) ? "hyetra" : "empty";
    for (auto _ : state) {
        QProcess probe;
        probe.start(HYETRA_STARTUP_PROBE, {which});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            state.SkipWithError("the start-up probe failed");
    }
}
BENCHMARK(BM_StartUpProcess)->ArgName("hyetra")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Compute, publish to table and chart, replot.
void BM_Refresh(benchmark::State &state)
{
    EnsureApplication();
    QTemporaryDir config;
    TQuietDesktop desktop;
    TFormHyetra window(desktop, config.path());
    window.show();
    window.RainModel.Storm_Time = static_cast<double>(state.range(0));
    for (auto _ : state) {
        window.RefreshRainModel();
        window.Chart1->replotNow();
    }
}
BENCHMARK(BM_Refresh)->Arg(10080)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State &state)
{
    EnsureApplication();
    QTemporaryDir config;
    TQuietDesktop desktop;
    desktop.answer = config.filePath("data.csv");
    TFormHyetra window(desktop, config.path());
    window.RainModel.Storm_Time = static_cast<double>(state.range(0));
    window.RefreshRainModel();
    for (auto _ : state)
        window.MenuSaveDataToExcelClick();
}
BENCHMARK(BM_CsvExport)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
