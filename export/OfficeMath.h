// Office Math markup for the equations our documents write (the design-storm book's formula,
// the compilation report's formulas and error measures): runs, sub- and superscripts,
// fractions, roots and sums, and the paragraph that holds an equation. Texts are written as
// given: callers pass symbols, never outside input.
#pragma once

#include <string>

namespace hyetra::math {

inline std::string Run(const std::string &text)
{
    return "<m:r><m:t xml:space=\"preserve\">" + text + "</m:t></m:r>";
}
inline std::string Sub(const std::string &base, const std::string &sub)
{
    return "<m:sSub><m:e>" + Run(base) + "</m:e><m:sub>" + Run(sub) + "</m:sub></m:sSub>";
}
inline std::string Fraction(const std::string &num, const std::string &den)
{
    return "<m:f><m:num>" + num + "</m:num><m:den>" + den + "</m:den></m:f>";
}
// (base)^exponent
inline std::string Power(const std::string &base, const std::string &exponent)
{
    return "<m:sSup><m:e><m:d><m:e>" + base + "</m:e></m:d></m:e><m:sup>" + exponent + "</m:sup></m:sSup>";
}
// The square root.
inline std::string Root(const std::string &radicand)
{
    return "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" + radicand + "</m:e></m:rad>";
}
// Σ over `below` of `body`.
inline std::string Sum(const std::string &below, const std::string &body)
{
    return "<m:nary><m:naryPr><m:chr m:val=\"∑\"/><m:supHide m:val=\"1\"/></m:naryPr><m:sub>" + Run(below) +
           "</m:sub><m:sup/><m:e>" + body + "</m:e></m:nary>";
}
// A paragraph of the Equation style holding the equation.
inline std::string Paragraph(const std::string &math)
{
    return "<w:p><w:pPr><w:pStyle w:val=\"Equation\"/></w:pPr><w:r><w:tab/></w:r><m:oMath>" + math +
           "</m:oMath></w:p>";
}
// Paragraphs as a fragment that TDocxRange::InsertBlocksAfter takes.
inline std::string Body(const std::string &blocks)
{
    return "<w:body xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">" +
           blocks + "</w:body>";
}

} // namespace hyetra::math
