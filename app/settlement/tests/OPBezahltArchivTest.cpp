// An item that becomes paid hands its paid state to the document archive that holds its
// invoice's document, as the program's start wires it: through the archive module's public
// function, and without that module a question whether the clearing goes on.

#include "app/settlement/tests/ArchivFreigabe.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

namespace {

class OPBezahltArchiv : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        archiv = std::make_unique<TArchivFreigabe>();
    }
    void TearDown() override
    {
        archiv.reset();
        OPAusgleichFixture::TearDown();
    }

    // The invoice nr of 120 whose voucher carries the archive document "DOC-1"; its item's id.
    int32_t rechnungMitDokument(const char* nr)
    {
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = rechnungMitOP(kundeKto, nr, "120", rechnung);
        TJournalHeader h;
        EXPECT_TRUE(OPLiesID(h, rechnung->fJouHead_ID));
        h.SExterneUID(QStringLiteral("DOC-1"));
        gebucht([&] { h.GetPB()->Update(); });
        rechnungKopf = h.fID;
        return id;
    }
    // The payment nr of 120 from the bank written onto the item, in one transaction.
    void bezahlen(int32_t opID, const char* nr)
    {
        const auto ids = belegBuchen(zahlungArt, nr, datum(2024, 3, 10), 0, {{bank, kundeKto, "120"}});
        TKontoBewegung zahlung;
        ASSERT_TRUE(!ids.empty() && OPLiesID(zahlung, ids[0].second));
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        auto minus = betrag("120");
        minus.Multiplikation(-1.0, false);
        gebucht([&] { ErstelleOPBewegungenDirekt(o, &zahlung, &minus, nullptr, nullptr, nullptr); });
    }
    bool bezahlt(int32_t opID)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, opID));
        return o.fBezahlt;
    }

    std::unique_ptr<TArchivFreigabe> archiv;
    int32_t rechnungKopf = 0;
};

TEST_F(OPBezahltArchiv, ThePaidStateReachesTheArchivesFunctionWithTheInvoicesDocument)
{
    std::vector<QVariantList> aufrufe;
    TCustomActionListEx archiv;
    TCustomActionExItm* f = archiv.AddAction();
    f->SetName(QStringLiteral("PPDokumentStatusAendern"));
    f->SetPublicFunction([&](const QVariantList& p, QVariant&) { aufrufe.push_back(p); });
    const int32_t op = rechnungMitDokument("R1");
    bezahlen(op, "Z1");
    EXPECT_TRUE(bezahlt(op));
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0], (QVariantList {rechnungKopf, 6, QStringLiteral("DOC-1"), true, true}));
}

TEST_F(OPBezahltArchiv, WithoutTheArchivesFunctionTheBookkeeperDecidesWhetherTheClearingGoesOn)
{
    const QString frage = QStringLiteral("Bezahlt Status der Buchung DOC-1 konnte in der Dokumentverwaltung nicht geändert werden!\r\n"
                                         "Das Übergeben des Bezahlt-Status an das Belegarchiv ist in dieser Version noch nicht "
                                         "verfügbar.\r\nSoll die Buchung trotzdem fortgesetzt werden?");
    const struct {
        const char *rechnung, *zahlung;
        int antwort;
        bool bezahlt;
    } faelle[] = {{"R1", "Z1", mrNo, false}, {"R2", "Z2", mrYes, true}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.rechnung);
        const int32_t op = rechnungMitDokument(fall.rechnung);
        ui.services.ExpectMessage(frage, fall.antwort);
        if (fall.bezahlt)
            bezahlen(op, fall.zahlung);
        else
            EXPECT_ANY_THROW(bezahlen(op, fall.zahlung));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bezahlt(op), fall.bezahlt) << "a refused clearing leaves the item open";
    }
}

} // namespace
