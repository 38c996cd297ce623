// The special import of the program the first start made: in "Extras > Import > Spezialimporte
// > Übersicht...." the bookkeeper picks "DATEV EXTF CSV", names a DATEV booking batch and a
// master-data file of personal accounts, sets the options and finds the customers, vendors and
// bookings in the client, every account's balance equal to the sums computed here from the file.
// A truncated line and a line in the wrong encoding are named with their file and line and
// leave nothing of their booking behind.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FBelegartUebersetzung.h"
#include "app/extendedstructures/OfficePaket.h"
#include "app/converters/FDatevOptionen.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/tests/DatevKneDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <map>
#include <tuple>

using namespace erstermonat;

namespace {

// One booking of the batch: amount, side, account, contra account, tax key, day, number, text.
struct TBuchung {
    // German decimal text such as "1.200,00". buchungsZeile writes it to the file unchanged and
    // dezimalKomma turns the same literal into a Currency for the expected sums, so input and
    // expectation cannot drift apart when a row is edited.
    const char* umsatz;
    // "S" or "H", seen from konto. With "S" konto is debited and gegenkonto credited, with "H" the
    // other way round: {"600,01", "H", "33001", "5000"} debits 5000 and credits 33001.
    const char* sh;
    const char* konto;
    const char* gegenkonto;
    // An empty string means no tax key. The balance check of the first test takes any non-empty
    // key as 20 % tax, so a row with a key for another rate would need its own expectation there.
    const char* bu;
    // Day of the month only. The month is an argument of buchungsZeile, so the same rows fit
    // whatever month the client's fiscal year begins with.
    int tag;
    // Read as Latin-1, like the amount and the accounts, while text goes through fromUtf8. Umlauts
    // therefore belong in text and would come out wrong here.
    const char* beleg;
    const char* text;
};

// kategorie decides what the converter takes the file for: "21" marks the booking batches, "16"
// the personal accounts. The fixed account length 4 matters to the tests as well, because it is
// what turns account "900" into "0900" in the second one.
QString extfKopf(const char* kategorie, const char* name, int jahr)
{
    // "EXTF", version, category, name, format version, created, ..., fiscal-year start (13),
    // account length (14), period from (15) and to (16), ..., currency (22).
    return QStringLiteral("\"EXTF\";700;%1;\"%2\";13;%30101120000000;;\"RE\";\"\";\"\";1001;12345;%30101;4;%30101;%3" "1231;\"Stapel\";\"\";1;0;0;\"EUR\";;\"\";;;\"\"")
        .arg(QLatin1String(kategorie), QLatin1String(name))
        .arg(jahr);
}

// Builds one booking record by field position. In month 1 the row {"2,00", "S", "2800", "1200",
// "", 2, "B1", "Bank"} starts 2,00;"S";"EUR";;;;2800;1200;"";0201;"B1";;;"Bank" and then runs on
// with empty fields. Amount, accounts and date stand bare, the texts in quotes. Callers rework the
// result by position: one cuts it with section() after field 9, another splits it at ";" to fill
// two more fields.
QString buchungsZeile(const TBuchung& b, int monat)
{
    // All 116 fields exist from the start and empty ones keep their separator, so the zero-based
    // indexes below stay true in the joined line. Nothing is escaped: a quote in a text would
    // break the field, and a ";" would shift the fields for the caller that splits the line again.
    QStringList f(116);
    f[0] = QString::fromLatin1(b.umsatz);
    f[1] = QStringLiteral("\"%1\"").arg(QLatin1String(b.sh));
    f[2] = QStringLiteral("\"EUR\"");
    f[6] = QString::fromLatin1(b.konto);
    f[7] = QString::fromLatin1(b.gegenkonto);
    f[8] = QStringLiteral("\"%1\"").arg(QLatin1String(b.bu));
    // Day and month with two digits each and no year: day 3 in month 1 gives "0301". The first
    // arg() fills %1 and the second %2, so swapping the two calls would swap day and month.
    f[9] = QStringLiteral("%1%2").arg(b.tag, 2, 10, QChar(u'0')).arg(monat, 2, 10, QChar(u'0'));
    f[10] = QStringLiteral("\"%1\"").arg(QLatin1String(b.beleg));
    f[13] = QStringLiteral("\"%1\"").arg(QString::fromUtf8(b.text));
    return f.join(u';');
}

// A personal account of the master data: number, company name, short name, street, postcode, town.
QString stammZeile(const char* konto, const char* name, const char* kurz, const char* strasse, const char* plz, const char* ort)
{
    // Same scheme as buchungsZeile, with 120 fields. Name, short name, street and town go through
    // fromUtf8, account and postcode through Latin-1. Empty arguments are written as a quoted
    // empty text, as the line for account 1200 shows.
    QStringList f(120);
    f[0] = QString::fromLatin1(konto);
    f[1] = QStringLiteral("\"%1\"").arg(QString::fromUtf8(name));
    f[6] = QStringLiteral("2");
    f[7] = QStringLiteral("\"%1\"").arg(QString::fromUtf8(kurz));
    f[15] = QStringLiteral("\"%1\"").arg(QString::fromUtf8(strasse));
    f[17] = QStringLiteral("\"%1\"").arg(QLatin1String(plz));
    f[18] = QStringLiteral("\"%1\"").arg(QString::fromUtf8(ort));
    // The nation is "AT" for every account, also for the customer in Amsterdam of the second test.
    // What is Dutch about that customer comes solely from the VAT id the test inserts afterwards.
    f[19] = QStringLiteral("\"AT\"");
    return f.join(u';');
}

// The tax a gross amount holds at the rate, to the cent with half a cent away from zero;
// computed apart from the program.
Currency steuer(Currency brutto, int prozent)
{
    // n / d is the tax in cents: a cent is 100 raw units, so the gross in raw units times the rate
    // is divided by (100 + rate) times 100. For 110,05 at 20 % n is 1100500 x 20 = 22010000 and d
    // is 12000, which makes 1834.17 and so 18,34. The wide type keeps the product from
    // overflowing, and rate 0 gives tax 0.
    const __int128 n = __int128(brutto.Raw()) * prozent;
    const __int128 d = __int128(100 + prozent) * 100;
    // Adding half the divisor before an integer division rounds a half up. C++ division cuts
    // towards zero, so a negative value is mirrored, rounded and given its sign back; without that
    // branch -0.5 cent would become 0 instead of -1.
    const __int128 cent = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    // Back from whole cents to raw units, so the result carries no fraction of a cent and can be
    // compared for equality with a booked amount.
    return Currency::FromRaw(int64_t(cent * 100));
}

// Reads a German amount: the grouping points go first, then the comma becomes the decimal point,
// so "1.200,00" turns into "1200,00" and then "1200.00". In the other order the new decimal point
// would be removed with the grouping points and the amount would be a hundred times too large.
Currency dezimalKomma(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.remove(u'.');
    s.replace(u',', u'.');
    return Currency::FromString(s);
}

// Answers the options form that several converters share. The defaults fit the plain 20 % runs; a
// test passes only what it needs otherwise. satz is the rate behind the standard tax key, filter
// the accounts whose lines are dropped, belegartKA the document type for lines that are neither
// partner, bank nor cash, and ebKonten the source's opening-balance accounts.
void optionenSetzen(TFormBase* f, const char* satz = "20", const char* filter = "", const char* belegartKA = "KA", const char* ebKonten = "")
{
    // The cast checks nothing, so this may be called only from a handler registered for
    // "fmVtlImportConverter_DATEV_KNE"; any other form would be read as the wrong type.
    auto* o = static_cast<TfmVtlImportConverter_DATEV_KNE*>(f);
    // Each listed field is overwritten, whatever the form opened with, so one run's settings do
    // not leak into the next. Fields that are not listed keep what the form shows, such as the
    // voucher-number field one test checks for "3". 2800 as the bank list is what makes a line on
    // that account a bank document.
    const std::pair<QLineEdit*, const char*> werte[] = {
        {o->edBelegart, belegartKA},  {o->edBelegartER, "ER"},        {o->edBelegartAR, "AR"}, {o->edBelegartBA, "BA"},
        {o->edSachkontoLen, "4"}, {o->edKundeKontokreis, "2"}, {o->edBAKonten, "2800"}, {o->ed19Prozent, satz},
        {o->ed7Prozent, "10"},  {o->edFilterKOnten, filter}, {o->edEBKonten, ebKonten},
    };
    for (const auto& [e, w] : werte)
        e->setText(QString::fromLatin1(w));
    // This ends the form. Anything a test wants to check or tick, such as the tax-initialising
    // box, has to happen before optionenSetzen is called.
    o->nbOK->click();
}

// The special-import dialog with a converter and its files, run with OK and closed.
void dialogAusfuehren(TScriptedUiServices& ui, const char* konverter, const QStringList& dateien, bool loeschen = false)
{
    // Only queues the answer; nothing runs until the menu entry is triggered. The handler is
    // called after this function has returned, hence the capture by value. konverter is copied as
    // a bare pointer, so it has to be a literal or something else that outlives the run.
    ui.ExpectModal(QStringLiteral("fmVtlImportD"), [=](TFormBase* f) {
        auto* d = static_cast<TfmVtlImportD*>(f);
        const int i = d->cxSchnittstelle->findText(QString::fromLatin1(konverter));
        // An ASSERT in a handler leaves just the handler, with neither button clicked. The test
        // itself stops only where its caller checks for fatal failures.
        ASSERT_GE(i, 0) << konverter;
        d->cxSchnittstelle->setCurrentIndex(i);
        // The position in the list is the file row of the dialog, and an empty string leaves its
        // row blank: {QString(), QString(), datei} fills the third row alone, where the interface
        // with three slots expects its booking file.
        for (int k = 0; k < dateien.size(); ++k)
            d->edFile[k]->setText(dateien[k]);
        // Some interfaces leave the user no choice and disable the box. It is then left as the
        // dialog set it, and otherwise takes the caller's wish; by default the input files stay.
        if (d->cbFilesLoeschne->isEnabled())
            d->cbFilesLoeschne->setChecked(loeschen);
        // The click on OK runs the whole import while this dialog stays open, so option forms,
        // questions and the protocol are answered before click() returns. Only then does Cancel
        // close the dialog. Without it the modal dialog would stay open and the triggered menu
        // action would not come back.
        d->nbOk->click();
        d->nbCancel->click();
    });
}

// A booking line of our own interface without VAT.
QString bewZeile(const QDate& tag, const char* belegart, const char* nr, const char* soll, const char* haben, Currency brutto)
{
    // Fields are set by column name, not by position, and GetasString puts them in the order of
    // the booking file. Tests that need VAT fill the same class themselves and add "Mwst" and a
    // rate.
    TVtlBewImportLine l;
    l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(tag));
    l.Set(QStringLiteral("Belegart"), QString::fromLatin1(belegart));
    l.Set(QStringLiteral("Belegnummer"), QString::fromLatin1(nr));
    l.Set(QStringLiteral("Soll_Konto"), QString::fromLatin1(soll));
    l.Set(QStringLiteral("Haben_Konto"), QString::fromLatin1(haben));
    l.SetBetrag(QStringLiteral("Brutto"), brutto);
    // A default-constructed Currency is zero, so the rate is written down as 0 instead of being
    // left out.
    l.SetMwstProzent(Currency());
    return l.GetasString();
}

// One run of the special import from its menu entry; the protocol is shown after a run that
// went through (a failed one shows its error instead).
// zwischen adds what the converter asks before it converts.
void sonderimportLauf(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QStringList& dateien, const QString& fehler = QString(),
                      const std::function<void()>& zwischen = {})
{
    // The answers are queued in the order in which the program asks: the import dialog, then
    // whatever zwischen adds for the converter, then the closing protocol or the error. An
    // expectation added by the caller before this call would stand in front of the dialog.
    dialogAusfuehren(ui, konverter, dateien);
    if (zwischen)
        zwischen();
    // A run ends in one of two ways here, so exactly one of them is queued. A run the user cancels
    // ends in neither; the document-type test therefore queues its cancelled run by hand instead
    // of calling this function.
    if (fehler.isEmpty())
        ui.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
    else
        ui.ExpectMessage(fehler, mrOk);
    // Everything queued above is used up inside trigger(). The events are processed afterwards so
    // that whatever the program has posted for later is done before the check.
    main.Aktion(QStringLiteral("miImportNeu"))->trigger();
    QApplication::processEvents();
    // Zero pending answers prove that each expected window really appeared; the log tells which
    // ones did if not. Callers wrap this function in ASSERT_NO_FATAL_FAILURE, since a failed
    // ASSERT in a handler would otherwise let them go on with a run that did not happen.
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
}

// The intermediate journal a run wrote, as the booking import filed it away (the newest).
std::vector<TVtlBewImpLine> journal(const QString& ordner)
{
    // The files are sorted by name and the last one is taken, so "newest" holds as long as their
    // names sort in the order of writing. A missing or empty folder gives an empty vector, which
    // is why the tests assert the size before they index into it.
    const QStringList n = QDir(ordner + QStringLiteral("/orig")).entryList(QDir::Files, QDir::Name);
    std::vector<TVtlBewImpLine> r;
    if (n.isEmpty())
        return r;
    // The content is read as bytes and decoded line by line with AnsiToStr, since the file is in
    // the ANSI code page and not in UTF-8.
    QFile f(ordner + QStringLiteral("/orig/") + n.back());
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Only lines starting with "J" are kept, so cost lines, which start with "K", do not show up
    // here; the payroll test that needs them reads the file itself. The split is at "\n", so the
    // "\r" of a Windows line end is chopped off before the line is parsed, or it would stick to
    // the last field.
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith('J'))
            r.push_back(TVtlBewImpLine::FromString(AnsiToStr(z.endsWith('\r') ? z.chopped(1) : z)));
    // The empty line a converter may begin its file with.
    std::erase_if(r, [](const TVtlBewImpLine& l) { return l.AsString().trimmed().isEmpty() || l.AsString().remove(u'\t') == QLatin1String("J"); });
    return r;
}

