/*
 * The main window computes a design-storm hyetograph from one rain model and its design-storm
 * settings, and shows it as a chart, a data table and, for a list of return periods, a storm set
 * with a selector and a summary. Every recompute goes through RefreshRainModel. It computes either
 * the one-minute hyetograph straight into RainfallPoints or a set of storms in Storms, and then
 * publishes the selected storm's points to the table model and the chart. Hand edits to table
 * cells are kept per storm index in mStormEdits while the selector moves, and are dropped on
 * recompute. Unsaved changes are detected by comparing the model's file text with the text last
 * saved or opened. Commands run through Guard, which shows any std::exception in an error box, and
 * the exports read the edited table, the storm set or a set computed on demand.
 */
#include "ui/UnitHyetra.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>

#include "MakerSettings.h"
#include "core/CsvEncoding.h"
#include "core/FileIO.h"
#include "core/FormulaLimits.h"
#include "core/FormulaModel.h"
#include "core/IntensityUnit.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"
#include "core/StormSetTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/ChartPicture.h"
#include "export/IntensityTableBook.h"
#include "export/StormSeries.h"
#include "export/SwmmInput.h"
#include "export/WordExport.h"
#include "chart/ChartPublishing.h"
#include "chart/IntensityDurationChart.h"
#include "ui/DataGrid.h"
#include "chart/InterfaceLanguage.h"
#include "ui/RainTableModel.h"
#include "ui/Seams.h"
#include "ui/UnitAbout.h"
#include "ui/UnitAddNewRainModel.h"
#include "ui/UnitFormulaFit.h"
#include "ui/FormulaPanel.h"
#include "ui/UnitOptions.h"
#include "ui/WindowMemory.h"
#include "update/HelpLinks.h"
#include "update/ProgramVersion.h"
#include "update/UpdateCheck.h"

namespace hyetra {

namespace {

// Both messages are shown by the export and copy commands when the last computation left no
// points.
const char *const NoDataMessage = QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "没有数据可以保存~\r\n点击“添加”按钮，添加新曲线");
const char *const NoChartMessage = QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "没有曲线可以保存~\r\n点击“添加”按钮，添加新曲线");

// The data table's columns at their narrowest; longer numbers widen them.
constexpr int GridColumnWidths[] = {40, 70, 70};

// The kinds of file whose dialogs remember their folder.
const char *const RainModelFolder = "RainModel";
// Each key is passed to LoadLastFolder and SaveLastFolder through askFileName, so each kind of
// file keeps its own last folder in the options file.
const char *const DataFolder = "Data";
const char *const PictureFolder = "Picture";
const char *const CalcBookFolder = "CalcBook";

// Core strings are UTF-8, and QString::fromStdString reads them as UTF-8.
QString Utf8(const std::string &text) { return QString::fromStdString(text); }

// This is used by confirmedSavePath to give a chosen name the extension that the command writes.
QString WithExtension(const QString &path, const QString &extension)
{
    return Utf8(ChangeFileExtension(path.toStdString(), extension.toStdString()));
}

// The summary's narrow headers; the book's full ones, with the unit, are their tooltips.
const char *const StormSummaryCaptions[] = {
    QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "P(年)"), "H(mm)",
    QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "平均i"), QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "峰值i")};
constexpr int StormSummaryRowHeight = 22; // as the data table's

// The names of a set's files: every P of the set, its T and r.
const char *const StormSetNamePattern = QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "芝加哥雨型P=%1年 T=%2分 r=%3");
// setFileName fills %1 with the set's return periods, %2 with the storm time and %3 with the peak
// ratio.
const char *const StormSetBookNamePattern = QT_TRANSLATE_NOOP("hyetra::TFormHyetra", "芝加哥雨型计算书P=%1年 T=%2分 r=%3");
// With more rows than this, the summary scrolls, and the panel widens by the scroll bar's width
// (see StormSummary).
constexpr int StormSummaryVisibleRows = 5;

} // namespace

// The update check's view of the window: its message boxes, its browser, and a window that
// takes no commands while the request runs.
class TWindowUpdateUi : public UpdateCheckUi {
public:
    // This adapter holds references to the window and the desktop; both outlive it because the
    // window owns it through mUpdateUi.
    TWindowUpdateUi(TFormHyetra &window, TDesktop &desktop) : mWindow(window), mDesktop(desktop) {}
    void setBusy(bool busy) override
    {
        // The whole window is disabled while busy. Override cursors stack in Qt, so each busy call
        // must be paired with a call that clears it.
        mWindow.setEnabled(!busy);
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void showInformation(const QString &text, const QString &caption) override
    {
        mDesktop.information(&mWindow, text, caption);
    }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        return mDesktop.question(&mWindow, text, caption, false);
    }
    void showError(const QString &text, const QString &caption) override
    {
        mDesktop.error(&mWindow, text, caption);
    }
    // URLs go through the window's openForUser, which reports when no program can open them.
    void openUrl(const QUrl &url) override { mWindow.openForUser(url.toString()); }

private:
    TFormHyetra &mWindow;
    TDesktop &mDesktop;
};

// The order matters: AppFolder is set, then the widgets and menus are built, then FormCreate runs,
// because FormCreate fills Menu_Recent and computes into Chart1 and the grid.
TFormHyetra::TFormHyetra(TDesktop &desktop, const QString &configFolder, const QString &appFolder,
                         QWidget *parent)
    : QMainWindow(parent), mDesktop(desktop), mDecimalSeparator(LocaleDecimalSeparator()),
      mLanguage(InterfaceLanguage())
{
    setObjectName("FormHyetra");
    // The icon is decoded on another thread while the window is built.
    std::future<QImage> icon = std::async(std::launch::async, [] { return QImage(":/icons/hyetra.png"); });
    // AppFolder always ends in '/', so the help lookup can append file names to it directly.
    AppFolder = appFolder.isEmpty() ? QCoreApplication::applicationDirPath() : appFolder;
    if (!AppFolder.endsWith('/'))
        AppFolder += '/';
    buildLayout();
    buildMenus();
    FormCreate(configFolder);

    // Client area 800 × 480 (or the size the window had when it last closed), centred on the screen.
    QSize size(800, 480 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A remembered size is limited to the screen's available area. For example, a kept 2000×1200
    // on a 1920×1040 area becomes 1920×1040.
    if (const QSize kept = LoadWindowState(OptionsFileName).size; kept.isValid())
        size = screen ? kept.boundedTo(screen->availableGeometry().size()) : kept;
    // The size never falls below the layout's minimum, which a wider translation can raise.
    resize(size.expandedTo(minimumSizeHint()));
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    // Kept as decoded (not premultiplied): the window system takes the icon in that form.
    setWindowIcon(QIcon(QPixmap::fromImage(icon.get(), Qt::NoFormatConversion)));
}

TFormHyetra::~TFormHyetra() = default;

// The strip is 20 px high and fills its background with a fixed palette.
QLabel *TFormHyetra::captionStrip(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedHeight(20);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(166, 202, 240)); // sky blue
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0)); // maroon
    label->setPalette(palette);
    return label;
}

