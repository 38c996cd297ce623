/*
 * Gives donors their automatic reference number and registers the property names of several small
 * client tables. A new donor passes through BeforeInsert, which asks NextRefNr for a number when
 * the placeholder is set. The other classes have little behaviour of their own: their
 * registrations tie names to id fields or row lists, and the two characteristic classes look up a
 * description by their code.
 */
#include "datamodel/records/DMandantKlSpender.h"

#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/LSESaldenlisteInfos.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

// ---------------------------------------------------------------- TSpender

void TSpender::SNation(TBaseNation* value)
{
    // The code is a copy of the country's own, so both fields are written here together; writing
    // only fNation_ID would leave the old code behind.
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

QK_REL_RANGE(TSpender, Konto_Bewegungen_Spenden, TBaseKontoBewegung, rSpenderKonto_Bewegungen, MakeKeySpenden,
             0, TDateTime(), QString(), 0)

QString TSpender::NextRefNr()
{
    // A separate record does the search, so the donor about to be inserted is not disturbed. The
    // empty key is set only to choose the reference index; Last() then goes to its end. If that
    // gives status 0, the reference found is counted up by one, otherwise the numbering starts at
    // "10001".
    TBaseSpender s;
    s.GetPB()->SetStatusFilter({9});
    s.SetKeyRefNr(QString());
    s.GetPB()->Last();
    return s.GetPB()->status() == 0 ? IncStr(s.LRefNr(), 1) : QStringLiteral("10001");
}

bool TSpender::BeforeInsert()
{
    // The base class runs first and its answer is returned unchanged; the number is assigned
    // whatever that answer is. The comparison is exact, so "auto" in small letters or an empty
    // reference is kept as entered.
    const bool weiter = TBaseSpender::BeforeInsert();
    if (LRefNr() == QLatin1String("AUTO"))
        SRefNr(NextRefNr());
    return weiter;
}

QK_DEFINE_CLASS_EX(TSpender, "DMandantKl", [](auto& m) {
    // Nation and Kunde are written out because their setters belong to TSpender: a write by
    // property path must also copy the country code, and must store the customer's fAdresse_ID
    // rather than a plain id.
    RecSetPseudoProps(m, {
        QK_PP_REF(TBaseSpender, Anrede, TBaseAnrede, fAnrede_ID),
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBaseSpender, LNation), QK_SETOBJ(TSpender, TBaseNation, SNation)},
        QK_PP_REF(TBaseSpender, Sprache, TBaseSprache, fSprache_ID),
        {"Kunde", RecPPType<TBaseKunde>(), QK_GETOBJ(TBaseSpender, LKunde), QK_SETOBJ(TSpender, TBaseKunde, SKunde)},
        QK_PP_LIST(TBaseSpender, Konto_Bewegungen, TBaseKontoBewegung),
        QK_PP_LIST(TBaseSpender, ZahlungseingaengeOP, TBaseZahlungseingangOP),
        QK_PP_LIST(TSpender, Konto_Bewegungen_Spenden, TBaseKontoBewegung),
    });
})

// ---------------------------------------------------------------- the small records

QK_DEFINE_CLASS_EX(TAbgrenzungsoption, "DMandantKl", [](auto& m) {
    using A = TBaseAbgrenzungsoption;
    // The twelve account links share the type TBaseSachkonto, so the compiler cannot notice a name
    // paired with the wrong id field. Keep each name beside the field of the same name, including
    // the _VJ and _NJ variants.
    RecSetPseudoProps(m, {
        QK_PP_REF(A, Journal_Header, TBaseJournalHeader, fJouHead_ID),
        QK_PP_REF(A, Belegart, TBaseBelegart, fBelegart_ID),
        QK_PP_REF(A, Aktiv, TBaseSachkonto, fAktiv_ID),
        QK_PP_REF(A, Passiv, TBaseSachkonto, fPassiv_ID),
        QK_PP_REF(A, Aktiv_VJ, TBaseSachkonto, fAktiv_VJ_ID),
        QK_PP_REF(A, Passiv_VJ, TBaseSachkonto, fPassiv_VJ_ID),
        QK_PP_REF(A, Aktiv_NJ, TBaseSachkonto, fAktiv_NJ_ID),
        QK_PP_REF(A, Passiv_NJ, TBaseSachkonto, fPassiv_NJ_ID),
        QK_PP_REF(A, Ertrag, TBaseSachkonto, fErtrag_ID),
        QK_PP_REF(A, Aufwand, TBaseSachkonto, fAufwand_ID),
        QK_PP_REF(A, Ertrag_VJ, TBaseSachkonto, fErtrag_VJ_ID),
        QK_PP_REF(A, Aufwand_VJ, TBaseSachkonto, fAufwand_VJ_ID),
        QK_PP_REF(A, Ertrag_NJ, TBaseSachkonto, fErtrag_NJ_ID),
        QK_PP_REF(A, Aufwand_NJ, TBaseSachkonto, fAufwand_NJ_ID),
    });
})

