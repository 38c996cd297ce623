#include "app/bookingimport/JournalBewegungImpExporter.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/JournalImpExporter.h"
#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/WeitereJournalImpExporter.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"

#include <array>
#include <memory>
#include <optional>

namespace {

using JF = TVtlBewImpLine;

// The configured fields of a data line with the values they hold: a data field one, a reference
// field its "@#_n" or the values of its look-up line, a constant none.
struct TBewFeldWert {
    const TImpExporterFieldConfig* feld;
    QString wert;
    // A reference field of a line read with a text format: the values of its look-up fields by
    // their upper-cased names.
    std::vector<std::pair<QString, QString>> nachschlag = {};
};
std::vector<TBewFeldWert> bewFeldWerte(const TConfiguratedMKImpexporter& ie)
{
    std::vector<TBewFeldWert> r;
    int pos = 0;
    for (const auto& f : ie.Configuration().FieldConfig) {
        if (f->fTyp == ieftData)
            r.push_back({f.get(), ie.DataLine.GetData(pos++)});
        else if (f->fTyp == ieftTable) {
            const QString v = ie.DataLine.GetData(pos);
            r.push_back({f.get(), v});
            if (v.startsWith(ieRef))
                ++pos;
            else
                for (const TIndexFieldData& e : f->CreateEmptyIndexList(!ie.ExportWithSubLines)) {
                    if (e.Static)
                        continue;
                    const QString w = ie.DataLine.GetData(pos++);
                    r.back().nachschlag.emplace_back(e.DataName.trimmed().toUpper(), w == ieEmpty ? QString() : w.trimmed());
                }
        }
    }
    return r;
}

// The movement lines a data line names by its reference fields, with the fields' upper-cased names.
std::vector<std::pair<QString, TJournalBewegungsTeil*>> bewTeileVon(const TConfiguratedMKImpexporter& ie)
{
    std::vector<std::pair<QString, TJournalBewegungsTeil*>> r;
    for (const TBewFeldWert& w : bewFeldWerte(ie)) {
        if (w.feld->fTyp != ieftTable || !w.wert.startsWith(ieRef))
            continue;
        bool ok = false;
        const int n = w.wert.mid(ieRef.size()).toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Verweis").arg(w.wert));
        if (n < 0)
            continue;
        if (n >= int(ie.DataList.size()))
            throw EImpExpException(QStringLiteral("Verweis %1 ohne Datensatz").arg(w.wert));
        if (auto* t = dynamic_cast<TJournalBewegungsTeil*>(ie.DataList[size_t(n)]))
            r.emplace_back(w.feld->Name.trimmed().toUpper(), t);
    }
    return r;
}

// The side fields of the booking line that an account-movement line carries, by its field names.
struct TBewSeitenFeld {
    const char* name;
    JF::Feld soll, haben;
};
constexpr std::array<TBewSeitenFeld, 9> bewSeitenFelder {{
    {"KONTO", JF::Soll_Konto, JF::Haben_Konto},
    {"MWST_ART", JF::Soll_Mwst_Art_Short, JF::Haben_Mwst_Art_Short},
    {"MWST_NATION", JF::Soll_Mwst_Nation, JF::Haben_Mwst_Nation},
    {"MWST_BEREICH", JF::Soll_Mwst_Bereich_Code, JF::Haben_Mwst_Bereich_Code},
    {"UVA_DETAIL", JF::Soll_UVA_Details_Code, JF::Haben_UVA_Details_Code},
    {"UIDNUMMER", JF::Soll_UIDNummer, JF::Haben_UIDNummer},
    {"KU_UID_LIEFERART", JF::Soll_KU_UID_Lieferart_Short, JF::Haben_KU_UID_Lieferart_Short},
    {"LI_UID_LIEFERART", JF::Soll_LI_UID_Lieferart_Short, JF::Haben_LI_UID_Lieferart_Short},
    {"HAUSFINANZAMT", JF::Soll_Hausfinanzamt_Code, JF::Haben_Hausfinanzamt_Code},
}};
const TBewSeitenFeld* bewSeitenFeld(const QString& name)
{
    for (const TBewSeitenFeld& s : bewSeitenFelder)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// The fields of the open item a line carries beside its number and date, by their field names.
struct TBewPostenFeld {
    const char* name;
    JF::Feld feld;
};
constexpr std::array<TBewPostenFeld, 8> bewPostenFelder {{
    {"VALUTA", JF::Valuta},
    {"NETTOTAGE", JF::Nettotage},
    {"SKONTOTAGE_1", JF::Skontotage_1},
    {"SKONTOTAGE_2", JF::Skontotage_2},
    {"SKONTOPROZENT_1", JF::Skontoprozent_1},
    {"SKONTOPROZENT_2", JF::Skontoprozent_2},
    {"KU_ZAHLART", JF::KU_Zahlart_Short},
    {"MAHNSPERRE", JF::Mahnsperre_Short},
}};
// The terms of payment among them: none given lets a new item take the partner's.
constexpr std::array<JF::Feld, 5> bewKonditionen {JF::Nettotage, JF::Skontotage_1, JF::Skontotage_2, JF::Skontoprozent_1, JF::Skontoprozent_2};

// The discount fields of a payment's open-item movement.
constexpr std::array<TBewPostenFeld, 4> bewSkontoFelder {{
    {"SKONTO", JF::Skonto},
    {"SKONTO_INLAND", JF::Skonto_Inland},
    {"SKONTOTOLERANZ", JF::Skontotoleranz},
    {"SKONTOTOLERANZ_INLAND", JF::Skontotoleranz_Inland},
}};

void opKopfInZeile(const std::vector<std::pair<QString, QString>>& werte, TVtlBewImpLine& l, bool soll);

} // namespace

// ---------------------------------------------------------------- the common part

TImpExpObject TJournalBewegungsTeil::CreateRecord()
{
    // Movements and items come into the books only with the line they belong to, which posts them.
    if (Deep <= 1)
        throw EValidationViolation(QStringLiteral("%1 \"%2\" wird nur unter einer Buchungszeile importiert")
                                       .arg(Configuration().ImpExporterFriendlyClassName, DataName));
    return {};
}

std::vector<std::pair<QString, QString>> TJournalBewegungsTeil::Werte() const
{
    std::vector<std::pair<QString, QString>> r;
    for (const TBewFeldWert& w : bewFeldWerte(*this))
        if (w.feld->fTyp == ieftData)
            r.emplace_back(w.feld->Name.trimmed().toUpper(), w.wert == ieEmpty ? QString() : w.wert.trimmed());
    return r;
}

QString TJournalBewegungsTeil::Wert(const QString& name) const
{
    for (const auto& [n, w] : Werte())
        if (n == name)
            return w;
    return {};
}

std::vector<std::pair<QString, TJournalBewegungsTeil*>> TJournalBewegungsTeil::Teile() const { return bewTeileVon(*this); }

bool TJournalBewegungsTeil::Schreiben(int fieldNo, const std::function<std::optional<QString>(const QString& name)>& wert)
{
    const TImpExporterFieldConfig& f = *Configuration().FieldConfig[size_t(fieldNo)];
    if (f.fTyp != ieftData)
        return false;
    const std::optional<QString> t = wert(f.Name.trimmed().toUpper());
    if (!t)
        return false;
    DataLine.AddData(*t);
    return true;
}

// ---------------------------------------------------------------- the account movement

void TConfMKImpexpJournalKtoBew::InZeile(TVtlBewImpLine& l, bool soll)
{
    for (auto [name, wert] : Werte()) {
        const TBewSeitenFeld* s = bewSeitenFeld(name);
        if (!s)
            continue;
        const JF::Feld feld = soll ? s->soll : s->haben;
        if (s->soll == JF::Soll_Konto) {
            // A payroll file's empty account is the G/L account of the document type "LV".
            if (BuchungsImport::LohnImportAktiv() && (wert.isEmpty() || wert == QLatin1String("0")))
                wert = BuchungsImport::LVKontonummer();
            if (wert.isEmpty())
                continue;
            // An unknown account is said and the line goes on with the account it gives itself.
            if (!KontoWoPB(wert)) {
                ImpExpMsg(6, QStringLiteral("Konto nicht gefunden ") + wert);
                continue;
            }
        }
        if (!wert.isEmpty())
            l.Setze(feld, wert);
    }
}

bool TConfMKImpexpJournalKtoBew::DoSpecialExportFeature(int fieldNo)
{
    // The side's fields as the journal line above writes them into its booking line.
    auto* kb = dynamic_cast<TBaseKontoBewegung*>(RecordToRead);
    auto* zeile = dynamic_cast<TConfMKImpexpJournalZeile*>(Master());
    const TVtlBewImpLine* l = zeile ? zeile->ExportZeile() : nullptr;
    if (!kb)
        return false;
    return Schreiben(fieldNo, [&](const QString& name) -> std::optional<QString> {
        const TBewSeitenFeld* s = bewSeitenFeld(name);
        if (!s)
            return std::nullopt;
        if (!l) {
            TKonto* k = s->soll == JF::Soll_Konto ? KontoWoPBID(kb->fKonto_ID) : nullptr;
            return k ? k->LKtonr().trimmed() : QString();
        }
        return l->Wert(kb->fSollbuchung ? s->soll : s->haben);
    });
}

const TImpExporterClassInfo* TConfMKImpexpJournalKtoBew::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalKtoBew>("TConfMKImpexpJournalKtoBew");
}

