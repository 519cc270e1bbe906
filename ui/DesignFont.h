#pragma once

#include <QFont>
#include <QStringList>

// The face the program's windows are drawn in. Their captions are placed in twips for Tahoma 8.25
// point, and a wider face cuts them off ("ddress:" for "Address:"), a taller one cuts off their
// descenders ("Andrev" for "Andrey"), so the face is chosen by measuring the captions of the
// windows' design at the screen's logical DPI, not by its name: the first candidate (Tahoma, then
// faces of about its width) in which every caption fits its place, in width and in height (the
// font's ascent and descent). Where none fits, the first installed candidate is taken at the
// largest size (8.25 point, then smaller by quarter points) at which it can be condensed (its
// stretch lowered) to fit, and condensed just enough.
namespace DesignFont {

// The chosen face in regular weight, 8.25 point unless it had to be made smaller; chosen once.
QFont face();

// Whether every caption of the windows' design, in this font (and its bold for the frames'
// captions and the values), fits the place the design gives it on the primary screen: its text
// within the place's width, its font's ascent and descent within the place's height.
bool fitsTheDesign(const QFont &font);

// The faces to try, in order of preference. An empty list restores Tahoma and its stand-ins. The
// face is chosen again at the next call of face().
void setCandidates(const QStringList &families);

} // namespace DesignFont
