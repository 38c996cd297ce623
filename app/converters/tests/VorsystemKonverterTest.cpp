// The rental, commission, purchase-invoice and merchandise interfaces without a client: the
// journal lines each file gives (accounts, amounts, numbers, texts), the settings in their order
// of precedence and their per-desk and wildcard look-up, the folder's files taken once, and
// errors that name file and line and register no import.

#include "app/converters/AduloKonverter.h"
#include "app/converters/BeskoKonverter.h"
#include "app/converters/BuerowareKonverter.h"
#include "app/converters/EasyRentKonverter.h"
#include "app/converters/ElegKonverter.h"
#include "app/converters/JtlKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/MgmKonverter.h"
#include "app/converters/TomasKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace vorsystemtest {

using F = TVtlBewImpLine;

// Reads expected values written with a decimal point, independent of the comma set in SetUp.
// Despite the name it is not limited to two decimals: "0.4999" and "-1234567.5" go through it as
// well.
Currency cent(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// What a run leaves behind. The lists importe, dateien and loeschen are parallel: the same index
// in all three describes one registered importer. kore holds the lines of the journal that are not
// bookings.
struct TErgebnis {
    std::vector<TVtlBewImpLine> j;
    QStringList kore;
    QString fehler;
    QStringList importe, dateien, loeschen;
};

// Two folder variables, the number separators and the converter registry are global, so each test
// sets all of them and hands them back in TearDown.
class VorsystemKonverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNumberSeparators(u',', u'.');
        // Emptied before registering, so that entries left over from other tests in the same
        // process cannot answer a look-up by name.
        VtlImpCreatorMgr::Leeren();
        Konverter::AlleRegistrieren();
        progVorher = ProgOrdnerINST;
        // The second folder is the user's import folder, where the EasyRent interface looks for
        // its settings and writes its journal.
        importVorher = ProgImportOrdnerUSR;
        QDir().mkpath(tmp.file(QStringLiteral("prog")));
        QDir().mkpath(tmp.file(QStringLiteral("usr")));
        ProgOrdnerINST = tmp.file(QStringLiteral("prog")) + u'/';
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
    }
    void TearDown() override
    {
        // Both paths point into the temporary folder, which disappears with the fixture, so they
        // must not outlive the test.
        ProgOrdnerINST = progVorher;
        ProgImportOrdnerUSR = importVorher;
        VtlImpCreatorMgr::Leeren();
        FollowLocaleNumberSeparators();
    }
    void schreiben(const QString& name, const QStringList& zeilen, bool oem = false)
    {
        // Creates the folders on the way, so a test can name a file in a new sub-folder without
        // further preparation.
        QDir().mkpath(QFileInfo(tmp.file(name)).absolutePath());
        // Lines are joined and ended with CR LF; with oem set, the ANSI bytes are converted to the
        // OEM code page before they are written.
        const QByteArray a = StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        qktest::writeAll(tmp.file(name), oem ? AnsiToOemStr(a) : a);
    }
    // Splits a journal into booking lines, which start with "J", and the remaining non-empty ones,
    // which are the cost lines. A file that cannot be opened gives an empty result and no failure,
    // which is what a test of a refused input needs.
    static TErgebnis journal(const QString& datei)
    {
        TErgebnis r;
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            for (const QString& z : AnsiToStr(f.readAll()).split(QStringLiteral("\r\n")))
                if (z.startsWith(u'J'))
                    r.j.push_back(TVtlBewImpLine::FromString(z));
                else if (!z.isEmpty())
                    r.kore << z;
        return r;
    }

    // One conversion as the dialog runs it, without the import.
    TErgebnis lauf(const char* konverter, const QStringList& ein, const QString& journalDatei = QString())
    {
        // Each run gets a new converter, so no input name or registered importer is carried over
        // from the run before.
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromUtf8(konverter));
        EXPECT_NE(k, nullptr) << konverter;
        if (!k)
            return {};
        const QString aus = tmp.file(QStringLiteral("aus")) + u'/';
        // Removes the output of the previous run; otherwise a conversion that stops early would be
        // judged by the old Journal.txt.
        QDir(aus).removeRecursively();
        // Inputs are set by position. An empty name stays empty instead of becoming the path of
        // the temporary folder, which lets a test leave out an optional input such as Büroware's
        // master file.
        for (int i = 0; i < ein.size(); ++i)
            k->SetInputFileName(i, ein[i].isEmpty() ? QString() : tmp.file(ein[i]));
        k->SetTmpOutputDir(aus);
        // Asks for the sources to be deleted after import. As ImportFiles is not called here,
        // nothing is deleted; the wish only shows in DeleteFileName.
        k->SetDeleteFiles(true);
        QString fehler;
        // The error is kept and the function goes on, because the tests also check that a failed
        // conversion has registered no importer.
        try {
            k->ConvertFiles();
        } catch (const Exception& e) {
            fehler = e.Message();
        }
        // Most converters write Journal.txt into the output folder; a caller whose converter
        // writes elsewhere passes the path.
        TErgebnis r = journal(journalDatei.isEmpty() ? aus + QStringLiteral("Journal.txt") : journalDatei);
        r.fehler = fehler;
        for (const auto& i : k->GetVtlImportList()) {
            r.importe << i->GetFriendlyName();
            r.dateien << i->FileName;
            r.loeschen << i->DeleteFileName;
        }
        return r;
    }

    // Declared in the fixture and not in the tests, so the files live until TearDown has run.
    qktest::TempFolder tmp;
    QString progVorher, importVorher;
};

// ------------------------------------------------------------------------------------ EasyRent

QString easyRentSatz(const char* datum, const char* nummer, const char* kasse, const QString& eintraege)
{
    // The time of day is appended here, so callers pass a plain date. The entries are inserted as
    // ready-made XML. All values go in with one arg call, which replaces the markers in a single
    // pass and leaves a percent sign inside a value alone.
    return QStringLiteral("<journal><dateto>%1T23:59:00</dateto><journalnumber>%2</journalnumber><currency>EUR</currency><er_cashdeskid>%3</er_cashdeskid>%4</journal>")
        .arg(QLatin1String(datum), QLatin1String(nummer), QLatin1String(kasse), eintraege);
}

QString erloes(const char* name, const char* brutto, const char* satz, const char* mwst)
{
    // The total is gross and the tax amount is contained in it. The numbers are texts on purpose,
    // so that a test can choose point or comma.
    return QStringLiteral("<er_account><accountname>%1</accountname><total_incltax>%2</total_incltax><tax1percent>%3</tax1percent><tax1amount>%4</tax1amount></er_account>")
        .arg(QLatin1String(name), QLatin1String(brutto), QLatin1String(satz), QLatin1String(mwst));
}

QString zahlung(const char* name, const char* betrag)
{
    return QStringLiteral("<paymenttype><paymenttypename>%1</paymenttypename><amount>%2</amount></paymenttype>").arg(QLatin1String(name), QLatin1String(betrag));
}

// Covers the ways an entry finds its account: by name and rate, by name alone, by a part of the
// name, and by falling back to a name when nothing is mapped. Each expected line stands for one of
// them.
TEST_F(VorsystemKonverter, EasyRentMapsRevenueAndPaymentEntriesThroughDeskWildcardAndRateKeys)
{
    // Settings for one desk carry the desk in the key or in the section name: "K1" is a key in
    // [Bankkonto], while [Default_K2] replaces the document type for the second desk only.
    schreiben(QStringLiteral("usr/EasyRent/EasyRentImport.cfg"),
              {QStringLiteral("[Default]"), QStringLiteral("Belegnummer=100"), QStringLiteral("Belegart_Karte=KK"), QStringLiteral("BarUMB_PaymentType=Bar"),
               QStringLiteral("BarUMB_Konto=2700"), QStringLiteral("BarUMB_Belegart=UM"), QStringLiteral("[Default_K2]"), QStringLiteral("Belegart=K2"),
               QStringLiteral("[Bankkonto]"), QStringLiteral("K1=2880"), QStringLiteral("[Buchungstext]"), QStringLiteral("K1=Kassa1"),
               QStringLiteral("[Profitcenter]"), QStringLiteral("K1=PC1"), QStringLiteral("[er_account_Konto]"), QStringLiteral("Miete_20=4020"),
               QStringLiteral("Kaution=3500"), QStringLiteral("[er_account_Konto_wildcards]"), QStringLiteral("treib=4100"),
               QStringLiteral("[er_account_Kst]"), QStringLiteral("Miete=KST1"), QStringLiteral("[paymenttypename_Konto]"), QStringLiteral("Bar=2700"),
               QStringLiteral("Karte=2790"), QStringLiteral("[paymenttypename_Buchungstext]"), QStringLiteral("Bar=Barzahlung")});
    // The chosen file is only one of the folder's; the second one is new too.
    schreiben(QStringLiteral("er/a.xml"),
              {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
               QStringLiteral("<export>") + easyRentSatz("2024-03-05", "J7", "K1", erloes("Miete", "120.00", "20.0", "20.00") + erloes("Treibstoff", "60,5", "19.5", "9.66"))
                   + easyRentSatz("2024-03-05", "J8", "K1", zahlung("Bar", "100.00") + zahlung("Karte", "80.50")) + QStringLiteral("</export>")});
    // The extension in upper case must be found too, and the desk "K 2" must match the section
    // [Default_K2], which is written without the blank.
    schreiben(QStringLiteral("er/B.XML"), {QStringLiteral("<x>") + easyRentSatz("2024-03-06", "J9", "K 2", erloes("Kaution", "50", "0", "0")) + QStringLiteral("</x>")});
    const QString j = tmp.file(QStringLiteral("usr/EasyRent/Journal.txt"));
    // The journal is read from the user's EasyRent folder, not from the output folder that lauf
    // sets.
    const TErgebnis r = lauf("EasyRent Schnittstelle XML", {QStringLiteral("er/a.xml")}, j);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.importe, QStringList {QStringLiteral("VTL_BEW")});
    EXPECT_EQ(r.dateien, QStringList {j}) << "the journal of the EasyRent folder";
    EXPECT_EQ(r.loeschen, QStringList {QString()}) << "the exports stay in place";
    // Numbers run on from the configured 100 across records and files. "Miete" at 20 % finds the
    // key "Miete_20"; "Treibstoff" finds the wildcard "treib". The cash payment gives two lines,
    // the second being the transfer set up by the BarUMB entries. Desk "K 2" has no bank account
    // mapped, so a text made of field name and desk stands in for it.
    const struct {
        const char *nr, *art, *soll, *haben, *brutto, *mwst, *satz, *text, *kst;
    } erwartet[] = {
        {"100", "KA", "2880", "4020", "120", "20", "20", "Kassa1 Miete", ""},
        {"101", "KA", "2880", "4100", "60.5", "9.66", "19.5", "Kassa1 Treibstoff", ""},
        {"102", "KA", "2700", "2880", "100", "0", "0", "Kassa1 Barzahlung", ""},
        {"103", "UM", "2700", "2700", "100", "0", "0", "Kassa1 Barzahlung", ""},
        {"104", "KK", "2790", "2880", "80.5", "0", "0", "Kassa1 Karte", ""},
        {"105", "K2", "er_cashdeskid_K 2", "3500", "50", "0", "0", "Kaution", "Kaution"},
    };
    // ASSERT and not EXPECT, as the loop and the lines below index into r.j by these positions.
    ASSERT_EQ(r.j.size(), std::size(erwartet));
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        const TVtlBewImpLine& l = r.j[i];
        const auto& e = erwartet[i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(e.nr)) << i;
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(e.art)) << i;
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(e.soll)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), cent(e.brutto)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst), cent(e.mwst)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), cent(e.satz)) << i;
        EXPECT_EQ(l.Wert(F::Buchungstext), QLatin1String(e.text)) << i;
        // The sequence number is the same on all six lines; they are told apart by their document
        // numbers.
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), QStringLiteral("1")) << i;
        EXPECT_EQ(l.Wert(F::Waehrung), QStringLiteral("EUR")) << i;
        EXPECT_EQ(l.Wert(F::Kostenstelle), QLatin1String(e.kst)) << i;
    }
    // The revenues with a profit centre carry their cost line; the other lines their cost centre.
    EXPECT_EQ(r.j[0].Wert(F::Kore_Zeilen), QStringLiteral("J"));
    // Two cost lines, for the two revenues of desk K1. The payments have none, and desk "K 2" has
    // no profit centre, so its cost centre stands in the booking itself.
    ASSERT_EQ(r.kore.size(), 2);
    // Counted from 0 and separated by tabs, field 5 of a cost line is the cost centre, field 6 the
    // profit centre and field 10 the amount.
    EXPECT_EQ(r.kore[0].split(u'\t').value(6), QStringLiteral("PC1"));
    EXPECT_EQ(r.kore[0].split(u'\t').value(5), QStringLiteral("KST1"));
    // 120.00 gross less 20.00 tax.
    EXPECT_EQ(r.kore[0].split(u'\t').value(10), QStringLiteral("100,00")) << "the net revenue";
    EXPECT_EQ(r.kore[1].split(u'\t').value(5), QStringLiteral("Treibstoff")) << "no cost centre mapped: the account name";
    TDateTime d;
    ASSERT_TRUE(r.j[5].Datum(F::Belegdatum, d));
    // The export says "2024-03-06T23:59:00"; only the day is compared.
    EXPECT_EQ(d.ToDate(), QDate(2024, 3, 6));
    // Nothing imported yet: a second conversion takes both files again.
    EXPECT_EQ(lauf("EasyRent Schnittstelle XML", {QStringLiteral("er/a.xml")}, j).j.size(), std::size(erwartet));
    // The list of files already taken must not appear after a mere conversion, or a cancelled
    // import would lose its files.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("usr/EasyRent/already.txt"))));
}

