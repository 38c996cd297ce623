// The ini text export of master data on the program the first start made: a user description
// "export01.ini" in the program folder, the dialog of "Extras > Export > Stammdaten > alle für
// Fibu..." with every table selected, the nations and currencies of the new client written
// field by field as the description says, and a table whose field list names a field the table
// lacks reported per record in the dialog and in "error.log".

#include "app/program/tests/ProgrammStart.h"

#include "app/initext/FExport.h"
#include "app/initext/IniVorlagen.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

QStringList iniZeilenLesen(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
    QStringList l = AnsiToStr(bytes).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// One line as the description places the values: the columns 1 to 100 joined by ";".
QString iniZeile(const QMap<int, QString>& spalten)
{
    QStringList t;
    for (int i = 1; i <= 100; ++i)
        t << spalten.value(i);
    return t.join(u';');
}

} // namespace

class IniTextAustausch : public ErsterTag { };

TEST_F(IniTextAustausch, MasterDataExportedThroughAUserDescriptionReadBackFieldByField)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("iniexport"));
    QStringList nationen, waehrungen;
    int sprachen = 0;
    QStringList fehlerImDialog;
    QString listeNachher;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // What the client holds, read through the record classes.
                  TBaseNation n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  n.GetPB()->SetKeyNo(0);
                  for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                      nationen << iniZeile({{1, n.LCode().trimmed()}, {2, n.fEU_Land ? QStringLiteral("1") : QStringLiteral("0")},
                                         {4, n.LBezeichnung().trimmed()}, {5, n.LISO_Code().trimmed()}});
                  TBaseWaehrung w;
                  w.GetPB()->SetStatusFilter({4, 9});
                  w.GetPB()->SetKeyNo(0);
                  int lauf = 0;
                  for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
                      waehrungen << iniZeile({{1, QString::number(++lauf)}, {2, QString::number(w.fCode)}, {3, w.LBezeichnung().trimmed()}});
                  TBaseSprache s;
                  s.GetPB()->SetStatusFilter({4, 9});
                  for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                      ++sprachen;
                  ASSERT_GT(nationen.size(), 1);
                  ASSERT_GT(waehrungen.size(), 0);
                  ASSERT_GT(sprachen, 0);
                  // The user's description beside the program's files.
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export01.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  d.write("[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=j\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                          "[Waehrung]\r\nDateiName=Waehrung\r\nFelder=AutoInc:1,Code:2,Bezeichnung:3,Faktor:0\r\n\r\n"
                          "[Sprache]\r\nDateiName=Sprache\r\nFelder=Sprache:1,Gibtsnicht:2\r\n\r\n"
                          "[Nation]\r\nDateiName=Nation\r\nFelder=Code:1,EU_Land:2,\r\n       Bezeichnung:4,ISO_Code:5");
                  d.close();
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      EXPECT_TRUE(e->cbUserIni->isChecked());
                      EXPECT_EQ(e->edIniDateiName->text(), QStringLiteral("export01.ini"));
                      EXPECT_TRUE(e->cbMitKopfzeile->isChecked());
                      EXPECT_FALSE(e->cbReImport->isChecked());
                      ASSERT_EQ(e->lxExportDateiListe->count(), 3);
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      EXPECT_FALSE(e->bbExport->isEnabled());
                      e->lxExportDateiListe->setFocus();
                      QTest::keyClick(e->lxExportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      ASSERT_TRUE(e->bbExport->isEnabled());
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      fehlerImDialog = e->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      QStringList l;
                      for (int i = 0; i < e->lxExportDateiListe->count(); ++i)
                          l << e->lxExportDateiListe->item(i)->text();
                      listeNachher = l.join(u'|');
                      e->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 2 Bravell-Export-Datei(en) generiert.\r\nEs %1 %2 Fehler aufgetreten!")
                                                .arg(sprachen == 1 ? QStringLiteral("ist") : QStringLiteral("sind"))
                                                .arg(sprachen),
                                            mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
              }),
              0);
    // The header names every written field; the lines keep all 99 separators.
    const QStringList n = iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Nation.txt")));
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(n.first(), QStringLiteral("Code;EU_Land;Bezeichnung;ISO_Code"));
    EXPECT_EQ(n.mid(1), nationen);
    EXPECT_EQ(n.value(1).count(u';'), 99);
    const QStringList w = iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Waehrung.txt")));
    ASSERT_FALSE(w.isEmpty());
    EXPECT_EQ(w.first(), QStringLiteral("AutoInc;Code;Bezeichnung"));
    EXPECT_EQ(w.mid(1), waehrungen);
    // The table with the unknown field: every record failed, one message each, also in the file.
    EXPECT_EQ(fehlerImDialog.size(), sprachen);
    EXPECT_TRUE(fehlerImDialog.value(0).startsWith(QStringLiteral("Fehler -> T: Sprache F: Gibtsnicht W: "))) << fehlerImDialog.value(0).toStdString();
    QFile log(QDir(ziel).filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(AnsiToStr(log.readAll()).split(QStringLiteral("\r\n")), fehlerImDialog);
    // Written tables carry their file; the one whose records all failed wrote nothing, lost its
    // empty file and is not counted.
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Nation\t-->  "))) << listeNachher.toStdString();
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Waehrung\t-->  "))) << listeNachher.toStdString();
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("|Sprache|")) || listeNachher.endsWith(QStringLiteral("|Sprache"))) << listeNachher.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(ziel).filePath(QStringLiteral("Sprache.txt"))));
}

