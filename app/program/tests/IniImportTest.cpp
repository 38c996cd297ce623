// The ini text import of master data on the program the first start made: "Extras > Import >
// Stammdaten > von Veltara-Fibu..." reads the table files a user description names, each line
// through the entry form of its table. Master data exported from one client with "alle für
// Fibu..." in the DOS code page come into a second client the program makes, field by field;
// a bad line writes nothing and stays in its file with its message in "error.log"; the
// structure keys and assignments build the trees of a structure, each head in one transaction.

#include "app/program/tests/ProgrammStart.h"

#include "app/addresses/FAdresseD.h"
#include "app/initext/FExport.h"
#include "app/initext/FImport.h"
#include "app/initext/IniTextBeschreibung.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

void iniSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    f.write(inhalt);
}

QByteArray iniLesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The description both directions use: the DOS code page, ";" between the columns.
const QByteArray kIniBeschreibung =
    "[common]\r\nOEM2Ansi=j\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
    "[Sachkonto]\r\nDateiName=Sachkont.txt\r\nFelder=Ktonr:1,Bezeichnung:2,Matchcode:3\r\n\r\n"
    "[Kostenstelle]\r\nDateiName=Kstelle.txt\r\nFelder=Code:1,Kurzbezeichnung:2,Bezeichnung:3,Verantwortlicher:4,\r\n       Telefon:5\r\n\r\n"
    "[Kostenart]\r\nDateiName=Koart.txt\r\nFelder=Code:1,Kurzbezeichnung:2,Bezeichnung:3\r\n";

struct TIniKst {
    QString kurz, bez, verantwortlich, telefon;
    bool operator==(const TIniKst&) const = default;
};

std::map<QString, TIniKst> iniKostenstellen()
{
    std::map<QString, TIniKst> r;
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        r[k.LCode().trimmed()] = {k.LKurzbezeichnung().trimmed(), k.LBezeichnung().trimmed(), k.LVerantwortlicher().trimmed(), k.LTelefon().trimmed()};
    return r;
}

std::map<QString, QString> iniSachkonten()
{
    std::map<QString, QString> r;
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        r[s.LKtonr().trimmed()] = s.LBezeichnung().trimmed() + u'|' + s.LMatchcode().trimmed();
    return r;
}

} // namespace

