#include "app/addresses/AdressenInstallieren.h"
#include "app/addresses/FStandort.h"
#include "app/printing/forms/FPBenutzer.h"

#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/BelegarchivRelationHelper.h"
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseQuickD.h"
#include "app/addresses/FAdresseUidnrD.h"
#include "app/addresses/FHausbankD.h"
#include "app/addresses/FKontoSucheB.h"
#include "app/addresses/LookUpRegistrierung.h"
#include "app/booking/FBuchenSuchenToolWin.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FAdresseUidnr.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FKtonrAufIBAn.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FNotiz.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/services/PhoneLookup.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QLineEdit>

#include <array>
#include <optional>

namespace {

// What the customer and vendor lists print of a partner: its account number, the name and place
// of its address and the balance of its personal account in the current fiscal year.
template <class Rolle>
std::vector<std::pair<QString, ListenDruck::TUebersichtsFeld>> partnerFelder()
{
    // Name, postcode and place of a row come from one read of its address (no record is kept
    // beyond the row).
    struct TGelesen {
        uint64_t zeile = 0;
        int32_t id = 0;
        std::optional<std::array<QString, 3>> texte;
    };
    const auto gelesen = std::make_shared<TGelesen>();
    const auto adresse = [gelesen](TRecord& r, int feld) -> QVariant {
        auto* rolle = dynamic_cast<Rolle*>(&r);
        if (!rolle)
            return {};
        const uint64_t zeile = ListenDruck::UebersichtsZeilenNummer();
        if (zeile == 0 || gelesen->zeile != zeile || gelesen->id != rolle->fAdresse_ID) {
            std::unique_ptr<TAdresse> a = ListenDruck::SatzZuID<TAdresse>(rolle->fAdresse_ID);
            gelesen->texte.reset();
            if (a)
                gelesen->texte = std::array<QString, 3> {a->LFirmenname_1().trimmed(), a->LPlz().trimmed(), a->LOrt().trimmed()};
            gelesen->zeile = zeile;
            gelesen->id = rolle->fAdresse_ID;
        }
        return gelesen->texte ? QVariant((*gelesen->texte)[size_t(feld)]) : QVariant();
    };
    return {
        {QStringLiteral("Kontonummer"),
         [](TRecord& r) -> QVariant {
             auto* rolle = dynamic_cast<Rolle*>(&r);
             return rolle ? QVariant(rolle->LKtonr().trimmed()) : QVariant();
         }},
        {QStringLiteral("Name"), [adresse](TRecord& r) { return adresse(r, 0); }},
        {QStringLiteral("PLZ"), [adresse](TRecord& r) { return adresse(r, 1); }},
        {QStringLiteral("Ort"), [adresse](TRecord& r) { return adresse(r, 2); }},
        {QStringLiteral("Saldo"),
         [](TRecord& r) -> QVariant {
             auto* rolle = dynamic_cast<Rolle*>(&r);
             if (!rolle || rolle->LKtonr().trimmed().isEmpty())
                 return {};
             TKonto k;
             k.GetPB()->SetStatusFilter({4});
             k.SetKeyKtonr(rolle->LKtonr());
             k.GetPB()->Curr();
             return k.GetPB()->status() == 0 ? QVariant(k.LSaldo().ToDouble()) : QVariant();
         }},
    };
}

} // namespace

