#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class HistoryStore;

// An import of files into a history store: plain lists, archives (every member that is a list or
// a NODEDIFF), folders searched recursively, and NODEDIFFs.
//
// The lists go in by date, each followed by the NODEDIFFs that start from it and from the lists
// they make in turn; lists whose header names no network go in after the others, so that each
// joins the network whose lists stand nearest its date. The store keeps each list's file as an
// absolute path. A NODEDIFF starts from the list whose first line (its header) is the diff's
// first line: a list among the files of the import, one an earlier diff made, or the newest list
// of a network in the store, whose text the store keeps. Any other NODEDIFF is skipped with a
// message that names it.
class HistoryImport
{
public:
    struct Summary
    {
        int imported = 0;
        int alreadyPresent = 0;
        int skipped = 0;
    };

    // `name` is a file, or an archive's member as "ARCHIVE › MEMBER"; `message` a sentence
    // without it.
    using Report = std::function<void(const QString &name, const QString &message)>;
    // Before each list or NODEDIFF is read: its name, how many were read before it, how many in all.
    using Progress = std::function<void(const QString &name, qsizetype done, qsizetype total)>;

    explicit HistoryImport(HistoryStore &store);

    void setVerifiedOnly(bool verifiedOnly) { m_verifiedOnly = verifiedOnly; }
    void setReport(Report report) { m_report = std::move(report); }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Looked at before each list: once it is set, the import stops there, every list before it
    // in the store.
    void setCancel(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // The network of lists whose header names none (the earliest lists), when no one network's
    // lists stand nearest their date: asked once, when first needed; empty to skip them.
    void setNetworkOfUnnamed(std::function<QString()> ask) { m_networkOfUnnamed = std::move(ask); }

    // Imports the files at `paths`, reporting every file skipped and every list already present.
    // A list the store refuses for what it holds is skipped with the store's reason, and the
    // import goes on. Throws StoreError when the store itself fails (busy beyond its timeout, a
    // full disk, a file-size limit); every list imported before stays in the store, and summary()
    // counts them. Throws std::bad_alloc when memory runs out.
    Summary run(const QStringList &paths);
    // What the last run did, list by list as each was committed: after a run that threw, what it
    // did before.
    const Summary &summary() const { return m_summary; }

private:
    struct Source;
    class Run;

    HistoryStore &m_store;
    bool m_verifiedOnly = false;
    Report m_report;
    Progress m_progress;
    const std::atomic<bool> *m_cancel = nullptr;
    std::function<QString()> m_networkOfUnnamed;
    Summary m_summary;
};
