#pragma once

#include "nodelist/lines/Address.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

class HistoryStore;

// The tests of nodes over the network kept beside their records' history: when each was made and
// what it gave, a JSON object as the test wrote it (the store keeps it as it comes and reads no
// further). Kept in the table test_result of schema version 4 (see HistoryStore); a store of an
// older version holds none.
namespace NodeTests {

struct KeptTest
{
    ListAddress address;
    QDateTime testedAt; // UTC, to the millisecond
    QByteArray result;  // a JSON object, UTF-8
};

// The tests of `address`, oldest first (those of one moment in the order they were kept). Empty for
// a store of a version before 4. Throws StoreError when the store cannot be read.
std::vector<KeptTest> testsOf(HistoryStore &store, const ListAddress &address);

// Keeps `tests` in one transaction, in their order, in a store opened for an import. Throws
// StoreError; nothing is kept then.
void keep(HistoryStore &store, const std::vector<KeptTest> &tests);

// Keeps `tests` in the store at `path` when a store is there, upgrading an older one; makes none.
// An empty text when they were kept or there is no store; else why they were not, in a sentence
// that names the path.
QString keepWhereStoreIs(const QString &path, const std::vector<KeptTest> &tests);

} // namespace NodeTests
