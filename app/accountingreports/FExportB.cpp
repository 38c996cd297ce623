#include "app/accountingreports/FExportB.h"

#include "app/accountingreports/AuswertungFilter.h"
#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/accountingreports/FExImParameterD.h"
#include "app/accountingreports/FExportD.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/shell/FMainShared.h"
#include "app/shell/ProgUtilsUI.h"

#include "base/dialogs/FilterKompaktD.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/MkExport.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <functional>

namespace FExportB {

namespace {

const char kBefehl[] = "miExtrasExportAllgemein";

QString artText(TExportArt art)
{
    switch (art) {
    case eaText:
        return QStringLiteral("Text");
    case eaKompakt:
        return QStringLiteral("Kompakt");
    case eaDB:
        return QStringLiteral("DB");
    }
    return QString();
}

// Definitions come from other installations with the other system's separators.
QString ordnerName(QString name) { return name.replace(u'\\', u'/'); }

// The user's run shows the data sources' filters that hold a condition; OK keeps them as the
// user's own, the reset goes back to the general ones. False: the user cancelled.
bool filterAbfragen(TExportMgr& mgr, TBaseExport& definition, int32_t benutzer)
{
    std::unique_ptr<TfmKompaktFilterDetail> dlg(TFormBase::CreateForm<TfmKompaktFilterDetail>(QApplication::activeWindow()));
    const auto fuellen = [&] {
        bool welche = false;
        for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
            TObjectExport* p = mgr.GetPipeline(i);
            TValueFilter* f = p->GetValueFilter();
            if (p->instanceClass() && !f->GetIsEmpty()) {
                dlg->AddFilter(f, p->instanceClass());
                welche = true;
            }
        }
        return welche;
    };
    dlg->OnRuecksetzen = [&] {
        FExportD::LoeschePipelineFilter(definition, benutzer);
        for (int i = 1; i < mgr.GetPipelineCount(); ++i)
            mgr.GetPipeline(i)->GetValueFilter()->Clear();
        FExportD::LadePipelineFilter(mgr, definition, benutzer);
        dlg->ClearFilters();
        fuellen();
        dlg->Load();
    };
    if (!fuellen())
        return true;
    ListenDruck::ZentriereAufHauptfenster(*dlg);
    if (dlg->ShowData(dmChange) != mrOk)
        return false;
    FExportD::SpeicherePipelineFilter(mgr, definition, benutzer);
    return true;
}

// The export under the wait window, which the user may abort: false then.
bool unterWarten(TBaseExport& definition, const std::function<void()>& exportieren)
{
    WaitStart();
    try {
        WaitInfo(0, QStringLiteral("Export: %1").arg(definition.LBezeichnung().trimmed()));
        exportieren();
    } catch (const EAbort&) {
        WaitStop();
        return false;
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    return true;
}

// A run that went through: its number and today's date stored with the definition.
void gezaehlt(TBaseExport& definition, int32_t anzahl)
{
    RunInTransaction([&] {
        definition.fAnzahl_Exporte = anzahl;
        definition.Szuletzt_exportiert(TDateTime::Today());
        definition.GetPB()->Update();
    });
}

// One run of a text definition into datei: the count is raised before the export writes and
// stored with the date only after it went through; an abort removes the file of the run.
QString textExport(TBaseExport& definition, QString datei, const TUpdateFilterEvent& updateFilter, bool mitDialog = false)
{
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    const QFileInfo ziel(datei);
    if (!QDir().mkpath(ziel.absolutePath()))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ziel.absolutePath()));
    std::unique_ptr<TExportMgr> mgr = FExportD::LadeExportMgr(definition);
    FExportD::LadePipelineFilter(*mgr, definition, Auswertung::FilterBenutzer());
    if (mitDialog && !filterAbfragen(*mgr, definition, Auswertung::FilterBenutzer()))
        return QString();
    // The values typed count for this run only; the definition keeps its own.
    if (mitDialog && !mgr->paramNames.isEmpty() && !FExImParameterD::Abfragen(mgr->paramNames, mgr->paramValues))
        return QString();
    if (updateFilter)
        updateFilter(*mgr);
    mgr->ExcelExport = IstTabellenDatei(definition.LDateiname());
    const int32_t anzahl = definition.fAnzahl_Exporte + 1;
    // Formulas that write files of their own find them beside the export, as the definition's
    // author meant, without the process's current folder changing under other work.
    mgr->baseFolder = ziel.absolutePath();
    // The previous export (a serial letter's data, say) stays until the new one is complete: an
    // abort or an error leaves it as it was.
    QSaveFile ausgabe(ziel.absoluteFilePath());
    if (!ausgabe.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Die Datei %1 kann nicht erstellt werden. %2").arg(ziel.absoluteFilePath(), ausgabe.errorString()));
    if (!unterWarten(definition, [&] { mgr->ExportTo(ausgabe, anzahl); })) {
        ausgabe.cancelWriting();
        return QString();
    }
    if (!ausgabe.commit())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden. %2").arg(ziel.absoluteFilePath(), ausgabe.errorString()));
    gezaehlt(definition, anzahl);
    return ziel.absoluteFilePath();
}

// One run of a compact definition: every record of its tables packed into datei (".zdk" when it
// has no extension); a failed or aborted run leaves the previous file and counts nothing.
QString kompaktExport(TBaseExport& definition, QString datei)
{
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zdk");
    const QFileInfo ziel(datei);
    if (!QDir().mkpath(ziel.absolutePath()))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ziel.absolutePath()));
    std::unique_ptr<TExCompMgr> mgr = FExportD::LadeExCompMgr(definition);
    // A table no longer in this program's databases has nothing to export.
    std::erase_if(mgr->fDescrs, [](const std::unique_ptr<TExImDescr>& d) { return !d->fTable; });
    mgr->fSubSignature = QStringLiteral("FIBU");
    const int32_t anzahl = definition.fAnzahl_Exporte + 1;
    if (!unterWarten(definition, [&] { mgr->ExportToFile(ziel.absoluteFilePath()); }))
        return QString();
    if (mgr->fNonRecoverableErrorCount > 0)
        throw EValidationViolation(mgr->fMeldungen.join(QStringLiteral("\r\n")));
    gezaehlt(definition, anzahl);
    return ziel.absoluteFilePath();
}

