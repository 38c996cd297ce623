// The import-error reactions as the administrator sets them: "Stammdaten > Systemeinstellungen >
// Import und Buchungs-Optionen" edits a copy, OK writes "CFG/ImportError.xml" (the previous file
// kept as ".bak") and hands the reactions to the imports, Abbrechen leaves them as they were; the
// next client opened reads the file. The file keeps any configuration name, also one that is no
// XML name, and a file without an item's title keeps the title.

#include "app/program/tests/ErsterMonat.h"

#include "app/authority/DSGVO.h"
#include "app/authority/ImportErrorCfg.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

using namespace erstermonat;

namespace importerrorcfg {

// Tests the import-error reactions first as plain data, written to XML and read back without a
// running program, and then through the dialog of the started program. The dialog test compares
// three places after OK and Abbrechen: the process-wide manager, the configuration file and its
// backup. Manager and file outlive a single start, so that test resets both before it ends. The
// last test counts the personal data items against the records of their tables. A file that can't
// be opened reads as empty here, so a search in its content fails as an ordinary check.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ImportErrorMgrToXML, AnyConfigurationNameRoundTripsAndAnItemWithoutTextsHasNoResultElements)
{
    TImportErrorMgr quelle;
    // Emptied so that the count of 2 after the round trip covers exactly the two configurations
    // made below. GetItemByName creates a configuration when the name is not there yet.
    quelle.Configs.Clear();
    TImportErrorConfigList* basis = quelle.Configs.GetItemByName(QStringLiteral("Basis <&> 1"));
    basis->Bezeichnung = QStringLiteral("Grundeinstellung");
    TImportErrorConfigList* cfg = quelle.Configs.GetItemByName(QStringLiteral("Meine Konfiguration"));
    // The link to the base is a pointer within one manager. The file has to carry it as a name,
    // and loading must turn it back into a pointer to the target's own object, which the checks on
    // c->BaseConfig follow.
    cfg->BaseConfig = basis;
    cfg->Bezeichnung = QStringLiteral("Für den Lohn");
    TImportErrorConfigItem* i = cfg->GetItemByID(3);
    i->Result = iemrRepairAndWarning;
    // Own texts are indexed by reaction, so an item can hold a text for a reaction other than its
    // chosen one, as here.
    i->MsgText[iemrWarning] = QStringLiteral("Achtung: %s");
    i->Bezeichnung = QStringLiteral("Titel 3");
    i->Beschreibung = QStringLiteral("<b>fett</b>");
    cfg->GetItemByID(4)->Result = iemrIgnore;

    TImportErrorMgrToXML x;
    x.SetMgr(&quelle);
    const QByteArray xml = x.SaveToBytes();
    // In an attribute value XML requires < and & to be escaped but allows a bare >, hence the
    // mixed spelling expected here.
    EXPECT_TRUE(xml.contains("Name=\"Basis &lt;&amp;> 1\"")) << xml.toStdString();
    // item 4 has no own text: no result element, only its chosen result
    const qsizetype vier = xml.indexOf("<ID>4</ID>");
    ASSERT_GE(vier, 0);
    // Searches from item 4 to the end of the file, so it holds only because nothing with an own
    // text follows. The chosen reaction does not match: in "<Result>iemrIgnore" the bracket does
    // not stand directly before "iemr".
    EXPECT_EQ(xml.mid(vier).indexOf("<iemr"), -1) << xml.toStdString();

    TImportErrorMgr ziel;
    ziel.Configs.Clear();
    x.SetMgr(&ziel);
    x.LoadFromBytes(xml, QStringLiteral("test"));
    EXPECT_TRUE(x.Hinweise().isEmpty());
    ASSERT_EQ(ziel.Configs.Count(), 2);
    TImportErrorConfigList* c = ziel.Configs.GetItemByName(QStringLiteral("Meine Konfiguration"));
    ASSERT_NE(c->BaseConfig, nullptr);
    EXPECT_EQ(c->BaseConfig->Name, QStringLiteral("Basis <&> 1"));
    EXPECT_EQ(c->BaseConfig->Bezeichnung, QStringLiteral("Grundeinstellung"));
    EXPECT_EQ(c->Bezeichnung, QStringLiteral("Für den Lohn"));
    EXPECT_EQ(c->GetItemByID(3)->Result, iemrRepairAndWarning);
    EXPECT_EQ(c->GetItemByID(3)->MsgText[iemrWarning], QStringLiteral("Achtung: %s"));
    EXPECT_EQ(c->GetItemByID(3)->Beschreibung, QStringLiteral("<b>fett</b>"));
    EXPECT_EQ(c->GetItemByID(4)->Result, iemrIgnore);

    // an item without a title in the file keeps its title; an unknown result is named, not applied;
    // a file that names the element after the configuration is read as well
    x.LoadFromBytes("<?xml version=\"1.0\"?><ImportErrorCFG><BUCHEN><Item><ID>3</ID><Result>iemrNix</Result></Item></BUCHEN>"
                    "<Config Name=\"Meine Konfiguration\"><Item><ID>3</ID><Result>iemrError</Result></Item></Config></ImportErrorCFG>",
                    QStringLiteral("alt.xml"));
    // The second load changes the configuration already in ziel, so the pointer c stays usable and
    // the title from the first load is still there.
    EXPECT_EQ(c->GetItemByID(3)->Bezeichnung, QStringLiteral("Titel 3"));
    EXPECT_EQ(c->GetItemByID(3)->Result, iemrError);
    EXPECT_TRUE(c->GetItemByID(3)->MsgText[iemrWarning].isEmpty()) << "a result element absent clears the own text";
    // The one note comes from the unknown "iemrNix" under BUCHEN. That item holds iemrError all
    // the same, as the check below shows, because the unknown name was not applied.
    ASSERT_EQ(x.Hinweise().size(), 1);
    EXPECT_TRUE(x.Hinweise().first().contains(QStringLiteral("iemrNix")));
    EXPECT_EQ(ziel.Configs.GetItemByName(QStringLiteral("BUCHEN"))->GetItemByID(3)->Result, iemrError);
    EXPECT_THROW(x.LoadFromBytes("<ImportErrorCFG><Config", QStringLiteral("kaputt.xml")), Exception);
}

// Adds one step to ErsterTag: opening the dialog from the menu, letting a callback work on it and
// closing it in one of two ways.
class ImportErrorKonfiguration : public ErsterTag {
protected:
    // The dialog from the main menu; bearbeiten works on it, ok ends it with OK, else Abbrechen.
    void oeffnen(TfmMainFibu& main, const std::function<void(TfmImportErrorCfg*)>& bearbeiten, bool ok)
    {
        // Announced before the menu entry is chosen, because that entry opens the window. The
        // callback uses the caller's variables by reference; the check of Pending() below confirms
        // that it ran before this function returned.
        ui.services.ExpectModal(QStringLiteral("fmImportErrorCfg"), [&](TFormBase* f) {
            auto* d = static_cast<TfmImportErrorCfg*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("ImportError Konfiguration"));
            bearbeiten(d);
            setzeFokus(d->edItemBezeichnung);
            taste(ok ? Qt::Key_F12 : Qt::Key_Escape);
        });
        eintragWaehlen(main, QStringLiteral("Stamm&daten|&Systemeinstellungen"), QStringLiteral("miStammdatenSystemeinstellungenImportErrorCfg"));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

TEST_F(ImportErrorKonfiguration, OkWritesTheFileAndHandsTheReactionsOverCancelKeepsThemAndTheNextStartReadsThem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    // Kept outside the callbacks because the second start checks the file against what the first
    // one chose.
    QString datei;
    int32_t id = 0;
    TImportErrorMgrResult vorher = iemrError;
    // the reaction chosen, whose own text is set
    TImportErrorMgrResult neuText = iemrError;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  datei = TImportErrorMgrToXML::Standarddatei();
                  // A file left from elsewhere would spoil the check that Abbrechen writes
                  // nothing.
                  QFile::remove(datei);
                  const QString cfg = glbImportErrorMgr().Configs.Item(0)->Name;
                  // the first message that allows another reaction than its current one
                  TImportErrorMgrResult neu = iemrDefault;
                  // Both loops stop once neu is set, with iemrDefault meaning that nothing was
                  // found yet. The outer loop still counts up after the hit, so the line behind it
                  // takes one off: a hit at 3 leaves the loop with 4 and becomes 3 again. If no
                  // message fits, the assertion ends the callback.
                  for (id = 1; id <= ImportErrorMgrMsgCount && neu == iemrDefault; ++id) {
                      TImportErrorConfigItem* item = glbImportErrorMgr().Configs.Item(0)->GetItemByID(id);
                      for (int r = 0; r < int(iemrDefault) && neu == iemrDefault; ++r)
                          if (r != item->Result && item->AllowedResults().Contains(TImportErrorMgrResult(r))) {
                              neu = TImportErrorMgrResult(r);
                              vorher = item->Result;
                          }
                  }
                  --id;
                  ASSERT_NE(neu, iemrDefault);
                  neuText = neu;
                  // The dialog opens on code 1, so id - 1 presses of Up reach the item: two for id
                  // 3. The focus must already be in edFehlercode.
                  const auto zumItem = [&] {
                      for (int i = 1; i < id; ++i)
                          taste(Qt::Key_Up);
                  };

                  // Abbrechen after changing two items: nothing reaches the imports or the disk
                  oeffnen(main, [&](TfmImportErrorCfg* d) {
                      EXPECT_EQ(d->cbKonfiguration->currentText(), cfg);
                      EXPECT_EQ(d->edFehlercode->value(), 1);
                      EXPECT_EQ(d->edFehlercode->maximum(), 24);
                      setzeFokus(d->edFehlercode);
                      zumItem();
                      EXPECT_EQ(d->edFehlercode->value(), id);
                      d->rbResult[neu]->click();
                      setzeFokus(d->edFehlercode);
                      // Moves to a neighbouring item, so the changed one has been left before
                      // Abbrechen. At the last code Up could go no further, so Down is used there.
                      taste(id < ImportErrorMgrMsgCount ? Qt::Key_Up : Qt::Key_Down);
                  }, false);
                  EXPECT_EQ(glbImportErrorMgr().Configs.Item(0)->GetItemByID(id)->Result, vorher);
                  EXPECT_FALSE(QFile::exists(datei));

                  // OK: the new reaction with an own warning text
                  for (int lauf = 0; lauf < 2; ++lauf) {
                      // Runs twice with different texts. The first OK writes a file with no
                      // predecessor, the second turns that file into the ".bak", and the texts 0
                      // and 1 tell them apart afterwards.
                      oeffnen(main, [&](TfmImportErrorCfg* d) {
                          setzeFokus(d->edFehlercode);
                          zumItem();
                          d->rbResult[neu]->click();
                          // A click toggles. In the second round the box is already set by the
                          // text saved in the first, and another click would clear it.
                          if (!d->cbEigenerText[neu]->isChecked())
                              d->cbEigenerText[neu]->click();
                          EXPECT_TRUE(d->edMsgText[neu]->isEnabled());
                          setzeFokus(d->edMsgText[neu]);
                          tippe(QStringLiteral("Eigener Text %1").arg(lauf));
                      }, true);
                      EXPECT_EQ(glbImportErrorMgr().Configs.Item(0)->GetItemByID(id)->Result, neu);
                      // Compares the whole text, so the second round must have replaced the first
                      // text and not added to it.
                      EXPECT_EQ(glbImportErrorMgr().Configs.Item(0)->GetItemByID(id)->MsgText[neuText], QStringLiteral("Eigener Text %1").arg(lauf));
                      ASSERT_TRUE(QFile::exists(datei));
                  }
                  // saving twice leaves the first file as the one ".bak"
                  EXPECT_TRUE(lesen(datei).contains("Eigener Text 1"));
                  EXPECT_TRUE(lesen(datei + QStringLiteral(".bak")).contains("Eigener Text 0"));
                  EXPECT_FALSE(QFile::exists(datei + QStringLiteral(".neu")));

                  // the process's reactions go back to the built-in ones; the next start reads the file
                  glbImportErrorMgr().Configs.Clear();
                  // Both starts share one process and therefore this manager. Without the reset
                  // the next start would find the reactions in memory and prove nothing about the
                  // file. InitDefaults is needed as well, because Clear alone leaves no Item(0).
                  glbImportErrorMgr().InitDefaults();
                  EXPECT_EQ(glbImportErrorMgr().Configs.Item(0)->GetItemByID(id)->Result, vorher);
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(glbImportErrorMgr().Configs.Item(0)->GetItemByID(id)->MsgText[neuText], QStringLiteral("Eigener Text 1"));
                  EXPECT_NE(glbImportErrorMgr().Configs.Item(0)->GetItemByID(id)->Result, vorher);
                  // File, backup and reactions are reset so that later tests in the same process
                  // meet the built-in state.
                  QFile::remove(datei);
                  QFile::remove(datei + QStringLiteral(".bak"));
                  glbImportErrorMgr().Configs.Clear();
                  glbImportErrorMgr().InitDefaults();
              }),
              0);
}

