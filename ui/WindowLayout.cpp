/*
 * Gives the main window's controls their places in twips. designPlacement holds the design's
 * starting values; layoutMainWindow derives new sizes and places from the inner area and from
 * fields of `current` that it does not change.
 */
#include "ui/WindowLayout.h"

#include <cstddef>

MainWindowPlacement designPlacement()
{
    MainWindowPlacement placement;
    placement.fraNodelist = {120, 120, 6615, 3615};
    placement.Nodetree = {240, 360, 6375, 3255};
    placement.fraSearch = {120, 3840, 6615, 735};
    placement.AddressSearch = {120, 240, 5175, 315};
    placement.cmdSearch = {5400, 240, 1095, 375};
    placement.fraNode = {120, 4680, 6615, 2055};
    for (int i = 0; i < 7; ++i) {
        // Rows 240 twips apart from 240: label i = 6 stands at top 1680.
        const float top = 240.0f + 240.0f * float(i);
        placement.captionLabels[std::size_t(i)] = {120, top, 675, 195};
        placement.valueLabels[std::size_t(i)] = {840, top, 5655, 195};
    }
    return placement;
}

MainWindowPlacement layoutMainWindow(const MainWindowPlacement &current, float innerWidth, float innerHeight)
{
    // An inner width of 2000 is treated as 3000, so a small window leaves its controls no narrower
    // than they are at the minimum.
    const float W = innerWidth < MinimumInnerWidth ? MinimumInnerWidth : innerWidth;
    const float H = innerHeight < MinimumInnerHeight ? MinimumInnerHeight : innerHeight;
    MainWindowPlacement p = current;

    // Every formula reads only fields that none of these lines changes, such as left, top or
    // height, so the order of the lines does not matter. At W = 6855: 6855 + 100 − 3·120 = 6595.
    p.fraNodelist.width = W + 100 - 3 * p.fraNodelist.left;
    p.fraNodelist.height = H - 2900 - 3 * p.fraNodelist.top;
    p.Nodetree.width = W + 200 - 3 * p.Nodetree.left;
    p.Nodetree.height = H - 2550 - 3 * p.Nodetree.top;
    p.fraSearch.top = H - 1550 - 2 * p.fraSearch.height;
    p.fraSearch.width = W + 100 - 3 * p.fraSearch.left;
    p.AddressSearch.width = W - 1500 - 2 * p.AddressSearch.left;
    // The button keeps to the right edge: at W = 6855 with a width of 1095, left is 6855 + 700 −
    // 2190 = 5365.
    p.cmdSearch.left = W + 700 - 2 * p.cmdSearch.width;
    p.fraNode.top = H + 1930 - 2 * p.fraNode.height;
    p.fraNode.width = W + 100 - 3 * p.fraNode.left;
    for (TwipsRect &label : p.valueLabels)
        label.width = W + 1100 - 3 * label.left;
    return p;
}
