#include "datamodel/core/DSystemKl.h"

#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DGeheimnis.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/SettingsStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>

#include <cstring>

#include <openssl/evp.h>

QK_DEFINE_CLASS(TSBenutzer, "DSystemKl")

TSystemInfo* systemInfo = nullptr;
QString EigenverwaltungActiv;

namespace {

// The stored hash: a mark no typed password holds, the 16-byte salt and the whole
// PBKDF2-HMAC-SHA256 digest, base64 without padding: 1 + 22 + 43 characters.
constexpr QChar DSystemKlHashMark = QChar(0x02);
constexpr int DSystemKlSaltBytes = 16;
constexpr int DSystemKlSaltChars = 22;
constexpr int DSystemKlDigestBytes = 32;
constexpr int DSystemKlDigestChars = 43;
constexpr int DSystemKlIterations = 250000;
// The form of earlier builds, still read: 3 salt bytes and 7 digest bytes in the 15 characters the
// field had, 10,000 rounds. It is rewritten in the current form at the next successful log-in.
constexpr QChar DSystemKlAltMark = QChar(0x01);
constexpr int DSystemKlAltSaltChars = 4;
constexpr int DSystemKlAltDigestBytes = 7;
constexpr int DSystemKlAltIterations = 10000;
constexpr auto DSystemKlBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The digest costs about 50 ms on purpose: guessing takes its time. It is worked out once per
// try, when a log-in is confirmed.
QByteArray DSystemKlPbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int bytes)
{
    QByteArray t(bytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(t.size()),
                          reinterpret_cast<unsigned char*>(t.data()))
        != 1)
        throw Exception(QStringLiteral("Das Passwort kann nicht geprüft werden."));
    return t;
}

// Compares without an early exit, so that the time taken tells nothing about the stored value.
bool DSystemKlSameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
        diff |= unsigned(uint8_t(x[i]) ^ uint8_t(y[i]));
    return diff == 0;
}

QString DSystemKlHiddenText(const QString& text, int32_t id)
{
    return text.left(1) + QStringLiteral("***_") + QString::number(id);
}

} // namespace

// ---------------------------------------------------------------- TSBenutzer

std::unique_ptr<TSBenutzer> TSBenutzer::CreateSys()
{
    std::unique_ptr<TSBenutzer> u(static_cast<TSBenutzer*>(StaticClass()->Create()));
    u->InitSys();
    return u;
}

QString TSBenutzer::SystemPasswortSettingsPath() { return QStringLiteral("Software\\Veltara\\Fibu\\System"); }

void TSBenutzer::InitSys()
{
    ReInit();
    fID = 0;
    TBaseSBenutzer::SAnmeldename(QStringLiteral("SYSTEM"));
    TBaseSBenutzer::SName(QString());
    // The installation keeps the hash of the built-in user's password in its settings; without
    // that setting no password opens the built-in user.
    TRegValue v;
    QString hash;
    if (TSettingsStore(TRegRoot::LocalMachine).ReadValue(SystemPasswortSettingsPath(), SystemPasswortSettingsName(), v)
        && v.kind == TRegDataKind::String)
        hash = v.text;
    SPasswort(hash);
    fAdministrator = true;
}

void TSBenutzer::ReInit()
{
    TBaseSBenutzer::ReInit();
    SDrucker(QStringLiteral("Windows Standarddrucker"));
}

bool TSBenutzer::Gesperrt() const
{
    return SBenutzerGesperrt ? SBenutzerGesperrt(*this) : DBSecurityFilter::SBenutzerGesperrt(this);
}

QString TSBenutzer::LAnmeldename() const
{
    const QString text = TBaseSBenutzer::LAnmeldename();
    return Gesperrt() ? DSystemKlHiddenText(text, fID) : text;
}

QString TSBenutzer::LName() const
{
    const QString text = TBaseSBenutzer::LName();
    return Gesperrt() ? DSystemKlHiddenText(text, fID) : text;
}