// Three options are switched on together, so the expected order and numbers only make sense with
// all of them: payments are summed per account, one document number serves the day, and the
// records are taken in reverse.
TEST_F(VorsystemKonverter, EasyRentSumsPaymentsOfOneAccountFiltersRevenuesAndSkipsFilesAlreadyImported)
{
    // The section is written "[default]" here and "[Default]" in the test before; both must be
    // found. "Bar" and "Euro" point to the same account on purpose.
    schreiben(QStringLiteral("usr/EasyRent/EasyRentImport.cfg"),
              {QStringLiteral("[default]"), QStringLiteral("sum=J"), QStringLiteral("BelegnummerProTag=J"), QStringLiteral("Revert=J"),
               QStringLiteral("[er_account_Konto_K1_wildcards]"), QStringLiteral("SAMMEL=FILTER"), QStringLiteral("[paymenttypename_Konto]"),
               QStringLiteral("Bar=2700"), QStringLiteral("Euro=2700")});
    // Spelled "ALT.xml" while the file on disk is "alt.xml", so the comparison must ignore case.
    schreiben(QStringLiteral("usr/EasyRent/already.txt"), {QStringLiteral("ALT.xml")});
    // This is the very file the run is started with. It is skipped as already taken, and the other
    // file of its folder is converted.
    schreiben(QStringLiteral("f/alt.xml"), {QStringLiteral("<x>") + easyRentSatz("2024-01-01", "1", "K1", zahlung("Bar", "1")) + QStringLiteral("</x>")});
    schreiben(QStringLiteral("f/neu.xml"), {QStringLiteral("<x>") + easyRentSatz("2024-03-01", "1", "K1", erloes("Miete", "10", "20", "1.67") + zahlung("Bar", "3.5") + zahlung("Karte", "1") + zahlung("Euro", "6.5"))
                                                + easyRentSatz("2024-03-01", "2", "K9", erloes("Miete", "10", "20", "1.67")) + QStringLiteral("</x>")});
    const QString j = tmp.file(QStringLiteral("usr/EasyRent/Journal.txt"));
    const TErgebnis r = lauf("EasyRent Schnittstelle XML", {QStringLiteral("f/alt.xml")}, j);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    // Reversed: desk K9 first; its revenue is kept, desk K1's collective "FILTER" drops its own.
    ASSERT_EQ(r.j.size(), 3u);
    // No account is mapped for K9's revenue, so the name from the export is used as the account.
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("Miete"));
    EXPECT_EQ(r.j[1].Wert(F::Soll_Konto), QStringLiteral("2700"));
    // 3.50 and 6.50 are added although the "Karte" entry stands between them, so merging does not
    // depend on neighbouring entries.
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), cent("10")) << "Bar and Euro go to one account";
    EXPECT_EQ(r.j[2].Wert(F::Soll_Konto), QStringLiteral("Karte"));
    for (const TVtlBewImpLine& l : r.j)
        EXPECT_EQ(l.Wert(F::Belegnummer), QStringLiteral("1")) << "one number for the day";
}

// A value that cannot be read must stop the run instead of being booked as 0 or as another day,
// and the message must start with the name of the file concerned.
TEST_F(VorsystemKonverter, EasyRentRefusesWhatItCannotReadAndNamesTheFile)
{
    // 30 February has the right form but does not exist. "1.234,50" is refused because of its
    // grouping point, while "60,5" is accepted in the first EasyRent test. The last two cases are
    // a document that breaks off and one that carries a DOCTYPE.
    const struct {
        const char* xml;
        const char* fehler;
    } faelle[] = {
        {"<x><journal><dateto>2024-02-30</dateto><journalnumber>1</journalnumber><currency>EUR</currency><er_cashdeskid>K</er_cashdeskid></journal></x>", "\"2024-02-30\" ist kein gültiges Datum"},
        {"<x><journal><dateto>2024-02-03</dateto><journalnumber>1</journalnumber><currency>EUR</currency><er_cashdeskid>K</er_cashdeskid><paymenttype><paymenttypename>B</paymenttypename><amount>1.234,50</amount></paymenttype></journal></x>",
         "\"1.234,50\" ist kein gültiger Betrag"},
        {"<x><journal>", "kein gültiges XML"},
        {"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>", "DOCTYPE"},
    };
    for (const auto& f : faelle) {
        schreiben(QStringLiteral("e/a.xml"), {QString::fromLatin1(f.xml)});
        const TErgebnis r = lauf("EasyRent Schnittstelle XML", {QStringLiteral("e/a.xml")});
        EXPECT_TRUE(r.fehler.startsWith(QStringLiteral("a.xml: "))) << r.fehler.toStdString();
        EXPECT_TRUE(r.fehler.contains(QString::fromUtf8(f.fehler))) << r.fehler.toStdString();
        // An importer registered in spite of the error would import a journal that is incomplete.
        EXPECT_TRUE(r.importe.isEmpty()) << f.xml;
    }
}

// Calls the look-up and the rate rounding directly, without XML, so that a wrong order of
// precedence shows up on its own.
TEST_F(VorsystemKonverter, EasyRentSettingLookupAndRateKeys)
{
    // Four sections answer for one name: the general one, the one of a desk, and a wildcard
    // section for each of these two kinds.
    schreiben(QStringLiteral("cfg/e.cfg"), {QStringLiteral("[S]"), QStringLiteral("k=allgemein"), QStringLiteral("x=**"), QStringLiteral("[S_K1]"),
                                            QStringLiteral("k=eigen"), QStringLiteral("x=**"), QStringLiteral("[S_wildcards]"), QStringLiteral("leer="),
                                            QStringLiteral("ab=W"), QStringLiteral("[S_K2_wildcards]"), QStringLiteral("zz=Z")});
    const easyrent::TEasyRentEinstellungen e(tmp.file(QStringLiteral("cfg/e.cfg")));
    // "k" takes the desk's value before the general one, and the blank in "K 1" does not matter.
    // "xABy" contains "ab" in another case and gives "W". "LEERab" also contains "ab", but the
    // earlier entry "leer" with its empty value leads to the default. For K2 the desk's own
    // wildcards are the only ones used, so "xaby" finds nothing there.
    const struct {
        const char *k, *kasse, *erwartet;
    } faelle[] = {
        {"k", "K1", "eigen"},   {"k", "K 1", "eigen"}, {"k", "K3", "allgemein"}, {"x", "K1", "**"}, {"fehlt", "K1", "D"},
        {"xABy", "K1", "W"},    {"LEERab", "K1", "D"}, {"xaby", "K2", "D"},      {"zz", "K2", "Z"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(e.Lesen(QStringLiteral("S"), QLatin1String(f.k), QStringLiteral("D"), QLatin1String(f.kasse)), QLatin1String(f.erwartet)) << f.k << " " << f.kasse;
    // Halves go to the even neighbour: 19.5 and 20.5 both become 20, 21.5 becomes 22 and -2.5
    // becomes -2. A change to ordinary rounding would look for the key "21" in the second case and
    // miss the mapped account.
    for (const auto& [satz, key] : {std::pair {"19.5", "20"}, {"20.5", "20"}, {"21.5", "22"}, {"7", "7"}, {"0.4999", "0"}, {"-2.5", "-2"}})
        EXPECT_EQ(easyrent::EasyRentSatz(cent(satz)), QLatin1String(key)) << satz;
}

// ---------------------------------------------------------------------------- BESKO and Feratel

const QString beskoKopf = QStringLiteral("RCHMGDatum;RCHMGRechnungsNr;LIFSuchname;RCHLFRechnungsNr;Kostenstelle;Kostentraeger;Profitcenter;RCHMGSteuer;"
                                         "RCHMGBetragSteuer;RCHMGBetragBrutto;RCHMGFaelligkeit;RCHMGSkonto");

// The same input is converted twice, first with settings in the program folder and in the input's
// folder, then with a third file that belongs to the input alone. Each level must win over the one
// before.
TEST_F(VorsystemKonverter, BeskoBooksEachInvoiceFromTheConfiguredAccountToTheVendor)
{
    schreiben(QStringLiteral("prog/BESKO.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Lieferant=PROG")});
    schreiben(QStringLiteral("b/BESKO.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Lieferant=ORDNER")});
    // The vendor name contains the separator and is quoted, and so is the amount with its grouping
    // point; splitting at each semicolon would shift the columns after it.
    schreiben(QStringLiteral("b/rech.csv"), {beskoKopf, QStringLiteral("01.02.2024;R1;\"Holz; Meier\";H-77;K1;T1;;20;200,00;\"1.200,00\";02.03.2024;2,5"), QString(),
                                             QStringLiteral("05.02.2024;R2;Bau;;;;PC;10;1;11;05.02.2024;")});
    // The variable is reused for the second run further down, so the checks in between refer to
    // the first run.
    TErgebnis r = lauf("BESKO CSV", {QStringLiteral("b/rech.csv")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    // The source is handed to the importer for deletion; the file itself is still there, which the
    // second run relies on.
    EXPECT_EQ(r.loeschen, QStringList {tmp.file(QStringLiteral("b/rech.csv"))});
    ASSERT_EQ(r.j.size(), 2u);
    const TVtlBewImpLine& a = r.j[0];
    EXPECT_EQ(a.Wert(F::Lfnd_Nr), QStringLiteral("1"));
    EXPECT_EQ(a.Wert(F::Belegnummer), QStringLiteral("R1"));
    // The line break between vendor and invoice number is stored as the four characters backslash,
    // r, backslash, n, so the booking remains one line of the journal.
    EXPECT_EQ(a.Wert(F::Buchungstext), QStringLiteral("Holz; Meier\\r\\nH-77"));
    EXPECT_EQ(a.Wert(F::Haben_Konto), QStringLiteral("ORDNER")) << "the folder's settings win over the program folder's";
    EXPECT_EQ(a.Betrag(F::Brutto), cent("1200"));
    EXPECT_EQ(a.Betrag(F::Mwst), cent("200"));
    EXPECT_EQ(a.Betrag(F::Mwst_Prozent), cent("20"));
    // Days from the invoice date to the due date: 1 February to 2 March is 30 days in the leap
    // year 2024.
    EXPECT_EQ(a.Wert(F::Nettotage), QStringLiteral("30"));
    // The discount has no date of its own in the file, so it gets the same number of days as the
    // net term.
    EXPECT_EQ(a.Wert(F::Skontotage_1), QStringLiteral("30"));
    EXPECT_EQ(a.Betrag(F::Skontoprozent_1), cent("2.5"));
    EXPECT_EQ(a.Wert(F::Kostenstelle), QStringLiteral("K1"));
    EXPECT_EQ(r.j[1].Wert(F::Lfnd_Nr), QStringLiteral("3")) << "the empty line uses up its number";
    // Due on the day of the invoice gives 0 and not an empty field.
    EXPECT_EQ(r.j[1].Wert(F::Nettotage), QStringLiteral("0"));
    EXPECT_EQ(r.j[1].Wert(F::Kore_Zeilen), QStringLiteral("J")) << "a profit centre comes with a cost line";
    ASSERT_EQ(r.kore.size(), 1);
    // The profit centre is in field 6 of the cost line, as with EasyRent.
    EXPECT_EQ(r.kore[0].split(u'\t').value(6), QStringLiteral("PC"));

    // The input's own settings win over the folder's.
    schreiben(QStringLiteral("b/rech_.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Lieferant=EIGEN"), QStringLiteral("Sachkonto=5000"), QStringLiteral("Belegart=ER")});
    // The name of the input with an underscore before ".cfg" is the settings file of this input
    // only. It supplies the debit account and the document type as well, which the two other files
    // do not set.
    r = lauf("BESKO CSV", {QStringLiteral("b/rech.csv")});
    ASSERT_EQ(r.j.size(), 2u);
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("EIGEN"));
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("5000"));
    EXPECT_EQ(r.j[0].Wert(F::Belegart), QStringLiteral("ER"));
}

