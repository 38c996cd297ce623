// Open items handed to another client as bookings, through the program's own start: client 13 is
// a copy of client 12 taken before the month's vouchers; client 12 writes "Offene OP's
// exportieren" as bookings with its G/L opening balances, client 13 reads the booking transfer
// file with "aus Veltara-Fibu..." and the opening-balance file with the booking-file import. The
// new client's open items equal what the vouchers typed leave open, and every account other than
// the transit account 9999 ends with the balance it has in client 12.

#include "ErsterMonat.h"

#include "app/opexchange/FOPExportD.h"
#include "app/opexchange/OPAustausch.h"
#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace erstermonat {

namespace {

// The posted open amount of the account's items.
Currency offenAufKonto(const QString& ktonr)
{
    // The account is looked up by its number first, because the item headers below refer to it by
    // fID and not by number.
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Get(5);
    EXPECT_EQ(k.GetPB()->status(), 0) << ktonr.toStdString();
    Currency offen;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // Walks every open-item movement and adds up those that qualify. An account without posted
    // items yields zero, which the test relies on before the import.
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        TBaseOPHeader h;
        // The order of the conditions matters: LiesID fills h, so it has to succeed before
        // h.fKonto_ID is compared. Movements that are not posted drop out before their header is
        // read.
        if (b.LZahlungsstatus_Nr() == zsGebucht && LiesID(h, b.fOPHeader_ID) && h.fKonto_ID == k.fID)
            offen += Currency(b.fBetrag);
    }
    return offen;
}

// The latest voucher date of the journal.
TDateTime letzterBeleg()
{
    // Stays at its default value when the journal holds no voucher; the caller catches that by
    // asserting a date part above 0.0.
    TDateTime d;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LBelegdatum().DatePart() > d.DatePart())
            d = h.LBelegdatum();
    return d;
}

// Follows the links from the firm's master record to its home tax office and from there to the G/L
// account. If any link is missing the result is empty, which the caller treats as a fatal failure.
QString zahllastKonto()
{
    TBaseHausfinanzamt h;
    TBaseSachkonto s;
    if (firmenStamm && LiesID(h, firmenStamm->fHausfinanzamt_ID) && LiesID(s, h.fSachkonto_ID))
        return s.LKtonr().trimmed();
    return QString();
}

// A file that cannot be opened gives an empty array, just as an empty file does. The caller
// therefore checks that the file exists first and later that it found at least one J line.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Adds nothing to the fixture; its own type gives these tests a suite name of their own to
// instantiate at the end.
class OPBuchungsExport : public ErsterMonat {};

