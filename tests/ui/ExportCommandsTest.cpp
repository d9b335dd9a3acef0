// The exports driven through the window: CSV, pictures, the Word table and the calculation
// book, and the command-line tool's files compared with the window's.
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cstring>
#include <map>

#include <zip.h>

#include "core/CsvEncoding.h"
#include "core/DesignStorm.h"
#include "core/Hyetograph.h"
#include "core/IntensityTable.h"
#include "core/StormSetTexts.h"
#include "export/ChartPicture.h"
#include "export/StormSeries.h"
#include "export/SwmmInput.h"
#include "update/HelpLinks.h"
#include "chart/ChartPublishing.h"
#include "tests/support/ChineseCharacters.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "chart/IntensityDurationChart.h"
#include "ui/RainTableModel.h"
#include "ui/UnitIntensityTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <qcustomplot.h>

using namespace hyetra;
using namespace hyetra::testing;

namespace {

void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

// word/document.xml of a saved .docx, or empty when it is not one.
QString DocumentXml(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray xml;
    if (zip_file_t *file = zip_fopen(archive, "word/document.xml", 0)) {
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
            xml.append(buffer, static_cast<qsizetype>(got));
        zip_fclose(file);
    }
    zip_close(archive);
    return QString::fromUtf8(xml);
}

// A window whose computation produced no point.
void MakeEmpty(TFormHyetra &w)
{
    w.RainModel.Storm_Time = -5;
    w.RefreshRainModel();
}

int TableRows(const QString &xml) { return static_cast<int>(xml.count(QRegularExpression("<w:tr[ >]"))); }

} // namespace

TEST_F(WindowTest, CsvExportWritesTheTableAsShown)
{
    TFormHyetra &w = Window();
    w.GridModel->setData(w.GridModel->index(2, 1), "typed 1,5", Qt::EditRole);
    // The dialog is answered with a .doc name and filter 2, the Word filter, yet the file expected
    // is data.csv. This command writes CSV under a .csv name whatever filter or extension the
    // answer brings.
    desktop.fileAnswers = {{Path("data.doc"), 2}};
    Trigger(w, "MenuSaveDataToExcel");

    ASSERT_EQ(desktop.fileDialogs.size(), 1);
    const TFileDialogSetup &setup = desktop.fileDialogs[0];
    EXPECT_EQ(setup.title, "保存曲线数据");
    EXPECT_EQ(setup.fileName, "芝加哥雨型计算数据P=2年 t=120分 r=0.4.csv");
    // Filters are numbered from 1: 1 is the Excel filter offered first, 2 the Word filter.
    EXPECT_EQ(setup.selectedFilter, 1);
    EXPECT_EQ(setup.filters[0].caption, "Excel文件");
    EXPECT_EQ(setup.filters[1].caption, "Word文件");
    EXPECT_TRUE(setup.askBeforeOverwrite);

    const QByteArray csv = ReadFile(Path("data.csv"));
    EXPECT_FALSE(QFile::exists(Path("data.doc")));
    // Split on '\n' only, so every line keeps its '\r' and the CRLF endings are checked too.
    const QList<QByteArray> lines = csv.split('\n');
    // 122 = 1 header line + 121 points, because a 120-minute storm at a 1-minute step has rows 00
    // to 120. The last line is ended as well.
    EXPECT_EQ(csv.count("\r\n"), 122);
    EXPECT_TRUE(csv.endsWith("\r\n"));
    EXPECT_EQ(lines[0], QString("时间(min),降雨强度(mm/min),降雨总量(mm)\r").toUtf8());
    // Times are zero-padded to two digits.
    EXPECT_TRUE(lines[1].startsWith("00,"));
    EXPECT_EQ(lines[3], "02,typed 1,5," + w.GridModel->cellText(2, 2).toUtf8() + "\r");
    // After a successful write, the file is handed to the desktop to open.
    EXPECT_EQ(desktop.opened, QStringList{Path("data.csv")});
}

