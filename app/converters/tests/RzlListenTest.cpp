// The lists of RZL's and BMD's exports: six-digit DDMMYY dates with the century chosen so that an
// item of 1999 is not put in 2099, written dates of one or two digits, amounts with grouping
// points and blanks, a text that is no amount or date refused with file, line and column, columns
// found by name, and BMD's header in the sixth line.

#include "app/converters/RzlTabelle.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <string>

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

// Dates written day.month.year with one or two digits each, compared with Qt's own reading of
// the same texts; anything else refused with file and line.
TEST(RzlListen, WrittenDatesAreReadWithOneOrTwoDigitsAndAnythingElseIsRefusedWithItsLine)
{
    const char* const texte[] = {"15.03.2024", "5.3.2024", "29.02.2024", "31.12.1999", "29.02.2023", "15.13.2024", "15.03.24", "15032024", "x5.03.2024", "15-03-2024"};
    QTemporaryDir d;
    QStringList zeilen {QStringLiteral("Konto;Datum")};
    for (const char* t : texte)
        zeilen << QStringLiteral("20001;") + QString::fromLatin1(t);
    TRzlTabelle t(datei(d, "journal.txt", zeilen), u';');
    ASSERT_EQ(t.Anzahl(), std::size(texte));
    for (size_t i = 0; i < t.Anzahl(); ++i) {
        t.Zeile(i);
        const QString text = QString::fromLatin1(texte[i]);
        QDate qt = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!qt.isValid())
            qt = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
        if (qt.isValid()) {
            EXPECT_EQ(t.Datum(t("Datum")).ToDate(), qt) << texte[i];
        } else {
            try {
                t.Datum(t("Datum"));
                ADD_FAILURE() << texte[i] << " was read";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("journal.txt Zeile %1: \"%2\" ist kein gültiges Datum").arg(i + 2).arg(text));
            }
        }
    }
}

// Columns are found by name in any case, also when the same name is asked through another text
// than the first time; a missing column gives the default.
TEST(RzlListen, ColumnsAreFoundByTheirNameWhateverTextNamesThem)
{
    QTemporaryDir d;
    TRzlTabelle t(datei(d, "liste.txt", {QStringLiteral("Konto;Soll;Text"), QStringLiteral("4000; 1.234,56 ;Miete")}), u';');
    ASSERT_EQ(t.Anzahl(), 1u);
    t.Zeile(0);
    EXPECT_EQ(t("Konto"), QStringLiteral("4000"));
    EXPECT_EQ(t("konto"), QStringLiteral("4000"));
    std::string name = "Text";
    EXPECT_EQ(t(name.c_str()), QStringLiteral("Miete"));
    // The same buffer now names another column.
    name = "Soll";
    EXPECT_EQ(t(name.c_str()), QStringLiteral("1.234,56"));
    EXPECT_EQ(t.Betrag(name.c_str()), Currency::FromString(QStringLiteral("1234.56")));
    EXPECT_EQ(t("Haben", "0"), QStringLiteral("0"));
    EXPECT_EQ(t("Haben"), QString());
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
