#pragma once

#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/LineTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The records of one list with their addresses, as compareLists pairs them (see ListComparison.h).
// They are taken in line by line in list order, so that a list can be keyed in the pass that splits
// it, and then put in address order together with the list they are compared with.
//
// A pointlist of the Boss family (its Boss records and the points under them at least half of its
// records, and no Zone, Region, Host or Hub record among them, as the tree reads it) is keyed as the
// tree shows it: each point at its boss's address, the boss's zone "?" when its record leaves the
// zone to the nodelist. Its Boss records are no records of the compare.
//
// Every record has a key of four 32-bit parts, one for each part of its address. A number n stands
// as n + NumberBias (numbers run from -999,999,999 to 999,999,999), a text as FirstText and its
// rank among the texts of both lists, and a missing point as NoPoint, before every point.
class ListRecords
{
public:
    // A record within its zone and net: the key parts of its node and point, and its line. A list
    // holds one for every record, so it is kept small.
    struct Record
    {
        quint32 node;
        quint32 point;
        quint32 line;

        bool operator<(const Record &other) const
        {
            return node != other.node ? node < other.node : point < other.point;
        }
        bool sameAddress(const Record &other) const { return node == other.node && point == other.point; }
    };

    // The records of one zone and net in address order; `zoneNet` is the zone's key part, then
    // the net's.
    struct Net
    {
        quint64 zoneNet;
        std::span<const Record> records;
    };

    // The records of every line of `lines`.
    static ListRecords of(const LineTable &lines);

    // The lines of `content`, as LineTable::fromContent splits them, read as `encoding` chooses,
    // with their records taken into `records` in the same pass.
    static LineTable splitAndKey(FileContent content, ListRecords &records,
                                 TextCodec::Choice encoding = TextCodec::Choice::Automatic);

    // Takes in line `index` of `lines`, having taken every line before it: given to
    // LineTable::fromContent as its onLine, it keys a list in the pass that splits it.
    void addLine(const LineTable &lines, qsizetype index, QByteArrayView line);

    // Puts the records of both lists in address order, by zone, net, node and point, the texts
    // that stand for numbers ranked across both lists; at one address they stay in list order.
    // Throws std::bad_alloc when memory runs out.
    static void putInOrder(ListRecords &oldRecords, ListRecords &newRecords);

    // Puts `records` in address order to be compared with `inOrder`, records put in order before
    // (with the list they were compared with then), as putInOrder would have them, without
    // ordering `inOrder` again: a week's list is compared with the week before it that way. False,
    // with nothing done, when `records` hold texts that stand for numbers: their ranks depend on
    // both lists, so both must be keyed again and put in order together.
    static bool putInOrderAfter(const ListRecords &inOrder, ListRecords &records);

    // How many records were taken in.
    qsizetype count() const { return qsizetype(m_records.size()); }

    // Each net's records in address order, the nets in order, once put in order.
    const std::vector<Net> &nets() const { return m_nets; }

    // The address of `record` in the zone and net `zoneNet`, once put in order.
    ListAddress addressOf(quint64 zoneNet, const Record &record) const;

private:
    // Records of one zone and net that stand together in the list: [begin, end) of m_records.
    struct Run
    {
        quint64 zoneNet;
        size_t begin;
        size_t end;
    };

    static constexpr quint32 NoPoint = 0;
    static constexpr qint64 NumberBias = 1'000'000'000;
    static constexpr quint32 FirstText = 0x8000'0000;
    static constexpr quint32 ZoneZero = quint32(NumberBias);

    void add(const std::array<quint32, 4> &key, qsizetype line);
    // A line that makes no item of a nodelist's tree: a Point, a Boss or another keyword.
    void addOtherLine(qsizetype index, QByteArrayView line);
    // Keys the point on `line` under the boss of the open Boss block, if one is open.
    void addBossPoint(qsizetype index, QByteArrayView line);
    // Takes the Boss family's keys in place of the nodelist's when the list is of that family.
    void keyAsBossFamily();
    // The key part of the number field `field`.
    quint32 keyPart(QByteArrayView field);
    // The key part of the number field of the record `line`, whose first comma is at
    // `keywordComma` (-1 when it has none).
    quint32 numberPart(QByteArrayView line, qsizetype keywordComma);
    ListAddress::Part partOf(quint32 keyPart) const;
    template <typename OnNet>
    void forEachNet(OnNet onNet) const;
    void rankTexts(const std::vector<QByteArray> &ranked);
    void sortByAddress();

    // The zone and net that the records read so far leave for those after them, and the key of
    // the last record but a point, for the points after it.
    quint32 m_zone = ZoneZero;
    quint32 m_net = ZoneZero;
    std::array<quint32, 4> m_last{ZoneZero, ZoneZero, ZoneZero, NoPoint};

    // The list read as the Boss family reads it, from its first Boss record on.
    struct BossReading
    {
        std::vector<std::pair<std::array<quint32, 4>, quint32>> points; // key and line, in list order
        std::optional<std::array<quint32, 3>> boss;                     // the zone, net and node of the open block
        qsizetype records = 0;                                          // Boss records and the records of their blocks
    };

    qsizetype m_recordLines = 0; // every record, of any keyword
    bool m_hasContext = false;   // a Zone, Region, Host or Hub record
    std::unique_ptr<BossReading> m_bossReading;

    std::vector<Record> m_records;
    std::vector<Run> m_runs;
    // The texts that stand for numbers, by provisional id as first met; in rank order once put in
    // order.
    std::vector<QByteArray> m_texts;
    QHash<QByteArray, quint32> m_textIds;
    // The records of the nets written in several places, copied to be sorted together.
    std::vector<Record> m_merged;
    std::vector<Net> m_nets;
};