// The three descriptions the program ships are those "Erzeuge &Import/Export.Ini-Datei" makes
// from the entry forms of this build: a change of a form or table shows here until the shipped
// files are generated anew (QK_INITEXT_NEU=1 writes them into data/Prog).
TEST_F(IniTextAustausch, TheShippedDescriptionsAreThoseTheFormsGenerate)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // The entry stands in the service mode's "Intern" menu.
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString quelle = QStringLiteral(QK_SCHEMA_DIR "/../../data/Prog/");
    wiederAnmeldenErwarten();
    QString ordner;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ordner = ::IniText::Programmordner();
                  // A user's DOS columns that the new run keeps.
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  QFile alt(ordner + QStringLiteral("dos_imp.ini"));
                  ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
                  alt.write("[common]\r\nOEM2Ansi=j\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                            "[Sprache]\r\nDateiName=Sprache.txt\r\nFelder=Bezeichnung:1,Sprache:3");
                  alt.close();
                  ui.services.ExpectMessage(QStringLiteral("Die Ini-Dateien \"%1dos_imp.ini\", \"%1import.ini\" und \"%1export.ini\" wurden erzeugt.")
                                                .arg(QDir::toNativeSeparators(ordner)),
                                            mrOk);
                  main.Aktion(QStringLiteral("miGenerateImportExportIniDateien"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    const auto inhalt = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The old DOS description is kept as a backup.
    EXPECT_TRUE(inhalt(ordner + QStringLiteral("dos_imp.ini.bak")).startsWith("[common]\r\nOEM2Ansi=j"));
    const QStringList dos = ::IniText::DateiLesen(ordner + QStringLiteral("dos_imp.ini"));
    ASSERT_GT(dos.size(), 7);
    EXPECT_EQ(dos.mid(0, 7), (QStringList{QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=j"), QStringLiteral("MitKopfZeile=n"),
                                          QStringLiteral("FeldTrennZeichen=;"), QStringLiteral("DezimalZeichen=,"),
                                          QStringLiteral("TausenderTrennZeichen=."), QString()}));
    for (const ::IniText::TSektion& s : ::IniText::Sektionen(dos))
        if (s.name == QLatin1String("Sprache")) {
            const QStringList f = ::IniText::FelderZerlegen(s.felder);
            for (const QString& e : f)
                EXPECT_EQ(::IniText::EintragWert(e),
                          ::IniText::EintragName(e) == QLatin1String("Bezeichnung") ? QStringLiteral("1")
                          : ::IniText::EintragName(e) == QLatin1String("Sprache")   ? QStringLiteral("3")
                                                                                    : QStringLiteral("0"))
                    << e.toStdString();
        }
    const QStringList imp = ::IniText::DateiLesen(ordner + QStringLiteral("import.ini"));
    const QStringList exp = ::IniText::DateiLesen(ordner + QStringLiteral("export.ini"));
    EXPECT_EQ(imp, exp);
    if (qEnvironmentVariableIntValue("QK_INITEXT_NEU") == 1) {
        for (const char* name : {"import.ini", "export.ini"})
            ::IniText::DateiSchreiben(quelle + QLatin1String(name), ::IniText::DateiLesen(ordner + QLatin1String(name)));
        // The shipped DOS description has the default settings and every column of the forms.
        ::IniText::DateiSchreiben(quelle + QStringLiteral("dos_imp.ini"), ::IniText::DateiLesen(ordner + QStringLiteral("import.ini")));
    }
    EXPECT_EQ(inhalt(ordner + QStringLiteral("export.ini")), inhalt(quelle + QStringLiteral("export.ini")))
        << "the forms changed: generate the descriptions anew (QK_INITEXT_NEU=1)";
    EXPECT_EQ(inhalt(ordner + QStringLiteral("import.ini")), inhalt(quelle + QStringLiteral("import.ini")));
    // Every section of the registry's order that the client's dictionary and forms give.
    const QList<::IniText::TSektion> sektionen = ::IniText::Sektionen(exp);
    QStringList namen;
    for (const ::IniText::TSektion& s : sektionen)
        namen << s.name + (s.zweite() ? QStringLiteral("#") : QString());
    EXPECT_TRUE(namen.join(u',').startsWith(QStringLiteral("common,Buchungsjahr,Waehrung,Sprache,Nation,"))) << namen.join(u',').toStdString();
    EXPECT_TRUE(namen.contains(QStringLiteral("Sachkonto#")));
    EXPECT_TRUE(namen.contains(QStringLiteral("Mahnart#")));
    EXPECT_TRUE(namen.contains(QStringLiteral("Firma#")));
    EXPECT_FALSE(namen.contains(QStringLiteral("Adresse")));
    EXPECT_FALSE(namen.contains(QStringLiteral("Sachkonto_Kennzahlen")));
    for (const ::IniText::TSektion& s : sektionen) {
        if (s.name == QLatin1String("Kunde")) {
            const QStringList f = ::IniText::FelderZerlegen(s.felder);
            // The address fields, then the customer's with "Kunde@", numbered from 1 without gaps.
            bool rolle = false;
            for (int i = 0; i < f.size(); ++i) {
                EXPECT_EQ(::IniText::EintragWert(f.at(i)), QString::number(i + 1)) << f.at(i).toStdString();
                const QString n = ::IniText::EintragName(f.at(i));
                EXPECT_FALSE(n == QLatin1String("Ist_Kunde") || n == QLatin1String("Ist_Lieferant") || n == QLatin1String("Ist_Interessent")
                             || n == QLatin1String("Geloescht"))
                    << n.toStdString();
                if (n.startsWith(QLatin1String("Kunde@")))
                    rolle = true;
                else
                    EXPECT_FALSE(rolle) << "an address field after the customer's: " << n.toStdString();
            }
            EXPECT_TRUE(rolle);
        }
        if (s.name == QLatin1String("Adresse_Bank")) {
            const QStringList f = ::IniText::FelderZerlegen(s.felder);
            ASSERT_GE(f.size(), 3);
            // The address's account; the bank by its four fields only where the form shows its code.
            bool blz = false;
            for (const QString& e : f)
                blz = blz || ::IniText::EintragName(e) == QLatin1String("Bank.Blz");
            EXPECT_EQ(::IniText::EintragName(blz ? f.at(f.size() - 2) : f.last()), QStringLiteral("Adresse_ID"));
            EXPECT_EQ(::IniText::EintragName(f.last()) == QLatin1String("Bank_ID"), blz);
            EXPECT_EQ(::IniText::EintragWert(blz ? f.at(f.size() - 2) : f.last()), QString::number(f.size() - (blz ? 1 : 0)));
        }
    }
}
