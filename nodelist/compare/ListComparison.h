#pragma once

#include "nodelist/lines/Address.h"
#include "nodelist/lines/LineTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <vector>

// What changed from one nodelist to another, record by record.
//
// The records are the lines that make items of the tree (Zone, Region, Host and the node
// keywords: Hub, Pvt, Hold, Down and none) and the Point lines. Each stands at an address:
// `Zone N` at N:N/0, `Region N` and `Host N` at Z:N/0 in the current zone, a node at Z:NET/N in
// the current zone and net (the zone's own number for a node right under its zone), and a
// `Point N` at the address of the record before it plus ".N". Records before the first zone are
// in zone 0, net 0. Each part of an address is read as ListAddress::Part::ofField reads a number
// field: a signed number, or a text, which sorts after every number.
//
// Records pair by address; when a list gives one address to several records, they pair in list
// order (the first with the first). A record only in the new list is added, one only in the old
// removed, and a pair whose lines differ (trailing blanks aside) is changed; when the two lists are
// read in different encodings, a pair whose texts read alike is no change.

// The fields a changed record changed, in the order of a record.
enum class ChangedField : unsigned {
    Keyword = 0x001,
    Number = 0x002,
    Station = 0x004,
    Location = 0x008,
    Sysop = 0x010,
    Phone = 0x020,
    Speed = 0x040,
    Flags = 0x080,  // everything after the speed field
    Blanks = 0x100, // every field the same with its blanks trimmed: blanks or an empty last flag differ
};
Q_DECLARE_FLAGS(ChangedFields, ChangedField)
Q_DECLARE_OPERATORS_FOR_FLAGS(ChangedFields)

struct ListChange
{
    // In the order the changes at one address come in.
    enum class Kind : quint8 { Removed, Changed, Added };

    Kind kind = Kind::Added;
    ListAddress address;
    qsizetype oldLine = 0; // the record's line in the old list; 0 for an added record
    qsizetype newLine = 0; // the record's line in the new list; 0 for a removed record
    ChangedFields fields;  // for a changed record
    // The records at the same address before this one (in its list; for a changed record, in
    // either list), as the store of lists over time tells records at one address apart.
    int occurrence = 0;
};

// The changes from `oldList` to `newList`, in address order: by zone, net, node and point, each
// numerically with texts after the numbers (in byte order) and a node before its points; at one
// address the removed records first, then the changed ones, then the added ones, each in list
// order. Nothing when the two lists hold the same records at the same addresses: comments, blank
// lines, the header and the order of the records do not count.
//
// Throws std::bad_alloc when memory runs out.
std::vector<ListChange> compareLists(const LineTable &oldList, const LineTable &newList);

// compareLists with the records of both lists keyed already, each as the list was split.
class ListRecords;
std::vector<ListChange> compareLists(const LineTable &oldList, ListRecords oldRecords, const LineTable &newList,
                                     ListRecords newRecords);

// compareLists over records put in order already, by ListRecords::putInOrder or putInOrderAfter.
std::vector<ListChange> compareInOrder(const LineTable &oldList, const ListRecords &oldRecords,
                                       const LineTable &newList, const ListRecords &newRecords);

// The line of a record as compared: without the blanks at its end.
QByteArrayView comparedRecord(QByteArrayView line);

// The fields that differ between two records, as compareLists names them.
ChangedFields changedFields(QByteArrayView oldRecord, QByteArrayView newRecord);

// The names of `fields`, in the order of a record: "keyword", "number", "station", "location",
// "sysop", "phone", "speed", "flags", "blanks".
QList<QByteArrayView> changedFieldNames(ChangedFields fields);

// The flags (fields 8 and on, each without its blanks, empty ones left out) that one record has
// and the other has not, counted as multisets of exact bytes: those of the new record not in the
// old one, and those of the old not in the new, each in record order.
struct FlagChanges
{
    QList<QByteArrayView> added;
    QList<QByteArrayView> removed;
};
FlagChanges flagChanges(QByteArrayView oldRecord, QByteArrayView newRecord);
