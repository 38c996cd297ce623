// The older DOS merchandise program's files in the shipped program: "DosVoZi-Import..." converts
// the fixed-width master records of an FP file through the DOS description into the client's
// customers and vendors (entry forms and all), and the FK movements go through the booking import.

#include "app/program/tests/ProgrammStart.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/initext/FImport.h"
#include "app/initext/IniTextBeschreibung.h"
#include "app/masterdata/FMandant.h"
#include "app/shell/FAnmeldung.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// An FP record laid out by its positions (1-based), in code page 850.
QByteArray fpSatz(std::initializer_list<std::pair<int, const char*>> felder)
{
    QByteArray z(500, ' ');
    for (const auto& [pos, text] : felder) {
        const QByteArray t(text);
        z.replace(pos - 1, t.size(), t);
    }
    return z + "\r\n";
}

// The folder of the DOS files: "dosimp" of the user's import folder (a trailing "#" cut off).
QString dosOrdner()
{
    QString o = QDir::fromNativeSeparators(ProgImportOrdnerUSR);
    if (!o.endsWith(u'/'))
        o += u'/';
    if (o.endsWith(QLatin1String("/#/")))
        o.chop(2);
    return o + QStringLiteral("dosimp/");
}

struct TPartner {
    QString name, plz, ort;
    bool operator==(const TPartner&) const = default;
};

template <class R>
std::optional<TPartner> partner(const char* ktonr)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKtonr(QString::fromLatin1(ktonr));
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0 || !r.LAdresse())
        return std::nullopt;
    return TPartner {r.LAdresse()->LFirmenname_1().trimmed(), r.LAdresse()->LPlz().trimmed(), r.LAdresse()->LOrt().trimmed()};
}

// The debit (credit) turnover of an account over its month balances.
Currency umsatz(const char* ktonr, bool haben)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(ktonr));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return Currency::FromRaw(-1);
    Currency summe;
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == k.fID && m.fFremdwaehrung_ID == 0)
            summe = summe + Currency(haben ? m.fHaben_Umsatz : m.fSoll_Umsatz);
    return summe;
}
Currency sollUmsatz(const char* ktonr) { return umsatz(ktonr, false); }
Currency habenUmsatz(const char* ktonr) { return umsatz(ktonr, true); }

// A line of a DOS accounting file: the record kind, then the columns at their numbers (from 1),
// tab-separated; texts in code page 850.
QByteArray dosZeile(const char* art, std::initializer_list<std::pair<int, const char*>> spalten)
{
    int anzahl = 0;
    for (const auto& [k, t] : spalten)
        anzahl = std::max(anzahl, k);
    QList<QByteArray> w(anzahl);
    for (const auto& [k, t] : spalten)
        w[k - 1] = t;
    return QByteArray(art) + '\t' + w.join('\t') + "\r\n";
}

// A movement line: the columns are the fields of the booking line from its second one.
QByteArray buchung(std::initializer_list<std::pair<TVtlBewImpLine::Feld, const char*>> felder)
{
    QList<QByteArray> w(TVtlBewImpLine::AnzahlFelder - 1);
    for (const auto& [f, t] : felder)
        w[int(f) - 2] = t;
    return "Journal\t" + w.join('\t') + "\r\n";
}

// Client 5's books as the DOS program hands them over: its fiscal year and company, a bank and a
// revenue account, a customer, an invoice and a part payment; texts with umlauts in code page 850
// ("ö" 0x94, "ü" 0x81).
QByteArray dosMandant5(const QByteArray& zusatz = {})
{
    using F = TVtlBewImpLine;
    return dosZeile("Buchungsjahr", {{1, "01.01.2026"}, {2, "31.12.2026"}})
           + dosZeile("Firma", {{1, "D\x94sner Handel GmbH"}, {4, "Hauptplatz 1"}, {5, "8010"}, {6, "Graz"}, {34, "0"}, {35, "A"}})
           + dosZeile("Zahlungsbedingung", {{1, "10"}, {2, "Sofort netto"}, {3, "SOFORT"}, {16, "1"}})
           + dosZeile("Sachkonto", {{1, "2800"}, {2, "BANK"}, {3, "Bank"}})
           + dosZeile("Sachkonto", {{1, "4990"}, {2, "ERLOESE"}, {3, "Erl\x94se"}})
           + dosZeile("Kunde", {{1, "MUELLER"}, {2, "M\x81ller Handel"}, {6, "8010"}, {7, "Graz"}, {57, "200001"}, {92, "A"}, {93, "10"}})
           + buchung({{F::Lfnd_Nr, "1"}, {F::Belegdatum, "15.01.2026"}, {F::Belegart, "AR"}, {F::Belegnummer, "R1"}, {F::Beleg_ID, "1"},
                      {F::Brutto, "120,00"}, {F::Buchungstext, "Rechnung M\x81ller"}, {F::Soll_Konto, "200001"}, {F::Haben_Konto, "4990"}})
           + buchung({{F::Lfnd_Nr, "2"}, {F::Belegdatum, "20.01.2026"}, {F::Belegart, "UB"}, {F::Belegnummer, "U1"}, {F::Beleg_ID, "2"},
                      {F::Brutto, "50,25"}, {F::Buchungstext, "Zahlung"}, {F::Soll_Konto, "2800"}, {F::Haben_Konto, "200001"}})
           + zusatz;
}

void dateiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// The short name of the client record of that number; none when there is no record.
std::optional<QString> mandantKurz(int code)
{
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyCode(code);
    m.GetPB()->Get(5);
    if (m.GetPB()->status() != 0)
        return std::nullopt;
    return m.LMatchcode().trimmed();
}

// The name of a G/L account; none when there is no such account.
std::optional<QString> sachkontoName(const QString& ktonr)
{
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.LKtonr().trimmed() == ktonr)
            return s.LBezeichnung().trimmed();
    return std::nullopt;
}

} // namespace

class DosImport : public ErsterTag {
protected:
    // In the log-in dialog the administrator opens "Pravo-&Import" from its menu; the import
    // dialog lists the folder's files, all are chosen and imported, the error list is kept and
    // the dialog closed. Then he logs in to the client mandant.
    // dateien writes the files when the dialog stands, meldungen queues the messages of the run.
    void dosImportUeberAnmeldung(const std::function<void()>& dateien, const std::function<void()>& meldungen, QStringList& liste,
                                 QStringList& fehler, const QString& mandant)
    {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&, dateien, meldungen, mandant](TFormBase* f) {
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            setzeFokus(dlg->edAnmeldename);
            tippe(QStringLiteral("ADMIN"));
            setzeFokus(dlg->edPasswort);
            tippe(QStringLiteral("geheim"));
            dateien();
            ui.services.ExpectModal(QStringLiteral("fmImport"), [&, meldungen](TFormBase* i) {
                auto* d = static_cast<TfmImport*>(i);
                EXPECT_EQ(d->lbListHeader->text(), QStringLiteral("ZAR-IdIz-Import-Dateien:"));
                EXPECT_EQ(d->edIniDateiName->text(), QStringLiteral("dos_imp.ini"));
                for (int k = 0; k < d->lxImportDateiListe->count(); ++k)
                    liste << QFileInfo(d->lxImportDateiListe->item(k)->text()).fileName();
                d->cbDosFilesDelete->setChecked(false);
                d->cbWinFilesDelete->setChecked(false);
                d->lxImportDateiListe->setFocus();
                QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
                meldungen();
                if (d->nbImport->isEnabled())
                    QTest::mouseClick(d->nbImport, Qt::LeftButton);
                fehler = d->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                QTest::mouseClick(d->bbEnde, Qt::LeftButton);
            });
            ASSERT_TRUE(dlg->miImport->isVisible());
            ASSERT_TRUE(dlg->miImport->isEnabled()) << "an administrator without open client";
            dlg->miImport->trigger();
            QApplication::processEvents();
            EXPECT_EQ(FibuInfo->Mandant(), nullptr) << "the log-in has no client open afterwards";
            // Back in the log-in (whose user field, left, sends the focus on to the password).
            aktiv(dlg);
            setzeFokus(dlg->edMandant);
            setzeFokus(dlg->edMandant);
            tippe(mandant);
            EXPECT_EQ(dlg->edMandant->text(), mandant);
            QTest::keyClick(dlg->edMandant, Qt::Key_F12);
        });
    }
};

