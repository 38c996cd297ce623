#pragma once
// The older DATEV data files, written byte by byte as the public format describes them: a control
// file naming its data files, and data files of 256-byte blocks whose last six bytes are zero fill
// (a record goes on in the next block) with the 80-byte feed line, the version record, the records
// and, for bookings, the client total.

#include "tests/TestSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

// A data file of the given kind ("11" bookings, "13" master data) whose content follows the
// version record as it is given.
inline QByteArray kneDatei(int jahr, const QByteArray& art, const QByteArray& inhaltNachVersion)
{
    const QByteArray jj = QByteArray::number(jahr % 100).rightJustified(2, '0');
    QByteArray vorlauf = "\x1d\x18" "1" "001" + art + "AB" "0001234" "00001" "0001" + jj + "0101" + jj + "3112" + jj + "001" "    "
                         + QByteArray(32, ' ') + "y";
    EXPECT_EQ(vorlauf.size(), 80);
    const QByteArray inhalt = "\xb5" "1,4,4,SELF" "\x1c" "y" + inhaltNachVersion;
    QByteArray datei = vorlauf;
    for (const char c : inhalt) {
        if (datei.size() % 256 == 250)
            datei += QByteArray(6, '\0');
        datei += c;
    }
    datei += QByteArray((256 - datei.size() % 256) % 256, '\0');
    return datei;
}

// A booking file: the records, then the client total (left out to cut the file short).
inline QByteArray kneDatendatei(int jahr, const QList<QByteArray>& saetze, long long summe, bool mitSumme = true)
{
    QByteArray inhalt;
    for (const QByteArray& s : saetze)
        inhalt += s;
    if (mitSumme)
        inhalt += (summe < 0 ? "w" : "x") + QByteArray::number(std::llabs(summe)).rightJustified(14, '0') + "yz";
    return kneDatei(jahr, "11", inhalt);
}

// A master-data file: each account a group of items (number, text value) closed by "y", then the
// end mark "z" (left out to cut the file short).
inline QByteArray kneStammdatei(int jahr, const QList<QList<std::pair<int, QByteArray>>>& konten, bool mitEnde = true)
{
    QByteArray inhalt;
    for (const auto& konto : konten) {
        for (const auto& [nr, wert] : konto)
            inhalt += "t" + QByteArray::number(nr) + "\x1e" + wert + "\x1c";
        inhalt += "y";
    }
    if (mitEnde)
        inhalt += "z";
    return kneDatei(jahr, "13", inhalt);
}

// The control file DV01 naming data files 1 to n.
inline QByteArray kneSteuerdatei(int jahr, int n)
{
    QByteArray d = "001" "   " "0001234" "Berater  " " " + QByteArray::number(n).rightJustified(5, '0') + QByteArray::number(n).rightJustified(5, '0')
                   + QByteArray(95, ' ');
    const QByteArray jj = QByteArray::number(jahr % 100).rightJustified(2, '0');
    for (int i = 1; i <= n; ++i)
        d += "V" + QByteArray::number(i).rightJustified(5, '0') + "11" "AB" "0001234" "00001" "0001" + jj + "0000" "0101" + jj + "3112" + jj
             + "001" "    " "00002" "001" " " "1" "1,4,4,SELF" "    " + QByteArray(53, ' ');
    EXPECT_EQ(d.size(), 128 * (n + 1));
    return d;
}
