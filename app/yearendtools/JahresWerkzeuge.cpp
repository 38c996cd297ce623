#include "app/yearendtools/JahresWerkzeuge.h"

#include "app/yearendtools/FFremdwaehrungsbewertung.h"

#include "app/mainwindow/FMainFibu.h"

namespace JahresWerkzeuge {

namespace {

const QString kFremdwaehrung = QStringLiteral("miBuchenFremdwaehrungsbewertung");

} // namespace

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(kFremdwaehrung, [](TfmMainFibu* main) { TfmFremdwaehrungsbewertung::MenueBefehl(main); });
}

void Entfernen()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.remove(kFremdwaehrung);
}

} // namespace JahresWerkzeuge
