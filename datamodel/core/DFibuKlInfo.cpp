/*
 * Keeps the context of the logged-in user: the current client, the program user and the matching
 * system user, held together in the global FibuInfo. A log-in by name checks the password, then
 * passes through SSBenutzer to SPBenutzer, which logs off the previous user, checks the rights and
 * counts the new log-in. The sign of the activity counter marks a user as logged in, and its
 * amount counts the log-ins. Creating the context also hooks into the insertion of system users,
 * so that each gets a program user. Services and hooks are optional and are tested before use.
 */
#include "datamodel/core/DFibuKlInfo.h"

#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>

#include <cstdlib>
#include <limits>

// Owned through CreateFibuInfo and FreeFibuInfo; null before the first and after the second.
DFibuKl::TFibuInfo* FibuInfo = nullptr;

// The client database's dictionary global (its layout unit is large; only the global is needed).
extern TDictionary* dbMandant;

namespace DFibuKl {

namespace {

// Borrowed like the security filter: nothing here deletes it, and with null the log-in works
// without the activity service.
IFibuInfoTaetigkeit* DFibuKlInfoTaetigkeit = nullptr;

bool DFibuKlInfoMandantOffen()
{
    const TFibuInfoHooks& h = FibuInfoHooks();
    // An installed hook has the last word; only without one does the client database's dictionary
    // decide.
    return h.MandantOffen ? h.MandantOffen() : dbMandant != nullptr;
}

void DFibuKlInfoProfilBenutzer(int32_t id, bool administrator)
{
    if (FibuInfoHooks().ProfilBenutzer)
        FibuInfoHooks().ProfilBenutzer(id, administrator);
}

// Runs work inside one transaction of the record layer, aborting it on any failure.
template <class Work>
void DFibuKlInfoInTransaction(Work work)
{
    BeginTransaction();
    try {
        work();
        // The commit stands inside the try block, so a failure while committing is aborted like a
        // failure in the work itself.
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// The key of this run under which client passwords are hashed: nothing of it leaves the process.
const QByteArray& DFibuKlInfoRunKey()
{
    // Filled once, at the first use, and then unchanged until the process ends, so hashes can be
    // compared within one run but not across runs.
    static const QByteArray key = [] {
        QByteArray k(32, Qt::Uninitialized);
        for (int i = 0; i < k.size(); i += 4) {
            // Each random number yields four key bytes, lowest first: 0x11223344 would give 44,
            // 33, 22, 11. Eight rounds fill the 32 bytes.
            const quint32 r = QRandomGenerator::system()->generate();
            for (int j = 0; j < 4; ++j)
                k[i + j] = char((r >> (8 * j)) & 0xff);
        }
        return k;
    }();
    return key;
}

} // namespace

void SetBenutzerTaetigkeit(IFibuInfoTaetigkeit* service) { DFibuKlInfoTaetigkeit = service; }
IFibuInfoTaetigkeit* BenutzerTaetigkeit() { return DFibuKlInfoTaetigkeit; }

TFibuInfoHooks& FibuInfoHooks()
{
    static TFibuInfoHooks hooks;
    return hooks;
}

// ---------------------------------------------------------------- TMandantLoginKey

TMandantLoginKey::TMandantLoginKey(const QString& anmeldename, int32_t mandantCode, const QString& mandantPasswort)
    : fEmpty(false)
    , fAnmeldename(anmeldename)
    , fMandantCode(mandantCode)
    // The password is compared without case, as the dialog accepts it.
    , fPasswortHash(QMessageAuthenticationCode::hash(mandantPasswort.toUpper().toUtf8(), DFibuKlInfoRunKey(),
                                                     QCryptographicHash::Sha256))
{
}

bool TMandantLoginKey::operator==(const TMandantLoginKey& other) const
{
    // An empty key equals only another empty key; the fields are not looked at when either side is
    // empty.
    if (fEmpty || other.fEmpty)
        return fEmpty == other.fEmpty;
    return fAnmeldename == other.fAnmeldename && fMandantCode == other.fMandantCode
        && fPasswortHash == other.fPasswortHash;
}

// Ignores case, in line with TMandantLoginKey, which hashes the upper-case form.
bool MandantPasswortPasst(const QString& entry, const QString& stored)
{
    return entry.compare(stored, Qt::CaseInsensitive) == 0;
}

void MandantPasswortSchritt(TMandantLoginKey& last, const QString& anmeldename, int32_t mandantCode,
                            const QString& mandantPasswort, bool administrator, bool noErrMsg,
                            const std::function<bool(const QString& mandantPasswort)>& ask)
{
    TMandantLoginKey key(anmeldename, mandantCode, mandantPasswort);
    // The question is put only for a key that differs from the last one, so repeating the same
    // user, client and password does not ask again. A missing ask function counts as a refusal.
    if (!noErrMsg && key != last && !administrator && !mandantPasswort.isEmpty()
        && !(ask && ask(mandantPasswort)))
        throw Exception(QStringLiteral("Mandantenpasswort falsch!"));
    // A refusal throws before this point, so last keeps its old key and the next attempt asks
    // again.
    last = std::move(key);
}

// ---------------------------------------------------------------- TPBenutzer log-in

void TPBenutzer::Anmelden(bool MitAktivzaehler)
{
    DFibuKlInfoInTransaction([&] {
        // Reads the row again inside the transaction, so the count is based on the stored value
        // and not on an older copy in this record.
        SetKeySBenutzerID(fSBenutzer_ID);
        GetPB()->Get(5);
        if (MitAktivzaehler) {
            // Raises the amount and makes it negative: 3 becomes -4, and a -4 left standing
            // becomes -5. The 64-bit step is needed because the amount of the smallest 32-bit
            // number does not fit in 32 bits. At the largest amount the count starts over at -1.
            const int64_t count = std::llabs(int64_t(fAktivzaehler));
            fAktivzaehler = count >= std::numeric_limits<int32_t>::max() ? -1 : -int32_t(count + 1);
            SZeitpunkt(TDateTime(NullDateTime));
            GetPB()->Update();
        }
    });
    // Null if the system user does not exist; the profile is then told that the user is no
    // administrator.
    DSystemBase::TBaseSBenutzer* s = LSBenutzer();
    DFibuKlInfoProfilBenutzer(fSBenutzer_ID, s && s->fAdministrator);
    // The service hears of the log-in only after the counter has been committed, so a failed
    // transaction is not reported.
    if (IFibuInfoTaetigkeit* service = BenutzerTaetigkeit()) {
        service->BenutzerAnmelden(true);
        if (DFibuKlInfoMandantOffen())
            service->BenutzerAnmelden(false);
    }
    // Remembered for Abmelden, which must take back only a mark that was set here.
    FMitAktivzaehlerAbmelden = MitAktivzaehler;
}

void TPBenutzer::Abmelden()
{
    if (IFibuInfoTaetigkeit* service = BenutzerTaetigkeit()) {
        service->BenutzerAbmelden(true);
        if (DFibuKlInfoMandantOffen())
            service->BenutzerAbmelden(false);
    }
    if (FMitAktivzaehlerAbmelden) {
        // Saved before the row is read again, because Get overwrites the field with the stored
        // value.
        const int32_t noted = fAktivzaehler;
        DFibuKlInfoInTransaction([&] {
            SetKeySBenutzerID(fSBenutzer_ID);
            GetPB()->Get(5);
            // Another value: a later log-in of the same user took over and keeps its mark.
            if (fAktivzaehler == noted) {
                // Only the sign is removed: -4 becomes 4, so the count survives and the next
                // log-in makes it -5.
                fAktivzaehler = int32_t(std::llabs(int64_t(noted)));
                GetPB()->Update();
            }
        });
    }
    // Reset so that a second call does not touch the counter again.
    FMitAktivzaehlerAbmelden = false;
    DFibuKlInfoProfilBenutzer(0, false);
}

// ---------------------------------------------------------------- TFibuInfo

TFibuInfo::TFibuInfo(const QString& fibuFolder)
{
    // The base folder is the parent of the given one: /data/app/fibu/ is cleaned to /data/app/fibu
    // and leads to /data/app/. Cleaning also resolves dots in the path before the step up.
    QDir dir(QDir::cleanPath(QDir(fibuFolder).absolutePath()));
    dir.cdUp();
    fBasisordner = dir.absolutePath();
    // A root folder already ends in a slash and must not get a second one.
    if (!fBasisordner.endsWith(u'/'))
        fBasisordner += u'/';
    // The hook is static and captures this object, so only one TFibuInfo can be served at a time,
    // and the hook must be cleared before the object goes.
    TSBenutzer::OnAfterInsert = [this](TSBenutzer* sender, int16_t status) { BenutzerInsertCascade(sender, status); };
    try {
        NeuLaden();
    } catch (...) {
        // The object is not made: the hook must not outlive it.
        TSBenutzer::OnAfterInsert = {};
        throw;
    }
}

TFibuInfo::~TFibuInfo()
{
    try {
        // ID 0 stands for the system user or an empty context, neither of which was counted, so
        // there is nothing to log off.
        if (fPBenutzer && fPBenutzer->fSBenutzer_ID != 0)
            fPBenutzer->Abmelden();
    } catch (...) {
        // The database is going away: a counter left negative is seen at the next log-in.
    }
    TSBenutzer::OnAfterInsert = {};
    CleanUp();
}

void TFibuInfo::CleanUp()
{
    fMandant.reset();
    fPBenutzer.reset();
    fSBenutzer.reset();
}

void TFibuInfo::InitSys()
{
    // Replaces the user records without logging anyone off; as with InitEmpty, a caller with a
    // counted user must call Abmelden first.
    fPBenutzer = std::make_unique<TPBenutzer>();
    fPBenutzer->Init();
    fSBenutzer = TSBenutzer::CreateSys();
}

void TFibuInfo::InitEmpty()
{
    fPBenutzer = std::make_unique<TPBenutzer>();
    fPBenutzer->Init();
    fSBenutzer = std::make_unique<TSBenutzer>();
    fSBenutzer->Init();
}

void TFibuInfo::NeuLaden()
{
    if (DSystemBase::dbSystem) {
        DFibuKlInfoInTransaction([] {
            TSBenutzer s;
            TMkPB* pb = s.GetPB();
            pb->SetStatusFilter({9});
            // Goes from the last system user backwards and creates missing program users. If users
            // 1 to 7 exist and program users only up to 5, it inserts 7 and 6, meets the duplicate
            // at 5 and stops. A gap further down is not filled. Each insert also runs
            // TPBenutzer::AfterInsert with its rights rows.
            for (pb->Last(); pb->status() == 0; pb->Prev()) {
                TPBenutzer p;
                p.Init();
                p.fSBenutzer_ID = s.fID;
                p.InitDruckerSchaechte();
                p.GetPB()->SetStatusFilter({5});
                p.GetPB()->Insert();
                // The newest users come first: the first one that has a program user ends it.
                if (p.GetPB()->status() == 5)
                    break;
            }
        });
    }
    if (fMandant) {
        fMandant->SetKeyCode(fMandant->fCode);
        fMandant->GetPB()->Get(5);
        fMandant->CleanUp();
    }
    // True on the first call, made by the constructor, so a new context starts with the system
    // user.
    if (!fPBenutzer) {
        InitSys();
        return;
    }
    // With ID 0 there is no stored row to read again.
    if (fPBenutzer->fSBenutzer_ID > 0) {
        fPBenutzer->SetKeySBenutzerID(fPBenutzer->fSBenutzer_ID);
        fPBenutzer->GetPB()->Get(5);
        fPBenutzer->CleanUp();
        fSBenutzer->SetKeyID(fSBenutzer->fID);
        fSBenutzer->GetPB()->Get(5);
        fSBenutzer->CleanUp();
    }
}

// Takes the contents over by Assign and does not keep the pointer. Rights are not checked here but
// in SPBenutzer, against the client set at that moment.
void TFibuInfo::SMandant(TMandant* value)
{
    if (!value) {
        fMandant.reset();
        return;
    }
    if (!fMandant)
        fMandant = std::make_unique<TMandant>();
    fMandant->Assign(value);
}

void TFibuInfo::SSBenutzer(TSBenutzer* value)
{
    if (!value) {
        SPBenutzer(nullptr);
        return;
    }
    // Set first, so that SPBenutzer finds the matching system user in place and need not read it
    // again.
    fSBenutzer->Assign(value);
    TPBenutzer p;
    p.Init();
    if (value->fID != 0) {
        p.SetKeySBenutzerID(value->fID);
        p.GetPB()->Get(5);
    }
    SPBenutzer(&p);
}

void TFibuInfo::CopySystemUserToSystemInfo()
{
    if (systemInfo)
        systemInfo->SBenutzer(fSBenutzer.get());
}

void TFibuInfo::CheckRights()
{
    // The test for interactive log-in applies to administrators too; only fImmerAnmelden lifts it.
    // The administrator exemption below concerns the client alone.
    if (!fImmerAnmelden && !fSBenutzer->fInteraktiv_Anmelden)
        throw ERightViolation(QStringLiteral("Benutzer '%1' ist nicht zur interaktiven Anmeldung berechtigt!")
                                  .arg(fSBenutzer->TBaseSBenutzer::LAnmeldename()));
    if (!fMandant || fSBenutzer->fAdministrator)
        return;
    Assert(fMandant->fCode != 0);
    TMandantenrecht r;
    r.SetKeySBenutzerIDMandantCode(fSBenutzer->fID, fMandant->fCode);
    r.GetPB()->SetStatusFilter({4});
    r.GetPB()->Get(5);
    // No right row: nothing restricts the user on this client.
    if (r.GetPB()->status() == 0 && !r.fBerechtigt)
        throw ERightViolation(QStringLiteral("Benutzer '%1' ist nicht berechtigt auf Mandant '%2 %3' zuzugreifen!")
                                  .arg(fSBenutzer->TBaseSBenutzer::LAnmeldename())
                                  .arg(fMandant->fCode)
                                  .arg(fMandant->LMatchcode()));
}

void TFibuInfo::CountLogIn()
{
    IFibuInfoTaetigkeit* service = BenutzerTaetigkeit();
    // Spans both the test for an active user and the counting, so every way out has to release it
    // again, including the exception path.
    if (service)
        service->SetCritical(true);
    try {
        // A negative counter alone proves little, since a session that ended without logging off
        // leaves it behind. The question comes only when the service confirms that the user is
        // active.
        if (!fImmerAnmelden && fPBenutzer->fAktivzaehler < 0 && fSBenutzer->fInteraktiv_Anmelden && service
            && service->BenutzerAngemeldet(true, true, *fPBenutzer)) {
            const QString text = QStringLiteral("Benutzer '%1' ist bereits aktiv!\r\nTrotzdem anmelden?")
                                     .arg(fSBenutzer->TBaseSBenutzer::LAnmeldename());
            const TFibuInfoHooks& h = FibuInfoHooks();
            // Without a user interface or a confirmation hook the answer is no, and the log-in is
            // broken off.
            const bool yes = !FnoGUISBenutzer && h.Bestaetigen && h.Bestaetigen(text);
            if (!yes) {
                fPBenutzer->ReInit();
                AbortWithTransaction(QStringLiteral("TFibuInfo.SPBenutzer"));
            }
        }
        // With fImmerAnmelden set, the user is logged in without touching the activity counter.
        fPBenutzer->Anmelden(!fImmerAnmelden);
    } catch (...) {
        if (service)
            service->SetCritical(false);
        throw;
    }
    if (service)
        service->SetCritical(false);
}

void TFibuInfo::SPBenutzer(TPBenutzer* value)
{
    fSystemAngemeldet = false;
    if (!value) {
        if (fPBenutzer && fPBenutzer->fSBenutzer_ID != 0)
            fPBenutzer->Abmelden();
        InitEmpty();
        CopySystemUserToSystemInfo();
        return;
    }
    // The same user with the same counter is the log-in already held; it is neither logged off nor
    // counted a second time.
    const bool changed = !(value->fSBenutzer_ID == fPBenutzer->fSBenutzer_ID
                           && value->fAktivzaehler == fPBenutzer->fAktivzaehler);
    // Has to come before Assign, which overwrites the record that Abmelden needs.
    if (changed && fPBenutzer->fSBenutzer_ID != 0)
        fPBenutzer->Abmelden();
    fPBenutzer->Assign(value);
    if (fPBenutzer->fSBenutzer_ID == 0) {
        fSBenutzer = std::make_unique<TSBenutzer>();
        fSBenutzer->Init();
    } else {
        if (fSBenutzer->fID != fPBenutzer->fSBenutzer_ID) {
            fSBenutzer->SetKeyID(fPBenutzer->fSBenutzer_ID);
            fSBenutzer->GetPB()->Get(5);
        }
        // Comes before the counting, so a user who is refused is not marked as logged in.
        CheckRights();
        if (changed)
            CountLogIn();
    }
    CopySystemUserToSystemInfo();
}

bool TFibuInfo::IstFibuBenutzer()
{
    if (!fSBenutzer || fSBenutzer->fID == 0)
        return false;
    // Read again from the table, so a change made since the log-in takes effect.
    fSBenutzer->SetKeyID(fSBenutzer->fID);
    fSBenutzer->GetPB()->Get(5);
    return fSBenutzer->fFibu;
}

bool TFibuInfo::Angemeldet() const
{
    return fSystemAngemeldet || (fSBenutzer && fSBenutzer->fID != 0);
}

bool TFibuInfo::Anmelden(const QString& anmeldename, const QString& passwort)
{
    TSBenutzer s;
    s.SetKeyAnmeldename(AnsiUpperCase(anmeldename));
    s.GetPB()->SetStatusFilter({4});
    s.GetPB()->Get(5);
    if (s.GetPB()->status() == 0) {
        // A known name with a wrong password or a deleted user ends here; the system user is tried
        // only for names not found in the table.
        if (s.fGeloescht || !s.PasswortPruefen(passwort))
            return false;
        // Missing rights or a declined second log-in leave this call as an exception, not as
        // false.
        SSBenutzer(&s);
        return true;
    }
    std::unique_ptr<TSBenutzer> sys = TSBenutzer::CreateSys();
    if (anmeldename.compare(sys->TBaseSBenutzer::LAnmeldename(), Qt::CaseInsensitive) != 0 || !sys->PasswortPruefen(passwort))
        return false;
    // The order matters: this logs off the current user and clears fSystemAngemeldet, so the
    // system user and the flag can only be set afterwards.
    SPBenutzer(nullptr);
    InitSys();
    fSystemAngemeldet = true;
    CopySystemUserToSystemInfo();
    return true;
}

void TFibuInfo::BenutzerInsertCascade(TSBenutzer* sender, int16_t status)
{
    if (status != 0)
        return;
    const int32_t id = sender->fID;
    DFibuKlInfoInTransaction([id] {
        TPBenutzer p;
        p.Init();
        p.fSBenutzer_ID = id;
        p.InitDruckerSchaechte();
        p.GetPB()->SetStatusFilter({5});
        p.GetPB()->Insert();
        // Any status but 5 means there is no older row to deal with. Otherwise a program user with
        // this ID already exists, and its old values are replaced with those of a new one.
        if (p.GetPB()->status() != 5)
            return;
        p.SetKeySBenutzerID(id);
        p.GetPB()->Get(5);
        p.ReInit();
        p.InitDruckerSchaechte();
        // ReInit clears the ID as well, so it is set again before the update.
        p.fSBenutzer_ID = id;
        p.GetPB()->Update();
    });
}

void CreateFibuInfo(const QString& fibuFolder)
{
    // The old context must go first: its destructor clears the static insert hook and would
    // otherwise remove the one just set by the new object.
    FreeFibuInfo();
    FibuInfo = new TFibuInfo(fibuFolder);
}

void FreeFibuInfo()
{
    // FibuInfo still points to the object while its destructor logs the user off, and becomes null
    // only afterwards. Deleting null does nothing, so repeated calls are allowed.
    delete FibuInfo;
    FibuInfo = nullptr;
}

} // namespace DFibuKl