namespace {
// The encrypted form in the 50 bytes of a credential field: a mark byte, nonce, tag and the
// cipher text of the password padded with zero bytes, so that its length does not show either.
constexpr char DSystemKlGeheimMarke = '\x01';
constexpr int DSystemKlGeheimKopf = 1 + DGeheimnis::NonceLaenge + DGeheimnis::TagLaenge;
constexpr int DSystemKlGeheimFeld = DSystemKlGeheimKopf + TSBenutzer::WorkflowPasswortLaenge;
static_assert(DSystemKlGeheimFeld == sizeof(DSystemBase::TBaseSBenutzer::fWorkflow_Password));
static_assert(DSystemKlGeheimFeld == sizeof(DSystemBase::TBaseSBenutzer::fInformation_4));

// One stored credential of the user record: its field, the name bound into the cipher text and
// the caption of its messages.
struct TBenutzerGeheimnis {
    QByteArray aad;
    QString was;
    QString name;
};
const TBenutzerGeheimnis DSystemKlWorkflow {QByteArrayLiteral("SBenutzer:Workflow_Password"),
                                            QStringLiteral("Das Workflow-Passwort"), QStringLiteral("Workflow-Passwort")};
const TBenutzerGeheimnis DSystemKlTicket {QByteArrayLiteral("SBenutzer:Information_4"),
                                          QStringLiteral("Das OTRS-Passwort"), QStringLiteral("OTRS-Passwort")};

bool geheimVerschluesselt(const char* feld) { return feld[0] == DSystemKlGeheimMarke; }

// The clear text of an encrypted field (geheimVerschluesselt).
QString geheimLesen(const char* feld, const TBenutzerGeheimnis& g)
{
    const char* p = feld + 1;
    const QByteArray nonce(p, DGeheimnis::NonceLaenge);
    const QByteArray tag(p + DGeheimnis::NonceLaenge, DGeheimnis::TagLaenge);
    const QByteArray geheim(feld + DSystemKlGeheimKopf, TSBenutzer::WorkflowPasswortLaenge);
    QByteArray klar = DGeheimnis::Entschluesseln(nonce, geheim, tag, g.aad, g.was);
    const qsizetype ende = klar.indexOf('\0');
    if (ende >= 0)
        klar.truncate(ende);
    return AnsiToStr(klar);
}

// Encrypts a non-empty value into the field; false leaves an empty value to the caller.
bool geheimSchreiben(char* feld, const QString& value, const TBenutzerGeheimnis& g)
{
    const QByteArray klar = StrToAnsi(value.trimmed());
    if (klar.isEmpty())
        return false;
    if (klar.size() > TSBenutzer::WorkflowPasswortLaenge)
        throw EValidationViolation(QStringLiteral("Das %1 darf höchstens %2 Zeichen lang sein.")
                                       .arg(g.name)
                                       .arg(TSBenutzer::WorkflowPasswortLaenge));
    QByteArray nonce, geheim, tag;
    DGeheimnis::Verschluesseln(klar + QByteArray(TSBenutzer::WorkflowPasswortLaenge - klar.size(), '\0'), g.aad, nonce,
                               geheim, tag);
    feld[0] = DSystemKlGeheimMarke;
    std::memcpy(feld + 1, nonce.constData(), DGeheimnis::NonceLaenge);
    std::memcpy(feld + 1 + DGeheimnis::NonceLaenge, tag.constData(), DGeheimnis::TagLaenge);
    std::memcpy(feld + DSystemKlGeheimKopf, geheim.constData(), TSBenutzer::WorkflowPasswortLaenge);
    return true;
}

// A value still in clear text (older rows, writers of the bare layout) is encrypted; one too
// long for the encrypted form stays until it is given again.
template <class Setzen>
void geheimNachholen(const char* feld, const QString& klar, Setzen setzen)
{
    if (!geheimVerschluesselt(feld) && !klar.trimmed().isEmpty()
        && StrToAnsi(klar.trimmed()).size() <= TSBenutzer::WorkflowPasswortLaenge)
        setzen(klar);
}
} // namespace

QString TSBenutzer::LWorkflow_Password() const
{
    return geheimVerschluesselt(fWorkflow_Password) ? geheimLesen(fWorkflow_Password, DSystemKlWorkflow)
                                                    : TBaseSBenutzer::LWorkflow_Password();
}

void TSBenutzer::SWorkflow_Password(const QString& value)
{
    if (!geheimSchreiben(fWorkflow_Password, value, DSystemKlWorkflow))
        TBaseSBenutzer::SWorkflow_Password(QString());
}

bool TSBenutzer::TicketPasswortImFeld() { return !EigenverwaltungActiv.isEmpty(); }

QString TSBenutzer::LTicket_Passwort() const
{
    return geheimVerschluesselt(fInformation_4) ? geheimLesen(fInformation_4, DSystemKlTicket)
                                                : TBaseSBenutzer::LInformation_4();
}

void TSBenutzer::STicket_Passwort(const QString& value)
{
    if (!geheimSchreiben(fInformation_4, value, DSystemKlTicket))
        TBaseSBenutzer::SInformation_4(QString());
}

void TSBenutzer::SAnmeldename(const QString& value)
{
    if (fOvrBenutzersperre || !Gesperrt())
        TBaseSBenutzer::SAnmeldename(value);
}

