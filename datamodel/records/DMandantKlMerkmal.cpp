#include "datamodel/records/DMandantKlMerkmal.h"

#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"
#include "platform/WaitIndicator.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int32_t merkmalMaxInt = std::numeric_limits<int32_t>::max();

void MerkmalRegistryNeuLaden()
{
    if (TMandantMerkmale* m = MandantMerkmale())
        m->NeuLaden();
}

[[noreturn]] void MerkmalAssert(const char* name, const char* suffix)
{
    throw EAssertionFailed(QStringLiteral("TMerkmalBeschreibung.%1%2").arg(QLatin1String(name), QLatin1String(suffix)));
}

// Walks the stored values of an attribute (index Merkmal, from discriminant 0).
template <class F>
void MerkmalWerteDurchlaufen(int32_t merkmalID, F&& jeder)
{
    TMerkmalWert w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyMerkmal(merkmalID, 0, std::numeric_limits<int32_t>::min());
    for (w.GetPB()->Get(9); w.GetPB()->status() == 0 && w.fMerkmal_ID == merkmalID; w.GetPB()->Next()) {
        WaitIndicator().Info(-1, w.IdText());
        jeder(w);
    }
}

} // namespace

// ---------------------------------------------------------------- TMerkmalBeschreibung

TMerkmalBeschreibung::TMerkmalBeschreibung() = default;
TMerkmalBeschreibung::~TMerkmalBeschreibung() = default;

TDDEnum* TMerkmalBeschreibung::LTyp() { return RecEnumRel(this, rMerkmalBeschreibungTyp, fTyp_ID); }
void TMerkmalBeschreibung::STyp(TDDEnum* value) { fTyp_ID = value ? value->d.Id : -1; }

TMerkmalAuspraegung* TMerkmalBeschreibung::LDefault_Auspraegung()
{
    return RecToOne<TMerkmalAuspraegung>(this, rMerkmalBeschreibungDefault_Auspraegung, fDefault_ID, true);
}

void TMerkmalBeschreibung::SDefault_Auspraegung(TBaseMerkmalAuspraegung* value)
{
    fDefault_ID = value ? value->fID : 0;
}

TBaseMerkmalAuspraegung* TMerkmalBeschreibung::LMerkmal_Auspraegungen_Bezeichnung()
{
    return RecRange<TBaseMerkmalAuspraegung>(this, rMerkmalBeschreibungMerkmal_Auspraegungen, fID,
                                             QStringLiteral("Bezeichnung"));
}

TBaseMerkmalAuspraegung* TMerkmalBeschreibung::LMerkmal_Auspraegungen_Auspraegung()
{
    return RecRange<TBaseMerkmalAuspraegung>(this, rMerkmalBeschreibungMerkmal_Auspraegungen, fID,
                                             QStringLiteral("Auspraegung"));
}

TBaseMerkmalWert* TMerkmalBeschreibung::LMerkmal_Werte_Merkmal()
{
    return RecRange<TBaseMerkmalWert>(this, rMerkmalBeschreibungMerkmal_Werte, fID, QStringLiteral("Merkmal"));
}

TMandantMerkmalBeschreibung TMerkmalBeschreibung::Kopie() const { return TMandantMerkmalBeschreibung(*this); }

void TMerkmalBeschreibung::PruefeTyp(bool passt, const char* name) const
{
    if (!passt)
        MerkmalAssert(name, "");
}

void TMerkmalBeschreibung::PruefeAuswahl(const char* name) const
{
    if (!AuspraegungVorhanden())
        MerkmalAssert(name, " 1");
}

bool TMerkmalBeschreibung::AuspraegungVorhanden() const
{
    const TMerkmalTyp t = LTyp_Nr();
    return t == mtBoolean || t == mtEnum;
}

bool TMerkmalBeschreibung::LJaNein(const QString& s)
{
    PruefeAuswahl("LJaNein");
    const TMandantMerkmalBeschreibung k = Kopie();
    const auto& a = k.Auspraegungen();
    if (a.empty() || (!a.front().IstTrue && a.size() < 2))
        MerkmalAssert("LJaNein", " 2");
    return k.LJaNein(Wert(s));
}

