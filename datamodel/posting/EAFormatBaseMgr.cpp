/*
 * Keeps formatting options in lists per level or per result GUID and works out which value takes
 * effect for a row and a column. Managers link to one another: an answer starts from a default, is
 * overlaid with the answers of the linked managers and then with the manager's own lists, so the
 * later overlay wins. ReadFromRecordEx fills the lists from an option set and WriteToRecordEx
 * writes them back, while a registry creates the option objects by type. Results for conditional
 * options must be supplied before resolving, and answers can be cached per manager and in a shared
 * cache.
 */
#include "datamodel/posting/EAFormatBaseMgr.h"

#include "base/records/SSMkAccPB.h"

#include <QtCore/QCryptographicHash>

#include <algorithm>

namespace {

const QString EAFmtMgrCrLf = QStringLiteral("\r\n");

// Adds a line to a text of lines; an empty part adds no separator.
void EAFmtMgrZeile(QString& text, const QString& zeile)
{
    if (text.isEmpty())
        text = zeile;
    else if (!zeile.isEmpty())
        text += EAFmtMgrCrLf + zeile;
}

// The text "A\r\nB" becomes "  A\r\n  B". asInfoText applies this once per link, so a manager two
// links away ends up indented by four spaces.
QString EAFmtMgrEingerueckt(const QString& text)
{
    QString s = text;
    s.replace(EAFmtMgrCrLf, EAFmtMgrCrLf + QStringLiteral("  "));
    return QStringLiteral("  ") + s;
}

uint32_t EAFmtMgrBit(unsigned ordinal) { return 1u << ordinal; }

// Splits each UTF-16 unit by hand, low byte first, so the digest does not depend on the byte order
// of the machine. The letter A goes in as the bytes 41 00 (hex).
void EAFmtMgrHashText(QCryptographicHash& md5, const QString& s)
{
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    md5.addData(b);
}

} // namespace

// ================================================================ one option

void TEAFormatOptionBase::Load(TEAFormatOptionEx* optionEx)
{
    // The entry is remembered because Save writes back into it and ApplyList reads from it what
    // the option applies to.
    FEAFormatOptionEx = optionEx;
    SetWertAsString(optionEx->Rec()->LWert());
    FBedingung = optionEx->Rec()->LBedingung();
}

void TEAFormatOptionBase::Save()
{
    // Default options and cached copies are created without an entry, so they have nothing to save
    // to.
    if (!FEAFormatOptionEx)
        return;
    TEAFormatOption* r = FEAFormatOptionEx->Rec();
    r->SBedingung(FBedingung);
    r->SWert(WertAsString());
    // The stored sort value is the position in the parent list counted from 1. Position matters,
    // because ApplyList lets a later option override an earlier one of the same type.
    if (FParent) {
        for (int i = 0; i < FParent->Count(); ++i)
            if (FParent->Items(i) == this)
                r->fSortierung = i + 1;
    }
    // Takes back the deletion mark that WriteToRecordEx put on the entry beforehand.
    FEAFormatOptionEx->UnDelete();
}

void TEAFormatOptionBase::intOverlayWith(const TEAFormatOptionBase& other)
{
    // A null option carries no setting, so the value collected so far stays in place.
    if (other.isNull())
        return;
    CopyWertFrom(other);
    FisNull = false;
}

// ================================================================ registry

void TEAFormatBaseClassMgr::registerEAFormatOptionClass(TEAFormatOptionType type, TEAFormatOptionFactory create)
{
    FFormatOptionClassList.push_back({type, std::move(create)});
}

const TEAFormatOptionClass* TEAFormatBaseClassMgr::EAFormatOptionClassByType(TEAFormatOptionType type) const
{
    // The first match wins, so registering a type a second time does not replace the earlier
    // factory.
    for (const auto& c : FFormatOptionClassList)
        if (c.type == type)
            return &c;
    return nullptr;
}

std::unique_ptr<TEAFormatOptionBase> TEAFormatBaseClassMgr::CreateOption(TEAFormatOptionType type,
                                                                         TEAFormatOptionList* parent) const
{
    const TEAFormatOptionClass* c = EAFormatOptionClassByType(type);
    // An unknown type throws here; a caller that has to tolerate one asks
    // EAFormatOptionClassByType first, as ReadFromRecordEx does. The message looks up the type's
    // name only if the number lies inside the name table and otherwise shows the number itself.
    if (!c)
        throw EAssertionFailed(Exception::Fmt(QStringLiteral("Für den Formatoptionstyp %1 ist keine Klasse registriert!"),
                                              int(type) >= 0 && int(type) < EAFormatOptionTypeCount
                                                  ? EAFormatOptionTypeAsText[size_t(type)]
                                                  : QString::number(int(type))));
    auto o = c->create(parent);
    o->SetWertAsString(QString());
    return o;
}

