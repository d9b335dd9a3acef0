// The model file as the window keeps it: its name and the mark of unsaved changes in the
// title, the question before unsaved changes would be lost, the recent files, and the size and
// the model that come back at the next start.
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "MakerSettings.h"
#include "update/ProgramVersion.h"

using namespace hyetra;
using namespace hyetra::testing;

namespace {

void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

// A change a person makes in the new-model dialog.
void ChangeModel(TFormHyetra &w, double b)
{
    w.RainModel.b = b;
    w.RefreshRainModel();
}

QStringList RecentCaptions(TFormHyetra &w)
{
    QStringList captions;
    for (QAction *action : w.Menu_Recent->actions())
        captions << action->text();
    return captions;
}

} // namespace

TEST_F(WindowTest, TheTitleNamesTheFileAndMarksUnsavedChanges)
{
    TFormHyetra &w = Window();
    const QString program = QString("Hyetra Ver") + ProgramVersion;
    // No placeholder address: a build without one leaves it out.
    EXPECT_EQ(w.windowTitle(), *maker::WebUrl ? program + "（" + maker::WebUrl + "）[*]" : program + "[*]");
    EXPECT_FALSE(w.isWindowModified());

    ChangeModel(w, 8);
    EXPECT_TRUE(w.isWindowModified());
    desktop.fileAnswers = {{Path("city.txt"), 1}};
    Trigger(w, "Menu_SaveAs1");
    EXPECT_TRUE(w.windowTitle().startsWith("city.txt[*] - " + program));
    EXPECT_FALSE(w.isWindowModified());

    // Back to what the file holds is no change; the design-storm settings count too.
    ChangeModel(w, 9);
    EXPECT_TRUE(w.isWindowModified());
    ChangeModel(w, 8);
    EXPECT_FALSE(w.isWindowModified());
    w.DesignStorm.stepMin = 5;
    w.RefreshRainModel();
    EXPECT_TRUE(w.isWindowModified());
    Trigger(w, "Menu_Save1");
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(ReadFile(Path("city.txt")).contains("b=8\r\n"));
}

// Opening another model or closing asks about unsaved changes first: Cancel keeps everything,
// Don't save goes on, Save writes the file and goes on; without changes nothing is asked.
TEST_F(WindowTest, UnsavedChangesAreAskedAboutBeforeTheyWouldBeLost)
{
    struct Case {
        const char *name;
        TSaveChoice choice;
        bool goesOn;
        bool saved;
    };
    const Case cases[] = {
        {"cancel", TSaveChoice::Cancel, false, false},
        {"don't save", TSaveChoice::Discard, true, false},
        {"save", TSaveChoice::Save, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        QFile::remove(Path("model.txt"));
        desktop.messages.clear();
        desktop.fileDialogs.clear();
        TFormHyetra &w = Window();
        desktop.fileAnswers = {{Path("model.txt"), 1}};
        Trigger(w, "Menu_SaveAs1");
        ChangeModel(w, 11);
        desktop.saveChoice = c.choice;
        desktop.fileDialogs.clear();

        Trigger(w, "Menu_Open1"); // the open dialog is cancelled when it comes
        ASSERT_EQ(desktop.messages.size(), 1);
        EXPECT_EQ(desktop.messages[0].kind, "save");
        EXPECT_TRUE(desktop.messages[0].text.startsWith("model.txt 有未保存的修改。"));
        EXPECT_EQ(desktop.fileDialogs.size(), c.goesOn ? 1 : 0);
        EXPECT_EQ(ReadFile(Path("model.txt")).contains("b=11\r\n"), c.saved);

        EXPECT_EQ(w.close(), c.goesOn);
        EXPECT_EQ(desktop.messages.size(), c.saved ? 1 : 2);
    }
    // Nothing unsaved: nothing asked.
    window.reset();
    desktop.messages.clear();
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, RecentFilesSizeAndTheLastModelComeBackAtTheNextStart)
{
    TFormHyetra &w = Window();
    EXPECT_FALSE(w.Menu_Recent->isEnabled());
    for (const auto &[name, b] : {std::pair{"a.txt", 8.0}, std::pair{"b.txt", 9.0}}) {
        ChangeModel(w, b);
        desktop.fileAnswers = {{Path(name), 1}};
        Trigger(w, "Menu_SaveAs1");
    }
    EXPECT_EQ(RecentCaptions(w), QStringList({"&1 b.txt", "&2 a.txt"}));
    w.resize(760, 520);
    ASSERT_TRUE(w.close());
    const QString options = ReadFile(OptionsPath());
    EXPECT_TRUE(options.contains("[RECENT]\r\nFile1=" + Path("b.txt") + "\r\nFile2=" + Path("a.txt") + "\r\n"));
    EXPECT_TRUE(options.contains("Width=760\r\nHeight=520\r\nLastModel=" + Path("b.txt") + "\r\n"));

    window.reset();
    TFormHyetra &next = Window();
    EXPECT_EQ(next.size(), QSize(760, 520));
    EXPECT_EQ(next.RainModelFileName, Path("b.txt"));
    EXPECT_EQ(next.RainModel.b, 9);
    EXPECT_FALSE(next.isWindowModified());
    EXPECT_EQ(RecentCaptions(next), QStringList({"&1 b.txt", "&2 a.txt"}));

    // A recent file opens and moves to the top; one that has gone is said to and leaves the list.
    Trigger(next, "Menu_Recent2");
    EXPECT_EQ(next.RainModel.b, 8);
    EXPECT_EQ(RecentCaptions(next), QStringList({"&1 a.txt", "&2 b.txt"}));
    QFile::remove(Path("b.txt"));
    Trigger(next, "Menu_Recent2");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].kind, "error");
    EXPECT_TRUE(desktop.messages[0].text.contains(Path("b.txt")));
    EXPECT_EQ(RecentCaptions(next), QStringList({"&1 a.txt"}));
    EXPECT_EQ(next.RainModel.b, 8);

    // A last model that has gone leaves the start-up model and a note.
    ASSERT_TRUE(next.close());
    QFile::remove(Path("a.txt"));
    window.reset();
    desktop.messages.clear();
    TFormHyetra &third = Window();
    EXPECT_TRUE(third.RainModelFileName.isEmpty());
    EXPECT_EQ(third.RainModel.b, 7);
    EXPECT_TRUE(third.statusBar()->currentMessage().contains(Path("a.txt")));
    EXPECT_TRUE(desktop.messages.isEmpty());
}
