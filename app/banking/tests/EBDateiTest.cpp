// The older bank files of payment and collection runs as the "Electronic Banking" command writes
// them for house banks without SEPA: the fixed-width records of V2, DTAUS and DTA read back field
// by field at the positions of their layouts, the EDIFACT interchange split into its segments,
// control numbers, totals that do not fit refused, and failures that leave runs and lines as they
// were.

#include "BankingFixture.h"

#include "app/banking/EBDatei.h"
#include "app/banking/EBListe.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlRel.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "app/banking/FDatumAuswahl.h"

#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlVZOptionen.h"

namespace {

// A Swiss house bank writing DTA files, and a Swiss partners' bank.
struct TSchweiz {
    // Record IDs, not codes: the nation, its currency, the bank of the Swiss partners and the
    // house bank. The order of the fields matters, because tests unpack the struct with structured
    // bindings.
    int32_t ch, chf, kb, hb;
};

// Extends the banking fixture with national bank codes, account numbers and file names, which the
// older formats need in place of IBAN and BIC. A typical test creates a run with vorschlag, adds
// lines, queues the expected dialogs, calls ausfuehren and then compares the file and the stored
// records.
class EBDatei : public banktest::BankingFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the nations, banks and house banks changed below are created by the
        // base fixture.
        BankingFixture::SetUp();
        blz(bankAT, "19043");
        blz(bankDE, "37040044");
        // The partners' bank: its code is entered with a point, as users do.
        bankEmpf = bank(3, at, "AT", "");
        // The point must vanish on the way into a file. "12.000" is expected as 000000012000 in a
        // V2 record and as +12000 in an EDIFACT segment.
        blz(bankEmpf, "12.000");
        bankEmpfDE = bank(4, de, "DE", "");
        blz(bankEmpfDE, "50010517");
        // Both house banks get the same file names, so an Austrian and a German run write to the
        // same path. Tests that loop over cases delete the file in between where its existence is
        // checked.
        for (int32_t hb : {hbAT, hbDE})
            hausbankAendern(hb, [&](TBaseHausbank& h) {
                h.SBankkonto(hb == hbAT ? QStringLiteral("234573201") : QStringLiteral("532013000"));
                // The default formats are V2 for the Austrian and DTAUS for the German house bank.
                // Tests for V3 switch the Austrian one over before they create their run.
                h.SDatentraegerformat_Nr(hb == hbAT ? dtV2 : dtDE);
                h.SDatei_Ueb_Inland(QStringLiteral("Export/EB/UEB.DAT"));
                h.SDatei_Ueb_Ausland(QStringLiteral("Export/EB/AUSL.DAT"));
                h.SDatei_Einzieher_Inl(QStringLiteral("Export/EB/EINZ.DAT"));
                h.SEB_Sender_ID(QStringLiteral("SENDER1"));
                h.SEB_Empfaenger_ID(QStringLiteral("EMPF1"));
                // With the accompanying note and the payment list switched off, a run shows no
                // messages about missing forms. Tests that look at the printed lists switch them
                // back on.
                h.fBegleitzettel_Ueb = false;
                h.fZahlungsliste_Ueb = false;
            });
    }

    // Sets the national bank code of an existing bank. The record is read by its ID first, so that
    // Update changes the code and keeps the other fields.
    static void blz(int32_t bankID, const char* code)
    {
        TBaseBank b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(bankID);
        b.GetPB()->Curr();
        b.SBlz(QString::fromLatin1(code));
        b.GetPB()->Update();
    }

    // A partner paid to a national account number at the partners' bank.
    TPartner kontoPartner(const QString& name, const QString& konto, bool kunde = false, bool deutsch = false,
                          const QString& eigene = QString())
    {
        return kontoPartnerBei(name, konto, deutsch ? de : at, deutsch ? bankEmpfDE : bankEmpf, kunde, eigene);
    }
    // Creates a partner whose bank connection holds a national account number instead of an IBAN.
    // The own number given in eigene is the one that later appears in the files as the partner's
    // reference, such as 4711 or K-77.
    TPartner kontoPartnerBei(const QString& name, const QString& konto, int32_t nationID, int32_t bankID, bool kunde = false,
                             const QString& eigene = QString())
    {
        // The fixture's partner() creates the connection first; its input kind is changed
        // afterwards through the connection's ID, which it returns in verbindung.
        TPartner p = partner(name, kunde, nationID, bankID, konto, eigene, kvBlz);
        TBaseAdresseBank v;
        v.GetPB()->SetStatusFilter({4});
        v.SetKeyID(p.verbindung);
        v.GetPB()->Curr();
        // Marks the entry as a plain account number, so that texts such as "123-456-789.01" are
        // valid input and are reduced to their digits when written.
        v.SBankkontoeingabeart_Nr(beKontonummer);
        v.GetPB()->Update();
        return p;
    }

    // Austria and Germany pay in euro with that EU limit; the Austrian house bank writes its
    // foreign transfers in the older format.
    void auslandAT(TDatentraeger format, Currency euLimit)
    {
        // Both nations are changed because the sender's and the receiver's nation both matter for
        // an EU payment. An EU limit of Currency(), which is zero, is passed by the tests of
        // ordinary foreign transfers.
        for (int32_t n : {at, de}) {
            TBaseNation r;
            r.GetPB()->SetStatusFilter({4});
            r.SetKeyID(n);
            r.GetPB()->Curr();
            r.fWaehrung_ID = eur;
            r.fMax_Euro_Betrag = euLimit;
            r.GetPB()->Update();
        }
        hausbankAendern(hbAT, [&](TBaseHausbank& h) {
            h.SDatentraegerformat_Nr(format);
            h.SUeb_SEPA_Version(QStringLiteral("3"));
        });
    }

    // Returns the ID of a new run with the status of a proposal. That status decides the dialogs:
    // a proposal is written without a question, while a run of another status first asks whether
    // the file is to be created again.
    int32_t vorschlag(int32_t hb, TZVModus modus, TZV_Zahlart art)
    {
        const int32_t id = lauf(hb, modus, art);
        TZahlungsverkehr z;
        z.GetPB()->SetStatusFilter({4});
        z.SetKeyID(id);
        z.GetPB()->Curr();
        z.SStatus_Nr(zsVorschlag);
        z.GetPB()->Update();
        return id;
    }

    // Reads a file relative to the installation folder. A missing file gives an empty array, so a
    // size check after it fails cleanly; tests that must tell a missing file from an empty one use
    // QFile::exists.
    QByteArray lesenDatei(const QString& name) const
    {
        QFile f(QDir(installation).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The command, answered as scripted before; no dialog may be left over.
    void ausfuehren(int32_t l)
    {
        // Runs synchronously, including its modal dialogs, so everything it will ask has to be
        // queued before. A message that was expected but did not come stays pending and fails the
        // next check.
        Banking::ElectronicBanking(l);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }

    // Builds the Swiss side from scratch, as the base fixture has an Austrian and a German house
    // bank. It creates records with fixed codes (bank 5 and 6, currency 2, house bank 3), so it is
    // meant to be called once per test.
    TSchweiz schweiz()
    {
        TSchweiz r {};
        r.ch = nation("CH", lrSchweiz);
        r.chf = waehrung(2, "CHF");
        const int32_t ubs = bank(5, r.ch, "CH", "UBSWCHZH80A");
        blz(ubs, "8390");
        r.kb = bank(6, r.ch, "CH", "");
        // The leading zeros are deliberate test input: the DTA header is expected to carry this
        // code as 762.
        blz(r.kb, "00762");
        r.hb = hausbank(3, r.ch, ubs, "CH9300762011623852957");
        hausbankAendern(r.hb, [](TBaseHausbank& h) {
            // Blank and point in the account are expected as hyphens in the file: 0235-123456-01.
            h.SBankkonto(QStringLiteral("0235 123456.01"));
            h.SDatentraegerformat_Nr(dtCH);
            h.SDatei_Ueb_Inland(QStringLiteral("Export/CH/UEB.DTA"));
            h.SDatei_Ueb_Ausland(QStringLiteral("Export/CH/AUSL.DTA"));
            h.SDatei_Einzieher_Inl(QStringLiteral("Export/CH/LSV.DTA"));
            h.SEB_Sender_ID(QStringLiteral("ABCDE"));
            // The last control number used. The next file gets ABCDE042, the one after it
            // ABCDE043, so letters stay and the digits count up.
            h.SLfd_Nummer(QStringLiteral("ABCDE041"));
            h.fBegleitzettel_Ueb = false;
            h.fZahlungsliste_Ueb = false;
        });
        return r;
    }

    int32_t bankEmpf = 0, bankEmpfDE = 0;
};

// The number of the open item of the n-th detail of a line.
QString opNummer(int32_t zeileID, int n)
{
    // Reads the line again by its ID, so the walk over its details starts at the first one
    // whatever other cursors did before. n counts from 0: opNummer(z, 1) gives the number of the
    // second item.
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4});
    z.SetKeyID(zeileID);
    z.GetPB()->Curr();
    TZahlungsZeileDetail* d = z.LZahlungsZeileDetails_ID();
    // Stops early when the line has fewer details than asked for, since the status is no longer 0
    // after the last one.
    for (int i = 0; i < n && d && d->GetPB()->status() == 0; ++i)
        d->GetPB()->Next();
    TBaseOPHeader op;
    op.GetPB()->SetStatusFilter({4});
    // Without a detail the key is 0, which keeps the function from reading through a null pointer.
    op.SetKeyID(d ? d->fOP_Header_ID : 0);
    op.GetPB()->Curr();
    return op.LOP_Nummer().trimmed();
}

// The field at 1-based position pos of record nr (records of len bytes).
QByteArray feld(const QByteArray& datei, int len, int nr, int pos, int n) { return datei.mid(qsizetype(nr) * len + pos - 1, n); }

