/*
 * Clears dependent data before a profit centre is removed, and registers which tables refer to
 * profit centres and to the two additional fields. A table appears once per reference, so the cost
 * movements are listed three times for a profit centre. For the additional fields a macro pastes
 * the number into class and list names, so that a new entry there reaches both classes at once.
 */
#include "datamodel/records/DMandantKlProfitcenter.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"

bool TProfitcenter::BeforeRemove()
{
    TBelegArchivRelation::DeleteByRecord(this);
    // ID 0 would address balances that belong to no stored profit centre. While cost movements
    // exist, the balances stay.
    if (fID != 0 && !LKore_Bewegungen()) {
        // Only the leading empty balances go: the first one with a value ends the clean-up.
        for (;;) {
            // Each round starts with a new record and reads the first row of the key again; since
            // the previous first row is gone, that is the next one. Balances of 0, 0, 50, 0 lose
            // the first two rows and keep the other two.
            TKoreSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyRProfitcenter(fID);
            // The order matters: the fields are looked at only after a row was found, and the ID
            // test keeps the loop from running on into the balances of the next profit centre.
            if (!RecFirstOfKey(&s) || s.fProfitcenter_ID != fID || !s.IstNull())
                break;
            s.GetPB()->Remove();
        }
    }
    // The base class has the last word on the removal; by then the clean-up above has already been
    // done.
    return TBaseProfitcenter::BeforeRemove();
}

QK_DEFINE_CLASS_EX(TProfitcenter, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TProfitcenter, Anlagegut_Kst, TBaseAnlagegutKst),
        QK_PP_LIST(TProfitcenter, Artikel_Profitcenter, TBaseArtikel),
        QK_PP_LIST(TProfitcenter, EAOPHeader_Profitcenter, TBaseEAOPHeader),
        QK_PP_LIST(TProfitcenter, EAOPBewegung_Profitcenter, TBaseEAOPBewegung),
        QK_PP_LIST(TProfitcenter, Belegart_BIL_Profitcenter, TBaseBelegart),
        QK_PP_LIST(TProfitcenter, EAGliederungen, TBaseEAGliederung),
        QK_PP_LIST(TProfitcenter, Firma_DefProfitcenter, TBaseFirma),
        QK_PP_LIST(TProfitcenter, Kore_Bewegungen, TBaseKoreBewegung),
        QK_PP_LIST(TProfitcenter, Kore_Bewegung_UmlageVonProfitcenter, TBaseKoreBewegung),
        QK_PP_LIST(TProfitcenter, Kore_Bewegung_WaelzenVonProfitcenter, TBaseKoreBewegung),
        QK_PP_LIST(TProfitcenter, Kore_Formel_Profitcenter, TBaseKoreFormel),
        QK_PP_LIST(TProfitcenter, OP_Bewegung_SkProfitcenter, TBaseOPBewegung),
        QK_PP_LIST(TProfitcenter, Sachkonto_Kst, TBaseSachkontoKst),
        QK_PP_LIST(TProfitcenter, Kore_Salden_Monat, TBaseKoreSaldoMonat),
        QK_PP_LIST(TProfitcenter, Waelzen_Umlegen_Nach, TBaseWaelzenUmlegenNach),
        QK_PP_LIST(TProfitcenter, Waelzen_Umlegen_Von, TBaseWaelzenUmlegenVon),
        QK_PP_LIST(TProfitcenter, ZahlungseingangOP_Profitcenter, TBaseZahlungseingangOP),
    });
})

// The two additional fields list the same referring tables, each by its own reference.
#define PROFITCENTER_ZUSATZFELD(N)                                                                                     \
    QK_DEFINE_CLASS_EX(TKoreZusatzfeld##N, "DMandantKl", [](auto& m) {                                                \
        RecSetPseudoProps(m, {                                                                                         \
            QK_PP_LIST(TKoreZusatzfeld##N, Anlagegut_Kst, TBaseAnlagegutKst),                                          \
            QK_PP_LIST(TKoreZusatzfeld##N, Kore_Bewegungen, TBaseKoreBewegung),                                        \
            QK_PP_LIST(TKoreZusatzfeld##N, Sachkonto_Kst_Zusatzfeld##N, TBaseSachkontoKst),                            \
            QK_PP_LIST(TKoreZusatzfeld##N, Waelzen_Umlegen_Nach_Zusatzfeld##N, TBaseWaelzenUmlegenNach),               \
            QK_PP_LIST(TKoreZusatzfeld##N, ZahlungseingangOP_Zusatzfeld##N, TBaseZahlungseingangOP),                   \
        });                                                                                                            \
    })
PROFITCENTER_ZUSATZFELD(1)
PROFITCENTER_ZUSATZFELD(2)
#undef PROFITCENTER_ZUSATZFELD