TEST_P(OPBuchungsExport, TheOpenItemsArriveAsBookingsAndEveryAccountHoldsItsBalanceInTheOtherClient)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    // A fatal assertion inside the helper leaves just the helper, so the test has to ask for it
    // here to stop as well.
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    // These values are filled during the first start and compared during the second, so they live
    // outside both lambdas.
    TSummen s;
    std::map<QString, Currency> salden12;
    const QString zft = OPAustausch::Ordner() + QStringLiteral("OPexp012.zft");
    const QString ebDatei = OPAustausch::Ordner() + QStringLiteral("OPexp012_EB.txt");
    QString stichtag, zahllast;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  // the transit account both clients need, as the bookkeeper sets it up
                  RunInTransaction([] {
                      TSachkonto t;
                      t.GetPB()->SetStatusFilter({4, 9});
                      t.SetKeyKontonummer(QStringLiteral("9999"));
                      t.GetPB()->Curr();
                      // An account that already exists is kept; the insert runs when the lookup
                      // found nothing, so 9999 is not created twice.
                      if (t.GetPB()->status() == 0)
                          return;
                      t.Init();
                      t.SKtonr(QStringLiteral("9999"));
                      t.SBezeichnung(QStringLiteral("Transitkonto"));
                      t.SArt_Nr(saBestand);
                      t.SMwst_Art_Nr(maKeine);
                      t.fWaehrung_1_ID = firmenStamm->fWaehrung_Pri_ID;
                      t.GetPB()->Insert();
                  });
                  QString ordner13;
                  // The position of this call decides what client 13 contains: the bank directory,
                  // the partners and account 9999 are already there, the vouchers are not. Moved
                  // below belegeTippen, the copy would hold the open items before any import.
                  ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
                  ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                  // Sums and balances are taken after the last voucher and before the export, as
                  // the reference for both clients.
                  s = summen();
                  salden12 = alleSalden();
                  const TDateTime letzter = letzterBeleg();
                  ASSERT_GT(letzter.DatePart(), 0.0);
                  // The latest voucher date as cut-off leaves no voucher of the month after it. It
                  // is formatted without separators because it is typed key by key: 31 January
                  // 2026 becomes 31012026.
                  stichtag = letzter.ToDate().toString(QStringLiteral("ddMMyyyy"));
                  zahllast = zahllastKonto();
                  ASSERT_FALSE(zahllast.isEmpty()) << "the home tax office names its payment-liability account";
                  // The handler must be registered before the menu click further down, since that
                  // click opens the dialog.
                  ui.services.ExpectModal(QStringLiteral("fmOPExportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmOPExportD*>(f);
                      aktiv(d);
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Offene OP's exportieren"));
                      // The test sets none of these boxes itself. It depends on the defaults, as
                      // it needs customers, vendors, bookings and G/L opening balances in one
                      // export.
                      for (QCheckBox* c : {d->cbKunden, d->cbLieferanten, d->cbAlsBuchungen, d->cbSachkontenEB})
                          EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
                      // The label shows the end of the current fiscal year, whatever is typed into
                      // the date field afterwards.
                      EXPECT_EQ(d->lbStichtag->text(),
                                QStringLiteral("Zum Stichtag: ") + AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
                      setzeFokus(d->edStichtag);
                      tippe(stichtag);
                      setzeFokus(d->edZahllastkonto);
                      tippe(zahllast);
                      // Expected before the space key on the OK button, which starts the export
                      // and with it the message.
                      ui.services.ExpectMessage(QStringLiteral("File ") + zft + QStringLiteral(" wurde erstellt."), mrOk);
                      setzeFokus(d->nbOk);
                      taste(Qt::Key_Space);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Offene OP Export...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // the open items of the source stay as they were
                  EXPECT_EQ(offenAufKonto(kunde), s.offenKunde);
              }),
              0);
    ASSERT_TRUE(QFile::exists(zft));
    ASSERT_TRUE(QFile::exists(ebDatei));
    // every line of the opening balances a number of its own, dated the day after the cut-off
    const QList<QByteArray> zeilen = lesen(ebDatei).split('\n');
    QSet<QByteArray> nummern;
    int jZeilen = 0;
    for (const QByteArray& z : zeilen) {
        // Other lines are passed over, including the empty piece that split leaves after a final
        // line break.
        if (!z.startsWith("J\t"))
            continue;
        ++jZeilen;
        const QList<QByteArray> f = z.split('\t');
        // Fatal, because the fields are accessed by index here and in the next loop, up to f[24].
        ASSERT_GE(f.size(), 53);
        EXPECT_FALSE(nummern.contains(f[1])) << f[1].toStdString();
        nummern.insert(f[1]);
        EXPECT_EQ(f[3], "UB");
        EXPECT_EQ(f[4], "EB1");
    }
    EXPECT_GT(jZeilen, 0);
    // the output-tax account goes over the payment-liability account in four lines numbered
    // 4N to 4N + 3: its balance, the liability back onto 9999, the credits, and back again
    QList<QList<QByteArray>> ust;
    for (const QByteArray& z : zeilen)
        if (z.startsWith("J\t")) {
            const QList<QByteArray> f = z.split('\t');
            // A line naming 3500 joins the group; the lines between that do not name it join by
            // number. If the first is 40, then 41 is accepted while the group holds one line and
            // 43 while it holds three. A further line with 3500 would still be added and break the
            // size check, so the account may appear nowhere else.
            if (f[15] == "3500" || f[24] == "3500" || (!ust.isEmpty() && ust.size() < 4 && f[1].toInt() == ust.first()[1].toInt() + ust.size()))
                ust << f;
        }
    ASSERT_EQ(ust.size(), 4);
    const int n4 = ust[0][1].toInt();
    EXPECT_EQ(n4 % 4, 0);
    const QByteArray z = zahllast.toLatin1();
    // Expected contents of fields 15 and 24 for each line. The liability account stands twice in
    // each column and 9999 once in each.
    const QByteArray felder[4][2] = {{"3500", z}, {z, "9999"}, {z, "3500"}, {"9999", z}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ust[i][1].toInt(), n4 + i);
        EXPECT_EQ(ust[i][15], felder[i][0]) << i;
        EXPECT_EQ(ust[i][24], felder[i][1]) << i;
    }

    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten(
                  [&](TfmMainFibu& main) {
                      ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                      // The zero starting point proves that the amounts checked after the import
                      // come from the import.
                      EXPECT_EQ(offenAufKonto(kunde), Currency()) << "the copy was taken before the vouchers";
                      ui.services.ExpectFileDialog(zft);
                      main.Aktion(QStringLiteral("miExtrasImportausVeltaraFibu"))->trigger();
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      EXPECT_EQ(offenAufKonto(kunde), s.offenKunde) << "the customer's items as the vouchers left them";
                      // The vendor's items carry the opposite sign to the sum kept in s.lieferant.
                      EXPECT_EQ(offenAufKonto(lieferant), -s.lieferant);

                      ui.services.ExpectFileDialog(ebDatei);
                      // each opening-balance line is a voucher of its own, none refused
                      ui.services.ExpectMessage(QStringLiteral(" Belege gebucht."), mrOk);
                      main.Aktion(QStringLiteral("miExtrasImportmitVeltaraSchnittstelle"))->trigger();
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      const std::map<QString, Currency> salden13 = alleSalden();
                      // Keeps the comparison below from passing on an empty or nearly empty map.
                      EXPECT_GT(salden12.size(), 5u);
                      for (const auto& [nr, saldo] : salden12) {
                          if (nr == QLatin1String("9999"))
                              continue;
                          const auto it = salden13.find(nr);
                          // An account missing in client 13 counts as zero, so one that is
                          // balanced in client 12 need not exist there. Accounts found in client
                          // 13 alone are not compared.
                          EXPECT_EQ(it == salden13.end() ? Currency() : it->second, saldo) << nr.toStdString();
                      }
                      // Asked again after the second import: the opening balances must change the
                      // G/L side without adding to the customer's items.
                      EXPECT_EQ(offenAufKonto(kunde), s.offenKunde);
                  },
                  {QStringLiteral("ADMIN"), QStringLiteral("13")}),
              0);
}

