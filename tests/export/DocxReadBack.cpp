/*
 * Reads .docx packages back without the engine. Unzip and Zip convert in memory between zip bytes
 * and named parts through libzip. TReadBack unzips a saved document and parses word/document.xml
 * with pugixml, and the paragraph and table readers walk that tree. Qt draws real PNG pictures for
 * the tests, and TTempFolder gives a test a private folder that it deletes when destroyed.
 */
#include "DocxReadBack.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <zip.h>

namespace hyetra::test {

std::map<std::string, std::string> Unzip(const std::string &archive)
{
    std::map<std::string, std::string> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source does not own the archive bytes (freep 0), so archive must outlive zip,
    // which it does within this call. ZIP_CHECKCONS adds consistency checks, so a damaged archive
    // fails here.
    zip_source_t *source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        ADD_FAILURE() << "not a zip archive: " << zip_error_strerror(&error);
        // A failed open leaves the source with the caller, so it is freed here. After a successful
        // open, zip_discard frees the source together with the archive.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        zip_file_t *file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        // Each entry is read whole into a string sized from its stat. A short read fails the test
        // under the entry's name.
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
        EXPECT_EQ(got, static_cast<zip_int64_t>(bytes.size())) << stat.name;
        zip_fclose(file);
        entries[stat.name] = bytes;
    }
    zip_discard(zip);
    return entries;
}

std::string Zip(const std::vector<std::pair<std::string, std::string>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory source receives the archive. zip_source_keep adds a reference, so the
    // source is still readable after zip_close writes and releases it, and zip_source_free later
    // drops that extra reference.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : entries) {
        // The data source points at the entry's bytes without copying them (freep 0). The entries
        // stay alive until zip_close writes them.
        zip_source_t *data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_file_add(zip, name.c_str(), data, ZIP_FL_ENC_UTF_8);
    }
    EXPECT_EQ(zip_close(zip), 0);
    zip_source_open(buffer);
    std::string archive;
    char chunk[65536];
    zip_int64_t got = 0;
    while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        archive.append(chunk, static_cast<std::size_t>(got));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return archive;
}

TReadBack::TReadBack(const std::string &archive) : parts(Unzip(archive))
{
    const std::string &xml = parts["word/document.xml"];
    // parse_ws_pcdata_single keeps whitespace-only text that is an element's only child, so a run
    // text of just " " is not lost.
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    EXPECT_TRUE(result) << "word/document.xml: " << result.description();
}

pugi::xml_node TReadBack::Body() const { return document.child("w:document").child("w:body"); }

std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ParagraphText(pugi::xml_node paragraph)
{
    std::string text;
    // ancestor::w:p[2] is the second paragraph above a w:t, so only text with exactly one
    // enclosing paragraph counts. Text in a paragraph nested inside another one, such as a text
    // box, is left out.
    for (pugi::xpath_node t : paragraph.select_nodes(".//w:t[not(ancestor::w:p[2])]"))
        text += t.node().text().get();
    return text;
}

std::vector<std::string> BodyParagraphTexts(pugi::xml_node body)
{
    std::vector<std::string> texts;
    for (pugi::xml_node paragraph : body.children("w:p"))
        texts.push_back(ParagraphText(paragraph));
    return texts;
}

std::vector<pugi::xml_node> BodyTables(pugi::xml_node body)
{
    std::vector<pugi::xml_node> tables;
    for (pugi::xml_node table : body.children("w:tbl"))
        tables.push_back(table);
    return tables;
}

std::vector<std::vector<std::string>> TableTexts(pugi::xml_node table)
{
    std::vector<std::vector<std::string>> rows;
    for (pugi::xml_node row : table.children("w:tr")) {
        rows.emplace_back();
        for (pugi::xml_node cell : row.children("w:tc")) {
            std::string text;
            // A cell's paragraphs are joined with "\n". Only direct paragraph children count, so a
            // table nested in a cell adds nothing.
            for (pugi::xml_node paragraph : cell.children("w:p"))
                text += (text.empty() ? "" : "\n") + ParagraphText(paragraph);
            rows.back().push_back(text);
        }
    }
    return rows;
}

std::size_t CountElements(pugi::xml_node root, const char *name)
{
    return root.select_nodes((std::string(".//") + name).c_str()).size();
}

std::string MakePng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawLine(0, height - 1, width - 1, 0);
    // The painter must end before saving, so that the drawn line is part of the image that gets
    // encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TFixtureTable MinuteTable(int count)
{
    TFixtureTable table;
    for (int k = 0; k < count; ++k) {
        char minute[16], intensity[32], depth[32];
        // For example, k = 3 gives the row "03", "0.1030", "1.5000".
        std::snprintf(minute, sizeof minute, "%02d", k);
        std::snprintf(intensity, sizeof intensity, "%.4f", 0.1 + 0.001 * k);
        std::snprintf(depth, sizeof depth, "%.4f", 0.5 * k);
        table.rows.push_back({minute, intensity, depth});
    }
    return table;
}

TTempFolder::TTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hyetra-export-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why pattern is passed as a writable buffer
    // and then kept as the path.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
}

TTempFolder::~TTempFolder()
{
    // Errors go into the error_code rather than being thrown, so a failed removal cannot throw
    // from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TTempFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace hyetra::test