// ---------------------------------------------------------------- the open-item movement

void TConfMKImpexpJournalOPBewegung::InZeile(TVtlBewImpLine& l, bool soll)
{
    const QString fuerSoll = Wert(QStringLiteral("FUERSOLLBEWEGUNG"));
    if (fuerSoll.toUpper() == QLatin1String("TRUE"))
        soll = true;
    else if (!fuerSoll.isEmpty())
        soll = false;
    for (const auto& [name, wert] : Werte())
        for (const TBewPostenFeld& s : bewSkontoFelder)
            if (name == QLatin1String(s.name) && !wert.isEmpty())
                l.Setze(s.feld, wert);
    for (const auto& [name, teil] : Teile())
        teil->InZeile(l, soll);
    // Read with a text format, the line carries its open item's fields in place of a reference.
    for (const TBewFeldWert& w : bewFeldWerte(*this)) {
        bool gegeben = false;
        for (const auto& [n, v] : w.nachschlag)
            gegeben = gegeben || !v.isEmpty();
        if (gegeben)
            opKopfInZeile(w.nachschlag, l, soll);
    }
}

bool TConfMKImpexpJournalOPBewegung::DoSpecialExportFeature(int fieldNo)
{
    auto* ob = dynamic_cast<TBaseOPBewegung*>(RecordToRead);
    if (!ob)
        return false;
    return Schreiben(fieldNo, [&](const QString& name) -> std::optional<QString> {
        if (name != QLatin1String("FUERSOLLBEWEGUNG"))
            return std::nullopt;
        TBaseKontoBewegung kb;
        return ob->fKontoBew_ID != 0 && LiesID(kb, ob->fKontoBew_ID) && kb.fSollbuchung ? QStringLiteral("True") : QStringLiteral("False");
    });
}

