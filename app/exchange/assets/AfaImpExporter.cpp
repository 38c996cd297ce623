/*
 * Brings fixed assets from configured import lines into the program's asset managers and registers
 * the importers that do it. The importers for asset, category and cost centre only fill a record
 * and hold it. The movement importer then collects those records, builds a TAfaManager from them
 * and writes everything together. Write-downs, subsidies and hidden reserves arrive on lines of
 * their own, so they look up a stored asset and add themselves to its category before saving. The
 * fiscal settings importer works on the global client settings instead of on an asset. Special
 * columns, whose names mostly start with an underscore, are caught in DoSpecialImportFeature while
 * the base class fills the record, and WriteRecord uses them afterwards.
 */
#include "app/exchange/assets/AfaImpExporter.h"

#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/SharedMandantKl.h"

#include <memory>

namespace {

// The static local exists once per importer type T, so the returned pointer stays the same and
// valid until the program ends. The name counts only on the first call for a T.
template <class T>
const TImpExporterClassInfo* Info(const char* name)
{
    static const TImpExporterClassInfo info {QString::fromLatin1(name), TConfiguratedMKImpexporter::StaticClass(),
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* { return new T(m, mode, n, d); },
        ConfiguredFieldNameList};
    return &info;
}

// A cell is empty when it holds nothing but blanks or when it carries the ieEmpty marker. The
// importers below therefore treat both alike.
bool Leer(const QString& v)
{
    const QString t = v.trimmed();
    return t.isEmpty() || t == ieEmpty;
}

// Turns the ieEmpty marker into a really empty string, so that later isEmpty tests such as the one
// on fUmbuchenVon work.
QString Wert(const QString& v) { return Leer(v) ? QString() : v.trimmed(); }

// The upper-cased name of a configured field, empty beyond the configuration.
QString FeldName(const TImpExporterTableConfig& c, int fieldNo)
{
    // Callers compare the result with upper-case literals, so the spelling in the configuration
    // does not matter. The empty name for an index out of range matches none of them.
    return fieldNo >= 0 && fieldNo < int(c.FieldConfig.size()) ? c.FieldConfig[size_t(fieldNo)]->Name.toUpper() : QString();
}

// A record of the configured table filled from the line, neither searched nor stored; it stays
// the import/exporter's for the line that holds it.
TImpExpObject NeuGefuellt(TConfiguratedMKImpexporter& ie)
{
    // With FreeCreatedRecs off, the reference to the previous record is dropped before NewRecord
    // puts a new one in its place.
    if (!ie.FreeCreatedRecs)
        ie.CreatedRecord = {};
    ie.NewRecord();
    ie.InsertData();
    // The record must sit in CreatedRecord while InsertData runs. Afterwards it is taken out, and
    // the caller gets it as the result of CreateRecord.
    TImpExpObject r = ie.CreatedRecord;
    ie.CreatedRecord = {};
    return r;
}

// In a client with one system currency both parts of an amount are the same: a file names it once.
template <class F>
void ZweiterTeil(const F& buch, F& zweit)
{
    // Without an open client the second part is overwritten as well. With one currency, 100 and 0
    // become 100 and 100; with two currencies the file's second amount stands.
    if (!mandantInland || !mandantInland->zweiSystemwaehrungen())
        zweit = Currency(buch);
}

// Reads a date independently of the locale. An empty cell gives the default TDateTime, which
// callers test as "no date", while text that fits no pattern throws and so stops the line.
TDateTime AlsDatum(const QString& v)
{
    if (Leer(v))
        return TDateTime();
    const QString t = v.trimmed();
    // The patterns are tried in order and the first valid one wins. "5.3.2024" fails the first,
    // which wants two digits for day and month, and is taken by the second.
    for (const char* muster : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yyyy hh:mm:ss", "dd.MM.yy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(muster));
        if (d.isValid())
            return TDateTime::FromDateTime(d);
    }
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(t));
}

