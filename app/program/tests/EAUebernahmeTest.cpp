// "Intern > Diverse > in EinAus Mandant umwandeln" on a client whose month was typed: the
// double-entry client becomes a cash-basis client (memo accounts under their final numbers, the
// tax offices' intermediate accounts, the areas' memo accounts, the company in cash-basis mode)
// while its balances stay; a step that fails late leaves every record as it was before the run.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/initext/FImport.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "app/structures/EAGliederungEx.h"
#include "app/takeover/EAUebernahme.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "app/takeover/FEAUebernahme.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "app/printing/ListenDruckLauf.h"
#include "report/ReportFormFile.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/shell/FibuParams.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <map>
#include <set>
#include <tuple>

using namespace erstermonat;

namespace eatest {

// Every stored row of a table, byte for byte, in key order.
template <class R>
void zeilen(QStringList& out, const char* tabelle)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        out << QString::fromLatin1(tabelle) + u':'
                   + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(r.GetDataPtr()), r.GetSize()).toHex());
}

// The records a takeover touches, and the balances and movements it must leave alone.
QStringList schnappschuss()
{
    QStringList s;
    zeilen<TBaseSachkonto>(s, "Sachkonto");
    zeilen<TBaseKonto>(s, "Konto");
    zeilen<TBaseBereich>(s, "Bereich");
    zeilen<TBaseBereichSkontoeinst>(s, "Skontoeinst");
    zeilen<TBaseBelegart>(s, "Belegart");
    zeilen<TBaseFirma>(s, "Firma");
    zeilen<TBaseHausfinanzamt>(s, "Hausfinanzamt");
    zeilen<TBaseHausfinanzamtBJ>(s, "HausfinanzamtBJ");
    zeilen<TBaseMengeneinheit>(s, "Mengeneinheit");
    zeilen<TBaseMwstProzent>(s, "MwstProzent");
    zeilen<TBaseMahnart>(s, "Mahnart");
    zeilen<TBaseBuchungsjahr>(s, "Buchungsjahr");
    zeilen<TBaseSaldoMonat>(s, "SaldoMonat");
    zeilen<TBaseSaldoJahr>(s, "SaldoJahr");
    zeilen<TBaseKontoBewegung>(s, "KontoBewegung");
    return s;
}

// The client's records are those of the snapshot taken before; names the first row that differs.
void wieVorher(const QStringList& vorher)
{
    const QStringList nachher = schnappschuss();
    EXPECT_EQ(nachher.size(), vorher.size());
    for (qsizetype i = 0; i < std::min(nachher.size(), vorher.size()); ++i)
        if (nachher[i] != vorher[i]) {
            ADD_FAILURE() << "first changed row: " << vorher[i].left(40).toStdString() << " -> " << nachher[i].left(40).toStdString();
            break;
        }
}

// Debit minus credit of every account's month balances, by account number (the trial balance).
std::map<QString, Currency> saldenliste()
{
    std::map<int32_t, QString> nummern;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            nummern[int32_t(k.fID)] = k.LKtonr().trimmed();
    }
    std::map<QString, Currency> s;
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fFremdwaehrung_ID == 0)
            s[nummern[int32_t(m.fKonto_ID)]] += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
    for (auto it = s.begin(); it != s.end();)
        it = it->second == Currency() ? s.erase(it) : std::next(it);
    return s;
}

struct TSachkontoStand {
    int32_t id = 0;
    QString nummer, wie, name;
};

std::map<int32_t, TSachkontoStand> sachkonten()
{
    std::map<int32_t, TSachkontoStand> s;
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
        s[int32_t(sk.fID)] = {int32_t(sk.fID), sk.LKtonr().trimmed(), sk.LEAGliederungWieKtonr().trimmed(), sk.LBezeichnung().trimmed()};
    return s;
}

const TSachkontoStand* kontoNamens(const std::map<int32_t, TSachkontoStand>& alle, const QString& name)
{
    for (const auto& [id, s] : alle)
        if (s.name == name)
            return &s;
    return nullptr;
}

// The first of nr, nr+1, ... that no account of the client had before the run.
QString ersteFreieNummer(const std::map<int32_t, TSachkontoStand>& vorher, int nr)
{
    for (;; ++nr) {
        bool belegt = false;
        for (const auto& [id, s] : vorher)
            belegt = belegt || s.nummer == QString::number(nr);
        if (!belegt)
            return QString::number(nr);
    }
}

// One line of the folder's journal: voucher nr of kind "BA", debit and credit account.
QByteArray journalZeile(int nr, const QDate& datum, const QString& beleg, const QString& soll, const QString& haben,
                           const QString& betrag, const QString& text)
{
    TVtlBewImpLine l;
    l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
    l.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(nr));
    l.Setze(TVtlBewImpLine::Belegdatum, datum.toString(QStringLiteral("dd.MM.yyyy")));
    l.Setze(TVtlBewImpLine::Belegart, QStringLiteral("BA"));
    l.Setze(TVtlBewImpLine::Belegnummer, beleg);
    l.Setze(TVtlBewImpLine::Beleg_ID, QString::number(nr));
    l.Setze(TVtlBewImpLine::Soll_Konto, soll);
    l.Setze(TVtlBewImpLine::Haben_Konto, haben);
    l.Setze(TVtlBewImpLine::Brutto, betrag);
    l.Setze(TVtlBewImpLine::Buchungstext, text);
    return StrToAnsi(l.AsString()) + "\r\n";
}

class EAUebernahme : public ErsterMonat {
protected:
    // The menu entry; the backup question answered "Nein". A clean conversion shows no protocol;
    // with `fehler` the run must end with that failure in its protocol, which is shown and closed.
    void umwandeln(TfmMainFibu& main, const QString& fehler = QString())
    {
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
            gezeigt = true;
            auto* d = dynamic_cast<TfmEAUebernahme*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("EA-Übernahme"));
            ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrNo);
            if (!fehler.isEmpty()) {
                ui.services.ExpectMessage(fehler, mrOk);
                ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
            }
            // the conversion starts by itself once the dialog is shown
            QApplication::processEvents();
            EXPECT_TRUE(d->lbNeuanlage->isVisibleTo(d));
            EXPECT_NE(d->ModalResult(), mrNone);
            const QString protokoll = d->Ergebnis().Protokoll.join(u'\n');
            EXPECT_EQ(d->Ergebnis().Erfolgreich, fehler.isEmpty()) << protokoll.toStdString();
            EXPECT_EQ(d->Ergebnis().Sauber, fehler.isEmpty()) << protokoll.toStdString();
            if (!fehler.isEmpty()) {
                EXPECT_TRUE(protokoll.contains(fehler)) << protokoll.toStdString();
                EXPECT_TRUE(protokoll.contains(QStringLiteral("der Mandant ist unverändert"))) << protokoll.toStdString();
            }
        });
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Diverse"), QStringLiteral("in EinAus Mandant umwandeln")});
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }

    // The standard-data window the takeover shows once the backup is decided: the user's import
    // folder holds no chart of accounts here, so the window offers nothing and the user closes it.
    void ohneKontenrahmen()
    {
        ui.services.ExpectModal(QStringLiteral("fmImport"), [](TFormBase* f) {
            auto* d = dynamic_cast<TfmImport*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(QDir::fromNativeSeparators(d->edPfadName->text()), kontenrahmenOrdner());
            EXPECT_EQ(d->lxImportDateiListe->count(), 0);
            EXPECT_FALSE(d->nbImport->isEnabled());
            QTest::mouseClick(d->bbEnde, Qt::LeftButton);
        });
    }

    // Where the window looks for the chart with collective accounts: the user's import folder.
    static QString kontenrahmenOrdner()
    {
        const QString ordner = QDir::fromNativeSeparators(ProgImportOrdnerUSR);
        return (ordner.endsWith(u'/') ? ordner : ordner + u'/') + QStringLiteral("KTOPLAN/RLG-Sammel/");
    }

    // A file of the old program's folder (the standard import folder), written anew.
    static void dateiSchreiben(const QString& name, const QByteArray& inhalt)
    {
        const QString ordner = ProgImportOrdnerSTD.endsWith(u'/') ? ProgImportOrdnerSTD : ProgImportOrdnerSTD + u'/';
        QDir().mkpath(ordner);
        QFile f(ordner + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        ASSERT_EQ(f.write(inhalt), inhalt.size()) << name.toStdString();
    }

    // The old program's files in the standard import folder: the fiscal year and the next one,
    // a yearly budget of 100,00 on the revenue account, a cash withdrawal of 50,005 in the journal.
    void ordnerDesAltenProgramms(int jahr, int erstesJahr = 0)
    {
        if (erstesJahr == 0)
            erstesJahr = jahr;
        const auto schreiben = &EAUebernahme::dateiSchreiben;
        schreiben(QStringLiteral("Buchungsjahr.txt"), QStringLiteral("Nr\tJahr\r\n1\tBJ %1\r\n2\tBJ %2\r\n").arg(erstesJahr).arg(jahr + 1).toLatin1());
        // not taxable in every year, the tax office's web service on, the last numbers of the invoices
        schreiben(QStringLiteral("Optionen.txt"), QByteArrayLiteral("NS;TN;BK;PIN;WS;T;KS;FAK;ER;x\r\n1;;;;J;N;J;4711;815;x\r\n"));
        schreiben(QStringLiteral("Budget.txt"),
                  QStringLiteral("Jahr\tKonto\tKst\tBetrag\tx\tx\r\n%1\t4000\t\t100,00\tx\tx\r\n").arg(jahr).toLatin1());
        // no open invoice in the old program
        schreiben(QStringLiteral("Journal.txt.xml"), QByteArray());
        schreiben(QStringLiteral("Journal.txt"),
                  journalZeile(1, QDate(jahr, 1, 20), QStringLiteral("EA1"), QString::fromLatin1(m().kassa), QString::fromLatin1(m().bank),
                               QStringLiteral("50,005"), QStringLiteral("Bankabhebung")));
    }

    // Cost types kept as G/L accounts, and the revenue account "4000" keeping its costs by cost
    // centre, as the user sets them in the company and the account.
    static void kostenrechnungAuf4000()
    {
        RunInTransaction([] {
            TFirma f;
            f.GetPB()->SetStatusFilter({4, 9});
            f.GetPB()->First();
            ASSERT_EQ(f.GetPB()->status(), 0);
            f.fKoartIstSachkonto = true;
            f.GetPB()->Update();
        });
        RunInTransaction([] {
            TSachkonto sk;
            sk.GetPB()->SetStatusFilter({4, 9});
            sk.SetKeyKontonummer(QStringLiteral("4000"));
            sk.GetPB()->Curr();
            ASSERT_EQ(sk.GetPB()->status(), 0);
            ASSERT_EQ(sk.LArt_Nr(), saAufwand);
            sk.SKostenrechnung_Nr(kkKostenstellen);
            sk.GetPB()->Update();
        });
    }

    // "Extras > Import > EA Übernahme..." as a user runs it: OK to the backup question, the run
    // started with OK, its protocol closed; the run must succeed. Answers its result.
    TEAUebernahmeErgebnis ausDemMenue(TfmMainFibu& main)
    {
        TEAUebernahmeErgebnis erg;
        ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
            auto* d = dynamic_cast<TfmEAUebernahme*>(f);
            ASSERT_NE(d, nullptr);
            ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
            ohneKontenrahmen();
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
            QTest::mouseClick(d->nbOk, Qt::LeftButton);
            erg = d->Ergebnis();
            EXPECT_TRUE(erg.Erfolgreich) << erg.Protokoll.join(u'\n').toStdString();
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("EA Übernahme...")});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        return erg;
    }
};

TEST_P(EAUebernahme, TheDoubleEntryClientBecomesACashBasisClientAndKeepsItsBalances)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const auto vorher = sachkonten();
                  const auto saldenVorher = saldenliste();
                  ASSERT_FALSE(saldenVorher.empty());
                  ASSERT_NE(firmenStamm, nullptr);
                  ASSERT_FALSE(bool(firmenStamm->fEinAus_Modus));
                  // the collective accounts of the areas before the run
                  std::map<int32_t, QString> sammel;
                  {
                      TBaseBereich b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                          if (b.fSammelkonto_ID != 0)
                              sammel[int32_t(b.fSammelkonto_ID)] = vorher.at(int32_t(b.fSammelkonto_ID)).nummer;
                  }
                  ASSERT_FALSE(sammel.empty());

                  ASSERT_NO_FATAL_FAILURE(umwandeln(main));

                  // the company keeps cash-basis books, in memory as stored
                  TBaseFirma f;
                  f.GetPB()->SetStatusFilter({4, 9});
                  f.GetPB()->First();
                  ASSERT_EQ(f.GetPB()->status(), 0);
                  EXPECT_TRUE(bool(f.fEinAus_Modus));
                  EXPECT_TRUE(bool(f.fKoartIstSachkonto));
                  EXPECT_TRUE(bool(firmenStamm->fEinAus_Modus));

                  // the memo accounts under their final numbers (counted up where one was taken)
                  const auto nachher = sachkonten();
                  struct TErwartet {
                      const char* name;
                      int nummer;
                  };
                  std::map<QString, int32_t> evidenz;
                  for (const TErwartet& e : {TErwartet {"Evidenz UST", 3513}, TErwartet {"Evidenz VST", 2520}, TErwartet {"Evidenz AUFW", 2910},
                                             TErwartet {"Evidenz ERTR", 3910}, TErwartet {"Evidenz AKTV", 9994}, TErwartet {"Evidenz PASV", 9995}}) {
                      const TSachkontoStand* s = kontoNamens(nachher, QString::fromUtf8(e.name));
                      ASSERT_NE(s, nullptr) << e.name;
                      EXPECT_EQ(s->nummer, ersteFreieNummer(vorher, e.nummer)) << e.name;
                      EXPECT_TRUE(s->wie.isEmpty()) << e.name;
                      EXPECT_EQ(vorher.count(s->id), 0u) << e.name << " existed before";
                      evidenz[QString::fromUtf8(e.name)] = s->id;
                  }
                  // the collective accounts keep their numbers; the structure-like number is the old one
                  for (const auto& [id, nr] : sammel) {
                      EXPECT_EQ(nachher.at(id).nummer, nr);
                      EXPECT_EQ(nachher.at(id).wie, nr);
                  }
                  // the tax offices book through the intermediate accounts, with VAT on receipts
                  {
                      THausfinanzamt hf;
                      hf.GetPB()->SetStatusFilter({4, 9});
                      int n = 0;
                      for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next(), ++n) {
                          EXPECT_EQ(int32_t(hf.fUST_Zwischenkonto_ID), evidenz.at(QStringLiteral("Evidenz UST")));
                          EXPECT_EQ(int32_t(hf.fVST_Zwischenkonto_ID), evidenz.at(QStringLiteral("Evidenz VST")));
                      }
                      EXPECT_GT(n, 0);
                      TBaseHausfinanzamtBJ bj;
                      bj.GetPB()->SetStatusFilter({4, 9});
                      for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                          EXPECT_EQ(bj.LUST_Version_Nr(), uvVereinnahmt);
                  }
                  // every area carries the four memo accounts
                  {
                      TBaseBereich b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
                          EXPECT_EQ(int32_t(b.fErl_Evidenz_Kto_ID), evidenz.at(QStringLiteral("Evidenz ERTR")));
                          EXPECT_EQ(int32_t(b.fAufw_Evidenz_Kto_ID), evidenz.at(QStringLiteral("Evidenz AUFW")));
                          EXPECT_EQ(int32_t(b.fAktiv_Evidenz_Kto_ID), evidenz.at(QStringLiteral("Evidenz AKTV")));
                          EXPECT_EQ(int32_t(b.fPassi_Evidenz_Kto_ID), evidenz.at(QStringLiteral("Evidenz PASV")));
                      }
                  }
                  // document types: settling ones in simple mode, the others with VAT on payment
                  {
                      TBaseBelegart ba;
                      ba.GetPB()->SetStatusFilter({4, 9});
                      int n = 0;
                      for (ba.GetPB()->First(); ba.GetPB()->status() == 0; ba.GetPB()->Next(), ++n) {
                          if (ba.LOP_Bearbeitung_Nr() == opAusgleich) {
                              EXPECT_TRUE(bool(ba.fSimpleMode)) << ba.LBezeichnung().toStdString();
                          } else {
                              EXPECT_TRUE(bool(ba.fAkontoRechnung)) << ba.LBezeichnung().toStdString();
                              EXPECT_EQ(ba.LSteuerUndEA_Nr(), seaBeiZahlung) << ba.LBezeichnung().toStdString();
                          }
                      }
                      EXPECT_GT(n, 0);
                  }
                  // the standard quantity units
                  for (const auto& [code, kurz] : {std::pair {1, "Stk"}, std::pair {2, "Std"}, std::pair {3, "Lfm"}}) {
                      TBaseMengeneinheit me;
                      me.GetPB()->SetStatusFilter({4, 9});
                      me.SetKeyCode(code);
                      me.GetPB()->Curr();
                      ASSERT_EQ(me.GetPB()->status(), 0) << code;
                      if (vorher.empty())
                          EXPECT_EQ(me.LKurzbezeichnung().trimmed(), QString::fromLatin1(kurz));
                  }
                  // nothing booked moved
                  EXPECT_EQ(saldenliste(), saldenVorher);

                  // a second conversion finds the memo accounts and inserts none again
                  ASSERT_NO_FATAL_FAILURE(umwandeln(main));
                  EXPECT_EQ(sachkonten().size(), nachher.size());
                  EXPECT_EQ(saldenliste(), saldenVorher);
              }),
              0);
}

