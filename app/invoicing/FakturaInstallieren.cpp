#include "app/invoicing/FakturaInstallieren.h"

#include "app/invoicing/FArtikel.h"
#include "app/invoicing/FEAOPHeaderB.h"
#include "app/masterdata/StammFensterInstallieren.h"

namespace Faktura {

void Installieren()
{
    StammListeBefehl<TfmEAOPHeaderKuB>("miFakturierungKundenRechnungen");
    StammListeBefehl<TfmEAOPHeaderKuVorlageB>("miFakturierungKundenVorlagen");
    StammListeBefehl<TfmEAOPHeaderKuAngebotB>("acFakturierungKundenAngebote");
    StammListeBefehl<TfmEAOPHeaderLiB>("miFakturierungLieferantenRechnungen");
    StammListeBefehl<TfmEAOPHeaderLiVorlageB>("miFakturierungLieferantenVorlagen");
    StammListeBefehl<TfmArtikelB>("miFakturierungArtikel");
}

} // namespace Faktura