class IniTextImport : public ErsterTag {
protected:
    // Runs "von Veltara-Fibu..." on the folder with every listed file chosen; the dialog's error
    // lines and the closing message.
    void importieren(TfmMainFibu& main, const QString& ordner, const QString& meldung, QStringList* fehler = nullptr, bool ersetzen = false,
                     int dateien = -1, const std::function<void()>& waehrenddessen = {})
    {
        ui.services.ExpectModal(QStringLiteral("fmImport"), [&, ordner, ersetzen, dateien, fehler](TFormBase* f) {
            auto* d = static_cast<TfmImport*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Import"));
            EXPECT_TRUE(d->cbUserIni->isChecked());
            EXPECT_EQ(d->edIniDateiName->text(), QStringLiteral("import01.ini"));
            d->edPfadName->setText(QDir::toNativeSeparators(ordner));
            EXPECT_FALSE(d->nbImport->isEnabled());
            if (dateien >= 0)
                EXPECT_EQ(d->lxImportDateiListe->count(), dateien);
            d->cbWinFilesDelete->setChecked(ersetzen);
            d->lxImportDateiListe->setFocus();
            QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
            ASSERT_TRUE(d->nbImport->isEnabled());
            QTest::mouseClick(d->nbImport, Qt::LeftButton);
            if (fehler)
                *fehler = d->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
            d->SetModalResult(mrCancel);
        });
        // What the run shows before its closing message.
        if (waehrenddessen)
            waehrenddessen();
        ui.services.ExpectMessage(meldung, mrOk);
        main.Aktion(QStringLiteral("miExtrasImportStammdatenVonVeltaraFibu"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }

    void beschreibungenAnlegen(const QByteArray& inhalt)
    {
        ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
        iniSchreiben(::IniText::Programmordner() + QStringLiteral("import01.ini"), inhalt);
        iniSchreiben(::IniText::Programmordner() + QStringLiteral("export01.ini"), inhalt);
    }
};

TEST_F(IniTextImport, MasterDataExportedFromOneClientInTheDosCodePageComeIntoASecondClientFieldByField)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("stammdaten"));
    std::map<QString, TIniKst> kst12;
    std::map<QString, QString> konten12;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gebucht([] {
                      const auto kst = [](const char* code, const char* kurz, const char* bez, const char* wer, const char* tel) {
                          TBaseKostenstelle k;
                          k.Init();
                          k.SCode(QString::fromUtf8(code));
                          k.SKurzbezeichnung(QString::fromUtf8(kurz));
                          k.SBezeichnung(QString::fromUtf8(bez));
                          k.SVerantwortlicher(QString::fromUtf8(wer));
                          k.STelefon(QString::fromUtf8(tel));
                          k.GetPB()->Insert();
                      };
                      kst("K100", "Büro", "Büro Köln/Süd", "Jörg Weiß", "0316 12345");
                      kst("K200", "Lager", "Lager Außenstelle", "", "");
                      TBaseKostenart a;
                      a.Init();
                      a.SCode(QStringLiteral("KA1"));
                      a.SKurzbezeichnung(QStringLiteral("Miete"));
                      a.SBezeichnung(QStringLiteral("Büromiete"));
                      a.GetPB()->Insert();
                      TBaseSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.GetPB()->First();
                      ASSERT_EQ(s.GetPB()->status(), 0);
                      s.SBezeichnung(QStringLiteral("Grundstücke & Gebäude"));
                      s.GetPB()->Update();
                  });
                  kst12 = iniKostenstellen();
                  konten12 = iniSachkonten();
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(kIniBeschreibung));
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      EXPECT_EQ(e->edIniDateiName->text(), QStringLiteral("export01.ini"));
                      e->edPfadName->setText(QDir::toNativeSeparators(ordner));
                      e->lxExportDateiListe->setFocus();
                      QTest::keyClick(e->lxExportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      EXPECT_EQ(e->meFehlerListe->toPlainText(), QString());
                      e->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 3 Bravell-Export-Datei(en) generiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    ASSERT_TRUE(kst12.count(QStringLiteral("K100")));
    // The file holds the DOS code page: "ö" is 0x94, "ü" 0x81, "ß" 0xE1 there.
    const QByteArray kstDatei = iniLesen(QDir(ordner).filePath(QStringLiteral("Kstelle.txt")));
    EXPECT_TRUE(kstDatei.contains("K100;B\x81ro;B\x81ro K\x94ln/S\x81" "d;J\x94rg Wei\xE1;0316 12345")) << kstDatei.toStdString();
    std::map<QString, TIniKst> kst13;
    std::map<QString, QString> konten13;
    QStringList fehler;
    QString kostenart13;
    zweitenMandantErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  EXPECT_EQ(iniKostenstellen().count(QStringLiteral("K100")), 0u) << "the new client starts without them";
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(kIniBeschreibung));
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet."), &fehler, false, 3);
                  kst13 = iniKostenstellen();
                  konten13 = iniSachkonten();
                  TBaseKostenart a;
                  a.GetPB()->SetStatusFilter({4, 9});
                  a.SetKeyCode(QStringLiteral("KA1"));
                  a.GetPB()->Get(5);
                  if (a.GetPB()->status() == 0)
                      kostenart13 = a.LKurzbezeichnung().trimmed() + u'|' + a.LBezeichnung().trimmed();
              }),
              0);
    EXPECT_EQ(fehler, QStringList());
    for (const auto& [code, k] : kst12) {
        ASSERT_TRUE(kst13.count(code)) << code.toStdString();
        EXPECT_EQ(kst13.at(code), k) << code.toStdString();
    }
    EXPECT_EQ(kst13.at(QStringLiteral("K100")).verantwortlich, QStringLiteral("Jörg Weiß"));
    EXPECT_EQ(konten13, konten12);
    EXPECT_EQ(kostenart13, QStringLiteral("Miete|Büromiete"));
    // Without "WIN-Import-Dateien löschen" the files stay as they were.
    EXPECT_EQ(iniLesen(QDir(ordner).filePath(QStringLiteral("Kstelle.txt"))), kstDatei);
}

