/*
 * Holds a format record and its options in memory, stores them together and exchanges them as
 * lines of text. Load fills the option list from the table; reading a file parses the lines into
 * temporary options first, then marks the present options deleted and lets TransferToDeleted
 * revive those that match, so that stored rows keep their IDs. The new and deleted flags of an
 * option decide in Save between insert, update, remove and nothing at all. The option list is
 * tidied after the transaction has ended, not inside it.
 */
#include "datamodel/posting/RecordExEAFormatierung.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <limits>
#include <utility>

namespace {

// The function-local static is built on first use, so a registration made while other globals are
// still being initialised finds a constructed proc.
TRegisterSyncEAFormatProc& EAFormatSyncProc()
{
    static TRegisterSyncEAFormatProc proc;
    return proc;
}

// Code of sets in group eafKeine. SetAsString also takes it as the sign that a set moved into a
// group still needs a number.
constexpr int32_t EAFormatOhneNummer = 99999;
// Start value of the search for a group's last code; a higher code is not considered when the next
// one is given out.
constexpr int32_t EAFormatHoechsteNummer = 90000;
constexpr int EAFormatKopfFelder = 6;
constexpr int EAFormatOptionFelder = 11;
const QChar EAFormatTab = QLatin1Char('\t');

QString EAFormatNeueGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Field values may hold line breaks and TABs; on a line they stand as these marks. A lone CR or
// LF gets a mark of its own so that it comes back as it was and never splits the line.
QString EAFormatMaskieren(QString s)
{
    // The pair goes first. Were single CRs replaced before it, "a\r\nb" would become
    // "a@@CR@@@@LF@@b" instead of "a@@CRLF@@b".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("@@CRLF@@"));
    s.replace(QLatin1Char('\r'), QStringLiteral("@@CR@@"));
    s.replace(QLatin1Char('\n'), QStringLiteral("@@LF@@"));
    s.replace(EAFormatTab, QStringLiteral("@@TAB@@"));
    return s;
}

QString EAFormatDemaskieren(QString s)
{
    s.replace(QStringLiteral("@@CRLF@@"), QStringLiteral("\r\n"));
    s.replace(QStringLiteral("@@CR@@"), QStringLiteral("\r"));
    s.replace(QStringLiteral("@@LF@@"), QStringLiteral("\n"));
    s.replace(QStringLiteral("@@TAB@@"), QString(EAFormatTab));
    return s;
}

QStringList EAFormatFelder(const QString& line, int mindestens, const QString& art)
{
    // Empty fields count, so "a", TAB, TAB, "b" has three. A line with more fields than needed
    // passes; the callers read the leading ones and ignore the rest.
    QStringList f = line.split(EAFormatTab);
    if (f.size() < mindestens)
        throw EEAFormatDatei(Exception::Fmt(QStringLiteral("Formatdatei: die %1 hat %2 statt %3 Felder: \"%4\""), art,
                                            QString::number(f.size()), QString::number(mindestens), line));
    return f;
}

int32_t EAFormatZahl(const QString& text, const QString& feld, const QString& line)
{
    bool ok = false;
    const int32_t v = text.toInt(&ok, 10);
    // toInt accepts surrounding blanks, which the comparison with the trimmed text refuses. A
    // number outside the 32-bit range fails through ok.
    if (!ok || text.trimmed() != text || text.isEmpty())
        throw EEAFormatDatei(Exception::Fmt(QStringLiteral("Formatdatei: \"%1\" ist keine ganze Zahl (%2) in der Zeile \"%3\""),
                                            text, feld, line));
    return v;
}

QString EAFormatJN(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

char EAFormatGruppenBuchstabe(int32_t ordinal)
{
    switch (ordinal) {
    case eafKeine:
        return 'K';
    case eafSpalte:
        return 'S';
    case eafReihe:
        return 'R';
    default:
        return '?';
    }
}

// Counterpart of EAFormatGruppenBuchstabe. Any other text, including the "?" written for an
// unknown group, gives -1, and SetAsString then keeps the group the set already has.
int32_t EAFormatGruppeVonBuchstabe(const QString& s)
{
    if (s == QLatin1String("K"))
        return eafKeine;
    if (s == QLatin1String("S"))
        return eafSpalte;
    if (s == QLatin1String("R"))
        return eafReihe;
    return -1;
}

} // namespace

// ================================================================ exchange file

bool TEAFormatLeser::ReadLine(QString& line)
{
    // At the end line is left as it was, so the result must be tested before line is used.
    if (Eof())
        return false;
    line = FLines[FPos++];
    return true;
}

QStringList EAFormatDateiLesen(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(Exception::Fmt(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2"), fileName,
                                         f.errorString()));
    const QString text = AnsiToStr(f.readAll());
    // Splitting at LF and then cutting one CR handles both line endings: "A\r\nB\r\n" gives "A",
    // "B" and an empty rest that is dropped below. One empty entry at most goes, so a blank line
    // before the end is kept; an empty file gives an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The last line ends with CR LF: what follows it is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void EAFormatDateiSchreiben(const QString& fileName, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += StrToAnsi(l);
        bytes += "\r\n";
    }
    QFile f(fileName);
    // QFile buffers what is written, so a full disk may show only at the flush; without it the
    // call could report success for an incomplete file. The evaluation order matters: a file that
    // did not open is not written to.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw EFCreateError(Exception::Fmt(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2"), fileName,
                                           f.errorString()));
}

