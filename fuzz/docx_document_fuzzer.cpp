// A .docx from outside through the document engine: open it, fill it as the calculation book
// does (find, clear, insert text, a picture, the data table), save it and open the saved file.
// A malformed archive or part is a DocxError with a message; our own output always opens again
// with the same text.
//
// Most byte changes to a zip archive only break its checksums, so a custom mutator also edits
// one part of a readable archive and packs it again, which reaches the XML and the editing.
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/FileIO.h"
#include "export/CalcBook.h"
#include "export/DocxArchive.h"
#include "export/DocxDocument.h"
#include "export/WordExport.h"

using namespace hyetra;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size,
                                        std::size_t maxSize);

namespace {

// Cells with markup characters, line ends, a control character and broken UTF-8.
class TSmallTable : public TTableSource {
public:
    int DataRowCount() const override { return 3; }
    std::string CellText(int dataRow, int column) const override
    {
        static const char *const cells[3][3] = {
            {"00", "0.1234", "0.0000"},
            {"01", "<w:t>&amp;</w:t>", "a\r\nb\x01\"'"},
            {"02", "\xE9\x99\x8D\xE9\x9B\xA8", "\xFF\xC3("},
        };
        return cells[dataRow][column];
    }
};

// A 1 x 1 PNG picture.
const unsigned char Png[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90,
    0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8,
    0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xDC, 0xCC, 0x59, 0xE7, 0x00, 0x00, 0x00,
    0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A text as a range reports it: every line end is one "\r".
std::string AsRangeText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

// Replaces the first occurrence of `text` (clear, then insert), as the book does; the range
// then spans what was inserted, over several paragraphs when it has line ends, and replacing
// that again works the same.
void Replace(TDocxDocument &doc, const char *text, const char *by)
{
    try {
        TDocxRange range = doc.Content();
        if (!range.Find(text, true))
            return;
        FUZZ_EXPECT(range.Text() == text, range.Text());
        range.SetText("");
        range.InsertAfter(by);
        FUZZ_EXPECT(range.Text() == AsRangeText(by), range.Text());
        range.SetText(by);
        FUZZ_EXPECT(range.Text() == AsRangeText(by), range.Text());
    } catch (const DocxError &) {
    }
}

void Fill(TDocxDocument &doc)
{
    Replace(doc, CalcBookParametersPlaceholder, "参数：A1=9.5981\r\n设计重现期：P=2年<&>");
    Replace(doc, "P=", "Q=\n");

    // A range that another edit has made stale refuses to work.
    try {
        TDocxRange early = doc.Content();
        if (early.Find("e", false)) {
            TDocxRange other = doc.Content();
            if (other.Find("a", false)) {
                other.SetText("A");
                bool refused = false;
                try {
                    early.SetText("x");
                } catch (const DocxError &) {
                    refused = true;
                }
                FUZZ_EXPECT(refused, "a stale range refuses to edit");
            }
        }
    } catch (const DocxError &) {
    }

    try {
        TDocxRange chart = doc.Content();
        if (chart.Find(CalcBookChartPlaceholder, true))
            chart.InsertPicture(std::string_view(reinterpret_cast<const char *>(Png), sizeof Png));
    } catch (const DocxError &) {
    }

    const TSmallTable table;
    try {
        InsertRainDataTable(doc, table, CalcBookTablePlaceholder);
    } catch (const DocxError &) {
        // No placeholder: the table takes a found text's place, or else the whole content.
        try {
            TDocxRange range = doc.Content();
            range.Find("\xE3\x80\x90", true); // 【
            TDocxTable added = doc.AddTable(range, 2, 2);
            added.SetCellText(1, 1, "x\ry");
            added.SetShading(0, 0, 0xE0E0E0);
            added.SetPreferredWidth(1, 100);
            added.SetHeadingRows(1);
        } catch (const DocxError &) {
        }
    }

    Replace(doc, CalcBookResultsPlaceholder, "累计降雨总量：1.0000 mm\r\n平均降雨强度：0.5000 mm/min");
    try {
        doc.Content().InsertAfter("\r\nend");
    } catch (const DocxError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::optional<TDocxDocument> doc;
    try {
        doc.emplace(TDocxDocument::FromBytes(bytes));
    } catch (const DocxError &error) {
        FUZZ_EXPECT(std::strlen(error.what()) > 0, "an error says why");
        return 0;
    }
    Fill(*doc);

    static const std::string path = fuzz::ScratchDir() + "/document.docx";
    std::string saved;
    try {
        doc->SaveAs(path);
        saved = ReadFileWhole(path, MaxDocxTotalBytes);
    } catch (const std::exception &error) {
        // Our own markup always serializes; only the file system could refuse.
        fuzz::Fail(__FILE__, __LINE__, "the document saves", error.what());
    }
    try {
        const TDocxDocument reopened = TDocxDocument::FromBytes(saved);
        FUZZ_EXPECT(reopened.Text() == doc->Text(), doc->Text() + "\n  reopened as\n" +
                                                        reopened.Text());
    } catch (const DocxError &error) {
        fuzz::Fail(__FILE__, __LINE__, "a saved document opens again", error.what());
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    if (random() % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<TZipEntry> entries;
    try {
        entries = ReadZipArchive(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const DocxError &) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    if (entries.empty())
        return LLVMFuzzerMutate(data, size, maxSize);

    // Mostly the main document part, where the text and the editing are.
    std::size_t pick = random() % entries.size();
    if (random() % 2 == 0)
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == "word/document.xml")
                pick = i;
    std::string &part = entries[pick].bytes;
    if (part.empty())
        part = "<";
    const std::size_t used = part.size();
    part.resize(used * 2 + 64);
    part.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t *>(part.data()), used,
                                 part.size()));

    std::string packed;
    try {
        packed = WriteZipArchive(entries);
    } catch (const DocxError &) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    if (packed.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}