void TMerkmalBeschreibung::SJaNein(QString& s, bool v)
{
    PruefeAuswahl("SJaNein");
    // The copy raises "TMerkmalBeschreibung.SJaNein 2" when no choice stands for v.
    MerkmalAktualisieren(s, Kopie().SJaNein(v));
}

int32_t TMerkmalBeschreibung::LEnum(const QString& s)
{
    PruefeAuswahl("LEnum");
    return Kopie().LEnum(Wert(s));
}

void TMerkmalBeschreibung::SEnum(QString& s, int32_t ordinal)
{
    PruefeAuswahl("SEnum");
    MerkmalAktualisieren(s, Kopie().SEnum(ordinal));
}

QString TMerkmalBeschreibung::LEnumStr(const QString& s)
{
    PruefeAuswahl("LEnumStr");
    const TMandantMerkmalBeschreibung k = Kopie();
    for (const auto& a : k.Auspraegungen())
        if (a.Auspraegung == Wert(s))
            return a.Bezeichnung;
    MerkmalAssert("LEnumStr", " 2");
}

void TMerkmalBeschreibung::SEnumStr(QString& s, const QString& bezeichnung)
{
    PruefeAuswahl("SEnumStr");
    const TMandantMerkmalBeschreibung k = Kopie();
    for (const auto& a : k.Auspraegungen())
        if (a.Bezeichnung == bezeichnung) {
            MerkmalAktualisieren(s, a.Auspraegung);
            return;
        }
    MerkmalAssert("SEnumStr", " 2");
}

int32_t TMerkmalBeschreibung::LGanzzahl(const QString& s)
{
    PruefeTyp(LTyp_Nr() == mtGanzzahl, "LGanzzahl");
    return Kopie().LGanzzahl(Wert(s));
}

void TMerkmalBeschreibung::SGanzzahl(QString& s, int32_t v)
{
    PruefeTyp(LTyp_Nr() == mtGanzzahl, "SGanzzahl");
    MerkmalAktualisieren(s, QString::number(v));
}

double TMerkmalBeschreibung::LZahl(const QString& s)
{
    PruefeTyp(LTyp_Nr() == mtZahl, "LZahl");
    return Kopie().LZahl(Wert(s));
}

void TMerkmalBeschreibung::SZahl(QString& s, double v)
{
    PruefeTyp(LTyp_Nr() == mtZahl, "SZahl");
    MerkmalAktualisieren(s, Kopie().SZahl(v));
}

QString TMerkmalBeschreibung::LText(const QString& s)
{
    PruefeTyp(LTyp_Nr() == mtText, "LText");
    return Wert(s);
}

void TMerkmalBeschreibung::SText(QString& s, const QString& v)
{
    PruefeTyp(LTyp_Nr() == mtText, "SText");
    MerkmalAktualisieren(s, v);
}

TDateTime TMerkmalBeschreibung::LDatum(const QString& s)
{
    PruefeTyp(LTyp_Nr() == mtDatum, "LDatum");
    return Kopie().LDatum(Wert(s));
}

void TMerkmalBeschreibung::SDatum(QString& s, TDateTime v)
{
    PruefeTyp(LTyp_Nr() == mtDatum, "SDatum");
    // The empty date stores the default without its blanks, which is empty.
    MerkmalAktualisieren(s, double(v) == NullDateTime ? Defaultwert().trimmed() : Kopie().SDatum(v));
}

std::unique_ptr<TValue> TMerkmalBeschreibung::CreateValue(const QString& s)
{
    switch (LTyp_Nr()) {
    case mtBoolean:
        return TValueBoolean::CreateAsCopy(LJaNein(s));
    case mtEnum: {
        auto v = TValue::ClassCreateEmpty(TValueEnum::StaticClass());
        static_cast<TValueEnum*>(v.get())->SetAsByte(uint8_t(LEnum(s)));
        return v;
    }
    case mtGanzzahl: {
        auto v = TValue::ClassCreateEmpty(TValueLongint::StaticClass());
        static_cast<TValueLongint*>(v.get())->SetAsLongint(LGanzzahl(s));
        return v;
    }
    case mtZahl:
        return TValueExtended::CreateAsCopy(LZahl(s));
    case mtText: {
        auto v = TValue::ClassCreateEmpty(TValueString::StaticClass());
        v->SetAsString(LText(s));
        return v;
    }
    case mtDatum:
        return TValueDateTime::CreateAsCopy(LDatum(s));
    }
    throw EAssertionFailed(QStringLiteral("TMerkmalBeschreibung.CreateValue"));
}

