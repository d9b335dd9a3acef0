#include "ManualFonts.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Tag = quint32;

constexpr Tag MakeTag(const char *name)
{
    return Tag(uchar(name[0])) << 24 | Tag(uchar(name[1])) << 16 | Tag(uchar(name[2])) << 8 | Tag(uchar(name[3]));
}

// The tables copied unchanged: outlines, metrics and positioning (kerning). GSUB is left out on
// purpose, and with it AAT's morx, which HarfBuzz would use in its place.
constexpr const char *CopiedTables[] = {
    "head", "hhea", "hmtx", "maxp", "OS/2", "post", "CFF ", "glyf", "loca", "cvt ",
    "fpgm", "prep", "gasp", "GDEF", "GPOS", "kern", "vhea", "vmtx", "VORG",
};

void Put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void Put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// 0 past the end, so a damaged table reads as empty instead of out of bounds.
quint16 Get16(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

quint32 Checksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        char word[4] = {};
        std::memcpy(word, data.constData() + at, size_t(std::min<qsizetype>(4, data.size() - at)));
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

// Every character the face maps to a glyph, as the font engine resolves them.
std::map<char32_t, quint32> CharacterGlyphs(const QRawFont &face)
{
    std::map<char32_t, quint32> glyphs;
    std::vector<char32_t> plane;
    for (char32_t first = 0; first <= 0x10FFFF; first += 0x10000) {
        plane.clear();
        for (char32_t c = first; c <= first + 0xFFFF; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                plane.push_back(c);
        // One glyph per code point, surrogate pairs included.
        const QList<quint32> indexes = face.glyphIndexesForString(QString::fromUcs4(plane.data(), qsizetype(plane.size())));
        for (qsizetype i = 0; i < indexes.size() && i < qsizetype(plane.size()); ++i)
            if (indexes[i] != 0)
                glyphs.emplace(plane[size_t(i)], indexes[i]);
    }
    return glyphs;
}

// The face's characters less those that would name a glyph of `text` in its place: the writer
// looks through the Basic Multilingual Plane upwards and takes the first character it finds for
// each glyph, so any other character below the text's own one must go.
std::map<char32_t, quint32> FaithfulCharacters(const QRawFont &face, const QString &text)
{
    std::map<char32_t, quint32> glyphs = CharacterGlyphs(face);
    QSet<char32_t> used;
    for (char32_t c : text.toUcs4())
        if (QChar::isPrint(c))
            used.insert(c);
    // Page numbers and list numbers are drawn without being in the text.
    for (char32_t c = 0x20; c < 0x7F; ++c)
        used.insert(c);

    // For each glyph of the text, its lowest character in the text.
    std::map<quint32, char32_t> named;
    for (char32_t c : used)
        if (auto it = glyphs.find(c); it != glyphs.end())
            if (auto [at, added] = named.emplace(it->second, c); !added)
                at->second = std::min(at->second, c);
    for (auto it = glyphs.begin(); it != glyphs.end() && it->first < 0x10000;) {
        const auto name = named.find(it->second);
        if (name != named.end() && it->first < name->second)
            it = glyphs.erase(it);
        else
            ++it;
    }

    // For a tab the face lacks, Qt's engine takes the space's glyph, and the tab, coming first,
    // would name it: every space in the text layer would read as a tab. The tab gets the blank
    // glyph of another space character instead.
    if (!glyphs.contains(U'\t')) {
        const auto blank = std::find_if(glyphs.begin(), glyphs.end(), [&](const auto &entry) {
            return QChar::category(entry.first) == QChar::Separator_Space && !used.contains(entry.first)
                && !named.contains(entry.second);
        });
        if (blank != glyphs.end())
            glyphs.emplace(U'\t', blank->second);
    }
    return glyphs;
}

// A cmap with one subtable of format 12 (sequential groups) for all of Unicode, listed under
// both Unicode encodings a reader may look for. Without the Unicode-platform entry FreeType
// adds a charmap of its own made from the CFF glyph names, and Qt takes that one.
QByteArray BuildCmap(const std::map<char32_t, quint32> &glyphs)
{
    struct Group {
        char32_t first, last;
        quint32 glyph;
    };
    std::vector<Group> groups;
    for (const auto &[c, glyph] : glyphs) {
        if (!groups.empty()) {
            Group &g = groups.back();
            if (c == g.last + 1 && glyph == g.glyph + (c - g.first)) {
                g.last = c;
                continue;
            }
        }
        groups.push_back({c, c, glyph});
    }

    QByteArray cmap;
    Put16(cmap, 0); // version
    Put16(cmap, 2); // encodings, both pointing at the one subtable after them
    Put16(cmap, 0); // Unicode platform
    Put16(cmap, 4); // full repertoire
    Put32(cmap, 20);
    Put16(cmap, 3); // Windows platform
    Put16(cmap, 10); // full repertoire
    Put32(cmap, 20);
    Put16(cmap, 12); // format
    Put16(cmap, 0);
    Put32(cmap, quint32(16 + 12 * groups.size()));
    Put32(cmap, 0); // language
    Put32(cmap, quint32(groups.size()));
    for (const Group &g : groups) {
        Put32(cmap, g.first);
        Put32(cmap, g.last);
        Put32(cmap, g.glyph);
    }
    return cmap;
}

QByteArray Utf16BigEndian(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        Put16(out, c.unicode());
    return out;
}

// The original name table (copyright, licence, PostScript name...) under a family name of
// its own, so the copy cannot be taken for the installed face or the other way round.
QByteArray BuildName(const QByteArray &original, const QString &family, const QString &style)
{
    struct Record {
        quint16 platform, encoding, language, id;
        QByteArray text;
    };
    std::vector<Record> records;
    // The family and style names, in every language and platform; replaced below.
    constexpr quint16 Replaced[] = {1, 2, 4, 16, 17, 18, 21, 22};
    const quint16 count = Get16(original, 2);
    const qsizetype strings = Get16(original, 4);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = 6 + 12 * qsizetype(i);
        Record r{Get16(original, at), Get16(original, at + 2), Get16(original, at + 4), Get16(original, at + 6), {}};
        const qsizetype length = Get16(original, at + 8);
        const qsizetype offset = strings + Get16(original, at + 10);
        // Language-tag records (format 1) are dropped with the format.
        if (r.language >= 0x8000 || std::find(std::begin(Replaced), std::end(Replaced), r.id) != std::end(Replaced)
            || offset + length > original.size())
            continue;
        r.text = original.mid(offset, length);
        records.push_back(std::move(r));
    }
    records.push_back({3, 1, 0x409, 1, Utf16BigEndian(family)});
    records.push_back({3, 1, 0x409, 2, Utf16BigEndian(style)});
    records.push_back({3, 1, 0x409, 4, Utf16BigEndian(family + QLatin1Char(' ') + style)});
    std::sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return std::tie(a.platform, a.encoding, a.language, a.id) < std::tie(b.platform, b.encoding, b.language, b.id);
    });

    QByteArray name;
    QByteArray text;
    Put16(name, 0);
    Put16(name, quint16(records.size()));
    Put16(name, quint16(6 + 12 * records.size()));
    for (const Record &r : records) {
        Put16(name, r.platform);
        Put16(name, r.encoding);
        Put16(name, r.language);
        Put16(name, r.id);
        Put16(name, quint16(r.text.size()));
        Put16(name, quint16(text.size()));
        text += r.text;
    }
    return name + text;
}

