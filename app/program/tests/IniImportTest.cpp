// The ini text import of master data on the program the first start made: "Extras > Import >
// Stammdaten > von Veltara-Fibu..." reads the table files a user description names, each line
// through the entry form of its table. Master data exported from one client with "alle für
// Fibu..." in the DOS code page come into a second client the program makes, field by field;
// a bad line writes nothing and stays in its file with its message in "error.log"; the
// structure keys and assignments build the trees of a structure, each head in one transaction.

#include "app/program/tests/ProgrammStart.h"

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
                     int dateien = -1)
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
