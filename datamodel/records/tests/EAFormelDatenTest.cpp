// Long texts of structure records kept in text records of their own: written before their owner,
// deleted after it no longer refers to them, never shared between a record and its copy.

#include "MandantFixture.h"

#include "datamodel/records/DMandantKlEAFormelDaten.h"

#include <limits>

namespace {

// A structure node with two long texts, its hooks wired as every owner wires them.
class EAFmlKnoten : public TBaseEAGliederung {
public:
    // Reading passes the node's ID and the reference to the text record, while writing only hands
    // the text to the helper. The reference field itself does not change until BeforeChange runs.
    QString Formel() { return formel.Lesen(fID, fFormelDaten_ID); }
    void SFormel(const QString& t) { formel.Schreiben(t); }
    QString Formel2() { return formel2.Lesen(fID, fFormel2Daten_ID); }
    void SFormel2(const QString& t) { formel2.Schreiben(t); }

    // The texts are passed on as texts, after the data was copied. Whatever references the copied
    // data holds are set to 0 by BeforeInsert, so the copy stores records of its own and never
    // points at those of its source.
    void KopiereNach(EAFmlKnoten& ziel)
    {
        ziel.CopyDataFrom(this);
        ziel.SFormel(Formel());
        ziel.SFormel2(Formel2());
    }

    void BeforeChange() override
    {
        TBaseEAGliederung::BeforeChange();
        // Deletions noted earlier, for instance by a removal that failed, are dropped before
        // saving. The order matters: Speichern may note a cleared text for deletion, and dropping
        // the notes afterwards would leave that record behind.
        formel.LoeschenVergessen();
        formel2.LoeschenVergessen();
        // Speichern takes the old reference and returns the one to store: 0 for a cleared text,
        // the same ID for a changed one, a new ID for a first text. It must run before the node is
        // written, so that the node goes out with the new reference.
        fFormelDaten_ID = formel.Speichern(fFormelDaten_ID);
        fFormel2Daten_ID = formel2.Speichern(fFormel2Daten_ID);
    }
    void AfterChange() override
    {
        TBaseEAGliederung::AfterChange();
        // Cleared texts are deleted only now, when the stored node no longer refers to them.
        formel.Loeschen();
        formel2.Loeschen();
    }
    bool BeforeRemove() override
    {
        const bool weiter = TBaseEAGliederung::BeforeRemove();
        // The references are noted while the node still holds them, and the deletion itself waits
        // for AfterRemove. The answer of the base class is passed on unchanged.
        formel.ZumLoeschen(fFormelDaten_ID);
        formel2.ZumLoeschen(fFormel2Daten_ID);
        return weiter;
    }
    void AfterRemove(int16_t status) override
    {
        TBaseEAGliederung::AfterRemove(status);
        // If the removal failed, the node still exists and needs its texts, so nothing is deleted.
        if (status == 0) {
            formel.Loeschen();
            formel2.Loeschen();
        }
    }
    bool BeforeInsert() override
    {
        // A new node starts without references, even if its data came from another node. This
        // precedes the saving in BeforeChange, which then creates new text records and fills the
        // fields again.
        fFormelDaten_ID = 0;
        fFormel2Daten_ID = 0;
        return TBaseEAGliederung::BeforeInsert();
    }
    void BeforeStateChange() override
    {
        // The helpers forget the text of the current record before the object moves to another
        // one. Otherwise the next record would show, or save, the text of the previous one.
        formel.Vergessen();
        formel2.Vergessen();
        TBaseEAGliederung::BeforeStateChange();
    }

private:
    TEAFormelText formel;
    TEAFormelText formel2;
};

class EAFormelDatenTest : public MandantFixture {
protected:
    // The tests compare this count before and after a step, so text records that were there
    // already do not matter.
    static int32_t texte()
    {
        TEAFormelDaten d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyID(0);
        int32_t n = 0;
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0; d.GetPB()->Next())
            ++n;
        return n;
    }