// Follows one payment of three invoices through the whole file. 1000.00 + 200.00 + 34.56 make
// 1234.56, expected as 123456 cents in the transaction and again as the total in the closing
// record.
TEST_F(EBDatei, AnAustrianV2DomesticTransferWritesItsRecordsAndMarksTheRunDone)
{
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    // Hyphens and point test the cleaning of the account: 123-456-789.01 must arrive as the eleven
    // digits 12345678901, the full width of the field.
    const TPartner p = kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("123-456-789.01"), false, false, QStringLiteral("4711"));
    const int32_t z = zeile(l, p, {"1000.00", "200.00", "34.56"});
    ui.services.ExpectMessage(QStringLiteral("Die EB-Zwischen-Datei"), mrOk);
    ausfuehren(l);

    const QByteArray d = lesenDatei(QStringLiteral("Export/EB/UEB.DAT"));
    // Header, two transaction records, two text records (three texts), closing record.
    ASSERT_EQ(d.size(), 6 * 120);
    // The file is written under a temporary name first. After success that name must be gone,
    // since the finished file has taken its place.
    EXPECT_FALSE(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT.tmp"))));
    // Header.
    EXPECT_EQ(feld(d, 120, 0, 1, 2), "49");
    // The total is not known when the header is written, so this field holds zeros here; the
    // closing record has the sum in the same position.
    EXPECT_EQ(feld(d, 120, 0, 3, 14), QByteArray(14, '0'));
    // The house bank's last number was 041, so this file is 042, left-aligned in eight characters.
    // The closing record repeats it.
    EXPECT_EQ(feld(d, 120, 0, 17, 8), "042     ");
    EXPECT_EQ(feld(d, 120, 0, 27, 5), "19043");
    EXPECT_EQ(feld(d, 120, 0, 43, 6), QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1());
    EXPECT_EQ(feld(d, 120, 0, 62, 11), "00234573201");
    EXPECT_EQ(feld(d, 120, 0, 73, 35), QByteArray("Muster Handels GmbH").leftJustified(35, ' '));
    // First transaction record: amount in cents, the cleaned bank code and account.
    EXPECT_EQ(feld(d, 120, 1, 1, 2), "43");
    EXPECT_EQ(feld(d, 120, 1, 3, 3), "000");
    EXPECT_EQ(feld(d, 120, 1, 6, 11), "00000123456");
    // Twelve digits filled with zeros from the left; the point of "12.000" is gone.
    EXPECT_EQ(feld(d, 120, 1, 17, 12), "000000012000");
    EXPECT_EQ(feld(d, 120, 1, 29, 11), "12345678901");
    EXPECT_EQ(feld(d, 120, 1, 40, 5), "19043");
    EXPECT_EQ(feld(d, 120, 1, 45, 11), "00234573201");
    EXPECT_EQ(feld(d, 120, 1, 63, 15), QByteArray("4711").leftJustified(15, ' '));
    // 33001 is the partner's account number in the books, right-aligned. The partner's own
    // reference 4711 stands both before it, left-aligned, and after it, right-aligned.
    EXPECT_EQ(feld(d, 120, 1, 78, 13), QByteArray("33001").rightJustified(13, ' '));
    EXPECT_EQ(feld(d, 120, 1, 91, 12), QByteArray("4711").rightJustified(12, ' '));
    EXPECT_EQ(feld(d, 120, 1, 110, 1), "1");
    EXPECT_EQ(feld(d, 120, 1, 117, 2), "03");
    EXPECT_EQ(feld(d, 120, 1, 119, 2), "01");
    // Second record: names.
    EXPECT_EQ(feld(d, 120, 2, 1, 2), "43");
    EXPECT_EQ(feld(d, 120, 2, 3, 35), QByteArray("Huber Bau").leftJustified(35, ' '));
    EXPECT_EQ(feld(d, 120, 2, 119, 2), "02");
    // Text records: 06 and 07 in the first, 08 and 00 in the second.
    EXPECT_EQ(feld(d, 120, 3, 1, 2), "06");
    // The fixture numbers the items R1 and so on and dates them 01.12.2024. A text record has room
    // for two items, so three items need two records and the last half carries the code 00.
    EXPECT_EQ(feld(d, 120, 3, 3, 12), QByteArray("R1").leftJustified(12, ' '));
    EXPECT_EQ(feld(d, 120, 3, 18, 10), "01.12.2024");
    EXPECT_EQ(feld(d, 120, 3, 31, 15), QByteArray("1.000,00").rightJustified(15, ' '));
    EXPECT_EQ(feld(d, 120, 3, 47, 3), "EUR");
    EXPECT_EQ(feld(d, 120, 3, 60, 2), "07");
    EXPECT_EQ(feld(d, 120, 3, 119, 2), "03");
    EXPECT_EQ(feld(d, 120, 4, 1, 2), "08");
    EXPECT_EQ(feld(d, 120, 4, 60, 2), "00");
    EXPECT_EQ(feld(d, 120, 4, 119, 2), "04");
    // Closing record: total, count and the control sums of bank code and account.
    EXPECT_EQ(feld(d, 120, 5, 1, 2), "49");
    EXPECT_EQ(feld(d, 120, 5, 3, 14), "00000000123456");
    EXPECT_EQ(feld(d, 120, 5, 17, 8), "042     ");
    EXPECT_EQ(feld(d, 120, 5, 49, 6), "000001");
    // The control sums add up bank codes and accounts over the transactions. With a single
    // transaction they equal its own values, 12000 and 12345678901.
    EXPECT_EQ(feld(d, 120, 5, 73, 14), "00000000012000");
    EXPECT_EQ(feld(d, 120, 5, 87, 14), "00012345678901");
    EXPECT_EQ(feld(d, 120, 5, 111, 8), "00000003");
    EXPECT_EQ(feld(d, 120, 5, 119, 2), "99");

    auto r = lesen<TZahlungsverkehr>(l);
    EXPECT_EQ(r->LStatus_Nr(), zsErledigt);
    EXPECT_EQ(r->LBestandskontroll_Nr1().trimmed(), QStringLiteral("042"));
    // The run keeps the first and the last control number of its file. They are equal here because
    // a V2 file has one; EDIFACT files with several collective orders show two different ones.
    EXPECT_EQ(r->LBestandskontroll_Nr2().trimmed(), QStringLiteral("042"));
    EXPECT_EQ(r->LErstellungsdatum().DatePart(), TDateTime::Today().DatePart());
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("042"));
    auto zl = lesen<TZahlungsverkehrZeile>(z);
    // Once written, the line no longer points to the partner's bank connection but carries its own
    // copy of the data. A later change of the connection thus cannot alter a repeated file.
    EXPECT_EQ(int32_t(zl->fAdresse_Bank_ID), 0);
    // Written lines get numbers from 1000 up. The tests of refused runs check the reverse, a
    // number below 1000, to show that nothing was kept.
    EXPECT_GE(int32_t(zl->fZeilennummer), 1000);
    // The copy keeps the account as the user typed it; the cleaning to digits happens while the
    // file is written.
    EXPECT_EQ(zl->LAB_Bankkonto().trimmed(), QStringLiteral("123-456-789.01"));
}

// The fields of a pipeline's records as the print forms read them.
std::vector<QVariantMap> datensaetze(TDataPipeline* p)
{
    // A pipeline that does not exist gives no records instead of a crash, so the test fails at its
    // size check with a readable message.
    std::vector<QVariantMap> r;
    if (!p)
        return r;
    // Walks the pipeline itself, so its cursor stands at the end afterwards. That does no harm
    // where the manager was created just for this reading, as in both callers.
    for (p->First(); !p->Eof(); p->Next()) {
        QVariantMap m;
        for (const QString& f : p->FieldNames())
            m.insert(f, p->FieldValue(f));
        r.push_back(m);
    }
    return r;
}

// What the print chain's pipelines deliver while the program prints a file's lists, by list:
// the header's records and the entries.
class TListenMitschrift {
public:
    using TDatensaetze = std::pair<std::vector<QVariantMap>, std::vector<QVariantMap>>;
    // Saves the program's print function and puts a recording one in its place. The recorder first
    // reads the pipelines and then calls the saved function, so messages about missing forms still
    // appear as in normal use.
    TListenMitschrift() : fProgramm(EB::ListeDrucken())
    {
        EXPECT_TRUE(fProgramm);
        EB::ListeDrucken() = [this](int liste) {
            // The pipelines are created inside the call because the data of the lists exist while
            // the file's entry is being processed and are gone once the command has ended.
            std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), nullptr));
            EXPECT_NE(m, nullptr) << liste;
            if (m)
                gedruckt[liste] = {datensaetze(m->PipelineByName(QStringLiteral("EBKopf"))),
                                   datensaetze(m->PipelineByName(QStringLiteral("EBListe")))};
            if (fProgramm)
                fProgramm(liste);
        };
    }
    // Puts the program's function back. Without it the hook would keep a pointer to a destroyed
    // object and the next test that prints would call it.
    ~TListenMitschrift() { EB::ListeDrucken() = fProgramm; }
    // The hook holds the address of this object, and the destructor resets it; a copy would reset
    // it while the original is still recording.
    TListenMitschrift(const TListenMitschrift&) = delete;
    TListenMitschrift& operator=(const TListenMitschrift&) = delete;
    // Keyed by the number of the list: 48 for the V2 note, 49 for the EDIFACT note, 20 for the
    // payment list. Printing a list twice would replace the first record.
    std::map<int, TDatensaetze> gedruckt;

private:
    // Called by the recorder and restored at the end.
    std::function<void(int)> fProgramm;
};

// Checks what the print forms can read: one header record for the file and one entry per open
// item. No form exists in the test's client, so each list also ends in a message that names the
// missing form.
TEST_F(EBDatei, TheListsOfAFileCarryItsHeaderAndEveryOpenItemAndWithoutAFormSaySo)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) {
        h.fBegleitzettel_Ueb = true;
        h.fZahlungsliste_Ueb = true;
    });
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    const TPartner p = kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("123-456-789.01"), false, false, QStringLiteral("4711"));
    const int32_t z = zeile(l, p, {"1000.00", "200.00"});
    // Held by a pointer so that the hook can be removed in the middle of the test, before the
    // checks that may end it early.
    auto mitschrift = std::make_unique<TListenMitschrift>();
    ui.services.ExpectMessage(QStringLiteral("Die EB-Zwischen-Datei"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Es wurde kein Begleitzettel-Formular angelegt.\r\nEs konnte der Begleitzettel nicht erzeugt werden"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Es wurde kein EB-Listen-Formular angelegt.\r\nEs konnte die EB-Liste nicht erzeugt werden"), mrOk);
    ausfuehren(l);
    // Taken out before the recorder is destroyed in the next line, as the map belongs to it.
    auto gedruckt = std::move(mitschrift->gedruckt);
    mitschrift.reset();
    EXPECT_EQ(EB::AktuelleListen(), nullptr) << "the lists end with the file's entry";

    // The V2 note (48) and the payment list (20) print the same data.
    ASSERT_EQ(gedruckt.size(), 2u);
    ASSERT_TRUE(gedruckt.count(48) && gedruckt.count(20));
    // The comparison covers both the header and the entries, so the detailed checks below are
    // needed for one of the two lists.
    EXPECT_EQ(gedruckt[48], gedruckt[20]);
    const auto& [kopf, liste] = gedruckt[20];
    ASSERT_EQ(kopf.size(), 1u);
    const QVariantMap& k = kopf[0];
    // The values follow from the input: 1000.00 + 200.00 give 1200 for both totals, one line is
    // one transaction, and its two invoices are two infos. "12.000" counts as 12000 in the bank
    // code sum. The execution kind stays empty because a domestic V2 file does not ask for one.
    const std::pair<const char*, QVariant> erwartet[] = {
        {"DateiName", QStringLiteral("UEB.DAT")},
        {"BestandskontrollNummer", QStringLiteral("042")},
        {"VolumeLabel", QStringLiteral("042")},
        {"AG_Name", QStringLiteral("Muster Handels GmbH")},
        {"AG_Blz", QStringLiteral("19043")},
        {"AG_KontoNr", QStringLiteral("234573201")},
        {"BetragsKontrollsumme", 1200.0},
        {"GesamtSumme", 1200.0},
        {"AnzahlUmsaetze", 1},
        {"GesamtAnzahlInfos", 2},
        {"BlzKontrollSumme", 12000.0},
        {"KontoNrKontrollSumme", 12345678901.0},
        {"GeschaeftsArt", QStringLiteral("Inlandsüberweisung")},
        {"NachrichtenTyp", QStringLiteral("GUTSCHRIFTEN")},
        {"NachrichtenKennung", QStringLiteral("GUTSCHRIFTEN")},
        {"NachrichtenArt", QStringLiteral("normal")},
        {"DurchfuehrungsArt", QString()},
        {"SenderKennung", QStringLiteral("SENDER1")},
        {"AbrechnungsWaehrung", QStringLiteral("EUR")},
        {"TransferWaehrung", QStringLiteral("EUR")},
        {"ErstellungsDatum", QDate::currentDate()},
    };
    for (const auto& [feld, wert] : erwartet)
        EXPECT_EQ(k.value(QString::fromLatin1(feld)), wert) << feld;
    // Compares the number of fields as well, so the header pipeline neither drops a field nor
    // offers one that the field list does not know.
    EXPECT_EQ(k.keys().size(), EB::TEBKopfDaten::Felder().size());

    // One entry per open item of the line, the first marked.
    ASSERT_EQ(liste.size(), 2u);
    const char* betraege[] = {"1.000,00", "200,00"};
    // Fields of the line repeat on each of its entries, such as the transfer amount of 1200.00,
    // while the fields starting with OP change: 1.000,00 on the first and 200,00 on the second.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap& e = liste[size_t(i)];
        // Marks the first entry of a line, which lets a form print the line's own data once
        // although they come with every item.
        EXPECT_EQ(e.value(QStringLiteral("ErsteInfo")).toBool(), i == 0);
        EXPECT_EQ(e.value(QStringLiteral("ID")).toInt(), z);
        EXPECT_EQ(e.value(QStringLiteral("Umsatz_Nr")).toInt(), 1);
        EXPECT_EQ(e.value(QStringLiteral("KNr")).toString(), QStringLiteral("33001"));
        EXPECT_EQ(e.value(QStringLiteral("AE_Name")).toString(), QStringLiteral("Huber Bau"));
        EXPECT_EQ(e.value(QStringLiteral("AE_Blz")).toString(), QStringLiteral("12000"));
        EXPECT_EQ(e.value(QStringLiteral("AE_KontoNr")).toString(), QStringLiteral("12345678901"));
        EXPECT_EQ(e.value(QStringLiteral("TransferBetrag")).toDouble(), 1200.0);
        EXPECT_EQ(e.value(QStringLiteral("AnzahlInfos")).toInt(), 2);
        // Compared with the number stored in the database, which proves that the entries come in
        // the order of the line's details.
        EXPECT_EQ(e.value(QStringLiteral("OPNummer")).toString(), opNummer(z, i));
        EXPECT_EQ(e.value(QStringLiteral("OPDatum")).toString(), QStringLiteral("01.12.2024"));
        EXPECT_EQ(e.value(QStringLiteral("OPBetrag")).toString(), QString::fromLatin1(betraege[i]));
        EXPECT_EQ(e.value(QStringLiteral("OPWaehrung")).toString(), QStringLiteral("EUR"));
        EXPECT_EQ(e.value(QStringLiteral("OPSkonto")).toString(), QString());
        // Only the EDIFACT file has collective orders.
        EXPECT_EQ(e.value(QStringLiteral("LIN_Nr")).toInt(), 0);
    }
}

