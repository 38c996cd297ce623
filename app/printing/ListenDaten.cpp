#include "app/printing/ListenDaten.h"

#include "app/printing/VeltaraLibrary.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "base/utils/Rtl.h"
#include "base/values/Formula.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {

template <class T>
void kopie(std::unique_ptr<T>& eigene, T* value)
{
    if (!value) {
        eigene.reset();
        return;
    }
    if (eigene.get() == value)
        return;
    if (!eigene)
        eigene = std::make_unique<T>();
    eigene->Assign(value);
}

QString& programmversion()
{
    static QString v;
    return v;
}

std::unique_ptr<TVeltaraLibrary>& bibliothek()
{
    static std::unique_ptr<TVeltaraLibrary> lib;
    return lib;
}

} // namespace

// ---------------------------------------------------------------- TDruckInfo

// Published for print forms, which reach the job as PrintSystem.DruckInfo.
#define QK_DI_STR(F)                                                                               \
    m.AddProp(QStringLiteral(#F), GetTypeInfoPP(tikString),                                        \
              [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<TDruckInfo>(i)->F; }, \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TDruckInfo>(i)->F = v.Str; })
#define QK_DI_ORD(F, K, T)                                                                         \
    m.AddProp(QStringLiteral(#F), GetTypeInfoPP(K),                                                \
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = int64_t(qk_rtti::cast<TDruckInfo>(i)->F); }, \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TDruckInfo>(i)->F = T(v.Ord); })

QK_DEFINE_CLASS_EX(TDruckInfo, "ListenDaten", [](auto& m) {
    QK_DI_ORD(Druckmedium, tikByte, TDruckmedium);
    QK_DI_ORD(Bildschirm, tikBoolean, bool);
    QK_DI_STR(Treiber);
    QK_DI_ORD(Exemplare, tikInteger, int32_t);
    QK_DI_ORD(Sortiert, tikBoolean, bool);
    QK_DI_STR(Seiten);
    QK_DI_STR(Adressierung);
    QK_DI_STR(Dokumentname);
    QK_DI_ORD(Kopie, tikInteger, int32_t);
    QK_DI_ORD(Mit_ZDA, tikBoolean, bool);
    QK_DI_STR(Dateiname);
    QK_DI_ORD(Dateiformat, tikByte, TDruckdateiformat);
    QK_DI_ORD(Via_SMTP, tikBoolean, bool);
    QK_DI_ORD(Dateianzeigen, tikBoolean, bool);
    QK_DI_STR(XMLAusgabe);
    QK_DI_STR(eMailText);
    QK_DI_ORD(VerwendeExtraDevPDFDevice, tikBoolean, bool);
});
#undef QK_DI_STR
#undef QK_DI_ORD

TDruckInfo::TDruckInfo() = default;
TDruckInfo::~TDruckInfo() = default;

void TDruckInfo::Assign(TPersistent* source)
{
    auto* s = dynamic_cast<TDruckInfo*>(source);
    if (!s)
        throw EAssertionFailed(QStringLiteral("ListenDaten.TDruckInfo.Assign"));
    if (s == this)
        return;
    Druckmedium = s->Druckmedium;
    Bildschirm = s->Bildschirm;
    Treiber = s->Treiber;
    SetFormular(s->Formular());
    Exemplare = s->Exemplare;
    Sortiert = s->Sortiert;
    Seiten = s->Seiten;
    SetEmpfaenger(s->Empfaenger());
    SetAnsprechpartner(s->Ansprechpartner());
    Adressierung = s->Adressierung;
    Dokumentname = s->Dokumentname;
    Kopie = s->Kopie;
    Dateiname = s->Dateiname;
    Dateiformat = s->Dateiformat;
    Via_SMTP = s->Via_SMTP;
    Dateianzeigen = s->Dateianzeigen;
    if (s->FPrinter)
        SetPrinter(*s->FPrinter);
    PDFVerschluesseln = s->PDFVerschluesseln;
    VerwendeExtraDevPDFDevice = s->VerwendeExtraDevPDFDevice;
}

void TDruckInfo::SetFormular(TFormular* value) { kopie(FFormular, value); }
void TDruckInfo::SetEmpfaenger(TAdresse* value) { kopie(FEmpfaenger, value); }
void TDruckInfo::SetAnsprechpartner(TAnsprechpartner* value) { kopie(FAnsprechpartner, value); }

TDruckerEinrichtung& TDruckInfo::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<TDruckerEinrichtung>();
    return *FPrinter;
}

void TDruckInfo::SetPrinter(const TDruckerEinrichtung& value) { Printer() = value; }

// ---------------------------------------------------------------- TPrintSytem

