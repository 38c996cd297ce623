// Notes over a real client database: the text kept in a text head with its segments, written,
// read back and removed together with the note, and the stamp of the last editing user.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/records/SSMkAccDD.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Checks that a note and its separately stored text stay in step when the note is inserted,
// changed, linked to another text or removed, and how an address reads the notes that belong to
// it. A fresh address is inserted for each test, and most notes are attached to it. Changes are
// made on one note object and checked by reading the note again by id, while the text head and its
// segments are checked directly in their own tables. The id of a head therefore has to be copied
// before its note is removed, since the note is the only way to it.
class NotizTest : public MandantFixture {
protected:
    // Counts the segments stored under a text head. The count is also 0 when the head no longer
    // exists, which the removal test relies on.
    static int32_t segmente(int32_t kopfID)
    {
        TBaseTextsegment s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyRTextkopf(kopfID);
        int n = 0;
        for (RecFirstOfKey(&s); s.GetPB()->status() == 0; s.GetPB()->Next())
            ++n;
        return n;
    }
    // Tells whether a text head row exists. Its absence is an expected answer here, so the missing
    // key is let through the filter and read from the status.
    static bool kopfVorhanden(int32_t kopfID)
    {
        TBaseTextkopf k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyID(kopfID);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0;
    }
    static std::unique_ptr<TNotiz> lesen(int32_t id)
    {
        auto n = std::make_unique<TNotiz>();
        n->SetKeyID(id);
        n->GetPB()->Curr();
        EXPECT_EQ(n->GetPB()->status(), 0);
        return n;
    }
    // Runs while the fixture object is built, after the constructor of the base class and before
    // any SetUp, so the database must already be usable at that point.
    std::unique_ptr<TAdresse> adresse = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) {
        a.SNummer(QStringLiteral("1"));
        a.SMatchcode(QStringLiteral("HUBER"));
    });
};

TEST_F(NotizTest, ANewNoteWritesItsTextHeadFirstAndReadsTheTextBack)
{
    // Longer than one segment, so that the text is joined from several.
    const QString text = QStringLiteral("{\\rtf1 ") + QString(20000, u'x') + QStringLiteral(" Ä}");
    // The address is linked and the text set before the row is written, so the insert has to
    // create the head first in order to store its id in the note.
    auto n = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
        r.SAdresse(adresse.get());
        r.SBezeichnung(QStringLiteral("Besuch"));
        r.SText(text);
    });
    ASSERT_NE(int32_t(n->fTextkopf_ID), 0);
    EXPECT_TRUE(kopfVorhanden(n->fTextkopf_ID));
    // The text has 7 + 20000 + 3 = 20010 characters and takes two segments. The comparison that
    // follows is exact, so a character lost or added where they join would show.
    EXPECT_EQ(segmente(n->fTextkopf_ID), 2);
    EXPECT_EQ(lesen(n->fID)->LText(), text);
    EXPECT_EQ(n->LAdresse_Matchcode(), QStringLiteral("HUBER"));
    EXPECT_EQ(n->IdText(), QStringLiteral("Notiz 'Besuch' für HUBER"));

    // Without text no head is created and the id stays 0. Without an address the identifying text
    // simply ends after the word für.
    auto ohneText = qktest::MandantTestDb::Insert<TNotiz>([](TNotiz& r) { r.SBezeichnung(QStringLiteral("Leer")); });
    EXPECT_EQ(int32_t(ohneText->fTextkopf_ID), 0);
    EXPECT_EQ(ohneText->LText(), QString());
    EXPECT_EQ(ohneText->IdText(), QStringLiteral("Notiz 'Leer' für "));
}

