#pragma once

class NodelistDocument;

// What the window's commands may do at this moment, derived in one place from the open list. The
// window applies it to the design's menu items and search controls, and each controller to the
// commands it owns.
struct CommandState
{
    bool fileCommands = true; // no load is running: Open, Close, Exit, Configuration, the recent files
    bool searchable = false;  // the search box takes a query: Search, Find, Find All, copying
    bool listRead = false;    // a file is read into the line table, even one without items
    bool hasItems = false;    // the list read has items: List Information
    // A list of the history store shows in place of the lists open, which nothing changes until
    // the return: adding, closing or rereading lists and applying a NODEDIFF wait.
    bool historyShown = false;

    static CommandState of(const NodelistDocument &document);
};
