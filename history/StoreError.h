#pragma once

#include <QByteArray>

#include <stdexcept>

// What went wrong in the store: SQLite's message (with the system's reason for a failed read or
// write), and whether the store was busy (another connection held it longer than the busy timeout),
// is damaged (its bytes are no store's), or failed for the system (a full disk, a file-size limit,
// a read or write refused): any other error comes of what was asked of it.
class StoreError : public std::runtime_error
{
public:
    enum class Kind { Other, Busy, Damage, System };

    StoreError(const QByteArray &message, Kind kind)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
    {
    }

    bool isBusy() const { return m_kind == Kind::Busy; }
    bool isDamage() const { return m_kind == Kind::Damage; }
    bool isOfTheSystem() const { return m_kind == Kind::System; }

private:
    Kind m_kind;
};
