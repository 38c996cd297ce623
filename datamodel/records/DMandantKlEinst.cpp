/*
 * Reads and writes the client's settings as typed values at fixed offsets of each row's data area,
 * and manages the view objects that are open while a client is open. Typed accessors go through
 * one bounds-checked pointer helper; credentials also pass through encryption, with nonce and tag
 * kept in the same row. Related records are held only as ids in the row and looked up through
 * relation slots that SetupRelations must have assigned first. CreateMandantEinstellungen builds
 * the global views and the proxy, and FreeMandantEinstellungen tears them down. Optional hooks and
 * installation defaults supply what the row itself does not hold.
 */
#include "datamodel/records/DMandantKlEinst.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/core/DGeheimnis.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Registry.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

// These pointers own their objects. They are null while no client is open, and code such as
// SachkontoBezAenderungStempeln relies on that to recognise the state.
TMandantSkontoEinstRec* MandantSkontoEinstellung = nullptr;
TMandantDivEinstRec* MandantDivEinstellung = nullptr;
TMandantDivEinst2Rec* MandantDivEinstellung2 = nullptr;
TmandantSystemeinstellungProxy* mandantSystemeinstellung = nullptr;

// Calling an empty std::function throws, so each use below tests the hook first and falls back to
// a neutral result. New calls must keep that test.
std::function<int32_t()> MandantEinstMandantNummer;
std::function<bool()> MandantEinstInternerAdmin;
std::function<void(TMandantDivEinst2Rec&)> MandantEinstDruckvorschauLaden;
std::function<void(TMandantDivEinst2Rec&)> MandantEinstDruckvorschauSpeichern;
std::function<bool()> MandantEinstGetDontCheckupdate;
std::function<bool()> MandantEinstGetDontCheckupdateUser;

// The defaults are built on first call and handed out by reference, so values the program assigns
// are seen by every later read. Getters that fall back to them pick up a change at once; values
// copied into a row by AutoInit do not.
TMandantEinstVorgaben& MandantEinstVorgaben()
{
    static TMandantEinstVorgaben vorgaben;
    return vorgaben;
}

// ---------------------------------------------------------------- encodings

namespace DMandantKlEinstFeld {

namespace {
// Every access to the data area goes through here, so the range check covers reads and writes
// alike. For a text field n must include the length byte, as the text helpers do by passing n + 1.
const char* EinstPtr(const TMandanteinstellungen& r, int off, int n)
{
    Assert(off >= 0 && off + n <= TMandanteinstellungen::GenDataSize, QStringLiteral("DMandantKl: Einstellung außerhalb"));
    return r.fGenData + off;
}
char* EinstPtr(TMandanteinstellungen& r, int off, int n)
{
    // Casting const away is allowed because the caller handed in a non-const record. The range
    // check thus exists only once.
    return const_cast<char*>(EinstPtr(static_cast<const TMandanteinstellungen&>(r), off, n));
}
template <class T>
T EinstLies(const TMandanteinstellungen& r, int off)
{
    // The options are packed without padding, for example an int32_t at offset 2 and a double at
    // offset 19. Copying the bytes avoids a misaligned access that a pointer cast would cause.
    T v;
    std::memcpy(&v, EinstPtr(r, off, int(sizeof(T))), sizeof(T));
    return v;
}
template <class T>
void EinstSchreib(TMandanteinstellungen& r, int off, T v)
{
    std::memcpy(EinstPtr(r, off, int(sizeof(T))), &v, sizeof(T));
}
// The raw bytes of a text field: its length byte, at most n.
QByteArray EinstRohtext(const TMandanteinstellungen& r, int off, int n)
{
    const char* p = EinstPtr(r, off, n + 1);
    // The length byte is capped at the field size, so a damaged value cannot reach into the
    // neighbouring option: a length of 200 in a field of 20 characters yields 20 bytes.
    return QByteArray(p + 1, std::min<int>(uint8_t(p[0]), n));
}
void EinstSchreibRohtext(TMandanteinstellungen& r, int off, int n, const QByteArray& bytes)
{
    char* p = EinstPtr(r, off, n + 1);
    const int len = std::min<int>(int(bytes.size()), n);
    // The whole field is cleared first, so a shorter text leaves no remainder of the previous one.
    // That matters for credentials, where old clear text would otherwise stay behind the new
    // cipher text.
    std::memset(p, 0, size_t(n + 1));
    // The length has to fit one byte, which limits n to 255. The largest field in these views has
    // 100 characters.
    p[0] = char(uint8_t(len));
    std::memcpy(p + 1, bytes.constData(), size_t(len));
}
} // namespace

// Bool1 takes one byte and Bool4 four, so the kind given in the header also decides how far an
// option reaches. Switching an option from one to the other would touch the bytes of the next
// option.
bool LBool1(const TMandanteinstellungen& r, int off) { return EinstLies<uint8_t>(r, off) != 0; }
void SBool1(TMandanteinstellungen& r, int off, bool v) { EinstSchreib<uint8_t>(r, off, v ? 1 : 0); }
bool LBool4(const TMandanteinstellungen& r, int off) { return EinstLies<int32_t>(r, off) != 0; }
void SBool4(TMandanteinstellungen& r, int off, bool v) { EinstSchreib<int32_t>(r, off, v ? -1 : 0); }
int32_t LInt(const TMandanteinstellungen& r, int off) { return EinstLies<int32_t>(r, off); }
void SInt(TMandanteinstellungen& r, int off, int32_t v) { EinstSchreib(r, off, v); }
uint16_t LWord(const TMandanteinstellungen& r, int off) { return EinstLies<uint16_t>(r, off); }
void SWord(TMandanteinstellungen& r, int off, uint16_t v) { EinstSchreib(r, off, v); }
uint8_t LByte(const TMandanteinstellungen& r, int off) { return EinstLies<uint8_t>(r, off); }
void SByte(TMandanteinstellungen& r, int off, uint8_t v) { EinstSchreib(r, off, v); }
// Amounts are stored as their raw scaled integer, so a round trip through the row loses nothing to
// floating point.
Currency LCurr(const TMandanteinstellungen& r, int off) { return Currency::FromRaw(EinstLies<int64_t>(r, off)); }
void SCurr(TMandanteinstellungen& r, int off, Currency v) { EinstSchreib<int64_t>(r, off, v.Raw()); }
TDateTime LDateTime(const TMandanteinstellungen& r, int off) { return TDateTime(EinstLies<double>(r, off)); }
void SDateTime(TMandanteinstellungen& r, int off, TDateTime v) { EinstSchreib<double>(r, off, v.Value()); }
QString LText(const TMandanteinstellungen& r, int off, int n) { return AnsiToStr(EinstRohtext(r, off, n)); }
// The text is cut to n characters before conversion. With one byte per character in the stored
// encoding the result then fits the field, and EinstSchreibRohtext cuts once more by bytes.
void SText(TMandanteinstellungen& r, int off, int n, const QString& v) { EinstSchreibRohtext(r, off, n, StrToAnsi(v.left(n))); }

} // namespace DMandantKlEinstFeld