// The first update has to create a head for a note that was stored without one. The second finds a
// head and must reuse it, or the old one would be left behind without a note.
TEST_F(NotizTest, TextSetOnAStoredNoteIsLinkedAndAChangedTextIsWritten)
{
    auto n = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) { r.SAdresse(adresse.get()); });
    auto r = lesen(n->fID);
    r->SText_Unf(QStringLiteral("Rückruf am Montag"));
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    ASSERT_NE(int32_t(r->fTextkopf_ID), 0);
    // The unformatted text is compared trimmed, so blanks or line ends around it do not matter.
    EXPECT_EQ(lesen(n->fID)->LText_Unf().trimmed(), QStringLiteral("Rückruf am Montag"));

    auto s = lesen(n->fID);
    const int32_t kopf = s->fTextkopf_ID;
    s->SText_Unf(QStringLiteral("erledigt"));
    s->GetPB()->Update();
    auto t = lesen(n->fID);
    EXPECT_EQ(int32_t(t->fTextkopf_ID), kopf) << "the stored head takes the new text";
    EXPECT_EQ(t->LText_Unf().trimmed(), QStringLiteral("erledigt"));
}

// Only a change of the note's own values stamps the editing user; the text counts as one.
TEST_F(NotizTest, OnlyAChangeStampsTheEditingUser)
{
    constexpr int32_t anderer = 77;
    auto n = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
        r.SAdresse(adresse.get());
        r.SText_Unf(QStringLiteral("alt"));
    });
    // The insert has stamped the current user. The test needs this id to differ from 77, otherwise
    // a stamp could not be told from a kept value.
    const int32_t angemeldet = n->fBenutzer_ID;
    // Stores the other user as the only change and returns a fresh copy of the note. This is the
    // starting point for each of the checks below.
    auto setzeAnderen = [&] {
        auto r = lesen(n->fID);
        r->fBenutzer_ID = anderer;
        r->GetPB()->Update();
        return lesen(n->fID);
    };
    auto r = setzeAnderen();
    ASSERT_EQ(int32_t(r->fBenutzer_ID), anderer) << "only the user changed: kept";
    // An update without any change must not stamp either, so 77 has to be there still.
    r->GetPB()->Update();
    EXPECT_EQ(int32_t(lesen(n->fID)->fBenutzer_ID), anderer);
    r = lesen(n->fID);
    r->SText_Unf(QStringLiteral("neu"));
    r->GetPB()->Update();
    EXPECT_EQ(int32_t(lesen(n->fID)->fBenutzer_ID), angemeldet);
    // The text change has put the current user back, so the other one must be stored again before
    // the title is tested.
    r = setzeAnderen();
    r->SBezeichnung(QStringLiteral("Titel"));
    r->GetPB()->Update();
    EXPECT_EQ(int32_t(lesen(n->fID)->fBenutzer_ID), angemeldet);
}

// Covers both ways a note can go: removed directly, and removed together with its address. In the
// second case nothing is called on the note itself, so its text must be cleaned up by the removal
// of the address.
TEST_F(NotizTest, RemovingANoteOrItsAddressRemovesTheText)
{
    auto n = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
        r.SAdresse(adresse.get());
        r.SText_Unf(QStringLiteral("eins"));
    });
    const int32_t kopf = n->fTextkopf_ID;
    n->GetPB()->Remove();
    ASSERT_EQ(n->GetPB()->status(), 0);
    EXPECT_FALSE(kopfVorhanden(kopf));
    EXPECT_EQ(segmente(kopf), 0);

    auto m = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
        r.SAdresse(adresse.get());
        r.SText_Unf(QStringLiteral("zwei"));
    });
    const int32_t kopf2 = m->fTextkopf_ID;
    TAdresse a;
    a.SetKeyID(adresse->fID);
    a.GetPB()->Curr();
    a.GetPB()->Remove();
    ASSERT_EQ(a.GetPB()->status(), 0);
    TBaseNotiz rest;
    // The note is expected to be gone, so the missing key is let through and checked by the
    // status. The helper lesen would record a failure here.
    rest.GetPB()->SetStatusFilter({4});
    rest.SetKeyID(m->fID);
    rest.GetPB()->Curr();
    EXPECT_NE(rest.GetPB()->status(), 0);
    EXPECT_FALSE(kopfVorhanden(kopf2));
}