const TImpExporterClassInfo* TConfMKImpexpJournalOPBewegung::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalOPBewegung>("TConfMKImpexpJournalOPBewegung");
}

// ---------------------------------------------------------------- the open item

namespace {

// What an open item's fields (by upper-cased name) give the booking line l of its side (soll: the
// debit side): number, date, terms, project; from an item line of its own or from the look-up
// fields of an open-item movement line read with a text format.
void opKopfInZeile(const std::vector<std::pair<QString, QString>>& werte, TVtlBewImpLine& l, bool soll)
{
    // The partner's terms only when the line says so in exactly these letters.
    bool kond = false;
    QString zahlBed;
    (soll ? l.SollProjekt : l.HabenProjekt).MitPostenzeile = true;
    for (const auto& [name, wert] : werte) {
        if (name == QLatin1String("_KOND"))
            kond = wert == QLatin1String("True");
        else if (name == QLatin1String("_ZAHLUNGSBEDINGUNG"))
            zahlBed = wert;
        else if (name == QLatin1String("_PROJEKTNUMMER"))
            (soll ? l.SollProjekt : l.HabenProjekt).Nummer = wert;
        else if (name == QLatin1String("_PROJEKTBEZEICHNUNG"))
            (soll ? l.SollProjekt : l.HabenProjekt).Bezeichnung = wert;
        else if (name == QLatin1String("OP_NUMMER") && !wert.isEmpty()) {
            // The item of this side; one of the other side's line keeps its own number ("A|B").
            const QString andere = l.Wert(JF::Rechnungsnummer).trimmed();
            // The item's own number: its marks go before it is cut to the field's 20 characters.
            const QString nr = ImportOP::OPNummerSollTeil(wert).right(20);
            if (andere.isEmpty() || andere == nr)
                l.Setze(JF::Rechnungsnummer, nr);
            else
                l.Setze(JF::Rechnungsnummer, soll ? nr + u'|' + ImportOP::OPNummerHabenTeil(andere) : ImportOP::OPNummerSollTeil(andere) + u'|' + nr);
        } else if (name == QLatin1String("OP_DATUM") && !wert.isEmpty())
            l.Setze(JF::Rechnungsdatum, wert);
        else
            for (const TBewPostenFeld& s : bewPostenFelder)
                if (name == QLatin1String(s.name) && !wert.isEmpty())
                    l.Setze(s.feld, wert);
    }
    if (!zahlBed.isEmpty())
        l.Setze(JF::Zahlungsbedingung, zahlBed);
    bool mitKonditionen = false;
    for (JF::Feld f : bewKonditionen)
        mitKonditionen = mitKonditionen || !l.Wert(f).trimmed().isEmpty();
    if (kond) {
        // The partner's terms instead of those the line gives.
        for (JF::Feld f : bewKonditionen)
            l.Setze(f, QString());
    } else if (!mitKonditionen && zahlBed.isEmpty() && l.Wert(JF::Zahlungsbedingung).trimmed().isEmpty())
        // No terms at all rather than the partner's: net days 0.
        l.Setze(JF::Nettotage, QStringLiteral("0"));
}

} // namespace

