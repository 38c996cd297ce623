// An SWS export of three fiscal years taken over into the empty client the first start made,
// through "Spezialimporte..." as the bookkeeper runs it: the fiscal years, the company, the
// accounts, the customer and vendor with their terms, every year's bookings with payments split
// over the invoices they pay, the terms of the items still open, and "SaldoDiff.txt" empty for a
// consistent export; a planted difference names account and amount. The balances the export
// states are computed here from its own lines. A client with bookings is refused before anything
// changes, and an unknown nation stops the run before any import.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/UebernahmeKonten.h"
#include "app/program/tests/UebernahmeRuecknahme.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/SwsKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/services/DBSichern.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace swsuebernahme {

using namespace uebernahmekonten;

// One SWS booking line: booking number, kind (H, G, S), account, counter account, "S" for debit,
// the signed amount (net on counter lines), the signed tax column, tax kind and rate, short
// symbol, document number, day of the year's first month, text.
struct TSwsZeile {
    int bnr;
    const char* art;
    QString konto, gkto;
    const char* sh;
    const char *betrag, *nach;
    int steuerArt;
    const char *satz, *kurz, *belegnr;
    int tag;
    const char* text;
};

const QString kJournalKopf = QStringLiteral(
    "Buchungsnummer\tZeilenArt\tKontoNummer\tGegenkontoNummer\tSHCode\tBUBetragLAND\tNachkolonneLAND\tSteuerArt\tSteuerSatz\t"
    "SteuerTabelle\tSteuerIndex\tBUText\tCode1\tCode2\tCode3\tBUSymbol\tBUSymbolKurz\tBelegnummer\tBelegDatum");

QString datum(int jahr, int tag) { return QDate(jahr, 1, 1).addDays(tag - 1).toString(QStringLiteral("dd.MM.yyyy")); }

// An export of three years Y, Y+1, Y+2 with its balance lists computed from its lines.
struct TSwsExport {
    QString ordner;
    int jahr = 0;
    TMandantKonten k;
    std::map<int, std::vector<TSwsZeile>> buchungen;
    std::map<int, QStringList> archiv, op;
    // Per year and account: opening balance, debits, credits (credits negative), as SWS states them.
    struct TSaldo {
        Currency eb, soll, haben;
        Currency ende() const { return eb + soll + haben; }
    };
    std::map<int, std::map<QString, TSaldo>> salden;
    QStringList sachkonten, debitoren, kreditoren, fbTexte;

    QString jahresOrdner(int j) const { return ordner + u'/' + QString::number(j); }