// The kinds a run writes here: text and compact definitions; database definitions write nothing.
QString ausfuehren(TBaseExport& definition, const QString& datei, const TUpdateFilterEvent& updateFilter, bool mitDialog = false)
{
    switch (definition.LArt_Nr()) {
    case eaText:
        return textExport(definition, datei, updateFilter, mitDialog);
    case eaKompakt:
        return kompaktExport(definition, datei);
    case eaDB:
        break;
    }
    return QString();
}

} // namespace

bool IstTabellenDatei(const QString& dateiname)
{
    const QString endung = QFileInfo(ordnerName(dateiname.trimmed())).suffix().toUpper();
    return endung == QLatin1String("XLS") || endung == QLatin1String("XLSX");
}

QString CalcFQFileName(const TBaseExport& definition, const QString& ziel)
{
    QString name = ordnerName(ziel.trimmed().isEmpty() ? definition.LDateiname().trimmed() : ziel.trimmed());
    if (name.isEmpty())
        return QString();
    if (QFileInfo(name).isRelative() && !name.contains(u'/'))
        name = ProgExportOrdner + name;
    if (QFileInfo(name).isRelative()) {
        const QString basis = FibuInfo && !FibuInfo->Basisordner().isEmpty() ? FibuInfo->Basisordner() : ProgBasisOrdnerINST;
        name = QDir(basis).absoluteFilePath(name);
    }
    return QDir::cleanPath(name);
}

// The run's file; only a database definition may write none.
static QString zielDatei(const TBaseExport& definition, const QString& ziel)
{
    const QString datei = CalcFQFileName(definition, ziel);
    if (datei.isEmpty() && definition.LArt_Nr() != eaDB)
        throw Exception(QStringLiteral("Die Exportdefinition \"%1\" nennt keine Datei.").arg(definition.LBezeichnung().trimmed()));
    return datei;
}

