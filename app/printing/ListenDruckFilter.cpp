#include "app/printing/ListenDruck.h"

#include "app/printing/FormularDatei.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/FilterProfiles.h"
#include "datamodel/services/InTransaction.h"

#include "report/ReportPipeline.h"

#include "base/dialogs/FilterKompaktD.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/FilterMgr.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

namespace ListenDruck {

namespace {

constexpr int8_t kFilterArt = 1;

bool istSpezifisch(TFormular& form) { return form.LHerkunft_Nr() == fhSpezifisch; }

// The profile of pipeline i in the client's store (the form's own id) or in the program-global
// one (the mirror's id).
std::unique_ptr<TFilterMgr> profil(TFormular& form, TProfileScope scope, int32_t benutzer, int i)
{
    const int32_t id = scope == psApp ? form.StdGlb_ID() : form.fID;
    return CreateFilterProfile(scope, kFilterArt, benutzer, FormularDatei::FilterProfilName(id, i), QString());
}

// Where saving and removing go: a user's profiles and those of client-specific forms are the
// client's, the all-users profile of a standard or global form is the shared one.
TProfileScope schreibBereich(TFormular& form, int32_t benutzer)
{
    return benutzer != 0 || istSpezifisch(form) ? psCurrent : psApp;
}
int32_t schreibId(TFormular& form, TProfileScope scope) { return scope == psApp ? form.StdGlb_ID() : form.fID; }

// The automatic profiles (empty name) of the user and form whose name follows `nach`; with
// `nach` empty all of the form's.
QStringList automatischeProfile(TProfileScope scope, int32_t benutzer, int32_t formId, const QString& nach)
{
    QStringList namen;
    std::unique_ptr<TBFilterProxy> row = TBFilterProxy::CreateForScope(scope);
    if (!row)
        return namen;
    const QString praefix = FormularDatei::FilterProfilName(formId, 1);
    row->record()->GetPB()->SetStatusFilter({4, 9});
    row->SetKeyName(benutzer, kFilterArt, nach.isEmpty() ? praefix : nach, QString());
    TMkPB* pb = row->record()->GetPB();
    for (pb->Get(9); pb->status() == 0; pb->Next()) {
        const QString herkunft = row->Herkunft().trimmed();
        if (!nach.isEmpty() && herkunft == nach)
            continue;
        if (row->SBenutzer_ID() != benutzer || row->Art() != kFilterArt || !herkunft.startsWith(praefix)
            || !row->Name().trimmed().isEmpty())
            break;
        namen << herkunft;
    }
    return namen;
}

void loesche(TProfileScope scope, int32_t benutzer, const QStringList& namen)
{
    for (const QString& n : namen) {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(scope, kFilterArt, benutzer, n, QString());
        if (auto* s = dynamic_cast<TSharedFilterProfile*>(p.get()))
            s->Clear();
    }
}

// Every run of 20 characters other than tab, line feed and carriage return gets a line break,
// tabs become blanks; each line then begins with a tab.
QStringList umbrochen(const QString& expr)
{
    QString t;
    int lauf = 0;
    for (QChar c : QString(expr).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n')) {
        if (c == u'\t' || c == u'\n') {
            lauf = 0;
        } else if (++lauf > 20) {
            t += u'\n';
            lauf = 1;
        }
        t += c == u'\t' ? QChar(u' ') : c;
    }
    return t.split(u'\n');
}

} // namespace

bool IstEinzelsatzPipeline(const TDataPipeline& p)
{
    return p.Bool(QStringLiteral("SingleRecord")) || p.Bool(QStringLiteral("SingleRecord2"));
}

void LadeFilterProfile(TPipelineMgr& mgr, TFormular& form, int32_t benutzerId)
{
    struct Quelle {
        TProfileScope scope;
        int32_t benutzer;
    };
    const Quelle q1 {psCurrent, benutzerId};
    const Quelle q2 {psCurrent, benutzerId != 0 ? 0 : CurrentUserID};
    const Quelle q3 {psApp, 0};
    std::vector<Quelle> quellen;
    if (istSpezifisch(form))
        quellen = {q1, q2};
    else if (benutzerId == 0)
        quellen = {q3, q1, q2};
    else
        quellen = {q1, q3};
    for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
        TDataPipeline* p = mgr.GetPipeline(i);
        if (!p || IstEinzelsatzPipeline(*p))
            continue;
        for (const Quelle& q : quellen) {
            std::unique_ptr<TFilterMgr> pr = profil(form, q.scope, q.benutzer, i);
            if (!pr || pr->empty())
                continue;
            pr->ReadFilter(p->ValueFilterObj());
            if (const TClassInfo* k = p->RecordClass())
                p->ValueFilterObj()->AdjustForClass(k);
            break;
        }
    }
}