    void anlegen()
    {
        const int y = jahr;
        // The grouping of the balance sheet and P&L: account kind, upper, main and sub-group.
        const QString gruppen = QStringLiteral("\t1\t2\t4\t1");
        sachkonten = {QStringLiteral("Kontonummer\tBezeichnung1\tBezeichnung2\tMatchcode\tKontenKlasse\tSteuerArt\tUVACode\tSteuerIndex\t"
                                     "BilanzKontenart001\tBilanzUeberGruppe001\tBilanzHauptGruppe001\tBilanzUnterGruppe001"),
                      QStringLiteral("2800\tBank\t\tBANK\t2\t0\t0\t") + gruppen,
                      QStringLiteral("4000\tErlöse\t20 %\tERL\t4\t2\t0\t1\t3\t4\t1\t4"),
                      QStringLiteral("5000\tWareneinsatz\t\tWE\t5\t1\t0\t1\t4\t5\t2\t5"),
                      k.kuSammel + QStringLiteral("\tForderungen Inland\t\tFORD\t2\t0\t0\t\t1\t2\t3\t2"),
                      k.liSammel + QStringLiteral("\tVerbindlichkeiten Inland\t\tVERB\t3\t0\t0\t\t2\t3\t7\t3")};
        fbTexte = {QStringLiteral("Satzart\tNummer\tBezeichnung"), QStringLiteral("1\t2\tUmlaufvermögen"), QStringLiteral("1\t3\tFremdkapital"),
                   QStringLiteral("1\t4\tBetriebliche Erträge"), QStringLiteral("1\t5\tBetriebliche Aufwendungen"),
                   QStringLiteral("2\t4\tGuthaben bei Banken"), QStringLiteral("2\t3\tForderungen"), QStringLiteral("2\t7\tVerbindlichkeiten"),
                   QStringLiteral("2\t1\tUmsatzerlöse"), QStringLiteral("2\t2\tMaterialaufwand"), QStringLiteral("3\t1\tBankguthaben"),
                   QStringLiteral("3\t2\tForderungen aus L+L"), QStringLiteral("3\t3\tVerbindlichkeiten aus L+L"),
                   QStringLiteral("3\t4\tErlöse 20 %"), QStringLiteral("3\t5\tWareneinkauf")};
        debitoren = {QStringLiteral("Kontonummer\tMatchcode\tSammelkonto\tName1\tName2\tStrasse\tNation\tPLZ\tOrt\tUIDLand\tUIDNummer\t"
                                    "Skonto001\tZahltage001\tZahltage002\tBankIBAN001\tBankBIC001\tE_Mail\tAnrede"),
                     QStringLiteral("20001\tALPHA\t") + k.kuSammel
                         + QStringLiteral("\tAlpha Handel GmbH\t\tRing 1\tA\t1010\tWien\t0\t12345678\t2\t10\t30\tAT611904300234573201\tBKAUATWW\toffice@alpha.at\tHerr Magister")};
        kreditoren = {QStringLiteral("Kontonummer\tMatchcode\tSammelkonto\tName1\tStrasse\tNation\tPLZ\tOrt\tZahltage002\tAnrede"),
                      QStringLiteral("33001\tBETA\t") + k.liSammel + QStringLiteral("\tBeta Zulieferung KG\tMarkt 2\tA\t4020\tLinz\t14\tHerr Magister")};
        // Year Y: a sale, a purchase, the sale paid.
        buchungen[y] = {
            {1, "H", QStringLiteral("20001"), QStringLiteral("4000"), "S", "120.00", "20.00", 2, "20.00", "AR01", "R1", 10, "Verkauf Alpha"},
            {1, "G", QStringLiteral("4000"), QStringLiteral("20001"), "H", "-100.00", "-20.00", 2, "20.00", "AR01", "R1", 10, "Warenverkauf"},
            {1, "S", k.ust, QStringLiteral("20001"), "H", "-20.00", "0", 2, "20.00", "AR01", "R1", 10, "USt"},
            {2, "H", QStringLiteral("33001"), QStringLiteral("5000"), "H", "-60.00", "-10.00", 1, "20.00", "ER01", "E1", 12, "Einkauf Beta"},
            {2, "G", QStringLiteral("5000"), QStringLiteral("33001"), "S", "50.00", "10.00", 1, "20.00", "ER01", "E1", 12, "Ware"},
            {2, "S", k.vst, QStringLiteral("33001"), "S", "10.00", "0", 1, "20.00", "ER01", "E1", 12, "VSt"},
            // SWS took 12.00 input tax on 50.00 at 20 %: more than the import allows otherwise.
            {4, "H", QStringLiteral("33001"), QStringLiteral("5000"), "H", "-62.00", "-12.00", 1, "20.00", "ER01", "E2", 14, "Einkauf Beta 2"},
            {4, "G", QStringLiteral("5000"), QStringLiteral("33001"), "S", "50.00", "12.00", 1, "20.00", "ER01", "E2", 14, "Ware 2"},
            {4, "S", k.vst, QStringLiteral("33001"), "S", "12.00", "0", 1, "20.00", "ER01", "E2", 14, "VSt"},
            {3, "H", QStringLiteral("2800"), QStringLiteral("20001"), "S", "120.00", "0", 0, "0", "BA", "K1", 20, "Zahlung Alpha"},
            {3, "G", QStringLiteral("20001"), QStringLiteral("2800"), "H", "-120.00", "0", 0, "0", "BA", "K1", 20, "Zahlung R1"},
        };
        archiv[y] = {QStringLiteral("3\t20001\t") + datum(y, 10) + QStringLiteral("\tR1\t120.00")};
        // Year Y+1: two sales paid by one payment, and the vendor paid in part.
        buchungen[y + 1] = {
            {10, "H", QStringLiteral("20001"), QStringLiteral("4000"), "S", "60.00", "10.00", 2, "20.00", "AR01", "R2", 5, "Verkauf 2"},
            {10, "G", QStringLiteral("4000"), QStringLiteral("20001"), "H", "-50.00", "-10.00", 2, "20.00", "AR01", "R2", 5, "Ware 2"},
            {10, "S", k.ust, QStringLiteral("20001"), "H", "-10.00", "0", 2, "20.00", "AR01", "R2", 5, "USt"},
            {11, "H", QStringLiteral("20001"), QStringLiteral("4000"), "S", "48.00", "8.00", 2, "20.00", "AR01", "R3", 6, "Verkauf 3"},
            {11, "G", QStringLiteral("4000"), QStringLiteral("20001"), "H", "-40.00", "-8.00", 2, "20.00", "AR01", "R3", 6, "Ware 3"},
            {11, "S", k.ust, QStringLiteral("20001"), "H", "-8.00", "0", 2, "20.00", "AR01", "R3", 6, "USt"},
            {12, "H", QStringLiteral("2800"), QStringLiteral("20001"), "S", "108.00", "0", 0, "0", "BA", "K2", 25, "Zahlung Alpha"},
            {12, "G", QStringLiteral("20001"), QStringLiteral("2800"), "H", "-108.00", "0", 0, "0", "BA", "K2", 25, "Zahlung R2 R3"},
            // A sale under SWS's automatic symbol 77: its document type takes the code 77.
            {14, "H", QStringLiteral("20001"), QStringLiteral("4000"), "S", "12.00", "2.00", 2, "20.00", "AUTO", "R4", 27, "Verkauf 4"},
            {14, "G", QStringLiteral("4000"), QStringLiteral("20001"), "H", "-10.00", "-2.00", 2, "20.00", "AUTO", "R4", 27, "Ware 4"},
            {14, "S", k.ust, QStringLiteral("20001"), "H", "-2.00", "0", 2, "20.00", "AUTO", "R4", 27, "USt"},
            {13, "H", QStringLiteral("33001"), QStringLiteral("2800"), "S", "20.00", "0", 0, "0", "BA", "K3", 26, "Zahlung Beta"},
            {13, "G", QStringLiteral("2800"), QStringLiteral("33001"), "H", "-20.00", "0", 0, "0", "BA", "K3", 26, "Teilzahlung E1"},
        };
        archiv[y + 1] = {QStringLiteral("12\t20001\t") + datum(y + 1, 5) + QStringLiteral("\tR2\t60.00"),
                         QStringLiteral("12\t20001\t") + datum(y + 1, 6) + QStringLiteral("\tR3\t48.00")};
        // Year Y+2: a sale that stays open, with its terms in "OP.txt".
        buchungen[y + 2] = {
            {20, "H", QStringLiteral("20001"), QStringLiteral("4000"), "S", "240.00", "40.00", 2, "20.00", "AR02", "R5", 8, "Verkauf 5"},
            {20, "G", QStringLiteral("4000"), QStringLiteral("20001"), "H", "-200.00", "-40.00", 2, "20.00", "AR02", "R5", 8, "Ware 5"},
            {20, "S", k.ust, QStringLiteral("20001"), "H", "-40.00", "0", 2, "20.00", "AR02", "R5", 8, "USt"},
        };
        op[y + 2] = {QStringLiteral("20001\t") + datum(y + 2, 8)
                     + QStringLiteral("\tR5\t0\t1\tAR02\t1\t2\t3\t10\t20\t30\t30.12.1899\t240.00")};
        saldenRechnen();
    }

    static bool erfolgskonto(const QString& k) { return k.startsWith(u'4') || k.startsWith(u'5'); }

