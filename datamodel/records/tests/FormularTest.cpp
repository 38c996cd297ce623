// Print forms: the mirror of standard and global forms in the program-global database with its
// language code, what removal does to it, the successor condition and the texts of printer
// assignments.

#include "datamodel/records/DMandantKlFormular.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores forms in the client database and follows their traces elsewhere: the mirror in the
// program-global database, the condition row, saved filters, printer assignments and the segments
// of the form file. Saving or removing a form carries these along, so the tests act on the form
// and then read the other tables directly. The fixture opens both databases, with German as the
// home language, which decides the language code written to a mirror. Values determined on a read,
// such as the printer, hold until the form is read again.
class FormularTest : public ::testing::Test {
protected:

    void SetUp() override
    {
        db.Open(tmp.path(), true);
        deutsch = sprache("DEU", "Deutsch");
        englisch = sprache("ENG", "Englisch");
        // The language source needs the id of the stored German record before it is handed over,
        // and that record needs the open database, which fixes the order of these steps.
        quelle.sprache = deutsch;
        CreateMandantInland(quelle);
    }
    void TearDown() override
    {
        // The flag is global, so it is reset here even if a test stops before doing so itself. The
        // databases are closed last, after an open transaction has been aborted and the client
        // data released.
        SystemformularNichtLoeschen = false;
        AbortAnyTransaction();
        FreeMandantInland();
        db.Close();
    }

    static int32_t sprache(const char* code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseSprache>([&](TBaseSprache& s) {
                   s.SSprache(QString::fromLatin1(code));
                   s.SBezeichnung(QString::fromLatin1(name));
               })->fID;
    }

    std::unique_ptr<TFormular> formular(TFormularHerkunft herkunft, int32_t spracheID, int32_t code = 1,
                                        const QString& bedingung = QString())
    {
        return qktest::MandantTestDb::Insert<TFormular>([&](TFormular& f) {
            f.SKategorie_Nr(fkRE);
            f.SHerkunft_Nr(herkunft);
            f.fSprache_ID = spracheID;
            f.fListen_ID = 7;
            f.fCode = code;
            f.SVariante(QStringLiteral("Rechnung"));
            f.SBedingung_Nachfolger(bedingung);
        });
    }

    // The mirrors in the program-global database.
    static std::vector<std::unique_ptr<DFibuKl::TFormular>> spiegel()
    {
        std::vector<std::unique_ptr<DFibuKl::TFormular>> alle;
        DFibuKl::TFormular g;
        // Status 9 is let through as a normal result: it ends the walk below when there is no
        // further row, also when the table is empty.
        g.GetPB()->SetStatusFilter({9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
            auto k = std::make_unique<DFibuKl::TFormular>();
            // Next overwrites the buffer of the one reading record, so each row is copied into an
            // object of its own. The copy covers the whole stored row, including the reserved
            // fields.
            std::memcpy(k->GetDataPtr(), g.GetDataPtr(), sizeof(DFibuBase::TBaseFormularRow));
            alle.push_back(std::move(k));
        }
        return alle;
    }

    // Takes exactly three bytes and doesn't stop at a zero byte; otherwise a code of three zero
    // bytes would look like an empty one.
    static QByteArray sprachBytes(const DFibuKl::TFormular& g) { return QByteArray(g.fSprache_Sprache, 3); }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    qktest::SprachQuelle quelle {QStringLiteral("DEU")};
    int32_t deutsch = 0, englisch = 0;
};

TEST_F(FormularTest, ASpecificFormHasNoMirror)
{
    auto f = formular(fhSpezifisch, 0);
    EXPECT_EQ(f->StdGlb_ID(), 0);
    EXPECT_EQ(f->LStdGlb_Formular(), nullptr);
    EXPECT_TRUE(spiegel().empty());
}

TEST_F(FormularTest, StandardAndGlobalFormsAreMirroredWithTheirLanguageCode)
{
    struct Fall {
        TFormularHerkunft herkunft;
        int32_t* sprache;
        QByteArray code;
    };
    int32_t ohne = 0;
    // Three outcomes are told apart: no language gives three blanks, the home language three zero
    // bytes, and another language its own code, here "ENG".
    const Fall faelle[] = {
        {fhStandard, &ohne, QByteArray("   ")},
        {fhGlobal, &deutsch, QByteArray(3, '\0')},
        {fhStandard, &englisch, QByteArray("ENG")},
    };
    int32_t code = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(code);
        // The code grows from 1 to 3, so it also serves as the number of mirrors expected after
        // each insert.
        auto form = formular(f.herkunft, *f.sprache, ++code);
        auto alle = spiegel();
        ASSERT_EQ(alle.size(), size_t(code));
        // The form just stored has the highest code and is expected last in reading order; the
        // comparison of fCode below confirms that it is the right row.
        const DFibuKl::TFormular& g = *alle.back();
        EXPECT_EQ(sprachBytes(g), f.code);
        EXPECT_EQ(int32_t(g.fCode), code);
        EXPECT_EQ(g.LVariante(), QStringLiteral("Rechnung"));
        EXPECT_EQ(int32_t(g.fReserviert1), 0);
        EXPECT_EQ(int32_t(g.fReserviert2), 0);
        EXPECT_EQ(form->StdGlb_ID(), int32_t(g.fID));
    }
}