// This interface does not look at the headings: a line needs eight columns, in the order date,
// type, number, debit, credit, amount, currency and text.
TEST_F(VorsystemKonverter, FeratelTakesTheColumnsByPositionAndSkipsShortLines)
{
    // After the heading come a full line, one with seven columns and one with an empty date and
    // amount. The second is left out, the third is booked.
    schreiben(QStringLiteral("f/prov.csv"), {QStringLiteral("Datum;Art;Nr;Soll;Haben;Betrag;Whg;Text"), QStringLiteral("03.04.2024;PR;7;2000;4800;\"1.234,56\";EUR;\"Provision; April\""),
                                              QStringLiteral("1;2;3;4;5;6;7"), QStringLiteral(";PR;8;2000;4800;;EUR;")});
    const TErgebnis r = lauf("Feratel Provision CSV", {QStringLiteral("f/prov.csv")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 2u);
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), cent("1234.56"));
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Provision; April"));
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("2000"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("4800"));
    EXPECT_EQ(r.j[0].Wert(F::Belegart), QStringLiteral("PR"));
    EXPECT_EQ(r.j[0].Wert(F::Belegnummer), QStringLiteral("7"));
    EXPECT_TRUE(r.j[0].Wert(F::Mwst_Prozent).isEmpty()) << "no rate: the accounts decide";
    // Numbering starts at 1 after the heading, so the last line is 3 although only two are booked.
    EXPECT_EQ(r.j[1].Wert(F::Lfnd_Nr), QStringLiteral("3")) << "the short line is counted";
    // An empty amount counts as 0, in contrast to a text that is not a number, which stops the
    // run.
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), Currency());
    // An empty date stays empty here; BESKO refuses an empty due date.
    EXPECT_TRUE(r.j[1].Wert(F::Belegdatum).isEmpty());
}

// The reader is tested directly and then through both interfaces, because the function only
// throws, and the converters have to add file, line and, for BESKO, the column.
TEST_F(VorsystemKonverter, GroupedAmountsReadOnlyInTheirOwnForm)
{
    // Accepted are groups of exactly three digits, an optional sign and up to four decimals; an
    // empty text is 0.
    for (const auto& [text, wert] : {std::pair {"1.234,56", "1234.56"}, {"-1.234.567,5", "-1234567.5"}, {"12,5", "12.5"}, {"", "0"}, {"0,0001", "0.0001"}})
        EXPECT_EQ(besko::GruppierterBetrag(QLatin1String(text)), cent(wert)) << text;
    // A decimal point would read a hundred times too large; a word would read as 0.
    for (const char* falsch : {"12.50", "1.23", "abc", "1,2,3", "1.2345,00", "12,34567"}) {
        // "1.23" and "1.2345,00" have groups of the wrong length, "1,2,3" has two decimal signs
        // and "12,34567" has five decimals.
        EXPECT_THROW(besko::GruppierterBetrag(QLatin1String(falsch)), EConvertError) << falsch;
        schreiben(QStringLiteral("g/prov.csv"), {QStringLiteral("Kopf"), QStringLiteral("03.04.2024;PR;7;2000;4800;%1;EUR;T").arg(QLatin1String(falsch))});
        const TErgebnis r = lauf("Feratel Provision CSV", {QStringLiteral("g/prov.csv")});
        EXPECT_TRUE(r.fehler.startsWith(QStringLiteral("prov.csv Zeile 2: "))) << r.fehler.toStdString();
        EXPECT_TRUE(r.importe.isEmpty());
    }
    // The column is named by its heading, since the columns of this interface are configured by
    // name.
    schreiben(QStringLiteral("g/rech.csv"), {beskoKopf, QStringLiteral("01.02.2024;R1;;;;;;20;x;1;02.03.2024;")});
    TErgebnis r = lauf("BESKO CSV", {QStringLiteral("g/rech.csv")});
    EXPECT_EQ(r.fehler, QStringLiteral("rech.csv Zeile 2, Spalte RCHMGBetragSteuer: \"x\" ist kein gültiger Betrag"));
    // Reuses the file name with a row whose amounts are fine but whose due date is missing. The
    // net days are worked out from this date, so the row cannot be booked without it.
    schreiben(QStringLiteral("g/rech.csv"), {beskoKopf, QStringLiteral("01.02.2024;R1;;;;;;20;1;1;;")});
    r = lauf("BESKO CSV", {QStringLiteral("g/rech.csv")});
    EXPECT_TRUE(r.fehler.startsWith(QStringLiteral("rech.csv Zeile 2, Spalte RCHMGFaelligkeit: "))) << r.fehler.toStdString();
    EXPECT_TRUE(r.importe.isEmpty());
}

// ------------------------------------------------------------------------------------ Büroware

// A record of 25 TAB fields with the given fields set.
QString satz(std::initializer_list<std::pair<int, const char*>> felder)
{
    // The list starts with 25 empty fields and the indexes count from 0. In the records below,
    // field 1 is the record kind: "1" opens a document, "2" is one of its lines.
    QStringList f(25);
    for (const auto& [i, w] : felder)
        f[i] = QString::fromUtf8(w);
    return f.join(u'\t');
}

// Follows one invoice and one credit note from their records to the journal. The lines of a
// document must add up to its header's total, so any difference has to be placed somewhere, and
// the test fixes where.
TEST_F(VorsystemKonverter, BuerowareCondensesDocumentsSpreadsTheDifferenceAndKeepsTheSign)
{
    // The content is not converted: the importer is given this very path.
    schreiben(QStringLiteral("bw/stamm.csv"), {QStringLiteral("Kontonummer")});
    schreiben(QStringLiteral("bw/VCI"),
              {// A domestic invoice: 100 + 50 at 20 % on 4000 condensed, 30 at 10 %, 10 at 0 %; the
               // header says 212.04 against 210.00 read.
               satz({{1, "1"}, {3, "20001"}, {19, "225,04"}}), satz({{1, "2"}, {3, "4000"}, {5, "RE1"}, {6, "03.05.2024"}, {8, "AR"}, {12, "30"}, {18, "20"}, {19, "100"}, {21, "20"}}),
               satz({{1, "2"}, {3, "4000"}, {5, "RE1"}, {6, "03.05.2024"}, {8, "AR"}, {18, "20"}, {19, "50"}, {21, "10"}}),
               satz({{1, "2"}, {3, "4010"}, {5, "RE1"}, {6, "03.05.2024"}, {8, "AR"}, {18, "10"}, {19, "30.00"}, {21, "3"}}),
               satz({{1, "2"}, {3, "4090"}, {5, "RE1"}, {6, "03.05.2024"}, {8, "AR"}, {18, "0"}, {19, "10"}, {24, "K1"}}), QString(),
               // A credit note in foreign currency, the vendor on the credit side: all four amounts negated.
               satz({{1, "1"}, {3, "33000"}, {16, "USD"}, {19, "12"}, {20, "13"}}),
               satz({{1, "2"}, {3, "5000"}, {5, "GS1"}, {6, "04.05.2024"}, {7, "110"}, {8, "GS"}, {9, "10.05.2024"}, {16, "1"}, {18, "20"}, {19, "10"}, {20, "11"}, {21, "2"}, {22, "2"}})},
              true);
    // Input 0 is the master file and input 1 the bookings. Exchanging them would exchange their
    // roles.
    const TErgebnis r = lauf("Büroware Schnittstelle", {QStringLiteral("bw/stamm.csv"), QStringLiteral("bw/VCI")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.importe, (QStringList {QStringLiteral("VTL_KUNDE_SPEZ"), QStringLiteral("VTL_BEW")})) << "master data first";
    EXPECT_EQ(r.dateien.value(0), tmp.file(QStringLiteral("bw/stamm.csv"))) << "the master file as it is";
    // Index 1 is the booking importer, so the booking file is the source deleted with it.
    EXPECT_EQ(r.loeschen.value(1), tmp.file(QStringLiteral("bw/VCI")));
    // Read are 223.00 against the header's 225.04: the difference 2.04 over the taxed base
    // 215.04 gives the 10 % line 33 * 2.04 / 215.04 = 0.31, the last line (20 %) the rest 1.73.
    const struct {
        const char *lfnd, *soll, *haben, *brutto, *mwst, *bruttoInl, *mwstInl, *satz;
    } erwartet[] = {
        {"1", "20001", "4090", "10", "0", "0", "0", "0"},
        {"1", "20001", "4010", "33.31", "3.31", "0", "0", "10"},
        {"1", "20001", "4000", "181.73", "31.73", "0", "0", "20"},
        {"2", "5000", "33000", "-13", "-2", "-12", "-2", "20"},
    };
    ASSERT_EQ(r.j.size(), std::size(erwartet));
    Currency summe;
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        const TVtlBewImpLine& l = r.j[i];
        const auto& e = erwartet[i];
        // The number counts documents here, not lines, so the three lines of the invoice share the
        // 1.
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), QLatin1String(e.lfnd)) << i;
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(e.soll)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), cent(e.brutto)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst), cent(e.mwst)) << i;
        EXPECT_EQ(l.Betrag(F::Brutto_Inland), cent(e.bruttoInl)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst_Inland), cent(e.mwstInl)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), cent(e.satz)) << i;
        // Only the first three lines belong to the invoice; the fourth is the credit note.
        if (i < 3)
            summe += l.Betrag(F::Brutto);
    }
    EXPECT_EQ(summe, cent("225.04")) << "the header's total";
    EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QStringLiteral("K1"));
    // Only the first of the two condensed records names the 30 days; joining the second must not
    // clear them.
    EXPECT_EQ(r.j[2].Wert(F::Nettotage), QStringLiteral("30")) << "the first record's terms stay";
    TDateTime v;
    // The value date comes from field 9 of the credit note's line.
    ASSERT_TRUE(r.j[3].Datum(F::Valuta, v));
    EXPECT_EQ(v.ToDate(), QDate(2024, 5, 10));
}

