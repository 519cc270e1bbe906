#pragma once

#include <array>

// The main window's placement in twips (1/1440 inch), worked out in single precision exactly as
// the window's layout rules give it. Conversion to pixels happens only where widgets are moved.
struct TwipsRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const TwipsRect &) const = default;
};

struct MainWindowPlacement
{
    TwipsRect fraNodelist;
    TwipsRect Nodetree;
    TwipsRect fraSearch;
    TwipsRect AddressSearch; // inside fraSearch
    TwipsRect cmdSearch;     // inside fraSearch
    TwipsRect fraNode;
    std::array<TwipsRect, 7> captionLabels; // lblAddress to lblFlags, inside fraNode; never moved
    std::array<TwipsRect, 7> valueLabels;   // FidoAddress to FidoFlags, inside fraNode
};

inline constexpr float DesignInnerWidth = 6855;
inline constexpr float DesignInnerHeight = 6855;
inline constexpr float MinimumInnerWidth = 3000;
inline constexpr float MinimumInnerHeight = 5000;

// Where the controls stand when the window first opens, with an inner area of 6855 by 6855 twips.
MainWindowPlacement designPlacement();

// Moves and stretches the controls for an inner area of the given size (raised to at least 3000 by
// 5000): the tree takes the height the search and details frames leave, everything takes the
// width, and the search button keeps to the right edge. Values not computed are kept from
// `current`.
MainWindowPlacement layoutMainWindow(const MainWindowPlacement &current, float innerWidth, float innerHeight);
