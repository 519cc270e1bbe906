#pragma once

#include <QString>

// Converters between the texts that the settings store holds and the program's options, which
// are bytes, 0 or 1.
namespace modCommonFunctions {

// Whether a stored text means yes: a non-zero number, or "y", "yes", "on", "true" in any case.
bool IsYes(const QString &text);
// 1 for true, 0 for false.
quint8 BoolToByte(bool flag);

} // namespace modCommonFunctions