void SpeichereFilterProfile(TPipelineMgr& mgr, TFormular& form, int32_t benutzerId)
{
    const TProfileScope scope = schreibBereich(form, benutzerId);
    const int32_t id = schreibId(form, scope);
    RunInTransaction([&] {
        QString letzter;
        for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
            TDataPipeline* p = mgr.GetPipeline(i);
            std::unique_ptr<TFilterMgr> pr = profil(form, scope, benutzerId, i);
            if (!pr)
                continue;
            letzter = FormularDatei::FilterProfilName(id, i);
            if (!p || IstEinzelsatzPipeline(*p) || p->ValueFilterObj()->GetIsEmpty()) {
                pr->SetEmpty(true);
            } else {
                pr->WriteFilter(p->ValueFilterObj());
                pr->Save();
            }
        }
        // Profiles of pipelines the form no longer has.
        if (!letzter.isEmpty())
            loesche(scope, benutzerId, automatischeProfile(scope, benutzerId, id, letzter));
    });
}

void LoescheFilterProfile(TPipelineMgr& mgr, TFormular& form, int32_t benutzerId)
{
    (void)mgr;
    const TProfileScope scope = schreibBereich(form, benutzerId);
    const int32_t id = schreibId(form, scope);
    if (!FilterProfileClass() || !FilterProfileClass()->Available(scope))
        return;
    RunInTransaction([&] {
        if (benutzerId >= 0) {
            loesche(scope, benutzerId, automatischeProfile(scope, benutzerId, id, QString()));
            return;
        }
        // Every user's but the all-users profiles: the users are the ones that hold such rows.
        std::unique_ptr<TBFilterProxy> row = TBFilterProxy::CreateForScope(scope);
        if (!row)
            return;
        row->record()->GetPB()->SetStatusFilter({4, 9});
        const QString praefix = FormularDatei::FilterProfilName(id, 1);
        std::vector<std::pair<int32_t, QString>> weg;
        TMkPB* pb = row->record()->GetPB();
        for (pb->First(); pb->status() == 0; pb->Next())
            if (row->SBenutzer_ID() != 0 && row->Art() == kFilterArt && row->Herkunft().trimmed().startsWith(praefix)
                && row->Name().trimmed().isEmpty())
                weg.emplace_back(row->SBenutzer_ID(), row->Herkunft().trimmed());
        for (const auto& [benutzer, name] : weg)
            loesche(scope, benutzer, {name});
    });
}

TResetFilterClosure::TResetFilterClosure(TPipelineMgr& mgr, TfmKompaktFilterDetail& dlg, int32_t benutzerId,
                                         TFormular* form)
    : fMgr(mgr)
    , fDlg(dlg)
    , fBenutzerId(benutzerId)
    , fForm(form)
{
}

bool TResetFilterClosure::RefreshFilterDlg(bool& sortierung)
{
    bool keiner = true;
    const bool immer = fMgr.Bool(QStringLiteral("ShowDialog"));
    for (int i = 1; i < fMgr.GetPipelineCount(); ++i) {
        TDataPipeline* p = fMgr.GetPipeline(i);
        const TClassInfo* k = p ? p->RecordClass() : nullptr;
        if (!p || IstEinzelsatzPipeline(*p) || !p->FiltersRecords() || !k
            || (!immer && !p->ActiveFilter())) {
            sortierung = sortierung && i == 1;
            continue;
        }
        fDlg.AddNamedFilter(p->ValueFilterObj(), k, p->UserName().trimmed().isEmpty() ? p->Name() : p->UserName());
        sortierung = sortierung && i == 1;
        keiner = false;
    }
    return keiner;
}

void TResetFilterClosure::ClearFilterEvent()
{
    if (fForm) {
        LoescheFilterProfile(fMgr, *fForm, CurrentUserID);
        // The form's own filters come back unless a profile still holds one.
        for (int i = 1; i < fMgr.GetPipelineCount(); ++i)
            if (TDataPipeline* p = fMgr.GetPipeline(i))
                p->ResetValueFilter();
        LadeFilterProfile(fMgr, *fForm, CurrentUserID);
    }
    fDlg.ClearFilters();
    bool sortierung = true;
    RefreshFilterDlg(sortierung);
    fDlg.Load();
}

void FuelleFiltertexte(TPipelineMgr& mgr)
{
    TPrintSystemPipeline* ps = mgr.PrintSystem();
    if (!ps)
        return;
    static const QString nl = QStringLiteral("\r\n");
    QString namen, erklaerungen, werte;
    for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
        TDataPipeline* p = mgr.GetPipeline(i);
        if (!p)
            continue;
        namen += (p->UserName().trimmed().isEmpty() ? p->Name() : p->UserName()) + nl;
        erklaerungen += nl;
        werte += nl;
        // A filter the pipeline cannot apply is not printed as if it had been.
        auto* vf = p->FiltersRecords() ? dynamic_cast<TValueFilter*>(p->ActiveFilter()) : nullptr;
        const TClassInfo* k = p->RecordClass();
        if (!vf || !k)
            continue;
        QString n, von, bis;
        vf->Explanation(k, n, von, bis);
        namen += n;
        werte += von;
        erklaerungen += bis;
        if (!vf->Expression.trimmed().isEmpty()) {
            const QStringList zeilen = umbrochen(vf->Expression);
            namen += u'\t' + zeilen.join(nl + u'\t') + nl;
            for (int k = 0; k < zeilen.size(); ++k) {
                erklaerungen += nl;
                werte += nl;
            }
        }
    }
    ps->filterNames = namen;
    ps->filterExplanations = erklaerungen;
    ps->filterValues = werte;
}

} // namespace ListenDruck