// One journal line as the client holds it: its header's document number, its accounts, the
// sum of its movements on the transit account, and every movement's VAT-return account.
struct TGebuchteZeile {
    // The order of the first five members matters: gebuchteZeilen fills them by position in one
    // brace initialiser, four texts and then the header id. A new member in between would put
    // values into the wrong field.
    QString beleg, soll, haben, text;
    // The id of the journal header. Two lines belong to the same document entry when their ids
    // match, which the document number alone does not prove.
    int32_t header = 0;
    // A number of movements, not an amount. An untouched pair posted through the transit account
    // counts 1 on each of its lines, so 2 for the document.
    int transitBewegungen = 0;
    // One entry for each movement of the line, in reading order and with repeats, so std::count
    // can tell how many movements name a given account.
    std::vector<int32_t> uvaKonten;
};

// Walks the whole journal and gathers what belongs to each line from its header and its account
// movements. The tests call it before and after a clean-up and compare the two pictures. It reads
// everything anew on each call and keeps nothing.
std::vector<TGebuchteZeile> gebuchteZeilen(int32_t transitID)
{
    std::vector<TGebuchteZeile> r;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The table walk used throughout these tests: First, then Next for as long as the status is 0.
    // The status filter belongs to the single record object, so each object gets it before its own
    // first read.
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        // z only drives the loop. The line is read a second time by its id into l, and everything
        // below works on l.
        TJournalZeile l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyID(z.fID);
        l.GetPB()->Curr();
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(l.fJouHead_ID);
        h.GetPB()->Curr();
        // Document number, accounts and text as text, then the header id; the count and the list
        // start empty and are filled from the movements below. The first three are trimmed so that
        // they compare equal to plain literals.
        TGebuchteZeile g {h.LBelegnummer().trimmed(), l.LSollKonto().trimmed(), l.LHabenKonto().trimmed(), l.LBuchungstext(), l.fJouHead_ID};
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRJournal_Zeile(l.fID);
        // The movements are read in the order of their journal line. Next runs on into the
        // movements of the following line, so the loop also has to stop where fJouZeile_ID changes
        // and not just at the end of the table.
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == l.fID; kb.GetPB()->Next()) {
            // The comparison adds 1 or 0.
            g.transitBewegungen += kb.fKonto_ID == transitID;
            g.uvaKonten.push_back(kb.fUVA_Konto_ID);
        }
        r.push_back(g);
    }
    return r;
}

// Keeps the order of the journal, so a test may address the lines of a document by index, as it
// does with t2[0] to t2[2]. An unknown number gives an empty vector.
std::vector<TGebuchteZeile> desBelegs(const std::vector<TGebuchteZeile>& alle, const char* beleg)
{
    std::vector<TGebuchteZeile> r;
    for (const auto& z : alle)
        if (z.beleg == QLatin1String(beleg))
            r.push_back(z);
    return r;
}


} // namespace

// Adds nothing to its base. Every test follows the same pattern: create the client, queue the
// login, write input files into a folder of its own, then let starten run the program with the
// test body as a callback and expect the exit code 0.
class Sonderimport : public ErsterTag { };

// The bookings are checked through differences: balances before the run, balances after it, and in
// between the amounts worked out from the rows in gut. Whatever the chart already holds on an
// account therefore does not matter.
TEST_F(Sonderimport, ADatevBatchAndItsMasterDataComeInThroughTheSpecialImportDialogAndTheBalancesMatchTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    // Queued before starten, because the login comes up while the program starts, before the
    // callback gets control. A test that starts the program twice has to queue it twice.
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("datev"));
    QDir().mkpath(ordner);
    const QString bewegungen = ordner + QStringLiteral("/EXTF_Buchungsstapel.csv");
    const QString stamm = ordner + QStringLiteral("/EXTF_Debitoren.csv");
    // A sale at 20 % to a customer, a purchase at 20 % from a vendor (credit side, tax key 9),
    // the customer's payment to the bank, and a sale on a half cent of tax.
    const std::vector<TBuchung> gut = {
        {"1.200,00", "S", "20001", "4000", "3", 3, "R2401", "Verkauf Müller"},
        {"600,01", "H", "33001", "5000", "9", 5, "E7001", "Wareneinkauf"},
        {"1.200,00", "S", "2800", "20001", "", 10, "B1", "Zahlung Müller"},
        {"110,05", "S", "20001", "4000", "3", 12, "R2402", "Verkauf Kleinteil"},
    };
    QStringList protokoll;
    std::map<QString, Currency> vorher;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // All bookings are dated in the first month of the open fiscal year, so they
                  // fall into it whatever year the client was created with.
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  QStringList zeilen = {extfKopf("21", "Buchungsstapel", von.year()), QStringLiteral("Umsatz;Soll/Haben-Kennzeichen;WKZ Umsatz")};
                  for (const TBuchung& b : gut)
                      zeilen << buchungsZeile(b, von.month());
                  // Cut off after its tenth field: named, and nothing of it booked.
                  zeilen << buchungsZeile({"99,00", "S", "20001", "4000", "3", 14, "R2403", "Abgeschnitten"}, von.month()).section(u';', 0, 9);
                  ansiZeilenSchreiben(bewegungen, zeilen);
                  ansiZeilenSchreiben(stamm, {extfKopf("16", "Debitoren/Kreditoren", von.year()), QStringLiteral("Konto;Name (Adressattyp Unternehmen)"),
                                    stammZeile("20001", "Müller Handels GmbH", "MUELLER", "Hauptstraße 1", "1010", "Wien"),
                                    stammZeile("33001", "Lieferwerk Öd OG", "LIEFERWERK", "Werkweg 2", "4020", "Linz"),
                                    stammZeile("1200", "Sachkonto", "SACH", "", "", "")});
                  // Only the accounts that exist before the import are asked for. For 20001 and
                  // 33001 the later vorher[konto] creates a zero, which is right, as the import
                  // itself makes these two.
                  for (const char* k : {"2800", "4000", "5000"})
                      vorher[QString::fromLatin1(k)] = saldo(k);
                  // The source's balance list for the internal administrator's comparison: 4000
                  // agrees (a credit opening balance 0 and the month's credits), 2800 is off by
                  // a cent, 12345 is missing and must not be taken for 2345.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/SVListe.csv"),
                            {QStringLiteral("Ktonr;Art;Jahr;M;EB;SOLL;S1;S2;S3;S4;S5;S6;S7;S8;S9;S10;S11;S12;H1;H2;H3;H4;H5;H6;H7;H8;H9;H10;H11;H12"),
                             QStringLiteral("4000;S;0;1;0,00;HABEN;0;0;0;0;0;0;0;0;0;0;0;0;-1.091,71;0;0;0;0;0;0;0;0;0;0;0"),
                             QStringLiteral("2800;S;0;1;0,00;SOLL;1.200,01;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0"),
                             QStringLiteral("12345;S;0;1;0,00;SOLL;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0")});
                  // A global of the program. The comparison with the balance list belongs to the
                  // internal administrator, so the flag has to be up before the menu entry is
                  // triggered.
                  InternerAdmin = true;
                  // Takes the flag back on every way out of the callback, also when an ASSERT
                  // returns early. Left set, it would follow the process into the next tests.
                  const auto adminZurueck = qScopeGuard([] { InternerAdmin = false; });

                  // Spelled out instead of using dialogAusfuehren, because the labels and the
                  // number of file rows depend on the chosen interface and have to be checked
                  // after it is selected and before the run. Capturing by reference is fine here,
                  // as the trigger below lies in the same scope.
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportD*>(f);
                      const int i = d->cxSchnittstelle->findText(QStringLiteral("DATEV EXTF CSV"));
                      ASSERT_GE(i, 0);
                      d->cxSchnittstelle->setCurrentIndex(i);
                      EXPECT_EQ(d->lbFile[0]->text(), QStringLiteral("Bewegungsdaten-Datei:"));
                      EXPECT_EQ(d->lbFile[1]->text(), QStringLiteral("Kunden-Datei:"));
                      // isVisibleTo asks whether the field would show if the dialog did, so the
                      // answer does not depend on the dialog being on screen.
                      EXPECT_FALSE(d->edFile[2]->isVisibleTo(d)) << "two slots, two file rows";
                      d->edFile[0]->setText(bewegungen);
                      d->edFile[1]->setText(stamm);
                      d->cbFilesLoeschne->setChecked(false);
                      d->nbOk->click();
                      d->nbCancel->click();
                  });
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) { optionenSetzen(f); });
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { f->SetModalResult(mrOk); });
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                      protokoll = empfaenger.Texte();
                  }
                  QApplication::processEvents();
                  // Pending tells of windows that were expected and did not come, Failures of what
                  // went wrong in the scripted answers. Both are needed to know that the dialogs
                  // ran as planned.
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();

                  // The customer and the vendor with their addresses; the G/L line is no partner.
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  // Key first, then Curr; status 0 means the record was found. The account is
                  // looked up as a customer here and as a vendor below, which shows that the
                  // number range decided the kind of partner.
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << protokoll.join(u'\n').toStdString();
                  ASSERT_NE(k.LAdresse(), nullptr);
                  EXPECT_EQ(k.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Müller Handels GmbH"));
                  EXPECT_EQ(k.LAdresse()->LOrt().trimmed(), QStringLiteral("Wien"));
                  TLieferant l;
                  l.GetPB()->SetStatusFilter({4, 9});
                  l.SetKeyKtonr(QStringLiteral("33001"));
                  l.GetPB()->Curr();
                  ASSERT_EQ(l.GetPB()->status(), 0);
                  ASSERT_NE(l.LAdresse(), nullptr);
                  EXPECT_EQ(l.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Lieferwerk Öd OG"));

                  // Every balance as the file's amounts make it, computed here: the sales' net
                  // on 4000, the purchase's net on 5000, gross on the partners and the bank.
                  std::map<QString, Currency> erwartet;
                  // Works out each balance from the row alone. The purchase of 600,01 on side "H"
                  // has 100,00 tax, so 5000 is debited with 500,01 net and 33001 credited with
                  // 600,01 gross. Only a debit on an account starting with 5 and a credit on one
                  // starting with 4 are taken net; the tax account itself is not checked.
                  for (const TBuchung& b : gut) {
                      const Currency brutto = dezimalKomma(b.umsatz);
                      const Currency mwst = QByteArray(b.bu).isEmpty() ? Currency() : steuer(brutto, 20);
                      const bool soll = QByteArray(b.sh) == "S";
                      // The side is resolved here once, so the two lines below can speak of debit
                      // and credit whatever way round the row names its accounts.
                      const QString s = QString::fromLatin1(soll ? b.konto : b.gegenkonto), h = QString::fromLatin1(soll ? b.gegenkonto : b.konto);
                      erwartet[s] += s.startsWith(u'5') ? brutto - mwst : brutto;
                      erwartet[h] -= h.startsWith(u'4') ? brutto - mwst : brutto;
                  }
                  // Checks the expectation itself against fixed numbers, so that a mistake in
                  // steuer cannot hide by being made on both sides: 1200,00 leaves 1000,00 net and
                  // 110,05 less 18,34 leaves 91,71.
                  EXPECT_EQ(erwartet[QStringLiteral("4000")], -(Currency(1000) + dezimalKomma("91,71"))) << "110,05 holds 18,34 tax";
                  for (const auto& [konto, s] : erwartet)
                      EXPECT_EQ(saldo(konto.toLatin1().constData()) - vorher[konto], s) << konto.toStdString() << "\n"
                                                                                         << protokoll.join(u'\n').toStdString();
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("EXTF_Buchungsstapel.csv Zeile 7")).isEmpty()) << protokoll.join(u'\n').toStdString();
                  // The report holds just what differs: 2800 with 1200 less 1200,01, which is
                  // -0,01, and the account the client does not have. 4000 is absent because it
                  // agrees. The empty string at the end of the expected list comes from the line
                  // end after the last row.
                  QFile bericht(ordner + QStringLiteral("/SaldoDiff.txt"));
                  ASSERT_TRUE(bericht.open(QIODevice::ReadOnly));
                  EXPECT_EQ(AnsiToStr(bericht.readAll()).split(QStringLiteral("\r\n")),
                            QStringList({QStringLiteral("KTONR\tSWS-EB\tQxr-EB\tEB-DIFF\tSWS-Saldo\tQxr-Saldo\t\tSaldo-DIFF"),
                                         QStringLiteral("2800\t0\t0\t0\t1200,01\t1200\t\t-0,01"), QStringLiteral("Fehlt: 12345"), QString()}));
              }),
              0);
}

