#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A small nodelist: one zone with a region, a host and their nodes. With every station option on,
// its items read "Zone 1 - Zone One", "Region 10 - Region Ten", "1 - Node One"...
inline const QByteArray SmallNodelist = ";S A small nodelist\r\n"
                                        "Zone,1,Zone_One,Zone_Town,Zed,1-555,9600,CM\r\n"
                                        ",1,Node_One,Town_A,Ann,1-555-0001,9600,CM\r\n"
                                        "Region,10,Region_Ten,Region_Town,Rex,1-555,9600,CM\r\n"
                                        "Host,100,Host_Hundred,Host_Town,Hal,1-555,9600,CM\r\n"
                                        "Hub,2,Hub_Two,Town_B,Bea,1-555-0002,9600,CM\r\n"
                                        ",3,Node_Three,Town_C,Cid,1-555-0003,9600,CM\r\n";

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