TEAFormatBaseClassMgr& glbEAFormatBaseMgr()
{
    // The registry is built on the first call, so classes can be registered during program start
    // whatever the order in which static objects are initialised.
    static TEAFormatBaseClassMgr mgr;
    return mgr;
}

// ================================================================ lists

int32_t EAFormatLevelToPos(int32_t level)
{
    // The levels 95 to 99 are special rows and keep their value. The rest is limited to -4 to 19,
    // so 25 gives 19, -7 gives -4, and 100 also gives 19.
    if (level >= 95 && level <= 99)
        return level;
    return std::clamp(level, -4, 19);
}

TEAFormatOptionList::TEAFormatOptionList(TEAFormatMgrBase* aParent, int32_t level, const QString& resultGUID)
    : FParent(aParent)
    , FMylevel(level)
    , FMyResultGUID(resultGUID)
{
}

TEAFormatOptionList::~TEAFormatOptionList() = default;

// The same number reads differently per group: level 1 is "Werte" for a column but plain "1" for a
// row. A list that belongs to a result GUID is labelled before its level is looked at.
QString TEAFormatOptionList::MyLevelasString() const
{
    if (!FMyResultGUID.isEmpty())
        return QStringLiteral("Aktuell");
    const TEAFormatgruppeInt g = FParent ? FParent->FormatGruppe() : efgiBasis;
    switch (g) {
    case efgiBasis:
        return QStringLiteral("Format");
    case efgiReihe:
    case efgiCustomReihe:
        switch (FMylevel) {
        case 95: return QStringLiteral("GesamtSumme");
        case 96: return QStringLiteral("ProfitSumme");
        case 97: return QStringLiteral("KoreInfo");
        case 98: return QStringLiteral("DavonPos");
        case 99: return QStringLiteral("Konten");
        case -1: return QStringLiteral("Üb. 1");
        case -2: return QStringLiteral("Üb. 2");
        case -3: return QStringLiteral("Üb. 3");
        case -4: return QStringLiteral("Üb. 4");
        default: break;
        }
        break;
    case efgiSpalte:
    case efgiCustomSpalte:
        switch (FMylevel) {
        case 1: return QStringLiteral("Werte");
        case 2: return QStringLiteral("Üb. 1");
        case 3: return QStringLiteral("Üb. 2");
        case 4: return QStringLiteral("Üb. 3");
        case 5: return QStringLiteral("Allgemein");
        case 6: return QStringLiteral("Üb. 4");
        default: break;
        }
        break;
    default:
        break;
    }
    return QString::number(FMylevel);
}

// Creates the option together with a new entry in the formatting set, so that Save has a target.
// Empty sets passed for fuer or fuer2 are replaced by defaults that depend on the option type. The
// list keeps the option; the caller only gets a pointer to it.
TEAFormatOptionBase* TEAFormatOptionList::New(TEAFormatOptionType option, TEAFormatFuerSet fuer, TEAFormatFuer2Set fuer2)
{
    if (fuer.empty())
        fuer = option == eaftSeitenumbruch ? TEAFormatFuerSet {effUeberschrift, effDaten}
                                           : TEAFormatFuerSet {effUeberschrift, effSumme, effDaten};
    if (fuer2.empty())
        fuer2 = option == eaftZusatztext ? TEAFormatFuer2Set {ef2Bezeichnung} : TEAFormatFuer2Set {ef2Bezeichnung, ef2Werte};
    auto o = glbEAFormatBaseMgr().CreateOption(option, this);
    TEAFormatierungEx* ex = FParent ? FParent->EAFormatierungEx() : nullptr;
    // Thrown before anything is added, so the list is unchanged when no formatting set is
    // attached.
    if (!ex)
        throw EAssertionFailed(QStringLiteral("Formatoption ohne Formatierung angelegt!"));
    TEAFormatOptionEx* optEx = ex->FormatOption().Add();
    optEx->New();
    o->SetEAFormatOptionEx(optEx);
    TEAFormatOption* r = optEx->Rec();
    r->fFuerLevel = FMylevel;
    r->SResultGUID(FMyResultGUID);
    r->SFormatFuer(fuer);
    r->SFormatFuer2(fuer2);
    r->fOption = option;
    FItems.push_back(std::move(o));
    return FItems.back().get();
}

// Each list has one reusable object per type, and each call resets it. A pointer from an earlier
// call for the same list and type therefore shows the newer answer, which is why GetEffFormat
// copies the result before caching it.
TEAFormatOptionBase* TEAFormatOptionList::DefaultEAFormatOptionByType(TEAFormatOptionType type)
{
    auto& slot = FDefaultEAFormatOptions.at(size_t(type));
    if (!slot)
        slot = glbEAFormatBaseMgr().CreateOption(type, nullptr);
    slot->SetIsNull(true);
    slot->InitToDefault();
    return slot.get();
}

