#include "app/exchange/forms/ImpExportBefehle.h"

#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/SharedExImHelper.h"
#include "app/exchange/forms/FImpExporter.h"
#include "app/services/FProtokollD.h"

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/LogUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>

#include <memory>

namespace ImpExportBefehle {

namespace {

bool IstTabelle(const TTable* t, const char* name) { return t && t->fName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The format list the dialog edits and saves: the installation's own; one shipped beside the
// program comes into the installation first, so the user's formats never go beside the program.
QString FormatDateiDerInstallation()
{
    const QString eigene = ImpExpProgrammordner() + QStringLiteral("ImpExpFm.cfg");
    const QString geliefert = ImpExpFormatDatei();
    QDir().mkpath(QFileInfo(eigene).absolutePath());
    if (!QFileInfo::exists(eigene) && geliefert != eigene && QFileInfo::exists(geliefert))
        QFile::copy(geliefert, eigene);
    return eigene;
}

QString ProgrammKonfiguration()
{
    // The installation's configuration, else the one shipped beside the program file.
    const QString eigene = ImpExpProgrammordner() + QStringLiteral("ImpExp.cfg");
    const QString geliefert = QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg");
    return !QFileInfo::exists(eigene) && QFileInfo::exists(geliefert) ? geliefert : eigene;
}

QString MitTrenner(QString ordner)
{
    if (!ordner.isEmpty() && !ordner.endsWith(u'/') && !ordner.endsWith(u'\\'))
        ordner += u'/';
    return ordner;
}

} // namespace

QStringList ImportTabellen()
{
    QStringList r;
    const std::unique_ptr<TImpExporterConfig> c = TfmImpExporter::CreateImpExpConfig(ProgrammKonfiguration());
    for (const auto& t : c->TableConfig)
        if (t->ImpExporterFriendlyClassName != TNurExportImpExporter::GetFriendlyName() && !r.contains(t->TableName.toUpper()))
            r << t->TableName.toUpper();
    return r;
}

bool ImportTabelleErlaubt(const TTable* table)
{
    static thread_local QStringList tabellen;
    static thread_local QString geladenAus;
    static thread_local QDateTime stand;
    // Read again when the configuration changed (an installation's own may come at any time).
    const QString datei = ProgrammKonfiguration();
    const QDateTime jetzt = QFileInfo(datei).lastModified();
    if (datei != geladenAus || jetzt != stand) {
        tabellen = ImportTabellen();
        geladenAus = datei;
        stand = jetzt;
    }
    return table && tabellen.contains(table->fName.toUpper());
}

void FuerBrowse(TFormCustomBrowse* browse)
{
    if (!browse || !browse->dsDataSource)
        return;
    TabellenKlassenRegistrieren();
    const TRecordClassInfo* cls = browse->dsDataSource->RecClass();
    TTable* table = cls ? cls->GetTable() : nullptr;
    if (!table)
        throw Exception(QStringLiteral("Die Liste zeigt keine Tabelle, die ausgetauscht werden kann."));
    const bool kunde = IstTabelle(table, "Kunde");
    const bool lieferant = IstTabelle(table, "Lieferant");

    QPointer<TfmImpExporter> f(TFormBase::CreateForm<TfmImpExporter>(browse));
    const auto weg = qScopeGuard([&f] { delete f.data(); });
    f->ImpExportConfigFile = ProgrammKonfiguration();
    f->ImpExportFormatFile = FormatDateiDerInstallation();
    f->Filter = browse->fiStandard ? browse->fiStandard->Filter() : nullptr;
    f->KeyNo = uint8_t(std::max<int8_t>(0, browse->GetKeyNo()));
    f->NurExport = glbReadOnlyMode || browse->OpLocked(TBrowserOperation::opNew);
    if (kunde || lieferant) {
        // Customers and vendors travel with their addresses: each one's address is written, and
        // the export walks the list's own customers or vendors in its order and filter.
        f->AddRecordClass(TAdresse::StaticClass());
        auto adresse = std::make_shared<TAdresse>();
        f->OnGetRealObject = [adresse](const TImpExpObject& o) -> TImpExpObject {
            auto* rolle = dynamic_cast<TRecord*>(o.rec);
            int32_t id = 0;
            if (auto* k = dynamic_cast<TBaseKunde*>(rolle))
                id = k->fAdresse_ID;
            else if (auto* l = dynamic_cast<TBaseLieferant*>(rolle))
                id = l->fAdresse_ID;
            adresse->GetPB()->SetStatusFilter({4});
            adresse->SetKeyID(id);
            adresse->GetPB()->Get(5);
            if (adresse->GetPB()->status() != 0)
                return {};
            return {adresse.get(), nullptr};
        };
        f->OnCreateRootRecord = [kunde]() -> TRecord* {
            TRecord* r = kunde ? static_cast<TRecord*>(new TKunde) : static_cast<TRecord*>(new TLieferant);
            r->Init();
            return r;
        };
    } else {
        // The class the configurations of the table register their records with, as they find it.
        const TRecordClassInfo* eigene = ImpExpTabellenKlassen().value(table->fName.toUpper());
        f->AddRecordClass(eigene ? eigene : table->fRecordClass ? table->fRecordClass : cls);
    }
    f->ShowModal();
    browse->RefreshData();
}

namespace {
// Makes sure the run's log ends with what stopped it.
void FehlerInsLog(TLogHeader& log, const QString& text)
{
    if (log.empty() || log.GetItem(log.Count() - 1)->text() != text)
        log.AddData(TDateTime::Now(), text);
}
} // namespace

void XMLImportieren()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Import XML");
    r.filter = QStringLiteral("XML|*.xml");
    r.initialDir = ProgImportOrdnerUSR;
    r.fileName = MitTrenner(ProgImportOrdnerUSR) + QStringLiteral("*.xml");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty() || r.fileName.contains(u'*'))
        return;
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".xml");
    FImpExporter::TXMLErlaubnis erlaubnis;
    erlaubnis.tabelle = [](const TTable* t) { return ImportTabelleErlaubt(t); };
    erlaubnis.entfernen = false;
    erlaubnis.methode = [](const TTable*, const QString&) { return false; };
    TLogHeader& log = TLogHeader::GlobalLog();
    // The run's log, also after an error of the document (which then stands in it too).
    const auto protokoll = qScopeGuard([&log] { FProtokollD::ProtokollAnzeigenWennNichtLeer(log); });
    try {
        FImpExporter::ImportXMLFile(datei, erlaubnis);
    } catch (const Exception& e) {
        FehlerInsLog(log, e.Message());
        throw;
    }
}

namespace {
QAction*& Befehl()
{
    static QAction* a = nullptr;
    return a;
}
} // namespace

void Installieren()
{
    TabellenKlassenRegistrieren();
    if (Befehl())
        return;
    auto* a = new QAction(BrowseBefehl);
    a->setObjectName(QStringLiteral("miImpExport"));
    Befehl() = a;
    // The list the command belongs to owns its copy of the item.
    TFormCustomBrowse::AddBrowserMenuExtension(QStringLiteral("miDrucken"), a, [](QAction* kopie) {
        FuerBrowse(qobject_cast<TFormCustomBrowse*>(kopie->parent()));
    });
}

void Entfernen()
{
    // The unit owns the registered item; its copies go with their lists.
    TFormCustomBrowse::ClearBrowserMenuExtensions();
    Befehl() = nullptr;
}

} // namespace ImpExportBefehle