// Text that is no whole number, or one too large for an int, gives 0 and no error. "12" gives 12,
// "12a" gives 0.
int32_t AlsZahl(const QString& v)
{
    bool ok = false;
    const int32_t n = v.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Never returns null: an unknown account number throws, so callers can use the result without a
// test. The caller owns the record.
std::unique_ptr<TSachkonto> SachkontoMitNummer(const QString& ktonr)
{
    auto s = std::make_unique<TSachkonto>();
    s->GetPB()->SetStatusFilter({4});
    s->SetKeyKontonummer(ktonr.trimmed());
    s->GetPB()->Curr();
    if (s->GetPB()->status() != 0)
        throw EImpExpException(QStringLiteral("Sachkonto %1 nicht gefunden!").arg(ktonr.trimmed()));
    return s;
}

// The asset under its key Code; none when it is not there.
std::unique_ptr<TAnlagegut> AnlageMitCode(const QString& ktonr, int32_t code, bool zusatz)
{
    auto a = std::make_unique<TAnlagegut>();
    a->GetPB()->SetStatusFilter({4});
    a->SetKeyCode(ktonr.trimmed(), code, zusatz);
    a->GetPB()->Curr();
    return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
}

// ID 0 stands for "no link" and gives null without a lookup. The walk along fVorgaenger_ID in
// WriteRecord relies on that null to end.
std::unique_ptr<TAnlagegut> AnlageMitID(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto a = std::make_unique<TAnlagegut>();
    a->GetPB()->SetStatusFilter({4});
    a->SetKeyID(id);
    a->GetPB()->Curr();
    return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
}

// The depreciation category the line's values go to: the client's main category for a new asset,
// the one with code 2 for an asset or additional investment that is there already.
std::unique_ptr<TAFAKategorie> Kategorie(bool vorhanden)
{
    auto k = std::make_unique<TAFAKategorie>();
    k->GetPB()->SetStatusFilter({4});
    if (vorhanden) {
        k->SetKeyCode(2);
        k->GetPB()->Curr();
        if (k->GetPB()->status() != 0)
            throw EImpExpException(QStringLiteral("Abschreibungskategorie 2 für ein vorhandenes Anlagegut nicht gefunden!"));
        return k;
    }
    // Without client settings the ID is 0. It is tested again after the lookup, so a missing
    // setting is refused whatever the lookup finds.
    const int32_t id = MandantDivEinstellung ? MandantDivEinstellung->LAFA_Kategorie_ID() : 0;
    k->SetKeyID(id);
    k->GetPB()->Curr();
    if (id == 0 || k->GetPB()->status() != 0)
        throw EImpExpException(QStringLiteral("Die Hauptkategorie der Abschreibung ist nicht eingestellt!"));
    return k;
}

// Null when there is no importer or when its record is of another class, which lets callers probe
// a sub-line for one type after the other. The pointer is only borrowed; the importer keeps the
// record.
template <class R>
R* RecordDerZeile(TBaseImpExporter* ie)
{
    return ie ? dynamic_cast<R*>(ie->CreatedRecord.rec) : nullptr;
}

// Both ways through TConfMKImpexpAfaBew::WriteRecord end here, once the manager is complete.
void Pruefen(TAfaManager& p)
{
    // A line whose asset does not validate writes nothing and is kept with the rejected lines;
    // the manager has said why.
    if (!p.AfaValidate())
        throw EImpExpException(QStringLiteral("Anlagegut %1 wurde nicht übernommen (siehe Protokoll).").arg(p.Anlagegut()->IdText()));
    p.WriteToDB(true);
}

} // namespace


// Puts the seven asset record classes into the global table map for as long as this object lives.
// Objects that overlap must be destroyed in reverse order of creation, because each one puts back
// what it found.
TAfaTabellenKlassen::TAfaTabellenKlassen()
{
    QHash<QString, const TRecordClassInfo*>& k = ImpExpTabellenKlassen();
    for (const TRecordClassInfo* c :
         {static_cast<const TRecordClassInfo*>(TAnlagegut::StaticClass()), TAnlagegutKateg::StaticClass(), TAnlagegutBeweg::StaticClass(),
          TAnlagegutKst::StaticClass(), TTeilwertAbgang::StaticClass(), TSubvention::StaticClass(), TStilleRuecklage::StaticClass()}) {
        const QString name = c->TableInfo()->name.toUpper();
        // The previous entry has to be read before the registration replaces it. A null here
        // records that the name was not registered, and the destructor then removes it instead of
        // restoring it.
        fVorher.emplace_back(name, k.value(name, nullptr));
        RegisterImpExpTabellenKlasse(c);
    }
}

TAfaTabellenKlassen::~TAfaTabellenKlassen()
{
    QHash<QString, const TRecordClassInfo*>& k = ImpExpTabellenKlassen();
    for (const auto& [name, cls] : fVorher)
        if (cls)
            k.insert(name, cls);
        else
            k.remove(name);
}

// Returns a reference because each transfer counts the value down: the first takes
// ErsterVorlaeufigerAnlagenCode, the next one less. The counter is shared by the whole process and
// continues across lines until somebody sets it through the reference.
int32_t& VorlaeufigerAnlagenCode()
{
    static int32_t code = ErsterVorlaeufigerAnlagenCode;
    return code;
}

// An importer class added here needs its own registration as well as its own StaticClass below.
void RegistriereAfaImpExporter()
{
    RegisterConfMKImpExporter(TConfMKImpexpAfaBew::GetFriendlyName(), TConfMKImpexpAfaBew::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpAfaKateg::GetFriendlyName(), TConfMKImpexpAfaKateg::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpAnlagegut::GetFriendlyName(), TConfMKImpexpAnlagegut::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpTeilwertabgang::GetFriendlyName(), TConfMKImpexpTeilwertabgang::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpSubvention::GetFriendlyName(), TConfMKImpexpSubvention::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpStilleRueck::GetFriendlyName(), TConfMKImpexpStilleRueck::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpAnlagegutKst::GetFriendlyName(), TConfMKImpexpAnlagegutKst::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpAnlagegutFirma::GetFriendlyName(), TConfMKImpexpAnlagegutFirma::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpAnlagegutGruppe1::GetFriendlyName(), TConfMKImpexpAnlagegutGruppe1::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpAnlagegutGruppe2::GetFriendlyName(), TConfMKImpexpAnlagegutGruppe2::StaticClass());
}

