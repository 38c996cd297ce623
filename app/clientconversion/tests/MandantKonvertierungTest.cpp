// The conversion of older client databases through the data model's open: an old database
// compiled from an old schema text, opened once below and once above the thresholds of its
// tables, with the records kept, dropped and rewritten by build, the saved filters of a dropped
// table, and the free-text periods of self-assessment codes.

#include "app/clientconversion/DritterDurchlauf.h"
#include "app/clientconversion/MandantKonvertierung.h"
#include "app/clientconversion/tests/MandantTest.h"

#include "app/services/DBSichern.h"
#include "app/services/HBBase.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/ListenIDs.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "base/values/Values.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"
#include "tests/WaehrungsQuelle.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>

#include <cstring>
#include <memory>

namespace {

struct Zeitraum {
    const char* text;
    const char* teile[4];
};

TEST(ZeitraumTeil, ReadsTheFreeTextForms)
{
    const Zeitraum faelle[] = {
        {"01/2004-12/2004", {"01", "2004", "12", "2004"}},
        {"200401 200412", {"01", "2004", "12", "2004"}},
        {"01-12/2004", {"01", "2004", "12", "2004"}},
        {"0112 2004", {"", "", "", ""}},
        {"2004 3", {"3", "2004", "3", "2004"}},
        {"13/2004", {"", "", "", ""}},
        {"1/1850", {"", "", "", ""}},
        {"", {"", "", "", ""}},
        {"01122004", {"01", "2004", "12", "2004"}},
        {"122003", {"12", "2003", "12", "2003"}},
    };
    for (const auto& f : faelle)
        for (int teil = 1; teil <= 4; ++teil)
            EXPECT_EQ(MandantKonvertierung::ZeitraumTeil(QString::fromLatin1(f.text), teil), QString::fromLatin1(f.teile[teil - 1]))
                << f.text << " part " << teil;
}

TEST(DritterDurchlauf, StepsByOldBuild)
{
    // A current or new client runs only the steps of every pass.
    EXPECT_EQ(DritterDurchlauf::FaelligeSchritte(0), (QList<int> {1, 17, 30}));
    EXPECT_EQ(DritterDurchlauf::FaelligeSchritte(2269), (QList<int> {1, 17, 30}));
    EXPECT_TRUE(DritterDurchlauf::FaelligeSchritte(530).contains(13));
    EXPECT_FALSE(DritterDurchlauf::FaelligeSchritte(530).contains(12));
    EXPECT_TRUE(DritterDurchlauf::FaelligeSchritte(529).contains(12));
    EXPECT_FALSE(DritterDurchlauf::FaelligeSchritte(529).contains(13));
    const QList<int> b500 = DritterDurchlauf::FaelligeSchritte(500);
    EXPECT_EQ(b500.first(), 1);
    EXPECT_FALSE(b500.contains(3)) << "below 474 only";
    EXPECT_FALSE(b500.contains(5)) << "below 491 only";
    EXPECT_TRUE(b500.contains(7));
    EXPECT_TRUE(std::is_sorted(b500.begin(), b500.end()));
}


class MandantKonvertierungTest : public mandanttest::MandantTest {
protected:
    static void Put(TDictionary* d, const char* table, const QList<QPair<QString, QString>>& values)
    {
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTable(d->GetTable(QString::fromLatin1(table)));
        TRecord* rec = na.GetDataRec();
        rec->ReInit();
        for (const auto& [f, v] : values)
            na.CreateValue(f)->SetAsString(v);
        rec->GetPB()->Insert();
    }

    // The old client database of the given build, from the old schema text under tests/.
    // An empty old client database of the build from the old schema text in fixture.
    QString Kompiliert(const char* fixture, int build, const QString& name)
    {
        const QString dir = tmp.file(QStringLiteral("Alt%1%2").arg(build).arg(name)) + u'/';
        const QByteArray modul = QByteArray(QK_MANDANT_ALT) + fixture;
        MakeDict(modul.constData(), QStringLiteral("Mandant"), dir);
        SetBuildCount(dir, build);
        return dir;
    }
    QString AlteDatenbank(int build, const QString& name = QString())
    {
        const QString dir = Kompiliert("", build, name);
        std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, build));
        const auto L = [](const char* s) { return QString::fromLatin1(s); };
        // Kept, out of range year, month 0, without cost centre or unit, kept with a unit only.
        Put(d.get(), "Kore_Saldo_Monat", {{L("ID"), L("1")}, {L("Jahr"), L("2004")}, {L("Monat"), L("3")}, {L("Kst_ID"), L("7")}});
        Put(d.get(), "Kore_Saldo_Monat", {{L("ID"), L("2")}, {L("Jahr"), L("1900")}, {L("Monat"), L("3")}, {L("Kst_ID"), L("7")}});
        Put(d.get(), "Kore_Saldo_Monat", {{L("ID"), L("3")}, {L("Jahr"), L("2100")}, {L("Monat"), L("3")}, {L("Kst_ID"), L("7")}});
        Put(d.get(), "Kore_Saldo_Monat", {{L("ID"), L("4")}, {L("Jahr"), L("2004")}, {L("Monat"), L("0")}, {L("Kst_ID"), L("7")}});
        Put(d.get(), "Kore_Saldo_Monat", {{L("ID"), L("5")}, {L("Jahr"), L("2004")}, {L("Monat"), L("5")}});
        Put(d.get(), "Kore_Saldo_Monat", {{L("ID"), L("6")}, {L("Jahr"), L("2099")}, {L("Monat"), L("12")}, {L("Ktr_ID"), L("2")}});
        // Import VAT keeps its entry date, any other tax account kind loses it.
        Put(d.get(), "Mwst_Sammelkonto", {{L("ID"), L("1")}, {L("Steuer_Art"), QString::number(EIDTSteuerkontoart + 4)}, {L("EntrDatumEnabled"), L("1")}});
        Put(d.get(), "Mwst_Sammelkonto", {{L("ID"), L("2")}, {L("Steuer_Art"), QString::number(EIDTSteuerkontoart + 1)}, {L("EntrDatumEnabled"), L("1")}});
        Put(d.get(), "Import_Rueck", {{L("ID"), L("1")}});
        Put(d.get(), "BrowserFilter", {{L("ID"), L("1")}, {L("Daten"), L("eins")}});
        Put(d.get(), "BrowserFilter", {{L("ID"), L("2")}, {L("Daten"), L("zwei")}});
        d.reset();
        Dictionaries()->CloseUnused();
        return dir;
    }

    static QStringList Zeilen(const char* table, const QStringList& fields)
    {
        TNamedAccess na;
        na.SetDictionary(dbMandant);
        na.SetTable(dbMandant->GetTable(QString::fromLatin1(table)));
        TRecord* rec = na.GetDataRec();
        rec->GetPB()->InclStatusFilter({9});
        QStringList out;
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
            QStringList cols;
            for (const QString& f : fields)
                cols.append(na.CreateValue(f)->GetAsString().trimmed());
            out.append(cols.join(u'|'));
        }
        return out;
    }

    // A record inserted in a transaction of its own; its id.
    template <class R, class F>
    static int32_t einfuegen(R&& r, F setzen)
    {
        BeginTransaction();
        r.ReInit();
        setzen(r);
        r.GetPB()->Insert();
        EndTransaction();
        if constexpr (requires { r.fID; })
            return int32_t(r.fID);
        else
            return 0;
    }
    // The record of an id; false when there is none.
    template <class R>
    static bool lesen(R&& r, int32_t id)
    {
        r.SetKeyID(id);
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->Get(5);
        return r.GetPB()->status() == 0;
    }

    // The entries of the saved-filter file: the length of each.
    static QList<int> FilterEintraege(const QString& datei)
    {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        QList<int> r;
        for (int pos = 0; pos + 4 <= b.size();) {
            const int n = int(qFromLittleEndian<quint32>(b.constData() + pos));
            r.append(n);
            pos += 4 + n;
        }
        return r;
    }

};