// Structure keys build their trees from the level codes: bottom-up (10) the key of a higher
// level adopts the lower keys before it, top-down (11) each key hangs under the nearest higher
// one before it. A head with a level outside 1 to 9 is refused as a whole, and the head of that
// number that was there stays. Account patterns assign every balance or P&L account that fits.
// A value that cannot be converted writes nothing. The rejected lines replace their files, the
// messages stand in "error.log".
TEST_F(IniTextImport, StructureHeadsAreBuiltWholeOrNotAtAllAndRejectedLinesStayInTheirFiles)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("gliederung"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QByteArray kopf903 = "0;11;B;903;Kaputt\r\n1;9;B;903;X\r\n2;12;B;903;Y\r\n";
    iniSchreiben(QDir(ordner).filePath(QStringLiteral("GliederS.txt")),
                 "0;10;B;901;Test Bilanz\r\n1;1;B;901;A1\r\n2;1;B;901;A2\r\n3;2;B;901;Summe A\r\n"
                 "0;11;G;902;Absteigend\r\n1;9;G;902;N1\r\n2;5;G;902;N1a\r\n3;5;G;902;N1b\r\n4;9;G;902;N2\r\n"
                     + kopf903);
    iniSchreiben(QDir(ordner).filePath(QStringLiteral("Kstelle.txt")), "K300;Neu;Neue Stelle;abc\r\n\r\nK400;Gut;Gute Stelle;\r\n");
    struct TKey {
        int32_t id = 0, vorgaenger = 0, subRoot = 0, root = 0;
    };
    std::map<QString, TKey> keys;
    std::set<QString> zugeordnet, erwartet;
    bool k300 = true, k400 = false;
    int altUebrig = 0;
    QStringList fehler;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // The head 903 as it stood before: a root and one key.
                  gebucht([] {
                      TBaseGliederschluessel r;
                      r.Init();
                      r.SArt_Nr(gkBilanz);
                      r.fRootCode = 903;
                      r.fIstRoot = true;
                      r.fGliederungstiefe = 10;
                      r.SBezeichnung(QStringLiteral("Alt"));
                      r.GetPB()->Insert();
                      r.fRoot = r.fID;
                      r.GetPB()->Update();
                      TBaseGliederschluessel k;
                      k.Init();
                      k.SArt_Nr(gkBilanz);
                      k.fVorgaenger = r.fID;
                      k.fRoot = r.fID;
                      k.fGliederungstiefe = 1;
                      k.SBezeichnung(QStringLiteral("Alt 1"));
                      k.GetPB()->Insert();
                  });
                  // The accounts "2*|21*" assigns, found apart from the import.
                  TBaseSachkonto s;
                  s.GetPB()->SetStatusFilter({4, 9});
                  for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
                      const QString nr = s.LKtonr().trimmed();
                      if (nr.startsWith(u'2') && !nr.startsWith(QLatin1String("21")) && int(s.LArt_Nr()) <= 1)
                          erwartet.insert(nr);
                  }
                  ASSERT_FALSE(erwartet.empty());
                  iniSchreiben(QDir(ordner).filePath(QStringLiteral("Sachgl.txt")), "B;901;1;2*|21*\r\nB;901;2;99999999\r\n");
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(
                      "[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                      "[Gliederschluessel]\r\nDateiName=GliederS.txt\r\nFelder=Code:1,Summencode:2,Gliederkopf_Art:3,Kopf:4,Bezeichnung:5\r\n\r\n"
                      "[Kostenstelle]\r\nDateiName=Kstelle.txt\r\nFelder=Code:1,Kurzbezeichnung:2,Bezeichnung:3,Hierarchie_Code:4\r\n\r\n"
                      "[Sachkonto_Gliederung]\r\nDateiName=Sachgl.txt\r\nFelder=Gliederschluessel.Art.short:1,Gliederschluessel.DosKopf:2,\r\n"
                      "       Gliederschluessel.DosCode:3,Sachkonto.Ktonr:4\r\n"));
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet.\r\nEs sind 5 Fehler aufgetreten!"), &fehler, true, 3);
                  TBaseGliederschluessel g;
                  g.GetPB()->SetStatusFilter({4, 9});
                  for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
                      const QString b = g.LBezeichnung().trimmed();
                      if (b == QLatin1String("Alt") || b == QLatin1String("Alt 1"))
                          ++altUebrig;
                      keys[b] = {g.fID, g.fVorgaenger, g.fSubRoot, g.fRoot};
                  }
                  TBaseSachkontoGliederung z;
                  z.GetPB()->SetStatusFilter({4, 9});
                  for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                      if (keys.count(QStringLiteral("A1")) && z.fGliederschl_ID == keys.at(QStringLiteral("A1")).id) {
                          TBaseSachkonto k;
                          k.GetPB()->SetStatusFilter({4, 9});
                          k.SetKeyID(z.fSachkonto_ID);
                          k.GetPB()->Get(5);
                          zugeordnet.insert(k.LKtonr().trimmed());
                      }
                  for (auto [code, da] : {std::pair{"K300", &k300}, std::pair{"K400", &k400}}) {
                      TBaseKostenstelle k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyCode(QString::fromLatin1(code));
                      k.GetPB()->Get(5);
                      *da = k.GetPB()->status() == 0;
                  }
              }),
              0);
    for (const char* n : {"Test Bilanz", "A1", "A2", "Summe A", "Absteigend", "N1", "N1a", "N1b", "N2"})
        ASSERT_TRUE(keys.count(QString::fromUtf8(n))) << n;
    const auto id = [&](const char* n) { return keys.at(QString::fromUtf8(n)).id; };
    const auto von = [&](const char* n) { return keys.at(QString::fromUtf8(n)).vorgaenger; };
    // Bottom-up: the level-2 key adopted both level-1 keys, which carry it as their sub-root.
    EXPECT_EQ(von("Summe A"), id("Test Bilanz"));
    EXPECT_EQ(von("A1"), id("Summe A"));
    EXPECT_EQ(von("A2"), id("Summe A"));
    EXPECT_EQ(keys.at(QStringLiteral("A1")).subRoot, id("Summe A"));
    EXPECT_EQ(keys.at(QStringLiteral("A2")).root, id("Test Bilanz"));
    // Top-down: each 5 under the 9 before it, the second 9 under the root.
    EXPECT_EQ(von("N1"), id("Absteigend"));
    EXPECT_EQ(von("N1a"), id("N1"));
    EXPECT_EQ(von("N1b"), id("N1"));
    EXPECT_EQ(von("N2"), id("Absteigend"));
    // The refused head: nothing of it, the old one in place.
    EXPECT_FALSE(keys.count(QStringLiteral("Kaputt")) || keys.count(QStringLiteral("X")) || keys.count(QStringLiteral("Y")));
    EXPECT_EQ(altUebrig, 2);
    EXPECT_EQ(zugeordnet, erwartet);
    EXPECT_FALSE(k300) << "a value that could not be converted writes nothing";
    EXPECT_TRUE(k400);
    // Each file now holds exactly its rejected lines, in their bytes.
    EXPECT_EQ(iniLesen(QDir(ordner).filePath(QStringLiteral("GliederS.txt"))), kopf903);
    EXPECT_EQ(iniLesen(QDir(ordner).filePath(QStringLiteral("Kstelle.txt"))), QByteArray("K300;Neu;Neue Stelle;abc\r\n"));
    EXPECT_EQ(iniLesen(QDir(ordner).filePath(QStringLiteral("Sachgl.txt"))), QByteArray("B;901;2;99999999\r\n"));
    const QStringList log = AnsiToStr(iniLesen(QDir(ordner).filePath(QStringLiteral("error.log")))).split(QStringLiteral("\r\n"));
    const QStringList erwartetLog{
        QStringLiteral("Fehler -> T: Gliederschluessel F: Summencode W: 12 E: Summencode außerhalb von 1 bis 9 (10 und 11 für Wurzeln)"),
        QStringLiteral("Fehler -> T: Gliederschluessel Gliederung \"Kaputt\" (Kopf 903) wurde nicht importiert, die bisherige bleibt unverändert"),
        QStringLiteral("Fehler -> T: Sachkonto_Gliederung Code: 99999999 GliederRoot: Test Bilanz")};
    for (const QString& z : erwartetLog)
        EXPECT_TRUE(log.contains(z)) << z.toStdString() << "\n" << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Fehler -> T: Kostenstelle F: Hierarchie_Code W: abc E: ")).size(), 1) << log.join(u'\n').toStdString();
    // The dialog showed the same lines with the client's number.
    EXPECT_EQ(fehler.size(), log.size()) << fehler.join(u'\n').toStdString();
    EXPECT_TRUE(fehler.value(0).startsWith(QStringLiteral("Mandant \"12\": "))) << fehler.value(0).toStdString();
}

