// The print-form file of a client's forms: a form exported and imported into another client
// gives the same bytes again and prints; header fields, language, trays and the shared filter
// profiles come along; a second import updates the form; files without header, of unknown lists
// or with a damaged body import nothing.

#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDruckLauf.h"

#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/FilterProfiles.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/BaseRecords.h"
#include "base/records/FilterMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

// The list the lists' module registers for the customer list.
TListenInfo kundenliste()
{
    TListenInfo i {};
    i.ID = 9;
    i.Bezeichnung.Assign("Kundenliste");
    i.Gruppe = 1;
    i.Kategorie = uint8_t(fkKUL);
    i.Frei = true;
    return i;
}
// Kept for the whole program run, because SetUp registers the list by this array's address with a
// count of 1 and TearDown removes it by the same address.
const TListenInfo kKundenliste[] = {kundenliste()};

// Supplies one customer row to the pipeline named "Kunden" of list 9, so prints that are given no
// rows of their own still have something to show.
class Kunden : public IPipelineFactory {
public:
    // Builds no manager itself; this factory only fills one that was read from a form's body.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kunden")));
        // Another list, a missing pipeline or one of a different type is answered with false and
        // left unchanged. The cast gives null in the last two cases, so p is not used before this
        // check.
        if (listenId != 9 || !p)
            return false;
        // The values of the row stand in the order of these field names, and "Importkunde" is the
        // text the print test looks for.
        p->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Name"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                    QStringLiteral("Saldo")},
                   {{200001, QStringLiteral("Importkunde"), QStringLiteral("1010"), QStringLiteral("Wien"), 1.5}});
        return true;
    }
};

// A component that counts how often a form body made one: each reading of a body makes it anew.
class TLeseZaehler : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    TLeseZaehler()
        : TRComponent(StaticClass())
    {
        ++erzeugt;
    }
    // Shared by all instances and never reset by itself, so a test sets it to 0 right before the
    // step it wants to measure.
    static inline int erzeugt = 0;
};
QK_REPORT_CLASS(TLeseZaehler, TRComponent)

class Formulardatei : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddListen({kKundenliste, 1});
        InitializeFilterProfiles();
        daten = std::make_shared<Kunden>();
        TPipelineFactory::AddFactory(daten);
    }
    void TearDown() override
    {
        // A test may end with a client still open, so that is closed first; the registrations then
        // go in the opposite order of SetUp.
        schliessen();
        TPipelineFactory::RemoveFactory(daten);
        FinalizeFilterProfiles();
        RemoveListen(kKundenliste);
    }
    // A client (with the languages D and, in the first client only, E) in its own folder.
    void oeffnen(const QString& name, bool mitEnglisch)
    {
        // Switching clients closes the earlier one, so records read from it must be released by
        // the test beforehand.
        schliessen();
        db.Open(tmp.file(name), true);
        // Set after Open has returned, so a failed opening does not make TearDown close a database
        // that was never open.
        offen = true;
        deutsch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("D")); })->fID;
        // 0 means that the client has no such language; a form with the language 0 likewise has
        // none.
        englisch = mitEnglisch
            ? qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("E")); })->fID
            : 0;
        // The language ID differs from client to client and has to be in place before the client's
        // data is created from this source.
        quelle.sprache = deutsch;
        CreateMandantInland(quelle);
    }
    void schliessen()
    {
        // Makes the call harmless when nothing is open, as on the first oeffnen() of a test.
        if (!offen)
            return;
        // Released while the database is still open, as the reverse of the order in oeffnen().
        FreeMandantInland();
        db.Close();
        offen = false;
    }
    static std::unique_ptr<TFormular> lies(int32_t id)
    {
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        return f;
    }
    // A client-specific customer list with the standard form's body.
    std::unique_ptr<TFormular> formular(int32_t code, int32_t sprache)
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.SKategorie_Nr(fkKUL);
                               f.fCode = code;
                               f.fSprache_ID = sprache;
                               f.SHerkunft_Nr(fhSpezifisch);
                               // Code 7 gets a fixed name that the import test compares; others
                               // are named after their number, so code 11 becomes "Variante 11".
                               f.SVariante(code == 7 ? QStringLiteral("Kunden nach Ort") : QStringLiteral("Variante %1").arg(code));
                           })->fID;
        auto f = lies(id);
        // The body is stored in a second step, through the record read back from the table,
        // because it needs the form's ID.
        ListenDruck::SpeichereFormularBody(*f, ReadFormFile(FindStandardForm(9)->file).body);
        return f;
    }
    static QByteArray export_(TFormular& f)
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        FormularDatei::SaveToStream(b, f);
        return b.data();
    }
    static bool import_(const QByteArray& bytes, TFormular& f, TFormularHerkunft h = fhSpezifisch)
    {
        QBuffer b;
        // The bytes are set before opening, since QBuffer ignores setData() while it is open.
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        return FormularDatei::LoadFromStream(f, h, b);
    }
    static void schreibeProfil(int32_t formId, int pipeline, const QByteArray& bytes)
    {
        // User 0 in the client's store is the all-users profile, the one that travels in the form
        // file.
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 1, 0, FormularDatei::FilterProfilName(formId, pipeline), QString());
        ASSERT_TRUE(p);
        p->stream()->write(bytes);
        // The bytes go straight into the stream, so the mark for a change is set by hand before
        // Save().
        p->FFTouched = true;
        p->Save();
    }
    static QByteArray leseProfil(int32_t formId, int pipeline)
    {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 1, 0, FormularDatei::FilterProfilName(formId, pipeline), QString());
        // A missing and an empty profile both give empty bytes.
        if (!p || p->empty())
            return {};
        // readAll() starts at the current position, so the stream is wound back first.
        p->stream()->seek(0);
        return p->stream()->readAll();
    }
    static int formulareDerListe()
    {
        TFormular f;
        int n = 0;
        f.GetPB()->SetStatusFilter({4, 9});
        // Runs until the status is no longer 0 and adds one for each form of list 9, so forms of
        // other lists do not count.
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            n += f.fListen_ID == 9;
        return n;
    }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    bool offen = false;
    qktest::SprachQuelle quelle {QStringLiteral("D")};
    int32_t deutsch = 0, englisch = 0;
    std::shared_ptr<Kunden> daten;
};

