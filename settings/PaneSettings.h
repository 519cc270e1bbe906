#pragma once

// The panes the main window adds beside and below the window's design, remembered in the settings
// file under keys of their own, beside the options:
//   EntryPaneVisible=0|1   EntryPaneWidth=TWIPS   FindResultsVisible=0|1   FindResultsHeight=TWIPS
// Both panes are hidden until shown once; a size that is missing or out of range reads as the
// default. Sizes are in twips, so that they mean the same on a screen of another resolution.
namespace PaneSettings {

inline constexpr int DefaultEntryWidth = 4200;
inline constexpr int DefaultResultsHeight = 2400;
inline constexpr int LeastSize = 600;
inline constexpr int MostSize = 30000;

struct Panes
{
    bool entryVisible = false;
    int entryWidth = DefaultEntryWidth;
    bool resultsVisible = false;
    int resultsHeight = DefaultResultsHeight;

    bool operator==(const Panes &) const = default;
};

Panes read();
// Writes the four keys in one rewrite of the settings file, and nothing when read() gives these
// panes already (so a settings file without the keys stays so while the panes keep their defaults).
void write(const Panes &panes);

} // namespace PaneSettings