TEST_F(MandantKonvertierungTest, BelowTheThresholdsRecordsAreFilteredAndRewritten)
{
    const QString dir = AlteDatenbank(470);
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), DMandant::Build);
    const QStringList p {QStringLiteral("ID"), QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Profitcenter_ID")};
    EXPECT_EQ(Zeilen("Kore_Saldo_Monat", p), (QStringList {QStringLiteral("1|2004|3|1"), QStringLiteral("6|2099|12|1")}));
    const QStringList m {QStringLiteral("ID"), QStringLiteral("EntrDatumEnabled")};
    const QStringList mwst = Zeilen("Mwst_Sammelkonto", m);
    ASSERT_EQ(mwst.size(), 2);
    EXPECT_NE(mwst[0], QStringLiteral("1|0")) << "import VAT keeps its entry date";
    EXPECT_EQ(mwst[1], QStringLiteral("2|0"));
    EXPECT_TRUE(Zeilen("Import_Rueck", {QStringLiteral("ID")}).isEmpty());
    // Both saved filters of the dropped table, each as length and record.
    const QList<int> eintraege = FilterEintraege(dir + QLatin1String(MandantKonvertierung::FilterDatei));
    ASSERT_EQ(eintraege.size(), 2) << QDir(dir).entryList().join(u' ').toStdString();
    EXPECT_GT(eintraege[0], 0);
    EXPECT_EQ(eintraege[0], eintraege[1]);
    // Steps 1 to 10 ran; the next step of build 470 (the opening-balance accounts, which the
    // journal check provides) is not installed here: the pass stays due, with its message, and the
    // client is open.
    EXPECT_EQ(GetThirdPass(dir), 470);
    EXPECT_EQ(DritterDurchlauf::Stand().erledigt, 10);
    EXPECT_EQ(Zeilen("Profitcenter", {QStringLiteral("Code"), QStringLiteral("Bezeichnung")}), QStringList {QStringLiteral("01|Allgemein")});
    EXPECT_EQ(DritterDurchlauf::Stand().build, 470);
    EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("nicht verfügbar"))) << protokoll.Texte().join(u'\n').toStdString();
}

TEST_F(MandantKonvertierungTest, AboveTheThresholdsRecordsPassUnchanged)
{
    const QString dir = AlteDatenbank(900);
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    const QStringList p {QStringLiteral("ID"), QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Profitcenter_ID")};
    const QStringList kore = Zeilen("Kore_Saldo_Monat", p);
    ASSERT_EQ(kore.size(), 6);
    EXPECT_EQ(kore[1], QStringLiteral("2|1900|3|0"));
    const QStringList mwst = Zeilen("Mwst_Sammelkonto", {QStringLiteral("ID"), QStringLiteral("EntrDatumEnabled")});
    ASSERT_EQ(mwst.size(), 2);
    EXPECT_NE(mwst[1], QStringLiteral("2|0")) << "above build 482 the entry date stays";
    EXPECT_TRUE(Zeilen("Import_Rueck", {QStringLiteral("ID")}).isEmpty()) << "whatever the build";
}

// Below build 748 a structure key's root code was text: each becomes the first number from its
// own (an empty or unreadable one counts as 1) that no root of the same kind converted before it
// holds; from 748 on the code passes as it stands.
TEST_F(MandantKonvertierungTest, TextRootCodesOfStructuresBecomeTheFirstFreeNumberOfTheirKind)
{
    struct TSatz {
        const char *id, *art, *root, *istRoot;
    };
    const QString a = QString::number(EIDTGliederkopfart), b = QString::number(EIDTGliederkopfart + 1);
    const auto anlegen = [&](int build, const std::vector<TSatz>& saetze) {
        const QString dir = Kompiliert("gliederung/", build, QStringLiteral("Gliederung"));
        {
            std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, build));
            for (const TSatz& z : saetze)
                Put(d.get(), "Gliederschluessel", {{QStringLiteral("ID"), QString::fromLatin1(z.id)},
                                                   {QStringLiteral("Art"), QByteArray(z.art) == "a" ? a : b},
                                                   {QStringLiteral("RootCode"), QString::fromLatin1(z.root)},
                                                   {QStringLiteral("IstRoot"), QString::fromLatin1(z.istRoot)}});
        }
        Dictionaries()->CloseUnused();
        return dir;
    };
    const QStringList felder {QStringLiteral("ID"), QStringLiteral("RootCode")};

    DMandant::OpenDB(anlegen(747, {{"1", "a", "1", "1"},
                                   {"2", "a", "1", "1"},
                                   {"3", "a", "", "1"},
                                   {"4", "b", "", "1"},
                                   {"5", "a", "x7", "1"},
                                   {"6", "a", "9", "0"},
                                   {"7", "a", "9", "1"}}));
    ASSERT_NE(dbMandant, nullptr);
    // 6 is no root, so the root 7 keeps its 9.
    EXPECT_EQ(Zeilen("Gliederschluessel", felder), (QStringList {QStringLiteral("1|1"), QStringLiteral("2|2"), QStringLiteral("3|3"),
                                                                 QStringLiteral("4|1"), QStringLiteral("5|4"), QStringLiteral("6|9"),
                                                                 QStringLiteral("7|9")}));

    DMandant::OpenDB(anlegen(748, {{"1", "a", "3", "1"}, {"2", "b", "", "1"}}));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(Zeilen("Gliederschluessel", felder), (QStringList {QStringLiteral("1|3"), QStringLiteral("2|0")}));
}

TEST_F(MandantKonvertierungTest, AFilterFileOfAnEarlierConversionIsReplaced)
{
    const QString dir = AlteDatenbank(900);
    QFile alt(dir + QLatin1String(MandantKonvertierung::FilterDatei));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write(QByteArray(1000, 'x'));
    alt.close();
    DMandant::OpenDB(dir);
    EXPECT_EQ(FilterEintraege(dir + QLatin1String(MandantKonvertierung::FilterDatei)).size(), 2);
}

TEST_F(MandantKonvertierungTest, AThirdPassStoppedAfterAnyStepGoesOnFromTheNextOne)
{
    // The uninterrupted open: the pass ends where this module's installation lacks a step's work.
    const QString ganz = AlteDatenbank(770, QStringLiteral("ganz"));
    QList<int> schritte;
    DritterDurchlauf::NachSchritt() = [&schritte](int s) { schritte << s; };
    DMandant::OpenDB(ganz);
    const QStringList erwartet = AlleZeilen();
    const DritterDurchlauf::TStand standGanz = DritterDurchlauf::Stand();
    DMandant::CloseDB();
    ASSERT_EQ(schritte, (QList<int> {1, 2})) << "the steps before the journal correction, which this module lacks";
    EXPECT_EQ(GetThirdPass(ganz), 770) << "still due for the step that did not run";

    // The same database with the program ended after each step in turn.
    for (int halt = 0; halt < schritte.size(); ++halt) {
        const QString dir = AlteDatenbank(770, QStringLiteral("halt%1").arg(halt));
        QList<int> gelaufen;
        DritterDurchlauf::NachSchritt() = [&](int s) {
            gelaufen << s;
            if (s == schritte[halt])
                throw Exception(QStringLiteral("Programm beendet"));
        };
        EXPECT_ANY_THROW(DMandant::OpenDB(dir));
        DMandant::CloseDB();
        EXPECT_EQ(GetThirdPass(dir), 770);
        DritterDurchlauf::NachSchritt() = [&](int s) { gelaufen << s; };
        DMandant::OpenDB(dir);
        EXPECT_EQ(gelaufen, schritte) << "each step once, in order, stopped after step " << schritte[halt];
        EXPECT_EQ(DritterDurchlauf::Stand().erledigt, standGanz.erledigt);
        EXPECT_EQ(AlleZeilen(), erwartet) << "stopped after step " << schritte[halt];
        DMandant::CloseDB();
    }
    DritterDurchlauf::NachSchritt() = nullptr;
}

