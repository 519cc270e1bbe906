#pragma once

#include <QByteArray>

#include <stdexcept>

// What went wrong in the store: SQLite's message (with the system's reason for a failed read or
// write), and whether the store was busy (another connection held it longer than the busy timeout)
// or is damaged (its bytes are no store's).
class StoreError : public std::runtime_error
{
public:
    enum class Kind { Other, Busy, Damage };

    StoreError(const QByteArray &message, Kind kind)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
    {
    }

    bool isBusy() const { return m_kind == Kind::Busy; }
    bool isDamage() const { return m_kind == Kind::Damage; }

private:
    Kind m_kind;
};