// ---------------------------------------------------------------- credentials

namespace DMandantKlEinstGeheimnis {

QString SchluesselDatei() { return DGeheimnis::SchluesselDatei(); }

// The path is held by DGeheimnis and not copied here, so a change applies to every user of that
// namespace. Credentials encrypted with the previous key can't be opened with another one.
void SetSchluesselDatei(const QString& file) { DGeheimnis::SetSchluesselDatei(file); }

} // namespace DMandantKlEinstGeheimnis

namespace DMandantKlEinstFeld {

namespace {
// The row kind and the place bind a cipher text to its option.
QByteArray EinstAad(const TMandanteinstellungen& r, int tagOff)
{
    // For row kind 9 and offset 1940 this gives "MEinst:9:1940". Encryption and decryption must
    // build the same bytes, so changing the prefix, the row kind or a tag offset makes credentials
    // already stored unreadable. The row's kind must therefore be set before a credential is
    // written.
    return QByteArrayLiteral("MEinst:") + QByteArray::number(int(r.fEinstellung)) + ':' + QByteArray::number(tagOff);
}
} // namespace

// Joins the raw bytes of all fields in the order given, takes nonce and tag from tagOff and
// decrypts the whole. The fields, their order and tagOff must be the same as in the matching
// SGeheim call.
QString LGeheim(const TMandanteinstellungen& r, std::initializer_list<TGeheimFeld> felder, int tagOff, const QString& was)
{
    using namespace DGeheimnis;
    QByteArray gespeichert;
    for (const TGeheimFeld& f : felder)
        gespeichert += EinstRohtext(r, f.off, f.n);
    // The range check covers Platz bytes, so NonceLaenge and TagLaenge together must not exceed
    // Platz. Otherwise the tag would run into the next credential's place.
    const QByteArray nonce(EinstPtr(r, tagOff, DMandantKlEinstGeheimnis::Platz), NonceLaenge);
    const QByteArray tag(EinstPtr(r, tagOff, DMandantKlEinstGeheimnis::Platz) + NonceLaenge, TagLaenge);
    // A row written before credentials were encrypted holds clear text and no nonce.
    if (nonce.count('\0') == nonce.size())
        return AnsiToStr(gespeichert);
    // Another key or damaged bytes: the credential is unknown here, never garbage and never
    // silently empty.
    return AnsiToStr(Entschluesseln(nonce, gespeichert, tag, EinstAad(r, tagOff), was));
}

// Encrypts the text as one piece and spreads the cipher text over the fields. Text beyond the sum
// of the field sizes is cut off before encryption, so what is stored can be decrypted completely.
void SGeheim(TMandanteinstellungen& r, std::initializer_list<TGeheimFeld> felder, int tagOff, const QString& v)
{
    using namespace DGeheimnis;
    int platz = 0;
    for (const TGeheimFeld& f : felder)
        platz += f.n;
    const QByteArray klar = StrToAnsi(v.left(platz));
    // For an empty text nothing is encrypted and nonce and tag stay zero. LGeheim then takes its
    // clear-text branch and returns the empty fields as an empty text, so clearing a credential
    // needs no key.
    QByteArray nonce(NonceLaenge, '\0');
    QByteArray geheim, tag(TagLaenge, '\0');
    if (!klar.isEmpty())
        Verschluesseln(klar, EinstAad(r, tagOff), nonce, geheim, tag);
    int pos = 0;
    for (const TGeheimFeld& f : felder) {
        // With fields of 30 and 30, a cipher text of 40 bytes puts 30 into the first and 10 into
        // the second. Once pos lies beyond the end, mid returns nothing and the field is cleared,
        // which removes the tail of a longer earlier value.
        EinstSchreibRohtext(r, f.off, f.n, geheim.mid(pos, f.n));
        pos += f.n;
    }
    // Nonce and tag are written in the same call as the fields, because they fit only this cipher
    // text. Replacing one without the other would leave a credential that can't be read.
    std::memcpy(EinstPtr(r, tagOff, DMandantKlEinstGeheimnis::Platz), nonce.constData(), NonceLaenge);
    std::memcpy(EinstPtr(r, tagOff, DMandantKlEinstGeheimnis::Platz) + NonceLaenge, tag.constData(), TagLaenge);
}

} // namespace DMandantKlEinstFeld

// ---------------------------------------------------------------- relations shared by the views

