// Pictures: a PNG stored as a part of its own and shown inline where a range's text stood.
#include "export/DocxInternals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace hyetra {

using namespace docx_internals;
using pugi::xml_node;

namespace {

// Namespace URIs for the prefixes r, wp, a and pic, declared on the document root by
// InsertPicture; the relationship namespace carries the r:embed attribute that ties the drawing to
// its image part.
const char *const RelNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const WordDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char *const DrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char *const PictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// Type of the relationship AddImagePart writes from the main part to the new PNG part.
const char *const ImageRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Every failure in this file reports the same headline, DocxCannotInsertPicture, with the specific
// reason and its arguments as the inner message.
DocxError CannotInsertPicture(TMessageId reason, std::vector<std::string> args = {})
{
    return DocxError({TMessageId::DocxCannotInsertPicture, {}, {{reason, std::move(args)}}});
}

// 914400 English Metric Units to the inch; a pixel shown at 96 dpi is 0.75 points.
constexpr double EmuPerPoint = 12700;
// A picture's natural size is its pixel count at 96 dpi: 640 pixels become 480 points, and 480 ×
// 12700 gives 6096000 EMU in the drawing.
constexpr double PointsPerPixel = 0.75;
// Bound on each pixel dimension read from the PNG header; a width or height of 0 or above this is
// refused.
constexpr std::uint32_t MaxPicturePixels = 100000;
// 22 × 72 = 1584 points, the largest width or height a shown picture may take.
constexpr double MaxPicturePoints = 22 * 72; // the widest page a word processor takes

// Pixel width and height read from a PNG's IHDR chunk.
struct TPngSize {
    std::uint32_t width;
    std::uint32_t height;
};

// Only the header is examined: the 8-byte signature, then a first chunk of length 13 whose type is
// IHDR, with width and height as big-endian words at offsets 16 and 20. 33 bytes is signature 8 +
// length 4 + type 4 + data 13 + CRC 4. The remaining bytes are stored as given.
TPngSize ReadPngSize(std::string_view png)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Reads four bytes as a big-endian word; the callers below read only offsets that the 33-byte
    // check keeps in bounds.
    auto be32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k)
            value = (value << 8) | static_cast<unsigned char>(png[at + k]);
        return value;
    };
    // The size test comes first, and || stops at the first true test, so be32 and substr never
    // read past a short input.
    if (png.size() < 33 || std::memcmp(png.data(), signature, sizeof signature) != 0 ||
        be32(8) != 13 || png.substr(12, 4) != "IHDR")
        throw CannotInsertPicture(TMessageId::DocxPictureNotPng);
    const TPngSize size{be32(16), be32(20)};
    if (size.width == 0 || size.height == 0 || size.width > MaxPicturePixels ||
        size.height > MaxPicturePixels)
        throw CannotInsertPicture(TMessageId::DocxPictureSizeUnusable);
    return size;
}

} // namespace

// Returns one more than the highest wp:docPr id found among the nodes under the body's parent; an
// id that does not read as a number counts as 0. With ids 1, 4 and 2 present it returns 5, and
// with none it returns 1.
unsigned TDocxDocument::Impl::NextDrawingId()
{
    unsigned highest = 0;
    xml_node root = body.parent();
    for (xml_node node = root.first_child(); node;) {
        if (Is(node, "wp:docPr"))
            highest = std::max(highest, node.attribute("id").as_uint(0));
        node = NextNode(node, root, node.type() == pugi::node_element);
    }
    return highest + 1;
}

// Stores the picture as a new part and returns its relationship id and part name.
std::pair<std::string, std::string> TDocxDocument::Impl::AddImagePart(std::string_view png)
{
    // The part name is the main part's folder plus a media path, and the first free number is
    // taken: if image1.png and image2.png exist, image3.png is used.
    const std::string folder = FolderOf(mainPart);
    std::string media;
    for (unsigned n = 1;; ++n) {
        media = "media/image" + std::to_string(n) + ".png";
        if (!FindPart(folder + media))
            break;
    }
    // Opens the main part's relationships, starting them from an empty Relationships element when
    // there are none.
    xml_node rels =
        XmlOrNew(RelationshipsPartOf(mainPart),
                 R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>)")
            .child("Relationships");
    // A relationships part whose root is not Relationships cannot take the new entry, so the
    // document is refused.
    if (!rels)
        throw NotADocument(TMessageId::DocxRelationshipsUnreadable);
    std::string id;
    // Takes the lowest unused rIdN, so gaps are reused: with rId1 and rId3 present, the new id is
    // rId2.
    for (unsigned n = 1;; ++n) {
        id = "rId" + std::to_string(n);
        if (!rels.find_child_by_attribute("Relationship", "Id", id.c_str()))
            break;
    }
    xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = ImageRelType;
    // The target is relative to the main part's folder, matching the part name stored at the end
    // of this method.
    rel.append_attribute("Target") = media.c_str();

    // A PNG part needs a Default entry for the png extension. The comparison ignores case, so an
    // existing "PNG" entry counts, and one is added only when none matches.
    xml_node types = Xml(ContentTypesPart).child("Types");
    bool known = false;
    for (xml_node def : types.children("Default")) {
        std::string extension = def.attribute("Extension").value();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        known = known || extension == "png";
    }
    if (!known) {
        xml_node def = types.prepend_child("Default");
        def.append_attribute("Extension") = "png";
        def.append_attribute("ContentType") = "image/png";
    }
    // The PNG bytes are copied into a new part; the returned id goes into r:embed and the media
    // path gives the picture's name.
    parts.push_back({folder + media, std::string(png)});
    return {id, media};
}

