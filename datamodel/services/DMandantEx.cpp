/*
 * Keeps per-user settings of the open client and the background picture of the user's windows. The
 * settings row is found by a generated key text made of user id and kind, so the setters rewrite
 * the key whenever either changes. The mail option lives outside that row, in the platform's
 * settings store, and is read and written there directly. The two shared objects are owned by
 * global pointers; their create functions free the previous object first, and the free functions
 * set the pointers back to null.
 */
#include "datamodel/services/DMandantEx.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QK_DEFINE_CLASS(TMandantBenutzerEinstRec, "DMandantEx")
QK_DEFINE_CLASS(TMandantBenutzerEinstOutlook, "DMandantEx")

int rMandantBenutzerEinstRecBenutzer = -1;
TMandantBenutzerEinstOutlook* mandantBenutzerEinstOutlook = nullptr;
TMandantFarben* mandantFarben = nullptr;

namespace {

constexpr int16_t DMandantExKeyNotFound = 4;

} // namespace

// ---------------------------------------------------------------- TMandantBenutzerEinstRec

QString TMandantBenutzerEinstRec::GenKeyFuer(int32_t benutzerID, uint8_t art)
{
    // User 12 with kind 0 gives "Benutzereinstellungen120"; the kind is widened to an integer and
    // appears as a digit, not as a character.
    return GenKeyBasis() + QString::number(benutzerID) + QString::number(art);
}

void TMandantBenutzerEinstRec::Init()
{
    // The kind of setting comes from the virtual getter, so a subclass that overrides it is
    // initialised with its own value.
    inherited::Init();
    fEinstellung = GetEinstellung();
}

void TMandantBenutzerEinstRec::SetupRelations()
{
    inherited::SetupRelations();
    rMandantBenutzerEinstRecBenutzer = AddRelation();
}

TSBenutzer* TMandantBenutzerEinstRec::LBenutzer()
{
    const int32_t id = LSBenutzerID();
    if (id == 0)
        return nullptr;
    FixupRelations();
    auto* u = static_cast<TSBenutzer*>(GetRelation(TSBenutzer::StaticClass(), rMandantBenutzerEinstRecBenutzer));
    u->SetKeyID(id);
    // Key-not-found is put in the status filter so that a missing user reaches the status check
    // below and is answered with null.
    u->GetPB()->InclStatusFilter({DMandantExKeyNotFound});
    u->GetPB()->Get(5);
    return u->GetPB()->status() == 0 ? u : nullptr;
}

void TMandantBenutzerEinstRec::SBenutzer(TSBenutzer* user)
{
    // Position 0 holds the user id and position 4 the kind. The key built here still uses the kind
    // already stored; SArt brings it up to date when the kind changes.
    SGenInt(0, user ? int32_t(user->fID) : 0);
    // The base text of the class, not a subclass's complete key.
    SGenKey(user ? GenKeyFuer(user->fID, LArt()) : GenKeyBasis());
}

void TMandantBenutzerEinstRec::SArt(uint8_t art)
{
    SGenShortint(4, int8_t(art));
    // The kind is part of the key text, so the key follows it. Without a user the row keeps its
    // present key.
    if (LSBenutzerID() > 0)
        SGenKey(GenKeyFuer(LSBenutzerID(), art));
}

void TMandantBenutzerEinstRec::SetKeyBenutzerArt(TSBenutzer* user, uint8_t art)
{
    GetPB();
    fEinstellung = GetEinstellung();
    if (user) {
        // The user goes first: SArt builds the key from the stored user id.
        SBenutzer(user);
        SArt(art);
    }
    qklayout::SelectKey(this, 0);
}

void TMandantBenutzerEinstRec::MakeKeyBenutzerArt(int8_t& KeyNo, TKeyBuffer& Key, uint8_t art, TSBenutzer* user)
{
    MakeKeyEinstellungGenKey(KeyNo, Key, seVOZIDivEinst, user ? GenKeyFuer(user->fID, art) : GenKeyBasis());
}