namespace {
using namespace DMandantKlEinstFeld;

// The places of the credentials' nonces and tags in the unused bytes of each row kind.
constexpr int EinstTagMandantPasswort = 1940;
// Each place starts where the previous one ends: 1940, 1964, 1988 and 2012, ending at 2036. The
// first follows directly after the four-byte option at 1936. Inserting a credential in the middle
// would shift the later ones, and stored values would no longer open.
constexpr int EinstTagFTPPassword = EinstTagMandantPasswort + DMandantKlEinstGeheimnis::Platz;
constexpr int EinstTagFTPProxyPassword = EinstTagFTPPassword + DMandantKlEinstGeheimnis::Platz;
constexpr int EinstTagHTTPProxyPassword = EinstTagFTPProxyPassword + DMandantKlEinstGeheimnis::Platz;
static_assert(EinstTagHTTPProxyPassword + DMandantKlEinstGeheimnis::Platz <= TMandanteinstellungen::GenDataSize);
// The first place follows the 30-character text at 1204, which ends before 1235 with its length
// byte. The three places start at 1235, 1259 and 1283 and end exactly at 1307, so there is no room
// for a fourth one before the option there.
constexpr int EinstTagSMTPPassword = 1235;
constexpr int EinstTagPDFPassword = EinstTagSMTPPassword + DMandantKlEinstGeheimnis::Platz;
constexpr int EinstTagFirmaroAPIKey = EinstTagPDFPassword + DMandantKlEinstGeheimnis::Platz;
static_assert(EinstTagFirmaroAPIKey + DMandantKlEinstGeheimnis::Platz <= 1307, "ExtBelegnummerOhneArchiv follows the tags");

// A related record by its stored id, missing tolerated.
template <class Rel>
Rel* EinstRel(TRecord* owner, const int& slot, int32_t id, void (Rel::*setKey)(int32_t) = &Rel::SetKeyID)
{
    // The true lets a missing record through, so callers get null instead of an error and must
    // test for it.
    return RecToOne<Rel>(owner, slot, id, true, setKey);
}

// A fiscal year kept while the stored id stays the one it was read with.
TBuchungsjahr* EinstJahr(TRecord* owner, const int& slot, int32_t id, int32_t& gelesen)
{
    // A stored 0 means that no year is chosen. The remembered id is left alone, so the cached year
    // is still valid if the same id is stored again.
    if (id == 0)
        return nullptr;
    // The record in the slot is reused and refilled. A pointer obtained earlier therefore shows
    // the new year after the stored id has changed.
    auto* bj = static_cast<TBuchungsjahr*>(RecSlot(owner, TBuchungsjahr::StaticClass(), slot));
    if (gelesen == id)
        return bj;
    // The remembered id is dropped before the slot is overwritten. If it stayed at 5 while reading
    // year 7 failed, a later return to 5 would deliver whatever the failed read left in the slot.
    // After a failure the next call simply tries again.
    gelesen = 0;
    if (!EinstRel<TBuchungsjahr>(owner, slot, id))
        return nullptr;
    gelesen = id;
    return bj;
}

// An empty stored value reads as its default.
template <class T>
T EinstOder(const T& gespeichert, const T& vorgabe)
{
    // An explicitly stored 0 or empty text can't be told apart from one that was never set. A port
    // of 0, for instance, reads as the default port.
    return gespeichert == T() ? vorgabe : gespeichert;
}

// A text starting with the zero character was never written.
QString EinstOhneNull(const QString& v) { return v.startsWith(QChar(0)) ? QString() : v; }

TDateTime EinstDatumOder(TDateTime gespeichert, int y, int m, int d)
{
    // Bytes that were never written read as 0, while AutoInit or a caller may have stored
    // NullDateTime. Both count as not set.
    return gespeichert.Value() == 0 || gespeichert.Value() == NullDateTime ? TDateTime::EncodeDate(y, m, d) : gespeichert;
}

// Relation slot numbers, valid only once SetupRelations of the class has run. They are shared by
// all objects of a class, so each object must add its relations in the same order for one number
// to fit them all.
int rSkontoKU = -1, rSkontoLI = -1;
int rDivEuroUmstBJ = -1, rDivTVBBudgetBJ = -1, rDivAfaKonto = -1, rDivAfaDegrKonto = -1, rDivAfaKontoGWG = -1,
    rDivUnterjaehrigKonto = -1, rDivAfaBelegart = -1, rDivAfaKategorie = -1;
int rDiv2Aufw = -1, rDiv2Passiv = -1, rDiv2Ertr = -1, rDiv2Aktiv = -1;
} // namespace

// ---------------------------------------------------------------- cash-discount view

void TMandantSkontoEinstRec::SetupRelations()
{
    // The base class adds its own relations before the slots of this view are handed out.
    TMandanteinstellungen::SetupRelations();
    rSkontoKU = AddRelation();
    rSkontoLI = AddRelation();
}

void TMandantSkontoEinstRec::AutoInit()
{
    // The base defaults are applied first so that the values set below win.
    TMandanteinstellungen::AutoInit();
    SALT_KU_Skonto_auf_Sammelk(false);
    SALT_KU_Skonto_Koart_vonRechung(true);
    SALT_LI_Skonto_auf_Sammelk(false);
    SALT_LI_Skonto_Koart_vonRechung(true);
}

TBaseKostenart* TMandantSkontoEinstRec::LALT_KU_Skonto_Koart() { return EinstRel<TBaseKostenart>(this, rSkontoKU, LALT_KU_Skonto_Koart_ID()); }
// Only the id is stored, not the pointer, and null stores 0. The getter looks the record up again
// by that id.
void TMandantSkontoEinstRec::SALT_KU_Skonto_Koart(TBaseKostenart* v) { SALT_KU_Skonto_Koart_ID(v ? int32_t(v->fID) : 0); }
TBaseKostenart* TMandantSkontoEinstRec::LALT_LI_Skonto_Koart() { return EinstRel<TBaseKostenart>(this, rSkontoLI, LALT_LI_Skonto_Koart_ID()); }
void TMandantSkontoEinstRec::SALT_LI_Skonto_Koart(TBaseKostenart* v) { SALT_LI_Skonto_Koart_ID(v ? int32_t(v->fID) : 0); }

// ---------------------------------------------------------------- general options

void TMandantDivEinstRec::SetupRelations()
{
    TMandanteinstellungen::SetupRelations();
    for (int* slot : {&rDivEuroUmstBJ, &rDivTVBBudgetBJ, &rDivAfaKonto, &rDivAfaDegrKonto, &rDivAfaKontoGWG,
                      &rDivUnterjaehrigKonto, &rDivAfaBelegart, &rDivAfaKategorie})
        *slot = AddRelation();
}