// Shows the picture at its natural size, with its pixels converted to points at 0.75 points each.
void TDocxRange::InsertPicture(std::string_view pngBytes)
{
    const TPngSize size = ReadPngSize(pngBytes);
    InsertPicture(pngBytes, {size.width * PointsPerPixel, size.height * PointsPerPixel});
}

// Checks that the range is still current, then checks the PNG header again, because this overload
// can be called directly. Sizes must lie in (0, 1584] points; the negated form of the test also
// refuses NaN, since every comparison with NaN is false.
void TDocxRange::InsertPicture(std::string_view pngBytes, TPictureSize shown)
{
    CheckRange(state_->doc, state_->generation);
    // Called only for its checks; the pixel size is not needed here.
    ReadPngSize(pngBytes);
    if (!(shown.widthPoints > 0 && shown.widthPoints <= MaxPicturePoints && shown.heightPoints > 0 &&
          shown.heightPoints <= MaxPicturePoints))
        throw CannotInsertPicture(TMessageId::DocxPictureCannotBeShown,
                                  {std::to_string(shown.widthPoints), std::to_string(shown.heightPoints)});
    // Declared once on the root, as word processors write them.
    for (const auto &[prefix, uri] : {std::pair{"r", RelNamespace}, std::pair{"wp", WordDrawingNamespace},
                                      std::pair{"a", DrawingNamespace}, std::pair{"pic", PictureNamespace}})
        state_->doc->EnsureRootNamespace(prefix, uri, TMessageId::DocxActionInsertPicture);
    // ClearRange removes the range's text and returns where it stood. The range then collapses to
    // that point and takes the generation set after Changed, so it stays usable after the
    // insertion.
    TPosition at = ClearRange(*state_->doc, state_->whole, state_->startParagraph, state_->startOffset,
                                    state_->endParagraph, state_->endOffset);
    state_->doc->Changed();
    state_->generation = state_->doc->generation;
    state_->whole = false;
    state_->startParagraph = state_->endParagraph = at.paragraph;
    state_->startOffset = state_->endOffset = at.offset;

    // The picture's run goes where the text stood, with that text's formatting.
    xml_node run;
    // Looks for the text piece holding the offset; a negative index means there is none, and the
    // picture's run goes at the end of the paragraph.
    const std::vector<TPiece> pieces = Pieces(at.paragraph);
    const int index = PieceAt(pieces, at.offset);
    if (index < 0) {
        run = at.paragraph.append_child("w:r");
    } else {
        const TPiece &piece = pieces[static_cast<std::size_t>(index)];
        xml_node textRun = piece.t.parent();
        // The picture can be placed only when the text sits directly in a w:r run.
        if (!Is(textRun, "w:r"))
            throw CannotInsertPicture(TMessageId::DocxMarkupAroundText);
        // Splits the text at the offset; the new run is inserted right after textRun so that it
        // sits between the text before and after.
        SplitAt(piece, at.offset - piece.start, textRun.parent());
        run = textRun.parent().insert_child_after("w:r", textRun);
        // Copying w:rPr gives the picture's run the formatting of the text it replaces.
        if (xml_node properties = textRun.child("w:rPr"))
            run.append_copy(properties);
    }

    // The id and the image part are taken before the drawing is built, so the new docPr does not
    // count toward its own id.
    const unsigned id = state_->doc->NextDrawingId();
    const auto [relId, media] = state_->doc->AddImagePart(pngBytes);
    // Points to EMU, rounded: 480 points × 12700 = 6096000.
    const std::string cx = std::to_string(std::llround(shown.widthPoints * EmuPerPoint));
    const std::string cy = std::to_string(std::llround(shown.heightPoints * EmuPerPoint));
    const std::string name = "Picture " + std::to_string(id);

    // Builds an inline drawing with no wrapping distances or effect extent; the same cx and cy are
    // written to wp:extent and to a:ext.
    xml_node drawing = run.append_child("w:drawing");
    xml_node inline_ = drawing.append_child("wp:inline");
    for (const char *distance : {"distT", "distB", "distL", "distR"})
        inline_.append_attribute(distance) = "0";
    xml_node extent = inline_.append_child("wp:extent");
    extent.append_attribute("cx") = cx.c_str();
    extent.append_attribute("cy") = cy.c_str();
    xml_node effect = inline_.append_child("wp:effectExtent");
    for (const char *side : {"l", "t", "r", "b"})
        effect.append_attribute(side) = "0";
    xml_node docPr = inline_.append_child("wp:docPr");
    docPr.append_attribute("id") = id;
    docPr.append_attribute("name") = name.c_str();
    xml_node locks = inline_.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    // noChangeAspect asks a word processor to keep the width-to-height ratio when the picture is
    // resized.
    locks.append_attribute("noChangeAspect") = "1";
    xml_node graphic = inline_.append_child("a:graphic");
    xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = PictureNamespace;
    xml_node pic = data.append_child("pic:pic");
    xml_node nv = pic.append_child("pic:nvPicPr");
    xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = "0";
    // The name is the media file name after its last slash, for example "image3.png".
    cNvPr.append_attribute("name") = media.substr(media.rfind('/') + 1).c_str();
    nv.append_child("pic:cNvPicPr");
    xml_node fill = pic.append_child("pic:blipFill");
    // r:embed carries the relationship id from AddImagePart, which links this picture to its PNG
    // part.
    fill.append_child("a:blip").append_attribute("r:embed") = relId.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    xml_node shape = pic.append_child("pic:spPr");
    xml_node transform = shape.append_child("a:xfrm");
    xml_node offset = transform.append_child("a:off");
    offset.append_attribute("x") = "0";
    offset.append_attribute("y") = "0";
    xml_node ext = transform.append_child("a:ext");
    ext.append_attribute("cx") = cx.c_str();
    ext.append_attribute("cy") = cy.c_str();
    xml_node geometry = shape.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

} // namespace hyetra