// The chart sits on the left of a horizontal splitter and a fixed-size right panel sits beside it.
// The panel holds the buttons, the storm-set panel (hidden until a set exists), the formula panel
// and the data table.
void TFormHyetra::buildLayout()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(2);
    splitter->setChildrenCollapsible(false);

    Chart1 = new THyetographChart(splitter);
    Chart1->setObjectName("Chart1");

    auto *panelRight = new QWidget(splitter);
    panelRight->setObjectName("PanelRight");
    auto *rightLayout = new QVBoxLayout(panelRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);

    auto *panelTop = new QWidget(panelRight);
    panelTop->setObjectName("PanelTop");
    panelTop->setFixedHeight(73);
    auto *topLayout = new QVBoxLayout(panelTop);
    topLayout->setContentsMargins(0, 1, 0, 0); // Label3, the 1-pixel spacer
    topLayout->setSpacing(0);
    topLayout->addWidget(captionStrip(tr(" 功能按钮"), panelTop));
    auto *panel1 = new QWidget(panelTop);
    panel1->setObjectName("Panel1");
    // 67 wide, as long as the caption fits; a longer translation widens its button and moves
    // what stands right of it.
    const auto buttonWidth = [](const QPushButton *button) {
        // For example, a caption 80 px wide gives a button 80 + 12 = 92 px wide; any caption up to
        // 55 px keeps the 67 px width.
        return qMax(67, button->fontMetrics().horizontalAdvance(button->text()) + 12);
    };
    ButtonNewRainModel = new QPushButton(tr("新建雨型"), panel1);
    ButtonNewRainModel->setObjectName("ButtonNewRainModel");
    ButtonNewRainModel->setGeometry(6, 15, buttonWidth(ButtonNewRainModel), 25);
    Button_OutputResult = new QPushButton(tr("输出结果"), panel1);
    Button_OutputResult->setObjectName("Button_OutputResult");
    // The second button starts 6 px right of the first, and the check boxes start 7 px right of
    // the second.
    Button_OutputResult->setGeometry(ButtonNewRainModel->geometry().right() + 6, 15, buttonWidth(Button_OutputResult), 25);
    const int captionsLeft = Button_OutputResult->geometry().right() + 7;
    CheckBox_Overall_Rainfall = new QCheckBox(tr("降雨总量"), panel1);
    CheckBox_Overall_Rainfall->setObjectName("CheckBox_Overall_Rainfall");
    CheckBox_Overall_Rainfall->move(captionsLeft, 7);
    CheckBox_Overall_Rainfall->setChecked(true);
    CheckBox_Rainfall_Intensity = new QCheckBox(tr("降雨强度"), panel1);
    CheckBox_Rainfall_Intensity->setObjectName("CheckBox_Rainfall_Intensity");
    CheckBox_Rainfall_Intensity->move(captionsLeft, 30);
    CheckBox_Rainfall_Intensity->setChecked(true);
    // The captions end the buttons' margin away from the window's edge.
    int captionsRight = 0;
    for (QCheckBox *box : {CheckBox_Overall_Rainfall, CheckBox_Rainfall_Intensity})
        captionsRight = qMax(captionsRight, box->x() + box->sizeHint().width());
    // The panel's minimum width is the widest check box's right edge plus the first button's left
    // offset, so the margins on both sides match.
    panelRight->setMinimumWidth(captionsRight + ButtonNewRainModel->x());
    topLayout->addWidget(panel1, 1);
    rightLayout->addWidget(panelTop);

    auto *panelClient = new QWidget(panelRight);
    panelClient->setObjectName("PanelClient");
    auto *clientLayout = new QVBoxLayout(panelClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    PanelStormSet = new QWidget(panelClient);
    PanelStormSet->setObjectName("PanelStormSet");
    auto *setLayout = new QVBoxLayout(PanelStormSet);
    setLayout->setContentsMargins(0, 0, 0, 0);
    setLayout->setSpacing(0);
    setLayout->addWidget(captionStrip(tr(" 重现期组"), PanelStormSet));
    auto *selectorRow = new QWidget(PanelStormSet);
    auto *selectorLayout = new QHBoxLayout(selectorRow);
    selectorLayout->setContentsMargins(6, 3, 6, 3);
    selectorLayout->addWidget(new QLabel(tr("重现期："), selectorRow));
    ComboBox_ReturnPeriod = new QComboBox(selectorRow);
    ComboBox_ReturnPeriod->setObjectName("ComboBox_ReturnPeriod");
    ComboBox_ReturnPeriod->setToolTip(tr("数据表、标签和降雨总量显示的重现期"));
    selectorLayout->addWidget(ComboBox_ReturnPeriod, 1);
    setLayout->addWidget(selectorRow);
    PanelStormSet->hide();
    clientLayout->addWidget(PanelStormSet);
    PanelFormula = new TFormulaPanel(mLanguage, panelClient);
    PanelFormula->setCaption(captionStrip(tr(" 暴雨强度公式"), PanelFormula));
    clientLayout->addWidget(PanelFormula);

    clientLayout->addWidget(captionStrip(tr(" 雨型数据"), panelClient));
    GridData = new TDataGrid(panelClient);
    GridModel = new TRainTableModel(this);
    GridData->setModel(GridModel);
    // GridColumnWidths holds one width per column, so the table model must not have more columns
    // than its three entries.
    for (int column = 0; column < GridModel->columnCount(); ++column)
        GridData->setColumnWidth(column, GridColumnWidths[column]);
    clientLayout->addWidget(GridData, 1);
    rightLayout->addWidget(panelClient, 1);

    splitter->addWidget(Chart1);
    splitter->addWidget(panelRight);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // Chart and panel share the 798 pixels beside the handle; the panel is 219 wide unless
    // its captions need more.
    const int panelWidth = qMax(219, panelRight->minimumWidth());
    splitter->setSizes({798 - panelWidth, panelWidth});
    setCentralWidget(splitter);
    LabelEditNote = new QLabel(statusBar());
    LabelEditNote->setObjectName("LabelEditNote");
    // A long note is cut at the window's edge rather than widen the window.
    LabelEditNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(LabelEditNote, 1);

    // Each button command runs inside Guard, so an exception from it appears as an error box
    // instead of reaching the event loop.
    connect(ButtonNewRainModel, &QPushButton::clicked, this, [this] { Guard([this] { ButtonNewRainModelClick(); }); });
    connect(Button_OutputResult, &QPushButton::clicked, this, [this] { Guard([this] { Button_OutputResultClick(); }); });
    // Both check boxes share one handler, which passes the box as the sender so that
    // HideSomeSeries copies the check boxes' state onto the popup items.
    for (QCheckBox *box : {CheckBox_Overall_Rainfall, CheckBox_Rainfall_Intensity})
        connect(box, &QCheckBox::clicked, this,
                [this, box] { Guard([this, box] { CheckBox_Rainfall_IntensityClick(box); }); });
    connect(Chart1, &THyetographChart::pointHovered, this, &TFormHyetra::Chart1MouseMove);
    connect(Chart1, &THyetographChart::barClicked, this, &TFormHyetra::Series_Overall_RainfallClick);
    // Moving the table's current row marks the matching point on the chart (GridDataClick).
    connect(GridData->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { GridDataClick(); });
    connect(GridData, &TDataGrid::copyRequested, this, [this] { Guard([this] { CopyTableRows(false); }); });
    connect(GridModel, &TRainTableModel::editsChanged, this, [this] { updateEditNote(); });
    // A newly published table carries no frame of the one before.
    connect(GridModel, &QAbstractItemModel::modelReset, this, [this] { GridData->setHighlightedRow(-1); });
    connect(ComboBox_ReturnPeriod, &QComboBox::currentIndexChanged, this, [this] { ComboBox_ReturnPeriodChange(); });
    // A refused zone throws from ComboBox_ZoneChange, and Guard shows the message.
    connect(PanelFormula, &TFormulaPanel::zoneChosen, this,
            [this](const QString &zone) { Guard([this, zone] { ComboBox_ZoneChange(zone); }); });
}

// The summary is made once, on first use, and later calls return the same table.
QTableWidget &TFormHyetra::StormSummary()
{
    if (GridStormSummary)
        return *GridStormSummary;
    // Made with the first set rather than with the window: a table's header is measured in bold,
    // a face that the window's first frame would otherwise open for a panel it does not show.
    GridStormSummary = new QTableWidget(0, 4, PanelStormSet);
    GridStormSummary->setObjectName("GridStormSummary");
    GridStormSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridStormSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridStormSummary->setSelectionMode(QAbstractItemView::SingleSelection);
    GridStormSummary->verticalHeader()->hide();
    GridStormSummary->verticalHeader()->setDefaultSectionSize(StormSummaryRowHeight);
    GridStormSummary->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridStormSummary->horizontalHeader()->setHighlightSections(false);
    PanelStormSet->layout()->addWidget(GridStormSummary);
    // The panel is as wide as the summary's columns, which fit their texts in the fonts shown.
    connect(GridStormSummary->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // The panel's minimum width is the header's total length plus both frames, plus the scroll
        // bar's width once the rows exceed StormSummaryVisibleRows.
        const bool scrolls = GridStormSummary->rowCount() > StormSummaryVisibleRows;
        PanelStormSet->setMinimumWidth(GridStormSummary->horizontalHeader()->length() +
                                       2 * GridStormSummary->frameWidth() +
                                       (scrolls ? GridStormSummary->verticalScrollBar()->sizeHint().width() : 0));
    });
    // A summary row picks its storm as the selector does.
    connect(GridStormSummary, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Row −1 comes when the current cell is cleared and is ignored. Setting the selector's
        // index runs ComboBox_ReturnPeriodChange, which moves the table and chart.
        if (row >= 0)
            ComboBox_ReturnPeriod->setCurrentIndex(row);
    });
    return *GridStormSummary;
}