TEAFormatOptionList* TEAFormatLevelOptionList::FindByLevel(int32_t level) const
{
    // The level is limited first, so asking for 25 finds the list that was created for 19.
    const int32_t pos = EAFormatLevelToPos(level);
    for (const auto& l : FItems)
        if (l->MyLevel() == pos)
            return l.get();
    return nullptr;
}

// Creates a missing list, so even a mere query can leave an empty one behind. For that reason
// IsEmpty counts options and not lists.
TEAFormatOptionList* TEAFormatLevelOptionList::GetItemsByLevel(int32_t level)
{
    if (TEAFormatOptionList* l = FindByLevel(level))
        return l;
    FItems.push_back(std::make_unique<TEAFormatOptionList>(FParent, EAFormatLevelToPos(level), QString()));
    return FItems.back().get();
}

TEAFormatOptionList* TEAFormatLevelOptionListHashed::GetItemByGUID(const QString& guid)
{
    if (TEAFormatOptionList* l = FindByGUID(guid))
        return l;
    // Lists for a GUID carry level 0, and they are found through the hash map, not by level.
    FItems.push_back(std::make_unique<TEAFormatOptionList>(FParent, 0, guid));
    FHashMap.insert(guid, FItems.back().get());
    return FItems.back().get();
}

void TEAFormatLevelOptionListHashed::Clear()
{
    // The map only points at lists that FItems owns, so both have to be emptied together.
    FHashMap.clear();
    FItems.clear();
}

// ================================================================ manager

TEAFormatMgrBase::TEAFormatMgrBase(TEAFormatgruppeInt formatGruppe, const QString& internalName)
    : FInternalName(internalName)
    , FFormatGruppe(formatGruppe)
    , FLevel(this)
{
}

TEAFormatMgrBase::~TEAFormatMgrBase()
{
    FCache.clear();
    ClearLists();
}

TEAFormatLevelOptionListHashed& TEAFormatMgrBase::ResultGUIDList()
{
    // Created on first use. Code that only reads tests the pointer instead, so resolving does not
    // create the list collection.
    if (!FResultGUIDList)
        FResultGUIDList = std::make_unique<TEAFormatLevelOptionListHashed>(this);
    return *FResultGUIDList;
}

void TEAFormatMgrBase::ClearLists()
{
    // Cached answers were computed from the lists and must not outlive them.
    FCache.clear();
    FLevel.Clear();
    if (FResultGUIDList)
        FResultGUIDList->Clear();
}

void TEAFormatMgrBase::ReleaseEx()
{
    // Frees only a set the manager created itself. One handed in through SetEAFormatierungEx is
    // merely forgotten and stays with its owner.
    FEAFormatierungEx = nullptr;
    FOwnedEx.reset();
}

void TEAFormatMgrBase::SetEAFormatierungEx(TEAFormatierungEx* value)
{
    if (value == FEAFormatierungEx)
        return;
    ReleaseEx();
    // This only switches the set; ReadFromRecordEx is what fills the lists from it.
    FEAFormatierungEx = value;
}

void TEAFormatMgrBase::New()
{
    // Options in the lists point at entries of the set, so the lists are dropped before the set is
    // released.
    ClearLists();
    ReleaseEx();
    TEAFormatgruppe gruppe = eafKeine;
    // Custom rows and columns are stored under the same group as the plain ones. A group not
    // listed here, such as the two cell groups, throws, and by then the former lists and set are
    // already gone.
    switch (FFormatGruppe) {
    case efgiBasis:
        gruppe = eafKeine;
        break;
    case efgiSpalte:
    case efgiCustomSpalte:
        gruppe = eafSpalte;
        break;
    case efgiReihe:
    case efgiCustomReihe:
        gruppe = eafReihe;
        break;
    default:
        throw EAssertionFailed(QStringLiteral("Formatgruppe bei TEAFormatMgrBase.New falsch!"));
    }
    FOwnedEx = std::make_unique<TEAFormatierungEx>();
    FEAFormatierungEx = FOwnedEx.get();
    FOwnedEx->New(eafKeine);
    FOwnedEx->Rec()->SFormatGruppe_Nr(gruppe);
    // Custom row and column sets get no code of their own at this point.
    if (FFormatGruppe != efgiCustomReihe && FFormatGruppe != efgiCustomSpalte)
        FOwnedEx->InitNextCode();
}