// ================================================================ one option

TEAFormatOptionEx::TEAFormatOptionEx(TEAFormatOptionExList* aParent)
    : FParent(aParent)
    , FRec(std::make_unique<TEAFormatOption>())
{
}

TEAFormatOptionEx::~TEAFormatOptionEx() = default;

void TEAFormatOptionEx::New()
{
    FRec->Init();
    FNew = true;
    FDeleted = false;
}

// The option needs a record of its own, because AfterLoad passes the same record for each row and
// then moves it on.
void TEAFormatOptionEx::LoadFrom(TEAFormatOption& stored)
{
    FRec->Init();
    FRec->CopyDataFrom(&stored);
    FNew = false;
    FDeleted = false;
}

QString TEAFormatOptionEx::GetAsString() const
{
    const TEAFormatOption& r = *FRec;
    // The position is counted among the living options and not taken from fSortierung, so
    // deletions leave no gap: of three options with the middle one deleted, the others are written
    // as 1 and 2. An option marked deleted would get 0.
    const int pos = FParent ? FParent->IndexOfAlive(this) + 1 : 1;
    const QStringList f = {
        QString::number(r.fFuerLevel),
        QString::number(pos),
        QString::number(r.fOption),
        EAFormatJN(r.fFormatFuer_Ueberschr),
        EAFormatJN(r.fFormatFuer_Summe),
        EAFormatJN(r.fFormatFuer_Daten),
        EAFormatJN(r.fFormatFuer2_Bezeichn),
        EAFormatJN(r.fFormatFuer2_Werte),
        EAFormatMaskieren(FRec->LBedingung()),
        EAFormatMaskieren(FRec->LWert()),
        EAFormatMaskieren(FRec->LResultGUID()),
    };
    return f.join(EAFormatTab);
}

void TEAFormatOptionEx::SetAsString(const QString& line)
{
    const QStringList f = EAFormatFelder(line, EAFormatOptionFelder, QStringLiteral("Optionszeile"));
    // The three numbers are parsed before the first assignment; an exception from any of them
    // therefore leaves the record untouched.
    const int32_t level = EAFormatZahl(f[0], QStringLiteral("Level"), line);
    const int32_t sortierung = EAFormatZahl(f[1], QStringLiteral("Position"), line);
    const int32_t option = EAFormatZahl(f[2], QStringLiteral("Optionstyp"), line);
    TEAFormatOption& r = *FRec;
    r.fFuerLevel = level;
    r.fSortierung = sortierung;
    r.fOption = option;
    // Any text but a capital "Y" counts as no, also an empty field.
    r.fFormatFuer_Ueberschr = f[3] == QLatin1String("Y");
    r.fFormatFuer_Summe = f[4] == QLatin1String("Y");
    r.fFormatFuer_Daten = f[5] == QLatin1String("Y");
    r.fFormatFuer2_Bezeichn = f[6] == QLatin1String("Y");
    r.fFormatFuer2_Werte = f[7] == QLatin1String("Y");
    r.SBedingung(EAFormatDemaskieren(f[8]));
    r.SWert(EAFormatDemaskieren(f[9]));
    r.SResultGUID(EAFormatDemaskieren(f[10]));
}