// The layout's defaults are not wanted here: every byte not named stays 0.
void TMandantDivEinstRec::AutoInit()
{
    SAFA_KtonrErsteZiffer0(true);
    SAFA_StartDatum(TDateTime(NullDateTime));
    SAFA_AbschlussDatum(TDateTime(NullDateTime));
    // Raw amounts are scaled by 10000, so this stores 9; the two rounding values below are 137.6
    // and 10.
    SAFA_Steuerbeguenstigung(Currency::FromRaw(9 * 10000));
    SAdresseIstKontoNummer(true);
    SExportFormat(ef6);
    SALT_SkontoKoreLieferantLautRechnung(true);
    SALT_SkontoKoreKundeLautRechnung(true);
    SAFA_BuchwertRundung_1(Currency::FromRaw(1376000));
    SAFA_BuchwertRundung_2(Currency::FromRaw(100000));
    SUVAStapeldruck(true);
    STVB_Konsolidierung_Als_Email(true);
    // The address is copied into the row, so a later change of the installation default does not
    // reach existing rows. The FTP defaults behave differently, as they are applied on each read.
    STVB_Konsolidierung_Adresse(MandantEinstVorgaben().TVB_Konsolidierung_Adresse);
    // Without a hook or with no client open the number is 0 and the field stays empty. A positive
    // 32-bit number has at most ten digits and so fits the ten-character field.
    if (const int32_t nummer = MandantEinstMandantNummer ? MandantEinstMandantNummer() : 0)
        STVB_Verbandsnummer(QString::number(nummer));
    SAFA_GWGSofortAbgang(true);
    SFTP_Passive(true);
}

void TMandantDivEinstRec::ClearCache()
{
    // With the remembered ids at 0, the next access reads the year again even if the stored id has
    // not changed. The id of the depreciation category is not reset here.
    FEuroUmstBJGelesen = 0;
    FTVBBudgetBJGelesen = 0;
}

// The pair 242 and 35 covers the length byte and the text, bytes 242 to 277, right up to the next
// option at 278. Getter and setter must keep naming the same field and tag.
QString TMandantDivEinstRec::LMandantPasswort() const { return LGeheim(*this, {{242, 35}}, EinstTagMandantPasswort, QStringLiteral("Das Mandantenpasswort")); }
void TMandantDivEinstRec::SMandantPasswort(const QString& v) { SGeheim(*this, {{242, 35}}, EinstTagMandantPasswort, v); }

QString TMandantDivEinstRec::LFTP_Password() const
{
    // The default replaces only an empty password. A stored one that can't be decrypted raises an
    // error before the default is considered, so a key problem is not hidden behind the
    // installation's access.
    return EinstOder(LGeheim(*this, {{885, 20}}, EinstTagFTPPassword, QStringLiteral("Das FTP-Kennwort")), MandantEinstVorgaben().FTP_Password);
}
void TMandantDivEinstRec::SFTP_Password(const QString& v) { SGeheim(*this, {{885, 20}}, EinstTagFTPPassword, v); }

QString TMandantDivEinstRec::LFTP_ProxyPassword() const { return LGeheim(*this, {{908, 20}}, EinstTagFTPProxyPassword, QStringLiteral("Das Kennwort des FTP-Proxys")); }
void TMandantDivEinstRec::SFTP_ProxyPassword(const QString& v) { SGeheim(*this, {{908, 20}}, EinstTagFTPProxyPassword, v); }

QString TMandantDivEinstRec::LHTTP_ProxyPassword() const { return LGeheim(*this, {{1466, 30}}, EinstTagHTTPProxyPassword, QStringLiteral("Das Kennwort des HTTP-Proxys")); }
void TMandantDivEinstRec::SHTTP_ProxyPassword(const QString& v) { SGeheim(*this, {{1466, 30}}, EinstTagHTTPProxyPassword, v); }

uint16_t TMandantDivEinstRec::LFTP_Port() const { return EinstOder(LWord(*this, 906), uint16_t(21)); }
QString TMandantDivEinstRec::LFTP_Server() const { return EinstOder(LText(*this, 1004, 50), MandantEinstVorgaben().FTP_Server); }
QString TMandantDivEinstRec::LFTP_Username() const
{
    return EinstOder(LText(*this, 1055, 20), MandantEinstVorgaben().FTP_Username);
}

bool TMandantDivEinstRec::LDosSchnittstelle_IN_EURO() const { return OverrideDosSchnittstelle_IN_EURO || LBool1(*this, 1203); }

int32_t TMandantDivEinstRec::LProjektnummerLaengeOK() const
{
    const int32_t l = LProjektnummerLaenge();
    return l ? l : 4;
}

TDateTime TMandantDivEinstRec::LBrexitDate() const { return EinstDatumOder(LDateTime(*this, 1902), 2021, 1, 1); }
TDateTime TMandantDivEinstRec::LEUOSSDate() const { return EinstDatumOder(LDateTime(*this, 1910), 2021, 7, 1); }

bool TMandantDivEinstRec::LAbgrenzenAktiv() const
{
    return FAbgrenzenAktiv || (MandantEinstInternerAdmin && MandantEinstInternerAdmin());
}

// Looks up the category with code 1 and inserts it if it is missing, so a plain read of this value
// can write to the database. Later calls return the remembered id without another lookup.
int32_t TMandantDivEinstRec::LAFA_Kategorie_ID()
{
    if (FAFA_Kategorie_ID != 0)
        return FAFA_Kategorie_ID;
    TBaseAFAKategorie k;
    // The filter is meant for the lookup only, where a missing category is an expected result that
    // is judged by the status below. It is emptied again before the insert.
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyCode(1);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0) {
        // Without a company record or a nation the client counts as not German. The category is
        // then named "Abschreibung nach UGB" and is not exact to the month.
        TBaseNation* land = firmenStamm ? firmenStamm->LNation() : nullptr;
        const bool deutschland = land && land->LInterne_Zuordnung_Nr() == lrDeutschland;
        k.Init();
        // The code is set after Init, so the new record carries the code that the lookup searches
        // for. With another code each new view object would fail to find it and insert again.
        k.fCode = 1;
        k.SBezeichnung(deutschland ? QStringLiteral("Abschreibung") : QStringLiteral("Abschreibung nach UGB"));
        k.fMonatsgenau = deutschland;
        k.GetPB()->SetStatusFilter({});
        k.GetPB()->Insert();
    }
    // Holds for both branches: k is either the record found or the one just inserted.
    FAFA_Kategorie_ID = k.fID;
    return FAFA_Kategorie_ID;
}