    // Reads the stored bytes directly, past the helper and its cache. The marker for a missing
    // record keeps it distinct from a record with an empty text, and the cut at the first zero
    // byte leaves out what follows the text.
    static QByteArray text(int32_t id)
    {
        TEAFormelDaten d;
        d.GetPB()->SetStatusFilter({4});
        d.SetKeyID(id);
        d.GetPB()->Curr();
        if (d.GetPB()->status() != 0)
            return QByteArray("<fehlt>");
        const QByteArray t = d.LText();
        return t.left(t.indexOf('\0'));
    }

    static int32_t knoten(const QString& f1, const QString& f2)
    {
        EAFmlKnoten k;
        k.Init();
        eindeutig(k);
        k.SFormel(f1);
        k.SFormel2(f2);
        k.GetPB()->Insert();
        return k.fID;
    }

    // The node's keys differ from every other node's.
    static void eindeutig(EAFmlKnoten& k)
    {
        // The counter runs on across tests and nodes. Number 7 gives match code "K7", position 7,
        // sort text "000007" and GUID "{7}"; the leading zeros keep the sort text in numeric
        // order.
        static int32_t nr = 0;
        ++nr;
        k.SMatchcode(QStringLiteral("K%1").arg(nr));
        k.fPosIndex = nr;
        k.SLinearSort(QStringLiteral("%1").arg(nr, 6, 10, QLatin1Char('0')));
        k.SGUID(QStringLiteral("{%1}").arg(nr));
    }

    static void lade(EAFmlKnoten& k, int32_t id)
    {
        k.SetKeyID(id);
        k.GetPB()->Curr();
    }
};

TEST_F(EAFormelDatenTest, TextOfANewOwnerIsStoredBeforeItAndReadBack)
{
    const int32_t vorher = texte();
    const int32_t id = knoten(QStringLiteral("Summe(1;2) * Größe"), QString());
    // One record is added, not two: the empty second text gets none, and its reference stays 0.
    EXPECT_EQ(texte(), vorher + 1);
    EAFmlKnoten k;
    lade(k, id);
    EXPECT_NE(int32_t(k.fFormelDaten_ID), 0);
    EXPECT_EQ(int32_t(k.fFormel2Daten_ID), 0);
    // The text is stored with one byte per character, f6 for "ö" and df for "ß". The literal is
    // split before the "e", which would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(text(k.fFormelDaten_ID), QByteArray("Summe(1;2) * Gr\xf6\xdf" "e"));
    EXPECT_EQ(k.Formel(), QStringLiteral("Summe(1;2) * Größe"));
    EXPECT_TRUE(k.Formel2().isEmpty());
}

TEST_F(EAFormelDatenTest, NewOwnerReadsAnEmptyTextWithoutCachingIt)
{
    TEAFormelText t;
    EXPECT_TRUE(t.Lesen(0, 0).isEmpty());
    EXPECT_FALSE(t.Gecacht());
    // Saving after such a read creates no record, so looking at an empty text has no effect on the
    // database.
    EXPECT_EQ(t.Speichern(0), 0);
}

TEST_F(EAFormelDatenTest, ClearedTextGoesAfterTheOwnersUpdate)
{
    const int32_t id = knoten(QStringLiteral("A"), QStringLiteral("B"));
    EAFmlKnoten k;
    lade(k, id);
    // The old reference must be kept aside, since the update sets the field to 0 and the record
    // could not be looked up afterwards.
    const int32_t altRef = k.fFormelDaten_ID;
    const int32_t vorher = texte();
    k.SFormel(QString());
    k.GetPB()->Update();
    EXPECT_EQ(int32_t(k.fFormelDaten_ID), 0);
    EXPECT_EQ(text(altRef), QByteArray("<fehlt>"));
    EXPECT_EQ(texte(), vorher - 1);
    // The other text was only read (not at all here): it stays as it was.
    EXPECT_EQ(k.Formel2(), QStringLiteral("B"));
}

