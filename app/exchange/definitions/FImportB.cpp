/*
 * Connects the import definitions to the program and drives their list window. Installieren puts
 * handlers into the main menu, the favourites, the standard import of a client and the command
 * line; Entfernen takes them out again. The handlers read a definition by its ID or number and
 * pass it to the import or export run. The window does the same for the selected definition, and
 * also keeps the favourites in step when one is deleted.
 */
#include "app/exchange/definitions/FImportB.h"

#include "app/exchange/definitions/FImportD.h"
#include "app/exchange/definitions/FSammelimport.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/exchange/definitions/Warteschlange.h"
#include "app/accountingreports/FExportB.h"
#include "app/exchange/forms/FDefaultImportB.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FProtokollD.h"
#include "app/shell/FMainShared.h"
#include "app/shell/ProgUtilsUI.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

// Installieren and Entfernen must use the same key, or the menu command would stay registered.
const char kBefehl[] = "miExtrasImportAllgemein";

QString artText(TImportArt art)
{
    switch (art) {
    case iaText:
        return QStringLiteral("Text");
    case iaKompakt:
        return QStringLiteral("Kompakt");
    case iaDB:
        return QStringLiteral("DB");
    }
    return QString();
}

bool liesID(TImport& d, int32_t id)
{
    // Reads the definition into d and tells by the status whether it was found. Callers use d only
    // after true.
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyID(id);
    d.GetPB()->Get(5);
    return d.GetPB()->status() == 0;
}

// The definitions a command line names: an unknown number is an error of the run, not a run
// that did nothing and reports success to its scheduler.
template <class T>
void definitionLesen(T& d, int32_t nummer, const QString& art)
{
    d.GetPB()->SetStatusFilter({4, 9});
    // The sign of the number selects the kind: -12 means standard definition 12, while 12 means
    // the ordinary definition 12. The error text follows the same rule and shows the number
    // without its sign.
    d.SetKeyCode(nummer < 0, std::abs(nummer));
    d.GetPB()->Get(5);
    if (d.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die %1%2konfiguration %3 gibt es nicht.")
                            .arg(nummer < 0 ? QStringLiteral("Standard-") : QString(), art, QString::number(std::abs(nummer))));
}

void kommandozeilenExport(int32_t nummer, const QString& ziel, bool warteschlange)
{
    TExport d;
    definitionLesen(d, nummer, QStringLiteral("Export"));
    if (!warteschlange) {
        FExportB::DatenExport(d, ziel);
        return;
    }
    // The whole export goes as one message labelled with the definition's name, and only once
    // it went through.
    TWarteschlange schlange(ziel.trimmed().isEmpty() ? QStringLiteral(".\\") + d.LDateiname().trimmed() : ziel);
    // The export is written into a temporary folder, which is deleted with its contents when the
    // function ends, also after an exception. The file must therefore be read before that.
    QTemporaryDir ordner;
    if (!ordner.isValid())
        throw EInOutError(QStringLiteral("Der Ordner für die Nachricht an die Warteschlange kann nicht angelegt werden."));
    // Backslashes are turned so that QFileInfo finds the last part on every platform:
    // "C:\Daten\kunden.csv" gives "kunden.csv". A definition without a file name uses "export".
    QString name = QFileInfo(QString(d.LDateiname().trimmed()).replace(u'\\', u'/')).fileName();
    if (name.isEmpty())
        name = QStringLiteral("export");
    const QString datei = FExportB::DatenExport(d, ordner.filePath(name));
    // An empty path means there is no file to send, so no message goes into the queue.
    if (datei.isEmpty())
        return;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(datei));
    schlange.Senden(f.readAll(), d.LBezeichnung().trimmed());
}

void kommandozeilenImport(int32_t nummer, const QString& ziel, bool warteschlange)
{
    TImport d;
    definitionLesen(d, nummer, QStringLiteral("Import"));
    // The queue flag is passed on to the import run, unlike the export, which handles the queue
    // here.
    FImportB::DatenImportFuerImp(d, ziel, warteschlange, nullptr, false);
}

} // namespace