void TEAFormatOptionEx::BeforeSave(bool deleteFirst)
{
    if (!deleteFirst && FParent && FParent->Parent())
        FRec->fEAFormatierung_ID = FParent->Parent()->Rec()->fID;
}

// ================================================================ list of options

TEAFormatOptionEx* TEAFormatOptionExList::Add()
{
    // The option lives on the heap, so the returned pointer stays valid while the list grows; it
    // ends with Remove or Clear.
    FItems.push_back(std::make_unique<TEAFormatOptionEx>(this));
    return FItems.back().get();
}

int TEAFormatOptionExList::IndexOf(const TEAFormatOptionEx* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

void TEAFormatOptionExList::Remove(TEAFormatOptionEx* item)
{
    const int i = IndexOf(item);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}

int TEAFormatOptionExList::GetCountAlive() const
{
    int n = 0;
    for (const auto& o : FItems)
        n += o->IsAlive() ? 1 : 0;
    return n;
}

// The index counts living options alone and is resolved by a walk from the front, so it shifts as
// soon as an earlier option is deleted or revived.
TEAFormatOptionEx* TEAFormatOptionExList::GetItemAlive(int index) const
{
    for (const auto& o : FItems)
        if (o->IsAlive() && index-- == 0)
            return o.get();
    throw EListError(Exception::Fmt(QStringLiteral("Listenindex außerhalb des gültigen Bereichs (%1)"), index));
}

int TEAFormatOptionExList::IndexOfAlive(const TEAFormatOptionEx* item) const
{
    int n = 0;
    for (const auto& o : FItems) {
        if (o.get() == item)
            return o->IsAlive() ? n : -1;
        n += o->IsAlive() ? 1 : 0;
    }
    return -1;
}

// ================================================================ format set

void RegisterSyncEAFormat(TRegisterSyncEAFormatProc proc) { EAFormatSyncProc() = std::move(proc); }

TEAFormatierungEx::TEAFormatierungEx()
    : FRec(std::make_unique<TEAFormatierung>())
    , FFormatOption(this)
{
}

TEAFormatierungEx::~TEAFormatierungEx() = default;

void TEAFormatierungEx::New(TEAFormatgruppe gruppe)
{
    FFormatOption.Clear();
    FRec->Init();
    // The group has to be set before InitNextCode, which reads it to choose the number range.
    FRec->SFormatGruppe_Nr(gruppe);
    FNew = true;
    FRec->SGUID(EAFormatNeueGuid());
    InitNextCode();
}

void TEAFormatierungEx::Load(int32_t id)
{
    FFormatOption.Clear();
    // With an empty status filter a missing set raises instead of returning a status; the option
    // list has been emptied by then.
    FRec->GetPB()->SetStatusFilter({});
    FRec->SetKeyID(id);
    FRec->GetPB()->Curr();
    FNew = false;
    AfterLoad();
}

void TEAFormatierungEx::AfterLoad()
{
    // A stored set without a GUID gets one in memory; it reaches the table with the next Save.
    if (FRec->LGUID().isEmpty())
        FRec->SGUID(EAFormatNeueGuid());
    TEAFormatOption o;
    o.GetPB()->SetStatusFilter({4, 9});
    // The smallest level and sort values start the walk before the set's first option, negative
    // values included. The loop ends at the first option of another set.
    o.SetKeyEAFormatierungIDFuerLevelSortierungID(FRec->fID, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 0);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fEAFormatierung_ID == FRec->fID; o.GetPB()->Next())
        FFormatOption.Add()->LoadFrom(o);
    SyncIt();
}