QString DatenExport(TBaseExport& definition, const QString& ziel, const TUpdateFilterEvent& updateFilter)
{
    return ausfuehren(definition, zielDatei(definition, ziel), updateFilter);
}

QString DatenExportMitFilter(TBaseExport& definition, const QString& ziel)
{
    return ausfuehren(definition, zielDatei(definition, ziel), {}, true);
}

QString DatenExport(bool standard, int32_t code, const QString& ziel, const TUpdateFilterEvent& updateFilter)
{
    TExport definition;
    definition.GetPB()->SetStatusFilter({4, 9});
    definition.SetKeyCode(standard, code);
    definition.GetPB()->Get(5);
    if (definition.GetPB()->status() != 0)
        return QString();
    return DatenExport(definition, ziel, updateFilter);
}

void DatenExportIA(TBaseExport& definition)
{
    QString datei = CalcFQFileName(definition, QString());
    if (datei.isEmpty()) {
        QDir().mkpath(ProgExportOrdner);
        TFileDialogRequest r;
        r.save = true;
        r.title = QStringLiteral("Export");
        r.filter = QStringLiteral("Text-Dateien|*.txt|Alle-Dateien|*.*");
        r.initialDir = ProgExportOrdner;
        r.fileName = ProgExportOrdner + QStringLiteral("*.txt");
        if (!UiServices().FileDialog(r) || r.fileName.isEmpty() || QFileInfo(r.fileName).fileName() == QStringLiteral("*.txt"))
            return;
        datei = CalcFQFileName(definition, r.fileName);
    }
    const QString geschrieben = ausfuehren(definition, datei, {}, true);
    if (!geschrieben.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Der Export wurde durchgeführt.\r\n%1").arg(geschrieben), mtInformation, MsgBtn(mbOK), 0);
}

void LoadFromStream(QIODevice& s, bool standard)
{
    TExport ausDatei;
    ZEX::LoadHeader(ausDatei, s);
    RunInTransaction([&] {
        TExport d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyCode(standard, ausDatei.fCode);
        d.GetPB()->Curr();
        const bool gefunden = d.GetPB()->status() == 0;
        if (!gefunden) {
            d.fStandard = standard;
            d.fCode = ausDatei.fCode;
            d.SBezeichnung(ausDatei.LBezeichnung());
            d.SArt_Nr(ausDatei.LArt_Nr());
            d.SDateiname(ausDatei.LDateiname());
            d.GetPB()->Insert();
        } else {
            if (standard) {
                d.fCode = ausDatei.fCode;
                d.SBezeichnung(ausDatei.LBezeichnung());
                d.SArt_Nr(ausDatei.LArt_Nr());
            }
            d.GetPB()->Update();
        }
        if (d.LArt_Nr() == eaText)
            ZEX::LoadBody(d, s);
        else if (d.LArt_Nr() == eaKompakt)
            ZEX::LoadBodyComp(d, s);
    });
}

void LoadFromFile(const QString& fileName)
{
    const QString datei = QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST).absoluteFilePath(fileName);
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(datei));
    WaitInfo(0, QStringLiteral("Importiere Exportkonfiguration: %1").arg(QFileInfo(datei).fileName()));
    LoadFromStream(f, false);
}

namespace {

// Files of older versions in a standard folder; on its first refresh they go into "bak".
const char kVeraltet[] =
    "Anrede.zex,Bank.zex,Belegart.zex,Bereich.zex,BMDSAL~1.ZEX,FINANZ~1.ZEX,FORMAT~1.ZEX,HAUSFI~1.ZEX,KOSTEN~4.ZEX,Kunde.zex,"
    "LIEFER~1.ZEX,MWST-B~1.ZEX,MWST-P~1.ZEX,Nation.zex,OPKUND~1.ZEX,OPLIEF~1.ZEX,POSTLE~1.ZEX,PREISL~1.ZEX,PROFIT~1.ZEX,"
    "RZLSAL~1.ZEX,SACHKO~1.ZEX,SACHKO~2.ZEX,SALDEN~3.ZEX,SELBST~1.ZEX,Sprache.zex,UVA-DE~1.ZEX,Waehrung.zex,WINTER~1.ZEX,"
    "ZAHLGR~1.ZEX,ZAHLUN~1.ZEX,";

} // namespace

