#pragma once

#include "settings/modVelmora.h"

#include <QByteArray>
#include <QStringView>
#include <QTest>

// The program's options written as five digits, one for each option in the order of its settings
// key: zone, region, host and node station names, then the last file at start ("11011").
inline modVelmora::AppOptions optionsOf(QStringView digits)
{
    const auto on = [digits](qsizetype at) { return at < digits.size() && digits[at] == u'1'; };
    return {on(0), on(1), on(2), on(3), on(4)};
}

namespace modVelmora {

// How a failed comparison shows a value of options: as its five digits.
inline char *toString(const AppOptions &options)
{
    QByteArray digits;
    for (const bool option : {options.ShowZoneStation, options.ShowRegionStation, options.ShowHostStation,
                              options.ShowNodeStation, options.LoadLastOnStartup})
        digits += option ? '1' : '0';
    return qstrdup(digits.constData());
}

} // namespace modVelmora
