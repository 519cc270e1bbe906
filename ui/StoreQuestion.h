#pragma once

#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/StoreError.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <new>

// A question to the history store at its default place, asked from the window: `question` runs on
// a connection of its own in a worker thread (a child of `owner`, which must wait for its children
// before it goes), then, back on `owner`'s thread, `answer` gets what it gave, or `failed` a
// sentence that says why it could not be asked: `noStore` for a store that does not exist, `noList`
// for one that holds no list, the store's own message for one that cannot be opened or read.
// Either is left out when `current` says another question was asked meanwhile.
struct StoreMessages
{
    QString noStore;
    QString noList;
};

template <typename Result>
void askHistoryStore(QObject *owner, const StoreMessages &messages, std::function<Result(HistoryStore &)> question,
                     std::function<bool()> current, std::function<void(const Result &)> answer,
                     std::function<void(const QString &)> failed)
{
    struct Outcome
    {
        Result result{};
        QString error; // empty when the question was answered
    };
    auto outcome = std::make_shared<Outcome>();
    QThread *worker = QThread::create([question, outcome, messages] {
        const QString path = HistoryStore::defaultPath();
        if (!QFileInfo::exists(path)) {
            outcome->error = messages.noStore;
            return;
        }
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Questions);
        if (!store->isOpen()) {
            outcome->error = store->errorMessage();
            return;
        }
        try {
            if (!HistoryQueries::holdsLists(*store))
                outcome->error = messages.noList;
            else
                outcome->result = question(*store);
        } catch (const StoreError &error) {
            outcome->error = QString::fromUtf8(error.what());
        } catch (const std::bad_alloc &) {
            outcome->error = QStringLiteral("There is not enough memory to read the history store.");
        }
    });
    worker->setParent(owner);
    QObject::connect(worker, &QThread::finished, owner, [worker, outcome, current, answer, failed] {
        worker->deleteLater();
        if (!current())
            return;
        if (outcome->error.isEmpty())
            answer(outcome->result);
        else
            failed(outcome->error);
    });
    worker->start();
}
