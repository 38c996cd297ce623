// Family 2013's journal steps on a typed month, run by the next open of a client whose 2013
// counter stands at 2: step 3 gives the personal movements of an entry of the old data version
// their delivery kinds and raises the entry's version (an entry already at version 1 is left
// alone), step 32 gives a movement of a collected open item that carries a VAT id the EU
// delivery kinds of the item's originating movement, step 34 fills the addresses' VAT-id records
// that lack a delivery kind. Records are compared field by field with values written here.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/Rohdaten.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "app/services/FProtokollD.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtCore/QScopeGuard>

#include <tuple>

using namespace erstermonat;
using namespace rohdaten;

namespace {

class Korrektur2013Journal : public ErsterMonat { };

// The movements of an account by document date.
std::map<QDate, int32_t> bewegungenVon(int32_t konto)
{
    std::map<QDate, int32_t> r;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fKonto_ID == konto)
            r[b.LBelegdatum().ToDate()] = b.fID;
    return r;
}

struct TArten {
    int ku = -1, li = -1;
    QString uid;
    int32_t vereinnahmt = 0;
    friend bool operator==(const TArten&, const TArten&) = default;
    friend void PrintTo(const TArten& a, std::ostream* os) { *os << a.ku << '/' << a.li << ' ' << a.uid.toStdString() << ' ' << a.vereinnahmt; }
};

TArten artenVon(int32_t bewegung)
{
    TBaseKontoBewegung b;
    if (!liesRoh(b, bewegung))
        return {};
    return {int(b.LKU_UID_Lieferart_Nr()), int(b.LLI_UID_Lieferart_Nr()), b.LUIDNR().trimmed(), int32_t(b.fVereinnahmt_OPH_ID)};
}

void setzen(int32_t bewegung, TKUUIDLieferart ku, TLIUIDLieferart li, const QString& uid = QString(), int32_t vereinnahmt = -1)
{
    TBaseKontoBewegung b;
    ASSERT_TRUE(liesRoh(b, bewegung));
    roh(b, [&](TBaseKontoBewegung& r) {
        r.SKU_UID_Lieferart_Nr(ku);
        r.SLI_UID_Lieferart_Nr(li);
        if (!uid.isNull())
            r.SUIDNR(uid);
        if (vereinnahmt >= 0)
            r.fVereinnahmt_OPH_ID = vereinnahmt;
        r.GetPB()->Update();
    });
}

int kopfVersion(int32_t kopf)
{
    TBaseJournalHeader h;
    return liesRoh(h, kopf) ? int(h.fConvVersion) : -1;
}

int32_t kopfVon(int32_t bewegung)
{
    TBaseKontoBewegung b;
    return liesRoh(b, bewegung) ? int32_t(b.fJouHead_ID) : 0;
}