// A client whose cash-basis corrections stand one step behind runs that step right after the
// conversion, without a new open.
TEST_P(EAUebernahme, TheConvertedClientRunsTheCashBasisCorrectionsDueAtOnce)
{
    QList<int> gelaufen;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  BeginTransaction();
                  MandantDivEinstellung->SetKey();
                  MandantDivEinstellung->GetPB()->Get(5);
                  MandantDivEinstellung->SKorrekturCountEA(15);
                  MandantDivEinstellung->GetPB()->Update();
                  EndTransaction();
                  DMandantConvert2::NachSchritt() = [&gelaufen](int familie, int nr) {
                      if (familie == DMandantConvert2::fmEA)
                          gelaufen << nr;
                  };
                  const auto weg = qScopeGuard([] { DMandantConvert2::NachSchritt() = nullptr; });
                  ASSERT_NO_FATAL_FAILURE(umwandeln(main));
                  EXPECT_EQ(gelaufen, QList<int> {16});
                  EXPECT_EQ(DMandantConvert2::Zaehler().ea, 16);
              }),
              0);
}

TEST_P(EAUebernahme, AStepThatFailsLateLeavesTheClientExactlyAsItWas)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const QStringList vorher = schnappschuss();
                  ASSERT_FALSE(vorher.isEmpty());
                  QStringList schritte;
                  EAUebernahmeSchritt() = [&](const QString& s) {
                      schritte << s;
                      if (s == QStringLiteral("Kontonummern zurücksetzen"))
                          throw Exception(QStringLiteral("Testfehler beim Zurücksetzen"));
                  };
                  const auto zurueck = qScopeGuard([] { EAUebernahmeSchritt() = nullptr; });

                  ASSERT_NO_FATAL_FAILURE(umwandeln(main, QStringLiteral("Testfehler beim Zurücksetzen")));

                  // the steps before the failing one ran and wrote
                  EXPECT_TRUE(schritte.contains(QStringLiteral("Einnahmen-Ausgaben-Mandant einrichten"))) << schritte.join(u'|').toStdString();
                  EXPECT_EQ(schritte.last(), QStringLiteral("Kontonummern zurücksetzen"));
                  wieVorher(vorher);
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_FALSE(bool(firmenStamm->fEinAus_Modus)) << "the company in memory follows the record";
              }),
              0);
}

// "&Extras > &Import > EA Übernahme..." with the old program's files in the standard import
// folder: a further fiscal year, a yearly budget spread over the months (the last month takes the
// rest) and the journal through the booking-file import; the client ends as a cash-basis client.
TEST_P(EAUebernahme, TheFolderOfTheOldProgramBringsFiscalYearsBudgetsAndTheJournal)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  const auto salden = saldenliste();

                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
                      gezeigt = true;
                      auto* d = dynamic_cast<TfmEAUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      EXPECT_FALSE(d->lbNeuanlage->isVisibleTo(d));
                      // "Vereinnahmt" only with "Doppelte"
                      EXPECT_FALSE(d->cbVereinnahmt->isEnabled());
                      d->cbDoppelte->setChecked(true);
                      EXPECT_TRUE(d->cbVereinnahmt->isEnabled());
                      d->cbVereinnahmt->setChecked(true);
                      d->cbDoppelte->setChecked(false);
                      EXPECT_FALSE(d->cbVereinnahmt->isEnabled());
                      EXPECT_FALSE(d->cbVereinnahmt->isChecked());
                      ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
                      ohneKontenrahmen();
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                      QTest::mouseClick(d->nbOk, Qt::LeftButton);
                      const QString protokoll = d->Ergebnis().Protokoll.join(u'\n');
                      EXPECT_TRUE(d->Ergebnis().Erfolgreich) << protokoll.toStdString();
                      EXPECT_TRUE(protokoll.contains(QStringLiteral("Buchungen"))) << protokoll.toStdString();
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("EA Übernahme...")});
                  EXPECT_TRUE(gezeigt);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  // the following fiscal year came in
                  {
                      bool folgejahr = false;
                      TBaseBuchungsjahr bj;
                      bj.GetPB()->SetStatusFilter({4, 9});
                      for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                          folgejahr = folgejahr || bj.LBis_Datum().ToDate() == QDate(jahr + 1, 12, 31);
                      EXPECT_TRUE(folgejahr);
                  }
                  // automatic opening balances where the next year's equals what this year carries forward
                  {
                      int32_t dieses = 0, naechstes = 0;
                      TBaseBuchungsjahr bj;
                      bj.GetPB()->SetStatusFilter({4, 9});
                      for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
                          if (bj.LBis_Datum().ToDate() == QDate(jahr, 12, 31))
                              dieses = bj.fID;
                          if (bj.LBis_Datum().ToDate() == QDate(jahr + 1, 12, 31))
                              naechstes = bj.fID;
                      }
                      std::map<std::pair<int32_t, int32_t>, std::pair<Currency, Currency>> vortrag;
                      TBaseSaldoJahr sj;
                      sj.GetPB()->SetStatusFilter({4, 9});
                      for (sj.GetPB()->First(); sj.GetPB()->status() == 0; sj.GetPB()->Next())
                          if (int32_t(sj.fBuchungsjahr_ID) == dieses)
                              vortrag[{int32_t(sj.fKonto_ID), int32_t(sj.fFremdwaehrung_ID)}] = {
                                  Currency(sj.fEB) + Currency(sj.fSoll_Umsatz) - Currency(sj.fHaben_Umsatz),
                                  Currency(sj.fEB_Euro) + Currency(sj.fSoll_Umsatz_Euro) - Currency(sj.fHaben_Umsatz_Euro)};
                      // two of the next year's opening balances entered by hand: one as carried
                      // forward, one that differs; only the first turns automatic again
                      // (the takeover made them manual and zero: the old program's journal carries them)
                      std::vector<int32_t> gleich, anders;
                      std::map<int32_t, std::pair<Currency, Currency>> vorgetragen;
                      for (sj.GetPB()->First(); sj.GetPB()->status() == 0; sj.GetPB()->Next()) {
                          if (int32_t(sj.fBuchungsjahr_ID) != naechstes)
                              continue;
                          const auto it = vortrag.find({int32_t(sj.fKonto_ID), int32_t(sj.fFremdwaehrung_ID)});
                          TKonto k;
                          k.GetPB()->SetStatusFilter({4, 9});
                          k.SetKeyKonto_ID(sj.fKonto_ID);
                          k.GetPB()->Curr();
                          if (it == vortrag.end() || k.GetPB()->status() != 0 || !k.LEBHaendisch_Erlaubt() || it->second.first == Currency())
                              continue;
                          vorgetragen[int32_t(sj.fID)] = it->second;
                          if (gleich.empty())
                              gleich.push_back(int32_t(sj.fID));
                          else if (anders.empty())
                              anders.push_back(int32_t(sj.fID));
                      }
                      ASSERT_EQ(gleich.size(), 1u) << "no opening balance of the next year to look at";
                      ASSERT_EQ(anders.size(), 1u);
                      const auto vonHand = [&](int32_t id, Currency dazu) {
                          RunInTransaction([&] {
                              TSaldoJahr s;
                              ASSERT_TRUE(LiesID(s, id));
                              s.fEB_Automatisch = false;
                              s.fEB = vorgetragen.at(id).first + dazu;
                              s.fEB_Euro = vorgetragen.at(id).second + dazu;
                              s.GetPB()->Update();
                          });
                      };
                      vonHand(gleich.front(), Currency());
                      vonHand(anders.front(), Currency::FromString(QStringLiteral("0.01")));
                      EXPECT_EQ(TEAUebernahme::EBAutomWennIdentisch(false), 1);
                      TSaldoJahr s;
                      ASSERT_TRUE(LiesID(s, gleich.front()));
                      EXPECT_TRUE(bool(s.fEB_Automatisch));
                      ASSERT_TRUE(LiesID(s, anders.front()));
                      EXPECT_FALSE(bool(s.fEB_Automatisch));
                  }
                  // the options: the home tax office uses the web service, not only for tests, and is not
                  // taxable in each fiscal year; the incoming invoices' last number
                  {
                      THausfinanzamt hf;
                      hf.GetPB()->SetStatusFilter({4, 9});
                      hf.SetKeyNationCode(QStringLiteral("A"));
                      hf.GetPB()->Curr();
                      ASSERT_EQ(hf.GetPB()->status(), 0);
                      EXPECT_TRUE(bool(hf.fFON_Webservice));
                      EXPECT_FALSE(bool(hf.fFON_NurTest));
                      int jahre = 0;
                      TBaseHausfinanzamtBJ bj;
                      bj.GetPB()->SetStatusFilter({4, 9});
                      for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                          if (bj.fHausfinanzamt_ID == hf.fID) {
                              ++jahre;
                              EXPECT_TRUE(bool(bj.fNichtSteuerbar));
                          }
                      EXPECT_EQ(jahre, 2) << "both fiscal years";
                      TBaseBelegart er;
                      er.GetPB()->SetStatusFilter({4, 9});
                      er.SetKeyMatchcode(QStringLiteral("ER"));
                      er.GetPB()->Curr();
                      ASSERT_EQ(er.GetPB()->status(), 0);
                      EXPECT_EQ(er.LLetzteBelegnummer().trimmed(), QStringLiteral("815"));
                  }
                  // the VAT percentages of the company's nation
                  {
                      std::map<int, Currency> saetze;
                      TBaseMwstProzent p;
                      p.GetPB()->SetStatusFilter({4, 9});
                      for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
                          if (p.fNation_ID == firmenStamm->fNation_ID)
                              saetze[p.fCode] = Currency(p.fProzentsatz);
                      for (const int satz : {8, 12, 16, 19}) {
                          ASSERT_EQ(saetze.count(satz), 1u) << satz;
                          EXPECT_EQ(saetze[satz], Currency(satz));
                      }
                  }
                  // 100,00 a year: -8,33 for eleven months, the rest -8,37 in December
                  {
                      TKonto* k = KontoWoPB(QStringLiteral("4000"));
                      ASSERT_NE(k, nullptr);
                      const int32_t erloes = k->fID;
                      std::map<int, Currency> budget;
                      TBaseSaldoMonat sm;
                      sm.GetPB()->SetStatusFilter({4, 9});
                      for (sm.GetPB()->First(); sm.GetPB()->status() == 0; sm.GetPB()->Next())
                          if (int32_t(sm.fKonto_ID) == erloes && sm.fJahr == jahr && sm.fFremdwaehrung_ID == 0)
                              budget[sm.fMonat] += Currency(sm.fBudget_1);
                      ASSERT_EQ(budget.size(), 12u);
                      Currency summe;
                      for (const auto& [monat, betrag] : budget) {
                          EXPECT_EQ(betrag, monat < 12 ? Currency::FromString(QStringLiteral("-8.33")) : Currency::FromString(QStringLiteral("-8.37")))
                              << monat;
                          summe += betrag;
                      }
                      EXPECT_EQ(summe, Currency(-100));
                  }
                  // the journal's voucher is posted at the cent the books hold (50,005 goes up)
                  auto nachher = saldenliste();
                  const Currency betrag = Currency::FromString(QStringLiteral("50.01"));
                  EXPECT_EQ(nachher[QString::fromLatin1(m().kassa)] - salden.at(QString::fromLatin1(m().kassa)), betrag);
                  EXPECT_EQ(nachher[QString::fromLatin1(m().bank)] - salden.at(QString::fromLatin1(m().bank)), -betrag);
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_TRUE(bool(firmenStamm->fEinAus_Modus));
              }),
              0);
}

namespace {

// The id of an area or dunning kind of that side and code; 0 when there is none.
template <class R>
int32_t seiteCode(bool kunde, int32_t code)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (bool(r.fFuer_Kunde) == kunde && r.fCode == code)
            return int32_t(r.fID);
    return 0;
}

// The counter VAT detail of each determination (home, EU, third country) of delivery kind "O/2"
// for nation "A"; empty when the client has no such delivery kind.
std::map<int32_t, int32_t> gegenDetailsO2()
{
    std::map<int32_t, int32_t> out;
    int32_t la = 0, ln = 0;
    TBaseLieferart l;
    l.GetPB()->SetStatusFilter({4, 9});
    for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
        if (l.LCode().trimmed() == QLatin1String("O") && l.fSubCode == 2)
            la = int32_t(l.fID);
    TBaseLieferartNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (la != 0 && n.fLieferart_ID == la && n.LNation_Code().trimmed() == QLatin1String("A"))
            ln = int32_t(n.fID);
    TBaseLieferartBestimmung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (ln != 0 && b.fLieferart_Nation_ID == ln && b.LBestimmung_Nr() != beSonderfall)
            out[int32_t(b.fID)] = int32_t(b.fGG_UVA_Detail_ID);
    return out;
}

} // namespace

