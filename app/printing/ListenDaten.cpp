/*
 * Carries a print job and the open client's records to a report run, and finds the pipelines a
 * list prints from. Report paths enter through TPrintSytem, whose published properties lead to the
 * job, the client's global records and two view objects; FieldValue resolves such a path. A list's
 * manager comes from the factories in TPipelineFactory, asked phase by phase with the main factory
 * last. The registry runs InitDrucksystem before use; DoneDrucksystem undoes it and empties the
 * registry.
 */
#include "app/printing/ListenDaten.h"

#include "app/printing/VeltaraLibrary.h"

#include "report/ReportModel.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "base/utils/Rtl.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {

QString& programmversion()
{
    static QString v;
    return v;
}

// Owns the report functions and doubles as the mark that the print system is initialised:
// InitDrucksystem and DoneDrucksystem both decide by whether it is set.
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
// Numbers, flags and enums all travel as int64 in Ord. T casts the value back on writing, so it
// has to be the field's own type, while K is the type the form sees.
#define QK_DI_ORD(F, K, T)                                                                         \
    m.AddProp(QStringLiteral(#F), GetTypeInfoPP(K),                                                \
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = int64_t(qk_rtti::cast<TDruckInfo>(i)->F); }, \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TDruckInfo>(i)->F = T(v.Ord); })

// Only what is listed here can be reached by name from a form. The records behind Formular(),
// Empfaenger() and Ansprechpartner() and fields such as SMTP_SenderName are not published.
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

// Fields without a line here, such as Mit_ZDA, XMLAusgabe, eMailText and the SMTP sender, keep the
// target's value. A null source raises as well, because the cast then gives null.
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
    // The records are copied, not shared, so both jobs can be freed independently; a record the
    // source lacks is freed here too.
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
    // Tests the member instead of calling Printer(), which would create a setup in the source.
    // Without one in the source the target keeps its own.
    if (s->FPrinter)
        SetPrinter(*s->FPrinter);
    PDFVerschluesseln = s->PDFVerschluesseln;
    VerwendeExtraDevPDFDevice = s->VerwendeExtraDevPDFDevice;
}

void TDruckInfo::SetFormular(TFormular* value) { EigeneKopie(FFormular, value); }
void TDruckInfo::SetEmpfaenger(TAdresse* value) { EigeneKopie(FEmpfaenger, value); }
void TDruckInfo::SetAnsprechpartner(TAnsprechpartner* value) { EigeneKopie(FAnsprechpartner, value); }

TDruckerEinrichtung& TDruckInfo::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<TDruckerEinrichtung>();
    return *FPrinter;
}

// Goes through Printer() so that the setup exists before it is overwritten.
void TDruckInfo::SetPrinter(const TDruckerEinrichtung& value) { Printer() = value; }

// ---------------------------------------------------------------- client context of forms

QK_DEFINE_CLASS_EX(TDruckMandantInland, "ListenDaten", [](auto& m) {
    // The null setter makes these properties read-only for forms.
    m.AddProp(QStringLiteral("Waehrung_Primaer"), TWaehrung::StaticClass()->ClassInfo(), QK_GETOBJ(TDruckMandantInland, Waehrung_Primaer), nullptr);
    m.AddProp(QStringLiteral("Waehrung_Sekundaer"), TWaehrung::StaticClass()->ClassInfo(), QK_GETOBJ(TDruckMandantInland, Waehrung_Sekundaer), nullptr);
    m.AddProp(QStringLiteral("Waehrung_Inland"), TWaehrung::StaticClass()->ClassInfo(), QK_GETOBJ(TDruckMandantInland, Waehrung_Inland), nullptr);
    m.AddProp(QStringLiteral("Waehrung_Alternativ"), TWaehrung::StaticClass()->ClassInfo(), QK_GETOBJ(TDruckMandantInland, Waehrung_Alternativ), nullptr);
    m.AddProp(QStringLiteral("Prim_Sek_tauschen"), GetTypeInfoPP(tikBoolean), QK_GETORD(TDruckMandantInland, Prim_Sek_tauschen), nullptr);
});

TDruckMandantInland::TDruckMandantInland() = default;
TDruckMandantInland::~TDruckMandantInland() = default;