// A customer line goes through the address form in its customer mode. The first run's customer
// lacks its currency: the form comes to the user, who completes and saves it, and the error line
// is marked corrected. A second run of the line finds the customer by its account number and
// changes it instead of making another.
TEST_F(IniTextImport, ACustomerLineCreatesAddressAndCustomerAndASecondRunChangesThem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("kunden"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    QStringList fehler1, fehler2;
    int kunden1 = 0, kunden2 = 0;
    QString name, ort;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(
                      "[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=j\r\nFeldTrennZeichen=TAB\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                      "[Kunde]\r\nDateiName=Kunde.txt\r\nFelder=Kunde@Ktonr:1,Firmenname_1:2,Strasse:3,Plz:4,Ort:5,Matchcode:6\r\n"));
                  const auto zaehlen = [] {
                      int n = 0;
                      TBaseKunde k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                          ++n;
                      return n;
                  };
                  const int vorher = zaehlen();
                  iniSchreiben(QDir(ordner).filePath(QStringLiteral("Kunde.txt")),
                               StrToAnsi(QStringLiteral("Konto\tName\tStraße\tPlz\tOrt\tKurz\r\n200001\tHuber Söhne KG\tHauptstraße 1\t1010\tWien\tHUBER\r\n")));
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet."), &fehler1, false, -1, [&] {
                      // The new customer lacks its currency: the form comes to the user, who
                      // chooses the euro and saves.
                      ui.services.ExpectModal(QStringLiteral("fmAdresseD"), [&](TFormBase* f) {
                          auto* a = static_cast<TfmAdresseD*>(f);
                          EXPECT_EQ(a->edFirmenname1->text(), QStringLiteral("Huber Söhne KG"));
                          a->edKuWaehrung->edit->setText(QStringLiteral("EUR"));
                          EXPECT_NE(a->edKuWaehrung->Aufloesen(false), nullptr);
                          a->edKuWaehrung->Schreiben();
                          a->nbOk->click();
                      });
                  });
                  kunden1 = zaehlen() - vorher;
                  iniSchreiben(QDir(ordner).filePath(QStringLiteral("Kunde.txt")),
                               StrToAnsi(QStringLiteral("Konto\tName\tStraße\tPlz\tOrt\tKurz\r\n200001\tHuber Söhne KG\tRingweg 2\t8010\tGraz\tHUBER\r\n")));
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet."), &fehler2);
                  kunden2 = zaehlen() - vorher;
                  TBaseKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("200001"));
                  k.GetPB()->Get(5);
                  if (k.GetPB()->status() == 0) {
                      TBaseAdresse a;
                      a.GetPB()->SetStatusFilter({4, 9});
                      a.SetKeyID(k.fAdresse_ID);
                      a.GetPB()->Get(5);
                      name = a.LFirmenname_1().trimmed();
                      ort = a.LOrt().trimmed();
                  }
              }),
              0);
    EXPECT_EQ(fehler1, QStringList{QStringLiteral("Mandant \"12\": Fehler beim Speichern -> T: Kunde => Währung darf nicht leer sein. ==> korrigiert")});
    EXPECT_EQ(fehler2, QStringList());
    EXPECT_EQ(kunden1, 1);
    EXPECT_EQ(kunden2, 1) << "the second run changed the customer";
    EXPECT_EQ(name, QStringLiteral("Huber Söhne KG"));
    EXPECT_EQ(ort, QStringLiteral("Graz"));
}