// One DATEV booking batch converted line by line: the side decides the accounts, tax key 3 the
// standard rate of the options with the tax to the cent, bank documents come after every other
// line, the filter list drops a line as a whole item only; then "@" converts every EXTF file of
// the folder that this client has not had yet, says which it passed over, and a second "@" run
// converts none of them again.
TEST_F(Sonderimport, DatevLinesFollowTheirSideTaxKeyAndListsAndTheAllFilesModeTakesEachFileOncePerClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("datev"));
    QDir().mkpath(ordner);
    QStringList protokoll;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  // The converter's working folder. journal() looks into its "orig" subfolder, so
                  // the name has to be the interface's name as the dialog lists it.
                  const QString arbeit = ProgImportOrdnerUSR + QStringLiteral("Spezialimport/DATEV EXTF CSV");
                  const QString kundeNr = QStringLiteral("20001");
                  // Writes one batch with the two heading lines into the test folder. With an
                  // empty list and another kategorie it also makes the file that the all-files run
                  // must pass over.
                  const auto stapel = [&](const QString& name, const std::vector<TBuchung>& buchungen, const char* kategorie = "21") {
                      QStringList z = {extfKopf(kategorie, "Buchungsstapel", von.year()), QStringLiteral("Umsatz;Soll/Haben-Kennzeichen")};
                      for (const TBuchung& b : buchungen)
                          z << buchungsZeile(b, von.month());
                      ansiZeilenSchreiben(ordner + u'/' + name, z);
                  };
                  // Eight rows, seven of which come out. F1 on 9000 is filtered, while F2 on 900
                  // stays because the filter compares whole items. The bank row stands first here
                  // and must come last, so the journal reads R1, R2, F2, E1, EU1, EU2, B1 at
                  // indexes 0 to 6.
                  stapel(QStringLiteral("EXTF_Stapel1.csv"), {
                                                                 {"2,00", "S", "2800", "1200", "", 2, "B1", "Bank"},
                                                                 {"100,00", "S", "1200", "8400", "3", 5, "R1", "Soll"},
                                                                 {"100,00", "H", "1200", "8400", "3", 6, "R2", "Haben"},
                                                                 {"5,00", "S", "9000", "1200", "", 7, "F1", "Gefiltert"},
                                                                 {"7,00", "S", "900", "1200", "", 8, "F2", "Nicht gefiltert"},
                                                                 {"50,00", "S", "9890", "1200", "", 10, "E1", "Vortrag"},
                                                                 {"30,00", "S", "5000", "1200", "19", 11, "EU1", "Erwerb ohne Partner"},
                                                                 {"40,00", "H", kundeNr.toLatin1().constData(), "8400", "19", 12, "EU2", "Erwerb vom Kunden"},
                                                             });
                  // The rejects of the run before are given up (Yes) when they are offered.
                  const auto lauf = [&](const QStringList& dateien, bool mitOptionen) {
                      // mitOptionen switches two things at once. With true the options form is
                      // expected and no question about earlier rejects; with false, as for the "@"
                      // runs, there is no options form, but the rejects of the run before are
                      // offered first.
                      dialogAusfuehren(ui.services, "DATEV EXTF CSV", dateien);
                      if (!mitOptionen)
                          ui.services.ExpectMessage(QStringLiteral("Buchungen nicht importiert!"), mrYes);
                      // Rate 19, filter 9000, document type "UB" and opening-balance account 9890,
                      // all different from the defaults, so a value that turns up in the journal
                      // can only have come from this form.
                      if (mitOptionen)
                          ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) { optionenSetzen(f, "19", "9000", "UB", "9890"); });
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                      // Lives until the lambda ends. protokoll is overwritten by each run, so a
                      // check on it has to follow directly after the run it is about.
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                      QApplication::processEvents();
                      protokoll = empfaenger.Texte();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  };
                  // A customer of the client, brought in from its master data, with the VAT id
                  // (Dutch) and VAT nation (Austria) its master record keeps: the id's nation
                  // wins for an EU booking.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/Stamm.csv"), {extfKopf("16", "Debitoren/Kreditoren", von.year()), QStringLiteral("Konto;Name"),
                                                                             stammZeile("20001", "Van Dijk BV", "VANDIJK", "Kade 1", "1011", "Amsterdam")});
                  // The first row stays empty because master data go into the second. This run has
                  // to come before the batch: row EU2 needs the customer and its VAT id to be
                  // there already.
                  lauf({QString(), ordner + QStringLiteral("/Stamm.csv")}, true);
                  {
                      TKunde k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(kundeNr);
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0) << protokoll.join(u'\n').toStdString();
                      TBaseNation at;
                      at.GetPB()->SetStatusFilter({4, 9});
                      // The loop has no body; it moves on until the nation "AT" or the end of the
                      // table is reached. The status afterwards tells the two apart.
                      for (at.GetPB()->First(); at.GetPB()->status() == 0 && at.LISO_Code().trimmed() != QLatin1String("AT"); at.GetPB()->Next()) { }
                      ASSERT_EQ(at.GetPB()->status(), 0);
                      // Both writes belong together: the VAT id is inserted first, and the
                      // customer is then pointed at it through u.fID. In one transaction no half
                      // of the pair can stay behind alone.
                      RunInTransaction([&] {
                          TBaseAdresseUIDNR u;
                          u.Init();
                          u.fAdresse_ID = k.fAdresse_ID;
                          u.SUID_Nummer(QStringLiteral("NL123456789B01"));
                          u.GetPB()->Insert();
                          k.fAdresse_UIDNR_ID = u.fID;
                          // Set against the Dutch VAT id on purpose. With both nations the same,
                          // the check below could not tell which of them the converter follows.
                          k.fMwst_Nation_ID = at.fID;
                          k.GetPB()->Update();
                      });
                  }
                  lauf({ordner + QStringLiteral("/EXTF_Stapel1.csv")}, true);
                  // Read right after the run, while its file is the last one in the folder. Each
                  // later run adds another, so j stays tied to the first batch only because it is
                  // a copy.
                  const std::vector<TVtlBewImpLine> j = journal(arbeit);
                  ASSERT_EQ(j.size(), 7u) << protokoll.join(u'\n').toStdString();
                  using F = TVtlBewImpLine;
                  EXPECT_EQ(j[0].Wert(F::Belegart), QStringLiteral("UB")) << "neither partner, bank nor cash: the option \"Belegart KA:\"";
                  EXPECT_EQ(j[0].Wert(F::Soll_Konto), QStringLiteral("1200"));
                  EXPECT_EQ(j[0].Wert(F::Haben_Konto), QStringLiteral("8400"));
                  // Brutto is the full 100 and the tax is held in it rather than added: 100 x 19 /
                  // 119 is 15.966, rounded to 15.97. The fixed figure next to the computed one
                  // guards steuer as well.
                  EXPECT_EQ(j[0].Betrag(F::Brutto), Currency(100));
                  EXPECT_EQ(j[0].Betrag(F::Mwst_Prozent), Currency(19));
                  EXPECT_EQ(j[0].Betrag(F::Mwst), steuer(Currency(100), 19)) << "100 x 19 / 119";
                  EXPECT_EQ(j[0].Betrag(F::Mwst), Currency::FromString(QStringLiteral("15.97")));
                  EXPECT_EQ(j[1].Wert(F::Soll_Konto), QStringLiteral("8400")) << "side H swaps the accounts";
                  EXPECT_EQ(j[1].Wert(F::Haben_Konto), QStringLiteral("1200"));
                  EXPECT_EQ(j[1].Betrag(F::Brutto), Currency(100)) << "and keeps the amount positive";
                  TDateTime d;
                  ASSERT_TRUE(j[1].Datum(F::Belegdatum, d));
                  EXPECT_EQ(d.ToDate(), QDate(von.year(), von.month(), 6));
                  EXPECT_EQ(j[2].Wert(F::Soll_Konto), QStringLiteral("0900")) << "padded to the header's account length";
                  // The source's opening-balance account 9890 stands for the company's own (9800).
                  ASSERT_NE(firmenStamm, nullptr);
                  TBaseSachkonto eb;
                  // Makes sure that the company has an opening-balance account and that it can be
                  // read.
                  ASSERT_TRUE(firmenStamm->fEB_Konto_ID != 0 && LiesID(eb, firmenStamm->fEB_Konto_ID));
                  // If the company's own account were 9890 too, the check on j[3] would pass
                  // without any replacement having taken place.
                  ASSERT_NE(eb.LKtonr().trimmed(), QStringLiteral("9890"));
                  EXPECT_EQ(j[3].Wert(F::Belegart), QStringLiteral("EB"));
                  EXPECT_EQ(j[3].Wert(F::Soll_Konto), eb.LKtonr().trimmed());
                  EXPECT_EQ(j[3].Wert(F::Haben_Konto), QStringLiteral("1200"));
                  // Key 19 without partner: the home nation's "AT" on both sides (standard rate 19);
                  // with the customer: its id and the id's nation, on both sides.
                  const struct {
                      // Pairs the debit and the credit columns, so one loop makes the same demands
                      // on both sides. An EU booking has to carry nation and VAT id on the two of
                      // them.
                      F::Feld nation, uid, lieferart;
                  } seiten[] = {{F::Soll_Mwst_Nation, F::Soll_UIDNummer, F::Soll_LI_UID_Lieferart_Short},
                                {F::Haben_Mwst_Nation, F::Haben_UIDNummer, F::Haben_LI_UID_Lieferart_Short}};
                  for (const auto& seite : seiten) {
                      EXPECT_EQ(j[4].Wert(seite.nation), QStringLiteral("AT"));
                      EXPECT_EQ(j[4].Wert(seite.uid), QStringLiteral("AT"));
                      EXPECT_EQ(j[4].Wert(seite.lieferart), QStringLiteral("E"));
                      EXPECT_EQ(j[5].Wert(seite.nation), QStringLiteral("NL"));
                      EXPECT_EQ(j[5].Wert(seite.uid), QStringLiteral("NL123456789B01"));
                  }
                  EXPECT_EQ(j[5].Wert(F::Haben_Konto), kundeNr) << "side H";
                  EXPECT_EQ(j[6].Wert(F::Belegart), QStringLiteral("BA")) << "the bank document after every other line";
                  EXPECT_EQ(j[6].Wert(F::Soll_Konto), QStringLiteral("2800"));

                  // All files: the booking batch once more (it was a single file before), and a
                  // master-data file whose category the booking conversion does not read.
                  stapel(QStringLiteral("EXTF_Stapel2.csv"), {{"3,00", "S", "1200", "8400", "", 9, "R3", "Zweiter"}});
                  // Named like a booking batch but headed with category 16 and without rows, to
                  // prove that the all-files run goes by the header and not by the file name.
                  stapel(QStringLiteral("EXTF_Stamm.csv"), {}, "16");
                  lauf({u'@' + ordner + QStringLiteral("/EXTF_Stapel1.csv")}, false);
                  // Seven lines of the first batch and one of the second. The first is converted
                  // again because its earlier run was a single-file run, which does not count as
                  // taken. The filter for 9000 still holds, although no options form was shown
                  // this time.
                  EXPECT_EQ(journal(arbeit).size(), 8u) << protokoll.join(u'\n').toStdString();
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("EXTF_Stamm.csv: Formatkategorie 16")).isEmpty()) << protokoll.join(u'\n').toStdString();
                  EXPECT_TRUE(QFileInfo::exists(ProgImportOrdnerUSR + QStringLiteral("DATEV EXTF CSV/already_12.txt"))) << "one list per client";
                  lauf({u'@' + ordner + QStringLiteral("/EXTF_Stapel1.csv")}, false);
                  // Three messages for the three EXTF files in the folder: both batches and also
                  // the one that was passed over because of its category. "Stamm.csv" and the
                  // others are not among them.
                  EXPECT_EQ(protokoll.filter(QStringLiteral("wurde bereits übernommen")).size(), 3) << protokoll.join(u'\n').toStdString();

                  // "Sachkonten Seuerbar Init": the untaxed expense account of a taxed booking takes
                  // the key's VAT kind, the company's tax office, the area of a full rate and the
                  // rate record of 20 %; the bank of the bank list and a reduced-rate one stay.
                  sachkontoOhneSteuer("4781");
                  sachkontoOhneSteuer("4782");
                  // Two rows that differ in their tax key. I1 with key 9 is to give 4781 its tax
                  // settings, while I2 without a key must leave 4782 untouched. Both go against
                  // 2800, which is in the bank list and must keep its settings as well.
                  stapel(QStringLiteral("Init.csv"), {{"120,00", "S", "4781", "2800", "9", 13, "I1", "Einkauf"}, {"110,00", "S", "4782", "2800", "", 14, "I2", "ohne Schlüssel"}});
                  dialogAusfuehren(ui.services, "DATEV EXTF CSV", {ordner + QStringLiteral("/Init.csv")});
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) {
                      // The box is ticked first, since optionenSetzen closes the form with OK.
                      static_cast<TfmVtlImportConverter_DATEV_KNE*>(f)->cbSachkontoSteuerInit->setChecked(true);
                      optionenSetzen(f, "20");
                  });
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // A copy of the four tax settings of an account, so that they can be compared
                  // after the record object in the lambda below is gone.
                  struct TSteuer {
                      TMwstart art = maKeine;
                      int32_t amt = 0, bereich = 0, prozent = 0;
                  };
                  const auto konto = [](const char* nr) {
                      TSachkonto sk;
                      sk.GetPB()->SetStatusFilter({4, 9});
                      sk.SetKeyKontonummer(QString::fromLatin1(nr));
                      sk.GetPB()->Curr();
                      // EXPECT and not ASSERT, because an ASSERT returns without a value and the
                      // lambda has to give one back. If the account is missing, the failure is
                      // noted and the comparisons go on with what the record holds.
                      EXPECT_EQ(sk.GetPB()->status(), 0) << nr;
                      return TSteuer {sk.LMwst_Art_Nr(), int32_t(sk.fHausfinanzamt_ID), int32_t(sk.fMwst_Bereich_ID), int32_t(sk.fMwst_Prozent_ID)};
                  };
                  const TSteuer k4781 = konto("4781");
                  EXPECT_EQ(k4781.art, maVorsteuer);
                  // Compared with the company's own record instead of a fixed id, since ids depend
                  // on how the client was created. Area and rate are followed through their
                  // records for the same reason.
                  EXPECT_EQ(k4781.amt, int32_t(firmenStamm->fHausfinanzamt_ID));
                  TBaseMwstBereich bereich;
                  ASSERT_TRUE(LiesID(bereich, k4781.bereich));
                  EXPECT_EQ(bereich.fCode, 1);
                  TBaseMwstProzent prozent;
                  ASSERT_TRUE(LiesID(prozent, k4781.prozent));
                  EXPECT_EQ(Currency(prozent.fProzentsatz), Currency(20));
                  EXPECT_EQ(konto("4782").art, maKeine) << "no key, no rate";
                  EXPECT_NE(konto("2800").prozent, k4781.prozent) << "the bank list's account stays";
              }),
              0);
}

