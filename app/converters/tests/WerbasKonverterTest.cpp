// The voucher rules of the workshop software's converter: the rate from the tax line over the
// taxable net, the tax spread so that the positions' VAT adds up to it, not-taxable positions,
// positions on the head's side, the checks that stop a voucher, and the customer records.

#include "app/converters/WerbasKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace werbastest {

// Hand-built field lists go straight into the converter's voucher and customer functions, and the
// lines that come back are compared field by field under their column names. The voucher tests
// vary amounts, codes and dates around one small set of helpers, so a wrong figure can be traced
// to a single position. The last test writes real input files, runs the registered converter on
// them and reads its output files back. That run depends on the shared converter registry, which
// has to be filled before a converter can be created by name.
Currency geld(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// A line of the voucher file: kind, number, date, text, account, debit, credit, line kind, document
// code, cost centre and VAT code (fields 0 to 9 and 13).
QStringList zeile(const char* art, const char* konto, const char* soll, const char* haben, const char* zeilenArt = "1", const char* code = "1",
                  const char* beleg = "000123")
{
    // Fourteen entries make index 13, the VAT code, the last valid one. Fields 10 to 12 stay
    // empty.
    QStringList f(14, QString());
    f[0] = QString::fromLatin1(art);
    f[1] = QString::fromLatin1(beleg);
    f[2] = QStringLiteral("15.03.2024");
    f[3] = QStringLiteral("Service");
    f[4] = QString::fromLatin1(konto);
    f[5] = QString::fromLatin1(soll);
    f[6] = QString::fromLatin1(haben);
    f[7] = QString::fromLatin1(zeilenArt);
    f[8] = QStringLiteral("1");
    f[9] = QStringLiteral("KST1");
    f[13] = QString::fromLatin1(code);
    return f;
}

struct TErwartet {
    const char *soll, *haben, *brutto, *mwst, *prozent;
};

// Compares in order, so the positions must come back in the order of the voucher file. A wrong
// count ends this helper before any index is used, but the calling test goes on after it.
void pruefen(const std::vector<TVtlBewImportLine>& r, std::initializer_list<TErwartet> erwartet, const char* fall)
{
    ASSERT_EQ(r.size(), erwartet.size()) << fall;
    size_t i = 0;
    for (const TErwartet& e : erwartet) {
        // The index moves on here, before the checks print it, so failure messages count positions
        // from 1.
        const TVtlBewImportLine& l = r[i++];
        EXPECT_EQ(l.Get(QStringLiteral("Soll_Konto")), QString::fromLatin1(e.soll)) << fall << " " << i;
        EXPECT_EQ(l.Get(QStringLiteral("Haben_Konto")), QString::fromLatin1(e.haben)) << fall << " " << i;
        EXPECT_EQ(l.GetBetrag(QStringLiteral("Brutto")), geld(e.brutto)) << fall << " " << i;
        EXPECT_EQ(l.GetBetrag(QStringLiteral("Mwst")), geld(e.mwst)) << fall << " " << i;
        EXPECT_EQ(l.GetMwstProzent(), geld(e.prozent)) << fall << " " << i;
    }
}

TEST(WerbasBeleg, TheTaxIsSpreadAtTheVouchersRateAndTheLastPositionTakesWhatIsLeft)
{
    // The head carries the gross on the debit side: 100.00 net plus 20.00 tax. Its account 20001
    // therefore becomes the debit account of each resulting line.
    const QStringList kopf = zeile("E", "20001", "120.00", "0");
    // The line of kind 4 is the tax line. It yields no booking of its own but sets the rate: 20.00
    // over 100.00 is 20 %, so the position becomes 120 gross with 20 VAT.
    pruefen(werbas::Beleg(kopf, {zeile("B", "4000", "0", "100.00"), zeile("B", "3500", "0", "20.00", "4")}), {{"20001", "4000", "120", "20", "20"}},
            "one position");
    // 33.33, 33.33 and 33.34 at 20 % would be 6.67 each; the last takes the remaining 6.66.
    pruefen(werbas::Beleg(kopf, {zeile("B", "4000", "0", "33.33"), zeile("B", "4010", "0", "33.33"), zeile("B", "4020", "0", "33.34"),
                                 zeile("B", "3500", "0", "20.00", "4")}),
            {{"20001", "4000", "40", "6.67", "20"}, {"20001", "4010", "40", "6.67", "20"}, {"20001", "4020", "40", "6.66", "20"}}, "three positions");
    // A not-taxable position keeps the voucher's rate but no VAT; one on the head's side is negative.
    pruefen(werbas::Beleg(zeile("E", "20001", "140.00", "0"),
                          {zeile("B", "4000", "0", "110.00"), zeile("B", "7000", "0", "20.00", "1", "0"), zeile("B", "4000", "10.00", "0"),
                           zeile("B", "3500", "0", "20.00", "4")}),
            {{"20001", "4000", "132", "22", "20"}, {"20001", "7000", "20", "0", "20"}, {"20001", "4000", "-12", "-2", "20"}}, "not taxable and own side");
    // A credit-side head books the head's account on the credit side.
    pruefen(werbas::Beleg(zeile("E", "33001", "0", "110.00"), {zeile("B", "5000", "100.00", "0"), zeile("B", "2500", "10.00", "0", "4")}),
            {{"5000", "33001", "110", "10", "10"}}, "credit head");
    // Here the code is the letter O, not the digit 0 used above, and it has to count as not
    // taxable too. With no tax line and no taxable net the rate must come out as 0 rather than
    // fail on a division.
    const auto frei = werbas::Beleg(zeile("E", "20001", "50.00", "0"), {zeile("B", "8000", "0", "50.00", "1", "O")});
    pruefen(frei, {{"20001", "8000", "50", "0", "0"}}, "only not taxable");
    // A voucher without any taxable position carries the tax kind K on both sides.
    EXPECT_EQ(frei[0].Get(QStringLiteral("Soll_Mwst_Art_Short")), QStringLiteral("K"));
    EXPECT_EQ(frei[0].Get(QStringLiteral("Haben_Mwst_Art_Short")), QStringLiteral("K"));
}

TEST(WerbasBeleg, NumbersDatesDocumentTypesAndCostCentres)
{
    // The rows sit on the edges: 90 and 99 give KA while 89 does not, and 7 gives AR although its
    // neighbours 6 and 8 give GU. An empty or unreadable code falls back to AR instead of stopping
    // the voucher.
    const struct {
        const char *code, *belegart;
    } arten[] = {{"90", "KA"}, {"99", "KA"}, {"89", "AR"}, {"5", "GU"}, {"6", "GU"}, {"8", "GU"}, {"7", "AR"}, {"", "AR"}, {"x", "AR"}};
    for (const auto& a : arten) {
        QStringList b = zeile("B", "8000", "0", "50.00", "1", "0");
        // Just the position's code changes while the head keeps its 1, so the document type has to
        // come from the position.
        b[8] = QString::fromLatin1(a.code);
        const auto r = werbas::Beleg(zeile("E", "20001", "50.00", "0"), {b});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].Get(QStringLiteral("Belegart")), QString::fromLatin1(a.belegart)) << a.code;
        // The leading zeros of 000123 are dropped in the document number, and the same value
        // serves as the running number.
        EXPECT_EQ(r[0].Get(QStringLiteral("Belegnummer")), QStringLiteral("123"));
        EXPECT_EQ(r[0].GetInt(QStringLiteral("Lfnd_Nr")), 123);
        EXPECT_EQ(r[0].GetDatum(QStringLiteral("Belegdatum")).ToDate(), QDate(2024, 3, 15));
        EXPECT_EQ(r[0].Get(QStringLiteral("Kostenstelle")), QStringLiteral("KST1"));
    }
    QStringList b = zeile("B", "8000", "0", "50.00", "1", "0");
    // The head keeps its readable date, so the exception shows that the position's own date is
    // parsed, and that year-first order is refused rather than read as an empty date.
    b[2] = QStringLiteral("2024-03-15");
    EXPECT_THROW(werbas::Beleg(zeile("E", "20001", "50.00", "0"), {b}), EConvertError);
    // Amounts in this format use a decimal point. An empty field means zero, but trailing
    // characters as in 12a raise an error instead of yielding 12.
    EXPECT_EQ(werbas::Betrag(QStringLiteral("1234.5")), geld("1234.5"));
    EXPECT_EQ(werbas::Betrag(QString()), Currency());
    EXPECT_THROW(werbas::Betrag(QStringLiteral("12a")), EConvertError);
}

