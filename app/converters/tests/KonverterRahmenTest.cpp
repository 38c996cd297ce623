// The converter framework without a client: intermediate lines written by the framework are read
// back field for field by the booking import's reader, the text files refuse what Windows-1252
// cannot hold and name file and line of what they cannot read, the DATEV readers take amounts,
// dates and headers alike in every locale, and comma lists compare whole items.

#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/DatevDatei.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

using F = TVtlBewImpLine;

// Reads without text mode, so CR LF and the code page bytes reach the checks unchanged. A file
// that cannot be opened gives an empty array, which then fails the comparison of the caller.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(KonverterRahmen, ABookingLineTheFrameworkWritesIsReadBackFieldForFieldByTheBookingImport)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("Journal.txt"));
    TVtlBewImportLine l;
    // Every field by its name, with a value of its own.
    for (const TVtlFeld& feld : l.Felder()) {
        const QString name = QLatin1String(feld.name);
        // The record type keeps the value the line object gives it, since a journal line is
        // recognised by its leading "J".
        if (name == QLatin1String("Satzart"))
            continue;
        // The kind of the field chooses the setter. Text fields carry their own name, so two text
        // columns exchanged between writer and reader would show; the umlauts and the euro sign
        // also test the code page.
        switch (feld.art) {
        case 'I': l.SetInt(name, 7); break;
        case 'B': l.SetBetrag(name, Currency::FromString(QStringLiteral("-1234.5678"))); break;
        case 'D': l.SetDatum(name, TDateTime::EncodeDate(2026, 2, 28)); break;
        default: l.Set(name, name + QStringLiteral(" äöü€")); break;
        }
    }
    // Has to follow the loop, which has already given the rate field a value. A rate of -1 is
    // written as an empty field, and GetMwstProzent turns that back into -1.
    l.SetMwstProzent(Currency(-1));
    {
        // The block closes and destroys the writer before the file is read.
        TVtlTextWriter w(datei, true);
        w.WriteLine(l.GetasString());
        w.Close();
    }
    const QByteArray roh = lesen(datei);
    EXPECT_TRUE(roh.endsWith("\t\r\n")) << "CR LF after the last field's TAB";
    EXPECT_TRUE(roh.contains("\x80")) << "the euro sign in Windows-1252";
    // The two bytes cut off are CR LF; the TAB after the last field stays, as FromString gets the
    // line the way it was written.
    const TVtlBewImpLine r = TVtlBewImpLine::FromString(AnsiToStr(roh.left(roh.size() - 2)));
    // Field numbers start at 1 and include AnzahlFelder. The name comes from the reader's table
    // and is looked up in the writer's line, so both tables must agree in names and in order.
    for (int i = 1; i <= F::AnzahlFelder; ++i) {
        const auto f = F::Feld(i);
        EXPECT_EQ(r.Wert(f), l.Get(F::FeldName(f))) << F::FeldName(f).toStdString();
    }
    // The loop compared texts; the typed getters are checked separately because they must also
    // parse them, here with a sign and four decimals.
    EXPECT_EQ(r.Betrag(F::Brutto), Currency::FromString(QStringLiteral("-1234.5678")));
    EXPECT_EQ(r.Wert(F::Mwst_Prozent), QString()) << "rate -1: the accounts decide";
    TDateTime d;
    ASSERT_TRUE(r.Datum(F::Valuta, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 2, 28));
    EXPECT_EQ(l.GetMwstProzent(), Currency(-1));
}