void TFormHyetra::buildMenus()
{
    // Every menu command runs inside Guard, so exceptions from export and file commands reach the
    // error box.
    const auto command = [this](QMenu *menu, const QString &caption, auto handler) {
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, handler] { Guard([this, handler] { handler(); }); });
        return action;
    };

    QMenu *file = menuBar()->addMenu(tr("文件(&F)"));
    file->setObjectName("File1");
    QAction *newModel = command(file, tr("新建雨型..."), [this] { ButtonNewRainModelClick(); });
    newModel->setObjectName("Menu_NewRainModel");
    newModel->setShortcut(QKeySequence("Ctrl+N"));
    QAction *open = command(file, tr("打开雨型..."), [this] { Menu_Open1Click(); });
    open->setObjectName("Menu_Open1");
    open->setShortcut(QKeySequence("Ctrl+O"));
    Menu_Save1 = command(file, tr("保存雨型"), [this] { Menu_Save1Click(); });
    Menu_Save1->setObjectName("Menu_Save1");
    Menu_Save1->setShortcut(QKeySequence("Ctrl+S"));
    command(file, tr("雨型另存为..."), [this] { Menu_SaveAs1Click(); })->setObjectName("Menu_SaveAs1");
    file->addSeparator();
    Menu_Recent = file->addMenu(tr("最近打开的雨型"));
    Menu_Recent->setObjectName("Menu_Recent");
    file->addSeparator();
    command(file, tr("退出"), [this] { Menu_ExitClick(); })->setObjectName("Menu_Exit");

    // Alt+F opens the file menu alone.
    QMenu *functions = menuBar()->addMenu(tr("功能(&T)"));
    functions->setObjectName("N6");
    command(functions, tr("输出结果..."), [this] { Button_OutputResultClick(); })->setObjectName("Menu_outputResult");
    functions->addSeparator();
    QMenu *pictures = functions->addMenu(tr("保存雨型图片"));
    pictures->setObjectName("N7");
    const char *const pictureCaptions[] = {QT_TR_NOOP("保存图片(BMP格式)..."), QT_TR_NOOP("保存图片(JPG格式)..."),
                                           QT_TR_NOOP("保存图片(PNG格式)...")};
    const char *const pictureNames[] = {"BMP", "JPG", "PNG"};
    const auto addPictureItems = [&](QMenu *menu, const char *suffix) {
        // Tags 1 to 3 stand for BMP, JPG and PNG; Menu_SavePicClick uses tag − 1 as its index into
        // its extensions.
        for (int tag = 1; tag <= 3; ++tag)
            command(menu, tr(pictureCaptions[tag - 1]), [this, tag] { Menu_SavePicClick(tag); })
                ->setObjectName(QString(pictureNames[tag - 1]) + suffix);
    };
    // The suffix "2" marks the items of the main menu and "1" those of the chart's popup menu, so
    // the object names stay unique.
    addPictureItems(pictures, "2");
    QMenu *data = functions->addMenu(tr("保存雨型数据"));
    data->setObjectName("N8");
    command(data, tr("保存雨型数据(EXCEL格式)..."), [this] { MenuSaveDataToExcelClick(); })
        ->setObjectName("MenuSaveDataToExcel1");
    command(data, tr("保存雨型数据(WORD格式)..."), [this] { MenuSaveDataToWordClick(); })
        ->setObjectName("MenuSaveDataToWord1");
    data->addSeparator();
    command(data, tr("保存重现期组数据(EXCEL格式)..."), [this] { SaveModelFile(TModelFile::SetCsv); })
        ->setObjectName("MenuSaveStormSetCsv");
    command(data, tr("导出SWMM模型文件..."), [this] { SaveModelFile(TModelFile::Swmm); })->setObjectName("MenuSaveSwmm");
    command(data, tr("导出时间序列..."), [this] { SaveModelFile(TModelFile::Series); })->setObjectName("MenuSaveSeries");
    data->addSeparator();
    const struct {
        const char *caption;
        const char *name;
        TRainFileCommand command;
    } rainFileItems[] = {
        {QT_TR_NOOP("导出InfoWorks ICM降雨文件..."), "MenuSaveIcm", TRainFileCommand::Icm},
        {QT_TR_NOOP("导出MIKE降雨时间序列(降雨强度)..."), "MenuSaveMikeIntensity", TRainFileCommand::MikeIntensity},
        {QT_TR_NOOP("导出MIKE降雨时间序列(时段雨量)..."), "MenuSaveMikeDepth", TRainFileCommand::MikeDepth},
        {QT_TR_NOOP("导出SWMM降雨文件..."), "MenuSaveSwmmRain", TRainFileCommand::SwmmRain},
        {QT_TR_NOOP("导出SWMM时间序列文件..."), "MenuSaveSwmmSeries", TRainFileCommand::SwmmSeries},
        {QT_TR_NOOP("导出SWMM模型文件(外部降雨文件)..."), "MenuSaveSwmmExternal", TRainFileCommand::SwmmExternal},
    };
    // SaveRainFile indexes its own table of titles by the enum value, so that table must follow
    // TRainFileCommand's order.
    for (const auto &item : rainFileItems)
        command(data, tr(item.caption), [this, kind = item.command] { SaveRainFile(kind); })->setObjectName(item.name);
    functions->addSeparator();
    command(functions, tr("公式编制..."), [this] { Menu_FormulaFitClick(); })->setObjectName("Menu_FormulaFit");
    command(functions, tr("暴雨强度查算表..."), [this] { IntensityTableClick(); })->setObjectName("Menu_IntensityTable");
    functions->addSeparator();
    command(functions, tr("设置"), [this] { Menu_OptionsClick(); })->setObjectName("Menu_Options");

    QMenu *help = menuBar()->addMenu(tr("帮助(&H)"));
    help->setObjectName("Menu_Help");
    QAction *helpItem = command(help, tr("帮助"), [this] { Menu_help1Click(); });
    helpItem->setObjectName("Menu_help1");
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    command(help, tr("检查更新..."), [this] { Menu_UpdateClick(); })->setObjectName("Menu_Update");
    help->addSeparator();
    Menu_AddQQ = command(help, QQMenuCaption(), [this] { Menu_AddQQClick(); });
    Menu_AddQQ->setObjectName("Menu_AddQQ");
    // A build without the group's number and key has no group to offer.
    Menu_AddQQ->setVisible(HasUserGroup());
    help->addSeparator();
    command(help, tr("关于"), [this] { Menu_AboutClick(); })->setObjectName("Menu_About");

    PopupMenu_Picture = new QMenu(this);
    PopupMenu_Picture->setObjectName("PopupMenu_Picture");
    menu_Overall_Rainfall = PopupMenu_Picture->addAction(tr("显示总降雨量数据"));
    menu_Overall_Rainfall->setObjectName("menu_Overall_Rainfall");
    menu_Rainfall_Intensity = PopupMenu_Picture->addAction(tr("显示降雨强度数据"));
    menu_Rainfall_Intensity->setObjectName("menu_Rainfall_Intensity");
    // These checkable items mirror the two check boxes, and HideSomeSeries keeps the two sides in
    // step.
    for (QAction *item : {menu_Overall_Rainfall, menu_Rainfall_Intensity}) {
        item->setCheckable(true);
        item->setChecked(true);
        connect(item, &QAction::triggered, this,
                [this, item] { Guard([this, item] { CheckBox_Rainfall_IntensityClick(item); }); });
    }
    PopupMenu_Picture->addSeparator();
    command(PopupMenu_Picture, tr("复制图片"), [this] { CopyChartPicture(); })->setObjectName("Menu_CopyPicture");
    PopupMenu_Picture->addSeparator();
    addPictureItems(PopupMenu_Picture, "1");
    Chart1->setPopupMenu(PopupMenu_Picture);

    PopupMenu_Data = new QMenu(this);
    PopupMenu_Data->setObjectName("PopupMenu_Data");
    QAction *copyRows = command(PopupMenu_Data, tr("复制"), [this] { CopyTableRows(false); });
    copyRows->setObjectName("Menu_CopyRows");
    copyRows->setShortcut(QKeySequence::Copy); // shown only; the table takes the key itself
    command(PopupMenu_Data, tr("复制全部"), [this] { CopyTableRows(true); })->setObjectName("Menu_CopyAll");
    PopupMenu_Data->addSeparator();
    command(PopupMenu_Data, tr("保存雨型数据(EXCEL格式)..."), [this] { MenuSaveDataToExcelClick(); })
        ->setObjectName("MenuSaveDataToExcel");
    command(PopupMenu_Data, tr("保存雨型数据(WORD格式)..."), [this] { MenuSaveDataToWordClick(); })
        ->setObjectName("MenuSaveDataToWord");
    GridData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position arrives in viewport coordinates and is mapped to the screen before the
    // popup opens.
    connect(GridData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu_Data->popup(GridData->viewport()->mapToGlobal(pos)); });
}

// With no folder given, the file goes under the user's writable config location, in a fixed
// subfolder, as options.ini. mkpath's result is not checked.
QString OptionsFilePath(const QString &configFolder)
{
    // A folder that cannot be made leaves the defaults in force (the load then finds no file).
    QString base = configFolder.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       : configFolder;
    if (!base.endsWith('/'))
        base += '/';
    const QString folder = base + "Torvane/Hyetra/";
    QDir().mkpath(folder);
    return folder + "options.ini";
}

void TFormHyetra::FormCreate(const QString &configFolder)
{
    // The shared points object exists before anything publishes it to the table.
    RainfallPoints = std::make_shared<TRainfallPoints>();
    OptionsFileName = OptionsFilePath(configFolder);
    // Options are loaded before any computation, since precision, labels and units come from them.
    LoadOptions(OptionsFileName.toStdString(), Options);
    WriteStartUpModel(RainModel);
    // The start-up model is marked as saved, so a fresh window does not ask to save it on close.
    markModelSaved(); // the start-up model
    RecentModels = LoadRecentModels(OptionsFileName);
    showRecentModels();
    // The model file shown when the window last closed comes back; one that has gone since
    // leaves the start-up model and a note.
    const QString lastModel = LoadWindowState(OptionsFileName).lastModel;
    if (!lastModel.isEmpty() && QFileInfo(lastModel).isFile()) {
        // OpenRainModel shows a file that is not a rain model itself; other exceptions from it are
        // shown by Guard.
        Guard([this, &lastModel] { OpenRainModel(lastModel); });
        // OpenRainModel sets RainModelFileName only on success and recomputes itself, so returning
        // here avoids a second computation. A failed open falls through to compute the model in
        // memory.
        if (RainModelFileName == lastModel)
            return;
    } else if (!lastModel.isEmpty()) {
        statusBar()->showMessage(tr("上次打开的雨型 %1 已不存在。").arg(QDir::toNativeSeparators(lastModel)));
    }
    RefreshRainModel();
}