TEST_F(MandantKonvertierungTest, AFailedConversionLeavesTheOldDatabaseAndNoTransaction)
{
    const QString dir = Kompiliert("formular/", 470, QStringLiteral("Formular"));
    {
        std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, 470));
        Put(d.get(), "Formular", {{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("Listen_ID"), QStringLiteral("5")}});
    }
    Dictionaries()->CloseUnused();
    const QStringList vorher = QDir(dir).entryList(QDir::Files, QDir::Name);
    try {
        DMandant::OpenDB(dir);
        ADD_FAILURE() << "a list number of the wrong size must stop the conversion";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("DMandantConvert.TConvert.BeforeFirst 1"))) << e.Message().toStdString();
    }
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), 470);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), vorher);
    std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, 470));
    TNamedAccess na;
    na.SetDictionary(d.get());
    na.SetTable(d->GetTable(QStringLiteral("Formular")));
    na.GetDataRec()->GetPB()->SetStatusFilter({9});
    na.GetDataRec()->GetPB()->First();
    EXPECT_EQ(na.GetDataRec()->GetPB()->status(), 0) << "the old form is still there";
}

TEST_F(MandantKonvertierungTest, TheOldDatabaseIsBackedUpBeforeItIsConverted)
{
    DMandant::VorKonvertierungSichern = [](const QString& dir, int build) { MandantKonvertierung::VorKonvertierungSichern(dir, build); };
    const auto zurueck = qScopeGuard([] { DMandant::VorKonvertierungSichern = nullptr; });
    const QString dir = AlteDatenbank(900);
    // Every file of the folder but the engine's lock.
    QStringList alle = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    alle.removeAll(QStringLiteral(".mkengine.lck"));
    const int dateien = int(alle.size());
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    const QDir ordner(dir + QLatin1String(MandantKonvertierung::SicherungsOrdner));
    const QStringList archive = ordner.entryList({QStringLiteral("Mandant_900_*.zip")}, QDir::Files);
    ASSERT_EQ(archive.size(), 1) << ordner.entryList().join(u' ').toStdString();
    // A sound archive of every file the old folder held.
    EXPECT_EQ(DBSichernArchivPruefen(ordner.filePath(archive[0]), QString(), dateien, true).toStdString(), "");
}

TEST_F(MandantKonvertierungTest, WithoutItsBackupAnOldDatabaseIsNotConverted)
{
    DMandant::VorKonvertierungSichern = [](const QString& dir, int build) { MandantKonvertierung::VorKonvertierungSichern(dir, build); };
    const auto zurueck = qScopeGuard([] { DMandant::VorKonvertierungSichern = nullptr; });
    const QString dir = AlteDatenbank(900);
    // A file where the backup's folder would go.
    qktest::writeAll(dir + QLatin1String(MandantKonvertierung::SicherungsOrdner), QByteArray("x"));
    EXPECT_ANY_THROW(DMandant::OpenDB(dir));
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), 900);
    EXPECT_EQ(TransactionCount(), 0);
}

TEST_F(MandantKonvertierungTest, AnOldDatabaseOnAServerIsNotConverted)
{
    const QString dir = AlteDatenbank(900);
    qktest::writeAll(dir + QStringLiteral(".mkengine.server"), QByteArray());
    const QStringList vorher = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    try {
        DMandant::OpenDB(dir);
        ADD_FAILURE() << "converted on a server";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Datenbankserver"))) << e.Message().toStdString();
    }
    EXPECT_EQ(GetBuildCountInt(dir), 900);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), vorher);
}

TEST_F(MandantKonvertierungTest, AFailedConversionThroughATemplateLeavesTheOldDatabase)
{
    // A template of the current build: a new client's folder.
    const QString vorlage = tmp.file(QStringLiteral("Vorlage")) + u'/';
    DMandant::OpenDB(vorlage);
    DMandant::CloseDB();
    ASSERT_EQ(GetBuildCountInt(vorlage), DMandant::Build);
    DMandant::SetTemplateDir(vorlage);
    const auto ohneVorlage = qScopeGuard([] { DMandant::SetTemplateDir({}); });
    const QString dir = Kompiliert("formular/", 470, QStringLiteral("Formular"));
    {
        std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, 470));
        Put(d.get(), "Formular", {{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("Listen_ID"), QStringLiteral("5")}});
    }
    Dictionaries()->CloseUnused();
    const QStringList vorher = QDir(dir).entryList(QDir::Files, QDir::Name);
    EXPECT_ANY_THROW(DMandant::OpenDB(dir));
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), 470);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), vorher) << "no half-filled clone in the folder";
}

// Standard forms 1 and 3 and the client's own form 2, customers 10 to 13 naming forms 1, 2, 3 and
// none as their dunning form, and general options stored by a build that had none of the later
// fields; opened from builds on both sides of the thresholds of the standard forms (474) and of
// the general options (482).
TEST_F(MandantKonvertierungTest, StandardFormsAndGeneralOptionsByOldBuild)
{
    const auto L = [](const char* s) { return QString::fromLatin1(s); };
    const auto N = [](int i) { return QString::number(i); };
    struct TFall {
        int build;
        QList<int> schritte;
        bool formulareWeg;
        bool vorgaben;
    };
    const TFall faelle[] = {
        {473, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, true},
        {474, {1, 2, 4, 5, 6, 7, 8, 9, 10}, false, true},
        {481, {1, 2, 4, 5, 6, 7, 8, 9, 10}, false, true},
        {482, {1, 2, 5, 6, 7, 8, 9, 10}, false, false},
    };
    static const TListenInfo liste[] = {[] {
        TListenInfo i {};
        i.ID = 64;
        i.Bezeichnung.Assign("Liste 64");
        i.Gruppe = 1;
        i.Kategorie = uint8_t(fkGLD);
        return i;
    }()};
    AddListen({liste, 1});
    const auto ohneListe = qScopeGuard([] { RemoveListen(liste); });
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.build);
        const QString dir = Kompiliert("standardformular/", fall.build, QStringLiteral("Std"));
        {
            std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, fall.build));
            // Forms of a known list with its category, which the conversion keeps.
            const TFormularKategorie kategorie = fkGLD;
            const int herkunft[] = {fhStandard, fhSpezifisch, fhStandard};
            for (int i = 1; i <= 3; ++i)
                Put(d.get(), "Formular", {{L("ID"), N(i)}, {L("Listen_ID"), L("64")}, {L("Kategorie"), N(EIDTFormularKategorie + kategorie)},
                                          {L("Code"), N(i)}, {L("Variante"), QStringLiteral("Variante %1").arg(i)},
                                          {L("Herkunft"), N(EIDTFormularHerkunft + herkunft[i - 1])}});
            for (int k = 10; k <= 13; ++k)
                Put(d.get(), "Kunde", {{L("Adresse_ID"), N(k)}, {L("Ktonr"), N(20000 + k)}, {L("Mahnung_Formular_ID"), N(k == 13 ? 0 : k - 9)}});
            Put(d.get(), "Mandanteinstellungen", {{L("Einstellung"), N(seFIBUDivEinst)}, {L("GenKey"), QString()}, {L("GenData"), QString()}});
        }
        Dictionaries()->CloseUnused();
        QList<int> gelaufen;
        DritterDurchlauf::NachSchritt() = [&gelaufen](int s) { gelaufen << s; };
        DMandant::OpenDB(dir);
        DritterDurchlauf::NachSchritt() = nullptr;
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(gelaufen, fall.schritte);
        EXPECT_EQ(DritterDurchlauf::Stand().erledigt, int(fall.schritte.size()));
        EXPECT_EQ(GetThirdPass(dir), fall.build) << "the next step is not in this version";

        const QStringList formulare = Zeilen("Formular", {L("ID")});
        EXPECT_EQ(formulare, fall.formulareWeg ? QStringList {L("2")} : (QStringList {L("1"), L("2"), L("3")}));
        const QStringList kunden = Zeilen("Kunde", {L("Adresse_ID"), L("Mahnung_Formular_ID")});
        const QStringList kundenSoll = fall.formulareWeg ? QStringList {L("10|0"), L("11|2"), L("12|0"), L("13|0")}
                                                         : QStringList {L("10|1"), L("11|2"), L("12|3"), L("13|0")};
        EXPECT_EQ(kunden, kundenSoll);
        EXPECT_FALSE(SystemformularNichtLoeschen);

        // Below 482 the fields of later builds hold their defaults; from 482 on the stored row
        // (blank beyond its old length) is left as it is.
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        if (fall.vorgaben) {
            EXPECT_EQ(Currency(e->LAFA_Steuerbeguenstigung()), Currency::FromString(L("9")));
            EXPECT_EQ(e->LExportFormat(), ef6);
            EXPECT_TRUE(e->LAFA_KtonrErsteZiffer0());
            EXPECT_TRUE(e->LAFA_GWGSofortAbgang());
            EXPECT_TRUE(e->LFTP_Passive());
        } else {
            EXPECT_NE(Currency(e->LAFA_Steuerbeguenstigung()), Currency::FromString(L("9")));
            EXPECT_NE(e->LExportFormat(), ef6);
        }
        e.reset();
        DMandant::CloseDB();
    }
}