    // The balances as SWS lists them: every line's signed amount on its account; a collective
    // account holds what its partners hold; a balance-sheet or personal account opens a year with
    // the last year's closing balance, and the last year's result opens the profit-carry account.
    void saldenRechnen()
    {
        for (int j = jahr; j <= jahr + 2; ++j) {
            auto& s = salden[j];
            if (j > jahr) {
                Currency ergebnis;
                for (const auto& [konto, v] : salden[j - 1])
                    if (erfolgskonto(konto))
                        ergebnis += v.ende();
                    else
                        s[konto].eb = v.ende();
                s[k.gewinn].eb += ergebnis;
            }
            for (const TSwsZeile& z : buchungen[j]) {
                const Currency b = Currency::FromString(QLatin1String(z.betrag));
                (b > Currency() ? s[z.konto].soll : s[z.konto].haben) += b;
                const QString sammel = z.konto == QLatin1String("20001") ? k.kuSammel : z.konto == QLatin1String("33001") ? k.liSammel : QString();
                if (!sammel.isEmpty())
                    (b > Currency() ? s[sammel].soll : s[sammel].haben) += b;
            }
        }
    }

    void schreibenAlle(const QString& planKonto = QString(), Currency plan = Currency())
    {
        for (int j = jahr; j <= jahr + 2; ++j) {
            const QString o = jahresOrdner(j);
            ansiZeilenSchreiben(o + QStringLiteral("/FISTAINTERN.txt"),
                      {QStringLiteral("Feldname\tInhalt"), QStringLiteral("Name1\tSWS Muster GmbH"), QStringLiteral("Name2\tTakeover"),
                       QStringLiteral("PLZ\t8010"), QStringLiteral("Ort\tGraz"), QStringLiteral("Telefon1\t0316 1234"),
                       QStringLiteral("Fax\t0316 1235"), QStringLiteral("EMail\tbuero@sws-muster.at"), QStringLiteral("DVRNR\t0123456"),
                       QStringLiteral("\tleer"), QStringLiteral("BUJahrVon\t") + datum(j, 1), QStringLiteral("BUJahrBis\t31.12.") + QString::number(j)});
            ansiZeilenSchreiben(o + QStringLiteral("/Sachkonten.txt"), sachkonten);
            // The tax table: 20 % and 10 % on the client's VAT accounts, index 3 unused, index 4
            // at 13 % naming no account.
            QStringList steuerKopf = {QStringLiteral("UIDLand"), QStringLiteral("UIDNummer"), QStringLiteral("Kurzbezeichnung")};
            QStringList steuerWerte = {QStringLiteral("0"), QStringLiteral("12345678"), QStringLiteral("AT")};
            const auto index = [&](int i, const char* satz, const QString& ust, const QString& vst) {
                const QString iii = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
                steuerKopf << QStringLiteral("SteuerSatz") + iii << QStringLiteral("Mwst") + iii << QStringLiteral("VorSteuer") + iii
                           << QStringLiteral("Eust") + iii;
                steuerWerte << QLatin1String(satz) << ust << vst << QStringLiteral("9999");
            };
            index(1, "20.0000", k.ust, k.vst);
            index(2, "10.0000", k.ust, k.vst);
            index(3, "0.0000", k.ust, k.vst);
            index(4, "13.0000", QStringLiteral("9999"), QStringLiteral("9999"));
            ansiZeilenSchreiben(o + QStringLiteral("/Steuer.txt"), {steuerKopf.join(u'\t'), steuerWerte.join(u'\t')});
            ansiZeilenSchreiben(o + QStringLiteral("/FBTEXTE.txt"), fbTexte);
            ansiZeilenSchreiben(o + QStringLiteral("/Debitoren.txt"), debitoren);
            ansiZeilenSchreiben(o + QStringLiteral("/Kreditoren.txt"), kreditoren);
            QStringList journal = {kJournalKopf};
            for (const TSwsZeile& z : buchungen[j])
                journal << QStringList({QString::number(z.bnr), QLatin1String(z.art), z.konto, z.gkto, QLatin1String(z.sh), QLatin1String(z.betrag),
                                        QLatin1String(z.nach), QString::number(z.steuerArt), QLatin1String(z.satz), QStringLiteral("AT"), QStringLiteral("1"),
                                        u'"' + QString::fromUtf8(z.text) + u'"', QString(), QString(), QString(),
                                        QByteArray(z.kurz) == "AUTO" ? QStringLiteral("77") : QStringLiteral("1"),
                                        QLatin1String(z.kurz), QLatin1String(z.belegnr), datum(j, z.tag)})
                               .join(u'\t');
            ansiZeilenSchreiben(o + QStringLiteral("/Journal.txt"), journal);
            ansiZeilenSchreiben(o + QStringLiteral("/OPArchiv.txt"),
                      QStringList{QStringLiteral("ZABuchungsnummer\tKontonummer\tBelegdatum\tBelegnummer\tBetragOPLand")} + archiv[j]);
            if (op.count(j))
                ansiZeilenSchreiben(o + QStringLiteral("/OP.txt"),
                          QStringList{QStringLiteral("Kontonummer\tBelegdatum\tBelegnummer\tFremdwaehrung\tBUSymbol\tBUSymbolKurz\tMahnstufe\t"
                                                     "Skonto001\tSkonto002\tZahlungsTage001\tZahlungsTage002\tZahlungsTage003\tValuta\tRestOPLand")}
                              + op[j]);
            ansiZeilenSchreiben(o + QStringLiteral("/BUSYMBOL.txt"), {QStringLiteral("Kurz\tBUSymbol\tBezeichnung"), QStringLiteral("AR01\t1\tAusgangsrechnungen"),
                                                         QStringLiteral("ER01\t2\tEingangsrechnungen"), QStringLiteral("BA\t3\tBank"),
                                                         QStringLiteral("BB\t4\tBuchungsbeleg")});
            QStringList s = {QStringLiteral("Kontonummer\tEBGesamtLAND\tSollGesamtLAND\tHabenGesamtLAND")};
            for (const auto& [konto, v] : salden[j]) {
                const Currency soll = konto == planKonto && j == jahr + 2 ? v.soll + plan : v.soll;
                s << QStringList({konto, v.eb.ToString(2), soll.ToString(2), v.haben.ToString(2)}).join(u'\t');
            }
            ansiZeilenSchreiben(o + QStringLiteral("/Salden.txt"), s);
        }
        // The tax index 1 of the accounts is the client's rate code 1.
        ansiZeilenSchreiben(ordner + QStringLiteral("/SWS.cfg"), {QStringLiteral("[SteuerIndex]"), QStringLiteral("1=1")});
        ansiZeilenSchreiben(ordner + QStringLiteral("/import.ini"), {QStringLiteral("[Import]")});
        // Not a fiscal year: its name is not four digits.
        ansiZeilenSchreiben(ordner + QStringLiteral("/Alt1/Sachkonten.txt"), {sachkonten[0], QStringLiteral("2800\tAlte Bank\t\tBANK\t2\t0\t0\t\t1\t2\t4\t1")});
    }
};

} // namespace swsuebernahme