TEST_P(Korrektur2013Journal, TheJournalStepsMendTheDeliveryKindsOfOldEntriesCollectedItemsAndVatIds)
{
    const QDate r1(2026, 1, 15), r2(2026, 1, 16), r3(2026, 1, 17), er(2026, 1, 18), zahlung(2026, 1, 20);
    std::map<QDate, int32_t> kunde, lieferant;
    int32_t kopfAlt = 0, kopfNeu = 0, opR1 = 0, adresse = 0;
    std::vector<int32_t> uids;
    const int rc = monatGetippt([&](TfmMainFibu&) {
        kunde = bewegungenVon(kontoIdVon(this->kunde));
        lieferant = bewegungenVon(kontoIdVon(this->lieferant));
        ASSERT_TRUE(kunde.count(r1) && kunde.count(r2) && kunde.count(r3) && kunde.count(zahlung));
        ASSERT_TRUE(lieferant.count(er));
        // Step 3: the second invoice as the old data version wrote it; the third at version 1
        // with the same gap.
        kopfAlt = kopfVon(kunde[r2]);
        kopfNeu = kopfVon(kunde[r3]);
        ASSERT_NE(kopfAlt, kopfNeu);
        ASSERT_EQ(kopfVersion(kopfNeu), 1) << "a voucher typed now is at the current data version";
        TBaseJournalHeader h;
        ASSERT_TRUE(liesRoh(h, kopfAlt));
        roh(h, [](TBaseJournalHeader& r) {
            r.fConvVersion = 0;
            r.GetPB()->Update();
        });
        setzen(kunde[r2], lkOhne, llOhne);
        setzen(kunde[r3], lkOhne, llOhne);
        // Step 32: the first invoice's item, paid by the bank, counts as collected by the payment,
        // which carries a VAT id; the vendor's invoice names it too, without a VAT id.
        TBaseOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next())
            if (op.LOP_Nummer().trimmed() == QStringLiteral("AR26001"))
                opR1 = op.fID;
        ASSERT_NE(opR1, 0);
        setzen(kunde[r1], lkDreiecksgeschaeft, llBauleistung);
        setzen(kunde[zahlung], lkOhne, llOhne, QStringLiteral("DE129273398"), opR1);
        setzen(lieferant[er], lkSchrott, llOhne, QString(), opR1);
        // Step 34: the customer's VAT-id records, one without either kind, one with the
        // customer's kind only, one with both.
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LMatchcode().trimmed() == QStringLiteral("HUBER"))
                adresse = a.fID;
        ASSERT_NE(adresse, 0);
        BeginTransaction();
        for (const auto& [uid, ku, li] : {std::tuple {"ATU13585627", lkOhne, llOhne}, std::tuple {"ATU10223006", lkBauleistung, llOhne},
                                          std::tuple {"ATU12011204", lkReverseCharge, llEmpfaenger}}) {
            TBaseAdresseUIDNR u;
            u.ReInit();
            u.fAdresse_ID = adresse;
            u.SUID_Nummer(QString::fromLatin1(uid));
            u.SKunde_Lieferart_Nr(ku);
            u.SLieferant_Lieferart_Nr(li);
            u.GetPB()->Insert();
            uids.push_back(u.fID);
        }
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCount2013(2);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(uids.size(), 3u);

    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DMandantConvert2::NachSchritt() = [&gelaufen](int familie, int nr) {
        if (familie == DMandantConvert2::fm2013)
            gelaufen << nr;
    };
    const auto weg = qScopeGuard([] { DMandantConvert2::NachSchritt() = nullptr; });
    // Step 3 runs under its protocol, shown when the open has run it.
    QString protokollTitel;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        protokollTitel = d->meTitel->toPlainText();
        d->SetModalResult(mrOk);
    });
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_TRUE(gelaufen.contains(3) && gelaufen.contains(32) && gelaufen.contains(34)) << "the open ran the due steps";
                  EXPECT_FALSE(gelaufen.contains(2)) << "the counter stood at 2";
                  EXPECT_EQ(DMandantConvert2::Zaehler().j2013, 64);

                  // 3: the old entry's customer line sells goods to, and buys from, the partner; its
                  // version is raised. The entry at version 1 keeps its gap.
                  EXPECT_EQ(artenVon(kunde[r2]), (TArten {lkWarenlieferung, llErwerb, QString(), 0}));
                  EXPECT_EQ(kopfVersion(kopfAlt), 1);
                  EXPECT_EQ(artenVon(kunde[r3]), (TArten {lkOhne, llOhne, QString(), 0}));
                  EXPECT_EQ(kopfVersion(kopfNeu), 1);

                  // 32: the payment with its VAT id takes the invoice's kinds; the vendor's line
                  // without a VAT id keeps its own, and the invoice is unchanged.
                  EXPECT_EQ(artenVon(kunde[zahlung]), (TArten {lkDreiecksgeschaeft, llBauleistung, QStringLiteral("DE129273398"), opR1}));
                  EXPECT_EQ(artenVon(lieferant[er]), (TArten {lkSchrott, llOhne, QString(), opR1}));
                  EXPECT_EQ(artenVon(kunde[r1]), (TArten {lkDreiecksgeschaeft, llBauleistung, QString(), 0}));

                  // 34: only the kinds that were missing are filled.
                  const std::vector<std::pair<int, int>> soll {{lkWarenlieferung, llErwerb}, {lkBauleistung, llErwerb}, {lkReverseCharge, llEmpfaenger}};
                  for (size_t i = 0; i < uids.size(); ++i) {
                      TBaseAdresseUIDNR u;
                      ASSERT_TRUE(liesRoh(u, uids[i]));
                      EXPECT_EQ(std::make_pair(int(u.LKunde_Lieferart_Nr()), int(u.LLieferant_Lieferart_Nr())), soll[i]) << i;
                      EXPECT_EQ(u.fAdresse_ID, adresse);
                  }
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(protokollTitel, QStringLiteral("V1 to V2"));
}

INSTANTIATE_TEST_SUITE_P(Nationen, Korrektur2013Journal, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

} // namespace