// The address reads its notes: the print texts not due for deletion, cut for lists, and the
// text of the newest note.
TEST_F(NotizTest, TheAddressListsItsPrintNotesAndFindsTheNewest)
{
    // Cut to the whole day, so that today and tomorrow are exact dates without a time of day.
    const double heute = std::floor(TDateTime::Now().Value());
    int code = 0;
    // Gives each note its own code, counting from 1, and takes the delete date and the note date
    // as day numbers.
    auto notiz = [&](const QString& text, bool druck, double loeschdatum, double datum) {
        qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
            r.SAdresse(adresse.get());
            r.fCode = ++code;
            r.SText_Unf(text);
            r.fDruck_KZ = druck;
            r.SLoeschdatum(TDateTime(loeschdatum));
            r.SDatum(TDateTime(datum));
        });
    };
    EXPECT_EQ(adresse->AktuellsterNotiztext(), QString());
    notiz(QStringLiteral("Drucken"), true, NullDateTime, heute - 3);
    notiz(QStringLiteral("Nicht drucken"), false, NullDateTime, heute - 2);
    // A delete date of today already excludes the note, while tomorrow still lets it through.
    notiz(QStringLiteral("Abgelaufen"), true, heute, heute - 5);
    notiz(QStringLiteral("Gilt noch"), true, heute + 1, heute - 1);
    notiz(QString(250, u'y'), true, NullDateTime, heute - 4);
    const QStringList teile = adresse->AlleNotizenPlainText().split(QStringLiteral("\r\n"));
    QStringList sauber;
    for (const QString& t : teile)
        sauber << t.trimmed();
    // Sorted because the order in which the address joins the notes is not the subject of this
    // test.
    sauber.sort();
    // Three of the five notes remain: one lacks the print flag and one is due for deletion. The
    // text of 250 characters is cut to 197 plus three points, 200 in all.
    EXPECT_EQ(sauber, (QStringList {QStringLiteral("Drucken"), QStringLiteral("Gilt noch"), QString(197, u'y') + QStringLiteral("...")}));
    // This note is dated yesterday, the latest of the five; the order of insertion would point to
    // the long text instead.
    EXPECT_TRUE(adresse->AktuellsterNotiztext().contains(QStringLiteral("Gilt noch")));
    // The count includes the notes that the print list leaves out.
    EXPECT_EQ(adresse->AnzahlNotizen(), 5);
}

// Each text has 150 characters and stays below the limit of 200 for a single note, so only the
// total is cut: 4 × 150 = 600, and the separators come on top. The closing points are part of the
// 500.
TEST_F(NotizTest, AllPrintNotesTogetherAreCutTo500Characters)
{
    for (int i = 0; i < 4; ++i)
        qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
            r.SAdresse(adresse.get());
            r.fCode = i + 1;
            r.SText_Unf(QString(150, QChar(u'a' + i)));
            r.fDruck_KZ = true;
        });
    const QString alle = adresse->AlleNotizenPlainText();
    EXPECT_EQ(alle.size(), 500);
    EXPECT_TRUE(alle.endsWith(QStringLiteral("...")));
}

// Sets the text and the address by property name instead of calling the setters, then inserts.
// Both must end up in the stored note just as with direct calls.
TEST_F(NotizTest, TheTextIsWrittenAndReadThroughItsProperties)
{
    TNotiz n;
    n.Init();
    const TPropInfo* unf = GetPublishedPropInfo(TNotiz::StaticClass(), QStringLiteral("Text_Unf"));
    const TPropInfo* adr = GetPublishedPropInfo(TNotiz::StaticClass(), QStringLiteral("Adresse"));
    ASSERT_NE(unf, nullptr);
    ASSERT_NE(adr, nullptr);
    SetStrProp(TInstance(&n), unf, QStringLiteral("über Eigenschaft"));
    SetObjProp(TInstance(&n), adr, TInstance(adresse.get()));
    n.GetPB()->Insert();
    ASSERT_EQ(n.GetPB()->status(), 0);
    auto r = std::make_unique<TNotiz>();
    r->SetKeyID(n.fID);
    r->GetPB()->Curr();
    EXPECT_EQ(GetStrProp(TInstance(r.get()), unf).trimmed(), QStringLiteral("über Eigenschaft"));
    EXPECT_EQ(r->LAdresse_Matchcode(), QStringLiteral("HUBER"));
}

} // namespace

