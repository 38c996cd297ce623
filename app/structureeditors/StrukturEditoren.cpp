#include "app/structureeditors/StrukturEditoren.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/structureeditors/FEAKontozuordnungEdit2D.h"

namespace StrukturEditoren {

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miBWAStFinanzbuchhaltungBasisgliederungSachkonten"),
                                   [](TfmMainFibu* main) { TfmEAKontozuordnungEdit2D::Oeffnen(main); });
}

void Entfernen()
{
    if (TfmEAKontozuordnungEdit2D* offen = TfmEAKontozuordnungEdit2D::AktKontozuordnung())
        delete offen;
    StrukturEditorHooks() = TStrukturEditorHooks();
}

} // namespace StrukturEditoren