bool TDruckMandantInland::Prim_Sek_tauschen() const { return mandantInland && mandantInland->Prim_Sek_tauschen(); }

// art is both the slot in fWaehrung and the choice of the client's currency, so the numbers have
// to match the accessors in the header (2 is Waehrung_Inland). The record stays owned by this
// object; callers must not free it.
TWaehrung* TDruckMandantInland::waehrung(int art)
{
    // Checked before the cache, so without an open client even a currency read earlier is not
    // handed out.
    if (!mandantInland)
        return nullptr;
    std::unique_ptr<TWaehrung>& w = fWaehrung[art];
    if (!w) {
        const TWaehrungDaten* d = nullptr;
        switch (art) {
        case 0: d = mandantInland->Waehrung_Primaer(); break;
        case 1: d = mandantInland->Waehrung_Sekundaer(); break;
        case 2: d = mandantInland->Waehrung_Inland(); break;
        default: d = mandantInland->Waehrung_Alternativ(); break;
        }
        // An ID of 0 counts as no currency, and no record is read for it.
        if (!d || d->ID == 0)
            return nullptr;
        auto r = std::make_unique<TWaehrung>();
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyID(d->ID);
        r->GetPB()->Get(5);
        // Only a record read with status 0 enters the cache. After a failure r is freed and the
        // slot stays empty, so the next access reads again.
        if (r->GetPB()->status() != 0)
            return nullptr;
        w = std::move(r);
    }
    return w.get();
}

QK_DEFINE_CLASS_EX(TDruckMandantInfo, "ListenDaten", [](auto& m) {
    m.AddProp(QStringLiteral("Benutzer"), TMBenutzer::StaticClass()->ClassInfo(), QK_GETOBJ(TDruckMandantInfo, Benutzer), nullptr);
});

TMBenutzer* TDruckMandantInfo::Benutzer() const { return mandantInfo ? mandantInfo->Benutzer() : nullptr; }

// ---------------------------------------------------------------- TPrintSytem

#define QK_PS_OBJ(F, K)                                                                            \
    m.AddProp(QStringLiteral(#F), K::StaticClass()->ClassInfo(),                                   \
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<TPrintSytem>(i)->F()); }, nullptr)
// Name and expression are separate arguments because one method serves several properties, as
// Programmversion(1) to Programmversion(4) do.
#define QK_PS_INT(N, E)                                                                            \
    m.AddProp(QStringLiteral(N), GetTypeInfoPP(tikInteger),                                        \
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TPrintSytem>(i)->E; }, nullptr)

// MandantInland and MandantInfo lead to the view objects, not to the client objects that the C++
// methods of the same names return. DruckInfo alone has a setter; forms can only read the others.
QK_DEFINE_CLASS_EX(TPrintSytem, "ListenDaten", [](auto& m) {
    m.AddProp(QStringLiteral("DruckInfo"), TDruckInfo::StaticClass()->ClassInfo(), QK_GETOBJ(TPrintSytem, DruckInfo),
              QK_SETOBJ(TPrintSytem, TDruckInfo, SetDruckInfo));
    QK_PS_OBJ(Mandant, DFibuKl::TMandant);
    m.AddProp(QStringLiteral("MandantInland"), TDruckMandantInland::StaticClass()->ClassInfo(),
              QK_GETOBJ(TPrintSytem, DruckMandantInland), nullptr);
    m.AddProp(QStringLiteral("MandantInfo"), TDruckMandantInfo::StaticClass()->ClassInfo(),
              QK_GETOBJ(TPrintSytem, DruckMandantInfo), nullptr);
    QK_PS_INT("Programmversion1", Programmversion(1));
    QK_PS_INT("Programmversion2", Programmversion(2));
    QK_PS_INT("Programmversion3", Programmversion(3));
    QK_PS_INT("Programmversion4", Programmversion(4));
    QK_PS_OBJ(FirmenStamm, TFirma);
    QK_PS_OBJ(Buchungsjahr, TBuchungsjahr);
    QK_PS_OBJ(JuengstesBuchungsjahr, TBuchungsjahr);
    QK_PS_OBJ(DiverseEinstellungen, TMandantDivEinstRec);
    QK_PS_OBJ(DiverseEinstellungen2, TMandantDivEinst2Rec);
    QK_PS_INT("SubSeite", SubSeite());
    QK_PS_INT("SubSeitenanzahl", SubSeitenanzahl());
    QK_PS_OBJ(Vorbildadresse, TMandantVorbild);
    QK_PS_OBJ(Hausfinanzamt, TBaseHausfinanzamt);
});
#undef QK_PS_OBJ
#undef QK_PS_INT

