/*
 * Loads the descriptions of user-defined attributes from the client's database and publishes each
 * as a dynamic property on the record class of its table. NeuLaden fills a cache by table and
 * name, and RegisterProp hangs accessors on the class metadata. These accessors look the
 * description up again at each access, fetch or store the value as text through the record, and
 * convert it with the description's L and S methods. The metadata refers back to this object and
 * its cache, so Clear withdraws the properties before it frees what they use. Customers and
 * prospects share the descriptions of the customer table.
 */
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"

#include <algorithm>
#include <cstring>
#include <functional>

QK_DEFINE_CLASS_EX(TMandantMerkmale::TEnumMerkmalInfo, "DMandantEx", [](auto& m) {
    using C = TMandantMerkmale::TEnumMerkmalInfo;
    // The properties are given a getter and no setter: the info objects describe a choice and are
    // not edited through them.
    m.AddProp(QStringLiteral("Bezeichnung"), GetTypeInfoPP(tikString), QK_GETSTR(C, Bezeichnung), nullptr);
    m.AddProp(QStringLiteral("Auspraegung"), GetTypeInfoPP(tikString), QK_GETSTR(C, Auspraegung), nullptr);
    m.AddProp(QStringLiteral("Standard"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, Standard), nullptr);
})

namespace {

// Owned by CreateMandantMerkmale and FreeMandantMerkmale.
TMandantMerkmale* DMandantExMerkmaleInstanz = nullptr;

// Registration, removal and lookup share these two texts; the lookups cut them off by length to
// get back to the attribute's name.
const QString DMandantExMerkmalPrefix = QStringLiteral("Merkmal_");
const QString DMandantExInfoSuffix = QStringLiteral("_Info");

// Table and attribute names are cached in upper case, which makes lookups independent of the
// spelling and lets "Farbe" and "FARBE" collide as duplicates.
QString DMandantExSchluessel(const QString& s) { return s.toUpper(); }

// Reads the rows of rec from the key in its key buffer on (greater or equal) while more holds.
template <class R, class F>
void DMandantExLies(R& rec, const std::function<bool()>& weiter, F&& jede)
{
    TMkPB* pb = rec.GetPB();
    pb->SetStatusFilter({4, 9});
    // The condition is tested on the row just read, before it is handed on, so the first row
    // outside the wanted range ends the loop unprocessed.
    for (pb->Get(9); pb->status() == 0 && weiter(); pb->Get(6))
        jede();
}

TRecord* DMandantExRecord(TObject* obj) { return dynamic_cast<TRecord*>(obj); }

} // namespace

// ---------------------------------------------------------------- TMandantMerkmalBeschreibung

TMandantMerkmalBeschreibung::TMandantMerkmalBeschreibung(const TBaseMerkmalBeschreibung& rec)
    : fID(rec.fID),
      fTableName(rec.LTableName()),
      fBezeichnung(rec.LBezeichnung()),
      fTyp(rec.LTyp_Nr()),
      fLaenge(rec.fLaenge),
      fKommastellen(rec.fKommastellen),
      fOrdnung(rec.fOrdnung),
      fDefault_ID(rec.fDefault_ID),
      fVersteckt(rec.fVersteckt)
{
    // The choices are copied in reading order, and that order matters: a choice's index is the
    // ordinal that LEnum returns and SEnum takes.
    TBaseMerkmalAuspraegung a;
    a.SetKeyBezeichnung(fID, QString());
    // The lowest name of the description: below the blanks of an empty name.
    TKeyBuffer& kb = a.GetPB()->keyBuffer();
    std::memset(kb.key + sizeof(a.fMerkmal_ID), 0, size_t(kb.len) - sizeof(a.fMerkmal_ID));
    // The rows of the next description follow directly in the key, so reading stops as soon as the
    // description id changes.
    DMandantExLies(a, [&] { return a.fMerkmal_ID == fID; },
                   [&] { fAuspraegungen.push_back({a.fID, a.LAuspraegung(), a.LBezeichnung(), bool(a.fIstTrue)}); });
}

