/*
 * Derives each flag from the document's current state; items count only once a list is read.
 */
#include "ui/CommandState.h"

#include "ui/NodelistDocument.h"

CommandState CommandState::of(const NodelistDocument &document)
{
    CommandState state;
    state.fileCommands = !document.isLoading();
    state.searchable = document.isSearchable();
    state.listRead = document.hasList();
    state.hasItems = state.listRead && !document.store().isEmpty();
    state.historyShown = document.isShowingHistory();
    return state;
}