// ---------------------------------------------------------------- personal data items

TEST_F(ImportErrorKonfiguration, ThePersonalDataItemsAreEveryRecordOfTheSixTablesWithTheirAddresses)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // Counts the records of whichever table it is given by walking through them,
                  // independently of TDSGVOMgr, whose result is compared with it.
                  const auto zaehlen = [](auto r) {
                      int n = 0;
                      r.GetPB()->SetStatusFilter({4, 9});
                      for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
                          ++n;
                      return n;
                  };
                  // Puts one donor into the client before counting and reading, so this type has a
                  // known record with name and address. The later count of exactly 1 also shows
                  // that there was none before.
                  RunInTransaction([] {
                      TSpender s;
                      s.Init();
                      s.SVorname(QStringLiteral("Eva"));
                      s.SE_Mail(QStringLiteral("eva@example.org"));
                      s.GetPB()->Insert();
                  });
                  // The order must be that of the item types, because gezaehlt is indexed by type
                  // and both arrays are compared by position.
                  const int anzahl[] = {zaehlen(TAdresse()), zaehlen(TAnsprechpartner()), zaehlen(TVertreter()),
                                        zaehlen(TBank()),    zaehlen(TFinanzamt()),       zaehlen(TSpender())};
                  TDSGVOMgr mgr;
                  mgr.ReadAllFromDatabase();
                  int gezaehlt[DSGVOItemTypeCount] = {};
                  int letzterTyp = 0;
                  bool bankGeprueft = false;
                  for (const auto& i : mgr.GetItems()) {
                      ++gezaehlt[i->ItemType()];
                      // Types may repeat but not go back: 0, 0, 1, 3 passes, while a 1 after a 3
                      // fails.
                      EXPECT_GE(int(i->ItemType()), letzterTyp) << "the tables in the order of the types";
                      letzterTyp = i->ItemType();
                      EXPECT_EQ(i->GetNachname(), QString());
                      if (i->ItemType() == dtBank && !bankGeprueft) {
                          bankGeprueft = true;
                          // The getter matching the type returns the item's own record, and a
                          // getter for another type returns null. One bank is enough to show this.
                          EXPECT_EQ(i->GetBank(), i->BaseRecord());
                          EXPECT_EQ(i->GetVertreter(), nullptr);
                          EXPECT_EQ(i->GetVorname(), QString());
                      }
                      // The type is tested first because the typed getter can be null for other
                      // items. The record's field is trimmed before comparing, while GetVorname
                      // below has to deliver the name without padding.
                      if (i->ItemType() == dtSpender && i->GetSpender()->LVorname().trimmed() == QLatin1String("Eva")) {
                          EXPECT_EQ(i->GetEMail(), QStringLiteral("eva@example.org"));
                          EXPECT_EQ(i->GetVorname(), QStringLiteral("Eva"));
                      }
                  }
                  for (int t = 0; t < DSGVOItemTypeCount; ++t)
                      EXPECT_EQ(gezaehlt[t], anzahl[t]) << t;
                  EXPECT_EQ(gezaehlt[dtSpender], 1);
                  // the main menu's entry collects them under the wait indication
                  main.Aktion(QStringLiteral("miStammdatenDSGVO"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
              }),
              0);
}

} // namespace importerrorcfg