TPrintSytem::TPrintSytem() = default;
TPrintSytem::~TPrintSytem() = default;

TDruckInfo* TPrintSytem::DruckInfo()
{
    if (!FDruckInfo)
        FDruckInfo = std::make_unique<TDruckInfo>();
    return FDruckInfo.get();
}

// None drops the job, and the next DruckInfo() starts one with default values. Passing the run's
// own job changes nothing.
void TPrintSytem::SetDruckInfo(TDruckInfo* value)
{
    if (!value) {
        FDruckInfo.reset();
        return;
    }
    if (value != FDruckInfo.get())
        DruckInfo()->Assign(value);
}

// With version "7.2.15", part 3 gives 15 and part 4 gives 0, as does a part outside 1 to 4 or one
// that is not a number. The mask keeps the low 16 bits, so 65537 would read as 1.
int32_t TPrintSytem::Programmversion(int teil) const
{
    // The version given to SetProgrammversion wins; the application's own is used while that one
    // is empty.
    const QString v = programmversion().isEmpty() ? QCoreApplication::applicationVersion() : programmversion();
    const QStringList teile = v.split(QLatin1Char('.'));
    if (teil < 1 || teil > 4 || teil > teile.size())
        return 0;
    return teile.at(teil - 1).toInt() & 0xFFFF;
}

TMandantInland* TPrintSytem::MandantInland() const { return mandantInland; }
TMandantInfo* TPrintSytem::MandantInfo() const { return mandantInfo; }

TDruckMandantInland* TPrintSytem::DruckMandantInland()
{
    if (!FDruckMandantInland)
        FDruckMandantInland = std::make_unique<TDruckMandantInland>();
    return FDruckMandantInland.get();
}

TDruckMandantInfo* TPrintSytem::DruckMandantInfo()
{
    if (!FDruckMandantInfo)
        FDruckMandantInfo = std::make_unique<TDruckMandantInfo>();
    return FDruckMandantInfo.get();
}
DFibuKl::TMandant* TPrintSytem::Mandant() const { return FibuInfo ? FibuInfo->Mandant() : nullptr; }
TFirma* TPrintSytem::FirmenStamm() const { return firmenStamm; }
TBuchungsjahr* TPrintSytem::Buchungsjahr() const { return AktBuchungsJahr; }
TMandantDivEinstRec* TPrintSytem::DiverseEinstellungen() const { return MandantDivEinstellung; }
TMandantDivEinst2Rec* TPrintSytem::DiverseEinstellungen2() const { return MandantDivEinstellung2; }
TMandantVorbild* TPrintSytem::Vorbildadresse() const { return mandantVorbild; }
TBaseHausfinanzamt* TPrintSytem::Hausfinanzamt() const { return firmenStamm ? firmenStamm->LHausfinanzamt() : nullptr; }

// Opens a record of its own, so the position of the global AktBuchungsJahr is not moved. Only a
// successful read is kept: without a company record or a fiscal year the answer is null and the
// next call tries again.
TBuchungsjahr* TPrintSytem::JuengstesBuchungsjahr()
{
    if (!FJuengstesBuchungsjahr && firmenStamm) {
        auto bj = std::make_unique<TBuchungsjahr>();
        bj->GetPB()->SetStatusFilter({9});
        // The end-date key runs newest first.
        bj->GetPB()->SetKeyNo(1);
        bj->GetPB()->First();
        if (bj->GetPB()->status() == 0)
            FJuengstesBuchungsjahr = std::move(bj);
    }
    return FJuengstesBuchungsjahr.get();
}

