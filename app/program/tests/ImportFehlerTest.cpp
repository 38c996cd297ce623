// A damaged file on every road a booking or asset file takes into the program the first start
// made, each through its own menu: a voucher whose second line is cut off at the end of the file,
// one whose second line has an amount that is no number, one with a date no calendar has, one
// whose second line an editor saved in UTF-8, and an empty file. Each run names the file and the
// line of the damage, and nothing of the damaged voucher is posted: every account's balance moves
// exactly by the good voucher before it, computed here.

#include "app/program/tests/Sammelimport.h"

#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/bookingimport/JournalVoziDialog.h"
#include "app/exchange/forms/FImpExporter.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace {

// One line of a voucher as the road's file writes it.
struct TZeile {
    QString nr, id, datum, soll, haben, betrag, text;
};

enum class TSchaden { Abgeschnitten, Betrag, Datum, Utf8, Leer };

struct TFall {
    TSchaden schaden;
    const char* name;
    int zeile; // the line the run must name (0: the file only)
};

const TFall faelle[] = {
    {TSchaden::Abgeschnitten, "abgeschnitten", 3},
    {TSchaden::Betrag, "betrag", 3},
    {TSchaden::Datum, "datum", 2},
    {TSchaden::Utf8, "utf8", 3},
    {TSchaden::Leer, "leer", 0},
};

class ImportFehler;

struct TWeg {
    const char* name;
    const char* endung;
    // The line's text in the road's layout (without its line end).
    QString (*zeile)(const TZeile&);
    // Imports the file as the user does; what the run told the user is added to meldungen.
    void (*laufen)(ImportFehler&, TfmMainFibu&, const QString& datei, const TFall&, QStringList& meldungen);
    bool anlagen = false; // records are assets, not vouchers
    bool service = false;  // the road is in the service mode's menu
    // A file cut off, in another encoding or empty is refused whole, before anything is read:
    // the roads whose reader cannot tell a voucher's lines apart in a damaged file.
    bool ganzeDatei = false;
};

// The messages of the run from warnings on, as the protocol window and the log panel show them.
struct TMitschrift {
    TSammelBroadcastRecv log {TBroadcastKlasse::Log, 6};
};

class ImportFehler : public SammelimportTag, public ::testing::WithParamInterface<TWeg> {
public:
    // The scripted answers of the run's windows, for the roads' functions.
    TScriptedUiServices& dienste() { return ui.services; }
    // Each run a batch of its own.
    void stapel(TfmMainFibu& main, const QString& datei, const QString& format) { stapelLaufen(main, datei, format, ++stapelCode); }
    // The rejects the last booking file left, which the next import offers first.
    bool ablehnungenOffen = false;

private:
    int stapelCode = 1;
};

QString veltaraZeile(const TZeile& z)
{
    using F = TVtlBewImpLine;
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    l.Setze(F::Lfnd_Nr, z.nr);
    l.Setze(F::Belegdatum, z.datum);
    l.Setze(F::Belegart, QStringLiteral("KA"));
    l.Setze(F::Belegnummer, z.nr);
    l.Setze(F::Beleg_ID, z.id);
    l.Setze(F::Soll_Konto, z.soll);
    l.Setze(F::Haben_Konto, z.haben);
    l.Setze(F::Brutto, z.betrag);
    l.Setze(F::Buchungstext, z.text);
    return l.AsString();
}

QString standardZeile(const TZeile& z)
{
    // The J line's fields 2 to 53 after the record type.
    QStringList f(52);
    f[3 - 2] = z.datum;
    f[4 - 2] = QStringLiteral("KA");
    f[5 - 2] = z.nr;
    f[6 - 2] = z.id;
    f[10 - 2] = z.betrag;
    f[15 - 2] = z.text;
    f[16 - 2] = z.soll;
    f[25 - 2] = z.haben;
    return QStringLiteral("Journal;") + f.join(u';');
}

QString lohnZeile(const TZeile& z)
{
    // date, number, voucher key, debit, credit, gross, text
    return QStringList {z.datum, z.nr, z.id, z.soll, z.haben, z.betrag, z.text}.join(u'\t');
}

QString voziZeile(const TZeile& z)
{
    // date; type; number; key; debit; credit; gross; VAT; rate; text; and six item and cost fields
    return QStringList {z.datum, QStringLiteral("KA"), z.nr, z.id, z.soll, z.haben, z.betrag, QString(), QString(), z.text,
                        QString(), QString(), QString(), QString(), QString(), QString()}
        .join(u';');
}