// Journal lines of eleven interleaved headers, three tax offices of one number and notes with
// and without text, converted from a build below each threshold and from one at it.
class Ueberleitung : public MandantKonvertierungTest {
protected:
    QString Datenbank(int build)
    {
        const QString dir = Kompiliert("zeilen/", build, QStringLiteral("zeilen"));
        std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, build));
        const auto zeile = [&](int id, int kopf, int splitt) {
            Put(d.get(), "Journal_Zeile", {{QStringLiteral("ID"), QString::number(id)}, {QStringLiteral("JouHead_ID"), QString::number(kopf)},
                                           {QStringLiteral("inSplitt_Nummer"), QString::number(splitt)}});
        };
        // Headers 1 to 11 each with their main line (IDs 1 to 11), then a second line of header 1,
        // and a header whose first line arrives as split line 2.
        for (int k = 1; k <= 11; ++k)
            zeile(k, k, 1);
        zeile(12, 1, 2);
        zeile(13, 12, 2);
        const auto amt = [&](int id, const char* nr) {
            Put(d.get(), "Finanzamt", {{QStringLiteral("ID"), QString::number(id)}, {QStringLiteral("Nation_Code"), QStringLiteral("A")},
                                       {QStringLiteral("FA_Nummer"), QString::fromLatin1(nr)}});
        };
        amt(1, "5");
        amt(2, "05");
        amt(3, " 5");
        // Movements: account kind, VAT kind and the two delivery kinds, as ordinals.
        const int bewegungen[][4] = {{2, 0, 1, 1}, {2, 1, 1, 0}, {2, 2, 0, 1}, {2, 3, 0, 0}, {0, 2, 0, 0}, {1, 1, 1, 1}};
        for (int i = 0; i < 6; ++i)
            Put(d.get(), "Konto_Bewegung",
                {{QStringLiteral("ID"), QString::number(i + 1)}, {QStringLiteral("Kontoart"), QString::number(EIDTKontoart + bewegungen[i][0])},
                 {QStringLiteral("Mwst_Art"), QString::number(EIDTMwstart + bewegungen[i][1])},
                 {QStringLiteral("KU_UID_Lieferart"), QString::number(EIDTKUUIDLieferart + bewegungen[i][2])},
                 {QStringLiteral("LI_UID_Lieferart"), QString::number(EIDTLIUIDLieferart + bewegungen[i][3])}});
        Put(d.get(), "Notiz", {{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("Code"), QStringLiteral("1")},
                               {QStringLiteral("Text"), QStringLiteral("  Rückruf am Montag  ")}});
        Put(d.get(), "Notiz", {{QStringLiteral("ID"), QStringLiteral("2")}, {QStringLiteral("Code"), QStringLiteral("2")},
                               {QStringLiteral("Text"), QStringLiteral("    ")}});
        d.reset();
        Dictionaries()->CloseUnused();
        return dir;
    }
    // The delivery kinds of the movements as ordinals: customer kind, vendor kind.
    static QStringList Lieferarten()
    {
        QStringList r;
        for (const QString& z : Zeilen("Konto_Bewegung", {QStringLiteral("KU_UID_Lieferart"), QStringLiteral("LI_UID_Lieferart")}))
            r << QStringLiteral("%1|%2").arg(z.section(u'|', 0, 0).toInt() - EIDTKUUIDLieferart).arg(z.section(u'|', 1, 1).toInt() - EIDTLIUIDLieferart);
        return r;
    }
};

TEST_F(Ueberleitung, BelowTheThresholds)
{
    DMandant::OpenDB(Datenbank(752));
    ASSERT_NE(dbMandant, nullptr);
    QStringList zeilen = Zeilen("Journal_Zeile", {QStringLiteral("ID"), QStringLiteral("hauptZeileSort")});
    zeilen.sort();
    QStringList erwartet;
    for (int k = 1; k <= 11; ++k)
        erwartet << QStringLiteral("%1|%1").arg(k);
    // The second line of the first header finds its main line however many headers came between;
    // a header without a main line points to the line itself.
    erwartet << QStringLiteral("12|1") << QStringLiteral("13|13");
    erwartet.sort();
    EXPECT_EQ(zeilen, erwartet);
    // General ledger without tax: other taxes on both sides; with input tax the vendor side buys
    // goods; with output tax the customer side delivers them; another VAT kind stays; a personal
    // account delivers and buys where it said other taxes.
    EXPECT_EQ(Lieferarten(), (QStringList {QStringLiteral("0|0"), QStringLiteral("0|1"), QStringLiteral("1|0"), QStringLiteral("0|0"),
                                           QStringLiteral("1|1"), QStringLiteral("1|1")}));
    EXPECT_EQ(Zeilen("Finanzamt", {QStringLiteral("ID"), QStringLiteral("FA_Nummer"), QStringLiteral("FA_Nummer_Neu")}),
              (QStringList {QStringLiteral("1|05|05"), QStringLiteral("2|_05|05"), QStringLiteral("3|_052|05")}));
    // The note's text moved into a text of its own; a text of blanks only makes none.
    const QStringList notizen = Zeilen("Notiz", {QStringLiteral("ID"), QStringLiteral("Textkopf_ID")});
    ASSERT_EQ(notizen.size(), 2);
    EXPECT_EQ(notizen[1], QStringLiteral("2|0"));
    const QString kopf = notizen[0].section(u'|', 1);
    EXPECT_NE(kopf, QStringLiteral("0"));
    EXPECT_EQ(Zeilen("Textkopf", {QStringLiteral("ID")}), QStringList {kopf});
    // The segment is padded with NULs, where the data model's text reader ends the text.
    QStringList segmente = Zeilen("Textsegment", {QStringLiteral("Textkopf_ID"), QStringLiteral("Segment"), QStringLiteral("Daten")});
    ASSERT_EQ(segmente.size(), 1);
    EXPECT_EQ(segmente[0].section(QChar(0), 0, 0), kopf + QStringLiteral("|1|Rückruf am Montag"));
}

