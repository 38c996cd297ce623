// The dealer system's booking file: fixed-width fields, single bookings, vouchers whose split
// lines share the head's VAT, single bookings waiting for an open voucher, the rates taken to
// whole numbers, and the backup names; each value computed here from the lines written.

#include "app/converters/DcmKonverter.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/NumberSeparators.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace dcmtest {

// The literals keep a point as decimal mark, "50.01" for instance, even in tests where
// TDezimalKomma has set the comma.
Currency geld(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// The separators belong to the whole process, so the change is tied to a scope: the destructor
// hands them back to the locale even when an ASSERT leaves the test early. It has to be a named
// local, since an unnamed temporary would be destroyed before the next statement.
struct TDezimalKomma {
    TDezimalKomma() { SetNumberSeparators(u',', u'.'); }
    ~TDezimalKomma() { FollowLocaleNumberSeparators(); }
};

// A booking line: the text placed at each 1-based position.
QString zeile(std::initializer_list<std::pair<int, QString>> felder)
{
    // Positions count from 1 and QString from 0, hence pos - 1. As many characters are replaced as
    // the text has, so the line stays 240 long, but a text wider than its field would run over the
    // next field.
    QString z(240, u' ');
    for (const auto& [pos, t] : felder)
        z.replace(pos - 1, t.size(), t);
    return z;
}
// Cents as the file writes them: ten digits and the sign behind.
QString cent(int64_t c) { return QStringLiteral("%1").arg(c < 0 ? -c : c, 10, 10, QChar(u'0')) + (c < 0 ? u'-' : u' '); }

// Type "1" is a voucher's head, "2" a split line that follows it and "0" a single booking. Amounts
// are given in cents; the defaults make a booking on side S of 5 March 2024 with the number 42.
QString buchung(const char* art, const char* personen, const char* gegen, int64_t betrag, int64_t mwst, const char* code,
                const char* seite = "S", const char* datum = "20240305", const char* beleg = "00000042")
{
    // cent() returns eleven characters, and the digits and the sign go to separate positions:
    // -12000 becomes "0000012000" at 47 and "-" at 57, while a positive amount leaves a blank
    // there.
    const QString b = cent(betrag), m = cent(mwst);
    return zeile({{4, QString::fromLatin1(personen)},
                  {11, QString::fromLatin1(beleg)},
                  {21, QString::fromLatin1(datum)},
                  {29, QString::fromLatin1(gegen)},
                  {37, QStringLiteral("1")},
                  {38, QString::fromLatin1(art)},
                  {47, b.left(10)},
                  {57, b.mid(10)},
                  {58, QString::fromLatin1(code)},
                  {60, m.left(10)},
                  {70, m.mid(10)},
                  {71, QStringLiteral("Service")},
                  {82, QStringLiteral("0000012")},
                  {96, QString::fromLatin1(seite)},
                  {97, QStringLiteral("Werkstatt")}});
}

// The lines handed out before an error stay in j beside its message, so a test looks at fehler
// first.
struct TErgebnis {
    std::vector<TVtlBewImpLine> j;
    QString fehler;
};
// Feeds the lines to one converter in file order, numbered from 1, and catches the conversion
// error so that tests can compare its text.
TErgebnis konvertieren(const QStringList& zeilen)
{
    TErgebnis r;
    dcm::TBuchungen b([](int nr) { return QStringLiteral("amd.txt Zeile %1").arg(nr); });
    // Each line is turned into its text and read back, so the tests check the fields as they stand
    // in the journal text and not the values held by the converter.
    const auto aus = [&](const TVtlBewImportLine& l) { r.j.push_back(TVtlBewImpLine::FromString(l.GetasString())); };
    try {
        for (int i = 0; i < zeilen.size(); ++i)
            b.Zeile(zeilen[i], i + 1, aus);
        // Ende belongs inside the try block: a voucher that is still short when the lines run out
        // has no following head to reveal it, so its error comes from this call.
        b.Ende(aus);
    } catch (const EConvertError& e) {
        r.fehler = e.Message();
    }
    return r;
}

TEST(DcmBuchungen, AVoucherHeadsVatIsSpreadOverItsNetSplitLinesAndTheLastTakesTheRest)
{
    TDezimalKomma komma;
    // 120.00 gross, 20.00 VAT; split lines of net 50.00 each: 60.00/10.00 twice.
    // 100.01 gross with 16.67 VAT, net 83.34: 41.67 at the head's rate is exactly 8.335, a half
    // cent rounded up to 8.34; the second 41.67 is what remains of the net and takes the rest.
    const struct {
        // The second case tells the head's own rate from a rounded one. 41.67 x 16.67 / 83.34 is
        // 8.335 and becomes 8.34, whereas a plain 20 % would give 8.334 and so 8.33, with the odd
        // cent on the other line. The rest is 100.01 - 50.01 = 50.00 gross and 16.67 - 8.34 = 8.33
        // VAT.
        int64_t kopf, kopfMwst;
        std::vector<int64_t> netto;
        std::vector<std::pair<const char*, const char*>> brutto;    // gross, VAT of each booking
    } faelle[] = {
        {12000, 2000, {5000, 5000}, {{"60", "10"}, {"60", "10"}}},
        {10001, 1667, {4167, 4167}, {{"50.01", "8.34"}, {"50", "8.33"}}},
        {-12000, -2000, {-5000, -5000}, {{"-60", "-10"}, {"-60", "-10"}}},
    };
    for (const auto& f : faelle) {
        // Only the head carries the personal account and the VAT. The split lines below have a
        // counter account and a net amount with VAT 0, so their VAT can come from nowhere but the
        // head.
        QStringList zeilen = {buchung("1", "0020040", "", f.kopf, f.kopfMwst, "20", "H")};
        for (int64_t n : f.netto)
            zeilen << buchung("2", "", "0004000", n, 0, "20", "H");
        const TErgebnis r = konvertieren(zeilen);
        ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
        ASSERT_EQ(r.j.size(), f.brutto.size());
        Currency summe;
        for (size_t i = 0; i < r.j.size(); ++i) {
            EXPECT_EQ(r.j[i].Betrag(TVtlBewImpLine::Brutto), geld(f.brutto[i].first)) << f.kopf << " " << i;
            EXPECT_EQ(r.j[i].Betrag(TVtlBewImpLine::Mwst), geld(f.brutto[i].second)) << f.kopf << " " << i;
            // Not side "S": the head's personal account debit, the counter account credit.
            EXPECT_EQ(r.j[i].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("20040"));
            // The accounts lose the zeros that fill them in the file: "0004000" is 4000.
            EXPECT_EQ(r.j[i].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("4000"));
            EXPECT_EQ(r.j[i].Wert(TVtlBewImpLine::Lfnd_Nr), QStringLiteral("1")) << "one voucher";
            summe += r.j[i].Betrag(TVtlBewImpLine::Brutto);
        }
        // A raw Currency unit is a ten-thousandth, so cents are multiplied by 100: 12000 cents are
        // 1200000 raw units, which is 120.00.
        EXPECT_EQ(summe, Currency::FromRaw(f.kopf * 100)) << "the lines meet the head's gross";
    }
}

TEST(DcmBuchungen, SingleBookingsWaitForTheOpenVoucherAndNoneIsDroppedAtTheEnd)
{
    TDezimalKomma komma;
    // Bookings 7 and 8 stand between the head of voucher 42 and its split lines, and booking 9
    // stands inside voucher 43, so each of them arrives while a voucher is open.
    const TErgebnis r = konvertieren({buchung("1", "0020040", "", 12000, 2000, "20"), buchung("0", "0002800", "0004000", 1000, 0, "", "S", "20240305", "00000007"),
                                      buchung("0", "0002800", "0004001", 2000, 0, "", "S", "20240305", "00000008"),
                                      buchung("2", "", "0004000", 5000, 0, "20"), buchung("2", "", "0004000", 5000, 0, "20"),
                                      buchung("1", "0020041", "", 2400, 400, "20", "S", "20240306", "00000043"),
                                      buchung("0", "0002800", "0004002", 3000, 0, "", "S", "20240306", "00000009"),
                                      buchung("2", "", "0004000", 2000, 0, "20", "S", "20240306", "00000043")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    QStringList folge;
    for (const auto& l : r.j)
        folge << l.Wert(TVtlBewImpLine::Belegnummer) + u'/' + l.Wert(TVtlBewImpLine::Lfnd_Nr) + u'/' + l.Wert(TVtlBewImpLine::Soll_Konto);
    // Each entry is document number, running number and debit account. Both lines of voucher 42
    // come first and share number 1; the waiting bookings follow in their file order with a number
    // of their own, 2 and 3. Voucher 43 is then 4, and booking 9 comes after it as 5.
    EXPECT_EQ(folge, QStringList({QStringLiteral("42/1/4000"), QStringLiteral("42/1/4000"), QStringLiteral("7/2/2800"), QStringLiteral("8/3/2800"),
                                  QStringLiteral("43/4/4000"), QStringLiteral("9/5/2800")}));
    // The same mark works in opposite directions: r.j[2] is a single booking and r.j[0] a split
    // line, and S puts the personal account on the debit side of the first but on the credit side
    // of the second.
    EXPECT_EQ(r.j[2].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("2800")) << "side S: the personal account debit";
    EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("4000")) << "side S of a split line: the counter account debit";
    EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("20040"));
    EXPECT_EQ(r.j[2].Betrag(TVtlBewImpLine::Brutto), geld("10"));
    // A split line whose amount is the head's gross minus VAT takes the whole rest.
    EXPECT_EQ(r.j[4].Betrag(TVtlBewImpLine::Brutto), geld("24"));
    // The head has 24.00 gross with 4.00 VAT, so its net is 20.00, exactly the amount of the one
    // split line.
    EXPECT_EQ(r.j[4].Betrag(TVtlBewImpLine::Mwst), geld("4"));
    EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Kostenstelle), QStringLiteral("12"));
    EXPECT_EQ(r.j[0].Text(), QStringLiteral("Service\r\nWerkstatt"));
    EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Belegart), QStringLiteral("AR"));
}

