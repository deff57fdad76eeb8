// The faces that pages are set in.
//
// Qt embeds the faces that a PDF uses anew in each file. For each face it loads every glyph used with the font's
// hinting program, and looks up all 65536 code points of its character map to write the text back, most of a note's
// PDF. So the system's sans-serif faces are given to Qt once more, under their own family name, with the same outlines,
// widths, kerning and character map, but without hinting and with a character map that is read in one step. The page
// and its text come out the same.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace trovisk {

// The family list of a page's font: the lean faces when they could be made, or the system's sans-serif families. The
// first call registers the lean faces, and needs a gui::Application.
const QStringList& FamiliasDeImpressao();

// A font's tables by their tags; empty for a table that the font lacks.
using Tabelas = std::function<QByteArray(const char* etiqueta)>;

// A TrueType font with the outlines, metrics, kerning and character map of `fonte`, renamed `familia`, with no hinting,
// and with its character map as one plain array. Empty when `fonte` has no TrueType outlines, is malformed, or maps
// code points beyond the Basic Multilingual Plane.
QByteArray FonteEnxuta(const Tabelas& fonte, const QString& familia);

}  // namespace trovisk