// Both CSV exports in each encoding, read back: the default bytes after the mark, or decoded.
TEST_F(WindowTest, CsvExportsTakeTheChosenEncoding)
{
    TFormHyetra &w = Window();
    // Two return periods, so the storm-set CSV has a whole set to write.
    w.DesignStorm.returnPeriods = {2, 10};
    w.RefreshRainModel();
    const struct {
        TCsvEncoding encoding;
        const char *mark;
        bool gb18030;
    } cases[] = {
        {TCsvEncoding::Utf8, "", false},
        {TCsvEncoding::Utf8WithBom, "\xEF\xBB\xBF", false},
        {TCsvEncoding::Gb18030, "", true},
    };
    // Reference bytes for each action, filled by the Utf8 case. That case comes first in cases, so
    // the map is filled before the other encodings are compared with it.
    std::map<std::string, QByteArray> plain;
    for (const auto &c : cases) {
        w.Options.CsvEncoding = c.encoding;
        for (const char *action : {"MenuSaveDataToExcel", "MenuSaveStormSetCsv"}) {
            SCOPED_TRACE(std::string(action) + " " + CsvEncodingToken(c.encoding));
            const QString path = Path(QString("%1-%2.csv").arg(action, CsvEncodingToken(c.encoding)));
            desktop.fileAnswers = {{path, 1}};
            Trigger(w, action);
            const QByteArray bytes = ReadFile(path);
            if (c.encoding == TCsvEncoding::Utf8) {
                plain[action] = bytes;
                EXPECT_TRUE(bytes.startsWith(QString("时间(min),").toUtf8()));
                continue;
            }
            // The UTF-8-with-BOM case must start with the three mark bytes. The other cases start
            // with nothing extra.
            ASSERT_TRUE(bytes.startsWith(c.mark));
            // The mark is stripped by its length. strlen of the empty mark is 0, so nothing is
            // cut.
            const QByteArray body = bytes.mid(qsizetype(std::strlen(c.mark)));
            QStringDecoder decode = c.gb18030 ? QStringDecoder("GB18030") : QStringDecoder(QStringConverter::Utf8);
            // The body is decoded, then re-encoded as UTF-8, and must equal the plain UTF-8 export
            // byte for byte.
            EXPECT_EQ(QString(decode(body)).toUtf8(), plain[action]);
            // hasError catches any byte sequence the decoder could not read.
            EXPECT_FALSE(decode.hasError());
        }
    }
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, ExportsWithoutPointsOnlySayThereIsNothing)
{
    TFormHyetra &w = Window();
    MakeEmpty(w);
    desktop.messages.clear();
    // Two data exports and one picture export. The picture's message names curves (曲线) rather than
    // data (数据).
    for (const char *action : {"MenuSaveDataToExcel", "MenuSaveDataToWord1", "PNG1"})
        Trigger(w, action);
    ASSERT_EQ(desktop.messages.size(), 3);
    EXPECT_EQ(desktop.messages[0].text, "没有数据可以保存~\r\n点击“添加”按钮，添加新曲线");
    EXPECT_EQ(desktop.messages[1].text, "没有数据可以保存~\r\n点击“添加”按钮，添加新曲线");
    EXPECT_EQ(desktop.messages[2].text, "没有曲线可以保存~\r\n点击“添加”按钮，添加新曲线");
    for (const auto &message : desktop.messages) {
        EXPECT_EQ(message.kind, "information");
        EXPECT_EQ(message.caption, "提示");
    }
    // Each export is refused before any save dialog is shown.
    EXPECT_TRUE(desktop.fileDialogs.isEmpty());
}

