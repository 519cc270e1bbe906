#pragma once

#include <QRect>

#include <optional>

// Where the main window stood when the program last ended, remembered in the settings file under
// a key of its own, beside the options:
//   WindowGeometry=X,Y,WIDTH,HEIGHT,MAXIMISED
// in pixels, the window's inner area without its frame, and MAXIMISED 0 or 1. For a maximised
// window the rectangle is where it goes back to when it is no longer maximised.
namespace WindowGeometrySetting {

struct Geometry
{
    QRect normal;
    bool maximised = false;

    bool operator==(const Geometry &) const = default;
};

// The stored geometry; nothing when the key is missing or does not hold five whole numbers with
// a width and height above zero (the first start, or a file edited by hand).
std::optional<Geometry> read();
// Writes the key, and nothing when it holds this geometry already.
void write(const Geometry &geometry);

} // namespace WindowGeometrySetting