// "Veltara Schnittstelle" imports a booking file as it is, from a copy in its temporary folder:
// the original goes only after its own import went through, so a file with a refused voucher
// is kept for the user.
TEST_F(Sonderimport, TheVeltaraInterfaceDeletesItsBookingFileOnlyAfterItsImportWentThrough)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("veltara"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Buchungen.txt");
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  // Every line is worth 12 and credits the cash account 2700, so the cash balance
                  // alone tells how many vouchers were booked. The debit account decides whether a
                  // voucher is accepted.
                  const auto zeile = [&](const char* soll, const char* nr) { return bewZeile(von.addDays(4), "KA", nr, soll, "2700", Currency(12)); };
                  const Currency kasse = saldo("2700");
                  // The bookkeeper gives the interface a menu entry of its own: "Speichern" shows
                  // as soon as the menu settings change and keeps them.
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportD*>(f);
                      d->cxSchnittstelle->setCurrentIndex(d->cxSchnittstelle->findText(QStringLiteral("Veltara Schnittstelle")));
                      // isHidden reads the widget's own state and does not depend on whether its
                      // parents are shown. This interface has three file rows and its delete box
                      // is fixed to ticked, which is why the test does not touch the box before
                      // the runs.
                      EXPECT_FALSE(d->edFile[0]->isHidden());
                      EXPECT_FALSE(d->edFile[2]->isHidden()) << "three slots";
                      EXPECT_TRUE(d->edFile[3]->isHidden());
                      EXPECT_FALSE(d->cbFilesLoeschne->isEnabled()) << "no choice for this interface";
                      EXPECT_TRUE(d->cbFilesLoeschne->isChecked());
                      EXPECT_TRUE(d->btnSpeichern->isHidden());
                      // A click and not setChecked: it emits clicked() as a user's click would,
                      // and the caption and the save button are expected to react at once.
                      d->chkMenuepunkt->click();
                      EXPECT_EQ(d->edMenuebezeichnung->text(), QStringLiteral("Veltara Schnittstelle")) << "the name as the caption";
                      EXPECT_FALSE(d->btnSpeichern->isHidden());
                      d->edMenuebezeichnung->setText(QStringLiteral("Kassa Buchungen"));
                      d->btnSpeichern->click();
                      // Already true after saving, while the dialog is still open. The menu itself
                      // is looked at only after the dialog has closed.
                      EXPECT_TRUE(d->RefreshMenu());
                      d->nbCancel->click();
                  });
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QMenu* menue = nullptr;
                  // An action knows the widgets it was added to. The menu is found that way,
                  // without relying on its name or its place in the menu bar.
                  for (QObject* o : main.Aktion(QStringLiteral("miImportNeu"))->associatedObjects())
                      if (auto* m = qobject_cast<QMenu*>(o))
                          menue = m;
                  ASSERT_NE(menue, nullptr);
                  // Sends the signal by hand instead of popping the menu up, which would wait for
                  // input. The entries made by the user are expected in the menu after it. The
                  // object name searched for is a fixed prefix and the caption without its space.
                  emit menue->aboutToShow();
                  QAction* eintrag = menue->findChild<QAction*>(QStringLiteral("acSPZIMPKassaBuchungen"));
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_EQ(eintrag->text(), QStringLiteral("Kassa Buchungen..."));
                  EXPECT_EQ(menue->actions().front(), eintrag) << "at the top of the menu";
                  EXPECT_FALSE(eintrag->icon().isNull()) << "an image drawn from the caption";
                  // Compared as images of a fixed size, because two QIcon objects built separately
                  // have nothing else to compare. The second check with another caption shows that
                  // the picture really depends on the text.
                  EXPECT_EQ(eintrag->icon().pixmap(16, 16).toImage(), FVtlImportD::EintragsBild(QStringLiteral("Kassa Buchungen")).pixmap(16, 16).toImage());
                  EXPECT_NE(eintrag->icon().pixmap(16, 16).toImage(), FVtlImportD::EintragsBild(QStringLiteral("Lohn Buchungen")).pixmap(16, 16).toImage())
                      << "another caption, another image";
                  // abgelehnteDavor is false for the first run and true for the second, and it
                  // changes two things: the second run goes through the keyboard instead of the
                  // buttons, and it meets the question about the rejects the first run left.
                  const auto lauf = [&](bool abgelehnteDavor) {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                          auto* d = static_cast<TfmVtlImportD*>(f);
                          EXPECT_EQ(d->cxSchnittstelle->currentText(), QStringLiteral("Veltara Schnittstelle")) << "the entry's interface";
                          // The third row takes the booking file. The interface itself is not
                          // selected here, as opening the dialog from its own menu entry has to
                          // preset it.
                          d->edFile[2]->setText(datei);
                          if (!abgelehnteDavor) {
                              d->nbOk->click();
                              d->nbCancel->click();
                              return;
                          }
                          // The second time through the pop-up menu's keys: F12 runs, Esc closes.
                          ASSERT_EQ(d->contextMenuPolicy(), Qt::ActionsContextMenu);
                          ASSERT_EQ(d->actions().size(), 2);
                          EXPECT_EQ(d->actions()[0]->text(), QStringLiteral("OK"));
                          EXPECT_EQ(d->actions()[1]->text(), QStringLiteral("Abbrechen"));
                          // Keys go to the widget that has the focus, and focusWidget() is null
                          // without an active window. The dialog is therefore activated, the field
                          // focused and the events processed before the key is sent.
                          QApplication::setActiveWindow(d);
                          d->edFile[2]->setFocus(Qt::OtherFocusReason);
                          QApplication::processEvents();
                          QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
                          // The run's protocol window had the focus; the dialog gets it back.
                          QApplication::setActiveWindow(d);
                          d->edFile[2]->setFocus(Qt::OtherFocusReason);
                          QApplication::processEvents();
                          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                      });
                      // Queued between the dialog and the protocol, because the question comes
                      // after OK and before anything is converted.
                      if (abgelehnteDavor)
                          ui.services.ExpectMessage(QStringLiteral("Buchungen nicht importiert!"), mrYes);
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                      eintrag->trigger();
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  };
                  // The account 9999 does not exist: that voucher is refused, the file stays.
                  ansiZeilenSchreiben(datei, {zeile("7600", "V1"), zeile("9999", "V2")});
                  lauf(false);
                  EXPECT_TRUE(QFileInfo::exists(datei)) << "a failed import keeps its input";
                  EXPECT_EQ(saldo("2700") - kasse, Currency(-12));
                  ansiZeilenSchreiben(datei, {zeile("7600", "V3")});
                  lauf(true);
                  EXPECT_FALSE(QFileInfo::exists(datei)) << "imported: deleted as the dialog's box asks";
                  // Counted from the start of the test: V1 and V3 at 12 each. The refused V2 was
                  // given up with "Yes" at the start of the second run and adds nothing.
                  EXPECT_EQ(saldo("2700") - kasse, Currency(-24));

                  // From its own entry the bookkeeper takes the entry away again: the menu is
                  // rebuilt when the dialog closes, without the entry that opened it.
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportD*>(f);
                      EXPECT_TRUE(d->chkMenuepunkt->isChecked());
                      // The box is on because the entry exists, so this click switches it off;
                      // saving then removes the entry instead of making one.
                      d->chkMenuepunkt->click();
                      d->btnSpeichern->click();
                      d->nbCancel->click();
                  });
                  // The entry takes itself out of the menu during its own trigger(). The pointer
                  // eintrag must not be used after this line, so the checks go through findChild
                  // and the list of actions.
                  eintrag->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(menue->findChild<QAction*>(QStringLiteral("acSPZIMPKassaBuchungen")), nullptr);
                  // The special-import entry is first again, where the user's own entry had stood
                  // above it.
                  EXPECT_EQ(menue->actions().front(), main.Aktion(QStringLiteral("miImportNeu")));
              }),
              0);
}

// "DATEV KNE CSV": the options' document type on every line, the voucher number from voucher
// field 1 and the account from field 6 (two different fields), amounts with grouping points,
// two-digit years; a short line is skipped but counted. "AS400 Bewegungsdaten" takes only a
// file named S8.txt.
TEST_F(Sonderimport, KneLinesTakeNumberAndAccountFromTheirOwnFieldsAndAs400WantsItsFileName)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("kne"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString datei = ordner + QStringLiteral("/DE001.ASC");
                  // Three lines with one purpose each. The first has a grouping point, a two-digit
                  // year and a cost centre. The second has only eight fields and is too short. The
                  // third has a date without a year. Counted from one, field 2 is the contra
                  // account, field 3 the voucher number and field 6 the account.
                  ansiZeilenSchreiben(datei, {QStringLiteral("1.234,56;8400;R77;;31.12.21;1200;KST1;;0;Erlös"), QStringLiteral("1;2;3;4;5;6;7;8"),
                                    QStringLiteral("10,00;8400;R78;;31.12;1200;;;0;Ohne Jahr")});
                  dialogAusfuehren(ui.services, "DATEV KNE CSV", {datei});
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) {
                      // Checked before optionenSetzen closes the form, and not set by it: "3" is
                      // what the form offers by itself, and it points at the field that holds
                      // "R77".
                      EXPECT_EQ(static_cast<TfmVtlImportConverter_DATEV_KNE*>(f)->edBelegnummerFeld->text(), QStringLiteral("3"));
                      optionenSetzen(f, "20", "", "KA");
                  });
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const std::vector<TVtlBewImpLine> j = journal(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/DATEV KNE CSV"));
                  ASSERT_EQ(j.size(), 2u);
                  using F = TVtlBewImpLine;
                  EXPECT_EQ(j[0].Betrag(F::Brutto), Currency::FromString(QStringLiteral("1234.56")));
                  EXPECT_EQ(j[0].Wert(F::Belegnummer), QStringLiteral("R77")) << "the voucher field, not the account";
                  EXPECT_EQ(j[0].Wert(F::Soll_Konto), QStringLiteral("1200"));
                  EXPECT_EQ(j[0].Wert(F::Haben_Konto), QStringLiteral("8400"));
                  EXPECT_EQ(j[0].Wert(F::Belegart), QStringLiteral("KA"));
                  EXPECT_EQ(j[0].Wert(F::Kostenstelle), QStringLiteral("KST1"));
                  TDateTime d;
                  ASSERT_TRUE(j[0].Datum(F::Belegdatum, d));
                  EXPECT_EQ(d.ToDate(), QDate(2021, 12, 31));
                  // A date that cannot be read does not cost the line: it is still written, but
                  // without a document date, and Datum reports that by returning false.
                  EXPECT_FALSE(j[1].Datum(F::Belegdatum, d)) << "31.12 is no date";
                  EXPECT_EQ(j[1].Wert(F::Lfnd_Nr), QStringLiteral("3")) << "the short line counts";

                  // AS400: another file name stops the run before anything is imported.
                  const QString falsch = ordner + QStringLiteral("/S8_2024.txt");
                  // The content plays no part; the name alone has to stop the run. Because of the
                  // error, no protocol is expected here, just the message.
                  ansiZeilenSchreiben(falsch, {QStringLiteral("J")});
                  dialogAusfuehren(ui.services, "AS400 Bewegungsdaten", {falsch});
                  ui.services.ExpectMessage(QStringLiteral("Dateiname muss \"S8.txt\" lauten!"), mrOk);
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(QFileInfo::exists(falsch));
              }),
              0);
}