TEST_F(WindowTest, AFailedCsvWriteShowsThePathAndOpensNothing)
{
    TFormHyetra &w = Window();
    // A directory named data.csv, holding a subfolder, stands where the file should go, so writing
    // the file fails.
    QDir().mkpath(Path("data.csv/inside"));
    desktop.fileAnswers = {{Path("data.csv"), 1}};
    Trigger(w, "MenuSaveDataToExcel1");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].caption, "错误");
    EXPECT_TRUE(desktop.messages[0].text.contains(Path("data.csv")));
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Files|Hidden lists regular files only, so the data.csv directory is not counted. No partial
    // or temporary file may be left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(WindowTest, PictureTakesTheTypeSelectedWhenTheDialogCloses)
{
    TFormHyetra &w = Window();
    // Answers are taken in order, one per dialog, as a path and a 1-based filter number. In this
    // dialog, 1 is BMP, 2 is JPG and 3 is PNG, as the next lines trace.
    desktop.fileAnswers = {{Path("chart.jpg"), 3}, {Path("chart"), 1}};
    // JPG2 preselects filter 2, but it is answered with chart.jpg and filter 3. So a PNG is
    // written as chart.png, and the typed .jpg extension is replaced.
    Trigger(w, "JPG2");
    // BMP1 preselects filter 1 and is answered with a bare name and filter 1, which gives
    // chart.bmp.
    Trigger(w, "BMP1");
    ASSERT_EQ(desktop.fileDialogs.size(), 2);
    EXPECT_EQ(desktop.fileDialogs[0].title, "保存曲线图片");
    EXPECT_EQ(desktop.fileDialogs[0].fileName, "芝加哥雨型P=2年 t=120分 r=0.4.jpg");
    EXPECT_EQ(desktop.fileDialogs[0].selectedFilter, 2);
    EXPECT_EQ(desktop.fileDialogs[1].selectedFilter, 1);
    EXPECT_EQ(desktop.opened, QStringList({Path("chart.png"), Path("chart.bmp")}));

    const QImage png(Path("chart.png"));
    const QImage bmp(Path("chart.bmp"));
    // The picture has the chart widget's own size.
    EXPECT_EQ(png.size(), w.Chart1->size());
    // Both files are converted to one pixel format, so only the pixels are compared. PNG and BMP
    // are both lossless, so they must match exactly.
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB888), png.convertToFormat(QImage::Format_RGB888));
    EXPECT_FALSE(QFile::exists(Path("chart.jpg")));
}

TEST_F(WindowTest, WordTableAndCalculationBookAreSavedAsDocx)
{
    TFormHyetra &w = Window();
    // XML special characters are put in a cell to check that the Word table escapes them.
    w.GridModel->setData(w.GridModel->index(0, 2), "<&>\"", Qt::EditRole);
    // table.csv answered with filter 1 still yields table.docx. The bare name book gets .docx
    // added.
    desktop.fileAnswers = {{Path("table.csv"), 1}, {Path("book"), 1}};
    Trigger(w, "MenuSaveDataToWord");
    Trigger(w, "Menu_outputResult");
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages[0].text.toStdString();
    ASSERT_EQ(desktop.fileDialogs.size(), 2);
    EXPECT_EQ(desktop.fileDialogs[0].fileName, "芝加哥雨型计算数据P=2年 T=120分 R=0.4.docx");
    // In the Word table's dialog, filter 2 is preselected.
    EXPECT_EQ(desktop.fileDialogs[0].selectedFilter, 2);
    EXPECT_EQ(desktop.fileDialogs[1].fileName, "芝加哥雨型计算书P=2年 T=120分 R=0.4.docx");
    EXPECT_EQ(desktop.opened, QStringList({Path("table.docx"), Path("book.docx")}));

    const QString table = DocumentXml(Path("table.docx"));
    // Header row plus 121 point rows. TableRows counts w:tr elements only.
    EXPECT_EQ(TableRows(table), 122);
    // <, & and > are escaped. The double quote stays as it is, which is allowed in XML element
    // text.
    EXPECT_TRUE(table.contains("&lt;&amp;&gt;\""));
    const QString book = DocumentXml(Path("book.docx"));
    // These are the start-up model's parameters, and 60.6345 mm is its total for P=2, t=120.
    EXPECT_TRUE(book.contains("参数：A1=9.5981  c=0.846  b=7  n=0.656"));
    EXPECT_TRUE(book.contains("累计降雨总量：60.6345 mm"));
    EXPECT_FALSE(book.contains("【*"));
    EXPECT_EQ(TableRows(book), 122);
}

// A failed computation leaves nothing of the storm before: not in the table, the chart, the
// totals' labels, nor in any export, the book included.
TEST_F(WindowTest, AFailedComputationShowsAndExportsNoOldStorm)
{
    TFormHyetra &w = Window();
    // Two return periods give two storms, so there is earlier state for the failed computation to
    // clear.
    w.DesignStorm.returnPeriods = {2, 5};
    w.RefreshRainModel();
    ASSERT_EQ(w.Storms.size(), 2u);
    MakeEmpty(w);
    EXPECT_EQ(w.GridModel->rowCount(), 0);
    EXPECT_EQ(w.Chart1->pointCount(), 0);
    EXPECT_TRUE(w.Storms.empty());
    EXPECT_FALSE(w.PanelStormSet->isVisible());
    EXPECT_FALSE(w.Chart1->label(Label_Overall_Rainfall)->isVisible());
    EXPECT_FALSE(w.Chart1->label(Label_Average_Rainfall_Intensity)->isVisible());
    // The totals' labels hide, but Label_T stays shown.
    EXPECT_TRUE(w.Chart1->label(Label_T)->isVisible());

    desktop.messages.clear();
    desktop.fileAnswers = {{Path("empty-book.docx"), 1}, {Path("set.csv"), 1}};
    for (const char *action : {"Menu_outputResult", "MenuSaveStormSetCsv"})
        Trigger(w, action);
    ASSERT_EQ(desktop.messages.size(), 2);
    for (const auto &message : desktop.messages)
        EXPECT_EQ(message.text, "没有数据可以保存~\r\n点击“添加”按钮，添加新曲线");
    EXPECT_TRUE(desktop.fileDialogs.isEmpty());

    // Inputs that compute again show their storm and its totals.
    w.RainModel.Storm_Time = 120;
    // A positive duration again restores 121 rows and the totals' label.
    w.RefreshRainModel();
    EXPECT_EQ(w.GridModel->rowCount(), 121);
    EXPECT_TRUE(w.Chart1->label(Label_Overall_Rainfall)->isVisible());
}

