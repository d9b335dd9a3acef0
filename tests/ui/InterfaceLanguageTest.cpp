// The window in English: every text a person reads comes from the catalog, the tables and
// documents follow, and the language option is kept for the next start. Chinese stays the
// language of a locale that names none (the tests' own).
#include "tests/ui/WindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include <qcustomplot.h>

#include <cstdlib>
#include <optional>

#include "core/Options.h"
#include "ui/DataGrid.h"
#include "chart/InterfaceLanguage.h"
#include "ui/RainTableModel.h"
#include "ui/UnitAddNewRainModel.h"
#include "ui/UnitOptions.h"

using namespace hyetra;
using namespace hyetra::testing;

namespace {

// Looks up the action by object name and triggers it, so an action of that name must exist under
// the window; the pointer is used unchecked.
void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

// True at the first UTF-16 unit in CJK symbols and punctuation, the CJK unified ideographs or the
// fullwidth forms. A fullwidth comma alone therefore counts. "时间\n(min)" returns true at its first
// unit and "Time\n(min)" returns false. Surrogate halves lie outside all three ranges, so
// characters beyond the basic plane never match.
bool HasChinese(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x3000 && u <= 0x303F) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text of `root` and its children a person can read: titles, captions, tooltips,
// placeholders, list items, menu items, table and chart headings. The language list's own
// entries name each language in its own words and are left out.
QStringList ReadableTexts(QWidget *root)
{
    QStringList texts;
    // Prefixes each text with the widget's object name and the kind of text, so a failing
    // expectation says where the text was. Empty strings are skipped, so unset tooltips and
    // placeholders add nothing.
    const auto add = [&texts](const QString &where, const QString &text) {
        if (!text.isEmpty())
            texts << where + ": " + text;
    };
    // findChildren searches the whole tree, but not the root itself; prepending it brings in the
    // window's own title and actions.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        const QString name = widget->objectName();
        add(name + " title", widget->windowTitle());
        add(name + " tooltip", widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(name, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(name, button->text());
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            add(name, group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            add(name + " placeholder", edit->placeholderText());
        // Each item's text and its tooltip role are read. The language chooser is skipped by its
        // object name.
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && name != "ComboBox_Language")
            for (int i = 0; i < combo->count(); ++i) {
                add(name, combo->itemText(i));
                add(name + " tooltip", combo->itemData(i, Qt::ToolTipRole).toString());
            }
        // Reads only the horizontal headings, in both the display and tooltip roles, for every
        // column of whatever model the view holds.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model())
            for (int column = 0; column < view->model()->columnCount(); ++column)
                for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
                    add(name + " header", view->model()->headerData(column, Qt::Horizontal, role).toString());
        // Chart texts are not widget properties: the axis labels and each plottable's name are
        // read from the plot itself.
        if (auto *plot = qobject_cast<QCustomPlot *>(widget)) {
            for (QCPAxis *axis : plot->axisRect()->axes())
                add(name + " axis", axis->label());
            for (int i = 0; i < plot->plottableCount(); ++i)
                add(name + " series", plot->plottable(i)->name());
        }
        // Actions attached to a widget include a menu's own items, which is how menu entries reach
        // the list.
        for (QAction *action : widget->actions()) {
            add(name + " action", action->text());
            add(name + " action tooltip", action->toolTip());
        }
        if (auto *menu = qobject_cast<QMenu *>(widget))
            add(name, menu->title());
    }
    return texts;
}

// The list must not be empty, so a root with nothing readable cannot pass. Each offending text is
// printed with its "where" prefix.
void ExpectNoChinese(const QStringList &texts)
{
    EXPECT_FALSE(texts.isEmpty());
    for (const QString &text : texts)
        EXPECT_FALSE(HasChinese(text)) << text.toStdString();
}

class EnglishWindowTest : public WindowTest {
protected:
    // Installs English after the base SetUp; the window built later by Window() then takes its
    // texts from the English catalog.
    void SetUp() override
    {
        WindowTest::SetUp();
        InstallInterfaceLanguage(TLanguage::English);
    }
    // Puts Chinese back, since the other tests compare Chinese texts.
    void TearDown() override { InstallInterfaceLanguage(TLanguage::Chinese); }
};

} // namespace

TEST_F(EnglishWindowTest, WindowMenusDialogsAndMessagesHoldNoChinese)
{
    TFormHyetra &w = Window();
    // A set of storms, so that the set's panel and its summary show too.
    w.DesignStorm.returnPeriods = {2, 5, 10};
    // With three periods the set's panel and summary grid become visible, so their texts are
    // collected as well.
    w.RefreshRainModel();
    ASSERT_TRUE(w.PanelStormSet->isVisible());
    ExpectNoChinese(ReadableTexts(&w));
    EXPECT_EQ(w.GridModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Time\n(min)");
    EXPECT_EQ(w.findChild<QAction *>("Menu_SaveAs1")->text(), "Save rain model as...");

    ExpectNoChinese(ReadableTexts(&w.FormAddNewRainModel()));
    {
        // Builds the options dialog directly rather than through the menu, so its texts can be
        // read without a modal loop.
        TFormOptions options(w.Options, {});
        ExpectNoChinese(ReadableTexts(&options));
        options.ComboBox_Language->setCurrentIndex(1); // 中文: the note says when it counts
        ASSERT_FALSE(options.Label_LanguageNote->isHidden());
        // Read again because choosing an entry shows the note label, a text that was hidden on the
        // first pass.
        ExpectNoChinese(ReadableTexts(&options));
    }

    // Messages and their captions, and what the file dialogs ask.
    desktop.fileAnswers = {{Path("storm.txt"), 1}};
    Trigger(w, "Menu_SaveAs1");
    // A negative duration makes the computation fail with core's error. The three exports that
    // follow each report an information message that there is nothing to export.
    w.RainModel.Storm_Time = -5; // no points: the exports say there is nothing
    w.RefreshRainModel();
    for (const char *action : {"MenuSaveDataToExcel", "PNG1", "MenuSaveSwmm"})
        Trigger(w, action);
    // The failed computation's error, from core's messages, then the exports'.
    ASSERT_EQ(MessagesOf("information").size(), 3);
    // Only the save-as asks for a file; the three exports with no points end with a message before
    // any file dialog.
    ASSERT_FALSE(MessagesOf("error").empty());
    for (const auto &message : desktop.messages) {
        EXPECT_FALSE(HasChinese(message.caption)) << message.caption.toStdString();
        EXPECT_FALSE(HasChinese(message.text)) << message.text.toStdString();
    }
    ASSERT_EQ(desktop.fileDialogs.size(), 1);
    EXPECT_EQ(desktop.fileDialogs[0].title, "Save rain model");
    for (const TFileFilter &filter : desktop.fileDialogs[0].filters)
        EXPECT_FALSE(HasChinese(filter.caption)) << filter.caption.toStdString();
}

TEST_F(EnglishWindowTest, TablesFilesAndTheManualFollowTheInterface)
{
    TFormHyetra &w = Window();
    // The window takes its language from what the fixture installed, not from the stored options.
    EXPECT_EQ(w.textOptions().language, TLanguage::English);
    desktop.fileAnswers = {{Path("data.csv"), 1}};
    Trigger(w, "MenuSaveDataToExcel");
    ASSERT_EQ(desktop.fileDialogs.size(), 1);
    // The proposed name is built from the model's P, t and r (2, 120, 0.4), in English words.
    EXPECT_EQ(desktop.fileDialogs[0].fileName, "Chicago storm data P=2yr t=120min r=0.4.csv");
    EXPECT_TRUE(ReadFile(Path("data.csv")).startsWith("Time (min),Intensity (mm/min),Cumulative depth (mm)\r\n"));
    // A set's files are named in English too.
    w.DesignStorm.returnPeriods = {2, 5};
    // Two periods make a set, and the set's SWMM name lists them as "P=2,5yr" with a capital T.
    w.RefreshRainModel();
    Trigger(w, "MenuSaveSwmm");
    ASSERT_EQ(desktop.fileDialogs.size(), 2);
    EXPECT_EQ(desktop.fileDialogs[1].fileName, "Chicago design storms P=2,5yr T=120min r=0.4.inp");
    w.DesignStorm.returnPeriods = {};
    // Back to a single storm before the chart labels are checked.
    w.RefreshRainModel();
    for (int label = 0; label < ChartLabelCount; ++label)
        EXPECT_FALSE(HasChinese(w.Chart1->label(static_cast<TChartLabel>(label))->text()));

    QDir().mkpath(Path("app"));
    for (const char *name : {"软件说明书.pdf", "HyetraManual.en.pdf"})
        QFile(Path("app/") + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    Trigger(w, "Menu_help1");
    EXPECT_EQ(desktop.opened.last(), Path("app/HyetraManual.en.pdf"));
}

// Files do not change with the language: a set saved by the English window opens in the
// Chinese one as the same model and settings, and the other way round.
TEST_F(WindowTest, AModelSavedInOneLanguageOpensInTheOther)
{
    // Runs both directions. Each round saves under one language and reopens under the other in a
    // freshly built window.
    for (const auto &[saving, opening] : {std::pair{TLanguage::English, TLanguage::Chinese},
                                         std::pair{TLanguage::Chinese, TLanguage::English}}) {
        InstallInterfaceLanguage(saving);
        TFormHyetra &w = Window();
        // A block-method set of two periods in q form, so the compared settings carry more than
        // their defaults.
        w.DesignStorm = {.stepMin = 5, .method = TStormMethod::Block, .returnPeriods = {2, 5}, .qForm = true, .aq = 1602.88};
        w.RefreshRainModel();
        desktop.fileAnswers = {{Path("model.txt"), 1}};
        Trigger(w, "Menu_SaveAs1");
        const TDesignStormSettings saved = w.DesignStorm;

        // Destroying the window lets the next Window() build a new one under the language
        // installed next.
        window.reset();
        InstallInterfaceLanguage(opening);
        TFormHyetra &opened = Window();
        desktop.fileAnswers = {{Path("model.txt"), 1}};
        Trigger(opened, "Menu_Open1");
        EXPECT_TRUE(desktop.messages.isEmpty());
        EXPECT_EQ(opened.DesignStorm, saved);
        EXPECT_EQ(opened.ComboBox_ReturnPeriod->count(), 2);
        window.reset();
    }
    // Restores Chinese, since this fixture does not do it itself.
    InstallInterfaceLanguage(TLanguage::Chinese);
}

// In either language nothing is cut off: captions and headings fit their controls and columns,
// controls stay inside their parents and do not overlap one another.
TEST_F(WindowTest, CaptionsFitAndControlsKeepApartInEitherLanguage)
{
    // Names a widget for failure messages by its object name and its "text" property. This is
    // empty in quotes for widgets without one.
    const auto where = [](const QWidget *widget) {
        return (widget->objectName() + " '" + widget->property("text").toString() + "'").toStdString();
    };
    for (const TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
        SCOPED_TRACE(LanguageToken(language));
        // Installed before the reset, so the window rebuilt below is laid out in this language.
        InstallInterfaceLanguage(language);
        window.reset();
        TFormHyetra &w = Window();
        TFormOptions options(w.Options, {});
        for (QWidget *root : {static_cast<QWidget *>(&w), static_cast<QWidget *>(&w.FormAddNewRainModel()),
                              static_cast<QWidget *>(&options)}) {
            root->show();
            // Showing and processing events lets the layouts hand out real geometry before it is
            // measured.
            QApplication::processEvents();
            for (const QWidget *widget : root->findChildren<QWidget *>()) {
                if (!widget->isVisible())
                    continue;
                const QAbstractButton *button = qobject_cast<const QAbstractButton *>(widget);
                const auto *label = qobject_cast<const QLabel *>(widget);
                // Check boxes and unwrapped labels must get at least their size hint. Wrapping
                // labels are left out because they may break lines instead.
                if (qobject_cast<const QCheckBox *>(widget) || (label && !label->wordWrap())) {
                    EXPECT_GE(widget->width(), widget->sizeHint().width()) << where(widget);
                }
                else if (button && !button->text().isEmpty()) {
                    // Other buttons need only be wider than their caption's advance; buttons
                    // without text are skipped.
                    EXPECT_GT(widget->width(), button->fontMetrics().horizontalAdvance(button->text()))
                        << where(widget);
                }
                // Laid-out windows place their children themselves; the dialogs' are placed here.
                const QWidget *parent = widget->parentWidget();
                // Laid-out parents and the main window place children themselves. Only absolutely
                // placed children are checked to stay inside their parent and clear of every
                // visible, non-window sibling.
                if (root == &w || parent->layout())
                    continue;
                EXPECT_TRUE(parent->rect().contains(widget->geometry())) << where(widget);
                for (const QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (sibling != widget && sibling->isVisible() && !sibling->isWindow()) {
                        EXPECT_FALSE(sibling->geometry().intersects(widget->geometry()))
                            << where(widget) << " and " << where(sibling);
                    }
            }
        }
        // Each data column must be at least as wide as its heading asks, in both languages.
        const QHeaderView *header = w.GridData->horizontalHeader();
        for (int column = 0; column < w.GridModel->columnCount(); ++column)
            EXPECT_GE(w.GridData->columnWidth(column), header->sectionSizeHint(column)) << column;
    }
    InstallInterfaceLanguage(TLanguage::Chinese);
}

TEST_F(WindowTest, TheChineseWindowOpensTheChineseManual)
{
    TFormHyetra &w = Window();
    EXPECT_EQ(w.textOptions().language, TLanguage::Chinese);
    QDir().mkpath(Path("app"));
    for (const char *name : {"HyetraManual.en.pdf", "软件说明书.pdf"})
        QFile(Path("app/") + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    Trigger(w, "Menu_help1");
    // Exactly one file is opened, the Chinese manual, although the English one exists too.
    EXPECT_EQ(desktop.opened, QStringList{Path("app/软件说明书.pdf")});
}

TEST(InterfaceLanguage, TheOptionElseTheLocaleChooses)
{
    struct Variable {
        const char *name;
        std::optional<std::string> saved;
    };
    // The three locale variables are saved first and restored at the end, so later tests see the
    // process environment unchanged.
    Variable variables[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
    for (Variable &variable : variables)
        if (const char *value = std::getenv(variable.name))
            variable.saved = value;

    const struct {
        std::optional<TLanguage> option;
        const char *lcAll;
        const char *lang;
        TLanguage expected;
    } cases[] = {
        {std::nullopt, nullptr, nullptr, TLanguage::Chinese},
        {std::nullopt, "C", "en_GB.UTF-8", TLanguage::Chinese},
        {std::nullopt, nullptr, "C.UTF-8", TLanguage::Chinese},
        {std::nullopt, nullptr, "zh_TW.UTF-8", TLanguage::Chinese},
        {std::nullopt, nullptr, "de_DE.UTF-8", TLanguage::English},
        {std::nullopt, "en_US.UTF-8", "zh_CN.UTF-8", TLanguage::English},
        {TLanguage::English, nullptr, "zh_CN.UTF-8", TLanguage::English},
        {TLanguage::Chinese, "pt_BR.UTF-8", nullptr, TLanguage::Chinese},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-"));
        ::unsetenv("LC_MESSAGES");
        // LC_MESSAGES is cleared in every case, so only LC_ALL and LANG decide. A null value
        // unsets the variable.
        for (const auto &[name, value] : {std::pair{"LC_ALL", c.lcAll}, std::pair{"LANG", c.lang}})
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        TOptions options;
        options.Language = c.option;
        // The option wins whenever set. Without it LC_ALL beats LANG: "C" in LC_ALL gives Chinese
        // even with LANG en_GB. Unset, C and any Chinese locale give Chinese; another named
        // language, such as de_DE, gives English.
        EXPECT_EQ(ChosenInterfaceLanguage(options), c.expected);
    }
    for (const Variable &variable : variables)
        variable.saved ? ::setenv(variable.name, variable.saved->c_str(), 1) : ::unsetenv(variable.name);
}

TEST_F(WindowTest, TheLanguageOptionIsKeptForTheNextStart)
{
    TFormHyetra &w = Window();
    WhenModalShows([](QDialog *dialog) {
        auto *options = qobject_cast<TFormOptions *>(dialog);
        ASSERT_NE(options, nullptr);
        // Index 0 is automatic, the default when no language is stored. The note shows only once
        // another entry is chosen.
        EXPECT_EQ(options->ComboBox_Language->currentIndex(), 0); // automatic
        EXPECT_TRUE(options->Label_LanguageNote->isHidden());
        options->ComboBox_Language->setCurrentIndex(2); // English
        EXPECT_FALSE(options->Label_LanguageNote->isHidden());
        options->Button_OK->click();
    });
    Trigger(w, "Menu_Options");
    TOptions saved;
    LoadOptions(OptionsPath().toStdString(), saved);
    EXPECT_EQ(saved.Language, TLanguage::English);
    // The file stores the language as the token "en" on a CRLF line.
    EXPECT_TRUE(ReadFile(OptionsPath()).contains("Language=en\r\n"));
    // The window keeps its language until the next start.
    EXPECT_EQ(w.findChild<QAction *>("Menu_Options")->text(), "设置");
    // The running window keeps its Chinese captions and text options after OK; the chosen language
    // takes effect only at the next start.
    EXPECT_EQ(w.textOptions().language, TLanguage::Chinese);
}