using namespace swsuebernahme;

class SwsUebernahme : public ErsterTag {
protected:
    // "Spezialimporte..." with the SWS converter on a file, OK; what the run shows is expected
    // before ausfuehren.
    void dialogAusfuellen(const QString& datei)
    {
        ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [datei](TFormBase* f) {
            auto* d = static_cast<TfmVtlImportD*>(f);
            const int i = d->cxSchnittstelle->findText(Sws::FriendlyName);
            ASSERT_GE(i, 0);
            d->cxSchnittstelle->setCurrentIndex(i);
            EXPECT_EQ(d->lbFile[0]->text(), QStringLiteral("Bewegungsdaten-Datei:"));
            d->edFile[0]->setText(datei);
            d->nbOk->click();
            d->nbCancel->click();
        });
    }
    // The menu command; answers the run's protocol lines, every expected dialog shown.
    QStringList ausfuehren(TfmMainFibu& main)
    {
        QStringList protokoll;
        {
            TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
            main.Aktion(QStringLiteral("miImportNeu"))->trigger();
            protokoll = empfaenger.Texte();
        }
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString() << protokoll.join(u'\n').toStdString();
        return protokoll;
    }
    // The three years' export from the current fiscal year on, on the client's accounts.
    TSwsExport exportAnlegen()
    {
        TSwsExport e;
        e.ordner = tmp.file(QStringLiteral("sws"));
        e.jahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
        e.k = konten();
        e.anlegen();
        return e;
    }
    // The three years' export with an open item of the last year on an account the export never
    // creates: the run fails after every year's journal went in.
    TSwsExport exportMitSpaetemFehler()
    {
        TSwsExport e = exportAnlegen();
        e.op[e.jahr + 2] << QStringLiteral("29999\t") + datum(e.jahr + 2, 8) + QStringLiteral("\tR6\t0\t1\tAR02\t1\t2\t3\t10\t20\t30\t30.12.1899\t12.00");
        e.schreibenAlle();
        return e;
    }
    // A takeover backed up first that fails with the message fehler: its protocol closed with OK,
    // the client restored from the backup; answers the protocol.
    QStringList scheiternMitRuecknahme(TfmMainFibu& main, const QString& datei, const QString& fehler)
    {
        dialogAusfuellen(datei);
        ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrYes);
        ui.services.ExpectMessage(fehler, mrOk);
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { f->SetModalResult(mrOk); });
        RuecknahmeErwarten(ui.services);
        return ausfuehren(main);
    }
    // A whole takeover without a backup, its protocol closed with OK.
    QStringList uebernehmen(TfmMainFibu& main, const QString& datei)
    {
        dialogAusfuellen(datei);
        ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrNo);
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { f->SetModalResult(mrOk); });
        return ausfuehren(main);
    }

    // The year's result opens the next year on the company's opening-balance account.
    static TMandantKonten konten() { return MandantKonten(); }
};