// With a form of the client's the payment list goes to the print dialog, its pipelines bound to
// the file's data; cancelling the dialog prints nothing and says nothing.
TEST_F(EBDatei, WithAClientsFormThePaymentListGoesToThePrintDialog)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.fZahlungsliste_Ueb = true; });
    {
        // The form belongs to list 20, the payment list, and is marked as the client's own. Its
        // existence is what turns the "no form" message of the previous test into a print dialog.
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([](TBaseFormular& f) {
                               f.fListen_ID = 20;
                               f.fCode = 1;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(QStringLiteral("EB-Liste"));
                           })->fID;
        // The record is read back by its ID, since saving the body below needs a form record that
        // is positioned in the database.
        TFormular form;
        form.SetKeyID(id);
        form.GetPB()->Curr();
        ASSERT_EQ(form.GetPB()->status(), 0);
        // The body is made from pipelines without data. The form thus knows the fields, and the
        // data of the file have to be bound when the dialog opens.
        ListenDruck::SpeichereFormularBody(form, WriteFormBody(*EB::ErzeugeEBPipelines(nullptr)));
    }
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("123-456-789.01")), {"10.00", "20.00"});
    int dialoge = 0;
    std::vector<QVariantMap> liste;
    // Stands in for the print dialog. It notes what the pipelines deliver at that moment and
    // returns false, which counts as cancelling.
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD&) {
        ++dialoge;
        // What the list's pipelines deliver while the dialog is open.
        std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, 20, nullptr));
        if (m)
            liste = datensaetze(m->PipelineByName(QStringLiteral("EBListe")));
        return false;
    });
    ui.services.ExpectMessage(QStringLiteral("Die EB-Zwischen-Datei"), mrOk);
    ausfuehren(l);
    // Cleared before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // hook refers to local variables.
    ListenDruck::SetDruckDialogHook({});
    EXPECT_EQ(dialoge, 1);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].value(QStringLiteral("OPBetrag")).toString(), QStringLiteral("10,00"));
    EXPECT_EQ(liste[1].value(QStringLiteral("OPBetrag")).toString(), QStringLiteral("20,00"));
    // The file is complete by the time the lists are printed, so cancelling the print does not
    // take the run back to a proposal.
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsErledigt);
}

// While its file is written the run is "in Bearbeitung"; a complete file leaves it done, any
// other end gives it back its former status: a proposal stays one, any other run is done.
TEST_F(EBDatei, WhileItsFileIsWrittenTheRunIsInProgressAndAnAbortGivesItBackItsStatus)
{
    struct Fall {
        TZahlungstatus vorher;
        bool wiederholen; // the repeat question, answered Yes
        bool datumOK;     // the date dialog, OK or Escape
        TZahlungstatus nachher;
        bool datei;
    };
    // The third case is the one to note: a printed run whose repetition is confirmed and then
    // aborted with Escape ends as done, not as printed. A proposal aborted at the same point stays
    // a proposal. In the fourth case the question itself is answered No, and the run is done as
    // well.
    const Fall faelle[] = {
        {zsVorschlag, false, true, zsErledigt, true},
        {zsVorschlag, false, false, zsVorschlag, false},
        {zsGedruckt, true, false, zsErledigt, false},
        {zsGedruckt, false, false, zsErledigt, false},
    };
    // The EDIFACT file asks for its execution date in every kind.
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SDatentraegerformat_Nr(dtV3); });
    int n = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(n++);
        // Removes the file of the case before, so that the check at the end tells whether this
        // case wrote one.
        QFile::remove(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT")));
        const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
        {
            // Sets the status directly in the record, which spares a real print run for the cases
            // that start as printed.
            auto r = lesen<TZahlungsverkehr>(l);
            r->SStatus_Nr(c.vorher);
            r->GetPB()->Update();
        }
        zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345")), {"10.00"});
        std::vector<TZahlungstatus> waehrend;
        // Reads the run afresh from the database, so the recorded status is the stored one that
        // other users would see, not that of an open record.
        const auto merken = [&] { waehrend.push_back(lesen<TZahlungsverkehr>(l)->LStatus_Nr()); };
        if (c.vorher != zsVorschlag)
            ui.services.ExpectMessage(QStringLiteral("Soll die Erstellung der EB-Zwischen-Datei"), c.wiederholen ? mrYes : mrNo);
        // The date dialog comes for a proposal and for a confirmed repetition. With the question
        // answered No it must not appear, and the list of recorded statuses stays empty.
        if (c.vorher == zsVorschlag || c.wiederholen)
            ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [&](TFormBase* form) {
                merken();
                form->activateWindow();
                QApplication::setActiveWindow(form);
                QApplication::processEvents();
                QTest::keyClick(form, c.datumOK ? Qt::Key_F12 : Qt::Key_Escape);
            });
        // The success message is queued just for the case that ends in a file; after an abort no
        // message of its own is expected.
        if (c.datei)
            ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
        ausfuehren(l);
        // The date dialog shows while the run is being written.
        EXPECT_EQ(waehrend.size(), c.vorher == zsVorschlag || c.wiederholen ? 1u : 0u);
        for (TZahlungstatus s : waehrend)
            EXPECT_EQ(s, zsBearbeitung);
        // Read after the command has ended, so this shows the status the run was given back, in
        // contrast to the one recorded during the dialog.
        EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), c.nachher);
        EXPECT_EQ(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT"))), c.datei);
        // The next case pays a run of its own.
        auto r = lesen<TZahlungsverkehr>(l);
        r->SZV_Zahlart_Nr(zzOhne);
        r->GetPB()->Update();
    }
}

// The line count starts at the cursor's line, stops at the end of its run and leaves the cursor
// on its line.
TEST_F(EBDatei, TheLineCountRunsFromTheCursorToTheEndOfItsRunAndKeepsTheCursor)
{
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    const int32_t andere = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    const TPartner p = kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345"));
    std::vector<int32_t> ids;
    for (const char* b : {"1", "2", "3"})
        ids.push_back(zeile(l, p, {b}));
    // The second run's lines stand behind those of the first. A count that ignored the run would
    // go on into them and give 5 instead of 3.
    zeile(andere, p, {"4"});
    zeile(andere, p, {"5"});
    std::vector<int32_t> reihe;
    {
        TZahlungsverkehr r;
        ASSERT_TRUE(OPLiesID(r, l));
        // Notes the order in which the file writer reads the lines. The checks below compare with
        // it rather than with the order of insertion.
        for (TZahlungsverkehrZeile* z = r.LZahlungsverkehrZeilen_EB_IDX(); z && z->GetPB()->status() == 0; z->GetPB()->Next())
            reihe.push_back(z->fID);
    }
    ASSERT_EQ(reihe.size(), 3u);
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        TZahlungsverkehr r;
        ASSERT_TRUE(OPLiesID(r, l));
        TZahlungsverkehrZeile* z = r.LZahlungsverkehrZeilen_EB_IDX();
        ASSERT_NE(z, nullptr);
        for (int i = 0; i < start; ++i)
            z->GetPB()->Next();
        // The writer needs the number of remaining lines in the middle of its own walk, so
        // counting must not disturb the cursor.
        EXPECT_EQ(EB::ZaehleZeilen(*z), 3 - start);
        ASSERT_EQ(z->GetPB()->status(), 0);
        // The ID is compared as well as the status: a cursor left on another valid line would also
        // have status 0.
        EXPECT_EQ(z->fID, reihe[size_t(start)]);
        // The walk goes on from there.
        std::vector<int32_t> rest;
        for (; z->GetPB()->status() == 0 && z->fZahlungsverkehr_ID == l; z->GetPB()->Next())
            rest.push_back(z->fID);
        // The remaining walk must equal the tail of the noted order. Starting at 1, these are the
        // second and the third line.
        EXPECT_EQ(rest, std::vector<int32_t>(reihe.begin() + start, reihe.end()));
    }
}

// Writes a file, declines its repetition, accepts it, and then pays a new run. The control number
// belongs to the run: it stays 042 through the repetition, and the next run gets 043.
TEST_F(EBDatei, RepeatingAFileKeepsItsControlNumberAndBacksUpThePreviousFile)
{
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345")), {"10.00"});
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);
    const QByteArray erste = lesenDatei(QStringLiteral("Export/EB/UEB.DAT"));
    // Header, two transaction records, one text record, closing record.
    ASSERT_EQ(erste.size(), 5 * 120);

    // No keeps file and run as they are.
    ui.services.ExpectMessage(QStringLiteral("Soll die Erstellung der EB-Zwischen-Datei"), mrNo);
    ausfuehren(l);
    EXPECT_EQ(lesenDatei(QStringLiteral("Export/EB/UEB.DAT")), erste);
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsErledigt);

    ui.services.ExpectMessage(QStringLiteral("(Bestandskontroll-Nummer: 042)"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("wurde wiederholt erstellt"), mrOk);
    ausfuehren(l);
    const QByteArray zweite = lesenDatei(QStringLiteral("Export/EB/UEB.DAT"));
    ASSERT_EQ(zweite.size(), 5 * 120);
    EXPECT_EQ(feld(zweite, 120, 0, 17, 8), "042     ");
    // Record 4 is the closing record of this five-record file; header and closing record must name
    // the same number.
    EXPECT_EQ(feld(zweite, 120, 4, 17, 8), "042     ");
    // The frozen bank data are written again.
    EXPECT_EQ(feld(zweite, 120, 1, 29, 11), "00000012345");
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LBestandskontroll_Nr2().trimmed(), QStringLiteral("042"));
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("042"));
    // The previous file went to the backup folder.
    EXPECT_EQ(lesenDatei(QStringLiteral("Export/EB/BAK/UEB.DAT.bak")), erste);

    // A new run continues the house bank's number.
    const int32_t l2 = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    zeile(l2, kontoPartner(QStringLiteral("Maier Holz"), QStringLiteral("67890")), {"20.00"});
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l2);
    // The new run overwrites the same file name, so the file now holds 043 and the second
    // customer's payment.
    EXPECT_EQ(feld(lesenDatei(QStringLiteral("Export/EB/UEB.DAT")), 120, 0, 17, 8), "043     ");
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("043"));
}