// The cost assignments of an account are replaced only from the account's complete group of
// lines: when a line of the group fails, the assignments the account had stay, and every line
// of the group is kept for the next run.
TEST_F(IniTextImport, AnAccountsCostAssignmentsStayWhenALineOfItsGroupFails)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("kst"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    std::vector<int32_t> vorher, nachher;
    QStringList fehler;
    QByteArray zeilen;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  TBaseSachkonto s;
                  s.GetPB()->SetStatusFilter({4, 9});
                  s.GetPB()->First();
                  ASSERT_EQ(s.GetPB()->status(), 0);
                  const int32_t konto = s.fID;
                  const QByteArray ktonr = s.LKtonr().trimmed().toLatin1();
                  const auto zuordnungen = [konto] {
                      std::vector<int32_t> r;
                      TBaseSachkontoKst k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                          if (k.fSachkonto_ID == konto)
                              r.push_back(k.fID);
                      return r;
                  };
                  gebucht([konto] {
                      for (int i = 0; i < 2; ++i) {
                          TBaseSachkontoKst k;
                          k.Init();
                          k.fSachkonto_ID = konto;
                          k.GetPB()->Insert();
                      }
                  });
                  vorher = zuordnungen();
                  zeilen = "abc;;;" + ktonr + "\r\nxyz;;;" + ktonr + "\r\n";
                  iniSchreiben(QDir(ordner).filePath(QStringLiteral("Sachkst.txt")), zeilen);
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(
                      "[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                      "[Sachkonto_Kst]\r\nDateiName=Sachkst.txt\r\nFelder=Wert:1,Art:2,Aufteilungsart:3,Sachkonto_ID:4\r\n"));
                  // Each line's value the percentage refuses brings the form to the user, who cancels.
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet.\r\nEs sind 2 Fehler aufgetreten!"), &fehler, true, 1, [&] {
                      for (int i = 0; i < 2; ++i)
                          ui.services.ExpectModal(QStringLiteral("fmSachkontoKstD"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
                  });
                  nachher = zuordnungen();
              }),
              0);
    ASSERT_EQ(vorher.size(), 2u);
    EXPECT_EQ(nachher, vorher);
    EXPECT_EQ(iniLesen(QDir(ordner).filePath(QStringLiteral("Sachkst.txt"))), zeilen);
    ASSERT_EQ(fehler.size(), 3) << fehler.join(u'\n').toStdString();
    EXPECT_TRUE(fehler.at(0).contains(QStringLiteral("ungültiger Wert -> T: Sachkonto_Kst K: TMkNumericEdit F: Wert W: abc E: "))) << fehler.at(0).toStdString();
    EXPECT_TRUE(fehler.at(2).contains(QStringLiteral("die Zuordnungen des Kontos blieben unverändert"))) << fehler.at(2).toStdString();
}