// The takeover's steps on the template, the tax office's years, the cost types and the delivery
// kind "O/2", read back after a run through the menu; the services the program does not have
// yet and the files it cannot import are named in the protocol, not skipped.
TEST_P(EAUebernahme, TheTakeoverSetsTemplateTaxYearsCostTypesAndNamesWhatIsNotAvailable)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  const auto schreiben = &EAUebernahme::dateiSchreiben;
                  // the next year's tax data: deferral, foreign profit, trade, income kind, chamber levy
                  ASSERT_NO_FATAL_FAILURE(schreiben(
                      QStringLiteral("Buchungsjahr.txt"),
                      QStringLiteral("Nr\tJahr\tAO\tAG\tx\tBV\tBKZ\tEA\tED\tFO\tGB\tKP\tKS\tMB\tx\tUG\tUM\tVG\tWG\r\n"
                                     "1\tBJ %1\r\n"
                                     "2\tBJ %2\t1\t1.234,56\tx\t0\tBR77\teaGewerbebetrieb\t1\t0\t1\t1\t99,90\t0\tx\t10,00\t1\t5,5\t0\r\n")
                          .arg(jahr)
                          .arg(jahr + 1)
                          .toLatin1()));
                  // a cent difference no posting of the journal takes
                  const QByteArray cent = QStringLiteral("AR;15.01.%1;R77;2800;200077;15.01.%1;  R77;4000;120,0000;20,0000;20,0000").arg(jahr).toLatin1();
                  ASSERT_NO_FATAL_FAILURE(schreiben(QStringLiteral("Journal.txt.CENT"), "Belegart;Datum;Nr;Bank;Konto;OPDatum;OPNr;HK;Brutto;Mwst;Proz\r\n" + cent + "\r\n"));
                  // a customer file of the old program, whose import definition the client lacks
                  ASSERT_NO_FATAL_FAILURE(schreiben(QStringLiteral("Kunde.txt"), "Ktonr\tName\r\n200077\tKunde\r\n"));

                  // cost types kept as G/L accounts; the P&L accounts with cost accounting and their assignments
                  ASSERT_NO_FATAL_FAILURE(kostenrechnungAuf4000());
                  std::map<int32_t, QString> mitKore;
                  std::map<int32_t, int> zuordnungenVorher;
                  {
                      TBaseSachkonto sk;
                      sk.GetPB()->SetStatusFilter({4, 9});
                      for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
                          if (sk.LArt_Nr() == saAufwand && sk.LKostenrechnung_Nr() != kkOhne)
                              mitKore[int32_t(sk.fID)] = sk.LKtonr().trimmed();
                      TBaseSachkontoKst z;
                      z.GetPB()->SetStatusFilter({4, 9});
                      for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                          ++zuordnungenVorher[int32_t(z.fSachkonto_ID)];
                  }
                  ASSERT_FALSE(mitKore.empty()) << "no P&L account with cost accounting in the client";

                  // "O/2" carries the counter VAT detail while the journal goes in, and loses it at the end;
                  // the standard tables have no such delivery kind: it is entered as a user would
                  RunInTransaction([] {
                      TBaseLieferart la;
                      la.Init();
                      la.SCode(QStringLiteral("O"));
                      la.fSubCode = 2;
                      la.SBezeichnung(QStringLiteral("Sonstige Leistung Gegenbuchung"));
                      la.GetPB()->Insert();
                      TBaseNation a;
                      a.GetPB()->SetStatusFilter({4, 9});
                      a.SetKeyAlle_Nationen(QStringLiteral("A"));
                      a.GetPB()->Curr();
                      ASSERT_EQ(a.GetPB()->status(), 0);
                      TBaseLieferartNation ln;
                      ln.Init();
                      ln.fLieferart_ID = la.fID;
                      ln.fNation_ID = a.fID;
                      ln.SNation_Code(QStringLiteral("A"));
                      ln.SCode(QStringLiteral("O"));
                      ln.fSubCode = 2;
                      ln.GetPB()->Insert();
                      for (const TBestimmung b : {beInland, beEU, beDrittland}) {
                          TBaseLieferartBestimmung lb;
                          lb.Init();
                          lb.fLieferart_Nation_ID = ln.fID;
                          lb.SBestimmung_Nr(b);
                          lb.GetPB()->Insert();
                      }
                  });
                  const auto vorherO2 = gegenDetailsO2();
                  ASSERT_EQ(vorherO2.size(), 3u) << "delivery kind O/2 with its three determinations";
                  int32_t detail40 = 0;
                  {
                      TBaseUVADetail d;
                      d.GetPB()->SetStatusFilter({4, 9});
                      for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
                          if (d.LNation_Code().trimmed() == QLatin1String("A") && d.LMwst_Art_Nr() == maUmsatzsteuer && d.fCode == 40)
                              detail40 = int32_t(d.fID);
                  }
                  ASSERT_NE(detail40, 0);
                  std::map<int32_t, int32_t> waehrendO2;
                  EAUebernahmeSchritt() = [&](const QString& s) {
                      if (s == QStringLiteral("Buchungen"))
                          waehrendO2 = gegenDetailsO2();
                  };
                  const auto zurueck = qScopeGuard([] { EAUebernahmeSchritt() = nullptr; });

                  const TEAUebernahmeErgebnis erg = ausDemMenue(main);
                  EXPECT_FALSE(erg.Sauber);
                  const QString protokoll = erg.Protokoll.join(u'\n');

                  // what the program cannot do yet, and the files it could not take, by name
                  for (const char* zeile : {"0 Rechnungsformulare übernommen.",
                                            "Kunde.txt: die Importdefinition 3902 ist nicht vorhanden; nichts übernommen.",
                                            "Kostenstelle.txt fehlt; nichts übernommen."})
                      EXPECT_TRUE(protokoll.contains(QString::fromUtf8(zeile))) << zeile << "\n" << protokoll.toStdString();
                  // the client conversion's repairs the start installs run instead
                  for (const char* zeile : {"Das Aktualisieren der Standarddaten (Importdefinitionen)", "Das Leeren der Steuerdaten der Sachkonten ohne Steuerart",
                                            "Das Nachtragen der Lieferart der Lieferanten"})
                      EXPECT_FALSE(protokoll.contains(QString::fromUtf8(zeile))) << zeile << "\n" << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QString::fromLatin1(cent))) << "the cent difference nothing took";

                  // the template's defaults for new customers and vendors
                  {
                      auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
                      const int32_t kundenBereich = seiteCode<TBaseBereich>(true, 1);
                      ASSERT_NE(kundenBereich, 0);
                      EXPECT_EQ(v->LKundeBereich_ID(), kundenBereich);
                      EXPECT_EQ(v->LLieferantBereich_ID(), seiteCode<TBaseBereich>(false, 1));
                      EXPECT_EQ(v->LKundeZahlungseingang_ID(), seiteCode<TBaseMahnart>(true, 1));
                      EXPECT_EQ(v->LLieferantZahlungsausgang_ID(), seiteCode<TBaseMahnart>(false, 1));
                      EXPECT_EQ(v->LLieferantPreisliste(), 1);
                      ASSERT_NE(v->LAdresseNation(), nullptr);
                      EXPECT_EQ(v->LAdresseNation()->LCode().trimmed(), QStringLiteral("A"));
                  }
                  // the tax office's data of the next year as the file gives them
                  {
                      ASSERT_NE(firmenStamm, nullptr);
                      int32_t naechstes = 0;
                      TBaseBuchungsjahr bj;
                      bj.GetPB()->SetStatusFilter({4, 9});
                      for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                          if (bj.LBis_Datum().ToDate() == QDate(jahr + 1, 12, 31))
                              naechstes = int32_t(bj.fID);
                      ASSERT_NE(naechstes, 0);
                      int gefunden = 0;
                      TBaseHausfinanzamtBJ d;
                      d.GetPB()->SetStatusFilter({4, 9});
                      for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
                          if (d.fBuchungsjahr_ID != naechstes || d.fHausfinanzamt_ID != firmenStamm->fHausfinanzamt_ID)
                              continue;
                          ++gefunden;
                          EXPECT_TRUE(bool(d.fAufschuboption));
                          EXPECT_EQ(Currency(d.fAuslandsgewinn), Currency::FromString(QStringLiteral("1234.56")));
                          EXPECT_FALSE(bool(d.fBetriebVeraeussert));
                          EXPECT_EQ(d.LBranchenkennzahl().trimmed(), QStringLiteral("BR77"));
                          EXPECT_EQ(d.LEinkommensart_Nr(), eaGewerbebetrieb);
                          EXPECT_TRUE(bool(d.fEntlastungDoppelBest));
                          EXPECT_FALSE(bool(d.fFortfuehrungsoption));
                          EXPECT_TRUE(bool(d.fGebaeudebeguenstig));
                          EXPECT_TRUE(bool(d.fKammerumlagepflicht));
                          EXPECT_EQ(Currency(d.fKammerumlageSumme), Currency::FromString(QStringLiteral("99.90")));
                          EXPECT_FALSE(bool(d.fMischbetrieb));
                          EXPECT_EQ(Currency(d.fUebergangsgewinn), Currency(10));
                          EXPECT_TRUE(bool(d.fUmgruendung));
                          EXPECT_EQ(Currency(d.fVeraesserungsgewinn), Currency::FromString(QStringLiteral("5.50")));
                          EXPECT_FALSE(bool(d.fWechselGewErmittlung));
                      }
                      EXPECT_EQ(gefunden, 1);
                  }
                  // every P&L account with cost accounting: its own cost type on every assignment,
                  // one of 100 % where it had none, and the placeholder cost centre taken off again
                  {
                      int32_t platzhalter = 0;
                      TBaseKostenstelle k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                          if (k.LCode().trimmed() == QLatin1String("X999")) {
                              platzhalter = int32_t(k.fID);
                              EXPECT_EQ(k.LBezeichnung().trimmed(), QStringLiteral("Fehlende Kostenstelle"));
                          }
                      ASSERT_NE(platzhalter, 0);
                      std::map<QString, int32_t> kostenarten;
                      TBaseKostenart ka;
                      ka.GetPB()->SetStatusFilter({4, 9});
                      for (ka.GetPB()->First(); ka.GetPB()->status() == 0; ka.GetPB()->Next())
                          kostenarten[ka.LCode().trimmed()] = int32_t(ka.fID);
                      std::map<int32_t, std::vector<std::pair<int32_t, std::pair<int32_t, Currency>>>> nachher;
                      TBaseSachkontoKst z;
                      z.GetPB()->SetStatusFilter({4, 9});
                      for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                          nachher[int32_t(z.fSachkonto_ID)].push_back({int32_t(z.fKostenart_ID), {int32_t(z.fKostenstelle_ID), Currency(z.fWert)}});
                      for (const auto& [id, nr] : mitKore) {
                          ASSERT_EQ(kostenarten.count(nr), 1u) << "cost type of " << nr.toStdString();
                          const auto& liste = nachher[id];
                          ASSERT_FALSE(liste.empty()) << nr.toStdString();
                          if (zuordnungenVorher[id] == 0) {
                              ASSERT_EQ(liste.size(), 1u) << nr.toStdString();
                              EXPECT_EQ(liste.front().second.second, Currency(100)) << nr.toStdString();
                          }
                          for (const auto& [koart, rest] : liste) {
                              EXPECT_EQ(koart, kostenarten[nr]) << nr.toStdString();
                              EXPECT_NE(rest.first, platzhalter) << nr.toStdString();
                          }
                      }
                  }
                  // "O/2": detail 40 on its three determinations during the journal, none after the run
                  ASSERT_EQ(waehrendO2.size(), 3u);
                  for (const auto& [id, detail] : waehrendO2)
                      EXPECT_EQ(detail, detail40);
                  for (const auto& [id, detail] : gegenDetailsO2())
                      EXPECT_EQ(detail, 0);
                  // the main window works in the newest fiscal year
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LBis_Datum().ToDate(), QDate(jahr + 1, 12, 31));
              }),
              0);
}

// "debug.ini" names one open item: only its vouchers go in and only its cent differences are kept.
TEST_P(EAUebernahme, TheTestFilterTakesOnlyTheNamedOpenItemsVouchersAndCentDifferences)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  const auto schreiben = &EAUebernahme::dateiSchreiben;
                  // two cash withdrawals of two open items: 30,00 of R1 and 70,00 of R2
                  QByteArray journal;
                  const QString datum = QDate(jahr, 1, 20).toString(QStringLiteral("dd.MM.yyyy"));
                  for (const auto& [nr, betrag] : {std::pair {1, "30,00"}, std::pair {2, "70,00"}}) {
                      TVtlBewImpLine l;
                      l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
                      l.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(nr));
                      l.Setze(TVtlBewImpLine::Belegdatum, datum);
                      l.Setze(TVtlBewImpLine::Belegart, QStringLiteral("BA"));
                      l.Setze(TVtlBewImpLine::Belegnummer, QStringLiteral("EA%1").arg(nr));
                      l.Setze(TVtlBewImpLine::Beleg_ID, QString::number(nr));
                      l.Setze(TVtlBewImpLine::Soll_Konto, QString::fromLatin1(m().kassa));
                      l.Setze(TVtlBewImpLine::Haben_Konto, QString::fromLatin1(m().bank));
                      l.Setze(TVtlBewImpLine::Brutto, QString::fromLatin1(betrag));
                      l.Setze(TVtlBewImpLine::Rechnungsnummer, QStringLiteral("R%1").arg(nr));
                      l.Setze(TVtlBewImpLine::Rechnungsdatum, datum);
                      journal += StrToAnsi(l.AsString()) + "\r\n";
                  }
                  ASSERT_NO_FATAL_FAILURE(schreiben(QStringLiteral("Journal.txt"), journal));
                  ASSERT_NO_FATAL_FAILURE(schreiben(QStringLiteral("debug.ini"), QStringLiteral("[OP]\r\nNummer=R1\r\nDatum=%1\r\n").arg(datum).toLatin1()));
                  const QByteArray cent1 = QStringLiteral("AR;%1;EA9;2800;200077;%1;  R1;4000;1,0000;0,0000;0,0000").arg(datum).toLatin1();
                  const QByteArray cent2 = QStringLiteral("AR;%1;EA9;2800;200077;%1;  R2;4000;2,0000;0,0000;0,0000").arg(datum).toLatin1();
                  ASSERT_NO_FATAL_FAILURE(schreiben(QStringLiteral("Journal.txt.CENT"), "Kopf\r\n" + cent1 + "\r\n" + cent2 + "\r\n"));
                  const auto salden = saldenliste();

                  const QString protokoll = ausDemMenue(main).Protokoll.join(u'\n');

                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Testfilter: OP R1 vom ") + datum)) << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QString::fromLatin1(cent1))) << "the filtered item's cent difference, which nothing took";
                  EXPECT_FALSE(protokoll.contains(QString::fromLatin1(cent2))) << "another item's cent difference is not kept";
                  auto nachher = saldenliste();
                  const Currency betrag(30);
                  EXPECT_EQ(nachher[QString::fromLatin1(m().kassa)] - salden.at(QString::fromLatin1(m().kassa)), betrag);
                  EXPECT_EQ(nachher[QString::fromLatin1(m().bank)] - salden.at(QString::fromLatin1(m().bank)), -betrag);
              }),
              0);
}

// The payment check's windows: the last rebooking alone, the last two together within 0,20, the
// first of the list never, a payment that matches nothing; rebookings + debit, payments + credit.
TEST(EAUebernahmeZahllast, APaymentMatchesTheFirstWindowOfRebookingsWithinTwentyCents)
{
    const auto c = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
    struct TFall {
        const char* was;
        std::vector<Currency> umbuchungen;
        Currency zahlung;
        std::optional<std::pair<int, int>> fenster;
    };
    const TFall faelle[] = {
        {"the last alone", {c("-100"), c("-250.00"), c("-300.00")}, c("-300.00"), std::pair {2, 2}},
        {"the last two within 0,20", {c("-100"), c("-250.00"), c("-300.00")}, c("-550.20"), std::pair {1, 2}},
        {"0,21 off is no match", {c("-100"), c("-250.00"), c("-300.00")}, c("-550.21"), std::nullopt},
        {"the first never takes part", {c("-100"), c("-250.00")}, c("-100"), std::nullopt},
        {"an earlier one when the newest does not fit", {c("-1"), c("-40"), c("-70")}, c("-40.10"), std::pair {1, 1}},
        {"a refund against an input-tax surplus", {c("5"), c("12.34")}, c("12.34"), std::pair {1, 1}},
        {"one rebooking only", {c("-80")}, c("-80"), std::nullopt},
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(ZahllastFenster(f.umbuchungen, f.zahlung), f.fenster) << f.was;
}

// The folder's journal pays twice onto the tax-office account without a VAT-return rebooking to
// match: the first payment, matched neither alone nor with the next, goes to "3521" (made on
// first use, with "3520"), the second stays pending; a second check takes it back and comes to
// the same.
TEST_P(EAUebernahme, TheVatPaymentCheckMovesAPaymentThatMatchesNothingTo3521)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  ASSERT_NE(firmenStamm, nullptr);
                  THausfinanzamt hf;
                  ASSERT_TRUE(LiesID(hf, int32_t(firmenStamm->fHausfinanzamt_ID)));
                  TBaseSachkonto fsk;
                  ASSERT_TRUE(LiesID(fsk, int32_t(hf.fSachkonto_ID)));
                  const QString fak = fsk.LKtonr().trimmed();
                  QByteArray journal;
                  for (const auto& [nr, betrag] : {std::pair {1, "1,23"}, std::pair {2, "2,34"}})
                      journal += journalZeile(nr, QDate(jahr, 2, 10 + nr), QStringLiteral("ZA%1").arg(nr), fak, QString::fromLatin1(m().bank),
                                              QString::fromLatin1(betrag), QStringLiteral("Zahlung %1").arg(nr));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt"), journal));

                  ausDemMenue(main);

                  // the two accounts, by number
                  const auto konto = [](const char* nr) {
                      const auto alle = sachkonten();
                      for (const auto& [id, st] : alle)
                          if (st.nummer == QLatin1String(nr))
                              return st;
                      return TSachkontoStand {};
                  };
                  // (the client's chart has a "3520" of its own, which the check uses as it is)
                  ASSERT_NE(konto("3520").id, 0);
                  const TSachkontoStand unklar = konto("3521");
                  ASSERT_NE(unklar.id, 0);
                  EXPECT_EQ(unklar.name, QStringLiteral("Zahllastkonto unklare Buchungen"));
                  EXPECT_EQ(unklar.wie, QStringLiteral("3520"));
                  // where the payments stand: by the G/L number of their accounts, and the balances
                  const auto stand = [&] {
                      std::map<QString, QString> wo;
                      TBaseKontoBewegung b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
                          TBaseJournalZeile z;
                          TBaseKonto k;
                          k.GetPB()->SetStatusFilter({4, 9});
                          k.SetKeyKonto_ID(b.fKonto_ID);
                          k.GetPB()->Curr();
                          if (LiesID(z, int32_t(b.fJouZeile_ID)) && QStringList {QStringLiteral("Zahlung 1"), QStringLiteral("Zahlung 2")}.contains(z.LBuchungstext().trimmed()) && k.GetPB()->status() == 0
                              && k.LKtonr().trimmed() != QString::fromLatin1(m().bank))
                              wo[z.LBuchungstext().trimmed()] = k.LKtonr().trimmed();
                      }
                      return wo;
                  };
                  const std::map<QString, QString> erwartet {{QStringLiteral("Zahlung 1"), QStringLiteral("3521")}, {QStringLiteral("Zahlung 2"), fak}};
                  EXPECT_EQ(stand(), erwartet);
                  EXPECT_EQ(saldenliste()[QStringLiteral("3521")], Currency::FromString(QStringLiteral("1.23"))) << "the balances follow the move";

                  EXPECT_TRUE(TEAUebernahme::UVAZahlungenPruefen());
                  EXPECT_EQ(stand(), erwartet);
                  EXPECT_EQ(saldenliste()[QStringLiteral("3521")], Currency::FromString(QStringLiteral("1.23")));
              }),
              0);
}