void TEAFormatMgrBase::LoadFromDB(int32_t refID)
{
    if (!FEAFormatierungEx || !FOwnedEx) {
        // A set of the caller's is left to the caller; the manager loads into one of its own.
        FOwnedEx = std::make_unique<TEAFormatierungEx>();
        FEAFormatierungEx = FOwnedEx.get();
    }
    FOwnedEx->Load(refID);
    TEAFormatierung* r = FOwnedEx->Rec();
    // A GUID text that starts with a NUL character counts as not set and is replaced by an empty
    // one. The empty test on these fields then works as for other records.
    if (r->LGUID().startsWith(QChar(0)))
        r->SGUID(QString());
    if (r->LBase_GUID().startsWith(QChar(0)))
        r->SBase_GUID(QString());
    ReadFromRecordEx();
}

void TEAFormatMgrBase::UseDBRecord(TEAFormatierung& rec)
{
    if (!FEAFormatierungEx)
        return;
    TEAFormatierung* r = FEAFormatierungEx->Rec();
    // Takes over the fields of another record while this one keeps its identity: id, GUID and the
    // details of its base are put aside before the copy and written back after it. The options and
    // the lists are not touched.
    const QString guid = r->LGUID(), baseGuid = r->LBase_GUID(), baseInfo = r->LBase_Info();
    const int32_t baseVersion = r->fBase_Version, id = r->fID;
    r->CopyDataFrom(&rec);
    r->fID = id;
    r->SGUID(guid);
    r->SBase_GUID(baseGuid);
    r->fBase_Version = baseVersion;
    r->SBase_Info(baseInfo);
}

void TEAFormatMgrBase::ReadFromRecordEx()
{
    ClearLists();
    if (!FEAFormatierungEx)
        return;
    TEAFormatOptionExList& opts = FEAFormatierungEx->FormatOption();
    for (int i = 0; i < opts.Count(); ++i) {
        TEAFormatOptionEx* ex = opts.Items(i);
        const auto type = TEAFormatOptionType(ex->Rec()->fOption);
        // An option of a type no class is registered for stays in the set as it was stored.
        if (!ex->IsAlive() || !glbEAFormatBaseMgr().EAFormatOptionClassByType(type))
            continue;
        const QString guid = ex->Rec()->LResultGUID();
        // A result GUID takes precedence over the level: an option that has one goes into the list
        // of that GUID, and its stored level plays no part in the choice.
        TEAFormatOptionList* list = guid.isEmpty() ? FLevel.GetItemsByLevel(ex->Rec()->fFuerLevel)
                                                   : ResultGUIDList().GetItemByGUID(guid);
        // New would add a second entry to the set for an option that already has one, so the
        // option is created directly and tied to its entry by Load.
        auto o = glbEAFormatBaseMgr().CreateOption(type, list);
        o->Load(ex);
        list->Append(std::move(o));
    }
}

// Works by marking and reviving. If the set holds entries A and B but the lists only still contain
// A, both are marked as deleted, Save on A takes its mark back, and B stays deleted. Saving must
// therefore come after the marking loop.
void TEAFormatMgrBase::WriteToRecordEx()
{
    if (!FEAFormatierungEx)
        return;
    TEAFormatOptionExList& opts = FEAFormatierungEx->FormatOption();
    // Options the manager cannot represent are kept; the others come back from the lists.
    for (int i = 0; i < opts.Count(); ++i)
        if (glbEAFormatBaseMgr().EAFormatOptionClassByType(TEAFormatOptionType(opts.Items(i)->Rec()->fOption)))
            opts.Items(i)->Delete();
    for (int i = 0; i < FLevel.Count(); ++i) {
        TEAFormatOptionList* l = FLevel.GetItemByIndex(i);
        for (int j = 0; j < l->Count(); ++j)
            l->Items(j)->Save();
    }
    if (FResultGUIDList)
        for (int i = 0; i < FResultGUIDList->Count(); ++i) {
            TEAFormatOptionList* l = FResultGUIDList->Items(i);
            for (int j = 0; j < l->Count(); ++j)
                l->Items(j)->Save();
        }
}

void TEAFormatMgrBase::SaveToDB()
{
    if (!FEAFormatierungEx)
        return;
    // The lists are the working state, so they have to reach the set before it is stored.
    WriteToRecordEx();
    FEAFormatierungEx->Save();
}