// The type and the text in each of these lines must name the same class. The type decides what the
// factory creates, the text is the name it is known by.
const TImpExporterClassInfo* TConfMKImpexpAfaBew::StaticClass() { return Info<TConfMKImpexpAfaBew>("TConfMKImpexpAfaBew"); }
const TImpExporterClassInfo* TConfMKImpexpAfaKateg::StaticClass() { return Info<TConfMKImpexpAfaKateg>("TConfMKImpexpAfaKateg"); }
const TImpExporterClassInfo* TConfMKImpexpAnlagegut::StaticClass() { return Info<TConfMKImpexpAnlagegut>("TConfMKImpexpAnlagegut"); }
const TImpExporterClassInfo* TConfMKImpexpAnlagegutKst::StaticClass() { return Info<TConfMKImpexpAnlagegutKst>("TConfMKImpexpAnlagegutKst"); }
const TImpExporterClassInfo* TConfMKImpexpTeilwertabgang::StaticClass() { return Info<TConfMKImpexpTeilwertabgang>("TConfMKImpexpTeilwertabgang"); }
const TImpExporterClassInfo* TConfMKImpexpSubvention::StaticClass() { return Info<TConfMKImpexpSubvention>("TConfMKImpexpSubvention"); }
const TImpExporterClassInfo* TConfMKImpexpStilleRueck::StaticClass() { return Info<TConfMKImpexpStilleRueck>("TConfMKImpexpStilleRueck"); }
const TImpExporterClassInfo* TConfMKImpexpAnlagegutFirma::StaticClass() { return Info<TConfMKImpexpAnlagegutFirma>("TConfMKImpexpAnlagegutFirma"); }
const TImpExporterClassInfo* TConfMKImpexpAnlagegutGruppe1::StaticClass() { return Info<TConfMKImpexpAnlagegutGruppe1>("TConfMKImpexpAnlagegutGruppe1"); }
const TImpExporterClassInfo* TConfMKImpexpAnlagegutGruppe2::StaticClass() { return Info<TConfMKImpexpAnlagegutGruppe2>("TConfMKImpexpAnlagegutGruppe2"); }

// ---------------------------------------------------------------- the records of an asset line

TImpExpObject TConfMKImpexpAfaBew::CreateRecord() { return NeuGefuellt(*this); }
// The filled category waits in its importer until the movement's WriteRecord finds it with
// SearchDataLineForClass.
TImpExpObject TConfMKImpexpAfaKateg::CreateRecord() { return NeuGefuellt(*this); }
// The movement's AnlageUebernehmen picks this record up from its SubList.
TImpExpObject TConfMKImpexpAnlagegutKst::CreateRecord() { return NeuGefuellt(*this); }

// Sets the date and returns true only if the record's class has a date field of that name;
// otherwise nothing changes. It does not move the value index, so a caller that gets true has to
// do that. An empty cell clears the date, an unreadable one throws.
static bool DatumSetzen(TRecord* rec, const QString& name, const QString& v)
{
    if (auto* a = dynamic_cast<TBaseAnlagegut*>(rec)) {
        if (name == QLatin1String("ANSCHAFFUNGSDATUM"))
            return a->SAnschaffungsdatum(AlsDatum(v)), true;
        if (name == QLatin1String("INBETRIEBNAHMEDATUM"))
            return a->SInbetriebnahmeDatum(AlsDatum(v)), true;
    } else if (name == QLatin1String("DATUM")) {
        if (auto* t = dynamic_cast<TBaseTeilwertAbgang*>(rec))
            return t->SDatum(AlsDatum(v)), true;
        if (auto* s = dynamic_cast<TBaseSubvention*>(rec))
            return s->SDatum(AlsDatum(v)), true;
    }
    return false;
}

// True means the column is used up and valueIndex stands on the next value. On false from this
// class the index is untouched, so the value is still there for the ordinary treatment of the
// field.
bool TConfMKImpexpAnlagegut::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex))
        return true;
    // Dates of a file are "dd.mm.yyyy" whatever the user's regional settings say.
    if (!DatumSetzen(Created(), FeldName(Configuration(), fieldNo), DataLine.GetData(valueIndex)))
        return false;
    ++valueIndex;
    return true;
}

TImpExpObject TConfMKImpexpAnlagegut::CreateRecord()
{
    TImpExpObject r = NeuGefuellt(*this);
    // Cleared after the filling, so that a value the line may have brought for this field does not
    // survive.
    if (auto* a = dynamic_cast<TAnlagegut*>(r.rec))
        a->fAnlagegut_UID = 0;
    return r;
}

// Takes the columns that steer the import and keeps them in members for WriteRecord, except the
// fiscal year, which goes straight into the movement. Only "TRUE", in any case, sets fTotalabgang.
bool TConfMKImpexpAfaBew::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex))
        return true;
    const QString name = FeldName(Configuration(), fieldNo);
    const QString v = DataLine.GetData(valueIndex);
    if (name == QLatin1String("_UMBUCHENNACH"))
        fUmbuchenVon = Wert(v);
    else if (name == QLatin1String("_ABGANGSDATUM"))
        fAbgangsdatum = AlsDatum(v);
    else if (name == QLatin1String("_TOTALABGANG"))
        fTotalabgang = v.trimmed().toUpper() == QLatin1String("TRUE");
    else if (name == QLatin1String("_BUCHUNGSJAHR")) {
        // The fiscal year of the line's values, named by a date inside it.
        auto* m = dynamic_cast<TAnlagegutBeweg*>(Created());
        // An empty cell gives year ID 0, while a date that lies in no fiscal year stops the line.
        // ID 0 passes here but is refused later if the line also asks for a transfer.
        const TDateTime d = AlsDatum(v);
        std::unique_ptr<TBuchungsjahr> bj = d == TDateTime() ? nullptr : TBuchungsjahr::CreateByDate(d);
        if (d != TDateTime() && !bj)
            throw EImpExpException(QStringLiteral("Kein Buchungsjahr enthält den %1!").arg(v.trimmed()));
        if (m)
            m->fBuchungsjahr_ID = bj ? bj->fID : 0;
    } else
        return false;
    ++valueIndex;
    return true;
}