bool TMandantBenutzerEinstRec::LMailMitOutlookVersenden()
{
    TSettingsStore store(TRegRoot::CurrentUser);
    if (!store.CreateKey(MailSchluessel()))
        return false;
    TRegValue v;
    // A first read without a stored value decides the default by the Outlook check and stores it,
    // so later changes of the default mail client no longer alter the answer. A missing hook
    // counts as no.
    if (!store.ReadValue(MailSchluessel(), MailWertname(), v)) {
        v.kind = TRegDataKind::Integer;
        v.integer = OutlookIstStandardMailclient && OutlookIstStandardMailclient() ? 1 : 0;
        if (!store.WriteValue(MailSchluessel(), MailWertname(), v))
            return false;
    }
    return v.kind == TRegDataKind::Integer && v.integer != 0;
}

void TMandantBenutzerEinstRec::SMailMitOutlookVersenden(bool value)
{
    TSettingsStore store(TRegRoot::CurrentUser);
    if (!store.CreateKey(MailSchluessel()))
        return;
    TRegValue v;
    v.kind = TRegDataKind::Integer;
    v.integer = value ? 1 : 0;
    store.WriteValue(MailSchluessel(), MailWertname(), v);
}

// ---------------------------------------------------------------- TMandantBenutzerEinstOutlook

QString TMandantBenutzerEinstOutlook::GetGenKey() const
{
    TSBenutzer* u = systemInfo ? systemInfo->Benutzer() : nullptr;
    return u ? GenKeyFuer(u->fID, beaOutlook) : GenKeyBasis();
}

void TMandantBenutzerEinstOutlook::Init()
{
    inherited::Init();
    if (TSBenutzer* u = systemInfo ? systemInfo->Benutzer() : nullptr) {
        SBenutzer(u);
        SArt(beaOutlook);
    }
}

void TMandantBenutzerEinstOutlook::InitEinst(TMandantBenutzerEinstRec* other)
{
    SMailMitOutlookVersenden(other->LMailMitOutlookVersenden());
}

void TMandantBenutzerEinstOutlook::NeuLaden()
{
    auto view = TMandanteinstellungen::CreateAndInit<TMandantBenutzerEinstOutlook>();
    InitEinst(view.get());
}

TMandantBenutzerEinstOutlook* CreateMandantBenutzerEinstOutlook()
{
    // The old object goes first; should building the new one throw, the global pointer stays null.
    FreeMandantBenutzerEinstOutlook();
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantBenutzerEinstOutlook>();
    mandantBenutzerEinstOutlook = einst.release();
    return mandantBenutzerEinstOutlook;
}

void FreeMandantBenutzerEinstOutlook()
{
    delete mandantBenutzerEinstOutlook;
    mandantBenutzerEinstOutlook = nullptr;
}

// ---------------------------------------------------------------- TMandantFarben

void TMandantFarben::refresh()
{
    // Without a hook or without user information the present picture and path stay.
    const std::optional<THintergrund> h = BenutzerNeuLaden ? BenutzerNeuLaden() : std::nullopt;
    if (!h)
        return;
    // Relative paths start at the program's base folder, absolute ones stay. Cleaning makes
    // "bilder/../a.png" and "a.png" equal in the comparison below.
    const QString pfad = h->HintergrundBildPfad.isEmpty()
                             ? QString()
                             : QDir::cleanPath(QDir(ProgBasisOrdnerINST).absoluteFilePath(h->HintergrundBildPfad));
    if (!h->HintergrundBildAktiv || pfad == FPfad)
        return;
    // The path is noted before loading, so a file that fails is not tried again until the path
    // changes. An empty path ends with an empty picture.
    FPfad = pfad;
    // A file that is no picture leaves no picture.
    if (!QFileInfo(pfad).isFile() || !FBild.load(pfad))
        FBild = QImage();
}

TMandantFarben* CreateMandantFarben()
{
    FreeMandantFarben();
    mandantFarben = new TMandantFarben();
    return mandantFarben;
}

void FreeMandantFarben()
{
    delete mandantFarben;
    mandantFarben = nullptr;
}
