// DPW payroll postings in the program the first start made: in "Extras > Import > Spezialimporte"
// the bookkeeper picks "DPW-Lohn" or "DPW-LOHN (Koresplit) Schnittstelle", names the export and
// finds the payroll booked on the client's accounts, the VAT of a taxed expense split off to the
// cent, and the cost movements per cost centre equal to the sums computed here from the rows.
// DPWImport.cfg and VeltaraImport.cfg beside the export rename columns, group rows, drop rows
// and translate accounts; the Koresplit interface creates the cost centres, cost types and
// profit centres it lacks and says so once; errors name the row and book nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace dpwtest {

void schreiben(const QString& datei, const QStringList& zeilen, bool oem = false)
{
    const QString text = zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    qktest::writeAll(datei, oem ? AnsiToOemStr(StrToAnsi(text)) : StrToAnsi(text));
}

std::map<QString, Currency> aenderung(const std::map<QString, Currency>& vorher, const std::map<QString, Currency>& nachher)
{
    std::map<QString, Currency> r;
    for (const auto& [k, s] : nachher) {
        const auto it = vorher.find(k);
        const Currency d = s - (it == vorher.end() ? Currency() : it->second);
        if (d != Currency())
            r[k] = d;
    }
    return r;
}

// The change of one code's sum between two snapshots.
Currency zuwachs(const std::map<QString, Currency>& nach, const std::map<QString, Currency>& vor, const QString& code)
{
    const auto a = nach.find(code);
    const auto b = vor.find(code);
    return (a == nach.end() ? Currency() : a->second) - (b == vor.end() ? Currency() : b->second);
}

// The cost movements per cost centre code (and per profit centre code), in the book currency.
struct TKore {
    std::map<QString, Currency> kst, pc, koa;
};
TKore koreSummen()
{
    TKore r;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        TBaseKostenstelle c;
        TBaseProfitcenter p;
        TBaseKostenart a;
        r.kst[LiesID(c, k.fKostenstelle_ID) ? c.LCode().trimmed() : QString()] += Currency(k.fBetrag);
        r.pc[k.fProfitcenter_ID != 0 && LiesID(p, k.fProfitcenter_ID) ? p.LCode().trimmed() : QString()] += Currency(k.fBetrag);
        r.koa[k.fKostenart_ID != 0 && LiesID(a, k.fKostenart_ID) ? a.LCode().trimmed() : QString()] += Currency(k.fBetrag);
    }
    return r;
}

// The payroll's document type ("LV" unless named) with its clearing account (none for empty).
void lohnBelegart(const QString& ktonr, const QString& name = QStringLiteral("LV"))
{
    RunInTransaction([&] {
        TBelegart b;
        b.Init();
        b.fCode = b.LNextCode();
        b.SBezeichnung(name);
        TKonto* k = ktonr.isEmpty() ? nullptr : KontoWoPB(ktonr);
        b.fSachkonto_ID = k && k->LSachkonto() ? int32_t(k->LSachkonto()->fID) : 0;
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    });
}

void kostenstelle(const QString& code)
{
    RunInTransaction([&] {
        TBaseKostenstelle k;
        k.Init();
        k.SCode(code);
        k.SBezeichnung(QStringLiteral("Kostenstelle ") + code);
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    });
}

template <class R>
bool vorhanden(const QString& code, QString* bezeichnung = nullptr)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    if (bezeichnung)
        *bezeichnung = r.LBezeichnung().trimmed();
    return r.GetPB()->status() == 0;
}

// A row of the Koresplit export: its columns by number (from 1), the others empty.
QString lh(const std::map<int, QString>& felder)
{
    QStringList f(26);
    for (const auto& [n, w] : felder)
        f[n - 1] = w;
    return f.join(u';');
}

const QStringList kBewegungsdatei = {QStringLiteral("Bewegungsdaten-Datei:")};
const QStringList kBewegungenDatei = {QStringLiteral("Bewegungen Datei:")};

} // namespace dpwtest

using namespace dpwtest;

class DpwLohnImport : public ErsterTag { };

