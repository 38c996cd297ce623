// The processability of the journal entries of an open item follows its paid state.

#include "datamodel/records/tests/OPFixture.h"

#include "datamodel/posting/OPBerechnung.h"

namespace {

// Writes journal headers behind the movements of one open item, lets VerarbeitbarAendern set their
// mark, and reads each header back by id, so the checks see what was stored. bewegungMitBeleg
// builds the chain in a fixed order, header, account movement, item movement, because each row
// stores the id of the one before. The item itself must exist first, as its id goes into the
// movement.
class OPBerechnungTest : public OPFixture {
protected:
    // A journal entry (processed or not) booked by an account movement that a movement of the
    // item carries; returns the entry's id.
    int32_t bewegungMitBeleg(int32_t ophID, TOPBearbeitung opb, bool verarbeitet, int32_t belegart, const char* nr)
    {
        auto jh = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SBelegnummer_Alt(QString::fromLatin1(nr));
            h.fVerarbeitet = verarbeitet;
            // Starts as undefined, so an entry the call passes over can be told from one it set.
            h.fVerarbeitbar = int8_t(vbUndefiniert);
        });
        auto kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) { k.fJouHead_ID = jh->fID; });
        TOPBewegung b;
        bewFuellen(b, ophID, Bew(Currency(100), bvOhneZahlung, opb, zsGebucht, nr));
        b.fKontoBew_ID = kb->fID;
        b.fBelegart_ID = belegart;
        gebucht([&] { b.GetPB()->Insert(); });
        return jh->fID;
    }

    static int8_t verarbeitbar(int32_t jhID)
    {
        TBaseJournalHeader h;
        h.SetKeyID(jhID);
        h.GetPB()->Curr();
        EXPECT_EQ(h.GetPB()->status(), 0);
        return h.fVerarbeitbar;
    }

    int32_t belegart(TOPBearbeitung opb, const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   // The counter rises before the addition: the first type gets code 901, the
                   // second 902.
                   b.fCode = 900 + ++belegarten;
                   b.SBezeichnung(QString::fromLatin1(code));
                   b.SOP_Bearbeitung_Nr(opb);
               })
            ->fID;
    }

    int32_t belegarten = 0;
};

TEST_F(OPBerechnungTest, OriginAndNonSettlingExtensionsTakeTheState)
{
    const int32_t opID = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t ausgleich = belegart(opAusgleich, "ZA");
    const int32_t erweiterung = belegart(opErweiterung, "ER");
    // Rows four and five differ only in the document type: an extension under an extending type is
    // reached, one under a settling type is not. A processed origin is left alone, a processed
    // extension is not. Row order matters, since the checks pair belege[i] with faelle[i].
    const struct {
        TOPBearbeitung opb;
        bool verarbeitet;
        int32_t belegart;
        bool betroffen;
    } faelle[] = {
        {opBildung, false, 0, true},
        {opBildung, true, 0, false},
        {opErweiterung, true, 0, true},
        {opErweiterung, false, erweiterung, true},
        {opErweiterung, false, ausgleich, false},
        {opAusgleich, false, 0, false},
    };
    std::vector<int32_t> belege;
    int n = 0;
    for (const auto& f : faelle)
        belege.push_back(bewegungMitBeleg(opID, f.opb, f.verarbeitet, f.belegart, QByteArray("B").append(QByteArray::number(++n)).constData()));

    TOPHeader oph;
    ASSERT_TRUE(lies(oph, opID));
    ASSERT_FALSE(oph.fBezahlt);
    VerarbeitbarAendern(oph, vbJA_Gesperrt);
    for (size_t i = 0; i < belege.size(); ++i)
        EXPECT_EQ(verarbeitbar(belege[i]), faelle[i].betroffen ? int8_t(vbJA_Gesperrt) : int8_t(vbUndefiniert)) << i;

    VerarbeitbarAendern(oph, vbNein);
    EXPECT_EQ(verarbeitbar(belege[0]), int8_t(vbNein));
    // A paid item is never set back to "no".
    oph.fBezahlt = true;
    VerarbeitbarAendern(oph, vbNein);
    EXPECT_EQ(verarbeitbar(belege[0]), int8_t(vbJA));
}

} // namespace