void TSBenutzer::SName(const QString& value)
{
    if (fOvrBenutzersperre || !Gesperrt())
        TBaseSBenutzer::SName(value);
}

QString TSBenutzer::IdText() { return QStringLiteral("Benutzer '%1'").arg(LAnmeldename()); }

bool TSBenutzer::IstAdmin(const TSBenutzer& user, const TSBenutzer&)
{
    return user.fAdministrator && !user.fGeloescht;
}

bool TSBenutzer::IstIAAdmin(const TSBenutzer& user, const TSBenutzer& self)
{
    return IstAdmin(user, self) && user.fInteraktiv_Anmelden;
}

bool TSBenutzer::IstAndererAdmin(const TSBenutzer& user, const TSBenutzer& self)
{
    return IstAdmin(user, self) && user.fID != self.fID;
}

bool TSBenutzer::IstAndererIAAdmin(const TSBenutzer& user, const TSBenutzer& self)
{
    return IstIAAdmin(user, self) && user.fID != self.fID;
}

int TSBenutzer::Anz_NachFilter(TPredicate predicate)
{
    std::unique_ptr<TSBenutzer> u(static_cast<TSBenutzer*>(StaticClass()->CreateWithStatusFilter({9})));
    TMkPB* pb = u->GetPB();
    int n = 0;
    for (pb->First(); pb->status() == 0; pb->Next())
        if (predicate(*u, *this))
            ++n;
    return n;
}

void TSBenutzer::RICheckRemove()
{
    // Users are marked deleted, never removed: bookings and settings keep pointing at them.
    throw ERIViolation(QStringLiteral("Benutzer können nicht gelöscht werden!"));
}

bool TSBenutzer::BeforeRemove()
{
    if (systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fID == fID)
        throw EValidationViolation(QStringLiteral("Der aktuelle Benutzer kann nicht gelöscht werden!"));
    if (IstAdmin(*this, *this) && Anz_Administratoren() <= 1)
        throw EValidationViolation(QStringLiteral("Es muß mindestens einen Administrator geben!"));
    if (IstIAAdmin(*this, *this) && Anz_IA_Administratoren() <= 1)
        throw EValidationViolation(QStringLiteral(
            "Es muss mindestens einen Administrator mit der Berechtigung zum interaktiven Anmelden geben!"));
    return TBaseSBenutzer::BeforeRemove();
}

bool TSBenutzer::BeforeUpdate()
{
    // A user marked deleted counts as no administrator: marking the last one deleted would leave
    // the installation without one.
    if (!IstAdmin(*this, *this) && Anz_Andere_Admin() == 0)
        throw EValidationViolation(QStringLiteral("Es muß mindestens einen Administrator geben!"));
    if (!IstIAAdmin(*this, *this) && Anz_Andere_IA_Admin() == 0)
        throw EValidationViolation(QStringLiteral(
            "Es muss mindestens einen Administrator mit der Berechtigung zum interaktiven Anmelden geben!"));
    return TBaseSBenutzer::BeforeUpdate();
}

void TSBenutzer::BeforeChange()
{
    TBaseSBenutzer::BeforeChange();
    geheimNachholen(fWorkflow_Password, TBaseSBenutzer::LWorkflow_Password(),
                    [this](const QString& klar) { SWorkflow_Password(klar); });
    if (TicketPasswortImFeld())
        geheimNachholen(fInformation_4, TBaseSBenutzer::LInformation_4(),
                        [this](const QString& klar) { STicket_Passwort(klar); });
    const QString workflow = LWorkflow_User().trimmed();
    if (workflow.isEmpty())
        return;
    std::unique_ptr<TSBenutzer> u(static_cast<TSBenutzer*>(StaticClass()->CreateWithStatusFilter({9})));
    TMkPB* pb = u->GetPB();
    for (pb->First(); pb->status() == 0; pb->Next()) {
        if (u->fID != fID && u->LWorkflow_User().trimmed().compare(workflow, Qt::CaseInsensitive) == 0)
            throw EValidationViolation(QStringLiteral("Der FIBU-Benutzer ") + u->LAnmeldename()
                                       + QStringLiteral(" hat bereits den Workflow-Benutzer ") + workflow
                                       + QStringLiteral(" eingetragen."));
    }
}

void TSBenutzer::AfterInsert(int16_t status)
{
    TBaseSBenutzer::AfterInsert(status);
    if (OnAfterInsert)
        OnAfterInsert(this, status);
}