// The takeover's journal goes in under the cash-basis takeover's own reactions to the tax checks:
// a rate given on a line that is not taxable is only reported (a booking import repairs it, the
// warning then marked "(R:) ", and sets the line's rate to 0); the line keeps the rate given.
TEST_P(EAUebernahme, TheJournalTakesTheTakeoversReactionsToTheTaxChecks)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  EXPECT_EQ(glbImportErrorMgr().Configs.GetItemByName(QStringLiteral("VELTARA"))->GetItemByID(11)->Result, iemrRepairAndWarning);
                  EXPECT_EQ(glbImportErrorMgr().Configs.GetItemByName(QStringLiteral("EINAUS"))->GetItemByID(11)->Result, iemrWarning);
                  TVtlBewImpLine l = TVtlBewImpLine::FromString(AnsiToStr(journalZeile(1, QDate(jahr, 3, 5), QStringLiteral("FX1"), QString::fromLatin1(m().bank),
                                                                                        QStringLiteral("4000"), QStringLiteral("110,00"), QStringLiteral("Erlös FX1"))
                                                                                .chopped(2)));
                  l.Setze(TVtlBewImpLine::Mwst_Prozent, QStringLiteral("10"));
                  l.Setze(TVtlBewImpLine::Haben_Mwst_Art_Short, QStringLiteral("K"));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt"), StrToAnsi(l.AsString()) + "\r\n"));
                  QStringList warnungen;
                  const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& msg) {
                      if (msg.Level() == IEMsgLevelWarning)
                          warnungen << msg.Text();
                  });
                  const TEAUebernahmeErgebnis erg = ausDemMenue(main);
                  SetIEMsgSink(vorher);

                  // The voucher's movements by account number (debit plus, credit minus), its tax, its line's rate.
                  std::map<QString, Currency> betrag;
                  Currency mwst, zeilenProzent(-1);
                  TBaseKontoBewegung b;
                  b.GetPB()->SetStatusFilter({4, 9});
                  for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
                      TJournalHeader h;
                      TBaseJournalZeile z;
                      TBaseKonto k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKonto_ID(b.fKonto_ID);
                      k.GetPB()->Curr();
                      if (!LiesID(h, int32_t(b.fJouHead_ID)) || h.LBelegnummer().trimmed() != QLatin1String("FX1") || !LiesID(z, int32_t(b.fJouZeile_ID))
                          || k.GetPB()->status() != 0)
                          continue;
                      const Currency brutto = Currency(b.fNetto_KB) + Currency(b.fMwst_KB);
                      betrag[k.LKtonr().trimmed()] += bool(b.fSollbuchung) ? brutto : -brutto;
                      mwst += Currency(b.fMwst_KB);
                      zeilenProzent = Currency(z.fMwst_Prozent);
                  }
                  const std::map<QString, Currency> erwartet {{QString::fromLatin1(m().bank), Currency(110)}, {QStringLiteral("4000"), -Currency(110)}};
                  EXPECT_EQ(betrag, erwartet) << "posted in full without tax\n" << erg.Protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(mwst, Currency());
                  EXPECT_EQ(zeilenProzent, Currency(10)) << "a warning leaves the line's rate as given";
                  const QString text = FormatText(QStringLiteral("Trotz übergebenem Mwst-Prozentsatz (%.2f) wurde die Buchung nicht Steuerbar gebucht!"),
                                                  std::vector<TFormatArg> {Extended(10.0)});
                  const QStringList w = warnungen.filter(QStringLiteral("Trotz übergebenem"));
                  ASSERT_EQ(w.size(), 1) << warnungen.join(u'\n').toStdString();
                  EXPECT_TRUE(w.front().startsWith(QStringLiteral("Buchungskopf "))) << "no repair mark: " << w.front().toStdString();
                  EXPECT_TRUE(w.front().contains(QStringLiteral("Belegnummer:FX1"))) << w.front().toStdString();
                  EXPECT_TRUE(w.front().endsWith(QStringLiteral(" ") + QString::fromLatin1(m().bank) + QStringLiteral(" 4000 ") + text)) << w.front().toStdString();
              }),
              0);
}

// Debit minus credit of every account's month balances, by account number and calendar year.
std::map<std::pair<QString, int>, Currency> jahressalden()
{
    std::map<int32_t, QString> nummern;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            nummern[int32_t(k.fID)] = k.LKtonr().trimmed();
    }
    std::map<std::pair<QString, int>, Currency> s;
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fFremdwaehrung_ID == 0)
            s[{nummern[int32_t(m.fKonto_ID)], int(m.fJahr)}] += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
    return s;
}

// The folder's journal books a cent difference between the tax-office account and the company's
// euro-difference account in the first year, and one between the cash account and the
// euro-difference account: the first line moves into a copy of its voucher on the first day of
// the newest year with " v. <old date>" after its text, its movements and the year balances with
// it; the second stays where it was.
TEST_P(EAUebernahme, ACentDifferenceOnTheTaxOfficeAccountMovesIntoTheNewestFiscalYear)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  ASSERT_NE(firmenStamm, nullptr);
                  QString fak, euro;
                  {
                      // scoped: the backup before the run closes the client
                      THausfinanzamt hf;
                      ASSERT_TRUE(LiesID(hf, int32_t(firmenStamm->fHausfinanzamt_ID)));
                      TBaseSachkonto fsk;
                      ASSERT_TRUE(LiesID(fsk, int32_t(hf.fSachkonto_ID)));
                      fak = fsk.LKtonr().trimmed();
                      TBaseSachkonto esk;
                      ASSERT_TRUE(LiesID(esk, int32_t(firmenStamm->fEuroDiv_Konto_ID))) << "the client has a euro-difference account";
                      euro = esk.LKtonr().trimmed();
                  }
                  struct TZeile {
                      int nr;
                      const char *soll, *text, *betrag;
                      QDate datum;
                  };
                  const QString kassa = QString::fromLatin1(m().kassa);
                  const std::vector<TZeile> zeilen {
                      {1, nullptr, "Cent FA", "0,01", QDate(jahr, 3, 15)},
                      {2, m().kassa, "Cent Kassa", "0,03", QDate(jahr, 4, 30)},
                  };
                  QByteArray journal;
                  for (const TZeile& z : zeilen)
                      journal += journalZeile(z.nr, z.datum, QStringLiteral("CT%1").arg(z.nr), z.soll ? QString::fromLatin1(z.soll) : fak, euro,
                                              QString::fromLatin1(z.betrag), QString::fromLatin1(z.text));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt"), journal));
                  const auto vorher = jahressalden();
                  // (the run opens the newest year afterwards)
                  const int32_t altesJahr = int32_t(AktBuchungsJahr->fID);

                  ausDemMenue(main);

                  // the newest fiscal year: the folder's second
                  int32_t neuesJahr = 0;
                  {
                      TBaseBuchungsjahr bj;
                      bj.GetPB()->SetStatusFilter({4, 9});
                      for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                          if (bj.LVon_Datum().ToDate() == QDate(jahr + 1, 1, 1))
                              neuesJahr = int32_t(bj.fID);
                  }
                  ASSERT_NE(neuesJahr, 0);
                  // each line by its first words: text, voucher date and fiscal year of header,
                  // line and movements
                  struct TStand {
                      QString text;
                      QDate kopfDatum;
                      int32_t kopfJahr = 0, zeileJahr = 0;
                      std::set<std::tuple<QString, QDate, int32_t>> bewegungen; // account, date, fiscal year
                      bool operator==(const TStand&) const = default;
                  };
                  std::map<QString, TStand> stand;
                  {
                      TBaseJournalZeile z;
                      z.GetPB()->SetStatusFilter({4, 9});
                      for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
                          const QString text = z.LBuchungstext().trimmed();
                          const QString wer = text.startsWith(QLatin1String("Cent FA")) ? QStringLiteral("FA")
                                              : text.startsWith(QLatin1String("Cent Kassa")) ? QStringLiteral("Kassa") : QString();
                          if (wer.isEmpty())
                              continue;
                          TStand& s = stand[wer];
                          s.text = text;
                          s.zeileJahr = int32_t(z.fBuchungsjahr_ID);
                          TBaseJournalHeader h;
                          if (LiesID(h, int32_t(z.fJouHead_ID))) {
                              s.kopfDatum = h.LBelegdatum().ToDate();
                              s.kopfJahr = int32_t(h.fBuchungsjahr_ID);
                          }
                          TBaseKontoBewegung b;
                          b.GetPB()->SetStatusFilter({4, 9});
                          for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
                              if (b.fJouZeile_ID != z.fID)
                                  continue;
                              EXPECT_EQ(b.fJouHead_ID, z.fJouHead_ID) << wer.toStdString();
                              TBaseKonto k;
                              k.GetPB()->SetStatusFilter({4, 9});
                              k.SetKeyKonto_ID(b.fKonto_ID);
                              k.GetPB()->Curr();
                              s.bewegungen.insert({k.LKtonr().trimmed(), b.LBelegdatum().ToDate(), int32_t(b.fBuchungsjahr_ID)});
                          }
                      }
                  }
                  const QDate neu(jahr + 1, 1, 1);
                  const std::map<QString, TStand> erwartet {
                      {QStringLiteral("FA"),
                       {QStringLiteral("Cent FA v. 15.03.%1").arg(jahr), neu, neuesJahr, neuesJahr, {{fak, neu, neuesJahr}, {euro, neu, neuesJahr}}}},
                      {QStringLiteral("Kassa"),
                       {QStringLiteral("Cent Kassa"), QDate(jahr, 4, 30), altesJahr, altesJahr,
                        {{kassa, QDate(jahr, 4, 30), altesJahr}, {euro, QDate(jahr, 4, 30), altesJahr}}}},
                  };
                  for (const auto& [wer, s] : erwartet) {
                      ASSERT_TRUE(stand.count(wer)) << wer.toStdString();
                      const TStand& ist = stand[wer];
                      EXPECT_EQ(ist.text, s.text) << wer.toStdString();
                      EXPECT_EQ(ist.kopfDatum, s.kopfDatum) << wer.toStdString();
                      EXPECT_EQ(ist.kopfJahr, s.kopfJahr) << wer.toStdString();
                      EXPECT_EQ(ist.zeileJahr, s.zeileJahr) << wer.toStdString();
                      EXPECT_TRUE(ist.bewegungen == s.bewegungen) << wer.toStdString();
                  }
                  // the year balances moved with the cent: by year, what the journal booked
                  const auto nachher = jahressalden();
                  const auto aenderung = [&](const QString& nr, int j) {
                      const auto v = vorher.find({nr, j});
                      const auto n = nachher.find({nr, j});
                      return (n == nachher.end() ? Currency() : n->second) - (v == vorher.end() ? Currency() : v->second);
                  };
                  const Currency cent = Currency::FromString(QStringLiteral("0.01"));
                  const Currency dreiCent = Currency::FromString(QStringLiteral("0.03"));
                  EXPECT_EQ(aenderung(fak, jahr), Currency());
                  EXPECT_EQ(aenderung(fak, jahr + 1), cent);
                  EXPECT_EQ(aenderung(euro, jahr), -dreiCent);
                  EXPECT_EQ(aenderung(euro, jahr + 1), -cent);
              }),
              0);
}

// A first fiscal year of the folder that would move the client's booked year elsewhere is refused
// before anything is written.
TEST_P(EAUebernahme, AFiscalYearThatWouldMoveTheBookedYearIsRefusedAndNothingChanges)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr, jahr - 3));
                  const QStringList vorher = schnappschuss();
                  ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmEAUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
                      ohneKontenrahmen();
                      ui.services.ExpectMessage(QStringLiteral("hat Buchungen und kann nicht auf %1 geändert werden").arg(jahr - 3), mrOk);
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                      QTest::mouseClick(d->nbOk, Qt::LeftButton);
                      EXPECT_FALSE(d->Ergebnis().Erfolgreich);
                      EXPECT_TRUE(d->RuecksicherungsArchiv().isEmpty());
                      // the dialog stays open after the failure
                      EXPECT_EQ(d->ModalResult(), mrNone);
                      d->SetModalResult(mrCancel);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("EA Übernahme...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  wieVorher(vorher);
              }),
              0);
}

namespace {

// One line of an invoice of the old program: kind ("R" invoice, "Z" payment), main account,
// rate, net and VAT, and the article (none: "").
struct TAltZeile {
    const char *art, *konto, *prozent, *netto, *mwst, *artikel;
};

// An invoice as "Journal.txt.xml" holds it: its XML document behind a four-byte length
// (little-endian), written here apart from the program's own writer.
QByteArray altRechnung(const QString& nummer, const QDate& datum, const QString& belegart, const QString& konto,
                       const QString& uid, const std::vector<TAltZeile>& zeilen)
{
    const QString d = datum.toString(QStringLiteral("dd.MM.yyyy"));
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OPHeader><Datum>%1</Datum><Nummer>%2</Nummer>"
                                 "<Belegart>%3</Belegart><Konto>%4</Konto><UID_Nummer>%5</UID_Nummer>"
                                 "<Wareneingangsbuch>0</Wareneingangsbuch><OPBewegungen>")
                      .arg(d, nummer, belegart, konto, uid);
    int pos = 0;
    for (const TAltZeile& z : zeilen)
        xml += QStringLiteral("<OPBewegung><Belegnummer>%1</Belegnummer><Belegdatum>%2</Belegdatum><PosIndex>%3</PosIndex>"
                              "<MwstProzent>%4</MwstProzent><Netto_Einzelpreis>%5</Netto_Einzelpreis><Mwst_Einzelpreis>%6</Mwst_Einzelpreis>"
                              "<OPBewegungArt>%7</OPBewegungArt><Artikel>%8</Artikel><Hauptkonto>%9</Hauptkonto>"
                              "<Menge>1</Menge><PreisPro>1</PreisPro></OPBewegung>")
                   .arg(nummer, d, QString::number(++pos), QString::fromLatin1(z.prozent), QString::fromLatin1(z.netto),
                        QString::fromLatin1(z.mwst), QString::fromLatin1(z.art), QString::fromLatin1(z.artikel), QString::fromLatin1(z.konto));
    xml += QStringLiteral("</OPBewegungen></OPHeader>\n");
    const QByteArray utf8 = xml.toUtf8();
    QByteArray laenge(4, '\0');
    qToLittleEndian<qint32>(qint32(utf8.size()), laenge.data());
    return laenge + utf8;
}

} // namespace

