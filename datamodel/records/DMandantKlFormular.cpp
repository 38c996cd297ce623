/*
 * Keeps a client's form in step with its mirror row in DFibuKl, stores its follow-up condition in
 * a separate table and works out the printer and trays in effect. The record hooks drive this:
 * after a successful read, insert, update or removal they carry the change over to the mirror and
 * the condition row. Standard and global forms are mirrored; LStdGlb_Formular finds or creates the
 * mirror and SpiegelFuellen copies the form into it. Printer data is worked out on first use and
 * held until the record's state changes. Printer assignments link a form and a user to a printer,
 * translating tray names to numbers and back.
 */
#include "datamodel/records/DMandantKlFormular.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <cstring>

// While set, reading a form leaves its mirror untouched and removing a standard form keeps the
// mirror. The mirror of a global form is still removed.
bool SystemformularNichtLoeschen = false;

namespace {

constexpr int16_t formularNichtGefunden = 4;
constexpr int16_t formularDateiende = 9;

// An origin of -1 means unset and is tested before the enumeration value is read; such a form is
// not mirrored by the hooks.
bool FormularGespiegelt(const TBaseFormular& f)
{
    return f.fHerkunft_ID != -1 && (f.LHerkunft_Nr() == fhStandard || f.LHerkunft_Nr() == fhGlobal);
}

QString FormularSchachtName(const QString& drucker, int16_t schacht)
{
    IPrinterTrays* trays = DFibuKl::PrinterTrays();
    return trays ? trays->GetBinName(drucker, schacht) : QString();
}

// Without a tray service the number is -1. The range is tested before narrowing, since 40000 would
// otherwise turn into -25536 in the 16-bit field.
int16_t FormularSchachtNummer(const QString& drucker, const QString& name)
{
    IPrinterTrays* trays = DFibuKl::PrinterTrays();
    const int no = trays ? trays->GetBinNo(drucker, name) : -1;
    if (no < -1 || no > INT16_MAX)
        throw ERangeError(QStringLiteral("Schacht %1 passt nicht in das Feld").arg(no));
    return int16_t(no);
}

} // namespace

TFormular::TFormular() = default;
TFormular::~TFormular() = default;

// Requires fStdGlb_Formular to exist. The raw copy overwrites the mirror's id too, so the id is
// saved before and put back after.
void TFormular::SpiegelFuellen()
{
    DFibuKl::TFormular& g = *fStdGlb_Formular;
    const int32_t eigeneID = g.fID;
    // The copy is byte for byte, so both row layouts must agree. This checks only their size; a
    // reordered field of equal length would go unnoticed.
    static_assert(sizeof(TBaseFormularRow) == sizeof(DFibuBase::TBaseFormularRow));
    std::memcpy(g.GetDataPtr(), GetDataPtr(), sizeof(TBaseFormularRow));
    g.fID = eigeneID;
    // The mirror names its language by text, not by the client's id. Id 0 and an id without a
    // language row give an empty name, and the client's own language is stored as a zeroed field.
    if (fSprache_ID == 0) {
        g.SSprache_Sprache(QString());
    } else {
        const std::optional<TSpracheDaten> eigene = mandantInland ? mandantInland->Sprache() : std::nullopt;
        if (eigene && eigene->ID == fSprache_ID) {
            std::memset(g.fSprache_Sprache, 0, sizeof(g.fSprache_Sprache));
        } else {
            TBaseSprache sprache;
            sprache.SetKeyID(fSprache_ID);
            sprache.GetPB()->SetStatusFilter({formularNichtGefunden});
            sprache.GetPB()->Curr();
            g.SSprache_Sprache(sprache.GetPB()->status() == 0 ? sprache.LSprache() : QString());
        }
    }
    g.fReserviert1 = 0;
}

