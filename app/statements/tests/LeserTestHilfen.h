#pragma once
// What the reader tests share: amounts from text and the public sample files, read in place.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

inline Currency C(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// A sample file of the shared test data (kind "camt/genkgo-camt/data", "mt940/wolph-mt940").
inline QString Testdatei(const char* art, const char* name)
{
    return QStringLiteral("/work/shared/testdata/") + QString::fromLatin1(art) + u'/' + QString::fromLatin1(name);
}
