#pragma once
// What the tests of the year exports read back: every G/L account's balance of the open client,
// and the lines of a file the export wrote.

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <map>

namespace jahresexport {

// Every G/L account's balance of the open client, by number; accounts at zero left out.
inline std::map<QString, Currency> sachkontoSalden()
{
    std::map<QString, Currency> r;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.LKontoart_Nr() == kaSachkonto && k.LSaldo() != Currency())
            r[k.LKtonr().trimmed()] = k.LSaldo();
    return r;
}

// A file the export wrote: its lines in the Windows code page, each ended by CR LF.
inline QStringList zeilen(const QString& datei)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.endsWith("\r\n")) << datei.toStdString();
    QStringList z = AnsiToStr(b).split(QStringLiteral("\r\n"));
    if (!z.isEmpty() && z.last().isEmpty())
        z.removeLast();
    return z;
}

} // namespace jahresexport
