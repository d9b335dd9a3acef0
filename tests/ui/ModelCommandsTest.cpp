// The commands that change the rain model or the options: the new rain model dialog, the
// rain model files and the options dialog, driven through the window.
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QStringEncoder>

#include "MakerSettings.h"
#include "core/Options.h"
#include "ui/RainTableModel.h"
#include "ui/UnitAddNewRainModel.h"
#include "ui/UnitOptions.h"

using namespace hyetra;
using namespace hyetra::testing;

namespace {

// Builds the bytes of a model file the window accepts: a SIGN= line carrying
// maker::RainModelFileSign, a CRLF, then the given key=value lines, all as UTF-8. A file whose
// SIGN line holds anything else is rejected (see RejectedFilesLeaveModelAndFileNameAlone).
QByteArray ModelFile(const QString &body)
{
    return (QString("SIGN=") + maker::RainModelFileSign + "\r\n" + body).toUtf8();
}

// Runs a menu command as the user would, inside the window's error guard.
void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

} // namespace

TEST_F(WindowTest, NewRainModelOkRecomputesAndForgetsTheFileName)
{
    TFormHyetra &w = Window();
    // A file name is set first so the test can show that accepting a new model clears it.
    w.RainModelFileName = "/somewhere/model.txt";
    // The handler is registered before the command because the dialog is modal and is driven from
    // inside ButtonNewRainModelClick.
    WhenModalShows([](QDialog *dialog) {
        auto *form = qobject_cast<TFormAddNewRainModel *>(dialog);
        form->EditStormTime->setText("60");
        form->ButtonOK->click();
    });
    w.ButtonNewRainModelClick();
    EXPECT_EQ(w.RainModel.Storm_Time, 60);
    // The grid has one row more than the storm time in minutes: 60 gives 61, as the start-up 120
    // gives 121.
    EXPECT_EQ(w.GridModel->rowCount(), 61);
    EXPECT_TRUE(w.RainModelFileName.isEmpty());

    // Ctrl+S now asks for a name.
    w.Menu_Save1Click();
    // With the file name cleared, Save cannot reuse it and opens the save dialog instead.
    EXPECT_EQ(desktop.fileDialogs.size(), 1);
    EXPECT_EQ(desktop.fileDialogs[0].title, "保存曲线");
}

TEST_F(WindowTest, NewRainModelCancelChangesNothing)
{
    TFormHyetra &w = Window();
    w.RainModelFileName = "/somewhere/model.txt";
    const QString label = w.Chart1->label(Label_Overall_Rainfall)->text();
    WhenModalShows([](QDialog *dialog) {
        auto *form = qobject_cast<TFormAddNewRainModel *>(dialog);
        form->EditStormTime->setText("60");
        form->ButtonCancle->click();
    });
    w.ButtonNewRainModelClick();
    // 120 and 121 are the start-up storm time and row count, so Cancel left both the model and the
    // grid as they were.
    EXPECT_EQ(w.RainModel.Storm_Time, 120);
    EXPECT_EQ(w.GridModel->rowCount(), 121);
    EXPECT_EQ(w.Chart1->label(Label_Overall_Rainfall)->text(), label);
    EXPECT_EQ(w.RainModelFileName, "/somewhere/model.txt");
}

TEST_F(WindowTest, TheFirstNewRainModelDialogShowsTheModelOpenedBefore)
{
    // The dialog is made at its first use, after the window has shown another model.
    TFormHyetra &w = Window();
    // The model is opened before the new-model dialog is ever made, so the dialog must take its
    // fields from this model (90, 10.5) and not from the start-up one.
    WriteBytes(Path("model.txt"),
               ModelFile("峰值比例=0.3\r\nb=8\r\nn=0.7\r\nc=0.5\r\na1=10.5\r\nLG_LN=1\r\n重现期=5\r\n降雨历时=90\r\n"));
    desktop.fileAnswers = {{Path("model.txt"), 1}};
    w.Menu_Open1Click();
    QString shownTime, shownA1;
    WhenModalShows([&](QDialog *dialog) {
        auto *form = qobject_cast<TFormAddNewRainModel *>(dialog);
        shownTime = form->EditStormTime->text();
        shownA1 = form->Edit_a1->text();
        form->ButtonCancle->click();
    });
    w.ButtonNewRainModelClick();
    EXPECT_EQ(shownTime, QStringLiteral("90"));
    EXPECT_EQ(shownA1, QStringLiteral("10.5"));
    EXPECT_EQ(w.RainModel.Storm_Time, 90);
    EXPECT_EQ(w.RainModel.a1, 10.5);
    EXPECT_EQ(w.RainModel.LG_LN, 1);
    // Opening the dialog and cancelling it does not count as a change to the opened model.
    EXPECT_FALSE(w.IsModelModified());
}

