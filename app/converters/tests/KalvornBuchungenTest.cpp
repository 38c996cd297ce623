// "Kalvorn Schnittstelle" without a client: the short and the long layout, amounts in whole
// hundredths, a line without a first field skipped, the DOS code page, and a line that does not
// read stopping the run with its file and line.

#include "app/converters/KalvornKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace kalvorntest {

using F = TVtlBewImpLine;

Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

class KalvornBuchungen : public KonverterRegistriert {
protected:
    qktest::TempFolder tmp;
};

TEST_F(KalvornBuchungen, ShortAndLongLayoutsBookWholeHundredths)
{
    const QString ein = tmp.file(QStringLiteral("k/buch.txt"));
    QDir().mkpath(tmp.file(QStringLiteral("k")));
    // "Gebühr" in the DOS code page: ü is byte 0x81.
    QByteArray daten = "x\t20001\tK1\t12345\t15.03.2027\tGeb\x81hr\r\n"
                       "\t\t\t\r\n"
                       "x\tAR\tK2\t20002\t4000\t5\t16.03.2027\tLogis\r\n";
    qktest::writeAll(ein, daten);
    const TKonverterLauf r = konverterLauf("Kalvorn Schnittstelle", ein, tmp.file(QStringLiteral("aus/")));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.loeschen, ein);
    ASSERT_EQ(r.j.size(), 2u);
    EXPECT_EQ(r.j[0].Wert(F::Lfnd_Nr), QStringLiteral("1"));
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("20001"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("3800"));
    EXPECT_EQ(r.j[0].Wert(F::Belegart), QStringLiteral("AR"));
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("123.45"));
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Gebühr"));
    EXPECT_EQ(r.j[0].Wert(F::Mwst_Prozent), QStringLiteral("0"));
    EXPECT_EQ(r.j[1].Wert(F::Lfnd_Nr), QStringLiteral("2")) << "the skipped line counts not";
    EXPECT_EQ(r.j[1].Wert(F::Soll_Konto), QStringLiteral("20002"));
    EXPECT_EQ(r.j[1].Wert(F::Haben_Konto), QStringLiteral("4000"));
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), betrag("0.05"));
    TDateTime d;
    ASSERT_TRUE(r.j[1].Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2027, 3, 16));

    const struct {
        QByteArray zeile;
        const char* meldung;
    } faelle[] = {{"Datum\tKonto\tNr\tBetrag\tBelegdatum\tText", "f.txt Zeile 1: \"Betrag\" ist kein gültiger Betrag"},
                  {"x\t20001\tK1\t100\t20270315\tx", "f.txt Zeile 1: \"20270315\" ist kein gültiges Datum"},
                  {"x\t20001\tK1\t100\t15.03.2027", "f.txt Zeile 1: Feld 6 fehlt (die Zeile hat 5 Felder)"}};
    for (const auto& f : faelle) {
        qktest::writeAll(tmp.file(QStringLiteral("k/f.txt")), f.zeile + "\r\n");
        const TKonverterLauf s = konverterLauf("Kalvorn Schnittstelle", tmp.file(QStringLiteral("k/f.txt")), tmp.file(QStringLiteral("aus2/")));
        EXPECT_EQ(s.fehler, QString::fromUtf8(f.meldung));
        EXPECT_EQ(s.importe, 0u);
    }
}

} // namespace kalvorntest