// A rejected line of a file in the DOS code page is kept in that code page, so that the next
// run, which reads the file as the description says, sees the line as this one did.
TEST_F(IniTextImport, RejectedLinesOfADosFileKeepTheirCodePage)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dos"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    // "Küche" in the DOS code page: "ü" is 0x81.
    const QByteArray schlecht = "K500;K\x81" "che;K\x81" "che Nord;abc\r\n";
    iniSchreiben(QDir(ordner).filePath(QStringLiteral("Kstelle.txt")), schlecht + "K600;Gang;Flur S\x81" "d;\r\n");
    QString k600;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(
                      "[common]\r\nOEM2Ansi=j\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                      "[Kostenstelle]\r\nDateiName=Kstelle.txt\r\nFelder=Code:1,Kurzbezeichnung:2,Bezeichnung:3,Hierarchie_Code:4\r\n"));
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet.\r\nEs ist 1 Fehler aufgetreten!"), nullptr, true, 1);
                  TBaseKostenstelle k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyCode(QStringLiteral("K600"));
                  k.GetPB()->Get(5);
                  if (k.GetPB()->status() == 0)
                      k600 = k.LBezeichnung().trimmed();
              }),
              0);
    EXPECT_EQ(k600, QStringLiteral("Flur Süd"));
    EXPECT_EQ(iniLesen(QDir(ordner).filePath(QStringLiteral("Kstelle.txt"))), schlecht);
}