TEST_F(EBDatei, ControlNumbersCountUpWithinTheirFormatsLength)
{
    struct Fall {
        const char* vorher;
        EB::TFormat format;
        const char* nachher;
    };
    // Leading zeros and letters are kept: 041 becomes 042, AB007 becomes AB008. A number may grow
    // by a digit while there is room, as 999 becomes 1000 in DTAUS. At the full width, 8 digits in
    // V2 and 10 in DTAUS, it starts over with zeros. A text without digits gets 001 appended.
    const Fall faelle[] = {
        {"041", EB::TFormat::V2, "042"},
        {"99999999", EB::TFormat::V2, "00000000"},
        {"9999999999", EB::TFormat::DTAUS, "0000000000"},
        {"999", EB::TFormat::DTAUS, "1000"},
        {"AB007", EB::TFormat::V3, "AB008"},
        {"SEND1001", EB::TFormat::DTA, "SEND1002"},
        {"KEINE", EB::TFormat::V3, "KEINE001"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(EB::NaechsteBestandskontrollnummer(QString::fromLatin1(f.vorher), f.format), QString::fromLatin1(f.nachher)) << f.vorher;
}

// A collective order of an EDIFACT file numbers 99,999 single orders, a file of the older formats
// 999,999 transactions: each up to that many counts, the next one is refused and not counted.
TEST(EBDateiZaehlung, TheSingleOrdersOfACollectiveOrderAndTheTransactionsOfAFileStopAtTheirMost)
{
    // Both refusals end with the same sentence, so the expected texts are put together from two
    // parts.
    const QString nicht = QStringLiteral("\r\nEs konnte keine EB-Zwischen-Datei erstellt werden.");
    struct Fall {
        EB::TZaehlung was;
        int hoechstens;
        QString abgelehnt;
    };
    const Fall faelle[] = {
        {EB::TZaehlung::EinzelauftraegeJeSammelauftrag, 99999,
         QStringLiteral("Die maximale Anzahl der Einzel-Aufträge pro Sammel-Auftrag wurde überschritten!") + nicht},
        {EB::TZaehlung::Umsaetze, 999999, QStringLiteral("Die maximale Anzahl der Umsätze wurde überschritten!") + nicht},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.hoechstens);
        int anzahl = 0, gezaehlt = 0;
        // Counts until the first refusal. The second condition ends the loop if no refusal comes:
        // the count would then stand one above the limit and the check below would fail instead of
        // running on.
        while (EB::Mitzaehlen(anzahl, f.was).isEmpty() && gezaehlt <= f.hoechstens)
            ++gezaehlt;
        EXPECT_EQ(gezaehlt, f.hoechstens);
        EXPECT_EQ(anzahl, f.hoechstens);
        // A further call is refused with the message and leaves the counter at the limit, so
        // asking again does not move it.
        EXPECT_EQ(EB::Mitzaehlen(anzahl, f.was), f.abgelehnt);
        EXPECT_EQ(anzahl, f.hoechstens);
    }
}

// Checks the variable record lengths. A C record has 187 bytes plus 29 for each text, filled up in
// blocks of 128; one line with two texts and one with five show both the short and the extended
// form.
TEST_F(EBDatei, AGermanDTAUSFileHasItsRecordLengthsExtensionBlocksAndFixedNameCopy)
{
    const int32_t l = vorschlag(hbDE, zvZahlung, zzInlandUeberw);
    zeile(l, kontoPartner(QStringLiteral("Schulz KG"), QStringLiteral("1234567890"), false, true, QStringLiteral("K-77")), {"100.00", "23.45"});
    zeile(l, kontoPartner(QStringLiteral("Lange OHG"), QStringLiteral("2000"), false, true), {"1.00", "2.00", "3.00", "4.00", "5.00"});
    // DTAUS asks for the execution date also for a domestic transfer; the V2 tests above have no
    // such dialog.
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("wurde zusätzlich angelegt"), mrOk);
    ausfuehren(l);

    const QByteArray d = lesenDatei(QStringLiteral("Export/EB/UEB.DAT"));
    // A, C of 256 (two texts), C of 384 (five texts: 2 parts padded to 69, 3 padded to 128), E.
    ASSERT_EQ(d.size(), 128 + 256 + 384 + 128);
    // The bank expects a fixed file name, so the finished file is also stored as DTAUS1.TXT in the
    // same folder, which brings the second message.
    EXPECT_EQ(lesenDatei(QStringLiteral("Export/EB/DTAUS1.TXT")), d);
    EXPECT_EQ(d.mid(0, 7), "0128AGK");
    EXPECT_EQ(d.mid(7, 8), "37040044");
    // The nine digits of the house bank's account are filled to ten with a zero from the left.
    EXPECT_EQ(d.mid(60, 10), "0532013000");
    EXPECT_EQ(d.mid(70, 10), "0000000042");
    EXPECT_EQ(d.mid(95, 8), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")).toLatin1());
    EXPECT_EQ(d.mid(127, 1), "1");

    const QByteArray c1 = d.mid(128, 256);
    // The record states its net length: 187 + 2 × 29 = 245. It still takes 256 bytes in the file,
    // the last 11 of them blank.
    EXPECT_EQ(c1.mid(0, 5), "0245C");
    EXPECT_EQ(c1.mid(13, 8), "50010517");
    EXPECT_EQ(c1.mid(21, 10), "1234567890");
    EXPECT_EQ(c1.mid(44, 2), "51");
    // The company is in Austria, its house bank in Germany.
    EXPECT_EQ(c1.mid(46, 3), "888");
    EXPECT_EQ(c1.mid(50, 11), "00000000000");
    // 100.00 + 23.45, given in cents.
    EXPECT_EQ(c1.mid(79, 11), "00000012345");
    // Names are written in capitals, unlike in V2, where "Huber Bau" keeps its spelling.
    EXPECT_EQ(c1.mid(93, 27), QByteArray("SCHULZ KG").leftJustified(27, ' '));
    // The partner's own reference and the booking number share the 27 characters: K-77 at the
    // left, 33001 at the right and 18 blanks between them.
    EXPECT_EQ(c1.mid(155, 27), "K-77" + QByteArray(18, ' ') + "33001");
    EXPECT_EQ(c1.mid(182, 1), "1");
    EXPECT_EQ(c1.mid(185, 2), "02");
    // A text starts with its two-digit kind and holds 27 characters: the item number at the left
    // and the amount at the right, 2 + 2 + 15 + 10 = 29 in all.
    EXPECT_EQ(c1.mid(187, 29), "02R1" + QByteArray(15, ' ') + "100,00 EUR");
    EXPECT_EQ(c1.mid(216, 2), "02");
    EXPECT_EQ(c1.mid(245, 11), QByteArray(11, ' '));

    const QByteArray c2 = d.mid(128 + 256, 384);
    // 187 + 5 × 29 = 332. Two texts fit into the first 256 bytes, the other three open a third
    // block of 128, which makes 384.
    EXPECT_EQ(c2.mid(0, 5), "0332C");
    EXPECT_EQ(c2.mid(185, 2), "05");
    EXPECT_EQ(c2.mid(256, 2), "02");
    // Three texts take 87 bytes of the last block, so 41 blanks follow.
    EXPECT_EQ(c2.mid(256 + 3 * 29, 128 - 3 * 29), QByteArray(128 - 3 * 29, ' '));

    const QByteArray e = d.right(128);
    EXPECT_EQ(e.mid(0, 5), "0128E");
    // The number of C records, not of texts or items.
    EXPECT_EQ(e.mid(10, 7), "0000002");
    EXPECT_EQ(e.mid(17, 13), QByteArray(13, '0'));
    // 1234567890 + 2000, the sum of the receivers' accounts.
    EXPECT_EQ(e.mid(30, 17), "00000001234569890");
    // Both receivers use the same bank, so its code counts twice: 2 × 50010517 = 100021034.
    EXPECT_EQ(e.mid(47, 17), "00000000100021034");
    // 123.45 + 15.00 = 138.45, in cents.
    EXPECT_EQ(e.mid(64, 13), "0000000013845");
}

TEST_F(EBDatei, TotalsAndAmountsBeyondTheirLimitsAreRefusedAndLeaveTheRunUnchanged)
{
    struct Fall {
        std::vector<const char*> betraege;
        const char* meldung;
    };
    // A single amount must stay below 1,000,000,000; the DTAUS total of 100,000,000,000 would
    // need 14 digits in the 13 of its closing record.
    std::vector<const char*> voll(100, "999999999.00");
    voll.push_back("100.00");
    const Fall faelle[] = {
        {{"1000000000.00"}, "Der maximale Betrag wurde überschritten"},
        {voll, "Die maximale Betrags-Summe wurde überschritten!"},
    };
    for (const Fall& f : faelle) {
        const int32_t l = vorschlag(hbDE, zvZahlung, zzInlandUeberw);
        const TPartner p = kontoPartner(QStringLiteral("Groß GmbH"), QStringLiteral("4000"), false, true);
        std::vector<int32_t> ids;
        for (const char* b : f.betraege)
            ids.push_back(zeile(l, p, {b}));
        datumBestaetigen();
        // Queued after the date dialog, because the amounts are checked while the records are
        // written, after the date has been confirmed.
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        ausfuehren(l);
        EXPECT_FALSE(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT"))));
        // The temporary file must be removed too, or a half-written file would be left in the
        // export folder.
        EXPECT_FALSE(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT.tmp"))));
        auto r = lesen<TZahlungsverkehr>(l);
        EXPECT_EQ(r->LStatus_Nr(), zsVorschlag);
        EXPECT_TRUE(r->LBestandskontroll_Nr2().trimmed().isEmpty());
        // The refused file used up no control number. Both cases see 041, which also shows that
        // the first left nothing behind for the second.
        EXPECT_EQ(hausbankLesen(hbDE)->LLfd_Nummer().trimmed(), QStringLiteral("041"));
        for (int32_t id : ids) {
            auto zl = lesen<TZahlungsverkehrZeile>(id);
            // All lines are checked, since in the second case a hundred of them had been processed
            // before the total was exceeded. Their numbers and their links to the bank connection
            // must be as before.
            EXPECT_LT(int32_t(zl->fZeilennummer), 1000);
            EXPECT_EQ(int32_t(zl->fAdresse_Bank_ID), p.verbindung);
        }
    }
}

TEST_F(EBDatei, AnAmountEqualToTheSingleLimitOfItsFormatAndKindIsRefused)
{
    const TSchweiz ch = schweiz();
    struct Fall {
        const char* name;
        int32_t hb;
        TDatentraeger format;
        TZVModus modus;
        TZV_Zahlart art;
        const char* betrag;
        const char* darunter; // one cent less: written
    };
    // The limits are exclusive and differ by format and kind: 1,000,000,000 for domestic files and
    // collections, a hundred times that for V2 abroad and a thousand times for DTA abroad. The
    // last column is one cent below and must be written, which pins each limit from both sides.
    const Fall faelle[] = {
        {"V2 Inland", hbAT, dtV2, zvZahlung, zzInlandUeberw, "1000000000.00", "999999999.99"},
        {"V2 Einzug", hbAT, dtV2, zvEinziehung, zzBankeinzug, "1000000000.00", "999999999.99"},
        {"V3 Inland", hbAT, dtV3, zvZahlung, zzInlandUeberw, "1000000000.00", "999999999.99"},
        {"V2 Ausland", hbAT, dtV2, zvZahlung, zzAuslandueb, "100000000000.00", "99999999999.99"},
        {"DTA Inland", ch.hb, dtCH, zvZahlung, zzInlandUeberw, "1000000000.00", "999999999.99"},
        {"DTA Ausland", ch.hb, dtCH, zvZahlung, zzAuslandueb, "1000000000000.00", "999999999999.99"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.hb == hbAT) {
            // Foreign transfers need the nations' currency and EU limit as well as the format; for
            // domestic cases the format is enough.
            if (f.art == zzAuslandueb)
                auslandAT(f.format, Currency::FromString(QStringLiteral("50000")));
            else
                hausbankAendern(hbAT, [&](TBaseHausbank& h) { h.SDatentraegerformat_Nr(f.format); });
        }
        const int32_t l = vorschlag(f.hb, f.modus, f.art);
        const bool einzug = f.modus == zvEinziehung;
        // Abroad is Germany from Austria and Austria from Switzerland.
        const TPartner p = f.art == zzAuslandueb
                               ? (f.hb == ch.hb ? kontoPartner(QStringLiteral("Groß GmbH"), QStringLiteral("4000"))
                                                : partner(QStringLiteral("EU GmbH"), false, de, bankDE, QStringLiteral("DE89370400440532013000")))
                               : (f.hb == ch.hb ? kontoPartnerBei(QStringLiteral("Zürcher AG"), QStringLiteral("12 3456"), ch.ch, ch.kb, einzug)
                                                : kontoPartner(QStringLiteral("Groß GmbH"), QStringLiteral("4000"), einzug));
        // Swiss lines are paid in francs; 0 leaves the currency to the fixture's default.
        const int32_t z = zeile(l, p, {f.betrag}, QString(), QString(), f.hb == ch.hb ? ch.chf : 0);
        // V2 asks for the execution date of foreign transfers only.
        if (f.format != dtV2 || f.art == zzAuslandueb)
            datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("Der maximale Betrag wurde überschritten"), mrOk);
        ausfuehren(l);
        auto r = lesen<TZahlungsverkehr>(l);
        EXPECT_EQ(r->LStatus_Nr(), zsVorschlag);
        EXPECT_TRUE(r->LBestandskontroll_Nr2().trimmed().isEmpty());
        // The line keeps a number below 1000, so it still counts as unwritten and can be corrected
        // and paid later.
        EXPECT_LT(int32_t(lesen<TZahlungsverkehrZeile>(z)->fZeilennummer), 1000);

        // A second run with the same partner, so the amount is the one difference between the
        // refused and the written file.
        const int32_t l2 = vorschlag(f.hb, f.modus, f.art);
        zeile(l2, p, {f.darunter}, QString(), QString(), f.hb == ch.hb ? ch.chf : 0);
        if (f.format != dtV2 || f.art == zzAuslandueb)
            datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
        // The DTA file is stored a second time under a fixed name, which brings a message of its
        // own; V2 and V3 have no such copy here.
        if (f.format == dtCH)
            ui.services.ExpectMessage(QStringLiteral("wurde zusätzlich angelegt"), mrOk);
        ausfuehren(l2);
        EXPECT_EQ(lesen<TZahlungsverkehr>(l2)->LStatus_Nr(), zsErledigt);
    }
}

TEST_F(EBDatei, ALineWithoutBankConnectionAfterWrittenLinesLeavesRunLinesAndFileAsTheyWere)
{
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    // A correct line comes first, so that some work has been done when the second line fails.
    // Without it the test could not show that changes already made are taken back.
    const int32_t z1 = zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345")), {"10.00"});
    // The connection is created and then deleted, and the ID in the test's copy is set to 0, so
    // the line is stored without a bank connection.
    TPartner ohne = kontoPartner(QStringLiteral("Ohne Bank"), QStringLiteral("999"));
    {
        TBaseAdresseBank v;
        v.GetPB()->SetStatusFilter({4});
        v.SetKeyID(ohne.verbindung);
        v.GetPB()->Curr();
        v.GetPB()->Remove();
        ohne.verbindung = 0;
    }
    zeile(l, ohne, {"5.00"});
    // An earlier file of the same name stays in place.
    QDir().mkpath(QDir(installation).filePath(QStringLiteral("Export/EB")));
    {
        QFile alt(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT")));
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        // A recognisable content: if the failed run replaced or emptied the older file, the
        // comparison below would notice.
        alt.write("ALT");
    }
    ui.services.ExpectMessage(QStringLiteral("Bankverbindug fehlt bei "), mrOk);
    ausfuehren(l);
    EXPECT_EQ(lesenDatei(QStringLiteral("Export/EB/UEB.DAT")), "ALT");
    EXPECT_FALSE(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT.tmp"))));
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsVorschlag);
    // The first line had been processed, so its number and its link to the bank connection show
    // whether the database changes were undone together with the file.
    auto zl = lesen<TZahlungsverkehrZeile>(z1);
    EXPECT_LT(int32_t(zl->fZeilennummer), 1000);
    EXPECT_NE(int32_t(zl->fAdresse_Bank_ID), 0);
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("041"));
}

TEST_F(EBDatei, RunsWithoutFileNameOrWithRefusedSenderAreNotChanged)
{
    struct Fall {
        bool deutsch;
        TZV_Zahlart art;
        std::function<void(TBaseHausbank&)> aendern;
        const char* meldung;
    };
    // The cheque case needs no change, because SetUp names files for transfers and collections but
    // none for cheques. An empty message marks the one case that is written: V2 manages without a
    // sender ID, while V3 refuses the same omission. The last case is refused for the combination
    // of the German format and a foreign transfer.
    const Fall faelle[] = {
        {false, zzInlandScheck, [](TBaseHausbank&) { }, "Der Dateiname für die EB-Zwischendatei fehlt!"},
        {false, zzInlandUeberw, [](TBaseHausbank& h) { h.SBankkonto(QString()); }, "Die Auftrag-Geber-Konto-Nummer fehlt!"},
        {false, zzInlandUeberw, [](TBaseHausbank& h) { h.SBankkonto(QStringLiteral("12 34X")); },
         "Die Auftrag-Geber-Konto-Nummer \"12 34X\" ist ungültig!"},
        {false, zzInlandUeberw, [](TBaseHausbank& h) { h.SEB_Sender_ID(QString()); }, ""},
        {false, zzInlandUeberw, [](TBaseHausbank& h) { h.SDatentraegerformat_Nr(dtV3); h.SEB_Sender_ID(QString()); },
         "V3/CH: Die Datenträger-Senderkennung in der Hausbank fehlt!"},
        {true, zzAuslandueb, [](TBaseHausbank&) { },
         "Der Auslandszahlungsverkehr für Deutschland ist in der Datenträgerversion 2 nicht imlementiert!"},
    };
    for (const Fall& f : faelle) {
        const int32_t hb = f.deutsch ? hbDE : hbAT;
        // Changes the house bank before the run is created; each case starts from the settings
        // restored at the end of the loop.
        hausbankAendern(hb, f.aendern);
        const int32_t l = vorschlag(hb, zvZahlung, f.art);
        zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345"), false, f.deutsch), {"10.00"});
        // V2 does not need a sender id: the file is written.
        const bool geschrieben = !*f.meldung;
        ui.services.ExpectMessage(geschrieben ? QStringLiteral("wurde erstellt") : QString::fromUtf8(f.meldung), mrOk);
        ausfuehren(l);
        // A refusal leaves a proposal, so the user can complete the house bank and start the same
        // run again.
        EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), geschrieben ? zsErledigt : zsVorschlag) << f.meldung;
        EXPECT_EQ(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT"))), geschrieben) << f.meldung;
        // The written case leaves a file that would make the existence check of the following case
        // fail.
        QFile::remove(QDir(installation).filePath(QStringLiteral("Export/EB/UEB.DAT")));
        // Restores the fields a case may have changed: the account, the sender ID and the format.
        // A new case that changes another field has to add it here.
        hausbankAendern(hb, [&](TBaseHausbank& h) {
            h.SBankkonto(f.deutsch ? QStringLiteral("532013000") : QStringLiteral("234573201"));
            h.SEB_Sender_ID(QStringLiteral("SENDER1"));
            h.SDatentraegerformat_Nr(f.deutsch ? dtDE : dtV2);
        });
    }
}

TEST_F(EBDatei, AnAustrianV2ForeignTransferChainsItsRecordsToTheLastWrittenTransaction)
{
    // An EU limit of zero, as this test pays ordinary foreign transfers.
    auslandAT(dtV2, Currency());
    const int32_t l = vorschlag(hbAT, zvZahlung, zzAuslandueb);
    // The blanks in the IBAN are on purpose; the record must hold it without them.
    zeile(l, partner(QStringLiteral("Deutsche GmbH"), false, de, bankDE, QStringLiteral("DE89 3704 0044 0532 0130 00")), {"100.00"});
    // A line without amount after it writes nothing.
    zeile(l, partner(QStringLiteral("Leer KG"), false, de, bankDE, QStringLiteral("DE02120300000000202051")), {"0"});
    datumBestaetigen();
    // The line with amount 0 is reported and skipped, and the file is still finished, in contrast
    // to an amount that is too large, which refuses the whole file.
    ui.services.ExpectMessage(QStringLiteral("Der Transfer-Betrag ist 0."), mrOk);
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);

    const QByteArray d = lesenDatei(QStringLiteral("Export/EB/AUSL.DAT"));
    // Header; records 01, 02, 03, 04 (texts), 06, 08; closing record and the record of nines.
    ASSERT_EQ(d.size(), 9 * 128);
    EXPECT_EQ(feld(d, 128, 0, 1, 2), "00");
    EXPECT_EQ(feld(d, 128, 0, 3, 11), "00234573201");
    EXPECT_EQ(feld(d, 128, 0, 14, 8), "042     ");
    EXPECT_EQ(feld(d, 128, 0, 38, 4), "1294");
    EXPECT_EQ(feld(d, 128, 0, 54, 35), QByteArray("MUSTER HANDELS GMBH").leftJustified(35, ' '));
    // Each record ends with the type of the one after it. The last record of the transaction must
    // point to 90, the closing record, although another line follows in the run: that line writes
    // nothing, so the chain cannot be fixed before it has been looked at.
    const char* folge[] = {"01", "02", "03", "04", "06", "08"};
    const char* naechste[] = {"02", "03", "04", "06", "08", "90"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(feld(d, 128, i + 1, 1, 2), folge[i]) << i;
        EXPECT_EQ(feld(d, 128, i + 1, 3, 5), "00001") << i;
        EXPECT_EQ(feld(d, 128, i + 1, 127, 2), naechste[i]) << i;
    }
    // An IBAN goes to position 47, the name to 82.
    EXPECT_EQ(feld(d, 128, 1, 8, 2), "10");
    EXPECT_EQ(feld(d, 128, 1, 11, 3), "EUR");
    EXPECT_EQ(feld(d, 128, 1, 14, 13), "0000000010000");
    // The place of a national account number stays blank when the receiver has an IBAN.
    EXPECT_EQ(feld(d, 128, 1, 27, 20), QByteArray(20, ' '));
    EXPECT_EQ(feld(d, 128, 1, 47, 35), QByteArray("DE89370400440532013000").leftJustified(35, ' '));
    EXPECT_EQ(feld(d, 128, 1, 82, 35), QByteArray("DEUTSCHE GMBH").leftJustified(35, ' '));
    // Positions 78 to 88 hold the BIC of the partner's bank; its nation follows at 124.
    EXPECT_EQ(feld(d, 128, 2, 78, 11), "COBADEFFXXX");
    EXPECT_EQ(feld(d, 128, 2, 124, 2), "DE");
    EXPECT_EQ(feld(d, 128, 3, 113, 2), "IB");
    EXPECT_EQ(feld(d, 128, 4, 43, 35), QByteArray("R1").leftJustified(35, ' '));
    // The reason for a payment without one is import/transit.
    EXPECT_EQ(feld(d, 128, 6, 8, 1), "1");
    EXPECT_EQ(feld(d, 128, 6, 62, 2), "DE");
    EXPECT_EQ(feld(d, 128, 7, 1, 2), "90");
    // 100.00 in cents. Together with the count of one below, it shows that the skipped line enters
    // neither sum nor number.
    EXPECT_EQ(feld(d, 128, 7, 46, 15), "000000000010000");
    EXPECT_EQ(feld(d, 128, 7, 61, 6), "000001");
    EXPECT_EQ(d.right(128), QByteArray(128, '9'));
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsErledigt);
}