// Prepares the collected records, then takes one of two ways: an additional investment is hung
// under its main asset, anything else is imported as an asset of its own. Errors leave by
// exception before Pruefen writes.
void TConfMKImpexpAfaBew::WriteRecord()
{
    // The three members must be reset before the base call, which fills them again through
    // DoSpecialImportFeature. Otherwise a value from the previous line would stay in force for a
    // line without that column.
    fAbgangsdatum = TDateTime();
    fUmbuchenVon.clear();
    fTotalabgang = false;
    TConfiguratedMKImpexporter::WriteRecord();
    auto* m = RecordDerZeile<TAnlagegutBeweg>(this);
    // The search goes in two steps: the category is sought from the movement, the asset from the
    // category's importer. If any of the three records is missing, the line is refused.
    TBaseImpExporter* kIe = SearchDataLineForClass(TAnlagegutKateg::StaticClass(), QString());
    auto* k = RecordDerZeile<TAnlagegutKateg>(kIe);
    auto* a = kIe ? RecordDerZeile<TAnlagegut>(kIe->SearchDataLineForClass(TAnlagegut::StaticClass(), QString())) : nullptr;
    if (!m || !k || !a)
        throw EImpExpException(QStringLiteral("Die Zeile nennt kein Anlagegut mit Kategorie."));

    // The asset's account as the file names it; the asset manager keeps number and link together.
    const std::unique_ptr<TSachkonto> konto = SachkontoMitNummer(a->LSachkonto_Ktonr());
    a->SSachkonto(konto.get());
    // The flag follows from the number alone: 0 is a main asset, anything else an additional
    // investment. It has to be set before the branch and the inventory lookup below, which both
    // use it.
    a->fZusatzinvestition = a->fZusatzinv_Nummer != 0;
    a->SLieferant_Ktonr(QString());
    m->fAnlagewert_Abgang1_1 = m->fAnlagewert_Abgang1_2 = Currency();
    ZweiterTeil(m->fAnlagewert_Anfang_1, m->fAnlagewert_Anfang_2);
    ZweiterTeil(m->fBuchwert_Anfang_1, m->fBuchwert_Anfang_2);
    ZweiterTeil(m->fBewResGwg_Anfang_1, m->fBewResGwg_Anfang_2);
    ZweiterTeil(m->fBewResSubv_Anfang_1, m->fBewResSubv_Anfang_2);
    ZweiterTeil(m->fBewResInvP_Anfang_1, m->fBewResInvP_Anfang_2);
    ZweiterTeil(m->fBResStill_Anfang_1, m->fBResStill_Anfang_2);
    ZweiterTeil(m->fBResSteur_Anfang_1, m->fBResSteur_Anfang_2);
    // The acquisition value is the movement's opening asset value. It is copied after ZweiterTeil
    // has run, so both currency parts are already settled.
    k->fAnschaffungswert_1 = m->fAnlagewert_Anfang_1;
    k->fAnschaffungswert_2 = m->fAnlagewert_Anfang_2;

    // A negative useful life on the movement keeps the imported kind; otherwise no useful life
    // with a percentage means declining balance. A negative total useful life also means it.
    if (m->fNutzungsdauer < Currency())
        m->fNutzungsdauer = -Currency(m->fNutzungsdauer);
    else
        k->SAbschreibungsart_Nr(m->fNutzungsdauer == Currency() && m->fRestNutzungsdauer == Currency() && m->fAbschreibungsprozent != Currency()
                                    ? aaDegressiv
                                    : aaLinearAnlage);
    // Runs last and so overrides the kind chosen before. With a movement life of 5 and a total of
    // -10, the kind is first aaLinearAnlage and ends as aaDegressiv with a total of 10.
    if (k->fGesamtNutzungsdauer < Currency()) {
        k->SAbschreibungsart_Nr(aaDegressiv);
        k->fGesamtNutzungsdauer = -Currency(k->fGesamtNutzungsdauer);
    }

    if (a->fZusatzinvestition) {
        std::unique_ptr<TAnlagegut> h = AnlageMitCode(a->LSachkonto_Ktonr(), a->fCode, false);
        // Without a usable main asset the line is not lost: the flag is taken back, a warning is
        // logged, and the line goes on below as an asset of its own.
        if (!h || (h->fZusatzinv_Nummer != 0 && h->fZusatzinv_Nummer == a->fZusatzinv_Nummer)) {
            a->fZusatzinvestition = false;
            ImpExpMsg(IEMsgLevelWarning,
                      QStringLiteral("Haupt-") + (h ? h->IdText() : a->IdText()) + QStringLiteral("nicht gefunden!! (für zusatzinvestition)"));
        } else {
            // The link of the main asset's transfer chain that holds the acquisition date.
            while (std::unique_ptr<TAnlagegut> v = AnlageMitID(h->fVorgaenger_ID))
                h = std::move(v);
            // From the oldest link, go forward while the link was transferred in a year that had
            // begun by the acquisition date. If the transfer year starts on 01.01.2020, an
            // investment of 15.06.2019 stays with this link and one of 15.03.2020 moves on to the
            // successor.
            for (;;) {
                if (!h->fUmgebucht)
                    break;
                TBuchungsjahr* bj = h->LUmbuchungsjahr();
                if (!bj || bj->LVon_Datum() > a->LAnschaffungsdatum())
                    break;
                TAnlagegut* n = h->LAnlagegutNachfolger();
                if (!n)
                    break;
                // n is a bare pointer obtained from h, so the successor is loaded again by its ID.
                // That way h owns the record it moves to when the old one is released.
                h = AnlageMitID(n->fID);
                if (!h)
                    throw EImpExpException(QStringLiteral("Nachfolger des Hauptanlagegutes nicht gefunden!"));
            }
            // Account and code come from the link that was found, since a transferred asset can
            // have others than the line names.
            a->fHauptanlagegut_ID = h->fID;
            a->fSachkonto_ID = h->fSachkonto_ID;
            a->SSachkonto_Ktonr(h->LSachkonto_Ktonr());
            a->fCode = h->fCode;
            TAfaManager p;
            p.IstImport = true;
            p.SetAnlagegut(h.get());
            TAnlagegut e;
            e.GetPB()->SetStatusFilter({4});
            e.SetKeyZusatzinvestitionen(h->fID, a->fZusatzinv_Nummer, true);
            e.GetPB()->Curr();
            // Whether this number already exists under the main asset decides two things: which
            // depreciation category is used, and whether AnlageUebernehmen installs the line's
            // record or keeps the stored one.
            const bool vorhanden = e.GetPB()->status() == 0;
            const std::unique_ptr<TAFAKategorie> kat = Kategorie(vorhanden);
            k->fAFA_Kategorie_ID = kat->fID;
            TAfaZusatzinvestitionMgr* z = p.GetZusatzinvestitionMgr(a->fZusatzinv_Nummer, true);
            AnlageUebernehmen(*z, vorhanden, *a, *k, *m);
            // The check gets p, the manager of the main asset, and not z, so that main asset and
            // investment are validated and written together.
            Pruefen(p);
            return;
        }
    }

    TAfaManager p;
    std::unique_ptr<TAnlagegut> e = AnlageMitCode(a->LSachkonto_Ktonr(), a->fCode, false);
    // Only a new asset is checked for a taken inventory number. A duplicate does not stop the
    // import; the asset comes in without the number and a warning says so.
    if (!e && !a->LInventarnummer().trimmed().isEmpty()) {
        TAnlagegut i;
        i.GetPB()->SetStatusFilter({4});
        i.SetKeyInventarnummer(a->LInventarnummer(), a->fUmgebucht, a->fZusatzinvestition);
        i.GetPB()->Curr();
        if (i.GetPB()->status() == 0) {
            ImpExpMsg(IEMsgLevelWarning, QStringLiteral("Inventarnummer doppelt bei ") + a->IdText());
            a->SInventarnummer(QString());
        }
    }
    // Only a stored asset is set here. For a new one AnlageUebernehmen sets the line's record,
    // after copying over what the manager already holds.
    if (e)
        p.SetAnlagegut(e.get());
    const std::unique_ptr<TAFAKategorie> kat = Kategorie(e != nullptr);
    k->fAFA_Kategorie_ID = kat->fID;
    p.IstImport = true;
    AnlageUebernehmen(p, e != nullptr, *a, *k, *m);
    if (!fUmbuchenVon.isEmpty()) {
        // The asset came from the account the line names: its years before the transfer stay
        // there under a provisional code, the rest carries on under its code on the line's account.
        if (VorlaeufigerAnlagenCode() <= HoechsterRegulaererAnlagenCode)
            throw EImpExpException(QStringLiteral("Zu viele Umbuchungen in einem Import: keine vorläufige Anlagennummer mehr frei!"));
        // alt is the line's own account and neu the one from fUmbuchenVon. The asset is first
        // placed on neu and then transferred to alt in year bj. alt must be read before SSachkonto
        // changes the asset's account.
        const std::unique_ptr<TSachkonto> alt = SachkontoMitNummer(p.Anlagegut()->LSachkonto_Ktonr());
        const std::unique_ptr<TSachkonto> neu = SachkontoMitNummer(fUmbuchenVon);
        TBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4});
        bj.SetKeyID(m->fBuchungsjahr_ID);
        bj.GetPB()->Curr();
        if (m->fBuchungsjahr_ID == 0 || bj.GetPB()->status() != 0)
            throw EImpExpException(QStringLiteral("Das Buchungsjahr der Umbuchung von %1 fehlt!").arg(p.Anlagegut()->IdText()));
        // Saved because the asset is about to get a provisional code. An asset with code 17 leaves
        // its earlier years under the provisional code, and the successor made by Umbuchen carries
        // on as 17.
        const int32_t code = p.Anlagegut()->fCode;
        p.Anlagegut()->SSachkonto(neu.get());
        p.Umbuchen(&bj, alt.get());
        p.Anlagegut()->fCode = VorlaeufigerAnlagenCode()--;
        if (p.Nachfolger())
            p.Nachfolger()->Anlagegut()->fCode = code;
    }
    Pruefen(p);
}

