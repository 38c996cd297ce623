// The import/export configuration's editor as a service technician meets it: "Imp-/Exporter
// Config Tool" of the service menu opens it on the program's real start, the shipped
// configuration is loaded, a table gets a field typed in, the save goes into the installation's
// own folder (the shipped file untouched, the previous one kept as ".bak"), and the next run of
// the engine exports with the changed table.

#include "app/program/tests/ProgrammStart.h"

#include "app/exchange/config/FImpExporterConfig.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "datamodel/records/DMandantKlGeo.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QStringDecoder>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using namespace programmstart;

namespace {

QByteArray Inhalt(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of an engine file of one data name, each split into its values apart from the
// engine's own parser.
std::vector<QStringList> Zeilen(const QString& file, const QString& dataName)
{
    QStringDecoder dec("Windows-1252");
    std::vector<QStringList> r;
    for (const QString& z : QString(dec(Inhalt(file))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList teile = z.split(QString::fromUtf8("\u00AB\u00BB"));
        if (teile.value(1) == dataName)
            r.push_back(teile.mid(3));
    }
    return r;
}

// The languages exported as an ordinary run does: the configuration loaded from where every run
// reads it, all languages of the client written under "SPRACHE", the configuration released.
std::vector<QStringList> SprachenExportiert(const QString& file)
{
    LadeImpExpKonfiguration();
    const auto frei = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
    {
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        TSprache s;
        w->WriteMany(QStringLiteral("SPRACHE"), &s, true);
    }
    return Zeilen(file, QStringLiteral("SPRACHE"));
}

} // namespace

class ImpExpKonfig : public ErsterTag {
protected:
    // The editor the service menu's entry opens, worked by drive while it is shown.
    void EditorOeffnen(TfmMainFibu& main, const std::function<void(TfmImpExporterConfig&)>& drive)
    {
        QAction* eintrag = main.Aktion(QStringLiteral("ImpExporterConfigTool1"));
        ASSERT_NE(eintrag, nullptr);
        EXPECT_EQ(eintrag->text(), QStringLiteral("Imp-/Exporter Config Tool"));
        ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << "the service mode shows the entry";
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmImpExporterConfig"), [&](TFormBase* f) {
            auto* e = qobject_cast<TfmImpExporterConfig*>(f);
            ASSERT_NE(e, nullptr);
            gezeigt = true;
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Imp-/Exporter Configuration"));
            aktiv(e);
            drive(*e);
            e->close();
        });
        eintrag->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(glbImpExpKonfiguration, nullptr) << "the edited configuration goes with the editor";
    }
    // Selects a table in the list as the user does: the list focused, the first letters typed.
    static void TabelleWaehlen(TfmImpExporterConfig& e, const QString& name)
    {
        setzeFokus(e.lvTables);
        // A pause as a user's between two searches, so the list starts a new one.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(e.lvTables, name);
        QApplication::processEvents();
        ASSERT_NE(e.lvTables->currentItem(), nullptr);
        ASSERT_EQ(e.lvTables->currentItem()->text(0), name);
        ASSERT_NE(e.CurrTableConfig, nullptr);
        ASSERT_EQ(e.CurrTableConfig->DataName, name);
    }
};

