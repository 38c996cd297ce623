/*
 * Supplies lower and upper bound strings, each built once on the first call and then returned by
 * reference to a function-local static. The QString bounds are converted from the matching
 * byte-string bounds with AnsiToStr, so changing a byte bound changes both forms together.
 */
#include "base/utils/MinMax.h"

#include "base/utils/PelkitStrUtils.h"

namespace {
constexpr int kBoundLen = 255;
}

const QByteArray& MinAnsiString()
{
    static const QByteArray v;
    return v;
}

const QByteArray& MaxAnsiString()
{
    static const QByteArray v(kBoundLen, MaxChar);
    return v;
}

const QString& MinString()
{
    static const QString v = AnsiToStr(MinAnsiString());
    return v;
}

const QString& MaxString()
{
    static const QString v = AnsiToStr(MaxAnsiString());
    return v;
}

const QByteArray& MinACSAnsiString()
{
    static const QByteArray v(kBoundLen, MinACSChar);
    return v;
}

const QByteArray& MaxACSAnsiString()
{
    static const QByteArray v(kBoundLen, MaxACSChar);
    return v;
}

const QString& MinACSString()
{
    static const QString v = AnsiToStr(MinACSAnsiString());
    return v;
}

const QString& MaxACSString()
{
    static const QString v = AnsiToStr(MaxACSAnsiString());
    return v;
}
