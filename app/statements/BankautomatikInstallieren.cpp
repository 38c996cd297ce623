/*
 * Connects the statement automation to the main window by entering its commands in the window's
 * command table and setting up the print of turnovers. The booking command first looks for an open
 * booking window, then for an open pre-open window, and opens the selection only when there is
 * neither and a house bank exists. Removal takes the same commands out again, undoes the print
 * setup and clears the stored callback.
 */
#include "app/statements/BankautomatikInstallieren.h"

#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/FZEGruppeB.h"
#include "app/statements/FZahlungseingangVorlageB.h"
#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/ZahlungseingangDruck.h"

#include "app/mainwindow/FMainFibu.h"
#include "base/forms/FBaseBrowse.h"

#include "datamodel/records/DMandantKlHausbank.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

// Installing and removing share these keys, so a changed key stays consistent between the two.
const QString kBefehl = QStringLiteral("miBuchenBankautomatik");
const QString kGruppen = QStringLiteral("acBankautomatikVorlangenGruppen");
const QString kVorlagen = QStringLiteral("miStammdatenSachkontenBankautomatikVorlagen");

// A window inside an MDI area is also made the active one there; a frame of another kind is just
// shown and raised.
void nachVorne(TFormBase* f)
{
    f->Show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->FrameWidget()))
        if (QMdiArea* mdi = sub->mdiArea())
            mdi->setActiveSubWindow(sub);
    f->FrameWidget()->raise();
}

void bankautomatik(TfmMainFibu*)
{
    // The menu entry asks for an accounting user before it runs this. Each window exists once; the command brings an open one to the front.
    if (fmZahlungseingangBuchen)
        return nachVorne(fmZahlungseingangBuchen);
    if (fmZahlungseingangPreOpen)
        return nachVorne(fmZahlungseingangPreOpen);
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    // Reading the first house bank is enough to know that one exists; a status other than 0 ends
    // the command with the message.
    hb.GetPB()->First();
    if (hb.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Sie müssen zuerst eine Hausbank anlegen."));
    Zahlungseingang::AuswahlOeffnen(-1, false);
}

} // namespace

namespace Bankautomatik {

void Installieren(const std::function<void(const QString&)>& nichtVerfuegbar)
{
    Zahlungseingang::NichtVerfuegbar = nichtVerfuegbar;
    FMainFibuModulBefehle().insert(kBefehl, bankautomatik);
    FMainFibuModulBefehle().insert(kGruppen, [](TfmMainFibu* main) { TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmZEGruppeB>(), main); });
    FMainFibuModulBefehle().insert(kVorlagen, [](TfmMainFibu*) { VorlagenListeOeffnen(); });
    ZahlungseingangDruckInstallieren();
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kBefehl);
    FMainFibuModulBefehle().remove(kGruppen);
    FMainFibuModulBefehle().remove(kVorlagen);
    ZahlungseingangDruckEntfernen();
    Zahlungseingang::NichtVerfuegbar = nullptr;
}

} // namespace Bankautomatik