TEST_F(EBDatei, ASwissDTAFileWritesItsSegmentsForPaymentsAndDirectDebits)
{
    const auto [ch, chf, kb, hb] = schweiz();
    struct Fall {
        TZVModus modus;
        TZV_Zahlart art;
        const char* datei;
        const char* typ;
        const char* nummer;
    };
    // Both runs belong to one house bank, so the control number goes on from ABCDE042 to ABCDE043.
    // The order of the two cases therefore matters.
    const Fall faelle[] = {
        {zvZahlung, zzInlandUeberw, "Export/CH/UEB.DTA", "827", "ABCDE042"},
        {zvEinziehung, zzBankeinzug, "Export/CH/LSV.DTA", "870", "ABCDE043"},
    };
    for (const Fall& f : faelle) {
        const bool einzug = f.modus == zvEinziehung;
        const int32_t l = vorschlag(hb, f.modus, f.art);
        // Account with a blank and a name with an umlaut, to see both converted; the second
        // partner has neither and should pass unchanged.
        zeile(l, kontoPartnerBei(QStringLiteral("Zürcher AG"), QStringLiteral("12 3456"), ch, kb, einzug), {"1234.50"}, QString(), QString(), chf);
        zeile(l, kontoPartnerBei(QStringLiteral("Basler GmbH"), QStringLiteral("7890"), ch, kb, einzug), {"10.00"}, QString(), QString(), chf);
        datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
        ui.services.ExpectMessage(QStringLiteral("wurde zusätzlich angelegt"), mrOk);
        ausfuehren(l);
        const QByteArray d = lesenDatei(QString::fromLatin1(f.datei));
        // Two transactions of four segments and the total record.
        ASSERT_EQ(d.size(), 9 * 128) << f.typ;
        EXPECT_EQ(lesenDatei(QStringLiteral("Export/CH/DTALSV  .ABC")), d);
        const QByteArray heute = QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1();
        for (int t = 0; t < 2; ++t) {
            // A transaction has four segments of 128 bytes, so its header starts at byte 0 for the
            // first and at byte 512 for the second.
            const QByteArray kopf = d.mid(t * 4 * 128, 53);
            EXPECT_EQ(kopf.mid(0, 2), "01");
            EXPECT_EQ(kopf.mid(2, 6), heute);
            // The receiver's clearing number is written without its leading zeros: 00762 becomes
            // 762.
            EXPECT_EQ(kopf.mid(8, 12), QByteArray("762").leftJustified(12, ' '));
            EXPECT_EQ(kopf.mid(25, 6), heute);
            EXPECT_EQ(kopf.mid(31, 7), QByteArray("8390").leftJustified(7, ' '));
            EXPECT_EQ(kopf.mid(38, 5), "ABCDE");
            // The transactions are numbered from 1 within the file, in five digits.
            EXPECT_EQ(kopf.mid(43, 5), QByteArray::number(t + 1).rightJustified(5, '0'));
            EXPECT_EQ(kopf.mid(48, 3), f.typ);
            EXPECT_EQ(d.mid(t * 4 * 128 + 53, 16), QByteArray(f.nummer).leftJustified(16, ' '));
            EXPECT_EQ(d.mid(t * 4 * 128 + 69, 24), QByteArray("0235-123456-01").leftJustified(24, ' '));
            // The segments after the first begin with their number, 02 to 04, in each transaction
            // anew.
            for (int sg = 1; sg < 4; ++sg)
                EXPECT_EQ(d.mid((t * 4 + sg) * 128, 2), QByteArray("0") + QByteArray::number(sg + 1)) << t << sg;
            // The account is 27 wide in payments, 21 in direct debits; the name follows it.
            const int breite = einzug ? 21 : 27;
            // Compares the account, padded to its width, and the first six letters of the name
            // behind it. "12 3456" becomes 12-3456, and Zürcher becomes ZUERCH, in capitals and
            // with the umlaut spelled out.
            EXPECT_EQ(d.mid((t * 4 + 2) * 128, 5 + breite + 6),
                      "03/C/" + QByteArray(t == 0 ? "12-3456" : "7890").leftJustified(breite, ' ') + (t == 0 ? "ZUERCH" : "BASLER"));
        }
        // The currency at 100 to 102, the amount with decimal comma from 103 on.
        EXPECT_EQ(d.mid(99, 3), "CHF");
        // The amount is left-aligned, without thousands separators: 1234,50. Its field is 12 wide
        // in payments and 15 in collections.
        EXPECT_EQ(d.mid(102, einzug ? 15 : 12), QByteArray("1234,50").leftJustified(einzug ? 15 : 12, ' '));
        const QByteArray summe = d.right(128);
        // The total record goes on with the numbering of the transactions, so after two of them it
        // is 00003.
        EXPECT_EQ(summe.mid(43, 5), "00003");
        EXPECT_EQ(summe.mid(48, 3), "890");
        // 1234.50 + 10.00.
        EXPECT_EQ(summe.mid(53, 16), QByteArray("1244,50").leftJustified(16, ' '));
        if (einzug)
            // Collection files number every segment, the total record last.
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(d.mid(i * 128 + 123, 5), QByteArray::number(i + 1).rightJustified(5, '0')) << i;
        else
            EXPECT_EQ(summe.mid(69, 59), QByteArray(59, ' '));
        EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LBestandskontroll_Nr2().trimmed(), QString::fromLatin1(f.nummer));
        // Run and house bank hold the same number; the second pass relies on the stored value of
        // the first.
        EXPECT_EQ(hausbankLesen(hb)->LLfd_Nummer().trimmed(), QString::fromLatin1(f.nummer));
    }
}