// The page number comes from the manager's printingPage, so the value exists only while a page
// above 0 is being printed inside a carry-over section.
int32_t TPrintSytem::SubSeite() const
{
    const TPipelineMgr* m = Pipeline ? Pipeline->Manager() : nullptr;
    TCppSubtotal* s = TCppSubtotal::Current();
    return m && s && m->printingPage > 0 ? s->SubPageNo(m->printingPage) : 0;
}

int32_t TPrintSytem::SubSeitenanzahl() const
{
    const TPipelineMgr* m = Pipeline ? Pipeline->Manager() : nullptr;
    TCppSubtotal* s = TCppSubtotal::Current();
    return m && s && m->printingPage > 0 ? s->SubPageCount(m->printingPage) : 0;
}

// Null also when the manager's system object is of another class than TPrintSytem.
TPrintSytem* PrintSytemVon(const TPipelineMgr& mgr)
{
    InitDrucksystem();
    TPrintSystemPipeline* ps = mgr.PrintSystem();
    return ps ? dynamic_cast<TPrintSytem*>(ps->System()) : nullptr;
}

// Names the first level only; deeper paths such as "FirmenStamm.Name_1" are not listed but can be
// read through FieldValue.
QStringList TPrintSytem::FieldNames() const
{
    QStringList n;
    for (const TPropInfo* p : StaticClass()->PropList())
        n << p->Name;
    return n;
}

QVariant TPrintSytem::FieldValue(const QString& path) const
{
    // A path that leads nowhere (a missing record, an unknown name) is no field.
    try {
        // The cast is needed because property access takes a mutable instance. Reading is not free
        // of side effects: getters such as DruckInfo and JuengstesBuchungsjahr create their object
        // on first use.
        std::unique_ptr<TValue> v = CreatePropValue(TInstance(const_cast<TPrintSytem*>(this)), path);
        return v ? v->GetAsVariant() : QVariant();
    } catch (const Exception&) {
        return {};
    }
}

void TPrintSytem::SetProgrammversion(const QString& version) { programmversion() = version; }

// ---------------------------------------------------------------- factories

TPipelineMgr* TStdPipelineFactory::CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject* customPrintOptions)
{
    // Null for a foreign list is what lets the registry go on to the next factory.
    return (listenId == ListenID && Cpm) ? Cpm(owner, listenId, customPrintOptions) : nullptr;
}

// phasen is indexed by TPhase (phEarly 0, phNormal 1, phLate 2), so a new phase needs a larger
// array.
struct TPipelineFactory::Registry {
    std::vector<std::shared_ptr<IPipelineFactory>> phasen[3];
    std::shared_ptr<IPipelineFactory> FMainFactory;
};

// The registry without initialisation. DoneDrucksystem needs this one, since R() would start the
// print system again in the middle of taking it down.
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

// Factories are asked in the order they were added within their phase; one added twice is also
// asked twice.
void TPipelineFactory::AddFactory(std::shared_ptr<IPipelineFactory> factory, TPhase phase)
{
    R().phasen[phase].push_back(std::move(factory));
}

// The phase is not remembered with a factory, so all lists are searched and repeated entries go as
// well. The main factory is not touched.
void TPipelineFactory::RemoveFactory(const std::shared_ptr<IPipelineFactory>& factory)
{
    for (auto& liste : R().phasen)
        liste.erase(std::remove(liste.begin(), liste.end(), factory), liste.end());
}

// The first manager created wins, so an early factory can replace what a normal one or the main
// factory would supply. A factory must not add or remove factories while it is asked, as that can
// invalidate the running loops.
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

// Skips the phase lists, so a registered factory can fetch the main factory's manager and extend
// it without being asked again itself.
TPipelineMgr* TPipelineFactory::CreatePipelineMgrFromFirst(QObject* owner, uint16_t listenId,
                                                           TObject* customPrintOptions)
{
    if (!R().FMainFactory)
        throw EAssertionFailed(QStringLiteral("ListenDaten.TPipelineFactory.CreatePipelineMgrFromFirst"));
    return R().FMainFactory->CreatePipelineMgr(owner, listenId, customPrintOptions);
}