TEST_F(VorsystemKonverter, BuerowareDocumentEdgeCases)
{
    // A base of 0 with a difference: the last taxed line takes it all instead of a division by 0.
    schreiben(QStringLiteral("bz/VCI"), {satz({{1, "1"}, {3, "2"}, {19, "10"}}), satz({{1, "2"}, {3, "4090"}, {6, "01.01.2024"}, {18, "0"}, {19, "10"}}),
                                         satz({{1, "2"}, {3, "4000"}, {6, "01.01.2024"}, {18, "20"}, {19, "5"}, {21, "1"}}),
                                         satz({{1, "2"}, {3, "4000"}, {6, "01.01.2024"}, {18, "20"}, {19, "-3"}, {21, "-1"}, {24, "X"}})});
    // The empty first input stands for a run without master data, so only the booking importer is
    // registered.
    TErgebnis r = lauf("Büroware Schnittstelle", {QString(), QStringLiteral("bz/VCI")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.importe, QStringList {QStringLiteral("VTL_BEW")});
    // The two lines at 20 % have the same account but different cost centres, so they are not
    // condensed.
    ASSERT_EQ(r.j.size(), 3u);
    // The taxed lines read 6 and -4 against a total of 10 that the tax-free line already makes.
    EXPECT_EQ(r.j[1].Betrag(F::Mwst), cent("-1")) << "no share for lines before the last";
    // It read 1 of VAT before the correction: the lines add up to 10 + 6 - 4 = 12 against a header
    // of 10, and 1 - 2 gives -1.
    EXPECT_EQ(r.j[2].Betrag(F::Mwst), cent("-1")) << "the last takes the difference of -2";
    // 10 - 4 + 4: with the last line lowered from 6 to 4, the total of the header is met.
    EXPECT_EQ(r.j[0].Betrag(F::Brutto) + r.j[1].Betrag(F::Brutto) + r.j[2].Betrag(F::Brutto), cent("10"));
    EXPECT_EQ(r.j[1].Wert(F::Kostenstelle), QStringLiteral("X")) << "the later of one rate first";

    // A short record, a bad date, an amount with grouping points: the run stops with the line.
    const struct {
        QString zeile;
        const char* fehler;
    } faelle[] = {
        {QStringLiteral("1\t2\t3"), "VCI Zeile 2: Die Zeile hat 3 statt mindestens 25 Felder"},
        {satz({{1, "2"}, {6, "32.01.2024"}}), "VCI Zeile 2: Feld 6: \"32.01.2024\" ist kein gültiges Datum"},
        {satz({{1, "2"}, {6, "01.01.2024"}, {19, "1.234,56"}}), "VCI Zeile 2: Feld 19: \"1.234,56\" ist kein gültiger Betrag"},
    };
    // The messages are compared whole, because file, line, field number and the refused text are
    // what a user needs to find the record.
    for (const auto& f : faelle) {
        schreiben(QStringLiteral("bf/VCI"), {satz({{1, "1"}}), f.zeile});
        // The master file is named as well. Registering it before the bookings have been read
        // would import half of a failed run.
        r = lauf("Büroware Schnittstelle", {QStringLiteral("bw/stamm.csv"), QStringLiteral("bf/VCI")});
        EXPECT_EQ(r.fehler, QString::fromUtf8(f.fehler));
        EXPECT_TRUE(r.importe.isEmpty()) << "not even the master data";
    }
}

// ----------------------------------------------------------------------------------------- JTL

// A line of 37 ";"-separated columns with the given ones set.
QString jtlZeile(std::initializer_list<std::pair<int, const char*>> spalten)
{
    // Column numbers count from 0, and unset columns are empty. The same 37 columns serve for
    // invoice and payment rows, although their meaning differs.
    QStringList f(37);
    for (const auto& [i, w] : spalten)
        f[i] = QString::fromUtf8(w);
    return f.join(u';');
}

// Calls the conversion function directly and supplies the two questions it otherwise needs the
// client for: which countries are in the EU, and which documents are already known.
TEST_F(VorsystemKonverter, JtlInvoicesGiveRevenuePaymentAndCustomerLines)
{
    // [PayPal] describes a kind of payment, [AT] the revenue accounts of a country by rate. The
    // key with "§DRITT" applies to deliveries to a third country and must win over the plain "10".
    schreiben(QStringLiteral("j/JTL.cfg"), {QStringLiteral("[Default]"), QStringLiteral("BONFilter=J"), QStringLiteral("[PayPal]"), QStringLiteral("Konto=2790"),
                                            QStringLiteral("Belegart=ZA"), QStringLiteral("[AT]"), QStringLiteral("10=4011"), QStringLiteral("10§DRITT=4012")});
    // Builds an invoice row from the columns all cases share plus the special ones of each case.
    // The arguments net and gross belong to the row, summeB and summeN to the whole voucher, which
    // repeats them on each of its rows.
    const auto rechnung = [](const char* nr, const char* netto, const char* brutto, const char* satz, const char* summeB, const char* summeN,
                             std::initializer_list<std::pair<int, const char*>> mehr) {
        std::vector<std::pair<int, const char*>> s = {{0, nr}, {1, netto}, {2, brutto}, {4, satz}, {5, summeB}, {6, summeN}, {7, "02.05.2024"}, {9, "EUR"},
                                                      {10, "100011234"}, {23, "100001234"}, {14, "Max"}, {16, "Muster"}, {21, "Stiege 2"}, {22, "AT"}};
        // The extra columns go to the end and the loop below assigns in order, so a column given
        // in both places takes the value from mehr.
        s.insert(s.end(), mehr.begin(), mehr.end());
        QStringList f(37);
        for (const auto& [i, w] : s)
            f[i] = QString::fromUtf8(w);
        return f.join(u';');
    };
    schreiben(QStringLiteral("j/rech.csv"),
              {QStringLiteral("Kopf"),
               // Three lines of 40.00 against a voucher total of 120.01: the last takes the cent.
               rechnung("RE1", "33,33", "40,00", "20", "120,01", "100,01", {{34, "PayPal"}, {36, "120,01"}, {8, "14"}}),
               rechnung("RE1", "33,33", "40,00", "20", "120,01", "100,01", {{34, "PayPal"}, {36, "120,01"}}),
               rechnung("RE1", "33,34", "40,00", "20", "120,01", "100,01", {{34, "PayPal"}, {36, "120,01"}}),
               // German 7 %: no tax-free delivery; an EU customer at 0 %: one.
               rechnung("RE2", "100,00", "107,00", "7", "107,00", "100,00", {{11, "de123456789"}, {32, "DE"}}),
               rechnung("RE3", "50,00", "50,00", "0", "50,00", "50,00", {{11, "DE999999999"}, {32, "de"}}),
               rechnung("RE4", "10,00", "11,00", "10", "11", "10", {{33, "AT"}, {32, "CH"}}),
               rechnung("BON-17", "1,00", "1,20", "20", "1,2", "1", {}),
               rechnung("RE5", "1,00", "0", "20", "0", "0", {})});
    jtl::TJtlPass pass;
    // Only "DE" counts as an EU country here, so "CH" becomes a third country without any country
    // table.
    pass.eu = [](const QString& iso, TDateTime) { return iso == QLatin1String("DE"); };
    // No document is known yet, so none is skipped as a repetition.
    pass.bereits = [](const QStringList&) { return false; };
    const TIniFile ini(tmp.file(QStringLiteral("j/JTL.cfg")), TIniFile::TLesen::Einmal);
    {
        // The two outputs are separate: j gets the bookings and k the customers.
        TVtlTextWriter j(tmp.file(QStringLiteral("j/Journal.txt")), true), k(tmp.file(QStringLiteral("j/Kunde.txt")), true);
        jtl::JtlDatei(tmp.file(QStringLiteral("j/rech.csv")), pass, &ini, j, &k);
        // Closed before the files are read back below, so that everything written has reached the
        // disk.
        j.Close();
        k.Close();
    }
    const TErgebnis r = journal(tmp.file(QStringLiteral("j/Journal.txt")));
    // For RE1 the last line takes what is left of the voucher: 120.01 - 80.00 = 40.01 gross and
    // 20.00 - 13.34 = 6.66 VAT. The payment appears once although three rows carry it, and it
    // comes after the revenues of all invoices. BON-17 is filtered and RE5, with a gross of 0,
    // gives no line.
    const struct {
        const char *nr, *soll, *haben, *brutto, *mwst, *satz, *lieferart, *art;
    } erwartet[] = {
        {"RE1", "100011234", "4020", "40", "6.67", "20", "", "AR"},  {"RE1", "100011234", "4020", "40", "6.67", "20", "", "AR"},
        {"RE1", "100011234", "4020", "40.01", "6.66", "20", "", "AR"}, {"RE2", "100011234", "4000", "107", "7", "7", "", "AR"},
        {"RE3", "100011234", "4000", "50", "0", "0", "W", "AR"},     {"RE4", "100011234", "4012", "11", "1", "10", "", "AR"},
        {"RE1", "2790", "100011234", "120.01", "0", "0", "", "ZA"},
    };
    ASSERT_EQ(r.j.size(), std::size(erwartet));
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        const TVtlBewImpLine& l = r.j[i];
        const auto& e = erwartet[i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(e.nr)) << i;
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(e.soll)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), cent(e.brutto)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst), cent(e.mwst)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), cent(e.satz)) << i;
        EXPECT_EQ(l.Wert(F::Soll_KU_UID_Lieferart_Short), QLatin1String(e.lieferart)) << i;
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(e.art)) << i;
    }
    // The term is only on the first row of RE1, in column 8.
    EXPECT_EQ(r.j[0].Wert(F::Nettotage), QStringLiteral("14"));
    // The number was written in small letters in the file.
    EXPECT_EQ(r.j[3].Wert(F::Soll_UIDNummer), QStringLiteral("DE123456789"));
    EXPECT_EQ(r.j[4].Wert(F::Soll_Hausfinanzamt_Code), QStringLiteral("AT"));
    // The country of delivery, "de" in the file, is also brought to capitals.
    EXPECT_EQ(r.j[4].Wert(F::Soll_Mwst_Nation), QStringLiteral("DE"));
    // The customer file: its header, then one line per invoice line booked (none for BON-17).
    QStringList kunden;
    // Read line by line, because journal() would sort these lines as cost lines.
    TVtlTextReader kr(tmp.file(QStringLiteral("j/Kunde.txt")));
    QString z;
    while (kr.ReadLine(z))
        kunden << z;
    // The header and six rows: three for RE1 and one each for RE2, RE3 and RE4.
    ASSERT_EQ(kunden.size(), 7) << kunden.join(u'\n').toStdString();
    TVtlStammKundeImpLine kopf, k;
    EXPECT_EQ(kunden[0], kopf.GetasString());
    k.SetasString(kunden[1]);
    // Columns 10 and 23 hold different numbers in these rows; the one from column 10 is used.
    EXPECT_EQ(k.Get(QStringLiteral("Kontonummer")), QStringLiteral("100011234"));
    EXPECT_EQ(k.Get(QStringLiteral("Name1")), QStringLiteral("Max Muster"));
    EXPECT_EQ(k.Get(QStringLiteral("Name3")), QStringLiteral("Stiege 2"));
    EXPECT_EQ(k.Get(QStringLiteral("Bestimmungsland_ISO")), QStringLiteral("AT"));
    // Index 5 is RE3: the header is 0, RE1 takes 1 to 3 and RE2 takes 4.
    k.SetasString(kunden[5]);
    EXPECT_EQ(k.Get(QStringLiteral("UID_Nummer")), QStringLiteral("DE999999999"));
    EXPECT_EQ(k.Get(QStringLiteral("UID_Lieferart_Short")), QStringLiteral("W"));
}