// Rebuilds the source's options through New, so each copy gets an entry in this manager's own set.
// The record's fields are copied only if this manager had no set yet; links, name and group stay
// as they are. Entries of the former options remain in the set until WriteToRecordEx marks them as
// deleted.
void TEAFormatMgrBase::Assign(TEAFormatMgrBase& source)
{
    if (!FEAFormatierungEx) {
        FOwnedEx = std::make_unique<TEAFormatierungEx>();
        FEAFormatierungEx = FOwnedEx.get();
        FOwnedEx->New(eafKeine);
        if (source.FEAFormatierungEx)
            FOwnedEx->Rec()->CopyDataFrom(source.FEAFormatierungEx->Rec());
    }
    ClearLists();
    auto kopiere = [](TEAFormatOptionList* von, TEAFormatOptionList* nach) {
        for (int j = 0; j < von->Count(); ++j) {
            TEAFormatOptionBase* q = von->Items(j);
            TEAFormatOption* qr = q->EAFormatOptionEx() ? q->EAFormatOptionEx()->Rec() : nullptr;
            // Without an entry the source option has no record of what it applies to, so empty
            // sets are passed and New fills in its defaults.
            TEAFormatOptionBase* o = nach->New(q->formatOptionType(), qr ? qr->LFormatFuer() : TEAFormatFuerSet {},
                                               qr ? qr->LFormatFuer2() : TEAFormatFuer2Set {});
            o->SetWertAsString(q->WertAsString());
            o->SetBedingung(q->Bedingung());
        }
    };
    for (int i = 0; i < source.FLevel.Count(); ++i) {
        TEAFormatOptionList* l = source.FLevel.GetItemByIndex(i);
        kopiere(l, FLevel.GetItemsByLevel(l->MyLevel()));
    }
    if (source.FResultGUIDList)
        for (int i = 0; i < source.FResultGUIDList->Count(); ++i) {
            TEAFormatOptionList* l = source.FResultGUIDList->Items(i);
            kopiere(l, ResultGUIDList().GetItemByGUID(l->MyResultGUID()));
        }
}

// Looks at the manager's own options only; what linked managers contribute does not count.
bool TEAFormatMgrBase::IsEmpty() const
{
    for (int i = 0; i < FLevel.Count(); ++i)
        if (FLevel.GetItemByIndex(i)->Count() > 0)
            return false;
    if (FResultGUIDList)
        for (int i = 0; i < FResultGUIDList->Count(); ++i)
            if (FResultGUIDList->Items(i)->Count() > 0)
                return false;
    return true;
}

QString TEAFormatMgrBase::MyInfoText()
{
    QString s = FInternalName;
    for (int i = 0; i < FLevel.Count(); ++i) {
        TEAFormatOptionList* l = FLevel.GetItemByIndex(i);
        for (int j = 0; j < l->Count(); ++j) {
            TEAFormatOptionBase* o = l->Items(j);
            EAFmtMgrZeile(s, QString::number(l->MyLevel()) + QLatin1Char(' ')
                                 + EAFormatOptionTypeAsText[size_t(o->formatOptionType())] + QStringLiteral(": ")
                                 + o->WertAsString());
        }
    }
    // The code is shown only for a record whose id is not 0.
    if (FEAFormatierungEx && FEAFormatierungEx->Rec()->fID != 0)
        EAFmtMgrZeile(s, QStringLiteral("Datenbank: Code ") + QString::number(FEAFormatierungEx->Rec()->fCode));
    EAFmtMgrZeile(s, QStringLiteral("---"));
    return s;
}

QString TEAFormatMgrBase::asInfoText()
{
    QString s = MyInfoText();
    // The walk through the links ends because SetLink refuses circles. A manager that is reachable
    // by two paths is printed twice.
    const std::pair<TEAFormatMgrBase*, QString> links[] = {
        {FCustomFormat, QStringLiteral("Custom:")},
        {FVorgaenger, QStringLiteral("Vorgänger:")},
        {FVorgaengerCol, QStringLiteral("Spalte:")},
        {FVorgaengerRow, QStringLiteral("Reihe:")},
    };
    for (const auto& [mgr, label] : links)
        if (mgr) {
            EAFmtMgrZeile(s, label);
            EAFmtMgrZeile(s, EAFmtMgrEingerueckt(mgr->asInfoText()));
        }
    return s;
}

// ---------------------------------------------------------------- links

bool TEAFormatMgrBase::Erreicht(const TEAFormatMgrBase* ziel) const
{
    // A manager reaches itself, so SetLink also refuses a link from a manager to itself.
    if (this == ziel)
        return true;
    for (const TEAFormatMgrBase* l : {FVorgaenger, FVorgaengerRow, FVorgaengerCol, FCustomFormat})
        if (l && l->Erreicht(ziel))
            return true;
    return false;
}

void TEAFormatMgrBase::SetLink(TEAFormatMgrBase*& link, TEAFormatMgrBase* value)
{
    // A chain that leads back to this manager would never end being resolved.
    if (value && value->Erreicht(this))
        throw EAssertionFailed(Exception::Fmt(QStringLiteral("Zirkulärer Formatverweis: \"%1\" verweist auf \"%2\"."),
                                              FInternalName, value->FInternalName));
    link = value;
    // Cached answers contain values that came through the former link.
    FCache.clear();
}

// ---------------------------------------------------------------- resolution

