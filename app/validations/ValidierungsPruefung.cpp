#include "app/validations/ValidierungsPruefung.h"

#include "app/validations/ValidierungDatei.h"
#include "app/validations/ValidierungFormeln.h"

#include "base/controls/DatenquelleHook.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/QuorvelsUtils.h"

#include <QtCore/QHash>

#include <limits>
#include <memory>
#include <vector>

namespace ValidierungsPruefung {
namespace {

struct TAktion {
    TAktionsart art = aaEmailSMTP;
    int32_t code = 0;
    QString inhalt;
    QString initDB, initTab, initFeld, initWert;
};

struct TRegel {
    QString code, kurz, ausdruck;
    std::vector<TAktion> aktionen;
};

// Key: dictionary and table in capitals, joined by ".".
struct TDienst {
    bool aktiv = false;
    bool geladen = false;
    QHash<QString, std::vector<TRegel>> regeln;
};
TDienst& dienst()
{
    static TDienst d;
    return d;
}

QString schluessel(const QString& db, const QString& tab) { return db.trimmed().toUpper() + u'.' + tab.trimmed().toUpper(); }

std::vector<TAktion> aktionenVon(int32_t regelID)
{
    std::vector<TAktion> liste;
    TValidierungAktion a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyCode(regelID, std::numeric_limits<int32_t>::min());
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == regelID; a.GetPB()->Next()) {
        TAktion x;
        x.art = a.LAktionsart_Nr();
        x.code = a.fCode;
        x.inhalt = a.LInhalt();
        x.initDB = a.LInitialisierungsDB();
        x.initTab = a.LInitialisierungsTab();
        x.initFeld = a.LInitialisierungsFeld();
        if (x.art == aaInitialisierung || x.art == aaInitMitAnzeige)
            x.initWert = a.LInitialisierungsWert();
        liste.push_back(std::move(x));
    }
    return liste;
}

void laden()
{
    TDienst& d = dienst();
    d.regeln.clear();
    TTabellenvalidierung r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAktivCode(false, true, QString());
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && !r.fAufgaben && r.fAktiv; r.GetPB()->Next()) {
        TRegel regel;
        regel.code = r.LCode().trimmed();
        regel.kurz = r.LKurzbezeichnung().trimmed();
        regel.ausdruck = r.LAusdruck();
        regel.aktionen = aktionenVon(r.fID);
        d.regeln[schluessel(r.LDatenbankname(), r.LTabellenname())].push_back(std::move(regel));
    }
    d.geladen = true;
}

// The formulas of one check: "System", the record being written under its table's name, its
// stored state under the name followed by "_Old", and "DatensatzLesen".
struct TKontext {
    TTable* tabelle;
    TRecord* neu;
    TRecord* alt;
    TValidierungsSystem* sys;

    std::unique_ptr<TValue> werten(const QString& text) const
    {
        TFormula f;
        f.AddSimpleObject(QStringLiteral("System"), TInstance(sys), TValidierungsSystem::StaticClass());
        f.AddSimpleObject(tabelle->fName, TInstance(neu), tabelle->fRecordClass);
        f.AddSimpleObject(tabelle->fName + QStringLiteral("_Old"), TInstance(alt), tabelle->fRecordClass);
        f.AddSimpleFunction(QStringLiteral("DatensatzLesen"), ftInteger, -1, AllTypes,
                            [s = sys](TValueList& p) { return s->FuncReadData(p); });
        const QString t = text.trimmed();
        f.SetFormula(t.startsWith(u'=') ? t.mid(1).trimmed() : t);
        f.Eval();
        return f.Result() ? f.Result()->CreateCopy() : nullptr;
    }
    QString text(const QString& formel) const
    {
        std::unique_ptr<TValue> v = werten(formel);
        return v ? v->GetAsString() : QString();
    }
};

QString regelText(const TRegel& r) { return QStringLiteral("Validierung '%1'").arg(r.kurz.isEmpty() ? r.code : r.kurz); }

void nichtVerfuegbar(const TRegel& r, const TAktion& a, const QString& art)
{
    UiServices().MessageDlg(QStringLiteral("%1: die Aktion %2 (%3) ist in dieser Version noch nicht verfügbar.")
                                .arg(regelText(r))
                                .arg(a.code)
                                .arg(art),
                            mtWarning, MsgBtn(mbOK), 0);
}

// The field of an initialisation in the rule's own table, written as the table's property path.
void initialisieren(const TRegel& r, const TAktion& a, const TKontext& k)
{
    const bool eigeneTabelle = a.initTab.trimmed().isEmpty()
        || (a.initTab.trimmed().compare(k.tabelle->fName, Qt::CaseInsensitive) == 0
            && (a.initDB.trimmed().isEmpty()
                || a.initDB.trimmed().compare(k.neu->GetDictionary()->fName, Qt::CaseInsensitive) == 0));
    if (!eigeneTabelle) {
        nichtVerfuegbar(r, a, QStringLiteral("Initialisierung einer anderen Tabelle"));
        return;
    }
    QString feld = a.initFeld.trimmed();
    if (feld.startsWith(u'='))
        feld = feld.mid(1).trimmed();
    const QString praefix = k.tabelle->fName + u'.';
    if (feld.startsWith(praefix, Qt::CaseInsensitive))
        feld = feld.mid(praefix.size());
    std::unique_ptr<TValue> wert = k.werten(a.initWert);
    if (!wert)
        return;
    k.neu->SaveValueOfProp(feld, wert.get());
}