TEST(KonverterRahmen, MasterLinesGiveTheirHeaderWhenEmptyAndReadBackWhatTheyWrote)
{
    TVtlStammKundeImpLine k;
    // With no value set, GetasString gives the column names instead of an empty record. After the
    // first Set it gives the values.
    const QString kopf = k.GetasString();
    EXPECT_TRUE(kopf.startsWith(QStringLiteral("Kontonummer\tAdressnummer\tMatchcode\t")));
    // The last column is followed by a TAB too, so the TABs equal the columns and are not one
    // fewer.
    EXPECT_EQ(kopf.count(u'\t'), qsizetype(TVtlStammKundeImpLine::Tabelle().size()));
    k.Set(QStringLiteral("Kontonummer"), QStringLiteral("20001"));
    // A TAB or a line break in a value would break the file's columns and lines.
    k.Set(QStringLiteral("Name1"), QStringLiteral("Müller\tSöhne\r\nGmbH"));
    k.SetBool(QStringLiteral("Geloescht"), true);
    k.SetBetrag(QStringLiteral("Kreditlimit"), Currency(5000));
    TVtlStammKundeImpLine zurueck;
    zurueck.SetasString(k.GetasString());
    // The TAB has become a comma and a blank, and the line break the four visible characters \r\n.
    // Reading back does not undo this, so the change is permanent.
    EXPECT_EQ(zurueck.Get(QStringLiteral("Name1")), QStringLiteral("Müller, Söhne\\r\\nGmbH"));
    EXPECT_TRUE(zurueck.GetBool(QStringLiteral("Geloescht")));
    EXPECT_EQ(zurueck.GetBetrag(QStringLiteral("Kreditlimit")), Currency(5000));
    // A line with fewer columns than the table is refused, not filled up with empty fields.
    EXPECT_THROW(zurueck.SetasString(QStringLiteral("20001\tnur zwei")), EConvertError) << "a cut line";
    // A misspelt field name throws even for an empty value, so it cannot silently lose data.
    EXPECT_THROW(k.Set(QStringLiteral("GibtEsNicht"), QString()), EConvertError);
    TVtlSachImpLine s;
    EXPECT_TRUE(s.GetasString().startsWith(QStringLiteral("Kontonummer\tBezeichnung\t")));
    TVtlStammLieferantenImpLine li;
    EXPECT_TRUE(li.GetasString().startsWith(QStringLiteral("KTONR\tNUMMER\tMATCHCODE\t")));
}

TEST(KonverterRahmen, TextFilesNameFileAndLineOfAWrongEncodingAndRefuseWhatWindows1252CannotHold)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("ein.csv"));
    // Three lines for three cases: ü as the single Windows-1252 byte FC, ü as the UTF-8 pair C3
    // BC, and a last line without a line end.
    qktest::writeAll(datei, QByteArray("M\xFCller\r\nB\xC3\xBCro\r\nletzte"));
    TVtlTextReader r(datei);
    QString z;
    ASSERT_TRUE(r.ReadLine(z));
    EXPECT_EQ(z, QStringLiteral("Müller"));
    // The exception is caught by hand because its message must be examined as well.
    try {
        r.ReadLine(z);
        ADD_FAILURE() << "a UTF-8 line read as Windows-1252";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(datei + QStringLiteral(" Zeile 2"))) << e.what();
    }
    // The refused line counts as read: after the exception the reader goes on with the third line.
    ASSERT_TRUE(r.ReadLine(z)) << "the last line without its end";
    EXPECT_EQ(z, QStringLiteral("letzte"));
    EXPECT_FALSE(r.ReadLine(z));
    // The constructor itself opens the file, so a missing one throws before any ReadLine.
    EXPECT_THROW(TVtlTextReader(tmp.file(QStringLiteral("fehlt.csv"))), EInOutError);

    TVtlTextWriter w(tmp.file(QStringLiteral("aus.txt")), true);
    // Ł and ź have no place in Windows-1252, although ó has. A single such character is enough to
    // refuse the line.
    EXPECT_THROW(w.WriteLine(QStringLiteral("Łódź")), EConvertError) << "never written as \"?\"";
    TVtlTextWriter u(tmp.file(QStringLiteral("utf8.txt")), true, TTextKodierung::Utf8);
    u.WriteLine(QStringLiteral("Łódź"));
    u.Close();
    // Ł is C5 81, ó is C3 B3, d is 64 and ź is C5 BA, followed directly by CR LF.
    EXPECT_EQ(lesen(tmp.file(QStringLiteral("utf8.txt"))), QByteArray("\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n")) << "no BOM";
}