void TMerkmalBeschreibung::SetValue(QString& s, TValue* v)
{
    switch (LTyp_Nr()) {
    case mtBoolean:
        SJaNein(s, static_cast<TValueBoolean*>(v)->GetAsBoolean());
        return;
    case mtEnum:
        SEnum(s, static_cast<TValueEnum*>(v)->GetValue());
        return;
    case mtGanzzahl:
        SGanzzahl(s, static_cast<TValueLongint*>(v)->GetAsLongint());
        return;
    case mtZahl:
        SZahl(s, double(static_cast<TValueFloat*>(v)->GetAsExtended()));
        return;
    case mtText:
        SText(s, v->GetAsString());
        return;
    case mtDatum:
        SDatum(s, static_cast<TValueDateTime*>(v)->GetAsDateTime());
        return;
    }
    throw EAssertionFailed(QStringLiteral("TMerkmalBeschreibung.SetValue"));
}

QString TMerkmalBeschreibung::WertAlsText(const QString& s)
{
    switch (LTyp_Nr()) {
    case mtBoolean:
    case mtEnum: {
        // Relation order: the choices as they were created.
        TMerkmalAuspraegung a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyRMerkmal_Beschreibung(fID);
        for (RecFirstOfKey(&a); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LAuspraegung() == Wert(s))
                return a.LBezeichnung();
        return QStringLiteral("?");
    }
    case mtGanzzahl:
    case mtZahl:
        return Kopie().FormatOldStyle(Wert(s));
    case mtText:
        return LText(s);
    case mtDatum: {
        const TDateTime d = LDatum(s);
        return double(d) == NullDateTime ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
    }
    }
    return QStringLiteral("?");
}

QString TMerkmalBeschreibung::FormatOldStyle(const QString& s)
{
    const TMerkmalTyp t = LTyp_Nr();
    return t == mtGanzzahl || t == mtZahl ? WertAlsText(s) : Wert(s);
}

QString TMerkmalBeschreibung::Defaultwert() { return Kopie().Defaultwert(); }

bool TMerkmalBeschreibung::IstDefaultwert(const QString& s) { return Kopie().IstDefaultwert(Wert(s)); }