QK_DEFINE_CLASS_EX(TVerwendungszweck, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TBaseVerwendungszweck, Journal_Header_Verwendungszweck, TBaseJournalHeader)});
})

QK_DEFINE_CLASS_EX(TZEGruppe, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TBaseZEGruppe, Zahlungseingang_ZEGruppe, TBaseZahlungseingang)});
})

QK_DEFINE_CLASS_EX(TKoreZusatzfeld3, "DMandantKl", [](auto& m) {
    using K = TBaseKoreZusatzfeld3;
    // This list and the one for TKoreZusatzfeld4 run in parallel; a further table that refers to
    // both classifications needs an entry in each.
    RecSetPseudoProps(m, {
        QK_PP_LIST(K, Anlagegut_Kst, TBaseAnlagegutKst),
        QK_PP_LIST(K, Kore_Bewegungen, TBaseKoreBewegung),
        QK_PP_LIST(K, Sachkonto_Kst_Zusatzfeld3, TBaseSachkontoKst),
        QK_PP_LIST(K, Waelzen_Umlegen_Nach_Zusatzfeld3, TBaseWaelzenUmlegenNach),
        QK_PP_LIST(K, ZahlungseingangOP_Zusatzfeld3, TBaseZahlungseingangOP),
    });
})

QK_DEFINE_CLASS_EX(TKoreZusatzfeld4, "DMandantKl", [](auto& m) {
    using K = TBaseKoreZusatzfeld4;
    RecSetPseudoProps(m, {
        QK_PP_LIST(K, Anlagegut_Kst, TBaseAnlagegutKst),
        QK_PP_LIST(K, Kore_Bewegungen, TBaseKoreBewegung),
        QK_PP_LIST(K, Sachkonto_Kst_Zusatzfeld4, TBaseSachkontoKst),
        QK_PP_LIST(K, Waelzen_Umlegen_Nach_Zusatzfeld4, TBaseWaelzenUmlegenNach),
        QK_PP_LIST(K, ZahlungseingangOP_Zusatzfeld4, TBaseZahlungseingangOP),
    });
})

QString TLSEMerkmal::LSEMerkmalInfo() const { return TLSEsaldenlisteInfos::MerkmalInfo(LCode()); }

// The description is fetched by code on each call and not kept in the record, so it follows a
// changed code at once.
QString TLSEMerkmalDyn::LSEMerkmalInfo() const { return TLSEsaldenlisteInfos::MerkmalInfo(LCode()); }

QK_DEFINE_CLASS_EX(TLSEMerkmal, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_REF(TBaseLSEMerkmal, Buchungsjahr, TBaseBuchungsjahr, fBuchungsjahr_ID)});
    // The property has no setter, since the text is derived from the code.
    m.AddProp(QStringLiteral("LSEMerkmalInfo"), GetTypeInfoPP(tikString), QK_GETSTR(TLSEMerkmal, LSEMerkmalInfo), nullptr);
})

QK_DEFINE_CLASS_EX(TLSEMerkmalDyn, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TBaseLSEMerkmalDyn, Buchungsjahr, TBaseBuchungsjahr, fBuchungsjahr_ID),
        QK_PP_REF(TBaseLSEMerkmalDyn, Sachkonto, TBaseSachkonto, fSachkonto_ID),
        QK_PP_REF(TBaseLSEMerkmalDyn, Kostenart, TBaseKostenart, fKostenart_ID),
    });
    m.AddProp(QStringLiteral("LSEMerkmalInfo"), GetTypeInfoPP(tikString), QK_GETSTR(TLSEMerkmalDyn, LSEMerkmalInfo),
              nullptr);
})

QK_DEFINE_CLASS(TVOZera, "DMandantKl")