// Filling comes before searching because the key is taken from the filled mirror: category,
// language name, list, code and origin. May write to the database when no such row exists.
DFibuKl::TFormular* TFormular::LStdGlb_Formular()
{
    if (fHerkunft_ID != -1 && LHerkunft_Nr() == fhSpezifisch)
        return nullptr;
    if (!fStdGlb_Formular)
        fStdGlb_Formular = std::make_unique<DFibuKl::TFormular>();
    DFibuKl::TFormular& g = *fStdGlb_Formular;
    g.fID = fID;
    SpiegelFuellen();
    g.SetKeyCode(g.fKategorie, g.LSprache_Sprache(), g.fListen_ID, g.fCode, g.LHerkunft_Nr());
    g.GetPB()->SetStatusFilter({formularNichtGefunden});
    g.GetPB()->Curr();
    if (g.GetPB()->status() != 0) {
        // Filled a second time so that the insert does not depend on what the failed search left
        // in the buffer. A new mirror takes over the form's id, while one that was found keeps its
        // own.
        SpiegelFuellen();
        g.fID = fID;
        g.fReserviert2 = 0;
        // "Not found" is tolerated for the search only; the filter is emptied before the insert.
        g.GetPB()->SetStatusFilter({});
        RunInTransaction([&] { g.GetPB()->Insert(); });
    } else {
        // On this path data flows the other way: variant and template code of the existing mirror
        // replace those of the form in memory.
        SVariante(g.LVariante());
        fVorlageform_Code = g.fVorlageform_Code;
    }
    return fStdGlb_Formular.get();
}

// Asking for the id can insert a mirror row, because a missing mirror object is looked up or
// created first.
int32_t TFormular::StdGlb_ID()
{
    if (fHerkunft_ID != -1 && LHerkunft_Nr() == fhSpezifisch)
        return 0;
    if (!fStdGlb_Formular && !LStdGlb_Formular())
        return 0;
    return fStdGlb_Formular->fID;
}

void TFormular::BedingungLaden()
{
    TBaseFormularBedingung b;
    b.SetKeyFormularID(fID);
    b.GetPB()->SetStatusFilter({formularNichtGefunden});
    b.GetPB()->Curr();
    // A missing row reads as an empty condition, which is why AfterUpdate removes the row once the
    // text is empty.
    fBedingung_Nachfolger = b.GetPB()->status() == 0 ? b.LBedingung() : QString();
}

void TFormular::BedingungEinfuegen(TBaseFormularBedingung& b)
{
    // Init runs before the fields are set, because AfterUpdate passes in a record that has just
    // been through a failed search.
    b.Init();
    b.fFormular_ID = fID;
    b.SBedingung(fBedingung_Nachfolger);
    b.GetPB()->Insert();
}

void TFormular::AfterGet(int16_t status)
{
    TBaseFormular::AfterGet(status);
    if (status != 0)
        return;
    if (FormularGespiegelt(*this) && !SystemformularNichtLoeschen)
        LStdGlb_Formular();
    BedingungLaden();
}

void TFormular::AfterInsert(int16_t status)
{
    TBaseFormular::AfterInsert(status);
    if (status != 0)
        return;
    if (FormularGespiegelt(*this))
        LStdGlb_Formular();
    if (!fBedingung_Nachfolger.isEmpty()) {
        TBaseFormularBedingung b;
        BedingungEinfuegen(b);
    }
}

void TFormular::AfterUpdate(int16_t status)
{
    TBaseFormular::AfterUpdate(status);
    if (status != 0)
        return;
    if (FormularGespiegelt(*this)) {
        // A form read while the mirror was left alone has no mirror object yet: it is looked up
        // (or created) first, so that the update never writes a mirror it does not know.
        if (!fStdGlb_Formular)
            LStdGlb_Formular();
        // The form's current values overwrite the mirror, whose own id survives the copy, so the
        // update addresses the mirror's row.
        SpiegelFuellen();
        fStdGlb_Formular->fReserviert2 = 0;
        fStdGlb_Formular->GetPB()->SetStatusFilter({});
        fStdGlb_Formular->GetPB()->Update();
    }
    TBaseFormularBedingung b;
    b.SetKeyFormularID(fID);
    b.GetPB()->SetStatusFilter({formularNichtGefunden});
    b.GetPB()->Curr();
    // The four cases: row and text update, row without text removes, text without row inserts,
    // neither does nothing. The search result is kept here before the filter is cleared for the
    // writes.
    const bool vorhanden = b.GetPB()->status() == 0;
    b.GetPB()->SetStatusFilter({});
    if (vorhanden && fBedingung_Nachfolger.isEmpty()) {
        b.GetPB()->Remove();
    } else if (vorhanden) {
        b.SBedingung(fBedingung_Nachfolger);
        b.GetPB()->Update();
    } else if (!fBedingung_Nachfolger.isEmpty()) {
        BedingungEinfuegen(b);
    }
}