// Without the transit account 9999 the counter entries would stay on the customers' and vendors'
// accounts: the export refuses with a message and writes no file.
TEST_P(OPBuchungsExport, WithoutTheTransitAccountTheExportIsRefusedAndWritesNothing)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  TBaseKonto t;
                  t.GetPB()->SetStatusFilter({4, 9});
                  t.SetKeyKtonr(QStringLiteral("9999"));
                  t.GetPB()->Curr();
                  // Precondition of the test: with the account present, the refusal expected below
                  // would not come.
                  ASSERT_NE(t.GetPB()->status(), 0) << "a new client has no account 9999";
                  const QString zft = OPAustausch::Ordner() + QStringLiteral("OPexp012.zft");
                  // Removes a file left by an earlier export, which would otherwise make the final
                  // check fail. A missing file does no harm here.
                  QFile::remove(zft);
                  ui.services.ExpectModal(QStringLiteral("fmOPExportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmOPExportD*>(f);
                      aktiv(d);
                      ui.services.ExpectMessage(QStringLiteral("Das Sachkonto 9999 fehlt."), mrOk);
                      setzeFokus(d->nbOk);
                      taste(Qt::Key_Space);
                      QApplication::processEvents();
                      // After the refusal the dialog may still be open; cancelling it ends the
                      // modal handling so that the menu click can return.
                      if (d->isVisible())
                          d->SetModalResult(mrCancel);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Offene OP Export...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_FALSE(QFile::exists(zft));
              }),
              0);
}

// With a single parameter value, each test above runs once, and m() supplies that value's nation.
INSTANTIATE_TEST_SUITE_P(Oesterreich, OPBuchungsExport, ::testing::Values(oesterreich()));

} // namespace erstermonat