TEST_F(DosImport, MerchandiseMasterFileBecomesCustomersAndVendorsOfTheOpenClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString ordner = dosOrdner();
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  const QString fp = ordner + QStringLiteral("FP000001.DAT");
                  {
                      QFile f(fp);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      // "Müller" with ü as 0x81 and "Größ" with ö 0x94, ß 0xE1 of code page 850; a
                      // record of type 3 without account number writes no vendor.
                      f.write(fpSatz({{1, "1"}, {2, "200001"}, {11, "MUELLER"}, {20, "M\x81ller Handel"}, {143, "8010"}, {155, "Graz"}}));
                      f.write(fpSatz({{1, "3"}, {2, "300001"}, {11, "GROESS"}, {20, "Gr\x94\xe1 Lieferung"}, {143, "1010"}, {155, "Wien"}}));
                      f.write(fpSatz({{1, "3"}, {11, "OHNE"}, {20, "Ohne Konto"}}));
                  }
                  // The movements come after the master data, so they find the new customer.
                  const QString fk = ordner + QStringLiteral("FK000001.DAT");
                  {
                      QFile f(fk);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("15.01.2026;AR;R1;1;200001;2700;100,00;;;Rechnung 1;;;;;;;\r\n"
                              "16.01.2026;AR;R2;2;200001;2700;50,50;;;Rechnung 2;;;;;;;\r\n");
                  }
                  QStringList fehler;
                  ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmImport*>(f);
                      EXPECT_EQ(d->lbListHeader->text(), QStringLiteral("DOS-VoZi-Import-Dateien:"));
                      EXPECT_EQ(d->edIniDateiName->text(), QStringLiteral("dos_imp.ini"));
                      EXPECT_FALSE(d->cbUserIni->isEnabled());
                      EXPECT_FALSE(d->cbMitKopfzeile->isEnabled());
                      ASSERT_EQ(d->lxImportDateiListe->count(), 2);
                      EXPECT_EQ(QDir::fromNativeSeparators(d->lxImportDateiListe->item(0)->text()), fk);
                      EXPECT_EQ(QDir::fromNativeSeparators(d->lxImportDateiListe->item(1)->text()), fp);
                      d->cbDosFilesDelete->setChecked(false);
                      d->cbWinFilesDelete->setChecked(false);
                      d->lxImportDateiListe->setFocus();
                      QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      ASSERT_TRUE(d->nbImport->isEnabled());
                      QTest::mouseClick(d->nbImport, Qt::LeftButton);
                      fehler = d->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      d->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportSonstigeDosVoZiImport"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
                  EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();

                  EXPECT_EQ(partner<TKunde>("200001"), (TPartner {QStringLiteral("Müller Handel"), QStringLiteral("8010"), QStringLiteral("Graz")}));
                  EXPECT_EQ(partner<TLieferant>("300001"),
                            (TPartner {QStringLiteral("Größ Lieferung"), QStringLiteral("1010"), QStringLiteral("Wien")}));
                  // The customer's debit: the two gross amounts of the FK file, 150,50.
                  EXPECT_EQ(sollUmsatz("200001"), Currency::FromString(QStringLiteral("150.50")));
                  EXPECT_EQ(habenUmsatz("200001"), Currency());
                  // A clean movement file is gone only with the option; it was off.
                  EXPECT_TRUE(QFileInfo::exists(fk));
                  // The converted file and the split table files stay for a later look (option off).
                  EXPECT_TRUE(QFileInfo::exists(fp));
                  const QString mandant = ordner + QStringLiteral("%1/").arg(dbMandant ? 12 : 0, 3, 10, QChar(u'0'));
                  EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("dosfibu.012")));
                  EXPECT_TRUE(QFileInfo::exists(mandant + QStringLiteral("Kunde.txt")));
                  EXPECT_TRUE(QFileInfo::exists(mandant + QStringLiteral("Liefernt.txt")));
              }),
              0);
}

