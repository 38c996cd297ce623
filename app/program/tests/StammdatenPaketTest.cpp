// The exchange packages with the merchandise system on the program the first start made: the
// customers and vendors of one client exported from "Extras > Export > Stammdaten > alle für
// Vozi..." come into a second client through "Extras > Import > Stammdaten > von Veltara-Vozi..."
// with their addresses, bank connections and VAT ids; a selective package with its journal comes
// in through "Extras > Import > aus Veltara-Vozi (AR/ER)...": its new customer first, then its
// vouchers, the rejected line in the interface folder's current reject file, offered at the next
// import.

#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/PaketPartner.h"

#include "app/addresses/AdresseRollen.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/exchange/engine/ExImDescr.h"
#include "app/exchange/engine/ExImTableMgr.h"
#include "app/exchange/forms/FDateiauswahlD.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/masterdata/StammdatenPakete.h"
#include "app/services/FProtokollD.h"
#include "app/validations/ValidierungDatei.h"
#include "base/records/SSMkAccDD.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Ziputils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using paketpartner::ersteID;
using paketpartner::partnerSchreiben;
using paketpartner::TPartner;

const TPartner kPartner[] = {
    {true, "20010", "HUBER", "Huber KG", "Hauptstraße 1", "Wien", "AT611904300234573201", "ATU12345675"},
    {true, "20011", "ÖLZ", "Ölz & Söhne", "Ringweg 12", "Graz", "AT483200000012345864", "ATU23456789"},
    {false, "30010", "MAIER", "Maier GmbH", "Lindengasse 3", "Linz", "AT022050302101023600", "ATU34567891"},
};

// What the second client holds of a partner: "" when it lacks one of the parts.
struct TGefunden {
    QString name, strasse, ort, iban, bic, uid;
};

TGefunden partnerLesen(const TPartner& p)
{
    TGefunden g;
    int32_t adresse = 0;
    if (p.kunde) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKtonr(QString::fromLatin1(p.ktonr));
        k.GetPB()->Curr();
        adresse = k.GetPB()->status() == 0 ? int32_t(k.fAdresse_ID) : 0;
    } else {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyKtonr(QString::fromLatin1(p.ktonr));
        l.GetPB()->Curr();
        adresse = l.GetPB()->status() == 0 ? int32_t(l.fAdresse_ID) : 0;
    }
    if (adresse == 0)
        return g;
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(adresse);
    a.GetPB()->Curr();
    g.name = a.LFirmenname_1().trimmed();
    g.strasse = a.LStrasse().trimmed();
    g.ort = a.LOrt().trimmed();
    TAdresseBank b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyCode(adresse, 1);
    b.GetPB()->Curr();
    if (b.GetPB()->status() == 0) {
        g.iban = b.LBankkonto().trimmed();
        TBaseBank bank;
        bank.GetPB()->SetStatusFilter({4});
        bank.SetKeyID(b.fBank_ID);
        bank.GetPB()->Curr();
        g.bic = bank.GetPB()->status() == 0 ? bank.LSwiftcode().trimmed() : QString();
    }
    TAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({4, 9});
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
        if (u.fAdresse_ID == adresse)
            g.uid = u.LUID_Nummer().trimmed();
    return g;
}

// The bank of the first client the partners' connections are kept at.
int32_t bankAnlegen()
{
    TBank b;
    gebucht([&] {
        b.Init();
        b.fCode = 77;
        TNation at;
        at.GetPB()->SetStatusFilter({4});
        at.SetKeyAlle_Nationen(QStringLiteral("A"));
        at.GetPB()->Curr();
        b.SNation(&at);
        b.SBezeichnung_1(QStringLiteral("Testbank Wien"));
        b.SBlz(QStringLiteral("19043"));
        b.SSwiftcode(QStringLiteral("BKAUATWWXXX"));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    });
    return b.fID;
}

// The file-choice dialog of an export: the name typed into its edit, OK pressed.
void dateiTippen(TFormBase* f, const QString& datei)
{
    auto* d = qobject_cast<TfmDateiauswahlD*>(f);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->saveMode);
    d->edDateiname->clear();
    setzeFokus(d->edDateiname);
    tippe(datei, false);
    QTest::keyClick(d->edDateiname, Qt::Key_F12);
}

using F = TVtlBewImpLine;

