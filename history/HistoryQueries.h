#pragma once

#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/Address.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class HistoryStore;

// The questions a history store answers. Each runs on the calling thread's own connection, and
// throws StoreError when the store cannot be read (a damaged file); texts are UTF-8.
namespace HistoryQueries {

// A version of the record at an address: the same record in consecutive lists of its network.
struct NodeVersion
{
    QString network;
    QDate from;       // the date of the first list that holds it
    QDate to;         // the date of the last
    int fromDay = -1; // the day numbers of those lists' headers
    int toDay = -1;
    QByteArray record;    // without its trailing blanks
    ChangedFields fields; // what differs from the version before (none for the first)
};

// Every version of the record at `address`, oldest first; versions that begin with the same list in the order of their networks'
// names, then of their records in the list. A version's version before is the one of the same
// network and the same place among the records at that address. Empty when the store holds no
// record at the address.
std::vector<NodeVersion> nodeHistory(HistoryStore &store, const ListAddress &address);
// The same for an address written "2:5020/100" or "1:1/0.5" (ListAddress::parse); empty for a text
// that is no address.
std::vector<NodeVersion> nodeHistory(HistoryStore &store, const QString &address);

// A text that stood in a field of the record at an address.
struct FoundText
{
    QByteArray address;
    QDate from;           // the date of the first list in which it stood there
    QDate to;             // of the last
    QByteArrayView field; // "station", "location" or "sysop"
    QByteArray value;     // the field as the record writes it
};

// The station, location and sysop fields of every version that hold `text`, whatever the case,
// an underscore in either standing for a blank: one row per address, field and value, in address
// order (compareLists'), then in the order of a record's fields, then by value. Empty for an
// empty text.
std::vector<FoundText> findText(HistoryStore &store, const QString &text);

// A record and its address, each a view of the bytes of the RecordsAtDate that holds it.
struct AddressedRecord
{
    QByteArrayView address;
    QByteArrayView record;
};

// A list imported, as the store keeps it.
struct ImportedList
{
    QDate date;
    int day = -1;
    QString network;
    qint64 records = 0;
    QByteArray crc; // "verified", "mismatch" or "none"
    QString file;
};

// The records of the list in force at a date.
struct RecordsAtDate
{
    ImportedList list;
    std::vector<AddressedRecord> records; // in address order, as compareLists orders them
    QByteArray bytes;                     // of every address and record, which `records` view
};

// The records of the newest list of `network` (a name as the store files it) dated on or before
// `date`; nothing when every list of it is later.
std::optional<RecordsAtDate> recordsAt(HistoryStore &store, QDate date, const QString &network);
// The same for the network with the most lists: one network's list at a time, so that a newer list
// of a small network never hides the large one's.
std::optional<RecordsAtDate> recordsAt(HistoryStore &store, QDate date);

// A list's text as it was imported, byte for byte.
struct ListText
{
    ImportedList list;
    std::optional<QByteArray> text; // nothing for a list imported before the store kept texts
};

// The text of the newest list of `network` dated on or before `date` (as recordsAt finds it),
// made again of the copy and changes the store keeps (ListTexts.h); nothing when every list of it
// is later. Throws StoreError (Damage) when what the store keeps does not make the list's text.
std::optional<ListText> listTextAt(HistoryStore &store, QDate date, const QString &network);

// The network with the most lists (of equals, the first by name); nothing in a store without lists.
std::optional<QString> networkWithMostLists(HistoryStore &store);
// The name the store files the network `name` under (NetworkName::same: case and blanks aside);
// nothing when it holds no list of it.
std::optional<QString> networkNamed(HistoryStore &store, const QString &name);
// The names of the networks the store holds lists of, in order.
QStringList networkNames(HistoryStore &store);

// Every list imported, oldest first (lists of one date in the order of their networks' names).
std::vector<ImportedList> importedLists(HistoryStore &store);
// The lists of `network` (NetworkName::same: case and blanks aside), oldest first: the dates
// listTextAt and recordsAt answer for.
std::vector<ImportedList> importedLists(HistoryStore &store, const QString &network);

// Whether any list has been imported, without reading them.
bool holdsLists(HistoryStore &store);

} // namespace HistoryQueries
