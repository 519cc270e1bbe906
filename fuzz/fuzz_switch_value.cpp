// Reads a switch from any command line, as the start of the program reads /VER and /VERSION.
//
// Input: one byte (bit 0: first word only), the switch name up to a NUL byte, then the program's
// arguments, separated by NUL bytes (all UTF-8).

#include "common/modCommonFunctions.h"
#include "fuzz/FuzzInput.h"

#include <QStringList>

using namespace modCommonFunctions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool firstWordOnly = (input.takeByte() & 1) != 0;
    const QString switchName = QString::fromUtf8(input.takeUntilNul());
    QStringList arguments;
    while (!input.rest().isEmpty())
        arguments.append(QString::fromUtf8(input.takeUntilNul()));

    setCommandLine(arguments);
    const QString joined = commandLine();
    FUZZ_CHECK(joined == wholeCommandLine(arguments));

    const QString value = GetSwitchValue(switchName, firstWordOnly);
    FUZZ_CHECK(value == GetSwitchValue(switchName, firstWordOnly, joined));

    // The value comes from the command line, or is the "1" of a switch without one.
    FUZZ_CHECK(value.isEmpty() || value == u"1" || joined.contains(value));
    if (firstWordOnly)
        FUZZ_CHECK(!value.contains(Blank));

    // The name may be passed with or without its "/".
    QString name = trimBlanks(switchName);
    if (!name.startsWith(u'/'))
        FUZZ_CHECK(GetSwitchValue(u'/' + name, firstWordOnly, joined) == value);
    else
        name.remove(0, 1);
    // A switch that is found stands on the command line, in any case.
    if (!value.isEmpty() && !name.isEmpty())
        FUZZ_CHECK(joined.toUpper().contains(name.toUpper()));
    return 0;
}