void StdExporteImportieren(const QString& ordner)
{
    const QDir dir(QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST).absoluteFilePath(ordner));
    if (!dir.exists())
        return;
    const bool ersterLauf = !dir.exists(QStringLiteral("bak"));
    dir.mkpath(QStringLiteral("bak"));
    const QString veraltet = QString::fromLatin1(kVeraltet).toUpper();
    WaitInfo(0, QStringLiteral("Importiere Standard-Export:"));
    for (const QString& name : dir.entryList({QStringLiteral("*.zex")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (ersterLauf && veraltet.contains(name.toUpper() + u',')) {
            // A file that cannot be moved stays where it is.
            QFile::rename(dir.filePath(name), dir.filePath(QStringLiteral("bak/") + name));
            continue;
        }
        WaitInfo(0, QStringLiteral("Importiere Standard-Export: %1").arg(name));
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(f.fileName()));
        try {
            LoadFromStream(f, true);
        } catch (const EZEXAbbruch&) {
            // An empty file holds no definition.
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("%1: %2").arg(name, e.Message()));
        }
    }
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu* main) {
        auto* b = qobject_cast<TfmExportB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmExportB>(), main));
        if (b)
            b->RefreshDataFirst();
    });
    // A definition among the favourites runs as the user's run; a deleted one does nothing.
    ShellHooks().FavoritExportieren = [](int32_t exportId) {
        TExport definition;
        definition.GetPB()->SetStatusFilter({4, 9});
        definition.SetKeyID(exportId);
        definition.GetPB()->Get(5);
        if (definition.GetPB()->status() == 0)
            DatenExportIA(definition);
    };
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl));
    ShellHooks().FavoritExportieren = {};
}

} // namespace FExportB

TfmExportB::TfmExportB(QWidget* owner)
    : TfmDefinitionenB(owner, QStringLiteral("fmExportB"), QStringLiteral("Export Konfigurationen"),
                       {TExport::StaticClass(), faExport, QStringLiteral("Exportieren..."), Qt::Key_E,
                        [](TRecord* r) { return FExportB::artText(static_cast<TBaseExport*>(r)->LArt_Nr()); },
                        [](TRecord* r) { return bool(static_cast<TBaseExport*>(r)->fStandard); },
                        [](TRecord* r) { return static_cast<TBaseExport*>(r)->LBezeichnung().trimmed(); },
                        [](TRecord* r) { return int32_t(static_cast<TBaseExport*>(r)->fID); }, [this] { Exportieren(); },
                        [this] {
                            WaitStart();
                            const auto ende = qScopeGuard([this] {
                                WaitStop();
                                RefreshData();
                            });
                            FExportB::StdExporteImportieren(ProgImportOrdnerSTD + QStringLiteral("FBStdZEX/"));
                        }})
{
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseExport::MakeKeyCode(k, key, false, 0);
    SetKeyNo(k);
    nbExportieren = fLauf;
    miExportieren = fLaufAktion;
    nbExportieren->setDefault(true);
}

TFormClass TfmExportB::GetDetailClass() { return TFormClass::Of<TfmExportD>(); }

void TfmExportB::Exportieren()
{
    auto* gewaehlt = dynamic_cast<TBaseExport*>(GetDataRec());
    if (!gewaehlt)
        return;
    // Another workstation may have run or changed it since the list was read.
    TExport definition;
    definition.GetPB()->SetStatusFilter({4, 9});
    definition.SetKeyID(int32_t(gewaehlt->fID));
    definition.GetPB()->Get(5);
    if (definition.GetPB()->status() != 0)
        return;
    FExportB::DatenExportIA(definition);
    RefreshData();
}
