// All report structures, format sets and evaluations of one client, backed up through the main
// menu, restored into another client: both clients are opened and closed as the program opens
// them, and the structures, format sets, column definitions and evaluations of the second equal
// those of the first, with their codes, the links to their templates, the structure lines' links
// to their format sets and the columns' own format sets.

#include "app/extendedreports/tests/GliederungStand.h"
#include "app/structures/tests/StandardBasis.h"

#include "app/evaluation/EAGldAuswDefinition.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/program/Programm.h"
#include "app/shell/FMainShared.h"

#include "base/forms/UiServices.h"
#include "base/schema/DBInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/DataModelDatabases.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <map>
#include <memory>
#include <tuple>

namespace {

void option(TEAGldAuswDefinition::TSpalte& s, int level, TEAFormatOptionType typ, const char* wert)
{
    if (!s.Format) {
        s.Format = std::make_unique<TEAFormatierungEx>();
        s.Format->New(eafSpalte);
    }
    TEAFormatOptionEx* o = s.Format->FormatOption().Add();
    o->New();
    o->Rec()->fFuerLevel = level;
    o->Rec()->fOption = typ;
    o->Rec()->SWert(QString::fromLatin1(wert));
}

TEAGldAuswDefinition::TSpalte& spalte(TEAGldAuswDefinition& d, const char* name, int relJahr)
{
    auto s = std::make_unique<TEAGldAuswDefinition::TSpalte>();
    s->Rec = std::make_unique<TEAGldAuswSpalte>();
    s->Rec->Init();
    s->Rec->SBezeichnung(QString::fromLatin1(name));
    s->Rec->SMatchcode(QString::fromLatin1(name));
    s->Rec->fRelJahr = relJahr;
    s->Rec->fFuerBildschirm = true;
    d.Spalten().push_back(std::move(s));
    return *d.Spalten().back();
}

// A column definition over a template and an evaluation of the balance sheet of each kind: one
// taking the definition's columns, one with columns of its own and a row with its own format.
void auswertungenAnlegen()
{
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    TEAGldAuswDefinition def;
    def.New();
    def.InitSpaltendefinition();
    def.Rec().fCode = 3;
    def.Rec().SBezeichnung(QStringLiteral("Jahresvergleich"));
    def.Rec().SBase_GUID(QStringLiteral("{2222AAAA-0000-0000-0000-000000000003}"));
    def.Rec().fBase_Version = 4;
    def.Rec().SBase_Info(QStringLiteral("Vorlage, Stand 2."));
    spalte(def, "AKT", 0);
    option(spalte(def, "VJ", -1), 1, eaftFont_Italic, "J");
    def.Save();

    TEAGldAuswDefinition mit;
    mit.New();
    mit.Rec().fEAGliederung_ID = bilanz.Rec().fID;
    mit.Rec().fEAGliederung_Code = bilanz.Rec().fPosIndex;
    mit.Rec().fCode = 1;
    mit.Rec().SBezeichnung(QStringLiteral("Bilanz im Jahresvergleich"));
    mit.Rec().fSpaltenAusGldAusw_ID = def.Rec().fID;
    mit.Rec().SBase_GUID(QStringLiteral("{2222BBBB-0000-0000-0000-000000000001}"));
    mit.Rec().fBase_Version = 2;
    mit.Rec().SBase_Info(QStringLiteral("mit \"Anführung\", und Komma"));
    auto zeile = std::make_unique<TEAGldAuswDefinition::TZeile>();
    zeile->Rec = std::make_unique<TEAGldAuswZeile>();
    zeile->Rec->Init();
    zeile->Rec->fEAGliederung_ID = bilanz.Rec().fID;
    mit.Zeilen().push_back(std::move(zeile));
    mit.Save();

    TEAGldAuswDefinition eigene;
    eigene.New();
    eigene.Rec().fEAGliederung_ID = bilanz.Rec().fID;
    eigene.Rec().fEAGliederung_Code = bilanz.Rec().fPosIndex;
    eigene.Rec().fCode = 2;
    eigene.Rec().SBezeichnung(QStringLiteral("Bilanz mit Budget"));
    eigene.Rec().SUeberschrift2(QString());
    option(spalte(eigene, "BUDGET", 0), 0, eaftFont_Bold, "J");
    zeile = std::make_unique<TEAGldAuswDefinition::TZeile>();
    zeile->Rec = std::make_unique<TEAGldAuswZeile>();
    zeile->Rec->Init();
    zeile->Rec->fEAGliederung_ID = bilanz.Rec().fID;
    zeile->Format = std::make_unique<TEAFormatierungEx>();
    zeile->Format->New(eafSpalte);
    TEAFormatOptionEx* o = zeile->Format->FormatOption().Add();
    o->New();
    o->Rec()->fOption = eaftFont_Size;
    o->Rec()->SWert(QStringLiteral("11"));
    eigene.Zeilen().push_back(std::move(zeile));
    eigene.Save();
}

// Every evaluation of the client: (column definition, structure number, code) -> its template
// links, its text file (the own format sets' heads without their GUIDs, which are each set's own)
// and its rows by structure.
std::map<std::tuple<bool, int, int>, QStringList> auswertungStand()
{
    std::map<std::tuple<bool, int, int>, QStringList> s;
    std::vector<int32_t> ids;
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        ids.push_back(a.fID);
    for (int32_t id : ids) {
        TEAGldAuswDefinition d;
        EXPECT_TRUE(d.Load(id));
        TEAGldAuswertung& r = d.Rec();
        QStringList text {r.LGUID(), r.LBase_GUID(), QString::number(r.fBase_Version), r.LBase_Info()};
        const QStringList datei = d.SaveToStrings();
        for (qsizetype i = 0; i < datei.size(); ++i)
            text << (i > 0 && datei[i - 1] == QLatin1String("@Start-CustomFormat") ? datei[i].section(u'\t', 1) : datei[i]);
        for (const auto& z : d.Zeilen()) {
            TBaseEAGliederung g;
            g.SetKeyID(z->Rec->fEAGliederung_ID);
            g.GetPB()->Curr();
            text << QStringLiteral("Zeile ") + g.LGUID() + u' '
                        + QString::number(z->Format ? z->Format->FormatOption().GetCountAlive() : 0);
        }
        s[{bool(r.fSpaltendefinition), r.fEAGliederung_Code, r.fCode}] = text;
    }
    return s;
}

// A line of the balance sheet shows in the format set of the given template.
void zeileMitFormat(const QString& formatGUID, bool setzen)
{
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    TEAGliederungEx* l = bilanz.Lebende().front();
    if (setzen) {
        TEAFormatierung f;
        f.GetPB()->SetStatusFilter({4, 9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0 && f.LBase_GUID() != formatGUID; f.GetPB()->Next()) { }
        ASSERT_EQ(f.GetPB()->status(), 0);
        l->Rec().fEAFormatierung_ID = f.fID;
        bilanz.Speichern();
        return;
    }
    ASSERT_NE(l->Rec().fEAFormatierung_ID, 0) << "the line keeps its format set";
    TEAFormatierung f;
    f.SetKeyID(l->Rec().fEAFormatierung_ID);
    f.GetPB()->Curr();
    EXPECT_EQ(f.LBase_GUID(), formatGUID);
}

// The first line of the balance sheet with a format set of its own; its options, as text.
QStringList eigenesZeilenFormat(bool anlegen)
{
    TEAGliederungEx bilanz;
    EXPECT_TRUE(bilanz.Laden(gtBilanz, 1));
    if (bilanz.Lebende().empty())
        return {};
    TEAGliederungEx* l = bilanz.Lebende().front();
    if (anlegen) {
        TEAFormatierungEx f;
        f.New(eafReihe);
        f.Rec()->fCode = 0;
        TEAFormatOptionEx* o = f.FormatOption().Add();
        o->New();
        o->Rec()->fOption = eaftFont_Underline;
        o->Rec()->SWert(QStringLiteral("J"));
        f.Save();
        l->Rec().fEACstFormatierung_ID = f.Rec()->fID;
        bilanz.Speichern();
    }
    if (l->Rec().fEACstFormatierung_ID == 0)
        return {};
    TEAFormatierungEx f;
    f.Load(l->Rec().fEACstFormatierung_ID);
    TEAFormatSchreiber text;
    f.SaveToFile(text, false);
    return text.mid(1);
}

class GliederungUmzug : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The client template is compiled first: compiling clears every open dictionary.
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
    }
    static void TearDownTestSuite() { global.reset(); }