QByteArray buchungszeile(int lfnd, const QDate& datum, const char* belegnr, const char* soll, const char* haben, const char* brutto,
                         const char* prozent, const char* text)
{
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    l.Setze(F::Lfnd_Nr, QString::number(lfnd));
    l.Setze(F::Belegdatum, datum.toString(QStringLiteral("dd.MM.yyyy")));
    l.Setze(F::Belegart, QStringLiteral("AR"));
    l.Setze(F::Belegnummer, QString::fromLatin1(belegnr));
    l.Setze(F::Beleg_ID, QString::fromLatin1(belegnr));
    l.Setze(F::Soll_Konto, QString::fromLatin1(soll));
    l.Setze(F::Haben_Konto, QString::fromLatin1(haben));
    l.Setze(F::Brutto, QString::fromLatin1(brutto));
    l.Setze(F::Mwst_Prozent, QString::fromLatin1(prozent));
    l.Setze(F::Buchungstext, QString::fromUtf8(text));
    return StrToAnsi(l.AsString()) + "\r\n";
}

class StammdatenPaket : public ErsterTag { };

TEST_F(StammdatenPaket, CustomersAndVendorsExportedFromTheMenuComeIntoASecondClientWithAddressBankAndVatId)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString export_ = tmp.file(QStringLiteral("vozi/FBWW0012.zdk"));
    // The merchandise system's package of the same partners, written by the same exporter with its
    // sub-signature.
    const QString paket = tmp.file(QStringLiteral("vozi/WWFB0013.zdk"));
    int exportVersion = -1;
    QString exportSignatur;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  try {
                      const int32_t bank = bankAnlegen();
                      for (const TPartner& p : kPartner)
                          ASSERT_NO_FATAL_FAILURE(partnerSchreiben(p, bank));
                  } catch (const Exception& e) {
                      FAIL() << e.Message().toStdString();
                  }
                  ui.services.ExpectModal(QStringLiteral("fmDateiauswahlD"), [&](TFormBase* f) { dateiTippen(f, export_); });
                  ui.services.ExpectMessage(QStringLiteral("Die Stammdaten wurden nach"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // What the merchandise system finds in the menu's package: the accounting's
                  // signature in the version the client's setting asks for.
                  TImCompMgr lesen;
                  lesen.fSubSignature = QStringLiteral("FBWW");
                  lesen.Start(export_);
                  exportVersion = lesen.fSubVersion;
                  exportSignatur = lesen.fSubSignature;
                  lesen.Stop();
                  StammdatenPakete::Exportiere(StammdatenPakete::TExport::KundenLieferanten, paket, QStringLiteral("WWFB"));
              }),
              0);
    ASSERT_TRUE(QFileInfo::exists(export_));
    EXPECT_EQ(exportVersion, 1) << "a new client exports sub-version 1";
    ASSERT_TRUE(QFileInfo::exists(paket));
    zweitenMandantErwarten();
    std::vector<TGefunden> gefunden;
    int lieferadressen = -1;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  ui.services.ExpectFileDialog(paket);
                  ui.services.ExpectMessage(QStringLiteral("Die Stammdaten wurden fehlerfrei importiert!"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportStammdatenVonVeltaraVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  for (const TPartner& p : kPartner)
                      gefunden.push_back(partnerLesen(p));
                  TBaseLieferadresse l;
                  l.GetPB()->SetStatusFilter({4, 9});
                  lieferadressen = 0;
                  for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
                      lieferadressen += l.fAdresse_ID == l.fKunde_Adresse_ID ? 1 : 0;
              }),
              0);
    ASSERT_EQ(gefunden.size(), std::size(kPartner));
    for (size_t i = 0; i < gefunden.size(); ++i) {
        const TPartner& p = kPartner[i];
        SCOPED_TRACE(p.ktonr);
        EXPECT_EQ(gefunden[i].name, QString::fromUtf8(p.name));
        EXPECT_EQ(gefunden[i].strasse, QString::fromUtf8(p.strasse));
        EXPECT_EQ(gefunden[i].ort, QString::fromUtf8(p.ort));
        EXPECT_EQ(gefunden[i].iban, QString::fromLatin1(p.iban));
        EXPECT_EQ(gefunden[i].bic, QStringLiteral("BKAUATWWXXX")) << "the bank came along";
        EXPECT_EQ(gefunden[i].uid, QString::fromLatin1(p.uid));
    }
    EXPECT_EQ(lieferadressen, 2) << "each new customer is delivered to at his own address";
}

