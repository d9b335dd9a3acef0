// Equations and inserted blocks: markup we write ourselves (equations as Office Math) put into
// the body, and equation texts replaced in place.
#include "export/DocxInternals.h"

namespace hyetra {

using namespace docx_internals;
using pugi::xml_node;

namespace {

// Nests the specific reason, with its arguments, under the general "cannot insert blocks"
// headline, so the error box shows both.
DocxError CannotInsertBlocks(TMessageId reason, std::vector<std::string> args = {})
{
    return DocxError({TMessageId::DocxCannotInsertBlocks, {}, {{reason, std::move(args)}}});
}

} // namespace

// Walks the whole body in pre-order and rewrites each m:t whose complete text equals `from` byte
// for byte; partial matches are left alone. All children are dropped first, so text split over
// several text or CDATA nodes becomes one node. Returns how many were rewritten, 0 when none
// matched.
int TDocxDocument::ReplaceEquationText(std::string_view from, std::string_view to)
{
    int replaced = 0;
    const xml_node body = impl_->body;
    for (xml_node node = body.first_child(); node; node = NextNode(node, body, node.type() == pugi::node_element)) {
        if (!Is(node, "m:t") || TextOf(node) != from)
            continue;
        while (xml_node child = node.first_child())
            node.remove_child(child);
        node.append_child(pugi::node_pcdata).set_value(std::string(to).c_str());
        ++replaced;
    }
    return replaced;
}

// The fragment's root element name is not checked, only its children and its namespace
// declarations. Each xmlns: prefix is merged into the document root before the w binding is
// checked. Blocks are copied in order, each after the previous one: after the end paragraph for a
// partial range, or before the body's final w:sectPr for the whole range. The range keeps its text
// and takes the new generation, so it stays usable.
void TDocxRange::InsertBlocksAfter(std::string_view fragmentXml)
{
    CheckRange(state_->doc, state_->generation);
    pugi::xml_document fragment;
    const pugi::xml_parse_result parsed =
        fragment.load_buffer(fragmentXml.data(), fragmentXml.size(),
                             pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!parsed)
        throw CannotInsertBlocks(TMessageId::DocxBlocksNotWellFormed, {parsed.description()});
    const xml_node root = fragment.document_element();
    for (xml_node block : root.children())
        if (!Is(block, "w:p") && !Is(block, "w:tbl"))
            throw CannotInsertBlocks(TMessageId::DocxBlockNotParagraphOrTable, {block.name()});
    for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name.substr(0, 6) == "xmlns:")
            state_->doc->EnsureRootNamespace(std::string(name.substr(6)).c_str(), attribute.value(),
                                      TMessageId::DocxActionInsertBlocks);
    }
    if (std::string_view(root.attribute("xmlns:w").value()) != WordNamespace)
        throw CannotInsertBlocks(TMessageId::DocxBlocksNotWordprocessingML);

    xml_node section = state_->doc->SectionProperties();
    xml_node after = state_->whole ? xml_node() : state_->endParagraph;
    for (xml_node block : root.children()) {
        if (after)
            after = after.parent().insert_copy_after(block, after);
        else
            after = section ? state_->doc->body.insert_copy_before(block, section) : state_->doc->body.append_copy(block);
    }
    state_->doc->Changed();
    state_->generation = state_->doc->generation;
}

} // namespace hyetra