QString TMandantMerkmalBeschreibung::Defaultwert() const
{
    // A negative length counts as zero, giving an empty text.
    const QString blanks(std::max<int>(fLaenge, 0), u' ');
    switch (fTyp) {
    case mtBoolean:
    case mtEnum: {
        // If no choice has the default id, the one with the lowest id is taken, not the first in
        // the list. A description without choices yields blanks.
        const TAuspraegung* erste = nullptr;
        for (const TAuspraegung& a : fAuspraegungen) {
            if (a.ID == fDefault_ID)
                return a.Auspraegung;
            if (!erste || a.ID < erste->ID)
                erste = &a;
        }
        return erste ? erste->Auspraegung : blanks;
    }
    case mtGanzzahl:
        return fLaenge <= 0 ? QStringLiteral("0") : QString(fLaenge, u'0');
    case mtZahl: {
        if (fLaenge <= 0)
            return SZahl(0);
        // At least one place must remain for the comma, otherwise the index below would be
        // negative.
        if (fKommastellen >= fLaenge)
            throw ERangeError(QStringLiteral("Das Merkmal %1 hat mehr Kommastellen als Stellen.").arg(fBezeichnung));
        QString s(fLaenge, u'0');
        // Length 8 with 2 decimals puts the comma at index 8 - 2 - 1 = 5 and gives "00000,00".
        if (fKommastellen > 0)
            s[fLaenge - fKommastellen - 1] = u',';
        return s;
    }
    case mtText:
        return fLaenge <= 0 ? QString() : blanks;
    case mtDatum:
        // Eight blanks keep the width of a stored date; LDatum reads them as no date because they
        // are not digits.
        return QString(8, u' ');
    }
    return blanks;
}

// Numbers and dates are compared by value, so "0", "0,00" and unreadable text all count as
// default. Choices must match the default text exactly.
bool TMandantMerkmalBeschreibung::IstDefaultwert(const QString& wert) const
{
    switch (fTyp) {
    case mtBoolean:
    case mtEnum:
        return wert == Defaultwert();
    case mtGanzzahl:
        return LGanzzahl(wert) == 0;
    case mtZahl:
        return LZahl(wert) == 0;
    case mtText:
        return wert.trimmed().isEmpty();
    case mtDatum:
        return LDatum(wert) == NullDateTime;
    }
    return false;
}

// Compares what the texts mean for the type: "007" equals "7" as an integer, and an unknown choice
// equals the default one because LEnum falls back to it. Plain text must match exactly, blanks
// included.
bool TMandantMerkmalBeschreibung::GleicherWert(const QString& a, const QString& b) const
{
    switch (fTyp) {
    case mtBoolean: return LJaNein(a) == LJaNein(b);
    case mtEnum: return LEnum(a) == LEnum(b);
    case mtGanzzahl: return LGanzzahl(a) == LGanzzahl(b);
    case mtZahl: return LZahl(a) == LZahl(b);
    case mtText: return a == b;
    case mtDatum: return double(LDatum(a)) == double(LDatum(b));
    }
    return false;
}

QString TMandantMerkmalBeschreibung::FormatOldStyle(const QString& wert) const
{
    switch (fTyp) {
    case mtGanzzahl: return QString::number(LGanzzahl(wert));
    case mtZahl:
        // Two decimals give the pattern "0.00"; without decimals the number is shown whole.
        return FormatFloat(fKommastellen > 0 ? QStringLiteral("0.") + QString(fKommastellen, u'0') : QStringLiteral("0"),
                           Extended(LZahl(wert)));
    default: return wert;
    }
}

bool TMandantMerkmalBeschreibung::LJaNein(const QString& s) const
{
    // The first choice marked as true decides; any other text, known or not, reads as false.
    for (const TAuspraegung& a : fAuspraegungen)
        if (a.IstTrue)
            return s == a.Auspraegung;
    return false;
}

QString TMandantMerkmalBeschreibung::SJaNein(bool v) const
{
    for (const TAuspraegung& a : fAuspraegungen)
        if (a.IstTrue == v)
            return a.Auspraegung;
    // Writing needs a choice for the wanted truth value; without one there is no text to store.
    throw EAssertionFailed(QStringLiteral("TMerkmalBeschreibung.SJaNein 2"));
}