TEST_F(WindowTest, SaveAsGivesTxtAndSaveRewritesWithoutAsking)
{
    TFormHyetra &w = Window();
    // The dialog answers with model.dat, yet the checks below expect model.txt and no model.dat,
    // so the saved name ends up with .txt in this case.
    desktop.fileAnswers = {{Path("model.dat"), 2}};
    w.Menu_SaveAs1Click();
    ASSERT_EQ(desktop.fileDialogs.size(), 1);
    const TFileDialogSetup &setup = desktop.fileDialogs[0];
    EXPECT_EQ(setup.title, "保存曲线");
    EXPECT_TRUE(setup.askBeforeOverwrite);
    ASSERT_EQ(setup.filters.size(), 2);
    EXPECT_EQ(setup.filters[0].caption, "文本文件(*.txt)");
    EXPECT_EQ(setup.filters[1].caption, "所有文件(*.*)");
    EXPECT_EQ(w.RainModelFileName, Path("model.txt"));
    EXPECT_FALSE(QFile::exists(Path("model.dat")));
    // The file ends with the peak ratio line, and 0.4 is the start-up value because nothing was
    // changed before saving.
    EXPECT_TRUE(ReadFile(Path("model.txt")).endsWith("峰值比例=0.4\r\n"));

    // a1 is given 15 significant digits so the check below shows Save writes the value in full and
    // not rounded to the grid's precision.
    w.RainModel.a1 = 12.3456789012345;
    w.Menu_Save1Click();
    // Save reuses the name kept by Save As, so the dialog count stays at one.
    EXPECT_EQ(desktop.fileDialogs.size(), 1); // no second dialog
    EXPECT_TRUE(ReadFile(Path("model.txt")).contains("a1=12.3456789012345\r\n"));
}

TEST_F(WindowTest, OpeningAFileReplacesTheModelAndRecomputes)
{
    TFormHyetra &w = Window();
    // a1 has twelve decimals so each reading must keep the full value.
    const QString body = "峰值比例=0.3\r\nb=8\r\nn=0.7\r\nc=0.5\r\na1=10.123456789012\r\nLG_LN=1\r\n重现期=5\r\n降雨历时=90\r\n";
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QStringEncoder gb18030("GB18030");
    const QByteArray utf8 = ModelFile(body);
    // The same model in three forms: UTF-8 without a BOM, UTF-8 with a BOM, and GB18030; the .dat
    // name also shows the opened name is kept even without .txt.
    const Case cases[] = {
        {"plain.dat", utf8},
        {"bom.txt", "\xEF\xBB\xBF" + utf8},
        {"gb18030.txt", QByteArray(gb18030.encode(QString::fromUtf8(utf8)))},
    };
    for (const Case &c : cases) {
        // Setting T back to the start-up 120 makes the model differ from the file just opened
        // (90), which raises the unsaved-changes question. Three openings give two questions,
        // because before the first one 120 still equals the start-up model.
        w.RainModel.Storm_Time = 120;
        if (!c.bytes.isEmpty())
            WriteBytes(Path(c.name), c.bytes);
        desktop.fileAnswers = {{Path(c.name), 1}};
        w.Menu_Open1Click();
        EXPECT_EQ(w.RainModel.a1, 10.123456789012) << c.name;
        EXPECT_EQ(w.RainModel.LG_LN, 1) << c.name;
        EXPECT_EQ(w.RainModel.Storm_Time, 90) << c.name;
        // 90 minutes gives 91 rows.
        EXPECT_EQ(w.GridModel->rowCount(), 91) << c.name;
        EXPECT_EQ(w.RainModelFileName, Path(c.name)) << c.name;
    }
    EXPECT_EQ(desktop.fileDialogs.last().title, "打开雨型");
    // The changed T before each opening is asked about (and dropped); nothing else is said.
    EXPECT_EQ(MessagesOf("save").size(), 2);
    EXPECT_EQ(desktop.messages.size(), 2);

    // "保存雨型" now rewrites the opened file, extension and all.
    w.Menu_Save1Click();
    // The file is rewritten in the program's own format, beginning with the SIGN line.
    EXPECT_TRUE(ReadFile(Path("gb18030.txt")).startsWith("SIGN="));
    // The opened name already ends in .txt, so Save adds no second extension.
    EXPECT_FALSE(QFile::exists(Path("gb18030.txt.txt")));
}