// The short text the client's dictionary gives a bank-connection kind: what a package's look-up
// of that kind carries.
QByteArray kontoverbindungKurz(TKontoverbindung kv)
{
    TTable* t = TAdresseBank::StaticClass()->GetTable();
    TTable* enumTabelle = nullptr;
    for (TRelate* r : t->fRelations)
        if (r->fDTable == t && r->fName.compare(QLatin1String("Kontoverbindung"), Qt::CaseInsensitive) == 0)
            enumTabelle = r->fPTable;
    if (!enumTabelle)
        return {};
    std::unique_ptr<TRecord> rec(ExImNewRecord(enumTabelle));
    auto* e = dynamic_cast<TDDEnum*>(rec.get());
    if (!e)
        return {};
    e->GetPB()->SetStatusFilter({4});
    e->SetKeyBaseId(EIDTKontoverbindung, EIDTKontoverbindung + int32_t(kv));
    e->GetPB()->Curr();
    return e->GetPB()->status() == 0 ? QByteArray(e->d.Short, 3) : QByteArray();
}

// What an installation before build 860 wrote for connections by code: its dictionary called the
// kind "IB". Each look-up of the kind by code in the package (the look-up key's length, the kind's
// domain, its short text) is changed so; answers how many were.
int kontoverbindungenAlsIB(const QString& paket, const QByteArray& kurzCode)
{
    QTemporaryDir d;
    UnzipFile(paket, d.path(), false);
    const QString member = QFileInfo(paket).completeBaseName() + QStringLiteral(".tmp");
    QByteArray bytes = qktest::readAll(d.filePath(member));
    QByteArray domaene(4, '\0');
    qToLittleEndian<int32_t>(EIDTKontoverbindung, domaene.data());
    const QByteArray alt = QByteArray(1, char(7)) + domaene + kurzCode;
    const QByteArray neu = QByteArray(1, char(7)) + domaene + QByteArrayLiteral("IB ");
    int n = 0;
    for (qsizetype i = bytes.indexOf(alt); i >= 0; i = bytes.indexOf(alt, i + alt.size())) {
        bytes.replace(i, alt.size(), neu);
        ++n;
    }
    QFile f(d.filePath(member));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return -1;
    f.close();
    ExImPacke(paket, d.path(), {d.filePath(member)});
    return n;
}

// The connection kind and entry kind of a record, as the test compares them.
template <class T>
std::pair<TKontoverbindung, TBankkontoeingabeart> arten(const T& r)
{
    return {r.LKontoverbindung_Nr(), r.LBankkontoeingabeart_Nr()};
}