// Converted documents without one counter account come in against the transit account 9999. The
// service menu's "Clean9999Split" merges them: a pair of lines becomes one line between the real
// accounts, a document of three lines keeps them under one header without their 9999 postings,
// a document whose transit postings miss by a cent stays as it is; no balance moves. "UVA_Konto
// 9999 korr" then gives the merged sale's VAT-return account the real counter account.
TEST_F(Sonderimport, TheTransitAccountIsCleanedUpWhereItsPostingsCancelWithinADocumentAndNoBalanceMoves)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // Switching service mode on is a program run of its own that uses up the first queued login,
    // so another login is queued for the run below.
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("transit"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Buchungen.txt");
    // number, debit, credit, amount, VAT rate, text
    struct TZeile {
        const char* beleg;
        const char* soll;
        const char* haben;
        const char* betrag;
        int prozent;
        const char* text;
    };
    // What each document leaves on 9999: T1 -50 + 50 = 0, T2 -120 + 100 + 20 = 0, T3 -30 + 29.99 =
    // -0.01 and T4 -120 + 120 = 0. The transit side carries the gross amount also where the real
    // account is taxed. T1 and T4 are pairs, T2 has three lines, and T3 must be left alone.
    const std::vector<TZeile> zeilen = {
        {"T1", "2800", "9999", "50.00", 0, "Teil a"},     {"T1", "9999", "7600", "50.00", 0, "Teil b"},
        {"T2", "2800", "9999", "120.00", 0, "Eingang"},   {"T2", "9999", "7600", "100.00", 0, "Aufwand"},
        {"T2", "9999", "2700", "20.00", 0, "Kassa"},      {"T3", "2800", "9999", "30.00", 0, "Fast"},
        {"T3", "9999", "7600", "29.99", 0, "Daneben"},    {"T4", "2800", "9999", "120.00", 0, "Verkauf"},
        {"T4", "9999", "4000", "120.00", 20, "Erlös 20"},
    };
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  // Gives back the id of the account. It is needed as an id, since the movements
                  // refer to their accounts that way and not by number.
                  const int32_t transit = sachkontoDa("9999", "Transitkonto");
                  QStringList text;
                  std::map<QString, Currency> erwartet;
                  for (const TZeile& z : zeilen) {
                      TVtlBewImportLine l;
                      l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(von.addDays(6)));
                      l.Set(QStringLiteral("Belegart"), QStringLiteral("KA"));
                      l.Set(QStringLiteral("Belegnummer"), QString::fromLatin1(z.beleg));
                      l.Set(QStringLiteral("Soll_Konto"), QString::fromLatin1(z.soll));
                      l.Set(QStringLiteral("Haben_Konto"), QString::fromLatin1(z.haben));
                      l.Set(QStringLiteral("Buchungstext"), QString::fromUtf8(z.text));
                      const Currency brutto = Currency::FromString(QString::fromLatin1(z.betrag));
                      l.SetBetrag(QStringLiteral("Brutto"), brutto);
                      const Currency mwst = steuer(brutto, z.prozent);
                      l.SetBetrag(QStringLiteral("Mwst"), mwst);
                      l.SetMwstProzent(Currency(z.prozent));
                      text << l.GetasString();
                      // The debit side takes the gross and the credit side the net. That fits
                      // these rows, because the single taxed one has its tax on the credit
                      // account: T4 puts 120 on 9999 in debit and 100 on 4000 in credit. Where the
                      // remaining 20 go is not part of this expectation.
                      erwartet[QString::fromLatin1(z.soll)] += brutto;
                      erwartet[QString::fromLatin1(z.haben)] -= brutto - mwst;
                  }
                  ansiZeilenSchreiben(datei, text);
                  // alleSalden gives the balance of each account in a map, so whole states can be
                  // compared with == later on. at() is used for reading, because it throws on an
                  // unknown account where [] would quietly add a zero.
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "Veltara Schnittstelle", {QString(), QString(), datei}));
                  const std::map<QString, Currency> importiert = alleSalden();
                  for (const auto& [konto, s] : erwartet)
                      EXPECT_EQ(importiert.at(konto) - vorher.at(konto), s) << konto.toStdString();
                  EXPECT_EQ(importiert.at(QStringLiteral("9999")) - vorher.at(QStringLiteral("9999")), -Currency::FromString(QStringLiteral("0.01")))
                      << "T3 misses by a cent";
                  // The state before the clean-up. The counts of three and two lines make sure
                  // that the documents really came in split, or there would be nothing to merge.
                  const std::vector<TGebuchteZeile> davor = gebuchteZeilen(transit);
                  ASSERT_EQ(desBelegs(davor, "T2").size(), 3u);
                  ASSERT_EQ(desBelegs(davor, "T1").size(), 2u);

                  // "Nein" to the backup question runs it without one; the protocol says so.
                  ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrNo);
                  TSammelBroadcastRecv meldungen(TBroadcastKlasse::Log, 5);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("intern"), QStringLiteral("Clean9999Split")});
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const QString protokoll = meldungen.Texte().join(u'\n');
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Ohne Sicherung ausgeführt: Clean9999Split"))) << protokoll.toStdString();
                  // The two pairs are T1 and T4, the document with several lines is T2. T3 appears
                  // in neither number.
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("2 Zeilenpaare zusammengeführt, 1 Belege mit mehreren Zeilen"))) << protokoll.toStdString();

                  // No balance moved, 9999 included: the postings that went cancelled each other.
                  EXPECT_EQ(alleSalden(), importiert);
                  const std::vector<TGebuchteZeile> danach = gebuchteZeilen(transit);
                  const auto t1 = desBelegs(danach, "T1");
                  ASSERT_EQ(t1.size(), 1u);
                  EXPECT_EQ(t1[0].soll, QStringLiteral("2800"));
                  EXPECT_EQ(t1[0].haben, QStringLiteral("7600"));
                  // The merged line keeps both texts, in the order of the lines and separated by a
                  // Windows line break.
                  EXPECT_EQ(t1[0].text, QStringLiteral("Teil a\r\nTeil b"));
                  EXPECT_EQ(t1[0].transitBewegungen, 0);
                  const auto t2 = desBelegs(danach, "T2");
                  ASSERT_EQ(t2.size(), 3u) << "three lines keep their real accounts";
                  // Every line of T2 has lost its transit posting, and all of them hang on one
                  // header. The line count stays at three, as the document has one debit and two
                  // credits and cannot be told in a single line.
                  for (const auto& z : t2) {
                      EXPECT_EQ(z.transitBewegungen, 0);
                      EXPECT_EQ(z.header, t2[0].header);
                  }
                  EXPECT_EQ(t2[0].soll, QStringLiteral("2800"));
                  EXPECT_EQ(t2[1].haben, QStringLiteral("7600"));
                  EXPECT_EQ(t2[2].haben, QStringLiteral("2700"));
                  const auto t3 = desBelegs(danach, "T3");
                  ASSERT_EQ(t3.size(), 2u) << "a cent apart: unchanged";
                  // The sum is checked and not each line, as it does not matter here which line
                  // holds which posting.
                  EXPECT_EQ(t3[0].transitBewegungen + t3[1].transitBewegungen, 2);
                  const auto t4 = desBelegs(danach, "T4");
                  ASSERT_EQ(t4.size(), 1u);
                  EXPECT_EQ(t4[0].soll, QStringLiteral("2800"));
                  EXPECT_EQ(t4[0].haben, QStringLiteral("4000"));
                  int transitBewegungen = 0;
                  for (const auto& z : danach)
                      transitBewegungen += z.transitBewegungen;
                  EXPECT_EQ(transitBewegungen, 2) << "only T3's postings stay on 9999";

                  // The older transit imports left 9999 as the VAT-return account of the sale's
                  // movements (the booking import of this program names the real account); such a
                  // movement gets the account of its line's other side.
                  const auto uvaTransit = [&] {
                      // Counts the movements of T4 that name the transit account for the VAT
                      // return. It reads the journal again on each call, so it can be asked before
                      // and after the repair.
                      int n = 0;
                      for (const auto& z : desBelegs(gebuchteZeilen(transit), "T4"))
                          n += int(std::count(z.uvaKonten.begin(), z.uvaKonten.end(), transit));
                      return n;
                  };
                  int32_t erloes = 0;
                  // Puts the old state into the data by hand. The credit movement on 4000 is
                  // searched for and its id kept in erloes, then the record is read again by that
                  // id, because the loop has run past it to the end of the table.
                  RunInTransaction([&] {
                      TBaseKontoBewegung kb;
                      kb.GetPB()->SetStatusFilter({4, 9});
                      for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
                          if (kb.fKonto_ID == sachkontoDa("4000", "Erlöse") && !kb.fSollbuchung)
                              erloes = kb.fID;
                      ASSERT_NE(erloes, 0);
                      kb.SetKeyID(erloes);
                      kb.GetPB()->Curr();
                      kb.fUVA_Konto_ID = transit;
                      // The filter that was needed for reading is cleared before the record is
                      // written back.
                      kb.GetPB()->SetStatusFilter({});
                      kb.GetPB()->NCCUpdate();
                  });
                  // Confirms that the damage is there before the tool runs; without it, the zero
                  // afterwards would prove nothing.
                  EXPECT_EQ(uvaTransit(), 1);
                  ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrNo);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("intern"), QStringLiteral("UVA_Konto 9999 korr")});
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(uvaTransit(), 0);
                  TBaseKontoBewegung repariert;
                  repariert.GetPB()->SetStatusFilter({4, 9});
                  repariert.SetKeyID(erloes);
                  repariert.GetPB()->Curr();
                  // The merged line is 2800 against 4000. The movement belongs to 4000, so the
                  // account of the other side is 2800.
                  EXPECT_EQ(repariert.fUVA_Konto_ID, sachkontoDa("2800", "Bank")) << "the debit side of the merged line";
                  EXPECT_EQ(alleSalden(), importiert);
              }),
              0);
}

// "DATEV Schnittstelle" reads the older data-file group the bookkeeper names by its control file:
// amounts in hundredths with their sign, a negative amount booked the other way round unless the
// credit account is the shorter one, the document date from DDMM and the header's year, and the
// last record of the file like every other. A file cut short before its client total is named
// with its record and leaves nothing booked.
TEST_F(Sonderimport, TheOlderDatevDataFilesAreReadThroughTheirLastRecordAndAFileCutShortBooksNothing)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("datevalt"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
                  sachkontoDa("9100", "Verrechnung");
                  // Three digits against the four of the other accounts. This is the account that
                  // triggers the rule about the shorter credit account in record D3.
                  sachkontoDa("400", "Kurz");
                  // amount (hundredths), contra (credit), number, DDMM, account (debit), text
                  struct TSatzDaten {
                      const char* betrag;
                      const char* gegenkonto;
                      const char* beleg;
                      const char* datum;
                      const char* konto;
                      const char* text;
                  };
                  const std::vector<TSatzDaten> daten = {
                      {"+12345", "2700", "D1", "503", "2800", "Einlage"},  {"-5000", "2800", "D2", "1503", "9100", "Umgekehrt"},
                      {"-700", "400", "D3", "1603", "9100", "Kurzes Haben"}, {"+9999", "9100", "D4", "3103", "2700", "Letzter Satz"},
                  };
                  QList<QByteArray> saetze;
                  long long summe = 0;
                  // Builds the raw bytes of a record: signed amount, "a" with the credit account,
                  // then number, "d" with the date, "e" with the debit account, text and currency,
                  // each text closed by its separator byte. A hex escape in C++ swallows every hex
                  // digit after it, so letters such as the "d" and the "E" of "EUR" must stay in
                  // literals of their own.
                  for (const TSatzDaten& d : daten) {
                      saetze << QByteArray(d.betrag) + "a" + d.gegenkonto + "\xbd" + d.beleg + "\x1c" + "d" + d.datum + "e" + d.konto + "\x1e" + d.text
                                    + "\x1c" "\xb3" "EUR" "\x1c" "y";
                      // The signed sum over the records, here 12345 - 5000 - 700 + 9999 = 16644.
                      // kneDatendatei gets it for the client total at the end of the file.
                      summe += QByteArray(d.betrag).toLongLong();
                  }
                  // Path of the control file, the only one entered in the dialog; the data file is
                  // found beside it. The name hides the function steuer within this callback.
                  // kneSteuerdatei gets 1 for the single data file here and 2 in the master-data
                  // test, which has two.
                  const QString steuer = ordner + QStringLiteral("/DV01");
                  qktest::writeAll(steuer, kneSteuerdatei(jahr, 1));
                  qktest::writeAll(ordner + QStringLiteral("/DE001"), kneDatendatei(jahr, saetze, summe));
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "DATEV Schnittstelle", {steuer}));

                  const std::vector<TVtlBewImpLine> j = journal(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/DATEV Schnittstelle"));
                  QStringList gelesen;
                  for (const TVtlBewImpLine& l : j)
                      gelesen << l.AsString();
                  ASSERT_EQ(j.size(), 4u) << "every record, the last one too\n" << gelesen.join(u'\n').toStdString();
                  using F = TVtlBewImpLine;
                  EXPECT_EQ(j[0].Betrag(F::Brutto), Currency::FromString(QStringLiteral("123.45")));
                  EXPECT_EQ(j[0].Wert(F::Soll_Konto), QStringLiteral("2800"));
                  EXPECT_EQ(j[0].Wert(F::Haben_Konto), QStringLiteral("2700"));
                  EXPECT_EQ(j[0].Wert(F::Belegart), QStringLiteral("AR"));
                  TDateTime d;
                  ASSERT_TRUE(j[0].Datum(F::Belegdatum, d));
                  // The last two digits are the month and what stands before them the day: "503"
                  // is 5 March, "3103" is 31 March. The year comes from the header.
                  EXPECT_EQ(d.ToDate(), QDate(jahr, 3, 5)) << "a one-digit day";
                  EXPECT_EQ(j[1].Betrag(F::Brutto), Currency(50)) << "negative: turned round";
                  EXPECT_EQ(j[1].Wert(F::Soll_Konto), QStringLiteral("2800"));
                  EXPECT_EQ(j[1].Wert(F::Haben_Konto), QStringLiteral("9100"));
                  // D3 stays negative and is not turned round, since "400" is shorter than "9100".
                  // D2 with two accounts of equal length is turned and becomes positive.
                  EXPECT_EQ(j[2].Betrag(F::Brutto), Currency(-7)) << "the credit account is shorter: as the file has it";
                  EXPECT_EQ(j[2].Wert(F::Soll_Konto), QStringLiteral("9100"));
                  EXPECT_EQ(j[2].Wert(F::Haben_Konto), QStringLiteral("400"));
                  EXPECT_EQ(j[3].Wert(F::Buchungstext), QStringLiteral("Letzter Satz"));
                  ASSERT_TRUE(j[3].Datum(F::Belegdatum, d));
                  EXPECT_EQ(d.ToDate(), QDate(jahr, 3, 31));

                  // The balances as the records make them, computed here from the byte data.
                  std::map<QString, Currency> erwartet;
                  for (const TSatzDaten& s : daten) {
                      // The amounts are hundredths, so Scale / 100 raw units make one of them; no
                      // decimal text is involved.
                      Currency betrag = Currency::FromRaw(QByteArray(s.betrag).toLongLong() * (Currency::Scale / 100));
                      QString soll = QString::fromLatin1(s.konto), haben = QString::fromLatin1(s.gegenkonto);
                      // The same rule as for the journal above. For the balances it makes no
                      // difference, since swapping the sides and the sign together moves the same
                      // amounts: D2 gives 2800 +50 and 9100 -50 either way. That lines are really
                      // turned is proved by j[1] and j[2].
                      if (betrag < Currency() && haben.size() >= soll.size()) {
                          betrag = -betrag;
                          std::swap(soll, haben);
                      }
                      erwartet[soll] += betrag;
                      erwartet[haben] -= betrag;
                  }
                  const std::map<QString, Currency> nachher = alleSalden();
                  for (const auto& [konto, s] : erwartet)
                      EXPECT_EQ(nachher.at(konto) - vorher.at(konto), s) << konto.toStdString();

                  // Cut short before its client total: named with its record, nothing booked.
                  qktest::writeAll(ordner + QStringLiteral("/DE001"), kneDatendatei(jahr, {saetze[0]}, 0, false));
                  sonderimportLauf(main, ui.services, "DATEV Schnittstelle", {steuer}, QStringLiteral("DE001 Satz 2: Mandantensumme fehlt (Datei abgeschnitten)"));
                  EXPECT_EQ(alleSalden(), nachher);
              }),
              0);
}