QString anlagenZeile(const TZeile& z)
{
    // an asset on account 0471 with its number, name, purchase and start dates, life and values
    return QStringLiteral("Anlagegut;0471;%1;0;;%2;;%3;%3;;;10;;;;;%4;%4;;;;;;10;;;;;").arg(z.id, z.text, z.datum, z.betrag);
}

QString journalZeile(const TZeile& z)
{
    // The shipped standard format of the booking file's journal line: the record kind, then the
    // J line's fields from the document date on (51 in all).
    QStringList f(51);
    f[0] = QStringLiteral("Journal");
    f[1] = z.datum;
    f[2] = QStringLiteral("KA");
    f[3] = z.nr;
    f[4] = z.id;
    f[8] = z.betrag;
    f[13] = z.text;
    f[14] = z.soll;
    f[23] = z.haben;
    return f.join(u';');
}

void protokollLesen(TScriptedUiServices& ui, QStringList& meldungen)
{
    ui.ExpectModal(QStringLiteral("fmProtokollD"), [&meldungen](TFormBase* f) {
        meldungen << static_cast<TfmProtokollD*>(f)->meLog->toPlainText();
        f->SetModalResult(mrOk);
    });
}

void veltaraLaufen(ImportFehler& t, TfmMainFibu& main, const QString& datei, const TFall&, QStringList& meldungen)
{
    TMitschrift m;
    // The earlier run's rejects are given up: this run is about its own file.
    if (t.ablehnungenOffen)
        t.dienste().ExpectMessage(QStringLiteral("Buchungen nicht importiert!"), mrYes);
    t.dienste().ExpectFileDialog(datei);
    protokollLesen(t.dienste(), meldungen);
    t.dienste().ExpectMessage(QStringLiteral("Import beendet:"), mrOk);
    menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("miExtrasImportmitVeltaraSchnittstelle")});
    QApplication::processEvents();
    meldungen << m.log.Texte();
    t.ablehnungenOffen = !QDir(QFileInfo(datei).absolutePath() + QStringLiteral("/Fehlerhaft")).entryList({QStringLiteral("AKTUELL_*")}, QDir::Files).isEmpty();
}

void standardLaufen(ImportFehler& t, TfmMainFibu& main, const QString& datei, const TFall&, QStringList& meldungen)
{
    TMitschrift m;
    main.edLog->clear();
    t.stapel(main, datei, QStringLiteral("STD_Format"));
    meldungen << main.edLog->toPlainText() << m.log.Texte();
}

void lohnLaufen(ImportFehler& t, TfmMainFibu& main, const QString& datei, const TFall&, QStringList& meldungen)
{
    TMitschrift m;
    main.edLog->clear();
    t.stapel(main, datei, QStringLiteral("DPW-LOHN"));
    meldungen << main.edLog->toPlainText() << m.log.Texte();
}

void voziLaufen(ImportFehler& t, TfmMainFibu& main, const QString& datei, const TFall&, QStringList& meldungen)
{
    TMitschrift m;
    t.dienste().ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
        auto* d = dynamic_cast<TfmVoziUebernahme*>(f);
        ASSERT_NE(d, nullptr);
        d->edFileName->setText(datei);
        QTest::mouseClick(d->nbOK, Qt::LeftButton);
        QApplication::processEvents();
        meldungen << d->edLog->toPlainText();
        QTest::mouseClick(d->nbCancel, Qt::LeftButton);
    });
    menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"), QStringLiteral("DosVoZi-&Überleitung")});
    QApplication::processEvents();
    meldungen << m.log.Texte();
}

void anlagenLaufen(ImportFehler& t, TfmMainFibu& main, const QString& datei, const TFall&, QStringList& meldungen)
{
    TMitschrift m;
    t.dienste().ExpectFileDialog(datei);
    protokollLesen(t.dienste(), meldungen);
    menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("Anlagegüter aus Veltara-Afa...")});
    QApplication::processEvents();
    meldungen << m.log.Texte();
}