// A package of build 859 (the kind "IB" for connections by code) from the merchandise system comes
// in through "Extras > Import > Stammdaten > von Veltara-Vozi...": its house bank, tax office and
// address bank of that kind become connections by code, the address bank and the tax office entered
// as IBAN; a connection of another kind keeps its kind and is entered by account number, as such
// packages meant.
TEST_F(StammdatenPaket, APackageOfAnOldBuildWithTheConnectionKindIBComesInAsConnectionsByCodeEnteredAsIBAN)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString paket = tmp.file(QStringLiteral("vozi/WWFB0013.zdk"));
    int geaendert = -1;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const int32_t bank = bankAnlegen();
                  for (const TPartner& p : kPartner)
                      ASSERT_NO_FATAL_FAILURE(partnerSchreiben(p, bank));
                  gebucht([&] {
                      // The first customer's account is kept by code.
                      TBaseKunde k;
                      k.GetPB()->SetStatusFilter({4});
                      k.SetKeyKtonr(QString::fromLatin1(kPartner[0].ktonr));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0);
                      TAdresseBank b;
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyCode(k.fAdresse_ID, 1);
                      b.GetPB()->Get(5);
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      b.SKontoverbindung_Nr(kvCode);
                      b.SBankkontoeingabeart_Nr(beBankCode);
                      b.GetPB()->Update();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      TNation at;
                      at.GetPB()->SetStatusFilter({4});
                      at.SetKeyAlle_Nationen(QStringLiteral("A"));
                      at.GetPB()->Curr();
                      einfuegen<THausbank>([&](THausbank& h) {
                          h.fCode = 71;
                          h.fNation_ID = at.fID;
                          h.SMatchcode(QStringLiteral("ALT"));
                          h.SBankkonto(QStringLiteral("40012345678"));
                          h.fBank_ID = bank;
                          h.SKontoverbindung_Nr(kvCode);
                      });
                      einfuegen<TBaseFinanzamt>([&](TBaseFinanzamt& fa) {
                          fa.SNation_Code(QStringLiteral("A"));
                          fa.fNation_ID = at.fID;
                          fa.SFA_Nummer(QStringLiteral("97"));
                          fa.SBezeichnung(QStringLiteral("Finanzamt Altpaket"));
                          fa.fBank_ID = bank;
                          fa.SKontoverbindung_Nr(kvCode);
                          fa.SBankkontoeingabeart_Nr(beBankCode);
                      });
                  });
                  const QByteArray kurz = kontoverbindungKurz(kvCode);
                  ASSERT_EQ(kurz.size(), 3);
                  // The merchandise system of an old installation writes the build it runs.
                  const int build = ExImProgrammBuild();
                  SetExImProgrammBuild(859);
                  const auto zurueck = qScopeGuard([build] { SetExImProgrammBuild(build); });
                  QDir().mkpath(QFileInfo(paket).absolutePath());
                  StammdatenPakete::Exportiere(StammdatenPakete::TExport::KundenLieferanten, paket, QStringLiteral("WWFB"));
                  geaendert = kontoverbindungenAlsIB(paket, kurz);
              }),
              0);
    // the customer's bank, the house bank and the tax office at least
    EXPECT_GE(geaendert, 3);
    zweitenMandantErwarten();
    std::pair<TKontoverbindung, TBankkontoeingabeart> adresseBankIB {}, adresseBankSwift {}, finanzamt {};
    int hausbank = -1;
    QString iban;
    int build = -1;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  {
                      TImCompMgr lesen;
                      lesen.fSubSignature = QStringLiteral("WWFB");
                      lesen.Start(paket);
                      build = lesen.fBuild;
                      lesen.Stop();
                  }
                  ui.services.ExpectFileDialog(paket);
                  ui.services.ExpectMessage(QStringLiteral("Die Stammdaten wurden fehlerfrei importiert!"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportStammdatenVonVeltaraVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const auto bankDes = [](const TPartner& p, TAdresseBank& b) {
                      TBaseKunde k;
                      k.GetPB()->SetStatusFilter({4});
                      k.SetKeyKtonr(QString::fromLatin1(p.ktonr));
                      k.GetPB()->Curr();
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyCode(k.GetPB()->status() == 0 ? int32_t(k.fAdresse_ID) : -1, 1);
                      b.GetPB()->Curr();
                      return b.GetPB()->status() == 0;
                  };
                  TAdresseBank b0, b1;
                  ASSERT_TRUE(bankDes(kPartner[0], b0));
                  ASSERT_TRUE(bankDes(kPartner[1], b1));
                  adresseBankIB = arten(b0);
                  iban = b0.LBankkonto().trimmed();
                  adresseBankSwift = arten(b1);
                  TBaseHausbank h;
                  h.GetPB()->SetStatusFilter({4, 9});
                  for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                      if (h.fCode == 71)
                          hausbank = int(h.LKontoverbindung_Nr());
                  TBaseFinanzamt fa;
                  fa.GetPB()->SetStatusFilter({4});
                  fa.SetKeyFinanzamt_Code(QStringLiteral("A"), QStringLiteral("97"));
                  fa.GetPB()->Curr();
                  ASSERT_EQ(fa.GetPB()->status(), 0);
                  finanzamt = arten(fa);
              }),
              0);
    EXPECT_EQ(build, 859);
    EXPECT_EQ(adresseBankIB, std::make_pair(kvCode, beIBAN));
    EXPECT_EQ(iban, QString::fromLatin1(kPartner[0].iban));
    EXPECT_EQ(finanzamt, std::make_pair(kvCode, beIBAN));
    EXPECT_EQ(hausbank, int(kvCode));
    EXPECT_EQ(adresseBankSwift, std::make_pair(kvSwift, beKontonummer)) << "the old package's other kinds are entered by account number";
}