void TFormHyetra::Guard(const std::function<void()> &command)
{
    try {
        // Only std::exception and types derived from it are caught; anything else thrown passes
        // on.
        command();
    } catch (const std::exception &e) {
        mDesktop.error(this, messageOf(e), tr("错误"));
    }
}

QString TFormHyetra::messageOf(const std::exception &e) const
{
    // A THyetraError's message is given in the window's language; any other exception shows its
    // what() text.
    if (const auto *error = dynamic_cast<const THyetraError *>(&e))
        return Utf8(MessageText(error->message(), mLanguage));
    return Utf8(e.what());
}

// The one place where the hyetograph is recomputed.
void TFormHyetra::RefreshRainModel()
{
    // New values replace every edited cell; a person is told how many went.
    keepShownEdits();
    // The count covers every storm's kept edits, including the shown table's, which keepShownEdits
    // has just stored. For example, 3 edited cells on one storm and 2 on another report 5.
    qsizetype dropped = 0;
    for (const TTableEdits &edits : std::as_const(mStormEdits))
        dropped += edits.size();
    mStormEdits.clear();
    // With no storm in the table, a later keepShownEdits before the next publish stores under −1,
    // which the next refresh clears.
    mTableStorm = -1;
    // A new points object replaces the old one rather than clearing it in place.
    RainfallPoints = std::make_shared<TRainfallPoints>();
    // Label visibility and axis switches are applied before the new points are published;
    // WriteChartLabels then fills the labels of the storm shown.
    ApplyOptionsToWindow();
    CalcChicagoRainModel();
    WriteChartLabels(*Chart1, ShownModel(), textOptions());
    updateTitle();
    // The note stays in the status bar for 15 seconds.
    if (dropped > 0)
        statusBar()->showMessage(tr("重新计算后，手工修改的 %1 个单元格已恢复为计算值。").arg(dropped), 15000);
    // Totals of a failed computation would be those of the storm before.
    if (!hasPoints()) {
        // The total and average labels are hidden after a failure, even when the options switch
        // them on.
        Chart1->label(Label_Overall_Rainfall)->hide();
        Chart1->label(Label_Average_Rainfall_Intensity)->hide();
    }
}

// The options dialog also calls this while it is open, so each switch takes effect before OK.
void TFormHyetra::ApplyOptionsToWindow()
{
    Chart1->label(Label_P)->setVisible(Options.ShowLabel_P);
    Chart1->label(Label_T)->setVisible(Options.ShowLabel_T);
    Chart1->label(Label_r)->setVisible(Options.ShowLabel_R);
    Chart1->label(Label_Overall_Rainfall)->setVisible(Options.ShowLabel__Overall_Rainfall);
    Chart1->label(Label_Average_Rainfall_Intensity)->setVisible(Options.ShowLabel_Average);
    CheckBox_Overall_Rainfall->setChecked(Options.ShowAxis_Overall);
    CheckBox_Rainfall_Intensity->setChecked(Options.ShowAxis_Intensity);
    // Passing a check box as the sender makes the popup items copy the boxes' new state.
    HideSomeSeries(CheckBox_Overall_Rainfall);
}

void TFormHyetra::CalcChicagoRainModel()
{
    Storms.clear();
    try {
        // The one-minute hyetograph is computed straight into the shared points and leaves Storms
        // empty, so SelectedStorm gives −1 and no selector or summary is shown.
        if (IsOneMinuteHyetograph(RainModel, DesignStorm)) {
            hyetra::CalcChicagoRainModel(RainModel, *RainfallPoints, Options.Precision, Options.CalcByShow);
        } else {
            // A set has one storm per return period. Its first storm's totals are written back
            // into the model, which shows and saves those figures.
            Storms = ComputeStormSet(RainModel, DesignStorm, Options.Precision, Options.CalcByShow);
            // The model's totals are those of its own storm, the set's first.
            RainModel.Strom_Overall_Rainfall = Storms.front().totalDepth;
            RainModel.Strom_Average_Rainfall_Intensity = Storms.front().averageIntensity;
        }
        // showStormSet rebuilds the selector first, because SelectedStorm reads its index to
        // choose whose points to copy.
        showStormSet();
        // The selected storm's points are copied into the existing shared object.
        if (!Storms.empty())
            *RainfallPoints = Storms[static_cast<std::size_t>(SelectedStorm())].Points();
        ShowRainfallPoints();
    } catch (const std::exception &e) {
        // Nothing of the storm before may stay in view or reach an export: these inputs have none.
        Storms.clear();
        RainfallPoints = std::make_shared<TRainfallPoints>();
        showStormSet();
        ShowRainfallPoints();
        mDesktop.error(this, tr("出错：") + messageOf(e), tr("错误"));
    }
}

void TFormHyetra::ShowRainfallPoints()
{
    // mTableStorm records which storm the table now shows. take removes that storm's kept edits
    // from the map; they live in the table model until keepShownEdits stores them again.
    mTableStorm = SelectedStorm();
    GridModel->publish(RainfallPoints, textOptions(), mStormEdits.take(mTableStorm));
    // A heading wider than the column's narrowest width (another unit's, a translation) widens it too.
    const QHeaderView *header = GridData->horizontalHeader();
    // Each column is at least its narrowest width or its header's width, whichever is wider, and
    // fitColumn may widen it for longer texts.
    for (int column = 0; column < GridModel->columnCount(); ++column)
        GridData->fitColumn(column, std::max(GridColumnWidths[column], header->sectionSizeHint(column)),
                            GridModel->longestTexts(column));

    // Every storm's curve, the selected one's bars; the axes fit the largest of the set.
    const TSeriesMaxima maxima = PublishStorms(*Chart1, *RainfallPoints, Storms, SelectedStorm(),
                                               DesignStorm.method, RainModel.Storm_Time, textOptions());
    // The set's maxima are stored so that HideSomeSeries can size the axes when a series is
    // switched off or on.
    Max_Rainfall_Intensity = maxima.intensity;
    Max_Overall_Rainfall = maxima.overall;
    // A null sender makes the check boxes copy the popup items' state.
    HideSomeSeries(nullptr);
}

int TFormHyetra::SelectedStorm() const
{
    // −1 means the one-minute hyetograph or a failed computation, neither of which has a storm
    // set.
    if (Storms.empty())
        return -1;
    // The index is clamped to the set. For example, index −1 with 3 storms selects 0, and index 5
    // selects 2.
    return std::clamp(ComboBox_ReturnPeriod->currentIndex(), 0, static_cast<int>(Storms.size()) - 1);
}

TExpressionObject TFormHyetra::ShownModel() const
{
    // With a set, the model is a copy showing the selected storm's P and totals; otherwise it is
    // the rain model itself.
    if (const int selected = SelectedStorm(); selected >= 0)
        return ModelShowingStorm(RainModel, Storms[static_cast<std::size_t>(selected)]);
    return RainModel;
}

void TFormHyetra::showStormSet()
{
    // The selection is kept by return-period value, not by row. For example, with P = 2, 5, 10 and
    // 5 selected, a new set 5, 10 selects row 0; a P no longer present selects row 0.
    const bool hadSelection = ComboBox_ReturnPeriod->currentIndex() >= 0;
    const double selectedP = hadSelection ? ComboBox_ReturnPeriod->currentData().toDouble() : 0;
    // Signals are blocked, so rebuilding the list does not run ComboBox_ReturnPeriodChange partway
    // through a computation.
    const QSignalBlocker quietSelector(ComboBox_ReturnPeriod);
    ComboBox_ReturnPeriod->clear();
    int selected = 0;
    for (int row = 0; row < static_cast<int>(Storms.size()); ++row) {
        const TDesignStorm &storm = Storms[static_cast<std::size_t>(row)];
        ComboBox_ReturnPeriod->addItem(ReturnPeriodCaption(storm.returnPeriod, mDecimalSeparator), storm.returnPeriod);
        // The P values are compared by exact equality, as computed.
        if (hadSelection && storm.returnPeriod == selectedP)
            selected = row;
    }
    ComboBox_ReturnPeriod->setCurrentIndex(Storms.empty() ? -1 : selected);
    // A single storm leaves the panel hidden; its summary is only made for a set.
    if (Storms.size() > 1 || GridStormSummary)
        showStormSummary(Storms.empty() ? -1 : selected);
    PanelStormSet->setVisible(Storms.size() > 1);
    // The formula panel shows the P of the storm shown, or the model's own P when there is no set.
    PanelFormula->showFormula(RainModel, DesignStorm, ShownModel().Storm_RepeatYear);
}

