/*
 * Makes the one list the window starts with, a child named firstList.
 */
#include "OpenLists.h"

#include "NodelistDocument.h"

OpenLists::OpenLists(QWidget *dialogParent, QObject *parent)
    : QObject(parent)
{
    auto *first = new NodelistDocument(dialogParent, this);
    first->setObjectName(QStringLiteral("firstList"));
    m_documents.push_back(first);
}