// A DATEV EXTF booking whose text names a branch ("Fil. 12 ...") or that carries a cost quantity
// brings its cost centre, the branch's profit centre and the quantity as a cost line, also when
// the line is a bank booking held back to the end of the file. Cost movements and balances as
// the file gives them.
TEST_F(Sonderimport, DatevExtfBookingsBringTheirBranchProfitCentreAndCostQuantity)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("datevkore"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  // Sets up the account with cost centre 200 and cost type K7600. This has to come
                  // before the transaction below, which looks the cost type up by its code.
                  kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("200"), QStringLiteral("K7600"), true);
                  sachkontoDa("9100", "Verrechnung");
                  RunInTransaction([] {
                      einfuegen<TBaseProfitcenter>([](TBaseProfitcenter& p) {
                          p.SCode(QStringLiteral("12"));
                          p.SBezeichnung(QStringLiteral("Filiale 12"));
                      });
                      // The cost type takes quantities (in kWh), else the cost booking drops them.
                      TBaseMengeneinheit e;
                      e.Init();
                      e.fCode = 7;
                      e.SKurzbezeichnung(QStringLiteral("kWh"));
                      e.SBezeichnung(QStringLiteral("Kilowattstunden"));
                      e.GetPB()->Insert();
                      TBaseKostenart a;
                      a.GetPB()->SetStatusFilter({4, 9});
                      // Stops with the wanted cost type loaded in a. A status other than 0 after
                      // the loop means that the table ended without it.
                      for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                          if (a.LCode().trimmed() == QLatin1String("K7600"))
                              break;
                      ASSERT_EQ(a.GetPB()->status(), 0);
                      a.GetPB()->SetStatusFilter({});
                      // e was inserted first, so its id exists when the cost type takes it. The
                      // filter is cleared before the update, as with the other writes in these
                      // tests.
                      a.fMengeneinheit_ID = e.fID;
                      a.fMengeneingabe = true;
                      a.GetPB()->Update();
                  });
                  // A booking row with the two fields that TBuchung does not have. Both are text
                  // as in the file, and an empty menge stands for no quantity.
                  struct TKoreBuchung {
                      TBuchung b;
                      const char* kst;
                      const char* menge;
                  };
                  // Each row proves one thing: E1 names the branch and has no quantity, E2 has a
                  // quantity and no branch. E2 goes against the bank account 2800, so it is the
                  // line held back to the end, and its cost line has to move with it.
                  const std::vector<TKoreBuchung> daten = {
                      {{"100,00", "S", "7600", "9100", "", 3, "E1", "Fil. 12 Miete"}, "200", ""},
                      {{"40,50", "S", "7600", "2800", "", 4, "E2", "Strom"}, "200", "2,5"},
                  };
                  QStringList zeilen = {extfKopf("21", "Buchungsstapel", von.year()), QStringLiteral("Umsatz;Soll/Haben-Kennzeichen;WKZ Umsatz")};
                  for (const TKoreBuchung& d : daten) {
                      // Takes the finished line apart to reach two more positions, which works
                      // because none of the texts holds a ";". The cost centre goes in quotes and
                      // the quantity bare.
                      QStringList f = buchungsZeile(d.b, von.month()).split(u';');
                      f[36] = QStringLiteral("\"%1\"").arg(QLatin1String(d.kst));
                      f[38] = QString::fromLatin1(d.menge);
                      zeilen << f.join(u';');
                  }
                  const QString bew = ordner + QStringLiteral("/EXTF_Kore.csv");
                  ansiZeilenSchreiben(bew, zeilen);
                  const std::map<QString, Currency> vorher = alleSalden();
                  // Declared outside the helper, so it gathers the messages of the whole run and
                  // can still be asked afterwards.
                  TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "DATEV EXTF CSV", {bew}, QString(), [&] {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) { optionenSetzen(f); });
                  }));
                  const QString protokoll = empfaenger.Texte().join(u'\n');
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("0 Belege nicht importiert"))) << protokoll.toStdString();

                  // Balances from the file: every amount on 7600 (no tax key), against its account.
                  const std::map<QString, Currency> nachher = alleSalden();
                  std::map<QString, Currency> erwartet;
                  for (const TKoreBuchung& d : daten) {
                      erwartet[QString::fromLatin1(d.b.konto)] += dezimalKomma(d.b.umsatz);
                      erwartet[QString::fromLatin1(d.b.gegenkonto)] -= dezimalKomma(d.b.umsatz);
                  }
                  // Within this loop saldo is the expected amount and hides the function of that
                  // name.
                  for (const auto& [konto, saldo] : erwartet)
                      EXPECT_EQ(nachher.at(konto) - vorher.at(konto), saldo) << konto.toStdString();
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("200")), Currency::FromString(QStringLiteral("140.50"))) << "both on their cost centre";

                  // The cost movements: the branch's on profit centre 12, the quantity on the
                  // power bill.
                  int32_t pc12 = 0;
                  {
                      TBaseProfitcenter p;
                      p.GetPB()->SetStatusFilter({4, 9});
                      for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
                          if (p.LCode().trimmed() == QLatin1String("12"))
                              pc12 = p.fID;
                  }
                  ASSERT_NE(pc12, 0);
                  // The amount serves as the key, since the two bookings differ in it and the
                  // movements come in no promised order. Rows with equal amounts would fall
                  // together here, so a further row needs an amount of its own.
                  std::map<QString, std::pair<int32_t, Currency>> jeBetrag; // amount -> profit centre, quantity
                  TBaseKoreBewegung k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                      jeBetrag[Currency(k.fBetrag).ToString(2)] = {int32_t(k.fProfitcenter_ID), Currency(k.fMenge)};
                  ASSERT_EQ(jeBetrag.size(), 2u);
                  EXPECT_EQ(jeBetrag.at(QStringLiteral("100.00")).first, pc12);
                  EXPECT_EQ(jeBetrag.at(QStringLiteral("100.00")).second, Currency());
                  EXPECT_EQ(jeBetrag.at(QStringLiteral("40.50")).second, Currency::FromString(QStringLiteral("2.5")));
                  // The counterpart to the branch check: without a branch in the text, profit
                  // centre 12 must not be set.
                  EXPECT_NE(jeBetrag.at(QStringLiteral("40.50")).first, pc12) << "no branch in its text";
              }),
              0);
}

// "DATEV Schnittstelle" with a booking file and a master-data file in one group: the accounts of
// the master data come in as customers (texts in the DOS code page, a name split at "*", the
// matchcode from the name) before the bookings, which then post on them. A master-data file cut
// short before its end mark is named with its item and leaves nothing booked and no customer.
TEST_F(Sonderimport, TheOlderDatevMasterDataBecomeCustomersBeforeTheBookingsOnThemArePosted)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("datevstamm"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
                  sachkontoDa("9100", "Verrechnung");
                  // amount in hundredths, credit account, debit account (the customer)
                  const std::vector<std::tuple<const char*, const char*, const char*>> buchungen = {
                      {"+12000", "9100", "20010"}, {"+5050", "9100", "20011"}, {"-2525", "9100", "20010"}};
                  // Like the record building in the test before, with the date fixed to 10 March
                  // and document numbers S1, S2 and so on. It returns the complete file with its
                  // total. The lambda is used twice, for the good group and for the one that is
                  // cut short.
                  const auto buchungsdatei = [&](const std::vector<std::tuple<const char*, const char*, const char*>>& b) {
                      QList<QByteArray> saetze;
                      long long summe = 0;
                      int n = 0;
                      for (const auto& [betrag, gegen, konto] : b) {
                          saetze << QByteArray(betrag) + "a" + gegen + "\xbd" "S" + QByteArray::number(++n) + "\x1c" "d" "1003" "e" + konto
                                        + "\x1e" "Stamm" "\x1c" "y";
                          summe += QByteArray(betrag).toLongLong();
                      }
                      return kneDatendatei(jahr, saetze, summe);
                  };
                  const QString steuer = ordner + QStringLiteral("/DV01");
                  // Two data files this time, bookings in DE001 and master data in DE002. The
                  // customers come from the second file but have to exist before the first one is
                  // posted.
                  qktest::writeAll(steuer, kneSteuerdatei(jahr, 2));
                  qktest::writeAll(ordner + QStringLiteral("/DE001"), buchungsdatei(buchungen));
                  // Each account is a group of (item, text) pairs that begins with item 101; the
                  // first group lacks it on purpose. The bytes 81, 99 and e1 are the DOS code
                  // page's ü, Ö and ß. "Ringstra\xe1" is cut before its "e", which would otherwise
                  // be read as part of the hex escape.
                  qktest::writeAll(ordner + QStringLiteral("/DE002"),
                                   kneStammdatei(jahr, {{{102, "99999"}, {103, "Vorweg"}},
                                                        {{101, ""}, {102, "20010"}, {103, "M\x81ller*Bau GmbH"}, {203, "Zweig"}, {106, "1010"},
                                                         {107, "Wien"}, {108, "Ringstra\xe1" "e 1"}, {740, "MUELLERBAU"}},
                                                        {{101, ""}, {102, "20011"}, {103, "\x99ster Handel"}, {106, "8010"}, {107, "Graz"},
                                                         {500, "ATU13585627"}, {815, "AT611904300234573201"}, {816, "BKAUATWW"}}}));
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "DATEV Schnittstelle", {steuer}));

                  // Fills k and reports true only if the record was found and has an address, so
                  // callers may use LAdresse() after an ASSERT_TRUE on it.
                  const auto kunde = [](const char* ktonr, TKunde& k) {
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QString::fromLatin1(ktonr));
                      k.GetPB()->Curr();
                      return k.GetPB()->status() == 0 && k.LAdresse() != nullptr;
                  };
                  TKunde a;
                  ASSERT_TRUE(kunde("20010", a));
                  // The "*" in "Müller*Bau GmbH" splits the name into the first two lines, and
                  // item 203 gives the third.
                  EXPECT_EQ(a.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Müller"));
                  EXPECT_EQ(a.LAdresse()->LFirmenname_2().trimmed(), QStringLiteral("Bau GmbH"));
                  EXPECT_EQ(a.LAdresse()->LFirmenname_3().trimmed(), QStringLiteral("Zweig"));
                  EXPECT_EQ(a.LAdresse()->LStrasse().trimmed(), QStringLiteral("Ringstraße 1"));
                  EXPECT_EQ(a.LAdresse()->LPlz().trimmed(), QStringLiteral("1010"));
                  EXPECT_EQ(a.LAdresse()->LOrt().trimmed(), QStringLiteral("Wien"));
                  EXPECT_EQ(a.LAdresse()->LMatchcode().trimmed(), QStringLiteral("MUELLERBAU"));
                  TKunde b;
                  ASSERT_TRUE(kunde("20011", b));
                  EXPECT_EQ(b.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Öster Handel"));
                  // This account has no item 740, so its matchcode is made from the name in upper
                  // case, umlaut included. The other account keeps the one its file names.
                  EXPECT_EQ(b.LAdresse()->LMatchcode().trimmed(), QStringLiteral("ÖSTER HANDEL"));
                  EXPECT_EQ(b.LAdresse()->LOrt().trimmed(), QStringLiteral("Graz"));
                  // The IBAN and BIC become the customer's default bank connection, item 500 its VAT id,
                  // though the file names their kinds in codes of its own ("IB", "S").
                  TAdresseBank bank;
                  bank.GetPB()->SetStatusFilter({4, 9});
                  // Follows the id stored in the customer. That proves that the connection was not
                  // just created but also set as the customer's own; the same goes for the VAT id
                  // below.
                  bank.SetKeyID(b.fAdresse_Bank_ID);
                  bank.GetPB()->Curr();
                  ASSERT_EQ(bank.GetPB()->status(), 0) << "the customer's bank connection";
                  EXPECT_EQ(bank.LBankkonto().trimmed(), QStringLiteral("AT611904300234573201"));
                  // Both kinds are compared as one pair, so a failure shows them together.
                  EXPECT_EQ(std::make_pair(bank.LKontoverbindung_Nr(), bank.LBankkontoeingabeart_Nr()), std::make_pair(kvSwift, beIBAN));
                  TAdresseUIDNR uid;
                  uid.GetPB()->SetStatusFilter({4, 9});
                  uid.SetKeyID(b.fAdresse_UIDNR_ID);
                  uid.GetPB()->Curr();
                  ASSERT_EQ(uid.GetPB()->status(), 0) << "the customer's VAT id";
                  EXPECT_EQ(uid.LUID_Nummer().trimmed(), QStringLiteral("ATU13585627"));
                  TKunde vorweg;
                  EXPECT_FALSE(kunde("99999", vorweg)) << "items before the first 101 belong to no account";

                  // The balances as the records make them, computed here from the byte data.
                  std::map<QString, Currency> erwartet;
                  for (const auto& [betrag, gegen, konto] : buchungen) {
                      Currency c = Currency::FromRaw(QByteArray(betrag).toLongLong() * (Currency::Scale / 100));
                      QString soll = QString::fromLatin1(konto), haben = QString::fromLatin1(gegen);
                      // The customer numbers have five digits and 9100 has four, so the negative
                      // record is not turned round. 20010 gets 120,00 - 25,25 = 94,75, the figure
                      // checked below.
                      if (c < Currency() && haben.size() >= soll.size()) {
                          c = -c;
                          std::swap(soll, haben);
                      }
                      erwartet[soll] += c;
                      erwartet[haben] -= c;
                  }
                  EXPECT_EQ(erwartet.at(QStringLiteral("20010")), Currency::FromString(QStringLiteral("94.75")));
                  const std::map<QString, Currency> nachher = alleSalden();
                  // The customers did not exist before the run, so at() on the earlier balances
                  // would throw for them; a missing account counts as zero.
                  for (const auto& [konto, saldo] : erwartet)
                      EXPECT_EQ(nachher.at(konto) - (vorher.count(konto) ? vorher.at(konto) : Currency()), saldo) << konto.toStdString();

                  // Cut short before its end mark: named with its item; no customer, no booking.
                  qktest::writeAll(steuer, kneSteuerdatei(jahr, 2));
                  qktest::writeAll(ordner + QStringLiteral("/DE001"), buchungsdatei({{"+1000", "9100", "20013"}}));
                  // Without its end mark the file stops after three items, and the message names
                  // the fourth as the place where the end is missing. The booking file beside it
                  // is complete and must not be posted either.
                  qktest::writeAll(ordner + QStringLiteral("/DE002"), kneStammdatei(jahr, {{{101, ""}, {102, "20013"}, {103, "Neu"}}}, false));
                  sonderimportLauf(main, ui.services, "DATEV Schnittstelle", {steuer}, QStringLiteral("DE002 Satz 4: Datenende fehlt (Datei abgeschnitten)"));
                  TKunde neu;
                  EXPECT_FALSE(kunde("20013", neu));
                  // Comparing the maps covers the accounts as well as the amounts: a new account
                  // for 20013 in either state would make them differ.
                  EXPECT_EQ(alleSalden(), nachher);
              }),
              0);
}