// The order of the importers matters: a booking refers to a customer account, so the customers
// have to be imported first.
TEST_F(VorsystemKonverter, JtlRegistersCustomersBeforeBookingsAndDeletesItsInputOnlyWithTheBookings)
{
    // A row with an account but no country, and no settings file beside the input: the revenue
    // account 4020 at 20 % is then the built-in one.
    schreiben(QStringLiteral("j2/rech.csv"), {QStringLiteral("Kopf"), jtlZeile({{0, "R1"}, {1, "10"}, {2, "12"}, {4, "20"}, {5, "12"}, {6, "10"}, {7, "02.05.2024"}, {23, "20001"}})});
    // With both importers reading from one source, only the last one may delete it, so the
    // customer importer gets an empty name.
    TErgebnis r = lauf("JTL Schnittstelle", {QStringLiteral("j2/rech.csv")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.importe, (QStringList {QStringLiteral("VTL_KUNDE"), QStringLiteral("VTL_BEW")}));
    EXPECT_EQ(r.loeschen, (QStringList {QString(), tmp.file(QStringLiteral("j2/rech.csv"))})) << "a refused booking keeps its source";
    ASSERT_EQ(r.j.size(), 1u);
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("4020"));
    // The input is still there, as lauf registers the deletion without carrying out an import.
    r = lauf("JTL Schnittstelle (neu)", {QStringLiteral("j2/rech.csv")});
    EXPECT_EQ(r.loeschen, (QStringList {QString(), QString()})) << "the new interface keeps its input for its keys";
    // The keys of imported documents would be kept beside the input. Writing them at conversion
    // time would make a refused import look done.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("j2/rech.csv.imp")))) << "no key before an import went through";
}

// Tests the small rules on their own, then the payment file, which uses the same columns for other
// things than the invoice file.
TEST_F(VorsystemKonverter, JtlCustomerAccountsRatesAndAmounts)
{
    // The first number is taken unless it is empty, "0" or no number. The exception is a pair of
    // nine-digit numbers with the same last four digits: "100001234" and "100011234" give the
    // second, while "100015678" ends differently and leaves the first in place.
    const struct {
        const char *p, *a, *konto;
    } konten[] = {{"100001234", "100011234", "100011234"}, {"100001234", "100015678", "100001234"}, {"0", "4711", "4711"},
                  {"", "4711", "4711"},                   {"abc", "4711", "4711"},                 {"20001", "100011234", "20001"},
                  {"10000123", "10001123", "10000123"}};
    for (const auto& k : konten)
        EXPECT_EQ(jtl::JtlKundenkonto(QLatin1String(k.p), QLatin1String(k.a)), QLatin1String(k.konto)) << k.p << " " << k.a;
    // The rate as it is written in the settings: one decimal at most, with a comma, and none when
    // it is 0. So 19.04 finds the key "19".
    for (const auto& [satz, text] : {std::pair {"20", "20"}, {"7.5", "7,5"}, {"0", "0"}, {"19.04", "19"}})
        EXPECT_EQ(jtl::JtlSatzText(cent(satz)), QLatin1String(text)) << satz;
    // Amounts are rounded to cents with halves going away from zero, for negative ones too: -0.005
    // becomes -0.01.
    for (const auto& [t, w] : {std::pair {"1.234,565", "1234.57"}, {"-0,005", "-0.01"}, {"", "0"}, {"12,5", "12.5"}})
        EXPECT_EQ(jtl::JtlBetrag(QLatin1String(t)), cent(w)) << t;
    // A word must throw and not be read as 0.
    EXPECT_THROW(jtl::JtlBetrag(QStringLiteral("x")), EConvertError);
    EXPECT_THROW(jtl::JtlZahl(QStringLiteral("19.00")), EConvertError) << "rates and totals are read as they stand";
    // The key of an invoice row joins the number, the date from column 7 and the customer from
    // column 10. A payment row has its date and customer in columns 1 and 2 and gets "_Z", so that
    // invoice and payment of one number never share a key.
    EXPECT_EQ(jtl::JtlSchluessel({QStringLiteral("RE1"), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("02.05.2024"), QString(),
                                  QString(), QStringLiteral("77")},
                                 false),
              QStringLiteral("RE1 ~ 02.05.2024 ~ 77 ~ "));
    EXPECT_EQ(jtl::JtlSchluessel({QStringLiteral("RE1"), QStringLiteral("03.05.2024"), QStringLiteral("77")}, true), QStringLiteral("RE1 ~ 03.05.2024 ~ 77_Z ~ "));
    // A payment-file line whose kind has no account books on "----".
    schreiben(QStringLiteral("z/zahl.csv"), {QStringLiteral("Kopf"), jtlZeile({{0, "RE9"}, {1, "03.05.2024"}, {3, "20001"}, {5, "Bar"}, {7, "9,99"}})});
    jtl::TJtlPass pass;
    // Switches the reader to the column layout of the payment file.
    pass.zahlung = true;
    pass.eu = [](const QString&, TDateTime) { return false; };
    pass.bereits = [](const QStringList&) { return false; };
    {
        TVtlTextWriter j(tmp.file(QStringLiteral("z/Journal.txt")), true);
        // Neither settings nor a customer file are passed. Without settings no kind of payment has
        // an account, so the placeholder is booked and stands out in the journal.
        jtl::JtlDatei(tmp.file(QStringLiteral("z/zahl.csv")), pass, nullptr, j, nullptr);
        j.Close();
    }
    const TErgebnis r = journal(tmp.file(QStringLiteral("z/Journal.txt")));
    ASSERT_EQ(r.j.size(), 1u);
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("----"));
    // The customer is on the credit side, as a payment reduces what he owes.
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("20001"));
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), cent("9.99"));
    // An unreadable date names the line.
    schreiben(QStringLiteral("z/zahl.csv"), {QStringLiteral("Kopf"), jtlZeile({{0, "RE9"}, {1, "3.5.24"}})});
    TVtlTextWriter j(tmp.file(QStringLiteral("z/Journal.txt")), true);
    try {
        jtl::JtlDatei(tmp.file(QStringLiteral("z/zahl.csv")), pass, nullptr, j, nullptr);
        // Reached only if the bad date was accepted; without this line the test would then pass
        // silently.
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("zahl.csv Zeile 2: "))) << e.Message().toStdString();
    }
}

// ---------------------------------------------------------------------------------------- ELEG

TEdifactUmsatz umsatz(const char* betrag, const QDate& tag, const char* vortrag, const char* text = "T")
{
    // One bank turnover with the parts the tests vary: amount, day, opening balance and text. The
    // opening balance is set only if one is given, as a stated balance of 0 is something else than
    // none. The IBAN is the same throughout, so all turnovers belong to one account.
    TEdifactUmsatz u;
    u.Betrag = cent(betrag);
    u.LIN_Datum = TDateTime::FromDate(tag);
    if (vortrag)
        u.SaldoVortrag = cent(vortrag);
    u.Belegnummer = 7;
    u.Waehrung_Bez = QStringLiteral("EUR");
    u.Verwendungszweck = QString::fromUtf8(text);
    u.Eigene_BankKtonr = QStringLiteral("AT611904300234573201");
    u.Eigener_Name = QStringLiteral("Firma");
    return u;
}

