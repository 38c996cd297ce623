// The open-item repairs of "Intern > op" on a client whose month was typed: "Doppelte OP" takes
// away an open-item movement written twice for one account movement and keeps one that is no
// copy; "OPB Umbuchung -1" hands a transfer link that points at its own movement to its partner,
// and only names a movement that has none.

#include "app/program/tests/ErsterMonat.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"

using namespace erstermonat;

namespace opreparatur {

template <class R>
bool liesOP(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// The customer's open item of an invoice number, 0 without one.
int32_t opDerRechnung(const QString& nr)
{
    TBaseOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next())
        if (op.LOP_Nummer().trimmed() == nr)
            return int32_t(op.fID);
    return 0;
}

std::vector<int32_t> bewegungenDes(int32_t opID)
{
    std::vector<int32_t> ids;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyROP_Header(opID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next())
        ids.push_back(int32_t(b.fID));
    return ids;
}

Currency offen(int32_t opID)
{
    TOPHeader o;
    return liesOP(o, opID) && o.LSummeOffen() ? o.LSummeOffen()->InternBetragPri() : Currency();
}

// Writes a copy of an item's first movement through the data model, as a run that wrote it
// twice would have; betragDazu changes the copy's amounts (zero: an exact copy).
void zweitesMal(int32_t opID, const char* betragDazu)
{
    const auto ids = bewegungenDes(opID);
    ASSERT_FALSE(ids.empty());
    TOPBewegung erste;
    ASSERT_TRUE(liesOP(erste, ids.front()));
    RunInTransaction([&] {
        TOPBewegung kopie;
        kopie.CopyDataFrom(&erste);
        kopie.fID = 0;
        // a second write takes a search mark of its own (mark and kind are unique together)
        kopie.fFindIt = 900000 + opID;
        kopie.SOP_Bearbeitung_Nr(opErweiterung);
        const Currency dazu = Currency::FromString(QString::fromLatin1(betragDazu));
        kopie.fBetrag = Currency(kopie.fBetrag) + dazu;
        kopie.fBetrag_Euro = Currency(kopie.fBetrag_Euro) + dazu;
        kopie.GetPB()->Insert();
    });
}

class OPReparatur : public ErsterMonat {
protected:
    void waehlen(TfmMainFibu& main, const char* eintrag)
    {
        ui.services.ExpectMessage(QStringLiteral("„%1“ ändert oder löscht gebuchte Daten.").arg(QString::fromUtf8(eintrag)), mrNo);
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QString::fromUtf8(eintrag)});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

TEST_P(OPReparatur, ACopyOfAnOpenItemMovementGoesAndAMovementOfItsOwnStays)
{
    struct TFall {
        const char* rechnung;
        const char* dazu;
        bool bleibt;
    };
    // an exact copy, and one whose amount differs (no copy, whatever it adds)
    const TFall faelle[] = {{"AR26002", "0", false}, {"AR26003", "5.00", true}};
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  std::vector<std::tuple<int32_t, Currency, size_t>> vorher;
                  for (const TFall& f : faelle) {
                      const int32_t op = opDerRechnung(QString::fromLatin1(f.rechnung));
                      ASSERT_NE(op, 0) << f.rechnung;
                      vorher.emplace_back(op, offen(op), bewegungenDes(op).size());
                      ASSERT_NO_FATAL_FAILURE(zweitesMal(op, f.dazu));
                      ASSERT_EQ(bewegungenDes(op).size(), std::get<2>(vorher.back()) + 1);
                      ASSERT_NE(offen(op), std::get<1>(vorher.back())) << "the copy counts on its item";
                  }
                  waehlen(main, "Doppelte OP");
                  for (size_t i = 0; i < std::size(faelle); ++i) {
                      SCOPED_TRACE(faelle[i].rechnung);
                      const auto& [op, betrag, anzahl] = vorher[i];
                      if (faelle[i].bleibt) {
                          EXPECT_EQ(bewegungenDes(op).size(), anzahl + 1);
                          EXPECT_NE(offen(op), betrag);
                      } else {
                          EXPECT_EQ(bewegungenDes(op).size(), anzahl);
                          EXPECT_EQ(offen(op), betrag);
                      }
                  }
              }),
              0);
}

TEST_P(OPReparatur, ATransferLinkToItselfGoesToItsPartnerOrIsOnlyNamed)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t a = opDerRechnung(QStringLiteral("AR26002")), b = opDerRechnung(QStringLiteral("AR26003"));
                  const int32_t c = opDerRechnung(QStringLiteral("AR26001"));
                  ASSERT_NE(a, 0);
                  ASSERT_NE(b, 0);
                  ASSERT_NE(c, 0);
                  const int32_t ma = bewegungenDes(a).front(), mb = bewegungenDes(b).front(), mc = bewegungenDes(c).front();
                  ASSERT_LT(ma, mb);
                  ASSERT_LE(mb - ma, 6) << "the partner among the next six movements";
                  // a's movement links to itself; b's movement shares its second account movement
                  // and is its partner; c's movement links to itself with no partner at all
                  BeginTransaction();
                  for (const auto& [id, selbst, zweite] : {std::tuple {ma, true, 999001}, std::tuple {mb, false, 999001},
                                                           std::tuple {mc, true, 999002}}) {
                      TBaseOPBewegung r;
                      ASSERT_TRUE(liesOP(r, id));
                      if (selbst)
                          r.fUmbuchungs_OPBew_ID = id;
                      r.fKontoBew2_ID = zweite;
                      r.GetPB()->Update();
                  }
                  EndTransaction();
                  waehlen(main, "OPB Umbuchung -1");
                  TBaseOPBewegung ra, rb, rc;
                  ASSERT_TRUE(liesOP(ra, ma));
                  ASSERT_TRUE(liesOP(rb, mb));
                  ASSERT_TRUE(liesOP(rc, mc));
                  EXPECT_EQ(int32_t(ra.fUmbuchungs_OPBew_ID), 0);
                  EXPECT_EQ(int32_t(rb.fUmbuchungs_OPBew_ID), ma);
                  EXPECT_EQ(int32_t(rc.fUmbuchungs_OPBew_ID), mc) << "without a partner the link stays as it was";
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, OPReparatur, ::testing::Values(oesterreich()));

} // namespace opreparatur