void TFormular::AfterRemove(int16_t status)
{
    TBaseFormular::AfterRemove(status);
    if (status != 0)
        return;
    // Eight hex digits with leading zeros, so id 26 gives "0000001a". The fixed width keeps one
    // form's prefix from matching another's: a bare "1a" would also match "1a0".
    const QString praefix = QString::asprintf("%.8x", unsigned(fID));
    TBaseBFilter f;
    // End of file is let through as well, since Next may run past the last filter row.
    f.GetPB()->SetStatusFilter({formularNichtGefunden, formularDateiende});
    f.SetKeyHerkunft(1, praefix, QString(), 0);
    f.GetPB()->Get(9);
    while (f.GetPB()->status() == 0 && f.fArt == 1 && f.LHerkunft().startsWith(praefix, Qt::CaseInsensitive)) {
        f.GetPB()->Remove();
        f.GetPB()->Next();
    }
    // Specific forms have no mirror to remove, and a standard form keeps its mirror while
    // SystemformularNichtLoeschen is set.
    if (!FormularGespiegelt(*this) || (LHerkunft_Nr() == fhStandard && SystemformularNichtLoeschen))
        return;
    DFibuKl::TFormular g;
    if (fStdGlb_Formular) {
        g.SetKeyID(fStdGlb_Formular->fID);
    } else {
        // Without a known mirror, an object is filled just to build the search key. Calling
        // LStdGlb_Formular here would create a missing row merely to delete it.
        fStdGlb_Formular = std::make_unique<DFibuKl::TFormular>();
        SpiegelFuellen();
        g.SetKeyCode(fStdGlb_Formular->fKategorie, fStdGlb_Formular->LSprache_Sprache(), fListen_ID, fCode,
                     fStdGlb_Formular->LHerkunft_Nr());
    }
    g.GetPB()->SetStatusFilter({formularNichtGefunden});
    g.GetPB()->Curr();
    if (g.GetPB()->status() == 0) {
        g.GetPB()->SetStatusFilter({});
        g.GetPB()->Remove();
    }
    fStdGlb_Formular.reset();
}

// Drops what was worked out for the previous state, so that the printer is determined anew and an
// old condition does not stick to another form.
void TFormular::AfterStateChange()
{
    TBaseFormular::AfterStateChange();
    fDruckerherkunft = TDruckerherkunft::dhUnbestimmt;
    fBedingung_Nachfolger.clear();
}

void TFormular::ReInit()
{
    TBaseFormular::ReInit();
    // A re-initialised form starts as specific and is therefore not mirrored unless its origin is
    // changed.
    SHerkunft_Nr(fhSpezifisch);
    fBedingung_Nachfolger.clear();
}

void TFormular::CleanUp()
{
    fStdGlb_Formular.reset();
    TBaseFormular::CleanUp();
}

void TFormular::AssignTo(TPersistent* dest)
{
    TBaseFormular::AssignTo(dest);
    // The condition is not part of the form's row, so it is copied separately, and only to a
    // target that is a form too.
    if (auto* ziel = dynamic_cast<TFormular*>(dest))
        ziel->fBedingung_Nachfolger = fBedingung_Nachfolger;
}

QString TFormular::Listenbezeichnung() const
{
    QString text;
    ListenBezeichnung(fListen_ID, text);
    return text;
}

int8_t TFormular::Formulargruppe() const
{
    int8_t gruppe = 0;
    return ListenGruppe(fListen_ID, gruppe) ? gruppe : int8_t(0);
}

QString TFormular::Formulargruppe_Bez() const
{
    // Forms of an unknown list belong to no group and show no group name.
    const int8_t gruppe = Formulargruppe();
    return gruppe >= 1 && gruppe <= 5 ? Gruppen(gruppe) : QString();
}