// The same folder with a failure after the journal went in, or at an invoice of "Journal.txt.xml"
// after the configured imports: the takeover always backs the client up first, and what those
// steps wrote is committed, so the run restores that backup by itself and every record is as before.
TEST_P(EAUebernahme, AFailureAfterTheJournalIsTakenBackByTheBackupTakenBeforeTheRun)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  // a step failing after the journal, and an invoice of "Journal.txt.xml" that
                  // cannot be posted (its document type is unknown) after the configured imports
                  struct TFall {
                      QString schritt;
                      QByteArray rechnungen;
                      QString meldung;
                  };
                  const QDate d(jahr, 1, 10);
                  const std::vector<TFall> faelle {
                      {QStringLiteral("Kontonummern zurücksetzen"), QByteArray(), QStringLiteral("Testfehler nach den Buchungen")},
                      {QString(), altRechnung(QStringLiteral("X-1"), d, QStringLiteral("XX"), kunde, QString(), {{"R", "4000", "20", "1.00", "0.20", ""}}),
                       QStringLiteral("Journal.txt.xml, Rechnung 1 (X-1 vom %1): Belegart darf nicht leer sein!").arg(d.toString(QStringLiteral("dd.MM.yyyy")))},
                  };
                  for (const TFall& fall : faelle) {
                      SCOPED_TRACE(fall.meldung.toStdString());
                      ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt.xml"), fall.rechnungen));
                      const QStringList vorher = schnappschuss();
                      EAUebernahmeSchritt() = [&](const QString& s) {
                          if (!fall.schritt.isEmpty() && s == fall.schritt)
                              throw Exception(fall.meldung);
                      };
                      const auto zurueck = qScopeGuard([] { EAUebernahmeSchritt() = nullptr; });

                      QString archiv;
                      // the restore runs by itself once it shows: no question, nothing typed
                      const auto ruecksichern = [&](TFormBase* f) {
                          auto* dlg = static_cast<TfmDBRuecksichernD*>(f);
                          EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(dlg->edQuelle->text())), QDir::cleanPath(archiv)) << "the backup before the run";
                          EXPECT_TRUE(QTest::qWaitFor([f] { return f->ModalResult() != mrNone; }, 60000)) << "the restore did not run by itself";
                          EXPECT_EQ(f->ModalResult(), mrOk);
                          EXPECT_TRUE(dlg->fErfolgreich);
                      };
                      ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
                          auto* dlg = dynamic_cast<TfmEAUebernahme*>(f);
                          ASSERT_NE(dlg, nullptr);
                          ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
                          ohneKontenrahmen();
                          ui.services.ExpectMessage(fall.meldung, mrOk);
                          ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                          // after the dialog: the restore it asks for
                          ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), ruecksichern);
                          QTest::mouseClick(dlg->nbOk, Qt::LeftButton);
                          const QString protokoll = dlg->Ergebnis().Protokoll.join(u'\n');
                          EXPECT_FALSE(dlg->Ergebnis().Erfolgreich);
                          EXPECT_TRUE(protokoll.contains(fall.meldung)) << protokoll.toStdString();
                          EXPECT_TRUE(protokoll.contains(QStringLiteral("zurückgesichert"))) << protokoll.toStdString();
                          archiv = dlg->RuecksicherungsArchiv();
                          EXPECT_TRUE(QFileInfo(archiv).isFile()) << archiv.toStdString();
                          EXPECT_EQ(dlg->ModalResult(), mrOk) << "the dialog closes for the restore";
                      });
                      menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("EA Übernahme...")});
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      ASSERT_NE(dbMandant, nullptr) << "logged in again and the client reopened";

                      wieVorher(vorher);
                      ASSERT_NE(firmenStamm, nullptr);
                      EXPECT_FALSE(bool(firmenStamm->fEinAus_Modus));
                  }
              }),
              0);
}

// A movement of the VAT corrections as the test compares it: account, debit, VAT detail code (0:
// none), period, net and VAT.
QString korrBewegung(const QString& konto, bool soll, int32_t detail, int32_t periode, Currency netto, Currency mwst)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(konto, soll ? QStringLiteral("S") : QStringLiteral("H")).arg(detail).arg(periode).arg(netto.ToString(2), mwst.ToString(2));
}

// "UVAKorr.txt" of the old program's folder: a domestic output and input tax correction, an EU
// acquisition and a short line are booked as one voucher each, with net and VAT negated on the
// VAT collective account of the delivery kind's determination (half a cent rounds up); a line
// "N"/"V" is ignored, one whose determination's VAT detail (the fixture's "R" to the EU: detail
// 21, not taxable) has no collective account is named and not booked.
TEST_P(EAUebernahme, TheVatCorrectionsOfTheOldProgramAreBookedOnTheCollectiveAccountsOfTheirDeliveryKind)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  // period; date; %; V/U; -; delivery kind; country; -; net; VAT
                  const QString j = QString::number(jahr);
                  const QStringList korr {
                      j + QStringLiteral("03;31.03.") + j + QStringLiteral(";20;U;;W;AT;;100,005;20,001"),
                      j + QStringLiteral("03;31.03.") + j + QStringLiteral(";20;V;;W;;;50,00;10,00"),
                      j + QStringLiteral("04;30.04.") + j + QStringLiteral(";20;V;;W;DE;;200,00;40,00"),
                      j + QStringLiteral("05;31.05.") + j + QStringLiteral(";20;V;;N;AT;;70,00;14,00"),
                      j + QStringLiteral("05;31.05.") + j + QStringLiteral(";0;U;;R;DE;;80,00;0,00"),
                      j + QStringLiteral("05;31.05.") + j + QStringLiteral(";20;U;;;AT;;90,00;18,00"),
                      QStringLiteral("202605;31.05.2026;20;U"),
                  };
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("UVAKorr.txt"), korr.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"));

                  const TEAUebernahmeErgebnis erg = ausDemMenue(main);
                  const QString protokoll = erg.Protokoll.join(u'\n');
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("UVAKorr.txt, Zeile 5: zum UVA-Detail 21 gibt es kein Mehrwertsteuer-Sammelkonto; nicht gebucht.")))
                      << protokoll.toStdString();
                  EXPECT_FALSE(protokoll.contains(QStringLiteral("Zeile 4"))) << protokoll.toStdString();

                  // the fixture's Austrian delivery kind "W": home input tax detail 1 on 2500, home
                  // output tax detail 1 on 3500, EU acquisition detail 10 on 2530
                  const int32_t maerz = jahr * 100 + 3, april = jahr * 100 + 4;
                  const auto c = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
                  std::multiset<QString> erwartet;
                  for (const auto& [konto, detail, periode, netto, mwst] :
                       {std::tuple {"3500", 1, maerz, "-100.01", "-20.00"}, std::tuple {"2500", 1, maerz, "-50.00", "-10.00"},
                        std::tuple {"2530", 10, april, "-200.00", "-40.00"}}) {
                      erwartet.insert(korrBewegung(QString::fromLatin1(konto), true, detail, periode, c(netto), c(mwst)));
                      erwartet.insert(korrBewegung(QString::fromLatin1(konto), false, 0, periode, c(netto), c(mwst)));
                  }
                  std::multiset<QString> gebucht;
                  std::set<QString> belege;
                  TBaseJournalHeader h;
                  h.GetPB()->SetStatusFilter({4, 9});
                  for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
                      if (h.LQuelle().trimmed() != QLatin1String("EAUVAKORR"))
                          continue;
                      TBaseBelegart ba;
                      ASSERT_TRUE(LiesID(ba, int32_t(h.fBelegart_ID)));
                      belege.insert(QStringLiteral("%1 %2 %3").arg(ba.LBezeichnung().trimmed(), h.LBelegnummer_Alt().trimmed(),
                                                                   h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
                      EXPECT_FALSE(bool(h.fVerarbeitet));
                      TBaseKontoBewegung b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      b.SetKeyRJournal_Header(h.fID);
                      for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == h.fID; b.GetPB()->Next()) {
                          TBaseJournalZeile z;
                          ASSERT_TRUE(LiesID(z, int32_t(b.fJouZeile_ID)));
                          EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("autom. Buchung EA-Übernahme"));
                          EXPECT_EQ(Currency(z.fMwst_Prozent), Currency(20));
                          EXPECT_EQ(b.LBetragstyp_Nr(), btMwst);
                          EXPECT_EQ(b.fUID_Periode, b.fMwst_Periode);
                          TBaseKonto k;
                          k.GetPB()->SetStatusFilter({4, 9});
                          k.SetKeyKonto_ID(b.fKonto_ID);
                          k.GetPB()->Curr();
                          ASSERT_EQ(k.GetPB()->status(), 0);
                          TBaseUVADetail d;
                          const int32_t detail = b.fUVA_Detail_ID != 0 && LiesID(d, int32_t(b.fUVA_Detail_ID)) ? int32_t(d.fCode) : 0;
                          gebucht.insert(korrBewegung(k.LKtonr().trimmed(), bool(b.fSollbuchung), detail, int32_t(b.fMwst_Periode),
                                                      Currency(b.fNetto_KB), Currency(b.fMwst_KB)));
                          EXPECT_EQ(Currency(b.fNetto_KB_Euro), Currency(b.fNetto_KB));
                          EXPECT_EQ(Currency(b.fMwst_KB_Euro), Currency(b.fMwst_KB));
                      }
                  }
                  EXPECT_TRUE(gebucht == erwartet) << QStringList(gebucht.begin(), gebucht.end()).join(u'\n').toStdString();
                  const std::set<QString> erwarteteBelege {QStringLiteral("UB %1 31.03.%2").arg(maerz).arg(jahr),
                                                          QStringLiteral("UB %1 30.04.%2").arg(april).arg(jahr)};
                  EXPECT_EQ(belege, erwarteteBelege);
              }),
              0);
}

// "Intern > EinAus > Netto auf Bruttomethode bis Vorjahr" after a takeover into two fiscal years:
// the returns of the first year are rebooked onto the tax-office account, and every tax-office
// posting of that year moves to its P&L copy "<name> für Bruttomethode" under the next free
// number; the newest year's postings stay.
TEST_P(EAUebernahme, TheGrossMethodMovesThePriorYearsTaxOfficePostingsToAnAccountOfTheirOwn)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  // the returns' files name the tax office
                  ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  QString fak, fakName;
                  {
                      THausfinanzamt hf;
                      ASSERT_TRUE(LiesID(hf, int32_t(firmenStamm->fHausfinanzamt_ID)));
                      TBaseSachkonto fsk;
                      ASSERT_TRUE(LiesID(fsk, int32_t(hf.fSachkonto_ID)));
                      fak = fsk.LKtonr().trimmed();
                      fakName = fsk.LBezeichnung().trimmed();
                  }
                  QByteArray journal;
                  for (const auto& [nr, datum, betrag] : {std::tuple {1, QDate(jahr, 2, 15), "123,45"}, std::tuple {2, QDate(jahr + 1, 2, 15), "67,89"}})
                      journal += journalZeile(nr, datum, QStringLiteral("FA%1").arg(nr), fak, QString::fromLatin1(m().bank), QString::fromLatin1(betrag),
                                              QStringLiteral("Finanzamt %1").arg(nr));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt"), journal));
                  ausDemMenue(main);

                  const auto alle = sachkonten();
                  const QString neu = ersteFreieNummer(alle, fak.toInt() + 1);
                  // what stands on the tax-office account and its copy, by year, before and after
                  const auto vorher = jahressalden();
                  const auto summe = [](const std::map<std::pair<QString, int>, Currency>& s, const QString& nr, int j) {
                      const auto it = s.find({nr, j});
                      return it == s.end() ? Currency() : it->second;
                  };
                  QString protokoll;
                  TSammelBroadcastRecv log(TBroadcastKlasse::Log, 6);
                  ui.services.ExpectMessage(QStringLiteral("„Netto auf Bruttomethode bis Vorjahr“ ändert oder löscht gebuchte Daten."), mrNo);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
                      protokoll = log.Texte().join(u'\n');
                      p->SetModalResult(mrCancel);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("EinAus"), QStringLiteral("Netto auf Bruttomethode bis Vorjahr")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Die Finanzamtsbuchungen der Vorjahre liegen auf dem Konto %1.").arg(neu)))
                      << protokoll.toStdString();

                  const auto nachher = sachkonten();
                  const TSachkontoStand* kopie = kontoNamens(nachher, fakName + QStringLiteral(" für Bruttomethode"));
                  ASSERT_NE(kopie, nullptr);
                  EXPECT_EQ(kopie->nummer, neu);
                  {
                      TBaseSachkonto sk;
                      ASSERT_TRUE(LiesID(sk, kopie->id));
                      EXPECT_EQ(sk.LArt_Nr(), saAufwand);
                      EXPECT_TRUE(sk.LEAGliederungWieKtonr().trimmed().isEmpty());
                  }
                  const auto danach = jahressalden();
                  // the first year: everything the tax-office account held, with what the returns
                  // rebooked onto it, is on the copy; nothing of that year is left on the account
                  EXPECT_EQ(summe(danach, fak, jahr), Currency());
                  EXPECT_EQ(summe(vorher, neu, jahr), Currency());
                  EXPECT_NE(summe(danach, neu, jahr), Currency());
                  // the rebooking moved the collective accounts' VAT of the first year onto the account
                  Currency steuerVorher, steuerNachher;
                  for (const char* sammel : {"3500", "2500", "2520", "2530", "2540"}) {
                      steuerVorher += summe(vorher, QString::fromLatin1(sammel), jahr);
                      steuerNachher += summe(danach, QString::fromLatin1(sammel), jahr);
                  }
                  EXPECT_EQ(summe(danach, neu, jahr), summe(vorher, fak, jahr) + steuerVorher - steuerNachher);
                  EXPECT_EQ(summe(danach, neu, jahr) - summe(vorher, fak, jahr), steuerVorher - steuerNachher);
                  // the newest year's payment of 67,89 stays on the tax-office account
                  EXPECT_EQ(summe(danach, fak, jahr + 1), summe(vorher, fak, jahr + 1));
                  // the copy holds the first year's movements; in the newest year only the cent
                  // differences of the rebooking, moved onto its first day with their old date
                  TBaseKonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyRSachkonto(kopie->id);
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);
                  TBaseKontoBewegung b;
                  b.GetPB()->SetStatusFilter({4, 9});
                  int aufKopie = 0;
                  Currency cents;
                  for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
                      if (b.fKonto_ID != k.fID)
                          continue;
                      ++aufKopie;
                      if (b.LBelegdatum().ToDate() < QDate(jahr + 1, 1, 1))
                          continue;
                      EXPECT_EQ(b.LBelegdatum().ToDate(), QDate(jahr + 1, 1, 1));
                      TBaseJournalZeile z;
                      ASSERT_TRUE(LiesID(z, int32_t(b.fJouZeile_ID)));
                      EXPECT_TRUE(z.LBuchungstext().contains(QStringLiteral(" v. ")) && z.LBuchungstext().trimmed().endsWith(QString::number(jahr)))
                          << z.LBuchungstext().toStdString();
                      const Currency betrag = Currency(b.fNetto_KB) + Currency(b.fMwst_KB);
                      EXPECT_LT(betrag < Currency() ? -betrag : betrag, Currency::FromString(QStringLiteral("0.05")));
                      cents += b.fSollbuchung ? betrag : -betrag;
                  }
                  EXPECT_GE(aufKopie, 1);
                  EXPECT_EQ(summe(danach, neu, jahr + 1), cents);

                  // "ZahllastCENT nach jüngstes BJ" afterwards finds nothing left on the tax-office
                  // account before the newest year and changes no balance
                  protokoll.clear();
                  ui.services.ExpectMessage(QStringLiteral("„ZahllastCENT nach jüngstes BJ“ ändert oder löscht gebuchte Daten."), mrNo);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
                      protokoll = log.Texte().join(u'\n');
                      p->SetModalResult(mrCancel);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("EinAus"), QStringLiteral("ZahllastCENT nach jüngstes BJ")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Ohne Sicherung ausgeführt: ZahllastCENT nach jüngstes BJ"))) << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("0 Cent-Differenzen in das jüngste Buchungsjahr verschoben."))) << protokoll.toStdString();
                  EXPECT_EQ(jahressalden(), danach);
              }),
              0);
}