// Unlike creation, this does not stop at the first factory that answers true.
bool TPipelineFactory::ModifyPipelineMgr(TPipelineMgr* aMgr, uint16_t listenId, TObject* customPrintOptions)
{
    bool geaendert = false;
    // The call stands left of || on purpose: with geaendert already true, the reverse order would
    // skip the remaining factories.
    for (auto& liste : R().phasen)
        for (auto& f : liste)
            geaendert = f->ModifyPipelineMgr(aMgr, listenId, customPrintOptions) || geaendert;
    if (R().FMainFactory)
        geaendert = R().FMainFactory->ModifyPipelineMgr(aMgr, listenId, customPrintOptions) || geaendert;
    return geaendert;
}

// Lands in phNormal. With two registrations for one list, the earlier one serves it unless its
// function returns null.
void RegisterStdPipelineFactory(TCreatePipelineMgr cpm, uint16_t listenId)
{
    TPipelineFactory::AddFactory(std::make_shared<TStdPipelineFactory>(listenId, std::move(cpm)));
}

// ---------------------------------------------------------------- start and end

void InitDrucksystem()
{
    if (bibliothek())
        return;
    TPrintSystemPipeline::SetSystemClass([] { return std::make_unique<TPrintSytem>(); });
    // Stored before its functions are declared, so a nested InitDrucksystem from there returns at
    // once instead of starting over.
    bibliothek() = std::make_unique<TVeltaraLibrary>();
    bibliothek()->DeclareFunctions();
    // The standard library gets a plain pointer; ownership stays with bibliothek().
    GetStandardLibrary()->AddLibrary(bibliothek().get());
}

void DoneDrucksystem()
{
    if (!bibliothek())
        return;
    TPrintSystemPipeline::SetSystemClass({});
    // Has to come before the reset, or the standard library would keep a pointer to a freed
    // object.
    GetStandardLibrary()->RemoveLibrary(bibliothek().get());
    bibliothek().reset();
    // Factories are dropped too, so after a new InitDrucksystem they have to be registered again.
    TPipelineFactory::Registry& r = TPipelineFactory::Raw();
    for (auto& liste : r.phasen)
        liste.clear();
    r.FMainFactory.reset();
}

TVeltaraLibrary* VeltaraLibrary() { return bibliothek().get(); }

// Lists direct properties without descending into objects. The prefix is put in front unchanged,
// so it has to bring its own dot.
QStringList PfadNamen(const TClassInfo* klasse, const QString& vorne)
{
    QStringList r;
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(klasse, tkProperties, &props);
    for (const TPropInfo* prop : props)
        r << vorne + prop->Name;
    return r;
}

// Resolves the path twice over: first up to the owner of the last property, to tell a missing
// object from an empty value, then for the value itself. Object properties are settled before
// CreateValue is reached.
QVariant PfadWert(TInstance instance, const QString& pfad)
{
    try {
        // An object field has no value of its own: an amount prints as the program shows it
        // (its primary amount), any other object as an error text, never its address.
        TCPropInfoChain kette(instance.Class, pfad);
        // A path through a missing object ("NichtGedruckte1.Saldo" without an open group) has
        // no value, not the empty value of its type.
        const TInstance besitzer = kette.LastInstance(instance);
        // For "A.B.C" the owner is the object behind "A.B"; if that is missing, the result is an
        // invalid QVariant rather than 0 or an empty text.
        if (!besitzer)
            return {};
        if (kette.GetLastProp()->GetKind() == tkClass) {
            const TInstance o = kette.GetLastProp()->GetObjProp(besitzer);
            if (!o)
                return {};
            // An amount object is reduced to its primary amount, so a path may end at the amount
            // itself without naming a part of it.
            if (auto* b = dynamic_cast<TbetragRec*>(o.AsObject()))
                return b->LBetragPrimaer().ToDouble();
            return QStringLiteral("#Fehler: '%1' ist ein Objekt, kein Wert").arg(pfad);
        }
        std::unique_ptr<TValue> v = kette.CreateValue(instance);
        // Plain currency values become double as well, so amounts arrive as the same type from
        // both branches.
        if (auto* betrag = dynamic_cast<TValueCurrency*>(v.get()))
            return betrag->GetAsCurr().ToDouble();
        return v ? v->GetAsVariant() : QVariant();
    } catch (const Exception&) {
        // Catches an unknown name in the path as well as a getter that raises; exceptions not
        // derived from Exception pass through to the caller.
        return {};
    }
}
