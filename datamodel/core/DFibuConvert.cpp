#include "datamodel/core/DFibuConvert.h"

#include "datamodel/core/DConvertProxy.h"
#include "datamodel/layouts/DFibuBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <functional>
#include <vector>

namespace DFibuConvert {

bool OP_Header_InitLetzteAenderung = false;

std::unique_ptr<TConvertProxy> CreateConvertProxy() { return CreateBuildNotingProxy(QStringLiteral("Formular"), 11); }

namespace {

constexpr int16_t DFibuConvertStEndOfFile = 9;
constexpr int16_t DFibuConvertStKeyNotFound = 4;

// Steps through every row of the table and removes those the test picks, in one transaction.
template <class Rec>
void DFibuConvertRemoveWhere(const std::function<bool(Rec&)>& pick)
{
    BeginTransaction();
    try {
        Rec r;
        r.GetPB()->SetStatusFilter({DFibuConvertStEndOfFile});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            if (pick(r))
                r.GetPB()->Remove();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Whether a row of the parent table with that primary key exists.
template <class Parent>
bool DFibuConvertParentExists(int32_t id)
{
    Parent p;
    p.Init();
    p.SetKeyID(id);
    p.GetPB()->SetStatusFilter({DFibuConvertStKeyNotFound});
    p.GetPB()->Curr();
    return p.GetPB()->status() == 0;
}

} // namespace

void ThirdPass(int OldBuild)
{
    using namespace DFibuBase;
    if (OldBuild <= 16) {
        TBaseFormular f;
        f.Init(); // before the key is set: the first use would initialise the record over it
        f.GetPB()->SetStatusFilter({DFibuConvertStEndOfFile});
        for (;;) {
            f.SetKeyRHerkunft(fhStandard);
            f.GetPB()->Get(9); // greater or equal
            if (f.GetPB()->status() != 0 || f.LHerkunft_Nr() != fhStandard)
                break;
            f.GetPB()->Remove();
        }
    }
    if (OldBuild <= 17) {
        DFibuConvertRemoveWhere<TBaseBenutzereinst>(
            [](TBaseBenutzereinst& e) { return e.fArt < 0 || (e.fArt != 1 && e.fArt != 2 && e.fArt != 100); });
        DFibuConvertRemoveWhere<TBaseBenutzerdaten>(
            [](TBaseBenutzerdaten& d) { return !DFibuConvertParentExists<TBaseBenutzereinst>(d.fBenutzereinst_ID); });
        DFibuConvertRemoveWhere<TBaseFormulardaten>(
            [](TBaseFormulardaten& d) { return !DFibuConvertParentExists<TBaseFormular>(d.fFormular_ID); });
    }
}

} // namespace DFibuConvert