QK_DEFINE_CLASS(TPrintSytem, "ListenDaten");

TPrintSytem::TPrintSytem() = default;
TPrintSytem::~TPrintSytem() = default;

TDruckInfo* TPrintSytem::DruckInfo()
{
    if (!FDruckInfo)
        FDruckInfo = std::make_unique<TDruckInfo>();
    return FDruckInfo.get();
}

void TPrintSytem::SetDruckInfo(TDruckInfo* value)
{
    if (!value) {
        FDruckInfo.reset();
        return;
    }
    DruckInfo()->Assign(value);
}

int32_t TPrintSytem::Programmversion(int teil) const
{
    const QString v = programmversion().isEmpty() ? QCoreApplication::applicationVersion() : programmversion();
    const QStringList teile = v.split(QLatin1Char('.'));
    if (teil < 1 || teil > 4 || teil > teile.size())
        return 0;
    return teile.at(teil - 1).toInt() & 0xFFFF;
}

void TPrintSytem::SetProgrammversion(const QString& version) { programmversion() = version; }

// ---------------------------------------------------------------- factories

TPipelineMgr* TStdPipelineFactory::CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject* customPrintOptions)
{
    return (listenId == ListenID && Cpm) ? Cpm(owner, listenId, customPrintOptions) : nullptr;
}

struct TPipelineFactory::Registry {
    std::vector<std::shared_ptr<IPipelineFactory>> phasen[3];
    std::shared_ptr<IPipelineFactory> FMainFactory;
};

TPipelineFactory::Registry& TPipelineFactory::Raw()
{
    static Registry r;
    return r;
}

TPipelineFactory::Registry& TPipelineFactory::R()
{
    InitDrucksystem();
    return Raw();
}

void TPipelineFactory::SetMainFactory(std::shared_ptr<IPipelineFactory> factory) { R().FMainFactory = std::move(factory); }

void TPipelineFactory::AddFactory(std::shared_ptr<IPipelineFactory> factory, TPhase phase)
{
    R().phasen[phase].push_back(std::move(factory));
}

void TPipelineFactory::RemoveFactory(const std::shared_ptr<IPipelineFactory>& factory)
{
    for (auto& liste : R().phasen)
        liste.erase(std::remove(liste.begin(), liste.end(), factory), liste.end());
}

TPipelineMgr* TPipelineFactory::CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject* customPrintOptions)
{
    for (auto& liste : R().phasen)
        for (auto& f : liste)
            if (TPipelineMgr* m = f->CreatePipelineMgr(owner, listenId, customPrintOptions))
                return m;
    if (R().FMainFactory)
        return R().FMainFactory->CreatePipelineMgr(owner, listenId, customPrintOptions);
    return nullptr;
}

TPipelineMgr* TPipelineFactory::CreatePipelineMgrFromFirst(QObject* owner, uint16_t listenId,
                                                           TObject* customPrintOptions)
{
    if (!R().FMainFactory)
        throw EAssertionFailed(QStringLiteral("ListenDaten.TPipelineFactory.CreatePipelineMgrFromFirst"));
    return R().FMainFactory->CreatePipelineMgr(owner, listenId, customPrintOptions);
}

bool TPipelineFactory::ModifyPipelineMgr(TPipelineMgr* aMgr, uint16_t listenId, TObject* customPrintOptions)
{
    bool geaendert = false;
    for (auto& liste : R().phasen)
        for (auto& f : liste)
            geaendert = f->ModifyPipelineMgr(aMgr, listenId, customPrintOptions) || geaendert;
    if (R().FMainFactory)
        geaendert = R().FMainFactory->ModifyPipelineMgr(aMgr, listenId, customPrintOptions) || geaendert;
    return geaendert;
}

void RegisterStdPipelineFactory(TCreatePipelineMgr cpm, uint16_t listenId)
{
    TPipelineFactory::AddFactory(std::make_shared<TStdPipelineFactory>(listenId, std::move(cpm)));
}

// ---------------------------------------------------------------- start and end

void InitDrucksystem()
{
    if (bibliothek())
        return;
    bibliothek() = std::make_unique<TVeltaraLibrary>();
    bibliothek()->DeclareFunctions();
    GetStandardLibrary()->AddLibrary(bibliothek().get());
}

void DoneDrucksystem()
{
    if (!bibliothek())
        return;
    GetStandardLibrary()->RemoveLibrary(bibliothek().get());
    bibliothek().reset();
    TPipelineFactory::Registry& r = TPipelineFactory::Raw();
    for (auto& liste : r.phasen)
        liste.clear();
    r.FMainFactory.reset();
}

TVeltaraLibrary* VeltaraLibrary() { return bibliothek().get(); }