// Moves the line's records into manager x, which is either the asset's own manager or that of an
// additional investment. The caller must already have set k's category ID. With vorhanden, the
// stored asset stays in x and a does not replace it.
void TConfMKImpexpAfaBew::AnlageUebernehmen(TAfaManager& x, bool vorhanden, TAnlagegut& a, TAnlagegutKateg& k, TAnlagegutBeweg& m)
{
    // The transfer state is read from the manager's present record before SetAnlagegut can replace
    // it; a new record would otherwise lose it.
    if (TAnlagegut* bisher = x.Anlagegut()) {
        a.fUmbuchungsjahr_ID = bisher->fUmbuchungsjahr_ID;
        a.fUmgebucht = bisher->fUmgebucht;
        if (!vorhanden) {
            // A new additional investment keeps what its manager made it: its main asset and number.
            a.fHauptanlagegut_ID = bisher->fHauptanlagegut_ID ? bisher->fHauptanlagegut_ID : a.fHauptanlagegut_ID;
        }
    }
    if (!vorhanden)
        x.SetAnlagegut(&a);
    TBuchungsjahr* erstes = x.FirstBJ();
    // An asset older than the first fiscal year needs the file's opening values, as its earlier
    // years are not calculated here. The remaining life is the total less the years passed: 10
    // less 3 gives 7, and 2 less 3 is raised to 0.
    if (erstes && a.LAnschaffungsdatum() < erstes->LVon_Datum()) {
        const Currency jahre = x.DiffInJahren(a.LAnschaffungsdatum(), erstes->LVon_Datum());
        x.SBuchwertAnfang(m.LBuchwert_Anfang());
        x.SBewResGWGAnfang(m.LBewResGwg_Anfang());
        x.SBewResSubAnfang(m.LBewResSubv_Anfang());
        x.SBewResInvPAnfang(m.LBewResInvP_Anfang());
        x.SBewResStilleAnfang(m.LBewResStille_Anfang());
        x.SBewResSteuerAnfang(m.LBewResSteuerbeg_Anfang());
        const Currency rest = Currency(k.fGesamtNutzungsdauer) - jahre;
        x.RestnutzungsdauerAnfang = rest < Currency() ? Currency() : rest;
    }
    TAFAKategorie kat;
    kat.GetPB()->SetStatusFilter({4});
    kat.SetKeyID(k.fAFA_Kategorie_ID);
    kat.GetPB()->Curr();
    TAfaAnlagegutKategMgr* g = x.GetAnlagegutKategMgr(&kat, false);
    // A category the asset already has takes only the depreciation kind and percentage from the
    // line; its other values stay as stored.
    if (g) {
        g->AnlagegutKategorie()->SAbschreibungsart_Nr(k.LAbschreibungsart_Nr());
        g->AnlagegutKategorie()->fAbschreibungsprozent = k.fAbschreibungsprozent;
    } else {
        g = x.GetAnlagegutKategMgr(&kat, true);
        TAnlagegutKateg* z = g->AnlagegutKategorie();
        // Assign also overwrites the keys the manager gave the new category. They are saved first
        // and put back, or the record would lose its link to asset and category.
        const int32_t id = z->fID, anlage = z->fAnlagegut_ID, kategorie = z->fAFA_Kategorie_ID;
        z->Assign(&k);
        z->fID = id;
        z->fAnlagegut_ID = anlage;
        z->fAFA_Kategorie_ID = kategorie;
    }
    // A total disposal needs both the flag and a date; one alone has no effect. It takes off the
    // whole opening value, and the second currency part is set separately because the call takes
    // only the first.
    if (fTotalabgang && fAbgangsdatum != TDateTime()) {
        TAfaTeilwertabgangMgr* t = g->NeuerTeilwertabgang(fAbgangsdatum, m.fAnlagewert_Anfang_1, true);
        t->Record()->fBetrag_2 = m.fAnlagewert_Anfang_2;
        t->Record()->SBezeichnung(QStringLiteral("Totalabgang"));
    }
    for (TBaseImpExporter* sub : SubList) {
        if (auto* t = RecordDerZeile<TTeilwertAbgang>(sub)) {
            // The code is fetched for each write-down before it joins the list, so the next pass
            // asks again with this one already in it.
            t->fCode = g->GetNextTeilwertabgangCode();
            auto neu = std::make_unique<TAfaTeilwertabgangMgr>(g);
            neu->SRecord(t);
            neu->DataMode = dmInsert;
            // After the move neu is empty; the category's list owns the new manager.
            g->TeilwertabgangListe().push_back(std::move(neu));
        } else if (auto* kst = RecordDerZeile<TAnlagegutKst>(sub); kst && !vorhanden) {
            // Kind and way of splitting are fixed here, whatever the line says. Cost centre lines
            // are taken for new assets only; for a stored asset they are passed over.
            kst->SArt_Nr(kvStamm);
            kst->SAufteilungsart_Nr(atProzent);
            auto neu = std::make_unique<TAfaKoreMgr>(&x);
            neu->SKoreBew(kst);
            neu->DataMode = dmInsert;
            x.KoreListe().push_back(std::move(neu));
        }
    }
    // Comes last, when the category, its disposals and the cost centre splits are all in place.
    g->ErstanlageBewegungen();
}