// A movement the booking import refuses is counted: the closing warning names it, the error list
// shows the engine's error, and the good voucher of the same file is booked.
TEST_F(DosImport, ARefusedMovementIsCountedInTheClosingWarning)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString ordner = dosOrdner();
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  const QString fk = ordner + QStringLiteral("FK000002.DAT");
                  {
                      QFile f(fk);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("15.01.2026;AR;R1;1;2700;4000;10,00;;;gut;;;;;;;\r\n"
                              "16.01.2026;AR;R2;2;2700;987654;20,00;;;Konto fehlt;;;;;;;\r\n");
                  }
                  QStringList fehler;
                  ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmImport*>(f);
                      ASSERT_EQ(d->lxImportDateiListe->count(), 1);
                      d->lxImportDateiListe->setFocus();
                      QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      QTest::mouseClick(d->nbImport, Qt::LeftButton);
                      fehler = d->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      d->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert.\r\nEs ist 1 Fehler aufgetreten!"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportSonstigeDosVoZiImport"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
                  EXPECT_FALSE(fehler.isEmpty());
                  EXPECT_TRUE(fehler.join(u'\n').contains(QStringLiteral("987654"))) << fehler.join(u'\n').toStdString();
                  EXPECT_EQ(sollUmsatz("2700"), Currency::FromString(QStringLiteral("10"))) << "only the good voucher";
                  // The file with a refused voucher stays although the option to delete is on.
                  EXPECT_TRUE(QFileInfo::exists(fk));
              }),
              0);
}

// The log-in's "Pravo-&Import" makes client 5 of "dosfibu.5": its company, accounts and customer
// come through the table run, its vouchers through the standard booking format; the balances
// equal the sums of the file. "dosfibu.12" names client 12, which exists: it stays as it was.
TEST_F(DosImport, ADosAccountingFileBecomesANewClientThroughTheLogIn)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    QStringList liste, fehler;
    dosImportUeberAnmeldung(
        [&] {
            const QString ordner = dosOrdner();
            ASSERT_TRUE(QDir().mkpath(ordner));
            dateiSchreiben(ordner + QStringLiteral("dosfibu.5"), dosMandant5());
            dateiSchreiben(ordner + QStringLiteral("dosfibu.12"), dosMandant5());
            // not a client's file
            dateiSchreiben(ordner + QStringLiteral("dosfibu.x"), dosMandant5());
        },
        [&] {
            ui.services.ExpectMessage(QStringLiteral("Mandant \"12\" existiert schon.\r\nEs wurden keine Datensätze importiert."), mrOk);
            ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 1 Zar-IDIZ-Mandanten-Import-Datei(en) importiert."), mrOk);
        },
        liste, fehler, QStringLiteral("5"));
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(liste, (QStringList {QStringLiteral("dosfibu.12"), QStringLiteral("dosfibu.5")}));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  ASSERT_NE(FibuInfo->Mandant(), nullptr);
                  EXPECT_EQ(FibuInfo->Mandant()->fCode, 5);
                  // The client is named after its company.
                  EXPECT_EQ(FibuInfo->Mandant()->LBezeichnung().trimmed(), QStringLiteral("Dösner Handel GmbH"));
                  // The folder of a new client, stored relative to the client base folder.
                  EXPECT_TRUE(FibuInfo->Mandant()->LOrdner().trimmed().startsWith(QLatin1String("./")));
                  EXPECT_TRUE(FibuInfo->Mandant()->LOrdner().trimmed().endsWith(QLatin1String("/5/"))) << FibuInfo->Mandant()->LOrdner().toStdString();
                  EXPECT_EQ(partner<TKunde>("200001"), (TPartner {QStringLiteral("Müller Handel"), QStringLiteral("8010"), QStringLiteral("Graz")}));
                  // The sums of the file: the invoice of 120,00 and the payment of 50,25.
                  EXPECT_EQ(sollUmsatz("200001"), Currency::FromString(QStringLiteral("120.00")));
                  EXPECT_EQ(habenUmsatz("200001"), Currency::FromString(QStringLiteral("50.25")));
                  EXPECT_EQ(habenUmsatz("4990"), Currency::FromString(QStringLiteral("120.00")));
                  EXPECT_EQ(sollUmsatz("2800"), Currency::FromString(QStringLiteral("50.25")));
                  EXPECT_EQ(habenUmsatz("2800"), Currency());
                  EXPECT_EQ(sachkontoName(QStringLiteral("4990")), QStringLiteral("Erlöse"));
                  // Client 12 kept its record and its name.
                  EXPECT_EQ(mandantKurz(12), QStringLiteral("ERSTE"));
                  // The table files of the split stay in the client's folder below "dosimp".
                  EXPECT_TRUE(QFileInfo::exists(dosOrdner() + QStringLiteral("005/Kunde.txt")));
                  EXPECT_TRUE(QFileInfo::exists(dosOrdner() + QStringLiteral("dosfibu.5"))) << "kept: the option was off";
              }),
              0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

