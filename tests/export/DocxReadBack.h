// Reading saved documents back for the export tests: unzip with libzip, parse with pugixml.
// Independent of the engine's own reader, so that a fault there cannot hide itself.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/TableTexts.h"

namespace hyetra::test {

// Every entry of a zip archive by name; fails the current test when it is not a zip.
std::map<std::string, std::string> Unzip(const std::string &archive);

// A zip archive of the given entries (for hand-made templates and broken documents).
std::string Zip(const std::vector<std::pair<std::string, std::string>> &entries);

struct TReadBack {
    std::map<std::string, std::string> parts;
    pugi::xml_document document; // word/document.xml

    explicit TReadBack(const std::string &archive);
    pugi::xml_node Body() const;
};

std::string FileBytes(const std::string &path);

// The text of a paragraph (its w:t elements, nested paragraphs excluded).
std::string ParagraphText(pugi::xml_node paragraph);
// The body-level paragraphs' texts, in order.
std::vector<std::string> BodyParagraphTexts(pugi::xml_node body);
// The body-level tables.
std::vector<pugi::xml_node> BodyTables(pugi::xml_node body);
// Texts of every cell of a table, row by row.
std::vector<std::vector<std::string>> TableTexts(pugi::xml_node table);

std::size_t CountElements(pugi::xml_node root, const char *name);

// A real PNG picture of the given size.
std::string MakePng(int width, int height);

// A table of texts, as the window's data grid would hand it over.
class TFixtureTable : public TTableSource {
public:
    std::vector<std::vector<std::string>> rows;
    int DataRowCount() const override { return static_cast<int>(rows.size()); }
    std::string CellText(int dataRow, int column) const override
    {
        return rows.at(static_cast<std::size_t>(dataRow)).at(static_cast<std::size_t>(column));
    }
};

// Rows "00".."NN" with made-up intensity and depth texts, `count` of them.
TFixtureTable MinuteTable(int count);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    const std::string &Path() const { return path_; }
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

} // namespace hyetra::test
