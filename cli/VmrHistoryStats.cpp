/*
 * Turns a network's dated counts into a table of named columns and rows of cells, then writes that
 * table as tab-separated text, as CSV under a header line, or as JSON lines keyed by the column
 * names. Either the per-list counts table or the per-group table is built, chosen by the grouping.
 * A cell may hold text, a number or nothing known. Every writer walks the same rows, so what a row
 * holds is decided once, when the table is built.
 */
#include "cli/VmrHistoryStats.h"

#include "cli/JsonWriter.h"
#include "cli/VmrOutput.h"
#include "common/CsvRecord.h"

#include <QStringList>

#include <string>

namespace VmrHistoryStats {

namespace {

// A value of a row: a text, a number, or nothing known.
struct Cell
{
    // Unknown is the default kind: text output writes nothing for it, CSV an empty field (its text
    // is empty) and JSON null.
    enum class Kind { Unknown, Text, Number };
    Kind kind = Kind::Unknown;
    QString text;
    qint64 number = 0;

    static Cell of(const QString &text) { return {Kind::Text, text, 0}; }
    static Cell of(qint64 number) { return {Kind::Number, {}, number}; }
};

struct Table
{
    // Rows match these names by position; writeJson looks up columns[cell] for each cell, so a row
    // needs a column for every cell it has.
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
};

Cell dayCell(int day)
{
    // A negative day number means the list's header had none, so the cell stays unknown.
    return day >= 0 ? Cell::of(qint64(day)) : Cell();
}

std::vector<Cell> listCells(const DatedCounts &list)
{
    return {Cell::of(list.date.toString(Qt::ISODate)), dayCell(list.day), Cell::of(list.network)};
}

Table countsTable(const std::vector<DatedCounts> &lists, const std::optional<Flag> &flag)
{
    // The columns are listed in the order each row pushes its cells: the list's own three cells,
    // one total for each ListCount, the three churn parts, then the flag.
    Table table{{"date", "day", "network"}, {}};
    for (size_t count = 0; count < ListCountKinds; ++count)
        table.columns.emplace_back(listCountName(ListCount(count)));
    table.columns.insert(table.columns.end(), {"added", "removed", "changed"});
    if (flag)
        table.columns.push_back("flag:" + flag->name.toStdString());
    for (size_t list = 0; list < lists.size(); ++list) {
        const DatedCounts &one = lists[list];
        std::vector<Cell> row = listCells(one);
        for (const qsizetype count : one.counts.totals)
            row.push_back(Cell::of(qint64(count)));
        // A list without churn (a network's first) still gets three cells, all unknown, so the
        // flag column stays in its place.
        for (const qsizetype ListChurn::*part : {&ListChurn::added, &ListChurn::removed, &ListChurn::changed})
            row.push_back(one.churn ? Cell::of(qint64((*one.churn).*part)) : Cell());
        if (flag)
            row.push_back(Cell::of(qint64(flag->counts.at(list))));
        table.rows.push_back(std::move(row));
    }
    return table;
}

template <typename Groups, typename Name>
void addGroupRows(Table &table, const DatedCounts &list, const Groups &groups, Name nameOf)
{
    // Each group gives one row: the list's cells, the group's name and its record count, in the
    // order the groups container yields them.
    for (const auto &[group, records] : groups) {
        std::vector<Cell> row = listCells(list);
        row.insert(row.end(), {Cell::of(nameOf(group)), Cell::of(qint64(records))});
        table.rows.push_back(std::move(row));
    }
}

Table groupsTable(const std::vector<DatedCounts> &lists, Grouping by)
{
    const char *group = by == Grouping::Zone ? "zone" : by == Grouping::Region ? "region" : "net";
    Table table{{"date", "day", "network", group, "records"}, {}};
    // A region's or net's name is zone and net, so zone 2, net 5020 gives "2:5020".
    const auto coordinator = [](const NodeAddress &address) {
        return QStringLiteral("%1:%2").arg(address.zone).arg(address.net);
    };
    for (const DatedCounts &list : lists) {
        // Without known regions a list still gets one row, its group and records both unknown.
        if (by == Grouping::Region && !list.regionsKnown) {
            std::vector<Cell> row = listCells(list);
            row.insert(row.end(), {Cell(), Cell()});
            table.rows.push_back(std::move(row));
        } else if (by == Grouping::Zone)
            addGroupRows(table, list, list.counts.zones, [](qint32 zone) { return QString::number(zone); });
        else
            addGroupRows(table, list, by == Grouping::Region ? list.counts.regions : list.counts.nets, coordinator);
    }
    return table;
}

void writeText(const Table &table, VmrOutput &out)
{
    for (const std::vector<Cell> &row : table.rows) {
        for (size_t cell = 0; cell < row.size(); ++cell) {
            if (cell > 0)
                out << '\t';
            // An unknown cell writes nothing, so two tabs stand side by side.
            if (row[cell].kind == Cell::Kind::Text)
                out.value(row[cell].text);
            else if (row[cell].kind == Cell::Kind::Number)
                out << qsizetype(row[cell].number);
        }
        out << '\n';
    }
}

void writeCsv(const Table &table, VmrOutput &out)
{
    QStringList header;
    for (const std::string &column : table.columns)
        header.append(QString::fromStdString(column));
    out << QByteArrayView(csvRecord(header).toUtf8());
    for (const std::vector<Cell> &row : table.rows) {
        QStringList fields;
        for (const Cell &cell : row)
            fields.append(cell.kind == Cell::Kind::Number ? QString::number(cell.number) : cell.text);
        out << QByteArrayView(csvRecord(fields).toUtf8());
    }
}

void writeJson(const Table &table, VmrOutput &out)
{
    std::string text;
    for (const std::vector<Cell> &row : table.rows) {
        // One buffer serves every row; it is cleared so each row's object stands alone on its
        // line.
        text.clear();
        JsonWriter json(text);
        json.beginObject();
        for (size_t cell = 0; cell < row.size(); ++cell) {
            json.key(table.columns[cell].c_str());
            if (row[cell].kind == Cell::Kind::Text)
                json.string(row[cell].text);
            else if (row[cell].kind == Cell::Kind::Number)
                json.number(row[cell].number);
            else
                json.stringOrNull(std::nullopt);
        }
        json.endObject();
        text += '\n';
        out << QByteArrayView(text);
    }
}

} // namespace

void write(const std::vector<DatedCounts> &lists, Grouping by, const std::optional<Flag> &flag, Format format,
           VmrOutput &out)
{
    // The flag is used only by the counts table; a grouped table has no flag column.
    const Table table = by == Grouping::None ? countsTable(lists, flag) : groupsTable(lists, by);
    switch (format) {
    case Format::Text:
        writeText(table, out);
        break;
    case Format::Csv:
        writeCsv(table, out);
        break;
    case Format::Json:
        writeJson(table, out);
        break;
    }
}

} // namespace VmrHistoryStats