struct Table {
    Tag tag;
    QByteArray data;
};

// An OpenType file from its tables, with the directory and checksums the format asks for.
QByteArray BuildFont(std::vector<Table> tables)
{
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });
    const bool cff = std::any_of(tables.begin(), tables.end(), [](const Table &t) { return t.tag == MakeTag("CFF "); });
    const auto count = quint16(tables.size());
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }

    QByteArray font;
    Put32(font, cff ? MakeTag("OTTO") : 0x00010000);
    Put16(font, count);
    Put16(font, quint16(16 * power));
    Put16(font, log2);
    Put16(font, quint16(16 * count - 16 * power));
    qsizetype headAt = -1;
    quint32 offset = 12 + 16 * quint32(count);
    for (Table &t : tables) {
        if (t.tag == MakeTag("head") && t.data.size() >= 12)
            std::memset(t.data.data() + 8, 0, 4); // checkSumAdjustment, set once the file is whole
        Put32(font, t.tag);
        Put32(font, Checksum(t.data));
        Put32(font, offset);
        Put32(font, quint32(t.data.size()));
        if (t.tag == MakeTag("head"))
            headAt = offset;
        offset += quint32((t.data.size() + 3) & ~qsizetype(3));
    }
    for (const Table &t : tables) {
        font += t.data;
        font.append((4 - t.data.size() % 4) % 4, '\0');
    }
    if (headAt >= 0)
        qToBigEndian(quint32(0xB1B0AFBA - Checksum(font)), font.data() + headAt + 8);
    return font;
}

} // namespace

bool RegisterManualFace(const QFont &font, const QString &family, const QString &text, QString &error)
{
    const QRawFont face = QRawFont::fromFont(font);
    if (!face.isValid()) {
        error = QStringLiteral("no face for %1").arg(font.family());
        return false;
    }
    const QString source = face.familyName() + QLatin1Char(' ') + face.styleName();

    std::vector<Table> tables;
    for (const char *name : CopiedTables) {
        QByteArray data = face.fontTable(name);
        if (!data.isEmpty())
            tables.push_back({MakeTag(name), std::move(data)});
    }
    const QByteArray originalName = face.fontTable("name");
    if (tables.empty() || originalName.isEmpty()) {
        error = QStringLiteral("cannot read the tables of %1").arg(source);
        return false;
    }
    tables.push_back({MakeTag("cmap"), BuildCmap(FaithfulCharacters(face, text))});
    tables.push_back({MakeTag("name"), BuildName(originalName, family, face.styleName())});

    const int id = QFontDatabase::addApplicationFontFromData(BuildFont(std::move(tables)));
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family)) {
        error = QStringLiteral("the copy of %1 was not accepted as a font").arg(source);
        return false;
    }
    return true;
}
