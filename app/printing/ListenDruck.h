#pragma once
// The spine of printing: the settings-text scrambler, the print-form lookup, the print run of a
// list with its output media (preview, printer, fax, file, e-mail) and the e-mail sender.

#include "app/printing/ListenDaten.h"
#include "app/printing/TextSchluessel.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TAdresse;
class TDataPipeline;
class TFormular;
class TPipelineMgr;
class TfmKompaktFilterDetail;

namespace ListenDruck {

// The best form of the list for the language and code (0: any code); none when none fits. The
// caller owns the result.
std::unique_ptr<TFormular> SucheFormular(int16_t listenId, int32_t spracheId, int32_t code);
inline std::unique_ptr<TFormular> SucheFormularFuerListe(int16_t listenId, int32_t spracheId)
{
    return SucheFormular(listenId, spracheId, 0);
}

// Runs the signing program with the PDF (no shell, at most five seconds); true when the signed
// file took the PDF's place. A failure leaves the unsigned PDF and a reason, and the output
// counts as failed.
bool SignierePDF(const QString& programm, const QString& pdf, QString& fehler);

// The PDF password a job asks for: none, the client's or the recipient's; empty for none.
QString PDFPasswort(TDruckInfo& di);

// Sends a mail: over SMTP with the client's server when the job says so, else through the
// desktop's mail program. Addresses are separated by semicolons. Raises EValidationViolation
// with the reason when sending fails.
bool SendeEMail(const QString& adressen, const QString& betreff, const QString& text, const QStringList& dateien,
                const QStringList& namen, TDruckInfo& di, bool plain, bool dialog);

// The lines of a profile of the logged-in user (kind and name); empty when there is none. Storing
// replaces the whole text.
QStringList LadeProfilzeilen(int kind, const QString& name);
void SpeichereProfilzeilen(int kind, const QString& name, const QStringList& zeilen);
// Whether the logged-in user has that profile; reading one that is missing creates it.
bool ProfilVorhanden(int kind, const QString& name);
// The same for the given user; user 0 is the profile of every user of the client.
QStringList LadeProfilzeilen(int kind, const QString& name, int benutzer);
void SpeichereProfilzeilen(int kind, const QString& name, const QStringList& zeilen, int benutzer);

// The logged-in user's values of a form's report parameters: lines of name, tab and value in the
// user's profile of kind 101 under the form's id. An id below 0 has none.
QStringList LadeParameterwerte(int32_t formId);
void SpeichereParameterwerte(int32_t formId, const QStringList& namen, const QStringList& werte);
// The stored values of the manager's parameters (by name) replace the values of the form.
void UebernimmParameterwerte(TPipelineMgr& mgr, int32_t formId);

// Whether a pipeline delivers one root record (a letter, a voucher) rather than a list.
bool IstEinzelsatzPipeline(const TDataPipeline& p);

// The users' filters of a form's pipelines (from pipeline 1), kept per form, pipeline and user:
// a user's own, the all-users one (user 0), and for standard and global forms the shared one of
// the program-global store. Loading reads the first non-empty profile into each pipeline's value
// filter (none found: the form's own filter stays); saving writes them and removes the profiles
// of pipelines the form no longer has; removing with -1 takes every user's but the all-users
// ones. Saving and removing run in one transaction each.
void LadeFilterProfile(TPipelineMgr& mgr, TFormular& form, int32_t benutzerId);
void SpeichereFilterProfile(TPipelineMgr& mgr, TFormular& form, int32_t benutzerId);
void LoescheFilterProfile(TPipelineMgr& mgr, TFormular& form, int32_t benutzerId);

// The filters of a form in the filter dialog, and its reset button: the logged-in user's
// profiles removed, the filters loaded again and shown anew.
class TResetFilterClosure {
public:
    TResetFilterClosure(TPipelineMgr& mgr, TfmKompaktFilterDetail& dlg, int32_t benutzerId, TFormular* form);
    // Adds the filter of every list pipeline that has one (or all of them when the manager asks
    // for the dialog); sortierung stays true only while the main pipeline alone is offered.
    // True when no filter was added.
    bool RefreshFilterDlg(bool& sortierung);
    void ClearFilterEvent();

private:
    TPipelineMgr& fMgr;
    TfmKompaktFilterDetail& fDlg;
    int32_t fBenutzerId;
    TFormular* fForm;
};

// The three filter texts of the run (names, explanations, values) that forms print from pipeline
// 0, made from the value filters of the pipelines.
void FuelleFiltertexte(TPipelineMgr& mgr);

// The record of an id read afresh (also a deleted one); none for 0 or one that is gone.
template <class R>
std::unique_ptr<R> SatzZuID(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyID(id);
    r->GetPB()->Get(5);
    if (r->GetPB()->status() != 0)
        return nullptr;
    return r;
}

} // namespace ListenDruck
