// Faces for the manual whose glyphs the PDF writer can name correctly in the text layer.
#pragma once

#include <QFont>
#include <QString>

// Qt's PDF writer names each glyph it embeds by the lowest character the face's cmap maps to
// that glyph. Two things in ordinary faces defeat that: glyph substitutions (Noto Sans CJK swaps
// the digits of Latin runs for glyphs no character maps to, so they vanish; fi/ffi ligatures
// come out as presentation forms) and glyphs that several characters share (雨 and the Kangxi
// radical ⾬, 页 and the radical ⻚, the en dash and the figure dash).
//
// RegisterManualFace registers, under `family`, a copy of the face `font` resolves to, changed
// so that neither happens for `text`: it has no glyph substitutions, and its cmap maps no
// character to a glyph of `text` below the character of `text` that glyph stands for.
// Outlines, metrics and kerning stay as they are, so the pages look the same.
// Returns false with the reason in `error` when the face cannot be copied or registered.
bool RegisterManualFace(const QFont &font, const QString &family, const QString &text, QString &error);