TEAFormatOptionList* TEAFormatMgrBase::GetOptionListByLevel(int32_t rowLevel, int32_t colLevel, bool main)
{
    // Rows go by rowLevel, columns by colLevel, the base group uses level 1 and cells use level 0.
    // With main false, only the column groups have a list: level 5, the general one, which Resolve
    // applies before the list of the actual column level so that the latter wins.
    switch (FFormatGruppe) {
    case efgiBasis:
        return main ? FLevel.GetItemsByLevel(1) : nullptr;
    case efgiReihe:
    case efgiCustomReihe:
        return main ? FLevel.GetItemsByLevel(rowLevel) : nullptr;
    case efgiSpalte:
    case efgiCustomSpalte:
        return FLevel.GetItemsByLevel(main ? colLevel : 5);
    case efgiZelle:
    case efgiZelleDruck:
        return main ? FLevel.GetItemsByLevel(0) : nullptr;
    }
    return nullptr;
}

bool TEAFormatMgrBase::OptionIsTrue(const QString& bedingung) const
{
    if (bedingung.isEmpty())
        return true;
    // A manager without results of its own passes the question along FVorgaenger only, not along
    // the row, column or custom link. Where that chain ends without results, it throws instead of
    // treating the condition as false.
    if ((!FEvalOptionResults || FEvalOptionResults->isEmpty()) && FVorgaenger)
        return FVorgaenger->OptionIsTrue(bedingung);
    if (!FEvalOptionResults)
        throw EAssertionFailed(QStringLiteral("Interner Fehler: Bedingte Formatierungen nicht berechnet!"));
    // The condition's text is the key, so results must be stored under exactly the text that
    // FillEvalOptions collected.
    const auto it = FEvalOptionResults->constFind(bedingung);
    if (it == FEvalOptionResults->constEnd())
        throw EAssertionFailed(bedingung + QStringLiteral(" nicht berechnet!"));
    return it.value();
}

// Overlays r with the options of its type that pass both filters and whose condition holds, in
// list order, so the last match wins. Conditions are put to evaluator, the manager the query
// started at, and not to the manager that owns the list.
void TEAFormatMgrBase::ApplyList(TEAFormatMgrBase& evaluator, TEAFormatOptionList* list, TEAFormatOptionBase& r,
                                 TEAFormatFuer fuer, TEAFormatFuer2 fuer2)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        TEAFormatOptionBase* o = list->Items(i);
        if (o->formatOptionType() != r.formatOptionType())
            continue;
        const TEAFormatOption* rec = o->EAFormatOptionEx() ? o->EAFormatOptionEx()->Rec() : nullptr;
        // effAllgemein, like ef2Allgemein below, switches its filter off. With another value, an
        // option without an entry cannot match.
        if (fuer != effAllgemein && !(rec && rec->LFormatFuer().contains(fuer)))
            continue;
        if (fuer2 != ef2Allgemein && !(rec && rec->LFormatFuer2().contains(fuer2)))
            continue;
        if (!evaluator.OptionIsTrue(o->Bedingung()))
            continue;
        r.intOverlayWith(*o);
    }
}

// Returns the reusable default object of the main list, not a new one, so the answer has to be
// used or copied before the next query for the same level and type.
TEAFormatOptionBase* TEAFormatMgrBase::Resolve(TEAFormatMgrBase& evaluator, int32_t rowLevel, int32_t colLevel,
                                               TEAFormatOptionType optionType, TEAFormatFuer fuer, TEAFormatFuer2 fuer2,
                                               const QString& fuerResultGUID)
{
    TEAFormatOptionList* main = GetOptionListByLevel(rowLevel, colLevel, true);
    // Groups without a main list still answer with a default of their own.
    if (!main)
        main = FLevel.GetItemsByLevel(0);
    TEAFormatOptionBase* r = main->DefaultEAFormatOptionByType(optionType);
    // The order sets the precedence: FCustomFormat overrides FVorgaengerCol, that overrides
    // FVorgaengerRow, and that overrides FVorgaenger. Each answer is overlaid at once, because a
    // manager reached by two paths reuses its object for the second one.
    for (TEAFormatMgrBase* link : {FVorgaenger, FVorgaengerRow, FVorgaengerCol, FCustomFormat})
        if (link)
            r->intOverlayWith(*link->Resolve(evaluator, rowLevel, colLevel, optionType, fuer, fuer2, fuerResultGUID));
    // The manager's own lists come after the links and go from general to specific. If the general
    // column list, the main list and the GUID list each set a value, the one from the GUID list
    // remains.
    ApplyList(evaluator, GetOptionListByLevel(rowLevel, colLevel, false), *r, fuer, fuer2);
    ApplyList(evaluator, main, *r, fuer, fuer2);
    if (!fuerResultGUID.isEmpty() && FResultGUIDList)
        ApplyList(evaluator, FResultGUIDList->FindByGUID(fuerResultGUID), *r, fuer, fuer2);
    return r;
}