void TFormHyetra::showStormSummary(int selected)
{
    QTableWidget &summary = StormSummary();
    // Signals are blocked, so filling and selecting rows does not move the selector back through
    // currentCellChanged.
    const QSignalBlocker quietSummary(summary);
    summary.setRowCount(static_cast<int>(Storms.size()));
    // Headers are rebuilt on every call because the intensity unit in their tooltips follows the
    // current options.
    const std::vector<std::string> fullHeaders = StormSummaryHeader(Options.IntensityUnit, mLanguage);
    for (int column = 0; column < summary.columnCount(); ++column) {
        auto *header = new QTableWidgetItem(tr(StormSummaryCaptions[column]));
        header->setToolTip(Utf8(fullHeaders[static_cast<std::size_t>(column)]));
        summary.setHorizontalHeaderItem(column, header);
    }
    for (int row = 0; row < static_cast<int>(Storms.size()); ++row) {
        const TDesignStorm &storm = Storms[static_cast<std::size_t>(row)];
        const std::vector<std::string> texts = StormSummaryRow(storm, textOptions());
        const QString formulaUse = FormulaUseCaption(RainModel, DesignStorm, storm.returnPeriod, mLanguage);
        for (int column = 0; column < summary.columnCount(); ++column) {
            auto *item = new QTableWidgetItem(Utf8(texts[static_cast<std::size_t>(column)]));
            item->setToolTip(formulaUse);
            summary.setItem(row, column, item);
        }
    }
    // With selected = −1 the current cell is cleared.
    summary.setCurrentCell(selected, 0);
    // The summary shows its rows, up to five, whole; its width follows its columns (see StormSummary).
    const int rows = std::min(static_cast<int>(Storms.size()), StormSummaryVisibleRows);
    // For example, a 24 px header and 3 rows of 22 px give 24 + 66 plus both frames; a set of 8
    // storms is sized for 5 rows and scrolls.
    summary.setFixedHeight(summary.horizontalHeader()->sizeHint().height() +
                           rows * summary.verticalHeader()->defaultSectionSize() + 2 * summary.frameWidth());
}

void TFormHyetra::ComboBox_ReturnPeriodChange()
{
    const int selected = SelectedStorm();
    // Rebuilding the selector clears it first, and no storm set leaves −1; either way nothing is
    // republished.
    if (selected < 0)
        return;
    if (GridStormSummary) {
        // Signals are blocked, so the summary's currentCellChanged does not set the selector
        // again.
        const QSignalBlocker quietSummary(GridStormSummary);
        GridStormSummary->setCurrentCell(selected, 0);
    }
    // The storm shown before keeps its edits for when it is shown again.
    keepShownEdits();
    // The new storm's points go into a new shared object, so the previous table model's object is
    // left as it was.
    RainfallPoints = std::make_shared<TRainfallPoints>(Storms[static_cast<std::size_t>(selected)].Points());
    ShowRainfallPoints();
    WriteChartLabels(*Chart1, ShownModel(), textOptions());
    PanelFormula->showFormula(RainModel, DesignStorm, ShownModel().Storm_RepeatYear);
}

void TFormHyetra::ComboBox_ZoneChange(const QString &zone)
{
    // The zone is tried on copies of the model and settings, so a refused zone changes neither.
    TExpressionObject model = RainModel;
    TDesignStormSettings settings = DesignStorm;
    settings.zone = zone.toStdString();
    if (const auto problem = FormulaModelProblem(model, settings)) {
        // The panel is redrawn from the unchanged model before the throw, so its chooser goes back
        // to the zone in force; Guard shows the message.
        PanelFormula->showFormula(RainModel, DesignStorm, ShownModel().Storm_RepeatYear);
        throw THyetraError(*problem);
    }
    // Only a zone without a problem is applied and committed, and then everything is recomputed,
    // which drops the hand edits.
    ApplyFormulaToModel(model, settings);
    RainModel = model;
    DesignStorm = settings;
    RefreshRainModel();
}

void TFormHyetra::HideSomeSeries(QObject *Sender)
{
    // The sender decides which side wins. A check box makes the popup items copy the boxes; a
    // popup item or null makes the boxes copy the items.
    if (qobject_cast<QCheckBox *>(Sender)) {
        menu_Overall_Rainfall->setChecked(CheckBox_Overall_Rainfall->isChecked());
        menu_Rainfall_Intensity->setChecked(CheckBox_Rainfall_Intensity->isChecked());
    } else {
        CheckBox_Overall_Rainfall->setChecked(menu_Overall_Rainfall->isChecked());
        CheckBox_Rainfall_Intensity->setChecked(menu_Rainfall_Intensity->isChecked());
    }
    const bool overall = CheckBox_Overall_Rainfall->isChecked();
    const bool intensity = CheckBox_Rainfall_Intensity->isChecked();
    Chart1->setSeriesVisible(overall, intensity);
    // With no points there are no maxima to size the axes with, and the options file is left
    // unchanged.
    if (!hasPoints())
        return;
    const TAxisMaxima axes = AxisMaxima({Max_Rainfall_Intensity, Max_Overall_Rainfall}, overall, intensity,
                                        {Chart1->leftAxisMaximum(), Chart1->rightAxisMaximum()});
    Chart1->setAxisMaxima(axes.left, axes.right);
    // The options file is rewritten each time a series is switched while points are shown.
    Options.ShowAxis_Overall = overall;
    Options.ShowAxis_Intensity = intensity;
    SaveOptions(OptionsFileName.toStdString(), Options);
}

void TFormHyetra::CheckBox_Rainfall_IntensityClick(QObject *Sender) { HideSomeSeries(Sender); }

TFormAddNewRainModel &TFormHyetra::FormAddNewRainModel()
{
    if (!mFormAddNewRainModel) {
        // Made at its first use rather than with the window, which then shows sooner. Making it
        // writes the start-up model, which the window wrote at its start; the model shown stays.
        const TExpressionObject shown = RainModel;
        // The dialog edits the window's own model and settings in place, and both outlive it
        // because the window is its parent.
        mFormAddNewRainModel = new TFormAddNewRainModel(RainModel, DesignStorm, mDesktop, mDecimalSeparator, this);
        RainModel = shown;
    }
    return *mFormAddNewRainModel;
}

void TFormHyetra::ButtonNewRainModelClick()
{
    if (FormAddNewRainModel().exec() == QDialog::Accepted) {
        // The dialog has already changed RainModel in place. Clearing the file name makes Save ask
        // for a name rather than overwrite the file that was open.
        RainModelFileName.clear();
        RefreshRainModel();
    }
}

void TFormHyetra::Menu_FormulaFitClick()
{
    TFormFormulaFit dialog(mDesktop, mLanguage, mDecimalSeparator, this);
    // Cancel, or a close without a total formula, changes nothing.
    if (dialog.exec() != QDialog::Accepted || !dialog.ChosenFormula())
        return;
    // The formula and the optional measured r are written into copies, which are committed only
    // after FormulaInputProblem reports no problem.
    TExpressionObject model = RainModel;
    WriteTotalFormula(*dialog.ChosenFormula(), model);
    if (const std::optional<double> measured = dialog.ChosenPeakRatio())
        model.Storm_Percent = *measured;
    TDesignStormSettings settings = DesignStorm;
    // The fitted total formula takes the place of a formula table, which would otherwise win.
    settings.formula.reset();
    settings.zone.clear();
    if (settings.qForm)
        settings.aq = model.a1 * QFactor;
    if (const auto problem = FormulaInputProblem(model, settings)) {
        mDesktop.error(this, QString::fromStdString(MessageText(problem->message, mLanguage)), tr("错误"));
        return;
    }
    RainModel = model;
    DesignStorm = settings;
    RainModelFileName.clear();
    RefreshRainModel();
}

void TFormHyetra::Menu_ExitClick() { close(); }