// The converter follows the balance from statement to statement and books a difference only once.
// The test runs two files through one TElegLauf, because the known balance has to carry over from
// the first to the second.
TEST_F(VorsystemKonverter, ElegBooksTurnoversAndAdjustsGapsWithoutBookingAnAmountTwice)
{
    // The reference day; the other dates are set relative to it, so 29 February and 2 March follow
    // from it.
    const QDate t(2024, 3, 1);
    // The client's books know the account with 50.00 at the first date.
    eleg::TElegSaldenCheck check([](const QString& k, TDateTime) { return k == QLatin1String("B00234573201") ? cent("50") : Currency(); });
    QDir().mkpath(tmp.file(QStringLiteral("eleg")));
    {
        // Bookings and vendor lines go to separate files, both of which are read back after the
        // block.
        TVtlTextWriter j(tmp.file(QStringLiteral("eleg/Journal.txt")), true), v(tmp.file(QStringLiteral("eleg/Journal.txt.ST")), true);
        // The flag false and the empty date mean a normal run, in which every file is booked.
        eleg::TElegLauf lauf(check, j, v, false, TDateTime());
        // 100.00 stated against 50.00 booked: an adjustment of 50.00; then -120.00 continues;
        // a turnover dated a day earlier is carried without comparison; the next statement
        // continues from all three: no further adjustment.
        lauf.Datei(QStringLiteral("a_20240301.xml"), {umsatz("-120.00", t, "100.00", "Strom"), umsatz("0", t, "-20.00", std::string(60, 'x').c_str())},
                   [](TVtlStammLieferantenImpLine&) {});
        // The second opening balance fits: -20 from the first file plus 30 is 10. The callback
        // sets another name for the vendor line, to show that a line already written for this
        // account is not repeated with it.
        lauf.Datei(QStringLiteral("b.xml"), {umsatz("30.00", t.addDays(-1), "0"), umsatz("5.00", t.addDays(1), "10.00")}, [](TVtlStammLieferantenImpLine& l) {
            l.Set(QStringLiteral("NAM1"), QStringLiteral("Hausbank"));
        });
        j.Close();
        v.Close();
    }
    const TErgebnis r = journal(tmp.file(QStringLiteral("eleg/Journal.txt")));
    // A positive turnover debits 9990 and credits the bank's account, a negative one the other way
    // round with the sign removed. The bank's account is "B" and the last eleven digits of the
    // IBAN. A turnover of 0 still gives a line, and the text of 60 characters is cut and marked
    // with dots.
    const struct {
        const char *soll, *haben, *brutto, *text;
    } erwartet[] = {
        {"9990", "B00234573201", "50", "Saldoabgleich"}, {"B00234573201", "9990", "120", "Strom"},
        {"9990", "B00234573201", "0", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ..."},
        {"9990", "B00234573201", "30", "T"}, {"9990", "B00234573201", "5", "T"},
    };
    ASSERT_EQ(r.j.size(), std::size(erwartet));
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        EXPECT_EQ(r.j[i].Wert(F::Soll_Konto), QLatin1String(erwartet[i].soll)) << i;
        EXPECT_EQ(r.j[i].Wert(F::Haben_Konto), QLatin1String(erwartet[i].haben)) << i;
        EXPECT_EQ(r.j[i].Betrag(F::Brutto), cent(erwartet[i].brutto)) << i;
        EXPECT_EQ(r.j[i].Wert(F::Buchungstext), QLatin1String(erwartet[i].text)) << i;
        EXPECT_EQ(r.j[i].Wert(F::Belegart), QStringLiteral("BA")) << i;
        // The adjustment takes type and number from the turnover before which it is booked.
        EXPECT_EQ(r.j[i].Wert(F::Belegnummer), QStringLiteral("7")) << i;
    }
    // The statements end at 10 + 5 = 15, and so do the bookings (50 + 50 - 120 + 30 + 5); the books
    // here still say 50 after the import, which the report names.
    const QStringList bericht = check.Bericht();
    ASSERT_EQ(bericht.size(), 1);
    // The date is that of the last turnover, one day after the reference day.
    EXPECT_TRUE(bericht[0].startsWith(QStringLiteral("B00234573201 02.03.2024 camt:"))) << bericht[0].toStdString();
    // The vendor lines: the header and the account once, under the holder's name; a later line of
    // the same account, with a name from the client or the automatic one, is not written again.
    QStringList v;
    TVtlTextReader vr(tmp.file(QStringLiteral("eleg/Journal.txt.ST")));
    QString z;
    while (vr.ReadLine(z))
        v << z;
    // Two files and four turnovers on one account give a single vendor line.
    ASSERT_EQ(v.size(), 2) << v.join(u'\n').toStdString();
    TVtlStammLieferantenImpLine l;
    EXPECT_EQ(v[0], l.GetasString());
    l.SetasString(v[1]);
    // The name comes from the account holder in the turnover, since the first file's callback sets
    // nothing.
    EXPECT_EQ(l.Get(QStringLiteral("NAM1")), QStringLiteral("Firma"));
    EXPECT_EQ(l.Get(QStringLiteral("MATCHCODE")), QStringLiteral("ELEG"));
    EXPECT_EQ(l.Get(QStringLiteral("NAM3")), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(l.Get(QStringLiteral("BEREICH_CODE")), QStringLiteral("9"));
}

// In a repeated import older files must not be booked again, yet their turnovers still count for
// the balance. Skipping them altogether would make the first booked file show a gap as large as
// their sum.
TEST_F(VorsystemKonverter, ElegReimportBooksOnlyFilesFromItsDateButFollowsEveryBalance)
{
    // The date is taken from the digits at the end of the name. No digits, or a day that does not
    // exist such as 30 February, give the date 0.
    EXPECT_EQ(eleg::ElegDateiDatum(QStringLiteral("auszug_20240229.xml")).ToDate(), QDate(2024, 2, 29));
    EXPECT_EQ(double(eleg::ElegDateiDatum(QStringLiteral("auszug.xml"))), 0.0);
    EXPECT_EQ(double(eleg::ElegDateiDatum(QStringLiteral("x_20240230.xml"))), 0.0);
    // The books start at 0, which matches the opening balance of the first file, so no adjustment
    // is due there.
    eleg::TElegSaldenCheck check([](const QString&, TDateTime) { return Currency(); });
    QDir().mkpath(tmp.file(QStringLiteral("re")));
    TVtlTextWriter j(tmp.file(QStringLiteral("re/Journal.txt")), true), v(tmp.file(QStringLiteral("re/Journal.txt.ST")), true);
    // The flag true and 1 March limit the bookings to files dated that day or later.
    eleg::TElegLauf lauf(check, j, v, true, TDateTime::FromDate(QDate(2024, 3, 1)));
    // The balance moves from 0 to 10 without a booking.
    lauf.Datei(QStringLiteral("a_20240229.xml"), {umsatz("10.00", QDate(2024, 2, 29), "0")}, {});
    // Opens with 15 against the 10 reached so far, so 5 is adjusted before the turnover of -4 is
    // booked.
    lauf.Datei(QStringLiteral("a_20240301.xml"), {umsatz("-4.00", QDate(2024, 3, 1), "15.00")}, {});
    j.Close();
    v.Close();
    const TErgebnis r = journal(tmp.file(QStringLiteral("re/Journal.txt")));
    // The February file only follows the balance; the gap of 5.00 to March's statement is adjusted.
    ASSERT_EQ(r.j.size(), 2u);
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Saldoabgleich"));
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), cent("5"));
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), cent("4"));
    // Money going out, so the bank's account is on the debit side and the 4 has no sign.
    EXPECT_EQ(r.j[1].Wert(F::Soll_Konto), QStringLiteral("B00234573201"));
}

// ----------------------------------------------------------------------------------------- MGM

TEST_F(VorsystemKonverter, MgmReadsItsSourcesAndProgramsByPrefix)
{
    schreiben(QStringLiteral("m/a.ini"), {QStringLiteral("[STAMM_1]"), QStringLiteral("CODE=905"), QStringLiteral("DIR=/x/stamm"), QStringLiteral("MASK=*.st"),
                                          QStringLiteral("[STAMM_2]"), QStringLiteral("DIR=/ohne/code"), QStringLiteral("[BEW_10]"), QStringLiteral("CODE=1"),
                                          QStringLiteral("DIR=/x/bew/"), QStringLiteral("MASK=*.txt"), QStringLiteral("[WIEN_BEW_1]"), QStringLiteral("CODE=1"),
                                          QStringLiteral("DIR=/wien"), QStringLiteral("[EXEC_1]"), QStringLiteral("COMMAND=%BRAVELLEXE%"),
                                          QStringLiteral("PARAM=-a \"zwei Worte\" 3"), QStringLiteral("WAIT=J"), QStringLiteral("[EXEC_2]"), QStringLiteral("PARAM=nur"),
                                          QStringLiteral("[EXEC_3]"), QStringLiteral("COMMAND=/bin/echo")});
    // The sections are only read and compared here; no folder or program named in them is used.
    const TIniFile ini(tmp.file(QStringLiteral("m/a.ini")), TIniFile::TLesen::Einmal);
    // An empty prefix takes sections that begin with the kind itself. STAMM_2 has no CODE and is
    // left out, and the WIEN_ section belongs to another prefix. The 10 in BEW_10 shows that the
    // numbers need not start at 1.
    const std::vector<mgm::TMgmQuelle> q = mgm::MgmQuellen(ini, QString());
    ASSERT_EQ(q.size(), 2u);
    EXPECT_TRUE(q[0].stamm);
    EXPECT_EQ(q[0].code, QStringLiteral("905"));
    // A slash is added where the setting lacks one; BEW_10 already ends in one and gets no second.
    EXPECT_EQ(q[0].ordner, QStringLiteral("/x/stamm/"));
    EXPECT_EQ(q[0].maske, QStringLiteral("*.st"));
    EXPECT_FALSE(q[1].stamm);
    EXPECT_EQ(q[1].ordner, QStringLiteral("/x/bew/"));
    // With a prefix only its own sections count, so the sources without one are not mixed in.
    const std::vector<mgm::TMgmQuelle> wien = mgm::MgmQuellen(ini, QStringLiteral("WIEN_"));
    ASSERT_EQ(wien.size(), 1u);
    EXPECT_EQ(wien[0].ordner, QStringLiteral("/wien/"));
    // The third argument replaces the placeholder in COMMAND, which keeps the path of the program
    // out of the settings.
    const std::vector<mgm::TMgmProgramm> p = mgm::MgmProgramme(ini, QString(), QStringLiteral("/opt/prog/bravell"));
    ASSERT_EQ(p.size(), 2u) << "a section without COMMAND is skipped";
    EXPECT_EQ(p[0].befehl, QStringLiteral("/opt/prog/bravell"));
    // Parameters are split at blanks, but the quoted part stays one argument and loses its quotes.
    EXPECT_EQ(p[0].parameter, (QStringList {QStringLiteral("-a"), QStringLiteral("zwei Worte"), QStringLiteral("3")}));
    EXPECT_TRUE(p[0].warten);
    // A section without WAIT does not wait.
    EXPECT_FALSE(p[1].warten);
}