TEST(WerbasBeleg, VouchersThatDoNotAddUpOrMixVatCodesStop)
{
    // Turns the outcome into text: the error's message, or an empty string if the voucher was
    // accepted. An accepted voucher thus shows up as a mismatch with the expected message.
    const auto meldung = [](const QStringList& kopf, const std::vector<QStringList>& zeilen) {
        try {
            werbas::Beleg(kopf, zeilen);
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return QString();
    };
    // The positions and the tax make 100.00 + 20.00 = 120.00 against a head of 130.00. The message
    // quotes the number as it stands in the file, zeros included, so the user can search for it.
    EXPECT_EQ(meldung(zeile("E", "20001", "130.00", "0"), {zeile("B", "4000", "0", "100.00"), zeile("B", "3500", "0", "20.00", "4")}),
              QStringLiteral("Beleg 000123: Betrag Falsch?"));
    // 10 % and 20 % positions would both be booked at about 15 %.
    EXPECT_EQ(meldung(zeile("E", "20001", "230.00", "0"),
                      {zeile("B", "4000", "0", "100.00", "1", "1"), zeile("B", "4100", "0", "100.00", "1", "2"), zeile("B", "3500", "0", "30.00", "4")}),
              QStringLiteral("Beleg 000123: Positionen mit verschiedenen Steuercodes (1, 2)"));
}

TEST(WerbasKunde, SalutationNamesAndTheFixedCodes)
{
    // Indexes up to 21 exist; what is not set below stays empty. Field 20 is the one that decides
    // the payment terms.
    QStringList f(22, QString());
    f[0] = QStringLiteral("D");
    f[2] = QStringLiteral("Frau");
    f[3] = QStringLiteral("Anna");
    f[4] = QStringLiteral("Öller");
    f[11] = QStringLiteral("0664 1");
    f[13] = QStringLiteral("20002");
    f[20] = QStringLiteral("0");
    const auto k = werbas::Kunde(f);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->GetInt(QStringLiteral("AnredeCode")), 3);
    // The name is put together as first name then surname, whereas the match code turns the order
    // round and is in capitals, the umlaut included.
    EXPECT_EQ(k->Get(QStringLiteral("Name1")), QStringLiteral("Anna Öller"));
    EXPECT_EQ(k->Get(QStringLiteral("Matchcode")), QStringLiteral("ÖLLER ANNA"));
    EXPECT_EQ(k->Get(QStringLiteral("Telefon2")), QStringLiteral("0664 1"));
    EXPECT_EQ(k->Get(QStringLiteral("Kontonummer")), QStringLiteral("20002"));
    // A 0 in field 20 stands for no payment terms given, so the code falls back to 1 like the
    // other three.
    for (const char* c : {"Zahlungsbedingung_Code", "Bereich_Code", "Preisliste_Code", "Zahlgruppe_Code"})
        EXPECT_EQ(k->GetInt(QString::fromLatin1(c)), 1) << c;
    // An unknown salutation leaves the code empty instead of guessing one, and a payment code
    // other than 0 is passed on unchanged.
    f[2] = QStringLiteral("Dr.");
    f[20] = QStringLiteral("7");
    EXPECT_EQ(werbas::Kunde(f)->Get(QStringLiteral("AnredeCode")), QString());
    EXPECT_EQ(werbas::Kunde(f)->GetInt(QStringLiteral("Zahlungsbedingung_Code")), 7);
    // Records of another kind give no customer at all, which a caller has to check before using
    // the result.
    f[0] = QStringLiteral("K");
    EXPECT_FALSE(werbas::Kunde(f));
}