// Bottom-up over three levels: each key of a higher level adopts the keys of the lower levels
// before it that are still directly under the root, and when the head is complete every key
// carries the topmost key below the root over it as its sub-root (itself at the top).
TEST_F(IniTextImport, ThreeLevelsBottomUpGiveEveryKeyItsTopmostKeyAsSubRoot)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dreistufig"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    iniSchreiben(QDir(ordner).filePath(QStringLiteral("GliederS.txt")),
                 "0;10;B;905;Drei\r\n1;1;B;905;a1\r\n2;1;B;905;a2\r\n3;2;B;905;b1\r\n4;1;B;905;a3\r\n5;2;B;905;b2\r\n"
                 "6;3;B;905;c\r\n7;1;B;905;d1\r\n");
    struct TKey {
        int32_t id = 0, vorgaenger = 0, subRoot = 0;
    };
    std::map<QString, TKey> keys;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(beschreibungenAnlegen(
                      "[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\n\r\n"
                      "[Gliederschluessel]\r\nDateiName=GliederS.txt\r\nFelder=Code:1,Summencode:2,Gliederkopf_Art:3,Kopf:4,Bezeichnung:5\r\n"));
                  importieren(main, ordner, QStringLiteral("Datei-Import beendet."));
                  TBaseGliederschluessel g;
                  g.GetPB()->SetStatusFilter({4, 9});
                  for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
                      if (g.fRootCode == 905 || g.LBezeichnung().trimmed().size() <= 4)
                          keys[g.LBezeichnung().trimmed()] = {g.fID, g.fVorgaenger, g.fSubRoot};
              }),
              0);
    for (const char* n : {"Drei", "a1", "a2", "a3", "b1", "b2", "c", "d1"})
        ASSERT_TRUE(keys.count(QString::fromUtf8(n))) << n;
    const auto k = [&](const char* n) { return keys.at(QString::fromUtf8(n)); };
    const std::map<std::string, std::string> ueber = {{"a1", "b1"}, {"a2", "b1"}, {"b1", "c"}, {"a3", "b2"}, {"b2", "c"}, {"c", "Drei"}, {"d1", "Drei"}};
    for (const auto& [kind, vater] : ueber)
        EXPECT_EQ(k(kind.c_str()).vorgaenger, k(vater.c_str()).id) << kind;
    for (const char* n : {"a1", "a2", "a3", "b1", "b2", "c"})
        EXPECT_EQ(k(n).subRoot, k("c").id) << n;
    EXPECT_EQ(k("d1").subRoot, k("d1").id) << "a key left under the root is its own sub-root";
}