// "RZA-Lohn Schnittstelle": a month's payroll file named after its month, the contra account and
// document type from "RZAImport.cfg" beside it, a column found under another heading, a value
// replaced, a line dropped by its rule and the totals line left out; the balances follow the
// file. A line with an amount that is none is named with file and line and nothing is booked.
TEST_F(Sonderimport, RzaPayrollPostsEveryLineAgainstTheContraAccountOfItsSettings)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rza"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  sachkontoDa("9100", "Löhne");
                  // Month and two-digit year follow "LOHN", so January 2024 gives LOHN0124.txt.
                  // The converter takes the document date and number from this name, which is why
                  // it is built from the open fiscal year.
                  const QString datei = ordner + QStringLiteral("/LOHN%1%2.txt").arg(von.month(), 2, 10, QChar(u'0')).arg(von.year() % 100, 2, 10, QChar(u'0'));
                  // Three kinds of rule in one file. [Default] gives document type and contra
                  // account. In [KONTO], "@@" names the heading the column really has and
                  // "L1=9100" replaces a value. In [KST], "@-" lists the values whose lines are
                  // dropped.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/RZAImport.cfg"),
                            {QStringLiteral("[Default]"), QStringLiteral("Belegart=KA"), QStringLiteral("Sachkonto=2800"),
                             QStringLiteral("[KONTO]"), QStringLiteral("@@=LOHNKONTO"), QStringLiteral("L1=9100"),
                             QStringLiteral("[KST]"), QStringLiteral("@-=999, 1000")});
                  // heading, lines: account, debit, credit, text, cost centre
                  const QStringList kopf = {QStringLiteral("LOHNKONTO\tBETRAG SOLL\tBETRAG HABEN\tBUCHUNGSTEXT\tKST")};
                  // The lines in turn: a debit whose account is replaced, a credit, a line dropped
                  // for its cost centre 999, and a totals line that shows itself by its empty
                  // account. Only the first two may be posted.
                  const QStringList gut = {QStringLiteral("L1\t1.234,50\t0\tGehälter\t100"), QStringLiteral("2700\t0\t234,55\tAbzug\t"),
                                           QStringLiteral("9100\t77,00\t0\tNicht übernommen\t999"), QStringLiteral("\t1.469,05\t0\tSummen\t")};
                  ansiZeilenSchreiben(datei, kopf + gut);
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "RZA-Lohn Schnittstelle", {datei}));
                  const std::vector<TVtlBewImpLine> j = journal(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/RZA-Lohn Schnittstelle"));
                  ASSERT_EQ(j.size(), 2u) << "the dropped line and the totals stay out";
                  using F = TVtlBewImpLine;
                  EXPECT_EQ(j[0].Wert(F::Soll_Konto), QStringLiteral("9100")) << "replaced through its section";
                  EXPECT_EQ(j[0].Wert(F::Haben_Konto), QStringLiteral("2800"));
                  EXPECT_EQ(j[0].Wert(F::Kostenstelle), QStringLiteral("100"));
                  EXPECT_EQ(j[1].Wert(F::Soll_Konto), QStringLiteral("2800")) << "a credit amount: the contra account debited";
                  EXPECT_EQ(j[1].Wert(F::Haben_Konto), QStringLiteral("2700"));
                  // The four characters after "LOHN" in the file name, so month and year become
                  // the document number.
                  EXPECT_EQ(j[1].Wert(F::Belegnummer), datei.section(u'/', -1).mid(4, 4));
                  TDateTime d;
                  ASSERT_TRUE(j[1].Datum(F::Belegdatum, d));
                  EXPECT_EQ(d.ToDate(), QDate(von.year(), von.month(), von.daysInMonth())) << "the month's last day";
                  const std::map<QString, Currency> nachher = alleSalden();
                  EXPECT_EQ(nachher.at(QStringLiteral("9100")) - vorher.at(QStringLiteral("9100")), Currency::FromString(QStringLiteral("1234.50")));
                  EXPECT_EQ(nachher.at(QStringLiteral("2700")) - vorher.at(QStringLiteral("2700")), -Currency::FromString(QStringLiteral("234.55")));
                  // The contra account takes both lines: 234,55 in debit and 1234,50 in credit,
                  // which is -999,95.
                  EXPECT_EQ(nachher.at(QStringLiteral("2800")) - vorher.at(QStringLiteral("2800")),
                            Currency::FromString(QStringLiteral("234.55")) - Currency::FromString(QStringLiteral("1234.50")));

                  ansiZeilenSchreiben(datei, kopf + QStringList {gut[0], QStringLiteral("2700\t0\t12x\tKaputt\t")});
                  sonderimportLauf(main, ui.services, "RZA-Lohn Schnittstelle", {datei}, QStringLiteral("Zeile 3: \"12x\" ist kein Betrag"));
                  EXPECT_EQ(alleSalden(), nachher) << "nothing of the file booked";
              }),
              0);
}

// "Veltara Schnittstelle + Belegart" asks for its translations of document types first: the
// bookkeeper turns the foreign "XX" into "KA", the booking comes in as a cash voucher and the
// translations stay in "VtlImpBel.ini" for the next run, which opens with them; cancelling the
// form ends the run and books nothing.
TEST_F(Sonderimport, TheDocumentTypeTranslationIsAskedForKeptAndAppliedToEveryBookingLine)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("belegart"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Buchungen.txt");
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  const auto zeile = [&](const char* belegart, const char* nr) {
                      return bewZeile(von.addDays(3), belegart, nr, "2800", "2700", Currency::FromString(QStringLiteral("33.33")));
                  };
                  const QString ini = GetProgIniName(QStringLiteral("VtlImpBel.ini"));
                  // The translations outlive a run in this file. Without removing it, the form
                  // might open filled from earlier and the check for empty fields would depend on
                  // it.
                  QFile::remove(ini);
                  // One foreign type and one that is already right, so the journal shows both that
                  // "XX" is translated and that "KA" passes through unchanged.
                  ansiZeilenSchreiben(datei, {zeile("XX", "B1"), zeile("KA", "B2")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "Veltara Schnittstelle + Belegart", {QString(), QString(), datei}, QString(), [&] {
                      // Queued through the callback, because the form comes after the import
                      // dialog and before the protocol.
                      ui.services.ExpectModal(QStringLiteral("fmBelegartUebersetzung"), [](TFormBase* f) {
                          auto* u = static_cast<TfmBelegartUebersetzung*>(f);
                          for (QLineEdit* e : {u->edVon1, u->edAuf1, u->edVon2, u->edAuf2, u->edVon3, u->edAuf3})
                              EXPECT_TRUE(e->text().isEmpty()) << "no settings yet";
                          // Typed as key strokes and not set as text, as the point is that lower
                          // case turns into upper case while the user types.
                          QTest::keyClicks(u->edVon1, QStringLiteral("xx"));
                          EXPECT_EQ(u->edVon1->text(), QStringLiteral("XX")) << "upper case as typed";
                          QTest::keyClicks(u->edAuf1, QStringLiteral("KA"));
                          u->nbOk->click();
                      });
                  }));
                  const std::vector<TVtlBewImpLine> j = journal(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/Veltara Schnittstelle + Belegart"));
                  ASSERT_EQ(j.size(), 2u);
                  EXPECT_EQ(j[0].Wert(TVtlBewImpLine::Belegart), QStringLiteral("KA"));
                  EXPECT_EQ(j[1].Wert(TVtlBewImpLine::Belegart), QStringLiteral("KA"));
                  const std::map<QString, Currency> nachher = alleSalden();
                  EXPECT_EQ(nachher.at(QStringLiteral("2800")) - vorher.at(QStringLiteral("2800")), Currency::FromString(QStringLiteral("66.66")));
                  EXPECT_EQ(nachher.at(QStringLiteral("2700")) - vorher.at(QStringLiteral("2700")), -Currency::FromString(QStringLiteral("66.66")));
                  QFile gespeichert(ini);
                  ASSERT_TRUE(gespeichert.open(QIODevice::ReadOnly)) << ini.toStdString();
                  const QString inhalt = QString::fromLatin1(gespeichert.readAll());
                  // All three pairs are kept, the empty ones too, so the next run finds a value
                  // for each field.
                  for (const char* k : {"Von1=XX", "Auf1=KA", "Von2=", "Auf2=", "Von3=", "Auf3="})
                      EXPECT_TRUE(inhalt.contains(QLatin1String(k))) << k << "\n" << inhalt.toStdString();

                  // The next run opens with them; cancelled, nothing is booked.
                  ansiZeilenSchreiben(datei, {zeile("XX", "B3")});
                  // The queue is filled by hand, since a cancelled run shows neither protocol nor
                  // error and sonderimportLauf would wait for one of them.
                  dialogAusfuehren(ui.services, "Veltara Schnittstelle + Belegart", {QString(), QString(), datei});
                  ui.services.ExpectModal(QStringLiteral("fmBelegartUebersetzung"), [](TFormBase* f) {
                      auto* u = static_cast<TfmBelegartUebersetzung*>(f);
                      EXPECT_EQ(u->edVon1->text(), QStringLiteral("XX"));
                      EXPECT_EQ(u->edAuf1->text(), QStringLiteral("KA"));
                      u->nbCancel->click();
                  });
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(alleSalden(), nachher);
                  // Nothing went through, so the booking file has to be there for another try.
                  EXPECT_TRUE(QFileInfo::exists(datei));
              }),
              0);
}