bool TMerkmalBeschreibung::WortsucheMoeglich() const
{
    const TMerkmalTyp t = LTyp_Nr();
    if (t != mtGanzzahl && t != mtZahl && t != mtText)
        return false;
    const QString tabelle = LTableName();
    for (const char* n : {"Artikel", "Lieferant", "Kunde", "Interessent"})
        if (tabelle.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TMerkmalBeschreibung::SWortsuche(bool v)
{
    if (v && !WortsucheMoeglich())
        throw EValidationViolation(
            QStringLiteral("Wortsuche nur bei Text, Zahl, Ganzzahl und den folgenden Tabellen möglich:"
                           "\r\nArtikel\r\nLieferant\r\nKunde\r\nInteressent"));
    fWortsucheIntern = v;
}

QString TMerkmalBeschreibung::IdText() { return QStringLiteral("Merkmal '%1'").arg(LBezeichnung()); }

void TMerkmalBeschreibung::Aufruecken(int32_t ab)
{
    TMerkmalBeschreibung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyOrdnung(LTableName(), merkmalMaxInt);
    for (b.GetPB()->Get(10); b.GetPB()->status() == 0 && b.LTableName() == LTableName() && b.fOrdnung >= ab;
         b.GetPB()->Prev()) {
        ++b.fOrdnung;
        b.fOrdnungUpdate = true;
        b.GetPB()->Update();
    }
}

void TMerkmalBeschreibung::Einreihen()
{
    TMerkmalBeschreibung b;
    b.GetPB()->SetStatusFilter({4, 9});
    if (fOrdnung == 0) {
        b.SetKeyOrdnung(LTableName(), merkmalMaxInt);
        b.GetPB()->Get(10);
        fOrdnung = (b.GetPB()->status() == 0 && b.LTableName() == LTableName() ? b.fOrdnung : 0) + 1;
        return;
    }
    b.SetKeyOrdnung(LTableName(), fOrdnung);
    b.GetPB()->Curr();
    if (b.GetPB()->status() == 0)
        Aufruecken(fOrdnung);
}

void TMerkmalBeschreibung::Verschieben()
{
    TMerkmalBeschreibung geparkt;
    geparkt.GetPB()->SetStatusFilter({4, 9});
    geparkt.SetKeyOrdnung(LTableName(), fLetzteOrdnung);
    geparkt.GetPB()->Curr();
    if (geparkt.GetPB()->status() != 0)
        return;
    geparkt.fOrdnung = -1;
    geparkt.GetPB()->Update();
    Aufruecken(fOrdnung);
    geparkt.SetKeyOrdnung(LTableName(), -1);
    geparkt.GetPB()->Curr();
    geparkt.fOrdnung = fOrdnung;
    geparkt.fOrdnungUpdate = true;
    geparkt.GetPB()->Update();

    // The stored row changed under this object: read it again for the update to go on from, and
    // keep every other change of this update (the new position is stored already).
    const int n = GetSize();
    std::vector<uint8_t> geaendert(GetDataPtr(), GetDataPtr() + n);
    TMkPB* pb = GetPB();
    pb->ExtractToKeyBuffer();
    pb->Curr();
    std::memcpy(GetDataPtr(), geaendert.data(), size_t(n));
}

bool TMerkmalBeschreibung::BeforeInsert()
{
    const bool weiter = TBaseMerkmalBeschreibung::BeforeInsert();
    Einreihen();
    return weiter;
}

bool TMerkmalBeschreibung::BeforeUpdate()
{
    const bool weiter = TBaseMerkmalBeschreibung::BeforeUpdate();
    if (!fOrdnungUpdate && fOrdnung >= 0 && fOrdnung != fLetzteOrdnung)
        Verschieben();
    return weiter;
}

void TMerkmalBeschreibung::WerteBereinigen()
{
    const QString standard = Defaultwert();
    WaitIndicator().Init(-1, -1, QStringLiteral("Merkmalaktualisierung:"));
    MerkmalWerteDurchlaufen(fID, [&](TMerkmalWert& w) {
        if (w.LWert() == standard)
            w.GetPB()->Remove();
    });
}

void TMerkmalBeschreibung::AfterUpdate(int16_t status)
{
    TBaseMerkmalBeschreibung::AfterUpdate(status);
    if (status != 0)
        return;
    if (!fOrdnungUpdate)
        MerkmalRegistryNeuLaden();
    if (fDefault_ID != fLetzterDefault_ID)
        WerteBereinigen();
}

void TMerkmalBeschreibung::AfterInsert(int16_t status)
{
    TBaseMerkmalBeschreibung::AfterInsert(status);
    if (status == 0)
        MerkmalRegistryNeuLaden();
}

bool TMerkmalBeschreibung::BeforeRemove()
{
    if (fDefault_ID > 0) {
        SetKeyID(fID);
        GetPB()->Curr();
        fDefault_ID = 0;
        GetPB()->Update();
    }
    return TBaseMerkmalBeschreibung::BeforeRemove();
}

void TMerkmalBeschreibung::AfterRemove(int16_t status)
{
    TBaseMerkmalBeschreibung::AfterRemove(status);
    if (status == 0)
        MerkmalRegistryNeuLaden();
}

void TMerkmalBeschreibung::BeforeStateChange()
{
    TBaseMerkmalBeschreibung::BeforeStateChange();
    fOrdnungUpdate = false;
}

void TMerkmalBeschreibung::DBStateNotify(int16_t status)
{
    TBaseMerkmalBeschreibung::DBStateNotify(status);
    if (status == 0) {
        fLetzterDefault_ID = fDefault_ID;
        fLetzteOrdnung = fOrdnung;
    }
}

void TMerkmalBeschreibung::ErzeugeStdAuspraegungen()
{
    TMerkmalAuspraegung a;
    bool eingefuegt = false;
    auto einfuegen = [&](const char* code, const char* name, bool wahr) {
        a.ReInit();
        a.SMerkmal_Beschreibung(this);
        a.SAuspraegung(QLatin1String(code));
        a.SBezeichnung(QLatin1String(name));
        a.fIstTrue = wahr;
        a.GetPB()->Insert();
        eingefuegt = true;
    };
    if (LTyp_Nr() == mtBoolean) {
        einfuegen("J", "Ja", true);
        einfuegen("N", "Nein", false);
    } else if (LTyp_Nr() == mtEnum)
        einfuegen("0000", "automatisch_angelegt", false);
    if (eingefuegt) {
        GetPB()->ExtractToKeyBuffer();
        GetPB()->Curr();
        fDefault_ID = a.fID;
        GetPB()->Update();
    }
    MerkmalRegistryNeuLaden();
}

QK_DEFINE_CLASS_EX(TMerkmalBeschreibung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TMerkmalBeschreibung, MerkmalBeschreibung, Typ),
        QK_PP_LIST(TBaseMerkmalBeschreibung, Merkmal_Auspraegungen, TBaseMerkmalAuspraegung),
        QK_PP_LIST(TBaseMerkmalBeschreibung, Merkmal_Werte, TBaseMerkmalWert),
        QK_PP_LIST(TMerkmalBeschreibung, Merkmal_Auspraegungen_Bezeichnung, TBaseMerkmalAuspraegung),
        QK_PP_LIST(TMerkmalBeschreibung, Merkmal_Auspraegungen_Auspraegung, TBaseMerkmalAuspraegung),
        QK_PP_LIST(TMerkmalBeschreibung, Merkmal_Werte_Merkmal, TBaseMerkmalWert),
        QK_PP_REF(TMerkmalBeschreibung, Default_Auspraegung, TMerkmalAuspraegung, fDefault_ID),
    });
    m.AddProp(QStringLiteral("PropName"), GetTypeInfoPP(tikString), QK_GETSTR(TMerkmalBeschreibung, PropName), nullptr);
    m.AddProp(QStringLiteral("WortsucheMoeglich"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(TMerkmalBeschreibung, WortsucheMoeglich), nullptr);
    m.AddProp(QStringLiteral("Wortsuche"), GetTypeInfoPP(tikBoolean), QK_GETORD(TMerkmalBeschreibung, LWortsuche),
              QK_SETORD(TMerkmalBeschreibung, SWortsuche));
})