TEST_F(EAFormelDatenTest, ReadTextIsWrittenBackUnchangedAndChangedTextInPlace)
{
    const int32_t id = knoten(QStringLiteral("A"), QString());
    EAFmlKnoten k;
    lade(k, id);
    const int32_t ref = k.fFormelDaten_ID;
    // Reading brings the text into the helper, so the following update saves a text that was read
    // but not changed. It must keep both its record and its contents.
    EXPECT_EQ(k.Formel(), QStringLiteral("A"));
    k.GetPB()->Update();
    EXPECT_EQ(int32_t(k.fFormelDaten_ID), ref);
    EXPECT_EQ(text(ref), QByteArray("A"));
    k.SFormel(QStringLiteral("B"));
    // The second text had no record so far, so this update covers both cases at once: changing a
    // text in place and creating a new one.
    k.SFormel2(QStringLiteral("neu"));
    k.GetPB()->Update();
    EXPECT_EQ(int32_t(k.fFormelDaten_ID), ref);
    EXPECT_EQ(text(ref), QByteArray("B"));
    EXPECT_EQ(text(k.fFormel2Daten_ID), QByteArray("neu"));
}

TEST_F(EAFormelDatenTest, CopiedOwnerGetsTextsOfItsOwn)
{
    const int32_t id = knoten(QStringLiteral("Eins"), QStringLiteral("Zwei"));
    EAFmlKnoten quelle;
    lade(quelle, id);
    EAFmlKnoten kopie;
    kopie.Init();
    quelle.KopiereNach(kopie);
    // The unique keys are assigned after copying, because copying would overwrite them with those
    // of the source.
    eindeutig(kopie);
    kopie.GetPB()->Insert();
    EXPECT_NE(int32_t(kopie.fID), int32_t(quelle.fID));
    EXPECT_NE(int32_t(kopie.fFormelDaten_ID), int32_t(quelle.fFormelDaten_ID));
    EXPECT_NE(int32_t(kopie.fFormel2Daten_ID), int32_t(quelle.fFormel2Daten_ID));
    EXPECT_EQ(text(kopie.fFormelDaten_ID), QByteArray("Eins"));
    EXPECT_EQ(text(kopie.fFormel2Daten_ID), QByteArray("Zwei"));
    EXPECT_EQ(text(quelle.fFormelDaten_ID), QByteArray("Eins"));
}

TEST_F(EAFormelDatenTest, RemovedOwnerTakesItsTextsAlong)
{
    const int32_t id = knoten(QStringLiteral("Eins"), QStringLiteral("Zwei"));
    const int32_t vorher = texte();
    EAFmlKnoten k;
    lade(k, id);
    const int32_t r1 = k.fFormelDaten_ID, r2 = k.fFormel2Daten_ID;
    k.GetPB()->Remove();
    EXPECT_EQ(texte(), vorher - 2);
    EXPECT_EQ(text(r1), QByteArray("<fehlt>"));
    EXPECT_EQ(text(r2), QByteArray("<fehlt>"));
}

TEST_F(EAFormelDatenTest, LongTextIsCutAndNextRecordIsReadAfresh)
{
    const int32_t a = knoten(QString(5000, QLatin1Char('x')), QString());
    const int32_t b = knoten(QStringLiteral("B"), QString());
    EAFmlKnoten k;
    lade(k, a);
    // Of the 5000 characters, MaxLaenge come back. The text is shortened without an error, so
    // callers get no sign of the cut.
    EXPECT_EQ(k.Formel().size(), TEAFormelText::MaxLaenge);
    // Loading the second node into the same object tests that the cached text of the first one is
    // given up.
    lade(k, b);
    EXPECT_EQ(k.Formel(), QStringLiteral("B"));
}

TEST_F(EAFormelDatenTest, TextRecordNamesItsOwner)
{
    const int32_t id = knoten(QStringLiteral("A"), QString());
    EAFmlKnoten k;
    lade(k, id);
    TEAFormelDaten d;
    d.SetKeyID(k.fFormelDaten_ID);
    d.GetPB()->Curr();
    // The text record finds its node through the reference that points at it. As the text is the
    // node's first one, the lookup by the second reference finds nothing.
    ASSERT_NE(d.LEAGliederung_EAFormelDaten(), nullptr);
    EXPECT_EQ(int32_t(d.LEAGliederung_EAFormelDaten()->fID), id);
    EXPECT_EQ(d.LEAGliederung_EAFormel2Daten(), nullptr);
}

} // namespace