    void SetUp() override
    {
        Programm::Installieren();
        // A bookkeeper is logged in: without the right a client opens read-only.
        benutzer.Init();
        benutzer.SAnmeldename(QStringLiteral("BUCHHALTER"));
        benutzer.fFibu = true;
        benutzer.GetPB()->Insert();
        ASSERT_EQ(benutzer.GetPB()->status(), 0);
        FibuInfo->SSBenutzer(&benutzer);
        ProgImportOrdnerSTD = GrundvorlagenImportOrdner();
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        QDir().mkpath(ProgImportOrdnerUSR);
    }
    void TearDown() override
    {
        if (dbMandant && ShellHooks().MandantSchliessen)
            ShellHooks().MandantSchliessen();
        ProgImportOrdnerSTD.clear();
        ProgImportOrdnerUSR.clear();
        FibuInfo->SSBenutzer(nullptr);
        Programm::Entfernen();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }

    // The open client is closed and a new one, in a folder of its own, opened in its place.
    void mandantOeffnen(const QString& name)
    {
        ASSERT_TRUE(ShellHooks().MandantSchliessen && ShellHooks().MandantOeffnen) << "installed by the program's start";
        if (dbMandant)
            ShellHooks().MandantSchliessen();
        ASSERT_EQ(dbMandant, nullptr);
        const QString ordner = tmp.file(name) + u'/';
        qktest::MandantTestDb::Kopiere(ordner);
        // The copy carries the build the program expects, as a client of this version does.
        SetBuildCount(ordner, DMandant::Unit().build);
        ShellHooks().MandantOeffnen(ordner);
        ASSERT_NE(dbMandant, nullptr);
    }
    static void befehl(const char* name)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name << " installed by the program's start";
        b(nullptr);
    }

    static inline std::unique_ptr<qktest::GlobalDatabases> global;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TSBenutzer benutzer;
};

