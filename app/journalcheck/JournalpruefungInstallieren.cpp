#include "app/journalcheck/JournalpruefungInstallieren.h"

#include "app/journalcheck/FFehlendeOP.h"
#include "app/journalcheck/FJHStatistic.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"

#include <memory>

namespace Journalpruefung {

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QStringLiteral("JHStatistik1"), [](TfmMainFibu* main) { JHStatistikZeigen(main); });
    befehle.insert(QStringLiteral("miSaldoJahrmitSaldoMonatprfen"), [](TfmMainFibu*) { TJournalKorrektur::JahresSaldenPruefen(); });
    befehle.insert(QStringLiteral("miInternIstLieferantKundenachtragen"), [](TfmMainFibu* main) {
        const TSicherungsErgebnis s = SicherungVorLauf(main, QStringLiteral("IstLieferant/Kunde nachtragen"));
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
        const int n = TJournalKorrektur::IstKundeIstLieferantUdpate();
        ProtokollLogMeldung(QStringLiteral("IstLieferant/Kunde nachgetragen: %1 Adressen geändert.").arg(n), ProtokollStufeHoeher);
    });
    befehle.insert(QStringLiteral("miFehlendeOP"), [](TfmMainFibu* main) {
        std::unique_ptr<TfmFehlendeOP> d(TFormBase::CreateForm<TfmFehlendeOP>(main));
        d->ShowModal();
    });
}

} // namespace Journalpruefung