// Payments abroad name the partner's bank by its BIC or, without one, by its name and address;
// a bank cheque has no bank segment.
TEST_F(EBDatei, ASwissDTAFileWritesPaymentsAbroadAndBankChequesWithTheirSegments)
{
    const auto [ch, chf, kb, hb] = schweiz();
    // A German bank with a BIC, next to bankEmpfDE, which has none. The two payments thus take the
    // two forms of the bank segment.
    const int32_t coba = bank(7, de, "DE", "COBADEFFXXX");
    blz(coba, "20040000");
    const int32_t l = vorschlag(hb, zvZahlung, zzAuslandueb);
    zeile(l, kontoPartnerBei(QStringLiteral("Koelner GmbH"), QStringLiteral("445566"), de, coba), {"100.00"});
    zeile(l, kontoPartnerBei(QStringLiteral("Bonner KG"), QStringLiteral("778899"), de, bankEmpfDE), {"20.00"});
    const int32_t scheck = zeile(l, kontoPartnerBei(QStringLiteral("Trierer AG"), QStringLiteral("112233"), de, bankEmpfDE), {"3.00"});
    {
        auto z = lesen<TZahlungsverkehrZeile>(scheck);
        // Turns the third line into a cheque after it was created; the fixture's lines are
        // transfers.
        z->SDf_Auslandsueberw_Nr(dfScheck);
        z->GetPB()->Update();
    }
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("wurde zusätzlich angelegt"), mrOk);
    ausfuehren(l);
    const QByteArray d = lesenDatei(QStringLiteral("Export/CH/AUSL.DTA"));
    // Two payments of five segments, the cheque of four, the total record.
    ASSERT_EQ(d.size(), 15 * 128) << d.toStdString();
    auto segment = [&](int i) { return d.mid(qsizetype(i) * 128, 128); };
    // Taken from the stored run, because the date comes from the dialog and need not be today.
    const QByteArray ausfuehrung = lesen<TZahlungsverkehr>(l)->LDurchfuehrungsdatum().ToDate().toString(QStringLiteral("yyMMdd")).toLatin1();
    struct Transaktion {
        int erstes;
        const char* typ;
        const char* betrag;
        QByteArray bank; // the bank segment, empty for a cheque
        const char* konto;
        const char* name;
    };
    // The bank segment starts with 03A and the BIC, or with 03D and the bank's name if there is no
    // BIC. The BIC is padded to 24 characters, so the name follows it at a fixed place. erstes is
    // the index of the transaction's first segment: 0, then 5, then 10.
    const Transaktion t[] = {
        {0, "830", "100,00", "03A/C/" + QByteArray("445566").leftJustified(21, ' ') + QByteArray("COBADEFFXXX").leftJustified(24, ' ') + "BANK 7", "445566", "KOELNER"},
        {5, "830", "20,00", "03D/C/" + QByteArray("778899").leftJustified(21, ' ') + "BANK 4", "778899", "BONNER"},
        {10, "832", "3,00", QByteArray(), "112233", "TRIERER"},
    };
    for (const Transaktion& x : t) {
        SCOPED_TRACE(x.name);
        const QByteArray kopf = segment(x.erstes);
        EXPECT_EQ(kopf.mid(0, 2), "01");
        // Neither a processing date nor the partner's clearing number abroad.
        EXPECT_EQ(kopf.mid(2, 6), "000000");
        EXPECT_EQ(kopf.mid(8, 12), QByteArray(12, ' '));
        EXPECT_EQ(kopf.mid(48, 3), x.typ);
        EXPECT_EQ(kopf.mid(53, 16), QByteArray("ABCDE042").leftJustified(16, ' '));
        EXPECT_EQ(kopf.mid(93, 6), ausfuehrung);
        EXPECT_EQ(kopf.mid(99, 3), "EUR");
        EXPECT_EQ(kopf.mid(102, 15), QByteArray(x.betrag).leftJustified(15, ' '));
        EXPECT_EQ(segment(x.erstes + 1).left(14), "02" + QByteArray(12, ' '));
        // Finds the receiver's segment. It is the third of the transaction, or the fourth when a
        // bank segment comes before it.
        int n = x.erstes + 2;
        if (!x.bank.isEmpty()) {
            EXPECT_EQ(segment(n).left(x.bank.size()), x.bank);
            ++n;
        }
        // Without a bank segment the numbers close up. For the cheque n is 12, so the receiver
        // gets 12 - 10 + 1 = 03; for the first payment n is 3, which gives 04.
        const QByteArray nr = QByteArray::number(n - x.erstes + 1).rightJustified(2, '0');
        const QByteArray empfaenger = nr + "/C/" + QByteArray(x.konto).leftJustified(21, ' ') + x.name;
        EXPECT_EQ(segment(n).left(empfaenger.size()), empfaenger);
        EXPECT_EQ(segment(n + 1).left(2), QByteArray::number(n - x.erstes + 2).rightJustified(2, '0'));
    }
    EXPECT_EQ(segment(14).mid(48, 3), "890");
    // 100.00 + 20.00 + 3.00: the cheque counts towards the total.
    EXPECT_EQ(segment(14).mid(53, 16), QByteArray("123,00").leftJustified(16, ' '));
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsErledigt);
}

TEST_F(EBDatei, TheBookingTextOptionNamesOpenItemsByTheTextOfTheirJournalLine)
{
    // The option with code 8 makes the payment name an item by its booking text rather than by its
    // number.
    const int32_t opt = qktest::MandantTestDb::Insert<TVZOptionen>([](TVZOptionen& o) {
                            o.fCode = 8;
                            o.SBezeichnung(QStringLiteral("Buchungstext"));
                        })->fID;
    hausbankAendern(hbAT, [&](TBaseHausbank& h) { h.fUeb_VZ_Optionen_ID = opt; });
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    const int32_t z = zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345")), {"10.00", "20.00"});
    // The first item came from a booking whose text runs over two lines.
    auto zl = lesen<TZahlungsverkehrZeile>(z);
    const int32_t erstesOP = zl->LZahlungsZeileDetails_ID()->fOP_Header_ID;
    // The text is reached over several records: open item, its movement, the account movement and
    // the journal line. They are created from the far end, since each needs the ID of the one
    // before.
    const int32_t jz = qktest::MandantTestDb::Insert<TBaseJournalZeile>([](TBaseJournalZeile& j) {
                           j.SBuchungstext(QStringLiteral("Miete März\r\nBüro: 2.OG"));
                       })->fID;
    const int32_t kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) { k.fJouZeile_ID = jz; })->fID;
    // Connects the first item with the booking. The second item gets no such record, so the same
    // call shows both the text and the fallback to the number.
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& m) {
        m.fOPHeader_ID = erstesOP;
        m.fKontoBew_ID = kb;
        m.fWaehrung_1_ID = eur;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fBetrag = Currency::FromString(QStringLiteral("10"));
        m.fBetrag_Euro = m.fBetrag;
        m.fBetrag_Fremd = m.fBetrag;
        m.SBuchvorgang_Nr(bvOhneZahlung);
        m.SOP_Bearbeitung_Nr(opBildung);
        m.SZahlungsstatus_Nr(zsGebucht);
        m.fFindIt = 999;
    });
    // Read again after the inserts, so that the collected infos start from a fresh line with its
    // details at the beginning.
    zl = lesen<TZahlungsverkehrZeile>(z);
    int zeilen = 0;
    const std::vector<EB::TOPInfo> infos = EB::SammleOPInfos(*zl, EB::TFormat::V3, EB::TArt::Inland, false, zeilen);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(zeilen, 2);
    // Umlauts are spelled out, each of the two line-end characters becomes a blank, and the colon
    // gets the release character "?" that EDIFACT needs, because an unreleased colon would
    // separate two components.
    EXPECT_EQ(infos[0].Nummer, QStringLiteral("Miete Maerz  Buero?: 2.OG"));
    EXPECT_TRUE(infos[0].useBuchungstext);
    // The date is left empty beside a booking text, while the second item keeps number and date.
    EXPECT_TRUE(infos[0].Datum.isEmpty());
    // An item without a booking keeps its number and date.
    EXPECT_EQ(infos[1].Nummer, opNummer(zl->fID, 1));
    EXPECT_FALSE(infos[1].useBuchungstext);
    EXPECT_EQ(infos[1].Datum, QStringLiteral("01.12.2024"));
    EXPECT_EQ(infos[1].Betrag, QStringLiteral("20,00"));
}

// The segments of an interchange, split at the terminators that are not released.
QStringList segmente(const QByteArray& d)
{
    QStringList r;
    QString s;
    const QString t = QString::fromLatin1(d);
    for (qsizetype i = 0; i < t.size(); ++i) {
        // "?" releases the character after it, so both are taken over together and the second is
        // not examined. In "Muster?'s Handel" the apostrophe thus does not end the segment. The
        // pair stays in the result as written.
        if (t.at(i) == u'?' && i + 1 < t.size()) {
            s += t.at(i);
            s += t.at(++i);
            continue;
        }
        if (t.at(i) == u'\'') {
            r << s;
            s.clear();
            continue;
        }
        s += t.at(i);
    }
    // Keeps text behind the last terminator, so an interchange without its final apostrophe still
    // shows its last segment.
    if (!s.isEmpty())
        r << s;
    return r;
}