// DPWImport.cfg names the amount column, groups consecutive rows and drops cost centre 99;
// VeltaraImport.cfg turns the payroll's 6201 into the client's 6200. The salaries of two cost
// centres become one line with two cost lines, a dropped row in between neither books nor ends
// that group, a travel expense at the account's VAT rate comes in net with its VAT, a row with
// "V" "-" and a credit account stays positive, one with credit "0" is negated onto the
// document type's account.
TEST_F(DpwLohnImport, PayrollRowsAreGroupedTranslatedAndBookedWithTheirVatAndCostLines)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dpw"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate().addMonths(2);
                  const QString jahr = QString::number(monat.year()), mo = QString::number(monat.month());
                  ASSERT_NE(KontoWoPB(QStringLiteral("3600")), nullptr);
                  lohnBelegart(QStringLiteral("3600"));
                  kostenstellenKonto(QStringLiteral("6200"), QStringLiteral("100"), QStringLiteral("KA1"), true);
                  const Currency satz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("200"), QStringLiteral("KA2"), true);
                  ASSERT_NE(satz, Currency()) << "a taxed expense account";
                  kostenstelle(QStringLiteral("99"));
                  kostenstelle(QStringLiteral("199"));
                  schreiben(ordner + QStringLiteral("/DPWImport.cfg"), {QStringLiteral("[Optionen]"), QStringLiteral("KoreSplit=1"), QStringLiteral("[Betrag]"),
                                                                     QStringLiteral("@@=Wert"), QStringLiteral("[KST]"), QStringLiteral("@-=99"),
                                                                     QStringLiteral("[Default]"), QStringLiteral("OEM=J")});
                  schreiben(ordner + QStringLiteral("/VeltaraImport.cfg"), {QStringLiteral("[SACHKONTO]"), QStringLiteral("6201=6200")});
                  struct TZ {
                      const char *mo, *em, *soll, *haben, *wert, *v, *kst, *text;
                  };
                  const std::vector<TZ> zeilen = {
                      {"M", "", "6200", "3600", "1.234,56", "+", "100", "Gehälter"},
                      {"M", "", "6200", "3600", "50,00", "+", "99", "Weggelassen"},
                      {"M", "", "6200", "3600", "100,01", "+", "200", "Gehälter"},
                      {"M", "", "6200", "3600", "1,00", "+", "199", "Gehälter"}, // "199" is no item of "99"
                      {"0", "M", "7600", "0", "100,01", "+", "200", "Reise"},
                      {"M", "", "6201", "3600", "10,00", "-", "100", "Korrektur"},
                      {"M", "", "6200", "0", "25,50", "-", "100", "Storno"},
                  };
                  QStringList datei = {QStringLiteral("Mo;EM;Jahr;Konto S;Konto H;Wert;Betrag EUR;V;Bu-Kreis;Zeile Bezeichnung;KST;KOA;Einheiten")};
                  for (const TZ& z : zeilen)
                      datei << QStringLiteral("%1;%2;%3;%4;%5;%6;;%7;LV;%8;%9;;8")
                                   .arg(QLatin1String(z.mo) == QLatin1String("M") ? mo : QLatin1String(z.mo), QLatin1String(z.em) == QLatin1String("M") ? mo : QString(),
                                        jahr, QLatin1String(z.soll), QLatin1String(z.haben), QLatin1String(z.wert), QLatin1String(z.v), QString::fromUtf8(z.text),
                                        QLatin1String(z.kst));
                  const QString export_ = ordner + QStringLiteral("/Lohn.csv");
                  schreiben(export_, datei, true);

                  // Computed apart from the converter, row by row.
                  const Currency gehalt = geld(QStringLiteral("1234,56")) + geld(QStringLiteral("100,01")) + geld(QStringLiteral("1,00"));
                  const Currency reise = geld(QStringLiteral("100,01"));
                  const Currency vst = steuerAusBrutto(reise, int(satz.ToDouble()));
                  const Currency korrektur = geld(QStringLiteral("10,00")) - geld(QStringLiteral("25,50"));
                  const TKore koreVorher = koreSummen();
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DPW-Lohn", kBewegungsdatei, {export_}));
                  const std::map<QString, Currency> d = aenderung(vorher, alleSalden());
                  EXPECT_EQ(d.at(QStringLiteral("6200")), gehalt + korrektur);
                  EXPECT_EQ(d.at(QStringLiteral("7600")), reise - vst);
                  EXPECT_EQ(d.at(QStringLiteral("3600")), -(gehalt + reise + korrektur));
                  Currency rest, summe;
                  for (const auto& [k, s] : d) {
                      summe += s;
                      if (k != QLatin1String("6200") && k != QLatin1String("7600") && k != QLatin1String("3600"))
                          rest += s;
                  }
                  EXPECT_EQ(summe, Currency()) << "every line balances";
                  EXPECT_EQ(rest, vst) << "the input VAT of the travel expense";
                  const TKore kore = koreSummen();
                  EXPECT_EQ(zuwachs(kore.kst, koreVorher.kst, QStringLiteral("100")), geld(QStringLiteral("1234,56")) + korrektur);
                  EXPECT_EQ(zuwachs(kore.kst, koreVorher.kst, QStringLiteral("200")), geld(QStringLiteral("100,01")) + reise - vst);
                  EXPECT_EQ(zuwachs(kore.kst, koreVorher.kst, QStringLiteral("99")), Currency()) << "the dropped row";
                  EXPECT_EQ(zuwachs(kore.kst, koreVorher.kst, QStringLiteral("199")), geld(QStringLiteral("1,00")));
                  // The cost type of the row is empty: each account's default.
                  EXPECT_EQ(zuwachs(kore.koa, koreVorher.koa, QStringLiteral("KA2")), reise - vst);

                  // The grouping: the salaries in one line, the travel, the two corrections in one.
                  const QStringList j = abgelegtesJournal(QStringLiteral("DPW-Lohn"));
                  const qsizetype koreZeilen = j.filter(QRegularExpression(QStringLiteral("^K\t"))).size();
                  EXPECT_EQ(koreZeilen, 6) << j.join(u'\n').toStdString();
                  EXPECT_EQ(j.size() - koreZeilen, 3) << j.join(u'\n').toStdString();
                  EXPECT_EQ(j.filter(QStringLiteral("\tGehälter\t")).size(), 1) << "the texts read in the OEM code page";
              }),
              0);
}