int32_t TMandantMerkmalBeschreibung::LEnum(const QString& s) const
{
    // The scan goes on past the default choice, since an exact match further down takes
    // precedence. With neither a match nor a default the ordinal is 0.
    int32_t standard = 0;
    for (size_t i = 0; i < fAuspraegungen.size(); ++i) {
        if (fAuspraegungen[i].Auspraegung == s)
            return int32_t(i);
        if (fAuspraegungen[i].ID == fDefault_ID)
            standard = int32_t(i);
    }
    return standard;
}

QString TMandantMerkmalBeschreibung::SEnum(int32_t ordinal) const
{
    // Unlike reading, writing has no fallback: an ordinal outside the list throws.
    if (ordinal < 0 || size_t(ordinal) >= fAuspraegungen.size())
        throw EAssertionFailed(QStringLiteral("TMerkmalBeschreibung.SEnum 2"));
    return fAuspraegungen[size_t(ordinal)].Auspraegung;
}

int32_t TMandantMerkmalBeschreibung::LGanzzahl(const QString& s) const
{
    bool ok = false;
    const int32_t v = s.trimmed().toInt(&ok);
    // Blanks, other text and numbers beyond 32 bits all read as 0.
    return ok ? v : 0;
}

double TMandantMerkmalBeschreibung::LZahl(const QString& s) const
{
    QString t = s.trimmed();
    // Leading zeros of the padded form are dropped: "0012,50" becomes "12,50" and then 12.5, while
    // "0000" becomes empty and counts as 0.
    while (t.startsWith(u'0'))
        t.remove(0, 1);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    // Comma and point are both accepted, since Defaultwert writes a comma and SZahl a point.
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0;
}

// Four decimals are kept whatever the description says: 12.5 is stored as "12.5000", and further
// digits are rounded away.
QString TMandantMerkmalBeschreibung::SZahl(double v) const { return QString::number(v, 'f', 4); }

TDateTime TMandantMerkmalBeschreibung::LDatum(const QString& s) const
{
    // Exactly eight digits in the order year, month, day are expected; "20240230" passes this test
    // but fails as a date below and also reads as none.
    if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }))
        return NullDateTime;
    TDateTime d;
    if (!TDateTime::TryEncodeDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt(), d))
        return NullDateTime;
    return d;
}

QString TMandantMerkmalBeschreibung::SDatum(TDateTime v) const
{
    // No date is stored as an empty text, which LDatum turns back into no date. A time of day is
    // lost on writing.
    if (double(v) == NullDateTime)
        return QString();
    return v.ToDate().toString(QStringLiteral("yyyyMMdd"));
}

// ---------------------------------------------------------------- TMandantMerkmale

TMandantMerkmale::TMandantMerkmale() { NeuLaden(); }

// The registered accessors hold a pointer to this object, so they must leave the metadata before
// it goes.
TMandantMerkmale::~TMandantMerkmale() { Clear(); }

void TMandantMerkmale::NeuLaden()
{
    // The old properties are withdrawn first, as the same names are registered again below.
    Clear();
    TBaseMerkmalBeschreibung r;
    r.SetKeyBezeichnung(QString(), QString());
    // The lowest possible key replaces the one just set, so the scan starts before the first
    // description and runs through those of all tables.
    r.GetPB()->keyBuffer() = r.BuildMinKeyBuffer(r.GetPB()->keyNo());
    QString tabelle;
    TMBListe* liste = nullptr;
    DMandantExLies(r, [] { return true; }, [&] {
        auto mb = std::make_unique<TMandantMerkmalBeschreibung>(r);
        // The list is looked up again only when the table name changes from one row to the next. A
        // table that turns up again later finds its existing list by the upper-case key.
        if (!liste || mb->TableName().compare(tabelle, Qt::CaseInsensitive) != 0) {
            tabelle = mb->TableName();
            liste = &FMBCache[DMandantExSchluessel(tabelle)];
        }
        const QString name = DMandantExSchluessel(mb->Bezeichnung());
        // Tested before the insertion, which would otherwise replace an entry whose address is
        // already registered.
        if (liste->count(name))
            throw EListError(QStringLiteral("Die Liste lässt keine Duplikate zu: %1").arg(mb->Bezeichnung()));
        const TMandantMerkmalBeschreibung& b = *((*liste)[name] = std::move(mb));
        // A description whose table has no known record class stays in the cache but is not
        // published.
        if (TRecordClass cls = MBRC(tabelle)) {
            RegisterProp(cls, b);
            // An attribute of the customer table is published on the prospect class as well; for
            // other classes the slave is the class itself and nothing is registered twice.
            if (MBSlaveRC(cls) != cls)
                RegisterProp(MBSlaveRC(cls), b);
        }
    });
}