// ---------------------------------------------------------------- TMerkmalAuspraegung

TMerkmalBeschreibung* TMerkmalAuspraegung::LMerkmal_Beschreibung()
{
    return RecToOne<TMerkmalBeschreibung>(this, rMerkmalAuspraegungMerkmal_Beschreibung, fMerkmal_ID);
}

TMerkmalBeschreibung* TMerkmalAuspraegung::LMerkmal_Beschreibung_Default()
{
    if (fID == 0)
        return nullptr;
    return RecToMany<TMerkmalBeschreibung>(this, rMerkmalAuspraegungMerkmal_Beschreibung_Default, fID,
                                           &TBaseMerkmalBeschreibung::SetKeyRDefault_Auspraegung);
}

bool TMerkmalAuspraegung::ListStandard()
{
    TMerkmalBeschreibung* b = LMerkmal_Beschreibung();
    return b && fID != 0 && b->fDefault_ID == fID;
}

void TMerkmalAuspraegung::SistStandard(bool v)
{
    if (v == ListStandard())
        return;
    TMerkmalBeschreibung* b = LMerkmal_Beschreibung();
    if (!b)
        return;
    if (v)
        b->fDefault_ID = fID;
    else {
        b->fDefault_ID = 0;
        TBaseMerkmalAuspraegung a;
        a.GetPB()->SetStatusFilter({4, 9});
        if (RecRangeOfIndex(&a, QStringLiteral("Bezeichnung"), fMerkmal_ID))
            for (; a.GetPB()->status() == 0; a.GetPB()->Next())
                if (a.fID != fID) {
                    b->fDefault_ID = a.fID;
                    break;
                }
    }
    b->GetPB()->Update();
}

