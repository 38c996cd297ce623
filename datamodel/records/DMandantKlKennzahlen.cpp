/*
 * Resolves the IDs stored in small master records to their related records, keeps copied columns
 * in step with those IDs, and publishes the results as named properties. An accessor hands its
 * relation slot and ID column to RecToOne or RecEnumRel, while writers such as SSachkonto set the
 * ID together with its copies. The class-definition blocks bind accessors and writers to property
 * names, so access through a property runs the same code as a direct call. A unit of quantity also
 * looks up its names per language, and a beverage-tax division checks its two tax values against
 * each other.
 */
#include "datamodel/records/DMandantKlKennzahlen.h"

#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlOPLog.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

// ---------------------------------------------------------------- TSachkontoKennzahlen

TDDEnum* TSachkontoKennzahlen::LSachkonto_Art() { return RecEnumRel(this, rSachkontoKennzahlenSachkonto_Art, fSachkonto_Art_ID); }
TDDEnum* TSachkontoKennzahlen::LGliederschl_Art() { return RecEnumRel(this, rSachkontoKennzahlenGliederschl_Art, fGliederschl_Art_ID); }

TGliederschluessel* TSachkontoKennzahlen::LGliederschluessel()
{
    // The ID alone leads to the key record; the sub-root and root columns are copies and play no
    // part in the lookup.
    return RecToOne<TGliederschluessel>(this, rSachkontoKennzahlenGliederschluessel, fGliederschl_ID);
}

void TSachkontoKennzahlen::SGliederschluessel(TBaseGliederschluessel* value)
{
    // All three columns are replaced together. Assigning fGliederschl_ID directly would leave the
    // sub-root and root of the previous key behind, so the Gliederschluessel property below is
    // bound to this writer.
    fGliederschl_ID = value ? int32_t(value->fID) : 0;
    fGliederschl_SubRoot = value ? int32_t(value->fSubRoot) : 0;
    fGliederschl_Root = value ? int32_t(value->fRoot) : 0;
}

TSachkonto* TSachkontoKennzahlen::LSachkonto() { return RecToOne<TSachkonto>(this, rSachkontoKennzahlenSachkonto, fSachkonto_ID); }

void TSachkontoKennzahlen::SSachkonto(TBaseSachkonto* value)
{
    fSachkonto_ID = value ? int32_t(value->fID) : 0;
    SSachkonto_Ktonr(value ? value->LKtonr() : QString());
    // The kind refers to an enum entry and uses -1 for none, unlike the record ID above, which
    // uses 0.
    fSachkonto_Art_ID = value ? int32_t(value->fArt_ID) : -1;
}

QK_DEFINE_CLASS_EX(TSachkontoKennzahlen, "DMandantKl", [](auto& m) {
    using K = TSachkontoKennzahlen;
    // Gliederschluessel and Sachkonto are spelled out with their own setters because QK_PP_REF is
    // given just an ID column and would leave the copied columns untouched.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(K, SachkontoKennzahlen, Sachkonto_Art),
        QK_PP_ENUM(K, SachkontoKennzahlen, Gliederschl_Art),
        {"Gliederschluessel", RecPPType<TGliederschluessel>(), QK_GETOBJ(K, LGliederschluessel),
         QK_SETOBJ(K, TBaseGliederschluessel, SGliederschluessel)},
        {"Sachkonto", RecPPType<TSachkonto>(), QK_GETOBJ(K, LSachkonto), QK_SETOBJ(K, TBaseSachkonto, SSachkonto)},
    });
})

// ---------------------------------------------------------------- TBereichSkontoeinst

TBereich* TBereichSkontoeinst::LBereich() { return RecToOne<TBereich>(this, rBereichSkontoeinstBereich, fBereich_ID); }
// The account columns of this record hold IDs of TKonto, not of TSachkonto, hence the explicit
// SetKeyKonto_ID. TKonto::GetBereichSkontoeinstFuerSachkonto keeps to the same rule and translates
// an area's G/L account ID before writing it into such a column.
TKonto* TBereichSkontoeinst::LSkontokonto() { return RecToOne<TKonto>(this, rBereichSkontoeinstSkontokonto, fSkontokonto_ID, false, &TKonto::SetKeyKonto_ID); }
TKonto* TBereichSkontoeinst::LSkontokonto2() { return RecToOne<TKonto>(this, rBereichSkontoeinstSkontokonto2, fSkontokonto2_ID, false, &TKonto::SetKeyKonto_ID); }