TEST_F(Ueberleitung, AtTheThresholds)
{
    DMandant::OpenDB(Datenbank(2087));
    ASSERT_NE(dbMandant, nullptr);
    QStringList zeilen = Zeilen("Journal_Zeile", {QStringLiteral("ID"), QStringLiteral("hauptZeileSort")});
    for (const QString& z : zeilen)
        EXPECT_TRUE(z.endsWith(QStringLiteral("|0"))) << z.toStdString();
    EXPECT_EQ(Zeilen("Finanzamt", {QStringLiteral("ID"), QStringLiteral("FA_Nummer")}),
              (QStringList {QStringLiteral("1|5"), QStringLiteral("2|05"), QStringLiteral("3|5")}));
    EXPECT_EQ(Lieferarten(), (QStringList {QStringLiteral("1|1"), QStringLiteral("1|0"), QStringLiteral("0|1"), QStringLiteral("0|0"),
                                           QStringLiteral("0|0"), QStringLiteral("1|1")}))
        << "as they were";
    EXPECT_TRUE(Zeilen("Textkopf", {QStringLiteral("ID")}).isEmpty());
    EXPECT_EQ(Zeilen("Notiz", {QStringLiteral("ID"), QStringLiteral("Textkopf_ID")}), (QStringList {QStringLiteral("1|0"), QStringLiteral("2|0")}));
}

