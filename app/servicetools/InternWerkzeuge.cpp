/*
 * Keeps the menu's commands in the registry that FMainFibuModulBefehle returns and runs tool
 * bodies under a wait indicator. Installieren adds its own command and then those of the journal
 * and master-data tools; Entfernen takes the same sets out again.
 */
#include "app/servicetools/InternWerkzeuge.h"

#include "app/servicetools/InternJournal.h"
#include "app/servicetools/InternStammdaten.h"

#include "app/mainwindow/FMainFibu.h"
#include "base/forms/UiServices.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

namespace InternWerkzeuge {

namespace {

// The document archive's check belongs to the archive, which this version does not have yet.
void InternerAdminEinschalten()
{
    // Stays set after the message is closed; nothing here turns it off again.
    InternerAdmin = true;
    UiServices().MessageDlg(QStringLiteral("\"Belegarchiv prüfen\" ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
}

} // namespace

void Befehl(const QString& name, std::function<void(TfmMainFibu*)> befehl) { FMainFibuModulBefehle().insert(name, std::move(befehl)); }

void BefehlEntfernen(const QString& name) { FMainFibuModulBefehle().remove(name); }

void MitWarten(const std::function<void()>& body, const QString& text)
{
    TWaitScope warten;
    // Without a caption the indicator is left uninitialised here, so a body can set its own range,
    // as AdressnummernAbgleichen does.
    if (!text.isEmpty())
        WaitIndicator().Init(-1, -1, text);
    body();
}

void Installieren()
{
    Befehl(QStringLiteral("miInternerAdmin"), [](TfmMainFibu*) { InternerAdminEinschalten(); });
    InternJournal::Installieren();
    InternStammdaten::Installieren();
}

void Entfernen()
{
    BefehlEntfernen(QStringLiteral("miInternerAdmin"));
    InternJournal::Entfernen();
    InternStammdaten::Entfernen();
}

} // namespace InternWerkzeuge
