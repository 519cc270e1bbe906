#pragma once

#include <QLatin1StringView>
#include <QString>

// The panes the main window adds beside and below the window's design, each remembered in the
// settings file under two keys of its own, beside the options: whether it shows and its width (a
// pane beside) or height (a pane below), in twips, so that a size means the same on a screen of
// another resolution:
//   EntryPaneVisible=0|1   EntryPaneWidth=TWIPS
//   FindResultsVisible=0|1 FindResultsHeight=TWIPS
//   ChangesVisible=0|1     ChangesHeight=TWIPS
//   HistoryVisible=0|1     HistoryHeight=TWIPS
//   ProblemsVisible=0|1    ProblemsHeight=TWIPS
//   TestsVisible=0|1       TestsHeight=TWIPS
//   TrendsVisible=0|1      TrendsHeight=TWIPS
// Every pane is hidden until shown once; a size that is missing or out of range reads as the
// pane's default. A pane may keep a choice of its own too:
//   TrendsMeasure=KEY      the measure the Trends pane charts (its key, such as "binkp" or "zone")
namespace PaneSettings {

inline constexpr int LeastSize = 600;
inline constexpr int MostSize = 30000;

// The keys of one pane and its size until one is kept.
struct Keys
{
    QLatin1StringView visible;
    QLatin1StringView size;
    int defaultSize = 0;
};

inline constexpr Keys EntryPane{QLatin1StringView("EntryPaneVisible"), QLatin1StringView("EntryPaneWidth"), 4200};
inline constexpr Keys FindResults{QLatin1StringView("FindResultsVisible"), QLatin1StringView("FindResultsHeight"), 2400};
inline constexpr Keys Changes{QLatin1StringView("ChangesVisible"), QLatin1StringView("ChangesHeight"), 4200};
inline constexpr Keys History{QLatin1StringView("HistoryVisible"), QLatin1StringView("HistoryHeight"), 3600};
inline constexpr Keys Problems{QLatin1StringView("ProblemsVisible"), QLatin1StringView("ProblemsHeight"), 3600};
inline constexpr Keys Tests{QLatin1StringView("TestsVisible"), QLatin1StringView("TestsHeight"), 3000};
inline constexpr Keys Trends{QLatin1StringView("TrendsVisible"), QLatin1StringView("TrendsHeight"), 4800};

struct Pane
{
    bool visible = false;
    int size = 0; // twips

    bool operator==(const Pane &) const = default;
};

inline constexpr QLatin1StringView TrendsMeasure("TrendsMeasure");

Pane read(const Keys &keys);
// Writes the pane's two keys in one rewrite of the settings file, and nothing when read() gives
// this pane already (so a settings file without the keys stays so while the pane keeps its
// default).
void write(const Keys &keys, const Pane &pane);

// A pane's choice kept under `key`, trimmed; empty when none is kept.
QString readChoice(QLatin1StringView key);
// Keeps `value` under `key`, and writes nothing when it is kept already.
void writeChoice(QLatin1StringView key, const QString &value);

} // namespace PaneSettings
