#include "testdata/NodelistGenerator.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// vmr-gen RECORDS SEED FILE: writes a synthetic nodelist for trying the programs on large lists.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: vmr-gen RECORDS SEED FILE\n", stderr);
        return 2;
    }
    QFile file(arguments.at(3));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "vmr-gen: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray bytes = generateNodelist(arguments.at(1).toInt(), arguments.at(2).toULongLong());
    return file.write(bytes) == bytes.size() ? 0 : 1;
}
