/*
 * Computes the network key: it case-folds the name, then drops every space.
 */
#include "nodelist/lines/NetworkName.h"

QString NetworkName::key(QStringView name)
{
    QString folded = name.toString().toCaseFolded();
    folded.remove(u' ');
    return folded;
}