// A document type the client lacks or one without its G/L account, an account the client lacks
// or an amount that can only be guessed at ends the conversion with the row named; nothing of
// the export is booked. An export named ".TXT" is split at ";", one named ".txt" at TAB.
TEST_F(DpwLohnImport, AnUnknownDocumentTypeOrAccountStopsTheConversionAndBooksNothing)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dpw"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate().addMonths(1);
                  lohnBelegart(QStringLiteral("3600"));
                  lohnBelegart(QString(), QStringLiteral("LO"));
                  const struct {
                      const char *buKreis, *soll, *betrag, *fehler;
                  } faelle[] = {
                      {"LO", "6200", "10,00", "Lohn.txt Zeile 3: Bei der Belegart LO muss ein Sachkonto hinterlegt sein!"},
                      {"XY", "6200", "10,00", "Lohn.txt Zeile 3: Belegart XY existiert nicht!"},
                      {"LV", "6999", "10,00", "Lohn.txt Zeile 3: Konto 6999 existiert nicht!"},
                      {"LV", "6200", "12.50", "Lohn.txt Zeile 3: \"12.50\" ist kein gültiger Betrag"},
                  };
                  for (const auto& f : faelle) {
                      const QString zeile = QStringLiteral("%1\t%2\t%3\t3600\t%4\t%5\tText").arg(monat.month()).arg(monat.year());
                      schreiben(ordner + QStringLiteral("/Lohn.txt"),
                                {QStringLiteral("MO\tJAHR\tKONTO S\tKONTO H\tBETRAG\tBU-KREIS\tZEILE BEZEICHNUNG"),
                                 zeile.arg(QStringLiteral("6200"), QStringLiteral("1,00"), QStringLiteral("LV")),
                                 zeile.arg(QLatin1String(f.soll), QLatin1String(f.betrag), QLatin1String(f.buKreis))});
                      const std::map<QString, Currency> vorher = alleSalden();
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DPW-Lohn", kBewegungsdatei, {ordner + QStringLiteral("/Lohn.txt")},
                                                                QString::fromUtf8(f.fehler)));
                      EXPECT_EQ(alleSalden(), vorher) << f.fehler;
                  }
                  // ".TXT" is not ".txt": that export is split at ";".
                  const QString gross = ordner + QStringLiteral("/Lohn.TXT");
                  schreiben(gross, {QStringLiteral("MO;JAHR;KONTO S;KONTO H;BETRAG;BU-KREIS"), QStringLiteral("%1;%2;6200;3600;12,34;LV").arg(monat.month()).arg(monat.year())});
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DPW-Lohn", kBewegungsdatei, {gross}));
                  EXPECT_EQ(aenderung(vorher, alleSalden()),
                            (std::map<QString, Currency> {{QStringLiteral("3600"), -geld(QStringLiteral("12,34"))}, {QStringLiteral("6200"), geld(QStringLiteral("12,34"))}}));
              }),
              0);
}