TEST_F(FormularTest, AnUpdateReachesTheMirrorAndAReadTakesItsVariant)
{
    auto f = formular(fhGlobal, 0);
    f->SXMLDatenart(QStringLiteral("Rechnung"));
    f->fVorschlag = true;
    f->GetPB()->Update();
    ASSERT_EQ(spiegel().size(), 1u);
    EXPECT_EQ(spiegel()[0]->LXMLDatenart(), QStringLiteral("Rechnung"));
    EXPECT_TRUE(bool(spiegel()[0]->fVorschlag));
    // An update must change the existing mirror and not add another: there is still one row, with
    // the id that the form reports.
    EXPECT_EQ(int32_t(spiegel()[0]->fID), f->StdGlb_ID());

    // Another client renamed the global form: reading the form takes the name over.
    DFibuKl::TFormular g;
    g.SetKeyID(f->StdGlb_ID());
    g.GetPB()->Curr();
    // Changes the mirror alone, behind the form's back. The form row in the client database
    // doesn't contain 44, so the value can only arrive when the form is read.
    g.fVorlageform_Code = 44;
    g.GetPB()->Update();
    TFormular gelesen;
    gelesen.SetKeyID(f->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(int32_t(gelesen.fVorlageform_Code), 44);
}

TEST_F(FormularTest, RemovalAndTheMirror)
{
    auto standard = formular(fhStandard, 0, 1);
    auto global = formular(fhGlobal, 0, 2);
    ASSERT_EQ(spiegel().size(), 2u);
    // With the flag set, the standard form's mirror survives its form while the global form's
    // mirror goes: of codes 1 and 2 only 1 is left.
    SystemformularNichtLoeschen = true;
    standard->GetPB()->Remove();
    global->GetPB()->Remove();
    auto bleibt = spiegel();
    ASSERT_EQ(bleibt.size(), 1u);
    EXPECT_EQ(int32_t(bleibt[0]->fCode), 1);
    SystemformularNichtLoeschen = false;
    auto noch = formular(fhStandard, 0, 3);
    // With the flag off, a standard form takes its mirror along. The count goes from one to two
    // with the insert and back to one, the row left over from code 1.
    noch->GetPB()->Remove();
    ASSERT_EQ(spiegel().size(), 1u);
}

TEST_F(FormularTest, TheSuccessorConditionIsWrittenWithTheForm)
{
    auto f = formular(fhSpezifisch, 0, 1, QStringLiteral("Betrag > 100"));
    // The condition has a row of its own, keyed by the form's id. Reading it directly shows that
    // saving the form wrote it.
    TBaseFormularBedingung b;
    b.SetKeyFormularID(f->fID);
    b.GetPB()->SetStatusFilter({4});
    b.GetPB()->Curr();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_EQ(b.LBedingung(), QStringLiteral("Betrag > 100"));

    TFormular gelesen;
    gelesen.SetKeyID(f->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.LBedingung_Nachfolger(), QStringLiteral("Betrag > 100"));
    gelesen.SBedingung_Nachfolger(QStringLiteral("Betrag > 200"));
    gelesen.GetPB()->Update();
    b.GetPB()->Curr();
    EXPECT_EQ(b.LBedingung(), QStringLiteral("Betrag > 200"));
    // An empty condition removes the row instead of storing an empty text, so the read below must
    // end with a status other than 0.
    gelesen.SBedingung_Nachfolger(QString());
    gelesen.GetPB()->Update();
    b.SetKeyFormularID(f->fID);
    b.GetPB()->Curr();
    EXPECT_NE(b.GetPB()->status(), 0);
}

TEST_F(FormularTest, PrinterAssignmentTexts)
{
    auto f = formular(fhSpezifisch, englisch, 5);
    // The text is built from origin, category, language, code and variant. The category name is
    // fetched from its enumeration, so the test doesn't depend on its wording.
    EXPECT_EQ(f->IdText(), QStringLiteral("Formular Spe. ") + RecEnumRel(f.get(), rFormularKategorie, f->fKategorie_ID)->GetText()
                               + QStringLiteral(" Englisch 5 Rechnung"));
    TDruckerzuordnung alle;
    alle.Init();
    alle.fFormular_ID = f->fID;
    // User id 0 means that the assignment isn't tied to one user, and the text then has no name in
    // front of the form.
    alle.fBenutzer_ID = 0;
    EXPECT_EQ(alle.IdText(), QStringLiteral("Druckerzuordnung für ") + f->IdText());
    TMBenutzer m;
    m.Init();
    m.fSBenutzer_ID = 9;
    m.GetPB()->Insert();
    TDruckerzuordnung eine;
    eine.Init();
    eine.fFormular_ID = f->fID;
    eine.fBenutzer_ID = 9;
    // The client user has no system user: "?" stands for the name.
    EXPECT_EQ(eine.IdText(), QStringLiteral("Druckerzuordnung für ? ") + f->IdText());
}

// The report package's printer information, as a workstation with one printer "Laser" that has
// an upper (1) and a lower (2) tray.
class LaserTrays : public IPrinterTrays {
public:
    QString GetBinName(const QString& printer, int binNo) override
    {
        if (printer != QStringLiteral("Laser"))
            return QString();
        return binNo == 1 ? QStringLiteral("Oberer Schacht") : binNo == 2 ? QStringLiteral("Unterer Schacht") : QString();
    }
    int GetBinNo(const QString& printer, const QString& binName) override
    {
        // The reverse search tries both trays. An empty name is excluded because another printer
        // gives an empty text for each tray, so an empty name would match tray 1 there.
        for (int n : {1, 2})
            if (!binName.isEmpty() && GetBinName(printer, n) == binName)
                return n;
        return -1;
    }
};

TEST_F(FormularTest, TheEffectivePrinterIsTheFormsAssignmentDeterminedOncePerRead)
{
    LaserTrays trays;
    // The service is registered as a plain pointer to a local object, so it is taken back at the
    // end of the test, before the object is destroyed.
    DFibuKl::SetPrinterTrays(&trays);
    auto f = formular(fhSpezifisch, 0, 1);
    auto zuordnung = qktest::MandantTestDb::Insert<TDruckerzuordnung>([&](TDruckerzuordnung& z) {
        z.fFormular_ID = f->fID;
        z.fBenutzer_ID = 0;
        z.SFormulardrucker(QStringLiteral("Laser"));
        // The trays are assigned crosswise, 2 for the first page and 1 for the following ones. A
        // mix-up of page and tray number would show at once.
        z.fSchacht_Erste_Seite = 2;
        z.fSchacht_Folgeseite = 1;
    });
    TFormular gelesen;
    gelesen.SetKeyID(f->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.Druckerherkunft(), TDruckerherkunft::dhFormular);
    EXPECT_EQ(gelesen.Druckerherkunft_Bez(), DruckerherkunftBezeichnungen[size_t(TDruckerherkunft::dhFormular)]);
    EXPECT_EQ(gelesen.Formulardrucker(), QStringLiteral("Laser"));
    EXPECT_EQ(gelesen.LSchacht(1), 2);
    EXPECT_EQ(gelesen.LSchacht(2), 1);
    EXPECT_EQ(gelesen.LSchachtBez(1), QStringLiteral("Unterer Schacht"));
    EXPECT_EQ(gelesen.LSchachtBez(2), QStringLiteral("Oberer Schacht"));

    // The assignment's trays by name: a name the printer does not have stores -1.
    zuordnung->SSchacht_Erste_Seite_Bez(QStringLiteral("Oberer Schacht"));
    zuordnung->SSchacht_Folgeseite_Bez(QStringLiteral("Kassette"));
    EXPECT_EQ(int(zuordnung->fSchacht_Erste_Seite), 1);
    EXPECT_EQ(int(zuordnung->fSchacht_Folgeseite), -1);
    EXPECT_EQ(zuordnung->LSchacht_Erste_Seite_Bez(), QStringLiteral("Oberer Schacht"));
    // The printer changes after the tray names were resolved with "Laser". The numbers stay as
    // they are, so tray 1 now belongs to a printer for which no name is known.
    zuordnung->SFormulardrucker(QStringLiteral("Tinte"));
    zuordnung->GetPB()->Update();

    // What was determined holds until the form is read again.
    EXPECT_EQ(gelesen.Formulardrucker(), QStringLiteral("Laser"));
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.Formulardrucker(), QStringLiteral("Tinte"));
    EXPECT_EQ(gelesen.LSchacht(1), 1);
    EXPECT_EQ(gelesen.LSchachtBez(1), QString()) << "the other printer has no trays we know";
    DFibuKl::SetPrinterTrays(nullptr);
}

