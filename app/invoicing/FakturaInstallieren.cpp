#include "app/invoicing/FakturaInstallieren.h"

#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/FKundenSucheB.h"

#include "app/invoicing/EvEtiketten.h"
#include "app/invoicing/EvHistorieLoeschen.h"
#include "app/invoicing/FArtikel.h"
#include "app/invoicing/FArtikelSuche.h"
#include "app/invoicing/FDruckenRechnungD.h"
#include "app/invoicing/FDruckenWareneingangsbuchD.h"
#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/FEigenverwaltungB.h"
#include "app/invoicing/FPrNotiz.h"
#include "app/invoicing/FProgrammteil.h"
#include "app/invoicing/KundenUeberleitung.h"
#include "app/invoicing/RechnungDruck.h"
#include "app/invoicing/WareneingangsbuchDruck.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/services/EMailReplace.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/services/DMandantExTAPI.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/IniFiles.h"

namespace Faktura {

void Installieren()
{
    StammListeBefehl<TfmEAOPHeaderKuB>("miFakturierungKundenRechnungen");
    StammListeBefehl<TfmEAOPHeaderKuVorlageB>("miFakturierungKundenVorlagen");
    StammListeBefehl<TfmEAOPHeaderKuAngebotB>("acFakturierungKundenAngebote");
    StammListeBefehl<TfmEAOPHeaderLiB>("miFakturierungLieferantenRechnungen");
    StammListeBefehl<TfmEAOPHeaderLiVorlageB>("miFakturierungLieferantenVorlagen");
    StammListeBefehl<TfmArtikelB>("miFakturierungArtikel");
    // Typing into the article search moves it to the match code typed.
    RegisterSpeedSelectKey(TFormClass::Of<TfmArtikelSucheB>(),
                           [](const QString& text, int8_t& keyNo, TKeyBuffer& key) { ArtikelSucheSchluessel(text, keyNo, key); });
    // The goods-receipt book: its numbering and print dialog and the data of list 117.
    WareneingangsbuchDruck::Installieren();
    FMainFibuModulBefehle().insert(QStringLiteral("miAuswertungenLieferantenWareneingangsbuch"),
                                   [](TfmMainFibu* main) { Wareneingangsbuch::Zeigen(main); });
    // The print of customer invoices, templates and offers: the data of list 121 and the
    // dialog of the customer evaluations.
    RechnungDruck::Installieren();
    FMainFibuModulBefehle().insert(QStringLiteral("miAuswertungenKundenRechnungen"),
                                   [](TfmMainFibu* main) { Rechnungsdruck::Zeigen(faRechnung, main, false); });
    // The in-house administration: the programmes of all customers and the programme parts.
    StammListeBefehl<TfmProgrammSelectB>("miAlleProgramme");
    FMainFibuModulBefehle().insert(QStringLiteral("miEigenVerwaltung"), [](TfmMainFibu* main) { TfmEigenverwaltungB::Zeigen(main); });
    // a customer named from outside (a hand-over, the hotline's tools) shown in that window
    TfmEigenverwaltungB::KundeAnzeigenRegistrieren();
    // the customer search hides the customers their administration record locks
    TfmKundenSucheB::EigenverwaltungGesperrt() = [](int32_t adresse) { return Eigenverwaltung::KundeGesperrt(adresse); };
    FMainFibuModulBefehle().insert(QStringLiteral("miProgrammteile"), [](TfmMainFibu* main) { TfmProgrammteilTree::Zeigen(main); });
    // The service menu's deletion of programme versions from a date on.
    EvHistorie::Installieren();
    // The notes of all customers: the open ones from the menu, the resubmissions due when the
    // program opens its client in in-house mode (once per main window).
    FMainFibuModulBefehle().insert(QStringLiteral("miPrNotizen"), [](TfmMainFibu* main) { TfmPrNotizB::UebersichtZeigen(main, pnfOffene); });
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared& shell) {
        auto* main = qobject_cast<TfmMainFibu*>(&shell);
        if (!main || main->property("wiedervorlageGeprueft").toBool())
            return;
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        if (ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("EV"), QString()).size() <= 2)
            return;
        main->setProperty("wiedervorlageGeprueft", true);
        if (Eigenverwaltung::WiedervorlageFaellig())
            TfmPrNotizB::UebersichtZeigen(main, pnfVorzulegende);
    });
    // The maker's customers mirrored into the merchandise-management program: on storing an
    // address or contact person and after the e-mail replacement.
    TfmAnsprechpartnerD::KundeExportieren = &KundenUeberleitung::SendToVozi;
    TEMailReplace::KundeExportieren = &KundenUeberleitung::SendToVozi;
    // The main window's entries of that mirror: the missing contact-person slots of all customers
    // and the marker of the ticket-system synchronisation.
    FMainFibuModulBefehle().insert(QStringLiteral("miALLEaktivenKundenindieWAWIberleiten"),
                                   [](TfmMainFibu*) { KundenUeberleitung::AlleKundenUeberleiten(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miEVmitOTRSSynchronisieren"),
                                   [](TfmMainFibu*) { KundenUeberleitung::MitOTRSSynchronisieren(); });
    // The hotline desk: while the in-house administration is open it takes the reported calls
    // instead of the call window, and the numbers typed into the main window's telephone search.
    FWaehlen::AnrufUmleiten() = [](TTAPINummer& nummer, TRLTapiCall* call, bool ausgehend) {
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        if (!f)
            return false;
        f->RLTapiNewNumber(nummer, call, ausgehend);
        return true;
    };
    FMainFibuTelefonSuche() = [](TfmMainFibu& main, const QString& text) {
        if (!TfmEigenverwaltungB::Offen())
            return;
        TelefonListeFuellen(false);
        TTAPINummer nummer;
        nummer.SetNummer(text.trimmed());
        FWaehlen::AnrufAnzeigen(&main, nummer, nullptr, false);
    };
    // The customer label of the in-house administration: the data of list 67.
    EvEtiketten::Installieren();
}

} // namespace Faktura
