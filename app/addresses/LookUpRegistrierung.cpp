/*
 * Fills the look-up registry, which maps a table to the list form that serves it, and installs two
 * hooks around it. The browser hook switches a list to the customer or vendor side, and the key
 * hook builds the key of a business area. Both decide the side by whether the look-up starts from
 * the customer table. The hooks found at installation are kept in file-wide variables, called as
 * part of the chain, and put back on removal.
 */
#include "app/addresses/LookUpRegistrierung.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FUVAB.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FStandort.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FMwstSammelkonto.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FUVADetailB.h"
#include "app/masterdata/FVertreter.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/FZahlungsbedingung.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "base/dialogs/LookUpBrowser.h"
#include "base/records/SSMkAccRecord.h"

namespace {

// The hook lambdas capture nothing and read these two variables when they are called, so the
// variables must keep their values as long as the hooks are installed.
TCreateLookUpBrowserHook gVorherBrowser;
TMakeLookUpKeyHook gVorherSchluessel;
bool gInstalliert = false;

// The registry is keyed by table, so the table is taken from the record class instead of being
// named a second time.
template <class R>
TTable* tabelle()
{
    return R::StaticClass()->GetTable();
}

// A look-up without a starting table counts as not from a customer, and so does one from the
// vendor table: both give false.
bool kundenTabelle(TTable* t) { return t && t == tabelle<TBaseKunde>(); }

} // namespace

void RegisterSharedLookUps()
{
    // The code tables of both sides register their customer list; the browser hook turns it to
    // the vendor side where the look-up starts elsewhere.
    RegisterLookUp(tabelle<TBaseAbteilung>(), TFormClass::Of<TfmAbteilungB>());
    RegisterLookUp(tabelle<TBaseAdresse>(), TFormClass::Of<TfmAdresseB>());
    RegisterLookUp(tabelle<TBaseAnrede>(), TFormClass::Of<TfmAnredeB>());
    RegisterLookUp(tabelle<TBaseBank>(), TFormClass::Of<TfmBankB>());
    RegisterLookUp(tabelle<TBaseBereich>(), TFormClass::Of<TfmKUBereichB>());
    RegisterLookUp(tabelle<TBaseBranche>(), TFormClass::Of<TfmKUBrancheB>());
    RegisterLookUp(tabelle<TBaseBuchungsjahr>(), TFormClass::Of<TfmBuchungsjahrB>());
    RegisterLookUp(tabelle<TBaseFinanzamt>(), TFormClass::Of<TfmFinanzamtB>());
    RegisterLookUp(tabelle<TBaseGebiet>(), TFormClass::Of<TfmKUGebietB>());
    RegisterLookUp(tabelle<TBaseGruppe>(), TFormClass::Of<TfmKUGruppeB>());
    RegisterLookUp(tabelle<TBaseHausbank>(), TFormClass::Of<TfmHausbankB>());
    RegisterLookUp(tabelle<TBaseHausfinanzamt>(), TFormClass::Of<TfmHausfinanzamtB>());
    RegisterLookUp(tabelle<TBaseKostenart>(), TFormClass::Of<TfmKostenartB>());
    RegisterLookUp(tabelle<TBaseKostenstelle>(), TFormClass::Of<TfmKostenstelleB>());
    RegisterLookUp(tabelle<TBaseKostentraeger>(), TFormClass::Of<TfmKostentraegerB>());
    RegisterLookUp(tabelle<TBaseKunde>(), TFormClass::Of<TfmKundeB>());
    RegisterLookUp(tabelle<TBaseLieferant>(), TFormClass::Of<TfmLieferantB>());
    RegisterLookUp(tabelle<TBaseMwstProzent>(), TFormClass::Of<TfmMwstProzentB>());
    RegisterLookUp(tabelle<TBaseNation>(), TFormClass::Of<TfmNationB>());
    RegisterLookUp(tabelle<TBasePostleitzahl>(), TFormClass::Of<TfmPlzB>());
    RegisterLookUp(tabelle<TBasePreisliste>(), TFormClass::Of<TfmPreislisteB>());
    RegisterLookUp(tabelle<TBaseSachkonto>(), TFormClass::Of<TfmSachkontoB>());
    RegisterLookUp(tabelle<TBaseSprache>(), TFormClass::Of<TfmSpracheB>());
    RegisterLookUp(tabelle<TBaseStandort>(), TFormClass::Of<TfmStandortB>());
    RegisterLookUp(tabelle<TBaseTour>(), TFormClass::Of<TfmTourB>());
    RegisterLookUp(tabelle<TBaseVersandart>(), TFormClass::Of<TfmKUVersandartB>());
    RegisterLookUp(tabelle<TBaseVertreter>(), TFormClass::Of<TfmVertreterB>());
    RegisterLookUp(tabelle<TBaseWaehrung>(), TFormClass::Of<TfmWaehrungB>());
    RegisterLookUp(tabelle<TBaseZahlungsbedingung>(), TFormClass::Of<TfmKUZahlungsbedingungB>());
}