namespace {

// The kind reads as its enumeration entry and is written back by it; the users are kept by their
// system user id; the contact person and the text head are plain references; a linked text head
// is what the text is read from.
TEST_F(NotizTest, KindUsersContactAndTextHeadThroughTheirProperties)
{
    auto ersteller = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& r) { r.fSBenutzer_ID = 901; });
    auto bearbeiter = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& r) { r.fSBenutzer_ID = 902; });
    auto ap = qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) { r.fAdresse_ID = adresse->fID; });
    // A second stored note whose only purpose is to supply a text head of its own for the last
    // step.
    TNotiz quelle;
    quelle.Init();
    quelle.SAdresse(adresse.get());
    quelle.SText_Unf(QStringLiteral("aus dem anderen Kopf"));
    quelle.GetPB()->Insert();
    ASSERT_EQ(quelle.GetPB()->status(), 0);
    ASSERT_NE(int32_t(quelle.fTextkopf_ID), 0);

    TNotiz n;
    n.Init();
    n.SAdresse(adresse.get());
    n.SNotizart_Nr(naBesuch);
    // Uses EXPECT because a lambda that returns a value cannot contain ASSERT. The callers
    // therefore check for null again before they use the property.
    auto eigenschaft = [](const char* name) {
        const TPropInfo* p = GetPublishedPropInfo(TNotiz::StaticClass(), QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    const TPropInfo* art = eigenschaft("Notizart");
    ASSERT_NE(art, nullptr);
    auto* e = static_cast<TDDEnum*>(GetObjProp(TInstance(&n), art).AsObject());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetOrdinal(), int32_t(naBesuch));
    TNotiz andere;
    andere.Init();
    andere.SNotizart_Nr(naBeleg);
    // The entry is taken from another note to show that assigning it copies the kind and does not
    // depend on which note supplied it.
    n.SNotizart(andere.LNotizart());
    EXPECT_EQ(n.LNotizart_Nr(), naBeleg);
    SetObjProp(TInstance(&n), art, TInstance(static_cast<TRecord*>(nullptr)));
    // No kind is stored as -1, not as 0.
    EXPECT_EQ(int32_t(n.fNotizart_ID), -1);
    EXPECT_EQ(n.LNotizart(), nullptr);
    n.SNotizart_Nr(naAllgemein);

    // Each case holds a function and not a value, because the field must be read after the
    // property has been set. The users are expected under 901 and 902, their system ids, while the
    // contact person is expected under its own row id.
    const struct {
        const char* name;
        TRecord* wert;
        std::function<int32_t()> gespeichert;
        int32_t erwartet;
    } faelle[] = {
        {"Erstellt_von", ersteller.get(), [&] { return int32_t(n.fErstellt_von_ID); }, 901},
        {"Benutzer", bearbeiter.get(), [&] { return int32_t(n.fBenutzer_ID); }, 902},
        {"Bearbeiter", bearbeiter.get(), [&] { return int32_t(n.fBearbeiter_ID); }, 902},
        {"Ansprechpartner", ap.get(), [&] { return int32_t(n.fAnsprechpartner_ID); }, int32_t(ap->fID)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const TPropInfo* p = eigenschaft(f.name);
        ASSERT_NE(p, nullptr);
        SetObjProp(TInstance(&n), p, TInstance(f.wert));
        EXPECT_EQ(f.gespeichert(), f.erwartet);
        auto* gelesen = static_cast<TRecord*>(GetObjProp(TInstance(&n), p).AsObject());
        ASSERT_NE(gelesen, nullptr);
        // A status of 0 shows that the record was really found again from the stored id.
        EXPECT_EQ(gelesen->GetPB()->status(), 0);
    }
    EXPECT_EQ(int32_t(n.LErstellt_von()->fSBenutzer_ID), 901);
    EXPECT_EQ(int32_t(n.LBearbeiter()->fSBenutzer_ID), 902);

    const TPropInfo* kopf = eigenschaft("Textkopf");
    ASSERT_NE(kopf, nullptr);
    EXPECT_EQ(GetObjProp(TInstance(&n), kopf).AsObject(), nullptr) << "no text head yet";
    // The note gets a text of its own before the other head is linked, so the check fails if that
    // text still wins over the linked one.
    n.SText_Unf(QStringLiteral("eigener Text"));
    SetObjProp(TInstance(&n), kopf, TInstance(quelle.LTextkopf()));
    EXPECT_EQ(int32_t(n.fTextkopf_ID), int32_t(quelle.fTextkopf_ID));
    EXPECT_EQ(n.LText_Unf().trimmed(), QStringLiteral("aus dem anderen Kopf")) << "the linked head's text";
}

} // namespace