// "SWS Lohn": the options ask only for the document type; payroll lines are sorted by account pair
// and cost centre and merged where only amount and text differ; a line on a cost-accounting account
// is followed by its cost line with the net amount at the account's rate, in the cost-line form of
// the booking import; a line without document number takes the month of its date. The balances
// follow the file.
TEST_F(Sonderimport, SwsPayrollLinesAreMergedAndCarryTheirCostLines)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("swslohn"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(20);
                  sachkontoDa("9100", "Löhne");
                  // The expense account 7600 of the standard chart (input tax at its rate) with cost
                  // centres, its cost type and the cost centre the payroll names, as the bookkeeper
                  // sets them up.
                  const Currency satz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("200"), QStringLiteral("K7600"), true);
                  ASSERT_GT(satz, Currency()) << "7600 carries input tax";
                  const QString datum = tag.toString(QStringLiteral("ddMMyyyy"));
                  // Writes one payroll line by position. All eight values go in with a single
                  // arg() call, so a percent sign inside one of them is not taken for a place
                  // marker. The date is the same for all lines and comes from outside.
                  const auto lohn = [&](const char* seite, const char* betrag, const char* konto, const char* nr, const char* gegen, const char* kst, const char* text) {
                      return QStringLiteral("EUR;%1;%2;;%3;%4;;%5;%6;%7;;;;%8").arg(QLatin1String(seite), QLatin1String(betrag), QLatin1String(konto), QLatin1String(nr), datum,
                                                                                   QLatin1String(gegen), QLatin1String(kst), QString::fromUtf8(text));
                  };
                  const QString datei = ordner + QStringLiteral("/DEV_01.txt");
                  ansiZeilenSchreiben(datei, {lohn("H", "119,00", "7600", "L7", "2800", "200", "Kore"), lohn("S", "1.000,00", "2800", "", "9100", "100", "Lohn A"),
                                    QStringLiteral("EUR;S;5,00;;2800"), lohn("S", "500,50", "2800", "", "9100", "100", "Lohn B")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  TSammelBroadcastRecv meldungen(TLogMessage::Klasse, 0);
                  ASSERT_NO_FATAL_FAILURE(sonderimportLauf(main, ui.services, "SWS Lohn", {datei}, QString(), [&] {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) {
                          auto* o = static_cast<TfmVtlImportConverter_DATEV_KNE*>(f);
                          // This converter shows the shared form with fewer fields. optionenSetzen
                          // still writes into the hidden ones, which changes nothing the user
                          // could see.
                          EXPECT_FALSE(o->edBelegartER->isVisibleTo(o));
                          EXPECT_FALSE(o->edBelegartAR->isVisibleTo(o));
                          optionenSetzen(f, "20", "", "KA");
                      });
                  }));
                  // The merged file as the booking import filed it away, cost lines included.
                  const QStringList n = QDir(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/SWS Lohn/orig")).entryList(QDir::Files, QDir::Name);
                  ASSERT_FALSE(n.isEmpty());
                  QFile f(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/SWS Lohn/orig/") + n.back());
                  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                  QStringList zeilen = AnsiToStr(f.readAll()).split(QStringLiteral("\r\n"));
                  // Drops the empty pieces left by the line ends, so the indexes below count real
                  // lines: the expense booking, its cost line, the merged wages.
                  zeilen.removeAll(QString());
                  ASSERT_EQ(zeilen.size(), 3) << zeilen.join(u'\n').toStdString();
                  using F = TVtlBewImpLine;
                  const TVtlBewImpLine erste = TVtlBewImpLine::FromString(zeilen[0]);
                  EXPECT_EQ(erste.Wert(F::Soll_Konto), QStringLiteral("7600")) << "side H: the account is debited";
                  EXPECT_EQ(erste.Wert(F::Haben_Konto), QStringLiteral("2800"));
                  // "J" in this column announces that cost lines follow. The merged wage line must
                  // have it empty, as nothing follows there.
                  EXPECT_EQ(erste.Wert(F::Kore_Zeilen), QStringLiteral("J"));
                  EXPECT_EQ(erste.Wert(F::Belegart), QStringLiteral("KA"));
                  // The cost line in the booking import's form: type, cost centre, amount, side.
                  const QStringList k = zeilen[1].split(u'\t');
                  // Index 17 is the highest one read below, so the line needs at least 18 fields.
                  ASSERT_GE(k.size(), 18) << zeilen[1].toStdString();
                  EXPECT_EQ(k[0], QStringLiteral("K"));
                  EXPECT_EQ(k[5], QStringLiteral("200"));
                  // 119 x 100 / (100 + rate), to the cent, computed here.
                  const __int128 netto = (__int128(Currency(119).Raw()) * Currency(100).Raw() * 2 + (Currency(100) + satz).Raw()) / (2 * (Currency(100) + satz).Raw());
                  const Currency nettoCent = Currency::FromRaw(int64_t((netto + 50) / 100 * 100));
                  EXPECT_EQ(k[10], nettoCent.ToString(2).replace(u'.', u','));
                  // The literal holds for a rate of 20 alone, so it is checked only then. At that
                  // rate it also guards the calculation above.
                  if (satz == Currency(20))
                      EXPECT_EQ(k[10], QStringLiteral("99,17"));
                  EXPECT_TRUE(k[17].isEmpty()) << "the side of the G/L movement";
                  const TVtlBewImpLine lohnzeile = TVtlBewImpLine::FromString(zeilen[2]);
                  EXPECT_EQ(lohnzeile.Wert(F::Soll_Konto), QStringLiteral("9100"));
                  EXPECT_EQ(lohnzeile.Betrag(F::Brutto), Currency::FromString(QStringLiteral("1500.50"))) << "both lines merged";
                  EXPECT_EQ(lohnzeile.Wert(F::Buchungstext), QStringLiteral("Lohn A, Lohn B"));
                  // The wage lines came without a document number, so year and month of their date
                  // take its place.
                  EXPECT_EQ(lohnzeile.Wert(F::Belegnummer), tag.toString(QStringLiteral("yyyyMM")));
                  EXPECT_TRUE(lohnzeile.Wert(F::Kore_Zeilen).isEmpty()) << "9100 has no cost accounting";
                  const std::map<QString, Currency> nachher = alleSalden();
                  EXPECT_EQ(nachher.at(QStringLiteral("9100")) - vorher.at(QStringLiteral("9100")), Currency::FromString(QStringLiteral("1500.50")));
                  // The wages of 1500,50 and the gross of 119,00 both go out through 2800,
                  // together 1619,50.
                  EXPECT_EQ(nachher.at(QStringLiteral("2800")) - vorher.at(QStringLiteral("2800")), -Currency::FromString(QStringLiteral("1619.50")))
                      << meldungen.Texte().join(u'\n').toStdString();
                  EXPECT_EQ(nachher.at(QStringLiteral("7600")) - vorher.at(QStringLiteral("7600")), nettoCent) << "the net on the expense account";
              }),
              0);
}

// "julitec": the CRM's contact export as customers 220000 + their number, from the export's text
// or from the workbook itself. A contact that is no customer writes nothing; a name holding the
// separator stays whole; the workbook's text goes again once read, the export stays.
TEST_F(Sonderimport, JulitecContactsComeInAsCustomersFromTheExportOrItsWorkbook)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("julitec"));
    QDir().mkpath(ordner);
    // A contact line of 57 fields with the ones the conversion reads.
    const auto kontakt = [](const QString& art, const QString& nr, const QString& name, const QString& ort, const QString& typ) {
        // 57 fields with zero-based indexes; the rest stay empty. art at index 4 decides whether
        // the contact becomes a customer, and nr at index 7 is added to 220000 for the account
        // number, so contact 15 is customer 220015.
        QStringList f(57);
        f[0] = QStringLiteral("https://crm/kontakt/") + nr;
        f[1] = name.left(6).toUpper();
        f[2] = QStringLiteral("info@") + nr + QStringLiteral(".at");
        f[4] = art;
        f[7] = nr;
        f[18] = name;
        f[24] = QStringLiteral("Ringstraße 7");
        f[25] = QStringLiteral("1010");
        f[26] = ort;
        f[32] = QStringLiteral("+43 1 555");
        f[51] = typ;
        return f;
    };
    QStringList kopf(57);
    kopf[0] = QStringLiteral("Link");
    // Each column gets a heading that counts from one, "Feld2" to "Feld57", so no heading cell is
    // empty.
    for (int i = 1; i < 57; ++i)
        kopf[i] = QStringLiteral("Feld%1").arg(i + 1);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // Has its own dialog handler because the file belongs into the second row, and
                  // the label of that row is checked after the interface was chosen. The same
                  // lambda serves the text export and the workbook.
                  const auto lauf = [&](const QString& datei) {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [=](TFormBase* f) {
                          auto* d = static_cast<TfmVtlImportD*>(f);
                          d->cxSchnittstelle->setCurrentIndex(d->cxSchnittstelle->findText(QStringLiteral("julitec")));
                          EXPECT_EQ(d->lbFile[1]->text(), QStringLiteral("Kunden-Datei:"));
                          d->edFile[1]->setText(datei);
                          if (d->cbFilesLoeschne->isEnabled())
                              d->cbFilesLoeschne->setChecked(false);
                          d->nbOk->click();
                          d->nbCancel->click();
                      });
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_DATEV_KNE"), [](TFormBase* f) { optionenSetzen(f); });
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                      main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  };
                  // name and ort are written only when true is returned. After a false they still
                  // hold the values of an earlier call.
                  const auto kunde = [](const char* nr, QString& name, QString& ort) {
                      TKunde k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QString::fromLatin1(nr));
                      k.GetPB()->Curr();
                      if (k.GetPB()->status() != 0 || !k.LAdresse())
                          return false;
                      name = k.LAdresse()->LFirmenname_1().trimmed();
                      ort = k.LAdresse()->LOrt().trimmed();
                      return true;
                  };
                  // Looks in the table of all accounts and not just among the customers, so it
                  // also notices the contact if it came in as some other kind of account.
                  const auto gibtKonto = [](const char* nr) {
                      TKonto k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QString::fromLatin1(nr));
                      k.GetPB()->Curr();
                      return k.GetPB()->status() == 0;
                  };
                  const QString csv = ordner + QStringLiteral("/kontakte.csv");
                  ansiZeilenSchreiben(csv, {kopf.join(u';'), kontakt(QStringLiteral("Kunde"), QStringLiteral("15"), QStringLiteral("Muster Handel GmbH"), QStringLiteral("Wien"),
                                                                     QStringLiteral("Organisation")).join(u';'),
                                            kontakt(QStringLiteral("Lieferant"), QStringLiteral("16"), QStringLiteral("Zulieferer AG"), QStringLiteral("Graz"), QString()).join(u';')});
                  lauf(csv);
                  QString name, ort;
                  ASSERT_TRUE(kunde("220015", name, ort));
                  EXPECT_EQ(name, QStringLiteral("Muster Handel GmbH"));
                  EXPECT_EQ(ort, QStringLiteral("Wien"));
                  EXPECT_FALSE(gibtKonto("220016")) << "a vendor contact writes nothing";
                  EXPECT_TRUE(QFileInfo::exists(csv)) << "the export stays";

                  // The workbook: shared and inline texts, a number cell, a name with ";".
                  QByteArray zellen;
                  // Appends one worksheet row to zellen. Empty fields get no cell at all, as in
                  // real workbooks, so the reader has to go by the cell reference and cannot count
                  // cells. Both rows must be written before the package is put together, as zellen
                  // is copied into it there.
                  const auto zeile = [&](int r, const QStringList& f) {
                      zellen += "<row r=\"" + QByteArray::number(r) + "\">";
                      for (int c = 0; c < f.size(); ++c) {
                          if (f[c].isEmpty())
                              continue;
                          QByteArray ref;
                          // Column letters count without a zero, hence the n - 1 in both places.
                          // Column 27 gives "A" and then "A", so "AA"; the last one, 57, gives "E"
                          // and then "B" in front, so "BE".
                          for (int n = c + 1; n > 0; n = (n - 1) / 26)
                              ref.prepend(char('A' + (n - 1) % 26));
                          ref += QByteArray::number(r);
                          bool zahl = false;
                          // Whole numbers are written as number cells with ".0" behind them.
                          // Contact 17 therefore stands as 17.0 in the sheet and still has to lead
                          // to account 220017.
                          f[c].toInt(&zahl);
                          if (zahl)
                              zellen += "<c r=\"" + ref + "\"><v>" + f[c].toUtf8() + ".0</v></c>";
                          else if (c == 0)
                              zellen += "<c r=\"" + ref + "\" t=\"s\"><v>0</v></c>";
                          else
                              zellen += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + f[c].toHtmlEscaped().toUtf8() + "</t></is></c>";
                      }
                      zellen += "</row>";
                  };
                  zeile(1, kopf);
                  QStringList mappe = kontakt(QStringLiteral("Kunde"), QStringLiteral("17"), QStringLiteral("Huber; Söhne"), QStringLiteral("Linz"), QStringLiteral("Männlich"));
                  // Column 0 is written as a reference to shared string 0 whatever its text says,
                  // unless it is empty or a number. Any short word will do, since it just has to
                  // make the cell appear.
                  mappe[0] = QStringLiteral("x");
                  zeile(2, mappe);
                  const QString xlsx = ordner + QStringLiteral("/Kontakte.xlsx");
                  // The smallest package that holds a readable sheet: the workbook names the
                  // sheet, the relationships lead from its id to the sheet file, and the shared
                  // strings hold the one text that column 0 refers to.
                  OfficePaket::Schreiben(xlsx, {
                      {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                                          "<sheet name=\"Kontakte\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                      {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                                     "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                      {"xl/sharedStrings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Link</t></si></sst>"},
                      {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + zellen +
                                                       "</sheetData></worksheet>"},
                  });
                  lauf(xlsx);
                  ASSERT_TRUE(kunde("220017", name, ort));
                  // The name holds the separator of the text form the workbook is turned into, so
                  // it comes through whole only if it is quoted on the way.
                  EXPECT_EQ(name, QStringLiteral("Huber; Söhne"));
                  EXPECT_EQ(ort, QStringLiteral("Linz"));
                  EXPECT_TRUE(QFileInfo::exists(xlsx));
                  // The name pattern fits the intermediate text in the converter's working folder.
                  // The workbook itself lies in the test folder and was checked on the line
                  // before.
                  EXPECT_TRUE(QDir(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/julitec")).entryList({QStringLiteral("*_.csv")}, QDir::Files).isEmpty())
                      << "the workbook's text goes once read";
              }),
              0);
}