TEST_F(GliederungUmzug, AllStructuresBackedUpThroughTheMenuAreRestoredIntoAnotherClient)
{
    mandantOeffnen(QStringLiteral("erster"));
    StandardBasisAnlegen();
    eigeneBilanzAnlegen(QStringLiteral("Eigene Bilanz, Stand 1. März"));
    if (HasFatalFailure())
        return;
    // Two format sets of their own, one over a template, with options and a condition.
    formatSatzAnlegen(eafSpalte, 4, QStringLiteral("Vorlage, Stand 2."),
                      {{0, eaftFont_Bold, QStringLiteral("1"), QString()}, {2, eaftFont_Color, QStringLiteral("255"), QStringLiteral("Wert<0")}});
    formatSatzAnlegen(eafReihe, 12, QString(), {{-1, eaftFont_Size, QStringLiteral("9"), QString()}});
    const QString reihenSatz = QStringLiteral("{1111F0F0-0000-0000-0000-000000000012}");
    zeileMitFormat(reihenSatz, true);
    const QStringList eigenesFormat = eigenesZeilenFormat(true);
    ASSERT_EQ(eigenesFormat.size(), 1);
    auswertungenAnlegen();
    if (HasFatalFailure())
        return;
    const auto auswertungenVorher = auswertungStand();
    ASSERT_EQ(auswertungenVorher.size(), 3u);
    const auto vorher = gliederungStand();
    ASSERT_EQ(vorher.size(), 3u);
    const auto formateVorher = formatStand();
    ASSERT_EQ(formateVorher.size(), 2u);
    const QString archiv = tmp.file(QStringLiteral("umzug.bwa"));
    ui.services.ExpectFileDialog(archiv);
    ui.services.ExpectMessage(QStringLiteral("Backup erstellt"), mrOk);
    befehl("miBWASammTestsonstigesBackup");
    ASSERT_TRUE(QFile::exists(archiv));

    mandantOeffnen(QStringLiteral("zweiter"));
    ASSERT_TRUE(TEAGliederungEx::AlleRoots().empty()) << "the other client starts without structures";
    ASSERT_TRUE(formatStand().empty()) << "and without format sets";
    ui.services.ExpectFileDialog(archiv);
    ui.services.ExpectMessage(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen und Backup einspielen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Backup eingespielt"), mrOk);
    befehl("miBWASammTestsonstigesRestore");
    gliederungGleich(gliederungStand(), vorher);
    const auto formateNachher = formatStand();
    ASSERT_EQ(formateNachher.size(), formateVorher.size());
    for (const auto& [k, v] : formateVorher) {
        ASSERT_TRUE(formateNachher.count(k)) << k.first << "/" << k.second;
        EXPECT_EQ(formateNachher.at(k).join(u'|').toStdString(), v.join(u'|').toStdString()) << k.first << "/" << k.second;
    }
    eigeneBilanzPruefen(QStringLiteral("Eigene Bilanz, Stand 1. März"));
    zeileMitFormat(reihenSatz, false);
    EXPECT_EQ(eigenesZeilenFormat(false), eigenesFormat) << "the line keeps its own format set";

    const auto auswertungenNachher = auswertungStand();
    ASSERT_EQ(auswertungenNachher.size(), auswertungenVorher.size());
    for (const auto& [k, v] : auswertungenVorher) {
        ASSERT_TRUE(auswertungenNachher.count(k)) << std::get<1>(k) << "/" << std::get<2>(k);
        EXPECT_EQ(auswertungenNachher.at(k).join(u'\n').toStdString(), v.join(u'\n').toStdString()) << std::get<1>(k) << "/" << std::get<2>(k);
    }
    // The evaluation takes its columns from the restored column definition.
    TEAGldAuswertung mit;
    mit.GetPB()->SetStatusFilter({4, 9});
    for (mit.GetPB()->First(); mit.GetPB()->status() == 0 && mit.fCode != 1; mit.GetPB()->Next()) { }
    ASSERT_EQ(mit.GetPB()->status(), 0);
    TEAGldAuswertung* def = mit.LSpaltenAusGldAuswertung();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->LBezeichnung(), QStringLiteral("Jahresvergleich"));
}

} // namespace