TEST_F(SwsUebernahme, ThreeYearsGoIntoTheEmptyClientAndSaldoDiffStaysEmptyUntilADifferenceIsPlanted)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TSwsExport e;
                  e.ordner = tmp.file(QStringLiteral("sws"));
                  e.jahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
                  e.k = konten();
                  ASSERT_FALSE(e.k.kuSammel.isEmpty());
                  ASSERT_FALSE(e.k.liSammel.isEmpty());
                  ASSERT_FALSE(e.k.ust.isEmpty());
                  ASSERT_FALSE(e.k.vst.isEmpty());
                  ASSERT_FALSE(e.k.gewinn.isEmpty());
                  e.anlegen();
                  e.schreibenAlle();
                  const int y = e.jahr;
                  // The bookkeeper picks the journal of the middle year; every year is taken over.
                  const QStringList protokoll = uebernehmen(main, e.jahresOrdner(y + 1) + QStringLiteral("/Journal.txt"));
                  const std::string log = protokoll.join(u'\n').toStdString();
                  ASSERT_FALSE(protokoll.isEmpty());
                  EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("Ohne Sicherung ausgeführt: SWS-Übernahme"))) << log;
                  EXPECT_EQ(protokoll.filter(QStringLiteral("Import: Mwstprozent stimmt nicht mit Mwstbetrag überein! ")).size(), 1) << log;
                  EXPECT_FALSE(BuchungsImport::ImportMwstToleranz()) << "the tolerance ends with the run";

                  // The fiscal years: the one before the first, the three of the export; the last is current.
                  for (int j = y - 1; j <= y + 2; ++j) {
                      std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(QDate(j, 6, 30)));
                      ASSERT_NE(bj, nullptr) << j << "\n" << log;
                      EXPECT_EQ(bj->LVon_Datum().ToDate(), QDate(j, 1, 1));
                      EXPECT_EQ(bj->LBis_Datum().ToDate(), QDate(j, 12, 31));
                  }
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), QDate(y + 2, 1, 1));
                  ASSERT_NE(firmenStamm, nullptr);
                  firmenStamm->GetPB()->Curr();
                  EXPECT_EQ(firmenStamm->LName_1().trimmed(), QStringLiteral("SWS Muster GmbH"));
                  EXPECT_EQ(firmenStamm->LOrt().trimmed(), QStringLiteral("Graz"));

                  // The first year's defaults of new customers and vendors: the records of code 1.
                  {
                      auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
                      ASSERT_NE(v, nullptr);
                      EXPECT_TRUE(v->LLieferantPreisliste());
                      // The first start makes no price list: the protocol names what is missing.
                      TBasePreisliste p;
                      if (LiesID(p, v->LKundePreisliste_ID()))
                          EXPECT_EQ(p.fCode, 1);
                      else
                          EXPECT_EQ(protokoll.filter(QStringLiteral("Vorbildeinstellungen: es fehlen Preisliste 1")).size(), 1) << log;
                      TZahlungsbedingung z;
                      ASSERT_TRUE(LiesID(z, v->LKundeZahlungsbed_ID())) << log;
                      EXPECT_EQ(z.fCode, 1);
                      EXPECT_TRUE(z.fFuer_Kunde);
                      ASSERT_TRUE(LiesID(z, v->LLieferantZahlungsbed_ID())) << log;
                      EXPECT_EQ(z.fCode, 1);
                      EXPECT_FALSE(z.fFuer_Kunde);
                  }

                  // Master data: the customer with its terms and VAT number, the vendor.
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << log;
                  ASSERT_NE(k.LAdresse(), nullptr);
                  EXPECT_EQ(k.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Alpha Handel GmbH"));
                  TZahlungsbedingung zb;
                  ASSERT_TRUE(LiesID(zb, k.fZahlungsbed_ID)) << log;
                  EXPECT_EQ(zb.fNettotage, 30);
                  EXPECT_EQ(zb.fSkontotage_1, 10);
                  EXPECT_EQ(Currency(zb.fSkontoprozent_1), Currency(2));
                  TLieferant l;
                  l.GetPB()->SetStatusFilter({4, 9});
                  l.SetKeyKtonr(QStringLiteral("33001"));
                  l.GetPB()->Curr();
                  ASSERT_EQ(l.GetPB()->status(), 0) << log;
                  // Both partners name the same new salutation: made once, in the client's
                  // language, and set on both addresses.
                  {
                      int mitText = 0;
                      int32_t id = 0;
                      TAnrede an;
                      an.GetPB()->SetStatusFilter({4, 9});
                      for (an.GetPB()->First(); an.GetPB()->status() == 0; an.GetPB()->Next())
                          if (an.LAnrede().trimmed() == QLatin1String("Herr Magister")) {
                              ++mitText;
                              id = an.fID;
                              ASSERT_NE(firmenStamm->LSprache(), nullptr);
                              EXPECT_EQ(an.fSprache_ID, firmenStamm->LSprache()->fID);
                          }
                      EXPECT_EQ(mitText, 1) << log;
                      EXPECT_NE(id, 0);
                      EXPECT_EQ(k.LAdresse()->fAnrede_ID, id);
                      ASSERT_NE(l.LAdresse(), nullptr);
                      EXPECT_EQ(l.LAdresse()->fAnrede_ID, id);
                  }
                  // Document types from the symbols, with the texts of "BUSYMBOL.txt".
                  TBelegart ba;
                  ba.GetPB()->SetStatusFilter({4, 9});
                  ba.SetKeyMatchcode(QStringLiteral("AR1"));
                  ba.GetPB()->Curr();
                  ASSERT_EQ(ba.GetPB()->status(), 0) << log;
                  EXPECT_EQ(ba.LBeschreibung().trimmed(), QStringLiteral("Ausgangsrechnungen"));
                  TBelegart automatisch;
                  automatisch.GetPB()->SetStatusFilter({4, 9});
                  automatisch.SetKeyCode(77);
                  automatisch.GetPB()->Curr();
                  ASSERT_EQ(automatisch.GetPB()->status(), 0) << log;
                  EXPECT_EQ(automatisch.LBezeichnung().trimmed(), QStringLiteral("AUT"));

                  // The tax set-up of "Steuer.txt": one VAT area per used index (1020, 1010), area 1
                  // again for 20 %, the client's own areas gone; the rates of the nation.
                  const auto bereich = [](int code) {
                      TBaseMwstBereich b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      b.SetKeyCode(code);
                      b.GetPB()->Curr();
                      return b.GetPB()->status() == 0 ? int32_t(b.fID) : 0;
                  };
                  for (int code : {1, 1020, 1010})
                      EXPECT_NE(bereich(code), 0) << code << "\n" << log;
                  EXPECT_EQ(bereich(101), 0);
                  EXPECT_EQ(bereich(1013), 0) << "an index naming no account leaves no area";
                  for (const auto& [code, satz] : {std::pair{1, 20}, std::pair{2, 10}, std::pair{9, 0}}) {
                      TBaseMwstProzent p;
                      p.GetPB()->SetStatusFilter({4, 9});
                      p.SetKeyNation(QStringLiteral("A"), code);
                      p.GetPB()->Curr();
                      ASSERT_EQ(p.GetPB()->status(), 0) << code;
                      EXPECT_EQ(Currency(p.fProzentsatz), Currency(satz)) << code;
                  }
                  {
                      TBaseMwstSammelkonto m;
                      m.GetPB()->SetStatusFilter({4, 9});
                      m.SetKeyMwst_Nation(QStringLiteral("A"), 1020, maUmsatzsteuer, suUmsatzsteuer);
                      m.GetPB()->Curr();
                      ASSERT_EQ(m.GetPB()->status(), 0) << log;
                      TSachkonto s;
                      ASSERT_TRUE(LiesID(s, m.fSachkonto_ID));
                      EXPECT_EQ(s.LKtonr().trimmed(), e.k.ust);
                  }
                  // The revenue of the sales carries the VAT area of its tax index.
                  {
                      TKonto erl;
                      erl.GetPB()->SetStatusFilter({4, 9});
                      erl.SetKeyKtonr(QStringLiteral("4000"));
                      erl.GetPB()->Curr();
                      ASSERT_EQ(erl.GetPB()->status(), 0);
                      TBaseKontoBewegung kb;
                      kb.GetPB()->SetStatusFilter({4, 9});
                      kb.SetKeyKonto(erl.fID, TDateTime(), QString(), 0, 0);
                      int n = 0;
                      for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == erl.fID; kb.GetPB()->Next(), ++n)
                          EXPECT_EQ(kb.fMwst_Bereich_ID, bereich(1020));
                      EXPECT_EQ(n, 5) << "R1, R2, R3, R4, R5";
                  }

                  // The structures of the last year's grouping: each account below its sub-group,
                  // which hangs below its main group, upper group and account kind.
                  std::map<int32_t, TGliederschluessel*> knoten;
                  std::vector<std::unique_ptr<TGliederschluessel>> alle;
                  {
                      TGliederschluessel g;
                      g.GetPB()->SetStatusFilter({4, 9});
                      for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
                          auto kopie = std::make_unique<TGliederschluessel>();
                          kopie->Assign(&g);
                          knoten[g.fID] = kopie.get();
                          alle.push_back(std::move(kopie));
                      }
                  }
                  const auto pfad = [&](const QString& ktonr) {
                      QStringList r;
                      TSachkontoGliederung z;
                      z.GetPB()->SetStatusFilter({4, 9});
                      for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
                          if (z.LSachkonto_Ktonr().trimmed() != ktonr || !knoten.count(z.fGliederschl_ID))
                              continue;
                          for (TGliederschluessel* n = knoten[z.fGliederschl_ID]; n; n = knoten.count(n->fVorgaenger) ? knoten[n->fVorgaenger] : nullptr)
                              r.prepend(QStringLiteral("%1:%2").arg(n->fGliederungstiefe).arg(n->LBezeichnung().trimmed()));
                      }
                      return r.join(QStringLiteral(" / "));
                  };
                  EXPECT_EQ(pfad(QStringLiteral("2800")),
                            QStringLiteral("10:Bilanz aus SWS / 9:Aktiv / 8:Umlaufvermögen / 7:Guthaben bei Banken / 6:Bankguthaben")) << log;
                  EXPECT_EQ(pfad(e.k.liSammel),
                            QStringLiteral("10:Bilanz aus SWS / 9:Passiv / 8:Fremdkapital / 7:Verbindlichkeiten / 6:Verbindlichkeiten aus L+L"));
                  EXPECT_EQ(pfad(QStringLiteral("4000")),
                            QStringLiteral("10:GuV aus SWS / 9:Erträge / 8:Betriebliche Erträge / 7:Umsatzerlöse / 6:Erlöse 20 %"));
                  EXPECT_EQ(pfad(QStringLiteral("5000")),
                            QStringLiteral("10:GuV aus SWS / 9:Aufwände / 8:Betriebliche Aufwendungen / 7:Materialaufwand / 6:Wareneinkauf"));

                  // The balances of the last year as SWS states them.
                  for (const auto& [konto, v] : e.salden[y + 2])
                      EXPECT_EQ(saldo(konto.toLatin1().constData()), v.ende()) << konto.toStdString() << "\n" << log;
                  EXPECT_EQ(e.salden[y + 2][QStringLiteral("20001")].ende(), Currency(252)) << "R4 and R5 are what the customer owes";

                  // The payment of year Y+1 was split over R2 and R3: both are paid; R5 stays open
                  // with the terms of "OP.txt".
                  TKonto kunde;
                  kunde.GetPB()->SetStatusFilter({4, 9});
                  kunde.SetKeyKtonr(QStringLiteral("20001"));
                  kunde.GetPB()->Curr();
                  ASSERT_EQ(kunde.GetPB()->status(), 0);
                  std::map<QString, bool> bezahlt;
                  TBaseOPHeader op;
                  op.GetPB()->SetStatusFilter({4, 9});
                  op.SetKeyOP_Konto_nach_Datum(kunde.fID, QString(), 0, TDateTime(), QString());
                  for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKonto_ID == kunde.fID; op.GetPB()->Next()) {
                      bezahlt[op.LOP_Nummer().trimmed()] = op.fBezahlt;
                      if (op.LOP_Nummer().trimmed() == QLatin1String("R5")) {
                          EXPECT_EQ(op.fMahnstufe, 1);
                          EXPECT_EQ(op.fNettotage, 30);
                          EXPECT_EQ(op.fSkontotage_1, 10);
                          EXPECT_EQ(Currency(op.fSkontoprozent_1), Currency(2));
                          EXPECT_EQ(op.fSkontotage_2, 20);
                          EXPECT_EQ(Currency(op.fSkontoprozent_2), Currency(3));
                      }
                  }
                  EXPECT_TRUE(bezahlt[QStringLiteral("R1")]) << log;
                  EXPECT_TRUE(bezahlt[QStringLiteral("R2")]) << log;
                  EXPECT_TRUE(bezahlt[QStringLiteral("R3")]) << log;
                  ASSERT_EQ(bezahlt.count(QStringLiteral("R4")), 1u) << log;
                  EXPECT_FALSE(bezahlt[QStringLiteral("R4")]);
                  ASSERT_EQ(bezahlt.count(QStringLiteral("R5")), 1u) << log;
                  EXPECT_FALSE(bezahlt[QStringLiteral("R5")]);

                  // Every year's comparison holds only its header; the vendor's partial payment is
                  // what the first year's archive log leaves open: nothing, its archive is empty.
                  for (int j = y; j <= y + 2; ++j) {
                      const QStringList diff = textZeilenLesen(e.jahresOrdner(j) + QStringLiteral("/SaldoDiff.txt"));
                      ASSERT_FALSE(diff.isEmpty()) << j;
                      EXPECT_EQ(diff[0], QStringLiteral("KTONR\tSWS-EB\tQxr-EB\tEB-DIFF\tSWS-Saldo\tQxr-Saldo\t\tSaldo-DIFF"));
                      EXPECT_EQ(diff.size(), 1) << j << "\n" << diff.join(u'\n').toStdString() << "\n" << log;
                      EXPECT_TRUE(textZeilenLesen(e.jahresOrdner(j) + QStringLiteral("/Journal.txt.log")).isEmpty()) << j;
                  }
                  EXPECT_FALSE(QFileInfo::exists(e.ordner + QStringLiteral("/Alt1/SaldoDiff.txt")));

                  // "Sachkonten prüfen" of the converter's configuration compares the names over
                  // every sub-folder of the export: the bank is named otherwise in "Alt1".
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportD*>(f);
                      d->cxSchnittstelle->setCurrentIndex(d->cxSchnittstelle->findText(Sws::FriendlyName));
                      d->edFile[0]->setText(e.jahresOrdner(y) + QStringLiteral("/Journal.txt"));
                      ASSERT_TRUE(d->nbConfig->isVisible() || !d->nbConfig->isHidden());
                      ui.services.ExpectModalFirst(QStringLiteral("fmVtlImportConverterConfigSWS"), [&](TFormBase* c) {
                          EXPECT_EQ(c->windowTitle(), QStringLiteral("SWS Import"));
                          auto* knopf = c->findChild<QPushButton*>(QStringLiteral("nbSachkontoComp"));
                          ASSERT_NE(knopf, nullptr);
                          EXPECT_EQ(knopf->text(), QStringLiteral("Sachkonten prüfen"));
                          knopf->click();
                          c->SetModalResult(mrCancel);
                      });
                      d->nbConfig->click();
                      d->nbCancel->click();
                  });
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(textZeilenLesen(e.ordner + QStringLiteral("/SachComp.txt")),
                            QStringList({QString::number(y) + QStringLiteral(" 2800\tBank\t\tBANK\t2\t0\t0\t\t1\t2\t4\t1"),
                                         QStringLiteral("Alt1 2800\tAlte Bank\t\tBANK\t2\t0\t0\t\t1\t2\t4\t1"), QString()}));

                  // A second takeover into the client that has bookings now is refused before it
                  // changes anything.
                  const Currency bank = saldo("2800");
                  dialogAusfuellen(e.jahresOrdner(y) + QStringLiteral("/Journal.txt"));
                  ui.services.ExpectMessage(QStringLiteral("Mandanten ohne Buchungen"), mrOk);
                  ausfuehren(main);
                  EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), QDate(y + 2, 1, 1));
                  EXPECT_EQ(saldo("2800"), bank);
              }),
              0);
}

