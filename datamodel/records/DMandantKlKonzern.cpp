/*
 * Links group accounts, group cost types and reported turnover accounts to the client's own rows.
 * Enumeration fields are read and set through small accessors in which -1 means no entry, and
 * ranges lead from a group row to the accounts or cost types mapped to it. The class definitions
 * at the end of each part publish these accessors under property names.
 */
#include "datamodel/records/DMandantKlKonzern.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"

TDDEnum* TKonzernSachkonto::LArt() { return RecEnumRel(this, rKonzernSachkontoArt, fArt_ID); }
void TKonzernSachkonto::SArt(TDDEnum* value) { fArt_ID = value ? value->d.Id : -1; }

QK_REL_RANGE(TKonzernSachkonto, Sachkonten, TSachkonto, rKonzernSachkontoSachkonten, MakeKeyRKonzernSachkonto, 0)

QK_DEFINE_CLASS_EX(TKonzernSachkonto, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TKonzernSachkonto, KonzernSachkonto, Art),
        QK_PP_LIST(TKonzernSachkonto, Sachkonten, TSachkonto),
    });
})

TDDEnum* TKonzernKostenart::LArt() { return RecEnumRel(this, rKonzernKostenartArt, fArt_ID); }
void TKonzernKostenart::SArt(TDDEnum* value) { fArt_ID = value ? value->d.Id : -1; }

QK_REL_RANGE(TKonzernKostenart, Kostenarten, TKostenart, rKonzernKostenartKostenarten, MakeKeyRKonzernKostenart, 0)

QK_DEFINE_CLASS_EX(TKonzernKostenart, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TKonzernKostenart, KonzernKostenart, Art),
        QK_PP_LIST(TKonzernKostenart, Kostenarten, TKostenart),
    });
})

TDDEnum* TKonzernkontoUmsatz::LKontoart() { return RecEnumRel(this, rKonzernkontoUmsatzKontoart, fKontoart_ID); }
void TKonzernkontoUmsatz::SKontoart(TDDEnum* value) { fKontoart_ID = value ? value->d.Id : -1; }

TKonto* TKonzernkontoUmsatz::LKonto()
{
    return qklayout::RelToOne<TKonto>(this, rKonzernkontoUmsatzKonto, fKonto_ID, 0);
}

void TKonzernkontoUmsatz::SKonto(TBaseKonto* value)
{
    // The number and kind are copies taken at assignment, so the three fields belong together:
    // setting the id alone would leave the number and kind of the former account in the row.
    fKonto_ID = value ? int32_t(value->fID) : 0;
    SKtonr(value ? value->LKtonr() : QString());
    fKontoart_ID = value ? value->fKontoart_ID : -1;
}

QString TKonzernkontoUmsatz::IdText()
{
    // Id 0 means no account and spares the look-up. An account that is not found gives the same
    // text, "leer".
    TKonto* konto = fKonto_ID != 0 ? LKonto() : nullptr;
    return TBaseKonzernkontoUmsatz::IdText() + QStringLiteral(" Konto: ") + (konto ? konto->LKtonr() : QStringLiteral("leer"));
}

QK_DEFINE_CLASS_EX(TKonzernkontoUmsatz, "DMandantKl", [](auto& m) {
    // The Konto property writes through SKonto, so an assignment by name also refreshes the copied
    // number and kind.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TKonzernkontoUmsatz, KonzernkontoUmsatz, Kontoart),
        {"Konto", RecPPType<TKonto>(), QK_GETOBJ(TKonzernkontoUmsatz, LKonto),
         QK_SETOBJ(TKonzernkontoUmsatz, TBaseKonto, SKonto)},
    });
})