namespace {

// A stored structure line by line, indented by its depth: name, and the account's number in
// brackets for a data line.
void gliederungZeilen(TEAGliederungEx& n, int tiefe, QStringList& out)
{
    QString z = QString(tiefe * 2, u' ') + n.Rec().LBezeichnung().trimmed();
    if (n.Rec().fIstDaten) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(n.Rec().fKonto_ID);
        k.GetPB()->Curr();
        z += QStringLiteral(" [%1]").arg(k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QStringLiteral("?"));
    }
    out << z;
    for (TEAGliederungEx* k : n.Lebende())
        gliederungZeilen(*k, tiefe + 1, out);
}

// The structure whose root has that name, line by line, only the lines of those names (the
// structure also takes the client's accounts it lacks); empty when there is none.
QStringList gliederungNamens(const QString& name, const QSet<QString>& namen)
{
    TBaseEAGliederung r;
    r.GetPB()->SetStatusFilter({4, 9});
    int32_t id = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0 && id == 0; r.GetPB()->Next())
        if (r.fIstRoot && r.fVorgaenger_ID == 0) {
            TEAGliederungEx g;
            if (g.LadenID(int32_t(r.fID)) && g.Rec().LBezeichnung().trimmed() == name)
                id = int32_t(r.fID);
        }
    QStringList alle;
    TEAGliederungEx g;
    if (id != 0 && g.LadenID(id))
        gliederungZeilen(g, 0, alle);
    QStringList out;
    for (const QString& z : alle)
        if (namen.contains(z.trimmed().section(QStringLiteral(" ["), 0, 0)))
            out << z;
    return out;
}

} // namespace

// "EAGLD_*.txt": each file becomes a structure named after its first line; lines hang below the
// line of their key (cut shorter until one is found, else below the first line), a line whose
// account does not exist is dropped, reading stops at an empty line; a first line with a single
// line below it takes that line's name and lines.
TEST_P(EAUebernahme, TheOldProgramsReportStructuresBecomeStructuresWithTheirAccounts)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  const QString bank = QString::fromLatin1(m().bank);
                  // key, position, parent's key, name, account
                  const QStringList eins {
                      QStringLiteral("E\t1\t\tErgebnis\t"),
                      QStringLiteral("E1\t2\tE\tErlöse\t"),
                      QStringLiteral("E11\t3\tE1\tErlöse 20%\t4000"),
                      QStringLiteral("E2\t4\tE\tAufwand\t"),
                      QStringLiteral("E21\t5\tE2X\tBank\t") + bank,
                      QStringLiteral("X1\t6\tZZ\tOhne Eltern\t"),
                      QStringLiteral("E12\t7\tE1\tGibt es nicht\t99999"),
                      QString(),
                      QStringLiteral("E3\t8\tE\tNach Leerzeile\t"),
                  };
                  const QStringList zwei {
                      QStringLiteral("A\t1\t\tZweite\t"),
                      QStringLiteral("A1\t2\tA\tEinzige\t"),
                      QStringLiteral("A11\t3\tA1\tKonto\t4000"),
                  };
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("EAGLD_1.txt"), eins.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("EAGLD_2.txt"), zwei.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));

                  ausDemMenue(main);

                  const QStringList erwartetEins {
                      QStringLiteral("Ergebnis aus Veltara Tanvo"),
                      QStringLiteral("  Einnahmenüberschuss"),
                      QStringLiteral("    Erlöse"),
                      QStringLiteral("      Erlöse 20% [4000]"),
                      QStringLiteral("    Aufwand"),
                      QStringLiteral("      Bank [") + bank + u']',
                      QStringLiteral("    Ohne Eltern"),
                  };
                  // every name the files or the run give, the dropped ones too
                  QSet<QString> namen {QStringLiteral("Ergebnis aus Veltara Tanvo"), QStringLiteral("Zweite aus Veltara Tanvo"),
                                       QStringLiteral("Einnahmenüberschuss")};
                  for (const QStringList* datei : {&eins, &zwei})
                      for (const QString& z : *datei)
                          if (!z.isEmpty())
                              namen.insert(z.split(u'\t').value(3));
                  const QStringList istEins = gliederungNamens(QStringLiteral("Ergebnis aus Veltara Tanvo"), namen);
                  EXPECT_EQ(istEins, erwartetEins) << istEins.join(u'\n').toStdString();
                  const QStringList erwartetZwei {
                      QStringLiteral("Zweite aus Veltara Tanvo"),
                      QStringLiteral("  Einzige"),
                      QStringLiteral("    Konto [4000]"),
                  };
                  const QStringList istZwei = gliederungNamens(QStringLiteral("Zweite aus Veltara Tanvo"), namen);
                  EXPECT_EQ(istZwei, erwartetZwei) << istZwei.join(u'\n').toStdString();
              }),
              0);
}

// "Budget.txt" with a cost centre: the yearly amount of a cost type on that cost centre goes into
// the cost accounting's month balances (100,00: -8,33 for eleven months, -8,37 in December); a
// line whose cost centre does not exist is passed over.
TEST_P(EAUebernahme, ABudgetWithACostCentreGoesIntoTheCostAccountingsMonthBalances)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  // the takeover makes the cost type "4000" of the revenue account
                  ASSERT_NO_FATAL_FAILURE(kostenrechnungAuf4000());
                  const QString nr = QStringLiteral("4000");
                  const QString j = QString::number(jahr);
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Budget.txt"),
                                                         (QStringLiteral("Jahr\tKonto\tKst\tBetrag\tx\tx\r\n") + j + u'\t' + nr
                                                          + QStringLiteral("\tX999\t100,00\tx\tx\r\n") + j + u'\t' + nr
                                                          + QStringLiteral("\tZZZZ\t50,00\tx\tx\r\n"))
                                                             .toLatin1()));
                  ausDemMenue(main);

                  const auto idVon = [](auto r, const QString& code) {
                      r.GetPB()->SetStatusFilter({4, 9});
                      for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
                          if (r.LCode().trimmed() == code)
                              return int32_t(r.fID);
                      return int32_t(0);
                  };
                  const int32_t kst = idVon(TBaseKostenstelle(), QStringLiteral("X999"));
                  const int32_t koart = idVon(TBaseKostenart(), nr);
                  ASSERT_NE(kst, 0);
                  ASSERT_NE(koart, 0);
                  std::map<int, Currency> budget;
                  std::set<std::pair<int32_t, int32_t>> andere;
                  TBaseKoreSaldoMonat km;
                  km.GetPB()->SetStatusFilter({4, 9});
                  for (km.GetPB()->First(); km.GetPB()->status() == 0; km.GetPB()->Next()) {
                      if (Currency(km.fBudget_1) == Currency())
                          continue;
                      if (km.fKst_ID == kst && km.fKoart_ID == koart && km.fJahr == jahr) {
                          budget[km.fMonat] += Currency(km.fBudget_1);
                          EXPECT_EQ(Currency(km.fBudget_2), Currency(km.fBudget_1));
                      } else {
                          andere.insert({int32_t(km.fKst_ID), int32_t(km.fKoart_ID)});
                      }
                  }
                  ASSERT_EQ(budget.size(), 12u);
                  Currency summe;
                  for (const auto& [monat, betrag] : budget) {
                      EXPECT_EQ(betrag, monat < 12 ? Currency::FromString(QStringLiteral("-8.33")) : Currency::FromString(QStringLiteral("-8.37"))) << monat;
                      summe += betrag;
                  }
                  EXPECT_EQ(summe, Currency(-100));
                  EXPECT_TRUE(andere.empty()) << "the line of the unknown cost centre";
              }),
              0);
}

namespace {

// The open items of an account by number: what their booked movements come to.
std::map<QString, Currency> offenePosten(const QString& ktonr)
{
    std::map<QString, Currency> o;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Get(5);
    if (k.GetPB()->status() != 0)
        return o;
    std::map<int32_t, QString> nummern;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.fKonto_ID == k.fID)
            nummern[int32_t(h.fID)] = h.LOP_Nummer().trimmed();
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (const auto it = nummern.find(int32_t(b.fOPHeader_ID)); it != nummern.end())
            o[it->second] += Currency(b.fBetrag);
    return o;
}

// The cash-basis documents by number: VAT id and the kinds of their lines, with articles or not.
struct TEADoc {
    QString uid;
    QStringList arten;
    bool mitArtikel = false;
    bool gebucht = false;
};
std::map<QString, TEADoc> eaBelege()
{
    std::map<int32_t, QString> nummern;
    std::map<QString, TEADoc> out;
    TBaseEAOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        nummern[int32_t(h.fID)] = h.LNummer().trimmed();
        out[h.LNummer().trimmed()] = {h.LUID_Nummer().trimmed(), {}, false, h.fJouHead_ID != 0};
    }
    TBaseEAOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        TEADoc& d = out[nummern[int32_t(b.fEAOPHeader_ID)]];
        d.arten << QString::number(int(b.LEAOPBewegungArt_Nr()));
        d.mitArtikel = d.mitArtikel || b.fArtikel_ID != 0;
    }
    return out;
}

// The vouchers the invoices were posted with, by number.
QStringList rechnungsBelege()
{
    QStringList out;
    TJournalHeader jh;
    jh.GetPB()->SetStatusFilter({4, 9});
    for (jh.GetPB()->First(); jh.GetPB()->status() == 0; jh.GetPB()->Next())
        if (jh.LQuelle().trimmed() == QLatin1String("EAOP_Ueb"))
            out << jh.LBelegnummer().trimmed();
    out.sort();
    return out;
}

// An article as the user keeps it in the article list (the takeover's article import brings
// the old program's ones the same way).
void artikelAnlegen(const QString& nummer)
{
    RunInTransaction([&] {
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        int32_t satz = 0;
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            if (p.fNation_ID == firmenStamm->fNation_ID && Currency(p.fProzentsatz) == Currency(20))
                satz = int32_t(p.fID);
        ASSERT_NE(satz, 0);
        TArtikel a;
        a.SNummer(nummer);
        a.SBezeichnung(QStringLiteral("Ware ") + nummer);
        a.fMwst_Prozent_ID = satz;
        a.fPreisPro = Currency(1);
        a.GetPB()->Insert();
    });
}

} // namespace

// "Journal.txt.xml" in the old program's folder: each invoice is posted under its own number
// (payments come with the journal, not with the invoice), the open items carry the gross; only
// the documents with article lines stay as documents, a VAT id missing where the delivery type
// asks for one becomes the VAT country's code; a vendor's invoice stays as its posting.
TEST_P(EAUebernahme, TheOldProgramsInvoicesArePostedUnderTheirNumbersAndOnlyArticleInvoicesStayDocuments)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  // a client that is taxable: its invoices carry VAT
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Optionen.txt"), QByteArrayLiteral("NS;TN;BK;PIN;WS;T;KS;FAK;ER;x\r\n0;;;;J;N;J;4711;815;x\r\n")));
                  ASSERT_NO_FATAL_FAILURE(artikelAnlegen(QStringLiteral("A1")));
                  // the home deliveries of every delivery type ask for a VAT id, as the user set them
                  RunInTransaction([] {
                      std::set<int32_t> inA;
                      TBaseLieferartNation n;
                      n.GetPB()->SetStatusFilter({4, 9});
                      for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                          if (n.LNation_Code().trimmed() == QLatin1String("A"))
                              inA.insert(int32_t(n.fID));
                      for (const int32_t id : TabellenIDs<TBaseLieferartBestimmung>()) {
                          TLieferartBestimmung b;
                          if (LiesID(b, id) && inA.count(int32_t(b.fLieferart_Nation_ID)) && b.LBestimmung_Nr() == beInland) {
                              b.fUIDNummerPflicht = true;
                              b.GetPB()->Update();
                          }
                      }
                  });
                  const QDate d(jahr, 1, 10);
                  const QString kd = kunde, li = lieferant;
                  // the customer is a company, as the user marks it in the customer's window
                  RunInTransaction([&] {
                      TBaseKonto k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(kd);
                      k.GetPB()->Get(5);
                      ASSERT_EQ(k.GetPB()->status(), 0);
                      TKunde ku;
                      ku.GetPB()->SetStatusFilter({4, 9});
                      ku.SetKeyAdresseID(k.fKunde_Adresse_ID);
                      ku.GetPB()->Curr();
                      ASSERT_EQ(ku.GetPB()->status(), 0);
                      ku.fIstFirma = true;
                      ku.GetPB()->Update();
                  });
                  QByteArray datei = altRechnung(QStringLiteral("ALT-1"), d, QStringLiteral("AR"), kd, QString(),
                                                 {{"R", "4000", "20", "100.00", "20.00", ""}, {"Z", "2800", "0", "-120.00", "0", ""}});
                  datei += altRechnung(QStringLiteral("ALT-2"), d.addDays(1), QStringLiteral("AR"), kd, QString(),
                                       {{"R", "4000", "20", "50.00", "10.00", "A1"}, {"Z", "2800", "0", "-60.00", "0", ""}});
                  datei += altRechnung(QStringLiteral("ALT-3"), d.addDays(2), QStringLiteral("AR"), kd, QStringLiteral("ATU11111111"),
                                       {{"R", "4000", "20", "10.00", "2.00", "A1"}});
                  datei += altRechnung(QStringLiteral("ER-7"), d.addDays(3), QStringLiteral("ER"), li, QString(),
                                       {{"R", "5000", "20", "200.00", "40.00", ""}});
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt.xml"), datei));
                  auto salden = saldenliste();
                  const auto vorher = eaBelege();

                  const QString protokoll = ausDemMenue(main).Protokoll.join(u'\n');

                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Rechnungen\n"))) << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("4 Rechnungen übernommen."))) << protokoll.toStdString();
                  EXPECT_EQ(rechnungsBelege(), (QStringList {QStringLiteral("ALT-1"), QStringLiteral("ALT-2"), QStringLiteral("ALT-3"), QStringLiteral("ER-7")}));
                  // the open items under the old numbers, at the gross of their invoice lines only
                  const auto opKunde = offenePosten(kd);
                  EXPECT_EQ(opKunde.count(QStringLiteral("ALT-1")) ? opKunde.at(QStringLiteral("ALT-1")) : Currency(), Currency(120));
                  EXPECT_EQ(opKunde.count(QStringLiteral("ALT-2")) ? opKunde.at(QStringLiteral("ALT-2")) : Currency(), Currency(60));
                  EXPECT_EQ(opKunde.count(QStringLiteral("ALT-3")) ? opKunde.at(QStringLiteral("ALT-3")) : Currency(), Currency(12));
                  const auto opLieferant = offenePosten(li);
                  ASSERT_EQ(opLieferant.count(QStringLiteral("ER-7")), 1u);
                  EXPECT_EQ(opLieferant.at(QStringLiteral("ER-7")), Currency(240)) << "the vendor is owed the gross";
                  // the partners' balances: 120 + 60 + 12 on the customer, 240 on the vendor; the books balance
                  auto nachher = saldenliste();
                  EXPECT_EQ(nachher[kd] - (salden.count(kd) ? salden.at(kd) : Currency()), Currency(192));
                  EXPECT_EQ(nachher[li] - (salden.count(li) ? salden.at(li) : Currency()), Currency(-240));
                  // the G/L accounts (the partners' collective accounts carry them again) balance; the
                  // net of the invoice lines is on the revenue and expense accounts
                  Currency summe;
                  QString aenderungen;
                  for (const auto& [nr, s] : nachher) {
                      const Currency a = s - (salden.count(nr) ? salden.at(nr) : Currency());
                      if (nr != kd && nr != li && a != Currency()) {
                          summe += a;
                          aenderungen += QStringLiteral(" %1: %2").arg(nr, a.ToString(2));
                      }
                  }
                  for (const auto& [nr, s] : salden)
                      if (!nachher.count(nr) && nr != kd && nr != li)
                          summe -= s;
                  EXPECT_EQ(summe, Currency()) << "what the run posted:" << aenderungen.toStdString();
                  EXPECT_EQ(nachher[QStringLiteral("4000")] - salden[QStringLiteral("4000")], Currency(-160)) << "100 + 50 + 10 net";
                  EXPECT_EQ(nachher[QStringLiteral("5000")] - salden[QStringLiteral("5000")], Currency(200));
                  // documents: only the two with an article line, with their invoice lines; the missing VAT id completed
                  auto belege = eaBelege();
                  for (const auto& [nr, doc] : vorher)
                      belege.erase(nr);
                  ASSERT_EQ(belege.size(), 2u);
                  ASSERT_EQ(belege.count(QStringLiteral("ALT-2")), 1u);
                  ASSERT_EQ(belege.count(QStringLiteral("ALT-3")), 1u);
                  EXPECT_EQ(belege[QStringLiteral("ALT-2")].uid, QStringLiteral("AT")) << "Austria's ISO code";
                  EXPECT_EQ(belege[QStringLiteral("ALT-3")].uid, QStringLiteral("ATU11111111"));
                  for (const auto& [nr, doc] : belege) {
                      EXPECT_EQ(doc.arten, QStringList {QString::number(int(oaRechnung))}) << nr.toStdString();
                      EXPECT_TRUE(doc.mitArtikel) << nr.toStdString();
                      EXPECT_TRUE(doc.gebucht) << nr.toStdString();
                  }
              }),
              0);
}