// The steps 5 to 10 of a build-490 pass over what older builds left: vendors whose numbers and
// accounts' numbers drifted apart, old notes with the negative codes of the first pass, records
// with an outdated nation code, user settings of unknown kinds and orphaned data, addresses
// without their partner's number, payment lines without sort key. The pass stops at step 11,
// whose work this module does not install.
TEST_F(MandantKonvertierungTest, TheThirdPassMendsNumbersCodesNationsAndOrphansOfBuild490)
{
    const QString dir = tmp.file(QStringLiteral("neu490")) + u'/';
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    const int32_t at = einfuegen(TBaseNation(), [](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    const auto adresse = [&](const QString& nummer, bool alteNation = false) {
        return einfuegen(TBaseAdresse(), [&](TBaseAdresse& a) {
            a.SNummer(nummer);
            if (alteNation) {
                a.fNation_ID = at;
                a.SNation_Code(QStringLiteral("AT"));
            }
        });
    };
    // The addresses of a customer and of a vendor (on the old nation code), without their
    // partner's number.
    const int32_t kundeAdr = adresse(QStringLiteral("X1"));
    einfuegen(TBaseKunde(), [&](TBaseKunde& k) {
        k.fAdresse_ID = kundeAdr;
        k.SKtonr(QStringLiteral("20001"));
    });
    const int32_t lieferantAdr = adresse(QStringLiteral("X2"), true);
    // Vendors with their accounts (address, vendor number, account number); the customer
    // account 33002 and 33003 hold numbers two vendors want.
    const auto konto = [&](TKontoart art, int32_t adresse, const char* nr) {
        return einfuegen(TBaseKonto(), [&](TBaseKonto& k) {
            k.SKontoart_Nr(art);
            (art == kaKundenkonto ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID) = adresse;
            k.fAdresse_ID = adresse;
            k.SKtonr(QString::fromLatin1(nr));
        });
    };
    struct Lief {
        int32_t adresse;
        const char *nr, *kontoNr, *nrDanach, *kontoDanach;
    };
    const Lief lieferanten[] = {
        {lieferantAdr, "33001", "30001", "33001", "33001"}, // the account takes the vendor's number
        {102, "33002", "30002", "30002", "30002"},     // its number is another account's: the vendor takes the account's
        {103, "33003", "30003", "Z_30003", "Z_30003"}, // and that number is another vendor's: "Z_"
        {104, "30003", "30004", "30003", "30003"},
    };
    std::vector<int32_t> lieferantenKonten;
    for (const Lief& l : lieferanten) {
        einfuegen(TBaseLieferant(), [&](TBaseLieferant& r) {
            r.fAdresse_ID = l.adresse;
            r.SKtonr(QString::fromLatin1(l.nr));
        });
        lieferantenKonten.push_back(konto(kaLieferantenkonto, l.adresse, l.kontoNr));
    }
    konto(kaKundenkonto, 501, "33002");
    konto(kaKundenkonto, 502, "33003");
    // Notes (address, kind, code as the first pass left it) and the code they get.
    struct Notiz {
        int32_t adresse;
        TNotizart art;
        int32_t code, danach;
    };
    const Notiz notizen[] = {
        {201, naStandard, -3, 1}, {201, naStandard, -5, 2},  // numbered in the order of their ids
        {201, naAllgemein, 1, 1}, {201, naAllgemein, -7, 2}, // after the code the kind has already
        {202, naStandard, -9, 1},
    };
    std::vector<int32_t> notizIDs;
    for (const Notiz& n : notizen)
        notizIDs.push_back(einfuegen(TBaseNotiz(), [&](TBaseNotiz& r) {
            r.fAdresse_ID = n.adresse;
            r.SNotizart_Nr(n.art);
            r.fCode = n.code;
        }));
    // Austria under its code "A"; a bank still on "AT" meets bank 1 of "A" and gets code 2.
    const int32_t bankNeu = einfuegen(TBaseBank(), [at](TBaseBank& b) {
        b.fNation_ID = at;
        b.SNation_Code(QStringLiteral("A"));
        b.fCode = 1;
    });
    const int32_t bankAlt = einfuegen(TBaseBank(), [at](TBaseBank& b) {
        b.fNation_ID = at;
        b.SNation_Code(QStringLiteral("AT"));
        b.fCode = 1;
    });
    const int32_t vertreter = einfuegen(TBaseVertreter(), [at](TBaseVertreter& v) {
        v.fNation_ID = at;
        v.SNation_Code(QStringLiteral("AT"));
    });
    const int32_t amt = einfuegen(TBaseFinanzamt(), [at](TBaseFinanzamt& f) {
        f.fNation_ID = at;
        f.SNation_Code(QStringLiteral("AT"));
    });
    // User settings of kinds 1 and 100 stay, -1 and 5 go; data of a missing owner go.
    std::vector<int32_t> einst;
    for (int16_t art : {1, -1, 5, 100})
        einst.push_back(einfuegen(TBaseBenutzereinst(), [art](TBaseBenutzereinst& b) { b.fArt = art; }));
    for (int32_t besitzer : {einst[0], 9999})
        einfuegen(TBaseBenutzerdaten(), [besitzer](TBaseBenutzerdaten& d) { d.fBenutzereinst_ID = besitzer; });
    const int32_t formular = einfuegen(TBaseFormular(), [](TBaseFormular& f) { f.fListen_ID = 1; });
    for (int32_t besitzer : {formular, 9999})
        einfuegen(TBaseFormulardaten(), [besitzer](TBaseFormulardaten& d) { d.fFormular_ID = besitzer; });
    // Addresses with the first pass's marker, with a number of its own, the last "F" number
    // handed out.
    const int32_t markiert = adresse(QStringLiteral("M"));
    {
        TBaseAdresse a;
        lesen(a, markiert);
        BeginTransaction();
        a.SNummer(QStringLiteral(" \u00A0") + QString::number(int64_t(markiert) + 1000000000));
        a.GetPB()->Update();
        EndTransaction();
    }
    const int32_t eigene = adresse(QStringLiteral("EIGEN"));
    adresse(QStringLiteral("F000000123"));
    // A payment line of the first vendor's account; a search row of an account that is gone.
    const int32_t zeile = einfuegen(TBaseZahlungsverkehrZeile(), [&](TBaseZahlungsverkehrZeile& z) { z.fKonto_ID = lieferantenKonten[0]; });
    einfuegen(TBaseKontosuche(), [](TBaseKontosuche& s) {
        s.fKonto_ID = 9999;
        s.fKontoart = 1;
        s.SKtonr(QStringLiteral("99999"));
    });

    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    EXPECT_THROW(DritterDurchlauf::Ausfuehren(490), EThirdPassPending);
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(gelaufen, (QList<int> {1, 2, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(TransactionCount(), 0);

    // 5: vendors and accounts agree; the refusals are named.
    for (size_t i = 0; i < std::size(lieferanten); ++i) {
        const Lief& l = lieferanten[i];
        TBaseKonto k;
        k.SetKeyKonto_ID(lieferantenKonten[i]);
        k.GetPB()->Get(5);
        TBaseLieferant v;
        v.SetKeyAdresseID(l.adresse);
        v.GetPB()->Get(5);
        EXPECT_EQ(v.LKtonr().trimmed(), QString::fromLatin1(l.nrDanach)) << l.adresse;
        EXPECT_EQ(k.LKtonr().trimmed(), QString::fromLatin1(l.kontoDanach)) << l.adresse;
    }
    const QString texte = protokoll.Texte().join(u'\n');
    for (const char* meldung : {"Lieferant 33002konnte nicht auf 30002 geändert werden!", "Lieferant 33003konnte nicht auf 30003 geändert werden!",
                                "Lieferant 30003wurde auf Z_30003 geändert!"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(meldung))) << meldung << "\n" << texte.toStdString();
    for (size_t i = 0; i < std::size(notizen); ++i) {
        TBaseNotiz n;
        ASSERT_TRUE(lesen(n, notizIDs[i]));
        EXPECT_EQ(n.fCode, notizen[i].danach) << "note " << i;
    }
    // 6: the nation's code everywhere; the colliding bank takes the next code of "A".
    {
        // Scoped like every record here: the records must go before the database closes.
        TBaseBank b;
        ASSERT_TRUE(lesen(b, bankAlt));
        EXPECT_EQ(b.LNation_Code().trimmed(), QStringLiteral("A"));
        EXPECT_EQ(b.fCode, 2);
        ASSERT_TRUE(lesen(b, bankNeu));
        EXPECT_EQ(b.fCode, 1);
        TBaseVertreter v;
        ASSERT_TRUE(lesen(v, vertreter));
        EXPECT_EQ(v.LNation_Code().trimmed(), QStringLiteral("A"));
        TBaseFinanzamt f;
        ASSERT_TRUE(lesen(f, amt));
        EXPECT_EQ(f.LNation_Code().trimmed(), QStringLiteral("A"));
    }
    // 7: what stays.
    EXPECT_EQ(Zeilen("Benutzereinst", {QStringLiteral("Art")}), (QStringList {QStringLiteral("1"), QStringLiteral("100")}));
    EXPECT_EQ(Zeilen("Benutzerdaten", {QStringLiteral("Benutzereinst_ID")}), QStringList {QString::number(einst[0])});
    EXPECT_EQ(Zeilen("Formulardaten", {QStringLiteral("Formular_ID")}), QStringList {QString::number(formular)});
    // 8: the search rows belong to accounts that exist, the changed numbers among them.
    const QStringList suche = Zeilen("Kontosuche", {QStringLiteral("Konto_ID"), QStringLiteral("Ktonr")});
    EXPECT_FALSE(suche.join(u',').contains(QStringLiteral("9999|"))) << suche.join(u',').toStdString();
    EXPECT_TRUE(suche.contains(QStringLiteral("%1|33001").arg(lieferantenKonten[0]))) << suche.join(u',').toStdString();
    // 9: partners' numbers, the next "F" number for the marked address only, the last one kept.
    const auto nummer = [&](int32_t id) {
        TBaseAdresse a;
        EXPECT_TRUE(lesen(a, id));
        return a.LNummer().trimmed();
    };
    EXPECT_EQ(nummer(kundeAdr), QStringLiteral("20001"));
    EXPECT_EQ(nummer(lieferantAdr), QStringLiteral("33001"));
    EXPECT_EQ(nummer(markiert), QStringLiteral("F000000124"));
    EXPECT_EQ(nummer(eigene), QStringLiteral("EIGEN")) << "an address with a number of its own keeps it";
    {
        // Scoped: the records must go before the database closes at the end.
        TBaseAdresse alteNation;
        ASSERT_TRUE(lesen(alteNation, lieferantAdr));
        EXPECT_EQ(alteNation.LNation_Code().trimmed(), QStringLiteral("A")) << "step 6";
        EXPECT_EQ(TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>()->LAdresseLetzteNr().trimmed(), QStringLiteral("F000000124"));
        // 10: the payment line sorts by its account's present number.
        TBaseZahlungsverkehrZeile z;
        ASSERT_TRUE(lesen(z, zeile));
        EXPECT_EQ(z.LSortierung().trimmed(), QStringLiteral("33001"));
    }

    // A second pass changes nothing more.
    const QStringList einmal = AlleZeilen();
    gelaufen.clear();
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    EXPECT_THROW(DritterDurchlauf::Ausfuehren(491), EThirdPassPending);
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(gelaufen, (QList<int> {1, 2, 6, 7, 8, 9, 10}));
    EXPECT_EQ(nummer(markiert), QStringLiteral("F000000124")) << "no second number";
    DMandant::CloseDB();
}

// A client of build 660: the third pass gives VAT returns the currency of their home tax
// office's nation, low-value asset accounts their depreciation kind, the Austrian return its
// detail lines (those the client has stay), budgets the sign of their account's side, the chamber
// levy to lines 15 and 17; a failing standard data import is reported, the second file waits and
// the pass goes on. The steps of other modules run through what the start would install.
TEST_F(MandantKonvertierungTest, TheThirdPassOfBuild660MendsVatReturnsAssetAccountsAndBudgets)
{
    // The client's settings views as the program's client open sets them up.
    InstallMandantDienste();
    const auto dienste = qScopeGuard([] {
        DMandant::CloseDB();
        UninstallMandantDienste();
    });
    const QString dir = tmp.file(QStringLiteral("neu660")) + u'/';
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    DritterDurchlauf::TDienste& d = DritterDurchlauf::Dienste();
    const auto zurueck = qScopeGuard([&d] { d = {}; });
    QStringList importe;
    d.journalKorrektur = [](int) { };
    d.personensammelkonten = [](TBaseBuchungsjahr&) { };
    d.standardKonfigurationen = [] { };
    for (int nr : {11, 13})
        d.schritte[nr] = [] { };
    d.datenImport = [&importe](int32_t code, const QString& datei) {
        importe << QStringLiteral("%1 %2").arg(code).arg(QFileInfo(datei).fileName());
        throw Exception(QStringLiteral("Finanzämter: Importdatei fehlt"));
    };
    const int32_t eur = einfuegen(TBaseWaehrung(), [](TBaseWaehrung& w) {
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
    });
    const int32_t at = einfuegen(TBaseNation(), [eur](TBaseNation& n) {
        n.SCode(QStringLiteral("A"));
        n.fWaehrung_ID = eur;
    });
    const int32_t amt = einfuegen(TBaseHausfinanzamt(), [at](TBaseHausfinanzamt& h) {
        h.fNation_ID = at;
        h.SNation_Code(QStringLiteral("A"));
    });
    const int32_t ohneWaehrung = einfuegen(TBaseUVA(), [amt](TBaseUVA& u) {
        u.fHausfinanzamt_ID = amt;
        u.fMwst_Periode = 202601;
    });
    const int32_t mitWaehrung = einfuegen(TBaseUVA(), [amt](TBaseUVA& u) {
        u.fHausfinanzamt_ID = amt;
        u.fMwst_Periode = 202602;
        u.fWaehrung_1_ID = 77;
    });
    const int32_t ohneAmt = einfuegen(TBaseUVA(), [](TBaseUVA& u) { u.fMwst_Periode = 202603; });
    // Two asset accounts: the first asset of one is a low-value item.
    const auto anlagenkonto = [&](const char* nr, bool gwg) {
        const int32_t sk = einfuegen(TBaseSachkonto(), [nr](TBaseSachkonto& s) { s.SKtonr(QString::fromLatin1(nr)); });
        const int32_t ag = einfuegen(TBaseAnlagegut(), [sk, nr](TBaseAnlagegut& a) {
            a.fSachkonto_ID = sk;
            a.SSachkonto_Ktonr(QString::fromLatin1(nr));
            a.SInventarnummer(QString::fromLatin1(nr));
            a.fAnlagegut_UID = sk;
        });
        einfuegen(TBaseAnlagegutKateg(), [ag, gwg](TBaseAnlagegutKateg& k) {
            k.fAnlagegut_ID = ag;
            k.fGWG = gwg;
        });
        return sk;
    };
    const int32_t gwgKonto = anlagenkonto("0670", true);
    const int32_t normalKonto = anlagenkonto("0600", false);
    // Detail lines the client has: input line 50 under an old name, output line 50, line 15 and 17.
    const auto zeile = [&](TMwstart art, int32_t code, const char* text) {
        return einfuegen(TBaseUVADetail(), [&](TBaseUVADetail& u) {
            u.SNation_Code(QStringLiteral("A"));
            u.fNation_ID = at;
            u.SMwst_Art_Nr(art);
            u.fCode = code;
            u.SBezeichnung(QString::fromUtf8(text));
        });
    };
    zeile(maVorsteuer, 50, "alt");
    zeile(maUmsatzsteuer, 50, "eigene 50");
    zeile(maVorsteuer, 15, "15");
    zeile(maVorsteuer, 17, "17 alt");
    // Monthly balances with budgets: an income account ("+" in the fourth place), an expense
    // account, a short number and a personal account.
    const auto budget = [&](const char* nr, TKontoart art, const char* b1, const char* b2) {
        int32_t sk = 0;
        if (art == kaSachkonto)
            sk = einfuegen(TBaseSachkonto(), [nr](TBaseSachkonto& s) { s.SKtonr(QString::fromLatin1(nr)); });
        const int32_t konto = einfuegen(TBaseKonto(), [&](TBaseKonto& k) {
            k.SKontoart_Nr(art);
            k.SKtonr(QString::fromLatin1(nr));
            k.fSachkonto_ID = sk;
        });
        return einfuegen(TBaseSaldoMonat(), [&](TBaseSaldoMonat& m) {
            m.fKonto_ID = konto;
            m.fBudget_1 = Currency::FromString(QString::fromLatin1(b1));
            m.fBudget_2 = Currency::FromString(QString::fromLatin1(b2));
        });
    };
    struct TBudget {
        int32_t id;
        const char *b1, *b2;
    };
    const std::vector<TBudget> budgets {{budget("400+", kaSachkonto, "100.00", "50.005"), "-100.00", "-50.005"},
                                        {budget("4000", kaSachkonto, "-20.00", "-10.00"), "20.00", "10.00"},
                                        {budget("4001", kaSachkonto, "20.00", "10.00"), "20.00", "10.00"},
                                        {budget("401+", kaSachkonto, "-7.00", "-3.50"), "-7.00", "-3.50"},
                                        {budget("400", kaSachkonto, "-5.00", "-2.50"), "-5.00", "-2.50"},
                                        {budget("2000", kaKundenkonto, "-5.00", "-2.50"), "-5.00", "-2.50"}};

    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    DritterDurchlauf::Ausfuehren(660);
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(gelaufen, (QList<int> {1, 2, 17, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(importe, QStringList {QStringLiteral("1008 Finanz.txt")}) << "the second file waits for the first";
    EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("Finanzämter: Importdatei fehlt")));

    {
        TBaseUVA u;
        ASSERT_TRUE(lesen(u, ohneWaehrung));
        EXPECT_EQ(u.fWaehrung_1_ID, eur);
        ASSERT_TRUE(lesen(u, mitWaehrung));
        EXPECT_EQ(u.fWaehrung_1_ID, 77);
        ASSERT_TRUE(lesen(u, ohneAmt));
        EXPECT_EQ(u.fWaehrung_1_ID, 0);
        TBaseSachkonto s;
        ASSERT_TRUE(lesen(s, gwgKonto));
        EXPECT_EQ(s.LAfa_Art_Nr(), aaGWG);
        ASSERT_TRUE(lesen(s, normalKonto));
        EXPECT_NE(s.LAfa_Art_Nr(), aaGWG);
        for (const TBudget& b : budgets) {
            TBaseSaldoMonat m;
            ASSERT_TRUE(lesen(m, b.id));
            EXPECT_EQ(Currency(m.fBudget_1), Currency::FromString(QString::fromLatin1(b.b1))) << b.id;
            EXPECT_EQ(Currency(m.fBudget_2), Currency::FromString(QString::fromLatin1(b.b2))) << b.id;
        }
    }
    // The detail lines as the Austrian return needs them, written out: VAT kind, code, tax
    // account kind, chamber levy, text.
    QStringList zeilen;
    {
        TBaseUVADetail u;
        u.GetPB()->SetStatusFilter({9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            zeilen << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(u.LNation_Code().trimmed())
                          .arg(int(u.LMwst_Art_Nr()))
                          .arg(u.fCode, 2, 10, QChar(u'0'))
                          .arg(int(u.LSteuer_Art_Nr()))
                          .arg(u.fKammerumlage ? 1 : 0)
                          .arg(u.LBezeichnung().trimmed());
    }
    zeilen.sort();
    EXPECT_EQ(zeilen.join(u'\n').toStdString(),
              "A 1 15 0 1 15\n"
              "A 1 17 0 1 17 alt\n"
              "A 1 50 0 0 nicht vorsteuerabzugsberechtigt\n"
              "A 2 02 6 0 Eigenverbrauch\n"
              "A 2 03 6 0 pauschalierte Landwirte\n"
              "A 2 04 10 0 § 6 Abs. 1 Z   (steuerfreie Umsätze ohne Vorsteuerabzug)\n"
              "A 2 06 10 0 § 6 Abs. 1 Z 1 iVm § 8 (Lohnveredelung)\n"
              "A 2 07 10 0 §6 Abs. 1 Z 2 bis 6 sowie §23 Abs. 5 (Reisevorleistungen im Drittlandsgebiet, grenzüberschr. Person.\n"
              "A 2 08 10 0 § 6 Abs. 1 Z 9 lit. a (Grundstücksumsätze)\n"
              "A 2 09 10 0 § 6 Abs. 1 Z 27 (Kleinunternehmer)\n"
              "A 2 16 10 0 Steuerfrei Übergang der Steuerschuld für Bauleistung\n"
              "A 2 17 13 0 Umsatzsteuer aus Bauleistung §19 Abs. 1a dritter Unterabsatz UStG 1994\n"
              "A 2 36 6 0 Sonstige Berichtigungen\n"
              "A 2 50 0 0 eigene 50");

    // Run again (a pass for another build from its start), nothing changes.
    d.datenImport = [](int32_t, const QString&) { };
    const QStringList vorher = AlleZeilen();
    DritterDurchlauf::Ausfuehren(661);
    // Only the pass's own place row differs.
    QStringList nachher = AlleZeilen(), davor = vorher;
    for (QStringList* l : {&nachher, &davor})
        l->erase(std::remove_if(l->begin(), l->end(), [](const QString& z) { return z.startsWith(QStringLiteral("Mandanteinstellungen:")); }),
                 l->end());
    EXPECT_TRUE(nachher == davor);
}

// A client of build 570: the third pass classifies open items (one without movements is an
// invoice, one holding only a payment a payment, an invoice takes its originating movement's
// document type), a paid item's three payment proposals become inactive, every address gets its
// first contact person as the leading one and vendors' charges are borne by both parties; the
// pass then runs to its end.
TEST_F(MandantKonvertierungTest, TheThirdPassOfBuild570ClassifiesOpenItemsAndSetsLeadingContacts)
{
    InstallMandantDienste();
    const auto dienste = qScopeGuard([] {
        FreeMandantInland();
        DMandant::CloseDB();
        UninstallMandantDienste();
    });
    const QString dir = tmp.file(QStringLiteral("neu570")) + u'/';
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    DritterDurchlauf::TDienste& d = DritterDurchlauf::Dienste();
    const auto zurueck = qScopeGuard([&d] { d = {}; });
    d.journalKorrektur = [](int) { };
    d.personensammelkonten = [](TBaseBuchungsjahr&) { };
    d.standardKonfigurationen = [] { };
    d.datenImport = [](int32_t, const QString&) { };
    for (int nr : {11, 13})
        d.schritte[nr] = [] { };
    const int32_t euro = einfuegen(TBaseWaehrung(), [](TBaseWaehrung& w) {
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
    });
    qktest::WaehrungsQuelle quelle;
    quelle.primaer = quelle.sekundaer = euro;
    CreateMandantInland(quelle);
    mandantInland->NeuLaden();

    int32_t findIt = 0;
    const auto op = [&](bool bezahlt, TOPHeaderArt art) {
        return einfuegen(TBaseOPHeader(), [&](TBaseOPHeader& o) {
            o.SOP_Nummer(QStringLiteral("R%1").arg(++findIt));
            o.fBezahlt = bezahlt;
            o.SArt_Nr(art);
        });
    };
    const auto bewegung = [&](int32_t kopf, TBuchvorgang bv, TZahlungstatus st, const char* betrag, int32_t belegart = 0) {
        const Currency c = Currency::FromString(QString::fromLatin1(betrag));
        return einfuegen(TBaseOPBewegung(), [&](TBaseOPBewegung& b) {
            b.fOPHeader_ID = kopf;
            b.fFindIt = ++findIt;
            b.SBuchvorgang_Nr(bv);
            b.SOP_Bearbeitung_Nr(opBildung);
            b.SZahlungsstatus_Nr(st);
            b.fWaehrung_1_ID = euro;
            b.fBetrag = c;
            b.fBetrag_Euro = c;
            b.fBetrag_Fremd = c;
            b.fBelegart_ID = belegart;
            b.SBelegdatum(TDateTime::EncodeDate(2003, 3, 1));
        });
    };
    const int32_t leer = op(false, opGutschrift);
    const int32_t nurZahlung = op(false, opRechnung);
    bewegung(nurZahlung, bvZahlung, zsGebucht, "-50.00");
    const int32_t rechnung = op(false, opZahlung);
    bewegung(rechnung, bvOhneZahlung, zsGebucht, "100.00", 5);
    bewegung(rechnung, bvZahlung, zsGebucht, "-30.00", 6);
    const int32_t bezahlt = op(true, opRechnung);
    bewegung(bezahlt, bvOhneZahlung, zsGebucht, "100.00", 5);
    bewegung(bezahlt, bvZahlung, zsGebucht, "-100.00", 6);
    std::vector<int32_t> vorschlaege;
    for (int i = 0; i < 3; ++i)
        vorschlaege.push_back(bewegung(bezahlt, bvZahlung, zsVorschlag, "-10.00"));

    const int32_t adresse = einfuegen(TBaseAdresse(), [](TBaseAdresse& a) { a.SNummer(QStringLiteral("A1")); });
    const int32_t partner = einfuegen(TBaseAnsprechpartner(), [adresse](TBaseAnsprechpartner& p) { p.fAdresse_ID = adresse; });
    const int32_t ohnePartner = einfuegen(TBaseAdresse(), [](TBaseAdresse& a) { a.SNummer(QStringLiteral("A2")); });
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SLieferantSpesenZuLasten_Nr(zlAuftraggeber);
        BeginTransaction();
        v->GetPB()->Update();
        EndTransaction();
    }

    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    DritterDurchlauf::Ausfuehren(570);
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(gelaufen, (QList<int> {1, 2, 9, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(TransactionCount(), 0);

    const auto art = [&](int32_t id) {
        TBaseOPHeader o;
        EXPECT_TRUE(lesen(o, id));
        return QStringLiteral("%1 %2").arg(int(o.LArt_Nr())).arg(o.fBelegart_ID).toStdString();
    };
    EXPECT_EQ(art(leer), "0 0") << "no movements, nothing open: an invoice";
    EXPECT_EQ(art(nurZahlung), "1 0") << "only a payment: a payment";
    EXPECT_EQ(art(rechnung), "0 5") << "an invoice with its originating document type";
    EXPECT_EQ(art(bezahlt), "0 5");
    for (const int32_t id : vorschlaege) {
        TBaseOPBewegung b;
        ASSERT_TRUE(lesen(b, id));
        EXPECT_EQ(b.LZahlungsstatus_Nr(), zsInaktiv) << id;
    }
    TBaseAdresse a;
    ASSERT_TRUE(lesen(a, adresse));
    EXPECT_EQ(a.fFuehrendAnsprechp_ID, partner);
    ASSERT_TRUE(lesen(a, ohnePartner));
    EXPECT_EQ(a.fFuehrendAnsprechp_ID, 0);
    auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
    EXPECT_EQ(v->LLieferantSpesenZuLasten_Nr(), int32_t(zlBeide));
    v.reset();
    EXPECT_EQ(DritterDurchlauf::Stand().erledigt, int(gelaufen.size())) << "the pass is done";
}

TEST_F(MandantKonvertierungTest, OpenItemsBelowBuild2073LoseTheirReferenceAndATextStartingWithTheCharacterZero)
{
    // The payment text is a note in the current layout: an older client with open items converts.
    const QString dir = Kompiliert("offeneposten/", 2000, QStringLiteral("OP"));
    {
        std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, 2000));
        const auto L = [](const char* s) { return QString::fromLatin1(s); };
        Put(d.get(), "OP_Header", {{L("ID"), L("1")}, {L("OP_Nummer"), L("R1")}, {L("Zahlungsreferenz"), L("RF18")}, {L("Zahlungstext"), L("Miete Jaenner")}});
        Put(d.get(), "OP_Header", {{L("ID"), L("2")}, {L("OP_Nummer"), L("R2")}, {L("Zahlungsreferenz"), L("RF19")}});
        // A text whose first byte is the character 0, as older builds left it.
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(L("OP_Header")));
        TRecord* rec = na.GetDataRec();
        rec->ReInit();
        na.CreateValue(L("ID"))->SetAsString(L("3"));
        na.CreateValue(L("OP_Nummer"))->SetAsString(L("R3"));
        uint8_t* text = rec->GetTable()->GetFieldByName(L("Zahlungstext"))->FieldPtr(rec);
        text[0] = 0;
        std::memcpy(text + 1, "Rest", 4);
        rec->GetPB()->Insert();
        ASSERT_EQ(rec->GetPB()->status(), 0);
        d.reset();
        Dictionaries()->CloseUnused();
    }
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), DMandant::Build);
    EXPECT_EQ(Zeilen("OP_Header", {QStringLiteral("OP_Nummer"), QStringLiteral("Zahlungsreferenz"), QStringLiteral("Zahlungstext")}),
              (QStringList {QStringLiteral("R1||Miete Jaenner"), QStringLiteral("R2||"), QStringLiteral("R3||")}));
}

} // namespace
