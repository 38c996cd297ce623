/*
 * Builds a flat set of contact data in which gaps of the person are filled from his address, and
 * links kinds of contacts to their contact persons. The constructor of TAPKontakt copies all
 * values once, so later changes to the person do not show in an existing object.
 */
#include "datamodel/records/DMandantKlKontaktart.h"

#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlRel.h"

namespace {

// The person's own value, else the address's (none without address).
QString KontaktartOderAdresse(const QString& eigen, const TBaseAdresse* adresse, QString (TBaseAdresse::*vonAdresse)() const)
{
    // An empty own value without an address stays empty; the member pointer selects which column
    // of the address steps in.
    return eigen.isEmpty() && adresse ? (adresse->*vonAdresse)() : eigen;
}

} // namespace

TAnsprechpartner* TKontaktart::LKontakte()
{
    return RecToMany<TAnsprechpartner>(this, rKontaktartKontakte, fID, &TAnsprechpartner::SetKeyRKontaktart);
}

QK_DEFINE_CLASS_EX(TKontaktart, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TKontaktart, Kontakte, TAnsprechpartner)});
})

TBaseAdresse* TAPKontakt::Kontaktadresse(TAnsprechpartner& AP) { return AP.LAdresse(); }

TAPKontakt::TAPKontakt(TAnsprechpartner& AP)
{
    TBaseAdresse* a = Kontaktadresse(AP);
    FAnrede = AP.LAnrede();
    FTitel = AP.LTitel();
    FVorname = AP.LVorname();
    FNachname = AP.LNachname();
    // Only the main telephone number falls back to the address; private and mobile numbers stay
    // empty if the person has none.
    FTelefon = KontaktartOderAdresse(AP.Telefon_komplett(), a, &TBaseAdresse::LTelefon_1);
    FTelefon_privat = AP.Telefon_privat_komplett();
    FTelefon_mobil = AP.Telefon_mobil_komplett();
    FFax = KontaktartOderAdresse(AP.LFax(), a, &TBaseAdresse::LFax);
    FE_Mail = KontaktartOderAdresse(AP.LE_Mail(), a, &TBaseAdresse::LE_Mail);
    FE_Mail_privat = AP.LE_Mail_privat();
    FInterne_Adresse = AP.LInterne_Adresse();
    FMassenaussendung = AP.fMassenaussendung;
    FInformation = AP.LInformation();
    FGeburtsdatum = AP.LGeburtsdatum();
    // Street, postal code and town fall back one by one, each judged by its own column alone.
    FStrasse = KontaktartOderAdresse(AP.LStrasse(), a, &TBaseAdresse::LStrasse);
    FPLZ = KontaktartOderAdresse(AP.LPLZ(), a, &TBaseAdresse::LPlz);
    FOrt = KontaktartOderAdresse(AP.LOrt(), a, &TBaseAdresse::LOrt);
    FNation = AP.LNation();
    // Countries are record pointers, so the fallback tests for null instead of an empty text.
    if (!FNation && a)
        FNation = a->LNation();
    FPostfach = KontaktartOderAdresse(AP.LPostfach(), a, &TBaseAdresse::LPostfach);
    FPLZ_Postfach = KontaktartOderAdresse(AP.LPLZ_Postfach(), a, &TBaseAdresse::LPLZ_Postfach);
    FOrt_Postfach = KontaktartOderAdresse(AP.LOrt_Postfach(), a, &TBaseAdresse::LOrt_Postfach);
    FNation_Postfach = AP.LNation_Postfach();
    if (!FNation_Postfach && a)
        FNation_Postfach = a->LNation_Postfach();
    FHomepage = a ? a->LHomepage() : QString();
}