// A DTAUS line of more than 13 items packs their numbers into at most 13 text lines of 27
// characters; what no longer fits is left out.
TEST_F(EBDatei, ADTAUSLineOfManyItemsPacksTheirNumbersIntoThirteenLines)
{
    const int32_t l = vorschlag(hbDE, zvZahlung, zzInlandUeberw);
    const TPartner p = kontoPartner(QStringLiteral("Schulz KG"), QStringLiteral("1234567890"), false, true);
    // Fourteen items, one more than the 13 text lines, so packing is needed.
    const int32_t z = zeile(l, p, {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
    // Gives the line's items the numbers the function makes of their position.
    auto nummerieren = [&](const std::function<QString(int)>& nummer) {
        // Line and details are read anew for each item, and the walk starts at the first detail,
        // because changing the item's record must not depend on where an earlier cursor stood.
        for (int i = 0; i < 14; ++i) {
            auto zl = lesen<TZahlungsverkehrZeile>(z);
            TZahlungsZeileDetail* d = zl->LZahlungsZeileDetails_ID();
            for (int k = 0; k < i && d && d->GetPB()->status() == 0; ++k)
                d->GetPB()->Next();
            ASSERT_TRUE(d && d->GetPB()->status() == 0);
            auto op = lesen<TBaseOPHeader>(d->fOP_Header_ID);
            op->SOP_Nummer(nummer(i));
            op->GetPB()->Update();
        }
    };
    auto packen = [&](EB::TFormat format) {
        auto zl = lesen<TZahlungsverkehrZeile>(z);
        int zeilen = 0;
        // Returns the infos with the number of text lines they take. Index in an info is the line
        // it was packed into, counted from 1.
        std::vector<EB::TOPInfo> infos = EB::SammleOPInfos(*zl, format, EB::TArt::Inland, false, zeilen);
        return std::pair {infos, zeilen};
    };
    // Short numbers share lines: each takes its length and a separator of the 27, so N1 to N9
    // fill the first line and N10 to N14 the second.
    {
        // N1 to N9 take 2 + 1 characters each, together exactly 27. N10 to N14 take 4 each, 20 in
        // all, and fit on the second line.
        nummerieren([](int i) { return QStringLiteral("N%1").arg(i + 1); });
        const auto [infos, zeilen] = packen(EB::TFormat::DTAUS);
        ASSERT_EQ(infos.size(), 14u);
        for (int i = 0; i < 14; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(infos[size_t(i)].Nummer, QStringLiteral("N%1").arg(i + 1));
            EXPECT_EQ(infos[size_t(i)].Index, i < 9 ? 1 : 2);
        }
        EXPECT_EQ(zeilen, 2);
    }
    // Numbers of twenty characters take a line each: the fourteenth is dropped.
    nummerieren([](int i) { return QStringLiteral("LANGE-NUMMER-%1").arg(i + 1, 6, 10, QLatin1Char('0')); });
    // With one number per line, the lines run out after 13. The fourteenth item is left out of the
    // infos without a message.
    const auto [lang, zeilenLang] = packen(EB::TFormat::DTAUS);
    ASSERT_EQ(lang.size(), 13u);
    EXPECT_EQ(zeilenLang, 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(lang[size_t(i)].Index, i + 1);
        EXPECT_EQ(lang[size_t(i)].Nummer, QStringLiteral("LANGE-NUMMER-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    }
    // The other formats do not pack: every item is a text of its own on line 1.
    const auto [v2, zeilenV2] = packen(EB::TFormat::V2);
    ASSERT_EQ(v2.size(), 14u);
    EXPECT_EQ(zeilenV2, 14);
    for (const EB::TOPInfo& i : v2)
        EXPECT_EQ(i.Index, 1);
}

// Checks the interchange as a whole: three equal transfers form one collective order, and the
// counters and references in the trailing segments must agree with what stands before them.
TEST_F(EBDatei, AnEdifactPaymulGroupsEqualTransfersAndCountsItsSegments)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SDatentraegerformat_Nr(dtV3); });
    {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4});
        f.SetKeyID(0);
        f.GetPB()->Curr();
        // The apostrophe is the segment terminator in EDIFACT. The name must come out as Muster?'s
        // Handel, or it would cut the segment in two.
        f.SName_1(QStringLiteral("Muster's Handel"));
        f.GetPB()->Update();
        // Called after the change, so that the command works with the new company name.
        CreateFirmenStamm();
    }
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    for (const char* name : {"Alpha Bau", "Beta Holz", "Gamma Glas"})
        zeile(l, kontoPartner(QString::fromLatin1(name), QStringLiteral("12345")), {"33.3333"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);

    const QByteArray d = lesenDatei(QStringLiteral("Export/EB/UEB.DAT"));
    const QStringList s = segmente(d);
    ASSERT_GT(s.size(), 10) << d.toStdString();
    EXPECT_TRUE(s.front().startsWith(QStringLiteral("UNB+UNOC:3+SENDER1+EMPF1+"))) << s.front().toStdString();
    // This ending marks an urgent interchange; the test of the urgent transfer checks that it is
    // there.
    EXPECT_FALSE(s.front().endsWith(QStringLiteral("+++A")));
    EXPECT_TRUE(s.at(1).startsWith(QStringLiteral("UNH+"))) << s.at(1).toStdString();
    EXPECT_TRUE(s.at(1).endsWith(QStringLiteral("+PAYMUL:D:96A:UN")));
    EXPECT_TRUE(s.contains(QStringLiteral("NAD+MS+++Muster?'s Handel")));
    EXPECT_EQ(s.filter(QRegularExpression(QStringLiteral("^LIN\\+"))).size(), 1);
    EXPECT_EQ(s.filter(QRegularExpression(QStringLiteral("^SEQ\\+\\+"))), (QStringList {QStringLiteral("SEQ++1"), QStringLiteral("SEQ++2"), QStringLiteral("SEQ++3")}));
    EXPECT_TRUE(s.contains(QStringLiteral("BUS++DO++TRF")));
    EXPECT_TRUE(s.contains(QStringLiteral("RFF+AEK:042")));
    // Each amount is rounded to 33,33 before it is added, which gives 99,99. Adding first would
    // give 99.9999, rounded 100,00, and the total would not match the single orders.
    EXPECT_TRUE(s.contains(QStringLiteral("MOA+9:99,99:EUR")));
    EXPECT_EQ(s.filter(QStringLiteral("MOA+9:33,33:EUR")).size(), 3);
    const QStringList fii = s.filter(QStringLiteral("FII+BF+12345:Alpha Bau"));
    ASSERT_EQ(fii.size(), 1);
    // For a national account the bank is named by its code and nation, 12000 and AT.
    EXPECT_TRUE(fii.front().endsWith(QStringLiteral("+12000+AT"))) << fii.front().toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("CNT+1:99,99")));
    // CNT+2 counts the collective orders and CNT+27 the single transfers, while CNT+1 repeats the
    // total.
    EXPECT_TRUE(s.contains(QStringLiteral("CNT+2:1")));
    EXPECT_TRUE(s.contains(QStringLiteral("CNT+27:3")));
    // UNT counts the segments from UNH to UNT.
    const qsizetype unh = s.indexOf(s.filter(QRegularExpression(QStringLiteral("^UNH\\+"))).front());
    const QStringList unt = s.filter(QRegularExpression(QStringLiteral("^UNT\\+")));
    ASSERT_EQ(unt.size(), 1);
    const qsizetype untPos = s.indexOf(unt.front());
    // Both ends count, hence the + 1: with UNH at index 1 and UNT at index 30 the number would be
    // 30.
    EXPECT_EQ(unt.front().section(u'+', 1, 1).toInt(), int(untPos - unh + 1));
    // UNT repeats the message reference of UNH, as UNZ below repeats the interchange reference,
    // the sixth part of UNB.
    EXPECT_EQ(unt.front().section(u'+', 2, 2), s.at(unh).section(u'+', 1, 1));
    EXPECT_EQ(s.back(), QStringLiteral("UNZ+1+") + s.front().section(u'+', 5, 5));
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LBestandskontroll_Nr1().trimmed(), QStringLiteral("042"));
    EXPECT_FALSE(lesen<TZahlungsverkehr>(l)->LNachrichten_Nr().trimmed().isEmpty());
}

// The EDIFACT note lists a collective order by its first line, the payment list every line; both
// name the order and the interchange.
TEST_F(EBDatei, TheEdifactNoteListsEachCollectiveOrderOnceAndThePaymentListEveryLine)
{
    struct Fall {
        bool zettel, liste;
        int listID;
        size_t eintraege;
    };
    // The same three transfers give one entry in the note (list 49) and three in the payment list
    // (list 20), because they share a collective order.
    const Fall faelle[] = {{true, false, 49, 1}, {false, true, 20, 3}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.listID);
        hausbankAendern(hbAT, [&](TBaseHausbank& h) {
            h.SDatentraegerformat_Nr(dtV3);
            h.fBegleitzettel_Ueb = f.zettel;
            h.fZahlungsliste_Ueb = f.liste;
        });
        const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
        for (const char* name : {"Alpha Bau", "Beta Holz", "Gamma Glas"})
            zeile(l, kontoPartner(QString::fromLatin1(name), QStringLiteral("12345")), {"33.3333"});
        datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
        // No form exists, so the message shows which of the two lists the program tried to print.
        ui.services.ExpectMessage(f.zettel ? QStringLiteral("Es wurde kein Begleitzettel-Formular angelegt.")
                                           : QStringLiteral("Es wurde kein EB-Listen-Formular angelegt."),
                                  mrOk);
        // Created inside the loop, so the program's print function is back in place before the
        // next case.
        TListenMitschrift mitschrift;
        ausfuehren(l);
        ASSERT_EQ(mitschrift.gedruckt.size(), 1u);
        const auto& [kopf, liste] = mitschrift.gedruckt[f.listID];
        ASSERT_EQ(kopf.size(), 1u);
        auto lauf = lesen<TZahlungsverkehr>(l);
        EXPECT_EQ(kopf[0].value(QStringLiteral("VolumeLabel")).toString(),
                  QStringLiteral("I") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        EXPECT_EQ(kopf[0].value(QStringLiteral("NachrichtenKennung")).toString(), QStringLiteral("PAYMUL"));
        EXPECT_EQ(kopf[0].value(QStringLiteral("NachrichtenNummer")).toString(), lauf->LNachrichten_Nr().trimmed());
        EXPECT_EQ(kopf[0].value(QStringLiteral("DurchfuehrungsArt")).toString(), QStringLiteral("TRF"));
        EXPECT_EQ(kopf[0].value(QStringLiteral("BetragsKontrollsumme")).toDouble(), 99.99);
        ASSERT_EQ(liste.size(), f.eintraege);
        for (const QVariantMap& e : liste) {
            EXPECT_EQ(e.value(QStringLiteral("LIN_Nr")).toInt(), 1);
            EXPECT_EQ(e.value(QStringLiteral("GeografischerBereich")).toString(), QStringLiteral("DO"));
            EXPECT_EQ(e.value(QStringLiteral("BestandskontrollNummer")).toString(), lauf->LBestandskontroll_Nr1().trimmed());
            // The collective order's amount and count stand on each entry, also on that of a
            // single transfer: 99.99 and 3 beside 33.33.
            EXPECT_EQ(e.value(QStringLiteral("LINBetrag")).toDouble(), 99.99);
            EXPECT_EQ(e.value(QStringLiteral("AnzahlUmsaetze")).toInt(), 3);
            EXPECT_EQ(e.value(QStringLiteral("TransferBetrag")).toDouble(), 33.33);
            EXPECT_EQ(e.value(QStringLiteral("OPBetrag")).toString(), QStringLiteral("33,33"));
        }
        EXPECT_EQ(liste.front().value(QStringLiteral("AE_Name")).toString(), QStringLiteral("Alpha Bau"));
        // With one entry front and back are the same record, so the note is expected to end with
        // Alpha Bau as well.
        EXPECT_EQ(liste.back().value(QStringLiteral("AE_Name")).toString(), f.eintraege == 1 ? QStringLiteral("Alpha Bau") : QStringLiteral("Gamma Glas"));
    }
}

// The foreign counterpart of the domestic message. Two transfers to the same bank share one
// collective order of 150.00 but keep their own receiver segments.
TEST_F(EBDatei, AnEdifactForeignTransferNamesTheBankByItsBicWithoutTheNationAfterAnIban)
{
    auslandAT(dtV3, Currency());
    const int32_t l = vorschlag(hbAT, zvZahlung, zzAuslandueb);
    zeile(l, partner(QStringLiteral("Deutsche GmbH"), false, de, bankDE, QStringLiteral("DE89 3704 0044 0532 0130 00")), {"100.00"});
    zeile(l, partner(QStringLiteral("Zweite GmbH"), false, de, bankDE, QStringLiteral("DE02120300000000202051")), {"50.00"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);
    const QStringList s = segmente(lesenDatei(QStringLiteral("Export/EB/AUSL.DAT")));
    ASSERT_GT(s.size(), 10);
    // A foreign message has an additional part at the end of its type; the domestic one ends with
    // UN.
    EXPECT_TRUE(s.at(1).endsWith(QStringLiteral("+PAYMUL:D:96A:UN:FAT00G"))) << s.at(1).toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("BUS++IN++TRF")));
    EXPECT_TRUE(s.contains(QStringLiteral("INP++1:SIN:ABO:137")));
    EXPECT_TRUE(s.contains(QStringLiteral("MOA+9:150,00:EUR")));
    // One charges segment for each of the two transfers, not one for the collective order.
    EXPECT_EQ(s.filter(QStringLiteral("FCA+14")).size(), 2);
    const QStringList fii = s.filter(QStringLiteral("FII+BF+DE89370400440532013000:Deutsche GmbH"));
    ASSERT_EQ(fii.size(), 1);
    EXPECT_TRUE(fii.front().contains(QStringLiteral("+COBADEFFXXX::::::Bank 2"))) << fii.front().toStdString();
    // The IBAN already begins with the nation, so it is not repeated, unlike after a national
    // account number, where the segment ends in +AT.
    EXPECT_FALSE(fii.front().endsWith(QStringLiteral("+DE"))) << fii.front().toStdString();
    EXPECT_TRUE(s.filter(QRegularExpression(QStringLiteral("^NAD\\+BE"))).isEmpty());
    EXPECT_TRUE(s.contains(QStringLiteral("CNT+2:1")));
    EXPECT_TRUE(s.contains(QStringLiteral("CNT+27:2")));
    EXPECT_TRUE(s.back().startsWith(QStringLiteral("UNZ+1+A")));
}