QString TMerkmalAuspraegung::IdText() { return QStringLiteral("Wert '%1'").arg(LBezeichnung()); }

void TMerkmalAuspraegung::AfterInsert(int16_t status)
{
    TBaseMerkmalAuspraegung::AfterInsert(status);
    if (status == 0)
        MerkmalRegistryNeuLaden();
}

void TMerkmalAuspraegung::AfterUpdate(int16_t status)
{
    TBaseMerkmalAuspraegung::AfterUpdate(status);
    if (status != 0 || LAuspraegung() == fLetzteAuspraegung)
        return;
    MerkmalRegistryNeuLaden();
    WaitIndicator().Init(-1, -1, QStringLiteral("Merkmalaktualisierung:"));
    const QString alt = fLetzteAuspraegung;
    const QString neu = LAuspraegung();
    MerkmalWerteDurchlaufen(fMerkmal_ID, [&](TMerkmalWert& w) {
        if (w.LWert() == alt) {
            w.SWert(neu);
            w.GetPB()->Update();
        }
    });
}

void TMerkmalAuspraegung::DBStateNotify(int16_t status)
{
    TBaseMerkmalAuspraegung::DBStateNotify(status);
    if (status == 0)
        fLetzteAuspraegung = LAuspraegung();
}

QK_DEFINE_CLASS_EX(TMerkmalAuspraegung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TMerkmalAuspraegung, Merkmal_Beschreibung, TMerkmalBeschreibung, fMerkmal_ID),
        QK_PP_LIST(TMerkmalAuspraegung, Merkmal_Beschreibung_Default, TMerkmalBeschreibung),
        {"istStandard", GetTypeInfoPP(tikBoolean), QK_GETORD(TMerkmalAuspraegung, ListStandard),
         QK_SETORD(TMerkmalAuspraegung, SistStandard)},
    });
})

// ---------------------------------------------------------------- TMerkmalWert

TMerkmalBeschreibung* TMerkmalWert::LMerkmal_Beschreibung()
{
    return RecToOne<TMerkmalBeschreibung>(this, rMerkmalWertMerkmal_Beschreibung, fMerkmal_ID);
}

TRecordClass TMerkmalWert::RefClass()
{
    TMerkmalBeschreibung* b = LMerkmal_Beschreibung();
    return b ? TMandantMerkmale::MWRC(b->LTableName(), fDiskriminante != 0) : nullptr;
}

TRecord* TMerkmalWert::LRefDatensatz()
{
    if (fPK == 0)
        return nullptr;
    TRecordClass cls = RefClass();
    if (!cls)
        return nullptr;
    if (!fRefDatensatz || fRefDatensatz->ClassType() != cls)
        fRefDatensatz.reset(cls->Create());
    TMkPB* pb = fRefDatensatz->GetPB();
    pb->SetStatusFilter({4});
    pb->SetKeyNo(0);
    TKeyBuffer& kb = pb->keyBuffer();
    std::memcpy(kb.key, &fPK, sizeof(fPK));
    kb.len = sizeof(fPK);
    pb->Curr();
    return pb->status() == 0 ? fRefDatensatz.get() : nullptr;
}

void TMerkmalWert::SRefDatensatz(TRecord* rec)
{
    if (!rec) {
        fPK = 0;
        return;
    }
    TMerkmalBeschreibung* b = LMerkmal_Beschreibung();
    const QString tabelle = b ? b->LTableName() : QString();
    TRecordClass master = TMandantMerkmale::MBRC(tabelle);
    TRecordClass slave = TMandantMerkmale::MWRC(tabelle, fDiskriminante != 0);
    const bool passt = (master && rec->ClassType()->InheritsFrom(master)) || (slave && rec->ClassType()->InheritsFrom(slave));
    Assert(passt, QStringLiteral("DMerkmalWertImp: %1 gehört nicht zu Merkmalen der Tabelle %2")
                      .arg(rec->ClassType()->ClassName(), tabelle));
    fPK = TMerkmale::GetPrimaryKey(rec);
}

QK_DEFINE_CLASS_EX(TMerkmalWert, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TMerkmalWert, Merkmal_Beschreibung, TMerkmalBeschreibung, fMerkmal_ID),
    });
})