void TFormHyetra::closeEvent(QCloseEvent *event)
{
    // The update request runs in a local event loop that still delivers the close.
    if (mUpdateCheck && mUpdateCheck->isRunning()) {
        // Ignoring the close lets the update request finish; the window is disabled meanwhile
        // (TWindowUpdateUi::setBusy).
        event->ignore();
        return;
    }
    bool mayClose = false;
    // A Save chosen in the question can throw; Guard shows it and leaves mayClose false, so the
    // window stays open.
    Guard([this, &mayClose] { mayClose = MaybeSaveChanges(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    try {
        // A maximized window stores its normal size, so the next start opens at that size rather
        // than full screen.
        SaveWindowState(OptionsFileName, {isMaximized() ? normalGeometry().size() : size(), RainModelFileName});
    } catch (const std::exception &) {
        // The size and the last model are a convenience; closing goes on.
    }
    QMainWindow::closeEvent(event);
}

// ---- Unsaved changes, the title, recent files --------------------------------------------

std::string TFormHyetra::modelFileText() const { return RainModelFileText(RainModel, mDecimalSeparator, DesignStorm); }

void TFormHyetra::markModelSaved()
{
    // The saved state is a snapshot of the file text, taken with the same separator and settings
    // that a save would use.
    mSavedModelText = modelFileText();
    updateTitle();
}

// The whole file text is compared, so a change undone by hand counts as unmodified, and any field
// the file writes counts as a change.
bool TFormHyetra::IsModelModified() const { return modelFileText() != mSavedModelText; }

void TFormHyetra::updateTitle()
{
    // A build without the maker's address leaves it out rather than show a placeholder.
    const QString program = QString::fromUtf8(maker::WebUrl).isEmpty()
                                ? tr("Hyetra Ver%1").arg(ProgramVersion)
                                : tr("Hyetra Ver%1（%2）").arg(ProgramVersion, maker::WebUrl);
    // "[*]" is where Qt shows the mark of unsaved changes.
    setWindowTitle(RainModelFileName.isEmpty() ? program + "[*]"
                                               : QFileInfo(RainModelFileName).fileName() + "[*] - " + program);
    // Qt shows the mark only where the title holds "[*]", which both title forms include.
    setWindowModified(IsModelModified());
}

bool TFormHyetra::MaybeSaveChanges()
{
    if (!IsModelModified())
        return true;
    const QString name = RainModelFileName.isEmpty() ? tr("新建的雨型") : QFileInfo(RainModelFileName).fileName();
    switch (mDesktop.askToSave(this, tr("%1 有未保存的修改。\r\n要保存吗？").arg(name), tr("保存雨型"))) {
    // With no file name, this opens the save dialog; cancelling it returns false, which abandons
    // the close or open that asked.
    case TSaveChoice::Save: return SaveRainModelToFile(RainModelFileName);
    case TSaveChoice::Discard: return true;
    case TSaveChoice::Cancel: return false;
    }
    return false;
}

void TFormHyetra::showRecentModels()
{
    Menu_Recent->clear();
    for (int k = 0; k < RecentModels.size(); ++k) {
        const QString &path = RecentModels[k];
        // "&1", "&2" and so on give each entry its number as a keyboard accelerator.
        QAction *item = Menu_Recent->addAction(QStringLiteral("&%1 %2").arg(k + 1).arg(QFileInfo(path).fileName()));
        item->setObjectName(QStringLiteral("Menu_Recent%1").arg(k + 1));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setStatusTip(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this, [this, path] {
            Guard([this, path] {
                // Unsaved changes are offered for saving before the file is checked, so cancelling
                // leaves both the model and the list unchanged.
                if (!MaybeSaveChanges())
                    return;
                if (!QFileInfo(path).isFile()) {
                    // A list entry that leads nowhere goes from the list.
                    RecentModels = ForgetRecentModel(OptionsFileName, path);
                    showRecentModels();
                    mDesktop.error(this, tr("%1 已不存在，已从最近打开的雨型中移除。").arg(QDir::toNativeSeparators(path)),
                                   tr("错误"));
                    return;
                }
                OpenRainModel(path);
            });
        });
    }
    Menu_Recent->setEnabled(!RecentModels.isEmpty());
}

void TFormHyetra::rememberRecentModel(const QString &path)
{
    try {
        // Paths are stored in absolute form, so the same file opened by different relative names
        // takes one entry.
        RecentModels = RememberRecentModel(OptionsFileName, QFileInfo(path).absoluteFilePath());
    } catch (const std::exception &) {
        // The list is a convenience; the file was opened or saved all the same.
        RecentModels.removeAll(QFileInfo(path).absoluteFilePath());
        RecentModels.prepend(QFileInfo(path).absoluteFilePath());
    }
    showRecentModels();
}

// ---- Edited cells ------------------------------------------------------------------------

void TFormHyetra::keepShownEdits()
{
    // Edits are stored under mTableStorm, which is −1 for the one-minute hyetograph, and replace
    // any edits stored earlier under that key.
    if (!GridModel->edits().isEmpty())
        mStormEdits.insert(mTableStorm, GridModel->edits());
}

void TFormHyetra::updateEditNote()
{
    qsizetype count = GridModel->edits().size();
    // The table's own edits are counted once. A stored entry under the shown storm is skipped,
    // because after keepShownEdits it holds the same cells.
    for (auto edits = mStormEdits.cbegin(); edits != mStormEdits.cend(); ++edits)
        if (edits.key() != mTableStorm)
            count += edits.value().size();
    if (count == 0) {
        LabelEditNote->clear();
        LabelEditNote->setToolTip({});
        return;
    }
    // What copies the table carries its edits; what is computed from the formula does not.
    const bool bookCarries = !NeedsDesignStormBook(RainModel, DesignStorm);
    LabelEditNote->setText(
        (bookCarries ? tr("已手工修改 %1 个单元格（黄色）：复制、EXCEL、WORD数据和计算书带有修改；图表、图片、标签、"
                          "重现期组、SWMM和时间序列为计算值。")
                     : tr("已手工修改 %1 个单元格（黄色）：复制、EXCEL和WORD数据带有修改；计算书、图表、图片、标签、"
                          "重现期组、SWMM和时间序列为计算值。"))
            .arg(count));
    // The whole note stays readable where a narrow window cuts it.
    LabelEditNote->setToolTip(LabelEditNote->text());
}

// ---- File dialogs -------------------------------------------------------------------------

TFileDialogResult TFormHyetra::askFileName(TFileDialogSetup setup, const char *folderKind, bool save)
{
    const std::string options = OptionsFileName.toStdString();
    // The dialog opens in the folder last used for this kind of file.
    setup.folder = Utf8(LoadLastFolder(options, folderKind));
    const TFileDialogResult chosen = save ? mDesktop.saveFile(this, setup) : mDesktop.openFile(this, setup);
    // A cancelled or blank answer leaves the remembered folder as it was.
    if (!chosen.path.trimmed().isEmpty()) {
        try {
            SaveLastFolder(options, folderKind, QFileInfo(chosen.path).absolutePath().toStdString());
        } catch (const std::exception &) {
            // Remembering the folder is a convenience; the command itself goes on.
        }
    }
    return chosen;
}

QString TFormHyetra::confirmedSavePath(const QString &chosen, const QString &extension)
{
    // A blank answer means the dialog was cancelled, and the empty result tells the caller to
    // stop.
    if (chosen.trimmed().isEmpty())
        return {};
    const QString path = WithExtension(chosen, extension);
    // The dialog asked about the name as typed; a file under the final name was not asked about.
    const QFileInfo existing(path);
    // The question is asked only when the extension changed the name and a file or link already
    // has the final name. A name chosen with the extension already on was confirmed by the dialog
    // itself.
    if (path != chosen && (existing.exists() || existing.isSymLink()) &&
        !mDesktop.question(this, tr("%1 已存在。\r\n要替换它吗？").arg(existing.fileName()), tr("确认另存为"), true))
        return {};
    return path;
}

// ---- Rain model files ------------------------------------------------------------------

namespace {

// The overwrite question is asked by the dialog only when saving.
TFileDialogSetup RainModelDialog(const QString &title, bool save)
{
    TFileDialogSetup setup;
    setup.title = title;
    setup.filters = {{QCoreApplication::translate("hyetra::TFormHyetra", "文本文件(*.txt)"), "*.txt"},
                     {QCoreApplication::translate("hyetra::TFormHyetra", "所有文件(*.*)"), "*.*"}};
    setup.askBeforeOverwrite = save;
    return setup;
}

} // namespace

bool TFormHyetra::SaveRainModelToFile(const QString &FileName)
{
    // A known name is written straight away. A failed write throws before markModelSaved, so the
    // model still counts as modified.
    if (!FileName.trimmed().isEmpty()) {
        SaveRainModelFile(FileName.toStdString(), RainModel, mDecimalSeparator, DesignStorm);
        markModelSaved();
        rememberRecentModel(FileName);
        return true;
    }
    const TFileDialogResult chosen = askFileName(RainModelDialog(tr("保存曲线"), true), RainModelFolder, true);
    const QString path = confirmedSavePath(chosen.path, ".txt");
    if (path.isEmpty())
        return false;
    SaveRainModelFile(path.toStdString(), RainModel, mDecimalSeparator, DesignStorm);
    // Only a name that took the file is kept for 保存雨型.
    RainModelFileName = path;
    markModelSaved();
    rememberRecentModel(path);
    return true;
}

void TFormHyetra::Menu_Save1Click() { SaveRainModelToFile(RainModelFileName); }

void TFormHyetra::Menu_SaveAs1Click() { SaveRainModelToFile(QString()); }

void TFormHyetra::Menu_Open1Click()
{
    // Unsaved changes come first; cancelling that question leaves the open dialog unshown.
    if (!MaybeSaveChanges())
        return;
    const TFileDialogResult chosen = askFileName(RainModelDialog(tr("打开雨型"), false), RainModelFolder, false);
    if (chosen.path.isEmpty())
        return;
    OpenRainModel(chosen.path);
}

void TFormHyetra::OpenRainModel(const QString &path)
{
    try {
        // Only a file that is not a rain model is reported here. Other errors go on to the
        // caller's Guard and leave RainModelFileName and the saved text as they were.
        OpenRainModelFile(path.toStdString(), RainModel, mDecimalSeparator, &DesignStorm);
    } catch (const NotARainModelFileError &e) {
        mDesktop.error(this, messageOf(e), tr("错误"));
        return;
    }
    RainModelFileName = path;
    // The opened file's text becomes the saved state before the recompute, so a freshly opened
    // model counts as unmodified.
    markModelSaved();
    rememberRecentModel(path);
    RefreshRainModel();
}

// ---- Options ------------------------------------------------------------------------------

void TFormHyetra::Menu_OptionsClick()
{
    const TOptions before = Options;
    bool accepted = false;
    {
        // The dialog is closed and destroyed in this scope before the options file is written
        // below.
        TFormOptions dialog(Options, [this] { ApplyOptionsToWindow(); }, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    const std::string file = OptionsFileName.toStdString();
    if (accepted) {
        SaveOptions(file, Options);
    } else if (!(Options == before)) {
        // Cancel: the switches already reached the file while the dialog was open.
        Options = before;
        SaveOptions(file, Options);
    }
    // The options are read back from the file, so the window runs on what was stored.
    // RefreshRainModel then recomputes with them, which drops hand edits.
    LoadOptions(file, Options);
    RefreshRainModel();
}

// ---- Exports ------------------------------------------------------------------------------

QString TFormHyetra::setFileName(const char *pattern, const char *extension) const
{
    const char sep = mDecimalSeparator;
    // The name lists every return period of the model's set, not only the storm shown.
    return tr(pattern).arg(Utf8(ReturnPeriodsText(ReturnPeriodsOf(RainModel, DesignStorm), sep)),
                           Utf8(FormatGeneral(RainModel.Storm_Time, sep)),
                           Utf8(FormatGeneral(RainModel.Storm_Percent, sep))) +
           extension;
}

QString TFormHyetra::defaultName(const char *pattern, const char *extension, bool upperCase) const
{
    const char sep = mDecimalSeparator;
    // The data and the picture are those of the storm shown.
    const TExpressionObject shown = ShownModel();
    // The arguments fill %1 with P, %2 and %4 with the letters T and R in upper or lower case, and
    // %3 and %5 with the storm time and peak ratio.
    return tr(pattern)
               .arg(Utf8(FormatGeneral(shown.Storm_RepeatYear, sep)),
                    upperCase ? "T" : "t", Utf8(FormatGeneral(shown.Storm_Time, sep)),
                    upperCase ? "R" : "r", Utf8(FormatGeneral(shown.Storm_Percent, sep))) +
           extension;
}

namespace {

TFileDialogSetup DataDialog(const QString &fileName, int selected)
{
    TFileDialogSetup setup;
    setup.title = QCoreApplication::translate("hyetra::TFormHyetra", "保存曲线数据");
    setup.filters = {{QCoreApplication::translate("hyetra::TFormHyetra", "Excel文件"), "*.csv"},
                     {QCoreApplication::translate("hyetra::TFormHyetra", "Word文件"), "*.docx"}};
    // The filter index is 1-based: 1 picks the CSV filter and 2 the .docx filter.
    setup.selectedFilter = selected;
    setup.fileName = fileName;
    setup.askBeforeOverwrite = true;
    return setup;
}

} // namespace

void TFormHyetra::MenuSaveDataToExcelClick()
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoDataMessage), tr("提示"));
        return;
    }
    const TFileDialogResult chosen = askFileName(
        DataDialog(defaultName(QT_TR_NOOP("芝加哥雨型计算数据P=%1年 %2=%3分 %4=%5"), ".csv", false), 1), DataFolder, true);
    const QString path = confirmedSavePath(chosen.path, ".csv");
    if (path.isEmpty())
        return;
    // The CSV comes from the table model, so hand-edited cells are written as edited, in the
    // encoding the options choose.
    WriteFileWhole(path.toStdString(), EncodedCsv(TableCsvText(*GridModel), Options.CsvEncoding));
    openForUser(path);
}

std::vector<TDesignStorm> TFormHyetra::StormsForExport() const
{
    // The one-minute hyetograph is shown without a storm set; the exports make one of it.
    if (!Storms.empty())
        return Storms;
    return ComputeStormSet(RainModel, DesignStorm, Options.Precision, Options.CalcByShow);
}

void TFormHyetra::SaveModelFile(TModelFile kind)
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoDataMessage), tr("提示"));
        return;
    }
    struct TModelFileKind {
        const char *title;
        const char *filterCaption;
        const char *mask;
        const char *extension;
    };
    static const TModelFileKind kinds[] = {
        {QT_TR_NOOP("保存重现期组数据"), QT_TR_NOOP("Excel文件"), "*.csv", ".csv"},
        {QT_TR_NOOP("导出SWMM模型文件"), QT_TR_NOOP("SWMM 5模型文件"), "*.inp", ".inp"},
        // Not .txt, the rain models' own extension.
        {QT_TR_NOOP("导出时间序列"), QT_TR_NOOP("制表符分隔文本"), "*.tsv", ".tsv"},
    };
    // The table is indexed by the enum's value, so the kinds must follow TModelFile's order.
    const TModelFileKind &file = kinds[static_cast<int>(kind)];
    // The storms and bytes are computed before the file dialog opens, so a computation error
    // appears before any name is asked for.
    const std::vector<TDesignStorm> storms = StormsForExport();
    std::string bytes;
    switch (kind) {
    case TModelFile::SetCsv: bytes = EncodedCsv(StormSetCsvText(storms, textOptions()), Options.CsvEncoding); break;
    case TModelFile::Swmm:
        bytes = SwmmInputText(storms, DesignStorm, TSwmmRainFormat::Intensity, Options.StormStart);
        break;
    case TModelFile::Series: bytes = StormSeriesText(storms); break;
    }
    TFileDialogSetup setup;
    setup.title = tr(file.title);
    setup.filters = {{tr(file.filterCaption), file.mask}};
    setup.fileName = setFileName(StormSetNamePattern, file.extension);
    setup.askBeforeOverwrite = true;
    const QString path = confirmedSavePath(askFileName(setup, DataFolder, true).path, file.extension);
    if (path.isEmpty())
        return;
    WriteFileWhole(path.toStdString(), bytes);
    if (kind == TModelFile::SetCsv)
        openForUser(path);
}