// "nur OP xml" on a double-entry client: a file whose third invoice cannot be read or posted is
// named with that invoice and leaves every record as it was; the mended file then posts the
// invoices, revenue and VAT as their lines say.
TEST_P(EAUebernahme, OnlyTheInvoicesAreTakenOverAndABadItemLeavesTheClientAsItWas)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(artikelAnlegen(QStringLiteral("A1")));
                  const QDate d(jahr, 1, 10);
                  const QString kd = kunde;
                  const QByteArray gut = altRechnung(QStringLiteral("ALT-1"), d, QStringLiteral("AR"), kd, QString(),
                                                     {{"R", "4000", "20", "100.00", "20.00", ""}})
                                         + altRechnung(QStringLiteral("ALT-2"), d, QStringLiteral("AR"), kd, QString(),
                                                       {{"R", "4000", "20", "50.00", "10.00", "A1"}});
                  QByteArray kurz(4, '\0');
                  qToLittleEndian<qint32>(1000, kurz.data());
                  struct TFall {
                      QByteArray rest;
                      QString meldung;
                  };
                  const std::vector<TFall> faelle {
                      {altRechnung(QStringLiteral("ALT-9"), d, QStringLiteral("XX"), kd, QString(), {{"R", "4000", "20", "1.00", "0.20", ""}}),
                       QStringLiteral("Journal.txt.xml, Rechnung 3 (ALT-9 vom %1): Belegart darf nicht leer sein!").arg(d.toString(QStringLiteral("dd.MM.yyyy")))},
                      {kurz + "<OPHeader>", QStringLiteral("Journal.txt.xml, Rechnung 3: die Längenangabe 1000 passt nicht zur Datei (noch 10 Bytes)")},
                      {altRechnung(QStringLiteral("ALT-8"), d, QStringLiteral("AR"), kd, QString(), {{"R", "4000", "20", "1,x", "0", ""}}),
                       QStringLiteral("Journal.txt.xml, Rechnung 3: ")},
                  };
                  const auto stand = [] {
                      QStringList s = schnappschuss();
                      zeilen<TBaseEAOPHeader>(s, "EAOPHeader");
                      zeilen<TBaseEAOPBewegung>(s, "EAOPBewegung");
                      zeilen<TBaseJournalHeader>(s, "JournalHeader");
                      zeilen<TBaseOPHeader>(s, "OPHeader");
                      zeilen<TBaseOPBewegung>(s, "OPBewegung");
                      return s;
                  };
                  const QStringList vorher = stand();
                  const auto salden = saldenliste();

                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
                      gezeigt = true;
                      auto* dlg = dynamic_cast<TfmEAUebernahme*>(f);
                      ASSERT_NE(dlg, nullptr);
                      for (const TFall& fall : faelle) {
                          SCOPED_TRACE(fall.meldung.toStdString());
                          ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt.xml"), gut + fall.rest));
                          ui.services.ExpectMessage(fall.meldung, mrOk);
                          ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                          QTest::mouseClick(dlg->nbNurXML, Qt::LeftButton);
                          EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                          const QString protokoll = dlg->Ergebnis().Protokoll.join(u'\n');
                          EXPECT_FALSE(dlg->Ergebnis().Erfolgreich);
                          EXPECT_TRUE(protokoll.contains(fall.meldung)) << protokoll.toStdString();
                          EXPECT_TRUE(protokoll.contains(QStringLiteral("der Mandant ist unverändert"))) << protokoll.toStdString();
                          const QStringList jetzt = stand();
                          EXPECT_EQ(jetzt.size(), vorher.size());
                          EXPECT_TRUE(jetzt == vorher) << "a record changed";
                      }
                      ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("Journal.txt.xml"), gut));
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                      QTest::mouseClick(dlg->nbNurXML, Qt::LeftButton);
                      EXPECT_TRUE(dlg->Ergebnis().Erfolgreich) << dlg->Ergebnis().Protokoll.join(u'\n').toStdString();
                      dlg->SetModalResult(mrCancel);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("EA Übernahme...")});
                  EXPECT_TRUE(gezeigt);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  // 150,00 net at 20 %: the customer owes 180,00, revenue 150,00, output tax 30,00
                  auto nachher = saldenliste();
                  const auto aenderung = [&](const QString& nr) { return nachher[nr] - (salden.count(nr) ? salden.at(nr) : Currency()); };
                  EXPECT_EQ(aenderung(kd), Currency(180));
                  EXPECT_EQ(aenderung(QStringLiteral("4000")), Currency(-150));
                  EXPECT_EQ(aenderung(QString::fromLatin1(m().umsatzsteuer)), Currency(-30));
                  const auto op = offenePosten(kd);
                  EXPECT_EQ(op.count(QStringLiteral("ALT-1")) ? op.at(QStringLiteral("ALT-1")) : Currency(), Currency(120));
                  EXPECT_EQ(op.count(QStringLiteral("ALT-2")) ? op.at(QStringLiteral("ALT-2")) : Currency(), Currency(60));
                  // only the invoice with an article stays a document
                  const auto belege = eaBelege();
                  EXPECT_EQ(belege.count(QStringLiteral("ALT-1")), 0u);
                  EXPECT_EQ(belege.count(QStringLiteral("ALT-2")), 1u);
              }),
              0);
}

// The accounts and cost centres of the client, sorted.
QStringList kontenUndKostenstellen()
{
    QStringList r;
    for (const auto& [id, sk] : sachkonten())
        r << QStringLiteral("Konto ") + sk.nummer + u' ' + sk.name;
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        r << QStringLiteral("Kostenstelle ") + k.LCode().trimmed() + u' ' + k.LBezeichnung().trimmed();
    r.sort();
    return r;
}

// The takeover's standard-data window offers the chart of accounts of the user's import folder.
// Closed on its files before they went in, the run ends with every record as it was and the
// files kept; asked again, the window imports them at once (each line through its table's entry
// form) and the takeover goes on with its steps.
TEST_P(EAUebernahme, TheStandardDataWindowImportsTheUsersChartAndClosedOnItLeavesTheClientAsItWas)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  // an account and a cost centre of the chart, in the columns of the shipped description
                  const QString ordner = kontenrahmenOrdner();
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  const auto weg = qScopeGuard([ordner] { QDir(ordner).removeRecursively(); });
                  const std::map<QString, QByteArray> dateien {
                      {QStringLiteral("Sachkont.txt"), QByteArrayLiteral("7777;RLG7777;Konto aus dem Kontenrahmen\r\n")},
                      {QStringLiteral("Kstelle.txt"), QByteArrayLiteral("K77;RLG;Stelle aus dem Kontenrahmen\r\n")},
                  };
                  for (const auto& [name, inhalt] : dateien) {
                      QFile f(ordner + name);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                      ASSERT_EQ(f.write(inhalt), inhalt.size());
                  }
                  const QStringList neu {QStringLiteral("Konto 7777 Konto aus dem Kontenrahmen"),
                                         QStringLiteral("Kostenstelle K77 Stelle aus dem Kontenrahmen")};
                  const QStringList stammVorher = kontenUndKostenstellen();
                  for (const QString& n : neu)
                      ASSERT_FALSE(stammVorher.contains(n)) << n.toStdString();
                  const QStringList vorher = schnappschuss();
                  // the window shows the chart's folder and offers both files
                  const auto angeboten = [&](TfmImport* d) {
                      EXPECT_EQ(QDir::fromNativeSeparators(d->edPfadName->text()), ordner);
                      QStringList namen;
                      for (int i = 0; i < d->lxImportDateiListe->count(); ++i)
                          namen << QFileInfo(QDir::fromNativeSeparators(d->lxImportDateiListe->item(i)->text())).fileName();
                      namen.sort();
                      EXPECT_EQ(namen, (QStringList {QStringLiteral("Kstelle.txt"), QStringLiteral("Sachkont.txt")}));
                  };

                  QString fehlerListe;
                  ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* f) {
                      auto* dlg = dynamic_cast<TfmEAUebernahme*>(f);
                      ASSERT_NE(dlg, nullptr);
                      // closed by the user before its import starts
                      ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
                      ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* w) {
                          auto* d = dynamic_cast<TfmImport*>(w);
                          ASSERT_NE(d, nullptr);
                          angeboten(d);
                          QTest::mouseClick(d->bbEnde, Qt::LeftButton);
                      });
                      ui.services.ExpectMessage(QStringLiteral("Das Fenster „Import“ wurde geschlossen, ohne die Standarddaten aus"), mrOk);
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                      QTest::mouseClick(dlg->nbOk, Qt::LeftButton);
                      const QString protokoll = dlg->Ergebnis().Protokoll.join(u'\n');
                      EXPECT_FALSE(dlg->Ergebnis().Erfolgreich);
                      EXPECT_TRUE(protokoll.contains(QStringLiteral("der Mandant ist unverändert"))) << protokoll.toStdString();
                      EXPECT_TRUE(dlg->RuecksicherungsArchiv().isEmpty()) << "nothing to restore";
                      EXPECT_EQ(dlg->ModalResult(), mrNone) << "the dialog stays open";
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      wieVorher(vorher);
                      EXPECT_TRUE(kontenUndKostenstellen() == stammVorher) << kontenUndKostenstellen().join(u'\n').toStdString();
                      for (const auto& [name, inhalt] : dateien)
                          EXPECT_TRUE(QFileInfo::exists(ordner + name)) << name.toStdString();

                      // OK once more: the window imports the chart by itself and closes
                      ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
                      ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* w) {
                          auto* d = dynamic_cast<TfmImport*>(w);
                          ASSERT_NE(d, nullptr);
                          angeboten(d);
                          EXPECT_TRUE(QTest::qWaitFor([w] { return w->ModalResult() != mrNone; }, 60000)) << "the import did not start by itself";
                          EXPECT_EQ(w->ModalResult(), mrOk);
                          fehlerListe = d->meFehlerListe->toPlainText();
                      });
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
                      QTest::mouseClick(dlg->nbOk, Qt::LeftButton);
                      const QString protokoll2 = dlg->Ergebnis().Protokoll.join(u'\n');
                      EXPECT_TRUE(dlg->Ergebnis().Erfolgreich) << protokoll2.toStdString();
                      EXPECT_TRUE(protokoll2.contains(QStringLiteral("RLG Kontenrahmen"))) << protokoll2.toStdString();
                      EXPECT_TRUE(protokoll2.contains(QStringLiteral("Buchungen"))) << "the run went on: " << protokoll2.toStdString();
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("EA Übernahme...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(fehlerListe.trimmed().isEmpty()) << fehlerListe.toStdString();

                  // what the chart brought
                  const QStringList nachher = kontenUndKostenstellen();
                  for (const QString& n : neu)
                      EXPECT_TRUE(nachher.contains(n)) << n.toStdString() << "\n" << nachher.join(u'\n').toStdString();
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_TRUE(bool(firmenStamm->fEinAus_Modus));
              }),
              0);
}

// The demonstration client 998 named on the command line leaves its standard structures to the
// corrections of its next start: the run updates none (before or after the journal) and sets
// the countdown of that start to 2 instead; every structure row stays as it was.
TEST_P(EAUebernahme, TheDemonstrationClientLeavesItsStandardStructuresToItsNextStart)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  ASSERT_NE(MandantDivEinstellung2, nullptr);
                  const auto gespeichert = [] {
                      MandantDivEinstellung2->SetKey();
                      MandantDivEinstellung2->GetPB()->Get(5);
                      return MandantDivEinstellung2->GetPB()->status() == 0 ? MandantDivEinstellung2->LEA_BWAErstimport() : -1;
                  };
                  ASSERT_NE(gespeichert(), 2);
                  QStringList strukturen;
                  zeilen<TBaseEAGliederung>(strukturen, "EAGliederung");
                  // the program was started with client 998 on its command line
                  FibuParams().Mandant = 998;
                  const auto zurueck = qScopeGuard([] { FibuParams().Mandant = 0; });
                  const QString protokoll = ausDemMenue(main).Protokoll.join(u'\n');
                  EXPECT_EQ(gespeichert(), 2);
                  EXPECT_FALSE(protokoll.contains(QStringLiteral("Standardgliederungen"))) << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Auswertungen beim nächsten Start"))) << protokoll.toStdString();
                  QStringList danach;
                  zeilen<TBaseEAGliederung>(danach, "EAGliederung");
                  EXPECT_TRUE(danach == strukturen) << "structure rows " << strukturen.size() << " -> " << danach.size();
              }),
              0);
}

// A form file of the old program's folder "ZFM/4/": the report engine's file of a list-121 form
// with one detail band printing the field.
QByteArray altesFormular(int32_t code, const QString& variante, const QString& drucker, const QString& feld)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("Formular"));
    auto* band = m->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    band->SetProp(QStringLiteral("Height"), 10.0);
    band->Add<TCppDBText>(QStringLiteral("Feld"))->SetProp(QStringLiteral("DataField"), feld);
    TFormFile f;
    f.code = code;
    f.variante = variante;
    f.listenId = 121;
    f.printer = drucker;
    f.body = WriteFormBody(*m);
    return WriteFormFile(f);
}