void AdressenInstallieren()
{
    auto& lieferanten = TfmLieferantB::Hooks();
    lieferanten.adresseDetail = TFormClass::Of<TfmAdresseD>();
    lieferanten.vendorPart = [](QWidget* d) {
        if (auto* a = qobject_cast<TfmAdresseD*>(d))
            a->fLieferantChecked = true;
    };
    lieferanten.lieferantDesDialogs = [](QWidget* d) -> TRecord* {
        auto* a = qobject_cast<TfmAdresseD*>(d);
        return a ? a->GetLieferant() : nullptr;
    };
    lieferanten.opBearbeiten = [](const TBaseKonto& konto) { AdresseOPBearbeiten(konto.fID, TApplication::Instance().MainForm()); };
    OPEditorAdresseAendern = [](int32_t adresseID) { TfmAdresseD::Zeigen(adresseID, TApplication::Instance().MainForm()); };
    // The call window shows a calling contact person among the address's contact persons, else the
    // address; both beside the call window, which is their caller.
    FWaehlen::AdresseZeigen() = [](TAdresse& adresse, TAnsprechpartner* ansprechpartner) {
        TFormBase* aufrufer = FWaehlen::Fenster() ? static_cast<TFormBase*>(FWaehlen::Fenster()) : TApplication::Instance().MainForm();
        if (ansprechpartner)
            ZeigeAnsprechpartner(adresse, ansprechpartner, aufrufer);
        else
            ZeigeAdresse(adresse, aufrufer);
    };

    // "TAPI Nummer" of the main window's telephone search: how the telephony would dial the number.
    FMainFibuModulBefehle().insert(QStringLiteral("miPhoneTAPINummer"), [](TfmMainFibu* main) {
        QString info, waehlbar;
        TelefonnummerInfo(main->edTelefonLookup->text().trimmed(), info, waehlbar);
        UiServices().MessageDlg(info + QStringLiteral("\r\n") + waehlbar, mtInformation, mbOKOnly, 0);
    });

    // "Refresh" of the telephone search: the numbers that reported calls are looked up in, anew.
    FMainFibuModulBefehle().insert(QStringLiteral("miPhoneLookupRefresh"), [](TfmMainFibu*) { TelefonListeFuellen(true); });
    // the numbers are the open client's: another client fills the list anew on its first use
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { TPhoneLookup::glbPhoneLookup()->Clear(); });

    // "Suchbegriffe": the account search over every kind of account, beside the other windows.
    FMainFibuModulBefehle().insert(QStringLiteral("miAlleKonten"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmKontoSucheB>(), main);
    });
    // The account search is the chooser of every account field.
    BuchenDDialoge().KontoAuswaehlen = KontoSucheAuswaehlen;
    // The booking dialog's search window picks its account by kind (1 customers, 2 vendors,
    // 0 general ledger); the search's kinds are 0 customers, 1 vendors, 2 general ledger.
    FBuchenSuchenToolWin::KontoAuswahl() = [](int modus) {
        return KontoSucheAuswaehlen(nullptr, QString(), modus == 1 ? 0 : modus == 2 ? 1 : 2);
    };
    TKontoselector::SuchBrowse().klasse = TFormClass::Of<TfmKontoSucheB>();
    TKontoselector::SuchBrowse().init = [](TFormBaseBrowse* browse, int kontoart, std::function<bool(TBaseKonto*)> passt) {
        auto* b = qobject_cast<TfmKontoSucheB*>(browse);
        if (!b)
            return;
        b->InitForKontoart(kontoart < 0 ? 255 : kontoart);
        b->Passt = [passt](TRecord* k) { return !passt || passt(static_cast<TBaseKonto*>(k)); };
    };
    TfmKontoSucheB::NeuQuick() = AdresseQuickAnlegen;
    BuchenDAnschluesse().KontoAnlegenQuick = [](TKontoart art, QWidget* feld) -> QString {
        if (art != kaSachkonto)
            return AdresseQuickAnlegen(art == kaKundenkonto, feld);
        if (!TfmSachkontoB::NeuQuick())
            throw Exception(QStringLiteral("Die Schnellanlage von Sachkonten ist in dieser Version noch nicht verfügbar."));
        return TfmSachkontoB::NeuQuick()(feld);
    };
    BuchenDDialoge().NotizZeigen = [](TNotiz& notiz, const QRect&) {
        std::unique_ptr<TfmNotizD> d(TFormBaseDetail::CreateForParent<TfmNotizD>(TApplication::Instance().MainForm(), nullptr));
        if (auto a = StammRecordZuID(TBaseAdresse::StaticClass(), notiz.fAdresse_ID))
            d->SetfuerAdresse(static_cast<TBaseAdresse*>(a.get()));
        int8_t k = 0;
        TBaseNotiz::MakeKeyID(k, d->keyBuffer, notiz.fID);
        d->keyNo = uint8_t(k);
        d->ShowData(dmView);
    };
    BelegarchivRelationenInstallieren();
    HausbankDetailKlasse() = TFormClass::Of<TfmHausbankD>();
    TfmAdresseUidnrB::DetailKlasse() = TFormClass::Of<TfmAdresseUidnrD>();
    StammListeBefehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    StammListeBefehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ListenDruck::SetUebersichtsFelder(TBaseKunde::StaticClass(), partnerFelder<TBaseKunde>());
    ListenDruck::SetUebersichtsFelder(TBaseLieferant::StaticClass(), partnerFelder<TBaseLieferant>());
    // The bank connections' list prints on the form of the connections' export.
    ListenDruck::SetUebersichtsFelder(TBaseAdresseBank::StaticClass(), BankverbindungFelder());
    // The look-up lists follow the client: filled afresh with every client opened.
    LookUpHooksInstallieren();
    BenutzerDrucker::StandortWaehlen() = StandortWaehlen;
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { RegistriereFibuLookupBrowser(); });
}