// An EDIFACT foreign transfer may total 100,000,000,000,000 exactly; one cent more, or a single
// amount of that size, is refused with the run left a proposal.
TEST_F(EBDatei, AForeignTransferTotallingItsLimitIsWrittenAndOneCentMoreIsRefused)
{
    auslandAT(dtV3, Currency::FromString(QStringLiteral("50000")));
    struct Fall {
        std::vector<const char*> betraege;
        const char* meldung; // nullptr: the file is written
        const char* summe = "";
    };
    // The total may equal the limit, while a single amount may not. 99,999,999,999,999.00 + 1.00
    // reach 100,000,000,000,000.00 and are written; with 1.01 the total is refused, and the whole
    // amount on one line is refused by the check of single amounts.
    const Fall faelle[] = {
        {{"99999999999999.00", "1.00"}, nullptr, "MOA+9:100000000000000,00:EUR"},
        {{"99999999999999.00", "1.01"}, "Die maximale Betrags-Summe wurde überschritten!"},
        {{"100000000000000.00"}, "Der maximale Betrag wurde überschritten"},
    };
    const QString datei = QDir(installation).filePath(QStringLiteral("Export/EB/AUSL.DAT"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betraege.back());
        // The first case writes a file, which would otherwise still be there when the second
        // checks that there is none.
        QFile::remove(datei);
        const int32_t l = vorschlag(hbAT, zvZahlung, zzAuslandueb);
        const TPartner p = partner(QStringLiteral("EU GmbH"), false, de, bankDE, QStringLiteral("DE89370400440532013000"));
        for (const char* b : f.betraege)
            zeile(l, p, {b});
        datumBestaetigen();
        ui.services.ExpectMessage(f.meldung ? QString::fromUtf8(f.meldung) : QStringLiteral("wurde erstellt"), mrOk);
        ausfuehren(l);
        auto r = lesen<TZahlungsverkehr>(l);
        if (!f.meldung) {
            const QStringList s = segmente(lesenDatei(QStringLiteral("Export/EB/AUSL.DAT")));
            EXPECT_TRUE(s.contains(QString::fromLatin1(f.summe))) << s.join(u'\n').toStdString();
            EXPECT_EQ(r->LStatus_Nr(), zsErledigt);
            continue;
        }
        EXPECT_FALSE(QFile::exists(datei));
        EXPECT_EQ(r->LStatus_Nr(), zsVorschlag);
        // The refused run keeps an empty control number, so it is treated as never written.
        EXPECT_TRUE(r->LBestandskontroll_Nr2().trimmed().isEmpty());
    }
}

TEST_F(EBDatei, EdifactEuTransfersShareAGroupOnlyUpToTheEuLimit)
{
    auslandAT(dtV3, Currency::FromString(QStringLiteral("50000")));
    const int32_t l = vorschlag(hbAT, zvZahlung, zzAuslandueb);
    // The amounts are added in order: 30,000 + 15,000 = 45,000 stays within the limit, and another
    // 10,000 would make 55,000.
    for (const char* b : {"30000.00", "15000.00", "10000.00"}) {
        const int32_t z = zeile(l, partner(QStringLiteral("EU GmbH"), false, de, bankDE, QStringLiteral("DE89370400440532013000")), {b});
        auto r = lesen<TZahlungsverkehrZeile>(z);
        // Marks the line as an EU payment, since the limit applies to that kind of transfer. The
        // lines are changed one by one after their creation.
        r->SDf_Auslandsueberw_Nr(dfEuZahlung);
        r->GetPB()->Update();
    }
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);
    const QStringList s = segmente(lesenDatei(QStringLiteral("Export/EB/AUSL.DAT")));
    // 30,000 and 15,000 fit under 50,000; the third would exceed it and starts the next group.
    EXPECT_EQ(s.filter(QRegularExpression(QStringLiteral("^LIN\\+"))), (QStringList {QStringLiteral("LIN+1"), QStringLiteral("LIN+2")}));
    EXPECT_TRUE(s.contains(QStringLiteral("MOA+9:45000,00:EUR")));
    EXPECT_TRUE(s.contains(QStringLiteral("MOA+9:10000,00:EUR")));
    // Each collective order takes a control number of its own, so this file uses two.
    EXPECT_EQ(s.filter(QRegularExpression(QStringLiteral("^RFF\\+AEK:"))), (QStringList {QStringLiteral("RFF+AEK:042"), QStringLiteral("RFF+AEK:043")}));
    EXPECT_TRUE(s.contains(QStringLiteral("CNT+2:2")));
    auto r = lesen<TZahlungsverkehr>(l);
    // First and last number of the file. The house bank stores the last, and the next file goes on
    // with 044.
    EXPECT_EQ(r->LBestandskontroll_Nr1().trimmed(), QStringLiteral("042"));
    EXPECT_EQ(r->LBestandskontroll_Nr2().trimmed(), QStringLiteral("043"));
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("043"));
}

// An EDIFACT file holds at most 9,999 collective orders: a run whose lines would need the
// 10,000th is refused whole, no file is left and the run stays a proposal. The lines of the
// collection run alternate between items of two collection kinds, so that each line opens a
// collective order of its own.
TEST_F(EBDatei, AnEdifactRunNeedingTenThousandCollectiveOrdersIsRefusedWhole)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SDatentraegerformat_Nr(dtV3); });
    const int32_t l = vorschlag(hbAT, zvEinziehung, zzBankeinzug);
    const TPartner p = kontoPartner(QStringLiteral("Kunde KG"), QStringLiteral("12345"), true);
    // The first line comes from the fixture together with its open item, which the loop below uses
    // again.
    const int32_t ersteZeile = zeile(l, p, {"1.00"});
    TZahlungsZeileDetail erstes;
    // Looks up the line's detail by the line's ID to learn which open item the fixture created.
    erstes.SetKeyRZahlungsverkehrZeile(ersteZeile);
    RecFirstOfKey(&erstes);
    ASSERT_EQ(erstes.GetPB()->status(), 0);
    {
        auto op = lesen<TBaseOPHeader>(erstes.fOP_Header_ID);
        // The first item is collected by one kind, the second, created below, by another. Lines of
        // different kinds cannot share a collective order.
        op->SKU_Zahlart_Nr(zkAbbuchung);
        op->GetPB()->Update();
    }
    const int32_t zweitesOP = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) {
                                  o.fKonto_ID = p.konto;
                                  o.SKontoart_Nr(kaKundenkonto);
                                  o.SOP_Nummer(QStringLiteral("P1"));
                                  o.SOP_Datum(TDateTime::FromDate(QDate(2024, 12, 1)));
                                  o.fWaehrung_ID = eur;
                                  o.SKU_Zahlart_Nr(zkPosteinzug);
                              })->fID;
    // The other lines collect the two items in parts of one cent.
    BeginTransaction();
    // 9,999 lines and the first make 10,000. Odd passes take the second item and even ones the
    // first, so each line differs in kind from the one before it and the grouping breaks every
    // time.
    for (int i = 1; i < 10000; ++i) {
        const int32_t op = i % 2 ? zweitesOP : int32_t(erstes.fOP_Header_ID);
        detail(leereZeile(l, p, eur), op, Currency::FromString(QStringLiteral("0.01")), eur);
    }
    EndTransaction();
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("Die maximale Anzahl der Sammel-Aufträge wurde überschritten!\r\nEs konnte keine EB-Zwischen-Datei erstellt werden."),
                              mrOk);
    ausfuehren(l);
    EXPECT_FALSE(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/EINZ.DAT"))));
    // The limit is reached at the last line, when nearly the whole file has been written; the
    // temporary file must be gone all the same.
    EXPECT_FALSE(QFile::exists(QDir(installation).filePath(QStringLiteral("Export/EB/EINZ.DAT.tmp"))));
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsVorschlag);
    EXPECT_TRUE(lesen<TZahlungsverkehr>(l)->LBestandskontroll_Nr2().trimmed().isEmpty());
    // Although each collective order takes a control number, none of them is kept after the
    // refusal.
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("041"));
}

TEST_F(EBDatei, AnUrgentEdifactTransferIsMarkedInTheInterchangeAndItsBusinessCode)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SDatentraegerformat_Nr(dtV3); });
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    zeile(l, kontoPartner(QStringLiteral("Huber Bau"), QStringLiteral("12345")), {"10.00"});
    // Replaces the usual confirmation of the date, as the urgent kind has to be chosen in the open
    // dialog.
    ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [](TFormBase* form) {
        auto* f = static_cast<TfmDatumAuswahl*>(form);
        form->activateWindow();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        // The choice is offered for this format; were the button disabled, the space key would do
        // nothing and the test would fail later with a less clear message.
        ASSERT_TRUE(f->rbDurchfuehrungsArt2->isEnabled());
        f->rbDurchfuehrungsArt2->setFocus();
        QTest::keyClick(f->rbDurchfuehrungsArt2, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);
    const QStringList s = segmente(lesenDatei(QStringLiteral("Export/EB/UEB.DAT")));
    ASSERT_FALSE(s.isEmpty());
    EXPECT_TRUE(s.front().endsWith(QStringLiteral("+++A"))) << s.front().toStdString();
    // UGI takes the place of TRF, the code of the normal transfers in the tests above.
    EXPECT_TRUE(s.contains(QStringLiteral("BUS++DO++UGI")));
}

// A payment with contractor liability is split: a part goes to the contractor and a part to the
// collecting office. Each becomes a transfer with its own reference.
TEST_F(EBDatei, AnEdifactContractorLiabilityPaymentCarriesTheContractorsEmployerNumberAsReference)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SDatentraegerformat_Nr(dtV3); });
    const int32_t l = vorschlag(hbAT, zvZahlung, zzInlandUeberw);
    const TAGH a = aghZahlung(l);
    aghUID(a);
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
    ausfuehren(l);
    const QStringList s = segmente(lesenDatei(QStringLiteral("Export/EB/UEB.DAT")));
    // The contractor's own line is referenced by the digits of its open item, the split by 150
    // and the employer number.
    const QStringList ref = s.filter(QRegularExpression(QStringLiteral("^RFF\\+AEF:")));
    ASSERT_EQ(ref.size(), 2);
    // The reference accepts digits, so the item's number is reduced to them before it is compared.
    EXPECT_EQ(ref.at(0), QStringLiteral("RFF+AEF:") + EB::OPNummerZiffern(opNummer(a.zs, 0)));
    // 150 followed by the contractor's employer number 987654, which lets the receiver assign the
    // payment.
    EXPECT_EQ(ref.at(1), QStringLiteral("RFF+AEF:150987654"));
    // The pattern looks for a literal question mark before the colon, as the colons inside the
    // text are released; the unreleased ones separate the parts of the segment.
    const QStringList ftx = s.filter(QRegularExpression(QStringLiteral("^FTX\\+PMD\\+\\+\\+AGH-SV:AG\\?:123456")));
    ASSERT_EQ(ftx.size(), 1) << s.join(u'\n').toStdString();
    EXPECT_TRUE(ftx.front().contains(QStringLiteral(":AN?:987654 ANUID?:ATU99999999:ReDat?:01.12.2024"))) << ftx.front().toStdString();
}

TEST_F(EBDatei, AnAustrianV2CollectionWritesTheCollectionCodeOfTheCustomersPaymentKind)
{
    struct Fall {
        TKUZahlart zahlart;
        const char* code;
        const char* nummer;
    };
    // The customer's payment kind selects the code of both transaction records. The three runs use
    // one house bank, so the control numbers count from 042 to 044 in the order of the cases.
    const Fall faelle[] = {{zkAbbuchung, "83", "042     "}, {zkPosteinzug, "66", "043     "}, {zkEinzug, "82", "044     "}};
    for (const Fall& f : faelle) {
        const int32_t l = vorschlag(hbAT, zvEinziehung, zzBankeinzug);
        const int32_t z = zeile(l, kontoPartner(QStringLiteral("Kunde KG"), QStringLiteral("12345"), true), {"50.00"});
        {
            auto zl = lesen<TZahlungsverkehrZeile>(z);
            auto op = lesen<TBaseOPHeader>(zl->LZahlungsZeileDetails_ID()->fOP_Header_ID);
            // The kind is set on the open item behind the line, which is where the writer takes it
            // from.
            op->SKU_Zahlart_Nr(f.zahlart);
            op->GetPB()->Update();
        }
        ui.services.ExpectMessage(QStringLiteral("wurde erstellt"), mrOk);
        ausfuehren(l);
        const QByteArray d = lesenDatei(QStringLiteral("Export/EB/EINZ.DAT"));
        // One item needs one text record, so the file has header, two transaction records, text
        // and closing record.
        ASSERT_EQ(d.size(), 5 * 120) << f.code;
        EXPECT_EQ(feld(d, 120, 0, 1, 2), "89");
        EXPECT_EQ(feld(d, 120, 0, 17, 8), f.nummer);
        EXPECT_EQ(feld(d, 120, 1, 1, 2), f.code);
        // 50.00 in cents, without a sign.
        EXPECT_EQ(feld(d, 120, 1, 6, 11), "00000005000");
        // Here a collection has 2 where the transfer in the first V2 test has 1.
        EXPECT_EQ(feld(d, 120, 1, 110, 1), "2");
        EXPECT_EQ(feld(d, 120, 2, 1, 2), f.code);
        EXPECT_EQ(feld(d, 120, 2, 3, 35), QByteArray("Kunde KG").leftJustified(35, ' '));
        // A collected amount is listed positive.
        EXPECT_EQ(feld(d, 120, 3, 31, 15), QByteArray("50,00").rightJustified(15, ' '));
        EXPECT_EQ(feld(d, 120, 4, 1, 2), "89");
        EXPECT_EQ(feld(d, 120, 4, 3, 14), "00000000005000");
    }
}

} // namespace