// Looks in the manager's own cache, then in the shared one, and resolves only if both miss. A
// cacheable manager returns a copy held by the cache; otherwise the result is the reusable object
// from Resolve, which a later query overwrites.
TEAFormatOptionBase* TEAFormatMgrBase::GetEffFormat(int32_t rowLevel, int32_t colLevel, TEAFormatOptionType optionType,
                                                    TEAFormatFuer fuer, TEAFormatFuer2 fuer2, const QString& fuerResultGUID)
{
    TEAFormatCacheKey key;
    if (FCacheable) {
        ClearCacheIfInvalid();
        key = {rowLevel, colLevel, optionType, fuer, fuer2, fuerResultGUID};
        if (auto it = FCache.constFind(key); it != FCache.constEnd())
            return it.value().get();
    }
    std::pair<QString, TEAFormatCacheKey> geteilt;
    if (FCacheable && FSharedCache) {
        // The chain text is part of the shared key, so only managers with an equal FSharedChain
        // use each other's answers.
        geteilt = {FSharedChain, key};
        // A result line without options of its own resolves as any other.
        if (!HatOptionenFuer(fuerResultGUID))
            geteilt.second.resultGUID.clear();
        if (auto it = FSharedCache->constFind(geteilt); it != FSharedCache->constEnd()) {
            // The manager's own entry keeps the full key with the GUID, so repeating the query
            // hits above without walking the links in HatOptionenFuer.
            FCache.insert(std::move(key), it.value());
            return it.value().get();
        }
    }
    TEAFormatOptionBase* r = Resolve(*this, rowLevel, colLevel, optionType, fuer, fuer2, fuerResultGUID);
    if (!FCacheable)
        return r;
    // Resolve's object is reset by the next query, so the cache needs a copy. The null flag is
    // carried over as well, because a null answer must stay without effect when it is overlaid.
    std::shared_ptr<TEAFormatOptionBase> kopie = glbEAFormatBaseMgr().CreateOption(optionType, nullptr);
    kopie->CopyWertFrom(*r);
    kopie->SetIsNull(r->isNull());
    kopie->SetBedingung(r->Bedingung());
    kopie->SetCacheKey(key);
    // The key can be moved away here because SetCacheKey and the shared key were given it
    // beforehand.
    FCache.insert(std::move(key), kopie);
    if (FSharedCache)
        FSharedCache->insert(std::move(geteilt), kopie);
    return kopie.get();
}

bool TEAFormatMgrBase::HatOptionenFuer(const QString& guid) const
{
    if (guid.isEmpty())
        return false;
    // An existing list is enough, even if it is empty; the walk goes on through the links because
    // Resolve would read their GUID lists too.
    if (FResultGUIDList && FResultGUIDList->FindByGUID(guid))
        return true;
    for (const TEAFormatMgrBase* link : {FVorgaenger, FVorgaengerRow, FVorgaengerCol, FCustomFormat})
        if (link && link->HatOptionenFuer(guid))
            return true;
    return false;
}

// Collects the condition texts that resolving may ask for, without regard to the fuer filters and
// with duplicates left in. It has to stay in step with Resolve: a list read there but skipped here
// would make OptionIsTrue throw for its conditions.
void TEAFormatMgrBase::FillEvalOptions(int32_t rowLevel, int32_t colLevel, const QString& fuerResultGUID,
                                       QStringList& evals)
{
    for (TEAFormatMgrBase* link : {FVorgaenger, FVorgaengerRow, FVorgaengerCol, FCustomFormat})
        if (link)
            link->FillEvalOptions(rowLevel, colLevel, fuerResultGUID, evals);
    auto sammle = [&](TEAFormatOptionList* l) {
        if (!l)
            return;
        for (int i = 0; i < l->Count(); ++i)
            if (!l->Items(i)->Bedingung().isEmpty())
                evals << l->Items(i)->Bedingung();
    };
    sammle(GetOptionListByLevel(rowLevel, colLevel, true));
    sammle(GetOptionListByLevel(rowLevel, colLevel, false));
    if (!fuerResultGUID.isEmpty() && FResultGUIDList)
        sammle(FResultGUIDList->FindByGUID(fuerResultGUID));
}

void TEAFormatMgrBase::SetEvalOptionResults(const TEAFormatEvalResults* results)
{
    // These results are only borrowed, so the caller must keep them alive while the manager uses
    // them. Results the manager owned before are freed.
    FOwnedEvalOptionResults.reset();
    FEvalOptionResults = results;
}

