// The text form of the intermediate booking line: what a converter writes is read back field
// for field, amounts and dates are read alike in every locale, and what is not a number, not a
// date or cut off is refused with the field it concerns.

#include "app/bookingimport/VtlBewImpLine.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace {

using F = TVtlBewImpLine;

// Only six fields are set. Comparing the whole of Felder also proves that the fields left empty
// come back empty and in their place.
TEST(VtlBewImpLine, WhatIsWrittenIsReadBackFieldForFieldWithATabAfterEachOfThe53Fields)
{
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    l.Setze(F::Lfnd_Nr, QStringLiteral("17"));
    l.SetzeDatum(F::Belegdatum, TDateTime::EncodeDate(2026, 3, 5));
    // The doubled backslashes put the four characters \r\n into the field, not a real line break.
    // Text() must turn them into CR and LF, as the check below expects.
    l.Setze(F::Buchungstext, QStringLiteral("Zeile 1\\r\\nZeile 2"));
    l.SetzeBetrag(F::Brutto, Currency::FromString(QStringLiteral("-1234.5678")));
    l.Setze(F::Information_1, QStringLiteral("zuletzt"));
    const QString text = l.AsString();
    // The TAB ends a field and does not merely separate two, so 53 fields give 53 TABs, not 52.
    EXPECT_EQ(text.count(u'\t'), 53);
    EXPECT_TRUE(text.endsWith(QStringLiteral("zuletzt\t")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("J\t17\t05.03.2026\t")));
    const TVtlBewImpLine r = TVtlBewImpLine::FromString(text);
    EXPECT_EQ(r.Felder, l.Felder);
    EXPECT_EQ(r.Betrag(F::Brutto), Currency::FromString(QStringLiteral("-1234.5678")));
    EXPECT_EQ(r.Text(), QStringLiteral("Zeile 1\r\nZeile 2"));
    TDateTime d;
    ASSERT_TRUE(r.Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 3, 5));
    EXPECT_FALSE(r.Datum(F::Rechnungsdatum, d)) << "an empty date is none";
    EXPECT_EQ(r.Betrag(F::Mwst), Currency()) << "an empty amount is zero";
}

TEST(VtlBewImpLine, AmountsReadTheSameInEveryLocaleAndAnythingElseIsRefusedNamingItsField)
{
    // The default locale is shared by the whole process, so it is kept here and set back at the
    // end for the tests that follow.
    const QLocale vorher;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Austria), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        // Comma and point both count as the decimal sign, with up to four decimals: "1,2345"
        // passes, "1,23456" does not. Thousands separators and exponents are refused.
        struct {
            const char* text;
            const char* wert; // empty: refused
        } const faelle[] = {
            {"120,00", "120"}, {"120.00", "120"}, {"-0,005", "-0.005"}, {" 7 ", "7"}, {"1,2345", "1.2345"},
            {"1.234,56", ""},  {"1,23456", ""},   {"12x", ""},          {"1e3", ""},
        };
        for (const auto& f : faelle) {
            TVtlBewImpLine l;
            l.Setze(F::Mwst, QString::fromLatin1(f.text));
            if (*f.wert)
                EXPECT_EQ(l.Betrag(F::Mwst), Currency::FromString(QString::fromLatin1(f.wert))) << f.text;
            else {
                // Written out instead of EXPECT_THROW because the message must also name the field
                // by number and name.
                try {
                    l.Betrag(F::Mwst);
                    ADD_FAILURE() << f.text << " was read as an amount";
                } catch (const EConvertError& e) {
                    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Feld 12 (Mwst)"))) << e.Message().toStdString();
                }
            }
        }
    }
    QLocale::setDefault(vorher);
}

TEST(VtlBewImpLine, ImpossibleDatesCutLinesAndOtherRecordTypesAreRefused)
{
    TVtlBewImpLine l;
    TDateTime d;
    // In turn: a day that does not exist, a two-digit year, the ISO order, a word. "5.3.26" fails
    // for its year alone, since "5.3.2026" is read below.
    for (const char* falsch : {"31.02.2026", "5.3.26", "2026-03-05", "heute"}) {
        l.Setze(F::Valuta, QString::fromLatin1(falsch));
        EXPECT_THROW(l.Datum(F::Valuta, d), EConvertError) << falsch;
    }
    l.Setze(F::Valuta, QStringLiteral("5.3.2026"));
    ASSERT_TRUE(l.Datum(F::Valuta, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 3, 5));

    l.Setze(F::Satzart, QStringLiteral("J"));
    const QString voll = l.AsString();
    // Cutting after the first TAB leaves "J" and its TAB: the record type is right, so the missing
    // fields cause the refusal.
    EXPECT_THROW(TVtlBewImpLine::FromString(voll.left(voll.indexOf(u'\t') + 1)), EConvertError);
    // Here all fields are present and only the record type differs.
    EXPECT_THROW(TVtlBewImpLine::FromString(QStringLiteral("K") + voll.mid(1)), EConvertError);
    // The last field's TAB may be missing: the line still holds all 53 fields.
    EXPECT_NO_THROW(TVtlBewImpLine::FromString(voll.left(voll.size() - 1)));
}

} // namespace