// dhUnbestimmt doubles as "not worked out yet". The call also fills the effective printer and both
// trays, which is why the getters below go through here first. Without a client user, user 0 is
// passed.
TDruckerherkunft TFormular::Druckerherkunft()
{
    if (fDruckerherkunft == TDruckerherkunft::dhUnbestimmt) {
        const int32_t benutzer = mandantInfo && mandantInfo->Benutzer() ? mandantInfo->Benutzer()->fSBenutzer_ID : 0;
        fDruckerherkunft = ErmittleDruckerherkunft(fID, benutzer, Formulargruppe(), fEffektiver_Formulardrucker,
                                                   fEffektiver_Schacht_Erste_Seite, fEffektiver_Schacht_Folgeseite);
    }
    return fDruckerherkunft;
}

QString TFormular::Druckerherkunft_Bez() { return DruckerherkunftBezeichnungen[size_t(Druckerherkunft())]; }

QString TFormular::Formulardrucker()
{
    Druckerherkunft();
    return fEffektiver_Formulardrucker;
}

int16_t TFormular::LSchacht(int n)
{
    Druckerherkunft();
    // 1 stands for the first page; other values give the tray for following pages.
    return n == 1 ? fEffektiver_Schacht_Erste_Seite : fEffektiver_Schacht_Folgeseite;
}

QString TFormular::LSchachtBez(int n) { return FormularSchachtName(Formulardrucker(), LSchacht(n)); }

TFormulardaten* TFormular::LFormulardaten() { return qklayout::RelToMany<TFormulardaten>(this, rFormularFormulardaten, fID, 0); }

TFormulardaten* TFormular::LFormulardaten_Segment() { return LFormulardaten(); }

TFormular* TFormulardaten::LFormular() { return RecToOne<TFormular>(this, rFormulardatenFormular, fFormular_ID, true); }

QString TFormular::IdText()
{
    TDDEnum* herkunft = RecEnumRel(this, rFormularHerkunft, fHerkunft_ID);
    TDDEnum* kategorie = RecEnumRel(this, rFormularKategorie, fKategorie_ID);
    QString kat = kategorie ? kategorie->GetText() : QString();
    if (TBaseSprache* sprache = fSprache_ID != 0 ? RecToOne<TBaseSprache>(this, rFormularSprache, fSprache_ID, true) : nullptr)
        kat += QLatin1Char(' ') + sprache->LBezeichnung();
    // With origin "S", category "Rechnung", language "Englisch", code 3 and variant "B" this reads
    // "Formular S. Rechnung Englisch 3 B". Passing all texts in one call keeps a percent sign in
    // one of them from being taken for a placeholder.
    return QStringLiteral("Formular %1. %2 %3 %4")
        .arg(herkunft ? herkunft->GetShort() : QString(), kat, QString::number(fCode), LVariante());
}

// ================================================================ printer assignment

TDruckerzuordnung::TDruckerzuordnung() = default;
TDruckerzuordnung::~TDruckerzuordnung() = default;

TFormular* TDruckerzuordnung::LFormular()
{
    if (fFormular_ID == 0)
        return nullptr;
    return RecLeseBehalten(FFormular, [this](TFormular& f) { f.SetKeyID(fFormular_ID); });
}

TMBenutzer* TDruckerzuordnung::LBenutzer()
{
    if (fBenutzer_ID == 0)
        return nullptr;
    // fBenutzer_ID holds the system user's id, so the client user is searched by that key and not
    // by an id of its own.
    return RecLeseBehalten(FBenutzer, [this](TMBenutzer& m) { m.SetKeySBenutzerID(fBenutzer_ID); });
}

QString TDruckerzuordnung::LSchacht_Erste_Seite_Bez() { return FormularSchachtName(LFormulardrucker(), fSchacht_Erste_Seite); }
// The name is looked up among the trays of the printer assigned now, so the printer has to be set
// first. Only the number is stored; a later change of printer does not convert it.
void TDruckerzuordnung::SSchacht_Erste_Seite_Bez(const QString& name)
{
    fSchacht_Erste_Seite = FormularSchachtNummer(LFormulardrucker(), name);
}
QString TDruckerzuordnung::LSchacht_Folgeseite_Bez() { return FormularSchachtName(LFormulardrucker(), fSchacht_Folgeseite); }
void TDruckerzuordnung::SSchacht_Folgeseite_Bez(const QString& name)
{
    fSchacht_Folgeseite = FormularSchachtNummer(LFormulardrucker(), name);
}

