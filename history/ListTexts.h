#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class HistoryStore;

// The text of every list imported, exactly the bytes of its file (its header, comments, order,
// line ends and EOF mark), so that any list can be written again as it came:
//
//     list_text(list, base, text)       a row for each list imported since version 6: with `base`
//                                       NULL, its whole text; else the changes of its lines from
//                                       the text of list `base`, the list before it of its network
//                                       (LineChanges); either compressed with zstd
//
// A whole copy begins a run of lists, each kept as its changes from the one before, until the
// next copy: a list's text is its run's copy with at most a run's changes applied. A run ends when
// it holds CopyInterval lists (a year of weeks), or sooner when its changes would take more room
// than a copy of its next list, so that the texts take about twice the changes. A list whose list
// before has no text (imported before version 6) begins a run.
//
// A list put between two others changes the run it falls in: the list after it is kept as its
// changes from the new list, or stays a copy (and a copy after it becomes changes when the two
// runs fit in one), in the list's own transaction.
namespace ListTexts {

// Lists of one run at most, its copy included: a year of weekly lists.
constexpr int DefaultCopyInterval = 52;

// Makes the table of version 6 (a store marked older than the tables it has keeps it). The texts
// that earlier versions kept of the newest list of each network for a NODEDIFF become those lists'
// copies, and their table goes.
void makeTable(HistoryStore &store);

// The text of list `list`; nothing when the store keeps none (a list imported before version 6).
// Throws StoreError: Damage when what is kept does not make the list's text again (a run broken,
// changes that do not fit, a text whose size or hash is not the list's).
std::optional<QByteArray> textOf(HistoryStore &store, qint64 list);

// Whether the store keeps the text of list `list`.
bool isKept(HistoryStore &store, qint64 list);

// The text of a list that the caller holds already, and the list it is the text of.
struct HeldText
{
    qint64 list = 0;
    QByteArrayView text;
};

// Keeps `text` as the text of list `list` (of `network`, dated `date`, in the list table already):
// as its changes from the list before it, else as a copy, as the runs say; then keeps the list
// after it as its changes from this one, as the runs allow. `held`, when it is the list before's,
// spares reading that one from the store. Runs inside the caller's transaction; throws
// StoreError.
void keep(HistoryStore &store, qint64 network, qint64 list, qint64 date, QByteArrayView text,
          const std::optional<HeldText> &held, int copyInterval = DefaultCopyInterval);

} // namespace ListTexts