// A selective package of the merchandise system as its exporter writes it: the customers as
// roots, the journal as the extra data "Journal" (its 32-bit length, then the booking lines).
// ohneZahlungsbedingung leaves the customers' payment terms out, which the accounting needs.
void selektivesPaket(const QString& datei, const std::vector<const char*>& kunden, const QByteArray& journal,
                     bool ohneZahlungsbedingung = false)
{
    TExTableMgr m;
    m.fSubSignature = QStringLiteral("WWFB");
    m.fSubVersion = 1;
    const std::unique_ptr<TFWSupportInfos> infos = ErzeugeFWSupportInfos(AdresseArt(aaAdresse), m.fSubVersion);
    if (ohneZahlungsbedingung) {
        TExImSupportInfo* k = infos->Get(TKunde::StaticClass()->GetTable());
        for (TRelate* r : k->fTable->fRelations)
            if (r->fDTable == k->fTable && r->fName == QLatin1String("Zahlungsbedingung"))
                k->AddExcludedRel(r->fId);
    }
    glbFibuExImHelper().ApplyTo(&m);
    glbFibuExImHelper().SetzeSupportInfos(&m, infos.get());
    const auto frei = qScopeGuard([&m] { glbFibuExImHelper().SetzeSupportInfos(&m, nullptr); });
    for (const TRecordClassInfo* c : StammdatenPakete::ExportTabellen(StammdatenPakete::TExport::KundenLieferanten))
        m.AddTable(c);
    const QString ordner = datei + QStringLiteral(".work/");
    m.Start(ordner);
    {
        std::unique_ptr<QIODevice> j = m.CreateStreamExtra(JournalStreamArt, QStringLiteral("Journal"));
        WriteLongintToStream(int32_t(journal.size()), *j);
        j->write(journal);
    }
    for (const char* nr : kunden) {
        TKunde k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKtonr(QString::fromLatin1(nr));
        k.GetPB()->Curr();
        ASSERT_EQ(k.GetPB()->status(), 0) << nr;
        m.WriteRoot(&k, nullptr);
    }
    m.Zip(datei);
    m.Stop();
    m.Clear();
}