TKonto* TBereichSkontoeinst::LUeberzahlungskonto()
{
    return RecToOne<TKonto>(this, rBereichSkontoeinstUeberzahlungskonto, fUeberzahlkonto_ID, false, &TKonto::SetKeyKonto_ID);
}

TKostenart* TBereichSkontoeinst::LSkonto_Koart() { return RecToOne<TKostenart>(this, rBereichSkontoeinstSkonto_Koart, fSkonto_Koart_ID); }

TKonto* TBereichSkontoeinst::LMahnspesenkonto()
{
    return RecToOne<TKonto>(this, rBereichSkontoeinstMahnspesenkonto, fMahnspesenkonto_ID, false, &TKonto::SetKeyKonto_ID);
}

TKonto* TBereichSkontoeinst::LMahnspesenkontoBil()
{
    return RecToOne<TKonto>(this, rBereichSkontoeinstMahnspesenkontoBil, fMahnspesenkontoB_ID, false, &TKonto::SetKeyKonto_ID);
}

QString TBereichSkontoeinst::IdText()
{
    QString text = QStringLiteral("Skontoeinstellung ") + InQuotes(QString::number(fCode));
    // The area is named only if one is set: code 2 without an area gives the word
    // Skontoeinstellung and the quoted 2, nothing more.
    if (fBereich_ID != 0) {
        TBereich* b = LBereich();
        text += QStringLiteral(" zu Bereich ") + InQuotes(QString::number(b->fCode) + QLatin1Char(' ') + b->LBezeichnung());
    }
    return text;
}

QK_DEFINE_CLASS_EX(TBereichSkontoeinst, "DMandantKl", [](auto& m) {
    using S = TBereichSkontoeinst;
    RecSetPseudoProps(m, {
        QK_PP_ENUM(S, BereichSkontoeinst, Skonto_auf_Sammelk),
        QK_PP_ENUM(S, BereichSkontoeinst, Skonto_Koart_vonRech),
        QK_PP_REF(S, Bereich, TBereich, fBereich_ID),
        QK_PP_REF(S, Skontokonto, TKonto, fSkontokonto_ID),
        QK_PP_REF(S, Skontokonto2, TKonto, fSkontokonto2_ID),
        QK_PP_REF(S, Ueberzahlungskonto, TKonto, fUeberzahlkonto_ID),
        QK_PP_REF(S, Skonto_Koart, TKostenart, fSkonto_Koart_ID),
        QK_PP_REF(S, Mahnspesenkonto, TKonto, fMahnspesenkonto_ID),
        QK_PP_REF(S, MahnspesenkontoBil, TKonto, fMahnspesenkontoB_ID),
    });
})

// ---------------------------------------------------------------- TProjekt

TKonto* TProjekt::LKonto() { return RecToOne<TKonto>(this, rProjektKonto, fKonto_ID, false, &TKonto::SetKeyKonto_ID); }

QK_DEFINE_CLASS_EX(TProjekt, "DMandantKl", [](auto& m) {
    // The two lists use relations of the base class, whereas Konto goes through LKonto of this
    // class and so yields a full TKonto.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseProjekt, OP_Header, TOPHeader),
        QK_PP_REF(TProjekt, Konto, TKonto, fKonto_ID),
        QK_PP_LIST(TBaseProjekt, OP_Bewegung_Log_Projekt, TOPBewegungLog),
    });
})

// ---------------------------------------------------------------- TSelbstbemkennzeichen

QK_DEFINE_CLASS_EX(TSelbstbemkennzeichen, "DMandantKl", [](auto& m) {
    using S = TBaseSelbstbemkennzeichen;
    // Eight separate relations lead to TUVA records; no property here joins them, so a caller that
    // wants all the returns has to walk the eight lists.
    RecSetPseudoProps(m, {
        QK_PP_LIST(S, UVAs1, TUVA),
        QK_PP_LIST(S, UVAs2, TUVA),
        QK_PP_LIST(S, UVAs3, TUVA),
        QK_PP_LIST(S, UVAs4, TUVA),
        QK_PP_LIST(S, UVAs5, TUVA),
        QK_PP_LIST(S, UVAs6, TUVA),
        QK_PP_LIST(S, UVAs7, TUVA),
        QK_PP_LIST(S, UVAs8, TUVA),
    });
})