void TEAFormatMgrBase::OwnEvalOptionResults(std::unique_ptr<TEAFormatEvalResults> results)
{
    // Here the manager takes ownership; readers still go through FEvalOptionResults, whichever way
    // the results came in.
    FOwnedEvalOptionResults = std::move(results);
    FEvalOptionResults = FOwnedEvalOptionResults.get();
}

// ---------------------------------------------------------------- cache

QString TEAFormatMgrBase::CalcCacheHash(int32_t rowLevel, int32_t colLevel, TEAFormatOptionType optionType,
                                        TEAFormatFuer fuer, TEAFormatFuer2 fuer2, const QString& fuerResultGUID)
{
    // Each number takes eight places in upper-case hex, padded with blanks: level 1 gives seven
    // blanks and a 1, level -1 gives FFFFFFFF. The two filters go in as bits, so ordinal 2 appears
    // as 4.
    return QString::asprintf("%8X%8X%8X%8X%8X", uint32_t(rowLevel), uint32_t(colLevel), uint32_t(optionType),
                             EAFmtMgrBit(fuer), EAFmtMgrBit(fuer2))
        + fuerResultGUID;
}

size_t qHash(const TEAFormatCacheKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.rowLevel, key.colLevel, int32_t(key.optionType), uint8_t(key.fuer), uint8_t(key.fuer2), key.resultGUID);
}

QString TEAFormatOptionBase::CacheHashStr() const
{
    // The text is built from the stored key on request; an option that is not in a cache has none.
    if (!FImCache)
        return {};
    const TEAFormatCacheKey& k = FCacheKey;
    return TEAFormatMgrBase::CalcCacheHash(k.rowLevel, k.colLevel, k.optionType, k.fuer, k.fuer2, k.resultGUID);
}

void TEAFormatMgrBase::ClearCacheIfInvalid()
{
    if (!FONCacheValdidVersion)
        return;
    // The callback writes the current version into the variable. With FCacheVersion 3, an answer
    // of 4 clears the cache and an answer of 3 keeps it. If the callback leaves the variable
    // alone, 9999 counts as newer than any lower version.
    int version = 9999;
    FONCacheValdidVersion(version);
    if (FCacheVersion < version)
        ClearCache();
}

void TEAFormatMgrBase::ClearCache()
{
    for (auto& o : FCache)
        // A shared answer stays keyed while other sets still hold it.
        if (o.use_count() == 1)
            o->ClearCacheKey();
    FCache.clear();
    // Records the version the emptied cache now starts from, so the next check does not clear it
    // again without a change.
    if (FONCacheValdidVersion)
        FONCacheValdidVersion(FCacheVersion);
}

// ---------------------------------------------------------------- conditions hash

void TEAFormatMgrBase::BedingungenHashTeil(QCryptographicHash& md5, const QString& prefix)
{
    // Only conditions enter the hash, together with their place, so changing an option's value
    // leaves it as it is. The second option of the first list contributes the prefix, "0", "1" and
    // its condition.
    for (int i = 0; i < FLevel.Count(); ++i) {
        TEAFormatOptionList* l = FLevel.GetItemByIndex(i);
        for (int j = 0; j < l->Count(); ++j)
            if (!l->Items(j)->Bedingung().isEmpty())
                for (const QString& s : {prefix, QString::number(i), QString::number(j), l->Items(j)->Bedingung()})
                    EAFmtMgrHashText(md5, s);
    }
    // The extra "G" keeps a condition in a GUID list apart from one at the same position in a
    // level list.
    if (FResultGUIDList)
        for (int i = 0; i < FResultGUIDList->Count(); ++i) {
            TEAFormatOptionList* l = FResultGUIDList->Items(i);
            for (int j = 0; j < l->Count(); ++j)
                if (!l->Items(j)->Bedingung().isEmpty())
                    for (const QString& s : {prefix, QStringLiteral("G"), QString::number(i), QString::number(j),
                                             l->Items(j)->Bedingung()})
                        EAFmtMgrHashText(md5, s);
        }
    const std::pair<TEAFormatMgrBase*, const char*> links[] = {
        {FCustomFormat, "C"}, {FVorgaenger, "V"}, {FVorgaengerCol, "L"}, {FVorgaengerRow, "R"}};
    // Each link adds its letter to the prefix, so conditions reached through FCustomFormat and
    // then FVorgaenger carry "CV". The same manager thus contributes differently depending on the
    // path that leads to it.
    for (const auto& [mgr, kennung] : links)
        if (mgr)
            mgr->BedingungenHashTeil(md5, prefix + QLatin1String(kennung));
}

QString TEAFormatMgrBase::BedingungenHash()
{
    // The digest covers this manager and those it links to, and comes back as 32 upper-case hex
    // digits.
    QCryptographicHash md5(QCryptographicHash::Md5);
    BedingungenHashTeil(md5, QString());
    return QString::fromLatin1(md5.result().toHex().toUpper());
}