QString TSBenutzer::PasswortHash(const QString& clear, const QByteArray& salt)
{
    return DSystemKlHashMark + QString::fromLatin1(salt.toBase64(DSystemKlBase64))
        + QString::fromLatin1(DSystemKlPbkdf2(clear.toUtf8(), salt, DSystemKlIterations, DSystemKlDigestBytes).toBase64(DSystemKlBase64));
}

bool TSBenutzer::PasswortIstHash() const
{
    const QString stored = LPasswort();
    return stored.size() == 1 + DSystemKlSaltChars + DSystemKlDigestChars && stored.at(0) == DSystemKlHashMark;
}

void TSBenutzer::SetzePasswort(const QString& clear)
{
    QByteArray salt(DSystemKlSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), DSystemKlSaltBytes / 4);
    SPasswort(PasswortHash(clear, salt));
}

bool TSBenutzer::PasswortPruefen(const QString& clear)
{
    const QString stored = LPasswort();
    if (PasswortIstHash()) {
        const QByteArray salt = QByteArray::fromBase64(stored.mid(1, DSystemKlSaltChars).toLatin1(), DSystemKlBase64);
        return DSystemKlSameText(PasswortHash(clear, salt), stored);
    }
    bool passt = false;
    if (stored.size() == 1 + DSystemKlAltSaltChars + 10 && stored.at(0) == DSystemKlAltMark) {
        const QByteArray salt = QByteArray::fromBase64(stored.mid(1, DSystemKlAltSaltChars).toLatin1(), DSystemKlBase64);
        const QByteArray digest = DSystemKlPbkdf2(clear.toUtf8(), salt, DSystemKlAltIterations, DSystemKlAltDigestBytes);
        passt = DSystemKlSameText(QString::fromLatin1(digest.toBase64(DSystemKlBase64)), stored.mid(1 + DSystemKlAltSaltChars));
    } else {
        // The built-in user's password only ever comes as a hash from the settings; a user without
        // a password chooses one first and never logs in with an empty one.
        passt = fID > 0 && !stored.trimmed().isEmpty() && DSystemKlSameText(clear, stored);
    }
    if (!passt)
        return false;
    // The built-in user keeps its hash in the installation's settings, which its set-up writes.
    if (fID <= 0)
        return true;
    // A password of an older build, in clear or in the short hash: replaced by the current hash.
    BeginTransaction();
    try {
        std::unique_ptr<TSBenutzer> u(static_cast<TSBenutzer*>(StaticClass()->Create()));
        u->SetKeyID(fID);
        u->GetPB()->Get(5);
        if (u->TBaseSBenutzer::LPasswort() == stored) {
            u->SetzePasswort(clear);
            u->GetPB()->Update();
            SPasswort(u->LPasswort());
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    return true;
}

// ---------------------------------------------------------------- TSystemInfo

TSystemInfo::TSystemInfo(const QString& systemFolder)
{
    QDir dir(QDir::cleanPath(QDir(systemFolder).absolutePath()));
    dir.cdUp();
    fBasisordner = dir.absolutePath();
    if (!fBasisordner.endsWith(u'/'))
        fBasisordner += u'/';
    if (QCoreApplication::instance())
        fProgrammordner = QCoreApplication::applicationDirPath() + u'/';
    NeuLaden();
}

TSystemInfo::~TSystemInfo() { CleanUp(); }

void TSystemInfo::CleanUp() { fBenutzer.reset(); }

void TSystemInfo::NeuLaden()
{
    if (!fBenutzer) {
        fBenutzer = TSBenutzer::CreateSys();
        return;
    }
    if (fBenutzer->fID > 0) {
        fBenutzer->SetKeyID(fBenutzer->fID);
        fBenutzer->GetPB()->Get(5);
        fBenutzer->CleanUp();
    }
}

void TSystemInfo::SBenutzer(TSBenutzer* value)
{
    if (!fBenutzer)
        fBenutzer.reset(static_cast<TSBenutzer*>(TSBenutzer::StaticClass()->Create()));
    fBenutzer->Assign(value);
}

QString TSystemInfo::MandantBasisOrdner() const
{
    return FMandantBasisOrdner.isEmpty() ? fBasisordner : FMandantBasisOrdner;
}

QString TSystemInfo::Programmordner() const
{
    return fProgrammordner.isEmpty() ? fBasisordner + QStringLiteral("RADare/") : fProgrammordner;
}

void CreateSystemInfo(const QString& systemFolder)
{
    FreeSystemInfo();
    systemInfo = new TSystemInfo(systemFolder);
}

void FreeSystemInfo()
{
    delete systemInfo;
    systemInfo = nullptr;
}