TEST(KonverterRahmen, CsvLinesSplitWithAndWithoutTheirEnclosingCharacter)
{
    // The same text splits differently by the flag: "a;b";c gives two fields when quotes enclose
    // and three when they are plain characters. A doubled quote inside quotes stands for one. An
    // empty line has one empty field, not none, and a trailing separator adds an empty last field.
    const struct {
        const char* zeile;
        bool umschliessend;
        QStringList felder;
    } faelle[] = {
        {"a;b;;c", false, {"a", "b", "", "c"}},
        {"\"a;b\";c", true, {"a;b", "c"}},
        {"\"a;b\";c", false, {"\"a", "b\"", "c"}},
        {"\"sagt \"\"ja\"\"\";2", true, {"sagt \"ja\"", "2"}},
        {"", true, {""}},
        {"x;", true, {"x", ""}},
    };
    // A null QChar as the third argument switches enclosing off. The limit n runs to one more than
    // the number of fields, which must give the complete list and no extra empty field.
    for (const auto& f : faelle) {
        EXPECT_EQ(CsvTeilen(QString::fromLatin1(f.zeile), u';', f.umschliessend ? QChar(u'"') : QChar()), f.felder) << f.zeile;
        // Split off only the leading fields: the same fields as the whole split gives.
        for (qsizetype n = 1; n <= f.felder.size() + 1; ++n)
            EXPECT_EQ(CsvTeilen(QString::fromLatin1(f.zeile), u';', f.umschliessend ? QChar(u'"') : QChar(), n), f.felder.mid(0, n)) << f.zeile << " " << n;
    }
    // The header has to be set before the values can be found by name. Names match regardless of
    // case, values stay text, and a column that does not exist gives the default passed in.
    TCSVHelper h;
    h.AddHeader(QStringLiteral("Ktonr;Art;EB"));
    h.AddDetail(QStringLiteral("400;S;100,00"));
    EXPECT_EQ(h.GetField(QStringLiteral("ktonr")), QStringLiteral("400"));
    EXPECT_EQ(h.GetField(QStringLiteral("EB")), QStringLiteral("100,00"));
    EXPECT_EQ(h.GetField(QStringLiteral("SOLL"), QStringLiteral("-")), QStringLiteral("-"));
}

// The file formats fix their own separators: the same texts in every locale.
class KonverterRahmenGebietsschema : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The previous default must be saved before setDefault replaces it. The default locale
        // belongs to the whole process, so without the restore in TearDown it would leak into
        // later tests.
        vorher = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override { QLocale::setDefault(vorher); }
    QLocale vorher;
};

// Runs once for each locale of the instantiation below; the expected values are the same in all of
// them.
TEST_P(KonverterRahmenGebietsschema, DatevAmountsDatesAndHeadersReadAlike)
{
    // An empty wert means the text must be refused: "1,23456" has more than the four decimals a
    // Currency holds, and "12x" has a letter at its end. The empty text is accepted and counts as
    // zero.
    const struct {
        const char* text;
        const char* wert; // empty: no amount
    } betraege[] = {{"1.234,56", "1234.56"}, {"0,005", "0.005"}, {"-12,5", "-12.5"}, {"", "0"}, {"1,23456", ""}, {"12x", ""}};
    for (const auto& b : betraege) {
        Currency c;
        const bool ok = DezimalKommaBetrag(QString::fromLatin1(b.text), c);
        // Tests the first character of wert, so an empty string expects a refusal and "0" expects
        // success.
        EXPECT_EQ(ok, *b.wert != 0) << b.text;
        if (ok)
            EXPECT_EQ(c, Currency::FromString(QString::fromLatin1(b.wert))) << b.text;
        // With a default: taken for the empty text as for one that is no amount.
        const Currency standard = Currency::FromString(QStringLiteral("7.77"));
        // The empty text is where the two functions differ: DezimalKommaBetrag reads it as zero,
        // TextZuBetrag takes the default. That is why the condition asks for a text as well as for
        // ok.
        EXPECT_EQ(TextZuBetrag(QString::fromLatin1(b.text), standard),
                  ok && *b.text ? Currency::FromString(QString::fromLatin1(b.wert)) : standard) << b.text;
    }
    // Fields are counted from 1, and the quotes around a value are removed before it is read.
    EXPECT_EQ(DatevDatei::Betrag({QStringLiteral("\"1.234,56\"")}, 1), Currency::FromString(QStringLiteral("1234.56")));
    EXPECT_EQ(DatevDatei::Betrag({QStringLiteral("kaputt")}, 1), Currency()) << "unreadable counts as 0";

    // Day comes before month. Four digits take the year from the second argument, and three digits
    // lack the leading zero of the day, so "502" is 5 February. Six digits put the year in this
    // century, 99 becoming 2099, and eight digits carry a year that overrides the argument.
    const struct {
        const char* text;
        QDate datum;
    } daten[] = {{"0502", QDate(2024, 2, 5)}, {"502", QDate(2024, 2, 5)}, {"050299", QDate(2099, 2, 5)}, {"05022023", QDate(2023, 2, 5)}};
    for (const auto& d : daten)
        EXPECT_EQ(DatevDatei::Datum(QString::fromLatin1(d.text), 2024).ToDate(), d.datum) << d.text;
    // An empty date is no error; it gives the zero date.
    EXPECT_EQ(double(DatevDatei::Datum(QString(), 2024)), 0.0);
    EXPECT_THROW(DatevDatei::Datum(QStringLiteral("3102"), 2024), EConvertError) << "31 February";
    // Day 00 and month 13 are both out of range.
    EXPECT_THROW(DatevDatei::Datum(QStringLiteral("0013"), 2024), EConvertError);
}