// ---------------------------------------------------------------- write-downs, subsidies, reserves

TImpExpObject TConfMKImpexpAfaUnterdaten::CreateRecord() { return NeuGefuellt(*this); }

// Besides dates, this takes the two columns that name the asset. The empty date branch is
// intended: DatumSetzen has done the work, and only the shared index step at the end remains.
bool TConfMKImpexpAfaUnterdaten::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex))
        return true;
    const QString name = FeldName(Configuration(), fieldNo);
    if (DatumSetzen(Created(), name, DataLine.GetData(valueIndex))) {
    } else if (name == QLatin1String("_ANLAGEGUTCODE"))
        fAnlagegutCode = Wert(DataLine.GetData(valueIndex));
    else if (name == QLatin1String("_ANLAGEGUTSACHKONTO"))
        fAnlagegutSachkonto = Wert(DataLine.GetData(valueIndex));
    else
        return false;
    ++valueIndex;
    return true;
}

// Shared frame for the three kinds of sub-data: it finds the asset and loads its manager, the
// subclass adds its record in Hinzufuegen, and the result is written here. An unknown asset stops
// the line.
void TConfMKImpexpAfaUnterdaten::WriteRecord()
{
    // Cleared before the base call fills them, so that no line is booked on the asset of the line
    // before it.
    fAnlagegutSachkonto.clear();
    fAnlagegutCode.clear();
    TConfiguratedMKImpexporter::WriteRecord();
    auto* r = dynamic_cast<TRecord*>(CreatedRecord.rec);
    if (!r)
        return;
    // Only the part before the dash names the asset: "12-3" and "12" both lead to code 12. The
    // subsidy importer reads the part after the dash itself.
    const QString code = fAnlagegutCode.section(u'-', 0, 0);
    std::unique_ptr<TAnlagegut> a = AnlageMitCode(fAnlagegutSachkonto, AlsZahl(code), false);
    if (!a)
        throw EImpExpException(QStringLiteral("Anlagegut %1 auf Sachkonto %2 nicht gefunden!").arg(code, fAnlagegutSachkonto));
    TAfaManager p;
    p.IstImport = true;
    p.SetAnlagegut(a.get());
    Hinzufuegen(p, *r);
    p.WriteToDB(true);
}