void TMandantMerkmale::Clear()
{
    // Order matters: UnregisterProp reads name and type from the descriptions, and the enum
    // properties refer to the type infos, so both must outlive the removal.
    for (auto it = FRegistriert.rbegin(); it != FRegistriert.rend(); ++it)
        UnregisterProp(it->first, *it->second);
    FRegistriert.clear();
    FMBCache.clear();
    FEnumTIs.clear();
}

void TMandantMerkmale::RegisterProp(TRecordClass cls, const TMandantMerkmalBeschreibung& mb)
{
    const TPseudoPropMeta* meta = PseudoPropMetaOf(cls);
    if (!meta)
        return;
    const QString name = DMandantExMerkmalPrefix + mb.Bezeichnung();
    // Each accessor finds the description again by the property's name: the record's table
    // decides, and a description removed meanwhile reads as none.
    auto finde = [this](TObject* o, const TPseudoPropInfo* p) -> std::pair<TRecord*, const TMandantMerkmalBeschreibung*> {
        TRecord* rec = DMandantExRecord(o);
        return {rec, rec ? LMB(rec, p->Name.mid(DMandantExMerkmalPrefix.size())) : nullptr};
    };
    // Builds a getter from a conversion and the value to return when the record has no such
    // description.
    auto lesen = [this, finde](auto wandle, auto leer) {
        return [this, finde, wandle, leer](TObject* o, const TPseudoPropInfo* p) {
            const auto [rec, mb] = finde(o, p);
            return mb ? wandle(*mb, LMerkmal(rec, *mb)) : leer;
        };
    };
    // The matching setter; without a description the write is silently dropped.
    auto schreiben = [this, finde](auto wandle) {
        return [this, finde, wandle](TObject* o, const TPseudoPropInfo* p, auto v) {
            const auto [rec, mb] = finde(o, p);
            if (mb)
                SMerkmal(rec, *mb, wandle(*mb, v));
        };
    };
    using B = const TMandantMerkmalBeschreibung&;
    switch (mb.Typ()) {
    case mtBoolean:
        meta->AddDynPseudoPropBoolean(name, lesen([](B b, const QString& s) { return b.LJaNein(s); }, false),
                                      schreiben([](B b, bool v) { return b.SJaNein(v); }));
        break;
    case mtEnum: {
        QStringList namen;
        for (const auto& a : mb.Auspraegungen()) {
            // The names follow the order of the choices, so the enum's ordinals agree with the
            // indexes of LEnum and SEnum.
            namen << QStringLiteral("mm") + a.Bezeichnung;
            // Choice id in the upper half, description id in the lower: choice 3 of description 7
            // gives 0x0000000300000007. The casts to unsigned keep a negative id from spilling
            // into the other half. A second class of the same table finds its infos already there.
            const uint64_t key = uint64_t(uint32_t(a.ID)) << 32 | uint32_t(mb.ID());
            if (!FEnumMerkmalInfos.count(key))
                FEnumMerkmalInfos[key] = std::make_unique<TEnumMerkmalInfo>(a.Bezeichnung, a.Auspraegung, a.ID == mb.Default_ID());
        }
        // The list owns the type info, since the property keeps using it after this call.
        FEnumTIs.push_back(std::make_unique<TSyntheticEnumTI>(QStringLiteral("T") + name, namen));
        meta->AddDynPseudoPropOrd(name, FEnumTIs.back()->GetPPTI(),
                                  lesen([](B b, const QString& s) { return b.LEnum(s) & 0xFF; }, 0),
                                  schreiben([](B b, int32_t v) { return b.SEnum(v); }));
        // A choice attribute gets a second, read-only property with the suffix, returning the info
        // object of the record's current choice.
        meta->AddDynPseudoPropClass(name + DMandantExInfoSuffix, TEnumMerkmalInfo::StaticClass(),
                                    [this](TObject* o, const TPseudoPropInfo* p) -> TObject* {
                                        TRecord* rec = DMandantExRecord(o);
                                        return rec ? const_cast<TEnumMerkmalInfo*>(EnumInfo(rec, p->Name)) : nullptr;
                                    });
        break;
    }
    case mtGanzzahl:
        meta->AddDynPseudoPropOrd(name, tikInteger, lesen([](B b, const QString& s) { return b.LGanzzahl(s); }, 0),
                                  schreiben([](B b, int32_t v) { return b.SGanzzahl(v); }));
        break;
    case mtZahl:
        meta->AddDynPseudoPropDouble(name, lesen([](B b, const QString& s) { return b.LZahl(s); }, 0.0),
                                     schreiben([](B b, double v) { return b.SZahl(v); }));
        break;
    case mtText:
        meta->AddDynPseudoPropString(name, lesen([](B, const QString& s) { return s; }, QString()),
                                     schreiben([](B, const QString& v) { return v; }));
        break;
    case mtDatum:
        meta->AddDynPseudoPropDateTime(name, lesen([](B b, const QString& s) { return b.LDatum(s); }, TDateTime(NullDateTime)),
                                       schreiben([](B b, TDateTime v) { return b.SDatum(v); }));
        break;
    }
    // Noted last, and not at all for a class without metadata, so Clear withdraws just what was
    // published. The address stays valid because the cache holds the description by pointer.
    FRegistriert.emplace_back(cls, &mb);
}