// The locales disagree about separators: de_AT writes a decimal comma, en_US a decimal point.
INSTANTIATE_TEST_SUITE_P(Gebietsschemata, KonverterRahmenGebietsschema, ::testing::Values("C", "de_AT", "en_US"));

TEST(KonverterRahmen, AnExtfHeaderNeedsItsMarkerAnd22FieldsAndGivesYearCurrencyAndAccountLength)
{
    // The index is the field number less one, so f[12] is field 13 and f[21] is field 22. The
    // other fields stay empty and do not make the header invalid.
    QStringList f(22);
    f[0] = QStringLiteral("\"EXTF\"");
    f[2] = QStringLiteral("21");
    f[12] = QStringLiteral("20240101");
    f[13] = QStringLiteral("5");
    f[15] = QStringLiteral("20251231");
    f[21] = QStringLiteral("\"EUR\"");
    DatevDatei::TKopf k = DatevDatei::KopfPruefen(f.join(u';'));
    ASSERT_TRUE(k.gueltig);
    EXPECT_EQ(k.kategorie, QStringLiteral("21"));
    // Fields 13 and 16 name different years, 2024 and 2025, so this result shows that field 16 is
    // preferred.
    EXPECT_EQ(k.jahr, 2025);
    EXPECT_EQ(k.kontolaenge, 5);
    EXPECT_EQ(k.waehrung, QStringLiteral("EUR"));
    EXPECT_FALSE(k.abschluss);
    f[15].clear();
    EXPECT_EQ(DatevDatei::KopfPruefen(f.join(u';')).jahr, 2024) << "the year from field 13";
    f[12].clear();
    f[13] = QStringLiteral("x");
    k = DatevDatei::KopfPruefen(f.join(u';'));
    // Without either date the year is 0, which a caller must treat as unknown; an account length
    // that is no number falls back to 4.
    EXPECT_EQ(k.jahr, 0);
    EXPECT_EQ(k.kontolaenge, 4);
    f[21] = QStringLiteral("@");
    // A currency field that holds no currency code gives an empty text, and the header remains
    // usable.
    EXPECT_EQ(DatevDatei::KopfPruefen(f.join(u';')).waehrung, QString());
    EXPECT_FALSE(DatevDatei::KopfPruefen(f.mid(0, 21).join(u';')).gueltig) << "21 fields";
    // All 22 fields are present again here, so the marker alone causes the refusal.
    f[0] = QStringLiteral("\"EXTX\"");
    EXPECT_FALSE(DatevDatei::KopfPruefen(f.join(u';')).gueltig);
}