// Pipeline 1 has the bare ID, and a later one gets its number less one appended: ID 0x2a with
// pipeline 2 gives 0000002a followed by 00000001. Padding both parts to eight digits keeps the
// names of different forms apart.
TEST(FilterProfilName, EightHexDigitsOfTheIdAndThePipelineAfterTheFirst)
{
    EXPECT_EQ(FormularDatei::FilterProfilName(0x2a, 1), QStringLiteral("0000002a"));
    EXPECT_EQ(FormularDatei::FilterProfilName(0x2a, 2), QStringLiteral("0000002a00000001"));
    EXPECT_EQ(FormularDatei::FilterProfilName(0x1234abcd, 3), QStringLiteral("1234abcd00000002"));
}

TEST_F(Formulardatei, ExportedAndImportedIntoAnotherClientGivesTheSameBytesAndPrints)
{
    oeffnen(QStringLiteral("a"), true);
    auto a = formular(7, englisch);
    // Any bytes will do, since the export has to carry the profile along unread.
    schreibeProfil(a->fID, 1, QByteArray("filter of the list pipeline"));
    const QByteArray datei = export_(*a);
    ASSERT_TRUE(datei.startsWith("ZFM version 0001")) << "no template, no XML kind: the lowest version";
    const TFormFile gelesen = ReadFormFile(datei);
    EXPECT_EQ(gelesen.code, 7);
    EXPECT_EQ(gelesen.language, QStringLiteral("E"));
    ASSERT_EQ(gelesen.filterSections.size(), 1u) << "one data pipeline besides the print system";
    EXPECT_EQ(gelesen.filterSections[0], QByteArray("filter of the list pipeline"));
    a.reset(); // a record does not outlive its client

    // This client lacks the language E, which forces the import to choose another one for the
    // form.
    oeffnen(QStringLiteral("b"), false);
    TFormular b;
    ASSERT_TRUE(import_(datei, b));
    EXPECT_EQ(int(b.fCode), 7);
    EXPECT_EQ(int(b.fListen_ID), 9);
    EXPECT_EQ(b.LKategorie_Nr(), fkKUL);
    EXPECT_EQ(b.LVariante(), QStringLiteral("Kunden nach Ort"));
    EXPECT_EQ(b.LHerkunft_Nr(), fhSpezifisch);
    EXPECT_FALSE(bool(b.fVorschlag));
    EXPECT_EQ(int(b.fSprache_ID), deutsch) << "no language E in this client: the client's own";
    EXPECT_EQ(leseProfil(b.fID, 1), QByteArray("filter of the list pipeline"));
    // The import also creates a printer assignment for the form. The loop counts all of them and
    // checks that the single one belongs to the new form and to all users.
    TDruckerzuordnung dz;
    dz.GetPB()->SetStatusFilter({4, 9});
    int zuordnungen = 0;
    for (dz.GetPB()->First(); dz.GetPB()->status() == 0; dz.GetPB()->Next()) {
        ++zuordnungen;
        EXPECT_EQ(int(dz.fFormular_ID), int(b.fID));
        EXPECT_EQ(int(dz.fBenutzer_ID), 0) << "for all users";
        EXPECT_TRUE(dz.LFormulardrucker().isEmpty()) << "no printer of its own";
    }
    EXPECT_EQ(zuordnungen, 1);

    // Back out with the other language: only that item differs.
    TFormFile erwartet = gelesen;
    erwartet.language = QStringLiteral("D");
    // The expected bytes come from the first file with its language changed from E to D, because
    // the second client has stored D. Any other difference between the two exports fails here.
    EXPECT_EQ(export_(b), WriteFormFile(erwartet));

    // It prints with its own body.
    EXPECT_EQ(ListenDruck::FormularBody(b), gelesen.body);
    // No rows are passed, so the customer comes from the registered factory, and the imported body
    // must have kept the pipeline it looks for.
    auto m = ListenDruck::LadePipelineMgr(&b, 9, nullptr);
    TDruckInfo di;
    di.Druckmedium = dmDatei;
    di.Dateiformat = dfHTML;
    di.Dateianzeigen = false;
    di.PDFVerschluesseln = tsUnchecked;
    di.Dateiname = tmp.file(QStringLiteral("import.html"));
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    QFile html(di.Dateiname);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("Importkunde"));

    // The same file again updates the form instead of adding a second one.
    TFormular nochmal;
    // A fresh record without an ID is used, so the existing form must be found through the file's
    // contents and not through the object.
    ASSERT_TRUE(import_(datei, nochmal));
    EXPECT_EQ(int(nochmal.fID), int(b.fID));
    EXPECT_EQ(formulareDerListe(), 1);
}

