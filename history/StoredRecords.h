#pragma once

#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/Address.h"
#include "nodelist/lines/LineTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Records and versions, each at a place: an address (its AddressKey) and an occurrence (the
// records at the same address before it in its list), kept in place order with their bytes in one
// buffer. The records of a list are its versions as they would begin with it.
class VersionRows
{
public:
    struct Row
    {
        qint64 first = 0;
        std::optional<qint64> last; // nothing while it stands in the newest list
        qsizetype address = 0;      // the offsets of the address and the record in the buffer
        qsizetype record = 0;
        qsizetype addressSize = 0;
        qsizetype recordSize = 0;
        int occurrence = 0;
        bool continued = false; // the list being imported holds the same record at the same place
    };

    void reserve(qsizetype rows, qsizetype bytes)
    {
        m_rows.reserve(size_t(rows));
        m_bytes.reserve(bytes);
    }

    void add(QByteArrayView address, int occurrence, QByteArrayView record, qint64 first, std::optional<qint64> last)
    {
        Row row{first,          last,          m_bytes.size(), m_bytes.size() + address.size(),
                address.size(), record.size(), occurrence};
        m_bytes.append(address);
        m_bytes.append(record);
        m_rows.push_back(row);
    }

    std::vector<Row> &rows() { return m_rows; }
    const std::vector<Row> &rows() const { return m_rows; }
    QByteArrayView address(const Row &row) const
    {
        return QByteArrayView(m_bytes).sliced(row.address, row.addressSize);
    }
    QByteArrayView record(const Row &row) const { return QByteArrayView(m_bytes).sliced(row.record, row.recordSize); }

    // Orders two places: negative, zero or positive.
    int compare(const Row &row, const VersionRows &others, const Row &other) const
    {
        const int addresses = QtPrivate::compareMemory(address(row), others.address(other));
        return addresses != 0 ? addresses : row.occurrence - other.occurrence;
    }

    // Whether `others` holds the same records at the same places.
    bool samePlacesAndRecords(const VersionRows &others) const
    {
        const auto same = [&](const Row &row, const Row &other) {
            return compare(row, others, other) == 0 && record(row) == others.record(other);
        };
        return std::equal(m_rows.cbegin(), m_rows.cend(), others.m_rows.cbegin(), others.m_rows.cend(), same);
    }

    // Puts the rows in place order, when they are not already.
    void sort()
    {
        const auto before = [this](const Row &a, const Row &b) { return compare(a, *this, b) < 0; };
        if (!std::is_sorted(m_rows.begin(), m_rows.end(), before))
            std::sort(m_rows.begin(), m_rows.end(), before);
    }

private:
    std::vector<Row> m_rows;
    QByteArray m_bytes;
};

// The record on `line` as the store keeps it: without its trailing blanks, in UTF-8. The view is
// into the list when its bytes are UTF-8 already, else into `decoded`.
QByteArrayView storedRecord(const LineTable &lines, qsizetype line, QByteArray &decoded);

// The address as the store files it: a text part read as its list reads it, in UTF-8, as the
// records are kept. Nearly every part is a number, left as it is.
ListAddress storedAddress(const LineTable &lines, ListAddress address);

// A record of a list at its place as the store files it: its address's key (in a buffer beside),
// the records at that address before it in the list, and its line.
struct PlacedRecord
{
    qsizetype keyStart = 0;
    qsizetype keySize = 0;
    int occurrence = 0;
    qsizetype line = 0;
};

// Every record of the list, keyed and put in order (ListRecords::putInOrder), at its place: in the
// order of their addresses' keys, at one address in list order. The keys go into `keys`.
std::vector<PlacedRecord> placedRecordsOf(const LineTable &lines, const ListRecords &keyed, std::string &keys);

// The same records as versions that begin on `date`.
VersionRows recordsOf(const LineTable &lines, const ListRecords &keyed, qint64 date);