// "aus Veltara-Vozi (AR/ER)...": the package chosen, its run's protocol closed (saved as the text
// file protokollDatei with its button first, when one is named); the message at its end.
QString voziImportieren(TfmMainFibu& main, TScriptedUiServices& ui, const QString& datei, const QString& protokollDatei = QString())
{
    ui.ExpectFileDialog(datei);
    ui.ExpectModal(QStringLiteral("fmProtokollD"), [speichern = !protokollDatei.isEmpty()](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        if (speichern)
            QTest::mouseClick(d->nbSpeichern, Qt::LeftButton);
        d->SetModalResult(mrOk);
    });
    if (!protokollDatei.isEmpty())
        ui.ExpectFileDialog(protokollDatei);
    ui.ExpectMessage(QStringLiteral("Import beendet"), mrOk);
    main.Aktion(QStringLiteral("miExtrasImportausVeltaraVozi"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
    const QStringList log = ui.Log().filter(QStringLiteral("Import beendet"));
    return log.isEmpty() ? QString() : log.back();
}

// The selective package of the merchandise system with a new customer and two invoices, one of
// them on an account the books lack: the customer comes first, the good invoice is posted to his
// account, the package becomes ".bak" and the refused line stands in the interface folder's
// current reject file, which the next import offers. A package whose customers cannot be written
// stays as it is and posts nothing.
TEST_F(StammdatenPaket, ASelectivePackageBringsItsCustomerThenPostsItsJournalAndOffersItsRejectedLineAtTheNextImport)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString paket = tmp.file(QStringLiteral("vozi/J0013-26.zds"));
    const QString kaputt = tmp.file(QStringLiteral("vozi/kaputt.zds"));
    QByteArray gut, schlecht;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const int32_t bank = bankAnlegen();
                  ASSERT_NO_FATAL_FAILURE(partnerSchreiben(kPartner[0], bank));
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(14);
                  gut = buchungszeile(1, tag, "7001", "20010", "4000", "120,00", "20", "Rechnung 7001");
                  schlecht = buchungszeile(2, tag, "7002", "20010", "9999", "60,00", "20", "Rechnung 7002");
                  QDir().mkpath(QFileInfo(paket).absolutePath());
                  ASSERT_NO_FATAL_FAILURE(selektivesPaket(paket, {"20010"}, gut + schlecht));
                  ASSERT_NO_FATAL_FAILURE(selektivesPaket(kaputt, {"20010"}, gut, true));
              }),
              0);
    ASSERT_TRUE(QFileInfo::exists(paket));
    ASSERT_TRUE(QFileInfo::exists(kaputt));
    zweitenMandantErwarten();
    QString ende, ende2, frage, ende3, protokoll;
    QByteArray reject;
    QStringList orig;
    qsizetype origAnzahl = -1;
    Currency kunde, erloes, kundeKaputt, kundeNochmals, erloesNochmals;
    bool kundeDa = false;
    QString schnittstelle;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  schnittstelle = VoziSchnittstellenOrdner();
                  // The package whose customer lacks his payment term: nothing of it is written.
                  ui.services.ExpectFileDialog(kaputt);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { static_cast<TfmProtokollD*>(f)->SetModalResult(mrOk); });
                  ui.services.ExpectMessage(QStringLiteral("aufgrund eines Fehlers in den Stammdaten nicht importiert"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportausVeltaraVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  {
                      TBaseKunde k;
                      k.GetPB()->SetStatusFilter({4});
                      k.SetKeyKtonr(QStringLiteral("20010"));
                      k.GetPB()->Curr();
                      kundeDa = k.GetPB()->status() == 0;
                  }
                  ende = voziImportieren(main, ui.services, paket);
                  kunde = saldo("20010");
                  erloes = saldo("4000");
                  // The next import offers the refused line first; taken, it is read again.
                  ui.services.ExpectMessage(QStringLiteral("wurden 1 Buchungen nicht importiert"), mrNo);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { static_cast<TfmProtokollD*>(f)->SetModalResult(mrOk); });
                  ui.services.ExpectMessage(QStringLiteral("Import beendet"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportausVeltaraVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  kundeKaputt = saldo("20010");
                  reject = qktest::readAll(schnittstelle + QStringLiteral("Fehlerhaft/AKTUELL_13_Journal.txt"));
                  orig = QDir(schnittstelle + QStringLiteral("orig")).entryList(QDir::Files);
                  origAnzahl = orig.size();
                  // The package taken once more (its ".bak" named back, as a user retrying does),
                  // the old rejects deleted at the question: the journal the first run posted and
                  // refused is marked in the package, nothing of it is posted or refused again.
                  ASSERT_TRUE(QFile::rename(tmp.file(QStringLiteral("vozi/J0013-26.bak")), paket));
                  ui.services.ExpectMessage(QStringLiteral("wurden 1 Buchungen nicht importiert"), mrYes);
                  const QString protokollDatei = tmp.file(QStringLiteral("protokoll3.txt"));
                  ende3 = voziImportieren(main, ui.services, paket, protokollDatei);
                  protokoll = QString::fromLatin1(qktest::readAll(protokollDatei));
                  kundeNochmals = saldo("20010");
                  erloesNochmals = saldo("4000");
              }),
              0);
    EXPECT_FALSE(kundeDa) << "the customers of the broken package stayed out";
    EXPECT_TRUE(QFileInfo::exists(kaputt)) << "a package whose master data failed keeps its name";
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("vozi/kaputt.bak"))));
    // The good invoice: 120.00 gross at 20 %, so 20.00 tax and 100.00 revenue.
    EXPECT_EQ(kunde, betrag("120,00"));
    EXPECT_EQ(erloes, -betrag("100,00"));
    EXPECT_EQ(kundeKaputt, kunde) << "the refused line was refused again and posted nothing";
    EXPECT_TRUE(ende.contains(QStringLiteral("1 Belege gebucht, 1 Belege (1 Zeilen) nicht importiert"))) << ende.toStdString();
    EXPECT_FALSE(QFileInfo::exists(paket));
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("vozi/J0013-26.bak")))) << "the package became .bak";
    // The journal as received in "orig", beside the re-imported rejects.
    EXPECT_EQ(orig.filter(QStringLiteral("_REIMPORT_13_Journal.txt")).size(), 1) << orig.join(u' ').toStdString();
    orig.removeIf([](const QString& n) { return n.contains(QStringLiteral("REIMPORT")); });
    ASSERT_EQ(orig.size(), 1) << orig.join(u' ').toStdString();
    EXPECT_TRUE(orig.front().endsWith(QStringLiteral("_Journal.txt")));
    EXPECT_EQ(qktest::readAll(schnittstelle + QStringLiteral("orig/") + orig.front()), gut + schlecht);
    // After the second import the refused line stands in the current reject file again.
    EXPECT_EQ(reject, schlecht);
    // The third run of the package: its journal is not taken again.
    EXPECT_EQ(kundeNochmals, kunde);
    EXPECT_EQ(erloesNochmals, erloes);
    EXPECT_TRUE(ende3.contains(QStringLiteral("Import beendet: 0 Belege gebucht."))) << ende3.toStdString();
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Das Journal dieses Pakets wurde bereits importiert"))) << protokoll.toStdString();
    EXPECT_FALSE(QFileInfo::exists(schnittstelle + QStringLiteral("Fehlerhaft/AKTUELL_13_Journal.txt"))) << "the refused line was not refused twice";
    EXPECT_EQ(QDir(schnittstelle + QStringLiteral("orig")).entryList(QDir::Files).size(), origAnzahl) << "the package's journal was not filed again";
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("vozi/J0013-26.bak"))));
}