namespace {

// The words of a saved .docx in reading order, one line per paragraph: what a reader sees of
// its text, whatever the markup around it.
QStringList DocumentWords(const QString &path)
{
    QStringList paragraphs;
    // An empty string from DocumentXml makes the reader end at once with an error, so a missing
    // document gives no paragraphs. A parse error stops the loop with the paragraphs read so far.
    QXmlStreamReader xml(DocumentXml(path));
    QString paragraph;
    while (!xml.atEnd()) {
        xml.readNext();
        // All w:t runs of one paragraph are joined, so text split across runs by formatting still
        // compares as one line. readElementText consumes the element up to its end tag.
        if (xml.isStartElement() && xml.qualifiedName() == u"w:t")
            paragraph += xml.readElementText();
        else if (xml.isEndElement() && xml.qualifiedName() == u"w:p") {
            // Each w:p end closes a line. Empty paragraphs are kept as empty strings, so the
            // paragraph layout is compared as well.
            paragraphs << paragraph;
            paragraph.clear();
        }
    }
    return paragraphs;
}

} // namespace

// The English window writes the book hyetra-cli --lang en --book writes: the same template,
// texts and tables, word for word, for the start-up storm and for a q-form set in blocks.
TEST_F(WindowTest, TheEnglishBookIsTheCommandLinesBook)
{
    // The language is installed before any window is built, so every window in the loop is
    // English.
    InstallInterfaceLanguage(TLanguage::English);
    struct Case {
        const char *name;
        TDesignStormSettings settings;
        QStringList arguments;
    };
    const Case cases[] = {
        {"start-up", {}, {}},
        {"q-form set",
         {.stepMin = 5, .method = TStormMethod::Block, .returnPeriods = {2, 5}, .qForm = true, .aq = 1602.88},
         {"--q-form", "--a1", "1602.88", "--P", "2,5", "--method", "block", "--step", "5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so one case's state cannot reach the next.
        window.reset();
        TFormHyetra &w = Window();
        w.DesignStorm = c.settings;
        if (c.settings.qForm)
            w.RainModel.a1 = c.settings.aq / QFactor;
        w.RefreshRainModel();
        desktop.fileAnswers = {{Path("window.docx"), 1}};
        Trigger(w, "Menu_outputResult");
        ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages[0].text.toStdString();

        QProcess cli;
        // The tool's stderr goes straight to the test's stderr, so its failures show in the test
        // log.
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start(QCoreApplication::applicationDirPath() + "/../../cli/hyetra-cli",
                  QStringList{"--lang", "en", "--book", Path("cli.docx")} + c.arguments);
        // The tool is expected beside the test binary's tree, two levels up under cli/. It gets at
        // most 30 s.
        ASSERT_TRUE(cli.waitForFinished(30000));
        ASSERT_EQ(cli.exitCode(), 0);
        const QStringList words = DocumentWords(Path("window.docx"));
        // More than 100 paragraphs, so two empty or broken books cannot pass by being equal.
        EXPECT_GT(words.size(), 100);
        // Compared as std::string so gtest prints both texts on a mismatch.
        EXPECT_EQ(words.join('\n').toStdString(), DocumentWords(Path("cli.docx")).join('\n').toStdString());
        // The test expects no Chinese character anywhere in the English book.
        EXPECT_EQ(test::FirstChineseCharacter(words.join('\n').toStdString()), "");
    }
    window.reset();
    // The window is reset first, so the English one does not survive, and the default language is
    // restored for later tests.
    InstallInterfaceLanguage(TLanguage::Chinese);
}

TEST_F(WindowTest, CommandLineFilesEqualTheWindows)
{
    // The same interface font in the window and in the tool, so the rendered text can match pixel
    // for pixel.
    UseInterfaceFont();
    TFormHyetra &w = Window();
    desktop.fileAnswers = {{Path("window.csv"), 1}};
    Trigger(w, "MenuSaveDataToExcel");
    const QImage windowPicture = w.Chart1->renderPicture(w.calcBookPictureSize());
    // Width is 146.4 mm at the logical DPI, height is 400 px. At 96 dpi: 96 × 146.4 / 25.4 ≈
    // 553.3, which becomes 553 px.
    EXPECT_EQ(windowPicture.size(), QSize(static_cast<int>(w.logicalDpiX() * 146.4 / 25.4), 400));

    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start(QCoreApplication::applicationDirPath() + "/../../cli/hyetra-cli",
              {"--csv", Path("cli.csv"), "--picture", Path("cli.png")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
    // The CSV must match byte for byte. The picture is compared by pixels only.
    EXPECT_EQ(ReadFile(Path("cli.csv")), ReadFile(Path("window.csv")));
    EXPECT_EQ(QImage(Path("cli.png")).convertToFormat(QImage::Format_RGB888),
              windowPicture.convertToFormat(QImage::Format_RGB888));
}

TEST_F(WindowTest, HelpOpensTheFirstManualBesideTheProgram)
{
    TFormHyetra &w = Window();
    Trigger(w, "Menu_help1");
    // With no manual present, nothing is opened.
    EXPECT_TRUE(desktop.opened.isEmpty());
    QDir().mkpath(Path("app/sub"));
    QFile(Path("app/sub/软件说明书.pdf")).open(QIODevice::WriteOnly);
    Trigger(w, "Menu_help1");
    // A manual in a subfolder of app is not found. Only files directly in app are searched.
    EXPECT_TRUE(desktop.opened.isEmpty());
    QFile(Path("app/软件说明书V2.PDF")).open(QIODevice::WriteOnly);
    Trigger(w, "Menu_help1");
    // A name that continues after 软件说明书 and has an upper-case .PDF extension is still taken.
    EXPECT_EQ(desktop.opened, QStringList{Path("app/软件说明书V2.PDF")});
}

TEST_F(WindowTest, GroupLinkAndAboutBoxOpenThroughTheDesktop)
{
    TFormHyetra &w = Window();
    Trigger(w, "Menu_AddQQ");
    // Exactly one address is opened, and it is a plain http link to the group page.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].startsWith("http://"));
    EXPECT_TRUE(desktop.opened[0].contains("/wpa/qunwpa?idkey="));
    EXPECT_TRUE(w.findChild<QAction *>("Menu_AddQQ")->text().startsWith("加Q群"));
    // A build that names no group offers none rather than a placeholder.
    EXPECT_EQ(w.Menu_AddQQ->isVisible(), HasUserGroup());
}

TEST_F(WindowTest, EverySaveAsksBeforeReplacingAFileUnderTheFinalName)
{
    TFormHyetra &w = Window();
    struct Case {
        const char *action;
        // Every case is answered with a bare x and filter 3. The program adds the extension and
        // checks the final name itself.
        const char *finalName; // typed "x"; the program adds the extension
    };
    const Case cases[] = {
        {"Menu_SaveAs1", "x.txt"},          {"MenuSaveDataToExcel1", "x.csv"},
        {"MenuSaveDataToWord1", "x.docx"}, {"PNG2", "x.png"},
        {"Menu_outputResult", "x.docx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        for (const bool replace : {false, true}) {
            // An existing file under the final name with known contents, so a refused replace can
            // be told from a done one.
            WriteBytes(Path(c.finalName), "old");
            desktop.messages.clear();
            desktop.opened.clear();
            // The question is answered no on the first pass and yes on the second.
            desktop.questionAnswer = replace;
            desktop.fileAnswers = {{Path("x"), 3}};
            Trigger(w, c.action);
            ASSERT_EQ(desktop.messages.size(), 1);
            EXPECT_EQ(desktop.messages[0].kind, "question");
            EXPECT_EQ(desktop.messages[0].text, QString(c.finalName) + " 已存在。\r\n要替换它吗？");
            // The question defaults to No.
            EXPECT_TRUE(desktop.messages[0].defaultNo);
            EXPECT_EQ(ReadFile(Path(c.finalName)) == "old", !replace);
            // After a replace, every export opens its file except the model save Menu_SaveAs1,
            // which opens nothing.
            EXPECT_EQ(desktop.opened.isEmpty(), !replace || QString(c.action) == "Menu_SaveAs1");
        }
        // No file under the typed bare name is ever created.
        EXPECT_FALSE(QFile::exists(Path("x")));
    }

    // A name typed with its extension was asked about by the dialog itself.
    desktop.messages.clear();
    // x.csv exists from the loop. Because it was typed with its extension, the dialog's own
    // overwrite prompt covered it, so the program asks no second question.
    desktop.fileAnswers = {{Path("x.csv"), 1}};
    Trigger(w, "MenuSaveDataToExcel1");
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, FileDialogsOpenInTheFolderLastUsedForTheirKind)
{
    QDir().mkpath(Path("models"));
    QDir().mkpath(Path("data"));
    {
        TFormHyetra &w = Window();
        // The model is saved in models and a CSV in data. The first dialog of a fresh run has no
        // remembered folder.
        desktop.fileAnswers = {{Path("models/city"), 1}, {Path("data/storm.csv"), 1}};
        Trigger(w, "Menu_SaveAs1");
        Trigger(w, "MenuSaveDataToExcel1");
        EXPECT_EQ(desktop.fileDialogs[0].folder, "");
    }
    // The next run: each kind opens where it was used; pictures were never saved.
    window.reset();
    desktop.fileDialogs.clear();
    TFormHyetra &w = Window();
    for (const char *action : {"Menu_Open1", "MenuSaveDataToWord1", "PNG2"})
        Trigger(w, action);
    ASSERT_EQ(desktop.fileDialogs.size(), 3);
    EXPECT_EQ(desktop.fileDialogs[0].folder, Path("models"));
    // The Word table export shares the CSV's folder, since both are data exports.
    EXPECT_EQ(desktop.fileDialogs[1].folder, Path("data"));
    EXPECT_EQ(desktop.fileDialogs[2].folder, "");
    // The folders are kept in a [FOLDERS] section of the options file.
    EXPECT_TRUE(QString(ReadFile(OptionsPath())).contains("[FOLDERS]"));
}

TEST_F(WindowTest, ModelFilesHoldTheWholeSetAsTheCommandLineWritesIt)
{
    TFormHyetra &w = Window();
    w.DesignStorm.stepMin = 5;
    w.DesignStorm.method = TStormMethod::Block;
    w.DesignStorm.returnPeriods = {2, 10};
    w.RefreshRainModel();
    // The expected texts come from the core functions the command line uses, so each saved file
    // must equal them exactly.
    const std::vector<TDesignStorm> storms = ComputeStormSet(w.RainModel, w.DesignStorm, 4, false);
    struct Case {
        const char *action;
        const char *name;
        std::string expected;
    };
    const Case cases[] = {
        {"MenuSaveStormSetCsv", "set.csv", StormSetCsvText(storms, {4, '.'})},
        {"MenuSaveSwmm", "set.inp", SwmmInputText(storms, w.DesignStorm, TSwmmRainFormat::Intensity)},
        {"MenuSaveSeries", "set.tsv", StormSeriesText(storms)},
    };
    for (const Case &c : cases) {
        desktop.fileAnswers = {{Path(c.name), 1}};
        Trigger(w, c.action);
        // The action is printed on failure, to tell the three cases apart.
        EXPECT_EQ(ReadFile(Path(c.name)).toStdString(), c.expected) << c.action;
    }
    // Named after the set, whichever storm is shown; the series not .txt, the models' extension.
    w.ComboBox_ReturnPeriod->setCurrentIndex(1);
    desktop.fileDialogs.clear();
    for (const char *action : {"MenuSaveStormSetCsv", "MenuSaveSwmm", "MenuSaveSeries", "Menu_outputResult"})
        Trigger(w, action);
    QStringList offered;
    for (const TFileDialogSetup &setup : desktop.fileDialogs)
        offered << setup.fileName;
    EXPECT_EQ(offered, QStringList({"芝加哥雨型P=2,10年 T=120分 r=0.4.csv", "芝加哥雨型P=2,10年 T=120分 r=0.4.inp",
                                    "芝加哥雨型P=2,10年 T=120分 r=0.4.tsv",
                                    "芝加哥雨型计算书P=2,10年 T=120分 r=0.4.docx"}));
    // Of the three files written above, only the set CSV is opened after saving.
    EXPECT_EQ(desktop.opened, QStringList{Path("set.csv")});
    EXPECT_TRUE(desktop.messages.isEmpty());

    // A step SWMM cannot keep is refused with its reason, and nothing is written.
    w.DesignStorm.stepMin = 0.1234;
    w.RefreshRainModel();
    desktop.fileAnswers = {{Path("odd.inp"), 1}};
    Trigger(w, "MenuSaveSwmm");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].caption, "错误");
    EXPECT_TRUE(desktop.messages[0].text.contains("不是整秒数"));
    EXPECT_FALSE(QFile::exists(Path("odd.inp")));
}

// The intensity-table window: its curves follow the fields, a bad field is named and changes
// nothing, its CSV is the core's table in the options' encoding, and 加入计算书 adds the table to
// the book.
TEST_F(WindowTest, IntensityTableWindowExportsItsTableAndAddsItToTheBook)
{
    TFormHyetra &w = Window();
    // Answers are used in order: the intensity table's export first, then the book.
    desktop.fileAnswers = {{Path("table"), 1}, {Path("book.docx"), 1}};
    // The callback runs when the modal dialog appears. Any other dialog is rejected so the test
    // does not hang, and the test fails.
    WhenModalShows([this](QDialog *dialog) {
        auto *form = qobject_cast<TFormIntensityTable *>(dialog);
        if (!form) {
            dialog->reject();
            FAIL() << "another dialog opened";
        }
        EXPECT_EQ(form->Edit_ReturnPeriods->text(), "2");
        EXPECT_EQ(form->Chart->curveCount(), 1);
        // At first, one curve for P=2 with 180 points.
        EXPECT_EQ(form->Chart->plot()->graph(0)->dataCount(), 180);

        form->ComboBox_Durations->setEditText("5,10,15");
        form->Edit_ReturnPeriods->setText("2, 5");
        // refresh reads the fields. It returns true and draws one curve per period.
        EXPECT_TRUE(form->refresh());
        EXPECT_EQ(form->Chart->curveCount(), 2);
        form->CheckBox_LogLog->setChecked(true);
        EXPECT_EQ(form->Chart->plot()->xAxis->scaleType(), QCPAxis::stLogarithmic);
        EXPECT_EQ(form->Chart->plot()->yAxis->scaleType(), QCPAxis::stLogarithmic);

        form->ComboBox_Durations->setEditText("1:180");
        // An invalid duration list is refused. The message names the field and the typed text, and
        // the two curves stay as they were.
        EXPECT_FALSE(form->refresh());
        EXPECT_EQ(desktop.messages.size(), 1);
        EXPECT_TRUE(!desktop.messages.isEmpty() && desktop.messages[0].text.startsWith("历时：'1:180'："));
        EXPECT_EQ(form->Chart->curveCount(), 2);
        // The fields are restored before exporting, so the exported table is the 5,10,15 one.
        form->ComboBox_Durations->setEditText("5,10,15");
        desktop.messages.clear();

        // The answer table gets .csv added.
        form->Button_Export->click();
        // The choice to add the table to the book is kept in the window after the dialog closes,
        // along with its log-log setting.
        form->CheckBox_InBook->setChecked(true);
        form->Button_Close->click();
    });
    Trigger(w, "Menu_IntensityTable");
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages[0].text.toStdString();
    const std::string expected =
        IntensityTableCsvText(IntensityTableRows(TotalFormulaIntensity(w.RainModel), {2, 5}, {5, 10, 15}), {});
    EXPECT_EQ(ReadFile(Path("table.csv")).toStdString(), expected);
    ASSERT_TRUE(w.IntensityTableInBook.has_value());
    EXPECT_TRUE(w.IntensityTableInBook->logLog);

    Trigger(w, "Menu_outputResult");
    const QString book = DocumentXml(Path("book.docx"));
    EXPECT_TRUE(book.contains("暴雨强度查算表"));
    EXPECT_TRUE(book.contains("强度–历时曲线"));
    // The storm's table (121 points and a header), the table's header and six rows.
    EXPECT_EQ(TableRows(book), 122 + 7);
}