TBaseAFAKategorie* TMandantDivEinstRec::LAFA_Kategorie() { return EinstRel<TBaseAFAKategorie>(this, rDivAfaKategorie, LAFA_Kategorie_ID()); }

TBuchungsjahr* TMandantDivEinstRec::LEuroUmstBuchungsjahr()
{
    // Each year relation has its own slot and its own remembered id. Sharing either would make one
    // relation return the other's year.
    return EinstJahr(this, rDivEuroUmstBJ, LEuroUmstBuchungsjahr_ID(), FEuroUmstBJGelesen);
}
// Only the stored id changes here. The next getter call notices that it differs from the
// remembered id and loads the year anew.
void TMandantDivEinstRec::SEuroUmstBuchungsjahr(TBuchungsjahr* v) { SEuroUmstBuchungsjahr_ID(v ? int32_t(v->fID) : 0); }

TBuchungsjahr* TMandantDivEinstRec::LTVB_BudgetAusKoreKopierenBJ()
{
    return EinstJahr(this, rDivTVBBudgetBJ, LTVB_BudgetAusKoreKopierenBJ_ID(), FTVBBudgetBJGelesen);
}
void TMandantDivEinstRec::STVB_BudgetAusKoreKopierenBJ(TBuchungsjahr* v) { STVB_BudgetAusKoreKopierenBJ_ID(v ? int32_t(v->fID) : 0); }

// Generates the getter and setter of a relation from the accessors of its id, so L and S accessors
// named with the suffix _ID must exist in the class. Unlike the fiscal years, these relations keep
// no remembered id and call the lookup each time.
#define DIVEINST_REL(Name, Class, Slot)                                                                  \
    Class* TMandantDivEinstRec::L##Name() { return EinstRel<Class>(this, Slot, L##Name##_ID()); }       \
    void TMandantDivEinstRec::S##Name(Class* v) { S##Name##_ID(v ? int32_t(v->fID) : 0); }
DIVEINST_REL(DefaultAfaAbschreibungsKonto, TBaseSachkonto, rDivAfaKonto)
DIVEINST_REL(DefaultAfaDegrAbschreibungsKonto, TBaseSachkonto, rDivAfaDegrKonto)
DIVEINST_REL(DefaultAfaAbschreibungsKontoGWG, TBaseSachkonto, rDivAfaKontoGWG)
DIVEINST_REL(UnterjaehrigAfaKonto, TBaseSachkonto, rDivUnterjaehrigKonto)
DIVEINST_REL(AfaBuchungsBelegart, TBaseBelegart, rDivAfaBelegart)
#undef DIVEINST_REL

// ---------------------------------------------------------------- second general options

void TMandantDivEinst2Rec::SetupRelations()
{
    TMandanteinstellungen::SetupRelations();
    for (int* slot : {&rDiv2Aufw, &rDiv2Passiv, &rDiv2Ertr, &rDiv2Aktiv})
        *slot = AddRelation();
}

void TMandantDivEinst2Rec::AutoInit()
{
    TMandanteinstellungen::AutoInit();
    SRechtschreibpruefung(true);
    SRechtschreibpruefungAutomatisch(true);
    SZBIS_Server_Port(8080);
    SLieferartSachkontoFixiert(true);
}

// The print-preview widths belong to the user, not to the client.
void TMandantDivEinst2Rec::AfterGet(int16_t status)
{
    TMandanteinstellungen::AfterGet(status);
    // After a failed read the preview values stay as they were, since no row has arrived to go
    // with them.
    if (status != 0)
        return;
    // Reset before the hook runs, so that without a hook, or if the hook sets nothing, no value
    // from an earlier read remains.
    DruckvorschauBreite = 2;
    if (MandantEinstDruckvorschauLaden)
        MandantEinstDruckvorschauLaden(*this);
}

void TMandantDivEinst2Rec::AfterChange()
{
    TMandanteinstellungen::AfterChange();
    // A width of 0 means that none has been loaded or set yet, for example because the row was
    // created and not read. Loading first keeps the save below from writing such empty values over
    // the user's profile.
    if (FDruckvorschauBenutzerbreite == 0 && MandantEinstDruckvorschauLaden)
        MandantEinstDruckvorschauLaden(*this);
    if (MandantEinstDruckvorschauSpeichern)
        MandantEinstDruckvorschauSpeichern(*this);
}