// The registry is cleared first, so entries from an earlier call do not remain; clearing it later
// would drop the shared lists registered here.
void RegistriereFibuLookupBrowser()
{
    ClearLookUp();
    RegisterSharedLookUps();
    RegisterLookUp(tabelle<TBaseBelegart>(), TFormClass::Of<TfmBelegartB>());
    RegisterLookUp(tabelle<TBaseHierarchie>(), TFormClass::Of<TfmHierarchieB>());
    RegisterLookUp(tabelle<TBaseMwstBereich>(), TFormClass::Of<TfmMwstBereichB>());
    RegisterLookUp(tabelle<TBaseMwstSammelkonto>(), TFormClass::Of<TfmMwstSammelkontoB>());
    RegisterLookUp(tabelle<TBaseUVA>(), TFormClass::Of<TfmUVAB>());
    RegisterLookUp(tabelle<TBaseUVADetail>(), TFormClass::Of<TfmUVADetailB>());
}

void LookUpHooksInstallieren()
{
    // A second installation would store the file's own lambdas as their predecessors, and a
    // look-up would then call itself without end.
    if (gInstalliert)
        return;
    gInstalliert = true;
    // The side is set before the earlier hook runs, so that hook receives the list already
    // switched. A browser of another type, or a null one, fails the cast and is passed on
    // unchanged.
    gVorherBrowser = SetLookUpBrowserHook([](TTable* lookUp, TTable* von, TField* feld, TFormCustomBrowse*& browser) {
        if (auto* kuli = dynamic_cast<TFormBaseKuLiB*>(browser))
            kuli->SetfuerKunde(kundenTabelle(von));
        if (gVorherBrowser)
            gVorherBrowser(lookUp, von, feld, browser);
    });
    // Here the earlier hook runs first, the reverse of the browser hook: for a business area the
    // key built below replaces whatever it set, and for other tables its answer stands.
    gVorherSchluessel = SetMakeLookUpKeyHook([](TTable* lookUp, TTable* von, TField* feld, const QString& text, int8_t& keyNo,
                                                TKeyBuffer& key, bool& found) {
        if (gVorherSchluessel)
            gVorherSchluessel(lookUp, von, feld, text, keyNo, key, found);
        if (lookUp != tabelle<TBaseBereich>())
            return;
        // A business area is found by its code on the side of the record the look-up starts from.
        bool zahl = false;
        // Text that is no whole number gives code 0: "12" searches for 12, "Nord" for 0. found is
        // set in both cases.
        const int code = text.trimmed().toInt(&zahl);
        TBaseBereich::MakeKeyCode(keyNo, key, kundenTabelle(von), zahl ? code : 0);
        found = true;
    });
}

void LookUpHooksEntfernen()
{
    // Without an installation there is nothing to put back, and setting the empty variables would
    // remove hooks that belong to others.
    if (!gInstalliert)
        return;
    gInstalliert = false;
    // The saved hooks are handed back before the variables are cleared; the other order would
    // install empty hooks.
    SetLookUpBrowserHook(gVorherBrowser);
    SetMakeLookUpKeyHook(gVorherSchluessel);
    gVorherBrowser = nullptr;
    gVorherSchluessel = nullptr;
}