void TFormHyetra::SaveRainFile(TRainFileCommand kind)
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoDataMessage), tr("提示"));
        return;
    }
    struct TRainFileKind {
        const char *title;
        const char *filterCaption;
    };
    // In the order of TRainFileCommand.
    static const TRainFileKind kinds[] = {
        {QT_TR_NOOP("导出InfoWorks ICM降雨文件"), QT_TR_NOOP("InfoWorks ICM降雨事件")},
        {QT_TR_NOOP("导出MIKE降雨时间序列"), QT_TR_NOOP("DHI ASCII时间序列")},
        {QT_TR_NOOP("导出MIKE降雨时间序列"), QT_TR_NOOP("DHI ASCII时间序列")},
        {QT_TR_NOOP("导出SWMM降雨文件"), QT_TR_NOOP("SWMM降雨文件")},
        {QT_TR_NOOP("导出SWMM时间序列文件"), QT_TR_NOOP("SWMM时间序列文件")},
        {QT_TR_NOOP("导出SWMM模型文件(外部降雨文件)"), QT_TR_NOOP("SWMM 5模型文件")},
    };
    // The index into kinds is the enum's value, as the table's order comment requires.
    const TRainFileKind &file = kinds[static_cast<int>(kind)];
    const char *const extension = RainFileExtension(kind);
    const std::vector<TDesignStorm> storms = StormsForExport();
    TFileDialogSetup setup;
    setup.title = tr(file.title);
    setup.filters = {{tr(file.filterCaption), QStringLiteral("*") + extension}};
    setup.fileName = setFileName(StormSetNamePattern, extension);
    setup.askBeforeOverwrite = true;
    const QString path = confirmedSavePath(askFileName(setup, DataFolder, true).path, extension);
    if (path.isEmpty())
        return;
    // One command can produce several files; every path and its bytes are known before anything is
    // written.
    const std::vector<TRainFileSave> saves = RainFileSaves(kind, path.toStdString(), storms, DesignStorm,
                                                           Options.StormStart.value_or(DefaultStormStart()));
    // The files beside the chosen one (a set's series files, a project's rain file) were not
    // shown in the dialog.
    QStringList existing;
    for (const TRainFileSave &save : saves) {
        const QFileInfo info(QString::fromStdString(save.path));
        // The chosen file was confirmed already; only the other existing files are listed, and one
        // question covers all of them.
        if (save.path != path.toStdString() && (info.exists() || info.isSymLink()))
            existing << info.fileName();
    }
    if (!existing.isEmpty() &&
        !mDesktop.question(this, tr("%1 已存在。\r\n要替换它吗？").arg(existing.join(QStringLiteral("、"))),
                           tr("确认另存为"), true))
        return;
    std::vector<TFileWrite> writes;
    for (const TRainFileSave &save : saves)
        writes.push_back({save.path, save.bytes});
    // All files are written only after the confirmation.
    WriteFilesWhole(writes);
}

void TFormHyetra::MenuSaveDataToWordClick()
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoDataMessage), tr("提示"));
        return;
    }
    const TFileDialogResult chosen =
        askFileName(DataDialog(Utf8(WordDataDefaultName(ShownModel(), mDecimalSeparator, mLanguage)), 2), DataFolder, true);
    const QString path = confirmedSavePath(chosen.path, ".docx");
    if (path.isEmpty())
        return;
    // The document is built from the table model, so hand edits are included.
    SaveRainDataDocx(*GridModel, path.toStdString());
    openForUser(path);
}