namespace {

// The ordered note relations of an address step in their index's order and stay with the address.
TEST_F(NotizTest, TheAddressStepsItsNotesInTheOrderOfANamedIndex)
{
    // The only note of this address has code 0 and would come first in the list by code if the
    // relation did not stay with its address.
    auto fremde = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("2")); });
    auto notiz = [&](TAdresse& a, int32_t code, int tag) {
        // A new object per call, so nothing is carried over from the note before. The ASSERT
        // inside leaves only the lambda, not the test.
        TNotiz n;
        n.Init();
        n.SAdresse(&a);
        n.SNotizart_Nr(naStandard);
        n.fCode = code;
        n.SWiedervorlage(TDateTime::EncodeDate(2026, 1, tag));
        n.GetPB()->Insert();
        ASSERT_EQ(n.GetPB()->status(), 0);
    };
    EXPECT_EQ(adresse->LNotizen_Code(), nullptr) << "no notes yet";
    notiz(*adresse, 3, 1);
    notiz(*adresse, 1, 3);
    notiz(*adresse, 2, 2);
    notiz(*fremde, 0, 9);
    // Walks from the record the relation returns, using Next on that same record, and collects one
    // number per note. A null start gives an empty list.
    auto folge = [](TBaseNotiz* n, auto wert) {
        std::vector<int32_t> werte;
        for (; n && n->GetPB()->status() == 0; n->GetPB()->Next())
            werte.push_back(wert(*n));
        return werte;
    };
    EXPECT_EQ(folge(adresse->LNotizen_Code(), [](TBaseNotiz& n) { return int32_t(n.fCode); }),
              (std::vector<int32_t> {1, 2, 3}));
    // The follow-up days are 1, 3 and 2 for the codes 3, 1 and 2, so the order by date is 3, 2, 1,
    // the reverse of the order by code.
    EXPECT_EQ(folge(adresse->LNotizen_Wiedervorlagedatum(), [](TBaseNotiz& n) { return int32_t(n.fCode); }),
              (std::vector<int32_t> {3, 2, 1}));
    EXPECT_EQ(folge(fremde->LNotizen_Code(), [](TBaseNotiz& n) { return int32_t(n.fCode); }), (std::vector<int32_t> {0}));
    const TPropInfo* p = GetPublishedPropInfo(TAdresse::StaticClass(), QStringLiteral("Notizen_Adressart"));
    ASSERT_NE(p, nullptr);
    // All three notes have the same kind, so this index is checked only for returning a note of
    // the right address.
    auto* erste = static_cast<TBaseNotiz*>(GetObjProp(TInstance(adresse.get()), p).AsObject());
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(int32_t(erste->fAdresse_ID), int32_t(adresse->fID));
}

} // namespace