// The order of import follows the file times, so the test sets these itself instead of relying on
// how quickly the files are written.
TEST_F(VorsystemKonverter, MgmOrdersItsImportersByFileTimeMasterDataFirstAndMovesWithoutOverwriting)
{
    // One fixed moment in the past for all files, so that equal times are really equal.
    const QDateTime zeit = QDateTime::currentDateTime().addSecs(-3600);
    const auto datei = [&](const QString& name, qint64 sekunden) {
        schreiben(name, {QStringLiteral("x")});
        QFile f(tmp.file(name));
        // The file must be open for setFileTime to work, and its content is already written at
        // this point, so no later write changes the time again.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(zeit.addSecs(sekunden), QFileDevice::FileModificationTime));
    };
    // Created in an order that is not the alphabetical one, with mixed case, so that the expected
    // order cannot come about by chance.
    datei(QStringLiteral("q/bew/b2.txt"), 0);
    datei(QStringLiteral("q/bew/B1.txt"), 0);
    datei(QStringLiteral("q/bew/a3.txt"), 0);
    datei(QStringLiteral("q/bew/alt.txt"), -10);
    datei(QStringLiteral("q/stamm/k.txt"), 0);
    // A folder whose name matches the mask; taking it for a file would add a sixth importer.
    QDir().mkpath(tmp.file(QStringLiteral("q/bew/ordner.txt")));
    // The booking section stands before the master data section, so the order in the settings does
    // not explain the result either.
    schreiben(QStringLiteral("q/mgm.ini"), {QStringLiteral("[BEW_1]"), QStringLiteral("CODE=1"), QStringLiteral("DIR=") + tmp.file(QStringLiteral("q/bew")),
                                            QStringLiteral("MASK=*.txt"), QStringLiteral("[STAMM_1]"), QStringLiteral("CODE=905"),
                                            QStringLiteral("DIR=") + tmp.file(QStringLiteral("q/stamm")), QStringLiteral("MASK=*.txt")});
    TErgebnis r = lauf("MGM Schnittstelle", {QStringLiteral("q/mgm.ini")});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    // The older booking file first; the master data one second before the bookings of its moment;
    // bookings of one moment 100 ms apart in the order found (by name, case ignored); no sub-folder.
    EXPECT_EQ(r.importe, (QStringList {QStringLiteral("VTL_BEW"), QStringLiteral("VTL_STAMM"), QStringLiteral("VTL_BEW"), QStringLiteral("VTL_BEW"), QStringLiteral("VTL_BEW")}));
    QStringList namen;
    for (const QString& d : r.dateien)
        namen << QFileInfo(d).fileName();
    // alt.txt is ten seconds older and comes even before the master data; the other four share one
    // moment.
    EXPECT_EQ(namen, (QStringList {QStringLiteral("alt.txt"), QStringLiteral("k.txt"), QStringLiteral("a3.txt"), QStringLiteral("B1.txt"), QStringLiteral("b2.txt")}));
    EXPECT_EQ(r.loeschen.value(0), tmp.file(QStringLiteral("q/bew/alt.txt"))) << "deleted once imported, as asked";

    // With a prefix the files move into "imp" first; a file of the same name there stays.
    schreiben(QStringLiteral("q/bew/imp/alt.txt"), {QStringLiteral("frueher")});
    // Overwrites the settings with a prefixed section whose mask matches only the older file.
    schreiben(QStringLiteral("q/mgm.ini"), {QStringLiteral("[P_BEW_1]"), QStringLiteral("CODE=1"), QStringLiteral("DIR=") + tmp.file(QStringLiteral("q/bew")),
                                            QStringLiteral("MASK=alt.txt")});
    // Not run through lauf, because the second input is the prefix and not a file: lauf would turn
    // it into a path in the temporary folder.
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("MGM Schnittstelle"));
    k->SetInputFileName(0, tmp.file(QStringLiteral("q/mgm.ini")));
    k->SetInputFileName(1, QStringLiteral("P_"));
    k->SetTmpOutputDir(tmp.file(QStringLiteral("aus2")));
    k->ConvertFiles();
    ASSERT_EQ(k->GetVtlImportList().size(), 1u);
    // "alt.txt" is taken in "imp", so the moved file gets "_1", and the importer must be given the
    // new name.
    EXPECT_EQ(k->GetVtlImportList()[0]->FileName, tmp.file(QStringLiteral("q/bew/imp/alt_1.txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("q/bew/alt.txt"))));
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("q/bew/imp/alt.txt"))).trimmed(), QByteArray("frueher"));
    // With "alt.txt" and "alt_1.txt" both in the folder, the next free name is "_2".
    EXPECT_EQ(mgm::MgmFreierName(tmp.file(QStringLiteral("q/bew/imp")), QStringLiteral("alt.txt")), tmp.file(QStringLiteral("q/bew/imp/alt_2.txt")));
}

// An importer that takes a file holding "gut" and refuses any other, as the booking import
// refuses a file it cannot book.
class TPruefImport : public IVtlImport {
public:
    QString GetFriendlyName() const override { return QStringLiteral("VTL_BEW"); }
    // The content is trimmed because schreiben ends the line with CR LF. Abschliessen reports the
    // result, on which the converter decides where the moved file goes.
    void StartImport() override { Abschliessen(qktest::readAll(FileName).trimmed() == "gut"); }
};

TEST_F(VorsystemKonverter, MgmPutsAMovedFileWhoseImportDidNotGoThroughBackForTheNextRun)
{
    // Registered under the name of the booking importer after SetUp has registered the real ones,
    // so the converter gets this one.
    VtlImpCreatorMgr::RegisterVtlImport(QStringLiteral("VTL_BEW"), [] { return std::make_unique<TPruefImport>(); });
    schreiben(QStringLiteral("r/bew/a.txt"), {QStringLiteral("gut")});
    schreiben(QStringLiteral("r/bew/b.txt"), {QStringLiteral("schlecht")});
    schreiben(QStringLiteral("r/mgm.ini"), {QStringLiteral("[P_BEW_1]"), QStringLiteral("CODE=1"), QStringLiteral("DIR=") + tmp.file(QStringLiteral("r/bew")),
                                            QStringLiteral("MASK=*.txt")});
    // One complete run with import and a new converter. It returns the names that were up for
    // import, so the same function shows what the next run finds.
    const auto laufen = [&] {
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("MGM Schnittstelle"));
        k->SetInputFileName(0, tmp.file(QStringLiteral("r/mgm.ini")));
        k->SetInputFileName(1, QStringLiteral("P_"));
        k->SetTmpOutputDir(tmp.file(QStringLiteral("aus3")));
        k->ConvertFiles();
        // The names are collected before ImportFiles, as the import may move the files.
        QStringList namen;
        for (const auto& i : k->GetVtlImportList())
            namen << QFileInfo(i->FileName).fileName();
        k->ImportFiles();
        return namen;
    };
    EXPECT_EQ(laufen(), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // The imported file stays in "imp"; the refused one is back in its folder, unchanged.
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("r/bew/imp/a.txt"))));
    // The refused file must not stay behind in "imp", or it would exist twice and get another name
    // at the next run.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("r/bew/imp/b.txt"))));
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("r/bew/a.txt"))));
    // The content shows that the file was moved back and not replaced by an empty one.
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("r/bew/b.txt"))).trimmed(), QByteArray("schlecht"));
    // The next run takes only what is still pending.
    EXPECT_EQ(laufen(), QStringList {QStringLiteral("b.txt")});
    // Refused a second time, it is put back again under its own name, so repeated failures neither
    // lose nor rename it.
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("r/bew/b.txt"))));
    EXPECT_EQ(QDir(tmp.file(QStringLiteral("r/bew/imp"))).entryList(QDir::Files), QStringList {QStringLiteral("a.txt")});
}

// --------------------------------------------------------------------------------- Tomas, Tirpa

QString rauten(std::initializer_list<std::pair<int, const char*>> spalten, int n = 13)
{
    // Booking rows have 13 columns, the default; customer rows pass their own number, also to
    // build rows that are too short.
    QStringList f(n);
    for (const auto& [i, w] : spalten)
        f[i] = QString::fromUtf8(w);
    return f.join(u'#');
}

// One input is read in both dialects. A voucher is a "P" row followed by its "S" rows; Tomas books
// only the latter, with net amounts, while Tirpa books both, with gross amounts.
TEST_F(VorsystemKonverter, TomasVouchersWithTheirRoundingRestSignRuleAndTheTirpaHeaders)
{
    // The first voucher has three lines against a total of 34.52, the second one line against -5.
    // The "X" row and the row with too few columns must be passed over without ending the voucher.
    schreiben(QStringLiteral("t/bew.txt"),
              {rauten({{0, "P"}, {1, "4711"}, {3, "4000"}, {5, "123.9"}, {6, "5.3.24"}, {7, "6.3.2024"}, {8, "34,52"}, {12, "Reise"}}),
               rauten({{0, "S"}, {1, "8000"}, {3, "4711"}, {8, "10,00"}, {9, "EUR"}, {11, "19"}}), rauten({{0, "S"}, {1, "8000"}, {3, "4711"}, {8, "10"}, {9, "EUR"}, {11, "19"}}),
               rauten({{0, "S"}, {1, "8000"}, {3, "4711"}, {8, "10.00"}, {9, "EUR"}, {11, "7"}}), rauten({{0, "X"}}), QStringLiteral("S#kurz"),
               rauten({{0, "P"}, {1, "4711"}, {3, "4000"}, {5, "124"}, {6, "5.3"}, {8, "-5"}}), rauten({{0, "S"}, {1, "4711"}, {3, "8100"}, {8, "5"}, {9, "EUR"}, {11, "0"}})});
    // Default settings; the country "DE" and the type "AR" expected below come from them.
    const tomas::TTomasEinstellungen e;
    // Writes the journal anew for each dialect and reads it back once it is closed, so both runs
    // start from the same input.
    const auto buchungen = [&](bool tirpa) {
        QDir().mkpath(tmp.file(QStringLiteral("t/aus")));
        TVtlTextWriter w(tmp.file(QStringLiteral("t/aus/Journal.txt")), true);
        tomas::TomasBuchungen(tmp.file(QStringLiteral("t/bew.txt")), e, tirpa, w);
        w.Close();
        return journal(tmp.file(QStringLiteral("t/aus/Journal.txt"))).j;
    };
    const std::vector<TVtlBewImpLine> t = buchungen(false);
    // 10.00 net at 19 % is 11.90 twice and at 7 % 10.70, together 34.50. The missing 0.02 goes to
    // the last line, 10.72, whose VAT stays 0.70. The account 4711 of the rows is replaced by the
    // header's 4000, on whichever side it stands. The lines of a voucher share one number.
    const struct {
        const char *lfnd, *soll, *haben, *brutto, *mwst;
    } erwartet[] = {{"2", "8000", "4000", "11.90", "1.90"}, {"2", "8000", "4000", "11.90", "1.90"}, {"2", "8000", "4000", "10.72", "0.70"}, {"3", "4000", "8100", "5", "0"}};
    ASSERT_EQ(t.size(), std::size(erwartet));
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        EXPECT_EQ(t[i].Wert(F::Lfnd_Nr), QLatin1String(erwartet[i].lfnd)) << i;
        EXPECT_EQ(t[i].Wert(F::Soll_Konto), QLatin1String(erwartet[i].soll)) << i;
        EXPECT_EQ(t[i].Wert(F::Haben_Konto), QLatin1String(erwartet[i].haben)) << i;
        EXPECT_EQ(t[i].Betrag(F::Brutto), cent(erwartet[i].brutto)) << i;
        EXPECT_EQ(t[i].Betrag(F::Mwst), cent(erwartet[i].mwst)) << i;
        EXPECT_EQ(t[i].Wert(F::Soll_Mwst_Nation), QStringLiteral("DE")) << i;
        EXPECT_EQ(t[i].Wert(F::Belegart), QStringLiteral("AR")) << i;
    }
    // "123.9" in the file: the part after the point is dropped.
    EXPECT_EQ(t[0].Wert(F::Belegnummer), QStringLiteral("123"));
    EXPECT_EQ(t[0].Wert(F::Buchungstext), QStringLiteral("Reise"));
    TDateTime d;
    ASSERT_TRUE(t[0].Datum(F::Belegdatum, d));
    // "5.3.24": a year of two digits is read as 2024, and day and month need no leading zero.
    EXPECT_EQ(d.ToDate(), QDate(2024, 3, 5));
    EXPECT_TRUE(t[3].Wert(F::Belegdatum).isEmpty()) << "5.3 is no date";
    // Tirpa: gross amounts, the headers booked too, no VAT country.
    const std::vector<TVtlBewImpLine> g = buchungen(true);
    // Two headers and four lines, from the same rows that gave four bookings before.
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].Wert(F::Soll_Konto), QStringLiteral("4711"));
    EXPECT_EQ(g[0].Wert(F::Haben_Konto), QStringLiteral("4000"));
    EXPECT_EQ(g[0].Betrag(F::Brutto), cent("34.52"));
    // 10.00 * 19 / 119 = 1.5966, rounded to 1.60; no rest is spread, as the amounts are already
    // gross.
    EXPECT_EQ(g[1].Betrag(F::Mwst), cent("1.60")) << "19 % contained in 10.00";
    EXPECT_TRUE(g[1].Wert(F::Soll_Mwst_Nation).isEmpty());
    // An amount that is no number names its line.
    schreiben(QStringLiteral("t/bew.txt"), {rauten({{0, "S"}, {8, "1,2,3"}})});
    EXPECT_THROW(buchungen(false), EConvertError);
}