TEST_F(ImpExpKonfig, TheConfigToolAddsAFieldWithKeysAndTheNextRunExportsIt)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString geliefert = QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg");
    const QByteArray geliefertVorher = Inhalt(geliefert);
    ASSERT_FALSE(geliefertVorher.isEmpty());
    const QString exportDatei = tmp.file(QStringLiteral("sprachen.txt"));
    QString eigene;

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  eigene = ImpExpProgrammordner() + QStringLiteral("ImpExp.cfg");
                  ASSERT_NE(eigene, geliefert);
                  ASSERT_FALSE(QFileInfo::exists(eigene)) << "a new installation has no configuration of its own";
                  // Before: the shipped configuration exports a language's code and name.
                  const std::vector<QStringList> vorher = SprachenExportiert(exportDatei);
                  ASSERT_FALSE(vorher.empty()) << "the standard data bring languages";
                  for (const QStringList& z : vorher)
                      EXPECT_EQ(z.size(), 2) << z.join(u'|').toStdString();

                  EditorOeffnen(main, [&](TfmImpExporterConfig& e) {
                      ui.services.ExpectFileDialog(geliefert); // load: the shipped one
                      ui.services.ExpectFileDialog(eigene);    // save: the installation's own file
                      ui.services.ExpectFileDialog(eigene);    // and once more after a second change
                      EXPECT_EQ(e.lvTables->topLevelItemCount(), 0) << "the editor starts empty";
                      QTest::mouseClick(e.SpeedButton2, Qt::LeftButton);
                      QApplication::processEvents();
                      ASSERT_GT(e.lvTables->topLevelItemCount(), 10);
                      ASSERT_NO_FATAL_FAILURE(TabelleWaehlen(e, QStringLiteral("SPRACHE")));
                      EXPECT_EQ(e.edTable->currentText(), QStringLiteral("Sprache"));
                      EXPECT_EQ(e.edDict->currentText(), QStringLiteral("Mandant"));
                      EXPECT_EQ(e.edBaseClass->currentText(), QStringLiteral("Base"));
                      ASSERT_EQ(e.DetailControlList.size(), 2u) << "Sprache and Bezeichnung";
                      // A new field: Insert in the panels' area puts a panel below the others, its name is typed.
                      setzeFokus(e.sbDetails);
                      taste(Qt::Key_Insert);
                      QApplication::processEvents();
                      ASSERT_EQ(e.DetailControlList.size(), 3u);
                      ASSERT_EQ(QApplication::focusWidget(), e.DetailControlList.back()->edFieldname);
                      tippe(QStringLiteral("Geloescht"));
                      ASSERT_EQ(e.CurrTableConfig->FieldConfig.size(), 3u);
                      EXPECT_EQ(e.CurrTableConfig->FieldConfig[2]->Name, QStringLiteral("Geloescht"));
                      EXPECT_EQ(e.CurrTableConfig->FieldConfig[2]->fTyp, ieftData);
                      // The summary names the index field with a star.
                      QTest::mouseClick(e.Button3, Qt::LeftButton);
                      const QString info = QGuiApplication::clipboard()->text();
                      EXPECT_TRUE(info.contains(QStringLiteral("\r\nSPRACHE\r\nSprache\r\nSprache*\r\nBezeichnung\r\nGeloescht\r\n")))
                          << info.left(300).toStdString();
                      QTest::mouseClick(e.SpeedButton1, Qt::LeftButton);
                      QApplication::processEvents();
                      ASSERT_TRUE(QFileInfo::exists(eigene));
                      EXPECT_FALSE(QFileInfo::exists(ImpExpProgrammordner() + QStringLiteral("ImpExp.bak"))) << "nothing to keep yet";
                      const QByteArray erstes = Inhalt(eigene);
                      // A second change: the field's panel removed again, and saved.
                      QTest::mouseClick(e.DetailControlList.back()->SpeedButton1, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_EQ(e.CurrTableConfig->FieldConfig.size(), 2u);
                      EXPECT_EQ(e.DetailControlList.size(), 2u);
                      QTest::mouseClick(e.SpeedButton1, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_EQ(Inhalt(ImpExpProgrammordner() + QStringLiteral("ImpExp.bak")), erstes) << "the previous file is kept";
                      // Put back, so the saved file holds the field.
                      setzeFokus(e.sbDetails);
                      taste(Qt::Key_Insert);
                      QApplication::processEvents();
                      tippe(QStringLiteral("Geloescht"));
                      ui.services.ExpectFileDialog(eigene);
                      QTest::mouseClick(e.SpeedButton1, Qt::LeftButton);
                      QApplication::processEvents();
                  });
                  EXPECT_EQ(Inhalt(geliefert), geliefertVorher) << "the shipped configuration stays as shipped";
              }),
              0);

    // The next start: every run reads the installation's configuration with the new field.
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  const std::vector<QStringList> nachher = SprachenExportiert(exportDatei);
                  ASSERT_FALSE(nachher.empty());
                  TSprache s;
                  s.GetPB()->SetStatusFilter({4, 9});
                  int anzahl = 0;
                  for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                      ++anzahl;
                  EXPECT_EQ(int(nachher.size()), anzahl);
                  for (const QStringList& z : nachher)
                      EXPECT_EQ(z.size(), 3) << z.join(u'|').toStdString();
              }),
              0);
    EXPECT_EQ(Inhalt(geliefert), geliefertVorher);
}