// A file whose data do not import leaves no client behind: client 6's customer names a nation
// that does not exist (its form is left with Cancel), client 7 books on an account it does not
// have. Both clients and their folders go again; the error list names the value and the line of
// the DOS file, and each client's "error.log" keeps it.
TEST_F(DosImport, AFileWithErrorsLeavesNoClientBehind)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    using F = TVtlBewImpLine;
    QStringList liste, fehler;
    QString ordner6, ordner7;
    dosImportUeberAnmeldung(
        [&] {
            const QString ordner = dosOrdner();
            ASSERT_TRUE(QDir().mkpath(ordner));
            dateiSchreiben(ordner + QStringLiteral("dosfibu.6"),
                           dosMandant5() + dosZeile("Kunde", {{1, "ZETT"}, {2, "Zett"}, {57, "200002"}, {92, "ZZ"}, {93, "10"}}));
            // line 9 of the file (after fiscal year, company, payment terms, two accounts, the
            // customer and two vouchers): a third voucher
            dateiSchreiben(ordner + QStringLiteral("dosfibu.7"),
                           dosMandant5(buchung({{F::Lfnd_Nr, "3"}, {F::Belegdatum, "21.01.2026"}, {F::Belegart, "UB"}, {F::Belegnummer, "U2"},
                                                {F::Beleg_ID, "3"}, {F::Brutto, "1,00"}, {F::Buchungstext, "Fehlt"}, {F::Soll_Konto, "987654"},
                                                {F::Haben_Konto, "2800"}})));
            ordner6 = QDir::cleanPath(QDir(systemInfo->MandantBasisOrdner()).absoluteFilePath(FMandant::OrdnerVorschlag(6))) + u'/';
            ordner7 = QDir::cleanPath(QDir(systemInfo->MandantBasisOrdner()).absoluteFilePath(FMandant::OrdnerVorschlag(7))) + u'/';
        },
        [&] {
            // The customer's form for the user's correction: left with Cancel.
            ui.services.ExpectModal(QStringLiteral("fmAdresseD"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
            ui.services.ExpectMessage(QStringLiteral("Beim Zar-IdIz-Stammdaten-Import für Mandant \"6\" sind 1 Fehler aufgetreten!\r\n"
                                                     "Der Mandant \"6\" und das Mandanten-Verzeichnis"),
                                      mrOk);
            ui.services.ExpectMessage(QStringLiteral("Beim Zar-IdIz-Bewegungsdaten-Import für Mandant \"7\" sind 1 Fehler aufgetreten!\r\n"
                                                     "Der Mandant \"7\" und das Mandanten-Verzeichnis"),
                                      mrOk);
            ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 0 Zar-IDIZ-Mandanten-Import-Datei(en) importiert."), mrOk);
        },
        liste, fehler, QStringLiteral("12"));
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(liste, (QStringList {QStringLiteral("dosfibu.6"), QStringLiteral("dosfibu.7")}));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
                  // Neither client nor folder stays.
                  EXPECT_EQ(mandantKurz(6), std::nullopt);
                  EXPECT_EQ(mandantKurz(7), std::nullopt);
                  EXPECT_FALSE(ordner6.isEmpty());
                  EXPECT_FALSE(QFileInfo::exists(ordner6)) << ordner6.toStdString();
                  EXPECT_FALSE(QFileInfo::exists(ordner7)) << ordner7.toStdString();
                  const QString alle = fehler.join(u'\n');
                  EXPECT_TRUE(alle.contains(QStringLiteral("ungültiger Wert -> T: Kunde F: Nation.Code W: ZZ"))) << alle.toStdString();
                  EXPECT_TRUE(alle.contains(QStringLiteral("dosfibu.7 Zeile 9: Sollkonto 987654 nicht gefunden"))) << alle.toStdString();
                  EXPECT_TRUE(alle.contains(QStringLiteral("987654"))) << alle.toStdString();
                  // The error lists stay in the clients' folders below "dosimp", the DOS files beside them.
                  QFile log7(dosOrdner() + QStringLiteral("007/error.log"));
                  ASSERT_TRUE(log7.open(QIODevice::ReadOnly));
                  EXPECT_TRUE(log7.readAll().contains("987654"));
                  EXPECT_TRUE(QFileInfo::exists(dosOrdner() + QStringLiteral("006/error.log")));
                  EXPECT_TRUE(QFileInfo::exists(dosOrdner() + QStringLiteral("dosfibu.7")));
              }),
              0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}