// Tax code 41 marks both sides as goods deliveries; 43 puts the reverse-charge VAT data on the side
// of the G/L account (four characters) and the goods delivery on the other, whichever side the
// booking's mark makes it.
TEST(DcmBuchungen, TaxCodes41And43SetTheDeliveryKindsAndTheReverseChargeDataOnTheirSides)
{
    TDezimalKomma komma;
    using F = TVtlBewImpLine;
    // The expected values come in pairs, debit before credit, and an empty text means that the
    // field must be blank. For code 43 the two rows mirror each other: changing the side swaps
    // every pair.
    const struct {
        const char *code, *seite;
        const char *sollKu, *habenKu, *sollFa, *habenFa, *sollUva, *habenUva, *sollBereich, *habenBereich, *sollArt, *habenArt;
    } faelle[] = {
        {"41", "S", "W", "W", "", "", "", "", "", "", "", ""},
        {"41", "H", "W", "W", "", "", "", "", "", "", "", ""},
        // Side S: the customer debit, the G/L account 4000 credit.
        {"43", "S", "W", "", "", "A", "", "15", "", "1", "", "U"},
        // Side H: the G/L account debit.
        {"43", "H", "", "W", "A", "", "15", "", "1", "", "U", ""},
        {"20", "S", "", "", "", "", "", "", "", "", "", ""},
    };
    for (const auto& f : faelle) {
        // The accounts differ in length once their zeros are gone, 20040 with five characters and
        // 4000 with four, which is what marks 4000 as the G/L account.
        const TErgebnis r = konvertieren({buchung("0", "0020040", "0004000", 12000, 0, f.code, f.seite)});
        ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
        ASSERT_EQ(r.j.size(), 1u) << f.code << f.seite;
        const F& l = r.j[0];
        const std::string fall = std::string(f.code) + "/" + f.seite;
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(*f.seite == 'S' ? "20040" : "4000")) << fall;
        const std::pair<F::Feld, const char*> erwartet[] = {
            {F::Soll_KU_UID_Lieferart_Short, f.sollKu}, {F::Haben_KU_UID_Lieferart_Short, f.habenKu},
            {F::Soll_Hausfinanzamt_Code, f.sollFa},     {F::Haben_Hausfinanzamt_Code, f.habenFa},
            {F::Soll_UVA_Details_Code, f.sollUva},      {F::Haben_UVA_Details_Code, f.habenUva},
            {F::Soll_Mwst_Bereich_Code, f.sollBereich}, {F::Haben_Mwst_Bereich_Code, f.habenBereich},
            {F::Soll_Mwst_Art_Short, f.sollArt},        {F::Haben_Mwst_Art_Short, f.habenArt}};
        // Both texts are compared without surrounding blanks, so a field filled with blanks counts
        // as empty.
        for (const auto& [feld, wert] : erwartet)
            EXPECT_EQ(l.Wert(feld).trimmed(), QLatin1String(wert)) << fall << " field " << int(feld);
    }
}

