#pragma once

#include "history/HistoryStore.h"

// The SQLite connection behind a store, for the statements of the store's own library: the
// window and vmr see the store and its errors, never SQLite.
inline sqlite3 *connectionOf(const HistoryStore &store)
{
    return store.m_db;
}