void ausfuehren(const TRegel& r, const TKontext& k)
{
    for (const TAktion& a : r.aktionen) {
        switch (a.art) {
        case aaAnzeige:
            UiServices().MessageDlg(k.text(a.inhalt), mtInformation, MsgBtn(mbOK), 0);
            break;
        case aaAbbruchMitAnzeige:
            throw EValidationViolation(k.text(a.inhalt));
        case aaInitMitAnzeige:
            UiServices().MessageDlg(k.text(a.inhalt), mtInformation, MsgBtn(mbOK), 0);
            initialisieren(r, a, k);
            break;
        case aaInitialisierung:
            initialisieren(r, a, k);
            break;
        case aaEmailSMTP:
        case aaEmailMAPI:
            nichtVerfuegbar(r, a, QStringLiteral("E-Mail"));
            break;
        case aaExtern:
            nichtVerfuegbar(r, a, QStringLiteral("Extern"));
            break;
        case aaOEM:
            nichtVerfuegbar(r, a, QStringLiteral("OEM"));
            break;
        }
    }
}

// The stored state of a record about to be changed; an empty record for an insert or when the
// row is no longer there.
std::unique_ptr<TRecord> gespeichert(TRecord& rec, bool einfuegen)
{
    if (einfuegen)
        return std::unique_ptr<TRecord>(rec.CreateNew());
    std::unique_ptr<TRecord> alt(rec.CreateCopy());
    alt->GetPB()->SetStatusFilter({4, 9});
    alt->Reload(0);
    if (alt->GetPB()->status() != 0)
        alt->ReInit();
    return alt;
}

bool istRegelTabelle(TRecord& rec)
{
    return dynamic_cast<TBaseTabellenvalidierung*>(&rec) || dynamic_cast<TBaseValidierungAktion*>(&rec)
        || dynamic_cast<TBaseValidierungInitWert*>(&rec);
}

} // namespace

void Freigeben()
{
    TDienst& d = dienst();
    d.aktiv = false;
    d.geladen = false;
    d.regeln.clear();
}

void Aktivieren()
{
    dienst().aktiv = true;
    laden();
}

namespace {

enum TArt { aEinfuegen, aAendern, aLoeschen };

void pruefen(TRecord& rec, TArt art)
{
    TDienst& d = dienst();
    // A rule saved or removed in its window applies from the next save on: the rules load again then.
    if (istRegelTabelle(rec)) {
        d.aktiv = true;
        d.geladen = false;
        return;
    }
    if (!d.aktiv)
        return;
    if (!d.geladen)
        laden();
    TDictionary* dict = rec.GetDictionary();
    TTable* tabelle = rec.GetTable();
    if (!dict || !tabelle || !tabelle->fRecordClass)
        return;
    const auto it = d.regeln.constFind(schluessel(dict->fName, tabelle->fName));
    if (it == d.regeln.cend())
        return;
    // A copy: an action's message may run another save.
    const std::vector<TRegel> regeln = *it;
    std::unique_ptr<TRecord> alt = art == aLoeschen ? std::unique_ptr<TRecord>(rec.CreateCopy()) : gespeichert(rec, art == aEinfuegen);
    TValidierungsSystem sys;
    sys.fBeimEinfuegen = art == aEinfuegen;
    sys.fBeimAendern = art == aAendern;
    sys.fBeimLoeschen = art == aLoeschen;
    const TKontext k {tabelle, &rec, alt.get(), &sys};
    for (const TRegel& r : regeln) {
        try {
            std::unique_ptr<TValue> v = k.werten(r.ausdruck);
            auto* b = dynamic_cast<TValueBoolean*>(v.get());
            if (b && b->GetAsBoolean())
                ausfuehren(r, k);
        } catch (const EValidationViolation&) {
            throw;
        } catch (const Exception& e) {
            // A rule that cannot be evaluated keeps the record as stored and says which rule it is.
            throw EValidationViolation(QStringLiteral("%1: %2").arg(regelText(r), e.Message()));
        }
    }
}

} // namespace

void Pruefen(TRecord& rec, bool einfuegen) { pruefen(rec, einfuegen ? aEinfuegen : aAendern); }

void PruefenLoeschen(TRecord& rec) { pruefen(rec, aLoeschen); }

void Installieren()
{
    ValidierungDatei::ValidierungsDienst() = {[] { Freigeben(); }, [] { Aktivieren(); }};
    DatenquelleVorSchreiben() = [](TRecord& rec, bool einfuegen) { Pruefen(rec, einfuegen); };
    ListeVorLoeschen() = [](TRecord& rec) { PruefenLoeschen(rec); };
}

void Entfernen()
{
    DatenquelleVorSchreiben() = {};
    ListeVorLoeschen() = {};
    ValidierungDatei::ValidierungsDienst() = {};
    Freigeben();
}

// After a client was opened: the rules of that client, when it has any.
void MandantGeoeffnet()
{
    Freigeben();
    TTabellenvalidierung zaehler;
    if (zaehler.GetPB()->GetRecCount() > 0)
        Aktivieren();
}

} // namespace ValidierungsPruefung