void TMandantMerkmale::UnregisterProp(TRecordClass cls, const TMandantMerkmalBeschreibung& mb)
{
    const TPseudoPropMeta* meta = PseudoPropMetaOf(cls);
    if (!meta)
        return;
    const QString name = DMandantExMerkmalPrefix + mb.Bezeichnung();
    meta->RemoveDynPseudoProp(name);
    // The companion property exists for choice attributes alone, see RegisterProp.
    if (mb.Typ() == mtEnum)
        meta->RemoveDynPseudoProp(name + DMandantExInfoSuffix);
}

QString TMandantMerkmale::LMerkmal(TRecord* rec, const TMandantMerkmalBeschreibung& mb)
{
    // Values hang on client records and are kept by description id, not by name; a record of
    // another kind fails the assertion.
    auto* base = dynamic_cast<TMandantBase*>(rec);
    Assert(base != nullptr, QStringLiteral("TMandantMerkmale.LMerkmal"));
    return base->LMerkmale()->LMerkmalwert(mb.ID());
}

void TMandantMerkmale::SMerkmal(TRecord* rec, const TMandantMerkmalBeschreibung& mb, const QString& wert)
{
    auto* base = dynamic_cast<TMandantBase*>(rec);
    Assert(base != nullptr, QStringLiteral("TMandantMerkmale.SMerkmal"));
    base->LMerkmale()->SMerkmalwert(mb.ID(), wert);
}

const TMandantMerkmale::TMBListe* TMandantMerkmale::Liste(const QString& tabelle) const
{
    const auto it = FMBCache.find(DMandantExSchluessel(tabelle));
    return it == FMBCache.end() ? nullptr : &it->second;
}

const TMandantMerkmalBeschreibung* TMandantMerkmale::LMB(TObject* obj, const QString& name)
{
    TRecord* rec = DMandantExRecord(obj);
    // The table comes from the record's class after mapping to its master, so a prospect record
    // finds the customer table's descriptions.
    const TMBListe* liste = rec ? Liste(MBTabellenname(rec->ClassType())) : nullptr;
    if (!liste)
        return nullptr;
    const auto it = liste->find(DMandantExSchluessel(name));
    return it == liste->end() ? nullptr : it->second.get();
}

const TMandantMerkmale::TEnumMerkmalInfo* TMandantMerkmale::EnumInfo(TRecord* rec, const QString& propName)
{
    // "Merkmal_Farbe_Info" loses the prefix, then the suffix, leaving "Farbe".
    const QString name = propName.mid(DMandantExMerkmalPrefix.size()).chopped(DMandantExInfoSuffix.size());
    const TMandantMerkmalBeschreibung* mb = LMB(rec, name);
    if (!mb)
        return nullptr;
    // A stored value that names no choice is an engine error.
    TBaseMerkmalAuspraegung a;
    // The stored text is looked up among the description's choices to get the choice id, which
    // forms the same key as in RegisterProp.
    a.SetKeyAuspraegung(mb->ID(), LMerkmal(rec, *mb));
    a.GetPB()->Get(5);
    const auto it = FEnumMerkmalInfos.find(uint64_t(uint32_t(a.fID)) << 32 | uint32_t(mb->ID()));
    if (it == FEnumMerkmalInfos.end())
        throw EListError(QStringLiteral("Das Element wurde nicht gefunden."));
    return it->second.get();
}