TEST_F(WindowTest, RejectedFilesLeaveModelAndFileNameAlone)
{
    TFormHyetra &w = Window();
    w.RainModelFileName = Path("current.txt");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"other.txt", "SIGN=something\r\na1=1\r\n", "该文件不包含正确的数据格式，请确认后重试~"},
        {"bad-b.txt", ModelFile("a1=1\r\nc=1\r\nb=x\r\nn=1\r\nLG_LN=0\r\n重现期=2\r\n降雨历时=10\r\n峰值比例=0.5\r\n"),
         Path("bad-b.txt") + " 第4行 b: 'x' is not a valid floating point value"},
        {"missing.txt", {}, "Cannot open file \"" + Path("missing.txt") + "\". No such file or directory"},
        {"folder.txt", {}, "Cannot open file \"" + Path("folder.txt") + "\". Is a directory"},
    };
    // A directory with a file's name makes the open fail with "Is a directory".
    QDir().mkpath(Path("folder.txt"));
    for (const Case &c : cases) {
        desktop.messages.clear();
        if (!c.bytes.isEmpty())
            WriteBytes(Path(c.name), c.bytes);
        desktop.fileAnswers = {{Path(c.name), 1}};
        // The action is triggered rather than the click method, so the window's error guard turns
        // each failure into the error box checked below.
        Trigger(w, "Menu_Open1");
        ASSERT_EQ(desktop.messages.size(), 1) << c.name;
        EXPECT_EQ(desktop.messages[0].kind, "error");
        EXPECT_EQ(desktop.messages[0].caption, "错误");
        EXPECT_EQ(desktop.messages[0].text, c.message);
        // 9.5981 is the start-up a1, so no rejected file changed any part of the model.
        EXPECT_EQ(w.RainModel.a1, 9.5981) << c.name;
        EXPECT_EQ(w.RainModelFileName, Path("current.txt")) << c.name;
    }
    // A cancelled dialog: nothing at all.
    desktop.messages.clear();
    // Here the open dialog comes back cancelled, so there is no error box either.
    Trigger(w, "Menu_Open1");
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, ASaveThatFailsReportsThePathAndLeavesNoFile)
{
    TFormHyetra &w = Window();
    const QString target = Path("taken.txt");
    // A non-empty folder at the target path stops the file from being written there.
    QDir().mkpath(target + "/inside"); // a folder where the file should go
    desktop.fileAnswers = {{target, 1}};
    Trigger(w, "Menu_SaveAs1");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].caption, "错误");
    EXPECT_TRUE(desktop.messages[0].text.contains(target));
    // Hidden entries count too, so neither the file nor any temporary file may remain in the test
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // Only a name that took the file is kept: 保存雨型 asks again instead of retrying it.
    EXPECT_EQ(w.RainModelFileName, "");
    desktop.messages.clear();
    Trigger(w, "Menu_Save1");
    // The second file dialog shows that Save asks for a name instead of retrying the failed one.
    EXPECT_EQ(desktop.fileDialogs.size(), 2);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, OptionsDialogActsAtOnceAndPrecisionAfterClosing)
{
    TFormHyetra &w = Window();
    bool hiddenWhileOpen = false;
    QString depthWhileOpen;
    WhenModalShows([&](QDialog *dialog) {
        auto *form = qobject_cast<TFormOptions *>(dialog);
        // The label checkbox takes effect while the dialog is still open, but the precision spin
        // box does not.
        form->CheckBox_ShowLabel_P->click();
        form->SpinEdit_Precision->setValue(6);
        hiddenWhileOpen = !w.Chart1->label(Label_P)->isVisible();
        // Row 120 is the last of the 121 rows. Its text keeps four decimals while the dialog is
        // open and shows six only after OK.
        depthWhileOpen = w.GridModel->cellText(120, 2);
        form->Button_OK->click();
    });
    w.Menu_OptionsClick();
    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_EQ(depthWhileOpen, "60.6345");
    EXPECT_EQ(w.GridModel->cellText(120, 2), "60.634473");
    EXPECT_FALSE(w.Chart1->label(Label_P)->isVisible());
    TOptions stored;
    // The options are read back from the file to show that OK also stored them.
    LoadOptions(OptionsPath().toStdString(), stored);
    EXPECT_EQ(stored.Precision, 6);
    EXPECT_FALSE(stored.ShowLabel_P);
}

TEST_F(WindowTest, OptionsDialogCancelRestoresTheOptions)
{
    TFormHyetra &w = Window();
    const TOptions before = w.Options;
    WhenModalShows([&](QDialog *dialog) {
        auto *form = qobject_cast<TFormOptions *>(dialog);
        // Cancel must undo this change in the options file as well as in the window.
        form->CheckBox_ShowAxis_Rainfall_Intensity->click(); // reaches the file at once
        form->CheckBox_ShowLabel_T->click();
        form->SpinEdit_Precision->setValue(2);
        form->Button_Cancle->click();
    });
    w.Menu_OptionsClick();
    EXPECT_TRUE(w.Options == before);
    TOptions stored;
    LoadOptions(OptionsPath().toStdString(), stored);
    // The stored file equals the old options again, although the axis change had already been
    // written.
    EXPECT_TRUE(stored == before);
    EXPECT_TRUE(w.Chart1->intensityVisible());
    EXPECT_TRUE(w.CheckBox_Rainfall_Intensity->isChecked());
    EXPECT_TRUE(w.Chart1->label(Label_T)->isVisible());
    // The grid still shows four decimals, so the precision of 2 was never applied.
    EXPECT_EQ(w.GridModel->cellText(120, 2), "60.6345");
}