TEST(DcmBuchungen, AVoucherThatMissesItsGrossAnImpossibleDateAndAnUnreadableAmountStopTheFile)
{
    TDezimalKomma komma;
    const struct {
        QStringList zeilen;
        const char* fehler;
    } faelle[] = {
        {{buchung("1", "0020040", "", 12000, 2000, "20"), buchung("2", "", "0004000", 5000, 0, "20")},
         "amd.txt Zeile 1: Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung 42 20240305"},
        {{buchung("1", "0020040", "", 12000, 2000, "20"), buchung("2", "", "0004000", 5000, 0, "20"),
          buchung("1", "0020041", "", 1200, 200, "20", "S", "20240306", "00000043"), buchung("2", "", "0004000", 1200, 200, "20")},
         "amd.txt Zeile 1: Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung 42 20240305"},
        {{buchung("0", "0002800", "0004000", 1000, 0, "", "S", "20240231")}, "Datum falsch 20240231 bei 42"},
        {{buchung("0", "0002800", "0004000", 1000, 0, "").replace(46, 10, QStringLiteral("00000010x0"))}, "Betrag"},
        {{buchung("2", "", "0004000", 1000, 0, "")}, "amd.txt Zeile 1: Aufteilungszeile ohne Belegkopf"},
    };
    for (const auto& f : faelle) {
        const TErgebnis r = konvertieren(f.zeilen);
        // The expected text may be just a part of the message, as "Betrag" is for the unreadable
        // amount; an empty fehler fails every case.
        EXPECT_TRUE(r.fehler.contains(QString::fromUtf8(f.fehler))) << r.fehler.toStdString();
    }
}