void journalLaufen(ImportFehler& t, TfmMainFibu& main, const QString& datei, const TFall& fall, QStringList& meldungen)
{
    TMitschrift m;
    QAction* eintrag = main.Aktion(QStringLiteral("ImpExportBuchungsjournal1"));
    ASSERT_NE(eintrag, nullptr);
    t.dienste().ExpectModal(QStringLiteral("fmJournalImpExport"), [&](TFormBase* f) {
        auto* d = dynamic_cast<TfmJournalImpExport*>(f);
        ASSERT_NE(d, nullptr);
        aktiv(d);
        d->lbImpExporter->setCurrentText(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"));
        EXPECT_EQ(d->lbFormat->currentText(), QStringLiteral("STD_Format"));
        ASSERT_TRUE(d->cbImport->isEnabled() && d->cbImport->isChecked());
        setzeFokus(d->edFileName);
        d->edFileName->selectAll();
        tippe(QDir::toNativeSeparators(datei));
        // A damaged file is refused with a message before the reading; the reading's own
        // refusals come in the log after it.
        if (fall.schaden == TSchaden::Abgeschnitten || fall.schaden == TSchaden::Utf8 || fall.schaden == TSchaden::Leer)
            t.dienste().ExpectMessage(QStringLiteral("Lieferung.txt: "), mrOk);
        else
            t.dienste().ExpectModal(QStringLiteral("fmErrorView"), [&meldungen](TFormBase* v) {
                auto* e = static_cast<TfmErrorView*>(v);
                meldungen << e->edLog->toPlainText();
                QTest::mouseClick(e->nbClose, Qt::LeftButton);
            });
        QTest::mouseClick(d->nbStart, Qt::LeftButton);
        QApplication::processEvents();
        QTest::mouseClick(d->nbCancel, Qt::LeftButton);
    });
    eintrag->trigger();
    QApplication::processEvents();
    meldungen << m.log.Texte();
    // The message box's text, as the user read it.
    for (const QString& z : t.dienste().Log())
        if (z.contains(QStringLiteral("Lieferung.txt: ")))
            meldungen << z;
}

// The books as the roads change them: every account's balance and the number of vouchers, or
// every asset's name with its purchase value.
std::map<QString, Currency> stand(bool anlagen)
{
    std::map<QString, Currency> r;
    if (!anlagen) {
        r = alleSalden();
        r[QStringLiteral("#Belege")] = Currency(belege());
        return r;
    }
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        r[a.LBezeichnung().trimmed()] += Currency(1);
    return r;
}

} // namespace

