#pragma once

#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QString>

// A file of the published lists in the test data: NODELIST.358, NODELIST.365, the NODEDIFF.365
// that makes the one from the other, and NODELIST.365 packed in several ways. MissingFile when it
// cannot be read.
inline QByteArray publishedList(const char *name)
{
    return readFile(QString::fromUtf8(VELMORA_TEST_DATA "/published/") + QLatin1StringView(name));
}
