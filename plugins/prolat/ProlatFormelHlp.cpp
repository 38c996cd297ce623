/*
 * Evaluates and edits formulas that can refer to two objects, "System" and "MKRecord". GetFormula
 * builds the formula object on first use and registers both; later calls share it. "MKRecord" is
 * fetched through a callback during evaluation, so a record set between two calculations is picked
 * up without registering again, whereas a change of class needs SetMKRecordClass.
 */
#include "plugins/prolat/ProlatFormelHlp.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "base/dialogs/FormelEditor.h"
#include "base/forms/Application.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <cmath>

// Null while no client information is there; the other getters pass on global pointers in whatever
// state they are.
DFibuKl::TMandant* TFFSystem::LMandant() const { return FibuInfo ? FibuInfo->Mandant() : nullptr; }
TFirma* TFFSystem::LFirmenStamm() const { return firmenStamm; }
TMandantDivEinstRec* TFFSystem::LDiverseEinstellungen() const { return MandantDivEinstellung; }
TMandantDivEinst2Rec* TFFSystem::LDiverseEinstellungen2() const { return MandantDivEinstellung2; }

// Makes the getters reachable by name in formulas. The last argument, the setter, is null in each
// entry, which keeps the properties read-only.
QK_DEFINE_CLASS_EX(TFFSystem, "FFSystem", [](auto& m) {
    m.AddProp(QStringLiteral("Mandant"), DFibuKl::TMandant::StaticClass()->ClassInfo(), QK_GETOBJ(TFFSystem, LMandant), nullptr);
    m.AddProp(QStringLiteral("FirmenStamm"), TFirma::StaticClass()->ClassInfo(), QK_GETOBJ(TFFSystem, LFirmenStamm), nullptr);
    m.AddProp(QStringLiteral("DiverseEinstellungen"), TMandantDivEinstRec::StaticClass()->ClassInfo(),
              QK_GETOBJ(TFFSystem, LDiverseEinstellungen), nullptr);
    m.AddProp(QStringLiteral("DiverseEinstellungen2"), TMandantDivEinst2Rec::StaticClass()->ClassInfo(),
              QK_GETOBJ(TFFSystem, LDiverseEinstellungen2), nullptr);
})

TProlatFormelHlp::TProlatFormelHlp() : propCache(std::make_unique<TPropCache>()) { }

TProlatFormelHlp::~TProlatFormelHlp() = default;

TFormula* TProlatFormelHlp::GetFormula()
{
    if (!FFormula) {
        FFormula = std::make_unique<TFormula>();
        FFormula->SetPropOnly(false);
        FFormula->AddSimpleObject(QStringLiteral("System"), TInstance(GetFFSystem()), TFFSystem::StaticClass());
        // The callback captures this, so the helper must stay at its address for as long as the
        // formula lives.
        FFormula->AddCalculatedObject(QStringLiteral("MKRecord"), FMKRecordClass,
                                      [this](const QString& n, TInstance& i, TPropCache*& c) { OnGetMKRecord(n, i, c); });
    }
    return FFormula.get();
}

TFFSystem* TProlatFormelHlp::GetFFSystem()
{
    if (!FFFSystem)
        FFFSystem = std::make_unique<TFFSystem>();
    return FFFSystem.get();
}

void TProlatFormelHlp::SetMKRecord(TRecord* rec)
{
    FMKRecordClass = rec ? rec->ClassType() : nullptr;
    FMKRecord = rec;
}

void TProlatFormelHlp::SetMKRecordClass(TRecordClass cls)
{
    if (cls == FMKRecordClass)
        return;
    FMKRecordClass = cls;
    // A formula already built knows the old class, so the entry is removed and added again. One
    // not built yet takes the new class in GetFormula.
    if (FFormula) {
        FFormula->RemoveObject(QStringLiteral("MKRecord"));
        FFormula->AddCalculatedObject(QStringLiteral("MKRecord"), FMKRecordClass,
                                      [this](const QString& n, TInstance& i, TPropCache*& c) { OnGetMKRecord(n, i, c); });
    }
}

void TProlatFormelHlp::OnGetMKRecord(const QString&, TInstance& instance, TPropCache*& cache)
{
    instance = TInstance(FMKRecord);
    cache = propCache.get();
}

QString TProlatFormelHlp::CalcFF(const QString& text)
{
    // The cache is handed out with the record in OnGetMKRecord; emptying it first keeps values of
    // the previous record out of this calculation.
    propCache->Clear();
    TFormula* f = GetFormula();
    f->SetFormula(text.startsWith(u'=') ? text.mid(1) : text);
    f->Eval();
    TValue* r = f->Result();
    if (!r)
        return {};
    // Rounds to the nearest whole number, halves away from zero: 12.5 gives "13" and -2.5 gives
    // "-3".
    if (f->ResultType() == ftReal)
        return QString::number(qlonglong(std::llround(r->GetAsVariant().toDouble())));
    return r->GetAsString();
}

QString TProlatFormelHlp::EditFormula(const QString& text)
{
    std::unique_ptr<TfmExprEd> editor(TFormBase::CreateForm<TfmExprEd>(TApplication::Instance().MainForm()));
    // The editor works on the helper's own formula object, so the text set in the next line is the
    // one it shows, and the objects registered there are the ones it offers.
    editor->SetFormula(GetFormula());
    GetFormula()->SetFormula(text);
    if (editor->ShowData(dmChange) == mrOk)
        return editor->formula()->GetFormula();
    return text;
}