// The Koresplit interface's form: without any settings both options are off and "LV" shown;
// a program-folder file that ignores cost types shows it on, and OK writes the options beside
// the export. The run then takes column 3 as the profit centre, books rows of one period and
// account pair in one line wherever they stand, skips an amount of 0, creates the missing cost
// master data and says so once: the same export a second time creates nothing and books nothing.
TEST_F(DpwLohnImport, TheKoresplitInterfaceGroupsAllRowsOfAPeriodAndCreatesItsCostMasterDataOnce)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dpwlh"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate m1 = AktBuchungsJahr->LVon_Datum().ToDate().addMonths(2), m2 = m1.addMonths(1);
                  lohnBelegart(QStringLiteral("3600"));
                  kostenstellenKonto(QStringLiteral("6200"), QStringLiteral("K0"), QStringLiteral("KA1"), true);
                  const Currency satz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("K00"), QStringLiteral("KA2"), true);
                  const QString export_ = ordner + QStringLiteral("/LOHN.DAT");
                  const auto zeile = [](const QDate& m, const char* bk, const char* kst, const char* koa, const char* text, const char* vz, const char* betrag,
                                        const char* soll, const char* haben) {
                      return lh({{3, QLatin1String(bk)}, {5, QLatin1String(kst)}, {7, QLatin1String(koa)}, {8, QString::fromUtf8(text)},
                                 {9, QString::number(m.year())}, {10, QString::number(m.month())}, {14, QLatin1String(vz)}, {18, QStringLiteral("8,00")},
                                 {19, QLatin1String(betrag)}, {23, QLatin1String(soll)}, {24, QLatin1String(haben)}});
                  };
                  schreiben(export_,
                            {QStringLiteral("Kopf"), zeile(m1, "PC1", "K1", "KA9", "Löhne", "+", "1.000,00", "6200", "3600"),
                             zeile(m1, "PC1", "K2", "0", "Reise", "+", "100,01", "7600", "3600"),
                             zeile(m1, "PC1", "K2", "KA9", "Löhne", "+", " 0,01", "6200", "3600"),
                             zeile(m1, "PC1", "K3", "KA8", "Nichts", "+", "0,00", "6200", "3600"),
                             zeile(m2, "0", "K1", "", "Storno", "-", "50,00", "6200", "0"), QString()},
                            true);
                  const auto formular = [&](const std::function<void(QCheckBox*, QCheckBox*, QLineEdit*, TFormBase*)>& pruefen) {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&, pruefen](TFormBase* f) {
                          auto* d = static_cast<TfmVtlImportD*>(f);
                          d->cxSchnittstelle->setCurrentIndex(d->cxSchnittstelle->findText(QStringLiteral("DPW-LOHN (Koresplit) Schnittstelle")));
                          EXPECT_EQ(d->lbFile[0]->text(), kBewegungenDatei[0]);
                          d->edFile[0]->setText(export_);
                          ASSERT_TRUE(d->nbConfig->isVisibleTo(d));
                          ui.services.ExpectModal(QStringLiteral("fmVtlImportConverterConfigDPWLohn"), [&, pruefen](TFormBase* c) {
                              EXPECT_EQ(c->windowTitle(), QStringLiteral("DPW Lohn Import"));
                              auto* pc = c->findChild<QCheckBox*>(QStringLiteral("cbBelegkreisIstProfitcenter"));
                              auto* koa = c->findChild<QCheckBox*>(QStringLiteral("cbKoartIgnore"));
                              auto* ba = c->findChild<QLineEdit*>(QStringLiteral("edBelegart"));
                              ASSERT_TRUE(pc && koa && ba);
                              EXPECT_EQ(pc->text(), QStringLiteral("Belegkreis als Profitcenter verwenden"));
                              EXPECT_EQ(koa->text(), QStringLiteral("Kostenart ignorieren"));
                              pruefen(pc, koa, ba, c);
                          });
                          d->nbConfig->click();
                          d->nbCancel->click();
                      });
                      main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                      QApplication::processEvents();
                      ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  };
                  // No settings anywhere: both off, "LV"; Abbrechen writes nothing.
                  formular([](QCheckBox* pc, QCheckBox* koa, QLineEdit* ba, TFormBase* c) {
                      EXPECT_FALSE(pc->isChecked());
                      EXPECT_FALSE(koa->isChecked());
                      EXPECT_EQ(ba->text(), QStringLiteral("LV"));
                      c->findChild<QPushButton*>(QStringLiteral("nbCancel"))->click();
                  });
                  EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/VeltaraImport.cfg")));
                  ASSERT_FALSE(ProgOrdnerINST.isEmpty());
                  schreiben(ProgOrdnerINST + QStringLiteral("VeltaraImportDPW.cfg"), {QStringLiteral("[Default]"), QStringLiteral("KostenartIgnorieren=1")});

                  formular([](QCheckBox* pc, QCheckBox* koa, QLineEdit* ba, TFormBase* c) {
                      EXPECT_FALSE(pc->isChecked());
                      EXPECT_TRUE(koa->isChecked()) << "from the program folder's file";
                      EXPECT_EQ(ba->text(), QString()) << "the program folder's file names no document type";
                      // The bookkeeper takes column 3 as profit centre and keeps the cost types.
                      pc->setChecked(true);
                      koa->setChecked(false);
                      c->findChild<QPushButton*>(QStringLiteral("nbOk"))->click();
                  });
                  {
                      const TIniFile ini(ordner + QStringLiteral("/VeltaraImport.cfg"));
                      EXPECT_TRUE(ini.ReadBool(QStringLiteral("Default"), QStringLiteral("BelegkreisIstProfitcenter"), false));
                      EXPECT_FALSE(ini.ReadBool(QStringLiteral("Default"), QStringLiteral("KostenartIgnorieren"), true));
                  }
                  // The program folder's file keeps the cost types now (either file would switch
                  // the option on).
                  schreiben(ProgOrdnerINST + QStringLiteral("VeltaraImportDPW.cfg"), {QStringLiteral("[Default]")});

                  const Currency loehne = geld(QStringLiteral("1000,00")) + geld(QStringLiteral("0,01"));
                  const Currency reise = geld(QStringLiteral("100,01")), vst = steuerAusBrutto(reise, int(satz.ToDouble()));
                  const Currency storno = -geld(QStringLiteral("50,00"));
                  const TKore koreVorher = koreSummen();
                  const std::map<QString, Currency> vorher = alleSalden();
                  QString meldung;
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DPW-LOHN (Koresplit) Schnittstelle", kBewegungenDatei, {export_}, QString(), [&] {
                      ui.services.ExpectMessage(QStringLiteral("Profitcenter: PC1 PC1 angelegt\nKostenstelle: K1 K1 angelegt\nKostenart: KA9 Löhne angelegt\n"
                                                               "Kostenstelle: K2 K2 angelegt\n"),
                                                mrOk);
                  }));
                  const std::map<QString, Currency> d = aenderung(vorher, alleSalden());
                  EXPECT_EQ(d.at(QStringLiteral("6200")), loehne + storno);
                  EXPECT_EQ(d.at(QStringLiteral("7600")), reise - vst);
                  EXPECT_EQ(d.at(QStringLiteral("3600")), -(loehne + reise + storno));
                  Currency summe;
                  for (const auto& [k, s] : d)
                      summe += s;
                  EXPECT_EQ(summe, Currency());
                  QString text;
                  EXPECT_TRUE(vorhanden<TBaseProfitcenter>(QStringLiteral("PC1")));
                  EXPECT_TRUE(vorhanden<TBaseKostenart>(QStringLiteral("KA9"), &text));
                  EXPECT_EQ(text, QStringLiteral("Löhne")) << "the row's text, read in the OEM code page";
                  EXPECT_FALSE(vorhanden<TBaseKostenstelle>(QStringLiteral("K3"))) << "the row of 0 creates nothing";
                  EXPECT_FALSE(vorhanden<TBaseKostenart>(QStringLiteral("0")));
                  const TKore kore = koreSummen();
                  EXPECT_EQ(zuwachs(kore.kst, koreVorher.kst, QStringLiteral("K1")), geld(QStringLiteral("1000,00")) + storno);
                  EXPECT_EQ(zuwachs(kore.kst, koreVorher.kst, QStringLiteral("K2")), reise - vst + geld(QStringLiteral("0,01")));
                  EXPECT_EQ(zuwachs(kore.koa, koreVorher.koa, QStringLiteral("KA9")), loehne);
                  EXPECT_EQ(zuwachs(kore.koa, koreVorher.koa, QStringLiteral("KA2")), reise - vst) << "cost type 0: the account's default";
                  EXPECT_EQ(zuwachs(kore.pc, koreVorher.pc, QStringLiteral("PC1")), loehne + reise - vst);
                  Currency ohnePC1;
                  for (const auto& [code, summe] : kore.pc)
                      if (code != QLatin1String("PC1"))
                          ohnePC1 += zuwachs(kore.pc, koreVorher.pc, code);
                  EXPECT_EQ(ohnePC1, storno) << "column 3 \"0\": not profit centre PC1";

                  // Again: nothing to create, so no message, and the booking import knows the
                  // vouchers already.
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DPW-LOHN (Koresplit) Schnittstelle", kBewegungenDatei, {export_}));
                  EXPECT_EQ(alleSalden(), zwischen);
                  EXPECT_TRUE(QFileInfo::exists(export_)) << "the delete box was left off";
              }),
              0);
}
