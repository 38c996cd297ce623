// The lists of RZL's and BMD's exports: six-digit DDMMYY dates with the century chosen so that an
// item of 1999 is not put in 2099, amounts with grouping points and blanks, a text that is no
// amount or date refused with file, line and column, and BMD's header in the sixth line.

#include "app/converters/RzlTabelle.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace rzllistentest {

using RzlListe::TRzlTabelle;

QString datei(const QTemporaryDir& d, const char* name, const QStringList& zeilen)
{
    const QString pfad = d.filePath(QString::fromLatin1(name));
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return pfad;
}

TEST(RzlListen, SixDigitDatesKeepTheirCenturyAndAnythingElseIsRefusedWithItsLine)
{
    struct Fall {
        const char* text;
        QDate datum; // invalid: refused
    };
    const Fall faelle[] = {
        {"150315", QDate(2015, 3, 15)}, {"311299", QDate(1999, 12, 31)}, {"290224", QDate(2024, 2, 29)}, {"010100", QDate(2000, 1, 1)},
        {"290223", QDate()},            {"3112x9", QDate()},             {"15031", QDate()},             {"15.03.15", QDate()},
    };
    QTemporaryDir d;
    QStringList zeilen {QStringLiteral("Konto;Datum")};
    for (const Fall& f : faelle)
        zeilen << QStringLiteral("20001;") + QString::fromLatin1(f.text);
    TRzlTabelle t(datei(d, "op.txt", zeilen), u';');
    ASSERT_EQ(t.Anzahl(), std::size(faelle));
    for (size_t i = 0; i < t.Anzahl(); ++i) {
        t.Zeile(i);
        const Fall& f = faelle[i];
        if (f.datum.isValid()) {
            EXPECT_EQ(t.DatumTTMMJJ(t("Datum")).ToDate(), f.datum) << f.text;
        } else {
            try {
                t.DatumTTMMJJ(t("Datum"));
                ADD_FAILURE() << f.text << " was read";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("op.txt Zeile %1: \"%2\" ist kein gültiges Datum (TTMMJJ)").arg(i + 2).arg(QString::fromLatin1(f.text)));
            }
        }
    }
}

TEST(RzlListen, BmdListsNameTheirColumnsInTheSixthLineAndAmountsMayHoldBlanks)
{
    QTemporaryDir d;
    int ersetzt = 0;
    TRzlTabelle t(datei(d, "salden.csv",
                        {QStringLiteral("BMD"), QStringLiteral("Kto-Nr;EB"), QString(), QString(), QStringLiteral("x"),
                         QStringLiteral("Konto;B E Z E I C H N U N G;Eröffnung"), QStringLiteral("2800;Bank;1 234,50"), QStringLiteral("2801;Bank;12,3,4")}),
                  u';', 6, [&](const QString& kopf) {
                      ++ersetzt;
                      return kopf.contains(QLatin1String("B E Z")) ? QStringLiteral("Kto-Nr;Name;EB") : kopf;
                  });
    EXPECT_EQ(ersetzt, 1) << "only the sixth line is the header";
    ASSERT_EQ(t.Anzahl(), 2u);
    t.Zeile(0);
    EXPECT_EQ(t("Kto-Nr"), QStringLiteral("2800"));
    EXPECT_EQ(t.Betrag("EB", true), Currency::FromRaw(12345000));
    EXPECT_THROW(t.Betrag("EB"), EConvertError) << "blanks only where the list allows them";
    t.Zeile(1);
    try {
        t.Betrag("EB", true);
        ADD_FAILURE() << "12,3,4 was read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("salden.csv Zeile 8 Spalte \"EB\": \"12,3,4\" ist kein gültiger Betrag"));
    }
    EXPECT_EQ(RzlListe::rzlKonto(QStringLiteral("5")), QStringLiteral("0005"));
    EXPECT_EQ(RzlListe::rzlKonto(QStringLiteral("20001")), QStringLiteral("20001"));
}

} // namespace rzllistentest