void TConfMKImpexpJournalOPHeader::InZeile(TVtlBewImpLine& l, bool soll) { opKopfInZeile(Werte(), l, soll); }

bool TConfMKImpexpJournalOPHeader::DoSpecialExportFeature(int fieldNo)
{
    auto* op = dynamic_cast<TBaseOPHeader*>(RecordToRead);
    if (!op)
        return false;
    return Schreiben(fieldNo, [&](const QString& name) -> std::optional<QString> {
        // The values in the booking line's forms, which the import reads back.
        TVtlBewImpLine t;
        if (name == QLatin1String("_KOND"))
            return QStringLiteral("False");
        if (name == QLatin1String("_ZAHLUNGSBEDINGUNG"))
            return QString();
        if (name == QLatin1String("OP_NUMMER"))
            return op->LOP_Nummer().trimmed();
        if (name == QLatin1String("_PROJEKTNUMMER"))
            return op->LProjektnummer().trimmed();
        if (name == QLatin1String("_PROJEKTBEZEICHNUNG")) {
            TBaseProjekt p;
            return op->fProjekt_ID != 0 && LiesID(p, op->fProjekt_ID) ? p.LBezeichnung().trimmed() : QString();
        }
        if (name == QLatin1String("OP_DATUM") || name == QLatin1String("VALUTA")) {
            const TDateTime d = name == QLatin1String("OP_DATUM") ? op->LOP_Datum() : op->LValuta();
            if (double(d) == 0)
                return QString();
            t.SetzeDatum(JF::Valuta, d);
            return t.Wert(JF::Valuta);
        }
        if (name == QLatin1String("NETTOTAGE"))
            return QString::number(op->fNettotage);
        if (name == QLatin1String("SKONTOTAGE_1"))
            return QString::number(op->fSkontotage_1);
        if (name == QLatin1String("SKONTOTAGE_2"))
            return QString::number(op->fSkontotage_2);
        if (name == QLatin1String("SKONTOPROZENT_1") || name == QLatin1String("SKONTOPROZENT_2")) {
            t.SetzeBetrag(JF::Skontoprozent_1, Currency(name.endsWith(u'1') ? op->fSkontoprozent_1 : op->fSkontoprozent_2));
            return t.Wert(JF::Skontoprozent_1);
        }
        return std::nullopt;
    });
}

const TImpExporterClassInfo* TConfMKImpexpJournalOPHeader::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalOPHeader>("TConfMKImpexpJournalOPHeader");
}

// ---------------------------------------------------------------- the journal line's part