// First the account number on its own, then whole customer rows that differ in length and in their
// bank columns.
TEST_F(VorsystemKonverter, TomasCustomersAccountsAndBankDetails)
{
    tomas::TTomasEinstellungen e;
    e.praefix = QStringLiteral("K");
    // The length applies to the number without the prefix: 4711 is filled up to eight digits and
    // "K" is put in front. A length of 0 means no filling.
    e.laenge = 8;
    EXPECT_EQ(tomas::TomasKonto(e, QStringLiteral("4711")), QStringLiteral("K00004711"));
    e.laenge = 0;
    EXPECT_EQ(tomas::TomasKonto(e, QStringLiteral("4711")), QStringLiteral("K4711"));
    // The first row is complete, the second has a bank name and account number but no bank code,
    // and the third is too short to be a customer.
    schreiben(QStringLiteral("k/stamm.txt"), {rauten({{0, "1"}, {1, "MAYR"}, {4, "Mayr Reisen"}, {9, "AT"}, {10, "1010"}, {11, "Wien"}, {15, "20111"}, {16, "Bank"}, {17, "123"}}, 18),
                                              rauten({{0, "2"}, {4, "Ohne Bank"}, {16, "Bank"}, {17, "123"}}, 18), rauten({{0, "3"}}, 16)});
    QDir().mkpath(tmp.file(QStringLiteral("k/aus")));
    {
        TVtlTextWriter w(tmp.file(QStringLiteral("k/aus/Kunde.txt")), true);
        tomas::TomasKunden(tmp.file(QStringLiteral("k/stamm.txt")), e, w);
        // Closed inside the block, before the reader below opens the same file.
        w.Close();
    }
    QStringList z;
    TVtlTextReader r(tmp.file(QStringLiteral("k/aus/Kunde.txt")));
    QString zeile;
    while (r.ReadLine(zeile))
        z << zeile;
    ASSERT_EQ(z.size(), 3) << "the header and two customers; a line of 16 columns is none";
    TVtlStammKundeImpLine k;
    k.SetasString(z[1]);
    EXPECT_EQ(k.Get(QStringLiteral("Kontonummer")), QStringLiteral("K1"));
    EXPECT_EQ(k.Get(QStringLiteral("Name1")), QStringLiteral("Mayr Reisen"));
    EXPECT_EQ(k.Get(QStringLiteral("Blz")), QStringLiteral("20111"));
    // The bank's country is that of the customer, as the row has no other.
    EXPECT_EQ(k.Get(QStringLiteral("Banknation_Code")), QStringLiteral("AT"));
    k.SetasString(z[2]);
    // An account number without its bank code is of no use, so name and number are dropped
    // together.
    EXPECT_TRUE(k.Get(QStringLiteral("Bankkontonummer")).isEmpty()) << "no bank code, no bank";
    EXPECT_TRUE(k.Get(QStringLiteral("Bankbezeichnung")).isEmpty());
}

// ---------------------------------------------------------------------------------------- Adulo

QString auftrag(const char* kunde, const char* nr, const char* mwst, const char* betrag, const char* erloes, const QString& mehr, const QString& kundeMehr = QString())
{
    // An empty rate or revenue account leaves out the whole element, which is not the same as an
    // element with the value 0. The customer's own rate is 20 in each order. Extra order fields go
    // before the order data, extra customer fields into the customer, so equal field numbers can
    // mean different things.
    return QStringLiteral("<Auftrag>%6<AuftragsDaten><ExtKundenNr i=\"%1\"/><ExtAufNr i=\"%2\"/><BelegDatum Tag=\"5\" Monat=\"3\" Jahr=\"2024\"/>%3"
                          "<Kommission s=\"Kommission %2\"/><RestBetrag f=\"%4\"/>%5<KundenLand s=\"DE\"/>"
                          "<Kunde>%7<KundenDaten><Mwst f=\"20\"/><Anschrift><AdrAnrede s=\"Fa.\"/><AdrName s=\"Huber\"/><AdrVorname1 s=\"Hans\"/>"
                          "<AdrStadt s=\"Linz\"/></Anschrift></KundenDaten><ZahlBedingungen><Proz Wert=\"2\"/><Proz Wert=\"0\"/><Tage Wert=\"10\"/><Tage Wert=\"30.4\"/>"
                          "</ZahlBedingungen></Kunde></AuftragsDaten></Auftrag>")
        .arg(QLatin1String(kunde), QLatin1String(nr), *mwst ? QStringLiteral("<Mwst f=\"%1\"/>").arg(QLatin1String(mwst)) : QString(), QLatin1String(betrag),
             *erloes ? QStringLiteral("<ErloesKonto i=\"%1\"/>").arg(QLatin1String(erloes)) : QString(), mehr, kundeMehr);
}

// Four orders: a plain one, one with another delivery kind, one without a revenue account and one
// with an amount of 0. The last two give a customer but no booking and have to appear in the
// report.
TEST_F(VorsystemKonverter, AduloOrdersGiveCustomersBookingsTermsAndTheReportOfWhatIsLeftOut)
{
    // The declared encoding matches the ANSI bytes that schreiben produces. "120.00" and "55,00"
    // show that point and comma both serve as decimal sign.
    schreiben(QStringLiteral("a/auftraege.xml"),
              {QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><Export>") + auftrag("20001", "A1", "", "120.00", "4000", QString())
               + auftrag("20002", "A2", "10", "55,00", "4010", QStringLiteral("<FreiesFeld FeldNr=\"9\">KST7</FreiesFeld><FreiesFeld FeldNr=\"10\" Bool=\"1\"/>"),
                         QStringLiteral("<FreiesFeld FeldNr=\"1\">DE123456789</FreiesFeld>"))
               + auftrag("20003", "A3", "20", "10", "", QString()) + auftrag("20004", "A4", "20", "0", "4000", QString()) + QStringLiteral("</Export>")});
    QDir().mkpath(tmp.file(QStringLiteral("a/aus")));
    adulo::TAduloBericht bericht;
    {
        TVtlTextWriter k(tmp.file(QStringLiteral("a/aus/Kunde.txt")), true), j(tmp.file(QStringLiteral("a/aus/Journal.txt")), true);
        // The look-up for salutations knows only "Firma", so the code 3 proves that the
        // abbreviation was expanded before asking.
        adulo::AduloLauf(tmp.file(QStringLiteral("a/auftraege.xml")), k, j, [](const QString& t) { return t == QLatin1String("Firma") ? 3 : 0; }, bericht);
        // Both closed here, since journal() and the reader below open the files again.
        k.Close();
        j.Close();
    }
    const TErgebnis r = journal(tmp.file(QStringLiteral("a/aus/Journal.txt")));
    ASSERT_EQ(r.j.size(), 2u);
    const TVtlBewImpLine& a = r.j[0];
    EXPECT_EQ(a.Wert(F::Soll_Konto), QStringLiteral("20001"));
    EXPECT_EQ(a.Wert(F::Haben_Konto), QStringLiteral("4000"));
    EXPECT_EQ(a.Betrag(F::Brutto), cent("120"));
    // 120 gross at 20 % contains 20.
    EXPECT_EQ(a.Betrag(F::Mwst), cent("20")) << "the customer's rate where the order has none";
    EXPECT_EQ(a.Betrag(F::Mwst_Prozent), cent("20"));
    EXPECT_EQ(a.Wert(F::Skontoprozent_1), QStringLiteral("2"));
    EXPECT_EQ(a.Wert(F::Skontotage_1), QStringLiteral("10"));
    // The order gives "30.4" days; the terms hold whole days.
    EXPECT_EQ(a.Wert(F::Nettotage), QStringLiteral("30"));
    EXPECT_EQ(a.Wert(F::Soll_KU_UID_Lieferart_Short), QStringLiteral("W"));
    EXPECT_EQ(a.Wert(F::Buchungstext), QStringLiteral("Kommission A1"));
    TDateTime d;
    ASSERT_TRUE(a.Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2024, 3, 5));
    const TVtlBewImpLine& b = r.j[1];
    // The order itself states 10 %, but field 10 marks the delivery kind for which neither rate
    // nor VAT is booked.
    EXPECT_EQ(b.Betrag(F::Mwst), Currency()) << "delivery kind B: no VAT";
    EXPECT_EQ(b.Betrag(F::Mwst_Prozent), Currency());
    EXPECT_EQ(b.Wert(F::Soll_KU_UID_Lieferart_Short), QStringLiteral("B"));
    // Field 9 of the order is the cost centre, while field 1 of the customer is the VAT number
    // checked next.
    EXPECT_EQ(b.Wert(F::Kostenstelle), QStringLiteral("KST7"));
    EXPECT_EQ(b.Wert(F::Soll_UIDNummer), QStringLiteral("DE123456789"));
    EXPECT_EQ(b.Wert(F::Soll_Mwst_Nation), QStringLiteral("DE"));
    // Compared as a whole, so wording, line breaks and the order of the entries are fixed. Each
    // order left out is named with customer, number and date, so that it can be entered by hand.
    EXPECT_EQ(bericht.Meldung(), QStringLiteral("Es werden 2 Belege importiert!\r\n\r\nFolgende Belege werden nicht importier:\r\n"
                                                "Min. ein Erlöskonto fehlt bei:20003, A3, 05.03.2024\r\nKeine Betrag bei: 20004, A4, 05.03.2024"));
    // Every order gives its customer, the header line first.
    QStringList kunden;
    TVtlTextReader kr(tmp.file(QStringLiteral("a/aus/Kunde.txt")));
    QString z;
    while (kr.ReadLine(z))
        kunden << z;
    // The header and four customers, including those of the two orders that are not booked.
    ASSERT_EQ(kunden.size(), 5);
    TVtlStammKundeImpLine k;
    k.SetasString(kunden[1]);
    EXPECT_EQ(k.Get(QStringLiteral("AnredeCode")), QStringLiteral("3")) << "\"Fa.\" is the salutation \"Firma\"";
    EXPECT_EQ(k.Get(QStringLiteral("Name1")), QStringLiteral("Hans Huber"));
    EXPECT_EQ(k.Get(QStringLiteral("Matchcode")), QStringLiteral("Huber"));
    // Index 2 is the second order, the one with a VAT number.
    k.SetasString(kunden[2]);
    EXPECT_EQ(k.Get(QStringLiteral("UID_Nation_ISO")), QStringLiteral("DE"));

    // A hundred entries of about 40 characters are close to 4000, well over the limit of the
    // report.
    adulo::TAduloBericht lang;
    for (int i = 0; i < 100; ++i)
        lang.Zeile(QStringLiteral("Keine Betrag bei: 20004, A%1, 05.03.2024").arg(i));
    EXPECT_TRUE(lang.Meldung().endsWith(QStringLiteral("...")));
    // The stored text is capped at 2048 characters; the dots are added by Meldung to show that
    // something is missing.
    EXPECT_EQ(lang.text.size(), 2048);
    // Since both signs count as decimal sign here, an amount with a grouping point as well cannot
    // be read and must throw.
    EXPECT_THROW(adulo::AduloBetrag(QStringLiteral("1.234,5")), EConvertError);
}

} // namespace vorsystemtest
