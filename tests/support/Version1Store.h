#pragma once

// A history store of schema version 1, made by vmr 1.4.100101 before stores recorded a compatible
// version, with what that vmr answered about it: for the tests of the upgrade.
//
// The store holds six weeks of a generated series of 30 records (seed 20), Friday 1990-01-12 to
// 1990-02-16, as weeks/NODELIST.012 and so on; the headers of weeks 1, 2 and 4 name FidoNet, those
// of weeks 3, 5 and 6 Fidonet, which that vmr kept as two timelines. Weeks 1 to 4 and 6 were
// imported together, week 5 after them. Beside it:
//   NODEDIFF.054   week 7 (its header names FidoNet), made of week 6
//   before.txt     that vmr's answers about the store: each command ("$ history lists") and its output
//   one-name.txt   its answers about the same weeks imported in the same way, every header naming
//                  FidoNet: what the store must answer once its timelines are merged

#include <QFile>
#include <QString>

inline QString version1File(const QString &name)
{
    return QString::fromUtf8(VELMORA_TEST_DATA "/history/version-1/") + name;
}

// Copies the store to `path`, writable; false when that failed.
inline bool copyVersion1Store(const QString &path)
{
    using namespace Qt::StringLiterals;
    return QFile::copy(version1File(u"history.sqlite"_s), path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}