// The old program's invoice forms "ZFM/4/Spez*.zfm" (any case) become the client's own forms of
// the invoice list, each with its printer; the first in name order is the list's general output
// from then on. A file without form header is named and passed over, a file of another name is
// not read, and the synchronisation of the invoice forms says it is not available yet.
TEST_P(EAUebernahme, TheOldProgramsInvoiceFormsBecomeFormsOfTheInvoiceListAndTheFirstItsOutput)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int jahr = AktBuchungsJahr->LBis_Datum().ToDate().year();
                  ASSERT_NO_FATAL_FAILURE(ordnerDesAltenProgramms(jahr));
                  const QString zfm = QStringLiteral("ZFM/4/");
                  ASSERT_TRUE(QDir().mkpath(QDir(ProgImportOrdnerSTD).filePath(zfm)));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(zfm + QStringLiteral("Spez1.zfm"),
                                                         altesFormular(100, QStringLiteral("Rechnung alt"), QStringLiteral("Drucker A"), QStringLiteral("OP.Rec.Nummer"))));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(zfm + QStringLiteral("spez2.ZFM"),
                                                         altesFormular(101, QStringLiteral("Rechnung Kopie"), QStringLiteral("Drucker B"), QStringLiteral("OP.Rec.Datum"))));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(zfm + QStringLiteral("Spez3.zfm"), QByteArrayLiteral("kein Formular")));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(zfm + QStringLiteral("Andere.zfm"),
                                                         altesFormular(102, QStringLiteral("Andere"), QString(), QStringLiteral("OP.Rec.Konto"))));
                  TFormularKategorie kategorie {};
                  ASSERT_TRUE(ListenKategorie(121, kategorie));
                  // the client's forms of the invoice list by variant
                  const auto formen = [] {
                      std::map<QString, int32_t> r;
                      TFormular f;
                      f.GetPB()->SetStatusFilter({4, 9});
                      for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
                          if (f.fListen_ID == 121)
                              r[f.LVariante().trimmed()] = int32_t(f.fID);
                      return r;
                  };
                  const auto vorher = formen();
                  for (const char* v : {"Rechnung alt", "Rechnung Kopie", "Andere"})
                      ASSERT_EQ(vorher.count(QString::fromUtf8(v)), 0u) << v;

                  const QString protokoll = ausDemMenue(main).Protokoll.join(u'\n');
                  for (const char* zeile : {"Rechnungsformular Spez3.zfm: kein Druckformular der Rechnungsliste; nicht übernommen.",
                                            "2 Rechnungsformulare übernommen.",
                                            "Das Synchronisieren der Rechnungsformulare ist in dieser Version noch nicht verfügbar."})
                      EXPECT_TRUE(protokoll.contains(QString::fromUtf8(zeile))) << zeile << "\n" << protokoll.toStdString();

                  const auto nachher = formen();
                  EXPECT_EQ(nachher.size(), vorher.size() + 2);
                  EXPECT_EQ(nachher.count(QStringLiteral("Andere")), 0u) << "only Spez*.zfm";
                  struct TFall {
                      const char *variante, *drucker, *feld;
                      int32_t code;
                  };
                  for (const TFall& fall : {TFall {"Rechnung alt", "Drucker A", "OP.Rec.Nummer", 100}, TFall {"Rechnung Kopie", "Drucker B", "OP.Rec.Datum", 101}}) {
                      SCOPED_TRACE(fall.variante);
                      const auto it = nachher.find(QString::fromUtf8(fall.variante));
                      ASSERT_NE(it, nachher.end());
                      TFormular f;
                      f.SetKeyID(it->second);
                      f.GetPB()->Get(5);
                      ASSERT_EQ(f.GetPB()->status(), 0);
                      EXPECT_EQ(f.fCode, fall.code);
                      EXPECT_EQ(f.LHerkunft_Nr(), fhSpezifisch);
                      EXPECT_EQ(f.LKategorie_Nr(), kategorie);
                      EXPECT_TRUE(ListenDruck::FormularBody(f).contains(fall.feld)) << "the form's body";
                      QStringList drucker;
                      TDruckerzuordnung dz;
                      dz.GetPB()->SetStatusFilter({4, 9});
                      for (dz.GetPB()->First(); dz.GetPB()->status() == 0; dz.GetPB()->Next())
                          if (dz.fFormular_ID == it->second)
                              drucker << dz.LFormulardrucker().trimmed();
                      EXPECT_EQ(drucker, QStringList {QString::fromUtf8(fall.drucker)});
                  }
                  // the invoice list's general output prints the first form
                  TAusgabe a;
                  a.GetPB()->SetStatusFilter({4, 9});
                  a.SetKeyListe_Ausgabemedium(121, 0, 0);
                  a.GetPB()->Get(9);
                  ASSERT_EQ(a.GetPB()->status(), 0);
                  EXPECT_EQ(a.fListen_ID, 121);
                  EXPECT_EQ(a.fAusgabemedium_ID, 0);
                  EXPECT_EQ(a.fFormular_ID, nachher.at(QStringLiteral("Rechnung alt")));
              }),
              0);
}

class EANeuerMandant : public ErsterTag {
protected:
    // The old program's folder of client 13 in the standard import folder of the started program:
    // the calendar year and the next, a cash withdrawal of 50,005 in the journal.
    static void ordnerFuer13(int jahr)
    {
        const QString ordner = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("EAMandant/13/"));
        ASSERT_TRUE(QDir().mkpath(ordner));
        const std::map<QString, QByteArray> dateien {
            {QStringLiteral("Buchungsjahr.txt"), QStringLiteral("Nr\tJahr\r\n1\tBJ %1\r\n2\tBJ %2\r\n").arg(jahr).arg(jahr + 1).toLatin1()},
            {QStringLiteral("Journal.txt.xml"), QByteArray()},
            {QStringLiteral("Journal.txt"), journalZeile(1, QDate(jahr, 1, 20), QStringLiteral("EA1"), QStringLiteral("2700"), QStringLiteral("2800"),
                                                         QStringLiteral("50,005"), QStringLiteral("Bankabhebung"))},
        };
        for (const auto& [name, inhalt] : dateien) {
            QFile datei(QDir(ordner).filePath(name));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(datei.write(inhalt), inhalt.size());
        }
    }
    // The log-in that makes client 13 with its company in cash-basis mode; uebernahme queues what
    // the takeover shows after the company record.
    void kassabasisMandantErwarten(const std::function<void()>& uebernahme, int jahr)
    {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [this, uebernahme, jahr](TFormBase* f) {
            if (jahr != 0)
                ASSERT_NO_FATAL_FAILURE(ordnerFuer13(jahr));
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            setzeFokus(dlg->edAnmeldename);
            tippe(QStringLiteral("ADMIN"));
            setzeFokus(dlg->edPasswort);
            tippe(QStringLiteral("geheim"));
            // the cash-basis mode ticked in the company record; the takeover follows the record's OK
            const auto kassabasis = [uebernahme](TfmFirmaD* fd) {
                fd->cbEinAus_Modus->setChecked(true);
                uebernahme();
            };
            neuerMandantErwarten(dlg, QStringLiteral("13"), QStringLiteral("KASSA"), QStringLiteral("Kassa GmbH"), 2, QStringLiteral("A"), kassabasis,
                                 jahr == 0);
            aktiv(dlg);
            QTest::keyClick(dlg->edMandant, Qt::Key_F12);
        });
    }
};

// A new client whose company record the user puts into cash-basis mode at its first start is set
// up by the takeover at once: without a folder of the old program in the standard import folder
// it runs by itself in new-client mode, shows the standard-data window with the plain chart (the
// folder holds none here, the user closes it), reads no file of an old program, and leaves the
// client with its memo accounts, the areas pointing to them and every tax office's intermediate
// accounts.
TEST_F(EANeuerMandant, ANewCashBasisClientIsSetUpByTheTakeoverAtItsFirstStart)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    bool gezeigt = false;
    const auto uebernahmeErwarten = [&] {
        ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* e) {
            gezeigt = true;
            auto* d = dynamic_cast<TfmEAUebernahme*>(e);
            ASSERT_NE(d, nullptr);
            ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrNo);
            ui.services.ExpectModal(QStringLiteral("fmImport"), [](TFormBase* w) {
                auto* i = dynamic_cast<TfmImport*>(w);
                ASSERT_NE(i, nullptr);
                EXPECT_TRUE(QDir::fromNativeSeparators(i->edPfadName->text()).endsWith(QStringLiteral("/KTOPLAN/RLG/")))
                    << i->edPfadName->text().toStdString();
                EXPECT_EQ(i->lxImportDateiListe->count(), 0);
                QTest::mouseClick(i->bbEnde, Qt::LeftButton);
            });
            // a clean set-up shows no protocol
            // the takeover starts by itself once the dialog is shown
            QApplication::processEvents();
            EXPECT_TRUE(d->lbNeuanlage->isVisibleTo(d));
            EXPECT_NE(d->ModalResult(), mrNone);
            const QString protokoll = d->Ergebnis().Protokoll.join(u'\n');
            EXPECT_TRUE(d->Ergebnis().Erfolgreich) << protokoll.toStdString();
            EXPECT_TRUE(d->Ergebnis().Sauber) << protokoll.toStdString();
            EXPECT_FALSE(protokoll.contains(QStringLiteral("Buchungsjahre"))) << "no file of an old program: " << protokoll.toStdString();
        });
    };
    kassabasisMandantErwarten(uebernahmeErwarten, 0);
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_TRUE(gezeigt);
                  ASSERT_NE(dbMandant, nullptr);
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_TRUE(bool(firmenStamm->fEinAus_Modus));
                  const auto alle = sachkonten();
                  std::map<QString, int32_t> evidenz;
                  for (const char* code : {"UST", "VST", "AUFW", "ERTR", "AKTV", "PASV"}) {
                      const TSachkontoStand* k = kontoNamens(alle, QStringLiteral("Evidenz ") + QString::fromLatin1(code));
                      ASSERT_NE(k, nullptr) << code;
                      EXPECT_TRUE(k->wie.isEmpty()) << code << ": the structure-like number is cleared at the end";
                      EXPECT_FALSE(k->nummer.startsWith(u'E') || k->nummer.startsWith(u'W')) << code << " keeps " << k->nummer.toStdString();
                      evidenz[QString::fromLatin1(code)] = k->id;
                  }
                  int bereiche = 0;
                  TBaseBereich b;
                  b.GetPB()->SetStatusFilter({4, 9});
                  for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next(), ++bereiche) {
                      EXPECT_EQ(b.fErl_Evidenz_Kto_ID, evidenz[QStringLiteral("ERTR")]);
                      EXPECT_EQ(b.fAufw_Evidenz_Kto_ID, evidenz[QStringLiteral("AUFW")]);
                      EXPECT_EQ(b.fAktiv_Evidenz_Kto_ID, evidenz[QStringLiteral("AKTV")]);
                      EXPECT_EQ(b.fPassi_Evidenz_Kto_ID, evidenz[QStringLiteral("PASV")]);
                  }
                  EXPECT_GT(bereiche, 0);
                  int aemter = 0;
                  TBaseHausfinanzamt hf;
                  hf.GetPB()->SetStatusFilter({4, 9});
                  for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next(), ++aemter) {
                      EXPECT_EQ(hf.fUST_Zwischenkonto_ID, evidenz[QStringLiteral("UST")]);
                      EXPECT_EQ(hf.fVST_Zwischenkonto_ID, evidenz[QStringLiteral("VST")]);
                  }
                  EXPECT_GT(aemter, 0);
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// The same with a folder "EAMandant/13/" of the old program in the standard import folder: the
// new client starts in the calendar year without the fiscal-year dialog, and the takeover runs
// by itself from that folder (backup first, the standard-data window with the chart of
// collective accounts), bringing the old program's next fiscal year and its journal.
TEST_F(EANeuerMandant, ANewCashBasisClientWithAFolderOfTheOldProgramIsTakenOverFromIt)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const int jahr = QDate::currentDate().year();
    bool gezeigt = false;
    const auto uebernahmeErwarten = [&] {
        ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* e) {
            gezeigt = true;
            auto* d = dynamic_cast<TfmEAUebernahme*>(e);
            ASSERT_NE(d, nullptr);
            ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
            ui.services.ExpectModal(QStringLiteral("fmImport"), [](TFormBase* w) {
                auto* i = dynamic_cast<TfmImport*>(w);
                ASSERT_NE(i, nullptr);
                EXPECT_TRUE(QDir::fromNativeSeparators(i->edPfadName->text()).endsWith(QStringLiteral("/KTOPLAN/RLG-Sammel/")))
                    << i->edPfadName->text().toStdString();
                QTest::mouseClick(i->bbEnde, Qt::LeftButton);
            });
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrCancel); });
            QApplication::processEvents();
            EXPECT_FALSE(d->lbNeuanlage->isVisibleTo(d));
            EXPECT_NE(d->ModalResult(), mrNone);
            const QString protokoll = d->Ergebnis().Protokoll.join(u'\n');
            EXPECT_TRUE(d->Ergebnis().Erfolgreich) << protokoll.toStdString();
            EXPECT_TRUE(protokoll.contains(QStringLiteral("EAMandant/13/"))) << "the client's folder: " << protokoll.toStdString();
        });
    };
    kassabasisMandantErwarten(uebernahmeErwarten, jahr);
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_TRUE(gezeigt);
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_TRUE(bool(firmenStamm->fEinAus_Modus));
                  // the calendar year and the old program's next one
                  std::set<int> jahre;
                  TBaseBuchungsjahr bj;
                  bj.GetPB()->SetStatusFilter({4, 9});
                  for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                      if (bj.LVon_Datum().ToDate() == QDate(bj.LBis_Datum().ToDate().year(), 1, 1))
                          jahre.insert(bj.LBis_Datum().ToDate().year());
                  EXPECT_EQ(jahre, (std::set<int> {jahr, jahr + 1}));
                  // the cash withdrawal of 50,005 at two decimals: 50,01 from the bank into the till
                  const auto salden = saldenliste();
                  EXPECT_EQ(salden.count(QStringLiteral("2700")) ? salden.at(QStringLiteral("2700")) : Currency(), Currency::FromString(QStringLiteral("50.01")));
                  EXPECT_EQ(salden.count(QStringLiteral("2800")) ? salden.at(QStringLiteral("2800")) : Currency(), -Currency::FromString(QStringLiteral("50.01")));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// A failure of that takeover at the client's first start cannot restore the backup inside the
// client's opening: the message and the protocol name the backup taken before the run, which is
// there to be restored, and the start goes on.
TEST_F(EANeuerMandant, AFailedTakeoverAtTheFirstStartNamesTheBackupToRestore)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    EAUebernahmeSchritt() = [](const QString& s) {
        if (s == QStringLiteral("Kontonummern zurücksetzen"))
            throw Exception(QStringLiteral("Testfehler beim Zurücksetzen"));
    };
    const auto zurueck = qScopeGuard([] { EAUebernahmeSchritt() = nullptr; });
    const QString bitte = QStringLiteral("Bitte die Sicherung vor der EA-Übernahme zurücksichern.");
    QString protokoll;
    const auto uebernahmeErwarten = [&] {
        ui.services.ExpectModal(QStringLiteral("fmEAUebernahme"), [&](TFormBase* e) {
            auto* d = dynamic_cast<TfmEAUebernahme*>(e);
            ASSERT_NE(d, nullptr);
            ui.services.ExpectMessage(QStringLiteral("„EA-Übernahme“ ändert oder löscht gebuchte Daten."), mrOk);
            ui.services.ExpectModal(QStringLiteral("fmImport"), [](TFormBase* w) { QTest::mouseClick(static_cast<TfmImport*>(w)->bbEnde, Qt::LeftButton); });
            ui.services.ExpectMessage(bitte, mrOk);
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrCancel); });
            QApplication::processEvents();
            EXPECT_NE(d->ModalResult(), mrNone);
            EXPECT_FALSE(d->Ergebnis().Erfolgreich);
            EXPECT_TRUE(d->RuecksicherungsArchiv().isEmpty()) << "no restore inside the client's opening";
            protokoll = d->Ergebnis().Protokoll.join(u'\n');
        });
    };
    kassabasisMandantErwarten(uebernahmeErwarten, QDate::currentDate().year());
    EXPECT_EQ(starten([&](TfmMainFibu&) { ASSERT_NE(dbMandant, nullptr); }), 0);
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Testfehler beim Zurücksetzen"))) << protokoll.toStdString();
    EXPECT_TRUE(protokoll.contains(bitte)) << protokoll.toStdString();
    // the message names the backup, and it is there
    const QRegularExpression sicherung(QStringLiteral("Sicherung: (\\S+\\.zip)"));
    QString archiv;
    for (const QString& zeile : ui.services.Log())
        if (zeile.contains(bitte))
            if (const auto m = sicherung.match(zeile); m.hasMatch())
                archiv = m.captured(1);
    ASSERT_FALSE(archiv.isEmpty()) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(QDir::fromNativeSeparators(archiv)).isFile()) << archiv.toStdString();
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, EAUebernahme, ::testing::Values(oesterreich()));

} // namespace eatest