// A client rule shows a notice for every new voucher (a message box of the table validations).
// Inside the package import nobody answers it: the import posts its journal unattended and the
// notice stands in the run's protocol, saved from the protocol dialog.
TEST_F(StammdatenPaket, AMessageBoxOfTheBookingDuringAPackageImportGoesToTheProtocolInsteadOfAskingTheUser)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString paket = tmp.file(QStringLiteral("vozi/J0013-27.zds"));
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const int32_t bank = bankAnlegen();
                  ASSERT_NO_FATAL_FAILURE(partnerSchreiben(kPartner[0], bank));
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(20);
                  QDir().mkpath(QFileInfo(paket).absolutePath());
                  ASSERT_NO_FATAL_FAILURE(
                      selektivesPaket(paket, {"20010"}, buchungszeile(1, tag, "7101", "20010", "4000", "240,00", "20", "Rechnung 7101")));
              }),
              0);
    zweitenMandantErwarten();
    QString protokoll, ende;
    Currency kunde;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  gebucht([] {
                      TTabellenvalidierung v;
                      v.Init();
                      v.SCode(QStringLiteral("NB"));
                      v.SKurzbezeichnung(QStringLiteral("Neuer Beleg"));
                      v.fAktiv = true;
                      v.SDatenbankname(QStringLiteral("Mandant"));
                      v.STabellenname(QStringLiteral("Journal_Header"));
                      v.SAusdruck(QStringLiteral("System.BeimEinfuegen"));
                      v.GetPB()->Insert();
                      ASSERT_EQ(v.GetPB()->status(), 0);
                      TValidierungAktion a;
                      a.Init();
                      a.fTabellenvalid_ID = v.fID;
                      a.fCode = 1;
                      a.SAktionsart_Nr(aaAnzeige);
                      a.SInhalt(QStringLiteral("'Bitte den neuen Beleg prüfen'"));
                      a.GetPB()->Insert();
                      ASSERT_EQ(a.GetPB()->status(), 0);
                  });
                  // What the rule windows do once a rule is stored.
                  ValidierungDatei::RegelnNeuLaden();
                  const QString protokollDatei = tmp.file(QStringLiteral("protokoll-nb.txt"));
                  ende = voziImportieren(main, ui.services, paket, protokollDatei);
                  protokoll = QString::fromLatin1(qktest::readAll(protokollDatei));
                  kunde = saldo("20010");
                  // Outside the import the rule's notice asks the user again.
                  ui.services.ExpectMessage(QStringLiteral("Bitte den neuen Beleg prüfen"), mrOk);
                  gebucht([] {
                      TBaseJournalHeader h;
                      h.Init();
                      h.GetPB()->Insert();
                  });
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    EXPECT_TRUE(ende.contains(QStringLiteral("Import beendet: 1 Belege gebucht."))) << ende.toStdString();
    EXPECT_EQ(kunde, betrag("240,00"));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Bitte den neuen Beleg pr"))) << protokoll.toStdString();
}

} // namespace