// A list comes into being with its table's first description, so its existence is answer enough.
bool TMandantMerkmale::HatMerkmale(TRecordClass cls) { return Liste(MBTabellenname(cls)) != nullptr; }

bool TMandantMerkmale::HatMerkmal(TRecordClass cls, const QString& name)
{
    const TMBListe* liste = Liste(cls->GetTableName());
    return liste && liste->count(DMandantExSchluessel(name));
}

bool TMandantMerkmale::MerkmaleAnzeigen(TRecordClass cls)
{
    const TMBListe* liste = Liste(MBTabellenname(cls));
    if (!liste)
        return false;
    // True as soon as one description is not hidden; a table with hidden ones alone shows nothing.
    return std::any_of(liste->begin(), liste->end(), [](const auto& e) { return !e.second->Versteckt(); });
}

// The pointers belong to the cache and become invalid with the next Clear or NeuLaden. An unknown
// table gives an empty result.
std::vector<const IMerkmalBeschreibung*> TMandantMerkmale::Beschreibungen(const QString& tabelle)
{
    std::vector<const IMerkmalBeschreibung*> r;
    if (const TMBListe* liste = Liste(tabelle))
        for (const auto& [name, mb] : *liste)
            r.push_back(mb.get());
    return r;
}

TRecordClass TMandantMerkmale::MBMasterRC(TRecordClass cls)
{
    // Prospects have no descriptions of their own here: the class and its descendants map to the
    // customer class, MBSlaveRC maps the opposite way.
    return cls->InheritsFrom(TBaseInteressent::StaticClass()) ? TBaseKunde::StaticClass() : cls;
}

TRecordClass TMandantMerkmale::MBSlaveRC(TRecordClass cls)
{
    return cls->InheritsFrom(TBaseKunde::StaticClass()) ? TBaseInteressent::StaticClass() : cls;
}

QString TMandantMerkmale::MBTabellenname(TRecordClass cls) { return MBMasterRC(cls)->GetTableName(); }

TRecordClass TMandantMerkmale::MBRC(const QString& tabelle)
{
    // The open database's own record class for the table is preferred; without one the known base
    // classes are searched by table name, ignoring case.
    if (dbMandant)
        if (TTable* t = dbMandant->GetTable(tabelle))
            if (t->fRecordClass)
                return static_cast<TRecordClass>(t->fRecordClass);
    for (TRecordClass cls : DMandantBaseClasses())
        if (cls->GetTableName().compare(tabelle, Qt::CaseInsensitive) == 0)
            return cls;
    return nullptr;
}

TRecordClass TMandantMerkmale::MWRC(TRecordClass cls, bool diskriminante)
{
    if (cls->InheritsFrom(TBaseKunde::StaticClass()))
        return TBaseInteressent::StaticClass();
    return diskriminante ? MBSlaveRC(cls) : cls;
}

TRecordClass TMandantMerkmale::MWRC(const QString& tabelle, bool)
{
    TRecordClass cls = MBRC(tabelle);
    return cls ? MWRC(cls, false) : nullptr;
}

TMandantMerkmale* MandantMerkmale() { return DMandantExMerkmaleInstanz; }

TMandantMerkmale* CreateMandantMerkmale()
{
    // The previous object must withdraw its properties before the new one registers the same names
    // in its constructor.
    FreeMandantMerkmale();
    DMandantExMerkmaleInstanz = new TMandantMerkmale();
    mandantMerkmale = DMandantExMerkmaleInstanz;
    return DMandantExMerkmaleInstanz;
}

void FreeMandantMerkmale()
{
    // The shared pointer is cleared only if it refers to this object, and before the deletion, so
    // that it does not dangle and another installed object stays.
    if (mandantMerkmale == DMandantExMerkmaleInstanz)
        mandantMerkmale = nullptr;
    delete DMandantExMerkmaleInstanz;
    DMandantExMerkmaleInstanz = nullptr;
}