TEST_F(FormularTest, RemovingAFormRemovesItsSavedFilters)
{
    auto f = formular(fhSpezifisch, 0, 1);
    auto anderes = qktest::MandantTestDb::Insert<TFormular>([](TFormular& a) {
        a.SKategorie_Nr(fkRE);
        a.SHerkunft_Nr(fhSpezifisch);
        a.fCode = 2;
        a.SVariante(QStringLiteral("Andere"));
    });
    auto filter = [](int8_t art, const QString& herkunft) {
        return qktest::MandantTestDb::Insert<TBaseBFilter>([&](TBaseBFilter& b) {
                   b.fArt = art;
                   b.SHerkunft(herkunft);
                   b.SName(QStringLiteral("F"));
               })->fID;
    };
    // A filter belongs to a form through the start of its origin text: the form's id as eight
    // hexadecimal digits, for example 26 as "0000001a". The padding keeps the prefix at a fixed
    // length for all ids.
    const QString eigen = QString::asprintf("%.8x", unsigned(f->fID));
    const QString fremd = QString::asprintf("%.8x", unsigned(anderes->fID));
    const int32_t weg1 = filter(1, eigen + QStringLiteral("Liste"));
    const int32_t weg2 = filter(1, eigen);
    // The two filters that must stay each differ in one respect only: this one has the right
    // prefix but another kind, the next one the right kind but another form's prefix.
    const int32_t andereArt = filter(2, eigen + QStringLiteral("Liste"));
    const int32_t anderesFormular = filter(1, fremd + QStringLiteral("Liste"));
    f->GetPB()->Remove();
    // Status 4 is let through, so a missing filter gives false and not an error.
    auto gibtEs = [](int32_t id) {
        TBaseBFilter b;
        b.SetKeyID(id);
        b.GetPB()->SetStatusFilter({4});
        b.GetPB()->Curr();
        return b.GetPB()->status() == 0;
    };
    EXPECT_FALSE(gibtEs(weg1));
    EXPECT_FALSE(gibtEs(weg2));
    EXPECT_TRUE(gibtEs(andereArt));
    EXPECT_TRUE(gibtEs(anderesFormular));
}

