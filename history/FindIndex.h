#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class HistoryStore;
struct sqlite3;

// The index `history find` answers from: every distinct station, location and sysop of the records
// at each address, as one text, with an FTS5 index of its trigrams, so that a find reads the
// versions of the few addresses whose texts hold what it looks for instead of every version.
//
//     find_text(id, address, text)      the station, location and sysop of a version, joined by
//                                       line ends, underscores as blanks; once per address and text
//     find_index                        FTS5 (trigram, detail none) over find_text's text, which
//                                       takes the texts an import wrote when it commits (meta row
//                                       `find_indexed`: the last id it took): FTS5 would write its
//                                       pending texts out at every list's savepoint
//
// The index only narrows: what it finds is matched again against the versions, so it never
// changes what a find answers.
namespace FindIndex {

// The station, location and sysop fields of a record: its third, fourth and fifth; those it lacks
// empty at its end.
std::array<QByteArrayView, 3> searchedFields(QByteArrayView record);

// Makes the tables, empty.
void makeTables(HistoryStore &store);
// Fills the index from every version of a store made before it.
void fill(HistoryStore &store);
// Puts the texts written since into the FTS5 index; an import calls it before each commit.
void catchUp(HistoryStore &store);

// Adds the texts of the versions an import writes.
class Writer
{
public:
    explicit Writer(sqlite3 *db);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void add(QByteArrayView address, QByteArrayView record);

private:
    struct Statements;
    std::unique_ptr<Statements> m_statements;
    QByteArray m_text;
};

// The addresses (their keys, in order) whose texts may hold `text`, case-blind, underscores as
// blanks; nothing when the index cannot tell: a store without it, or a text the trigrams cannot
// narrow (shorter than three characters, or beyond ASCII, whose case folding may differ).
std::optional<std::vector<QByteArray>> addressesFor(HistoryStore &store, const QString &text);

} // namespace FindIndex
