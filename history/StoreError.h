#pragma once

#include <QByteArray>

#include <stdexcept>

// What went wrong in the store: SQLite's message, and whether the store was busy (another
// connection held it longer than the busy timeout).
class StoreError : public std::runtime_error
{
public:
    StoreError(const QByteArray &message, bool busy)
        : std::runtime_error(message.toStdString())
        , m_busy(busy)
    {
    }

    bool isBusy() const { return m_busy; }

private:
    bool m_busy;
};