TEST(DcmBuchungen, RatesCloseToAWholeNumberAreThatNumber)
{
    TDezimalKomma komma;
    // The rate is VAT / (gross - VAT). Closeness depends on the amount: 19.40 % of a gross of 8
    // becomes 19, while 19.80 % of 500 stays, though it is nearer to a whole number. One cent more
    // VAT moves the rate by almost 0.2 points at 8.00 gross but by about 0.003 at 500.00. With VAT
    // equal to the gross the divisor would be zero, and the rate is 0.
    const struct {
        const char *brutto, *mwst, *satz;
    } faelle[] = {
        {"500", "83.23", "20"},     // 83.23 / 416.77 = 19.97 %
        {"500", "82.64", "19.8"},   // 82.64 / 417.36 = 19.80 %
        {"8", "1.30", "19"},        // 19.40 %
        {"8", "1.35", "20"},        // 20.30 %
        {"8", "1.36", "20.5"},      // 20.48 % is 20.5: a half stays
        {"-8", "-1.30", "19"},
        {"120.01", "20", "20"},     // 19.998 %
        {"100", "0", "0"},
        {"10", "10", "0"},          // no net amount
        {"1.10", "0.10", "10"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dcm::Satz(geld(f.brutto), geld(f.mwst)), geld(f.satz)) << f.brutto << " " << f.mwst;
}

TEST(DcmKunden, FieldsAtTheirPositionsAndThePlaceholderOfAnUnknownAccount)
{
    QString z(1200, u' ');
    // Fields have to be set in ascending position. The length replaced is counted in UTF-8 bytes,
    // 12 for the 11 characters of "Hauptstraße", so the line gets one character shorter there and
    // anything already placed behind it would move.
    const auto setzen = [&](int pos, const char* t) { z.replace(pos - 1, int(strlen(t)), QString::fromUtf8(t)); };
    setzen(4, "0020040");
    setzen(11, "Herrn");
    setzen(161, "Autohaus Berger");
    setzen(311, "Hauptstraße");
    setzen(361, "12");
    setzen(371, "a");
    setzen(381, "6020");
    setzen(391, "Innsbruck");
    setzen(591, "0512 1");
    setzen(751, "0512 2");
    setzen(1031, "ATU12345678");
    setzen(1077, "00001234567");
    setzen(1141, "20000");
    const TVtlStammKundeImpLine k = dcm::Kunde(z);
    EXPECT_EQ(k.Get(QStringLiteral("Kontonummer")), QStringLiteral("20040"));
    EXPECT_EQ(k.GetInt(QStringLiteral("AnredeCode")), 2);
    EXPECT_EQ(k.GetInt(QStringLiteral("Bereich_Code")), 2);
    // Street, house number and its suffix come from three fields, at 311, 361 and 371, and are
    // joined with single blanks.
    EXPECT_EQ(k.Get(QStringLiteral("Strasse")), QStringLiteral("Hauptstraße 12 a"));
    EXPECT_EQ(k.Get(QStringLiteral("Matchcode")), QStringLiteral("*******"));
    EXPECT_EQ(k.Get(QStringLiteral("Telefon1")), QStringLiteral("0512 1")) << "the private phone where the business one is empty";
    EXPECT_EQ(k.Get(QStringLiteral("Telefon2")), QStringLiteral("0512 2"));
    EXPECT_EQ(k.Get(QStringLiteral("UID_Nation_ISO")), QStringLiteral("AT"));
    EXPECT_EQ(k.Get(QStringLiteral("Bankkontonummer")), QStringLiteral("1234567"));
    EXPECT_EQ(k.GetInt(QStringLiteral("Bank_Code")), 1);
    // The placeholder is made from the account number alone, without a customer line. The area
    // again matches the account's first digit: 3 for 30077, as it was 2 for 20040.
    const TVtlStammKundeImpLine p = dcm::Platzhalter(QStringLiteral("30077"));
    EXPECT_EQ(p.Get(QStringLiteral("Nation_Code")), QStringLiteral("CH"));
    EXPECT_EQ(p.GetInt(QStringLiteral("Bereich_Code")), 3);
    EXPECT_EQ(p.Get(QStringLiteral("Name1")), QStringLiteral("automatisch angelegt"));
}

TEST(DcmSicherung, TheStampCountsOnPastTheNamesTaken)
{
    qktest::TempFolder tmp;
    const QString ordner = tmp.file(QStringLiteral("BAK"));
    QDir().mkpath(ordner);
    // The day is passed in rather than read from the clock, so the expected names hold whenever
    // the test runs.
    const QDate heute(2024, 1, 31);
    // In an empty folder the count starts at 1. Only the name part of the source path goes into
    // the result, so the source file need not exist.
    EXPECT_EQ(QFileInfo(dcm::SicherungsZiel(ordner, QStringLiteral("/x/amd.txt"), heute)).fileName(), QStringLiteral("20240131_1_amd.txt"));
    for (const char* n : {"20240131_1_amd.txt", "20240131_2_amd.txt", "20240131_3_amd.txt", "20240131_4_amd.txt", "20240131_5_amd.txt",
                          "20240131_6_amd.txt", "20240131_7_amd.txt", "20240131_8_amd.txt", "20240131_9_amd.txt"})
        qktest::writeAll(ordner + u'/' + QString::fromLatin1(n), QByteArray("x"));
    // The counter goes on with a letter after 9, which keeps it one character wide: with 1 to 9
    // taken the next name has A.
    EXPECT_EQ(QFileInfo(dcm::SicherungsZiel(ordner, QStringLiteral("/x/amd.txt"), heute)).fileName(), QStringLiteral("20240131_A_amd.txt"));
}

} // namespace dcmtest
