// Turns a Markdown edition of the manual into the PDF that is delivered beside the program. It
// adds no text of its own, so every edition comes out in its own language.
//   hyetra_manual_pdf <manual.md> <output.pdf>
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>

#include <cstdio>
#include <memory>

#include "ManualFonts.h"

namespace {

// The manual's typeface, and the families of the copies it is set in (see ManualFonts.h).
const QString BodyFace = QStringLiteral("Noto Sans CJK SC");
const QString BodyFamily = QStringLiteral("Hyetra Manual Sans");
const QString CodeFamily = QStringLiteral("Hyetra Manual Mono");

// Widest picture, in the document's 96-dpi units: the text width of A4 less 2 cm margins.
constexpr double MaxImageWidth = 600;

// Pictures that exist are scaled to the text width; references to missing ones are dropped,
// so the manual builds before every screenshot is in place.
void PrepareImages(QTextDocument &doc, const QString &baseFolder)
{
    QList<QTextFragment> images;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment());

    // From the end, so the positions of earlier fragments stay valid.
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        QTextImageFormat format = it->charFormat().toImageFormat();
        const QString path = QDir(baseFolder).absoluteFilePath(format.name());
        QTextCursor cursor(&doc);
        cursor.setPosition(it->position());
        cursor.setPosition(it->position() + it->length(), QTextCursor::KeepAnchor);
        const QImage image(path);
        if (image.isNull()) {
            std::fprintf(stderr, "manual: picture %s not found, left out\n", qPrintable(format.name()));
            cursor.removeSelectedText();
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
        const double scale = image.width() > MaxImageWidth ? MaxImageWidth / image.width() : 1.0;
        format.setWidth(image.width() * scale);
        format.setHeight(image.height() * scale);
        cursor.setCharFormat(format);
    }
}

// Tables span the text width, so long cells wrap instead of running off the page; a table that
// goes on over a page break repeats its heading row there.
void FitTables(QTextDocument &doc)
{
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setBorderCollapse(true);
        format.setHeaderRowCount(1);
        table->setFormat(format);
    }
}

// The Markdown reader sets code in the system's fixed-pitch font. It goes into the copy of that
// face, and its Chinese into the body face rather than whichever CJK face fontconfig picks.
void SetCodeFont(QTextDocument &doc)
{
    const QStringList fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    QTextCharFormat format;
    format.setFontFamilies(QStringList{CodeFamily, BodyFamily});
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontFamilies().toStringList() == fixed) {
                QTextCursor cursor(&doc);
                cursor.setPosition(it.fragment().position());
                cursor.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(format);
            }
}

// A heading, or a paragraph set wholly in bold that names what follows (**File**).
bool IsHeading(const QTextBlock &block)
{
    if (block.blockFormat().headingLevel() > 0)
        return true;
    if (block.text().isEmpty() || block.layout()->lineCount() != 1)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() < QFont::Bold)
            return false;
    return true;
}

// A heading whose text would start the next page goes there too, with any headings just above
// it. Needs the document laid out in pages.
void KeepHeadingsWithText(QTextDocument &doc)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const double pageHeight = doc.pageSize().height();
    const auto pageOf = [&](const QTextBlock &block) {
        const QTextLine firstLine = block.layout()->lineAt(0);
        const double top = layout->blockBoundingRect(block).top() + (firstLine.isValid() ? firstLine.y() : 0);
        return int(top / pageHeight);
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (!IsHeading(block) || !next.isValid() || pageOf(next) == pageOf(block))
            continue;
        QTextBlock first = block;
        while (first.previous().isValid() && IsHeading(first.previous()))
            first = first.previous();
        QTextBlockFormat format = first.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(first).setBlockFormat(format);
        // The layout follows such an edit only in part, which loses pages after it.
        doc.markContentsDirty(0, doc.characterCount());
    }
}

// Lays a copy of the document out on the writer's pages with 2 cm margins, and prints them with
// the page number in the bottom margin. The copy is laid out for the writer from the start, as
// QTextDocument::print() does; a layout made for the screen keeps the screen's text widths.
void PrintPages(const QTextDocument &source, QPdfWriter &writer)
{
    const std::unique_ptr<QTextDocument> copy(source.clone());
    QTextDocument &doc = *copy;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->setPaintDevice(&writer);
    // Frame margins are in document units, which the layout scales from 96 dpi to the device.
    const double margin = 2 / 2.54 * 96;
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setMargin(margin);
    doc.rootFrame()->setFrameFormat(frame);
    const QSizeF page(writer.width(), writer.height());
    doc.setPageSize(page);
    KeepHeadingsWithText(doc);

    QPainter painter(&writer);
    const double marginOnDevice = margin * writer.resolution() / 96;
    const QFontMetricsF numberMetrics(doc.defaultFont(), &writer);
    for (int index = 0; index < doc.pageCount(); ++index) {
        if (index > 0)
            writer.newPage();
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, index * page.height(), page.width(), page.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.save();
        painter.translate(0, -index * page.height());
        painter.setClipRect(context.clip);
        layout->draw(&painter, context);
        painter.restore();

        const QString number = QString::number(index + 1);
        painter.setFont(doc.defaultFont());
        painter.drawText(QPointF(page.width() - marginOnDevice - numberMetrics.horizontalAdvance(number),
                                 page.height() - marginOnDevice + numberMetrics.ascent() + 5 * writer.resolution() / 72.0),
                         number);
    }
}

// The manual's first top-level heading names the document, in the edition's own language.
QString DocumentTitle(const QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 1)
            return block.text();
    return QStringLiteral("Hyetra");
}

bool RegisterFaces(const QString &text)
{
    if (!QFontDatabase::families().contains(BodyFace)) {
        std::fprintf(stderr, "manual: font %s is not installed (package fonts-noto-cjk)\n", qPrintable(BodyFace));
        return false;
    }
    QFont bold(BodyFace);
    bold.setWeight(QFont::Bold);
    const struct {
        QFont font;
        QString family;
    } faces[] = {
        {QFont(BodyFace), BodyFamily},
        {bold, BodyFamily},
        {QFontDatabase::systemFont(QFontDatabase::FixedFont), CodeFamily},
    };
    for (const auto &face : faces) {
        QString error;
        if (!RegisterManualFace(face.font, face.family, text, error)) {
            std::fprintf(stderr, "manual: %s\n", qPrintable(error));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <manual.md> <output.pdf>\n", argv[0]);
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    const QString markdown = QString::fromUtf8(file.readAll());
    const QString baseFolder = QFileInfo(input).absolutePath();

    // The Markdown source holds all of the manual's text, and markup that is plain ASCII.
    if (!RegisterFaces(markdown))
        return 1;
    QTextDocument doc;
    doc.setDefaultFont(QFont(BodyFamily, 10));
    doc.setBaseUrl(QUrl::fromLocalFile(baseFolder + QLatin1Char('/')));
    doc.setMarkdown(markdown);
    PrepareImages(doc, baseFolder);
    FitTables(doc);
    SetCodeFont(doc);

    QPdfWriter writer(output);
    writer.setTitle(DocumentTitle(doc));
    writer.setCreator(QStringLiteral("Hyetra"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    PrintPages(doc, writer);

    if (!QFileInfo(output).isFile() || QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "manual: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