// An imported body runs the after-save routine it names with the bytes the form stores.
TEST_F(Formulardatei, AnImportedBodyRunsTheAfterSaveRoutineItNames)
{
    // Declared before the guard and so destroyed after it: the routine writes into this list by
    // reference and is unregistered first, also when an assertion ends the test early.
    QList<QByteArray> gesehen;
    ReportRoutines::RegisterBodyRoutine(QStringLiteral("FormularGespeichert"),
                                        [&](TPipelineMgr&, const QByteArray& body) { gesehen << body; });
    const auto weg = qScopeGuard([] { ReportRoutines::Unregister(QStringLiteral("FormularGespeichert")); });
    oeffnen(QStringLiteral("a"), false);
    auto a = formular(7, 0);
    auto m = ListenDruck::LadePipelineMgr(a.get(), 9, nullptr);
    // The name is set on a manager that has already been loaded. It becomes an event when a body
    // containing it is read, so the save on the next line calls nothing.
    m->SetProp(QStringLiteral("OnAfterSave"), QStringLiteral("FormularGespeichert"));
    ListenDruck::SpeicherePipelineMgr(*a, *m);
    EXPECT_TRUE(gesehen.isEmpty()) << "the name is stored; the loaded manager had no such event";
    const QByteArray datei = export_(*a);
    a.reset();

    oeffnen(QStringLiteral("b"), false);
    TFormular b;
    ASSERT_TRUE(import_(datei, b));
    ASSERT_EQ(gesehen.size(), 1);
    EXPECT_TRUE(gesehen[0].startsWith("Formularversion 0002"));
    // The routine has to see exactly the bytes that were stored, not a second writing of them.
    EXPECT_EQ(gesehen[0], ListenDruck::FormularBody(b));
    // Loaded again for printing, the name gives the event.
    EXPECT_TRUE(bool(ListenDruck::LadePipelineMgr(&b, 9, nullptr)->onAfterSave));
}

// The import checks the body by reading it, and that reading serves its after-save as well.
TEST_F(Formulardatei, AnImportReadsTheBodyOnce)
{
    // Reading a body creates its components by class, so the counting class must be known before a
    // body that contains it is read.
    TRClassRegistry::Instance().Register(TLeseZaehler::StaticClass());
    oeffnen(QStringLiteral("a"), false);
    auto a = formular(7, 0);
    auto m = ListenDruck::LadePipelineMgr(a.get(), 9, nullptr);
    m->Add<TLeseZaehler>(QStringLiteral("Zaehler"));
    ListenDruck::SpeicherePipelineMgr(*a, *m);
    const QByteArray datei = export_(*a);
    a.reset();

    oeffnen(QStringLiteral("b"), false);
    // Adding the component and exporting the form may have raised the counter, so it starts again
    // just before the import.
    TLeseZaehler::erzeugt = 0;
    TFormular b;
    ASSERT_TRUE(import_(datei, b));
    EXPECT_EQ(TLeseZaehler::erzeugt, 1);
    // Checked after the count, because loading the manager reads the body once more and would
    // raise it to 2.
    EXPECT_NE(ListenDruck::LadePipelineMgr(&b, 9, nullptr)->FindComponent(QStringLiteral("Zaehler")), nullptr);
}

