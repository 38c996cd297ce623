#include "app/mainwindow/FMainFibuFragen.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlReferenz.h"

#include "base/records/SSMkAccPB.h"

namespace {

constexpr int16_t fibuFrageGetEqual = 5;

// The activity of one question and user, read with "key not found" as the only tolerated status.
bool FibuFrageSuchen(DFibuKl::TPBenutzerTaetigkeit& r, int32_t userId, int32_t qid)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyTaetigkeitPBenutzerIDAnyID(DFibuBase::taQuestion, userId, qid);
    r.GetPB()->Get(fibuFrageGetEqual);
    return r.GetPB()->status() == 0;
}

bool FibuFrageSuchen(TBenutzerTaetigkeit& r, int32_t userId, int32_t qid)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyTaetigkeitBenutzerIDAnyID(taQuestion, userId, qid);
    r.GetPB()->Get(fibuFrageGetEqual);
    return r.GetPB()->status() == 0;
}

void FibuFrageNeu(DFibuKl::TPBenutzerTaetigkeit& r, int32_t userId)
{
    r.fPBenutzer_ID = userId;
    r.STaetigkeit_Nr(DFibuBase::taQuestion);
}

void FibuFrageNeu(TBenutzerTaetigkeit& r, int32_t userId)
{
    r.fBenutzer_ID = userId;
    r.STaetigkeit_Nr(taQuestion);
}

template <class Rec>
QString FibuFrageLesen(int32_t userId, int32_t qid)
{
    Rec r;
    return FibuFrageSuchen(r, userId, qid) ? r.LAny_Text() : QString();
}

template <class Rec>
void FibuFrageSchreiben(int32_t userId, int32_t qid, const QString& answer)
{
    Rec r;
    const bool vorhanden = FibuFrageSuchen(r, userId, qid);
    r.GetPB()->SetStatusFilter({});
    if (vorhanden) {
        r.SAny_Text(answer);
        r.GetPB()->Update();
        return;
    }
    r.Init();
    r.SAny_Text(answer);
    FibuFrageNeu(r, userId);
    r.fAny_ID = qid;
    r.GetPB()->Insert();
}

} // namespace

int32_t FibuFrageBenutzer() { return FibuInfo && FibuInfo->PBenutzer() ? int32_t(FibuInfo->PBenutzer()->fSBenutzer_ID) : 0; }

bool TFibuFrageSpeicher::Available(bool global) const
{
    if (global)
        return DFibuBase::dbFibu && FibuFrageBenutzer() != 0;
    return dbMandant != nullptr;
}

QString TFibuFrageSpeicher::Read(bool global, int32_t userId, int32_t qid) const
{
    return global ? FibuFrageLesen<DFibuKl::TPBenutzerTaetigkeit>(userId, qid)
                  : FibuFrageLesen<TBenutzerTaetigkeit>(userId, qid);
}

void TFibuFrageSpeicher::Write(bool global, int32_t userId, int32_t qid, const QString& answer)
{
    if (global)
        FibuFrageSchreiben<DFibuKl::TPBenutzerTaetigkeit>(userId, qid, answer);
    else
        FibuFrageSchreiben<TBenutzerTaetigkeit>(userId, qid, answer);
}

TFibuFrageStatus::TFibuFrageStatus()
{
    // The catalogue's own handlers over this store, taken out of a scratch manager so that the
    // main window can wrap them.
    TQuestionMgr mgr;
    InstallQuestionStateStore(mgr, &fSpeicher, [] { return FibuFrageBenutzer(); });
    fLesen = std::move(mgr.OnReadState);
    fSchreiben = std::move(mgr.OnWriteState);
}

void TFibuFrageStatus::Lesen(TQuestion& q)
{
    // A box taken away while its database was closed comes back once it is open: otherwise one
    // question asked before the client was opened would lose the box for the whole session.
    if (!q.DontShowAgainCheckbox && fOhneKaestchen.contains(q.QID) && fSpeicher.Available(q.Global)) {
        q.DontShowAgainCheckbox = true;
        fOhneKaestchen.remove(q.QID);
    }
    const bool vorher = q.DontShowAgainCheckbox;
    fLesen(q);
    KaestchenMerken(q, vorher);
}

void TFibuFrageStatus::Schreiben(TQuestion& q)
{
    const bool vorher = q.DontShowAgainCheckbox;
    fSchreiben(q);
    KaestchenMerken(q, vorher);
}

void TFibuFrageStatus::KaestchenMerken(const TQuestion& q, bool vorher)
{
    if (vorher && !q.DontShowAgainCheckbox)
        fOhneKaestchen.insert(q.QID);
}
