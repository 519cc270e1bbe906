#include "VmrCommands.h"

#include "AppInfo.h"
#include "NodeDetails.h"
#include "NodeSearch.h"
#include "NodelistLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {

const QString Usage = QStringLiteral(
    "usage: vmr --version\n"
    "       vmr tree [--stations=LETTERS] FILE\n"
    "LETTERS is any of Z, R, H and N: the zone, region, host and node items that show their\n"
    "station names (default ZRHN).\n");

struct Invocation
{
    StationOptions options;
    QStringList operands;
};

int usageError(QTextStream &err)
{
    err << Usage;
    err.flush();
    return 2;
}

// Reads the --stations option and the operands; nothing on a usage error.
std::optional<Invocation> parseArguments(const QStringList &arguments)
{
    Invocation invocation;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("--stations="))) {
            const QString letters = argument.sliced(11).toUpper();
            for (const QChar letter : letters) {
                if (!QStringLiteral("ZRHN").contains(letter))
                    return std::nullopt;
            }
            invocation.options = {letters.contains(u'Z'), letters.contains(u'R'), letters.contains(u'H'),
                                  letters.contains(u'N')};
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return std::nullopt;
        } else {
            invocation.operands.append(argument);
        }
    }
    return invocation;
}

// Why the file cannot be read, or an empty text when it can.
QString openError(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("No such file or directory");
    if (info.isDir())
        return QStringLiteral("Is a directory");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

std::optional<NodeTree> loadTree(const QString &path, const StationOptions &options, QTextStream &err)
{
    const QString error = openError(path);
    if (!error.isEmpty()) {
        err << "vmr: " << path << ": " << error << '\n';
        err.flush();
        return std::nullopt;
    }
    return BuildNodeTree(ReadNodelistLines(path), options);
}

int runTree(const Invocation &invocation, QTextStream &out, QTextStream &err)
{
    if (invocation.operands.size() != 1)
        return usageError(err);
    const std::optional<NodeTree> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    for (qsizetype item = 0; item < tree->count(); ++item)
        out << tree->key(item) << '\t' << tree->depth(item) << '\t' << tree->text(item) << '\n';
    out.flush();
    return 0;
}

} // namespace

int RunVmr(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty())
        return usageError(err);
    const QString command = arguments.constFirst();
    if (command == QStringLiteral("--version") && arguments.size() == 1) {
        out << QString::fromUtf16(AppInfo::AppVersion) << '\n';
        out.flush();
        return 0;
    }
    const std::optional<Invocation> invocation = parseArguments(arguments.mid(1));
    if (!invocation)
        return usageError(err);
    if (command == QStringLiteral("tree"))
        return runTree(*invocation, out, err);
    return usageError(err);
}