namespace JournalBewegung {

bool ZeileErgaenzen(const TConfiguratedMKImpexporter& zeile, TVtlBewImpLine& l)
{
    bool mitOP = false;
    for (const auto& [name, teil] : bewTeileVon(zeile)) {
        teil->InZeile(l, name.startsWith(QLatin1String("SOLL")));
        mitOP = mitOP || dynamic_cast<TConfMKImpexpJournalOPBewegung*>(teil);
    }
    // The open-item lines read with a text format below the line (they name their side; without
    // one, the side of the line's personal account).
    // The debit account is read only for a line that has such open-item lines.
    std::optional<bool> sollPersonal;
    for (TBaseImpExporter* u : zeile.SubList) {
        auto* op = dynamic_cast<TConfMKImpexpJournalOPBewegung*>(u);
        if (!op || u == zeile.Master())
            continue;
        if (!sollPersonal) {
            TKonto* sollKonto = KontoWoPB(l.Wert(JF::Soll_Konto).trimmed());
            sollPersonal = sollKonto && sollKonto->LKontoart_Nr() != kaSachkonto;
        }
        op->ExportWithSubLines = zeile.ExportWithSubLines;
        op->InZeile(l, *sollPersonal);
        mitOP = true;
    }
    return mitOP;
}

std::vector<QStringList> Kostenzeilen(const TConfiguratedMKImpexporter& zeile)
{
    std::vector<QStringList> r;
    for (TBaseImpExporter* u : zeile.SubList) {
        auto* k = dynamic_cast<TConfMKImpexpJournalKoreZeile*>(u);
        if (!k || u == zeile.Master())
            continue;
        k->ExportWithSubLines = zeile.ExportWithSubLines;
        QStringList felder;
        for (int f = 1; f <= KoreImportZeile::AnzahlFelder; ++f)
            felder << QString();
        felder[KoreImportZeile::Satzart - 1] = QStringLiteral("K");
        // A field by its name, a code field by the value its look-up field gives; the side as
        // the cost line's "S" or "H" (none: the G/L side).
        auto setze = [&felder](const QString& name, const QString& wert) {
            if (name == QLatin1String("FUERSOLLBEWEGUNG")) {
                felder[KoreImportZeile::Seite - 1] = wert.isEmpty() ? QString() : wert.toUpper() == QLatin1String("TRUE") ? QStringLiteral("S") : QStringLiteral("H");
                return;
            }
            for (int f = KoreImportZeile::Lfnd_Nr; f < KoreImportZeile::Seite; ++f)
                if (name == QString::fromLatin1(KoreImportZeile::FeldNamen[size_t(f) - 1]).toUpper())
                    felder[f - 1] = wert;
        };
        for (const TBewFeldWert& w : bewFeldWerte(*k)) {
            const QString name = w.feld->Name.trimmed().toUpper();
            if (w.feld->fTyp == ieftData)
                setze(name, w.wert == ieEmpty ? QString() : w.wert.trimmed());
            else if (!w.nachschlag.empty())
                setze(name, w.nachschlag.front().second);
        }
        r.push_back(felder);
    }
    return r;
}

bool NimmtUnterzeile(const TImpExporterTableConfig& zeile, const TImpExporterTableConfig& unter)
{
    return zeile.ImpExporterFriendlyClassName == TConfMKImpexpJournalZeile::GetFriendlyName()
        && (unter.ImpExporterFriendlyClassName == TConfMKImpexpJournalOPBewegung::GetFriendlyName()
            || unter.ImpExporterFriendlyClassName == TConfMKImpexpJournalKoreZeile::GetFriendlyName());
}

TRecord* Teilsatz(TRecord* zeile, const QString& propName)
{
    static std::unique_ptr<TRecord> gehalten;
    const QString n = propName.trimmed().toUpper();
    const bool soll = n.startsWith(QLatin1String("SOLL"));
    const bool op = n.endsWith(QLatin1String("_OP"));
    auto* r = dynamic_cast<TBaseJournalZeile*>(zeile);
    if (!r || (n != QLatin1String("SOLL") && n != QLatin1String("HABEN") && n != QLatin1String("SOLL_OP") && n != QLatin1String("HABEN_OP")))
        return nullptr;
    TJournalZeile z;
    if (!LiesID(z, r->fID))
        return nullptr;
    TBaseKontoBewegung* kb = soll ? z.LSollKontoRec() : z.LHabenKontoRec();
    if (!kb)
        return nullptr;
    if (!op) {
        gehalten.reset(kb->CreateCopy());
        return gehalten.get();
    }
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(kb->fID);
    ob.GetPB()->Get(9);
    if (ob.GetPB()->status() != 0 || ob.fKontoBew_ID != kb->fID)
        return nullptr;
    gehalten.reset(ob.CreateCopy());
    return gehalten.get();
}

} // namespace JournalBewegung

void RegistriereJournalBewegungImpExporter()
{
    RegisterConfMKImpExporter(TConfMKImpexpJournalKtoBew::GetFriendlyName(), TConfMKImpexpJournalKtoBew::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalKoreZeile::GetFriendlyName(), TConfMKImpexpJournalKoreZeile::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalOPBewegung::GetFriendlyName(), TConfMKImpexpJournalOPBewegung::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalOPHeader::GetFriendlyName(), TConfMKImpexpJournalOPHeader::StaticClass());
}