void TEAFormatierungEx::Save()
{
    RunInTransaction([&] {
        // The set is written before its options because BeforeSave copies the set's fID into each
        // option that stays.
        if (FNew)
            FRec->GetPB()->Insert();
        else
            FRec->GetPB()->Update();
        FNew = false;
        for (int i = 0; i < FFormatOption.Count(); ++i) {
            TEAFormatOptionEx* o = FFormatOption.Items(i);
            o->BeforeSave(o->IsDeleted());
            if (o->IsDeleted()) {
                // An option both new and deleted was never stored, so there is no row to remove.
                if (!o->IsNew()) {
                    TEAFormatOption stored;
                    stored.SetKeyID(o->Rec()->fID);
                    stored.GetPB()->Curr();
                    stored.GetPB()->Remove();
                }
            } else if (o->IsNew()) {
                o->Rec()->GetPB()->Insert();
            } else {
                // The stored row is read by ID, takes over the edited data and is then updated, so
                // the option's own record need not stand on that row.
                TEAFormatOption stored;
                stored.SetKeyID(o->Rec()->fID);
                stored.GetPB()->Curr();
                stored.CopyDataFrom(o->Rec());
                stored.GetPB()->Update();
            }
        }
    });
    // Removed options are gone now; the others are stored.
    for (int i = FFormatOption.Count() - 1; i >= 0; --i) {
        // Walking backwards keeps the remaining indexes right while Remove shortens the list. If
        // the transaction raises, this loop is not reached and the deleted flags survive.
        TEAFormatOptionEx* o = FFormatOption.Items(i);
        if (o->IsDeleted())
            FFormatOption.Remove(o);
        else
            o->FNew = false;
    }
}

void TEAFormatierungEx::InitNextCode()
{
    const int32_t gruppe = FRec->LFormatGruppe_Nr();
    if (gruppe == eafKeine) {
        FRec->fCode = EAFormatOhneNummer;
        return;
    }
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyArt(FRec->LFormatGruppe_Nr(), EAFormatHoechsteNummer);
    f.GetPB()->Get(11);
    // If the group's last code is 7, the new set gets 8. When nothing is found, or the record
    // found belongs to another group, numbering starts at 1.
    FRec->fCode = f.GetPB()->status() == 0 && f.fFormatGruppe_ID == FRec->fFormatGruppe_ID ? f.fCode + 1 : 1;
}

void TEAFormatierungEx::SyncIt()
{
    // Calling an empty std::function would throw, so without a registration nothing happens.
    if (EAFormatSyncProc())
        EAFormatSyncProc()(*this);
}

void TEAFormatierungEx::PrepareModel()
{
    FRec->SGUID(EAFormatNeueGuid());
    FRec->SBase_GUID(QString());
    FRec->fBase_Version = 0;
    FRec->SBase_Info(QString());
}

QString TEAFormatierungEx::GetAsString() const
{
    // Of these six fields SetAsString takes back group, Matchcode and Bezeichnung; GUID, code and
    // the client's code (0 without a client) are not read from the line.
    const QStringList f = {
        EAFormatMaskieren(FRec->LGUID()),
        QString(QLatin1Char(EAFormatGruppenBuchstabe(FRec->LFormatGruppe_Nr()))),
        QString::number(FRec->fCode),
        EAFormatMaskieren(FRec->LMatchcode()),
        EAFormatMaskieren(FRec->LBezeichnung()),
        QString::number(FibuInfo && FibuInfo->Mandant() ? FibuInfo->Mandant()->fCode : 0),
    };
    return f.join(EAFormatTab);
}

void TEAFormatierungEx::SetAsString(const QString& line)
{
    const QStringList f = EAFormatFelder(line, EAFormatKopfFelder, QStringLiteral("Kopfzeile"));
    const int32_t gruppe = EAFormatGruppeVonBuchstabe(f[1]);
    if (gruppe >= 0)
        FRec->SFormatGruppe_Nr(TEAFormatgruppe(gruppe));
    // A set without a group carries 99999; once the line gives it a group, it needs a number from
    // that group's range. A code already given is kept.
    if (FRec->fCode == EAFormatOhneNummer && FRec->LFormatGruppe_Nr() != eafKeine)
        InitNextCode();
    FRec->SMatchcode(EAFormatDemaskieren(f[3]));
    FRec->SBezeichnung(EAFormatDemaskieren(f[4]));
}

void TEAFormatierungEx::SaveToFile(const QString& fileName)
{
    TEAFormatSchreiber lines;
    SaveToFile(lines, false);
    EAFormatDateiSchreiben(fileName, lines);
}