// The stored segments of a form: (segment number, data size) in key order.
std::vector<std::pair<int, int>> FormularSegmente(TFormular& f)
{
    std::vector<std::pair<int, int>> v;
    // The segment record is also the cursor: Next moves it to the following segment, and the loop
    // ends at the first status other than 0. The owner check inside makes sure that the walk
    // doesn't run into another form's segments.
    for (TFormulardaten* d = f.LFormulardaten_Segment(); d && d->GetPB()->status() == 0; d->GetPB()->Next()) {
        v.emplace_back(int(d->fSegment), int(d->GetData().size()));
        EXPECT_EQ(int32_t(d->fFormular_ID), int32_t(f.fID));
    }
    return v;
}

TEST_F(FormularTest, TheFormFileIsStoredInSegmentsAndReadBackWhole)
{
    auto f = formular(fhSpezifisch, 0, 1);
    auto andere = qktest::MandantTestDb::Insert<TFormular>([](TFormular& f) {
        f.SHerkunft_Nr(fhSpezifisch);
        f.fCode = 2;
        f.SVariante(QStringLiteral("Mahnung"));
    });
    // The size is chosen so that the file doesn't fill its segments: 40000 bytes are two segments
    // of 16384 and 7232 bytes in a third.
    QByteArray datei(40000, '\0');
    // The pattern repeats every 251 bytes, which doesn't divide 16384, so each segment starts at a
    // different place in it and swapped segments would be noticed.
    for (int i = 0; i < datei.size(); ++i)
        datei[i] = char(i * 7 % 251);
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(andere.get(), TFormulardaten::StaticClass(), false));
        // The other form gets its file first. It is there to show that replacing and removing the
        // first form's file leaves it alone.
        s->Write("fremd", 5);
    }
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(f.get(), TFormulardaten::StaticClass(), false));
        ASSERT_EQ(s->Write(datei.constData(), int(datei.size())), int(datei.size()));
        EXPECT_EQ(s->SegmentSize(), 16384);
    }
    using Seg = std::vector<std::pair<int, int>>;
    EXPECT_EQ(FormularSegmente(*f), (Seg {{1, 16384}, {2, 16384}, {3, 16384}}));
    {
        TMultiRecStream s(f.get(), TFormulardaten::StaticClass(), false);
        QByteArray zurueck(s.GetSize(), '\0');
        // Cut to the number of bytes actually read. The file comes back in whole segments, 49152
        // bytes, so the last 9152 are filler and only the first 40000 are compared.
        zurueck.resize(s.Read(zurueck.data(), int(zurueck.size())));
        ASSERT_EQ(zurueck.size(), 3 * 16384);
        EXPECT_EQ(zurueck.left(datei.size()), datei);
    }
    TFormulardaten* erstes = f->LFormulardaten();
    ASSERT_NE(erstes, nullptr);
    ASSERT_NE(erstes->LFormular(), nullptr);
    EXPECT_EQ(int32_t(erstes->LFormular()->fCode), 1);

    // A shorter file leaves no segments of the longer one behind.
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(f.get(), TFormulardaten::StaticClass(), false));
        s->Write("kurz", 4);
    }
    // Even four bytes take up a whole segment. Segments 2 and 3 of the former file must be gone,
    // or reading would append old data to the new file.
    EXPECT_EQ(FormularSegmente(*f), (Seg {{1, 16384}}));
    EXPECT_EQ(FormularSegmente(*andere), (Seg {{1, 16384}}));

    // Removing the form removes its file, never another form's.
    f->GetPB()->Remove();
    TFormulardaten rest;
    rest.GetPB()->SetStatusFilter({9});
    std::vector<int32_t> eigentuemer;
    // Walks the whole table and not just one form's key range, so segments left under any owner
    // would be found. One entry remains, as the other form's file is a single segment.
    for (rest.GetPB()->First(); rest.GetPB()->status() == 0; rest.GetPB()->Next())
        eigentuemer.push_back(rest.fFormular_ID);
    EXPECT_EQ(eigentuemer, std::vector<int32_t>({int32_t(andere->fID)}));
}

} // namespace