TEST(KonverterRahmen, AnAccountBelongsToACommaListOnlyAsAWholeItem)
{
    // A plain substring search would already find "100" inside "1100"; the next line, without the
    // item "100", shows that such a hit does not count.
    EXPECT_TRUE(InKommaListe(QStringLiteral("1100,100"), QStringLiteral("100")));
    EXPECT_FALSE(InKommaListe(QStringLiteral("1100,200"), QStringLiteral("100"))) << "100 is no item of 1100,200";
    EXPECT_FALSE(InKommaListe(QStringLiteral("1000"), QStringLiteral("100")));
    // Blanks around an item are ignored.
    EXPECT_TRUE(InKommaListe(QStringLiteral(" 2800 , 2810"), QStringLiteral("2810")));
    // The trailing comma leaves an empty item, yet an empty account matches nothing. Otherwise a
    // line without an account would belong to any list ending in a comma.
    EXPECT_FALSE(InKommaListe(QStringLiteral("2800,"), QString()));
}

// A converter of the test: one slot; what it converts is one booking importer.
class TTestKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Test"); }
    // The label comes back in the message of ValidateFiles as "Datei:", without the "&".
    void InitImportFileConfigs() override { SlotAnhaengen("&Datei:", "Txt-Datei|*.txt"); }
    // Converts nothing, so the import list stays empty unless the test adds to it.
    void ConvertFiles() override { }
};

TEST(KonverterRahmen, TheRegistryCreatesByNameAndTheRejectsOfAnEmptySourceAreNotOffered)
{
    // The registry is shared by the whole process, so it is emptied before the test and again at
    // its end.
    VtlImpCreatorMgr::Leeren();
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Test"), [] { return std::make_unique<TTestKonverter>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Zweiter"), [] { return std::make_unique<TTestKonverter>(); });
    // The names come back in the order of registration.
    EXPECT_EQ(VtlImpCreatorMgr::FillConverterStrList(), QStringList({QStringLiteral("Test"), QStringLiteral("Zweiter")}));
    // An unknown converter gives a null pointer that callers must check, while an unknown
    // importer, a few lines below, throws.
    EXPECT_EQ(VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Fehlt")), nullptr);
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Test"));
    ASSERT_NE(k, nullptr);
    EXPECT_THROW(VtlImpCreatorMgr::CreateVtlImportByName(QStringLiteral("VTL_BEW")), Exception) << "no importer registered";
    // With empty file names nothing is added, and the return value tells the caller so.
    EXPECT_FALSE(VtlImportConverter::AddJournalImport(*k, QString(), QString()));
    EXPECT_TRUE(k->GetVtlImportList().empty());
    // A named file that is missing stops the run before anything is converted.
    k->SetInputFileName(0, QStringLiteral("/nicht/da.csv"));
    try {
        k->ValidateFiles();
        ADD_FAILURE() << "a missing file";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Datei: Die Datei /nicht/da.csv existiert nicht!"))) << e.what();
    }
    VtlImpCreatorMgr::Leeren();
}

} // namespace