// With included the set is framed by two lines beginning with "@", the character at which
// LoadFromFile stops reading options.
void TEAFormatierungEx::SaveToFile(TEAFormatSchreiber& writer, bool included)
{
    if (included)
        writer << QStringLiteral("@Start-CustomFormat");
    writer << GetAsString();
    for (int i = 0; i < FFormatOption.GetCountAlive(); ++i)
        writer << FFormatOption.GetItemAlive(i)->GetAsString();
    if (included)
        writer << QStringLiteral("@End-CustomFormat");
}

void TEAFormatierungEx::LoadFromFile(const QString& fileName)
{
    TEAFormatLeser reader(EAFormatDateiLesen(fileName));
    LoadFromFile(reader);
}

void TEAFormatierungEx::LoadFromFile(TEAFormatLeser& reader)
{
    QString header;
    // The next line must be the header itself: a caller reading an embedded set has to consume the
    // start mark first and the end mark afterwards. At the end of the file the set stays
    // unchanged.
    if (!reader.ReadLine(header))
        return;
    // Everything is read and checked before the set changes: a damaged line leaves it whole.
    EAFormatFelder(header, EAFormatKopfFelder, QStringLiteral("Kopfzeile"));
    std::vector<std::unique_ptr<TEAFormatOptionEx>> gelesen;
    while (!reader.Eof() && !reader.Peek().startsWith(QLatin1Char('@'))) {
        QString line;
        reader.ReadLine(line);
        // The option knows the list as its parent but is not yet in it, so an exception in
        // SetAsString discards it without a trace.
        auto o = std::make_unique<TEAFormatOptionEx>(&FFormatOption);
        o->New();
        o->SetAsString(line);
        gelesen.push_back(std::move(o));
    }

    SetAsString(header);
    // Delete merely sets the flag, which makes the next option the first living one; the loop ends
    // when none is left.
    while (FFormatOption.GetCountAlive() > 0)
        FFormatOption.GetItemAlive(0)->Delete();
    for (auto& neu : gelesen) {
        TEAFormatOptionEx* o = FFormatOption.Add();
        o->New();
        o->Rec()->CopyDataFrom(neu->Rec());
        // Once its content has moved into a stored option, the fresh one is new and deleted at the
        // same time, and Save skips it.
        if (TransferToDeleted(o))
            o->Delete();
    }
}

bool TEAFormatierungEx::TransferToDeleted(TEAFormatOptionEx* option)
{
    // Two passes, so that an exact match is not lost to a mere similar one. If deleted options 11
    // and 12 share level and type and the new one equals 12, the first pass revives 12; a single
    // pass by level and type would have overwritten 11.
    TEAFormatOption* neu = option->Rec();
    for (int i = 0; i < FFormatOption.Count(); ++i) {
        TEAFormatOptionEx* alt = FFormatOption.Items(i);
        if (alt == option || !alt->IsDeleted() || alt->IsNew())
            continue;
        // Compared without the set's ID: the new option gets it only when it is saved.
        const int32_t setID = alt->Rec()->fEAFormatierung_ID;
        alt->Rec()->fEAFormatierung_ID = 0;
        // The ID is lent to the new option so that Equals does not fail on the ID alone.
        neu->fID = alt->Rec()->fID;
        const bool gleich = alt->Rec()->Equals(neu);
        alt->Rec()->fEAFormatierung_ID = setID;
        if (gleich) {
            alt->UnDelete();
            return true;
        }
    }
    for (int i = 0; i < FFormatOption.Count(); ++i) {
        TEAFormatOptionEx* alt = FFormatOption.Items(i);
        if (alt == option || !alt->IsDeleted() || alt->IsNew())
            continue;
        if (alt->Rec()->fFuerLevel == neu->fFuerLevel && alt->Rec()->fOption == neu->fOption) {
            const int32_t setID = alt->Rec()->fEAFormatierung_ID;
            // The ID is equalised before the copy and the set's ID restored after it, so the old
            // row keeps both keys and takes the new content.
            neu->fID = alt->Rec()->fID;
            alt->Rec()->CopyDataFrom(neu);
            alt->Rec()->fEAFormatierung_ID = setID;
            alt->UnDelete();
            return true;
        }
    }
    // The first pass may have left a foreign ID in the new option; 0 marks it again as not stored.
    neu->fID = 0;
    return false;
}