TEST_F(SwsUebernahme, AnUnknownNationStopsBeforeAnyImportAndAPlantedDifferenceIsNamedInSaldoDiff)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TSwsExport e = exportAnlegen();
                  const int y = e.jahr;
                  // The customer's nation is none the client knows.
                  const QStringList debitoren = e.debitoren;
                  e.debitoren[1].replace(QStringLiteral("\tA\t1010"), QStringLiteral("\tXY\t1010"));
                  e.schreibenAlle();
                  // Backed up first, so the stopped run is undone from that backup.
                  const auto vorher = EngineTabellen(DBSichernOrdner(dbMandant->fLocation));
                  QStringList protokoll = scheiternMitRuecknahme(main, e.jahresOrdner(y) + QStringLiteral("/Journal.txt"),
                                                                 QStringLiteral("Fehlende Nationen:\nXY"));
                  EXPECT_TRUE(protokoll.filter(QStringLiteral("importiert")).isEmpty()) << protokoll.join(u'\n').toStdString();
                  ASSERT_FALSE(protokoll.isEmpty());
                  EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("Gesichert vor SWS-Übernahme: "))) << protokoll.join(u'\n').toStdString();
                  const QString archiv = RuecknahmeArchiv(protokoll);
                  EXPECT_TRUE(archiv.startsWith(SicherungVorLaufOrdner())) << archiv.toStdString();
                  EXPECT_TRUE(QFileInfo(archiv).isFile()) << archiv.toStdString();
                  ASSERT_NE(dbMandant, nullptr) << "the client is open again";
                  TabellenWieVorher(vorher, EngineTabellen(DBSichernOrdner(dbMandant->fLocation)));
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  EXPECT_NE(k.GetPB()->status(), 0) << "no importer ran";

                  // Mended and run again, with 5.00 more debits of the customer in the last year's
                  // balance list than its journal holds.
                  e.debitoren = debitoren;
                  e.schreibenAlle(QStringLiteral("20001"), Currency(5));
                  protokoll = uebernehmen(main, e.jahresOrdner(y + 2) + QStringLiteral("/Journal.txt"));
                  EXPECT_EQ(textZeilenLesen(e.jahresOrdner(y + 2) + QStringLiteral("/SaldoDiff.txt")),
                            QStringList({QStringLiteral("KTONR\tSWS-EB\tQxr-EB\tEB-DIFF\tSWS-Saldo\tQxr-Saldo\t\tSaldo-DIFF"),
                                         QStringLiteral("20001\t12\t12\t0\t257\t252\t-5")}))
                      << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(textZeilenLesen(e.jahresOrdner(y + 1) + QStringLiteral("/SaldoDiff.txt")).size(), 1);
              }),
              0);
}