// ---------------------------------------------------------------- TMengeneinheit

TBaseSprache* TMengeneinheit::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }

QString TMengeneinheit::LBezeichnungInSprache()
{
    // The text kind keeps the long and the short name apart, since both are looked up under the
    // same unit ID. LSprache supplies the language, so a caller has to set one with SSprache first
    // if the display language is not wanted.
    return TFremdsprachenText::GetBezeichnungInSprache(LBezeichnung(), LSprache(), fID, fsMengeneinheitBez);
}

QString TMengeneinheit::LKurzbezeichnungInSprache()
{
    return TFremdsprachenText::GetBezeichnungInSprache(LKurzbezeichnung(), LSprache(), fID, fsMengeneinheitKurzbez);
}

bool TMengeneinheit::BeforeRemove()
{
    // The base class decides first, so a unit whose removal is refused keeps its translations.
    const bool erlaubt = TBaseMengeneinheit::BeforeRemove();
    // Both kinds of names belong to this table: one pass over its translations takes them.
    if (erlaubt)
        TFremdsprachenText::DeleteAll(fID, QString(), fsMengeneinheitKurzbez);
    return erlaubt;
}

QK_DEFINE_CLASS_EX(TMengeneinheit, "DMandantKl", [](auto& m) {
    using E = TBaseMengeneinheit;
    // The two InSprache properties are computed from the translations and therefore have no
    // setter.
    RecSetPseudoProps(m, {
        QK_PP_LIST(E, Artikel_Mengeneinheit, TArtikel),
        QK_PP_LIST(E, Fremdsprachentext, TFremdsprachenText),
        QK_PP_LIST(E, Kostenarten, TKostenart),
        QK_PP_LIST(E, Waelzen_Umlegen_Von_Mengeneinheit, TWaelzenUmlegenVon),
        {"KurzbezeichnungInSprache", GetTypeInfoPP(tikString), QK_GETSTR(TMengeneinheit, LKurzbezeichnungInSprache)},
        {"BezeichnungInSprache", GetTypeInfoPP(tikString), QK_GETSTR(TMengeneinheit, LBezeichnungInSprache)},
    });
})

// ---------------------------------------------------------------- TGSBetrieb

TSachkonto* TGSBetrieb::LSammelkonto() { return RecToOne<TSachkonto>(this, rGSBetriebSammelkonto, fSammelkonto_ID); }
// These columns hold IDs of TSachkonto, so RecToOne needs no key setter here, unlike the TKonto
// references further up.
TSachkonto* TGSBetrieb::LGetraenkesteuer() { return RecToOne<TSachkonto>(this, rGSBetriebGetraenkesteuer, fGetraenkesteuer_ID); }
TSachkonto* TGSBetrieb::LEissteuer() { return RecToOne<TSachkonto>(this, rGSBetriebEissteuer, fEissteuer_ID); }
TSachkonto* TGSBetrieb::LBedienung() { return RecToOne<TSachkonto>(this, rGSBetriebBedienung, fBedienung_ID); }

QK_DEFINE_CLASS_EX(TGSBetrieb, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TGSBetrieb, Sammelkonto, TSachkonto, fSammelkonto_ID),
        QK_PP_REF(TGSBetrieb, Getraenkesteuer, TSachkonto, fGetraenkesteuer_ID),
        QK_PP_REF(TGSBetrieb, Eissteuer, TSachkonto, fEissteuer_ID),
        QK_PP_REF(TGSBetrieb, Bedienung, TSachkonto, fBedienung_ID),
    });
})

// ---------------------------------------------------------------- TGSSparte

TDDEnum* TGSSparte::LGetraenkeart() { return RecEnumRel(this, rGSSparteGetraenkeart, fGetraenkeart_ID); }

void TGSSparte::ValidateEx()
{
    TBaseGSSparte::ValidateEx();
    // Two values other than zero are refused, whatever their sign or size. A beverage tax of 10
    // with an ice tax of 0 passes, 10 with 5 throws, and a division with neither tax passes too.
    if (Currency(fGetraenkesteuer) != Currency() && Currency(fEissteuer) != Currency())
        throw EValidationViolation(QStringLiteral("Getränkesteuer-Sparte kann nicht mit Eis- und Getränkesteuer sein!"));
}

QK_DEFINE_CLASS_EX(TGSSparte, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_ENUM(TGSSparte, GSSparte, Getraenkeart)});
})
