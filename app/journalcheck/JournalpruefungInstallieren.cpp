#include "app/journalcheck/JournalpruefungInstallieren.h"

#include "app/journalcheck/FFehlendeOP.h"
#include "app/journalcheck/FJHStatistic.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/SicherungsPflicht.h"

#include <memory>

namespace Journalpruefung {

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QStringLiteral("JHStatistik1"), [](TfmMainFibu* main) { JHStatistikZeigen(main); });
    befehle.insert(QStringLiteral("miFehlendeOP"), [](TfmMainFibu* main) {
        std::unique_ptr<TfmFehlendeOP> d(TFormBase::CreateForm<TfmFehlendeOP>(main));
        d->ShowModal();
    });
}

} // namespace Journalpruefung