TEST_F(Formulardatei, TemplateAndXmlKindChooseTheVersionAndComeBack)
{
    oeffnen(QStringLiteral("a"), true);
    struct {
        int32_t vorlage;
        const char* xml;
        // The template alone leads to version 0002, while an XML kind leads to 0003 with or
        // without a template. With neither it stays at 0001, as the export test above expects.
        const char* wort;
    } const faelle[] = {{4, "", "ZFM version 0002"}, {0, "UBL", "ZFM version 0003"}, {4, "UBL", "ZFM version 0003"}};
    // Raised before use, so the three cases get the codes 11, 12 and 13 and do not update each
    // other's form.
    int32_t code = 10;
    for (const auto& f : faelle) {
        auto a = formular(++code, 0);
        a->fVorlageform_Code = f.vorlage;
        a->SXMLDatenart(QString::fromLatin1(f.xml));
        // The changed fields are written to the table before the export.
        a->GetPB()->Update();
        const QByteArray datei = export_(*a);
        EXPECT_TRUE(datei.startsWith(f.wort)) << f.wort;
        // Both fields are emptied in the table after the export, so the values found after the
        // import can only have come from the file. Left as they were, an import that ignored them
        // would pass as well.
        a->fVorlageform_Code = 0;
        a->SXMLDatenart(QString());
        a->GetPB()->Update();
        TFormular b;
        ASSERT_TRUE(import_(datei, b));
        EXPECT_EQ(int(b.fID), a->fID) << "same key: updated";
        EXPECT_EQ(int(b.fVorlageform_Code), f.vorlage);
        EXPECT_EQ(b.LXMLDatenart(), QString::fromLatin1(f.xml));
        EXPECT_EQ(int(b.fSprache_ID), 0) << "no language stays none";
        EXPECT_EQ(export_(b), datei);
    }
}

TEST_F(Formulardatei, FilesWithoutHeaderOfUnknownListsOrDamagedImportNothing)
{
    oeffnen(QStringLiteral("a"), true);
    auto a = formular(7, 0);
    const QByteArray datei = export_(*a);
    a.reset();
    // The second client has no forms, so a count of 0 proves that a refused file left nothing
    // behind.
    oeffnen(QStringLiteral("b"), false);

    TFormular f;
    // Files that are readable but unsuitable are refused with false; damaged ones, further down,
    // raise an exception.
    EXPECT_FALSE(import_(ReadFormFile(datei).body, f)) << "a body alone has no header";
    TFormFile fremd = ReadFormFile(datei);
    // Only list 9 is registered by the fixture, so this number belongs to no known list while the
    // rest of the file stays intact.
    fremd.listenId = 4711;
    EXPECT_FALSE(import_(WriteFormFile(fremd), f)) << "unknown list";
    EXPECT_EQ(formulareDerListe(), 0);
    // A transaction left open by a refused import would also enclose whatever the next one writes.
    EXPECT_FALSE(TransactionActive());

    QByteArray beschaedigt = datei;
    // Cuts off the last 40 bytes, so the file begins correctly and its fault shows only towards
    // the end.
    beschaedigt.truncate(datei.size() - 40);
    EXPECT_THROW(import_(beschaedigt, f), EFormFileError);
    // The version mark takes up 16 of these 30 bytes, so the file is recognised and then breaks
    // off in its first fields.
    QByteArray kurz = datei.left(30);
    EXPECT_THROW(import_(kurz, f), EFormFileError);
    EXPECT_EQ(formulareDerListe(), 0) << "nothing of a damaged file is kept";
    EXPECT_FALSE(TransactionActive());
    // An empty file is a damaged one with its reason, never a silent abort.
    try {
        import_(QByteArray(), f);
        // Reached whenever no exception comes, even if the import returned false, because the user
        // would then learn no reason.
        ADD_FAILURE() << "an empty file was accepted";
    } catch (const EFormFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Druckformulardatei ist leer."));
    }
    EXPECT_FALSE(TransactionActive());
}

} // namespace