// A table made anew in the editor: Insert in the list, a name typed, the client's "Sprache"
// chosen, filled from its index and its properties, its languages exported and read back by the
// test buttons; closing the editor writes no file.
TEST_F(ImpExpKonfig, ANewTableIsFilledFromTheDictionaryAndTestedWithAFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString testDatei = tmp.file(QStringLiteral("test/testExport.txt"));
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  const QString eigene = ImpExpProgrammordner() + QStringLiteral("ImpExp.cfg");
                  int sprachen = 0;
                  {
                      TSprache s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                          ++sprachen;
                  }
                  ASSERT_GT(sprachen, 0);
                  EditorOeffnen(main, [&](TfmImpExporterConfig& e) {
                      setzeFokus(e.lvTables);
                      taste(Qt::Key_Insert);
                      ASSERT_NE(e.CurrTableConfig, nullptr);
                      EXPECT_EQ(e.lvTables->currentItem()->text(0), QStringLiteral("NeueTabelle"));
                      EXPECT_EQ(e.edBaseClass->currentText(), QStringLiteral("Base"));
                      // the new name, left with Tab, is listed and stays chosen
                      setzeFokus(e.edDataName);
                      tippe(QStringLiteral("AA_SPRACHEN"));
                      ASSERT_NE(e.lvTables->currentItem(), nullptr);
                      EXPECT_EQ(e.lvTables->currentItem()->text(0), QStringLiteral("AA_SPRACHEN"));
                      EXPECT_EQ(e.CurrTableConfig->DataName, QStringLiteral("AA_SPRACHEN"));
                      // database and table chosen by keys in their lists
                      setzeFokus(e.edDict);
                      QTest::keyClicks(e.edDict, QStringLiteral("Mandant"));
                      EXPECT_EQ(e.CurrTableConfig->DictionaryName, QStringLiteral("Mandant"));
                      setzeFokus(e.edTable);
                      QTest::keyClicks(e.edTable, QStringLiteral("Sprache"));
                      EXPECT_EQ(e.CurrTableConfig->TableName, QStringLiteral("Sprache"));
                      ASSERT_TRUE(e.edIndex->isEnabled());
                      ASSERT_GT(e.edIndex->count(), 1);
                      // the index "Sprache": its segment becomes an index field
                      const int idx = e.edIndex->findText(QStringLiteral("Sprache"));
                      ASSERT_GE(idx, 0);
                      e.edIndex->setCurrentIndex(idx);
                      QTest::mouseClick(e.nbAddIdx, Qt::LeftButton);
                      ASSERT_EQ(e.CurrTableConfig->FieldConfig.size(), 1u);
                      EXPECT_EQ(e.CurrTableConfig->FieldConfig[0]->Name, QStringLiteral("Sprache"));
                      EXPECT_TRUE(e.CurrTableConfig->FieldConfig[0]->IndexField);
                      QTest::mouseClick(e.nbAddAll, Qt::LeftButton);
                      const size_t nachAddAll = e.CurrTableConfig->FieldConfig.size();
                      EXPECT_GT(nachAddAll, 1u);
                      for (const auto& f : e.CurrTableConfig->FieldConfig) {
                          EXPECT_NE(f->Name, QStringLiteral("ID"));
                          EXPECT_FALSE(f->Name.endsWith(QStringLiteral("_ID")) && f->fTyp == ieftData) << f->Name.toStdString();
                          EXPECT_FALSE(f->Name.startsWith(u'_')) << f->Name.toStdString();
                      }
                      EXPECT_NE(e.CurrTableConfig->GetFieldInfoByName(QStringLiteral("Bezeichnung")), nullptr);
                      EXPECT_EQ(e.DetailControlList.size(), nachAddAll) << "one panel per field";
                      QTest::mouseClick(e.nbAddAll, Qt::LeftButton);
                      EXPECT_EQ(e.CurrTableConfig->FieldConfig.size(), nachAddAll) << "a second AddAll adds nothing";
                      // the test export writes every language, the test import counts them
                      e.edFileName->setText(testDatei);
                      QTest::mouseClick(e.nbExpTest, Qt::LeftButton);
                      int zeilen = 0;
                      QStringDecoder dec("Windows-1252");
                      for (const QString& z : QString(dec(Inhalt(testDatei))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                          zeilen += z.startsWith(QStringLiteral("1\u00AB\u00BBAA_SPRACHEN")) ? 1 : 0;
                      EXPECT_EQ(zeilen, sprachen);
                      // read back: each language found by its index, none added
                      QTest::mouseClick(e.Button1, Qt::LeftButton);
                      EXPECT_EQ(e.lbCount->text(), QString::number(sprachen));
                      EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("test/testExport.ERR")))) << "no line was refused";
                  });
                  EXPECT_FALSE(QFileInfo::exists(eigene)) << "closing the editor writes nothing";
              }),
              0);
}

