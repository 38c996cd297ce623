#include "app/program/Zugangsdaten.h"

#include "app/printing/TextSchluessel.h"
#include "app/vat/UIDAbfrage.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DTresor.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"

namespace Zugangsdaten {

namespace {

// Every row of the table through its own record: the fields of one area moved into the store.
template <class Rec, class Felder>
void ZugangsdatenTabelle(const ListenDruck::TTextSchluessel& k, Felder felder)
{
    BeginTransaction();
    try {
        Rec r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
            bool geaendert = false;
            for (const auto& [lesen, schreiben] : felder(r)) {
                const QString gespeichert = lesen();
                if (!ListenDruck::TTextSchluessel::Veraltet(gespeichert))
                    continue;
                schreiben(k.Verschluesseln(k.Entschluesseln(gespeichert)));
                geaendert = true;
            }
            if (geaendert)
                r.GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

using TFeld = std::pair<std::function<QString()>, std::function<void(const QString&)>>;

} // namespace

void Uebernehmen()
{
    if (!dbMandant || !FibuInfo || !FibuInfo->Mandant())
        return;
    // Until the client's one-time correction has stored them, its FinanzOnline values are the
    // clear text of the oldest versions, not scrambled ones: read as scrambled they would be lost.
    if (!MandantDivEinstellung || MandantDivEinstellung->LKorrekturCount2019() >= 4)
        ZugangsdatenTabelle<TBaseHausfinanzamt>(FONSchluessel(), [](TBaseHausfinanzamt& h) {
        return std::vector<TFeld> {
            {[&h] { return h.LFON_Teilnehmerkenn(); }, [&h](const QString& v) { h.SFON_Teilnehmerkenn(v); }},
            {[&h] { return h.LFON_Benutzerkennung(); }, [&h](const QString& v) { h.SFON_Benutzerkennung(v); }},
            {[&h] { return h.LFON_PIN(); }, [&h](const QString& v) { h.SFON_PIN(v); }}};
    });
    ZugangsdatenTabelle<TBaseHausfinanzamt>(ListenDruck::LSESchluessel(), [](TBaseHausfinanzamt& h) {
        return std::vector<TFeld> {{[&h] { return h.LLSE_Username(); }, [&h](const QString& v) { h.SLSE_Username(v); }},
                                   {[&h] { return h.LLSE_Password(); }, [&h](const QString& v) { h.SLSE_Password(v); }}};
    });
    // The addresses are many: they are walked once per client and installation; a value of an
    // old backup restored later moves when its address is next saved.
    const QString marke = QStringLiteral("Zugangsdaten %1").arg(FibuInfo->Mandant()->fCode);
    if (DTresor::Erledigt(marke))
        return;
    ZugangsdatenTabelle<TBaseAdresse>(ListenDruck::AdressePDFSchluessel(), [](TBaseAdresse& a) {
        return std::vector<TFeld> {{[&a] { return a.LPDF_Passwort(); }, [&a](const QString& v) { a.SPDF_Passwort(v); }}};
    });
    DTresor::Erledigen(marke);
}

} // namespace Zugangsdaten