QString TDruckerzuordnung::IdText()
{
    TFormular* formular = LFormular();
    if (!formular)
        return TBaseDruckerzuordnung::IdText();
    // Falls back step by step: without a form the base text, without a user the form alone, and
    // "?" when the system user cannot be found.
    const QString formularText = formular->IdText();
    TMBenutzer* benutzer = LBenutzer();
    if (!benutzer)
        return QStringLiteral("Druckerzuordnung für %1").arg(formularText);
    TSBenutzer* system = benutzer->LSBenutzer();
    return QStringLiteral("Druckerzuordnung für %1 %2").arg(system ? system->LName() : QStringLiteral("?"), formularText);
}

QK_DEFINE_CLASS_EX(TFormular, "DMandantKl", [](auto& m) {
    // Entries without a setter are read-only. Some getters do more than read a field: StdGlb_ID
    // may create the mirror, and the printer entries trigger the printer search.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TFormular, Formular, Kategorie),
        QK_PP_ENUM(TFormular, Formular, Herkunft),
        QK_PP_ENUM(TFormular, Formular, Nachf_Druckmedium),
        {"Bedingung_Nachfolger", GetTypeInfoPP(tikString), QK_GETSTR(TFormular, LBedingung_Nachfolger),
         QK_SETSTR(TFormular, SBedingung_Nachfolger)},
        {"StdGlb_ID", GetTypeInfoPP(tikInteger), QK_GETORD(TFormular, StdGlb_ID)},
        {"Listenbezeichnung", GetTypeInfoPP(tikString), QK_GETSTR(TFormular, Listenbezeichnung)},
        {"Formulargruppe", GetTypeInfoPP(tikInteger), QK_GETORD(TFormular, Formulargruppe)},
        {"Formulargruppe_Bez", GetTypeInfoPP(tikString), QK_GETSTR(TFormular, Formulargruppe_Bez)},
        {"Druckerherkunft", GetTypeInfoPP(tikInteger), QK_GETORD(TFormular, Druckerherkunft)},
        {"Druckerherkunft_Bez", GetTypeInfoPP(tikString), QK_GETSTR(TFormular, Druckerherkunft_Bez)},
        {"Formulardrucker", GetTypeInfoPP(tikString), QK_GETSTR(TFormular, Formulardrucker)},
        QK_PP_LIST(TFormular, Formulardaten, TFormulardaten),
        QK_PP_LIST(TFormular, Formulardaten_Segment, TFormulardaten),
    });
})

QK_DEFINE_CLASS_EX(TFormulardaten, "DMandantKl", [](auto& m) {
    // The getter returns the derived form class, while the setter accepts its base class.
    RecSetPseudoProps(m, {
        {"Formular", RecPPType<TFormular>(), QK_GETOBJ(TFormulardaten, LFormular), QK_SETOBJ(TFormulardaten, TBaseFormular, SFormular)},
    });
})

QK_DEFINE_CLASS_EX(TDruckerzuordnung, "DMandantKl", [](auto& m) {
    // Form and user can only be read here. The tray names can be written and are turned into
    // numbers, so the printer must be assigned before them.
    RecSetPseudoProps(m, {
        {"Formular", RecPPType<TFormular>(), QK_GETOBJ(TDruckerzuordnung, LFormular)},
        {"Benutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TDruckerzuordnung, LBenutzer)},
        {"Schacht_Erste_Seite_Bez", GetTypeInfoPP(tikString), QK_GETSTR(TDruckerzuordnung, LSchacht_Erste_Seite_Bez),
         QK_SETSTR(TDruckerzuordnung, SSchacht_Erste_Seite_Bez)},
        {"Schacht_Folgeseite_Bez", GetTypeInfoPP(tikString), QK_GETSTR(TDruckerzuordnung, LSchacht_Folgeseite_Bez),
         QK_SETSTR(TDruckerzuordnung, SSchacht_Folgeseite_Bez)},
    });
})