namespace FImportB {

int StandardDefinitionenAktualisieren() { return StdImporteImportieren(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdZIM"))); }

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu* main) {
        auto* b = qobject_cast<TfmImportB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmImportB>(), main));
        if (b)
            b->RefreshDataFirst();
    });
    // A definition among the favourites runs as the user's run; a deleted one does nothing.
    ShellHooks().FavoritImportieren = [](int32_t importId) {
        TImport d;
        if (liesID(d, importId))
            DatenImportIA(d);
    };
    // The standard data of a client: a failing definition shows its protocol, and its error
    // stops the remaining ones.
    FDefaultImportB::StdDatenImportFuerCode() = [](int32_t code) {
        // The error is thrown on after the protocol is shown, so the caller still learns of the
        // failure.
        try {
            StdDatenImportFuerCode(code);
        } catch (...) {
            FProtokollD::ProtokollAnzeigenWennNichtLeer(StdLog());
            throw;
        }
    };
    FSammelimport::Installieren();
    ShellHooks().KommandozeilenExport = &kommandozeilenExport;
    ShellHooks().KommandozeilenImport = &kommandozeilenImport;
}

void Entfernen()
{
    // Each hook set by Installieren is cleared here; a new one added there needs its counterpart
    // in this function.
    FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl));
    ShellHooks().FavoritImportieren = {};
    FDefaultImportB::StdDatenImportFuerCode() = nullptr;
    FSammelimport::Entfernen();
    ShellHooks().KommandozeilenExport = {};
    ShellHooks().KommandozeilenImport = {};
}

} // namespace FImportB

TfmImportB::TfmImportB(QWidget* owner)
    : TfmDefinitionenB(owner, QStringLiteral("fmImportB"), QStringLiteral("Import Konfigurationen"),
                       {TImport::StaticClass(), faImport, QStringLiteral("Importieren..."), Qt::Key_I,
                        [](TRecord* r) { return artText(static_cast<TBaseImport*>(r)->LArt_Nr()); },
                        [](TRecord* r) { return bool(static_cast<TBaseImport*>(r)->fStandard); },
                        [](TRecord* r) { return static_cast<TBaseImport*>(r)->LBezeichnung().trimmed(); },
                        [](TRecord* r) { return int32_t(static_cast<TBaseImport*>(r)->fID); }, [this] { Importieren(); },
                        [this] { StdAktualisieren(); }})
{
    int8_t k = 0;
    TKeyBuffer key {};
    // Only the key number k is needed, for the order of the list; the key built along with it is
    // not used.
    TBaseImport::MakeKeyCode(k, key, false, 0);
    SetKeyNo(k);
    nbImportieren = fLauf;
    miImportieren = fLaufAktion;
}

TFormClass TfmImportB::GetDetailClass() { return TFormClass::Of<TfmImportD>(); }

void TfmImportB::Delete()
{
    auto* d = ValidSelection() ? dynamic_cast<TBaseImport*>(GetDataRec()) : nullptr;
    if (!d) {
        TFormCustomBrowse::Delete();
        return;
    }
    // ID, name and favourite state are taken before the deletion, because the data record may no
    // longer hold the definition afterwards.
    const int32_t id = int32_t(d->fID);
    const QString bezeichnung = d->LBezeichnung().trimmed();
    const bool favorit = ProgUtilsUI::IstFavorit(bezeichnung, faImport, id);
    TFormCustomBrowse::Delete();
    TImport noch;
    // The favourites are touched only if the entry was there before, the definition can no longer
    // be read, and the entry is still there. A deletion that did not take place thus leaves the
    // favourite alone.
    if (favorit && !liesID(noch, id) && ProgUtilsUI::IstFavorit(bezeichnung, faImport, id))
        ProgUtilsUI::MenuPunktAusfuehren(bezeichnung, faImport, id, false);
}

void TfmImportB::Importieren()
{
    auto* gewaehlt = dynamic_cast<TBaseImport*>(GetDataRec());
    if (!gewaehlt)
        return;
    // Another workstation may have run or changed it since the list was read.
    TImport d;
    if (!liesID(d, int32_t(gewaehlt->fID)))
        return;
    FImportB::DatenImportIA(d);
    RefreshData();
}

void TfmImportB::StdAktualisieren()
{
    WaitStart();
    // The guard also runs when the update throws, so the wait display ends and the list is read
    // again in either case.
    const auto stop = qScopeGuard([this] {
        WaitStop();
        RefreshData();
    });
    FImportB::StandardDefinitionenAktualisieren();
}