namespace {

// The category of the client's main depreciation category of m; a line for an asset without
// one cannot be taken.
TAfaAnlagegutKategMgr& HauptKategorieVon(TAfaManager& m, const QString& wofuer)
{
    // Passing false means that a missing category is reported and not created. The returned
    // reference belongs to m and is valid only as long as m is.
    TAfaAnlagegutKategMgr* g = m.GetAnlagegutKategMgr(MandantDivEinstellung ? MandantDivEinstellung->LAFA_Kategorie() : nullptr, false);
    if (!g)
        throw EImpExpException(wofuer + QStringLiteral(": ") + m.Anlagegut()->IdText() + QStringLiteral(" hat keine Hauptkategorie!"));
    return *g;
}

} // namespace

// The cast relies on the configured table producing a TTeilwertAbgang; the other two Hinzufuegen
// methods expect their own record class in the same way.
void TConfMKImpexpTeilwertabgang::Hinzufuegen(TAfaManager& p, TRecord& r)
{
    auto& t = static_cast<TTeilwertAbgang&>(r);
    ZweiterTeil(t.fBetrag_1, t.fBetrag_2);
    ZweiterTeil(t.fErloes_1, t.fErloes_2);
    TAfaAnlagegutKategMgr& g = HauptKategorieVon(p, QStringLiteral("Teilwertabgang"));
    t.fCode = g.GetNextTeilwertabgangCode();
    auto neu = std::make_unique<TAfaTeilwertabgangMgr>(&g);
    neu->SRecord(&t);
    neu->DataMode = dmInsert;
    g.TeilwertabgangListe().push_back(std::move(neu));
    g.MarkiereAbgangsArt(t);
    // Recalculated from the first movement, after the entry is in the list and marked, so that all
    // years take the write-down into account.
    g.NeuberechnungAb(g.GetErsteBewegung(), false, false, false, false);
}

void TConfMKImpexpStilleRueck::Hinzufuegen(TAfaManager& p, TRecord& r)
{
    auto& s = static_cast<TStilleRuecklage&>(r);
    ZweiterTeil(s.fBetrag_1, s.fBetrag_2);
    TAfaAnlagegutKategMgr& g = HauptKategorieVon(p, QStringLiteral("Stille Rücklage"));
    s.fCode = g.GetNextStilleRueckCode();
    auto neu = std::make_unique<TAfaStilleRueckMgr>(&g);
    neu->SRecord(&s);
    neu->DataMode = dmInsert;
    g.StilleRueckListe().push_back(std::move(neu));
    // The manager is fetched back from the list because neu is empty after the move.
    p.AddStilleRueckAnfang(g.StilleRueckListe().back().get());
    g.NeuberechnungAb(g.GetErsteBewegung(), false, false, false, false);
}

// Unlike the other two kinds, a subsidy can belong to an additional investment of the asset. In
// that case q points to the investment's manager, which p holds, so the caller's write through p
// covers it.
void TConfMKImpexpSubvention::Hinzufuegen(TAfaManager& p, TRecord& r)
{
    auto& s = static_cast<TSubvention&>(r);
    ZweiterTeil(s.fBetrag_1, s.fBetrag_2);
    // "12-3" gives 3, the additional investment; "12" has no dash and gives 0, the main asset.
    const int32_t zusatzNr = fAnlagegutCode.contains(u'-') ? AlsZahl(fAnlagegutCode.section(u'-', 1)) : 0;
    TAfaManager* q = &p;
    if (zusatzNr != 0) {
        TAnlagegut z;
        z.GetPB()->SetStatusFilter({4});
        z.SetKeyZusatzinvestitionen(p.Anlagegut()->fID, zusatzNr, true);
        z.GetPB()->Curr();
        q = z.GetPB()->status() == 0 ? p.GetZusatzinvestitionMgr(zusatzNr, false) : nullptr;
        if (!q)
            throw EImpExpException(QStringLiteral("Zusatzinvestition %1 von %2 nicht gefunden!").arg(zusatzNr).arg(p.Anlagegut()->IdText()));
    }
    TAfaAnlagegutKategMgr* g = &HauptKategorieVon(*q, QStringLiteral("Subvention"));
    // The test looks at the main category only, so a third subsidy goes to category 2 as well.
    if (!g->SubventionListe().empty()) {
        // A second subsidy goes to the category with code 2.
        const std::unique_ptr<TAFAKategorie> zwei = Kategorie(true);
        g = q->GetAnlagegutKategMgr(zwei.get(), false);
        if (!g)
            throw EImpExpException(QStringLiteral("Subvention: ") + q->Anlagegut()->IdText() + QStringLiteral(" hat keine Kategorie 2!"));
    }
    // The code has to be fetched after the category is settled, since it is counted within the
    // category that receives the subsidy.
    s.fCode = g->GetNextSubventionCode();
    auto neu = std::make_unique<TAfaSubventionMgr>(g);
    neu->SRecord(&s);
    neu->DataMode = dmInsert;
    g->SubventionListe().push_back(std::move(neu));
    q->AddSubvetionAnfang(g->SubventionListe().back().get());
    g->NeuberechnungAb(g->GetErsteBewegung(), false, false, false, false);
}