TEST(WerbasLauf, TheDosCodePageAndAPositionBeforeAnyHead)
{
    // Emptying first makes the run independent of what earlier tests registered; the lookup by
    // name below needs the registration that follows.
    VtlImpCreatorMgr::Leeren();
    Konverter::AlleRegistrieren();
    qktest::TempFolder tmp;
    // "Müller" in the DOS code page: ü is 0x81.
    qktest::writeAll(tmp.file(QStringLiteral("kunden.asc")), QByteArray("Art\tx\r\nD\t\tHerr\tKarl\tM\x81ller\r\n"));
    // The first line is a heading and gives no booking. After it come one head, one position and
    // one tax line, joined by tabs.
    qktest::writeAll(tmp.file(QStringLiteral("buchungen.asc")),
                     QByteArray("Art\r\n") + StrToAnsi(zeile("E", "20001", "120.00", "0").join(u'\t') + QStringLiteral("\r\n") +
                                                       zeile("B", "4000", "0", "100.00").join(u'\t') + QStringLiteral("\r\n") +
                                                       zeile("B", "3500", "0", "20.00", "4").join(u'\t') + QStringLiteral("\r\n")));
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Werbas Schnittstelle"));
    ASSERT_NE(k, nullptr);
    // The slot number decides how a file is read: 0 takes the customers, 1 the vouchers.
    k->SetInputFileName(0, tmp.file(QStringLiteral("kunden.asc")));
    k->SetInputFileName(1, tmp.file(QStringLiteral("buchungen.asc")));
    k->SetTmpOutputDir(tmp.file(QStringLiteral("aus")));
    k->ConvertFiles();
    ASSERT_EQ(k->GetVtlImportList().size(), 2u);
    // Two lines are expected because the customer file starts with a heading; the journal checked
    // below has none, so its one booking is its one line.
    const QStringList kunden = AnsiToStr(qktest::readAll(tmp.file(QStringLiteral("aus/Kunde.txt")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(kunden.size(), 2);
    TVtlStammKundeImpLine kunde;
    kunde.SetasString(kunden[1]);
    EXPECT_EQ(kunde.Get(QStringLiteral("Name1")), QStringLiteral("Karl Müller"));
    EXPECT_EQ(AnsiToStr(qktest::readAll(tmp.file(QStringLiteral("aus/Journal.txt")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1);

    // A position directly after the heading has no head whose account and side it could use.
    qktest::writeAll(tmp.file(QStringLiteral("ohneKopf.asc")), QByteArray("Art\r\n") + StrToAnsi(zeile("B", "4000", "0", "1.00").join(u'\t')));
    auto k2 = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Werbas Schnittstelle"));
    // Slot 0 stays unset, so the voucher file is converted alone.
    k2->SetInputFileName(1, tmp.file(QStringLiteral("ohneKopf.asc")));
    k2->SetTmpOutputDir(tmp.file(QStringLiteral("aus2")));
    try {
        k2->ConvertFiles();
        ADD_FAILURE() << "a position of no voucher was taken";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ohneKopf.asc Zeile 2: Buchungszeile vor dem ersten Belegkopf (E)"));
    }
    // The importer must not be listed for a failed conversion, or a partial journal could be taken
    // over.
    EXPECT_TRUE(k2->GetVtlImportList().empty());
    VtlImpCreatorMgr::Leeren();
}

} // namespace werbastest