// A run that fails in the last year, after the journals of every year went in (an open item on an
// account the export never created), is undone from the backup taken before it: the client's
// files hold, table by table, the records they held before the run, and it is open again.
TEST_F(SwsUebernahme, AFailureAfterTheJournalsWentInIsUndoneFromTheBackupTakenBefore)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const TSwsExport e = exportMitSpaetemFehler();
                  const int y = e.jahr;
                  const QDate jahrVorher = AktBuchungsJahr->LVon_Datum().ToDate();
                  const auto vorher = EngineTabellen(DBSichernOrdner(dbMandant->fLocation));
                  ASSERT_FALSE(vorher.isEmpty());

                  const QStringList protokoll = scheiternMitRuecknahme(main, e.jahresOrdner(y) + QStringLiteral("/Journal.txt"),
                                                                       QStringLiteral("OP.txt: das Konto 29999 fehlt im Mandanten."));
                  const std::string log = protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(protokoll.filter(QStringLiteral("SWS-Jahr ")).size(), 3) << log;
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("importiert")).isEmpty()) << "the journals went in before the failure\n" << log;
                  const QString archiv = RuecknahmeArchiv(protokoll);
                  EXPECT_TRUE(QFileInfo(archiv).isFile()) << "the backup stays" << archiv.toStdString();

                  ASSERT_NE(dbMandant, nullptr) << "the client is open again";
                  TabellenWieVorher(vorher, EngineTabellen(DBSichernOrdner(dbMandant->fLocation)));
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), jahrVorher);
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  EXPECT_NE(k.GetPB()->status(), 0) << "the customer the run imported is gone";
              }),
              0);
}