void TFormHyetra::Menu_SavePicClick(int Tag)
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoChartMessage), tr("提示"));
        return;
    }
    static const char *const extensions[] = {".bmp", ".jpg", ".png"};
    TFileDialogSetup setup;
    setup.title = tr("保存曲线图片");
    setup.filters = {{tr("位图文件"), "*.bmp"}, {tr("JPG文件"), "*.jpg"}, {tr("PNG文件"), "*.png"}};
    setup.selectedFilter = Tag;
    setup.fileName = defaultName(QT_TR_NOOP("芝加哥雨型P=%1年 %2=%3分 %4=%5"), extensions[Tag - 1], false);
    setup.askBeforeOverwrite = true;
    const TFileDialogResult chosen = askFileName(setup, PictureFolder, true);
    if (chosen.path.trimmed().isEmpty())
        return;
    // The extension follows the filter picked in the dialog, not the menu item's tag. For example,
    // a BMP item with the PNG filter picked saves as ".png"; the index is clamped to 1–3.
    const int type = qBound(1, chosen.selectedFilter, 3);
    const QString path = confirmedSavePath(chosen.path, extensions[type - 1]);
    if (path.isEmpty())
        return;
    // The saved file is opened only when WriteChartPicture reports success.
    if (SaveChartPicture(path))
        openForUser(path);
}

bool TFormHyetra::SaveChartPicture(const QString &FileName)
{
    return WriteChartPicture(Chart1->grabPicture(), FileName.toStdString());
}

QSize TFormHyetra::calcBookPictureSize() const { return CalcBookPictureSize(logicalDpiX()); }

void TFormHyetra::Button_OutputResultClick()
{
    // A failed computation leaves no storm to report; the book would mix new inputs with old totals.
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoDataMessage), tr("提示"));
        return;
    }
    // The same book as hyetra-cli --book in the window's language: its template, its texts, and
    // the design-storm book wherever the command line writes one (a q-form model included).
    TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes(mLanguage));
    // The chart picture is grabbed from the chart as shown now, before the user is asked for a
    // file name.
    const TBookPicture chart = CalcBookChart(*Chart1, calcBookPictureSize());
    // A model that needs the design-storm book gets one built from the storm set; any other gets
    // the plain book built from the table, which includes hand edits.
    if (NeedsDesignStormBook(RainModel, DesignStorm))
        BuildDesignStormBook(book, RainModel, DesignStorm, StormsForExport(), textOptions(), chart);
    else
        BuildCalcBook(book, RainModel, textOptions(), chart, *GridModel);
    // The intensity table is appended only after the intensity table dialog has chosen to put it
    // in the book, using that dialog's periods, durations and axis choice.
    if (IntensityTableInBook) {
        const std::vector<TIntensityTableRow> rows = IntensityTableRows(
            ModelFormulaIntensity(RainModel, DesignStorm), IntensityTableInBook->returnPeriods, IntensityTableInBook->durations);
        TIntensityDurationChart curves;
        curves.setRows(rows, textOptions());
        curves.setLogLog(IntensityTableInBook->logLog);
        AppendIntensityTable(book, rows, textOptions(), IntensityDurationBookPicture(curves));
    }

    TFileDialogSetup setup;
    setup.title = tr("保存计算书");
    setup.filters = {{tr("Word文件"), "*.docx"}};
    // A set's book is named after the set, one storm's as it always was.
    setup.fileName = ReturnPeriodsOf(RainModel, DesignStorm).size() > 1
                         ? setFileName(StormSetBookNamePattern, ".docx")
                         : Utf8(CalcBookDefaultName(RainModel, mDecimalSeparator, mLanguage));
    setup.askBeforeOverwrite = true;
    const TFileDialogResult chosen = askFileName(setup, CalcBookFolder, true);
    const QString path = confirmedSavePath(chosen.path, ".docx");
    if (path.isEmpty())
        return;
    book.SaveAs(path.toStdString());
    openForUser(path);
}

void TFormHyetra::IntensityTableClick()
{
    // The dialog calls this back while it is open. Writing and opening run inside Guard, so a
    // failed write is shown without closing the dialog.
    const auto saveCsv = [this](const std::string &csv) {
        TFileDialogSetup setup;
        setup.title = tr("导出暴雨强度查算表");
        setup.filters = {{tr("Excel文件"), "*.csv"}};
        setup.fileName = tr("暴雨强度查算表.csv");
        setup.askBeforeOverwrite = true;
        const QString path = confirmedSavePath(askFileName(setup, DataFolder, true).path, ".csv");
        if (path.isEmpty())
            return;
        Guard([&] {
            WriteFileWhole(path.toStdString(), EncodedCsv(csv, Options.CsvEncoding));
            openForUser(path);
        });
    };
    TFormIntensityTable form(ModelFormulaIntensity(RainModel, DesignStorm), ReturnPeriodsOf(RainModel, DesignStorm), textOptions(),
                             mDesktop, saveCsv, IntensityTableInBook, this);
    // The book choice is read back however the dialog closes, and the next calculation book uses
    // it.
    form.exec();
    IntensityTableInBook = form.bookChoice();
}

void TFormHyetra::openForUser(const QString &pathOrUrl)
{
    // When no program opens the file, a message names it; a URL is shown as it is, and a path with
    // native separators.
    if (!mDesktop.openWithAssociatedProgram(pathOrUrl))
        mDesktop.information(this,
                             tr("没有可以打开 %1 的程序。\r\n请安装一个能打开这类文件的程序，或自行打开它。")
                                 .arg(pathOrUrl.contains("://") ? pathOrUrl : QDir::toNativeSeparators(pathOrUrl)),
                             tr("提示"));
}

// ---- Copy ---------------------------------------------------------------------------------

void TFormHyetra::CopyTableRows(bool allRows)
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoDataMessage), tr("提示"));
        return;
    }
    // An empty row list means every row; otherwise only the selected rows are copied, with any
    // hand edits.
    QApplication::clipboard()->setText(GridModel->tabSeparatedText(allRows ? QList<int>{} : GridData->selectedRows()));
}

void TFormHyetra::CopyChartPicture()
{
    if (!hasPoints()) {
        mDesktop.information(this, tr(NoChartMessage), tr("提示"));
        return;
    }
    // The picture is the chart as shown, including its current series switches.
    QApplication::clipboard()->setImage(Chart1->grabPicture());
}

// ---- Help ---------------------------------------------------------------------------------

void TFormHyetra::Menu_help1Click()
{
    // A help document found for the window's language is opened; otherwise the message shows the
    // pattern it looked for under AppFolder.
    if (const auto document = FindHelpDocument(AppFolder, mLanguage)) {
        openForUser(*document);
        return;
    }
    const char *pattern = mLanguage == TLanguage::English ? EnglishHelpDocumentPattern : HelpDocumentPattern;
    mDesktop.information(this,
                         tr("找不到帮助文档 %1。").arg(QDir::toNativeSeparators(AppFolder + QString::fromUtf8(pattern))),
                         tr("提示"));
}

void TFormHyetra::Menu_UpdateClick()
{
    // A build without the update service's address has nothing to ask.
    if (QString::fromUtf8(maker::UpdateBaseUrl).trimmed().isEmpty()) {
        mDesktop.information(this, tr("这个版本没有配置检查更新的地址。"), tr("提示"));
        return;
    }
    // Made at the first check: its network access is not part of the window's start.
    if (!mUpdateCheck) {
        // The adapter is made before the check that holds a reference to it, and both live as long
        // as the window, so later clicks reuse them.
        mUpdateUi = std::make_unique<TWindowUpdateUi>(*this, mDesktop);
        mUpdateCheck = std::make_unique<UpdateCheck>(*mUpdateUi, UpdateClientSettings{}, mDecimalSeparator);
    }
    mUpdateCheck->run();
}

void TFormHyetra::Menu_AboutClick()
{
    ShowAboutBox(ProgramVersion, [this](const QUrl &url) { openForUser(url.toString()); });
}

void TFormHyetra::Menu_AddQQClick() { openForUser(QQGroupJoinUrl().toString()); }

// ---- Chart and table links ----------------------------------------------------------------

void TFormHyetra::Chart1MouseMove(int hoveredIndex)
{
    // A hover outside the table's rows, such as −1 when the pointer leaves the chart, clears the
    // highlight.
    if (hoveredIndex < 0 || hoveredIndex >= GridModel->rowCount()) {
        GridData->setHighlightedRow(-1);
        return;
    }
    const QModelIndex index = GridModel->index(hoveredIndex, 0);
    GridData->scrollTo(index, QAbstractItemView::PositionAtTop);
    // Moving the current row runs GridDataClick, which clears any highlight on another row. The
    // highlight is therefore set after that, so it survives.
    GridData->setCurrentIndex(index);
    HighlightDataRow();
}

void TFormHyetra::HighlightDataRow() { GridData->setHighlightedRow(GridData->currentIndex().row()); }

void TFormHyetra::Series_Overall_RainfallClick(int ValueIndex)
{
    if (ValueIndex < 0 || ValueIndex >= GridModel->rowCount())
        return;
    // The current row changes; the current column stays.
    const int column = qMax(GridData->currentIndex().column(), 0);
    GridData->setCurrentIndex(GridModel->index(ValueIndex, column));
}

void TFormHyetra::GridDataClick()
{
    const QModelIndex current = GridData->currentIndex();
    // With no current cell, there is no point to mark.
    if (!current.isValid())
        return;
    // The frame belongs to the hovered point; a row marked by a click is another point.
    if (GridData->highlightedRow() != current.row())
        GridData->setHighlightedRow(-1);
    // Row k is point k, whatever its time.
    Chart1->markPoint(current.row());
}

} // namespace hyetra