// Works like the macro for the general options, but the accounts are looked up through
// SetKeyKonto_ID instead of the default SetKeyID.
#define DIVEINST2_REL(Name, Slot)                                                                          \
    TBaseKonto* TMandantDivEinst2Rec::Get##Name()                                                          \
    {                                                                                                      \
        return EinstRel<TBaseKonto>(this, Slot, Get##Name##_ID(), &TBaseKonto::SetKeyKonto_ID);           \
    }                                                                                                      \
    void TMandantDivEinst2Rec::Set##Name(TBaseKonto* v) { Set##Name##_ID(v ? int32_t(v->fID) : 0); }
DIVEINST2_REL(AkontoRechUmbAufwKto, rDiv2Aufw)
DIVEINST2_REL(AkontoRechUmbPassivKto, rDiv2Passiv)
DIVEINST2_REL(AkontoRechUmbErtrKto, rDiv2Ertr)
DIVEINST2_REL(AkontoRechUmbAktivKto, rDiv2Aktiv)
#undef DIVEINST2_REL

QString TMandantDivEinst2Rec::LSMTPUsername() const { return (LText(*this, 448, 30) + LText(*this, 812, 50)).left(80); }

// A name of 45 characters is stored as 30 and 15, and anything beyond 80 is dropped. The second
// field is written even when nothing is left for it, because the getter joins both and would
// otherwise append an old remainder.
void TMandantDivEinst2Rec::SSMTPUsername(const QString& v)
{
    SText(*this, 448, 30, v.left(30));
    SText(*this, 812, 50, v.mid(30, 50));
}

// Both fields hold one cipher text with a single nonce and tag. They can't be read or written
// separately, and their order must stay the same in both functions.
QString TMandantDivEinst2Rec::LSMTPPassword() const { return LGeheim(*this, {{479, 30}, {863, 30}}, EinstTagSMTPPassword, QStringLiteral("Das SMTP-Kennwort")); }
void TMandantDivEinst2Rec::SSMTPPassword(const QString& v) { SGeheim(*this, {{479, 30}, {863, 30}}, EinstTagSMTPPassword, v); }
QString TMandantDivEinst2Rec::LPDF_Passwort() const { return LGeheim(*this, {{934, 30}}, EinstTagPDFPassword, QStringLiteral("Das PDF-Kennwort")); }
void TMandantDivEinst2Rec::SPDF_Passwort(const QString& v) { SGeheim(*this, {{934, 30}}, EinstTagPDFPassword, v); }

uint16_t TMandantDivEinst2Rec::LSMTPPort() const { return EinstOder(LWord(*this, 653), uint16_t(25)); }
QString TMandantDivEinst2Rec::LWaehlPraefix() const { return EinstOhneNull(LText(*this, 1020, 5)); }
QString TMandantDivEinst2Rec::LFirmaroAPIKey() const { return EinstOhneNull(LGeheim(*this, {{1026, 50}}, EinstTagFirmaroAPIKey, QStringLiteral("Der API-Schlüssel des Archivs"))); }
void TMandantDivEinst2Rec::SFirmaroAPIKey(const QString& v) { SGeheim(*this, {{1026, 50}}, EinstTagFirmaroAPIKey, v); }

TDateTime TMandantDivEinst2Rec::LUVAGesamtsummeAufKZ90ab() const
{
    // A stored 202402 splits into 2024 and 2 and reads as 2024-02-29. A value such as 202413 has
    // month 13, fails the conversion and yields the null date.
    const int32_t jm = LInt(*this, 1081);
    TDateTime erster;
    if (jm == 0 || !TDateTime::TryEncodeDate(jm / 100, jm % 100, 1, erster))
        return TDateTime(NullDateTime);
    // The first of the month is needed only to obtain the number of days, which takes care of leap
    // years.
    const QDate d = erster.ToDate();
    return TDateTime::EncodeDate(d.year(), d.month(), d.daysInMonth());
}

void TMandantDivEinst2Rec::SUVAGesamtsummeAufKZ90ab(TDateTime v)
{
    const QDate d = v.ToDate();
    // The day is lost on purpose of the format: 2024-02-10 is stored as 202402 and reads back as
    // 2024-02-29.
    SInt(*this, 1081, d.year() * 100 + d.month());
}

namespace {
const QString EinstMapiSchluessel = QStringLiteral("\\Software\\Veltara\\Fibu\\");
const QString EinstMapiWert = QStringLiteral("MAPIPerJCL");
} // namespace

bool TMandantDivEinst2Rec::LMAPIPerJCL() const
{
    TRegistry reg(TRegRoot::CurrentUser);
    // A key that can't be opened and a value that was never written both read as false. The value
    // is tested before reading because ReadBool needs an existing one.
    if (!reg.OpenKey(EinstMapiSchluessel, true) || !reg.ValueExists(EinstMapiWert))
        return false;
    return reg.ReadBool(EinstMapiWert);
}

void TMandantDivEinst2Rec::SMAPIPerJCL(bool v)
{
    TRegistry reg(TRegRoot::CurrentUser);
    if (reg.OpenKey(EinstMapiSchluessel, true))
        reg.WriteBool(EinstMapiWert, v);
}

// ---------------------------------------------------------------- proxy

const TMandantDivEinst2Rec& TmandantSystemeinstellungProxy::Einst() const
{
    // The global pointer is looked up on each call and not kept, so the proxy follows a newly
    // created view. Its row-based getters need an open client.
    Assert(MandantDivEinstellung2 != nullptr, QStringLiteral("Kein Mandant geöffnet"));
    return *MandantDivEinstellung2;
}

QString TmandantSystemeinstellungProxy::LSMTPHost() const { return Einst().LSMTPHost(); }
QString TmandantSystemeinstellungProxy::LSMTPUsername() const { return Einst().LSMTPUsername(); }
QString TmandantSystemeinstellungProxy::LSMTPPassword() const { return Einst().LSMTPPassword(); }
uint16_t TmandantSystemeinstellungProxy::LSMTPPort() const { return Einst().LSMTPPort(); }
TSMTPEncryption TmandantSystemeinstellungProxy::LSMTPEncryption() const { return Einst().LSMTPEncryption(); }
int32_t TmandantSystemeinstellungProxy::LAnzTageDBUeberwachung() const { return Einst().LAnzTageDBUeberwachung(); }
bool TmandantSystemeinstellungProxy::LTransactionDBUeberwachung() const { return Einst().LTransactionDBUeberwachung(); }
bool TmandantSystemeinstellungProxy::LRechtschreibpruefung() const { return Einst().LRechtschreibpruefung(); }
bool TmandantSystemeinstellungProxy::LRechtschreibpruefungAutomatisch() const { return Einst().LRechtschreibpruefungAutomatisch(); }
int32_t TmandantSystemeinstellungProxy::LAnzTageStammdatenUeberwachung() const { return Einst().LAnzTageStammdatenUeberwachung(); }
TReplikationsStufe TmandantSystemeinstellungProxy::LReplikationsStufe() const { return Einst().LReplikationsStufe(); }
bool TmandantSystemeinstellungProxy::LMarvix() const { return Einst().LMarvix(); }

bool TmandantSystemeinstellungProxy::LUpdatePruefungGLB() const
{
    // This answer comes from the hooks alone and needs no open client, unlike the other getters of
    // the proxy. A hook that is not installed counts as not switched off.
    const bool ausAlle = MandantEinstGetDontCheckupdate && MandantEinstGetDontCheckupdate();
    const bool ausBenutzer = MandantEinstGetDontCheckupdateUser && MandantEinstGetDontCheckupdateUser();
    return !ausAlle && !ausBenutzer;
}

// ---------------------------------------------------------------- the open client's views

void CreateMandantEinstellungen()
{
    // Frees the views of a client opened before, so that the assignments below do not lose them.
    // This also clears up a set left incomplete by an exception during creation.
    FreeMandantEinstellungen();
    // release hands ownership to the global pointer; from here on only FreeMandantEinstellungen
    // deletes the object.
    MandantSkontoEinstellung = TMandanteinstellungen::CreateAndInit<TMandantSkontoEinstRec>().release();
    MandantDivEinstellung = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>().release();
    MandantDivEinstellung2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>().release();
    mandantSystemeinstellung = new TmandantSystemeinstellungProxy;
    // The booking windows read the client's switch through the program-wide flag.
    ExtBelegnummerOhneArchiv = MandantDivEinstellung2->LExtBelegnummerOhneArchiv();
}

// Can be called repeatedly and with a partly built set, because deleting null does nothing and
// each pointer is reset right after its delete.
void FreeMandantEinstellungen()
{
    // The program-wide flag mirrors the second options view and must not outlast it, or the switch
    // of the closed client would still apply.
    ExtBelegnummerOhneArchiv = false;
    // The proxy goes before the view it reads from, the reverse of the order of creation.
    delete mandantSystemeinstellung;
    mandantSystemeinstellung = nullptr;
    delete MandantDivEinstellung2;
    MandantDivEinstellung2 = nullptr;
    delete MandantDivEinstellung;
    MandantDivEinstellung = nullptr;
    delete MandantSkontoEinstellung;
    MandantSkontoEinstellung = nullptr;
}

void SachkontoBezAenderungStempeln()
{
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        return;
    // Takes a copy of the whole view, including unsaved edits, before the re-read overwrites them.
    // If the view holds port 2121 unsaved while the row holds 21, the row keeps 21 and the view
    // gets 2121 back.
    TMandantDivEinstRec ungespeichert;
    ungespeichert.CopyDataFrom(e);
    // Taken once, so that the row and the view carry exactly the same stamp.
    const TDateTime jetzt = TDateTime::Now();
    // Stands before the try: if no transaction could be started, there is none to abort and the
    // view has not been touched yet.
    BeginTransaction();
    try {
        // The key is set from the view's current data, then the stored row is read, stamped and
        // written back inside the transaction. Setting the stamp before the read would lose it.
        e->SetKey();
        e->GetPB()->Get(5);
        e->SLetzteAenderung_SachkontoBez(jetzt);
        e->GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        // On failure the view returns to its earlier state, including the old stamp, and the
        // caller gets the exception.
        e->CopyDataFrom(&ungespeichert);
        throw;
    }
    e->CopyDataFrom(&ungespeichert);
    // The copy still holds the old stamp, so the new one is set after restoring. Otherwise the
    // next save of the view would put the old time back into the row.
    e->SLetzteAenderung_SachkontoBez(jetzt);
}

QK_DEFINE_CLASS(TMandantSkontoEinstRec, "DMandantKl")
// The stored options of the general view are read by name (formulas of the extended structures);
// the passwords are no option of this list and stay out of reach.
#define QK_DIVEINST_PROP(N, KIND, GET) m.AddProp(QStringLiteral(#N), GetTypeInfoPP(KIND), [](void* i, const TPropInfo&, TPropData& o) { GET; }, nullptr)
#define QK_DIVEINST_BOOL(N) QK_DIVEINST_PROP(N, tikBoolean, o.Ord = qk_rtti::cast<TMandantDivEinstRec>(i)->L##N() ? 1 : 0)
#define QK_DIVEINST_INT(N) QK_DIVEINST_PROP(N, tikInteger, o.Ord = int64_t(qk_rtti::cast<TMandantDivEinstRec>(i)->L##N()))
#define QK_DIVEINST_ENUM(N) QK_DIVEINST_INT(N)
#define QK_DIVEINST_DATUM(N) QK_DIVEINST_PROP(N, tikTDateTime, o.Float = Extended(qk_rtti::cast<TMandantDivEinstRec>(i)->L##N().Value()))
#define QK_DIVEINST_CURR(N) QK_DIVEINST_PROP(N, tikCurrency, o.Curr = qk_rtti::cast<TMandantDivEinstRec>(i)->L##N())
#define QK_DIVEINST_TEXT(N) QK_DIVEINST_PROP(N, tikString, o.Str = qk_rtti::cast<TMandantDivEinstRec>(i)->L##N())
QK_DEFINE_CLASS_EX(TMandantDivEinstRec, "DMandantKl", [](auto& m) {
    // Each name is both the suffix of an L getter and the text by which the property is found.
    // Renaming an accessor therefore also changes the name that formulas have to use.
    QK_DIVEINST_INT(EuroUmstBuchungsjahr_ID);
    QK_DIVEINST_BOOL(EuroUmstellung);
    QK_DIVEINST_BOOL(TVB);
    QK_DIVEINST_BOOL(AFA_Kostenstelle);
    QK_DIVEINST_BOOL(AFA_GroschenAusgleich);
    QK_DIVEINST_BOOL(AFA_AutoInventarNr);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer0);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer1);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer2);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer3);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer4);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer5);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer6);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer7);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer8);
    QK_DIVEINST_BOOL(AFA_KtonrErsteZiffer9);
    // Dates are delivered as their floating-point date value, and an unset one is passed on as
    // stored.
    QK_DIVEINST_DATUM(AFA_StartDatum);
    QK_DIVEINST_DATUM(AFA_AbschlussDatum);
    QK_DIVEINST_CURR(AFA_Steuerbeguenstigung);
    QK_DIVEINST_TEXT(Afa_InventarNrFormat);
    QK_DIVEINST_INT(AFA_AktZeilen);
    QK_DIVEINST_TEXT(ExportPfadNachFibu);
    QK_DIVEINST_TEXT(ExportPfadNachVozi);
    QK_DIVEINST_TEXT(ImportPfadVonFibu);
    QK_DIVEINST_TEXT(ImportPfadVonVozi);
    QK_DIVEINST_TEXT(SicherungsPfad);
    QK_DIVEINST_TEXT(RueckSicherungsPfad);
    QK_DIVEINST_BOOL(FTP_Passive);
    QK_DIVEINST_INT(FTP_ProxyPort);
    QK_DIVEINST_TEXT(FTP_ProxyServer);
    QK_DIVEINST_INT(FTP_ProxyType);
    QK_DIVEINST_TEXT(FTP_ProxyUsername);
    QK_DIVEINST_TEXT(FTP_Account);
    QK_DIVEINST_TEXT(ImportPfadVonVoziStamm);
    QK_DIVEINST_INT(AFA_LastInventarNr);
    QK_DIVEINST_BOOL(AdresseIstKontoNummer);
    QK_DIVEINST_BOOL(ALT_SkontoKoreLieferantLautRechnung);
    QK_DIVEINST_BOOL(ALT_SkontoKoreKundeLautRechnung);
    QK_DIVEINST_BOOL(NurNochEuroOP);
    QK_DIVEINST_CURR(AFA_BuchwertRundung_1);
    QK_DIVEINST_CURR(AFA_BuchwertRundung_2);
    // Delivers the stored number, so 0 stays 0 here; the replacement by 4 happens only in
    // LProjektnummerLaengeOK.
    QK_DIVEINST_INT(ProjektnummerLaenge);
    QK_DIVEINST_ENUM(Aenderungsverfolgung);
    QK_DIVEINST_BOOL(ALT_ElectornicBankingIBANKennungNeu);
    QK_DIVEINST_INT(EBNullJH_ID);
    QK_DIVEINST_INT(KorrekturCount);
    QK_DIVEINST_BOOL(ALT_ElectornicBankingKundendaten);
    QK_DIVEINST_BOOL(ALT_ElectornicBankingBuchungstext);
    QK_DIVEINST_BOOL(ALT_ElectornicBankingSkontotext);
    // The relations appear as ids only; the records behind them are not reachable through this
    // list.
    QK_DIVEINST_INT(DefaultAfaAbschreibungsKonto_ID);
    // Enumerations are delivered as their ordinal, so ef6 reads as 1. Reordering the enumerators
    // would change both stored rows and formula results.
    QK_DIVEINST_ENUM(ExportFormat);
    QK_DIVEINST_INT(DefaultAfaAbschreibungsKontoGWG_ID);
    QK_DIVEINST_INT(AfaBuchungsBelegart_ID);
    QK_DIVEINST_BOOL(UVAStapeldruck);
    QK_DIVEINST_INT(UnterjaehrigAfaKonto_ID);
    QK_DIVEINST_TEXT(SteuernummerFuerFinanzOnline);
    QK_DIVEINST_BOOL(SteuernummerFuerFinanzOnlineImXML);
    QK_DIVEINST_TEXT(UVA_VST_Kennzeichen);
    QK_DIVEINST_BOOL(TVB_Konsolidierung_Als_Email);
    QK_DIVEINST_TEXT(TVB_Konsolidierung_Adresse);
    QK_DIVEINST_TEXT(TVB_Verbandsnummer);
    QK_DIVEINST_TEXT(HTTP_ProxyServer);
    QK_DIVEINST_INT(HTTP_ProxyPort);
    QK_DIVEINST_TEXT(HTTP_ProxyUser);
    QK_DIVEINST_BOOL(HTTP_ProxyOverride);
    QK_DIVEINST_CURR(AFA_Erinnerungswert);
    QK_DIVEINST_TEXT(ImportPfadVonVoziTXT);
    QK_DIVEINST_BOOL(TVB_BudgetAusKoreKopieren);
    QK_DIVEINST_INT(TVB_BudgetAusKoreKopierenBJ_ID);
    QK_DIVEINST_BOOL(TVB_KoreSpezialBuchen);
    QK_DIVEINST_INT(XMahnungAbStufeDrucken);
    QK_DIVEINST_DATUM(XLetzteAenderung_SachSaldo);
    QK_DIVEINST_DATUM(XLetzteAenderung_Anlagensummen);
    QK_DIVEINST_DATUM(LetzteAenderung_SachkontoBez);
    QK_DIVEINST_TEXT(ImportPfadVonAfA);
    QK_DIVEINST_BOOL(ALT_ElectornicBankingFAT00G);
    QK_DIVEINST_BOOL(MT940NurMitHausbank);
    QK_DIVEINST_BOOL(CHFmitEURKore);
    QK_DIVEINST_TEXT(ImportPfadVonLohn);
    // Four-byte switches are stored as -1 but read here as 1, just like the one-byte ones, because
    // the value passes through the bool getter.
    QK_DIVEINST_BOOL(ProfitcenterAktiv);
    QK_DIVEINST_BOOL(KoreZusatzfeld1Aktiv);
    QK_DIVEINST_BOOL(KoreZusatzfeld2Aktiv);
    QK_DIVEINST_BOOL(KoreZusatzfeld1Pflicht);
    QK_DIVEINST_BOOL(KoreZusatzfeld2Pflicht);
    QK_DIVEINST_BOOL(KoreDirektUmbuchenAktiv);
    QK_DIVEINST_BOOL(KoreDirektUmbuchenPflicht);
    QK_DIVEINST_BOOL(AFA_GWGSofortAbgang);
    QK_DIVEINST_INT(KorrekturCount2013);
    QK_DIVEINST_INT(KorrekturCountEA);
    QK_DIVEINST_BOOL(SchnittstelleIgnoriereEURO);
    QK_DIVEINST_INT(KorrekturCount2019);
    QK_DIVEINST_BOOL(AFA_BuchwertRundung_AufJAHR);
    QK_DIVEINST_BOOL(USTUVAKonto_IstNichtLieferant);
    QK_DIVEINST_BOOL(EUOSSVerwenden);
    QK_DIVEINST_BOOL(KoreZusatzfeld3Aktiv);
    QK_DIVEINST_BOOL(KoreZusatzfeld4Aktiv);
    QK_DIVEINST_BOOL(KoreMassnahmeIDAktiv);
    QK_DIVEINST_BOOL(ZahlungsverkehrMwstBankPlus10);
    QK_DIVEINST_INT(DefaultAfaDegrAbschreibungsKonto_ID);
})
#undef QK_DIVEINST_TEXT
#undef QK_DIVEINST_CURR
#undef QK_DIVEINST_DATUM
#undef QK_DIVEINST_ENUM
#undef QK_DIVEINST_INT
#undef QK_DIVEINST_BOOL
#undef QK_DIVEINST_PROP
QK_DEFINE_CLASS(TMandantDivEinst2Rec, "DMandantKl")
