// Notes over a real client database: the text kept in a text head with its segments, written,
// read back and removed together with the note, and the stamp of the last editing user.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/records/tests/MandantFixture.h"

#include <cmath>

namespace {

class NotizTest : public MandantFixture {
protected:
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
    std::unique_ptr<TAdresse> adresse = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) {
        a.SNummer(QStringLiteral("1"));
        a.SMatchcode(QStringLiteral("HUBER"));
    });
};

TEST_F(NotizTest, ANewNoteWritesItsTextHeadFirstAndReadsTheTextBack)
{
    // Longer than one segment, so that the text is joined from several.
    const QString text = QStringLiteral("{\\rtf1 ") + QString(20000, u'x') + QStringLiteral(" Ä}");
    auto n = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) {
        r.SAdresse(adresse.get());
        r.SBezeichnung(QStringLiteral("Besuch"));
        r.SText(text);
    });
    ASSERT_NE(int32_t(n->fTextkopf_ID), 0);
    EXPECT_TRUE(kopfVorhanden(n->fTextkopf_ID));
    EXPECT_EQ(segmente(n->fTextkopf_ID), 2);
    EXPECT_EQ(lesen(n->fID)->LText(), text);
    EXPECT_EQ(n->LAdresse_Matchcode(), QStringLiteral("HUBER"));
    EXPECT_EQ(n->IdText(), QStringLiteral("Notiz 'Besuch' für HUBER"));

    auto ohneText = qktest::MandantTestDb::Insert<TNotiz>([](TNotiz& r) { r.SBezeichnung(QStringLiteral("Leer")); });
    EXPECT_EQ(int32_t(ohneText->fTextkopf_ID), 0);
    EXPECT_EQ(ohneText->LText(), QString());
    EXPECT_EQ(ohneText->IdText(), QStringLiteral("Notiz 'Leer' für "));
}

TEST_F(NotizTest, TextSetOnAStoredNoteIsLinkedAndAChangedTextIsWritten)
{
    auto n = qktest::MandantTestDb::Insert<TNotiz>([&](TNotiz& r) { r.SAdresse(adresse.get()); });
    auto r = lesen(n->fID);
    r->SText_Unf(QStringLiteral("Rückruf am Montag"));
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    ASSERT_NE(int32_t(r->fTextkopf_ID), 0);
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
    const int32_t angemeldet = n->fBenutzer_ID;
    auto setzeAnderen = [&] {
        auto r = lesen(n->fID);
        r->fBenutzer_ID = anderer;
        r->GetPB()->Update();
        return lesen(n->fID);
    };
    auto r = setzeAnderen();
    ASSERT_EQ(int32_t(r->fBenutzer_ID), anderer) << "only the user changed: kept";
    r->GetPB()->Update();
    EXPECT_EQ(int32_t(lesen(n->fID)->fBenutzer_ID), anderer);
    r = lesen(n->fID);
    r->SText_Unf(QStringLiteral("neu"));
    r->GetPB()->Update();
    EXPECT_EQ(int32_t(lesen(n->fID)->fBenutzer_ID), angemeldet);
    r = setzeAnderen();
    r->SBezeichnung(QStringLiteral("Titel"));
    r->GetPB()->Update();
    EXPECT_EQ(int32_t(lesen(n->fID)->fBenutzer_ID), angemeldet);
}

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
    const double heute = std::floor(TDateTime::Now().Value());
    int code = 0;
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
    notiz(QStringLiteral("Abgelaufen"), true, heute, heute - 5);
    notiz(QStringLiteral("Gilt noch"), true, heute + 1, heute - 1);
    notiz(QString(250, u'y'), true, NullDateTime, heute - 4);
    const QStringList teile = adresse->AlleNotizenPlainText().split(QStringLiteral("\r\n"));
    QStringList sauber;
    for (const QString& t : teile)
        sauber << t.trimmed();
    sauber.sort();
    EXPECT_EQ(sauber, (QStringList {QStringLiteral("Drucken"), QStringLiteral("Gilt noch"), QString(197, u'y') + QStringLiteral("...")}));
    EXPECT_TRUE(adresse->AktuellsterNotiztext().contains(QStringLiteral("Gilt noch")));
    EXPECT_EQ(adresse->AnzahlNotizen(), 5);
}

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