// Saving replaces the file whole or not at all: a folder that cannot be written gets nothing and
// the message names the file; a written file reads back as the configuration it came from.
TEST(ImpExpKonfigSpeichern, AReadOnlyFolderKeepsItsFileAndAWrittenOneReadsBack)
{
    qktest::TempFolder tmp;
    const QString ordner = tmp.file(QStringLiteral("prog"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/ImpExp.cfg");
    TImpExporterConfig c;
    auto* t = new TImpExporterTableConfig;
    t->DataName = QStringLiteral("EINS");
    t->TableName = QStringLiteral("Sprache");
    c.AddTableConfig(t);
    ImpExpKonfigEditor::Speichern(c, datei);
    const QByteArray erstes = Inhalt(datei);
    std::unique_ptr<TImpExporterConfig> back = LoadImpExpObject<TImpExporterConfig>(datei);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->TableConfig.size(), 1u);
    EXPECT_EQ(back->TableConfig[0]->DataName, QStringLiteral("EINS"));

    t->DataName = QStringLiteral("ZWEI");
    const auto unveraendert = [&](const char* wie) {
        SCOPED_TRACE(wie);
        try {
            ImpExpKonfigEditor::Speichern(c, datei);
            ADD_FAILURE() << "the file was replaced";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("ImpExp."))) << e.Message().toStdString();
        }
        EXPECT_EQ(Inhalt(datei), erstes);
    };
    // The previous file cannot be kept (its backup's place is taken by a folder): nothing is written.
    QDir().mkpath(ordner + QStringLiteral("/ImpExp.bak/belegt"));
    unveraendert("backup blocked");
    QDir(ordner + QStringLiteral("/ImpExp.bak")).removeRecursively();
    // A folder the user may not write into (not to be checked with rights that write anywhere).
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
    const auto zurueck = qScopeGuard([&] { QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    if (!QFileInfo(ordner).isWritable()) {
        unveraendert("read-only folder");
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/ImpExp.bak")));
    }
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Written again: the new file in place, the first one as its backup.
    ImpExpKonfigEditor::Speichern(c, datei);
    EXPECT_EQ(Inhalt(ordner + QStringLiteral("/ImpExp.bak")), erstes);
    back = LoadImpExpObject<TImpExporterConfig>(datei);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TableConfig[0]->DataName, QStringLiteral("ZWEI"));
}

namespace {

// The shipped configuration read apart from the engine: per table its data name, table and fields
// (name, kind, index flag, table property, sub-importer's reverse property), in file order.
struct TFeldZeile {
    QString name, typ, tableProp, reverseProp, importer;
    bool index = false;
};
struct TTabelleZeile {
    QString dataName, table;
    std::vector<TFeldZeile> felder;
};
std::vector<TTabelleZeile> KonfigurationGelesen(const QString& file)
{
    std::vector<TTabelleZeile> r;
    QStringDecoder dec("Windows-1252");
    // Lines end in LF or CR LF.
    for (QString z : QString(dec(Inhalt(file))).split(u'\n', Qt::SkipEmptyParts)) {
        if (z.endsWith(u'\r'))
            z.chop(1);
        const QStringList t = z.split(QString::fromUtf8("\u00AB\u00BB"));
        if (t.value(1) == QLatin1String("ImpExporterTableConfig"))
            r.push_back({t.value(3), t.value(5), {}});
        else if (t.value(1) == QLatin1String("ImpExporterFieldConfig") && !r.empty())
            r.back().felder.push_back({t.value(3), t.value(4), t.value(6), t.value(12), t.value(11), t.value(5) == QLatin1String("J")});
    }
    return r;
}

QStringList PanelNamen(const TfmImpExporterConfig& e)
{
    QStringList r;
    for (const TfmImpExporterConfigDetail* d : e.DetailControlList)
        r << d->edFieldname->currentText();
    return r;
}

} // namespace