// When the restore after a failed run fails as well (here its folder swap, before the old folder
// is set aside), the user is told so and the backup stays named; the client is open again.
TEST_F(SwsUebernahme, ARestoreThatFailsAfterAFailedRunIsReportedWithTheBackupNamed)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const TSwsExport e = exportMitSpaetemFehler();
                  const int y = e.jahr;
                  DBRuecksichernSchritt() = [](const QString& s) {
                      if (s == QStringLiteral("vollständig"))
                          throw Exception(QStringLiteral("Testfehler beim Tausch"));
                  };
                  const auto zurueck = qScopeGuard([] { DBRuecksichernSchritt() = nullptr; });
                  dialogAusfuellen(e.jahresOrdner(y) + QStringLiteral("/Journal.txt"));
                  ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrYes);
                  ui.services.ExpectMessage(QStringLiteral("OP.txt: das Konto 29999 fehlt im Mandanten."), mrOk);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { f->SetModalResult(mrOk); });
                  ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
                      EXPECT_TRUE(QTest::qWaitFor([f] { return f->ModalResult() != mrNone; }, 60000)) << "the restore did not close by itself";
                  });
                  ui.services.ExpectMessage(QStringLiteral("Testfehler beim Tausch"), mrOk);
                  ui.services.ExpectMessage(QStringLiteral("Die Rücksicherung des Mandanten ist ebenfalls fehlgeschlagen"), mrOk);
                  const QStringList protokoll = ausfuehren(main);
                  const QString archiv = RuecknahmeArchiv(protokoll);
                  EXPECT_TRUE(QFileInfo(archiv).isFile()) << archiv.toStdString();
                  const QString log = ui.services.Log().join(u'\n');
                  EXPECT_TRUE(log.contains(QStringLiteral("stellen Sie ihn aus der Sicherung %1 wieder her").arg(archiv))) << log.toStdString();
                  ASSERT_NE(dbMandant, nullptr) << "the client is open again";
              }),
              0);
}

// A journal line that is no amount, after the good lines of the middle year, stops the run half
// way: the first year's master data and bookings went in already. The run is undone from the
// backup: every file and table of the client as before, and a good export then still books.
TEST_F(SwsUebernahme, ABadJournalLineHalfWayUndoesTheYearsAlreadyBookedAndAGoodRunStillBooks)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TSwsExport e = exportAnlegen();
                  const int y = e.jahr;
                  // A P&L account the client does not have yet, with an expense in the first year.
                  e.sachkonten << QStringLiteral("5917\tFremdleistungen\t\tFREMD\t5\t0\t0\t\t4\t5\t2\t5");
                  e.buchungen[y].push_back({5, "H", QStringLiteral("2800"), QStringLiteral("5917"), "H", "-30.00", "0", 0, "0", "BA", "K9", 15, "Fremdleistung"});
                  e.buchungen[y].push_back({5, "G", QStringLiteral("5917"), QStringLiteral("2800"), "S", "30.00", "0", 0, "0", "BA", "K9", 15, "Fremdleistung"});
                  e.salden.clear();
                  e.saldenRechnen();
                  const std::vector<TSwsZeile> gut = e.buchungen[y + 1];
                  e.buchungen[y + 1].push_back(
                      {15, "H", QStringLiteral("20001"), QStringLiteral("4000"), "S", "12.00", "2.00", 2, "20.00", "AR01", "R9", 28, "Verkauf 9"});
                  e.buchungen[y + 1].push_back(
                      {15, "G", QStringLiteral("4000"), QStringLiteral("20001"), "H", "-10,5x", "-2.00", 2, "20.00", "AR01", "R9", 28, "Ware 9"});
                  e.buchungen[y + 1].push_back(
                      {15, "S", e.k.ust, QStringLiteral("20001"), "H", "-2.00", "0", 2, "20.00", "AR01", "R9", 28, "USt"});
                  e.schreibenAlle();
                  const QDate jahrVorher = AktBuchungsJahr->LVon_Datum().ToDate();
                  const auto vorher = EngineTabellen(DBSichernOrdner(dbMandant->fLocation));
                  ASSERT_FALSE(vorher.isEmpty());

                  const QStringList protokoll = scheiternMitRuecknahme(main, e.jahresOrdner(y) + QStringLiteral("/Journal.txt"),
                                                                       QStringLiteral("\"-10,5x\" ist kein gültiger Betrag (Feld BUBetragLAND)"));
                  const std::string log = protokoll.join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Log().join(u'\n').contains(
                      QRegularExpression(QStringLiteral("Die SWS-Übernahme ist fehlgeschlagen:\\s+\"-10,5x\" ist kein gültiger Betrag"))))
                      << "the user is told what failed\n" << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(protokoll.filter(QStringLiteral("SWS-Jahr ")).size(), 2) << log;
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("importiert")).isEmpty()) << "the first year went in before the failure\n" << log;
                  EXPECT_TRUE(QFileInfo(RuecknahmeArchiv(protokoll)).isFile()) << log;

                  ASSERT_NE(dbMandant, nullptr) << "the client is open again";
                  TabellenWieVorher(vorher, EngineTabellen(DBSichernOrdner(dbMandant->fLocation)));
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), jahrVorher);
                  EXPECT_EQ(TBuchungsjahr::CreateByDate(TDateTime::FromDate(QDate(y + 1, 6, 30))), nullptr) << "the second year the run made is gone";

                  // Mended, the same export goes in and books every year; the last year's
                  // balances are those computed from the export's lines.
                  e.buchungen[y + 1] = gut;
                  e.schreibenAlle();
                  const QStringList zweiter = uebernehmen(main, e.jahresOrdner(y) + QStringLiteral("/Journal.txt"));
                  EXPECT_EQ(zweiter.filter(QStringLiteral("SWS-Jahr ")).size(), 3) << zweiter.join(u'\n').toStdString();
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), QDate(y + 2, 1, 1));
                  for (const auto& [konto, v] : e.salden[y + 2])
                      EXPECT_EQ(saldo(konto.toLatin1().constData()), v.ende()) << konto.toStdString();
                  // The new account closes into the result like every P&L account: no opening
                  // balance in a later year.
                  for (int j = y; j <= y + 2; ++j)
                      EXPECT_EQ(textZeilenLesen(e.jahresOrdner(j) + QStringLiteral("/SaldoDiff.txt")),
                                QStringList({QStringLiteral("KTONR\tSWS-EB\tQxr-EB\tEB-DIFF\tSWS-Saldo\tQxr-Saldo\t\tSaldo-DIFF")}))
                          << j;
                  TSachkonto fremd;
                  fremd.GetPB()->SetStatusFilter({4, 9});
                  fremd.SetKeyKontonummer(QStringLiteral("5917"));
                  fremd.GetPB()->Curr();
                  ASSERT_EQ(fremd.GetPB()->status(), 0);
                  EXPECT_EQ(fremd.LArt_Nr(), saAufwand);
              }),
              0);
}