// ---------------------------------------------------------------- fixed-asset settings

TImpExpObject TConfMKImpexpAnlagegutFirma::CreateRecord()
{
    if (!MandantDivEinstellung)
        throw EImpExpException(QStringLiteral("Kein Mandant geöffnet!"));
    // The settings are read afresh before the line changes them, so Update does not store stale
    // values in the other fields. The special columns write straight into this global record
    // during NeuGefuellt; if one throws, Update is not reached.
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Curr();
    TImpExpObject r = NeuGefuellt(*this);
    MandantDivEinstellung->GetPB()->Update();
    return r;
}

// Counterpart of the import below with the same four columns. Dates are written in a form that
// AlsDatum reads back, whatever the locale.
bool TConfMKImpexpAnlagegutFirma::DoSpecialExportFeature(int fieldNo)
{
    if (TConfiguratedMKImpexporter::DoSpecialExportFeature(fieldNo))
        return true;
    if (!MandantDivEinstellung)
        return false;
    const QString name = FeldName(Configuration(), fieldNo);
    const TMandantDivEinstRec& e = *MandantDivEinstellung;
    // A date that is not set becomes an empty cell, which the import takes as "leave the setting
    // alone".
    const auto datum = [](TDateTime d) { return d == TDateTime() ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); };
    if (name == QLatin1String("_BERECHNUNGSSTART"))
        DataLine.AddData(datum(e.LAFA_StartDatum()));
    else if (name == QLatin1String("_BILANZABSCHLUSS"))
        DataLine.AddData(datum(e.LAFA_AbschlussDatum()));
    else if (name == QLatin1String("_STEUERBEGUENSTIGUNG"))
        DataLine.AddData(e.LAFA_Steuerbeguenstigung().ToString(4));
    else if (name == QLatin1String("_MITKOSTENRECHNUNG"))
        DataLine.AddData(e.LAFA_Kostenstelle() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    else
        return false;
    return true;
}

bool TConfMKImpexpAnlagegutFirma::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex))
        return true;
    const QString name = FeldName(Configuration(), fieldNo);
    // This list and the branches below must be kept in step. The final else takes whatever passes
    // here as _MITKOSTENRECHNUNG, so a name added only to the list would switch cost accounting.
    if (name != QLatin1String("_BERECHNUNGSSTART") && name != QLatin1String("_BILANZABSCHLUSS") && name != QLatin1String("_STEUERBEGUENSTIGUNG")
        && name != QLatin1String("_MITKOSTENRECHNUNG"))
        return false;
    // The value counts as used even when it is empty, so the index moves on in any case and the
    // following columns stay aligned.
    const QString v = DataLine.GetData(valueIndex++);
    if (Leer(v) || !MandantDivEinstellung)
        return true;
    TMandantDivEinstRec& e = *MandantDivEinstellung;
    // The start is moved to the first day of its fiscal year: with calendar years, 15.06.2020
    // becomes 01.01.2020. A date outside all years falls back to the oldest one.
    if (name == QLatin1String("_BERECHNUNGSSTART")) {
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(AlsDatum(v));
        e.SAFA_StartDatum(bj ? bj->LVon_Datum() : TBuchungsjahr::AeltestesBuchungsjahr(true));
    } else if (name == QLatin1String("_BILANZABSCHLUSS")) {
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(AlsDatum(v));
        // The closing date goes to the last day of its year instead, and is cleared when no year
        // contains it.
        e.SAFA_AbschlussDatum(bj ? bj->LBis_Datum() : TDateTime());
    } else if (name == QLatin1String("_STEUERBEGUENSTIGUNG")) {
        bool ok = false;
        // Comma and point both serve as decimal separator, so "12,5" gives 12.5. Thousands
        // separators are not accepted: "1.234,5" turns into "1.234.5" and is refused.
        const double d = QString(v.trimmed()).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(v.trimmed()));
        e.SAFA_Steuerbeguenstigung(Currency::FromDouble(d));
    } else {
        e.SAFA_Kostenstelle(v.trimmed().toUpper() == QLatin1String("TRUE"));
    }
    return true;
}

// ---------------------------------------------------------------- groups

void TConfMKImpexpAnlagegutGruppe::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    // The base call must come first, because the predecessor set afterwards replaces anything the
    // line brought. Each imported group thus hangs directly under the root of the importer's
    // category, and a search uses the same parent as an import.
    TConfiguratedMKImpexporter::FillRecordFromDataLine(rec, searchOnly);
    if (auto* g = dynamic_cast<TBaseAnlageGruppe*>(rec)) {
        const std::unique_ptr<TAnlageGruppe> oben = TAnlageGruppe::CreateRoot(Kategorie());
        g->fVorgaenger_ID = oben->fID;
    }
}