// The shipped configuration in the editor: the summary on the clipboard names every table with
// its fields, "<- " for table fields and "-> " for sub-tables, "*" for index fields, all as the
// file says; a static override is added through its dialog; removing the second panel removes
// exactly that field; a new table filled by "AddAll" refers to the code tables through their
// configurations; saved and loaded again the editor shows the same tables, panels and override.
TEST_F(ImpExpKonfig, TheShippedConfigurationsSummaryOverridesAndRelationsSurviveASaveAndALoad)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString geliefert = QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg");
    const std::vector<TTabelleZeile> datei = KonfigurationGelesen(geliefert);
    ASSERT_GT(datei.size(), 10u);
    // The summary as the file gives it.
    const QString crlf = QStringLiteral("\r\n");
    QString zusammenfassung;
    for (const TTabelleZeile& t : datei) {
        zusammenfassung += crlf + t.dataName + crlf + t.table + crlf;
        for (const TFeldZeile& f : t.felder)
            zusammenfassung += (f.typ == QLatin1String("Tabelle")      ? QStringLiteral("<- ") + f.tableProp
                                : f.typ == QLatin1String("SubTabelle") ? QStringLiteral("-> ") + f.reverseProp
                                                                       : f.name)
                + (f.index ? QStringLiteral("*") : QString()) + crlf;
    }
    ASSERT_TRUE(zusammenfassung.contains(QStringLiteral("<- "))) << "the shipped file has table fields";
    ASSERT_TRUE(zusammenfassung.contains(QStringLiteral("-> "))) << "and sub-tables";
    const auto tabelle = [&](const QString& name) {
        return *std::find_if(datei.begin(), datei.end(), [&](const TTabelleZeile& t) { return t.dataName == name; });
    };
    // The first data name of a table, as "AddAll" should pick it.
    const auto ersterName = [&](const QString& table) {
        QStringList namen;
        for (const TTabelleZeile& t : datei)
            if (t.table.compare(table, Qt::CaseInsensitive) == 0)
                namen << t.dataName;
        namen.sort();
        return namen.value(0);
    };
    const TTabelleZeile nation = tabelle(QStringLiteral("NATION"));
    QStringList nationFelder;
    for (const TFeldZeile& f : nation.felder)
        nationFelder << f.name;
    ASSERT_GE(nationFelder.size(), 3);
    ASSERT_TRUE(nationFelder.contains(QStringLiteral("Sprache")));
    const QString kopie = tmp.file(QStringLiteral("kopie/ImpExp.cfg"));
    QDir().mkpath(QFileInfo(kopie).absolutePath());

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  QStringList listeVorher;
                  EditorOeffnen(main, [&](TfmImpExporterConfig& e) {
                      ui.services.ExpectFileDialog(geliefert);
                      QTest::mouseClick(e.SpeedButton2, Qt::LeftButton);
                      QApplication::processEvents();
                      QTest::mouseClick(e.Button3, Qt::LeftButton);
                      EXPECT_EQ(QGuiApplication::clipboard()->text(), zusammenfassung);

                      ASSERT_NO_FATAL_FAILURE(TabelleWaehlen(e, QStringLiteral("NATION")));
                      EXPECT_EQ(PanelNamen(e), nationFelder);
                      // The language field refers to SPRACHE: its key field can be given a fixed value.
                      const auto sprachPanel = [&e]() -> TfmImpExporterConfigDetail* {
                          for (TfmImpExporterConfigDetail* d : e.DetailControlList)
                              if (d->edFieldname->currentText() == QLatin1String("Sprache"))
                                  return d;
                          return nullptr;
                      };
                      TfmImpExporterConfigDetail* sp = sprachPanel();
                      ASSERT_NE(sp, nullptr);
                      EXPECT_EQ(sp->edTyp->currentText(), QStringLiteral("Tabelle"));
                      EXPECT_EQ(sp->nbAlle->currentWidget()->objectName(), QStringLiteral("Tabelle"));
                      EXPECT_EQ(sp->edImpexporter->currentText(), QStringLiteral("SPRACHE"));
                      // The property lists: plain properties as field names, the records a nation
                      // refers to as table properties, the records referring to it as sub-tables.
                      const auto eintraege = [](QComboBox* c) {
                          QStringList r;
                          for (int i = 0; i < c->count(); ++i)
                              r << c->itemText(i);
                          return r;
                      };
                      const QStringList feldnamen = eintraege(sp->edFieldname);
                      const QStringList tabellen = eintraege(sp->edTablePropName);
                      const QStringList unter = eintraege(sp->edRevPropname);
                      EXPECT_TRUE(feldnamen.contains(QStringLiteral("Code")) && !feldnamen.contains(QStringLiteral("Waehrung"))) << feldnamen.join(u',').toStdString();
                      EXPECT_TRUE(tabellen.contains(QStringLiteral("Sprache")) && tabellen.contains(QStringLiteral("Waehrung")) && !tabellen.contains(QStringLiteral("Adressen")))
                          << tabellen.join(u',').toStdString();
                      EXPECT_TRUE(unter.contains(QStringLiteral("Adressen")) && !unter.contains(QStringLiteral("Sprache"))) << unter.join(u',').toStdString();
                      ASSERT_EQ(sp->lvOverrideable->topLevelItemCount(), 1);
                      EXPECT_EQ(sp->lvOverrideable->topLevelItem(0)->text(0), QStringLiteral("Sprache"));
                      EXPECT_EQ(sp->lvOverrideable->topLevelItem(0)->text(1), QStringLiteral(" "));
                      EXPECT_EQ(sp->lvOverrideable->topLevelItem(0)->text(2), QString());
                      bool dialog = false;
                      ui.services.ExpectModal(QStringLiteral("fmImpExpStaticDataEdit"), [&](TFormBase* f) {
                          auto* d = qobject_cast<TfmImpExpStaticDataEdit*>(f);
                          ASSERT_NE(d, nullptr);
                          dialog = true;
                          ASSERT_EQ(d->cbOverrideable->count(), 1);
                          EXPECT_EQ(d->cbOverrideable->itemText(0), QStringLiteral("Sprache"));
                          EXPECT_GT(d->edStaticData->count(), 0) << "the enumeration identifiers to choose from";
                          setzeFokus(d->edStaticData);
                          QTest::keyClicks(d->edStaticData, QStringLiteral("DE"));
                          QTest::mouseClick(d->nbOK, Qt::LeftButton);
                      });
                      QAction* aendern = sp->lvOverrideable->findChild<QAction*>(QStringLiteral("ndern1"));
                      ASSERT_NE(aendern, nullptr);
                      EXPECT_EQ(aendern->text(), QStringLiteral("Ändern"));
                      setzeFokus(sp->lvOverrideable);
                      aendern->trigger();
                      QApplication::processEvents();
                      EXPECT_TRUE(dialog);
                      EXPECT_EQ(sp->lvOverrideable->topLevelItem(0)->text(2), QStringLiteral("DE"));
                      const TImpExporterFieldConfig* spf = e.CurrTableConfig->GetFieldInfoByName(QStringLiteral("Sprache"));
                      ASSERT_NE(spf, nullptr);
                      ASSERT_EQ(spf->StaticDataOverride.size(), 1u);
                      EXPECT_EQ(spf->StaticDataOverride[0]->Name, QStringLiteral("Sprache"));
                      EXPECT_EQ(spf->StaticDataOverride[0]->Data, QStringLiteral("DE"));

                      // The second panel removed: exactly its field goes, the others stay in order.
                      const QString zweites = nationFelder[1];
                      QTest::mouseClick(e.DetailControlList[1]->SpeedButton1, Qt::LeftButton);
                      QApplication::processEvents();
                      nationFelder.removeAt(1);
                      EXPECT_EQ(PanelNamen(e), nationFelder);
                      QStringList konfig;
                      for (const auto& f : e.CurrTableConfig->FieldConfig)
                          konfig << f->Name;
                      EXPECT_EQ(konfig, nationFelder) << zweites.toStdString() << " removed";

                      // A new table of the nations, filled from its properties.
                      setzeFokus(e.lvTables);
                      taste(Qt::Key_Insert);
                      setzeFokus(e.edDataName);
                      tippe(QStringLiteral("AA_NATIONEN"));
                      setzeFokus(e.edDict);
                      QTest::keyClicks(e.edDict, QStringLiteral("Mandant"));
                      setzeFokus(e.edTable);
                      QTest::keyClicks(e.edTable, QStringLiteral("Nation"));
                      ASSERT_EQ(e.CurrTableConfig->TableName, QStringLiteral("Nation"));
                      QTest::mouseClick(e.nbAddAll, Qt::LeftButton);
                      const auto& felder = e.CurrTableConfig->FieldConfig;
                      ASSERT_FALSE(felder.empty());
                      bool tabellenfeld = false;
                      for (const auto& f : felder) {
                          EXPECT_FALSE(f->Name == QLatin1String("ID") || f->Name.endsWith(QLatin1String("_ID")) || f->Name.endsWith(QLatin1String("_Nr"))
                                       || f->Name.startsWith(u'_'))
                              << f->Name.toStdString();
                          if (f->fTyp == ieftTable)
                              tabellenfeld = true;
                          else
                              EXPECT_FALSE(tabellenfeld) << "a data field after the relations: " << f->Name.toStdString();
                      }
                      for (const char* rel : {"Sprache", "Waehrung"}) {
                          SCOPED_TRACE(rel);
                          const TImpExporterFieldConfig* f = e.CurrTableConfig->GetFieldInfoByName(QString::fromLatin1(rel));
                          ASSERT_NE(f, nullptr);
                          EXPECT_EQ(f->fTyp, ieftTable);
                          EXPECT_EQ(f->TablePropName, QString::fromLatin1(rel));
                          EXPECT_TRUE(f->SimpleImpExpField);
                          EXPECT_FALSE(f->IndexField);
                          EXPECT_EQ(f->ImpExporterName, ersterName(QString::fromLatin1(rel)));
                      }
                      // The nation's rule refers to an enumeration value (the schema's domain
                      // LANDESREGEL of enumeration TLandesregel): found within that enumeration.
                      {
                          const TImpExporterFieldConfig* f = e.CurrTableConfig->GetFieldInfoByName(QStringLiteral("Interne_Zuordnung"));
                          ASSERT_NE(f, nullptr);
                          EXPECT_EQ(f->fTyp, ieftTable);
                          ASSERT_EQ(f->StaticDataOverride.size(), 1u);
                          EXPECT_EQ(f->StaticDataOverride[0]->Name, QStringLiteral("base"));
                          EXPECT_EQ(f->StaticDataOverride[0]->Data, QStringLiteral("EIDTLandesregel"));
                      }
                      const size_t neueFelder = felder.size();
                      EXPECT_EQ(e.DetailControlList.size(), neueFelder);

                      for (int i = 0; i < e.lvTables->topLevelItemCount(); ++i)
                          listeVorher << e.lvTables->topLevelItem(i)->text(0);
                      EXPECT_EQ(listeVorher.size(), int(datei.size()) + 1);
                      ui.services.ExpectFileDialog(kopie);
                      QTest::mouseClick(e.SpeedButton1, Qt::LeftButton);
                      QApplication::processEvents();
                      ASSERT_TRUE(QFileInfo::exists(kopie));

                      // Loaded again: the same tables, panels and override.
                      ui.services.ExpectFileDialog(kopie);
                      QTest::mouseClick(e.SpeedButton2, Qt::LeftButton);
                      QApplication::processEvents();
                      QStringList listeNachher;
                      for (int i = 0; i < e.lvTables->topLevelItemCount(); ++i)
                          listeNachher << e.lvTables->topLevelItem(i)->text(0);
                      EXPECT_EQ(listeNachher, listeVorher);
                      ASSERT_NO_FATAL_FAILURE(TabelleWaehlen(e, QStringLiteral("NATION")));
                      EXPECT_EQ(PanelNamen(e), nationFelder);
                      TfmImpExporterConfigDetail* sp2 = sprachPanel();
                      ASSERT_NE(sp2, nullptr);
                      ASSERT_EQ(sp2->lvOverrideable->topLevelItemCount(), 1);
                      EXPECT_EQ(sp2->lvOverrideable->topLevelItem(0)->text(2), QStringLiteral("DE"));
                      ASSERT_NO_FATAL_FAILURE(TabelleWaehlen(e, QStringLiteral("AA_NATIONEN")));
                      EXPECT_EQ(e.DetailControlList.size(), neueFelder);
                      EXPECT_EQ(e.edTable->currentText(), QStringLiteral("Nation"));
                  });
              }),
              0);
}