namespace {

// "Veltara Schnittstelle (Gruppieren)": lines that differ only in amounts and text become one,
// their cost lines follow the merged line; a line with other voucher data in between stops the
// merge; a ";" file gives "Journal.csv".
TEST(KonverterRahmen, TheGroupingConverterMergesLinesThatDifferOnlyInAmountsAndText)
{
    VtlImpCreatorMgr::Leeren();
    Konverter::AlleRegistrieren();
    // The guard empties the registry even when a failed ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([] { VtlImpCreatorMgr::Leeren(); });
    qktest::TempFolder tmp;
    // beleg goes into the running number (field 2) and the voucher number.
    const auto zeile = [](const char* beleg, const char* brutto, const char* text) {
        TVtlBewImportLine l;
        l.Set(QStringLiteral("Lfnd_Nr"), QString::fromLatin1(beleg));
        l.Set(QStringLiteral("Belegdatum"), QStringLiteral("05.01.2026"));
        l.Set(QStringLiteral("Belegart"), QStringLiteral("KA"));
        l.Set(QStringLiteral("Belegnummer"), QString::fromLatin1(beleg));
        l.Set(QStringLiteral("Soll_Konto"), QStringLiteral("7600"));
        l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("2700"));
        l.Set(QStringLiteral("Brutto"), QString::fromLatin1(brutto));
        l.Set(QStringLiteral("Buchungstext"), QString::fromUtf8(text));
        return l.GetasString();
    };
    // In the first case 10,00, 5,50 and 1,00 add up to 16,5, and the second "Porto" is not
    // repeated in the text. In the second case voucher 2 lies between two lines of voucher 1, so
    // three lines remain: merging works on neighbours and does not collect equal vouchers from the
    // whole file.
    const struct {
        const char* name;
        QStringList ein;
        std::vector<std::pair<const char*, const char*>> aus; // amount and text of each line written
        QStringList kore;
    } faelle[] = {
        {"Journal1.txt",
         {zeile("1", "10,00", "Porto"), QStringLiteral("K\tKST1\t10"), zeile("1", "5,50", "Papier"), QStringLiteral("K\tKST2\t5,5"),
          zeile("1", "1,00", "Porto")},
         {{"16,5", "Porto, Papier"}},
         {QStringLiteral("K\tKST1\t10"), QStringLiteral("K\tKST2\t5,5")}},
        {"Journal2.txt", {zeile("1", "10,00", "A"), zeile("2", "3,00", "B"), zeile("1", "5,00", "A")}, {{"10,00", "A"}, {"3,00", "B"}, {"5,00", "A"}}, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Veltara Schnittstelle (Gruppieren)"));
        ASSERT_NE(k, nullptr);
        const QString ein = tmp.file(QString::fromLatin1(f.name));
        qktest::writeAll(ein, StrToAnsi(f.ein.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // This converter takes the journal in slot 2; the slots before it stay empty.
        k->SetInputFileName(2, ein);
        k->SetTmpOutputDir(tmp.file(QStringLiteral("aus")));
        k->ConvertFiles();
        ASSERT_EQ(k->GetVtlImportList().size(), 1u);
        EXPECT_EQ(k->GetVtlImportList()[0]->GetFriendlyName(), QStringLiteral("VTL_BEW"));
        const QStringList zeilen = AnsiToStr(lesen(k->GetVtlImportList()[0]->FileName)).split(QStringLiteral("\r\n"));
        QStringList j, kore;
        // Whatever does not start with "J" goes to the cost lines, including the empty text after
        // the last CR LF, which is removed before the comparison.
        for (const QString& z : zeilen)
            (z.startsWith(u'J') ? j : kore) << z;
        // Must stop the test on a mismatch, because the loop below indexes j by the number of
        // expected lines.
        ASSERT_EQ(j.size(), qsizetype(f.aus.size())) << zeilen.join(u'\n').toStdString();
        for (size_t i = 0; i < f.aus.size(); ++i) {
            const TVtlBewImpLine l = TVtlBewImpLine::FromString(j[qsizetype(i)]);
            // Currency::FromString is given a decimal point, so the comma of the expected text is
            // replaced first. Comparing amounts makes "16,5" and "16,50" equal.
            EXPECT_EQ(l.Betrag(F::Brutto), Currency::FromString(QString::fromLatin1(f.aus[i].first).replace(u',', u'.'))) << i;
            EXPECT_EQ(l.Wert(F::Buchungstext), QString::fromUtf8(f.aus[i].second)) << i;
        }
        kore.removeAll(QString());
        // Cost lines are passed on unchanged and in their order, even where their booking lines
        // were added together.
        EXPECT_EQ(kore, f.kore);
    }
    // A ";" file: the output takes its extension.
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Veltara Schnittstelle (Gruppieren)"));
    const QString csv = tmp.file(QStringLiteral("Journal3.csv"));
    // Same kind of line with ";" in place of the TAB; the amount is field 10 and the text field
    // 15.
    qktest::writeAll(csv, QByteArray("J;1;05.01.2026;KA;1;;;;;2,00;;;;;x\r\n"));
    k->SetInputFileName(2, csv);
    k->SetTmpOutputDir(tmp.file(QStringLiteral("aus3")));
    k->ConvertFiles();
    ASSERT_EQ(k->GetVtlImportList().size(), 1u);
    EXPECT_TRUE(k->GetVtlImportList()[0]->FileName.endsWith(QStringLiteral("/Journal.csv")));
}

} // namespace

namespace {

// "Kassabuchungen DATEV": "12,50" is twelve fifty in every locale (never 1250), accounts go
// through the translation of "KassaImport.ini", and an ambiguous amount or a text that is no
// date stops the conversion naming file and line.
TEST(KonverterRahmen, CashBookAmountsHaveADecimalCommaAndAmbiguousOnesAreRefused)
{
    VtlImpCreatorMgr::Leeren();
    Konverter::AlleRegistrieren();
    const auto zurueck = qScopeGuard([] { VtlImpCreatorMgr::Leeren(); });
    qktest::TempFolder tmp;
    // The translation file lies beside the input file and must exist before the run.
    qktest::writeAll(tmp.file(QStringLiteral("KassaImport.ini")), QByteArray("[Konto]\r\n1000=7600\r\n"));
    const QString ein = tmp.file(QStringLiteral("kassa.txt"));
    // Two of the four lines are bookings: the one starting with "X" and the "S" line with too few
    // fields are passed over without an error. The dates use both accepted forms, 010322 as day,
    // month, year and 20220302 as year, month, day.
    qktest::writeAll(ein, QByteArray("S!1000!2700!R1!010322!12,50!!Text\r\nX!1!2!3!4!5!6!7\r\nS!2!3\r\nS!1100!2700!R2!20220302!1.234,56!!Zweite\r\n"));
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Kassabuchungen DATEV"));
    ASSERT_NE(k, nullptr);
    k->SetInputFileName(0, ein);
    k->SetTmpOutputDir(tmp.file(QStringLiteral("aus")));
    k->ConvertFiles();
    ASSERT_EQ(k->GetVtlImportList().size(), 1u);
    const QStringList z = AnsiToStr(lesen(k->GetVtlImportList()[0]->FileName)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(z.size(), 2);
    const TVtlBewImpLine a = TVtlBewImpLine::FromString(z[0]), b = TVtlBewImpLine::FromString(z[1]);
    EXPECT_EQ(a.Betrag(F::Brutto), Currency::FromString(QStringLiteral("12.50")));
    EXPECT_EQ(a.Wert(F::Soll_Konto), QStringLiteral("7600")) << "translated";
    // 2700 has no entry in the ini and passes through untranslated.
    EXPECT_EQ(a.Wert(F::Haben_Konto), QStringLiteral("2700"));
    EXPECT_EQ(a.Wert(F::Belegart), QStringLiteral("KA"));
    EXPECT_EQ(a.Wert(F::Belegdatum), QStringLiteral("01.03.2022"));
    EXPECT_EQ(b.Betrag(F::Brutto), Currency::FromString(QStringLiteral("1234.56")));
    EXPECT_EQ(b.Wert(F::Belegdatum), QStringLiteral("02.03.2022"));
    // In "12.50" the point could be a decimal or a group separator, so it is refused. "0103" has
    // no year and is refused too, although DatevDatei::Datum would take it with a year given.
    for (const char* falsch : {"S!1!2!R3!010322!12.50!!x", "S!1!2!R3!0103!1,00!!x"}) {
        auto k2 = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Kassabuchungen DATEV"));
        qktest::writeAll(ein, QByteArray("S!1!2!R0!010322!1,00!!gut\r\n") + falsch + "\r\n");
        k2->SetInputFileName(0, ein);
        k2->SetTmpOutputDir(tmp.file(QStringLiteral("aus2")));
        try {
            k2->ConvertFiles();
            ADD_FAILURE() << falsch;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(ein + QStringLiteral(" Zeile 2: "))) << e.what();
        }
        // The importer is not offered when a later line fails, so the good first line cannot be
        // booked alone.
        EXPECT_TRUE(k2->GetVtlImportList().empty()) << "nothing imported of a broken file";
    }
}

} // namespace
