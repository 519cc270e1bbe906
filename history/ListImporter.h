#pragma once

#include "history/ListTexts.h"
#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/LineTable.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HistoryStore;
struct sqlite3;

// The size and a 64-bit hash of a list's whole text: with its first line, what tells a list the
// store holds already without splitting and keying it.
struct ListDigest
{
    qint64 size = 0;
    qint64 crc = 0;

    static ListDigest of(QByteArrayView bytes);
};

// What became of a list given to the store.
struct ListImportResult
{
    enum class Outcome {
        Imported,
        AlreadyPresent, // the same list is in the store: nothing changed
        Skipped,        // `message` says why
    };

    Outcome outcome = Outcome::Skipped;
    QString message; // for a list skipped or already present: a sentence for the user
    QString network;
    QDate date;
};

// Imports whole lists into a history store, each in one transaction: a list is in the store
// whole or not at all, whatever stops the import.
//
// A list's records pair with those of the lists before and after it in its network's timeline
// by address, several records at one address by their order in the list, as compareLists pairs
// them; a record the same as its pair (trailing blanks aside) continues that version, any other
// begins a version. A list may come before, between or after those in the store: a version that
// spans its date is split where the list differs from it, and a version of the list before or
// after grows to take it in where the list holds the same record.
//
// The importer holds the newest list it imported: a list of the same network that follows it is
// compared with it in memory, and only the records that changed are written; its text is kept as
// its changes from that list's (ListTexts), made without reading the store.
class ListImporter
{
public:
    explicit ListImporter(HistoryStore &store);
    ~ListImporter();
    ListImporter(const ListImporter &) = delete;
    ListImporter &operator=(const ListImporter &) = delete;

    // A list read for the store: its lines, with its records keyed in the pass that split them.
    struct KeyedList
    {
        std::shared_ptr<const LineTable> lines;
        ListRecords records;
        ListDigest digest;
    };
    // Splits and keys a whole file's content. Throws std::bad_alloc when memory runs out.
    static KeyedList read(FileContent content);

    // Imports `list`, a whole list read from `file` (its path, an archive's member after " › "),
    // unless `verifiedOnly` and its CRC is not verified. Skipped, with a message: a list whose
    // header gives no date, a segment or pointlist (a header that says so, or points alone), a
    // second list of the same network and date, and with verifiedOnly a list whose CRC does not
    // match or is not stated. Already present: a list of a network and date in the store that
    // gives the same records (comments aside).
    //
    // Throws StoreError when the store fails (busy beyond its timeout, a full disk, a damaged
    // file); the store is then as it was before. Throws std::bad_alloc when memory runs out.
    ListImportResult importList(KeyedList list, const QString &file, bool verifiedOnly);

    // The network a list whose header names none joins when no one network's lists stand nearest
    // its date in the store: asked when first needed, empty to skip such lists.
    void setNetworkOfUnnamed(std::function<QString()> ask) { m_networkOfUnnamed = std::move(ask); }

    // Whether the store holds the list whose first line is `header` and whose text has `digest`,
    // and needs nothing more of it (a list whose text is not kept, imported before the store kept
    // texts, is read again to keep it). With `verifiedOnly`, only a list whose CRC was verified
    // counts.
    static bool holdsList(HistoryStore &store, QByteArrayView header, const ListDigest &digest, bool verifiedOnly);

    // How many lists a run of texts holds at most (ListTexts::DefaultCopyInterval); tests lower it
    // to see several runs in a short series.
    void setCopyInterval(int lists) { m_copyInterval = lists; }

private:
    struct Newest;

    // Keeps the text of list `list` in the list's transaction, as its changes from the text the
    // importer holds when that is the list before's.
    void keepText(qint64 network, qint64 list, qint64 date, const LineTable &lines);
    // Holds the text of list `list`, whose text is kept and committed, for the list after it.
    void holdText(qint64 list, std::shared_ptr<const LineTable> lines);

    // The network of a list whose header names none, or nothing with a message for the user.
    std::optional<QString> networkOfUnnamed(qint64 day, QString &message);

    HistoryStore &m_store;
    std::unique_ptr<Newest> m_newest;
    std::function<QString()> m_networkOfUnnamed;
    int m_copyInterval = ListTexts::DefaultCopyInterval;
    // The text of the list whose text the importer kept last, for the changes of the next list.
    qint64 m_heldList = 0;
    std::shared_ptr<const LineTable> m_heldLines;
};