TEST_P(ImportFehler, ADamagedFileNamesFileAndLineAndPostsNothingOfTheDamagedVoucher)
{
    const TWeg& weg = GetParam();
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    if (weg.anlagen || weg.service) {
        ASSERT_EQ(serviceModusEinschalten(false), 0);
        wiederAnmeldenErwarten();
    }
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const QString datum = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // The payroll's document type, which its lines take.
                  RunInTransaction([] {
                      TBaseBelegart b;
                      b.Init();
                      b.fCode = 9;
                      b.SBezeichnung(QStringLiteral("LV"));
                      b.GetPB()->Insert();
                  });
                  if (weg.anlagen) {
                      // The register's start and the asset account, as a first clean file brings them.
                      const QString start = TDateTime(TBuchungsjahr::AeltestesBuchungsjahr(true)).ToDate().toString(QStringLiteral("dd.MM.yyyy"));
                      const QString stamm = tmp.file(QStringLiteral("stamm.txt"));
                      qktest::writeAll(stamm, (QStringLiteral("AnlageFirma;%1;;;\r\n").arg(start)
                                               + QStringLiteral("Sachkonto;0471;Importierte Anlagen;saBestand;maKeine;EUR;aeNicht\r\n"))
                                                  .toLatin1());
                      ui.services.ExpectFileDialog(stamm);
                      menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("Anlagegüter aus Veltara-Afa...")});
                      QApplication::processEvents();
                      ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  }
                  int lauf = 0;
                  for (const TFall& fall : faelle) {
                      SCOPED_TRACE(fall.name);
                      // Numbers of their own per run: the same voucher twice is passed over.
                      ++lauf;
                      const auto nummer = [lauf](int n) { return QString::number(lauf * 10 + n); };
                      const QString ordner = tmp.file(QStringLiteral("%1/%2").arg(QLatin1String(weg.name), QLatin1String(fall.name)));
                      QDir().mkpath(ordner);
                      const QString datei = ordner + QStringLiteral("/Lieferung.") + QLatin1String(weg.endung);
                      // The good voucher, then the damaged one of two lines (an asset each for the
                      // asset road).
                      TZeile gut {nummer(1), nummer(1), datum, QStringLiteral("2800"), QStringLiteral("2700"),
                                  QStringLiteral("12,34"), QStringLiteral("Gut")};
                      TZeile b1 {nummer(2), nummer(2), datum, QStringLiteral("2700"), QStringLiteral("2800"),
                                 QStringLiteral("50,00"), QStringLiteral("Teil eins")};
                      TZeile b2 = b1;
                      b2.betrag = QStringLiteral("7,05");
                      b2.text = QStringLiteral("Teil zwei");
                      if (weg.anlagen) {
                          gut.text = QStringLiteral("Stapler");
                          gut.betrag = QStringLiteral("1200.00");
                          b1.id = nummer(3);
                          b1.text = QStringLiteral("Regal");
                          b1.betrag = QStringLiteral("500.00");
                          b2.id = nummer(4);
                          b2.text = QStringLiteral("Presse");
                          b2.betrag = QStringLiteral("700.00");
                      }
                      if (fall.schaden == TSchaden::Betrag)
                          b2.betrag = QStringLiteral("7,x5");
                      if (fall.schaden == TSchaden::Datum)
                          b1.datum = b2.datum = QStringLiteral("32.13.%1").arg(tag.year());
                      if (fall.schaden == TSchaden::Utf8)
                          b2.text = QStringLiteral("Teil zwei für das Büro");
                      QByteArray inhalt;
                      if (fall.schaden != TSchaden::Leer) {
                          inhalt = StrToAnsi(weg.zeile(gut)) + "\r\n" + StrToAnsi(weg.zeile(b1)) + "\r\n";
                          const QString zwei = weg.zeile(b2);
                          if (fall.schaden == TSchaden::Abgeschnitten)
                              inhalt += StrToAnsi(zwei.left(zwei.indexOf(b2.betrag)) + b2.betrag.left(2));
                          else if (fall.schaden == TSchaden::Utf8)
                              inhalt += zwei.toUtf8() + "\r\n";
                          else
                              inhalt += StrToAnsi(zwei) + "\r\n";
                      }
                      qktest::writeAll(datei, inhalt);
                      const std::map<QString, Currency> vorher = stand(weg.anlagen);
                      QStringList meldungen;
                      ui.services.ClearLog();
                      weg.laufen(*this, main, datei, fall, meldungen);
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      const std::map<QString, Currency> nachher = stand(weg.anlagen);
                      // What the good voucher alone makes of the books.
                      std::map<QString, Currency> erwartet;
                      const bool ganz = fall.schaden == TSchaden::Betrag || fall.schaden == TSchaden::Datum || !weg.ganzeDatei;
                      if (fall.schaden != TSchaden::Leer && ganz) {
                          if (weg.anlagen) {
                              // A line the reader refuses leaves the others, each asset standing alone.
                              erwartet[gut.text] = Currency(1);
                              if (fall.schaden == TSchaden::Betrag)
                                  erwartet[b1.text] = Currency(1);
                          } else {
                              erwartet[gut.soll] += geld(gut.betrag);
                              erwartet[gut.haben] -= geld(gut.betrag);
                              erwartet[QStringLiteral("#Belege")] = Currency(1);
                          }
                      }
                      EXPECT_EQ(saldenAenderung(vorher, nachher), erwartet) << meldungen.join(u'\n').toStdString();
                      // The message names the file and the damaged line.
                      const QString alle = meldungen.join(u'\n');
                      // The reader's own messages write "Zeile: n".
                      const QRegularExpression erwarteteMeldung(fall.zeile > 0 ? QStringLiteral("Zeile:? %1\\b").arg(fall.zeile) : QStringLiteral("ist leer"));
                      const QStringList zeilen = alle.split(u'\n');
                      const bool genannt = std::any_of(zeilen.begin(), zeilen.end(), [&](const QString& z) {
                          return z.contains(QStringLiteral("Lieferung.")) && z.contains(erwarteteMeldung);
                      });
                      EXPECT_TRUE(genannt) << "no message names the file and " << erwarteteMeldung.pattern().toStdString() << ":\n"
                                           << alle.toStdString();
                  }
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Wege, ImportFehler,
                         ::testing::Values(TWeg {"Buchungsdatei", "txt", veltaraZeile, veltaraLaufen},
                                           TWeg {"Standardformat", "txt", standardZeile, standardLaufen},
                                           TWeg {"Lohn", "txt", lohnZeile, lohnLaufen},
                                           TWeg {"Vozi", "dat", voziZeile, voziLaufen},
                                           TWeg {"Anlagen", "txt", anlagenZeile, anlagenLaufen, true, false, true},
                                           TWeg {"Journal1", "txt", journalZeile, journalLaufen, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
